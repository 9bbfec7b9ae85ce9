// Purchase orders against a real stand-in server: a new order numbered
// from its series, lines made from stock items, the status operations, the
// receipt booked into store and taken into stock, and an order's lines
// copied to its copy.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "foundation/entity/MyList.h"
#include "foundation/entity/RecordText.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyTime.h"
#include "records/products/VareBookRecord.h"
#include "products/tests/POFixture.h"

namespace {

using potest::POFixture;

// Expected numbers are built from today's year, because a series prefix may hold the $(YEAR)
// placeholder.
std::string ThisYear() {
  int y = 0, m = 0, d = 0;
  DecodeDateValue(NowDateTime(), y, m, d);
  return std::to_string(y);
}

class POOrders : public POFixture {
 protected:
  // A new order of the default series "A" for a supplier, stored.
  TPORecord NewOrder(std::int32_t supplier) {
    TPORecord r;
    // InitRecord comes first because it sets up the whole record; called later it would wipe the
    // title and supplier.
    po_.InitRecord(&r);
    r.Title.set("Deler til sorteringsmaskin");
    r.LevFp = supplier;
    r.LevName.set("Maskin AS");
    EXPECT_TRUE(po_.WriteRecord(&r));
    return r;
  }

  // A line of Order made from an item, stored.
  TPOItemRecord AddLine(const TPORecord& order, std::int32_t item, std::int32_t count) {
    TPOItemRecord line;
    // The last argument is the number of lines the order already has, not a quantity: 0 gives line
    // number 1, and 1 gives line number 2. The ordered quantity comes from the item's stock in the
    // next step.
    poItem_.InitLine(line, order.Header.RecNo, count);
    EXPECT_TRUE(po_.CopyDataFromItem(item, "", line));
    EXPECT_TRUE(poItem_.WriteRecord(&line));
    return line;
  }

