/*
 * Edits the replication settings kept in a configuration file on the server, and starts and
 * follows a replication run there. Both forms read the same ini text through dBLink.
 * TTransferSettings spreads it over its controls, and on OK builds the whole text anew and writes
 * it back. TTransferForm takes names, options and destinations from it, starts the server job that
 * matches the chosen position, and then polls the job status with a timer. Each poll of a run it
 * started goes through ShowState, which updates the progress labels and lets DoStep tick off the
 * finished steps once each.
 */
#include "shell/admin/uTransferForm.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <exception>
#include <set>

#include "foundation/lib/Codepage.h"
#include "foundation/lib/ConfigFiles.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "foundation/net/dBLink.h"
#include "records/shell/ServerFunctions.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/NamedControls.h"

namespace {

QString Q(const std::string& Text) { return QString::fromStdString(Text); }
// The language is looked up at each call, so a text follows the value CurrentLan has when it is
// shown, not when the string was defined.
std::string L(const std::string& Text) { return LanString(CurrentLan, Text); }
std::string N(int I) { return std::to_string(I); }

// Always two decimals, so 1.5 becomes "1.50"; snprintf cuts the result at 63 characters instead of
// running past the buffer.
std::string Fixed2(double Value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", Value);
  return buf;
}

// The keys this form writes, upper case.
std::set<std::string> KnownKeys() {
  // Must list each key that SettingsText writes. A key written there but missing here would be
  // taken by ReadSettings for a foreign line, kept in otherLines_ and so be written twice. The
  // numbers start at 1, so the first row adds KL1, REPLICATETYPE1 and OPTION1.
  std::set<std::string> keys{"SERVERIP", "SERVERPORT"};
  for (int i = 1; i <= kReplicationTypes; ++i) {
    keys.insert("REPLICATENAME" + N(i));
    keys.insert("STDOPTION" + N(i));
    keys.insert("DESTID" + N(i));
  }
  for (int i = 1; i <= kReplicationRows; ++i) {
    keys.insert("KL" + N(i));
    keys.insert("REPLICATETYPE" + N(i));
    keys.insert("OPTION" + N(i));
  }
  return keys;
}

// The parts between the bars are Norwegian and English, with the third left empty. Pass it through
// L before showing it, or the bars appear on the screen.
const char* kNoFiles = "¦Ingen filer¦No files¦¦";

}  // namespace

// ---------------------------------------------------------------------------
// TTransferSettings

