// Building pallets at a grading line's outlets against a real StandInServer:
// the line's status ("Sortering" 2008, read back with 2009) with changing kg
// counts crates per position, a batch change writes the pallet lines with
// every crate still owed, "Registrer palle" opens the pallet's edit form,
// and the outlet plans are kept per kind of fruit. The poll's timer is the
// test's own, fired when the test says.

#include <gtest/gtest.h>

#include <QPointer>
#include <QProgressBar>
#include <QTest>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "codes/MyFK.h"
#include "deliveries/MyLevering.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/ConfigFiles.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/net/dBLink.h"
#include "pallets/MyFraktBrev.h"
#include "pallets/MyPalle.h"
#include "pallets/MyPalleItem.h"
#include "pallets/PalletScreens.h"
#include "pallets/edit/PalleEdit.h"
#include "pallets/labels/PalleLapp.h"
#include "pallets/outlets/OutletCalc.h"
#include "pallets/outlets/SorterTilPalle.h"
#include "products/MyVare.h"
#include "records/labels/GradingStatusRecord.h"
#include "records/sorting/SorteringRecord.h"
#include "sorting/MySortering.h"
#include "testsupport/AdminSession.h"
#include "testsupport/MessageDialogs.h"
#include "testsupport/Widgets.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/print/Print.h"

namespace sorter_til_palle_test {

using testsupport::Settle;

// The poll's timer of the tests: it fires when the test says, and only
// while the form has it running (as a QTimer would).
class ManualTimer : public TOutletPollTimer {
 public:
  void Start() override { active_ = true; }
  void Stop() override { active_ = false; }
  bool Active() const override { return active_; }
  int Interval() const override { return TSorterTilPalle::PollMs; }
  bool Fire() {
    if (!active_ || !OnTick) return false;
    OnTick();
    return true;
  }

 private:
  bool active_ = false;
};

constexpr const char* kMachine = "LINE1";

// ---------------------------------------------------------------------------
// The counting rules

TEST(OutletCalc, KgOfAPositionCountEachChosenOutletOnceAndSkipTheNearlyEmpty) {
  TGradingStatus s{};
  s.Utgang[0].Kg = 12.0;   // outlet 1
  s.Utgang[1].Kg = 0.05;   // outlet 2: at the threshold, ignored
  s.Utgang[2].Kg = 0.06;   // outlet 3: just above
  s.Utgang[25].Kg = 3.0;   // outlet 26
  struct Case {
    TOutletChoice outlets;
    double kg;
  } cases[] = {
      {{1, 0, 0}, 12.0}, {{1, 1, 0}, 12.0}, {{1, 1, 1}, 12.0}, {{1, 2, 0}, 12.0},
      {{1, 3, 26}, 15.06}, {{0, 0, 0}, 0.0}, {{27, 0, 0}, 0.0},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(OutletPositionKg(s, c.outlets), c.kg, 1e-9)
        << c.outlets[0] << "," << c.outlets[1] << "," << c.outlets[2];
}

TEST(OutletCalc, ACrateIsCountedAboveHalfAKiloWhenTheKgNotYetCountedExceedOneCrate) {
  struct Case {
    double kg, talt, perUnit;
    bool counts;
  } cases[] = {
      {0.5, 0, 0.3, false},   // a position of 0.5 kg counts nothing
      {0.51, 0, 0.3, true},
      {10.0, 0, 10.0, false}, // exactly one crate: not above it
      {10.01, 0, 10.0, true},
      {25, 20, 10, false},
      {31, 20, 10, true},
      {50, 0, 0, false},      // no kg per unit: no crate
  };
  for (const Case& c : cases)
    EXPECT_EQ(OutletCountsCrate(c.kg, c.talt, c.perUnit), c.counts) << c.kg << " " << c.talt;
  EXPECT_EQ(OutletCratesOwed(55, 30, 10), 2);
  EXPECT_EQ(OutletCratesOwed(30.5, 30, 10), 0);
  EXPECT_EQ(OutletCratesOwed(1000, 0, 0), 0);
}

TEST(OutletCalc, ThePlanFileOfAKindOfFruitIsAPlainName) {
  EXPECT_EQ(OutletPlanFileName("EPLE", "AROMA"), "SortToPalle_EPLE-AROMA");
  EXPECT_EQ(OutletPlanFileName("../x", "a/b\\c:d"), "SortToPalle__._x-a_b_c_d");
  EXPECT_EQ(OutletPlanFileName("EPLE", " "), "");
  EXPECT_EQ(OutletPlanFileName("", "AROMA"), "");
}

// ---------------------------------------------------------------------------
// The form against the stand-in

class SorterTilPalleForm : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    UseTable(dBFK, fk_);
    UseTable(dBVare, vare_);
    UseTable(dBLevering, levering_);
    UseTable(dBSortering, sortering_);
    UseTable(dBPalle, palle_);
    UseTable(dBPalleItem, items_);
    UseTable(dBFraktBrev, fraktbrev_);
  }
  void AfterBind() override {
    RegisterPalletScreens();
    RegisterOutletScreens();
    savedContext_ = TdBPalle::Settings();
    TdBPalle::Settings().Gs1Prefix = 7080001;
    // The pallet label: 100 x 150 mm.
    TPrint print;
    LabelLayout l;
    l.Width = 100;
    l.Height = 150;
    print.SetLabelSetup(PalletLabelSetupNr, l, true);
  }
  void BeforeClose() override {
    testsupport::CloseClientForms();
    TdBPalle::Settings() = savedContext_;
  }

