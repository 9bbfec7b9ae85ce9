// The grading line's status, flow, progress and report on a queue form
// against a real StandInServer: the status block sent on a tick is what
// another screen reads back for the machine, the progress bars against the
// kg expected, the kg-per-minute of the exit rows on the form's clock, and
// the batch report in its folder per day.

#include <gtest/gtest.h>

#include <QProgressBar>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "foundation/lib/MyFile.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/WorkFolder.h"
#include "records/labels/GradingStatusRecord.h"
#include "sorting/tests/GradingLineTestSupport.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"

namespace {

using gradingtest::GradingLineSession;
namespace fs = std::filesystem;

class SorteringStatus : public GradingLineSession {
 protected:
  // A queue form with the controls the status part reads (made here when
  // the form has none of its own).
  TSorteringBaseQueForm* Form() {
    TSorteringBaseQueForm* f = MakeForm();
    auto edit = [f](TMyEdit*& E) {
      if (E == nullptr) E = new TMyEdit(f);
    };
    for (TQueueExitRow& r : f->Exits) {
      edit(r.EGr);
      edit(r.EKg);
    }
    edit(f->ELotNr);
    edit(f->ELeveringNr);
    edit(f->EMedlem);
    edit(f->EKgStd1);
    edit(f->EKgStd2);
    edit(f->EKgUtkast2);
    edit(f->EKgPrTime);
    if (f->ProgressBar1 == nullptr) f->ProgressBar1 = new QProgressBar(f);
    if (f->ProgressBar2 == nullptr) f->ProgressBar2 = new QProgressBar(f);
    return f;
  }

