#pragma once
// Reading the reply of the grower settlement (server function 2011) from its
// bytes: the header, then the announced result lines and extra lines, back
// to back. Qt-free and free of the link and the tables, so that anything may
// feed it a buffer (the settlement, the tests, the fuzz program).

#include <cstddef>
#include <cstdint>
#include <vector>

#include "records/settlement/AvreknRecords.h"

struct TAvreknReply {
  TAvreknHeader Header{};               // zero when the header did not arrive whole
  bool HeaderWhole = false;             // the buffer held the whole header
  std::vector<TAvreknLinje> Linjer;     // result lines in reply order
  std::vector<TAvreknTrekk> Trekk;      // extra lines in reply order
};

// Reads Size bytes at Data into Out (cleared first). Each block is taken
// only when the rest of the buffer still holds all its bytes; the extra
// lines are read only after every announced result line arrived. True when
// the reply is whole: the header arrived, its counts are not negative and
// every announced line arrived. False otherwise, with what arrived whole
// kept. Bytes after the announced lines are ignored. Data may be null when
// Size is 0.
bool ReadAvreknReply(const std::uint8_t* Data, std::size_t Size, TAvreknReply& Out);
