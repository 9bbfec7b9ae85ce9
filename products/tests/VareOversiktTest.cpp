// The item overview against a real StandInServer: the list and its
// filters, what a member's login sees, combining items and the buttons'
// notices.

#include <gtest/gtest.h>

#include <QTest>

#include <algorithm>
#include <set>

#include "foundation/lib/MyString.h"
#include "members/MyLev.h"
#include "products/ProductScreens.h"
#include "products/VareEdit.h"
#include "products/VareOversikt.h"
#include "products/VareTools.h"
#include "testsupport/ModalDialogs.h"
#include <QListWidget>
#include "products/tests/VareFixture.h"
#include "testsupport/ViewLines.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"

namespace {

using testsupport::MarkLines;
using testsupport::Settle;

class VareOverview : public varetest::VareFixture {
 protected:
  void AddTables() override {
    VareFixture::AddTables();
    UseTable(dBLev, lev_);
  }
  void AfterBind() override {
    VareFixture::AfterBind();
    InstallOverviewForms();
    RegisterProducts();
    LoginProfile.Access[AccessVarelager] = true;
  }
  void BeforeClose() override {
    TdBVare::EditFormMaker().Reset();
    TdBVare::OverviewMaker().Reset();
    VareFixture::BeforeClose();
  }

  std::int32_t Item(const std::string& nr, const std::function<void(TVareRecord&)>& fill) {
    TVareRecord r = NewItem(nr, "Vare " + nr);
    fill(r);
    return Store(r);
  }

  TVareOversikt* Open() {
    auto* o = new TVareOversikt(nullptr, &vare_, 0, 1, 1, 0, 0, 0, "");
    o->show();
    Settle();
    return o;
  }

  static std::set<std::int32_t> Fps(TVareOversikt* o) {
    std::set<std::int32_t> fps;
    for (std::int32_t i = 0; i < o->View->LineCount(); ++i)
      if (o->View->LineFp(i) > 0) fps.insert(o->View->LineFp(i));
    return fps;
  }

