// The document edit form against a real stand-in: choosing a file, saving
// a new document only after its file went up, showing a file not yet
// saved, the replace warning, the two flags that exclude each other,
// removing the file, the links list, and the small rules of the form.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QListWidget>
#include <QPointer>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <cstring>

#include <string>
#include <vector>

#include "archive/DocEdit.h"
#include "archive/DocList.h"
#include "archive/DocOversikt.h"
#include "archive/tests/DocFormsFixture.h"
#include "foundation/lib/MyFile.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyTime.h"
#include "testsupport/MessageDialogs.h"
#include "testsupport/TestSupport.h"
#include "testsupport/Widgets.h"
#include "ui/grid/MyView.h"

namespace {

using docforms::DocFormsTest;
using docforms::Press;
using testsupport::ReadFile;
using testsupport::WriteFile;

// ---------------------------------------------------------------------------
// Rules without a form

TEST(DocEditRules, PackedFileDatesGoBothWays) {
  // The seconds are even on purpose: the packed form counts in steps of two seconds, so 26 is kept
  // as 13 and comes back exactly, where 27 would lose one.
  const double moment = testsupport::DateTimeOf(2026, 3, 14, 15, 9, 26);
  const std::int32_t packed = PackedFileDate(moment);
  // From the top bits down: years since 1980 (2026 gives 46), month, day, hour, minute and half
  // seconds. The comparison is unsigned because dates from 2044 on set the sign bit.
  EXPECT_EQ(static_cast<std::uint32_t>(packed),
            (46u << 25) | (3u << 21) | (14u << 16) | (15u << 11) | (9u << 5) | 13u);
  const double back = UnpackedFileDate(packed);
  ASSERT_GT(back, 0);
  // Half a second, written as a fraction of a day, allows for rounding in the floating-point date
  // but not for a wrong second.
  EXPECT_NEAR(back, moment, 0.5 / 86400);
  // Before 1980 there is no packed date; 0 and nonsense are not dates.
  EXPECT_EQ(PackedFileDate(testsupport::DateTimeOf(1979, 12, 31)), 0);
  // Zero has month 0 and day 0, -1 has every bit set and so month 15, and the last value is 1 in
  // month 13 of 1981: a good year and day with a bad month.
  for (std::int32_t bad : {0, -1, static_cast<std::int32_t>((1u << 25) | (13u << 21) | (1u << 16))})
    EXPECT_EQ(UnpackedFileDate(bad), 0) << bad;
}

TEST(DocEditRules, ChangeKindsAndServerNames) {
  // The last pair has a kind outside 0 to 4. It must give "None" and not fail, since the byte
  // comes from a stored record.
  const std::pair<std::uint8_t, const char*> kinds[] = {
      {0, "None"}, {1, "Delete"}, {2, "Move"}, {3, "Move to selected node"}, {4, "Dropped"}, {9, "None"}};
  for (const auto& [kind, text] : kinds) EXPECT_EQ(DocChangeKindText(kind), text) << int(kind);
  // Date, time and milliseconds with digits, underscores and hyphens, as in
  // 2026_01_01-10-00-00-000. The name has no separator or dot, so it is a plain name inside
  // "DOCS\".
  const QRegularExpression stamp("^\\d{4}_\\d{2}_\\d{2}-\\d{2}-\\d{2}-\\d{2}-\\d{3}$");
  const std::string name = TdbDoc::NewServerFileName();
  EXPECT_TRUE(stamp.match(QString::fromStdString(name)).hasMatch()) << name;
}

// ---------------------------------------------------------------------------
// The form

class DocEdit : public DocFormsTest {
 protected:
  // A new document's form (as the link overview opens it), shown.
  // A new document's form; NoServerName: the record has no server file
  // name yet (a new record normally gets one when it is made).
  TDocEdit* NewForm(const std::string& Title = "", bool NoServerName = false) {
    // The record is not written, so its RecNo stays 0 until the form saves it. Tests use that
    // number to tell whether a save took place.
    TDocRecord r{};
    doc_.InitRecord(&r);
    r.Tittel.set(Title);
    if (NoServerName) r.ServerFileName.set("");
    auto* form = new TDocEdit(nullptr, nullptr, &doc_, doc_.TableNo, &r, "");
    // Set by hand, because this form does not come through the table's own opening.
    form->IsNew = true;
    // Tests look at the form after a save has closed it, so closing must not delete it.
    form->SetFreeOnClose(false);
    // The order matters: the form is created, takes the record, fills its fields from it, and is
    // marked as loaded before it is shown.
    form->FormCreated();
    form->RecordLoaded(form->EditRecord());
    form->RecordToForm(form->EditRecord());
    form->SetRecordLoaded();
    form->ShowForm();
    QApplication::processEvents();
    return form;
  }
  // A stored document's form, opened through the table as every edit form.
  TDocEdit* StoredForm(std::int32_t Fp) {
    auto* form = dynamic_cast<TDocEdit*>(doc_.OpenEditFormByFp(nullptr, Fp, 0, 0, ""));
    EXPECT_NE(form, nullptr);
    // EXPECT_NE reports but does not leave the function, so a null form has to be turned back here
    // before it is used.
    if (!form) return nullptr;
    form->SetFreeOnClose(false);
    form->ShowForm();
    QApplication::processEvents();
    return form;
  }
  // A file outside the working folder, as the user picks one.
  std::string PickedFile(const std::string& Name, const std::string& Bytes) {
    // Kept apart from "DOC/", so that a test can tell the file the user picked from the copy the
    // form makes of it.
    work_.write("Incoming/" + Name, Bytes);
    return work_.file("Incoming/" + Name);
  }
  // The file dialog answers Path and keeps the titles it was shown.
  void ChooserAnswers(const std::string& Path) {
    // Path is captured by value, so the lambda may outlive the caller's string. It gives the same
    // answer until it is replaced, and the titles pile up so that back() is the latest one.
    DocFileChooser().Set([this, Path](QWidget*, const std::string& Title, const std::string&, bool) {
      chooserTitles_.push_back(Title);
      return Path;
    });
  }
  std::vector<std::string> chooserTitles_;
};

TEST_F(DocEdit, ChoosingAFileForANewDocumentFillsAnEmptyTitle) {
  struct Case {
    std::string title, file, expectedTitle;
  };
  // Only the last extension is cut: "arkiv.tar.gz" gives the title "arkiv.tar". A title that is
  // already there is not overwritten.
  const Case cases[] = {
      {"", "Sprøyteplan 2026.pdf", "Sprøyteplan 2026"},
      {"", "arkiv.tar.gz", "arkiv.tar"},
      {"Kept title", "avtale.docx", "Kept title"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    QPointer<TDocEdit> form = NewForm(c.title);
    ChooserAnswers(PickedFile(c.file, "bytes of " + c.file));
    Press(form->BtnFind);
    ASSERT_EQ(form->EFileName->GetStr(), c.file);
    EXPECT_EQ(chooserTitles_.back(), "Select a file");
    EXPECT_EQ(form->ETittel->GetStr(), c.expectedTitle);
    EXPECT_EQ(form->EFileName->GetStr(), c.file);
    // Choosing copies the file into the working folder's "DOC/" under its own name. The later
    // upload and the show button work from there.
    EXPECT_EQ(work_.read("DOC/" + c.file), "bytes of " + c.file);
    EXPECT_TRUE(form->FileChanged());
    EXPECT_EQ(form->EAddedBy->GetStr(), CurrentUser.Name.get());
    EXPECT_FALSE(form->ESize->GetStr().empty());
    EXPECT_EQ(form->BtnFind->text().toStdString(), "Update file");
    // The second choice names the file it updates.
    const std::size_t asked = chooserTitles_.size();
    // The same file is picked again. What changes is the dialog's title, which now names the file
    // that the form already holds.
    Press(form->BtnFind);
    ASSERT_EQ(chooserTitles_.size(), asked + 1);
    EXPECT_EQ(chooserTitles_.back(), "Update \"" + c.file + "\" with :");
    EXPECT_EQ(form->EFileName->GetStr(), c.file);
    delete form.data();
  }
}

TEST_F(DocEdit, ANewDocumentIsSavedOnlyAfterItsFileWentUp) {
  // Made without a server file name, so that the name found after the save must have been given
  // while saving.
  QPointer<TDocEdit> form = NewForm("", true);
  ChooserAnswers(PickedFile("Leveringsavtale.pdf", "%PDF-1.4 avtale"));
  Press(form->BtnFind);
  ASSERT_EQ(form->EFileName->GetStr(), "Leveringsavtale.pdf");
  ASSERT_TRUE(form->EFileName2->GetStr().empty());
  form->OKBtn->click();
  QApplication::processEvents();

  ASSERT_EQ(uploads_, 1);
  // One entry for each upload, holding the number of documents on the server at that moment. The
  // single 0 proves the order: first the file, then the record.
  EXPECT_EQ(documentsAtUpload_, std::vector<int>{0});  // nothing written before the upload
  // The form's own record is read first because the save puts the new number and the server file
  // name there. The server's copy is compared with it below.
  const TDocRecord saved = form->Current();
  ASSERT_GT(saved.Header.RecNo, 0);
  const std::string server = saved.ServerFileName.get();
  EXPECT_TRUE(QRegularExpression("^\\d{4}_\\d{2}_\\d{2}-\\d{2}-\\d{2}-\\d{2}-\\d{3}$")
                  .match(QString::fromStdString(server))
                  .hasMatch())
      << server;
  EXPECT_EQ(ReadFile(ServerFile(server)), "%PDF-1.4 avtale");
  const TDocRecord stored = StoredDoc(saved.Header.RecNo);
  EXPECT_EQ(stored.Tittel.get(), "Leveringsavtale");
  EXPECT_EQ(stored.Userfn.get(), "Leveringsavtale.pdf");
  EXPECT_EQ(stored.ServerFileName.get(), server);
  // The length of "%PDF-1.4 avtale": 8 characters, a space and 6 more make 15 bytes.
  EXPECT_EQ(stored.FileSize, 15);
  EXPECT_NE(stored.FileDate, 0);
  EXPECT_EQ(stored.RegisteredBy.get(), CurrentUser.Name.get());
  EXPECT_FALSE(form->isVisible());
}

TEST_F(DocEdit, ARefusedUploadWritesNothingAndKeepsTheForm) {
  QPointer<TDocEdit> form = NewForm();
  ChooserAnswers(PickedFile("Plan.pdf", "%PDF plan"));
  Press(form->BtnFind);
  ASSERT_EQ(form->EFileName->GetStr(), "Plan.pdf");
  // Typed by hand and not derived from the file, so it shows whether the refused save kept what
  // the user entered.
  form->ETagNo->SetStr("T-17");
  refuseUploads_ = true;
  std::string shown;
  // Set up before the click, since the message appears while the click is still being handled.
  testsupport::AnswerMessage(mrOk, &shown);
  form->OKBtn->click();
  QApplication::processEvents();

  EXPECT_EQ(shown, "The file was not uploaded. The document was not saved.");
  EXPECT_EQ(uploads_, 1);
  EXPECT_EQ(DocumentCount(), 0);
  ASSERT_FALSE(form.isNull());
  EXPECT_TRUE(form->isVisible());
  EXPECT_FALSE(form->Closed());
  // The number is still 0, so the form still holds a new document and a second save will insert
  // and not change one.
  EXPECT_EQ(form->Current().Header.RecNo, 0);
  // Everything the user entered is still there, and a second save works.
  EXPECT_EQ(form->ETittel->GetStr(), "Plan");
  EXPECT_EQ(form->ETagNo->GetStr(), "T-17");
  EXPECT_EQ(form->EFileName->GetStr(), "Plan.pdf");
  EXPECT_TRUE(form->FileChanged());
  // Kept to compare after the second save. The retry must store the same server name and not make
  // another.
  const std::string server = form->EFileName2->GetStr();
  EXPECT_FALSE(server.empty());

  refuseUploads_ = false;
  form->OKBtn->click();
  QApplication::processEvents();
  // The refused attempt counts too, so two uploads stand for one refusal and one success.
  EXPECT_EQ(uploads_, 2);
  ASSERT_GT(form->Current().Header.RecNo, 0);
  const TDocRecord stored = StoredDoc(form->Current().Header.RecNo);
  EXPECT_EQ(stored.TagNo.get(), "T-17");
  EXPECT_EQ(stored.ServerFileName.get(), server);
  EXPECT_EQ(ReadFile(ServerFile(server)), "%PDF plan");
}

TEST_F(DocEdit, ShowingANewFileOpensItsCopyInDoc) {
  QPointer<TDocEdit> form = NewForm();
  ChooserAnswers(PickedFile("Kart.png", "PNG bytes"));
  Press(form->BtnFind);
  ASSERT_EQ(form->EFileName->GetStr(), "Kart.png");
  Press(form->BtnVis);
  ASSERT_EQ(opened_.size(), 1u);
  // The copy in "DOC/" is opened and not the file the user picked, and this works before anything
  // has been uploaded or saved.
  EXPECT_EQ(opened_[0], work_.file("DOC/Kart.png"));
  EXPECT_EQ(uploads_, 0);
  EXPECT_EQ(DocumentCount(), 0);
}

TEST_F(DocEdit, TheReplaceWarningDecidesWhetherTheFileChanges) {
  struct Case {
    std::int32_t answer;
    bool replaced;
  };
  for (const Case c : {Case{mrCancel, false}, Case{mrOk, true}}) {
    SCOPED_TRACE(c.answer);
    // The stored document has a local copy already, as after an earlier visit. The warning asks
    // about the document's file and not about the picked one.
    work_.write("DOC/gammel.pdf", "old");
    const std::int32_t fp = WriteDoc("Avtale", "gammel.pdf", "2026_01_01-10-00-00-000");
    QPointer<TDocEdit> form = StoredForm(fp);
    ASSERT_FALSE(form.isNull());
    ChooserAnswers(PickedFile("ny.pdf", "new"));
    std::string shown;
    testsupport::AnswerMessage(c.answer, &shown);
    Press(form->BtnFind);
    EXPECT_EQ(shown, "Do you want to replace gammel.pdf ?");
    EXPECT_EQ(form->EFileName->GetStr(), c.replaced ? "ny.pdf" : "gammel.pdf");
    EXPECT_EQ(form->FileChanged(), c.replaced);
    EXPECT_EQ(work_.exists("DOC/ny.pdf"), c.replaced);
    // The name of the changer appears only with a real replacement; a cancelled one must leave no
    // trace in the form.
    EXPECT_EQ(form->EChangedBy->GetStr(), c.replaced ? CurrentUser.Name.get() : "");
    delete form.data();
    // Removes the copy so that a file left by one case cannot decide the check of "DOC/ny.pdf" in
    // another. In the cancelled case there is nothing to remove and the call does nothing.
    QFile::remove(QString::fromStdString(work_.file("DOC/ny.pdf")));
  }
}

TEST_F(DocEdit, SaveOnChangesAndTemplateExcludeEachOther) {
  QPointer<TDocEdit> form = NewForm("Skjema");
  // Ticking either box clears the other, so the two are not ticked together. Both may be off,
  // which the last click shows.
  form->CAutoSave->click();
  EXPECT_TRUE(form->CAutoSave->isChecked());
  form->CIsForm->click();
  EXPECT_TRUE(form->CIsForm->isChecked());
  EXPECT_FALSE(form->CAutoSave->isChecked());
  form->CAutoSave->click();
  EXPECT_TRUE(form->CAutoSave->isChecked());
  EXPECT_FALSE(form->CIsForm->isChecked());
  // Clearing one by hand leaves the other as it is.
  form->CAutoSave->click();
  EXPECT_FALSE(form->CAutoSave->isChecked());
  EXPECT_FALSE(form->CIsForm->isChecked());
}

TEST_F(DocEdit, RemovingTheFileClearsTheFileFields) {
  for (const std::int32_t answer : {mrNo, mrYes}) {
    SCOPED_TRACE(answer);
    const std::int32_t fp = WriteDoc("Med fil", "fil.pdf", "2026_02_02-08-00-00-000");
    QPointer<TDocEdit> form = StoredForm(fp);
    ASSERT_FALSE(form.isNull());
    std::string shown;
    testsupport::AnswerMessage(answer, &shown);
    Press(form->BtnRmFIle);
    EXPECT_EQ(shown, "Remove file");
    // FormToRecord fills a copy of the record, so both answers can be checked without saving
    // anything.
    TDocRecord r = form->Current();
    form->FormToRecord(&r);
    const bool cleared = answer == mrYes;
    EXPECT_EQ(form->EFileName->GetStr(), cleared ? "" : "fil.pdf");
    EXPECT_EQ(form->EFileName2->GetStr(), cleared ? "" : "2026_02_02-08-00-00-000");
    EXPECT_EQ(r.Userfn.get(), cleared ? "" : "fil.pdf");
    EXPECT_EQ(r.ServerFileName.get(), cleared ? "" : "2026_02_02-08-00-00-000");
    // The stored document has a file size of 4. Removing the file must bring it to 0 along with
    // both names, or the record would give a size for a file it no longer has.
    EXPECT_EQ(r.FileSize, cleared ? 0 : 4);
    EXPECT_EQ(r.ReplicationMark, 0);
    // The two date-times stay as the form shows them.
    EXPECT_NEAR(r.Registered, 46000.5, 1.0 / 1440);
    EXPECT_NEAR(r.Changed, 46001.25, 1.0 / 1440);
    if (cleared) {
      // Up to here the removal exists only in the form. The save carries it to the record, and the
      // title shows that the rest of the document survives.
      form->OKBtn->click();
      QApplication::processEvents();
      const TDocRecord stored = StoredDoc(fp);
      EXPECT_EQ(stored.Userfn.get(), "");
      EXPECT_EQ(stored.ServerFileName.get(), "");
      EXPECT_EQ(stored.FileSize, 0);
      EXPECT_EQ(stored.Tittel.get(), "Med fil");
    }
    delete form.data();
  }
}

TEST_F(DocEdit, TheLinksListShowsTheOwnersOrNone) {
  const std::int32_t alone = WriteDoc("Alene", "a.pdf", "s-a");
  const std::int32_t shared = WriteDoc("Delt", "b.pdf", "s-b");
  // Two owner records, 7 and 9, link to the same document, while the first document has no link at
  // all.
  WriteLink(7, 1001, shared);
  WriteLink(9, 1001, shared);
  struct Case {
    std::uint16_t lan;
    std::int32_t fp;
    int lines;
    std::string first;
  };
  // An empty first text marks the case whose lines name owners. The document without links is
  // tried in two languages, because its single line is a translated word and not a record.
  const Case cases[] = {{2, alone, 1, "None"}, {1, alone, 1, "Ingen"}, {2, shared, 2, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.fp) + " in " + std::to_string(c.lan));
    // Set before the form opens, since the list is filled then.
    CurrentLan = c.lan;
    QPointer<TDocEdit> form = StoredForm(c.fp);
    ASSERT_FALSE(form.isNull());
    ASSERT_EQ(form->LBLinks->count(), c.lines);
    if (!c.first.empty()) {
      EXPECT_EQ(form->LBLinks->item(0)->text().toStdString(), c.first);
    } else {
      // One line per owner, naming its record.
      const std::string first = form->LBLinks->item(0)->text().toStdString();
      const std::string second = form->LBLinks->item(1)->text().toStdString();
      // The table number 1001 contains neither 7 nor 9, so a match does not come from it.
      EXPECT_NE(first.find('7'), std::string::npos) << first;
      EXPECT_NE(second.find('9'), std::string::npos) << second;
    }
    delete form.data();
  }
  CurrentLan = 2;
}

TEST_F(DocEdit, ChangingThePositionAndTakingAnExistingFileUseThePickers) {
  const std::int32_t folder = WriteDoc("Avtaler");
  const std::int32_t other = WriteDoc("Mal for avtale", "mal.docx", "s-mal");
  QPointer<TDocEdit> form = NewForm();
  form->SetOpenedFrom(true, false);  // as the link overview opens it
  form->FKAvd->SetItem("Lager");

  // The node picker's choice is looked up by its path.
  std::string caption;
  // Stands in for the tree window: returning true means a node was chosen, and Node carries its
  // number back to the form.
  DocNodePicker().Set([&](QWidget*, const std::string& Caption, int, int, std::int32_t& Node) {
    caption = Caption;
    Node = folder;
    return true;
  });
  // The chosen node's path is looked up (and found) on the server.
  Press(form->BtnChangePos);
  EXPECT_NE(caption.find("Velg dokument posisjon"), std::string::npos);
  // The path starts with a backslash for the top level, so a node directly below it gives
  // "\Avtaler".
  EXPECT_EQ(form->EDocTree->GetStr(), "\\Avtaler");
  EXPECT_EQ(form->ParentNode(), folder);

  // A cancelled picker changes nothing.
  DocDocumentPicker().Set([](QWidget*, const std::string&, int, int, std::vector<std::int32_t>&) {
    // False means cancelled. The file name must then stay empty.
    return false;
  });
  Press(form->BtnUseExistingFile);
  EXPECT_EQ(form->EFileName->GetStr(), "");

  DocDocumentPicker().Set([&](QWidget*, const std::string&, int, int, std::vector<std::int32_t>& Docs) {
    // One document is chosen. The form takes over both of its file names, so two documents will
    // point at the same file on the server.
    Docs = {other};
    return true;
  });
  Press(form->BtnUseExistingFile);
  ASSERT_EQ(form->EFileName->GetStr(), "mal.docx");
  EXPECT_EQ(form->EFileName->GetStr(), "mal.docx");
  EXPECT_EQ(form->EFileName2->GetStr(), "s-mal");
  EXPECT_EQ(form->ETittel->GetStr(), "Mal for avtale");  // the empty title is taken
  EXPECT_EQ(form->EChangedBy->GetStr(), CurrentUser.Name.get());
  EXPECT_FALSE(form->FileChanged());  // nothing to upload

  // Puts the document at the top level: parent 0 and an empty path, the state from before a
  // position was chosen.
  QTest::mouseClick(form->BtnZeroParent, Qt::LeftButton);
  EXPECT_EQ(form->ParentNode(), 0);
  EXPECT_EQ(form->EDocTree->GetStr(), "");
}

TEST_F(DocEdit, WebAddressesOpenOnlyWhenTheyAreWebAddresses) {
  QPointer<TDocEdit> form = NewForm("Nettside");
  std::vector<std::string> urls;
  // Records the address instead of starting a browser, and returns true as if it had been opened.
  SetDesktopOpener([&](const QUrl& Url) {
    urls.push_back(Url.toString().toStdString());
    return true;
  });
  // Each click opens the address typed, or nothing.
  form->EURL->SetStr("https://example.org/plan");
  QTest::mouseClick(form->BtnURL, Qt::LeftButton);
  EXPECT_EQ(urls.size(), 1u);
  // Blanks count as no address: nothing opens, and no answer to a message is prepared here.
  form->EURL->SetStr("   ");
  QTest::mouseClick(form->BtnURL, Qt::LeftButton);
  EXPECT_EQ(urls.size(), 1u);
  // A local file address is turned down with a message. The list still holds just the first
  // address, so it did not reach the desktop.
  form->EURL->SetStr("file:///etc/passwd");
  testsupport::AnswerMessage(mrOk);
  QTest::mouseClick(form->BtnURL, Qt::LeftButton);
  EXPECT_EQ(urls, std::vector<std::string>{"https://example.org/plan"});
}

TEST_F(DocEdit, UserLevelsDecideWhatTheFormOffers) {
  const std::int32_t fp = WriteDoc("Nivå", "n.pdf", "s-n");
  // The whole user is kept, because the loop changes both level and name and the later tests need
  // the administrator back.
  const TCurrentUser saved = CurrentUser;
  const std::string stamp = StoredDoc(fp).Header.ChangedBy.get();  // the server's stamp: the admin
  // The last-changer cases compare this stamp with the user's name. An empty stamp would make them
  // meaningless, so the test stops here.
  ASSERT_FALSE(stamp.empty());
  struct Case {
    std::int32_t level;
    bool lastChanger;  // the record was last changed by this user
    bool keptNode;     // opened from a node with the kept flag
    bool senior;       // the system tab and the limited-to lookup
    bool placeable;    // BtnChangePos and BtnUseExistingFile enabled
    bool titleEditable;
  };
  // At level 4 the last changer may move the document and another user may not; at level 1 being
  // the last changer does not help. A kept node locks the title at level 9 but not at level 11.
  const Case cases[] = {
      {11, true, true, true, true, true},    {9, false, true, true, true, false},
      {6, false, false, false, true, true},  {4, true, false, false, true, true},
      {4, false, false, false, false, true}, {1, true, false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level) + (c.lastChanger ? " last changer" : ""));
    CurrentUser.Level = c.level;
    // The stored record stays the same throughout. Whether the user is its last changer depends on
    // the name given here.
    CurrentUser.Name.set(c.lastChanger ? saved.Name.get() : std::string("Someone Else"));
    // Opened through the table, as every stored record: read with its lock.
    auto* form = dynamic_cast<TDocEdit*>(doc_.OpenEditFormByFp(nullptr, fp, 0, 0, ""));
    ASSERT_NE(form, nullptr);
    form->SetOpenedFrom(false, c.keptNode);
    form->SetFreeOnClose(false);
    form->ShowForm();
    QApplication::processEvents();
    EXPECT_EQ(form->Tabs->isTabVisible(form->Tabs->indexOf(form->TabSystem)), c.senior);
    EXPECT_EQ(form->DBLookup1->isVisible(), c.senior);
    // The button is hidden for a form opened this way, but its enabled state is set all the same
    // and can be checked.
    EXPECT_EQ(form->BtnChangePos->isEnabled(), c.placeable);
    EXPECT_EQ(form->BtnUseExistingFile->isEnabled(), c.placeable);
    EXPECT_EQ(!form->ETittel->isReadOnly(), c.titleEditable);
    // Opened outside the link overview: no change of position offered.
    EXPECT_TRUE(form->BtnChangePos->isHidden());
    // A stored file: the find button updates it.
    EXPECT_EQ(form->BtnFind->text().toStdString(), "Update file");
    // Closed by its own button before it is deleted, because the next case opens the same record
    // again.
    form->CloseBtn->click();
    QApplication::processEvents();
    delete form;
  }
  CurrentUser = saved;
}

