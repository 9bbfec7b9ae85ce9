// The spraying journal's list screens against a real StandInServer: what
// each asks the server for (grower, period, treatment group, main group),
// the grower chosen in the member box with his sprayer outputs, the
// defaults that new and copied treatments take from the overview, the
// member login that sees only himself, the usage sum, and the help.

#include <gtest/gtest.h>

#include <QTest>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QTimer>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "codes/MyFK.h"
#include "fields/MyFelt.h"
#include "fields/MySproyt.h"
#include "records/fields/FeltRecord.h"
#include "records/fields/SproytRecord.h"
#include "fields/spray/SproytHelp.h"
#include "fields/spray/SproytOversikt.h"
#include "fields/spray/SproytViews.h"
#include "foundation/entity/LoginProfile.h"
#include "foundation/entity/MyList.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyTime.h"
#include "members/MedlemSearch.h"
#include "members/MyMedlem.h"
#include "records/members/MedlemRecord.h"
#include "testsupport/AdminSession.h"
#include "testsupport/MessageDialogs.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/Widgets.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/forms/UdBEdit.h"
#include "ui/grid/MyView.h"

namespace {

using testsupport::Settle;
using testsupport::WhenModal;

// Whole day number of a date, in the form the view's L2 and L3 carry the first and last day of a
// period.
std::int32_t SvDay(int Y, int M, int D) { return static_cast<std::int32_t>(EncodeDateValue(Y, M, D)); }

// Runs the journal's list screens on an admin session with the code, member, field and journal
// tables in use. A test writes its members and fields first, opens a screen with Shown, works its
// boxes, and then reads the view's ViewCtl, which holds what the screen asks the server for.
// Dialogs are answered by handlers that must be set up before the click that opens them.
class SproytOversiktTest : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    UseTable(dBFK, codes_);
    UseTable(dBMedlem, members_);
    UseTable(dBFelt, fields_);
    UseTable(dBSproyt, sproyt_);
  }
  void AfterBind() override {
    InstallEditForms();
    RegisterSproytViewScreens();
    // The extended form's recalculation step is not there until a test
    // installs it, whatever tests ran before.
    TSproytOversikt::RecalcStep().Reset();
    // Noon on 15 June 2025. The periods, year boxes and titles expected below all take their 2025
    // from this fixed clock.
    const double today = EncodeDateValue(2025, 6, 15) + 0.5;
    SetClock([today] { return today; });
    // Until the journal's lists are there, the grid reports the date
    // column it cannot find; such boxes are answered here.
    answers_ = std::make_unique<testsupport::MessageAnswerer>(mrOk);
  }
  // The clock, the extended journal switch and the recalculation step are shared by the whole
  // program, so a value left here would reach the tests that run next.
  void BeforeClose() override {
    answers_.reset();
    SetClock({});
    TdBSproyt::SetExtendedJournal(false);
    TSproytOversikt::RecalcStep().Reset();
  }

  // Writes a producer and returns his record number, which the screens filter on; Nr is the
  // separate member number that is displayed. The three outputs go to his first sprayer, and 0
  // means not given.
  std::int32_t Member(std::int32_t Nr, const std::string& First, const std::string& Last,
                      double AllOpen = 0, double OneClosed = 0, double TwoClosed = 0) {
    auto m = std::make_unique<TMedlemRecord>();
    std::memset(m.get(), 0, sizeof *m);
    members_.InitRecord(m.get());
    m->MedlemsNr = Nr;
    m->ForNavn.set(First);
    m->EtterNavn.set(Last);
    m->MedlemType.set("PRODUSENT");
    m->Sproyter[0].LiterAlleOpne = AllOpen;
    m->Sproyter[0].LiterEnStengt = OneClosed;
    m->Sproyter[0].LiterToStengt = TwoClosed;
    EXPECT_TRUE(members_.WriteRecord(m.get()));
    return m->Header.RecNo;
  }
  // Writes a field and returns its record number. The plot, main group and subgroup are the parts
  // that the field view's title is put together from.
  std::int32_t Field(const std::string& Plot, const std::string& Main, const std::string& Sub) {
    TFeltRecord r;
    std::memset(&r, 0, sizeof r);
    fields_.InitRecord(&r);
    r.FeltNavn.set("F1");
    r.TeigNavn.set(Plot);
    r.Hovedgruppe.set(Main);
    r.Undergruppe.set(Sub);
    EXPECT_TRUE(fields_.WriteRecord(&r));
    return r.Header.RecNo;
  }
  // Shows the form and lets pending events run before handing it back, so a test can check the
  // first request at once. The form's own type is kept for access to its boxes.
  template <class T>
  T* Shown(T* Form) {
    Form->show();
    Settle();
    return Form;
  }
  // Chooses the member Fp in the next member search.
  static void ChooseInSearch(std::int32_t Fp) {
    // Must be called before the click on the member box: the search runs modally, so that click
    // returns only after this handler has picked the member and pressed the select button.
    WhenModal<TMedlemSearch>([Fp](TMedlemSearch* s) {
      EXPECT_GE(s->SelectFp(Fp), -1);
      s->BtnSelect->click();
    });
  }
  static std::string Title(QWidget* W) { return W->windowTitle().toStdString(); }
  // Logs in as the member Fp with his number and name.
  static void LogInAsMember(std::int32_t Fp, std::int32_t Nr, const std::string& First,
                            const std::string& Last) {
    // The profile is global. Screens opened after this call see a member login, so the staff part
    // of a test has to come first.
    LoginProfile.MemberLogin = true;
    LoginProfile.MemberFp = Fp;
    LoginProfile.MemberNo = Nr;
    LoginProfile.MemberName1 = First;
    LoginProfile.MemberName2 = Last;
  }
  // Presses the screen's member box: true when a dialog opened (it is
  // closed at once).
  template <class T>
  static bool MemberBoxOpensADialog(T* Screen) {
    bool opened = false;
    // The handler writes to the local variable opened by reference, so the timer has to be stopped
    // before this method returns. When no dialog comes, Settle ends the wait and the answer stays
    // false.
    QTimer* poll = testsupport::OnNextModal([&](QWidget* w) {
      opened = true;
      w->close();
    });
    QTest::mouseClick(Screen->EMedlem, Qt::LeftButton);
    Settle();
    poll->stop();
    poll->deleteLater();
    return opened;
  }

  TdBFK codes_{nullptr};
  TdBMedlem members_;
  TdBFelt fields_;
  TdBSproyt sproyt_;
  std::unique_ptr<testsupport::MessageAnswerer> answers_;
};

