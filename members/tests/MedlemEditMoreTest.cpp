// The member edit form's packing houses, grower analysis, production
// agreement, share password and the login's own member copy, against a real
// StandInServer.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "foundation/entity/PackingHouses.h"
#include "members/MedlemEdit.h"
#include "members/MedlemSharePassword.h"
#include "members/tests/MedlemFormFixture.h"
#include "records/shell/UserRecord.h"
#include "testsupport/ModalDialogs.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/forms/UdBEdit.h"
#include "testsupport/Widgets.h"

namespace {

using medlemtest::Settle;

// Drives the member edit form and the TdBMedlem calls around it against a running server. Form
// tests store a member with Write, open its form with OpenFp, click or type as a user would, and
// then look at the widgets, the messages in ui_ or the record read back with Stored. Settings,
// login profile, packing-house source, registered screens and the own-record callback are shared
// by the whole process, so a test sets those it needs before the step that reads them. The fixture
// or the test itself then replaces what must not last.
constexpr std::int64_t kOwnGln = 7080001000001;
constexpr std::int64_t kOdda = 7080002000002;
constexpr std::int64_t kHardanger = 7080003000003;

// Fixture that adds the edit forms to the member server and keeps the shared member settings and
// packing-house source from leaking between tests.
class MedlemEditMore : public medlemtest::MemberFormServer {
 protected:
  // A fatal failure in the base only returns from the base function, so it is asked for here
  // before the forms are installed on a server that did not come up.
  void AfterBind() override {
    MemberFormServer::AfterBind();
    if (HasFatalFailure()) return;
    InstallEditForms();
  }
  void SetUp() override {
    // Both copies are taken before the base set-up runs, so TearDown brings back the values from
    // before the test whatever is changed later.
    saved_ = MedlemSettings();
    savedSource_ = PakkeriSource();
    MemberFormServer::SetUp();
  }
  void TearDown() override {
    MemberFormServer::TearDown();
    MedlemSettings() = saved_;
    PakkeriSource() = savedSource_;
    // The callback set by the own-record test refers to a vector on that test's stack, so it must
    // not outlive the test.
    TdBMedlem::OwnRecordSaved().Reset();
  }

  // The record number is read from the caller's record after the write, which is why m is passed
  // by non-const reference. A failed write is reported but does not end the test.
  std::int32_t Write(TMedlemRecord& m) {
    EXPECT_TRUE(medlem_.WriteRecord(&m));
    return m.Header.RecNo;
  }
  // Builds a producer in memory only; it has no place on the server until Write is called.
  // InitRecord comes first, so the fields set here are not overwritten by it.
  TMedlemRecord NewMember(std::int32_t nr, const std::string& first, const std::string& last) {
    TMedlemRecord m;
    medlem_.InitRecord(&m);
    m.MedlemsNr = nr;
    m.ForNavn.set(first);
    m.EtterNavn.set(last);
    m.MedlemType.set("PRODUSENT");
    return m;
  }
  // Finds the text anywhere in any message collected so far, so tests clear ui_.Messages just
  // before the action they want to judge.
  bool Said(const std::string& part) {
    return std::any_of(ui_.Messages.begin(), ui_.Messages.end(),
                       [&](const auto& m) { return m.text.find(part) != std::string::npos; });
  }
  // Selects the page that contains the widget, so tests need not know the order of the tabs.
  // Settle then lets the form do the work it puts off until a tab is shown.
  static void ShowTabOf(TMedlemEdit* f, QWidget* w) {
    for (int i = 0; i < f->Tabs->count(); ++i)
      if (f->Tabs->widget(i)->isAncestorOf(w)) f->Tabs->setCurrentIndex(i);
    Settle();
  }

