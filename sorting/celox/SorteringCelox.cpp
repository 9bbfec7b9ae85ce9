// The Celox grading line: its server, its packets and its test panel.

#include "sorting/celox/SorteringCelox.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QStringDecoder>
#include <QTabWidget>
#include <QTcpSocket>
#include <QTimer>
#include <QVBoxLayout>

#include <fstream>
#include <future>
#include <system_error>

#include "foundation/lib/Codepage.h"
#include "foundation/lib/ConfigFiles.h"
#include "foundation/lib/MyFile.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/WorkFolder.h"
#include "foundation/lib/uLogging.h"
#include "sorting/celox/CeloxServer.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/FormRegistry.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/NamedControls.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"

namespace {

// The QPointer turns null by itself when the form is destroyed, so LastOpened gives either the
// form built last or null.
QPointer<TSorteringCelox>& LastCeloxForm() {
  static QPointer<TSorteringCelox> form;
  return form;
}

// A text shown in a memo: UTF-8 when it is, else Windows-1252.
QString ShownText(const std::string& bytes) {
  // The choice covers the whole text: a single byte sequence that is not UTF-8 makes all of it be
  // read as Windows-1252.
  const QByteArray b = QByteArray::fromStdString(bytes);
  auto decoder = QStringDecoder(QStringDecoder::Utf8);
  const QString s = decoder(b);
  if (!decoder.hasError()) return s;
  return QString::fromStdString(Cp1252ToUtf8(bytes));
}

TMyBitBtn* Button(QWidget* parent, const char* name, const std::string& nb,
                  const std::string& en) {
  auto* b = new TMyBitBtn(parent);
  b->setObjectName(name);
  b->SetCaptions(nb, en, nb);
  return b;
}

}  // namespace

TSorteringCelox* TSorteringCelox::LastOpened() { return LastCeloxForm().data(); }

TSorteringCelox::TSorteringCelox(QWidget* Owner) : TSorteringBaseQueForm(Owner) {
  setObjectName("SorteringCelox");
  LastCeloxForm() = this;
  // The tick of a Celox line runs every 5 seconds.
  if (Timer1) {
    Timer1->setInterval(5000);
    connect(Timer1, &QTimer::timeout, this, &TSorteringCelox::CeloxTick);
  }
  Server = new TCeloxServer(this);
  // Packets from the connection are handled with Save true and so are stored in TMP. The two
  // replays, of recent programs and of test files, pass false.
  Server->OnPacket = [this](const std::string& text) { HandleMsg(text, true); };
  Server->OnLog = [this](const QString& line) { AddLogLine(line.toStdString()); };
  Server->IsPaused = [this] { return cStopUpdate && cStopUpdate->isChecked(); };
  Server->OnSecondRefused = [this](const QString&) {
    AddLogLine("GetSocket refused socket");
    // The notice goes in front of the memo's text, and the whole memo is copied to the clipboard.
    if (!MemoCeloxText) return;
    MemoCeloxText->setPlainText(QStringLiteral("Connection refused\n") +
                                MemoCeloxText->toPlainText());
    if (QClipboard* clip = QGuiApplication::clipboard())
      clip->setText(MemoCeloxText->toPlainText());
  };
  connect(Server, &TCeloxServer::ConnectionsChanged, this, &TSorteringCelox::ShowConnections);

  TimerAutoRead = new QTimer(this);
  // The timer fires once and is started again only after a file has been handled, so a slow file
  // cannot make replays pile up.
  TimerAutoRead->setSingleShot(true);
  connect(TimerAutoRead, &QTimer::timeout, this, &TSorteringCelox::TimerAutoReadTimer);

  // The controls must exist before the next steps: ApplyAllowedHosts reads ECeloxAllowedHosts, and
  // the settings and InitMachine fill and read the port fields.
  BuildCeloxControls();
  ApplyAllowedHosts();
  // The developer's decode button only for the developer user code.
  const std::string dev = ViewDeveloperUserCode();
  // An empty developer code hides the button for everybody; without that test it would match a
  // user whose own code is blank.
  BtnSendTestProgramData->setVisible(!dev.empty() && CurrentUser.Code.get() == dev);
  // The queue form read its settings and started its machine while it was
  // being built, before this form's own steps existed: read the Celox
  // settings and start the server now.
  {
    TIniFile ini(QueueSettingsFile());
    ReadMachineSettings(ini);
  }
  // This comes after the settings are read, because it listens on the port they put into
  // ECeloxPort.
  InitMachine();
  AnchorAtCurrentSize(this);
}

