// The document archive end to end, as the client runs it: the program's
// table objects bound against a real StandInServer, every module's screens
// registered, and the desktop's programs ("xdg-open" and "lp") replaced by
// recording scripts first on PATH (the documents are handed to "xdg-open"
// as the generic Unix desktop services hand them; the offscreen platform's
// own services open nothing). A new staff user files a document under a
// member record from the member overview's documents button, opens it in
// the desktop's program, changes it on disk and sees the watcher upload it,
// prints it through "lp" and as a record into a PDF; a damaged tree still
// shows and the administrators' check reports it; a hostile local file name
// stays inside "DOC/"; a program asks before it opens; the archive's access
// rules hold for records written through the link.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QListWidget>
#include <QMenuBar>
#include <QPointer>
#include <QProcess>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>

#include <sys/stat.h>
#include <sys/time.h>
#include <ctime>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "archive/DocEdit.h"
#include "archive/DocFiles.h"
#include "archive/DocList.h"
#include "archive/DocPrint.h"
#include "archive/DocTree.h"
#include "archive/MyDoc.h"
#include "records/archive/DocRecord.h"
#include "foundation/entity/MyList.h"
#include "foundation/entity/dBView.h"
#include "foundation/lib/MyFile.h"
#include "foundation/lib/MyLan.h"
#include "foundation/net/dBLink.h"
#include "records/members/MedlemRecord.h"
#include "records/shell/TableCatalog.h"
#include "records/shell/UserRecord.h"
#include "shell/settings/uSystemConfig.h"
#include "shell/start/AdminTools.h"
#include "shell/start/MainMenus.h"
#include "shell/start/MenuMap.h"
#include "shell/start/ShellScreens.h"
#include "shell/start/TableObjects.h"
#include "testsupport/AdminSession.h"
#include "testsupport/MessageDialogs.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/PdfTools.h"
#include "testsupport/TestSupport.h"
#include "testsupport/Widgets.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/UViewForm.h"
#include "ui/forms/UdBEdit.h"
#include "ui/forms/udBForm.h"
#include "ui/grid/MyView.h"
#include "ui/print/PrintDialogs.h"

namespace {

namespace fs = std::filesystem;

using testsupport::ReadFile;
using testsupport::Settle;
using testsupport::WaitUntil;
using testsupport::WriteFile;

std::vector<std::string> Lines(const fs::path& File) {
  std::vector<std::string> lines;
  std::ifstream in(File);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

// The desktop's "xdg-open" and the printing system's "lp" as recording
// scripts in a folder first on PATH while the object lives. xdg-open appends
// its arguments to xdg-open.txt; lp appends its last argument to lp.txt and
// copies that file's bytes to printed.bin. The folder is the same for the
// whole test program, so that a launcher path the desktop services looked
// up once stays valid.
class RecordingDesktop {
 public:
  RecordingDesktop() {
    dir_ = fs::temp_directory_path() / ("brim-archive-desktop-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    Script("xdg-open", "for a in \"$@\"; do printf '%s\\n' \"$a\"; done >> \"$d/xdg-open.txt\"\n");
    Script("lp",
           "for a in \"$@\"; do last=\"$a\"; done\n"
           "cat -- \"$last\" > \"$d/printed.bin\"\n"
           "printf '%s\\n' \"$last\" >> \"$d/lp.txt\"\n"
           "echo 'request id is X-1 (1 file(s))'\n");
    const char* path = std::getenv("PATH");
    oldPath_ = path ? path : "";
    setenv("PATH", (dir_.string() + ":" + oldPath_).c_str(), 1);
  }
  ~RecordingDesktop() {
    setenv("PATH", oldPath_.c_str(), 1);
    fs::remove(dir_ / "xdg-open.txt");
    fs::remove(dir_ / "lp.txt");
    fs::remove(dir_ / "printed.bin");
  }
  std::vector<std::string> Opened() const { return Lines(dir_ / "xdg-open.txt"); }
  std::vector<std::string> Printed() const { return Lines(dir_ / "lp.txt"); }
  std::string PrintedBytes() const { return ReadFile((dir_ / "printed.bin").string()); }

 private:
  void Script(const std::string& Name, const std::string& Body) {
    const fs::path script = dir_ / Name;
    std::ofstream(script) << "#!/bin/sh\nd='" << dir_.string() << "'\n" << Body;
    ::chmod(script.c_str(), 0755);
  }
  fs::path dir_;
  std::string oldPath_;
};

// The address the desktop gets for a local file.
std::string FileAddress(const std::string& Path) {
  return QUrl::fromLocalFile(QString::fromStdString(Path)).toString(QUrl::FullyEncoded).toStdString();
}

void SetMTime(const std::string& Path, long Seconds) {
  struct timeval t[2] = {{Seconds, 0}, {Seconds, 0}};
  ASSERT_EQ(::utimes(Path.c_str(), t), 0) << Path;
}

std::vector<std::string> TopTexts(QTreeWidget* Tree) {
  std::vector<std::string> out;
  for (int i = 0; i < Tree->topLevelItemCount(); ++i)
    out.push_back(Tree->topLevelItem(i)->text(0).toStdString());
  return out;
}

std::vector<std::string> LineTitles(TView* View) {
  std::vector<std::string> out;
  for (std::int32_t i = 0; i < View->LineCount(); ++i) out.push_back(View->Cell(i, 0));
  return out;
}

void ClickNode(TDocBaseTreeView* Form, QTreeWidgetItem* Node) {
  ASSERT_NE(Node, nullptr);
  Form->TreeView->scrollToItem(Node);
  QTest::mouseClick(Form->TreeView->viewport(), Qt::LeftButton, {},
                    Form->TreeView->visualItemRect(Node).center());
  Settle();
}

template <class T>
T* VisibleWindow() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* t = qobject_cast<T*>(w); t && t->isVisible()) return t;
  return nullptr;
}

