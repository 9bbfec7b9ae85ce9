// The orders of a waybill date as the stand-in lists them (views 1024 and
// 1025 of the order table): the orders on the waybills sent from the first
// to the last day, of one producer or of all.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/entity/MyList.h"
#include "foundation/lib/MyTime.h"
#include "foundation/net/dBLink.h"
#include "orders/MyBestilling.h"
#include "records/pallets/FraktBrevRecord.h"
#include "records/shell/TableCatalog.h"
#include "testsupport/AdminSession.h"

namespace {

class WaybillDateOrders : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    UseTable(dBBestilling, bestilling_);
    TableList.Add(&waybills_);
  }

  // A waybill sent on Day; its record number.
  std::int32_t Waybill(std::int32_t Number, std::int32_t Day) {
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(waybills_.RecordSize), 0);
    waybills_.InitRecord(buffer.data());
    auto* w = reinterpret_cast<TFraktBrevRecord*>(buffer.data());
    w->FraktBrevNr = Number;
    w->Dato = Day + 0.5;
    EXPECT_TRUE(waybills_.WriteRecord(buffer.data()));
    return w->Header.RecNo;
  }

  std::int32_t Order(std::int32_t CustomerFp, std::int32_t WaybillFp, const char* Item) {
    TBestillingRecord o{};
    o.Header.Flags = 1;
    o.MedlemFp = CustomerFp;
    o.KundeNr = CustomerFp;
    o.VareTekst.set(Item);
    o.Antall = 4;
    o.FraktBrevFp = WaybillFp;
    EXPECT_TRUE(link_->WriteRecord(bestilling_.TableNo, &o, sizeof o, kWriteEndEdit));
    return o.Header.RecNo;
  }

  TdBBestilling bestilling_{nullptr};
  TdbView waybills_{nullptr, "FraktBrev", CatalogRecordSize("FraktBrev")};
};

TEST_F(WaybillDateOrders, TheWaybillsOfTheDayGiveTheirOrdersOfOneProducerOrAll) {
  const std::int32_t today = TodayDayNumber();
  const std::int32_t w1 = Waybill(7001, today), w2 = Waybill(7002, today);
  const std::int32_t old = Waybill(6999, today - 1);
  const std::int32_t a = Order(5, w1, "Eple");
  const std::int32_t b = Order(6, w2, "Pære");
  Order(5, old, "Plomme");
  Order(5, 0, "Kirsebær");  // on no waybill

  const struct {
    std::int16_t View;
    std::int32_t Producer;
    std::vector<std::int32_t> Fps;
  } cases[] = {{1025, 5, {a}}, {1024, 0, {a, b}}};
  for (const auto& k : cases) {
    TStrFpList list;
    ASSERT_TRUE(bestilling_.RequestList(1002, k.View, 1, k.Producer, today, today, "P|", list,
                                        false));
    std::vector<std::int32_t> fps;
    for (std::int32_t i = 0; i < list.Count(); ++i) fps.push_back(list.GetFp(i));
    std::sort(fps.begin(), fps.end());
    EXPECT_EQ(fps, k.Fps) << k.View;
    for (std::int32_t i = 0; i < list.Count(); ++i) {
      EXPECT_EQ(list.SubString(i, 0), list.GetFp(i) == a ? "7001" : "7002");
      EXPECT_EQ(list.SubString(i, 3), list.GetFp(i) == a ? "Eple" : "Pære");
      EXPECT_EQ(list.GetFloat(i, 4), 4);
    }
  }
}

}  // namespace
