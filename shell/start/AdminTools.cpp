/*
 * Carries out the maintenance, log and developer commands of the main window. Connect ties named
 * menu items and buttons to the methods. A server job sends one query through dBLink, mostly by
 * way of Ask, and its answer ends in Message or Failure, which keep their text in lastMessage_ and
 * show it. Jobs on a table first take its number from the table's view and stop when there is
 * none. Two jobs walk a table from here instead and write the changed records back one at a time.
 * The return values tell a caller the outcome without the boxes: a count, a text or a window, with
 * -1, empty or null when nothing was done.
 */
#include "shell/start/AdminTools.h"

#include <QAbstractButton>
#include <QAction>
#include <QClipboard>
#include <QDialog>
#include <QEvent>
#include <QFileDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QWidget>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "archive/MyDoc.h"
#include "archive/UpDownLoad.h"
#include "records/archive/DocRecord.h"
#include "deliveries/MyLevering.h"
#include "fields/MySproyt.h"
#include "records/fields/SproytRecord.h"
#include "foundation/entity/MyList.h"
#include "foundation/lib/MyFile.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/UiBridge.h"
#include "foundation/lib/WorkFolder.h"
#include "foundation/lib/uLogging.h"
#include "foundation/net/dBLink.h"
#include "members/MyMedlem.h"
#include "records/members/MedlemRecord.h"
#include "pallets/MyPalle.h"
#include "records/pallets/PalleItemRecord.h"
#include "records/shell/ServerFunctions.h"
#include "shell/login/LoginSettings.h"
#include "shell/start/MainMenus.h"
#include "shell/start/Upgrade.h"
#include "shell/start/uMyMainForm.h"
#include "sorting/MySortering.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/SmallDialogs.h"
#include "ui/print/Print.h"

namespace {

// The languages stand side by side between the ¦ marks. Failure passes its text through LanText,
// so this one is handed over as it is.
const char* const kRequestFailed =
    "¦Forespørselen til serveren mislyktes¦The request to the server failed"
    "¦Førespurnaden til serveren feila¦¦";
const char* const kTableMissing =
    "¦Tabellen er ikke tilgjengelig¦The table is not available¦Tabellen er ikkje tilgjengeleg¦¦";

// The answer of one query (request 55).
struct TAnswer {
  bool Sent = false;  // the exchange succeeded
  std::int32_t I1 = 0, I2 = 0, I3 = 0;
  std::string S1, S2, S3;
};

// Runs query Type on Table with the values given. A server that refuses a
// query puts its reason into the first text; for the queries whose texts go
// out and come back empty, a text there is that reason.
TAnswer Ask(std::int32_t Table, std::int16_t Type, std::int32_t I1 = 0, std::int32_t I2 = 0) {
  // The numbers go out in the same fields the answer comes back in. Without a link, I1 and I2
  // therefore still hold the request's own values, and a caller must test Sent before it takes
  // them for an answer.
  TAnswer a;
  a.I1 = I1;
  a.I2 = I2;
  if (dBLink == nullptr) return a;
  a.Sent = dBLink->QueryDataBase(Table, Type, a.I1, a.I2, a.I3, a.S1, a.S2, a.S3);
  return a;
}

// Gives 0 for a view that does not exist. Callers must stop at 0 and not send it on, because 0 is
// also the number under which the server-wide jobs run.
std::int32_t TableNoOf(const TdbView* Table) { return Table ? Table->TableNo : 0; }

// A text split into its lines at LF (a CR before it belongs to the break).
struct TLines {
  std::vector<std::string> Lines;
  // The first break found in the text decides; CRLF stays when the text has no break at all.
  std::string Break = "\r\n";
  bool FinalBreak = false;
};

// "a\r\n\r\nb" gives the lines "a", "" and "b" with FinalBreak false. "a\n" gives the single line
// "a" with FinalBreak true, not an empty second line. An empty text gives no lines.
TLines SplitLines(const std::string& Text) {
  TLines t;
  bool firstBreak = true;
  std::size_t start = 0;
  while (start < Text.size()) {
    const std::size_t lf = Text.find('\n', start);
    if (lf == std::string::npos) {
      t.Lines.push_back(Text.substr(start));
      break;
    }
    std::size_t end = lf;
    // The test against start keeps the look back inside the line: for an LF that opens a line, the
    // character before it belongs to the previous line or lies before the text.
    const bool crlf = end > start && Text[end - 1] == '\r';
    if (crlf) --end;
    // Later breaks are cut off but not remembered, so a text of mixed breaks is described by its
    // first one.
    if (firstBreak) {
      t.Break = crlf ? "\r\n" : "\n";
      firstBreak = false;
    }
    t.Lines.push_back(Text.substr(start, end - start));
    start = lf + 1;
    if (start == Text.size()) t.FinalBreak = true;
  }
  return t;
}

// Escape in a box of OK and Abort answers Abort, wherever the focus is in
// the box: the class library's box takes Escape for OK when it has no
// Cancel and no No, and OK there starts a job of the server.
class TEscapeAborts : public QObject {
 public:
  // The box is the parent and frees the filter. A key goes to the focused child first, so the
  // children are filtered as well as the box; a child added after this point would not be.
  explicit TEscapeAborts(QDialog* Box) : QObject(Box), box_(Box) {
    Box->installEventFilter(this);
    for (QWidget* w : Box->findChildren<QWidget*>()) w->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    (void)Watched;
    if (Event->type() != QEvent::KeyPress && Event->type() != QEvent::ShortcutOverride)
      return false;
    auto* key = static_cast<QKeyEvent*>(Event);
    if (key->key() != Qt::Key_Escape || key->modifiers() != Qt::NoModifier) return false;
    // Accepting the override makes Qt deliver Escape as an ordinary key press instead of looking
    // for a shortcut, and that press closes the box below.
    if (Event->type() == QEvent::ShortcutOverride) {
      Event->accept();  // the key press follows, to this filter
      return true;
    }
    box_->done(mrAbort);
    return true;
  }

