// The lists of distributing orders among the sub-packers:
//  - "USER" view type 1002, view 1003, filter "S": one line per active user
//    marked as sub-packer, in record order: name, GLN, the record number of
//    its member (0: none); the line's record number is the user's.
//  - "Levering" view type 1019, view 1025, L2 an order: the deliveries
//    announced for that order (distributed from it), in record order:
//    number, quantity, main group, sub group, unit, GLN, note; the line's
//    record number is the delivery's. A member's or customer's login sees
//    only its own member's deliveries.
//  - "Levering" view type 1013, view 1, L1 a producer (member record
//    number), filter the pasted order ("order number|", then a line per
//    item: "quantity|item number|delivery day|"): the producer's announced
//    deliveries not yet received into store nor rejected, dated from the
//    earliest delivery day the order names or from today when that is
//    earlier (or none is named), by date: number, date, quantity, unit,
//    main group, sub group, kg, note; walked through the member index. A
//    member's or customer's login sees its own member's only.
// Any other "USER" list of view type 1002 is the table's ordinary list.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/lib/MyString.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyTime.h"
#include "records/deliveries/LeveringRecord.h"
#include "records/shell/UserRecord.h"
#include "standin/FunctionRegistry.h"
#include "standin/RecordHeader.h"
#include "standin/RecordHooks.h"
#include "standin/TableCatalog.h"
#include "standin/TableIndexes.h"

