#pragma once
// The spraying journal: treatments and their links to fields.
//
// The main form creates one object of each class at the first login, adds
// it to the table list and binds it to its server table; the global
// reference below then points to it (null until then).

#include <cstdint>

#include "fields/records/SproytRecord.h"
#include "foundation/entity/dBView.h"

// The record sizes of the tables below.
inline constexpr std::int32_t SproytLinkRecordSize = 65;

// Treatments (the spraying journal) of table "SPROYT".
class TdBSproyt : public TdbView {
 public:
  explicit TdBSproyt(TEntityWindow* Owner = nullptr);
};

// Treatment-field links of table "SproytLink".
class TdBSproytLink : public TdbView {
 public:
  explicit TdBSproytLink(TEntityWindow* Owner = nullptr);
};

// The program's table objects.
extern TdBSproyt* dBSproyt;
extern TdBSproytLink* dBSproytLink;
