// The field and irrigation overviews after their records are made and
// changed through the edit forms, against a real StandInServer: a record
// made with "+" and changed again keeps one line, and the overview's sum
// counts it once, with its last figure.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QTest>

#include <functional>
#include <memory>
#include <string>

#include "codes/MyFK.h"
#include "records/codes/FKRecord.h"
#include "fields/FeltEdit.h"
#include "fields/FeltOversikt.h"
#include "fields/FeltScreens.h"
#include "fields/MyFelt.h"
#include "fields/MyTeig.h"
#include "fields/MyVatning.h"
#include "fields/TeigScreens.h"
#include "fields/VatningForms.h"
#include "foundation/lib/MyTime.h"
#include "members/MyMedlem.h"
#include "records/members/MedlemRecord.h"
#include "testsupport/AdminSession.h"
#include "testsupport/OverviewEdits.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/UdBEdit.h"
#include "ui/grid/MyView.h"

namespace {

using testsupport::LinesOf;
using testsupport::Settle;

// Sets up the codes and a grower that the edit forms need, then lets each test go the user's way:
// add with "+", save, change from the line, and compare the list, the sum and the stored record.
class OverviewAfterEdit : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    UseTable(dBFK, codes_);
    UseTable(dBMedlem, members_);
    UseTable(dBTeig, plots_);
    UseTable(dBFelt, fields_);
    UseTable(dBVatning, irrigation_);
  }
  void AfterBind() override {
    InstallEditForms();
    RegisterFeltScreens();
    RegisterPlotScreens();
    // F1 comes first because the F2 code names it as its master: AROMA belongs under EPLE. The
    // field test types both codes.
    for (const char* category : {"F1", "F2"}) {
      TFKRecord code;
      codes_.InitRecord(&code);
      code.Category.set(category);
      code.Code.set(category == std::string("F1") ? "EPLE" : "AROMA");
      code.Name.set(code.Code.get());
      // Compared as std::string, since == between two char pointers would compare addresses and
      // not the text.
      if (category == std::string("F2")) {
        code.MasterCategory.set("F1");
        code.MasterCode.set("EPLE");
      }
      ASSERT_TRUE(codes_.WriteRecord(&code));
    }
    // The grower is the second member (an overview's grower 1 means every
    // grower).
    for (const char* name : {"Berg", "Aasen"}) {
      auto m = std::make_unique<TMedlemRecord>();
      members_.InitRecord(m.get());
      // The length of the name makes the numbers differ: 1004 for Berg and 1005 for Aasen.
      m->MedlemsNr = 1000 + static_cast<std::int32_t>(std::string(name).size());
      m->EtterNavn.set(name);
      m->MedlemType.set("PRODUSENT");
      ASSERT_TRUE(members_.WriteRecord(m.get()));
      // Overwritten in each round, so the last member written, Aasen, is the grower the tests use.
      grower_ = m->Header.RecNo;
    }
    ASSERT_EQ(grower_, 2);
  }

  // "+" in the overview, the new record's boxes typed and saved; the new
  // record's number (its line is the one selected).
  template <class TForm>
  std::int32_t AddWithPlus(TdBForm& Overview,
                           const std::vector<std::pair<std::string, std::string>>& Typed) {
    QTest::mouseClick(Overview.TBtnAdd, Qt::LeftButton);
    Settle();
    EXPECT_TRUE(testsupport::TypeAndSave<TForm>(Typed)) << LastMessage();
    std::int32_t line = -1, fp = 0;
    // Starts before the first line and steps through the selected ones. Lines without a record
    // number above 0 are passed over.
    while (Overview.View->NextSelectedFp(line, fp))
      if (fp > 0) return fp;
    ADD_FAILURE() << "the new record's line is not selected";
    return 0;
  }

  TdBFK codes_{nullptr};
  TdBMedlem members_{nullptr};
  TdBTeig plots_;
  TdBFelt fields_{nullptr};
  TdBVatning irrigation_;
  std::int32_t grower_ = 0;
};

TEST_F(OverviewAfterEdit, AFieldMadeAndChangedHasOneLineAndTheAreaCountsOnce) {
  auto* overview = new TFeltOversikt(nullptr, &fields_, FeltView::ListType, 1, 1, grower_, 0, 0,
                                     "", {});
  overview->show();
  Settle();
  // The list must start empty, or the line count and the sum further down would prove nothing.
  ASSERT_EQ(overview->View->LineCount(), 0);

  const std::int32_t fp = AddWithPlus<TFeltEdit>(
      *overview, {{"EFeltNavn", "Nordteigen"}, {"FKHovedGruppe", "EPLE"}, {"FKUnderGruppe", "AROMA"}, {"EAreal", "6"}});
  ASSERT_GT(fp, 0);
  EXPECT_EQ(LinesOf(*overview->View, fp), 1);
  // Checked before the change as well, so the sum is known to have held the 6 that must then give
  // way.
  EXPECT_EQ(overview->LSum->text().toStdString(), "0 trees / 6,0 mål");

  EXPECT_TRUE(testsupport::ChangeFromLine<TFeltEdit>(*overview->View, fp, {{"EAreal", "10"}}))
      << LastMessage();
  EXPECT_EQ(LinesOf(*overview->View, fp), 1) << "no second line";
  EXPECT_EQ(overview->View->LineCount(), 1);
  // The new area replaces the old one. Had the sum kept both, it would show 16,0.
  EXPECT_EQ(overview->LSum->text().toStdString(), "0 trees / 10,0 mål");
  // The sum on the screen could be right with nothing saved, so the stored field is read too.
  EXPECT_DOUBLE_EQ(Stored<TFeltRecord>(fields_, fp).Areal, 10);
}

TEST_F(OverviewAfterEdit, AnIrrigationMadeAndChangedHasOneLineAndTheWaterCountsOnce) {
  auto* overview = new TVatningOversikt(
      nullptr, &irrigation_, grower_, IrrigationFirstDay(static_cast<std::int32_t>(DayNumberToday())),
      0, "");
  overview->show();
  Settle();
  // As with the fields, the later count of one line means something only if the list was empty.
  ASSERT_EQ(overview->View->LineCount(), 0);

  // Only the water is typed; the form fills in what else the record needs to appear in this
  // overview.
  const std::int32_t fp = AddWithPlus<TVatningEdit>(*overview, {{"EmmVann", "25"}});
  ASSERT_GT(fp, 0);
  EXPECT_EQ(LinesOf(*overview->View, fp), 1);
  EXPECT_EQ(overview->LTot->text().toStdString(), "Total 25 mm water");

  EXPECT_TRUE(testsupport::ChangeFromLine<TVatningEdit>(*overview->View, fp, {{"EmmVann", "30"}}))
      << LastMessage();
  EXPECT_EQ(LinesOf(*overview->View, fp), 1) << "no second line";
  EXPECT_EQ(overview->View->LineCount(), 1);
  // 25 mm was replaced by 30 mm; counting both would give 55.
  EXPECT_EQ(overview->LTot->text().toStdString(), "Total 30 mm water");
  // Read from the table, to show that the change reached the record and not just the list.
  EXPECT_EQ(Stored<TVatningRecord>(irrigation_, fp).MmVann, 30);
}

}  // namespace
