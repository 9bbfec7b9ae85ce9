// The grading queue form against a real stand-in server: the queue moving up
// to the running batch, the running sorting written with its lock, finishing
// and dropping batches, the deliveries of a batch, and the silo the line
// grades from.

#include <gtest/gtest.h>

#include <QTabBar>
#include <QTest>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "records/deliveries/SiloRecord.h"
#include "foundation/lib/MyTime.h"
#include "sorting/tests/GradingLineTestSupport.h"
#include "testsupport/MessageDialogs.h"
#include "testsupport/ViewLines.h"
#include "testsupport/Widgets.h"
#include "ui/grid/MyView.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/NoteMemo.h"

namespace gradingtest {
namespace {

class SorteringQueueFormTest : public GradingLineSession {
 protected:
  void AfterBind() override {
    memberA_ = StoreMember(1001, "Aasen");
    memberB_ = StoreMember(1002, "Berg");
  }

  // Deliveries 501, 502, ... of member A, 10 crates and 400 kg each, queued
  // in that order.
  std::vector<TLeveringRecord> QueueDeliveries(int N) {
    std::vector<TLeveringRecord> out;
    for (int i = 0; i < N; ++i) {
      out.push_back(StoreDelivery(501 + i, memberA_, 1001, 10, 400));
      Queue(out.back());
    }
    return out;
  }

  // The running batch started from the queue (three ticks: "Neste 2",
  // "Neste 1", running).
  void StartFromQueue() {
    Ticks(3);
    ASSERT_TRUE(form_->LotRunning);
    ASSERT_EQ(form_->Running().Levering[0].LeveringNr, 501);
  }

  std::int32_t Nr(TMyEdit* Field) const { return Field->GetInt(); }

