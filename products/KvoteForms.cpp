// The quota edit form and the quota overview.

#include "products/KvoteForms.h"

#include <QComboBox>
#include <QEvent>
#include <QFont>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/entity/LoginProfile.h"
#include "foundation/entity/MyList.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/HookSlot.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "members/MedlemCalc.h"
#include "members/MemberScreens.h"
#include "members/MyMedlem.h"
#include "products/KvoteWeeks.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/OverviewControls.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"

namespace {

// The member search's list of producers (view MedlemView::QuotaSearch).
const char* const kMemberSearchFilter = "VP";

// The week row: columns 48 pixels apart from X 8; number, field and date.
constexpr int kWeekX = 8;
// Neighbouring fields sit 48 pixels apart and are 44 wide, which leaves a gap of 4. Layout and
// scroll position both use this step, so the two move together when it changes.
constexpr int kWeekStep = 48;
constexpr int kWeekNumberY = 8;
constexpr int kWeekFieldY = 28;
constexpr int kWeekDateY = 48;
constexpr int kWeekFieldWidth = 44;
// The row scrolls to this many pixels before the first week with volume.
constexpr int kScrollLead = 52;

// The first year of the overview's year choice.
constexpr int kFirstQuotaYear = 2010;

// Whether the login is a member's own or another outside login.
bool OutsideLogin() { return LoginProfile.MemberLogin || !LoginProfile.StaffLogin; }

// Member number, a blank and name of a producer.
std::string ProducerText(std::int32_t No, const std::string& Name) {
  // Only a zero number together with an empty name gives an empty text. Number 12 without a name
  // gives "12", because the trailing blank is trimmed off.
  if (No == 0 && Name.empty()) return {};
  return TrimTrailingSpaces(std::to_string(No) + " " + Name);
}

}  // namespace

std::int32_t DefaultQuotaYear() {
  int year = 0, month = 0, day = 0;
  DecodeDateValue(NowDateTime(), year, month, day);
  // October 2024 gives 2024, while November and December 2024 give 2025.
  return month >= 11 ? year + 1 : year;
}

// ---------------------------------------------------------------------------
// TKvoteEdit

