// Reading the order files and the pasted order documents: the fixtures of
// tests/data and variants of them, as tables of cases.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyTime.h"
#include "orders/import/OrderImportText.h"

namespace {

// Reads the file as raw bytes: binary mode keeps line ends and the codepage bytes as they are. A
// file that cannot be opened reads as empty text, which is recorded as a failure with its name,
// yet the caller still gets the empty string and goes on.
std::string Fixture(const std::string& Name) {
  std::ifstream in(std::string(ORDER_IMPORT_DATA) + "/" + Name, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  EXPECT_FALSE(ss.str().empty()) << Name;
  return ss.str();
}

// Replaces the first occurrence only. A From that is not found fails the test, since the variant
// would otherwise be the unchanged fixture and its case would check nothing.
std::string Replaced(std::string Text, const std::string& From, const std::string& To) {
  const std::size_t at = Text.find(From);
  EXPECT_NE(at, std::string::npos) << From;
  if (at != std::string::npos) Text.replace(at, From.size(), To);
  return Text;
}

std::int32_t Day(int Y, int M, int D) { return static_cast<std::int32_t>(EncodeDateValue(Y, M, D)); }

// Stands in for today, so results do not follow the clock. The readers complete short dates from
// it: 0510 becomes 5 October 2026, and a bare 24 becomes 24 December 2026.
const std::int32_t kToday = Day(2026, 12, 18);

// ---------------------------------------------------------------------------
// The own order file

TEST(OwnOrderFile, FirstLineAndLineCountDecideWhetherItIsRead) {
  // Two lines are too few even under a right heading, while a third line may be empty. The words
  // are matched without regard to case, and the version is the trimmed text after the last hyphen:
  // "order-01 " gives 01, and "Version-1 Solvenar - 1" gives 1. It is compared as text, so 1 does
  // not pass for 01.
  struct Case {
    std::vector<std::string> Lines;
    std::string Error;
  } cases[] = {
      {{"Version Solvenar - 01", "x"}, "For få linjer i fil"},
      {{"Version Solvenar - 01", "x", "Item001:1|"}, ""},
      {{"version SOLVENAR order-01 ", "x", ""}, ""},
      {{"Solvenar - 01", "x", ""}, "Versjon ikke funnet i linje 1"},
      {{"Version - 01", "x", ""}, "Ikke gylding Solvenar Ordrefil (linje 1)"},
      {{"Version Solvenar - 02", "x", ""}, "Ordrefil versjon 02 er ikkje støtta (linje 1)"},
      {{"Version-1 Solvenar - 1", "x", ""}, "Ordrefil versjon 1 er ikkje støtta (linje 1)"},
  };
  for (const Case& c : cases) EXPECT_EQ(CheckOwnOrderFile(c.Lines).Error, c.Error) << c.Lines[0];
}

// The prefix is matched without regard to case but must stand in the first column, so one leading
// space is enough to rule a line out.
TEST(OwnOrderFile, ItemLinesAreThoseBeginningWithItemButNotItem000) {
  EXPECT_TRUE(IsOwnOrderItemLine("Item001:4711|"));
  EXPECT_TRUE(IsOwnOrderItemLine("ITEM12:4711|"));
  EXPECT_FALSE(IsOwnOrderItemLine("Item000:header"));
  EXPECT_FALSE(IsOwnOrderItemLine("item000:header"));
  EXPECT_FALSE(IsOwnOrderItemLine(" Item001:4711|"));
  EXPECT_FALSE(IsOwnOrderItemLine("Encoding: ANSI"));
}

TEST(OwnOrderFile, AnItemLineGivesItsFields) {
  const std::vector<std::string> lines =
      TextLines(Cp1252ToUtf8(Fixture("SV-Ordre-three-lines.txt")));
  // Stops here on a wrong count, because lines[2] below would read past the end. The text was
  // converted before it was split, so the expected values are plain UTF-8.
  ASSERT_EQ(lines.size(), 3u);
  const TOwnOrderLine l = ReadOwnOrderLine(lines[2]);
  EXPECT_TRUE(l.CustomerValid);
  EXPECT_EQ(l.CustomerNo, 4711);
  EXPECT_EQ(l.Reference, "Nettbutikk 88");
  EXPECT_EQ(l.OrderDate, Day(2026, 10, 5));
  EXPECT_EQ(l.DeliveryDate, Day(2026, 10, 7));
  EXPECT_EQ(l.ItemNumber, "1001");
  EXPECT_EQ(l.ItemText, "Grønn eple");
  EXPECT_EQ(l.Quantity, 12);
  EXPECT_EQ(l.FreeText, "Kartong");
  EXPECT_DOUBLE_EQ(l.Number, 2.5);
  EXPECT_EQ(l.Rest, "Levér ved porten");
}

TEST(OwnOrderFile, CustomerQuantityNumberAndDatesOfOddFields) {
  // Each kind of field has its own fallback. A quantity that is no number gives 0; a Number that
  // is no number gives 1, but an empty one gives 0. Customer 0 and letters are invalid, while -3
  // and a padded 12 are accepted. Dates need two-digit days and may use dots or slashes: 5.10.2026
  // and the impossible 31.02.2026 both give 0.
  struct Case {
    std::string Line;
    bool Valid;
    std::int32_t Quantity;
    double Number;
    double OrderDate;
  } cases[] = {
      {"Item1:0|r|05.10.2026|x|1|t|3|f|2|z", false, 3, 2, Day(2026, 10, 5)},
      {"Item1:abc|r|31.02.2026|x|1|t|tre|f|to|z", false, 0, 1, 0},
      {"Item1: 12 |r|5.10.2026|x|1|t||f||", true, 0, 0, 0},
      {"Item1:-3|r|01/11/2027|x|1|t|7|f|1,25|", true, 7, 1.25, Day(2027, 11, 1)},
  };
  for (const Case& c : cases) {
    const TOwnOrderLine l = ReadOwnOrderLine(c.Line);
    EXPECT_EQ(l.CustomerValid, c.Valid) << c.Line;
    EXPECT_EQ(l.Quantity, c.Quantity) << c.Line;
    EXPECT_DOUBLE_EQ(l.Number, c.Number) << c.Line;
    EXPECT_DOUBLE_EQ(l.OrderDate, c.OrderDate) << c.Line;
  }
}

// ---------------------------------------------------------------------------
// The Velmora order file

TEST(ForeignOrderFile, TheHeaderNamesTheCustomerByGlnOrByNumber) {
  const std::vector<std::string> gln = TextLines(Fixture("Velmora-ordre-gln.txt"));
  const TForeignOrderHeader h = ReadForeignOrderHeader(gln[1]);
  ASSERT_TRUE(h.Valid);
  EXPECT_EQ(h.Reference, "VM-2026-77");
  // Date and time share one value, the time being a fraction of the day: 10:30 is 10.5 / 24 =
  // 0.4375.
  EXPECT_DOUBLE_EQ(h.OrderDate, EncodeDateValue(2026, 10, 5) + 10.5 / 24);
  EXPECT_DOUBLE_EQ(h.DeliveryDate, EncodeDateValue(2026, 10, 7) + 12.0 / 24);
  EXPECT_TRUE(h.ByGln);
  // The key stays text in both forms; ByGln tells which kind of number it holds. Thirteen digits
  // would not fit a 32-bit integer.
  EXPECT_EQ(h.CustomerKey, "7040000000017");

  const TForeignOrderHeader n = ReadForeignOrderHeader(TextLines(Fixture("Velmora-ordre-nr.txt"))[1]);
  EXPECT_FALSE(n.ByGln);
  EXPECT_EQ(n.CustomerKey, "4711");

  // A line that is no header is reported through Valid, so callers must look at it before using
  // the other fields.
  EXPECT_FALSE(ReadForeignOrderHeader(TextLines(Fixture("Velmora-ordre-no-header.txt"))[1]).Valid);
  EXPECT_FALSE(ReadForeignOrderHeader(" HEADER|1").Valid);
}

TEST(ForeignOrderFile, ItemLinesAndTheEndLine) {
  // The item number is the fourth field and the quantity the ninth. A line cut off after the item
  // number still reads, with quantity 0.
  const TForeignOrderLine l = ReadForeignOrderLine("L|1|x|1001|x|x|x|x|5");
  EXPECT_EQ(l.ItemNumber, "1001");
  EXPECT_EQ(l.Quantity, 5);
  EXPECT_EQ(ReadForeignOrderLine("L|1|x|1001").Quantity, 0);
  // The mark must open the line in capitals; what follows it is optional.
  EXPECT_TRUE(IsForeignOrderEndLine("TREC**|2"));
  EXPECT_TRUE(IsForeignOrderEndLine("TREC**"));
  EXPECT_FALSE(IsForeignOrderEndLine("trec**"));
  EXPECT_FALSE(IsForeignOrderEndLine(" TREC**"));
}

// ---------------------------------------------------------------------------
// Pasted documents

TEST(PastedText, TheLayoutIsKnownByItsKeyWords) {
  // Length is counted in characters, not bytes: nine ø take 18 bytes in UTF-8 and are still too
  // short. A layout needs all its key words, so a purchase order without "utskriftsdatum" and a
  // delivery list without "Produkt" are both Unknown.
  struct Case {
    std::string Text;
    TPasteLayout Layout;
  } cases[] = {
      {"", TPasteLayout::NoText},
      {"123456789", TPasteLayout::NoText},
      {"øøøøøøøøø", TPasteLayout::NoText},
      {"innkjøpsordre behandl av utskriftsdatum", TPasteLayout::PurchaseOrder},
      {"INNKJØPSORDRE Behandl av", TPasteLayout::Unknown},
      {"Leveringsliste\tProdukt", TPasteLayout::DeliveryList},
      {"Leveringsliste uten noe mer", TPasteLayout::Unknown},
  };
  for (const Case& c : cases) EXPECT_EQ(PasteLayoutOf(c.Text), c.Layout) << c.Text;
  EXPECT_EQ(PasteLayoutOf(Fixture("innkjopsordre.txt")), TPasteLayout::PurchaseOrder);
  EXPECT_EQ(PasteLayoutOf(Fixture("leveringsliste.txt")), TPasteLayout::DeliveryList);
}

TEST(PastedText, APurchaseOrderGivesItsHeadAndItsLines) {
  const TPurchaseOrder po = ReadPurchaseOrder(Fixture("innkjopsordre.txt"), kToday);
  EXPECT_EQ(po.Signer, "Kari Innkjøper");
  EXPECT_EQ(po.OrderNo, "4500012345");
  EXPECT_EQ(po.OrderDay, Day(2026, 10, 1));
  EXPECT_EQ(po.DeliveryDay, Day(2026, 10, 5));
  EXPECT_EQ(po.Consignee, "ICA Maxi Haugesund");
  // The loop below indexes three lines, so a wrong count must end the test here.
  ASSERT_EQ(po.Lines.size(), 3u);
  const struct {
    std::int32_t Position, Quantity;
    const char *Number, *Name, *Unit;
  } want[] = {{1, 10, "1001", "Aroma eple 4 kg", "KASSE"},
              {2, 4, "1002", "Pære Conference", "KASSE"},
              // The line holding only its position is joined with the next.
              {3, 2, "9999", "Ukjent vare", "STK"}};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(po.Lines[i].Position, want[i].Position) << i;
    EXPECT_EQ(po.Lines[i].Quantity, want[i].Quantity) << i;
    EXPECT_EQ(po.Lines[i].ItemNumber, want[i].Number) << i;
    EXPECT_EQ(po.Lines[i].ItemName, want[i].Name) << i;
    EXPECT_EQ(po.Lines[i].Unit, want[i].Unit) << i;
    // The delivery day and the order number stand in the document's head and are copied to each
    // line.
    EXPECT_EQ(po.Lines[i].DeliveryDay, Day(2026, 10, 5)) << i;
    EXPECT_EQ(po.Lines[i].Reference, "4500012345") << i;
  }
}

TEST(PastedText, OrderNumberDateAndDeliveryDateOfVariants) {
  const std::string base = Fixture("innkjopsordre.txt");
  // Only the key word changes; the digits of the pickup date stay in the text but no longer count
  // as one.
  const std::string noPickup = Replaced(base, "Hentedato", "Merknad");
  // 0510 is day and month, 241005 is year, month and day. An impossible pickup date such as 3102
  // falls back to today, whereas a missing one falls back to the order date first. In the last
  // case 261001 loses a digit: 26100 is no date, so it is taken as the order number and displaces
  // 4500012345, and with no order date left the delivery day is today.
  struct Case {
    const char* What;
    std::string Text;
    std::string OrderNo;
    std::int32_t OrderDay, DeliveryDay;
  } cases[] = {
      {"date before number", Replaced(base, "4500012345\n261001", "261001\n4500012345"),
       "4500012345", Day(2026, 10, 1), Day(2026, 10, 5)},
      {"six-digit pickup date", Replaced(base, "0510", "241005"), "4500012345", Day(2026, 10, 1),
       Day(2024, 10, 5)},
      {"invalid pickup date", Replaced(base, "0510", "3102"), "4500012345", Day(2026, 10, 1),
       kToday},
      {"no pickup date: the order date", noPickup, "4500012345", Day(2026, 10, 1),
       Day(2026, 10, 1)},
      {"no pickup date and no order date: today", Replaced(noPickup, "261001", "26100"),
       "26100", 0, kToday},
  };
  for (const Case& c : cases) {
    const TPurchaseOrder po = ReadPurchaseOrder(c.Text, kToday);
    EXPECT_EQ(po.OrderNo, c.OrderNo) << c.What;
    EXPECT_EQ(po.OrderDay, c.OrderDay) << c.What;
    EXPECT_EQ(po.DeliveryDay, c.DeliveryDay) << c.What;
    ASSERT_EQ(po.Lines.size(), 3u) << c.What;
    // Checks that the day chosen for the head has reached the last line too.
    EXPECT_EQ(po.Lines[2].DeliveryDay, c.DeliveryDay) << c.What;
  }
}

TEST(PastedText, ADeliveryListGivesProducersAndQuantities) {
  const TDeliveryList list = ReadDeliveryList(Fixture("leveringsliste.txt"), kToday);
  EXPECT_EQ(list.DeliveryDay, Day(2026, 10, 7));
  // Producers follow the columns, and each item's Quantities run parallel to them: the 3 at index
  // 2 of the second item belongs to 9876. An index is valid in both or in neither.
  EXPECT_EQ(list.Producers, (std::vector<std::string>{"4711", "4712", "9876", "4713"}));
  ASSERT_EQ(list.Items.size(), 2u);
  EXPECT_EQ(list.Items[0].Position, 6);
  EXPECT_EQ(list.Items[0].ItemNumber, "1001");
  EXPECT_EQ(list.Items[0].Unit, "KASSE");
  // The quantity beyond the producers' columns is not read.
  EXPECT_EQ(list.Items[0].Quantities, (std::vector<std::int32_t>{10, 4, 0, 0}));
  EXPECT_EQ(list.Items[1].Quantities, (std::vector<std::int32_t>{0, 6, 3, 0}));

  // A date without a month name takes the current month.
  const TDeliveryList plain =
      ReadDeliveryList("LEVERINGSLISTE\nPRODUKT\nx\t24\t1\n", kToday);
  EXPECT_EQ(plain.DeliveryDay, Day(2026, 12, 24));
  // A cell without a day number gives 0 and not today, unlike the purchase order's fallback.
  EXPECT_EQ(ReadDeliveryList("LEVERINGSLISTE\nPRODUKT\nx\tfredag\t1\n", kToday).DeliveryDay, 0);
}

TEST(PastedText, DateForms) {
  // Six characters are year, month and day. Month 13 or a missing digit gives 0, the readers'
  // value for no date.
  EXPECT_EQ(SixCharDay("261001", kToday), Day(2026, 10, 1));
  EXPECT_EQ(SixCharDay("261301", kToday), 0);
  EXPECT_EQ(SixCharDay("26100", kToday), 0);
  // Four characters are day and month, with the year taken from the day passed in. 31 February and
  // a character that is no digit give 0.
  EXPECT_EQ(FourCharDay("0510", kToday), Day(2026, 10, 5));
  EXPECT_EQ(FourCharDay("3102", kToday), 0);
  EXPECT_EQ(FourCharDay("05-1", kToday), 0);
}

}  // namespace