class ArchiveAcceptance : public testsupport::AdminSession {
 protected:
  ArchiveAcceptance() { Language = 1; }

  void SetUp() override {
    SetVersionDefaults();
    SystemConfig.MultiSystem = 0;
    AdminSession::SetUp();
  }

  void AddTables() override {
    tables_ = CreateGlobalTables(nullptr, false, false);
    if (TableList.Find("USER") == nullptr) TableList.Add(&users_);
  }

  void AfterBind() override {
    ASSERT_NE(dbDoc, nullptr);
    ASSERT_GT(dbDoc->TableNo, 0);
    medlem_ = tables_->Find("Medlem");
    ASSERT_NE(medlem_, nullptr);
    ASSERT_GT(medlem_->DocKey, 0);
    main_ = std::make_unique<QWidget>();
    main_->setGeometry(0, 0, 900, 600);
    main_->show();
    bar_ = new QMenuBar(main_.get());
    menus_ = std::make_unique<TMainMenus>(bar_, main_.get());
    actions_ = std::make_unique<TMainActions>(main_.get(), *menus_, tables_.get());
    // As the program starts: the forms of the user interface, then every
    // module's screens (the archive's among them).
    InstallOverviewForms();
    InstallEditForms();
    InstallPrintDialogs();
    RegisterAllScreens();
    // The desktop services of Qt's offscreen platform do not start the
    // desktop's opener ("This plugin does not support
    // QPlatformServices::openDocument()"), so the opener here does what
    // the generic Unix desktop services do: "xdg-open" with the encoded
    // address, started detached.
    SetDesktopOpener([](const QUrl& Url) {
      return QProcess::startDetached("xdg-open", {QString::fromUtf8(Url.toEncoded())});
    });
  }

  void BeforeClose() override {
    testsupport::CloseClientForms();
    DocFileChooser().Reset();
    SetDesktopOpener({});
    if (dbDoc) {
      dbDoc->DocList().StopTimer();
      TdbDoc::SetStatusBar(nullptr);
    }
    actions_.reset();
    menus_.reset();
    main_.reset();
    tables_.reset();
  }

  void TearDown() override {
    AdminSession::TearDown();
    SystemConfig.MultiSystem = 0;
  }

