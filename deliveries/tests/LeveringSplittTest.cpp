// Splitting deliveries among producers and the kg control, against a real
// StandInServer: deliveries, sortings and pallet lines written through the
// link, the forms driven as a user would, the records read back from the
// server.

#include <gtest/gtest.h>

#include <QApplication>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "deliveries/MyLevering.h"
#include "deliveries/MySilo.h"
#include "records/deliveries/LeveringRecord.h"
#include "deliveries/split/DeliverySplitForms.h"
#include "deliveries/split/LeveringKontrollerKg.h"
#include "deliveries/split/LeveringSplitt.h"
#include "deliveries/split/LeveringSplittCalc.h"
#include "foundation/lib/UiBridge.h"
#include "foundation/net/MySockets.h"
#include "foundation/net/dBLink.h"
#include "members/MyMedlem.h"
#include "records/members/MedlemRecord.h"
#include "records/pallets/PalleItemRecord.h"
#include "records/pallets/PalleRecord.h"
#include "records/sorting/SorteringRecord.h"
#include "testsupport/AdminSession.h"
#include "testsupport/ModalDialogs.h"
#include "ui/forms/Myedits.h"
#include "ui/grid/MyView.h"
#include "foundation/lib/MyTime.h"

namespace {

using testsupport::Settle;

// Fixture for the split form and the kg control. The builders write records through the table
// objects and return the record number; Lev and Sort fetch a record anew, so a test compares what
// the server holds and not what a form has in memory.
class LeveringSplittForms : public testsupport::AdminSession {
 protected:
  // The message texts compared below are the English ones, so the language is set before any form
  // is made.
  LeveringSplittForms() { Language = 2; }

  // Members, deliveries and silo moves are also reached through global pointers, which UseTable
  // ties to the fixture's objects. The other three are plain views and only join TableList.
  void AddTables() override {
    UseTable(dBMedlem, members_);
    UseTable(dBLevering, deliveries_);
    UseTable(dBSiloInnUt, siloMoves_);
    TableList.Add(&sortings_);
    TableList.Add(&pallets_);
    TableList.Add(&palletLines_);
  }

  // EXPECT and not ASSERT in the builders: a gtest ASSERT returns without a value and does not
  // compile in a function that returns one. The record number is read after WriteRecord, which
  // gives a new record its number.
  std::int32_t Member(std::int32_t Nr, const std::string& Last, const std::string& First) {
    auto m = std::make_unique<TMedlemRecord>();
    members_.InitRecord(m.get());
    m->MedlemsNr = Nr;
    m->EtterNavn.set(Last);
    m->ForNavn.set(First);
    EXPECT_TRUE(members_.WriteRecord(m.get()));
    return m->Header.RecNo;
  }

  // A delivery of 1000 kg in 7 crates, all weighed, in store part 1.
  std::int32_t Delivery(std::int32_t MedlemFp, std::int32_t MedlemNr, std::int32_t Nr,
                        double Kg = 1000, double Crates = 7) {
    auto l = std::make_unique<TLeveringRecord>();
    deliveries_.InitRecord(l.get());
    l->MedlemFp = MedlemFp;
    l->MedlemNr = MedlemNr;
    l->LeveringNr = Nr;
    l->ProdusentNavn.set("Berg Anna");
    l->Undergruppe.set("AROMA");
    l->Enhet.set("KASSE");
    l->AntKasser = Crates;
    l->KgEstimert = Kg;
    l->KgVegd = Kg;
    l->KasserVegd = static_cast<std::int32_t>(Crates);
    l->AntVarer = 10;
    l->DatoInn = 46000;
    l->LagerRad[0].Rom.set("K1");
    l->LagerRad[0].Kasser = Crates;
    l->LagerRad[0].Kg = static_cast<std::int32_t>(Kg);
    // A field reference the new deliveries must not carry; the first test looks for 0 there.
    l->FeltRad[0].FeltFp = 77;
    l->FeltRad[0].Kasser = Crates;
    // An old remark, so that the tests can see the split note placed in front of it and the old
    // text restored afterwards.
    l->Anmerkning.set("Gammel merknad");
    // With 1.0 here a producer's part can be read directly: 60 % must give 0.6.
    SetLeveringIkkeMottatt(*l, 1.0);
    EXPECT_TRUE(deliveries_.WriteRecord(l.get()));
    return l->Header.RecNo;
  }

