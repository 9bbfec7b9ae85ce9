// The defect categories of the test types against a real StandInServer:
// their list for one test type (those not in use too), a new category
// taking the list's test type, the save checks of the category form, and
// "Prøvetyper" of the test form, whose list stands 60 pixels right of and
// below the form and whose closing reloads the form's categories.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "codes/MyFK.h"
#include "foundation/lib/MyTime.h"
#include "sorting/MyProve.h"
#include "sorting/quality/ProveEdit.h"
#include "sorting/quality/ProveItemForms.h"
#include "sorting/quality/ProveOversikt.h"
#include "sorting/quality/QualityScreens.h"
#include "testsupport/AdminSession.h"
#include "testsupport/MessageDialogs.h"
#include "testsupport/TestSupport.h"
#include "testsupport/Widgets.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"

namespace {

using testsupport::Settle;

// The first widget of class T anywhere among the windows, or null.
template <class T>
T* FindProveItemWindow() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (auto* t = qobject_cast<T*>(w)) return t;
    if (auto* t = w->findChild<T*>()) return t;
  }
  return nullptr;
}

class ProveItemForms : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    UseTable(dBFK, fk_);
    UseTable(dBProve, prove_);
    UseTable(dBProveItem, items_);
  }
  void AfterBind() override { RegisterQualityScreens(); }
  void BeforeClose() override { testsupport::CloseClientForms(); }

  std::int32_t Item(const char* Type, const std::string& Name, double Factor, bool Off = false) {
    TProveItemRecord i;
    items_.InitRecord(&i);
    i.TestGruppe.set(Type);
    i.Tittel.set(Name);
    i.Faktor = Factor;
    i.IkkeIBruk = Off ? 1 : 0;
    EXPECT_TRUE(items_.WriteRecord(&i));
    return i.Header.RecNo;
  }

  // Every stored category.
  std::vector<TProveItemRecord> AllItems() {
    std::vector<TProveItemRecord> out;
    std::int32_t pos = 0;
    TProveItemRecord r;
    while (items_.ReadNext(pos, 0, 1, &r)) out.push_back(r);
    return out;
  }

  static std::set<std::string> Names(TProveItemOversikt* f) {
    std::set<std::string> out;
    for (std::int32_t i = 0; i < f->View->LineCount(); ++i)
      out.insert(TrimText(f->View->Cell(i, 1)));
    return out;
  }

  testsupport::FixedFormat format_{'.'};
  TdBFK fk_{nullptr};
  TdBProve prove_{nullptr};
  TdBProveItem items_{nullptr};
};

TEST_F(ProveItemForms, TheListShowsOneTestTypeAndANewCategoryTakesIt) {
  Item("SKADE", "Skurv", 2);
  Item("SKADE", "Avlagt", 3, true);
  Item("SORT", "Farge", 1);
  QPointer<TProveItemOversikt> f = OpenProveItemOversikt(nullptr, "SKADE", "EPLE");
  ASSERT_TRUE(f);
  EXPECT_EQ(f->ListFilter(), "A|SKADE");
  // Those not in use are listed too: this is where they are kept.
  EXPECT_EQ(Names(f), (std::set<std::string>{"Skurv", "Avlagt"}));
  testsupport::ChooseCode(f->FKTestGruppe, "SORT");
  EXPECT_EQ(Names(f), (std::set<std::string>{"Farge"}));

  f->DoAdd();
  Settle();
  QPointer<TProveItemEdit> e = FindProveItemWindow<TProveItemEdit>();
  ASSERT_TRUE(e);
  EXPECT_EQ(e->FKTestGruppe->Text(), "SORT");
  // A category needs a name: nothing is stored without one.
  {
    testsupport::MessageAnswerer answer;
    e->OKBtn->click();
    Settle();
    ASSERT_EQ(answer.texts.size(), 1u);
    EXPECT_EQ(answer.texts[0], "Name missing");
  }
  EXPECT_EQ(AllItems().size(), 3u);
  e->ETittel->SetStr("Misfarge");
  e->EFaktor->SetFloat(1.25);
  e->CIkkeIBruk->setChecked(true);
  e->OKBtn->click();
  Settle();
  const std::vector<TProveItemRecord> all = AllItems();
  ASSERT_EQ(all.size(), 4u);
  const TProveItemRecord& made = all.back();
  EXPECT_EQ(made.TestGruppe.get(), "SORT");
  EXPECT_EQ(made.Tittel.get(), "Misfarge");
  EXPECT_DOUBLE_EQ(made.Faktor, 1.25);
  EXPECT_EQ(made.IkkeIBruk, 1);
}

