// The MicroTec grading line: its settings, the result files read onto the
// exit rows, the copies kept per batch, saving and skipping, and "Pause"
// for typing the kg sent to silos.

#include "sorting/microtec/SorteringMicroTekFile.h"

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

#include "foundation/lib/ConfigFiles.h"
#include "foundation/lib/MyFile.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/WorkFolder.h"
#include "products/MyPrisGruppe.h"
#include "records/products/PrisGruppeRecord.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/NamedControls.h"
#include "ui/forms/ScreenRegistry.h"

namespace {

// ReadMachineSettings and WriteMachineSettings share these keys. Renaming one makes the value
// stored under the old key go unread, and the setting falls back to its default.
constexpr const char* kFileDirKey = "FileDir";
constexpr const char* kSortByClassKey = "SortByClass";
constexpr const char* kUseClassesKey = "UseClassFromGradingMachine";
constexpr const char* kIgnoreExitNrKey = "IgnoreExitNr";
constexpr const char* kIgnoreExitStrKey = "IgnoreExitStr";
constexpr const char* kMicroTecSorted = "SORTED";

// "data/out//" becomes "data/out", so that callers can append "/" and a name. A single "/" is
// kept, as it is the root.
std::string FolderWithoutSeparator(std::string Folder) {
  Folder = TrimText(Folder);
  while (Folder.size() > 1 && (Folder.back() == '\\' || Folder.back() == '/')) Folder.pop_back();
  return Folder;
}

// Both colours are set explicitly, so a class that is found clears the red of an earlier miss. The
// property "classMissing" carries the same state as the colour. Rows without a class field are
// passed over.
void ShowRowClass(TQueueExitRow& Row, const std::string& Text, bool Missing) {
  if (!Row.EGr) return;
  Row.EGr->setText(QString::fromStdString(Text));
  QPalette p = Row.EGr->palette();
  p.setColor(QPalette::Text, Missing ? Qt::red : Qt::black);
  Row.EGr->setPalette(p);
  Row.EGr->setProperty("classMissing", Missing);
}

}  // namespace

TSorteringMicroTekFile::TSorteringMicroTekFile(QWidget* Owner) : TSorteringBaseQueForm(Owner) {
  setObjectName("SorteringMicroTekFile");
  // The controls must exist before the settings are read, because ReadMachineSettings writes into
  // them without testing for null.
  BuildMicroTecControls();
  // The queue form read its settings and started its machine while it was
  // being built, before this form's own steps existed: read the MicroTec
  // settings and start again now.
  {
    TIniFile ini(QueueSettingsFile());
    ReadMachineSettings(ini);
  }
  InitMachine();
  AnchorAtCurrentSize(this);
}

