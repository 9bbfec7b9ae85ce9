// The Greefa result-file grading line: the folder it watches, the two file
// layouts on the exit rows, and the files moved when a batch is saved or
// skipped.

#include "sorting/greefa/GreefaFileSortering.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPalette>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <system_error>

#include "foundation/lib/Codepage.h"
#include "foundation/lib/ConfigFiles.h"
#include "foundation/lib/MyFile.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "foundation/lib/WorkFolder.h"
#include "products/MyPrisGruppe.h"
#include "records/products/PrisGruppeRecord.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/FormRegistry.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/NamedControls.h"
#include "ui/forms/ScreenRegistry.h"

namespace {

// Shows the oldest waiting Greefa result file on the queue form's exit rows and moves it away once
// its batch is dealt with. ReadResults lists the folder, takes the first name and hands it to
// ReadGreefaFile, which settles the layout and calls the report or the table reader; both fill the
// rows through ShowGreefaClass. CurrentGreefaFile ties the steps together: reading sets it, and
// saving or the skip button moves that file to SORTED and clears the name. ShownFile and
// ErrorBoxFile keep the memos and the error box from being repeated for the same file at every
// read.
constexpr const char* kGreefaDirKey = "GreefaDir";
constexpr const char* kSortedFolder = "SORTED";
constexpr const char* kDeletedFolder = "DELETED";
constexpr const char* kResultMask = "*.txt";
// The highest row numbers the two readers pass to ShowGreefaClass; both must stay within the exit
// rows and RunningSorting.Utgang.
constexpr int kReportMaxClasses = 20;
constexpr int kTableMaxRows = 22;

// A folder as typed or stored, without trailing separators.
std::string WithoutTrailingSeparator(std::string Folder) {
  // Blanks go first, so that a separator in front of them is seen as the last character: "/srv/g//
  // " becomes "/srv/g". The loop stops at one character, so a lone "/" stays the root and does not
  // turn into "no folder set".
  Folder = TrimText(Folder);
  while (Folder.size() > 1 && (Folder.back() == '\\' || Folder.back() == '/')) Folder.pop_back();
  return Folder;
}

// The names of the result files in the folder, in name order (the names
// begin with the day of the batch, so the oldest comes first).
std::vector<std::string> GreefaResultFiles(const std::string& Folder) {
  std::string list;
  // The order is the one ListFileNames gives; ReadResults relies on it when it takes the first
  // name as the oldest.
  ListFileNames(Folder, kResultMask, list);
  std::vector<std::string> names;
  for (const std::string& n : SplitTextLines(list))
    if (!n.empty()) names.push_back(n);
  return names;
}

// Clamps instead of casting alone, since the record's count has 16 bits: 40000 pieces are stored
// as 32767 and do not wrap to a negative number.
std::int16_t PiecesField(std::int32_t Pieces) {
  return static_cast<std::int16_t>(std::clamp<std::int32_t>(
      Pieces, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max()));
}

}  // namespace

TSorteringGreefaFile::TSorteringGreefaFile(QWidget* Owner) : TSorteringBaseQueForm(Owner) {
  setObjectName("SorteringGreefaFile");
  // Has to come before the settings are read: ApplyFolder puts the folder into EGreefaDir, which
  // is null until this has run.
  BuildGreefaControls();
  // The queue form read its settings and started its machine while it was
  // being built, before this form's own steps existed: read the Greefa
  // settings and start again now.
  {
    TIniFile ini(QueueSettingsFile());
    ReadMachineSettings(ini);
  }
  InitMachine();
  AnchorAtCurrentSize(this);
}

