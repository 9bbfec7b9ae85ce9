#pragma once
// The tables the stand-in server keeps: every table the client binds, in the
// order of the client's table list, with its record size, and the list views
// each table offers (columns defined on the record layout).

#include <cstdint>
#include <string>
#include <vector>

// One column of a list view: where its value lies in the record, how it is
// shown and its header entry.
struct TViewField {
  // What the cell shows:
  //   'S' short string (length byte + Bytes characters) at Offset
  //   'Z' NUL-terminated text in a field of Bytes bytes at Offset
  //   'B' byte, 'W' int16, 'L' int32, 'Q' int64 at Offset (decimal)
  //   'N' day number (int32) at Offset, shown dd.mm.yyyy
  //   'T' date-time (double) at Offset, shown dd.mm.yyyy hh:nn
  //   'F' double at Offset, shown with two decimals
  //   'X' the attached-text mark: "*" when the record has a text
  char Source = 'S';
  std::int32_t Offset = 0;
  std::int32_t Bytes = 0;
  // Header entry: type letter (A text, D date, I/J numbers; 'T' for the
  // text mark), format letter (F fixed, S sized), widths and title.
  char Type = 'A';
  char Format = 'S';
  int MinWidth = 6;
  int Width = 10;
  std::string Title;
};

struct TViewDef {
  std::string Name;  // shown in the overview's choice of views
  std::vector<TViewField> Fields;
};

// A table of the client's table list.
struct TTableDef {
  std::string Name;
  std::int32_t RecordSize = 0;
  // Views 1..n (view 0 asks for view 1).
  std::vector<TViewDef> Views;
};

// Every table the client binds, in the order of its table list.
const std::vector<TTableDef>& StandInCatalog();

// The catalogue entry of a table name (compared without case); null when the
// catalogue has no such table.
const TTableDef* FindCatalogTable(const std::string& name);

// The columns of the common record header that every table's default view
// ends with: record number, change date, changed by.
std::vector<TViewField> HeaderViewFields();

// Names of the tables with a special role on the server.
inline constexpr const char* kTextTableName = "TEXT";
inline constexpr const char* kUserTableName = "USER";
inline constexpr const char* kUserLogTableName = "UserLog";