  // A sorting of the delivery with two delivery entries (600 and 400 kg).
  std::int32_t Sorting(std::int32_t LevFp, std::int32_t LevNr, std::int32_t MedlemNr,
                       double Sorted, double Kl1, double Kl2) {
    auto s = std::make_unique<TSorteringRecord>();
    sortings_.InitRecord(s.get());
    s->MedlemsNr = MedlemNr;
    s->Dato = 46001;
    s->KassarInnveid = 7;
    s->KgInnveid = 1000;
    s->KgSortert = Sorted;
    s->KgKlasse1 = Kl1;
    s->KgKlasse2 = Kl2;
    s->Utgang[0].Antall = 11;
    s->Utgang[0].Kg = 500;
    // Both entries name the same delivery and together match the intake above: 4 + 3 = 7 crates
    // and 600 + 400 = 1000 kg. A split has to redirect both of them.
    s->Levering[0] = {LevFp, LevNr, 4, 600};
    s->Levering[1] = {LevFp, LevNr, 3, 400};
    EXPECT_TRUE(sortings_.WriteRecord(s.get()));
    return s->Header.RecNo;
  }

  // Writes one pallet with a single line for the delivery; its kg are Count times KgPerCrate. The
  // pallet number is made from Count, so calls in one test need different counts to get different
  // pallet numbers.
  std::int32_t PalletLine(std::int32_t LevFp, std::int32_t Count, double KgPerCrate,
                          bool OnWaybill) {
    auto p = std::make_unique<TPalleRecord>();
    pallets_.InitRecord(p.get());
    p->PalleNr = 500 + Count;
    EXPECT_TRUE(pallets_.WriteRecord(p.get()));
    auto line = std::make_unique<TPalleItemRecord>();
    palletLines_.InitRecord(line.get());
    // The pallet is written before its line because the line refers to it by record number.
    line->PalleFp = p->Header.RecNo;
    line->LevFp = LevFp;
    line->Antall = Count;
    line->KgPrEnhet = KgPerCrate;
    line->FraktBrevNr = OnWaybill ? 9 : 0;
    EXPECT_TRUE(palletLines_.WriteRecord(line.get()));
    return p->Header.RecNo;
  }

  // Each call gives a separate copy as stored at that moment. A copy taken before a conversion or
  // a deletion does not follow the change and must be read again.
  std::unique_ptr<TLeveringRecord> Lev(std::int32_t Fp) {
    auto l = std::make_unique<TLeveringRecord>();
    *l = Stored<TLeveringRecord>(deliveries_, Fp);
    return l;
  }
  std::unique_ptr<TSorteringRecord> Sort(std::int32_t Fp) {
    auto s = std::make_unique<TSorteringRecord>();
    *s = Stored<TSorteringRecord>(sortings_, Fp);
    return s;
  }

  // Shows the form and lets it settle before handing it over, so callers can read its lists and
  // sums at once.
  TLeveringSplitt* OpenSplit(const std::vector<std::int32_t>& Fps) {
    auto* f = new TLeveringSplitt(nullptr, Fps);
    f->show();
    Settle();
    return f;
  }

