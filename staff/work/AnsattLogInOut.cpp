// The clock-in and clock-out station.

#include "staff/work/AnsattLogInOut.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMetaObject>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <cctype>
#include <cmath>
#include <cstring>

#include "deliveries/serial/SerialLine.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/ConfigFiles.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/net/dBLink.h"
#include "records/staff/AnsattRecord.h"
#include "staff/MyAnsatt.h"
#include "staff/MyWork.h"
#include "staff/StaffScreens.h"
#include "staff/work/ClockOps.h"
#include "deliveries/scale/SerialPortChoice.h"
#include "staff/work/AnsattLoggInnUtManual.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/FormBuilder.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/ScreenRegistry.h"

namespace {

// Joined to SettingsFolder at each use. The file keeps the port and baud rate of both readers and
// the page the station was closed on.
const char* const kSettings = "WorkerInOut.CFG";
// Seconds without a key after which the keypad's entry is cleared.
constexpr double kKeypadSeconds = 20;

// The employee look-ups go through the employee table's own server calls.
bool FindEmployeeByNo(std::int32_t EmployeeNo, std::int32_t& Fp) {
  // Cleared first, so a failed look-up leaves 0, the value DoClockIn and DoClockOut take as "not
  // looked up yet". Numbers of zero or less are refused without a server call, and a call that
  // succeeds without giving a record number counts as not found.
  Fp = 0;
  return dBAnsatt && EmployeeNo > 0 && dBAnsatt->FindByEmployeeNo(EmployeeNo, Fp) && Fp > 0;
}

bool FindEmployeeByCard(std::int32_t CardNo, std::int32_t& EmployeeNo, std::int32_t& Fp) {
  EmployeeNo = Fp = 0;
  return dBAnsatt && CardNo > 0 && dBAnsatt->FindByCardNo(CardNo, EmployeeNo, Fp) && Fp > 0;
}

// Replaces all that the memo held. The text is escaped before the line breaks are put in,
// otherwise the <br> marks would be escaped too. CR LF goes before the single LF so that no stray
// CR is left.
void ShowColoured(QTextEdit* Memo, const std::string& Text, const char* Colour) {
  QString html = QString::fromStdString(Text).toHtmlEscaped();
  html.replace("\r\n", "<br>").replace("\n", "<br>");
  Memo->setHtml(QString("<span style=\"color:%1\">%2</span>").arg(Colour, html));
}

std::string NameLine(std::int32_t EmployeeNo, const TClockEmployee& e) {
  return IntText(EmployeeNo) + ": " + e.EtterNavn + " " + e.ForNavn;
}

// Below the message, in red, that the employee's last period was left open
// (name and day), so that the office can correct it.
void WarnLeftOpen(QTextEdit* Memo, const TClockEmployee& e) {
  if (e.LeftOpenDay <= 0) return;
  const std::string text =
      LanText("¦Siste periode ble ikke logget ut¦The last period was left open¦"
              "Siste periode vart ikkje logga ut¦¦") +
      ": " + e.EtterNavn + " " + e.ForNavn + " " + DateText(false, true, e.LeftOpenDay);
  // Appended, so it has to come after ShowColoured, which would wipe it out.
  Memo->append(QString("<span style=\"color:red\">%1</span>")
                   .arg(QString::fromStdString(text).toHtmlEscaped()));
}

}  // namespace

bool CardNumberOfLine(const std::string& Line, std::int32_t& CardNo) {
  std::string upper = Line;
  // The cast is needed because toupper is undefined for negative char values, which bytes above
  // 127 can be.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (upper.find("WORKER") == std::string::npos) return false;
  const std::size_t dash = Line.rfind('-');
  if (dash == std::string::npos) return false;
  const std::size_t mark = Line.find('?', dash);
  // In "WORKER-17?" the dash is at 6 and the mark at 9, so 9 - 6 - 1 = 2 characters are taken:
  // "17". With no '?' after the dash the rest of the line is used.
  const std::string number =
      TrimText(Line.substr(dash + 1, mark == std::string::npos ? std::string::npos : mark - dash - 1));
  return ParseIntText(number, CardNo) && CardNo > 0;
}

