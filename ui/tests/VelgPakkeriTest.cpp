// The packing-house chooser: the own company first, then the packing houses
// the server knows; a chosen or typed name is resolved to its GLN.

#include <gtest/gtest.h>

#include <QComboBox>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/entity/PackingHouses.h"
#include "testsupport/QtTestApp.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/VelgPakkeri.h"

namespace {

TEST(VelgPakkeri, ResolvesNamesAndTheOwnCompany) {
  testsupport::TestApp();
  const TPakkeri savedOwn = OwnPakkeri();
  const TPakkeriSource savedSource = PakkeriSource();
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
    bool own = false;  // the first entry, the own company
  } cases[] = {
      {"own company", "", [](TVelgPakkeri& d) { d.ComboPakkeri->setCurrentIndex(0); },
       7080000000017, "Brimvalden Frukt", true},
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
    dlg.BtnOK->click();
    EXPECT_EQ(dlg.GetGLN(), c.gln);
    EXPECT_EQ(dlg.GetPakkeriName(), c.result);
    EXPECT_EQ(dlg.OwnCompanyChosen(), c.own);
  }
  // The own company and an empty choice were never looked up.
  EXPECT_EQ(asked, (std::vector<std::string>{"Fjord Pakk", "Små Pakk", "Ny Pakk"}));

  // A preselected name not in the list leaves nothing selected.
  TVelgPakkeri dlg(nullptr, "Ukjent", false);
  EXPECT_EQ(dlg.ComboPakkeri->currentIndex(), -1);
  OwnPakkeri() = savedOwn;
  PakkeriSource() = savedSource;
}

}  // namespace