TEST_F(SproytOversiktTest, AStaffUserStartsWithoutGrowerAndAsksForTheYearAndGroups) {
  auto* o = Shown(new TSproytOversikt(nullptr, &sproyt_, 1, 0));
  // A reference, not a copy: the later checks read the view's current values after each change of
  // a box.
  const TViewCtl& ctl = o->View->ViewCtl;
  EXPECT_EQ(ctl.ViewType, 1002);
  EXPECT_EQ(ctl.RecMask, 1u);
  EXPECT_EQ(ctl.L1, 0) << "no grower: everybody's treatments";
  EXPECT_EQ(ctl.L2, SvDay(2025, 1, 1));
  EXPECT_EQ(ctl.L3, SvDay(2025, 12, 31));
  // The string starts with the treatment group's number and the main group's code follows
  // directly. It goes from 0 to 3 and then to 3EPLE as the two boxes are set below.
  EXPECT_EQ(ctl.AStr, "0") << "ALLE and no main group";
  EXPECT_EQ(o->EMedlem->GetStr(), "");
  EXPECT_TRUE(o->EMedlem->isReadOnly());
  EXPECT_EQ(o->CYear->currentText().toStdString(), "2025");
  // 2006 may stand at either end of the year box, so the test does not tie the list to rising or
  // falling order.
  EXPECT_EQ(o->CYear->itemText(0).toStdString() == "2006" ||
                o->CYear->itemText(o->CYear->count() - 1).toStdString() == "2006",
            true);
  EXPECT_EQ(o->CTreatment->count(), 6);
  // isVisibleTo asks whether the button would show when its form does, so the answer concerns the
  // button's own state and not the window's.
  EXPECT_FALSE(o->BtnRecalc->isVisibleTo(o)) << "the extended journal is off";
  EXPECT_EQ(o->Recalc(), 0);
  EXPECT_EQ(o->View->PrintLayouts, "FWE");

  o->CTreatment->setCurrentIndex(3);
  Settle();
  EXPECT_EQ(ctl.AStr, "3");
  testsupport::ChooseCode(o->FKFruktGruppe, "EPLE");
  EXPECT_EQ(ctl.AStr, "3EPLE");
  // A new year moves both the list's period and the period of the main group box, while the group
  // and main group already chosen stay in the string.
  o->CYear->setCurrentIndex(o->CYear->findText("2024"));
  Settle();
  EXPECT_EQ(ctl.L2, SvDay(2024, 1, 1));
  EXPECT_EQ(ctl.L3, SvDay(2024, 12, 31));
  EXPECT_EQ(o->FKFruktGruppe->L2, SvDay(2024, 1, 1)) << "the main groups of that year";
  EXPECT_EQ(o->FKFruktGruppe->L3, SvDay(2024, 12, 31));
  EXPECT_EQ(ctl.AStr, "3EPLE");
  o->close();

  // Switched on before the second overview is built; the first one, opened with the switch off,
  // has its button hidden.
  TdBSproyt::SetExtendedJournal(true);
  auto* x = Shown(new TSproytOversikt(nullptr, &sproyt_, 1, 0));
  EXPECT_TRUE(x->BtnRecalc->isVisibleTo(x));
  x->close();
}