  std::int32_t memberA_ = 0, memberB_ = 0;
};

TEST_F(SorteringQueueFormTest, QueuedDeliveriesMoveUpOneStepATick) {
  QueueDeliveries(4);
  MakeForm();
  // Per tick: running batch, "Neste 1", "Neste 2".
  const struct {
    std::int32_t Running, Next1, Next2;
  } steps[] = {{0, 0, 501}, {0, 501, 502}, {501, 502, 503}, {501, 502, 503}};
  for (const auto& step : steps) {
    form_->RunOneTick();
    SCOPED_TRACE(std::to_string(step.Running) + "/" + std::to_string(step.Next1));
    EXPECT_EQ(form_->Running().Levering[0].LeveringNr, step.Running);
    EXPECT_EQ(Nr(form_->ELeveringNr1), step.Next1);
    EXPECT_EQ(Nr(form_->ELeveringNr2), step.Next2);
  }
  EXPECT_TRUE(form_->LotRunning);
  // The running batch shows the delivery, its member and its weighed kg.
  EXPECT_EQ(form_->ELeveringNr->text().toStdString(), "501");
  EXPECT_NE(form_->EMedlem->text().toStdString().find("1001"), std::string::npos);
  EXPECT_DOUBLE_EQ(form_->EKgInnveid->GetFloat(), 400);
  EXPECT_EQ(form_->EKassar->GetInt(), 10);
  EXPECT_EQ(form_->Running().MedlemFp, memberA_);
  EXPECT_EQ(form_->FKHovedGruppe->Text(), "EPLE");
  EXPECT_TRUE(form_->TimerActive());
}

TEST_F(SorteringQueueFormTest, SortingIsWrittenWithItsLockFromTheTickAfterATenthOfAKilo) {
  QueueDeliveries(1);
  MakeForm();
  StartFromQueue();
  // Below 0.1 kg nothing is written.
  TypeExitKg(1, 0.05);
  Ticks(2);
  EXPECT_EQ(form_->Running().Header.RecNo, 0);
  // The tick that first sees 5 kg recalculates; the next one writes.
  TypeExitKg(1, 5);
  form_->RunOneTick();
  EXPECT_EQ(form_->Running().Header.RecNo, 0);
  form_->RunOneTick();
  const std::int32_t fp = form_->Running().Header.RecNo;
  ASSERT_GT(fp, 0);
  EXPECT_TRUE(TdbView::IsLockedByMe(&form_->Running()));
  auto stored = Stored<TSorteringRecord>(sortings_, fp);
  EXPECT_NEAR(stored.KgSortert, 5, 1e-6);
  EXPECT_EQ(stored.Levering[0].LeveringNr, 501);
  // Later ticks keep writing the same record.
  TypeExitKg(2, 7);
  Ticks(2);
  EXPECT_EQ(form_->Running().Header.RecNo, fp);
  stored = Stored<TSorteringRecord>(sortings_, fp);
  EXPECT_NEAR(stored.KgSortert, 12, 1e-6);
  // Another client cannot take the sorting while the line holds it.
  std::unique_ptr<TClientSocket> socket;
  auto second = SecondLink(socket);
  ASSERT_TRUE(second);
  TSorteringRecord other{};
  EXPECT_FALSE(second->ReadRecord(sortings_.TableNo, fp, 1, &other, sizeof other) &&
               (other.Header.Flags & 2) != 0);
}

TEST_F(SorteringQueueFormTest, ALostLockReadsTheSortingAgain) {
  QueueDeliveries(1);
  MakeForm();
  StartFromQueue();
  TypeExitKg(1, 5);
  Ticks(2);
  ASSERT_GT(form_->Running().Header.RecNo, 0);
  // The record comes back without this client's lock and with a name the
  // server does not hold.
  form_->Running().Header.Flags &= static_cast<std::uint8_t>(~2u);
  form_->Running().MedlemNavn.set("Not on the server");
  form_->RunOneTick();
  EXPECT_NE(form_->Running().MedlemNavn.get(), "Not on the server");
  EXPECT_NE(form_->Caption().find("Sortering has lost write lock, Sortering re-read"),
            std::string::npos);
}

TEST_F(SorteringQueueFormTest, BatchNumberFollowsTheSetting) {
  StoreDelivery(501, memberA_, 1001, 10, 400);
  // 31 December at 18:30 (the session clock).
  const struct {
    std::int32_t Mode;
    std::string Expected;
  } cases[] = {{0, "501"}, {1, "311830"}, {7, "501"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Mode);
    TGradingSystemSettings settings;
    settings.BatchNoMode = c.Mode;
    UseSystemSettings(settings);
    MakeForm();
    ASSERT_TRUE(form_->ChooseLot(1, 501, false));
    EXPECT_EQ(form_->ELotNr->text().toStdString(), c.Expected);
    delete form_.data();
  }
}

TEST_F(SorteringQueueFormTest, RunningBatchNumbersAreTakenFromTheServerAndStoredAtTheEnd) {
  TGradingSystemSettings settings;
  settings.BatchNoMode = 2;
  UseSystemSettings(settings);
  ASSERT_TRUE(sortings_.SetLastBatchNo(41));
  QueueDeliveries(2);
  MakeForm();
  StartFromQueue();
  EXPECT_EQ(form_->ELotNr->text().toStdString(), "42");
  TypeExitKg(1, 50);
  Ticks(2);
  form_->BtnStartNextParti->click();
  EXPECT_EQ(sortings_.GetNextBatchNo(), 43);
  form_->RunOneTick();
  ASSERT_EQ(form_->Running().Levering[0].LeveringNr, 502);
  EXPECT_EQ(form_->ELotNr->text().toStdString(), "43");
}

TEST_F(SorteringQueueFormTest, FinishingSavesTheResultAndStartsTheNextBatch) {
  QueueDeliveries(2);
  MakeForm();
  StartFromQueue();
  // Class 1 on exit 1, class 4 (quality class 2) on exit 2, waste on exit 3.
  const std::int32_t classes[] = {1, 4, 13};
  const double kg[] = {120, 30, 10};
  for (int i = 0; i < 3; ++i) {
    form_->Running().Utgang[i].Klasse = static_cast<std::uint8_t>(classes[i]);
    form_->Running().Utgang[i].PrisGruppe = 70000 + i;  // low 16 bits kept
    TypeExitKg(i + 1, kg[i]);
  }
  now_ += 1.0 / 24;  // an hour of grading
  Ticks(2);
  const std::int32_t fp = form_->Running().Header.RecNo;
  ASSERT_GT(fp, 0);
  form_->Memo1->SetText("Fin frukt");

  form_->BtnStartNextParti->click();

  const auto s = Stored<TSorteringRecord>(sortings_, fp);
  EXPECT_NEAR(s.KgSortert, 160, 1e-6);
  EXPECT_NEAR(s.KgKlasse1, 120, 1e-6);
  EXPECT_NEAR(s.KgKlasse2, 30, 1e-6);
  EXPECT_NEAR(s.KgUtkast, 10, 1e-6);
  for (int i = 0; i < 3; ++i) {
    EXPECT_FLOAT_EQ(s.OrgKg[i], static_cast<float>(kg[i]));
    EXPECT_EQ(s.OrgPrisGruppe[i], static_cast<std::int16_t>((70000 + i) & 0xFFFF));
  }
  EXPECT_NEAR(s.KgInnveid, 400, 1e-6);
  EXPECT_EQ(s.KassarInnveid, 10);
  EXPECT_NEAR(s.KgPrKasse, 16, 1e-6);
  EXPECT_EQ(s.Anmerkning.get(), "Fin frukt");
  EXPECT_EQ(s.Maskin.get(), TestMachine);
  EXPECT_EQ(s.Dato, static_cast<std::int32_t>(std::floor(now_)));
  EXPECT_NEAR(s.SluttTid - s.StartTid, 1.0 / 24, 1e-6);
  EXPECT_EQ(s.Header.Flags & 2, 0);  // saved: the lock is given back
  // The day's sortings show it at the top, and the server lists it among
  // today's sortings of this machine and main group.
  ASSERT_GE(form_->View1->LineCount(), 1);
  EXPECT_EQ(form_->View1->LineFp(0), fp);
  form_->FKHovedGruppe->SetItem("EPLE");
  form_->RefreshSortedList();
  EXPECT_EQ(testsupport::LineFps(*form_->View1), std::vector<std::int32_t>{fp});

  // The form is empty again and the next tick starts "Neste 1".
  EXPECT_FALSE(form_->LotRunning);
  EXPECT_EQ(form_->Running().Header.RecNo, 0);
  EXPECT_EQ(form_->ELeveringNr->text().toStdString(), "");
  EXPECT_DOUBLE_EQ(form_->ExitKg(1), 0);
  EXPECT_TRUE(form_->TimerActive());
  form_->RunOneTick();
  EXPECT_EQ(form_->Running().Levering[0].LeveringNr, 502);
  EXPECT_TRUE(form_->LotRunning);
}

TEST_F(SorteringQueueFormTest, TheCommentsTypedAreSavedWithTheSorting) {
  QueueDeliveries(1);
  MakeForm();
  StartFromQueue();
  TypeExitKg(1, 380);
  Ticks(2);
  const std::int32_t fp = form_->Running().Header.RecNo;
  ASSERT_GT(fp, 0);
  // Typed into the two memos as the grader does.
  for (TNoteMemo* memo : {form_->Memo1, form_->Memo2}) {
    QApplication::setActiveWindow(form_);
    memo->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(memo, memo == form_->Memo1 ? "Fin frukt" : "Lager 3");
    QApplication::processEvents();
  }
  EXPECT_EQ(form_->Memo1->Text(), "Fin frukt");
  EXPECT_EQ(form_->Memo2->Text(), "Lager 3");

  form_->BtnStartNextParti->click();

  const auto s = Stored<TSorteringRecord>(sortings_, fp);
  EXPECT_EQ(s.Anmerkning.get(), "Fin frukt");
  EXPECT_EQ(s.AnmerkningLager.get(), "Lager 3");
}

TEST_F(SorteringQueueFormTest, FinishButtonCaptionFollowsNextOne) {
  QueueDeliveries(1);
  MakeForm();
  form_->UpdateNextLotButton();
  EXPECT_FALSE(form_->BtnStartNextParti->isEnabled());
  StartFromQueue();
  const struct {
    std::string Next1;
    std::string Caption;
  } cases[] = {{"", "Save Sorting (manual)"},
               {"7", "Save Sorting (manual)"},
               {"77", "Save and Shift to next batch (Manual)"}};
  for (const auto& c : cases) {
    form_->ELeveringNr1->setText(QString::fromStdString(c.Next1));
    form_->UpdateNextLotButton();
    EXPECT_TRUE(form_->BtnStartNextParti->isEnabled());
    EXPECT_EQ(form_->BtnStartNextParti->text().toStdString(), c.Caption) << c.Next1;
  }
}

TEST_F(SorteringQueueFormTest, SkipKeepsTheMainGroupAndTheNextTickTakesNextOne) {
  QueueDeliveries(3);
  MakeForm();
  StartFromQueue();
  TypeExitKg(1, 5);
  Ticks(2);
  const std::int32_t fp = form_->Running().Header.RecNo;
  ASSERT_GT(fp, 0);
  form_->BtnSkipSort->click();
  EXPECT_EQ(form_->Running().Header.RecNo, 0);
  EXPECT_EQ(form_->ELeveringNr->text().toStdString(), "");
  EXPECT_EQ(form_->FKHovedGruppe->Text(), "EPLE");
  EXPECT_TRUE(form_->LotRunning);
  // The dropped batch stays on the server as last written.
  EXPECT_NEAR(Stored<TSorteringRecord>(sortings_, fp).KgSortert, 5, 1e-6);
  form_->RunOneTick();
  EXPECT_EQ(form_->Running().Levering[0].LeveringNr, 502);
  EXPECT_EQ(Nr(form_->ELeveringNr1), 503);
}

TEST_F(SorteringQueueFormTest, ReReadEmptiesTheBatchesAndFillsThemFromTheQueueStart) {
  QueueDeliveries(3);
  MakeForm();
  StartFromQueue();
  form_->BtReReadQueue->click();
  EXPECT_EQ(form_->ELeveringNr->text().toStdString(), "");
  EXPECT_EQ(form_->ELeveringNr1->text().toStdString(), "");
  EXPECT_EQ(form_->ELeveringNr2->text().toStdString(), "");
  EXPECT_EQ(form_->FKHovedGruppe->Text(), "");
  EXPECT_DOUBLE_EQ(form_->QueueCursor, 0);
  EXPECT_TRUE(form_->TimerActive());
  // The queue is read again from its start: 501 comes back first.
  Ticks(3);
  EXPECT_EQ(form_->Running().Levering[0].LeveringNr, 501);
  EXPECT_EQ(Nr(form_->ELeveringNr1), 502);
}

TEST_F(SorteringQueueFormTest, ClearingTheQueueAsksDeletesAndSaysHowMany) {
  QueueDeliveries(3);
  MakeForm();
  Ticks(1);
  ASSERT_EQ(Nr(form_->ELeveringNr2), 501);
  // "No" keeps the queue.
  ui_.Answers.push_back(mrNo);
  form_->BtnDelQueue->click();
  EXPECT_EQ(Nr(form_->ELeveringNr2), 501);
  ui_.Answers.push_back(mrYes);
  form_->BtnDelQueue->click();
  EXPECT_TRUE(MessageShown("Delete all in queue for " + TestMachine));
  EXPECT_EQ(LastMessage(), "Deleted 3 records");
  Ticks(3);
  EXPECT_EQ(form_->ELeveringNr2->text().toStdString(), "");
  EXPECT_EQ(form_->Running().Levering[0].LeveringNr, 0);
}

TEST_F(SorteringQueueFormTest, ABatchTakesFiveDeliveriesOfOneProducerAndNoSixth) {
  for (int i = 0; i < 6; ++i) StoreDelivery(601 + i, memberA_, 1001, 2, 50);
  StoreDelivery(700, memberB_, 1002, 2, 50);
  MakeForm();
  ASSERT_TRUE(form_->ChooseLot(1, 601, false));
  EXPECT_TRUE(form_->LotRunning);
  // Another producer's delivery is refused before anything changes.
  EXPECT_FALSE(form_->ChooseLot(1, 700, true));
  EXPECT_EQ(LastMessage(), "Deliveries have to be from the same producer");
  for (int i = 1; i < 5; ++i) ASSERT_TRUE(form_->ChooseLot(1, 601 + i, true)) << i;
  EXPECT_EQ(form_->ELeveringNr->text().toStdString(), "601,602,603,604,605");
  EXPECT_DOUBLE_EQ(form_->EKgInnveid->GetFloat(), 250);
  EXPECT_EQ(form_->EKassar->GetInt(), 10);
  EXPECT_FALSE(form_->ChooseLot(1, 606, true));
  EXPECT_EQ(LastMessage(), "Max deliveries = 5");
  EXPECT_EQ(form_->ELeveringNr->text().toStdString(), "601,602,603,604,605");
  // Choosing without "add" starts a new batch from that delivery alone.
  ASSERT_TRUE(form_->ChooseLot(1, 606, false));
  EXPECT_EQ(form_->ELeveringNr->text().toStdString(), "606");
}

TEST_F(SorteringQueueFormTest, CombineAddsNextOneOrRefusesAndKeepsIt) {
  for (int i = 0; i < 6; ++i) StoreDelivery(601 + i, memberA_, 1001, 2, 50);
  StoreDelivery(700, memberB_, 1002, 2, 50);
  MakeForm();
  ASSERT_TRUE(form_->ChooseLot(1, 601, false));
  // Another producer in "Neste 1": refused, kept.
  ASSERT_TRUE(form_->ChooseLot(2, 700, false));
  ui_.Answers.push_back(mrYes);
  form_->BtnCombine->click();
  EXPECT_EQ(LastMessage(), "Producers does not match");
  EXPECT_EQ(Nr(form_->ELeveringNr1), 700);
  // The same producer: added, "Neste 1" emptied.
  ASSERT_TRUE(form_->ChooseLot(2, 602, false));
  ui_.Answers.push_back(mrYes);
  form_->BtnCombine->click();
  EXPECT_EQ(form_->ELeveringNr->text().toStdString(), "601,602");
  EXPECT_EQ(form_->ELeveringNr1->text().toStdString(), "");
  // A full batch refuses and keeps "Neste 1".
  for (int i = 2; i < 5; ++i) ASSERT_TRUE(form_->ChooseLot(1, 601 + i, true));
  ASSERT_TRUE(form_->ChooseLot(2, 606, false));
  ui_.Answers.push_back(mrYes);
  form_->BtnCombine->click();
  EXPECT_EQ(LastMessage(), "Max deliveries = 5");
  EXPECT_EQ(Nr(form_->ELeveringNr1), 606);
  EXPECT_EQ(form_->ELeveringNr->text().toStdString(), "601,602,603,604,605");
}

// Entries and kg of a delivery in the grading queues, as the server counts
// them.
struct TQueued {
  std::int32_t Entries = 0;
  double Kg = 0;
};

TEST_F(SorteringQueueFormTest, AGradedDeliveryIsNotOfferedAgainAfterReReadingTheQueue) {
  const auto queued = QueueDeliveries(2);
  MakeForm();
  StartFromQueue();
  TypeExitKg(1, 380);
  Ticks(2);
  ASSERT_GT(form_->Running().Header.RecNo, 0);
  form_->BtnStartNextParti->click();
  // (The client reads no totals for a delivery with no entry.)
  const auto inQueue = [&](const TLeveringRecord& l) {
    TQueued q;
    std::int32_t crates = 0;
    if (!queue_.GetWeighedTotals(l.Header.RecNo, q.Kg, crates, q.Entries)) q = TQueued{};
    return q;
  };
  // The saved sorting took 501 out of the line's queue; 502 still waits.
  EXPECT_EQ(inQueue(queued[0]).Entries, 0);
  EXPECT_EQ(inQueue(queued[1]).Entries, 1);

  form_->BtReReadQueue->click();
  Ticks(3);
  EXPECT_EQ(form_->Running().Levering[0].LeveringNr, 502);
  EXPECT_EQ(form_->ELeveringNr1->text().toStdString(), "");
  EXPECT_EQ(form_->ELeveringNr2->text().toStdString(), "");

  // Choosing the graded delivery by hand asks first; "No" keeps the batch.
  ui_.Answers.push_back(mrNo);
  EXPECT_FALSE(form_->ChooseLot(1, 501, false));
  EXPECT_TRUE(MessageShown("Delivery 501 already packed"));
  EXPECT_TRUE(MessageShown("Grade it again?"));
  EXPECT_EQ(form_->Running().Levering[0].LeveringNr, 502);
  // "Yes" grades it again.
  ui_.Answers.push_back(mrYes);
  EXPECT_TRUE(form_->ChooseLot(1, 501, false));
  EXPECT_EQ(form_->Running().Levering[0].LeveringNr, 501);
}

TEST_F(SorteringQueueFormTest, ADeliveryStandsInTheLinesQueueOnce) {
  // Sent to the line twice from the goods receipt: one entry, with what was
  // sent last.
  const auto d = StoreDelivery(501, memberA_, 1001, 10, 400);
  ASSERT_TRUE(queue_.AddToQueue(d.Header.RecNo, TestMachine, 400, 10, 0));
  ASSERT_TRUE(queue_.AddToQueue(d.Header.RecNo, TestMachine, 540, 12, 0));
  double kg = 0;
  std::int32_t crates = 0, entries = 0;
  ASSERT_TRUE(queue_.GetWeighedTotals(d.Header.RecNo, kg, crates, entries));
  EXPECT_EQ(entries, 1);
  EXPECT_DOUBLE_EQ(kg, 540);
  EXPECT_EQ(crates, 12);

  // A silo of one delivery of 540 kg, chosen as the line's source: the
  // line queues it once however many ticks find nothing after it.
  TSiloRecord silo{};
  silos_.InitRecord(&silo);
  silo.Navn.set("Silo 1");
  silo.Storrelse = 10000;
  ASSERT_TRUE(silos_.WriteRecord(&silo));
  const auto s = StoreDelivery(601, memberB_, 1002, 12, 540);
  ASSERT_TRUE(siloMoves_.AddMovement(silo.Header.RecNo, s.Header.RecNo, 540, 0, 0, 0, 0, "", "in"));
  MakeForm("LINE2");
  form_->ChooseSilo(silo.Header.RecNo);
  Ticks(6);
  ASSERT_TRUE(queue_.GetWeighedTotals(s.Header.RecNo, kg, crates, entries));
  EXPECT_EQ(entries, 1);
  EXPECT_DOUBLE_EQ(kg, 540);
  EXPECT_EQ(form_->Running().Levering[0].LeveringNr, 601);
  EXPECT_EQ(form_->ELeveringNr1->text().toStdString(), "");
  EXPECT_EQ(form_->ELeveringNr2->text().toStdString(), "");
}

TEST_F(SorteringQueueFormTest, SiloGrowthOfAKiloOrLessIsCarriedUntilItPasses) {
  TSiloRecord silo{};
  silos_.InitRecord(&silo);
  silo.Navn.set("Silo 1");
  silo.Storrelse = 10000;
  ASSERT_TRUE(silos_.WriteRecord(&silo));
  const auto d = StoreDelivery(501, memberA_, 1001, 10, 400);
  ASSERT_TRUE(siloMoves_.AddMovement(silo.Header.RecNo, d.Header.RecNo, 100, 0, 0, 0, 0, "", "in"));
  ASSERT_EQ(siloMoves_.GetDeliveryKgInSilos(d.Header.RecNo), 100);
  MakeForm();
  form_->SiloFp = silo.Header.RecNo;
  ASSERT_TRUE(form_->ChooseLot(1, 501, false));
  // Sorted kg, ticks run, then the delivery's kg left in silos.
  const struct {
    double Kg;
    std::int32_t LeftInSilo;
  } steps[] = {{0.6, 100}, {1.0, 100}, {3.0, 97}, {3.5, 97}, {5.0, 95}};
  for (const auto& step : steps) {
    TypeExitKg(1, step.Kg);
    Ticks(2);
    EXPECT_EQ(siloMoves_.GetDeliveryKgInSilos(d.Header.RecNo), step.LeftInSilo) << step.Kg;
  }
  // The kg going in are the delivery's kg in silos.
  EXPECT_EQ(form_->EKgInnveid->GetInt(), 95);
  EXPECT_EQ(form_->EKassar->text().toStdString(), "----");
}

TEST_F(SorteringQueueFormTest, PauseReadsNothingAndKeepsTheTimer) {
  QueueDeliveries(1);
  MakeForm();
  form_->cStopUpdate->setChecked(true);
  Ticks(3);
  EXPECT_EQ(form_->ELeveringNr2->text().toStdString(), "");
  EXPECT_FALSE(form_->LotRunning);
  EXPECT_TRUE(form_->TimerActive());
}

TEST_F(SorteringQueueFormTest, ABlankMachineStopsTheTimerAndChoosingOneStartsIt) {
  QueueDeliveries(1);
  MakeForm("");
  form_->FKMaskin->SetItem("");
  form_->RunOneTick();
  EXPECT_FALSE(form_->TimerActive());
  EXPECT_EQ(LastMessage(), "Machine name missing");
  ChooseCode(form_->FKMaskin, TestMachine);
  EXPECT_EQ(form_->MachineQueueName, TestMachine);
  EXPECT_TRUE(form_->TimerActive());
  form_->RunOneTick();
  EXPECT_EQ(Nr(form_->ELeveringNr2), 501);
}

// A new line (no machine in its settings) opens on its setup page and waits
// for the machine: no error on opening the window or its pages, nor while
// the machine's code is typed over; "Lagre" of the setup still refuses a
// blank machine, and the typed machine starts the line.
TEST_F(SorteringQueueFormTest, ANewLineWaitsForItsMachineWithoutAnError) {
  QueueDeliveries(1);
  MakeForm("");
  form_->FKMaskin->SetItem("");
  form_->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form_));
  EXPECT_EQ(form_->PageControl1->currentWidget(), form_->TabOppsett);
  EXPECT_FALSE(form_->TimerActive());
  QTabBar* tabs = form_->PageControl1->tabBar();
  for (int page : {0, 2, 1, 2}) {
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(page).center());
    EXPECT_EQ(form_->PageControl1->currentIndex(), page);
  }
  EXPECT_FALSE(form_->TimerActive());
  EXPECT_TRUE(MessageTexts().empty()) << LastMessage();

  testsupport::TypeOver(form_->FKMaskin->lineEdit(), TestMachine);
  EXPECT_EQ(form_->MachineQueueName, TestMachine);
  EXPECT_TRUE(form_->TimerActive());
  // Typed over again: emptied on the way, the line waits quietly.
  form_->FKMaskin->lineEdit()->selectAll();
  QTest::keyClick(form_->FKMaskin->lineEdit(), Qt::Key_Backspace);
  EXPECT_FALSE(form_->TimerActive());
  EXPECT_TRUE(MessageTexts().empty()) << LastMessage();
  {
    testsupport::MessageAnswerer answer(mrOk);
    form_->BtnSaveCamelonPath->click();
    ASSERT_EQ(answer.texts.size(), 1u);
    EXPECT_NE(answer.texts[0].find("Machine name missing"), std::string::npos);
  }

  QTest::keyClicks(form_->FKMaskin->lineEdit(), QString::fromStdString(TestMachine));
  EXPECT_TRUE(form_->TimerActive());
  form_->RunOneTick();
  EXPECT_EQ(Nr(form_->ELeveringNr2), 501);
}