TTransferSettings::TTransferSettings(QWidget* Owner) : TMyLanForm(Owner) {
  // The order matters here: the row controls are created and tagged first, FindRows then fills the
  // arrays T, CB and EOption from the tags, and ReadSettings fills the controls through those
  // arrays.
  setObjectName("TTransferSettings");
  SetLanCaptions("Replikasjons oppsett", "Replication setup", "Replikasjons oppsett");
  auto* top = new QVBoxLayout(this);

  auto* gServer = new TMyGroup("Replikasjons Server", "Replication Server", "Replikasjons Server", this);
  auto* ls = new QHBoxLayout(gServer);
  EServerIP = new TMyEdit(gServer);
  EServerIP->setObjectName("EServerIP");
  EServerPort = new TMyEdit(gServer);
  EServerPort->setObjectName("EServerPort");
  EServerPort->SetDataType(eInt);
  EServerPort->SetAllowNegative(false);
  ls->addWidget(new TMyLabel("Server IP", "Server IP", "Server IP", gServer));
  ls->addWidget(EServerIP, 1);
  ls->addWidget(new TMyLabel("Server Port", "Server Port", "Server Port", gServer));
  ls->addWidget(EServerPort);
  top->addWidget(gServer);

  auto* gTypes = new TMyGroup("Replikasjonstyper", "Replication types", "Replikasjonstypar", this);
  auto* lt = new QGridLayout(gTypes);
  lt->addWidget(new TMyLabel("Navn", "Name", "Namn", gTypes), 0, 1);
  lt->addWidget(new TMyLabel("Standard opsjoner", "Standard opsjoner", "Standard opsjoner", gTypes), 0, 2);
  lt->addWidget(new TMyLabel("DestID", "DestID", "DestID", gTypes), 0, 3);
  // The arrays count from 0, while object names and ini keys count from 1. Grid row 0 holds the
  // headings, so type i stands in row i + 1.
  for (int i = 0; i < kReplicationTypes; ++i) {
    lt->addWidget(new QLabel(Q(N(i + 1)), gTypes), i + 1, 0);
    EReplicateName[i] = new TMyEdit(gTypes);
    EReplicateName[i]->setObjectName(Q("EReplicateName" + N(i + 1)));
    EStdOption[i] = new TMyEdit(gTypes);
    EStdOption[i]->setObjectName(Q("EStdOption" + N(i + 1)));
    EDestID[i] = new TMyEdit(gTypes);
    EDestID[i]->setObjectName(Q("EDestID" + N(i + 1)));
    lt->addWidget(EReplicateName[i], i + 1, 1);
    lt->addWidget(EStdOption[i], i + 1, 2);
    lt->addWidget(EDestID[i], i + 1, 3);
  }
  top->addWidget(gTypes);

  GroupPlan = new TMyGroup("Automatisk replikasjon", "Automatic replication",
                           "Automatisk replikasjon", this);
  auto* lp = new QGridLayout(GroupPlan);
  lp->setVerticalSpacing(1);
  lp->addWidget(new TMyLabel("Kl", "Kl", "Kl", GroupPlan), 0, 0);
  lp->addWidget(new TMyLabel("Replicationflag", "Replicationflag", "Replicationflag", GroupPlan), 0, 1);
  lp->addWidget(new TMyLabel("Opsjonsoverstyring", "Option", "Opsjonsoverstyring", GroupPlan), 0, 2);
  for (int i = 1; i <= kReplicationRows; ++i) {
    auto* t = new TMyTime(GroupPlan);
    t->setObjectName(Q("T" + N(i)));
    t->SetForceBelow24Hrs(true);
    // The tag is the row number from 1 and is what FindRows searches by; the time, the combo and
    // the option field of one row share it.
    SetTagOf(t, i);
    auto* cb = new QComboBox(GroupPlan);
    cb->setObjectName(Q("CB" + N(i)));
    SetTagOf(cb, i);
    auto* e = new TMyEdit(GroupPlan);
    e->setObjectName(Q("EOption" + N(i)));
    SetTagOf(e, i);
    lp->addWidget(t, i, 0);
    lp->addWidget(cb, i, 1);
    lp->addWidget(e, i, 2);
  }
  top->addWidget(GroupPlan);

  auto* buttons = new QHBoxLayout;
  BtnCancel = new TMyBitBtn("Avbryt", "Cancel", "Avbryt", this);
  BtnOK = new TMyBitBtn("OK", "OK", "OK", this);
  buttons->addWidget(BtnCancel);
  buttons->addWidget(BtnOK);
  buttons->addStretch();
  top->addLayout(buttons);

  // These values stay on the screen when the server file cannot be read, since ReadSettings then
  // leaves both fields alone. The same two values are its defaults for missing keys.
  EServerIP->setText("0.0.0.0");
  EServerPort->setText("5101");

  // 1. The rows' controls.
  FindRows();
  // 2-4. The file, the choices and the rows.
  ReadSettings();
  // The row lists are rebuilt when a field is left or Enter is pressed, not at each keystroke, so
  // a half-typed name does not disturb the choices. Filling the fields by setText does not emit
  // this signal.
  for (int i = 0; i < kReplicationTypes; ++i) {
    connect(EReplicateName[i], &QLineEdit::editingFinished, this, [this] { RebuildChoices(); });
    connect(EStdOption[i], &QLineEdit::editingFinished, this, [this] { RebuildChoices(); });
    connect(EDestID[i], &QLineEdit::editingFinished, this, [this] { RebuildChoices(); });
  }
  connect(BtnCancel, &QPushButton::clicked, this, [this] { close(); });
  connect(BtnOK, &QPushButton::clicked, this, [this] { Save(); });
}