  TdBMedlem members_{nullptr};
  TdBLevering deliveries_{nullptr};
  TdBSiloInnUt siloMoves_{nullptr};
  // These views have no class of their own here: the table name and the record size describe them,
  // and the size must match the record struct used with them.
  TdbView sortings_{nullptr, "Sortering", SorteringRecordSize};
  TdbView pallets_{nullptr, "Palle", PalleRecordSize};
  TdbView palletLines_{nullptr, "PalleItem", PalleItemRecordSize};
};

// Walks the whole cycle on one form: split, refusal of a second split, deletion of the result, and
// a new split. Later steps rely on the records and form state left by the earlier ones.
TEST_F(LeveringSplittForms, SixtyFortySplitsDeliveryAndSortingAndZeroesTheSources) {
  const std::int32_t anna = Member(101, "Berg", "Anna");
  const std::int32_t kari = Member(201, "Dal", "Kari");
  const std::int32_t ola = Member(202, "Lie", "Ola");
  const std::int32_t lev = Delivery(anna, 101, 4711);
  const std::int32_t sort = Sorting(lev, 4711, 101, 900, 500, 200);

  TLeveringSplitt* f = OpenSplit({lev});
  ASSERT_TRUE(f->Loaded());
  EXPECT_EQ(f->ViewLevOrg->LineCount(), 1);
  EXPECT_EQ(f->ViewSortOrg->LineCount(), 1);
  EXPECT_EQ(f->LSumLevOrg->text().toStdString(), "1000 kg");
  EXPECT_EQ(f->LSumSortOrg->text().toStdString(), "900 kg");
  // Slot i of the producers belongs to share i: Kari gets 60 %, Ola 40 %.
  f->SetProducer(0, kari);
  f->SetProducer(1, ola);
  EXPECT_EQ(f->EProd[0]->GetStr(), "201 Dal Kari");
  f->EPr[0]->setText("60");
  f->EPr[1]->setText("40");
  EXPECT_EQ(f->EPrTot->GetStr(), "100");
  f->BtnConvert->click();
  Settle();
  ASSERT_EQ(f->ViewLevNew->LineCount(), 2) << LastMessage();
  ASSERT_EQ(f->ViewSortNew->LineCount(), 2);
  EXPECT_EQ(f->LSumLevNew->text().toStdString(), "1000 kg");
  EXPECT_EQ(f->LSumSortNew->text().toStdString(), "900 kg");

  // Shares of 1000 kg, 7 crates, 10 items and 900 kg sorted. Crates keep their fraction (7 x 0.6 =
  // 4.2), but the weighed crates are whole numbers and go up: 4.2 gives 5 and 2.8 gives 3,
  // together 8 against the source's 7.
  const struct {
    std::int32_t Member, Nr;
    double Kg, Crates;
    std::int32_t Weighed, StoreKg, Items;
    double Sorted;
  } expected[] = {{kari, 201, 600, 4.2, 5, 600, 6, 540}, {ola, 202, 400, 2.8, 3, 400, 4, 360}};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const auto& e = expected[i];
    auto l = Lev(f->ViewLevNew->LineFp(i));
    EXPECT_EQ(l->MedlemFp, e.Member);
    EXPECT_EQ(l->MedlemNr, e.Nr);
    EXPECT_NEAR(l->KgVegd, e.Kg, 1e-9);
    EXPECT_NEAR(l->KgEstimert, e.Kg, 1e-9);
    EXPECT_NEAR(l->AntKasser, e.Crates, 1e-9);
    EXPECT_EQ(l->KasserVegd, e.Weighed);
    EXPECT_EQ(l->LagerRad[0].Kg, e.StoreKg);
    EXPECT_EQ(l->AntVarer, e.Items);
    EXPECT_EQ(l->FeltRad[0].FeltFp, 0);
    EXPECT_EQ(l->LeveringNr, 4711);
    EXPECT_NEAR(LeveringIkkeMottatt(*l), e.Kg / 1000, 1e-9);
    auto s = Sort(f->ViewSortNew->LineFp(i));
    EXPECT_EQ(s->MedlemsNr, e.Nr);
    EXPECT_EQ(s->MedlemFp, e.Member);
    EXPECT_NEAR(s->KgSortert, e.Sorted, 1e-9);
    // Both delivery entries point to this producer's new delivery.
    for (int k = 0; k < 2; ++k) {
      EXPECT_EQ(s->Levering[k].LeveringFp, f->ViewLevNew->LineFp(i));
      EXPECT_EQ(s->Levering[k].LeveringNr, l->LeveringNr);
    }
    // The first entry had 600 kg, so it becomes 360 kg for Kari and 240 kg for Ola.
    EXPECT_NEAR(s->Levering[0].Kg, 600 * e.Kg / 1000, 1e-9);
  }
  // The source is emptied, not deleted, and still belongs to Anna. Kg left on it would be counted
  // twice beside the two copies.
  auto src = Lev(lev);
  EXPECT_EQ(src->KgVegd, 0);
  EXPECT_EQ(src->AntKasser, 0);
  EXPECT_EQ(src->LagerRad[0].Kg, 0);
  EXPECT_EQ(src->MedlemFp, anna);
  // The new note comes first, then a line break and the old remark. Sorted kg is 0 although the
  // sorting has 900, as Delivery() puts no sorted kg on the delivery itself.
  EXPECT_EQ(src->Anmerkning.get(),
            "Org kg=1000 Sorted kg=0 split to producer 201,202\r\nGammel merknad");
  auto srcSort = Sort(sort);
  EXPECT_EQ(srcSort->KgSortert, 0);
  EXPECT_EQ(srcSort->Levering[0].Kg, 0);
  EXPECT_EQ(srcSort->Levering[0].LeveringFp, lev) << "the source keeps its link for tracing";
  // rfind with position 0 matches only at the start of the text, so this is a prefix test; what
  // follows the note is left open.
  EXPECT_EQ(srcSort->Anmerkning.get().rfind("Org kg=900 split to producer 201,202", 0), 0u);