 private:
  QDialog* box_;
};

// A warning with OK and Abort; its modal result (Escape and the close box
// give Abort and Cancel, never OK).
std::int32_t AskOkOrAbort(QWidget* Owner, std::string_view Text) {
  std::unique_ptr<TMessageForm> box(
      CreateLanMessageDlg(Owner, Text, TMsgDlgType::Warning, mbOK | mbAbort));
  new TEscapeAborts(box.get());
  // The box also has Owner as parent and can be destroyed with it while exec is running. The guard
  // turns null then, and the pointer has to be released, or the box would be freed twice.
  QPointer<TMessageForm> guard(box.get());
  const int result = box->exec();
  if (!guard) {
    (void)box.release();  // freed with its owner
    // Any result but mrOk stops the caller's job, so a box that vanished counts as not confirmed.
    return mrCancel;
  }
  return result;
}

// The class library's text of a file error.
std::string FileErrorText(const char* What, const std::string& FileName, int Error) {
  // For a missing file the result reads: Cannot open file "x.txt". No such file or directory.
  return std::string(What) + " \"" + FileName + "\". " + std::strerror(Error);
}

}  // namespace

// MainForm is the Qt parent and deletes this object with itself. The connections made in Connect
// have this object as their context and end with it.
TAdminTools::TAdminTools(QWidget* MainForm, TMainMenus& Menus)
    : QObject(MainForm), mainForm_(MainForm), menus_(Menus) {}

TAdminTools::~TAdminTools() = default;

// The text is kept before the box opens, because the box holds the caller until it is answered. It
// is kept as given, whereas Failure keeps the text after the choice of language.
void TAdminTools::Message(const std::string& Text) {
  lastMessage_ = Text;
  LanMessageDlg(mainForm_, Text, TMsgDlgType::Information, mbOK);
}

// ---------------------------------------------------------------------------
// Connecting the items and buttons