TEST_F(SorteringQueueFormTest, LogKeepsTheNewestLinesFirstAndIsCutToFiveHundred) {
  MakeForm();
  for (int i = 1; i <= 1001; ++i) form_->AddLogLine("line " + std::to_string(i));
  QStringList lines = form_->MLog->toPlainText().split('\n');
  EXPECT_EQ(lines.size(), 1001);
  form_->AddLogLine("line 1002");
  lines = form_->MLog->toPlainText().split('\n');
  EXPECT_EQ(lines.size(), 501);
  EXPECT_TRUE(lines.first().endsWith(" line 1002"));
  EXPECT_TRUE(lines.last().endsWith(" line 502"));
  form_->cPauseMessages->setChecked(true);
  form_->AddLogLine("paused");
  EXPECT_FALSE(form_->MLog->toPlainText().contains("paused"));
}

TEST_F(SorteringQueueFormTest, KgPerCrateShowsFewerDecimalsForMoreKg) {
  testsupport::FixedFormat format{'.'};
  MakeForm();
  const struct {
    const char* Kg;
    const char* Crates;
    std::string Shown;
  } cases[] = {{"1234", "10", "123 kg/box"},
               {"456", "10", "45.6 kg/box"},
               {"55", "10", "5.50 kg/box"},
               {"55", "0", ""},
               {"55", "", ""}};
  for (const auto& c : cases) {
    form_->EKgInnveid->setText(c.Kg);
    form_->EKassar->setText(c.Crates);
    EXPECT_EQ(form_->LKgPrKasse->text().toStdString(), c.Shown) << c.Kg << "/" << c.Crates;
  }
}