void TSorteringGreefaFile::BuildGreefaControls() {
  // The batch's day and the delete button below the running batch.
  DDato = NamedDate(GNow, "DDato", 100);
  BtnDelGreefaQueue = NamedButton(GNow, "BtnDelGreefaQueue", "Slett Greefa filer (0)",
                                  "Del Greefa files (0)", "Slett Greefa filer (0)");
  BtnDelGreefaQueue->SetLanHints("¦Slett sorteringsfiler fra Greefa¦Delete sorting files from Greefa¦¦");
  BtnDelGreefaQueue->setEnabled(false);
  if (auto* grid = qobject_cast<QGridLayout*>(GNow->layout())) {
    auto* row = new QHBoxLayout;
    AddCaptioned(row, "¦Dato¦Date¦Dato¦¦", DDato);
    row->addWidget(BtnDelGreefaQueue);
    row->addStretch(1);
    // rowCount() is the first free row, so the date and the button land below what the queue form
    // has laid out.
    grid->addLayout(row, grid->rowCount(), 0, 1, 3);
  }

  // The folder on the setup page.
  auto* group = new TMyGroup(TabOppsett);
  group->setObjectName("GGreefa");
  group->SetCaptions("Greefa", "Greefa", "Greefa");
  auto* g = new QGridLayout(group);
  EGreefaDir = NamedEdit(group, "EGreefaDir", 360);
  AddCaptioned(g, 0, 0, "¦Greefa Katalog¦Greefa Directory¦Greefa Katalog¦¦", EGreefaDir);
  g->setColumnStretch(2, 1);
  if (auto* v = qobject_cast<QVBoxLayout*>(TabOppsett->layout()))
    v->insertWidget(0, group);
  else if (TabOppsett->layout())
    TabOppsett->layout()->addWidget(group);

  // "Ikke sorter denne" moves the file shown and keeps the batch.
  disconnect(BtnSkipSort, &QPushButton::clicked, this, nullptr);
  // The queue form's handler for this button is disconnected just above; with both connected, one
  // click would run its skip as well as this one.
  connect(BtnSkipSort, &QPushButton::clicked, this, [this] { BtnSkipSortFileClick(); });
  connect(BtnDelGreefaQueue, &QPushButton::clicked, this, [this] { BtnDelGreefaQueueClick(); });
  // After the queue form's own steps: the memos are filled again for the
  // file shown, and a saved batch unticks "Pause".
  for (TMyBitBtn* b : {BtnGetLevering, BtnGetLevering1, BtnGetLevering2, BtReReadQueue, BtnDelQueue})
    connect(b, &QPushButton::clicked, this, [this] { ShownFile.clear(); });
  connect(BtnStartNextParti, &QPushButton::clicked, this,
          [this] { cStopUpdate->setChecked(false); });
}

std::string TSorteringGreefaFile::FolderPath() const {
  // An empty result followed by "/" would name the root, which is why the steps that create SORTED
  // test GreefaDir first.
  return GreefaDir.empty() ? std::string() : LocalPath(GreefaDir);
}

// The settings file and the setup page both come through here, so the field and the edit box hold
// the same trimmed text. Having a folder is enough for the lot to count as running; an empty one
// leaves LotRunning as it was.
void TSorteringGreefaFile::ApplyFolder(const std::string& Folder) {
  GreefaDir = WithoutTrailingSeparator(Folder);
  if (EGreefaDir) EGreefaDir->setText(QString::fromStdString(GreefaDir));
  if (!GreefaDir.empty()) LotRunning = true;
}

// ---------------------------------------------------------------------------
// Machine operations

void TSorteringGreefaFile::ReadMachineSettings(TIniFile& File) {
  TSorteringBaseQueForm::ReadMachineSettings(File);
  ApplyFolder(File.GetStr(kGreefaDirKey, ""));
}

void TSorteringGreefaFile::WriteMachineSettings(TIniFile& File) {
  TSorteringBaseQueForm::WriteMachineSettings(File);
  // The edit box is the source here. ApplyFolder trims the text before it is stored, so
  // "D:\greefa\" is saved as "D:\greefa".
  ApplyFolder(EGreefaDir->text().toStdString());
  File.PutStr(kGreefaDirKey, GreefaDir);
  if (!GreefaDir.empty()) CreateDirPath(FolderPath() + "/" + kSortedFolder);
}

bool TSorteringGreefaFile::InitMachine() {
  TSorteringBaseQueForm::InitMachine();
  if (Timer1) Timer1->setInterval(2000);
  ShowTimeUsed = false;
  // With both names empty the next file counts as new: its texts go into the memos and its error
  // box may appear again.
  ShownFile.clear();
  ErrorBoxFile.clear();
  Memo1->SetText("");
  // ReadGreefaFile decides the layout once and keeps it for the files that follow, so a grader
  // that changes its layout is recognised only after this reset.
  GreefaLayout = TGreefaLayout::Unknown;
  TimeStart = Now();
  TTimeStart->setText(QString::fromStdString(DateTimeText(true, TimeStart)));
  return true;
}

bool TSorteringGreefaFile::ConnectMachine() {
  if (!GreefaDir.empty()) {
    CreateDirPath(FolderPath() + "/" + kSortedFolder);
    LotRunning = true;
  }
  return true;
}

// These three succeed without doing anything: the classes come with the file and ReadGreefaFile
// fills the rows anew, so there is nothing to prepare or reset.
bool TSorteringGreefaFile::PrepareNextLot() { return true; }
bool TSorteringGreefaFile::ReadProgramAndExits() { return true; }
bool TSorteringGreefaFile::ResetResults() { return true; }