TEST_F(SproytOversiktTest, ChoosingAGrowerTakesHisNameSprayerAndListAndGivesThemToNewTreatments) {
  // The middle output is left at 0 on purpose for the defaults check further down, where 40 and 20
  // come through and the 0 gives way to 25.
  const std::int32_t ola = Member(501, "Ola", "Nordmann", 40, 0, 20);
  const std::int32_t nobody = Member(0, "Uten", "Nummer");
  auto* o = Shown(new TSproytOversikt(nullptr, &sproyt_, 1, 0));
  const std::string baseTitle = Title(o);

  // Cancelled: grower and list as they were.
  WhenModal<TMedlemSearch>([](TMedlemSearch* s) { s->close(); });
  QTest::mouseClick(o->EMedlem, Qt::LeftButton);
  EXPECT_EQ(o->View->ViewCtl.L1, 0);
  EXPECT_EQ(Title(o), baseTitle);
  EXPECT_FALSE(o->TBtnAdd->isEnabled()) << "no grower with a number";

  ChooseInSearch(ola);
  QTest::mouseClick(o->EMedlem, Qt::LeftButton);
  EXPECT_EQ(o->View->ViewCtl.L1, ola);
  EXPECT_EQ(o->EMedlem->GetStr(), "501 Ola Nordmann");
  EXPECT_EQ(Title(o), "Sprøyting/Gjødsling for 501 Ola Nordmann");
  EXPECT_TRUE(o->TBtnAdd->isEnabled());
  EXPECT_TRUE(o->BtnNew->isEnabled());

  // What a new or copied treatment made here takes: the grower and his
  // sprayer, an output he has not given kept at its default.
  TSproytOversiktDefaults d;
  // The overview's defaults are reached through a hook that takes a grid and fills d when that
  // grid belongs to an overview. A false answer would make the checks on d meaningless, hence the
  // assert.
  ASSERT_TRUE(TdBSproyt::OverviewDefaults()(o->View, d));
  EXPECT_EQ(d.MedlemsNr, 501);
  EXPECT_EQ(d.MedlemFp, ola);
  EXPECT_EQ(d.Navn, "Ola Nordmann");
  EXPECT_DOUBLE_EQ(d.Ytelse0, 40);
  EXPECT_DOUBLE_EQ(d.Ytelse1, 25);
  EXPECT_DOUBLE_EQ(d.Ytelse2, 20);
  // A grid that no overview owns gets false, so the hook has to recognise its grid and not just
  // answer for the last overview opened.
  TView stray;
  TSproytOversiktDefaults none;
  EXPECT_FALSE(TdBSproyt::OverviewDefaults()(&stray, none)) << "a grid of another screen";

  // A grower without a number: no new treatments for him.
  ChooseInSearch(nobody);
  QTest::mouseClick(o->EMedlem, Qt::LeftButton);
  // The list filters on the record number and still works for this grower. Adding needs a member
  // number, and his is 0, so both buttons go off.
  EXPECT_EQ(o->View->ViewCtl.L1, nobody);
  EXPECT_FALSE(o->TBtnAdd->isEnabled());
  EXPECT_FALSE(o->BtnNew->isEnabled());
  o->close();
}