void TAdminTools::Connect() {
  // A second round would connect each signal again, and one click would then run its job twice.
  if (connected_) return;
  connected_ = true;
  // Tool is left to deduction because the methods return different types; the slot drops the
  // result.
  auto item = [this](const char* Name, auto Tool) {
    // A name the menus do not hold is passed over without a message, so the names below must agree
    // with those of the menus.
    if (QAction* a = menus_.Item(Name))
      QObject::connect(a, &QAction::triggered, this, [this, Tool] { (this->*Tool)(); });
  };
  auto button = [this](const char* Name, auto Tool) {
    if (TMyBitBtn* b = menus_.Button(Name))
      QObject::connect(b, &QAbstractButton::clicked, this, [this, Tool] { (this->*Tool)(); });
  };
  item("MenuUnLockAllRecords", &TAdminTools::UnLockAllRecords);
  item("MenuSetDebugLevel", &TAdminTools::SetDebugLevel);
  item("MenuLogonControlOv", &TAdminTools::LogonControlOverview);
  item("MenuLogonControlClear", &TAdminTools::LogonControlClear);
  item("MenuShowserverdirectory", &TAdminTools::ShowServerDirectory);
  item("MenuDivShowCurrentDir", &TAdminTools::ShowCurrentDir);
  item("MenuRefreshKasseValg", &TAdminTools::RefreshKasseValg);
  item("MenuOppdaterPrisGrSortert", &TAdminTools::OppdaterPrisGrSortert);
  item("MenuOppdaterPrisGrLevert", &TAdminTools::OppdaterPrisGrLevert);
  item("MenuCleanPalleItems", &TAdminTools::CleanPalleItems);
  item("CleanSprytLinkitems1", &TAdminTools::CleanSprytLinkItems);
  item("CleanMedlemdata1", &TAdminTools::CleanMedlemData);
  item("KontrollerDocDatabase1", &TAdminTools::KontrollerDocDatabase);
  item("SlettugyldigetegnidokumentUserfn1", &TAdminTools::StripDocumentFileNames);
  item("Stripemptylines1", &TAdminTools::StripEmptyLines);
  item("MenuVisFeilllogg", &TAdminTools::ShowLocalErrorLog);
  item("MenuVislokalBrukerLogg", &TAdminTools::ShowLocalUserLog);
  item("MenuLastnedSystemConfig", &TAdminTools::DownloadSystemConfig);
  button("BtnUpload", &TAdminTools::UploadUpgrade);
  button("BtnSetPasswd", &TAdminTools::SetBlankMemberPasswords);
  button("BtnMakeDemo", &TAdminTools::MakeDemo);
  button("BtnTest1", &TAdminTools::Test1);
  button("BtnTest2", &TAdminTools::Test2);
}

// ---------------------------------------------------------------------------
// Server jobs on table 0

std::int32_t TAdminTools::UnLockAllRecords() {
  // Only OK unlocks.
  if (AskOkOrAbort(mainForm_,
                   "¦Vil du låse opp alle poster i systemet¦Do you want to unlock all records in "
                   "the system¦Vil du låsa opp alle postar i heile systmet¦¦ ?") != mrOk)
    return -1;
  // I1 comes back as the number of records unlocked. A text in S1 is a refusal and is shown in the
  // server's own words; the general text is used only when the exchange itself failed.
  const TAnswer a = Ask(0, ServerFn::UnlockAll);
  if (!a.Sent || !a.S1.empty()) {
    Failure(a.Sent ? a.S1 : kRequestFailed);
    return -1;
  }
  Message(IntText(a.I1) + LanText(" ¦poster låst opp¦records unlocked¦¦"));
  return a.I1;
}

std::int32_t TAdminTools::SetDebugLevel() {
  const TAnswer current = Ask(0, ServerFn::GetDebugLevel);
  // The box opens with the server's present level, or with 0 when that could not be had.
  std::string text = current.Sent && current.S1.empty() ? IntText(current.I1) : "0";
  if (!AskShortStr(mainForm_, "Debug Level", "Debug 0 to 4", text)) return -1;
  // Only a whole number: the general number reading takes a text without
  // digits for 0, which would switch the server's logging off unasked.
  const std::string number = TrimText(text);
  // The index of the first digit: 1 after a sign, otherwise 0. "-3" is checked from its second
  // character, a lone "-" fails because its size of 1 is not above 1, and "2a" fails at the
  // letter.
  const std::size_t digits = !number.empty() && (number[0] == '-' || number[0] == '+') ? 1 : 0;
  if (number.size() <= digits ||
      number.find_first_not_of("0123456789", digits) != std::string::npos)
    return -1;
  std::int32_t level = 0;
  // The digit check sets no limit on the length, so the parse has the last word on whether the
  // number is taken.
  if (!ParseIntText(number, level)) return -1;
  // The level is this workstation's own as well, whatever the server says.
  DebugLevel = level;
  const TAnswer a = Ask(0, ServerFn::SetDebugLevel, level);
  // From here on -1 means only that the server did not confirm the level; this workstation's level
  // has already changed.
  if (!a.Sent || !a.S1.empty()) {
    Failure(a.Sent ? a.S1 : kRequestFailed);
    return -1;
  }
  return level;
}