  // A second conversion waits until the converted records are deleted.
  f->BtnConvert->click();
  EXPECT_TRUE(MessageShown("Converted deliveries must be deleted"));
  EXPECT_EQ(f->ViewLevNew->LineCount(), 2);

  // "Delete all" on both lists gives the sources back as they were read.
  const std::vector<std::int32_t> madeLev = {f->ViewLevNew->LineFp(0), f->ViewLevNew->LineFp(1)};
  // Each "Delete all" asks for confirmation, so its answer must be queued before the click.
  ui_.Answers.push_back(mrYes);
  f->BtnDelNewLev->click();
  ui_.Answers.push_back(mrYes);
  f->BtnDelNewSortering->click();
  EXPECT_EQ(f->ViewLevNew->LineCount(), 0);
  EXPECT_EQ(f->ViewSortNew->LineCount(), 0);
  // The record numbers were noted before the deletion, as the lists are empty by now.
  for (std::int32_t fp : madeLev) {
    TLeveringRecord gone;
    EXPECT_FALSE(deliveries_.GetActiveRecord(fp, &gone)) << fp;
  }
  src = Lev(lev);
  EXPECT_EQ(src->KgVegd, 1000);
  EXPECT_EQ(src->LagerRad[0].Kg, 1000);
  EXPECT_EQ(src->Anmerkning.get(), "Gammel merknad");
  EXPECT_EQ(Sort(sort)->KgSortert, 900);
  EXPECT_EQ(Sort(sort)->Levering[1].Kg, 400);

  // Then a new conversion runs.
  f->BtnConvert->click();
  EXPECT_EQ(f->ViewLevNew->LineCount(), 2) << LastMessage();
  EXPECT_EQ(Lev(lev)->KgVegd, 0);
}

