// The check weighing against a real StandInServer, weighed on a scale
// simulator behind a pseudo-terminal ("COM3" of the check-weighing scale's
// settings): five units judged against the limits of their type, the
// record as the server stores it, the overview's list by type, packing
// house and period, and the automatic start of new check weighings.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "codes/MyFK.h"
#include "records/codes/FKRecord.h"
#include "deliveries/scale/ScaleLines.h"
#include "deliveries/scale/VektFormBase.h"
#include "deliveries/serial/ComPort.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/Real48.h"
#include "sorting/KontrollVegeScreens.h"
#include "sorting/MyKontrollVege.h"
#include "sorting/checkweigh/KontrollVegeEdit.h"
#include "sorting/checkweigh/KontrollVegeOversikt.h"
#include "testsupport/AdminSession.h"
#include "testsupport/MessageDialogs.h"
#include "testsupport/PtyPair.h"
#include "testsupport/ScaleSimulator.h"
#include "testsupport/TestSupport.h"
#include "testsupport/Widgets.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"

namespace {

using testsupport::OpenWindows;
using testsupport::WaitUntil;

constexpr std::int64_t kOtherGln = 7080003456789LL;

class KontrollVegeForms : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    UseTable(dBFK, fk_);
    UseTable(dBKontrollVege, kv_);
  }

  void AfterBind() override {
    RegisterKontrollVegeScreens();
    // The type "KASSE": 10 kg expected, single units above 9.5 and 9.7 kg,
    // the average above 9.75 kg.
    TFKRecord code;
    fk_.InitRecord(&code);
    code.Category.set("KV");
    code.Code.set("KASSE");
    code.Name.set("Kasse 10 kg");
    code.Real205 = Real48::from(10.0);
    code.Real211 = Real48::from(9.5);
    code.Real217 = Real48::from(9.7);
    code.Int193 = 97500;
    ASSERT_TRUE(fk_.WriteRecord(&code));
  }

  void BeforeClose() override {
    testsupport::CloseClientForms();
    if (sim_) sim_->Stop();
    sim_.reset();
    SetComPortPathMapper(nullptr);
  }

  // The check-weighing scale: a type 1 scale on COM3.
  void StartScale() {
    ASSERT_TRUE(pty_.Ready()) << "socat did not make the pseudo-terminal pair";
    const std::string port = pty_.A();
    SetComPortPathMapper([port](int n) { return n == 3 ? port : DefaultComPortPath(n); });
    work_.write("CONFIG/Kontrollvekt.CFG",
                "Port=COM3\r\nBaud=9600\r\nBits=8\r\nParity=NONE\r\nVektType=1\r\n");
    sim_ = std::make_unique<testsupport::ScaleSimulator>(pty_.Device());
    ASSERT_TRUE(sim_->Ready()) << sim_->Error();
    sim_->SetLineBuilder([](bool Stable, int Type, double Kg, int Address, int Factor) {
      TScaleLineParams p;
      p.SegAddress = Address;
      p.SegFactor = Factor;
      return BuildSimLine(Stable, Type, Kg, p);
    });
    sim_->SetType(1);
    sim_->SetWeight(0.0, true);
    sim_->SetPeriod(30);
    sim_->Start();
  }

  static double Kg(TMyEdit* Edit) {
    double v = 0;
    ParseFloatText(Edit->GetStr(), v);
    return v;
  }

  // A stored check weighing of Type at DayTime for the packing house.
  std::int32_t Store(const std::string& Type, double DayTime, std::int64_t Gln) {
    TKontrollVegeRecord r;
    kv_.InitRecord(&r);
    r.VegeType.set(Type);
    r.Dato = DayTime;
    r.PakkeriGln = Gln;
    r.Kg[0] = 10;
    EXPECT_TRUE(kv_.WriteRecord(&r));
    return r.Header.RecNo;
  }

  std::vector<TKontrollVegeRecord> AllStored() {
    std::vector<TKontrollVegeRecord> out;
    std::int32_t pos = 0;
    TKontrollVegeRecord r;
    while (kv_.ReadNext(pos, 0, 1, &r)) out.push_back(r);
    return out;
  }

  testsupport::FixedFormat format_{'.'};
  TdBFK fk_{nullptr};
  TdBKontrollVege kv_{nullptr};
  testsupport::PtyPair pty_;
  std::unique_ptr<testsupport::ScaleSimulator> sim_;
};

