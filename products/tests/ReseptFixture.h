/*
 * Gives recipe and production tests a base class that binds their tables to the session and
 * registers the product screens. Each Add helper clears a record with the table's InitRecord, sets
 * a few fields, writes it and returns the record number found in its header. Those numbers tie the
 * records together, so a recipe is stored before the item that refers to it, and an item before
 * its order. Stock and StoredRecipe read back by record number over link_. The helpers check with
 * EXPECT, so a failed write marks the test as failed but lets it run on.
 */
#pragma once
// A real stand-in server with the tables of recipes and of production from
// recipes bound: code table, items, stock bookings, price groups, sortings,
// out-prices, recipes, orders and deliveries; helpers that store the
// records a test starts from.

#include <cstdint>
#include <cstring>
#include <string>

#include "codes/MyFK.h"
#include "records/codes/FKRecord.h"
#include "records/deliveries/LeveringRecord.h"
#include "foundation/lib/MyTime.h"
#include "records/orders/BestillingRecord.h"
#include "products/MyPrisGruppe.h"
#include "products/MyResept.h"
#include "products/ProductScreens.h"
#include "products/MyVare.h"
#include "products/MyVareBook.h"
#include "records/products/FruktUtPrisRecord.h"
#include "records/products/PrisGruppeRecord.h"
#include "records/products/ReseptRecord.h"
#include "records/products/VareRecord.h"
#include "records/sorting/SorteringRecord.h"
#include "testsupport/AdminSession.h"

namespace recepttest {

class ReseptFixture : public testsupport::AdminSession {
 protected:
  // UseTable pairs a dB table name with the fixture's own object. The plain TdbView tables have no
  // such name here and go straight into TableList.
  void AddTables() override {
    UseTable(dBFK, fk_);
    UseTable(dBVare, vare_);
    UseTable(dBVareBookIn, bookIn_);
    UseTable(dBVareBookUt, bookUt_);
    UseTable(dBPrisGruppe, prisGruppe_);
    TableList.Add(&sortering_);
    UseTable(dBFruktUtPris, utPris_);
    UseTable(dBResept, resept_);
    TableList.Add(&bestilling_);
    TableList.Add(&levering_);
  }
  void AfterBind() override { RegisterProducts(); }

  std::int32_t Today() const { return TodayDayNumber(); }

  // A variety (category F2) under a main group (F1).
  std::int32_t AddVariety(const std::string& main, const std::string& variety) {
    // Only the variety is written; the main group is just named by its code. The variety's code
    // doubles as its name.
    TFKRecord r;
    fk_.InitRecord(&r);
    r.Category.set("F2");
    r.MasterCategory.set("F1");
    r.MasterCode.set(main);
    r.Code.set(variety);
    r.Name.set(variety);
    EXPECT_TRUE(fk_.WriteRecord(&r)) << variety;
    return r.Header.RecNo;
  }

  std::int32_t AddOutPrice(const std::string& main, const std::string& variety, double price) {
    TFruktUtPrisRecord r;
    utPris_.InitRecord(&r);
    r.Hovedgruppe.set(main);
    r.Undergruppe.set(variety);
    // The price starts 30 days back, so it already applies to anything a test dates today.
    r.DatoFra = Today() - 30;
    r.Grunnpris = price;
    EXPECT_TRUE(utPris_.WriteRecord(&r)) << variety;
    return r.Header.RecNo;
  }

  std::int32_t AddPriceGroup(const std::string& main, const std::string& name, std::int32_t klasse) {
    TPrisGruppeRecord r;
    prisGruppe_.InitRecord(&r);
    r.Hovedgruppe.set(main);
    r.Navn.set(name);
    r.Klasse = klasse;
    EXPECT_TRUE(prisGruppe_.WriteRecord(&r)) << name;
    return r.Header.RecNo;
  }

  std::int32_t AddItem(const std::string& name, std::int32_t stock, std::int32_t recipe = 0) {
    TVareRecord r;
    vare_.InitRecord(&r);
    r.Navn.set(name);
    r.PaaLager = stock;
    // 0 means an item without a recipe; otherwise this is the record number AddRecipe returned.
    r.ReseptFp = recipe;
    EXPECT_TRUE(vare_.WriteRecord(&r)) << name;
    return r.Header.RecNo;
  }

