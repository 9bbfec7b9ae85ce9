// Fruit in store and its places against a real StandInServer: the touch
// screen that puts a delivery into a room and position (crates rounded up,
// kg from the weighing or the estimate, the date into store and who did it
// written once, a delivery locked elsewhere left alone), the lists per
// location and per position with the deliveries of one location, the
// batch for a manual sorting taken from the list (at most five, one main
// group, no home-packed fruit) and the batch-number search.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QListWidget>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "codes/MyFK.h"
#include "records/codes/FKRecord.h"
#include "deliveries/MyLevering.h"
#include "records/deliveries/LeveringRecord.h"
#include "deliveries/announce/LeveringInnmeldingOverbygg.h"
#include "deliveries/storeplace/StorePlaceForms.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyTime.h"
#include "foundation/net/MySockets.h"
#include "foundation/net/dBLink.h"
#include "testsupport/AdminSession.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/Widgets.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"

namespace {

// The session serves two real tables, room codes and deliveries. The forms write through the
// server, and the tests read the records back from it instead of trusting what the form shows.
class StorePlace : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    UseTable(dBFK, codes_);
    UseTable(dBLevering, deliveries_);
  }

  // Writes the two rooms the touch screen offers. They carry category RM, and the first test
  // counts exactly two lines in the room list.
  void AfterBind() override {
    for (const char* room : {"KJOL1", "KJOL2"}) {
      auto fk = std::make_unique<TFKRecord>();
      std::memset(static_cast<void*>(fk.get()), 0, sizeof *fk);
      codes_.InitRecord(fk.get());
      fk->Category.set("RM");
      fk->Code.set(room);
      fk->Name.set(room);
      ASSERT_TRUE(codes_.WriteRecord(fk.get()));
    }
  }

  // The sorting handlers set by the tests capture local variables by reference, so none may stay
  // registered once its test has ended.
  void BeforeClose() override { StoreSortManual().Reset(); }

  // Writes an announced delivery, dated two days back, and returns it with its record number.
  // Member number and name follow from the delivery number: 501 gives member 1501 and "Grower
  // 501".
  TLeveringRecord Delivery(std::int32_t Nr, double Crates, double KgEstimated, double KgWeighed,
                           const std::function<void(TLeveringRecord&)>& More = nullptr) {
    TLeveringRecord l;
    // Zeroed before InitRecord, since a local record starts with whatever was in memory and the
    // tests rely on untouched store rows being empty.
    std::memset(static_cast<void*>(&l), 0, sizeof l);
    deliveries_.InitRecord(&l);
    l.LeveringNr = Nr;
    l.MedlemNr = 1000 + Nr;
    l.ProdusentNavn.set("Grower " + std::to_string(Nr));
    l.SalgsOrg.set("BRIM");
    l.Hovedgruppe.set("EPLE");
    l.Undergruppe.set("AROMA");
    l.AntKasser = Crates;
    l.KgEstimert = KgEstimated;
    l.KgVegd = KgWeighed;
    l.LeveringsDato = NowDateTime() - 2;
    // Runs after the defaults and before the write, so a test can override any field above.
    if (More) More(l);
    EXPECT_TRUE(deliveries_.WriteRecord(&l));
    return l;
  }

  // A delivery standing in store: one part per (room, position, crates).
  struct Part {
    std::string room;
    int position;
    double crates;
    int kg;
  };
  // Makes a delivery dated into store yesterday, with part i in store row i. The delivery's own
  // figures stay at 10 crates and 400 kg whatever the parts hold, so a list that used them in
  // place of the parts would show wrong sums.
  TLeveringRecord InStore(std::int32_t Nr, std::vector<Part> Parts,
                          const std::function<void(TLeveringRecord&)>& More = nullptr) {
    return Delivery(Nr, 10, 400, 0, [&](TLeveringRecord& l) {
      l.DatoInn = NowDateTime() - 1;
      for (std::size_t i = 0; i < Parts.size(); ++i) {
        l.LagerRad[i].Rom.set(Parts[i].room);
        l.LagerRad[i].Posisjon = static_cast<std::int16_t>(Parts[i].position);
        l.LagerRad[i].Kasser = Parts[i].crates;
        l.LagerRad[i].Kg = Parts[i].kg;
      }
      // Comes last, so the caller can change the store rows and the date as well.
      if (More) More(l);
    });
  }

  // The qualified name is needed: this method hides the template of the same name in the base
  // class.
  TLeveringRecord Stored(std::int32_t Fp) {
    return AdminSession::Stored<TLeveringRecord>(deliveries_, Fp);
  }

  // Digits typed with the touch buttons.
  void Press(TLeverinInToStoreTouch& F, const std::string& Digits) {
    // The buttons are indexed by their digit, so the string may hold nothing but 0 to 9.
    for (char c : Digits) F.Btn[c - '0']->click();
  }

  // Returns -1 when the room isn't listed; setting that as the current row would select nothing.
  int RoomRow(TLeverinInToStoreTouch& F, const std::string& Room) {
    for (int i = 0; i < F.LBLager1->count(); ++i)
      if (F.LBLager1->item(i)->text().toStdString() == Room) return i;
    return -1;
  }

  testsupport::FixedFormat format_{'.'};
  // Time stands still at 5 October 2026, 9:30, so dates into store, default periods and "today"
  // can be compared exactly. A test that needs time to pass sets the clock itself.
  testsupport::FixedClock clock_{testsupport::DateTimeOf(2026, 10, 5, 9, 30)};
  TdBFK codes_{nullptr};
  TdBLevering deliveries_{nullptr};
};