TSorteringCelox::~TSorteringCelox() {
  // Closing here, while this form is still whole, lets the last log line and the connection count
  // reach it. The server object itself is deleted later as a child, when only the base parts are
  // left.
  if (Server) Server->Close();
}

void TSorteringCelox::BuildCeloxControls() {
  GCelox = new TMyGroup(this);
  GCelox->setObjectName("GCelox");
  GCelox->SetCaptions("Celox", "Celox", "Celox");
  auto* g = new QGridLayout(GCelox);
  ECeloxPort = new TMyEdit(GCelox);
  ECeloxPort->setObjectName("ECeloxPort");
  ECeloxPort->setText(QString::number(CeloxDefaultPort));
  ECeloxAllowedHosts = new TMyEdit(GCelox);
  ECeloxAllowedHosts->setObjectName("ECeloxAllowedHosts");
  // The placeholder shows what an empty field means: only this machine may connect.
  ECeloxAllowedHosts->setPlaceholderText("127.0.0.1");
  // An edited list takes effect when the field is left, without waiting for the settings to be
  // saved.
  connect(ECeloxAllowedHosts, &QLineEdit::editingFinished, this,
          &TSorteringCelox::ApplyAllowedHosts);
  g->addWidget(NamedLabel(GCelox, "", "Celox port", "Celox port", "Celox port"), 0, 0);
  g->addWidget(ECeloxPort, 0, 1);
  g->addWidget(NamedLabel(GCelox, "", "CeloxAllowedHosts", "CeloxAllowedHosts", "CeloxAllowedHosts"), 1, 0);
  g->addWidget(ECeloxAllowedHosts, 1, 1, 1, 3);

  // The test panel.
  GSocketTest = new TMyGroup(GCelox);
  GSocketTest->setObjectName("GSocketTest");
  GSocketTest->SetCaptions("Test", "Test", "Test");
  auto* t = new QGridLayout(GSocketTest);
  EAntTreads = new TMyEdit(GSocketTest);
  EAntTreads->setObjectName("EAntTreads");
  // The field only shows the count that ShowConnections receives from the server, 0 or 1.
  EAntTreads->setReadOnly(true);
  EAntTreads->setText("0");
  ETestCeloxIP = new TMyEdit(GSocketTest);
  ETestCeloxIP->setObjectName("ETestCeloxIP");
  ETestCeloxIP->setText("127.0.0.1");
  ETestCeloxPort = new TMyEdit(GSocketTest);
  ETestCeloxPort->setObjectName("ETestCeloxPort");
  ETestCeloxPort->setText(QString::number(CeloxDefaultPort));
  MemoCeloxText = new QPlainTextEdit(GSocketTest);
  MemoCeloxText->setObjectName("MemoCeloxText");
  MemoCeloxText->setMinimumHeight(60);
  BtnTestCelox = Button(GSocketTest, "BtnTestCelox", "Test Celox receiver", "Test Celox receiver");
  BtnCloseSocket = Button(GSocketTest, "BtnCloseSocket", "Close Socket", "Close Socket");
  BtnProgram = Button(GSocketTest, "BtnProgram", "Program", "Program");
  BtnProduktList = Button(GSocketTest, "BtnProduktList", "ProduktList", "ProduktList");
  BtnClr = Button(GSocketTest, "BtnClr", "Clr", "Clr");
  CAutoRead = new TMyCheck(GSocketTest);
  CAutoRead->setObjectName("CAutoRead");
  CAutoRead->SetCaptions("Autoread files in TEST", "Autoread files in TEST",
                            "Autoread files in TEST");
  EAutoInterval = new TMyEdit(GSocketTest);
  EAutoInterval->setObjectName("EAutoInterval");
  EAutoInterval->setText("10");
  EAutoFilStartNr = new TMyEdit(GSocketTest);
  EAutoFilStartNr->setObjectName("EAutoFilStartNr");
  EAutoFilStartNr->setText("1");
  EAutoFilStoppNr = new TMyEdit(GSocketTest);
  EAutoFilStoppNr->setObjectName("EAutoFilStoppNr");
  // Replay positions are at least 1 when they are compared with this number, so 0 means no stop
  // before the last file.
  EAutoFilStoppNr->setText("0");

  t->addWidget(NamedLabel(GSocketTest, "", "No of Sockets", "No of Sockets", "No of Sockets"), 0, 0);
  t->addWidget(EAntTreads, 0, 1);
  t->addWidget(ETestCeloxIP, 0, 2);
  t->addWidget(ETestCeloxPort, 0, 3);
  t->addWidget(BtnTestCelox, 1, 0);
  t->addWidget(BtnCloseSocket, 1, 1);
  t->addWidget(BtnProgram, 1, 2);
  t->addWidget(BtnProduktList, 1, 3);
  t->addWidget(BtnClr, 1, 4);
  t->addWidget(MemoCeloxText, 2, 0, 1, 5);
  t->addWidget(CAutoRead, 3, 0, 1, 2);
  t->addWidget(NamedLabel(GSocketTest, "", "Interval (ms)", "Interval (ms)", "Interval (ms)"), 4, 0);
  t->addWidget(EAutoInterval, 4, 1);
  t->addWidget(NamedLabel(GSocketTest, "", "Start med fil nr", "Start with file no", "Start med fil nr"), 4, 2);
  t->addWidget(EAutoFilStartNr, 4, 3);
  t->addWidget(NamedLabel(GSocketTest, "", "Stop after", "Stop after", "Stop after"), 5, 2);
  t->addWidget(EAutoFilStoppNr, 5, 3);
  g->addWidget(GSocketTest, 2, 0, 1, 4);

  connect(BtnTestCelox, &QPushButton::clicked, this, [this] { SendTestPacket(); });
  connect(BtnCloseSocket, &QPushButton::clicked, this, &TSorteringCelox::CloseTestSocket);
  connect(BtnProgram, &QPushButton::clicked, this, &TSorteringCelox::BtnProgramClick);
  connect(BtnProduktList, &QPushButton::clicked, this, &TSorteringCelox::BtnProduktListClick);
  connect(BtnClr, &QPushButton::clicked, this, &TSorteringCelox::BtnClrClick);
  // The clicked signal is used because it comes only from the user. The replay unticks the box
  // with setChecked, which does not emit it, so CAutoReadClick is not run again from there.
  connect(CAutoRead, &QCheckBox::clicked, this, &TSorteringCelox::CAutoReadClick);

  // The setup page holds the Celox settings; without one the form gets a
  // page of its own.
  if (TabOppsett && TabOppsett->layout()) {
    TabOppsett->layout()->addWidget(GCelox);
  } else if (PageControl1) {
    PageControl1->addTab(GCelox, "Celox");
  } else {
    if (!layout()) new QVBoxLayout(this);
    layout()->addWidget(GCelox);
  }

  BtnSendTestProgramData = Button(this, "BtnSendTestProgramData", "Dekod filer", "Decode files");
  // Without a layout on that page the button goes into column 3 of the port row, which is free
  // there.
  if (TabSorteres && TabSorteres->layout()) TabSorteres->layout()->addWidget(BtnSendTestProgramData);
  else g->addWidget(BtnSendTestProgramData, 0, 3);
  connect(BtnSendTestProgramData, &QPushButton::clicked, this,
          &TSorteringCelox::BtnSendTestProgramDataClick);
}