void TSorteringGreefaFile::SkipLot() {
  TSorteringBaseQueForm::SkipLot();
  // Only the name is dropped. The file is not moved here, so while it is still first in the folder
  // the next ReadResults takes it up again.
  CurrentGreefaFile.clear();
}

void TSorteringGreefaFile::FinishLotHook() {
  const double day = DDato ? DDato->GetDate() : 0;
  // Books the batch on the day of its file, not the day it is saved: a file named 240915 and saved
  // on the 16th gets the 15th. Without a date in DDato today is used, and floor cuts off the time
  // of day.
  RunningSorting.Dato = static_cast<std::int32_t>(std::floor(day > 0 ? day : Now()));
}

void TSorteringGreefaFile::FinishSortering() {
  // Read before the queue form's finish and put back after it, in the combo and in RunningSorting,
  // so the next batch starts with the same main group whatever that call leaves there.
  const std::string mainGroup = FKHovedGruppe->Text();
  TSorteringBaseQueForm::FinishSortering();
  // The move follows the queue form's finish, so a file whose finish is broken off still waits in
  // the folder.
  if (!CurrentGreefaFile.empty()) MoveFileTo(CurrentGreefaFile, kSortedFolder);
  CurrentGreefaFile.clear();
  LotRunning = true;
  FKHovedGruppe->SetItem(mainGroup);
  RunningSorting.Hovedgruppe.set(mainGroup);
  ShownFile.clear();
  Memo1->SetText("");
  Memo2->SetText("");
}

bool TSorteringGreefaFile::ReadResults() {
  if (GreefaDir.empty()) return true;
  const std::vector<std::string> files = GreefaResultFiles(FolderPath());
  const int count = static_cast<int>(files.size());
  BtnDelGreefaQueue->SetLanCaptions(LanText("¦Slett Greefa filer¦Del Greefa files¦¦") + " (" +
                                    std::to_string(count) + ")");
  BtnDelGreefaQueue->SetLan(CurrentLan);
  BtnDelGreefaQueue->setEnabled(count > 0);
  if (count == 0) {
    CurrentGreefaFile.clear();
    ClearExits();
    return true;
  }
  CurrentGreefaFile = files.front();
  // A name beginning with 240915 gives 15 September 2024. A name without a date gives 0, which
  // empties DDato, and FinishLotHook then falls back to today.
  const double day = GreefaFileNameDate(CurrentGreefaFile);
  if (day > 0)
    DDato->SetDate(day);
  else
    DDato->clear();
  // Time used is counted only for a file dated today; for an older one TimeStart is zeroed. This
  // must precede ReadGreefaFile, whose report reader may set TimeStart again from the date inside
  // the file.
  if (day > 0 && std::floor(day) == std::floor(Now())) {
    ShowTimeUsed = true;
  } else {
    ShowTimeUsed = false;
    TimeStart = 0;
    TTimeStart->clear();
  }
  ReadGreefaFile(FolderPath() + "/" + CurrentGreefaFile);
  return true;
}

// ---------------------------------------------------------------------------
// The files

void TSorteringGreefaFile::ReadGreefaFile(const std::string& Path) {
  // The layout stays Unknown when the file cannot be read or has too few lines, such as one still
  // being written. It is then tried again at the next read, and until it is known the rows are
  // just cleared.
  if (GreefaLayout == TGreefaLayout::Unknown) {
    std::string bytes;
    if (LoadStrFromFile(Path, bytes)) {
      GreefaLayout = GreefaLayoutOf(GreefaFileLines(bytes));
      if (GreefaLayout == TGreefaLayout::Table) ShowTimeUsed = true;
    }
  }
  // The rows are filled afresh from the file every tick; clearing them on
  // the way books nothing.
  const bool was = ExitBookingOff;
  ExitBookingOff = true;
  ClearExits();
  // Restores the earlier value instead of setting false, so a caller that had booking off keeps it
  // off.
  ExitBookingOff = was;
  if (GreefaLayout == TGreefaLayout::Report)
    ReadGreefaReport(Path);
  else if (GreefaLayout == TGreefaLayout::Table)
    ReadGreefaTable(Path);
}

