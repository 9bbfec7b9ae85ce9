// The order-line calculations on order, item, member and waybill records
// laid out as their tables store them.

#include <gtest/gtest.h>

#include <cstring>

#include "records/members/MedlemRecord.h"
#include "orders/BestillingCalc.h"
#include "records/orders/BestillingRecord.h"
#include "records/pallets/FraktBrevRecord.h"
#include "records/products/VareRecord.h"
#include "testsupport/RawRecords.h"

namespace {

using testsupport::ReadAt;
using testsupport::Zeroed;

TVareRecord AnItem() {
  auto v = Zeroed<TVareRecord>();
  v.Header.RecNo = 501;
  v.Navn.set("Eple Aroma klasse 1, 10 kg");
  v.VareNr.set("A-1001");
  v.Enhet.set("Kasse");
  v.Anmerkning.set("Kjølevare");
  v.Lokasjon.set("LAGER 3");
  v.PrisUt = 125.5;
  v.MvaProsent = 15;
  v.KgPrEnhet = 10;
  v.AntSubUnits = 8;
  v.SubUnitNavn.set("Pose");
  v.FakturaEnhet = 2;
  v.Immateriell = 1;
  return v;
}

}  // namespace

TEST(BestillingCalc, AmountByPriceUnit) {
  struct Case {
    std::uint8_t unit;
    double price, kgPerUnit, kg, packed, discount, expected;
  } cases[] = {
      {0, 100, 10, 95, 3, 10, 270},    // per main unit: price x packed x 90 %
      {2, 100, 10, 95, 3, 0, 300},     // per sub-unit: the price is per main unit as well
      {1, 100, 10, 95, 3, 0, 950},     // per kg: price / kg per unit x kg
      {1, 100, 0, 95, 3, 0, 9500},     // per kg with no kg per unit: taken as 1
      {1, 100, 0.00005, 95, 3, 20, 7600},
  };
  for (const Case& c : cases) {
    auto b = Zeroed<TBestillingRecord>();
    b.PrisEnhet = c.unit;
    b.Pris = c.price;
    b.KgPrEnhet = c.kgPerUnit;
    b.Kg = c.kg;
    b.AntallPakket = c.packed;
    b.Antall = 99;  // the ordered quantity does not count
    b.Rabatt = c.discount;
    CalcBestillingAmount(b);
    EXPECT_DOUBLE_EQ(ReadAt<double>(&b, 889), c.expected) << "price unit " << int(c.unit);
    EXPECT_GE(b.KgPrEnhet, 0.0001);
  }
  // Another price unit leaves the amount.
  auto b = Zeroed<TBestillingRecord>();
  b.PrisEnhet = 7;
  b.Belop = 42;
  b.Pris = 100;
  b.AntallPakket = 3;
  CalcBestillingAmount(b);
  EXPECT_DOUBLE_EQ(b.Belop, 42);
}

TEST(BestillingCalc, SetVareCopiesTheItemIntoTheOrderLine) {
  const TVareRecord v = AnItem();
  auto b = Zeroed<TBestillingRecord>();
  b.Antall = 4;
  b.AnnenVare = 1;
  BestillingSetVare(v, b);
  EXPECT_EQ(ReadAt<std::int32_t>(&b, 117), 501);
  EXPECT_EQ(b.VareTekst.get(), "Eple Aroma klasse 1, 10 kg");
  EXPECT_EQ(b.Enhet.get(), "Kasse");
  EXPECT_EQ(b.VareNr.get(), "A-1001");
  EXPECT_EQ(b.Anmerkning.get(), "Kjølevare");
  EXPECT_EQ(b.Lokasjon.get(), "LAGER 3");
  EXPECT_DOUBLE_EQ(ReadAt<double>(&b, 873), 125.5);
  EXPECT_DOUBLE_EQ(ReadAt<double>(&b, 889), 4 * 125.5);
  EXPECT_DOUBLE_EQ(ReadAt<double>(&b, 897), 15);
  EXPECT_EQ(ReadAt<std::uint8_t>(&b, 905), 0);
  EXPECT_EQ(ReadAt<std::uint8_t>(&b, 1226), 1);
  EXPECT_DOUBLE_EQ(ReadAt<double>(&b, 1350), 10);
  EXPECT_EQ(b.SubUnitNavn.get(), "Pose");
  EXPECT_EQ(ReadAt<std::int32_t>(&b, 1441), 8);
  EXPECT_EQ(ReadAt<std::uint8_t>(&b, 1409), 2);

  // An item without kg per unit or sub-units: both become 1.
  TVareRecord bare = AnItem();
  bare.KgPrEnhet = 0;
  bare.AntSubUnits = 0;
  BestillingSetVare(bare, b);
  EXPECT_DOUBLE_EQ(b.KgPrEnhet, 1);
  EXPECT_EQ(b.AntSubUnits, 1);
}

