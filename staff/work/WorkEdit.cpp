// The work period edit forms.

#include "staff/work/WorkEdit.h"

#include <cmath>
#include <cstring>

#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/CodeLists.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "records/staff/AnsattRecord.h"
#include "staff/MyAnsatt.h"
#include "staff/MyWork.h"
#include "staff/WorkCalc.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/Myedits.h"

namespace {

// A time-of-day field (a fraction of a day) in a row of its own.
TMyTime* TimeField(TRecordBuilder<TWorkRecord>& F, const std::string& Caption,
                   double TWorkRecord::*Field, const char* Name, bool Row = true) {
  // The member pointer picks the record field, so one pair of lambdas serves each time of the
  // form. They capture by value because they run long after this call has returned.
  auto* t = new TMyTime(F.Target());
  t->setObjectName(Name);
  t->setFixedWidth(F.CharWidth(6));
  // With Row false the caller places the widget itself, as the lunch rows do to get several
  // widgets on one line.
  if (Row) F.Row(Caption, t);
  F.Bind(
      t, [=](const TWorkRecord& r) { t->SetTime(r.*Field); },
      [=](TWorkRecord& r) {
        const double v = t->GetTime();
        // A negative time is refused: the record keeps its old value and the read reports failure,
        // which Recalculate and CanSave both test for.
        if (v < 0) return false;
        r.*Field = v;
        return true;
      });
  return t;
}

// Minutes of a lunch break, not placed (it stands beside its start).
TMyEdit* MinutesField(TRecordBuilder<TWorkRecord>& F, std::int32_t TWorkRecord::*Field,
                      const char* Name) {
  auto* e = new TMyEdit(F.Target());
  e->setObjectName(Name);
  e->SetDataType(eInt);
  e->setFixedWidth(F.CharWidth(5));
  F.Bind(
      e, [=](const TWorkRecord& r) { e->SetInt(r.*Field); },
      [=](TWorkRecord& r) {
        std::int32_t v = 0;
        // Only text that is present and does not parse is refused. An empty field is let through,
        // with v starting at 0 for it.
        if (!ParseIntText(TrimText(e->GetStr()), v) && !TrimText(e->GetStr()).empty()) return false;
        r.*Field = v;
        return true;
      });
  return e;
}

// Shows a byte flag as a check box. Anything but 0 counts as ticked, and reading back writes 1 or
// 0, so a stored 2 becomes 1.
TMyCheck* CheckField(TRecordBuilder<TWorkRecord>& F, const std::string& Caption,
                     std::uint8_t TWorkRecord::*Field, const char* Name) {
  auto* c = new TMyCheck(F.Target());
  c->setObjectName(Name);
  c->SetLanCaptions(Caption);
  c->SetLan(CurrentLan);
  F.Bind(
      c, [=](const TWorkRecord& r) { c->SetInt(r.*Field ? 1 : 0); },
      [=](TWorkRecord& r) {
        r.*Field = static_cast<std::uint8_t>(c->GetInt() ? 1 : 0);
        return true;
      });
  return c;
}

// Takes days, not hours: 7.5 hours go in as 0.3125, which is why the callers divide the three hour
// bands by 24.
std::string HoursText(double Days) { return HoursMinutesText(':', false, Days); }

// The work-time scheme of the period's employee (0 when it cannot be read).
std::int32_t SchemeOfEmployee(std::int32_t AnsattFp) {
  // Recalculate and AfterRead both get the scheme here, so the split on the form and the stored
  // one follow the same scheme.
  std::int32_t scheme = 0;
  if (dBAnsatt && AnsattFp > 0) {
    TAnsattRecord a{};
    if (dBAnsatt->GetRecord(AnsattFp, &a)) scheme = a.SalarySetup;
  }
  return scheme;
}

}  // namespace