TEST_F(StorePlace, TouchScreenPutsADeliveryIntoRoomAndPositionOnce) {
  const TLeveringRecord l = Delivery(501, 7.5, 412.6, 0, [](TLeveringRecord& r) {
    r.InternNotat.set("Lift with care");
    r.LagerRad[2].Rom.set("OLD");
    // An old row further down, which saving has to clear: the delivery stands in one place
    // afterwards.
    r.LagerRad[2].Kasser = 3;
  });
  TLeverinInToStoreTouch f;
  f.show();
  EXPECT_EQ(f.LBLager1->count(), 2);
  EXPECT_TRUE(f.ELager->isReadOnly());
  EXPECT_TRUE(f.EAnt->isReadOnly());
  EXPECT_EQ(f.Target(), TLeverinInToStoreTouch::TargetNumber);

  Press(f, "5021");
  f.BtnClr->click();  // one digit too many
  EXPECT_EQ(f.ELevNr->text().toStdString(), "502");
  // A second clear takes away the 2 as well, leaving "50", so that the 1 typed next makes 501.
  f.BtnClr->click();
  Press(f, "1");
  f.BtnOK->click();
  ASSERT_EQ(f.FoundFp(), l.Header.RecNo);
  EXPECT_EQ(f.LLev->text().toStdString(), "1501 Grower 501 EPLE AROMA");
  EXPECT_EQ(f.EAnt->text().toStdString(), "8");  // 7.5 crates rounded up
  // Once a delivery is found, the digits go to the position without another click.
  EXPECT_EQ(f.Target(), TLeverinInToStoreTouch::TargetPosition);

  // The room edit is read-only, so a room gets there by choosing it in the list.
  f.LBLager1->setCurrentRow(RoomRow(f, "KJOL2"));
  EXPECT_EQ(f.ELager->text().toStdString(), "KJOL2");
  Press(f, "12");
  EXPECT_EQ(f.EPos->text().toStdString(), "12");
  f.BtnSave->click();
  // A successful save lets go of the delivery; a failed one keeps it, as the test with the locked
  // delivery shows. The check therefore stops here before the record is read.
  ASSERT_EQ(f.FoundFp(), 0) << "not saved";

  const TLeveringRecord s = Stored(l.Header.RecNo);
  EXPECT_EQ(s.LagerRad[0].Rom.get(), "KJOL2");
  EXPECT_EQ(s.LagerRad[0].Posisjon, 12);
  // The rounded 8 crates are stored, not the 7.5 of the delivery. The estimate of 412.6 kg is
  // rounded as well, to 413.
  EXPECT_DOUBLE_EQ(s.LagerRad[0].Kasser, 8);
  EXPECT_EQ(s.LagerRad[0].Kg, 413);  // the estimate, nothing weighed
  EXPECT_EQ(s.LagerRad[0].DatoUt, 0);
  EXPECT_EQ(s.LagerRad[2].Rom.get(), "");
  EXPECT_DOUBLE_EQ(s.LagerRad[2].Kasser, 0);
  // The tolerance is in days: a millionth of a day is less than a tenth of a second.
  EXPECT_NEAR(s.DatoInn, NowDateTime(), 1e-6);
  EXPECT_EQ(s.InternNotat.get(), "Into store by Administrator Account\r\nLift with care");
  // Back to the next delivery number.
  EXPECT_TRUE(f.ELevNr->text().isEmpty());
  EXPECT_EQ(f.FoundFp(), 0);
  EXPECT_EQ(f.Target(), TLeverinInToStoreTouch::TargetNumber);

  // The same delivery moved again a day later: it keeps the date into store
  // and its note; the weighed kg count now; the room last chosen is offered
  // only to deliveries without one.
  clock_.set(testsupport::DateTimeOf(2026, 10, 6, 8, 0));
  Press(f, "501");
  f.BtnOK->click();
  EXPECT_EQ(f.ELager->text().toStdString(), "KJOL2");
  EXPECT_EQ(f.EPos->text().toStdString(), "12");
  TLeveringRecord weighed = Stored(l.Header.RecNo);
  // The weight is written after the form has looked the delivery up. The 398 kg checked below
  // therefore show that saving reads the record again; from the earlier copy it would be the
  // estimate, 413.
  weighed.KgVegd = 398.4;
  ASSERT_TRUE(deliveries_.WriteRecord(&weighed));
  Press(f, "4");  // the position shown is not selected: the digit is appended
  EXPECT_EQ(f.EPos->text().toStdString(), "124");
  f.BtnSave->click();
  ASSERT_EQ(f.FoundFp(), 0) << "not saved";
  const TLeveringRecord s2 = Stored(l.Header.RecNo);
  EXPECT_EQ(s2.LagerRad[0].Posisjon, 124);
  EXPECT_EQ(s2.LagerRad[0].Kg, 398);
  EXPECT_DOUBLE_EQ(s2.DatoInn, s.DatoInn);
  EXPECT_EQ(s2.InternNotat.get(), s.InternNotat.get());
}

