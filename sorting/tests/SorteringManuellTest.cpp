// Grading by hand against a real StandInServer: the price groups of the
// exit rows remembered per main and sub group in "SORTCONFIG", a group no
// longer in the server's list leaving its row empty, the two buttons that
// clear and fetch them, and the two ways in: the delivery overview's and
// the store list's "Sorter", each telling of a delivery sorted already this
// year.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTest>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "deliveries/desk/LeveringOversikt.h"
#include "deliveries/storeplace/StorePlaceForms.h"
#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/MyMath.h"
#include "records/pallets/PalleItemRecord.h"
#include "records/pallets/PalleRecord.h"
#include "sorting/manual/ManualSortCalc.h"
#include "sorting/manual/SorteringManuell.h"
#include "sorting/tests/GradingLineTestSupport.h"
#include "testsupport/ViewLines.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"

namespace {

using testsupport::Settle;

// ---------------------------------------------------------------------------
// The rules without a screen

TEST(ManualSortCalc, PriceGroupFileTextsAreReadFieldByField) {
  struct Case {
    const char* text;
    std::vector<std::pair<int, std::int32_t>> rows;  // row (1-26), record number
  } cases[] = {
      {"12,0,7,", {{1, 12}, {2, 0}, {3, 7}, {4, 0}}},
      {" 12 ,x,-3,4.5,,9", {{1, 12}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 9}}},
      // Fields beyond the 26th are left out.
      {"1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,",
       {{1, 1}, {26, 26}}},
      {"", {{1, 0}, {26, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const TManualPriceGroupRows rows = ParseManualPriceGroupFile(c.text);
    for (const auto& [row, fp] : c.rows) EXPECT_EQ(rows[row - 1], fp) << "row " << row;
  }
  TManualPriceGroupRows rows{};
  rows[0] = 31;
  rows[25] = 5;
  const std::string text = ManualPriceGroupFileText(rows);
  std::string zeros;
  for (int i = 0; i < 24; ++i) zeros += "0,";
  EXPECT_EQ(text, "31," + zeros + "5,");
  EXPECT_EQ(ParseManualPriceGroupFile(text), rows);
}

TEST(ManualSortCalc, TheFileIsNamedByMainAndSubGroupInsideItsFolder) {
  EXPECT_EQ(ManualPriceGroupFileName("EPLE", "AROMA"), "SORTCONFIG\\PrisGrupper_EPLE-AROMA.CFG");
  EXPECT_EQ(ManualPriceGroupFileName(" EPLE ", "AROMA "), "SORTCONFIG\\PrisGrupper_EPLE-AROMA.CFG");
  for (const auto& [main, sub] : std::vector<std::pair<std::string, std::string>>{
           {"", "AROMA"}, {"EPLE", ""}, {"../EPLE", "A"}, {"EPLE", "A\\B"}, {"C:", "A"},
           {"EPLE", "A/B"}, {".EPLE", "A"}}) {
    SCOPED_TRACE(main + " / " + sub);
    EXPECT_EQ(ManualPriceGroupFileName(main, sub), "");
  }
}

TEST(ManualSortCalc, TheRowsTakeTheListSortedByNameWithoutMarkedLinesAtMost26) {
  std::vector<TManualPriceGroupLine> lines;
  for (int i = 30; i >= 1; --i) {
    char name[16];
    std::snprintf(name, sizeof name, "gruppe %02d", i);
    lines.push_back({100 + i, name, i % 13, i == 2 ? 1.0 : 0.0});
  }
  lines.push_back({500, "Gruppe 05", 3, 0});  // same name in other letter case
  const std::vector<TManualPriceGroupLine> rows = ManualRowGroups(lines);
  ASSERT_EQ(rows.size(), 26u);
  EXPECT_EQ(rows[0].Fp, 101);
  EXPECT_EQ(rows[1].Fp, 103);  // "gruppe 02" is marked in the fourth column
  EXPECT_EQ(rows[3].Fp, 105);  // equal names keep the list's order
  EXPECT_EQ(rows[4].Fp, 500);
  EXPECT_EQ(rows[25].Fp, 126);
}

TEST(ManualSortCalc, TheDeliveriesHandedOnAreTheRecordNumbersOfTheText) {
  EXPECT_EQ(ManualSortDeliveryFps("4,17, 9"), (std::vector<std::int32_t>{4, 17, 9}));
  EXPECT_EQ(ManualSortDeliveryFps("4,,x,-2,0,5"), (std::vector<std::int32_t>{4, 5}));
  EXPECT_TRUE(ManualSortDeliveryFps("").empty());
}

// ---------------------------------------------------------------------------
// The form

class SorteringManuell : public gradingtest::GradingExitSession {
 protected:
  void AddTables() override {
    GradingExitSession::AddTables();
    TableList.Add(&pallets_);
    TableList.Add(&palletLines_);
  }
  void AfterBind() override {
    savedProfile_ = LoginProfile;
    LoginProfile.MemberLogin = false;
    LoginProfile.ProducerLogin = false;
    LoginProfile.SubPacker = false;
    LoginProfile.StaffLogin = true;
    LoginProfile.SalesOrg.clear();
    LoginProfile.Access[15] = true;  // grades deliveries by hand ("Sorter")
    RegisterSortingManual();
    SetScreenObserver([this](const std::string& Name, bool, QWidget* Window) {
      if (Name == "TSorteringManuell") opened_ = qobject_cast<TSorteringManuell*>(Window);
    });
    member_ = StoreMember(1001, "Aasen");
    industri_ = StorePriceGroup("EPLE", "Industri", 13, 0);
    liten_ = StorePriceGroup("EPLE", "Klasse 1 liten", 1, 0);
    stor_ = StorePriceGroup("EPLE", "Klasse 1 stor", 1, 0);
    StorePriceGroup("PERE", "Pære klasse 1", 1, 0);
  }
  void BeforeClose() override {
    SetScreenObserver(nullptr);
    StoreSortManual().Reset();
    testsupport::CloseClientForms();
    LoginProfile = savedProfile_;
  }

  TLeveringRecord Deliver(std::int32_t Nr) {
    return StoreDelivery(Nr, member_, 1001, 10, 400, [](TLeveringRecord& l) {
      l.ProdusentNavn.set("Aasen");
      l.SalgsOrg.set("SS1");
      l.DatoInn = NowDateTime() - 1;
    });
  }

  // The delivery overview with the deliveries marked; its "Sorter" clicked.
  TSorteringManuell* SortFromOverview(const std::vector<std::int32_t>& Fps) {
    opened_ = nullptr;
    TScreenArgs a;
    a.Table = &deliveries_;
    a.ViewType = LeveringView::ListType;
    a.ViewNo = 1;
    a.P1 = 1;
    a.Text = "1111AA";
    a.P3 = 40000;
    a.P4 = TodayDayNumber() + 10;
    overview_ = new TLeveringOversikt(nullptr, a);
    overview_->move(40, 20);
    overview_->show();
    Settle();
    testsupport::MarkLines(*overview_->View, Fps);
    EXPECT_TRUE(overview_->BtnSorter->isEnabled());
    QTest::mouseClick(overview_->BtnSorter, Qt::LeftButton);
    Settle();
    return opened_;
  }

  static std::string RowName(TSorteringManuell* F, int Row) {
    return F->ExitRow(Row).EGr->text().toStdString();
  }

  // The sorting the server holds for a delivery number (empty when none).
  TSorteringRecord SortingOf(std::int32_t DeliveryNr) {
    for (std::int32_t fp = 1; fp < 50; ++fp) {
      TSorteringRecord s{};
      if (!link_->ReadRecord(sortings_.TableNo, fp, 0, &s, sizeof s)) break;
      if (s.Levering[0].LeveringNr == DeliveryNr) return s;
    }
    return TSorteringRecord{};
  }

  TdbView pallets_{nullptr, "Palle", PalleRecordSize};
  TdbView palletLines_{nullptr, "PalleItem", PalleItemRecordSize};
  TLoginProfile savedProfile_;
  QPointer<TSorteringManuell> opened_;
  QPointer<TLeveringOversikt> overview_;
  std::int32_t member_ = 0, industri_ = 0, liten_ = 0, stor_ = 0;
};

TEST_F(SorteringManuell, ThePriceGroupsOfTheRowsAreRememberedPerMainAndSubGroup) {
  const TLeveringRecord first = Deliver(501);
  TSorteringManuell* f = SortFromOverview({first.Header.RecNo});
  ASSERT_NE(f, nullptr);
  ASSERT_TRUE(f->isVisible());
  EXPECT_EQ(f->ELeveringNr->text().toStdString(), "501");
  // No file yet: the server's list of the main group, by name.
  EXPECT_FALSE(work_.exists("SORTCONFIG/PrisGrupper_EPLE-AROMA.CFG"));
  EXPECT_EQ(RowName(f, 1), "Industri");
  EXPECT_EQ(RowName(f, 2), "Klasse 1 liten");
  EXPECT_EQ(RowName(f, 3), "Klasse 1 stor");
  EXPECT_EQ(RowName(f, 4), "");
  EXPECT_EQ(f->ExitRow(2).EKg->text().toStdString(), FloatText(2, 0.0));
  EXPECT_TRUE(f->ExitRow(5).ESnitt->isReadOnly());

  // The operator moves "Klasse 1 stor" to row 5 by typing its name, empties
  // row 3 and types the kg.
  testsupport::TypeOver(f->ExitRow(5).EGr, "klasse 1 stor");
  QTest::keyClick(f->ExitRow(5).EGr, Qt::Key_Return);
  testsupport::TypeOver(f->ExitRow(3).EGr, "");
  QTest::keyClick(f->ExitRow(3).EGr, Qt::Key_Return);
  EXPECT_EQ(RowName(f, 5), "Klasse 1 stor");
  EXPECT_EQ(f->ExitRow(5).PrisGruppe, stor_);
  // Saved at once after typing: the kg typed count, not the totals of the
  // last tick.
  ASSERT_TRUE(f->BtnStartNextParti->isEnabled());
  EXPECT_EQ(f->BtnStartNextParti->text().toStdString(), "Save Sorting (manual)");
  f->Timer1->stop();
  testsupport::TypeOver(f->ExitRow(2).EKg, "120");
  testsupport::TypeOver(f->ExitRow(5).EKg, "80");
  testsupport::TypeOver(f->ExitRow(1).EKg, "7x");  // the letter is not taken
  EXPECT_EQ(f->ExitRow(1).EKg->text().toStdString(), "7");
  QTest::mouseClick(f->BtnStartNextParti, Qt::LeftButton);
  Settle();

  // Saved once, with the kg under the rows' groups, and the rows remembered.
  const TSorteringRecord saved = SortingOf(501);
  ASSERT_GT(saved.Header.RecNo, 0);
  EXPECT_EQ(saved.Utgang[1].PrisGruppe, liten_);
  EXPECT_FLOAT_EQ(saved.Utgang[1].Kg, 120);
  EXPECT_EQ(saved.Utgang[4].PrisGruppe, stor_);
  EXPECT_FLOAT_EQ(saved.Utgang[4].Kg, 80);
  EXPECT_NEAR(saved.KgSortert, 207, 1e-6);
  TManualPriceGroupRows expected{};
  expected[0] = industri_;
  expected[1] = liten_;
  expected[4] = stor_;
  EXPECT_EQ(work_.read("SORTCONFIG/PrisGrupper_EPLE-AROMA.CFG"), ManualPriceGroupFileText(expected));
  f->close();
  delete overview_.data();
  Settle();

  // The next batch of the same groups shows them on the same rows, and the
  // delivery sorted already is asked about (the first answer, yes, grades
  // it again).
  const TLeveringRecord second = Deliver(502);
  TSorteringManuell* g = SortFromOverview({first.Header.RecNo, second.Header.RecNo});
  ASSERT_NE(g, nullptr);
  EXPECT_TRUE(MessageShown("Delivery 501 already packed " +
                           DateToDMYText(TodayDayNumber(), ".")));
  EXPECT_FALSE(MessageShown("Delivery 502 already packed"));
  // Both in the batch, in the order of the overview's lines.
  const std::string batch = g->ELeveringNr->text().toStdString();
  EXPECT_TRUE(batch == "501,502" || batch == "502,501") << batch;
  EXPECT_EQ(RowName(g, 1), "Industri");
  EXPECT_EQ(RowName(g, 2), "Klasse 1 liten");
  EXPECT_EQ(RowName(g, 3), "");
  EXPECT_EQ(RowName(g, 5), "Klasse 1 stor");
  EXPECT_EQ(g->ExitRow(5).PrisGruppe, stor_);
  g->close();
  delete overview_.data();
  Settle();

  // A group taken out of the list leaves its row empty; the others keep
  // their places.
  auto pg = std::make_unique<TPrisGruppeRecord>();
  ASSERT_TRUE(priceGroups_.ReadAndCheckLock(industri_, pg.get()));
  pg->Deaktiver = 1;
  ASSERT_TRUE(priceGroups_.WriteRecord(pg.get()));
  priceGroups_.Cache.Clear();
  TSorteringManuell* h = SortFromOverview({second.Header.RecNo});
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(RowName(h, 1), "");
  EXPECT_EQ(h->ExitRow(1).PrisGruppe, 0);
  EXPECT_EQ(RowName(h, 2), "Klasse 1 liten");
  EXPECT_EQ(RowName(h, 5), "Klasse 1 stor");
}

TEST_F(SorteringManuell, AFileOfOneCharacterIsTakenAsMissingAndTheButtonsClearAndFetch) {
  work_.write("SORTCONFIG/PrisGrupper_EPLE-AROMA.CFG", "0");
  TSorteringManuell* f = SortFromOverview({Deliver(601).Header.RecNo});
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(RowName(f, 1), "Industri");
  EXPECT_EQ(RowName(f, 3), "Klasse 1 stor");

  testsupport::TypeOver(f->ExitRow(2).EKg, "15");
  QTest::mouseClick(f->BtnClrGroups, Qt::LeftButton);
  for (int row : {1, 2, 3}) {
    SCOPED_TRACE(row);
    EXPECT_EQ(RowName(f, row), "");
    EXPECT_EQ(f->ExitRow(row).PrisGruppe, 0);
    EXPECT_EQ(f->Running().Utgang[row - 1].PrisGruppe, 0);
    EXPECT_EQ(f->ExitRow(row).EKg->text().toStdString(), FloatText(2, 0.0));
  }
  QTest::mouseClick(f->BtnGetGroups, Qt::LeftButton);
  EXPECT_EQ(RowName(f, 1), "Industri");
  EXPECT_EQ(f->Running().Utgang[2].PrisGruppe, stor_);
  EXPECT_EQ(f->Running().Utgang[2].Klasse, 1);

  // A name that is no group of the main group is kept in red without a
  // group, and said.
  testsupport::TypeOver(f->ExitRow(4).EGr, "Pære klasse 1");
  QTest::keyClick(f->ExitRow(4).EGr, Qt::Key_Return);
  EXPECT_EQ(LastMessage(), "Price group not found Pære klasse 1");
  EXPECT_EQ(RowName(f, 4), "Pære klasse 1");
  EXPECT_EQ(f->ExitRow(4).PrisGruppe, 0);

  // A kg pasted with letters is refused when saving; nothing is saved.
  testsupport::PasteOver(f->ExitRow(2).EKg, "1x5");
  ASSERT_TRUE(testsupport::WaitUntil([f] { return f->BtnStartNextParti->isEnabled(); }));
  QTest::mouseClick(f->BtnStartNextParti, Qt::LeftButton);
  Settle();
  EXPECT_EQ(f->ExitRow(2).EKg->text().toStdString(), "1x5");
  EXPECT_EQ(SortingOf(601).Header.RecNo, 0);
  EXPECT_FALSE(work_.exists("SORTCONFIG/PrisGrupper_EPLE-AROMA.CFG") &&
               work_.read("SORTCONFIG/PrisGrupper_EPLE-AROMA.CFG").size() > 1);
}

TEST_F(SorteringManuell, TheStoreListsSorterOpensTheBatchWithItsCratesKgAndText) {
  std::vector<std::int32_t> fps;
  for (int i = 0; i < 2; ++i) {
    const TLeveringRecord l =
        StoreDelivery(801 + i, member_, 1001, 10, 400, [i](TLeveringRecord& r) {
          r.ProdusentNavn.set("Aasen");
          r.SalgsOrg.set("SS1");
          r.DatoInn = NowDateTime() - 1;
          r.KgVegd = 100.4 + i;
          r.LagerRad[0].Rom.set("KJOL1");
          r.LagerRad[0].Posisjon = static_cast<std::int16_t>(1 + i);
          r.LagerRad[0].Kasser = 7.5 + i;
          r.LagerRad[0].Kg = 300;
        });
    fps.push_back(l.Header.RecNo);
  }
  // Delivery 802 was graded earlier this year.
  {
    auto s = std::make_unique<TSorteringRecord>();
    sortings_.InitRecord(s.get());
    s->Dato = TodayDayNumber() - 1;
    s->Levering[0].LeveringNr = 802;
    s->Levering[0].LeveringFp = fps[1];
    s->MedlemsNr = 1001;
    s->Hovedgruppe.set("EPLE");
    ASSERT_TRUE(sortings_.WriteRecord(s.get()));
  }
  TLeveringOversiktInneAllePaaLager list(nullptr, &deliveries_);
  list.show();
  Settle();
  ASSERT_EQ(list.View->LineCount(), 2);
  list.View->SelectAll();
  QTest::mouseClick(list.BtnSorter, Qt::LeftButton);
  Settle();
  const std::vector<TSorteringManuell*> open = testsupport::OpenWindows<TSorteringManuell>();
  ASSERT_EQ(open.size(), 1u);
  TSorteringManuell* f = open[0];
  EXPECT_TRUE(MessageShown("Delivery 802 already packed " +
                           DateToDMYText(TodayDayNumber() - 1, ".")));
  EXPECT_FALSE(MessageShown("Delivery 801 already packed"));
  EXPECT_EQ(f->ELeveringNr->text().toStdString(), "801,802");
  // The crates standing at each position (7 and 8) and the weighed kg.
  EXPECT_EQ(f->Running().Levering[0].Kassar, 7);
  EXPECT_EQ(f->Running().Levering[1].Kassar, 8);
  EXPECT_EQ(f->EKassar->GetInt(), 15);
  EXPECT_NEAR(f->EKgInnveid->GetFloat(), 201.8, 1e-6);
  const std::string text = f->Memo1->Text();
  EXPECT_NE(text.find("100 kg "), std::string::npos) << text;
  EXPECT_EQ(f->Memo2->Text(), text);
  EXPECT_EQ(RowName(f, 1), "Industri");
  EXPECT_TRUE(f->ExitRow(1).EGr->isEnabled() && !f->ExitRow(1).EGr->isReadOnly());
  EXPECT_FALSE(f->ExitRow(1).EKg->isReadOnly());
}

}  // namespace
