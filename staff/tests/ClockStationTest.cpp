// The clock station against a real StandInServer with two pseudo-terminal
// pairs as its card readers: a card read
// clocks in, a second read changes the activity, the out reader clocks out,
// other lines are ignored; the keypad clears after 20 seconds without a key;
// the station opens again on the page it was closed on.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTest>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "foundation/lib/Clock.h"
#include "foundation/lib/ConfigFiles.h"
#include "foundation/lib/MyTime.h"
#include "records/staff/AnsattRecord.h"
#include "records/staff/WorkRecord.h"
#include "staff/MyAnsatt.h"
#include "staff/MyWork.h"
#include "staff/StaffScreens.h"
#include "staff/work/AnsattLogInOut.h"
#include "staff/work/ClockOps.h"
#include "deliveries/scale/SerialPortSelect.h"
#include "deliveries/serial/ComPort.h"
#include "staff/work/AnsattLoggInnUtManual.h"
#include "testsupport/AdminSession.h"
#include "testsupport/MessageDialogs.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/PtyPair.h"
#include "testsupport/TestSupport.h"
#include "testsupport/Widgets.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"

namespace {

using testsupport::Settle;

// Fixture whose tests each make a TAnsattLogInOut of their own. Before the test body runs, the
// employee and work tables are in place and WorkerInOut.CFG names the two pseudo-terminals, so the
// station opens them as its In and Out readers. A test writes a line at the device end of in_ or
// out_, then checks the stored records and the text of MemoCard. Card lines arrive through the
// event loop, so the checks on their effect poll with a timeout.
class ClockStation : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    UseTable(dBAnsatt, employees_);
    UseTable(dBWork, work_);
  }
  // The station's readers are the two pseudo-terminals.
  void AfterBind() override {
    ASSERT_TRUE(in_.Ready());
    ASSERT_TRUE(out_.Ready());
    // The port names must be in the file before a station is made: the constructor opens the
    // readers, and the outcome is in MemoCard even if the window is never shown.
    TIniFile ini(SettingsFolder + "WorkerInOut.CFG");
    ini.PutStr("Port1", in_.A());
    ini.PutStr("Port2", out_.A());
  }

  // Employee Nr with card Card; its record number.
  std::int32_t Employee(std::int32_t Nr, std::int32_t Card) {
    // The order matters: zeroing comes first, since it would wipe out what InitRecord puts in the
    // header. Bytes that nothing sets afterwards stay zero, so a new employee starts with no open
    // period (see OpenPeriodOf).
    auto a = std::make_unique<TAnsattRecord>();
    std::memset(a.get(), 0, sizeof *a);
    employees_.InitRecord(a.get());
    a->AnsattNr = Nr;
    // Names are stored as a length byte followed by the characters: byte 49 holds 4 and bytes 50
    // to 53 hold "Anna"; byte 90 holds 4 and "Berg" starts at 91. The card number is a 32-bit
    // value at the odd offset 2281, so it is copied bytewise instead of assigned through a
    // pointer.
    auto* b = reinterpret_cast<unsigned char*>(a.get());
    b[49] = 4;
    std::memcpy(b + 50, "Anna", 4);
    b[90] = 4;
    std::memcpy(b + 91, "Berg", 4);
    std::memcpy(b + 2281, &Card, sizeof Card);
    // EXPECT and not ASSERT, because a fatal assertion needs a function returning void. The record
    // number returned below is filled in by the write, so it can't be read earlier.
    EXPECT_TRUE(employees_.WriteRecord(a.get()));
    return a->Header.RecNo;
  }

  // Employee Nr with card Card and an unpaid lunch of LunchMinutes.
  std::int32_t EmployeeWithLunch(std::int32_t Nr, std::int32_t Card, std::int32_t LunchMinutes) {
    // The employee is written first and then changed under a lock, as an update of an existing
    // record. Dropping the cached copy afterwards keeps a later read from returning the employee
    // without the lunch.
    const std::int32_t fp = Employee(Nr, Card);
    TAnsattRecord a = Stored<TAnsattRecord>(employees_, fp);
    EXPECT_TRUE(employees_.ReadAndLock(fp, &a));
    a.LunchLengd = LunchMinutes;
    a.PayedLunch = 0;
    EXPECT_TRUE(employees_.WriteRecord(&a));
    employees_.Cache.Invalidate(fp);
    return fp;
  }

  // The employee's last period (the server's answer to the station).
  std::int32_t LastPeriodOf(std::int32_t Fp) {
    // LastClockTimes answers through its reference arguments, of which just the record number is
    // wanted here. Unlike OpenPeriodOf, this still finds the period after a clock-out. If the call
    // fills in nothing, the result is 0.
    std::int32_t workFp = 0;
    std::uint8_t kind = 0;
    double in = 0, out = 0;
    work_.LastClockTimes(Fp, workFp, kind, in, out);
    return workFp;
  }

  // The paid hours of a period are spread over three fields by time of day, so a shift must be
  // judged by their sum and not by one of them.
  static double PaidHours(const TWorkRecord& w) { return w.TimerDag + w.TimerKveld + w.TimerNatt; }

  // Record number of the employee's open work period, kept as a 32-bit value at byte 408 of the
  // employee record; 0 means clocked out. The tests call this repeatedly while waiting for a
  // change, so the cached record is dropped each time, or the poll could keep seeing the old
  // value.
  std::int32_t OpenPeriodOf(std::int32_t Fp) {
    employees_.Cache.Invalidate(Fp);
    const TAnsattRecord a = Stored<TAnsattRecord>(employees_, Fp);
    std::int32_t v = 0;
    std::memcpy(&v, reinterpret_cast<const char*>(&a) + 408, sizeof v);
    return v;
  }

  static std::string Text(QTextEdit* Memo) { return Memo->toPlainText().toStdString(); }

  // A() is the path that the station opens as its port; DeviceSends writes at the other end, in
  // the place of the card reader.
  testsupport::PtyPair in_, out_;
  TdBAnsatt employees_{nullptr};
  TdBWork work_{nullptr};
};

