// The base form of the weighing screens: the scale's port, its lines and
// its readings.

#include "deliveries/scale/VektFormBase.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QTimer>

#include <chrono>
#include <cmath>
#include <exception>

#include "deliveries/scale/SerialPortSelect.h"
#include "foundation/lib/ConfigFiles.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/UiBridge.h"
#include "foundation/lib/uLogging.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/Myedits.h"

namespace {

// Received text is held in memory while logging is on, so its size is bounded: passing 2,000,000
// bytes cuts it back to 1,000,000.
constexpr std::size_t kLogLimit = 2000000;
constexpr std::size_t kLogKeep = 1000000;
// Past this limit the count goes back to 1000, not 0, so that the rules for the first lines after
// creation don't apply again.
constexpr std::int32_t kLineCountLimit = 2000000;

// Scales of these types are asked for each line: PollingTimerTimer sends the request, and the
// received line starts PollingTimer for the next one.
bool IsPolledType(int Type) {
  return Type == vtBurgPolling || Type == vtDigiIbmPos || Type == vtSEG_A2_H14;
}

// For these types stability is judged from the readings collected in ring_, not from the line
// itself.
bool IsRingType(int Type) { return Type == vtGeneric || Type == vtGenericKgAtEnd; }

// Ignores case and surrounding blanks and drops a "pt" prefix: " ptEven " becomes "PTEVEN", then
// "EVEN". An unknown name returns false and leaves Parity untouched.
bool ParityByName(const std::string& Name, TParity& Parity) {
  static const std::pair<const char*, TParity> names[] = {
      {"NONE", ptNONE}, {"ODD", ptODD}, {"EVEN", ptEVEN}, {"MARK", ptMARK}, {"SPACE", ptSPACE}};
  std::string n = TrimText(Name);
  for (char& c : n) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (n.size() > 2 && n.compare(0, 2, "PT") == 0) n.erase(0, 2);
  for (const auto& [text, value] : names) {
    if (n == text) {
      Parity = value;
      return true;
    }
  }
  return false;
}

}  // namespace

void ShowLarge(QWidget* Control, int PixelSize) {
  QFont f = Control->font();
  f.setBold(true);
  f.setPixelSize(PixelSize);
  Control->setFont(f);
}

