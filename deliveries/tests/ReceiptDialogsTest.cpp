// The goods receipt's routing dialogs against a real StandInServer: the
// grading machine's queue with its boxes and kg, the silo with the server's
// filling check, and the price groups a silo movement may take.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "deliveries/MyLevering.h"
#include "deliveries/MySilo.h"
#include "deliveries/receipt/ReceiptDialogs.h"
#include "records/deliveries/LeveringRecord.h"
#include "records/deliveries/SiloInnUtRecord.h"
#include "records/deliveries/SiloRecord.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyTime.h"
#include "products/MyPrisGruppe.h"
#include "records/products/PrisGruppeRecord.h"
#include "testsupport/AdminSession.h"
#include "testsupport/MessageDialogs.h"
#include "testsupport/ModalDialogs.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"

namespace {

using testsupport::WhenModal;

// Runs the two routing dialogs and the price group choice against tables on a server. The helpers
// each write one record and hand back what later steps refer to it by, the record or its number,
// so a test first builds its data and then opens a dialog on it. Dialogs that run modally are
// driven by a callback given to WhenModal before ShowModal is called. Messages and the answers to
// them pass through ui_, which the tests read and fill.
class ReceiptDialogs : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    UseTable(dBLevering, deliveries_);
    UseTable(dBSilo, silos_);
    UseTable(dBSiloInnUt, movements_);
    UseTable(dBPrisGruppe, priceGroups_);
  }

  // Stores a delivery of 10.2 boxes and an estimated 204 kg, which is 20 kg a box. Member 5 is
  // "Haugen Kari" and every other member "Lie Per". The delivery number depends on the member
  // alone, so two deliveries of member 5 both get 505; tell them apart by Header.RecNo, which the
  // write fills in.
  TLeveringRecord Delivery(std::int32_t MemberFp, const std::string& Variety) {
    TLeveringRecord l;
    std::memset(&l, 0, sizeof l);
    deliveries_.InitRecord(&l);
    l.LeveringNr = 500 + MemberFp;
    l.MedlemFp = MemberFp;
    l.MedlemNr = 100 + MemberFp;
    l.ProdusentNavn.set(MemberFp == 5 ? "Haugen Kari" : "Lie Per");
    l.Hovedgruppe.set("EPLE");
    l.Undergruppe.set(Variety);
    l.AntKasser = 10.2;
    l.KgEstimert = 204;
    l.LeveringsDato = NowDateTime();
    EXPECT_TRUE(deliveries_.WriteRecord(&l));
    return l;
  }
  // Gives the record number of the new silo. A failed write is reported but does not stop the
  // test, as a helper that returns a value cannot use ASSERT.
  std::int32_t Silo(const std::string& Name) {
    TSiloRecord s{};
    silos_.InitRecord(&s);
    s.Navn.set(Name);
    s.Storrelse = 20000;
    EXPECT_TRUE(silos_.WriteRecord(&s));
    return s.Header.RecNo;
  }
  // Fruit of a delivery standing in a silo.
  void InSilo(std::int32_t SiloFp, const TLeveringRecord& L) {
    TSiloInnUtRecord m;
    std::memset(&m, 0, sizeof m);
    movements_.InitRecord(&m);
    m.SiloFp = SiloFp;
    m.LeveringFp = L.Header.RecNo;
    m.MedlemFp = L.MedlemFp;
    m.ProdusentNavn.set(L.ProdusentNavn.get());
    m.Hovedgruppe.set(L.Hovedgruppe.get());
    m.Undergruppe.set(L.Undergruppe.get());
    // Kg in and kg left are equal: nothing of this fruit has been taken out, so the silo counts as
    // occupied.
    m.KgInn = m.KgIgjen = 300;
    m.DatoInn = NowDateTime() - 1;
    ASSERT_TRUE(movements_.WriteRecord(&m));
  }
  std::int32_t PriceGroup(const std::string& Name, bool HomePacked, const std::string& Main) {
    TPrisGruppeRecord p;
    std::memset(&p, 0, sizeof p);
    priceGroups_.InitRecord(&p);
    p.Navn.set(Name);
    p.Hovedgruppe.set(Main);
    p.Hjemmepakket = HomePacked ? 1 : 0;
    EXPECT_TRUE(priceGroups_.WriteRecord(&p));
    return p.Header.RecNo;
  }

  TdBLevering deliveries_{nullptr};
  TdBSilo silos_{nullptr};
  TdBSiloInnUt movements_{nullptr};
  TdBPrisGruppe priceGroups_{nullptr};
};

