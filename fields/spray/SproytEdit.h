#pragma once
// The edit form of one treatment of the spraying journal (the first form,
// used while the extended journal is off): type, fields, products and doses,
// fluid and concentration, driving speed, cost, tank plan, weather and
// protection, and the day limits that lock old treatments.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "fields/records/SproytRecord.h"
#include "ui/forms/UdBEdit.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QWidget;
class TFKLookup;
class TMyBitBtn;
class TMyCheck;
class TMyDate;
class TMyEdit;
class TMyRadio;
class TView;
class TSproytEdit;

// One field as the field chooser's list gives it (columns 6-9).
struct TSproytPickedField {
  std::int32_t Fp = 0;
  std::int32_t Trees = 0;      // column 6
  double RowLength = 0;        // column 7, m
  double Area = 0;             // column 8, daa
  double StripeFactor = 0;     // column 9
};

// The product choice: 1 a product chosen (Fp), 7 the row emptied, anything
// else nothing done. Empty: the choice both treatment forms share
// (ChooseTreatmentProduct).
using TSproytProductChooser =
    std::function<int(TSproytEdit* Form, std::int32_t Type, const std::string& Search,
                      std::int32_t& Fp)>;
// The field choice: true on OK with the chosen fields. ShowOnly: the list
// only shows (the day limit); Linked the fields already linked ("fp,fp,").
using TSproytFieldChooser =
    std::function<bool(TSproytEdit* Form, bool ShowOnly, const std::string& Linked,
                       std::vector<TSproytPickedField>& Fields)>;