// Builds the controls, then the port and the timers, and loads the settings last, because
// SetupPort already uses ComPort1, TimeoutInit and PollingTimer.
TVektFormBase::TVektFormBase(QWidget* Owner, const std::string& SettingsFile)
    : TMyOverlappedForm(Owner),
      settingsFile_(TrimText(SettingsFile)),
      ring_(std::make_unique<TVektStable>(20)) {
  setObjectName("TVektFormBase");
  SetLanCaptions("Vekt", "Scale", "Vekt");
  resize(480, 150);

  EBrutto = new TMyEdit(this);
  EBrutto->setObjectName("EBrutto");
  EBrutto->setGeometry(10, 10, 460, 44);
  ShowLarge(EBrutto, 24);
  EBrutto->SetDataType(eReal);
  EBrutto->SetDecimals(3);
  // NewWeight sets the number of decimals itself, from the size of the weight.
  EBrutto->SetDecimalsAuto(false);
  EBrutto->SetTag(kVektWeightTag);
  EBrutto->setReadOnly(true);
  // NewWeight writes and colours whatever target_ points to; GrossWeight and the decimals keep
  // using EBrutto.
  target_ = EBrutto;

  BtnSetup = new TMyBitBtn(this);
  BtnSetup->setObjectName("BtnSetup");
  BtnSetup->SetCaptions("Instillinger", "Setuo", "Instillingar");
  BtnSetup->SetHints("Velg Com-Port", "Select ComPort", "Velg Com-Port");
  BtnSetup->setGeometry(10, 64, 110, 25);
  Btnsimulate = new TMyBitBtn(this);
  Btnsimulate->setObjectName("Btnsimulate");
  Btnsimulate->SetCaptions("Simuler", "Simulate", "Simuler");
  Btnsimulate->setGeometry(126, 64, 90, 25);
  CLogging = new TMyCheck(this);
  CLogging->setObjectName("CLogging");
  CLogging->SetCaptions("Logging", "Logging", "Logging");
  CLogging->setGeometry(224, 64, 80, 25);
  BtnShowLoggingBuf = new TMyBitBtn(this);
  BtnShowLoggingBuf->setObjectName("BtnShowLoggingBuf");
  BtnShowLoggingBuf->SetCaptions("Logging -> Clipboard", "Logging -> Clipboard",
                                 "Logging -> Clipboard");
  BtnShowLoggingBuf->setGeometry(310, 64, 160, 25);

  BtnOK = new TMyBitBtn(this);
  BtnOK->setObjectName("BtnOK");
  BtnOK->SetCaptions("OK", "OK", "OK");
  BtnOK->setGeometry(10, 115, 92, 25);
  BtnClose = new TMyBitBtn(this);
  BtnClose->setObjectName("BtnClose");
  BtnClose->SetCaptions("Avbryt", "Abort", "Avbryt");
  BtnClose->setGeometry(106, 115, 92, 25);

  const int level = CurrentUser.Level;
  // Level 9 sees the logging controls but not the simulation, which needs 10 or more.
  CLogging->setVisible(level > 8);
  BtnShowLoggingBuf->setVisible(level > 8);
  Btnsimulate->setVisible(level > 9);

  connect(BtnSetup, &QPushButton::clicked, this, [this] { BtnSetupClick(); });
  connect(Btnsimulate, &QPushButton::clicked, this, [this] { BtnsimulateClick(); });
  connect(CLogging, &QCheckBox::clicked, this, [this] { CLoggingClick(); });
  connect(BtnShowLoggingBuf, &QPushButton::clicked, this, [this] { BtnShowLoggingBufClick(); });
  connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
  connect(BtnClose, &QPushButton::clicked, this, [this] { BtnCloseClick(); });

  ComPort1 = new TComPort(this);
  ComPort1->SetBaud(9600);
  ComPort1->SetDataBits(8);
  ComPort1->SetParity(ptNONE);
  ComPort1->SetStopBits(sbONE);
  // The port collects text up to the terminator and hands it over line by line. CR is only the
  // starting point; while the scale is unknown, the callback may change it to LF.
  ComPort1->SetReceiveMode(rmTERM);
  ComPort1->SetTerminator("#13");
  ComPort1->ReceiveCallBack = [this](const std::string& Data) { ComPort1ReceiveCallBack(Data); };

  // TimeoutInit repeats until a scale type is known. PollingTimer and ZeroTimer are single shot,
  // so each of their rounds has to be started again explicitly.
  TimeoutInit = new QTimer(this);
  TimeoutInit->setInterval(2000);
  connect(TimeoutInit, &QTimer::timeout, this, [this] { TimeoutInitTimer(); });
  PollingTimer = new QTimer(this);
  PollingTimer->setInterval(250);
  PollingTimer->setSingleShot(true);
  connect(PollingTimer, &QTimer::timeout, this, [this] { PollingTimerTimer(); });
  ZeroTimer = new QTimer(this);
  ZeroTimer->setInterval(250);
  ZeroTimer->setSingleShot(true);
  connect(ZeroTimer, &QTimer::timeout, this, [this] { ZeroTimerTimer(); });
  SimTimer = new QTimer(this);
  SimTimer->setInterval(1000);
  connect(SimTimer, &QTimer::timeout, this, [this] { SimTimerTimer(); });
  TimeoutInit->start();
  ZeroTimer->start();

  created_ = Now();
  AnchorAtCurrentSize(this);
  SetAnchors(EBrutto, akLeft | akTop | akRight);

  // Without a settings file no port is opened here; that waits for LoadSettings, SetupPort or the
  // set-up button.
  if (!settingsFile_.empty()) LoadSettings(settingsFile_);
}

TVektFormBase::~TVektFormBase() { FormDestroy(); }

// ---------------------------------------------------------------------------
// Virtual operations

