// The crew-item form and the staff dialogs as a user meets them, against a
// real StandInServer; the salary set-ups handed over by the system settings
// reaching the hour split.

#include <gtest/gtest.h>

#include <QTest>

#include <array>
#include <cstdint>
#include <string>

#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyTime.h"
#include "records/staff/CrewItemRecord.h"
#include "records/staff/WorkRecord.h"
#include "staff/CrewItemEdit.h"
#include "staff/MyAnsatt.h"
#include "staff/SalarySetup.h"
#include "staff/StaffDialogs.h"
#include "staff/StaffScreens.h"
#include "staff/WorkCalc.h"
#include "testsupport/AdminSession.h"
#include "testsupport/PdfTools.h"
#include "testsupport/Widgets.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"

namespace {

using testsupport::FieldEditable;
using testsupport::Settle;
using testsupport::TypeOver;

// Fixture for the form tests. Each test gets its own employee and item table objects, and the
// staff screens are registered before it runs. The helpers hand around record numbers, which is
// how an item points at its employee.
class StaffForms : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    UseTable(dBAnsatt, ansatt_);
    UseTable(dBAnsattItem, items_);
  }
  void AfterBind() override { RegisterStaff(); }

  // The return value is the record number, not the employee number 12. It is read from the header
  // after the write, and items store it in AnsattFp.
  std::int32_t AddEmployee() {
    TAnsattRecord a{};
    ansatt_.InitRecord(&a);
    a.AnsattNr = 12;
    a.ForNavn.set("Kari");
    a.EtterNavn.set("Nordmann");
    EXPECT_TRUE(ansatt_.WriteRecord(&a));
    return a.Header.RecNo;
  }

  // The stored item of the employee; 0 when none.
  std::int32_t ItemOf(std::int32_t Employee) {
    // Only record numbers 1 to 10 are searched, and the lowest match wins, so a test must keep its
    // items within that range. A record counts only when bit 1 of its header flags is set.
    for (std::int32_t fp = 1; fp <= 10; ++fp) {
      TCrewItemRecord s{};
      if (link_->ReadRecord(items_.TableNo, fp, 0, &s, sizeof s) && (s.Header.Flags & 1) &&
          s.AnsattFp == Employee)
        return fp;
    }
    return 0;
  }

  // With New given, an add form opens on that record and Fp is ignored; otherwise the stored
  // record Fp is opened. A form of another type gives null and a non-fatal failure, so callers
  // must check the pointer before using it.
  TAnsattItemEdit* Open(std::int32_t Fp, TCrewItemRecord* New = nullptr) {
    TRecordEditForm* f = New ? items_.OpenEditForm(nullptr, nullptr, 0, 0, New, "NoAnsattChange")
                             : items_.OpenEditFormByFp(nullptr, Fp, 0, 0, "NoAnsattChange");
    auto* e = dynamic_cast<TAnsattItemEdit*>(f);
    EXPECT_NE(e, nullptr);
    if (e) e->ShowForm();
    Settle();
    return e;
  }

  TdBAnsatt ansatt_{nullptr};
  TdBAnsattItem items_{nullptr};
};

// One record goes through three rounds: handed out, returned, and the return undone. After each OK
// the item is read back from the table, so the checks cover what was stored and not just what the
// form showed.
TEST_F(StaffForms, ACrewItemIsHandedOutAndReturned) {
  const std::int32_t employee = AddEmployee();
  const std::string user = CurrentUser.Name.get();
  // Added from the employee's items: the employee and its name are set.
  TCrewItemRecord r{};
  items_.InitRecord(&r);
  r.AnsattFp = employee;
  r.AnsattNavn.set("Kari Nordmann");
  TAnsattItemEdit* f = Open(0, &r);
  ASSERT_NE(f, nullptr);
  // The test set none of these three values itself; a new item has to arrive with them filled in.
  EXPECT_EQ(f->EAntall->GetStr(), "1");
  EXPECT_EQ(f->DDato->GetDayNumber(), TodayDayNumber());
  EXPECT_EQ(f->ELevAv->GetStr(), user);
  EXPECT_FALSE(FieldEditable(f, "DBLookupAnsatt"));
  TypeOver(f->EArtikkel, "Regnjakke");
  f->OKBtn->click();
  Settle();
  // The form does not tell which record number the new item got, so it is looked up through the
  // employee.
  const std::int32_t fp = ItemOf(employee);
  ASSERT_GT(fp, 0);
  TCrewItemRecord s = Stored<TCrewItemRecord>(items_, fp);
  EXPECT_EQ(s.Antall, 1);
  EXPECT_EQ(s.Dato, TodayDayNumber());
  EXPECT_EQ(s.Artikkel.get(), "Regnjakke");
  EXPECT_EQ(s.LevAv.get(), user);
  EXPECT_EQ(s.AnsattFp, employee);

  // Returned: typing the count fills who took it back and today.
  f = Open(fp);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->EInnAv->GetStr(), "");
  TypeOver(f->EInnAntall, "1");
  EXPECT_EQ(f->EInnAv->GetStr(), user);
  EXPECT_EQ(f->DInnDato->GetDayNumber(), TodayDayNumber());
  f->OKBtn->click();
  Settle();
  s = Stored<TCrewItemRecord>(items_, fp);
  EXPECT_EQ(s.InnAntall, 1);
  EXPECT_EQ(s.InnAv.get(), user);
  EXPECT_EQ(s.InnDato, TodayDayNumber());

  // Typing 0 clears both again.
  f = Open(fp);
  ASSERT_NE(f, nullptr);
  TypeOver(f->EInnAntall, "0");
  EXPECT_EQ(f->EInnAv->GetStr(), "");
  f->OKBtn->click();
  Settle();
  s = Stored<TCrewItemRecord>(items_, fp);
  EXPECT_EQ(s.InnAntall, 0);
  EXPECT_EQ(s.InnAv.get(), "");
  EXPECT_EQ(s.InnDato, 0);
  // Undoing the return must leave the handed-out count as it was.
  EXPECT_EQ(s.Antall, 1);
}