void TSorteringMicroTekFile::BuildMicroTecControls() {
  DDato = NamedDate(GNow, "DDato", 100);
  // DDato exists whatever the layout is; only its place in the grid depends on this cast.
  if (auto* grid = qobject_cast<QGridLayout*>(GNow->layout())) {
    auto* row = new QHBoxLayout;
    AddCaptioned(row, "¦Dato¦Date¦Dato¦¦", DDato);
    row->addStretch(1);
    grid->addLayout(row, grid->rowCount(), 0, 1, 3);
  }

  auto* group = new TMyGroup(TabOppsett);
  group->setObjectName("GMicroTec");
  group->SetCaptions("MicroTec", "MicroTec", "MicroTec");
  auto* g = new QGridLayout(group);
  EFileDir = NamedEdit(group, "EFileDir", 360);
  AddCaptioned(g, 0, 0, "¦Fil Katalog¦File Directory¦Fil Katalog¦¦", EFileDir);
  auto* sumType = new TMyGroup(group);
  sumType->setObjectName("GSumType");
  sumType->SetCaptions("Summeringstype", "Sum Type", "Summeringstype");
  auto* s = new QHBoxLayout(sumType);
  RKlasser = NamedRadio(sumType, "RKlasser", "Pr klassifisering", "Per classification",
                        "Pr klassifisering");
  RExit = NamedRadio(sumType, "RExit", "Pr Utgang", "Per exit", "Pr Utgang");
  RKlasser->setChecked(true);
  s->addWidget(RKlasser);
  s->addWidget(RExit);
  g->addWidget(sumType, 1, 0, 1, 2);
  CUseGradingClasses = NamedCheck(group, "CUseGradingClasses", "Bruk klasser fra sorteringsmaskin",
                                  "Use classes from the grading machine",
                                  "Bruk klassar frå sorteringsmaskin");
  g->addWidget(CUseGradingClasses, 2, 0, 1, 2);
  EIgnoreExitNr = NamedEdit(group, "EIgnoreExitNr", 160);
  EIgnoreExitNr->SetLanHints("¦Separer nummer med komma¦Separate numbers with commas¦¦");
  AddCaptioned(g, 3, 0, "¦Ignorer utganger¦Ignore exits¦Ignorer utgangar¦¦", EIgnoreExitNr);
  EIgnoreExitStr = NamedEdit(group, "EIgnoreExitStr", 240);
  EIgnoreExitStr->SetLanHints("¦Separer navn med komma¦Separate names with commas¦¦");
  AddCaptioned(g, 4, 0, "¦Ignorer klasser med tekst¦Ignore classes with text¦Ignorer klassar med tekst¦¦",
               EIgnoreExitStr);
  g->setColumnStretch(2, 1);
  // The group goes to the top of the setup page when the page has a vertical layout, otherwise
  // wherever its layout puts it.
  if (auto* v = qobject_cast<QVBoxLayout*>(TabOppsett->layout()))
    v->insertWidget(0, group);
  else if (TabOppsett->layout())
    TabOppsett->layout()->addWidget(group);

  cStopUpdate->SetLanHints("¦For å endre kg som er sendt til silo¦To edit kg sent to silo¦¦");
  // Takes away every handler this form already has on the button's click, so that a click runs
  // only BtnSkipSortFileClick.
  disconnect(BtnSkipSort, &QPushButton::clicked, this, nullptr);
  connect(BtnSkipSort, &QPushButton::clicked, this, [this] { BtnSkipSortFileClick(); });
  connect(BtnResetAndStart, &QPushButton::clicked, this, [this] { BtnResetAndStartClick(); });
  // Bound to clicked, which Qt does not emit for setChecked: only the user's click runs
  // PauseClick, not the untick by BtnStartNextParti below.
  connect(cStopUpdate, &QCheckBox::clicked, this, [this] { PauseClick(); });
  for (TMyBitBtn* b : {BtnGetLevering, BtnGetLevering1, BtnGetLevering2, BtReReadQueue, BtnDelQueue})
    connect(b, &QPushButton::clicked, this, [this] { ShownFile.clear(); });
  connect(BtnStartNextParti, &QPushButton::clicked, this,
          [this] { cStopUpdate->setChecked(false); });
}

// Empty when no folder is set. Callers append "/" and a name, so they test FileDir first;
// otherwise the path would start at the root.
std::string TSorteringMicroTekFile::FolderPath() const {
  return FileDir.empty() ? std::string() : LocalPath(FileDir);
}

// Shows the trimmed folder back in the field, so the field and FileDir agree. A folder sets
// LotRunning; an empty one leaves LotRunning as it was.
void TSorteringMicroTekFile::ApplyFolder(const std::string& Folder) {
  FileDir = FolderWithoutSeparator(Folder);
  if (EFileDir) EFileDir->setText(QString::fromStdString(FileDir));
  if (!FileDir.empty()) LotRunning = true;
}

void TSorteringMicroTekFile::SetCountsEditable(bool Editable) {
  for (int i = 1; i <= QueueExitRows; ++i)
    if (ExitRow(i).EAnt) ExitRow(i).EAnt->SetEditable(Editable);
}

