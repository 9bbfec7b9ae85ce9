// The delivery overview against a real StandInServer with real widgets:
// the start text, the menu's show/hide switches, the view switches of the
// size limit and the member's delivered fruit, the sums by column title in
// each language, "Meld inn" with the last delivery's defaults, and what a
// member's login sees.

#include "deliveries/tests/LeveringOversiktSession.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QStatusBar>
#include <QTimer>

#include "deliveries/desk/LeveringOversiktCalc.h"
#include "deliveries/receipt/LeveringEdit.h"
#include "deliveries/receipt/ReceiptScreens.h"
#include "fields/MySproyt.h"
#include "members/MedlemSearch.h"
#include "records/fields/SproytRecord.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/udBForm.h"

namespace {

using testsupport::Settle;

class LeveringOversikt : public LeveringOversiktSession {};

TEST_F(LeveringOversikt, TheStartTextSetsTheBoxesOnlyWithSixFlagCharacters) {
  const struct {
    const char* Text;
    bool Innmeldt, InStore, Pakka, Plan;
    int PackStatus;
    const char* Main;
  } cases[] = {
      {"111A ", true, true, false, false, 0, "EPLE"},      // five characters: as the form defines
      {"1001A ", true, false, false, true, 0, "EPLE"},
      {"0110H ", false, true, true, false, 1, "EPLE"},
      {"1000M |x|PERE|CONFERENCE", true, false, false, false, 2, "PERE"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    TScreenArgs a;
    a.Text = c.Text;
    TLeveringOversikt* f = Open(a);
    EXPECT_EQ(f->CInnmeldt->isChecked(), c.Innmeldt);
    EXPECT_EQ(f->CInStore->isChecked(), c.InStore);
    EXPECT_EQ(f->CPakka->isChecked(), c.Pakka);
    EXPECT_EQ(f->CPlan->isChecked(), c.Plan);
    EXPECT_EQ(f->CPakkeStatus->currentIndex(), c.PackStatus);
    EXPECT_EQ(TrimText(f->FKHovedGruppe->Text()), c.Main);
    // The filter text sent carries the boxes as flag characters.
    const std::string sent = f->View->ViewCtl.AStr;
    ASSERT_GE(sent.size(), 7u);
    EXPECT_EQ(sent[0] == '1', c.Innmeldt);
    EXPECT_EQ(sent[3] == '1', c.Plan);
    EXPECT_EQ(sent[4], c.PackStatus == 1 ? 'H' : c.PackStatus == 2 ? 'M' : 'A');
  }
}

// A "Til" date that is no date changes no other field and not the list:
// leaving it reports it once and repairs it as every date field does;
// "Oppdater" by Enter reports it with the focus back, keeps the typed text
// and fetches nothing.
TEST_F(LeveringOversikt, ABadToDateKeepsTheFromDateAndTheList) {
  Delivery(11);
  Delivery(12);
  TScreenArgs a;
  a.Text = "111A ";
  TLeveringOversikt* f = Open(a);
  f->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(f));
  const std::int32_t today = TodayDayNumber();
  f->Date1->SetDayNumber(today - 10);
  f->Date2->SetDayNumber(today + 10);
  f->BtnUpdate->click();
  Settle();
  ASSERT_EQ(f->View->LineCount(), 2);
  const std::string from = f->Date1->ShownText();

  const struct {
    const char* how;
    Qt::Key key;
    const char* shown;  // "Til" afterwards
  } ways[] = {
      {"Tab", Qt::Key_Tab, "28.02.2026"},        // repaired on leaving, as every date field
      {"Enter", Qt::Key_Return, "31.02.2026"},   // kept as typed, the focus back
  };
  for (const auto& w : ways) {
    SCOPED_TRACE(w.how);
    f->Date2->setFocus();
    f->Date2->selectAll();
    QTest::keyClicks(f->Date2, "31022026");
    int boxes = 0;
    std::string said;
    QPointer<QTimer> poll = testsupport::OnNextModal([&](QWidget* Modal) {
      if (auto* box = qobject_cast<QMessageBox*>(Modal)) {
        ++boxes;
        said = box->text().toStdString();
        box->button(QMessageBox::Ok)->click();
      }
    });
    QTest::keyClick(f->Date2, w.key);
    Settle();
    delete poll.data();
    EXPECT_EQ(boxes, 1);
    EXPECT_NE(said.find("31.02.2026"), std::string::npos) << said;
    EXPECT_EQ(f->Date1->ShownText(), from);
    EXPECT_EQ(f->Date2->ShownText(), w.shown);
    EXPECT_EQ(f->View->LineCount(), 2);
    if (w.key == Qt::Key_Return) EXPECT_EQ(f->focusWidget(), f->Date2);
  }
}

TEST_F(LeveringOversikt, TheHomePackedStartTextGivesTheHomePackedCaption) {
  TScreenArgs a;
  a.Text = "1110H ";
  Open(a);
  EXPECT_EQ(form_->LanArray()[0], "Oversikt hjemmepakket frukt");
  EXPECT_EQ(form_->LanArray()[1], "View home packed fruit");
  EXPECT_EQ(form_->Caption(), "View home packed fruit");
  EXPECT_NE(form_->StatusPanels[2]->text().toStdString().find(" seconds"), std::string::npos)
      << "the time the list took";
}

TEST_F(LeveringOversikt, EachMenuSwitchShowsOrHidesItsControls) {
  using W = std::vector<const char*>;
  const struct {
    const char* Option;
    W Shown, Hidden;
  } cases[] = {
      {"", W{"CInnmeldt", "CInStore", "CPakka", "Date1", "BtnUpdate"},
       W{"CPlan", "CPakkeStatus", "FKRute", "FKHentePunkt", "FKArea", "GFordeling"}},
      {"HidePacked", W{"CInnmeldt"}, W{"CPakka"}},
      {"HideInStore", W{"CPakka"}, W{"CInStore"}},
      {"HideAnnounced", W{}, W{"CInnmeldt"}},
      {"HideDates", W{}, W{"Date1", "Date2", "LFra", "LTil"}},
      {"HideUpdate", W{}, W{"BtnUpdate"}},
      {"ShowPlan", W{"CPlan"}, W{}},
      {"ShowPlanTop=6", W{"CPlan"}, W{}},
      {"PlanAtTop", W{"CPlan"}, W{}},
      {"ShowPackingStatus", W{"LPakking", "CPakkeStatus"}, W{}},
      {"ShowUnit", W{"FKEnhet"}, W{}},
      {"ShowRoute", W{"LRute", "FKRute"}, W{}},
      {"ShowPickupPoint", W{"FKHentePunkt"}, W{}},
      {"ShowArea", W{"FKArea"}, W{}},
      {"ShowSizeDistribution", W{"GFordeling"}, W{}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Option);
    TScreenArgs a;
    a.Text = "111A ";
    if (*c.Option) a.Options = {c.Option};
    TLeveringOversikt* f = Open(a);
    for (const char* name : c.Shown) {
      auto* w = f->findChild<QWidget*>(name);
      ASSERT_NE(w, nullptr) << name;
      EXPECT_TRUE(w->isVisible()) << name;
    }
    for (const char* name : c.Hidden) {
      auto* w = f->findChild<QWidget*>(name);
      ASSERT_NE(w, nullptr) << name;
      EXPECT_FALSE(w->isVisible()) << name;
    }
    if (std::string(c.Option) == "ShowPlanTop=6") EXPECT_EQ(f->CPlan->y(), 6);
  }
}

TEST_F(LeveringOversikt, TheMemberAnnouncementAndPanelSwitches) {
  TScreenArgs a;
  a.Text = "111A ";
  a.Options = {"MemberAll", "TopPanel=126", "AnnounceLevel99"};
  TLeveringOversikt* f = Open(a);
  EXPECT_EQ(f->EMedlem->GetStr(), "Alle medlemmer");
  EXPECT_EQ(f->TopPanel->height(), 126);
  ASSERT_NE(f->BtnMeldInnFrukt, nullptr);
  EXPECT_FALSE(f->BtnMeldInnFrukt->isEnabled()) << "level 99 is out of reach";

  // MemberFields: the member of P2 chosen with number and name.
  a.Options = {"MemberFields"};
  a.P2 = member_;
  f = Open(a);
  EXPECT_EQ(f->MedlemFp(), member_);
  EXPECT_EQ(f->MedlemNr(), 1001);
  EXPECT_EQ(f->EMedlem->GetStr(), "1001 Aasen Kari");
  EXPECT_EQ(f->View->ViewCtl.L1, member_) << "the list is asked for that member";

  // PressAnnounce: "Meld inn" is pressed once the form is shown.
  a.Options = {"MemberFields", "PressAnnounce"};
  a.ViewNo = 2;
  const std::int32_t last = Delivery(5);
  (void)last;
  f = Open(a);
  Settle();
  EXPECT_EQ(f->LastNewDelivery.MedlemFp, member_);
}

TEST_F(LeveringOversikt, TheSizeLimitSwitchesBetweenTheInStoreViews) {
  TScreenArgs a;
  a.ViewNo = LeveringView::InStore;
  a.Text = "111A ";
  a.Options = {"ShowSizeDistribution"};
  TLeveringOversikt* f = Open(a);
  const struct {
    const char* Limit;
    bool Over;
    std::int16_t View;
  } steps[] = {{"0", false, 1021}, {"45", false, 1022}, {"45", true, 1023}, {"0", true, 1021}};
  for (const auto& s : steps) {
    SCOPED_TRACE(std::string(s.Limit) + (s.Over ? " over" : " under"));
    f->EFordeling->SetStr(s.Limit);
    (s.Over ? f->ROver : f->RUnder)->setChecked(true);
    f->BtnUpdate->click();
    EXPECT_EQ(f->ViewNo(), s.View);
    EXPECT_EQ(f->View->ViewCtl.OversiktNr, s.View) << "the list was asked in that view";
  }
}

TEST_F(LeveringOversikt, TheMembersDeliveredFruitViewFollowsTheMainGroupsFlags) {
  const struct {
    const char* Main;
    bool NewYear, PalletKg;
    std::int16_t View;
  } cases[] = {{"EPLE", false, false, 1017},
               {"PLOMME", true, false, 1018},
               {"PERE", true, true, 1020},
               {"KIRSEBAER", false, true, 1020}};
  for (const auto& c : cases) {
    if (std::string(c.Main) != "EPLE")
      Code("F1", c.Main, "", [&c](TFKRecord& r) {
        r.Flag2222 = c.NewYear;
        r.Flag2229 = c.PalletKg;
      });
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Main);
    TScreenArgs a;
    a.ViewNo = 1017;
    a.Text = std::string("1114AA||") + c.Main;
    TLeveringOversikt* f = Open(a);
    EXPECT_EQ(f->ViewNo(), c.View);
    EXPECT_EQ(LevMemberDeliveredView(c.NewYear, c.PalletKg), c.View);
  }
}