TKvoteEdit::TKvoteEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table,
                       std::int16_t TableNo, const void* Record, const std::string& Caption)
    : TBuiltEdit<TKvoteRecord>(Owner, SourceGrid, Table, TableNo, Record, Caption) {
  setObjectName("KvoteEdit");
  auto& f = Fields;
  f.Group("¦Produsent¦Producer¦Produsent¦¦");
  EYear = Named(f.Int("¦År¦Year¦År¦¦", &TKvoteRecord::Year, 6), "EYear");
  EMedlem = Named(new TMyEdit(Panel), "EMedlem");
  EMedlem->setFixedWidth(f.CharWidth(30));
  SetControlEditable(EMedlem, false);
  BtnFinn = Named(new TMyBitBtn("Finn", "Find", "Finn", Panel), "BtnFinn");
  f.Row("¦Produsent¦Producer¦Produsent¦¦", {EMedlem, BtnFinn});
  // The field is display only: the read half stores nothing and reports success. A new producer
  // enters the record through TakeProducer, which also sets this text itself.
  f.Bind(
      EMedlem, [this](const TKvoteRecord& r) { EMedlem->SetStr(ProducerText(r.MedlemsNr, r.Navn.get())); },
      [](TKvoteRecord&) { return true; });

  f.Group("¦Kultur¦Type¦Kultur¦¦");
  FKHovedgruppe = CodeRow(f, "¦Hovedgruppe¦Main Group¦Hovudgruppe¦¦", &TKvoteRecord::Hovedgruppe,
                          "F1", "FKHovedgruppe", 20);
  FKUndergruppe = CodeRow(f, "¦Undergruppe¦Sub Group¦Undergruppe¦¦", &TKvoteRecord::Undergruppe,
                          "F2|F1", "FKUndergruppe", 20);
  FKHovedgruppe->FKSlave = FKUndergruppe;
  FKSalgsOrg = CodeRow(f, "SalgsOrg", &TKvoteRecord::SalgsOrg, "SS", "FKSalgsOrg", 20);
  EVolume = Named(new TMyEdit(Panel), "EVolume");
  EVolume->SetDataType(eInt);
  EVolume->setFixedWidth(f.CharWidth(10));
  // The total has no binding to the record. ShowTotal and AfterFill set what is shown, and
  // AfterRead works out what is stored.
  SetControlEditable(EVolume, false);
  f.Row("¦Antall¦Boxes¦Antall¦¦", EVolume);

  f.Group("Info");
  MInfo = MemoRow(f, "", &TKvoteRecord::Info, "MInfo",
                  {.Width = 300, .Height = 50, .Grows = true, .Wide = true, .OneLine = true});
  LLagetAv = Named(new TMyLabel(Panel), "LLagetAv");
  f.WideRow(LLagetAv);
  f.EndGroup();

  // The row of the 53 weeks.
  auto* heading = Named(new TMyLabel(Panel), "LVolumPrUke");
  heading->SetLanCaptions("¦Volum pr uke¦Volume pr week¦Volum pr veke¦¦");
  heading->SetLan(CurrentLan);
  f.WideRow(heading);
  WeekBox = Named(new QScrollArea(Panel), "WeekBox");
  WeekBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  WeekBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  WeekBox->setFixedSize(600, 95);
  // Made without a parent, since setWidget below hands it to the scroll area, which then owns it
  // and the week controls on it.
  auto* weeks = new QWidget;
  weeks->setObjectName("Weeks");
  // With 53 weeks the width is 8 + 48 * 53 + 8 = 2560 pixels, far wider than the 600 of the box,
  // hence the horizontal scroll bar. The height of 70 stays below the box's 95 to leave room for
  // that bar.
  weeks->setFixedSize(kWeekX + kWeekStep * KvoteWeeks + 8, 70);
  const bool mayEdit = CurrentUser.Level >= WeekEditLevel;
  for (int w = 0; w < KvoteWeeks; ++w) {
    const int x = kWeekX + kWeekStep * w;
    auto* number = new TMyLabel(weeks);
    number->setText(QString::number(w + 1));
    QFont bold = number->font();
    bold.setBold(true);
    number->setFont(bold);
    number->move(x, kWeekNumberY);
    EWeek[w] = new TMyEdit(weeks);
    EWeek[w]->setObjectName(QString("EWeek%1").arg(w + 1));
    EWeek[w]->SetDataType(eInt);
    EWeek[w]->setGeometry(x, kWeekFieldY, kWeekFieldWidth, 20);
    SetControlEditable(EWeek[w], mayEdit);
    // The signal also fires when code changes the text, so filling the week fields recalculates
    // the total just as typing does.
    connect(EWeek[w], &QLineEdit::textChanged, this, [this] { ShowTotal(); });
    LWeekDate[w] = new TMyLabel(weeks);
    LWeekDate[w]->setObjectName(QString("LWeekDate%1").arg(w + 1));
    LWeekDate[w]->move(x, kWeekDateY);
  }
  WeekBox->setWidget(weeks);
  f.WideRow(WeekBox);
  f.Bind(
      WeekBox,
      [this](const TKvoteRecord& r) {
        for (int w = 0; w < KvoteWeeks; ++w) {
          std::int32_t v = 0;
          // The value is copied bytewise instead of through an int32 reference, which works
          // whatever the alignment of Uke inside the record. The read half and AfterRead do the
          // same.
          std::memcpy(&v, &r.Uke[w], sizeof v);
          EWeek[w]->SetInt(v);
        }
      },
      [this](TKvoteRecord& r) {
        bool ok = true;
        for (int w = 0; w < KvoteWeeks; ++w) {
          std::int32_t v = 0;
          const std::string text = TrimText(EWeek[w]->GetStr());
          // A blank field is stored as 0. Text that is no whole number leaves that week of the
          // record as it was and makes the result false, but the remaining weeks are still read.
          if (!text.empty() && !ParseIntText(text, v)) {
            ok = false;
            continue;
          }
          std::memcpy(&r.Uke[w], &v, sizeof v);
        }
        return ok;
      });
  FinishLayout();

  // Leaving the year field without changing it keeps the dates; only a year other than the one
  // last shown rebuilds them.
  connect(EYear, &TMyEdit::Exited, this, [this] {
    if (EYear->GetInt() != shownYear_) RefreshWeekDates();
  });
  connect(BtnFinn, &QPushButton::clicked, this, [this] { FindProducer(); });
}