TEST_F(DocEdit, BrowsingUploadsAChosenFileFirstOrStays) {
  const std::int32_t first = WriteDoc("Første", "f.pdf", "s-f");
  const std::int32_t second = WriteDoc("Andre", "a.pdf", "s-a");
  QPointer<TDocOversikt> list = new TDocOversikt(nullptr, &doc_, DocView::OverviewType, 1, 0, 0, 0, "");
  ASSERT_EQ(list->View->LineCount(), 2);
  // The order of the two lines is not assumed: the line that holds the first document is looked up
  // and selected.
  list->View->SelectLine(list->View->LineFp(0) == first ? 0 : 1);
  // Opened from the list and not by number, because browsing needs to know the neighbouring lines.
  QPointer<TDocEdit> form =
      dynamic_cast<TDocEdit*>(doc_.OpenEditFormFromView(list->View, first, 0, 0, ""));
  ASSERT_FALSE(form.isNull());
  form->SetFreeOnClose(false);
  form->ShowForm();
  ASSERT_NE(form->NextButton(), nullptr);
  ChooserAnswers(PickedFile("ny versjon.pdf", "%PDF ny"));
  testsupport::AnswerMessage(mrOk);  // replace f.pdf
  Press(form->BtnFind);
  ASSERT_EQ(form->EFileName->GetStr(), "ny versjon.pdf");

  refuseUploads_ = true;
  // For the message about the failed upload. The form must then stay on the first document with
  // the chosen file still waiting.
  testsupport::AnswerMessage(mrOk);
  form->NextButton()->click();
  QApplication::processEvents();
  EXPECT_EQ(form->Current().Header.RecNo, first);
  EXPECT_TRUE(form->FileChanged());
  EXPECT_EQ(StoredDoc(first).Userfn.get(), "f.pdf");

  refuseUploads_ = false;
  // The same click now does three things in turn: it uploads the file, saves the first record and
  // moves on to the second.
  form->NextButton()->click();
  QApplication::processEvents();
  EXPECT_EQ(form->Current().Header.RecNo, second);
  const TDocRecord stored = StoredDoc(first);
  EXPECT_EQ(stored.Userfn.get(), "ny versjon.pdf");
  EXPECT_EQ(ReadFile(ServerFile(stored.ServerFileName.get())), "%PDF ny");
}