// The accepted form is "worker" in any case, a hyphen and digits, with or without the closing
// question mark and a carriage return. "Worker-A-7?" gives 7, so more text may stand between the
// word and the number. Leading zeros don't make the number octal: "0012" is 12, not 10.
TEST(ClockStationLines, CardNumbers) {
  struct {
    const char* line;
    bool card;
    std::int32_t number;
  } cases[] = {
      {"worker-0012?", true, 12}, {"WORKER-12", true, 12},   {"WORKER-1?", true, 1},
      {"CARD-12?", false, 0},     {"WORKER-x?", false, 0},   {"Worker-A-7?\r", true, 7},
  };
  for (const auto& c : cases) {
    // Reset for each line, so a number left by the line before can't pass for this one's. For a
    // refused line the number isn't compared.
    std::int32_t n = 0;
    EXPECT_EQ(CardNumberOfLine(c.line, n), c.card) << c.line;
    if (c.card) EXPECT_EQ(n, c.number) << c.line;
  }
}

// Runs on the real clock, in one sitting: each step starts from the period that the step before
// left open or closed.
TEST_F(ClockStation, CardReadersClockInChangeActivityAndClockOut) {
  const std::int32_t anna = Employee(12, 12);
  auto* station = new TAnsattLogInOut();
  station->show();
  Settle();
  EXPECT_NE(Text(station->MemoCard).find("IN : " + in_.A() + " OK"), std::string::npos)
      << Text(station->MemoCard);
  EXPECT_NE(Text(station->MemoCard).find("OUT : " + out_.A() + " OK"), std::string::npos);

  in_.DeviceSends("worker-0012?");
  QTRY_VERIFY_WITH_TIMEOUT(OpenPeriodOf(anna) > 0, 5000);
  const std::int32_t first = OpenPeriodOf(anna);
  QTRY_VERIFY_WITH_TIMEOUT(Text(station->MemoCard).find("Checked In: ") != std::string::npos, 5000);
  EXPECT_NE(Text(station->MemoCard).find("12: Berg Anna"), std::string::npos);

  // A line that is no card line changes nothing.
  in_.DeviceSends("CARD-12?");
  // Waiting until the line is shown in MemoIn proves that the station has received it. Without the
  // wait the next check would hold simply because nothing had arrived yet.
  QTRY_VERIFY_WITH_TIMEOUT(station->MemoIn->toPlainText().startsWith("CARD-12"), 5000);
  EXPECT_EQ(OpenPeriodOf(anna), first);

  // A second read changes the activity: two blocks.
  in_.DeviceSends("WORKER-12?");
  // A change of activity closes the open period and writes a new one with a higher record number.
  // Comparing with first rejects both the old period and 0, which a plain check for an open period
  // would not.
  QTRY_VERIFY_WITH_TIMEOUT(OpenPeriodOf(anna) > first, 5000);
  QTRY_VERIFY_WITH_TIMEOUT(Text(station->MemoCard).find("Logged Out Now") != std::string::npos,
                           5000);
  const TWorkRecord closed = Stored<TWorkRecord>(work_, first);
  const TWorkRecord opened = Stored<TWorkRecord>(work_, OpenPeriodOf(anna));
  EXPECT_NE(closed.DatoSlutt, 0);
  // Date plus time of day is in days, so one minute is 1/1440, about 0.000694. A card read at
  // 10:15:30 closes the old period at 10:15 and opens the next at 10:16. Adding the dates keeps
  // the difference right when the read falls around midnight. The tolerance of 1e-6 day is under a
  // tenth of a second.
  EXPECT_NEAR(opened.Dato + opened.StartTid - (closed.DatoSlutt + closed.SluttTid), 1.0 / 1440,
              1e-6)
      << "closed at the minute below now, opened at the minute above";

  // The out reader closes it.
  const std::int32_t second = OpenPeriodOf(anna);
  out_.DeviceSends("WORKER-12?");
  QTRY_VERIFY_WITH_TIMEOUT(OpenPeriodOf(anna) == 0, 5000);
  EXPECT_NE(Stored<TWorkRecord>(work_, second).DatoSlutt, 0);
  QTRY_VERIFY_WITH_TIMEOUT(Text(station->MemoCard).find("Checked out: ") != std::string::npos,
                           5000);

  // An unknown card is reported.
  in_.DeviceSends("WORKER-99?");
  QTRY_VERIFY_WITH_TIMEOUT(Text(station->MemoCard).find("99 not found") != std::string::npos, 5000);
}