// Builds the four pages first and opens the readers afterwards, because OpenReader writes to the
// card page's memo and the setup fields, and a line that arrives is shown on the debug page. The
// signals are connected and the timer started last.
TAnsattLogInOut::TAnsattLogInOut(QWidget* Owner) : TMyLanForm(Owner) {
  setObjectName("AnsattLogInOut");
  SetLanCaptions("Inn-Ut kontroll", "Check In-Out", "Inn-Ut kontroll");
  auto* main = new QVBoxLayout(this);
  PageControl = new QTabWidget(this);
  PageControl->setObjectName("PageControl");
  main->addWidget(PageControl);

  // The card page.
  TabCard = new QWidget(PageControl);
  PageControl->addTab(TabCard, QString::fromStdString(LanText("¦Kort-innlogging¦Card login¦¦")));
  {
    TFormBuilder f(TabCard);
    FKAktivitet = new TFKLookup(TabCard);
    FKAktivitet->setObjectName("FKAktivitet");
    FKAktivitet->SetFKCode("WT");
    f.Row("¦Aktivitet¦Activity¦Aktivitet¦¦", FKAktivitet);
    MemoCard = new QTextEdit(TabCard);
    MemoCard->setObjectName("MemoCard");
    MemoCard->setReadOnly(true);
    MemoCard->setMinimumSize(420, 220);
    f.WideRow(MemoCard);
    BtnManualIn = new TMyBitBtn("Logg inn/skift aktivitet manuelt", "Manual login",
                                "Logg inn/skift aktivitet manuelt", TabCard);
    BtnManualIn->setObjectName("BtnManualIn");
    BtnManualIn->SetLanHints("¦Logg inn eller skift aktivitet uten magnetkort¦Login or change "
                             "activity without magnet card¦¦");
    BtnManualOut = new TMyBitBtn("Logg ut manuelt", "Manual logout", "Logg ut manuelt", TabCard);
    BtnManualOut->setObjectName("BtnManualOut");
    f.Row("", {BtnManualIn, BtnManualOut});
    BtnTestIn = new TMyBitBtn("Test arbeider 1 inn", "Test worker 1 in", "Test arbeider 1 inn", TabCard);
    BtnTestIn->setObjectName("BtnTestIn");
    BtnTestOut = new TMyBitBtn("Test arbeider 1 ut", "Test worker 1 out", "Test arbeider 1 ut", TabCard);
    BtnTestOut->setObjectName("BtnTestOut");
    f.Row("", {BtnTestIn, BtnTestOut});
  }

  // The manual page.
  TabManual = new QWidget(PageControl);
  PageControl->addTab(TabManual, QString::fromStdString(LanText("¦Manuell Innlogging¦Manual login¦¦")));
  {
    TFormBuilder f(TabManual);
    FKAktivitet2 = new TFKLookup(TabManual);
    FKAktivitet2->setObjectName("FKAktivitet2");
    FKAktivitet2->SetFKCode("WT");
    f.Row("¦Aktivitet¦Activity¦Aktivitet¦¦", FKAktivitet2);
    ENr = new TMyEdit(TabManual);
    ENr->setObjectName("ENr");
    ENr->SetDataType(eInt);
    f.Row("¦Ansattnr¦Number¦Ansattnr¦¦", ENr);
    ENavn = new TMyEdit(TabManual);
    ENavn->setObjectName("ENavn");
    ENavn->setReadOnly(true);
    f.Row("¦Navn¦Name¦Namn¦¦", ENavn);
    LInfo = new TMyLabel(TabManual);
    LInfo->setObjectName("LInfo");
    f.WideRow(LInfo);
    auto* pad = new QWidget(TabManual);
    auto* grid = new QGridLayout(pad);
    // Keys 1-9 fill three rows of three: 5 lands in row 1, column 1, counted from 0. The tenth key
    // is digit 0 (10 % 10) and sits in the middle of the fourth row, with "Slett" to its right.
    for (int k = 1; k <= 10; ++k) {
      const std::string digit = IntText(k % 10);
      auto* b = new TMyBitBtn(digit, digit, digit, pad);
      b->setObjectName(QString::fromStdString("BtnKey" + digit));
      b->setMinimumSize(56, 44);
      Keys.push_back(b);
      if (k <= 9)
        grid->addWidget(b, (k - 1) / 3, (k - 1) % 3);
      else
        grid->addWidget(b, 3, 1);
      // The digit is captured by value, since the loop's variable is gone when the key is clicked.
      connect(b, &QPushButton::clicked, this, [this, digit] { KeyPressed(digit); });
    }
    BtnSlett = new TMyBitBtn("Slett", "Delete", "Slett", pad);
    BtnSlett->setObjectName("BtnSlett");
    grid->addWidget(BtnSlett, 3, 2);
    f.WideRow(pad);
    BtnHent = new TMyBitBtn("Hent ansatt", "Get worker", "Hent ansatt", TabManual);
    BtnHent->setObjectName("BtnHent");
    BtnHent->setDefault(true);
    BtnLoggInn = new TMyBitBtn("LOGG INN", "LOG IN", "LOGG INN", TabManual);
    BtnLoggInn->setObjectName("BtnLoggInn");
    BtnLoggUt = new TMyBitBtn("LOGG UT", "LOGOUT", "LOGG UT", TabManual);
    BtnLoggUt->setObjectName("BtnLoggUt");
    f.Row("", {BtnHent, BtnLoggInn, BtnLoggUt});
    MemoManual = new QTextEdit(TabManual);
    MemoManual->setObjectName("MemoManual");
    MemoManual->setReadOnly(true);
    MemoManual->setMinimumHeight(100);
    f.WideRow(MemoManual);
  }

  // The setup page.
  TabSetup = new QWidget(PageControl);
  PageControl->addTab(TabSetup, "Setup");
  {
    TFormBuilder f(TabSetup);
    f.Group("¦Oppsett kortlesere¦Setup card readers¦Oppsett kortlesarar¦¦");
    EPortIn = new TMyEdit(TabSetup);
    EPortIn->setObjectName("EPortIn");
    EPortIn->setReadOnly(true);
    f.Row("¦Kortleser Inn¦Card reader in¦Kortlesar Inn¦¦", EPortIn);
    EPortOut = new TMyEdit(TabSetup);
    EPortOut->setObjectName("EPortOut");
    EPortOut->setReadOnly(true);
    f.Row("¦Kortleser ut¦Card reader out¦Kortlesar ut¦¦", EPortOut);
    f.EndGroup();
  }

  // The debug page.
  TabDebug = new QWidget(PageControl);
  PageControl->addTab(TabDebug, "Debug");
  {
    TFormBuilder f(TabDebug);
    MemoIn = new QPlainTextEdit(TabDebug);
    MemoIn->setObjectName("MemoIn");
    MemoIn->setReadOnly(true);
    f.Row("¦Sjekker inn¦Checking In¦Sjekkar inn¦¦", MemoIn);
    MemoOut = new QPlainTextEdit(TabDebug);
    MemoOut->setObjectName("MemoOut");
    MemoOut->setReadOnly(true);
    f.Row("¦Sjekker ut¦Checking out¦Sjekkar ut¦¦", MemoOut);
  }

  // Start: the readers, then the page the station was closed on.
  MemoCard->clear();
  MemoManual->clear();
  ENr->clear();
  ENavn->clear();
  keypadTime_ = 0;
  // The memo was cleared above because each of these calls appends its result to it. The buffer is
  // handed over by reference and keeps unfinished lines between deliveries, so each reader has its
  // own.
  PortIn = OpenReader("Port1", "Baud1", "COM3", "IN", EPortIn, pendingIn_, true);
  PortOut = OpenReader("Port2", "Baud2", "COM4", "OUT", EPortOut, pendingOut_, false);
  {
    TIniFile ini(SettingsFolder + kSettings);
    // Only the manual page is remembered as such; a station closed on the setup or debug page
    // starts on the card page.
    PageControl->setCurrentWidget(ini.GetBool("ManualLogin", false) ? TabManual : TabCard);
  }
  // Clocking in or out by hand has to wait until GetEmployee has found somebody, and "Hent ansatt"
  // until a digit is pressed on the keypad.
  BtnLoggInn->setEnabled(false);
  BtnLoggUt->setEnabled(false);
  BtnHent->setEnabled(false);

  // Only the service user tests the readers.
  const bool service = StaffServiceUser()();
  BtnTestIn->setVisible(service);
  BtnTestOut->setVisible(service);

  FKAktivitet->OnFKChanged = [this](TFKLookup*) {
    // Cut to 30 bytes, the same limit DoClockIn puts on the activity it passes on.
    CurrentActivity = TrimText(FKAktivitet->Text()).substr(0, 30);
  };
  FKAktivitet2->OnFKChanged = [this](TFKLookup*) {
    CurrentActivity = TrimText(FKAktivitet2->Text()).substr(0, 30);
  };
  connect(BtnSlett, &QPushButton::clicked, this, [this] {
    ENr->clear();
    // Deleting counts as a key press and starts the 20 seconds afresh.
    keypadTime_ = NowDateTime();
  });
  connect(BtnHent, &QPushButton::clicked, this, [this] { GetEmployee(); });
  connect(BtnLoggInn, &QPushButton::clicked, this, [this] {
    std::int32_t nr = 0;
    ParseIntText(TrimText(ENr->GetStr()), nr);
    // The number is read from the field again, and record number 0 makes DoClockIn look it up, so
    // what counts is what the field holds now. ResetManual follows whether it worked or not.
    DoClockIn(nr, 0, TrimText(FKAktivitet2->Text()));
    ResetManual();
  });
  connect(BtnLoggUt, &QPushButton::clicked, this, [this] {
    std::int32_t nr = 0;
    ParseIntText(TrimText(ENr->GetStr()), nr);
    DoClockOut(nr, 0);
    ResetManual();
  });
  // The card page's manual clock-in (or change of activity) and clock-out
  // without a card: the small dialog, then the station's own operations.
  connect(BtnManualIn, &QPushButton::clicked, this, [this] { ManualClock(true); });
  connect(BtnManualOut, &QPushButton::clicked, this, [this] { ManualClock(false); });
  // A click (or Enter) on a reader's field on the setup page chooses its port.
  EPortIn->installEventFilter(this);
  EPortOut->installEventFilter(this);
  // The test line goes through the same parsing as a real card. The 1 is therefore a card number,
  // not an employee number.
  connect(BtnTestIn, &QPushButton::clicked, this, [this] { CardReadIn("WORKER-1?"); });
  connect(BtnTestOut, &QPushButton::clicked, this, [this] { CardReadOut("WORKER-1?"); });
  Timer = new QTimer(this);
  // With a tick every two seconds the keypad entry is cleared some 20 to 22 seconds after the last
  // key.
  Timer->setInterval(2000);
  connect(Timer, &QTimer::timeout, this, [this] { TimerTick(); });
  Timer->start();
  resize(560, 520);
}

