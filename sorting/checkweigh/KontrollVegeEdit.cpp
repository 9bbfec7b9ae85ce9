/*
 * Edits one check weighing: up to five weights are judged against an expected weight and three
 * minimum limits taken from a weighing type. Two panels put the record's fields on the form, and
 * the form class adds the live behaviour. For a new record a scale window delivers readings to
 * NewWeight, which fills the current weighing field and moves on when the scale is emptied. New
 * weights, typed values and a new type lead to Recompute, which writes the statistics and sets the
 * limit labels through ShowLimit. AfterRead takes the stored verdicts from that label state, so
 * labels and met_ must change together.
 */
#include "sorting/checkweigh/KontrollVegeEdit.h"

#include <QApplication>
#include <QEvent>
#include <QPalette>

#include <cmath>
#include <cstring>

#include "foundation/lib/Clock.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "deliveries/scale/ReadingScale.h"
#include "sorting/MyKontrollVege.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/NamedControls.h"

namespace {

constexpr int kScaleGap = 20;
const QColor kGreen(0, 128, 0);
const QColor kRed(255, 0, 0);

// Both roles are set because a label paints its text with WindowText and a line edit with Text;
// the function serves both.
void SetTextColour(QWidget* W, const QColor& C) {
  QPalette p = W->palette();
  p.setColor(QPalette::WindowText, C);
  p.setColor(QPalette::Text, C);
  W->setPalette(p);
}

// The width of a kg field.
constexpr int kKgWidth = 90;
// From this level on a user approves check weighings.
constexpr int kApproveLevel = 8;

using R = TKontrollVegeRecord;

// A weighing of the record (0 ... 4).
TEntryValue<R, double> Weighing(int I) {
  // The index is captured by copy, since the returned accessors outlive the parameter.
  return {[I](const R& r) { return r.Kg[I]; }, [I](R& r, double v) { r.Kg[I] = v; }};
}

}  // namespace

// ---------------------------------------------------------------------------
// The panels

TKontrollVegeWeighings::TKontrollVegeWeighings(TRecordBuilder<R>& F)
    : TRecordPanel(F, TPanelBox::Here) {
  // The date and time of the weighing as text ("" while not weighed).
  EDato = Add("¦Dato¦Date¦Dato¦¦", NamedEdit(F.Target(), "EDato", 140));
  // A negative parse result leaves Dato as it was. Blank text is still accepted, while other
  // unreadable text makes the reader return false.
  F.Bind(
      EDato,
      [this](const R& r) { EDato->SetStr(r.Dato > 0 ? DateTimeText(true, r.Dato) : std::string()); },
      [this](R& r) {
        const std::string text = TrimText(EDato->GetStr());
        const double when = ParseDateTimeText(text);
        if (when >= 0) r.Dato = when;
        return when >= 0 || text.empty();
      });
  FKVegeType = Code("¦Vegetype¦Weighing type¦Vegetype¦¦", &R::VegeType, "KV", "FKVegeType", 21);
  const char* names[] = {"EKg1", "EKg2", "EKg3", "EKg4", "EKg5"};
  for (int i = 0; i < checkweigh::Weighings; ++i) {
    const std::string n = std::to_string(i + 1);
    TMyEdit* e = Amount("¦Måling " + n + "¦Weighing " + n + "¦Måling " + n + "¦¦", Weighing(i),
                        names[i], {.Width = kKgWidth, .Decimals = 3, .BlankWhenZero = true});
    // The tag counts from 1, so it equals the array index of the following field: EKg1 has tag 1,
    // and EKg[1] is EKg2. NewWeight relies on this to step forward.
    e->SetTag(i + 1);
    EKg[static_cast<std::size_t>(i)] = e;
  }
  ESnitt = Amount("¦Snitt¦Average¦Snitt¦¦", &R::KgSnitt, "ESnitt",
                  {.Width = kKgWidth, .Decimals = 3});
}

