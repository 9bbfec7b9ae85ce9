// Procedures as the office and the employees meet them, against a real
// StandInServer: the employee form's procedures tab (groups chosen, a group
// chosen twice refused and put back, a procedure added by hand, the delete
// rules, "Dokument gjennomgått" moving a line to the finished ones), and the
// document group form's title check, whose test run changes nothing and puts
// its findings on the clipboard.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "archive/ArchiveLookups.h"
#include "archive/ArchiveScreens.h"
#include "archive/DocEdit.h"
#include "archive/DocTree.h"
#include "archive/MyDoc.h"
#include "archive/docgroup/DocGroupEdit.h"
#include "foundation/entity/MyList.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyTime.h"
#include "records/archive/DocGroupRecords.h"
#include "records/shell/UserRecord.h"
#include "records/staff/AnsattDocLinkRecord.h"
#include "records/staff/AnsattRecord.h"
#include "staff/MyAnsatt.h"
#include "staff/StaffDialogs.h"
#include "staff/StaffScreens.h"
#include "staff/procedures/AnsattProcedureTab.h"
#include "staff/procedures/ProcedureScreens.h"
#include "testsupport/AdminSession.h"
#include "testsupport/FakeMailProgram.h"
#include "testsupport/MessageDialogs.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/Widgets.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/UdBEdit.h"
#include "ui/grid/MyView.h"

namespace {

using testsupport::TypeOver;

// Fixture shared by the tests below. The Write helpers store records through the fixture's own
// tables, the tests then work the forms with mouse clicks, and results are read back with Stored
// or LinksOf, so a test compares what was saved as well as what the form shows.
class Procedures : public testsupport::AdminSession {
 protected:
  // The tests compare message texts word for word, so the language is fixed before a form is
  // opened.
  Procedures() { Language = 1; }

  // The user table is a plain TdbView opened by catalogue name and goes straight into TableList.
  // The five others are handed to UseTable together with the global pointer that belongs to their
  // table.
  void AddTables() override {
    TableList.Add(&users_);
    UseTable(dbDoc, doc_);
    UseTable(dBAnsatt, ansatt_);
    UseTable(dBDocGroup, groups_);
    UseTable(dBDocGroupLink, groupLinks_);
    UseTable(dBAnsattDocLink, links_);
  }
  void AfterBind() override {
    // The employee's form is the plain one of the table here.
    InstallEditForms();
    // OpenEmployee casts the employee form to TdBEdit, so it depends on the form set-up done in
    // this method.
    RegisterArchive();
    RegisterStaff();
  }
  // Forms are closed first, while the hooks they may use are still set. The hooks are reached
  // through static or free functions and the current user is global, so both would outlive the
  // fixture and carry over into the next test. The first test links the user to an employee, and
  // that link is cleared here.
  void BeforeClose() override {
    testsupport::CloseClientForms();
    TdbView::DocumentsOpener().Reset();
    DocumentPicker().Reset();
    DocNodePicker().Reset();
    DocDocumentPicker().Reset();
    TdBDocGroup::EditFormMaker().Reset();
    ProcedureRedo().Reset();
    ProcedureMail().Reset();
    ProcedureCheck().Reset();
    CurrentUser.EmployeeRecNo = 0;
  }

