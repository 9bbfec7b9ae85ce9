/*
 * Pairs each delivery table class with its name and its global pointer, such as dBLevering, which
 * the hooks set in RegisterDeliveries test for null before use.
 */
#include "deliveries/DeliveryTables.h"

#include "deliveries/MyDeliveryTables.h"
#include "deliveries/MyDirekteLev.h"
#include "deliveries/MyLevering.h"
#include "deliveries/MySilo.h"
#include "foundation/entity/TableMakers.h"

void RegisterDeliveryTables() {
  // Class, name and pointer must belong together on each line.
  RegisterTableClass<TdBLevering>("Levering", dBLevering);
  RegisterTableClass<TdBLevPrivat>("LevPrivat", dBLevPrivat);
  RegisterTableClass<TdBLeveringVegd>("LeveringVegd", dBLeveringVegd);
  RegisterTableClass<TdBKasseBest>("KasseBest", dBKasseBest);
  RegisterTableClass<TdBKasseVegd>("KasseVegd", dBKasseVegd);
  RegisterTableClass<TdBDirekteLev>("DirekteLev", dBDirekteLev);
  RegisterTableClass<TdBSilo>("Silo", dBSilo);
  RegisterTableClass<TdBSiloInnUt>("SiloInnUt", dBSiloInnUt);
  RegisterTableClass<TdBPostOperation>("PostOperation", dBPostOperation);
}
