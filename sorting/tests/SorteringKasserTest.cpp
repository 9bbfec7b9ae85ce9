// "Vis kasser" of the sorting's deliveries dialog against a real
// StandInServer: which weighings belong to the sorting's time window, the
// overview's caption and place, the row's crates and kg after the close
// button, the delivery worked out again by the server (and not read from a
// stale cache), nothing taken when the overview is closed otherwise, and a
// weighing added from the overview stamped with the sorting's start time.

#include <gtest/gtest.h>

#include "foundation/lib/Clock.h"

#include <QApplication>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "codes/MyFK.h"
#include "deliveries/MyDeliveryTables.h"
#include "deliveries/MyLevering.h"
#include "deliveries/crates/CrateScreens.h"
#include "deliveries/crates/KasseForms.h"
#include "deliveries/crates/KasseVegdOversiktSortering.h"
#include "deliveries/crates/KasseVegdOversiktSorteringScreens.h"
#include "records/deliveries/KasseRecords.h"
#include "records/deliveries/LeveringRecord.h"
#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyTime.h"
#include "foundation/net/dBLink.h"
#include "products/MyPrisGruppe.h"
#include "sorting/MySortering.h"
#include "sorting/edit/SorteringEdit.h"
#include "sorting/edit/SorteringEditScreens.h"
#include "testsupport/AdminSession.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/RawRecords.h"
#include "testsupport/TestSupport.h"
#include "testsupport/Widgets.h"
#include "ui/forms/Myedits.h"
#include "ui/grid/MyView.h"

namespace {

using testsupport::MakeZeroed;
using testsupport::Settle;
using testsupport::WhenModal;

constexpr double kMinute = 1.0 / (24.0 * 60.0);

// The window as a table of cases: a sorting from 10:00 to 12:00 of day D.
TEST(SortingCrateWindow, WeighingsFromAnHourBeforeTheStartToTheEnd) {
  const double d = 46000;  // a day
  const double start = d + 10.0 / 24, end = d + 12.0 / 24;
  struct Case {
    const char* what;
    double tid, start, end;
    bool in;
  };
  const std::vector<Case> cases = {
      {"61 min before the start", start - 61 * kMinute, start, end, false},
      {"exactly an hour before", start - 60 * kMinute, start, end, false},
      {"59 min before the start", start - 59 * kMinute, start, end, true},
      {"at the start", start, start, end, true},
      {"a minute before the end", end - kMinute, start, end, true},
      {"at the end", end, start, end, false},
      {"after the end", end + kMinute, start, end, false},
      {"not weighed at a time", 0, start, end, false},
      {"end before start: taken the other way round", start + kMinute, end, start, true},
      {"end before start, before the window", start - 61 * kMinute, end, start, false},
      {"no start: open before the end", d - 30, 0, end, true},
      {"no start, after the end", end + kMinute, 0, end, false},
      {"no end: open after the start", d + 40, start, 0, true},
      {"no end, before the window", start - 2.0 / 24, start, 0, false},
      {"no times at all", start, 0, 0, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CrateWeighedForSorting(c.tid, c.start, c.end), c.in) << c.what;
}

class SorteringKasser : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    UseTable(dBFK, fk_);
    UseTable(dBPrisGruppe, pg_);
    UseTable(dBLevering, levering_);
    UseTable(dBKasseVegd, crates_);
    UseTable(dBSortering, sortering_);
  }
  void AfterBind() override {
    RegisterSorteringEditForms();
    RegisterCrateScreens();
    savedLevel_ = CurrentUser.Level;
    savedProfile_ = LoginProfile;
    LoginProfile.StaffLogin = true;
    LoginProfile.MemberLogin = false;
    CurrentUser.Level = 10;
  }
  void TearDown() override {
    testsupport::CloseClientForms();
    CurrentUser.Level = savedLevel_;
    LoginProfile = savedProfile_;
    AdminSession::TearDown();
  }