// ---------------------------------------------------------------------------
// Machine operations

void TSorteringMicroTekFile::ReadMachineSettings(TIniFile& File) {
  TSorteringBaseQueForm::ReadMachineSettings(File);
  ApplyFolder(File.GetStr(kFileDirKey, ""));
  // By class is the default, and any stored value other than 1 means by exit.
  const bool byClass = File.GetInt(kSortByClassKey, 1) == 1;
  RKlasser->setChecked(byClass);
  RExit->setChecked(!byClass);
  CUseGradingClasses->setChecked(File.GetInt(kUseClassesKey, 0) == 1);
  EIgnoreExitNr->setText(QString::fromStdString(File.GetStr(kIgnoreExitNrKey, "")));
  EIgnoreExitStr->setText(QString::fromStdString(File.GetStr(kIgnoreExitStrKey, "")));
  // Must come after the two ignore fields are filled, since the lists are built from the fields
  // and not from the settings file.
  LoadIgnoreLists();
}

void TSorteringMicroTekFile::WriteMachineSettings(TIniFile& File) {
  TSorteringBaseQueForm::WriteMachineSettings(File);
  // Cleans the typed folder first, so the stored text is the one the form uses from now on.
  ApplyFolder(EFileDir->text().toStdString());
  File.PutStr(kFileDirKey, FileDir);
  File.PutInt(kSortByClassKey, RKlasser->isChecked() ? 1 : 0);
  File.PutInt(kUseClassesKey, CUseGradingClasses->isChecked() ? 1 : 0);
  File.PutStr(kIgnoreExitNrKey, EIgnoreExitNr->text().trimmed().toStdString());
  File.PutStr(kIgnoreExitStrKey, EIgnoreExitStr->text().trimmed().toStdString());
  // Puts the ignore texts just saved into force for the next file read; typing alone does not
  // change the lists.
  LoadIgnoreLists();
  if (!FileDir.empty()) CreateDirPath(FolderPath() + "/" + kMicroTecSorted);
}

void TSorteringMicroTekFile::LoadIgnoreLists() {
  Ignore = MicroTecIgnoreLists(EIgnoreExitNr->text().toStdString(),
                               EIgnoreExitStr->text().toStdString());
}

bool TSorteringMicroTekFile::InitMachine() {
  TSorteringBaseQueForm::InitMachine();
  // One tick every two seconds. As ReadResults takes one file per call, this also sets how fast
  // waiting files are worked off.
  if (Timer1) Timer1->setInterval(2000);
  ShowTimeUsed = false;
  ShownFile.clear();
  Memo1->SetText("");
  // The clock stands in as the start time until ReadMicroTecFile replaces it with the one in the
  // file.
  TimeStart = Now();
  TTimeStart->setText(QString::fromStdString(DateTimeText(true, TimeStart)));
  TrackOutputs = false;
  BtnResetAndStart->setVisible(true);
  // The counts stay locked until the user ticks "Pause".
  SetCountsEditable(false);
  return true;
}

// There is no connection to open: the folder is the link to the grader. The result is true without
// a folder too, but only a folder sets LotRunning.
bool TSorteringMicroTekFile::ConnectMachine() {
  if (!FileDir.empty()) {
    CreateDirPath(FolderPath() + "/" + kMicroTecSorted);
    LotRunning = true;
  }
  return true;
}

// The batch's figures come from the files alone, so these three steps have nothing to do and
// report success.
bool TSorteringMicroTekFile::PrepareNextLot() { return true; }
bool TSorteringMicroTekFile::ReadProgramAndExits() { return true; }
bool TSorteringMicroTekFile::ResetResults() { return true; }

void TSorteringMicroTekFile::SkipLot() {
  TSorteringBaseQueForm::SkipLot();
  // Forgotten, so that a later FinishSortering does not move the skipped batch's file.
  CurrentMicroTecFile.clear();
}

