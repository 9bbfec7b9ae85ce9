#include "deliveries/MySilo.h"

TdBSilo* dBSilo = nullptr;
TdBSiloInnUt* dBSiloInnUt = nullptr;

TdBSilo::TdBSilo(TEntityWindow* Owner) : TdbView(Owner, "Silo", SiloRecordSize) {
  Caption1 = "¦Silo/Mellomlager¦Silo/Temporary Storage¦Silo/Mellomlager¦¦";
  Caption2 = "¦Silo/Mellomlager¦Silos/Temporary Storages¦Silo/Mellomlager¦¦";
}

TdBSiloInnUt::TdBSiloInnUt(TEntityWindow* Owner)
    : TdbView(Owner, "SiloInnUt", SiloInnUtRecordSize) {}
