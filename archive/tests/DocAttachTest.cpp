// The edit form with attached documents against a real StandInServer: a
// stored record lists the documents of its own node, files dropped on the
// form become documents of that node (each at the top of the list, the
// earlier selection cleared), a new record shows only the columns, a user
// of level 5 can neither drop, add nor delete, and a file whose upload
// fails makes no document. Also the dropped-file choice of the tree window.

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include <filesystem>
#include <functional>
#include <utility>
#include <string>
#include <vector>

#include "archive/DocAttach.h"
#include "archive/DocExport.h"
#include "archive/DocMirror.h"
#include "archive/DocEdit.h"
#include "archive/DocFiles.h"
#include "archive/MyDoc.h"
#include "archive/UpDownLoad.h"
#include "archive/tests/DocExportFixture.h"
#include "foundation/entity/MyList.h"
#include "records/members/MedlemRecord.h"
#include "testsupport/MessageDialogs.h"
#include "testsupport/ModalDialogs.h"
#include "ui/forms/LayoutCheck.h"
#include "ui/forms/Myedits.h"
#include "ui/grid/MyView.h"

namespace {

namespace fs = std::filesystem;

// A member's edit form with its documents.
class TMemberWithDocs : public TdBEditWithDocDrop<TMedlemRecord> {
 public:
  // The table number narrows to 16 bits for the base constructor. FinishLayoutWithDocuments comes
  // after the form's own field, so the document list is laid out once that field exists.
  TMemberWithDocs(TdbView* Table, const TMedlemRecord& Record)
      : TdBEditWithDocDrop<TMedlemRecord>(nullptr, nullptr, Table,
                                          static_cast<std::int16_t>(Table->TableNo), &Record, "") {
    Fields.Text("¦Etternavn¦Last name¦Etternamn¦¦", &TMedlemRecord::EtterNavn);
    FinishLayoutWithDocuments();
  }
  // Counts the calls of MayAddDocuments. A drop of three files raises it to 3, so the rule is
  // asked per file and not per drop.
  int asked = 0;
  bool refuse = false;
  // The form's own say on adding documents. It counts first and then answers, so a refused call is
  // counted as well.
  bool MayAddDocuments() override {
    ++asked;
    return !refuse;
  }
};

class DocAttach : public docout::DocFilesSession {
 protected:
  // Replaces the upload with one that counts and can refuse, and otherwise runs the real transfer
  // into "DOCS\". The DocKey check comes first because NodeOf needs that key to find a member's
  // node.
  void AfterBind() override {
    ASSERT_GT(medlem_.DocKey, 0);
    DocUploader().Set([this](TdbDoc&, TEntityWindow*, const std::string& Local,
                             const std::string& Server) {
      // Counted before the refusal, so uploads_ holds attempts and not successes. A test that
      // expects 0 therefore proves that the upload was not even tried.
      ++uploads_;
      if (refuseUploads_) return false;
      TUpLoadFile up(nullptr, "DOCS\\" + Server, Local, "", false, true);
      // The window lives on the stack, so it must not delete itself when it closes.
      up.SetFreeOnClose(false);
      return up.ShowModal() == mrOk;
    });
  }
  // The uploader's lambda holds this fixture's pointer, so it is taken out before the session
  // closes and the fixture goes.
  void BeforeClose() override {
    DocUploader().Reset();
    docout::DocFilesSession::BeforeClose();
  }

  // Stores a new member and returns its record number, which WriteRecord has put into the header
  // of the same record. The tests use that number as the owner of a document node.
  std::int32_t Member(const std::string& Name) {
    TMedlemRecord m{};
    medlem_.InitRecord(&m);
    m.EtterNavn.set(Name);
    EXPECT_TRUE(medlem_.WriteRecord(&m));
    return m.Header.RecNo;
  }

  // The member's node (made when missing).
  std::int32_t NodeOf(std::int32_t Owner) {
    // The made flag is not looked at, so the helper serves a first call for a member and a
    // repeated one alike.
    std::int32_t node = 0;
    bool made = false;
    EXPECT_TRUE(doc_.GetOwnerNode(Owner, medlem_.DocKey, "owner", 3, node, made));
    return node;
  }