  std::int32_t WriteMember(std::int32_t Nr, const std::string& Last, const std::string& First) {
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(medlem_->RecordSize));
    medlem_->InitRecord(buffer.data());
    auto m = std::make_unique<TMedlemRecord>();
    std::memcpy(m.get(), buffer.data(), std::min(sizeof(TMedlemRecord), buffer.size()));
    m->MedlemsNr = Nr;
    m->EtterNavn.set(Last);
    m->ForNavn.set(First);
    m->MedlemType.set("PRODUSENT");
    std::memcpy(buffer.data(), m.get(), std::min(sizeof(TMedlemRecord), buffer.size()));
    EXPECT_TRUE(medlem_->WriteRecord(buffer.data()));
    TRecordHeader h;
    std::memcpy(&h, buffer.data(), sizeof h);
    return h.RecNo;
  }

  void AddStaff(const std::string& Code, std::int32_t Level) {
    TdbView* users = TableList.Find("USER");
    ASSERT_NE(users, nullptr);
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(users->RecordSize));
    users->InitRecord(buffer.data());
    auto u = std::make_unique<TUserRecord>();
    std::memcpy(u.get(), buffer.data(), std::min(sizeof(TUserRecord), buffer.size()));
    u->Code.set(Code);
    u->Password.set("Pw-" + Code);
    u->Name.set("Ansatt " + Code);
    u->Level = Level;
    std::memcpy(buffer.data(), u.get(), std::min(sizeof(TUserRecord), buffer.size()));
    ASSERT_TRUE(users->WriteRecord(buffer.data()));
  }

  // Body with the program's link logged in as the staff user Code (made
  // with AddStaff) and the current user that user.
  bool AsStaff(const std::string& Code, std::int32_t Level, const std::function<void()>& Body) {
    return AsUser(Code, "Pw-" + Code, [&] {
      CurrentUser.Level = Level;
      CurrentUser.Code.set(Code);
      CurrentUser.Name.set("Ansatt " + Code);
      Body();
    });
  }

  // A node (or, with a server file name, a document) written through the
  // link; its record number.
  std::int32_t Node(const std::string& Title, std::int32_t Parent, const std::string& Local = "",
                    const std::string& Server = "", const std::string& Bytes = "",
                    bool AutoSave = false) {
    if (!Server.empty()) {
      WriteFile(ServerFile(Server), Bytes);
      SetMTime(ServerFile(Server), 1780000000);
    }
    auto r = std::make_unique<TDocRecord>();
    dbDoc->InitRecord(r.get());
    r->Tittel.set(Title);
    r->ParentFp = Parent;
    r->Userfn.set(Local);
    r->ServerFileName.set(Server);
    r->FileSize = static_cast<std::int64_t>(Bytes.size());
    if (!Server.empty()) r->FileDate = PackedFileDate(FileModifiedTime(ServerFile(Server)));
    r->AutoSave = AutoSave ? 1 : 0;
    EXPECT_TRUE(dbDoc->WriteRecord(r.get())) << Title;
    return r->Header.RecNo;
  }

  TDocRecord StoredDoc(std::int32_t Fp) { return Stored<TDocRecord>(*dbDoc, Fp); }

  std::string ServerFile(const std::string& Name) const {
    return server_.DataFolder() + "/DOCS/" + Name;
  }

  // A window of the entity layer for the opening calls made without a
  // tree window.
  class OwnerForm : public QWidget, public TEntityWindow {};

  TdbView users_{nullptr, "USER", CatalogRecordSize("USER")};
  std::unique_ptr<TGlobalTables> tables_;
  TdbView* medlem_ = nullptr;
  std::unique_ptr<QWidget> main_;
  QMenuBar* bar_ = nullptr;
  std::unique_ptr<TMainMenus> menus_;
  std::unique_ptr<TMainActions> actions_;
  RecordingDesktop desktop_;
};

// ---------------------------------------------------------------------------