TEST_F(KontrollVegeForms, FiveUnitsWeighedOnTheScaleAreJudgedPerLimitAndStored) {
  StartScale();
  if (HasFatalFailure()) return;
  TScreenArgs args;
  args.Text = "KASSE";
  QPointer<TKontrollVegeEdit> f =
      qobject_cast<TKontrollVegeEdit*>(OpenScreen(KontrollVegeNewScreen, nullptr, args));
  ASSERT_TRUE(f);
  f->show();
  ASSERT_NE(f->Scale(), nullptr);
  ASSERT_TRUE(WaitUntil([&] { return dynamic_cast<TVektFormBase*>(f->Scale()) &&
                                dynamic_cast<TVektFormBase*>(f->Scale())->ComPort1->IsOpen(); }, 3000));
  EXPECT_EQ(f->FKVegeType->Text(), "KASSE");
  EXPECT_NEAR(Kg(f->EForventet), 10.0, 1e-9);
  EXPECT_NEAR(Kg(f->EKgMin1), 9.5, 1e-9);
  EXPECT_NEAR(Kg(f->EKgMin2), 9.7, 1e-9);
  EXPECT_NEAR(Kg(f->EKgMinSnitt), 9.75, 1e-9);
  EXPECT_EQ(f->ERegAv->GetStr(), CurrentUser.Name.get());
  EXPECT_TRUE(f->BtnVisVekt->isVisible());

  // A load that has not settled goes into no field.
  sim_->SetWeight(12.0, false);
  ASSERT_TRUE(WaitUntil([&] { return Kg(f->EVekt) > 11.9; }, 5000));
  EXPECT_EQ(f->EKg[0]->GetStr(), "");
  EXPECT_EQ(f->CurrentField(), 0);

  const double units[] = {10.2, 10.4, 9.9, 10.1, 9.6};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE("unit " + std::to_string(i + 1));
    sim_->SetWeight(units[i], true);
    ASSERT_TRUE(WaitUntil([&] { return std::abs(Kg(f->EKg[static_cast<std::size_t>(i)]) - units[i]) < 1e-6; }, 5000));
    EXPECT_EQ(f->CurrentField(), i);
    // Emptied: the next unit goes into the next field, after the fifth
    // nowhere further.
    sim_->SetWeight(0.0, true);
    ASSERT_TRUE(WaitUntil([&] { return Kg(f->EVekt) < 0.05; }, 5000));
    WaitUntil([&] { return f->CurrentField() == std::min(i + 1, 4); }, 5000);
    EXPECT_EQ(f->CurrentField(), std::min(i + 1, 4));
  }
  EXPECT_NEAR(Kg(f->ESnitt), 10.04, 1e-6);
  EXPECT_NEAR(Kg(f->ESnittKgDiff), 0.04, 1e-6);
  // Single units above 9.5 but 9.6 not above 9.7; the average above 9.75.
  EXPECT_EQ(f->LOK[0]->text().toStdString(), "OK");
  EXPECT_EQ(f->LOK[1]->text().toStdString(), "FAILED");
  EXPECT_EQ(f->LOK[2]->text().toStdString(), "OK");
  EXPECT_EQ(f->LOK[0]->palette().color(QPalette::WindowText), QColor(0, 128, 0));
  EXPECT_EQ(f->LOK[1]->palette().color(QPalette::WindowText), QColor(255, 0, 0));

  f->OKBtn->click();
  testsupport::Settle();
  const std::vector<TKontrollVegeRecord> stored = AllStored();
  ASSERT_EQ(stored.size(), 1u);
  const TKontrollVegeRecord& r = stored[0];
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(r.Kg[i], units[i], 1e-6) << i;
  EXPECT_EQ(r.VegeType.get(), "KASSE");
  EXPECT_NEAR(r.KgSnitt, 10.04, 1e-6);
  EXPECT_NEAR(r.Deviation, 0.27276363393971714, 1e-3);
  EXPECT_NEAR(r.KgForventa, 10.0, 1e-9);
  EXPECT_EQ(r.OK1, 1);
  EXPECT_EQ(r.OK2, 0);
  EXPECT_EQ(r.OK3, 1);
  EXPECT_EQ(r.RegAv.get(), CurrentUser.Name.get());
  EXPECT_GT(r.Dato, 40000.0);
  const std::int32_t fp = r.Header.RecNo;

  // Opened again, the stored check weighing shows its stored judgement
  // and no live weight.
  sim_->Stop();
  TRecordEditForm* again = kv_.OpenEditFormByFp(nullptr, fp, 0, 0, "");
  auto* g = dynamic_cast<TKontrollVegeEdit*>(again);
  ASSERT_NE(g, nullptr);
  g->show();
  testsupport::Settle();
  EXPECT_EQ(g->Scale(), nullptr);
  EXPECT_FALSE(g->EVekt->isVisible());
  EXPECT_TRUE(g->LimitsShown());
  EXPECT_TRUE(g->LimitMet(0));
  EXPECT_FALSE(g->LimitMet(1));
  EXPECT_TRUE(g->LimitMet(2));
  EXPECT_EQ(g->LOK[1]->text().toStdString(), "FAILED");
}