// A delivery received into store with the kg of its store parts.
void InStore(TLeveringRecord& L, std::initializer_list<std::int32_t> Kg) {
  L.DatoInn = TodayDayNumber();
  int i = 0;
  for (std::int32_t kg : Kg) {
    L.LagerRad[i].Rom.set("KJOL" + std::to_string(i + 1));
    L.LagerRad[i].Kasser = 1;
    L.LagerRad[i].Kg = kg;
    ++i;
  }
}

TEST_F(LeveringOversikt, TheSumsAreFoundByTitleInEachLanguage) {
  // "Levert" sums the kg delivered (weighed, else estimated), not the kg
  // still in store: 360 + 500 + 20 = 880 kg delivered, 750 kg in store.
  Delivery(1, [](TLeveringRecord& l) {
    l.AntKasser = 12;
    l.KgVegd = 360;
    InStore(l, {300});
    l.KgHosProdusent = 40;
  });
  Delivery(2, [](TLeveringRecord& l) {
    l.AntKasser = 8;
    l.KgVegd = 500;
    InStore(l, {200, 250});
    l.KgHosProdusent = -5;  // a negative figure is not summed
  });
  Delivery(3, [](TLeveringRecord& l) {
    l.AntKasser = 0.4;
    l.KgEstimert = 20;
    InStore(l, {-20});
  });
  const struct {
    int Lan;
    const char* Print;
    const char* Prod;
  } cases[] = {{1, "Levert 20 kasser / 880 kg", "40 kg hos produsent"},
               {2, "Delivered 20 boxes / 880 kg", "40 kg at producers"},
               {3, "Levert 20 kassar / 880 kg", "40 kg hos produsent"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Lan);
    CurrentLan = c.Lan;
    TScreenArgs a;
    a.Text = "111A ";
    a.ViewNo = 1;
    TLeveringOversikt* f = Open(a);
    EXPECT_EQ(f->View->LineCount(), 3);
    EXPECT_EQ(f->LPrintKg->text().toStdString(), c.Print);
    EXPECT_TRUE(f->LKgProd->isVisible());
    EXPECT_EQ(f->LKgProd->text().toStdString(), c.Prod);
    EXPECT_TRUE(f->BtnSetProdYear->isVisible()) << "a Prod column shows the production year";
  }
  // In store: the store sum alone; no Prod column, no Prod label.
  CurrentLan = 2;
  TScreenArgs a;
  a.Text = "111A ";
  a.ViewNo = LeveringView::InStore;
  TLeveringOversikt* f = Open(a);
  EXPECT_EQ(f->LPrintKg->text().toStdString(), "750 kg in store");
  EXPECT_FALSE(f->LKgProd->isVisible());
  EXPECT_FALSE(f->BtnSetProdYear->isVisible());
  // The delivered view with a sorted column says that sorted kg includes
  // overweight.
  a.ViewNo = 1008;
  f = Open(a);
  EXPECT_EQ(f->LSorted->text().toStdString(), "Sorted kg includes overweight");
}