TEST_F(LeveringSplittForms, TheSplitOfADeliveryInStoreKeepsItsKgInStore) {
  const std::int32_t anna = Member(101, "Berg", "Anna");
  const std::int32_t kari = Member(201, "Dal", "Kari");
  // The same split is run for a delivery still in store and for one booked out on day 46010; the
  // copies must take over that state unchanged.
  struct {
    std::int32_t DatoUt;  // the source's date out of store (0: in store)
  } cases[] = {{0}, {46010}};
  std::int32_t nr = 4720;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.DatoUt);
    const std::int32_t lev = Delivery(anna, 101, ++nr);
    if (c.DatoUt > 0) {
      auto l = Lev(lev);
      // Reads the record again for editing, so the dates are put on the copy that is then written
      // back. The date goes on both the delivery and its store row, since the copies are checked
      // for both.
      ASSERT_TRUE(deliveries_.ReadAndCheckLock(lev, l.get()));
      l->DatoUt = c.DatoUt;
      l->LagerRad[0].DatoUt = c.DatoUt;
      ASSERT_TRUE(deliveries_.WriteRecord(l.get()));
    }
    TLeveringSplitt* f = OpenSplit({lev});
    ASSERT_TRUE(f->Loaded());
    // Anna is also the source's producer. Her 60 % still goes to a new delivery and does not stay
    // on the source, which ends with 0 kg.
    f->SetProducer(0, anna);
    f->SetProducer(1, kari);
    f->EPr[0]->setText("60");
    f->EPr[1]->setText("40");
    f->BtnConvert->click();
    Settle();
    ASSERT_EQ(f->ViewLevNew->LineCount(), 2) << LastMessage();
    const struct {
      std::int32_t StoreKg;
      const char* Note;
    } expected[] = {{600, "Split from delivery "}, {400, "Split from delivery "}};
    for (int i = 0; i < 2; ++i) {
      SCOPED_TRACE(i);
      auto l = Lev(f->ViewLevNew->LineFp(i));
      // Where the source stood: in its room and in store, or booked out on
      // its date.
      EXPECT_EQ(l->DatoUt, c.DatoUt);
      EXPECT_EQ(l->LagerRad[0].DatoUt, c.DatoUt);
      EXPECT_EQ(l->LagerRad[0].Rom.get(), "K1");
      EXPECT_EQ(l->LagerRad[0].Kg, expected[i].StoreKg);
      // The copy keeping the source's number tells which it is.
      EXPECT_EQ(l->LeveringNr, nr);
      EXPECT_EQ(l->Anmerkning.get().rfind(expected[i].Note + std::to_string(nr) +
                                              (i == 0 ? " (60 %)" : " (40 %)"),
                                          0),
                0u)
          << l->Anmerkning.get();
    }
    // 1000 kg in store before, 1000 after: 600 + 400 on the copies, none
    // on the emptied source.
    double inStore = 0;
    for (int i = 0; i < 2; ++i) {
      auto l = Lev(f->ViewLevNew->LineFp(i));
      if (l->DatoUt <= 0) inStore += l->LagerRad[0].Kg;
    }
    EXPECT_EQ(inStore, c.DatoUt > 0 ? 0 : 1000);
    EXPECT_EQ(Lev(lev)->LagerRad[0].Kg, 0);
    delete f;
  }
}

TEST_F(LeveringSplittForms, ASortingLockedElsewhereStopsTheConversionNamingWhatWasMade) {
  const std::int32_t anna = Member(101, "Berg", "Anna");
  const std::int32_t kari = Member(201, "Dal", "Kari");
  const std::int32_t ola = Member(202, "Lie", "Ola");
  const std::int32_t lev = Delivery(anna, 101, 4711);
  const std::int32_t sort = Sorting(lev, 4711, 101, 900, 500, 200);
  std::unique_ptr<TClientSocket> socket;
  // The socket is declared before the link and reset after it, so it outlives the link that was
  // opened with it.
  std::unique_ptr<TLink> other = SecondLink(socket);
  ASSERT_NE(other, nullptr);
  auto held = std::make_unique<TSorteringRecord>();
  // The 1 asks for the record with a lock, held by the second client while the form tries to
  // convert.
  ASSERT_TRUE(other->ReadRecord(sortings_.TableNo, sort, 1, held.get(), sizeof *held));

  TLeveringSplitt* f = OpenSplit({lev});
  f->SetProducer(0, kari);
  f->SetProducer(1, ola);
  f->EPr[0]->setText("60");
  f->EPr[1]->setText("40");
  f->BtnConvert->click();
  // Deliveries are converted before sortings, so both new deliveries exist when the locked sorting
  // stops the run. The message has to name them, because they are not rolled back by themselves.
  EXPECT_EQ(LastMessage(),
            "Saving failed, the conversion stopped. Made: delivery 4711 (201) delivery 4711 (202) "
            "(sorting " + std::to_string(sort) + " is locked)");
  EXPECT_EQ(f->ViewLevNew->LineCount(), 2);
  EXPECT_EQ(f->ViewSortNew->LineCount(), 0);
  EXPECT_EQ(Sort(sort)->KgSortert, 900) << "a sorting not split keeps its kg";

  // "Delete all" takes back what was made; with the lock gone a new
  // conversion splits both.
  ui_.Answers.push_back(mrYes);
  f->BtnDelNewLev->click();
  EXPECT_EQ(Lev(lev)->KgVegd, 1000);
  // The other client lets go of the sorting: an unlock answered by the
  // server, so the lock is gone before the next conversion starts.
  ASSERT_TRUE(other->UnlockRecord(sortings_.TableNo, sort));
  other.reset();
  socket.reset();
  // The producers and shares are still filled in from the first attempt, so a click is enough.
  f->BtnConvert->click();
  EXPECT_EQ(f->ViewLevNew->LineCount(), 2) << LastMessage();
  EXPECT_EQ(f->ViewSortNew->LineCount(), 2);
  EXPECT_EQ(Sort(sort)->KgSortert, 0);
}

