// The plot screens against a real StandInServer: merging plots of one
// owner, refusing plots of two owners, irrigation on several plots, moving
// plots to another grower, the plot edit form's name rules and the plot
// printout read back from its PDF.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "fields/MyFelt.h"
#include "fields/MyTeig.h"
#include "fields/MyVatning.h"
#include "fields/TeigForms.h"
#include "fields/TeigScreens.h"
#include "fields/VatningForms.h"
#include "records/fields/FeltRecord.h"
#include "records/fields/TeigRecord.h"
#include "records/fields/VatningRecord.h"
#include "foundation/lib/CodeLists.h"
#include "foundation/lib/MyTime.h"
#include "members/MyMedlem.h"
#include "records/members/MedlemRecord.h"
#include "records/shell/MyUser.h"
#include "records/shell/UserRecord.h"
#include "testsupport/AdminSession.h"
#include "testsupport/MessageDialogs.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/PdfTools.h"
#include "testsupport/Widgets.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/UdBEdit.h"
#include "ui/grid/MyView.h"
#include "ui/print/PrintDialogs.h"

namespace {

using testsupport::MessageAnswerer;
using testsupport::Settle;
using testsupport::WhenModal;

// Drives the plot and irrigation screens on tables bound to a server session, and checks both what
// the user is told and what ends up stored. The set-up writes two growers; Member, Plot and Field
// add records and hand back their record numbers, which the tests use to link records and to read
// them again. Overview opens the plot list with chosen lines selected, and a test then calls the
// action on it. Dialog handlers and message answerers are set up before the call that opens the
// dialog, because that call returns only after the dialog is closed.
class TeigForms : public testsupport::AdminSession {
 protected:
  // The user table has no dB counterpart here and goes straight on the list; AsMemberA needs it to
  // write a login.
  void AddTables() override {
    TableList.Add(&users_);
    UseTable(dBMedlem, medlem_);
    UseTable(dBTeig, teig_);
    UseTable(dBFelt, felt_);
    UseTable(dBVatning, vatning_);
  }
  // Writes the two growers, so it needs the tables bound first. The form, print and screen
  // registrations are done here, before a test body opens an edit form or prints.
  void AfterBind() override {
    InstallEditForms();
    InstallPrintDialogs();
    RegisterPlotScreens();
    growerA_ = Member(1001, "Aasen");
    growerB_ = Member(1002, "Berg");
  }
  // The print hook is set on the class and not on one table, so it would otherwise stay in place
  // after this fixture is gone.
  void BeforeClose() override { TdbView::SetPrintUi(nullptr); }

  // Takes the grower's number but returns the record number, which is what MedlemFp refers to in
  // the other tables. A failed write is reported and the helper still returns.
  std::int32_t Member(std::int32_t Nr, const std::string& Name) {
    auto m = std::make_unique<TMedlemRecord>();
    medlem_.InitRecord(m.get());
    m->MedlemsNr = Nr;
    m->EtterNavn.set(Name);
    EXPECT_TRUE(medlem_.WriteRecord(m.get()));
    return m->Header.RecNo;
  }
  // Grower and Nr describe the same member in two ways and are stored as given, so the caller must
  // pass a matching pair: growerA_ with 1001, growerB_ with 1002.
  std::int32_t Plot(std::int32_t Grower, std::int32_t Nr, const std::string& Name) {
    TTeigRecord p{};
    teig_.InitRecord(&p);
    p.MedlemFp = Grower;
    p.MedlemsNr = Nr;
    p.Navn.set(Name);
    EXPECT_TRUE(teig_.WriteRecord(&p));
    return p.Header.RecNo;
  }
  // The plot is stored both as a record number and as a copy of its name, so an action that moves
  // a field has two values to update.
  std::int32_t Field(std::int32_t Grower, std::int32_t PlotFp, const std::string& PlotName) {
    TFeltRecord f{};
    felt_.InitRecord(&f);
    f.MedlemFp = Grower;
    f.TeigFp = PlotFp;
    f.TeigNavn.set(PlotName);
    EXPECT_TRUE(felt_.WriteRecord(&f));
    return f.Header.RecNo;
  }
  // The plot overview of every grower, with the lines of Fps selected.
  TTeigOversikt* Overview(const std::vector<std::int32_t>& Fps) {
    // The zeros and the empty name stand where a grower's record number, number and name would go;
    // with them the list covers every grower.
    auto* o = new TTeigOversikt(nullptr, &teig_, TeigView::ListType, TeigView::ListNo, 1, 0, 0, 0,
                                "");
    o->show();
    Settle();
    // Selection works on line positions, so each record number is first looked up in the list.
    // That needs the loaded lines, hence the Settle before the loop.
    for (std::int32_t fp : Fps) {
      std::int32_t line = -1;
      EXPECT_TRUE(o->View->FindFp(fp, line)) << fp;
      o->View->AddToSelection(line);
    }
    Settle();
    return o;
  }
  bool PlotActive(std::int32_t Fp) {
    const TTeigRecord r = Stored<TTeigRecord>(teig_, Fp);
    return TdbView::IsActive(&r);
  }
  // Walks the table from position 0 until ReadNext reports no more, and leaves out inactive
  // records, so the counts in the tests are counts of live ones.
  std::vector<TVatningRecord> Irrigation() {
    std::vector<TVatningRecord> out;
    std::int32_t pos = 0;
    TVatningRecord r{};
    while (vatning_.ReadNext(pos, 0, 1, &r))
      if (TdbView::IsActive(&r)) out.push_back(r);
    return out;
  }

