// A grower's own login end to end, against a real StandInServer: the office
// opens the grower in the member overview and types his password into the
// member form; the grower starts the client, logs in through the login
// dialog with his member number and lands in the member screens, where his
// deliveries, sortings, settlement extras, payments and computed settlement
// show his own lines and no other grower's. A first password equal to the
// member number must be changed at the first login, and the new password
// is the login's from then on.

#include <gtest/gtest.h>

#include <QPointer>

#include <QAction>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "deliveries/desk/LeveringOversikt.h"
#include "records/deliveries/LeveringRecord.h"
#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyTime.h"
#include "members/MedlemEdit.h"
#include "members/MedlemOversikt.h"
#include "settlement/extra/AvreknExtraForms.h"
#include "settlement/payment/CalcAvrekningTrekkOversikt.h"
#include "settlement/payment/PaymentOversikt.h"
#include "records/settlement/AvreknExtraRecord.h"
#include "records/settlement/PaymentRecord.h"
#include "shell/tests/MainWindowLogin.h"
#include "sorting/overview/SorteringOversikt.h"
#include "records/sorting/SorteringRecord.h"
#include "testsupport/RawRecords.h"
#include "testsupport/TestSupport.h"
#include "testsupport/ViewLines.h"
#include "testsupport/Widgets.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/forms/udBForm.h"
#include "ui/grid/MyView.h"

using namespace main_window_login;

namespace {

class GrowerLogin : public MainFormLogin {
 protected:
  // A record of Table made by the administrator's client; its number.
  template <class TRec>
  std::int32_t Add(const char* Table, const std::function<void(TRec&)>& Fill) {
    TdbView* t = TableList.Find(Table);
    EXPECT_NE(t, nullptr) << Table;
    if (!t) return 0;
    auto r = testsupport::MakeZeroed<TRec>();
    t->InitNewRecord("", r.get(), nullptr);
    Fill(*r);
    EXPECT_TRUE(t->WriteRecord(r.get())) << Table;
    return r->Header.RecNo;
  }

  // What a grower's screens show of one grower: a delivery, a sorting, a
  // settlement extra and a payment of yesterday.
  struct TGrowerRecords {
    std::int32_t Member = 0, Delivery = 0, Sorting = 0, Extra = 0, Payment = 0;
  };
  TGrowerRecords AddGrowerRecords(std::int32_t Member, std::int32_t No) {
    TGrowerRecords g;
    g.Member = Member;
    const double yesterday = NowDateTime() - 1;
    const std::int32_t day = TodayDayNumber() - 1;
    g.Delivery = Add<TLeveringRecord>("Levering", [&](TLeveringRecord& l) {
      l.MedlemFp = Member;
      l.MedlemNr = No;
      l.LeveringNr = No;
      l.LeveringsDato = yesterday;
      l.ProdusentNavn.set("Grower " + std::to_string(No));
      l.Hovedgruppe.set("EPLE");
      l.AntKasser = 10;
      l.KgVegd = 3000;
    });
    g.Sorting = Add<TSorteringRecord>("Sortering", [&](TSorteringRecord& s) {
      s.MedlemFp = Member;
      s.MedlemsNr = No;
      s.Dato = day;
      s.Hovedgruppe.set("EPLE");
      s.Utgang[0].Klasse = 1;
      s.Utgang[0].Kg = 900;
      s.KgKlasse1 = 900;
      s.KgSortert = 900;
    });
    g.Extra = Add<TAvreknExtraRecord>("AvreknExtra", [&](TAvreknExtraRecord& e) {
      e.MedlemFp = Member;
      e.MedlemNr = No;
      e.Dato = day;
    });
    g.Payment = Add<TPaymentRecord>("Payment", [&](TPaymentRecord& p) {
      p.MedlemFp = Member;
      p.MedlemNr = No;
      p.Dato = day;
    });
    return g;
  }

  // A clerk who keeps the member register ("Oversikt medlemmer" and "Endre
  // medlemmer") opens the member from the member overview (a double click
  // on its line) and types Password into "Passord" on the tab "Kontakt".
  void GivePassword(std::int32_t Member, const std::string& Password) {
    if (!clerkAdded_) {
      AddUser("kontor", 5, 0, [](TUserRecord& u) {
        std::string access(60, '0');
        access[17] = access[18] = '1';
        u.Access.set(access);
      });
      clerkAdded_ = true;
    }
    ChangeUser("kontor", "kontor-secret");
    QAction* item = Menus().Item("MenuMedlemOversikt");
    ASSERT_NE(item, nullptr);
    item->trigger();
    testsupport::Settle();
    const auto overviews = testsupport::OpenWindows<TMedlemOversikt>();
    ASSERT_EQ(overviews.size(), 1u);
    TView& grid = *overviews.front()->View;
    std::int32_t line = -1;
    ASSERT_TRUE(grid.FindFp(Member, line));
    grid.SelectAndScrollTo(line);
    const TViewColumn* first = grid.Column(0);
    ASSERT_NE(first, nullptr);
    QTest::mouseDClick(grid.RowArea(), Qt::LeftButton, {},
                       QPoint(first->x() + first->width() / 2, grid.LineTop(line) + grid.RowHeight / 2));
    testsupport::Settle();
    const auto forms = testsupport::OpenWindows<TMedlemEdit>();
    ASSERT_EQ(forms.size(), 1u);
    TMedlemEdit* f = forms.front();
    for (int i = 0; f->Tabs && i < f->Tabs->count(); ++i)
      if (f->Tabs->widget(i)->isAncestorOf(f->EPassord)) f->Tabs->setCurrentIndex(i);
    ASSERT_TRUE(f->EPassord->isVisible());
    TypeOver(f->EPassord, Password);
    const QPointer<TMedlemEdit> guard(f);  // a saved form frees itself
    f->OKBtn->click();
    testsupport::Settle();
    EXPECT_TRUE(!guard || guard->Closed());
    overviews.front()->close();
    testsupport::Settle();
  }

