// The planned announcements of a grower against a real StandInServer, with
// the program's clock fixed at the turn of the year (31 December 2026 is a
// Thursday of ISO week 53, 1 January 2027 the Friday of the same week):
// the fourteen days from that Monday, which of them can be changed, each
// day stored as hundredths when its field is left (and nothing sent when it
// was not changed), the server's figures shown without trailing zeros, the
// week kg, and the overview of one day's announcements.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "codes/MyFK.h"
#include "records/codes/FKRecord.h"
#include "deliveries/MyLevering.h"
#include "deliveries/announce/LeveringInnmeldingOverbygg.h"
#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyTime.h"
#include "foundation/net/dBLink.h"
#include "members/MyMedlem.h"
#include "records/members/MedlemRecord.h"
#include "testsupport/AdminSession.h"
#include "testsupport/Widgets.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/ScreenRegistry.h"

namespace {

class LeveringInnmelding : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    UseTable(dBFK, codes_);
    UseTable(dBMedlem, members_);
    UseTable(dBLevering, deliveries_);
  }

  void AfterBind() override {
    savedProfile_ = LoginProfile;
    LoginProfile.MemberLogin = false;
    LoginProfile.ProducerLogin = false;
    LoginProfile.WorkerLogin = false;
    Code("F1", "EPLE", "");
    Code("F2", "AROMA", "EPLE");
    Code("FI", "KASSE20", "EPLE", 20.0);
    auto m = std::make_unique<TMedlemRecord>();
    std::memset(static_cast<void*>(m.get()), 0, sizeof *m);
    members_.InitRecord(m.get());
    m->EtterNavn.set("Aasen");
    m->ForNavn.set("Kari");
    m->MedlemsNr = 1001;
    m->SalgsOrg.set("BRIM");
    ASSERT_TRUE(members_.WriteRecord(m.get()));
    member_ = m->Header.RecNo;
  }

  void BeforeClose() override { LoginProfile = savedProfile_; }

  void Code(const std::string& Category, const std::string& Code, const std::string& Master,
            double KgPerUnit = 0) {
    auto fk = std::make_unique<TFKRecord>();
    std::memset(static_cast<void*>(fk.get()), 0, sizeof *fk);
    codes_.InitRecord(fk.get());
    fk->Category.set(Category);
    fk->Code.set(Code);
    fk->Name.set(Code);
    if (!Master.empty()) {
      fk->MasterCategory.set("F1");
      fk->MasterCode.set(Master);
    }
    fk->Real205.set(KgPerUnit);
    ASSERT_TRUE(codes_.WriteRecord(fk.get()));
  }

  // The form with the producer, fruit, variety and unit chosen as a user
  // would (each lookup reports its choice).
  std::unique_ptr<TLeveringInnmeldingOverbygg> Open(bool WithMember = true, bool WithUnit = true) {
    auto f = std::make_unique<TLeveringInnmeldingOverbygg>();
    f->show();  // the form restores the last fruit and unit when it opens
    testsupport::ChooseCode(f->FKHovedGruppe, "EPLE");
    testsupport::ChooseCode(f->FKUnderGruppe, "AROMA");
    f->REco->setChecked(true);
    if (WithUnit) testsupport::ChooseCode(f->FKEnhet, "KASSE20");
    if (WithMember) f->SetMember(member_);
    return f;
  }

  // Clicks into slot Slot (1-14) of the shown form, as the user does.
  void Enter(TLeveringInnmeldingOverbygg& F, int Slot) {
    F.show();
    F.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&F));
    QTest::mouseClick(F.EAnt[Slot - 1], Qt::LeftButton);
    ASSERT_TRUE(F.EAnt[Slot - 1]->hasFocus());
  }

  // Types Text into slot Slot (1-14) and leaves it with Tab, as the user
  // does.
  void Type(TLeveringInnmeldingOverbygg& F, int Slot, const std::string& Text) {
    Enter(F, Slot);
    testsupport::TypeOver(F.EAnt[Slot - 1], Text);
    testsupport::LeaveField(F.EAnt[Slot - 1]);
  }

  // The server's figures of the fourteen days (function 2009), as sent.
  std::string ServerDays(std::int32_t FirstDay) {
    std::int32_t i1 = member_, i2 = FirstDay, i3 = FirstDay + 13;
    std::string s1 = "E|BRIM|EPLE|AROMA|KASSE20", s2, s3;
    EXPECT_TRUE(dBLink->QueryDataBase(deliveries_.TableNo, kInnmeldingReadDays, i1, i2, i3, s1, s2,
                                      s3));
    EXPECT_GT(dBLink->LastQueryResult, 0) << s1;
    return s2;
  }

  // Stores a figure behind the form's back, as another workstation would.
  void ServerStore(std::int32_t Day, std::int32_t Hundredths) {
    std::int32_t i1 = member_, i2 = Day, i3 = Hundredths;
    std::string s1 = "E|EPLE|AROMA|KASSE20", s2, s3;
    ASSERT_TRUE(dBLink->QueryDataBase(deliveries_.TableNo, kInnmeldingStoreDay, i1, i2, i3, s1, s2,
                                      s3));
    ASSERT_GT(dBLink->LastQueryResult, 0) << s1;
  }

  testsupport::FixedFormat format_{'.'};
  testsupport::FixedClock clock_{testsupport::DateTimeOf(2026, 12, 31, 10, 0)};
  TdBFK codes_{nullptr};
  TdBMedlem members_{nullptr};
  TdBLevering deliveries_{nullptr};
  std::int32_t member_ = 0;
  TLoginProfile savedProfile_;
};

