// The sorting control view against a real StandInServer: the check's
// position gives the variant asked for (position 15 is 1117), taking the
// deliveries out of store (a missing date in is filled, earlier dates kept)
// drops the sorting from its check, and the price-group swap by exact name
// over the selected sortings.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "codes/MyFK.h"
#include "deliveries/MyLevering.h"
#include "records/deliveries/LeveringRecord.h"
#include "foundation/lib/CodeLists.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyString.h"
#include "foundation/net/dBLink.h"
#include "members/MyMedlem.h"
#include "products/MyPrisGruppe.h"
#include "records/products/PrisGruppeRecord.h"
#include "sorting/MySortering.h"
#include "sorting/control/SorteringKontrollOversikt.h"
#include "records/sorting/SorteringOverviewViews.h"
#include "testsupport/AdminSession.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/RawRecords.h"
#include "testsupport/Widgets.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/grid/MyView.h"

namespace {

using testsupport::MakeZeroed;
using testsupport::WhenModal;

// Exercises the control view on deliveries and sortings written around one day number, with the
// view's period ten days to either side. Records go in through the table objects and are linked by
// the record numbers that come back. The tests then work the combo box, selection and buttons, and
// check both the view's cells and the records read back through the link. Answers to questions are
// queued in ui_ before the click that asks them.
constexpr std::int32_t kKoDay = 45000;

class SorteringKontrollTest : public testsupport::AdminSession {
 protected:
  // Set before any table is bound or view built, as the titles and messages expected below are
  // those of this language.
  SorteringKontrollTest() { Language = 1; }

  void AddTables() override {
    UseTable(dBFK, fk_);
    UseTable(dBMedlem, medlem_);
    UseTable(dBPrisGruppe, prisgruppe_);
    UseTable(dBLevering, levering_);
    UseTable(dBSortering, sortering_);
  }
  // Runs once the tables are bound, since a table number above zero is needed before anything can
  // be written. The default exit of AddSorting carries this group's name and record number.
  void AfterBind() override {
    ASSERT_GT(sortering_.TableNo, 0);
    group_ = AddGroup("Kl1 70+", 1);
  }

  std::int32_t AddGroup(const std::string& Name, std::int32_t Klasse) {
    auto g = std::make_unique<TPrisGruppeRecord>();
    prisgruppe_.InitRecord(g.get());
    g->Hovedgruppe.set("EPLE");
    g->Navn.set(Name);
    g->Klasse = Klasse;
    EXPECT_TRUE(prisgruppe_.WriteRecord(g.get()));
    return g->Header.RecNo;
  }
  // Zero for DatoInn or DatoUt stands for a date not set. DatoInn may carry a time of day as its
  // fraction, while DatoUt is a whole day.
  std::int32_t AddDelivery(double DatoInn, std::int32_t DatoUt) {
    auto l = std::make_unique<TLeveringRecord>();
    levering_.InitRecord(l.get());
    l->LeveringNr = 600;
    // 44997.4 is a day with a time, so a date in filled from it shows whether the fraction was
    // dropped.
    l->LeveringsDato = kKoDay - 3 + 0.4;
    l->DatoInn = DatoInn;
    l->DatoUt = DatoUt;
    l->Hovedgruppe.set("EPLE");
    l->Undergruppe.set("AROMA");
    l->AntKasser = 5;
    l->KgEstimert = 1000;
    EXPECT_TRUE(levering_.WriteRecord(l.get()));
    return l->Header.RecNo;
  }
  // Fills the first slots of the delivery and exit arrays and leaves the rest as InitRecord made
  // them. The lists must fit the record's arrays.
  std::int32_t AddSorting(std::vector<std::int32_t> Deliveries,
                          std::vector<std::string> ExitNames = {"Kl1 70+"}) {
    auto s = std::make_unique<TSorteringRecord>();
    sortering_.InitRecord(s.get());
    s->MedlemsNr = 1001;
    s->MedlemNavn.set("Aasen");
    s->Dato = kKoDay;
    s->Hovedgruppe.set("EPLE");
    s->Undergruppe.set("AROMA");
    for (std::size_t i = 0; i < Deliveries.size(); ++i) {
      s->Levering[i].LeveringFp = Deliveries[i];
      s->Levering[i].LeveringNr = 600;
      s->Levering[i].Kg = 1000;
    }
    for (std::size_t i = 0; i < ExitNames.size(); ++i) {
      // Each exit points at group_ whatever its name says, so name and record number can be tested
      // apart.
      s->Utgang[i].PrisGruppe = group_;
      s->Utgang[i].PrisGruppeNavn.set(ExitNames[i]);
      s->Utgang[i].Kg = 100;
      s->Utgang[i].Klasse = 1;
    }
    EXPECT_TRUE(sortering_.WriteRecord(s.get()));
    return s->Header.RecNo;
  }
  template <class T>
  std::unique_ptr<T> Read(TdbView& Table, std::int32_t Fp) {
    auto r = MakeZeroed<T>();
    EXPECT_TRUE(link_->ReadRecord(Table.TableNo, Fp, 0, r.get(), sizeof *r));
    return r;
  }

