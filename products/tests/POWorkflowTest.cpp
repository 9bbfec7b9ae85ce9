// The purchase-order workflow of the overview against a real stand-in
// server: sending an order by e-mail (to a recording mail program, the PDF
// read back with pdftotext), a send without addresses, the receipt line by
// line and in full with its bookings into store, unlocking, moving orders
// to another number series, and the export to accounting against a golden
// file.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDesktopServices>
#include <QFile>
#include <QPointer>
#include <QTest>

#include <filesystem>
#include <functional>
#include <fstream>
#include <tuple>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/lib/Accounting.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "products/POOversikt.h"
#include "products/purchase/POEdit.h"
#include "products/purchase/POMotta.h"
#include "records/products/VareBookRecord.h"
#include "products/tests/POFixture.h"
#include "testsupport/FakeMailProgram.h"
#include "testsupport/MessageDialogs.h"
#include "testsupport/PdfTools.h"
#include "testsupport/UrlCatcher.h"
#include "testsupport/ViewLines.h"
#include "testsupport/Widgets.h"
#include "ui/grid/MyView.h"
#include "ui/print/PrintDialogs.h"

namespace {

using potest::POFixture;
using testsupport::AnswerMessage;
using testsupport::Settle;

// Takes orders through their life from the overview: sending, unlocking, receiving, moving to
// another series and exporting. Each test stores its own supplier, items and orders, opens the
// form, marks or selects lines, runs an action and then reads the records back from the server.
// Message boxes are answered by AnswerMessage, which must be set up before the action that asks.
// The mail program and the opening of files are replaced by recorders, so their input can be
// inspected. Most tests end by checking that no order is left locked.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The base fixture supplies the table objects and the connection; this class adds English texts,
// the recorders and helpers that build complete orders.
class POWorkflow : public POFixture {
 protected:
  void SetUp() override {
    POFixture::SetUp();
    // The tests compare whole messages such as "Not locked", so the language must be fixed before
    // any form is opened.
    CurrentLan = 2;
    testsupport::GuardStrayMessages();
    // Qt hands every file URL that would be opened on the desktop to the catcher, so no file
    // manager starts during a test.
    QDesktopServices::setUrlHandler("file", &catcher_, "open");
    InstallPrintDialogs();
  }
  void TearDown() override {
    TdbView::SetPrintUi(nullptr);
    // The handler is removed while catcher_ still exists, since Qt would otherwise keep pointing
    // at a destroyed object.
    QDesktopServices::unsetUrlHandler("file");
    // This is a global that the export test changes, so it is set back even when that test stops
    // early.
    AccountingType = 0;
    POFixture::TearDown();
  }

  // "Motta" clicked for the chosen order: the receipt window it opens.
  TPOMotta* Receive(TPOOversikt* form) {
    EXPECT_TRUE(form->BtnReceive->isEnabled());
    QTest::mouseClick(form->BtnReceive, Qt::LeftButton);
    const auto open = testsupport::OpenWindows<TPOMotta>();
    return open.empty() ? nullptr : open.back();
  }

  std::int32_t Supplier(const std::string& name, const std::string& email) {
    const std::int32_t fp = AddSupplier(name, "55 11 22 33", email, "K-" + name);
    TLevRecord r{};
    // The supplier is already stored by AddSupplier, so it is read with a lock, given its supplier
    // mark and written back.
    EXPECT_TRUE(lev_.ReadAndLock(fp, &r));
    r.IsSupplier = 1;
    EXPECT_TRUE(lev_.WriteRecord(&r));
    return fp;
  }

