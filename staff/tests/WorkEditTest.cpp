// The work period edit forms against a real StandInServer, driven as a user
// does: the overlap box on saving a new or an existing period, approval
// freezing the fields for a user below level 8, and a worker's picker form
// on yesterday's and today's periods.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyTime.h"
#include "records/staff/AnsattRecord.h"
#include "records/staff/WorkRecord.h"
#include "staff/MyAnsatt.h"
#include "staff/MyWork.h"
#include "staff/work/WorkEdit.h"
#include "staff/work/WorkScreens.h"
#include "testsupport/AdminSession.h"
#include "testsupport/MessageDialogs.h"
#include "testsupport/PdfTools.h"
#include "testsupport/Widgets.h"
#include "ui/forms/Myedits.h"
#include "ui/print/PrintDialogs.h"

namespace {

using testsupport::Settle;

// Day number plus the time as a fraction of 1440 minutes: day 46000 at 12:30 is 46000 + 750 /
// 1440, or about 46000.5208.
double At(std::int32_t Day, int Hour, int Minute = 0) { return Day + (Hour * 60 + Minute) / 1440.0; }

// A read-only line edit still counts as enabled in Qt, so both states have to be looked at before
// a field counts as open to the user.
bool Editable(QWidget* w) {
  if (!w->isEnabled()) return false;
  if (auto* line = qobject_cast<QLineEdit*>(w)) return !line->isReadOnly();
  return true;
}

// Binds an employee table and a work table to the server session and opens edit forms on them. A
// test stores its rows with Employee and Store, opens a form with Open, drives it with key presses
// and clicks, and then reads savedFp_ or the stored row to see what was saved.
class WorkEditForms : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    UseTable(dBAnsatt, employees_);
    UseTable(dBWork, work_);
  }
  void AfterBind() override {
    RegisterStaffWork();
    InstallPrintDialogs();
    // The user and the login profile are globals that tests overwrite to change level or login
    // kind; the copies let BeforeClose put them back, so that one test's level does not reach the
    // next.
    savedUser_ = CurrentUser;
    savedProfile_ = LoginProfile;
  }
  void BeforeClose() override {
    CurrentUser = savedUser_;
    LoginProfile = savedProfile_;
  }

  // Returns the record number, not Nr. Periods refer to their employee by this number through
  // AnsattFp.
  std::int32_t Employee(std::int32_t Nr) {
    auto a = std::make_unique<TAnsattRecord>();
    std::memset(a.get(), 0, sizeof *a);
    employees_.InitRecord(a.get());
    a->AnsattNr = Nr;
    EXPECT_TRUE(employees_.WriteRecord(a.get()));
    return a->Header.RecNo;
  }

  // Builds a period in memory without storing it. Start is split into a day and a fraction of a
  // day. The end date is copied from the start date, so End must fall on the same day; an End of 0
  // leaves the period open. Number and name are the same whichever employee is given.
  TWorkRecord NewPeriod(std::int32_t EmployeeFp, double Start, double End) {
    TWorkRecord w{};
    std::memset(&w, 0, sizeof w);
    work_.InitRecord(&w);
    w.AnsattFp = EmployeeFp;
    w.AnsattNr = 12;
    w.Navn.set("Berg Anna");
    w.WorkType = WorkTypeArbeid;
    w.Dato = static_cast<std::int32_t>(std::floor(Start));
    w.StartTid = Start - w.Dato;
    if (End > 0) {
      w.DatoSlutt = w.Dato;
      w.SluttTid = End - std::floor(End);
    }
    return w;
  }

  // Takes the record by value, so the caller's copy is left as it was; use the returned number to
  // reach the stored row.
  std::int32_t Store(TWorkRecord w) {
    EXPECT_TRUE(work_.WriteRecord(&w));
    return w.Header.RecNo;
  }

  // The form of Record (a new one when it has no number; an existing one
  // is read with its lock as an overview opens it), shown.
  TWorkEdit* Open(TdBWork& Table, TWorkRecord Record) {
    // For an existing record only the number passed in matters: the locked read fills Record from
    // the stored row before the form gets it.
    if (Record.Header.RecNo > 0) EXPECT_TRUE(Table.ReadAndLock(Record.Header.RecNo, &Record));
    auto* f = dynamic_cast<TWorkEdit*>(Table.OpenEditForm(nullptr, nullptr, 0, 0, &Record, ""));
    EXPECT_NE(f, nullptr);
    if (!f) return nullptr;
    // Records the number of the row a form has saved. Tests set savedFp_ to 0 or leave it there,
    // so a value of 0 after a click means that no save was reported.
    f->OnEditSaved = [this](QObject*, TdBEdit* e) { savedFp_ = HeaderRecNo(e->EditRecord()); };
    f->ShowForm();
    Settle();
    return f;
  }

  // Selecting the whole text first makes the typed keys replace the old value instead of being
  // added to it.
  static void Type(QLineEdit* e, const std::string& Text) {
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, QString::fromStdString(Text));
    Settle();
  }

  TdBAnsatt employees_{nullptr};
  TdBWork work_{nullptr};
  TCurrentUser savedUser_{};
  TLoginProfile savedProfile_{};
  std::int32_t savedFp_ = 0;
  const std::int32_t day_ = 46000;
};