// The shift lasts 8 hours and is stored as two periods: 22:00 to 24:00 pays 2 hours, and 00:00 to
// 06:00 pays 6 less 0.5, which is 5.5. The lunch falls after midnight, so it must be taken from
// the second period and leave the first whole.
TEST_F(ClockStation, ANightShiftFrom22To06LessAnUnpaidHalfHourPaysSevenAndAHalfHours) {
  const std::int32_t ola = EmployeeWithLunch(14, 14, 30);
  // The time stands still until clock.set moves it, so the hours come out exact however long the
  // waits below take.
  testsupport::FixedClock clock(testsupport::DateTimeOf(2026, 3, 2, 22, 0, 0));
  auto* station = new TAnsattLogInOut();
  station->show();
  Settle();
  in_.DeviceSends("WORKER-14?");
  QTRY_VERIFY_WITH_TIMEOUT(OpenPeriodOf(ola) > 0, 5000);
  const std::int32_t evening = OpenPeriodOf(ola);
  // The lunch four hours after 22:00 is at 02:00 of the next day.
  EXPECT_NEAR(Stored<TWorkRecord>(work_, evening).Lunch1Start * 24, 2, 1e-6);

  clock.set(testsupport::DateTimeOf(2026, 3, 3, 6, 0, 0));
  out_.DeviceSends("WORKER-14?");
  QTRY_VERIFY_WITH_TIMEOUT(OpenPeriodOf(ola) == 0, 5000);
  // OpenPeriodOf is already 0 here, hence LastPeriodOf. A higher number than the evening's shows
  // that a second record was made; otherwise both reads below would fetch the same period.
  const std::int32_t morning = LastPeriodOf(ola);
  ASSERT_GT(morning, evening) << "the station splits the shift at midnight";
  const TWorkRecord before = Stored<TWorkRecord>(work_, evening);
  const TWorkRecord after = Stored<TWorkRecord>(work_, morning);
  EXPECT_NEAR(PaidHours(before), 2, 1e-3);
  EXPECT_NEAR(PaidHours(after), 5.5, 1e-3) << "00:00-06:00 less the lunch at 02:00";
  EXPECT_NEAR(PaidHours(before) + PaidHours(after), 7.5, 1e-3);
}