namespace order_subpacker_lists {

constexpr std::int16_t kListType = 1002;
constexpr std::int16_t kSubPackerView = 1003;

TViewField Column(char Type, int Width, const char* Title) {
  return ViewColumn('S', 0, 0, Type, 'S', 4, Width, Title);
}

std::string OneLine(std::string Text) {
  for (char& ch : Text)
    if (ch == '\r' || ch == '\n' || ch == '\t') ch = ' ';
  return TrimText(Text);
}

bool SubPackers(TFunctionContext& c, const TListRequest& q, TBuiltList& List) {
  if (q.ViewNo != kSubPackerView || UpperText(TrimText(q.Filter)) != "S") return false;
  List.Columns = {Column('A', 30, "¦Pakkeri¦Packery¦Pakkeri¦¦"), Column('A', 16, "GLN"),
                  Column('L', 10, "¦Medlem fp¦Member fp¦Medlem fp¦¦")};
  const std::int32_t table = c.TableNumber("USER");
  if (table <= 0) return true;
  c.ForEachRecord(table, [&](std::int32_t fp, std::string_view data) {
    if (data.size() < sizeof(TUserRecord)) return true;
    TUserRecord u;
    std::memcpy(&u, data.data(), sizeof u);
    if (!(u.Header.Flags & kFlagActive) || u.IsSubPacker != 1) return true;
    // The name is the first part of the sub-packer's address
    // (name|address|postcode|city), else the user's name.
    const std::string address = u.SubPackerAddress.get();
    std::string name = TrimText(address.substr(0, address.find('|')));
    if (name.empty()) name = TrimText(u.Name.get());
    for (char& ch : name)
      if (ch == '\r' || ch == '\n') ch = ' ';
    std::int64_t gln = 0;
    std::memcpy(&gln, &u.GLN, sizeof gln);
    TBuiltListLine line;
    line.Fp = fp;
    line.Cells = {name, gln > 0 ? std::to_string(gln) : std::string(), std::to_string(u.MemberRecNo)};
    List.Lines.push_back(std::move(line));
    return true;
  });
  return true;
}

constexpr std::int16_t kAnnouncedType = 1019;
constexpr std::int16_t kAnnouncedOfOrderView = 1025;

std::string Number(double Value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.0f", Value);
  return text;
}

bool AnnouncedOfOrder(TFunctionContext& c, const TListRequest& q, TBuiltList& List) {
  if (q.ViewNo != kAnnouncedOfOrderView) return false;
  List.Columns = {Column('L', 7, "¦LevNr¦Del.No¦LevNr¦¦"), Column('L', 8, "¦Antall¦Quantity¦Tal¦¦"),
                  Column('A', 12, "¦Hovedgruppe¦Main group¦Hovudgruppe¦¦"),
                  Column('A', 12, "¦Undergruppe¦Sub group¦Undergruppe¦¦"), Column('A', 10, "¦Enhet¦Unit¦Eining¦¦"),
                  Column('A', 16, "GLN"), Column('A', 30, "¦Anmerk¦Note¦Merknad¦¦")};
  const std::int32_t table = c.TableNumber("Levering");
  if (table <= 0 || q.L2 <= 0) return true;
  const std::int32_t own = ListOwnMember(c);
  c.ForEachRecordWhere(table, table_index::DeliveryOrder, TIndexRange::Equal(q.L2),
                       [&](std::int32_t fp, std::string_view data) {
                         if (data.size() < sizeof(TLeveringRecord)) return true;
                         TLeveringRecord l;
                         std::memcpy(&l, data.data(), sizeof l);
                         if (!(l.Header.Flags & kFlagActive) || l.BestillingFp != q.L2) return true;
                         if (own != 0 && l.MedlemFp != own) return true;
                         TBuiltListLine line;
                         line.Fp = fp;
                         line.Cells = {std::to_string(l.LeveringNr), Number(l.AntKasser),
                                       TrimText(l.Hovedgruppe.get()), TrimText(l.Undergruppe.get()),
                                       TrimText(l.Enhet.get()),
                                       l.PakkeriGLN > 0 ? std::to_string(l.PakkeriGLN) : std::string(),
                                       OneLine(l.Anmerkning.get())};
                         List.Lines.push_back(std::move(line));
                         return true;
                       });
  return true;
}

constexpr std::int16_t kProducerAnnouncedType = 1013;
constexpr std::int16_t kProducerAnnouncedView = 1;

// The earliest delivery day the pasted order names (third field of each
// item line; the first line is the order number); 0 when none.
std::int32_t EarliestOrderDay(const std::string& Filter) {
  std::int32_t earliest = 0;
  std::size_t start = 0;
  bool first = true;
  while (start <= Filter.size()) {
    std::size_t end = Filter.find_first_of("\r\n", start);
    if (end == std::string::npos) end = Filter.size();
    const std::string line = Filter.substr(start, end - start);
    start = end + 1;
    if (TrimText(line).empty()) continue;
    if (first) {
      first = false;
      continue;
    }
    std::vector<std::string> fields(1);
    for (char ch : line) {
      if (ch == '|')
        fields.emplace_back();
      else
        fields.back() += ch;
    }
    if (fields.size() < 3) continue;
    std::int32_t day = 0;
    if (!ParseIntText(TrimText(fields[2]), day) || day < 1) continue;
    if (earliest == 0 || day < earliest) earliest = day;
  }
  return earliest;
}

std::string Fixed(double Value, int Decimals) {
  char text[48];
  std::snprintf(text, sizeof text, "%.*f", Decimals, Value);
  return text;
}

bool AnnouncedOfProducer(TFunctionContext& c, const TListRequest& q, TBuiltList& List) {
  if (q.ViewNo != kProducerAnnouncedView) return false;
  List.Columns = {Column('L', 7, "¦LevNr¦Del.No¦LevNr¦¦"), Column('A', 10, "¦Dato¦Date¦Dato¦¦"),
                  Column('L', 8, "¦Antall¦Quantity¦Tal¦¦"), Column('A', 10, "¦Enhet¦Unit¦Eining¦¦"),
                  Column('A', 12, "¦Hovedgruppe¦Main group¦Hovudgruppe¦¦"),
                  Column('A', 12, "¦Undergruppe¦Sub group¦Undergruppe¦¦"), Column('L', 9, "Kg"),
                  Column('A', 30, "¦Anmerk¦Note¦Merknad¦¦")};
  const std::int32_t table = c.TableNumber("Levering");
  const std::int32_t producer = ListMemberFor(c, q.L1);
  if (table <= 0 || producer <= 0) return true;
  const std::int32_t today = TodayDayNumber();
  const std::int32_t named = EarliestOrderDay(q.Filter);
  const std::int32_t from = named > 0 && named < today ? named : today;
  struct TFound {
    double Date;
    TBuiltListLine Line;
  };
  std::vector<TFound> found;
  c.ForEachRecordWhere(table, table_index::DeliveryMember, TIndexRange::Equal(producer),
                       [&](std::int32_t fp, std::string_view data) {
                         if (data.size() < sizeof(TLeveringRecord)) return true;
                         TLeveringRecord l;
                         std::memcpy(&l, data.data(), sizeof l);
                         if (!(l.Header.Flags & kFlagActive) || l.MedlemFp != producer) return true;
                         if (l.DatoInn > 0 || l.Vraket != 0) return true;
                         if (static_cast<std::int32_t>(l.LeveringsDato) < from) return true;
                         TFound f;
                         f.Date = l.LeveringsDato;
                         f.Line.Fp = fp;
                         f.Line.Cells = {std::to_string(l.LeveringNr),
                                         DateText(true, true, l.LeveringsDato),
                                         Number(l.AntKasser),
                                         TrimText(l.Enhet.get()),
                                         TrimText(l.Hovedgruppe.get()),
                                         TrimText(l.Undergruppe.get()),
                                         Fixed(l.KgEstimert, 1),
                                         OneLine(l.Anmerkning.get())};
                         found.push_back(std::move(f));
                         return true;
                       });
  std::stable_sort(found.begin(), found.end(),
                   [](const TFound& a, const TFound& b) { return a.Date < b.Date; });
  for (TFound& f : found) List.Lines.push_back(std::move(f.Line));
  return true;
}

}  // namespace order_subpacker_lists

void RegisterOrderSubPackerLists() {
  RegisterListBuilder("USER", order_subpacker_lists::kListType, order_subpacker_lists::SubPackers);
  RegisterListBuilder("Levering", order_subpacker_lists::kAnnouncedType, order_subpacker_lists::AnnouncedOfOrder,
                      TListReach::OwnRecords);
  RegisterListBuilder("Levering", order_subpacker_lists::kProducerAnnouncedType,
                      order_subpacker_lists::AnnouncedOfProducer, TListReach::OwnRecords);
}
