// The stand-in's picking-stop days of the spraying journal: by a member's
// main group and variety, and by fields, over treatments of two growers
// linked to their fields; and what a member's own login reaches of them.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "records/fields/FeltRecord.h"
#include "records/fields/SproytRecord.h"
#include "foundation/lib/MyTime.h"
#include "standin/tests/StandInDeliveryTestSupport.h"

namespace {

// A fixed season, so that the answers do not depend on today.
const std::int32_t kJan1 = EncodeDayNumber(1, 1, 2025);
// The default end of the period in ByGroup and ByFields; the period starts at kJan1 in both.
const std::int32_t kDec31 = EncodeDayNumber(31, 12, 2025);

// Fixture with a fixed set of treatments for two growers. A treatment's picking stop is its day
// plus its delay, and an answer is the latest stop among the treatments that count. By days after
// kJan1 the stops are 44 for aroma_, 47 for gala_, 25 for the treatment without a field, 90 for
// the pears and 71 for grower B.
class StandInSprayTest : public StandInDeliveryTest {
 protected:
  using TQuery = TStandInTestClient::TQuery;

  void SetUp() override {
    StandInDeliveryTest::SetUp();
    fields_ = admin_->TableNo("Felt");
    sprays_ = admin_->TableNo("SPROYT");
    links_ = admin_->TableNo("SproytLink");
    ASSERT_GT(fields_, 0);
    ASSERT_GT(sprays_, 0);
    ASSERT_GT(links_, 0);
    // The fields must exist before the treatments, as the links need their record numbers.
    aroma_ = AddField(memberA_, 1001, "AROMA");
    gala_ = AddField(memberA_, 1001, "GALA");
    aromaB_ = AddField(memberB_, 1002, "AROMA");
    // Grower A: apples of both fields, apples on no field, pears; one
    // treatment of last year with a long delay that never counts.
    LinkTreatment(AddTreatment(memberA_, 1001, "EPLE", kJan1 + 30, 14), aroma_);
    LinkTreatment(AddTreatment(memberA_, 1001, "EPLE", kJan1 + 40, 7), gala_);
    // Not linked to a field: it counts when asking by main group, with a variety too, but not when
    // asking by fields. Its stop is 20 + 5 = 25.
    AddTreatment(memberA_, 1001, "EPLE", kJan1 + 20, 5);
    AddTreatment(memberA_, 1001, "PERE", kJan1 + 60, 30);
    // If it counted, its stop at -10 + 100 = 90 would beat the 44 and 47 expected for apples, so a
    // period check that lets it in makes those cases fail.
    LinkTreatment(AddTreatment(memberA_, 1001, "EPLE", kJan1 - 10, 100), aroma_);
    // Grower B.
    LinkTreatment(AddTreatment(memberB_, 1002, "EPLE", kJan1 + 50, 21), aromaB_);
  }

  std::int32_t AddField(std::int32_t member, std::int32_t nr, const char* sub) {
    TFeltRecord f;
    std::memset(&f, 0, sizeof f);
    f.Header.Flags = 1;
    f.MedlemFp = member;
    f.MedlemsNr = nr;
    f.Hovedgruppe.set("EPLE");
    f.Undergruppe.set(sub);
    f.PlanteDato = EncodeDayNumber(1, 4, 2015);
    f.Areal = 1;
    std::string rec = Bytes(f);
    EXPECT_TRUE(admin_->Write(fields_, rec, 1));
    return HeaderOf(rec).RecNo;
  }
  // The delay is in days and is stored beside the treatment's day; the server does the adding.
  std::int32_t AddTreatment(std::int32_t member, std::int32_t nr, const char* main,
                            std::int32_t day, std::int32_t delay) {
    TSproytRecord s;
    std::memset(&s, 0, sizeof s);
    s.Header.Flags = 1;
    s.MedlemFp = member;
    s.MedlemsNr = nr;
    s.Hovedgruppe.set(main);
    s.Dato = day;
    s.HenteFrist = delay;
    std::string rec = Bytes(s);
    EXPECT_TRUE(admin_->Write(sprays_, rec, 1));
    return HeaderOf(rec).RecNo;
  }
  // A link is just a record header with the treatment in LinkKey1 and the field in LinkKey2; the
  // rest of the 65 bytes stays zero.
  void LinkTreatment(std::int32_t treatment, std::int32_t field) {
    std::string rec(static_cast<std::size_t>(SproytLinkRecordSizeForTest), '\0');
    TRecordHeader h{};
    h.Flags = 1;
    h.LinkKey1 = treatment;
    h.LinkKey2 = field;
    std::memcpy(rec.data(), &h, sizeof h);
    EXPECT_TRUE(admin_->Write(links_, rec, 1));
  }