// Opened as the menu opens its windows, the overview shows first, painted
// with "Henter liste …" on its status line and no lines, and fetches its
// deliveries then, with their sums; closed before its list came, it goes
// without harm.
TEST_F(LeveringOversikt, AWindowTheMenuOpensShowsFirstThenItsListComes) {
  Delivery(1, [](TLeveringRecord& l) {
    l.AntKasser = 12;
    InStore(l, {300});
  });
  Delivery(2, [](TLeveringRecord& l) {
    l.AntKasser = 8;
    InStore(l, {200, 250});
  });
  CurrentLan = 1;
  TScreenArgs a;
  a.Table = &deliveries_;
  a.ViewType = LeveringView::ListType;
  a.ViewNo = 1;
  a.P1 = 1;
  a.Text = "111A ";
  testsupport::FirstPaintOf<TLeveringOversikt> first;
  delete form_.data();
  {
    TListAfterShow afterShow;
    form_ = new TLeveringOversikt(nullptr, a);
  }
  EXPECT_TRUE(form_->FirstListPending());
  EXPECT_EQ(form_->View->LineCount(), 0);
  form_->show();
  ASSERT_TRUE(testsupport::WaitUntil(
      [&] { return form_ && !form_->FirstListPending() && !form_->View->Receiving(); }));
  EXPECT_TRUE(first.Painted);
  EXPECT_EQ(first.Message, "Henter liste, venter på serveren …");
  EXPECT_EQ(first.Lines, 0);
  EXPECT_EQ(form_->View->LineCount(), 2);
  // Delivered: the two deliveries' 200 kg each, not their 750 kg in store.
  EXPECT_EQ(form_->LPrintKg->text().toStdString(), "Levert 20 kasser / 400 kg");
  EXPECT_TRUE(form_->StatusBar->currentMessage().isEmpty());

  QPointer<TLeveringOversikt> closed;
  {
    TListAfterShow afterShow;
    closed = new TLeveringOversikt(nullptr, a);
  }
  closed->setAttribute(Qt::WA_DeleteOnClose);
  closed->show();
  closed->close();
  Settle();
  EXPECT_TRUE(closed.isNull());
  EXPECT_EQ(Open(a)->View->LineCount(), 2);
}