  std::int32_t Item(const std::string& Name, double KgPerUnit, std::int32_t PerPallet) {
    auto v = std::make_unique<TVareRecord>();
    vare_.InitRecord(v.get());
    v->Navn.set(Name);
    v->Enhet.set("KASSE");
    v->KgPrEnhet = KgPerUnit;
    v->AntPrPalle = PerPallet;
    v->Temperatur = 4;
    v->Emballasje.set("KASSE18");
    EXPECT_TRUE(vare_.WriteRecord(v.get()));
    return v->Header.RecNo;
  }

  // The line's status as the grading line sends it.
  TGradingStatus Status(std::int32_t LevNr, const std::string& Main, const std::string& Sub) {
    TGradingStatus s;
    std::memset(&s, 0, sizeof s);
    s.MedlemNr = 1001;
    s.MedlemFp = 17;
    s.Tekst1.set("Ola");
    s.Tekst2.set("Berg");
    s.LeveringNr = LevNr;
    s.LeveringFp = 500 + LevNr;
    s.Hovedgruppe.set(Main);
    s.Undergruppe.set(Sub);
    s.ProgressMax = 1000;
    s.ProgressPos = 100;
    s.BatchNr.set("BATCH-20261217");
    for (int j = 0; j < GradingStatusExits; ++j)
      s.Utgang[j].PrisGruppe.set("Klasse " + std::to_string(j + 1));
    return s;
  }
  void Send(TGradingStatus s) {
    s.Maskin.set(kMachine);
    std::int32_t i1 = 0, i2 = 0;
    std::string text;
    ASSERT_TRUE(dBLink->QueryDatabase2(sortering_.TableNo, SorteringFn::SendGradingStatus, i1, i2,
                                       text, &s, sizeof s));
  }

  // The form on the machine queue kept in its settings file, with the
  // test's timer, opened from the screen registry as the menu does.
  TSorterTilPalle* Open() {
    {
      TIniFile ini(TSorterTilPalle::MachineSettingsPath());
      ini.PutStr("MachineQueueName", kMachine);
    }
    auto timer = std::make_unique<ManualTimer>();
    timer_ = timer.get();
    auto* f = new TSorterTilPalle(nullptr, std::move(timer));
    f->show();
    Settle();
    return f;
  }
  void Poll() { ASSERT_TRUE(timer_->Fire()); }

  // The pallet lines of a pallet: (item, crates).
  std::vector<TPalleItemRecord> Lines(std::int32_t PalleFp) {
    std::vector<TPalleItemRecord> out;
    for (std::int32_t fp : items_.LinesOfPallet(PalleFp)) out.push_back(Stored<TPalleItemRecord>(items_, fp));
    return out;
  }

