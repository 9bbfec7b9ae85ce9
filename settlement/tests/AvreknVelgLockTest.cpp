// Locking and unlocking a settlement from the run form against a real
// StandInServer holding the demo grower (1001, main group "EPLE", variety
// "AROMA", fruit out-prices) and a second grower: "Lås for avrekning" locks
// the listed growers' deliveries and sortings under consecutive settlement
// numbers and the form reads the lock back; a second lock, from a stale
// form or from another main group, is refused by the lock check; "Fjern
// låser" removes the locks for the service user when the server takes the
// administrator's word, and names the refusal otherwise; the final options
// open only for a locked selection and a user with the finishing right.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDesktopServices>
#include <QPalette>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "archive/MyDoc.h"
#include "records/archive/DocRecord.h"
#include "codes/MyFK.h"
#include "records/codes/FKRecord.h"
#include "deliveries/MyLevering.h"
#include "records/deliveries/LeveringRecord.h"
#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyTime.h"
#include "members/MyMedlem.h"
#include "products/MyPrisGruppe.h"
#include "records/products/FruktUtPrisRecord.h"
#include "settlement/MyPayment.h"
#include "settlement/run/AvreknVelg.h"
#include "records/shell/UserRecord.h"
#include "sorting/MySortering.h"
#include "records/sorting/SorteringRecord.h"
#include "testsupport/AdminSession.h"
#include "testsupport/MessageDialogs.h"
#include "testsupport/PdfTools.h"
#include "testsupport/UrlCatcher.h"
#include "testsupport/Widgets.h"
#include "records/settlement/PaymentRecord.h"
#include "ui/print/Print.h"
#include "ui/print/uPrintBase.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/grid/MyView.h"
#include "settlement/tests/SettlementTestData.h"

