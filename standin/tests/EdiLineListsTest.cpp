// The EDI workbench's lists of EDI lines over loopback (list 1002, views 11
// and 101): the period, the delivered lines, the sales organisation and the
// handling packing house; the columns the workbench relies on and the
// message format as each line's tag; and a sub-packer's login, which reads,
// lists and writes only the lines its packing house handles.

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "records/orders/BestillingRecord.h"
#include "records/orders/EDIItemRecord.h"
#include "records/orders/EDIRecord.h"
#include "records/shell/UserRecord.h"
#include "standin/tests/StandInFixture.h"

namespace {

// Stores EDI lines and orders through an administrator's client, then compares what the lists and
// single reads give back to that client and to more restricted logins. SetUp finds the table
// numbers the helpers write to. An order has to be added before the line that belongs to it,
// because the line carries the order's record number. Replies are reduced to sets of record
// numbers where only the selection matters, and split into cells where the columns do.
constexpr std::int64_t kOdda = 7080001234567;
constexpr std::int64_t kVoss = 7080007654321;
constexpr std::int32_t kDay = 46000;  // the lines' message day

// Splits a row at its carriage returns and keeps empty cells, so positions stay fixed: "a\r\rb"
// gives "a", "" and "b", and an empty row gives one empty cell.
std::vector<std::string> Cells(const std::string& Line) {
  std::vector<std::string> out;
  std::string rest = Line;
  while (true) {
    const std::size_t cr = rest.find('\r');
    // With no separator left, cr is npos and substr takes the whole remainder, so the last cell is
    // stored before the loop ends.
    out.push_back(rest.substr(0, cr));
    if (cr == std::string::npos) break;
    rest = rest.substr(cr + 1);
  }
  return out;
}

class EdiLineLists : public StandInServerTest {
 protected:
  void SetUp() override {
    StandInServerTest::SetUp();
    // Stops here if the base fixture failed, since the client below needs its server.
    if (HasFatalFailure()) return;
    admin_ = Client();
    lines_ = admin_->TableNo("EDIItem");
    orders_ = admin_->TableNo("Bestilling");
    ASSERT_GT(lines_, 0);
  }

  // Adds one line as the administrator and returns the record number found in the buffer after the
  // write. Lines with the same Message belong to one EDI message; an OrderFp of 0 means the line
  // has no order.
  std::int32_t AddLine(const char* OrderNo, std::uint8_t Format, std::int32_t Day,
                       std::int64_t PackingHouse, const char* SalesOrg = "COOP",
                       std::int32_t Message = 1, std::int32_t OrderFp = 0) {
    auto r = NewActiveRecord<TEDIItemRecord>();
    r.EdiFp = Message;
    r.OrderNo.set(OrderNo);
    r.Format = Format;
    // Half a day past midnight, so that a period ending on the line's day must count that day
    // whole: a line of day 46001 carries 46001.5, which a plain comparison with 46001 would leave
    // out.
    r.MessageDate = Day + 0.5;
    r.GlnPackingHouse = PackingHouse;
    r.PackingHouseName.set(PackingHouse == kOdda ? "Odda" : PackingHouse == kVoss ? "Voss" : "");
    r.SalesOrg.set(SalesOrg);
    r.Ready = 1;
    r.Confirmed = Day + 0.25;
    r.LoadId.set("LOAD-7");
    r.BestillingFp = OrderFp;
    std::string bytes(reinterpret_cast<const char*>(&r), sizeof r);
    EXPECT_TRUE(admin_->Write(lines_, bytes, 1));
    return HeaderOf(bytes).RecNo;
  }

  // Packed decides whether the lines of this order count as delivered: 4 of 10 is already enough,
  // 0 leaves them open.
  std::int32_t AddOrder(double Packed) {
    auto o = NewActiveRecord<TBestillingRecord>();
    o.Antall = 10;
    o.AntallPakket = Packed;
    std::string bytes(reinterpret_cast<const char*>(&o), sizeof o);
    EXPECT_TRUE(admin_->Write(orders_, bytes, 1));
    return HeaderOf(bytes).RecNo;
  }

  static std::set<std::int32_t> Fps(const TListReply& List) {
    std::set<std::int32_t> out;
    for (const auto& l : List.Lines) out.insert(l.Fp);
    return out;
  }

