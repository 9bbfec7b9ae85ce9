// The stand-in server's lists of EDI lines ("EDIItem") for the EDI order
// workbench, and the rule that keeps a sub-packer to the lines it handles.
//
//   list 1002, view 11   the workbench: P2 and P3 (the wire's L2 and L3) the
//                        first and the last day of the lines' message date
//                        (0: open), the filter "A|sales organisation||GLN":
//                        "A" also lists lines whose order is delivered (its
//                        packed quantity above 0), a sales organisation keeps
//                        its lines, a GLN above 0 the lines that packing
//                        house handles
//   list 1002, view 101  the lines of one message (P1, the wire's L1), or,
//                        with the filter "A||||<order number>", the lines of
//                        that order number
//
// Both views show the same columns; the workbench relies on column 1 (the
// order number), 4 (the message date; it sorts by it), 13 ("#Y" when the
// line is ready), 14 (blank until the order response was sent, then its
// time) and 15 (the load identifier). Each line's tag is the format of its
// message (1 EDIFACT, 2 Dedip2 XML, 4 ZADO XML). A save with one of these
// view numbers returns the line in the same columns.
//
// A sub-packer's login reads, lists and writes only the lines whose
// handling packing house (the line's handled-by GLN) is its own packing
// house (the GLN of its user record), and stores no line handled by
// another; a sub-packer without a GLN reaches no line.

#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "records/orders/BestillingRecord.h"
#include "records/orders/EDIItemRecord.h"
#include "records/shell/UserRecord.h"
#include "standin/FunctionHelpers.h"
#include "standin/FunctionRegistry.h"
#include "standin/RecordHeader.h"
#include "standin/RecordHooks.h"
#include "standin/Rights.h"
#include "standin/TableCatalog.h"
#include "standin/TableIndexes.h"

// A named namespace: the folder's sources are compiled in unity batches.
namespace edi_line_lists {

constexpr const char* kLines = "EDIItem";
constexpr const char* kOrders = "Bestilling";
constexpr std::int16_t kListType = 1002;
constexpr std::int32_t kWorkbenchView = 11;
constexpr std::int32_t kMessageView = 101;

TViewField Column(char Type, int Width, const char* Title) {
  // The cells are worked out; the header entry is what counts.
  return ViewColumn('S', 0, 0, Type, 'S', Type == 'A' ? 6 : 4, Width, Title);
}

std::vector<TViewField> Columns() {
  return {Column('A', 20, "¦Kunde¦Buyer¦Kunde¦¦"),
          Column('A', 12, "¦Ordrenr¦Order no¦Ordrenr¦¦"),
          Column('J', 5, "¦Linje¦Line¦Linje¦¦"),
          Column('A', 24, "¦Vare bestilt¦Item ordered¦Vare bestilt¦¦"),
          Column('D', 10, "¦Dato¦Date¦Dato¦¦"),
          Column('D', 10, "¦Leveres¦Delivery¦Leverast¦¦"),
          Column('J', 6, "¦Antall¦Quantity¦Antal¦¦"),
          Column('A', 24, "¦Vare levert¦Item delivered¦Vare levert¦¦"),
          Column('J', 6, "¦Ant. lev.¦Qty deliv.¦Ant. lev.¦¦"),
          Column('A', 14, "GTIN"),
          Column('A', 10, "¦Status¦Status¦Status¦¦"),
          Column('A', 12, "¦Resultat¦Result¦Resultat¦¦"),
          Column('A', 14, "¦Håndteres av¦Handled by¦Handterast av¦¦"),
          Column('A', 4, "¦Klar¦Ready¦Klar¦¦"),
          Column('A', 14, "¦Bekreftet¦Confirmed¦Stadfesta¦¦"),
          Column('A', 12, "¦LasteID¦Load ID¦LasteID¦¦"),
          Column('A', 14, "¦Låst (RTP)¦Locked (RTP)¦Låst (RTP)¦¦"),
          Column('A', 10, "¦Betalingsref.¦Payment ref.¦Betalingsref.¦¦"),
          Column('J', 6, "¦Bestilling¦Order¦Bestilling¦¦"),
          Column('J', 6, "¦Fraktbrev¦Waybill¦Fraktbrev¦¦"),
          Column('A', 8, "¦Salgs.Org¦Sales org.¦Sals.Org¦¦")};
}

std::string Day(double Date) { return Date >= 1 ? DateText(true, true, std::floor(Date)) : ""; }

std::string Time(double Date) {
  return Date > 0 ? DateText(true, true, std::floor(Date)) + " " +
                        TimeText(false, Date - std::floor(Date))
                  : "";
}

std::string Number(std::int32_t N) { return N != 0 ? std::to_string(N) : std::string(); }

std::vector<std::string> Cells(const TEDIItemRecord& r) {
  return {TrimText(r.BuyerName.get()),
          TrimText(r.OrderNo.get()),
          std::to_string(r.LineId),
          TrimText(r.ItemNameOrdered.get()),
          Day(r.MessageDate),
          Day(r.DeliveryDate),
          std::to_string(r.QuantityOrdered),
          TrimText(r.ItemNameDeliver.get()),
          std::to_string(r.QuantityDeliver),
          TrimText(r.GtinOrdered.get()),
          TrimText(r.StatusText.get()),
          TrimText(r.ResultText.get()),
          TrimText(r.PackingHouseName.get()),
          r.Ready ? "#Y" : "",
          Time(r.Confirmed),
          TrimText(r.LoadId.get()),
          Time(r.LockedAt),
          TrimText(r.PaymentRef.get()),
          Number(r.BestillingFp),
          Number(r.FraktBrevFp),
          TrimText(r.SalesOrg.get())};
}

std::string LineText(const TEDIItemRecord& r) {
  std::string line;
  const std::vector<std::string> cells = Cells(r);
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (i > 0) line += '\r';
    line += cells[i];
  }
  return line;
}