TKontrollVegeJudgement::TKontrollVegeJudgement(TRecordBuilder<R>& F)
    : TRecordPanel(F, TPanelBox::Column) {
  const TNumberLook kg{.Width = kKgWidth, .Decimals = 3};
  EForventet = Amount("¦Forventet¦Expected¦Forventa¦¦", &R::KgForventa, "EForventet", kg);
  // The live weight is tied to no field of the record. It serves as the display for scale readings
  // and as the input of the test button.
  EVekt = Add("¦Vekt¦Scale¦Vekt¦¦", NamedEdit(F.Target(), "EVekt", kKgWidth, eReal));
  EVekt->SetDecimals(3);
  // The caption is kept so that AfterFill can hide it together with the field.
  LVekt = F.CaptionOf(EVekt);
  LProsent = Add("", NamedLabel(F.Target(), "LProsent", ""));
  LProsent->setMinimumWidth(140);

  // What the type and the weighings give is shown, never typed.
  Group("¦Minimum vekter (kg)¦Minimum weights (kg)¦Minimum vekter (kg)¦¦");
  const char* okNames[] = {"LOK1", "LOK2", "LOK3"};
  // The verdict labels are made first because each limit field below takes its label as the
  // control placed after it.
  for (std::size_t i = 0; i < LOK.size(); ++i) {
    LOK[i] = NamedLabel(F.Target(), okNames[i], "");
    LOK[i]->setMinimumWidth(70);
  }
  // Read-only stops typing only; ChooseType and Recompute still write these fields from code.
  const TRowRule shown{.ReadOnly = true};
  auto limit = [&](const std::string& Caption, double R::*Field, const char* Name, int I) {
    TNumberLook look = kg;
    look.After = LOK[static_cast<std::size_t>(I)];
    return Rule(Amount(Caption, Field, Name, look), shown);
  };
  EKgMin1 = limit("¦Enkelt veging 1¦Single weighing 1¦Enkel veging 1¦¦", &R::KgMin1, "EKgMin1", 0);
  EKgMin2 = limit("¦Enkelt veging 2¦Single weighing 2¦Enkel veging 2¦¦", &R::KgMin2, "EKgMin2", 1);
  EKgMinSnitt = limit("¦Snitt vekt¦Average weight¦Snitt vekt¦¦", &R::KgMinSnitt, "EKgMinSnitt", 2);
  Group("¦Avvik¦Deviation¦Avvik¦¦");
  TNumberLook diff = kg;
  diff.After = NamedLabel(F.Target(), "", "Kg fra forventet", "Kg from expected", "Kg frå forventa");
  ESnittKgDiff = Rule(Amount("¦Gjennomsnitt¦Average¦Gjennomsnitt¦¦", &R::SnittKgDiff,
                             "ESnittKgDiff", diff),
                      shown);
  TNumberLook deviation = kg;
  deviation.After = NamedLabel(F.Target(), "", "Kg mellom hver veiing", "Kg between weighings",
                               "Kg mellom kvar veging");
  EDeviation = Rule(Amount("¦Standard avvik¦Standard deviation¦Standardavvik¦¦", &R::Deviation,
                           "EDeviation", deviation),
                    shown);
  EndGroup();

  ENote = Text("¦Anmerk¦Note¦Merknad¦¦", &R::Note, "ENote", 30);
  ERegAv = Rule(Text("¦Registrert¦Registered¦Registrert¦¦", &R::RegAv, "ERegAv", 22), shown);
  CApproved = Rule(CheckField("¦Godkjennt¦Approved¦Godkjent¦¦", &R::Approved, "CApproved"),
                   {.EditLevel = kApproveLevel});
  EApprovedBy = Rule(TextField(&R::ApprovedBy, "EApprovedBy", 20), shown);
  AddRow("", {CApproved, NamedLabel(F.Target(), "", "av", "by", "av"), EApprovedBy});
}

// ---------------------------------------------------------------------------
// TKontrollVegeEdit