namespace {

// The places of the lock on the records: settlement number and payment
// record number.
constexpr std::size_t kAvlLevNr = 1349, kAvlLevPayment = 1345;
constexpr std::size_t kAvlSorNr = 2997, kAvlSorPayment = 2993;

class AvreknVelgLock : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    UseTable(dBFK, codes_);
    UseTable(dBMedlem, members_);
    UseTable(dBFruktUtPris, prices_);
    UseTable(dBLevering, deliveries_);
    UseTable(dBSortering, sortings_);
    UseTable(dBPayment, payments_);
  }

  void AfterBind() override {
    day_ = TodayDayNumber() - 10;
    MainGroup("EPLE");
    MainGroup("PLOMME");
    Code("F2", "AROMA", "EPLE");
    demo_ = Member(1001, "Demo", "Dyrker");
    other_ = Member(1002, "Berg", "Ola");
    Price("EPLE", "", 5.0);
    Price("EPLE", "AROMA", 6.0);
    Price("PLOMME", "", 10.0);
    demoHome_ = Delivery(demo_, 1001, "EPLE", 100, 501, day_);
    demoSorting_ = Sorting(demo_, 150, 50);
    otherHome_ = Delivery(other_, 1002, "EPLE", 40, 601, day_);
    LoginProfile.Access[AvreknAccessArea] = true;
  }

  void BeforeClose() override {
    TdbDoc::SpecialUser().Set(nullptr);
    AvreknFinishRight().Set(nullptr);
  }

  void MainGroup(const char* Group) { settlementtest::WriteMainGroup(codes_, Group); }

  void Code(const char* Category, const char* Value, const char* Master) {
    settlementtest::WriteSubCode(codes_, Category, Value, Master);
  }

  std::int32_t Member(std::int32_t Nr, const char* Last, const char* First) {
    return settlementtest::WriteProducer(members_, Nr, Last, First);
  }

  void Price(const char* Main, const char* Sub, double Base) {
    settlementtest::WritePrice(prices_, Main, Sub, Base);
  }

  std::int32_t Delivery(std::int32_t Member, std::int32_t MemberNo, const char* Main, double Kg,
                        std::int32_t Nr, std::int32_t Day) {
    return settlementtest::WriteDelivery(deliveries_, Member, MemberNo, Nr, Day, Main, "AROMA",
                                         Kg, true);
  }

  std::int32_t Sorting(std::int32_t Member, double Kg1, double KgUtkast) {
    return settlementtest::WriteSorting(sortings_, Member, 1001, day_, "AROMA", Kg1, KgUtkast);
  }

  void AddUser(const char* Code, const char* Password, std::int32_t Level) {
    settlementtest::WriteUser(*link_, std::stoi(BindByName("USER").at(0)), Code, Password, Level);
  }

  std::vector<std::uint8_t> Raw(TdbView& Table, std::int32_t Fp) {
    return settlementtest::ReadRaw(*link_, Table, Fp);
  }
  std::int32_t DeliveryLockNo(std::int32_t Fp) {
    return settlementtest::ValueAt<std::int32_t>(Raw(deliveries_, Fp), kAvlLevNr);
  }
  std::int32_t SortingLockNo(std::int32_t Fp) {
    return settlementtest::ValueAt<std::int32_t>(Raw(sortings_, Fp), kAvlSorNr);
  }

  // The server's lock check (2020) over every main group.
  bool ServerLocked(std::string& Group) {
    std::string s;
    std::int32_t i1 = day_ - 558, i2 = day_ + 30;
    EXPECT_TRUE(dBLink->QueryS1I2(members_.TableNo, 2020, s, i1, i2));
    Group = s;
    return i1 == 1;
  }

  // The run form on a main group over the period First to Last (the
  // period the user left in the date fields), its grower list built.
  std::unique_ptr<TAvreknVelg> OpenForm(const char* Group, std::int32_t First, std::int32_t Last) {
    auto form = std::make_unique<TAvreknVelg>(nullptr);
    form->setAttribute(Qt::WA_DeleteOnClose, false);
    form->show();
    form->Date1->SetDayNumber(First);
    EXPECT_TRUE(testsupport::LeaveField(form->Date1));
    form->Date2->SetDayNumber(Last);
    EXPECT_TRUE(testsupport::LeaveField(form->Date2));
    // The main group typed into its field.
    testsupport::TypeOver(form->FKHovedGruppe->lineEdit(), Group);
    return form;
  }
  std::unique_ptr<TAvreknVelg> OpenForm(const char* Group) { return OpenForm(Group, day_ - 30, day_ + 30); }

  // "Lås for avrekning" over every listed grower, every question answered
  // Yes; the messages shown.
  std::vector<std::string> LockAll(TAvreknVelg& Form) {
    Form.View1->SelectAll();
    testsupport::MessageAnswerer yes(mrYes);
    Form.BtnLock->click();
    return yes.texts;
  }

  static std::string Status(const TAvreknVelg& Form) { return Form.LStatus->text().toStdString(); }

  // The final options and the lock button: enabled or not, in the order
  // RPrint, RTransfer, RMarker, RRapport, REpost, BtnStart2, BtnLock.
  static std::vector<bool> Tag1015(const TAvreknVelg& Form) {
    return {Form.RPrint->isEnabled(), Form.RTransfer->isEnabled(), Form.RMarker->isEnabled(),
            Form.RRapport->isEnabled(), Form.REpost->isEnabled(),  Form.BtnStart2->isEnabled(),
            Form.BtnLock->isEnabled()};
  }

  TdBFK codes_{nullptr};
  TdBMedlem members_{nullptr};
  TdBFruktUtPris prices_{nullptr};
  TdBLevering deliveries_{nullptr};
  TdBSortering sortings_{nullptr};
  TdBPayment payments_{nullptr};
  std::int32_t day_ = 0, demo_ = 0, other_ = 0, demoHome_ = 0, demoSorting_ = 0, otherHome_ = 0;
};