  TSorteringKontrollOversikt* Open() {
    auto* f = new TSorteringKontrollOversikt(nullptr, &sortering_, kKoDay - 10, kKoDay + 10);
    f->show();
    testsupport::Settle();
    return f;
  }
  // Lines without a record number are left out, and a set makes the comparison independent of the
  // list's order.
  static std::set<std::int32_t> Fps(TSorteringKontrollOversikt* F) {
    std::set<std::int32_t> out;
    for (std::int32_t i = 0; i < F->View->LineCount(); ++i)
      if (F->View->LineFp(i) > 0) out.insert(F->View->LineFp(i));
    return out;
  }
  // Replaces the selection. A record that is not in the list fails the test, but the ASSERT leaves
  // just this helper and the test body goes on.
  static void Mark(TSorteringKontrollOversikt* F, const std::vector<std::int32_t>& Fps) {
    F->View->UnselectAll();
    for (std::int32_t fp : Fps) {
      std::int32_t line = -1;
      ASSERT_TRUE(F->View->FindFp(fp, line)) << fp;
      F->View->AddToSelection(line);
    }
  }

  TdBFK fk_{nullptr};
  TdBMedlem medlem_{nullptr};
  TdBPrisGruppe prisgruppe_{nullptr};
  TdBLevering levering_{nullptr};
  TdBSortering sortering_{nullptr};
  std::int32_t group_ = 0;
};

TEST_F(SorteringKontrollTest, TheCheckListAndItsVariants) {
  TSorteringKontrollOversikt* f = Open();
  EXPECT_EQ(f->windowTitle().toStdString(), "Oversikt mulige feil");
  ASSERT_EQ(f->CType->count(), 27);
  EXPECT_EQ(f->CType->currentIndex(), 0);
  EXPECT_EQ(f->View->ViewCtl.OversiktNr, 1102);
  EXPECT_EQ(f->View->ViewCtl.ViewType, SorteringView::ControlType);
  // Position and text number differ: position 15 gives 1102 + 15 = 1117, while its text begins
  // with 13.
  f->CType->setCurrentIndex(15);
  EXPECT_EQ(f->CType->currentText().toStdString().substr(0, 3), "13-");
  EXPECT_EQ(f->Variant(), 1117);
  EXPECT_EQ(f->View->ViewCtl.OversiktNr, 1117) << "the list was asked for again";
  EXPECT_EQ(f->View->ViewCtl.L1, kKoDay + 10) << "period to first";
  EXPECT_EQ(f->View->ViewCtl.L2, kKoDay - 10);
}

TEST_F(SorteringKontrollTest, TakingTheDeliveriesOutOfStoreRepairsTheSorting) {
  // One delivery without a date in, one already out on an earlier day.
  const std::int32_t noDateIn = AddDelivery(0, 0);
  // In store since 44998.5 and out on 44999; both values must come through the booking unchanged.
  const std::int32_t wasOut = AddDelivery(kKoDay - 2 + 0.5, kKoDay - 1);
  const std::int32_t inStore = AddDelivery(kKoDay - 2 + 0.5, 0);
  const std::int32_t a = AddSorting({noDateIn, wasOut});
  const std::int32_t b = AddSorting({inStore});
  TSorteringKontrollOversikt* f = Open();
  // The check at position 10 lists both sortings, as each has a delivery without a date out: a
  // through noDateIn, although wasOut has one, and b through inStore.
  f->CType->setCurrentIndex(10);
  ASSERT_EQ(Fps(f), (std::set<std::int32_t>{a, b}));
  std::int32_t lineA = -1;
  ASSERT_TRUE(f->View->FindFp(a, lineA));
  EXPECT_EQ(f->View->Cell(lineA, 5), TrimText(SorteringErrorText(1, 10)));

  Mark(f, {a});
  ui_.Answers.push_back(mrYes);
  f->BtnUtFraLager->click();
  EXPECT_TRUE(MessageShown("Ta ut 1 Sorteringsparti ut fra lager"));
  const auto filled = Read<TLeveringRecord>(levering_, noDateIn);
  EXPECT_DOUBLE_EQ(filled->DatoInn, kKoDay - 3) << "the whole day of the delivery";
  EXPECT_GT(filled->DatoUt, 0);
  const auto kept = Read<TLeveringRecord>(levering_, wasOut);
  EXPECT_EQ(kept->DatoUt, kKoDay - 1) << "an earlier date out stays";
  EXPECT_DOUBLE_EQ(kept->DatoInn, kKoDay - 2 + 0.5);
  // The repaired sorting's check text is gone; the other still fails.
  ASSERT_TRUE(f->View->FindFp(a, lineA));
  // The line is still there after the booking, with its text emptied; it leaves the list when the
  // list is asked for again below.
  EXPECT_EQ(f->View->Cell(lineA, 5), "");
  EXPECT_EQ(Read<TLeveringRecord>(levering_, inStore)->DatoUt, 0);
  f->BtnOppdater->click();
  EXPECT_EQ(Fps(f), (std::set<std::int32_t>{b}));
  // No answer yes: nothing is booked.
  Mark(f, {b});
  ui_.Answers.push_back(mrNo);
  f->BtnUtFraLager->click();
  EXPECT_EQ(Read<TLeveringRecord>(levering_, inStore)->DatoUt, 0);
}

TEST_F(SorteringKontrollTest, SwappingAPriceGroupByItsExactName) {
  const std::int32_t newGroup = AddGroup("Kl1 80+ Premium kvalitet", 2);
  const std::int32_t del = AddDelivery(kKoDay - 2, kKoDay);
  // The first and third exits match the name exactly and the second differs in letter case, so the
  // returned 2 counts exits and not sortings.
  const std::int32_t a = AddSorting({del}, {"Kl1 70+", "kl1 70+", "Kl1 70+"});
  const std::int32_t b = AddSorting({del}, {"Kl2"});
  TSorteringKontrollOversikt* f = Open();
  ASSERT_EQ(Fps(f).size(), 0u) << "sound sortings: nothing under all checks";
  // The swap works on whatever lines are selected.
  f->View->AddLine("", a);
  f->View->AddLine("", b);
  Mark(f, {a, b});
  EXPECT_EQ(f->SwapPriceGroup(newGroup, "Kl1 70+"), 2);
  const auto s = Read<TSorteringRecord>(sortering_, a);
  EXPECT_EQ(s->Utgang[0].PrisGruppe, newGroup);
  EXPECT_EQ(s->Utgang[0].PrisGruppeNavn.get(), "Kl1 80+ Premium") << "cut to 15 characters";
  EXPECT_EQ(s->Utgang[0].Klasse, 2);
  EXPECT_EQ(s->Utgang[1].PrisGruppeNavn.get(), "kl1 70+") << "another letter case stays";
  // This exit had the same group number as the swapped ones, which shows that the match goes by
  // name.
  EXPECT_EQ(s->Utgang[1].PrisGruppe, group_);
  EXPECT_EQ(s->Utgang[2].PrisGruppe, newGroup);
  EXPECT_TRUE(MessageShown("2 prisgrupper oppdatert"));
  // No exit with the name: every selected sorting is still saved.
  ui_.Messages.clear();
  EXPECT_EQ(f->SwapPriceGroup(newGroup, "Finnes ikke"), 0);
  EXPECT_TRUE(MessageShown("0 prisgrupper oppdatert"));
  EXPECT_EQ(Read<TSorteringRecord>(sortering_, b)->Utgang[0].PrisGruppeNavn.get(), "Kl2");
}

TEST_F(SorteringKontrollTest, TheSwapDialogWantsBothValues) {
  TSorteringKontrollSwapPriceGroup d(nullptr, "EPLE");
  QPushButton* ok = d.findChild<QDialogButtonBox*>("Buttons")->button(QDialogButtonBox::Ok);
  ok->click();
  EXPECT_TRUE(MessageShown("Mangler prisgruppe"));
  // Zero is also the result before any closing, so the refused click has not accepted the dialog.
  EXPECT_EQ(d.result(), 0);
  d.LookupPrisGruppe->SetValue(prisgruppe_.TableNo, "Kl1 70+", group_);
  ui_.Messages.clear();
  ok->click();
  // The price group is checked first, so the missing name is reported once a group is set.
  EXPECT_TRUE(MessageShown("Mangler gammel prisgruppenavn"));
  d.EGammelNavn->SetStr("Kl1 70+");
  ok->click();
  EXPECT_EQ(d.result(), QDialog::Accepted);
  EXPECT_EQ(d.NewPriceGroupFp(), group_);
  EXPECT_EQ(d.OldName(), "Kl1 70+");
}

}  // namespace
