#pragma once
// The smaller crop-record tables: soil samples, production-plan corrections, irrigation and
// notes.
//
// The main form creates one object of each class at the first login, adds
// it to the table list and binds it to its server table; the global
// reference below then points to it (null until then).

#include <cstdint>

#include "foundation/entity/dBView.h"

// The record sizes of the tables below.
inline constexpr std::int32_t JordProveRecordSize = 590;
inline constexpr std::int32_t ProdKorrRecordSize = 158;
inline constexpr std::int32_t VatningRecordSize = 386;
inline constexpr std::int32_t NotatRecordSize = 1249;

// Soil samples of table "JordProve".
class TdBJordProve : public TdbView {
 public:
  explicit TdBJordProve(TEntityWindow* Owner = nullptr);
};

// Production-plan corrections of table "ProdKorr".
class TdBProdKorr : public TdbView {
 public:
  explicit TdBProdKorr(TEntityWindow* Owner = nullptr);
};

// Irrigation of table "Vatning".
class TdBVatning : public TdbView {
 public:
  explicit TdBVatning(TEntityWindow* Owner = nullptr);
};

// Notes of table "Notat".
class TdBNotat : public TdbView {
 public:
  explicit TdBNotat(TEntityWindow* Owner = nullptr);
};

// The program's table objects.
extern TdBJordProve* dBJordProve;
extern TdBProdKorr* dBProdKorr;
extern TdBVatning* dBVatning;
extern TdBNotat* dBNotat;