void TVektFormBase::NewWeight(double Weight, bool Stable) {
  // The callback gets each reading even while the form is hidden; only the display below needs a
  // visible form.
  if (OnNew) {
    SetCaption("OnNew: " + FloatText(4, Weight));
    OnNew(this, Stable, Weight);
  }
  if (isVisible() && target_) {
    QPalette p = target_->palette();
    // Stable weights show as green on yellow, unstable ones as red on the normal background.
    if (Stable) {
      p.setColor(QPalette::Base, QColor(Qt::yellow));
      p.setColor(QPalette::Text, QColor(0, 128, 0));
    } else {
      p.setColor(QPalette::Base, QGuiApplication::palette().color(QPalette::Base));
      p.setColor(QPalette::Text, QColor(Qt::red));
    }
    target_->setPalette(p);
    // Larger weights get fewer decimals: 0.512 shows three, 5.25 two, 52.4 one and 524 none. The
    // absolute value gives negative weights the same treatment.
    const double a = std::fabs(Weight);
    const int decimals = a < 1 ? 3 : a < 10 ? 2 : a < 100 ? 1 : 0;
    if (decimals != EBrutto->Decimals()) SetWeightDecimals(decimals);
    target_->SetFloat(Weight);
    // repaint draws at once instead of waiting for the event loop.
    target_->repaint();
  }
}

// Reads the edit, not lastWeight_, so readings that arrive while the form is hidden don't change
// the result.
double TVektFormBase::GrossWeight() { return EBrutto->GetFloat(); }

// Exactly 0.1 and anything below, negative weights included, counts as no weight.
bool TVektFormBase::HasWeight() { return GrossWeight() > 0.1; }

void TVektFormBase::GetSortingMachine(std::string& Code) { Code.clear(); }

// Returns the former number of decimals, so that a caller can put it back.
int TVektFormBase::SetWeightDecimals(int Decimals) {
  const int old = EBrutto->Decimals();
  EBrutto->SetDecimals(Decimals);
  return old;
}

// ---------------------------------------------------------------------------
// Settings and port

bool TVektFormBase::LoadSettings(const std::string& File) {
  // The file is remembered, so later choices in the set-up dialog are written to it.
  settingsFile_ = TrimText(File);
  TIniFile ini(settingsFile_);
  // The defaults stand in for missing keys, so an empty file means COM1 at 2400 baud, 8 bits, no
  // parity and type 0.
  const std::string port = ini.GetStr("Port", "COM1");
  const int baud = ini.GetInt("Baud", 2400);
  const int bits = ini.GetInt("Bits", 8);
  const std::string parity = ini.GetStr("Parity", "NONE");
  const int type = ini.GetInt("VektType", 0);
  segAddress_ = ini.GetInt("SEG_A2_H14_PortNr", kDefaultSegAddress);
  return SetupPort(port, baud, bits, parity, true, type);
}

bool TVektFormBase::SetupPort(const std::string& Port, int Baud, int DataBits,
                              const std::string& ParityName, bool Open, int ScaleType) {
  // This test comes before any change: after a refusal the former port, settings and scale type
  // are still in force.
  if (TrimText(Port).empty() || Baud == 0) {
    LanMessageDlg(this, "Com Port parametes not set", TMsgDlgType::Information, mbOK);
    return false;
  }
  // No port runs at the 36400 of old settings files: they meant 38400.
  if (Baud == 36400) Baud = 38400;
  bool ok = true;
  ComPort1->Close();
  portName_ = TrimText(Port);
  baud_ = Baud;
  dataBits_ = DataBits;
  parityName_ = TrimText(ParityName);
  // A type outside 0 to kMaxScaleType starts a new search instead of being kept.
  scaleType_ = ScaleType >= 0 && ScaleType <= kMaxScaleType ? ScaleType : vtAuto;
  scaleName_ = scaleType_ == vtAuto ? std::string() : ScaleTypeTitle(scaleType_);
  unknownCount_ = 0;
  ComPort1->SetPort(portName_);
  // The port takes an unsigned speed; max turns a negative number into 0 instead of a huge one.
  ComPort1->SetBaud(static_cast<std::uint32_t>(std::max(0, Baud)));
  ComPort1->SetDataBits(static_cast<std::uint8_t>(DataBits));
  TParity parity = ptNONE;
  // An unknown parity name sets NONE on the port but keeps it from being opened, and the result is
  // false.
  if (!ParityByName(ParityName, parity)) ok = false;
  ComPort1->SetParity(parity);
  if (ok && Open) ok = ComPort1->TryOpen();
  if (!ok) ComPort1->Close();
  // TimeoutInit stops itself once a type is known, so a new search has to start it again.
  if (scaleType_ == vtAuto && !TimeoutInit->isActive()) TimeoutInit->start();
  StartPolling();
  return ok;
}

