// The treatment entry form against a real StandInServer with a fixed clock:
// a new user enters a treatment of two fields and three products and the
// form works out amounts, per-unit values, cost and tank plan; a product
// that must not be mixed with one already chosen is refused; a spraying
// without picking delay is not saved; old treatments lock at 15 and 90
// days, except for the administrator; Cancel gives back the field links.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "fields/MyMiddel.h"
#include "fields/MySproyt.h"
#include "records/fields/MiddelRecord.h"
#include "records/fields/SproytRecord.h"
#include "fields/spray/SproytEdit.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyTime.h"
#include "records/shell/UserRecord.h"
#include "testsupport/AdminSession.h"
#include "testsupport/MessageDialogs.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/Widgets.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/UMyLanForm.h"
#include "ui/forms/UdBEdit.h"
#include "ui/grid/MyView.h"

namespace {

using testsupport::MessageAnswerer;
using testsupport::Settle;

// Today for every test, at noon.
// The stand-in server runs in its own process on the real clock, and it
// guards treatments 90 days old: the form's fixed day is the real today.
const std::int32_t kSproytToday = static_cast<std::int32_t>(NowDateTime());

// A read-only line edit or note field is still enabled in Qt, so those two kinds are asked about
// both states; other widgets have no read-only state here and count as editable when enabled.
// isEnabledTo goes up the parents as far as the window, so a field inside a disabled group box is
// reported as locked even though it was never disabled itself.
bool SproytEditable(QWidget* w) {
  if (auto* e = qobject_cast<QLineEdit*>(w)) return !e->isReadOnly() && e->isEnabledTo(w->window());
  if (auto* m = qobject_cast<QPlainTextEdit*>(w)) return !m->isReadOnly() && m->isEnabledTo(w->window());
  return w->isEnabledTo(w->window());
}

// Runs the real form on real tables but replaces its two choosers. A test puts the answer in
// nextProduct_ or nextFields_, clicks the form's own widget, and the hooks set in AfterBind hand
// the answer over. What happened comes back through choices_, lastShowOnly_ and savedFp_, which a
// test that opens several forms must set back itself.
class SproytEdit : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    TableList.Add(&users_);
    UseTable(dBMiddel, middel_);
    UseTable(dBMiddelIkkeBlande, pairs_);
    UseTable(dBSproyt, sproyt_);
    UseTable(dBSproytLink, links_);
  }
  // The clock and the two choosers are set through static functions and so outlive the fixture.
  // What is set here has to be undone in BeforeClose.
  void AfterBind() override {
    SetClock([] { return static_cast<double>(kSproytToday) + 0.5; });
    InstallEditForms();
    RegisterSproytEditScreens();
    TdBSproyt::SetExtendedJournal(false);
    // The return value tells the form what the user did: 1 for a chosen product, 7 for the remove
    // button, 0 for nothing chosen.
    TSproytEdit::ProductChooser() = [this](TSproytEdit*, std::int32_t, const std::string&,
                                           std::int32_t& Fp) {
      // Counted before anything else, so that a test can tell a chooser that never opened from one
      // that was left without a choice.
      ++choices_;
      Fp = nextProduct_;
      return nextProduct_ > 0 ? 1 : nextProduct_ == -7 ? 7 : 0;
    };
    // Stands for a user who accepts the chooser with the fields in nextFields_. It returns true
    // even when asked only to show, so it is up to the form to ignore the fields when it is
    // locked.
    TSproytEdit::FieldChooser() = [this](TSproytEdit*, bool ShowOnly, const std::string&,
                                         std::vector<TSproytPickedField>& Fields) {
      lastShowOnly_ = ShowOnly;
      Fields = nextFields_;
      return true;
    };
  }
  // Both choosers hold a pointer to this fixture. Left in place they would be called on a
  // destroyed object by the next form that opens one.
  void BeforeClose() override {
    TSproytEdit::ProductChooser() = nullptr;
    TSproytEdit::FieldChooser() = nullptr;
    SetClock(nullptr);
  }

  // PrDaa, Pr100m and Pr100l are three ways to state the dose, per daa, per 100 m of row and per
  // 100 l of water; the tests give one of them and leave the others 0. Picking and Handling are
  // delays, and the record number given by the write is returned.
  std::int32_t Product(const std::string& Name, std::int32_t PrDaa, std::int32_t Pr100m,
                       std::int32_t Pr100l, std::int32_t Price, std::int32_t Picking,
                       std::int32_t Handling) {
    TMiddelRecord m{};
    middel_.InitRecord(&m);
    m.Navn.set(Name);
    m.KortNavn.set(Name.substr(0, 4));
    m.MiddelType.set("Soppmiddel");
    m.PrDaa = PrDaa;
    m.Pr100m = Pr100m;
    m.Pr100l = Pr100l;
    m.Pris = Price;
    m.HenteFrist = Picking;
    m.HandteringsFrist = Handling;
    m.Behandling[0] = 1;
    EXPECT_TRUE(middel_.WriteRecord(&m));
    return m.Header.RecNo;
  }

  // A clerk of level 3 with the treatment right.
  void AddClerk() {
    TUserRecord u{};
    u.Header.Flags = RecFlagActive;
    u.Code.set("clerk");
    u.Password.set("Clerk-Pw-1");
    u.Name.set("Kari Kontor");
    u.Level = 3;
    // One character per access area, counted from 0 in the string and from 1 in the program, so
    // index 8 is area 9. All the other areas stay '0'.
    std::string access(UserAccessAreas, '0');
    access[8] = '1';  // area 9, treatments
    u.Access.set(access);
    // A failed ASSERT leaves this helper but not the test that called it, so without the user the
    // test fails later in AsClerk.
    ASSERT_TRUE(users_.WriteRecord(&u));
  }

  // Body run by the clerk's own login, the program knowing her level.
  bool AsClerk(const std::function<void()>& Body) {
    return AsUser("clerk", "Clerk-Pw-1", [&] {
      // The login concerns the server, while the program reads the level from CurrentUser. Both
      // have to be the clerk's before Body opens a form.
      CurrentUser.Level = 3;
      CurrentUser.Code.set("clerk");
      Body();
    });
  }

  // Gives an unstored record: it has no number until it is written or until the form numbers it
  // for its field links. No areas are set, so a test that needs doses must set them or pick
  // fields.
  TSproytRecord NewRecord(std::int32_t Type) {
    TSproytRecord r{};
    sproyt_.InitRecord(&r);
    r.MedlemsNr = 12;
    r.MedlemFp = 3;
    r.MedlemNavn.set("Ola Nordmann");
    r.Dato = kSproytToday;
    r.JobType = Type;
    r.TimeStart = 10;
    r.TimeSlutt = 12;
    return r;
  }

  // A stored treatment dated Age days back, with one product.
  std::int32_t StoredTreatment(std::int32_t Age, std::int32_t ProductFp) {
    TSproytRecord r = NewRecord(1);
    r.Dato = kSproytToday - Age;
    r.Tittel.set("Skurv");
    r.Skadegjorer.set("Skurv");
    r.Begrunnelse.set("Etter varsel");
    r.Middel[0].Navn.set("Candit");
    r.Middel[0].MiddelFp = ProductFp;
    // The stored figures agree with each other: 20 per daa on 10 daa makes 200, and 400 l of water
    // on 10 daa is 40 l per daa.
    r.Middel[0].Mengde = 200;
    r.Middel[0].PrDaa = 20;
    r.Middel[0].HenteFrist = 14;
    r.HenteFrist = 14;
    r.MengdeDivisor = 1000;
    r.KonsFaktor = 1;
    r.LiterVann = 400;
    r.Areal = 10;
    r.ArealUtenforStripe = 10;
    r.TankVolum = 500;
    // EXPECT and not ASSERT, since ASSERT can only be used in a function that returns void.
    EXPECT_TRUE(sproyt_.WriteRecord(&r));
    return r.Header.RecNo;
  }

  // Opens the form the way the table does it and checks that it is the treatment form. The
  // callback notes the record number when the form reports a save, so savedFp_ keeps its old value
  // after a refused save or a Cancel. The result can be null, and the callers check it.
  TSproytEdit* Open(TSproytRecord& r) {
    auto* f = dynamic_cast<TSproytEdit*>(sproyt_.OpenEditForm(nullptr, nullptr, 0, 0, &r, ""));
    EXPECT_NE(f, nullptr);
    if (f != nullptr) f->OnEditSaved = [this](QObject*, TdBEdit* e) { savedFp_ = HeaderRecNo(e->EditRecord()); };
    Settle();
    return f;
  }
  // The record is read with a lock, as for editing; the Cancel test checks that the lock is gone
  // once the form is closed.
  TSproytEdit* OpenStored(std::int32_t Fp) {
    TSproytRecord r{};
    EXPECT_TRUE(sproyt_.ReadAndLock(Fp, &r));
    return Open(r);
  }

  // Types over the old text key by key, so that the form gets the same signals as from a user. An
  // empty Text sends no key and leaves the old text standing, so this can't be used to clear a
  // field.
  static void Type(QLineEdit* e, const std::string& Text) {
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, QString::fromStdString(Text));
  }
  // The product has to be set before the click, because the click is what makes the form call the
  // chooser.
  void Choose(TSproytEdit* f, int Row, std::int32_t Fp) {
    nextProduct_ = Fp;
    QTest::mouseClick(f->EMiddel[Row], Qt::LeftButton);
    Settle();
  }

  TdbView users_{nullptr, "USER", UserRecordSize};
  TdBMiddel middel_;
  TdBMiddelIkkeBlande pairs_;
  TdBSproyt sproyt_;
  TdBSproytLink links_;
  // Record number the product chooser gives back; 0 means no choice and -7 the remove button.
  std::int32_t nextProduct_ = 0;
  int choices_ = 0;
  bool lastShowOnly_ = false;
  std::vector<TSproytPickedField> nextFields_;
  // Number of the treatment last saved by a form, 0 while nothing has been saved.
  std::int32_t savedFp_ = 0;
};