// Two items belong to the employee and a third to someone else. The third shows that the print is
// filtered by employee and does not simply list the whole table.
TEST_F(StaffForms, AnEmployeesCrewItemsArePrintedAsATable) {
  const std::int32_t employee = AddEmployee();
  for (const char* what : {"Regnjakke", "Vernesko"}) {
    TCrewItemRecord r{};
    items_.InitRecord(&r);
    r.AnsattFp = employee;
    r.Antall = 2;
    r.Artikkel.set(what);
    ASSERT_TRUE(items_.WriteRecord(&r));
  }
  TCrewItemRecord other{};
  items_.InitRecord(&other);
  // This number only has to differ from the employee's; no employee is written for it.
  other.AnsattFp = employee + 100;
  other.Artikkel.set("Hansker");
  ASSERT_TRUE(items_.WriteRecord(&other));
  const std::string pdf = work_.file("Utleveringer.pdf");
  ASSERT_TRUE(PrintCrewItems(nullptr, employee, "Kari Nordmann", pdf));
  const std::string text = pdftest::PdfText(pdf);
  EXPECT_TRUE(pdftest::Has(text, "Kari Nordmann: ")) << text;
  EXPECT_TRUE(pdftest::Has(text, "Regnjakke")) << text;
  EXPECT_TRUE(pdftest::Has(text, "Vernesko")) << text;
  EXPECT_FALSE(pdftest::Has(text, "Hansker")) << text;
}

TEST_F(StaffForms, ACrewItemIsReadOnlyBelowLevel7) {
  TCrewItemRecord r{};
  items_.InitRecord(&r);
  const std::int32_t level = CurrentUser.Level;
  // The level is lowered only while the form opens, so the fields must be locked by then. It is
  // put back before the ASSERT, because a failing ASSERT leaves the test at once and would skip
  // the restore.
  CurrentUser.Level = 6;
  TAnsattItemEdit* f = Open(0, &r);
  CurrentUser.Level = level;
  ASSERT_NE(f, nullptr);
  EXPECT_FALSE(FieldEditable(f, "EArtikkel"));
  EXPECT_FALSE(FieldEditable(f, "EInnAntall"));
}

TEST_F(StaffForms, TheDocumentDoneDialogConfirmsOnlyWithTheBoxTicked) {
  TAnsattDocDone d(nullptr, "Rutine: Truckkjøring");
  d.show();
  Settle();
  EXPECT_EQ(d.EUtfortAv->GetStr(), CurrentUser.Name.get());
  EXPECT_TRUE(d.EUtfortAv->isReadOnly());
  EXPECT_EQ(d.EKommentar->GetStr(), "");
  EXPECT_FALSE(d.BtnOK->isEnabled());
  // The click is aimed 6 pixels from the left edge at half height, where the tick box sits. The
  // middle of a wide widget may lie outside the part that reacts to clicks.
  QTest::mouseClick(d.CBGjennomgatt, Qt::LeftButton, {}, QPoint(6, d.CBGjennomgatt->height() / 2));
  EXPECT_TRUE(d.CBGjennomgatt->isChecked());
  EXPECT_TRUE(d.BtnOK->isEnabled());
  QTest::mouseClick(d.CBGjennomgatt, Qt::LeftButton, {}, QPoint(6, d.CBGjennomgatt->height() / 2));
  EXPECT_FALSE(d.BtnOK->isEnabled());
}

