// The stand-in's server functions and list views of the purchase orders
// ("PO") and their lines ("POItem"): the order and line lists, the number
// series, status changes, the receipt into stock, copying an order's lines
// and the account and project lists.
//
// Rules of the stand-in:
// * A receipt is taken into stock when the server is told of it (the end of
//   a receipt, or an order set to received): for every line the difference
//   between the quantity entered at the receipt and the quantity already
//   taken into stock changes the stock item's count, and the line keeps the
//   quantity taken. The order is then received (2) when every line has all
//   it ordered, else received in part (3), with today as its received day.
// * The status choices of the order list: 0 outstanding (not received,
//   posted or cancelled), 1 all, 2 received (2, 3), 3 posted (7), 4
//   cancelled (5). Orders are listed by their order date between the from
//   day and the to date, of the series named (blank: all) and the supplier
//   given (0: all).
// * Orders and their lines are written and deleted by staff logins only:
//   sub-packers and outside logins are refused (outside logins never reach
//   the tables at all).
// * The lines of one order in the edit form's, the printout's (view 11)
//   and the receipt's (view 12) form are built here: view 11 shows each
//   line's amount (ordered quantity x price) converted into the currency
//   the filter names ("RV|" + code; blank: the base currency) in column 5.
// * The items suggested for ordering from a supplier are the supplier's
//   active items (first or second supplier) whose count in store is below
//   their normal stock.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "records/codes/FKRecord.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/TextFields.h"
#include "records/products/PORecord.h"
#include "records/products/VareRecord.h"
#include "standin/FunctionHelpers.h"
#include "standin/FunctionRegistry.h"
#include "standin/ItemCounts.h"
#include "standin/RecordHeader.h"
#include "standin/RecordHooks.h"
#include "standin/Rights.h"
#include "standin/TableCatalog.h"

