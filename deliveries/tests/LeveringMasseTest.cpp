// The mass entry of deliveries against a real StandInServer: codes, members,
// a price group and an item written through the link, the form driven as a
// user types, the stored deliveries read back; the reserved delivery numbers
// checked through the server's own numbering.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "codes/MyFK.h"
#include "records/codes/FKRecord.h"
#include "deliveries/MyLevering.h"
#include "records/deliveries/LeveringRecord.h"
#include "deliveries/split/LeveringMasseCalc.h"
#include "deliveries/split/LeveringMasseEditNy.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyTime.h"
#include "members/MyMedlem.h"
#include "records/members/MedlemRecord.h"
#include "products/MyPrisGruppe.h"
#include "products/MyVare.h"
#include "records/products/PrisGruppeRecord.h"
#include "records/products/VareRecord.h"
#include "testsupport/AdminSession.h"
#include "testsupport/Widgets.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/RawRecords.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/NoteMemo.h"
#include "ui/grid/MyView.h"

namespace {

using testsupport::Settle;

// Fixture for the form tests. AfterBind seeds the records, Open shows the form over the deliveries
// table, EnterMember and ChooseFruit bring it to the point where a count of units can be typed,
// and Lev reads back what was stored. gtest builds a new fixture for each test, so deliveries and
// reservations have to be set up again inside each one.
class LeveringMasse : public testsupport::AdminSession {
 protected:
  // Set in the constructor, which gtest runs before SetUp, so the value is in place before the
  // tables are bound.
  LeveringMasse() { Language = 2; }

  void AddTables() override {
    UseTable(dBFK, codes_);
    UseTable(dBMedlem, members_);
    UseTable(dBVare, items_);
    UseTable(dBPrisGruppe, priceGroups_);
    UseTable(dBLevering, deliveries_);
  }

  // The order matters: the unit code KASSE18 carries the record numbers of the price group and the
  // item, and those are known once their records are written. Moving the last Code call up would
  // store zeros as links, and the item and price group checks on the saved delivery would fail.
  void AfterBind() override {
    aasen_ = Member(1001, "Aasen", "Per");
    berg_ = Member(1002, "Berg", "Eva");
    Code("F1", "EPLE", "", nullptr);
    Code("F2", "AROMA", "EPLE", nullptr);
    // The two packaging codes differ in Int187: 1 for the crate IFCO, 0 for the pallet EUR. EUR
    // also gets the name PALLE, by which the form picks its pallet code when it opens.
    Code("EM", "IFCO", "", [](TFKRecord& c) { c.Int187 = 1; });
    Code("EM", "EUR", "", [](TFKRecord& c) {
      c.Int187 = 0;
      c.Name.set("PALLE");
    });
    auto g = std::make_unique<TPrisGruppeRecord>();
    priceGroups_.InitRecord(g.get());
    g->Hovedgruppe.set("EPLE");
    g->Navn.set("Aroma konsum");
    g->Klasse = 7;
    ASSERT_TRUE(priceGroups_.WriteRecord(g.get()));
    group_ = g->Header.RecNo;
    // The figures are chosen to be told apart from the unit's: 6 kg per item turns 1800 kg into
    // 300 items, and 40 per pallet differs from the 48 on KASSE18.
    auto v = std::make_unique<TVareRecord>();
    items_.InitRecord(v.get());
    v->VareNr.set("EPL-AROMA");
    v->KgPrEnhet = 6;
    v->AntPrPalle = 40;
    ASSERT_TRUE(items_.WriteRecord(v.get()));
    item_ = v->Header.RecNo;
    // One unit code feeds most of the form: 18 kg per crate, 48 crates a pallet, IFCO as
    // packaging, and the links to the price group and the item. The lambda captures this to reach
    // group_ and item_, both set above.
    Code("FI", "KASSE18", "EPLE", [this](TFKRecord& c) {
      c.Real205.set(18.0);
      c.Int189 = 48;
      c.Str345.set("IFCO");
      c.Int193 = group_;
      c.Int197 = item_;
    });
  }

