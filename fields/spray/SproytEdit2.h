#pragma once
// TSproytEdit2: the extended edit form of one treatment of the spraying
// journal, used while the system settings' ExtendedSprayJournal is on.
//
// Built for fertilising and fertigation as much as for spraying: the fields
// come from the server with their sums, the fluid follows from the fields
// or from the sprayer's output and driving speed, products are dosed per
// daa, per 100 m or per tree, the grower's own sprayers can be chosen, the
// server computes the fertiliser content of the treatment, and for
// fertigation the water per day, the minutes per field, the days a tank
// lasts and the grams of nitrogen per day are shown.
//
// Control tags: 1013 the controls that the day limit makes read-only, 1014
// the note and the effect (editable within the day limit), 1017 the
// fertiliser figures (always read-only), 1011 the fertigation boxes, 1-3
// the km/h boxes of the three nozzle states.
//
// What the form writes before OK (the field links, the record written for
// each fertiliser computation) is undone on Cancel: the record and the
// link list as loaded are written back under the form's lock; a new
// treatment numbered only for these requests loses its links and is
// deleted.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "records/fields/SproytRecord.h"
#include "fields/spray/SproytFormsCommon.h"
#include "foundation/lib/HookSlot.h"
#include "ui/forms/RecordEdit.h"

class QComboBox;
class QTabWidget;
class QWidget;
class TMyEdit;
class TMyGroup;
class TMyLabel;

namespace SproytEdit2Tag {
inline constexpr int DayLimited = 1013;
inline constexpr int NoteAndEffect = 1014;
inline constexpr int Fertiliser = 1017;
inline constexpr int Fertigation = 1011;
}  // namespace SproytEdit2Tag

class TSproytEdit2;

// The form's four columns, each a panel of rows bound to the treatment.

// The date and description, the delays, the effect and the comment.
class TSproytEdit2Journal : public TRecordPanel<TSproytRecord> {
 public:
  TSproytEdit2Journal(TRecordBuilder<TSproytRecord>& F, TSproytEdit2& Form);

 private:
  void Head(TSproytEdit2& Form);
  void EffectAndComment(TSproytEdit2& Form);
};

// Protection, weather, the kind of treatment, the equipment and the tank.
class TSproytEdit2Conditions : public TRecordPanel<TSproytRecord> {
 public:
  TSproytEdit2Conditions(TRecordBuilder<TSproytRecord>& F, TSproytEdit2& Form);
};

// The fields, the water, the fluid check and the pages of the fertiliser
// content and the driving speed.
class TSproytEdit2Fluid : public TRecordPanel<TSproytRecord> {
 public:
  TSproytEdit2Fluid(TRecordBuilder<TSproytRecord>& F, TSproytEdit2& Form);

 private:
  void FieldsAndWater(TSproytEdit2& Form);
  QWidget* FertiliserPage(TSproytEdit2& Form);
  QWidget* SpeedPage(TSproytEdit2& Form);
  // A number of a page's grid bound to Value (Value without Set: shown
  // only), with Decimals decimals, Width pixels wide.
  TMyEdit* PageNumber(QWidget* Page, TEntryValue<TSproytRecord, double> Value, const char* Name,
                      int Decimals, int Tag, int Width = 70);
};

// The product lines, their sum and the tank plan.
class TSproytEdit2Products : public TRecordPanel<TSproytRecord> {
 public:
  TSproytEdit2Products(TRecordBuilder<TSproytRecord>& F, TSproytEdit2& Form);

 private:
  void BindLine(TSproytEdit2& Form, int Row);
};

class TSproytEdit2 : public TBuiltEdit<TSproytRecord>, public TSproytFormControls {
  Q_OBJECT
 public:
  TSproytEdit2(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table, std::int16_t TableNo,
               const void* Record, const std::string& Caption);
  // A form deleted before its edit ended puts back what it wrote, as Cancel.
  ~TSproytEdit2() override;

  // The product chooser: opens modally for the treatment type with the
  // search text; the modal result (1 chosen, 7 remove the product, other:
  // nothing) and the chosen product's record number. The default is the
  // choice both treatment forms share (ChooseTreatmentProduct: the screen
  // "TMiddelSearch").
  using TProductChooser = THookSlot<std::int32_t(QWidget* Owner, std::int32_t Type,
                                                 const std::string& SearchText,
                                                 std::int32_t& Fp)>;
  static TProductChooser& ProductChooser();

