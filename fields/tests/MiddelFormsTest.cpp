// The pesticide register's screens against a real StandInServer: the edit
// form's five tabs and their rules, the do-not-mix tab's pairs, the
// overview's lists by type and treatment type, its tools and the merge.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QTabWidget>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "fields/MyMiddel.h"
#include "fields/middel/MiddelForms.h"
#include "records/fields/MiddelRecord.h"
#include "foundation/lib/CodeLists.h"
#include "foundation/lib/MyLan.h"
#include "records/shell/MyUser.h"
#include "records/shell/UserRecord.h"
#include "testsupport/AdminSession.h"
#include "testsupport/MessageDialogs.h"
#include "testsupport/OverviewEdits.h"
#include "testsupport/Widgets.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/LookupCombos.h"
#include "ui/grid/MyView.h"

namespace {

using testsupport::MessageAnswerer;
using testsupport::Settle;

// Exercises the product edit form and the register's overview, from typed values to stored
// records. The form tests open TMiddelEdit on a record and check what its widgets carry into the
// record, or which pairs its do-not-mix tab stores. The overview tests select lines in
// TMiddelOversikt, then filter, change, merge or save, and compare the list with the server's
// records. Expected lists are in creation order while Fps sorts, so record numbers must rise with
// each product written.
class MiddelForms : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    TableList.Add(&users_);
    UseTable(dBMiddel, middel_);
    UseTable(dBMiddelIkkeBlande, pairs_);
  }
  void AfterBind() override {
    InstallEditForms();
    RegisterMiddelScreens();
  }

  // Treatment types count from 1 but the record's flags from 0, so {1, 2} sets Behandling[0] and
  // Behandling[1]. The short name is the first four characters of the name, so "Kalksalpeter"
  // becomes "Kalk".
  std::int32_t Product(const std::string& Name, const std::string& Type,
                       std::initializer_list<int> Treatments = {}) {
    TMiddelRecord m{};
    middel_.InitRecord(&m);
    m.Navn.set(Name);
    m.KortNavn.set(Name.substr(0, 4));
    m.MiddelType.set(Type);
    for (int t : Treatments) m.Behandling[t - 1] = 1;
    EXPECT_TRUE(middel_.WriteRecord(&m));
    return m.Header.RecNo;
  }
  // Gives nullptr when the register opens no form or one of another class, so callers check the
  // result before using it.
  TMiddelEdit* Open(TMiddelRecord& r) {
    auto* f = dynamic_cast<TMiddelEdit*>(middel_.OpenEditForm(nullptr, nullptr, 0, 0, &r, ""));
    Settle();
    return f;
  }
  // Selects by product number after the list has loaded; an empty Fps opens the overview with
  // nothing selected by this helper.
  TMiddelOversikt* Overview(const std::vector<std::int32_t>& Fps, std::int32_t Treatment = 0,
                            const std::string& Filter = "") {
    auto* o = new TMiddelOversikt(nullptr, &middel_, MiddelView::ListType, MiddelView::OverviewNo,
                                  1, 0, 0, Treatment, Filter);
    o->show();
    Settle();
    for (std::int32_t fp : Fps) {
      std::int32_t line = -1;
      EXPECT_TRUE(o->View->FindFp(fp, line)) << fp;
      o->View->AddToSelection(line);
    }
    return o;
  }
  static std::vector<std::int32_t> Fps(TView* v) {
    std::vector<std::int32_t> out;
    for (std::int32_t i = 0; i < v->LineCount(); ++i) out.push_back(v->LineFp(i));
    std::sort(out.begin(), out.end());
    return out;
  }

  TdbView users_{nullptr, "USER", UserRecordSize};
  TdBMiddel middel_;
  TdBMiddelIkkeBlande pairs_;
};