  // Receives Quantity on a line as the receive form does: the receipt,
  // the booking into store, the line saved.
  void Receive(TPORecord& order, TPOItemRecord& line, std::int32_t quantity) {
    // The read under lock brings in what the server has changed on the line since the last
    // receipt. The quantity is registered before the booking, which takes it from the line, and
    // the line is written last so that it also keeps the booking's number in BookInFp.
    ASSERT_TRUE(poItem_.ReadAndLock(line.Header.RecNo, &line));
    TdBPOItem::RegisterReceipt(line, quantity);
    ASSERT_TRUE(po_.CreateOrUpdateVareBookInUsage(order, line));
    ASSERT_TRUE(poItem_.WriteRecord(&line));
  }
};

TEST_F(POOrders, ANewOrderIsNumberedFromItsSeriesAndNumbersAreGivenBack) {
  AddSeries("A", "$(YEAR)-", 4, 17);
  ASSERT_TRUE(link_->WriteServerConfig(kPODefaultsFile, "CompanyName=Fruktlaget\r\nDefaultSeries=A\r\n"));
  ASSERT_TRUE(po_.LoadDefaults());

  TPORecord r;
  po_.InitRecord(&r);
  // Setting up a new order takes no number from the series; the draft shows an "n" for each of the
  // 4 digits, so an abandoned draft leaves no gap.
  EXPECT_EQ(r.Status, POStatusDraft);
  EXPECT_EQ(r.Title.get(), "");
  EXPECT_EQ(r.OurRef.get(), "Administrator Account");
  EXPECT_EQ(r.CreatedDay, TodayDayNumber());
  EXPECT_EQ(r.CompanyName.get(), "Fruktlaget");
  EXPECT_EQ(r.Series.get(), "A");
  EXPECT_EQ(r.PONr.get(), ThisYear() + "-nnnn") << "no sequence number taken yet";

  // The edit form takes the real number.
  r.SeqNo = po_.NextNumber("A");
  EXPECT_EQ(r.SeqNo, 17);
  std::string number;
  FormatPONumber(r.Prefix.get(), r.Suffix.get(), r.Digits, number, r.Account.get(), r.SeqNo);
  EXPECT_EQ(number, ThisYear() + "-0017");
  EXPECT_EQ(po_.NextNumber("A"), 18);

  // Only the last number given out goes back to the series.
  EXPECT_FALSE(po_.ReturnNumber("A", 17));
  EXPECT_TRUE(po_.ReturnNumber("A", 18));
  EXPECT_EQ(po_.NextNumber("A"), 18);
  EXPECT_FALSE(po_.ReturnNumber("A", 0));
}

TEST_F(POOrders, AnUnknownSeriesGivesNoNumberAndABlankDefaultSeriesABlankNumber) {
  // 0 is the sign that no number was given, so a caller must check for it before building a PO
  // number.
  EXPECT_EQ(po_.NextNumber("FINST_IKKJE"), 0);
  EXPECT_NE(link_->LastQueryResult, 1);
  EXPECT_FALSE(po_.ReturnNumber("FINST_IKKJE", 3));
  TPORecord r;
  // No defaults are loaded here and AfterBind blanked them, so the order has no series to form a
  // number from.
  po_.InitRecord(&r);
  EXPECT_EQ(r.PONr.get(), "");
  EXPECT_EQ(r.Series.get(), "");
}

TEST_F(POOrders, LinesAreMadeFromItems) {
  const std::int32_t lev = AddSupplier("Maskin AS", "1", "", "");
  const std::int32_t low = AddItem("Kulelager", 3, 10, 120.5);
  // This item has more in store than its normal stock. The shortage is 10 - 12 = -2, and the order
  // quantity is raised to 1.
  const std::int32_t full = AddItem("Reim", 12, 10, 40);
  TPORecord order = NewOrder(lev);

  const TPOItemRecord a = AddLine(order, low, 0);
  EXPECT_EQ(a.Name.get(), "Kulelager");
  EXPECT_EQ(a.VareFp, low);
  EXPECT_EQ(a.POFp, order.Header.RecNo);
  EXPECT_EQ(a.LineNo, 1);
  EXPECT_EQ(a.Ordered, 7) << "normal stock less the count in store";
  EXPECT_EQ(a.PartNo.get(), "LV-Kulelager");
  EXPECT_DOUBLE_EQ(a.Price, 120.5);
  const TPOItemRecord b = AddLine(order, full, 1);
  EXPECT_EQ(b.Ordered, 1) << "at least one";
  EXPECT_EQ(b.LineNo, 2);

  TPOItemRecord none;
  poItem_.InitLine(none, order.Header.RecNo, 2);
  // The item number belongs to no item made here; the copy reports failure, and the line is not
  // written, so the list below holds two lines.
  EXPECT_FALSE(po_.CopyDataFromItem(9999, "", none)) << "an item that cannot be read";

  TStrFpList lines;
  ASSERT_TRUE(poItem_.ListLines(order.Header.RecNo, "R", lines));
  ASSERT_EQ(lines.Count(), 2);
  // The list follows the line numbers, so position 0 is the line made first.
  EXPECT_EQ(lines.GetFp(0), a.Header.RecNo);
  EXPECT_EQ(lines.GetFp(1), b.Header.RecNo);
}

TEST_F(POOrders, StatusesMoveOnTheServerAndBadStatusesAreRefused) {
  TPORecord order = NewOrder(0);
  const std::int32_t fp = order.Header.RecNo;
  EXPECT_EQ(po_.GetStatus(fp), POStatusDraft);

  std::string line;
  // The last argument receives a text about the order, recognised here by its title.
  ASSERT_TRUE(po_.SetStatus(1, POStatusReady, fp, line));
  EXPECT_NE(line.find("Deler til sorteringsmaskin"), std::string::npos) << line;
  EXPECT_EQ(po_.GetStatus(fp), POStatusReady);
  // Each step stamps its own day field: ready sets ReadyDay and sent sets SentSupplierDay.
  EXPECT_EQ(Stored<TPORecord>(po_, fp).ReadyDay, TodayDayNumber());

  ASSERT_TRUE(po_.SetStatus(1, POStatusSent, fp, line));
  EXPECT_EQ(Stored<TPORecord>(po_, fp).SentSupplierDay, TodayDayNumber());

  // These values cannot be set directly; the part-received status, for one, comes from
  // ReceiptDone. The text starts as "x" so that a refused call that still wrote to it would show.
  for (std::int32_t bad : {POStatusPosted, POStatusSentOffice, POStatusPartReceived, 8, -1}) {
    std::string unchanged = "x";
    EXPECT_FALSE(po_.SetStatus(1, bad, fp, unchanged)) << bad;
    EXPECT_EQ(unchanged, "x");
    EXPECT_EQ(po_.GetStatus(fp), POStatusSent) << bad;
  }
  EXPECT_FALSE(po_.SetStatus(1, POStatusReady, 4711, line)) << "an order that does not exist";
  // -1 cannot be mistaken for a status, and SetStatus refuses it as well.
  EXPECT_EQ(po_.GetStatus(4711), -1);
}

TEST_F(POOrders, ReceivedLinesAreBookedIntoStoreAndTakenIntoStock) {
  const std::int32_t lev = AddSupplier("Maskin AS", "1", "", "");
  const std::int32_t item = AddItem("Kulelager", 3, 10, 120.5);
  TPORecord order = NewOrder(lev);
  TPOItemRecord line = AddLine(order, item, 0);  // 7 ordered
  std::string text;
  ASSERT_TRUE(po_.SetStatus(1, POStatusSent, order.Header.RecNo, text));

  Receive(order, line, 5);
  const std::int32_t booking = line.BookInFp;
  ASSERT_GT(booking, 0);
  EXPECT_EQ(line.Received, 5);
  EXPECT_EQ(line.LastReceiptDay, TodayDayNumber());
  // The log entry begins with the quantity in brackets; matching at position 0 shows that it is
  // the first thing in the log.
  EXPECT_EQ(line.ReceiptLog.get().rfind("(5) ", 0), 0u) << line.ReceiptLog.get();
  EXPECT_NE(line.ReceiptLog.get().find("Administrator Account,"), std::string::npos);

  // The booking into store: quantity, item, supplier; stock flag 0.
  const auto rec = Stored<TVareBookInRecord>(bookIn_, booking);
  EXPECT_EQ(rec.Antall, 5);
  EXPECT_EQ(rec.VareFp, item);
  EXPECT_EQ(rec.LevFp, lev);
  EXPECT_EQ(rec.LevNavn.get(), "Maskin AS");
  // Receiving goes in two steps: the booking is stored with flag 0, and the item's stock stays at
  // 3 until the server is told that the receipt is done.
  EXPECT_EQ(rec.Lager, 0);
  EXPECT_EQ(Stored<TVareRecord>(vare_, item).PaaLager, 3) << "not in stock before the server is told";

  // Closing the receipt: into stock, received in part.
  ASSERT_TRUE(po_.ReceiptDone(1, order.Header.RecNo, text));
  // 3 in store plus 5 received make 8. Since 5 of the 7 ordered have come, the order is received
  // in part.
  EXPECT_EQ(Stored<TVareRecord>(vare_, item).PaaLager, 8);
  EXPECT_EQ(Stored<TVareRecord>(vare_, item).Tilgjengelig, 8) << "available follows";
  EXPECT_EQ(po_.GetStatus(order.Header.RecNo), POStatusPartReceived);
  // Booked records how much of the line has been taken into stock, which is what later receipts
  // are measured against.
  EXPECT_EQ(Stored<TPOItemRecord>(poItem_, line.Header.RecNo).Booked, 5);

  // The rest: the same booking updated, only the difference taken in.
  Receive(order, line, 7);
  // The second receipt gave 7 as the total so far, not as 7 more, and it reuses the first booking
  // instead of making another.
  EXPECT_EQ(line.BookInFp, booking);
  EXPECT_EQ(line.ReceiptLog.get().rfind("(7) ", 0), 0u) << "newest first";
  ASSERT_TRUE(po_.ReceiptDone(1, order.Header.RecNo, text));
  // Only 7 - 5 = 2 are added, so the stock goes from 8 to 10. Received now equals ordered, which
  // completes the order.
  EXPECT_EQ(Stored<TVareRecord>(vare_, item).PaaLager, 10);
  EXPECT_EQ(po_.GetStatus(order.Header.RecNo), POStatusReceived);
  const TPORecord stored = Stored<TPORecord>(po_, order.Header.RecNo);
  EXPECT_EQ(stored.ReceivedDay, TodayDayNumber());

  // Telling the server again changes nothing.
  ASSERT_TRUE(po_.ReceiptDone(1, order.Header.RecNo, text));
  // Received and Booked are both 7 by now, so the difference is 0 and a repeated call cannot count
  // the goods twice.
  EXPECT_EQ(Stored<TVareRecord>(vare_, item).PaaLager, 10);
}

TEST_F(POOrders, ReceiveAllSetsReceivedAndTakesTheLinesIntoStock) {
  const std::int32_t item = AddItem("Reim", 0, 4, 40);
  TPORecord order = NewOrder(0);
  TPOItemRecord line = AddLine(order, item, 0);  // 4 ordered
  Receive(order, line, line.Ordered);
  std::string text;
  // Setting the received status takes the booked lines into stock by itself, without ReceiptDone:
  // 0 in store plus 4 received make 4.
  ASSERT_TRUE(po_.SetStatus(1, POStatusReceived, order.Header.RecNo, text));
  EXPECT_EQ(po_.GetStatus(order.Header.RecNo), POStatusReceived);
  EXPECT_EQ(Stored<TVareRecord>(vare_, item).PaaLager, 4);
}

TEST_F(POOrders, ACopiedOrderGetsTheLinesOfItsSourceWithoutReceipts) {
  const std::int32_t item = AddItem("Kulelager", 3, 10, 120.5);
  TPORecord source = NewOrder(0);
  TPOItemRecord line = AddLine(source, item, 0);
  // The source gets a receipt of 2 first, so that there is a quantity, a booking and a log that
  // the copy must leave behind.
  Receive(source, line, 2);

  TPORecord copy = source;
  // With record number 0 the write stores a new order instead of changing the source. The lines
  // are copied after it, because they need the copy's own number to point to.
  copy.Header.RecNo = 0;
  copy.Header.Flags = 0x01;
  ASSERT_TRUE(po_.WriteRecord(&copy));
  po_.AfterCopySaved(&copy, source.Header.RecNo);

  TStrFpList lines;
  ASSERT_TRUE(poItem_.ListLines(copy.Header.RecNo, "R", lines));
  ASSERT_EQ(lines.Count(), 1);
  const auto copied = Stored<TPOItemRecord>(poItem_, lines.GetFp(0));
  EXPECT_NE(lines.GetFp(0), line.Header.RecNo);
  EXPECT_EQ(copied.Name.get(), "Kulelager");
  EXPECT_EQ(copied.Ordered, 7);
  EXPECT_EQ(copied.Received, 0);
  // A copied booking number would tie the new line to the source's booking, so that receiving on
  // the copy would change the goods booked for the source.
  EXPECT_EQ(copied.BookInFp, 0);
  EXPECT_EQ(copied.ReceiptLog.get(), "");
  // The same list object is filled again; the count of 1 shows that ListLines replaces its
  // contents and does not add to them.
  ASSERT_TRUE(poItem_.ListLines(source.Header.RecNo, "R", lines));
  EXPECT_EQ(lines.Count(), 1) << "the source keeps its line";
}

TEST_F(POOrders, AccountAndProjectListsHoldEachTextOnce) {
  // One project comes twice and the account is the same on all three orders, so repeated texts
  // have to be merged in both lists.
  for (const char* project : {"Sorteringsanlegg", "Kjølelager", "Sorteringsanlegg"}) {
    TPORecord r;
    po_.InitRecord(&r);
    r.Project.set(project);
    r.Account.set("4010");
    ASSERT_TRUE(po_.WriteRecord(&r));
  }
  const auto projects = po_.GetProjectList();
  ASSERT_EQ(projects.size(), 2u);
  // The list is sorted: "Kjølelager" comes first although its order was written second.
  EXPECT_EQ(projects[0], "Kjølelager");
  EXPECT_EQ(projects[1], "Sorteringsanlegg");
  EXPECT_EQ(po_.GetAccountList(), std::vector<std::string>{"4010"});
}

TEST_F(POOrders, RightsFollowTheUserLevel) {
  struct Case {
    std::int32_t level;
    bool create, remove, administer;
  } cases[] = {{5, false, false, false}, {6, true, false, false}, {7, true, true, false}, {8, true, true, true}};
  for (const Case& c : cases) {
    // The rights are worked out from CurrentUser at the time of the call, so changing the level is
    // enough and no new login is needed.
    CurrentUser.Level = c.level;
    EXPECT_EQ(po_.MayCreate(), c.create) << c.level;
    EXPECT_EQ(po_.MayDelete(), c.remove) << c.level;
    EXPECT_EQ(po_.MayAdminister(), c.administer) << c.level;
  }
}

}  // namespace
