#pragma once
// The payment table.
//
// The main form creates one object of each class at the first login, adds
// it to the table list and binds it to its server table; the global
// reference below then points to it (null until then).

#include <cstdint>

#include "foundation/entity/dBView.h"
#include "shell/records/TableCatalog.h"

// The record sizes of the tables below (from the table catalog).
inline constexpr std::int32_t PaymentRecordSize = CatalogRecordSize("Payment");

// Payments to growers of table "Payment".
class TdBPayment : public TdbView {
 public:
  explicit TdBPayment(TEntityWindow* Owner = nullptr);
};

// The program's table objects.
extern TdBPayment* dBPayment;