// Drops a pending request and begins afresh for the current type, so scaleType_ must be set before
// the call. Types that aren't polled leave the timer stopped.
void TVektFormBase::StartPolling() {
  PollingTimer->stop();
  segQueryState_ = 0;
  if (scaleType_ == vtBurgPolling || scaleType_ == vtDigiIbmPos) {
    PollingTimer->start();
  } else if (scaleType_ == vtSEG_A2_H14) {
    segQueryState_ = 1;  // the scale factor first
    PollingTimer->start();
  }
}

std::string TVektFormBase::BuildSimLine(bool Stable, int Type, double Weight) const {
  return ::BuildSimLine(Stable, Type, Weight, LineParams());
}

// The leading :: picks the free function; without it the method would call itself without end.
std::string TVektFormBase::BuildModbusFrame(const TModbusMsg& Msg) { return ::BuildModbusFrame(Msg); }

TScaleLineParams TVektFormBase::LineParams() const {
  TScaleLineParams p;
  p.SegAddress = segAddress_;
  p.SegFactor = segFactor_;
  // These are the decimals of EBrutto, which NewWeight changes with the size of the weight shown.
  p.Decimals = EBrutto ? EBrutto->Decimals() : 3;
  return p;
}

int TVektFormBase::StableSeconds() const {
  // A stableSince_ of 0 means no stable run, so a clock given to SetClock shouldn't return exactly
  // 0 for a reading.
  if (!lastStable_ || stableSince_ == 0) return 0;
  // Rounded to whole seconds: 2.4 gives 2 and 2.5 gives 3.
  return static_cast<int>(std::lround(Now() - stableSince_));
}

// ---------------------------------------------------------------------------
// Handlers

void TVektFormBase::FormDestroy() {
  // Reached from both closeEvent and the destructor, so it has to bear being run twice.
  if (ComPort1) ComPort1->Close();
}

void TVektFormBase::closeEvent(QCloseEvent* Event) {
  TMyOverlappedForm::closeEvent(Event);
  // A refused close leaves the form in use, so the port stays open.
  if (Event->isAccepted()) FormDestroy();
}

void TVektFormBase::BtnSetupClick() {
  TSerialPortSelect dlg(this);
  dlg.SetFreeOnClose(false);
  dlg.SetLanCaptions("Vekt", "Scale", "Vekt");
  dlg.SetSettings(portName_, baud_, segAddress_, scaleType_, parityName_, dataBits_);
  // Nothing has been changed yet, so leaving the dialog without OK keeps the running port and the
  // file as they are.
  if (dlg.ShowModal() != mrOk) return;
  const std::string port = dlg.GetPortName();
  const int baud = dlg.GetBaud();
  const int bits = dlg.GetDataBits();
  const std::string parity = dlg.GetParity();
  const int type = dlg.GetScaleType();
  // SetupPort has no parameter for the address, so it is stored here, before polling starts again.
  segAddress_ = dlg.GetSegAddress();
  // Without a settings file the choice lasts only as long as this form.
  if (!settingsFile_.empty()) {
    TIniFile ini(settingsFile_);
    ini.PutStr("Port", port);
    ini.PutInt("Baud", baud);
    ini.PutInt("Bits", bits);
    ini.PutStr("Parity", parity);
    ini.PutInt("VektType", type);
    ini.PutInt("SEG_A2_H14_PortNr", segAddress_);
    // A failed save is only logged; the port is still set up with the new choice below.
    if (!ini.SaveToFile(settingsFile_))
      LogError("VektFormBase: the scale settings could not be written to " + settingsFile_);
  }
  SetupPort(port, baud, bits, parity, true, type);
}

void TVektFormBase::BtnOKClick() {
  SetModalResult(mrOk);
  // A modal form ends through its result; shown in any other way, it has to be closed here.
  if (!ShownModally()) close();
}

