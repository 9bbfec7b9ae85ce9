#include "fields/MyFieldTables.h"

TdBJordProve* dBJordProve = nullptr;
TdBProdKorr* dBProdKorr = nullptr;
TdBNotat* dBNotat = nullptr;

TdBJordProve::TdBJordProve(TEntityWindow* Owner)
    : TdbView(Owner, "JordProve", JordProveRecordSize) {
  Caption1 = "¦Jordprøve¦Soil sample¦Jordprøve¦¦";
  Caption2 = "¦Jordprøver¦Soil samples¦Jordprøvar¦¦";
}

TdBProdKorr::TdBProdKorr(TEntityWindow* Owner) : TdbView(Owner, "ProdKorr", ProdKorrRecordSize) {
  Caption1 = "¦ProduksjonsKorrigering¦Produktion Correction¦ProduksjonsKorrigering¦¦";
  Caption2 = "¦ProduksjonsKorrigeringer¦Production Corrections¦ProduksjonsKorrigeringar¦¦";
}

TdBNotat::TdBNotat(TEntityWindow* Owner) : TdbView(Owner, "Notat", NotatRecordSize) {
  Caption1 = "¦Notat¦Note¦¦";
  Caption2 = "¦Notater¦Notes¦¦";
}
