#pragma once
// The harvest-picking record of the server table "Henting". Its layout is
// not laid out yet (its size is in the table catalog,
// records/shell/TableCatalog.h); this header holds the table's server
// functions.
//
// Qt-free, so that the stand-in server and every module can use it.

#include <cstdint>

// Server functions of table "Henting" (request 55).
namespace HentingFn {
// A price group replaced in the picking records of a period, the old group
// named by its name.
inline constexpr std::int16_t ReplaceGroupByName = 2012;
}  // namespace HentingFn