  std::int32_t AddDelivery(std::int32_t Nr, double Crates, double KgEstimated) {
    auto l = MakeZeroed<TLeveringRecord>();
    levering_.InitRecord(l.get());
    l->LeveringNr = Nr;
    l->MedlemNr = 1001;
    l->LeveringsDato = day_ - 1;
    l->Hovedgruppe.set("EPLE");
    l->Undergruppe.set("AROMA");
    l->AntKasser = Crates;
    l->KgEstimert = KgEstimated;
    EXPECT_TRUE(levering_.WriteRecord(l.get()));
    return l->Header.RecNo;
  }

  std::int32_t AddWeighing(std::int32_t Delivery, std::int32_t Nr, double Tid, double Kg) {
    WeighedCrateRecord r;
    crates_.InitRecord(&r);
    r.LeveringFp = Delivery;
    r.KasseNr = Nr;
    r.Tid = Tid;
    r.Kg = Kg;
    EXPECT_TRUE(crates_.WriteRecord(&r));
    return r.Header.RecNo;
  }

  // A sorting of the delivery (in row 2, beside another in row 1) that ran
  // from 10:00 to 12:00 (0: not set).
  std::int32_t AddSorting(std::int32_t Other, std::int32_t Delivery, double Start, double End) {
    auto s = MakeZeroed<TSorteringRecord>();
    sortering_.InitRecord(s.get());
    s->Dato = static_cast<std::int32_t>(day_);
    s->MedlemsNr = 1001;
    s->Hovedgruppe.set("EPLE");
    s->Undergruppe.set("AROMA");
    s->KgSortert = 8000;
    s->StartTid = Start;
    s->SluttTid = End;
    s->Levering[0] = {Other, 701, 10, 2000};
    s->Levering[1] = {Delivery, 702, 30, 6000};
    EXPECT_TRUE(sortering_.WriteRecord(s.get()));
    return s->Header.RecNo;
  }

  TSorteringEdit2* Open(std::int32_t Fp) {
    auto* f = dynamic_cast<TSorteringEdit2*>(sortering_.OpenEditFormByFp(nullptr, Fp, 0, 0, ""));
    EXPECT_NE(f, nullptr);
    if (f) {
      f->ShowForm();
      Settle();
    }
    return f;
  }

  std::unique_ptr<TLeveringRecord> StoredDelivery(std::int32_t Fp) {
    auto l = MakeZeroed<TLeveringRecord>();
    EXPECT_TRUE(link_->ReadRecord(levering_.TableNo, Fp, 0, l.get(), sizeof *l));
    return l;
  }

  // The crate numbers of the overview's selected lines.
  static std::vector<std::int32_t> SelectedCrates(TKasseVegdOversiktSortering* o) {
    std::vector<std::int32_t> out;
    for (std::int32_t i = 0; i < o->View->LineCount(); ++i)
      if (o->View->IsSelected(i)) out.push_back(o->View->CellInt(i, 0));
    return out;
  }

  const double day_ = TodayDayNumber() - 1;
  const double start_ = day_ + 10.0 / 24, end_ = day_ + 12.0 / 24;
  TdBFK fk_{nullptr};
  TdBPrisGruppe pg_{nullptr};
  TdBLevering levering_{nullptr};
  TdBKasseVegd crates_{nullptr};
  TdBSortering sortering_{nullptr};
  std::int32_t savedLevel_ = 11;
  TLoginProfile savedProfile_;
  testsupport::FixedFormat format_{'.'};
};

