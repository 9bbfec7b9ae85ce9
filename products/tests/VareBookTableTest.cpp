// The stock booking tables against a real stand-in: bookings with the stock
// flag change the item's count on the server, the grading's booking
// function, consumption, new adjustments and the period lists.

#include <gtest/gtest.h>

#include <cmath>

#include "foundation/lib/Clock.h"
#include "foundation/lib/MyTime.h"
#include "products/tests/VareBookFixture.h"
#include "ui/grid/MyView.h"

namespace vareboktest {
namespace {

// Dato counts days with the time of day as the fraction, while an adjustment's Dag is a whole day.
// The floor drops the fraction so that the two can be compared.
std::int32_t TodayNo() { return static_cast<std::int32_t>(std::floor(NowDateTime())); }

class VareBookTable : public VareBookFixture {};

TEST_F(VareBookTable, CountedBookingsMoveTheCountAndUncountedOnesDoNot) {
  const std::int32_t item = AddItem("Eplemost", 10);
  const double now = NowDateTime();
  // The record number is kept because the later steps change, move and delete this same booking.
  // The last argument is the stock flag: 1 makes the count follow, here 10 + 5 = 15.
  const std::int32_t in = bookIn_.Book(now, item, "Eplemost", "Kasse", 5, "inn", 1);
  ASSERT_GT(in, 0);
  EXPECT_EQ(Count(item), 15);
  ASSERT_GT(bookUt_.Book(now, item, "Eplemost", "Kasse", 3, "ut", 1), 0);
  EXPECT_EQ(Count(item), 12);
  ASSERT_GT(bookIn_.Book(now, item, "Eplemost", "Kasse", 7, "palle", 0), 0);
  ASSERT_GT(bookUt_.Book(now, item, "Eplemost", "Kasse", 4, "hjemmepakket", 0), 0);
  EXPECT_EQ(Count(item), 12) << "bookings with the flag 0 leave the count alone";

  // A counted booking changed later moves the count by the difference.
  TVareBookInRecord r;
  // The stored booking says 5, so writing 8 adds only the 3 between them: 12 + 3 = 15.
  ASSERT_TRUE(bookIn_.ReadAndLock(in, &r));
  r.Antall = 8;
  ASSERT_TRUE(bookIn_.WriteRecord(&r));
  EXPECT_EQ(Count(item), 15);

  // Moved to another item: taken back from the first, applied to the second.
  const std::int32_t other = AddItem("Pæremost", 0);
  // The booking now holds 8, so the first item drops from 15 to 7 and the other rises from 0 to 8.
  ASSERT_TRUE(bookIn_.ReadAndLock(in, &r));
  r.VareFp = other;
  ASSERT_TRUE(bookIn_.WriteRecord(&r));
  EXPECT_EQ(Count(item), 7);
  EXPECT_EQ(Count(other), 8);
  // What is available follows the count in store.
  EXPECT_EQ(Stored<TVareRecord>(vare_, item).Tilgjengelig, 7);
  EXPECT_EQ(Stored<TVareRecord>(vare_, other).Tilgjengelig, 8);

  // Deleting a booking leaves the count to whoever deletes it.
  ASSERT_TRUE(bookIn_.DeleteRecord(in, 0, 0, 0, std::string()));
  EXPECT_EQ(Count(other), 8);
}

TEST_F(VareBookTable, TheStoredBookingHoldsWhatWasBooked) {
  const std::int32_t item = AddItem("Kartong", 100);
  // Day comes first, then month, and the added 0.5 is noon. The stored Dato must keep that half
  // day.
  const double when = EncodeDayNumber(3, 2, 2026) + 0.5;
  const std::int32_t fp = bookUt_.Book(when, item, "Kartong", "Stk", 2, "Forbruk", 1);
  ASSERT_GT(fp, 0);
  const auto r = Stored<TVareBookUtRecord>(bookUt_, fp);
  EXPECT_DOUBLE_EQ(r.Dato, when);
  EXPECT_EQ(r.Bruker.get(), "Administrator Account");
  EXPECT_EQ(r.VareFp, item);
  EXPECT_EQ(r.VareNavn.get(), "Kartong");
  EXPECT_EQ(r.Enhet.get(), "Stk");
  EXPECT_EQ(r.Antall, 2);
  EXPECT_EQ(r.Anmerk.get(), "Forbruk");
  EXPECT_EQ(r.Lager, 1);
}

TEST_F(VareBookTable, BookFromSortingCreatesThenUpdatesOneCountedBooking) {
  const std::int32_t item = AddItem("Juice", 20);
  // The record number 0 asks for a new booking, and its number is returned for later calls.
  const std::int32_t fp = bookIn_.BookFromSorting(0, item, 4, "Sortering", "Sortert 1");
  ASSERT_GT(fp, 0);
  EXPECT_EQ(Count(item), 24);
  // Passing the number back rewrites the same booking from 4 to 6, so the count goes from 24 to
  // 26, not to 30.
  EXPECT_EQ(bookIn_.BookFromSorting(fp, item, 6, "Sortering", "Sortert 2"), fp);
  EXPECT_EQ(Count(item), 26) << "the update counts only the difference";
  const auto r = Stored<TVareBookInRecord>(bookIn_, fp);
  EXPECT_EQ(r.Antall, 6);
  EXPECT_EQ(r.Anmerk.get(), "Sortert 2");
  EXPECT_EQ(r.VareNavn.get(), "Juice");
  EXPECT_EQ(r.Lager, 1);
  EXPECT_EQ(bookIn_.BookFromSorting(0, 9999, 3, "Sortering", "x"), 0) << "no such item";
}

TEST_F(VareBookTable, ConsumedQuantitiesTakeHalvesToEven) {
  // The quantities per unit are exact in binary, so the products are true halves: 0.25 x 6 = 1.5
  // gives 2, 0.25 x 10 = 2.5 also gives 2, and 0.5 x 1 gives 0.
  struct Case {
    double per;
    std::int32_t antall, expected;
  } cases[] = {{0.25, 6, 2}, {0.25, 10, 2}, {0.75, 10, 8}, {0.5, 1, 0}, {0.5, 3, 2}, {1.0, 7, 7}};
  for (const auto& c : cases)
    EXPECT_EQ(TdBVareBookUt::ConsumedQuantity(c.per, c.antall), c.expected)
        << c.per << " x " << c.antall;
}

TEST_F(VareBookTable, ConsumptionBooksEveryEntryUpToTheEighth) {
  const std::int32_t crate = AddItem("Kasse", 50);
  const std::int32_t label = AddItem("Etikett", 50);
  TVareRecord item;
  // This item is never stored. Its entries only point at the two stored items whose counts are to
  // fall.
  vare_.InitRecord(&item);
  item.Navn.set("Eple 6 kg");
  item.Forbruk[0].VareFp = crate;
  item.Forbruk[0].VareNavn.set("Kasse");
  item.Forbruk[0].Antall = 0.25;
  item.Forbruk[5].VareFp = label;  // the sixth entry
  item.Forbruk[5].VareNavn.set("Etikett");
  item.Forbruk[5].Antall = 1;
  // Six units take 0.25 x 6 = 1.5, rounded to 2 crates, and 6 labels. The unused entries between
  // the first and the sixth must not end the loop.
  EXPECT_EQ(bookUt_.BookConsumption(item, 6, NowDateTime(), "test"), 2);
  EXPECT_EQ(Count(crate), 48);
  EXPECT_EQ(Count(label), 44);
}

TEST_F(VareBookTable, NewAdjustmentStartsWithTheOverviewsItemOrEmpty) {
  const std::int32_t item = AddItem("Plastpose", 10, 2.5, "Stk");
  TView grid;
  // The new adjustment finds its item through the grid's L1.
  grid.ViewCtl.L1 = item;
  TVareJusteringRecord r;
  ASSERT_TRUE(justering_.InitNewRecord(std::string(), &r, &grid));
  EXPECT_EQ(r.VareFp, item);
  EXPECT_EQ(r.Foer, 10);
  EXPECT_EQ(r.Endring, -1);
  EXPECT_EQ(r.VareNavn.get(), "Plastpose");
  EXPECT_EQ(r.Enhet.get(), "Stk");
  EXPECT_DOUBLE_EQ(r.Pris, 2.5);
  EXPECT_EQ(r.Bruker.get(), "Administrator Account");
  EXPECT_EQ(r.Dag, TodayNo());

  // L1 is left unset here. The record still holds the first adjustment, so these checks also prove
  // that old values are cleared.
  TView menuGrid;
  ASSERT_TRUE(justering_.InitNewRecord(std::string(), &r, &menuGrid));
  EXPECT_EQ(r.VareFp, 0);
  EXPECT_EQ(r.Endring, 0);
  EXPECT_EQ(r.Dag, 0);
  EXPECT_EQ(r.Bruker.get(), "");
  grid.ViewCtl.L1 = 4711;  // an item that cannot be read
  ASSERT_TRUE(justering_.InitNewRecord(std::string(), &r, &grid));
  EXPECT_EQ(r.VareFp, 0);
}

TEST_F(VareBookTable, AdjustmentsAreOnlyALog) {
  const std::int32_t fp = AddItem("Palle", 5, 100);
  TVareRecord item = Stored<TVareRecord>(vare_, fp);
  // Foer comes out as the item's count of 5, and the change of -2 is only recorded. Code that
  // wants the stock to move must change the count itself.
  const std::int32_t adj = justering_.WriteAdjustment(item, -2, "Knust", JusteringKassering);
  ASSERT_GT(adj, 0);
  EXPECT_EQ(Count(fp), 5);
  const auto r = Stored<TVareJusteringRecord>(justering_, adj);
  EXPECT_EQ(r.Foer, 5);
  EXPECT_EQ(r.Endring, -2);
  EXPECT_EQ(r.Grunn.get(), "Knust");
  EXPECT_EQ(r.Type, JusteringKassering);
  EXPECT_DOUBLE_EQ(r.Pris, 100);
}

TEST_F(VareBookTable, ListsShowTheItemsBookingsOfThePeriod) {
  const std::int32_t a = AddItem("A", 0), b = AddItem("B", 0);
  const std::int32_t jan10 = EncodeDayNumber(10, 1, 2026), feb10 = EncodeDayNumber(10, 2, 2026);
  ASSERT_GT(bookIn_.Book(jan10 + 0.3, a, "A", "", 1, "", 1), 0);
  ASSERT_GT(bookIn_.Book(feb10 + 0.9, a, "A", "", 1, "", 1), 0);
  ASSERT_GT(bookIn_.Book(feb10, b, "B", "", 1, "", 1), 0);
  // An item of 0 lists every item's bookings, and 0 for both days sets no period.
  EXPECT_EQ(ListCount(bookIn_, VareBookView::PeriodType, 0, 0, 0), 3);
  EXPECT_EQ(ListCount(bookIn_, VareBookView::PeriodType, a, 0, 0), 2);
  // The booking at feb10 + 0.9 lies after the bare day number, so the last day must reach to its
  // end for both to be found.
  EXPECT_EQ(ListCount(bookIn_, VareBookView::PeriodType, 0, feb10, feb10), 2)
      << "the whole last day";
  EXPECT_EQ(ListCount(bookIn_, VareBookView::PeriodType, a, jan10, jan10), 1);

  TVareRecord item = Stored<TVareRecord>(vare_, a);
  TVareJusteringRecord r;
  // This only fills the record. The day is replaced before the write so that the adjustment falls
  // on 10 January.
  justering_.InitAdjustment(r, item, 1, "", JusteringVaretelling);
  r.Dag = jan10;
  ASSERT_TRUE(justering_.WriteRecord(&r));
  EXPECT_EQ(ListCount(justering_, VareJusteringView::PeriodType, a, jan10, jan10), 1);
  EXPECT_EQ(ListCount(justering_, VareJusteringView::PeriodType, b, 0, 0), 0);
  // The only adjustment is from 10 January, before the first day asked for.
  EXPECT_EQ(ListCount(justering_, VareJusteringView::PeriodType, 0, feb10, 0), 0);
}

}  // namespace
}  // namespace vareboktest