void TKvoteEdit::AfterFormCreate() {
  AddPrintButton();
  // Only staff of level 10 and above choose the producer.
  BtnFinn->setVisible(LoginProfile.StaffLogin && !LoginProfile.MemberLogin &&
                      CurrentUser.Level >= WeekEditLevel);
}

std::int32_t TKvoteEdit::WeekSum() const {
  // Summed in 64 bits, which 53 32-bit values cannot overflow, then limited to the 32-bit range:
  // two weeks of 2000000000 give 2147483647 instead of wrapping to a negative number. Fields that
  // do not parse are left out.
  std::int64_t sum = 0;
  for (const auto* e : EWeek) {
    std::int32_t v = 0;
    if (ParseIntText(TrimText(e->GetStr()), v)) sum += v;
  }
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, INT32_MIN, INT32_MAX));
}

void TKvoteEdit::ShowTotal() { EVolume->SetInt(WeekSum()); }

void TKvoteEdit::RefreshWeekDates() {
  // Remembers the year the dates belong to; the year field's exit handler compares against it.
  shownYear_ = EYear->GetInt();
  for (int w = 0; w < KvoteWeeks; ++w)
    LWeekDate[w]->setText(QString::fromStdString(IsoWeekMondayText(shownYear_, w + 1)));
}

void TKvoteEdit::ScrollToFirstWeek() {
  int first = -1;
  // The loop stops at the first week above 0.5, so weeks with zero or negative volume are passed
  // over.
  for (int w = 0; w < KvoteWeeks && first < 0; ++w)
    if (EWeek[w]->GetFloat() > 0.5) first = w;
  // With week 10 as the first volume the index is 9, its field starts at 8 + 48 * 9 = 440 and the
  // row scrolls to 388. Week 1 would give -44, which is raised to 0. Without any volume the row
  // stays at the start.
  const int x = first < 0 ? 0 : std::max(0, kWeekX + kWeekStep * first - kScrollLead);
  // The scroll bar limits setValue to its range, and before the form is laid out that range may
  // still be too short for the wanted position. It is therefore widened first.
  WeekBox->horizontalScrollBar()->setRange(0, WeekBox->widget()->width());
  WeekBox->horizontalScrollBar()->setValue(x);
}

void TKvoteEdit::AfterFill(const TKvoteRecord& Record) {
  // Shows the stored total, not the sum of the fields. The next change of a week field replaces it
  // with the sum through ShowTotal.
  EVolume->SetInt(Record.Volum);
  // The year is the record's key: set once, for a new quota.
  SetControlEditable(EYear, Record.Header.RecNo <= 0);
  if (!TrimText(Record.LagetAv.get()).empty())
    LLagetAv->setText(QString::fromStdString(
        LanText("¦Laget av¦Made by¦Laga av¦¦: ") + Record.LagetAv.get() + " " +
        DateTimeTextWith('.', ':', Record.LagetDato)));
  else
    LLagetAv->clear();
  RefreshWeekDates();
  ScrollToFirstWeek();
}

void TKvoteEdit::AfterRead(TKvoteRecord& Record) {
  // The stored total follows the weeks, so that the overview's volume
  // column and its sum agree with what the form shows.
  std::int64_t sum = 0;
  // Adds up the weeks held in the record, not the texts in the fields, so the total matches what
  // is stored even where a field's text could not be read. The limits are the same as in WeekSum.
  for (int w = 0; w < KvoteWeeks; ++w) {
    std::int32_t v = 0;
    std::memcpy(&v, &Record.Uke[w], sizeof v);
    sum += v;
  }
  Record.Volum = static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, INT32_MIN, INT32_MAX));
}

bool TKvoteEdit::TakeProducer(std::int32_t MedlemFp) {
  // All checks come before the first change: without a valid record number, a member table or a
  // readable member, the form and its record stay untouched.
  if (MedlemFp <= 0 || !dBMedlem) return false;
  TMedlemRecord m{};
  if (!dBMedlem->GetRecord(MedlemFp, &m)) return false;
  // Works on a full copy in which only the three producer fields change, then writes it back whole
  // over the form's record.
  TKvoteRecord r = Current();
  r.MedlemFp = MedlemFp;
  r.MedlemsNr = m.MedlemsNr;
  r.Navn.set(Utf8Left(MedlemName(m), 60));
  std::memcpy(EditRecord(), &r, sizeof r);
  EMedlem->SetStr(ProducerText(r.MedlemsNr, r.Navn.get()));
  SetLanCaptions("Kvoter", "Kvoter", "Kvoter");
  SetCaption("Kvoter");
  return true;
}

