// The Ellips grading lines: the connection to the machine, its program and
// exits on the exit rows, and pieces and kg per exit on every tick.

#include "sorting/ellips/SorteringEllips.h"

#include <QGridLayout>
#include <QLayout>
#include <QTabWidget>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "foundation/lib/Codepage.h"
#include "foundation/lib/ConfigFiles.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/UiBridge.h"
#include "sorting/queue/GradingLineSettings.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/FormRegistry.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/NamedControls.h"
#include "ui/forms/ScreenRegistry.h"

namespace {

void LineErrorBox(const std::string& Text) {
  UiBridge().MessageDlg(LanText(Text), TMsgDlgType::Error, mbOK);
}

void LineInfoBox(const std::string& Text) {
  UiBridge().MessageDlg(LanText(Text), TMsgDlgType::Information, mbOK);
}

std::string EllipsNum(std::int64_t Value) { return std::to_string(Value); }

// The number of lanes, classes and entries of a distribution that are read.
int EllipsLanesOf(const TEfgDistribution& D) {
  // LaneCount is signed and comes from the library, so it is held at both ends: -1 gives 0 and 6
  // gives 4. The class and entry counts below are unsigned 16-bit values and need only the upper
  // limit.
  const int lanes = D.LaneCount;
  return std::clamp(lanes, 0, EllipsLaneRoom);
}
int EllipsClassesOf(const TEfgDistLane& L) {
  const int classes = L.ClassCount;
  return std::min(classes, EllipsClassesPerLane);
}
int EllipsEntriesOf(const TEfgDistClass& C) {
  const int entries = C.EntryCount;
  return std::min(entries, EllipsEntriesPerClass);
}

// Runs Step(position, class, entry) over the distribution's entries with a
// position counter from 0; a class's entries beyond the 20th position are
// skipped. Before each entry Each() runs.
template <class TEach, class TStep>
void EllipsForEachPosition(const TEfgDistribution& D, TEach&& Each, TStep&& Step) {
  // The counter runs on across classes and lanes: if the first class has 3 entries they get
  // positions 0 to 2, and the next class starts at 3.
  int counter = 0;
  for (int l = 0; l < EllipsLanesOf(D); ++l) {
    const TEfgDistLane& lane = D.Lanes[l];
    for (int c = 0; c < EllipsClassesOf(lane); ++c) {
      const TEfgDistClass& cls = lane.Classes[c];
      for (int e = 0; e < EllipsEntriesOf(cls); ++e) {
        Each();
        ++counter;
        // The break leaves only the current class. Later classes still run Each() once and raise
        // the counter, but Step gets no position above 19, which keeps it inside the 72 exit
        // records.
        if (counter > 20) break;
        Step(counter - 1, cls, cls.Entries[e]);
      }
    }
  }
}

// The layout (below Layout) that holds Widget; null when none does.
QLayout* EllipsLayoutHolding(QLayout* Layout, QWidget* Widget) {
  if (!Layout || !Widget) return nullptr;
  if (Layout->indexOf(Widget) >= 0) return Layout;
  for (int i = 0; i < Layout->count(); ++i)
    if (QLayout* inner = EllipsLayoutHolding(Layout->itemAt(i)->layout(), Widget)) return inner;
  return nullptr;
}

std::string EllipsClassNameOf(const TEfgDistClass& C) {
  // A name that fills all 128 bytes has no NUL, hence strnlen. The cut to 80 matches the limit on
  // TEllipsExit::ClassName.
  return Utf8Left(Cp1252ToUtf8(std::string_view(C.Name, strnlen(C.Name, sizeof C.Name))), 80);
}

}  // namespace

// ---------------------------------------------------------------------------
// What both lines share

TSorteringEllipsForm::TSorteringEllipsForm(QWidget* Owner) : TSorteringBaseQueForm(Owner) {
  // Only the controls are made here. StartEllips is left to the constructors of the derived forms,
  // because it reaches overrides such as ReadProgramAndExits, which are not in force while this
  // base is being built.
  BuildEllipsControls();
}