// Defined here, where TSerialLine is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete the readers.
TAnsattLogInOut::~TAnsattLogInOut() = default;

// Opens a reader's port (8 data bits, no parity, one stop bit) and hands
// each line, up to and including its "?", to the reader's handler; notes
// the port or the failure in the card page's memo.
std::unique_ptr<TSerialLine> TAnsattLogInOut::OpenReader(const std::string& PortKey,
                                                         const std::string& BaudKey,
                                                         const char* Default, const char* Label,
                                                         TMyEdit* Field, std::string& Pending,
                                                         bool In) {
  TIniFile ini(SettingsFolder + kSettings);
  const std::string port = TrimText(ini.GetStr(PortKey, Default));
  const std::int32_t baud = ini.GetInt(BaudKey, 9600);
  Field->SetStr(port);
  std::unique_ptr<TSerialLine> line;
  // Starts as true so that a blank port, meaning no reader, is not reported as an error. The
  // function then returns null without trying to open anything.
  bool opened = true;
  if (!port.empty()) {
    TSerialLineSettings settings;
    // A baud rate of zero or less in the settings is replaced by 9600.
    settings.Baud = static_cast<std::uint32_t>(baud > 0 ? baud : 9600);
    settings.DataBits = 8;
    // The handler keeps the form and the buffer by reference, so both must outlive the open line.
    line = OpenSerialLine(port, settings, [this, &Pending, In](const std::string& Chunk) {
      // A delivery can hold part of a line or several. "WORK" followed by "ER-12?WOR" yields the
      // line "WORKER-12?" and leaves "WOR" waiting for the next one.
      Pending += Chunk;
      std::size_t mark;
      while ((mark = Pending.find('?')) != std::string::npos) {
        const std::string one = Pending.substr(0, mark + 1);
        // Taken out before the handler runs, so the buffer already holds only what follows this
        // line.
        Pending.erase(0, mark + 1);
        if (In)
          CardReadIn(one);
        else
          CardReadOut(one);
      }
      // A reader that never ends its line does not fill the memory.
      if (Pending.size() > 8192) Pending.clear();
    });
    opened = line != nullptr;
  }
  if (opened)
    MemoCard->append(QString::fromStdString(std::string(Label) + " : " + port + " OK "));
  else
    MemoCard->append(QString::fromStdString("ERROR OPEN " + std::string(Label) + " PORT : " + port));
  return line;
}