// Row i is stored at index i - 1. A control that is not found is reported but does not stop the
// form, which is why the code that uses T, CB and EOption tests each pointer first.
void TTransferSettings::FindRows() {
  for (int i = 1; i <= kReplicationRows; ++i) {
    if (!FindMyTimeByTag(GroupPlan, i, T[i - 1]))
      LanMessageDlg(this, "Can not find Time" + N(i), TMsgDlgType::Error, mbOK);
    if (!FindComboByTag(GroupPlan, i, CB[i - 1]))
      LanMessageDlg(this, "Can not find Combo" + N(i), TMsgDlgType::Error, mbOK);
    if (!FindEditByTag(GroupPlan, i, EOption[i - 1]))
      LanMessageDlg(this, "Can not find EOption" + N(i), TMsgDlgType::Error, mbOK);
  }
}

// Returns whether the server delivered the file. Without it the rows stay empty and only the
// choice lists are built. Missing keys fall back to the defaults given in each Get call.
bool TTransferSettings::ReadSettings() {
  std::string text;
  const bool read = dBLink != nullptr && dBLink->ReadServerConfig(kReplicationSettingsFile, text);
  if (read) {
    AfterRead(text);
    const TIniFile ini = TIniFile::CreateFromText(text);
    EServerIP->setText(Q(ini.GetStr("ServerIP", "0.0.0.0")));
    EServerPort->setText(Q(N(ini.GetInt("ServerPort", 5101))));
    for (int i = 0; i < kReplicationTypes; ++i) {
      EReplicateName[i]->setText(Q(ini.GetStr("ReplicateName" + N(i + 1), "")));
      EStdOption[i]->setText(Q(ini.GetStr("StdOption" + N(i + 1), "")));
      EDestID[i]->setText(Q(ini.GetStr("DestID" + N(i + 1), "")));
    }
    // Collects the lines with keys this form does not know, so that SettingsText can put them back
    // unchanged. The key is trimmed and put in upper case before the comparison, so " kl1 =0.5"
    // counts as the known key KL1. Lines without "=" are not collected.
    otherLines_.clear();
    const std::set<std::string> known = KnownKeys();
    for (const std::string& line : ini.Lines) {
      const std::size_t eq = line.find('=');
      if (eq == std::string::npos) continue;
      if (known.count(UpperText(TrimText(line.substr(0, eq)))) == 0) otherLines_ += line + "\r\n";
    }
    // Must come after the names are set and before the rows are filled: findText below can only
    // find a type whose name is already in the list.
    RebuildChoices();
    for (int i = 0; i < kReplicationRows; ++i) {
      if (T[i]) T[i]->SetTime(ini.GetFloat("KL" + N(i + 1), 0));
      const std::int32_t type = ini.GetInt("ReplicateType" + N(i + 1), 0);
      if (CB[i]) {
        // A type of 0 or outside the valid range leaves the row without a choice. Type 2 selects
        // the entry with the text of the second name field.
        CB[i]->setCurrentIndex(-1);
        if (type >= 1 && type <= kReplicationTypes)
          CB[i]->setCurrentIndex(CB[i]->findText(EReplicateName[type - 1]->text()));
      }
      if (EOption[i]) EOption[i]->setText(Q(ini.GetStr("Option" + N(i + 1), "")));
    }
  } else {
    RebuildChoices();
  }
  return read;
}

// Refills each row's list from the current type names and selects the earlier choice again by its
// text, because positions shift when a name is added or blanked. A chosen text that is no longer
// in the list leaves the row without a choice.
void TTransferSettings::RebuildChoices() {
  for (QComboBox* cb : CB) {
    if (!cb) continue;
    const QString keep = cb->currentIndex() >= 0 ? cb->currentText() : QString();
    // Tells "nothing chosen" apart from "the empty entry chosen"; both give an empty text in keep,
    // but only the second is to be selected again.
    const bool hadChoice = cb->currentIndex() >= 0;
    cb->clear();
    for (TMyEdit* name : EReplicateName)
      if (StrNotBlank(name->text().toStdString())) cb->addItem(name->text());
    // The empty entry lets the user take a row out of the plan; SettingsText writes it as type 0.
    cb->addItem(QString());
    // Needed even when nothing was chosen: a QComboBox selects its first item by itself when items
    // are added to an empty list, which would give idle rows a type.
    cb->setCurrentIndex(hadChoice ? cb->findText(keep) : -1);
  }
}