TSorteringEllipsForm::~TSorteringEllipsForm() {
  // The timer is stopped before the connection is released, so that no tick can ask a machine
  // object that is gone.
  if (Timer1) Timer1->stop();
  Ellips.reset();
}

void TSorteringEllipsForm::BuildEllipsControls() {
  GEllips = new TMyGroup(this);
  GEllips->setObjectName("GEllips");
  GEllips->SetCaptions("Ellips", "Ellips", "Ellips");
  auto* g = new QGridLayout(GEllips);
  EGradingIP = new TMyEdit(GEllips);
  EGradingIP->setObjectName("EGradingIP");
  EGradingIP->setFixedWidth(140);
  LPort = NamedLabel(GEllips, "LPort", "(Port 6204)");
  EEllipsLibrary = new TMyEdit(GEllips);
  EEllipsLibrary->setObjectName("EEllipsLibrary");
  // Shows the path a blank field stands for; LibraryPath resolves a blank text through the same
  // function.
  EEllipsLibrary->setPlaceholderText(QString::fromStdString(EfgLibraryLocalPath("")));
  // The library is code the program runs: only users of level 10 and above
  // change its path.
  EEllipsLibrary->SetEditable(CurrentUser.Level >= 10);
  g->addWidget(NamedLabel(GEllips, "", "¦Ellips IP Adresse¦Ellips IP Address¦Ellips IP-adresse¦¦"),
               0, 0);
  g->addWidget(EGradingIP, 0, 1);
  g->addWidget(LPort, 0, 2);
  g->addWidget(NamedLabel(GEllips, "", "¦Ellips-bibliotek¦Ellips library¦Ellips-bibliotek¦¦"), 1,
               0);
  g->addWidget(EEllipsLibrary, 1, 1, 1, 3);
  g->setColumnStretch(3, 1);
  // The group goes on the settings tab when that has a layout, otherwise it becomes a tab of its
  // own.
  if (TabOppsett && TabOppsett->layout())
    TabOppsett->layout()->addWidget(GEllips);
  else if (PageControl1)
    PageControl1->addTab(GEllips, "Ellips");

  BtnHentProgram = new TMyBitBtn(this);
  BtnHentProgram->setObjectName("BtnHentProgram");
  BtnHentProgram->SetLanCaptions("¦Hent program¦Get program¦Hent program¦¦");
  BtnHentProgram->SetLan(CurrentLan);
  BtnHentProgram->setToolTip("Get sorting classes from the sorting machine");
  // Beside "Reset maskin" among the machine buttons.
  QLayout* buttons = TabSorteres ? EllipsLayoutHolding(TabSorteres->layout(), BtnResetMaskin) : nullptr;
  // A grid needs a cell, so the button gets a new row below the existing ones; other layouts
  // simply append it. If no layout holds BtnResetMaskin, the button goes to the tab's own layout.
  if (auto* grid = qobject_cast<QGridLayout*>(buttons))
    grid->addWidget(BtnHentProgram, grid->rowCount(), 0);
  else if (buttons)
    buttons->addWidget(BtnHentProgram);
  else if (TabSorteres && TabSorteres->layout())
    TabSorteres->layout()->addWidget(BtnHentProgram);
  connect(BtnHentProgram, &QPushButton::clicked, this, [this] { PrepareNextLot(); });
}

// The order matters: InitMachine takes the library path from the field that ReadMachineSettings
// fills, and ReadProgramAndExits needs the Ellips object that InitMachine makes. The inner block
// closes the settings file before the machine is touched.
void TSorteringEllipsForm::StartEllips() {
  {
    TIniFile ini(QueueSettingsFile());
    ReadMachineSettings(ini);
  }
  InitMachine();
  ReadProgramAndExits();
  RecalcTotals();
}

std::string TSorteringEllipsForm::LibraryPath() const {
  return EfgLibraryLocalPath(EEllipsLibrary ? EEllipsLibrary->text().toStdString() : "");
}

