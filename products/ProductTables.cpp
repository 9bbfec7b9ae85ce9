/*
 * Registers the products module's table classes, each under a table name and with the global
 * pointer through which other code reaches it. The price-group tools, for example, test
 * dBPrisGruppe for null before they use it.
 */
#include "products/ProductTables.h"

#include "foundation/entity/TableMakers.h"
#include "products/MyBarCodeNo.h"
#include "products/MyKvote.h"
#include "products/MyPO.h"
#include "products/MyPrisGruppe.h"
#include "products/MyResept.h"
#include "products/MyVare.h"
#include "products/MyVareBook.h"

void RegisterProductTables() {
  RegisterTableClass<TdBVare>("Vare", dBVare);
  RegisterTableClass<TdBVareBookIn>("VareBookIn", dBVareBookIn);
  RegisterTableClass<TdBVareBookUt>("VareBookUt", dBVareBookUt);
  RegisterTableClass<TdBVareJustering>("VareJustering", dBVareJustering);
  // The class is TdBPO2, but the table name and the global pointer are plain PO.
  RegisterTableClass<TdBPO2>("PO", dBPO);
  RegisterTableClass<TdBPOItem>("POItem", dBPOItem);
  RegisterTableClass<TdBPrisGruppe>("PrisGruppe", dBPrisGruppe);
  RegisterTableClass<TdBFruktUtPris>("FruktUtPris", dBFruktUtPris);
  RegisterTableClass<TdBResept>("Resept", dBResept);
  RegisterTableClass<TdBBarCodeNo>("BarCodeNo", dBBarCodeNo);
  RegisterTableClass<TdBKvote>("Kvote", dBKvote);
}
