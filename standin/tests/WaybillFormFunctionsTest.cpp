// What the waybill edit form and the ramp's screen ask of a real stand-in:
// the lines of one waybill (list 1002 of "FraktbrevItem", by L1 or by the
// filter text), where a pallet is (function 2009 of "Palle"), and a
// pallet's lines as quantity, item and waybill line (list 0 of "PalleItem"
// in formats 1003 and 1005).

#include <cstring>
#include <string>
#include <vector>

#include "records/pallets/FraktBrevRecord.h"
#include "records/pallets/FraktbrevItemRecord.h"
#include "records/pallets/PalleItemRecord.h"
#include "records/pallets/PalleRecord.h"
#include "standin/tests/StandInClient.h"
#include "standin/tests/StandInFixture.h"
#include "testsupport/ListCells.h"

namespace {

// The helpers build waybills, pallets and their lines through the client they are given and return
// the record numbers, which the tests then use as links and as the expected content of lists.
class WaybillFormFunctions : public StandInServerTest {
 protected:
  // Callers pass value-initialised records, and the first byte is set to 1 here in the copy that
  // goes out. Write puts the new number into that copy, from which it is returned; a failed write
  // is reported but does not stop the test.
  template <class TRec>
  static std::int32_t Append(TStandInTestClient& c, std::int32_t table, const TRec& Rec) {
    std::string bytes(reinterpret_cast<const char*>(&Rec), sizeof Rec);
    bytes[0] = 1;
    EXPECT_TRUE(c.Write(table, bytes, 1));
    return HeaderOf(bytes).RecNo;
  }
  static std::int32_t WaybillLine(TStandInTestClient& c, std::int32_t table, std::int32_t waybill) {
    TFraktbrevItemRecord l{};
    l.FraktBrevFp = waybill;
    l.VareTekst.set("Epler");
    return Append(c, table, l);
  }
  // The last three arguments are the item, the number of boxes and the waybill line. A line of 0
  // means that this part of the pallet is on no waybill line yet.
  static std::int32_t PalletLine(TStandInTestClient& c, std::int32_t table, std::int32_t pallet,
                                 std::int32_t item, std::int32_t boxes, std::int32_t line) {
    TPalleItemRecord l{};
    l.PalleFp = pallet;
    l.VareFp = item;
    l.Antall = boxes;
    l.FraktBrevItemFp = line;
    return Append(c, table, l);
  }
  // A list (request 3) as the client asks it.
  static TListReply List(TStandInTestClient& c, std::int32_t table, std::int16_t viewType,
                         std::int16_t viewNo, const std::string& filter, std::int32_t l1 = 0) {
    // The request is a bare sequence of fields without names, so their order and widths must stay
    // as they are. l1 is the second 32-bit number, and the filter text comes last.
    EXPECT_TRUE(c.Request(3, table, [&](TFieldStream& s) {
      s.WriteInt16(viewType);
      s.WriteInt16(viewNo);
      s.WriteInt32(1);
      s.WriteInt32(l1);
      s.WriteInt32(0);
      s.WriteInt32(0);
      s.WriteText(filter);
    }, true));
    TListReply list;
    EXPECT_TRUE(list.Read(c.Reply()));
    return list;
  }
  // Keeps the order of the reply, so comparing with a list of numbers checks the order, missing
  // lines and surplus lines in one step.
  static std::vector<std::int32_t> Fps(const TListReply& List) {
    std::vector<std::int32_t> fps;
    for (const auto& l : List.Lines) fps.push_back(l.Fp);
    return fps;
  }
};

TEST_F(WaybillFormFunctions, TheLinesOfOneWaybillAreListedByNumberOrFilter) {
  auto admin = Client();
  const std::int32_t waybills = admin->TableNo("FraktBrev");
  const std::int32_t lines = admin->TableNo("FraktbrevItem");
  ASSERT_GT(lines, 0);
  const std::int32_t w1 = Append(*admin, waybills, TFraktBrevRecord{});
  const std::int32_t w2 = Append(*admin, waybills, TFraktBrevRecord{});
  const std::int32_t a = WaybillLine(*admin, lines, w1);
  // Stored between the two lines of the first waybill, so the list for w1 has to pick its lines
  // out by waybill; a run of neighbouring records would contain this one.
  const std::int32_t other = WaybillLine(*admin, lines, w2);
  const std::int32_t b = WaybillLine(*admin, lines, w1);

  // The waybill is given once through l1 and once as filter text with l1 left at 0, and both ways
  // must select by it.
  EXPECT_EQ(Fps(List(*admin, lines, 1002, 1003, "", w1)), (std::vector<std::int32_t>{a, b}));
  EXPECT_EQ(Fps(List(*admin, lines, 1002, 1003, std::to_string(w2))),
            (std::vector<std::int32_t>{other}));
  // With neither of the two given the list is empty. It must not fall back to the lines of all
  // waybills.
  EXPECT_TRUE(List(*admin, lines, 1002, 1003, "", 0).Lines.empty());
}

TEST_F(WaybillFormFunctions, WhereAPalletIsComesFromItsLinesElseItsOwnWaybill) {
  auto admin = Client();
  const std::int32_t pallets = admin->TableNo("Palle");
  const std::int32_t palletLines = admin->TableNo("PalleItem");
  const std::int32_t waybills = admin->TableNo("FraktBrev");
  const std::int32_t lines = admin->TableNo("FraktbrevItem");
  const std::int32_t w1 = Append(*admin, waybills, TFraktBrevRecord{});
  const std::int32_t w2 = Append(*admin, waybills, TFraktBrevRecord{});
  const std::int32_t line = WaybillLine(*admin, lines, w2);

  TPalleRecord onLine{};
  onLine.FraktBrevFp = w1;  // the line's waybill wins
  const std::int32_t p1 = Append(*admin, pallets, onLine);
  // The first line of this pallet is on no waybill line, the second one is. The answer has to look
  // past the first line before it falls back to the pallet's own waybill.
  PalletLine(*admin, palletLines, p1, 7, 10, 0);
  PalletLine(*admin, palletLines, p1, 7, 10, line);
  TPalleRecord onWaybill{};
  onWaybill.FraktBrevFp = w1;
  const std::int32_t p2 = Append(*admin, pallets, onWaybill);
  PalletLine(*admin, palletLines, p2, 7, 10, 0);
  // Neither lines nor a waybill: the pallet exists but is nowhere, which is answered with zeros.
  const std::int32_t p3 = Append(*admin, pallets, TPalleRecord{});

  struct Case {
    std::int32_t Pallet, Line, Waybill;
  };
  for (const Case c : {Case{p1, line, w2}, Case{p2, 0, w1}, Case{p3, 0, 0}}) {
    SCOPED_TRACE(c.Pallet);
    TStandInTestClient::TQuery q;
    // I1 takes the pallet in and brings the waybill line out, and I2 brings the waybill. For the
    // first pallet that is line and w2, although the pallet record itself names w1.
    q.I1 = c.Pallet;
    ASSERT_TRUE(admin->Query(pallets, 2009, q));
    // Result is 1 for the third pallet too. It tells that the pallet was found, not that it is on
    // a waybill.
    EXPECT_EQ(admin->Result, 1) << q.S1;
    EXPECT_EQ(q.I1, c.Line);
    EXPECT_EQ(q.I2, c.Waybill);
  }
  TStandInTestClient::TQuery missing;
  // A number well past the last pallet stored here, so no record has it. Result 0 sets this apart
  // from an existing pallet without a waybill.
  missing.I1 = p3 + 100;
  ASSERT_TRUE(admin->Query(pallets, 2009, missing));
  EXPECT_EQ(admin->Result, 0);
  EXPECT_EQ(missing.I1, 0);
}

TEST_F(WaybillFormFunctions, APalletsLinesGiveQuantityItemAndWaybillLine) {
  auto admin = Client();
  const std::int32_t pallets = admin->TableNo("Palle");
  const std::int32_t palletLines = admin->TableNo("PalleItem");
  const std::int32_t p = Append(*admin, pallets, TPalleRecord{});
  const std::int32_t other = Append(*admin, pallets, TPalleRecord{});
  const std::int32_t l1 = PalletLine(*admin, palletLines, p, 41, 25, 0);
  const std::int32_t l2 = PalletLine(*admin, palletLines, p, 42, 15, 88);
  // The same item on another pallet, which must stay out of the list for p.
  PalletLine(*admin, palletLines, other, 41, 5, 0);

  // The ramp reads format 1005: column 1 the quantity, 2 the item, 3 the
  // waybill line.
  const TListReply list = List(*admin, palletLines, 0, 1005, "", p);
  // ASSERT, because the next line takes the first two entries by index. In the same way the size
  // checks below guard the access to cells 1 to 3.
  ASSERT_EQ(Fps(list), (std::vector<std::int32_t>{l1, l2}));
  const auto first = testsupport::ListCells(list.Lines[0].Text), second = testsupport::ListCells(list.Lines[1].Text);
  ASSERT_GE(first.size(), 4u);
  ASSERT_GE(second.size(), 4u);
  EXPECT_EQ(first[1], "25");
  EXPECT_EQ(first[2], "41");
  EXPECT_EQ(first[3], "0");
  EXPECT_EQ(second[1], "15");
  EXPECT_EQ(second[2], "42");
  EXPECT_EQ(second[3], "88");
}

}  // namespace
