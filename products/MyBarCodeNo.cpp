#include "products/MyBarCodeNo.h"

TdBBarCodeNo* dBBarCodeNo = nullptr;

TdBBarCodeNo::TdBBarCodeNo(TEntityWindow* Owner)
    : TdbView(Owner, "BarCodeNo", BarCodeNoRecordSize) {
  Caption1 = "¦Strekkode¦BarCode¦¦";
  Caption2 = "¦Strekkoder¦BarCodes¦¦";
}
