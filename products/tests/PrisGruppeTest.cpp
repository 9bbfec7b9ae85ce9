// Price groups against a real StandInServer: found by name and main group,
// listed by main group and kind, replaced in deliveries and sortings (by
// record number, by name, by the swap tool), combined and updated, with
// the changed fields read back from the server.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "foundation/lib/MyString.h"
#include "foundation/net/dBLink.h"
#include "products/MyPrisGruppe.h"
#include "products/tests/PrisGruppeFixture.h"

namespace {

// Seeds price groups and the records that refer to them through the fixture's Add helpers, runs
// one TdBPrisGruppe operation at a time and checks the outcome by the record numbers those helpers
// returned. A delivery keeps its references in PrisGruppe slots and a sorting in Utgang slots.
// Each slot holds the group's record number beside its own name and class, so a replacement has to
// bring all three along. The returned counts tell how many records changed, and neighbouring
// records that miss one condition show what must stay. Calls within a test build on each other,
// since a changed record no longer matches the old group.
class PrisGruppeTable : public pristest::PrisGruppeFixture {};

TEST_F(PrisGruppeTable, FindsGroupByNameWithinItsMainGroup) {
  const std::int32_t eple = AddGroup("EPLE", "Klasse 1", 1);
  const std::int32_t pere = AddGroup("PERE", "Klasse 1", 2);
  // Gives "Utkast" to EPLE alone, so that the later lookup of PERE with that name can only succeed
  // if the main group is ignored.
  AddGroup("EPLE", "Utkast", 13);

  TPrisGruppeRecord r;
  // Case and surrounding blanks must not matter. Both main groups own a "Klasse 1", so the record
  // number shows that the EPLE one was picked.
  ASSERT_TRUE(prisGruppe_.FindPriceGroupByName("eple", " klasse 1 ", &r));
  EXPECT_EQ(r.Header.RecNo, eple);
  EXPECT_EQ(r.Hovedgruppe.get(), "EPLE");
  ASSERT_TRUE(prisGruppe_.FindPriceGroupByName("PERE", "Klasse 1", &r));
  EXPECT_EQ(r.Header.RecNo, pere);
  EXPECT_EQ(r.Klasse, 2);

  // Not there: cleared and false.
  EXPECT_FALSE(prisGruppe_.FindPriceGroupByName("PERE", "Utkast", &r));
  // The record still held the PERE group from the lookup before, so a zero here proves that a miss
  // clears it instead of leaving the last hit.
  EXPECT_EQ(r.Header.RecNo, 0);
}

TEST_F(PrisGruppeTable, BlankNameOrMainGroupIsNotAskedAndClearsTheRecord) {
  AddGroup("EPLE", "Klasse 1", 1);
  // Without a link a request would fail loudly; a blank key must not even try.
  TLink* const saved = dBLink;
  // The link is a global that the fixture's other calls use too, so it is only taken away for the
  // loop and put back afterwards.
  dBLink = nullptr;
  for (const auto& [main, name] : {std::pair{"EPLE", " "}, std::pair{"", "Klasse 1"}}) {
    TPrisGruppeRecord r;
    // Filled with a non-zero pattern first, so the byte comparison cannot pass merely because the
    // record happened to start out as zeros.
    std::memset(&r, 0xAB, sizeof r);
    EXPECT_FALSE(prisGruppe_.FindPriceGroupByName(main, name, &r));
    const TPrisGruppeRecord zero{};
    EXPECT_EQ(std::memcmp(&r, &zero, sizeof r), 0) << main << "/" << name;
  }
  // The loop uses EXPECT, which goes on after a failure, so this line is reached either way. An
  // ASSERT in there would leave the test with the link still null.
  dBLink = saved;
}

TEST_F(PrisGruppeTable, ListsNamesOfMainGroupByKind) {
  AddGroup("EPLE", "Sortert A", 1);
  // The fourth argument sets the kind that the two flags of ListPriceGroupNames tell apart.
  AddGroup("EPLE", "Heime B", 4, true);
  AddGroup("EPLE", "Gammel C", 1, false, true);  // inactive: never listed
  AddGroup("PERE", "Pere D", 1);

  // Without flags both kinds are listed, in the order they were added here, and each name ends
  // with its own line break, the last one included.
  EXPECT_EQ(prisGruppe_.ListPriceGroupNames("EPLE"), "Sortert A\r\nHeime B\r\n");
  EXPECT_EQ(prisGruppe_.ListPriceGroupNames("EPLE", true, false), "Heime B\r\n");
  EXPECT_EQ(prisGruppe_.ListPriceGroupNames("EPLE", false, true), "Sortert A\r\n");
  EXPECT_EQ(prisGruppe_.ListPriceGroupNames("PERE", true, true), "Pere D\r\n");
  // A main group without price groups gives an empty text, with no stray line break.
  EXPECT_EQ(prisGruppe_.ListPriceGroupNames("PLOMME"), "");
}

TEST_F(PrisGruppeTable, ReplacesGroupInDeliveriesAndSortingsOfPeriodAndMainGroup) {
  const std::int32_t oldFp = AddGroup("EPLE", "Gammel", 1);
  const std::int32_t newFp = AddGroup("EPLE", "Ny klasse", 5);
  // Each of the records meant to stay misses one condition only: 1 November is a day past the end,
  // the PERE delivery has the right date but another main group, and the late sorting is from
  // December.
  const std::int32_t from = Day(1, 8, 2026), to = Day(31, 10, 2026);
  const std::int32_t inside = AddDelivery("EPLE", "AROMA", Day(1, 9, 2026), 7, "Annen", oldFp, "Gammel");
  const std::int32_t outside = AddDelivery("EPLE", "AROMA", Day(1, 11, 2026), oldFp, "Gammel");
  const std::int32_t otherMain = AddDelivery("PERE", "", Day(1, 9, 2026), oldFp, "Gammel");
  // Both exits name the old group, yet the sorting counts once below: records are counted, not
  // slots.
  const std::int32_t sorted = AddSorting("EPLE", "AROMA", Day(2, 9, 2026), oldFp, "Gammel", oldFp, "Gammel");
  const std::int32_t sortedLate = AddSorting("EPLE", "AROMA", Day(2, 12, 2026), oldFp, "Gammel");

  EXPECT_EQ(TdBPrisGruppe::ReplaceOnDeliveries(newFp, from, to, oldFp, "EPLE"), 1);
  EXPECT_EQ(TdBPrisGruppe::ReplaceOnSortings(newFp, from, to, oldFp, "EPLE"), 1);

  auto d = Delivery(inside);
  // The first slot refers to another group, and must keep it although the same delivery is changed
  // in its second slot.
  EXPECT_EQ(d->PrisGruppe[0].PrisGruppeFp, 7);
  EXPECT_EQ(d->PrisGruppe[0].Navn.get(), "Annen");
  EXPECT_EQ(d->PrisGruppe[1].PrisGruppeFp, newFp);
  EXPECT_EQ(d->PrisGruppe[1].Navn.get(), "Ny klasse");
  EXPECT_EQ(d->PrisGruppe[1].Klasse, 5);
  EXPECT_EQ(Delivery(outside)->PrisGruppe[0].PrisGruppeFp, oldFp);
  EXPECT_EQ(Delivery(otherMain)->PrisGruppe[0].PrisGruppeFp, oldFp);
  auto s = Sorting(sorted);
  EXPECT_EQ(s->Utgang[0].PrisGruppe, newFp);
  EXPECT_EQ(s->Utgang[1].PrisGruppe, newFp);
  EXPECT_EQ(s->Utgang[1].PrisGruppeNavn.get(), "Ny klasse");
  EXPECT_EQ(s->Utgang[1].Klasse, 5);
  EXPECT_EQ(Sorting(sortedLate)->Utgang[0].PrisGruppe, oldFp);
}

TEST_F(PrisGruppeTable, ReplacesGroupByName) {
  const std::int32_t newFp = AddGroup("EPLE", "Konsum", 1);
  const std::int32_t day = Day(5, 9, 2026);
  // No group was added for 41 or 42, so the match rests on the name stored in the slot. With one
  // day as both ends of the period, the bounds must be inclusive.
  const std::int32_t named = AddDelivery("EPLE", "", day, 41, "kl 1 gammel");
  const std::int32_t other = AddDelivery("EPLE", "", day, 42, "kl 2");
  // Upper case here against "Kl 1 gammel" in the call: the name is compared without regard to
  // case.
  const std::int32_t sorted = AddSorting("EPLE", "", day, 41, "KL 1 GAMMEL");

  EXPECT_EQ(TdBPrisGruppe::ReplaceByNameOnDeliveries(newFp, day, day, "Kl 1 gammel", "EPLE"), 1);
  EXPECT_EQ(TdBPrisGruppe::ReplaceByNameOnSortings(newFp, day, day, "Kl 1 gammel", "EPLE"), 1);
  EXPECT_EQ(Delivery(named)->PrisGruppe[0].PrisGruppeFp, newFp);
  EXPECT_EQ(Delivery(other)->PrisGruppe[0].PrisGruppeFp, 42);
  EXPECT_EQ(Sorting(sorted)->Utgang[0].PrisGruppe, newFp);
  // Nothing of that name any more.
  EXPECT_EQ(TdBPrisGruppe::ReplaceByNameOnDeliveries(newFp, day, day, "Kl 1 gammel", "EPLE"), 0);
}

TEST_F(PrisGruppeTable, SettledRecordsAreLeftAndCountedByTheRuleOfTheirTable) {
  // The administrator (level 11, not the maintenance user) may change a
  // settled sorting but not a settled delivery.
  const std::int32_t oldFp = AddGroup("EPLE", "Gammel", 1);
  const std::int32_t newFp = AddGroup("EPLE", "Ny", 2);
  const std::int32_t day = Day(3, 9, 2026);
  const std::int32_t delivery = AddSettledDelivery("EPLE", "", day, oldFp, "Gammel");
  const std::int32_t sorting = AddSettledSorting("EPLE", "", day, oldFp, "Gammel");
  // Starts at -1, so that the count checked below must have been written by the call.
  std::int32_t skipped = -1;
  EXPECT_EQ(TdBPrisGruppe::ReplaceOnDeliveries(newFp, day, day, oldFp, "EPLE", &skipped), 0);
  EXPECT_EQ(skipped, 1);
  EXPECT_EQ(Delivery(delivery)->PrisGruppe[0].PrisGruppeFp, oldFp);
  EXPECT_EQ(TdBPrisGruppe::ReplaceByNameOnSortings(newFp, day, day, "Gammel", "EPLE", &skipped), 1);
  // The count was 1 after the deliveries. Zero now shows that each call sets it anew and does not
  // add to it.
  EXPECT_EQ(skipped, 0);
  EXPECT_EQ(Sorting(sorting)->Utgang[0].PrisGruppe, newFp);
}

TEST_F(PrisGruppeTable, SwapToolChangesOnlyTheSubGroupAsked) {
  const std::int32_t oldFp = AddGroup("EPLE", "Gammel", 1);
  const std::int32_t newFp = AddGroup("EPLE", "Ny", 2, true);
  const std::int32_t day = Day(10, 9, 2026);
  const std::int32_t aroma = AddDelivery("EPLE", "AROMA", day, oldFp, "Gammel");
  const std::int32_t gravst = AddDelivery("EPLE", "GRAVST", day, oldFp, "Gammel");
  const std::int32_t sorted = AddSorting("EPLE", "AROMA", day, oldFp, "Gammel");

  // Deliveries and sortings are counted together: one AROMA delivery and one AROMA sorting make 2.
  EXPECT_EQ(TdBPrisGruppe::SwapPriceGroups(newFp, day - 1, day + 1, oldFp, "EPLE", "AROMA"), 2);
  EXPECT_EQ(Delivery(aroma)->PrisGruppe[0].PrisGruppeFp, newFp);
  EXPECT_EQ(Delivery(gravst)->PrisGruppe[0].PrisGruppeFp, oldFp);
  EXPECT_EQ(Sorting(sorted)->Utgang[0].PrisGruppe, newFp);
  // A blank sub group takes every sub group.
  EXPECT_EQ(TdBPrisGruppe::SwapPriceGroups(newFp, day, day, oldFp, "EPLE", ""), 1);
  // The first swap left only this delivery with the old group, which is why the blank sub group
  // counted 1.
  EXPECT_EQ(Delivery(gravst)->PrisGruppe[0].PrisGruppeFp, newFp);
}

TEST_F(PrisGruppeTable, CombineMovesReferencesAndRemovesTheMergedGroup) {
  const std::int32_t kept = AddGroup("EPLE", "Behold", 3);
  const std::int32_t merged = AddGroup("EPLE", "Slå inn", 1);
  // The references lie in 2025, 2024 and 2026. Combining takes no period, so they must move
  // whatever their date.
  const std::int32_t d = AddDelivery("EPLE", "", Day(1, 9, 2025), merged, "Slå inn");
  const std::int32_t s = AddSorting("EPLE", "", Day(1, 9, 2024), merged, "Slå inn");
  const std::int32_t p = AddPrice("", "EPLE", "", Day(1, 1, 2026), 0, 4.5, merged);

  // The group to keep comes first, the one to give up second. The 3 is one delivery, one sorting
  // and one price.
  EXPECT_EQ(prisGruppe_.CombinePriceGroup(kept, merged), 3);
  EXPECT_EQ(Delivery(d)->PrisGruppe[0].PrisGruppeFp, kept);
  EXPECT_EQ(Delivery(d)->PrisGruppe[0].Navn.get(), "Behold");
  EXPECT_EQ(Sorting(s)->Utgang[0].PrisGruppe, kept);
  EXPECT_EQ(Price(p).PrisGruppeFp, kept);
  EXPECT_EQ(Price(p).PrisGruppeNavn.get(), "Behold");
  // The merged record can still be read, but is no longer active.
  EXPECT_FALSE(TdbView::IsActive(&*Stored<TPrisGruppeRecord>(prisGruppe_, merged)));
  // The merged group is gone: a second combine fails.
  EXPECT_EQ(prisGruppe_.CombinePriceGroup(kept, merged), -1);
}

TEST_F(PrisGruppeTable, UpdateGivesReferencesTheGroupsCurrentNameAndClass) {
  const std::int32_t g = AddGroup("EPLE", "Nytt namn", 6);
  // The delivery carries an outdated name under the right record number, so the update has to go
  // by number. Its twin from 2025 lies before the period and keeps the old name.
  const std::int32_t inside = AddDelivery("EPLE", "", Day(3, 3, 2026), g, "Gammalt");
  const std::int32_t before = AddDelivery("EPLE", "", Day(3, 3, 2025), g, "Gammalt");

  EXPECT_EQ(prisGruppe_.UpdateRecordsFromPriceGroup(g, Day(1, 1, 2026), Day(31, 12, 2026)), 1);
  EXPECT_EQ(Delivery(inside)->PrisGruppe[0].Navn.get(), "Nytt namn");
  EXPECT_EQ(Delivery(inside)->PrisGruppe[0].Klasse, 6);
  EXPECT_EQ(Delivery(before)->PrisGruppe[0].Navn.get(), "Gammalt");
}

}  // namespace
