// The quality tests' overview and statistics against a real StandInServer:
// the average error units of the selected tests, and the statistics' sums
// of the percentage and error-unit columns.

#include <gtest/gtest.h>

#include <QPointer>

#include <cmath>
#include <string>

#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"

#include "foundation/lib/MyTime.h"
#include "members/MyMedlem.h"
#include "sorting/MyProve.h"
#include "sorting/quality/ProveOversikt.h"
#include "sorting/quality/QualityScreens.h"
#include "testsupport/AdminSession.h"
#include "testsupport/TestSupport.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"

namespace {

class ProveOversiktForms : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    UseTable(dBMedlem, medlem_);
    UseTable(dBProve, prove_);
  }
  void AfterBind() override { RegisterQualityScreens(); }
  void BeforeClose() override { testsupport::CloseClientForms(); }

  // A test of today with one line of Kg of a 10 kg sample at factor 2.
  void Test(const char* Type, double Kg) {
    TProveRecord r;
    prove_.InitRecord(&r);
    r.DatoProve = static_cast<std::int32_t>(DayNumberToday());
    r.Tittel.set("Prøve");
    r.TestGruppe.set(Type);
    r.HovedGruppe.set("EPLE");
    r.KgTot = 10;
    r.Linjer[0].Gruppe.set("Skurv");
    r.Linjer[0].Kg = Kg;
    r.Linjer[0].Faktor = 2;
    quality::ComputeLine(10, false, Kg, 2, r.Linjer[0].Pro, r.Linjer[0].Feilenheter);
    r.PrSum = r.Linjer[0].Pro;
    r.Sum = r.Linjer[0].Feilenheter;
    ASSERT_TRUE(prove_.WriteRecord(&r));
  }

  testsupport::FixedFormat format_{'.'};
  TdBMedlem medlem_{nullptr};
  TdBProve prove_{nullptr};
};

TEST_F(ProveOversiktForms, AverageOfTheSelectedTestsAndTheStatisticsSums) {
  Test("SKADE", 1.0);  // 10 %, 20 error units
  Test("SKADE", 2.0);  // 20 %, 40
  Test("SORT", 0.5);   // 5 %, 10
  TScreenArgs a;
  a.Text = "EPLE";
  QPointer<TProveOversikt> f =
      qobject_cast<TProveOversikt*>(OpenScreen(ProveOversiktScreen, nullptr, a));
  ASSERT_TRUE(f);
  ASSERT_EQ(f->View->LineCount(), 3);
  EXPECT_EQ(f->ListFilter(), "||EPLE|||0");
  f->View->AddToSelection(0);
  f->UpdateAverage();
  EXPECT_EQ(f->LSnitt->text().toStdString(), "");  // one line: no average
  std::int32_t l20 = -1, l40 = -1;
  for (std::int32_t i = 0; i < 3; ++i) {
    double v = 0;
    ParseFloatText(TrimText(f->View->Cell(i, ProveView::OverviewErrorUnitsColumn)), v);
    if (std::abs(v - 20) < 1e-9) l20 = i;
    if (std::abs(v - 40) < 1e-9) l40 = i;
  }
  ASSERT_GE(l20, 0);
  ASSERT_GE(l40, 0);
  f->View->UnselectAll();
  f->View->AddToSelection(l20);
  f->View->AddToSelection(l40);
  f->UpdateAverage();
  EXPECT_EQ(f->LSnitt->text().toStdString(), "Average error = 30.0");

  // A test type narrows the list.
  f->FKTestGruppe->SetItem("SORT");
  f->BtnUpdate->click();
  EXPECT_EQ(f->View->LineCount(), 1);

  QPointer<TProveOversikt> s =
      qobject_cast<TProveOversikt*>(OpenScreen(ProveStatistikkScreen, nullptr, TScreenArgs{}));
  ASSERT_TRUE(s);
  s->FKHovedGruppe->SetItem("EPLE");
  s->FKTestGruppe->SetItem("SKADE");
  s->BtnUpdate->click();
  // The average SKADE test: 15 % and 30 error units.
  EXPECT_EQ(s->LProsent->text().toStdString(), "Percent = 15.00");
  EXPECT_EQ(s->LFeil->text().toStdString(), "Error units = 30.00");
}

}  // namespace