TEST_F(MiddelForms, TheEditFormCarriesEveryTabIntoTheRecord) {
  const std::int32_t alt = Product("Candit", "Soppmiddel");
  const std::int32_t fp = Product("Kalksalpeter", "Bladgjødsel");
  TMiddelRecord r = Stored<TMiddelRecord>(middel_, fp);
  // The record is read again under the lock, so the form works on the locked state and not on the
  // earlier plain read.
  ASSERT_TRUE(middel_.ReadAndLock(fp, &r));
  TMiddelEdit* f = Open(r);
  ASSERT_NE(f, nullptr);
  ASSERT_NE(f->Tabs, nullptr);
  EXPECT_EQ(f->Tabs->count(), 5);
  EXPECT_EQ(f->Tabs->currentIndex(), 3) << "a fertiliser opens on its contents";
  // Eleven entries, with "No 10" at index 10, make the index equal to the mixing order: choosing
  // index 4 below must store 4, with no offset.
  EXPECT_EQ(f->ComboMixingOrder->count(), 11);
  EXPECT_EQ(f->ComboMixingOrder->itemText(10).toStdString(), "No 10 (Last)");
  EXPECT_FALSE(f->BtnURL->isEnabled());

  // The two amounts pin the rounding to whole numbers: 12.5 must give 13, which rounding halves to
  // the even number would turn into 12, and 7.4999 must give 7.
  f->EPrDaa->SetStr("12.5");
  f->Epr100l->SetStr("7.4999");
  f->ComboMixingOrder->setCurrentIndex(4);
  f->ComboGiftClasse->setEditText("Xn");
  f->TreatmentBox[2]->setChecked(true);
  // The focus moves to each nitrogen box before its text is set, as it would when a user types.
  // The two values add up to 3.5 + 1.25 = 4.75, which binary fractions hold exactly, so the sum
  // can be compared without rounding error.
  f->EGjNO3->setFocus();
  f->EGjNO3->SetStr("3.5");
  f->EGjNH4->setFocus();
  f->EGjNH4->SetStr("1.25");
  // Longer than the note field holds, to force the cut that is measured after FormToRecord.
  f->MAnmerk->setPlainText(QString(3000, 'x'));
  f->EWeb->SetStr("https://example.org");
  EXPECT_TRUE(f->BtnURL->isEnabled());
  EXPECT_EQ(f->TreatmentBox[0]->text().toStdString(), SprayTypeText(LanEnglish, 1));
  (void)alt;

  // Starts from a copy of the record, so FormToRecord writes over a filled record and the locked
  // one in r stays as it was.
  TMiddelRecord out = r;
  f->FormToRecord(&out);
  EXPECT_EQ(out.PrDaa, 13);
  EXPECT_EQ(out.Pr100l, 7);
  EXPECT_EQ(out.BlandeRekkefolge, 4);
  EXPECT_EQ(out.GiftKlasse.get(), "Xn");
  EXPECT_EQ(out.Behandling[2], 1);
  EXPECT_EQ(out.Behandling[0], 0);
  EXPECT_DOUBLE_EQ(out.Gjodsel[2], 4.75) << "the nitrogen sum follows NO3 and NH4";
  // strnlen stops at the field's size, so a note cut without its end mark would count the full
  // size and not one less.
  EXPECT_EQ(strnlen(out.Anmerk, sizeof out.Anmerk), 2047u) << "the note keeps its end mark";
  EXPECT_EQ(out.Web.get(), "https://example.org");

  // Only web addresses are opened.
  f->EWeb->SetStr("file:///etc/passwd");
  {
    MessageAnswerer answers(mrOk);
    EXPECT_FALSE(f->OpenWeb());
    ASSERT_EQ(answers.texts.size(), 1u);
    EXPECT_NE(answers.texts[0].find("Only http and https"), std::string::npos);
  }

  // The short name is required.
  f->EKortNavn->SetStr(" ");
  {
    MessageAnswerer answers(mrOk);
    EXPECT_FALSE(f->CanSave());
    ASSERT_EQ(answers.texts.size(), 1u);
    EXPECT_NE(answers.texts[0].find("Short name missing"), std::string::npos);
  }
  f->EKortNavn->SetStr("Kalk");
  EXPECT_TRUE(f->CanSave());

  // Another type opens on the details tab.
  TMiddelRecord other = Stored<TMiddelRecord>(middel_, alt);
  // Loading a record picks the tab anew: the form stood on tab 3 for the fertiliser and must go
  // back to 0 for a product of type "Soppmiddel".
  f->RecordToForm(&other);
  EXPECT_EQ(f->Tabs->currentIndex(), 0);
}