// A stored check weighing opened again: the figures the type and the
// weighings give are shown, never typed; approving is for level 8 and up
// and names who approved; the approval is stored and shown the next time.
TEST_F(KontrollVegeForms, OnlyAnApproverTicksApprovedAndTheFiguresAreNeverTyped) {
  const std::int32_t fp = Store("KASSE", EncodeDayNumber(10, 11, 2026) + 0.4, 0);
  auto open = [&] {
    QPointer<TKontrollVegeEdit> f =
        dynamic_cast<TKontrollVegeEdit*>(kv_.OpenEditFormByFp(nullptr, fp, 0, 0, ""));
    if (f) {
      f->show();
      testsupport::Settle();
    }
    return f;
  };
  for (const int level : {5, 8}) {
    SCOPED_TRACE(level);
    CurrentUser.Level = level;
    QPointer<TKontrollVegeEdit> f = open();
    ASSERT_TRUE(f);
    EXPECT_FALSE(f->CApproved->isChecked());
    for (TMyEdit* e : {f->EKgMin1, f->EKgMin2, f->EKgMinSnitt, f->ESnittKgDiff, f->EDeviation,
                       f->ERegAv, f->EApprovedBy})
      EXPECT_TRUE(e->isReadOnly()) << e->objectName().toStdString();
    EXPECT_FALSE(f->ENote->isReadOnly());
    EXPECT_FALSE(f->EKg[1]->isReadOnly());
    QTest::mouseClick(f->CApproved, Qt::LeftButton);
    EXPECT_EQ(f->CApproved->isChecked(), level >= 8);
    f->OKBtn->click();
    testsupport::Settle();
    ASSERT_TRUE(WaitUntil([&] { return f.isNull(); }, 5000));
  }
  const std::vector<TKontrollVegeRecord> stored = AllStored();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].Approved, 1);
  EXPECT_EQ(stored[0].ApprovedBy.get(), CurrentUser.Name.get());
  EXPECT_NEAR(stored[0].Kg[0], 10.0, 1e-9) << "what was not touched stays";

  QPointer<TKontrollVegeEdit> again = open();
  ASSERT_TRUE(again);
  EXPECT_TRUE(again->CApproved->isChecked());
  EXPECT_EQ(again->EApprovedBy->GetStr(), CurrentUser.Name.get());
}