TEST_F(LeveringSplittForms, SharesMustSumTo100AndStandOnChosenProducers) {
  const std::int32_t anna = Member(101, "Berg", "Anna");
  const std::int32_t kari = Member(201, "Dal", "Kari");
  const std::int32_t ola = Member(202, "Lie", "Ola");
  // The sum has a small tolerance: 60 + 39.96 = 99.96 passes, 60 + 39.9 = 99.9 does not. 60 + 30 +
  // 10 is exactly 100 but is refused while the third slot has no producer. A share of 0 needs
  // none.
  const struct {
    const char* Shares[3];
    bool ThirdSlot;
    const char* Refusal;  // null: accepted
  } cases[] = {
      {{"60", "39.96", "0"}, false, nullptr},
      {{"60", "39.9", "0"}, false, "Sum shares are not 100%"},
      {{"60", "30", "10"}, false, "empty producer slot"},
      {{"60", "30", "10"}, true, nullptr},
  };
  std::int32_t nr = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Shares[0]) + "/" + c.Shares[1] + "/" + c.Shares[2]);
    const std::int32_t lev = Delivery(anna, 101, nr++);
    TLeveringSplitt* f = OpenSplit({lev});
    f->SetProducer(0, kari);
    f->SetProducer(1, ola);
    if (c.ThirdSlot) f->SetProducer(2, anna);
    for (int i = 0; i < 3; ++i) f->EPr[i]->setText(c.Shares[i]);
    // Messages pile up over the cases, so only those added by this click are counted.
    const std::size_t before = ui_.Messages.size();
    f->BtnConvert->click();
    if (c.Refusal) {
      ASSERT_EQ(ui_.Messages.size(), before + 1);
      EXPECT_NE(ui_.Messages.back().text.find(c.Refusal), std::string::npos)
          << ui_.Messages.back().text;
      EXPECT_EQ(f->ViewLevNew->LineCount(), 0);
      EXPECT_EQ(Lev(lev)->KgVegd, 1000) << "nothing is changed";
    } else {
      EXPECT_EQ(ui_.Messages.size(), before) << LastMessage();
      EXPECT_EQ(f->ViewLevNew->LineCount(), c.ThirdSlot ? 3 : 2);
      EXPECT_EQ(Lev(lev)->KgVegd, 0);
    }
    f->close();
    delete f;
  }
}

TEST_F(LeveringSplittForms, DeliveriesOfTwoProducersAreRefusedAtOpening) {
  const std::int32_t anna = Member(101, "Berg", "Anna");
  const std::int32_t kari = Member(201, "Dal", "Kari");
  const std::int32_t a = Delivery(anna, 101, 1);
  const std::int32_t b = Delivery(kari, 201, 2);
  // A refused opening gives a null pointer along with the message, which callers must check for.
  EXPECT_EQ(OpenLeveringSplitt(nullptr, {a, b}), nullptr);
  EXPECT_TRUE(MessageShown("Only deliveries from one producer can be splitted"));
  QWidget* ok = OpenLeveringSplitt(nullptr, {a});
  ASSERT_NE(ok, nullptr);
  EXPECT_EQ(static_cast<TLeveringSplitt*>(ok)->ViewLevOrg->LineCount(), 1);
}

