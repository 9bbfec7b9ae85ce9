// The spraying overview's "Recalc" against a real StandInServer: with the
// extended journal on, every selected treatment is opened in the extended
// form, its fertiliser content is fetched from the server (as the server
// computes it from the products) and saved; the treatments read back from
// the server carry the new figures, the others are as they were. With the
// extended journal off the button is not there and nothing changes.

#include <gtest/gtest.h>

#include <QTest>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "codes/MyFK.h"
#include "fields/MyFelt.h"
#include "fields/MyMiddel.h"
#include "fields/MySproyt.h"
#include "records/fields/MiddelRecord.h"
#include "records/fields/SproytRecord.h"
#include "fields/spray/SproytEdit2.h"
#include "fields/spray/SproytOversikt.h"
#include "fields/spray/SproytViews.h"
#include "foundation/lib/Clock.h"
#include "foundation/net/dBLink.h"
#include "members/MyMedlem.h"
#include "testsupport/AdminSession.h"
#include "testsupport/MessageDialogs.h"
#include "testsupport/Widgets.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/UdBEdit.h"
#include "ui/grid/MyView.h"

namespace {

using testsupport::Settle;

// A packed record field as a value.
template <class T>
T RecalcVal(T Field) {
  return Field;
}

// The stand-in guards old treatments by the real today.
std::int32_t RecalcToday() { return static_cast<std::int32_t>(NowDateTime()); }

// The fertiliser figures of a treatment as stored (kg, and the N:K factor).
struct TRecalcFigures {
  double No3, Nh4, P, K, Ca, NK;
};

TRecalcFigures FiguresOf(const TSproytRecord& R) {
  return {R.NitrogenNO3, R.NitrogenNH4, R.Fosfor, R.Kalium, R.Kalsium, R.NKFaktor};
}

class SproytRecalc : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    UseTable(dBFK, codes_);
    UseTable(dBMedlem, members_);
    UseTable(dBFelt, fields_);
    UseTable(dBMiddel, middel_);
    UseTable(dBMiddelIkkeBlande, pairs_);
    UseTable(dBSproyt, sproyt_);
    UseTable(dBSproytLink, links_);
  }
  void AfterBind() override {
    InstallEditForms();
    RegisterSproytViewScreens();
    RegisterSproytEdit2();
    // Messages of the overview's grid (a column it cannot find) answered.
    answers_ = std::make_unique<testsupport::MessageAnswerer>(mrOk);
  }
  void BeforeClose() override {
    answers_.reset();
    TdBSproyt::SetExtendedJournal(false);
    TSproytOversikt::RecalcStep().Reset();
  }

  // A fertiliser with its contents in percent: NO3, NH4, N in all, P, K, Ca.
  std::int32_t Fertiliser(const std::string& Name, std::initializer_list<double> Contents) {
    auto m = std::make_unique<TMiddelRecord>();
    std::memset(m.get(), 0, sizeof *m);
    middel_.InitRecord(m.get());
    m->Navn.set(Name);
    m->KortNavn.set(Name);
    m->MiddelType.set("Gjødsel");
    int k = 0;
    for (double c : Contents) m->Gjodsel[k++] = c;
    for (auto& b : m->Behandling) b = 1;
    EXPECT_TRUE(middel_.WriteRecord(m.get()));
    return m->Header.RecNo;
  }

  // Today's fertilising on 5 daa (kg, divisor 1) with the products and
  // amounts given; the stored fertiliser figures are all 0.
  std::int32_t Treatment(const std::vector<std::pair<std::int32_t, float>>& Products) {
    auto r = std::make_unique<TSproytRecord>();
    std::memset(r.get(), 0, sizeof *r);
    sproyt_.InitRecord(r.get());
    r->Dato = RecalcToday();
    r->JobType = SproytType::GjodslingFlate;
    r->Hovedgruppe.set("EPLE");
    r->Tittel.set("Grunngjødsling");
    r->MengdeDivisor = 1;
    r->KonsFaktor = 1;
    r->Areal = 5;
    r->ArealUtenforStripe = 5;
    r->RadLengde = 2000;
    r->TankVolum = 500;
    r->TimeStart = 8;
    r->TimeSlutt = 10;
    int row = 0;
    for (const auto& [fp, kg] : Products) {
      TSproytMiddel& m = r->Middel[row++];
      m.Navn.set(fp == kalk_ ? "Kalksalpeter" : "Kalimagnesia");
      m.MiddelFp = fp;
      m.Mengde = kg;
      m.PrDaa = kg / 5;
    }
    EXPECT_TRUE(sproyt_.WriteRecord(r.get()));
    return r->Header.RecNo;
  }

  void MakeProducts() {
    kalk_ = Fertiliser("Kalksalpeter", {14.4, 1.1, 15.5, 0, 0, 19});
    kali_ = Fertiliser("Kalimagnesia", {0, 0, 0, 0, 30, 0});
  }

  TSproytOversikt* Overview() {
    auto* o = new TSproytOversikt(nullptr, &sproyt_, 1, 0);
    o->show();
    Settle();
    return o;
  }
  static void Select(TSproytOversikt* O, std::int32_t Fp) {
    std::int32_t line = -1;
    ASSERT_TRUE(O->View->FindFp(Fp, line)) << "treatment " << Fp << " not listed";
    O->View->AddToSelection(line);
  }
  void ExpectFigures(std::int32_t Fp, const TRecalcFigures& Want) {
    const TRecalcFigures got = FiguresOf(Stored<TSproytRecord>(sproyt_, Fp));
    EXPECT_NEAR(got.No3, Want.No3, 0.05) << Fp;
    EXPECT_NEAR(got.Nh4, Want.Nh4, 0.05) << Fp;
    EXPECT_NEAR(got.P, Want.P, 0.05) << Fp;
    EXPECT_NEAR(got.K, Want.K, 0.05) << Fp;
    EXPECT_NEAR(got.Ca, Want.Ca, 0.05) << Fp;
    EXPECT_NEAR(got.NK, Want.NK, 0.01) << Fp;
  }

  TdBFK codes_{nullptr};
  TdBMedlem members_;
  TdBFelt fields_;
  TdBMiddel middel_{nullptr};
  TdBMiddelIkkeBlande pairs_{nullptr};
  TdBSproyt sproyt_{nullptr};
  TdBSproytLink links_{nullptr};
  std::unique_ptr<testsupport::MessageAnswerer> answers_;
  std::int32_t kalk_ = 0;
  std::int32_t kali_ = 0;
};

