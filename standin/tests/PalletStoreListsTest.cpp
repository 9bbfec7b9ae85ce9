// The stand-in's pallet-store lists on a real server: the store list's
// filter letters, item number and record mask; a pallet's lines with their
// item and waybill line (list 0 with a format); a waybill line's pallets,
// one line per pallet, with "delivery-crate" for a one-crate pallet (list
// 1004 with a format, while 1004 without one keeps its printable rows); and
// a pallet's line text (2008) in both forms.

#include <cstring>
#include <map>
#include <set>
#include <string>

#include "records/pallets/FraktBrevRecord.h"
#include "records/pallets/FraktbrevItemRecord.h"
#include "records/pallets/PalleItemRecord.h"
#include "records/pallets/PalleRecord.h"
#include "foundation/lib/Sscc.h"
#include "records/products/VareRecord.h"
#include "standin/tests/StandInFixture.h"
#include "testsupport/ListCells.h"

namespace {

class PalletStoreLists : public StandInServerTest {
 protected:
  void SetUp() override {
    StandInServerTest::SetUp();
    if (HasFatalFailure()) return;
    admin = Client();
    pallets = admin->TableNo("Palle");
    lines = admin->TableNo("PalleItem");
    items = admin->TableNo("Vare");
    waybills = admin->TableNo("FraktBrev");
    ASSERT_GT(pallets, 0);
    ASSERT_GT(lines, 0);
    ASSERT_GT(items, 0);
  }

  template <class TRec>
  std::int32_t Store(std::int32_t Table, TRec& Rec) {
    Rec.Header.Flags |= 1;
    std::string data(reinterpret_cast<const char*>(&Rec), sizeof Rec);
    EXPECT_TRUE(admin->Write(Table, data, 1));
    return HeaderOf(data).RecNo;
  }

  std::int32_t Item(const std::string& Nr, const std::string& Name, const std::string& Main = "") {
    TVareRecord v{};
    v.VareNr.set(Nr);
    v.Navn.set(Name);
    v.HovedGruppe.set(Main);
    return Store(items, v);
  }

  std::int32_t Pallet(std::int32_t Nr, double Sent = 0, std::uint8_t Inactive = 0,
                      std::uint8_t Half = 0, std::int32_t Crate = 0, std::int32_t Prefix = 7080001) {
    TPalleRecord p{};
    p.PalleNr = Nr;
    p.DatoLaget = 46000.5;
    p.DatoSendt = Sent;
    p.Deaktivert = Inactive;
    p.Halvfabrikat = Half;
    p.KasseNr = Crate;
    p.Gs1Prefix = Prefix;
    return Store(pallets, p);
  }

  std::int32_t Line(std::int32_t PalleFp, std::int32_t VareFp, std::int32_t Antall,
                    std::int32_t WaybillLine = 0, std::int32_t LevNr = 0, double KgPerUnit = 5,
                    const std::string& Name = "Aroma") {
    TPalleItemRecord l{};
    l.PalleFp = PalleFp;
    l.VareFp = VareFp;
    l.Antall = Antall;
    l.VareNavn.set(Name);
    l.Enhet.set("KART");
    l.KgPrEnhet = KgPerUnit;
    l.FraktBrevItemFp = WaybillLine;
    l.LevNr = LevNr;
    return Store(lines, l);
  }

  std::set<std::int32_t> StoreList(const std::string& Filter, std::int16_t Type = 1002,
                                   std::int32_t Mask = 1) {
    std::set<std::int32_t> out;
    for (const auto& l : List(*admin, pallets, Type, 1015, Filter, 0, 0, 0, Mask).Lines)
      out.insert(l.Fp);
    return out;
  }

  // A list (request 3) with its lines and header.
  TListReply List(TStandInTestClient& c, std::int32_t table, std::int16_t viewType,
                  std::int16_t viewNo, const std::string& filter, std::int32_t l1 = 0,
                  std::int32_t l2 = 0, std::int32_t l3 = 0, std::int32_t mask = 1) {
    return ListReplyOf(c, table, viewType, viewNo, filter, l1, l2, l3, mask);
  }

  // A number cell whatever the decimal separator.
  static double Num(std::string Cell) {
    for (char& ch : Cell)
      if (ch == ',') ch = '.';
    return std::stod(Cell);
  }