  // Opens the form by hand in the order a stored record goes through: created, loaded, copied to
  // the fields, marked as loaded, shown. Fp 0 gives an initialised record that was not written, as
  // for a new member.
  TMemberWithDocs* Open(std::int32_t Fp) {
    TMedlemRecord m{};
    if (Fp > 0) {
      EXPECT_TRUE(medlem_.GetRecord(Fp, &m));
    } else {
      medlem_.InitRecord(&m);
    }
    auto* form = new TMemberWithDocs(&medlem_, m);
    // The pointer must outlive a close, since a test closes the form itself and the caller still
    // holds the address.
    form->SetFreeOnClose(false);
    form->FormCreated();
    form->RecordLoaded(form->EditRecord());
    form->RecordToForm(form->EditRecord());
    form->SetRecordLoaded();
    form->ShowForm();
    QApplication::processEvents();
    return form;
  }

  // Drops local files on the form as the desktop does.
  void Drop(QWidget* form, const std::vector<std::string>& paths) {
    // The events only borrow the mime data, so it stays here until both have been delivered and is
    // deleted at the end.
    auto* data = new QMimeData;
    QList<QUrl> urls;
    for (const std::string& p : paths) urls.append(QUrl::fromLocalFile(QString::fromStdString(p)));
    data->setUrls(urls);
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    // Starts from "ignored", so that dropAccepted_ becomes true only when a handler accepts the
    // event.
    enter.ignore();
    QApplication::sendEvent(form, &enter);
    dropAccepted_ = enter.isAccepted();
    // Sent even when the enter event was refused. A form that should take no files is thus tested
    // against the drop as well.
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form, &drop);
    delete data;
  }

  std::string LocalFile(const std::string& name, const std::string& content) {
    const std::string path = work_.path() + "/desk/" + name;
    docout::WriteAll(path, content);
    return path;
  }

  // The first column from top to bottom, so that a comparison with a list of titles checks order
  // and number at once.
  std::vector<std::string> Titles(TView* view) {
    std::vector<std::string> t;
    for (std::int32_t row = 0; row < view->LineCount(); ++row) t.push_back(view->Cell(row, 0));
    return t;
  }

  int uploads_ = 0;
  bool refuseUploads_ = false;
  bool dropAccepted_ = false;
};

TEST_F(DocAttach, AStoredRecordListsTheDocumentsOfItsOwnNode) {
  const std::int32_t member = Member("Lofthus");
  const std::int32_t node = NodeOf(member);
  // Stored as B before A, while the expected list is A before B: the order comes from the list and
  // not from the order of writing.
  Document("Sertifikat B", node, "b.pdf", "b");
  Document("Sertifikat A", node, "a.pdf", "a");
  // A second member with a node of its own. Its document would show up below if the list were not
  // limited to the form's node.
  const std::int32_t other = NodeOf(Member("Dale"));
  Document("Not mine", other, "x.pdf", "x");
  TMemberWithDocs* form = Open(member);
  EXPECT_EQ(form->Docs->NodeFp, node);
  EXPECT_EQ(Titles(form->Docs->SertView), (std::vector<std::string>{"Sertifikat A", "Sertifikat B"}));
  EXPECT_TRUE(form->Docs->BtnAddDoc->isEnabled());
  EXPECT_FALSE(form->Docs->BtnShowDoc->isEnabled());  // nothing selected
}

TEST_F(DocAttach, ANewRecordShowsAnEmptyListWithItsColumns) {
  TMemberWithDocs* form = Open(0);
  EXPECT_EQ(form->Docs->SertView->LineCount(), 0);
  EXPECT_GT(form->Docs->SertView->ColumnCount(), 0);
}