void TSorteringCelox::ApplyAllowedHosts() {
  // The server's list is replaced as a whole, so this may be called repeatedly. Bad entries are
  // only logged and stay in the field for the user to correct.
  const QStringList bad = Server->SetAllowedHosts(ECeloxAllowedHosts->text());
  for (const QString& b : bad)
    AddLogLine("CeloxAllowedHosts: \"" + b.toStdString() + "\" is no address and admits nobody");
}

void TSorteringCelox::ShowConnections(int Count) {
  if (EAntTreads) EAntTreads->setText(QString::number(Count));
}

// ---------------------------------------------------------------------------
// Machine operations

void TSorteringCelox::ReadMachineSettings(TIniFile& File) {
  TSorteringBaseQueForm::ReadMachineSettings(File);
  ECeloxPort->setText(QString::number(File.GetInt("CeloxPort", CeloxDefaultPort)));
  ECeloxAllowedHosts->setText(QString::fromStdString(File.GetStr(CeloxAllowedHostsKey, "")));
  // Setting the text by code does not emit editingFinished, so the list has to be applied here.
  ApplyAllowedHosts();
}

void TSorteringCelox::WriteMachineSettings(TIniFile& File) {
  TSorteringBaseQueForm::WriteMachineSettings(File);
  File.PutInt("CeloxPort", ECeloxPort->GetInt());
  File.PutStr(CeloxAllowedHostsKey, ECeloxAllowedHosts->text().trimmed().toStdString());
  // The test panel follows the saved port, but the server is not restarted here: a new port is
  // taken up in InitMachine.
  ETestCeloxPort->setText(QString::number(ECeloxPort->GetInt()));
}