  std::unique_ptr<TStandInTestClient> admin;
  std::int32_t pallets = 0, lines = 0, items = 0, waybills = 0;
};

TEST_F(PalletStoreLists, TheFilterLettersAndTheItemNumberChooseThePallets) {
  const std::int32_t apples = Item("123", "Aroma"), pears = Item("456", "Celina");
  const std::int32_t full = Pallet(11), empty = Pallet(12), sent = Pallet(13, 46001);
  const std::int32_t inactive = Pallet(14, 0, 1), half = Pallet(15, 0, 0, 1), other = Pallet(16);
  Line(full, apples, 40);
  Line(sent, apples, 40);
  Line(inactive, apples, 10);
  Line(half, apples, 10);
  Line(other, pears, 20);

  struct Case {
    const char* Filter;
    std::set<std::int32_t> Expected;
  };
  const Case cases[] = {
      {"L||||0|", {full, empty, other}},
      {"LE||||0|", {full, other}},
      {"HLE||||0|", {full, half, other}},
      {"ILE||||0|", {full, inactive, other}},
      {"L,VareNr=123||||0|", {full}},
      {"IHL,VareNr=123||||0|", {full, inactive, half}},
      {"L,VareNr=999||||0|", {}},
      {"S||||0|", {sent}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Filter);
    EXPECT_EQ(StoreList(c.Filter), c.Expected);
    EXPECT_EQ(StoreList(c.Filter, 1005), c.Expected) << "the chooser's list filters alike";
    EXPECT_EQ(StoreList(c.Filter, 1002, 2), c.Expected) << "the menu's record mask 2 alike";
  }
  // Column 2 holds the pallet number, column 4 the packages.
  const TListReply list = List(*admin, pallets, 1002, 1005, "L,VareNr=123||||0|");
  ASSERT_EQ(list.Lines.size(), 1u);
  const auto cells = testsupport::ListCells(list.Lines[0].Text);
  ASSERT_GE(cells.size(), 5u);
  EXPECT_EQ(cells[2], "11");
  EXPECT_EQ(cells[4], "40");
  EXPECT_EQ(cells[1], BuildSscc(7080001, 11)) << "the pallet's SSCC";
}

// Each pallet in store shows the sums of its own lines (the first line's
// item, the packages, the kg), wherever its lines lie among the others',
// and the item filters ask one of its own lines to match: alike when the
// pallets' lines are few and when the line table is read from end to end.
TEST_F(PalletStoreLists, EachPalletInStoreShowsTheSumsOfItsOwnLines) {
  const std::int32_t apples = Item("123", "Aroma", "EPLE"), pears = Item("456", "Celina", "PERE");
  const std::int32_t p1 = Pallet(31), p2 = Pallet(32), sent = Pallet(33, 46001);
  const std::int32_t empty = Pallet(34), p5 = Pallet(35);
  Line(p2, apples, 10, 0, 0, 5, "Eple Aroma");
  Line(p1, pears, 20, 0, 0, 2, "Pære Celina");
  Line(sent, apples, 7);
  Line(p2, pears, 5, 0, 0, 4, "Pære Celina");
  Line(p5, apples, 3, 0, 0, 10, "Eple Aroma");
  Line(p1, pears, 1, 0, 0, 2, "Pære Celina");

  struct TCells {
    std::string Item;
    std::int32_t Packages;
    double Kg;
  };
  const std::map<std::int32_t, TCells> sums = {{p1, {"Pære Celina", 21, 42}},
                                               {p2, {"Eple Aroma", 15, 70}},
                                               {empty, {"", 0, 0}},
                                               {p5, {"Eple Aroma", 3, 30}}};
  struct Case {
    const char* Filter;
    std::set<std::int32_t> Expected;
  };
  const Case cases[] = {
      {"L||||0|", {p1, p2, empty, p5}},
      {"LE||||0|", {p1, p2, p5}},
      {"L,VareNr=456||||0|", {p1, p2}},
      {"L||EPLE||0|", {p2, p5}},
      {"L||PERE||0|", {p1, p2}},
  };
  auto check = [&] {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.Filter);
      const TListReply list = List(*admin, pallets, 1002, 1005, c.Filter, 0, 0, 0, 2);
      std::set<std::int32_t> listed;
      std::int32_t previous = 0;
      for (const auto& l : list.Lines) {
        listed.insert(l.Fp);
        EXPECT_GT(l.Fp, previous) << "in record order";
        previous = l.Fp;
        const auto cells = testsupport::ListCells(l.Text);
        ASSERT_GE(cells.size(), 6u) << l.Text;
        const auto it = sums.find(l.Fp);
        ASSERT_NE(it, sums.end()) << l.Text;
        EXPECT_EQ(cells[3], it->second.Item) << l.Text;
        EXPECT_EQ(cells[4], std::to_string(it->second.Packages)) << l.Text;
        EXPECT_DOUBLE_EQ(Num(cells[5]), it->second.Kg) << l.Text;
      }
      EXPECT_EQ(listed, c.Expected);
    }
  };
  {
    SCOPED_TRACE("a few lines");
    check();
  }
  // Many lines of a sent pallet among the listed pallets' lines: the line
  // table is read whole.
  for (int i = 0; i < 4100; ++i) Line(sent, apples, 1);
  Line(p2, apples, 0, 0, 0, 5, "Eple Aroma");
  {
    SCOPED_TRACE("many lines");
    check();
  }
}

