// The number series of purchase orders against a real StandInServer: the
// defaults form sets the series new orders start in; the code form of a
// series shows its example number in the products' number format.

#include <gtest/gtest.h>

#include <QPointer>
#include <QTest>

#include <string>

#include "codes/CodeTableForms2.h"
#include "foundation/lib/ConfigFiles.h"
#include "products/PODefaultEdit.h"
#include "products/tests/POFixture.h"
#include "testsupport/TestSupport.h"
#include "ui/forms/LookupCombos.h"

namespace {

class POSeriesLooseEnds : public potest::POFixture {
 protected:
  std::string ServerText() {
    std::string text;
    EXPECT_TRUE(link_->ReadServerConfig(kPODefaultsFile, text));
    return text;
  }
};

TEST_F(POSeriesLooseEnds, TheDefaultsFormSetsTheSeriesNewOrdersStartIn) {
  AddSeries("STD", "PO-", 4, 17);
  AddSeries("VERK", "V-", 3, 5);
  ASSERT_TRUE(link_->WriteServerConfig(kPODefaultsFile,
                                       "CompanyName=Fruktlaget\r\nDefaultSeries=STD\r\n"));
  ASSERT_TRUE(po_.LoadDefaults());

  auto* form = new TPODefaultedit(nullptr, &po_);
  form->show();
  testsupport::Settle();
  EXPECT_EQ(form->FKDefaultSeries->Text(), "STD");
  form->FKDefaultSeries->SetItem("VERK");
  QPointer<TPODefaultedit> alive(form);
  QTest::mouseClick(form->BtnOK, Qt::LeftButton);
  testsupport::Settle();
  EXPECT_TRUE(alive.isNull() || !alive->isVisible());

  const TIniFile ini = TIniFile::CreateFromText(ServerText());
  EXPECT_EQ(ini.GetStr("DefaultSeries", ""), "VERK");
  EXPECT_EQ(ini.GetStr("CompanyName", ""), "Fruktlaget");
  // A new order starts in that series.
  TPORecord r;
  po_.InitRecord(&r);
  EXPECT_EQ(r.Series.get(), "VERK");
  EXPECT_EQ(r.PONr.get(), "V-nnn");

  // Cleared: new orders start without a series.
  form = new TPODefaultedit(nullptr, &po_);
  form->show();
  testsupport::Settle();
  EXPECT_EQ(form->FKDefaultSeries->Text(), "VERK");
  form->FKDefaultSeries->SetItem("");
  QTest::mouseClick(form->BtnOK, Qt::LeftButton);
  testsupport::Settle();
  EXPECT_EQ(TIniFile::CreateFromText(ServerText()).GetStr("DefaultSeries", "none"), "none");
  po_.InitRecord(&r);
  EXPECT_EQ(r.Series.get(), "");
}

TEST_F(POSeriesLooseEnds, TheSeriesExampleIsTheProductsNumberFormat) {
  testsupport::FixedClock clock{testsupport::DateTimeOf(2026, 3, 2, 9, 0, 0)};
  struct {
    const char* prefix;
    const char* suffix;
    std::int32_t digits;
    const char* example;
  } cases[] = {
      {"PO-", "", 3, "PO-001"},
      {"$(YEAR)/", "-$(ACC)", 5, "2026/00001-XXXX"},
      {"", "", 12, "001"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FKPONumberFormat()(c.prefix, c.suffix, c.digits, "XXXX", 1), c.example)
        << c.prefix << c.suffix;
}

}  // namespace