TEST_F(SproytOversiktTest, TheCallersGrowerAndTheMemberLogin) {
  // None of the three outputs equals its neighbour, and 28 differs from the default 25, so the
  // checks show that the values are read from this record.
  const std::int32_t ola = Member(501, "Ola", "Nordmann", 33, 28, 21);
  // The member overview's button: the chosen member by name.
  TScreenArgs a;
  a.Table = &sproyt_;
  a.ViewType = 1002;
  a.ViewNo = 1;
  // P1 and P2 carry what the constructor takes as its last two arguments elsewhere: the view
  // number 1 and the grower.
  a.P1 = 1;
  a.P2 = ola;
  // Opening by name works because AfterBind registered the screens. The cast gives null for a
  // wrong type, which the assert catches before the form is used.
  auto* o = dynamic_cast<TSproytOversikt*>(OpenScreen("TSproytOversikt", nullptr, a));
  ASSERT_NE(o, nullptr);
  Settle();
  EXPECT_EQ(o->View->ViewCtl.L1, ola);
  EXPECT_EQ(o->EMedlem->GetStr(), "501 Ola Nordmann");
  EXPECT_DOUBLE_EQ(o->Defaults().Ytelse1, 28);
  o->close();

  // A member login sees himself whatever the caller gives, and cannot
  // choose another grower.
  LogInAsMember(ola, 501, "Ola", "Nordmann");
  // The caller passes grower 0, which would mean everybody for a staff user; the login replaces it
  // with the member's own record number.
  auto* m = Shown(new TSproytOversikt(nullptr, &sproyt_, 1, 0));
  EXPECT_EQ(m->View->ViewCtl.L1, ola);
  EXPECT_EQ(m->EMedlem->GetStr(), "501 Ola Nordmann");
  // LogInAsMember sets no sprayer outputs, so 33 can only have come from the stored member record.
  EXPECT_DOUBLE_EQ(m->Defaults().Ytelse0, 33);
  EXPECT_FALSE(MemberBoxOpensADialog(m));
  EXPECT_EQ(m->View->ViewCtl.L1, ola);
  m->close();
}