  // Runs Body logged in as member A's own login.
  void AsMemberA(const std::function<void()>& Body) {
    auto u = std::make_unique<TUserRecord>();
    users_.InitRecord(u.get());
    u->Code.set("aasen");
    u->Password.set("Aasen-Pw-1");
    u->Name.set("Aasen Kari");
    u->Level = 3;
    u->LoginKind = LoginKindMember;
    u->LoginMemberRecNo = growerA_;
    // Returning early is harmless here, as no global has been changed yet.
    ASSERT_TRUE(users_.WriteRecord(u.get()));
    // The screens look at these globals while the server goes by the login given to AsUser, so
    // both must name the same member. The old values are kept for the restore below.
    const TLoginProfile saved = LoginProfile;
    LoginProfile.MemberLogin = true;
    LoginProfile.StaffLogin = false;
    LoginProfile.MemberFp = growerA_;
    LoginProfile.MemberNo = 1001;
    const TCurrentUser savedUser = CurrentUser;
    CurrentUser.Name.set("Aasen Kari");  // as the login leaves it
    // EXPECT and not ASSERT: an ASSERT would leave the function on failure, skip the two restoring
    // lines, and the next test would run with a member's profile.
    EXPECT_TRUE(AsUser("aasen", "Aasen-Pw-1", Body));
    CurrentUser = savedUser;
    LoginProfile = saved;
  }