// Builds the rows in display order, binds each input to its record field and attaches the rule
// that says when it may be edited. The signals are connected last, when the widgets their handlers
// touch exist.
TWorkEdit::TWorkEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table, std::int16_t TableNo,
                     const void* Record, const std::string& Caption)
    : TBuiltEdit<TWorkRecord>(Owner, SourceGrid, Table, TableNo, Record, Caption) {
  setObjectName("WorkEdit");
  using R = TWorkRecord;
  auto& f = Fields;
  // The fields an approval freezes: editable while the period is not
  // approved, for a new period or a user of level 4 or more.
  auto open = std::make_shared<TRowRule>(TRowRule{.EditWhen = [this] { return FieldsOpen(); }});
  // These conditions must run only once the form is built. FieldsOpen reads CApproved, which is
  // created further down, and MayAdminister is virtual: during this constructor it would not yet
  // reach the override in TWorkEditHenter.
  auto admin = TRowRule{.EditWhen = [this] { return MayAdminister(); }};
  auto openAdmin = TRowRule{.EditWhen = [this] { return FieldsOpen() && MayAdminister(); }};
  // Depends on the flag alone, not on FieldsOpen. A user below level 4 can therefore still correct
  // the breaks of a stored, unapproved period, and unticking the approval does not release them.
  auto lunch = std::make_shared<TRowRule>(TRowRule{.EditWhen = [this] { return !lunchFrozen_; }});
  auto never = TRowRule{.ReadOnly = true};

  f.Group("¦Personlig informasjon¦Personal information¦Personleg informasjon¦¦");
  EAnsattNr = Named(f.Int("Ansatt Nr", &R::AnsattNr, 8), "EAnsattNr");
  f.AddRule(EAnsattNr, never);
  ENavn = Named(f.Text("¦Navn¦Name¦Namn¦¦", &R::Navn, 30), "ENavn");
  f.AddRule(ENavn, never);
  EGrunnlonn = Named(f.Float("¦Grunnlønn¦Base Salary¦Grunnløn¦¦", &R::BaseSalary, 2), "EGrunnlonn");
  // Needs both conditions: even an administrator must untick the approval before the pay can be
  // changed.
  f.AddRule(EGrunnlonn, openAdmin);

  f.Group("¦Arbeid¦Work¦Arbeid¦¦");
  DDato = new TMyDate(Panel);
  DDato->setObjectName("DDato");
  BtnIdag = Named(new TMyBitBtn("I dag", "Today", "I dag", Panel), "BtnIdag");
  f.Row("¦Dato¦Date¦Dato¦¦", {DDato, BtnIdag});
  f.Bind(
      DDato, [this](const R& r) { DDato->SetDayNumber(r.Dato); },
      [this](R& r) {
        const std::int32_t d = DDato->GetDayNumber();
        // A period must have a day, because the end date and the overlap check are both worked out
        // from Dato.
        if (d <= 0) return false;
        r.Dato = d;
        return true;
      });
  f.AddRule(DDato, open);
  f.AddRule(BtnIdag, open);
  TStart = TimeField(f, "Start", &R::StartTid, "TStart");
  f.AddRule(TStart, open);
  TFerdig = TimeField(f, "¦Ferdig¦Done¦Ferdig¦¦", &R::SluttTid, "TFerdig");
  f.AddRule(TFerdig, open);
  FKAktivitet = CodeRow(f, "¦Aktivitet¦Activity¦Aktivitet¦¦", &R::Activity, "WT", "FKAktivitet");
  f.AddRule(FKAktivitet, open);
  FKAvd = CodeRow(f, LanText("¦Avdeling¦Department¦Avdeling¦¦"), &R::Avd, "AD", "FKAvd");
  f.AddRule(FKAvd, open);
  // The texts run from 0 to 8 without a gap, so a text's place in the list equals its type number.
  // Keep that order when adding one.
  CBType = ChoiceRow(f, "Type", &R::WorkType,
                     {WorkTypeText(CurrentLan, 0), WorkTypeText(CurrentLan, 1),
                      WorkTypeText(CurrentLan, 2), WorkTypeText(CurrentLan, 3),
                      WorkTypeText(CurrentLan, 4), WorkTypeText(CurrentLan, 5),
                      WorkTypeText(CurrentLan, 6), WorkTypeText(CurrentLan, 7),
                      WorkTypeText(CurrentLan, 8)},
                     "CBType");
  f.AddRule(CBType, open);
  TLunch1 = TimeField(f, "", &R::Lunch1Start, "TLunch1", false);
  ELunch1Len = MinutesField(f, &R::Lunch1Lengd, "ELunch1Len");
  CPayed1 = CheckField(f, "Betalt", &R::PayedLunch1, "CPayed1");
  f.Row("Lunch 1", {TLunch1, ELunch1Len, new TMyLabel("min.", "min.", "min.", Panel), CPayed1});
  TLunch2 = TimeField(f, "", &R::Lunch2Start, "TLunch2", false);
  ELunch2Len = MinutesField(f, &R::Lunch2Lengd, "ELunch2Len");
  CPayed2 = CheckField(f, "Betalt", &R::PayedLunch2, "CPayed2");
  f.Row("Lunch 2", {TLunch2, ELunch2Len, new TMyLabel("min.", "min.", "min.", Panel), CPayed2});
  for (QWidget* w : {static_cast<QWidget*>(TLunch1), static_cast<QWidget*>(ELunch1Len),
                     static_cast<QWidget*>(TLunch2), static_cast<QWidget*>(ELunch2Len)})
    f.AddRule(w, lunch);
  // Unlike the start and length of a break, the paid flags follow the approval directly: unticking
  // it can open them again at once.
  f.AddRule(CPayed1, open);
  f.AddRule(CPayed2, open);
  // Not a stored field: the figure is computed from the record over the whole day, 0 to 24.
  // Recalculate repeats the same expression, so change both together.
  LBetaltFor = FigureRow<R>(f, "¦Betalt for¦Payed for¦Betalt for¦¦", "LBetaltFor",
                            [](const R& r) { return HoursText(WorkHoursInWindow(r, 0, 24)); });

  f.NextColumn();
  f.Group("Info");
  MemoRow(f, "", &R::Note, "MNote", {.Width = 240, .Height = 80});
  TCardIn = TimeField(f, "¦Kort Inn¦Card In¦Kort Inn¦¦", &R::CardIn, "TCardIn");
  f.AddRule(TCardIn, never);
  TCardOut = TimeField(f, "¦Kort Ut¦Card Out¦Kort Ut¦¦", &R::CardOut, "TCardOut");
  f.AddRule(TCardOut, never);
  GTimer = f.Group("¦Fordeling timer¦Hour split¦Fordeling timar¦¦");
  GTimer->setObjectName("GTimer");
  LTimerDag = FigureRow<R>(f, "¦Timer Standard¦Hours standard¦Timar standard¦¦", "LTimerDag",
                           [](const R& r) { return HoursText(r.TimerDag / 24.0); });
  LTimerKveld = FigureRow<R>(f, "¦Timer kveld¦Hours evening¦Timar kveld¦¦", "LTimerKveld",
                             [](const R& r) { return HoursText(r.TimerKveld / 24.0); });
  LTimerNatt = FigureRow<R>(f, "¦Timer natt¦Hours night¦Timar natt¦¦", "LTimerNatt",
                            [](const R& r) { return HoursText(r.TimerNatt / 24.0); });
  GAdmin = f.Group("Admin");
  GAdmin->setObjectName("GAdmin");
  COvertime = Named(f.Check("¦Timer er 100% overtid¦Hours are 100% overtime¦¦", &R::Overtime100),
                    "COvertime");
  f.AddRule(COvertime, admin);
  CApproved = Named(f.Check("¦Godkjennt¦Approved¦Godkjent¦¦", &R::Approved), "CApproved");
  // Uses the plain admin rule on purpose. FieldsOpen is false while the box is ticked, so with
  // openAdmin an approval could never be withdrawn.
  f.AddRule(CApproved, admin);
  EApprovedBy = Named(f.Text("¦Godkjennt av¦Approved by¦Godkjent av¦¦", &R::ApprovedBy, 20),
                      "EApprovedBy");
  f.AddRule(EApprovedBy, never);
  f.EndGroup();
  FinishLayout();

  connect(BtnIdag, &QPushButton::clicked, this, [this] {
    // The whole part of the clock value is the day and the fraction the time, so 45000.75 becomes
    // day 45000.
    DDato->SetDayNumber(static_cast<std::int32_t>(std::floor(NowDateTime())));
  });
  connect(CApproved, &QCheckBox::toggled, this, [this] { ApprovalChanged(); });
  // textChanged also fires when code sets the text, not just on typing. Recalculate has its own
  // guards for that.
  for (TMyTime* t : {TStart, TFerdig, TLunch1, TLunch2})
    connect(t, &QLineEdit::textChanged, this, [this] { Recalculate(); });
  for (TMyEdit* e : {ELunch1Len, ELunch2Len})
    connect(e, &QLineEdit::textChanged, this, [this] { Recalculate(); });
  for (TMyCheck* c : {CPayed1, CPayed2})
    connect(c, &QCheckBox::toggled, this, [this] { Recalculate(); });
  connect(CBType, &QComboBox::currentIndexChanged, this, [this] { Recalculate(); });
}

