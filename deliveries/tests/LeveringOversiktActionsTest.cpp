// The delivery overview's actions against a real StandInServer with real
// widgets and dialogs: into store by each radio, out of store booking a
// home-packed delivery's finished items once, the store position, the
// production year, the change of producer with its three counts, the
// maintenance user's delete, and the labels refused for a planned delivery.

#include "deliveries/tests/LeveringOversiktSession.h"

#include <QMenu>
#include <QRadioButton>

#include "deliveries/SmallDialogs.h"
#include "deliveries/desk/DeliveryDeskActions.h"
#include "deliveries/desk/LeveringOversiktCalc.h"
#include "deliveries/receipt/ReceiptScreens.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"

namespace {

using testsupport::AnswerMessage;
using testsupport::Settle;
using testsupport::WhenModal;

// Adds the receipt screens and a wide opening of the overview to the shared session. The tests
// mark deliveries, queue answers for the dialogs, call the action on the form and read the records
// back.
class LeveringOversiktActions : public LeveringOversiktSession {
 protected:
  void AfterBind() override {
    LeveringOversiktSession::AfterBind();
    RegisterReceiptScreens();
  }
  // The form maker is reached through the class and not through this fixture's table, so what it
  // holds would carry over into the next test. It is reset before the base class takes down the
  // form.
  void BeforeClose() override {
    TdBLevering::EditFormMaker().Reset();
    LeveringOversiktSession::BeforeClose();
  }
  // P3 and P4 span the day numbers from 40000 to ten days from now, which takes in both the
  // deliveries dated 45000.5 and those dated today. Open fills in the table, the view type and P1.
  TLeveringOversikt* OpenAll() {
    TScreenArgs a;
    a.Text = "1111AA";
    a.ViewNo = 1;
    a.P3 = 40000;
    a.P4 = TodayDayNumber() + 10;
    return Open(a);
  }
};

// Each radio gets a fresh delivery. The first two put the delivery into store on its own date or
// on the chosen one; the zero date takes it out of store again and leaves its crates and kg with
// the producer.
TEST_F(LeveringOversiktActions, IntoStoreSetsTheDateAndTheStorePartsByEachRadio) {
  const std::int32_t day = TodayDayNumber();
  auto shaped = [&](std::int32_t Nr) {
    return Delivery(Nr, [](TLeveringRecord& l) {
      // The three parts add up to 6 crates and 120 kg, while the delivery itself has 7 crates and
      // 140.4 kg. A result of 7 and 140 therefore shows that part one is filled from the delivery,
      // with kg rounded to a whole number, and not from the sum of the old parts.
      l.LeveringsDato = 45000.5;
      l.AntKasser = 7;
      l.KgEstimert = 140.4;
      for (int i = 0; i < 3; ++i) {
        l.LagerRad[i].Kasser = 2;
        l.LagerRad[i].Kg = 40;
        l.LagerRad[i].DatoUt = 45001;
      }
    });
  };
  const struct {
    const char* Radio;
    double DatoInn;
    double Part1Crates;
    std::int32_t Part1Kg;
    double AtProducer;
  } cases[] = {
      {"RDateCreated", 45000.5, 7, 140, 0},
      {"RDateSelected", static_cast<double>(day - 3), 7, 140, 0},
      {"RDateZero", 0, 0, 0, 7},
  };
  std::int32_t nr = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Radio);
    const std::int32_t fp = shaped(nr++);
    TLeveringOversikt* f = OpenAll();
    Mark({fp});
    // Queued before the action is called, because a modal dialog holds up the call until it is
    // closed.
    WhenModal<TLeveringInnPaLagerDato>([&c, day](TLeveringInnPaLagerDato* d) {
      d->findChild<QRadioButton*>(c.Radio)->click();
      // The date is filled in for each radio, so the first and last cases also show that it is
      // ignored unless RDateSelected is chosen.
      d->EDato->SetDayNumber(day - 3);
      d->BtnOK->click();
    });
    f->IntoStore();
    Settle();
    const TLeveringRecord l = Read(fp);
    EXPECT_DOUBLE_EQ(l.DatoInn, c.DatoInn);
    EXPECT_DOUBLE_EQ(l.LagerRad[0].Kasser, c.Part1Crates);
    EXPECT_EQ(l.LagerRad[0].Kg, c.Part1Kg);
    EXPECT_DOUBLE_EQ(l.LagerRad[1].Kasser, 0) << "the other parts are emptied";
    EXPECT_DOUBLE_EQ(l.LagerRad[2].Kasser, 0);
    EXPECT_DOUBLE_EQ(l.KasserHosProdusent, c.AtProducer);
    EXPECT_DOUBLE_EQ(l.KgHosProdusent, c.AtProducer > 0 ? 140 : 0);
    if (std::string(c.Radio) == "RDateZero") EXPECT_EQ(l.LagerRad[2].DatoUt, 0);
  }
}