  void ChooseOutlet(TSorterTilPalle* F, int Position, int Combo, int Outlet) {
    TOutletCombo* c = F->Positions[Position - 1].Combo[Combo - 1];
    c->showPopup();
    c->hidePopup();
    ASSERT_EQ(c->count(), GradingStatusExits + 1);
    testsupport::ChooseIndex(c, Outlet);
  }

  // Writes the plan of a kind of fruit as the form keeps it.
  void Plan(const std::string& Main, const std::string& Sub, int Position, std::int32_t VareFp,
            TOutletChoice Outlets) {
    TIniFile ini(TSorterTilPalle::OutletSettingsPath(Main, Sub));
    const std::string p = "Palle" + std::to_string(Position) + "_";
    ini.PutInt(p + "Varefp", VareFp);
    for (int k = 0; k < 3; ++k) {
      ini.PutInt(p + "Utgang" + std::to_string(k + 1) + "Idx", Outlets[k]);
      ini.PutStr(p + "Utgang" + std::to_string(k + 1) + "Name",
                 Outlets[k] ? std::to_string(Outlets[k]) + ": Klasse " + std::to_string(Outlets[k]) : "");
    }
  }

  TPalletContext savedContext_;
  ManualTimer* timer_ = nullptr;
  TdBFK fk_{nullptr};
  TdBVare vare_{nullptr};
  TdBLevering levering_{nullptr};
  TdBSortering sortering_{nullptr};
  TdBPalle palle_{nullptr};
  TdBPalleItem items_{nullptr};
  TdBFraktBrev fraktbrev_{nullptr};
};

TEST_F(SorterTilPalleForm, TheMenuScreenPollsEveryTwoSecondsOnTheKeptMachineQueue) {
  {
    TIniFile ini(TSorterTilPalle::MachineSettingsPath());
    ini.PutStr("MachineQueueName", kMachine);
  }
  QPointer<QWidget> w = OpenScreen("TSorterTilPalle", nullptr, TScreenArgs{});
  auto* f = qobject_cast<TSorterTilPalle*>(w.data());
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->Timer1().Interval(), 2000);
  EXPECT_TRUE(f->Timer1().Active());
  EXPECT_EQ(TrimText(f->FKMaskin->Text()), kMachine);
  EXPECT_EQ(f->Positions[0].Vare->GetStr(), "(Select Item)");
  EXPECT_EQ(f->Positions[0].LPalleInfo->text().toStdString(), "No box");
  // Another queue chosen is kept for the next time.
  testsupport::ChooseCode(f->FKMaskin, "LINE2");
  TIniFile ini(TSorterTilPalle::MachineSettingsPath());
  EXPECT_EQ(ini.GetStr("MachineQueueName", ""), "LINE2");
  delete w.data();
}