TEST_F(DocEdit, SaveFileAsDownloadsTheStoredFile) {
  // Written straight into the server's folder, so no local copy exists and the bytes in the target
  // must have been fetched.
  WriteFile(ServerFile("2026_03_03-09-00-00-000"), "%PDF lagret");
  const std::int32_t fp = WriteDoc("Lagret", "lagret.pdf", "2026_03_03-09-00-00-000");
  QPointer<TDocEdit> form = StoredForm(fp);
  ASSERT_FALSE(form.isNull());
  std::string offered;
  const std::string target = work_.file("Eksport/kopi.pdf");
  CreateDirPath(work_.file("Eksport"));
  // The same chooser serves opening and saving. Save must be true here, and the name offered is
  // the document's own and not the one it has on the server.
  DocFileChooser().Set([&](QWidget*, const std::string&, const std::string& Start, bool Save) {
    EXPECT_TRUE(Save);
    offered = Start;
    return target;
  });
  Press(form->BtnSave);
  ASSERT_TRUE(QFile::exists(QString::fromStdString(target)));
  EXPECT_EQ(offered, "lagret.pdf");
  EXPECT_EQ(ReadFile(target), "%PDF lagret");
}

TEST_F(DocEdit, TheLinksCanBeOpenedForDeletingAndTheNoteOfTheLastChangeIsShown) {
  const std::int32_t fp = WriteDoc("Delt", "d.pdf", "s-d");
  WriteLink(5, 1001, fp);
  TDocRecord r = StoredDoc(fp);
  // The note of the last change is written straight into the record, with a different value in
  // each field, so a label that shows the wrong field is noticed.
  r.ChangeKind = DocChangeKind::MoveToSelected;
  r.ChangeUserName.set("kari");
  r.ChangeIp.set("10.0.0.7");
  r.ChangeFromFp = 12;
  r.ChangeToFp = 34;
  r.ChangeTime = testsupport::DateTimeOf(2026, 5, 6, 7, 8);
  ASSERT_TRUE(doc_.WriteRecord(&r));
  QPointer<TDocEdit> form = StoredForm(fp);
  ASSERT_FALSE(form.isNull());
  EXPECT_EQ(form->LChangeType->text().toStdString(), "Move to selected node");
  EXPECT_EQ(form->LUserName->text().toStdString(), "kari");
  EXPECT_EQ(form->LIP->text().toStdString(), "10.0.0.7");
  EXPECT_EQ(form->LFp1->text().toStdString(), "12");
  EXPECT_EQ(form->LFp2->text().toStdString(), "34");
  EXPECT_EQ(form->LDate->text().toStdString(), DateTimeText(false, r.ChangeTime));

  // The click does not hand back the window it opens. It is found by comparing the open windows
  // before and after.
  const auto before = testsupport::OpenWindows<TdBForm>();
  QTest::mouseClick(form->BtnShowUse, Qt::LeftButton);
  QPointer<QWidget> links;
  for (TdBForm* w : testsupport::OpenWindows<TdBForm>())
    if (std::find(before.begin(), before.end(), w) == before.end()) links = w;
  ASSERT_FALSE(links.isNull()) << "the links open in a window of their own";
  auto* overview = dynamic_cast<TdBForm*>(links.data());
  ASSERT_NE(overview, nullptr);
  EXPECT_EQ(overview->Caption(), "Delete links");
  // The window works on the link table, so deleting a line there removes a link and not the
  // document.
  EXPECT_EQ(overview->Table(), &idx_);
  EXPECT_EQ(overview->View->LineCount(), 1);
  EXPECT_EQ(links->height(), TDocEdit::LinksHeight);
}

