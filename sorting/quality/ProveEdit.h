#pragma once
// TProveEdit: the edit form of one quality test. The tester weighs a sample
// (10 kg unless changed), sorts it into up to 20 defect categories of one
// test type and weighs each category, by hand or on the sample scale
// ("CONFIG\ProveVekt.cfg"): every stable reading above 0.03 kg goes into
// the current line's kg. Each line gives its percentage of the sample and
// its error units.

#include <QPointer>

#include <array>
#include <cstdint>
#include <string>

#include "records/sorting/ProveRecord.h"
#include "ui/forms/RecordEdit.h"
#include "ui/forms/UdBEdit.h"

class QComboBox;
class TFKLookup;
class TMyEdit;
class TMyLabel;
class TMyBitBtn;

// The settings file of the sample scale.
inline constexpr const char* ProveVektSettingsFile = "CONFIG\\ProveVekt.cfg";

using TProveFields = TRecordBuilder<TProveRecord>;

// "Levering": the delivery the sample was taken of, fetched by "Hent".
class TProveDeliveryPanel : public TRecordPanel<TProveRecord> {
 public:
  explicit TProveDeliveryPanel(TProveFields& F);

  TMyEdit* ELeveringNr;
  TMyBitBtn* BtnHent;
  TMyEdit* EDatoLevering;
  TFKLookup* FKHovedGruppe;
  TFKLookup* FKUnderGruppe;
};

// "Prøve": the day, the test type, the title, the sample's weight and who
// took it.
class TProveTestPanel : public TRecordPanel<TProveRecord> {
 public:
  explicit TProveTestPanel(TProveFields& F);

  TMyEdit* EDatoProve;
  TFKLookup* FKTestGruppe;
  QComboBox* CTittel;
  TMyEdit* EKgTot;
  TMyEdit* EProveBy;
};

// "Produsent / leverandør" (from the delivery, not typed) and the comment.
class TProveProducerPanel : public TRecordPanel<TProveRecord> {
 public:
  explicit TProveProducerPanel(TProveFields& F);

  TMyEdit* EMedlemNr;
  TMyEdit* EMedlem;
  TMyEdit* ESalgOrg;
  TMyEdit* EKommentar;
};

// "Sortering": the lines of the test, each a category with its kg, share,
// factor and error units, and their sums.
class TProveLinesPanel : public TRecordPanel<TProveRecord> {
 public:
  explicit TProveLinesPanel(TProveFields& F);

  // The lines (index 0 is line 1).
  std::array<TMyEdit*, ProveLinjer> EGr{};
  std::array<TMyEdit*, ProveLinjer> EKg{};
  std::array<TMyEdit*, ProveLinjer> EPro{};
  std::array<TMyEdit*, ProveLinjer> EFaktor{};
  std::array<TMyEdit*, ProveLinjer> ESum{};
  TMyLabel* LFaktor;  // the factor column's title
  TMyEdit* EKgSum;
  TMyEdit* EPrSum;
  TMyEdit* ESumSum;
  // The category record each line came from.
  std::array<std::int32_t, ProveLinjer> ItemFp{};
};

class TProveEdit : public TBuiltEdit<TProveRecord> {
  Q_OBJECT
 public:
  TProveEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table, std::int16_t TableNo,
             const void* Record, const std::string& Caption);
  ~TProveEdit() override;

  TProveDeliveryPanel Delivery;
  TProveTestPanel Test;
  TProveProducerPanel Producer;
  TProveLinesPanel Lines;

  // The panels' controls by their names.
  // Delivery group.
  TMyEdit*& ELeveringNr = Delivery.ELeveringNr;
  TMyBitBtn*& BtnHent = Delivery.BtnHent;
  TMyEdit*& EDatoLevering = Delivery.EDatoLevering;
  TFKLookup*& FKHovedGruppe = Delivery.FKHovedGruppe;
  TFKLookup*& FKUnderGruppe = Delivery.FKUnderGruppe;
  // Test group.
  TMyEdit*& EDatoProve = Test.EDatoProve;
  TFKLookup*& FKTestGruppe = Test.FKTestGruppe;
  QComboBox*& CTittel = Test.CTittel;
  TMyEdit*& EKgTot = Test.EKgTot;
  TMyEdit*& EProveBy = Test.EProveBy;
  // Producer group.
  TMyEdit*& EMedlemNr = Producer.EMedlemNr;
  TMyEdit*& EMedlem = Producer.EMedlem;
  TMyEdit*& ESalgOrg = Producer.ESalgOrg;
  TMyEdit*& EKommentar = Producer.EKommentar;
  // The lines (index 0 is line 1).
  std::array<TMyEdit*, ProveLinjer>& EGr = Lines.EGr;
  std::array<TMyEdit*, ProveLinjer>& EKg = Lines.EKg;
  std::array<TMyEdit*, ProveLinjer>& EPro = Lines.EPro;
  std::array<TMyEdit*, ProveLinjer>& EFaktor = Lines.EFaktor;
  std::array<TMyEdit*, ProveLinjer>& ESum = Lines.ESum;
  TMyLabel*& LFaktor = Lines.LFaktor;
  TMyEdit*& EKgSum = Lines.EKgSum;
  TMyEdit*& EPrSum = Lines.EPrSum;
  TMyEdit*& ESumSum = Lines.ESumSum;
  TMyBitBtn* BtnProvetyper;

  // The scale form of a new test (null for a stored one).
  QWidget* Scale() const { return scale_; }
  // The line (0 ... 19) a scale reading goes to.
  int CurrentLine() const { return current_; }
  void SetCurrentLine(int Index);
  bool Tillatt() const { return tillatt_; }

  // A reading of the sample scale.
  void NewWeight(double Weight, bool Stable);
  // One line's percentage and error units, then the sums.
  void ComputeLine(int Index);
  void ComputeAll();
  // The test type chosen: its mode, then its categories.
  void ChooseTestType(const std::string& Type);
  // The categories of the test type into the lines (only on a form that
  // may save).
  void LoadCategories();
  // The delivery of that record number into the form, then the categories.
  bool TakeDelivery(std::int32_t Fp);
  // "Hent": the delivery typed, looked up among the last 365 days.
  void Hent();
  // The title list replaced by the titles used before.
  void ReloadTitles();

  // A form opened from the tests of one delivery: at its first showing a
  // test without a delivery number takes that delivery.
  void SetDeliveryOnShow(std::int32_t Fp) { deliveryOnShow_ = Fp; }
  void FormShow() override;

  void RecordLoaded(void* Record) override;
  void RecordToForm(const void* Record) override;
  void OKBtnClick(QObject* Sender = nullptr) override;

 protected:
  void AfterRead(TProveRecord& R) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  double Value(TMyEdit* Edit) const;
  void SetFactorTitle();
  void ConnectControls();

  int current_ = 0;
  bool tillatt_ = false;
  bool filling_ = false;
  bool newTest_ = false;
  std::int32_t leveringFp_ = 0;
  std::int32_t deliveryOnShow_ = 0;
  QPointer<QWidget> scale_;
};