// A delivery weighed in part has less weighed kg than its store parts hold:
// the store column and its sum are the kg in store, the rows of the "Lager"
// tab, in every view with that column; "Levert" sums the kg weighed.
TEST_F(LeveringOversikt, TheStoreSumIsTheKgOfTheStoreRowsOfAPartWeighedDelivery) {
  const std::int32_t part = Delivery(1, [](TLeveringRecord& l) {
    l.AntKasser = 6;
    l.KasserVegd = 3;
    l.KgVegd = 56.8;
    InStore(l, {60, 54});
  });
  const std::int32_t whole = Delivery(2, [](TLeveringRecord& l) {
    l.AntKasser = 18;
    l.KasserVegd = 18;
    l.KgVegd = 338;
    InStore(l, {338});
  });
  // Taken out of store: nothing of it stands in store (and the start
  // text's boxes leave it out of the list).
  Delivery(3, [](TLeveringRecord& l) {
    l.AntKasser = 4;
    l.KgVegd = 80;
    InStore(l, {80});
    l.DatoUt = TodayDayNumber();
    l.LagerRad[0].DatoUt = TodayDayNumber();
  });
  CurrentLan = 1;
  for (std::int16_t view : {LeveringView::InStore, std::int16_t{1}}) {
    SCOPED_TRACE(view);
    TScreenArgs a;
    a.Text = "111A ";
    a.ViewNo = view;
    TLeveringOversikt* f = Open(a);
    std::int32_t store = -1;
    for (std::int32_t kind : {1, 0, 2})
      if (store < 0) f->View->FindColumn("Lager", store, kind, false);
    ASSERT_GE(store, 0);
    ASSERT_GE(store, 0);
    std::int32_t line = -1;
    ASSERT_TRUE(f->View->FindFp(part, line));
    EXPECT_DOUBLE_EQ(f->View->CellFloat(line, store), 114);
    ASSERT_TRUE(f->View->FindFp(whole, line));
    EXPECT_DOUBLE_EQ(f->View->CellFloat(line, store), 338);
    const std::string sum = f->LPrintKg->text().toStdString();
    if (view == LeveringView::InStore)
      EXPECT_EQ(sum, "452 kg på lager");
    else
      EXPECT_EQ(sum, "Levert 24 kasser / 395 kg") << "delivered: the weighed 56.8 and 338 kg";
  }
}