TEST_F(MiddelForms, ANewProductGetsItsNumberBeforeItsPairsAreListed) {
  const std::int32_t a = Product("Alfa", "Insekt");
  const std::int32_t b = Product("Beta", "Insekt");
  // This record is never written by the test, unlike those from Product, so the number checked
  // below has to come from the form when its pairs tab is opened. Pairs are stored by product
  // number and need it on both sides.
  TMiddelRecord r{};
  middel_.InitRecord(&r);
  r.Navn.set("Ny");
  r.KortNavn.set("Ny");
  TMiddelEdit* f = Open(r);
  ASSERT_NE(f, nullptr);
  f->Tabs->setCurrentIndex(1);
  Settle();
  const std::int32_t self = f->Current().Header.RecNo;
  ASSERT_GT(self, 0) << "numbered before the list is asked for";
  EXPECT_EQ(f->NoMixView->LineCount(), 0);

  // The list names the product itself as a third partner, which must be dropped: three numbers go
  // in and two lines come out.
  ASSERT_TRUE(f->AddPartners(std::to_string(a) + "," + std::to_string(b) + "," +
                             std::to_string(self)));
  ASSERT_EQ(f->NoMixView->LineCount(), 2) << "never the product itself";
  EXPECT_NE(f->LAntNoMix->text().toStdString().find("2 items"), std::string::npos);
  std::string conflict;
  // CheckMix returns true when it finds a forbidden mix and names the partner. The pair was added
  // from the new product's side, and the list here ends in a comma, which must not upset the
  // reading.
  EXPECT_TRUE(pairs_.CheckMix(std::to_string(b) + ",", self, conflict));
  EXPECT_EQ(conflict, "Beta");

  f->NoMixView->AddToSelection(0);
  // The delete question is a hook shared by the forms, so the old one is kept and put back right
  // after the call. The replacement says yes only when the caller reports that deleting is
  // allowed, so a refused right would leave both lines in place.
  const auto askDelete = TdbView::Forms().AskDelete;
  TdbView::Forms().AskDelete = [](const std::string&, const std::string&, std::int32_t,
                                  bool may) { return may ? mrOk : mrCancel; };
  f->DeleteSelectedPartners();
  TdbView::Forms().AskDelete = askDelete;
  EXPECT_EQ(f->NoMixView->LineCount(), 1);
  // The table is asked as well as the view, since a line could vanish from the screen while its
  // pair stayed stored.
  EXPECT_EQ(pairs_.Partners(self).size(), 1u);
}