TEST_F(StorePlace, TouchScreenOffersTheLastRoomAndLeavesALockedDeliveryAlone) {
  const TLeveringRecord a = Delivery(601, 4, 100, 0);
  const TLeveringRecord b = Delivery(602, 2, 50, 0);
  TLeverinInToStoreTouch f;
  f.show();
  f.LBLager1->setCurrentRow(RoomRow(f, "KJOL1"));
  EXPECT_EQ(f.LastRoom(), "KJOL1");
  // Digits must go to the delivery number again after the room was chosen.
  f.SetTarget(TLeverinInToStoreTouch::TargetNumber);
  Press(f, "601");
  f.BtnOK->click();
  EXPECT_EQ(f.ELager->text().toStdString(), "KJOL1");  // the room last chosen
  EXPECT_TRUE(f.EPos->text().isEmpty());
  // The room is offered in the edit alone; no line of the list is selected for it.
  EXPECT_EQ(f.LBLager1->currentRow(), -1);

  // Another workstation holds the delivery: nothing is stored, the fields
  // stay for another try.
  std::unique_ptr<TClientSocket> socket;
  // The socket is declared before the link, so it is destroyed after it.
  auto other = SecondLink(socket);
  ASSERT_TRUE(other);
  TLeveringRecord held;
  // This read over the second connection is what locks the delivery. The record is neither written
  // back nor released, so the lock still holds when the form tries to save.
  ASSERT_TRUE(other->ReadRecord(deliveries_.TableNo, a.Header.RecNo, 1, &held, sizeof held));
  Press(f, "3");
  f.BtnSave->click();
  EXPECT_EQ(f.FoundFp(), a.Header.RecNo);
  EXPECT_EQ(f.EPos->text().toStdString(), "3");
  EXPECT_EQ(Stored(a.Header.RecNo).LagerRad[0].Rom.get(), "");

  // A number that is not there: the fields are emptied, digits go to the
  // number again.
  f.SetTarget(TLeverinInToStoreTouch::TargetNumber);
  // Emptied first, or the new digits could be added to the number already there.
  f.ELevNr->clear();
  Press(f, "999");
  f.BtnOK->click();
  EXPECT_EQ(f.FoundFp(), 0);
  EXPECT_TRUE(f.LLev->text().isEmpty());
  EXPECT_TRUE(f.EAnt->text().isEmpty());
  EXPECT_EQ(f.Target(), TLeverinInToStoreTouch::TargetNumber);
  f.BtnSave->click();  // nothing found: nothing is stored
  EXPECT_EQ(Stored(a.Header.RecNo).LagerRad[0].Rom.get(), "");
  EXPECT_EQ(Stored(b.Header.RecNo).LagerRad[0].Rom.get(), "");
}

