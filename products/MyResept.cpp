#include "products/MyResept.h"

TdBResept* dBResept = nullptr;

TdBResept::TdBResept(TEntityWindow* Owner) : TdbView(Owner, "Resept", ReseptRecordSize) {
  Caption1 = "¦Resept¦Recipe¦Resept¦¦";
  Caption2 = "¦Resepter¦Recipes¦Resepter¦¦";
}
