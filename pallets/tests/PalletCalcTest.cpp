// The copies into waybill lines and pallet lines, on records laid out as
// their tables store them.

#include <gtest/gtest.h>

#include <cstring>

#include "records/deliveries/LeveringRecord.h"
#include "records/orders/BestillingRecord.h"
#include "pallets/PalletCalc.h"
#include "records/products/VareRecord.h"
#include "testsupport/RawRecords.h"

namespace {

using testsupport::ReadAt;
using testsupport::Zeroed;

// The item both tests copy from. Its name and number are longer than the target fields, so the
// copies have to cut them, and the record number, kg, sub-units and units per pallet all differ,
// so a copy that took the wrong one shows up.
TVareRecord AnItem() {
  auto v = Zeroed<TVareRecord>();
  v.Header.RecNo = 501;
  v.Navn.set("Plomme Opal i kurv, 12 kurver a 0,5 kg pr kasse");  // longer than 40
  v.VareNr.set("P-0042-OPAL-KURV-1/2KG-ORIGINALPAKNING");          // longer than 30
  v.Enhet.set("Kasse");
  v.KgPrEnhet = 6;
  v.AntSubUnits = 12;
  v.SubUnitNavn.set("Kurv");
  v.AntPrPalle = 120;
  v.FakturerEmballasje = 1;
  v.FakturaEnhet = 1;
  return v;
}

}  // namespace

TEST(PalletCalc, WaybillLineFromItemAndOrder) {
  const TVareRecord v = AnItem();
  auto l = Zeroed<TFraktbrevItemRecord>();
  FraktbrevItemSetVare(v, l);
  // Reading by byte offset instead of by member ties the check to the stored layout: a member
  // added or padded in front of byte 57 fails here even when the copy itself is right.
  EXPECT_EQ(ReadAt<std::int32_t>(&l, 57), 501);
  EXPECT_EQ(l.VareTekst.get(), "Plomme Opal i kurv, 12 kurver a 0,5 kg p");  // cut to 40
  EXPECT_EQ(l.VareNr.get(), "P-0042-OPAL-KURV-1/2KG-ORIGINA");              // cut to 30
  EXPECT_DOUBLE_EQ(ReadAt<double>(&l, 137), 6);
  EXPECT_EQ(l.Enhet.get(), "Kasse");
  EXPECT_EQ(l.SubUnitName.get(), "Kurv");
  EXPECT_EQ(ReadAt<std::int32_t>(&l, 179), 12);
  EXPECT_EQ(ReadAt<std::uint8_t>(&l, 218), 1);
  EXPECT_EQ(ReadAt<std::uint8_t>(&l, 250), 1);

  auto b = Zeroed<TBestillingRecord>();
  b.Header.RecNo = 9001;
  b.OrdreNr.set("PO-2024-000123 / Bunnpris Sentrallager Trondheim");  // longer than 30
  b.KundeNavn.set("Bunnpris");
  // The order goes into the same line the item was copied to. Its record number takes bytes 53 to
  // 56, right in front of the item's at 57.
  FraktBrevItemSetBestilling(b, l);
  EXPECT_EQ(ReadAt<std::int32_t>(&l, 53), 9001);
  EXPECT_EQ(l.BestRef.get(), "PO-2024-000123 / Bunnpris Sent");
}

TEST(PalletCalc, PalletLineFromItemAndDelivery) {
  const TVareRecord v = AnItem();
  auto p = Zeroed<TPalleItemRecord>();
  DirekteLevSetVare(v, p);
  EXPECT_EQ(ReadAt<std::int32_t>(&p, 68), 501);
  EXPECT_EQ(ReadAt<std::int32_t>(&p, 72), 120);  // units per pallet as the count
  EXPECT_EQ(p.VareNavn.get(), "Plomme Opal i kurv, 12 kurver a 0,5 kg p");
  EXPECT_EQ(p.Enhet.get(), "Kasse");
  EXPECT_DOUBLE_EQ(ReadAt<double>(&p, 138), 6);

  auto d = Zeroed<TLeveringRecord>();
  d.Header.RecNo = 3210;
  d.LeveringNr = 777;
  d.MedlemFp = 88;
  d.MedlemNr = 12;
  d.ProdusentNavn.set("Hansen Ola");
  // The delivery is copied over the pallet line that already holds the item, so the last check can
  // tell whether the second copy disturbed the first.
  DirekteLevSetLevering(d, p);
  EXPECT_EQ(ReadAt<std::int32_t>(&p, 146), 3210);
  EXPECT_EQ(ReadAt<std::int32_t>(&p, 150), 777);
  EXPECT_EQ(ReadAt<std::int32_t>(&p, 185), 88);
  EXPECT_EQ(ReadAt<std::int32_t>(&p, 189), 12);
  EXPECT_EQ(p.MedlemNavn.get(), "Hansen Ola");
  // The item fields stay.
  EXPECT_EQ(p.VareFp, 501);
}