  // Writes a document record and returns its record number. Without File it has no file names and
  // size 0, as for a folder. With "brann.pdf" the server name becomes "2026_brann.pdf" and the
  // size 4. The helper writes the record alone and sends no file content.
  std::int32_t WriteDoc(const std::string& Title, std::int32_t Parent = 0,
                        const std::string& File = "") {
    TDocRecord r{};
    doc_.InitRecord(&r);
    r.Tittel.set(Title);
    r.ParentFp = Parent;
    r.Userfn.set(File);
    r.ServerFileName.set(File.empty() ? std::string() : "2026_" + File);
    r.FileSize = File.empty() ? 0 : 4;
    EXPECT_TRUE(doc_.WriteRecord(&r)) << Title;
    return r.Header.RecNo;
  }
  std::int32_t WriteGroup(const std::string& Name) {
    TDocGroupRecord g{};
    groups_.InitRecord(&g);
    g.Navn.set(Name);
    EXPECT_TRUE(groups_.WriteRecord(&g));
    return g.Header.RecNo;
  }
  // Puts a document in a group. The title is stored on the link itself and is not fetched from the
  // document, so callers pass the same text to both. The link is dated ten days back.
  std::int32_t WriteGroupLink(std::int32_t Group, std::int32_t Doc, const std::string& Title) {
    TDocGroupLinkRecord l{};
    groupLinks_.InitRecord(&l);
    l.GroupFp = Group;
    l.DocFp = Doc;
    l.Tittel.set(Title);
    l.Dag = TodayDayNumber() - 10;
    EXPECT_TRUE(groupLinks_.WriteRecord(&l));
    return l.Header.RecNo;
  }
  std::int32_t WriteEmployee(const std::string& First, std::int32_t Nr,
                             std::int32_t Group = 0) {
    auto a = std::make_unique<TAnsattRecord>();
    ansatt_.InitRecord(a.get());
    a->ForNavn.set(First);
    a->EtterNavn.set("Berg");
    a->AnsattNr = Nr;
    a->EMailFirma.set(First + "@frukt.example");
    if (Group > 0) {
      a->DocGroups[0].Fp = Group;
      a->DocGroups[0].Name.set("Gruppe");
    }
    EXPECT_TRUE(ansatt_.WriteRecord(a.get()));
    return a->Header.RecNo;
  }
  // Stores a link directly, without the form. Group 0 means added by hand, and DoneDay 0 means
  // still to do. UtfortAv is "Kari" for any employee and also on open links, so it proves nothing
  // about who finished a line written here.
  std::int32_t WriteLink(std::int32_t Employee, std::int32_t Doc, const std::string& Title,
                         std::int32_t Group, std::int32_t DoneDay) {
    TAnsattDocLinkRecord l{};
    links_.InitRecord(&l);
    l.AnsattFp = Employee;
    l.DocFp = Doc;
    l.Tittel.set(Title);
    l.GroupFp = Group;
    l.Dag = 46000;
    l.UtfortDag = DoneDay;
    l.UtfortAv.set("Kari");
    EXPECT_TRUE(links_.WriteRecord(&l));
    return l.Header.RecNo;
  }

  // The employee's links as the server holds them (the finished list and
  // the open ones of the to-do list).
  std::vector<TAnsattDocLinkRecord> LinksOf(std::int32_t Employee) {
    std::vector<TAnsattDocLinkRecord> out;
    // The two lists are asked for separately because they refer to their links in different ways,
    // as the loops below show.
    TStrFpList done, toDo;
    EXPECT_TRUE(dBLink->RequestList(links_.TableNo, AnsattDocLinkView::DoneType, 1, 1, Employee, 0,
                                    0, "|", done, false));
    EXPECT_TRUE(dBLink->RequestList(links_.TableNo, AnsattDocLinkView::ToDoType, 1, 1, Employee, 0,
                                    0, "N|", toDo, false));
    for (std::int32_t row = 0; row < done.Count(); ++row)
      out.push_back(Stored<TAnsattDocLinkRecord>(links_, done.GetFp(row)));
    // In the to-do list a row with Fp 0 carries the number of its link in the line tag. Rows with
    // another Fp are group documents with no link of their own and are passed over. With two group
    // documents and one added by hand, the tab shows three lines but this returns one link.
    for (std::int32_t row = 0; row < toDo.Count(); ++row)
      if (toDo.GetFp(row) == 0)
        out.push_back(Stored<TAnsattDocLinkRecord>(links_, toDo.GetLineTag(row)));
    return out;
  }

  // The employee's form (the plain form of the employee table) with the
  // procedures tab on a page of its own, shown.
  struct TOpened {
    // Both pointers stay null if the form could not be opened, and the tests check Tab before
    // using either. They are borrowed, and must be fetched again after the form is closed.
    TdBEdit* Form = nullptr;
    TAnsattProcedureTab* Tab = nullptr;
  };
  // Uses EXPECT and an early return because the ASSERT macros of googletest need a function
  // returning void. The caller sees the failure as a null Tab.
  TOpened OpenEmployee(std::int32_t Fp) {
    TOpened o;
    o.Form = dynamic_cast<TdBEdit*>(ansatt_.OpenEditFormByFp(nullptr, Fp, 0, 0, ""));
    EXPECT_NE(o.Form, nullptr);
    if (!o.Form) return o;
    // The page is a child of the form, so Qt deletes it together with the form.
    auto* page = new QWidget(o.Form);
    page->setGeometry(0, 0, 760, 520);
    o.Form->resize(780, 600);
    o.Tab = new TAnsattProcedureTab(o.Form, page);
    o.Form->ShowForm();
    // The page is a plain widget that no tab control switches to, so the test itself tells the tab
    // that a record and then its page are shown. This comes after ShowForm, when the form has its
    // record on screen.
    o.Tab->RecordShown();
    o.Tab->PageShown();
    QApplication::processEvents();
    return o;
  }