TEST_F(ProveItemForms, TheTestFormsTestTypesOpenBesideItAndClosingReloadsTheCategories) {
  Item("SKADE", "Skurv", 2);
  TProveRecord r;
  prove_.InitRecord(&r);
  r.DatoProve = static_cast<std::int32_t>(DayNumberToday());
  r.Tittel.set("Parti");
  r.TestGruppe.set("SKADE");
  r.HovedGruppe.set("EPLE");
  r.KgTot = 10;
  ASSERT_TRUE(prove_.WriteRecord(&r));
  QPointer<TProveEdit> f =
      dynamic_cast<TProveEdit*>(prove_.OpenEditFormByFp(nullptr, r.Header.RecNo, 0, 0, ""));
  ASSERT_TRUE(f);
  f->move(120, 80);
  f->show();
  Settle();
  testsupport::ChooseCode(f->FKTestGruppe, "SKADE");
  EXPECT_EQ(f->EGr[0]->GetStr(), "Skurv");

  ASSERT_TRUE(f->BtnProvetyper->isEnabled());
  f->BtnProvetyper->click();
  Settle();
  QPointer<TProveItemOversikt> list = FindProveItemWindow<TProveItemOversikt>();
  ASSERT_TRUE(list);
  EXPECT_EQ(list->TestType(), "SKADE");
  EXPECT_EQ(list->MainGroup(), "EPLE");
  EXPECT_EQ(list->pos(), f->pos() + QPoint(60, 60));

  // A category added meanwhile comes into the form when the list closes.
  Item("SKADE", "Aroma-flekk", 1.5);
  EXPECT_EQ(f->EGr[0]->GetStr(), "Skurv");
  list->close();
  Settle();
  ASSERT_TRUE(f);
  EXPECT_EQ(f->EGr[0]->GetStr(), "Aroma-flekk");
  EXPECT_EQ(f->EGr[1]->GetStr(), "Skurv");

  // The form closed while its list is open: the list goes with it.
  f->BtnProvetyper->click();
  Settle();
  list = FindProveItemWindow<TProveItemOversikt>();
  ASSERT_TRUE(list);
  delete f.data();
  Settle();
  EXPECT_FALSE(list);
}

TEST_F(ProveItemForms, TheOverviewsTestTypesOpenTheCategoriesOfItsTestType) {
  Item("SORT", "Farge", 1);
  Item("SKADE", "Skurv", 2);
  const TLoginProfile saved = LoginProfile;
  LoginProfile.StaffLogin = true;
  LoginProfile.Access[22] = true;
  LoginProfile.Access[40] = true;
  TScreenArgs a;
  a.Text = "EPLE";
  QPointer<TProveOversikt> o =
      qobject_cast<TProveOversikt*>(OpenScreen(ProveOversiktScreen, nullptr, a));
  ASSERT_TRUE(o);
  o->FKTestGruppe->SetItem("SORT");
  o->show();
  Settle();
  ASSERT_TRUE(o->BtnProvetyper->isEnabled());
  o->BtnProvetyper->click();
  Settle();
  QPointer<TProveItemOversikt> list = FindProveItemWindow<TProveItemOversikt>();
  ASSERT_TRUE(list);
  EXPECT_EQ(list->TestType(), "SORT");
  EXPECT_EQ(list->MainGroup(), "EPLE");
  EXPECT_EQ(Names(list), (std::set<std::string>{"Farge"}));
  LoginProfile = saved;
}

}  // namespace