TEST_F(LeveringOversikt, MeldInnTakesTheLastDeliverysDefaults) {
  Delivery(7, [](TLeveringRecord& l) {
    l.Hovedgruppe.set("EPLE");
    l.Undergruppe.set("GRAVENSTEIN");
    l.Enhet.set("KASSE20");
    l.Klassifisering.set("A1");
    l.KgPrKasse = 20;
    l.Okologisk = 1;
    l.HjemmePakket = 1;
    l.VareFp = 55;
    l.KgPrVare = 2.5f;
    l.VareKode.set("EPL25");
    l.PrisGruppe[0].PrisGruppeFp = 31;
    l.PrisGruppe[1].PrisGruppeFp = 32;
    l.PrisGruppe1Andel = 40;
    l.DatoInn = 45000;  // received: no open announcement
    SetLeveringProdYearDay(l, LevProdYearDay(2024));
  });
  TScreenArgs a;
  a.Text = "111A ";
  a.P2 = member_;
  a.Options = {"MemberFields"};
  TLeveringOversikt* f = Open(a);
  f->DoAdd();
  Settle();
  const TLeveringRecord& n = f->LastNewDelivery;
  EXPECT_EQ(n.MedlemFp, member_);
  EXPECT_EQ(n.MedlemNr, 1001);
  EXPECT_EQ(n.ProdusentNavn.get(), "Aasen Kari");
  EXPECT_EQ(n.SalgsOrg.get(), "NORD");
  EXPECT_EQ(n.Undergruppe.get(), "GRAVENSTEIN");
  EXPECT_EQ(n.Enhet.get(), "KASSE20");
  EXPECT_EQ(n.Klassifisering.get(), "A1");
  EXPECT_EQ(n.Okologisk, 1);
  EXPECT_EQ(n.HjemmePakket, 1);
  EXPECT_EQ(n.VareFp, 55);
  EXPECT_EQ(n.VareKode.get(), "EPL25");
  EXPECT_EQ(n.PrisGruppe[1].PrisGruppeFp, 32);
  EXPECT_FLOAT_EQ(n.PrisGruppe1Andel, 100.0f);
  EXPECT_EQ(LeveringProdYearDay(n), LevProdYearDay(2024));
  EXPECT_EQ(n.Tester[1].Navn.get(), "Råte") << "the main group's test names";
  EXPECT_GE(n.DatoInn, TodayDayNumber()) << "registered into store now";
  EXPECT_EQ(n.LeveringsDato, TodayDayNumber());
}

