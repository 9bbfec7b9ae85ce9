// The grower analysis against a real StandInServer, driven as a user does:
// a new analysis opened from the member form and filled on every tab, the
// locks of the yearly applications (in the form, and the server refusing
// the same writes sent directly), "Hent felt", the purchases and deliveries
// fetched, the turnover analysis, the setup written for the next login,
// the 30-second save, the application overview's sums and "Skriv fane".

#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QListWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fields/FieldScreens.h"
#include "fields/MyFelt.h"
#include "fields/FeltEdit.h"
#include "fields/MyGrenvakta.h"
#include "fields/MyTeig.h"
#include "fields/FeltAvlingPrFelt.h"
#include "fields/TeigForms.h"
#include "fields/grenvakta/GrenvaktaEdit.h"
#include "fields/grenvakta/GrenvaktaSoekFrame.h"
#include "fields/grenvakta/GrenvaktaViews.h"
#include "fields/spray/SproytOversikt.h"
#include "foundation/entity/LoginProfile.h"
#include "foundation/entity/RecordText.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/WorkFolder.h"
#include "members/MedlemSearch.h"
#include "members/MyMedlem.h"
#include "records/deliveries/LeveringRecord.h"
#include "records/fields/FeltRecord.h"
#include "records/fields/GrenvaktaRecord.h"
#include "records/fields/TeigRecord.h"
#include "records/members/MedlemRecord.h"
#include "records/orders/BestillingRecord.h"
#include "records/products/VareRecord.h"
#include "records/shell/TableCatalog.h"
#include "records/shell/UserRecord.h"
#include "testsupport/AdminSession.h"
#include "testsupport/MessageDialogs.h"
#include "testsupport/ViewLines.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/PdfTools.h"
#include "testsupport/Widgets.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/forms/UdBEdit.h"
#include "ui/grid/MyView.h"
#include "ui/print/PrintDialogs.h"

namespace {

using testsupport::Settle;

// Used in two ways: as a direct index into LoginProfile.Access, and in User() as a position
// counted from one, so right 21 is character 20 of the stored access string.
constexpr int kArea21 = 21;

// Sees every widget as it is about to show, before the widget itself.
class ShowSpy : public QObject {
 public:
  // The filter sits on the application object, so it sees events of widgets that do not exist yet
  // when the spy is created. That is what lets a test inspect a window which a click is about to
  // open.
  explicit ShowSpy(std::function<void(QWidget*)> Seen) : seen_(std::move(Seen)) {
    qApp->installEventFilter(this);
  }
  ~ShowSpy() override { qApp->removeEventFilter(this); }
  bool eventFilter(QObject* Object, QEvent* Event) override {
    // The callback runs inside the event delivery, before the widget handles its own show event,
    // so it reads the state the widget was given beforehand.
    if (Event->type() == QEvent::Show)
      if (auto* w = qobject_cast<QWidget*>(Object)) seen_(w);
    // Returning false passes the event on. Returning true would swallow it, and the widget would
    // miss its own show handling.
    return false;
  }

 private:
  // The tests hand in lambdas that capture locals by reference, so the spy must be declared after
  // those locals and go out of scope before them.
  std::function<void(QWidget*)> seen_;
};

// Fixture for the analysis screen. Rights live in two places that a test sets separately:
// LoginProfile and CurrentUser steer what the forms in this process allow, while the user records
// written by User() are what the server judges when a block runs through AsUser. The tables are
// members, so the tests can read back what a form stored without asking the form.
class GrenvaktaForm : public testsupport::AdminSession {
 protected:
  // The first four tables are also reached through globals such as dBGrenvakta, so UseTable pairs
  // the global with the fixture's own object. The other four are plain views and just join
  // TableList.
  void AddTables() override {
    UseTable(dBMedlem, members_);
    UseTable(dBFelt, felt_);
    UseTable(dBGrenvakta, grenvakta_);
    UseTable(dBTeig, teig_);
    TableList.Add(&users_);
    TableList.Add(&deliveries_);
    TableList.Add(&orders_);
    TableList.Add(&items_);
  }
  // Puts the process-wide state into a known start. The request counters and the settings are
  // static or global and would carry over from one test to the next, so a check such as
  // "TurnoverRequests is 0" would otherwise depend on the order of the tests.
  void AfterBind() override {
    InstallEditForms();
    RegisterFields();
    // Kept before the profile is overwritten, because BeforeClose hands it back to the session.
    savedProfile_ = LoginProfile;
    LoginProfile = TLoginProfile{};
    LoginProfile.StaffLogin = true;
    LoginProfile.Access[kArea21] = true;
    GrenvaktaSettings = TGrenvaktaSettings{};
    TdBGrenvakta::PurchaseRequests = 0;
    TdBGrenvakta::TurnoverRequests = 0;
  }
  // Undoes the globals a test may have changed, also when an ASSERT ended the test early. The save
  // interval belongs here because one test lowers it to 50 ms, and a form in a later test would
  // otherwise store itself in the middle of its steps.
  void BeforeClose() override {
    // Forms left open by a test go first, while the profile they were opened under is still in
    // place.
    testsupport::CloseClientForms();
    LoginProfile = savedProfile_;
    GrenvaktaSettings = TGrenvaktaSettings{};
    TGrenvaktaEdit::SaveIntervalMs = 30000;
    TSproytOversikt::RecalcStep().Reset();
  }

  // Stores a producer and returns its record number, which is what the other helpers take as
  // MemberFp. Nr is the visible member number and a different value. More runs after the defaults
  // and before the write, so it can add to them or replace them.
  std::int32_t Member(const std::string& First, const std::string& Last, std::int32_t Nr,
                      const std::function<void(TMedlemRecord&)>& More = {}) {
    auto m = std::make_unique<TMedlemRecord>();
    std::memset(m.get(), 0, sizeof *m);
    members_.InitRecord(m.get());
    m->ForNavn.set(First);
    m->EtterNavn.set(Last);
    m->MedlemsNr = Nr;
    m->MedlemType.set("PRODUSENT");
    if (More) More(*m);
    EXPECT_TRUE(members_.WriteRecord(m.get()));
    return m->Header.RecNo;
  }

  // A user: staff of Level with the access areas given, or a member's login.
  void User(const std::string& Code, std::int32_t Level, std::vector<int> Areas,
            std::int32_t MemberFp = 0) {
    auto u = std::make_unique<TUserRecord>();
    users_.InitRecord(u.get());
    u->Code.set(Code);
    u->Password.set("pw-" + Code);
    u->Name.set("User " + Code);
    u->Level = Level;
    // One character for each access area, counted from one: {21} sets index 20 to '1' and leaves
    // the other 51 at '0'.
    std::string access(52, '0');
    for (int a : Areas) access[static_cast<std::size_t>(a - 1)] = '1';
    u->Access.set(access);
    // A record number above zero turns the user into a member's login tied to that producer. The
    // default of zero leaves an ordinary staff user.
    if (MemberFp > 0) {
      u->LoginKind = LoginKindMember;
      u->LoginMemberRecNo = MemberFp;
    }
    // An ASSERT in a void helper leaves just the helper. The calling test goes on, with the
    // failure recorded under the user's code.
    ASSERT_TRUE(users_.WriteRecord(u.get())) << Code;
  }

  // An analysis stored for Member, changed by Change first; its number.
  std::int32_t Analysis(std::int32_t MemberFp, const std::function<void(TGrenvaktaRecord&)>& Change = {}) {
    // The name and number are derived from the member's record number, not from the member record:
    // producer 3 gives "Produsent 3" and number 103. Tests can therefore tell a name stored in the
    // analysis from one that Open passed in.
    auto r = std::make_unique<TGrenvaktaRecord>();
    grenvakta_.InitRecord(r.get());
    r->MedlemFp = MemberFp;
    r->MedlemsNr = 100 + MemberFp;
    r->Navn.set("Produsent " + std::to_string(MemberFp));
    if (Change) Change(*r);
    EXPECT_TRUE(grenvakta_.WriteRecord(r.get()));
    return r->Header.RecNo;
  }

  // Reads through the link by record number, so a test compares with what the server holds and not
  // with what a form still shows. A failed read is recorded, and the caller then gets a newly
  // constructed record.
  std::unique_ptr<TGrenvaktaRecord> StoredAnalysis(std::int32_t Fp) {
    auto r = std::make_unique<TGrenvaktaRecord>();
    EXPECT_TRUE(link_->ReadRecord(grenvakta_.TableNo, Fp, 0, r.get(), sizeof *r));
    return r;
  }

  // The analysis screen as the member form opens it.
  TGrenvaktaEdit* Open(std::int32_t MemberFp, std::int32_t MemberNo = 130,
                       const std::string& Name = "Nordgard Kari") {
    // P2 carries the member's record number and P3 the member number. The name, address and mobile
    // travel as "Key=value" texts. An analysis that exists already keeps its own stored name, so
    // the Name given here shows up on a new one.
    TScreenArgs a;
    a.P2 = MemberFp;
    a.P3 = MemberNo;
    a.Options = {"Navn=" + Name, "Adresse=Nordgard\r\n5750 Odda", "Mobil=90000001"};
    a.Place = false;
    QWidget* w = OpenScreen("TGrenvaktaEdit", nullptr, a);
    Settle();
    // Gives null when no screen came back or it has another class, which is why the callers check
    // the result before using it.
    return dynamic_cast<TGrenvaktaEdit*>(w);
  }