// The delivery is taken out twice, each time from a newly opened overview. The link to the stock
// booking, kept in the delivery, still names one booking of 40 items afterwards.
TEST_F(LeveringOversiktActions, OutOfStoreBooksAHomePackedDeliverysItemsOnlyOnce) {
  auto item = std::make_unique<TVareRecord>();
  items_.InitRecord(item.get());
  item->Navn.set("Eplemost 2,5 kg");
  item->Enhet.set("STK");
  item->PaaLager = 5;
  ASSERT_TRUE(items_.WriteRecord(item.get()));
  const std::int32_t itemFp = item->Header.RecNo;
  const std::int32_t fp = Delivery(31, [itemFp](TLeveringRecord& l) {
    l.HjemmePakket = 1;
    l.VareFp = itemFp;
    // The weighed 100 kg at 2.5 kg per item give 40 items, and 5 + 40 = 45 in stock. The 200
    // estimated kg that Delivery sets would have given 80, and a second booking would have brought
    // the stock to 85.
    l.KgPrVare = 2.5f;
    l.KgVegd = 100;
    l.DatoInn = 0;
  });
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    TLeveringOversikt* f = OpenAll();
    Mark({fp});
    std::string question;
    AnswerMessage(mrYes, &question);
    f->OutOfStore();
    Settle();
    EXPECT_EQ(question, "Ta ut 1 parti ut fra lager");
    // The item is read with Stored here, which does not go through Read, so the caches have to be
    // cleared by hand to see the server's figure.
    TdbView::ClearAllRecordCaches();
    EXPECT_EQ(Stored<TVareRecord>(items_, itemFp).PaaLager, 45) << "40 items booked in once";
    const TLeveringRecord l = Read(fp);
    EXPECT_EQ(l.AntVarer, 40);
    EXPECT_GT(LeveringVareBookFp(l), 0);
    EXPECT_DOUBLE_EQ(l.DatoInn, l.LeveringsDato) << "a delivery never in store gets its date";
    EXPECT_GT(l.DatoUt, 0);
  }
  const auto booking = Stored<TVareBookInRecord>(bookIn_, LeveringVareBookFp(Read(fp)));
  EXPECT_EQ(booking.Antall, 40);
  EXPECT_EQ(booking.VareFp, itemFp);
}

TEST_F(LeveringOversiktActions, TheStorePositionGoesToPartOneAndClearsTheOthers) {
  // The room has to exist as a code of category RM before the dialog's lookup can be set to it.
  Code("RM", "HALL1", "", nullptr);
  // The old room and position sit in part two, so the test sees both the new values arrive in part
  // one and the old ones go away.
  const std::int32_t fp = Delivery(41, [](TLeveringRecord& l) {
    l.LagerRad[1].Rom.set("GAMMEL");
    l.LagerRad[1].Posisjon = 9;
  });
  TLeveringOversikt* f = OpenAll();
  Mark({fp});
  WhenModal<TLeverEditRom>([](TLeverEditRom* d) {
    d->FKRom1->SetItem("HALL1");
    d->EPos1->SetStr("7");
    d->BtnOK->click();
  });
  f->SetStorePosition();
  Settle();
  const TLeveringRecord l = Read(fp);
  EXPECT_EQ(l.LagerRad[0].Rom.get(), "HALL1");
  EXPECT_EQ(l.LagerRad[0].Posisjon, 7);
  EXPECT_EQ(l.LagerRad[1].Rom.get(), "");
  EXPECT_EQ(l.LagerRad[1].Posisjon, 0);
}