void TSorteringEllipsForm::ReadMachineSettings(TIniFile& File) {
  TSorteringBaseQueForm::ReadMachineSettings(File);
  if (EGradingIP) EGradingIP->setText(QString::fromStdString(File.GetStr(EllipsAddressKey, "")));
  if (EEllipsLibrary)
    EEllipsLibrary->setText(QString::fromStdString(File.GetStr(EllipsLibraryKey, "")));
}

void TSorteringEllipsForm::WriteMachineSettings(TIniFile& File) {
  TSorteringBaseQueForm::WriteMachineSettings(File);
  if (EGradingIP) File.PutStr(EllipsAddressKey, EGradingIP->text().trimmed().toStdString());
  if (EEllipsLibrary)
    File.PutStr(EllipsLibraryKey, EEllipsLibrary->text().trimmed().toStdString());
}

bool TSorteringEllipsForm::InitMachine() {
  AddLogLine("Connecting to Ellips...");
  // The new TEllips starts with handle -1, so a connection opened on the former object no longer
  // counts.
  ConnectionOpen = false;
  Ellips = std::make_unique<TEllips>(LibraryPath());
  bool result = true;
  // A failed Open does not end the method; the version is still read and logged, which shows in
  // the log what was reached.
  if (!Ellips->Open()) {
    AddLogLine("Ellips Open Error");
    result = false;
  }
  TEllipsVersion v{};
  // Must come before ConnectionFlag(), which reads the record stored by this call. Without a bound
  // library v stays all zeros, and the log line shows "API:0/0 No 0/0".
  Ellips->GetVersion(v);
  const bool connected = Ellips->ConnectionFlag();
  if (!connected) result = false;
  AddLogLine("API:" + EllipsNum(v[0]) + "/" + EllipsNum(v[1]) + " " + (connected ? "Yes" : "No") + " " +
             EllipsNum(v[3]) + "/" + EllipsNum(v[4]));
  return result;
}

// Starts from the "not found" caption and replaces it when a connection is open, so the title
// logged below tells the outcome. An open connection is kept and not opened again.
bool TSorteringEllipsForm::ConnectMachine() {
  GNow->setTitle(QString::fromStdString(NotFoundCaption()));
  const std::string address = EGradingIP ? EGradingIP->text().trimmed().toStdString() : "";
  if (ConnectionOpen) {
    GNow->setTitle("Connection already open");
  } else if (Ellips && LooksLikeIpAddress(address) && Ellips->OpenConnection(address)) {
    GNow->setTitle(QString::fromStdString("Ellips opened at " + address));
    ConnectionOpen = true;
  }
  AddLogLine(GNow->title().toStdString());
  TEllipsVersion v{};
  // Read again after the opening, so that the flag and the machine's version describe the present
  // connection.
  const bool versionRead = Ellips && Ellips->GetVersion(v);
  const bool flag = Ellips && Ellips->ConnectionFlag();
  const std::string status =
      flag ? " Connected to " + EllipsNum(Ellips->MachineVersion()) : std::string(" NO CONNECTION !!");
  AddLogLine("API: " + EllipsNum(Ellips ? Ellips->LibraryVersion() : 0) + status);
  // The line counts as connected when its connection is open and the
  // library says it reaches the machine.
  bool result = ConnectionOpen && flag;
  // The versions are checked only when they were read. Otherwise the record could hold zeros, and
  // the check would complain of a version too old. The condition also ensures that Ellips exists,
  // which CheckVersions relies on.
  if (versionRead && !CheckVersions()) result = false;
  return result;
}

bool TSorteringEllipsForm::PrepareNextLot() { return ReadProgramAndExits(); }

void TSorteringEllipsForm::ShowProgramName(const std::string& Name) {
  if (!GPrisGruppe) return;
  GPrisGruppe->SetCaptions(Name, Name, Name);
  GPrisGruppe->SetLan(CurrentLan);
}