  // The record numbers of the lines of the one open overview of class T.
  template <class T>
  std::vector<std::int32_t> LinesOf() {
    const auto open = testsupport::OpenWindows<T>();
    EXPECT_EQ(open.size(), 1u);
    if (open.size() != 1) return {};
    std::vector<std::int32_t> fps;
    for (std::int32_t fp : testsupport::LineFps(*open.front()->View))
      if (fp > 0) fps.push_back(fp);
    open.front()->close();
    testsupport::Settle();
    return fps;
  }

  bool clerkAdded_ = false;
  // June, so that every default period of the screens holds yesterday.
  testsupport::FixedClock clock_{EncodeDateValue(2026, 6, 15) + 0.5};
};

TEST_F(GrowerLogin, AGrowerWhosePasswordTheOfficeSetSeesHisOwnFiguresOnly) {
  LoginFresh("admin", kAdminPassword);
  const std::int32_t own = AddMember(1001, "PRODUSENT");
  const std::int32_t other = AddMember(1002, "PRODUSENT");
  const TGrowerRecords mine = AddGrowerRecords(own, 1001);
  AddGrowerRecords(other, 1002);  // what the grower must not see
  GivePassword(own, "Eple-Kari-1");

  // The grower starts the client and logs in with his member number.
  LoginFresh("1001", "Eple-Kari-1");
  EXPECT_TRUE(LoginProfile.MemberLogin);
  EXPECT_TRUE(LoginProfile.ProducerLogin);
  EXPECT_FALSE(LoginProfile.StaffLogin);
  EXPECT_EQ(LoginProfile.MemberNo, 1001);
  EXPECT_EQ(LoginProfile.MemberFp, own);
  EXPECT_NE(Text(form_->windowTitle()).find(" - 1001 Kari Nordmann"), std::string::npos);
  EXPECT_GT(VisibleButtons(1), 0) << "the member screens";
  EXPECT_EQ(VisibleButtons(2), 0) << "no office button";

  // His deliveries ("Levert") and sortings ("Sorteringsresultat").
  Menus().Button("BtnFruktLevert")->click();
  testsupport::Settle();
  EXPECT_EQ(LinesOf<TLeveringOversikt>(), std::vector<std::int32_t>{mine.Delivery});
  Menus().Button("BtnSorting")->click();
  testsupport::Settle();
  EXPECT_EQ(LinesOf<TSorteringOversikt>(), std::vector<std::int32_t>{mine.Sorting});
  // The extras of his settlement (Økonomi, "Ekstra avregningstrekk").
  ASSERT_TRUE(Menus().Reachable("MenuEkstratrekkOnAvrekning"));
  Menus().Item("MenuEkstratrekkOnAvrekning")->trigger();
  testsupport::Settle();
  EXPECT_EQ(LinesOf<TAvreknExtraOversikt>(), std::vector<std::int32_t>{mine.Extra});
  // His payments and computed settlement: the menus offer a producer no item
  // for them, so they are opened as their screens.
  ASSERT_NE(OpenScreen("TPaymentOversikt", form_.get(), TScreenArgs{}), nullptr);
  testsupport::Settle();
  EXPECT_EQ(LinesOf<TPaymentOversikt>(), std::vector<std::int32_t>{mine.Payment});
  ASSERT_NE(OpenScreen("TCalcAvrekningTrekkOversikt", form_.get(), TScreenArgs{}), nullptr);
  testsupport::Settle();
  EXPECT_EQ(LinesOf<TCalcAvrekningTrekkOversikt>(), std::vector<std::int32_t>{own});

  EXPECT_TRUE(driver_->Unexpected.empty()) << driver_->Unexpected.front();
  EXPECT_TRUE(endCodes_.empty());
}

TEST_F(GrowerLogin, AFirstPasswordEqualToTheMemberNumberIsChangedAtTheFirstLogin) {
  LoginFresh("admin", kAdminPassword);
  const std::int32_t own = AddMember(20001, "PRODUSENT");
  GivePassword(own, "20001");

  driver_->NewPassword = "Eple-Ny-20001";
  LoginFresh("20001", "20001");
  EXPECT_TRUE(LoginProfile.MemberLogin);
  EXPECT_TRUE(endCodes_.empty()) << "the program goes on after the change";

  // From now on the new password is the login's, the old one is not.
  driver_->NewPassword.clear();
  LoginFresh("20001", "Eple-Ny-20001");
  EXPECT_EQ(LoginProfile.MemberNo, 20001);
  driver_->User = "20001";
  driver_->Password = "20001";
  form_->BtnRelogin->click();
  testsupport::Settle();
  EXPECT_EQ(LoginProfile.MemberNo, 20001) << "the old password changes nothing";
  ASSERT_FALSE(driver_->Messages.empty());
  EXPECT_NE(driver_->Messages.back().find("Change of user failed"), std::string::npos)
      << driver_->Messages.back();
  EXPECT_TRUE(driver_->Unexpected.empty()) << driver_->Unexpected.front();
}

}  // namespace
