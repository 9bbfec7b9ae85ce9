// The stand-in's field functions and field lists over a small set of fields
// of two growers, and what a member's own login reaches of them.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "records/fields/FeltRecord.h"
#include "foundation/lib/MyTime.h"
#include "standin/tests/StandInDeliveryTestSupport.h"

namespace {

std::int32_t ThisYear() {
  int y = 0, m = 0, d = 0;
  DecodeDateValue(static_cast<double>(DayNumberToday()), y, m, d);
  return y;
}
std::int32_t Today() { return static_cast<std::int32_t>(DayNumberToday()); }
std::int32_t Jan1(int Year) { return EncodeDayNumber(1, 1, Year); }

class StandInFieldTest : public StandInDeliveryTest {
 protected:
  using TQuery = TStandInTestClient::TQuery;

  void SetUp() override {
    StandInDeliveryTest::SetUp();
    fields_ = admin_->TableNo("Felt");
    ASSERT_GT(fields_, 0);
    const int y = ThisYear();
    // Grower A: an organic field for consumption and a conventional one for
    // industry that is removed at the end of this year.
    f1_ = AddField(memberA_, 1001, "EPLE", "AROMA", "M9", Jan1(2018) + 90, 2.0, 3000, true, 3,
                   [&](TFeltRecord& f) { f.BekreftetDato = Today() - 10; f.TeigFp = 77; });
    f2_ = AddField(memberA_, 1001, "EPLE", "AROMA", "M9", Jan1(2020) + 90, 1.0, 2000, false, 7,
                   [&](TFeltRecord& f) {
                     f.AvlingBruk = FeltBruk::Industri;
                     f.BekreftetDato = Today() - 400;
                     f.RyddaDato = EncodeDayNumber(31, 12, y);
                     f.TeigFp = 77;
                   });
    // Grower B: organic apples and organic pears without an expected crop.
    f3_ = AddField(memberB_, 1002, "EPLE", "AROMA", "M9", Jan1(2019) + 90, 4.0, 1000, true, 2);
    f4_ = AddField(memberB_, 1002, "PERE", "CLARA", "", Jan1(2015), 1.5, 0, true, 1);
  }

  template <class TShape>
  std::int32_t AddField(std::int32_t member, std::int32_t nr, const char* main, const char* sub,
                        const char* stem, std::int32_t planted, double area, std::int32_t crop,
                        bool organic, std::int32_t number, TShape shape) {
    TFeltRecord f;
    std::memset(&f, 0, sizeof f);
    f.Header.Flags = 1;
    f.MedlemFp = member;
    f.MedlemsNr = nr;
    f.Hovedgruppe.set(main);
    f.Undergruppe.set(sub);
    f.Grunnstamme.set(stem);
    f.PlanteDato = planted;
    f.Areal = area;
    f.AntallTre = 100;
    f.ForventetAvling = crop;
    f.Okologisk = organic ? 1 : 0;
    f.FeltNr = number;
    f.FeltNavn.set(std::string("Felt ") + std::to_string(number));
    shape(f);
    std::string rec = Bytes(f);
    EXPECT_TRUE(admin_->Write(fields_, rec, 1));
    return HeaderOf(rec).RecNo;
  }
  std::int32_t AddField(std::int32_t member, std::int32_t nr, const char* main, const char* sub,
                        const char* stem, std::int32_t planted, double area, std::int32_t crop,
                        bool organic, std::int32_t number) {
    return AddField(member, nr, main, sub, stem, planted, area, crop, organic, number,
                    [](TFeltRecord&) {});
  }

  TQuery Q(std::int16_t fn, TQuery q, TStandInTestClient* c = nullptr) {
    Ask(c ? *c : *admin_, fields_, fn, q);
    return q;
  }

