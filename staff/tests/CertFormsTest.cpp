// The certificate screens against a real StandInServer, driven as a user
// does: a new user adds a certificate with a course code to an employee,
// drops its proof document on it, copies it to another employee and charts
// it; the edit form's planned and never-expires rules; a certificate
// without a course code refuses a dropped file; the overview's access,
// course-code change and mail to the holders; the chart of a level-0 user.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDropEvent>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QUrl>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "archive/MyDoc.h"
#include "codes/CodeTableForms.h"
#include "codes/MyFK.h"
#include "foundation/entity/MyList.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyTime.h"
#include "foundation/net/dBLink.h"
#include "records/archive/DocRecord.h"
#include "records/codes/FKRecord.h"
#include "records/shell/MyUser.h"
#include "records/shell/TableCatalog.h"
#include "records/shell/UserRecord.h"
#include "records/staff/AnsattRecord.h"
#include "records/staff/AnsattSertRecord.h"
#include "staff/MyAnsatt.h"
#include "staff/StaffScreens.h"
#include "staff/cert/AnsattSertEdit.h"
#include "staff/cert/AnsattSertGannt.h"
#include "staff/cert/AnsattSertOversikt.h"
#include "staff/cert/SertCalc.h"
#include "testsupport/AdminSession.h"
#include "testsupport/FakeMailProgram.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/PdfTools.h"
#include "testsupport/ViewLines.h"
#include "testsupport/Widgets.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/forms/udBForm.h"
#include "ui/grid/MyView.h"
#include "ui/print/PrintDialogs.h"

namespace {

using testsupport::Settle;
using testsupport::WaitUntil;

// Gives the text that TypeDate types into a date field and that the chart is expected to show for
// the same day number.
std::string Day(std::int32_t D) { return DateText(true, true, static_cast<double>(D)); }

// Fixture that owns the table objects the screens work on and fills them through small helpers.
// Employees come first, because a certificate stores its holder's record number and name text.
// Tests that need a real login create the user with User and run their steps in As; the others set
// CurrentUser.Level directly, which is undone in BeforeClose.
class CertForms : public testsupport::AdminSession {
 protected:
  // The user table is added straight to TableList, while the others are tied to the global table
  // pointers through UseTable.
  void AddTables() override {
    TableList.Add(&users_);
    UseTable(dBFK, codes_);
    UseTable(dbDoc, doc_);
    UseTable(dbDocIdx, idx_);
    UseTable(dBAnsatt, employees_);
    UseTable(dBAnsattSert, certs_);
  }
  // Registers the screens that the tests open by name and the print dialogs. CurrentUser and
  // VersionInfo are saved before anything changes them. The customer name set here is the one the
  // mail test expects at the start of its subject.
  void AfterBind() override {
    RegisterStaff();
    InstallOverviewForms();
    InstallPrintDialogs();
    savedUser_ = CurrentUser;
    savedVersion_ = VersionInfo;
    VersionInfo.CustomerText = "Bedriften AS";
  }
  // Closes the forms first, while the tables and the current user they work with are still in
  // place. Then the print hook and the two saved globals are put back, since they outlive the
  // test.
  void BeforeClose() override {
    testsupport::CloseClientForms();
    TdbView::SetPrintUi(nullptr);
    CurrentUser = savedUser_;
    VersionInfo = savedVersion_;
  }

  // Writes an employee and returns the record number found in its header after the write.
  // Certificates use it as LinkKey1, users as EmployeeRecNo. A failed write is reported with
  // EXPECT, because gtest's ASSERT cannot be used in a function that returns a value.
  std::int32_t Employee(const char* First, const char* Last, const char* Department,
                        const char* Mail = "", const char* Mobile = "") {
    auto a = std::make_unique<TAnsattRecord>();
    employees_.InitRecord(a.get());
    a->ForNavn.set(First);
    a->EtterNavn.set(Last);
    a->Avd.set(Department);
    a->Email.set(Mail);
    a->Mobil.set(Mobile);
    EXPECT_TRUE(employees_.WriteRecord(a.get()));
    return a->Header.RecNo;
  }

  // A course code (category "CT") with its name and reference.
  void Course(const char* Code, const char* Name, const char* Reference) {
    // The name and the reference are what a certificate takes over as Tittel and StcwRef when this
    // code is chosen, so tests compare the stored record with the values given here.
    auto fk = std::make_unique<TFKRecord>();
    std::memset(static_cast<void*>(fk.get()), 0, sizeof *fk);
    codes_.InitRecord(fk.get());
    fk->Category.set("CT");
    fk->Code.set(Code);
    fk->Name.set(Name);
    fk->Str223.set(Reference);
    ASSERT_TRUE(codes_.WriteRecord(fk.get()));
  }