  // The status of the machine as another screen reads it.
  std::unique_ptr<TGradingStatus> Read(const std::string& Machine) {
    auto s = std::make_unique<TGradingStatus>();
    std::memset(s.get(), 0, sizeof *s);
    s->Maskin.set(Machine);
    std::int32_t i1 = 0, i2 = 0;
    std::string text;
    EXPECT_TRUE(dBLink->QueryDatabase2(sortings_.TableNo, SorteringFn::GradingStatus, i1, i2, text,
                                       s.get(), sizeof *s));
    return s;
  }
};

TEST_F(SorteringStatus, TheStatusSentOnATickIsWhatOtherScreensReadForTheMachine) {
  const std::int32_t memberFp = StoreMember(4711, "Aas");
  TMedlemRecord member;
  ASSERT_TRUE(members_.GetRecord(memberFp, &member));
  member.ForNavn.set("Per");
  const TLeveringRecord delivery = StoreDelivery(501, memberFp, 4711, 10, 250);

  TSorteringBaseQueForm* f = Form();
  f->SetStatusBatch(delivery, member);
  f->ELotNr->SetStr("311830");
  f->Exits[0].EGr->SetStr("Klasse 1 70+");
  f->Exits[0].EKg->SetStr("120.5");
  f->Exits[25].EGr->SetStr("Utkast");
  f->Exits[25].EKg->SetStr("3.25");
  f->RunningSorting.Levering[0] = {delivery.Header.RecNo, 501, 10, 1000};
  f->RunningSorting.KgSortert = 400;
  f->ShowProgress();
  f->SendMachineStatus();

  const auto s = Read(gradingtest::TestMachine);
  EXPECT_EQ(s->MedlemNr, 4711);
  EXPECT_EQ(s->MedlemFp, memberFp);
  EXPECT_EQ(s->Tekst1.get(), "Per");
  EXPECT_EQ(s->Tekst2.get(), "Aas");
  EXPECT_EQ(s->LeveringNr, 501);
  EXPECT_EQ(s->LeveringFp, delivery.Header.RecNo);
  EXPECT_EQ(s->Maskin.get(), gradingtest::TestMachine);
  EXPECT_EQ(s->Hovedgruppe.get(), "EPLE");
  EXPECT_EQ(s->Undergruppe.get(), "AROMA");
  EXPECT_EQ(s->BatchNr.get(), "311830");
  EXPECT_EQ(s->Utgang[0].PrisGruppe.get(), "Klasse 1 70+");
  EXPECT_DOUBLE_EQ(s->Utgang[0].Kg, 120.5);
  EXPECT_EQ(s->Utgang[25].PrisGruppe.get(), "Utkast");
  EXPECT_DOUBLE_EQ(s->Utgang[25].Kg, 3.25);
  EXPECT_EQ(s->ProgressMax, 1000);
  EXPECT_EQ(s->ProgressPos, 400);

  // More sorted than expected: the red bar runs, the status carries both.
  f->RunningSorting.KgSortert = 1200;
  f->ShowProgress();
  EXPECT_EQ(f->ProgressBar1->value(), f->ProgressBar1->maximum());
  EXPECT_EQ(f->ProgressBar2->minimum(), 1000);
  EXPECT_EQ(f->ProgressBar2->maximum(), 1500);
  EXPECT_EQ(f->ProgressBar2->value(), 1200);
  f->SendMachineStatus();
  const auto red = Read(gradingtest::TestMachine);
  EXPECT_EQ(red->ProgressMax, 2500);
  EXPECT_EQ(red->ProgressPos, 2200);

  // The end of the batch: both bars at 0.
  f->ClearProgress();
  EXPECT_EQ(f->ProgressBar1->value(), 0);
  EXPECT_EQ(f->ProgressBar2->value(), 0);

  // Another machine has sent nothing.
  EXPECT_EQ(Read("LINE2")->LeveringNr, 0);
}

TEST_F(SorteringStatus, NothingIsSentWhileTheLinkIsDown) {
  TSorteringBaseQueForm* f = Form();
  f->MachineStatus.LeveringNr = 777;
  dBLink->ConnectedFlag = false;
  f->SendMachineStatus();
  dBLink->ConnectedFlag = true;
  EXPECT_EQ(Read(gradingtest::TestMachine)->LeveringNr, 0);
  f->SendMachineStatus();
  EXPECT_EQ(Read(gradingtest::TestMachine)->LeveringNr, 777);
}

TEST_F(SorteringStatus, KgPerMinuteOfEachRowOnTheFormsClock) {
  TSorteringBaseQueForm* f = Form();
  EXPECT_EQ(f->KgRingIndex, -1);
  // Row 1 grows 30 kg a minute, row 2 stays, row 3 has grown to 2000 kg.
  for (int tick = 0; tick < 4; ++tick) {
    f->Exits[0].EKg->SetStr(std::to_string(10 + 30 * tick));
    f->Exits[1].EKg->SetStr("50");
    f->Exits[2].EKg->SetStr(tick == 3 ? "2000" : "0");
    f->SampleKgPerMinute();
    EXPECT_EQ(f->KgRingIndex, tick);
    now_ += 1.0 / 1440;
  }
  EXPECT_NEAR(f->Exits[0].KgPerMinute, 30, 1e-6);
  EXPECT_EQ(f->Exits[1].KgPerMinute, 0);
  // The batch is now above 999 kg: one decimal on the kg fields.
  EXPECT_EQ(f->Exits[0].EKg->GetStr(), FloatText(1, 100));
  // Ten more ticks: the ring wraps and keeps only the last ten.
  for (int tick = 0; tick < 10; ++tick) {
    f->SampleKgPerMinute();
    now_ += 1.0 / 1440;
  }
  EXPECT_EQ(f->KgRingIndex, 3);
  EXPECT_EQ(f->Exits[0].KgPerMinute, 0) << "no growth over the last ten ticks";
}

TEST_F(SorteringStatus, TheReportGoesIntoTheFolderOfTheBatchEndsDay) {
  TSorteringBaseQueForm* f = Form();
  f->RunningSorting.MedlemsNr = 4711;
  f->RunningSorting.Levering[0] = {11, 501, 10, 250};
  f->RunningSorting.KgSortert = 248;
  f->RunningSorting.StartTid = now_ - 1.0 / 24;
  f->RunningSorting.SluttTid = now_;  // 31 December 2026, 18:30
  f->ELeveringNr->SetStr("501");
  f->Exits[0].EGr->SetStr("Klasse 1");
  f->Exits[0].EKg->SetStr("240.00");
  f->EKgStd1->SetStr("240");
  ASSERT_TRUE(f->WriteReport());
  const std::string folder = work_.file("SORTING/2026/12/31");
  const std::string first = folder + "/4711-501_BatchLabel.txt";
  ASSERT_TRUE(fs::exists(first)) << folder;
  std::string text;
  ASSERT_TRUE(LoadStrFromFile(first, text));
  EXPECT_NE(text.find("Exit1: \tKlasse 1\t240.00\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Standard1: \t240\r\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("SIGNAL"), std::string::npos) << "no label system: " << text;

  // The same batch again that day: a second file named with the time.
  f->Exits[0].EKg->SetStr("241.00");
  ASSERT_TRUE(f->WriteReport());
  const std::string second = folder + "/4711-501_BatchLabel_18-30-00.txt";
  ASSERT_TRUE(fs::exists(second));
  ASSERT_TRUE(LoadStrFromFile(first, text));
  EXPECT_NE(text.find("240.00"), std::string::npos) << "the first report is kept";

  // With the label system: its return file's lines, the file then deleted.
  f->LabelSystemActive = true;
  f->CamelonPathUt = work_.file("LABELOUT");
  work_.write("LABELOUT/4711-501_BatchLabel.txt", "Etikett A\r\nEtikett B\r\n");
  f->RunningSorting.SluttTid = now_ + 1;  // the next day
  ASSERT_TRUE(f->WriteReport());
  ASSERT_TRUE(LoadStrFromFile(work_.file("SORTING/2027/01/01/4711-501_BatchLabel.txt"), text));
  EXPECT_EQ(text.rfind("Etikett A\r\nEtikett B\r\nExit1:", 0), 0u) << text;
  EXPECT_FALSE(work_.exists("LABELOUT/4711-501_BatchLabel.txt"));
}

TEST_F(SorteringStatus, AReportFolderThatCannotBeMadeFailsTheWrite) {
  TSorteringBaseQueForm* f = Form();
  f->RunningSorting.MedlemsNr = 4711;
  f->RunningSorting.SluttTid = now_;
  work_.write("SORTING/2026/12", "a file where the month's folder belongs");
  EXPECT_FALSE(f->WriteReport());
}

}  // namespace