// The overview of row 2's delivery: captioned with sub group, crates and
// estimate, placed 300 right and 100 above the dialog, the window's
// weighings selected; closed with its button, the row takes their number
// and kg, and the server counts every weighing into the delivery, which is
// read afresh, not from the cache.
TEST_F(SorteringKasser, TheRowTakesTheWeighingsOfTheSortingsWindow) {
  const std::int32_t other = AddDelivery(701, 10, 2000);
  const std::int32_t d = AddDelivery(702, 30.2, 6123.46);
  AddWeighing(d, 1, start_ - 61 * kMinute, 10.0);
  AddWeighing(d, 2, start_ - 59 * kMinute, 11.5);
  AddWeighing(d, 3, start_ + 60 * kMinute, 12.3);
  AddWeighing(d, 4, end_ + kMinute, 13.0);
  AddWeighing(d, 5, end_ + 20 * kMinute, 14.0);
  const std::int32_t fp = AddSorting(other, d, start_, end_);
  // The delivery in the client's cache before the server changes it.
  auto cached = MakeZeroed<TLeveringRecord>();
  ASSERT_TRUE(levering_.GetRecord(d, cached.get()));
  ASSERT_EQ(cached->KasserVegd, 0);

  TSorteringEdit2* f = Open(fp);
  ASSERT_NE(f, nullptr);
  // The end moved to 12:30 in the picker: the dialog's window follows the
  // form, so crate 4 (12:01) counts and crate 5 (12:20) does too.
  f->TKl2->SetDateTime(end_ + 30 * kMinute);

  bool seenDialog = false, seenOverview = false;
  WhenModal<TSorteringEditLeveringer>([&](TSorteringEditLeveringer* dlg) {
    seenDialog = true;
    // Far enough left that the overview, 300 right of the dialog, fits on
    // the small test screen and keeps its place.
    dlg->move(-100, 300);
    Settle();
    const QPoint at = dlg->pos();
    EXPECT_EQ(dlg->RowFp(1), d);
    EXPECT_TRUE(dlg->BtnVisKasser[1]->isVisible());
    WhenModal<TKasseVegdOversiktSortering>([&](TKasseVegdOversiktSortering* o) {
      seenOverview = true;
      EXPECT_EQ(o->windowTitle().toStdString(), "AROMA 31 boxes / 6123.5 kg estimated");
      EXPECT_EQ(o->pos(), at + QPoint(300, -100));
      EXPECT_EQ(o->DeliveryFp(), d);
      EXPECT_EQ(o->CrateCount(), 5);  // the overview lists every weighing
      EXPECT_EQ(SelectedCrates(o), (std::vector<std::int32_t>{2, 3, 4, 5}));
      EXPECT_EQ(o->WindowCount(), 4);
      EXPECT_NEAR(o->WindowKg(), 50.8, 1e-9);
      o->CloseBtn->click();
    });
    dlg->BtnVisKasser[1]->click();
    EXPECT_EQ(dlg->EKasser[1]->GetStr(), "4");
    EXPECT_EQ(dlg->EKg[1]->GetStr(), "50.8");
    // Row 1 stays as it was.
    EXPECT_EQ(dlg->EKasser[0]->GetStr(), "10");
    EXPECT_EQ(dlg->EKg[0]->GetStr(), "2000.0");
    dlg->BtnOK->click();
  });
  f->BtnRedigerLev->click();
  EXPECT_TRUE(seenDialog);
  EXPECT_TRUE(seenOverview);

  // The server worked the delivery's weighed crates out from all five, and
  // the client reads the delivery afresh.
  const auto stored = StoredDelivery(d);
  EXPECT_EQ(stored->KasserVegd, 5);
  EXPECT_NEAR(stored->KgVegd, 60.8, 1e-6);
  ASSERT_TRUE(levering_.GetRecord(d, cached.get()));
  EXPECT_EQ(cached->KasserVegd, 5);

  // OK took the rows into the sorting, and saving stores them.
  EXPECT_EQ(f->EKassarInnveid->GetStr(), "14");
  EXPECT_EQ(f->EKgInnveid->GetStr(), "2050.80");
  f->OKBtn->click();
  Settle();
  auto s = MakeZeroed<TSorteringRecord>();
  ASSERT_TRUE(link_->ReadRecord(sortering_.TableNo, fp, 0, s.get(), sizeof *s));
  EXPECT_EQ(s->Levering[1].LeveringFp, d);
  EXPECT_EQ(s->Levering[1].Kassar, 4);
  EXPECT_DOUBLE_EQ(s->Levering[1].Kg, 50.8);
  EXPECT_EQ(s->KassarInnveid, 14);
}