  // Writes a certificate straight to the table, past the edit form and its rules, which lets a
  // test start from an empty course code. The title becomes "Kurs " plus the code, for example
  // "Kurs TRUCK", so it differs from the course name and a later rename shows. Returns the new
  // record number.
  std::int32_t Cert(std::int32_t Holder, const char* Code, std::int32_t From, std::int32_t To) {
    TAnsattSertRecord r{};
    certs_.InitRecord(&r);
    r.Header.LinkKey1 = Holder;
    r.KursKode.set(Code);
    r.Tittel.set(std::string("Kurs ") + Code);
    std::string holder;
    employees_.GetRecordTextByFp(Holder, holder);
    r.Innehaver.set(holder);
    r.GyldigFra = From;
    r.GyldigTil = To;
    EXPECT_TRUE(certs_.WriteRecord(&r));
    return r.Header.RecNo;
  }

  // A staff user of Level linked to employee Linked (0: none).
  void User(const std::string& Code, std::int32_t Level, std::int32_t Linked = 0) {
    // The password is "pw-" plus the code. As builds the same string to log in, so the two must
    // change together.
    auto u = std::make_unique<TUserRecord>();
    users_.InitRecord(u.get());
    u->Code.set(Code);
    u->Password.set("pw-" + Code);
    u->Name.set("User " + Code);
    u->Level = Level;
    u->EmployeeRecNo = Linked;
    ASSERT_TRUE(users_.WriteRecord(u.get())) << Code;
  }

  // Runs Body logged in as the user Code, the current user as the login
  // made it.
  void As(const std::string& Code, std::int32_t Level, std::int32_t Linked,
          const std::function<void()>& Body) {
    // The user must have been written with User first. Level and Linked are set again on
    // CurrentUser, so they should match what User stored. An ASSERT that fails in Body leaves just
    // that lambda: the forms are still closed here, while the login is in force, and the test goes
    // on after As.
    ASSERT_TRUE(AsUser(Code, "pw-" + Code, [&] {
      CurrentUser.Level = Level;
      CurrentUser.EmployeeRecNo = Linked;
      CurrentUser.AccessArea28 = false;
      CurrentUser.Name.set("User " + Code);
      CurrentUser.Code.set(Code);
      Body();
      testsupport::CloseClientForms();
    }));
  }

  // Opens the certificate list for one employee, or with Employee 0 and a department for that
  // department. A failed open is reported but null is still returned, so callers check the pointer
  // before using it.
  TAnsattSertOversikt* Overview(std::int32_t Employee, const std::string& Department = "") {
    TScreenArgs a;
    a.Table = &certs_;
    a.P2 = Employee;
    a.Text = Department;
    auto* f = dynamic_cast<TAnsattSertOversikt*>(OpenScreen("TAnsattSertOversikt", nullptr, a));
    EXPECT_NE(f, nullptr);
    Settle();
    return f;
  }

  // Takes the last entry of OpenWindows as the window a click has just opened, or null when there
  // is none. Callers settle first, so that the window has had time to appear.
  template <class T>
  T* NewestWindow() {
    std::vector<T*> open = testsupport::OpenWindows<T>();
    return open.empty() ? nullptr : open.back();
  }

  // Opens the stored certificate in its edit form and shows it. Returns null after reporting the
  // failure if no such form came up, so callers assert on the result.
  TAnsattSertEdit* OpenCert(std::int32_t Fp) {
    auto* f = dynamic_cast<TAnsattSertEdit*>(certs_.OpenEditFormByFp(nullptr, Fp, 0, 0, ""));
    EXPECT_NE(f, nullptr);
    if (!f) return nullptr;
    f->ShowForm();
    Settle();
    return f;
  }

  // Selects the old text first so that the keys replace it instead of being added to it. Real key
  // clicks are used so that the field's own input handling runs, which setting the value in code
  // could pass by.
  static void TypeDate(TMyDate* Date, std::int32_t D) {
    Date->setFocus();
    Date->selectAll();
    QTest::keyClicks(Date, QString::fromStdString(Day(D)));
    Settle();
  }

