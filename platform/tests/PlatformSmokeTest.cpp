#include <gtest/gtest.h>

#include <zint.h>

// The barcode library is present and encodes: a guard for the build's
// dependency list, before the barcode layer exists.
TEST(PlatformDeps, ZintEncodesEan13) {
  zint_symbol* s = ZBarcode_Create();
  s->symbology = BARCODE_EANX;
  const unsigned char data[] = "703801000945";
  EXPECT_LT(ZBarcode_Encode(s, data, 12), ZINT_ERROR);
  ZBarcode_Delete(s);
}