// The 10.2 boxes are queued as 11, since a part box still takes a whole one. Typing 12 makes the
// kg 12 x 20 = 240 in place of the estimate.
TEST_F(ReceiptDialogs, SendToSortingQueuesTheBoxesTakenUpAndTypedBoxesSetTheKg) {
  const TLeveringRecord l = Delivery(5, "AROMA");
  TLeveringSendToSortering d(nullptr, l, 20, "LINJE1");
  EXPECT_EQ(d.MachineCode(), "LINJE1");
  EXPECT_DOUBLE_EQ(d.Boxes(), 10.2);
  EXPECT_EQ(d.QueueBoxes(), 11);
  // Nothing weighed: the estimate.
  EXPECT_DOUBLE_EQ(d.Kg(), 204);
  EXPECT_EQ(d.LKgPrKasse->text().toStdString(), "20 kg/box");
  d.show();
  d.EKassar->setFocus();
  // With the old text selected, the typed keys replace it instead of being added to it.
  d.EKassar->selectAll();
  QTest::keyClicks(d.EKassar, "12");
  EXPECT_DOUBLE_EQ(d.Kg(), 240);
  EXPECT_EQ(d.QueueBoxes(), 12);

  // Weighed kg, once above 0.1, is what goes to grading.
  TLeveringRecord weighed = l;
  // Only the copy in memory gets the weighed kg; the dialog works from the record it is handed.
  weighed.KgVegd = 198.5;
  TLeveringSendToSortering w(nullptr, weighed, 20, "");
  EXPECT_DOUBLE_EQ(w.Kg(), 198.5);
}

TEST_F(ReceiptDialogs, SendToSortingWithoutAMachineOrWithBoxesThatAreNoNumberStaysOpen) {
  const TLeveringRecord l = Delivery(5, "AROMA");
  struct Case {
    const char* Machine;
    const char* Boxes;
    const char* Message;
  };
  for (const Case& c : {Case{"", "10", "Grading machine not selected"},
                        Case{"LINJE1", "-3", "Not a valid number"}}) {
    TLeveringSendToSortering d(nullptr, l, 20, c.Machine);
    d.EKassar->SetStr(c.Boxes);
    // Registered before ShowModal, which does not return until the dialog is closed. The callback
    // must therefore end with Cancel when OK has been refused, or the test would hang.
    WhenModal<TLeveringSendToSortering>([&](TLeveringSendToSortering* Dialog) {
      Dialog->BtnOK->click();
      QApplication::processEvents();
      EXPECT_TRUE(Dialog->isVisible()) << c.Message;
      Dialog->BtnCancel->click();
    });
    EXPECT_EQ(d.ShowModal(), mrCancel);
    EXPECT_NE(LastMessage().find(c.Message), std::string::npos) << LastMessage();
  }
}