  // Writes one code record. The name starts as the code itself and More runs last before the
  // write, so a caller can replace any field set here. A non-empty Master links the code to a
  // fruit, since the master category is fixed to F1. A failed ASSERT leaves just this helper, not
  // the calling test.
  void Code(const std::string& Category, const std::string& Code, const std::string& Master,
            const std::function<void(TFKRecord&)>& More) {
    auto fk = std::make_unique<TFKRecord>();
    // Zeroed before InitRecord so that the fields nobody sets have a known value.
    std::memset(static_cast<void*>(fk.get()), 0, sizeof *fk);
    codes_.InitRecord(fk.get());
    fk->Category.set(Category);
    fk->Code.set(Code);
    fk->Name.set(Code);
    if (!Master.empty()) {
      fk->MasterCategory.set("F1");
      fk->MasterCode.set(Master);
    }
    if (More) More(*fk);
    ASSERT_TRUE(codes_.WriteRecord(fk.get()));
  }

  // Returns the record number, not the member number: deliveries link to a member by the first and
  // show the second. EXPECT is used because gtest's ASSERT macros need a function returning void.
  std::int32_t Member(std::int32_t Nr, const std::string& Last, const std::string& First) {
    auto m = std::make_unique<TMedlemRecord>();
    members_.InitRecord(m.get());
    m->EtterNavn.set(Last);
    m->ForNavn.set(First);
    m->MedlemsNr = Nr;
    m->SalgsOrg.set("NORD");
    EXPECT_TRUE(members_.WriteRecord(m.get()));
    return m->Header.RecNo;
  }

  TLeveringMasseEditNy* Open() {
    auto* f = new TLeveringMasseEditNy(nullptr, &deliveries_);
    f->show();
    Settle();
    return f;
  }

  // Setting the text from code does not emit editingFinished in Qt, so the signal is sent by hand.
  // The form looks up the member and reserves a number on that signal, not while the text changes.
  static void EnterMember(TLeveringMasseEditNy* F, const std::string& Nr) {
    F->EMNr->setText(QString::fromStdString(Nr));
    emit F->EMNr->editingFinished();
  }

  // The fruit, variety and unit chosen as a user does: each lookup
  // reports its choice.
  static void ChooseFruit(TLeveringMasseEditNy* F) {
    // The fruit goes first: AROMA and KASSE18 were both written with EPLE as their master code.
    testsupport::ChooseCode(F->FKHovedGruppe, "EPLE");
    testsupport::ChooseCode(F->FKUnderGruppe, "AROMA");
    testsupport::ChooseCode(F->FKEnhet, "KASSE18");
  }

  // The next number the server gives the member, given back at once.
  std::int32_t NextNumber(std::int32_t MedlemFp) {
    // Taking a number reserves it, so without the release the probe itself would move the
    // numbering and a second call would give another answer.
    const std::int32_t n = deliveries_.GetNextDeliveryNumber(MedlemFp);
    deliveries_.ReleaseNumber(n);
    return n;
  }

  std::unique_ptr<TLeveringRecord> Lev(std::int32_t Fp) {
    auto l = std::make_unique<TLeveringRecord>();
    *l = Stored<TLeveringRecord>(deliveries_, Fp);
    return l;
  }