TBuiltListLine BuiltLine(std::int32_t Fp, const TEDIItemRecord& r) {
  TBuiltListLine line;
  line.Fp = Fp;
  line.Cells = Cells(r);
  line.Tag = r.Format;
  return line;
}

// The GLN of the packing house a sub-packer's login handles: its user
// record's GLN; -1 (no line) when it has none. 0 for the other logins (no
// restriction).
std::int64_t SubPackerGln(TFunctionContext& C) {
  if (C.Rights().Kind != lkSubPacker) return 0;
  std::string stored;
  if (!C.UserRecord(stored) || stored.size() < sizeof(TUserRecord)) return -1;
  const std::int64_t gln = RecordAs<TUserRecord>(stored).GLN;
  return gln > 0 ? gln : -1;
}

// Whether an order made from a line was delivered (its packed quantity
// above 0).
bool OrderDelivered(TFunctionContext& C, std::int32_t Orders, std::int32_t Fp) {
  if (Orders <= 0 || Fp <= 0) return false;
  std::string data;
  if (!C.ReadRecord(Orders, Fp, data) || !IsActiveRecord(data)) return false;
  return RecordAs<TBestillingRecord>(data).AntallPakket > 0;
}

bool WorkbenchList(TFunctionContext& C, const TListRequest& R, TBuiltList& List) {
  const std::int32_t lines = C.TableNumber(kLines);
  if (lines <= 0) return false;
  List.Columns = Columns();
  const std::int64_t own = SubPackerGln(C);
  if (own < 0) return true;

  if (R.ViewNo == kMessageView) {
    const std::vector<std::string> f = BarFields(R.Filter, 5);
    const bool byOrderNo = UpperText(TrimText(f[0])) == "A" && !TrimText(f[4]).empty();
    auto visit = [&](std::int32_t fp, std::string_view data) {
      if (!IsActiveRecord(data) || data.size() < sizeof(TEDIItemRecord)) return true;
      const auto r = RecordAs<TEDIItemRecord>(data);
      if (own > 0 && r.GlnPackingHouse != own) return true;
      if (byOrderNo ? CodeKey(r.OrderNo.get()) != CodeKey(f[4]) : r.EdiFp != R.L1) return true;
      List.Lines.push_back(BuiltLine(fp, r));
      return true;
    };
    if (byOrderNo)
      C.ForEachRecordWherePausing(lines, table_index::EdiLineOrderNo,
                                  TIndexRange::Code(TrimText(f[4])), visit);
    else if (R.L1 > 0)
      C.ForEachRecordWherePausing(lines, table_index::EdiLineMessage, TIndexRange::Equal(R.L1),
                                  visit);
    return true;
  }

  // The workbench (view 11, and any other view of the type).
  const std::vector<std::string> f = BarFields(R.Filter, 4);
  const bool all = UpperText(TrimText(f[0])) == "A";
  const std::string salesOrg = CodeKey(f[1]);
  std::int64_t gln = 0;
  if (!ParseInt64Text(TrimText(f[3]), gln) || gln < 0) gln = 0;
  if (own > 0) gln = own;
  const std::int32_t first = R.L2, last = R.L3;
  const std::int32_t orders = all ? 0 : C.TableNumber(kOrders);
  auto visit = [&](std::int32_t fp, std::string_view data) {
    if (!IsActiveRecord(data) || data.size() < sizeof(TEDIItemRecord)) return true;
    const auto r = RecordAs<TEDIItemRecord>(data);
    const auto day = static_cast<std::int32_t>(std::floor(r.MessageDate));
    if ((first > 0 && day < first) || (last > 0 && day > last)) return true;
    if (!salesOrg.empty() && CodeKey(r.SalesOrg.get()) != salesOrg) return true;
    if (gln > 0 && r.GlnPackingHouse != gln) return true;
    if (!all && OrderDelivered(C, orders, r.BestillingFp)) return true;
    List.Lines.push_back(BuiltLine(fp, r));
    return true;
  };
  if (first > 0 || last > 0)
    C.ForEachRecordWherePausing(
        lines, table_index::EdiLineDate,
        TIndexRange::Between(first > 0 ? first : -1e9, last > 0 ? last + 0.999999 : 1e9), visit);
  else
    C.ForEachRecordPausing(lines, visit);
  return true;
}