  // Clicks the middle of a line: a top at 40 and a row height of 20 give y = 50. A failed ASSERT
  // leaves this helper but not the calling test, which goes on without the click.
  static void ClickLine(TView* View, std::int32_t Row) {
    int y = 0;
    ASSERT_TRUE(View->LineTopPixel(Row, y));
    QTest::mouseClick(View->RowArea(), Qt::LeftButton, {}, QPoint(20, y + View->RowHeight / 2));
    QApplication::processEvents();
  }

  // Opens the lookup's list and clicks the item with that text.
  static void PickWithMouse(QComboBox* Combo, const std::string& Text) {
    // The list must be open before the rectangle of the item is asked for, since the click goes to
    // a position in the visible list.
    Combo->showPopup();
    QApplication::processEvents();
    const int row = Combo->findText(QString::fromStdString(Text), Qt::MatchExactly);
    ASSERT_GE(row, 0) << Text;
    QAbstractItemView* view = Combo->view();
    const QRect rect = view->visualRect(view->model()->index(row, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
    QApplication::processEvents();
    // Closes the list in case the click left it open, so that it cannot catch the next mouse
    // events.
    Combo->hidePopup();
  }

  // Compares the first column and returns the first match, or -1 if the title is not shown. Of two
  // lines with the same title the later one is never found.
  static std::int32_t RowOf(TView* View, const std::string& Title) {
    for (std::int32_t row = 0; row < View->LineCount(); ++row)
      if (View->Cell(row, 0) == Title) return row;
    return -1;
  }

  TdbView users_{nullptr, "USER", CatalogRecordSize("USER")};
  TdbDoc doc_{nullptr};
  TdBAnsatt ansatt_{nullptr};
  TdBDocGroup groups_{nullptr};
  TdBDocGroupLink groupLinks_{nullptr};
  TdBAnsattDocLink links_{nullptr};
};

TEST_F(Procedures, TheTabChoosesGroupsRefusesOneTwiceAndAddsDeletesAndFinishesProcedures) {
  const std::int32_t folder = WriteDoc("Rutiner");
  const std::int32_t fire = WriteDoc("Brannrutine", folder, "brann.pdf");
  const std::int32_t ppe = WriteDoc("Verneutstyr", folder, "verne.pdf");
  // This document is in no group, so it can reach the to-do list only when it is picked in the
  // tree.
  const std::int32_t byHand = WriteDoc("Truckkurs");
  const std::int32_t safety = WriteGroup("Sikkerhet");
  // "Kontor" has no documents. Choosing it later adds no lines, which keeps the count at the two
  // from "Sikkerhet".
  WriteGroup("Kontor");
  WriteGroupLink(safety, fire, "Brannrutine");
  WriteGroupLink(safety, ppe, "Verneutstyr");
  const std::int32_t kari = WriteEmployee("Kari", 7);

  TOpened o = OpenEmployee(kari);
  ASSERT_NE(o.Tab, nullptr);
  TAnsattProcedureTab* t = o.Tab;
  EXPECT_EQ(t->ViewToDo->LineCount(), 0);

  // Group 1: stored at once, its documents to do.
  PickWithMouse(t->Gr[0], "Sikkerhet");
  TAnsattRecord stored = Stored<TAnsattRecord>(ansatt_, kari);
  EXPECT_EQ(stored.DocGroups[0].Fp, safety);
  EXPECT_EQ(stored.DocGroups[0].Name.get(), "Sikkerhet");
  ASSERT_EQ(t->ViewToDo->LineCount(), 2);
  EXPECT_GE(RowOf(t->ViewToDo, "Brannrutine"), 0);

  // The same group in group 3: refused, group 3 stays empty.
  PickWithMouse(t->Gr[1], "Kontor");
  std::string refusal;
  // The answer is arranged before the pick because the message is modal and would otherwise hold
  // up the test inside the click.
  testsupport::AnswerMessage(mrOk, &refusal);
  PickWithMouse(t->Gr[2], "Sikkerhet");
  EXPECT_NE(refusal.find("Sikkerhet: Denne gruppen er allerede valgt"), std::string::npos)
      << refusal;
  EXPECT_EQ(t->Gr[2]->CurrentFp(), 0);
  EXPECT_EQ(t->Gr[2]->currentText().trimmed().toStdString(), "");
  stored = Stored<TAnsattRecord>(ansatt_, kari);
  EXPECT_EQ(stored.DocGroups[2].Fp, 0);
  // Group 2 must still be stored, so the refusal in group 3 has not disturbed the slot next to it.
  EXPECT_GT(stored.DocGroups[1].Fp, 0);
  // Choosing it again in group 2 over "Kontor" is refused too: "Kontor" is put back.
  testsupport::AnswerMessage(mrOk, &refusal);
  PickWithMouse(t->Gr[1], "Sikkerhet");
  EXPECT_EQ(t->Gr[1]->currentText().trimmed().toStdString(), "Kontor");

  // Added by hand from the tree: no group, "(MANUELL)".
  testsupport::WhenModal<TDocBaseTreeView>([&](TDocBaseTreeView* p) {
    // An ASSERT in here ends the lambda and not the test. The tree would then still be open with
    // nothing selected.
    QTreeWidgetItem* item = p->NodeOfFp(byHand);
    ASSERT_NE(item, nullptr);
    // visualItemRect is relative to the viewport, so the node must be scrolled into view before
    // its centre can be clicked.
    p->TreeView->scrollToItem(item);
    QTest::mouseClick(p->TreeView->viewport(), Qt::LeftButton, {},
                      p->TreeView->visualItemRect(item).center());
    QApplication::processEvents();
    QTest::mouseClick(p->BtnSelect, Qt::LeftButton);
  });
  QTest::mouseClick(t->BtnAdd, Qt::LeftButton);
  QApplication::processEvents();
  ASSERT_EQ(t->ViewToDo->LineCount(), 3);
  std::vector<TAnsattDocLinkRecord> links = LinksOf(kari);
  // Three lines but one link: the two group documents are listed because of the group and have no
  // link record until they are finished.
  ASSERT_EQ(links.size(), 1u);
  EXPECT_EQ(links[0].DocFp, byHand);
  EXPECT_EQ(links[0].GroupFp, 0);
  EXPECT_EQ(links[0].GruppeTekst.get(), "(MANUELL)");
  EXPECT_EQ(links[0].Tittel.get(), "Truckkurs");
  EXPECT_EQ(links[0].UtfortDag, 0);

  // A group document cannot be deleted; the one added by hand can.
  ClickLine(t->ViewToDo, RowOf(t->ViewToDo, "Verneutstyr"));
  {
    // Answers yes to each message while it is in scope and keeps the texts in order. Two are
    // expected: the question whether to delete, then the refusal. The braces end it before the
    // next step sets up its own.
    testsupport::MessageAnswerer answers(mrYes);
    QTest::mouseClick(t->BtnDelete, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(answers.texts.size(), 2u);
    EXPECT_NE(answers.texts[1].find("hører til dokumentgruppe og kan ikke slettes"),
              std::string::npos)
        << answers.texts[1];
  }
  EXPECT_EQ(t->ViewToDo->LineCount(), 3);
  ClickLine(t->ViewToDo, RowOf(t->ViewToDo, "Truckkurs"));
  {
    testsupport::MessageAnswerer answers(mrYes);
    QTest::mouseClick(t->BtnDelete, Qt::LeftButton);
    QApplication::processEvents();
    // A single text this time, the question, as the line added by hand is deleted without a
    // refusal.
    ASSERT_EQ(answers.texts.size(), 1u);
    EXPECT_NE(answers.texts[0].find("Slette 1 prosedyrer til gjennomgang"), std::string::npos)
        << answers.texts[0];
  }
  EXPECT_EQ(t->ViewToDo->LineCount(), 2);
  EXPECT_TRUE(LinksOf(kari).empty());

  // Not the user's own employee: "Dokument gjennomgått" stays off.
  EXPECT_FALSE(t->BtnDocDone->isEnabled());
  o.Form->CloseBtn->click();
  QApplication::processEvents();

  // The employee linked to the user goes through the fire routine.
  CurrentUser.EmployeeRecNo = kari;
  // Opened anew after the user has been linked to Kari, so the tab sets its buttons for her own
  // record. The pointer t has to follow, as the old one belongs to the closed form.
  o = OpenEmployee(kari);
  t = o.Tab;
  ASSERT_NE(t, nullptr);
  ASSERT_TRUE(t->BtnDocDone->isEnabled());
  const std::int32_t row = RowOf(t->ViewToDo, "Brannrutine");
  ASSERT_GE(row, 0);
  ClickLine(t->ViewToDo, row);
  // Starts as true so that the check below fails if the dialog never appears. OK must be off until
  // the box for having gone through the document is ticked.
  bool okBeforeTick = true;
  testsupport::WhenModal<TAnsattDocDone>([&](TAnsattDocDone* d) {
    okBeforeTick = d->BtnOK->isEnabled();
    TypeOver(d->EKommentar, "Lest og forstått");
    QTest::mouseClick(d->CBGjennomgatt, Qt::LeftButton);
    QTest::mouseClick(d->BtnOK, Qt::LeftButton);
  });
  QTest::mouseClick(t->BtnDocDone, Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_FALSE(okBeforeTick);
  EXPECT_EQ(RowOf(t->ViewToDo, "Brannrutine"), -1);
  // Two group documents less the finished one leaves "Verneutstyr".
  EXPECT_EQ(t->ViewToDo->LineCount(), 1);
  t->Lists->setCurrentIndex(1);
  QApplication::processEvents();
  ASSERT_EQ(t->ViewDone->LineCount(), 1);
  EXPECT_EQ(t->ViewDone->Cell(0, 0), "Brannrutine");
  links = LinksOf(kari);
  // Kari had no links just before, so finishing the group document created this one. It keeps the
  // group's number, unlike the link added by hand, which had 0.
  ASSERT_EQ(links.size(), 1u);
  EXPECT_EQ(links[0].GroupFp, safety);
  EXPECT_EQ(links[0].DocFp, fire);
  EXPECT_EQ(links[0].UtfortDag, TodayDayNumber());
  // The name comes from the logged-in user and not from the employee record.
  EXPECT_EQ(links[0].UtfortAv.get(), CurrentUser.Name.get());
  EXPECT_EQ(links[0].Kommentar.get(), "Lest og forstått");
  o.Form->CloseBtn->click();
  QApplication::processEvents();

  // Opened again: the finished one stays finished.
  o = OpenEmployee(kari);
  ASSERT_NE(o.Tab, nullptr);
  // The group still contains the fire routine, but the finished link keeps it off the to-do list
  // when the lists are built again.
  EXPECT_EQ(o.Tab->ViewToDo->LineCount(), 1);
  EXPECT_EQ(RowOf(o.Tab->ViewToDo, "Brannrutine"), -1);
}

TEST_F(Procedures, BelowLevelNineTheGroupsAreReadOnlyAndToDoLinesAreNotDeleted) {
  const std::int32_t doc = WriteDoc("Hygiene", 0, "hyg.pdf");
  const std::int32_t group = WriteGroup("Pakkeri");
  WriteGroupLink(group, doc, "Hygiene");
  // The group is written straight into the record, as the lookups are closed to this user and
  // could not be used to choose it.
  const std::int32_t ola = WriteEmployee("Ola", 8, group);
  auto u = std::make_unique<TUserRecord>();
  users_.InitRecord(u.get());
  u->Code.set("formann");
  u->Password.set("pw-formann");
  u->Name.set("Formann");
  u->Level = 8;
  ASSERT_TRUE(users_.WriteRecord(u.get()));
  ASSERT_TRUE(AsUser("formann", "pw-formann", [&] {
    // The level is set on the client as well as in the stored user record, because the user's
    // record and CurrentUser are separate copies. Both are 8, one below the level the test is
    // about.
    CurrentUser.Level = 8;
    TOpened o = OpenEmployee(ola);
    ASSERT_NE(o.Tab, nullptr);
    for (TDBLookup* l : o.Tab->Gr) EXPECT_FALSE(l->isEnabled());
    EXPECT_FALSE(o.Tab->CInclAvd->isEnabled());
    ASSERT_EQ(o.Tab->ViewToDo->LineCount(), 1);
    ClickLine(o.Tab->ViewToDo, 0);
    std::string refusal;
    testsupport::AnswerMessage(mrOk, &refusal);
    QTest::mouseClick(o.Tab->BtnDelete, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_NE(refusal.find("Du kan ikke slette dokumenter til gjennomgang"), std::string::npos)
        << refusal;
    EXPECT_EQ(o.Tab->ViewToDo->LineCount(), 1);
    testsupport::KeepChangeWatch keep;
    o.Form->CloseBtn->click();
    QApplication::processEvents();
  }));
}

// An employee's own login marks its own procedures done (an existing link
// and a new one from a group document) and reaches no other employee's.
TEST_F(Procedures, AnEmployeesOwnLoginMarksItsOwnProceduresDoneAndNoOtherEmployees) {
  const std::int32_t doc = WriteDoc("Hygiene", 0, "hyg.pdf");
  const std::int32_t group = WriteGroup("Pakkeri");
  WriteGroupLink(group, doc, "Hygiene");
  auto a = std::make_unique<TAnsattRecord>();
  ansatt_.InitRecord(a.get());
  a->ForNavn.set("Kari");
  a->EtterNavn.set("Berg");
  a->AnsattNr = 4711;
  // The employee logs in with the employee number as user name, here "4711", and this password. No
  // user record is written for her.
  a->Password.set("Kari-Pw-1");
  ASSERT_TRUE(ansatt_.WriteRecord(a.get()));
  const std::int32_t kari = a->Header.RecNo;
  const std::int32_t per = WriteEmployee("Per", 12);
  // One open link for each of the two employees, equal but for the owner, so a difference in
  // access can come only from whose link it is.
  const std::int32_t karis = WriteLink(kari, doc, "Hygiene", 0, 0);
  const std::int32_t pers = WriteLink(per, doc, "Hygiene", 0, 0);
  const std::int32_t today = TodayDayNumber();
  // Each flag starts as the opposite of what is expected, so a step that never ran shows up as a
  // failure.
  bool markedOwn = false, madeOwn = false, readOther = true, madeOther = true;
  ASSERT_TRUE(AsUser("4711", "Kari-Pw-1", [&] {
    // Copies of both links may be left from the administrator's writes. They are dropped so that
    // the reads below have to ask the server as the employee.
    links_.Cache.Invalidate(karis);
    links_.Cache.Invalidate(pers);
    TAnsattDocLinkRecord own{};
    // An existing link is read and locked before it is changed and written. If the lock is
    // refused, markedOwn stays false and the test fails below.
    if (links_.ReadAndLock(karis, &own)) {
      own.UtfortDag = today;
      own.UtfortAv.set("Kari Berg");
      markedOwn = links_.WriteRecord(&own);
    }
    TAnsattDocLinkRecord fromGroup{};
    links_.InitRecord(&fromGroup);
    fromGroup.AnsattFp = kari;
    fromGroup.DocFp = doc;
    fromGroup.GroupFp = group;
    fromGroup.UtfortDag = today;
    madeOwn = links_.WriteRecord(&fromGroup);
    TAnsattDocLinkRecord other{};
    // Only the attempt to read Per's link is made here. The attempt to write for Per follows with
    // a new record in his name.
    readOther = links_.GetRecord(pers, &other);
    TAnsattDocLinkRecord forOther{};
    links_.InitRecord(&forOther);
    forOther.AnsattFp = per;
    forOther.DocFp = doc;
    forOther.UtfortDag = today;
    madeOther = links_.WriteRecord(&forOther);
  }));
  // Dropped once more, so the final values come from the server and not from what the employee's
  // session left in the cache.
  links_.Cache.Invalidate(karis);
  links_.Cache.Invalidate(pers);
  EXPECT_TRUE(markedOwn);
  EXPECT_TRUE(madeOwn);
  EXPECT_FALSE(readOther);
  EXPECT_FALSE(madeOther);
  EXPECT_EQ(Stored<TAnsattDocLinkRecord>(links_, karis).UtfortDag, today);
  EXPECT_EQ(Stored<TAnsattDocLinkRecord>(links_, pers).UtfortDag, 0);
}

TEST_F(Procedures, TheTitleCheckInTestModeChangesNothingAndPutsItsFindingsOnTheClipboard) {
  const std::int32_t oldDoc = WriteDoc("Brannrutine", 0, "brann-2025.pdf");
  // Two documents share one title and only the newer is in the group. The check can thus connect
  // them by title alone, as their record numbers differ.
  const std::int32_t newDoc = WriteDoc("Brannrutine", 0, "brann-2026.pdf");
  const std::int32_t group = WriteGroup("Brann");
  WriteGroupLink(group, newDoc, "Brannrutine");
  const std::int32_t kari = WriteEmployee("Kari", 7, group);
  const std::int32_t per = WriteEmployee("Per", 9, group);
  const std::int32_t today = TodayDayNumber();
  // Kari went through the old one by hand a month ago, Per three years ago.
  WriteLink(kari, oldDoc, "Brannrutine", 0, today - 30);
  // 3 * 365 is 1095 days, well before the date the dialog proposes, which is little more than a
  // year back. Kari's 30 days fall after it, so she is the one finding.
  WriteLink(per, oldDoc, "Brannrutine", 0, today - 3 * 365);

  TRecordEditForm* made = groups_.OpenEditFormByFp(nullptr, group, 0, 0, "");
  auto* f = dynamic_cast<TDocGroupEdit*>(made);
  ASSERT_NE(f, nullptr);
  f->ShowForm();
  QApplication::processEvents();
  ASSERT_EQ(f->View1->LineCount(), 1);

  struct Run {
    bool test;
  };
  // The order matters: the test run comes first and must leave everything in place, so that the
  // real run finds the same single line again.
  for (const Run r : {Run{true}, Run{false}}) {
    SCOPED_TRACE(r.test);
    // Cleared so that text left by the previous run cannot pass for this one's.
    QGuiApplication::clipboard()->clear();
    std::string caption;
    std::int32_t presetDay = 0;
    bool presetTest = false;
    testsupport::WhenModal<TDlgProcedureToDoCheck>([&](TDlgProcedureToDoCheck* d) {
      caption = d->windowTitle().toStdString();
      presetDay = d->DDate->GetDayNumber();
      presetTest = d->CTest->isChecked();
      // The box is ticked when the dialog opens, so one click turns it off for the real run. The
      // test run leaves it alone.
      if (!r.test) QTest::mouseClick(d->CTest, Qt::LeftButton);
      QTest::mouseClick(d->BtnOK, Qt::LeftButton);
    });
    std::string shown;
    // Two modal windows follow one click, the dialog and then the result message, so both answers
    // are arranged beforehand.
    testsupport::AnswerMessage(mrOk, &shown);
    QTest::mouseClick(f->BtnCheckProcToDo, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(caption, "1 dokumenter");
    int y = 0, m = 0, d = 0;
    DecodeDateValue(today, y, m, d);
    // The proposed day is the first of the same month one year earlier: on 17 May 2026 it would be
    // 1 May 2025.
    EXPECT_EQ(presetDay, static_cast<std::int32_t>(EncodeDateValue(y - 1, m, 1)));
    EXPECT_TRUE(presetTest);
    // One finding: Kari's, on the clipboard and below the count.
    const std::string clip = QGuiApplication::clipboard()->text().toStdString();
    EXPECT_NE(clip.find("Kari Berg: Brannrutine"), std::string::npos) << clip;
    EXPECT_EQ(clip.find("Per"), std::string::npos) << clip;
    EXPECT_NE(shown.find("1 funnet, info i utklippstavle"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Kari Berg"), std::string::npos) << shown;
    // A test run leaves Kari's group document to do; the real one marks it
    // done as the old one was.
    std::int32_t doneInGroup = 0;
    // Counts links to the new document within the group that carry the old link's day, today - 30.
    // A link dated today would not count, so the real run must take over the earlier day.
    for (const TAnsattDocLinkRecord& l : LinksOf(kari))
      if (l.GroupFp == group && l.DocFp == newDoc && l.UtfortDag == today - 30) ++doneInGroup;
    EXPECT_EQ(doneInGroup, r.test ? 0 : 1);
    // Per keeps his one old link in both runs, as it is too old to stand in for the new document.
    EXPECT_EQ(LinksOf(per).size(), 1u);
  }
  // Nothing left to find.
  testsupport::WhenModal<TDlgProcedureToDoCheck>(
      [&](TDlgProcedureToDoCheck* d) { QTest::mouseClick(d->BtnOK, Qt::LeftButton); });
  // The dialog is accepted as it opens this time. Kari's new document is finished after the real
  // run and Per's old link is still too old, which leaves no findings.
  std::string shown;
  testsupport::AnswerMessage(mrOk, &shown);
  QTest::mouseClick(f->BtnCheckProcToDo, Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_NE(shown.find("Ingen funnet"), std::string::npos) << shown;
  f->CloseBtn->click();
}

TEST_F(Procedures, TheGroupFormMailsListsAndRedoesTheEmployeesOfADocument) {
  const std::int32_t doc = WriteDoc("Hygienerutine", 0, "hyg.pdf");
  const std::int32_t group = WriteGroup("Pakkeri");
  WriteGroupLink(group, doc, "Hygienerutine");
  const std::int32_t kari = WriteEmployee("Kari", 7, group);
  WriteEmployee("Per", 9, group);
  WriteEmployee("Lise", 11);  // not in the group
  // Finished within the group three days ago. The usage list must show this day, and the redo step
  // must clear it.
  const std::int32_t done = WriteLink(kari, doc, "Hygienerutine", group, TodayDayNumber() - 3);

  auto* f = dynamic_cast<TDocGroupEdit*>(groups_.OpenEditFormByFp(nullptr, group, 0, 0, ""));
  ASSERT_NE(f, nullptr);
  f->ShowForm();
  QApplication::processEvents();
  ASSERT_EQ(f->View1->LineCount(), 1);
  // The mail and the usage list below are asked for with this line selected.
  ClickLine(f->View1, 0);

  // The mail goes to the two employees of the group, about the document.
  testsupport::FakeMailProgram mail;
  mail.Install();
  QTest::mouseClick(f->BtnEmail, Qt::LeftButton);
  // The mail program may not have run yet when the click returns, so the test waits for it before
  // reading the arguments.
  ASSERT_TRUE(testsupport::WaitUntil([&] { return mail.Ran(); }));
  std::string all;
  // Joined into one text so that the checks do not depend on which argument holds an address or
  // the title.
  for (const auto& a : mail.Arguments()) all += a + "\n";
  EXPECT_NE(all.find("Kari@frukt.example"), std::string::npos) << all;
  EXPECT_NE(all.find("Per@frukt.example"), std::string::npos) << all;
  EXPECT_EQ(all.find("Lise@frukt.example"), std::string::npos) << all;
  EXPECT_NE(all.find("Prosedyre oppdatering"), std::string::npos) << all;
  EXPECT_NE(all.find("Hygienerutine"), std::string::npos) << all;

  // "Brukt av": the two employees, Kari's with the day she went through it.
  QTest::mouseClick(f->BtnShowUsage, Qt::LeftButton);
  QApplication::processEvents();
  TDocGroupShowUsageView* usage = nullptr;
  // The usage window does not block the test as a modal dialog would, so it is looked up among the
  // open top-level windows. Hidden ones are skipped.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* u = dynamic_cast<TDocGroupShowUsageView*>(w); u && u->isVisible()) usage = u;
  ASSERT_NE(usage, nullptr);
  ASSERT_EQ(usage->View->LineCount(), 2);
  std::int32_t kariRow = -1;
  // The rows are found by the employee's record number, so the check does not depend on how the
  // list is sorted.
  ASSERT_TRUE(usage->View->FindFp(kari, kariRow));
  EXPECT_EQ(usage->View->CellDay(kariRow, 3), TodayDayNumber() - 3);
  usage->close();

  // "Ta på nytt": Kari must go through it again.
  ClickLine(f->View1, 0);
  std::string question;
  testsupport::AnswerMessage(mrYes, &question);
  QTest::mouseClick(f->BtnForceRedo, Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_NE(question.find("prosedyrer tas på nytt"), std::string::npos) << question;
  // The link still exists under the same number with its day back at 0, which makes it open again.
  // It is neither deleted nor replaced by a new one.
  EXPECT_EQ(Stored<TAnsattDocLinkRecord>(links_, done).UtfortDag, 0);
  f->CloseBtn->click();
}

}  // namespace
