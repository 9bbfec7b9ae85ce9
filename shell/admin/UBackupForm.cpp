/*
 * Runs two backup dialogs and registers five screens by name. The settings dialog reads and writes
 * one settings text on the server and can start a test backup, which it follows by timer. The
 * manual dialog turns the marked tables and the period into a command for a server job, polls that
 * job, then fetches or renames the files it made. Each fetch runs in its own window, so the final
 * report waits until the last job has ended and the last window has gone. The fields running_,
 * lastJobEnded_ and downloads_ carry that state between timer ticks, button clicks and window
 * events.
 */
#include "shell/admin/UBackupForm.h"

#include <QEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QListWidget>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "archive/UpDownLoad.h"
#include "foundation/entity/dBView.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/ConfigFiles.h"
#include "foundation/lib/MyFile.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/WorkFolder.h"
#include "foundation/net/dBLink.h"
#include "shell/admin/AdminScreens.h"
#include "shell/admin/URestoreForm.h"
#include "shell/admin/uTransferForm.h"
#include "records/shell/ServerBlocks.h"
#include "records/shell/ServerFunctions.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/NamedControls.h"
#include "ui/forms/ScreenRegistry.h"

namespace fs = std::filesystem;

namespace {

QString Q(const std::string& Text) { return QString::fromStdString(Text); }
// The text carries its language variants between "¦" marks, and the variant for CurrentLan comes
// back. A caption built from several parts must pass each marked part through here separately, as
// UpdateSelection does.
std::string L(const std::string& Text) { return LanString(CurrentLan, Text); }

// Backup and job rights.
constexpr std::int32_t kSpecialBackupLevel = 10;

// Zero padding makes the text order of the copies equal their number order up to 999: 7 gives
// "007". From 1000 the text simply grows to four digits. The buffer has room for the longest
// 32-bit number with its sign.
std::string Nnn(std::int32_t Number) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%03d", Number);
  return buf;
}

// The file of copy Number of a backup named Name: the name, "_" and the
// three-digit copy number, so that the time in the name and the number stay
// apart ("..._2026-12-17_0512_001.xml").
std::string BackupCopyName(const std::string& Name, std::int32_t Number) {
  return Name + "_" + Nnn(Number) + ".xml";
}

// Both separators count, because paths here mix "\\" from literals with "/" from the file dialog.
// A path without a separator is returned whole.
std::string BackupFileNameOf(const std::string& Path) {
  const std::size_t slash = Path.find_last_of("/\\");
  return slash == std::string::npos ? Path : Path.substr(slash + 1);
}

TMyEdit* NewEdit(QWidget* Parent, const char* Name) {
  auto* e = new TMyEdit(Parent);
  e->setObjectName(Name);
  return e;
}

}  // namespace

// Seconds are decoded but left out, so two stamps taken within the same minute are equal. The
// parts run from year to minute with fixed widths, so names with the same prefix sort by time.
std::string BackupFileStamp(double At) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millis = 0;
  DecodeDateValue(At, year, month, day);
  DecodeTimeValue(At, hour, minute, second, millis);
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d_%02d%02d", year, month, day, hour, minute);
  return text;
}

// ---------------------------------------------------------------------------
// TBackupSetup