  std::unique_ptr<TStandInTestClient> admin_;
  std::int32_t lines_ = 0;
  std::int32_t orders_ = 0;
};

TEST_F(EdiLineLists, TheWorkbenchListFiltersThePeriodDeliveredSalesOrgAndPackingHouse) {
  const std::int32_t delivered = AddOrder(4);
  const std::int32_t open = AddOrder(0);
  const std::int32_t a = AddLine("PO-1", 1, kDay, kOdda, "COOP", 1, open);
  const std::int32_t b = AddLine("PO-1", 1, kDay, kVoss, "COOP", 1, delivered);
  // This line has no order at all and still counts as not delivered, so the default list shows it.
  const std::int32_t c = AddLine("Z-9", 4, kDay + 1, kOdda, "ZADO", 2);
  // Forty days back is outside the window that starts at kDay - 30, so only an open period brings
  // this line in.
  const std::int32_t before = AddLine("PO-0", 2, kDay - 40, kOdda, "ICA", 3);

  // The filter's fields are separated by bars: "A" in the first adds the delivered lines, the
  // second names the sales organisation and the fourth the packing house, where 0 takes any. First
  // and Last at 0 leave the period open.
  const struct {
    const char* Case;
    std::string Filter;
    std::int32_t First, Last;
    std::set<std::int32_t> Expected;
  } cases[] = {
      {"the period, without delivered lines", "|||0", kDay - 30, kDay + 5, {a, c}},
      {"delivered lines too", "A|||0", kDay - 30, kDay + 5, {a, b, c}},
      {"an open period", "A|||0", 0, 0, {a, b, c, before}},
      {"one sales organisation", "A|ZADO||0", kDay - 30, kDay + 5, {c}},
      {"one packing house", "A|||" + std::to_string(kVoss), kDay - 30, kDay + 5, {b}},
      {"the last day is whole", "A|||0", kDay + 1, kDay + 1, {c}},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.Case);
    EXPECT_EQ(Fps(ListReplyOf(*admin_, lines_, 1002, 11, t.Filter, 0, t.First, t.Last)),
              t.Expected);
  }

  // The columns the workbench relies on, and the format as the tag.
  const TListReply list = ListReplyOf(*admin_, lines_, 1002, 11, "A|||0", 0, 0, 0);
  for (const auto& l : list.Lines) {
    const std::vector<std::string> cells = Cells(l.Text);
    // Fatal, because the checks below index as far as cell 15.
    ASSERT_GE(cells.size(), 16u);
    if (l.Fp == c) {
      EXPECT_EQ(l.Tag, 4);
      EXPECT_EQ(cells[1], "Z-9");
      EXPECT_EQ(cells[13], "#Y");
      EXPECT_FALSE(cells[14].empty());
      EXPECT_EQ(cells[15], "LOAD-7");
    }
    if (l.Fp == before) EXPECT_EQ(l.Tag, 2);
  }

  // View 101: the lines of a message, or of an order number.
  EXPECT_EQ(Fps(ListReplyOf(*admin_, lines_, 1002, 101, "", 1)), (std::set<std::int32_t>{a, b}));
  // The fifth field holds an order number and is matched without regard to case: "z-9" finds the
  // line stored as "Z-9".
  EXPECT_EQ(Fps(ListReplyOf(*admin_, lines_, 1002, 101, "A||||z-9")), (std::set<std::int32_t>{c}));
}