void TSorteringMicroTekFile::FinishLotHook() {
  const double day = DDato ? DDato->GetDate() : 0;
  // The chosen day, or today when none is set. The floor drops the time of day: 45000.6 becomes
  // 45000.
  RunningSorting.Dato = static_cast<std::int32_t>(std::floor(day > 0 ? day : Now()));
}

void TSorteringMicroTekFile::FinishSortering() {
  // Taken before the base step and put back after it, in the field and in RunningSorting, so the
  // next batch starts with the same main group whatever the base step does to it.
  const std::string mainGroup = FKHovedGruppe->Text();
  TSorteringBaseQueForm::FinishSortering();
  // Reading deletes the file, so there is mostly nothing left to move.
  if (!CurrentMicroTecFile.empty()) MoveToSorted(CurrentMicroTecFile, CurrentMicroTecFile);
  CurrentMicroTecFile.clear();
  LotRunning = true;
  FKHovedGruppe->SetItem(mainGroup);
  RunningSorting.Hovedgruppe.set(mainGroup);
  ShownFile.clear();
  Memo1->SetText("");
  Memo2->SetText("");
}

// Takes one file per call, the first the folder lists. Reading normally deletes it, so the next
// call comes to the next file. An unset or empty folder is no error.
bool TSorteringMicroTekFile::ReadResults() {
  if (FileDir.empty()) return true;
  std::string list;
  ListFileNames(FolderPath(), "*.csv", list);
  for (const std::string& name : SplitTextLines(list)) {
    if (name.empty()) continue;
    // Set before the read, because ReadMicroTecFile copies it into ShownFile.
    CurrentMicroTecFile = name;
    ReadMicroTecFile(FolderPath() + "/" + name);
    break;
  }
  return true;
}

// ---------------------------------------------------------------------------
// The file