TEST_F(AvreknVelgLock, LockNumbersTheGrowersRecordsAndTheFormReadsTheLockBack) {
  auto form = OpenForm("EPLE");
  ASSERT_EQ(form->View1->LineCount(), 2);
  EXPECT_EQ(form->View1->Cell(0, 2), "1001");
  EXPECT_EQ(form->View1->Cell(0, 0), "---");
  EXPECT_EQ(form->View1->Cell(1, 2), "1002");
  EXPECT_FALSE(form->Laast());
  EXPECT_EQ(Status(*form), "Can be payed");
  std::string group;
  EXPECT_FALSE(ServerLocked(group));

  const std::vector<std::string> shown = LockAll(*form);
  ASSERT_EQ(shown.size(), 1u) << shown.back();
  EXPECT_EQ(shown[0], "Lock 2 for payment");

  // The server holds both growers' records under the first free numbers of
  // the year, in member order; nothing is settled yet.
  EXPECT_EQ(DeliveryLockNo(demoHome_), 1);
  EXPECT_EQ(SortingLockNo(demoSorting_), 1);
  EXPECT_EQ(DeliveryLockNo(otherHome_), 2);
  EXPECT_EQ(settlementtest::ValueAt<std::int32_t>(Raw(deliveries_, demoHome_), kAvlLevPayment), 0);
  EXPECT_EQ(settlementtest::ValueAt<std::int32_t>(Raw(sortings_, demoSorting_), kAvlSorPayment), 0);
  ASSERT_TRUE(ServerLocked(group));
  EXPECT_EQ(group, "EPLE");

  // The form mirrors the lock: status, numbers, the final options open and
  // "Skriv ut alle" chosen, no second lock offered.
  EXPECT_TRUE(form->Laast());
  EXPECT_EQ(Status(*form), "Locked and ready to finish");
  EXPECT_EQ(form->LStatus->palette().color(QPalette::WindowText), QColor(0, 128, 0));
  ASSERT_EQ(form->View1->LineCount(), 2);
  EXPECT_EQ(form->View1->Cell(0, 0), "1");
  EXPECT_EQ(form->View1->Cell(1, 0), "2");
  EXPECT_EQ(form->View1->SelectedCount(), 2);
  EXPECT_TRUE(form->RPrint->isChecked());
  EXPECT_EQ(Tag1015(*form), (std::vector<bool>{true, true, true, true, true, true, false}));

  // A form opened afterwards finds the lock on the server.
  auto later = OpenForm("EPLE");
  EXPECT_TRUE(later->Laast());
  EXPECT_EQ(Status(*later), "Locked and ready to finish");
  ASSERT_EQ(later->View1->LineCount(), 2);
  EXPECT_EQ(later->View1->Cell(1, 0), "2");
  // In bokmål, as the office reads it.
  CurrentLan = 1;
  later->UpdateMedlemListe();
  EXPECT_EQ(Status(*later), "Låst og klar til ferdigstilling");
  CurrentLan = Language;
}

TEST_F(AvreknVelgLock, SecondLockIsRefusedByTheLockCheckAndLeavesTheRecordsAlone) {
  const std::int32_t plum = Delivery(other_, 1002, "PLOMME", 80, 602, day_ + 2);
  // A form opened before the lock, and one on another main group whose
  // period starts after the locked records.
  auto stale = OpenForm("EPLE");
  auto plums = OpenForm("PLOMME", day_ + 1, day_ + 30);
  ASSERT_EQ(plums->View1->LineCount(), 1);

  auto form = OpenForm("EPLE");
  form->View1->UnselectAll();
  form->View1->AddToSelection(0);  // the demo grower only
  {
    testsupport::MessageAnswerer yes(mrYes);
    form->BtnLock->click();
    ASSERT_EQ(yes.texts.size(), 1u) << yes.texts.back();
  }
  ASSERT_EQ(DeliveryLockNo(demoHome_), 1);
  ASSERT_EQ(DeliveryLockNo(otherHome_), 0);

  const std::string refusal =
      "EPLE has un-finihsed payments.\r\nFinish EPLE and you can continue here.";
  // The stale form still thinks EPLE open: the server's lock check refuses.
  std::vector<std::string> shown = LockAll(*stale);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0], "Lock 2 for payment");
  EXPECT_EQ(shown[1], refusal);
  EXPECT_EQ(DeliveryLockNo(otherHome_), 0);
  EXPECT_EQ(DeliveryLockNo(demoHome_), 1);

  // Another main group is refused until EPLE is finished; its period is
  // moved back to the locked day and shown in lime.
  shown = LockAll(*plums);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1], refusal);
  EXPECT_FALSE(plums->Laast());
  EXPECT_EQ(plums->Date1->GetDayNumber(), day_);
  EXPECT_EQ(plums->Date1->palette().color(QPalette::Base), QColor(0, 255, 0));
  EXPECT_EQ(DeliveryLockNo(plum), 0);

  // The locked form offers no second lock, and a click that slips through
  // is refused before anything is asked.
  EXPECT_FALSE(form->BtnLock->isEnabled());
  {
    form->View1->SelectAll();
    testsupport::MessageAnswerer yes(mrYes);
    form->BtnLockClick();  // the button's handler: no user can click it
    shown = yes.texts;
  }
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], "The selection is already locked for payment");
  EXPECT_EQ(DeliveryLockNo(otherHome_), 0);
}