TEST_F(SproytOversiktTest, TheFieldViewShowsItsYearAndField) {
  const std::int32_t felt = Field("Bakken", "EPLE", "AROMA");
  // The arguments are year and field. Year 0 is replaced by the clock's year, and the year box is
  // then locked to it.
  auto* f = Shown(new TSproytOversiktForFelt(nullptr, &sproyt_, 0, felt));
  EXPECT_EQ(f->CYear->currentText().toStdString(), "2025") << "year 0 is this year";
  EXPECT_FALSE(f->CYear->isEnabled());
  const TViewCtl& ctl = f->View->ViewCtl;
  EXPECT_EQ(ctl.ViewType, 1003);
  // L1 holds the field here, not the grower as in the overview; L2 and L3 are still the first and
  // last day of the year.
  EXPECT_EQ(ctl.L1, felt);
  EXPECT_EQ(ctl.L2, SvDay(2025, 1, 1));
  EXPECT_EQ(ctl.L3, SvDay(2025, 12, 31));
  EXPECT_EQ(ctl.AStr, "0");
  EXPECT_EQ(f->CTreatment->count(), 4) << "ALLE, spraying, weeds, fertilising";
  EXPECT_EQ(Title(f), "Spraying 2025 for Bakken - EPLE, AROMA");
  f->CTreatment->setCurrentIndex(3);
  Settle();
  EXPECT_EQ(ctl.AStr, "3");
  f->close();

  // From the field overview's button, by name, with a year of its own; a
  // field that cannot be read keeps the plain title.
  TScreenArgs a;
  a.Table = &sproyt_;
  a.ViewType = 1003;
  a.ViewNo = 1;
  a.P1 = 1;
  // No field is written under this record number, so the read fails. The list still opens for the
  // year given in P4, and only the title falls back.
  a.P2 = 9999;
  a.P4 = 2023;
  auto* g = dynamic_cast<TSproytOversiktForFelt*>(OpenScreen("TSproytOversiktForFelt", nullptr, a));
  ASSERT_NE(g, nullptr);
  Settle();
  EXPECT_EQ(g->View->ViewCtl.L2, SvDay(2023, 1, 1));
  EXPECT_EQ(g->CYear->currentText().toStdString(), "2023");
  EXPECT_EQ(Title(g), "Spray journal for field");
  g->close();
}

TEST_F(SproytOversiktTest, TheLastSprayingViewTakesAndClearsTheGrower) {
  const std::int32_t ola = Member(501, "Ola", "Nordmann");
  auto* v = Shown(new TSproytShowLastSpraying(nullptr, &sproyt_, 0));
  const TViewCtl& ctl = v->View->ViewCtl;
  EXPECT_EQ(ctl.ViewType, 1005);
  EXPECT_EQ(ctl.OversiktNr, 1001);
  EXPECT_EQ(ctl.L1, 0);
  // The bar separates main group from subgroup and stays when both are empty. With both chosen the
  // string becomes EPLE|AROMA.
  EXPECT_EQ(ctl.AStr, "|");
  EXPECT_EQ(v->EMedlem->GetStr(), "Select Producer");
  EXPECT_EQ(Title(v), "Check when the fields were last treated in 2025");

  ChooseInSearch(ola);
  QTest::mouseClick(v->EMedlem, Qt::LeftButton);
  EXPECT_EQ(ctl.L1, ola);
  // Only the name is shown after a choice in this view, while the member login further down shows
  // number and name.
  EXPECT_EQ(v->EMedlem->GetStr(), "Ola Nordmann");
  v->CTreatment->setCurrentIndex(2);
  Settle();
  // In this view L2 is the treatment group's number and not a day, and L3 stays 0. What these
  // values mean depends on the view type.
  EXPECT_EQ(ctl.L2, 2) << "the treatment group";
  EXPECT_EQ(ctl.L3, 0);
  testsupport::ChooseCode(v->FKHovedGruppe, "EPLE");
  testsupport::ChooseCode(v->FKUnderGruppe, "AROMA");
  EXPECT_EQ(ctl.AStr, "EPLE|AROMA");

  // Cancelled: as it was; "Alle": no grower.
  WhenModal<TMedlemSearch>([](TMedlemSearch* s) { s->close(); });
  QTest::mouseClick(v->EMedlem, Qt::LeftButton);
  EXPECT_EQ(ctl.L1, ola);
  // The search has three outcomes to keep apart: a chosen member replaces the grower, closing it
  // changes nothing, and this button sets the grower back to 0 and the box to its prompt.
  WhenModal<TMedlemSearch>([](TMedlemSearch* s) {
    ASSERT_TRUE(s->BtnAlle->isVisible());
    s->BtnAlle->click();
  });
  QTest::mouseClick(v->EMedlem, Qt::LeftButton);
  EXPECT_EQ(ctl.L1, 0);
  EXPECT_EQ(v->EMedlem->GetStr(), "Select Producer");
  v->close();

  // A member sees his own fields and cannot choose another grower.
  LogInAsMember(ola, 501, "Ola", "Nordmann");
  auto* m = Shown(new TSproytShowLastSpraying(nullptr, &sproyt_, ola));
  EXPECT_EQ(m->View->ViewCtl.L1, ola);
  EXPECT_EQ(m->EMedlem->GetStr(), "501 Ola Nordmann");
  EXPECT_FALSE(MemberBoxOpensADialog(m));
  m->close();
}