TBackupSetup::TBackupSetup(QWidget* Owner) : TMyLanForm(Owner) {
  setObjectName("TBackupSetup");
  SetLanCaptions("Automatisk backup", "Automatic backup", "Automatisk backup");
  auto* grid = new QGridLayout(this);
  int row = 0;
  CEnableBackup = new TMyCheck("Automatisk backup", "Automatic backup", "Automatisk backup", this);
  CEnableBackup->setObjectName("CEnableBackup");
  grid->addWidget(CEnableBackup, row++, 0, 1, 2);
  EBackupFn = NewEdit(this, "EBackupFn");
  AddCaptioned(grid, row++, 0, "¦Backup mappe¦Backup folder¦Backup mappe¦¦", EBackupFn);
  EBackupFn2 = NewEdit(this, "EBackupFn2");
  AddCaptioned(grid, row++, 0, "¦Kopi til mappe¦Copy to folder¦Kopi til mappe¦¦", EBackupFn2);
  TTime = new TMyTime(this);
  TTime->setObjectName("TTime");
  AddCaptioned(grid, row++, 0, "¦Start klokka¦Start at hour¦Start klokka¦¦", TTime);
  EMnd = NewEdit(this, "EMnd");
  AddCaptioned(grid, row++, 0, "¦Behold full bakup i¦Keep full backup for¦Behold full bakup i¦¦",
               EMnd);
  CEnableEMail =
      new TMyCheck("Send E-Post når ferdig", "Send email when done", "Send E-Post når ferdig", this);
  CEnableEMail->setObjectName("CEnableEMail");
  grid->addWidget(CEnableEMail, row++, 0, 1, 2);
  EEmail = NewEdit(this, "EEmail");
  AddCaptioned(grid, row++, 0, "¦E-Post til¦EMail notify¦E-Post til¦¦", EEmail);
  ESMTP = NewEdit(this, "ESMTP");
  AddCaptioned(grid, row++, 0, "¦SMTP server¦SMTP server¦SMTP server¦¦", ESMTP);
  ELastBackup = NewEdit(this, "ELastBackup");
  ELastBackup->setReadOnly(true);
  AddCaptioned(grid, row++, 0, "¦Siste backup¦Last Backup¦Siste backup¦¦", ELastBackup);
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setValue(0);
  grid->addWidget(ProgressBar1, row++, 0, 1, 2);
  auto* buttons = new QHBoxLayout;
  BtnCancel = new TMyBitBtn("Avbryt", "Cancel", "Avbryt", this);
  BtnSave = new TMyBitBtn("Lagre", "Save", "Lagre", this);
  BtnBackup = new TMyBitBtn("Test Backup Now", "Test Backup Now", "Test Backup Now", this);
  BtnBackup->setObjectName("BtnBackup");
  buttons->addWidget(BtnCancel);
  buttons->addWidget(BtnSave);
  buttons->addStretch();
  buttons->addWidget(BtnBackup);
  grid->addLayout(buttons, row++, 0, 1, 2);

  // The design values, kept when the settings cannot be read.
  EBackupFn->setText("C:\\");
  // The time is a fraction of a day: 3/24 = 0.125 is 03:00, the same default that ReadSettings
  // uses when the key is absent.
  TTime->SetTime(3.0 / 24.0);
  EMnd->setText("3");
  EEmail->setText(kDefaultBackupEmail);
  ESMTP->setText(kDefaultBackupSmtp);

  // The timer is only prepared here. BtnBackupClick starts it once the server has accepted a test
  // backup, and then it ticks every five seconds.
  Timer1 = new QTimer(this);
  Timer1->setInterval(5000);
  connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
  connect(BtnCancel, &QPushButton::clicked, this, [this] { close(); });
  connect(BtnSave, &QPushButton::clicked, this, [this] { BtnSaveClick(); });
  connect(BtnBackup, &QPushButton::clicked, this, [this] { BtnBackupClick(); });
}

void TBackupSetup::FormShow() {
  // Activated() is read before the base class handles the showing, so it still tells whether the
  // form was shown earlier. The settings are read on the first showing only; a later one keeps
  // what the user has typed.
  const bool first = !Activated();
  TMyLanForm::FormShow();
  if (first) ReadSettings();
}

// Returns false without touching a control when there is no link or the server cannot deliver the
// text, so the design values from the constructor stay. Once a text has arrived, a missing key
// falls back to the default given beside it.
bool TBackupSetup::ReadSettings() {
  std::string text;
  if (dBLink == nullptr || !dBLink->ReadServerConfig(kBackupSettingsFile, text)) return false;
  const TIniFile ini = TIniFile::CreateFromText(text);
  CEnableBackup->setChecked(ini.GetBool("EnableBackup", false));
  EBackupFn->setText(Q(ini.GetStr("BackupPath", "C:\\")));
  EBackupFn2->setText(Q(ini.GetStr("BackupPath2", "")));
  std::string time = TrimText(ini.GetStr("BackupTime", "03:00"));
  // A time of one or two characters is taken as a bare hour: "3" becomes "3:00" and "11" becomes
  // "11:00" before it is parsed. Longer texts go to the parser as they are.
  if (time.size() == 1 || time.size() == 2) time += ":00";
  TTime->SetTime(ParseTimeText(time));
  EMnd->setText(Q(std::to_string(ini.GetInt("MonthsToKeepFullBackup", 3))));
  CEnableEMail->setChecked(ini.GetBool("EnableEmail", false));
  EEmail->setText(Q(ini.GetStr("EMail", kDefaultBackupEmail)));
  ESMTP->setText(Q(ini.GetStr("SMTPServer", kDefaultBackupSmtp)));
  ELastBackup->setText(Q(ini.GetStr("LastBackup", "")));
  return true;
}