TEST_F(SproytRecalc, TheSelectedTreatmentsGetTheServersFertiliserContentSaved) {
  MakeProducts();
  const std::int32_t mixed = Treatment({{kalk_, 100}, {kali_, 50}});
  const std::int32_t twice = Treatment({{kalk_, 200}});
  const std::int32_t left = Treatment({{kalk_, 100}});

  TdBSproyt::SetExtendedJournal(true);
  TSproytOversikt* o = Overview();
  ASSERT_TRUE(o->BtnRecalc->isVisibleTo(o)) << "shown with the extended journal";
  Select(o, mixed);
  Select(o, twice);
  QTest::mouseClick(o->BtnRecalc, Qt::LeftButton);
  Settle();

  // 100 kg at 14.4/1.1/15.5 % N and 19 % Ca with 50 kg at 30 % K: K ÷ N.
  ExpectFigures(mixed, {14.4, 1.1, 0, 15, 19, 15.0 / 15.5});
  // No potassium: the factor is N ÷ K, 0.
  ExpectFigures(twice, {28.8, 2.2, 0, 0, 38, 0});
  ExpectFigures(left, {0, 0, 0, 0, 0, 0});
  EXPECT_EQ(RecalcVal(Stored<TSproytRecord>(sproyt_, left).Middel[0].MiddelFp), kalk_);

  // Nothing else of a recalculated treatment changed, no form stayed open
  // and the records are free again.
  const TSproytRecord after = Stored<TSproytRecord>(sproyt_, mixed);
  EXPECT_EQ(RecalcVal(after.Middel[0].MiddelFp), kalk_);
  EXPECT_EQ(RecalcVal(after.Middel[1].MiddelFp), kali_);
  EXPECT_FLOAT_EQ(RecalcVal(after.Middel[0].Mengde), 100);
  EXPECT_EQ(after.Tittel.get(), "Grunngjødsling");
  EXPECT_EQ(RecalcVal(after.Dato), RecalcToday());
  EXPECT_TRUE(testsupport::OpenWindows<TSproytEdit2>().empty()) << "an edit form left open";
  for (std::int32_t fp : {mixed, twice})
    EXPECT_FALSE(link_->IsRecordLocked(sproyt_.TableNo, fp)) << "treatment " << fp << " still locked";
  o->close();
}

TEST_F(SproytRecalc, ATreatmentHeldByAnotherWorkstationIsLeftAsItIs) {
  MakeProducts();
  const std::int32_t held = Treatment({{kalk_, 100}});
  const std::int32_t free = Treatment({{kali_, 100}});
  std::unique_ptr<TClientSocket> socket;
  auto other = SecondLink(socket);
  ASSERT_TRUE(other);
  TSproytRecord r{};
  ASSERT_TRUE(other->ReadRecord(sproyt_.TableNo, held, kReadLock, &r, sizeof r));

  TdBSproyt::SetExtendedJournal(true);
  TSproytOversikt* o = Overview();
  Select(o, held);
  Select(o, free);
  EXPECT_EQ(o->Recalc(), 1) << "the held one skipped";
  Settle();
  ExpectFigures(held, {0, 0, 0, 0, 0, 0});
  ExpectFigures(free, {0, 0, 0, 30, 0, 0});
  EXPECT_TRUE(testsupport::OpenWindows<TSproytEdit2>().empty()) << "an edit form left open";
  EXPECT_TRUE(link_->IsRecordLocked(sproyt_.TableNo, held)) << "still the other's";
  o->close();
}

TEST_F(SproytRecalc, WithoutTheExtendedJournalThereIsNoRecalcAndNothingChanges) {
  MakeProducts();
  const std::int32_t fp = Treatment({{kalk_, 100}});
  TdBSproyt::SetExtendedJournal(false);
  TSproytOversikt* o = Overview();
  EXPECT_FALSE(o->BtnRecalc->isVisibleTo(o));
  Select(o, fp);
  EXPECT_EQ(o->Recalc(), 0);
  Settle();
  ExpectFigures(fp, {0, 0, 0, 0, 0, 0});
  o->close();
}

}  // namespace