bool TSorteringCelox::InitMachine() {
  // The result is the base form's alone. A port that cannot be opened is logged by the server and
  // does not change it.
  const bool result = TSorteringBaseQueForm::InitMachine();
  ApplyAllowedHosts();
  int port = ECeloxPort->GetInt();
  // The range is tested before the cast to 16 bits, which would wrap: 70000 would become port
  // 4464. Port 0 is let through and means any free port.
  if (port < 0 || port > 65535) {
    AddLogLine("Celox port " + std::to_string(port) + " is not a port; " +
               std::to_string(CeloxDefaultPort) + " is used");
    port = CeloxDefaultPort;
  }
  Server->Listen(static_cast<quint16>(port));
  ETestCeloxIP->setText("127.0.0.1");
  // The port is asked from the server and not taken from the field, so that with 0 the test panel
  // gets the number the system picked.
  ETestCeloxPort->setText(QString::number(Server->Port()));
  // Zero counts as no packet yet for the silence check. It is set before the replay below, because
  // HandleMsg stamps the time for stored packets too.
  LastPacketTime = 0;
  GSocketTest->setVisible(CurrentUser.Level >= 10);
  ReapplyRecentPrograms();
  return result;
}

// The grader pushes its data: there is nothing to ask it.
bool TSorteringCelox::ConnectMachine() { return true; }
bool TSorteringCelox::PrepareNextLot() { return true; }
bool TSorteringCelox::ReadProgramAndExits() { return true; }
bool TSorteringCelox::ReadResults() { return true; }
bool TSorteringCelox::ResetResults() { return true; }

quint16 TSorteringCelox::ListeningPort() const {
  // The server's Port gives the last opened port even when it is closed, so listening is tested
  // here and 0 stands for a closed server.
  return Server->IsListening() ? Server->Port() : 0;
}

// ---------------------------------------------------------------------------
// Packets

void TSorteringCelox::HandleMsg(const std::string& Text, bool Save) {
  // The time is taken before parsing, so a packet that is dropped as invalid JSON still counts as
  // a sign of life for CheckSilence.
  LastPacketTime = Now();
  TCeloxJson packet;
  if (!packet.Parse(Text)) {
    AddLogLine("Celox packet dropped, no JSON object: " + packet.Error());
    LogError("Celox packet dropped, no JSON object: " + packet.Error() + ", buf = " +
             Cp1252ToUtf8(Text.substr(0, 100)));
    return;
  }
  const std::string type = packet.Text("packetType");
  // A large packet is written to TMP on a worker while it is decoded here;
  // the write is complete before this returns (and so before the "A").
  std::future<void> stored;
  // Nothing waits explicitly: the destructor of a future made by std::async blocks until its task
  // has ended, also when decoding throws. The worker holds only a reference to Text, so the future
  // must stay in this scope; discarding it would make the write finish here before decoding
  // starts.
  if (Save) stored = StorePacket(Text, type);
  // The type is compared exactly, including case. A packet of another type is stored when Save is
  // set and otherwise has no effect.
  if (type == "product_list") {
    if (Save) AddLogLine("Decode ProductList");
    DecodeProductList(packet);
  } else if (type == "programPacket") {
    if (Save) AddLogLine("Decode ProgramList");
    DecodeProgramList(packet);
  } else if (type == "UtilizationInfo") {
    if (Save) AddLogLine("Decode UtilizationList");
  }
}

