// The growers' crop notes and soil samples on a real StandInServer: the
// notes overview's list newest first within its grower, period, groups and
// plot; the samples overview's list of one grower or all; and a member's own
// login, which reads, lists and writes only its own notes and samples, on
// its own plots and under its own member number.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "records/fields/JordProveRecord.h"
#include "records/fields/NotatRecord.h"
#include "records/fields/TeigRecord.h"
#include "foundation/lib/MyTime.h"
#include "standin/tests/StandInDeliveryTestSupport.h"

namespace {

using V = std::vector<std::int32_t>;

// Fixture and tests that fill a running server through the admin session and then compare what the
// admin and a member login get back. Builders make zeroed records in memory, the Store helpers
// write them as admin and return the record number, and the list helpers reduce a reply to record
// numbers so that order and content are checked in one comparison. The member tests run a table of
// writes in sequence against the same stored records, so each row starts from what the accepted
// rows before it left. Stored state is read back through the admin session, which also sees
// records the member may not read.
class StandInCropNote : public StandInDeliveryTest {
 protected:
  // A failed ASSERT in the base SetUp returns only from that function, so the fatal-failure check
  // is what stops this one from going on with a session that may not be there. The table numbers
  // are looked up by name for each test and must be above 0.
  void SetUp() override {
    StandInDeliveryTest::SetUp();
    if (HasFatalFailure()) return;
    notes_ = admin_->TableNo("Notat");
    samples_ = admin_->TableNo("JordProve");
    plots_ = admin_->TableNo("Teig");
    ASSERT_GT(notes_, 0);
    ASSERT_GT(samples_, 0);
    ASSERT_GT(plots_, 0);
  }

  // Stores a plot for the grower as admin and returns its number, which is read from the buffer
  // handed to Write, since the header in the local record stays zeroed. Member and MemberNo have
  // to name the same grower; nothing here checks that they do.
  std::int32_t Plot(std::int32_t Member, std::int32_t MemberNo) {
    TTeigRecord t;
    std::memset(&t, 0, sizeof t);
    t.Header.Flags = 1;
    t.MedlemFp = Member;
    t.MedlemsNr = MemberNo;
    t.Navn.set("Teig " + std::to_string(MemberNo));
    std::string rec = Bytes(t);
    EXPECT_TRUE(admin_->Write(plots_, rec, 1));
    return HeaderOf(rec).RecNo;
  }
  // Builds a note without storing it. The record number stays 0 from the memset, so writing it
  // adds a note instead of changing one. Plot 0 means no plot.
  static TNotatRecord NewNote(std::int32_t Member, std::int32_t Day, const std::string& Title,
                              const std::string& Main = "EPLE", const std::string& Variety = "AROMA",
                              std::int32_t Plot = 0) {
    TNotatRecord n;
    std::memset(&n, 0, sizeof n);
    n.Header.Flags = 1;
    n.MedlemFp = Member;
    n.Dato = Day;
    n.Tittel.set(Title);
    n.Hovedgruppe.set(Main);
    n.Undergruppe.set(Variety);
    n.TeigFp = Plot;
    return n;
  }
  // Writes as admin, so test data is not held to the limits of a member login. The note passed in
  // is left unchanged; the new number exists only in the byte buffer and in the return value.
  std::int32_t StoreNote(const TNotatRecord& n) {
    std::string rec = Bytes(n);
    EXPECT_TRUE(admin_->Write(notes_, rec, 1));
    return HeaderOf(rec).RecNo;
  }
  // Takes the member's record number and member number separately, so that a test can also build a
  // sample where the two disagree.
  static TJordProveRecord NewSample(std::int32_t Member, std::int32_t MemberNo, std::int32_t Day,
                                    std::int32_t Plot = 0) {
    TJordProveRecord s;
    std::memset(&s, 0, sizeof s);
    s.Header.Flags = 1;
    s.MedlemFp = Member;
    s.MedlemsNr = MemberNo;
    s.Dato = Day;
    s.TeigFp = Plot;
    return s;
  }
  std::int32_t StoreSample(const TJordProveRecord& s) {
    std::string rec = Bytes(s);
    EXPECT_TRUE(admin_->Write(samples_, rec, 1));
    return HeaderOf(rec).RecNo;
  }
  // Reads as admin, so a test can look at another member's record, or at one whose change was
  // refused, whatever the member login may see.
  template <class TRec>
  TRec StoredIn(std::int32_t Table, std::int32_t Fp) {
    std::string rec;
    EXPECT_TRUE(admin_->Read(Table, Fp, 0, rec, sizeof(TRec)));
    return As<TRec>(rec);
  }

