#pragma once
// The edit form of one treatment of the spraying journal (the first form,
// used while the extended journal is off): type, fields, products and doses,
// fluid and concentration, driving speed, cost, tank plan, weather and
// protection, and the day limits that lock old treatments.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "records/fields/SproytRecord.h"
#include "fields/spray/SproytFormsCommon.h"
#include "ui/forms/RecordEdit.h"

class QWidget;
class TMyEdit;
class TMyGroup;
class TMyLabel;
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

// The form's four columns, each a panel of rows bound to the treatment.

// The date and description, the picking delays and the comment.
class TSproytEditJournal : public TRecordPanel<TSproytRecord> {
 public:
  TSproytEditJournal(TRecordBuilder<TSproytRecord>& F, TSproytEdit& Form);

 private:
  void Head(TSproytEdit& Form);
};

// The fields treated, the products with their amounts, delays and cost,
// and the effect of the treatment.
class TSproytEditProducts : public TRecordPanel<TSproytRecord> {
 public:
  TSproytEditProducts(TRecordBuilder<TSproytRecord>& F, TSproytEdit& Form);

 private:
  void ProductLines(TSproytEdit& Form);
};

// The water and concentration, the products' doses per unit and the kind
// of treatment.
class TSproytEditDoses : public TRecordPanel<TSproytRecord> {
 public:
  TSproytEditDoses(TRecordBuilder<TSproytRecord>& F, TSproytEdit& Form);

 private:
  void DoseLines(TSproytEdit& Form);
};

// The fluid check, the tank, the driving speed, the cost, protection,
// weather and equipment.
class TSproytEditConditions : public TRecordPanel<TSproytRecord> {
 public:
  TSproytEditConditions(TRecordBuilder<TSproytRecord>& F, TSproytEdit& Form);

 private:
  void FluidAndSpeed(TSproytEdit& Form);
  void Protection(TSproytEdit& Form);
};

class TSproytEdit : public TBuiltEdit<TSproytRecord>, public TSproytFormControls {
  Q_OBJECT
 public:
  TSproytEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table, std::int16_t TableNo,
              const void* Record, const std::string& Caption);
  ~TSproytEdit() override;

  // The choosers; empty: the register's product chooser "TMiddelSearch"
  // and the field table's record chooser.
  static TSproytProductChooser& ProductChooser();
  static TSproytFieldChooser& FieldChooser();

  // ---- controls (besides the shared ones) ----
  TMyGroup* GDato;
  TMyLabel* LMedlem;
  TMyEdit* EKonsFact;
  TMyEdit* ETotLiter;
  TMyEdit* EKonsLiter;
  TMyGroup* GMiddel;
  TMyGroup* GMengd;
  std::array<TMyEdit*, SproytMiddelRader> EPr100l{};
  TMyEdit* ELiterPrTre;
  TMyEdit* ELiterPr100m2;
  TMyEdit* ELiterPrDaa2;
  TMyEdit* ELiterPrTre2;
  TMyLabel* LKons;
  TMyGroup* GEffect;
  TMyGroup* GFelt;
  TMyGroup* GVann;

  // The working amount divisor (1000 grams/millilitres, 1 kg/litres).
  std::int32_t AmountDivisor() const { return divisor_; }

  // ---- TdBEdit ----
  void RecordLoaded(void* Record) override;
  void RecordToForm(const void* Record) override;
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
  friend class TSproytEditJournal;
  friend class TSproytEditProducts;
  friend class TSproytEditDoses;
  friend class TSproytEditConditions;

  void AfterFill(const TSproytRecord& Record) override;
  // The bindings of a product line's boxes and of the nozzle states' grid.
  void BindProductLine(TRecordBuilder<TSproytRecord>& F, int Row);
  void BindNozzleStates(TRecordBuilder<TSproytRecord>& F);
  void AfterRead(TSproytRecord& Record) override;

  TSproytRecord& Rec();
  void FinishControls();
  void KeepEntryOrder();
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
  // The linked fields' sums into the treatment and its boxes, then the
  // main group's water.
  void TakeFieldSums(double Area, double OutsideStripe, double Stripe, double Length,
                     std::int32_t Trees);
  // A product line of the treatment in its row's boxes.
  void ShowRow(int Row, const TSproytMiddel& Line);
  // The record's tank, else the logged-in member's sprayer's, else 500 l.
  std::int32_t TankVolume(const TSproytRecord& Record) const;
  void MarkRequired();
  void ChooseProduct(int Row, std::int32_t Fp);
  void EmptyRow(int Row);
  bool DayLimitApplies(std::int32_t Day) const;

  std::unique_ptr<TSproytEditJournal> journal_;
  std::unique_ptr<TSproytEditProducts> products_;
  std::unique_ptr<TSproytEditDoses> doses_;
  std::unique_ptr<TSproytEditConditions> conditions_;
  std::int32_t divisor_ = 1000;
  std::int16_t loadedYear_ = 0;
  int gridHeight_ = 0;
  int baseHeight_ = 0;
  bool filling_ = false;
  bool dayLocked_ = false;
  // What Cancel gives back: the record and its field links as loaded.
  TSproytLoadedTreatment loaded_;
  bool linksWritten_ = false;
  std::int32_t numberedFp_ = 0;
};

// Registers the form as the treatment table's first edit form (the fields
// module's registration calls it).
void RegisterSproytEditScreens();
// Registers the form for the layout check.
void RegisterSproytEditFormsForLayout();