  TdBLev lev_;
};

// The list follows the group filters, the supplier and the main order
// group; choosing a main order group drops the other filters.
TEST_F(VareOverview, FiltersNarrowTheList) {
  const std::int32_t a = Item("A", [](TVareRecord& r) {
    r.HovedGruppe.set("EMB");
    r.Lev1Fp = 7;
    r.Lev1Navn.set("Kartong AS");
  });
  const std::int32_t b = Item("B", [](TVareRecord& r) {
    r.HovedGruppe.set("EMB");
    r.HovedOrdre.set("JUL");
  });
  const std::int32_t c = Item("C", [](TVareRecord& r) {
    r.HovedGruppe.set("FRUKT");
    r.Lokasjon.set("K1");
    r.HovedOrdre.set("JUL");
  });
  TVareOversikt* o = Open();
  EXPECT_EQ(Fps(o), (std::set<std::int32_t>{a, b, c}));
  EXPECT_EQ(o->CurrentFilterText(), "F|||||");

  o->FKHovedGruppe->SetItem("EMB");
  Settle();
  EXPECT_EQ(o->CurrentFilterText(), "F|||EMB||");
  EXPECT_EQ(Fps(o), (std::set<std::int32_t>{a, b}));

  // The supplier's items at once.
  o->SetSupplier(7, "Kartong AS");
  Settle();
  EXPECT_EQ(Fps(o), (std::set<std::int32_t>{a}));

  // A main order group: the other filters go, the supplier too.
  o->FKHovedOrdre->SetItem("JUL");
  Settle();
  EXPECT_EQ(o->SupplierFp(), 0);
  EXPECT_EQ(o->FKHovedGruppe->Text(), "");
  EXPECT_EQ(Fps(o), (std::set<std::int32_t>{b, c}));

  // A location clears the main order group again.
  o->FKLokasjon->SetItem("K1");
  Settle();
  EXPECT_EQ(o->FKHovedOrdre->Text(), "");
  EXPECT_EQ(Fps(o), (std::set<std::int32_t>{c}));
}

// "Tilgjengelig" (available) follows "På lager" (in store): the server
// works it out whenever the count in store changes, by a server function
// or by a record the client stores, and keeps its own reserved count.
TEST_F(VareOverview, AvailableFollowsTheCountInStore) {
  const std::int32_t fp = Item("S", [](TVareRecord& r) { r.PaaLager = 10; });
  TVareOversikt* o = Open();
  TStrFpList& lines = o->View->Lines();
  const std::int32_t inStore = lines.FindColumnByTitle("In store");
  const std::int32_t available = lines.FindColumnByTitle("Available");
  ASSERT_GE(inStore, 0);
  ASSERT_GE(available, 0);
  auto shown = [&](std::int32_t col) {
    std::int32_t row = -1;
    EXPECT_TRUE(o->View->FindFp(fp, row));
    return row < 0 ? std::string("?") : TrimText(lines.SubString(row, col));
  };
  EXPECT_EQ(shown(inStore), "10");
  EXPECT_EQ(shown(available), "10");

  // Out of store by the stock change.
  EXPECT_EQ(vare_.ChangeStock(fp, -3), 7);
  o->RefreshList();
  Settle();
  EXPECT_EQ(shown(inStore), "7");
  EXPECT_EQ(shown(available), "7");

  // A record the client stores with counts of its own: the server keeps
  // its reserved count and on-order count and works out the available.
  TVareRecord r = Stored(fp);
  r.PaaLager = 12;
  r.Reservert = 50;
  r.Tilgjengelig = 999;
  r.PaaBestilling = 4;
  ASSERT_TRUE(vare_.WriteRecord(&r));
  const TVareRecord back = Stored(fp);
  EXPECT_EQ(back.PaaLager, 12);
  EXPECT_EQ(back.Reservert, 0);
  EXPECT_EQ(back.PaaBestilling, 0);
  EXPECT_EQ(back.Tilgjengelig, 12);
  o->RefreshList();
  Settle();
  EXPECT_EQ(shown(available), "12");
}

// Internal and deactivated items by the check boxes for staff; a member
// never sees them, whatever the boxes say, and has no staff buttons.
TEST_F(VareOverview, InternalAndDeactivatedByLogin) {
  const std::int32_t plain = Item("P", [](TVareRecord&) {});
  const std::int32_t internal = Item("I", [](TVareRecord& r) { r.Intern = 1; });
  const std::int32_t off = Item("D", [](TVareRecord& r) { r.Deaktivert = 1; });

  TVareOversikt* o = Open();
  EXPECT_EQ(o->CurrentRecMask(), 1u + 0x80000u);
  EXPECT_EQ(Fps(o), (std::set<std::int32_t>{plain, internal}));
  o->CVisDeaktiverte->setChecked(true);
  Settle();
  EXPECT_EQ(Fps(o), (std::set<std::int32_t>{plain, internal, off}));
  o->CBareInterne->setChecked(true);
  Settle();
  EXPECT_EQ(o->CurrentRecMask(), 1u + 0x10000u + 0x40000u);
  EXPECT_EQ(Fps(o), (std::set<std::int32_t>{internal}));
  EXPECT_TRUE(o->BtnVerktoy->isVisibleTo(o));

  LoginProfile.StaffLogin = false;
  LoginProfile.MemberLogin = true;
  TVareOversikt* m = Open();
  m->CVisDeaktiverte->setChecked(true);
  m->CBareInterne->setChecked(true);
  Settle();
  EXPECT_EQ(m->CurrentRecMask(), 1u + 0x20000u + 0x80000u);
  EXPECT_EQ(Fps(m), (std::set<std::int32_t>{plain}));
  for (QWidget* w : {static_cast<QWidget*>(m->BtnBestill), static_cast<QWidget*>(m->BtnVerktoy),
                     static_cast<QWidget*>(m->BtnJustering), static_cast<QWidget*>(m->BtnUtAvLager),
                     static_cast<QWidget*>(m->FKHovedOrdre), static_cast<QWidget*>(m->CBareInterne)})
    EXPECT_FALSE(w->isVisibleTo(m)) << w->objectName().toStdString();
  EXPECT_TRUE(m->HideAddCopy);
  EXPECT_TRUE(m->HideDelete);
}

// Combining three items keeps the chosen one; the other two leave the list
// and the server.
TEST_F(VareOverview, CombineKeepsTheChosenItem) {
  const std::int32_t a = Item("A", [](TVareRecord&) {});
  const std::int32_t b = Item("B", [](TVareRecord&) {});
  const std::int32_t c = Item("C", [](TVareRecord&) {});
  const std::int32_t d = Item("D", [](TVareRecord&) {});
  TVareOversikt* o = Open();

  // Fewer than two marked: the warning, nothing else.
  MarkLines(*o->View, {a});
  o->Combine();
  ASSERT_EQ(ui_.Messages.size(), 1u);
  EXPECT_NE(ui_.Messages[0].text.find("Du må merke minst to varer"), std::string::npos);

  MarkLines(*o->View, {a, b, c});
  testsupport::WhenModal<TVareCombine>([b](TVareCombine* dlg) {
    EXPECT_EQ(dlg->List->count(), 3);
    EXPECT_FALSE(dlg->BtnOK->isEnabled());
    for (int i = 0; i < dlg->List->count(); ++i)
      if (dlg->List->item(i)->data(Qt::UserRole).toInt() == b) dlg->List->item(i)->setSelected(true);
    EXPECT_TRUE(dlg->BtnOK->isEnabled());
    EXPECT_NE(dlg->List->selectedItems().front()->text().toStdString().find("Vare B"),
              std::string::npos);
    dlg->BtnOK->click();
  });
  o->Combine();
  Settle();
  EXPECT_EQ(Fps(o), (std::set<std::int32_t>{b, d}));
  EXPECT_EQ(o->View->CurrentFp(), b);
  TVareRecord ra{}, rc{};
  EXPECT_TRUE(link_->ReadRecord(vare_.TableNo, a, 0, &ra, VareRecordSize));
  EXPECT_TRUE(link_->ReadRecord(vare_.TableNo, c, 0, &rc, VareRecordSize));
  EXPECT_EQ(ra.Header.Flags & 1, 0);
  EXPECT_EQ(rc.Header.Flags & 1, 0);
  EXPECT_EQ(Stored(b).Header.Flags & 1, 1);
}

// The buttons of one item ask for exactly one line; "Ut av lager" opens the
// bookings of the item with a new booking of one unit.
TEST_F(VareOverview, OneLineButtonsAndTheirScreens) {
  const std::int32_t a = Item("A", [](TVareRecord&) {});
  const std::int32_t b = Item("B", [](TVareRecord&) {});
  TVareOversikt* o = Open();
  TScreenArgs seen;
  std::string opened;
  for (const char* name : {"TVareBookUtOversikt", "TBestillingVisSalg", "TVareJusteringOversikt"})
    RegisterScreen(name, [&, name](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
      seen = a;
      opened = name;
      auto* w = new QWidget(Owner, Qt::Window);
      return w;
    });
  MarkLines(*o->View, {a, b});
  bool noticed = false;
  testsupport::WhenModal<QDialog>([&noticed](QDialog* d) {
    noticed = testsupport::DialogText(d).find("Select only one") != std::string::npos;
    d->accept();
  });
  EXPECT_EQ(o->VisSalg(), nullptr);
  EXPECT_TRUE(noticed);
  EXPECT_TRUE(opened.empty());

  MarkLines(*o->View, {b});
  ASSERT_NE(o->VisSalg(), nullptr);
  EXPECT_EQ(opened, "TBestillingVisSalg");
  EXPECT_EQ(seen.ViewType, 1010);
  EXPECT_EQ(seen.ViewNo, 1004);
  EXPECT_EQ(seen.P2, b);
  EXPECT_NE(seen.Caption.find("Vare B"), std::string::npos);

  ASSERT_NE(o->Justering(), nullptr);
  EXPECT_EQ(opened, "TVareJusteringOversikt");
  EXPECT_EQ(seen.ViewType, 1002);
  EXPECT_EQ(seen.ViewNo, 1);
  EXPECT_EQ(seen.P1, 1u);
  EXPECT_EQ(seen.P2, b);
}

// As a picker the overview shows neither its filters nor its buttons.
TEST_F(VareOverview, PickerHidesFiltersAndButtons) {
  Item("A", [](TVareRecord&) {});
  TEntityViewForm* picker = vare_.CreateSelectForm(nullptr, 0, 1, 0, 0, 0, "");
  auto* o = dynamic_cast<TVareOversikt*>(picker);
  ASSERT_NE(o, nullptr);
  o->show();
  Settle();
  EXPECT_FALSE(o->BtnVerktoy->isVisible());
  EXPECT_FALSE(o->BtnBestill->isVisible());
  EXPECT_FALSE(o->FKHovedGruppe->isVisible());
  EXPECT_GT(o->View->LineCount(), 0);
}

}  // namespace