std::future<void> TSorteringCelox::StorePacket(const std::string& Text,
                                               const std::string& PacketType) {
  // Failures to store are not the grader's concern: the packet is handled.
  const std::string folder = LocalPath(TmpFolder);
  // The file name is read again elsewhere: a programPacket is stored as "Celox_programPacket_"
  // plus a stamp, which the mask of ReapplyRecentPrograms finds, and the "Celox" at its start lets
  // DeleteOldPackets remove it.
  CreateDirPath(folder);
  std::string path = folder + "/Celox_" + CeloxFileType(PacketType) + "_" + StampCounterName();
  // Text is captured by reference, so copying the lambda does not copy the packet. A file that
  // cannot be opened is passed over silently.
  auto write = [&Text](const std::string& file) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (out) out.write(Text.data(), static_cast<std::streamsize>(Text.size()));
  };
  // Small packets are written at once; a product list of a busy line is
  // written beside its decoding. The caller keeps Text alive and waits.
  if (Text.size() < CeloxStoreAsideBytes) {
    write(path);
    // An empty future has no task behind it, so its destructor in HandleMsg does not wait.
    return {};
  }
  try {
    // The lambda and the path are copied into the task because both are locals that end with this
    // method; only Text belongs to the caller.
    return std::async(std::launch::async, [write, path] { write(path); });
  } catch (const std::system_error&) {
    // No worker to be had: the packet is written here.
    write(path);
    return {};
  }
}

void TSorteringCelox::DecodeProgramList(const TCeloxJson& Packet) {
  const TCeloxProgram program = CeloxDecodeProgram(Packet);
  // Waste and classes are handled separately: a packet that gives only one of them leaves the
  // other's rows as they were.
  if (program.HasWaste) {
    SetExitClass(CeloxWasteRow, program.WasteName, 0, 0, 0);
    // Rows count from 1 and RowClasses from 0, so the waste row 26 is kept at index 25.
    RowClasses[CeloxWasteRow - 1] = TCeloxClass{program.WasteName, 0, 0, 0};
  }
  if (!program.HasClasses) return;
  int row = 0;
  for (const TCeloxClass& c : program.Classes) {
    ++row;
    SetExitClass(row, c.Name, static_cast<std::int32_t>(c.Outlet),
                 static_cast<std::int32_t>(c.VolumeMin), static_cast<std::int32_t>(c.VolumeMax));
    RowClasses[std::size_t(row - 1)] = c;
  }
  // Rows left over from a longer earlier program are blanked. After 12 classes row is 12, so the
  // loop clears rows 13 to 25 and stops short of the waste row.
  for (++row; row <= 25; ++row) {
    SetExitClass(row, "", 0, 0, 0);
    RowClasses[std::size_t(row - 1)] = TCeloxClass{};
  }
}

void TSorteringCelox::DecodeProductList(const TCeloxJson& Packet) {
  // The weights are added to what the rows already hold, so decoding the same list twice counts it
  // twice. Program packets, in contrast, overwrite their rows and can be repeated.
  const TCeloxProducts products = CeloxDecodeProducts(Packet);
  AddLogLine("No of products " + std::to_string(products.TotalProd));
  // The count is logged before this test, so a list without a usable total still leaves a trace in
  // the log.
  if (!products.Valid) return;
  for (int cls = 0; cls < CeloxExitRows; ++cls) {
    const std::int64_t grams = products.Grams[std::size_t(cls)];
    if (grams == 0) continue;
    // Class 0 is the waste and goes to row 26; classes 1 to 25 keep their own number.
    const int row = cls == 0 ? CeloxWasteRow : cls;
    // The packet counts in grams and the rows in kilograms: 2500 g for a row at 10.0 kg makes it
    // 12.5 kg.
    SetExitKg(row, ExitKg(row) + double(grams) / 1000.0);
  }
}

int TSorteringCelox::ReapplyRecentPrograms() {
  std::string list;
  // Stored packets have no extension: "Celox_program*" is the mask that
  // finds them (a trailing ".*" would want a dot in the name here).
  const int count =
      ListFilesNewerThan(LocalPath(TmpFolder), "Celox_program*", true, list, Now() - 1.0 / 6);
  // File times are in days, so the 1.0 / 6 above is the 4 hours named in the log. Only program
  // packets are searched for, since a product list applied again would add its weights a second
  // time.
  if (count == 0) {
    AddLogLine("No program packets found the last 4 hours");
    return 0;
  }
  AddLogLine("Searching thought the last " + std::to_string(count) + " program packets...");
  const QStringList names =
      QString::fromStdString(list).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  // The packets are applied in the order of the list, each overwriting the rows it names, so for
  // the same rows the last one prevails.
  for (const QString& name : names) {
    QFile f(QString::fromStdString(LocalPath(TmpFolder)) + "/" + name);
    if (!f.open(QIODevice::ReadOnly)) continue;
    const QByteArray bytes = f.read(CeloxMaxPacketText);
    // Save is false: storing a replayed packet would make a new file with a new time, which the
    // next start would find again, and so keep an old program alive past the 4 hours.
    HandleMsg(bytes.toStdString(), false);
  }
  AddLogLine("Searching done.");
  // This is the number of files found; one that could not be opened was skipped but is still
  // counted.
  return count;
}