std::function<bool()>& TKontrollVegeEdit::SupportUser() {
  // Returned by reference so that a caller can install the test. Until then the function is empty
  // and must not be called.
  static std::function<bool()> isSupport;
  return isSupport;
}

// Both panels are built in the initialiser list, so their controls exist before the body lays out
// the form and connects the signals.
TKontrollVegeEdit::TKontrollVegeEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table,
                                     std::int16_t TableNo, const void* Record,
                                     const std::string& Caption)
    : TBuiltEdit(Owner, SourceGrid, Table, TableNo, Record, Caption),
      Weighings(Fields),
      Judgement(Fields) {
  setObjectName("KontrollVegeEdit");
  Panel->setObjectName("Panel");
  FinishLayout();
  resize(std::max(420, width()), height());
  BtnVisVekt = AddFormButton("BtnVisVekt", "Vis vekt", "Show scale", "Vis vekt", [this] { ShowScale(); }, 90);
  BtnVisVekt->SetUserLevel(3);
  BtnTestVekt = AddFormButton("BtnTestVekt", "Test vekt", "Test scale", "Test vekt", [this] { TestWeight(); }, 90);
  // The filling_ check keeps a type change raised while a record is being shown from replacing the
  // record's own limits with those of the type.
  FKVegeType->OnFKChanged = [this](TFKLookup*) {
    if (!filling_) ChooseType(FKVegeType->Text());
  };
  for (TMyEdit* e : EKg) {
    e->installEventFilter(this);
    // textEdited comes from typing and not from text set by code, so NewWeight and ChooseType call
    // Recompute themselves.
    connect(e, &QLineEdit::textEdited, this, [this] {
      Recompute();
      UpdatePercent();
    });
  }
  connect(EForventet, &QLineEdit::textEdited, this, [this] {
    Recompute();
    UpdatePercent();
  });
  // textChanged, unlike textEdited, also comes when code sets the text, so the percentage follows
  // typed and measured weights alike.
  connect(EVekt, &QLineEdit::textChanged, this, [this] { UpdatePercent(); });
  // 4. Approving names who approved.
  connect(CApproved, &QCheckBox::clicked, this, [this](bool On) {
    // clicked is not emitted when code sets the check mark, so loading an approved record does not
    // replace the approver's name.
    if (On) EApprovedBy->SetStr(Utf8Left(CurrentUser.Name.get(), 30));
  });
}

// The reading callback captures this form, so the scale window must not outlive it.
TKontrollVegeEdit::~TKontrollVegeEdit() {
  if (scale_) delete scale_.data();
}

// Blank or unreadable text counts as 0, so an unused weighing field reaches the statistics as 0.
double TKontrollVegeEdit::Value(TMyEdit* Edit) const {
  double v = 0;
  if (!ParseFloatText(TrimText(Edit->GetStr()), v)) return 0;
  return v;
}

// An index out of range is ignored. NewWeight indexes EKg with current_ unchecked, so current_
// must stay within 0 ... 4.
void TKontrollVegeEdit::SetCurrentField(int Index) {
  if (Index >= 0 && Index < checkweigh::Weighings) current_ = Index;
}

// The filter only notes the focus and passes the event on. Clicking an earlier field therefore
// lets that unit be weighed again.
bool TKontrollVegeEdit::eventFilter(QObject* Watched, QEvent* Event) {
  // 5. Entering a weighing field makes it the one the next weight goes to.
  if (Event->type() == QEvent::FocusIn)
    for (int i = 0; i < checkweigh::Weighings; ++i)
      if (Watched == EKg[static_cast<std::size_t>(i)]) current_ = i;
  return TBuiltEdit::eventFilter(Watched, Event);
}

void TKontrollVegeEdit::RecordLoaded(void* Record) {
  TBuiltEdit::RecordLoaded(Record);
  // Remembered for AfterFill, which chooses between live weighing and showing the stored verdicts.
  newCheck_ = IsNew;
  if (!newCheck_) return;
  // A new check weighing is taken now, by the current user.
  TKontrollVegeRecord r;
  // The record arrives as an untyped pointer, so it is changed in a typed copy and written back
  // whole.
  std::memcpy(&r, Record, sizeof r);
  r.Dato = NowDateTime();
  r.RegAv.set(Utf8Left(CurrentUser.Name.get(), 40));
  std::memcpy(Record, &r, sizeof r);
}

