#pragma once
// The barcode number table.
//
// The main form creates one object of each class at the first login, adds
// it to the table list and binds it to its server table; the global
// reference below then points to it (null until then).
//
// The table resolves a scanned code of another system to a record of some
// table: the server knows which codes belong to which record. The client
// never creates or edits barcode records itself (the table has no edit
// form).

#include <cstdint>
#include <string>

#include "foundation/entity/dBView.h"
#include "records/products/BarCodeNoRecord.h"

// Barcode numbers of table "BarCodeNo".
class TdBBarCodeNo : public TdbView {
 public:
  explicit TdBBarCodeNo(TEntityWindow* Owner = nullptr);

  // No edit form.
  TRecordEditForm* CreateEditForm(TEntityWindow* Owner, TLinkView* View, std::int32_t Top,
                                  std::int32_t Left, std::int16_t TableNo, void* Record,
                                  const std::string& Caption) override;
  // The inherited initialisation, then today's day number (InitDay).
  bool InitNewRecord(const std::string& FilterText, void* Record, TLinkView* View) override;

  // Looks up a scanned code (cut to 40 characters): the barcode key of the
  // table the code belongs to and the record number of its record; true
  // when the record number is above 0.
  bool FindBarcode(const std::string& Code, std::int32_t& BarcodeKey, std::int32_t& Fp);
};

// The program's table objects.
extern TdBBarCodeNo* dBBarCodeNo;