  // Drops local files on the form as the desktop does; whether the form
  // took the drag.
  bool Drop(QWidget* Form, const std::vector<std::string>& Paths) {
    // Sends a drag-enter and then a drop, the latter even if the form refused the drag. A test can
    // therefore check what the drop handler itself does with an unwanted file.
    auto* data = new QMimeData;
    QList<QUrl> urls;
    for (const std::string& p : Paths) urls.append(QUrl::fromLocalFile(QString::fromStdString(p)));
    data->setUrls(urls);
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    // The event starts as refused, so isAccepted afterwards tells whether the form itself accepted
    // the drag.
    enter.ignore();
    QApplication::sendEvent(Form, &enter);
    const bool accepted = enter.isAccepted();
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Form, &drop);
    // The events do not own the mime data. sendEvent returns after the handlers have run, so the
    // data can be deleted here.
    delete data;
    Settle();
    return accepted;
  }

  // The folder has to be made first, since ofstream creates files but not directories. The stream
  // is a temporary that closes at the end of its statement, so the content is on disk when the
  // path is returned.
  std::string LocalFile(const std::string& Name, const std::string& Content) {
    const std::string path = work_.path() + "/desk/" + Name;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << Content;
    return path;
  }

  // The documents filed under the certificate's own node.
  std::vector<std::string> DocumentsOf(std::int32_t CertFp) {
    // Finds the certificate's node in the archive, then collects the titles of the documents whose
    // parent is that node. With no node the list is empty, which is also the expected answer after
    // a refused drop.
    std::int32_t node = 0;
    bool made = false;
    std::vector<std::string> titles;
    if (!doc_.GetOwnerNode(CertFp, certs_.DocKey, "", 3, node, made) || node <= 0) return titles;
    // Tries record numbers 1 to 60 directly over the link and skips those that cannot be read or
    // lack bit 1 in Flags. A test that files documents beyond number 60 must raise the limit, or
    // they go unseen.
    for (std::int32_t fp = 1; fp <= 60; ++fp) {
      TDocRecord d{};
      if (!link_->ReadRecord(doc_.TableNo, fp, 0, &d, sizeof d)) continue;
      if ((d.Header.Flags & 1) && d.ParentFp == node) titles.push_back(d.Tittel.get());
    }
    return titles;
  }

  // Reads the holder's certificates over the link in record number order, independent of what a
  // list on the screen shows. It stops at record 40, which bounds how many certificates a test may
  // create.
  std::vector<TAnsattSertRecord> CertsOf(std::int32_t Holder) {
    std::vector<TAnsattSertRecord> out;
    for (std::int32_t fp = 1; fp <= 40; ++fp) {
      TAnsattSertRecord r{};
      if (!link_->ReadRecord(certs_.TableNo, fp, 0, &r, sizeof r)) continue;
      if ((r.Header.Flags & 1) && r.Header.LinkKey1 == Holder) out.push_back(r);
    }
    return out;
  }

  TdbView users_{nullptr, "USER", CatalogRecordSize("USER")};
  TdBFK codes_{nullptr};
  TdbDoc doc_{nullptr};
  // Takes the address of doc_, so it is declared after it: members are constructed in the order of
  // declaration.
  TdbDocIdx idx_{nullptr, &doc_};
  TdBAnsatt employees_{nullptr};
  TdBAnsattSert certs_{nullptr};
  TCurrentUser savedUser_{};
  TVersionInfo savedVersion_{};
  // Read once per test, so the dates a test writes, types and expects all count from the same day.
  const std::int32_t today_ = TodayDayNumber();
};