TEST_F(LeveringOversikt, MeldInnBlanksVarietyAndUnitWhileAnAnnouncementIsOpen) {
  Delivery(8, [](TLeveringRecord& l) {
    l.Undergruppe.set("AROMA");
    l.DatoInn = 0;  // still announced
  });
  TScreenArgs a;
  a.Text = "111A ";
  a.P2 = member_;
  a.Options = {"MemberFields"};
  TLeveringOversikt* f = Open(a);
  f->DoAdd();
  Settle();
  EXPECT_EQ(f->LastNewDelivery.Hovedgruppe.get(), "EPLE");
  EXPECT_EQ(f->LastNewDelivery.Undergruppe.get(), "");
  EXPECT_EQ(f->LastNewDelivery.Enhet.get(), "");
}

// The spraying journal beside the desk's tables.
class LeveringOversiktSpraying : public LeveringOversiktSession {
 protected:
  void AddTables() override {
    LeveringOversiktSession::AddTables();
    UseTable(dBSproyt, sproyt_);
  }
  void AfterBind() override {
    LeveringOversiktSession::AfterBind();
    LoginProfile.Access[3] = true;  // announces deliveries ("Meld inn")
    RegisterReceiptScreens();
    Code("F2", "AROMA", "EPLE", nullptr);
  }
  void BeforeClose() override {
    TdBLevering::EditFormMaker().Reset();
    LeveringOversiktSession::BeforeClose();
  }
  // A treatment of the member's apples today with a picking delay.
  void Treatment(std::int32_t Delay) {
    auto s = std::make_unique<TSproytRecord>();
    sproyt_.InitRecord(s.get());
    s->MedlemFp = member_;
    s->MedlemsNr = 1001;
    s->Hovedgruppe.set("EPLE");
    s->Dato = TodayDayNumber();
    s->HenteFrist = Delay;
    ASSERT_TRUE(sproyt_.WriteRecord(s.get()));
  }
  TdBSproyt sproyt_{nullptr};
};

// "Meld inn" takes the last delivery's variety and runs what choosing the
// variety runs: the earliest picking date comes from the spraying journal.
TEST_F(LeveringOversiktSpraying, MeldInnFillsThePickingStopOfTheVarietyTakenOver) {
  Delivery(9, [](TLeveringRecord& l) {
    l.Undergruppe.set("AROMA");
    l.DatoInn = 45000;  // received: no open announcement
  });
  Treatment(14);
  TScreenArgs a;
  a.Text = "111A ";
  a.P2 = member_;
  a.Options = {"MemberFields"};
  TLeveringOversikt* f = Open(a);
  ASSERT_TRUE(f->BtnMeldInnFrukt->isEnabled());
  QTest::mouseClick(f->BtnMeldInnFrukt, Qt::LeftButton);
  Settle();
  auto* edit = f->findChild<TLeveringEdit*>();
  ASSERT_NE(edit, nullptr) << "the goods receipt opened";
  EXPECT_EQ(edit->FKUnderGruppe->Text(), "AROMA");
  EXPECT_EQ(edit->DHentefrist->GetDayNumber(), TodayDayNumber() + 14);
  delete edit;
  Settle();
}

// "Alle leveringer" with a grower chosen in the member box: the office's
// toolbar "+" stays off (a delivery is announced with "Meld inn", which
// opens the goods receipt for the grower); a grower's own login announces
// with "+".
TEST_F(LeveringOversiktSpraying, ThePlusWithAGrowerChosen) {
  InstallMedlemSearch();
  TScreenArgs a;
  a.Text = "1114AA";
  a.Options = {"MemberAll", "ShowPackingStatus", "ShowPacked", "ShowInStore", "ShowAnnounced"};
  TLeveringOversikt* f = Open(a);
  testsupport::WhenModal<TMedlemSearch>([this](TMedlemSearch* s) {
    testsupport::ClickLine(*s->View, member_);
    s->BtnSelect->click();
  });
  QTest::mouseClick(f->EMedlem, Qt::LeftButton);
  Settle();
  ASSERT_EQ(f->MedlemFp(), member_);
  EXPECT_FALSE(f->TBtnAdd->isEnabled());
  QTest::mouseClick(f->TBtnAdd, Qt::LeftButton);
  Settle();
  EXPECT_EQ(f->findChild<TLeveringEdit*>(), nullptr);
  QTest::mouseClick(f->BtnMeldInnFrukt, Qt::LeftButton);
  Settle();
  auto* edit = f->findChild<TLeveringEdit*>();
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->Rec().MedlemFp, member_);
  delete edit;
  Settle();
}

