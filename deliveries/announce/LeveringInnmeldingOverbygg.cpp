/*
 * Shows fourteen day fields for one producer, fruit and unit, filled from the server and stored
 * one by one as they are left. A change of producer, fruit, variety, unit, sales organisation or
 * organic choice leads to RefreshDays, which reads the days again and decides which fields can be
 * edited. The fields share two numberings: slots 1 to 14 in the handlers and indexes 0 to 13 in
 * the arrays, with SlotDay turning a slot into a day number. The weight per unit must be known
 * before the days are refreshed, since SumWeeks multiplies by it. The main group and unit are kept
 * in a settings file between uses.
 */
#include "deliveries/announce/LeveringInnmeldingOverbygg.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <cmath>
#include <cstring>
#include <memory>

#include "codes/CodeFields.h"
#include "codes/MyFK.h"
#include "records/codes/FKRecord.h"
#include "deliveries/MyLevering.h"
#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/ConfigFiles.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "foundation/net/dBLink.h"
#include "members/MedlemCalc.h"
#include "members/MemberScreens.h"
#include "members/MyMedlem.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/FormRegistry.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/NamedControls.h"
#include "ui/forms/ScreenRegistry.h"

namespace {

constexpr const char* kInnmeldingClickText =
    "(¦Klikk for å velge produsent¦Click to select producer¦¦)";
// The colour of days from today on that cannot be edited, which sets them apart from days already
// past.
constexpr TColorValue kInnmeldingFutureReadOnly = RgbColor(255, 255, 0);

// The whole part of the clock value is the day number and the fraction is the time of day, so
// 45000.75 gives 45000.
std::int32_t InnmeldingToday() { return static_cast<std::int32_t>(std::floor(NowDateTime())); }

// The Monday of the ISO week of Day (day numbers count from a Saturday, so
// day 2 is a Monday).
std::int32_t InnmeldingMonday(std::int32_t Day) {
  // The remainder is negative in C++ for days before day 2, so 7 is added and the remainder taken
  // again. Day 10 gives 1 (Tuesday) and so Monday 9; day 1 gives -1, then 6 (Sunday), and so
  // Monday -5.
  const int weekday = ((Day - 2) % 7 + 7) % 7;  // 0 Monday ... 6 Sunday
  return Day - weekday;
}

TFKLookup* InnmeldingLookup(QWidget* Parent, const char* Name, const char* Category) {
  auto* l = new TFKLookup(Parent);
  l->setObjectName(Name);
  l->SetFKCode(Category);
  l->setFixedWidth(150);
  return l;
}

}  // namespace

