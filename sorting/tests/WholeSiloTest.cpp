// A whole silo graded as one batch against a real StandInServer: the silo
// chosen on the setup page queues its producers in the order their fruit
// went in, the producer changes at the kg his share ends, and at the end the
// result is shared out into a sorting per producer.

#include <gtest/gtest.h>

#include <QTest>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "records/deliveries/SiloRecord.h"
#include "sorting/queue/WholeSilo.h"
#include "sorting/tests/GradingLineTestSupport.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/ViewLines.h"
#include "ui/forms/Myedits.h"
#include "ui/grid/MyView.h"

namespace {

using gradingtest::GradingLineSession;

// ---- the shares, as tables of cases ------------------------------------------

TEST(WholeSiloShares, TheProducerAtEachKgOfTheRun) {
  TWholeSilo silo(7);
  silo.AddEntry(1, 101, 100);
  silo.AddEntry(2, 102, 200);
  silo.AddEntry(3, 103, 700);
  EXPECT_EQ(silo.TotalKg(), 1000);
  const struct {
    std::int32_t Kg;
    std::int32_t Delivery;  // 0: none
  } cases[] = {{0, 101},   {99, 101},  {100, 102}, {299, 102},
               {300, 103}, {999, 103}, {1000, 0},  {5000, 0}};
  for (const auto& c : cases) {
    std::int32_t d = 0;
    EXPECT_EQ(silo.FindProducerAtKg(c.Kg, d), c.Delivery != 0) << c.Kg;
    if (c.Delivery) EXPECT_EQ(d, c.Delivery) << c.Kg;
  }
  const struct {
    std::int32_t EntryKg;
    double Share;
  } shares[] = {{100, 50}, {200, 100}, {700, 350}};
  for (const auto& s : shares) EXPECT_DOUBLE_EQ(WholeSiloShare(500, 1000, s.EntryKg), s.Share);
  EXPECT_EQ(WholeSiloShare(500, 0, 100), 0) << "an empty silo shares nothing";
}

// ---- the grading line ------------------------------------------------------------

class WholeSilo : public GradingLineSession {
 protected:
  void AfterBind() override {
    GradingLineSession::AfterBind();
    TGradingSystemSettings sys;
    sys.SortToSilo = true;
    UseSystemSettings(sys);
    TSiloRecord s;
    std::memset(&s, 0, sizeof s);
    silos_.InitRecord(&s);
    s.Navn.set("SILO A");
    s.Storrelse = 100000;
    ASSERT_TRUE(silos_.WriteRecord(&s));
    silo_ = s.Header.RecNo;
    // Three producers put 100, 200 and 700 kg into it, in that order.
    const double kg[] = {100, 200, 700};
    for (int i = 0; i < 3; ++i) {
      const std::int32_t member = StoreMember(81 + i, "Produsent " + std::to_string(81 + i));
      delivery_[i] = StoreDelivery(901 + i, member, 81 + i, 10, kg[i], [i](TLeveringRecord& l) {
        l.ProdusentNavn.set("Produsent " + std::to_string(81 + i));
      });
      ASSERT_TRUE(siloMoves_.AddMovement(silo_, delivery_[i].Header.RecNo, kg[i], 0, 0, 0, 0,
                                         "", "inn"));
    }
  }

  // The line with the silo chosen and the whole silo taken (yes to the
  // question), its first three ticks run: the first producer is graded,
  // the other two wait.
  TSorteringBaseQueForm* LineOnTheSilo() {
    TSorteringBaseQueForm* f = MakeForm();
    const int index = f->DBLookupSilo->findText("SILO A");
    EXPECT_GT(index, 0);
    ui_.Answers.push_back(mrYes);
    testsupport::ChooseIndex(f->DBLookupSilo, index);
    f->Timer1->stop();  // the test runs the ticks
    EXPECT_TRUE(f->WholeSiloMode);
    EXPECT_NE(f->Caption().find("SILO A"), std::string::npos) << f->Caption();
    Ticks(3);
    return f;
  }

  // The exits' kg as the operator types them: Kg sorted in all.
  void Sorted(TSorteringBaseQueForm* f, double Kg) {
    (void)f;
    TypeExitKg(1, Kg);
    Ticks(1);
  }

  // The stored sortings by member number.
  std::map<std::int32_t, TSorteringRecord> Sortings() {
    std::map<std::int32_t, TSorteringRecord> all;
    std::int32_t pos = 0;
    TSorteringRecord s{};
    while (sortings_.ReadNext(pos, 0, 1, &s)) all[s.MedlemsNr] = s;
    return all;
  }