// The member box set to a grower is set back to all members with the
// search's "Alle" button; Cancel keeps the grower.
TEST_F(LeveringOversiktSpraying, TheMemberBoxIsSetBackToAllWithAlle) {
  InstallMedlemSearch();
  TScreenArgs a;
  a.Text = "1114AA";
  a.Options = {"MemberAll", "ShowPackingStatus", "ShowPacked", "ShowInStore", "ShowAnnounced"};
  TLeveringOversikt* f = Open(a);
  const std::string all = f->EMedlem->text().toStdString();
  const std::string overviewCaption = f->windowTitle().toStdString();
  testsupport::WhenModal<TMedlemSearch>([this](TMedlemSearch* s) {
    testsupport::ClickLine(*s->View, member_);
    s->BtnSelect->click();
  });
  QTest::mouseClick(f->EMedlem, Qt::LeftButton);
  Settle();
  ASSERT_EQ(f->MedlemFp(), member_);
  ASSERT_NE(f->EMedlem->text().toStdString(), all);

  // Cancel: the grower stays.
  testsupport::WhenModal<TMedlemSearch>([](TMedlemSearch* s) { s->close(); });
  QTest::mouseClick(f->EMedlem, Qt::LeftButton);
  Settle();
  EXPECT_EQ(f->MedlemFp(), member_);

  bool offered = false;
  testsupport::WhenModal<TMedlemSearch>([&offered](TMedlemSearch* s) {
    offered = s->BtnAlle->isVisible();
    s->BtnAlle->click();
  });
  QTest::mouseClick(f->EMedlem, Qt::LeftButton);
  Settle();
  EXPECT_TRUE(offered) << "the search offers no \"Alle\"";
  EXPECT_EQ(f->MedlemFp(), 0);
  EXPECT_EQ(f->EMedlem->text().toStdString(), all);
  EXPECT_EQ(f->windowTitle().toStdString(), overviewCaption);
}

TEST_F(LeveringOversikt, MeldInnWithoutAMemberAsksForOne) {
  TScreenArgs a;
  a.Text = "111A ";
  TLeveringOversikt* f = Open(a);
  std::string shown;
  testsupport::AnswerMessage(mrOk, &shown);
  f->DoAdd();
  Settle();
  EXPECT_EQ(shown, "Velg medlem først");
  EXPECT_EQ(f->LastNewDelivery.MedlemFp, 0);
}

TEST_F(LeveringOversikt, AMembersLoginSeesItsOwnDeliveriesWithFewerControls) {
  const std::int32_t own = Delivery(21);
  LoginProfile.StaffLogin = false;
  LoginProfile.MemberLogin = true;
  LoginProfile.MemberFp = member_;
  LoginProfile.MemberNo = 1001;
  LoginProfile.MemberName1 = "Aasen";
  LoginProfile.MemberName2 = "Kari";
  TScreenArgs a;
  a.ViewNo = 1024;
  a.Text = "1001A ";
  a.P2 = other_;  // whatever the caller asks, the login's own member
  TLeveringOversikt* f = Open(a);
  EXPECT_EQ(f->MedlemFp(), member_);
  EXPECT_EQ(f->View->ViewCtl.L1, member_);
  EXPECT_EQ(f->RegisterIntoStore, 0);
  for (QWidget* w : std::initializer_list<QWidget*>{f->CInnmeldt, f->CInStore, f->CPakka,
                                                    f->FKRute, f->FKKvalitet})
    EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
  for (TMyBitBtn* b : {f->BtInnLager, f->BtnSetLager, f->BtUtFraLager, f->BtnPallets})
    EXPECT_FALSE(b->isVisible()) << b->objectName().toStdString();
  EXPECT_EQ(testsupport::LineFps(*f->View), std::vector<std::int32_t>{own});
}

}  // namespace