// "Into store by Kari" and the line break take 20 characters, so 235 of the old 255 remain. The
// new line is kept whole and the old note loses its end.
TEST_F(StorePlace, IntoStoreNoteKeepsTheOldNoteWithinItsLength) {
  EXPECT_EQ(IntoStoreNote("Kari", ""), "Into store by Kari");
  EXPECT_EQ(IntoStoreNote("Kari", "Note"), "Into store by Kari\r\nNote");
  const std::string old(255, 'x');
  const std::string joined = IntoStoreNote("Kari", old);
  EXPECT_EQ(joined.size(), 255u);
  EXPECT_EQ(joined.substr(0, 20), "Into store by Kari\r\n");
}

// For apples, KJOL1 holds 4 + 2.5 = 6.5 crates and 160 + 100 = 260 kg. Three deliveries must stay
// out of the sums: 703 has another main group, 704 has left the store, and 705 never came in.
TEST_F(StorePlace, ListsPerLocationAndTheDeliveriesOfOneLocation) {
  InStore(701, {{"KJOL1", 3, 4, 160}, {"KJOL2", 1, 6, 240}});
  InStore(702, {{"KJOL1", 5, 2.5, 100}});
  InStore(703, {{"KJOL1", 7, 1, 40}}, [](TLeveringRecord& l) { l.Hovedgruppe.set("PERE"); });
  InStore(704, {{"KJOL1", 9, 1, 40}}, [](TLeveringRecord& l) { l.DatoUt = TodayDayNumber(); });
  Delivery(705, 3, 90, 0);  // announced, not in store

  TLeveringOversiktInnePaaLager f(nullptr, &deliveries_);
  testsupport::ChooseCode(f.FKHovedGruppe, "EPLE");
  ASSERT_EQ(f.View->LineCount(), 2);
  EXPECT_EQ(f.View->Cell(0, kStoreLocationColumn), "KJOL1");
  EXPECT_DOUBLE_EQ(f.View->CellFloat(0, kStoreCratesColumn), 6.5);
  EXPECT_EQ(f.View->CellInt(0, 7), 260);
  EXPECT_EQ(f.View->Cell(1, kStoreLocationColumn), "KJOL2");

  f.View->SelectLine(0);
  // No detail list yet, so the one found after the click was opened by it.
  ASSERT_EQ(f.findChild<TdBForm*>(), nullptr);
  f.BtnVis->click();
  auto* list = f.findChild<TdBForm*>();
  ASSERT_NE(list, nullptr) << "no deliveries of the location shown";
  QWidget* detail = list;
  EXPECT_EQ(list->windowTitle().toStdString(), "Frukt inn lagerbeholdning (KJOL1) for  EPLE ");
  ASSERT_EQ(list->View->LineCount(), 2);
  EXPECT_EQ(list->View->CellInt(0, 1), 701);
  // The detail counts what stands in this room: 4 crates of delivery 701, without its 6 in KJOL2.
  EXPECT_DOUBLE_EQ(list->View->CellFloat(0, kStoreCratesColumn), 4);
  EXPECT_EQ(list->View->CellInt(1, 1), 702);
  // Deleted so that the search further down would find a list only if the refused click had opened
  // one.
  delete detail;

  // Two lines chosen: not exactly one.
  f.View->AddToSelection(1);
  EXPECT_EQ(f.View->SelectedCount(), 2);
  std::string shown;
  // The refusal is modal, so its text is read and the dialog closed from here while the click on
  // the button is still waiting.
  testsupport::WhenModal<QDialog>([&shown](QDialog* d) {
    if (auto* l = d->findChild<QLabel*>("Label")) shown = l->text().toStdString();
    d->reject();
  });
  f.BtnVis->click();
  EXPECT_EQ(f.findChild<TdBForm*>(), nullptr);
  EXPECT_EQ(shown, "Select only one and try again");
}