TEST_F(ReceiptDialogs, SiloOkStaysDisabledUntilASiloIsChosenAndSaysSoWithoutOne) {
  TSiloVelg d(nullptr);
  EXPECT_FALSE(d.BtnOK->isEnabled());
  WhenModal<TSiloVelg>([&](TSiloVelg* Dialog) {
    // Shown, OK is still disabled and does not answer the mouse.
    EXPECT_FALSE(Dialog->BtnOK->isEnabled());
    QTest::mouseClick(Dialog->BtnOK, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(Dialog->isVisible());
    EXPECT_TRUE(ui_.Messages.empty()) << LastMessage();
    // The check behind OK, which no control reaches while OK is disabled,
    // says so and keeps the dialog open.
    Dialog->BtnOKClick();
    QApplication::processEvents();
    EXPECT_TRUE(Dialog->isVisible());
    Dialog->BtnCancel->click();
  });
  EXPECT_EQ(d.ShowModal(), mrCancel);
  EXPECT_TRUE(MessageShown("Silo not selected")) << LastMessage();
  // The same dialog object is used again after its modal run; setting a silo is enough to enable
  // OK.
  d.SetSilo(Silo("Silo A"), "Silo A");
  EXPECT_TRUE(d.BtnOK->isEnabled());
  EXPECT_EQ(d.SiloText(), "Silo A");
}

// The filling check, case by case: what stands in the silo, the answer to a
// warning, and whether the dialog closes with OK.
TEST_F(ReceiptDialogs, TheSiloFillingCheckRefusesAnotherProducerAndWarnsOfAnotherVariety) {
  struct Case {
    const char* Name;
    std::int32_t OtherMember;     // 0: the silo is empty
    const char* OtherVariety;
    std::int32_t Answer;          // to the warning; mrNone: none is asked
    bool Accepted;
    const char* Message;
  };
  const std::vector<Case> cases = {
      {"Empty", 0, "", mrNone, true, ""},
      {"SameProducerSameVariety", 5, "AROMA", mrNone, true, ""},
      {"AnotherProducer", 6, "AROMA", mrNone, false, "Lie Per"},
      {"AnotherVarietyContinued", 5, "GRAVENSTEIN", mrYes, true, "AROMA"},
      {"AnotherVarietyNotContinued", 5, "GRAVENSTEIN", mrNo, false, "Continue"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each round stores its own delivery and silo, so fruit from an earlier case cannot affect the
    // check.
    const TLeveringRecord l = Delivery(5, "AROMA");
    const std::int32_t silo = Silo(std::string("Silo ") + c.Name);
    if (c.OtherMember > 0) InSilo(silo, Delivery(c.OtherMember, c.OtherVariety));

    TSiloVelgKgPrisGruppe d(nullptr, "EPLE", false, 0, "", silo, 204);
    // Set before ShowModal, so that the delivery is known when OK is clicked.
    d.DeliveryFp = l.Header.RecNo;
    bool stayedOpen = false;
    // Messages of the case before would otherwise satisfy, or spoil, the message checks below.
    ui_.Messages.clear();
    // An answer is queued only where a warning is expected, so none is left over for a later case.
    if (c.Answer != mrNone) ui_.Answers.push_back(c.Answer);
    WhenModal<TSiloVelgKgPrisGruppe>([&](TSiloVelgKgPrisGruppe* Dialog) {
      // Differs from the 204 given to the constructor, so the kg read back at the end must be the
      // typed ones.
      Dialog->EKg->SetStr("150");
      Dialog->BtnOK->click();
      QApplication::processEvents();
      stayedOpen = Dialog->isVisible();
      // An accepted dialog has already closed itself; only a refused one needs Cancel to let
      // ShowModal return.
      if (stayedOpen) Dialog->BtnCancel->click();
    });
    const int result = d.ShowModal();
    EXPECT_EQ(result == mrOk, c.Accepted);
    EXPECT_EQ(stayedOpen, !c.Accepted);
    if (c.Message[0] != '\0')
      EXPECT_TRUE(MessageShown(c.Message)) << LastMessage();
    else
      EXPECT_TRUE(ui_.Messages.empty()) << LastMessage();
    if (c.Accepted) {
      EXPECT_EQ(d.SiloFp(), silo);
      EXPECT_DOUBLE_EQ(d.Kg(), 150);
    }
  }
}

TEST_F(ReceiptDialogs, ASiloMovementOffersThePriceGroupsOfItsKindAndMainGroup) {
  const std::int32_t sorted = PriceGroup("Eple sortert", false, "EPLE");
  const std::int32_t sorted2 = PriceGroup("Eple industri", false, "EPLE");
  const std::int32_t home = PriceGroup("Eple heimepakka", true, "EPLE");
  // Same kind as the sorted groups but another main group, so it must appear in none of the lists.
  PriceGroup("Pære sortert", false, "PÆRE");
  EXPECT_EQ(TSiloVelgKgPrisGruppe::PriceGroupFilter("EPLE", true), "AH|EPLE");
  EXPECT_EQ(TSiloVelgKgPrisGruppe::PriceGroupFilter("EPLE", false), "AS|EPLE");

  struct Case {
    bool HomePacked;
    std::int32_t Given;
    std::vector<std::int32_t> Listed;
    std::int32_t Chosen;
  };
  for (const Case& c : {Case{false, 0, {sorted, sorted2}, 0}, Case{false, sorted2, {sorted, sorted2}, sorted2},
                        Case{true, home, {home}, home}}) {
    TSiloVelgKgPrisGruppe d(nullptr, "EPLE", c.HomePacked, c.Given, "", 0, 0);
    d.SelectInitialPriceGroup();
    std::vector<std::int32_t> listed;
    // Entries without a record number are passed over.
    for (int i = 0; i < d.DBLookupPrisGruppe->count(); ++i)
      if (d.DBLookupPrisGruppe->ItemFp(i) > 0) listed.push_back(d.DBLookupPrisGruppe->ItemFp(i));
    // The expected lists are in order of creation, with rising record numbers; sorting makes the
    // comparison independent of the order shown.
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, c.Listed);
    // Without a given group the first of the list is chosen.
    const std::int32_t expected = c.Chosen > 0 ? c.Chosen : d.DBLookupPrisGruppe->ItemFp(0);
    EXPECT_EQ(d.PrisGruppeFp(), expected);
    // Guards the comparison above, which would also hold if the first entry and the choice were
    // both 0.
    EXPECT_GT(d.PrisGruppeFp(), 0);
    // The record held by the dialog must follow the chosen number, and the name must come from
    // that same record.
    EXPECT_EQ(d.PrisGruppe().Header.RecNo, d.PrisGruppeFp());
    EXPECT_EQ(d.PrisGruppeName(), d.PrisGruppe().Navn.get());
  }
}

}  // namespace