TEST_F(AvreknVelgLock, UnlockIsTheServiceUsersAndTheServerTakesItFromAdministratorsOnly) {
  AddUser("kontor", "Kontor-Pw-5", 5);
  auto form = OpenForm("EPLE");
  EXPECT_TRUE(form->BtnUnlock->isHidden());
  ASSERT_EQ(LockAll(*form).size(), 1u);
  ASSERT_TRUE(form->Laast());

  // Without the service user's code nothing is asked and nothing removed.
  {
    testsupport::MessageAnswerer yes(mrYes);
    form->BtnUnlock->click();
    EXPECT_TRUE(yes.texts.empty());
  }
  EXPECT_EQ(DeliveryLockNo(demoHome_), 1);

  TdbDoc::SpecialUser().Set([] { return true; });
  auto service = OpenForm("EPLE");
  EXPECT_FALSE(service->BtnUnlock->isHidden());
  EXPECT_TRUE(service->Laast());

  // An office login with the service code: the server refuses, the form
  // says so and shows no count; the locks stay.
  ASSERT_TRUE(AsUser("kontor", "Kontor-Pw-5", [&] {
    testsupport::MessageAnswerer yes(mrYes);
    service->BtnUnlock->click();
    ASSERT_EQ(yes.texts.size(), 2u);
    EXPECT_EQ(yes.texts[0], "Fjerne alle låser for EPLE");
    EXPECT_EQ(yes.texts[1].rfind("The locks were not removed: ", 0), 0u) << yes.texts[1];
    EXPECT_EQ(yes.texts[1].find("locks removed"), std::string::npos);
  }));
  EXPECT_EQ(DeliveryLockNo(demoHome_), 1);
  EXPECT_EQ(SortingLockNo(demoSorting_), 1);
  EXPECT_EQ(DeliveryLockNo(otherHome_), 2);

  // Answering No removes nothing.
  {
    testsupport::MessageAnswerer no(mrNo);
    service->BtnUnlock->click();
    ASSERT_EQ(no.texts.size(), 1u);
  }
  EXPECT_EQ(DeliveryLockNo(demoHome_), 1);

  // The administrator: every lock of the main group goes, the count is
  // shown and the form is open for settling again.
  {
    testsupport::MessageAnswerer yes(mrYes);
    service->BtnUnlock->click();
    ASSERT_EQ(yes.texts.size(), 2u);
    EXPECT_EQ(yes.texts[1], "3 locks removed");
  }
  EXPECT_EQ(DeliveryLockNo(demoHome_), 0);
  EXPECT_EQ(SortingLockNo(demoSorting_), 0);
  EXPECT_EQ(DeliveryLockNo(otherHome_), 0);
  std::string group;
  EXPECT_FALSE(ServerLocked(group));
  EXPECT_FALSE(service->Laast());
  EXPECT_EQ(Status(*service), "Can be payed");
  ASSERT_EQ(service->View1->LineCount(), 2);
  EXPECT_EQ(service->View1->Cell(0, 0), "---");
}