namespace {

constexpr const char* kPOTable = "PO";
constexpr const char* kPOItemTable = "POItem";
constexpr const char* kFKTable = "FK";
constexpr const char* kVareTable = "Vare";

// The user level that may create orders (and so copy lines into one).
constexpr std::int32_t kCreateLevel = 6;

std::int32_t Today() { return TodayDayNumber(); }

std::string Key(const std::string& text) { return UpperText(TrimText(text)); }

// The refusal of a change by a login that is not staff; empty for staff.
std::string NotStaff(TFunctionContext& c) {
  if ((c.Rights().Kind & lkStaff) != 0) return {};
  return c.Lan("¦Bare kontorets brukere kan endre bestillingsordrer¦Only office users may change "
               "purchase orders¦Berre kontoret sine brukarar kan endre bestillingsordrar¦¦");
}

std::vector<std::string> SplitFields(const std::string& text, char sep) { return SeparatedFields(text, sep); }

// Stamps the change date and the session's user on a record header.
template <class TRec>
void Stamp(TFunctionContext& c, TRec& r) {
  r.Header.ChangeDate = Today();
  r.Header.ChangedBy.set(Utf8Left(c.UserName(), 16));
}

bool ReadOrder(TFunctionContext& c, std::int32_t fp, TPORecord& order) {
  std::string data;
  if (fp <= 0 || !c.ReadRecord(c.TableNumber(kPOTable), fp, data) || !IsActiveRecord(data)) return false;
  order = RecordAs<TPORecord>(data);
  return true;
}

// The number series record (category "PO") of a code; 0 when there is none.
std::int32_t FindSeries(TFunctionContext& c, const std::string& code, TFKRecord& series) {
  const std::string wanted = Key(code);
  std::int32_t found = 0;
  if (wanted.empty()) return 0;
  c.ForEachRecord(c.TableNumber(kFKTable), [&](std::int32_t fp, std::string_view data) {
    if (!IsActiveRecord(data)) return true;
    const auto r = RecordAs<TFKRecord>(data);
    if (Key(r.Category.get()) != FKPurchaseOrderSeries || Key(r.Code.get()) != wanted) return true;
    series = r;
    found = fp;
    return false;
  });
  return found;
}

// Takes the receipts of an order's lines into stock and sets the order's
// receipt status. False when a record could not be stored.
bool TakeReceiptsIntoStock(TFunctionContext& c, std::int32_t orderFp, TPORecord& order) {
  const std::int32_t lineTable = c.TableNumber(kPOItemTable);
  const std::int32_t itemTable = c.TableNumber(kVareTable);
  std::vector<std::pair<std::int32_t, TPOItemRecord>> lines;
  c.ForEachRecord(lineTable, [&](std::int32_t fp, std::string_view data) {
    if (IsActiveRecord(data)) {
      const auto line = RecordAs<TPOItemRecord>(data);
      if (line.POFp == orderFp) lines.emplace_back(fp, line);
    }
    return true;
  });
  bool all = !lines.empty(), any = false, ok = true;
  for (auto& [fp, line] : lines) {
    const std::int32_t delta = line.Received - line.Booked;
    if (delta != 0 && line.VareFp > 0 && itemTable > 0) {
      std::string data;
      if (c.ReadRecord(itemTable, line.VareFp, data) && IsActiveRecord(data)) {
        auto item = RecordAs<TVareRecord>(data);
        item.PaaLager += delta;
        SettleItemCounts(item);
        Stamp(c, item);
        if (c.StoreRecord(itemTable, line.VareFp, RecordBytes(item)) <= 0) {
          ok = false;
          continue;
        }
      }
    }
    if (delta != 0) {
      line.Booked = line.Received;
      Stamp(c, line);
      if (c.StoreRecord(lineTable, fp, RecordBytes(line)) <= 0) ok = false;
    }
    if (line.Received < line.Ordered) all = false;
    if (line.Received > 0) any = true;
  }
  if (all || any) {
    order.Status = all ? POStatusReceived : POStatusPartReceived;
    order.ReceivedDay = Today();
  }
  return ok;
}

bool StoreOrder(TFunctionContext& c, std::int32_t fp, TPORecord& order) {
  Stamp(c, order);
  return c.StoreRecord(c.TableNumber(kPOTable), fp, RecordBytes(order)) > 0;
}

// 2003: I1 view, I2 new status, I3 order -> S1 the order's new line.
std::int32_t SetStatus(TFunctionContext& c, TQueryCall& q) {
  if (const std::string why = NotStaff(c); !why.empty()) return q.Refuse(why);
  const std::int32_t view = q.I1, status = q.I2, fp = q.I3;
  TPORecord order;
  if (!ReadOrder(c, fp, order)) return q.Refuse(c.Lan("¦Fant ikke ordren¦Order not found¦¦"));
  static const std::set<std::int32_t> allowed{POStatusReady, POStatusSent, POStatusReceived,
                                              POStatusDraft, POStatusCancelled, POStatusEnquirySent};
  if (!allowed.count(status))
    return q.Refuse(c.Lan("¦Ugyldig status¦Invalid status¦¦ ") + std::to_string(status));
  order.Status = status;
  if (status == POStatusReady) order.ReadyDay = Today();
  if (status == POStatusSent && order.SentSupplierDay <= 0) order.SentSupplierDay = Today();
  if (status == POStatusReceived && !TakeReceiptsIntoStock(c, fp, order))
    return q.Refuse(c.Lan("¦Kunne ikke lagre mottaket¦Could not store the receipt¦¦"));
  if (status == POStatusReceived) {
    order.Status = POStatusReceived;
    order.ReceivedDay = Today();
  }
  if (!StoreOrder(c, fp, order))
    return q.Refuse(c.Lan("¦Ordren er låst¦The order is locked¦¦"));
  q.S1 = c.ViewLineText(c.TableNo(), view, fp);
  q.S2.clear();
  q.S3.clear();
  return 1;
}

// 2004: I1 order -> I1 its status.
std::int32_t GetStatus(TFunctionContext& c, TQueryCall& q) {
  TPORecord order;
  if (!ReadOrder(c, q.I1, order)) return q.Refuse(c.Lan("¦Fant ikke ordren¦Order not found¦¦"));
  q.I1 = order.Status;
  return 1;
}

// 2009: S1 user; I1 view, I2 2, I3 order -> S1 the order's new line.
std::int32_t ReceiptDone(TFunctionContext& c, TQueryCall& q) {
  if (const std::string why = NotStaff(c); !why.empty()) return q.Refuse(why);
  const std::int32_t view = q.I1, fp = q.I3;
  TPORecord order;
  if (!ReadOrder(c, fp, order)) return q.Refuse(c.Lan("¦Fant ikke ordren¦Order not found¦¦"));
  if (!TakeReceiptsIntoStock(c, fp, order) || !StoreOrder(c, fp, order))
    return q.Refuse(c.Lan("¦Kunne ikke lagre mottaket¦Could not store the receipt¦¦"));
  q.S1 = c.ViewLineText(c.TableNo(), view, fp);
  q.S2.clear();
  q.S3.clear();
  return 1;
}

// 2012: I1 the new order, I2 the source order: the source's lines copied
// to the new order (received quantities, bookings and receipts cleared).
std::int32_t CopyLines(TFunctionContext& c, TQueryCall& q) {
  if (const std::string why = NotStaff(c); !why.empty()) return q.Refuse(why);
  if (c.UserLevel() < kCreateLevel) return q.Refuse(c.Denied(kCreateLevel));
  const std::int32_t target = q.I1, source = q.I2;
  TPORecord order;
  if (!ReadOrder(c, target, order) || !ReadOrder(c, source, order))
    return q.Refuse(c.Lan("¦Fant ikke ordren¦Order not found¦¦"));
  const std::int32_t lineTable = c.TableNumber(kPOItemTable);
  std::vector<TPOItemRecord> copies;
  c.ForEachRecord(lineTable, [&](std::int32_t, std::string_view data) {
    if (IsActiveRecord(data)) {
      auto line = RecordAs<TPOItemRecord>(data);
      if (line.POFp == source) copies.push_back(line);
    }
    return true;
  });
  std::int32_t copied = 0;
  for (auto& line : copies) {
    line.Header.RecNo = 0;
    line.Header.RecId = 0;
    line.Header.Flags = kFlagActive;
    line.POFp = target;
    line.Received = line.Booked = 0;
    line.BookInFp = 0;
    line.LastReceiptDay = 0;
    line.ReceiptLog.clear();
    Stamp(c, line);
    if (c.StoreRecord(lineTable, 0, RecordBytes(line)) > 0) ++copied;
  }
  q.I1 = copied;
  q.I2 = q.I3 = 0;
  return 1;
}

// 2014: S1 a series -> I1 its next sequence number (taken).
std::int32_t NextNumber(TFunctionContext& c, TQueryCall& q) {
  if (const std::string why = NotStaff(c); !why.empty()) return q.Refuse(why);
  TFKRecord series;
  const std::int32_t fp = FindSeries(c, q.S1, series);
  if (fp <= 0) return q.Refuse(c.Lan("¦Ukjent nummerserie¦Unknown number series¦¦ ") + q.S1);
  const std::int32_t next = std::max(series.Int193, 1);
  if (!NumberAfter(next, series.Int193)) return q.Refuse(NoFreeNumbers(c));
  Stamp(c, series);
  if (c.StoreRecord(c.TableNumber(kFKTable), fp, RecordBytes(series)) <= 0)
    return q.Refuse(c.Lan("¦Nummerserien er låst¦The number series is locked¦¦"));
  q.I1 = next;
  q.I2 = q.I3 = 0;
  return 1;
}

// 2015: S1 a series, I1 a sequence number -> I1 1 when it was the last
// number given out and so was taken back.
std::int32_t ReturnNumber(TFunctionContext& c, TQueryCall& q) {
  if (const std::string why = NotStaff(c); !why.empty()) return q.Refuse(why);
  TFKRecord series;
  const std::int32_t fp = FindSeries(c, q.S1, series);
  const std::int32_t number = q.I1;
  q.I1 = q.I2 = q.I3 = 0;
  if (fp <= 0 || number <= 0 || series.Int193 != std::int64_t{number} + 1) return 1;
  series.Int193 = number;
  Stamp(c, series);
  if (c.StoreRecord(c.TableNumber(kFKTable), fp, RecordBytes(series)) > 0) q.I1 = 1;
  return 1;
}

// 2016 and 2017: I1 a day -> S1 the accounts (projects) of the orders made
// since that day, each once, one per line.
std::int32_t TextList(TFunctionContext& c, TQueryCall& q, bool Accounts) {
  const std::int32_t from = q.I1;
  std::vector<std::string> texts;
  std::set<std::string> seen;
  c.ForEachRecord(c.TableNumber(kPOTable), [&](std::int32_t, std::string_view data) {
    if (!IsActiveRecord(data)) return true;
    const auto order = RecordAs<TPORecord>(data);
    if (order.CreatedDay < from) return true;
    const std::string text = TrimText(Accounts ? order.Account.get() : order.Project.get());
    if (!text.empty() && seen.insert(Key(text)).second) texts.push_back(text);
    return true;
  });
  std::sort(texts.begin(), texts.end());
  q.S1.clear();
  for (const auto& t : texts) q.S1 += t + "\r\n";
  q.I1 = static_cast<std::int32_t>(texts.size());
  return 1;
}

// The order list: to-date "|" series in the filter text; L1 supplier, L2
// the status choice, L3 the from day.
TListPredicate OrderList(TFunctionContext&, const TListRequest& r) {
  const auto fields = SplitFields(r.Filter, '|');
  const std::int32_t toDay = fields.empty() ? 0 : ParseDateText(fields[0]);
  const std::string series = fields.size() > 1 ? Key(fields[1]) : std::string();
  const std::int32_t supplier = r.L1, choice = r.L2, fromDay = r.L3;
  return [=](std::int32_t, std::string_view data) {
    if (data.size() < sizeof(TPORecord)) return false;
    const auto o = RecordAs<TPORecord>(data);
    if (supplier > 0 && o.LevFp != supplier) return false;
    if (!series.empty() && Key(o.Series.get()) != series) return false;
    const auto day = static_cast<std::int32_t>(std::floor(o.OrderDate));
    if (fromDay > 0 && day < fromDay) return false;
    if (toDay > 0 && day > toDay) return false;
    switch (choice) {
      case 0:
        return o.Status != POStatusReceived && o.Status != POStatusPartReceived &&
               o.Status != POStatusPosted && o.Status != POStatusCancelled;
      case 2: return o.Status == POStatusReceived || o.Status == POStatusPartReceived;
      case 3: return o.Status == POStatusPosted;
      case 4: return o.Status == POStatusCancelled;
      default: return true;
    }
  };
}

// The lines of one order: L3 the order.
TListPredicate LineList(TFunctionContext&, const TListRequest& r) {
  const std::int32_t order = r.L3;
  return [=](std::int32_t, std::string_view data) {
    return data.size() >= sizeof(TPOItemRecord) && RecordAs<TPOItemRecord>(data).POFp == order;
  };
}

// Only staff logins write or delete orders and lines.
std::string StaffOnlyWrites(TFunctionContext& c, TRecordAccess Access, std::int32_t,
                            std::string_view) {
  if (Access == TRecordAccess::Read) return {};
  return NotStaff(c);
}

// The rate of a currency code (category "VA"): blank or unknown codes count
// as the base currency (1).
double PurchaseCurrencyRate(TFunctionContext& c, const std::string& Code) {
  const std::string wanted = Key(Code);
  if (wanted.empty()) return 1.0;
  double rate = 1.0;
  c.ForEachRecord(c.TableNumber(kFKTable), [&](std::int32_t, std::string_view data) {
    if (!IsActiveRecord(data)) return true;
    const auto r = RecordAs<TFKRecord>(data);
    if (Key(r.Category.get()) != FKCurrency || Key(r.Code.get()) != wanted) return true;
    const double stored = r.Real205.get();
    rate = stored > 0 ? stored : 1.0;
    return false;
  });
  return rate;
}

std::string PurchaseFixed(double Value, int Decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", Decimals, Value);
  return buf;
}

TViewField PurchaseColumn(char Type, int Width, const char* Title) {
  return ViewColumn('S', 0, 0, Type, 'S', 4, Width, Title);
}

// The lines of one order (L3) in line order: view 11 for the edit form
// and the printout, view 12 for the receipt. Other views: the table's own.
bool OrderLineList(TFunctionContext& c, const TListRequest& r, TBuiltList& list) {
  if (r.ViewNo != POItemView::Print && r.ViewNo != POItemView::Receipt) return false;
  const std::int32_t order = r.L3;
  std::vector<std::pair<std::int32_t, TPOItemRecord>> lines;
  c.ForEachRecord(c.TableNo(), [&](std::int32_t fp, std::string_view data) {
    if (IsActiveRecord(data) && data.size() >= sizeof(TPOItemRecord)) {
      const auto line = RecordAs<TPOItemRecord>(data);
      if (line.POFp == order && order > 0) lines.emplace_back(fp, line);
    }
    return true;
  });
  std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) {
    return a.second.LineNo != b.second.LineNo ? a.second.LineNo < b.second.LineNo : a.first < b.first;
  });
  if (r.ViewNo == POItemView::Receipt) {
    list.Columns = {PurchaseColumn('A', 25, "¦Navn¦Name¦Namn¦¦"),
                    PurchaseColumn('A', 12, "¦Vare Nr¦Item No¦Vare Nr¦¦"),
                    PurchaseColumn('I', 6, "¦Bestilt¦Ordered¦Bestilt¦¦"),
                    PurchaseColumn('I', 6, "¦Mottatt¦Received¦Motteke¦¦"),
                    PurchaseColumn('A', 5, "¦Enhet¦Unit¦Eining¦¦"),
                    PurchaseColumn('A', 30, "¦Mottakslogg¦Receipt log¦Mottakslogg¦¦")};
    for (const auto& [fp, l] : lines) {
      TBuiltListLine line;
      line.Fp = fp;
      line.Cells = {l.Name.get(), l.PartNo.get(), std::to_string(l.Ordered),
                    std::to_string(l.Received), l.Unit.get(), l.ReceiptLog.get()};
      list.Lines.push_back(std::move(line));
    }
    return true;
  }
  const std::string filter = r.Filter;
  const std::size_t bar = filter.find('|');
  const std::string currency = bar == std::string::npos ? std::string() : TrimText(filter.substr(bar + 1));
  const double orderRate = PurchaseCurrencyRate(c, currency);
  list.Columns = {PurchaseColumn('I', 4, "¦Nr¦No¦Nr¦¦"),
                  PurchaseColumn('A', 12, "¦Vare Nr¦Item No¦Vare Nr¦¦"),
                  PurchaseColumn('A', 25, "¦Navn¦Name¦Namn¦¦"),
                  PurchaseColumn('I', 6, "¦Antall¦Quantity¦Tal¦¦"),
                  PurchaseColumn('J', 10, "¦Pris¦Price¦Pris¦¦"),
                  PurchaseColumn('J', 12, "¦Beløp¦Amount¦Beløp¦¦"),
                  PurchaseColumn('A', 5, "¦Valuta¦Currency¦Valuta¦¦"),
                  PurchaseColumn('A', 5, "¦Enhet¦Unit¦Eining¦¦")};
  for (const auto& [fp, l] : lines) {
    const double lineRate = PurchaseCurrencyRate(c, l.Currency.get());
    const double amount = l.Ordered * l.Price * lineRate / orderRate;
    TBuiltListLine line;
    line.Fp = fp;
    line.Cells = {std::to_string(l.LineNo), l.PartNo.get(), l.Name.get(), std::to_string(l.Ordered),
                  PurchaseFixed(l.Price, 2), PurchaseFixed(amount, 2), l.Currency.get(), l.Unit.get()};
    list.Lines.push_back(std::move(line));
  }
  return true;
}