  // Clicks the tab whose page is Page.
  static void ShowTab(TGrenvaktaEdit* F, QWidget* Page) {
    // Clicks the tab bar as a user would instead of setting the index, so whatever the form does
    // on a tab change runs too. The index is looked up from the page, which keeps the tests
    // independent of the tab order.
    QTabBar* bar = F->Tabs->tabBar();
    const int i = F->Tabs->indexOf(Page);
    // indexOf gives -1 for a page that is not among the tabs, and there would be no rectangle to
    // click.
    ASSERT_GE(i, 0);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
    Settle();
    // Catches a click that did not change the tab; the checks after it would otherwise look at a
    // page that is not shown.
    ASSERT_EQ(F->Tabs->currentIndex(), i);
  }

  // Replaces what an edit shows by Text, typed.
  static void Type(QLineEdit* Edit, const std::string& Text) {
    // Works with single key presses so the edit's own key handling and change signals run. The End
    // key drops a selection made on focus and puts the cursor last, so one backspace for each
    // character empties the edit.
    Edit->setFocus();
    QTest::keyClick(Edit, Qt::Key_End);
    // The count is taken once, before the first backspace. The cast to a signed int lets an empty
    // edit give zero rounds.
    for (int i = static_cast<int>(Edit->text().size()); i > 0; --i) QTest::keyClick(Edit, Qt::Key_Backspace);
    QTest::keyClicks(Edit, QString::fromStdString(Text));
  }

  // findChild matches the class as well as the object name, so a widget with the right name but
  // another class is also reported as missing, with the name in the message.
  template <class T>
  static T* Find(QWidget* Form, const char* Name) {
    T* w = Form->findChild<T*>(Name);
    EXPECT_NE(w, nullptr) << Name;
    return w;
  }

  // Takes an untyped record, so the caller must pass one that fits Table. The header is copied
  // from the first bytes after the write, which works because these records begin with their
  // TRecordHeader and the write fills in the number.
  std::int32_t StoreRaw(TdbView& Table, void* Record) {
    EXPECT_TRUE(Table.WriteRecord(Record));
    TRecordHeader h;
    std::memcpy(&h, Record, sizeof h);
    return h.RecNo;
  }

  // Stores a field for a producer. Kind becomes the main group that figures are sorted by, Area is
  // what averages and sums build on. The planting date is fixed in 2005, earlier than the first
  // delivery year used by the tests, 2011.
  std::int32_t Field(std::int32_t MemberFp, const std::string& Name, const std::string& Kind, double Area,
                     std::int32_t Trees) {
    auto f = std::make_unique<TFeltRecord>();
    felt_.InitRecord(f.get());
    f->MedlemFp = MemberFp;
    f->MedlemsNr = 100 + MemberFp;
    f->FeltNavn.set(Name);
    f->Hovedgruppe.set(Kind);
    f->Undergruppe.set("AROMA");
    f->Areal = Area;
    f->AntallTre = Trees;
    f->PlanteDato = static_cast<std::int32_t>(EncodeDateValue(2005, 4, 1));
    return StoreRaw(felt_, f.get());
  }

  // Holds the session's profile from AfterBind until BeforeClose.
  TLoginProfile savedProfile_;
  TdBMedlem members_{nullptr};
  TdBFelt felt_{nullptr};
  TdBGrenvakta grenvakta_{nullptr};
  TdBTeig teig_;
  // The record size is looked up under the same table name that opens the view, so the two strings
  // on each of these lines must agree.
  TdbView users_{nullptr, "USER", CatalogRecordSize("USER")};
  TdbView deliveries_{nullptr, "Levering", CatalogRecordSize("Levering")};
  TdbView orders_{nullptr, "Bestilling", CatalogRecordSize("Bestilling")};
  TdbView items_{nullptr, "Vare", CatalogRecordSize("Vare")};
};

// ---------------------------------------------------------------------------

TEST_F(GrenvaktaForm, ANewUserFillsEveryTabOfANewAnalysisFromTheMemberForm) {
  // Three different days, so an approval copied into the wrong edit or record field is noticed.
  // The plan date also lies before the other two, which rules out a match by order.
  const std::int32_t sert = static_cast<std::int32_t>(EncodeDateValue(2027, 3, 31));
  const std::int32_t plan = static_cast<std::int32_t>(EncodeDateValue(2026, 12, 31));
  const std::int32_t fog = static_cast<std::int32_t>(EncodeDateValue(2028, 5, 1));
  const std::int32_t kari = Member("Kari", "Nordgard", 130, [&](TMedlemRecord& m) {
    m.GiftSertUtloper = sert;
    m.GjodselPlanTil = plan;
    m.Sproyter[0].GodkjentTil = fog;
  });
  User("ny", 7, {kArea21});
  // The block runs logged in as the new user, so opening and saving the analysis meet the server's
  // rules for level 7 with right 21, not those of the administrator.
  ASSERT_TRUE(AsUser("ny", "pw-ny", [&] {
    // The form reads CurrentUser in this process, so it is set by hand to match the login. The
    // name set here is the one expected later in OpprettetAv and BesokRegistrertAv.
    CurrentUser.Level = 7;
    CurrentUser.Name.set("User ny");
    TGrenvaktaEdit* f = Open(kari);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->Caption(), "Grenvakta for Nordgard Kari");
    EXPECT_EQ(f->Tabs->currentWidget(), f->TabAnalyse) << "the analysis tab is the open tab";
    // The approvals come from the member record as soon as the new analysis
    // shows.
    ShowTab(f, f->TabUtstyr);
    // Checked before anything is typed or saved: the values can have come from nowhere but the
    // member record. The checks after saving then show that they were stored as well.
    EXPECT_EQ(Find<TMyDate>(f, "DGodkjSproytebevis")->GetDayNumber(), sert);
    EXPECT_EQ(Find<TMyDate>(f, "DGodkjTaakesproyte")->GetDayNumber(), fog);
    EXPECT_EQ(Find<TMyDate>(f, "DGodkjGjodselplan")->GetDayNumber(), plan);
    QComboBox* tractor = f->CBUtstyr[0];
    Type(tractor->lineEdit(), "Massey Ferguson 135");
    // Widget names count from one and record slots from zero: EUtstyrAar1 ends in Utstyr[0].Aar,
    // beside the name typed into CBUtstyr[0].
    Type(Find<TMyEdit>(f, "EUtstyrAar1"), "1978");

    ShowTab(f, f->TabProdusent);
    Type(Find<TMyEdit>(f, "EFodtAar1"), "1970");
    Type(Find<TMyEdit>(f, "EGardsNr2"), "45");
    QTest::mouseClick(Find<TMyCheck>(f, "CPlanUtvide"), Qt::LeftButton);

    ShowTab(f, f->TabBygg);
    // The building edits with suffix 2 are stored in Kaarhus. Driftsbygning1 is checked to stay at
    // 0, so a shift by one building would be caught.
    Type(Find<TMyEdit>(f, "EBygd2"), "1932");
    Type(Find<TMyEdit>(f, "EByggKommentar2"), "Nytt tak");

    ShowTab(f, f->TabBesok);
    // Eight digits, day first: 12062026 must be stored as 12 June 2026. Read month first it would
    // be 6 December, also a valid date, so the later check tells the two orders apart.
    Type(f->DBesok, "12062026");
    Type(Find<TMyEdit>(f, "EDeltakere"), "Kari og rådgivar");

    ShowTab(f, f->TabSoknad[0]);
    Type(f->Soknad[0].EAar, "2027");
    Type(f->Frames[0]->EAntall[0], "450");
    // Typed with a decimal comma and expected in the record as 1.25.
    Type(f->Frames[0]->EPlanteavstand, "1,25");
    // The index of the radio button is the value stored: button 4 gives Oppstotting 4.
    QTest::mouseClick(f->Frames[0]->ROppstotting[4], Qt::LeftButton);

    ShowTab(f, f->TabSoknad[1]);
    // The twenty frames are shared between the applications: 0 to 9 belong to the first and 10 to
    // 19 to the second. Frame 19 is therefore the last one on this tab, and it is stored in
    // Felt[19] without a separate numbering.
    Type(f->Frames[19]->EAntall[3], "12");

    // The visit reports show with the alternative title only; their fields
    // are stored all the same.
    QTest::mouseClick(Find<TMyRadio>(f, "RInteressantVetIkke"), Qt::LeftButton);
    Find<QPlainTextEdit>(f, "MKonklusjon")->setFocus();
    QTest::keyClicks(Find<QPlainTextEdit>(f, "MKonklusjon"), "Godt drivne felt");

    QTest::mouseClick(f->OKBtn, Qt::LeftButton);
    // The form hiding itself is the sign that the save went through. The wait is bounded, and a
    // failure here leaves the block, not the whole test.
    QTRY_VERIFY_WITH_TIMEOUT(!f->isVisible(), 10000);
  }));
  std::int32_t fp = 0;
  // The search by producer gives the record number the server assigned, which the form did not
  // hand out.
  ASSERT_TRUE(grenvakta_.FindFpByMedlem(kari, fp));
  const auto r = StoredAnalysis(fp);
  EXPECT_EQ(r->Navn.get(), "Nordgard Kari");
  EXPECT_EQ(r->OpprettetAv.get(), "User ny");
  EXPECT_EQ(r->GodkjSproytebevis, sert);
  EXPECT_EQ(r->GodkjTaakesproyte, fog);
  EXPECT_EQ(r->GodkjGjodselplan, plan);
  EXPECT_EQ(r->Utstyr[0].Navn.get(), "Massey Ferguson 135");
  EXPECT_EQ(r->Utstyr[0].Aar, 1978);
  EXPECT_EQ(r->FodtAar1, 1970);
  EXPECT_EQ(r->GardsNr2, 45);
  EXPECT_EQ(r->PlanUtvide, 1);
  EXPECT_EQ(r->Driftsbygning1.Bygd, 0);
  EXPECT_EQ(r->Kaarhus.Bygd, 1932);
  EXPECT_EQ(r->Kaarhus.Kommentar.get(), "Nytt tak");
  EXPECT_EQ(r->BesokDag, static_cast<std::int32_t>(EncodeDateValue(2026, 6, 12)));
  EXPECT_EQ(r->BesokRegistrertAv.get(), "User ny") << "a visit date typed names its user";
  EXPECT_EQ(r->BesokDeltakere.get(), "Kari og rådgivar");
  EXPECT_EQ(r->Soknad1.Aar, 2027);
  EXPECT_EQ(r->Felt[0].Antall[0], 450);
  EXPECT_DOUBLE_EQ(r->Felt[0].Planteavstand, 1.25);
  EXPECT_EQ(r->Felt[0].Oppstotting, 4);
  EXPECT_EQ(r->Felt[19].Antall[3], 12);
  // "Do not know" is stored as a value of its own, 3, so it can be told from a question left
  // unanswered when the form opens again.
  EXPECT_EQ(r->Interessant, 3);
  EXPECT_EQ(GvFullText(r->Konklusjon), "Godt drivne felt");

