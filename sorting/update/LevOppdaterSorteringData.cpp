// The form that starts, follows and stops the sorted-kg update of the
// deliveries.

#include "sorting/update/LevOppdaterSorteringData.h"

#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>

#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyTime.h"
#include "foundation/net/dBLink.h"
#include "members/MyMedlem.h"
#include "records/members/MedlemRecord.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/NamedControls.h"

TLevOppdaterSorteringData::TLevOppdaterSorteringData(QWidget* Owner) : TMyOverlappedForm(Owner) {
  setObjectName("LevOppdaterSorteringData");
  SetLanCaptions("Oppdater levering sortert kg", "Update delivery sorted kg",
                 "Oppdater levering sortert kg");
  auto* main = new QVBoxLayout(this);
  auto* groups = new QHBoxLayout;
  FKHovedgruppe = new TFKLookup(this);
  FKHovedgruppe->setObjectName("FKHovedgruppe");
  FKHovedgruppe->SetFKCode("F1");
  AddCaptioned(groups, "¦Hovedgruppe¦Main group¦Hovudgruppe¦¦", FKHovedgruppe);
  FKUndergruppe = new TFKLookup(this);
  FKUndergruppe->setObjectName("FKUndergruppe");
  FKUndergruppe->SetFKCode("F2");
  AddCaptioned(groups, "¦Undergruppe¦Sub group¦Undergruppe¦¦", FKUndergruppe);
  main->addLayout(groups);

  auto* period = new QHBoxLayout;
  DFra = new TMyDate(this);
  DFra->setObjectName("DFra");
  AddCaptioned(period, "¦Fra¦From¦Frå¦¦", DFra);
  DTil = new TMyDate(this);
  DTil->setObjectName("DTil");
  AddCaptioned(period, "¦Til¦To¦Til¦¦", DTil);
  period->addStretch(1);
  main->addLayout(period);

  auto* buttons = new QHBoxLayout;
  BtnOppdater = new TMyBitBtn("Oppdater", "Update", "Oppdater", this);
  BtnOppdater->setObjectName("BtnOppdater");
  BtnStopp = new TMyBitBtn("Stopp", "Stop", "Stopp", this);
  BtnStopp->setObjectName("BtnStopp");
  for (TMyBitBtn* b : {BtnOppdater, BtnStopp}) {
    b->SetLan(CurrentLan);
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  buttons->addStretch(1);
  main->addLayout(buttons);
  // A job can only be stopped once this form has started one, so StartUpdate enables the button.
  BtnStopp->setEnabled(false);

  LStatus = new TMyLabel("", "", "", this);
  LStatus->setObjectName("LStatus");
  main->addWidget(LStatus);
  MLog = new TMyMemo(this);
  MLog->setObjectName("MLog");
  MLog->setReadOnly(true);
  main->addWidget(MLog, 1);

  Timer1 = new QTimer(this);
  // Only the interval is set here. StartUpdate starts the timer, so a form that is merely open
  // sends no polls.
  Timer1->setInterval(1000);

  // The workstation's main group and this year.
  if (dBMedlem) FKHovedgruppe->SetItem(dBMedlem->GetDefaultHovedGruppe());
  // The sub group gets its master directly, because OnFKChanged is assigned further down and does
  // not see the default main group chosen above.
  FKUndergruppe->SetMasterNameCode(FKHovedgruppe->Text());
  int day = 0, month = 0, year = 0;
  DecodeDateDMY(TodayDayNumber(), day, month, year);
  // The period defaults to the whole calendar year, 1 January to 31 December, so its end usually
  // lies in the future.
  DFra->SetDayNumber(EncodeDayNumber(1, 1, year));
  DTil->SetDayNumber(EncodeDayNumber(31, 12, year));

  FKHovedgruppe->OnFKChanged = [this](TFKLookup*) {
    FKUndergruppe->ChangeMaster(FKHovedgruppe->Text());
  };
  connect(BtnOppdater, &QPushButton::clicked, this, [this] { StartUpdate(); });
  connect(BtnStopp, &QPushButton::clicked, this, [this] { StopUpdate(); });
  connect(Timer1, &QTimer::timeout, this, [this] { Poll(); });
}

// Splits FpKg at its first bar: State "RUN" with "120|4500" gives "RUN: fp = 120, kg changed
// 4500". Without a bar the whole text is taken as fp and the kg part stays empty, so an unexpected
// reply is still shown.
std::string TLevOppdaterSorteringData::StatusText(const std::string& State,
                                                  const std::string& FpKg) {
  const std::size_t bar = FpKg.find('|');
  const std::string fp = bar == std::string::npos ? FpKg : FpKg.substr(0, bar);
  const std::string kg = bar == std::string::npos ? std::string() : FpKg.substr(bar + 1);
  return State + ": fp = " + fp + ", kg changed " + kg;
}

// Sends the period as day numbers in i2 and i3 and the two group texts in s1 and s2. The start
// counts as accepted only when the query went through and LastQueryResult is above 0; a form
// without link or member table returns false with no message.
bool TLevOppdaterSorteringData::StartUpdate() {
  if (!dBLink || !dBMedlem) return false;
  std::int32_t i1 = 0, i2 = DFra->GetDayNumber(), i3 = DTil->GetDayNumber();
  std::string s1 = FKHovedgruppe->Text(), s2 = FKUndergruppe->Text(), s3;
  if (!dBLink->QueryDataBase(dBMedlem->TableNo, MedlemFn::StartSortedKgUpdate, i1, i2, i3, s1, s2,
                             s3) ||
      dBLink->LastQueryResult <= 0) {
    LanMessageDlg(this,
                  LanString(CurrentLan, "¦Oppdateringa kunne ikkje starte¦The update could not start¦Oppdateringa kunne ikkje starte¦¦") +
                      (s1.empty() ? std::string() : "\n" + s1),
                  TMsgDlgType::Error, mbOK);
    return false;
  }
  // Polling and the button change come after the server has accepted, so a refused start leaves
  // the form ready for another try.
  Timer1->start();
  BtnStopp->setEnabled(true);
  BtnOppdater->setEnabled(false);
  return true;
}

// Polling and stopping use the same server function: i1 carries 0 to ask for progress and 1 to ask
// for a stop. Either way the reply returns the log in s1, the state in s2 and the "fp|kg" text in
// s3, so a stop request also refreshes the display.
bool TLevOppdaterSorteringData::Ask(std::int32_t Stop) {
  if (!dBLink || !dBMedlem) return false;
  std::int32_t i1 = Stop, i2 = 0, i3 = 0;
  std::string s1, s2, s3;
  if (!dBLink->QueryDataBase(dBMedlem->TableNo, MedlemFn::PollSortedKgUpdate, i1, i2, i3, s1, s2,
                             s3) ||
      dBLink->LastQueryResult <= 0)
    return false;  // the display stays; the next tick asks again
  ShowReply(s1, s2, s3);
  return true;
}

void TLevOppdaterSorteringData::Poll() { Ask(0); }

// The timer is left running, since the job may go on for a while after the request. The update
// button comes back only when a reply says "DONE".
void TLevOppdaterSorteringData::StopUpdate() {
  Ask(1);
  BtnStopp->setEnabled(false);
}

void TLevOppdaterSorteringData::ShowReply(const std::string& Log, const std::string& State,
                                          const std::string& FpKg) {
  LStatus->setText(QString::fromStdString(StatusText(State, FpKg)));
  // Each reply replaces the text of the log; nothing is appended to what an earlier poll showed.
  MLog->setPlainText(QString::fromStdString(Log));
  // Only this exact state ends the polling and allows a new start. Other states are just
  // displayed, and the next tick asks again.
  if (State == "DONE") {
    Timer1->stop();
    BtnStopp->setEnabled(false);
    BtnOppdater->setEnabled(true);
  }
}

#include "moc_LevOppdaterSorteringData.cpp"
