#pragma once
// TSorteringKorreksjon: corrections of the grading results of the sortings
// selected in a sorting list. The exits' kg (the sorted column) stand beside
// a corrected column that one of twelve correction kinds computes; the
// sorting takes the corrected figures only when the user saves ("Lagre"),
// and each applied correction puts a line in front of the store note, the
// sorting's correction log. One correction can be applied to all selected
// sortings in one run ("Juster ALLE").

#include <array>
#include <cstdint>
#include <string>

#include "sorting/correct/KorreksjonCalc.h"
#include "ui/forms/UMyLanForm.h"

class QButtonGroup;
class QSpinBox;
class TFKLookup;
class TLinkView;
class TMyBitBtn;
class TMyCheck;
class TMyEdit;
class TMyLabel;
class TMyRadio;
class TView;

class TSorteringKorreksjon : public TMyLanForm2 {
  Q_OBJECT
 public:
  TSorteringKorreksjon(QWidget* Owner, TLinkView* Grid);

  // Whether a sorting was loaded at construction.
  bool Loaded() const { return loaded_; }

  // ---- rows (index 0-25 = exit 1-26) ------------------------------------
  std::array<TMyEdit*, korreksjon::Rows> ENavn{};
  std::array<TMyEdit*, korreksjon::Rows> EKg1{};  // sorted
  std::array<TMyEdit*, korreksjon::Rows> EKg2{};  // corrected
  std::array<TMyCheck*, korreksjon::Rows> CKorriger{};
  std::array<TMyLabel*, korreksjon::Rows> LPro1{};
  std::array<TMyLabel*, korreksjon::Rows> LPro2{};

  // ---- totals: Std 1, Std 2, Utkast, Overvekt, Total ----------------------
  std::array<TMyEdit*, 5> ESum1{};
  std::array<TMyEdit*, 5> ESum2{};
  std::array<TMyLabel*, 5> LSumPro1{};
  std::array<TMyLabel*, 5> LSumPro2{};
  TMyEdit* EKgOvervekt1 = nullptr;  // = ESum1[3]
  TMyEdit* EKgOvervekt2 = nullptr;  // = ESum2[3]

  // ---- the sorting's fields ------------------------------------------------
  TMyEdit* EMedlemsNr;
  TMyEdit* EMedlemNavn;
  TMyEdit* ELeveringNr;
  TMyEdit* EHovedgruppe;
  TMyEdit* EUndergruppe;
  TMyEdit* EDato;
  TFKLookup* FKSalgsOrg;  // "Behandles via"
  TMyEdit* EKasser;
  TMyEdit* EInnveid;
  TMyEdit* EProsent;
  TMyEdit* EKorrigert;
  TMyLabel* LOvervekt;  // "n.n% overvekt"
  TMyCheck* CGodkjent;
  TMyEdit* EAnmerkning;
  TMyEdit* EAnmerkningLager;
  TMyLabel* LStatus;

  // ---- correction kinds and their parameters --------------------------------
  std::array<TMyRadio*, korreksjon::KindCount> RKind{};
  QButtonGroup* KindGroup;
  TMyEdit* ELikeTegn;
  QSpinBox* UDLikeTegn;
  TMyEdit* EProsentKgInn;
  TMyEdit* EProsentOvervekt;
  TMyEdit* EProsentJuster;
  TMyCheck* CSamtidigOvervekt;
  TMyCheck* CJusterOppKl1;
  TMyEdit* ENavnSlett;
  TMyEdit* ESkift;
  TMyEdit* EMed;

  TMyBitBtn* BtnJuster;
  TMyBitBtn* BtnLagre;
  TMyBitBtn* BtnNeste;
  TMyBitBtn* BtnJusterAlle;
  TMyBitBtn* BtnReset;
  TMyBitBtn* BtnResetOrg;
  TMyBitBtn* BtnInnveid;
  TMyBitBtn* BtnLukk;

  // ---- operations (the buttons) -------------------------------------------
  void Juster();
  // True when the sorting was stored.
  bool Lagre();
  void Neste();
  void JusterAlle();
  void Reset();
  void ResetOrg();
  void TaInnveid();
  void ChooseKind(korreksjon::TKind Kind);
  korreksjon::TKind Kind() const;

  // The working state (for the checks of the figures).
  const korreksjon::TState& State() const { return st_; }
  std::int32_t CurrentFp() const { return st_.Work.Header.RecNo; }
  int Position() const { return n_; }
  // Sortings "Juster ALLE" could not lock or save (record numbers).
  const std::vector<std::int32_t>& NotSaved() const { return notSaved_; }

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  void BuildRows(QWidget* Panel);
  QWidget* BuildFields();
  QWidget* BuildKinds();
  QWidget* BuildButtons();
  void ConnectControls();
  void LoadFirstSelected();
  void ReportMissingRowControls();
  void LoadSorting();       // from st_.Work
  void ShowRows();
  void ShowTotals();
  void ShowKorrigert();
  void ReadRowsFromForm();  // typed S, K, marks, overweight, Innveid
  void TakeStartCopy();
  bool ReadNextSelected();
  void SetKindEnabled(bool On);
  void NamesBlack();
  void PrependLog(const std::string& Line);
  korreksjon::TParams Params() const;
  korreksjon::TPriceGroupLookups Lookups() const;
  void PickPriceGroup(int Row);
  void PickMed();
  void UpdateCaption();

  TView* grid_ = nullptr;
  std::int32_t line_ = -1;  // the grid line of the current sorting
  int m_ = 0;
  int n_ = 0;
  bool loaded_ = false;
  bool filling_ = false;
  korreksjon::TState st_;
  TSorteringRecord start_{};
  std::optional<korreksjon::TPriceGroup> med_;
  std::vector<std::int32_t> notSaved_;
};
