#pragma once
// The fruit out-price screens: the edit form (TFruktUtPrisEdit), the
// overview "Prisar" (TFruktUtPrisOversikt) with its grid editing, its copy
// tool (TFruktUtPrisKopier) and its end-date tool (TAskDate).

#include <cstdint>
#include <string>

#include "records/products/FruktUtPrisRecord.h"
#include "ui/forms/RecordEdit.h"
#include "ui/forms/UMyLanForm.h"
#include "ui/forms/udBForm.h"

class TDBLookup;
class TFKLookup;
class TMyCheck;
class TMyDate;
class TMyEdit;
class TMyLabel;
class TMyRadio;
struct TScreenArgs;

// ---------------------------------------------------------------------------
// TFruktUtPrisEdit

class TFruktUtPrisEdit : public TBuiltEdit<TFruktUtPrisRecord> {
  Q_OBJECT
 public:
  static constexpr std::int32_t SaveLevel = 6;
  // A base price outside 0 to MaxPrice is asked about before saving.
  static constexpr double MaxPrice = 5000;

  TFruktUtPrisEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table, std::int16_t TableNo,
                   const void* Record, const std::string& Caption);

  TFKLookup* FKSalgOrg;
  TFKLookup* FKHovedGruppe;
  TFKLookup* FKUnderGruppe;
  TDBLookup* SorteringLookup;
  TMyDate* DDate;
  TMyDate* DEnd;
  TMyEdit* EPris;
  TMyEdit* ETillegg[FruktUtPrisTillegg];
  TMyRadio* RPrisPrKg;
  TMyRadio* RPrisPrEnhet;

  void AfterFormCreate() override;
  void UpdateEditState() override;
  // The price question.
  bool CanSave() override;
  // The valid-to rule: enabled only with a sub group; 0 without one, 31
  // December of this year when a sub group has none.
  void UpdateEndDate();
  // The price-group lookup's filter follows the main group.
  void UpdateGroupFilter();

 protected:
  void AfterFill(const TFruktUtPrisRecord& Record) override;
};

// ---------------------------------------------------------------------------
// TFruktUtPrisOversikt

class TFruktUtPrisOversikt : public TdBForm {
  Q_OBJECT
 public:
  static constexpr int TagCopy = 2001;
  static constexpr int TagEndDate = 2002;
  // The grid's base-price column; addition n is column BasePriceColumn + 1 + n.
  static constexpr int BasePriceColumn = 6;

  // The period's first and last day.
  TFruktUtPrisOversikt(QWidget* Owner, TdbView* Table, std::int32_t FromDay, std::int32_t ToDay);
  // The overview of the screen "TFruktUtPrisOversikt": the table of the
  // arguments and the period as their third and fourth parameter. The
  // registry applies the standard options (ScreenRegistry.h).
  TFruktUtPrisOversikt(QWidget* Owner, const TScreenArgs& Args);

  TFKLookup* FKHovedGruppe;
  TFKLookup* FKUnderGruppe;
  TFKLookup* FKSalgOrg;
  TMyDate* DFra;
  TMyDate* DTil;
  TDBLookup* LookupPrisGruppe;
  TMyBitBtn* BtnCopy;
  TMyBitBtn* BtnEndDate;

  // Sales organisation, "|", main group, "|", sub group.
  std::string ListFilter() const;
  void RefreshList();
  // The main group or the sales organisation changed: the price-group
  // choice is cleared and the list fetched again.
  void GroupsChanged();

  // A cell of the base price or an addition was left changed: the line's
  // record gets the number (blank: 0); false when it could not be stored.
  bool StoreCell(std::int32_t LineNr, std::int32_t ColNr, const std::string& Text);
  // "Kopier priser": the number of prices made (-1: nothing run).
  std::int32_t CopyPrices();
  // "Set DatoTil": the number of prices changed (-1: nothing run).
  std::int32_t SetEndDate();

  void FormMessage(TViewButtonMsg& Msg) override;
  std::string FilterText() override { return ListFilter(); }
  void ListChanged() override;

 private:
  void MakePriceColumnsEditable();
  bool built_ = false;
};

// ---------------------------------------------------------------------------
// TFruktUtPrisKopier: the copy dialog; the ticked fields get its values.

class TFruktUtPrisKopier : public TMyLanForm {
  Q_OBJECT
 public:
  TFruktUtPrisKopier(QWidget* Owner, std::int32_t Count, const std::string& MainGroup,
                     const std::string& SubGroup);

  TFKLookup* FKHovedGruppe;
  TFKLookup* FKUnderGruppe;
  TMyEdit* EPris;
  TMyDate* DFra;
  TMyDate* DTil;
  TMyCheck* CHovedGruppe;
  TMyCheck* CUnderGruppe;
  TMyCheck* CPris;
  TMyCheck* CFra;
  TMyCheck* CTil;
  TMyBitBtn* BtnCancel;
  TMyBitBtn* BtnOK;

  // The ticked fields of the dialog into a record.
  void Apply(TFruktUtPrisRecord& Record) const;
};

// ---------------------------------------------------------------------------
// TAskDate: one date with OK and Cancel.

class TAskDate : public TMyLanForm2 {
  Q_OBJECT
 public:
  TAskDate(QWidget* Owner, const std::string& Caption, const std::string& Label,
           std::int32_t Day);

  TMyLabel* LDate;
  TMyDate* DDate;
};