TEST_F(WorkEditForms, SavingAnOverlappingPeriodShowsTheBoxAndWritesNothing) {
  const std::int32_t anna = Employee(12);
  const std::int32_t morning = Store(NewPeriod(anna, At(day_, 7), At(day_, 12)));
  const std::int32_t afternoon = Store(NewPeriod(anna, At(day_, 13), At(day_, 16)));

  // A new period across the morning's end.
  TWorkEdit* f = Open(work_, NewPeriod(anna, At(day_, 11), At(day_, 12, 30)));
  ASSERT_NE(f, nullptr);
  std::string shown;
  savedFp_ = 0;
  // The answer is arranged before the click, since it is the click that brings up the box.
  testsupport::AnswerMessage(mrOk, &shown);
  QTest::mouseClick(f->OKBtn, Qt::LeftButton);
  Settle();
  EXPECT_NE(shown.find("overlaps with existing period"), std::string::npos) << shown;
  // The box is to name the existing period's times, 07:00 and 12:00, not the 11:00 to 12:30 being
  // entered.
  EXPECT_NE(shown.find(DateTimeText(false, At(day_, 7))), std::string::npos) << shown;
  EXPECT_NE(shown.find(DateTimeText(false, At(day_, 12))), std::string::npos) << shown;
  EXPECT_EQ(savedFp_, 0);
  EXPECT_TRUE(f->isVisible()) << "the form stays open with its record";
  TWorkRecord none{};
  // The afternoon was the last row stored, so a newly written period would be expected under the
  // next number.
  EXPECT_FALSE(work_.GetRecord(afternoon + 1, &none)) << "nothing was written";
  delete f;

  // The afternoon moved back into the morning.
  TWorkRecord a = NewPeriod(anna, 0, 0);
  a.Header.RecNo = afternoon;
  f = Open(work_, a);
  ASSERT_NE(f, nullptr);
  // The end stays at 16:00, so the period becomes 10:00 to 16:00 and shares two hours with the
  // morning.
  Type(f->TStart, "10:00");
  shown.clear();
  testsupport::AnswerMessage(mrOk, &shown);
  QTest::mouseClick(f->OKBtn, Qt::LeftButton);
  Settle();
  EXPECT_NE(shown.find("overlaps"), std::string::npos) << shown;
  EXPECT_EQ(savedFp_, 0);
  // The stored start is still 13:00. The tolerance of 1e-6 day is just under a tenth of a second.
  EXPECT_NEAR(Stored<TWorkRecord>(work_, afternoon).StartTid, 13.0 / 24, 1e-6);

  // Moved to 12:00, where the morning ends, it saves.
  Type(f->TStart, "12:00");
  QTest::mouseClick(f->OKBtn, Qt::LeftButton);
  Settle();
  EXPECT_EQ(savedFp_, afternoon) << LastMessage();
  EXPECT_NEAR(Stored<TWorkRecord>(work_, afternoon).StartTid, 12.0 / 24, 1e-6);
  (void)morning;
}