// Builds the file from the controls alone, starting with an empty ini, and appends the foreign
// lines that ReadSettings kept. A row control that was not found is written as 0 or an empty text.
std::string TTransferSettings::SettingsText() const {
  TIniFile ini = TIniFile::CreateEmpty();
  ini.PutStr("ServerIP", EServerIP->text().toStdString());
  ini.PutInt("ServerPort", EServerPort->GetInt());
  for (int i = 0; i < kReplicationTypes; ++i)
    ini.PutStr("ReplicateName" + N(i + 1), EReplicateName[i]->text().toStdString());
  for (int i = 0; i < kReplicationTypes; ++i)
    ini.PutStr("StdOption" + N(i + 1), EStdOption[i]->text().toStdString());
  for (int i = 0; i < kReplicationTypes; ++i)
    ini.PutStr("DestID" + N(i + 1), EDestID[i]->text().toStdString());
  for (int i = 0; i < kReplicationRows; ++i)
    ini.PutFloat("KL" + N(i + 1), T[i] ? T[i]->GetTime() : 0.0);
  for (int i = 0; i < kReplicationRows; ++i) {
    std::int32_t type = 0;
    const std::string chosen =
        CB[i] && CB[i]->currentIndex() >= 0 ? CB[i]->currentText().toStdString() : "";
    // An empty choice is no replication, even when a type has no name.
    if (StrNotBlank(chosen)) {
      // Turns the chosen name back into its number, searching from the highest type down and
      // stopping at the first match. If types 2 and 4 have the same name, 4 is written. A name
      // that matches no type gives 0.
      for (int t = kReplicationTypes; t >= 1 && type == 0; --t)
        if (EReplicateName[t - 1]->text().toStdString() == chosen) type = t;
    }
    ini.PutInt("ReplicateType" + N(i + 1), type);
  }
  for (int i = 0; i < kReplicationRows; ++i)
    ini.PutStr("Option" + N(i + 1), EOption[i] ? EOption[i]->text().toStdString() : "");
  return ini.GetTextStr() + otherLines_;
}

// The form closes only after a successful write. After a failed check or write it stays open with
// the entries intact, and false is returned.
bool TTransferSettings::Save() {
  // A port that is no number is reported, never written as 0.
  if (!CheckNumberFields(this)) return false;
  std::string text = SettingsText();
  BeforeWrite(text);
  if (dBLink == nullptr || !dBLink->WriteServerConfig(kReplicationSettingsFile, text)) {
    LanMessageDlg(this, "¦Kunne ikke lagre¦Could not save¦Kunne ikkje lagre¦¦ " +
                            std::string(kReplicationSettingsFile),
                  TMsgDlgType::Error, mbOK);
    return false;
  }
  close();
  return true;
}

// ---------------------------------------------------------------------------
// TTransferForm