// Each product is dosed on a different basis, so the form must work out each amount from another
// size: daa for Candit, metres of row for Score and litres of water for Thiovit. All the other
// columns then follow from the amount.
TEST_F(SproytEdit, ANewUserEntersTwoFieldsAndThreeProductsAndTheFormWorksOutTheDoses) {
  const std::int32_t candit = Product("Candit", 20, 0, 0, 900, 14, 2);    // per daa
  const std::int32_t score = Product("Score", 0, 15, 0, 1500, 21, 1);     // per 100 m
  const std::int32_t thiovit = Product("Thiovit", 0, 0, 300, 50, 7, 0);  // per 100 l
  AddClerk();
  ASSERT_TRUE(AsClerk([&] {
    TSproytRecord r = NewRecord(SproytType::Plantevern);
    TSproytEdit* f = Open(r);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->CBlandesMedVann->isChecked()) << "spraying is mixed in water";
    EXPECT_EQ(f->AmountDivisor(), 1000);
    EXPECT_EQ(f->ETankVol->GetInt(), 500) << "no tank of the record nor of a member";

    // Two fields: 6 + 4 daa, 1200 + 800 m of row, 400 + 200 trees.
    nextFields_ = {{101, 400, 1200, 6, 0.5}, {102, 200, 800, 4, 0.5}};
    QTest::mouseClick(f->BtnGetRow, Qt::LeftButton);
    Settle();
    EXPECT_FALSE(lastShowOnly_);
    // A field link needs the number of its treatment, so picking fields gives the new record a
    // number long before OK.
    EXPECT_GT(HeaderRecNo(f->EditRecord()), 0) << "numbered for the field links";
    EXPECT_DOUBLE_EQ(f->EAreal->GetFloat(), 10);
    EXPECT_DOUBLE_EQ(f->ERowLen->GetFloat(), 2000);
    EXPECT_EQ(f->EAntTre->GetInt(), 600);
    EXPECT_EQ(f->ELiterPrDaa->GetInt(), 40) << "the default water per daa";
    // 40 l per daa on 10 daa is 400 l. Over 2000 m that is 20 l per 100 m, and over 600 trees
    // 0.667 l per tree.
    EXPECT_EQ(f->ETotLiter->GetInt(), 400);
    EXPECT_EQ(f->EKonsLiter->GetInt(), 400);
    EXPECT_EQ(f->ELiterPr100m->GetInt(), 20);
    EXPECT_NEAR(f->ELiterPrTre->GetFloat(), 0.667, 0.001);

    Choose(f, 0, candit);
    Choose(f, 1, score);
    Choose(f, 9, thiovit);  // the tenth row like the others
    EXPECT_EQ(f->EMiddel[0]->GetStr(), "Candit");
    struct TRow {
      int Row;
      double Amount, Per100l, Per100m, PerDaa, PerTree, Cost;
    };
    // Candit: 20 x 10 daa = 200, which is 50 per 100 l of the 400 l and 10 per 100 m of the 2000
    // m. Score: 15 x 20 hundred metres = 300. Thiovit: 300 x 4 hundred litres = 1200. The cost is
    // the amount divided by the divisor 1000, times the price: 0.2 x 900 = 180, 0.3 x 1500 = 450
    // and 1.2 x 50 = 60.
    const TRow rows[] = {
        {0, 200, 50, 10, 20, 200.0 / 600, 180},
        {1, 300, 75, 15, 30, 0.5, 450},
        {9, 1200, 300, 60, 120, 2, 60},
    };
    for (const TRow& e : rows) {
      SCOPED_TRACE(e.Row);
      EXPECT_NEAR(f->EMengd[e.Row]->GetFloat(), e.Amount, 0.001);
      EXPECT_NEAR(f->EPr100l[e.Row]->GetFloat(), e.Per100l, 0.001);
      EXPECT_NEAR(f->EPr100m[e.Row]->GetFloat(), e.Per100m, 0.001);
      EXPECT_NEAR(f->EPrDa[e.Row]->GetFloat(), e.PerDaa, 0.001);
      EXPECT_NEAR(f->EPrTre[e.Row]->GetFloat(), e.PerTree, 0.001);
      EXPECT_NEAR(f->EPris[e.Row]->GetFloat(), e.Cost, 0.001);
    }
    // 180 + 450 + 60.
    EXPECT_NEAR(f->ESum->GetFloat(), 690, 0.001);
    EXPECT_EQ(f->EHenteFrist->GetInt(), 21) << "the largest picking delay";
    // The largest of 2, 1 and 0. The two delays are worked out apart: this one comes from Candit,
    // the picking delay from Score.
    EXPECT_EQ(f->EHandteringsFrist->GetInt(), 2);
    EXPECT_EQ(f->DHenteDato->GetDayNumber(), kSproytToday + 21);

    // One tank of 400 l at 500 l; a 150 l tank makes 150, 150 and 100 l.
    ASSERT_EQ(f->View1->LineCount(), 1);
    EXPECT_EQ(f->View1->Cell(0, 1), "400");
    EXPECT_EQ(f->View1->Cell(0, 2), "200");
    // Tank number, litres and then one column for each of the ten product rows, so product row n
    // stands in column n + 2.
    EXPECT_EQ(f->View1->ColumnCount(), 12);
    Type(f->ETankVol, "150");
    Settle();
    ASSERT_EQ(f->View1->LineCount(), 3);
    // A tank's share of a product is its litres out of the 400: 150 l takes 200 x 0.375 = 75 of
    // Candit, 300 x 0.375 = 112.5 of Score, shown as 112, and 450 of Thiovit. The last 100 l takes
    // a quarter of each. The fifth number is row 9, which stands in column 11 and not in column 4,
    // so the loop stops at four.
    const char* tanks[3][5] = {{"1", "150", "75", "112", "450"},
                               {"2", "150", "75", "112", "450"},
                               {"3", "100", "50", "75", "300"}};
    for (int n = 0; n < 3; ++n)
      for (int c = 0; c < 4; ++c) EXPECT_EQ(f->View1->Cell(n, c), tanks[n][c]) << n << "," << c;
    EXPECT_EQ(f->View1->Cell(0, 11), "450") << "row 9 in the last column";

    // Doubling the concentration halves the fluid at the factor.
    Type(f->EKonsFact, "2");
    Settle();
    // 400 l divided by the factor 2 is 200 l, or 20 l per daa on the 10 daa. With the 150 l tank
    // that makes one tank of 150 l and one of 50 l.
    EXPECT_EQ(f->EKonsLiter->GetInt(), 200);
    EXPECT_EQ(f->ELiterPrDaa2->GetInt(), 20);
    EXPECT_EQ(f->View1->LineCount(), 2);

    // Output 20 l/min at 20 l per 100 m and factor 2: 30 s per 100 m, 12 km/h.
    Type(f->ELPrMin[0], "20");
    Settle();
    // The factor brings 20 l per 100 m down to 10 l, which takes half a minute at 20 l per minute.
    // 100 m in 30 s is 12 km/h.
    EXPECT_NEAR(f->ESec[0]->GetFloat(), 30, 0.001);
    EXPECT_NEAR(f->EKmh[0]->GetFloat(), 12, 0.001);

    f->EBeskrivelse->SetStr("Skurv");
    f->ESkadegjerar->SetStr("Skurv");
    f->ComboGrunn->setEditText("Etter varsel");
    MessageAnswerer answers;
    f->OKBtn->click();
    Settle();
    // If the save was refused, the first message shown is printed as the reason.
    ASSERT_GT(savedFp_, 0) << (answers.texts.empty() ? "" : answers.texts.front());
    const auto s = Stored<TSproytRecord>(sproyt_, savedFp_);
    EXPECT_EQ(s.JobType, 1);
    EXPECT_EQ(s.MengdeDivisor, 1000);
    // The water is stored as at factor 1; the 200 l at the factor can be worked out again from it
    // and KonsFaktor.
    EXPECT_EQ(s.LiterVann, 400);
    EXPECT_FLOAT_EQ(s.KonsFaktor, 2);
    EXPECT_EQ(s.TankVolum, 150);
    EXPECT_EQ(s.HenteFrist, 21);
    EXPECT_NEAR(s.TotalKost, 690, 0.001);
    EXPECT_FLOAT_EQ(s.Areal, 10);
    EXPECT_FLOAT_EQ(s.StripeAreal, 1);
    // The stripe's 1 daa is taken out of the 10 daa, so the two parts add up to Areal.
    EXPECT_FLOAT_EQ(s.ArealUtenforStripe, 9);
    EXPECT_FLOAT_EQ(s.RadLengde, 2000);
    EXPECT_EQ(s.AntTre, 600);
    EXPECT_EQ(s.Middel[1].MiddelFp, score);
    EXPECT_FLOAT_EQ(s.Middel[1].Mengde, 300);
    EXPECT_FLOAT_EQ(s.Middel[1].Pr100m, 15);
    EXPECT_EQ(s.Middel[1].HenteFrist, 21);
    // The row stores the register's price, not the 450 that the row costs.
    EXPECT_FLOAT_EQ(s.Middel[1].Pris, 1500);
    EXPECT_EQ(s.Middel[9].MiddelFp, thiovit);
    EXPECT_FLOAT_EQ(s.Middel[9].Pr100Liter, 300);
    EXPECT_EQ(s.Middel[0].HandteringsFrist, 2);
    EXPECT_DOUBLE_EQ(s.Ytelse0, 20);
    // A row that was skipped stays empty; the products keep the rows they were chosen in and are
    // not moved together.
    EXPECT_EQ(s.Middel[2].MiddelFp, 0);
  }));
}

