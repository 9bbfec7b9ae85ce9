// The stand-in's part in the private deliveries (table "LevPrivat"):
//
// - list view type 1002 (view 1): the private deliveries of one member (L1
//   the member's record number, 0 every member) from day L2 to day L3 (0:
//   open), filter a type letter ("Ø" ecological, "I" not ecological, "A"
//   or blank all), then "|" main group "|" sub group "|" (blank: any);
//   columns member number, date, member name, buyer, main group, sub
//   group, class, kg, kr, picking-stop date, ecological; newest first;
// - the line a save returns and the one-line request in the same columns.
//
// The list reads the member's records through the member index, else the
// period's through the date index. A member's own login gets the lines of
// its own member only, whatever member the request names (the rights
// table's owner rule decides reads and writes of single records).

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "records/deliveries/LevPrivatRecord.h"
#include "standin/FunctionHelpers.h"
#include "standin/FunctionRegistry.h"
#include "standin/RecordHeader.h"
#include "standin/RecordHooks.h"
#include "standin/TableCatalog.h"
#include "standin/TableIndexes.h"

namespace standin_private_deliveries {

constexpr const char* kLevPrivat = "LevPrivat";

// What the overview asks for.
struct TPrivateQuery {
  std::int32_t RecMask = 1, Member = 0, From = 0, To = 0;
  char Type = 'A';  // 'O' ecological, 'I' not ecological, 'A' all
  std::string Main, Sub;
};

TPrivateQuery PrivateQueryOf(const TListRequest& r, std::int32_t Member) {
  TPrivateQuery q;
  const std::vector<std::string> f = BarFields(r.Filter, 3);
  q.RecMask = r.RecMask;
  q.Member = Member;
  q.From = r.L2;
  q.To = r.L3;
  const std::string type = TrimText(f[0]);
  if (type == "Ø" || type == "ø" || CodeKey(type) == "E")
    q.Type = 'O';
  else if (CodeKey(type) == "I")
    q.Type = 'I';
  q.Main = CodeKey(f[1]);
  q.Sub = CodeKey(f[2]);
  return q;
}

bool WantedByMask(const TRecordHeader& Header, std::int32_t RecMask) {
  const bool active = (Header.Flags & RecFlagActive) != 0;
  const bool activeWanted = (RecMask & 1) != 0 || RecMask == 0;
  const bool deletedWanted = (RecMask & 2) != 0;
  return active ? activeWanted : deletedWanted;
}

bool PrivateWanted(const TPrivateQuery& q, const TLevPrivatRecord& p) {
  if (!WantedByMask(p.Header, q.RecMask)) return false;
  if (q.Member > 0 && p.MedlemFp != q.Member) return false;
  if ((q.From > 0 && p.Dato < q.From) || (q.To > 0 && p.Dato > q.To)) return false;
  if (q.Type == 'O' && p.Okologisk == 0) return false;
  if (q.Type == 'I' && p.Okologisk != 0) return false;
  if (!q.Main.empty() && CodeKey(p.Hovedgruppe.get()) != q.Main) return false;
  return q.Sub.empty() || CodeKey(p.Undergruppe.get()) == q.Sub;
}

std::string DayCell(std::int32_t Day) { return Day > 0 ? DateText(true, true, Day) : std::string(); }

std::string ClassCell(std::uint8_t Klasse) {
  switch (Klasse) {
    case LevPrivatClass::Class1: return "1";
    case LevPrivatClass::Class2: return "2";
    case LevPrivatClass::Press: return "Press";
    default: return "";
  }
}

std::vector<std::string> PrivateCells(const TLevPrivatRecord& p) {
  return {std::to_string(p.MedlemsNr),
          DayCell(p.Dato),
          TrimText(p.MedlemName.get()),
          TrimText(p.Til.get()),
          TrimText(p.Hovedgruppe.get()),
          TrimText(p.Undergruppe.get()),
          ClassCell(p.Klasse),
          FloatText(1, p.Kg),
          FloatText(2, p.Kr),
          DayCell(p.Hentefrist),
          p.Okologisk != 0 ? "X" : ""};
}

std::vector<TViewField> PrivateColumns() {
  using R = TLevPrivatRecord;
  return {
      ViewColumn('L', offsetof(R, MedlemsNr), 4, 'J', 'S', 4, 8, "¦Medlem¦Member¦Medlem¦¦"),
      ViewColumn('N', offsetof(R, Dato), 4, 'D', 'F', 10, 10, "¦Dato¦Date¦Dato¦¦"),
      ViewColumn('S', offsetof(R, MedlemName), 60, 'A', 'S', 10, 24, "¦Navn¦Name¦Namn¦¦"),
      ViewColumn('S', offsetof(R, Til), 60, 'A', 'S', 10, 24, "¦Til¦To¦Til¦¦"),
      ViewColumn('S', offsetof(R, Hovedgruppe), 30, 'A', 'S', 6, 12,
                 "¦Hovedgruppe¦Main group¦Hovudgruppe¦¦"),
      ViewColumn('S', offsetof(R, Undergruppe), 30, 'A', 'S', 6, 12,
                 "¦Undergruppe¦Subgroup¦Sort¦¦"),
      ViewColumn('B', offsetof(R, Klasse), 1, 'A', 'S', 4, 6, "¦Klasse¦Class¦Klasse¦¦"),
      ViewColumn('F', offsetof(R, Kg), 8, 'J', 'S', 6, 10, "Kg"),
      ViewColumn('F', offsetof(R, Kr), 8, 'J', 'S', 6, 10, "Kr"),
      ViewColumn('N', offsetof(R, Hentefrist), 4, 'D', 'F', 10, 10, "Hentefrist"),
      ViewColumn('B', offsetof(R, Okologisk), 1, 'A', 'S', 3, 4, "¦Øko¦Eco¦Øko¦¦"),
  };
}

struct TLine {
  std::int32_t Day;
  TBuiltListLine Line;
};

// The overview's list: the member's (or, for the office, every member's)
// private deliveries of the period, newest first.
bool PrivateList(TFunctionContext& c, const TListRequest& r, TBuiltList& List) {
  if (r.ViewNo != LevPrivatView::Overview) return false;
  List.Columns = PrivateColumns();
  const std::int32_t member = ListMemberFor(c, r.L1);
  if (member < 0) return true;
  const TPrivateQuery q = PrivateQueryOf(r, member);
  const std::int32_t table = c.TableNo();
  std::vector<TLine> lines;
  const TFunctionContext::TVisit visit = [&](std::int32_t fp, std::string_view bytes) {
    if (bytes.size() < sizeof(TLevPrivatRecord)) return true;
    const auto p = RecordAs<TLevPrivatRecord>(bytes);
    if (!PrivateWanted(q, p) || !c.MayRead(table, fp, bytes)) return true;
    TLine line{p.Dato, {}};
    line.Line.Fp = fp;
    line.Line.Cells = PrivateCells(p);
    lines.push_back(std::move(line));
    return static_cast<std::int32_t>(lines.size()) < c.MaxRequestRecords();
  };
  if (q.Member > 0)
    c.ForEachRecordWhere(table, table_index::PrivateDeliveryMember, TIndexRange::Equal(q.Member),
                         visit);
  else if (q.From > 0 || q.To > 0)
    c.ForEachRecordWhere(
        table, table_index::PrivateDeliveryDate,
        TIndexRange::Between(q.From > 0 ? q.From : std::numeric_limits<std::int32_t>::min(),
                             q.To > 0 ? q.To : std::numeric_limits<std::int32_t>::max()),
        visit);
  else
    c.ForEachRecord(table, visit);
  std::stable_sort(lines.begin(), lines.end(), [](const TLine& a, const TLine& b) {
    if (a.Day != b.Day) return a.Day > b.Day;
    return a.Line.Fp > b.Line.Fp;
  });
  for (TLine& l : lines) List.Lines.push_back(std::move(l.Line));
  return true;
}

bool PrivateViewLine(TFunctionContext&, std::int32_t ViewNo, std::int32_t, std::string_view Record,
                     std::string& Line) {
  if (ViewNo != LevPrivatView::Overview) return false;
  Line.clear();
  if (!IsActiveRecord(Record) || Record.size() < sizeof(TLevPrivatRecord)) return true;
  const std::vector<std::string> cells = PrivateCells(RecordAs<TLevPrivatRecord>(Record));
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (i > 0) Line += '\r';
    Line += cells[i];
  }
  return true;
}

}  // namespace standin_private_deliveries

void RegisterPrivateDeliveryFunctions() {
  using namespace standin_private_deliveries;
  // A member's own login lists its own private deliveries.
  RegisterListBuilder(kLevPrivat, LevPrivatView::ListType, PrivateList, TListReach::OwnRecords);
  RegisterViewLineHook(kLevPrivat, PrivateViewLine);
}
