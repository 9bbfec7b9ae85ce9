#include "fields/MyFieldTables.h"

TdBProdKorr* dBProdKorr = nullptr;

TdBProdKorr::TdBProdKorr(TEntityWindow* Owner) : TdbView(Owner, "ProdKorr", ProdKorrRecordSize) {
  Caption1 = "¦ProduksjonsKorrigering¦Produktion Correction¦ProduksjonsKorrigering¦¦";
  Caption2 = "¦ProduksjonsKorrigeringer¦Production Corrections¦ProduksjonsKorrigeringar¦¦";
}
