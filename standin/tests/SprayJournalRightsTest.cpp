// The stand-in's spraying journal beyond the picking-stop days: who may
// read and change which treatments and links (a member's own login, users
// below level 10 on treatments 90 or more days old), the clean-up of broken
// links, and the journal's lists.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "records/fields/FeltRecord.h"
#include "records/fields/MiddelRecord.h"
#include "records/fields/SproytRecord.h"
#include "foundation/lib/MyTime.h"
#include "standin/tests/StandInDeliveryTestSupport.h"
#include "testsupport/ListCells.h"

namespace {

// The cells of a list line, decimal commas read as points.
std::vector<std::string> CellsOf(const std::string& Line) {
  std::vector<std::string> cells = testsupport::ListCells(Line);
  // Works on each cell, names included, so "2,0" and "2.0" compare alike whichever decimal sign
  // the list uses. A name holding a comma would come back changed too.
  for (std::string& cell : cells) std::replace(cell.begin(), cell.end(), ',', '.');
  return cells;
}
// Gives each of two growers one field, so that a test can cross them and try one grower's login on
// the other's records. Setting up and looking up stored state go through admin_, while the helpers
// that may be refused take the client under test as a parameter; a refusal then stems from that
// client's rights and not from the preparation.
class SprayJournalRights : public StandInDeliveryTest {
 protected:
  using TQuery = TStandInTestClient::TQuery;

  void SetUp() override {
    StandInDeliveryTest::SetUp();
    // A fatal assertion inside the base SetUp ends only that function, so without this check the
    // lines below would go on with a half-built fixture.
    if (HasFatalFailure()) return;
    fields_ = admin_->TableNo("Felt");
    sprays_ = admin_->TableNo("SPROYT");
    links_ = admin_->TableNo("SproytLink");
    products_ = admin_->TableNo("Middel");
    ASSERT_GT(links_, 0);
    // Both users get the same {9} and differ in level only, so where sprayer is refused and boss
    // is not, the level is the cause.
    AddUser("sprayer", "pw-sprayer", 5, {9});  // treatments, below level 10
    AddUser("boss", "pw-boss", 10, {9});
    // Taken once per test, so the treatments keep their distance in days from each other even if
    // the run crosses midnight.
    today_ = TodayDayNumber();
    // The field list test at the end relies on these numbers: 400 trees at a distance of 1.0 make
    // a row length of 400.0.
    fieldA_ = AddField(memberA_, "EPLE", "Nord", 400, 1.0, 2.0, 1.5);
    fieldB_ = AddField(memberB_, "EPLE", "Berg", 100, 2.0, 1.0, 1.0);
  }