// The text is built from an empty one, so it holds just the keys put here. A new setting must be
// added both here and in ReadSettings under the same key, or it is lost at the next save.
std::string TBackupSetup::SettingsText() const {
  TIniFile ini = TIniFile::CreateEmpty();
  ini.PutBool("EnableBackup", CEnableBackup->isChecked());
  ini.PutStr("BackupPath", EBackupFn->text().toStdString());
  ini.PutStr("BackupPath2", EBackupFn2->text().toStdString());
  const std::int32_t minutes = TTime->GetMinutes();
  char hhnn[16];
  // Minutes since midnight become hours and minutes: 185 gives 185 / 60 = 3 and 185 % 60 = 5, so
  // "03:05". The % 24 turns a full day, 1440, into "00:00".
  std::snprintf(hhnn, sizeof hhnn, "%02d:%02d", (minutes / 60) % 24, minutes % 60);
  ini.PutStr("BackupTime", hhnn);
  ini.PutInt("MonthsToKeepFullBackup", EMnd->GetInt());
  ini.PutBool("EnableEmail", CEnableEMail->isChecked());
  ini.PutStr("EMail", EEmail->text().toStdString());
  ini.PutStr("SMTPServer", ESMTP->text().toStdString());
  // The field is read-only for the user, but its value is written back so that saving the other
  // settings does not drop it from the text.
  ini.PutStr("LastBackup", ELastBackup->text().toStdString());
  return ini.GetTextStr();
}

bool TBackupSetup::WriteSettings() {
  if (dBLink != nullptr && dBLink->WriteServerConfig(kBackupSettingsFile, SettingsText()))
    return true;
  LanMessageDlg(this, "¦Kunne ikke lagre¦Could not save¦Kunne ikkje lagre¦¦ " +
                          std::string(kBackupSettingsFile),
                TMsgDlgType::Error, mbOK);
  return false;
}

void TBackupSetup::BtnSaveClick() {
  // The dialog stays open when the save fails, so that the entries are not lost; WriteSettings has
  // then already shown the message.
  if (WriteSettings()) close();
}

void TBackupSetup::BtnBackupClick() {
  // The entries are saved before the start request is sent, because that request carries no
  // settings of its own.
  WriteSettings();
  std::int32_t i1 = 0;
  // Three outcomes count as a failed start: no link, a failed query, and an answer of zero or
  // less. The timer is started only after a positive answer.
  if (dBLink == nullptr || !dBLink->QueryI1(0, ServerFn::TestBackupStart, i1) || i1 <= 0) {
    LanMessageDlg(this, "¦Feil ved å starte sikkerhetskopi¦Error starting backup", TMsgDlgType::Error,
                  mbOK);
    return;
  }
  Timer1->start();
}

void TBackupSetup::Timer1Timer() {
  // The timer is stopped while the answer is handled and started again only if the backup goes on.
  // Ticks therefore cannot pile up behind a slow query or an open message box.
  Timer1->stop();
  std::string s1;
  std::int32_t position = 0, total = 0;
  if (dBLink == nullptr || !dBLink->QueryS1I2(0, ServerFn::TestBackupStep, s1, position, total))
    return;
  // The text of the answer goes into the last-backup field at every step. When the position is
  // negative the same text also serves as the explanation in the error message.
  ELastBackup->setText(Q(s1));
  if (position < 0) {
    LanMessageDlg(this, "¦Feil under sikkerhetskopi - avbrutt¦Error during backup - aborted\r\n" + s1,
                  TMsgDlgType::Error, mbOK);
    return;
  }
  if (total > 0) {
    // Positions count from 0, so the bar ends at total - 1. With a total of 10, position 4 shows 4
    // of 9 and polling goes on; position 10 is cut to 9 and the backup counts as finished.
    ProgressBar1->setMaximum(total - 1);
    ProgressBar1->setValue(std::min(position, total - 1));
  }
  // A total of 0 also means finished, since there is nothing left to wait for.
  if (total != 0 && position < total)
    Timer1->start();
  else
    LanMessageDlg(this, "¦Ferdig¦Finished", TMsgDlgType::Information, mbOK);
}

// ---------------------------------------------------------------------------
// TBackupForm