void TVektFormBase::BtnCloseClick() {
  if (ShownModally())
    SetModalResult(mrAbort);
  else
    close();
}

void TVektFormBase::ComPort1ReceiveCallBack(const std::string& Data) {
  // 1. The first line after creation may be a fragment.
  if (++lineCount_ > kLineCountLimit) lineCount_ = 1000;
  if (lineCount_ == 1) {
    // It still answers a poll: the polled scales are asked again.
    if (IsPolledType(scaleType_)) PollingTimer->start();
    return;
  }
  // 2. The raw line and the log.
  lastRawLine_ = Data;
  if (logging_) {
    logText_ += Data;
    logText_ += "\r\n";
    if (logText_.size() > kLogLimit) logText_.resize(kLogKeep);
  }
  // 3.
  if (Data.size() < 5 || Data.size() > 60) return;
  // 4. The trimmed line.
  std::string s = Data;
  // With CR as terminator, the LF of a CR LF pair can arrive at the front of the next line. "\n
  // 12.5 kg\r" becomes " 12.5 kg"; leading blanks are kept.
  std::size_t lead = 0;
  while (lead + 1 < s.size() && (s[lead] == '\r' || s[lead] == '\n')) ++lead;
  s.erase(0, lead);
  if (TrimText(s).empty()) return;
  for (int i = 0; i < 2 && !s.empty() && (s.back() == '\r' || s.back() == '\n'); ++i) s.pop_back();
  const std::size_t len = s.size();
  // 5. An unknown scale may end its lines with LF only.
  if (scaleType_ == vtAuto) {
    // Counts lines received while the type is unknown. Starting from CR, the 10th switches to LF,
    // the 20th back to CR, and so on.
    if (++unknownCount_ % 10 == 0) {
      if (ComPort1->TerminatorChars() == "\r") {
        ComPort1->SetTerminator("#10");
        EBrutto->SetStr("Trying LF");
      } else {
        ComPort1->SetTerminator("#13");
        EBrutto->SetStr("Trying CR");
      }
    }
    // 6.
    const int type = RecogniseScaleLine(s);
    if (type != vtAuto) Recognised(type, len);
  }
  // 7. The generic shapes only from the fourth line on.
  if (scaleType_ == vtAuto) {
    if (lineCount_ < 4) return;
    // The form with kg at the end is tested before the plain number.
    if (IsKgAtEndLine(s))
      Recognised(vtGenericKgAtEnd, len);
    else if (IsNumberLine(s))
      Recognised(vtGeneric, len);
  }
  // 8.
  try {
    // 9. The polls are paced by the replies.
    if (IsPolledType(scaleType_)) PollingTimer->start();
    // 10.
    // The caption shows the line without the scale's control characters.
    SetCaption("Read " + ShownScaleLine(Data));
    // No weight is taken from a line whose format isn't known.
    if (scaleType_ == vtAuto) {
      SetCaption("Search:" + ShownScaleLine(s) + " len=" + std::to_string(len));
      return;
    }
    // 11.
    if (!IsInputValid(s)) return;
    // 12.
    if (segQueryState_ == 1) {
      HandleSegFactorReply(s);
      return;
    }
    // 13-15.
    const double weight = GetKg(s);
    // For the ring types the stability passed here is provisional: TakeReading works it out again
    // with this weight included.
    TakeReading(weight, IsWeightStable(s));
  } catch (const std::exception&) {
    // Caught here so that one unreadable line is logged and skipped instead of throwing into the
    // port's code.
    LogError("VektFormBase.ReceiveCallBack Unhandled Exception, VektType=" +
             std::to_string(scaleType_) + ", s = " + Data);
  }
}

// Ends the search. The callback carries on with the same line under the new type, so the line that
// identified the scale can already give a reading; TimeoutInit stops at its next tick.
void TVektFormBase::Recognised(int Type, std::size_t Len) {
  scaleType_ = Type;
  scaleName_ = ScaleTypeName(Type, Len);
  SetCaption(scaleName_ + " " + LanText("¦Vekt¦Weight"));
  SetEditableByTag(nullptr, kVektEditableTag, true, false);
  if (Type == vtBurgPolling) {
    PollingTimer->start();
    SetCaption("Burg Belt in Polling mode");
  }
}