TEST(BestillingCalc, SetVarePakkeCopiesOnlyThePackageFields) {
  const TVareRecord v = AnItem();
  auto b = Zeroed<TBestillingRecord>();
  b.Pris = 7;
  BestillingSetVarePakke(v, b);
  EXPECT_EQ(b.SubUnitNavn.get(), "Pose");
  EXPECT_EQ(b.AntSubUnits, 8);
  EXPECT_EQ(b.PrisEnhet, 2);
  EXPECT_DOUBLE_EQ(b.Pris, 7);
  EXPECT_EQ(b.VareFp, 0);
}

TEST(BestillingCalc, MemberAsCustomerAndAsSupplier) {
  auto m = Zeroed<TMedlemRecord>();
  m.Header.RecNo = 77;
  m.MedlemsNr = 12;
  m.EtterNavn.set("Hansen");
  m.ForNavn.set("Ola");
  m.Gln = 7080001234567LL;
  m.SalgsOrg.set("ZADO");

  auto b = Zeroed<TBestillingRecord>();
  BestillingSetMedlem(m, b);
  EXPECT_EQ(ReadAt<std::int32_t>(&b, 109), 12);
  EXPECT_EQ(ReadAt<std::int32_t>(&b, 113), 77);
  EXPECT_EQ(b.KundeNavn.get(), "Hansen Ola");
  EXPECT_EQ(ReadAt<std::int64_t>(&b, 1132), 7080001234567LL);
  EXPECT_EQ(b.VareFilter.get(), "ZADO");
  EXPECT_EQ(b.LeverandorGln, 0);

  auto p = Zeroed<TBestillingRecord>();
  BestillingSetProdusent(m, p);
  EXPECT_EQ(ReadAt<std::int64_t>(&p, 1140), 7080001234567LL);
  EXPECT_EQ(p.KundeNr, 0);
}

TEST(BestillingCalc, SetFraktBrevNamesTheWaybill) {
  auto f = Zeroed<TFraktBrevRecord>();
  f.Header.RecNo = 300;
  f.FraktBrevNr = 45012;
  auto b = Zeroed<TBestillingRecord>();
  BestillingSetFraktBrev(f, b);
  EXPECT_EQ(ReadAt<std::int32_t>(&b, 1069), 45012);
  EXPECT_EQ(ReadAt<std::int32_t>(&b, 1073), 300);
}

namespace {

// A member may delete his own order while the days he may delete in are
// more than today less the order date, its time of day counted.
TEST(MemberSalesCalc, AMemberMayDeleteAnOrderWithinTheSetDays) {
  constexpr std::int32_t today = 46000;
  struct TCase {
    std::int32_t days;
    double ordered;
    bool may;
  };
  const TCase cases[] = {
      {2, today - 1, true},          // yesterday, a whole day
      {2, today - 2, false},         // two days ago
      {2, today - 2 + 0.5, true},    // two days ago at 12:00 counts 1.5 days
      {0, today, false},             // limit 0: not even today's
      {1, today, true},              // limit 1: today's order
      {1, today + 0.75, true},       // ordered today at 18:00
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.days) + " days, ordered " + std::to_string(c.ordered));
    EXPECT_EQ(MemberMayDeleteOrder(c.days, today, c.ordered), c.may);
  }
}

// The item search of a producer has no sales-organisation filter.
TEST(MemberSalesCalc, AProducerSearchesItemsWithoutSalesOrganisation) {
  EXPECT_EQ(MemberItemSearchSalesOrg("PRODUSENT", "VEST"), "");
  EXPECT_EQ(MemberItemSearchSalesOrg("Produsent Frukt", "VEST"), "");
  EXPECT_EQ(MemberItemSearchSalesOrg("KUNDE", "VEST "), "VEST");
  EXPECT_EQ(MemberItemSearchSalesOrg("", ""), "");
}

TEST(MemberSalesCalc, MemberTextsOfTheCaptions) {
  EXPECT_EQ(OwnOrdersMemberText(7, "Bonde", "Ola"), "007  Bonde Ola");
  EXPECT_EQ(OwnOrdersMemberText(4711, "Bonde ", "Ola "), "4711  Bonde Ola");
  auto m = Zeroed<TMedlemRecord>();
  m.MedlemsNr = 12;
  m.EtterNavn.set("Hage");
  m.ForNavn.set("Kari");
  struct TCase {
    const char* address;
    const char* shown;
  };
  for (const TCase& c : {TCase{"Vegen 1\r\n5780 Kinsarvik", "12  Hage Kari, Vegen 1, 5780 Kinsarvik"},
                         TCase{"Vegen 1\n5780 Kinsarvik", "12  Hage Kari, Vegen 1, 5780 Kinsarvik"},
                         TCase{"Vegen 1", "12  Hage Kari, Vegen 1"}}) {
    m.Adresse.set(c.address);
    EXPECT_EQ(DirectSaleMemberText(m), c.shown);
  }
}

}  // namespace