  // Works on its own copy of the query and returns it with the answer; without a client, admin_
  // asks.
  TQuery Q(std::int16_t fn, TQuery q, TStandInTestClient* c = nullptr) {
    Ask(c ? *c : *admin_, sprays_, fn, q);
    return q;
  }
  // The answer comes back in I3, while ByFields finds its answer in I1. 0 means that no treatment
  // counts.
  std::int32_t ByGroup(std::int32_t member, const char* main, const char* sub,
                       std::int32_t last = kDec31, TStandInTestClient* c = nullptr) {
    return Q(SproytFn::HentefristByGroup, {member, kJan1, last, main, sub, ""}, c).I3;
  }
  std::int32_t ByFields(const std::string& text, std::int32_t last = kDec31,
                        TStandInTestClient* c = nullptr) {
    return Q(SproytFn::HentefristByFields, {kJan1, last, 0, text, "", ""}, c).I1;
  }

  static constexpr std::int32_t SproytLinkRecordSizeForTest = 65;
  std::int32_t fields_ = 0, sprays_ = 0, links_ = 0;
  std::int32_t aroma_ = 0, gala_ = 0, aromaB_ = 0;
};

TEST_F(StandInSprayTest, PickingStopDayOfAMembersMainGroupAndVariety) {
  struct Case {
    const char* what;
    bool growerB;
    const char* main;
    const char* sub;
    std::int32_t last;
    std::int32_t day;  // 0: no treatment counts
  };
  // For GALA the candidates are 40 + 7 = 47 and the treatment without a field at 25, and the later
  // one wins. When the period ends at day 25, the AROMA treatment of day 30 falls outside and 25
  // is what remains. An end at day 5 leaves nothing.
  const Case cases[] = {
      {"the variety's field and the treatment on no field", false, "EPLE", "AROMA", kDec31, kJan1 + 44},
      {"the other variety's field wins", false, "EPLE", "GALA", kDec31, kJan1 + 47},
      {"a blank variety: every apple treatment", false, "EPLE", "", kDec31, kJan1 + 47},
      {"codes compare without case", false, "eple", "aroma", kDec31, kJan1 + 44},
      {"pears", false, "PERE", "", kDec31, kJan1 + 90},
      {"a period that ends before the field treatments", false, "EPLE", "AROMA", kJan1 + 25, kJan1 + 25},
      {"no treatment in the period", false, "EPLE", "AROMA", kJan1 + 5, 0},
      {"the other grower", true, "EPLE", "AROMA", kDec31, kJan1 + 71},
      {"a main group without treatments", true, "PERE", "", kDec31, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ByGroup(c.growerB ? memberB_ : memberA_, c.main, c.sub, c.last), c.day) << c.what;
  EXPECT_EQ(ByGroup(0, "EPLE", ""), 0) << "no member";
}

TEST_F(StandInSprayTest, PickingStopDayOfFields) {
  const std::string a = std::to_string(aroma_), g = std::to_string(gala_),
                    b = std::to_string(aromaB_);
  struct Case {
    std::string text;
    std::int32_t last;
    std::int32_t day;
  };
  // The text is a comma-separated list of field numbers in which blanks, empty parts, unknown
  // numbers and non-numbers are passed over. The fields may belong to different growers, and the
  // latest stop wins: g and b give 71, not 47.
  const Case cases[] = {
      {a, kDec31, kJan1 + 44},
      {a + "," + g, kDec31, kJan1 + 47},
      {" ," + b + ",", kDec31, kJan1 + 71},
      {g + "," + b, kDec31, kJan1 + 71},
      {a, kJan1 + 29, 0},  // only last year's treatment before that day
      {"", kDec31, 0},
      {"99999", kDec31, 0},
      {"x,-3", kDec31, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ByFields(c.text, c.last), c.day) << "'" << c.text << "'";
}

TEST_F(StandInSprayTest, AFieldWithoutTreatmentsHasNoPickingStop) {
  // The grower has an apple treatment without a field, but it must not count for this new field
  // when asked by number.
  const std::int32_t fresh = AddField(memberA_, 1001, "DISCOVERY");
  EXPECT_EQ(ByFields(std::to_string(fresh)), 0);
  EXPECT_EQ(ByGroup(memberA_, "PLOMME", "VICTORIA"), 0);
}

// Pairs questions about grower B, which must give 0, with the same questions about grower A. The
// real answers for A show that the zeros do not come from a login that gets no answers at all.
TEST_F(StandInSprayTest, AMemberLoginAnswersAboutItsOwnTreatmentsOnly) {
  auto member = Login("member");  // grower A's own login
  EXPECT_EQ(ByGroup(memberA_, "EPLE", "AROMA", kDec31, member.get()), kJan1 + 44);
  EXPECT_EQ(ByGroup(memberB_, "EPLE", "AROMA", kDec31, member.get()), 0);
  EXPECT_EQ(ByFields(std::to_string(aromaB_), kDec31, member.get()), 0);
  EXPECT_EQ(ByFields(std::to_string(aroma_), kDec31, member.get()), kJan1 + 44);
}

}  // namespace