void TWorkEdit::AfterFormCreate() {
  AddPrintButton();
  AddPrevNextButtons();
}

bool TWorkEdit::MayAdminister() const { return CurrentUser.Level > 7; }

// Looks at the check box and not at the stored flag, so ticking it closes the fields before
// anything is saved.
bool TWorkEdit::FieldsOpen() const {
  if (CApproved->isChecked()) return false;
  const auto* r = static_cast<const TWorkRecord*>(const_cast<TWorkEdit*>(this)->EditRecord());
  // A record number of 0 or less marks a new period. A user of level 3 can fill in a new one but
  // not alter a stored one; level 4 can do both.
  return r->Header.RecNo <= 0 || CurrentUser.Level >= 4;
}

void TWorkEdit::AfterFill(const TWorkRecord& Record) {
  // An approved period keeps its lunch breaks until the form opens again.
  lunchFrozen_ = Record.Approved != 0;
  // While set, ApprovalChanged and Recalculate ignore signals raised by applying the rules. It
  // must be cleared before the Recalculate below, which would otherwise return at once.
  filling_ = true;
  Fields.ApplyRules(!ReadOnly());
  filling_ = false;
  Recalculate();
}

// Runs when the box is ticked and when it is unticked, and writes the current user's name both
// times. The lunch flag is only ever set here; AfterFill is where it can be cleared.
void TWorkEdit::ApprovalChanged() {
  if (filling_) return;
  if (CApproved->isChecked()) lunchFrozen_ = true;
  EApprovedBy->SetStr(CurrentUser.Name.get());
  // The rules are not watched for changes by this class, so they are applied again now that the
  // box they depend on has changed.
  Fields.ApplyRules(!ReadOnly());
}