// Readings fed straight to the form: what the scale's readings do to the
// current field (the table of the form's rules).
TEST_F(KontrollVegeForms, ReadingsMoveTheCurrentFieldOnlyWhenTheScaleIsEmptied) {
  TScreenArgs args;
  args.Text = "KASSE";
  QPointer<TKontrollVegeEdit> f =
      qobject_cast<TKontrollVegeEdit*>(OpenScreen(KontrollVegeNewScreen, nullptr, args));
  ASSERT_TRUE(f);
  struct Step {
    double kg;
    bool stable;
    int current;  // the current field afterwards
  } steps[] = {
      {0.05, true, 0},   // empty scale, nothing weighed yet: stays
      {10.2, false, 0},  // not settled
      {10.2, true, 0},   // weighed into field 1
      {0.1, true, 0},    // exactly 0.1: nothing
      {0.0, true, 1},    // emptied: field 2
      {0.0, true, 1},    // still empty, field 2 holds nothing: stays
      {10.4, true, 1},  {0.0, true, 2}, {9.9, true, 2}, {0.0, true, 3},
      {10.1, true, 3},  {0.0, true, 4}, {9.6, true, 4}, {0.0, true, 4},  // after the fifth: stays
  };
  int i = 0;
  for (const auto& s : steps) {
    f->NewWeight(s.kg, s.stable);
    EXPECT_EQ(f->CurrentField(), s.current) << "step " << i;
    ++i;
  }
  EXPECT_NEAR(Kg(f->EKg[0]), 10.2, 1e-9);
  EXPECT_NEAR(Kg(f->EKg[4]), 9.6, 1e-9);
  // Entering a field by hand makes it current.
  f->show();
  f->activateWindow();
  f->EKg[2]->setFocus();
  testsupport::Settle();
  EXPECT_EQ(f->CurrentField(), 2);
}

TEST_F(KontrollVegeForms, PercentageOfTheLiveWeightAgainstTheExpected) {
  TScreenArgs args;
  args.Text = "KASSE";
  QPointer<TKontrollVegeEdit> f =
      qobject_cast<TKontrollVegeEdit*>(OpenScreen(KontrollVegeNewScreen, nullptr, args));
  ASSERT_TRUE(f);
  struct Case {
    const char* expected;
    double live;
    const char* text;
  } cases[] = {
      {"10", 10.005, "Diff = 0 %"},     {"10", 10.5, "Diff = 5.0 %"},
      {"10", 9.0, "Diff = -10.0 %"},    {"10", 25.0, "Diff = 150 %"},
      {"0.005", 1.0, "Diff = ---- %"},  {"0", 5.0, ""},
  };
  for (const auto& c : cases) {
    f->EForventet->SetStr(c.expected);
    f->NewWeight(c.live, false);
    EXPECT_EQ(f->LProsent->text().toStdString(), c.text) << c.expected << " " << c.live;
  }
}