TEST_F(DocEdit, AFileDateThatCannotBeReadIsTakenFromTheLocalCopy) {
  work_.write("DOC/uten dato.pdf", "%PDF");
  const std::int32_t fp = WriteDoc("Uten dato", "uten dato.pdf", "s-u");  // file date 0
  QPointer<TDocEdit> form = StoredForm(fp);
  ASSERT_FALSE(form.isNull());
  // The stored date is 0, which unpacks to "no date", so the form falls back on the time of the
  // file in "DOC/".
  const double local = FileModifiedTime(work_.file("DOC/uten dato.pdf"));
  EXPECT_EQ(form->EFileDateTime->GetStr(), DateTimeText(false, local));
  form->OKBtn->click();
  QApplication::processEvents();
  // Compared in packed form, because packing drops odd seconds and the unpacked times could differ
  // by one.
  EXPECT_EQ(StoredDoc(fp).FileDate, PackedFileDate(local));
}

TEST_F(DocEdit, AServerFileNameThatLeavesDocsIsNeverUsed) {
  // Three ways out of a plain name: up with backslashes, up with a slash, and into a subfolder
  // without any dots.
  for (const std::string bad : {"..\\CONFIG\\UpLoad.cfg", "../x", "sub\\x.pdf"}) {
    SCOPED_TRACE(bad);
    const std::int32_t fp = WriteDoc("Fiendtlig", "h.pdf", bad);
    QPointer<TDocEdit> form = StoredForm(fp);
    ASSERT_FALSE(form.isNull());
    ChooserAnswers(PickedFile("ny.pdf", "ny"));
    testsupport::AnswerMessage(mrOk);  // replace h.pdf
    Press(form->BtnFind);
    ASSERT_EQ(form->EFileName->GetStr(), "ny.pdf");
    std::string shown;
    // A second answer, for the refusal. The one above was for the question about replacing the
    // file.
    testsupport::AnswerMessage(mrOk, &shown);
    form->OKBtn->click();
    QApplication::processEvents();
    EXPECT_NE(shown.find("The document's file name on the server is not valid"), std::string::npos)
        << shown;
    // The name is checked before the transfer, so neither the upload nor the save takes place and
    // the record keeps "h.pdf".
    EXPECT_EQ(uploads_, 0);
    EXPECT_EQ(StoredDoc(fp).Userfn.get(), "h.pdf");
    EXPECT_TRUE(form->isVisible());
    // Saving a copy of the file never asks where: nothing is fetched.
    const std::size_t asked = chooserTitles_.size();
    testsupport::AnswerMessage(mrOk);
    Press(form->BtnSave);
    // The number of dialogs has not grown, so the name is refused before the user is asked for a
    // place to save.
    EXPECT_EQ(chooserTitles_.size(), asked);
    delete form.data();
  }
}

