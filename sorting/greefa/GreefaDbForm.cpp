// The Greefa database grading line: its setup, removal and test pages, the
// registration of deliveries with the grader and the reading of the
// grader's running and finished results onto the exit rows.

#include "sorting/greefa/GreefaDbForm.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPalette>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "codes/CodeFields.h"
#include "codes/MyFK.h"
#include "deliveries/LeveringCalc.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/ConfigFiles.h"
#include "foundation/lib/MyFile.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/WorkFolder.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/NamedControls.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"

namespace {

// Fallbacks for the keys Remove1 to Remove6, in field order. ReadMachineSettings passes entry i as
// the default for key i + 1, so the order here decides which ERemove field shows which name.
constexpr const char* kRemoveDefaults[GreefaRemovalGroupCount] = {
    "Klasse I fordeling", "Klasse II fordeling", "", "", "", ""};
// The waste row in GetClassesAndResult subtracts the kg of the removal group with this name. The
// lookup goes through RemovalGroups, so without a group of this name there is no waste row.
constexpr const char* kWasteSource = "Klasse II fordeling";
constexpr const char* kWasteName = "Utkast";
// Shared by the input limit of the ERemove fields and the cut in CopyRemovalNames, so a name typed
// on the page and the name compared with the grader's groups have the same limit.
constexpr std::size_t kRemovalNameLength = 40;

// A Width of 0 sets no fixed width and leaves the size to the layout the field is put in.
TMyEdit* Edit(QWidget* Parent, const char* Name, int Width = 0) {
  auto* e = new TMyEdit(Parent);
  e->setObjectName(Name);
  if (Width > 0) e->setFixedWidth(Width);
  return e;
}

// Triple holds the caption in several languages between "¦" marks. The texts are set first and
// SetLan then picks the one for CurrentLan.
TMyBitBtn* Button(QWidget* Parent, const char* Name, const std::string& Triple) {
  auto* b = new TMyBitBtn(Parent);
  b->setObjectName(Name);
  b->SetLanCaptions(Triple);
  b->SetLan(CurrentLan);
  return b;
}

TMyCheck* Check(QWidget* Parent, const char* Name, const std::string& Triple) {
  auto* c = new TMyCheck(Parent);
  c->setObjectName(Name);
  c->SetLanCaptions(Triple);
  c->SetLan(CurrentLan);
  return c;
}

// The price-group field of a row emptied (and no longer marked as an
// unmatched class).
void EmptyPriceGroupText(TQueueExitRow& Row) {
  // A row may lack its price-group field; there is then nothing to empty.
  if (!Row.EGr) return;
  Row.EGr->setText(QString());
  QPalette p = Row.EGr->palette();
  p.setColor(QPalette::Text, Qt::black);
  Row.EGr->setPalette(p);
  // Colour and property mark the same state, so they are reset together; a class put here later
  // does not inherit the mark of the one before.
  Row.EGr->setProperty("classMissing", false);
}

// Makes the file at Local readable and writable by its owner only,
// creating it (empty) when it is missing; true when it is so.
bool KeepOwnerOnly(const std::string& Local) {
  std::error_code ec;
  const std::filesystem::path path(Local);
  // A failure to make the folder is not handled here, because the open below then fails and gives
  // the false result.
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  // Without O_TRUNC the settings already in an existing file are kept. The mode 0600 counts only
  // when the file is created, which is why fchmod follows for a file that was there before.
  const int fd = ::open(Local.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const bool ok = ::fchmod(fd, 0600) == 0;
  // close stands first in the condition, so the descriptor is released even when fchmod failed;
  // both must succeed for a true result.
  return ::close(fd) == 0 && ok;
}

// True when the file at Local exists and others than its owner may read
// or write it.
bool OpenToOthers(const std::string& Local) {
  struct stat st {};
  // The mask 077 covers the group's and the others' bits. Mode 0640 gives 040 and so true, mode
  // 0600 gives 0 and so false. A file that cannot be looked up, such as a missing one, also gives
  // false.
  return ::stat(Local.c_str(), &st) == 0 && (st.st_mode & 077) != 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// Creation

TSorteringGreefaVison::TSorteringGreefaVison(QWidget* Owner) : TSorteringBaseQueForm(Owner) {
  setObjectName("SorteringGreefaVison");
  // The registration goes through a replaceable call, so InsertSuppliedOrder can be run without
  // the grader's procedure. The default refers to this form's Db and is valid only as long as the
  // form lives.
  InsertSuppliedOrderCall = [this](const std::vector<TGreefaParam>& Params) {
    return Db.InsertSuppliedOrder(Params);
  };
  BuildGreefaControls();
  // The queue form read its settings and started its machine while it was
  // being built, before this line's own steps existed: the server field
  // starts empty, then the line's settings are read and the line started.
  EGreefaServer->clear();
  {
    TIniFile ini(QueueSettingsFile());
    ReadMachineSettings(ini);
  }
  InitMachine();
  // The fields are hidden below this level, not left out, so the code that reads EGreefaLot and
  // cDump on each pass needs no null checks.
  const bool developer = CurrentUser.Level >= 11;
  EGreefaLot->setVisible(developer);
  LGreefaLot->setVisible(developer);
  cDump->setVisible(developer);
  // "Reset" reads the grader's batch and delivery number again; the
  // machine reset has nothing to reset on this grader.
  BtnResetAndStart->SetLanCaptions("¦Reset¦Reset¦Reset¦¦");
  BtnResetAndStart->SetLan(CurrentLan);
  BtnResetAndStart->SetLanHints(
      "¦Leser lotnr og leveringsnummer på nytt fra Greefa¦Re-Reads lot number and delivery number "
      "from Greefa¦Les lotnr og leveringsnummer på nytt frå Greefa¦¦");
  BtnResetAndStart->setVisible(true);
  BtnResetAndStart->setEnabled(true);
  BtnResetMaskin->setVisible(false);
  connect(BtnResetAndStart, &QPushButton::clicked, this, [this] { ResetLotSearch(); });
  // After the queue form's own step (connected before): the next batch is
  // looked for again.
  connect(BtnStartNextParti, &QPushButton::clicked, this, [this] { ResetLotSearch(); });
  AnchorAtCurrentSize(this);
}

// The timer belongs to the queue form, which is destroyed after this class. It is stopped first so
// that no tick comes between closing the database and the end of the form.
TSorteringGreefaVison::~TSorteringGreefaVison() {
  if (Timer1) Timer1->stop();
  Db.Close();
}

void TSorteringGreefaVison::BuildGreefaControls() {
  // ---- the connection, on the setup page ----
  GGreefa = new TMyGroup(TabOppsett);
  GGreefa->setObjectName("GGreefa");
  GGreefa->SetCaptions("Greefa", "Greefa", "Greefa");
  auto* g = new QGridLayout(GGreefa);
  EGreefaServer = Edit(GGreefa, "EGreefaServer", 200);
  EGreefaPort = Edit(GGreefa, "EGreefaPort", 70);
  EGreefaPort->SetDataType(eInt);
  EGreefaPort->SetAllowNegative(false);
  EGreefaDatabase = Edit(GGreefa, "EGreefaDatabase", 160);
  EGreefaUser = Edit(GGreefa, "EGreefaUser", 160);
  EGreefaPassword = Edit(GGreefa, "EGreefaPassword", 160);
  EGreefaPassword->setEchoMode(QLineEdit::Password);
  CGreefaCalcUtkast = Check(GGreefa, "CGreefaCalcUtkast",
                            "¦Beregn utkast fra transportband - \"Klasse II fordeling\"¦Calculate "
                            "disposed from conveyors - \"Klasse II fordeling\"¦Rekn utkast frå "
                            "transportband - \"Klasse II fordeling\"¦¦");
  EGreefaLot = Edit(GGreefa, "EGreefaLot", 100);
  cDump = Check(GGreefa, "cDump", "Dump");
  AddCaptioned(g, 0, 0, "Greefa Server", EGreefaServer);
  AddCaptioned(g, 0, 2, "Port", EGreefaPort);
  AddCaptioned(g, 1, 0, "¦Database¦Database¦Database¦¦", EGreefaDatabase);
  AddCaptioned(g, 2, 0, "¦Bruker¦User¦Brukar¦¦", EGreefaUser);
  AddCaptioned(g, 3, 0, "¦Passord¦Password¦Passord¦¦", EGreefaPassword);
  g->addWidget(CGreefaCalcUtkast, 4, 0, 1, 4);
  LGreefaLot = AddCaptioned(g, 5, 0, "Greefa lot", EGreefaLot);
  g->addWidget(cDump, 5, 2);
  g->setColumnStretch(4, 1);
  // The group joins the setup page's own layout when there is one; otherwise it becomes a page of
  // its own, so the connection settings can be reached in both cases.
  if (TabOppsett->layout())
    TabOppsett->layout()->addWidget(GGreefa);
  else
    PageControl1->addTab(GGreefa, "Greefa");

  // ---- the groups kept off the rows ----
  TabOverstyring = new QWidget;
  TabOverstyring->setObjectName("TabOverstyring");
  PageControl1->addTab(TabOverstyring, "Overstyring");
  {
    auto* v = new QVBoxLayout(TabOverstyring);
    auto* box = new TMyGroup(TabOverstyring);
    box->setObjectName("GRemove");
    box->SetLanCaptions(
        "¦Ignorer klasser i korrigert resultat¦Ignore classes in corrected result¦Ignorer klassar "
        "i korrigert resultat¦¦");
    box->SetLan(CurrentLan);
    auto* rg = new QGridLayout(box);
    for (int i = 0; i < GreefaRemovalGroupCount; ++i) {
      // Object names and captions count from 1 while the array counts from 0: ERemove[0] is
      // "ERemove1" and is stored under the key "Remove1".
      const std::string name = "ERemove" + std::to_string(i + 1);
      ERemove[static_cast<std::size_t>(i)] = Edit(box, name.c_str(), 260);
      ERemove[static_cast<std::size_t>(i)]->setMaxLength(static_cast<int>(kRemovalNameLength));
      AddCaptioned(rg, i, 0, std::to_string(i + 1), ERemove[static_cast<std::size_t>(i)]);
    }
    v->addWidget(box);
    v->addStretch(1);
  }

  // ---- the test page: the line's four queries ----
  TabTest = new QWidget;
  TabTest->setObjectName("TabTest");
  PageControl1->addTab(TabTest, "Test");
  {
    auto* v = new QVBoxLayout(TabTest);
    auto* row = new QHBoxLayout;
    v->addLayout(row);
    ComboBoxQuery = new QComboBox(TabTest);
    ComboBoxQuery->setObjectName("ComboBoxQuery");
    ComboBoxQuery->setEditable(false);
    // The entries are added in query number order, because BtnGoClick passes the list's current
    // index to RunQuery as the query number. Sorting or inserting entries here would run another
    // query than the one shown.
    for (int q = 0; q < GreefaQueryCount; ++q)
      ComboBoxQuery->addItem(QString::fromLatin1(GreefaQueryText(q)));
    ETestLot = Edit(TabTest, "ETestLot", 100);
    ETestLot->setText("1000");
    BtnGo = Button(TabTest, "BtnGo", "Go");
    BtnExportTest = Button(TabTest, "BtnExportTest", "¦Til regneark¦To spreadsheet¦Til rekneark¦¦");
    row->addWidget(ComboBoxQuery, 1);
    AddCaptioned(row, "Lot", ETestLot);
    row->addWidget(BtnGo);
    row->addWidget(BtnExportTest);
    ViewTest = new TView(TabTest);
    ViewTest->setObjectName("ViewTest");
    v->addWidget(ViewTest, 1);
    connect(BtnGo, &QPushButton::clicked, this, [this] { BtnGoClick(); });
    connect(BtnExportTest, &QPushButton::clicked, this, [this] { ViewTest->ExportToSpreadsheet(); });
  }
}

void TSorteringGreefaVison::SetGreefaCaption(const std::string& Text) { SetCaption(Text); }

// ---------------------------------------------------------------------------
// Settings

TGreefaDbSettings TSorteringGreefaVison::DbSettings() const {
  // Turns the raw field texts into usable settings, and is used both for connecting and for
  // saving. An empty database or user name leaves the value the struct starts with.
  TGreefaDbSettings s;
  s.Server = TrimText(EGreefaServer->text().toStdString());
  const std::int32_t port = EGreefaPort->GetInt();
  // Only 1 to 65535 is taken as typed; 0 or 70000, for example, gives GreefaDefaultPort.
  s.Port = port > 0 && port <= 65535 ? port : GreefaDefaultPort;
  const std::string database = TrimText(EGreefaDatabase->text().toStdString());
  if (!database.empty()) s.Database = database;
  const std::string user = TrimText(EGreefaUser->text().toStdString());
  if (!user.empty()) s.User = user;
  // The password is not trimmed like the other texts, since leading and trailing blanks may belong
  // to it.
  s.Password = EGreefaPassword->text().toStdString();
  return s;
}

// RemovalGroups is what the grader's groups are compared with, not the fields, so a name typed on
// the page counts only once this has run, after settings are read or written. Only the names are
// replaced; the kg gathered so far stay.
void TSorteringGreefaVison::CopyRemovalNames() {
  for (int i = 0; i < GreefaRemovalGroupCount; ++i)
    RemovalGroups[static_cast<std::size_t>(i)].Name =
        Utf8Left(ERemove[static_cast<std::size_t>(i)]->text().toStdString(), kRemovalNameLength);
}

// Fills the fields only and does not connect. The constructor calls it before InitMachine, and it
// runs after BuildGreefaControls because it writes straight to the fields made there.
void TSorteringGreefaVison::ReadMachineSettings(TIniFile& File) {
  TSorteringBaseQueForm::ReadMachineSettings(File);
  EGreefaServer->setText(QString::fromStdString(File.GetStr("GreefaSQL", "")));
  EGreefaPort->SetInt(File.GetInt("GreefaPort", GreefaDefaultPort));
  EGreefaDatabase->setText(QString::fromStdString(File.GetStr("GreefaDatabase", "GreefaDB")));
  EGreefaUser->setText(QString::fromStdString(File.GetStr("GreefaUser", "Greefa_PUBLIC")));
  std::string password;
  if (File.ReadValue(GreefaPasswordKey, password)) {
    // A settings file holding the password that others may read (copied in,
    // or written before) is made the owner's alone.
    if (!File.FileName().empty() && OpenToOthers(LocalPath(File.FileName())))
      KeepOwnerOnly(LocalPath(File.FileName()));
  } else {
    // The grader's default, as the installation ships it.
    const std::string defaults =
        ConfigFolder.empty() ? std::string(GreefaDefaultsFile) : ConfigFolder + "/GreefaDb.cfg";
    // The shipped file is read only when the line's own settings give no password, so a password
    // of the line's own takes precedence. Without the key here as well, the field becomes empty.
    TIniFile shipped(defaults);
    password = shipped.GetStr(GreefaPasswordKey, "");
  }
  EGreefaPassword->setText(QString::fromStdString(password));
  CGreefaCalcUtkast->setChecked(File.GetInt("GreefaCalcUtKast", 0) != 0);
  for (int i = 0; i < GreefaRemovalGroupCount; ++i)
    ERemove[static_cast<std::size_t>(i)]->setText(QString::fromStdString(
        File.GetStr("Remove" + std::to_string(i + 1), kRemoveDefaults[i])));
  CopyRemovalNames();
}

void TSorteringGreefaVison::WriteMachineSettings(TIniFile& File) {
  TSorteringBaseQueForm::WriteMachineSettings(File);
  // The values are saved as DbSettings gives them, not as typed: a port field of 0 is stored as
  // GreefaDefaultPort, and an emptied database name as the struct's default.
  const TGreefaDbSettings s = DbSettings();
  File.PutStr("GreefaSQL", s.Server);
  File.PutInt("GreefaPort", s.Port);
  File.PutStr("GreefaDatabase", s.Database);
  File.PutStr("GreefaUser", s.User);
  // The password only into a file its owner alone may read.
  if (File.FileName().empty() || KeepOwnerOnly(LocalPath(File.FileName())))
    File.PutStr(GreefaPasswordKey, s.Password);
  else
    AddLogLine("The password is not saved: the settings file " + File.FileName() +
               " cannot be made readable by its owner only");
  File.PutInt("GreefaCalcUtKast", CGreefaCalcUtkast->isChecked() ? 1 : 0);
  for (int i = 0; i < GreefaRemovalGroupCount; ++i)
    File.PutStr("Remove" + std::to_string(i + 1),
                ERemove[static_cast<std::size_t>(i)]->text().toStdString());
  // The new names take effect from the next reading of a finished batch, without a restart of the
  // line.
  CopyRemovalNames();
  // A changed connection is taken at once.
  if (GreefaConnectionText(s, true) != connectedWith_) MachineConnected = ConnectSQL();
}

// ---------------------------------------------------------------------------
// Machine operations

void TSorteringGreefaVison::DeliveryAdded(std::int32_t Kind, const TLeveringRecord& Delivery,
                                          const TMedlemRecord& Member) {
  // The queue form handles each kind of delivery; only Kind 1 is also registered with the grader.
  TSorteringBaseQueForm::DeliveryAdded(Kind, Delivery, Member);
  if (Kind == 1) InsertSuppliedOrder(Delivery, Member);
}

void TSorteringGreefaVison::StartNewSorting(const TLeveringRecord& Delivery,
                                            const TMedlemRecord& Member) {
  TSorteringBaseQueForm::StartNewSorting(Delivery, Member);
  // The queue form holds back the bookings of the exits until its "Reset
  // og Start" is pressed; here that button is the grader's "Reset", and the
  // rows' kg are the grader's from the start.
  TrackOutputs = true;
  // Removes any styling the queue form's step has left on the button, and the next line enables it
  // again, so that "Reset" can be pressed while the sorting runs.
  BtnResetAndStart->setStyleSheet(QString());
  BtnResetAndStart->setEnabled(true);
  // With an open connection the new sorting looks for its own batch. Without one, the batch
  // number, order number and caption are left as they are.
  if (Db.IsOpen()) ResetLotSearch();
}

void TSorteringGreefaVison::ShowNextLot(const TLeveringRecord& Delivery,
                                        const TMedlemRecord& Member) {
  TSorteringBaseQueForm::ShowNextLot(Delivery, Member);
  // The delivery is registered when it is shown as the next lot, which gives the grader the order
  // before its sorting is started here.
  InsertSuppliedOrder(Delivery, Member);
}

// Starts the line afresh: clock, log, batch search and removal kg. The names in RemovalGroups are
// kept, which matters because the constructor reads the settings just before this.
bool TSorteringGreefaVison::InitMachine() {
  TSorteringBaseQueForm::InitMachine();
  // One tick a second sets how often the grader is read.
  if (Timer1) Timer1->setInterval(1000);
  ShowTimeUsed = true;
  TimeStart = Now();
  TTimeStart->setText(QString::fromStdString(DateTimeText(true, TimeStart)));
  Memo1->SetText("");
  GreefaLot.clear();
  GreefaOrder.clear();
  LotSearching = true;
  for (TGreefaRemovalGroup& g : RemovalGroups) g.Kg = 0;
  return true;
}

// The batch and order numbers are dropped whether or not the connection succeeds, so none of them
// is carried over from the earlier connection.
bool TSorteringGreefaVison::ConnectMachine() {
  const bool connected = ConnectSQL();
  GreefaLot.clear();
  GreefaOrder.clear();
  return connected;
}

// One pass gives class names, counts and kg together, so reading the program and reading the
// results are the same operation on this line.
bool TSorteringGreefaVison::ReadProgramAndExits() { return GetClassesAndResult(); }
bool TSorteringGreefaVison::ReadResults() { return GetClassesAndResult(); }

bool TSorteringGreefaVison::ResetResults() {
  GreefaLot.clear();
  GreefaOrder.clear();
  return true;
}

void TSorteringGreefaVison::FinishLotHook() {
  TSorteringBaseQueForm::FinishLotHook();
  auto& s = RunningSorting;
  // The grader's note is put in front of the existing text and the whole is cut to 200, so the end
  // of the older text is lost first. A note of 60 before a text of 180 makes 240, and the last 40
  // of the old text go.
  s.AnmerkningLager.set(
      Utf8Left(GreefaLotNote(GreefaLot, RemovalGroups) + s.AnmerkningLager.get(), 200));
}

// ---------------------------------------------------------------------------
// The grader's database

bool TSorteringGreefaVison::ConnectSQL() {
  const TGreefaDbSettings s = DbSettings();
  AddLogLine("ConnectSQL connecting to: " + s.Server);
  // Recorded before the attempt, so it also stands for settings that failed. WriteMachineSettings
  // compares with it, and saving unchanged settings therefore does not try again. This text is
  // kept for the comparison; the one logged below is built with the flag false.
  connectedWith_ = GreefaConnectionText(s, true);
  if (s.Server.empty()) {
    // No grader configured: no connection, and none kept from before.
    Db.Close();
    return false;
  }
  // The old connection is closed before the new one is opened, so a failed attempt leaves no link
  // to the former server.
  Db.Close();
  AddLogLine("ConnectionString = " + GreefaConnectionText(s, false));
  std::string error;
  // OpenDatabase, when set, replaces the normal opening. Its true result is not enough alone: Db
  // itself must also report that it is open.
  const bool opened = OpenDatabase ? OpenDatabase(Db, s, error) : Db.Open(s, error);
  if (opened && Db.IsOpen()) {
    AddLogLine("ConnectSQL OK");
    return true;
  }
  if (!error.empty())
    AddLogLine("ConnectSQL Server Exception: " + WithoutSecret(error, s.Password));
  else
    AddLogLine("ConnectSQL Server ERROR: NOT CONNECTED ");
  return false;
}

void TSorteringGreefaVison::InsertSuppliedOrder(const TLeveringRecord& Delivery,
                                                const TMedlemRecord&) {
  // A delivery whose RecNo is 0, or a line without connection, is passed over silently, with
  // neither log line nor caption.
  if (!Db.IsOpen() || Delivery.Header.RecNo == 0) return;
  TGreefaOrderInput in;
  in.LeveringNr = Delivery.LeveringNr;
  in.Okologisk = Delivery.Okologisk != 0;
  // The clock is read once, so the year and the day sent with the order belong to the same moment
  // even around midnight.
  const double now = Now();
  int year = 0, month = 0, day = 0;
  DecodeDateValue(now, year, month, day);
  in.Year = year;
  // Cuts off the time of day and leaves the whole day: 45000.75 becomes 45000.
  in.Today = std::floor(now);
  in.Kg = LeveringKg(Delivery);
  in.Crates = Delivery.AntKasser;
  in.MedlemNr = Delivery.MedlemNr;
  // The key "F2|F1" takes its values in that order, Hovedgruppe for F2 and Undergruppe for F1.
  // When there is no table or no match, VarietyCode keeps its initial value and the order is still
  // sent.
  if (dBFK) {
    TFKRecord variety{};
    if (dBFK->GetSlaveCode("F2|F1", Delivery.Hovedgruppe.get(), Delivery.Undergruppe.get(),
                           &variety))
      in.VarietyCode = SortVareKode1(variety);
  }
  const std::vector<TGreefaParam> params = GreefaSuppliedOrderParams(in);
  AddLogLine("public_InsertSuppliedOrder: Inserting OrderNumber " +
             std::to_string(Delivery.LeveringNr));
  // An empty call is turned into a reply that is not Done, so it ends in the same logged and shown
  // failure as a call that went wrong.
  const TGreefaProcedureReply reply = InsertSuppliedOrderCall
                                          ? InsertSuppliedOrderCall(params)
                                          : TGreefaProcedureReply{false, 0, "", "no call"};
  if (!reply.Done) {
    const std::string text =
        "public_InsertSuppliedOrder failed " + WithoutSecret(reply.Error, DbSettings().Password);
    AddLogLine(text);
    SetGreefaCaption(text);
    return;
  }
  // Done means only that the call was carried out; the grader's own answer is in Result and Mess.
  // Both are logged, while the caption changes only if they give a text that is not blank.
  const std::string text = GreefaResultText(reply.Result, params, reply.Mess);
  AddLogLine("ResultCode = " + std::to_string(reply.Result) + " " + reply.Mess);
  if (!TrimText(text).empty()) SetGreefaCaption(text);
}

// Returns to the searching state. Clearing PrisGruppe makes PlaceClass put the class on the row
// again even when its name is unchanged. The loop goes one row past the machine rows because a
// class may also stand there, and fixed rows keep their price group.
void TSorteringGreefaVison::ResetLotSearch() {
  for (int i = 1; i <= QueueMachineRows + 1; ++i)
    if (!ExitRow(i).Fixed) ExitRow(i).PrisGruppe = 0;
  GreefaLot.clear();
  GreefaOrder.clear();
  LotSearching = true;
  SetGreefaCaption("LOOKING FOR GREEFA LOT NUMBER WHEN MORE THAN 1.0 KG IS GRADED");
}

// Rows up to QueueMachineRows are accepted at once. A higher row is accepted only within
// QueueExitRows and when it is not fixed; the range is tested first, so ExitRow is not asked for a
// row beyond the last. On true, the caller ends its pass.
bool TSorteringGreefaVison::TooManyClasses(int N) {
  if (N <= QueueMachineRows) return false;
  if (N <= QueueExitRows && !ExitRow(N).Fixed) return false;
  const std::string text = "To many classes " + std::to_string(N) + ",ignoring rest";
  AddLogLine(text);
  SetGreefaCaption(text);
  return true;
}

// Works in two modes. With WeightFromCount the kg come from the fruit count and the row's mean
// weight; otherwise the grader's kg are kept and the mean weight is worked out from them. The kg
// used are returned, so the caller's sum follows the same mode as the rows.
double TSorteringGreefaVison::PlaceClass(int N, const std::string& Name, std::int32_t Count,
                                         double Kg) {
  TQueueExitRow& row = ExitRow(N);
  if (WeightFromCount) {
    // The kg from the mean weight the row holds (its price group's, or
    // typed).
    double mean = row.ESnitt ? row.ESnitt->GetFloat() : row.MeanWeight;
    // A mean weight of practically zero would give no kg at all, and the batch start could then
    // not be seen from the sum. It is replaced by 1 gram, so 500 fruits count as 0.5 kg.
    if (mean < 0.001) {
      AddLogLine("Snittvekt zero for outlet " + std::to_string(N));
      mean = 1;
    }
    // Grams to kg: 500 fruits of 180 g give 500 * 180 / 1000 = 90 kg.
    Kg = Count * mean / 1000;
  }
  const std::string shown = row.EGr ? row.EGr->text().toStdString() : std::string();
  // The class is put on the row only when its name differs from the one shown or the row has no
  // price group. This spares the lookup on ticks where nothing has changed.
  if (Name != shown || row.PrisGruppe <= 0) SetExitClass(N, Name, 0, 0, 0);
  if (!WeightFromCount) {
    // The grader's own mean weight, shown after the class has been put on
    // the row (which shows its price group's).
    const double mean = Count < 1 ? 0 : Kg / Count * 1000;
    row.MeanWeight = mean;
    if (row.ESnitt) row.ESnitt->SetFloat(mean);
  }
  SetExitKg(N, Kg);
  if (row.EOutlet) row.EOutlet->clear();
  return Kg;
}

// A From below 1 starts at row 1, and one past the last machine row does nothing. Since the
// price-group text is emptied, a class that comes back to the row differs from the shown text and
// is put on again by PlaceClass.
void TSorteringGreefaVison::EmptyRows(int From) {
  for (int i = std::max(1, From); i <= QueueMachineRows; ++i) {
    TQueueExitRow& row = ExitRow(i);
    EmptyPriceGroupText(row);
    if (row.EKg) row.EKg->clear();
    if (row.EOutlet) row.EOutlet->clear();
  }
}

// Moves through three states. While LotSearching is true and GreefaLot empty, it shows running
// results and waits for a batch; with GreefaLot known it watches that batch; with LotSearching
// false it shows the finished one. The last state lasts until ResetLotSearch or InitMachine. The
// result is false without a connection or when there are too many classes.
bool TSorteringGreefaVison::GetClassesAndResult() {
  if (!Db.IsOpen()) return false;
  // A batch number typed by hand is read as a finished batch.
  const std::string typed = TrimText(EGreefaLot->text().toStdString());
  if (!typed.empty()) {
    // The typed number is taken once and the field cleared. With the search switched off the sum
    // stays 0, so the same pass goes through the end-of-batch step and reads this batch's results.
    GreefaLot = typed;
    EGreefaLot->clear();
    LotSearching = false;
  }
  std::string error;
  // The running results, while a batch is looked for or watched.
  double sum = 0;
  if (LotSearching) {
    std::vector<TGreefaRunningRow> rows;
    if (!Db.ReadRunningResults(rows, error))
      AddLogLine("GetClassesAndResult FAILED WITH EXCEPTION " + error);
    int n = 0;
    for (const TGreefaRunningRow& r : rows) {
      ++n;
      if (TooManyClasses(n)) return false;
      // The program name is taken from the first running row alone and stands for the whole
      // grading.
      if (n == 1)
        GPrisGruppe->setTitle(QString::fromStdString(GreefaProgramName(r.SortingProgram)));
      // The grader gives grams, so 2500 becomes 2.5 kg. The sum takes the kg PlaceClass returns,
      // which with WeightFromCount are those worked out from the count.
      sum += PlaceClass(n, TrimText(r.Description), r.FruitCount, r.Grams / 1000);
    }
    EmptyRows(n + 1);
  }
  // The start of a batch: the grader's one batch of status 10.
  if (LotSearching && sum > 1.0 && GreefaLot.empty()) {
    // As long as no single open batch is found, GreefaLot stays empty and this step runs again on
    // the next tick, moving the start time along. Once the batch is known the start time stands
    // still.
    TimeStart = Now();
    TTimeStart->setText(QString::fromStdString(DateTimeText(true, TimeStart)));
    SetGreefaCaption("GRADING STARTED ....");
    std::vector<TGreefaLot> lots;
    if (!Db.ReadOpenLots(lots, error))
      AddLogLine("GetClassesAndResult: View_SortingLots FAILED WITH EXCEPTION " + error);
    // With no open batch or several, it cannot be told which one is being graded, so none is
    // chosen.
    if (lots.size() == 1) {
      GreefaLot = lots[0].Lot;
      GreefaOrder = lots[0].Order;
      SetGreefaCaption("GREEFA LOT NUMBER = " + GreefaLot + ", Leveringsnummer = " + GreefaOrder);
    }
  }
  // The end of the batch.
  if (sum < 0.5 && !GreefaLot.empty()) {
    // Start and end have different limits: a batch taken at 1.2 kg is still watched at 0.7 kg and
    // ends at 0.3 kg. This step also runs on each later pass for the finished batch, as the sum is
    // then 0, so the rows are built from empty every time.
    LotSearching = false;
    EmptyRows(1);
    for (int i = 1; i <= QueueMachineRows; ++i) {
      ExitRow(i).PrisGruppe = 0;
      // Utgang counts from 0 and the exit rows from 1. Clearing it keeps kg of the running results
      // from remaining on exits that the finished batch does not use.
      RunningSorting.Utgang[i - 1] = TSorteringUtgang{};
    }
  }
  if (LotSearching) return true;

  // The finished batch, read again on every tick until the next batch.
  SetGreefaCaption("GREEFA LOT NUMBER = " + GreefaLot + ", Leveringsnummer = " + GreefaOrder +
                   ", GRADING ON GREEFA IS FINISHED");
  std::vector<TGreefaLotResult> results;
  if (!Db.ReadLotResults(GreefaLot, results, error))
    AddLogLine("GetClassesAndResult: View_SortedLotResults FAILED WITH EXCEPTION " + error);
  // The removal groups' kg are the batch's totals: cleared once, then
  // each of their rows added.
  for (TGreefaRemovalGroup& g : RemovalGroups) g.Kg = 0;
  std::string dumpRows;
  int n = 0;
  for (const TGreefaLotResult& r : results) {
    const std::string group = TrimText(r.Group);
    const double kg = r.Grams / 1000;
    // Collected before the rows are sorted out, so the dump also shows groups without a name and
    // those kept off the exit rows.
    dumpRows += group + "\t" + std::to_string(r.Fruits) + "\t" + FloatText(0, kg) + "\r\n";
    if (group.empty()) continue;
    const int removal = GreefaRemovalIndex(RemovalGroups, group);
    if (removal >= 0) {
      RemovalGroups[static_cast<std::size_t>(removal)].Kg += kg;
      continue;
    }
    ++n;
    if (TooManyClasses(n)) return false;
    PlaceClass(n, group, r.Fruits, kg);
  }
  // The waste row: the conveyor weight less the class II distribution.
  if (CGreefaCalcUtkast->isChecked() && n > 2) {
    // Read only when the waste option is on and at least three classes have been placed.
    std::vector<TGreefaDeviceResult> devices;
    if (!Db.ReadLotDeviceResults(GreefaLot, devices, error))
      AddLogLine("GetClassesAndResult: FROM View_SortedLotDeviceResults FAILED WITH EXCEPTION " +
                 error);
    double conveyor = 0;
    for (const TGreefaDeviceResult& d : devices) {
      // The first device row of type index 1 with a weight above 0 gives the conveyor weight;
      // later ones are not added to it.
      if (conveyor > 0) break;
      if (d.DeviceTypeIndex == 1) conveyor = d.Grams / 1000;
    }
    const int source = GreefaRemovalIndex(RemovalGroups, kWasteSource);
    // The waste row needs a conveyor weight, a next row that exists and is not fixed, and the
    // source group among the removal names. The row count is tested before ExitRow(n + 1) is asked
    // for.
    if (conveyor > 0 && n < QueueExitRows && source >= 0 && !ExitRow(n + 1).Fixed) {
      ++n;
      SetExitClass(n, kWasteName, 0, 0, 0);
      if (ExitRow(n).EGr) ExitRow(n).EGr->setText(kWasteName);
      // With 1000 kg on the conveyor and 300 kg in the source group, the waste row gets 700 kg.
      SetExitKg(n, conveyor - RemovalGroups[static_cast<std::size_t>(source)].Kg);
    }
  }
  // n now includes the waste row, so that row is kept and only those after it are emptied.
  EmptyRows(n + 1);
  if (cDump->isChecked()) {
    // The tick is taken off before writing, so one click gives one attempt, successful or not,
    // instead of a new file every second.
    cDump->setChecked(false);
    CreateDirPath(LocalPath("TMP"));
    if (!SaveStrToFile(Utf8ToCp1252(GreefaDumpHead(RemovalGroups) + dumpRows),
                       LocalPath("TMP\\Dump.txt")))
      AddLogLine("Dump: TMP\\Dump.txt could not be written");
  }
  return true;
}

// ---------------------------------------------------------------------------
// The test page

void TSorteringGreefaVison::BtnGoClick() {
  TGreefaTable table;
  std::string error;
  // The query number is the list's index and the batch number is passed as trimmed text. On
  // failure the grid keeps what it showed before.
  if (!Db.RunQuery(ComboBoxQuery->currentIndex(), TrimText(ETestLot->text().toStdString()), table,
                   error)) {
    AddLogLine("Test FAILED WITH EXCEPTION " + WithoutSecret(error, DbSettings().Password));
    return;
  }
  ShowQueryInView(table, *ViewTest);
}

void ShowQueryInView(const TGreefaTable& Table, TView& View) {
  View.ClearLines();
  std::string header;
  for (const std::string& column : Table.Columns) {
    if (!header.empty()) header += "\r\n";
    // Every column gets the same prefix, and "\r\n" separates the columns. Columns Lot and Grams
    // give "AS0610Lot", a line break and "AS0610Grams".
    header += "AS0610" + TrimText(column);
  }
  View.SetHeader(header);
  for (const std::vector<std::string>& row : Table.Rows) {
    std::string line;
    for (std::size_t i = 0; i < row.size(); ++i) {
      // The separator depends on the index and not on whether the line is empty: a row with an
      // empty first field and then 5 must become "\r5", or the 5 would move into the first column.
      if (i > 0) line += "\r";
      line += row[i];
    }
    View.AddLine(line, 0);
  }
  View.update();
}

// ---------------------------------------------------------------------------

void RegisterGreefaDbScreens() {
  // The registered name ends in "Vision" while the class and its object name end in "Vison". Code
  // that opens the screen by name must use the registered spelling.
  RegisterScreen("TSorteringGreefaVision", [](QWidget* Owner, const TScreenArgs&) -> QWidget* {
    return new TSorteringGreefaVison(Owner);
  });
}

#include "moc_GreefaDbForm.cpp"