TBackupForm::TBackupForm(QWidget* Owner) : TMyOverlappedForm(Owner) {
  setObjectName("TBackupForm");
  SetLanCaptions("Sikkerhetskopi av Data", "Backup Data", "Sikkerhetskopi av Data");
  auto* top = new QVBoxLayout(this);

  auto* g1 = new TMyGroup("1. Velg Databaser", "1. Select databases", "1. Vel databasar", this);
  auto* l1 = new QVBoxLayout(g1);
  dBLB = new QListWidget(g1);
  dBLB->setObjectName("dBLB");
  dBLB->setSelectionMode(QAbstractItemView::MultiSelection);
  l1->addWidget(dBLB);
  auto* r1 = new QHBoxLayout;
  BtnSelectAll = new TMyBitBtn("Velg Alle", "Select All", "Vel alle", g1);
  LSelCount = new TMyLabel(g1);
  LSelCount->setObjectName("LSelCount");
  r1->addWidget(BtnSelectAll);
  r1->addWidget(LSelCount, 1);
  l1->addLayout(r1);
  auto* r2 = new QHBoxLayout;
  r2->addWidget(new TMyLabel("Avdeling", "Department", "Avdeling", g1));
  FKAvd = new TFKLookup(g1);
  FKAvd->setObjectName("FKAvd");
  FKAvd->SetFKCode("AD");
  FKAvd->AllowEmptyChoise = true;
  r2->addWidget(FKAvd, 1);
  l1->addLayout(r2);
  top->addWidget(g1, 1);

  auto* g2 = new TMyGroup("2. Ta med", "2. Select", "2. Ta med", this);
  auto* l2 = new QGridLayout(g2);
  RAll = new TMyRadio("Alle poster", "All records", "Alle postar", g2);
  RDate = new TMyRadio("Poster endret", "Records modified", "Postar endra", g2);
  DDate1 = new TMyDate(g2);
  DDate2 = new TMyDate(g2);
  l2->addWidget(RAll, 0, 0);
  l2->addWidget(RDate, 1, 0);
  l2->addWidget(new TMyLabel("Fra", "From", "Frå", g2), 1, 1);
  l2->addWidget(DDate1, 1, 2);
  l2->addWidget(new TMyLabel("Til", "To", "Til", g2), 1, 3);
  l2->addWidget(DDate2, 1, 4);
  top->addWidget(g2);

  auto* g3 = new TMyGroup("3. Velg mål for backup", "3. Select backup target",
                          "3. Vel mål for backup", this);
  auto* l3 = new QHBoxLayout(g3);
  Efn = NewEdit(g3, "Efn");
  BtnBrowse = new TMyBitBtn("...", "...", "...", g3);
  l3->addWidget(Efn, 1);
  l3->addWidget(BtnBrowse);
  top->addWidget(g3);

  auto* g4 = new TMyGroup("4. Og så :", "4. Finally :", "4. Og så :", this);
  auto* l4 = new QGridLayout(g4);
  BtnStart = new TMyBitBtn("Start Backup", "Start Backup", "Start Backup", g4);
  BtnStart->setObjectName("BtnStart");
  RBackupSpecial1 = new TMyRadio("BackupSpecial1", "BackupSpecial1", "BackupSpecial1", g4);
  CAllAsSingleFiles = new TMyCheck("Alle tabeller som enkeltfiler", "All tables as single files",
                                   "Alle tabellar som enkeltfiler", g4);
  CNoLocalCopy = new TMyCheck("Ikke kopier filer lokalt", "Do not copy files locally",
                              "Ikkje kopier filer lokalt", g4);
  l4->addWidget(BtnStart, 0, 0);
  l4->addWidget(RBackupSpecial1, 0, 1);
  l4->addWidget(CAllAsSingleFiles, 1, 0, 1, 2);
  l4->addWidget(CNoLocalCopy, 2, 0, 1, 2);
  top->addWidget(g4);

  auto* bars = new QHBoxLayout;
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName("ProgressBar1");
  ProgressBar2 = new QProgressBar(this);
  ProgressBar2->setObjectName("ProgressBar2");
  bars->addWidget(new TMyLabel("Progress", "Progress", "Progress", this));
  bars->addWidget(ProgressBar1, 1);
  bars->addWidget(new TMyLabel("Total", "Total", "Total", this));
  bars->addWidget(ProgressBar2, 1);
  top->addLayout(bars);
  BtnClose = new TMyBitBtn("Lukk", "Close", "Lukk", this);
  top->addWidget(BtnClose, 0, Qt::AlignRight);

  Timer1 = new QTimer(this);
  Timer1->setInterval(1000);

  // 1. Rights.
  RBackupSpecial1->setVisible(CurrentUser.Level >= kSpecialBackupLevel);
  // The limit here is strict, unlike the one for the special backup above: a user at level 10 gets
  // the special choice but not this box, and level 11 gets both.
  CNoLocalCopy->setVisible(CurrentUser.Level > kSpecialBackupLevel);
  // 2. The tables.
  FillTables();
  // 4. The target and the period.
  std::string folder = TdbView::GetBackupPath();
  if (folder.empty()) folder = AddTrailingChar(LocalPath("BACKUP\\"), U'/');
  // The customer text is used up to the first "#", with blanks removed, so that it can be part of
  // a file name.
  const std::string company = RemoveBlanks(TextBeforeChar(VersionInfo.CustomerText, U'#'), true);
  // The extension is only for show in the target field. TargetName cuts it off and BackupCopyName
  // adds the number and a new one: "X_BACKUP_2026-12-17_0512.XML" becomes
  // "X_BACKUP_2026-12-17_0512_001.xml" for the first copy.
  Efn->setText(Q(folder + company + "_BACKUP_" + BackupFileStamp(NowDateTime()) + ".XML"));
  RAll->setChecked(true);
  const std::int32_t today = TodayDayNumber();
  DDate1->SetDayNumber(today - 30);
  DDate2->SetDayNumber(today);
  // The dates are disabled by hand because the handler that follows RDate is connected further
  // down and has not run yet.
  DDate1->setEnabled(false);
  DDate2->setEnabled(false);
  // FillTables marked its rows before the selection signal was connected, so the count must be
  // brought up to date here. It must come after the target is set, as a single marked table
  // replaces the file name in it.
  UpdateSelection();

  connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
  connect(dBLB, &QListWidget::itemSelectionChanged, this, [this] { UpdateSelection(); });
  connect(BtnSelectAll, &QPushButton::clicked, this, [this] {
    dBLB->selectAll();
    UpdateSelection();
  });
  connect(RDate, &QRadioButton::toggled, this, [this](bool On) {
    DDate1->setEnabled(On);
    DDate2->setEnabled(On);
  });
  connect(CAllAsSingleFiles, &QCheckBox::toggled, this, [this](bool On) {
    // Ticking single files also ticks the no-copy box, even when the user's level hides that box.
    // Unticking single files leaves the no-copy box as it is.
    if (On) CNoLocalCopy->setChecked(true);
  });
  connect(BtnBrowse, &QPushButton::clicked, this, [this] {
    QString name = QFileDialog::getSaveFileName(this, "Backup files", Efn->text(),
                                                "Backup files (*.XML)");
    if (name.isEmpty()) return;
    std::string chosen = name.toStdString();
    const std::size_t dot = chosen.find_last_of('.');
    const std::size_t slash = chosen.find_last_of('/');
    // A dot counts as the start of an extension only when it stands after the last slash.
    // "D:/a.b/copy" has its dot in the folder and becomes "D:/a.b/copy.XML", while "D:/a/copy.xml"
    // loses its old ending first.
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) chosen.erase(dot);
    Efn->setText(Q(chosen + ".XML"));
  });
  connect(BtnStart, &QPushButton::clicked, this, [this] { BtnStartClick(); });
  connect(BtnClose, &QPushButton::clicked, this, [this] { close(); });
}