// The common first step of both lines' ReadProgramAndExits. A machine that is not ready gives
// false without a message. The old records and rows are cleared only after the program name is
// known, so a failure up to there leaves the rows as they were.
bool TSorteringEllipsForm::ReadActiveProgram() {
  if (!Ellips || !Ellips->IsSystemReady()) return false;
  // The program table must be fresh before the name is asked for, since GetActiveProgramName
  // searches it.
  if (!Ellips->UpdateGradingPrograms()) {
    LineErrorBox("Not able to read list of programs ");
    return false;
  }
  std::string name;
  if (!Ellips->GetActiveProgramName(name)) {
    LineErrorBox("Not able to read current program name ");
    return false;
  }
  AddLogLine("Aktivt program = " + name);
  ShowProgramName(name);
  Ellips->ClearExitRecords();
  ClearExits();
  for (int i = 0; i < QueueMachineRows; ++i)
    std::memset(&RunningSorting.Utgang[i], 0, sizeof(TSorteringUtgang));
  return true;
}

template <class TSetRow>
void TSorteringEllipsForm::PutExitRecordsOnRows(TSetRow&& Set) {
  for (int p = 0; p < EllipsExitCount; ++p) {
    const int r = p + 1;
    if (r > QueueMachineRows) {
      AddLogLine("Mer enn 22 klasser definert");
      break;
    }
    if (ExitRow(r).Fixed) {
      AddLogLine("Position " + EllipsNum(r) + " Controlled by scale");
      continue;
    }
    const TEllipsExit& rec = Ellips->Exits[std::size_t(p)];
    if (!rec.InUse) {
      AddLogLine("Position " + EllipsNum(r) + ", Not in use, Name = " + rec.ClassName);
    } else if (TrimText(rec.ClassName).empty()) {
      AddLogLine("Position " + EllipsNum(r) + ", no name");
    } else {
      Set(r, rec);
    }
  }
}

// Either the mean weight or the kg is given, and the other follows from it. With WeightFromCount,
// 200 pieces at a mean of 350 g give 200 * 350 / 1000 = 70 kg. Otherwise the machine's 70 kg for
// 200 pieces gives a mean of 350 g, which is written back to the row.
double TSorteringEllipsForm::RowKgFromExit(int Row, const TEllipsExit& Exit, bool Log) {
  TQueueExitRow& row = ExitRow(Row);
  const std::int32_t pieces = Exit.Pieces;
  double kg = 0;
  if (WeightFromCount) {
    // The edit field goes before the stored mean when the row has one, so a mean typed by the user
    // takes effect at the next reading.
    const double mean = row.ESnitt ? row.ESnitt->GetFloat() : row.MeanWeight;
    kg = pieces * mean / 1000.0;
    if (Log && mean < 0.001) AddLogLine("Snittvekt zero for outlet " + EllipsNum(Row));
  } else {
    kg = Exit.Kg;
    // With no pieces yet the mean is set to 0 instead of dividing by zero.
    const double mean = pieces != 0 ? kg / pieces * 1000.0 : 0;
    row.MeanWeight = mean;
    if (row.ESnitt) row.ESnitt->SetFloat(mean);
  }
  if (Log && cShowClassAndResult && cShowClassAndResult->isChecked())
    AddLogLine(std::string(WeightFromCount ? "Setting WeightFromCount " : "Setting kg from machine ") +
               FloatText(2, kg) + " on outlet " + EllipsNum(Row));
  return kg;
}

void TSorteringEllipsForm::ShowSortedKg() {
  double sum = 0;
  // Adds up all QueueExitRows rows, not only the QueueMachineRows that the machine readings fill.
  for (int r = 1; r <= QueueExitRows; ++r) sum += ExitKg(r);
  EKgSortert->setText(QString::fromStdString(FloatText(1, sum)));
}

// ---------------------------------------------------------------------------
// The line for daily use

TSorteringEllips2::TSorteringEllips2(QWidget* Owner) : TSorteringEllipsForm(Owner) {
  setObjectName("SorteringEllips2");
  // Started here and not in the base constructor, so that the virtual calls reach this class's own
  // methods.
  StartEllips();
}

