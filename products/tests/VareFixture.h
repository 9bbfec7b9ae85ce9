#pragma once
// A real stand-in server with the code table, the item table and the
// barcode number table bound, and helpers that store the items a test
// starts from and read back what the server holds.

#include <cstdint>
#include <cstring>
#include <string>

#include "codes/MyFK.h"
#include "records/codes/FKRecord.h"
#include "products/MyBarCodeNo.h"
#include "products/MyVare.h"
#include "records/products/VareRecord.h"
#include "testsupport/AdminSession.h"

namespace varetest {

class VareFixture : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    UseTable(dBFK, fk_);
    UseTable(dBVare, vare_);
    UseTable(dBBarCodeNo, barCode_);
  }
  void AfterBind() override {
    VareSettings() = TVareSettings();
  }
  void BeforeClose() override {
    VareSettings() = TVareSettings();
  }

  // A new item record with a number and a name, ready to be changed and
  // stored with Store.
  TVareRecord NewItem(const std::string& nr, const std::string& name) {
    TVareRecord r;
    vare_.InitRecord(&r);
    r.VareNr.set(nr);
    r.Navn.set(name);
    r.Enhet.set("Kasse");
    return r;
  }
  std::int32_t Store(TVareRecord r) {
    EXPECT_TRUE(vare_.WriteRecord(&r)) << r.Navn.get();
    return r.Header.RecNo;
  }
  std::int32_t AddItem(const std::string& nr, const std::string& name) {
    return Store(NewItem(nr, name));
  }

  // The item as the server holds it now (not through the cache).
  TVareRecord Stored(std::int32_t fp) { return AdminSession::Stored<TVareRecord>(vare_, fp); }

  // A code of the code table.
  void AddCode(const std::string& category, const std::string& code, const std::string& name) {
    TFKRecord r;
    fk_.InitRecord(&r);
    r.Category.set(category);
    r.Code.set(code);
    r.Name.set(name);
    EXPECT_TRUE(fk_.WriteRecord(&r)) << code;
  }

  // Decimal comma, as in Norway.
  testsupport::FixedFormat format_{',', '.', ':'};
  TdBFK fk_{nullptr};
  TdBVare vare_;
  TdBBarCodeNo barCode_;
};

}  // namespace varetest
