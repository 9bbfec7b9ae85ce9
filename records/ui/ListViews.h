#pragma once
// The list view types (of the list and view requests) that every table
// knows: the lookups, the searches and the administration's lists of the user
// interface ask for them on any table. A table's own view types and view
// numbers are in its module's records header (MedlemView in
// records/members/MedlemRecord.h, ...).
//
// Qt-free, so that the stand-in server and every module can use it.

#include <cstdint>

namespace ListView {
// The table's plain list.
inline constexpr std::int16_t Plain = 0;
// The search of a table: the filter's words are searched for.
inline constexpr std::int16_t Search = 3;
// The lists of the lookups (combo boxes and record lookups): view type and
// view number.
inline constexpr std::int16_t Lookup = 101;
// The database administration's list of every record position: view type
// and view number.
inline constexpr std::int16_t Maintenance = 102;
// The database administration's overview of a table's deleted records:
// view type, asked for with view 1.
inline constexpr std::int16_t Deleted = 104;
// A table's filtered list: the filter text's layout is the table's own.
inline constexpr std::int16_t Filtered = 1002;
}  // namespace ListView