// Gives advice only: it returns true for every version, so it never makes ConnectMachine fail.
// Version 1341 gives the error box, 1342 to 1387 the recommendation, and 1388 and later neither.
bool TSorteringEllips2::CheckVersions() {
  const std::int32_t library = Ellips->LibraryVersion();
  const std::int32_t machine = Ellips->MachineVersion();
  // The machine's version is known only while the library reaches it.
  if (Ellips->ConnectionFlag() && library != machine) {
    // The bound library's own path is split to name the file to copy and the folder it belongs in.
    const std::filesystem::path path(Ellips->Api().Path());
    LineErrorBox("You are using ver " + EllipsNum(library) + " and the grading machine is using " +
             EllipsNum(machine) + "\n" +
             "Grading will most likely to function as expected, but you might get some error "
             "messages at \n" +
             "startup, and newer functions are not suppoerted\n" + "You should copy the " +
             path.filename().string() + " from the Ellips PC to " + path.parent_path().string());
  }
  if (library < 1342)
    LineErrorBox("ELLIPS VERSION 1342 IS REQUIRED");
  else if (library <= 1387)
    LineInfoBox("ELLIPS VERSION 1388 IS RECOMMENDED");
  return true;
}

bool TSorteringEllips2::ReadProgramAndExits() {
  if (!ReadActiveProgram()) return false;
  // ReadActiveProgram has emptied the exit records, so both the marks for use and the class names
  // must be read again before the rows are filled: PutExitRecordsOnRows skips a record that lacks
  // either.
  if (!Ellips->UpdateWithExitsInUse()) {
    AddLogLine("Ellips.UpdateWithExitsInUse failed");
    LineErrorBox("Update Exits in use failed");
    return false;
  }
  AddLogLine("Ellips.UpdateWithExitsInUse ok");
  AddLogLine("Starting Ellips.UpdateExitClassNames,");
  if (!Ellips->UpdateExitClassNames()) {
    AddLogLine("Ellips.UpdateExitClassNames failed");
    LineErrorBox("Getting Exits names failed");
    return false;
  }
  AddLogLine("Ellips.UpdateExitClassNames ok");
  PutExitRecordsOnRows([this](int Row, const TEllipsExit& Exit) {
    SetExitClass(Row, Exit.ClassName, Exit.ExitNo, 0, 0);
  });
  // When kg is worked out from the count, a row without a mean weight would show 0 kg. Rows that
  // have a name but PrisGruppe 0 therefore get the average of the positive means: 300 and 500 give
  // 400.
  if (WeightFromCount) {
    double sum = 0;
    int n = 0;
    for (int r = 1; r <= QueueMachineRows; ++r)
      if (ExitRow(r).MeanWeight > 0) {
        sum += ExitRow(r).MeanWeight;
        ++n;
      }
    // With no positive mean on any row there is nothing to average, and the rows keep what they
    // have; this also avoids dividing by zero.
    if (n > 0) {
      const double mean = sum / n;
      for (int r = 1; r <= QueueMachineRows; ++r) {
        const TSorteringUtgang& u = RunningSorting.Utgang[r - 1];
        if (TrimText(u.PrisGruppeNavn.get()).empty() || u.PrisGruppe != 0) continue;
        ExitRow(r).MeanWeight = mean;
        if (ExitRow(r).ESnitt) ExitRow(r).ESnitt->SetFloat(mean);
      }
    }
  }
  return true;
}

bool TSorteringEllips2::ReadResults() {
  if (!Ellips) return false;
  Ellips->UpdateAmountAndWeight();
  for (int r = 1; r <= QueueMachineRows; ++r) {
    const TQueueExitRow& row = ExitRow(r);
    if (row.PrisGruppe <= 0) continue;
    // The record is found by the exit number kept on the row, not by the row's position as when
    // the rows were filled.
    const TEllipsExit* exit = Ellips->FindExit(row.MachineExit);
    if (!exit) {
      AddLogLine("Exit not found for ID " + EllipsNum(row.MachineExit) + " in pos " + EllipsNum(r));
      continue;
    }
    const double kg = RowKgFromExit(r, *exit, true);
    RunningSorting.Utgang[r - 1].Kg = static_cast<float>(kg);
    // The kg goes both to the running sorting, as a float, and to the row. ShowSortedKg adds up
    // the rows' kg, so it must come after this loop.
    SetExitKg(r, kg);
  }
  ShowSortedKg();
  return true;
}