TEST_F(LeveringInnmelding, FourteenDaysFromTheMondayOfTodaysWeekAcrossTheYearsEnd) {
  const std::int32_t monday = EncodeDayNumber(28, 12, 2026);
  struct Case {
    const char* name;
    int day, month, year;
    int firstEditable;  // the slot of today
  } cases[] = {{"31 December", 31, 12, 2026, 4}, {"1 January", 1, 1, 2027, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clock_.set(testsupport::DateTimeOf(c.year, c.month, c.day, 10, 0));
    auto f = Open();
    EXPECT_EQ(f->FirstDay(), monday);
    EXPECT_EQ(f->SlotDay(1), monday);
    EXPECT_EQ(f->SlotDay(14), monday + 13);
    EXPECT_EQ(f->LWeek1->text().toStdString(), "Week 53");
    EXPECT_EQ(f->Lweek2->text().toStdString(), "Week 1");
    EXPECT_EQ(f->LDay[0]->text().toStdString(), DayNameLan(2, 1, true));
    for (int n = 1; n <= kInnmeldingDays; ++n) {
      SCOPED_TRACE(n);
      EXPECT_EQ(f->EAnt[n - 1]->Tag(), n);
      // The server answers every day (0 when nothing is planned).
      EXPECT_EQ(f->EAnt[n - 1]->text().toStdString(), "0");
      EXPECT_EQ(f->EAnt[n - 1]->isReadOnly(), n < c.firstEditable);
    }
  }
}

TEST_F(LeveringInnmelding, WithoutUnitOrProducerNothingCanBeChanged) {
  {
    SCOPED_TRACE("producer, no unit");
    auto f = Open(true, false);
    for (TMyEdit* e : f->EAnt) {
      EXPECT_TRUE(e->isReadOnly());
      EXPECT_TRUE(e->text().isEmpty());
    }
  }
  {
    SCOPED_TRACE("unit, no producer");
    auto f = Open(false, true);
    for (int n = 1; n <= kInnmeldingDays; ++n) {
      TMyEdit* e = f->EAnt[n - 1];
      EXPECT_TRUE(e->isReadOnly()) << n;
      // From today on the read-only days are yellow; the past stays grey.
      if (n >= 4)
        EXPECT_EQ(e->Color(), RgbColor(255, 255, 0)) << n;
      else
        EXPECT_NE(e->Color(), RgbColor(255, 255, 0)) << n;
    }
    EXPECT_EQ(f->LMedlem->text().toStdString(), "(Click to select producer)");
  }
}

TEST_F(LeveringInnmelding, ADayIsStoredAsHundredthsWhenLeftAndShownWithoutTrailingZeros) {
  auto f = Open();
  const std::int32_t monday = f->FirstDay();
  EXPECT_EQ(f->LMedlem->text().toStdString(), "Aasen Kari");
  EXPECT_DOUBLE_EQ(f->KgPerUnit(), 20.0);
  Type(*f, 5, "2.5");  // Friday 1 January
  Type(*f, 9, "12.5");
  Type(*f, 14, "20");
  EXPECT_TRUE(MessageTexts().empty()) << LastMessage();
  EXPECT_EQ(ServerDays(monday),
            "0.00,0.00,0.00,0.00,2.50,0.00,0.00,0.00,12.50,0.00,0.00,0.00,0.00,20.00");
  // The week kg: units x 20 kg.
  EXPECT_DOUBLE_EQ(f->EKg1->GetFloat(), 50.0);
  EXPECT_DOUBLE_EQ(f->Ekg2->GetFloat(), 650.0);
  // The days entered last decide what "Vis innmeldinger" shows.
  EXPECT_EQ(f->LastDayEntered(), monday + 13);
  EXPECT_EQ(f->BtnVis->text().toStdString(), "Show deliveries for Sun 10.01.2027");

  // Opened again: the server's figures come back as they were typed.
  auto again = Open();
  EXPECT_EQ(again->EAnt[4]->text().toStdString(), "2.5");
  EXPECT_EQ(again->EAnt[8]->text().toStdString(), "12.5");
  EXPECT_EQ(again->EAnt[13]->text().toStdString(), "20");
  EXPECT_DOUBLE_EQ(again->EKg1->GetFloat(), 50.0);
}

TEST_F(LeveringInnmelding, LeavingAnUnchangedDaySendsNothing) {
  auto f = Open();
  const std::int32_t friday = f->SlotDay(5);
  Type(*f, 5, "3");
  // Another workstation changes the day meanwhile.
  ServerStore(friday, 700);
  // Entering and leaving the field here without typing must not write 3
  // back over it.
  Enter(*f, 5);
  testsupport::LeaveField(f->EAnt[4]);
  EXPECT_EQ(ServerDays(f->FirstDay()).substr(0, 24), "0.00,0.00,0.00,0.00,7.00");
}

TEST_F(LeveringInnmelding, AFailedStoreSaysSoAndKeepsTheTypedValue) {
  auto f = Open();
  // A negative quantity is refused before it goes out.
  Type(*f, 6, "-4");
  EXPECT_EQ(LastMessage(), "Error saving data");
  EXPECT_EQ(f->EAnt[5]->text().toStdString(), "-4");
  EXPECT_EQ(ServerDays(f->FirstDay()).substr(25, 4), "0.00");
}

TEST_F(LeveringInnmelding, ServerFiguresLoseOnlyTheirTrailingDecimalZeros) {
  const struct {
    const char* reply;
    const char* shown;
  } cases[] = {{"12.50", "12.5"}, {"20.00", "20"}, {"0.00", "0"}, {"2.05", "2.05"},
               {"200", "200"},    {"100.0", "100"}, {"7,50", "7,5"}};
  for (const auto& c : cases)
    EXPECT_EQ(TLeveringInnmeldingOverbygg::ShownQuantity(c.reply), c.shown) << c.reply;
}

TEST_F(LeveringInnmelding, ShowAnnouncementsOpensTheOverviewOfTheDayOrTheRestOfTheYear) {
  TScreenArgs seen;
  int opened = 0;
  RegisterScreen("TLeveringOversikt", [&](QWidget*, const TScreenArgs& a) -> QWidget* {
    seen = a;
    ++opened;
    return nullptr;
  });
  auto f = Open();
  f->BtnVis->click();
  ASSERT_EQ(opened, 1);
  EXPECT_EQ(seen.ViewType, 1002);
  EXPECT_EQ(seen.ViewNo, 1024);
  EXPECT_EQ(seen.P2, member_);
  EXPECT_EQ(seen.P3, EncodeDayNumber(31, 12, 2026));
  EXPECT_EQ(seen.P4, EncodeDayNumber(31, 12, 2026));  // today to 31 December
  EXPECT_EQ(seen.Text, "1001AA||EPLE|AROMA|KASSE20");
  EXPECT_TRUE(seen.Has("HidePacked"));
  EXPECT_TRUE(seen.Has("HideInStore"));
  EXPECT_TRUE(seen.Has("HideAnnounced"));
  EXPECT_EQ(seen.Value("MemberText"), "1001 Aasen Kari");

  Enter(*f, 10);
  f->BtnVis->click();
  ASSERT_EQ(opened, 2);
  EXPECT_EQ(seen.P3, f->SlotDay(10));
  EXPECT_EQ(seen.P4, f->SlotDay(10));
}

}  // namespace