TEST_F(StorePlace, SortingFromStoreTakesAtMostFiveDeliveriesOfOneMainGroup) {
  std::vector<TLeveringRecord> d;
  // Six deliveries, one more than a batch may hold, at positions 1 to 6 and with 7.5 to 12.5
  // crates. The 300 kg of the store row differ from the weighed kilos, so the test can tell which
  // of them are used.
  for (int i = 0; i < 6; ++i)
    d.push_back(InStore(801 + i, {{"KJOL1", 1 + i, 7.5 + i, 300}}, [i](TLeveringRecord& l) {
      l.KgVegd = 100.4 + i;
    }));
  std::vector<TStoreSortBatch> handed;
  // Stands in for the sorting screen and keeps a copy of each batch it is handed.
  StoreSortManual().Set([&](QWidget*, const TStoreSortBatch& b) {
    handed.push_back(b);
    return true;
  });
  TLeveringOversiktInneAllePaaLager f(nullptr, &deliveries_);
  ASSERT_EQ(f.View->LineCount(), 6);
  f.View->SelectAll();
  f.BtnSorter->click();
  // The limit is a notice and not a refusal: the first five deliveries are still handed over.
  EXPECT_EQ(LastMessage(), "Max deliveries are 5");
  ASSERT_EQ(handed.size(), 1u);
  const TStoreSortBatch& b = handed[0];
  ASSERT_EQ(b.Entries.size(), 5u);
  EXPECT_EQ(b.Entries[0].Delivery.LeveringNr, 801);
  EXPECT_EQ(b.Entries[4].Delivery.LeveringNr, 805);
  // The whole crates standing at each position: 7, 8, 9, 10, 11.
  EXPECT_DOUBLE_EQ(b.Entries[0].Crates, 7);
  EXPECT_DOUBLE_EQ(b.Crates, 45);
  // The sum, 512 kg, is made of unrounded weighed kilos; rounding is left to the text, which says
  // 100 for 100.4.
  EXPECT_NEAR(b.Kg, 100.4 + 101.4 + 102.4 + 103.4 + 104.4, 1e-9);
  // One line per delivery, each with its own texts.
  EXPECT_EQ(b.Text.substr(0, b.Text.find('\n') + 1), "100 kg AROMA pos 1 Lev 801 Grower 801\r\n");
  EXPECT_NE(b.Text.find("104 kg AROMA pos 5 Lev 805 Grower 805\r\n"), std::string::npos);
  EXPECT_EQ(std::count(b.Text.begin(), b.Text.end(), '\n'), 5);
}