  // The forecast (request 59): the result and the block.
  std::int32_t Forecast(TStandInTestClient& c, std::int32_t member, const std::string& text,
                        std::array<std::int32_t, FeltForecastYears>& block,
                        std::int32_t size = FeltForecastBlockSize) {
    std::string buffer(static_cast<std::size_t>(size), '\x55');
    EXPECT_TRUE(c.Request(59, fields_, [&](TFieldStream& s) {
      s.WriteInt16(FeltFn::YearForecast);
      s.WriteInt32(member);
      s.WriteInt32(0);
      s.WriteText(text);
      s.WriteInt32(size);
      s.WriteBlock(buffer.data(), size);
    }));
    std::int32_t i1 = 0, i2 = 0, replySize = 0;
    std::string replyText;
    EXPECT_TRUE(c.Reply().ReadInt32(i1) && c.Reply().ReadInt32(i2) &&
                c.Reply().ReadText(replyText) && c.Reply().ReadInt32(replySize));
    EXPECT_TRUE(c.Reply().ReadBlock(buffer.data(), size));
    block.fill(-1);
    if (size == FeltForecastBlockSize) std::memcpy(block.data(), buffer.data(), size);
    return c.Result;
  }

  TListReply List(TStandInTestClient& c, std::int32_t table, std::int16_t type, std::int16_t no,
                  std::int32_t mask, std::int32_t l1, std::int32_t l2, std::int32_t l3,
                  const std::string& filter) {
    return StandInDeliveryTest::List(c, table, type, no, filter, l1, l2, l3, mask);
  }
  std::vector<std::int32_t> Fields(const std::string& filter, std::int32_t member = 0,
                                   std::int16_t no = 1, std::int32_t day = 0,
                                   TStandInTestClient* c = nullptr) {
    return ListFps(c ? *c : *admin_, fields_, FeltView::ListType, no, filter, member, 0, day);
  }