// Two ways out of a forgotten clock-out: Anna clocks in again the next day, which leaves the old
// period open, and Ola clocks out the next day, which closes it on its own date. Both must produce
// the same notice.
TEST_F(ClockStation, TheStationSaysWhenTheLastPeriodWasLeftOpen) {
  const std::int32_t anna = EmployeeWithLunch(12, 12, 30);
  const std::int32_t ola = EmployeeWithLunch(14, 14, 30);
  // EncodeDayNumber takes day, month, year, while DateTimeOf takes the year first; both lines mean
  // 2 March 2026.
  const std::int32_t monday = EncodeDayNumber(2, 3, 2026);
  testsupport::FixedClock clock(testsupport::DateTimeOf(2026, 3, 2, 7, 0, 0));
  auto* station = new TAnsattLogInOut();
  station->show();
  Settle();
  in_.DeviceSends("WORKER-12?");
  QTRY_VERIFY_WITH_TIMEOUT(OpenPeriodOf(anna) > 0, 5000);
  const std::int32_t annasMonday = OpenPeriodOf(anna);
  in_.DeviceSends("WORKER-14?");
  QTRY_VERIFY_WITH_TIMEOUT(OpenPeriodOf(ola) > 0, 5000);
  const std::int32_t olasMonday = OpenPeriodOf(ola);
  EXPECT_EQ(Text(station->MemoCard).find("left open"), std::string::npos);
  // (Both employees of the fixture are called Anna Berg.)
  const std::string said =
      "The last period was left open: Berg Anna " + DateText(false, true, monday);

  // Neither clocked out. Anna clocks in on Tuesday morning: Monday's period
  // stays open, and the station says so.
  clock.set(testsupport::DateTimeOf(2026, 3, 3, 7, 0, 0));
  in_.DeviceSends("WORKER-12?");
  QTRY_VERIFY_WITH_TIMEOUT(OpenPeriodOf(anna) > annasMonday, 5000);
  QTRY_VERIFY_WITH_TIMEOUT(Text(station->MemoCard).find(said) != std::string::npos, 5000);
  EXPECT_EQ(Stored<TWorkRecord>(work_, annasMonday).SluttTid, 0) << "the clock-in closes nothing";

  // Ola clocks out on Tuesday afternoon: his Monday is closed before
  // midnight with more than 16 hours, and the station says so.
  clock.set(testsupport::DateTimeOf(2026, 3, 3, 15, 0, 0));
  out_.DeviceSends("WORKER-14?");
  QTRY_VERIFY_WITH_TIMEOUT(OpenPeriodOf(ola) == 0, 5000);
  // Both texts are awaited together. The notice alone proves little, as Anna's clock-in produced
  // the very same words, both employees having the same name; the time 15:00 ties it to Ola's
  // card.
  QTRY_VERIFY_WITH_TIMEOUT(
      Text(station->MemoCard).find("Checked out: 15:00") != std::string::npos &&
          Text(station->MemoCard).find(said) != std::string::npos,
      5000);
  // From Monday 07:00 to just before midnight is nearly 17 hours; less the unpaid half hour that
  // is about 16.5, hence the limit of 16. Had the period run on to Tuesday 15:00, its end date
  // would not be Monday.
  const TWorkRecord closed = Stored<TWorkRecord>(work_, olasMonday);
  EXPECT_EQ(closed.DatoSlutt, monday);
  EXPECT_GT(closed.TimerDag + closed.TimerKveld + closed.TimerNatt, 16);

  // A clock-out the same day says nothing of the kind.
  clock.set(testsupport::DateTimeOf(2026, 3, 3, 15, 30, 0));
  // Closes the period Anna opened at 07:00 the same day. Once the new time shows, the earlier
  // notice must be gone, so MemoCard doesn't pile up the texts of earlier cards.
  out_.DeviceSends("WORKER-12?");
  QTRY_VERIFY_WITH_TIMEOUT(Text(station->MemoCard).find("Checked out: 15:30") != std::string::npos,
                           5000);
  EXPECT_EQ(Text(station->MemoCard).find("left open"), std::string::npos);
}