TEST_F(AvreknVelgLock, FinalOptionsFollowTheLockAndTheFinishingRight) {
  struct Case {
    const char* What;
    bool Right;
    bool Locked;
    std::vector<bool> Tag1015;  // RPrint, RTransfer, RMarker, RRapport, REpost, BtnStart2, BtnLock
    const char* Status;
  };
  const std::vector<Case> cases = {
      {"open, no right", false, false, {false, false, false, false, false, false, false}, "Can be payed"},
      {"open, right", true, false, {false, false, false, false, false, false, true}, "Can be payed"},
      {"locked, no right", false, true, {false, false, false, false, false, false, false},
       "Locked and ready to finish"},
      {"locked, right", true, true, {true, true, true, true, true, true, false}, "Locked and ready to finish"},
  };
  // Lock the demo grower through the form of a user with the right.
  auto locker = OpenForm("EPLE");
  locker->View1->UnselectAll();
  locker->View1->AddToSelection(0);
  {
    testsupport::MessageAnswerer yes(mrYes);
    locker->BtnLock->click();
  }
  ASSERT_EQ(DeliveryLockNo(demoHome_), 1);

  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    LoginProfile.Access[AvreknAccessArea] = c.Right;
    // The administrator's level alone is no finishing right.
    EXPECT_EQ(AvreknFinishRight()(), c.Right);
    // The locked main group, or the open one over a period after the lock
    // check's reach.
    auto form = c.Locked ? OpenForm("EPLE") : OpenForm("PLOMME");
    if (!c.Locked) Delivery(other_, 1002, "PLOMME", 80, 700, day_);
    form->UpdateMedlemListe();
    ASSERT_GE(form->View1->LineCount(), 1);
    form->View1->SelectAll();
    EXPECT_EQ(form->Laast(), c.Locked);
    EXPECT_EQ(Status(*form), c.Status);
    EXPECT_EQ(Tag1015(*form), c.Tag1015);
    if (c.Right) continue;
    // Clicks that slip past the disabled buttons are refused with the
    // reason (the buttons' handlers themselves: no user can click them).
    testsupport::MessageAnswerer ok(mrYes);
    form->RPrint->setChecked(true);
    EXPECT_EQ(form->BtnStartClick(false), 0);
    ASSERT_FALSE(ok.texts.empty());
    EXPECT_EQ(ok.texts.back(), c.Locked ? "You have no right to lock and finish payments"
                                        : "The selection is not locked for payment");
    if (!c.Locked) {
      form->BtnLockClick();
      EXPECT_EQ(ok.texts.back(), "You have no right to lock and finish payments");
    }
  }
  EXPECT_EQ(DeliveryLockNo(otherHome_), 0);
}

// The whole settlement of the demo grower as a new administrator runs it,
// with the document archive bound: the test run's statement in the preview,
// the lock, the finish with its payment, filed statement and marks, and a
// next form that finds nothing left to settle for the grower.
class AvreknVelgAcceptance : public AvreknVelgLock {
 protected:
  void AddTables() override {
    UseTable(dbDoc, doc_);
    UseTable(dbDocIdx, idx_);
    AvreknVelgLock::AddTables();
  }
  void AfterBind() override {
    AvreknVelgLock::AfterBind();
    QDesktopServices::setUrlHandler("file", &urls_, "open");
  }
  void BeforeClose() override {
    QDesktopServices::unsetUrlHandler("file");
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<TPrint*>(w)) delete w;
    AvreknVelgLock::BeforeClose();
  }
  TdbDoc doc_{nullptr};
  TdbDocIdx idx_{nullptr, &doc_};
  testsupport::UrlCatcher urls_;
};

