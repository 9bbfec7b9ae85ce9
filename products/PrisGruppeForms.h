#pragma once
// The price-group screens: the edit form (TPrisGruppeEdit), the overview
// (TPrisGruppeOversikt) with its mass tools (update, combine, replace by
// record number, replace by name), the combine dialog (TPrisGruppeCombine),
// the replace forms (TPrisGruppeChange, TPrisGruppeChangeByName), the swap
// tool of the main menu (TToolSwapPriceGroup) and the old/new chooser
// (TPrisGruppeVelg2).

#include <cstdint>
#include <string>

#include "records/products/PrisGruppeRecord.h"
#include "ui/forms/RecordEdit.h"
#include "ui/forms/UMyLanForm.h"
#include "ui/forms/udBForm.h"

class QComboBox;
class QPlainTextEdit;
class TDBLookup;
class TFKLookup;
class TMyCheck;
class TMyDate;
class TMyEdit;
class TMyLabel;
class TMyRadio;
class TView;
struct TScreenArgs;

// ---------------------------------------------------------------------------
// TPrisGruppeEdit

class TPrisGruppeEdit : public TBuiltEdit<TPrisGruppeRecord> {
  Q_OBJECT
 public:
  // The user level from which a stored name may be changed, and the level
  // of the save button.
  static constexpr std::int32_t RenameLevel = 9;
  static constexpr std::int32_t SaveLevel = 6;

  TPrisGruppeEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table, std::int16_t TableNo,
                  const void* Record, const std::string& Caption);

  TFKLookup* FKHovedGruppe;
  TMyEdit* EName;
  QComboBox* CSortering;
  QPlainTextEdit* MAnmerk;
  TMyCheck* CHide;
  TMyCheck* CHeimePakka;
  TMyEdit* EGram;
  TMyEdit* EName2;
  TMyEdit* EName3;
  TMyEdit* EName4;
  TMyEdit* EName5;
  TFKLookup* FKSLFOverride;
  TMyEdit* ESLFKL1Prosent[3];
  TFKLookup* FKSLFSalgOrg[3];
  TFKLookup* FKHovedKlasse;
  TMyEdit* EMin;
  TMyEdit* EMax;
  TMyCheck* CLabels;

  void AfterFormCreate() override;
  void UpdateEditState() override;
  // The rename question and the sales-organisation checks.
  bool CanSave() override;
  // The name the record had when it was loaded.
  const std::string& LoadedName() const { return loadedName_; }

 protected:
  void AfterFill(const TPrisGruppeRecord& Record) override;
  void AfterRead(TPrisGruppeRecord& Record) override;

 private:
  std::string loadedName_;
};

// ---------------------------------------------------------------------------
// TPrisGruppeOversikt

class TPrisGruppeOversikt : public TdBForm {
  Q_OBJECT
 public:
  static constexpr int TagUpdate = 2001;
  static constexpr int TagCombine = 2002;
  static constexpr int TagChange = 2003;
  static constexpr int TagChangeByName = 2004;

  TPrisGruppeOversikt(QWidget* Owner, TdbView* Table, std::int16_t ViewType, std::int16_t ViewNo,
                      std::uint32_t P1, std::int32_t P2, std::int32_t P3, std::int32_t P4,
                      const std::string& Text);
  // The overview of the screen "TPrisGruppeOversikt": the table and view
  // values of the arguments (view type PrisGruppeView::ListType, view 1 and
  // record mask 1 when none is given). The registry applies the standard
  // options (ScreenRegistry.h).
  TPrisGruppeOversikt(QWidget* Owner, const TScreenArgs& Args);

  TFKLookup* FKHovedGruppe;
  TMyCheck* CSortert;
  TMyCheck* CPakket;
  TMyCheck* CIkkeIBruk;
  TMyBitBtn* BtnUpdate;
  TMyBitBtn* BtnCombine;
  TMyBitBtn* BtnChange;
  TMyBitBtn* BtnChangeByName;

  // The main group chosen in the top panel.
  std::string MainGroup() const;
  // The list's filter text: "A", the letters of the ticks, "|" and the
  // main group.
  std::string ListFilter() const;
  // Fetches the list again with the top panel's choices.
  void RefreshList();