void TKontrollVegeEdit::RecordToForm(const void* Record) {
  // Showing the type is no choice of a type.
  filling_ = true;
  TBuiltEdit::RecordToForm(Record);
  filling_ = false;
}

void TKontrollVegeEdit::AfterFill(const TKontrollVegeRecord& r) {
  const bool isNew = newCheck_;
  current_ = 0;
  if (isNew) {
    // 3. A new check weighing weighs on the scale.
    if (!scale_)
      scale_ = MakeReadingScale(KontrollVektSettingsFile,
                                [this](double Weight, bool Stable) { NewWeight(Weight, Stable); });
    EVekt->clear();
    Recompute();
  } else {
    // A stored one shows what was judged when it was saved.
    EVekt->hide();
    LVekt->hide();
    LProsent->hide();
    double sum = 0;
    for (double kg : r.Kg) sum += kg;
    // Weights totalling 0.1 kg or less count as not weighed: 0.04 and 0.05 give 0.09, and the
    // labels stay blank instead of showing three failures.
    if (sum > 0.1) {
      ShowLimit(0, r.OK1 != 0);
      ShowLimit(1, r.OK2 != 0);
      ShowLimit(2, r.OK3 != 0);
    } else {
      ClearLimits();
    }
  }
  // 6. and 7.
  BtnVisVekt->setVisible(isNew || CurrentUser.Level >= kApproveLevel);
  // Showing a stored record makes no scale, so an approver can see this button disabled.
  BtnVisVekt->setEnabled(scale_ != nullptr);
  // The first call tests that a function is installed and the second runs it; calling an empty
  // std::function throws.
  BtnTestVekt->setVisible(SupportUser() && SupportUser()());
  UpdatePercent();
}

void TKontrollVegeEdit::AfterRead(TKontrollVegeRecord& r) {
  // A limit counts as met exactly when its label shows it in green.
  r.OK1 = limitsShown_ && met_[0] ? 1 : 0;
  r.OK2 = limitsShown_ && met_[1] ? 1 : 0;
  r.OK3 = limitsShown_ && met_[2] ? 1 : 0;
}

void TKontrollVegeEdit::FormShow() {
  TBuiltEdit::FormShow();
  // 8. With a type chosen the weighing can start at once.
  if (!TrimText(FKVegeType->Text()).empty() && EKg[0]->isEnabled()) {
    EKg[0]->setFocus();
    // Set explicitly because setFocus gives no FocusIn when the field already has the focus or the
    // window is not yet active.
    current_ = 0;
  }
}

void TKontrollVegeEdit::ChooseType(const std::string& Type) {
  // The limits are read into an empty scratch record, so the weights already entered stay and are
  // judged again against the new limits.
  TKontrollVegeRecord limits{};
  // A type that cannot be read leaves the limits as they are.
  if (TdBKontrollVege::ApplyTypeLimits(TrimText(Type), limits)) {
    EForventet->SetFloat(limits.KgForventa);
    EKgMin1->SetFloat(limits.KgMin1);
    EKgMin2->SetFloat(limits.KgMin2);
    EKgMinSnitt->SetFloat(limits.KgMinSnitt);
  }
  Recompute();
  UpdatePercent();
}