bool TSorteringCelox::CheckSilence() { return Server->CheckSilence(Now(), LastPacketTime); }

// The tick comes every 5 seconds and the limit is 40, so a silent connection is closed about 40 to
// 45 seconds after its last packet.
void TSorteringCelox::CeloxTick() { CheckSilence(); }

// ---------------------------------------------------------------------------
// Form events

void TSorteringCelox::showEvent(QShowEvent* Event) {
  TSorteringBaseQueForm::showEvent(Event);
  // A form can be shown many times; the old files are cleared away only the first time.
  if (shownCelox_) return;
  shownCelox_ = true;
  DeleteOldPackets();
}

int TSorteringCelox::DeleteOldPackets() {
  // The mask is wider than the one for programs and also takes the CeloxTest.txt that
  // SendTestPacket writes. The age of 1 day is well beyond the 4 hours that ReapplyRecentPrograms
  // looks back.
  const int n = DeleteFilesInDir(LocalPath(TmpFolder), "Celox*", 1, false, true);
  if (n > 0) AddLogLine("Deleted " + std::to_string(n) + " Celox files older than 1 day in TMP");
  return n;
}

void TSorteringCelox::closeEvent(QCloseEvent* Event) {
  TSorteringBaseQueForm::closeEvent(Event);
  // The base form may refuse to close. Then the server, the replay and the test socket must go on
  // running.
  if (!Event->isAccepted()) return;
  CloseTestSocket();
  TimerAutoRead->stop();
  Server->Close();
}

// ---------------------------------------------------------------------------
// Test panel

bool TSorteringCelox::SendTestPacket() {
  // The memo's text is sent as Windows-1252, the encoding the packet reader falls back to when
  // bytes are not UTF-8.
  const std::string text = Utf8ToCp1252(MemoCeloxText->toPlainText().toStdString());
  // Compression comes first because the length word counts the compressed bytes that follow it.
  const std::string frame = CeloxFrame(CeloxCompress(text, 9));
  // The frame as sent, for the developer.
  const std::string folder = LocalPath(TmpFolder);
  CreateDirPath(folder);
  {
    std::ofstream out(folder + "/CeloxTest.txt", std::ios::binary | std::ios::trunc);
    out.write(frame.data(), static_cast<std::streamsize>(frame.size()));
  }
  if (!ClientSocketTest) {
    // The socket is made once and reused, so readyRead is connected once and an answer is not
    // logged several times.
    ClientSocketTest = new QTcpSocket(this);
    connect(ClientSocketTest, &QTcpSocket::readyRead, this, [this] {
      const QByteArray answer = ClientSocketTest->readAll();
      AddLogLine("Test: the receiver answered " + answer.toStdString());
    });
  }
  if (ClientSocketTest->state() != QAbstractSocket::ConnectedState) {
    // This also ends an attempt that is still connecting, together with any frame queued on it,
    // since connectToHost needs an unconnected socket.
    ClientSocketTest->abort();
    // The line's own server answers on this thread: connect without
    // blocking it.
    ClientSocketTest->connectToHost(ETestCeloxIP->text().trimmed(),
                                    static_cast<quint16>(ETestCeloxPort->GetInt()));
  }
  // The connection may still be under way: the socket keeps the bytes and sends them once it is
  // connected.
  ClientSocketTest->write(frame.data(), static_cast<qint64>(frame.size()));
  AddLogLine("Test: sent " + std::to_string(frame.size()) + " bytes to " +
             ETestCeloxIP->text().toStdString() + ":" + ETestCeloxPort->text().toStdString());
  return true;
}

void TSorteringCelox::CloseTestSocket() {
  // The object is kept; the next SendTestPacket finds it unconnected and connects it again.
  if (ClientSocketTest) ClientSocketTest->abort();
}