TEST_F(ArchiveAcceptance, ANewUserFilesOpensEditsAndPrintsADocumentOfAMember) {
  const std::int32_t member = WriteMember(4711, "Lia", "Astrid");
  ASSERT_GT(member, 0);
  work_.write("Incoming/Sproyteplan.txt", "first version of the plan");
  DocFileChooser().Set([this](QWidget*, const std::string&, const std::string&, bool) {
    return work_.file("Incoming/Sproyteplan.txt");
  });
  AddStaff("nyansatt", 5);
  ASSERT_TRUE(AsStaff("nyansatt", 5, [&] {
    // The member overview of the menu, its documents button on the
    // member's line.
    const TMenuMapRow* row = FindMenuMapRow("MenuMedlemOversikt");
    ASSERT_NE(row, nullptr);
    auto* overview = qobject_cast<TViewForm*>(actions_->OpenRow(*row));
    ASSERT_NE(overview, nullptr);
    Settle();
    std::int32_t line = -1;
    for (std::int32_t i = 0; i < overview->View->LineCount(); ++i)
      if (overview->View->LineFp(i) == member) line = i;
    ASSERT_GE(line, 0);
    overview->View->SelectAndClick(line);
    ASSERT_FALSE(overview->TBtnDoc->isHidden()) << "the documents button is on";
    QTest::mouseClick(overview->TBtnDoc, Qt::LeftButton);
    Settle();

    // The tree opens at the member's node, made on the server just now.
    TDocTreeView* tree = VisibleWindow<TDocTreeView>();
    ASSERT_NE(tree, nullptr);
    std::int32_t node = 0;
    ASSERT_TRUE(dbDoc->FindOwnerNode(member, medlem_->DocKey, node));
    EXPECT_EQ(tree->StartNode(), node);
    ASSERT_NE(tree->SelectedNode(), nullptr);
    EXPECT_EQ(tree->EntryOf(tree->SelectedNode())->Fp, node);
    std::string text;
    std::vector<std::uint8_t> record(static_cast<std::size_t>(medlem_->RecordSize));
    ASSERT_TRUE(medlem_->GetRecord(member, record.data()));
    medlem_->GetRecordText(record.data(), text);
    EXPECT_EQ(dbDoc->GetNodePath(node), "\\Medlem\\" + text);
    EXPECT_TRUE(tree->RemoveEmptyNodeOnClose()) << "the new node is empty";

    // "Ny": the document's form, a file chosen, watched for changes, OK.
    QTest::mouseClick(tree->BtnAddNew, Qt::LeftButton);
    Settle();
    QPointer<TDocEdit> edit = tree->findChild<TDocEdit*>();
    ASSERT_FALSE(edit.isNull());
    QTest::mouseClick(edit->BtnFind, Qt::LeftButton);
    ASSERT_EQ(edit->EFileName->GetStr(), "Sproyteplan.txt") << "the chosen file is taken";
    edit->CAutoSave->click();
    ASSERT_TRUE(edit->CAutoSave->isChecked());
    QTest::mouseClick(edit->OKBtn, Qt::LeftButton);
    Settle();
    ASSERT_TRUE(WaitUntil([&] { return edit.isNull() || !edit->isVisible(); }));
    ASSERT_EQ(LineTitles(tree->View), std::vector<std::string>{"Sproyteplan"});
    const std::int32_t fp = tree->View->LineFp(0);
    TDocRecord stored = StoredDoc(fp);
    EXPECT_EQ(stored.ParentFp, node);
    EXPECT_EQ(stored.Userfn.get(), "Sproyteplan.txt");
    EXPECT_EQ(ReadFile(ServerFile(stored.ServerFileName.get())), "first version of the plan");
    EXPECT_FALSE(tree->StartNodeStillEmpty());

    // Shown: the desktop's opener gets the copy in DOC/.
    const std::string local = work_.file("DOC/Sproyteplan.txt");
    tree->View->SelectAndClick(0);
    QTest::mouseClick(tree->BtnShowDoc, Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([&] { return !desktop_.Opened().empty(); }, 10000))
        << "xdg-open was not run";
    EXPECT_EQ(desktop_.Opened(), std::vector<std::string>{FileAddress(local)});

    // Changed on disk: the watcher's tick uploads it, the record follows.
    ASSERT_EQ(dbDoc->DocList().Items().size(), 1u);
    EXPECT_EQ(dbDoc->DocList().Items()[0].LocalPath, local);
    dbDoc->DocList().StopTimer();
    const std::string changed = "second version of the plan, with the May spraying";
    WriteFile(local, changed);
    SetMTime(local, static_cast<long>(::time(nullptr)) + 120);  // saved by the editor now
    dbDoc->DocList().TimerTick();
    EXPECT_EQ(ReadFile(ServerFile(stored.ServerFileName.get())), changed);
    stored = StoredDoc(fp);
    EXPECT_EQ(stored.FileSize, static_cast<std::int64_t>(changed.size()));
    EXPECT_EQ(stored.FileDate, PackedFileDate(FileModifiedTime(local)));

    // Printed: the tree's print dialog, the full print, the documents'
    // dialog, "lp" with the copy in DOC/.
    tree->View->SelectAndClick(0);
    QTest::mouseClick(tree->TBtnPrint, Qt::LeftButton);
    Settle();
    TPrintFormDocs* print = VisibleWindow<TPrintFormDocs>();
    ASSERT_NE(print, nullptr);
    print->RFullPrt->click();
    print->PrintBtn->click();
    Settle();
    ASSERT_NE(print->DocumentsDialog(), nullptr);
    ASSERT_EQ(print->DocumentsDialog()->CheckListBox->count(), 1);
    EXPECT_EQ(print->DocumentsDialog()->PrintTicked(), 1);
    EXPECT_EQ(desktop_.Printed(), std::vector<std::string>{local});
    EXPECT_EQ(desktop_.PrintedBytes(), changed);

    // And the record itself into a PDF.
    std::string pdf = "Dokument";
    ASSERT_TRUE(dbDoc->PrintRecordToPdf(tree, "Dokument", pdf, &stored, false));
    const std::string pdfText = pdftest::PdfText(pdf);
    for (const char* part : {"Sproyteplan", "Sproyteplan.txt"})
      EXPECT_TRUE(pdftest::Has(pdfText, part)) << part << " in " << pdfText;
    // The tree belongs to the overview it was opened from, the print
    // dialog to the tree.
    QPointer<QWidget> treeWindow(tree);
    delete overview;
    EXPECT_TRUE(treeWindow.isNull());
  }));
}