bool TKvoteEdit::FindProducer() {
  if (!CheckWired(dBMedlem != nullptr, "the table object dBMedlem of KvoteForms")) return false;
  // The search starts from the present producer, and the same variable carries the chosen one
  // back. Any result other than mrOk leaves the record alone.
  std::int32_t fp = Current().MedlemFp;
  if (SearchMedlem(this, dBMedlem, MedlemView::QuotaSearch, kMemberSearchFilter, fp) != mrOk)
    return false;
  return TakeProducer(fp);
}

// ---------------------------------------------------------------------------
// TKvoteOversikt

namespace {
std::int32_t InitialProducer(std::int32_t ProducerFp) {
  // An outside login tied to member record 17 gets 17 even when 42 is asked for. Staff, and
  // outside logins without a member record, get the 42.
  return OutsideLogin() && LoginProfile.MemberFp > 0 ? LoginProfile.MemberFp : ProducerFp;
}
}  // namespace

TKvoteOversikt::TKvoteOversikt(QWidget* Owner, const TScreenArgs& Args)
    : TKvoteOversikt(Owner, Args.Table, Args.P2, Args.P3) {}

TKvoteOversikt::TKvoteOversikt(QWidget* Owner, TdbView* Table, std::int32_t Year,
                               std::int32_t ProducerFp)
    : TdBForm(Owner, Table, KvoteView::OverviewType, 1, 1, Year > 0 ? Year : DefaultQuotaYear(), 0,
              InitialProducer(ProducerFp), "||") {
  // While building_ is true, RefreshList returns at once, so filling and connecting the filter
  // controls below does not fetch the list for each change. The "||" given to the base is what
  // FilterValue yields with all three filters blank.
  SetFormName("KvoteOversikt");
  TFilterRow bar(TopPanel, "FilterBar", 34, 1100);
  bar.Caption("¦Salgs.Org¦Sale Org.¦Salgs.Org¦¦");
  FKSalgsOrg = bar.Code("FKSalgsOrg", "SS", 90);
  bar.Caption("¦Hovedgruppe¦Main Group¦Hovudgruppe¦¦");
  FKHovedgruppe = bar.Code("FKHovedgruppe", "F1", 100);
  bar.Caption("¦Undergruppe¦Sub Group¦Undergruppe¦¦");
  FKUndergruppe = bar.Code("FKUndergruppe", "F2|F1", 100);
  FKHovedgruppe->FKSlave = FKUndergruppe;
  bar.Caption("¦År¦Year¦År¦¦");
  ComboYear = bar.Combo("ComboYear");
  int thisYear = 0, month = 0, day = 0;
  DecodeDateValue(NowDateTime(), thisYear, month, day);
  // The choice reaches four years ahead: in 2025 it is filled with the limits 2010 and 2029. The
  // selected year follows the same rule as the one passed to the base class.
  FillYearCombo(kFirstQuotaYear, thisYear + 4, ComboYear, Year > 0 ? Year : DefaultQuotaYear(),
                false);
  bar.Caption("¦Produsent¦Producer¦Produsent¦¦");
  EProdusent = bar.ReadOnlyEdit("EProdusent", 180);
  EProdusent->setFixedWidth(180);
  // The producer field is read-only, so clicks on it are caught in eventFilter, which opens the
  // member search.
  EProdusent->installEventFilter(this);
  bar.Finish();
  TopPanel->setFixedHeight(66);

  LSum = new TMyLabel(MsgPanel);
  LSum->setObjectName("LSum");
  LSum->setGeometry(300, 8, 200, 20);

  for (TFKLookup* l : {FKSalgsOrg, FKHovedgruppe, FKUndergruppe})
    connect(l, &QComboBox::currentTextChanged, this, [this] { RefreshList(); });
  connect(ComboYear, &QComboBox::currentIndexChanged, this, [this] { RefreshList(); });

  resize(std::max(width(), 980), std::max(height(), 420));
  // Must be cleared before SetProducer, whose closing RefreshList makes the first fetch with the
  // filters in place and would otherwise do nothing.
  building_ = false;
  SetProducer(InitialProducer(ProducerFp));
}