  std::int32_t fields_ = 0;
  std::int32_t f1_ = 0, f2_ = 0, f3_ = 0, f4_ = 0;
};

TEST_F(StandInFieldTest, CropAreaAndNumberFunctions) {
  // Normal crop: the mean of the fields of the variety and rootstock planted
  // within two years (2018, 2019 and 2020 for 2019; only 2020 for 2022).
  EXPECT_EQ(Q(FeltFn::NormalCrop, {2019, 0, 0, "aroma", "M9", ""}).I2, 2000);
  EXPECT_EQ(Q(FeltFn::NormalCrop, {2022, 0, 0, "AROMA", "M9", ""}).I2, 2000);
  EXPECT_EQ(Q(FeltFn::NormalCrop, {2016, 0, 0, "AROMA", "M9", ""}).I2, 3000);
  EXPECT_EQ(Q(FeltFn::NormalCrop, {2019, 0, 0, "AROMA", "M26", ""}).I2, 0);

  // One field's area ×10; a missing field is refused.
  EXPECT_EQ(Q(FeltFn::FieldArea, {f1_, 0, 0, "", "", ""}).I2, 20);
  EXPECT_EQ(Q(FeltFn::FieldArea, {f4_, 0, 0, "", "", ""}).I2, 15);
  TQuery missing{9999, 0, 0, "", "", ""};
  EXPECT_EQ(Ask(*admin_, fields_, FeltFn::FieldArea, missing), 0);

  // The area ×100 of the fields in production in a year.
  struct TCase { std::string keys; std::int32_t member, year, area; } cases[] = {
      {"||", 0, 2019, 750},          // f1, f3, f4
      {"||", memberA_, 2021, 300},   // f1, f2
      {"EPLE||", 0, 2021, 700},      // f1, f2, f3
      {"|AROMA|M9", memberB_, 2021, 400},
      {"||", 0, ThisYear() + 1, 750},  // f2 removed this year
      {"||", 0, 2016, 150},          // only the pears were planted
  };
  for (const TCase& c : cases)
    EXPECT_EQ(Q(FeltFn::Area, {c.member, c.year, 0, c.keys, "5", ""}).I1, c.area)
        << c.keys << " " << c.member << " " << c.year;

  // Next field number: the grower's highest + 1; 1 for a grower without.
  EXPECT_EQ(Q(FeltFn::NextFeltNr, {memberA_, 0, 0, "", "", ""}).I1, 8);
  EXPECT_EQ(Q(FeltFn::NextFeltNr, {memberB_, 0, 0, "", "", ""}).I1, 3);
  EXPECT_EQ(Q(FeltFn::NextFeltNr, {AddMember(1003, "Dal"), 0, 0, "", "", ""}).I1, 1);

  // Confirmation figures: two fields, one confirmed within a year, the
  // oldest and the newest day.
  const TQuery p = Q(FeltFn::PeriodFigures, {memberA_, 365, 0, "", "", ""});
  EXPECT_EQ(p.I1, 2);
  EXPECT_EQ(p.I2, 1);
  EXPECT_EQ(ParseDateText(p.S1), Today() - 400);
  EXPECT_EQ(ParseDateText(p.S2), Today() - 10);
  const TQuery none = Q(FeltFn::PeriodFigures, {memberB_, 365, 0, "", "", ""});
  EXPECT_EQ(none.I1, 2);
  EXPECT_EQ(none.I2, 0);
  EXPECT_EQ(none.S1, "");

  // Delivered kg per decare per year of the grower's fields of a variety:
  // 6000 kg last year over f1 and f2 (3 decares).
  const int last = ThisYear() - 1;
  TLeveringRecord d = Delivery(memberA_);
  d.LeveringsDato = EncodeDayNumber(20, 9, last);
  d.Hovedgruppe.set("EPLE");
  d.Undergruppe.set("AROMA");
  d.KgVegd = 6000;
  Store(d);
  TLeveringRecord pears = d;
  pears.Undergruppe.set("GRAVENSTEIN");
  Store(pears);
  EXPECT_EQ(Q(FeltFn::VarietyCrop, {memberA_, Jan1(last), EncodeDayNumber(31, 12, last), "EPLE",
                                    "AROMA", ""}).I1,
            2000);
  EXPECT_EQ(Q(FeltFn::VarietyCrop, {memberA_, Jan1(last - 3), EncodeDayNumber(31, 12, last - 1),
                                    "EPLE", "AROMA", ""}).I1,
            0)
      << "no deliveries in that period";
  EXPECT_EQ(Q(FeltFn::VarietyCrop, {memberB_, Jan1(last), EncodeDayNumber(31, 12, last), "PERE",
                                    "CLARA", ""}).I1,
            0);
}

TEST_F(StandInFieldTest, OrganicTestInBothForms) {
  struct TCase { std::string fps; std::int32_t answer; } byFields[] = {
      {std::to_string(f1_) + ",", 1},
      {std::to_string(f1_) + "," + std::to_string(f4_) + ",", 1},
      {std::to_string(f1_) + "," + std::to_string(f2_) + ",", 0},
      {"", 0},
      {"9999,", 0},
  };
  for (const TCase& c : byFields)
    EXPECT_EQ(Q(FeltFn::Organic, {0, 0, 0, c.fps, "", ""}).I1, c.answer) << c.fps;

  // By kind: grower B's apples are all organic, grower A's are not.
  EXPECT_EQ(Q(FeltFn::Organic, {0, 1002, 0, "EPLE", "AROMA", ""}).I1, 1);
  EXPECT_EQ(Q(FeltFn::Organic, {0, 1001, 0, "EPLE", "AROMA", ""}).I1, 0);
  EXPECT_EQ(Q(FeltFn::Organic, {0, 1002, 0, "EPLE", "GALA", ""}).I1, 0) << "no such fields";
  EXPECT_EQ(Q(FeltFn::OrganicByVariety, {memberB_, 0, 0, "EPLE", "AROMA", ""}).I2, 1);
  EXPECT_EQ(Q(FeltFn::OrganicByVariety, {memberA_, 0, 0, "EPLE", "AROMA", ""}).I2, 0);
}

TEST_F(StandInFieldTest, YearForecastSumsAreaTimesCropPerYear) {
  std::array<std::int32_t, FeltForecastYears> b{};
  // Every kind: f1 6000 + f2 2000 + f3 4000 this year; f2 is gone after it.
  ASSERT_EQ(Forecast(*admin_, 0, "3KISE||EPLE|||3|0", b), 1);
  EXPECT_EQ(b[0], 12000);
  EXPECT_EQ(b[1], 10000);
  EXPECT_EQ(b[2], 10000);
  EXPECT_EQ(b[3], 0) << "only the years asked for";
  // Organic only; industry only; one grower; a sales organisation no grower has.
  ASSERT_EQ(Forecast(*admin_, 0, "1KIE||EPLE|||2|0", b), 1);
  EXPECT_EQ(b[0], 10000);
  ASSERT_EQ(Forecast(*admin_, 0, "1I|||||2|0", b), 1);
  EXPECT_EQ(b[0], 2000);
  EXPECT_EQ(b[1], 0);
  ASSERT_EQ(Forecast(*admin_, memberA_, "3KISE|||||1|0", b), 1);
  EXPECT_EQ(b[0], 8000);
  ASSERT_EQ(Forecast(*admin_, 0, "3KISE|NORD||||1|0", b), 1);
  EXPECT_EQ(b[0], 0);
  // A block of another size is refused.
  EXPECT_EQ(Forecast(*admin_, 0, "3KISE|||||1|0", b, 100), 0);

  // A grower's own login gets the forecast of its own fields, whether it
  // names itself or every member, and nothing of another grower's.
  auto grower = Login("member");
  ASSERT_TRUE(grower);
  for (std::int32_t asked : {0, memberA_}) {
    ASSERT_EQ(Forecast(*grower, asked, "3KISE|||||1|0", b), 1);
    EXPECT_EQ(b[0], 8000) << "asking member " << asked;
  }
  ASSERT_EQ(Forecast(*grower, memberB_, "3KISE|||||1|0", b), 1);
  EXPECT_EQ(b[0], 0) << "another grower's fields";
}

TEST_F(StandInFieldTest, FieldListsFilterByFlagsGroupsAndPlot) {
  const int y = ThisYear();
  // The overview's columns carry the titles the sums look for.
  const TListReply all = List(*admin_, fields_, FeltView::ListType, 1, 1, 0, 0, 0, "|||||");
  EXPECT_NE(all.Header.find("Areal"), std::string::npos);
  EXPECT_NE(all.Header.find("Antall"), std::string::npos);
  EXPECT_EQ(std::count_if(all.Lines.begin(), all.Lines.end(), [](const auto& l) { return l.Fp > 0; }),
            4);

  struct TCase { std::string filter; std::int32_t member, day; std::vector<std::int32_t> fps; };
  const TCase cases[] = {
      {"|||||", memberA_, 0, {f1_, f2_}},
      {"E|||||", 0, 0, {f1_, f3_, f4_}},
      {"E|EPLE||||", 0, 0, {f1_, f3_}},
      {"I|||||", 0, 0, {f2_}},
      {"K|PERE||||", 0, 0, {f4_}},
      {"N|||||", 0, 0, {}},
      {"|||||", 0, Jan1(2016), {f4_}},                // planted later
      {"|||||", 0, EncodeDayNumber(15, 1, y + 1), {f1_, f3_, f4_}},  // f2 removed
      {"L|||||", 0, EncodeDayNumber(15, 1, y + 1), {f1_, f2_, f3_, f4_}},
  };
  for (const TCase& c : cases) {
    std::vector<std::int32_t> want = c.fps;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(Fields(c.filter, c.member, 1, c.day), want) << c.filter << " day " << c.day;
  }

  // Sales organisation and area are the grower's.
  TMedlemRecord m;
  std::string rec;
  ASSERT_TRUE(admin_->Read(members_, memberB_, 0, rec, sizeof m));
  m = As<TMedlemRecord>(rec);
  m.SalgsOrg.set("NORD");
  rec = Bytes(m);
  ASSERT_TRUE(admin_->Write(members_, rec, 2));
  std::vector<std::int32_t> north{f3_, f4_};
  std::sort(north.begin(), north.end());
  EXPECT_EQ(Fields("||||NORD|"), north);

  // The lookups of the delivery forms: one grower's fields of a kind in
  // production on the day (or today).
  std::vector<std::int32_t> aroma{f1_, f2_};
  std::sort(aroma.begin(), aroma.end());
  EXPECT_EQ(Fields("|EPLE|AROMA", memberA_, FeltView::Lookup), aroma);
  EXPECT_EQ(Fields("|EPLE|", memberA_, FeltView::Lookup, EncodeDayNumber(1, 3, y + 1)),
            std::vector<std::int32_t>{f1_});
  EXPECT_EQ(Fields("|PERE|", memberA_, FeltView::Lookup), std::vector<std::int32_t>{});

  // The fields of a plot.
  EXPECT_EQ(ListFps(*admin_, fields_, FeltView::PlotType, 1, "", 77), aroma);

  // A grower's varieties of a main group and main groups in a period.
  const TListReply varieties =
      List(*admin_, fields_, FeltView::VarietiesType, 101, Today(), Jan1(y), memberB_, 1, "EPLE");
  ASSERT_EQ(varieties.Lines.size(), 1u);
  EXPECT_EQ(varieties.Lines[0].Text, "AROMA");
  const TListReply groups =
      List(*admin_, fields_, FeltView::MainGroupsType, 101, Today(), Jan1(y), memberB_, 1, "");
  ASSERT_EQ(groups.Lines.size(), 2u);
  EXPECT_EQ(groups.Lines[0].Text, "EPLE");
  EXPECT_EQ(groups.Lines[1].Text, "PERE");
}

TEST_F(StandInFieldTest, CropPerFieldOfAYear) {
  const int last = ThisYear() - 1;
  TLeveringRecord d = Delivery(memberA_);
  d.LeveringsDato = EncodeDayNumber(20, 9, last);
  d.KgVegd = 900;
  d.FeltRad[0].FeltFp = f1_;
  d.FeltRad[0].Kasser = 2;
  d.FeltRad[1].FeltFp = f2_;
  d.FeltRad[1].Kasser = 1;
  Store(d);
  const TListReply l = List(*admin_, members_, FeltView::CropPerFieldType, FeltView::CropPerFieldNo,
                            1, memberA_, Jan1(last), EncodeDayNumber(31, 12, last), "KISE|||");
  EXPECT_NE(l.Header.find("Areal"), std::string::npos);
  EXPECT_NE(l.Header.find("Antall"), std::string::npos);
  ASSERT_EQ(l.Lines.size(), 2u);
  for (const auto& line : l.Lines) {
    ASSERT_TRUE(line.Fp == f1_ || line.Fp == f2_);
    // 600 kg from f1 (2 decares), 300 kg from f2 (1 decare): 300 kg per decare.
    EXPECT_NE(line.Text.find(line.Fp == f1_ ? "600" : "300"), std::string::npos) << line.Text;
  }
  // Organic only.
  const TListReply eco = List(*admin_, members_, FeltView::CropPerFieldType,
                              FeltView::CropPerFieldNo, 1, 0, Jan1(last),
                              EncodeDayNumber(31, 12, last), "KIE|||");
  std::vector<std::int32_t> fps;
  for (const auto& line : eco.Lines) fps.push_back(line.Fp);
  std::sort(fps.begin(), fps.end());
  std::vector<std::int32_t> want{f1_, f3_, f4_};
  std::sort(want.begin(), want.end());
  EXPECT_EQ(fps, want);
}

TEST_F(StandInFieldTest, AMemberLoginReachesOnlyItsOwnFields) {
  auto member = Login("member");  // grower A's own login
  std::string rec;
  // Reads.
  EXPECT_TRUE(member->Read(fields_, f1_, 0, rec, FeltRecordSize));
  EXPECT_FALSE(member->Read(fields_, f3_, 0, rec, FeltRecordSize));
  // Lists: all fields, or asking for grower B's by name, give only A's.
  std::vector<std::int32_t> own{f1_, f2_};
  std::sort(own.begin(), own.end());
  EXPECT_EQ(Fields("|||||", 0, 2, 0, member.get()), own);
  EXPECT_EQ(Fields("|||||", memberB_, 2, 0, member.get()), std::vector<std::int32_t>{});
  EXPECT_EQ(Fields("|EPLE|AROMA", memberB_, FeltView::Lookup, 0, member.get()),
            std::vector<std::int32_t>{});
  // The crop per field of the member table shows no other grower's field.
  const TListReply crop =
      List(*member, members_, FeltView::CropPerFieldType, FeltView::CropPerFieldNo, 1, 0,
           Jan1(2000), EncodeDayNumber(31, 12, ThisYear()), "KISE|||");
  for (const auto& line : crop.Lines) {
    EXPECT_NE(line.Fp, f3_) << line.Text;
    EXPECT_NE(line.Fp, f4_) << line.Text;
  }
  // Writes: its own field, not B's, and no new field for B.
  ASSERT_TRUE(admin_->Read(fields_, f1_, 0, rec, FeltRecordSize));
  TFeltRecord own1 = As<TFeltRecord>(rec);
  own1.AntallTre = 321;
  std::string ownBytes = Bytes(own1);
  EXPECT_TRUE(member->Write(fields_, ownBytes, 2));
  ASSERT_TRUE(admin_->Read(fields_, f3_, 0, rec, FeltRecordSize));
  TFeltRecord other = As<TFeltRecord>(rec);
  other.AntallTre = 1;
  std::string otherBytes = Bytes(other);
  EXPECT_FALSE(member->Write(fields_, otherBytes, 2));
  TFeltRecord fresh = other;
  fresh.Header.RecNo = 0;
  std::string freshBytes = Bytes(fresh);
  EXPECT_FALSE(member->Write(fields_, freshBytes, 1));
  ASSERT_TRUE(admin_->Read(fields_, f3_, 0, rec, FeltRecordSize));
  EXPECT_EQ(As<TFeltRecord>(rec).AntallTre, 100);
  // Functions answer about its own fields only.
  TQuery area{f3_, 0, 0, "", "", ""};
  EXPECT_EQ(Ask(*member, fields_, FeltFn::FieldArea, area), 0);
  EXPECT_EQ(Q(FeltFn::PeriodFigures, {memberB_, 365, 0, "", "", ""}, member.get()).I1, 0);
  EXPECT_EQ(Q(FeltFn::PeriodFigures, {memberA_, 365, 0, "", "", ""}, member.get()).I1, 2);
  EXPECT_EQ(Q(FeltFn::Organic, {0, 0, 0, std::to_string(f3_) + ",", "", ""}, member.get()).I1, 0);
  EXPECT_EQ(Q(FeltFn::Area, {0, 2021, 0, "||", "5", ""}, member.get()).I1, 300);
  std::array<std::int32_t, FeltForecastYears> b{};
  ASSERT_EQ(Forecast(*member, 0, "3KISE|||||1|0", b), 1);
  EXPECT_EQ(b[0], 8000);
}

TEST_F(StandInFieldTest, AdjustedYieldIsTheFieldsOwnExpectedCrop) {
  const int y = ThisYear();
  // Two years of deliveries from f1 (2 decares): 5000 and 3000 kg.
  for (auto [year, kg] : {std::pair{y - 2, 5000.0}, std::pair{y - 1, 3000.0}}) {
    TLeveringRecord d = Delivery(memberA_);
    d.LeveringsDato = EncodeDayNumber(1, 10, year);
    d.KgVegd = kg;
    d.FeltRad[0].FeltFp = f1_;
    Store(d);
  }
  const std::int32_t medlem = members_;
  TQuery q{memberA_, Today(), 0, "EPLE",
           std::to_string(y - 2) + "|" + std::to_string(y - 1), "U"};
  ASSERT_EQ(Ask(*admin_, medlem, MedlemFn::AutoAdjustYield, q), 1) << q.S1;
  std::string rec;
  ASSERT_TRUE(admin_->Read(fields_, f1_, 0, rec, FeltRecordSize));
  TFeltRecord f = As<TFeltRecord>(rec);
  // 4000 kg per year over 2 decares; confirmed today. f2 (removal date set)
  // is not among the fields in the ground.
  EXPECT_EQ(f.ForventetAvling, 2000);
  EXPECT_EQ(f.BekreftetDato, Today());
  EXPECT_EQ(q.I1, 1);
  ASSERT_TRUE(admin_->Read(fields_, f2_, 0, rec, FeltRecordSize));
  EXPECT_EQ(As<TFeltRecord>(rec).ForventetAvling, 2000) << "left alone";

  // Backup and restore go through the field's crop.
  TQuery backup{memberA_, 0, 1, "EPLE", "2000|2001", ""};
  ASSERT_EQ(Ask(*admin_, medlem, MedlemFn::AutoAdjustYield, backup), 1);
  f.ForventetAvling = 5;
  std::string changed = Bytes(f);
  ASSERT_TRUE(admin_->Write(fields_, changed, 2));
  TQuery restore{memberA_, 0, 2, "EPLE", "2000|2001", ""};
  ASSERT_EQ(Ask(*admin_, medlem, MedlemFn::AutoAdjustYield, restore), 1);
  ASSERT_TRUE(admin_->Read(fields_, f1_, 0, rec, FeltRecordSize));
  EXPECT_EQ(As<TFeltRecord>(rec).ForventetAvling, 2000);
}

}  // namespace