TTransferForm::TTransferForm(QWidget* Owner) : TMyOverlappedForm(Owner) {
  // Builds the controls and loads the replication types, but does not start the timer; polling
  // begins in FormShow.
  setObjectName("TTransferForm");
  SetLanCaptions("Replikasjon", "Replication", "Replikasjon");
  auto* top = new QVBoxLayout(this);
  auto* head = new QHBoxLayout;
  head->addWidget(new TMyLabel("Replikasjonstype", "Replication type", "Replikasjonstype", this));
  ComboReplikasjonType = new QComboBox(this);
  ComboReplikasjonType->setObjectName("ComboReplikasjonType");
  head->addWidget(ComboReplikasjonType, 1);
  BtnGo = new TMyBitBtn("START", "START", "START", this);
  BtnGo->setObjectName("BtnGo");
  head->addWidget(BtnGo);
  top->addLayout(head);

  static const char* kSteps[6][2] = {
      {"1. Kontakte Replikasjonsserver", "1. Contact Replication Server"},
      {"2. Laste ned filer", "2. Download files"},
      {"3. Importer filer", "3. Import files"},
      {"4. Lag replikaskjonsfiler", "4. Create replication files"},
      {"5. Laste opp filer", "5. Upload files"},
      {"6. Koble fra Replikasjonsserver", "6. Disconnect Replication Server"}};
  auto* steps = new QGridLayout;
  LServer = NamedLabel(this, "LServer", "");
  LFilesDown = NamedLabel(this, "LFilesDown", "");
  LBytesDown = NamedLabel(this, "LBytesDown", "");
  LSpeedDown = NamedLabel(this, "LSpeedDown", "");
  LFilesImported = NamedLabel(this, "LFilesImported", "");
  LFilesArchived = NamedLabel(this, "LFilesArchived", "");
  LFilesUp = NamedLabel(this, "LFilesUp", "");
  LBytesUp = NamedLabel(this, "LBytesUp", "");
  LSpeedUp = NamedLabel(this, "LSpeedUp", "");
  // One entry for each row of kSteps, in the same order: the labels placed to the right of that
  // step. The last step has no figures to show.
  const std::array<std::vector<TMyLabel*>, 6> info = {
      std::vector<TMyLabel*>{LServer},
      std::vector<TMyLabel*>{LFilesDown, LBytesDown, LSpeedDown},
      std::vector<TMyLabel*>{LFilesImported},
      std::vector<TMyLabel*>{LFilesArchived},
      std::vector<TMyLabel*>{LFilesUp, LBytesUp, LSpeedUp},
      std::vector<TMyLabel*>{}};
  for (int i = 0; i < 6; ++i) {
    StepImage[i] = new QLabel(this);
    StepImage[i]->setFixedSize(16, 16);
    StepLabel[i] = new TMyLabel(kSteps[i][0], kSteps[i][1], kSteps[i][0], this);
    steps->addWidget(StepImage[i], i, 0);
    steps->addWidget(StepLabel[i], i, 1);
    int col = 2;
    for (TMyLabel* l : info[i]) steps->addWidget(l, i, col++);
  }
  top->addLayout(steps);
  ListBox1 = new QListWidget(this);
  ListBox1->setObjectName("ListBox1");
  top->addWidget(ListBox1, 1);
  BtnClose = new TMyBitBtn("Lukk", "Close", "Lukk", this);
  top->addWidget(BtnClose, 0, Qt::AlignRight);

  Timer1 = new QTimer(this);
  Timer1->setInterval(1000);

  std::string text;
  // The result is not needed: with no settings the names come out blank, and the first one gets a
  // default name below, so the list still has a readable entry.
  if (dBLink != nullptr) dBLink->ReadServerConfig(kReplicationSettingsFile, text);
  const TIniFile ini = TIniFile::CreateFromText(text);
  for (int i = 0; i < kReplicationTypes; ++i) {
    Names[i] = ini.GetStr("ReplicateName" + N(i + 1), "");
    StdOptions[i] = ini.GetStr("StdOption" + N(i + 1), "");
    DestIds[i] = ini.GetStr("DestID" + N(i + 1), "");
  }
  if (StrIsBlank(Names[0])) Names[0] = L("¦Standard replikasjon¦Default replication¦¦");
  // Blank names are added too, so that the position in the list equals the index into Names,
  // StdOptions and DestIds. Skipping them would make BtnGoClick start the wrong type.
  for (const std::string& name : Names) ComboReplikasjonType->addItem(Q(name));
  ComboReplikasjonType->setCurrentIndex(0);

  connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
  connect(BtnGo, &QPushButton::clicked, this, [this] { BtnGoClick(); });
  connect(BtnClose, &QPushButton::clicked, this, [this] { close(); });
}

// The timer is a child object and is deleted only later, by a base class destructor, so it is
// stopped while this form's members still exist.
TTransferForm::~TTransferForm() { Timer1->stop(); }

// A timer already running is left alone, since starting it again would restart its one-second
// wait.
void TTransferForm::FormShow() {
  TMyOverlappedForm::FormShow();
  if (!Timer1->isActive()) Timer1->start();
}

