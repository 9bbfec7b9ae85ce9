// The spraying overview's lines as the StandInServer's journal lists give
// them: one grower's treatments of the chosen year in date order, the
// treatment group's filter, and everybody's when no grower is chosen.

#include <gtest/gtest.h>

#include <QComboBox>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fields/MySproyt.h"
#include "records/fields/SproytRecord.h"
#include "fields/spray/SproytOversikt.h"
#include "fields/spray/SproytViews.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyTime.h"
#include "testsupport/AdminSession.h"
#include "testsupport/MessageDialogs.h"
#include "testsupport/Widgets.h"
#include "ui/grid/MyView.h"

namespace {

using testsupport::Settle;

// Each test runs on a logged-in session with just the journal table in use. Treatment writes
// records straight to that table, the overview then fetches its list, and InOrder turns the grid's
// lines back into record numbers to compare.
class SproytOversiktLists : public testsupport::AdminSession {
 protected:
  void AddTables() override { UseTable(dBSproyt, sproyt_); }
  void AfterBind() override {
    RegisterSproytViewScreens();
    // Noon on 15 June 2025, as the half is half a day. The overview opened below starts on the
    // clock's year, so the expected lists depend on this date.
    const double today = EncodeDateValue(2025, 6, 15) + 0.5;
    SetClock([today] { return today; });
  }
  void BeforeClose() override { SetClock({}); }

  // Writes one treatment and returns its record number, which is read after the write. The member
  // number follows from the record number: grower 1 gets 501.
  std::int32_t Treatment(std::int32_t MedlemFp, int Y, int M, int D, std::int32_t Type) {
    TSproytRecord t;
    std::memset(&t, 0, sizeof t);
    sproyt_.InitRecord(&t);
    t.MedlemFp = MedlemFp;
    t.MedlemsNr = 500 + MedlemFp;
    t.MedlemNavn.set("Dyrker " + std::to_string(MedlemFp));
    t.Dato = static_cast<std::int32_t>(EncodeDateValue(Y, M, D));
    t.JobType = Type;
    t.Tittel.set("Behandling " + std::to_string(M) + "/" + std::to_string(D));
    EXPECT_TRUE(sproyt_.WriteRecord(&t));
    return t.Header.RecNo;
  }
  // Keeps the grid's own order and skips lines without a record number above 0.
  static std::vector<std::int32_t> InOrder(const TView* v) {
    std::vector<std::int32_t> out;
    for (std::int32_t i = 0; i < v->LineCount(); ++i)
      if (v->LineFp(i) > 0) out.push_back(v->LineFp(i));
    return out;
  }
  // Takes its argument by value, so the caller's list keeps its order.
  static std::vector<std::int32_t> Sorted(std::vector<std::int32_t> v) {
    std::sort(v.begin(), v.end());
    return v;
  }

  TdBSproyt sproyt_;
};

TEST_F(SproytOversiktLists, AGrowersTreatmentsOfTheYearInDateOrderAndByGroup) {
  // May is written before March, so a list in order of writing would give may, march and fail the
  // date check.
  const std::int32_t may = Treatment(1, 2025, 5, 2, SproytType::GjodslingFlate);
  const std::int32_t march = Treatment(1, 2025, 3, 20, SproytType::Plantevern);
  Treatment(1, 2024, 5, 2, SproytType::Plantevern);  // last year
  const std::int32_t other = Treatment(2, 2025, 4, 1, SproytType::Plantevern);

  testsupport::MessageAnswerer answers(mrOk);
  auto* o = new TSproytOversikt(nullptr, &sproyt_, 1, 1);
  o->show();
  Settle();
  EXPECT_EQ(InOrder(o->View), (std::vector<std::int32_t>{march, may})) << "sorted by date";
  EXPECT_TRUE(answers.texts.empty()) << "the date column is there";

  o->CTreatment->setCurrentIndex(3);  // fertilising
  Settle();
  EXPECT_EQ(InOrder(o->View), std::vector<std::int32_t>{may});
  o->CTreatment->setCurrentIndex(1);  // spraying
  Settle();
  EXPECT_EQ(InOrder(o->View), std::vector<std::int32_t>{march});
  o->close();

  // Grower 0 lifts the grower filter but not the year, so the 2024 treatment stays out. Both sides
  // are sorted because order is not compared here.
  auto* all = new TSproytOversikt(nullptr, &sproyt_, 1, 0);
  all->show();
  Settle();
  EXPECT_EQ(Sorted(InOrder(all->View)), Sorted({march, may, other})) << "no grower: everybody's";
  all->close();
}

}  // namespace