TEST_F(CertForms, ANewUserAddsACertificateDropsItsProofCopiesItAndChartsIt) {
  const std::int32_t kari = Employee("Kari", "Dale", "PAKK");
  const std::int32_t ola = Employee("Ola", "Lie", "PAKK");
  Course("HMS", "Sikkerhetskurs", "A-VI/1");
  User("nyleder", 9);
  // With 184 days of validity, 174 of them left, the chart must show all three bars: 30 green
  // days, 184 - 120 = 64 silver days and a yellow expiry bar.
  const std::int32_t from = today_ - 10, to = from + 184;
  const std::string proof = LocalFile("kursbevis.pdf", "%PDF-1.4 proof");
  const std::string pdf = work_.path() + "/chart.pdf";

  As("nyleder", 9, 0, [&] {
    // Kari's certificates: add one.
    TAnsattSertOversikt* overview = Overview(kari);
    ASSERT_NE(overview, nullptr);
    EXPECT_TRUE(overview->OneEmployee());
    EXPECT_NE(overview->windowTitle().toStdString().find("Kari Dale"), std::string::npos);
    EXPECT_TRUE(overview->BtnCopy->isVisible());
    EXPECT_FALSE(overview->BtnMail->isVisible());
    QTest::mouseClick(overview->TBtnAdd, Qt::LeftButton);
    Settle();
    TAnsattSertEdit* form = NewestWindow<TAnsattSertEdit>();
    ASSERT_NE(form, nullptr) << "no certificate form opened";
    // The number is taken before saving and identifies the certificate from here on: in the stored
    // record, the archive, the overview and the chart.
    const std::int32_t fp = HeaderRecNo(form->EditRecord());
    EXPECT_GT(fp, 0) << "a new certificate has its number at once";
    EXPECT_EQ(form->DBLookupInnehaver->CurrentFp(), kari);
    EXPECT_FALSE(form->DBLookupInnehaver->isEnabled()) << "the holder stays the owner";

    // Choosing the code must bring the course's name and reference into the form; the test types
    // neither of them.
    testsupport::ChooseCode(form->FKKurs, "HMS");
    Settle();
    EXPECT_EQ(form->LNavn->text().toStdString(), "Sikkerhetskurs");
    EXPECT_EQ(form->LStcw->text().toStdString(), "A-VI/1");
    TypeDate(form->DGyldigFra, from);
    TypeDate(form->DGyldigTil, to);
    // The file is dropped before the form is saved, so it has to be filed under the number the new
    // record already has.
    EXPECT_TRUE(Drop(form, {proof}));
    ASSERT_TRUE(WaitUntil([&] { return form->Docs->SertView->LineCount() == 1; }))
        << testsupport::DialogText(form);
    QTest::mouseClick(form->OKBtn, Qt::LeftButton);
    Settle();

    // Reads the record back from the table, so these checks do not depend on the closed form. The
    // holder text has the last name first.
    const TAnsattSertRecord stored = Stored<TAnsattSertRecord>(certs_, fp);
    EXPECT_EQ(stored.Header.LinkKey1, kari);
    EXPECT_EQ(stored.KursKode.get(), "HMS");
    EXPECT_EQ(stored.Tittel.get(), "Sikkerhetskurs");
    EXPECT_EQ(stored.StcwRef.get(), "A-VI/1");
    EXPECT_EQ(stored.Innehaver.get(), "Dale Kari");
    EXPECT_EQ(stored.GyldigFra, from);
    EXPECT_EQ(stored.GyldigTil, to);
    // The title is the file name without its extension.
    EXPECT_EQ(DocumentsOf(fp), std::vector<std::string>{"kursbevis"});
    // The overview has stayed open all along and the test does not refresh it, so the new line
    // must arrive by itself.
    EXPECT_TRUE(WaitUntil([&] {
      std::int32_t line = -1;
      return overview->View->FindFp(fp, line);
    })) << "the overview shows the new certificate";

    // Copied to Ola: the course without its dates.
    TAnsattSertOversikt* olas = Overview(ola);
    ASSERT_NE(olas, nullptr);
    // Prepared before the click, because the click does not return until the modal employee list
    // is closed. The handler picks Kari as the one to copy from.
    testsupport::WhenModal<TViewForm>([kari](TViewForm* v) {
      EXPECT_GE(v->View->SelectFp(kari), 0) << "Kari is not offered";
      v->SetModalResult(mrOk);
    });
    QTest::mouseClick(olas->BtnCopy, Qt::LeftButton);
    Settle();
    const std::vector<TAnsattSertRecord> copies = CertsOf(ola);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].KursKode.get(), "HMS");
    EXPECT_EQ(copies[0].Tittel.get(), "Sikkerhetskurs");
    EXPECT_EQ(copies[0].Innehaver.get(), "Lie Ola");
    EXPECT_EQ(copies[0].GyldigFra, 0);
    EXPECT_EQ(copies[0].GyldigTil, 0);
    // Ola had no certificates, so the copy must be the single line in his overview.
    EXPECT_EQ(testsupport::LineFps(*olas->View), std::vector<std::int32_t>{copies[0].Header.RecNo});
    EXPECT_EQ(CertsOf(kari).size(), 1u) << "Kari keeps her own";

    // Kari's chart: the green month, the silver middle and the expiry bar.
    QTest::mouseClick(overview->BtnChart, Qt::LeftButton);
    Settle();
    TAnsattSertGannt* chart = NewestWindow<TAnsattSertGannt>();
    ASSERT_NE(chart, nullptr) << "no chart opened";
    EXPECT_EQ(chart->EmployeeFp(), kari);
    // Key1 of a chart item is the certificate's number and Key2 its holder's. Filtering on Key1
    // keeps the bars of this certificate, in chart order.
    std::vector<TGanttItem> bars;
    for (const TGanttItem& i : chart->Items())
      if (i.Key1 == fp) bars.push_back(i);
    ASSERT_EQ(bars.size(), 3u);
    EXPECT_EQ(bars[0].Day, from);
    EXPECT_EQ(bars[0].Hours, 720);
    EXPECT_EQ(bars[0].Colour, SertLime);
    EXPECT_EQ(bars[0].Label, "Dale Kari: Sikkerhetskurs");
    EXPECT_EQ(bars[1].Day, from + 30);
    EXPECT_EQ(bars[1].Hours, 64 * 24);
    EXPECT_EQ(bars[1].Colour, SertSilver);
    EXPECT_EQ(bars[2].Day, to - 120);
    EXPECT_EQ(bars[2].Hours, 120 * 24);
    EXPECT_EQ(bars[2].Colour, SertYellow);
    EXPECT_EQ(bars[2].Comment, Day(to) + " HMS");
    for (const TGanttItem& b : bars) EXPECT_EQ(b.Key2, kari);

    // Its printout.
    chart->show();
    Settle();
    ASSERT_TRUE(chart->PrintChart(pdf));
    const std::string text = pdftest::PdfText(pdf);
    // The heading is looked up with LanText instead of being spelled out, so the check follows the
    // language in use.
    EXPECT_TRUE(pdftest::Has(text, LanText("¦Sertifikater og kurs¦Courses and certificates¦¦")))
        << text;
    EXPECT_TRUE(pdftest::Has(text, LanText(DepartmentCaption) + ":")) << text;
    EXPECT_TRUE(pdftest::Has(text, "Dale Kari")) << text;
  });
}