  std::int32_t AddField(std::int32_t member, const char* main, const char* name, std::int32_t trees,
                        double distance, double area, double strip) {
    TFeltRecord f;
    // The whole struct is sent as raw bytes, so padding and unset fields must be zero and not
    // leftovers from the stack. The zero record number also marks the record as not yet stored.
    std::memset(&f, 0, sizeof f);
    f.Header.Flags = 1;
    f.MedlemFp = member;
    f.Hovedgruppe.set(main);
    f.Undergruppe.set("AROMA");
    f.FeltNavn.set(name);
    f.FeltNr = 1;
    f.PlanteDato = EncodeDayNumber(1, 4, 2015);
    f.AntallTre = trees;
    f.TreAvstand = distance;
    f.Areal = area;
    f.VegFriBredde = strip;
    std::string rec = Bytes(f);
    EXPECT_TRUE(admin_->Write(fields_, rec, 1));
    // Write puts the stored record back into rec, and the new number is read from there. After a
    // refused write the header is still the zeroed one, giving 0.
    return HeaderOf(rec).RecNo;
  }
  TSproytRecord Treatment(std::int32_t member, std::int32_t day, std::int32_t type = 1,
                          const char* main = "EPLE") {
    TSproytRecord s;
    std::memset(&s, 0, sizeof s);
    s.Header.Flags = 1;
    s.MedlemFp = member;
    s.Hovedgruppe.set(main);
    s.Dato = day;
    s.JobType = type;
    // Amounts count as whole units with a divisor of 1; a test that enters grams sets 1000.
    s.MengdeDivisor = 1;
    s.Tittel.set("Skurv");
    return s;
  }
  // Writes as the administrator unless a client is given. A refusal gives 0 without failing the
  // test, so callers can expect either outcome.
  std::int32_t Store(const TSproytRecord& s, TStandInTestClient* c = nullptr) {
    std::string rec = Bytes(s);
    if (!(c ? *c : *admin_).Write(sprays_, rec, 1)) return 0;
    return HeaderOf(rec).RecNo;
  }
  // Reads as the administrator, so it shows what is really stored even where the client under test
  // may not read it.
  TSproytRecord Stored(std::int32_t fp) {
    std::string rec;
    EXPECT_TRUE(admin_->Read(sprays_, fp, 0, rec, sizeof(TSproytRecord)));
    return As<TSproytRecord>(rec);
  }
  // The record is fetched as the administrator and only the write is done by c, so the answer
  // depends on c's right to write alone. Starting from the stored bytes keeps the record number
  // and leaves the fields touched by change as the only differences.
  bool Rewrite(TStandInTestClient& c, std::int32_t fp, const std::function<void(TSproytRecord&)>& change) {
    TSproytRecord s = Stored(fp);
    change(s);
    std::string rec = Bytes(s);
    return c.Write(sprays_, rec, 1);
  }
  bool Delete(TStandInTestClient& c, std::int32_t table, std::int32_t fp) {
    // Request is true as soon as a reply came, and a refusal is a reply too; Result tells the two
    // apart.
    return c.Request(14, table, [&](TFieldStream& s) {
      s.WriteInt32(fp);
      s.WriteInt32(3);
      s.WriteByte(0);
      s.WriteByte(0);
      s.WriteByte(0);
      s.WriteText("");
    }) && c.Result > 0;
  }
  // A link function; the reply's result (0: refused) and its values in q.
  std::int32_t LinkFn(TStandInTestClient& c, std::int16_t fn, TQuery& q) {
    return Ask(c, links_, fn, q);
  }
  std::string FieldsOf(std::int32_t treatment) {
    // The numbers come back separated by commas without a closing one, unlike the lists sent to
    // SetLinks. A treatment without links still answers 1, with no numbers.
    TQuery q{treatment, 0, 0, "", "", ""};
    EXPECT_EQ(LinkFn(*admin_, SproytLinkFn::FieldsOf, q), 1);
    return q.S1;
  }
  // Stores a link through the ordinary record write instead of a link function, to show that the
  // same rights hold on that way in.
  bool DirectLink(TStandInTestClient& c, std::int32_t treatment, std::int32_t field) {
    TSproytLinkRecord l;
    std::memset(&l, 0, sizeof l);
    l.Header.Flags = 1;
    l.Header.LinkKey1 = treatment;
    l.Header.LinkKey2 = field;
    std::string rec = Bytes(l);
    return c.Write(links_, rec, 1);
  }