TEST_F(KontrollVegeForms, OverviewListsByTypePackingHouseAndPeriod) {
  const std::int32_t day = EncodeDayNumber(10, 11, 2026);
  const std::int32_t a = Store("KASSE", day + 0.4, 0);
  const std::int32_t b = Store("BEGER", day + 1.5, 0);
  const std::int32_t c = Store("KASSE", day + 2.25, kOtherGln);
  const std::int32_t old = Store("KASSE", day - 40 + 0.5, 0);
  struct Case {
    const char* filter;
    std::int32_t from, to;
    std::set<std::int32_t> fps;
  } cases[] = {
      {"|KASSE|0", day, day + 5, {a, c}},
      {"||0", day, day + 5, {a, b, c}},
      {"|KASSE|7080003456789", day, day + 5, {c}},
      {"|KASSE|0", day - 60, day + 5, {a, c, old}},
      {"|KASSE|0", day + 1, day + 1, {}},
      {"|BEGER|0", day + 1, day + 1, {b}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(std::string(k.filter) + " " + std::to_string(k.from - day));
    TScreenArgs args;
    args.ViewType = KontrollVegeView::ListType;
    args.ViewNo = 1;
    args.P1 = 1;
    args.P3 = k.from;
    args.P4 = k.to;
    args.Text = k.filter;
    QPointer<TKontrollVegeOversikt> o = qobject_cast<TKontrollVegeOversikt*>(
        OpenScreen(KontrollVegeOverviewScreen, nullptr, args));
    ASSERT_TRUE(o);
    std::set<std::int32_t> fps;
    const TStrFpList& lines = o->View->Lines();
    for (std::int32_t i = 0; i < lines.Count(); ++i) fps.insert(lines.GetFp(i));
    EXPECT_EQ(fps, k.fps);
    delete o.data();
  }
}

TEST_F(KontrollVegeForms, AutostartOpensOneCheckWeighingAtATime) {
  TScreenArgs args;
  args.P3 = EncodeDayNumber(1, 6, 2026);
  args.P4 = EncodeDayNumber(16, 12, 2026);
  args.Text = "|KASSE|0";
  QPointer<TKontrollVegeOversikt> o =
      qobject_cast<TKontrollVegeOversikt*>(OpenScreen(KontrollVegeOverviewScreen, nullptr, args));
  ASSERT_TRUE(o);
  EXPECT_EQ(o->VegeType(), "KASSE");
  EXPECT_EQ(o->EMinutter->GetStr(), "20");
  EXPECT_FALSE(o->AutoTimer->isActive());

  // The minutes field: 0.1 minutes runs every 6 seconds; ticking the box
  // with the same field takes whole minutes only (0) and leaves the timer
  // off.
  testsupport::TypeOver(o->EMinutter, "0.1");
  EXPECT_EQ(o->AutoTimer->interval(), 6000);
  EXPECT_TRUE(o->AutoTimer->isActive());
  o->CAutostart->click();
  EXPECT_TRUE(o->EMinutter->isVisibleTo(o));
  EXPECT_FALSE(o->AutoTimer->isActive());

  // The timer's tick starts a new check weighing of the type.
  testsupport::TypeOver(o->EMinutter, "0.002");
  ASSERT_TRUE(o->AutoTimer->isActive());
  ASSERT_TRUE(WaitUntil([&] { return o->OpenEdit() != nullptr; }, 5000));
  QPointer<TKontrollVegeEdit> first = o->OpenEdit();
  EXPECT_EQ(first->FKVegeType->Text(), "KASSE");
  EXPECT_NEAR(Kg(first->EForventet), 10.0, 1e-9);
  EXPECT_NE(first->Scale(), nullptr);
  // While it is open, further ticks start no other.
  QTest::qWait(600);
  EXPECT_EQ(OpenWindows<TKontrollVegeEdit>().size(), 1u);
  EXPECT_EQ(o->OpenEdit(), first.data());
  // Closed, the next tick starts the next one.
  first->CloseBtn->click();
  testsupport::Settle();
  ASSERT_TRUE(WaitUntil([&] { return o->OpenEdit() != nullptr && o->OpenEdit() != first; }, 5000));
  EXPECT_EQ(OpenWindows<TKontrollVegeEdit>().size(), 1u);
  o->CAutostart->click();
  EXPECT_FALSE(o->AutoTimer->isActive());
}

TEST_F(KontrollVegeForms, AutostartWithoutATypeSaysSo) {
  TScreenArgs args;
  args.Text = "||0";
  QPointer<TKontrollVegeOversikt> o =
      qobject_cast<TKontrollVegeOversikt*>(OpenScreen(KontrollVegeOverviewScreen, nullptr, args));
  ASSERT_TRUE(o);
  testsupport::MessageAnswerer answers;
  o->CAutostart->click();
  ASSERT_EQ(answers.texts.size(), 1u);
  EXPECT_NE(answers.texts[0].find("Check weight type not selected"), std::string::npos)
      << answers.texts[0];
  o->AutoTick();
  EXPECT_EQ(o->OpenEdit(), nullptr);
}

}  // namespace