TEST_F(StaffForms, TheWorkTimeDialogStartsWithItsDefaultsAndRefusesABadTime) {
  TWorkSetWorkTime d(nullptr);
  d.SetRecordCount(3);
  d.show();
  Settle();
  EXPECT_EQ(d.GroupActivity->title().toStdString(),
            "3" + LanString(CurrentLan, "¦ poster¦ records¦ postar¦¦"));
  EXPECT_EQ(d.DDate->GetDayNumber(), TodayDayNumber());
  // The object name is printed on failure, since the loop would otherwise not tell which field was
  // wrong.
  const struct {
    TMyEdit* edit;
    const char* text;
  } defaults[] = {{d.EStart, "08:00"},       {d.EEnd, "16:00"},         {d.ELunch1Start, "12:00"},
                  {d.ELunch1Length, "00:30"}, {d.ELunch2Start, "18:00"}, {d.ELunch2Length, "00:00"}};
  for (const auto& c : defaults) EXPECT_EQ(c.edit->GetStr(), c.text) << c.edit->objectName().toStdString();
  int minutes = 0;
  ASSERT_TRUE(d.Lunch1Minutes(minutes));
  EXPECT_EQ(minutes, 30);
  for (TMyCheck* box : {d.CBDate, d.CBStart, d.CBActivity, d.CBEnd}) EXPECT_FALSE(box->isChecked());
  // A ticked value that is no time keeps the dialog open.
  d.CBStart->setChecked(true);
  TypeOver(d.EStart, "25:00");
  // The message list may already hold entries, so the test compares its length before and after
  // the click.
  const std::size_t before = MessageTexts().size();
  d.BtnOK->click();
  Settle();
  EXPECT_GT(MessageTexts().size(), before);
  EXPECT_NE(d.ModalResult(), mrOk);
  // The hour may be typed without a leading zero. StartTime returns a fraction of a day: 7:30 is
  // 0.3125, and times 24 that is 7.5.
  TypeOver(d.EStart, "7:30");
  d.BtnOK->click();
  EXPECT_EQ(d.ModalResult(), mrOk);
  double start = 0;
  ASSERT_TRUE(d.StartTime(start));
  EXPECT_NEAR(start * 24, 7.5, 1e-9);
}

// ParseClockText gives a fraction of a day, so "1615" times 24 is 16.25. The refused 24:00 and
// 8:60 lie just past the last valid hour and minute. ParseHoursMinutesText gives whole minutes
// instead: "1:15" is 60 + 15 = 75.
TEST(StaffTimeTexts, ClockAndLengthTexts) {
  const struct {
    const char* text;
    bool ok;
    double hours;
  } clocks[] = {{"08:00", true, 8},  {"7.30", true, 7.5}, {"1615", true, 16.25}, {"9", true, 9},
                {"24:00", false, 0}, {"8:60", false, 0},  {"ab", false, 0},      {"", false, 0}};
  for (const auto& c : clocks) {
    double v = -1;
    EXPECT_EQ(ParseClockText(c.text, v), c.ok) << c.text;
    if (c.ok) EXPECT_NEAR(v * 24, c.hours, 1e-9) << c.text;
  }
  int m = 0;
  EXPECT_TRUE(ParseHoursMinutesText("1:15", m));
  EXPECT_EQ(m, 75);
  EXPECT_FALSE(ParseHoursMinutesText("x", m));
}

TEST(StaffSettings, ASalarySetUpHandedOverReachesTheHourSplit) {
  TWorkRecord w{};
  w.WorkType = WorkTypeArbeid;
  // Start and end share one day, so the shift from 16 to 20 does not cross midnight.
  w.Dato = 46000;
  w.DatoSlutt = 46000;
  w.StartTid = 16.0 / 24;
  w.SluttTid = 20.0 / 24;
  // The salary settings outlive a single test, so they are reset before the first split and again
  // at the end.
  ResetSalarySettings();
  SplitWorkHours(2, w);
  EXPECT_NEAR(w.TimerDag, 3.0, 1e-4);  // evening from 19 by default
  std::array<TSalarySetup, SalarySetupCount> setups{};
  for (auto& s : setups) s = DefaultSalarySetup();
  // Set-up numbers count from 1, so setups[1] is the set-up 2 passed to SplitWorkHours. With
  // evening from 17, the shift splits into 16 to 17 as day (1 hour) and 17 to 20 as evening (3
  // hours).
  setups[1].DagStart = 6;
  setups[1].KveldStart = 17;
  setups[1].NattStart = 22;
  ApplyStaffSalarySetups(setups);
  SplitWorkHours(2, w);
  EXPECT_NEAR(w.TimerDag, 1.0, 1e-4);
  EXPECT_NEAR(w.TimerKveld, 3.0, 1e-4);
  ResetSalarySettings();
}

}  // namespace