void TSorteringMicroTekFile::ReadMicroTecFile(const std::string& Path) {
  // While "Pause" is ticked the file stays unread in the folder, so the kg being typed are not
  // overwritten.
  if (cStopUpdate->isChecked()) return;
  // Only rows seen in the file get a new machine total further down; the others stay at 0.
  for (int i = 1; i <= QueueExitRows; ++i) ExitRow(i).MachineTotalKg = 0;
  std::string bytes;
  // The reading ends by deleting the file, so a read-only one is left alone. Nothing has been
  // shown yet, and a later tick can try again.
  if (IsReadOnlyFile(Path) || !LoadStrFromFile(Path, bytes)) return;
  const TMicroTecFile f = ParseMicroTecFile(bytes);

  // Date and time of day stand in separate fields and are added: day 45000 and "06:00" give
  // 45000.25. When neither can be read the sum is 0 and the start is shown empty.
  TimeStart = MicroTecTime(f.Field(2)) + MicroTecTime(f.Field(3));
  TTimeStart->setText(TimeStart > 0 ? QString::fromStdString(DateTimeText(true, TimeStart))
                                    : QString());
  const double end = MicroTecTime(f.Field(4));
  // A missing or unreadable end date is 0 and falls below this limit, as does any date before
  // 2000. With a real end date the time used comes from the file: end 45000 at "18:00" and start
  // 45000.25 give 0.5, half a day. A negative span is shown as 0.
  if (end < EncodeDateValue(2000, 1, 1)) {
    ShowTimeUsed = true;
  } else {
    ShowTimeUsed = false;
    const double used = end + MicroTecTime(f.Field(5)) - TimeStart;
    ETimeUsed->setText(QString::fromStdString(TimeToHHMMSS(used > 0 ? used : 0)));
  }
  GPrisGruppe->setTitle(QString::fromStdString(f.Field(10)));
  Memo2->SetText(f.Field(9) + "\r\n" + Utf8Left(f.Field(8), 30) + "\r\n" + f.Field(6));
  ShownFile = CurrentMicroTecFile;

  ClearExitMarks();
  // This array and the rows from MicroTecRowsOf have MicroTecRows entries but are indexed up to
  // QueueExitRows, so QueueExitRows must not grow beyond MicroTecRows.
  std::array<bool, MicroTecRows> fixed{};
  for (int i = 1; i <= QueueExitRows; ++i) fixed[static_cast<std::size_t>(i - 1)] = ExitRow(i).Fixed;
  std::string log;
  const auto rows = MicroTecRowsOf(f, RKlasser->isChecked(), Ignore, fixed, &log);
  if (!log.empty()) AddLogLine(log);
  const bool useClasses = CUseGradingClasses->isChecked();
  for (int i = 1; i <= QueueExitRows; ++i) {
    TQueueExitRow& row = ExitRow(i);
    const TMicroTecRow& r = rows[static_cast<std::size_t>(i - 1)];
    auto& u = RunningSorting.Utgang[i - 1];
    // Not seen covers rows the file does not name as well as those left out by the ignore lists.
    // They are emptied on the form and in RunningSorting, so that no figures from an earlier file
    // are left behind.
    if (!r.Seen) {
      // Rows fed by the line's scales keep what the scales give them.
      if (row.Fixed) continue;
      ShowRowClass(row, "", false);
      row.PrisGruppe = 0;
      row.Klasse = 0;
      SetExitKg(i, 0);
      u.PrisGruppe = 0;
      u.PrisGruppeNavn.set("");
      u.Antall = 0;
      u.Kg = 0;
      continue;
    }
    row.ClassSeen = true;
    // A price group already on the row is kept, so a new class name in a later file does not
    // replace it. Only a row without a group, for instance one emptied above, is looked up.
    if (row.PrisGruppe == 0) {
      if (useClasses) {
        // The first name known in the main group wins. With an unknown "X" followed by a known "Y"
        // the row takes Y in black; if none is known, the last name stays in red and the row has
        // no group.
        for (const std::string& name : r.Names) {
          TPrisGruppeRecord pg;
          std::memset(&pg, 0, sizeof pg);
          const bool found =
              dBPrisGruppe && dBPrisGruppe->FindPriceGroupByName(ExitMainGroup(), name, &pg);
          ShowRowClass(row, name, !found);
          if (!found) continue;
          row.PrisGruppe = pg.Header.RecNo;
          row.Klasse = pg.Klasse;
          u.PrisGruppe = pg.Header.RecNo;
          u.PrisGruppeNavn.set(name);
          u.Klasse = static_cast<std::uint8_t>(pg.Klasse);
          break;
        }
      } else {
        ShowRowClass(row, "NONE", true);
      }
    }
    row.MachineTotalKg = r.Kg;
    row.MachineExit = i;
    // The test on pieces avoids dividing by zero; without pieces the row keeps its earlier mean
    // weight.
    if (i <= QueueMachineRows && r.Pieces > 0) {
      // In grams: 150 kg over 1000 pieces gives 150. Only the field is rounded to one decimal,
      // MeanWeight keeps the full value.
      row.MeanWeight = r.Kg / r.Pieces * 1000;
      if (row.ESnitt) row.ESnitt->SetFloat(std::round(row.MeanWeight * 10) / 10);
    }
    // The file holds the batch's figures so far: the exit takes them as
    // they stand.
    u.Antall = static_cast<std::int16_t>(std::clamp<std::int32_t>(
        r.Pieces, std::numeric_limits<std::int16_t>::min(),
        std::numeric_limits<std::int16_t>::max()));
    // The count above is held within 16 bits, so 40000 pieces are stored as 32767 instead of
    // wrapping to a negative number.
    u.Kg = static_cast<float>(r.Kg);
    // With 500 kg in the file and a StartOffsetKg of 120 the row gets 380.
    SetExitKg(i, row.MachineTotalKg - row.StartOffsetKg);
  }
  RecalcTotals();

  // The file is read: a copy per batch goes to "SORTED", then the file goes.
  const std::string name = std::filesystem::path(Path).filename().string();
  const std::string sorted = FolderPath() + "/" + kMicroTecSorted;
  CreateDirPath(sorted);
  // The copy is written from the bytes that were parsed, not read from the file again. If it
  // fails, the return leaves the original in the folder, so the figures are not lost.
  if (!SaveStrToFile(bytes, sorted + "/" + MicroTecSortedName(f, name))) {
    AddLogLine("Can not save " + name + " in " + sorted);
    return;
  }
  std::error_code ec;
  // With the error code the call does not throw. It also returns false when the file is already
  // gone, and that is logged too.
  if (!std::filesystem::remove(Path, ec)) AddLogLine("Can not delete " + Path);
}