// Parts still in store are merged into part one: 8 + 2 = 10 crates and 160 + 40 = 200 kg. Part
// three has a date out and is left as it is; counting it too would give 13 crates and 260 kg.
TEST_F(LeveringOversiktActions, TheStorePositionTakesTheCratesOfEveryRoomAlong) {
  Code("RM", "HALL1", "", nullptr);
  // 8 crates in KJOL1, 2 in KJOL2, 3 taken out of KJOL3 yesterday.
  const std::int32_t fp = Delivery(42, [](TLeveringRecord& l) {
    l.DatoInn = NowDateTime() - 2;
    l.LagerRad[0].Rom.set("KJOL1");
    l.LagerRad[0].Kasser = 8;
    l.LagerRad[0].Kg = 160;
    l.LagerRad[1].Rom.set("KJOL2");
    l.LagerRad[1].Kasser = 2;
    l.LagerRad[1].Kg = 40;
    l.LagerRad[2].Rom.set("KJOL3");
    l.LagerRad[2].Kasser = 3;
    l.LagerRad[2].Kg = 60;
    l.LagerRad[2].DatoUt = TodayDayNumber() - 1;
  });
  TLeveringOversikt* f = OpenAll();
  Mark({fp});
  WhenModal<TLeverEditRom>([](TLeverEditRom* d) {
    d->FKRom1->SetItem("HALL1");
    d->EPos1->SetStr("7");
    d->BtnOK->click();
  });
  f->SetStorePosition();
  Settle();
  const TLeveringRecord l = Read(fp);
  // The 10 crates in store stand in HALL1 now; none is left without a room.
  EXPECT_EQ(l.LagerRad[0].Rom.get(), "HALL1");
  EXPECT_DOUBLE_EQ(l.LagerRad[0].Kasser, 10);
  EXPECT_EQ(l.LagerRad[0].Kg, 200);
  EXPECT_EQ(l.LagerRad[1].Rom.get(), "");
  EXPECT_DOUBLE_EQ(l.LagerRad[1].Kasser, 0);
  EXPECT_EQ(l.LagerRad[1].Kg, 0);
  // The part taken out keeps its record.
  EXPECT_EQ(l.LagerRad[2].Rom.get(), "KJOL3");
  EXPECT_DOUBLE_EQ(l.LagerRad[2].Kasser, 3);
  // Checks the rule over the whole record: a part holding crates or kg must name a room.
  for (const TLeveringLagerRad& part : l.LagerRad)
    if (part.Kasser > 0 || part.Kg > 0) EXPECT_NE(part.Rom.get(), "") << part.Kasser;
}

// The cases share one delivery, so the accepted year has to come last: a refused case expects 0 in
// the record, which no longer holds once 2024 is stored.
TEST_F(LeveringOversiktActions, TheProductionYearIsCheckedAndStoredAsTheFirstOfOctober) {
  const std::int32_t fp = Delivery(51);
  const struct {
    const char* Typed;
    const char* Message;  // empty: stored
  } cases[] = {
      {"1989", "Year not accepted 1989"},
      {"2101", "Year not accepted 2101"},
      {"20x4", "Error in year 20x4"},
      {"2024", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Typed);
    TLeveringOversikt* f = OpenAll();
    Mark({fp});
    WhenModal<TMyInputShortStr>([&c](TMyInputShortStr* d) {
      d->MyEdit1->SetStr(c.Typed);
      d->BtnOK->click();
    });
    std::string shown;
    // An answer is queued just for the refused years. For 2024 the text stays empty, which matches
    // the empty Message of that case.
    if (*c.Message) AnswerMessage(mrOk, &shown);
    f->SetProdYear();
    Settle();
    EXPECT_EQ(shown, c.Message);
    const std::int32_t stored = LeveringProdYearDay(Read(fp));
    EXPECT_EQ(stored, *c.Message ? 0 : LevProdYearDay(2024));
  }
  int y = 0, m = 0, d = 0;
  DecodeDateValue(LevProdYearDay(2024), y, m, d);
  // Folds the date into one number: 2024 * 10000 + 10 * 100 + 1 = 20241001.
  EXPECT_EQ(y * 10000 + m * 100 + d, 20241001);
}