bool TSorteringEllips2::ResetResults() {
  const bool ok = Ellips && Ellips->ResetBatch();
  AddLogLine(ok ? "TSorteringEllips2.ClrGradingResult SUCCESS !"
                : "TSorteringEllips2.ClrGradingResult FAILED");
  return ok;
}

// ---------------------------------------------------------------------------
// The test line: classes from the class-exit distribution

TSorteringEllips3::TSorteringEllips3(QWidget* Owner) : TSorteringEllipsForm(Owner) {
  setObjectName("SorteringEllips3");
  StartEllips();
}

void TSorteringEllips3::StepBox(const std::string& Text) {
  UiBridge().MessageDlg(Text, TMsgDlgType::Information, mbOK);
}

// Stricter than the daily line: a library below 1400 returns false, which makes ConnectMachine
// report the line as not connected.
bool TSorteringEllips3::CheckVersions() {
  if (Ellips->LibraryVersion() < 1400) {
    LineErrorBox("ELLIPS VERSION 1400 IS REQUIRED");
    return false;
  }
  return true;
}

bool TSorteringEllips3::ReadProgramAndExits() {
  StepBox("Get Classes");
  if (!ReadActiveProgram()) return false;
  StepBox("Calling GetClassExitDistribution");
  if (Ellips->GetNumberOfLanes() == 99) return false;
  StepBox("Calling GetClassExitDistribution");
  // The distribution takes 4 + 4 * 71942 = 287,772 bytes, so it is made on the heap. It is zeroed
  // so that counts the library does not fill read as 0 and their loops do not run.
  auto buffer = std::make_unique<TEfgDistribution>();
  std::memset(buffer.get(), 0, sizeof(TEfgDistribution));
  if (!Ellips->EFG_Statistics_GetClassExitDistribution(*buffer)) return false;
  StepBox("Looping");
  // The exit records are filled by position from 0 on, as the rows read
  // them (row r reads position r - 1).
  EllipsForEachPosition(
      *buffer, [this] { StepBox("Setting Exit"); },
      [this](int Position, const TEfgDistClass& Class, const TEfgDistEntry& Entry) {
        TEllipsExit& rec = Ellips->Exits[std::size_t(Position)];
        // The position picks the record while ExitNo keeps the machine's own number: if the first
        // entry goes to exit 12, Exits[0] gets ExitNo 12 and is shown on row 1. A class with
        // several exits thus fills several records with the same name.
        rec.ExitNo = Entry.Exit;
        rec.ClassName = EllipsClassNameOf(Class);
        rec.InUse = true;
      });
  StepBox("Looping done");
  PutExitRecordsOnRows([this](int Row, const TEllipsExit& Exit) {
    SetExitClass(Row, Exit.ClassName, Exit.ExitNo, 0, 0);
    TQueueExitRow& row = ExitRow(Row);
    // Read after SetExitClass, so that it is the text the row now shows; a row without that field
    // falls back on the machine's class name.
    const std::string shown = row.EGr ? row.EGr->text().toStdString() : Exit.ClassName;
    if (row.PrisGruppe > 0)
      AddLogLine("Matching class " + Exit.ClassName + " to " + shown);
    else
      AddLogLine("ERROR: class " + Exit.ClassName + " not found");
    if (row.EKg) row.EKg->setText("0.0");
    TSorteringUtgang& u = RunningSorting.Utgang[Row - 1];
    // ReadResults skips rows whose PrisGruppeNavn is blank, so this name is what lets the row
    // receive kg later. It is cut to 15 characters.
    u.PrisGruppeNavn.set(Utf8Left(shown, 15));
    u.Antall = 0;
    u.Kg = 0;
  });
  StepBox("Get Classes Done");
  return true;
}

