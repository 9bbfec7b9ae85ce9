// Combining duplicate products against a real StandInServer: the dialog
// lists the overview's selected products, OK waits for exactly one marked
// line, and the merge moves the treatments' product slots and the pairs to
// the kept product, deletes the others and takes their lines away.

#include <gtest/gtest.h>

#include <QPushButton>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "fields/MyMiddel.h"
#include "fields/MySproyt.h"
#include "fields/middel/MiddelCombine.h"
#include "fields/middel/MiddelForms.h"
#include "records/fields/MiddelRecord.h"
#include "records/fields/SproytRecord.h"
#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/MyTime.h"
#include "records/shell/UserRecord.h"
#include "testsupport/AdminSession.h"
#include "testsupport/MessageDialogs.h"
#include "testsupport/Widgets.h"
#include "ui/grid/MyView.h"

namespace {

using testsupport::MessageAnswerer;
using testsupport::Settle;

// Drives the merging of duplicate products both through the dialog itself and through the overview
// button that opens it. Each test writes its products through the tables, opens an overview with
// chosen lines selected, and the dialog takes its own lines from that selection. The merge test
// then reads products, treatments and pairs back from the server, so it checks what was stored and
// not just what the screens show. Expected lists are written in creation order and compared with
// sorted numbers, so the tests count on record numbers rising with each product written.
class MiddelCombineTest : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    TableList.Add(&users_);
    UseTable(dBMiddel, middel_);
    UseTable(dBMiddelIkkeBlande, pairs_);
    UseTable(dBSproyt, sproyt_);
  }
  void AfterBind() override {
    InstallEditForms();
    RegisterMiddelScreens();
    // The login profile is shared state outside the fixture, so it is copied before the access
    // right is switched on, and BeforeClose puts the copy back.
    savedProfile_ = LoginProfile;
    LoginProfile.Access[MiddelTreatmentArea] = true;
  }
  void BeforeClose() override { LoginProfile = savedProfile_; }

  // The number returned is read from the header after WriteRecord, so it is the one the product
  // got when it was stored.
  std::int32_t Product(const std::string& Name) {
    TMiddelRecord m{};
    middel_.InitRecord(&m);
    m.Navn.set(Name);
    m.KortNavn.set(Name);
    m.MiddelType.set("Soppmiddel");
    EXPECT_TRUE(middel_.WriteRecord(&m));
    return m.Header.RecNo;
  }
  // A treatment with the products in its first slots.
  std::int32_t Treatment(const std::vector<std::int32_t>& Products) {
    // Products fill the slots from index 0 without a bounds check, so the list must not be longer
    // than the record's slot array. The slot names are "Slot0", "Slot1" and so on, not the
    // products' names; the tests tell slots apart by product number.
    TSproytRecord t;
    std::memset(&t, 0, sizeof t);
    sproyt_.InitRecord(&t);
    t.MedlemFp = 1;
    t.MedlemsNr = 7;
    t.Dato = TodayDayNumber();
    t.JobType = 1;
    for (std::size_t i = 0; i < Products.size(); ++i) {
      t.Middel[i].MiddelFp = Products[i];
      t.Middel[i].Navn.set("Slot" + std::to_string(i));
    }
    EXPECT_TRUE(sproyt_.WriteRecord(&t));
    return t.Header.RecNo;
  }
  // The window must be shown and settled before FindFp, since selection works on line indexes of
  // the loaded list. FindFp turns each product number into such an index.
  TMiddelOversikt* Overview(const std::vector<std::int32_t>& Selected) {
    auto* o = new TMiddelOversikt(nullptr, &middel_, MiddelView::ListType, MiddelView::OverviewNo,
                                  1, 0, 0, 0, "");
    o->show();
    Settle();
    for (std::int32_t fp : Selected) {
      std::int32_t line = -1;
      EXPECT_TRUE(o->View->FindFp(fp, line)) << fp;
      o->View->AddToSelection(line);
    }
    return o;
  }
  static std::vector<std::int32_t> Fps(const TView* v) {
    std::vector<std::int32_t> out;
    for (std::int32_t i = 0; i < v->LineCount(); ++i) out.push_back(v->LineFp(i));
    std::sort(out.begin(), out.end());
    return out;
  }
  // Marks the line of View1 that lists product Fp (the only marked line).
  static void Mark(TMiddelCombine& D, std::int32_t Fp) {
    // Selecting from code sets both the selection and the current line, then calls UpdateOk itself
    // so that the OK button reflects the mark.
    for (std::int32_t i = 0; i < D.View1->LineCount(); ++i)
      if (D.LineRecNo(i) == Fp) {
        D.View1->SelectLine(i);
        D.View1->CurrentLineNr = i;
        D.UpdateOk();
        return;
      }
    ADD_FAILURE() << "product " << Fp << " is not listed";
  }

  bool Active(std::int32_t Fp) {
    const TMiddelRecord r = Stored<TMiddelRecord>(middel_, Fp);
    return TdbView::IsActive(&r);
  }

  TLoginProfile savedProfile_;
  TdbView users_{nullptr, "USER", UserRecordSize};
  TdBMiddel middel_;
  TdBMiddelIkkeBlande pairs_;
  TdBSproyt sproyt_;
};