// Starts or stops a run with the same button. The state just fetched from the server decides
// which, not the button's text, so a job started elsewhere is noticed as well.
void TTransferForm::BtnGoClick() {
  TServerJobStatus status{};
  std::string message;
  if (dBLink == nullptr || !dBLink->GetServerJobStatus(&status, message)) {
    LanMessageDlg(this, "¦Mistet kontakt med serveren¦Lost contact with the server¦¦",
                  TMsgDlgType::Error, mbOK);
    return;
  }
  const std::uint8_t state = status.State;
  if (state == ServerJobState::None || state == ServerJobState::Finished ||
      state == ServerJobState::Aborted) {
    BtnGo->setText("STOPP");
    // Without this reset DoStep would skip the steps ticked off in an earlier run.
    done_.fill(false);
    for (QLabel* image : StepImage) image->clear();
    const int index = std::max(0, ComboReplikasjonType->currentIndex());
    const std::string chosen = ComboReplikasjonType->currentText().toStdString();
    // Options already held in runOptions_ take precedence; only when they are blank does the
    // chosen type's standard text apply.
    if (StrIsBlank(runOptions_)) runOptions_ = StdOptions[index];
    // The job number follows from the list position: the third entry has index 2 and starts
    // FirstReplication + 2, with the values read from StdOption3 and DestID3.
    if (dBLink->StartServerJob(ServerJob::FirstReplication + index, "", runOptions_, DestIds[index],
                               "", chosen, message)) {
      if (!Timer1->isActive()) Timer1->start();
      // From now on the timer passes the status to ShowState and no longer fetches the earlier
      // log.
      startedRun_ = true;
    } else {
      LanMessageDlg(this, message, TMsgDlgType::Error, mbOK);
    }
    return;
  }
  if (LanMessageDlg(this,
                    "¦Replikasjon kjører allerede, stopp (ikke anbefalt)¦Replication already "
                    "running, stopp (not recommended) ?¦Replikasjon køyrer allerede, stoop (ikkje "
                    "anbefalt)¦¦",
                    TMsgDlgType::Confirmation, mbYes | mbNo) == mrYes) {
    // Only the stop is asked for here. A new run takes another click, once the server reports a
    // state that allows it.
    dBLink->StopServerJob();
    LanMessageDlg(this, "¦Start replikasjon på nytt¦Restart and check¦Start på nytt og prøv igjen¦¦",
                  TMsgDlgType::Error, mbOK);
  }
}

// One poll of the server. The timer is stopped during the work, because a running one could fire
// inside the processEvents calls and enter this method again. The next second is therefore counted
// from the end of this poll, however slow the server was.
void TTransferForm::Timer1Timer() {
  Timer1->stop();
  try {
    // A form that has not started a run shows the server's existing log first. Once the list has
    // lines, from the log or from status messages, the log is not fetched again; an empty log is
    // asked for at the next poll.
    if (!startedRun_ && ListBox1->count() == 0 && dBLink != nullptr) {
      std::string log;
      if (dBLink->GetServerJobLog(log))
        for (const std::string& line : SplitTextLines(log)) ListBox1->addItem(Q(line));
    }
    QApplication::processEvents();
    TServerJobStatus status{};
    std::string message;
    const bool got = dBLink != nullptr && dBLink->GetServerJobStatus(&status, message);
    QApplication::processEvents();
    if (got) {
      if (StrNotBlank(message)) {
        for (const std::string& line : SplitTextLines(message)) ListBox1->addItem(Q(line));
        // Moving the selection to the last row keeps the newest line in view.
        ListBox1->setCurrentRow(ListBox1->count() - 1);
      }
      // The status of a job this form did not start is not shown. An old Finished state would
      // otherwise mark all steps as done and disable the button before the user could start
      // anything.
      if (startedRun_) ShowState(status);
    }
  } catch (const std::exception&) {
    // The exception ends here so that the timer is started again below and polling goes on.
    BtnGo->setText("EXCEPTION");
  }
  Timer1->start();
}