TEST_F(DocEdit, ShowingAStoredDocumentOpensItThroughTheTableAndWatchesItWithTheForm) {
  work_.write("DOC/Rutine.txt", "rutine");
  TDocRecord r{};
  doc_.InitRecord(&r);
  r.Tittel.set("Rutine");
  r.Userfn.set("Rutine.txt");
  r.ServerFileName.set("2026_10_01-08-00-00-000");
  // Matches the six bytes of "rutine" in the local copy, so size and file agree.
  r.FileSize = 6;
  r.AutoSave = 1;
  ASSERT_TRUE(doc_.WriteRecord(&r));
  QPointer<TDocEdit> form = StoredForm(r.Header.RecNo);
  ASSERT_FALSE(form.isNull());
  Press(form->BtnVis);
  ASSERT_EQ(opened_, std::vector<std::string>{work_.file("DOC/Rutine.txt")});
  EXPECT_EQ(doc_.Ensured, std::vector<std::int32_t>{r.Header.RecNo}) << "the copy was made current";
  // Watched while the form is open: the form is the watch's form.
  ASSERT_EQ(doc_.DocList().Items().size(), 1u);
  EXPECT_EQ(doc_.DocList().Items()[0].Form.data(), form.data());
  EXPECT_EQ(doc_.DocList().Items()[0].LocalPath, work_.file("DOC/Rutine.txt"));
  // From here the test alone drives the watch, through TimerTick, so no timed check can come in
  // between.
  doc_.DocList().StopTimer();
  // The watch's pointer to the form does not keep it alive. The next tick finds the form gone and
  // drops the entry.
  delete form.data();
  doc_.DocList().TimerTick();
  EXPECT_TRUE(doc_.DocList().Items().empty()) << "the closed form ends the watch";
}