TBackupForm::~TBackupForm() {
  // The copies' windows go with the form: they no longer report to it.
  for (auto& [download, copy] : downloads_) {
    // Download windows that are children of the form are deleted by the base class destructor,
    // after this class's members are gone. Without the filter removed and the signals disconnected
    // here, their last events would reach DownloadGone and use a dead downloads_.
    download->removeEventFilter(this);
    disconnect(download, nullptr, this, nullptr);
  }
  downloads_.clear();
}

void TBackupForm::FillTables() {
  // tables_ and the rows of dBLB run in parallel: row i shows tables_[i]. They must be cleared and
  // filled together and the list never sorted, or BackupCommand would send the wrong table
  // numbers.
  tables_.clear();
  dBLB->clear();
  for (TdbView* t : TableList.Items()) {
    if (t == nullptr || t->TableNo <= 0 || !t->Flag6) continue;
    tables_.push_back(t);
    dBLB->addItem(Q(L(t->Caption2)));
  }
  dBLB->selectAll();
  // NoUpdate moves the focus to the first row without changing which rows are marked.
  // UpdateSelection and the single-file run in JobFinished both start from the focused row.
  if (dBLB->count() > 0) dBLB->setCurrentRow(0, QItemSelectionModel::NoUpdate);
}

std::string TBackupForm::TargetFolder() const {
  const std::string target = Efn->text().toStdString();
  const std::size_t slash = target.find_last_of("/\\");
  // The closing separator is kept, so callers can append a file name directly. A target without a
  // separator gives an empty folder.
  return slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
}