TEST_F(DocAttach, DroppedFilesBecomeDocumentsAtTheTopAfterTheirUpload) {
  const std::int32_t member = Member("Lofthus");
  const std::int32_t node = NodeOf(member);
  Document("Eldre", node, "eldre.pdf", "old");
  TMemberWithDocs* form = Open(member);
  TView* view = form->Docs->SertView;
  // Selects the old line first. Without this the later check that "Eldre" is unselected would hold
  // even if the drop left the selection alone.
  view->SelectAll();
  const std::vector<std::string> files = {LocalFile("en.pdf", "one"), LocalFile("to.pdf", "two"),
                                          LocalFile("tre.pdf", "three")};
  Drop(form, files);
  EXPECT_TRUE(dropAccepted_);
  EXPECT_EQ(uploads_, 3);
  EXPECT_EQ(form->asked, 3);
  // Each new document went in at the top; the earlier selection is gone and
  // the last one dropped is selected.
  EXPECT_EQ(Titles(view), (std::vector<std::string>{"tre", "to", "en", "Eldre"}));
  EXPECT_EQ(view->SelectedCount(), 3);
  EXPECT_FALSE(view->IsSelected(3));
  // On the server: documents of the member's node, their files stored.
  for (std::int32_t row = 0; row < 3; ++row) {
    const TDocRecord r = StoredDoc(view->LineFp(row));
    EXPECT_EQ(r.ParentFp, node);
    EXPECT_EQ(docout::ReadAll(ServerFile(r.ServerFileName.get())),
              docout::ReadAll(files[static_cast<std::size_t>(2 - row)]));
  }
  // Opened again, the form lists them.
  form->close();
  // A second form reads the list afresh, so the count of 4 (one old and three new) does not rest
  // on lines the first form inserted itself.
  TMemberWithDocs* again = Open(member);
  EXPECT_EQ(again->Docs->SertView->LineCount(), 4);
}

TEST_F(DocAttach, AFailedUploadMakesNoDocument) {
  const std::int32_t member = Member("Lofthus");
  TMemberWithDocs* form = Open(member);
  refuseUploads_ = true;
  std::string shown;
  // The answer must be ready before the drop, because the message comes up while Drop is still
  // running.
  testsupport::AnswerMessage(mrOk, &shown);
  Drop(form, {LocalFile("en.pdf", "one")});
  EXPECT_NE(shown.find("was not uploaded"), std::string::npos) << shown;
  EXPECT_EQ(form->Docs->SertView->LineCount(), 0);
  // An empty list on the form could also mean that a document was stored but not shown. Asking the
  // server for the node's documents rules that out.
  TStrFpList below;
  ASSERT_TRUE(doc_.RequestList(DocView::NodeDocsType, 1, 1, 0, 0, form->Docs->NodeFp, "RF|||", below,
                               false));
  EXPECT_EQ(below.Count(), 0);
}

TEST_F(DocAttach, TheFormsOwnRuleStopsTheAdding) {
  const std::int32_t member = Member("Lofthus");
  TMemberWithDocs* form = Open(member);
  // Zero uploads below means that the rule is asked before the transfer, so a refusal leaves no
  // file behind on the server.
  form->refuse = true;
  Drop(form, {LocalFile("en.pdf", "one")});
  EXPECT_EQ(uploads_, 0);
  EXPECT_EQ(form->Docs->SertView->LineCount(), 0);
}

TEST_F(DocAttach, LevelFiveCanNeitherDropNorAddNorDelete) {
  const std::int32_t member = Member("Lofthus");
  Document("Sertifikat", NodeOf(member), "s.pdf", "s");
  // The level is global and read by the forms. It is lowered after the member and document are
  // stored, and put back at the end for the tests that follow.
  const std::int32_t saved = CurrentUser.Level;
  CurrentUser.Level = 5;
  TMemberWithDocs* form = Open(member);
  // With a line selected, the disabled delete button can only be due to the level. The show
  // button, which also needs a selection, stays enabled.
  form->Docs->SertView->SelectAll();
  form->Docs->UpdateButtons();
  EXPECT_FALSE(form->Docs->MayAdd());
  EXPECT_FALSE(form->acceptDrops());
  EXPECT_FALSE(form->Docs->BtnAddDoc->isEnabled());
  EXPECT_FALSE(form->Docs->BtnDelDoc->isEnabled());
  EXPECT_TRUE(form->Docs->BtnShowDoc->isEnabled());
  Drop(form, {LocalFile("en.pdf", "one")});
  EXPECT_FALSE(dropAccepted_);
  EXPECT_EQ(uploads_, 0);
  EXPECT_EQ(form->Docs->SertView->LineCount(), 1);
  CurrentUser.Level = saved;
}