  // ---- controls (besides the shared ones) ----
  TMyLabel* LMedlem;
  TMyGroup* GField;
  TMyLabel* LAntTre;
  TMyLabel* LGjVatnPrTime;
  TMyBitBtn* BtnVatningstid;
  TMyEdit* ELiterTot;
  TMyGroup* GMiddel;
  TMyGroup* GTre;
  QTabWidget* PC_Fert_Speed;
  QWidget* TabSheetFertilizer;
  QWidget* TabSheetSpeed;
  TMyEdit* EGjNO3;
  TMyEdit* EGjNH4;
  TMyEdit* EGjNitrogen;
  TMyEdit* EGjFosfor;
  TMyEdit* EGjKalium;
  TMyEdit* EGjKalsium;
  TMyEdit* EkgDaNO3;
  TMyEdit* EKgDaNH4;
  TMyEdit* EKgDaNitrogen;
  TMyEdit* EKgDaFosfor;
  TMyEdit* EKgDaKalium;
  TMyEdit* EKgDaKalsium;
  TMyEdit* ENK;
  TMyEdit* ENGrDagDa;
  TMyEdit* ENGrDaM;
  TMyEdit* ETankDager;
  TMyEdit* EInjectorProsent;
  QComboBox* ComboSproyte;
  TMyEdit* EBar;
  TMyGroup* GEffect;

  // ---- state ----
  std::int32_t Divisor() const { return divisor_; }
  std::int32_t SelectedType() const;
  // The record as the form holds it (a copy).
  TSproytRecord Current() const;
  // The litres per day and max litres per hour last fetched for fertigation.
  std::int32_t LitresPerDay() const { return litresPerDay_; }

  // ---- handlers (public for the tests and the screen) ----
  void FKHovedGruppeFKChanged();
  void ComboTypeSelect(bool ByUser);
  void DDatoExit();
  void EHenteFristChange();
  void BtnGetRowClick();
  void BtnVatningstidClick();
  void RowArealChange();
  void ELiterTotChange(bool Typed);
  void ELiterPrDaaChange();
  void CBlandesMedVannClick();
  void ETankVolChange();
  void EMiddel0Click(int Row, const std::string& SearchText = {});
  void MengdChange(int Row);
  void EMengdExit(int Row);
  void EPr100mChange(int Row);
  void EPrDaChange(int Row);
  void EPrTreChange(int Row);
  void MengdPrAllExit();
  void EFristAllExit();
  void EPrisChange();
  void EKmhChange(int State);
  void ComboSproyteChange();
  void EInjectorProsentChange();
  void BtnHelpClick();
  // The tank plan into View1.
  void UpdateTankPlan();
  // The fertiliser content: the form written to the server, then fetched.
  void RecalcFertilizer();
  // The fertigation values (tank days, nitrogen per day).
  void UpdateFertigation();
  // The fertigation water fetched and shown.
  void FetchFertigationWater();

  // ---- TdBEdit ----
  void RecordLoaded(void* Record) override;
  void RecordToForm(const void* Record) override;
  void FormToRecord(void* Record) override;
  void FormShow() override;
  void OKBtnClick(QObject* Sender = nullptr) override;
  void EditDone(int Cancelled) override;

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  void ConnectControls();
  void ApplyTypeLayout(std::int32_t Type, bool Loading);
  void FillReasons(std::int32_t Type, bool Loading);
  void SetRowsEditable(bool Editable);
  void SetRowDecimals();
  void UpdateRowUnits(int Row);
  void UpdateAllRowUnits();
  void UpdateAmountsFromDoses();
  void UpdateSpeeds(int FocusedState);
  void GatherDelays();
  void ShowFertilizer(const TSproytRecord& R);
  void UpdateUnitCaption();
  // The tank volume shown for R: the record's, else the logged-in member's
  // first sprayer's, else 500 litres.
  std::int32_t TankVolumeOf(const TSproytRecord& R) const;
  // The field list of the grower, main group and date (view 1002/1013).
  bool FetchFields(bool SelectAllWhenNone);
  // Links the fields and takes the sums (FieldFps "fp,fp,").
  void ApplyFieldSums(const std::string& FieldFps, std::int32_t Offered);
  void ClearRow(int Row);
  double TreatedArea() const;
  bool Busy() const { return busy_ > 0; }
  TSproytRecord& Rec();
  // The form wrote to the server before OK.
  void NoteServerWrite() { wroteBeforeOk_ = true; }

  std::int32_t divisor_ = 1000;
  std::int32_t year_ = 0;
  std::int32_t waterRate_ = 0;
  int formHeight_ = 0;
  int gridHeight_ = 0;
  int busy_ = 0;
  bool filled_ = false;
  std::int32_t litresPerDay_ = 0;
  std::int32_t maxLitresPerHour_ = 0;
  // What Cancel puts back.
  TSproytLoadedTreatment loaded_;
  bool wroteBeforeOk_ = false;
  bool numberedHere_ = false;
  // The columns (built in this order, after every control pointer above).
  TSproytEdit2Journal journal_;
  TSproytEdit2Conditions conditions_;
  TSproytEdit2Fluid fluid_;
  TSproytEdit2Products products_;
};

// Installs the form as the extended edit form of the treatment table (the
// fields module's registration calls it).
void RegisterSproytEdit2();
// Registers the form for the layout check of the registered forms.
void RegisterSproytEdit2FormsForLayout();