TEST_F(CertForms, PlannedAndNeverExpiringDecideWhichDatesTakeTyping) {
  const std::int32_t kari = Employee("Kari", "Dale", "PAKK");
  Course("HMS", "Sikkerhetskurs", "A-VI/1");
  // Starts as an ordinary certificate, neither planned nor without expiry, so the planned date is
  // the one that is locked.
  const std::int32_t fp = Cert(kari, "HMS", today_ - 10, today_ + 300);
  TAnsattSertEdit* f = OpenCert(fp);
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(testsupport::FieldEditable(f, "DGyldigFra"));
  EXPECT_TRUE(testsupport::FieldEditable(f, "DGyldigTil"));
  EXPECT_FALSE(testsupport::FieldEditable(f, "DPlanlagtDato"));

  // Never expires: the valid-to date is cleared and locked.
  QTest::mouseClick(f->CUtgarAldri, Qt::LeftButton);
  Settle();
  EXPECT_EQ(f->DGyldigTil->GetDayNumber(), 0);
  EXPECT_FALSE(testsupport::FieldEditable(f, "DGyldigTil"));
  // The second click unticks the box and must unlock the date again. The third ticks it once more,
  // so that the record is later saved as never expiring.
  QTest::mouseClick(f->CUtgarAldri, Qt::LeftButton);
  Settle();
  EXPECT_TRUE(testsupport::FieldEditable(f, "DGyldigTil"));
  QTest::mouseClick(f->CUtgarAldri, Qt::LeftButton);
  Settle();

  // Planned: only the planned date, which gets the focus.
  f->activateWindow();
  // A widget has the keyboard focus only in the active window, so the form is activated before the
  // click whose focus change is checked below.
  QTest::mouseClick(f->CPlanlagt, Qt::LeftButton);
  Settle();
  EXPECT_FALSE(testsupport::FieldEditable(f, "DGyldigFra"));
  EXPECT_FALSE(testsupport::FieldEditable(f, "DGyldigTil"));
  EXPECT_TRUE(testsupport::FieldEditable(f, "DPlanlagtDato"));
  EXPECT_TRUE(f->DPlanlagtDato->hasFocus());
  TypeDate(f->DPlanlagtDato, today_ + 60);
  QTest::mouseClick(f->OKBtn, Qt::LeftButton);
  Settle();
  // Both choices are stored together: the certificate never expires and is planned. GyldigTil is 0
  // although the record began with a date 300 days ahead, so clearing the field reached the table.
  const TAnsattSertRecord r = Stored<TAnsattSertRecord>(certs_, fp);
  EXPECT_EQ(r.UtgarAldri, 1);
  EXPECT_EQ(r.GyldigTil, 0);
  EXPECT_EQ(r.Planlagt, 1);
  EXPECT_EQ(r.PlanlagtDato, today_ + 60);

  // Opened again, the form shows the same rules.
  f = OpenCert(fp);
  // This time the locks must follow from the stored record, as no box is clicked.
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(f->CPlanlagt->isChecked());
  EXPECT_FALSE(testsupport::FieldEditable(f, "DGyldigFra"));
  EXPECT_TRUE(testsupport::FieldEditable(f, "DPlanlagtDato"));
  EXPECT_EQ(f->DPlanlagtDato->GetDayNumber(), today_ + 60);
}