  // An order of the supplier with a line per item (ordered quantity 4
  // each: normal stock 5, 1 in store), stored with a number of series 007.
  std::int32_t Order(std::int32_t supplier, const std::vector<std::int32_t>& items,
                     std::int32_t status = POStatusDraft) {
    TPORecord r;
    po_.InitRecord(&r);
    r.Title.set("Deler til pakkelinja");
    r.Series.set("007");
    r.PONr.set("PO-0007");
    r.SeqNo = 7;
    r.Status = status;
    r.CompanyName.set("Fruktlaget");
    r.InvoiceEMail.set("faktura@fruktlaget.no");
    TLevRecord lev{};
    // A supplier number of 0 means an order without one: the lookup is skipped and the supplier
    // fields keep what InitRecord gave them.
    if (supplier > 0 && lev_.GetRecord(supplier, &lev)) {
      r.LevFp = supplier;
      r.LevName.set(lev.Name.get());
    }
    EXPECT_TRUE(po_.WriteRecord(&r));
    std::int32_t n = 0;
    for (std::int32_t item : items) {
      TPOItemRecord line;
      // The running number gives the lines the same order as the items passed in.
      poItem_.InitLine(line, r.Header.RecNo, n++);
      EXPECT_TRUE(po_.CopyDataFromItem(item, "", line));
      EXPECT_TRUE(poItem_.WriteRecord(&line));
    }
    return r.Header.RecNo;
  }

  // Lists all statuses. A fromDay of 0 leaves the default period; the export test passes a date
  // because its orders have fixed dates.
  TPOOversikt2* Open(double fromDay = 0) {
    auto* form = new TPOOversikt2(nullptr, &po_, POView::ListType, 1, "", 0, 1,
                                  static_cast<std::int32_t>(fromDay));
    form->show();
    Settle();
    return form;
  }

  void Select(TPOOversikt* form, std::int32_t fp) {
    std::int32_t line = -1;
    ASSERT_TRUE(form->View->FindFp(fp, line));
    // Marks left from an earlier step are removed first, so the next action concerns this order
    // alone.
    form->View->UnselectAll();
    form->View->SelectAndClick(line);  // as a click on the line
  }

  std::vector<TPOItemRecord> LinesOf(std::int32_t order) {
    TStrFpList list;
    // The list gives only the record numbers to read. Each line is then fetched from the server,
    // so the result shows what is stored and not what a window displays.
    EXPECT_TRUE(poItem_.ListLines(order, "RV|", list));
    std::vector<TPOItemRecord> out;
    for (std::int32_t i = 0; i < list.Count(); ++i)
      out.push_back(Stored<TPOItemRecord>(poItem_, list.GetFp(i)));
    return out;
  }

  bool Unlocked(std::int32_t fp) {
    TPORecord r{};
    // The lock is taken to find out whether it can be had, and released again so that the probe
    // leaves nothing behind.
    const bool got = po_.ReadAndCheckLock(fp, &r);
    po_.UnlockRecord(&r);
    return got;
  }