TEST_F(ArchiveAcceptance, ACycleShowsAtTheTopAndTheAdministratorsCheckReportsIt) {
  // No write makes a node its own ancestor; a cycle left by older data is
  // made from a number given before its node exists: A and B are each
  // other's parent. The first node only tells the next numbers.
  const std::int32_t first = Node("Først", 0);
  const std::int32_t a = Node("Sløyfe A", first + 2);
  const std::int32_t b = Node("Sløyfe B", a);
  ASSERT_EQ(b, first + 2);
  ASSERT_TRUE(dbDoc->DeleteRecord(first, 0, 0, 0, ""));
  const std::int32_t plain = Node("Vanlig", 0);
  Node("Under vanlig", plain);
  QPointer<TDocBaseTreeView> tree = OpenDocArchive(main_.get(), "");
  ASSERT_FALSE(tree.isNull());
  Settle();
  EXPECT_EQ(TopTexts(tree->TreeView),
            (std::vector<std::string>{"Sløyfe A", "Sløyfe B", "Vanlig"}));
  EXPECT_EQ(tree->NodeOfFp(plain)->childCount(), 1);
  delete tree.data();

  // The administrators' check (report only) names the cycle.
  TAdminTools tools(main_.get(), *menus_);
  std::string question, shown;
  testsupport::WhenModal<TMessageForm>([&](TMessageForm* d) {
    question = d->MessageLabel()->text().toStdString();
    testsupport::AnswerMessage(mrOk, &shown);
    d->Button(mrNo)->click();
  });
  const std::string summary = tools.KontrollerDocDatabase();
  EXPECT_EQ(question, "Delete = Yes, Check only = No");
  EXPECT_EQ(summary, "4 noder, 0 foreldreløse, 1 sløyfer");
  EXPECT_NE(shown.find(summary), std::string::npos) << shown;
  const std::string report = QGuiApplication::clipboard()->text().toStdString();
  EXPECT_TRUE(report.find("Sløyfe: " + std::to_string(a) + " " + std::to_string(b)) !=
                  std::string::npos ||
              report.find("Sløyfe: " + std::to_string(b) + " " + std::to_string(a)) !=
                  std::string::npos)
      << report;
  // Nothing was repaired.
  EXPECT_EQ(StoredDoc(a).ParentFp, b);
}

TEST_F(ArchiveAcceptance, ThePickersOfTheFormsReturnTheUsersChoice) {
  const std::int32_t top = Node("Skjema", 0);
  const std::int32_t first = Node("Avtale", top, "avtale.pdf", "2026_01_01-10-00-00-000", "%PDF a");
  Node("Bilag", top, "bilag.pdf", "2026_01_01-10-00-01-000", "%PDF b");
  // The node picker the document form uses.
  testsupport::WhenModal<TDocBaseTreeView>([&](TDocBaseTreeView* f) {
    ClickNode(f, f->NodeOfFp(top));
    QTest::mouseClick(f->BtnSelect, Qt::LeftButton);
  });
  std::int32_t node = 0;
  EXPECT_TRUE(DocNodePicker()(main_.get(), "¦Velg plassering¦Choose position", 10, 10, node));
  EXPECT_EQ(node, top);
  // The document picker.
  testsupport::WhenModal<TDocBaseTreeView>([&](TDocBaseTreeView* f) {
    ClickNode(f, f->NodeOfFp(top));
    f->View->SelectAndClick(0);
    Settle();
    QTest::mouseClick(f->BtnSelect, Qt::LeftButton);
  });
  std::vector<std::int32_t> docs;
  EXPECT_TRUE(DocDocumentPicker()(main_.get(), "¦Velg dokument¦Choose document", 10, 10, docs));
  EXPECT_EQ(docs, std::vector<std::int32_t>{first});
  // Cancelled: nothing chosen.
  testsupport::WhenModal<TDocBaseTreeView>([](TDocBaseTreeView* f) { f->close(); });
  node = 99;
  EXPECT_FALSE(DocNodePicker()(main_.get(), "", 10, 10, node));
  EXPECT_EQ(node, 0);
}

