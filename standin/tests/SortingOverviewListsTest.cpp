// The stand-in's lists behind the sorting overview and the control view,
// over loopback: the day columns of view 3, the summary of chosen sortings,
// the control list under each check it works out, the one-line request
// that drops a repaired sorting, and what a member's login is shown.

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "foundation/lib/CodeLists.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyString.h"
#include "records/products/PrisGruppeRecord.h"
#include "records/sorting/SorteringOverviewViews.h"
#include "records/sorting/SorteringRecord.h"
#include "standin/tests/StandInDeliveryTestSupport.h"
#include "testsupport/ListCells.h"

namespace {

// Stores small deliveries and sortings through the office login, then asks the server for lists
// and single lines and compares record numbers and cells. A test makes a delivery, takes the
// sorting that Sound builds on it, changes the few fields it is about and stores it with Put,
// whose returned record number is what the lists are checked against. SetUp has to run first,
// since the price groups it adds are written into the sortings. LineOf asks for one sorting's line
// and treats an empty text as a valid answer.
class StandInSortingOverviewLists : public StandInDeliveryTest {
 protected:
  void SetUp() override {
    StandInDeliveryTest::SetUp();
    // A fatal failure in the base SetUp only returns from that function, so without this test the
    // code would go on to use a login that may not be there.
    if (HasFatalFailure()) return;
    sortings_ = admin_->TableNo("Sortering");
    groups_ = admin_->TableNo("PrisGruppe");
    ASSERT_GT(sortings_, 0);
    ASSERT_GT(groups_, 0);
    // Both groups have class 1 but different main groups, so a sorting can point to a group that
    // exists and still belongs to the wrong fruit.
    epleGroup_ = AddGroup("EPLE", "Kl1 70+", 1);
    plommeGroup_ = AddGroup("PLOMME", "Kl1 P", 1);
  }

  std::int32_t AddGroup(const char* Main, const char* Name, std::int32_t Klasse) {
    TPrisGruppeRecord g;
    std::memset(&g, 0, sizeof g);
    g.Header.Flags = 1;
    g.Hovedgruppe.set(Main);
    g.Navn.set(Name);
    g.Klasse = Klasse;
    std::string rec = Bytes(g);
    EXPECT_TRUE(admin_->Write(groups_, rec, 1));
    // The record went in with number 0; the number it got is read from the same buffer after
    // Write.
    return HeaderOf(rec).RecNo;
  }

  // A delivery of member A, main group EPLE / AROMA, in store since day
  // 44990 and announced on day 44985.
  std::int32_t AddDelivery(bool OutOfStore = true, const char* Sub = "AROMA") {
    TLeveringRecord d = Delivery(memberA_);
    d.Hovedgruppe.set("EPLE");
    d.Undergruppe.set(Sub);
    // Both dates carry a time of day, yet view 3 is expected to show whole days: 45000 - 44985 =
    // 15 and 45000 - 44990 = 10.
    d.LeveringsDato = 44985.5;
    d.DatoInn = 44990.25;
    // 0 means still in store, which is what check 10 looks for; 44999 is the day before the
    // sorting.
    d.DatoUt = OutOfStore ? 44999 : 0;
    d.LeveringNr = 500 + ++deliveriesMade_;
    return Store(d);
  }

  // A sound sorting of member A on day 45000 from one delivery.
  TSorteringRecord Sound(std::int32_t DeliveryFp) {
    TSorteringRecord s;
    // Clearing the record leaves the unused delivery and price group slots at zero, so they count
    // as empty, and gives it record number 0, so Put adds a new one.
    std::memset(&s, 0, sizeof s);
    s.Header.Flags = 1;
    s.MedlemFp = memberA_;
    s.MedlemsNr = 1001;
    s.MedlemNavn.set("Aasen");
    s.Dato = 45000;
    s.Hovedgruppe.set("EPLE");
    s.Undergruppe.set("AROMA");
    s.SalgsOrg.set("SS1");
    s.Levering[0].LeveringFp = DeliveryFp;
    s.Levering[0].LeveringNr = 501;
    s.Levering[0].Kg = 1000;
    s.Utgang[0].PrisGruppe = epleGroup_;
    s.Utgang[0].PrisGruppeNavn.set("Kl1 70+");
    // The single price group line carries the whole KgSortert of 900.
    s.Utgang[0].Kg = 900;
    s.Utgang[0].Antall = 10;
    s.Utgang[0].Klasse = 1;
    s.KgSortert = 900;
    return s;
  }