// Clocking messages follow the page in view: a card read while the manual page is open is answered
// there. The setup and debug pages have no message field, so their messages go to the card page.
QTextEdit* TAnsattLogInOut::MessageMemo() const {
  return PageControl->currentWidget() == TabManual ? MemoManual : MemoCard;
}

void TAnsattLogInOut::CardReadIn(const std::string& Line) {
  // Shown before any check, so the debug page also has the lines that are ignored below because
  // they hold no card number.
  MemoIn->setPlainText(QString::fromStdString(Line));
  std::int32_t card = 0;
  if (!CardNumberOfLine(Line, card)) return;
  std::int32_t nr = 0, fp = 0;
  // The look-up gives both numbers, so DoClockIn needs no second one. The activity is the card
  // page's choice, even when another page is in view.
  if (FindEmployeeByCard(card, nr, fp))
    DoClockIn(nr, fp, TrimText(FKAktivitet->Text()));
  else
    ShowColoured(MemoCard,
                 LanText("¦Kort nummer¦Card number¦¦") + " " + IntText(card) + " " +
                     LanText("¦ikke funnet¦not found¦ikkje funnen¦¦"),
                 "red");
}

void TAnsattLogInOut::CardReadOut(const std::string& Line) {
  MemoOut->setPlainText(QString::fromStdString(Line));
  std::int32_t card = 0;
  if (!CardNumberOfLine(Line, card)) return;
  std::int32_t nr = 0, fp = 0;
  // Works like CardReadIn but with no activity, since a clock-out only ends the open period.
  if (FindEmployeeByCard(card, nr, fp))
    DoClockOut(nr, fp);
  else
    ShowColoured(MemoCard,
                 LanText("¦Kort nummer¦Card number¦¦") + " " + IntText(card) + " " +
                     LanText("¦ikke funnet¦not found¦ikkje funnen¦¦"),
                 "red");
}