TEST_F(SproytEdit, AProductThatMustNotBeMixedIsRefusedAndItsRowStaysEmpty) {
  const std::int32_t candit = Product("Candit", 20, 0, 0, 900, 14, 2);
  const std::int32_t score = Product("Score", 20, 0, 0, 1500, 21, 1);
  const std::int32_t kumulus = Product("Kumulus", 20, 0, 0, 100, 7, 0);
  // The list of products that don't mix is text, with a comma after the number.
  ASSERT_TRUE(pairs_.StorePairs(candit, std::to_string(kumulus) + ","));
  TSproytRecord r = NewRecord(SproytType::Plantevern);
  r.Areal = r.ArealUtenforStripe = 10;
  TSproytEdit* f = Open(r);
  ASSERT_NE(f, nullptr);
  Choose(f, 0, candit);
  ASSERT_EQ(f->EMiddel[0]->GetStr(), "Candit");

  Choose(f, 1, kumulus);
  ASSERT_TRUE(MessageShown("Can not be mixed with")) << LastMessage();
  // rfind from position 0 asks whether the text begins with the refused product. The product
  // already in the form comes further down.
  EXPECT_EQ(LastMessage().rfind("Kumulus\n", 0), 0u) << LastMessage();
  EXPECT_NE(LastMessage().find("Candit"), std::string::npos) << LastMessage();
  EXPECT_EQ(f->EMiddel[1]->GetStr(), "");
  EXPECT_EQ(f->EMengd[1]->GetStr(), "");
  // The record behind the form must be empty too, and not only the fields on the screen, or the
  // refused product would be saved.
  EXPECT_EQ(static_cast<TSproytRecord*>(f->EditRecord())->Middel[1].MiddelFp, 0);

  // A product that mixes is taken; choosing a row's own product again is
  // not checked against itself.
  const auto before = MessageTexts().size();
  Choose(f, 1, score);
  EXPECT_EQ(f->EMiddel[1]->GetStr(), "Score");
  // Candit is in row 0 already, so this choice replaces the product with itself. The count of
  // messages shows that neither choice was refused.
  Choose(f, 0, candit);
  EXPECT_EQ(f->EMiddel[0]->GetStr(), "Candit");
  EXPECT_EQ(MessageTexts().size(), before);

  // The chooser's remove button empties the row and the delays follow.
  EXPECT_EQ(f->EHenteFrist->GetInt(), 21);
  // The chooser hook turns -7 into the answer 7. With Score gone, the picking delay falls from 21
  // to Candit's 14, so it is worked out afresh from the rows that are left.
  nextProduct_ = -7;
  QTest::mouseClick(f->EMiddel[1], Qt::LeftButton);
  Settle();
  EXPECT_EQ(f->EMiddel[1]->GetStr(), "");
  EXPECT_EQ(f->EHenteFrist->GetInt(), 14);
}