TEST_F(SproytOversiktTest, TheUsageViewSumsEveryLineAndKeepsAMemberToHimself) {
  const std::int32_t ola = Member(501, "Ola", "Nordmann");
  auto* u = Shown(new TSproytForbrukOversikt(nullptr, &sproyt_, 0));
  const TViewCtl& ctl = u->View->ViewCtl;
  EXPECT_EQ(ctl.ViewType, 1004);
  EXPECT_EQ(ctl.L1, 0) << "everybody";
  EXPECT_EQ(ctl.L2, SvDay(2025, 1, 1));
  EXPECT_EQ(ctl.AStr, "|");
  EXPECT_EQ(u->View->PrintLayouts, "WE");
  EXPECT_EQ(u->EMedlem->GetStr(), "(Click to select)");
  EXPECT_EQ(Title(u), "Chemical / Fertilizer usage");

  // Head and foot lines count too.
  auto list = std::make_unique<TStrFpList>();
  // Three columns, with one line of the header for each. The cells of a line are parted by a
  // carriage return and its numbers use a decimal comma, so the first line holds 10.5 and 100.
  list->SetHeader("AS1020Middel\r\nJS0808Kg\r\nJS0808Kr");
  list->AddLine("Sum\r10,5\r100", 0);
  list->AddLine("Candit\r2\r50", 1);
  list->AddLine("Total\r0,25\r25", 0);
  // The first line becomes the head and the last one the foot. Summing only the body would give 2
  // and 50; with all three lines it is 10.5 + 2 + 0.25 = 12.75 and 100 + 50 + 25 = 175.
  list->HeadLines = 1;
  list->FootLines = 1;
  // The grid reports its new list; the form sums it.
  u->View->TakeList(std::move(list));
  const std::string sum = u->LSum->text().toStdString();
  // The text is compared with the formatter's own result, and the next two checks look at its
  // parts, since this one alone would also accept a wrong format.
  EXPECT_EQ(sum, SproytForbrukSumText(12.75, 175));
  EXPECT_NE(sum.find(" kg middel til kr 175"), std::string::npos) << sum;
  // rfind from position 0 tests whether the text begins with 12, which leaves the decimal sign
  // open.
  EXPECT_EQ(sum.rfind("12", 0), 0u) << sum;

  ChooseInSearch(ola);
  QTest::mouseClick(u->EMedlem, Qt::LeftButton);
  EXPECT_EQ(ctl.L1, ola);
  EXPECT_EQ(u->EMedlem->GetStr(), "501 Ola Nordmann");
  EXPECT_EQ(Title(u), "Sprøyting/Gjødsling for 501 Ola Nordmann");
  testsupport::ChooseCode(u->FKMiddelType, "Soppmiddel");
  // The product type follows the bar; the part before it is still empty.
  EXPECT_EQ(ctl.AStr, "|Soppmiddel");
  u->close();

  LogInAsMember(ola, 501, "Ola", "Nordmann");
  auto* m = Shown(new TSproytForbrukOversikt(nullptr, &sproyt_, 0));
  EXPECT_EQ(m->View->ViewCtl.L1, ola);
  EXPECT_EQ(m->EMedlem->GetStr(), "501 Ola Nordmann");
  EXPECT_FALSE(MemberBoxOpensADialog(m));
  m->close();
}

