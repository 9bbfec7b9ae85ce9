// The list of deduction and addition definitions on a real StandInServer:
// the letter group (kind, ecological or conventional, home-packed or
// sorted, switched-off ones), the restriction fields and the packing-house
// GLN, and "AT" for every active definition of both kinds.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "records/settlement/PakkeTrekkRecord.h"
#include "standin/tests/StandInDeliveryTestSupport.h"

namespace {

using V = std::vector<std::int32_t>;

// Stores definitions that differ from a plain one in a single respect, or in one set of
// restriction fields, and checks which record numbers each filter lists. Def gives the plain
// record, Store makes it active and returns its number, and the filter cases refer to those
// numbers. A missing line then points to the rule that dropped it.
class PakkeTrekkList : public StandInDeliveryTest {
 protected:
  void SetUp() override {
    StandInDeliveryTest::SetUp();
    if (HasFatalFailure()) return;
    table_ = admin_->TableNo("PakkeTrekk");
    ASSERT_GT(table_, 0);
  }
  std::int32_t Store(TPakkeTrekkRecord r) {
    r.Header.Flags = 1;
    std::string rec = Bytes(r);
    EXPECT_TRUE(admin_->Write(table_, rec, 1));
    return HeaderOf(rec).RecNo;
  }
  // The starting point is a sorted, not home-packed definition without restrictions. Calling it
  // anew for each record keeps one case's fields from leaking into the next.
  static TPakkeTrekkRecord Def(const char* Title, bool Addition = false) {
    TPakkeTrekkRecord r;
    std::memset(&r, 0, sizeof r);
    r.Tittel.set(Title);
    r.Tillegg = Addition ? 1 : 0;
    r.Sortert = 1;
    return r;
  }
  std::int32_t table_ = 0;
};

TEST_F(PakkeTrekkList, FilterSelectsTheDefinitionsThatApply) {
  const std::int32_t plain = Store(Def("Pakking"));
  TPakkeTrekkRecord r = Def("Tillegg", true);
  const std::int32_t addition = Store(r);
  r = Def("Av");
  r.Deaktivert = 1;
  const std::int32_t off = Store(r);
  r = Def("Øko");
  r.AppliesTo = PakkeTrekkEcoOnly;
  const std::int32_t eco = Store(r);
  r = Def("Konv");
  r.AppliesTo = PakkeTrekkConventionalOnly;
  const std::int32_t conv = Store(r);
  r = Def("Heime");
  r.Sortert = 0;
  r.Heimepakka = 1;
  const std::int32_t home = Store(r);
  r = Def("Eple");
  r.SalgOrg.set("BAMA");
  r.HovedGruppe.set("EPLE");
  r.UnderGruppe.set("AROMA");
  r.Enhet.set("KG");
  r.Area.set("VEST");
  const std::int32_t apple = Store(r);
  r = Def("Pakkeri");
  r.PakkeriGLN = 7080000000017;
  const std::int32_t house = Store(r);

  struct Case {
    const char* filter;
    V fps;
  };
  // The letters come first, then sales organisation, main group, subgroup, unit, area and GLN,
  // separated by bars. An empty or left-out part, or GLN 0, doesn't restrict. A given part drops
  // only definitions that hold another value: PERE drops the EPLE one and keeps those with no
  // group. The lower-case first part shows that case is ignored.
  const Case cases[] = {
      {"T", {plain, eco, conv, home, apple, house}},
      {"A", {addition}},
      {"AT", {plain, addition, eco, conv, home, apple, house}},
      {"TD", {plain, off, eco, conv, home, apple, house}},
      {"TE", {plain, eco, home, apple, house}},
      {"TK", {plain, conv, home, apple, house}},
      {"TH", {home}},
      {"TS", {plain, eco, conv, apple, house}},
      // A restriction given lists the definitions for it and those for all.
      {"T|bama|EPLE|AROMA|KG|VEST|0", {plain, eco, conv, home, apple, house}},
      {"T||PERE|||", {plain, eco, conv, home, house}},
      {"T|||||VEST", {plain, eco, conv, home, apple, house}},
      {"T||||||7080000000017", {plain, eco, conv, home, apple, house}},
      {"T||||||7080000000024", {plain, eco, conv, home, apple}},
  };
  for (const Case& c : cases) {
    // Vectors compare element by element, so the expected numbers are put in ascending order
    // first.
    V want = c.fps;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(ListFps(*admin_, table_, PakkeTrekkView::ListType, 1, c.filter), want) << c.filter;
  }
}

TEST_F(PakkeTrekkList, TheListShowsTheTitleFirst) {
  Store(Def("Kassetrekk"));
  const auto list = List(*admin_, table_, PakkeTrekkView::ListType, 1, "T");
  ASSERT_EQ(list.Lines.size(), 1u);
  // A carriage return ends the first column; without one the whole line would be compared.
  EXPECT_EQ(list.Lines[0].Text.substr(0, list.Lines[0].Text.find('\r')), "Kassetrekk");
}

}  // namespace
