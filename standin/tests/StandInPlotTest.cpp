// The stand-in's plot and irrigation functions against a running server:
// merging the fields of plots, the plot and irrigation lists, and what a
// member's own login may read, list and write of them.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "records/fields/FeltRecord.h"
#include "records/fields/TeigRecord.h"
#include "records/fields/VatningRecord.h"
#include "standin/tests/StandInDeliveryTestSupport.h"
#include "records/ui/ListViews.h"

namespace {

// Fixture for the plot, field and irrigation tables on top of the delivery fixture, which supplies
// the administrator's client and the two growers. The helpers store records and hand back the
// number the server gave them, and the tests then compare those numbers with what lists, reads and
// merges return.
class StandInPlotTest : public StandInDeliveryTest {
 protected:
  void SetUp() override {
    StandInDeliveryTest::SetUp();
    // The numbers are looked up through the administrator's connection but also used on the
    // member's, so a number must mean the same table on both.
    plots_ = admin_->TableNo("Teig");
    fields_ = admin_->TableNo("Felt");
    water_ = admin_->TableNo("Vatning");
    ASSERT_GT(plots_, 0);
    ASSERT_GT(fields_, 0);
    ASSERT_GT(water_, 0);
  }

  // Stores a plot through the given client and checks that the outcome is the expected one, so a
  // refusal is tested by passing false. It returns 0 for an expected refusal and otherwise the
  // record number, which the server writes back into the header of rec.
  std::int32_t AddPlot(TStandInTestClient& c, std::int32_t member, std::int32_t nr,
                       const std::string& name, bool expectStored = true) {
    TTeigRecord p;
    // Zeroing everything leaves RecNo at 0, which makes the write add a new record instead of
    // changing an existing one.
    std::memset(&p, 0, sizeof p);
    p.Header.Flags = 1;
    p.MedlemFp = member;
    p.MedlemsNr = nr;
    p.Navn.set(name);
    std::string rec = Bytes(p);
    EXPECT_EQ(c.Write(plots_, rec, 1), expectStored) << name;
    return expectStored ? HeaderOf(rec).RecNo : 0;
  }
  // Adds a field through the administrator, whoever the grower is. The field holds the plot's name
  // as well as its number, so a merge has two values to bring up to date.
  std::int32_t AddField(std::int32_t member, std::int32_t plot, const std::string& plotName) {
    TFeltRecord f;
    std::memset(&f, 0, sizeof f);
    f.Header.Flags = 1;
    f.MedlemFp = member;
    f.TeigFp = plot;
    f.TeigNavn.set(plotName);
    std::string rec = Bytes(f);
    EXPECT_TRUE(admin_->Write(fields_, rec, 1));
    return HeaderOf(rec).RecNo;
  }
  // Returns the outcome instead of checking it, since the tests need both stored and refused
  // irrigation. When fp is given it receives the new record's number, or 0 after a refusal.
  bool AddWater(TStandInTestClient& c, std::int32_t member, std::int32_t plot, std::int32_t day,
                std::int32_t mm, std::int32_t* fp = nullptr) {
    TVatningRecord v;
    std::memset(&v, 0, sizeof v);
    v.Header.Flags = 1;
    v.MedlemFp = member;
    v.TeigFp = plot;
    v.Dato = day;
    v.MmVann = mm;
    std::string rec = Bytes(v);
    const bool ok = c.Write(water_, rec, 1);
    if (fp) *fp = ok ? HeaderOf(rec).RecNo : 0;
    return ok;
  }
  // Reads through the administrator without asking for the lock, so a test can see what is really
  // stored even where the member's login may not read it. T must be the record type of the table,
  // because its size is sent with the request.
  template <class T>
  T Read(std::int32_t table, std::int32_t fp) {
    std::string rec;
    EXPECT_TRUE(admin_->Read(table, fp, 0, rec, sizeof(T)));
    return As<T>(rec);
  }
  static bool IsActive(const TRecordHeader& h) { return (h.Flags & 1) != 0; }