// The items to order from a supplier (L3): its items below normal stock.
TListPredicate SupplierSuggestions(TFunctionContext&, const TListRequest& r) {
  const std::int32_t supplier = r.L3;
  return [supplier](std::int32_t, std::string_view data) {
    if (data.size() < sizeof(TVareRecord)) return false;
    const auto v = RecordAs<TVareRecord>(data);
    if (v.Deaktivert) return false;
    if (supplier <= 0 || (v.Lev1Fp != supplier && v.Lev2Fp != supplier)) return false;
    return v.PaaLager < v.NormalLager;
  };
}

}  // namespace

void RegisterPurchaseFunctions() {
  RegisterQueryFunction(kPOTable, POFn::SetStatus, SetStatus);
  RegisterQueryFunction(kPOTable, POFn::GetStatus, GetStatus);
  RegisterQueryFunction(kPOTable, POFn::ReceiptDone, ReceiptDone);
  RegisterQueryFunction(kPOTable, POFn::CopyLines, CopyLines);
  RegisterQueryFunction(kPOTable, POFn::NextNumber, NextNumber);
  RegisterQueryFunction(kPOTable, POFn::ReturnNumber, ReturnNumber);
  RegisterQueryFunction(kPOTable, POFn::AccountList,
                        [](TFunctionContext& c, TQueryCall& q) { return TextList(c, q, true); });
  RegisterQueryFunction(kPOTable, POFn::ProjectList,
                        [](TFunctionContext& c, TQueryCall& q) { return TextList(c, q, false); });
  RegisterListFilter(kPOTable, POView::ListType, OrderList);
  RegisterListFilter(kPOItemTable, POItemView::ListType, LineList);
  RegisterListBuilder(kPOItemTable, POItemView::ListType, OrderLineList);
  RegisterListFilter(kVareTable, VareView::SupplierSuggestionType, SupplierSuggestions);
  AddRecordHooks(kPOTable, TRecordHooks{StaffOnlyWrites, {}, {}, {}, {}});
  AddRecordHooks(kPOItemTable, TRecordHooks{StaffOnlyWrites, {}, {}, {}, {}});
}

