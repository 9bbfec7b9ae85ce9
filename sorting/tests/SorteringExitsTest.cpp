// The exit rows of the grading queue form against a real stand-in server:
// machine classes matched to the main group's price groups, clearing the
// rows, exit map files written and read with real items, produced items
// booked into stock while the batch runs and their components booked out
// at its end, and kg sent to silos with the small changes carried.

#include <gtest/gtest.h>

#include <QComboBox>

#include "foundation/lib/ConfigFiles.h"
#include "sorting/queue/SorteringQueueSystem.h"
#include "sorting/tests/GradingLineTestSupport.h"
#include "ui/forms/Myedits.h"
#include "testsupport/Widgets.h"

namespace {

using gradingtest::GradingExitSession;

class SorteringExits : public GradingExitSession {};

TEST_F(SorteringExits, MachineClassesAreMatchedToThePriceGroupsOfTheMainGroup) {
  const std::int32_t pg1 = StorePriceGroup("EPLE", "Klasse 1 70+", 1, 182.5f);
  const std::int32_t pgInd = StorePriceGroup("EPLE", "Industri", 13, 0);
  StorePriceGroup("PÆRE", "Pære 1", 1, 150);
  TSorteringBaseQueForm* f = MakeShownForm();

  struct Case { int row; const char* cls; std::int32_t pg; const char* shown; bool red; double mean; };
  const Case cases[] = {
      {1, "Klasse 1 70+", pg1, "Klasse 1 70+", false, 182.5},
      {2, "Pære 1", 0, "Pære 1", true, 0},  // a group of another main group
      {3, "UKJENT", 0, "UKJENT", true, 0},
      {25, "Industri", pgInd, "Industri", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cls);
    f->SetExitClass(c.row, c.cls, 40 + c.row, 7, 9);
    TQueueExitRow& r = f->ExitRow(c.row);
    EXPECT_EQ(r.EGr->text().toStdString(), c.shown);
    EXPECT_EQ(r.EGr->palette().color(QPalette::Text) == Qt::red, c.red);
    EXPECT_EQ(r.PrisGruppe, c.pg);
    EXPECT_EQ(f->Running().Utgang[c.row - 1].PrisGruppe, c.pg);
    EXPECT_EQ(f->Running().Utgang[c.row - 1].PrisGruppeNavn.get(), std::string(c.shown).substr(0, 15));
    EXPECT_EQ(r.MachineExit, 40 + c.row);
    EXPECT_EQ(r.EOutlet->text().toStdString(), std::to_string(40 + c.row));
    EXPECT_EQ(r.Pro->text().toStdString(), "0.0%");
    if (c.row <= 22) {
      ASSERT_NE(r.ESnitt, nullptr);
      EXPECT_DOUBLE_EQ(r.ESnitt->GetFloat(), c.mean);
    }
  }
  EXPECT_EQ(f->ExitRow(25).ESnitt, nullptr);
  EXPECT_EQ(f->Running().Utgang[0].Klasse, 1);
  EXPECT_EQ(f->Running().Utgang[24].Klasse, 13);

  // A new grading program: machine rows wholly, a fixed row as it is.
  f->ExitRow(24).Fixed = true;
  f->SetExitClass(24, "Industri", 3, 0, 0);
  f->SetExitKg(24, 55);
  f->SetExitKg(1, 12);
  f->ClearExits();
  EXPECT_EQ(f->ExitRow(1).EGr->text().toStdString(), "");
  EXPECT_EQ(f->ExitRow(1).PrisGruppe, 0);
  EXPECT_EQ(f->ExitKg(1), 0);
  EXPECT_EQ(f->ExitRow(1).MachineExit, -1);
  EXPECT_EQ(f->ExitRow(24).PrisGruppe, pgInd);
  EXPECT_DOUBLE_EQ(f->ExitKg(24), 55);
  EXPECT_EQ(f->ExitRow(25).PrisGruppe, pgInd);  // a free fixed-capable row keeps its group
  EXPECT_EQ(f->ExitRow(25).MachineExit, -1);
}

TEST_F(SorteringExits, ExitMapsAreWrittenAndReadWithTheirItems) {
  const std::int32_t item = StoreItem("Eple 70+ 10 kg", 10, 0);
  const std::int32_t pgInd = StorePriceGroup("EPLE", "Industri", 13, 0);
  TSorteringBaseQueForm* f = MakeShownForm();
  f->SetExitItem(3, item);
  testsupport::ChooseIndex(f->ExitRow(4).CProdType, 2);
  f->ExitRow(4).OutputFp = 77;  // an intermediate store chosen for the batch
  f->SetExitClass(24, "Industri", 3, 0, 0);
  f->SaveExitMap();
  ASSERT_TRUE(work_.exists("SORTCONFIG/EPLE-AROMA.txt"));
  const std::string text = work_.read("SORTCONFIG/EPLE-AROMA.txt");
  EXPECT_NE(text.find("GruppeType3=V\r\nGruppeNavn3=Eple 70+ 10 kg\r\nOutfp3=" + std::to_string(item)),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("GruppeType4=M\r\n"), std::string::npos);
  EXPECT_NE(text.find("PrisGrfp24=" + std::to_string(pgInd)), std::string::npos);
  f->close();

  // A map written in English, with a deleted item: read with every letter.
  work_.write("SORTCONFIG/EPLE-AROMA.txt",
              text + "GruppeType6=I\r\nOutfp6=" + std::to_string(item) +
                  "\r\nGruppeType7=T\r\nOutfp7=9\r\nGruppeType8=I\r\nOutfp8=9999\r\n");
  TSorteringBaseQueForm* g = MakeShownForm();
  g->LoadExitMap();
  struct Case { int row; int kind; std::int32_t fp; const char* name; double kgPrEnhet; };
  const Case cases[] = {
      {3, 0, item, "Eple 70+ 10 kg", 10}, {4, 2, 0, "", 1.0}, {6, 0, item, "Eple 70+ 10 kg", 10},
      {7, 2, 0, "", 1.0},                 {8, 0, 0, "", 1.0}, {9, 0, 0, "", 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    TQueueExitRow& r = g->ExitRow(c.row);
    EXPECT_EQ(r.CProdType->currentIndex(), c.kind);
    EXPECT_EQ(r.OutputFp, c.fp);
    EXPECT_EQ(r.CGruppe->currentText().toStdString(), c.name);
    EXPECT_DOUBLE_EQ(r.KgPrEnhet, c.kgPrEnhet);
  }
  EXPECT_EQ(g->ExitRow(24).PrisGruppe, pgInd);
  EXPECT_EQ(g->ExitRow(24).EGr->text().toStdString(), "Industri");
  EXPECT_EQ(g->Running().Utgang[23].Klasse, 13);

  // No map for another sub group: the rows stay as they are.
  g->RunningSorting.Undergruppe.set("DISCOVERY");
  g->ExitRow(3).CProdType->setCurrentIndex(1);
  g->LoadExitMap();
  EXPECT_EQ(g->ExitRow(3).CProdType->currentIndex(), 1);
}

TEST_F(SorteringExits, ProducedItemsAreBookedIntoStockAsTheKgGrow) {
  const std::int32_t box = StoreItem("Kartong", 0, 500);
  const std::int32_t item = StoreItem("Eple 70+ 10 kg", 10, 3, {{box, 2.0}});
  TSorteringBaseQueForm* f = MakeShownForm();
  f->RunningSorting.MedlemsNr = 12;
  f->RunningSorting.MedlemNavn.set("Hansen Ola");
  f->RunningSorting.Levering[0].LeveringFp = 1;
  f->RunningSorting.Levering[0].LeveringNr = 4001;
  f->SetExitItem(5, item);
  TQueueExitRow& r = f->ExitRow(5);

  struct Step { double kg; std::int32_t count; std::int32_t inStore; };
  const Step steps[] = {{25, 2, 5}, {29.9, 2, 5}, {41, 4, 7}, {40, 4, 7}, {12, 1, 4}};
  for (const Step& st : steps) {
    SCOPED_TRACE(st.kg);
    f->SetExitKg(5, st.kg);
    EXPECT_EQ(r.EAnt->text().toStdString(), std::to_string(st.count));
    EXPECT_EQ(r.BookedCount, st.count);
    ASSERT_GT(r.BookingFp, 0);
    EXPECT_EQ(InStore(item), st.inStore);
  }
  const auto booking = Stored<TVareBookInRecord>(bookIn_, r.BookingFp);
  EXPECT_EQ(booking.Antall, 1);
  EXPECT_EQ(booking.VareFp, item);
  EXPECT_EQ(booking.Anmerk.get(), "Sortert 4001 for 12 Hansen Ola av " + CurrentUser.Name.get() + " Lot=");

  // At the end of the batch, with "Sorter til varelager" on, the item is
  // stored on the sorting and its components are booked out.
  f->SetExitKg(5, 40);
  TGradingSystemSettings sys;
  sys.SortToStock = true;
  UseSystemSettings(sys);
  f->BookProducedItems();
  UseSystemSettings({});
  EXPECT_EQ(f->Running().Ferdigvare[4].Vare, item);
  EXPECT_EQ(f->Running().Ferdigvare[4].Antall, 4);
  EXPECT_FLOAT_EQ(f->Running().Ferdigvare[4].KgPrEnhet, 10);
  EXPECT_EQ(f->Running().Ferdigvare[4].VareNavn.get(), "Eple 70+ 10 kg");
  EXPECT_EQ(InStore(box), 500 - 8);

  // Off: nothing is stored and nothing booked out.
  f->RunningSorting.Ferdigvare[4] = {};
  f->BookProducedItems();
  EXPECT_EQ(f->Running().Ferdigvare[4].Vare, 0);
  EXPECT_EQ(InStore(box), 500 - 8);

  // Clearing the exits' kg after the batch books nothing back.
  const std::int32_t bookingFp = r.BookingFp;
  f->ClearExitKg();
  EXPECT_EQ(f->ExitKg(5), 0);
  EXPECT_EQ(InStore(item), 7);
  EXPECT_EQ(Stored<TVareBookInRecord>(bookIn_, bookingFp).Antall, 4);
}

TEST_F(SorteringExits, SiloMovementsCarrySmallChangesAndRefusedOnesGoWithTheNext) {
  const std::int32_t member = StoreMember(12, "Hansen");
  const TLeveringRecord l = StoreDelivery(4001, member, 12, 10, 400);
  const std::int32_t silo = StoreSilo("Silo 3", false);
  TSorteringBaseQueForm* f = MakeShownForm();
  f->CurrentDelivery = l;
  f->RunningSorting.Levering[0].LeveringFp = l.Header.RecNo;
  TQueueExitRow& r = f->ExitRow(7);
  testsupport::ChooseIndex(r.CProdType, 1);
  EXPECT_GE(r.CGruppe->findText("Silo 3"), 0);
  ASSERT_TRUE(f->ChooseExitSilo(7, "Silo 3"));
  EXPECT_EQ(r.OutputFp, silo);
  EXPECT_EQ(r.EAnt->text().toStdString(), "0");
  EXPECT_TRUE(Movements().empty());

  f->SetExitKg(7, 100);      // books 100
  f->SetExitKg(7, 100.05);   // carried
  f->SetExitKg(7, 100.1);    // still carried: 0.1 is not above the threshold
  f->SetExitKg(7, 100.6);    // books the 0.6 with the rest carried
  std::vector<TSiloInnUtRecord> m = Movements();
  ASSERT_EQ(m.size(), 2u);
  EXPECT_NEAR(m[0].KgInn, 100, 0.005);
  EXPECT_NEAR(m[1].KgInn, 0.6, 0.005);
  EXPECT_EQ(m[0].SiloFp, silo);
  EXPECT_EQ(m[0].LeveringFp, l.Header.RecNo);
  EXPECT_NEAR(r.SiloKgBooked, 100.6, 1e-9);

  // The server refuses a movement for a delivery it does not know: the kg
  // go with the next change.
  f->RunningSorting.Levering[0].LeveringFp = l.Header.RecNo + 1000;
  f->SetExitKg(7, 110.6);
  EXPECT_EQ(Movements().size(), 2u);
  EXPECT_NEAR(r.SiloKgBooked, 100.6, 1e-9);
  f->RunningSorting.Levering[0].LeveringFp = l.Header.RecNo;
  f->SetExitKg(7, 112.6);
  m = Movements();
  ASSERT_EQ(m.size(), 3u);
  EXPECT_NEAR(m[2].KgInn, 12, 0.005);

  // Typed counts: the same kg books nothing, less books the difference out.
  f->ExitBookingOff = true;
  r.EAnt->setText("112.6");
  f->ExitBookingOff = false;
  f->BookExitOutput(7, true);
  EXPECT_EQ(Movements().size(), 3u);
  r.EAnt->setText("111.6");  // not typed: a fall the machine reports books nothing
  EXPECT_NEAR(r.SiloKgBooked, 112.6, 1e-9);
  f->BookExitOutput(7, true);
  m = Movements();
  EXPECT_NEAR(m[0].KgIgjen + m[1].KgIgjen + m[2].KgIgjen, 111.6, 0.01);
  EXPECT_NEAR(r.SiloKgBooked, 111.6, 1e-9);
}

TEST_F(SorteringExits, ASiloThatKeepsNoResultLosesItsKgAtTheEndOfTheBatch) {
  const std::int32_t member = StoreMember(12, "Hansen");
  const TLeveringRecord l = StoreDelivery(4001, member, 12, 10, 400);
  StoreSilo("Omsortering", false, true);
  StoreSilo("Mellomlager 1", true);
  TSorteringBaseQueForm* f = MakeShownForm();
  f->CurrentDelivery = l;
  f->RunningSorting.Levering[0].LeveringFp = l.Header.RecNo;
  testsupport::ChooseIndex(f->ExitRow(8).CProdType, 1);
  ASSERT_TRUE(f->ChooseExitSilo(8, "Omsortering"));
  testsupport::ChooseIndex(f->ExitRow(9).CProdType, 2);
  ASSERT_TRUE(f->ChooseExitSilo(9, "Mellomlager 1"));
  EXPECT_TRUE(f->ExitRow(8).RemoveAtFinish);
  EXPECT_FALSE(f->ExitRow(9).RemoveAtFinish);
  f->SetExitKg(8, 42.4);
  f->SetExitKg(9, 30);
  f->RunningSorting.Utgang[7].Kg = 42.4f;
  const std::string lines = f->RemoveExitsAtFinish();
  EXPECT_EQ(lines, "REMOVED(8) 42 kg (Omsortering)");
  EXPECT_EQ(f->ExitKg(8), 0);
  EXPECT_EQ(f->Running().Utgang[7].Kg, 0);
  EXPECT_DOUBLE_EQ(f->ExitKg(9), 30);

  // The next batch chooses its silos anew; the store stays chosen.
  f->StartExitsForNewBatch();
  EXPECT_EQ(f->ExitRow(8).OutputFp, 0);
  EXPECT_EQ(f->ExitRow(8).CGruppe->currentText().toStdString(), "");
  EXPECT_GT(f->ExitRow(9).OutputFp, 0);
  EXPECT_EQ(f->ExitRow(9).EAnt->text().toStdString(), "0");
}

TEST_F(SorteringExits, RowsStartWithTheOutputKindOfTheSystemSettings) {
  struct Case { bool silo, intermediate; int kind; };
  const Case cases[] = {{false, false, 0}, {true, false, 1}, {false, true, 2}, {true, true, 1}};
  for (const Case& c : cases) {
    TGradingSystemSettings sys;
    sys.SortToSilo = c.silo;
    sys.SortToIntermediate = c.intermediate;
    UseSystemSettings(sys);
    TSorteringBaseQueForm* f = MakeForm();
    EXPECT_EQ(f->ExitRow(1).CProdType->currentIndex(), c.kind) << c.silo << c.intermediate;
    EXPECT_EQ(f->ExitRow(26).CProdType->currentIndex(), c.kind);
    EXPECT_EQ(f->ExitRow(1).CProdType->itemText(0).toStdString(), "I");  // English
    EXPECT_EQ(f->ExitRow(1).CProdType->itemText(2).toStdString(), "T");
    delete f;
  }
}

}  // namespace