TLeveringInnmeldingOverbygg::TLeveringInnmeldingOverbygg(QWidget* Owner)
    : TMyOverlappedForm(Owner) {
  setObjectName("LeveringInnmeldingOverbygg");
  // 1. The caption.
  setWindowTitle(QString::fromStdString(
      LanText("¦Innmelding for i dag, og planlagt innmelding framover¦Delivery for today, and "
              "planned deliveries¦Innmelding i dag, og og planlagt innmelding framover")));

  // The producer; the sales organisation, fruit, variety, unit and the
  // organic choice; the two weeks of days, a line per week, with the kg of
  // each week; the buttons.
  auto* page = new QVBoxLayout(this);
  LMedlem = new TMyLabel(this);
  LMedlem->setObjectName("LMedlem");
  {
    QFont f = LMedlem->font();
    f.setBold(true);
    f.setPixelSize(15);
    LMedlem->setFont(f);
  }
  // The label's click is picked up in eventFilter, which calls LMedlemClick.
  LMedlem->installEventFilter(this);
  page->addWidget(LMedlem);

  auto* head = new QGridLayout;
  page->addLayout(head);
  FKSalgOrg = InnmeldingLookup(this, "FKSalgOrg", "SS");
  AddCaptioned(head, 0, 0, "Salgs.Org", FKSalgOrg);
  FKHovedGruppe = InnmeldingLookup(this, "FKHovedGruppe", "F1");
  AddCaptioned(head, 0, 2, "¦Frukt¦Fruit¦Frukt¦¦", FKHovedGruppe);
  FKUnderGruppe = InnmeldingLookup(this, "FKUnderGruppe", "F2|F1");
  AddCaptioned(head, 1, 0, "¦Sort¦Variety¦Sort¦¦", FKUnderGruppe);
  FKEnhet = InnmeldingLookup(this, "FKEnhet", "FI|F1");
  AddCaptioned(head, 1, 2, "¦Enhet¦Unit¦Eining¦¦", FKEnhet);
  // The unit list: the units of the main group and variety.
  FKEnhet->OvType = 1002;
  // The variety lookup follows the main group through this link. The unit lookup is not linked
  // here; FKHovedGruppeChanged passes the new main group on to it.
  FKHovedGruppe->FKSlave = FKUnderGruppe;
  REco = NamedRadio(this, "REco", "Økologisk", "Organic", "Økologisk");
  head->addWidget(REco, 0, 4);
  RNonEco = NamedRadio(this, "RNonEco", "Konvensjonell", "Conventional", "Konvensjonell");
  head->addWidget(RNonEco, 1, 4);
  head->setColumnStretch(5, 1);

  GLev = new TMyGroup("Planlagt levering", "Planned delivery", "Planlagt levering", this);
  GLev->setObjectName("GLev");
  GLev->SetLan(CurrentLan);
  page->addWidget(GLev);
  auto* days = new QGridLayout(GLev);
  LWeek1 = new TMyLabel(GLev);
  LWeek1->setObjectName("LWeek1");
  LWeek1->setMinimumWidth(70);
  days->addWidget(LWeek1, 1, 0);
  Lweek2 = new TMyLabel(GLev);
  Lweek2->setObjectName("Lweek2");
  days->addWidget(Lweek2, 2, 0);
  for (int d = 0; d < 7; ++d) {
    LDay[d] = new TMyLabel(GLev);
    LDay[d]->setObjectName(QString("LDay%1").arg(d + 1));
    days->addWidget(LDay[d], 0, 1 + d);
  }
  // Slots 1 to 7 fill the first week's row and 8 to 14 the second's: slot 8 gives row 1 + 7/7 = 2
  // and column 1 + 7%7 = 1. The last field's object name is spelled Eant14, unlike the other
  // thirteen, and Qt compares object names case-sensitively.
  for (int n = 1; n <= kInnmeldingDays; ++n) {
    auto* e = NamedEdit(GLev, n == 14 ? "Eant14" : "EAnt" + std::to_string(n), 60, eReal);
    e->SetTag(n);
    days->addWidget(e, 1 + (n - 1) / 7, 1 + (n - 1) % 7);
    e->installEventFilter(this);
    // The slot is captured by value, so each field keeps its own number after the loop has moved
    // on.
    connect(e, &TMyEdit::Entered, this, [this, n] { EAntEnter(n); });
    connect(e, &TMyEdit::Exited, this, [this, n] { EAntExit(n); });
    EAnt[n - 1] = e;
  }
  EKg1 = NamedEdit(GLev, "EKg1", 80, eReal);
  days->addWidget(NamedLabel(GLev, "", "Kg"), 0, 8);
  days->addWidget(EKg1, 1, 8);
  Ekg2 = NamedEdit(GLev, "Ekg2", 80, eReal);
  days->addWidget(Ekg2, 2, 8);
  days->setColumnStretch(9, 1);

  auto* buttons = new QHBoxLayout;
  page->addLayout(buttons);
  BtnVis = NamedButton(this, "BtnVis", "Vis innmeldinger", "Show deliveries", "Vis innmeldingar");
  BtnVis->setMinimumWidth(300);
  buttons->addWidget(BtnVis);
  buttons->addStretch(1);
  MyBitBtn1 = NamedButton(this, "MyBitBtn1", "Lukk", "Close", "Lukk");
  buttons->addWidget(MyBitBtn1);
  page->addStretch(1);
  resize(656, 302);

  // 2. Kg per unit and the day last entered; the mandatory fields marked.
  kgPerUnit_ = 0;
  lastDayEntered_ = 0;
  for (TFKLookup* l : {FKHovedGruppe, FKEnhet}) {
    QPalette p = l->palette();
    p.setColor(QPalette::Base, QColor(RedOf(RequiredFieldColor), GreenOf(RequiredFieldColor),
                                      BlueOf(RequiredFieldColor)));
    l->setPalette(p);
  }

  // 3. The first day and the week and day labels.
  const std::int32_t today = InnmeldingToday();
  // Set once, here; the fields, the labels and the server requests all count their days from it.
  firstDay_ = InnmeldingMonday(today);
  LWeek1->setText(QString::fromStdString(LanText("¦Uke¦Week¦Veke¦¦") + " " +
                                         std::to_string(WeekNumberOf(firstDay_))));
  // Taken from the date a week later and not as the first number plus one, which would be wrong at
  // a turn of the year.
  Lweek2->setText(QString::fromStdString(LanText("¦Uke¦Week¦Veke¦¦") + " " +
                                         std::to_string(WeekNumberOf(firstDay_ + 7))));
  for (int d = 0; d < 7; ++d)
    LDay[d]->setText(QString::fromStdString(DayNameLan(CurrentLan, d + 1, true)));

  // 4. The day edits read-only and empty; the week kg read-only.
  for (TMyEdit* e : EAnt) {
    e->clear();
    e->SetEditable(false);
  }
  for (TMyEdit* e : {EKg1, Ekg2}) {
    e->clear();
    e->SetEditable(false);
  }

  // 5. The producer.
  std::memset(static_cast<void*>(&member_), 0, sizeof member_);
  // A member login is tied to its own sales organisation and its own producer record. With other
  // logins the record stays zeroed, and record number 0 means that no producer is chosen.
  if (LoginProfile.MemberLogin) {
    FKSalgOrg->SetItem(LoginProfile.SalesOrg);
    FKSalgOrg->SetEditable(false);
    if (dBMedlem != nullptr && LoginProfile.MemberFp > 0)
      dBMedlem->GetRecord(LoginProfile.MemberFp, &member_);
  }
  ShowMemberName();

  // Attached only after the fields have their start values, so nothing set above can run these
  // handlers on a half-built form.
  FKHovedGruppe->OnFKChanged = [this](TFKLookup*) { FKHovedGruppeChanged(); };
  FKEnhet->OnFKChanged = [this](TFKLookup*) { FKEnhetFKChanged(); };
  FKSalgOrg->OnFKChanged = [this](TFKLookup*) { RefreshDays(); };
  FKUnderGruppe->OnFKChanged = [this](TFKLookup*) { RefreshDays(); };
  // A change from one radio button to the other toggles both; acting only on the one switched on
  // gives one server request instead of two.
  connect(REco, &QRadioButton::toggled, this, [this](bool On) {
    if (On) RefreshDays();
  });
  connect(RNonEco, &QRadioButton::toggled, this, [this](bool On) {
    if (On) RefreshDays();
  });
  connect(BtnVis, &QPushButton::clicked, this, [this] { BtnVisClick(); });
  connect(MyBitBtn1, &QPushButton::clicked, this, [this] { close(); });
  AnchorAtCurrentSize(this);
}