TEST_F(CertForms, AFileDroppedOnACertificateWithoutCourseCodeIsRefused) {
  const std::int32_t kari = Employee("Kari", "Dale", "PAKK");
  const std::int32_t fp = Cert(kari, "", today_ - 10, today_ + 300);
  TAnsattSertEdit* f = OpenCert(fp);
  ASSERT_NE(f, nullptr);
  // The return value is not used: the refusal is looked for after the drop, in the message, the
  // form's document list and the archive, and not in the drag being turned away.
  Drop(f, {LocalFile("bevis.pdf", "proof")});
  EXPECT_TRUE(MessageShown(LanText("¦Kurstype mangler¦Course type missing¦¦")))
      << LastMessage();
  EXPECT_EQ(f->Docs->SertView->LineCount(), 0);
  EXPECT_TRUE(DocumentsOf(fp).empty());
  // Focus may sit on the course field or on a child of it. No focus widget at all is accepted too,
  // for runs where the window is not active.
  EXPECT_TRUE(f->FKKurs->hasFocus() || QApplication::focusWidget() == nullptr ||
              f->FKKurs->isAncestorOf(QApplication::focusWidget()));
}

TEST_F(CertForms, TheOverviewShowsAUserWithoutTheRightOnlyHisOwnCertificates) {
  const std::int32_t kari = Employee("Kari", "Dale", "PAKK");
  const std::int32_t ola = Employee("Ola", "Lie", "LAGER");
  const std::int32_t k = Cert(kari, "HMS", today_ - 10, today_ + 300);
  Cert(ola, "TRUCK", today_ - 10, today_ + 300);
  User("kari5", 5, kari);
  User("stranger5", 5, 0);

  As("kari5", 5, kari, [&] {
    // Asks for Ola's certificates; the form must switch to Kari, the employee the user is linked
    // to, and leave out the copy button.
    TAnsattSertOversikt* f = Overview(ola);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->EmployeeFp(), kari);
    EXPECT_NE(f->windowTitle().toStdString().find("User kari5"), std::string::npos)
        << f->windowTitle().toStdString();
    EXPECT_EQ(testsupport::LineFps(*f->View), std::vector<std::int32_t>{k});
    EXPECT_FALSE(f->BtnCopy->isVisible());
  });
  As("stranger5", 5, 0, [&] {
    TScreenArgs a;
    a.Table = &certs_;
    // The form closes by itself and may be deleted, so it is held in a QPointer, which then turns
    // null. Overview would not do here, as it returns a plain pointer after letting events run.
    // Hidden or deleted both count as closed.
    QPointer<QWidget> f = OpenScreen("TAnsattSertOversikt", nullptr, a);
    ASSERT_FALSE(f.isNull());
    EXPECT_TRUE(WaitUntil([&] { return f.isNull() || !f->isVisible(); })) << "the form closes";
    EXPECT_TRUE(MessageShown(LanText("¦Du har ikke adgang til å se sertifikater¦You have no "
                                     "access to certificates¦¦")))
        << LastMessage();
  });
}

TEST_F(CertForms, ChangingTheCourseCodeRenamesTheMarkedCertificates) {
  const std::int32_t kari = Employee("Kari", "Dale", "PAKK");
  const std::int32_t ola = Employee("Ola", "Lie", "PAKK");
  // TRUCK2 alone gets a course record. The marked certificates start as "Kurs TRUCK", so the new
  // title and reference can come only from this course.
  Course("TRUCK2", "Truckførerbevis", "T-2");
  const std::int32_t a = Cert(kari, "TRUCK", today_ - 10, today_ + 300);
  const std::int32_t b = Cert(ola, "TRUCK", today_ - 10, today_ + 300);
  // Belongs to the same department but is left unmarked, to show that the change stops at the
  // marked lines.
  const std::int32_t c = Cert(ola, "HMS", today_ - 10, today_ + 300);
  CurrentUser.Level = 9;
  TAnsattSertOversikt* f = Overview(0, "PAKK");
  ASSERT_NE(f, nullptr);
  ASSERT_TRUE(f->BtnChangeCode->isVisible());
  testsupport::MarkLines(*f->View, {a, b});
  bool asked = false;
  // Set up before the click, which blocks while the dialog is open. If some other window appears,
  // the cast gives null, asked stays false and the test reports it.
  testsupport::OnNextModal([&asked](QWidget* w) {
    auto* d = dynamic_cast<TFKVelg1*>(w);
    if (!d) return;
    asked = true;
    testsupport::ChooseCode(d->FKLookup1, "TRUCK2");
    QTest::mouseClick(d->BtnOK, Qt::LeftButton);
  });
  QTest::mouseClick(f->BtnChangeCode, Qt::LeftButton);
  Settle();
  EXPECT_TRUE(asked) << "no code chooser";
  for (std::int32_t fp : {a, b}) {
    const TAnsattSertRecord r = Stored<TAnsattSertRecord>(certs_, fp);
    EXPECT_EQ(r.KursKode.get(), "TRUCK2") << fp;
    EXPECT_EQ(r.Tittel.get(), "Truckførerbevis") << fp;
    EXPECT_EQ(r.StcwRef.get(), "T-2") << fp;
  }
  EXPECT_EQ(Stored<TAnsattSertRecord>(certs_, c).KursKode.get(), "HMS");
}