class TSproytEdit : public TdBEdit {
  Q_OBJECT
 public:
  TSproytEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table, std::int16_t TableNo,
              const void* Record, const std::string& Caption);
  ~TSproytEdit() override;

  // The choosers; empty: the register's product chooser "TMiddelSearch"
  // and the field table's record chooser.
  static TSproytProductChooser& ProductChooser();
  static TSproytFieldChooser& FieldChooser();

  // ---- controls ----
  QGroupBox* GDato;
  TMyDate* DDato;
  TMyEdit* ESproytAv;
  TFKLookup* FKHovedGruppe;
  TMyEdit* EBeskrivelse;
  QComboBox* ComboType;
  TMyEdit* ESkadegjerar;
  QComboBox* ComboGrunn;
  TMyCheck* CJudgeOther;
  TMyCheck* CKravMotVann;
  QLabel* LMedlem;
  TMyEdit* EHandteringsFrist;
  TMyEdit* EHenteFrist;
  TMyDate* DHenteDato;
  TMyCheck* CTettTraktor;
  TMyCheck* CHanskar;
  TMyCheck* CBoots;
  TMyCheck* CMaske;
  TMyCheck* CVerneKle;
  TMyCheck* CBriller;
  QComboBox* CVindRetning;
  TMyEdit* EVindStyrke;
  TMyEdit* ETemp;
  TMyCheck* CSol;
  TMyCheck* CSkya;
  TMyCheck* CRegn;
  TMyCheck* CForebygg;
  TMyCheck* CKurativ;
  TMyCheck* CRifle;
  TMyCheck* CTokesproyt;
  TMyCheck* CManuell;
  TMyCheck* CSpreder;
  TMyCheck* CSproyteBom;
  QWidget* PanelHentFelt;
  TMyEdit* ERowLen;
  TMyEdit* EAreal;
  TMyEdit* EAntTre;
  TMyBitBtn* BtnGetRow;
  TMyEdit* EKonsFact;
  TMyEdit* ETotLiter;
  TMyEdit* EKonsLiter;
  TMyCheck* CBlandesMedVann;
  QGroupBox* GMiddel;
  QGroupBox* GMengd;
  std::array<TMyEdit*, SproytMiddelRader> EMiddel{};
  std::array<TMyEdit*, SproytMiddelRader> EMengd{};
  std::array<TMyEdit*, SproytMiddelRader> EFrist{};
  std::array<TMyEdit*, SproytMiddelRader> EPris{};
  std::array<TMyEdit*, SproytMiddelRader> EPr100l{};
  std::array<TMyEdit*, SproytMiddelRader> EPr100m{};
  std::array<TMyEdit*, SproytMiddelRader> EPrDa{};
  std::array<TMyEdit*, SproytMiddelRader> EPrTre{};
  TMyEdit* ELiterPr100m;
  TMyEdit* ELiterPrDaa;
  TMyEdit* ELiterPrTre;
  TMyEdit* ELiterPr100m2;
  TMyEdit* ELiterPrDaa2;
  TMyEdit* ELiterPrTre2;
  QLabel* LKons;
  TMyEdit* ETankVol;
  std::array<TMyEdit*, 3> ELPrMin{};
  std::array<TMyEdit*, 3> EKmh{};
  std::array<TMyEdit*, 3> ESec{};
  TMyEdit* ESum;
  QGroupBox* GEffect;
  TMyRadio* REffectGood;
  TMyRadio* REffectMedium;
  TMyRadio* REffectBad;
  TMyRadio* REffectNotRated;
  TMyEdit* EKl1;
  TMyEdit* EKl2;
  QPlainTextEdit* MAnmerk;
  TView* View1;
  TMyBitBtn* BtnHelp;

  // The working amount divisor (1000 grams/millilitres, 1 kg/litres).
  std::int32_t AmountDivisor() const { return divisor_; }

  // ---- TdBEdit ----
  void RecordLoaded(void* Record) override;
  void RecordToForm(const void* Record) override;
  void FormToRecord(void* Record) override;
  void FormShow() override;
  void OKBtnClick(QObject* Sender = nullptr) override;
  void AfterFormCreate() override;
  void EditDone(int Cancelled) override;
  void UpdateEditState() override;

  // ---- what the user does ----
  void FKHovedGruppeFKChanged();
  void EHenteFristChange();
  void ComboTypeSelect();
  void BtnGetRowClick();
  // The fields chosen in the field chooser: links and sums.
  void ApplyPickedFields(const std::vector<TSproytPickedField>& Fields);
  void RowArealChange();
  void EKonsFactChange();
  void ETotLiterChange();
  void EKonsLiterChange();
  void ELiterPr100mChange();
  void ELiterPrDaaChange();
  void CBlandesMedVannClick();
  // The product choice of a row; SearchText (a character typed in the box)
  // in place of the box's own text.
  void EMiddelClick(int Row, const std::string& SearchText = {});
  void MengdChange(int Row);
  void PerUnitChange(int Row, TMyEdit* Box);
  void MengdPrAllExit();
  void EFristAllExit();
  void EPrisChange();
  void ELPrMin0Change();
  void ETankVolChange();
  void BtnHelpClick();

  // The fluid computation and the tank plan (public for the tests' view of
  // the form's state).
  void ComputeFluid();
  void BuildTankPlan();

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  TSproytRecord& Rec();
  void BuildControls();
  void ConnectHandlers();
  std::int32_t TypeIndex() const;
  void ApplyType(bool FromLoad);
  void UpdatePerUnitEditable();
  void UpdateUnitCaptions();
  void UpdateReasonList();
  void UpdateWaterLayout();
  void PerUnitFromAmount(int Row);
  void ComputeSpeeds();
  void ShowPickingDay();
  void ApplyGroupWater();
  void ShowRow(int Row);
  void MarkRequired();
  void ChooseProduct(int Row, std::int32_t Fp);
  void EmptyRow(int Row);
  bool DayLimitApplies(std::int32_t Day) const;

  std::int32_t divisor_ = 1000;
  std::int16_t loadedYear_ = 0;
  int gridHeight_ = 0;
  int baseHeight_ = 0;
  bool filling_ = false;
  bool dayLocked_ = false;
  // What Cancel gives back: the record and its field links as loaded.
  std::vector<std::uint8_t> loadedRecord_;
  std::string loadedLinks_;
  bool loadedLinksKnown_ = false;
  bool linksWritten_ = false;
  std::int32_t numberedFp_ = 0;
};

// Registers the form as the treatment table's first edit form (the fields
// module's registration calls it).
void RegisterSproytEditScreens();
// Registers the form for the layout check.
void RegisterSproytEditFormsForLayout();