  testsupport::FakeMailProgram mail_;
  testsupport::UrlCatcher catcher_;
};

TEST_F(POWorkflow, SendingToTheSupplierMailsThePdfAndMarksTheOrderSent) {
  AddSeries("007", "PO-", 4, 8);
  const std::int32_t supplier = Supplier("Maskin", "ordre@maskin.no");
  const std::int32_t item = AddItem("Kulelager 6204", 1, 5, 120.5);
  const std::int32_t fp = Order(supplier, {item});
  // The recording program must be in place before the order is sent, or there would be nothing to
  // read the arguments from.
  mail_.Install();
  auto* form = Open();
  Select(form, fp);
  EXPECT_TRUE(form->BtnSend->isEnabled()) << "a draft is sent from level 7";
  ASSERT_TRUE(form->SendByEmail(1));

  // The call has eight arguments. Those checked are the subject at 2, the body at 4, the attach
  // switch at 5, the path of the PDF at 6 and the recipient at 7.
  const std::vector<std::string> args = mail_.Arguments();
  ASSERT_EQ(args.size(), 8u) << testing::PrintToString(args);
  // Without the series' A1 and without a unit the sender is the company.
  EXPECT_EQ(args[2], "Fruktlaget - PURCHASE ORDER: PO No PO-0007");
  EXPECT_NE(args[4].find("Title: Deler til pakkelinja"), std::string::npos) << args[4];
  EXPECT_NE(args[4].find("Invoice email : faktura@fruktlaget.no"), std::string::npos) << args[4];
  EXPECT_EQ(args[5], "--attach");
  EXPECT_EQ(args[7], "ordre@maskin.no");
  const std::string pdf = pdftest::PdfText(args[6]);
  EXPECT_NE(pdf.find("PO-0007"), std::string::npos) << pdf;
  EXPECT_NE(pdf.find("Kulelager 6204"), std::string::npos) << pdf;
  EXPECT_NE(pdf.find("Maskin"), std::string::npos) << pdf;

  const TPORecord r = Stored<TPORecord>(po_, fp);
  EXPECT_EQ(r.Status, POStatusSent);
  EXPECT_EQ(r.SentSupplierDay, TodayDayNumber());
  EXPECT_EQ(r.LockedAfterSend, 1);
  const std::string comment = ZText(r.Comment);
  EXPECT_NE(comment.find("Sendt PO to Maskin"), std::string::npos) << comment;
  // Finding the text at position 0 means that the comment starts with today's date and time stamp
  // prefix as DateText writes it.
  EXPECT_EQ(comment.rfind(DateText(true, true, TodayDayNumber()), 0), 0u) << comment;
  EXPECT_TRUE(Unlocked(fp));

  // A locked order's form allows no line changes; "Lås opp" opens it again.
  Select(form, fp);
  std::string asked;
  // Unlocking asks first. Yes clears LockedAfterSend and sets WasUnlocked, so it stays visible
  // that the order was once locked.
  AnswerMessage(mrYes, &asked);
  form->Unlock();
  EXPECT_EQ(asked, "Unlock");
  EXPECT_EQ(Stored<TPORecord>(po_, fp).LockedAfterSend, 0);
  EXPECT_EQ(Stored<TPORecord>(po_, fp).WasUnlocked, 1);
  std::string notLocked;
  // A second attempt finds nothing to unlock. It only gives a notice, and the record must not be
  // left locked by the attempt.
  AnswerMessage(mrOk, &notLocked);
  form->Unlock();
  EXPECT_EQ(notLocked, "Not locked");
  EXPECT_TRUE(Unlocked(fp));
}

TEST_F(POWorkflow, ASendWithoutAnAddressSendsNothingAndChangesNothing) {
  // The supplier is stored with an empty e-mail address, which is what makes the send stop.
  const std::int32_t supplier = Supplier("Utan", "");
  const std::int32_t fp = Order(supplier, {AddItem("Reim", 1, 5, 80)});
  mail_.Install();
  auto* form = Open();
  // Both kinds of send are tried on the same order, so the checks after the loop cover the two
  // together.
  for (int type : {1, 2}) {
    SCOPED_TRACE(type);
    Select(form, fp);
    std::string message;
    AnswerMessage(mrOk, &message);
    EXPECT_FALSE(form->SendByEmail(type));
    EXPECT_NE(message.find("nothing was sent"), std::string::npos) << message;
  }
  EXPECT_FALSE(mail_.Ran());
  // Status, sent day, lock mark and comment must all be as before: an order may be marked as sent
  // only when a mail has gone out.
  const TPORecord r = Stored<TPORecord>(po_, fp);
  EXPECT_EQ(r.Status, POStatusDraft);
  EXPECT_EQ(r.SentSupplierDay, 0);
  EXPECT_EQ(r.LockedAfterSend, 0);
  EXPECT_EQ(ZText(r.Comment), "");
  EXPECT_TRUE(Unlocked(fp));
}

TEST_F(POWorkflow, ReceivingLineByLineAndInFullBooksIntoStore) {
  const std::int32_t supplier = Supplier("Maskin", "ordre@maskin.no");
  const std::int32_t bearing = AddItem("Kulelager", 1, 5, 120.5);
  const std::int32_t belt = AddItem("Reim", 1, 5, 80);
  const std::int32_t fp = Order(supplier, {bearing, belt}, POStatusSent);
  // Stock is compared with this starting value, so the checks below count only what the receipt
  // adds.
  const std::int32_t bearingBefore = Stored<TVareRecord>(vare_, bearing).PaaLager;
  auto* form = Open();
  Select(form, fp);
  TPOMotta* motta = Receive(form);
  ASSERT_NE(motta, nullptr);
  Settle();
  ASSERT_EQ(motta->View->LineCount(), 2);
  EXPECT_EQ(motta->View->CellInt(0, TPOMotta::ColOrdered), 4);

  // Bad quantities are refused with a message and change nothing.
  for (std::string bad : {"-1", "to"}) {
    std::string message;
    AnswerMessage(mrOk, &message);
    EXPECT_FALSE(motta->CellEdited(0, bad));
    EXPECT_NE(message.find("whole number"), std::string::npos) << message;
  }
  std::string two = "2";
  // The quantity is stored at once, along with the day, the log entry and a booking, before the
  // window is closed.
  ASSERT_TRUE(motta->CellEdited(0, two));
  TPOItemRecord line = LinesOf(fp)[0];
  EXPECT_EQ(line.Received, 2);
  EXPECT_EQ(line.LastReceiptDay, TodayDayNumber());
  EXPECT_EQ(std::string(line.ReceiptLog.get()),
            "(2) " + DateText(true, true, TodayDayNumber()) + " Administrator Account,");
  ASSERT_GT(line.BookInFp, 0);
  const TVareBookInRecord booking = Stored<TVareBookInRecord>(bookIn_, line.BookInFp);
  EXPECT_EQ(booking.Antall, 2);
  EXPECT_EQ(booking.VareFp, bearing);
  EXPECT_EQ(booking.LevFp, supplier);

  // Closing tells the server: part received, the two in store.
  motta->close();
  Settle();
  // Two of four bearings and none of the belts have arrived, so the order is only part received.
  EXPECT_EQ(Stored<TPORecord>(po_, fp).Status, POStatusPartReceived);
  EXPECT_EQ(Stored<TVareRecord>(vare_, bearing).PaaLager, bearingBefore + 2);

  // Receiving the rest in full: received, every line in store.
  Select(form, fp);
  motta = Receive(form);
  ASSERT_NE(motta, nullptr);
  Settle();
  ASSERT_TRUE(motta->ReceiveAll());
  const TPORecord r = Stored<TPORecord>(po_, fp);
  EXPECT_EQ(r.Status, POStatusReceived);
  // The total added is 4, not 6: the second receipt books only the two bearings that were still
  // missing.
  EXPECT_EQ(Stored<TVareRecord>(vare_, bearing).PaaLager, bearingBefore + 4);
  for (const TPOItemRecord& l : LinesOf(fp)) {
    EXPECT_EQ(l.Received, l.Ordered);
    EXPECT_EQ(l.Booked, l.Ordered);
  }
  EXPECT_EQ(LinesOf(fp)[0].BookInFp, line.BookInFp) << "the booking is updated, not doubled";
  // The booking made for the first two is raised from 2 to 4, so one order line keeps one booking.
  EXPECT_EQ(Stored<TVareBookInRecord>(bookIn_, line.BookInFp).Antall, 4);
  motta->close();
}

TEST_F(POWorkflow, ReceivingMoreThanOrderedAsksBeforeClosing) {
  const std::int32_t fp = Order(Supplier("Maskin", "x@maskin.no"), {AddItem("Reim", 1, 5, 80)}, POStatusSent);
  auto* form = Open();
  Select(form, fp);
  TPOMotta* motta = Receive(form);
  ASSERT_NE(motta, nullptr);
  Settle();
  std::string six = "6";
  ASSERT_TRUE(motta->CellEdited(0, six));
  // CellEdited is called directly and not through the grid's editor, so the cell is given the same
  // figure here.
  motta->View->SetCell(0, TPOMotta::ColReceived, "6");
  std::string question;
  // Four were ordered and six received, hence the 2 in the question. No must stop the closing and
  // leave the status at Sent.
  AnswerMessage(mrNo, &question);
  EXPECT_FALSE(motta->CanClose());
  EXPECT_EQ(question, "You have received 2 Reim more than ordered, is this correct ?");
  EXPECT_EQ(Stored<TPORecord>(po_, fp).Status, POStatusSent) << "the server is not told yet";
  AnswerMessage(mrYes);
  EXPECT_TRUE(motta->CanClose());
  EXPECT_EQ(Stored<TPORecord>(po_, fp).Status, POStatusReceived);
  motta->close();
}

// The receipt window asks the same way whichever way it is left: its close
// box, Escape and "Lukk" answered No keep it open with the quantities and
// tell the server nothing; Yes closes it and marks the order received.
TEST_F(POWorkflow, TheCloseBoxEscapeAndCloseAnsweredNoKeepTheReceiptOpen) {
  const std::int32_t fp = Order(Supplier("Maskin", "x@maskin.no"), {AddItem("Reim", 1, 5, 80)}, POStatusSent);
  auto* form = Open();
  Select(form, fp);
  // The window may be deleted when it closes, and the QPointer then turns null instead of pointing
  // at freed memory.
  QPointer<TPOMotta> motta = Receive(form);
  ASSERT_FALSE(motta.isNull());
  Settle();
  std::string six = "6";
  ASSERT_TRUE(motta->CellEdited(0, six));
  motta->View->SetCell(0, TPOMotta::ColReceived, "6");
  // The three ways out share one set of checks. The functions refer to motta itself, so each works
  // on the window as it is when called.
  const struct {
    const char* name;
    std::function<void()> leave;
  } ways[] = {
      {"close box", [&] { motta->close(); }},
      {"Escape", [&] { QTest::keyClick(motta.data(), Qt::Key_Escape); }},
      {"Lukk", [&] { motta->BtnClose->click(); }},
  };
  for (const auto& w : ways) {
    SCOPED_TRACE(w.name);
    std::string question;
    // The answer is set up anew in each round, since every way out must ask its own question.
    AnswerMessage(mrNo, &question);
    w.leave();
    Settle();
    EXPECT_EQ(question, "You have received 2 Reim more than ordered, is this correct ?");
    // Fatal on purpose: the lines below use the window and cannot run if it was deleted.
    ASSERT_FALSE(motta.isNull());
    EXPECT_TRUE(motta->isVisible());
    EXPECT_EQ(motta->View->CellInt(0, TPOMotta::ColReceived), 6);
    EXPECT_EQ(Stored<TPORecord>(po_, fp).Status, POStatusSent);
  }
  std::string question;
  AnswerMessage(mrYes, &question);
  QTest::keyClick(motta.data(), Qt::Key_Escape);
  Settle();
  EXPECT_FALSE(question.empty());
  // Closed may mean deleted or only hidden; either is accepted.
  EXPECT_TRUE(motta.isNull() || !motta->isVisible());
  EXPECT_EQ(Stored<TPORecord>(po_, fp).Status, POStatusReceived);
}

TEST_F(POWorkflow, OrdersMoveToAnotherSeriesKeepingTheirSequenceNumber) {
  AddSeries("007", "PO-", 4, 8);
  // Prefix "V-" and three digits turn the kept sequence number 7 into V-007. The series' own next
  // number, 1, is not used.
  const std::int32_t other = AddSeries("VERK", "V-", 3, 1);
  (void)other;
  const std::int32_t a = Order(0, {});
  const std::int32_t b = Order(0, {});
  auto* form = Open();
  testsupport::MarkLines(*form->View, {a, b});
  EXPECT_EQ(form->MoveToSeries("VERK"), 2);
  for (std::int32_t fp : {a, b}) {
    const TPORecord r = Stored<TPORecord>(po_, fp);
    EXPECT_EQ(std::string(r.Series.get()), "VERK");
    EXPECT_EQ(std::string(r.PONr.get()), "V-007");
    EXPECT_TRUE(Unlocked(fp));
  }
  // A series that does not exist moves nothing, and the returned count is 0.
  EXPECT_EQ(form->MoveToSeries("FINST_IKKJE"), 0);
}

TEST_F(POWorkflow, TheExportToAccountingMatchesTheGoldenFile) {
  // Builds the lines by hand and not from stock items, so the exported values are exactly those
  // given here. Ordered, received and booked are the same quantity, which makes each line fully
  // received.
  auto order = [&](const std::string& title, std::int32_t status, double date, const std::string& dep,
                   const std::string& project,
                   const std::vector<std::tuple<std::string, std::string, double, std::int32_t>>& lines) {
    TPORecord r;
    po_.InitRecord(&r);
    r.Title.set(title);
    r.Status = status;
    r.OrderDate = date;
    r.Department.set(dep);
    r.Project.set(project);
    EXPECT_TRUE(po_.WriteRecord(&r));
    std::int32_t n = 0;
    for (const auto& [partNo, name, price, booked] : lines) {
      TPOItemRecord l;
      poItem_.InitLine(l, r.Header.RecNo, n++);
      l.PartNo.set(partNo);
      l.Name.set(name);
      l.Price = price;
      l.Ordered = booked;
      l.Received = booked;
      l.Booked = booked;
      EXPECT_TRUE(poItem_.WriteRecord(&l));
    }
    return r.Header.RecNo;
  };
  // Fixed dates and texts are needed because the file is compared with a stored one. The second
  // part name also carries quotation marks and a letter outside ASCII through the export.
  const std::int32_t received =
      order("Mottatt", POStatusReceived, EncodeDateValue(2026, 3, 5), "LAGER", "P-7",
            {{"SKF-6204", "Kulelager 6204", 120.5, 4}, {"V-12", "Kjølevifte \"stor\"", 1500, 1}});
  const std::int32_t posted = order("Postert", POStatusPosted, EncodeDateValue(2026, 3, 6), "", "", {{"", "Reim", 80, 2}});
  const std::int32_t sent = order("Sendt", POStatusSent, EncodeDateValue(2026, 3, 4), "", "", {{"X", "Y", 1, 1}});
  // The period starts on 1 January 2026 so that all three orders, dated in March, have a line to
  // mark.
  auto* form = Open(EncodeDateValue(2026, 1, 1));
  testsupport::MarkLines(*form->View, {received, posted, sent});

  // Without an accounting system that takes orders there is a message and an empty path instead of
  // a file.
  AccountingType = kAccNone;
  std::string message;
  AnswerMessage(mrOk, &message);
  EXPECT_EQ(form->ExportToAccounting(), "");
  EXPECT_EQ(message, "Selected economysystem does not support PO export");

  AccountingType = kAccVismaGlobal;
  // The lines are marked again so that the second export starts from the same three orders as the
  // first.
  testsupport::MarkLines(*form->View, {received, posted, sent});
  std::string refused;
  AnswerMessage(mrOk, &refused);
  // The sent order is refused by name, while the received and the posted one are still exported.
  const std::string path = form->ExportToAccounting();
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(refused, "Sendt is not finished");
  const std::filesystem::path p(path);
  EXPECT_EQ(p.parent_path().filename().string(), "EXPORT");
  EXPECT_EQ(p.filename().string().rfind("PO_EXPORT_", 0), 0u) << p;
  EXPECT_EQ(p.extension().string(), ".csv");
  // The comparison is byte for byte, so line endings, separators and character encoding count as
  // well as the figures.
  EXPECT_EQ(ReadBytes(path), ReadBytes(std::string(BRIM_SOURCE_ROOT) + "/products/tests/golden/PO_EXPORT.csv"));
  EXPECT_FALSE(catcher_.urls.empty()) << "the folder is shown";
  // The refused order is included: its lock must be released just like those of the exported ones.
  for (std::int32_t fp : {received, posted, sent}) EXPECT_TRUE(Unlocked(fp));
}

}  // namespace