  // Opened again, "do not know" shows again.
  TGrenvaktaEdit* again = Open(kari);
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(Find<TMyRadio>(again, "RInteressantVetIkke")->isChecked());
  EXPECT_EQ(again->Frames[0]->EAntall[0]->GetStr(), "450");
}

// ---------------------------------------------------------------------------
// Locks

// The plan boxes speak the chosen language: bokmål in bokmål, nynorsk in
// nynorsk.
TEST_F(GrenvaktaForm, ThePlanBoxesSpeakTheChosenLanguage) {
  // The language numbers are 1 and 3 here, and the captions differ in all three boxes, so a box
  // that ignores the language fails in one of the two rounds.
  const std::int32_t kari = Member("Kari", "Nordgard", 130, [](TMedlemRecord&) {});
  const struct {
    std::uint16_t lan;
    const char* plant;
    const char* rent;
    const char* reduce;
  } cases[] = {{1, "Plante mer", "Leie mer jord", "Redusere eget fruktareal"},
               {3, "Plante meir", "Leige meir jord", "Redusere eige fruktareal"}};
  const std::uint16_t saved = CurrentLan;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lan);
    // Set before the form opens, so its captions are made in this language. The form is closed at
    // the end of the round and opened anew for the next.
    CurrentLan = c.lan;
    TGrenvaktaEdit* f = Open(kari);
    ASSERT_NE(f, nullptr);
    ShowTab(f, f->TabProdusent);
    EXPECT_EQ(Find<QCheckBox>(f, "CPlanPlante")->text().toStdString(), c.plant);
    EXPECT_EQ(Find<QCheckBox>(f, "CPlanLeieMer")->text().toStdString(), c.rent);
    EXPECT_EQ(Find<QCheckBox>(f, "CPlanRedusere")->text().toStdString(), c.reduce);
    f->close();
    Settle();
  }
  CurrentLan = saved;
}

// Two locks with different reach. Finished locks the application for everybody in the table, while
// "being processed" locks it for the producer's login but not for staff. Ticking or clearing
// "finished" needs level 8 together with right 21, so at level 8 the box stays enabled on an
// application whose fields are locked.
TEST_F(GrenvaktaForm, ALockedApplicationIsReadOnlyWhileTheOtherStaysOpen) {
  const std::int32_t kari = Member("Kari", "Nordgard", 130);
  struct TCase {
    const char* What;
    std::uint8_t Finished, Processed;
    bool MemberLogin;
    std::int32_t Level;
    bool Right21;
    bool Locked, MayFinish;
  } cases[] = {
      {"finished, level 7 with 21", 1, 0, false, 7, true, true, false},
      {"finished, level 8 with 21", 1, 0, false, 8, true, true, true},
      {"being processed, staff", 0, 1, false, 7, true, false, false},
      {"being processed, producer's login", 0, 1, true, 5, false, true, false},
      {"open, producer's login", 0, 0, true, 5, false, false, false},
  };
  // One analysis serves all the cases. Its flags are rewritten at the start of each round, so a
  // round does not depend on the one before it.
  const std::int32_t fp = Analysis(kari);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    auto r = StoredAnalysis(fp);
    ASSERT_TRUE(grenvakta_.ReadAndLock(fp, r.get()));
    r->Soknad1.Ferdig = c.Finished;
    r->Behandles1 = c.Processed;
    r->Soknad1.Aar = 2025;
    ASSERT_TRUE(grenvakta_.WriteRecord(r.get()));
    // Replaced as a whole, so no right from the previous case stays set. The level is not part of
    // the profile and is set in CurrentUser below.
    LoginProfile = TLoginProfile{};
    LoginProfile.StaffLogin = !c.MemberLogin;
    LoginProfile.MemberLogin = c.MemberLogin;
    LoginProfile.ProducerLogin = c.MemberLogin;
    LoginProfile.Access[kArea21] = c.Right21;
    CurrentUser.Level = c.Level;
    TGrenvaktaEdit* f = Open(kari);
    ASSERT_NE(f, nullptr);
    ShowTab(f, f->TabSoknad[0]);
    EXPECT_EQ(f->ApplicationLocked(1), c.Locked);
    EXPECT_EQ(f->Soknad[0].EAar->isReadOnly(), c.Locked);
    // The frames are stricter than the year above them: a producer's login may edit the year of an
    // open application but finds the frames read-only.
    EXPECT_EQ(f->Frames[0]->EAntall[0]->isReadOnly(), c.Locked || c.MemberLogin);
    // Frame 9 is the last of the first application and must follow its lock. Frame 10, checked
    // further down, is the first of the second and must not.
    EXPECT_EQ(f->Frames[9]->EPlanteavstand->isReadOnly(), c.Locked || c.MemberLogin);
    EXPECT_EQ(f->Soknad[0].BtnHentFelt->isEnabled(), !c.Locked);
    EXPECT_EQ(f->Soknad[0].CFerdig->isEnabled(), c.MayFinish);
    // The other application stays open.
    ShowTab(f, f->TabSoknad[1]);
    EXPECT_FALSE(f->Soknad[1].EAar->isReadOnly());
    EXPECT_EQ(f->Frames[10]->EAntall[0]->isReadOnly(), c.MemberLogin);
    EXPECT_TRUE(f->Soknad[1].BtnHentFelt->isEnabled());
    f->close();
    // The rights differ between the rounds, so the next case needs a form opened under its own
    // profile, not this one shown again.
    delete f;
    Settle();
  }
  // BeforeClose puts the profile back but not the level, so it is returned to the administrator's
  // value here.
  CurrentUser.Level = 11;
}

