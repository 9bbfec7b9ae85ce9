// The chooser of one packing house: the own company (always the first
// entry), a preselected name, a name the server does not know, a typed name
// and no choice; only the other packing houses' names are looked up.

#include <gtest/gtest.h>

#include <QComboBox>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/entity/PackingHouses.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "orders/VelgPakkeri.h"
#include "testsupport/QtTestApp.h"
#include "testsupport/TestSupport.h"
#include "ui/forms/Myedits.h"

namespace {

// The packing houses and the own company as a test sets them, given back
// afterwards.
class VelgPakkeri : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::TestApp();
    savedLan_ = CurrentLan;
    CurrentLan = 2;
  }
  void TearDown() override {
    PakkeriSource() = savedSource_;
    OwnPakkeri() = savedOwn_;
    CurrentLan = savedLan_;
  }

  testsupport::TempWorkFolder work_;
  TPakkeriSource savedSource_ = PakkeriSource();
  TPakkeri savedOwn_ = OwnPakkeri();
  std::uint16_t savedLan_ = 0;
};

}  // namespace

TEST_F(VelgPakkeri, ResolvesNamesAndTheOwnCompany) {
  OwnPakkeri().Gln = 7080000000017;
  OwnPakkeri().Name = "Brimvalden Frukt";
  std::vector<std::string> asked;
  PakkeriSource() = {[] {
                       return std::vector<TPakkeri>{
                           {"Eget selskap"}, {"Fjord Pakk", 7080000000444}, {"Små Pakk"}};
                     },
                     [&asked](const std::string& Name, std::int64_t& GLN) {
                       asked.push_back(Name);
                       if (Name == "Fjord Pakk" || Name == "Ny Pakk") {
                         GLN = Name == "Fjord Pakk" ? 7080000000444 : 7080000000555;
                         return true;
                       }
                       return false;
                     }};
  struct Case {
    const char* name;
    std::string preselect;
    std::function<void(TVelgPakkeri&)> choose;
    std::int64_t gln;
    std::string result;
  } cases[] = {
      {"own company", "", [](TVelgPakkeri& d) { d.ComboPakkeri->setCurrentIndex(0); },
       7080000000017, "Brimvalden Frukt"},
      {"preselected", "Fjord Pakk", [](TVelgPakkeri&) {}, 7080000000444, "Fjord Pakk"},
      {"unknown to the server", "", [](TVelgPakkeri& d) { d.ComboPakkeri->setCurrentIndex(2); },
       0, ""},
      {"typed", "", [](TVelgPakkeri& d) { d.ComboPakkeri->setEditText("Ny Pakk"); },
       7080000000555, "Ny Pakk"},
      {"nothing", "", [](TVelgPakkeri&) {}, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TVelgPakkeri dlg(nullptr, c.preselect, false);
    EXPECT_EQ(dlg.ComboPakkeri->count(), 3);
    EXPECT_FALSE(dlg.COvveride->isVisibleTo(&dlg));
    c.choose(dlg);
    dlg.BtnOKClick();
    EXPECT_EQ(dlg.GetGLN(), c.gln);
    EXPECT_EQ(dlg.GetPakkeriName(), c.result);
  }
  // The own company and an empty choice were never looked up.
  EXPECT_EQ(asked, (std::vector<std::string>{"Fjord Pakk", "Små Pakk", "Ny Pakk"}));

  // A preselected name not in the list leaves nothing selected.
  TVelgPakkeri dlg(nullptr, "Ukjent", false);
  EXPECT_EQ(dlg.ComboPakkeri->currentIndex(), -1);
}