TEST_F(SorterTilPalleForm, ChangingKgCountCratesPerPositionOneAPoll) {
  const std::int32_t aroma = Item("Eple Aroma 10 kg", 10, 3);
  const std::int32_t small = Item("Eple 0,3 kg", 0.3, 100);
  Plan("EPLE", "AROMA", 1, aroma, {1, 1, 2});  // outlet 1 chosen twice
  Plan("EPLE", "AROMA", 2, small, {3, 0, 0});
  TGradingStatus s = Status(4711, "EPLE", "AROMA");
  s.Utgang[0].Kg = 15;
  s.Utgang[1].Kg = 0.05;  // ignored
  s.Utgang[2].Kg = 0.5;   // a position of 0.5 kg counts nothing
  Send(s);
  TSorterTilPalle* f = Open();
  Poll();
  EXPECT_EQ(f->Positions[0].Vare->GetStr(), "Eple Aroma 10 kg");
  EXPECT_EQ(f->Positions[0].LPalleTop->text().toStdString(), "3");
  EXPECT_EQ(f->Positions[0].LPalleInfo->text().toStdString(), FloatText(1, 10.0) + " kg - KASSE18");
  EXPECT_EQ(f->LMedlem->text().toStdString(), "1001 Ola Berg - AROMA");
  EXPECT_EQ(f->ProgressBarLevering->maximum(), 1000);
  EXPECT_EQ(f->ProgressBarLevering->value(), 100);
  EXPECT_EQ(f->Count(1), 1);  // 15 kg, outlet 1 once
  EXPECT_EQ(f->Count(2), 0);
  Poll();
  EXPECT_EQ(f->Count(1), 1);  // 5 kg left: less than a crate

  // A burst worth several crates counts one a poll.
  s.Utgang[0].Kg = 45;
  s.Utgang[2].Kg = 0.7;
  Send(s);
  Poll();
  EXPECT_EQ(f->Count(1), 2);
  EXPECT_EQ(f->Count(2), 1);
  EXPECT_FALSE(f->Positions[0].ProgressBar->property("full").toBool());
  Poll();
  EXPECT_EQ(f->Count(1), 3);
  // The item's 3 crates a pallet: the bar turns red.
  EXPECT_TRUE(f->Positions[0].ProgressBar->property("full").toBool());
  Poll();
  EXPECT_EQ(f->Count(1), 4);
  EXPECT_EQ(f->Positions[0].ProgressBar->maximum(), 4);
  EXPECT_TRUE(f->Positions[0].ProgressBar->property("full").toBool());
  Poll();
  EXPECT_EQ(f->Count(1), 4);  // 45 kg: 40 counted, 5 left
  EXPECT_EQ(f->Count(2), 2);  // 0.7 kg at 0.3 kg a crate

  // An outlet the user adds to position 2 counts from the next poll.
  ChooseOutlet(f, 2, 2, 26);
  s.Utgang[25].Kg = 0.4;
  Send(s);
  Poll();
  EXPECT_EQ(f->Count(2), 3);  // 1.1 kg
  delete f;
}

TEST_F(SorterTilPalleForm, ABatchChangeWritesTheLinesWithEveryCrateOwedAndSwitchesThePlan) {
  const std::int32_t aroma = Item("Eple Aroma 10 kg", 10, 40);
  const std::int32_t pear = Item("Pære 8 kg", 8, 40);
  Plan("EPLE", "AROMA", 1, aroma, {1, 0, 0});
  Plan("EPLE", "AROMA", 2, aroma, {2, 0, 0});
  Plan("PARE", "CONFERENCE", 1, pear, {4, 5, 0});
  TGradingStatus s = Status(4711, "EPLE", "AROMA");
  s.Utgang[0].Kg = 15;
  Send(s);
  TSorterTilPalle* f = Open();
  Poll();
  ASSERT_EQ(f->Count(1), 1);
  // 55 kg at the end of the batch: four more whole crates are owed.
  s.Utgang[0].Kg = 55;
  Send(s);
  Poll();
  ASSERT_EQ(f->Count(1), 2);
  // The user moves position 1's second outlet before the batch ends: the
  // plan of EPLE-AROMA keeps it.
  ChooseOutlet(f, 1, 2, 7);

  TGradingStatus next = Status(4712, "PARE", "CONFERENCE");
  next.Tekst1.set("Kari");
  next.Tekst2.set("Lie");
  Send(next);
  Poll();
  // The last batch's lines: position 1 with 5 crates, position 2 none.
  const std::int32_t palletFp = f->Positions[0].OpenPallet.Header.RecNo;
  ASSERT_GT(palletFp, 0);
  EXPECT_EQ(f->Positions[1].OpenPallet.Header.RecNo, 0);
  const auto lines = Lines(palletFp);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].Antall, 5);
  EXPECT_EQ(lines[0].VareFp, aroma);
  EXPECT_EQ(lines[0].VareNavn.get(), "Eple Aroma 10 kg");
  EXPECT_EQ(lines[0].Enhet.get(), "KASSE");
  EXPECT_DOUBLE_EQ(lines[0].KgPrEnhet, 10);
  EXPECT_EQ(lines[0].Parti.get(), "BATCH-2026");
  EXPECT_EQ(lines[0].LevNr, 4711);
  EXPECT_EQ(lines[0].LevFp, 500 + 4711);
  EXPECT_EQ(lines[0].UnderGruppe.get(), "AROMA");
  EXPECT_EQ(lines[0].MedlemNr, 1001);
  EXPECT_EQ(lines[0].MedlemFp, 17);
  EXPECT_EQ(lines[0].MedlemNavn.get(), "Berg Ola");
  const TPalleRecord pallet = Stored<TPalleRecord>(palle_, palletFp);
  EXPECT_GT(pallet.DatoLaget, 0);
  EXPECT_EQ(pallet.LagetAv.get(), Utf8Left(CurrentUser.Name.get(), 20));
  // Counts start again, the pear plan is on.
  EXPECT_EQ(f->Count(1), 0);
  EXPECT_EQ(f->Positions[0].Vare->GetStr(), "Pære 8 kg");
  EXPECT_EQ(f->Outlets(1), (TOutletChoice{4, 5, 0}));
  EXPECT_EQ(f->Positions[1].VareFp, 0);
  EXPECT_EQ(f->LMedlem->text().toStdString(), "1001 Kari Lie - CONFERENCE");
  {
    TIniFile ini(TSorterTilPalle::OutletSettingsPath("EPLE", "AROMA"));
    EXPECT_EQ(ini.GetInt("Palle1_Varefp", 0), aroma);
    EXPECT_EQ(ini.GetInt("Palle1_Utgang1Idx", -1), 1);
    EXPECT_EQ(ini.GetInt("Palle1_Utgang2Idx", -1), 7);
    EXPECT_EQ(ini.GetStr("Palle1_Utgang2Name", ""), "7: Klasse 7");
  }
  // Back to EPLE-AROMA: its plan with the moved outlet comes back.
  Send(Status(4713, "EPLE", "AROMA"));
  Poll();
  EXPECT_EQ(f->Positions[0].VareFp, aroma);
  EXPECT_EQ(f->Outlets(1), (TOutletChoice{1, 7, 0}));
  // The pear batch counted nothing: no line was written for it.
  EXPECT_EQ(Lines(palletFp).size(), 1u);
  delete f;
}