  TdBFK codes_{nullptr};
  TdBMedlem members_{nullptr};
  TdBVare items_{nullptr};
  TdBPrisGruppe priceGroups_{nullptr};
  TdBLevering deliveries_{nullptr};
  // Record numbers of the seeded records, filled in by AfterBind and compared with the links in
  // stored deliveries.
  std::int32_t aasen_ = 0, berg_ = 0, group_ = 0, item_ = 0;
};

TEST_F(LeveringMasse, UnitGivesKgAndPackagingAndEnterStoresTheDelivery) {
  TLeveringMasseEditNy* f = Open();
  EXPECT_FALSE(f->BtnLagre->isEnabled());
  EXPECT_EQ(f->FKPaller->Text(), "EUR") << "the pallet code is the one whose text is PALLE";
  EnterMember(f, "1001");
  EXPECT_EQ(f->EMedlem->GetStr(), "Aasen Per");
  // Kept to show later that the stored delivery got this very number and that the form then moved
  // on to the next.
  const std::int32_t reserved = f->ReservedNumber();
  EXPECT_GT(reserved, 0);
  EXPECT_EQ(f->ENr->GetInt(), reserved);
  ChooseFruit(f);
  EXPECT_EQ(f->KgPerUnit(), 18);
  EXPECT_EQ(f->FKIfco1->Text(), "IFCO");

  // 10 units at 18 kg give 180 kg and 10 crates; 10 / 48 is rounded up to 1 pallet.
  f->EAntall->setText("10");
  EXPECT_EQ(f->EKgEstimert->GetStr(), "180");
  EXPECT_EQ(f->EIfcoAnt1->GetStr(), "10");
  EXPECT_EQ(f->EPalleAnt->GetStr(), "1") << "10 units at 48 a pallet";
  EXPECT_TRUE(f->BtnLagre->isEnabled());
  f->EAntall->setText("0");
  EXPECT_FALSE(f->BtnLagre->isEnabled()) << "no units, no Enter";

  // The form shows 100 / 48 = 2.08, rounded up to 3 pallets. The stored row below divides by the
  // item's 40 instead, 100 / 40 = 2.5, which also rounds up to 3, so AntPrPakke is what tells the
  // two divisors apart.
  f->EAntall->setText("100");
  EXPECT_EQ(f->EPalleAnt->GetStr(), "3");
  f->FKPaller->SetItem("EUR");
  // Saves by Enter in the units field. The button is not clicked in this test, so the keyboard
  // path is what stores the delivery.
  f->EAntall->setFocus();
  QTest::keyClick(f->EAntall, Qt::Key_Return);
  Settle();
  ASSERT_EQ(f->View->LineCount(), 1) << LastMessage();
  auto l = Lev(f->View->LineFp(0));
  EXPECT_EQ(l->MedlemFp, aasen_);
  EXPECT_EQ(l->MedlemNr, 1001);
  EXPECT_EQ(l->LeveringNr, reserved);
  EXPECT_EQ(l->ProdusentNavn.get(), "Aasen Per");
  EXPECT_EQ(l->SalgsOrg.get(), "NORD");
  EXPECT_EQ(l->Hausting, 1);
  EXPECT_NEAR(l->AntKasser, 100, 1e-9);
  EXPECT_NEAR(l->KgEstimert, 1800, 1e-9);
  EXPECT_NEAR(l->KgPrKasse, 18, 1e-9);
  EXPECT_EQ(l->AntVarer, 300) << "1800 kg in items of 6 kg";
  EXPECT_EQ(l->VareFp, item_);
  EXPECT_NEAR(l->PrisGruppe1Andel, 100, 1e-6);
  EXPECT_EQ(l->PrisGruppe[0].PrisGruppeFp, group_);
  // The price group's class is one byte at 797; the byte after it stays.
  EXPECT_EQ(testsupport::ReadAt<std::uint8_t>(l.get(), 797), 7);
  EXPECT_EQ(testsupport::ReadAt<std::uint8_t>(l.get(), 798), 0);
  EXPECT_EQ(l->Emballasje[0].Kode.get(), "IFCO");
  EXPECT_EQ(l->Emballasje[0].ErPalle, 0);
  EXPECT_EQ(l->Emballasje[0].Antall, 100);
  EXPECT_EQ(l->Emballasje[1].Kode.get(), "EUR");
  EXPECT_EQ(l->Emballasje[1].ErPalle, 1);
  EXPECT_EQ(l->Emballasje[1].AntPrPakke, 40);
  EXPECT_EQ(l->Emballasje[1].Antall, 3) << "100 units at the item's 40 a pallet";
  // The whole delivery is placed in the first store part.
  EXPECT_NEAR(l->LagerRad[0].Kasser, 100, 1e-9);
  // Ready for the member's next delivery with a new number.
  EXPECT_EQ(f->ReservedNumber(), reserved + 1);
  EXPECT_EQ(f->EAntall->GetStr(), "0");
  EXPECT_FALSE(f->BtnLagre->isEnabled());
}

TEST_F(LeveringMasse, TheNoteTypedIsStoredWithTheDelivery) {
  TLeveringMasseEditNy* f = Open();
  EnterMember(f, "1001");
  ChooseFruit(f);
  f->EAntall->setText("10");
  f->MNote->setFocus();
  // Ctrl+A selects whatever the note holds, so the typed word replaces it instead of being added
  // to it.
  QTest::keyClick(f->MNote, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(f->MNote, "Hagl");
  f->EAntall->setFocus();
  QTest::keyClick(f->EAntall, Qt::Key_Return);
  Settle();
  ASSERT_EQ(f->View->LineCount(), 1) << LastMessage();
  EXPECT_EQ(Lev(f->View->LineFp(0))->Anmerkning.get(), "Hagl");
}

// Tries the last day refused and the first day accepted. Both rounds use the same form, with the
// refused date first, so the second round also shows that a refusal does not block a later save.
TEST_F(LeveringMasse, DeliveryDateMustLieFrom1990) {
  TLeveringMasseEditNy* f = Open();
  EnterMember(f, "1001");
  ChooseFruit(f);
  const struct {
    int Year, Month, Day;
    bool Stored;
  } cases[] = {{1989, 12, 31, false}, {1990, 1, 1, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Year);
    const std::int32_t reserved = f->ReservedNumber();
    const int lines = f->View->LineCount();
    f->EAntall->setText("5");
    f->EDato->SetDate(EncodeDateValue(c.Year, c.Month, c.Day));
    // Counted before the click, so that exactly one new message proves the refusal and an older
    // message cannot pass for it.
    const std::size_t before = ui_.Messages.size();
    f->BtnLagre->click();
    if (c.Stored) {
      EXPECT_EQ(f->View->LineCount(), lines + 1) << LastMessage();
      EXPECT_NEAR(Lev(f->View->LineFp(0))->LeveringsDato, EncodeDateValue(1990, 1, 1), 1e-6);
    } else {
      ASSERT_EQ(ui_.Messages.size(), before + 1);
      EXPECT_NE(ui_.Messages.back().text.find("Date not valid 31.12.1989"), std::string::npos)
          << ui_.Messages.back().text;
      EXPECT_EQ(f->View->LineCount(), lines);
      EXPECT_EQ(f->ReservedNumber(), reserved) << "the input and the number stay";
      EXPECT_EQ(f->EAntall->GetStr(), "5");
    }
  }
}

// Follows one form through a first member, an unknown one, a second member and closing, asking the
// server after the steps which number comes next.
TEST_F(LeveringMasse, ReservedNumbersGoBackOnMemberChangeAndClose) {
  // The server gives numbers back by number: the two members' numbers
  // differ so that each check sees its own.
  auto earlier = std::make_unique<TLeveringRecord>();
  deliveries_.InitRecord(earlier.get());
  earlier->MedlemFp = berg_;
  earlier->MedlemNr = 1002;
  // Stored number 50 makes Berg's next number 51, well away from Aasen's, who has no deliveries
  // yet.
  earlier->LeveringNr = 50;
  ASSERT_TRUE(deliveries_.WriteRecord(earlier.get()));
  TLeveringMasseEditNy* f = Open();
  EnterMember(f, "1001");
  const std::int32_t first = f->ReservedNumber();
  ASSERT_GT(first, 0);
  EXPECT_EQ(NextNumber(aasen_), first + 1) << "held while the member is entered";
  // An unknown member changes nothing and reserves nothing.
  EnterMember(f, "4242");
  EXPECT_EQ(f->ReservedNumber(), first);
  EXPECT_EQ(f->EMedlem->GetStr(), "Aasen Per");
  EnterMember(f, "1002");
  const std::int32_t second = f->ReservedNumber();
  EXPECT_EQ(second, 51);
  EXPECT_EQ(f->EMedlem->GetStr(), "Berg Eva");
  EXPECT_EQ(NextNumber(aasen_), first) << "the first member's number was given back";
  EXPECT_EQ(NextNumber(berg_), second + 1);
  f->close();
  Settle();
  EXPECT_EQ(NextNumber(berg_), second) << "closing gives the number back";
}

// A number already used by the member this year must block saving until it is changed, and the
// block must hold for both the button and Enter.
TEST_F(LeveringMasse, NumberUsedThisYearIsRefusedUntilChanged) {
  auto old = std::make_unique<TLeveringRecord>();
  deliveries_.InitRecord(old.get());
  old->MedlemFp = aasen_;
  old->MedlemNr = 1001;
  old->LeveringNr = 5;
  // Today without the time of day, which puts the old delivery in the current year whenever the
  // test runs.
  old->LeveringsDato = std::floor(NowDateTime());
  ASSERT_TRUE(deliveries_.WriteRecord(old.get()));

  TLeveringMasseEditNy* f = Open();
  EnterMember(f, "1001");
  ChooseFruit(f);
  EXPECT_EQ(f->ENr->GetInt(), 6);
  f->EAntall->setText("3");
  // Typed key by key as a user would; the number is checked once editingFinished is sent, as when
  // the field is left.
  f->ENr->clear();
  QTest::keyClicks(f->ENr, "5");
  emit f->ENr->editingFinished();
  EXPECT_TRUE(MessageShown("Nummer eksisterar allerede"));
  EXPECT_FALSE(f->BtnLagre->isEnabled());
  QTest::mouseClick(f->BtnLagre, Qt::LeftButton);
  QTest::keyClick(f->ENr, Qt::Key_Return);  // Enter saves from the new delivery's fields
  EXPECT_EQ(f->View->LineCount(), 0) << "saving waits for another number";

  f->ENr->clear();
  QTest::keyClicks(f->ENr, "9");
  emit f->ENr->editingFinished();
  EXPECT_TRUE(f->BtnLagre->isEnabled());
  f->BtnLagre->click();
  ASSERT_EQ(f->View->LineCount(), 1) << LastMessage();
  EXPECT_EQ(Lev(f->View->LineFp(0))->LeveringNr, 9);
  // The form has reserved a new number after the save, so the server's next one lies one above it.
  EXPECT_EQ(NextNumber(aasen_), f->ReservedNumber() + 1);
}

// Needs no server or form. Rows are filled from index 0 in call order and counts are rounded up:
// 10.2 units become 11, and a pallet row with an item takes 100 / 40 = 2.5 as 3. Without an item
// the pallet row keeps the 100 units and stores 0 per pallet. The fifth call finds the four rows
// taken and returns false.
TEST(LeveringMasseCalc, PackagingRowsFillInOrderAndCountUnitsOrPallets) {
  auto l = testsupport::MakeZeroed<TLeveringRecord>();
  EXPECT_TRUE(SetMassPackagingRow(*l, "IFCO", false, true, 40, 10.2));
  EXPECT_TRUE(SetMassPackagingRow(*l, "EUR", true, true, 40, 100));
  EXPECT_TRUE(SetMassPackagingRow(*l, "EUR2", true, false, 40, 100));
  EXPECT_EQ(l->Emballasje[0].Antall, 11);
  EXPECT_EQ(l->Emballasje[1].Antall, 3);
  EXPECT_EQ(l->Emballasje[2].Antall, 100) << "a pallet without an item counts units";
  EXPECT_EQ(l->Emballasje[2].AntPrPakke, 0);
  EXPECT_TRUE(SetMassPackagingRow(*l, "X", false, false, 0, 1));
  EXPECT_FALSE(SetMassPackagingRow(*l, "Y", false, false, 0, 1)) << "four rows only";
  EXPECT_EQ(MassPalletCount(10, 48), 1);
  // An exact multiple adds no extra pallet, and a pallet size of 0 gives 0 pallets instead of a
  // division by zero.
  EXPECT_EQ(MassPalletCount(96, 48), 2);
  EXPECT_EQ(MassPalletCount(10, 0), 0);
}

}  // namespace