// Goes past the form and writes records straight to the server, which must keep the same locks by
// itself. Each case resets the record, takes a copy, applies Change as the given user, and then
// compares the stored record with the copy, with the same Change applied where the write should
// succeed.
TEST_F(GrenvaktaForm, TheServerRefusesTheSameWritesSentDirectly) {
  const std::int32_t kari = Member("Kari", "Nordgard", 130);
  User("kari", 5, {}, kari);
  User("clerk7", 7, {kArea21});
  User("clerk8", 8, {kArea21});
  // A level above both clerks but no right 21: its refused write shows that a high level does not
  // replace the right.
  User("boss9", 9, {});
  struct TCase {
    const char* What;
    const char* Code;
    std::uint8_t Finished, Processed;
    std::function<void(TGrenvaktaRecord&)> Change;
    bool Stored;
  } cases[] = {
      {"member, open application", "kari", 0, 0, [](TGrenvaktaRecord& r) { r.Soknad1.Aar = 2030; }, true},
      {"member, being processed", "kari", 0, 1, [](TGrenvaktaRecord& r) { r.Soknad1.Aar = 2030; }, false},
      {"member, finished, a frame", "kari", 1, 0, [](TGrenvaktaRecord& r) { r.Felt[3].Antall[0] = 9; }, false},
      {"member, the other application", "kari", 1, 1, [](TGrenvaktaRecord& r) { r.Soknad2.Aar = 2030; }, true},
      {"member, marks it being processed", "kari", 0, 0, [](TGrenvaktaRecord& r) { r.Behandles1 = 1; }, false},
      {"member, marks it finished", "kari", 0, 0, [](TGrenvaktaRecord& r) { r.Soknad1.Ferdig = 1; }, false},
      {"level 7 with 21, finished", "clerk7", 1, 0, [](TGrenvaktaRecord& r) { r.Soknad1.Aar = 2030; }, false},
      {"level 7 with 21, marks finished", "clerk7", 0, 0, [](TGrenvaktaRecord& r) { r.Soknad1.Ferdig = 1; }, false},
      {"level 7 with 21, being processed", "clerk7", 0, 1, [](TGrenvaktaRecord& r) { r.Soknad1.Aar = 2030; }, true},
      {"level 8 with 21, reopens", "clerk8", 1, 0, [](TGrenvaktaRecord& r) { r.Soknad1.Ferdig = 0; }, true},
      {"level 8 with 21, finished", "clerk8", 1, 0, [](TGrenvaktaRecord& r) { r.Soknad1.Aar = 2030; }, true},
      {"level 9 without 21", "boss9", 0, 0, [](TGrenvaktaRecord& r) { r.Soknad1.Aar = 2030; }, false},
  };
  const std::int32_t fp = Analysis(kari);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    auto r = StoredAnalysis(fp);
    ASSERT_TRUE(grenvakta_.ReadAndLock(fp, r.get()));
    r->Soknad1.Ferdig = c.Finished;
    r->Behandles1 = c.Processed;
    // Start values that differ from what the changes write, 2020 against 2030 and 1 against 9, so
    // a stored change and a refused one cannot look alike.
    r->Soknad1.Aar = 2020;
    r->Soknad2.Aar = 2020;
    r->Felt[3].Antall[0] = 1;
    ASSERT_TRUE(grenvakta_.WriteRecord(r.get()));
    // Taken after the reset and before the user's attempt. It is the reference for both outcomes.
    const auto before = StoredAnalysis(fp);
    ASSERT_TRUE(AsUser(c.Code, std::string("pw-") + c.Code, [&] {
      auto mine = std::make_unique<TGrenvaktaRecord>();
      // Being refused the lock counts as a refusal too. The return leaves just the block, and the
      // comparison below still runs and must find the record unchanged.
      if (!grenvakta_.ReadAndLock(fp, mine.get())) return;
      c.Change(*mine);
      grenvakta_.WriteRecord(mine.get());
      // Gives the record back also when the write was refused, since the next case begins by
      // locking the same record.
      grenvakta_.UnlockRecord(mine.get());
    }));
    const auto after = StoredAnalysis(fp);
    // The expected record is the copy with the same Change applied, so a successful write must
    // store exactly that. Both applications are compared, which also catches a write that is
    // accepted but touches the other one.
    auto expected = std::make_unique<TGrenvaktaRecord>(*before);
    c.Change(*expected);
    if (c.Stored) {
      EXPECT_FALSE(GvApplicationDiffers(*after, *expected, 1));
      EXPECT_FALSE(GvApplicationDiffers(*after, *expected, 2));
    } else {
      EXPECT_FALSE(GvApplicationDiffers(*after, *before, 1)) << "refused: nothing changed";
      EXPECT_FALSE(GvApplicationDiffers(*after, *before, 2));
    }
  }
}

TEST_F(GrenvaktaForm, AMemberLoginReadsAndWritesOnlyItsOwnAnalysis) {
  const std::int32_t kari = Member("Kari", "Nordgard", 130);
  const std::int32_t ola = Member("Ola", "Aasen", 131);
  User("kari", 5, {}, kari);
  const std::int32_t own = Analysis(kari);
  const std::int32_t other = Analysis(ola);
  ASSERT_TRUE(AsUser("kari", "pw-kari", [&] {
    auto r = std::make_unique<TGrenvaktaRecord>();
    EXPECT_TRUE(grenvakta_.ReadAndLock(own, r.get()));
    r->FodtAar1 = 1971;
    EXPECT_TRUE(grenvakta_.WriteRecord(r.get()));
    // Asks by record number over the link, without the search by producer, so it is the server
    // that has to refuse the other analysis.
    EXPECT_FALSE(dBLink->ReadRecord(grenvakta_.TableNo, other, 0, r.get(), sizeof *r))
        << "another producer's analysis";
    // The search must work for a member's login as well, since it is how a producer's analysis is
    // found.
    std::int32_t found = 0;
    EXPECT_TRUE(grenvakta_.FindFpByMedlem(kari, found));
    EXPECT_EQ(found, own);
  }));
  EXPECT_EQ(StoredAnalysis(own)->FodtAar1, 1971);
}

// ---------------------------------------------------------------------------
// Fields of an application