void TSorteringGreefaFile::ShowGreefaClass(int Row, const std::string& Name, double Kg,
                                           std::int32_t Pieces) {
  TQueueExitRow& row = ExitRow(Row);
  // A fixed row is left alone altogether: neither the row nor its Utgang entry takes over the
  // file's class.
  if (row.Fixed) return;
  TPrisGruppeRecord pg;
  std::memset(&pg, 0, sizeof pg);
  // A name without a price group still gets its row with name and kg, but with group and class 0,
  // red text and the classMissing property.
  const bool found = dBPrisGruppe && dBPrisGruppe->FindPriceGroupByName(ExitMainGroup(), Name, &pg);
  row.PrisGruppe = found ? pg.Header.RecNo : 0;
  row.Klasse = found ? pg.Klasse : 0;
  if (row.EGr) {
    row.EGr->setText(QString::fromStdString(Name));
    QPalette p = row.EGr->palette();
    p.setColor(QPalette::Text, found ? Qt::black : Qt::red);
    row.EGr->setPalette(p);
    row.EGr->setProperty("classMissing", !found);
  }
  SetExitKg(Row, Kg);
  row.MachineExit = Row;
  // Mean weight in grams: 250 kg over 1250 pieces is 200. The table layout passes 0 pieces, and
  // the test then avoids a division by zero and leaves the mean as it is. The row keeps the full
  // value; only the edit box is rounded to one decimal.
  if (Pieces > 0 && Row <= QueueMachineRows) {
    row.MeanWeight = Kg / Pieces * 1000;
    if (row.ESnitt) row.ESnitt->SetFloat(std::round(row.MeanWeight * 10) / 10);
  }
  // Rows count from 1, Utgang from 0.
  auto& u = RunningSorting.Utgang[Row - 1];
  u.PrisGruppe = row.PrisGruppe;
  u.PrisGruppeNavn.set(Name);
  u.Antall = PiecesField(Pieces);
  u.Kg = static_cast<float>(Kg);
  u.Klasse = static_cast<std::uint8_t>(row.Klasse);
}

void TSorteringGreefaFile::ErrorOncePerFile(const std::string& Text) {
  AddLogLine(Text);
  if (ErrorBoxFile == CurrentGreefaFile) return;
  // Set before the box opens, so a read arriving while it is open finds the name and does not open
  // a second one.
  ErrorBoxFile = CurrentGreefaFile;
  UiBridge().MessageDlg(Text, TMsgDlgType::Error, mbOK);
}

void TSorteringGreefaFile::ReadGreefaReport(const std::string& Path) {
  std::string bytes;
  if (!LoadStrFromFile(Path, bytes)) {
    // With the name cleared, saving moves nothing; the next ReadResults tries the file again.
    CurrentGreefaFile.clear();
    return;
  }
  const TGreefaReport r = ReadGreefaReportLines(GreefaFileLines(bytes));
  GPrisGruppe->setTitle(QString::fromStdString(r.Program));
  // Settled before ShownFile is set at the end. Memo1 is written only the first time, so text
  // typed there is not overwritten at the next read.
  const bool firstTime = ShownFile != CurrentGreefaFile;
  if (firstTime) Memo1->SetText(r.GraderText + "\r\n" + CurrentDelivery.Anmerkning.get());
  // A chosen delivery with its own weighed kg keeps it; otherwise the file's total stands in.
  if (!(CurrentDelivery.Header.RecNo > 0 && CurrentDelivery.KgVegd > 0))
    EKgInnveid->setText(QString::fromStdString(FloatText(1, r.TotalKg)));
  ELotNr->setText(QString::fromStdString(r.LotNr));
  double graded = 0;
  // An impossible date, such as the zeros of a report without one, makes TimeStart 0 and its field
  // empty.
  const bool dated = TryEncodeDate(r.Year, r.Month, r.Day, graded);
  if (dated && std::floor(graded) == std::floor(Now()))
    TimeStart = Now();
  else
    TimeStart = dated ? graded : 0;
  TTimeStart->setText(TimeStart > 0 ? QString::fromStdString(DateTimeText(true, TimeStart))
                                    : QString());
  ETimeUsed->setText(QString::fromStdString(r.TimeUsed));

  int row = 0;
  for (const TGreefaReportClass& c : r.Classes) {
    // Counts before testing, so the first twenty classes are shown and the twenty-first ends the
    // loop.
    if (++row > kReportMaxClasses) {
      ErrorOncePerFile("Mer en 20 prisgrupper funnet, de siste er hoppet over");
      break;
    }
    ShowGreefaClass(row, c.Name, c.Kg, c.Pieces);
  }
  // The check below reads the sorted sum from EKgSortert, so the totals must be brought up to date
  // first.
  RecalcTotals();
  if (firstTime) {
    // A file total of 1000 against rows summing to 985.5 puts "ERROR DIFF" with 14.5 kg at the top
    // of the memo; up to 1 kg either way passes without remark.
    const double diff = r.TotalKg - EKgSortert->GetFloat();
    if (std::fabs(diff) > 1)
      Memo1->SetText("ERROR DIFF = " + FloatText(2, diff) + " kg\r\n" + Memo1->Text());
    ShownFile = CurrentGreefaFile;
  }
}