TEST_F(SproytOversiktTest, RecalcOpensEachSelectedTreatmentForTheExtendedFormsStep) {
  std::vector<std::int32_t> fps;
  // Three treatments dated 1, 2 and 3 May. Only the first and third are selected below, so a
  // Recalc that took every line would show up in the result.
  for (int i = 0; i < 3; ++i) {
    TSproytRecord t;
    std::memset(&t, 0, sizeof t);
    sproyt_.InitRecord(&t);
    t.MedlemFp = 1;
    t.MedlemsNr = 501;
    t.Dato = SvDay(2025, 5, 1 + i);
    t.JobType = SproytType::Gjodselvanning;
    ASSERT_TRUE(sproyt_.WriteRecord(&t));
    fps.push_back(t.Header.RecNo);
  }
  TdBSproyt::SetExtendedJournal(true);
  auto* o = Shown(new TSproytOversikt(nullptr, &sproyt_, 1, 0));
  for (std::int32_t fp : {fps[0], fps[2]}) {
    std::int32_t line = -1;
    ASSERT_TRUE(o->View->FindFp(fp, line)) << fp;
    o->View->AddToSelection(line);
  }
  EXPECT_EQ(o->Recalc(), 0) << "nothing to recalculate with until the extended form says how";

  std::vector<std::int32_t> opened;
  // The step is called with each opened form. It notes which record the form holds, closes the
  // form and answers true. It writes to the local list opened by reference, so it must be taken
  // out again before the test ends.
  TSproytOversikt::RecalcStep().Set([&](QWidget* Form) {
    auto* edit = dynamic_cast<TRecordEditForm*>(Form);
    EXPECT_NE(edit, nullptr);
    auto* d = dynamic_cast<TdBEdit*>(Form);
    if (d) {
      TSproytRecord r;
      // Copied out before the close button is pressed, so the record number is not read from a
      // form that is already closing.
      std::memcpy(&r, d->EditRecord(), sizeof r);
      opened.push_back(r.Header.RecNo);
      d->CloseBtn->click();
    }
    return true;
  });
  EXPECT_EQ(o->Recalc(), 2);
  EXPECT_EQ(opened, (std::vector<std::int32_t>{fps[0], fps[2]}));
  TdBSproyt::SetExtendedJournal(false);
  // The step is still set at this point, so the 0 comes from the switch alone.
  EXPECT_EQ(o->Recalc(), 0) << "the first form has no fertiliser content";
  TSproytOversikt::RecalcStep().Set({});
  o->close();
}

TEST_F(SproytOversiktTest, TheHelpShowsTheStepsWithoutWaitingAndCloses) {
  QWidget owner;
  owner.setGeometry(100, 100, 800, 600);
  owner.show();
  // Open returns while the help is still on screen, which is why the test can go on to check it
  // without a modal handler.
  TSproytEditInfo* info = TSproytEditInfo::Open(&owner);
  Settle();
  ASSERT_NE(info, nullptr);
  EXPECT_TRUE(info->isVisible());
  EXPECT_FALSE(info->isModal());
  EXPECT_FALSE(info->BtnOK->isVisible());
  EXPECT_EQ(info->BtnCancel->text().toStdString(), "Close");
  EXPECT_EQ(info->LSpraying->text().toStdString(), "Spraying");
  EXPECT_EQ(info->LFertilizing->text().toStdString(), "Fertilizing");
  // The labels are counted from 0, so index 1 holds step 2.
  EXPECT_EQ(info->LStep[1]->text().toStdString(), "2. Choose the treatment, e.g. SPRAYING");
  // A QPointer turns null when its object is deleted. Closing may delete the help or only hide it,
  // and the last check accepts both, testing for null first so that a deleted form is never
  // touched.
  QPointer<TSproytEditInfo> guard(info);
  info->BtnCancel->click();
  Settle();
  EXPECT_TRUE(guard.isNull() || !guard->isVisible());
}

}  // namespace
