// The spraying table's picking-stop lookups against a real StandInServer:
// the field text they send, the day they give back, and what a failed or
// empty lookup leaves.

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>

#include "fields/MyFelt.h"
#include "fields/MySproyt.h"
#include "records/fields/FeltRecord.h"
#include "foundation/lib/MyTime.h"
#include "testsupport/AdminSession.h"

namespace {

// Day numbers count whole days, so the tests add days and delays to them directly: kJan1 + 30 is
// 31 January.
const std::int32_t kJan1 = EncodeDayNumber(1, 1, 2025);
const std::int32_t kDec31 = EncodeDayNumber(31, 12, 2025);

// Builds fields and treatments for one member and asks for the day when picking may start, which
// is the treatment day plus its delay. A treatment may be linked to a field or to none, and the
// lookups by group treat the two differently.
class SproytHentefrist : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    UseTable(dBFelt, felt_);
    UseTable(dBSproyt, sproyt_);
    UseTable(dBSproytLink, link_);
  }
  void AfterBind() override {
    ASSERT_GT(sproyt_.TableNo, 0);
    ASSERT_GT(link_.TableNo, 0);
  }

  // Each field is in the main group EPLE, so Sub is what tells the fields apart in the lookups by
  // group.
  std::int32_t AddField(const std::string& Sub) {
    auto f = std::make_unique<TFeltRecord>();
    felt_.InitRecord(f.get());
    f->MedlemFp = 5;
    f->MedlemsNr = 105;
    f->Hovedgruppe.set("EPLE");
    f->Undergruppe.set(Sub);
    f->PlanteDato = EncodeDayNumber(1, 4, 2018);
    EXPECT_TRUE(felt_.WriteRecord(f.get()));
    return f->Header.RecNo;
  }
  // A treatment of member record 5 on the day with the picking delay, on
  // the field (0: none).
  void AddTreatment(std::int32_t Day, std::int32_t Delay, std::int32_t Field) {
    auto s = std::make_unique<TSproytRecord>();
    sproyt_.InitRecord(s.get());
    s->MedlemFp = 5;
    s->MedlemsNr = 105;
    s->Hovedgruppe.set("EPLE");
    s->Dato = Day;
    s->HenteFrist = Delay;
    // Written before the link, because the link needs the number that the treatment gets here.
    ASSERT_TRUE(sproyt_.WriteRecord(s.get()));
    if (Field <= 0) return;
    std::string link(static_cast<std::size_t>(SproytLinkRecordSize), '\0');
    link_.InitRecord(link.data());
    // The link is a plain block of bytes of the table's record size. The header is copied out,
    // changed and copied back, since a cast to the header type would depend on how the bytes are
    // aligned.
    TRecordHeader h;
    std::memcpy(&h, link.data(), sizeof h);
    h.LinkKey1 = s->Header.RecNo;
    h.LinkKey2 = Field;
    std::memcpy(link.data(), &h, sizeof h);
    ASSERT_TRUE(link_.WriteRecord(link.data()));
  }

  TdBFelt felt_{nullptr};
  TdBSproyt sproyt_{nullptr};
  TdBSproytLink link_{nullptr};
};

// Needs no server, as the text is put together by a static function. Zero and negative fields are
// left out without leaving an empty place, and there is no comma at the end.
TEST(SproytFieldText, OnlyFieldsAboveZeroInOrderJoinedByCommas) {
  struct Case {
    std::array<std::int32_t, 5> fields;
    const char* text;
  };
  const Case cases[] = {
      {{0, 0, 15, -1, 8}, "15,8"},
      {{12, 40, 7, 0, 0}, "12,40,7"},
      {{3, 0, 0, 0, 0}, "3"},
      {{0, 0, 0, 0, 0}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(TdBSproyt::HentefristFieldText(c.fields), c.text);
}

TEST_F(SproytHentefrist, ByFieldsGivesTheDayOfTheFieldsTreatments) {
  const std::int32_t aroma = AddField("AROMA"), gala = AddField("GALA");
  AddTreatment(kJan1 + 30, 14, aroma);
  AddTreatment(kJan1 + 40, 7, gala);
  std::int32_t day = -1;
  EXPECT_TRUE(sproyt_.GetHentefristByFields(kJan1, kDec31, {0, 0, aroma, -1, 0}, day));
  // Day 30 plus 14 days of delay. The 0 and -1 places in the list are passed over.
  EXPECT_EQ(day, kJan1 + 44);
  EXPECT_TRUE(sproyt_.GetHentefristByFields(kJan1, kDec31, {gala, 0, aroma, 0, 0}, day));
  // Gala's 40 + 7 = 47 is later than aroma's 44, and the latest day counts for the fields
  // together.
  EXPECT_EQ(day, kJan1 + 47);
  // The text may have blanks and an empty first place and still gives the same answer as the list.
  EXPECT_TRUE(sproyt_.GetHentefristByFieldText(kJan1, kDec31, " ," + std::to_string(aroma) + " ", day));
  EXPECT_EQ(day, kJan1 + 44);
  // No treatment in the period: the server answers 0, the lookup false.
  day = -1;
  // The period ends on day 10, before the first treatment on day 30.
  EXPECT_FALSE(sproyt_.GetHentefristByFields(kJan1, kJan1 + 10, {aroma, 0, 0, 0, 0}, day));
  EXPECT_EQ(day, 0);
  // No field at all: false and 0, without a request (an unbound table
  // could not answer one either).
  TdBSproyt unbound(nullptr);
  day = -1;
  EXPECT_FALSE(unbound.GetHentefristByFields(kJan1, kDec31, {0, 0, 0, 0, 0}, day));
  EXPECT_EQ(day, 0);
  day = -1;
  // Here there is a field to ask for but no table to ask with. The lookup fails with the day at 0,
  // so an old day can't be mistaken for an answer.
  EXPECT_FALSE(unbound.GetHentefristByFields(kJan1, kDec31, {aroma, 0, 0, 0, 0}, day));
  EXPECT_EQ(day, 0) << "the day is cleared before the request";
}

TEST_F(SproytHentefrist, ByGroupGivesTheDayAndAZeroAnswerStillComesBack) {
  const std::int32_t aroma = AddField("AROMA");
  AddTreatment(kJan1 + 30, 14, aroma);
  // Linked to no field, so it counts for the whole main group. Its day 20 + 5 = 25 loses to 44 for
  // AROMA but is all there is for GALA.
  AddTreatment(kJan1 + 20, 5, 0);
  std::int32_t day = -1;
  EXPECT_TRUE(sproyt_.GetHentefristByGroup(5, kJan1, kDec31, "EPLE", "AROMA", day));
  EXPECT_EQ(day, kJan1 + 44);
  EXPECT_TRUE(sproyt_.GetHentefristByGroup(5, kJan1, kDec31, "EPLE", "GALA", day));
  EXPECT_EQ(day, kJan1 + 25) << "only the treatment on no field";
  day = -1;
  EXPECT_FALSE(sproyt_.GetHentefristByGroup(5, kJan1, kDec31, "PERE", "", day));
  EXPECT_EQ(day, 0) << "a reply of 0 is given back";
  // A failed request leaves the day untouched.
  TdBSproyt unbound(nullptr);
  // Unlike the lookup by fields, this one sets the day only when a reply has come. A caller must
  // look at the result before it uses the day.
  day = 1234;
  EXPECT_FALSE(unbound.GetHentefristByGroup(5, kJan1, kDec31, "EPLE", "AROMA", day));
  EXPECT_EQ(day, 1234);
}

}  // namespace
