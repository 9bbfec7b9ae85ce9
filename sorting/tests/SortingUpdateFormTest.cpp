// The form of the deliveries' sorted-kg update against a real stand-in:
// opening with the default main group and this year, a run followed to
// "DONE" with its status line and log, a stop asked for, and the status
// line of a reply without "|".

#include <QApplication>
#include <QTimer>

#include "records/sorting/SorteringRecord.h"
#include "sorting/tests/GradingLineTestSupport.h"
#include "sorting/update/LevOppdaterSorteringData.h"
#include "ui/forms/Myedits.h"

namespace {

// The tests store deliveries and sortings, start the update from the form's button and call its
// poll by hand instead of waiting for the timer. The timer's active state tells whether a run is
// still followed. Once it has stopped, the status line, the log and the deliveries' stored kg are
// checked. The status text is also tested alone, without a form.
class SortingUpdateForm : public gradingtest::GradingLineSession {
 protected:
  // Links the sorting to a delivery through its first delivery entry only. Several sortings may
  // point to the same delivery, and the update adds up their kg.
  std::int32_t AddSorting(std::int32_t Day, double Kg, std::int32_t DeliveryFp) {
    auto s = std::make_unique<TSorteringRecord>();
    std::memset(s.get(), 0, sizeof *s);
    sortings_.InitRecord(s.get());
    s->Dato = Day;
    s->Hovedgruppe.set("EPLE");
    s->KgSortert = Kg;
    s->Levering[0].LeveringFp = DeliveryFp;
    EXPECT_TRUE(sortings_.WriteRecord(s.get()));
    return s->Header.RecNo;
  }
  // Polls as the timer does until "DONE" (at most Max ticks).
  void PollToDone(TLevOppdaterSorteringData& F, int Max = 10) {
    // The limit lets a run that never reports "DONE" fail the checks that follow instead of
    // hanging the test.
    for (int i = 0; i < Max && F.Timer1->isActive(); ++i) F.Poll();
  }
};

TEST_F(SortingUpdateForm, ARunIsFollowedToDoneAndWritesTheDeliveries) {
  const std::int32_t member = StoreMember(1001, "Aasen");
  const std::int32_t d1 = StoreDelivery(11, member, 1001, 5, 1000).Header.RecNo;
  const std::int32_t d2 = StoreDelivery(12, member, 1001, 5, 1000).Header.RecNo;
  int day = 0, month = 0, year = 0;
  DecodeDateDMY(TodayDayNumber(), day, month, year);
  // Two sortings of one delivery: 700 + 300 gives the 1000 kg expected in the status line, the log
  // and the record.
  AddSorting(EncodeDayNumber(2, 3, year), 700, d1);
  AddSorting(EncodeDayNumber(2, 3, year), 300, d1);
  AddSorting(EncodeDayNumber(5, 1, year - 1), 999, d2);  // last year: outside

  auto* f = new TLevOppdaterSorteringData(nullptr);
  EXPECT_EQ(f->FKHovedgruppe->Text(), "EPLE");
  EXPECT_EQ(f->DFra->GetDayNumber(), EncodeDayNumber(1, 1, year));
  EXPECT_EQ(f->DTil->GetDayNumber(), EncodeDayNumber(31, 12, year));
  EXPECT_FALSE(f->BtnStopp->isEnabled());
  EXPECT_FALSE(f->Timer1->isActive());
  EXPECT_EQ(f->Timer1->interval(), 1000);

  f->BtnOppdater->click();
  ASSERT_TRUE(f->Timer1->isActive());
  EXPECT_TRUE(f->BtnStopp->isEnabled());
  PollToDone(*f);
  EXPECT_FALSE(f->Timer1->isActive());
  EXPECT_FALSE(f->BtnStopp->isEnabled());
  EXPECT_TRUE(f->BtnOppdater->isEnabled());
  EXPECT_EQ(f->LStatus->text().toStdString(),
            "DONE: fp = " + std::to_string(d1) + ", kg changed 1000");
  // The log shows the delivery's kg before and after the update.
  EXPECT_NE(f->MLog->toPlainText().toStdString().find("0 -> 1000 kg"), std::string::npos);
  EXPECT_DOUBLE_EQ(Stored<TLeveringRecord>(deliveries_, d1).KgSortert, 1000);
  EXPECT_DOUBLE_EQ(Stored<TLeveringRecord>(deliveries_, d2).KgSortert, 0);
  delete f;
}

TEST_F(SortingUpdateForm, StopKeepsPollingUntilTheServerSaysDone) {
  const std::int32_t member = StoreMember(1001, "Aasen");
  std::vector<std::int32_t> deliveries;
  for (int i = 0; i < 3; ++i) {
    deliveries.push_back(StoreDelivery(20 + i, member, 1001, 5, 1000).Header.RecNo);
    // The deliveries get 100, 200 and 300 kg, so each stored value can be traced to its own
    // sorting.
    AddSorting(TodayDayNumber(), 100 * (i + 1), deliveries.back());
  }
  auto* f = new TLevOppdaterSorteringData(nullptr);
  f->BtnOppdater->click();
  ASSERT_TRUE(f->Timer1->isActive());
  f->Poll();  // the first sorting
  f->BtnStopp->click();
  EXPECT_FALSE(f->BtnStopp->isEnabled());
  EXPECT_TRUE(f->Timer1->isActive()) << "still polling until the server reports DONE";
  EXPECT_EQ(f->LStatus->text().toStdString().rfind("STOPPING: ", 0), 0u);
  PollToDone(*f);
  EXPECT_FALSE(f->Timer1->isActive());
  EXPECT_TRUE(f->BtnOppdater->isEnabled());
  EXPECT_DOUBLE_EQ(Stored<TLeveringRecord>(deliveries_, deliveries[0]).KgSortert, 100);
  // The last delivery is untouched, which shows that the stop took effect. Whether the second was
  // reached is left unchecked.
  EXPECT_DOUBLE_EQ(Stored<TLeveringRecord>(deliveries_, deliveries[2]).KgSortert, 0);
  delete f;
}

TEST(SortingUpdateStatus, TheStatusLineSplitsAtTheFirstBar) {
  EXPECT_EQ(TLevOppdaterSorteringData::StatusText("RUNNING", "12|40"),
            "RUNNING: fp = 12, kg changed 40");
  // Without a bar the whole reply is taken as the fp and the kg part stays empty.
  EXPECT_EQ(TLevOppdaterSorteringData::StatusText("DONE", "12"), "DONE: fp = 12, kg changed ");
  EXPECT_EQ(TLevOppdaterSorteringData::StatusText("DONE", "1|2|3"), "DONE: fp = 1, kg changed 2|3");
}

}  // namespace