  // Takes a copy, so a test can go on changing its own record and store it again as another
  // sorting.
  std::int32_t Put(TSorteringRecord s) {
    std::string rec = Bytes(s);
    EXPECT_TRUE(admin_->Write(sortings_, rec, 1));
    return HeaderOf(rec).RecNo;
  }

  // The one-line request (13): the line text (UTF-8).
  std::string LineOf(TStandInTestClient& c, std::int16_t View, std::int32_t Fp) {
    // The view goes as 16 bits and then the record number as 32; the reply text has to be read
    // before the next request on this client.
    EXPECT_TRUE(c.Request(13, sortings_, [&](TFieldStream& s) {
      s.WriteInt16(View);
      s.WriteInt32(Fp);
    }));
    std::string text;
    // EXPECT is used because ASSERT cannot stand in a function that returns a value; after a
    // failure the text is simply empty.
    EXPECT_TRUE(c.Reply().ReadText(text));
    return Cp1252ToUtf8(text);
  }

  std::int32_t sortings_ = 0, groups_ = 0, epleGroup_ = 0, plommeGroup_ = 0;
  int deliveriesMade_ = 0;
};

TEST_F(StandInSortingOverviewLists, ControlListFindsEachFailingCheck) {
  const std::int32_t out = AddDelivery(true);
  const std::int32_t inStore = AddDelivery(false);
  const std::int32_t otherSub = AddDelivery(true, "GRAVENSTEIN");

  const std::int32_t sound = Put(Sound(out));
  TSorteringRecord s = Sound(0);
  const std::int32_t noDelivery = Put(s);
  s = Sound(out);
  s.MedlemsNr = 0;
  const std::int32_t noProducer = Put(s);
  s = Sound(out);
  s.Hovedgruppe.set("PLOMME");
  // With the EPLE group left in place this sorting would also turn up under check 14, which
  // expects wrongMain alone.
  s.Utgang[0].PrisGruppe = plommeGroup_;  // its own main group's price group
  const std::int32_t otherMain = Put(s);
  s = Sound(otherSub);
  const std::int32_t subDiffers = Put(s);
  s = Sound(inStore);
  const std::int32_t notOut = Put(s);
  s = Sound(out);
  // A line with a name and kg but PrisGruppe still 0, unlike the 9999 below, which is a number
  // without a group behind it.
  s.Utgang[1].PrisGruppeNavn.set("Kl2");
  s.Utgang[1].Kg = 50;
  const std::int32_t noGroupFp = Put(s);
  s = Sound(out);
  s.Utgang[0].PrisGruppe = plommeGroup_;
  const std::int32_t wrongMain = Put(s);
  s = Sound(out);
  s.Utgang[0].PrisGruppe = 9999;
  const std::int32_t deletedGroup = Put(s);
  s = Sound(0);
  // It also lacks a delivery, so if the period were ignored it would show up under checks 1 and 0
  // and break those sets. That is why its number need not be kept.
  s.Dato = 44000;  // outside the period
  Put(s);

  struct Case {
    std::int32_t Check;
    std::set<std::int32_t> Fps;
  };
  // Check 0 stands for all checks together, so its set is the union of the others. wrongMain is
  // the one sorting expected under two checks, 14 and 26.
  const Case cases[] = {
      {1, {noDelivery}},
      {2, {noProducer}},
      {5, {otherMain}},
      {6, {subDiffers}},
      {10, {notOut}},
      {11, {noGroupFp}},
      {13, {deletedGroup}},
      {14, {wrongMain}},
      {26, {wrongMain}},
      {0, {noDelivery, noProducer, otherMain, subDiffers, notOut, noGroupFp, wrongMain, deletedGroup}},
      {3, {}},  // not worked out here: nothing listed
  };
  for (const Case& k : cases) {
    // The control list takes the later day first, directly after the filter.
    const auto list = List(*admin_, sortings_, SorteringView::ControlType,
                           SorteringView::ControlVariantBase + k.Check, "", 45010, 44990);
    // A set, because a sorting that fails several checks may have more than one line under check
    // 0.
    std::set<std::int32_t> fps;
    for (const auto& l : list.Lines) {
      // Lines without a record number do not stand for a sorting.
      if (l.Fp <= 0) continue;
      fps.insert(l.Fp);
      const auto cells = testsupport::ListCells(Cp1252ToUtf8(l.Text));
      ASSERT_GT(cells.size(), 5u);
      if (k.Check != 0) {
        // The text is known only when one check is asked for; under check 0 it depends on the
        // line, so there it just has to be filled in.
        EXPECT_EQ(cells[5], TrimText(SorteringErrorText(2, k.Check))) << "check " << k.Check;
      } else {
        EXPECT_FALSE(cells[5].empty());
      }
    }
    EXPECT_EQ(fps, k.Fps) << "check " << k.Check;
    EXPECT_EQ(fps.count(sound), 0u);
  }
  // The filter: the main group narrows the list.
  EXPECT_EQ(ListFps(*admin_, sortings_, SorteringView::ControlType,
                    SorteringView::ControlVariantBase + 0, "|PLOMME|", 45010, 44990),
            std::vector<std::int32_t>{otherMain});
}

TEST_F(StandInSortingOverviewLists, ARepairedSortingLeavesTheLineOfItsCheck) {
  const std::int32_t inStore = AddDelivery(false);
  const std::int32_t fp = Put(Sound(inStore));
  const std::int16_t variant = SorteringView::ControlVariantBase + 10;
  const auto cells = testsupport::ListCells(LineOf(*admin_, variant, fp));
  ASSERT_GT(cells.size(), 5u);
  EXPECT_EQ(cells[5], TrimText(SorteringErrorText(2, 10))) << "the session's language";
  // The delivery goes out of store: the sorting no longer fails.
  TLeveringRecord d = Stored(inStore);
  // Day 45001 is later than the sorting's own day 45000, and check 10 is still expected to pass.
  d.DatoUt = 45001;
  Store(d);
  // The sorting itself was not written again, so its line has to be worked out from the delivery
  // as it is now.
  EXPECT_EQ(LineOf(*admin_, variant, fp), "");
  // Under another check its line is still empty; under view 3 it has one.
  EXPECT_EQ(LineOf(*admin_, SorteringView::ControlVariantBase + 2, fp), "");
  // Shows that the empty answers above do not come from a sorting that is gone.
  EXPECT_FALSE(LineOf(*admin_, SorteringView::DaysView, fp).empty());
}

TEST_F(StandInSortingOverviewLists, SaveAnswersWithTheControlLine) {
  const std::int32_t out = AddDelivery(true);
  TSorteringRecord s = Sound(out);
  s.Utgang[0].PrisGruppe = plommeGroup_;
  const std::int32_t fp = Put(s);
  // Request 53 with the variant of check 14: the repaired sorting's line
  // is empty.
  s.Header.RecNo = fp;
  // With the record number set, the save changes the stored sorting instead of adding a second
  // one.
  s.Utgang[0].PrisGruppe = epleGroup_;
  std::string rec = Bytes(s);
  // Here the variant is sent as 32 bits, not as the 16 of request 13.
  ASSERT_TRUE(admin_->Request(53, sortings_, [&](TFieldStream& st) {
    st.WriteInt32(3);  // kind
    st.WriteInt32(SorteringView::ControlVariantBase + 14);
    st.WriteBlock(rec.data(), static_cast<std::int64_t>(rec.size()));
  }));
  // The text starts as "x", so the empty result must come from the reply. The record block comes
  // before it and is read at the size that was sent.
  std::string back(rec.size(), '\0'), line = "x";
  ASSERT_TRUE(admin_->Reply().ReadBlock(back.data(), static_cast<std::int64_t>(back.size())));
  ASSERT_TRUE(admin_->Reply().ReadText(line));
  EXPECT_EQ(line, "");
}

TEST_F(StandInSortingOverviewLists, ViewThreeCountsTheDaysToTheSorting) {
  const std::int32_t out = AddDelivery(true);
  const std::int32_t fp = Put(Sound(out));
  // Unlike the control list, this one has the member before the days, 0 for no particular one, and
  // the earlier day first.
  const auto list = List(*admin_, sortings_, SorteringView::ListType, SorteringView::DaysView,
                         "||EPLE", 0, 44990, 45010);
  ASSERT_EQ(list.Lines.size(), 1u);
  EXPECT_EQ(list.Lines[0].Fp, fp);
  const auto cells = testsupport::ListCells(Cp1252ToUtf8(list.Lines[0].Text));
  ASSERT_GT(cells.size(), 9u);
  EXPECT_EQ(cells[7], "15") << "announced on day 44985, sorted on 45000";
  EXPECT_EQ(cells[9], "10") << "in store on day 44990";
  EXPECT_NE(list.Header.find("Tot"), std::string::npos);
  EXPECT_NE(list.Header.find("Utkast"), std::string::npos);
  // The filter still applies.
  EXPECT_TRUE(List(*admin_, sortings_, SorteringView::ListType, SorteringView::DaysView,
                   "||PLOMME", 0, 44990, 45010)
                  .Lines.empty());
}

TEST_F(StandInSortingOverviewLists, SummaryAddsThePriceGroupsOfTheChosenSortings) {
  const std::int32_t out = AddDelivery(true);
  TSorteringRecord s = Sound(out);
  const std::int32_t a = Put(s);
  // The second sorting keeps its first line of 900 kg and gets 200 kg in another group.
  s.Utgang[1].PrisGruppe = plommeGroup_;
  s.Utgang[1].PrisGruppeNavn.set("Press");
  s.Utgang[1].Kg = 200;
  s.Utgang[1].Klasse = 9;
  const std::int32_t b = Put(s);
  // If it were counted, the first line would show 30 and 2700 instead of 20 and 1800.
  const std::int32_t c = Put(Sound(out));  // not chosen
  (void)c;
  // The list of numbers also holds a word and a negative number, which must be passed over without
  // spoiling the rest.
  const auto list = List(*admin_, sortings_, SorteringView::SummaryType, SorteringView::Summary,
                         std::to_string(a) + "," + std::to_string(b) + ",x,-3");
  // Two price groups and the foot line, which adds up 1800 + 200 = 2000 kg.
  ASSERT_EQ(list.Lines.size(), 3u);
  const auto first = testsupport::ListCells(Cp1252ToUtf8(list.Lines[0].Text));
  EXPECT_EQ(first[0], "Kl1 70+");
  EXPECT_EQ(first[2], "20");
  // Only the leading digits are compared, so the number of decimals does not matter.
  EXPECT_EQ(first[3].substr(0, 4), "1800");
  const auto foot = testsupport::ListCells(Cp1252ToUtf8(list.Lines[2].Text));
  EXPECT_EQ(foot[3].substr(0, 4), "2000");
}

TEST_F(StandInSortingOverviewLists, AMembersLoginListsAndReadsOnlyItsOwnSortings) {
  const std::int32_t out = AddDelivery(true);
  const std::int32_t own = Put(Sound(out));
  TSorteringRecord other = Sound(out);
  // The member number and name remain those of member A, so the limit has to go by MedlemFp.
  other.MedlemFp = memberB_;
  const std::int32_t others = Put(other);
  auto member = Login("member");
  for (std::int16_t view : {std::int16_t(1), SorteringView::DaysView}) {
    EXPECT_EQ(ListFps(*member, sortings_, SorteringView::ListType, view, "", 0, 0, 0),
              std::vector<std::int32_t>{own})
        << "view " << view;
    // Asking for another member's sortings by name changes nothing.
    EXPECT_EQ(ListFps(*member, sortings_, SorteringView::ListType, view, "", memberB_, 0, 0),
              std::vector<std::int32_t>{})
        << "view " << view;
  }
  // Lines without a sorting, or no lines at all, are accepted; only the other member's record
  // number may not appear.
  for (std::int32_t fp : ListFps(*member, sortings_, SorteringView::SummaryType,
                                 SorteringView::Summary, std::to_string(others)))
    EXPECT_NE(fp, others);
  // The request itself succeeds; the refusal is an empty line.
  EXPECT_EQ(LineOf(*member, SorteringView::DaysView, others), "");
  // The same request from the office gives both, so the shorter lists above are due to the login.
  EXPECT_EQ(ListFps(*admin_, sortings_, SorteringView::ListType, 1, "", 0, 0, 0),
            (std::vector<std::int32_t>{own, others}));
}

}  // namespace
