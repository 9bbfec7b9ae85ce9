/*
 * Turns a scanned code into the record it belongs to through one server query, and gives new
 * records of the table their day number. The table object has no edit form, so it works only by
 * lookups and record initialisation.
 */
#include "products/MyBarCodeNo.h"

#include <cstring>

#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/net/dBLink.h"

TdBBarCodeNo* dBBarCodeNo = nullptr;

TdBBarCodeNo::TdBBarCodeNo(TEntityWindow* Owner)
    : TdbView(Owner, "BarCodeNo", BarCodeNoRecordSize) {
  Caption1 = "¦Strekkode¦BarCode¦¦";
  Caption2 = "¦Strekkoder¦BarCodes¦¦";
}

TRecordEditForm* TdBBarCodeNo::CreateEditForm(TEntityWindow*, TLinkView*, std::int32_t,
                                              std::int32_t, std::int16_t, void*,
                                              const std::string&) {
  return nullptr;
}

bool TdBBarCodeNo::InitNewRecord(const std::string& FilterText, void* Record, TLinkView* View) {
  const bool done = TdbView::InitNewRecord(FilterText, Record, View);
  if (Record) {
    const auto today = TodayDayNumber();
    // Copied as bytes at a fixed offset into the raw record, and only after the inherited
    // initialisation, which would otherwise have the last word on this field.
    std::memcpy(static_cast<char*>(Record) + BarCodeNoInitDayOffset, &today, sizeof today);
  }
  return done;
}

bool TdBBarCodeNo::FindBarcode(const std::string& Code, std::int32_t& BarcodeKey,
                               std::int32_t& Fp) {
  BarcodeKey = 0;
  Fp = 0;
  if (!dBLink || TableNo <= 0) return false;
  std::int32_t i1 = 0, i2 = 0, i3 = 0;
  std::string s1 = Utf8Left(Code, BarCodeNoMaxCode), s2, s3;
  if (!dBLink->QueryDataBase(TableNo, FnFindBarcode, i1, i2, i3, s1, s2, s3) ||
      dBLink->LastQueryResult <= 0)
    return false;
  BarcodeKey = i1;
  Fp = i2;
  // BarcodeKey is already set when a reply without a record number makes the result false.
  return Fp > 0;
}