void TVektFormBase::HandleSegFactorReply(const std::string& Line) {
  int factor = 0;
  if (scaleType_ == vtSEG_A2_H14 && segQueryState_ == 1 && ParseSegFactorReply(Line, factor)) {
    // The factor reaches the line functions through LineParams. Clearing the state makes the
    // following polls ask for the weight.
    segFactor_ = factor;
    segQueryState_ = 0;
  }
}

// All readings, both received and assumed zeros, pass through here, which keeps the stability
// state and NewWeight in step.
void TVektFormBase::TakeReading(double Weight, bool Stable) {
  const double now = Now();
  lastReadingTime_ = now;
  // The weight goes in before IsStable is asked, so the answer covers this reading too.
  ring_->Add(Weight, now);
  if (IsRingType(scaleType_)) Stable = ring_->IsStable();
  lastStable_ = Stable;
  if (Stable) {
    lastStableWeight_ = Weight;
    // Keeps the start of a stable run: readings stable at 10, 11 and 12 s leave 10 here, and
    // StableSeconds gives 2 at 12.4 s. One unstable reading clears it.
    if (stableSince_ == 0) stableSince_ = now;
    NewWeight(Weight, true);
  } else {
    stableSince_ = 0;
    NewWeight(Weight, false);
  }
  // Set after NewWeight, so while OnNew runs lastWeight_ still holds the previous reading;
  // lastStable_ is already the new one.
  lastWeight_ = Weight;
}

bool TVektFormBase::IsInputValid(const std::string& Line) {
  if (Line.size() == 8) LogError("VektFormBase.IsInputValid test s = " + Line);
  try {
    return IsScaleInputValid(scaleType_, Line, LineParams());
  } catch (const std::exception&) {
    LogError("VektFormBase.IsInputValid Exception, VektType=" + std::to_string(scaleType_) +
             ", s = " + Line);
    // A line that can't be checked counts as invalid, and the callback drops it.
    return false;
  }
}

bool TVektFormBase::IsWeightStable(const std::string& Line) {
  try {
    if (IsRingType(scaleType_)) return ring_->IsStable();
    return IsScaleWeightStable(scaleType_, Line);
  } catch (const std::exception&) {
    LogError("VektFormBase.IsWeightStable Exception, VektType=" + std::to_string(scaleType_) +
             ", s = " + Line);
    // In doubt the weight counts as unstable.
    return false;
  }
}

std::string TVektFormBase::GetKgStr(const std::string& Line) {
  try {
    return ScaleKgStr(scaleType_, Line, LineParams());
  } catch (const std::exception&) {
    LogError("VektFormBase.GetKgStr Exception, VektType=" + std::to_string(scaleType_) +
             ", s = " + Line);
    return "0";
  }
}

// Goes through GetKgStr, so a line that throws there is logged and read as "0".
double TVektFormBase::GetKg(const std::string& Line) { return ParseWeightText(GetKgStr(Line)); }

void TVektFormBase::TimeoutInitTimer() {
  // The timer isn't stopped when the type is found; it notices here, at its next tick.
  if (scaleType_ != vtAuto) {
    TimeoutInit->stop();
    return;
  }
  ComPort1->Send(promptStep_ == 0 ? "CP\r\n" : "P");
  // Alternates between 0 and 1, so an unknown scale gets the two prompts in turn, one every two
  // seconds.
  promptStep_ = 1 - promptStep_;
}

// Sends a single request and leaves the timer stopped; the callback starts it when a line arrives,
// so the scale sets the pace.
void TVektFormBase::PollingTimerTimer() {
  PollingTimer->stop();
  // No requests go to the scale while simulated lines are running.
  if (SimTimer->isActive()) return;
  switch (scaleType_) {
    case vtBurgPolling:
      ComPort1->Send("P");
      break;
    case vtDigiIbmPos:
      ComPort1->Send("\x05");
      break;
    case vtSEG_A2_H14: {
      std::string frame = BuildModbusFrame(segQueryState_ == 1 ? SegFactorQuery(segAddress_)
                                                               : SegWeightQuery(segAddress_));
      ComPort1->Send(frame);
      // Shortened for the caption only, after the whole frame has been sent.
      frame.resize(frame.size() - 2);
      SetCaption("Sending " + frame);
      break;
    }
    default:
      break;
  }
}