// Example with EKg1 current: stable readings above CountsFromKg keep overwriting EKg1. A stable
// reading below it finds a counted weight there, so tag 1 makes EKg2 current. Further empty
// readings stop at a field without a counted weight, and the last field, tag 5, is never left. A
// reading exactly at the threshold does nothing.
void TKontrollVegeEdit::NewWeight(double Weight, bool Stable) {
  // 1. The live weight, green when stable, red when not.
  EVekt->SetFloat(Weight);
  SetTextColour(EVekt, Stable ? kGreen : kRed);
  UpdatePercent();
  // 2.
  if (!Stable) return;
  TMyEdit* field = EKg[static_cast<std::size_t>(current_)];
  if (Weight > checkweigh::CountsFromKg) {
    // 3. The weight of the unit on the scale.
    field->SetFloat(Weight);
    field->selectAll();
    Recompute();
    UpdatePercent();
  } else if (Weight < checkweigh::CountsFromKg) {
    // 4. The scale was emptied: the next unit goes into the next field.
    if (Value(field) > checkweigh::CountsFromKg && field->Tag() <= 4) {
      current_ = field->Tag();
      EKg[static_cast<std::size_t>(current_)]->setFocus();
    }
  }
}

// Works from the text of the controls, not from the record. The statistics come first because the
// third limit is judged on their average.
void TKontrollVegeEdit::Recompute() {
  double kg[checkweigh::Weighings];
  for (int i = 0; i < checkweigh::Weighings; ++i) kg[i] = Value(EKg[static_cast<std::size_t>(i)]);
  const checkweigh::TStatistics s = checkweigh::Statistics(kg, Value(EForventet));
  ESnitt->SetFloat(s.Average);
  EDeviation->SetFloat(s.Deviation);
  ESnittKgDiff->SetFloat(s.AverageDiff);
  const checkweigh::TLimitsMet m =
      checkweigh::LimitsMet(kg, s.Average, Value(EKgMin1), Value(EKgMin2), Value(EKgMinSnitt));
  ShowLimit(0, m.Min1);
  ShowLimit(1, m.Min2);
  ShowLimit(2, m.Average);
}

// Keeps the label and met_ in step; AfterRead ignores met_ until limitsShown_ is set here.
void TKontrollVegeEdit::ShowLimit(int Limit, bool Met) {
  const auto i = static_cast<std::size_t>(Limit);
  met_[i] = Met;
  limitsShown_ = true;
  LOK[i]->setText(QString::fromStdString(Met ? std::string("OK")
                                             : LanText("¦FEILET¦FAILED¦FEILA¦¦")));
  SetTextColour(LOK[i], Met ? kGreen : kRed);
}

// Blank labels mean not judged, and AfterRead then stores 0 for all three limits.
void TKontrollVegeEdit::ClearLimits() {
  limitsShown_ = false;
  met_ = {};
  for (TMyLabel* l : LOK) l->clear();
}

void TKontrollVegeEdit::UpdatePercent() {
  const double expected = Value(EForventet);
  // Leaving here also keeps the division below away from an expected weight of zero.
  if (expected <= 0.001) {
    LProsent->clear();
    return;
  }
  const double diff = Value(EVekt) - expected;
  std::string text;
  if (std::fabs(diff) < 0.01)
    text = "0";
  else if (expected < 0.01)
    text = "----";
  else {
    // Expected 20 and live 21 give 1 / 20 * 100 = 5, shown with one decimal. A live weight of 45
    // gives 125, which is above 99.9 and drops the decimal.
    const double percent = diff / expected * 100;
    text = FloatText(std::fabs(percent) <= 99.9 ? 1 : 0, percent);
  }
  LProsent->setText(QString::fromStdString("Diff = " + text + " %"));
}

void TKontrollVegeEdit::ShowScale() {
  // The window opens to the right of the form, level with its top, so that the weighing fields
  // stay in view.
  if (!scale_) return;
  ShowReadingScale(scale_, frameGeometry().right() + kScaleGap, y(),
                   "¦IKKE LUKK VEKT¦DON NOT CLOSE¦IKKJE LUKK VEKT¦¦");
}

// The typed weight takes the same path as a stable scale reading. Entering a low weight and
// pressing again imitates emptying the scale.
void TKontrollVegeEdit::TestWeight() { NewWeight(Value(EVekt), true); }

#include "moc_KontrollVegeEdit.cpp"