// The overview sends every pallet it lists; the reply names each SSCC that
// more than one of them carries (in the codes' text order) with its
// pallets in the order given, each pallet once.
TEST_F(PalletStoreLists, TheDuplicateCheckNamesEachSharedSsccWithItsPallets) {
  const std::int32_t a = Pallet(11), b = Pallet(12), c = Pallet(11), other = Pallet(11, 0, 0, 0, 0, 7080002);
  const std::int32_t e = Pallet(13), f = Pallet(13);
  const std::string s11 = BuildSscc(7080001, 11), s13 = BuildSscc(7080001, 13);
  ASSERT_LT(s11, s13);
  auto join = [](std::initializer_list<std::int32_t> fps) {
    std::string text;
    for (std::int32_t fp : fps) text += (text.empty() ? "" : ",") + std::to_string(fp);
    return text;
  };
  auto at = [](std::int32_t x) { return std::to_string(x); };
  struct Case {
    std::string Given, Expected;
  };
  const Case cases[] = {
      {join({f, a, b, c, a, 9999, other, e}),
       "SSCC " + s11 + ": " + at(a) + ", " + at(c) + "\r\nSSCC " + s13 + ": " + at(f) + ", " + at(e) + "\r\n"},
      {join({c, b, a}), "SSCC " + s11 + ": " + at(c) + ", " + at(a) + "\r\n"},
      {join({a, b, other, e}), ""},
      {join({a, a}), ""},
      {"", ""},
  };
  for (const auto& x : cases) {
    SCOPED_TRACE(x.Given);
    TStandInTestClient::TQuery q;
    q.S1 = x.Given;
    ASSERT_TRUE(admin->Query(pallets, 2010, q));
    EXPECT_EQ(admin->Result, 1);
    EXPECT_EQ(q.S1, x.Expected);
  }
}

TEST_F(PalletStoreLists, APalletsLinesAndAWaybillLinesPalletsAsTheLoadingScreenReadsThem) {
  const std::int32_t apples = Item("123", "Aroma");
  const std::int32_t waybillLine = 77;
  const std::int32_t plain = Pallet(21), crate = Pallet(22, 0, 0, 0, 12), elsewhere = Pallet(23);
  const std::int32_t first = Line(plain, apples, 30, waybillLine);
  const std::int32_t second = Line(plain, apples, 10, 0);
  Line(crate, apples, 1, waybillLine, 3456, 18.5);
  Line(elsewhere, apples, 40, waybillLine + 1);

  // List 0 with format 1005: quantity, item and waybill line in columns 1-3.
  const TListReply own = List(*admin, lines, 0, 1005, "", plain);
  ASSERT_EQ(own.Lines.size(), 2u);
  std::map<std::int32_t, std::vector<std::string>> byFp;
  for (const auto& l : own.Lines) byFp[l.Fp] = testsupport::ListCells(l.Text);
  EXPECT_EQ(byFp[first][1], "30");
  EXPECT_EQ(byFp[first][2], std::to_string(apples));
  EXPECT_EQ(byFp[first][3], std::to_string(waybillLine));
  EXPECT_EQ(byFp[second][3], "0");

  // List 1004 with format 1003: one line per pallet on the waybill line.
  const TListReply onLine = List(*admin, lines, 1004, 1003, "123", waybillLine);
  std::map<std::int32_t, std::vector<std::string>> pallet;
  for (const auto& l : onLine.Lines) pallet[l.Fp] = testsupport::ListCells(l.Text);
  ASSERT_EQ(pallet.size(), 2u) << "the pallet of another line is not listed";
  EXPECT_EQ(pallet[plain][0], "21");
  EXPECT_EQ(pallet[plain][1], "30") << "only what is on this line counts";
  EXPECT_EQ(pallet[crate][2], "3456-12");
  EXPECT_DOUBLE_EQ(Num(pallet[crate][4]), 18.5);
  EXPECT_DOUBLE_EQ(Num(pallet[plain][4]), 150.0);

  // Without a format list 1004 is still the pallet's printable rows.
  const TListReply print = List(*admin, lines, 1004, 1004, "", plain);
  EXPECT_EQ(print.Lines.size(), 2u);
  EXPECT_NE(print.Header.find("Lev.nr"), std::string::npos);

  // 2008: the same line text for the waybill line, the store form without.
  TStandInTestClient::TQuery q;
  q.I1 = 1003;
  q.I2 = waybillLine;
  q.I3 = crate;
  ASSERT_TRUE(admin->Query(pallets, 2008, q));
  EXPECT_EQ(admin->Result, 1) << q.S1;
  EXPECT_EQ(testsupport::ListCells(q.S1)[2], "3456-12");
  TStandInTestClient::TQuery s;
  s.I1 = 1015;
  s.I3 = plain;
  ASSERT_TRUE(admin->Query(pallets, 2008, s));
  EXPECT_EQ(testsupport::ListCells(s.S1)[2], "21");
  EXPECT_EQ(testsupport::ListCells(s.S1)[4], "40");
  TStandInTestClient::TQuery missing;
  missing.I3 = 9999;
  ASSERT_TRUE(admin->Query(pallets, 2008, missing));
  EXPECT_EQ(admin->Result, 0);
}

}  // namespace