// In both cases the first delivery could be sorted on its own; the second makes the choice
// invalid, and then nothing at all is handed over.
TEST_F(StorePlace, SortingFromStoreRefusesHomePackedFruitAndMixedMainGroups) {
  struct Case {
    const char* name;
    std::function<void(TLeveringRecord&)> second;
    const char* message;
  } cases[] = {
      {"home packed", [](TLeveringRecord& l) { l.HjemmePakket = 1; },
       "Delivered in home packed box, can not be sorted"},
      {"another main group", [](TLeveringRecord& l) { l.Hovedgruppe.set("PERE"); },
       "Deliveries not the same main group"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case has its own room and numbers, ROM0 with 901 and 902, then ROM1 with 911 and 912,
    // because the deliveries of the first case are still in the table during the second.
    InStore(901 + 10 * n, {{"ROM" + std::to_string(n), 1, 5, 200}});
    InStore(902 + 10 * n, {{"ROM" + std::to_string(n), 2, 5, 200}}, c.second);
    int handed = 0;
    StoreSortManual().Set([&](QWidget*, const TStoreSortBatch&) {
      ++handed;
      return true;
    });
    // Opened after the deliveries are written, so that its list holds them.
    TLeveringOversiktInneAllePaaLager f(nullptr, &deliveries_);
    for (std::int32_t i = 0; i < f.View->LineCount(); ++i)
      if (f.View->Cell(i, 0) == "ROM" + std::to_string(n)) f.View->AddToSelection(i);
    ASSERT_EQ(f.View->SelectedCount(), 2);
    f.BtnSorter->click();
    EXPECT_EQ(LastMessage(), c.message);
    EXPECT_EQ(handed, 0);
    ++n;
  }
}

// With the clock in October 2026 the period offered runs from 1 January to today. Delivery 1001,
// dated 3 October, falls inside it; 1002 has the same batch number but turns up only after the
// start is moved back to 2025. 1003 has another number and stays out both times.
TEST_F(StorePlace, BatchNumberSearchFindsTheDeliveriesOfThePeriod) {
  Delivery(1001, 3, 90, 0, [](TLeveringRecord& l) { l.LotNr = 4711; });
  Delivery(1002, 3, 90, 0, [](TLeveringRecord& l) {
    l.LotNr = 4711;
    l.LeveringsDato = EncodeDayNumber(3, 1, 2025);  // last year
  });
  Delivery(1003, 3, 90, 0, [](TLeveringRecord& l) { l.LotNr = 4712; });
  TLeveringFinnLotNrOversikt f(nullptr, &deliveries_);
  // Nothing is listed until the user asks for it, but the columns are already there.
  EXPECT_EQ(f.View->LineCount(), 0);
  EXPECT_GT(f.View->ColumnCount(), kStoreText2Column);
  EXPECT_EQ(f.Date1->GetDayNumber(), EncodeDayNumber(1, 1, 2026));
  EXPECT_EQ(f.Date2->GetDayNumber(), TodayDayNumber());
  f.ELotNr->SetInt(4711);
  f.BtnUpdate->click();
  ASSERT_EQ(f.View->LineCount(), 1);
  EXPECT_EQ(f.View->CellInt(0, 1), 1001);
  f.Date1->SetDayNumber(EncodeDayNumber(1, 1, 2025));
  f.BtnUpdate->click();
  EXPECT_EQ(f.View->LineCount(), 2);
}

}  // namespace

namespace {

// The menus know these forms by name alone, so a name that is missing or leads to another class is
// caught here.
TEST_F(StorePlace, TheMenusScreenNamesOpenTheseForms) {
  // Has to come first: a name can be opened once it is registered.
  RegisterDeliveryStoreScreens();
  TScreenArgs a;
  a.Table = &deliveries_;
  a.P3 = EncodeDayNumber(1, 1, 2026);
  a.P4 = EncodeDayNumber(5, 10, 2026);
  const struct {
    const char* name;
    std::function<bool(QWidget*)> is;
  } cases[] = {
      {"TLeveringOversiktInnePaaLager",
       [](QWidget* w) { return qobject_cast<TLeveringOversiktInnePaaLager*>(w) != nullptr; }},
      {"TLeveringOversiktInneAllePaaLager",
       [](QWidget* w) { return qobject_cast<TLeveringOversiktInneAllePaaLager*>(w) != nullptr; }},
      {"TLeverinInToStoreTouch",
       [](QWidget* w) { return qobject_cast<TLeverinInToStoreTouch*>(w) != nullptr; }},
      {"TLeveringFinnLotNrOversikt",
       [](QWidget* w) {
         // The type is checked before the date is read: the cast gives null for any other form.
         auto* f = qobject_cast<TLeveringFinnLotNrOversikt*>(w);
         return f != nullptr && f->Date2->GetDayNumber() == EncodeDayNumber(5, 10, 2026);
       }},
      {"TLeveringInnmeldingOverbygg",
       [](QWidget* w) { return qobject_cast<TLeveringInnmeldingOverbygg*>(w) != nullptr; }},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(IsScreenRegistered(c.name)) << c.name;
    // Opened without a parent, so nothing else owns the form and the test deletes it.
    QWidget* w = OpenScreen(c.name, nullptr, a);
    EXPECT_TRUE(c.is(w)) << c.name;
    delete w;
  }
  // A scale settings name that leaves "CONFIG\" opens nothing.
  TScreenArgs scale;
  scale.Text = "..\\Login.cfg";
  // The name is turned down before a form exists, and the message repeats it exactly as it was
  // given.
  EXPECT_EQ(OpenScreen("TVektFormKasseStrekkode", nullptr, scale), nullptr);
  EXPECT_EQ(LastMessage(), "Invalid file name for the scale set-up: ..\\Login.cfg");
}

}  // namespace