// Changing the producer must reach the delivery's sortings and pallet lines too, since each of
// them holds its own copy of the member link. A second delivery with its own sorting and line
// shows that the change stops at the marked one.
TEST_F(LeveringOversiktActions, ChangingTheProducerMovesDeliveriesSortingsAndPalletLines) {
  const std::int32_t fp = Delivery(61);
  const std::int32_t untouched = Delivery(62);
  // A sorting of the delivery and one of another delivery; a pallet line of
  // each.
  auto sorting = [&](std::int32_t Delivery) {
    auto s = std::make_unique<TSorteringRecord>();
    sortings_.InitRecord(s.get());
    s->MedlemFp = member_;
    s->MedlemsNr = 1001;
    // The sorting belongs to a delivery through its first delivery row; the pallet line below uses
    // LevFp.
    s->Levering[0].LeveringFp = Delivery;
    EXPECT_TRUE(sortings_.WriteRecord(s.get()));
    return s->Header.RecNo;
  };
  auto line = [&](std::int32_t Delivery) {
    auto p = std::make_unique<TPalleItemRecord>();
    palletLines_.InitRecord(p.get());
    p->LevFp = Delivery;
    p->MedlemFp = member_;
    p->MedlemNr = 1001;
    EXPECT_TRUE(palletLines_.WriteRecord(p.get()));
    return p->Header.RecNo;
  };
  const std::int32_t sortingFp = sorting(fp), otherSorting = sorting(untouched);
  const std::int32_t lineFp = line(fp), otherLine = line(untouched);

  // An unknown member number changes nothing.
  TLeveringOversikt* f = OpenAll();
  Mark({fp});
  WhenModal<TMyInputShortStr>([](TMyInputShortStr* d) {
    d->MyEdit1->SetStr("4711");
    d->BtnOK->click();
  });
  std::string shown;
  AnswerMessage(mrOk, &shown);
  LevDeskChangeProducerAsk(f, deliveries_, *f->View, f->Caption());
  Settle();
  EXPECT_EQ(shown, "Cannot find producer with no 4711");
  EXPECT_EQ(Read(fp).MedlemFp, member_);

  // Member 1002: confirmed, then the three counts.
  WhenModal<TMyInputShortStr>([](TMyInputShortStr* d) {
    d->MyEdit1->SetStr("1002");
    d->BtnOK->click();
  });
  // Answers each message with yes and collects the texts in order: first the confirmation, then
  // the counts.
  testsupport::MessageAnswerer answers(mrYes);
  LevDeskChangeProducerAsk(f, deliveries_, *f->View, f->Caption());
  Settle();
  ASSERT_EQ(answers.texts.size(), 2u);
  EXPECT_EQ(answers.texts[0], "Change to 1002 Berg Ola on deliveries/sortings");
  EXPECT_EQ(answers.texts[1],
            "1 deliveries updated\n1 sortings updated\n1 pallet items updated");
  // The number, name and sales organisation are stored in the delivery next to the link, so they
  // have to follow the new member as well.
  const TLeveringRecord l = Read(fp);
  EXPECT_EQ(l.MedlemFp, other_);
  EXPECT_EQ(l.MedlemNr, 1002);
  EXPECT_EQ(l.ProdusentNavn.get(), "Berg Ola");
  EXPECT_EQ(l.SalgsOrg.get(), "SOR");
  EXPECT_EQ(Stored<TSorteringRecord>(sortings_, sortingFp).MedlemFp, other_);
  EXPECT_EQ(Stored<TSorteringRecord>(sortings_, otherSorting).MedlemFp, member_);
  EXPECT_EQ(Stored<TPalleItemRecord>(palletLines_, lineFp).MedlemFp, other_);
  EXPECT_EQ(Stored<TPalleItemRecord>(palletLines_, otherLine).MedlemFp, member_);
  EXPECT_EQ(Read(untouched).MedlemFp, member_);
}