std::string TBackupForm::TargetName() const {
  const std::string target = Efn->text().toStdString();
  const std::size_t slash = target.find_last_of("/\\");
  std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  const std::size_t dot = name.find_last_of('.');
  // Only the last extension goes, and only from the name part, so dots in folder names do no harm:
  // "C:\a.b\x.y.xml" gives "x.y".
  if (dot != std::string::npos) name.erase(dot);
  return name;
}

void TBackupForm::UpdateSelection() {
  const int marked = static_cast<int>(dBLB->selectedItems().size());
  LSelCount->setText(Q(L("¦Valgt¦Selected¦¦ ") + std::to_string(marked) + L(" ¦av¦of¦¦ ") +
                       std::to_string(dBLB->count())));
  const int focused = dBLB->currentRow();
  // With exactly one table marked, the file is named after the focused table and only the folder
  // of the old target is kept. This also renames the target as a single-file run steps from table
  // to table.
  if (marked == 1 && focused >= 0 && focused < static_cast<int>(tables_.size()))
    Efn->setText(Q(TargetFolder() + tables_[focused]->TableName + ".xml"));
}

// Builds the job command, whose fields are split by "|": option, kind, first day, last day and
// table numbers. Tables 4 and 9 with all records on day 46000 give "Backup:|1|0|46000|4,9", and
// "Backup:NoDel|1|0|46000|4,9" with single files ticked. As a side effect, an empty selection
// becomes a selection of every row.
std::string TBackupForm::BackupCommand() {
  if (dBLB->selectedItems().isEmpty()) dBLB->selectAll();
  std::int32_t kind = 1;
  std::int32_t first = 0;
  std::int32_t last = TodayDayNumber();
  // The special choice wins over the period. isHidden asks whether the button itself was hidden by
  // the rights check; isVisible would also be false whenever a parent is not on screen.
  if (!RBackupSpecial1->isHidden() && RBackupSpecial1->isChecked()) {
    kind = 5;
  } else if (RDate->isChecked() && DDate1->GetDayNumber() > 0) {
    // A period is sent only when the from date holds a valid day above 0; otherwise the command
    // stays at kind 1, from day 0 to today.
    kind = 2;
    first = DDate1->GetDayNumber();
    last = DDate2->GetDayNumber();
  }
  std::string tables;
  for (int i = 0; i < dBLB->count(); ++i) {
    if (!dBLB->item(i)->isSelected() || i >= static_cast<int>(tables_.size())) continue;
    if (!tables.empty()) tables += ",";
    tables += std::to_string(tables_[i]->TableNo);
  }
  return "Backup:" + std::string(CAllAsSingleFiles->isChecked() ? "NoDel" : "") + "|" +
         std::to_string(kind) + "|" + std::to_string(first) + "|" + std::to_string(last) + "|" +
         tables;
}

void TBackupForm::BtnStartClick() {
  // The same button starts and stops. While a job runs, the first click asks the server to stop
  // and stopSent_ swallows further ones. The form stays in its running state until Timer1Timer
  // learns from the server how the job ended.
  if (running_) {
    if (stopSent_) return;
    stopSent_ = true;
    if (dBLink != nullptr) dBLink->StopServerJob();
    BtnStart->setText(Q(L("¦STOPPING¦STOPING¦¦...")));
    BtnStart->setEnabled(false);
    return;
  }
  // A new backup: its copies are counted afresh.
  savedFiles_.clear();
  failedFiles_ = 0;
  lastJobEnded_ = false;
  reportFolder_ = TargetFolder();
  StartJob();
}

void TBackupForm::StartJob() {
  running_ = true;
  stopSent_ = false;
  BtnStart->SetTag(1);
  bool stored = false;
  TdbView::SetBackupPath(TargetFolder(), stored);
  // The caption must be saved before the stop text replaces it; each way out of the running state
  // puts it back from startCaption_.
  startCaption_ = BtnStart->text().toStdString();
  BtnStart->setText(Q(L("¦STOPP¦STOP¦¦ !!")));
  // The command is built before the second bar gets its range, because BackupCommand may mark all
  // rows and the range is the number of marked tables.
  const std::string command = BackupCommand();
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setValue(0);
  ProgressBar2->setRange(0, static_cast<int>(dBLB->selectedItems().size()));
  ProgressBar2->setValue(0);
  std::string message;
  const std::string department = FKAvd->currentText().toStdString();
  if (dBLink == nullptr || !dBLink->StartServerJob(ServerJob::BackupOrRestore, department, command,
                                                   "", "", "", message)) {
    // No job runs: the form goes back to its idle state so that the user
    // can try again.
    running_ = false;
    BtnStart->SetTag(0);
    BtnStart->setText(Q(startCaption_));
    LanMessageDlg(this, message.empty() ? "¦Feil ved å starte sikkerhetskopi¦Error starting backup"
                                        : message,
                  TMsgDlgType::Error, mbOK);
    return;
  }
  Timer1->start();
}

