#pragma once
// The tables the stand-in server keeps: every table of the one table catalog
// (records/shell/TableCatalog.h), in its order, with its record size, and the
// list views each table offers (columns defined on the record layout).

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "standin/IndexedFields.h"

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
  //   'C' a number Value works out from the whole record, shown as 'F'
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
  // The client may type into the cell (the header entry starts with "C").
  bool Editable = false;
  // Source 'C': the cell's number from the record (padded to its size).
  std::function<double(std::string_view Record)> Value;
};

struct TViewDef {
  std::string Name;  // shown in the overview's choice of views
  std::vector<TViewField> Fields;
  // 0: the view is asked for by its place among the table's views (1..n)
  // and offered in the choice of views. Otherwise the view number a client
  // screen asks for directly (1006, 1021, ...); such a view is not offered
  // in the choice and does not count among the places.
  std::int32_t Number = 0;
};

// A table of the client's table list.
struct TTableDef {
  std::string Name;
  std::int32_t RecordSize = 0;
  // Views 1..n (view 0 asks for view 1).
  std::vector<TViewDef> Views;
  // The fields its lists and functions filter or join on, kept as indexed
  // columns beside the record bytes (TableIndexes.h).
  std::vector<TIndexedField> Indexed;
};

// Every table the client binds, in the order of its table list.
const std::vector<TTableDef>& StandInCatalog();

// The catalogue entry of a table name (compared without case); null when the
// catalogue has no such table.
const TTableDef* FindCatalogTable(const std::string& name);

// The indexed fields of a table name (compared without case); empty when
// it has none.
std::vector<TIndexedField> IndexedFieldsOf(const std::string& name);

// The columns of the common record header that every table's default view
// ends with: record number, change date, changed by.
std::vector<TViewField> HeaderViewFields();

// Helpers for the views of the modules' tables: one column, and a table's
// standard form of a view (the attached-text mark, the given columns, then
// the columns of the record header).
TViewField ViewColumn(char Source, std::int32_t Offset, std::int32_t Bytes, char Type, char Format,
                      int MinWidth, int Width, std::string Title);
TViewDef StandardView(std::vector<TViewField> Own, bool TextMark = true);
// The entry of a table in a catalogue being built; null when it has none.
TTableDef* CatalogTable(std::vector<TTableDef>& Catalog, const std::string& Name);

// Each group of module functions sets the views of its tables (in the file
// of its functions); called once when the catalogue is built.
void AddDbAdminViews(std::vector<TTableDef>& Catalog);
void AddMultiSystemViews(std::vector<TTableDef>& Catalog);
void AddMemberViews(std::vector<TTableDef>& Catalog);
void AddMemberSearchViews(std::vector<TTableDef>& Catalog);
void AddSupplierViews(std::vector<TTableDef>& Catalog);
void AddLabelViews(std::vector<TTableDef>& Catalog);
void AddMemberPrintViews(std::vector<TTableDef>& Catalog);
void AddSprayViews(std::vector<TTableDef>& Catalog);  // the spraying journal
void AddDeliveryToolViews(std::vector<TTableDef>& Catalog);
void AddItemViews(std::vector<TTableDef>& Catalog);
void AddItemToolViews(std::vector<TTableDef>& Catalog);
void AddStockViews(std::vector<TTableDef>& Catalog);
void AddPriceViews(std::vector<TTableDef>& Catalog);
void AddRecipeViews(std::vector<TTableDef>& Catalog);
// The customer orders' line views (OrderFunctions.cpp).
void AddOrderViews(std::vector<TTableDef>& Catalog);
void AddPurchaseViews(std::vector<TTableDef>& Catalog);
void AddQuotaViews(std::vector<TTableDef>& Catalog);
void AddGradingQueueViews(std::vector<TTableDef>& Catalog);
void AddCrateViews(std::vector<TTableDef>& Catalog);
void AddPlotViews(std::vector<TTableDef>& Catalog);
void AddCheckWeighingViews(std::vector<TTableDef>& Catalog);
// The employee list and the crew items of one employee (EmployeeFunctions.cpp).
void AddEmployeeViews(std::vector<TTableDef>& Catalog);
// The document groups, their documents and the employees' procedure links
// (ProcedureFunctions.cpp).
void AddProcedureViews(std::vector<TTableDef>& Catalog);
void AddCertificateViews(std::vector<TTableDef>& Catalog);
// The picking days, berry prices, overrides and payouts (PickingPayFunctions.cpp).
void AddPickingPayViews(std::vector<TTableDef>& Catalog);
void AddFieldViews(std::vector<TTableDef>& Catalog);
void AddCropNoteViews(std::vector<TTableDef>& Catalog);
// The sorting list (SortingFunctions.cpp).
void AddSortingViews(std::vector<TTableDef>& Catalog);
// The pallet lines' lists of one pallet (PalletFunctions.cpp).
void AddPalletViews(std::vector<TTableDef>& Catalog);
void AddWaybillOverviewViews(std::vector<TTableDef>& Catalog);  // the waybill overview and its pallet lists
// The pallet line of a waybill line's lists and the waybill check's view
// (WaybillLinkFunctions.cpp).
void AddWaybillLinkViews(std::vector<TTableDef>& Catalog);
// The views of the delivery split and kg control (DeliverySplitFunctions.cpp).
void AddDeliverySplitViews(std::vector<TTableDef>& Catalog);
void AddDeliveryOverviewViews(std::vector<TTableDef>& Catalog);
void AddPaymentViews(std::vector<TTableDef>& Catalog);
void AddPakkeTrekkViews(std::vector<TTableDef>& Catalog);
// The invoice's standard view and the order lists of an invoice (InvoiceFunctions.cpp).
void AddInvoiceViews(std::vector<TTableDef>& Catalog);

// Names of the tables with a special role on the server.
inline constexpr const char* kTextTableName = "TEXT";
inline constexpr const char* kUserTableName = "USER";
inline constexpr const char* kUserLogTableName = "UserLog";
