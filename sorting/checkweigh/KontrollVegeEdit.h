#pragma once
// TKontrollVegeEdit: the edit form of one check weighing. For a new record
// it weighs up to five packed units of one check-weighing type on the
// check-weighing scale ("CONFIG\Kontrollvekt.CFG"): every stable reading
// above 0.1 kg goes into the current weighing field; when the scale is
// emptied the next field becomes current. The average, the deviation and
// the three limits ("OK" or "FEILET") follow each weighing.

#include <QPointer>

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "records/sorting/KontrollVegeRecord.h"
#include "ui/forms/RecordEdit.h"

class QWidget;

// The settings file of the check-weighing scale.
inline constexpr const char* KontrollVektSettingsFile = "CONFIG\\Kontrollvekt.CFG";

// The left column: when, which type, the five weighings and their
// average.
class TKontrollVegeWeighings : public TRecordPanel<TKontrollVegeRecord> {
 public:
  explicit TKontrollVegeWeighings(TRecordBuilder<TKontrollVegeRecord>& F);

  TMyEdit* EDato;
  TFKLookup* FKVegeType;
  std::array<TMyEdit*, checkweigh::Weighings> EKg{};  // tags 1 ... 5
  TMyEdit* ESnitt;
};

// The right column: the expected weight and the live one, the limits of
// the type and the deviation (worked out, not typed), the note and who
// registered and approved it (approving from level 8).
class TKontrollVegeJudgement : public TRecordPanel<TKontrollVegeRecord> {
 public:
  explicit TKontrollVegeJudgement(TRecordBuilder<TKontrollVegeRecord>& F);

  TMyEdit* EForventet;
  TMyEdit* EVekt;         // the live weight (not stored)
  TMyLabel* LVekt;
  TMyLabel* LProsent;     // "Diff = ... %"
  TMyEdit* EKgMin1;
  TMyEdit* EKgMin2;
  TMyEdit* EKgMinSnitt;
  std::array<TMyLabel*, 3> LOK{};  // limit 1, limit 2, average
  TMyEdit* ESnittKgDiff;
  TMyEdit* EDeviation;
  TMyEdit* ENote;
  TMyEdit* ERegAv;
  TMyCheck* CApproved;
  TMyEdit* EApprovedBy;
};

class TKontrollVegeEdit : public TBuiltEdit<TKontrollVegeRecord> {
  Q_OBJECT
 public:
  TKontrollVegeEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table, std::int16_t TableNo,
                    const void* Record, const std::string& Caption);
  ~TKontrollVegeEdit() override;

  // Whether the current user is the support user (who sees "Test vekt");
  // set by the program, none: nobody is.
  static std::function<bool()>& SupportUser();

  TKontrollVegeWeighings Weighings;
  TKontrollVegeJudgement Judgement;
  // The panels' controls by their names.
  TMyEdit*& EDato = Weighings.EDato;
  TFKLookup*& FKVegeType = Weighings.FKVegeType;
  std::array<TMyEdit*, checkweigh::Weighings>& EKg = Weighings.EKg;
  TMyEdit*& ESnitt = Weighings.ESnitt;
  TMyEdit*& EForventet = Judgement.EForventet;
  TMyEdit*& EVekt = Judgement.EVekt;
  TMyLabel*& LVekt = Judgement.LVekt;
  TMyLabel*& LProsent = Judgement.LProsent;
  TMyEdit*& EKgMin1 = Judgement.EKgMin1;
  TMyEdit*& EKgMin2 = Judgement.EKgMin2;
  TMyEdit*& EKgMinSnitt = Judgement.EKgMinSnitt;
  std::array<TMyLabel*, 3>& LOK = Judgement.LOK;
  TMyEdit*& ESnittKgDiff = Judgement.ESnittKgDiff;
  TMyEdit*& EDeviation = Judgement.EDeviation;
  TMyEdit*& ENote = Judgement.ENote;
  TMyEdit*& ERegAv = Judgement.ERegAv;
  TMyCheck*& CApproved = Judgement.CApproved;
  TMyEdit*& EApprovedBy = Judgement.EApprovedBy;
  TMyBitBtn* BtnVisVekt;
  TMyBitBtn* BtnTestVekt;

  // Whether this is a new check weighing, weighed now.
  bool NewCheck() const { return newCheck_; }
  // The scale form of a new record (null for a stored one).
  QWidget* Scale() const { return scale_; }
  // The weighing field that takes the next weight (0 ... 4).
  int CurrentField() const { return current_; }
  void SetCurrentField(int Index);
  // Whether limit 0, 1 or 2 shows "OK" (green).
  bool LimitMet(int Limit) const { return met_[static_cast<std::size_t>(Limit)]; }
  // Whether the limit labels show anything.
  bool LimitsShown() const { return limitsShown_; }

  // A reading of the scale.
  void NewWeight(double Weight, bool Stable);
  // The type chosen: its limits from the code table, then the statistics.
  void ChooseType(const std::string& Type);
  // Average, deviation, average difference and the limit labels.
  void Recompute();
  void UpdatePercent();
  // "Vis vekt": the scale beside the form, not to be closed.
  void ShowScale();
  // "Test vekt": the live weight field as a stable reading.
  void TestWeight();

  void RecordLoaded(void* Record) override;
  void RecordToForm(const void* Record) override;
  void FormShow() override;

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 protected:
  // What the form shows beside the record's fields: the scale of a new
  // check weighing, the stored judgement of a stored one.
  void AfterFill(const TKontrollVegeRecord& Record) override;
  // The limits count as met as their labels show them.
  void AfterRead(TKontrollVegeRecord& Record) override;

 private:
  double Value(TMyEdit* Edit) const;
  void ShowLimit(int Limit, bool Met);
  void ClearLimits();

  int current_ = 0;
  std::array<bool, 3> met_{};
  bool limitsShown_ = false;
  bool filling_ = false;
  bool newCheck_ = false;  // a check weighing being weighed now
  QPointer<QWidget> scale_;
};