TEST_F(SproytEdit, NoProductCanBeChosenBeforeTheTreatmentType) {
  const std::int32_t candit = Product("Candit", 20, 0, 0, 900, 14, 2);
  TSproytRecord r = NewRecord(SproytType::Velg);
  TSproytEdit* f = Open(r);
  ASSERT_NE(f, nullptr);
  Choose(f, 0, candit);
  // The form refuses before it opens the chooser, so the user doesn't pick a product in vain.
  EXPECT_EQ(choices_, 0);
  EXPECT_TRUE(MessageShown("Treatment not selected"));
  EXPECT_EQ(f->EMiddel[0]->GetStr(), "");
}

TEST_F(SproytEdit, ASprayingWithProductsIsNotSavedWithoutPickingDelay) {
  const std::int32_t candit = Product("Candit", 20, 0, 0, 900, 14, 2);
  struct TCase {
    std::int32_t Type;
    bool Saved;
  };
  // Both types get the same product and the same empty delay, so the type alone decides whether
  // the delay is required.
  for (const TCase c : {TCase{SproytType::Plantevern, false}, TCase{SproytType::Bladgjodsling, true}}) {
    SCOPED_TRACE(c.Type);
    // Both rounds run in one fixture, so the number from the round before must not count as a save
    // in this one.
    savedFp_ = 0;
    const std::size_t shown = MessageTexts().size();
    TSproytRecord r = NewRecord(c.Type);
    r.Areal = r.ArealUtenforStripe = 10;
    r.Tittel.set("Behandling");
    r.Skadegjorer.set("Skurv");
    TSproytEdit* f = Open(r);
    ASSERT_NE(f, nullptr);
    Choose(f, 0, candit);
    ASSERT_EQ(f->EMiddel[0]->GetStr(), "Candit");
    if (c.Type == SproytType::Plantevern) f->ESkadegjerar->SetStr("Skurv");
    f->ComboGrunn->setEditText("Egen");
    // Emptying the delay in the product row also brings the delay of the whole treatment to 0,
    // though the product has 14 in the register. The form works from the row and does not look the
    // product up again.
    testsupport::TypeOver(f->EFrist[0], "");
    testsupport::LeaveField(f->EFrist[0]);
    EXPECT_EQ(f->EHenteFrist->GetInt(), 0);
    MessageAnswerer answers;
    f->OKBtn->click();
    Settle();
    EXPECT_EQ(savedFp_ > 0, c.Saved);
    const std::vector<std::string> texts = MessageTexts();
    // The messages pile up over both rounds. Without the count taken at the start, the refusal in
    // the first round could be taken for one in the second.
    const bool refused = texts.size() > shown && texts.back().find("Banned days missing") != std::string::npos;
    EXPECT_EQ(refused, !c.Saved);
    if (!c.Saved) {
      EXPECT_FALSE(f->Closed());
      // Given a delay, the same spraying is saved.
      Type(f->EHenteFrist, "14");
      f->OKBtn->click();
      Settle();
      ASSERT_GT(savedFp_, 0);
      // The delay typed for the whole treatment is enough; the product row may stay without one.
      EXPECT_EQ(Stored<TSproytRecord>(sproyt_, savedFp_).HenteFrist, 14);
    }
  }
}