void TAnsattLogInOut::DoClockIn(std::int32_t EmployeeNo, std::int32_t EmployeeFp,
                                const std::string& Activity) {
  // Picked once, so the result and the warning that may follow end up in the same memo.
  QTextEdit* memo = MessageMemo();
  // A caller that already has the record number skips the look-up. Otherwise it is found here from
  // the employee number and stored in the parameter for the call below.
  if (EmployeeFp == 0 && !FindEmployeeByNo(EmployeeNo, EmployeeFp)) {
    ShowColoured(memo,
                 LanText("¦Ingen ansatt for ansattnummer¦No employee with eployeenumber¦¦") + " " +
                     IntText(EmployeeNo),
                 "red");
    return;
  }
  bool wasIn = false;
  // Stays outside the condition because the failure message uses it too. If a table is missing,
  // ClockInEmployee is not reached and the name is blank.
  TClockEmployee e;
  if (!dBAnsatt || !dBWork ||
      !ClockInEmployee(*dBAnsatt, EmployeeFp, Activity.substr(0, 30), wasIn, &e)) {
    ShowColoured(memo,
                 LanText("¦Klarte ikke å logge inn¦Failed to log in¦¦") + " " + IntText(EmployeeNo) +
                     " " + e.ForNavn + " " + e.EtterNavn,
                 "red");
    return;
  }
  std::string text;
  // An employee who was already clocked in gets two parts in the message: out of the earlier
  // period, then into the new one. This is how a change of activity shows.
  if (wasIn) text = NameLine(EmployeeNo, e) + "\n" + "Logged Out Now" + "\n";
  text += NameLine(EmployeeNo, e) + "\n" + "Checked In: " + WorkMomentText(NowDateTime());
  ShowColoured(memo, text, "green");
  WarnLeftOpen(memo, e);
}