  TdbView users_{nullptr, "USER", UserRecordSize};
  TdBMedlem medlem_;
  TdBTeig teig_;
  TdBFelt felt_;
  TdBVatning vatning_;
  // Record numbers filled in by AfterBind. They are 0 before that, and a grower of 0 means every
  // grower to the overview.
  std::int32_t growerA_ = 0, growerB_ = 0;
};

// Two fields lie on the second plot and one on the third, which gives the 3 moved fields in the
// closing message. The other grower's plot and field are there to show that unselected records are
// left alone.
TEST_F(TeigForms, ThreePlotsOfOneOwnerMergeIntoTheFirst) {
  const std::int32_t kept = Plot(growerA_, 1001, "Nordteigen");
  const std::int32_t second = Plot(growerA_, 1001, "Midtteigen");
  const std::int32_t third = Plot(growerA_, 1001, "Sørteigen");
  const std::int32_t other = Plot(growerB_, 1002, "Bergteigen");
  const std::vector<std::int32_t> fields = {Field(growerA_, second, "Midtteigen"),
                                            Field(growerA_, second, "Midtteigen"),
                                            Field(growerA_, third, "Sørteigen")};
  const std::int32_t untouched = Field(growerB_, other, "Bergteigen");

  TTeigOversikt* o = Overview({kept, second, third});
  EXPECT_TRUE(o->BtnMerge->isEnabled());
  // Answers yes to the question and collects each text shown: the first is the question, the
  // second the result.
  MessageAnswerer answers(mrYes);
  EXPECT_EQ(o->MergeSelected(), 3);
  ASSERT_EQ(answers.texts.size(), 2u);
  EXPECT_NE(answers.texts[0].find("Combine 3 areas"), std::string::npos) << answers.texts[0];
  EXPECT_NE(answers.texts[1].find("3 fields moved to Nordteigen"), std::string::npos)
      << answers.texts[1];

  for (std::int32_t f : fields) {
    EXPECT_EQ(Stored<TFeltRecord>(felt_, f).TeigFp, kept) << f;
    // The copied name must follow the record number, or the field would point to one plot and show
    // the name of another.
    EXPECT_EQ(Stored<TFeltRecord>(felt_, f).TeigNavn.get(), "Nordteigen") << f;
  }
  EXPECT_EQ(Stored<TFeltRecord>(felt_, untouched).TeigFp, other);
  EXPECT_FALSE(PlotActive(second));
  EXPECT_FALSE(PlotActive(third));
  const TTeigRecord k = Stored<TTeigRecord>(teig_, kept);
  EXPECT_TRUE(TdbView::IsActive(&k));
  EXPECT_FALSE(TdbView::IsLockedByMe(&k)) << "the kept plot is saved and released";
  // The merged plots left the list; the kept and the other grower's stay.
  std::int32_t line = -1;
  EXPECT_TRUE(o->View->FindFp(kept, line));
  EXPECT_TRUE(o->View->FindFp(other, line));
  EXPECT_FALSE(o->View->FindFp(second, line));
  EXPECT_FALSE(o->View->FindFp(third, line));
}

TEST_F(TeigForms, PlotsOfTwoOwnersAreRefusedBeforeAnyRequest) {
  const std::int32_t a = Plot(growerA_, 1001, "Aasteigen");
  const std::int32_t b = Plot(growerB_, 1002, "Bergteigen");
  const std::int32_t field = Field(growerB_, b, "Bergteigen");
  TTeigOversikt* o = Overview({a, b});

  MessageAnswerer answers(mrOk);
  // -1 means nothing was merged; the same value comes back when the user answers no.
  EXPECT_EQ(o->MergeSelected(), -1);
  ASSERT_EQ(answers.texts.size(), 1u) << "no question, only the refusal";
  EXPECT_NE(answers.texts[0].find("Can only combine area with the same owner"), std::string::npos)
      << answers.texts[0];
  EXPECT_EQ(Stored<TFeltRecord>(felt_, field).TeigFp, b);
  EXPECT_TRUE(PlotActive(a));
  EXPECT_TRUE(PlotActive(b));
  std::int32_t line = -1;
  EXPECT_TRUE(o->View->FindFp(a, line));
  EXPECT_TRUE(o->View->FindFp(b, line));
}

// The field on the second plot is the one a merge would move, so its unchanged plot number shows
// that the answer was respected. The only text is the question, with no result message after it.
TEST_F(TeigForms, AnsweringNoMergesNothing) {
  const std::int32_t a = Plot(growerA_, 1001, "Aasteigen");
  const std::int32_t a2 = Plot(growerA_, 1001, "Aasteigen 2");
  const std::int32_t field = Field(growerA_, a2, "Aasteigen 2");
  TTeigOversikt* o = Overview({a, a2});
  MessageAnswerer answers(mrNo);
  EXPECT_EQ(o->MergeSelected(), -1);
  EXPECT_EQ(answers.texts.size(), 1u);
  EXPECT_EQ(Stored<TFeltRecord>(felt_, field).TeigFp, a2);
  EXPECT_TRUE(PlotActive(a2));
}

// The chosen plots belong to two growers, which is allowed here although merging refuses it. Each
// record must therefore take its grower from its own plot.
TEST_F(TeigForms, IrrigationOnFourPlotsWritesFourRecords) {
  const std::vector<std::int32_t> plots = {Plot(growerA_, 1001, "A1"), Plot(growerA_, 1001, "A2"),
                                           Plot(growerB_, 1002, "B1"), Plot(growerB_, 1002, "B2")};
  // Stays unselected, so writing to every listed plot would give five records instead of four.
  Plot(growerB_, 1002, "B3 not chosen");
  TTeigOversikt* o = Overview(plots);
  const std::int32_t day = EncodeDayNumber(14, 6, 2026);
  std::string info;
  WhenModal<TVatningSetOnTeigar>([&](TVatningSetOnTeigar* d) {
    info = d->LInfo->text().toStdString();
    // The defaults are checked before they are replaced: no water and today's date.
    EXPECT_EQ(d->EmmVann->GetStr(), "0");
    EXPECT_EQ(d->DDate->GetDayNumber(), static_cast<std::int32_t>(DayNumberToday()));
    d->DDate->SetDayNumber(day);
    d->EmmVann->SetStr("25");
    d->ENote->SetStr("Dryppvanning kveld");
    d->BtnOK->click();
  });
  MessageAnswerer answers(mrOk);
  // With several plots the records are written from the dialog and no overview is opened, so the
  // result is null and the number written is asked for separately.
  EXPECT_EQ(o->Irrigation(), nullptr);
  EXPECT_EQ(o->LastIrrigationCount(), 4);
  EXPECT_NE(info.find("4 areas"), std::string::npos) << info;
  ASSERT_EQ(answers.texts.size(), 1u);
  EXPECT_NE(answers.texts[0].find("4 is updated"), std::string::npos) << answers.texts[0];

  const std::vector<TVatningRecord> written = Irrigation();
  ASSERT_EQ(written.size(), 4u);
  std::set<std::int32_t> seen;
  for (const TVatningRecord& r : written) {
    seen.insert(r.TeigFp);
    const TTeigRecord plot = Stored<TTeigRecord>(teig_, r.TeigFp);
    EXPECT_EQ(r.MedlemFp, plot.MedlemFp);
    EXPECT_EQ(r.MedlemsNr, plot.MedlemsNr);
    EXPECT_EQ(r.TeigNavn.get(), plot.Navn.get());
    EXPECT_EQ(r.Dato, day);
    EXPECT_EQ(r.MmVann, 25);
    EXPECT_EQ(r.Anmerk.get(), "Dryppvanning kveld");
  }
  // Four records and four different plots together mean exactly one record for each, with no plot
  // written twice.
  EXPECT_EQ(seen, std::set<std::int32_t>(plots.begin(), plots.end()));
}

// Letters are no amount of water: "4o" typed into "mm Vann" gives 4, and
// "abc" pasted there is told about on OK, with the dialog kept open and the
// focus on the field; only the number typed then is written.
TEST_F(TeigForms, IrrigationMmThatIsNoNumberIsRefusedWithAMessage) {
  const std::vector<std::int32_t> plots = {Plot(growerA_, 1001, "A1"), Plot(growerA_, 1001, "A2")};
  TTeigOversikt* o = Overview(plots);
  std::string typed;
  bool keptOpen = false, focusBack = false;
  WhenModal<TVatningSetOnTeigar>([&](TVatningSetOnTeigar* d) {
    d->EmmVann->setFocus();
    d->EmmVann->selectAll();
    // The typed letter is dropped by the field itself. The paste below gets past that, so the
    // check on OK has to catch it.
    QTest::keyClicks(d->EmmVann, "4o");
    typed = d->EmmVann->GetStr();
    testsupport::PasteOver(d->EmmVann, "abc");
    d->BtnOK->click();
    // Turns null if the dialog is destroyed before the timer fires; the callback then leaves, both
    // flags stay false and the test fails without touching a dead object.
    QPointer<TVatningSetOnTeigar> dialog(d);
    // Runs after the click has been dealt with and its message answered. The locals captured by
    // reference are still alive, since Irrigation does not return while the dialog is open.
    QTimer::singleShot(300, [&, dialog] {
      if (!dialog) return;
      keptOpen = dialog->isVisible();
      focusBack = dialog->focusWidget() == dialog->EmmVann;
      // Selects the refused text so that the typed 30 replaces it instead of being added to it.
      dialog->EmmVann->selectAll();
      QTest::keyClicks(dialog->EmmVann, "30");
      dialog->BtnOK->click();
    });
  });
  MessageAnswerer answers(mrOk);
  EXPECT_EQ(o->Irrigation(), nullptr);
  EXPECT_EQ(typed, "4");
  EXPECT_TRUE(keptOpen);
  EXPECT_TRUE(focusBack);
  EXPECT_TRUE(MessageShown("abc")) << LastMessage();
  const std::vector<TVatningRecord> written = Irrigation();
  ASSERT_EQ(written.size(), 2u);
  for (const TVatningRecord& r : written) EXPECT_EQ(r.MmVann, 30);
}

// Only the first two records may count: 12 + 8 = 20 mm. The third belongs to another plot, and the
// fourth lies one day before the first day shown, so including either would give 50 or 70.
TEST_F(TeigForms, IrrigationOnOnePlotOpensItsOverviewFromLastMonth) {
  const std::int32_t plot = Plot(growerA_, 1001, "Aasteigen");
  const std::int32_t other = Plot(growerA_, 1001, "Andre");
  const std::int32_t today = static_cast<std::int32_t>(DayNumberToday());
  ASSERT_EQ(vatning_.WriteForPlots({plot}, today, 12, "i dag"), 1);
  ASSERT_EQ(vatning_.WriteForPlots({plot}, today, 8, "også i dag"), 1);
  ASSERT_EQ(vatning_.WriteForPlots({other}, today, 30, "annen teig"), 1);
  ASSERT_EQ(vatning_.WriteForPlots({plot}, IrrigationFirstDay(today) - 1, 50, "for lenge siden"), 1);

  TTeigOversikt* o = Overview({plot});
  // One selected plot makes Irrigation open and return an overview, where several plots give null.
  auto* w = dynamic_cast<TVatningOversikt*>(o->Irrigation());
  ASSERT_NE(w, nullptr);
  Settle();
  EXPECT_EQ(w->TeigFp(), plot);
  EXPECT_EQ(w->TeigNavn(), "Aasteigen");
  EXPECT_EQ(w->MedlemFp(), growerA_);
  EXPECT_EQ(w->Date1->GetDayNumber(), IrrigationFirstDay(today));
  EXPECT_EQ(w->Date2->GetDayNumber(), today);
  EXPECT_EQ(w->View->Lines().Count(), 2);
  EXPECT_DOUBLE_EQ(w->WaterSum(), 20);
  EXPECT_EQ(w->LTot->text().toStdString(), "Total 20 mm water");
  // Opened for a plot, the grower stays.
  w->SetGrower(growerB_);
  EXPECT_EQ(w->MedlemFp(), growerA_);
}

TEST_F(TeigForms, MovingPlotsToAnotherGrower) {
  const std::int32_t a = Plot(growerA_, 1001, "Aasteigen");
  const std::int32_t a2 = Plot(growerA_, 1001, "Aasteigen 2");
  const std::int32_t stays = Plot(growerA_, 1001, "Blir");
  TTeigOversikt* o = Overview({a, a2});
  std::string caption;
  WhenModal<TTeigProducerBox>([&](TTeigProducerBox* b) {
    caption = b->windowTitle().toStdString();
    // The user types the grower's number; the form has to find the member's record number from it,
    // and both are stored on the plot.
    b->EValue->SetStr("1002");
    b->BtnOK->click();
  });
  EXPECT_EQ(o->ChangeProducerOnSelected(), 2);
  EXPECT_NE(caption.find("Change producer on 2 Records"), std::string::npos) << caption;
  for (std::int32_t fp : {a, a2}) {
    const TTeigRecord r = Stored<TTeigRecord>(teig_, fp);
    EXPECT_EQ(r.MedlemFp, growerB_) << fp;
    EXPECT_EQ(r.MedlemsNr, 1002) << fp;
    // Changing a record takes a lock, which must be gone afterwards or the plot would stay closed
    // to others.
    EXPECT_FALSE(TdbView::IsLockedByMe(&r));
  }
  EXPECT_EQ(Stored<TTeigRecord>(teig_, stays).MedlemFp, growerA_);

  // A number of no member moves nothing and says so.
  o->View->AddToSelection(0);
  WhenModal<TTeigProducerBox>([&](TTeigProducerBox* b) {
    b->EValue->SetStr("4242");
    b->BtnOK->click();
  });
  MessageAnswerer answers(mrOk);
  EXPECT_EQ(o->ChangeProducerOnSelected(), -1);
  EXPECT_EQ(answers.texts.size(), 1u);
  EXPECT_EQ(Stored<TTeigRecord>(teig_, stays).MedlemFp, growerA_);
}

TEST_F(TeigForms, ANewPlotFromAGrowersOverviewCarriesTheGrower) {
  auto* o = new TTeigOversikt(nullptr, &teig_, TeigView::ListType, TeigView::ListNo, 1, growerB_,
                              1002, 0, "Berg");
  o->show();
  Settle();
  TTeigRecord r{};
  teig_.InitRecord(&r);
  // Fills the grower into a blank record before the form sees it, from the values the overview was
  // opened with. The same number and name are joined for the grower box: "1002 Berg".
  o->BeforeNewRecordForm(&r);
  EXPECT_EQ(r.MedlemFp, growerB_);
  EXPECT_EQ(r.MedlemsNr, 1002);
  EXPECT_EQ(o->EMedlem->GetStr(), "1002 Berg");
}

TEST_F(TeigForms, TheEditFormRefusesABlankNameAndMarksARename) {
  const std::int32_t fp = Plot(growerA_, 1001, "Gammelt navn");
  TTeigRecord r = Stored<TTeigRecord>(teig_, fp);
  // The record is locked before the form opens on it, as for a real edit.
  ASSERT_TRUE(teig_.ReadAndLock(fp, &r));
  auto* f = dynamic_cast<TTeigEdit*>(teig_.OpenEditForm(nullptr, nullptr, 0, 0, &r, ""));
  ASSERT_NE(f, nullptr);
  Settle();
  EXPECT_EQ(f->ENavn->GetStr(), "Gammelt navn");
  // Net area, row metres and plants come from the fields.
  for (const char* name : {"EArealNetto", "ERadMeter", "EAnt"})
    EXPECT_FALSE(testsupport::FieldEditable(f, name)) << name;
  EXPECT_TRUE(testsupport::FieldEditable(f, "EArealBrutto"));
  EXPECT_GT(f->CPruning->count(), 1);

  // Two spaces instead of an empty text: a name of blanks only must also count as missing.
  f->ENavn->SetStr("  ");
  {
    MessageAnswerer answers(mrOk);
    EXPECT_FALSE(f->CanSave());
    ASSERT_EQ(answers.texts.size(), 1u);
    EXPECT_NE(answers.texts[0].find("Name missing"), std::string::npos);
  }
  f->ENavn->SetStr("Nytt navn");
  f->CPruning->setCurrentIndex(1);
  EXPECT_TRUE(f->CanSave());
  // Starts from a copy of the stored record, so whatever the form does not show keeps its value
  // when the controls are written over it.
  TTeigRecord edited = r;
  f->FormToRecord(&edited);
  // Must follow FormToRecord, since the mark depends on the new name already being in the record.
  f->MarkChangedFields(&edited);
  EXPECT_EQ(edited.Navn.get(), "Nytt navn");
  EXPECT_EQ(edited.Skjaering, 1);
  EXPECT_TRUE(edited.Header.UserCtl & TeigNameChangedFlag);
  TTeigRecord same = r;
  // Loads the stored name back into the form, which still held "Nytt navn", so that the second
  // round really has nothing changed.
  f->RecordToForm(&r);
  f->FormToRecord(&same);
  f->MarkChangedFields(&same);
  EXPECT_FALSE(same.Header.UserCtl & TeigNameChangedFlag) << "an unchanged name sets nothing";
}

TEST_F(TeigForms, ThePlotPrintoutReadsBackFromItsPdf) {
  TTeigRecord r{};
  teig_.InitRecord(&r);
  r.MedlemFp = growerA_;
  r.Navn.set("Solbakken");
  r.Plassering.set("Ved elva");
  r.Grofter.set("Lagt 1998");
  r.Anmerk.set("Bratt i nord");
  r.SistOmarbeidt = 2019;
  r.Skjaering = 1;
  r.Sproyting = 1;
  // The areas print with one decimal and a decimal comma, 12.34 as "12,3" and 10.5 as "10,5",
  // while the row metres are rounded to whole numbers, 2345.6 to "2346".
  r.TotaltAreal = 12.34;
  r.NettoAreal = 10.5;
  r.TraktorAreal = 1.25;
  r.RadMeter = 2345.6;
  r.AntallPlanter = 1800;
  r.PakterNavn.set("Ola Utleiar");
  r.PakterGardsNr = 45;
  r.PakterBruksNr = 7;
  r.PakterTil = 2030;
  ASSERT_TRUE(teig_.WriteRecord(&r));
  std::string file = "Teig";
  ASSERT_TRUE(teig_.PrintRecordToPdf(nullptr, "Teig", file, &r, false));
  const std::string text = pdftest::PdfText(file);
  // The two advice texts are fetched with code 1, the value stored in Skjaering and Sproyting
  // above, so the test follows the code lists if their wording changes.
  for (const std::string& part :
       {std::string("Solbakken"), std::string("Position"), std::string("Ved elva"),
        std::string("Lagt 1998"), std::string("Bratt i nord"), std::string("2019"),
        PruningAdviceText(2, 1), SprayingAdviceText(2, 1), std::string("Net area"),
        std::string("10,5"), std::string("12,3"), std::string("2346"), std::string("1800"),
        std::string("Drip irrigation"), std::string("Ola Utleiar"), std::string("45"),
        std::string("Hire to"), std::string("2030")})
    EXPECT_TRUE(pdftest::Has(text, part)) << part << "\n" << text;
  EXPECT_EQ(pdftest::PdfPages(file), 1);
}

TEST_F(TeigForms, TheIrrigationOverviewAddsOnlyForAGrower) {
  const std::int32_t plot = Plot(growerA_, 1001, "Aasteigen");
  const std::int32_t today = static_cast<std::int32_t>(DayNumberToday());
  auto* o = new TVatningOversikt(nullptr, &vatning_, 0, IrrigationFirstDay(today), 0, "");
  o->show();
  Settle();
  EXPECT_EQ(o->Date2->GetDayNumber(), today) << "no last day means today";
  EXPECT_EQ(o->LTot->text().toStdString(), "Total 0 mm water");
  {
    MessageAnswerer answers(mrOk);
    // No grower was given when the overview was opened, so adding must stop with a message and not
    // start a record without an owner.
    o->DoAdd();
    ASSERT_EQ(answers.texts.size(), 1u);
    EXPECT_NE(answers.texts[0].find("Producer not selected"), std::string::npos);
  }
  o->SetGrower(growerA_);
  o->SetPlot(plot, "Aasteigen");
  TVatningRecord r{};
  vatning_.InitRecord(&r);
  // The member number 1001 was never passed to the overview; it has to be found from the record
  // number given to SetGrower.
  o->BeforeNewRecordForm(&r);
  EXPECT_EQ(r.Dato, today);
  EXPECT_EQ(r.MedlemFp, growerA_);
  EXPECT_EQ(r.MedlemsNr, 1001);
  EXPECT_EQ(r.TeigFp, plot);
  EXPECT_EQ(r.TeigNavn.get(), "Aasteigen");
}

TEST_F(TeigForms, TheIrrigationFormOffersTheGrowersPlots) {
  const std::int32_t own = Plot(growerA_, 1001, "Aasteigen");
  const std::int32_t other = Plot(growerB_, 1002, "Bergteigen");
  TVatningRecord r{};
  vatning_.InitRecord(&r);
  r.MedlemFp = growerA_;
  r.MedlemsNr = 1001;
  r.Dato = EncodeDayNumber(2, 7, 2026);
  r.MmVann = 15;
  auto* f = dynamic_cast<TVatningEdit*>(vatning_.OpenEditForm(nullptr, nullptr, 0, 0, &r, ""));
  ASSERT_NE(f, nullptr);
  Settle();
  EXPECT_EQ(f->EmmVann->GetStr(), "15");
  // SelectFp gives a negative value for a plot not in the list. The grower's own plot is tried
  // last, so it is the one selected when the form is read below.
  EXPECT_LT(f->DbTeigLookup->SelectFp(other), 0) << "another grower's plot is not offered";
  EXPECT_GE(f->DbTeigLookup->SelectFp(own), 0);
  f->ENote->SetStr("Etter tørke");
  TVatningRecord read = r;
  f->FormToRecord(&read);
  // r was set up without a plot, so the number and the name can only come from the lookup.
  EXPECT_EQ(read.TeigFp, own);
  EXPECT_EQ(read.TeigNavn.get(), "Aasteigen");
  EXPECT_EQ(read.Dato, r.Dato);
  EXPECT_EQ(read.Anmerk.get(), "Etter tørke");
}

TEST_F(TeigForms, ShowFieldsListsTheFieldsOfTheOnePlotSelected) {
  const std::int32_t plot = Plot(growerA_, 1001, "Aasteigen");
  TTeigOversikt* o = Overview({plot});
  auto* fields = dynamic_cast<TdBForm*>(o->ShowFields());
  ASSERT_NE(fields, nullptr);
  EXPECT_EQ(fields->Table(), &felt_);
  EXPECT_EQ(fields->View->ViewCtl.ViewType, TeigView::FieldsOfPlotType);
  EXPECT_EQ(fields->View->ViewCtl.L1, plot);
  EXPECT_EQ(fields->View->ViewCtl.L2, static_cast<std::int32_t>(DayNumberToday()));
  EXPECT_FALSE(fields->AllowAdd);
  EXPECT_FALSE(fields->AllowCopy);
  // With two plots selected there is no single plot to show.
  const std::int32_t second = Plot(growerA_, 1001, "Andre");
  // The second plot was written after the list was loaded, so without a refresh SelectAll would
  // still select a single line.
  o->RefreshList();
  Settle();
  o->View->SelectAll();
  std::string notice;
  WhenModal<QDialog>([&](QDialog* d) {
    auto* label = d->findChild<QLabel*>("Label");
    // If the dialog has no such label the text stays empty, and the check for "Select only one"
    // fails instead of the handler crashing.
    if (label) notice = label->text().toStdString();
    d->reject();
  });
  EXPECT_EQ(o->ShowFields(), nullptr);
  EXPECT_NE(notice.find("Select only one"), std::string::npos) << notice;
  std::int32_t line = -1;
  // Confirms that the new plot was in the list, so two lines really were selected.
  EXPECT_TRUE(o->View->FindFp(second, line));
}

TEST_F(TeigForms, AMembersLoginSeesOnlyItsOwnPlotsAndIrrigation) {
  const std::int32_t own = Plot(growerA_, 1001, "Aasteigen");
  const std::int32_t other = Plot(growerB_, 1002, "Bergteigen");
  const std::int32_t today = static_cast<std::int32_t>(DayNumberToday());
  // Written with the administrator's session, one record for each grower. The member must later
  // see one line and 10 mm, not two lines and 20.
  ASSERT_EQ(vatning_.WriteForPlots({own, other}, today, 10, ""), 2);
  AsMemberA([&] {
    // Asked for every grower, the member gets itself.
    auto* o = new TTeigOversikt(nullptr, &teig_, TeigView::ListType, TeigView::ListNo, 1, 0, 0, 0,
                                "");
    o->show();
    Settle();
    EXPECT_EQ(o->MedlemFp(), growerA_);
    // The name is the login's, "Aasen Kari"; the member record itself holds only "Aasen".
    EXPECT_EQ(o->EMedlem->GetStr(), "1001 Aasen Kari");
    std::int32_t line = -1;
    EXPECT_TRUE(o->View->FindFp(own, line));
    EXPECT_FALSE(o->View->FindFp(other, line));
    o->SetGrower(growerB_);
    EXPECT_EQ(o->MedlemFp(), growerA_) << "a member's login cannot change the grower";

    // Asks for the other grower on purpose; the overview must turn to the login's own member and
    // to the member view.
    auto* w = new TVatningOversikt(nullptr, &vatning_, growerB_, IrrigationFirstDay(today), 0, "");
    w->show();
    Settle();
    EXPECT_EQ(w->View->ViewCtl.OversiktNr, VatningView::MemberNo);
    EXPECT_EQ(w->MedlemFp(), growerA_);
    EXPECT_EQ(w->View->Lines().Count(), 1);
    EXPECT_DOUBLE_EQ(w->WaterSum(), 10);
  });
}

TEST(IrrigationFirstDay, IsTheFirstOfTheMonthBefore) {
  // Each case is a date and the expected first day. January must go back to December of the year
  // before, and 31 December must give 1 November, which keeping the day would turn into a date
  // that does not exist.
  struct Case {
    int d, m, y;
    int fd, fm, fy;
  } cases[] = {{15, 1, 2026, 1, 12, 2025}, {1, 3, 2026, 1, 2, 2026}, {31, 12, 2026, 1, 11, 2026}};
  for (const auto& c : cases)
    EXPECT_EQ(IrrigationFirstDay(EncodeDayNumber(c.d, c.m, c.y)), EncodeDayNumber(c.fd, c.fm, c.fy))
        << c.d << "." << c.m << "." << c.y;
}

}  // namespace
