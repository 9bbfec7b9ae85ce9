#pragma once
// A real stand-in server with the item, stock-booking, supplier, delivery
// and pallet tables bound, and helpers that store the items a test starts
// from and read back what the server holds (never through the cache).

#include <cstdint>
#include <cstring>
#include <string>

#include "records/deliveries/LeveringRecord.h"
#include "foundation/entity/MyList.h"
#include "members/MyLev.h"
#include "records/pallets/PalleItemRecord.h"
#include "records/pallets/PalleRecord.h"
#include "products/MyVare.h"
#include "products/MyVareBook.h"
#include "products/ProductScreens.h"
#include "records/products/VareBookRecord.h"
#include "records/products/VareRecord.h"
#include "testsupport/AdminSession.h"

namespace vareboktest {

class VareBookFixture : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    UseTable(dBLev, lev_);
    TableList.Add(&levering_);
    UseTable(dBVare, vare_);
    UseTable(dBVareBookIn, bookIn_);
    UseTable(dBVareBookUt, bookUt_);
    UseTable(dBVareJustering, justering_);
    TableList.Add(&palle_);
    TableList.Add(&palleItem_);
  }
  void AfterBind() override { RegisterProducts(); }

  // Stores an item with a name, unit and count in store; its record number.
  std::int32_t AddItem(const std::string& name, std::int32_t count, double price = 0,
                       const std::string& unit = "Kasse") {
    TVareRecord r;
    vare_.InitRecord(&r);
    r.Navn.set(name);
    r.Enhet.set(unit);
    r.PaaLager = count;
    r.PrisInn = price;
    EXPECT_TRUE(vare_.WriteRecord(&r)) << name;
    return r.Header.RecNo;
  }

  std::int32_t Count(std::int32_t itemFp) { return Stored<TVareRecord>(vare_, itemFp).PaaLager; }

  // Every record of a table's list of view type ViewType, view 1, item L1,
  // period L2..L3: the number of lines.
  std::int32_t ListCount(TdbView& table, std::int16_t viewType, std::int32_t item,
                         std::int32_t first, std::int32_t last) {
    TStrFpList list;
    EXPECT_TRUE(table.RequestList(viewType, 1, 1, item, first, last, std::string(), list, false));
    return list.Count() - list.HeadLines;
  }

  TdBLev lev_;
  // Tables of later modules: plain table objects of their names and sizes.
  TdbView levering_{nullptr, "Levering", sizeof(TLeveringRecord)};
  TdBVare vare_;
  TdBVareBookIn bookIn_;
  TdBVareBookUt bookUt_;
  TdBVareJustering justering_;
  TdbView palle_{nullptr, "Palle", sizeof(TPalleRecord)};
  TdbView palleItem_{nullptr, "PalleItem", sizeof(TPalleItemRecord)};
};

}  // namespace vareboktest