TEST_F(CertForms, MailGoesToTheHoldersOfTheChosenCourseThatHaveAnAddress) {
  const std::int32_t kari = Employee("Kari", "Dale", "PAKK", "kari@example.no");
  // The address has no @ sign, so this holder must be left out of the mail.
  const std::int32_t ola = Employee("Ola", "Lie", "PAKK", "ikke-en-adresse");
  Course("HMS", "Sikkerhetskurs", "A-VI/1");
  const std::int32_t a = Cert(kari, "HMS", today_ - 10, today_ + 300);
  const std::int32_t b = Cert(ola, "HMS", today_ - 10, today_ + 300);
  testsupport::FakeMailProgram mail;
  mail.Install();
  CurrentUser.Level = 9;
  TAnsattSertOversikt* f = Overview(0, "PAKK");
  ASSERT_NE(f, nullptr);
  ASSERT_TRUE(f->BtnMail->isVisible());
  // Clears any mark the view may have set on opening, so that the button is tested with nothing
  // marked.
  f->View->UnselectAll();
  Settle();
  EXPECT_FALSE(f->BtnMail->isEnabled()) << "nothing marked";
  testsupport::MarkLines(*f->View, {a, b});
  Settle();
  ASSERT_TRUE(f->BtnMail->isEnabled());

  // No course chosen: nothing goes.
  QTest::mouseClick(f->BtnMail, Qt::LeftButton);
  Settle();
  EXPECT_TRUE(MessageShown(LanText("¦Kurs er ikke valgt¦Course is not selected¦¦")));
  EXPECT_FALSE(mail.Ran());

  testsupport::ChooseCode(f->FKKurs, "HMS");
  Settle();
  // The lines are marked again after the course is chosen, so the test does not depend on marks
  // surviving that change.
  testsupport::MarkLines(*f->View, {a, b});
  Settle();
  QTest::mouseClick(f->BtnMail, Qt::LeftButton);
  // The fake program stands in for the mail client and records its arguments. The test waits for
  // it to have run before reading them.
  ASSERT_TRUE(WaitUntil([&] { return mail.Ran(); }));
  std::string args;
  // The arguments are joined so that the searches do not depend on which one holds the address or
  // the subject.
  for (const std::string& s : mail.Arguments()) args += s + "\n";
  EXPECT_NE(args.find("kari@example.no"), std::string::npos) << args;
  EXPECT_EQ(args.find("ikke-en-adresse"), std::string::npos) << args;
  EXPECT_NE(args.find("Bedriften AS: " + LanText("¦Kurs utgår¦Course expiry¦¦") + ": HMS"),
            std::string::npos)
      << args;
  // The line without an address is no longer marked.
  std::int32_t line = -1;
  // Ola's certificate must still be in the list. Just its mark is gone, which shows the user who
  // got no mail.
  ASSERT_TRUE(f->View->FindFp(b, line));
  EXPECT_FALSE(f->View->LinkLines().IsSelected(line));
}

TEST_F(CertForms, ALevelZeroUserChartsOnlyHisOwnCertificates) {
  const std::int32_t kari = Employee("Kari", "Dale", "PAKK");
  const std::int32_t ola = Employee("Ola", "Lie", "LAGER");
  const std::int32_t k = Cert(kari, "HMS", today_ - 10, today_ + 300);
  Cert(ola, "TRUCK", today_ - 10, today_ + 300);
  User("kari0", 0, kari);
  As("kari0", 0, kari, [&] {
    TScreenArgs a;
    // Asks for another employee's chart; the form must answer with the user's own and lock both
    // the employee and the department choice.
    a.P2 = ola;
    auto* chart = dynamic_cast<TAnsattSertGannt*>(OpenScreen("TAnsattSertGannt", nullptr, a));
    ASSERT_NE(chart, nullptr);
    Settle();
    EXPECT_TRUE(chart->Fixed());
    EXPECT_EQ(chart->EmployeeFp(), kari);
    EXPECT_FALSE(chart->DBLookupAnsatt->isEnabled());
    EXPECT_FALSE(chart->FKAvd->isEnabled());
    // Without this the loop below would pass on an empty chart.
    ASSERT_FALSE(chart->Items().empty());
    for (const TGanttItem& i : chart->Items()) EXPECT_EQ(i.Key1, k);
    // "Oppdater" keeps to the same.
    QTest::mouseClick(chart->BtnOppdater, Qt::LeftButton);
    Settle();
    for (const TGanttItem& i : chart->Items()) EXPECT_EQ(i.Key1, k);
  });
}