bool TSorteringMicroTekFile::MoveToSorted(const std::string& Name, const std::string& Target) {
  const std::string from = FolderPath() + "/" + Name;
  std::error_code ec;
  // A file no longer there counts as moved, the usual case once ReadMicroTecFile has deleted it.
  if (!std::filesystem::exists(from, ec)) return true;
  const std::string folder = FolderPath() + "/" + kMicroTecSorted;
  CreateDirPath(folder);
  // The order matters: the original is removed only after the copy has succeeded. Either failure
  // gives the same log line.
  if (!CopyFileOver(from, folder + "/" + Target) || !std::filesystem::remove(from, ec)) {
    AddLogLine("Can not delete " + from);
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Buttons

void TSorteringMicroTekFile::BtnSkipSortFileClick() {
  AddLogLine("Sletter fil " + CurrentMicroTecFile);
  // Moved under its own name, unlike the copies from ReadMicroTecFile, which are named by batch.
  // The name is cleared only after the log line and the move have used it.
  if (!CurrentMicroTecFile.empty() && !FileDir.empty())
    MoveToSorted(CurrentMicroTecFile, CurrentMicroTecFile);
  CurrentMicroTecFile.clear();
  ShownFile.clear();
  Memo1->SetText("");
  Memo2->SetText("");
}

void TSorteringMicroTekFile::PauseClick() {
  // Does nothing while the form is not on screen.
  if (!isVisible()) return;
  if (cStopUpdate->isChecked()) {
    SetCountsEditable(true);
    // The booked silo kg are the starting point that the typed values are compared with when
    // "Pause" is unticked.
    for (int i = 1; i <= QueueExitRows; ++i)
      PausedSiloKg[static_cast<std::size_t>(i - 1)] = ExitRow(i).SiloKgBooked;
    return;
  }
  SetCountsEditable(false);
  for (int i = 1; i <= QueueExitRows; ++i) {
    TQueueExitRow& row = ExitRow(i);
    if (!row.EAnt) continue;
    double typed = 0;
    // A text that is no number leaves the row as it was, without a message.
    if (!ParseFloatText(row.EAnt->text().toStdString(), typed)) continue;
    const double diff = typed - PausedSiloKg[static_cast<std::size_t>(i - 1)];
    // A change of up to half a kg counts as none: 300 booked and 300.4 typed books nothing.
    if (std::fabs(diff) <= 0.5) continue;
    BookExitOutput(i, true);
    // With 300 kg at the start of the pause and 350 typed, EarlierSiloKg falls by 50; with 250
    // typed it rises by 50.
    row.EarlierSiloKg -= diff;
  }
}

// ---------------------------------------------------------------------------

void RegisterMicroTecScreens() {
  // Each opening builds a new form with Owner as its Qt parent; the screen arguments are not used.
  RegisterScreen("TSorteringMicroTekFile", [](QWidget* Owner, const TScreenArgs&) -> QWidget* {
    return new TSorteringMicroTekFile(Owner);
  });
}

#include "moc_SorteringMicroTekFile.cpp"