TEST_F(DocAttach, ADocumentWithOnlyAWebAddressOpensTheAddress) {
  const std::int32_t member = Member("Lofthus");
  TDocRecord r{};
  doc_.InitRecord(&r);
  r.Tittel.set("Nettside");
  // Emptied on purpose: a new record normally gets a server file name when it is made, and the
  // test needs a document with nothing but its address.
  r.ServerFileName.set("");
  r.Url.set("https://example.org/sertifikat");
  r.ParentFp = NodeOf(member);
  ASSERT_TRUE(doc_.WriteRecord(&r));
  std::vector<std::string> opened;
  SetDesktopOpener([&](const QUrl& Url) {
    opened.push_back(Url.toString().toStdString());
    return true;
  });
  TMemberWithDocs* form = Open(member);
  ASSERT_EQ(form->Docs->SertView->LineCount(), 1);
  form->Docs->SertView->SelectAll();
  form->Docs->UpdateButtons();
  form->Docs->BtnShowDoc->click();
  // The opener holds a reference to the local vector, so it is removed before the vector goes out
  // of scope.
  SetDesktopOpener({});
  EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/sertifikat"}));
}

TEST_F(DocAttach, TheDroppedFileChoiceNamesBothAndAnswersWithItsButtons) {
  const struct {
    const char* button;
    std::int32_t result;
  } cases[] = {{"BtnRevisjon", mrRetry}, {"BtnCopy", mrOk}, {"BtnCancel", mrCancel}};
  for (const auto& c : cases) {
    TDocDropOneFile dialog;
    dialog.SetFreeOnClose(false);
    dialog.DocTitle = "Leveringsavtale";
    dialog.FileName = "avtale-ny.pdf";
    std::string explained;
    // Set up before ShowModal, which does not return until the dialog ends. The lambda runs while
    // the dialog is open, reads its labels and then clicks the button that ends it.
    testsupport::WhenModal<TDocDropOneFile>([&](TDocDropOneFile* d) {
      explained = d->LForklaring->text().toStdString();
      EXPECT_EQ(d->LDocName->text().toStdString(), "avtale-ny.pdf");
      // Found by object name, so the names in the table above must match those the dialog gives
      // its buttons.
      d->findChild<TMyBitBtn*>(c.button)->click();
    });
    EXPECT_EQ(dialog.ShowModal(), c.result) << c.button;
    EXPECT_NE(explained.find("The file is droppen on Leveringsavtale"), std::string::npos)
        << explained;
  }
}

// The windows of the archive's files fit the screen in every language.
TEST(DocFilesLayout, TheWindowsFitInEveryLanguage) {
  // There is no session here, so the application and the user defaults are set up by hand. Qt
  // needs the application before the first widget and before the screen is asked for its size.
  testsupport::TestApp();
  SetCurrentUserDefaults();
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  const std::uint16_t saved = CurrentLan;
  const std::vector<std::pair<std::string, std::function<TMyLanForm*()>>> makers = {
      {"TDocDropOneFile",
       [] {
         // The names go into the dialog's labels, so they are filled in to measure the layout with
         // real text.
         auto* f = new TDocDropOneFile(nullptr);
         f->DocTitle = "Leveringsavtale 2026";
         f->FileName = "avtale2026-ny.pdf";
         return f;
       }},
      {"TDocBackupDocs", [] { return new TDocBackupDocs(nullptr, nullptr); }},
      {"TDocEksporterFiler", [] { return new TDocEksporterFiler(nullptr, nullptr, 0, "", "", ""); }},
  };
  for (const auto& [name, make] : makers) {
    for (int lan = 1; lan <= 3; ++lan) {
      // Set before the window is made, so that its constructor already sees the language under
      // test.
      CurrentLan = static_cast<std::uint16_t>(lan);
      QPointer<TMyLanForm> form = make();
      form->SetFreeOnClose(false);
      form->show();
      QApplication::processEvents();
      // Faults are reported without stopping, so one run shows those of the three windows in the
      // three languages.
      for (const TLayoutFault& fault : CheckFormLayout(form, name, area)) ADD_FAILURE() << fault.Text();
      delete form.data();
    }
  }
  CurrentLan = saved;
}

}  // namespace
