// The item screens against a real StandInServer: a click on the name or
// the number of an item whose recipe sets them says so; "Finn vare" of the
// open-order prices window opens the item search and takes the item chosen.

#include <gtest/gtest.h>

#include <QTabWidget>
#include <QTest>

#include <memory>
#include <string>

#include "records/orders/BestillingRecord.h"
#include "products/ProductScreens.h"
#include "products/VareEdit.h"
#include "products/VareSearch.h"
#include "products/VareTools.h"
#include "products/tests/VareFixture.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/TestSupport.h"
#include "ui/forms/udBForm.h"
#include "ui/grid/MyView.h"

namespace {

using testsupport::Settle;

// Clicks through the item edit form and the open-order prices window and checks the messages, tab
// and chosen item that follow. The fixture adds an order table, the screens and stock access to
// what its base sets up. Each test stores its items first and then opens a form or window by the
// record numbers it got back, running Settle after each user action so that the results are in
// place before they are checked.
class ItemLooseEnds : public varetest::VareFixture {
 protected:
  void AddTables() override {
    VareFixture::AddTables();
    TableList.Add(&orders_);
  }
  void AfterBind() override {
    VareFixture::AfterBind();
    InstallOverviewForms();
    RegisterProducts();
    LoginProfile.Access[AccessVarelager] = true;
  }
  // The two makers are reached through static functions, so whatever they hold would carry over
  // into a later test in the same process.
  void BeforeClose() override {
    TdBVare::EditFormMaker().Reset();
    TdBVare::OverviewMaker().Reset();
    VareFixture::BeforeClose();
  }

  // A missing form and one of another type both end as null here. The failed EXPECT does not stop
  // the test, so the caller has to check the result before using it.
  TVareEdit* OpenFp(std::int32_t fp) {
    auto* f = dynamic_cast<TVareEdit*>(vare_.OpenEditFormByFp(nullptr, fp, 0, 0, ""));
    EXPECT_NE(f, nullptr);
    if (f) f->ShowForm();
    Settle();
    return f;
  }

  // The order table of a later module: a plain table object of its name
  // and size.
  TdbView orders_{nullptr, "Bestilling", sizeof(TBestillingRecord)};
};

TEST_F(ItemLooseEnds, ClickingTheNameOrNumberOfARecipeItemSaysTheRecipeSetsThem) {
  TVareRecord mixed = NewItem("R-1", "Fruktmiks (4 x 250gr)");
  mixed.ReseptFp = 3;
  mixed.ReseptNavn.set("Fruktmiks");
  const std::int32_t withRecipe = Store(mixed);
  const std::int32_t plain = AddItem("P-1", "Plommer");

  struct {
    std::int32_t fp;
    bool told;
  } cases[] = {{withRecipe, true}, {plain, false}};
  for (const auto& c : cases) {
    TVareEdit* form = OpenFp(c.fp);
    ASSERT_NE(form, nullptr);
    for (TMyEdit* field : {form->ENavn, form->EVareNr}) {
      SCOPED_TRACE(field->objectName().toStdString() + (c.told ? " with recipe" : " plain"));
      // A click on a recipe item leaves the form on TabDiv. Without going back to tab 0, the
      // second field's tab check would pass whatever its click did.
      form->Tabs->setCurrentIndex(0);
      // Cleared for each field, or the second click on the recipe item would find two messages
      // instead of one.
      ui_.Messages.clear();
      QTest::mouseClick(field, Qt::LeftButton);
      Settle();
      if (c.told) {
        ASSERT_EQ(ui_.Messages.size(), 1u);
        EXPECT_EQ(ui_.Messages[0].text, "Item number and weight are set by the recipe");
        EXPECT_EQ(form->Tabs->currentWidget(), form->TabDiv);
      } else {
        EXPECT_TRUE(ui_.Messages.empty());
        EXPECT_EQ(form->Tabs->currentIndex(), 0);
      }
    }
    form->close();
    Settle();
  }
}

TEST_F(ItemLooseEnds, FindItemOfTheOpenOrderPricesOpensTheItemSearchAndTakesTheChosenItem) {
  const std::int32_t apples = AddItem("E-1", "Eple Aroma");
  const std::int32_t pears = AddItem("P-1", "Pære Clara");
  auto* window = new TVareSetPriserOnBestillingerView(nullptr, &orders_, apples, "Eple Aroma", 25);
  window->show();
  Settle();
  ASSERT_EQ(window->LVare->text().toStdString(), "Eple Aroma");

  // The checks inside the handler run only if the search opens; this flag makes the test fail when
  // it does not.
  bool searched = false;
  testsupport::WhenModal<TVareSearch>([&](TVareSearch* search) {
    searched = true;
    // The current item is marked.
    EXPECT_EQ(search->ChosenRecNo(), apples);
    std::int32_t line = -1;
    ASSERT_TRUE(search->View->FindFp(pears, line));
    search->View->SelectAndClick(line);
    QTest::mouseClick(search->BtnSelect, Qt::LeftButton);
  });
  window->FindItem();
  Settle();
  EXPECT_TRUE(searched);
  EXPECT_EQ(window->ItemFp(), pears);
  EXPECT_EQ(window->LVare->text().toStdString(), "Pære Clara");

  // Cancelled: the item stays.
  testsupport::WhenModal<TVareSearch>([](TVareSearch* search) { search->close(); });
  window->FindItem();
  Settle();
  // Pears, not the apples the window was opened with: closing the search keeps the latest choice.
  EXPECT_EQ(window->ItemFp(), pears);
}

}  // namespace