TEST_F(SorterTilPalleForm, RegistrerPalleOpensThePalletFormAndTheSavedCratesAreNotCountedAgain) {
  const std::int32_t aroma = Item("Eple Aroma 10 kg", 10, 40);
  Plan("EPLE", "AROMA", 1, aroma, {1, 0, 0});
  TGradingStatus s = Status(4711, "EPLE", "AROMA");
  s.Utgang[0].Kg = 35;
  Send(s);
  TSorterTilPalle* f = Open();
  for (int i = 0; i < 4; ++i) Poll();
  ASSERT_EQ(f->Count(1), 3);

  QTest::mouseClick(f->Positions[0].BtnNewPallet, Qt::LeftButton);
  Settle();
  auto forms = testsupport::OpenWindows<TPalleEdit>();
  ASSERT_EQ(forms.size(), 1u);
  TPalleEdit* edit = forms[0];
  const std::int32_t palletFp = edit->Pallet().Header.RecNo;
  ASSERT_GT(palletFp, 0);
  EXPECT_EQ(edit->Pallet().LagetFra.get(), "FromSorting: 4711 Berg Ola");
  EXPECT_DOUBLE_EQ(edit->Pallet().TransportTemp, 4);
  ASSERT_EQ(Lines(palletFp).size(), 1u);
  EXPECT_EQ(Lines(palletFp)[0].Antall, 3);
  // The next line opens another pallet.
  EXPECT_EQ(f->Positions[0].OpenPallet.Header.RecNo, 0);

  QTest::mouseClick(edit->OKBtn, Qt::LeftButton);
  Settle();
  EXPECT_EQ(f->Count(1), 0);
  // The outlets still hold the 35 kg of the saved crates: they are not
  // counted again.
  Poll();
  Poll();
  EXPECT_EQ(f->Count(1), 0);
  s.Utgang[0].Kg = 46;
  Send(s);
  Poll();
  Poll();
  EXPECT_EQ(f->Count(1), 1);

  // "Registrer palle" with nothing counted since writes a line of 0 crates
  // onto a new pallet; cancelling its form keeps the pallet and line.
  f->Positions[0].EKasser->SetInt(0);
  QTest::mouseClick(f->Positions[0].BtnNewPallet, Qt::LeftButton);
  Settle();
  forms = testsupport::OpenWindows<TPalleEdit>();
  ASSERT_EQ(forms.size(), 1u);
  const std::int32_t second = forms[0]->Pallet().Header.RecNo;
  EXPECT_NE(second, palletFp);
  forms[0]->close();
  Settle();
  EXPECT_TRUE(testsupport::OpenWindows<TPalleEdit>().empty());
  ASSERT_EQ(Lines(second).size(), 1u);
  EXPECT_EQ(Lines(second)[0].Antall, 0);
  EXPECT_EQ(Stored<TPalleRecord>(palle_, second).Header.RecNo, second);
  delete f;
}

