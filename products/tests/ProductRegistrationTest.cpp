// The products module's registration: it registers every screen of the
// module and sets the form makers of its table classes, which no other part
// sets; a second call changes nothing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "products/MyKvote.h"
#include "products/MyPO.h"
#include "products/MyPrisGruppe.h"
#include "products/MyResept.h"
#include "products/MyVareBook.h"
#include "products/ProductScreens.h"
#include "testsupport/QtTestApp.h"
#include "ui/forms/ScreenRegistry.h"

namespace {

// The screens the products module registers: items, stock, prices,
// recipes, purchase orders and quotas.
const std::vector<std::string> kProductScreens = {
    "TVareEdit",           "TVareOversikt",        "TVareSearch",
    "TImportVare",         "TImportVarePris",      "TVareHovedOrdreOversikt",
    "TVareBookInOversikt", "TVareBookInTouch",     "TVareJusteringOversikt",
    "TPrisGruppeOversikt", "TFruktUtPrisOversikt", "TToolSwapPriceGroup",
    "TReseptOversikt",     "TProduserFraResept",   "TPODefaultedit",
    "TPOOversikt2",        "TKvoteOversikt",       "TZadoProdPlanlegging"};

// Whether every maker of the module's table classes is set.
std::vector<std::pair<std::string, bool>> Makers() {
  // The makers are asked anew at each call, so the same list serves before and after registration.
  // A maker added to one of these classes needs an entry here and a Reset in the test below, or
  // nothing checks that it gets set.
  return {{"TdBPrisGruppe edit", TdBPrisGruppe::EditFormMaker().IsSet()},
          {"TdBPrisGruppe overview", TdBPrisGruppe::OverviewMaker().IsSet()},
          {"TdBFruktUtPris edit", TdBFruktUtPris::EditFormMaker().IsSet()},
          {"TdBFruktUtPris overview", TdBFruktUtPris::OverviewMaker().IsSet()},
          {"TdBResept edit", TdBResept::EditFormMaker().IsSet()},
          {"TdBResept overview", TdBResept::OverviewMaker().IsSet()},
          {"TdBKvote edit", TdBKvote::EditFormMaker().IsSet()},
          {"TdBKvote overview", TdBKvote::OverviewMaker().IsSet()},
          {"TdBPO overview", TdBPO::OverviewMaker().IsSet()},
          {"TdBVareBookIn edit", TdBVareBookIn::EditFormMaker().IsSet()},
          {"TdBVareBookIn overview", TdBVareBookIn::OverviewMaker().IsSet()},
          {"TdBVareBookUt edit", TdBVareBookUt::EditFormMaker().IsSet()},
          {"TdBVareBookUt overview", TdBVareBookUt::OverviewMaker().IsSet()},
          {"TdBVareJustering edit", TdBVareJustering::EditFormMaker().IsSet()},
          {"TdBVareJustering overview", TdBVareJustering::OverviewMaker().IsSet()}};
}

// Empties what registration is to fill, proves the makers are gone, then registers twice and
// checks the full lists after each call.
TEST(ProductRegistration, InstallsEveryScreenOfTheModuleAndTheMakersOfItsTables) {
  testsupport::TestApp();
  // Screen registry and makers are static state that outlives a single test, so whatever an
  // earlier registration in this process left has to be overwritten before RegisterProducts runs.
  for (const std::string& name : kProductScreens) RegisterScreen(name, nullptr);
  TdBPrisGruppe::EditFormMaker().Reset();
  TdBPrisGruppe::OverviewMaker().Reset();
  TdBFruktUtPris::EditFormMaker().Reset();
  TdBFruktUtPris::OverviewMaker().Reset();
  TdBResept::EditFormMaker().Reset();
  TdBResept::OverviewMaker().Reset();
  TdBKvote::EditFormMaker().Reset();
  TdBKvote::OverviewMaker().Reset();
  TdBPO::OverviewMaker().Reset();
  TdBVareBookIn::EditFormMaker().Reset();
  TdBVareBookIn::OverviewMaker().Reset();
  TdBVareBookUt::EditFormMaker().Reset();
  TdBVareBookUt::OverviewMaker().Reset();
  TdBVareJustering::EditFormMaker().Reset();
  TdBVareJustering::OverviewMaker().Reset();
  // Precondition for the rest: with every maker known to be unset, one that is set further down
  // can only come from RegisterProducts.
  for (const auto& [maker, set] : Makers()) EXPECT_FALSE(set) << maker;

  // The first round must fill everything from empty, the second runs on what is already filled and
  // must leave all of it in place. The trace names the round, since the checks are the same in
  // both.
  for (int call = 1; call <= 2; ++call) {
    SCOPED_TRACE("call " + std::to_string(call));
    RegisterProducts();
    for (const std::string& name : kProductScreens) EXPECT_TRUE(IsScreenRegistered(name)) << name;
    // Checked in the loop and not after it, so that a maker missing after the first call is not
    // hidden by the second.
    for (const auto& [maker, set] : Makers()) EXPECT_TRUE(set) << maker;
  }
}

}  // namespace