  // "Oppdater levering, sortering, priser" for the current line; the count
  // (-1 when the request failed, -2 when nothing was run).
  std::int32_t UpdateCurrent();
  // "Slå sammen prisgruppe": the combine dialog; the number of groups
  // merged (-1: nothing done).
  std::int32_t CombineMarked();
  // "Bytt prisgruppe" / "Bytt prisgruppe på navn": the replace forms, not
  // modal (null without a current line).
  QWidget* OpenChange(bool ByName);

  void FormMessage(TViewButtonMsg& Msg) override;
  std::string FilterText() override;
};

// ---------------------------------------------------------------------------
// TPrisGruppeCombine: the marked groups; OK (enabled with exactly one line
// marked) keeps the marked group and merges the others into it.

class TPrisGruppeCombine : public TMyLanForm {
  Q_OBJECT
 public:
  TPrisGruppeCombine(QWidget* Owner, TView& Source);

  TMyLabel* LInfo;
  TView* View;
  TMyBitBtn* BtnCancel;
  TMyBitBtn* BtnOK;

  void UpdateOK();
};

// ---------------------------------------------------------------------------
// TPrisGruppeChange / TPrisGruppeChangeByName

class TPrisGruppeChange : public TMyOverlappedForm {
  Q_OBJECT
 public:
  // ByName: the by-name form ("Finn prisgrupper med navn"; name and main
  // group editable).
  TPrisGruppeChange(QWidget* Owner, const TPrisGruppeRecord& Old, const std::string& MainGroup,
                    bool ByName);

  TMyEdit* EName;
  TMyEdit* EOldFp;
  TMyEdit* EHovedGruppe;
  TMyDate* DFra;
  TMyDate* DTil;
  TMyBitBtn* BtnLevering;
  TMyLabel* LLevering;
  TMyBitBtn* BtnSortering;
  TMyLabel* LSortering;
  TMyBitBtn* BtnSearch;
  TMyLabel* LLeveringCount;
  TMyLabel* LSorteringCount;

  // The chosen replacements (record numbers; 0: none).
  std::int32_t NewLeveringFp = 0;
  std::int32_t NewSorteringFp = 0;
  // Sets a replacement without the pick dialog (as a pick does).
  void SetNewLevering(std::int32_t Fp, const std::string& Name);
  void SetNewSortering(std::int32_t Fp, const std::string& Name);
  // "Søk og bytt ut": the checks, then the replacements; false when a
  // check stopped it.
  bool SearchAndReplace();

 private:
  void UpdateSearchButton();
  bool byName_;
  std::int32_t oldFp_;
};

class TPrisGruppeChangeByName : public TPrisGruppeChange {
  Q_OBJECT
 public:
  TPrisGruppeChangeByName(QWidget* Owner, const TPrisGruppeRecord& Old,
                          const std::string& MainGroup)
      : TPrisGruppeChange(Owner, Old, MainGroup, true) {}
};

// ---------------------------------------------------------------------------
// TToolSwapPriceGroup: "Endre leveringer og sorteringer i perioden"

class TToolSwapPriceGroup : public TMyOverlappedForm {
  Q_OBJECT
 public:
  explicit TToolSwapPriceGroup(QWidget* Owner);

  TMyDate* DFra;
  TMyDate* DTil;
  TFKLookup* FKHovedGruppe;
  TFKLookup* FKUnderGruppe;
  TMyRadio* RHjemmepakket;
  TMyRadio* RSortert;
  TDBLookup* LookupOld;
  TDBLookup* LookupNew;
  TMyBitBtn* BtnSwap;
  TMyLabel* LResult;

  // The new group's list filter: "H" or "S", "|" and the main group.
  std::string NewFilter() const;
  // Empties both choices (the main group or the kind changed).
  void ResetLists();
  // "Bytt prisgrupper"; the count (-1 when it did not run).
  std::int32_t Swap();

 private:
  void UpdateSwapButton();
};

// ---------------------------------------------------------------------------
// TPrisGruppeVelg2: "Gammel prisgruppe" and "Ny prisgruppe", two lookups
// that the caller sets up with its filter, view type and list number.

class TPrisGruppeVelg2 : public TMyLanForm2 {
  Q_OBJECT
 public:
  TPrisGruppeVelg2(QWidget* Owner, const std::string& Filter, std::int16_t ViewType,
                   std::int16_t ListNo);

  TDBLookup* LookupOld;
  TDBLookup* LookupNew;

  std::int32_t OldFp() const;
  std::int32_t NewFp() const;
};
