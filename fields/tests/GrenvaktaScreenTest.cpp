// The grower-analysis screen against a real StandInServer: a producer
// without an analysis gets a new one filled from what the member form
// hands over; a producer with one gets the stored analysis, locked.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

#include <cstdint>
#include <cstring>

#include "fields/FieldScreens.h"
#include "fields/MyGrenvakta.h"
#include "fields/spray/SproytOversikt.h"
#include "records/fields/GrenvaktaRecord.h"
#include "foundation/entity/dBView.h"
#include "testsupport/AdminSession.h"
#include "testsupport/Widgets.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/forms/UdBEdit.h"

namespace {

using testsupport::Settle;

class GrenvaktaScreen : public testsupport::AdminSession {
 protected:
  void AddTables() override { TableList.Add(&grenvakta_); }
  void AfterBind() override {
    ASSERT_GT(grenvakta_.TableNo, 0);
    dBGrenvakta = &grenvakta_;
    InstallEditForms();
    RegisterFields();
  }
  void BeforeClose() override {
    dBGrenvakta = nullptr;
    TSproytOversikt::RecalcStep().Reset();
  }

  // The analysis screen as the member form opens it for member Fp.
  TdBEdit* Open(std::int32_t Fp) {
    TScreenArgs a;
    a.P2 = Fp;
    a.P3 = 130;
    a.Options = {"Navn=Nordgard Kari", "Adresse=Nordgard\r\n5750 Odda",
                 "Mobil=90000001,90000002"};
    a.Left = 300;
    a.Top = 350;
    a.Place = false;
    QWidget* w = OpenScreen("TGrenvaktaEdit", nullptr, a);
    Settle();
    return dynamic_cast<TdBEdit*>(w);
  }

  TdBGrenvakta grenvakta_;
};

TEST_F(GrenvaktaScreen, FillsANewAnalysisAndThenOpensTheStoredOne) {
  constexpr std::int32_t kMemberFp = 17;
  std::int32_t found = -1;
  EXPECT_FALSE(grenvakta_.FindFpByMedlem(kMemberFp, found));
  EXPECT_EQ(found, 0);

  TdBEdit* a = Open(kMemberFp);
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(a->isVisible());
  // Where the member form asked (the window frame may shift it a little),
  // moved up only as far as the tall form needs to stay on the screen.
  EXPECT_LE(a->x(), 304) << a->x();
  EXPECT_GE(a->x(), 0) << a->x();
  EXPECT_LE(a->y(), 354) << a->y();
  EXPECT_GE(a->y(), 0) << a->y();
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  if (a->x() < 296) EXPECT_GE(a->frameGeometry().right(), screen.right() - 8) << "moved left only to stay on the screen";
  TGrenvaktaRecord r;
  std::memcpy(&r, a->EditRecord(), sizeof r);
  EXPECT_EQ(r.MedlemFp, kMemberFp);
  EXPECT_EQ(r.MedlemsNr, 130);
  EXPECT_EQ(r.Navn.get(), "Nordgard Kari");
  EXPECT_EQ(r.Adresse.get(), "Nordgard\r\n5750 Odda");
  EXPECT_EQ(r.Mobil.get(), "90000001,90000002");
  EXPECT_EQ(r.OpprettetAv.get(), "Administrator Account");
  EXPECT_GT(r.Opprettet, 0);
  ASSERT_TRUE(grenvakta_.WriteRecord(&r));
  const std::int32_t analysis = r.Header.RecNo;
  ASSERT_GT(analysis, 0);
  testsupport::CloseClientForms();

  EXPECT_TRUE(grenvakta_.FindFpByMedlem(kMemberFp, found));
  EXPECT_EQ(found, analysis);
  TdBEdit* b = Open(kMemberFp);
  ASSERT_NE(b, nullptr);
  TGrenvaktaRecord again;
  std::memcpy(&again, b->EditRecord(), sizeof again);
  EXPECT_EQ(again.Header.RecNo, analysis) << "the stored analysis, read with lock";
  EXPECT_TRUE(TdbView::IsLockedByMe(&again));
}

TEST_F(GrenvaktaScreen, WithoutTheTableNothingOpens) {
  dBGrenvakta = nullptr;
  EXPECT_EQ(Open(17), nullptr);
  dBGrenvakta = &grenvakta_;
}

}  // namespace