// "Vis sorteringer", then "Oppdater levering" in the window of the
// delivery's sortings: the sum of their "Innveid" (the marked ones, else
// all) becomes the delivery's weighed kg after the question, and the
// desk's line shows it.
TEST_F(LeveringOversiktActions, UpdateDeliveryTakesTheSortingsWeighedKgAfterTheQuestion) {
  CurrentLan = 1;
  const std::int32_t fp = Delivery(81, [](TLeveringRecord& l) {
    l.AntKasser = 10;
    l.Enhet.set("KASSE20");
    l.KgEstimert = 200;
    l.KgVegd = 0;
  });
  auto sorting = [&](double Kg) {
    auto s = std::make_unique<TSorteringRecord>();
    sortings_.InitRecord(s.get());
    s->MedlemFp = member_;
    s->MedlemsNr = 1001;
    s->Dato = TodayDayNumber();
    s->KgInnveid = Kg;
    s->Levering[0].LeveringFp = fp;
    EXPECT_TRUE(sortings_.WriteRecord(s.get()));
    return s->Header.RecNo;
  };
  // Together 120.25 + 90.5 = 210.75. Quarters and halves are exact in binary, so the sums can be
  // compared without a tolerance.
  sorting(120.25);
  const std::int32_t second = sorting(90.5);

  // The member's deliveries, whose view shows the weighed kg.
  TScreenArgs a;
  a.Text = "1111AA";
  a.ViewNo = 2;
  a.P2 = member_;
  a.P3 = 40000;
  a.P4 = TodayDayNumber() + 10;
  a.Options = {"MemberFields"};
  TLeveringOversikt* f = Open(a);
  Mark({fp});
  // The button builds the menu that LastMenu then points to. The action is found by its object
  // name and triggered directly, so the test does not depend on the menu's position or wording.
  QTest::mouseClick(f->BtnVis, Qt::LeftButton);
  Settle();
  ASSERT_NE(f->LastMenu, nullptr);
  auto* show = f->LastMenu->findChild<QAction*>("ActVisSorteringer");
  ASSERT_NE(show, nullptr);
  show->trigger();
  Settle();
  // The window of sortings is a child of the overview, and its presence proves that the action
  // opened it.
  auto* window = f->findChild<TdBForm*>("SortedForDelivery");
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->View->LineCount(), 2);
  auto* update = window->findChild<TMyBitBtn*>("BtnOppdaterLevering");
  ASSERT_NE(update, nullptr);
  ASSERT_TRUE(update->isVisible());

  // "No" leaves the delivery as it was, and unlocked.
  {
    // Each answerer lives in its own block, so its answer ends there and the next block can give
    // another.
    testsupport::MessageAnswerer answers(mrNo);
    QTest::mouseClick(update, Qt::LeftButton);
    Settle();
    ASSERT_EQ(answers.texts.size(), 1u);
    EXPECT_EQ(answers.texts[0],
              "Sette 210,75 kg som veid\r\npå levering som har 10,0 KASSE20 med estimert 200,00 kg");
  }
  EXPECT_DOUBLE_EQ(Read(fp).KgVegd, 0);

  // All the sortings, "Yes".
  {
    testsupport::MessageAnswerer answers(mrYes);
    QTest::mouseClick(update, Qt::LeftButton);
    Settle();
    EXPECT_EQ(answers.texts.size(), 1u);
  }
  EXPECT_DOUBLE_EQ(Read(fp).KgVegd, 210.75);
  std::int32_t line = -1, kg = -1;
  ASSERT_TRUE(f->View->FindFp(fp, line));
  // The column is looked up under the kinds 1, 0 and 2 in turn, stopping at the first that yields
  // an index; the check below fails if none does.
  for (std::int32_t kind : {1, 0, 2})
    if (kg < 0) f->View->FindColumn("Kg", kg, kind, false);
  ASSERT_GE(kg, 0);
  EXPECT_DOUBLE_EQ(f->View->CellFloat(line, kg), 210.75) << "the desk's line is the saved one";

  // Only the marked sorting.
  testsupport::MarkLines(*window->View, {second});
  {
    testsupport::MessageAnswerer answers(mrYes);
    QTest::mouseClick(update, Qt::LeftButton);
    Settle();
  }
  // The marked sorting's 90.5 replaces the earlier 210.75; it is not added to it.
  EXPECT_DOUBLE_EQ(Read(fp).KgVegd, 90.5);
}