// Closed any other way than with its close button (Escape, the close box),
// the overview hands nothing back: the row keeps its figures and the
// delivery is not worked out again. A row without a delivery opens nothing.
TEST_F(SorteringKasser, ClosedOtherwiseTheRowKeepsItsFigures) {
  const std::int32_t other = AddDelivery(701, 10, 2000);
  const std::int32_t d = AddDelivery(702, 30, 6000);
  AddWeighing(d, 1, start_ + kMinute, 10.0);
  const std::int32_t fp = AddSorting(other, d, start_, end_);
  TSorteringEdit2* f = Open(fp);
  ASSERT_NE(f, nullptr);
  TSorteringEditLeveringer dlg(f, f->Current());
  dlg.show();
  Settle();

  bool seen = false;
  WhenModal<TKasseVegdOversiktSortering>([&](TKasseVegdOversiktSortering* o) {
    seen = true;
    EXPECT_EQ(o->WindowCount(), 1);
    o->close();
  });
  EXPECT_FALSE(dlg.VisKasser(1));
  EXPECT_TRUE(seen);
  EXPECT_EQ(dlg.EKasser[1]->GetStr(), "30");
  EXPECT_EQ(dlg.EKg[1]->GetStr(), "6000.0");
  EXPECT_EQ(StoredDelivery(d)->KasserVegd, 0);

  // Row 3 holds no delivery: nothing opens.
  auto* poll = testsupport::OnNextModal([](QWidget* w) {
    ADD_FAILURE() << "an overview opened for a row without a delivery";
    if (auto* dialog = qobject_cast<QDialog*>(w)) dialog->reject();
  }, &dlg);
  EXPECT_FALSE(dlg.VisKasser(2));
  poll->stop();
  poll->deleteLater();
}

// A weighing added from the overview gets the sorting's start time (and so
// lies in the window and counts into the row); without a start time it is
// weighed now, as in the plain overview.
TEST_F(SorteringKasser, AWeighingAddedThereGetsTheStartTime) {
  const std::int32_t other = AddDelivery(701, 10, 2000);
  const std::int32_t d = AddDelivery(702, 30, 6000);
  AddWeighing(d, 1, start_ + kMinute, 10.0);
  AddWeighing(d, 2, start_ - 2.0 / 24, 10.0);
  const std::int32_t fp = AddSorting(other, d, start_, end_);
  TSorteringEdit2* f = Open(fp);
  ASSERT_NE(f, nullptr);
  TSorteringEditLeveringer dlg(f, f->Current());
  dlg.show();
  Settle();

  std::int32_t added = 0;
  WhenModal<TKasseVegdOversiktSortering>([&](TKasseVegdOversiktSortering* o) {
    o->TBtnAdd->click();
    TKasseVegdEdit* edit = nullptr;
    ASSERT_TRUE(testsupport::WaitUntil([&] {
      const auto open = testsupport::OpenWindows<TKasseVegdEdit>();
      edit = open.empty() ? nullptr : open.front();
      return edit != nullptr;
    }, 5000));
    EXPECT_EQ(edit->ENr->GetStr(), "3");
    testsupport::TypeOver(edit->EKg, "9.5");
    edit->OKBtn->click();
    Settle();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return o->CrateCount() == 3; }, 5000));
    for (std::int32_t i = 0; i < o->View->LineCount(); ++i)
      if (o->View->CellInt(i, 0) == 3) added = o->View->LineFp(i);
    EXPECT_EQ(SelectedCrates(o), (std::vector<std::int32_t>{1, 3}));
    o->CloseBtn->click();
  });
  EXPECT_TRUE(dlg.VisKasser(1));
  ASSERT_GT(added, 0);
  WeighedCrateRecord r;
  ASSERT_TRUE(link_->ReadRecord(crates_.TableNo, added, 0, &r, sizeof r));
  EXPECT_NEAR(r.Tid, start_, 1e-6);  // the picker's start, to the minute
  EXPECT_DOUBLE_EQ(r.Kg, 9.5);
  EXPECT_EQ(r.ManuellLagt, 1);
  EXPECT_EQ(dlg.EKasser[1]->GetStr(), "2");
  EXPECT_EQ(dlg.EKg[1]->GetStr(), "19.5");

  // No start time: the new weighing's time is now.
  TKasseVegdOversiktSortering plain(nullptr, &crates_, d, 0, end_);
  WeighedCrateRecord n;
  crates_.InitRecord(&n);
  const double before = NowDateTime();
  plain.InitNewRecordForm(&n);
  EXPECT_GE(n.Tid, before);
  EXPECT_LE(n.Tid, NowDateTime());
  EXPECT_EQ(n.KasseNr, 4);
}

}  // namespace