void TSorteringGreefaFile::ReadGreefaTable(const std::string& Path) {
  GPrisGruppe->setTitle(QString());
  std::string bytes;
  if (!LoadStrFromFile(Path, bytes)) {
    CurrentGreefaFile.clear();
    return;
  }
  const std::string name = std::filesystem::path(Path).filename().string();
  CurrentGreefaFile = name;
  const std::vector<TGreefaTableLine> lines = ReadGreefaTableLines(GreefaFileLines(bytes));
  int used = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const TGreefaTableLine& l = lines[i];
    if (used + 1 > kTableMaxRows) {
      ErrorOncePerFile("Mer en 22 prisgrupper funnet, de siste er hoppet over");
      break;
    }
    if (i == 0) {
      // Field 7 of the first line decides whether the batch is empty. Such a file goes to SORTED
      // without a question, and the next ReadResults goes on to the following file.
      if (l.Second <= 0) {
        AddLogLine("Sletter tom fil (kg = 0) " + name);
        MoveFileTo(name, kSortedFolder);
        CurrentGreefaFile.clear();
        return;
      }
      if (ShownFile != name) {
        Memo1->SetText("Greefa: " + l.Fields[1] + " " + l.Fields[0] + "\r\n" +
                       CurrentDelivery.Anmerkning.get());
        Memo2->SetText(name + "\r\n" + l.Fields[3] + " " + l.Fields[4]);
        ShownFile = name;
      }
      ELotNr->setText(QString::fromStdString(l.Fields[2]));
      GPrisGruppe->setTitle(QString::fromStdString(l.Fields[3] + " " + l.Fields[4]));
    }
    // Lines without kg take no row, so the classes stand without gaps: 120, 0 and 80 kg land on
    // rows 1 and 2.
    if (l.Kg > 0) {
      ++used;
      ShowGreefaClass(used, l.ClassName, l.Kg, 0);
    }
  }
}

bool TSorteringGreefaFile::MoveFileTo(const std::string& Name, const std::string& SubFolder) {
  const std::string from = FolderPath() + "/" + Name;
  const std::string folder = FolderPath() + "/" + SubFolder;
  CreateDirPath(folder);
  // Copies before deleting, so a failure at either step leaves the file in at least one of the
  // folders.
  if (!CopyFileOver(from, folder + "/" + Name)) {
    AddLogLine("Can not copy " + from + " to " + folder);
    return false;
  }
  std::error_code ec;
  // With the error code a file that cannot be deleted gives false instead of an exception. The
  // result is also false when the file is already gone.
  if (!std::filesystem::remove(from, ec)) {
    AddLogLine("Can not delete " + from);
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Buttons

void TSorteringGreefaFile::BtnSkipSortFileClick() {
  AddLogLine("Sletter fil " + CurrentGreefaFile);
  if (!CurrentGreefaFile.empty() && !GreefaDir.empty()) MoveFileTo(CurrentGreefaFile, kSortedFolder);
  // The names are cleared even when the move failed; the next ReadResults then starts from the
  // folder's first file and fills the memos again.
  CurrentGreefaFile.clear();
  ShownFile.clear();
  Memo1->SetText("");
  Memo2->SetText("");
}

void TSorteringGreefaFile::BtnDelGreefaQueueClick() {
  if (GreefaDir.empty()) return;
  // Listed once, before the question, so the number confirmed is the number moved; a file that
  // arrives while the question is open stays.
  const std::vector<std::string> files = GreefaResultFiles(FolderPath());
  const std::string question = LanText("¦Slett¦Delete¦¦ ") + std::to_string(files.size()) +
                               " Greefa " + LanText("¦filer¦files¦¦");
  if (UiBridge().MessageDlg(question, TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes) return;
  for (const std::string& name : files) MoveFileTo(name, kDeletedFolder);
  if (std::find(files.begin(), files.end(), CurrentGreefaFile) != files.end())
    CurrentGreefaFile.clear();
  ShownFile.clear();
  // Refreshes the button's count at once and shows a file that has arrived meanwhile, or clears
  // the rows when the folder is empty.
  ReadResults();
}

// ---------------------------------------------------------------------------

void RegisterGreefaFileScreens() {
  RegisterScreen("TSorteringGreefa", [](QWidget* Owner, const TScreenArgs&) -> QWidget* {
    return new TSorteringGreefaFile(Owner);
  });
}

#include "moc_GreefaFileSortering.cpp"
