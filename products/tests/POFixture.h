/*
 * Gives the purchasing tests six bound tables and helpers that fill them. AddTables ties each
 * table object to its table id; AfterBind then checks the order tables and blanks the PODefaults
 * global. The Add helpers start from InitRecord, set their fields, write the record and return the
 * number by which other records refer to it.
 */
#pragma once
// A real stand-in server with the tables of purchasing bound: codes,
// suppliers, items, bookings into store, orders and their lines; helpers
// that make a number series, a supplier, an item and read records back.

#include <cstdint>
#include <string>

#include "codes/MyFK.h"
#include "records/codes/FKRecord.h"
#include "foundation/lib/MyLan.h"
#include "foundation/net/dBLink.h"
#include "members/MyLev.h"
#include "records/members/LevRecord.h"
#include "products/MyPO.h"
#include "products/ProductScreens.h"
#include "products/MyVare.h"
#include "products/MyVareBook.h"
#include "products/PODefaults.h"
#include "records/products/PORecord.h"
#include "records/products/VareRecord.h"
#include "testsupport/AdminSession.h"

namespace potest {

class POFixture : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    UseTable(dBFK, fk_);
    UseTable(dBLev, lev_);
    UseTable(dBVare, vare_);
    UseTable(dBVareBookIn, bookIn_);
    UseTable(dBPO, po_);
    UseTable(dBPOItem, poItem_);
  }
  // A failed ASSERT ends this function, so the defaults are then not reset and RegisterProducts is
  // not called.
  void AfterBind() override {
    ASSERT_GT(po_.TableNo, 0);
    ASSERT_GT(poItem_.TableNo, 0);
    PODefaults = TPODefaults();
    RegisterProducts();
  }
  // PODefaults is global and outlives the fixture, so one test's defaults are cleared before the
  // next.
  void BeforeClose() override {
    PODefaults = TPODefaults();
  }

  // A number series of category "PO".
  std::int32_t AddSeries(const std::string& code, const std::string& prefix, std::int32_t digits,
                         std::int32_t next) {
    TFKRecord r;
    fk_.InitRecord(&r);
    r.Category.set(FKPurchaseOrderSeries);
    r.Code.set(code);
    r.Name.set("Serie " + code);
    r.Str223.set(prefix);
    r.Int197 = static_cast<std::int16_t>(digits);
    // This is the next number to hand out: with 17 here, the first NextNumber gives 17.
    r.Int193 = next;
    EXPECT_TRUE(fk_.WriteRecord(&r));
    return r.Header.RecNo;
  }

  std::int32_t AddSupplier(const std::string& name, const std::string& phone,
                           const std::string& email, const std::string& customerNo) {
    TLevRecord r;
    lev_.InitRecord(&r);
    r.Name.set(name);
    r.Phone.set(phone);
    r.EMail.set(email);
    r.CustomerNo.set(customerNo);
    EXPECT_TRUE(lev_.WriteRecord(&r));
    return r.Header.RecNo;
  }

  std::int32_t AddItem(const std::string& name, std::int32_t inStore, std::int32_t normal,
                       double priceIn) {
    TVareRecord r;
    vare_.InitRecord(&r);
    r.Navn.set(name);
    r.Enhet.set("stk");
    r.LevVareNr.set("LV-" + name);
    // The two stock counts decide what a new line orders: 3 in store against a normal 10 gives 7.
    r.PaaLager = inStore;
    r.NormalLager = normal;
    r.PrisInn = priceIn;
    EXPECT_TRUE(vare_.WriteRecord(&r));
    return r.Header.RecNo;
  }

  TdBFK fk_{nullptr};
  TdBLev lev_;
  TdBVare vare_;
  TdBVareBookIn bookIn_;
  TdBPO2 po_;
  TdBPOItem poItem_;
};

}  // namespace potest