TEST_F(SorteringQueueFormTest, CommentLabelsAddTheirTextBeforeTheBracket) {
  MakeForm();
  ChooseCode(form_->FKHovedGruppe, "EPLE");  // no code record: the standard texts
  EXPECT_EQ(form_->LKommentar[1]->text().toStdString(), "Rote (Rotten)");
  EXPECT_EQ(form_->LKommentar[8]->text().toStdString(), "Kork (cork)");
  EXPECT_EQ(form_->LKommentar[9]->text().toStdString(), "");
  form_->Memo1->SetText("");
  QTest::mouseClick(form_->LKommentar[1], Qt::LeftButton);
  QTest::mouseClick(form_->LKommentar[2], Qt::LeftButton);
  EXPECT_EQ(form_->Memo1->Text(), "Rote, Slag");
  QTest::mouseClick(form_->LKommentar[0], Qt::LeftButton);
  EXPECT_EQ(form_->Memo1->Text(), "");
}

TEST_F(SorteringQueueFormTest, AScaleNumberOutsideTheSixIsTakenAsNone) {
  QueueDeliveries(1);
  MakeForm();
  StartFromQueue();
  form_->KgInScale = 7;
  form_->RunOneTick();
  EXPECT_EQ(form_->KgInScale, 0);
  // Without a scale the kg going in are the weighed kg of the deliveries.
  EXPECT_DOUBLE_EQ(form_->EKgInnveid->GetFloat(), 400);
}

}  // namespace
}  // namespace gradingtest