void TSorteringCelox::BtnProgramClick() {
  // This only fills the memo; the text goes out when the test button calls SendTestPacket.
  MemoCeloxText->setPlainText(QString::fromStdString(CeloxSampleProgram()));
}

void TSorteringCelox::BtnProduktListClick() {
  MemoCeloxText->setPlainText(QString::fromStdString(CeloxSampleProductList()));
}

void TSorteringCelox::BtnClrClick() { MemoCeloxText->clear(); }

void TSorteringCelox::CAutoReadClick() {
  if (!CAutoRead->isChecked()) {
    TimerAutoRead->stop();
    return;
  }
  QDir dir(QString::fromStdString(LocalPath(TestFolder)));
  // Sorting by time puts the newest file first, so the reversed order replays the files from the
  // oldest on.
  ReplayFiles = dir.entryList(QDir::Files, QDir::Time | QDir::Reversed);
  // The position is kept one below the next file because TimerAutoReadTimer counts up first: start
  // number 1 gives 0 here, 1 on the first step and so index 0. A start number of 0 or less also
  // begins with the first file.
  ReplayPos = std::max(0, EAutoFilStartNr->GetInt() - 1);
  if (EAutoInterval->GetInt() < 1) EAutoInterval->setText("1000");
  if (ReplayFiles.isEmpty()) {
    CAutoRead->setChecked(false);
    return;
  }
  TimerAutoRead->start(EAutoInterval->GetInt());
}

void TSorteringCelox::TimerAutoReadTimer() {
  // The decode button calls this too, possibly while the timer is running. Stopping it keeps one
  // step from being followed early by another.
  TimerAutoRead->stop();
  if (!ReplayFiles.isEmpty()) {
    // The position counts files from 1.
    ++ReplayPos;
    if (ReplayPos > ReplayFiles.size()) {
      // The end is passed, as with position 4 of 3 files: the start number goes back to 1 and the
      // replay ends.
      EAutoFilStartNr->setText("1");
      CAutoRead->setChecked(false);
    } else if (ReplayPos == EAutoFilStoppNr->GetInt()) {
      // The file at the stop number is not read. With start 1 and stop 5, files 1 to 4 are handled
      // and 5 is left as the new start number.
      EAutoFilStartNr->setText(QString::number(ReplayPos));
      CAutoRead->setChecked(false);
    } else {
      const QString name = ReplayFiles[ReplayPos - 1];
      setWindowTitle(QString::number(ReplayPos) + " " + name);
      QFile f(QString::fromStdString(LocalPath(TestFolder)) + "/" + name);
      // A file that cannot be opened is passed over, and the replay goes on with the next one.
      if (f.open(QIODevice::ReadOnly)) {
        const std::string bytes = f.read(CeloxMaxPacketText).toStdString();
        MemoCeloxText->setPlainText(ShownText(bytes));
        // The bytes take the same way as a packet from the grader, except that nothing is stored.
        // A replayed product list therefore adds to the exit weights.
        HandleMsg(bytes, false);
      }
    }
  }
  // The branches above end the replay by unticking the box, so its state decides here whether
  // another step follows. The interval counts from the end of this file's handling.
  if (CAutoRead->isChecked()) {
    if (ReplayFiles.isEmpty()) CAutoRead->setChecked(false);
    else TimerAutoRead->start(std::max(1, EAutoInterval->GetInt()));
  }
}

// One click makes one replay step. The file list is filled by CAutoReadClick, so before that has
// run there is nothing to read.
void TSorteringCelox::BtnSendTestProgramDataClick() { TimerAutoReadTimer(); }

// ---------------------------------------------------------------------------

void RegisterCeloxScreens() {
  // A new form is built on each request and belongs to Owner; the screen arguments are not used.
  RegisterScreen("TSorteringCelox", [](QWidget* Owner, const TScreenArgs&) -> QWidget* {
    return new TSorteringCelox(Owner);
  });
}

void RegisterCeloxFormsForLayout() {
  // Building the form is more than drawing it: the constructor runs InitMachine, so a form made
  // for its layout also starts listening on the Celox port and replays recent programs.
  RegisterForm(
      "TSorteringCelox", [](QWidget* Owner) -> QWidget* { return new TSorteringCelox(Owner); },
      "The grading line of a Celox grader");
}

#include "moc_SorteringCelox.cpp"