TEST_F(MiddelForms, TheOverviewListsByTypeAndTreatmentAndMergesIntoTheCurrentLine) {
  const std::int32_t a = Product("Alfa", "Insekt", {1});
  const std::int32_t b = Product("Beta", "Insekt", {1, 2});
  const std::int32_t c = Product("Gamma", "Insekt", {2});
  const std::int32_t d = Product("Delta", "Sopp", {2});

  TMiddelOversikt* o = Overview({});
  EXPECT_EQ(Fps(o->View), (std::vector<std::int32_t>{a, b, c, d}));
  // Index 2 stands for treatment type 2, which drops only Alfa. The product type chosen next
  // narrows that result instead of replacing it, so Delta goes and Beta and Gamma remain.
  o->ComboType->setCurrentIndex(2);
  Settle();
  EXPECT_EQ(Fps(o->View), (std::vector<std::int32_t>{b, c, d}));
  testsupport::ChooseCode(o->FKMiddelType, "Insekt");
  Settle();
  EXPECT_EQ(Fps(o->View), (std::vector<std::int32_t>{b, c}));
  o->close();

  // The tools change every selected product.
  TMiddelOversikt* t = Overview({a, c});
  // The answer "5" switches on type 5, which is index 4 in the record. The return value counts the
  // changed products, and Beta, not selected, must keep its 0.
  EXPECT_EQ(t->ApplyToSelected([](TMiddelRecord& r) { return MiddelApplyTreatmentAnswer(r, "5"); }),
            2);
  EXPECT_EQ(Stored<TMiddelRecord>(middel_, a).Behandling[4], 1);
  EXPECT_EQ(Stored<TMiddelRecord>(middel_, c).Behandling[4], 1);
  EXPECT_EQ(Stored<TMiddelRecord>(middel_, b).Behandling[4], 0);

  // A merge needs two lines.
  t->View->UnselectAll();
  {
    MessageAnswerer answers(mrOk);
    std::int32_t line = -1;
    ASSERT_TRUE(t->View->FindFp(a, line));
    t->View->AddToSelection(line);
    t->findChild<QPushButton*>("BtnCombine")->click();
    ASSERT_FALSE(answers.texts.empty());
    EXPECT_NE(answers.texts[0].find("Select minimum 2 items"), std::string::npos);
  }
  // Three lines: the kept one stays, the other two go.
  std::int32_t line = -1;
  // Alfa is still selected from the step above, so adding these two gives the three lines.
  for (std::int32_t fp : {b, c}) {
    ASSERT_TRUE(t->View->FindFp(fp, line));
    t->View->AddToSelection(line);
  }
  // Nothing here refers to the merged products, neither pairs nor treatments, so the links count
  // must become 0; starting from -1 shows that the merge did set it.
  std::int32_t links = -1;
  EXPECT_EQ(t->MergeSelectedInto(b, links), 2);
  EXPECT_EQ(links, 0);
  EXPECT_TRUE(t->View->FindFp(b, line));
  EXPECT_FALSE(t->View->FindFp(a, line));
  EXPECT_FALSE(t->View->FindFp(c, line));
  const TMiddelRecord gone = Stored<TMiddelRecord>(middel_, a);
  EXPECT_FALSE(TdbView::IsActive(&gone));
  const TMiddelRecord kept = Stored<TMiddelRecord>(middel_, b);
  EXPECT_TRUE(TdbView::IsActive(&kept));
  // The kept product must not stay locked after the merge, or later edits of it would be held up.
  EXPECT_FALSE(TdbView::IsLockedByMe(&kept));
}

// The line a save puts into the pesticide overview is the line a refresh of
// its list then shows: for a product made with "+" and for one changed
// from its line.
TEST_F(MiddelForms, TheLineAfterASaveIsTheLineAfterARefresh) {
  LoginProfile.Access[MiddelTreatmentArea] = true;  // keeps the register
  const std::int32_t alfa = Product("Alfa", "Insekt", {1});
  Product("Beta", "Sopp", {2});
  TMiddelOversikt* o = Overview({});
  ASSERT_EQ(o->View->LineCount(), 2);

  QTest::mouseClick(o->TBtnAdd, Qt::LeftButton);
  Settle();
  ASSERT_TRUE(testsupport::TypeAndSave<TMiddelEdit>({{"ENavn", "Gamma"}, {"EKortNavn", "GAM"}}))
      << LastMessage();
  // The test does not know the number given to the new product, so it looks for the stored name
  // among the listed lines.
  std::int32_t added = 0;
  for (std::int32_t fp : testsupport::LineFps(*o->View))
    if (Stored<TMiddelRecord>(middel_, fp).Navn.get() == "Gamma") added = fp;
  ASSERT_GT(added, 0);
  ASSERT_TRUE(testsupport::ChangeFromLine<TMiddelEdit>(*o->View, alfa, {{"EKortNavn", "ALF"}}))
      << LastMessage();

  // Both lines must be taken before RefreshList; read afterwards, they would only be compared with
  // themselves.
  const std::string savedNew = testsupport::LineOf(*o->View, added);
  const std::string savedChanged = testsupport::LineOf(*o->View, alfa);
  // Exactly one line for the new product shows that the save did not insert it twice.
  EXPECT_EQ(testsupport::LinesOf(*o->View, added), 1);
  o->RefreshList();
  Settle();
  EXPECT_EQ(o->View->LineCount(), 3);
  EXPECT_EQ(savedNew, testsupport::LineOf(*o->View, added));
  EXPECT_EQ(savedChanged, testsupport::LineOf(*o->View, alfa));
  // Equality before and after the refresh would also hold if the change had never been stored, so
  // the new short name must be seen in the line too.
  EXPECT_NE(savedChanged.find("ALF"), std::string::npos) << savedChanged;
}

}  // namespace