// The cases lie on both sides of each limit: 14 days is free, 15 to 89 days leaves the note,
// effect and tank open, and from 90 days nothing can be changed. At 400 days the administrator
// still has a free form, so the level goes before the age.
TEST_F(SproytEdit, OldTreatmentsLockByTheirAgeExceptForTheAdministrator) {
  const std::int32_t candit = Product("Candit", 20, 0, 0, 900, 14, 2);
  AddClerk();
  struct TCase {
    std::int32_t Age;
    bool Admin;
    bool Free;      // everything editable
    bool NoteOnly;  // only note, effect, tank and speed
  };
  const TCase cases[] = {
      {14, false, true, false},
      {15, false, false, true},
      {89, false, false, true},
      {90, false, false, false},
      {400, true, true, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE("age " + std::to_string(c.Age) + (c.Admin ? " admin" : " clerk"));
    // Stored before the clerk logs in, so that her login only has to open and save the treatment.
    const std::int32_t fp = StoredTreatment(c.Age, candit);
    // The same steps serve both users: the administrator runs them directly and the clerk through
    // AsClerk. An ASSERT that fails in here ends the lambda, and the loop goes on with the next
    // case.
    auto body = [&] {
      savedFp_ = 0;
      choices_ = 0;
      TSproytEdit* f = OpenStored(fp);
      ASSERT_NE(f, nullptr);
      // True also for the stage where the note is open; the form's ReadOnly is true only when
      // nothing at all can be changed.
      const bool locked = !c.Free;
      EXPECT_EQ(f->ReadOnly(), !c.Free && !c.NoteOnly);
      EXPECT_EQ(SproytEditable(f->ComboType), c.Free);
      EXPECT_EQ(SproytEditable(f->DDato), c.Free);
      EXPECT_EQ(SproytEditable(f->ESkadegjerar), c.Free);
      EXPECT_EQ(SproytEditable(f->EMengd[0]), c.Free);
      EXPECT_EQ(SproytEditable(f->MAnmerk), c.Free || c.NoteOnly);
      EXPECT_EQ(SproytEditable(f->REffectGood), c.Free || c.NoteOnly);
      EXPECT_EQ(SproytEditable(f->ETankVol), c.Free || c.NoteOnly);
      EXPECT_EQ(f->OKBtn->isEnabled(), c.Free || c.NoteOnly);
      // The product choice is open only to a free form.
      nextProduct_ = candit;
      QTest::mouseClick(f->EMiddel[1], Qt::LeftButton);
      EXPECT_EQ(choices_, c.Free ? 1 : 0);
      // The field chooser only shows for a locked form.
      if (!f->ReadOnly()) {
        nextFields_ = {{101, 10, 100, 1, 0}};
        QTest::mouseClick(f->BtnGetRow, Qt::LeftButton);
        Settle();
        // A form that is open only for the note still shows which fields were treated, but asks
        // the chooser not to change them.
        EXPECT_EQ(lastShowOnly_, locked);
        // The chooser gives back one field of 1 daa. A free form takes it, while a locked one
        // keeps the stored 10 daa.
        EXPECT_DOUBLE_EQ(f->EAreal->GetFloat(), locked ? 10 : 1);
      }
      // At 90 days there is nothing to save, so the form is closed here and the rest of the steps
      // are left out.
      if (!f->OKBtn->isEnabled()) {
        f->CloseBtn->click();
        Settle();
        return;
      }
      f->MAnmerk->setPlainText("Godt resultat");
      f->REffectGood->setChecked(true);
      MessageAnswerer answers;
      f->OKBtn->click();
      Settle();
      ASSERT_EQ(savedFp_, fp) << (answers.texts.empty() ? "" : answers.texts.front());
      const auto s = Stored<TSproytRecord>(sproyt_, fp);
      EXPECT_EQ(s.Anmerk.get(), "Godt resultat");
      EXPECT_EQ(s.Effekt, 1);
      // Saving the note must not move the treatment to today, since its date is what the lock goes
      // by.
      EXPECT_EQ(s.Dato, kSproytToday - c.Age);
    };
    if (c.Admin)
      body();
    else
      ASSERT_TRUE(AsClerk(body));
  }
}

// One form goes through all the types in turn, so each case also shows that what the type before
// it had set is taken back.
TEST_F(SproytEdit, TheTypeSetsUnitsWaterAndTheTreatedArea) {
  TSproytRecord r = NewRecord(SproytType::Plantevern);
  r.Areal = 10;
  r.ArealUtenforStripe = 8;
  r.StripeAreal = 2;
  TSproytEdit* f = Open(r);
  ASSERT_NE(f, nullptr);
  struct TCase {
    std::int32_t Type;
    std::int32_t Divisor;
    bool Water;
    double Area;
    const char* Group;
  };
  // Type 6 treats the stripe and takes its 2 daa, and the others take the 8 daa outside it. Type 2
  // counts in kg and so has the divisor 1. The last three are not mixed in water and show no tank
  // plan.
  const TCase cases[] = {
      {6, 1000, true, 2, "Ingredience (gr or ml)"},
      {1, 1000, true, 8, "Ingredience (gr or ml)"},
      {2, 1, false, 8, "Ingredience (kg)"},
      {9, 1000, false, 8, "Equipment"},
      {11, 1000, false, 8, "Hives"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Type);
    // The type number is also the index in the combo box, so the order of its lines must follow
    // the numbers.
    testsupport::ChooseIndex(f->ComboType, c.Type);
    EXPECT_EQ(f->AmountDivisor(), c.Divisor);
    EXPECT_EQ(f->CBlandesMedVann->isChecked(), c.Water);
    EXPECT_EQ(f->View1->isVisibleTo(f), c.Water);
    EXPECT_DOUBLE_EQ(f->EAreal->GetFloat(), c.Area);
    EXPECT_EQ(f->GMiddel->title().toStdString(), c.Group);
  }
  // Left by type 11, the last case: the form fills in the reason itself, and there is no pest.
  EXPECT_EQ(f->ComboGrunn->currentText().toStdString(), "Pollination");
  EXPECT_EQ(f->ESkadegjerar->GetStr(), "");
}

// Cancel gives the treatment's field links back. The link functions are the
// stand-in's spraying functions; without them the test is skipped.
TEST_F(SproytEdit, CancelAfterPickingFieldsLeavesTheStoredLinks) {
  const std::int32_t candit = Product("Candit", 20, 0, 0, 900, 14, 2);
  const std::int32_t fp = StoredTreatment(3, candit);
  std::string links;
  if (!links_.GetFieldLinks(fp, links)) GTEST_SKIP() << "the stand-in has no treatment link functions";
  // Starts the treatment without fields. The text is read again afterwards, so that it is compared
  // with what the server gives and not with what was sent.
  links_.SetFieldLinks(fp, kSproytToday - 3, "");
  ASSERT_TRUE(links_.GetFieldLinks(fp, links));
  const std::string before = links;
  TSproytEdit* f = OpenStored(fp);
  ASSERT_NE(f, nullptr);
  nextFields_ = {{101, 10, 100, 1, 0}, {102, 10, 100, 1, 0}};
  QTest::mouseClick(f->BtnGetRow, Qt::LeftButton);
  Settle();
  // "Save changes ?" answered No.
  testsupport::WhenModal<TEditKeepChange>([](TEditKeepChange* q) { q->BtnNo->click(); });
  // The answer No is set up before this click, because the click brings up the question and would
  // otherwise be left waiting for it.
  f->CloseBtn->click();
  Settle();
  ASSERT_TRUE(links_.GetFieldLinks(fp, links));
  EXPECT_EQ(links, before);
  const auto s = Stored<TSproytRecord>(sproyt_, fp);
  // The two picked fields of 1 daa each had set the form to 2 daa; the stored record keeps its 10.
  EXPECT_FLOAT_EQ(s.Areal, 10);
  // OpenStored locked the record for editing, and Cancel must let go of it or nobody else could
  // edit the treatment.
  EXPECT_EQ(s.Header.Flags & RecFlagLocked, 0);
}

}  // namespace

namespace {

// A new treatment numbered only for its field links is dropped on Cancel.
TEST_F(SproytEdit, CancelDropsANewTreatmentNumberedForItsFields) {
  TSproytRecord r = NewRecord(SproytType::Plantevern);
  TSproytEdit* f = Open(r);
  ASSERT_NE(f, nullptr);
  nextFields_ = {{101, 10, 100, 1, 0}};
  QTest::mouseClick(f->BtnGetRow, Qt::LeftButton);
  Settle();
  // Read while the form is still open, since the number is known only from the form's own record.
  const std::int32_t fp = HeaderRecNo(f->EditRecord());
  ASSERT_GT(fp, 0);
  // "Save changes ?" answered No.
  testsupport::WhenModal<TEditKeepChange>([](TEditKeepChange* q) { q->BtnNo->click(); });
  f->CloseBtn->click();
  Settle();
  // The treatment was never saved by the user, so Cancel has to remove the record itself and not
  // just its links.
  TSproytRecord s{};
  EXPECT_FALSE(sproyt_.GetActiveRecord(fp, &s)) << "the treatment is gone";
}

}  // namespace