// Deletes two of three deliveries and then repeats the attempt as another user. The fixture has
// made admin the maintenance user, which is why the button is visible at first.
TEST_F(LeveringOversiktActions, TheMaintenanceUserDeletesTheMarkedDeliveries) {
  const std::int32_t a = Delivery(71), b = Delivery(72), c = Delivery(73);
  TLeveringOversikt* f = OpenAll();
  ASSERT_TRUE(f->BtnDel2->isVisible());
  Mark({a, c});
  std::string question;
  AnswerMessage(mrYes, &question);
  f->DeleteMarked();
  Settle();
  EXPECT_EQ(question, "Slette 2 leveringer");
  EXPECT_EQ(testsupport::LineFps(*f->View), std::vector<std::int32_t>{b});
  // Cleared so that the lookups ask the server and do not find a deleted delivery in a cache.
  TdbView::ClearAllRecordCaches();
  auto rec = std::make_unique<TLeveringRecord>();
  EXPECT_FALSE(deliveries_.GetActiveRecord(a, rec.get()));
  EXPECT_TRUE(deliveries_.GetActiveRecord(b, rec.get()));

  // Another user sees no delete button and deletes nothing.
  SetViewDeveloperUserCode("someone");
  f = OpenAll();
  EXPECT_FALSE(f->BtnDel2->isVisible());
  Mark({b});
  // Called directly although the button is hidden, so the refusal must lie in the method and not
  // just in the button.
  f->DeleteMarked();
  Settle();
  EXPECT_TRUE(deliveries_.GetActiveRecord(b, rec.get()));
}

TEST_F(LeveringOversiktActions, LabelsAreRefusedForAPlannedDeliveryAndOpenForANumberedOne) {
  // Delivery number 0 is what makes a delivery a planned one.
  const std::int32_t planned = Delivery(0), numbered = Delivery(81);
  // A stand-in for the labels form: it notes the delivery it was opened for.
  static std::vector<std::int32_t> opened;
  opened.clear();
  RegisterScreen("TLeveringPrintLabels", [](QWidget*, const TScreenArgs& a) -> QWidget* {
    opened.push_back(a.P2);
    return nullptr;
  });
  TLeveringOversikt* f = OpenAll();
  EXPECT_TRUE(f->BtnPrintMerkelapper->isEnabled());
  Mark({planned});
  std::string shown;
  AnswerMessage(mrOk, &shown);
  f->PrintLabels();
  Settle();
  EXPECT_EQ(shown, "Planned delivery, open first to confirm");
  EXPECT_TRUE(opened.empty());
  // Removes the planned delivery from the selection, which would otherwise still be marked
  // alongside the numbered one.
  f->View->UnselectAll();
  Mark({numbered});
  f->PrintLabels();
  Settle();
  EXPECT_EQ(opened, std::vector<std::int32_t>{numbered});
}

TEST_F(LeveringOversiktActions, AnUnregisteredScreenLeavesItsButtonDisabledWithAHint) {
  // The precondition of the test: once this screen is registered, the button may be enabled and
  // the checks below would mean nothing.
  ASSERT_FALSE(IsScreenRegistered("TSorteringManuell"));
  TLeveringOversikt* f = OpenAll();
  ASSERT_TRUE(f->BtnSorter->isVisible());
  EXPECT_FALSE(f->BtnSorter->isEnabled());
  EXPECT_FALSE(f->BtnSorter->toolTip().isEmpty());
}

TEST_F(LeveringOversiktActions, TheToolsMenuFollowsTheUserLevel) {
  // One delivery is enough to give SelectAll a line to mark before the menu is built.
  Delivery(91);
  TLeveringOversikt* f = OpenAll();
  f->View->SelectAll();
  f->ToolsMenu();
  ASSERT_NE(f->LastMenu, nullptr);
  // The texts are copied before the menu is closed. The check asks that the listed entries are
  // present, so further entries do not make it fail.
  std::vector<std::string> items;
  for (QAction* a : f->LastMenu->actions()) items.push_back(a->text().toStdString());
  f->LastMenu->close();
  // The administrator (level 11) who is also the maintenance user.
  for (const char* t : {"Change producer", "Update producer name", "Swap Sales Organisation",
                        "Set price group", "Set item produced", "Set price adjustment percent",
                        "Reset payed"})
    EXPECT_NE(std::find(items.begin(), items.end(), t), items.end()) << t;
}

}  // namespace