void TBackupForm::Timer1Timer() {
  Timer1->stop();
  if (!running_ || dBLink == nullptr) return;
  TServerJobStatus status{};
  std::string message;
  if (!dBLink->GetServerJobStatus(&status, message)) {
    // A failed status request does not end the backup: the job may still be running on the server,
    // so the form asks again a second later.
    Timer1->start();
    return;
  }
  ProgressBar1->setValue(std::clamp(status.Backup.Progress, 0, 100));
  // The count is held within the bar's range, which StartJob set to the number of marked tables.
  ProgressBar2->setValue(std::clamp(status.Backup.TablesDone, 0, ProgressBar2->maximum()));
  const std::uint8_t state = status.State;
  if (state == ServerJobState::Aborted) {
    // The form is usable again after an aborted backup.
    running_ = false;
    stopSent_ = false;
    BtnStart->SetTag(0);
    BtnStart->setText(Q(startCaption_));
    BtnStart->setEnabled(true);
    LanMessageDlg(this, "¦Backup avbrutt¦Backup aborted ¦¦", TMsgDlgType::Error, mbOK);
    return;
  }
  if (state == ServerJobState::Finished) {
    JobFinished(status.Backup.FilesMade, status.Started);
    return;
  }
  // Any state other than aborted or finished means the job is still under way, so the next look is
  // ordered here.
  Timer1->start();
}

void TBackupForm::JobFinished(std::int32_t FileCount, double Started) {
  // The duration from the job's start, in seconds.
  if (Started > 0) {
    char secs[64];
    // Times are counted in days, so the difference is multiplied by the 86400 seconds of a day:
    // 0.25 gives "21600.000000".
    std::snprintf(secs, sizeof secs, "%.6f", (NowDateTime() - Started) * 86400.0);
    LSelCount->setText(secs);
  }
  const std::string folder = TargetFolder();
  // Folder and name are taken now, since moving on to the next table further down changes the
  // target field.
  const std::string name = TargetName();
  localFiles_.clear();
  for (std::int32_t i = 1; i <= FileCount; ++i) {
    const std::string server =
        "TMP\\" + std::to_string(CurrentUser.ReplyNo) + "-Backup" + Nnn(i) + ".xml";
    // Without local copying, no download window is opened: the job's file is renamed inside the
    // local TMP folder and counted at once as saved or failed. The report then names that folder
    // instead of the chosen target.
    if (CNoLocalCopy->isChecked()) {
      const std::string to = LocalPath("TMP\\" + BackupCopyName(name, i));
      std::error_code ec;
      fs::rename(LocalPath(server), to, ec);
      localFiles_.push_back(to);
      reportFolder_ = LocalPath("TMP\\");
      if (ec)
        ++failedFiles_;
      else
        savedFiles_.push_back(to);
      continue;
    }
    const std::string local = folder + BackupCopyName(name, i);
    localFiles_.push_back(local);
    auto* download = new TDownLoadFile(this, server, local, "Backup data", true, true);
    // The window is registered before it is shown, so that its closing cannot be missed and
    // ReportWhenDone sees it as pending.
    WatchDownload(download, local);
    download->show();
  }
  BtnStart->setText(Q(startCaption_));
  BtnStart->SetTag(0);
  running_ = false;
  const int focused = dBLB->currentRow();
  // A single-file run moves mark and focus one row down and starts the next job. With only row 0
  // of three marked, it runs rows 0, 1 and 2 and stops when no row follows. Downloads from earlier
  // tables may still be open meanwhile; their results add to the same totals.
  if (CAllAsSingleFiles->isChecked() && focused >= 0 && focused + 1 < dBLB->count()) {
    dBLB->item(focused)->setSelected(false);
    dBLB->setCurrentRow(focused + 1, QItemSelectionModel::NoUpdate);
    dBLB->item(focused + 1)->setSelected(true);
    UpdateSelection();
    StartJob();
    return;
  }
  // Set only after the last job. The report is tried at once because there may be no downloads to
  // wait for, as when files were renamed locally or none were made.
  lastJobEnded_ = true;
  ReportWhenDone();
}