  // The lines of a list in the order sent.
  static std::vector<TListReply::TLine> Lines(TStandInTestClient& c, std::int32_t Table,
                                              std::int16_t ViewType, const std::string& Filter,
                                              std::int32_t L1, std::int32_t L2 = 0,
                                              std::int32_t L3 = 0) {
    return List(c, Table, ViewType, 1, Filter, L1, L2, L3).Lines;
  }
  // The record numbers of a list's lines in the order sent.
  static V Listed(TStandInTestClient& c, std::int32_t Table, std::int16_t ViewType,
                  const std::string& Filter, std::int32_t L1, std::int32_t L2 = 0,
                  std::int32_t L3 = 0) {
    // Lines without a positive record number are left out, so the expected vectors hold stored
    // records only.
    V fps;
    for (const auto& l : Lines(c, Table, ViewType, Filter, L1, L2, L3))
      if (l.Fp > 0) fps.push_back(l.Fp);
    return fps;
  }
  // Cells are separated by a carriage return. With none in the text, find gives npos and the whole
  // line is returned.
  static std::string FirstCell(const TListReply::TLine& Line) {
    return Line.Text.substr(0, Line.Text.find('\r'));
  }

  std::int32_t notes_ = 0, samples_ = 0, plots_ = 0;
};

TEST_F(StandInCropNote, NotesAreListedNewestFirstWithinGrowerPeriodGroupsAndPlot) {
  const std::int32_t plotA = Plot(memberA_, 1001);
  const std::int32_t mid = StoreNote(NewNote(memberA_, 46010, "mid"));
  const std::int32_t newest = StoreNote(NewNote(memberA_, 46020, "newest"));
  const std::int32_t oldest = StoreNote(NewNote(memberA_, 46000, "oldest"));
  // The same day as "mid", written later: above it.
  const std::int32_t sameDay = StoreNote(NewNote(memberA_, 46010, "same day", "EPLE", "AROMA", plotA));
  const std::int32_t pear = StoreNote(NewNote(memberA_, 46005, "pear", "PÆRE", "CLARA"));
  const std::int32_t early = StoreNote(NewNote(memberA_, 45000, "early"));
  const std::int32_t other = StoreNote(NewNote(memberB_, 46015, "other grower"));

  // The filter's parts are split by bars: the second is the main group, the third the variety, the
  // fourth the plot, with 0 for any plot. From and To of 0 leave the period open, which is why
  // "early" on day 45000 shows up in the first row. Both ends count: 46000 to 46020 keeps "oldest"
  // and "newest". The group matches regardless of case, as "eple" finds EPLE.
  struct {
    const char* What;
    std::string Filter;
    std::int32_t Grower, From, To;
    V Expected;
  } cases[] = {
      {"one grower, all kinds", "|||0", memberA_, 0, 0, {newest, sameDay, mid, pear, oldest, early}},
      {"the period", "|||0", memberA_, 46000, 46020, {newest, sameDay, mid, pear, oldest}},
      {"all growers", "|||0", 0, 46000, 46020, {newest, other, sameDay, mid, pear, oldest}},
      {"main group", "|eple||0", memberA_, 46000, 46020, {newest, sameDay, mid, oldest}},
      {"main group and variety", "|PÆRE|CLARA|0", memberA_, 0, 0, {pear}},
      {"plot", "|EPLE|AROMA|" + std::to_string(plotA), memberA_, 0, 0, {sameDay}},
      {"no filter text", "", memberB_, 0, 0, {other}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    EXPECT_EQ(Listed(*admin_, notes_, NotatView::OverviewType, c.Filter, c.Grower, c.From, c.To),
              c.Expected);
  }
}

TEST_F(StandInCropNote, SamplesOfOneGrowerOrOfAllAreListedNewestFirst) {
  // The days rise in the order of storing and the growers alternate, so a list in storage order or
  // one grouped by grower would fail the last check.
  const std::int32_t a1 = StoreSample(NewSample(memberA_, 1001, 46000));
  const std::int32_t b1 = StoreSample(NewSample(memberB_, 1002, 46005));
  const std::int32_t a2 = StoreSample(NewSample(memberA_, 1001, 46010));
  EXPECT_EQ(Listed(*admin_, samples_, JordProveView::OverviewType, "", memberA_), (V{a2, a1}));
  EXPECT_EQ(Listed(*admin_, samples_, JordProveView::OverviewType, "", memberB_), (V{b1}));
  EXPECT_EQ(Listed(*admin_, samples_, JordProveView::OverviewType, "", 0), (V{a2, b1, a1}));
}

TEST_F(StandInCropNote, AMemberLoginReadsListsAndWritesOnlyItsOwnNotes) {
  const std::int32_t plotA = Plot(memberA_, 1001), plotB = Plot(memberB_, 1002);
  const std::int32_t own = StoreNote(NewNote(memberA_, 46000, "own"));
  const std::int32_t other = StoreNote(NewNote(memberB_, 46001, "other"));
  auto member = Login("member");

  std::string rec;
  EXPECT_TRUE(member->Read(notes_, own, 0, rec, sizeof(TNotatRecord)));
  EXPECT_FALSE(member->Read(notes_, other, 0, rec, sizeof(TNotatRecord)));
  // Its own list, also when it asks for all growers or for the other one.
  EXPECT_EQ(Listed(*member, notes_, NotatView::OverviewType, "|||0", 0), (V{own}));
  // Asking for the other grower gives an empty list, not the member's own notes in its place.
  EXPECT_EQ(Listed(*member, notes_, NotatView::OverviewType, "|||0", memberB_), V{});
  EXPECT_EQ(Listed(*member, notes_, 1, "", 0), (V{own}));
  // Its period and groups hold as for the office.
  const std::int32_t later = StoreNote(NewNote(memberA_, 46100, "later", "PÆRE"));
  // The admin's list over all growers starts with the note just stored, as day 46100 is the
  // latest, and its first cell is that day as text.
  EXPECT_EQ(FirstCell(Lines(*admin_, notes_, NotatView::OverviewType, "|||0", 0)[0]),
            DateText(true, true, 46100));
  EXPECT_EQ(Listed(*member, notes_, NotatView::OverviewType, "|||0", 0, 46050, 46200), (V{later}));
  EXPECT_EQ(Listed(*member, notes_, NotatView::OverviewType, "|EPLE||0", 0), (V{own}));

  // Fp 0 makes a row a new note. Order matters: the second row puts the own note on plotA, and the
  // refused rows after it must leave it there.
  struct {
    const char* What;
    std::int32_t Fp, Member, Plot;
    bool Stored;
  } cases[] = {
      {"own note changed", own, memberA_, 0, true},
      {"own note on its own plot", own, memberA_, plotA, true},
      {"new note of its own", 0, memberA_, 0, true},
      {"own note on another member's plot", own, memberA_, plotB, false},
      {"new note on another member's plot", 0, memberA_, plotB, false},
      {"another member's note changed", other, memberB_, 0, false},
      {"new note for another member", 0, memberB_, 0, false},
      {"own note given to another member", own, memberB_, 0, false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.What);
    // An existing note is fetched afresh for each row, so its header is the current one and only
    // the owner, plot and title differ from what is stored.
    TNotatRecord n = k.Fp > 0 ? StoredIn<TNotatRecord>(notes_, k.Fp) : NewNote(k.Member, 46002, "");
    n.MedlemFp = k.Member;
    n.TeigFp = k.Plot;
    n.Tittel.set(k.What);
    std::string sent = Bytes(n);
    EXPECT_EQ(member->Write(notes_, sent, 1), k.Stored);
    // Each row writes its own title, so finding that title afterwards shows that this very write
    // was stored, and its absence that a refused one left no trace. New notes are judged by the
    // result of Write alone.
    if (k.Fp > 0) EXPECT_EQ(StoredIn<TNotatRecord>(notes_, k.Fp).Tittel.get() == k.What, k.Stored);
  }
  // Refused rows tried plotB, and memberB_ with plot 0. Owner A and plotA show that the last
  // accepted row still stands.
  const TNotatRecord kept = StoredIn<TNotatRecord>(notes_, own);
  EXPECT_EQ(kept.MedlemFp, memberA_);
  EXPECT_EQ(kept.TeigFp, plotA);
  // The office writes a note on any plot.
  TNotatRecord office = NewNote(memberA_, 46003, "office", "EPLE", "AROMA", plotB);
  std::string sent = Bytes(office);
  EXPECT_TRUE(admin_->Write(notes_, sent, 1));
}

TEST_F(StandInCropNote, AMemberLoginReadsListsAndWritesOnlyItsOwnSamples) {
  const std::int32_t plotA = Plot(memberA_, 1001), plotB = Plot(memberB_, 1002);
  const std::int32_t own = StoreSample(NewSample(memberA_, 1001, 46000));
  const std::int32_t other = StoreSample(NewSample(memberB_, 1002, 46001));
  auto member = Login("member");

  std::string rec;
  EXPECT_TRUE(member->Read(samples_, own, 0, rec, sizeof(TJordProveRecord)));
  EXPECT_FALSE(member->Read(samples_, other, 0, rec, sizeof(TJordProveRecord)));
  EXPECT_EQ(Listed(*member, samples_, JordProveView::OverviewType, "", 0), (V{own}));
  EXPECT_EQ(Listed(*member, samples_, JordProveView::OverviewType, "", memberB_), V{});
  // Its lines, like the office's, begin with the day, which the overview
  // sorts by.
  const auto lines = Lines(*member, samples_, JordProveView::OverviewType, "", 0);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(FirstCell(lines[0]), DateText(true, true, 46000));

  // As with the notes, but a sample also carries the member number. Owner memberA_ with number
  // 1002 is refused, so a correct owner is not enough; both must be the login's own.
  struct {
    const char* What;
    std::int32_t Fp, Member, MemberNo, Plot;
    bool Stored;
  } cases[] = {
      {"own sample changed", own, memberA_, 1001, 0, true},
      {"own sample on its own plot", own, memberA_, 1001, plotA, true},
      {"new sample of its own", 0, memberA_, 1001, 0, true},
      {"own sample under another member's number", own, memberA_, 1002, 0, false},
      {"new sample under another member's number", 0, memberA_, 1002, 0, false},
      {"own sample on another member's plot", own, memberA_, 1001, plotB, false},
      {"another member's sample changed", other, memberB_, 1002, 0, false},
      {"new sample for another member", 0, memberB_, 1002, 0, false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.What);
    TJordProveRecord s =
        k.Fp > 0 ? StoredIn<TJordProveRecord>(samples_, k.Fp) : NewSample(k.Member, k.MemberNo, 46002);
    // Owner, number and plot are all overwritten from the row, so a plot set by an earlier row
    // does not carry over into the next write.
    s.MedlemFp = k.Member;
    s.MedlemsNr = k.MemberNo;
    s.TeigFp = k.Plot;
    s.Anmerk.set(k.What);
    std::string sent = Bytes(s);
    EXPECT_EQ(member->Write(samples_, sent, 1), k.Stored);
    if (k.Fp > 0)
      EXPECT_EQ(StoredIn<TJordProveRecord>(samples_, k.Fp).Anmerk.get() == k.What, k.Stored);
  }
  // The accepted rows end with number 1001 on plotA; the refused ones sent 1002 or plotB and must
  // have changed neither field.
  const TJordProveRecord kept = StoredIn<TJordProveRecord>(samples_, own);
  EXPECT_EQ(kept.MedlemsNr, 1001);
  EXPECT_EQ(kept.TeigFp, plotA);
}

}  // namespace