  // The item's count in store as the server holds it now.
  std::int32_t Stock(std::int32_t fp) {
    TVareRecord r;
    EXPECT_TRUE(link_->ReadRecord(vare_.TableNo, fp, 0, &r, VareRecordSize));
    return r.PaaLager;
  }

  // Tests fill this with braces in declaration order: Main, Variety, Mix, Waste, Min, Max, Price.
  // Trailing values left out stay 0.
  struct TLine {
    std::string Main, Variety;
    std::int32_t Mix = 0, Waste = 0, Min = 0, Max = 0;
    double Price = 0;
  };
  std::int32_t AddRecipe(const std::string& name, std::int32_t grams,
                         std::initializer_list<TLine> lines) {
    TReseptRecord r;
    resept_.InitRecord(&r);
    r.Navn.set(name);
    r.Vekt = grams;
    r.AntPrKasse = 12;
    // Lines are stored from index 0 in the order given, so the list must not be longer than Linje
    // and Svinn.
    int n = 0;
    for (const TLine& l : lines) {
      r.Linje[n].HovedGruppe.set(l.Main);
      r.Linje[n].Sort.set(l.Variety);
      r.Linje[n].Mix = l.Mix;
      r.Linje[n].Min = l.Min;
      r.Linje[n].Max = l.Max;
      r.Linje[n].PrisPrKg = l.Price;
      // Waste is not part of the line itself: it lies in Svinn under the same index, and must fit
      // in 16 bits.
      r.Svinn[n] = static_cast<std::int16_t>(l.Waste);
      ++n;
    }
    EXPECT_TRUE(resept_.WriteRecord(&r)) << name;
    return r.Header.RecNo;
  }

  TReseptRecord StoredRecipe(std::int32_t fp) {
    TReseptRecord r;
    EXPECT_TRUE(link_->ReadRecord(resept_.TableNo, fp, 0, &r, ReseptRecordSize));
    return r;
  }

  std::int32_t AddOrder(std::int32_t item, const std::string& itemName, double quantity,
                        std::int32_t day) {
    TBestillingRecord r;
    bestilling_.InitRecord(&r);
    r.Antall = quantity;
    r.VareFp = item;
    // The name is stored as text beside the item's number and is not looked up, so the caller
    // passes the matching name.
    r.VareTekst.set(itemName);
    r.Enhet.set("STK");
    r.KundeNavn.set("Butikk AS");
    r.LeveringsDato = day;
    EXPECT_TRUE(bestilling_.WriteRecord(&r));
    return r.Header.RecNo;
  }

  std::int32_t AddDelivery(const std::string& main, const std::string& variety, std::int32_t number,
                           double kg, const std::string& note) {
    TLeveringRecord r;
    levering_.InitRecord(&r);
    r.Hovedgruppe.set(main);
    r.Undergruppe.set(variety);
    // This is the delivery's own number, not the record number that the helper returns.
    r.LeveringNr = number;
    r.KgVegd = kg;
    r.AntKasser = 4;
    r.MedlemNr = 17;
    r.ProdusentNavn.set("Dal, Ola");
    r.Anmerkning.set(note);
    EXPECT_TRUE(levering_.WriteRecord(&r)) << number;
    return r.Header.RecNo;
  }

  TdBFK fk_{nullptr};
  TdBVare vare_;
  TdBVareBookIn bookIn_;
  TdBVareBookUt bookUt_;
  TdBPrisGruppe prisGruppe_;
  // Tables of later modules: plain table objects of their names and sizes.
  TdbView sortering_{nullptr, "Sortering", sizeof(TSorteringRecord)};
  TdBFruktUtPris utPris_;
  TdBResept resept_;
  TdbView bestilling_{nullptr, "Bestilling", sizeof(TBestillingRecord)};
  TdbView levering_{nullptr, "Levering", sizeof(TLeveringRecord)};
};

}  // namespace recepttest
