/*
 * Pairs table names with the C++ class and the global pointer that belong to them. The pointer
 * dBFelt, for one, is null until something sets it, so code that may run before the tables exist
 * has to test such a pointer before use.
 */
#include "fields/FieldTables.h"

#include "fields/MyFelt.h"
#include "fields/MyFieldTables.h"
#include "fields/MyGrenvakta.h"
#include "fields/MyMiddel.h"
#include "fields/MySproyt.h"
#include "fields/MyTeig.h"
#include "foundation/entity/TableMakers.h"

void RegisterFieldTables() {
  RegisterTableClass<TdBMiddel>("Middel", dBMiddel);
  RegisterTableClass<TdBJordProve>("JordProve", dBJordProve);
  RegisterTableClass<TdBProdKorr>("ProdKorr", dBProdKorr);
  RegisterTableClass<TdBTeig>("Teig", dBTeig);
  RegisterTableClass<TdBFelt>("Felt", dBFelt);
  RegisterTableClass<TdBSproyt>("SPROYT", dBSproyt);
  RegisterTableClass<TdBSproytLink>("SproytLink", dBSproytLink);
  RegisterTableClass<TdBGrenvakta>("Grenvakta", dBGrenvakta);
  RegisterTableClass<TdBVatning>("Vatning", dBVatning);
  RegisterTableClass<TdBMiddelIkkeBlande>("MiddelIkkeBlande", dBMiddelIkkeBlande);
  RegisterTableClass<TdBNotat>("Notat", dBNotat);
}