TEST_F(ArchiveAcceptance, AHostileLocalFileNameStaysInDocAndProgramsAskFirst) {
  OwnerForm form;
  form.show();
  // "../../x" from the record: the copy, the opening and the watch all use
  // DOC/x.
  const fs::path outside = fs::path(work_.file("DOC")) / ".." / ".." / "x";
  fs::remove(outside);
  const std::int32_t hostile =
      Node("Fiendtlig", 0, "../../x", "2026_02_01-10-00-00-000", "stored bytes", true);
  ASSERT_TRUE(dbDoc->OpenDocument(&form, StoredDoc(hostile)));
  const std::string inside = work_.file("DOC/x");
  ASSERT_TRUE(WaitUntil([&] { return !desktop_.Opened().empty(); }, 10000));
  EXPECT_EQ(desktop_.Opened(), std::vector<std::string>{FileAddress(inside)});
  EXPECT_EQ(ReadFile(inside), "stored bytes");
  EXPECT_FALSE(fs::exists(outside));
  ASSERT_EQ(dbDoc->DocList().Items().size(), 1u);
  EXPECT_EQ(dbDoc->DocList().Items()[0].LocalPath, inside);
  dbDoc->DocList().StopTimer();
  WriteFile(inside, "changed inside");
  SetMTime(inside, static_cast<long>(::time(nullptr)) + 120);
  dbDoc->DocList().TimerTick();
  EXPECT_EQ(ReadFile(ServerFile("2026_02_01-10-00-00-000")), "changed inside");
  EXPECT_FALSE(fs::exists(outside));

  // A script asks first: No opens nothing, Yes opens it, never runnable.
  const std::int32_t script =
      Node("Skript", 0, "run.sh", "2026_02_01-10-00-00-001", "#!/bin/sh\necho hello\n");
  std::string asked;
  testsupport::AnswerMessage(mrNo, &asked);
  EXPECT_FALSE(dbDoc->OpenDocument(&form, StoredDoc(script)));
  EXPECT_NE(asked.find("run.sh"), std::string::npos) << asked;
  QTest::qWait(300);
  EXPECT_EQ(desktop_.Opened().size(), 1u) << "nothing more was opened";
  testsupport::AnswerMessage(mrYes);
  EXPECT_TRUE(dbDoc->OpenDocument(&form, StoredDoc(script)));
  const std::string run = work_.file("DOC/run.sh");
  ASSERT_TRUE(WaitUntil([&] { return desktop_.Opened().size() == 2; }, 10000));
  EXPECT_EQ(desktop_.Opened().back(), FileAddress(run));
  struct stat st {};
  ASSERT_EQ(::stat(run.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0111, 0u) << "no execute permission";
}

TEST_F(ArchiveAcceptance, RecordsWrittenThroughTheLinkFollowTheArchiveAccess) {
  const std::int32_t top = Node("Felles", 0);
  AddStaff("publ4", 4);
  AddStaff("lese3", 3);
  struct Case {
    const char* user;
    std::int32_t level;
    bool written;
  };
  for (const Case& c : {Case{"publ4", 4, true}, Case{"lese3", 3, false}}) {
    SCOPED_TRACE(c.user);
    ASSERT_TRUE(AsStaff(c.user, c.level, [&] {
      auto r = std::make_unique<TDocRecord>();
      dbDoc->InitRecord(r.get());
      r->Tittel.set(std::string("Notat fra ") + c.user);
      r->ParentFp = top;
      EXPECT_EQ(dbDoc->WriteRecord(r.get()), c.written);
      if (c.written) {
        EXPECT_EQ(StoredDoc(r->Header.RecNo).ParentFp, top);
      }
    }));
  }
  // Only the level-4 note is under the node.
  TStrFpList list;
  ASSERT_TRUE(dBLink->RequestList(dbDoc->TableNo, DocView::NodeDocsType, DocView::NodeDocsNumber,
                                  1, 0, 0, top, "R|||", list, false));
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.SubString(0, 0), "Notat fra publ4");
}

}  // namespace