  std::int32_t plots_ = 0, fields_ = 0, water_ = 0;
};

// I1 names the plot to empty and I2 the plot to keep, and I3 comes back with the number of fields
// moved. Two fields start on the merged plot and one on the kept plot, so the count must be 2, not
// 3.
TEST_F(StandInPlotTest, MergingMovesTheFieldsAndDeactivatesTheMergedPlot) {
  const std::int32_t kept = AddPlot(*admin_, memberA_, 1001, "Nordteigen");
  const std::int32_t merged = AddPlot(*admin_, memberA_, 1001, "Sørteigen");
  const std::int32_t f1 = AddField(memberA_, merged, "Sørteigen");
  const std::int32_t f2 = AddField(memberA_, merged, "Sørteigen");
  const std::int32_t stays = AddField(memberA_, kept, "Nordteigen");

  TStandInTestClient::TQuery q;
  q.I1 = merged;
  q.I2 = kept;
  EXPECT_EQ(Ask(*admin_, fields_, TeigFn::MoveFields, q), 1) << q.S1;
  EXPECT_EQ(q.I3, 2) << "fields moved";
  // All three fields must end with the kept plot's number and name. Had only TeigFp been changed,
  // f1 and f2 would still say "Sørteigen".
  for (std::int32_t f : {f1, f2, stays}) {
    const auto field = Read<TFeltRecord>(fields_, f);
    EXPECT_EQ(field.TeigFp, kept) << f;
    EXPECT_EQ(field.TeigNavn.get(), "Nordteigen") << f;
  }
  // Merging clears the active bit but keeps the record, which is why this read still succeeds.
  EXPECT_FALSE(IsActive(Read<TTeigRecord>(plots_, merged).Header));
  EXPECT_TRUE(IsActive(Read<TTeigRecord>(plots_, kept).Header));

  // The merged plot is gone: a second merge of it moves nothing.
  TStandInTestClient::TQuery again;
  // A fresh query keeps the I3 of 2 from the first merge from being mistaken for this answer.
  again.I1 = merged;
  again.I2 = kept;
  EXPECT_EQ(Ask(*admin_, fields_, TeigFn::MoveFields, again), 0);
  EXPECT_EQ(again.I3, 0);
  // A plot merged into itself is refused.
  TStandInTestClient::TQuery self;
  self.I1 = kept;
  self.I2 = kept;
  EXPECT_EQ(Ask(*admin_, fields_, TeigFn::MoveFields, self), 0);
}

TEST_F(StandInPlotTest, ThePlotListShowsOneGrowerAndOpensWithTheOwnersNumber) {
  const std::int32_t a1 = AddPlot(*admin_, memberA_, 1001, "A1");
  const std::int32_t a2 = AddPlot(*admin_, memberA_, 1001, "A2");
  const std::int32_t b1 = AddPlot(*admin_, memberB_, 1002, "B1");

  EXPECT_EQ(ListFps(*admin_, plots_, TeigView::ListType, TeigView::ListNo, "", memberA_),
            (std::vector<std::int32_t>{a1, a2}));
  // Grower 0 asks for the plots of every grower, so b1 joins the two plots of member A.
  EXPECT_EQ(ListFps(*admin_, plots_, TeigView::ListType, TeigView::ListNo, "", 0),
            (std::vector<std::int32_t>{a1, a2, b1}));
  const TListReply list = List(*admin_, plots_, TeigView::ListType, TeigView::ListNo, "", memberB_);
  ASSERT_EQ(list.Lines.size(), 1u);
  // Columns are separated by '\r', so the text before the first one is the whole first column,
  // here the MedlemsNr 1002 given to B1.
  EXPECT_EQ(list.Lines[0].Text.substr(0, list.Lines[0].Text.find('\r')), "1002");
  EXPECT_NE(list.Lines[0].Text.find("B1"), std::string::npos);

  // The plot lookup of one grower lists its plots by name.
  const TListReply lookup =
      List(*admin_, plots_, ListView::Lookup, TeigView::LookupNo, "", memberA_);
  ASSERT_EQ(lookup.Lines.size(), 2u);
  EXPECT_EQ(lookup.Lines[0].Text.substr(0, 2), "A1");
}

// Four waterings on three days tell the filters apart: w1 and w2 share a plot, w2 and w3 share a
// day, and w4 belongs to the other grower.
TEST_F(StandInPlotTest, TheIrrigationListsFollowGrowerPeriodAndPlot) {
  const std::int32_t a = AddPlot(*admin_, memberA_, 1001, "A");
  const std::int32_t a2 = AddPlot(*admin_, memberA_, 1001, "A2");
  const std::int32_t b = AddPlot(*admin_, memberB_, 1002, "B");
  std::int32_t w1 = 0, w2 = 0, w3 = 0, w4 = 0;
  ASSERT_TRUE(AddWater(*admin_, memberA_, a, 46000, 10, &w1));
  ASSERT_TRUE(AddWater(*admin_, memberA_, a, 46010, 20, &w2));
  ASSERT_TRUE(AddWater(*admin_, memberA_, a2, 46010, 5, &w3));
  ASSERT_TRUE(AddWater(*admin_, memberB_, b, 46005, 7, &w4));

  // A from or to of 0 leaves that end of the period open, and a filter of "", "|" or "|0" takes
  // every plot. From 46005 leaves out w1 on 46000 and keeps w2 and w3 on 46010. The fifth case
  // shows that the last day counts, as 46010 is both its end and the day of w2 and w3.
  struct Case {
    std::int32_t grower, from, to;
    std::string filter;
    std::vector<std::int32_t> fps;
  } cases[] = {
      {memberA_, 0, 0, "|0", {w1, w2, w3}},
      {memberA_, 46005, 0, "|", {w2, w3}},
      {memberA_, 0, 46005, "", {w1}},
      {memberA_, 0, 0, "|" + std::to_string(a), {w1, w2}},
      {0, 46001, 46010, "|0", {w2, w3, w4}},
      {0, 0, 0, "|" + std::to_string(b), {w4}},
  };
  for (const auto& c : cases) {
    // The office view and the member view must pick the same records, so each case runs through
    // both.
    for (std::int16_t view : {VatningView::OfficeNo, VatningView::MemberNo})
      EXPECT_EQ(ListFps(*admin_, water_, VatningView::ListType, view, c.filter, c.grower, c.from,
                        c.to),
                c.fps)
          << "grower " << c.grower << " from " << c.from << " to " << c.to << " filter "
          << c.filter << " view " << view;
  }
  // Both views carry the water column the overview sums.
  for (std::int16_t view : {VatningView::OfficeNo, VatningView::MemberNo}) {
    const TListReply list = List(*admin_, water_, VatningView::ListType, view, "|", memberB_);
    EXPECT_NE(list.Header.find("mm Vann"), std::string::npos) << view;
    ASSERT_EQ(list.Lines.size(), 1u);
    // The separators on both sides make the match a whole column holding 7, so a 7 inside a date
    // or another number does not count.
    EXPECT_NE(list.Lines[0].Text.find("\r7\r"), std::string::npos) << list.Lines[0].Text;
  }
}

// The login "member" belongs to grower A. Records of both growers are stored by the administrator
// first, so each refusal concerns something that exists.
TEST_F(StandInPlotTest, AMembersLoginReadsListsAndWritesOnlyItsOwnPlots) {
  const std::int32_t own = AddPlot(*admin_, memberA_, 1001, "Own");
  const std::int32_t other = AddPlot(*admin_, memberB_, 1002, "Other");
  const std::int32_t other2 = AddPlot(*admin_, memberB_, 1002, "Other 2");
  auto member = Login("member");

  // Lists: asking for the other grower, or for all, gives only its own.
  EXPECT_EQ(ListFps(*member, plots_, TeigView::ListType, TeigView::ListNo, "", memberB_),
            std::vector<std::int32_t>{});
  // Grower 0 gives the administrator every plot, but here it narrows to the login's own. Naming
  // the other grower gives an empty list, not the login's own plots.
  EXPECT_EQ(ListFps(*member, plots_, TeigView::ListType, TeigView::ListNo, "", 0),
            std::vector<std::int32_t>{own});
  EXPECT_EQ(ListFps(*member, plots_, ListView::Lookup, TeigView::LookupNo, "", 0),
            std::vector<std::int32_t>{own});
  // Reads.
  std::string rec;
  EXPECT_TRUE(member->Read(plots_, own, 0, rec, sizeof(TTeigRecord)));
  EXPECT_FALSE(member->Read(plots_, other, 0, rec, sizeof(TTeigRecord)));
  // Writes: its own plot, not one of another grower's.
  EXPECT_GT(AddPlot(*member, memberA_, 1001, "New own"), 0);
  // The helper itself checks the refusal, so the returned 0 is not needed.
  AddPlot(*member, memberB_, 1002, "Planted on B", false);
  // Merging the other grower's plots is refused and moves nothing.
  const std::int32_t field = AddField(memberB_, other2, "Other 2");
  TStandInTestClient::TQuery q;
  q.I1 = other2;
  q.I2 = other;
  EXPECT_EQ(Ask(*member, fields_, TeigFn::MoveFields, q), 0);
  // The result alone would not show a merge carried out in part, so the field and the plot are
  // read back through the administrator.
  EXPECT_EQ(Read<TFeltRecord>(fields_, field).TeigFp, other2);
  EXPECT_TRUE(IsActive(Read<TTeigRecord>(plots_, other2).Header));
}

TEST_F(StandInPlotTest, AMembersLoginReadsListsAndWritesOnlyItsOwnIrrigation) {
  const std::int32_t own = AddPlot(*admin_, memberA_, 1001, "Own");
  const std::int32_t other = AddPlot(*admin_, memberB_, 1002, "Other");
  std::int32_t mine = 0, theirs = 0;
  ASSERT_TRUE(AddWater(*admin_, memberA_, own, 46000, 10, &mine));
  ASSERT_TRUE(AddWater(*admin_, memberB_, other, 46000, 12, &theirs));
  auto member = Login("member");

  EXPECT_EQ(ListFps(*member, water_, VatningView::ListType, VatningView::MemberNo, "|0", 0),
            std::vector<std::int32_t>{mine});
  EXPECT_EQ(ListFps(*member, water_, VatningView::ListType, VatningView::MemberNo, "|0", memberB_),
            std::vector<std::int32_t>{});
  std::string rec;
  EXPECT_TRUE(member->Read(water_, mine, 0, rec, sizeof(TVatningRecord)));
  EXPECT_FALSE(member->Read(water_, theirs, 0, rec, sizeof(TVatningRecord)));

  // Its own irrigation on its own plot is stored; irrigation for another
  // grower, or on another grower's plot, is not.
  EXPECT_TRUE(AddWater(*member, memberA_, own, 46001, 3));
  EXPECT_FALSE(AddWater(*member, memberB_, other, 46001, 3));
  // The irrigation names the member's own grower number but a plot of grower B, so checking
  // MedlemFp alone would let it through.
  EXPECT_FALSE(AddWater(*member, memberA_, other, 46001, 3));
  // Three records remain: the two stored by the administrator and the one accepted from the
  // member. Had the refused writes been stored, there would be five.
  EXPECT_EQ(ListFps(*admin_, water_, VatningView::ListType, VatningView::OfficeNo, "|", 0).size(),
            3u);
}

}  // namespace