bool TSorteringEllips3::ReadResults() {
  if (!Ellips) return false;
  // Must come before the distribution is read. It writes pieces and kg by exit number, whereas the
  // records here are kept by position, and the loop below puts the distribution's figures over
  // them.
  Ellips->UpdateAmountAndWeight();
  StepBox("Calling GetClassExitDistribution");
  auto buffer = std::make_unique<TEfgDistribution>();
  std::memset(buffer.get(), 0, sizeof(TEfgDistribution));
  if (!Ellips->EFG_Statistics_GetClassExitDistribution(*buffer)) return false;
  StepBox("Start looping");
  EllipsForEachPosition(
      *buffer, [] {},
      [this](int Position, const TEfgDistClass&, const TEfgDistEntry& Entry) {
        // The same walk as in ReadProgramAndExits numbers the entries, so the figures meet the
        // class stored at that position as long as the library lists the entries in the same
        // order.
        TEllipsExit& rec = Ellips->Exits[std::size_t(Position)];
        rec.Pieces = Entry.Pieces;
        // Entry weights are grams whatever the library version, so EllipsWeightKg is not used:
        // 2500 gives 2.5 kg.
        rec.Kg = Entry.Weight / 1000.0;
      });
  StepBox("Finished looping");
  for (int r = 1; r <= QueueMachineRows; ++r) {
    TSorteringUtgang& u = RunningSorting.Utgang[r - 1];
    if (TrimText(u.PrisGruppeNavn.get()).empty()) continue;
    // Uses the row's position, the same pairing as PutExitRecordsOnRows, because this line fills
    // its records by position.
    const TEllipsExit& rec = Ellips->Exits[std::size_t(r - 1)];
    if (!rec.InUse) continue;
    const double kg = RowKgFromExit(r, rec, false);
    u.Kg = static_cast<float>(kg);
    SetExitKg(r, kg);
  }
  ShowSortedKg();
  return true;
}

bool TSorteringEllips3::ResetResults() {
  // The outcome of the reset is not passed on: the method returns true even without a machine
  // object, unlike the daily line, which returns and logs the result.
  if (Ellips) Ellips->ResetBatch();
  return true;
}

// ---------------------------------------------------------------------------

std::string EllipsLibraryFile() {
  TIniFile ini(GradingLineSettingsFile);
  return EfgLibraryLocalPath(ini.GetStr(EllipsLibraryKey, ""));
}

namespace {

// The Ellips lines open only when the library file is there.
bool EllipsLibraryPresent() {
  const std::string path = EllipsLibraryFile();
  std::error_code ec;
  // The overload with an error code does not throw; a path that cannot be examined counts as
  // missing and gives the message below.
  if (std::filesystem::is_regular_file(path, ec)) return true;
  UiBridge().MessageDlg(LanText("¦Finner ikke filen¦Can not find¦Finner ikkje fila¦¦ ") + path,
                        TMsgDlgType::Error, mbOK);
  return false;
}

}  // namespace

// The screen name "TSorteringEllips" opens the daily line, class TSorteringEllips2. Without the
// library file the factory returns null after the message, and no form is made.
void RegisterEllipsScreens() {
  RegisterScreen("TSorteringEllips", [](QWidget* Owner, const TScreenArgs&) -> QWidget* {
    if (!EllipsLibraryPresent()) return nullptr;
    return new TSorteringEllips2(Owner);
  });
  RegisterScreen("TSorteringEllips3", [](QWidget* Owner, const TScreenArgs&) -> QWidget* {
    if (!EllipsLibraryPresent()) return nullptr;
    return new TSorteringEllips3(Owner);
  });
}

void RegisterEllipsFormsForLayout() {
  // Made without the test for the library file, so the form can also be built where none is
  // installed; the operations of an unbound TEllips then report failure without calling the
  // library.
  RegisterForm(
      "TSorteringEllips2", [](QWidget* Owner) -> QWidget* { return new TSorteringEllips2(Owner); },
      "The grading line of an Ellips grader");
}

#include "moc_SorteringEllips.cpp"