void TWorkEdit::AfterRead(TWorkRecord& Record) {
  // An end time of 0 means the period is still running and gets no end date; otherwise it ends on
  // its start day. This comes before the split, so that SplitWorkHours receives the finished
  // dates.
  Record.DatoSlutt = Record.SluttTid == 0 ? 0 : Record.Dato;
  Record.Navn.set(Record.Navn.get().substr(0, 40));
  // The period is stored with the split the form shows.
  SplitWorkHours(SchemeOfEmployee(Record.AnsattFp), Record);
  SetRecChangeFlags(1, &Record);
}

// Works on a copy of the record, so the figures follow the typing while the record itself stays
// untouched until it is read for saving.
void TWorkEdit::Recalculate() {
  if (filling_ || !isVisible()) return;
  TWorkRecord r = Current();
  // A half-typed time or number fails the read, and the last good figures stay on the form.
  if (!Fields.Read(r)) return;
  // Must match the derivation in AfterRead, or the form would show a split other than the one
  // stored.
  r.DatoSlutt = r.SluttTid == 0 ? 0 : r.Dato;
  SplitWorkHours(SchemeOfEmployee(r.AnsattFp), r);
  LBetaltFor->setText(QString::fromStdString(HoursText(WorkHoursInWindow(r, 0, 24))));
  LTimerDag->setText(QString::fromStdString(HoursText(r.TimerDag / 24.0)));
  LTimerKveld->setText(QString::fromStdString(HoursText(r.TimerKveld / 24.0)));
  LTimerNatt->setText(QString::fromStdString(HoursText(r.TimerNatt / 24.0)));
}

