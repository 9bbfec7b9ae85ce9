#include "sorting/MySortering.h"

TdBSortering* dBSortering = nullptr;

TdBSortering::TdBSortering(TEntityWindow* Owner)
    : TdbView(Owner, "Sortering", SorteringRecordSize) {
  Caption1 = "¦Sortering¦Sorting¦Sortering¦¦";
  Caption2 = "¦Sorteringer¦Sorting¦Sorteringar¦¦";
}