TLeveringInnmeldingOverbygg::~TLeveringInnmeldingOverbygg() = default;

// Neither button is checked at the start, so empty is a real third answer: no choice between
// organic and conventional.
std::string TLeveringInnmeldingOverbygg::EcoFlag() const {
  if (REco->isChecked()) return "E";
  if (RNonEco->isChecked()) return "N";
  return {};
}

void TLeveringInnmeldingOverbygg::ShowMemberName() {
  if (member_.Header.RecNo > 0)
    LMedlem->setText(QString::fromStdString(MedlemName(member_)));
  else
    LMedlem->setText(QString::fromStdString(LanText(kInnmeldingClickText)));
}

void TLeveringInnmeldingOverbygg::showEvent(QShowEvent* Event) {
  TMyOverlappedForm::showEvent(Event);
  // A form can be shown many times. The stored choice is applied the first time only, so that
  // showing it again does not replace what the user has chosen since.
  if (!settingsLoaded_) {
    // Set before the loading, so that a show event arriving meanwhile cannot start it a second
    // time.
    settingsLoaded_ = true;
    LoadSettings();
  }
}

bool TLeveringInnmeldingOverbygg::eventFilter(QObject* Watched, QEvent* Event) {
  // The click is used up here. The day fields are watched by the same filter, but their events go
  // on to the base class.
  if (Watched == LMedlem && Event->type() == QEvent::MouseButtonRelease) {
    LMedlemClick();
    return true;
  }
  return TMyOverlappedForm::eventFilter(Watched, Event);
}

// ---- settings ------------------------------------------------------------------