TEST_F(DocEdit, TheTablesOwnUploadSavesTheFileBeforeTheRecord) {
  // Takes out the test's uploader, so the save has to go through the table's own upload. That is
  // why uploads_ stays 0 although the file arrives on the server.
  DocUploader().Reset();
  QPointer<TDocEdit> form = NewForm("", true);
  ChooserAnswers(PickedFile("Avtale 2026.pdf", "%PDF-1.4 standard upload"));
  Press(form->BtnFind);
  ASSERT_EQ(form->EFileName->GetStr(), "Avtale 2026.pdf");
  form->OKBtn->click();
  QApplication::processEvents();
  const TDocRecord saved = form->Current();
  ASSERT_GT(saved.Header.RecNo, 0);
  EXPECT_EQ(uploads_, 0) << "the test's uploader was not used";
  EXPECT_EQ(ReadFile(ServerFile(saved.ServerFileName.get())), "%PDF-1.4 standard upload");
  const TDocRecord stored = StoredDoc(saved.Header.RecNo);
  EXPECT_EQ(stored.Userfn.get(), "Avtale 2026.pdf");
  // The length of "%PDF-1.4 standard upload": 8, a space, 8, a space and 6 make 24 bytes.
  EXPECT_EQ(stored.FileSize, 24);
  EXPECT_FALSE(form->isVisible());
  delete form.data();
}

}  // namespace