void TAnsattLogInOut::DoClockOut(std::int32_t EmployeeNo, std::int32_t EmployeeFp) {
  QTextEdit* memo = MessageMemo();
  const std::string none =
      LanText("¦Ingen ansatt for ansattnummer¦No employee with eployeenumber¦¦") + " " +
      IntText(EmployeeNo);
  if (EmployeeFp == 0 && !FindEmployeeByNo(EmployeeNo, EmployeeFp)) {
    ShowColoured(memo, none, "red");
    return;
  }
  // ClockOutEmployee fills this with the period it closed. The date and both times in the message
  // come from that record, not from the clock.
  TWorkRecord w{};
  TClockEmployee e;
  if (!dBAnsatt || !dBWork || !ClockOutEmployee(*dBAnsatt, EmployeeFp, w, &e)) {
    // A failed clock-out says so, with the employee's number and name.
    ShowColoured(memo,
                 LanText("¦Klarte ikke å logge ut¦Failed to log out¦¦") + " " + IntText(EmployeeNo) +
                     " " + e.ForNavn + " " + e.EtterNavn,
                 "red");
    return;
  }
  ShowColoured(memo,
               NameLine(EmployeeNo, e) + "\n" + "Date       : " + DateText(false, true, w.Dato) +
                   "\n" + "Checked in : " + TimeText(false, w.StartTid) + "\n" +
                   "Checked out: " + TimeText(false, w.SluttTid),
               "lime");
  WarnLeftOpen(memo, e);
}

// Leaves MemoManual and LInfo alone, so the person can still read the result while the page is
// ready for the next one.
void TAnsattLogInOut::ResetManual() {
  ENr->clear();
  ENavn->clear();
  BtnLoggInn->setEnabled(false);
  BtnLoggUt->setEnabled(false);
  BtnHent->setEnabled(false);
}

void TAnsattLogInOut::KeyPressed(const std::string& Digit) {
  // The digit goes at the end of the text, wherever the cursor stands.
  ENr->setText(ENr->text() + QString::fromStdString(Digit));
  keypadTime_ = NowDateTime();
  BtnHent->setEnabled(true);
}

// Finds the employee typed on the manual page and shows the name and the last clocking. It only
// reads; the clocking itself waits for one of the two buttons enabled here.
void TAnsattLogInOut::GetEmployee() {
  const std::string typed = TrimText(ENr->GetStr());
  std::int32_t nr = 0, fp = 0;
  auto a = std::make_unique<TAnsattRecord>();
  // The steps depend on each other from left to right: a readable number, then its record number,
  // then the record. The first that fails leads to the error message at the end.
  if (ParseIntText(typed, nr) && FindEmployeeByNo(nr, fp) && dBAnsatt &&
      dBAnsatt->GetRecord(fp, a.get())) {
    const TClockEmployee e = ClockEmployeeOf(*a);
    ENavn->SetStr(e.ForNavn + " " + e.EtterNavn);
    BtnLoggInn->setEnabled(true);
    BtnLoggUt->setEnabled(true);
    std::int32_t workFp = 0;
    std::uint8_t kind = 0;
    double in = 0, out = 0;
    std::string info;
    // An out time above zero means the last period is closed, and that moment is shown. Otherwise
    // the employee is still in, and the start is shown.
    if (dBWork && dBWork->LastClockTimes(fp, workFp, kind, in, out))
      info = out > 0 ? LanText("¦Sist logget ut¦Last logout¦¦") + " " + WorkMomentText(out)
                     : LanText("¦Logget inn¦Log in¦¦") + " " + WorkMomentText(in);
    // Set even when there is nothing to tell, so the previous employee's line does not stay beside
    // a new name.
    LInfo->setText(QString::fromStdString(info));
    return;
  }
  LanMessageDlg(this,
                LanText("¦Ansatt nummer¦Employe number¦Ansatt nummer¦¦") + " " + typed + " " +
                    LanText("¦ikke funnet¦not found¦ikkje funnen¦¦"),
                TMsgDlgType::Error, mbOK);
  // The typed number stays so that it can be corrected, but the name and the two buttons go back,
  // or an employee found earlier would seem to be still chosen.
  ENavn->clear();
  BtnLoggInn->setEnabled(false);
  BtnLoggUt->setEnabled(false);
}

void TAnsattLogInOut::TimerTick() {
  // Done on every tick whichever page is in view; only the keypad timeout below is tied to the
  // manual page.
  if (dBLink) dBLink->TouchActivity();
  // Moments are counted in days, so the difference is multiplied by 86400: 0.00025 days is 21.6
  // seconds, past the limit of 20. The test for above zero skips this until a key has been
  // pressed.
  if (PageControl->currentWidget() == TabManual && keypadTime_ > 0 &&
      (NowDateTime() - keypadTime_) * 86400 > kKeypadSeconds)
    ResetManual();
}