void TLeveringInnmeldingOverbygg::LoadSettings() {
  TIniFile ini(kInnmeldingSettings);
  const std::string main = TrimText(ini.GetStr("HovedGruppe", ""));
  const std::string unit = TrimText(ini.GetStr("Enhet", ""));
  // The main group comes first because the unit is looked up under it: FKEnhetFKChanged reads the
  // main group to find the weight, and FKHovedGruppeChanged sets the weight to 0. In the other
  // order the weight just found would be lost.
  if (!main.empty()) {
    FKHovedGruppe->SetItem(main);
    FKHovedGruppeChanged();
  }
  if (!unit.empty()) {
    FKEnhet->SetItem(unit);
    FKEnhetFKChanged();
  }
}

void TLeveringInnmeldingOverbygg::SaveSettings() {
  // The existing file is read first and only values that are not blank are replaced. This matters
  // during LoadSettings: FKHovedGruppeChanged saves before the stored unit has been set, and a
  // blank unit must not wipe the one in the file.
  TIniFile ini(kInnmeldingSettings);
  const std::string main = TrimText(FKHovedGruppe->Text());
  const std::string unit = TrimText(FKEnhet->Text());
  if (!main.empty()) ini.PutStr("HovedGruppe", main);
  if (!unit.empty()) ini.PutStr("Enhet", unit);
  ini.SaveToFile(kInnmeldingSettings);
}

// ---- producer, fruit and unit -----------------------------------------------------

void TLeveringInnmeldingOverbygg::SetMember(std::int32_t Fp) {
  // Zeroed first, so that Fp 0 or a missing member table ends with no producer. It is zeroed again
  // after a failed read, so that nothing of a partly filled record remains.
  std::memset(static_cast<void*>(&member_), 0, sizeof member_);
  if (Fp > 0 && dBMedlem != nullptr && !dBMedlem->GetRecord(Fp, &member_))
    std::memset(static_cast<void*>(&member_), 0, sizeof member_);
  ShowMemberName();
  RefreshDays();
}

void TLeveringInnmeldingOverbygg::LMedlemClick() {
  // Members, producers and workers who are logged in cannot switch to another producer; for them
  // the click does nothing.
  if (LoginProfile.MemberLogin || LoginProfile.ProducerLogin || LoginProfile.WorkerLogin) return;
  if (dBMedlem == nullptr) return;
  std::int32_t recNo = member_.Header.RecNo;
  // The search starts from the present producer and hands the chosen one back in recNo. The result
  // 8 clears the producer, and a result other than 8 or mrOk leaves the present one as it is.
  const std::int32_t result = SearchMedlem(this, dBMedlem, 12, "PV", recNo, recNo);
  if (result == mrOk)
    SetMember(recNo);
  else if (result == 8)
    SetMember(0);
}

void TLeveringInnmeldingOverbygg::FKHovedGruppeChanged() {
  FKEnhet->ChangeMaster(TrimText(FKHovedGruppe->Text()));
  // The weight was found under the previous main group, so it is dropped until FKEnhetFKChanged
  // looks it up again.
  kgPerUnit_ = 0;
  RefreshDays();
  SaveSettings();
}

void TLeveringInnmeldingOverbygg::FKEnhetFKChanged() {
  // Starts at 0, so that a blank or unknown unit makes the week sums 0 instead of using the
  // previous unit's weight.
  kgPerUnit_ = 0;
  const std::string unit = TrimText(FKEnhet->Text());
  if (dBFK != nullptr && !unit.empty()) {
    auto code = std::make_unique<TFKRecord>();
    if (dBFK->GetSlaveCode("FI|F1", TrimText(FKHovedGruppe->Text()), unit, code.get()))
      kgPerUnit_ = FruktEnhetInnKg(*code);
  }
  const std::string kg = FloatText(1, kgPerUnit_);
  GLev->SetCaptions("Planlagt levering av " + unit + " (" + kg + " kg)",
                       "Planned delivery of " + unit + " (" + kg + " kg)",
                       "Planlagt levering av " + unit + " (" + kg + " kg)");
  GLev->SetLan(CurrentLan);
  // Comes after the weight is set, because the refresh adds up the weeks with it.
  RefreshDays();
  SaveSettings();
}

// ---- the days ----------------------------------------------------------------------

std::string TLeveringInnmeldingOverbygg::ShownQuantity(const std::string& Reply) {
  std::string s = TrimText(Reply);
  // Only decimals lose their trailing zeros: a whole number keeps them.
  if (s.find_first_of(".,") == std::string::npos) return s;
  while (s.size() >= 2 && s.back() == '0') s.pop_back();
  // Removes the separator left when all decimals were zeros: "20.00" is cut to "20." above and to
  // "20" here, and "0.00" ends as "0".
  if (!s.empty() && (s.back() == '.' || s.back() == ',')) s.pop_back();
  return s;
}