TEST_F(MiddelCombineTest, ListsTheSelectedLinesAndWaitsForOneMarkedLine) {
  const std::int32_t a = Product("Alfa"), b = Product("Beta"), c = Product("Gamma");
  // Beta is left unselected on purpose: a dialog that listed the whole overview would show three
  // lines instead of two.
  TMiddelOversikt* o = Overview({a, c});
  TMiddelCombine d(o, o);
  ASSERT_EQ(d.View1->LineCount(), 2);
  EXPECT_EQ(d.View1->ColumnCount(), o->View->ColumnCount()) << "the overview's column header";
  std::vector<std::int32_t> listed{d.LineRecNo(0), d.LineRecNo(1)};
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, (std::vector<std::int32_t>{a, c}));
  // Each line's fp is the overview's line index of that product.
  for (std::int32_t i = 0; i < 2; ++i)
    EXPECT_EQ(o->View->LineFp(d.View1->LineFp(i)), d.LineRecNo(i));
  EXPECT_EQ(d.View1->Cell(0, 0), o->View->Cell(d.View1->LineFp(0), 0));
  EXPECT_FALSE(d.BtnOK->isEnabled()) << "nothing marked yet";
  // Both counts start at -1, a value no merge could return, so the 0 in merged shows that Combine
  // sets it even when it refuses for lack of a marked line.
  std::int32_t merged = -1, links = -1;
  EXPECT_FALSE(d.Combine(merged, links));
  EXPECT_EQ(merged, 0);
  Mark(d, c);
  EXPECT_TRUE(d.BtnOK->isEnabled());
  (void)b;
  o->close();
}

TEST_F(MiddelCombineTest, MergesIntoTheMarkedProductAndMovesTheTreatments) {
  const std::int32_t a = Product("Alfa"), b = Product("Beta"), c = Product("Gamma");
  const std::int32_t other = Product("Delta");
  // The treatments hold three slots to move: Alfa in slot 0 of the first, Gamma in slot 0 and Alfa
  // in slot 1 of the second. With the pair Alfa-Delta that makes 4 links, and the message is
  // expected to hold 2 merged products and 4 links. Delta is in no selection and must stay where
  // it is.
  const std::int32_t t1 = Treatment({a, other});
  const std::int32_t t2 = Treatment({c, a});
  ASSERT_TRUE(pairs_.StorePairs(a, std::to_string(other)));

  TMiddelOversikt* o = Overview({a, b, c});
  auto* d = new TMiddelCombine(o, o);
  d->show();
  Settle();
  Mark(*d, b);
  std::string shown;
  // The answer is arranged before the click so that it is ready when the message appears. The text
  // starts empty, and its filling is what the wait below looks for.
  testsupport::AnswerMessage(mrOk, &shown);
  d->BtnOK->click();
  ASSERT_TRUE(testsupport::WaitUntil([&] { return !shown.empty(); }, 5000));
  Settle();
  // Three treatment slots and one pair moved.
  EXPECT_NE(shown.find("2 "), std::string::npos) << shown;
  EXPECT_NE(shown.find(" 4 "), std::string::npos) << shown;
  EXPECT_FALSE(d->isVisible());

  EXPECT_EQ(Fps(o->View), (std::vector<std::int32_t>{b, other}));
  EXPECT_FALSE(Active(a));
  EXPECT_FALSE(Active(c));
  const TMiddelRecord kept = Stored<TMiddelRecord>(middel_, b);
  EXPECT_TRUE(TdbView::IsActive(&kept));
  EXPECT_FALSE(TdbView::IsLockedByMe(&kept)) << "saved and let go";
  const TSproytRecord s1 = Stored<TSproytRecord>(sproyt_, t1);
  const TSproytRecord s2 = Stored<TSproytRecord>(sproyt_, t2);
  EXPECT_EQ(s1.Middel[0].MiddelFp, b);
  EXPECT_EQ(s1.Middel[1].MiddelFp, other);
  EXPECT_EQ(s2.Middel[0].MiddelFp, b);
  // Both slots of this treatment now name Beta: the merge swaps numbers slot by slot and does not
  // fold two equal products into one.
  EXPECT_EQ(s2.Middel[1].MiddelFp, b);
  EXPECT_EQ(pairs_.Partners(b), std::vector<std::int32_t>{other});
  o->close();
}

TEST_F(MiddelCombineTest, TheOverviewOpensTheDialogForTwoOrMoreLines) {
  const std::int32_t a = Product("Alfa"), b = Product("Beta");
  TMiddelOversikt* o = Overview({a});
  {
    MessageAnswerer answers(mrOk);
    o->BtnCombine->click();
    Settle();
    ASSERT_FALSE(answers.texts.empty());
    EXPECT_NE(answers.texts[0].find("Select minimum 2 items"), std::string::npos);
  }
  EXPECT_TRUE(testsupport::OpenWindows<TMiddelCombine>().empty());
  // Beta joins Alfa, which is still selected, so the same button now sees two lines and opens the
  // dialog.
  std::int32_t line = -1;
  ASSERT_TRUE(o->View->FindFp(b, line));
  o->View->AddToSelection(line);
  o->BtnCombine->click();
  Settle();
  const auto open = testsupport::OpenWindows<TMiddelCombine>();
  ASSERT_EQ(open.size(), 1u);
  EXPECT_EQ(open[0]->View1->LineCount(), 2);
  // Nothing is merged before OK.
  EXPECT_TRUE(Active(a));
  EXPECT_TRUE(Active(b));
  open[0]->close();
  o->close();
}

}  // namespace