void TVektFormBase::ZeroTimerTimer() {
  ZeroTimer->stop();
  // Silence means an empty scale for these types only. TakeReading renews lastReadingTime_, so
  // with ticks every 250 ms the zero is repeated at about every second tick: 0.25 s is too short,
  // 0.5 s is past the third of a second.
  if (scaleType_ == vtDigiIbmPos || scaleType_ == vtDigiContinuous) {
    // A Digi scale says nothing while it is empty.
    if (Now() - lastReadingTime_ > 1.0 / 3.0) TakeReading(0, true);
  }
  // The timer is single shot, so the next check has to be started here.
  if (isEnabled()) ZeroTimer->start();
}

void TVektFormBase::SimTimerTimer() { FeedLine(" 1001.0 kg"); }

void TVektFormBase::BtnsimulateClick() {
  if (SimTimer->isActive()) {
    SimTimer->stop();
    Btnsimulate->SetCaptions("Simuler", "Simulate", "Simuler");
    Btnsimulate->SetLan(CurrentLan);
  } else {
    simStart_ = Now();
    SimTimer->start();
    Btnsimulate->SetCaptions("STOPP", "STOPP", "STOPP");
    Btnsimulate->SetLan(CurrentLan);
    StartPolling();
  }
}

void TVektFormBase::CLoggingClick() {
  logging_ = CLogging->isChecked();
  // Switching logging on starts with an empty text; switching it off keeps the text for the
  // clipboard button.
  if (logging_) logText_.clear();
}

void TVektFormBase::BtnShowLoggingBufClick() {
  // Latin-1 turns each byte into one character, so control and high bytes survive without being
  // decoded as UTF-8.
  if (QClipboard* c = QGuiApplication::clipboard())
    c->setText(QString::fromLatin1(logText_.data(), static_cast<qsizetype>(logText_.size())));
}

// ---------------------------------------------------------------------------

void TVektFormBase::SetClock(std::function<double()> NowSeconds) { clock_ = std::move(NowSeconds); }

// Seconds from an arbitrary start, so only differences mean anything. The steady clock doesn't
// jump when the system time is set.
double TVektFormBase::Now() const {
  if (clock_) return clock_();
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Does nothing for other scale types, or when there is no form.
void SendScalePoll(TVektFormBase* Form) {
  if (Form && Form->ScaleType() == vtBurgPolling && Form->ComPort1) Form->ComPort1->Send("R");
}

// Lays the buttons out from the left, each 6 after the one before. With Left widths of 80 and 90
// they stand at 8 and 94, and BtnSetup follows at 190. Null buttons take no room, but hidden ones
// keep theirs.
void TVektFormBase::PlaceBottomRow(int Y, std::initializer_list<std::pair<TMyBitBtn*, int>> Left,
                                   int CloseX, int OkX, int Width) {
  int x = 8;
  const auto place = [&](TMyBitBtn* b, int w) {
    if (b == nullptr) return;
    b->setParent(this);
    b->setGeometry(x, Y, w, 28);
    x += w + 6;
  };
  for (const auto& [b, w] : Left) place(b, w);
  place(BtnSetup, 110);
  place(Btnsimulate, 90);
  place(BtnShowLoggingBuf, 160);
  if (CLogging != nullptr) {
    CLogging->setParent(this);
    CLogging->setGeometry(x, Y, 90, 28);
  }
  // These two have positions of their own, independent of how far the row on the left has grown.
  for (const auto& [b, bx] : {std::pair<TMyBitBtn*, int>{BtnClose, CloseX}, {BtnOK, OkX}}) {
    if (b == nullptr) continue;
    b->setParent(this);
    b->setGeometry(bx, Y, 80, 28);
  }
  // The row is 28 high, which leaves 10 below it.
  resize(Width, Y + 38);
}

#include "moc_VektFormBase.cpp"