TEST_F(SorterTilPalleForm, ALabelPrintedForAPalletNotSavedIsSavedWhenTheUserSaysSo) {
  const std::int32_t aroma = Item("Eple Aroma 10 kg", 10, 40);
  Plan("EPLE", "AROMA", 1, aroma, {1, 0, 0});
  TGradingStatus s = Status(4711, "EPLE", "AROMA");
  s.Utgang[0].Kg = 25;
  Send(s);
  TSorterTilPalle* f = Open();
  for (int i = 0; i < 3; ++i) Poll();
  ASSERT_EQ(f->Count(1), 2);
  for (const std::int32_t answer : {mrNo, mrYes}) {
    QTest::mouseClick(f->Positions[0].BtnNewPallet, Qt::LeftButton);
    Settle();
    auto forms = testsupport::OpenWindows<TPalleEdit>();
    ASSERT_EQ(forms.size(), 1u);
    TPalleEdit* edit = forms[0];
    edit->LabelPdfFile = "TMP\\pallet.pdf";
    QTest::mouseClick(edit->BtnProduktEtikettPrint, Qt::LeftButton);
    Settle();
    ASSERT_TRUE(edit->LabelPrinted);
    const std::size_t asked = ui_.Messages.size();
    ui_.Answers.push_back(answer);
    edit->close();  // the close box
    Settle();
    ASSERT_EQ(ui_.Messages.size(), asked + 1);
    EXPECT_NE(ui_.Messages.back().text.find("Label printed but pallet not stored"), std::string::npos);
    EXPECT_NE(ui_.Messages.back().text.find("Use label and save pallet"), std::string::npos);
    // "No" leaves the count; "Yes" saves the pallet and takes its boxes off.
    EXPECT_EQ(f->Count(1), answer == mrYes ? 0 : 2);
  }
  delete f;
}

TEST_F(SorterTilPalleForm, ACountTypedAtAnyPositionSetsWhatItsKgAccountFor) {
  const std::int32_t aroma = Item("Eple Aroma 10 kg", 10, 40);
  for (int n = 1; n <= 4; ++n) Plan("EPLE", "AROMA", n, aroma, {n, 0, 0});
  TGradingStatus s = Status(4711, "EPLE", "AROMA");
  for (int j = 0; j < 4; ++j) s.Utgang[j].Kg = 25;
  Send(s);
  TSorterTilPalle* f = Open();
  Poll();
  for (int n = 1; n <= 4; ++n) ASSERT_EQ(f->Count(n), 1) << n;
  // Position 3's packer says two crates are full: 20 kg are accounted for,
  // the 5 kg left count nothing. The others go on counting.
  testsupport::TypeOver(f->Positions[2].EKasser, "2");
  Poll();
  EXPECT_EQ(f->Count(3), 2);
  EXPECT_EQ(f->Count(1), 2);
  // Position 4's packer takes one back: the kg count it again.
  testsupport::TypeOver(f->Positions[3].EKasser, "0");
  Poll();
  EXPECT_EQ(f->Count(4), 1);
  // Letters never become a count.
  testsupport::TypeOver(f->Positions[0].EKasser, "x");
  EXPECT_EQ(f->Positions[0].EKasser->GetStr(), "");
  delete f;
}

}  // namespace sorter_til_palle_test