TEST_F(EdiLineLists, ASubPackerReachesOnlyTheLinesItsPackingHouseHandles) {
  const std::int32_t own = AddLine("PO-1", 1, kDay, kOdda);
  const std::int32_t other = AddLine("PO-1", 1, kDay, kVoss);
  AddShapedUser("odda", "pw-odda-1", 5, [](TUserRecord& u) {
    u.IsSubPacker = 1;
    u.GLN = kOdda;
  });
  // This sub-packer gets no GLN; the end of the test uses it to show that a missing packing house
  // matches nothing rather than everything.
  AddShapedUser("blank", "pw-blank-1", 5, [](TUserRecord& u) { u.IsSubPacker = 1; });
  auto odda = Client("odda", "pw-odda-1");

  // Whatever packing house the filter names, the sub-packer's own.
  EXPECT_EQ(Fps(ListReplyOf(*odda, lines_, 1002, 11, "A|||0", 0, 0, 0)),
            (std::set<std::int32_t>{own}));
  EXPECT_EQ(Fps(ListReplyOf(*odda, lines_, 1002, 11, "A|||" + std::to_string(kVoss), 0, 0, 0)),
            (std::set<std::int32_t>{own}));
  // Message 1 holds both lines, so the restriction applies in this view as well.
  EXPECT_EQ(Fps(ListReplyOf(*odda, lines_, 1002, 101, "", 1)), (std::set<std::int32_t>{own}));

  std::string record;
  ASSERT_TRUE(odda->Read(lines_, own, 0, record, sizeof(TEDIItemRecord)));
  EXPECT_FALSE(odda->Read(lines_, other, 0, record, sizeof(TEDIItemRecord)));

  // Its own line it changes; it cannot hand it to another packing house,
  // nor store a line for one.
  ASSERT_TRUE(odda->Read(lines_, own, 1, record, sizeof(TEDIItemRecord)));
  TEDIItemRecord line{};
  std::memcpy(&line, record.data(), sizeof line);
  line.PaymentRef.set("REF-1");
  std::string bytes(reinterpret_cast<const char*>(&line), sizeof line);
  EXPECT_TRUE(odda->Write(lines_, bytes, 1));
  // Read again after the accepted write, so that the packing house is the only thing changed in
  // the next one and must be the reason it is refused.
  ASSERT_TRUE(odda->Read(lines_, own, 1, record, sizeof(TEDIItemRecord)));
  std::memcpy(&line, record.data(), sizeof line);
  line.GlnPackingHouse = kVoss;
  bytes.assign(reinterpret_cast<const char*>(&line), sizeof line);
  EXPECT_FALSE(odda->Write(lines_, bytes, 1));
  // A record never stored before, which tests the rule on creation as well as on change.
  auto fresh = NewActiveRecord<TEDIItemRecord>();
  fresh.GlnPackingHouse = kVoss;
  bytes.assign(reinterpret_cast<const char*>(&fresh), sizeof fresh);
  EXPECT_FALSE(odda->Write(lines_, bytes, 1));

  // The administrator's copy shows both outcomes: the payment reference was kept, and the refused
  // move to the other packing house left no trace.
  ASSERT_TRUE(admin_->Read(lines_, own, 0, record, sizeof(TEDIItemRecord)));
  std::memcpy(&line, record.data(), sizeof line);
  EXPECT_EQ(line.PaymentRef.get(), "REF-1");
  EXPECT_EQ(line.GlnPackingHouse, kOdda);

  // A sub-packer without a GLN reaches no line.
  auto blank = Client("blank", "pw-blank-1");
  EXPECT_TRUE(ListReplyOf(*blank, lines_, 1002, 11, "A|||0", 0, 0, 0).Lines.empty());
  EXPECT_FALSE(blank->Read(lines_, own, 0, record, sizeof(TEDIItemRecord)));
}

TEST_F(EdiLineLists, OutsideLoginsWriteNoEdiRecords) {
  const std::int32_t own = AddLine("PO-1", 1, kDay, kOdda);
  // A LoginKind of 1 is what sets this user apart; unlike the sub-packer it may not even read a
  // line.
  AddShapedUser("grower", "pw-grower-1", 5, [](TUserRecord& u) { u.LoginKind = 1; });
  auto grower = Client("grower", "pw-grower-1");
  std::string record;
  EXPECT_FALSE(grower->Read(lines_, own, 0, record, sizeof(TEDIItemRecord)));
  auto fresh = NewActiveRecord<TEDIItemRecord>();
  std::string bytes(reinterpret_cast<const char*>(&fresh), sizeof fresh);
  EXPECT_FALSE(grower->Write(lines_, bytes, 1));
  auto message = NewActiveRecord<TEDIRecord>();
  bytes.assign(reinterpret_cast<const char*>(&message), sizeof message);
  // The table number comes from the administrator's client, so the refusal concerns the write
  // itself and not the grower's own lookup of the table.
  EXPECT_FALSE(grower->Write(admin_->TableNo("EDI"), bytes, 1));
}

}  // namespace
