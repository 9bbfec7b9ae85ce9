#include "products/MyPrisGruppe.h"

TdBPrisGruppe* dBPrisGruppe = nullptr;
TdBFruktUtPris* dBFruktUtPris = nullptr;

TdBPrisGruppe::TdBPrisGruppe(TEntityWindow* Owner)
    : TdbView(Owner, "PrisGruppe", PrisGruppeRecordSize) {
  Caption1 = "¦PrisGruppe¦Price Group¦PrisGruppe¦¦";
  Caption2 = "¦PrisGrupper¦Price Groups¦PrisGrupper¦¦";
}

TdBFruktUtPris::TdBFruktUtPris(TEntityWindow* Owner)
    : TdbView(Owner, "FruktUtPris", FruktUtPrisRecordSize) {
  Caption1 = "¦FruktUtPris¦Fruit Price¦FruktUtPris¦¦";
  Caption2 = "¦FruktUtPrisr¦Fruit Prices¦FruktUtPrisr¦¦";
}