void TAnsattLogInOut::ManualClock(bool In) {
  TAnsattLoggInnUtManual dlg(this,
                             In ? TAnsattLoggInnUtManual::TMode::LogIn
                                : TAnsattLoggInnUtManual::TMode::LogOut,
                             TrimText(FKAktivitet->Text()));
  // Any answer but OK leaves everything as it was. The zeros below stand for an unknown record
  // number, so the employee is looked up from the number given in the dialog.
  if (dlg.ShowModal() != mrOk) return;
  if (In)
    DoClockIn(dlg.EmployeeNo(), 0, dlg.Activity());
  else
    DoClockOut(dlg.EmployeeNo(), 0);
}

void TAnsattLogInOut::ChangeReader(bool In) {
  const std::string portKey = In ? "Port1" : "Port2", baudKey = In ? "Baud1" : "Baud2";
  std::string port;
  std::int32_t baud = 9600;
  {
    TIniFile ini(SettingsFolder + kSettings);
    port = TrimText(ini.GetStr(portKey, In ? "COM3" : "COM4"));
    baud = ini.GetInt(baudKey, 9600);
  }
  // Carries the present port and baud rate into the dialog and brings the chosen ones back.
  TSerialPortChoice choice;
  choice.Port = port;
  choice.Baud = baud;
  const bool chosen =
      In ? ChooseSerialPort(this, "Kortleser Inn", "Card reader In", "Kortlesar Inn", choice)
         : ChooseSerialPort(this, "Kortleser Ut", "Card reader Out", "Kortlesar Ut", choice);
  if (!chosen) return;
  {
    // The block ends this settings object before OpenReader opens the same file and reads the new
    // values.
    TIniFile ini(SettingsFolder + kSettings);
    ini.PutStr(portKey, choice.Port);
    ini.PutInt(baudKey, choice.Baud);
  }
  // The reader is closed and opened again on the chosen port.
  if (In) {
    // The old line must be released first, since the same port may have been chosen again with
    // another baud rate and is normally open to one user at a time. Then the buffer is emptied, or
    // half a line from the old port would be joined to the first one from the new.
    PortIn.reset();
    pendingIn_.clear();
    PortIn = OpenReader("Port1", "Baud1", "COM3", "IN", EPortIn, pendingIn_, true);
  } else {
    // Same order as for the other reader: release, empty the buffer, open.
    PortOut.reset();
    pendingOut_.clear();
    PortOut = OpenReader("Port2", "Baud2", "COM4", "OUT", EPortOut, pendingOut_, false);
  }
}

bool TAnsattLogInOut::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == EPortIn || Watched == EPortOut) {
    const bool click = Event->type() == QEvent::MouseButtonRelease;
    bool key = false;
    if (Event->type() == QEvent::KeyPress) {
      const int k = static_cast<QKeyEvent*>(Event)->key();
      key = k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Space;
    }
    // While the flag is set, further clicks and keys on either field go to the base class and
    // start no second dialog.
    if ((click || key) && !choosingPort_) {
      const bool in = Watched == EPortIn;
      // Opened after the click has been handled, so the field does not keep
      // the mouse while the dialog is up; one dialog at a time.
      choosingPort_ = true;
      QMetaObject::invokeMethod(
          this,
          [this, in] {
            // The flag is lowered only after ChangeReader returns, whether a port was chosen or
            // the dialog cancelled.
            ChangeReader(in);
            choosingPort_ = false;
          },
          Qt::QueuedConnection);
      // A key is used up here, while a click goes on to the field so that it can finish its own
      // mouse handling.
      return key;
    }
  }
  return TMyLanForm::eventFilter(Watched, Event);
}

void TAnsattLogInOut::FormClose(TCloseAction& Action) {
  {
    TIniFile ini(SettingsFolder + kSettings);
    // Read back by the constructor to choose the first page. Any page but the manual one is stored
    // as false.
    ini.PutBool("ManualLogin", PageControl->currentWidget() == TabManual);
  }
  TMyLanForm::FormClose(Action);
}

void RegisterClockStation() {
  // The form is built each time the registry calls this function; the screen arguments are not
  // used.
  RegisterScreen("TAnsattLogInOut", [](QWidget* Owner, const TScreenArgs&) -> QWidget* {
    return new TAnsattLogInOut(Owner);
  });
}

#include "moc_AnsattLogInOut.cpp"
