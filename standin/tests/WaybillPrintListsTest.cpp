// The stand-in's lists for the waybill printout on a real StandInServer:
// the lines of a waybill, the pallets of a waybill line (list 1004 of the
// pallet lines in the waybill-line formats, while its own format still lists
// a pallet's lines), the ordered and delivered rows of a line, and the
// pallets of a waybill.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "records/orders/BestillingRecord.h"
#include "records/pallets/FraktBrevRecord.h"
#include "records/pallets/FraktbrevItemRecord.h"
#include "records/pallets/FraktbrevPrintLineRecord.h"
#include "records/pallets/PalleItemRecord.h"
#include "records/pallets/PalleRecord.h"
#include "standin/tests/StandInDeliveryTestSupport.h"
#include "testsupport/ListCells.h"

namespace {

class WaybillPrintLists : public StandInDeliveryTest {
 protected:
  void SetUp() override {
    StandInDeliveryTest::SetUp();
    if (HasFatalFailure()) return;
    waybills_ = admin_->TableNo("FraktBrev");
    lines_ = admin_->TableNo("FraktbrevItem");
    pallets_ = admin_->TableNo("Palle");
    palletLines_ = admin_->TableNo("PalleItem");
    orders_ = admin_->TableNo("Bestilling");
    ASSERT_GT(waybills_, 0);
    ASSERT_GT(lines_, 0);
    ASSERT_GT(palletLines_, 0);
  }
  template <class T>
  static T Blank() {
    T r;
    std::memset(static_cast<void*>(&r), 0, sizeof r);
    r.Header.Flags = 1;
    return r;
  }
  template <class T>
  std::int32_t Put(std::int32_t Table, const T& r) {
    std::string rec = Bytes(r);
    EXPECT_TRUE(admin_->Write(Table, rec, 1));
    return HeaderOf(rec).RecNo;
  }
  std::int32_t AddLine(std::int32_t Waybill, std::int32_t Order, const std::string& Text) {
    auto l = Blank<TFraktbrevItemRecord>();
    l.FraktBrevFp = Waybill;
    l.BestillingFp = Order;
    l.Antall = 100;
    l.KgPrEnhet = 6;
    l.VareNr.set("1001");
    l.VareTekst.set(Text);
    l.Enhet.set("Kasse");
    return Put(lines_, l);
  }
  std::int32_t AddPallet(std::int32_t Waybill, std::int32_t Nr) {
    auto p = Blank<TPalleRecord>();
    p.FraktBrevFp = Waybill;
    p.PalleNr = Nr;
    p.PalleType = PalleTypeWood;
    return Put(pallets_, p);
  }
  std::int32_t Load(std::int32_t Pallet, std::int32_t Line, std::int32_t Boxes) {
    auto pl = Blank<TPalleItemRecord>();
    pl.PalleFp = Pallet;
    pl.FraktBrevItemFp = Line;
    pl.Antall = Boxes;
    pl.KgPrEnhet = 6;
    pl.VareNavn.set("Epler");
    return Put(palletLines_, pl);
  }
  static std::vector<std::int32_t> Fps(const TListReply& L) {
    std::vector<std::int32_t> fps;
    for (const auto& l : L.Lines) fps.push_back(l.Fp);
    return fps;
  }

  std::int32_t waybills_ = 0, lines_ = 0, pallets_ = 0, palletLines_ = 0, orders_ = 0;
};

}  // namespace

TEST_F(WaybillPrintLists, TheListsOfAWaybillItsLinesAndTheirPallets) {
  auto w = Blank<TFraktBrevRecord>();
  w.FraktBrevNr = 5120;
  const std::int32_t waybill = Put(waybills_, w);
  const std::int32_t otherWaybill = Put(waybills_, w);
  auto o = Blank<TBestillingRecord>();
  o.Antall = 100;
  o.OrdreNr.set("PO-77");
  const std::int32_t order = Put(orders_, o);
  const std::int32_t line1 = AddLine(waybill, order, "Epler Aroma");
  const std::int32_t line2 = AddLine(waybill, 0, "Pærer");
  AddLine(otherWaybill, 0, "Plommer");
  const std::int32_t p1 = AddPallet(waybill, 11);
  const std::int32_t p2 = AddPallet(0, 12);  // on the line only
  const std::int32_t p3 = AddPallet(waybill, 13);
  const std::int32_t l1 = Load(p1, line1, 40);
  const std::int32_t l2 = Load(p1, line1, 10);  // two lines on one pallet
  Load(p2, line1, 20);
  Load(p3, line2, 30);

  // The lines of the waybill, by L1 or by the filter.
  EXPECT_EQ(Fps(List(*admin_, lines_, FraktbrevItemView::LinesOfWaybill, FraktbrevItemView::LinesFormat, "",
                     waybill)),
            (std::vector<std::int32_t>{line1, line2}));
  EXPECT_EQ(Fps(List(*admin_, lines_, FraktbrevItemView::LinesOfWaybill, FraktbrevItemView::LinesFormat,
                     std::to_string(waybill))),
            (std::vector<std::int32_t>{line1, line2}));

  // The pallets of a line, one line per pallet, in both formats.
  for (const std::int16_t format : {PalleItemWaybillLineView::Format, PalleItemWaybillLineView::FormatStore})
    EXPECT_EQ(Fps(List(*admin_, palletLines_, PalleItemWaybillLineView::PalletsOfLine, format, "", line1)),
              (std::vector<std::int32_t>{p1, p2}))
        << format;
  // In its own format the list still shows a pallet's lines.
  const TListReply own = List(*admin_, palletLines_, PalleItemView::PrintColumns, PalleItemView::PrintColumns, "", p1);
  EXPECT_EQ(Fps(own), (std::vector<std::int32_t>{l1, l2}));
  ASSERT_FALSE(own.Lines.empty());
  EXPECT_EQ(testsupport::ListCells(own.Lines[0].Text).size(), 7u);

  // Ordered and delivered: the order's row, one row per pallet, the sum.
  const TListReply rows = List(*admin_, waybills_, FraktBrevView::OrderedDelivered, 0, "", line1);
  ASSERT_EQ(rows.Lines.size(), 4u);
  for (const auto& r : rows.Lines) EXPECT_EQ(testsupport::ListCells(r.Text).size(), 7u) << r.Text;
  EXPECT_EQ(testsupport::ListCells(rows.Lines[0].Text)[0], "PO-77");
  EXPECT_EQ(testsupport::ListCells(rows.Lines[0].Text)[3], "100");
  EXPECT_EQ(testsupport::ListCells(rows.Lines[1].Text)[1], "11");
  EXPECT_EQ(testsupport::ListCells(rows.Lines[1].Text)[3], "50");
  EXPECT_EQ(testsupport::ListCells(rows.Lines[2].Text)[1], "12");
  EXPECT_EQ(testsupport::ListCells(rows.Lines[3].Text)[3], "70");
  EXPECT_EQ(testsupport::ListCells(rows.Lines[3].Text)[6], "Epler Aroma");

  // The waybill's pallets: those booked on it and those on its lines.
  EXPECT_EQ(Fps(List(*admin_, waybills_, FraktBrevView::PalletsOfWaybill, 0, "", waybill)),
            (std::vector<std::int32_t>{p1, p2, p3}));
  EXPECT_TRUE(List(*admin_, waybills_, FraktBrevView::PalletsOfWaybill, 0, "", otherWaybill).Lines.empty());
}