// The window frees itself when it is closed, so the returned pointer holds only until then.
QWidget* TAdminTools::LogonControlOverview() {
  std::string text;
  if (dBLink == nullptr || !dBLink->QueryS1(0, ServerFn::BlockedAddresses, text)) {
    Failure(kRequestFailed);
    return nullptr;
  }
  QWidget* window = ShowWaitWindow(mainForm_, "Logon Control", text);
  if (window) window->setAttribute(Qt::WA_DeleteOnClose);
  lastMessage_ = text;
  return window;
}

bool TAdminTools::LogonControlClear() {
  if (LanMessageDlg(mainForm_, "¦Slette Control Table¦Delete Control Table¦Sletta Control Table¦¦",
                    TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes)
    return false;
  // A success shows no box and leaves lastMessage_ as it was; only the return value tells of it.
  const TAnswer a = Ask(0, ServerFn::ClearBlockedAddresses);
  if (!a.Sent || !a.S1.empty()) {
    Failure(a.Sent ? a.S1 : kRequestFailed);
    return false;
  }
  return true;
}

// A failed direct query leaves the server part empty, and the local directory is still shown.
std::string TAdminTools::ShowServerDirectory() {
  std::string server;
  if (auto* main = qobject_cast<TMyMainForm*>(mainForm_))
    main->GetServerText205(server);
  else if (dBLink == nullptr || !dBLink->QueryS1(0, ServerFn::ServerText, server))
    server.clear();
  std::error_code ec;
  // With the error code, a directory that cannot be read gives an empty path instead of an
  // exception.
  const std::string local = std::filesystem::current_path(ec).string();
  const std::string text =
      "Server Directory: " + server + "\r\n" + "Local current Directory: " + local;
  Message(text);
  return text;
}

std::string TAdminTools::ShowCurrentDir() {
  std::error_code ec;
  const std::string text = LanText("¦Gjeldene katalog¦Current directory¦Gjeldane katalog¦¦: ") +
                           "\r\n" + std::filesystem::current_path(ec).string();
  Message(text);
  return text;
}

// ---------------------------------------------------------------------------
// Maintenance jobs of the tables

std::int32_t TAdminTools::RefreshKasseValg() {
  const std::int32_t table = TableNoOf(dBLevering);
  // The comma lets one statement report the failure and still return a value, since Failure itself
  // returns nothing.
  if (table == 0) return Failure(kTableMissing), -1;
  const TAnswer a = Ask(table, LeveringFn::UpdateCrateChoice);
  // A failed exchange ends here without a box of this method; only a refusal by the server is
  // shown.
  if (!a.Sent) return -1;
  if (!a.S1.empty()) return Failure(a.S1), -1;
  Message(IntText(a.I1) + " leveringar oppdatert");
  return a.I1;
}

std::int32_t TAdminTools::OppdaterPrisGrSortert() {
  const std::int32_t table = TableNoOf(dBSortering);
  if (table == 0) return Failure(kTableMissing), -1;
  const TAnswer a = Ask(table, SorteringFn::UpdatePriceGroups);
  if (!a.Sent || !a.S1.empty()) return Failure(a.Sent ? a.S1 : kRequestFailed), -1;
  // I2 counts the updated groups and I1 the errors. With I1 = 2 and I2 = 40 the box tells of 40
  // groups and adds a line about 2 errors, and the method returns 40: errors do not turn the
  // result into -1.
  std::string text = LanText("¦Oppdatert¦Updated¦¦ ") + IntText(a.I2) +
                     LanText(" ¦prisgrupper i sorteringar¦price groups in sortings");
  if (a.I1 > 0)
    text += "\r\n" + IntText(a.I1) +
            LanText(" ¦FEIL FUNNET, SJEKK ADMIN ERRORLOG¦ERRORS FOUND, CHECK ADMIN ERRORLOG");
  Message(text);
  return a.I2;
}

std::int32_t TAdminTools::OppdaterPrisGrLevert() {
  const std::int32_t table = TableNoOf(dBLevering);
  if (table == 0) return Failure(kTableMissing), -1;
  const TAnswer a = Ask(table, LeveringFn::UpdatePriceGroups);
  if (!a.Sent || !a.S1.empty()) return Failure(a.Sent ? a.S1 : kRequestFailed), -1;
  // The count comes back in I1 here, not in I2 as for the sortings.
  Message("Oppdatert " + IntText(a.I1) + " prisgrupper i leveringar");
  return a.I1;
}

std::int32_t TAdminTools::CleanPalleItems() {
  const std::int32_t table = TableNoOf(dBPalleItem);
  if (table == 0) return Failure(kTableMissing), -1;
  const std::int32_t answer = LanMessageDlg(mainForm_, "Test = Nei, Endre data = Ja",
                                            TMsgDlgType::Confirmation, mbYes | mbNo);
  // Both Yes and No run the job, in different modes, so any other result has to be turned away
  // before the query.
  if (answer != mrYes && answer != mrNo) return -1;
  std::string report;
  // The same variable brings the count back: the query overwrites the mode with its answer.
  std::int32_t deleted = answer == mrYes ? 0 : 1;  // the mode goes out: 1 test, 0 change
  if (dBLink == nullptr || !dBLink->QueryS1I1(table, PalleItemFn::CleanOrphans, report, deleted))
    return -1;
  if (QClipboard* c = QGuiApplication::clipboard()) c->setText(QString::fromStdString(report));
  Message(IntText(deleted) + " unused palleitems deleted" + "\r\n\r\n" + report);
  return deleted;
}

std::string TAdminTools::CleanSprytLinkItems() {
  const std::int32_t table = TableNoOf(dBSproytLink);
  if (table == 0) return Failure(kTableMissing), std::string();
  const std::int32_t answer = LanMessageDlg(mainForm_, "Slette elementer",
                                            TMsgDlgType::Confirmation, mbYes | mbNo | mbAbort);
  if (answer != mrYes && answer != mrNo) return {};
  std::string report;
  // Yes sends 1 here, the reverse of the pallet item job, where Yes sends 0. The value that comes
  // back in mode is not used.
  std::int32_t mode = answer == mrYes ? 1 : 0;
  if (dBLink == nullptr || !dBLink->QueryS1I1(table, SproytLinkFn::CleanLinks, report, mode)) {
    Failure(kRequestFailed);
    return {};
  }
  lastMessage_ = report;
  ShowLanMessage(mainForm_, report);
  if (QClipboard* c = QGuiApplication::clipboard()) c->setText(QString::fromStdString(report));
  return report;
}

std::int32_t TAdminTools::CleanMedlemData() {
  const std::int32_t table = TableNoOf(dBMedlem);
  if (table == 0) return Failure(kTableMissing), -1;
  const std::int32_t answer = LanMessageDlg(mainForm_, "Slette Medlemelementer",
                                            TMsgDlgType::Confirmation, mbYes | mbNo | mbAbort);
  if (answer != mrYes && answer != mrNo) return -1;
  std::string report;
  // Goes out as the mode, 1 for Yes and 0 for No, and comes back as the number of errors, which is
  // also the return value.
  std::int32_t errors = answer == mrYes ? 1 : 0;
  if (dBLink == nullptr || !dBLink->QueryS1I1(table, MedlemFn::CleanData, report, errors)) {
    Failure(kRequestFailed);
    return -1;
  }
  if (QClipboard* c = QGuiApplication::clipboard()) c->setText(QString::fromStdString(report));
  // Only the count is shown; the report itself goes to the clipboard alone.
  lastMessage_ = IntText(errors) + " feil - se utklippstavle";
  ShowLanMessage(mainForm_, lastMessage_);
  return errors;
}

std::string TAdminTools::KontrollerDocDatabase() {
  const std::int32_t table = TableNoOf(dbDoc);
  if (table == 0) return Failure(kTableMissing), std::string();
  const std::int32_t answer = LanMessageDlg(mainForm_, "Delete = Yes, Check only = No",
                                            TMsgDlgType::Confirmation, mbYes | mbNo);
  // An empty result covers an unanswered box as well as a missing table or a failed check; only
  // the latter two show a text.
  if (answer != mrYes && answer != mrNo) return {};
  std::string summary, report;
  // The document table's own check; a failed request answers no summary.
  dbDoc->CheckDocDatabase(answer == mrYes, summary, report);
  if (summary.empty()) {
    Failure(kRequestFailed);
    return {};
  }
  if (QClipboard* c = QGuiApplication::clipboard()) c->setText(QString::fromStdString(report));
  Message(summary + "\r\n" + "Full report in clipboard");
  return summary;
}

// Walks the documents and locks only those whose name needs a change. A missing table gives 0
// here, not -1, so the result alone does not tell it from a run that changed nothing.
std::int32_t TAdminTools::StripDocumentFileNames() {
  if (dbDoc == nullptr || dbDoc->TableNo == 0) return Failure(kTableMissing), 0;
  auto* progress = new TProgressWindow(mainForm_);
  progress->setAttribute(Qt::WA_DeleteOnClose);
  progress->LTitle->setText(QString::fromStdString("Fjern ulovlige tegn i dokument Userfn"));
  progress->SetMax(dbDoc->RecordCount());
  progress->show();
  std::int32_t changed = 0;
  std::int32_t pos = 0;
  TDocRecord rec;
  while (dbDoc->ReadNext(pos, 0, 1, &rec)) {
    const std::int32_t fp = rec.Header.RecNo;
    if (fp <= 0) break;
    // The position is the record number and not a count of records read, so it jumps where numbers
    // are missing.
    progress->SetPosition(fp);
    const std::string name = rec.Userfn.get();
    // Names holding a slash, a backslash or a question mark are taken up; records that are not
    // active are passed over.
    if (TdbView::IsActive(&rec) && name.find_first_of("/\\?") != std::string::npos) {
      TDocRecord locked;
      // The change is made on the copy read with the lock, not on rec, so that something saved by
      // another user between the two reads is not overwritten. A record whose lock is not obtained
      // is skipped and not counted.
      if (dbDoc->ReadAndCheckLock(fp, &locked)) {
        locked.Userfn.set(StripFileNameChars(locked.Userfn.get()));
        if (dbDoc->WriteRecord(&locked))
          ++changed;
        else
          dbDoc->UnlockRecord(&locked);
      }
    }
    progress->SetInfo(IntText(fp) + "-" + IntText(changed));
  }
  // The window is not closed here, so the last figures stay readable; closing it frees it.
  progress->BtnStopp->setText(QString::fromStdString(LanText("¦FERDIG¦DONE¦¦")));
  return changed;
}

// ---------------------------------------------------------------------------
// Local files and logs

std::int32_t TAdminTools::StripEmptyLines() {
  const QString chosen = QFileDialog::getOpenFileName(mainForm_, QString(), QString(),
                                                      "Text files (*.txt *.TXT)");
  if (chosen.isEmpty()) return -1;
  return StripEmptyLinesOf(chosen.toStdString());
}

// Returns the number of lines removed, or -1 with the file unchanged. "a\r\n\r\nb" becomes
// "a\r\nb\r\n" and gives 1: the last line gains a break because a line was removed. "a\nb" has no
// empty line and keeps its open end.
std::int32_t TAdminTools::StripEmptyLinesOf(const std::string& FileName) {
  namespace fs = std::filesystem;
  std::string text;
  {
    // Binary mode here and in the write below keeps CR and LF from being translated, so the breaks
    // found are the breaks written.
    std::ifstream in(FileName, std::ios::binary);
    if (!in) {
      // The stream is not bound to set errno, so a plain "not found" stands in when it is 0.
      Failure(FileErrorText("Cannot open file", FileName, errno ? errno : ENOENT));
      return -1;
    }
    std::ostringstream all;
    all << in.rdbuf();
    // An empty file gets past this test: copying nothing marks the receiving stream as failed, not
    // this one, and the text is simply empty.
    if (in.bad()) {
      Failure(FileErrorText("Cannot read file", FileName, EIO));
      return -1;
    }
    text = all.str();
  }
  const TLines lines = SplitLines(text);
  std::string out;
  std::int32_t removed = 0;
  std::size_t kept = 0;
  for (const std::string& line : lines.Lines) {
    if (StrIsBlank(line)) {
      ++removed;
      continue;
    }
    // The break goes in front of every kept line but the first, which leaves the end open for the
    // decision after the loop.
    if (kept++ > 0) out += lines.Break;
    out += line;
  }
  // A file of nothing but empty lines keeps no line and so becomes an empty file, without a lone
  // break.
  if (kept > 0 && (lines.FinalBreak || removed > 0)) out += lines.Break;
  // Written beside the file and renamed into place: a failed write leaves
  // the file as it was.
  std::error_code ec;
  const fs::path target = fs::absolute(fs::path(FileName), ec);
  // "notes.txt" is written as "notes.txt.tmp~" in the same folder, because a rename can replace a
  // file only within one file system. A leftover of that name is overwritten.
  const fs::path temp = target.parent_path() / (target.filename().string() + ".tmp~");
  bool written = false;
  int error = 0;
  {
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (f != nullptr) {
      // The order matters: flush hands the buffer to the system and fsync puts it on disk, both
      // before the rename gives the data the real name. With written on the right of &&, each call
      // runs even after an earlier one failed.
      written = std::fwrite(out.data(), 1, out.size(), f) == out.size();
      written = std::fflush(f) == 0 && written;
      written = ::fsync(fileno(f)) == 0 && written;
      // Taken before fclose, which may change errno. When only fclose fails, error stays 0 and the
      // message below falls back to EIO.
      if (!written) error = errno;
      written = std::fclose(f) == 0 && written;
    } else {
      error = errno;
    }
  }
  if (written) {
    // The file keeps its permissions.
    fs::permissions(temp, fs::status(target, ec).permissions(), ec);
    // The rename replaces the old file in one step, so another program sees either the old content
    // or the new, never half of it.
    if (std::rename(temp.c_str(), target.c_str()) != 0) {
      error = errno;
      written = false;
    }
  }
  if (!written) {
    // Removes what a failed write or rename left behind. A temporary file that was never created
    // is no error here.
    fs::remove(temp, ec);
    Failure(FileErrorText("Cannot create file", FileName, error ? error : EIO));
    return -1;
  }
  Message(IntText(removed) + " empty lines removed");
  return removed;
}

// Opens without waiting for the user and frees itself on closing, so the pointer holds only until
// then. Without a log object the window is empty.
TDlgShowText* TAdminTools::ShowLocalErrorLog() {
  auto* dlg = new TDlgShowText(mainForm_, "Lokal feillogg",
                               SystemErrorLog ? SystemErrorLog->GetMessages() : std::string());
  dlg->setAttribute(Qt::WA_DeleteOnClose);
  dlg->show();
  return dlg;
}

TDlgShowText* TAdminTools::ShowLocalUserLog() {
  auto* dlg = new TDlgShowText(mainForm_, "Lokal userlogg",
                               SystemMsgLog ? SystemMsgLog->GetMessages() : std::string());
  dlg->setAttribute(Qt::WA_DeleteOnClose);
  dlg->show();
  return dlg;
}

bool TAdminTools::DownloadSystemConfig() {
  std::string name = "SystemConfig.cfg";
  if (!AskShortStr(mainForm_, "Last ned", "Filenavn", name)) return false;
  name = TrimText(name);
  // Only a bare file name: the file stays in the server's settings folder
  // and in this workstation's TMP folder.
  std::string local;
  // Besides checking the name, this fills local with the full path. A refused name ends the job
  // before the server is asked for anything.
  if (!LocalFileInFolder(LocalPath("TMP"), name, local)) {
    Failure("¦Ugyldig filnavn¦Invalid file name¦Ugyldig filnamn¦¦: " + name);
    return false;
  }
  std::error_code ec;
  std::filesystem::create_directories(LocalPath("TMP"), ec);
  // The default name asks the server for CONFIG\SystemConfig.cfg and stores it as SystemConfig.cfg
  // in the TMP folder.
  TDownLoadFile dlg(mainForm_, "CONFIG\\" + name, local, name, true, true);
  if (dlg.exec() != mrOk) return false;
  ShowInExplorer(local);
  return true;
}

// ---------------------------------------------------------------------------
// Developer buttons

bool TAdminTools::UploadUpgrade() { return UploadUpgradeFile(mainForm_) != nullptr; }

// Gives each active member without a password the member number as one, so member 1234 gets
// "1234". The walk asks for the records locked, so every record that turns out to be locked by
// this user must be written or unlocked before the next is read.
std::int32_t TAdminTools::SetBlankMemberPasswords() {
  std::int32_t changed = 0;
  if (dBMedlem != nullptr && dBMedlem->TableNo != 0) {
    std::int32_t pos = 0;
    TMedlemRecord rec;
    while (dBMedlem->ReadNext(pos, 1, 1, &rec)) {
      if (rec.Header.RecNo <= 0) break;
      // A record this user did not get the lock for is left alone and not counted.
      if (!TdbView::IsLockedByMe(&rec)) continue;
      // A server that keeps passwords to itself sends the field blank and
      // tells on request whether one is stored; a server that refuses the
      // question sends the field as stored.
      const TAnswer has = Ask(dBMedlem->TableNo, MedlemFn::HasPassword, rec.Header.RecNo);
      // The server's answer counts only if the question was sent and accepted; otherwise the field
      // decides. dBLink can be used here without a test of its own, because Sent is true only when
      // a link exists. LastQueryResult must be read before another query is made.
      const bool hasPassword =
          has.Sent && dBLink->LastQueryResult > 0 ? has.I2 == 1 : !StrIsBlank(rec.Passord.get());
      if (!TdbView::IsActive(&rec) || hasPassword) {
        dBMedlem->UnlockRecord(&rec);
        continue;
      }
      // Written through the ordinary record write, like any change of the
      // member record (the server keeps the password its own way).
      rec.Passord.set(IntText(rec.MedlemsNr));
      if (dBMedlem->WriteRecord(&rec))
        ++changed;
      else
        dBMedlem->UnlockRecord(&rec);
    }
  }
  // The button shows the count in place of its caption, also when it is 0 because the table is
  // missing.
  if (TMyBitBtn* b = menus_.Button("BtnSetPasswd")) b->setText(QString::number(changed));
  return changed;
}

std::int32_t TAdminTools::MakeDemo() {
  // Deletes nearly everything: only ever for the developer user.
  if (!IsDeveloperUserCode(CurrentUser.Code.get())) return -1;
  // Another user has been turned away by now, without a box. The whole deletion is one query on
  // the member table, so without that table there is nothing to ask.
  const std::int32_t table = TableNoOf(dBMedlem);
  if (table == 0) return Failure(kTableMissing), -1;
  if (LanMessageDlg(mainForm_, "Slett alle data bortsett frå 10308, 10320, xxxx",
                    TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes)
    return -1;
  const TAnswer a = Ask(table, MedlemFn::DeleteDemoData);
  // Nothing is shown for a failed exchange, and -1 does not prove that the server deleted nothing,
  // only that no answer came.
  if (!a.Sent) return -1;
  if (!a.S1.empty()) return Failure(a.S1), -1;
  Message("Slettet " + IntText(a.I1) + " poster");
  return a.I1;
}

std::string TAdminTools::Test1() {
  std::string text;
  std::int32_t i1 = 0;
  const std::int32_t table = TableNoOf(dBMedlem);
  // The text is cleared on failure, since the query may have put something into it; the label then
  // shows empty.
  if (table == 0 || dBLink == nullptr || !dBLink->QueryS1I1(table, MedlemFn::InfoText, text, i1))
    text.clear();
  // The label is looked up by its object name; without a window or such a label, only the return
  // value carries the text.
  if (auto* info = mainForm_ ? mainForm_->findChild<QLabel*>("LInfo") : nullptr) {
    info->setText(QString::fromStdString(text));
    info->setVisible(true);
  }
  return text;
}

QWidget* TAdminTools::Test2() {
  TStrFpList users;
  // Without the table the list stays empty and the page is printed all the same.
  if (TdbView* table = TableList.Find("USER"))
    table->RequestList(0, 0, 1, 0, 0, 0, std::string(), users);
  auto* print = new TPrint(mainForm_);
  print->setAttribute(Qt::WA_DeleteOnClose);
  print->Title = "Test";
  if (!print->StartDoc()) {
    // Deleted by hand, because a window that was never shown is never closed, and only closing
    // would free it.
    delete print;
    return nullptr;
  }
  // Each call takes the height the previous one returned, so the order of the calls is the order
  // on the page; the added 2 leaves a gap.
  double y = print->PrintHeader();
  y = print->PrintAt("Test1", 0, 10, y + 2, 0);
  y = print->PrintAt("Test2", 0, 10, y, 0);
  y = print->PrintTable("Users", users, 10, y + 2, 0, false, 0, true, false, false);
  y = print->PrintCheckBox("Check 1", true, 10, y + 2);
  print->PrintRadioButton("Radio 1", true, 10, y + 2);
  print->FinishDoc();
  print->show();
  return print;
}

// ---------------------------------------------------------------------------

void TAdminTools::Failure(const std::string& Text) {
  // The language is chosen once, here, so lastMessage_ holds exactly the text handed to the box.
  lastMessage_ = LanText(Text);
  LanMessageDlg(mainForm_, lastMessage_, TMsgDlgType::Error, mbOK);
}

#include "moc_AdminTools.cpp"