void TBackupForm::WatchDownload(QWidget* Download, const std::string& LocalFile) {
  // A copy starts as not done, so a window that goes away without a recorded success counts as
  // failed.
  downloads_[Download] = TCopy{LocalFile, false};
  Download->installEventFilter(this);
  connect(Download, &QObject::destroyed, this, [this](QObject* Gone) { DownloadGone(Gone); });
}

bool TBackupForm::eventFilter(QObject* Watched, QEvent* Event) {
  // A copy's window closes when its run has ended (a run interrupted by
  // closing the window ends first): what the run left is its outcome.
  if (Event->type() == QEvent::Close) {
    // The outcome must be read here, at the close. When the destroyed signal arrives, the
    // TDownLoadFile part of the object is already gone and Done() can no longer be called.
    const auto it = downloads_.find(Watched);
    if (it != downloads_.end())
      if (auto* download = qobject_cast<TDownLoadFile*>(Watched); download && !download->Running())
        it->second.Done = download->Done();
  }
  // The event is only observed and always passed on, so the window closes as usual.
  return TMyOverlappedForm::eventFilter(Watched, Event);
}

// The pointer serves only as a key here, since the object behind it is being destroyed. The entry
// is erased before the report is tried, because an empty downloads_ is one of its conditions.
void TBackupForm::DownloadGone(QObject* Download) {
  const auto it = downloads_.find(Download);
  if (it == downloads_.end()) return;
  if (it->second.Done)
    savedFiles_.push_back(it->second.File);
  else
    ++failedFiles_;
  downloads_.erase(it);
  ReportWhenDone();
}

void TBackupForm::ReportWhenDone() {
  // Called from both JobFinished and DownloadGone, in whichever order they come; only the call
  // that finds the last job ended and no window left goes on. Clearing the flag then keeps the
  // report to one per backup.
  if (!lastJobEnded_ || !downloads_.empty()) return;
  lastJobEnded_ = false;
  // Downloads end in any order, so the names are sorted to let the message show the first and last
  // file as a range.
  std::sort(savedFiles_.begin(), savedFiles_.end());
  const std::int32_t saved = static_cast<std::int32_t>(savedFiles_.size());
  const std::int32_t all = saved + failedFiles_;
  std::string text;
  TMsgDlgType kind = TMsgDlgType::Information;
  if (all == 0) {
    text = "¦Backupen laget ingen filer¦The backup made no files¦Backupen laga ingen filer¦¦";
  } else if (failedFiles_ == 0) {
    text = "¦Backup ferdig¦Backup finished¦Backup ferdig¦¦: " + std::to_string(saved) +
           " ¦filer lagret i¦files saved in¦filer lagra i¦¦ " + reportFolder_ + "\r\n" +
           BackupFileNameOf(savedFiles_.front());
    if (saved > 1) text += " - " + BackupFileNameOf(savedFiles_.back());
  } else {
    kind = TMsgDlgType::Error;
    // Three saved and one failed give "3 of 4", so the user sees how many files are lacking.
    text = "¦Backupen er ikke fullført¦The backup is not complete¦Backupen er ikkje fullført¦¦: " +
           std::to_string(saved) + " ¦av¦of¦av¦¦ " + std::to_string(all) +
           " ¦filer lagret i¦files saved in¦filer lagra i¦¦ " + reportFolder_;
  }
  // Shown once the window that ended last has gone.
  QTimer::singleShot(0, this, [this, text, kind] { LanMessageDlg(this, text, kind, mbOK); });
}

// ---------------------------------------------------------------------------
// The screens

void RegisterBackupScreens() {
  // The registered names are the keys by which these screens are found, so a renamed class must
  // keep its text here or have its callers changed too.
  RegisterScreen("TBackupSetup", [](QWidget* Owner, const TScreenArgs&) -> QWidget* {
    return new TBackupSetup(Owner);
  });
  RegisterScreen("TBackupForm", [](QWidget* Owner, const TScreenArgs&) -> QWidget* {
    return new TBackupForm(Owner);
  });
  RegisterScreen("TRestoreForm", [](QWidget* Owner, const TScreenArgs& Args) -> QWidget* {
    // The restore form is the only one of the five that takes something from the screen arguments:
    // their text is passed to its constructor.
    return new TRestoreForm(Owner, Args.Text);
  });
  RegisterScreen("TTransferForm", [](QWidget* Owner, const TScreenArgs&) -> QWidget* {
    return new TTransferForm(Owner);
  });
  RegisterScreen("TTransferSettings2", [](QWidget* Owner, const TScreenArgs&) -> QWidget* {
    return new TTransferSettings2(Owner);
  });
}

#include "moc_UBackupForm.cpp"