// Multiplies the units in each field by the weight per unit. With 15 kg per unit, 10 units in slot
// 2 and 4 in slot 8 give 150 kg for the first week and 60 kg for the second.
void TLeveringInnmeldingOverbygg::SumWeeks() {
  double week1 = 0, week2 = 0;
  for (int n = 1; n <= kInnmeldingDays; ++n) {
    const double v = EAnt[n - 1]->GetFloat() * kgPerUnit_;
    (n <= 7 ? week1 : week2) += v;
  }
  EKg1->SetFloat(week1);
  Ekg2->SetFloat(week2);
}

void TLeveringInnmeldingOverbygg::RefreshDays() {
  const std::string main = TrimText(FKHovedGruppe->Text());
  const std::string unit = TrimText(FKEnhet->Text());
  // 1. Without main group or unit nothing can be announced.
  if (main.empty() || unit.empty()) {
    for (TMyEdit* e : EAnt) {
      e->clear();
      e->SetEditable(false);
    }
    EKg1->clear();
    Ekg2->clear();
    // The texts in enteredText_ are left as they were, which does no harm because EAntExit ignores
    // read-only fields.
    return;
  }
  // 2. The fourteen days from the server.
  std::int32_t i1 = member_.Header.RecNo, i2 = firstDay_, i3 = firstDay_ + kInnmeldingDays - 1;
  // The fields are told apart by position, so a blank choice still keeps its place between the
  // bars. The request covers the first day to the first day plus 13, both included.
  std::string s1 = EcoFlag() + "|" + TrimText(FKSalgOrg->Text()) + "|" + main + "|" +
                   TrimText(FKUnderGruppe->Text()) + "|" + unit;
  std::string s2, s3;
  TdbView* table = dBLevering;
  const bool ok = table != nullptr && dBLink != nullptr && member_.Header.RecNo > 0 &&
                  dBLink->QueryDataBase(table->TableNo, kInnmeldingReadDays, i1, i2, i3, s1, s2,
                                        s3) &&
                  dBLink->LastQueryResult > 0;
  // The chain above stops at the first condition that fails: without a producer no request is
  // sent, and LastQueryResult is read only after a query that succeeded.
  if (ok) {
    // The reply has one value per day, separated by commas, in slot order. An empty value still
    // counts as a day: "5,,3" puts 5 in slot 1, nothing in slot 2 and 3 in slot 3.
    std::size_t start = 0;
    for (int n = 0; n < kInnmeldingDays; ++n) {
      if (start > s2.size()) break;
      const std::size_t comma = s2.find(',', start);
      const std::string value =
          s2.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
      EAnt[n]->setText(QString::fromStdString(ShownQuantity(value)));
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
    SumWeeks();
  } else {
    // 4. A failed request: the week kg 0.
    EKg1->SetFloat(0);
    Ekg2->SetFloat(0);
  }
  // 3. Editable: a producer, a unit and a day from today on.
  const std::int32_t today = InnmeldingToday();
  const bool can = member_.Header.RecNo > 0 && !unit.empty();
  for (int n = 1; n <= kInnmeldingDays; ++n) {
    TMyEdit* e = EAnt[n - 1];
    const std::int32_t day = SlotDay(n);
    // On a Wednesday slots 1 and 2 are read-only, slot 3 is editable and gets the focus, and slots
    // 4 to 14 are editable.
    if (can && day >= today) {
      e->SetEditable(true);
      if (day == today) e->setFocus();
    } else {
      e->SetEditable(false);
      // The unit is known to be filled in by now, so this colour appears only when no producer is
      // chosen.
      if (day >= today) e->SetColor(kInnmeldingFutureReadOnly);
    }
    // The text just shown becomes the basis for comparison, so that leaving a field nobody typed
    // in stores nothing.
    enteredText_[n - 1] = e->text().toStdString();
  }
}

void TLeveringInnmeldingOverbygg::EAntEnter(int Slot) {
  if (Slot < 1 || Slot > kInnmeldingDays) return;
  const std::int32_t day = SlotDay(Slot);
  // BtnVisClick opens the overview on this day, and the button's caption below names it.
  lastDayEntered_ = day;
  enteredText_[Slot - 1] = EAnt[Slot - 1]->text().toStdString();
  // The same sum as in InnmeldingMonday, moved up by one to the 1 (Monday) to 7 (Sunday) that
  // DayNameLan is given: day 8 gives 6 + 1 = 7, a Sunday.
  int weekday = ((day - 2) % 7 + 7) % 7 + 1;
  const std::string date = DateText(true, true, day);
  BtnVis->SetCaptions("Vis innmeldinger for " + DayNameLan(1, weekday, true) + " " + date,
                      "Show deliveries for " + DayNameLan(2, weekday, true) + " " + date,
                      "Vis innmeldingar for " + DayNameLan(3, weekday, true) + " " + date);
  BtnVis->SetLan(CurrentLan);
}

void TLeveringInnmeldingOverbygg::EAntExit(int Slot) {
  if (Slot < 1 || Slot > kInnmeldingDays) return;
  TMyEdit* e = EAnt[Slot - 1];
  const std::string text = e->text().toStdString();
  // Compares the text and not the number, so retyping 5 as 5.0 counts as a change and is sent.
  if (e->isReadOnly() || text == enteredText_[Slot - 1]) return;
  const double quantity = e->GetFloat();
  std::int32_t i1 = member_.Header.RecNo, i2 = SlotDay(Slot);
  // The quantity travels as whole hundredths: 12.5 becomes 1250. Rounding is needed because 0.29 *
  // 100 comes out just below 29, and cutting off the decimals would send 28.
  std::int32_t i3 = static_cast<std::int32_t>(std::lround(quantity * 100));
  std::string s1 = EcoFlag() + "|" + TrimText(FKHovedGruppe->Text()) + "|" +
                   TrimText(FKUnderGruppe->Text()) + "|" + TrimText(FKEnhet->Text());
  std::string s2, s3;
  // A negative quantity ends the chain before anything is sent and gives the same message as a
  // failed request.
  const bool ok = dBLevering != nullptr && dBLink != nullptr && quantity >= 0 &&
                  dBLink->QueryDataBase(dBLevering->TableNo, kInnmeldingStoreDay, i1, i2, i3, s1,
                                        s2, s3) &&
                  dBLink->LastQueryResult > 0;
  if (!ok) {
    UiBridge().MessageDlg("Error saving data", TMsgDlgType::Error, mbOK);
    return;  // the typed value stays; leaving again tries again
  }
  // Updated only after the server has accepted the value, so leaving the field again without a
  // change sends nothing more.
  enteredText_[Slot - 1] = text;
  SumWeeks();
}

void TLeveringInnmeldingOverbygg::BtnVisClick() {
  TScreenArgs a;
  a.Table = dBLevering;
  a.ViewType = LeveringView::ListType;
  a.ViewNo = 1024;
  a.P1 = 1;
  a.P2 = member_.Header.RecNo;
  // P3 and P4 are the first and last day of the overview. After a day field has been entered both
  // are that day; before that they run from today to 31 December of the current year.
  if (lastDayEntered_ > 0) {
    a.P3 = lastDayEntered_;
    a.P4 = lastDayEntered_;
  } else {
    int year = 0, month = 0, day = 0;
    DecodeDateValue(NowDateTime(), year, month, day);
    a.P3 = InnmeldingToday();
    a.P4 = static_cast<std::int32_t>(EncodeDayNumber(31, 12, year));
  }
  // The choices go by position after the fixed first field, and blank ones keep their place.
  a.Text = "1001AA|" + TrimText(FKSalgOrg->Text()) + "|" + TrimText(FKHovedGruppe->Text()) + "|" +
           TrimText(FKUnderGruppe->Text()) + "|" + TrimText(FKEnhet->Text());
  a.Left = 60;
  a.Top = 60;
  a.Options = {"HidePacked", "HideInStore", "HideAnnounced", "MinWidth=980",
               "MemberText=" + MedlemNrAndName(member_),
               "SalesOrg=" + TrimText(member_.SalgsOrg.get())};
  OpenScreen("TLeveringOversikt", this, a);
}

// Making the form reads no settings and requests no days, since the handlers are attached late and
// LoadSettings waits for the first showEvent.
void RegisterInnmeldingFormsForLayout() {
  RegisterForm(
      "TLeveringInnmeldingOverbygg",
      [](QWidget* Owner) -> QWidget* { return new TLeveringInnmeldingOverbygg(Owner); },
      "Planned announcements");
}

#include "moc_LeveringInnmeldingOverbygg.cpp"