  TMedlemSettings saved_;
  TPakkeriSource savedSource_;
};

// ---------------------------------------------------------------------------
// Packing houses

TEST_F(MedlemEditMore, PackingHouseBoxesSelectByGlnAndStoreTheChosenGln) {
  TMedlemSettings& s = MedlemSettings();
  s.SubPackerSwitch = true;
  OwnPakkeri() = {"Brimvalden Fruktlager", kOwnGln};
  std::vector<std::string> asked;
  // The source is a pair of functions: one lists the houses, the other turns a name into its GLN.
  // The second also notes each name in asked, so the test can tell which choices needed a lookup.
  PakkeriSource() = {
      [] {
        // The own company first, as the server lists them; a later blank
        // name offers nothing to choose.
        return std::vector<TPakkeri>{{"Brimvalden Fruktlager", kOwnGln},
                                     {"Odda Pakkeri", kOdda},
                                     {" ", 0},
                                     {"Hardanger Frukt", kHardanger}};
      },
      [&](const std::string& Name, std::int64_t& GLN) {
        asked.push_back(Name);
        GLN = Name == "Odda Pakkeri" ? kOdda : Name == "Hardanger Frukt" ? kHardanger : 0;
        // An unknown name gives GLN 0 and false.
        return GLN > 0;
      }};
  TMedlemRecord m = NewMember(101, "Kari", "Nordgard");
  // The four slots cover the four cases: a listed house, a GLN that is not listed, the own company
  // and an empty slot.
  m.Pakkeri[0] = {kHardanger, 5001};
  m.Pakkeri[1] = {999, 0};  // not among the packing houses
  m.Pakkeri[2] = {kOwnGln, 0};
  m.Pakkeri[3] = {0, 0};
  const std::int32_t fp = Write(m);

  TMedlemEdit* f = OpenFp(fp);
  ASSERT_NE(f, nullptr);
  ASSERT_FALSE(f->GUnderPakkeriRekLevNr->isHidden());
  EXPECT_EQ(f->ComboPakkeri[0]->count(), 0) << "filled when the tab is shown";
  ShowTabOf(f, f->ComboPakkeri[0]);
  // Four houses are listed but the blank name is left out, so Brimvalden, Odda and Hardanger have
  // the indexes 0, 1 and 2.
  ASSERT_EQ(f->ComboPakkeri[0]->count(), 3);
  EXPECT_EQ(f->ComboPakkeri[0]->itemText(0).toStdString(), "Brimvalden Fruktlager");
  EXPECT_EQ(f->ComboPakkeri[0]->currentText().toStdString(), "Hardanger Frukt");
  EXPECT_EQ(f->ComboPakkeri[1]->currentIndex(), -1) << "an unknown GLN selects nothing";
  EXPECT_EQ(f->ComboPakkeri[2]->currentIndex(), 0) << "the own GLN is entry 0";
  EXPECT_EQ(f->ComboPakkeri[3]->currentIndex(), -1) << "no GLN selects nothing";
  EXPECT_EQ(f->findChild<QLineEdit*>("Pakkeri1LevNr")->text().toStdString(), "5001");

  testsupport::ChooseIndex(f->ComboPakkeri[3], 0);  // the own company
  testsupport::ChooseIndex(f->ComboPakkeri[1], 1);  // Odda
  // Two boxes were changed but only one name was looked up: the own company's GLN is already known
  // from OwnPakkeri. Filling the boxes asked for nothing either.
  EXPECT_EQ(asked, std::vector<std::string>{"Odda Pakkeri"});
  QTest::mouseClick(f->OKBtn, Qt::LeftButton);
  Settle();
  const TMedlemRecord saved = Stored(fp);
  EXPECT_EQ(saved.Pakkeri[0].Gln, kHardanger) << "untouched slots keep their GLN";
  EXPECT_EQ(saved.Pakkeri[0].LevNr, 5001);
  EXPECT_EQ(saved.Pakkeri[1].Gln, kOdda);
  EXPECT_EQ(saved.Pakkeri[2].Gln, kOwnGln);
  // The slot chosen as entry 0 holds the real own GLN after the save, not 0.
  EXPECT_EQ(saved.Pakkeri[3].Gln, kOwnGln);
}

TEST_F(MedlemEditMore, PackingHouseGroupIsHiddenWithoutTheSubPackerSwitch) {
  MedlemSettings().SubPackerSwitch = false;
  TMedlemRecord m = NewMember(102, "Ola", "Li");
  TMedlemEdit* f = OpenFp(Write(m));
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(f->GUnderPakkeriRekLevNr->isHidden());
}

// ---------------------------------------------------------------------------
// Production agreement

TEST_F(MedlemEditMore, ProductionAgreementButtonOnlyForSalesOrganisationZado) {
  // The code must match exactly: lower case, an extra character or a leading space each keep the
  // button hidden.
  const struct {
    const char* org;
    bool shown;
  } cases[] = {{"ZADO", true}, {"zado", false}, {"ZADO2", false}, {" ZADO", false}, {"", false}};
  int nr = 110;
  for (const auto& c : cases) {
    TMedlemRecord m = NewMember(nr++, "Per", "Ås");
    m.SalgsOrg.set(c.org);
    TMedlemEdit* f = OpenFp(Write(m));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(!f->BtnZadoProdPlan->isHidden(), c.shown) << "'" << c.org << "'";
    f->close();
    // Forms are closed before the next case, so each round looks at a form opened for its own
    // record.
    testsupport::CloseClientForms();
  }
}

TEST_F(MedlemEditMore, ProductionAgreementNeedsAWholeMemberNumberAndOpensThePlanYear) {
  TScreenArgs opened;
  int opens = 0;
  RegisterScreen("TZadoProdPlanlegging", [&](QWidget*, const TScreenArgs& Args) -> QWidget* {
    opened = Args;
    ++opens;
    return nullptr;
  });
  // Covers empty, blank, trailing letter, decimal comma and minus sign. Each must give the message
  // and leave opens at 0.
  for (const char* bad : {"", "12a", "  ", "12,5", "-3"}) {
    TMedlemRecord m = NewMember(120, "Per", "Ås");
    m.SalgsOrg.set("ZADO");
    m.ZidezoreveduzNr.set(bad);
    TMedlemEdit* f = OpenFp(Write(m));
    ASSERT_NE(f, nullptr);
    ui_.Messages.clear();
    QTest::mouseClick(f->BtnZadoProdPlan, Qt::LeftButton);
    EXPECT_TRUE(Said("Medlemsnummer i Zidezoreveduz mangler/feil")) << "'" << bad << "'";
    EXPECT_EQ(opens, 0);
    testsupport::CloseClientForms();
  }
  TMedlemRecord m = NewMember(121, "Per", "Ås");
  m.SalgsOrg.set("ZADO");
  m.ZidezoreveduzNr.set("4455");
  const std::int32_t fp = Write(m);
  TMedlemEdit* f = OpenFp(fp);
  ASSERT_NE(f, nullptr);
  ui_.Messages.clear();
  QTest::mouseClick(f->BtnZadoProdPlan, Qt::LeftButton);
  EXPECT_TRUE(ui_.Messages.empty());
  ASSERT_EQ(opens, 1);
  EXPECT_EQ(opened.P2, fp);
  // The date is before 2 August, so the plan year is the calendar year itself.
  EXPECT_EQ(opened.P3, 2026);  // 15 March 2026
  EXPECT_EQ(opened.Left, 20);
  EXPECT_EQ(opened.Top, 120);
  RegisterScreen("TZadoProdPlanlegging", [](QWidget*, const TScreenArgs&) -> QWidget* { return nullptr; });
}

// ProdPlanYear is static and depends only on the day given, so no server is needed. The cases
// stand on both sides of the limit: 1 August 2026 still gives 2026, 2 August gives 2027.
TEST(MedlemProdPlanYear, TheNextSeasonStartsAfterTheFirstOfAugust) {
  const struct {
    int month, day, year;
  } cases[] = {{1, 1, 2026}, {7, 31, 2026}, {8, 1, 2026}, {8, 2, 2027}, {12, 31, 2027}};
  for (const auto& c : cases)
    EXPECT_EQ(TdBMedlem::ProdPlanYear(static_cast<std::int32_t>(EncodeDateValue(2026, c.month, c.day))),
              c.year)
        << c.day << "." << c.month;
}

// ---------------------------------------------------------------------------
// Grower analysis

TEST_F(MedlemEditMore, AnalysisButtonOpensTheAnalysisScreenForTheProducer) {
  MedlemSettings().AnalysisShown = true;
  MedlemSettings().AnalysisAltTitle = true;
  TMedlemRecord m = NewMember(130, "Kari", "Nordgard");
  m.Adresse.set("Nordgard\r\n5750 Odda");
  m.Mobil.set("90000001,90000002");
  const std::int32_t fp = Write(m);
  // The analysis is the fields module's screen; here it only records what
  // it was asked.
  std::vector<TScreenArgs> asked;
  RegisterScreen("TGrenvaktaEdit", [&asked](QWidget*, const TScreenArgs& a) -> QWidget* {
    asked.push_back(a);
    return nullptr;
  });

  TMedlemEdit* f = OpenFp(fp);
  ASSERT_NE(f, nullptr);
  EXPECT_FALSE(f->BtnGrenvakta->isHidden());
  EXPECT_EQ(f->BtnGrenvakta->text().toStdString(), "Hagesyn Pluss");
  f->move(200, 100);
  // The expected position is worked out before the click, since the member form closes and may be
  // deleted by it.
  const int left = f->x() + 100, top = f->y() + 250;
  // The QPointer turns null if the form is deleted, so the check below can accept both a deleted
  // and a hidden form.
  QPointer<TMedlemEdit> member(f);
  QTest::mouseClick(f->BtnGrenvakta, Qt::LeftButton);
  Settle();
  RegisterScreen("TGrenvaktaEdit", nullptr);
  EXPECT_TRUE(member.isNull() || !member->isVisible()) << "the member form closes";
  ASSERT_EQ(asked.size(), 1u);
  const TScreenArgs& a = asked[0];
  EXPECT_EQ(a.P2, fp);
  EXPECT_EQ(a.P3, 130);
  EXPECT_EQ(a.Value("Navn"), "Nordgard Kari");
  EXPECT_EQ(a.Value("Adresse"), "Nordgard\r\n5750 Odda");
  EXPECT_EQ(a.Value("Mobil"), "90000001,90000002");
  // 100 px right of and 250 px below the member form, kept where it is put.
  EXPECT_EQ(a.Left, left);
  EXPECT_EQ(a.Top, top);
  EXPECT_FALSE(a.Place);

}

TEST_F(MedlemEditMore, AnalysisButtonFollowsTheOptionAndItsTitle) {
  MedlemSettings().AnalysisShown = false;
  MedlemSettings().AnalysisAltTitle = false;
  TMedlemRecord m = NewMember(131, "Ola", "Li");
  TMedlemEdit* f = OpenFp(Write(m));
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(f->BtnGrenvakta->isHidden());
  // The title is set even while the button is hidden, and without the alternative title it is the
  // plain one.
  EXPECT_EQ(f->BtnGrenvakta->text().toStdString(), "Grenvakta");
}

// ---------------------------------------------------------------------------
// Share password

TEST_F(MedlemEditMore, SharePasswordUnlocksTheSharesOnlyWhenRightAndIsNeverShown) {
  const std::string password = "Parter-2026!";
  std::string reason;
  ASSERT_TRUE(medlem_.SetSharePassword(password, reason)) << reason;
  TMedlemRecord m = NewMember(140, "Kari", "Nordgard");
  TMedlemEdit* f = OpenFp(Write(m));
  ASSERT_NE(f, nullptr);
  ASSERT_FALSE(f->BtnPartUnlock->isHidden());
  EXPECT_TRUE(f->EYr[0]->isReadOnly());

  bool masked = false;
  // The answer must be arranged before the click, because the click does not return until the
  // modal prompt is closed.
  testsupport::WhenModal<TMyInputShortStr>([&](TMyInputShortStr* d) {
    masked = d->MyEdit1->echoMode() == QLineEdit::Password;
    QTest::keyClicks(d->MyEdit1, "feil-passord");
    QTest::mouseClick(d->BtnOK, Qt::LeftButton);
  });
  ui_.Messages.clear();
  QTest::mouseClick(f->BtnPartUnlock, Qt::LeftButton);
  EXPECT_TRUE(masked);
  EXPECT_TRUE(Said("Feil passord"));
  EXPECT_TRUE(f->EYr[0]->isReadOnly());
  // A wrong answer must leave the yearly shares and the capital fields locked alike, so one of
  // each is checked.
  EXPECT_TRUE(f->findChild<QLineEdit*>("EBKapital")->isReadOnly());

  testsupport::WhenModal<TMyInputShortStr>([&](TMyInputShortStr* d) {
    QTest::keyClicks(d->MyEdit1, QString::fromStdString(password));
    QTest::mouseClick(d->BtnOK, Qt::LeftButton);
  });
  ui_.Messages.clear();
  QTest::mouseClick(f->BtnPartUnlock, Qt::LeftButton);
  EXPECT_FALSE(Said("Feil passord"));
  EXPECT_FALSE(f->EYr[0]->isReadOnly());
  EXPECT_FALSE(f->findChild<QLineEdit*>("EBKapital")->isReadOnly());
  EXPECT_FALSE(f->findChild<QLineEdit*>("ECKapital")->isReadOnly());
  for (const auto& msg : ui_.Messages) EXPECT_EQ(msg.text.find(password), std::string::npos);

  // Neither the server's files nor its log hold the password.
  for (const auto& e : std::filesystem::recursive_directory_iterator(server_.DataFolder())) {
    if (!e.is_regular_file()) continue;
    // Files are read in binary so that the search runs over the exact bytes, whatever the format
    // of the file.
    std::ifstream in(e.path(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(bytes.find(password), std::string::npos) << e.path();
  }
}

TEST_F(MedlemEditMore, WithoutASharePasswordEveryAnswerIsWrongAndAnEmptyOneClearsIt) {
  EXPECT_FALSE(medlem_.CheckSharePassword("noe"));
  std::string reason;
  ASSERT_TRUE(medlem_.SetSharePassword("Hemmeleg-1", reason));
  EXPECT_TRUE(medlem_.CheckSharePassword("Hemmeleg-1"));
  // Upper and lower case count in the comparison.
  EXPECT_FALSE(medlem_.CheckSharePassword("hemmeleg-1"));
  // An empty answer is wrong while a password is set, though an empty text given to
  // SetSharePassword clears it.
  EXPECT_FALSE(medlem_.CheckSharePassword(""));
  ASSERT_TRUE(medlem_.SetSharePassword("", reason));
  EXPECT_FALSE(medlem_.CheckSharePassword("Hemmeleg-1"));
}

TEST_F(MedlemEditMore, OnlyAnAdministratorOfLevelElevenSetsTheSharePassword) {
  std::string reason;
  // Set with the fixture's own login, to give the refused attempt below something it could have
  // changed.
  ASSERT_TRUE(medlem_.SetSharePassword("Admin-satt-1", reason));
  TUserRecord u;
  users_.InitRecord(&u);
  u.Code.set("kontor10");
  u.Password.set("Kontor-Pw-10");
  u.Name.set("Kontor");
  u.Level = 10;
  ASSERT_TRUE(users_.WriteRecord(&u));
  // Both start as the opposite of what is expected, so the checks below fail if the calls inside
  // AsUser never ran.
  bool set = true, checks = false;
  ASSERT_TRUE(AsUser("kontor10", "Kontor-Pw-10", [&] {
    set = medlem_.SetSharePassword("Kontor-satt", reason);
    checks = medlem_.CheckSharePassword("Admin-satt-1");
  }));
  EXPECT_FALSE(set);
  EXPECT_FALSE(reason.empty()) << "the server's refusal";
  EXPECT_TRUE(checks) << "any login may have its answer compared";
  EXPECT_TRUE(medlem_.CheckSharePassword("Admin-satt-1")) << "the refused set changed nothing";
  EXPECT_FALSE(medlem_.CheckSharePassword("Kontor-satt"));
}

TEST_F(MedlemEditMore, TheAdministratorSetsTheSharePasswordTwiceMasked) {
  // Answers the two prompts in turn.
  auto answer = [](std::vector<std::string> texts, int& masked) {
    // The function is held by a shared pointer so that the dialog handler can call it again after
    // this lambda has returned. Its own copy of texts gets one shorter with each prompt.
    auto next = std::make_shared<std::function<void()>>();
    *next = [texts, &masked, next]() mutable {
      // With no texts left, no further handler is arranged and the chain ends.
      if (texts.empty()) return;
      const std::string text = texts.front();
      texts.erase(texts.begin());
      testsupport::WhenModal<TMyInputShortStr>([text, &masked, next](TMyInputShortStr* d) {
        if (d->MyEdit1->echoMode() == QLineEdit::Password) ++masked;
        QTest::keyClicks(d->MyEdit1, QString::fromStdString(text));
        (*next)();
        // The handler for the next prompt is in place before OK is clicked, because the second
        // prompt may open as soon as the first closes.
        QTest::mouseClick(d->BtnOK, Qt::LeftButton);
      });
    };
    (*next)();
  };
  int masked = 0;
  answer({"Nytt-Passord-1", "Nytt-Passord-2"}, masked);
  ui_.Messages.clear();
  EXPECT_FALSE(AskSharePassword(nullptr));
  EXPECT_TRUE(Said("Passordene er ulike"));
  // Two different entries store nothing, so even the first of them is not accepted afterwards.
  EXPECT_FALSE(medlem_.CheckSharePassword("Nytt-Passord-1"));

  answer({"Nytt-Passord-1", "Nytt-Passord-1"}, masked);
  ui_.Messages.clear();
  EXPECT_TRUE(AskSharePassword(nullptr));
  EXPECT_TRUE(Said("Passordet er lagret"));
  // The counter runs on over both rounds: two prompts each time, all four masked.
  EXPECT_EQ(masked, 4);
  EXPECT_TRUE(medlem_.CheckSharePassword("Nytt-Passord-1"));
  for (const auto& msg : ui_.Messages) EXPECT_EQ(msg.text.find("Nytt-Passord"), std::string::npos);
}

// ---------------------------------------------------------------------------
// The login's own member

TEST_F(MedlemEditMore, AMemberSavingItsOwnRecordUpdatesTheLoginsCopy) {
  TMedlemRecord own = NewMember(150, "Kari", "Nordgard");
  const std::int32_t ownFp = Write(own);
  TMedlemRecord other = NewMember(151, "Ola", "Li");
  const std::int32_t otherFp = Write(other);
  std::vector<TMedlemRecord> copies;
  TdBMedlem::OwnRecordSaved().Set([&](const TMedlemRecord& r) { copies.push_back(r); });
  // Makes the session look like the login of member 150. Number and record number both point to
  // the stored record, so the form can recognise it as the login's own.
  LoginProfile.MemberLogin = true;
  LoginProfile.StaffLogin = false;
  LoginProfile.MemberNo = 150;
  LoginProfile.MemberFp = ownFp;

  TMedlemEdit* f = OpenFp(ownFp);
  ASSERT_NE(f, nullptr);
  f->findChild<QLineEdit*>("EMobil")->setText("41234567");
  QTest::mouseClick(f->OKBtn, Qt::LeftButton);
  Settle();
  // One save gives one call, and the record handed over already holds the new mobile number.
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(copies[0].Header.RecNo, ownFp);
  EXPECT_EQ(copies[0].Mobil.get(), "41234567");
  EXPECT_EQ(Stored(ownFp).Mobil.get(), "41234567");

  // Another member's record leaves the copy alone.
  f = OpenFp(otherFp);
  ASSERT_NE(f, nullptr);
  f->findChild<QLineEdit*>("EMobil")->setText("49999999");
  QTest::mouseClick(f->OKBtn, Qt::LeftButton);
  Settle();
  EXPECT_EQ(copies.size(), 1u);
}

// ---------------------------------------------------------------------------
// Production-plan calls and the own packing house

TEST_F(MedlemEditMore, ProductionPlanBlockNeedsARecordNumberAndIsClearedFirst) {
  // The block is filled with a value other than zero, so the zeros found afterwards can only come
  // from the call. It clears the block even when it refuses record number 0.
  std::vector<std::uint8_t> block(TdBMedlem::ProdPlanBlockSize, 0xAB);
  EXPECT_FALSE(medlem_.GetProdPlanBlock(0, 1, 2, "EPLE", "AROMA", block.data(), true, false, 1));
  EXPECT_TRUE(std::all_of(block.begin(), block.end(), [](std::uint8_t b) { return b == 0; }));
  // The outputs start with contents for the same reason: a search without a hit must set the
  // number to 0 and empty both texts.
  std::int32_t fp = 5;
  std::string t1 = "x", t2 = "y";
  EXPECT_FALSE(medlem_.FindProdPlanProducer(1, 2, fp, t1, t2)) << "the stand-in has no plan producers";
  EXPECT_EQ(fp, 0);
  EXPECT_TRUE(t1.empty() && t2.empty());
}

TEST_F(MedlemEditMore, OwnPackingHouseGlnOnlyForASubPackerWhileTheSwitchIsOn) {
  // Both conditions are needed; either one alone gives 0.
  const struct {
    bool sw, subPacker;
    std::int64_t expected;
  } cases[] = {{false, true, 0}, {true, false, 0}, {true, true, kOdda}};
  for (const auto& c : cases) {
    MedlemSettings().SubPackerSwitch = c.sw;
    LoginProfile.SubPacker = c.subPacker;
    // The own GLN is set in every case, so a 0 comes from the conditions and not from a missing
    // number.
    LoginProfile.OwnGLN = kOdda;
    EXPECT_EQ(TdBMedlem::GetOwnPakkeriGLN(), c.expected) << c.sw << c.subPacker;
    // The text form gives "0" when there is no own house, not an empty text.
    EXPECT_EQ(TdBMedlem::GetOwnPakkeriGLNText(), std::to_string(c.expected));
  }
}

}  // namespace