TEST_F(ClockStation, TheServiceUserSeesTheTestButtonsWhichClockWorkerOneInAndOut) {
  // Employee number 31 with card 1: the test buttons act as card 1, so they must find the employee
  // by card and not by employee number.
  const std::int32_t one = Employee(31, 1);
  auto* plain = new TAnsattLogInOut();
  // isHidden is asked because the window hasn't been shown: isVisible would be false for any child
  // of it, whether or not the station had hidden the button.
  EXPECT_TRUE(plain->BtnTestIn->isHidden());
  EXPECT_TRUE(plain->BtnTestOut->isHidden());
  delete plain;

  // The check can be taken away again right after construction, since the constructor decides
  // whether the buttons show. Leaving it set would let it reach stations made later.
  StaffServiceUser().Set([] { return true; });
  auto* station = new TAnsattLogInOut();
  StaffServiceUser().Reset();
  station->show();
  Settle();
  ASSERT_TRUE(station->BtnTestIn->isVisible());
  QTest::mouseClick(station->BtnTestIn, Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(OpenPeriodOf(one) > 0, 5000);
  QTest::mouseClick(station->BtnTestOut, Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(OpenPeriodOf(one) == 0, 5000);
}

TEST_F(ClockStation, AReaderThatCannotOpenIsNoted) {
  {
    TIniFile ini(SettingsFolder + "WorkerInOut.CFG");
    ini.PutStr("Port1", "COM9");
    ini.PutStr("Port2", "");
  }
  auto* station = new TAnsattLogInOut();
  // The window is never shown, as the ports are opened by the constructor. The blank Out port puts
  // an empty name into the message, hence the two spaces before OK.
  EXPECT_NE(Text(station->MemoCard).find("ERROR OPEN IN PORT : COM9"), std::string::npos)
      << Text(station->MemoCard);
  EXPECT_NE(Text(station->MemoCard).find("OUT :  OK"), std::string::npos)
      << "a blank port stays closed and is noted as it is";
}

TEST_F(ClockStation, TheKeypadClearsAfterTwentySecondsAndThePageIsKept) {
  testsupport::FixedClock clock(testsupport::DateTimeOf(2026, 3, 2, 8, 0, 0));
  auto* station = new TAnsattLogInOut();
  station->show();
  station->PageControl->setCurrentWidget(station->TabManual);
  Settle();
  // The key at index i types the digit i + 1, so Keys[0] is 1 and Keys[8] is 9.
  QTest::mouseClick(station->Keys[0], Qt::LeftButton);  // 1
  QTest::mouseClick(station->Keys[1], Qt::LeftButton);  // 2
  EXPECT_EQ(station->ENr->GetStr(), "12");
  EXPECT_TRUE(station->BtnHent->isEnabled());
  // The two steps lie on either side of the limit: 15 seconds after the last key the number stays,
  // and 15 + 6 = 21 seconds is past 20. The first tick is called by hand so that "not yet" is
  // tested after a real look at the clock.
  clock.advanceSeconds(15);
  station->TimerTick();
  EXPECT_EQ(station->ENr->GetStr(), "12") << "not yet";
  clock.advanceSeconds(6);
  // The station's own 2-second tick clears it.
  QTRY_VERIFY_WITH_TIMEOUT(station->ENr->GetStr().empty(), 5000);
  EXPECT_FALSE(station->BtnHent->isEnabled());

  // Closed on the manual page, it opens there again.
  QPointer<TAnsattLogInOut> gone(station);
  station->close();
  QTRY_VERIFY_WITH_TIMEOUT(gone.isNull(), 5000);
  auto* again = new TAnsattLogInOut();
  again->show();
  Settle();
  EXPECT_EQ(again->PageControl->currentWidget(), again->TabManual);
  again->PageControl->setCurrentWidget(again->TabCard);
  gone = again;
  again->close();
  QTRY_VERIFY_WITH_TIMEOUT(gone.isNull(), 5000);
  auto* third = new TAnsattLogInOut();
  EXPECT_EQ(third->PageControl->currentWidget(), third->TabCard);
}

TEST_F(ClockStation, TheManualDialogClocksInAndOutByTheTypedNumber) {
  const std::int32_t anna = Employee(12, 12);
  auto* station = new TAnsattLogInOut();
  station->show();
  Settle();

  // An unknown number: the error box, no name and OK stays off; the right
  // number then finds Anna and OK clocks her in.
  testsupport::WhenModal<TAnsattLoggInnUtManual>([](TAnsattLoggInnUtManual* d) {
    EXPECT_TRUE(d->FKAktivitet->isVisible()) << "logging in takes an activity";
    EXPECT_FALSE(d->BtnOK->isEnabled());
    QTest::mouseClick(d->Keys[8], Qt::LeftButton);  // 9
    std::string shown;
    testsupport::AnswerMessage(mrOk, &shown);
    QTest::mouseClick(d->BtnHent, Qt::LeftButton);
    EXPECT_NE(shown.find("9 not found"), std::string::npos) << shown;
    EXPECT_FALSE(d->BtnOK->isEnabled());
    // Without clearing, the next two keys would be added to the 9 and give 912.
    QTest::mouseClick(d->BtnSlett, Qt::LeftButton);
    EXPECT_EQ(d->ENr->GetStr(), "");
    QTest::mouseClick(d->Keys[0], Qt::LeftButton);  // 1
    QTest::mouseClick(d->Keys[1], Qt::LeftButton);  // 2
    QTest::mouseClick(d->BtnHent, Qt::LeftButton);
    EXPECT_EQ(d->ENavn->GetStr(), "Anna Berg");
    ASSERT_TRUE(d->BtnOK->isEnabled());
    QTest::mouseClick(d->BtnOK, Qt::LeftButton);
  });
  QTest::mouseClick(station->BtnManualIn, Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(OpenPeriodOf(anna) > 0, 5000);
  const std::int32_t period = OpenPeriodOf(anna);
  EXPECT_NE(Text(station->MemoCard).find("Checked In: "), std::string::npos);

  // Cancel clocks nobody out.
  testsupport::WhenModal<TAnsattLoggInnUtManual>([](TAnsattLoggInnUtManual* d) {
    QTest::mouseClick(d->Keys[0], Qt::LeftButton);
    QTest::mouseClick(d->Keys[1], Qt::LeftButton);
    QTest::mouseClick(d->BtnHent, Qt::LeftButton);
    QTest::mouseClick(d->BtnCancel, Qt::LeftButton);
  });
  QTest::mouseClick(station->BtnManualOut, Qt::LeftButton);
  EXPECT_EQ(OpenPeriodOf(anna), period);

  // Logging out takes no activity; OK closes the open period.
  testsupport::WhenModal<TAnsattLoggInnUtManual>([](TAnsattLoggInnUtManual* d) {
    EXPECT_FALSE(d->FKAktivitet->isVisible()) << "logging out takes no activity";
    QTest::mouseClick(d->Keys[0], Qt::LeftButton);
    QTest::mouseClick(d->Keys[1], Qt::LeftButton);
    QTest::mouseClick(d->BtnHent, Qt::LeftButton);
    QTest::mouseClick(d->BtnOK, Qt::LeftButton);
  });
  QTest::mouseClick(station->BtnManualOut, Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(OpenPeriodOf(anna) == 0, 5000);
  EXPECT_NE(Stored<TWorkRecord>(work_, period).DatoSlutt, 0);
  EXPECT_NE(Text(station->MemoCard).find("Checked out: "), std::string::npos);
}

TEST_F(ClockStation, AClickOnAReaderFieldChoosesItsPortAndReopensIt) {
  const std::int32_t anna = Employee(12, 12);
  const std::string device = in_.A();
  // COM7 leads to the In reader's pseudo-terminal, and other numbers go to their usual path. The
  // station can thus be moved to a port with a new name that still receives what in_ sends. The
  // mapper is global, so it is taken out at the end of the test.
  SetComPortPathMapper([device](int n) { return n == 7 ? device : DefaultComPortPath(n); });
  auto* station = new TAnsattLogInOut();
  station->show();
  Settle();

  // Cancel keeps the reader as it was.
  bool cancelled = false;
  testsupport::WhenModal<TSerialPortSelect>([&cancelled](TSerialPortSelect* d) {
    d->CPort->setCurrentText("COM9");
    d->BtnCancel->click();
    cancelled = true;
  });
  QTest::mouseClick(station->EPortIn, Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(cancelled, 5000);
  Settle();
  EXPECT_EQ(station->EPortIn->GetStr(), device);

  std::string caption;
  testsupport::WhenModal<TSerialPortSelect>([&caption](TSerialPortSelect* d) {
    caption = d->windowTitle().toStdString();
    EXPECT_EQ(d->GetDataBits(), 8);
    EXPECT_EQ(d->GetParity(), "NONE");
    d->CPort->setCurrentText("COM7");
    d->CSpeed->setCurrentText("4800");
    d->BtnOK->click();
  });
  QTest::mouseClick(station->EPortIn, Qt::LeftButton);
  // The field showed the raw device path until now, so the change to COM7 shows that the dialog's
  // choice was taken over, although the device behind it is the same.
  QTRY_VERIFY_WITH_TIMEOUT(station->EPortIn->GetStr() == "COM7", 5000);
  EXPECT_EQ(caption, "Card reader In");
  {
    TIniFile ini(SettingsFolder + "WorkerInOut.CFG");
    EXPECT_EQ(ini.GetStr("Port1", ""), "COM7");
    EXPECT_EQ(ini.GetInt("Baud1", 0), 4800);
  }
  EXPECT_NE(Text(station->MemoCard).find("IN : COM7 OK"), std::string::npos)
      << Text(station->MemoCard);
  // The reopened reader still clocks in.
  in_.DeviceSends("WORKER-12?");
  QTRY_VERIFY_WITH_TIMEOUT(OpenPeriodOf(anna) > 0, 5000);
  SetComPortPathMapper(nullptr);
}

}  // namespace