TEST_F(WorkEditForms, ApprovalFreezesTheFieldsBelowLevelEight) {
  const std::int32_t anna = Employee(12);
  TWorkRecord w = NewPeriod(anna, At(day_, 7), At(day_, 15));
  w.Approved = 1;
  w.ApprovedBy.set("Sjef");
  w.Lunch1Start = 11.0 / 24;
  w.Lunch1Lengd = 30;
  const std::int32_t fp = Store(w);

  CurrentUser.Level = 5;
  // The record carries nothing but its number, which is enough for Open to read the approved row.
  TWorkEdit* f = Open(work_, [&] { TWorkRecord r{}; r.Header.RecNo = fp; return r; }());
  ASSERT_NE(f, nullptr);
  for (QWidget* c : std::initializer_list<QWidget*>{f->DDato, f->TStart, f->TFerdig, f->EGrunnlonn,
                                                   f->CBType, f->TLunch1, f->ELunch1Len,
                                                   f->CPayed1, f->CApproved, f->COvertime})
    EXPECT_FALSE(Editable(c)) << c->objectName().toStdString();
  delete f;

  // A level-8 user clears the approval: the period's fields open again,
  // the lunch breaks stay frozen until the form opens again.
  CurrentUser.Level = 8;
  // The form is opened anew because the level is changed between the two; the first form was made
  // for level 5.
  f = Open(work_, [&] { TWorkRecord r{}; r.Header.RecNo = fp; return r; }());
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(Editable(f->CApproved));
  // Even at level 8 the approval holds the period's fields until the box is cleared; only the
  // approval box is open at this point.
  EXPECT_FALSE(Editable(f->TStart));
  QTest::mouseClick(f->CApproved, Qt::LeftButton);
  Settle();
  EXPECT_FALSE(f->CApproved->isChecked());
  for (QWidget* c : std::initializer_list<QWidget*>{f->DDato, f->TStart, f->TFerdig, f->EGrunnlonn,
                                                   f->CBType, f->CPayed1})
    EXPECT_TRUE(Editable(c)) << c->objectName().toStdString();
  EXPECT_FALSE(Editable(f->TLunch1));
  EXPECT_FALSE(Editable(f->ELunch1Len));
  // Clearing the approval also puts the current user's name in place of the stored "Sjef".
  EXPECT_EQ(f->EApprovedBy->GetStr(), CurrentUser.Name.get());
}

TEST_F(WorkEditForms, AWorkerCannotChangeYesterdaysPeriodInThePickerForm) {
  TdBWork2 pickers{nullptr};
  // The picker table shares the table number of work_, so it reads the same stored periods but
  // opens its own kind of form, as the cast below confirms.
  pickers.TableNo = work_.TableNo;
  const std::int32_t anna = Employee(12);
  const auto today = static_cast<std::int32_t>(std::floor(NowDateTime()));
  const std::int32_t yesterday = Store(NewPeriod(anna, At(today - 1, 7), At(today - 1, 15)));
  // One minute just after midnight, so the period belongs to today and is already over at nearly
  // every hour the test can run.
  const std::int32_t todays = Store(NewPeriod(anna, At(today, 0, 1), At(today, 0, 2)));
  // A worker of level 4 (who may change existing periods' fields).
  LoginProfile.WorkerLogin = true;
  CurrentUser.Level = 4;

  auto open = [&](std::int32_t Fp) {
    TWorkRecord r{};
    r.Header.RecNo = Fp;
    return Open(pickers, r);
  };
  TWorkEdit* f = open(yesterday);
  ASSERT_NE(f, nullptr);
  EXPECT_NE(dynamic_cast<TWorkEditHenter*>(f), nullptr);
  // Both periods belong to the same worker and are closed; what separates the read-only one from
  // the editable one is its day.
  EXPECT_TRUE(f->ReadOnly());
  EXPECT_FALSE(Editable(f->TStart));
  EXPECT_FALSE(f->CBType->isVisible()) << "the picker form has no type";
  delete f;

  f = open(todays);
  ASSERT_NE(f, nullptr);
  EXPECT_FALSE(f->ReadOnly());
  EXPECT_TRUE(Editable(f->TStart));
  delete f;
}

TEST_F(WorkEditForms, APeriodPrintsToPdf) {
  const std::int32_t anna = Employee(12);
  TWorkRecord w = NewPeriod(anna, At(day_, 7), At(day_, 15, 30));
  w.Activity.set("PAKKING");
  w.Lunch1Lengd = 30;
  w.Approved = 1;
  w.ApprovedBy.set("Sjef Sjefsen");
  w.Note.set("Kom seint");
  std::string file = "WorkPrint";
  // The same string goes in as the file name and is read afterwards as the path of the PDF.
  ASSERT_TRUE(work_.PrintRecordToPdf(nullptr, "Work", file, &w, false));
  const std::string text = pdftest::PdfText(file);
  // 08:30 is the whole span from 07:00 to 15:30. The lunch of 30 minutes has no start time set and
  // is looked for as a text of its own.
  for (const char* part : {"Berg Anna", "PAKKING", "07:00", "15:30", "08:30", "30 min",
                           "Sjef Sjefsen", "Kom seint"})
    EXPECT_NE(text.find(part), std::string::npos) << part << " in\n" << text;
}

}  // namespace