  std::int32_t fields_ = 0, sprays_ = 0, links_ = 0, products_ = 0;
  std::int32_t today_ = 0, fieldA_ = 0, fieldB_ = 0;
};

TEST_F(SprayJournalRights, AMemberLoginReadsAndWritesOnlyItsOwnTreatments) {
  const std::int32_t own = Store(Treatment(memberA_, today_ - 3));
  const std::int32_t other = Store(Treatment(memberB_, today_ - 3));
  auto member = Login("member");
  std::string rec;
  EXPECT_TRUE(member->Read(sprays_, own, 0, rec, sizeof(TSproytRecord)));
  EXPECT_FALSE(member->Read(sprays_, other, 0, rec, sizeof(TSproytRecord)));
  EXPECT_TRUE(Rewrite(*member, own, [](TSproytRecord& s) { s.Tittel.set("Mjoldogg"); }));
  EXPECT_FALSE(Rewrite(*member, other, [](TSproytRecord& s) { s.Tittel.set("Mjoldogg"); }));
  EXPECT_EQ(Stored(other).Tittel.get(), "Skurv");
  // The stored treatment is the member's own, so the refusal has to come from the grower in the
  // record sent. A check of the stored owner alone would let the treatment change hands.
  EXPECT_FALSE(Rewrite(*member, own, [&](TSproytRecord& s) { s.MedlemFp = memberB_; }))
      << "giving a treatment to another grower";
  EXPECT_EQ(Stored(own).MedlemFp, memberA_);
  EXPECT_EQ(Store(Treatment(memberB_, today_), member.get()), 0) << "a treatment for another grower";
  EXPECT_GT(Store(Treatment(memberA_, today_), member.get()), 0);
  EXPECT_FALSE(Delete(*member, sprays_, other));

  // The grower's journal lists its own only, whatever grower it names.
  for (std::int32_t asked : {0, memberB_}) {
    // For the administrator a grower of 0 means all growers; for a member login neither 0 nor
    // another grower's number may widen the list.
    const auto fps = ListFps(*member, sprays_, 1002, 1, "0", asked, 0, 0);
    for (std::int32_t fp : fps) EXPECT_NE(fp, other) << asked;
  }
  // The loop above would pass on an empty list as well, so this shows that the member does get its
  // own treatments.
  EXPECT_FALSE(ListFps(*member, sprays_, 1002, 1, "0", 0, 0, 0).empty());

  // Links: its own treatment's, with its own fields; not another's.
  TQuery q{own, today_, 0, std::to_string(fieldA_) + ",", "", ""};
  EXPECT_EQ(LinkFn(*member, SproytLinkFn::SetLinks, q), 1) << q.S1;
  EXPECT_EQ(FieldsOf(own), std::to_string(fieldA_));
  // q is filled anew before each call, because the reply overwrites the values that were sent.
  q = {other, today_, 0, std::to_string(fieldB_) + ",", "", ""};
  EXPECT_EQ(LinkFn(*member, SproytLinkFn::SetLinks, q), 0);
  EXPECT_EQ(FieldsOf(other), "");
  q = {other, 0, 0, "", "", ""};
  EXPECT_EQ(LinkFn(*member, SproytLinkFn::FieldsOf, q), 0) << "another's fields are not told";
  // SetLinks replaces the whole set: fieldA_ was linked above and is not in this list, so it goes,
  // while fieldB_ is left out as another grower's. The call still answers 1, so only reading the
  // links back shows what was dropped.
  q = {own, today_, 0, std::to_string(fieldB_) + ",", "", ""};
  EXPECT_EQ(LinkFn(*member, SproytLinkFn::SetLinks, q), 1);
  EXPECT_EQ(FieldsOf(own), "") << "another grower's field is not linked";
  // The field is the member's own here, which leaves the treatment as the ground for the refusal.
  EXPECT_FALSE(DirectLink(*member, other, fieldA_)) << "a link record on another's treatment";
  EXPECT_TRUE(DirectLink(*member, own, fieldA_));
}

TEST_F(SprayJournalRights, AnOldTreatmentTakesOnlyNoteAndEffectFromUsersBelowLevelTen) {
  // The two treatments stand on either side of the limit: 90 days is already old, 89 is not yet.
  const std::int32_t old = Store(Treatment(memberA_, today_ - 90));
  const std::int32_t recent = Store(Treatment(memberA_, today_ - 89));
  TQuery q{old, today_, 0, std::to_string(fieldA_) + ",", "", ""};
  // This link gives the refused link changes further down something to lose.
  ASSERT_EQ(LinkFn(*admin_, SproytLinkFn::SetLinks, q), 1) << "the administrator links freely";
  auto sprayer = Login("sprayer");
  auto boss = Login("boss");
  auto member = Login("member");

  EXPECT_TRUE(Rewrite(*sprayer, old, [](TSproytRecord& s) {
    s.Anmerk.set("God effekt");
    s.Effekt = 1;
  }));
  EXPECT_EQ(Stored(old).Anmerk.get(), "God effekt");
  EXPECT_TRUE(Rewrite(*member, old, [](TSproytRecord& s) { s.Effekt = 2; })) << "the grower's own";
  EXPECT_EQ(Stored(old).Effekt, 2);
  struct Change {
    const char* what;
    std::function<void(TSproytRecord&)> change;
  };
  // Each change must be refused as a whole. Moving the date to today tests that the age is judged
  // by the stored date, or an old treatment could be made recent first and then edited. The last
  // one mixes a permitted field with a forbidden one.
  const Change refused[] = {
      {"description", [](TSproytRecord& s) { s.Tittel.set("Annet"); }},
      {"a product's amount", [](TSproytRecord& s) { s.Middel[0].Mengde = 3; }},
      {"the date", [&](TSproytRecord& s) { s.Dato = today_; }},
      {"the picking delay with the note", [](TSproytRecord& s) {
         s.HenteFrist = 7;
         s.Anmerk.set("x");
       }},
  };
  for (const Change& c : refused) {
    EXPECT_FALSE(Rewrite(*sprayer, old, c.change)) << c.what;
    EXPECT_FALSE(Rewrite(*member, old, c.change)) << c.what;
  }
  EXPECT_EQ(Stored(old).Tittel.get(), "Skurv");
  EXPECT_EQ(Stored(old).Dato, today_ - 90);
  // Backdating a recent one, or a new one, to 90 days is the same change.
  EXPECT_FALSE(Rewrite(*sprayer, recent, [&](TSproytRecord& s) { s.Dato = today_ - 120; }));
  // There is no stored record to judge by here, so the date sent must count as well as the stored
  // one.
  EXPECT_EQ(Store(Treatment(memberA_, today_ - 100), sprayer.get()), 0);
  // Rewrite starts from the stored record, so this also shows that the refused backdating left the
  // date at 89 days.
  EXPECT_TRUE(Rewrite(*sprayer, recent, [](TSproytRecord& s) { s.Tittel.set("Annet"); }))
      << "89 days is not old";

  // No delete and no change of its links.
  EXPECT_FALSE(Delete(*sprayer, sprays_, old));
  for (std::int16_t fn : {SproytLinkFn::SetLinks, SproytLinkFn::RemoveForYearChange}) {
    // With an empty list SetLinks would take away the link to fieldA_, so both functions would
    // change the treatment if they were let through.
    TQuery l{old, today_, 0, "", "", ""};
    EXPECT_EQ(LinkFn(*sprayer, fn, l), 0) << fn;
  }
  // The numbers are placed differently for this function: the grower comes first and the treatment
  // second.
  TQuery group{memberA_, old, today_, "EPLE", "", ""};
  EXPECT_EQ(LinkFn(*sprayer, SproytLinkFn::LinkGroupFields, group), 0);
  EXPECT_FALSE(DirectLink(*sprayer, old, fieldB_));
  // The list supplies the link's own record number, needed to try deleting the link record
  // directly.
  const auto linkFps = ListFps(*admin_, links_, 0, 105, "", old);
  ASSERT_EQ(linkFps.size(), 1u);
  EXPECT_FALSE(Delete(*sprayer, links_, linkFps[0]));
  // After SetLinks, RemoveForYearChange, LinkGroupFields, a direct link and a direct delete, the
  // single link from the start must still be there.
  EXPECT_EQ(FieldsOf(old), std::to_string(fieldA_));

  // Level 10 changes and deletes it.
  EXPECT_TRUE(Rewrite(*boss, old, [](TSproytRecord& s) { s.Tittel.set("Rettet"); }));
  TQuery l{old, 0, 0, "", "", ""};
  EXPECT_EQ(LinkFn(*boss, SproytLinkFn::RemoveForYearChange, l), 1);
  EXPECT_EQ(FieldsOf(old), "");
  EXPECT_TRUE(Delete(*boss, sprays_, old));
}

TEST_F(SprayJournalRights, TheCleanUpRemovesLinksToMissingRecordsAndReports) {
  const std::int32_t kept = Store(Treatment(memberA_, today_));
  const std::int32_t gone = Store(Treatment(memberA_, today_));
  ASSERT_TRUE(DirectLink(*admin_, kept, fieldA_));
  // Written while the treatment still exists; the delete below then leaves the link behind,
  // pointing at nothing.
  ASSERT_TRUE(DirectLink(*admin_, gone, fieldA_));
  ASSERT_TRUE(DirectLink(*admin_, kept, 9999));  // no such field
  ASSERT_TRUE(Delete(*admin_, sprays_, gone));

  auto clerk = Login("clerk");
  // I1 as 1 asks for removal and 0 for a count only. The clerk asks for removal, so the count of 2
  // found afterwards also proves that the refused call removed nothing.
  TQuery q{1, 0, 0, "", "", ""};
  EXPECT_EQ(LinkFn(*clerk, SproytLinkFn::CleanLinks, q), 0) << "administrators only";
  q = {0, 0, 0, "", "", ""};
  ASSERT_EQ(LinkFn(*admin_, SproytLinkFn::CleanLinks, q), 1);
  // Of the three links one is whole; the one to the deleted treatment and the one to field 9999
  // are broken. I1 returns the broken links found, I2 those removed.
  EXPECT_EQ(q.I1, 2);
  EXPECT_EQ(q.I2, 0) << "counted, not removed";
  EXPECT_NE(q.S1.find("3"), std::string::npos) << q.S1;
  // Both links of this treatment are still stored after the counting run, but the list leaves out
  // the one whose field does not exist.
  EXPECT_EQ(ListFps(*admin_, links_, 0, 105, "", kept).size(), 1u) << "the field is gone";
  q = {1, 0, 0, "", "", ""};
  ASSERT_EQ(LinkFn(*admin_, SproytLinkFn::CleanLinks, q), 1);
  EXPECT_EQ(q.I2, 2);
  EXPECT_EQ(FieldsOf(kept), std::to_string(fieldA_));
  q = {1, 0, 0, "", "", ""};
  ASSERT_EQ(LinkFn(*admin_, SproytLinkFn::CleanLinks, q), 1);
  EXPECT_EQ(q.I1, 0) << "nothing left to clean";
}

TEST_F(SprayJournalRights, TheJournalListsByGroupFieldAndProduct) {
  const std::int32_t jan1 = EncodeDayNumber(1, 1, 2025), dec31 = EncodeDayNumber(31, 12, 2025);
  TSproytRecord spray = Treatment(memberA_, jan1 + 100, SproytType::Plantevern);
  // Amounts are in grams and prices per kg: 1500 / 1000 = 1.5 kg, at 400 makes 600 kr.
  spray.MengdeDivisor = 1000;
  spray.Middel[0].Navn.set("Delan");
  spray.Middel[0].Mengde = 1500;  // g
  spray.Middel[0].Pris = 400;     // per kg
  const std::int32_t s1 = Store(spray);
  TSproytRecord weed = Treatment(memberA_, jan1 + 50, SproytType::UgrasRad);
  // 500 / 1000 = 0.5 kg, at 400 makes 200 kr, to be added to the other Delan treatment.
  weed.MengdeDivisor = 1000;
  weed.Middel[0].Navn.set("Delan");
  weed.Middel[0].Mengde = 500;
  weed.Middel[0].Pris = 400;
  const std::int32_t s2 = Store(weed);
  TSproytRecord feed = Treatment(memberA_, jan1 + 60, SproytType::GjodslingFlate, "PERE");
  feed.Middel[0].Navn.set("Kalksalpeter");
  feed.Middel[0].Mengde = 200;  // kg
  feed.Middel[0].Pris = 5;
  const std::int32_t s3 = Store(feed);
  const std::int32_t s4 = Store(Treatment(memberB_, jan1 + 70));
  // Falls on 2 December 2024, outside the period asked for. Its number is not kept, since no list
  // below may hold it.
  Store(Treatment(memberA_, jan1 - 30));  // last year

  struct Case {
    const char* filter;
    std::int32_t member;
    std::vector<std::int32_t> fps;
  };
  // The filter's digit picks the type, 0 meaning all, and a main group may follow it. "1EPLE" for
  // all growers gives s1 and s4, since s4 has the default type 1, but not s2, which is EPLE of
  // another type.
  const Case cases[] = {
      {"0", 0, {s1, s2, s3, s4}}, {"0", memberA_, {s1, s2, s3}}, {"1", memberA_, {s1}},
      {"2", memberA_, {s2}},      {"3", 0, {s3}},                {"0PERE", 0, {s3}},
      {"1EPLE", 0, {s1, s4}},     {"4", 0, {}},
  };
  for (const Case& c : cases) {
    auto fps = ListFps(*admin_, sprays_, 1002, 1, c.filter, c.member, jan1, dec31);
    std::vector<std::int32_t> want = c.fps;
    // The comparison is by ascending record number, not by the journal's dates, where s2 (day 50)
    // would come before s1 (day 100).
    std::sort(want.begin(), want.end());
    EXPECT_EQ(fps, want) << c.filter << " " << c.member;
  }
  const TListReply journal = List(*admin_, sprays_, 1002, 1, "0", 0, jan1, dec31);
  EXPECT_NE(journal.Header.find("Dato"), std::string::npos) << journal.Header;

  // The products used: column 1 kg, column 2 kr.
  const TListReply usage = List(*admin_, sprays_, 1004, 1, "|", memberA_, jan1, dec31);
  ASSERT_EQ(usage.Lines.size(), 2u);
  // The two Delan treatments share one line: 1.5 + 0.5 = 2.0 kg and 600 + 200 = 800 kr. The salt
  // has divisor 1, so 200 kg at 5 makes 1000 kr.
  const auto delan = CellsOf(usage.Lines[0].Text), salt = CellsOf(usage.Lines[1].Text);
  EXPECT_EQ(delan[0], "Delan");
  EXPECT_EQ(delan[1], "2.0");
  EXPECT_EQ(delan[2], "800");
  EXPECT_EQ(salt[0], "Kalksalpeter");
  EXPECT_EQ(salt[1], "200.0");
  EXPECT_EQ(salt[2], "1000");
  EXPECT_EQ(List(*admin_, sprays_, 1004, 1, "PERE|", 0, jan1, dec31).Lines.size(), 1u);

  // A field's treatments, and the fields of a treatment.
  for (std::int32_t t : {s1, s3}) {
    // s3 is a PERE treatment and the field is EPLE; the link is still expected, as both belong to
    // the same grower.
    TQuery q{t, jan1, 0, std::to_string(fieldA_) + ",", "", ""};
    ASSERT_EQ(LinkFn(*admin_, SproytLinkFn::SetLinks, q), 1);
  }
  // The first number is a field in this list, where list 1002 takes a grower. s2 is absent because
  // it was never linked.
  EXPECT_EQ(ListFps(*admin_, sprays_, 1003, 1, "0", fieldA_, jan1, dec31),
            (std::vector<std::int32_t>{s1, s3}));
  EXPECT_EQ(ListFps(*admin_, sprays_, 1003, 1, "3", fieldA_, jan1, dec31),
            (std::vector<std::int32_t>{s3}));
  const TListReply fields = List(*admin_, links_, 0, 1013, "", s1);
  ASSERT_EQ(fields.Lines.size(), 1u);
  const auto cells = CellsOf(fields.Lines[0].Text);
  EXPECT_EQ(cells[1], "Nord");
  EXPECT_EQ(cells[5], "400");
  const TListReply minutes = List(*admin_, links_, 0, 1003, "", s1);
  ASSERT_EQ(minutes.Lines.size(), 1u);
  EXPECT_EQ(CellsOf(minutes.Lines[0].Text)[4], "0");

  // The field chooser: trees, row length, area and strip width in 6-9.
  const TListReply chooser = List(*admin_, fields_, 1002, 1013, "|EPLE|", memberA_, 0, today_);
  ASSERT_EQ(chooser.Lines.size(), 1u);
  const auto f = CellsOf(chooser.Lines[0].Text);
  // Must be fatal, since reading f[9] from a shorter line would be undefined behaviour.
  ASSERT_GE(f.size(), 10u);
  EXPECT_EQ(f[6], "400");
  EXPECT_EQ(f[7], "400.0");
  EXPECT_EQ(f[8], "2.00");
  EXPECT_EQ(f[9], "1.50");
}

}  // namespace