TEST_F(GrenvaktaForm, HentFeltStoresTheChosenFieldsTheirListAndArea) {
  // Three fields are offered and two are taken. Their areas, 2.5 and 1.25, add up to 3.75, while
  // including the third would give 7.75.
  const std::int32_t kari = Member("Kari", "Nordgard", 130);
  const std::int32_t f1 = Field(kari, "Nordteigen", "EPLE", 2.5, 500);
  const std::int32_t f2 = Field(kari, "Sørteigen", "PLOMMER", 1.25, 200);
  Field(kari, "Heimebøen", "EPLE", 4, 800);
  TGrenvaktaEdit* f = Open(kari);
  ASSERT_NE(f, nullptr);
  ShowTab(f, f->TabSoknad[1]);
  // Registered before the click: the pick dialog is modal, so the click does not return until the
  // dialog is closed, and the handler must be in place by then.
  testsupport::WhenModal<TGvFieldPick>([&](TGvFieldPick* pick) {
    EXPECT_EQ(pick->List->count(), 3);
    // The dialog has to be closed on this path as well, or the click that opened it would never
    // return.
    if (pick->List->count() != 3) {
      pick->reject();
      return;
    }
    // The rows are recognised by their text, so the order of the list does not matter. Both clicks
    // must stay marked, which needs a list where a plain click adds a row to the selection.
    for (int i = 0; i < pick->List->count(); ++i) {
      const std::string line = pick->List->item(i)->text().toStdString();
      if (line.find("Heimebøen") == std::string::npos)
        QTest::mouseClick(pick->List->viewport(), Qt::LeftButton, {},
                          pick->List->visualItemRect(pick->List->item(i)).center());
    }
    QTest::mouseClick(pick->BtnOK, Qt::LeftButton);
  });
  QTest::mouseClick(f->Soknad[1].BtnHentFelt, Qt::LeftButton);
  Settle();
  double area = 0;
  ASSERT_TRUE(ParseFloatText(f->Soknad[1].EAreal->GetStr(), area));
  // The edit may show one decimal, and 3.75 is then shown as 3.7 or 3.8, each 0.05 away. The
  // tolerance lies just above that.
  EXPECT_NEAR(area, 3.75, 0.051);
  const std::string list = f->Soknad[1].MFelter->toPlainText().toStdString();
  EXPECT_NE(list.find("Nordteigen"), std::string::npos) << list;
  EXPECT_NE(list.find("Sørteigen"), std::string::npos) << list;
  EXPECT_EQ(list.find("Heimebøen"), std::string::npos) << list;
  QTest::mouseClick(f->OKBtn, Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(!f->isVisible(), 10000);
  std::int32_t fp = 0;
  ASSERT_TRUE(grenvakta_.FindFpByMedlem(kari, fp));
  const auto r = StoredAnalysis(fp);
  const std::string numbers = r->Soknad2.FeltFp.get();
  // FeltFp is a text of field record numbers, each looked up with GvFieldChosen. The check for a
  // comma at the end guards the form of the list, in which the last number is closed like the
  // others.
  EXPECT_TRUE(GvFieldChosen(numbers, f1)) << numbers;
  EXPECT_TRUE(GvFieldChosen(numbers, f2)) << numbers;
  EXPECT_EQ(numbers.back(), ',');
  EXPECT_NEAR(r->Soknad2.Areal, 3.75, 0.051);
  EXPECT_NE(ZText(r->Soknad2.Felter).find("\r\n"), std::string::npos);
  EXPECT_EQ(r->Soknad1.FeltFp.get(), "") << "application 1 keeps its own";

  // Opened again, the stored fields are marked in the pick list.
  TGrenvaktaEdit* again = Open(kari);
  ASSERT_NE(again, nullptr);
  ShowTab(again, again->TabSoknad[1]);
  // Starts at -1, so a dialog that never opened is not mistaken for one with no marked rows.
  int marked = -1;
  testsupport::WhenModal<TGvFieldPick>([&](TGvFieldPick* pick) {
    marked = static_cast<int>(pick->MarkedRows().size());
    QTest::mouseClick(pick->BtnCancel, Qt::LeftButton);
  });
  QTest::mouseClick(again->Soknad[1].BtnHentFelt, Qt::LeftButton);
  Settle();
  EXPECT_EQ(marked, 2);
}

// ---------------------------------------------------------------------------
// Purchases, deliveries, turnover

TEST_F(GrenvaktaForm, PurchasesFollowTheStartYearWithBlankAveragesWithoutFields) {
  const std::int32_t kari = Member("Kari", "Nordgard", 130);
  // The start year fixes the five columns: 2011 to 2015. An order from 2012 lands in column 1 and
  // one from 2015 in column 4.
  GrenvaktaSettings.StartYear = 2011;
  auto item = std::make_unique<TVareRecord>();
  items_.InitRecord(item.get());
  item->HovedGruppe.set("GJØDSEL");
  const std::int32_t fert = StoreRaw(items_, item.get());
  // The order points to the item by record number, and the item's main group decides the row. That
  // is how the amounts end up in row 0, "Gjødsel".
  auto order = [&](double Date, double Amount) {
    auto o = std::make_unique<TBestillingRecord>();
    orders_.InitRecord(o.get());
    o->MedlemFp = kari;
    o->VareFp = fert;
    o->LevertDato = Date;
    o->Belop = Amount;
    StoreRaw(orders_, o.get());
  };
  order(EncodeDateValue(2012, 5, 2), 1000);
  order(EncodeDateValue(2015, 8, 9), 500);
  order(EncodeDateValue(2016, 1, 9), 9000);  // after the five years
  TGrenvaktaEdit* f = Open(kari, 130);
  ASSERT_NE(f, nullptr);
  ShowTab(f, f->TabInnkjop);
  for (int y = 0; y < 5; ++y) EXPECT_EQ(f->LInnkjopAar[static_cast<std::size_t>(y)]->text().toStdString(), std::to_string(2011 + y));
  EXPECT_EQ(f->LInnkjopRad[0]->text().toStdString(), "Gjødsel");
  QTest::mouseClick(f->BtnOppdaterInnkjop, Qt::LeftButton);
  Settle();
  // One press makes 36 requests. The counter was set to zero in AfterBind, so opening the form and
  // showing the tab must have added none.
  EXPECT_EQ(TdBGrenvakta::PurchaseRequests, 6 * 6);
  EXPECT_EQ(f->EInnkjop[0][0]->GetStr(), FloatGroupedText(0, 0));
  EXPECT_EQ(f->EInnkjop[0][1]->GetStr(), FloatGroupedText(0, 1000));
  EXPECT_EQ(f->EInnkjop[0][4]->GetStr(), FloatGroupedText(0, 500));
  // Row 6 sums the rows above it. With fertiliser as the one group bought, the sum for 2012 equals
  // its single amount.
  EXPECT_EQ(f->EInnkjop[6][1]->GetStr(), FloatGroupedText(0, 1000)) << "the sum of the year";
  // The producer has no fields stored, so there is no area to spread the purchases over. The
  // averages must stay blank, not show a zero that could be read as a real figure.
  EXPECT_EQ(f->EInnkjop[0][GvOwnAverage]->GetStr(), "") << "no fields: no average";
  EXPECT_EQ(f->EInnkjop[0][GvAllAverage]->GetStr(), "");
}

TEST_F(GrenvaktaForm, DeliveriesFillTheFourKindsForTheSettingsYears) {
  const std::int32_t kari = Member("Kari", "Nordgard", 130);
  GrenvaktaSettings.StartYear = 2011;
  // Stores the start year on the server as well as in this process, so both sides work with the
  // same five years.
  ASSERT_TRUE(TdBGrenvakta::WriteSettings());
  const char* kinds[4] = {"EPLE", "PÆRER", "PLOMMER", "MORELLER"};
  for (int k = 0; k < 4; ++k) {
    Field(kari, std::string("Felt ") + kinds[k], kinds[k], 1 + k, 100);
    for (int y = 0; y < 5; ++y) {
      auto d = std::make_unique<TLeveringRecord>();
      deliveries_.InitRecord(d.get());
      d->MedlemFp = kari;
      d->MedlemNr = 130;
      d->Hovedgruppe.set(kinds[k]);
      d->LeveringsDato = EncodeDateValue(2011 + y, 9, 15);
      // Gives a different weight to each kind and year, so a swapped row or column is noticed:
      // cherries, k = 3, in 2015, y = 4, give 4004, which is the value expected in Frukt[3].Kg[4]
      // after saving.
      d->KgVegd = 1000 * (k + 1) + y;
      StoreRaw(deliveries_, d.get());
    }
  }
  TGrenvaktaEdit* f = Open(kari);
  ASSERT_NE(f, nullptr);
  ShowTab(f, f->TabProduksjon);
  EXPECT_EQ(f->LKgAar[0]->text().toStdString(), "2011");
  QTest::mouseClick(f->BtnOppdaterLevering, Qt::LeftButton);
  Settle();
  for (int k = 0; k < 4; ++k)
    for (int y = 0; y < 5; ++y)
      EXPECT_EQ(f->EKg[static_cast<std::size_t>(k)][static_cast<std::size_t>(y)]->GetStr(),
                FloatGroupedText(0, 1000 * (k + 1) + y))
          << kinds[k] << " " << 2011 + y;
  // The areas were stored as 1 + k, so the third kind, k = 2, must show 3.
  EXPECT_EQ(Find<TMyEdit>(f, "EStat20")->GetStr(), FloatShortText(2, 3)) << "the plums' area";
  QTest::mouseClick(f->OKBtn, Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(!f->isVisible(), 10000);
  std::int32_t fp = 0;
  ASSERT_TRUE(grenvakta_.FindFpByMedlem(kari, fp));
  const auto r = StoredAnalysis(fp);
  EXPECT_EQ(r->Frukt[3].Kg[4], 4004);
  EXPECT_EQ(r->Frukt[1].Areal, 2);
}

// The server refuses one fruit kind's delivery figures and answers the
// others: that kind shows zeros, not the figures the analysis held before,
// and the other kinds are filled.
TEST_F(GrenvaktaForm, ARefusedDeliveryRequestForOneKindShowsZerosForThatKind) {
  // Runs in two halves: first a fetch that works and is saved, then the same fetch with one kind
  // refused. Without the saved figures, zeros in the second half would prove nothing.
  const std::int32_t kari = Member("Kari", "Nordgard", 131);
  GrenvaktaSettings.StartYear = 2011;
  ASSERT_TRUE(TdBGrenvakta::WriteSettings());
  for (const char* kind : {"EPLE", "PLOMMER"}) {
    Field(kari, std::string("Felt ") + kind, kind, 3, 100);
    auto d = std::make_unique<TLeveringRecord>();
    deliveries_.InitRecord(d.get());
    d->MedlemFp = kari;
    d->MedlemNr = 131;
    d->Hovedgruppe.set(kind);
    d->LeveringsDato = EncodeDateValue(2013, 9, 15);
    d->KgVegd = std::string(kind) == "EPLE" ? 2500 : 1700;
    StoreRaw(deliveries_, d.get());
  }
  // Positions in the form's grid and in the record's Frukt array: kinds count from 0, and 2013 is
  // the third year from 2011, so its index is 2.
  constexpr std::size_t apples = 0, plums = 2, year2013 = 2;
  TGrenvaktaEdit* f = Open(kari);
  ASSERT_NE(f, nullptr);
  ShowTab(f, f->TabProduksjon);
  QTest::mouseClick(f->BtnOppdaterLevering, Qt::LeftButton);
  Settle();
  ASSERT_EQ(f->EKg[plums][year2013]->GetStr(), FloatGroupedText(0, 1700));
  QTest::mouseClick(f->OKBtn, Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(!f->isVisible(), 10000);

  // From now on the server refuses the plums' figures.
  server_.ExtraArguments = {"--refuse-function", "Grenvakta:2002:PLOMMER"};
  // The refusal is a start argument of the server, so it takes effect with a restart. The stored
  // analysis must survive that, which the check of 1700 below relies on.
  ASSERT_TRUE(RestartServer(nullptr));
  f = Open(kari);
  ASSERT_NE(f, nullptr);
  ShowTab(f, f->TabProduksjon);
  // The old figure has to be on screen before the refused request, so that the zeros afterwards
  // can be seen to replace it.
  ASSERT_EQ(f->EKg[plums][year2013]->GetStr(), FloatGroupedText(0, 1700)) << "as stored";
  QTest::mouseClick(f->BtnOppdaterLevering, Qt::LeftButton);
  Settle();
  for (std::size_t y = 0; y < 5; ++y)
    EXPECT_EQ(f->EKg[plums][y]->GetStr(), FloatGroupedText(0, 0)) << "plums, " << 2011 + y;
  EXPECT_EQ(f->EKg[apples][year2013]->GetStr(), FloatGroupedText(0, 2500));
  QTest::mouseClick(f->OKBtn, Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(!f->isVisible(), 10000);
  std::int32_t fp = 0;
  ASSERT_TRUE(grenvakta_.FindFpByMedlem(kari, fp));
  const auto r = StoredAnalysis(fp);
  // The zeros are saved too, so the record does not keep the old weight behind a form that showed
  // none.
  EXPECT_EQ(r->Frukt[plums].Kg[year2013], 0);
  EXPECT_EQ(r->Frukt[apples].Kg[year2013], 2500);
}

TEST_F(GrenvaktaForm, TheTurnoverTabAsksNothingForABlankKindAndFourYearsForAKind) {
  const std::int32_t kari = Member("Kari", "Nordgard", 130);
  TGrenvaktaEdit* f = Open(kari);
  ASSERT_NE(f, nullptr);
  ShowTab(f, f->TabAnalyse);
  EXPECT_EQ(TdBGrenvakta::TurnoverRequests, 0) << "no fruit kind chosen";
  // Positions are counted from the end of the list, so the test does not depend on the current
  // year. At least two entries are needed for last - 1 to exist.
  const int last = f->CBStartAar->count() - 1;
  ASSERT_GE(last, 1);
  // The previous year is chosen at start; the arrow down chooses the last.
  ASSERT_EQ(f->CBStartAar->currentIndex(), last - 1);
  f->CBStartAar->setFocus();
  QTest::keyClick(f->CBStartAar, Qt::Key_Down);
  Settle();
  ASSERT_EQ(f->CBStartAar->currentIndex(), last);
  EXPECT_EQ(TdBGrenvakta::TurnoverRequests, 0);
  const std::int32_t year = f->CBStartAar->itemText(last).toInt();
  // The chosen year is the rightmost of four columns, and the others count back from it: 2015
  // gives 2012, 2013, 2014 and 2015.
  EXPECT_EQ(f->LAnalyseAar[3]->text().toInt(), year);
  EXPECT_EQ(f->LAnalyseAar[0]->text().toInt(), year - 3);
  EXPECT_EQ(f->EO[1][3][0]->GetStr(), FloatGroupedText(0, 0));
  // A kind: each of the four years is asked once.
  f->FKAnalyseArt->SetItem("EPLE");
  // The click on the box makes the form refresh. Exactly four requests are expected for choosing
  // the kind and clicking together, one for each column.
  QTest::mouseClick(f->CSortert, Qt::LeftButton);
  Settle();
  EXPECT_EQ(TdBGrenvakta::TurnoverRequests, 4);
  // A year typed before 2000, or no number, asks nothing and leaves the
  // columns as they were.
  for (const char* typed : {"1999", "år"}) {
    SCOPED_TRACE(typed);
    // Typing goes through unfinished years such as 1, 19 and 199, and through the backspaces
    // before them. The unchanged count shows that none of these steps asks the server.
    Type(f->CBStartAar->lineEdit(), typed);
    Settle();
    EXPECT_EQ(TdBGrenvakta::TurnoverRequests, 4);
    EXPECT_EQ(f->LAnalyseAar[3]->text().toInt(), year);
  }
  // A year typed in full asks its four years.
  Type(f->CBStartAar->lineEdit(), "2015");
  Settle();
  // Four more, not sixteen: the unfinished 2, 20 and 201 ask nothing, and the complete year asks
  // once for each column, so 4 becomes 8.
  EXPECT_EQ(TdBGrenvakta::TurnoverRequests, 8);
  EXPECT_EQ(f->LAnalyseAar[3]->text().toStdString(), "2015");
  EXPECT_EQ(f->LAnalyseAar[0]->text().toStdString(), "2012");
}

TEST_F(GrenvaktaForm, AnEquipmentListDropsDownWithTheNamesTheServerKnows) {
  const std::int32_t kari = Member("Kari", "Nordgard", 130);
  const std::int32_t ola = Member("Ola", "Aasen", 131);
  // The names are stored for another producer, so they can reach Kari's empty form only by way of
  // the server.
  Analysis(ola, [](TGrenvaktaRecord& r) {
    r.Utstyr[0].Navn.set("Massey Ferguson 135");
    r.Utstyr[1].Navn.set("Fendt 208");
    r.Utstyr[4].Navn.set("Munckhof");  // a sprayer, not a tractor
  });
  TGrenvaktaEdit* f = Open(kari);
  ASSERT_NE(f, nullptr);
  ShowTab(f, f->TabUtstyr);
  // Slot 1 must offer the name stored in slot 0 as well, because the slots for the same sort of
  // equipment share one list. The expected order is alphabetical, the reverse of how the two were
  // stored.
  QComboBox* tractor = f->CBUtstyr[1];
  // The list's arrow: Alt+Down drops it down.
  tractor->setFocus();
  QTest::keyClick(tractor, Qt::Key_Down, Qt::AltModifier);
  Settle();
  QStringList names;
  for (int i = 0; i < tractor->count(); ++i) names << tractor->itemText(i);
  tractor->hidePopup();
  EXPECT_EQ(names, QStringList({"Fendt 208", "Massey Ferguson 135"}));
  QComboBox* sprayer = f->CBUtstyr[4];
  sprayer->setFocus();
  QTest::keyClick(sprayer, Qt::Key_Down, Qt::AltModifier);
  Settle();
  EXPECT_EQ(sprayer->count(), 1);
  sprayer->hidePopup();
}

// ---------------------------------------------------------------------------
// Setup

TEST_F(GrenvaktaForm, TheSetupWritesTheStartYearForTheNextLoginAndOnlyWithTheRight) {
  // The two users are chosen against each other: a low level with right 21 and a high level
  // without it. The right decides who may write the setup, not the level.
  User("adviser", 3, {kArea21});
  User("office", 10, {});
  auto* s = dynamic_cast<TGrenvaktaSetup*>(OpenScreen("TGrenvaktaSetup", nullptr, TScreenArgs{}));
  ASSERT_NE(s, nullptr);
  Settle();
  EXPECT_EQ(s->EStartAar->GetStr(), "2008");
  Type(s->EStartAar, "2011");
  QTest::mouseClick(s->BtnOK, Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(!s->isVisible(), 10000);
  std::string text;
  ASSERT_TRUE(dBLink->ReadServerConfig(GrenvaktaConfigFile, text));
  EXPECT_NE(text.find("YEAR=2011"), std::string::npos) << text;
  // The next login reads it.
  GrenvaktaSettings = TGrenvaktaSettings{};
  // The settings in this process were cleared just before, so the 2011 read here must have come
  // from the server's setup file.
  ASSERT_TRUE(AsUser("adviser", "pw-adviser", [&] {
    TdBGrenvakta::ReadSettings();
    EXPECT_EQ(GrenvaktaSettings.StartYear, 2011);
    // The adviser holds right 21: it may write.
    GrenvaktaSettings.StartYear = 2012;
    EXPECT_TRUE(TdBGrenvakta::WriteSettings());
  }));
  // Level 10 without right 21 may not.
  ASSERT_TRUE(AsUser("office", "pw-office", [&] {
    TdBGrenvakta::ReadSettings();
    EXPECT_EQ(GrenvaktaSettings.StartYear, 2012);
    // A QPointer turns null when the form is deleted, so a form that closes and removes itself
    // does not leave a dangling pointer behind.
    QPointer<TGrenvaktaSetup> t =
        dynamic_cast<TGrenvaktaSetup*>(OpenScreen("TGrenvaktaSetup", nullptr, TScreenArgs{}));
    ASSERT_NE(t, nullptr);
    Settle();
    Type(t->EStartAar, "2019");
    bool told = false;
    // The refusal is told in a modal box. The handler is set before the click, because the click
    // does not return until the box is closed.
    testsupport::OnNextModal([&told](QWidget* box) {
      told = true;
      box->close();
    });
    QTest::mouseClick(t->BtnOK, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(told, 10000);
    Settle();
    EXPECT_EQ(GrenvaktaSettings.StartYear, 2012) << "a refused write keeps the settings";
  }));
  // Reads the stored setup once more: the adviser's 2012 must still be there, so the refused 2019
  // reached neither the server nor the settings in memory.
  ASSERT_TRUE(dBLink->ReadServerConfig(GrenvaktaConfigFile, text));
  EXPECT_NE(text.find("YEAR=2012"), std::string::npos) << text;
}

// ---------------------------------------------------------------------------
// The 30-second save

TEST_F(GrenvaktaForm, TheSaveTimerStoresAChangedFormAndKeepsTheLock) {
  const std::int32_t kari = Member("Kari", "Nordgard", 130);
  const std::int32_t fp = Analysis(kari);
  // Static, so it must be set before the form opens and its timer is started. BeforeClose puts
  // back 30000.
  TGrenvaktaEdit::SaveIntervalMs = 50;
  TGrenvaktaEdit* f = Open(kari);
  ASSERT_NE(f, nullptr);
  ShowTab(f, f->TabProdusent);
  Settle();
  // Counted from here and not from zero, so a save made while the form opened does not disturb the
  // test.
  const int before = f->TimerSaves();
  // Four intervals of 50 ms, enough for the timer to fire several times on an unchanged form.
  QTest::qWait(200);
  EXPECT_EQ(f->TimerSaves(), before) << "an unchanged form is not stored";
  Type(Find<TMyEdit>(f, "EFodtAar2"), "1968");
  QTRY_VERIFY_WITH_TIMEOUT(f->TimerSaves() > before, 10000);
  EXPECT_EQ(StoredAnalysis(fp)->FodtAar2, 1968);
  TGrenvaktaRecord shown;
  // The lock test needs the record as the form holds it, so a copy is made of the edit record. The
  // timer save must leave that record locked, or somebody else could change it while the form is
  // still open.
  std::memcpy(&shown, f->EditRecord(), sizeof shown);
  EXPECT_TRUE(TdbView::IsLockedByMe(&shown)) << "the form keeps the record";
  EXPECT_TRUE(f->isVisible());
}

// ---------------------------------------------------------------------------
// The application overview and the printout

TEST_F(GrenvaktaForm, TheApplicationOverviewSumsTreesAndArea) {
  // The overview lists applications, not analyses. Two lines are expected: Kari's first and Ola's
  // second. The sums are 300 + 20 + 100 = 420 trees and 2.5 + 1.25 = 3.75 in area.
  const std::int32_t kari = Member("Kari", "Nordgard", 130);
  const std::int32_t ola = Member("Ola", "Aasen", 131);
  Analysis(kari, [](TGrenvaktaRecord& r) {
    r.Soknad1.Aar = 2015;
    r.Soknad1.PlanteAar = 2016;
    r.Soknad1.Areal = 2.5;
    r.Felt[0].Art.set("EPLE");
    r.Felt[0].Antall[0] = 300;
    // This frame has no fruit kind, yet its 20 trees belong in the sum.
    r.Felt[1].Antall[3] = 20;
  });
  Analysis(ola, [](TGrenvaktaRecord& r) {
    r.Soknad2.Aar = 2017;
    r.Soknad2.PlanteAar = 2017;
    r.Soknad2.Areal = 1.25;
    r.Felt[10].Art.set("PLOMMER");
    r.Felt[10].Antall[1] = 100;
    r.Soknad1.Aar = 2010;  // before the years asked
    r.Felt[0].Antall[0] = 5000;
  });
  TScreenArgs a;
  a.Table = &grenvakta_;
  auto* o = dynamic_cast<TGrenvaktaSoknadOversikt*>(OpenScreen("TGrenvaktaSoknadOversikt", nullptr, a));
  ASSERT_NE(o, nullptr);
  Settle();
  EXPECT_EQ(o->View->LineCount(), 2);
  EXPECT_EQ(o->LSum->text().toStdString(), "420 tre / " + FloatText(1, 3.75) + " da");
  // Kari's application is from 2015 and drops out, which leaves Ola's 100 trees and 1.25 in area.
  Type(o->ESoknadFra, "2016");
  QTest::mouseClick(o->BtnUpdate, Qt::LeftButton);
  Settle();
  EXPECT_EQ(o->View->LineCount(), 1) << o->ListFilter();
  EXPECT_EQ(o->LSum->text().toStdString(), "100 tre / " + FloatText(1, 1.25) + " da");
}

TEST_F(GrenvaktaForm, SkrivFanePrintsTheOpenTabWithTheProducerAndItsCaption) {
  const std::int32_t kari = Member("Kari", "Nordgard", 130);
  TGrenvaktaEdit* f = Open(kari);
  ASSERT_NE(f, nullptr);
  ShowTab(f, f->TabProdusent);
  const std::string pdf = f->PrintTab("TMP\\grenvakta-fane.pdf");
  // PrintTab answers with the path of the file it wrote. An empty path means nothing was printed,
  // and there is no text to search.
  ASSERT_FALSE(pdf.empty());
  const std::string text = pdftest::PdfText(pdf);
  EXPECT_NE(text.find("Nordgard Kari"), std::string::npos) << text;
  EXPECT_NE(text.find("Producer"), std::string::npos) << text;
  EXPECT_EQ(pdftest::PdfPages(pdf), 1);
  const auto size = pdftest::PdfPageSizeMm(pdf);
  EXPECT_GT(size.first, size.second) << "landscape";
}

// ---------------------------------------------------------------------------
// Figures over several producers reach a member's login only as sums

TEST_F(GrenvaktaForm, AMemberLoginSeesAllProducerFiguresOnlyWithTwoOthersInThem) {
  const std::int32_t kari = Member("Kari", "Nordgard", 130);
  const std::int32_t ola = Member("Ola", "Aasen", 131);
  User("kari", 5, {}, kari);
  // Gives a producer one field of area 2 and one delivery. The weight is a tenth of Kr, so 40000
  // becomes 4000 kg. Equal areas make the average easy to foresee, whoever is included.
  auto sort = [&](std::int32_t Member, double Kr) {
    Field(Member, "F", "EPLE", 2, 100);
    auto d = std::make_unique<TLeveringRecord>();
    deliveries_.InitRecord(d.get());
    d->MedlemFp = Member;
    d->Hovedgruppe.set("EPLE");
    d->LeveringsDato = EncodeDateValue(2020, 9, 1);
    d->KgVegd = Kr / 10;
    StoreRaw(deliveries_, d.get());
  };
  sort(kari, 40000);
  sort(ola, 50000);
  auto ask = [&](std::int32_t Asked) {
    // Cleared first, so the result part starts at zero, and a figure found there afterwards was
    // filled in by the request.
    TGvTurnoverBuffer b;
    std::memset(&b, 0, sizeof b);
    b.HovedGruppe.set("EPLE");
    b.MedlemFp = Asked;
    b.Aar = 2020;
    bool ok = false;
    EXPECT_TRUE(AsUser("kari", "pw-kari", [&] { ok = grenvakta_.TurnoverAnalysis(b, 0, 0); }));
    return std::make_pair(ok, b);
  };
  auto [own, b] = ask(kari);
  EXPECT_TRUE(own);
  EXPECT_DOUBLE_EQ(b.Stat[gvArea][0], 2) << "its own area";
  // With one other producer in the average, a member could work out that producer's figure: twice
  // the average less its own. Column 1 must therefore stay at 0 while column 0 shows the member's
  // own area.
  EXPECT_EQ(b.Stat[gvArea][1], 0) << "one other producer only: no average";
  auto [other, b2] = ask(ola);
  EXPECT_FALSE(other) << "another producer's figures";
  const std::int32_t per = Member("Per", "Berg", 132);
  const std::int32_t liv = Member("Liv", "Dal", 133);
  sort(per, 60000);
  sort(liv, 70000);
  auto [again, b3] = ask(kari);
  EXPECT_TRUE(again);
  // Four producers with an area of 2 each give an average of 2. The other three can no longer be
  // told apart from it.
  EXPECT_DOUBLE_EQ(b3.Stat[gvArea][1], 2) << "the average of four producers";
}

// ---------------------------------------------------------------------------
// The full printout

TEST_F(GrenvaktaForm, ThePrintButtonPrintsTheProducerUnderThePageHeader) {
  InstallPrintDialogs();
  const std::int32_t kari = Member("Kari", "Nordgard", 130);
  // Analysis stores "Produsent" and a number as the name, and the printout takes the stored one,
  // so the name searched for must be set here.
  Analysis(kari, [](TGrenvaktaRecord& r) { r.Navn.set("Nordgard Kari"); });
  TGrenvaktaEdit* f = Open(kari);
  ASSERT_NE(f, nullptr);
  ASSERT_NE(f->PrintButton(), nullptr);
  QTest::mouseClick(f->PrintButton(), Qt::LeftButton);
  Settle();
  const auto dialogs = testsupport::OpenWindows<TPrintForm2>();
  ASSERT_EQ(dialogs.size(), 1u);
  TPrintForm2* d = dialogs.front();
  QTest::mouseClick(d->PreviewBtn, Qt::LeftButton);
  // Print is null until the preview has been made, so the wait ends when there is a document to
  // save.
  QTRY_VERIFY_WITH_TIMEOUT(d->Print != nullptr, 10000);
  const std::string pdf = LocalPath("TMP\\grenvakta-full.pdf");
  ASSERT_TRUE(d->Print->Document->SavePdf(QString::fromStdString(pdf)));
  const std::string text = pdftest::PdfText(pdf);
  EXPECT_NE(text.find("Nordgard Kari"), std::string::npos) << text;
  const auto words = pdftest::PdfWords(pdf, 1);
  const pdftest::Word* name = pdftest::FindWord(words, "Nordgard");
  const pdftest::Word* date = pdftest::FindWord(words, "Date");
  // The heading may be in either language, so both words are tried before the test gives up.
  if (!date) date = pdftest::FindWord(words, "Dato");
  ASSERT_NE(name, nullptr) << text;
  ASSERT_NE(date, nullptr) << text;
  // The positions grow down the page: the top of the name must lie lower than the bottom of the
  // header's date. The height of the words then stands in for the type size.
  EXPECT_GT(name->y1, date->y2) << "the name stands below the page header";
  EXPECT_GT(name->y2 - name->y1, date->y2 - date->y1) << "in a larger type than the header's";
  d->Print->close();
  QTest::mouseClick(d->CloseBtn, Qt::LeftButton);
  Settle();
}

// ---------------------------------------------------------------------------
// Choosing the producer

TEST_F(GrenvaktaForm, ProdusentTakesAnotherProducerUnlessThatOneHasAnAnalysis) {
  InstallMedlemSearch();
  const std::int32_t sert = static_cast<std::int32_t>(EncodeDateValue(2029, 3, 31));
  const std::int32_t kari = Member("Kari", "Nordgard", 130);
  const std::int32_t ola = Member("Ola", "Aasen", 131, [&](TMedlemRecord& m) {
    // Values Kari's analysis does not hold. They show later that the approval and the address were
    // taken from the new producer's member record.
    m.GiftSertUtloper = sert;
    m.Adresse.set("Aasen\r\n5750 Odda");
  });
  const std::int32_t per = Member("Per", "Berg", 132);
  Analysis(per);
  Field(ola, "Olabakken", "EPLE", 2, 100);
  const std::int32_t fp = Analysis(kari);
  TGrenvaktaEdit* f = Open(kari);
  ASSERT_NE(f, nullptr);
  ShowTab(f, f->TabProdusent);
  ASSERT_TRUE(f->BtnProdusent->isVisible());
  // The search is modal, so the answer is prepared before the click. The line is picked by the
  // member's record number, not by its place in the list.
  auto choose = [&](std::int32_t Member) {
    testsupport::WhenModal<TMedlemSearch>([Member](TMedlemSearch* s) {
      testsupport::DoubleClickLine(*s->View, Member);
    });
    QTest::mouseClick(f->BtnProdusent, Qt::LeftButton);
    Settle();
  };
  // Per has an analysis of his own: the form keeps its producer.
  std::string shown;
  // Must be ready before the choice is made, since the message comes up within it. The text is
  // kept, so the test can check which producer it names.
  testsupport::AnswerMessage(mrOk, &shown);
  choose(per);
  EXPECT_TRUE(testsupport::WaitUntil([&] { return !shown.empty(); }, 10000)) << "no message";
  EXPECT_EQ(shown, "Per Berg " + LanText("¦er allerede registrert¦is already registered¦¦"));
  // The stored name is still shown, so the refused choice has changed nothing in the form.
  EXPECT_EQ(f->ENavn->GetStr(), "Produsent " + std::to_string(kari));
  // Ola has none: the analysis becomes his.
  choose(ola);
  EXPECT_EQ(f->ENavn->GetStr(), "Aasen Ola");
  EXPECT_EQ(f->Caption(), "Grenvakta for Aasen Ola");
  ShowTab(f, f->TabFelter);
  ASSERT_EQ(f->ListFelter->count(), 1);
  EXPECT_NE(f->ListFelter->item(0)->text().toStdString().find("Olabakken"), std::string::npos);
  ShowTab(f, f->TabUtstyr);
  EXPECT_EQ(Find<TMyDate>(f, "DGodkjSproytebevis")->GetDayNumber(), sert);
  QTest::mouseClick(f->OKBtn, Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(!f->isVisible(), 10000);
  // Read under the old record number: the analysis moves to the new producer instead of a second
  // one being made. That is why the search finds nothing for Kari at the end.
  const auto r = StoredAnalysis(fp);
  EXPECT_EQ(r->MedlemFp, ola);
  EXPECT_EQ(r->MedlemsNr, 131);
  EXPECT_EQ(r->Navn.get(), "Aasen Ola");
  EXPECT_EQ(r->Adresse.get(), "Aasen\r\n5750 Odda");
  EXPECT_EQ(r->GodkjSproytebevis, sert);
  std::int32_t found = 0;
  ASSERT_TRUE(grenvakta_.FindFpByMedlem(ola, found));
  EXPECT_EQ(found, fp);
  EXPECT_FALSE(grenvakta_.FindFpByMedlem(kari, found)) << "Kari has none now";
}

// The button needs an office login and a record that is not under control. The last case changes
// just the record, with the same login as the first, so it tells the two conditions apart.
TEST_F(GrenvaktaForm, ProdusentShowsOnlyToTheOfficeOnAnOpenRecord) {
  const std::int32_t kari = Member("Kari", "Nordgard", 130);
  struct TCase {
    const char* What;
    bool Staff, SubPacker, Member;
    std::uint8_t Control;
    bool Shown;
  } cases[] = {
      {"staff", true, false, false, 0, true},
      {"sub-packer", true, true, false, 0, false},
      {"member's login", false, false, true, 0, false},
      {"record under control", true, false, false, 1, false},
  };
  const std::int32_t fp = Analysis(kari);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    auto r = StoredAnalysis(fp);
    ASSERT_TRUE(grenvakta_.ReadAndLock(fp, r.get()));
    r->Header.UserCtl = c.Control;
    ASSERT_TRUE(grenvakta_.WriteRecord(r.get()));
    LoginProfile = TLoginProfile{};
    // The sub-packer row has Staff set, but StaffLogin becomes false for it, so that case runs
    // with SubPacker as its one login flag.
    LoginProfile.StaffLogin = c.Staff && !c.SubPacker;
    LoginProfile.SubPacker = c.SubPacker;
    LoginProfile.MemberLogin = c.Member;
    LoginProfile.ProducerLogin = c.Member;
    TGrenvaktaEdit* f = Open(kari);
    ASSERT_NE(f, nullptr);
    ShowTab(f, f->TabProdusent);
    EXPECT_EQ(f->BtnProdusent->isVisible(), c.Shown);
    f->close();
    delete f;
    Settle();
  }
}

// ---------------------------------------------------------------------------
// The producer's fields and plots

TEST_F(GrenvaktaForm, FelterOpensAFieldByDoubleClickAndTeigerTheProducersPlots) {
  const std::int32_t kari = Member("Kari", "Nordgard", 130);
  const std::int32_t ola = Member("Ola", "Aasen", 131);
  Field(kari, "Nordteigen", "EPLE", 2.5, 500);
  Field(kari, "Sørteigen", "PLOMMER", 1.25, 200);
  // Ola's plot is there so that a list without the filter on the producer would show two lines
  // where one is expected.
  for (auto [member, name] : {std::pair{kari, "Kariteigen"}, std::pair{ola, "Olateigen"}}) {
    TTeigRecord p{};
    teig_.InitRecord(&p);
    p.MedlemFp = member;
    p.MedlemsNr = member == kari ? 130 : 131;
    p.Navn.set(name);
    ASSERT_TRUE(teig_.WriteRecord(&p));
  }
  TGrenvaktaEdit* f = Open(kari);
  ASSERT_NE(f, nullptr);
  ShowTab(f, f->TabFelter);
  ASSERT_EQ(f->ListFelter->count(), 2);
  QListWidgetItem* item = nullptr;
  for (int i = 0; i < f->ListFelter->count(); ++i)
    if (f->ListFelter->item(i)->text().contains("Sørteigen")) item = f->ListFelter->item(i);
  ASSERT_NE(item, nullptr);
  const QPoint at = f->ListFelter->visualItemRect(item).center();
  QTest::mouseClick(f->ListFelter->viewport(), Qt::LeftButton, {}, at);
  // The single click before it selects the row, in the order a real mouse gives. The field that
  // opens is then checked by name, which shows that the double click took the row under the
  // pointer.
  QTest::mouseDClick(f->ListFelter->viewport(), Qt::LeftButton, {}, at);
  QTRY_VERIFY_WITH_TIMEOUT(testsupport::OpenWindows<TFeltEdit>().size() == 1, 10000);
  TFeltEdit* field = testsupport::OpenWindows<TFeltEdit>().front();
  EXPECT_EQ(field->EFeltNavn->GetStr(), "Sørteigen");
  field->close();
  Settle();

  QTest::mouseClick(f->BtnTeiger, Qt::LeftButton);
  QTRY_VERIFY_WITH_TIMEOUT(testsupport::OpenWindows<TTeigOversikt>().size() == 1, 10000);
  TTeigOversikt* plots = testsupport::OpenWindows<TTeigOversikt>().front();
  QTRY_VERIFY_WITH_TIMEOUT(plots->View->LineCount() == 1, 10000);
  EXPECT_NE(plots->View->Lines().GetLineText(0).find("Kariteigen"), std::string::npos);
}

// ---------------------------------------------------------------------------
// Crops per field below level 10

TEST_F(GrenvaktaForm, AvlingPrFeltOpensReadOnlyBelowLevelTenFromTheStart) {
  const std::int32_t kari = Member("Kari", "Nordgard", 130);
  for (const std::int32_t level : {9, 10}) {
    SCOPED_TRACE(level);
    CurrentUser.Level = level;
    TGrenvaktaEdit* f = Open(kari);
    ASSERT_NE(f, nullptr);
    ShowTab(f, f->TabAnalyse);
    // What the overview is when it first shows.
    int shows = 0;
    bool readOnlyAtShow = false;
    // Looks at the overview at the moment it shows. A check after the click could not tell a
    // window that was read-only from the start from one that was locked a moment later.
    ShowSpy watch([&](QWidget* w) {
      if (auto* o = dynamic_cast<TFeltAvlingPrFelt*>(w)) {
        ++shows;
        readOnlyAtShow = o->ReadOnlyView;
      }
    });
    QTest::mouseClick(f->BtnAvlingPrFelt, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(shows > 0, 10000);
    // The border lies between the two rounds: level 9 must give a read-only overview and level 10
    // one that can be edited.
    EXPECT_EQ(readOnlyAtShow, level < 10);
    f->close();
    delete f;
    Settle();
  }
  CurrentUser.Level = 11;
}

}  // namespace