bool WorkbenchLine(TFunctionContext&, std::int32_t ViewNo, std::int32_t, std::string_view Record,
                   std::string& Line) {
  if (ViewNo != kWorkbenchView && ViewNo != kMessageView) return false;
  Line = IsActiveRecord(Record) && Record.size() >= sizeof(TEDIItemRecord)
             ? LineText(RecordAs<TEDIItemRecord>(Record))
             : std::string();
  return true;
}

// A sub-packer's login reaches the lines its packing house handles.
std::string AllowLine(TFunctionContext& C, TRecordAccess, std::int32_t, std::string_view Record) {
  const std::int64_t own = SubPackerGln(C);
  if (own == 0) return {};
  if (own > 0 && Record.size() >= sizeof(TEDIItemRecord) &&
      RecordAs<TEDIItemRecord>(Record).GlnPackingHouse == own)
    return {};
  return C.Lan(
      "¦Linjen håndteres av et annet pakkeri¦The line is handled by another packing "
      "house¦Linja vert handtert av eit anna pakkeri¦¦");
}

// ... and stores no line for another packing house.
std::string KeepLineOwn(TFunctionContext& C, std::int32_t Fp, std::string& Record) {
  return AllowLine(C, TRecordAccess::Write, Fp, Record);
}

}  // namespace edi_line_lists

void AddEdiLineViews(std::vector<TTableDef>& Catalog) {
  using namespace edi_line_lists;
  TTableDef* t = CatalogTable(Catalog, kLines);
  if (!t) return;
  for (const std::int32_t number : {kWorkbenchView, kMessageView}) {
    TViewDef v;
    v.Name = "¦EDI-linjer¦EDI lines¦EDI-linjer¦¦";
    v.Fields = Columns();
    v.Number = number;
    t->Views.push_back(v);
  }
}

void RegisterEdiLineListFunctions() {
  using namespace edi_line_lists;
  RegisterListBuilder(kLines, kListType, WorkbenchList);
  RegisterViewLineHook(kLines, WorkbenchLine);
  TRecordHooks hooks;
  hooks.Allow = AllowLine;
  hooks.BeforeStore = KeepLineOwn;
  AddRecordHooks(kLines, std::move(hooks));
}
