#include "fields/MyFieldTables.h"

TdBProdKorr* dBProdKorr = nullptr;
TdBVatning* dBVatning = nullptr;

TdBProdKorr::TdBProdKorr(TEntityWindow* Owner) : TdbView(Owner, "ProdKorr", ProdKorrRecordSize) {
  Caption1 = "¦ProduksjonsKorrigering¦Produktion Correction¦ProduksjonsKorrigering¦¦";
  Caption2 = "¦ProduksjonsKorrigeringer¦Production Corrections¦ProduksjonsKorrigeringar¦¦";
}

TdBVatning::TdBVatning(TEntityWindow* Owner) : TdbView(Owner, "Vatning", VatningRecordSize) {
  Caption1 = "¦Vatning¦Irrigation¦Vatning¦¦";
  Caption2 = "¦Vatningr¦Irrigations¦Vatningr¦¦";
}
