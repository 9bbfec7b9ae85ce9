// The delivery analyses' lists on a real StandInServer: the error codes as
// plain tests on the delivery record, the discarded kg of sorted
// deliveries, the gross value of one year, a grower's login getting only
// its own member's lines whatever member it names, and every producer's
// sums per sub group only where two other producers are in them.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "foundation/lib/MyTime.h"
#include "records/deliveries/LeveringAnalyseLists.h"
#include "records/deliveries/LeveringRecord.h"
#include "standin/tests/StandInDeliveryTestSupport.h"

namespace {

namespace V = LeveringAnalyseView;

// Stores deliveries that differ from a faultless one in a chosen field and checks which lines and
// sums the analysis lists give back. Deliver supplies the faultless record and lets the caller
// alter it just before it is stored. Errors, and small lambdas in the tests, then ask for a list
// with a fixed filter and period. The same list is asked for by the administrator and by a
// grower's login, so the difference between the replies is the access rule. Lists on the member
// table give member record numbers, those on the delivery table give deliveries or sums.
class StandInDeliveryAnalysis : public StandInDeliveryTest {
 protected:
  // The function in more runs last, after the defaults, so it can override any of them, the date
  // and the number included. The returned record number is what the lists are compared with.
  std::int32_t Deliver(std::int32_t member, int month, int day,
                       const std::function<void(TLeveringRecord&)>& more = {}) {
    TLeveringRecord d = Delivery(member);
    d.MedlemNr = member == memberA_ ? 1001 : (member == memberB_ ? 1002 : 1003);
    d.ProdusentNavn.set("Navn");
    // Counting up gives each delivery its own number, so none counts as a duplicate unless a test
    // sets the same number twice.
    d.LeveringNr = ++number_;
    d.SalgsOrg.set("ZADO");
    d.Hovedgruppe.set("EPLE");
    d.Undergruppe.set("AROMA");
    d.Enhet.set("KASSE");
    d.AntKasser = 10;
    d.KgVegd = 100;
    d.PrisGruppe[0].PrisGruppeFp = 1;
    d.PrisGruppe[0].Navn.set("Kl1");
    d.PrisGruppe1Andel = 100;
    // The added 0.4 is a time of day, so the stored date is not a whole number while the period
    // asked for is in whole days.
    d.LeveringsDato = EncodeDateValue(2024, month, day) + 0.4;
    if (more) more(d);
    return Store(d);
  }
  // EncodeDayNumber takes day, month, year, whereas EncodeDateValue takes year, month, day.
  static std::int32_t Day(int month, int day) { return EncodeDayNumber(day, month, 2024); }
  // The error code is added to ErrorsFirstNo to give the list number, and code 0 asks for all
  // errors together. The last day is passed before the first.
  std::vector<std::int32_t> Errors(TStandInTestClient& c, int code) {
    return ListFps(c, deliveries_, V::ErrorsType, static_cast<std::int16_t>(V::ErrorsFirstNo + code),
                   "|EPLE|", Day(12, 31), Day(1, 1));
  }
  int number_ = 0;
};

TEST_F(StandInDeliveryAnalysis, EachErrorCodeIsAPlainTestOnTheDelivery) {
  // Has no fault and must be missing from each list below, the one for code 0 included.
  const std::int32_t good = Deliver(memberA_, 8, 1);
  const std::int32_t noUnit = Deliver(memberA_, 8, 2, [](TLeveringRecord& d) { d.Enhet.set(""); });
  const std::int32_t noNumber = Deliver(memberA_, 8, 3, [](TLeveringRecord& d) { d.LeveringNr = 0; });
  const std::int32_t twiceA = Deliver(memberB_, 8, 4, [](TLeveringRecord& d) { d.LeveringNr = 77; });
  const std::int32_t twiceB = Deliver(memberB_, 8, 5, [](TLeveringRecord& d) { d.LeveringNr = 77; });
  // 4 crates weighed of the 10 delivered by default; the other deliveries have none weighed and do
  // not count as half weighed.
  const std::int32_t halfWeighed = Deliver(memberB_, 8, 6, [](TLeveringRecord& d) { d.KasserVegd = 4; });
  const std::int32_t noGroup =
      Deliver(memberB_, 8, 7, [](TLeveringRecord& d) { d.PrisGruppe[0].PrisGruppeFp = 0; });
  // Date 0 lies outside the year asked for, yet the delivery is expected under code 6 and code 0.
  // The period must not filter away the deliveries that lack a date.
  const std::int32_t undated = Deliver(memberB_, 8, 7, [](TLeveringRecord& d) { d.LeveringsDato = 0; });
  // Has no unit either, but belongs to PERE. It would turn up under codes 13 and 0 if the filter
  // on EPLE were not applied.
  Deliver(memberB_, 8, 8, [](TLeveringRecord& d) { d.Hovedgruppe.set("PERE"); d.Enhet.set(""); });
  // The expected record numbers stand in the order the deliveries were stored, and the comparison
  // includes that order. The row for code 0 is the other rows put together.
  struct TCase {
    int Code;
    std::vector<std::int32_t> Fps;
  } cases[] = {
      {13, {noUnit}},
      {3, {noNumber}},
      {20, {twiceA, twiceB}},
      {33, {halfWeighed}},
      {9, {noGroup}},
      {6, {undated}},
      {0, {noUnit, noNumber, twiceA, twiceB, halfWeighed, noGroup, undated}},
  };
  for (const TCase& c : cases) EXPECT_EQ(Errors(*admin_, c.Code), c.Fps) << "code " << c.Code;
  const TListReply all = List(*admin_, deliveries_, V::ErrorsType, V::ErrorsFirstNo + 13, "|EPLE|",
                              Day(12, 31), Day(1, 1));
  ASSERT_EQ(all.Lines.size(), 1u);
  EXPECT_NE(all.Lines[0].Text.find("Box missing"), std::string::npos) << all.Lines[0].Text;
  (void)good;
}

TEST_F(StandInDeliveryAnalysis, AGrowersLoginGetsOnlyItsOwnLinesWhateverMemberItNames) {
  // Both members get a delivery with the same fault and with discarded kg, but different amounts:
  // 500 for A and 700 for B. One line too many or the wrong line can then be told apart.
  Deliver(memberA_, 8, 1, [](TLeveringRecord& d) { d.Enhet.set(""); d.KgSortert = 90; d.KgVrak = 9; d.BelopAvregnet = 500; });
  const std::int32_t b = Deliver(memberB_, 8, 1, [](TLeveringRecord& d) {
    d.Enhet.set("");
    d.KgSortert = 80;
    d.KgVrak = 8;
    d.BelopAvregnet = 700;
  });
  auto grower = Login("member");
  ASSERT_TRUE(grower);
  // Errors and discarded kg: the office sees both, the grower its own.
  EXPECT_EQ(Errors(*admin_, 13).size(), 2u);
  const std::vector<std::int32_t> own = Errors(*grower, 13);
  ASSERT_EQ(own.size(), 1u);
  EXPECT_NE(own[0], b);
  const auto discarded = [&](TStandInTestClient& c) {
    return ListFps(c, deliveries_, V::DiscardedType, V::DiscardedNo, "S|ZADO|EPLE||0", Day(12, 31),
                   Day(1, 1));
  };
  EXPECT_EQ(discarded(*admin_).size(), 2u);
  EXPECT_EQ(discarded(*grower).size(), 1u);
  // Gross value: the grower naming member B still gets its own line only.
  const auto gross = [&](TStandInTestClient& c, std::int32_t member) {
    return ListFps(c, members_, V::GrossType, V::GrossNo, "|", 2024, 0, member);
  };
  EXPECT_EQ(gross(*admin_, 0), (std::vector<std::int32_t>{memberA_, memberB_}));
  EXPECT_EQ(gross(*admin_, memberB_), std::vector<std::int32_t>{memberB_});
  // The member named is replaced by the login's own, not refused: the answer is A's line and not
  // an empty list.
  EXPECT_EQ(gross(*grower, memberB_), std::vector<std::int32_t>{memberA_});
  EXPECT_EQ(gross(*grower, 0), std::vector<std::int32_t>{memberA_});
  const TListReply kr = List(*admin_, members_, V::GrossType, V::GrossNo, "|", 2024, 0, memberB_);
  ASSERT_EQ(kr.Lines.size(), 1u);
  // The amount is the last field of the line, so the text is cut after the last carriage return
  // and its first three characters are compared.
  EXPECT_EQ(kr.Lines[0].Text.substr(kr.Lines[0].Text.rfind('\r') + 1).substr(0, 3), "700");
}

TEST_F(StandInDeliveryAnalysis, EveryProducersSumsReachAGrowerOnlyWithTwoOtherProducers) {
  const std::int32_t memberC = AddMember(1003, "Dal");
  // Returns a function for Deliver that sets the sub group and the date received, so the delivery
  // counts as in store.
  const auto inStore = [](const char* sub) {
    return [sub](TLeveringRecord& d) {
      d.Undergruppe.set(sub);
      d.DatoInn = EncodeDateValue(2024, 8, 2);
    };
  };
  // AROMA: A, B and C; DISCOVERY: A and B only.
  for (std::int32_t m : {memberA_, memberB_, memberC}) Deliver(m, 8, 1, inStore("AROMA"));
  for (std::int32_t m : {memberA_, memberB_}) Deliver(m, 8, 1, inStore("DISCOVERY"));
  // Turns each line into "name=kg" from its first two fields, which end at a carriage return: a
  // line starting "AROMA\r300\r" becomes "AROMA=300". The kg is the default 100 per delivery, so
  // three make 300 and two make 200.
  const auto subs = [&](TStandInTestClient& c, std::int32_t table, std::int16_t type) {
    std::vector<std::string> out;
    for (const auto& l : List(c, table, type, 1001, "HSEN|ZADO|EPLE", Day(12, 31), Day(1, 1)).Lines)
      out.push_back(l.Text.substr(0, l.Text.find('\r')) + "=" +
                    l.Text.substr(l.Text.find('\r') + 1, l.Text.find('\r', l.Text.find('\r') + 1) -
                                                             l.Text.find('\r') - 1));
    return out;
  };
  auto grower = Login("member");
  ASSERT_TRUE(grower);
  EXPECT_EQ(subs(*admin_, deliveries_, V::StockType),
            (std::vector<std::string>{"AROMA=300", "DISCOVERY=200"}));
  // The grower sees the full 300 kg of AROMA, not its own 100, because B and C are both in it.
  // DISCOVERY is left out: B is the only other producer there, and A could find B's kg by
  // subtracting its own.
  EXPECT_EQ(subs(*grower, deliveries_, V::StockType), (std::vector<std::string>{"AROMA=300"}));
  EXPECT_EQ(subs(*admin_, members_, V::RawMaterialType),
            (std::vector<std::string>{"AROMA=300", "DISCOVERY=200"}));
  EXPECT_EQ(subs(*grower, members_, V::RawMaterialType), (std::vector<std::string>{"AROMA=300"}));
  // Flags: only the home-packed ones.
  EXPECT_TRUE(List(*admin_, deliveries_, V::StockType, 1001, "HEN|ZADO|EPLE", Day(12, 31), Day(1, 1))
                  .Lines.empty());
}

TEST_F(StandInDeliveryAnalysis, TheMultiSystemStockSummedSumsPerSubGroup) {
  const auto sub = [](const char* Sub, double Kg) {
    return [=](TLeveringRecord& d) {
      d.Undergruppe.set(Sub);
      d.KgVegd = Kg;
      d.DatoInn = EncodeDateValue(2024, 8, 2);
    };
  };
  Deliver(memberA_, 8, 1, sub("AROMA", 100));
  Deliver(memberB_, 8, 2, sub("AROMA", 250));
  Deliver(memberB_, 8, 3, sub("DISCOVERY", 40));
  // Another main group, so neither the sums nor the count of three below may include it.
  Deliver(memberB_, 8, 3, [](TLeveringRecord& d) { d.Hovedgruppe.set("PERE"); });
  // The period goes in the second and third numbers here, first day before last, unlike the
  // analysis lists above.
  const TListReply summed = List(*admin_, deliveries_, LeveringView::MultiSystemSummedType,
                                 LeveringView::Summed, "S|ZADO|EPLE|||", 0, Day(1, 1), Day(12, 31));
  std::vector<std::string> lines;
  for (const auto& l : summed.Lines) lines.push_back(l.Text);
  // The fields are sub group, crates, kg and number of deliveries. AROMA has 10 + 10 crates, 100 +
  // 250 kg and 2 deliveries.
  EXPECT_EQ(lines, (std::vector<std::string>{"AROMA\r20\r350\r2", "DISCOVERY\r10\r40\r1"}));
  // Another view of the type lists the deliveries themselves.
  EXPECT_EQ(List(*admin_, deliveries_, LeveringView::MultiSystemSummedType, LeveringView::InStore,
                 "S|ZADO|EPLE|||", 0, Day(1, 1), Day(12, 31))
                .Lines.size(),
            3u);
}

}  // namespace
