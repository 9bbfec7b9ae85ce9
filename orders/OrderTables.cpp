/*
 * Registers the order module's four table classes, each under its table name and with the global
 * pointer that goes with it.
 */
#include "orders/OrderTables.h"

#include "foundation/entity/TableMakers.h"
#include "orders/MyBestilling.h"
#include "orders/MyEDI.h"
#include "orders/MyFaktura.h"

void RegisterOrderTables() {
  RegisterTableClass<TdBBestilling>("Bestilling", dBBestilling);
  RegisterTableClass<TdBFaktura>("Faktura", dBFaktura);
  RegisterTableClass<TdBEDI>("EDI", dBEDI);
  RegisterTableClass<TdBEDIItem>("EDIItem", dBEDIItem);
}