// The figures of the step in progress are rewritten at each poll, while the steps before it are
// closed through DoStep.
void TTransferForm::ShowState(const TServerJobStatus& Status) {
  const std::uint8_t state = Status.State;
  // Closes all steps up to Last, since a short state can pass between two polls. If the status
  // goes from Connecting straight to MakingFiles, stepsUpTo(3) still closes 1, 2 and 3 in order;
  // steps already closed cost nothing.
  auto stepsUpTo = [&](int Last) {
    for (int s = 1; s <= Last; ++s) DoStep(s, Status);
  };
  switch (state) {
    case ServerJobState::Connecting:
      LServer->setText(
          Q("Connecting " + Status.ReplicationServer.get() + ":" + N(Status.Port)));
      break;
    case ServerJobState::Downloading:
      DoStep(1, Status);
      LFilesDown->setText(Q(Status.FilesToDownload > 0
                                ? N(Status.FilesDownloaded) + " / " + N(Status.FilesToDownload)
                                : L(kNoFiles)));
      LBytesDown->setText(Q(Fixed2(Status.Replication.MbDownloaded) + " Mb"));
      LSpeedDown->setText(Q(Fixed2(Status.Replication.SpeedDown) + " kb/s"));
      break;
    case ServerJobState::Importing:
      stepsUpTo(2);
      LFilesImported->setText(Q(Status.FilesToDownload > 0
                                    ? N(Status.FilesImported) + " / " + N(Status.FilesToDownload)
                                    : L(kNoFiles)));
      break;
    case ServerJobState::MakingFiles:
      stepsUpTo(3);
      LFilesArchived->setText(Q(Status.ReplicationFilesMade > 0 ? N(Status.ReplicationFilesMade)
                                                                : L(kNoFiles)));
      break;
    case ServerJobState::Uploading:
      stepsUpTo(4);
      LFilesUp->setText(Q(Status.FilesToUpload > 0
                              ? N(Status.FilesUploaded) + " / " + N(Status.FilesToUpload)
                              : L(kNoFiles)));
      LBytesUp->setText(Q(Fixed2(Status.Replication.MbUploaded) + " Mb"));
      LSpeedUp->setText(Q(Fixed2(Status.Replication.SpeedUp) + " kb/s"));
      break;
    case ServerJobState::Disconnecting: stepsUpTo(5); break;
    case ServerJobState::Finished: stepsUpTo(6); break;
    default: break;
  }
  // The states of a job in progress give no caption, so the button keeps its text and stays
  // enabled, ready to stop the run.
  const char* caption = state == ServerJobState::None       ? "¦START¦START¦¦"
                        : state == ServerJobState::Finished ? "¦FERDIG¦DONE¦¦"
                        : state == ServerJobState::Aborted  ? "¦AVRUTT¦ABORTED¦¦"
                                                            : nullptr;
  if (caption) {
    BtnGo->setText(Q(L(caption)));
    BtnGo->setEnabled(false);
  }
}

// Marks a step as done and writes its closing figures, once per run: later calls return at the
// done_ test, so the labels keep the values from the moment the step was closed. Steps outside 1
// to 6 are ignored.
void TTransferForm::DoStep(int Step, const TServerJobStatus& Status) {
  if (Step < 1 || Step > 6 || done_[Step - 1]) return;
  done_[Step - 1] = true;
  StepImage[Step - 1]->setPixmap(MyResurs()->ImageOK);
  switch (Step) {
    case 1: LServer->setText("Connected"); break;
    case 2:
      LFilesDown->setText(Q(Status.FilesToDownload > 0
                                ? N(Status.FilesDownloaded) + " / " + N(Status.FilesToDownload)
                                : L(kNoFiles)));
      LBytesDown->setText(Q(Fixed2(Status.Replication.MbDownloaded) + " Mb"));
      LSpeedDown->setText(Q(Fixed2(Status.Replication.SpeedDown) + " kb/s"));
      break;
    case 3:
      LFilesImported->setText(Q(Status.FilesToImport > 0 ? N(Status.FilesImported) + " / " +
                                                               N(Status.FilesToImport) +
                                                               L(" ¦filer¦files¦¦")
                                                         : L(kNoFiles)));
      break;
    case 4:
      LFilesArchived->setText(Q(Status.ReplicationFilesMade > 0
                                    ? N(Status.ReplicationFilesMade) + L(" ¦Filer¦Files¦¦")
                                    : L(kNoFiles)));
      break;
    case 5:
      LFilesUp->setText(Q(Status.FilesToUpload > 0
                              ? N(Status.FilesUploaded) + " / " + N(Status.FilesToUpload)
                              : L(kNoFiles)));
      LBytesUp->setText(Q(Fixed2(Status.Replication.MbUploaded) + " Mb"));
      LSpeedUp->setText(Q(Fixed2(Status.Replication.SpeedUp) + " kb/s"));
      break;
    // Step 6 ends here: it gets its mark above but has no labels to fill.
    default: break;
  }
}

#include "moc_uTransferForm.cpp"
