// The system settings' "Rekalkuler" on the salary page: the chosen set-up's
// work periods in the typed days get their hour split again on the server,
// and the form says how many the server changed.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTest>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "records/staff/AnsattRecord.h"
#include "records/staff/WorkRecord.h"
#include "shell/settings/SystemConfigForm.h"
#include "shell/settings/uSystemConfig.h"
#include "staff/MyAnsatt.h"
#include "staff/MyWork.h"
#include "testsupport/AdminSession.h"
#include "testsupport/MessageDialogs.h"
#include "testsupport/TestSupport.h"
#include "ui/forms/FormBuilder.h"
#include "ui/forms/Myedits.h"

namespace {

class RecalculateHours : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    UseTable(dBAnsatt, employees_);
    UseTable(dBWork, work_);
  }

  std::int32_t Employee(std::int32_t Nr, std::int32_t Scheme) {
    auto a = std::make_unique<TAnsattRecord>();
    employees_.InitRecord(a.get());
    a->AnsattNr = Nr;
    a->SalarySetup = Scheme;
    EXPECT_TRUE(employees_.WriteRecord(a.get()));
    return a->Header.RecNo;
  }

  // A period of 08:00-20:00 on Day stored with no hours split.
  std::int32_t LongDay(std::int32_t EmployeeFp, std::int32_t Day) {
    auto w = std::make_unique<TWorkRecord>();
    work_.InitRecord(w.get());
    w->AnsattFp = EmployeeFp;
    w->WorkType = WorkTypeArbeid;
    w->Dato = w->DatoSlutt = Day;
    w->StartTid = 8.0 / 24;
    w->SluttTid = 20.0 / 24;
    EXPECT_TRUE(work_.WriteRecord(w.get()));
    return w->Header.RecNo;
  }

  static void TypeDate(TMyDate* Date, const std::string& Text) {
    Date->setFocus();
    Date->selectAll();
    QTest::keyClick(Date, Qt::Key_Delete);
    QTest::keyClicks(Date, QString::fromStdString(Text));
  }

  testsupport::FixedFormat format_{','};
  TdBAnsatt employees_{nullptr};
  TdBWork work_{nullptr};
};

TEST_F(RecalculateHours, TheButtonRecalculatesTheChosenSetUpsPeriodsAndReportsTheCount) {
  // 9 and 10 December 2025.
  const std::int32_t anna = Employee(12, 1), bo = Employee(13, 2);
  const std::int32_t first = LongDay(anna, 46000), second = LongDay(anna, 46001);
  const std::int32_t bos = LongDay(bo, 46000);
  LongDay(anna, 46010);  // outside the days typed

  QPointer<TSystemConfig> form = new TSystemConfig(nullptr);
  form->show();
  for (TMyTabSheet* tab : form->Tabs)
    if (tab->isAncestorOf(form->BtnSalaryUpdate)) form->PageControl->setCurrentWidget(tab);
  QApplication::processEvents();
  ASSERT_EQ(form->CBSalaryNr->currentIndex(), 0) << "set-up 1 is shown first";
  TypeDate(form->DUpdate1, "09.12.2025");
  TypeDate(form->DUpdate2, "10.12.2025");

  // "No" to the question changes nothing.
  testsupport::AnswerMessage(mrNo);
  QTest::mouseClick(form->BtnSalaryUpdate, Qt::LeftButton);
  work_.Cache.Invalidate(first);
  EXPECT_FLOAT_EQ(Stored<TWorkRecord>(work_, first).TimerDag, 0);

  {
    // Yes to the question; the count comes in a box of its own after it.
    testsupport::MessageAnswerer answers(mrYes);
    QTest::mouseClick(form->BtnSalaryUpdate, Qt::LeftButton);
    ASSERT_EQ(answers.texts.size(), 2u);
    EXPECT_NE(answers.texts[0].find("setup 1"), std::string::npos) << answers.texts[0];
    EXPECT_EQ(answers.texts[1], "2 Records changed");
  }
  for (std::int32_t fp : {first, second, bos}) work_.Cache.Invalidate(fp);
  EXPECT_FLOAT_EQ(Stored<TWorkRecord>(work_, first).TimerDag, 11);
  EXPECT_FLOAT_EQ(Stored<TWorkRecord>(work_, first).TimerKveld, 1);
  EXPECT_FLOAT_EQ(Stored<TWorkRecord>(work_, second).TimerDag, 11);
  EXPECT_FLOAT_EQ(Stored<TWorkRecord>(work_, bos).TimerDag, 0) << "another set-up's employee";
  delete form.data();
}

}  // namespace