TEST_F(AvreknVelgAcceptance, AnAdministratorSettlesTheDemoGrowerFromTestRunToFinishedStatement) {
  auto form = OpenForm("EPLE");
  ASSERT_EQ(form->View1->LineCount(), 2);
  ASSERT_EQ(form->View1->Cell(0, 2), "1001");
  form->ETittel->SetStr("Avregning");
  form->View1->UnselectAll();
  form->View1->AddToSelection(0);

  // Test run: the statement in the preview, nothing written.
  {
    testsupport::MessageAnswerer ok(mrOk);
    form->RunSettlement(1);
  }
  const std::vector<TPrint*> previews = testsupport::OpenWindows<TPrint>();
  ASSERT_EQ(previews.size(), 1u);
  TPrint* preview = previews[0];
  const std::string testPdf = work_.file("test-run.pdf");
  ASSERT_TRUE(preview->Document->SavePdf(QString::fromStdString(testPdf)));
  const std::string text = pdftest::PdfText(testPdf);
  EXPECT_NE(text.find("Test payment"), std::string::npos) << text;
  EXPECT_NE(text.find("Demo"), std::string::npos) << text;
  EXPECT_EQ(DeliveryLockNo(demoHome_), 0) << "a test run locks nothing";
  auto pay = std::make_unique<TPaymentRecord>();
  EXPECT_FALSE(link_->ReadRecord(payments_.TableNo, 1, 0, pay.get(), sizeof *pay));

  // Lock the demo grower.
  {
    testsupport::MessageAnswerer yes(mrYes);
    form->BtnLock->click();
    ASSERT_EQ(yes.texts.size(), 1u) << yes.texts.back();
  }
  ASSERT_TRUE(form->Laast());
  ASSERT_EQ(DeliveryLockNo(demoHome_), 1);

  // Finish: the payment, the statement in the archive, the marks.
  form->View1->UnselectAll();
  form->View1->AddToSelection(0);
  {
    testsupport::MessageAnswerer ok(mrOk);
    form->RunSettlement(6);
    ASSERT_FALSE(ok.texts.empty());
    EXPECT_EQ(ok.texts.back().rfind("Marked ", 0), 0u) << ok.texts.back();
  }
  ASSERT_TRUE(link_->ReadRecord(payments_.TableNo, 1, 0, pay.get(), sizeof *pay));
  EXPECT_EQ(pay->MedlemFp, demo_);
  EXPECT_EQ(pay->AvrekNr, 1);
  EXPECT_GT(pay->Heimepakka + pay->Sortert, 0);
  EXPECT_EQ(settlementtest::ValueAt<std::int32_t>(Raw(deliveries_, demoHome_), kAvlLevPayment),
            pay->Header.RecNo);
  EXPECT_EQ(settlementtest::ValueAt<std::int32_t>(Raw(sortings_, demoSorting_), kAvlSorPayment),
            pay->Header.RecNo);
  EXPECT_EQ(DeliveryLockNo(otherHome_), 0);

  int year = 0, month = 0, dayOfMonth = 0;
  DecodeDateValue(form->DAvrek->GetDayNumber(), year, month, dayOfMonth);
  std::int32_t node = 0;
  ASSERT_TRUE(doc_.FindNodeByPath("\\AVREKNING\\1001 AVREKNING\\" + std::to_string(year), false, "", node));
  std::int32_t docFp = 0;
  ASSERT_TRUE(idx_.FindFirstDoc(pay->Header.RecNo, 11203, docFp));
  TDocRecord d{};
  ASSERT_TRUE(link_->ReadRecord(doc_.TableNo, docFp, 0, &d, sizeof d));
  EXPECT_EQ(d.ParentFp, node);
  EXPECT_EQ(d.Userfn.get(), "00001 - 1001.PDF");
  const std::string statement = pdftest::PdfText(work_.file("AVREKNING/00001 - 1001.PDF"));
  EXPECT_NE(statement.find("Avregning Nr 1"), std::string::npos) << statement;

  // The next form lists only the other grower.
  auto next = OpenForm("EPLE");
  ASSERT_EQ(next->View1->LineCount(), 1);
  EXPECT_EQ(next->View1->Cell(0, 2), "1002");
}

}  // namespace