// Two kinds of deviation are checked: sorted kg against delivered kg, and pallet and waybill kg
// against the sorted class 1 and 2 kg. Field 1 is the difference in kg, field 2 the same in
// percent.
TEST_F(LeveringSplittForms, KgControlComparesSortedPalletAndWaybillKg) {
  const std::int32_t anna = Member(101, "Berg", "Anna");
  const std::int32_t lev = Delivery(anna, 101, 12);
  Sorting(lev, 12, 101, 800, 500, 200);
  PalletLine(lev, 40, 10, false);   // 400 kg
  PalletLine(lev, 20, 12.5, true);  // 250 kg on a waybill
  // A delivery with pallets but nothing sorted: class 1 and 2 kg are 0.
  const std::int32_t bare = Delivery(anna, 101, 13, 300, 2);
  PalletLine(bare, 10, 10, false);

  auto* f = new TLeveringKontrollerKg(nullptr, lev);
  f->show();
  EXPECT_EQ(f->EMedlem->GetStr(), "101 Berg Anna");
  EXPECT_EQ(f->ELev->GetStr(), "12 7 KASSE AROMA");
  EXPECT_EQ(f->EKgLev->GetStr(), "1000");
  EXPECT_EQ(f->EKgSortert->GetStr(), "800");
  EXPECT_EQ(f->KgSortetKl1Kl2->GetStr(), "700");
  EXPECT_EQ(f->EKgPaller->GetStr(), "650");
  EXPECT_EQ(f->EKgFraktBrev->GetStr(), "250");
  // 800 - 1000 = -200 kg, which is -20 % of the delivered 1000.
  EXPECT_EQ(f->EKgAvvikSortert1->GetStr(), "-200");
  EXPECT_EQ(f->EKgAvvikSortert2->GetStr(), "-20");
  // 400 + 250 = 650 kg on pallets against 500 + 200 = 700 kg in class 1 and 2 gives -50 kg, or
  // -7.14 %, shown with one decimal. The waybill line gives 250 - 700 = -450 kg, or -64.3 %.
  EXPECT_EQ(f->EKgAvvikPaller1->GetStr(), "-50");
  EXPECT_EQ(f->EKgAvvikPaller2->GetStr(), "-7,1") << "the system decimal separator";
  EXPECT_EQ(f->EKgAvvikFraktbrev1->GetStr(), "-450");
  EXPECT_EQ(f->EKgAvvikFraktbrev2->GetStr(), "-64,3");
  // Nothing has been changed in this form yet, so there is nothing to save; setting the date out
  // enables the button in the second form.
  EXPECT_FALSE(f->BtnOK->isEnabled());
  f->close();

  auto* g = new TLeveringKontrollerKg(nullptr, bare);
  g->show();
  EXPECT_EQ(g->EKgPaller->GetStr(), "100");
  // With 0 kg in class 1 and 2 there is nothing to divide by, and 999 stands in place of a
  // percentage.
  EXPECT_EQ(g->EKgAvvikPaller2->GetStr(), "999");
  EXPECT_EQ(g->EKgAvvikSortert2->GetStr(), "-100");
  // Setting the date out and saving books the delivery out on that day;
  // the shown form's button names that day.
  EXPECT_EQ(g->BtnDatoUt->text().toStdString(), "<- " + DateText(true, true, TodayDayNumber()));
  g->BtnDatoUt->click();
  EXPECT_TRUE(g->BtnOK->isEnabled());
  g->BtnOK->click();
  Settle();
  // The date is stored for the delivery whose form was saved; the other one, closed without
  // saving, stays in store.
  EXPECT_GT(Lev(bare)->DatoUt, 0);
  EXPECT_EQ(Lev(lev)->DatoUt, 0);
}

}  // namespace