void AddPurchaseViews(std::vector<TTableDef>& Catalog) {
  using R = TPORecord;
  using L = TPOItemRecord;
  if (TTableDef* t = CatalogTable(Catalog, kPOTable)) {
    // Column 3 (the order date) is the overview's sort column.
    TViewDef v = StandardView({
        ViewColumn('S', offsetof(R, PONr), 20, 'A', 'S', 8, 12, "¦PO Nr¦PO No¦¦"),
        ViewColumn('S', offsetof(R, Title), 60, 'A', 'S', 10, 30, "¦Tittel¦Title¦¦"),
        ViewColumn('T', offsetof(R, OrderDate), 8, 'D', 'F', 10, 16, "¦Dato¦Date¦¦"),
        ViewColumn('S', offsetof(R, LevName), 60, 'A', 'S', 10, 25, "¦Leverandør¦Supplier¦¦"),
        ViewColumn('L', offsetof(R, Status), 4, 'I', 'F', 3, 6, "Status"),
        ViewColumn('F', offsetof(R, OrderSum), 8, 'J', 'F', 8, 12, "Sum"),
        ViewColumn('S', offsetof(R, Currency), 30, 'A', 'S', 4, 6, "¦Valuta¦Currency¦¦"),
        ViewColumn('S', offsetof(R, Series), 30, 'A', 'S', 4, 8, "¦Gruppe¦Group¦¦"),
    });
    v.Name = "¦Bestillingsordrer¦Purchase orders¦¦";
    t->Views = {v};
  }
  if (TTableDef* t = CatalogTable(Catalog, kPOItemTable)) {
    const auto lineColumns = [](bool Booked) {
      std::vector<TViewField> f{
          ViewColumn('L', offsetof(L, LineNo), 4, 'I', 'F', 3, 4, "¦Nr¦No¦¦"),
          ViewColumn('S', offsetof(L, PartNo), 30, 'A', 'S', 6, 12, "¦Vare Nr¦Item No¦¦"),
          ViewColumn('S', offsetof(L, Name), 40, 'A', 'S', 10, 25, "¦Navn¦Name¦¦"),
          ViewColumn('L', offsetof(L, Ordered), 4, 'I', 'F', 4, 6, "¦Bestilt¦Ordered¦¦"),
          ViewColumn('L', offsetof(L, Received), 4, 'I', 'F', 4, 6, "¦Mottatt¦Received¦¦"),
          ViewColumn('F', offsetof(L, Price), 8, 'J', 'F', 6, 10, "¦Pris¦Price¦¦"),
          ViewColumn('S', offsetof(L, Currency), 30, 'A', 'S', 4, 6, "¦Valuta¦Currency¦¦"),
          ViewColumn('S', offsetof(L, Unit), 6, 'A', 'S', 3, 5, "¦Enhet¦Unit¦¦"),
      };
      if (Booked) f.push_back(ViewColumn('L', offsetof(L, Booked), 4, 'I', 'F', 4, 6, "¦På lager¦In stock¦¦"));
      return f;
    };
    TViewDef standard = StandardView(lineColumns(false));
    standard.Name = "¦Bestilte varer¦Ordered parts¦¦";
    TViewDef print{"¦Ordrelinjer¦Order lines¦¦", lineColumns(false), POItemView::Print};
    TViewDef exportView{"¦Eksport¦Export¦¦", lineColumns(true), POItemView::Export};
    t->Views = {standard, print, exportView};
  }
}