std::int32_t TKvoteOversikt::Year() const { return ComboInt(ComboYear); }

std::string TKvoteOversikt::FilterValue() const {
  // Both separators are present even when parts are blank, so each part keeps its place: only a
  // main group A gives "|A|". Each part is trimmed and cut to 30.
  return Utf8Left(TrimText(FKSalgsOrg->Text()), 30) + "|" +
         Utf8Left(TrimText(FKHovedgruppe->Text()), 30) + "|" +
         Utf8Left(TrimText(FKUndergruppe->Text()), 30);
}

void TKvoteOversikt::RefreshList() {
  if (building_) return;
  const TViewCtl& c = View->ViewCtl;
  // Keeps the overview number the view has now, with 0 taken as 1, so a refresh does not switch to
  // another overview.
  Create2(KvoteView::OverviewType, static_cast<std::int16_t>(c.OversiktNr == 0 ? 1 : c.OversiktNr),
          1, Year(), 0, producerFp_, FilterValue());
  ListChanged();
}

void TKvoteOversikt::SetProducer(std::int32_t MedlemFp) {
  // Repeated here, not just at construction, so that no later call, not even one with 0, moves a
  // member-bound outside login off its own record.
  if (OutsideLogin() && LoginProfile.MemberFp > 0) MedlemFp = LoginProfile.MemberFp;
  // Cleared before the lookup: if the member cannot be read, no producer remains set and the list
  // is fetched without one.
  producerFp_ = 0;
  producerNo_ = 0;
  producerName_.clear();
  TMedlemRecord m{};
  if (MedlemFp > 0 && dBMedlem && dBMedlem->GetRecord(MedlemFp, &m)) {
    producerFp_ = MedlemFp;
    producerNo_ = m.MedlemsNr;
    producerName_ = Utf8Left(MedlemName(m), 60);
  }
  EProdusent->SetStr(producerFp_ > 0 ? ProducerText(producerNo_, producerName_) : std::string());
  if (producerFp_ > 0) SetCaption("Levering for " + ProducerText(producerNo_, producerName_));
  RefreshList();
}

void TKvoteOversikt::ChooseProducer() {
  if (OutsideLogin() || !dBMedlem) return;
  std::int32_t fp = producerFp_;
  const std::int32_t result =
      SearchMedlem(this, dBMedlem, MedlemView::QuotaSearch, kMemberSearchFilter, fp);
  // OK takes the chosen member and result 8 clears the producer filter. Other results leave both
  // the producer and the list as they are.
  if (result == mrOk)
    SetProducer(fp);
  else if (result == 8)
    SetProducer(0);
}

bool TKvoteOversikt::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == EProdusent && Event->type() == QEvent::MouseButtonRelease) {
    ChooseProducer();
    // Returning true consumes the mouse release, so the edit field does not handle it as well.
    return true;
  }
  return TdBForm::eventFilter(Watched, Event);
}

double TKvoteOversikt::VolumeSum() const {
  const TStrFpList& lines = View->Lines();
  // The column is found by its title, so renaming "Volum" in the list would turn the sum into 0.
  const std::int32_t col = lines.FindColumnByTitle("Volum");
  return col < 0 ? 0 : lines.ColumnSum(col);
}

void TKvoteOversikt::ListChanged() {
  TdBForm::ListChanged();
  // The label is null until the constructor has made it; a call before that only does the base
  // class's part.
  if (!LSum) return;
  LSum->setText(QString::fromStdString("Sum: " + std::to_string(std::llround(VolumeSum()))));
}

void TKvoteOversikt::InitNewRecordForm(void* Record) {
  // The base fills the record first, and the producer is then laid over it. Without a chosen
  // producer the base's values stand unchanged.
  TdBForm::InitNewRecordForm(Record);
  if (producerFp_ <= 0) return;
  TKvoteRecord r;
  std::memcpy(&r, Record, sizeof r);
  r.MedlemFp = producerFp_;
  r.MedlemsNr = producerNo_;
  r.Navn.set(producerName_);
  // A year already set by the base is kept; only 0 is replaced by the year chosen in the filter.
  if (r.Year == 0) r.Year = Year();
  std::memcpy(Record, &r, sizeof r);
}