// Stops the save in two cases, a missing employee and an overlap, each with its own box. Where the
// check itself cannot be made, because the table is of another kind or a field does not read, it
// returns true and raises no objection.
bool TWorkEdit::CanSave() {
  auto* table = dynamic_cast<TdBWork*>(Table());
  if (!table) return true;
  TWorkRecord r = Current();
  if (!Fields.Read(r)) return true;
  // A period without an employee would be paid to nobody.
  if (r.AnsattFp <= 0) {
    LanMessageDlg(this, LanText(kChooseEmployeeText), TMsgDlgType::Error, mbOK);
    return false;
  }
  // Moments are day plus fraction: 08:00 on day 45000 is about 45000.333, and 16:00 about
  // 45000.667. An open period passes 0 as its end.
  const double from = r.Dato + r.StartTid;
  const double to = r.SluttTid == 0 ? 0 : r.Dato + r.SluttTid;
  std::int32_t other = 0;
  // The period's own record number goes along so that the search can tell its stored copy from the
  // other periods.
  if (!table->FindOverlap(r.Header.RecNo, r.AnsattFp, from, to, other)) return true;
  TWorkRecord o{};
  std::string text = LanText(
      "¦Arbeidsperioden overlapper med annen periode¦The period overlaps with existing "
      "period¦Arbeidsperiode overlappar ein annan periode¦¦");
  // The times of the other period are an addition: if it cannot be read, the box still appears
  // with the plain text.
  if (table->GetRecord(other, &o))
    text += ": " + WorkMomentText(o.Dato + o.StartTid) + " - " +
            WorkMomentText(o.DatoSlutt + o.SluttTid);
  LanMessageDlg(this, text, TMsgDlgType::Error, mbOK);
  DDato->setFocus();
  return false;
}

// ---------------------------------------------------------------------------
// TWorkEditHenter

TWorkEditHenter::TWorkEditHenter(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table,
                                 std::int16_t TableNo, const void* Record,
                                 const std::string& Caption)
    : TWorkEdit(Owner, SourceGrid, Table, TableNo, Record, Caption) {
  // The base constructor has already built the full form, so this one only renames it and hides
  // parts. The hidden inputs stay bound to the record, and the handlers of the base class can go
  // on using them.
  setObjectName("WorkEditHenter");
  // The pickers' form has no lunch breaks, department, type or hour split.
  for (QWidget* w : {static_cast<QWidget*>(TLunch1), static_cast<QWidget*>(ELunch1Len),
                     static_cast<QWidget*>(CPayed1), static_cast<QWidget*>(TLunch2),
                     static_cast<QWidget*>(ELunch2Len), static_cast<QWidget*>(CPayed2),
                     static_cast<QWidget*>(FKAvd), static_cast<QWidget*>(CBType)}) {
    w->hide();
    // CaptionOf may return null, so the label is tested first.
    if (TMyLabel* l = Fields.CaptionOf(w)) l->hide();
  }
  GTimer->hide();
}

// A producer login counts as administrator here whatever its level. FieldsOpen is not widened, so
// below level 4 such a user can approve a stored period but not change its times.
bool TWorkEditHenter::MayAdminister() const {
  return TWorkEdit::MayAdminister() || LoginProfile.ProducerLogin;
}

void TWorkEditHenter::UpdateEditState() {
  // A worker cannot change an earlier day's period; browsing on to a period
  // of today opens the form again when this rule alone had closed it.
  const TWorkRecord r = Current();
  // With today as day 45000, a worker's stored period of day 44999 is closed and one of day 45000
  // stays open. A new period stays open whatever its date.
  const bool earlierDay = LoginProfile.WorkerLogin && r.Header.RecNo > 0 &&
                          r.Dato < static_cast<std::int32_t>(std::floor(NowDateTime()));
  // The flag is set only if this rule did the closing. A form that was already read-only leaves it
  // false and is therefore not opened by the branch below.
  if (earlierDay && !ReadOnly()) {
    SetReadOnly(true);
    closedForEarlierDay_ = true;
  } else if (!earlierDay && closedForEarlierDay_) {
    closedForEarlierDay_ = false;
    SetReadOnly(false);
  }
  // Comes last so that the base class works from the read-only state just decided.
  TWorkEdit::UpdateEditState();
}
