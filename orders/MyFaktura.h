#pragma once
// The invoice table.
//
// The main form creates one object of each class at the first login, adds
// it to the table list and binds it to its server table; the global
// reference below then points to it (null until then).

#include <cstdint>

#include "foundation/entity/dBView.h"
#include "shell/records/TableCatalog.h"

// The record sizes of the tables below (from the table catalog).
inline constexpr std::int32_t FakturaRecordSize = CatalogRecordSize("Faktura");

// Invoices of table "Faktura".
class TdBFaktura : public TdbView {
 public:
  explicit TdBFaktura(TEntityWindow* Owner = nullptr);
};

// The program's table objects.
extern TdBFaktura* dBFaktura;