TEST_F(CertForms, TheServiceUserSetsTheSystemIdOfTheMarkedCertificates) {
  const std::int32_t kari = Employee("Kari", "Dale", "PAKK");
  const std::int32_t a = Cert(kari, "TRUCK", today_ - 10, today_ + 300);
  const std::int32_t b = Cert(kari, "HMS", today_ - 10, today_ + 300);
  const std::int32_t c = Cert(kari, "KRAN", today_ - 10, today_ + 300);
  // The level is the same in both halves of the test, so the button's visibility depends on the
  // answer given through StaffServiceUser.
  CurrentUser.Level = 9;
  // Anybody else: no "Sett sysID".
  StaffServiceUser().Set([] { return false; });
  TAnsattSertOversikt* f = Overview(0, "PAKK");
  ASSERT_NE(f, nullptr);
  EXPECT_FALSE(f->BtnSysId->isVisible());
  testsupport::CloseClientForms();

  StaffServiceUser().Set([] { return true; });
  // A new overview is opened after the answer has changed; the earlier one was closed above.
  f = Overview(0, "PAKK");
  ASSERT_NE(f, nullptr);
  ASSERT_TRUE(f->BtnSysId->isVisible());
  testsupport::MarkLines(*f->View, {a, b});
  std::string proposed, caption;
  // Runs while the click on the button is still waiting for the dialog. The proposed number and
  // the caption are copied out here, to be checked once the dialog is gone.
  testsupport::WhenModal<TMyInputShortStr>([&](TMyInputShortStr* d) {
    proposed = d->MyEdit1->GetStr();
    caption = testsupport::DialogText(d);
    // The field already holds the proposed number, so it is emptied first; otherwise the 77 could
    // end up next to it.
    d->MyEdit1->clear();
    QTest::keyClicks(d->MyEdit1, "77");
    QTest::mouseClick(d->BtnOK, Qt::LeftButton);
  });
  QTest::mouseClick(f->BtnSysId, Qt::LeftButton);
  Settle();
  // The hook is shared beyond this test, so it is reset as soon as the dialog has done its work.
  StaffServiceUser().Reset();
  EXPECT_EQ(proposed, std::to_string(SystemId)) << "the installation's own id is proposed";
  // The count in the caption is the number of marked lines, 2 of the 3 certificates in the list.
  EXPECT_NE(caption.find("Change System ID on 2 Records"), std::string::npos) << caption;
  EXPECT_EQ(Stored<TAnsattSertRecord>(certs_, a).Header.SysId, 77);
  EXPECT_EQ(Stored<TAnsattSertRecord>(certs_, b).Header.SysId, 77);
  EXPECT_NE(Stored<TAnsattSertRecord>(certs_, c).Header.SysId, 77);
  EXPECT_EQ(Stored<TAnsattSertRecord>(certs_, a).KursKode.get(), "TRUCK") << "nothing else changes";
}

TEST_F(CertForms, TheCertificateFormShowsSaveAndCancel) {
  const std::int32_t kari = Employee("Kari", "Dale", "PAKK");
  const std::int32_t a = Cert(kari, "TRUCK", today_ - 10, today_ + 300);
  TAnsattSertEdit* f = OpenCert(a);
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(testsupport::Reachable(f->OKBtn)) << "Lagre";
  EXPECT_TRUE(testsupport::Reachable(f->CloseBtn)) << "Avbryt";
  // "Lagre" saves with a click.
  testsupport::TypeOver(f->MAnmerk, "Fornyes i mars");
  // The remark typed above must reach the table through the button alone, with no other field
  // changed.
  QTest::mouseClick(f->OKBtn, Qt::LeftButton);
  Settle();
  EXPECT_EQ(Stored<TAnsattSertRecord>(certs_, a).Anmerk.get(), "Fornyes i mars");
}

}  // namespace