  std::int32_t silo_ = 0;
  TLeveringRecord delivery_[3]{};
};

TEST_F(WholeSilo, TheProducersAreQueuedInTheOrderTheirFruitWentIn) {
  TSorteringBaseQueForm* f = LineOnTheSilo();
  EXPECT_EQ(f->ELeveringNr->text(), "901");
  EXPECT_EQ(f->ELeveringNr1->text(), "902");
  EXPECT_EQ(f->ELeveringNr2->text(), "903");
  // The queue holds each share once, with its kg, silo and movement.
  double cursor = 0;
  std::vector<std::int32_t> queued;
  std::int32_t fp = 0;
  while (queue_.NextInQueue(gradingtest::TestMachine, cursor, fp) && fp > 0 && queued.size() < 9)
    queued.push_back(fp);
  ASSERT_EQ(queued.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(queued[i], delivery_[i].Header.RecNo) << i;
}

TEST_F(WholeSilo, TheProducerChangesWhereHisShareEndsAndTheResultIsSharedOut) {
  TSorteringBaseQueForm* f = LineOnTheSilo();
  ASSERT_EQ(f->ELeveringNr->text(), "901");
  const struct {
    double Kg;
    const char* Delivery;
  } run[] = {{99, "901"}, {100, "902"}, {299, "902"}, {300, "903"}, {500, "903"}};
  for (const auto& step : run) {
    Sorted(f, step.Kg);
    EXPECT_EQ(f->ELeveringNr->text(), step.Delivery) << step.Kg << " kg";
  }
  EXPECT_TRUE(f->EMedlem->text().startsWith("83 ")) << f->EMedlem->text().toStdString();
  // The last producer's turn: the emptied queue does not take the silo's
  // contents in again.
  EXPECT_TRUE(f->ELeveringNr1->text().isEmpty());
  EXPECT_TRUE(f->ELeveringNr2->text().isEmpty());
  double cursor = 0;
  std::int32_t fp = 0, entries = 0;
  while (queue_.NextInQueue(gradingtest::TestMachine, cursor, fp) && fp > 0 && entries < 20)
    ++entries;
  EXPECT_LE(entries, 3) << "the silo's shares are queued once";
  EXPECT_EQ(f->EKgSortert->GetFloat(), 500) << "the exits keep their kg over the changes";

  // The finish shows the shares; the operator accepts them.
  std::vector<std::string> shown;
  testsupport::WhenModal<TSorteringFordelSilo>([&shown](TSorteringFordelSilo* d) {
    for (std::int32_t line = 0; line < d->View1->LineCount(); ++line)
      shown.push_back(d->View1->Cell(line, 1) + ":" + d->View1->Cell(line, 2) + ":" +
                      d->View1->Cell(line, 3));
    QTest::mouseClick(d->BtnOK, Qt::LeftButton);
  });
  QTest::mouseClick(f->BtnStartNextParti, Qt::LeftButton);
  EXPECT_EQ(shown, (std::vector<std::string>{"901:100:50", "902:200:100", "903:700:350"}));

  // A sorting of each producer's own, each marked as a share of a silo.
  const auto stored = Sortings();
  ASSERT_EQ(stored.size(), 3u);
  const struct {
    std::int32_t Member;
    std::int32_t Delivery;
    double SiloKg, Kg;
  } want[] = {{81, 901, 100, 50}, {82, 902, 200, 100}, {83, 903, 700, 350}};
  std::vector<std::int32_t> numbers;
  for (const auto& w : want) {
    ASSERT_EQ(stored.count(w.Member), 1u) << w.Member;
    const TSorteringRecord& s = stored.at(w.Member);
    EXPECT_EQ(s.Levering[0].LeveringNr, w.Delivery);
    EXPECT_EQ(s.Levering[0].LeveringFp, delivery_[w.Member - 81].Header.RecNo);
    EXPECT_DOUBLE_EQ(s.KgInnveid, w.SiloKg);
    EXPECT_NEAR(s.KgSortert, w.Kg, 1e-3);
    EXPECT_NEAR(s.Utgang[0].Kg, w.Kg, 1e-3);
    EXPECT_NEAR(s.OrgKg[0], w.Kg, 1e-3);
    EXPECT_EQ(s.Header.UserCtl & 1, 1);
    EXPECT_NE(s.AnmerkningLager.get().find("SILO A"), std::string::npos);
    numbers.push_back(s.Header.RecNo);
  }
  EXPECT_NE(numbers[0], numbers[1]);
  EXPECT_NE(numbers[1], numbers[2]);
  EXPECT_NE(numbers[0], numbers[2]);
  EXPECT_FALSE(f->WholeSiloMode) << "the silo's grading ended with its batch";
}

TEST_F(WholeSilo, AProducerSetToNothingIsLeftOut) {
  TSorteringBaseQueForm* f = LineOnTheSilo();
  Sorted(f, 500);
  testsupport::WhenModal<TSorteringFordelSilo>([](TSorteringFordelSilo* d) {
    testsupport::TypeIntoCell(*d->View1, d->View1->LineFp(1), 3, "0");
    QTest::mouseClick(d->BtnOK, Qt::LeftButton);
  });
  QTest::mouseClick(f->BtnStartNextParti, Qt::LeftButton);
  const auto stored = Sortings();
  EXPECT_EQ(stored.count(82), 0u);
  ASSERT_EQ(stored.count(81), 1u);
  ASSERT_EQ(stored.count(83), 1u);
}

TEST_F(WholeSilo, AnUnreadableDeliveryStopsTheSharingAndSaysWhich) {
  TSorteringBaseQueForm* f = LineOnTheSilo();
  Sorted(f, 500);
  const std::int32_t gone = delivery_[1].Header.RecNo;
  ASSERT_TRUE(deliveries_.DeleteRecord(gone, 0, 0, 1, ""));
  EXPECT_FALSE(testsupport::OpensModal(
      [f] { QTest::mouseClick(f->BtnStartNextParti, Qt::LeftButton); }));
  EXPECT_TRUE(MessageShown("fp " + std::to_string(gone))) << LastMessage();
  // The batch is kept whole as one sorting.
  const auto stored = Sortings();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_NEAR(stored.begin()->second.KgSortert, 500, 1e-3);
}

TEST_F(WholeSilo, NothingSortedSharesNothing) {
  TSorteringBaseQueForm* f = LineOnTheSilo();
  EXPECT_FALSE(testsupport::OpensModal(
      [f] { QTest::mouseClick(f->BtnStartNextParti, Qt::LeftButton); }));
  EXPECT_LE(Sortings().size(), 1u);
}

}  // namespace
