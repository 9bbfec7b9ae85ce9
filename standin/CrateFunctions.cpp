// The stand-in server's packaging functions: the weighed crates of the
// deliveries (table "KasseVegd") that the scale forms store one by one, and
// the crate orders (table "KasseBest"): the list of every movement of empty
// packaging to and from the members (with the packaging that came back with
// deliveries), the sums per member and unit, and the opening statuses.
//
// Access: office logins follow the rights table (Rights.cpp). A member's own
// login reads the crate orders of its own member and the weighed crates of
// its own deliveries; of its writes only a new order of kind 1 for itself
// is taken, with the fields the office fills (allotted, approved, handed
// out) left empty.

#include <algorithm>
#include <cstddef>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "records/deliveries/KasseRecords.h"
#include "records/deliveries/LeveringRecord.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "records/members/MedlemRecord.h"
#include "standin/FunctionHelpers.h"
#include "standin/FunctionRegistry.h"
#include "standin/RecordHeader.h"
#include "standin/RecordHooks.h"
#include "standin/TableCatalog.h"
#include "standin/TableIndexes.h"

namespace crate_functions {

constexpr const char* kOrders = "KasseBest";
constexpr const char* kCrates = "KasseVegd";
constexpr const char* kDeliveries = "Levering";
constexpr const char* kMembers = "Medlem";

constexpr const char* kDeliveryNotFound =
    "¦Levering ikke funnet¦Delivery not found¦Levering ikkje funnen¦¦";

std::int32_t DayOf(double DateTime) { return static_cast<std::int32_t>(std::floor(DateTime)); }

// The movement filter: kind letter, unit and route, as keys.
struct TMovementFilter {
  std::string Kind, Unit, Route;
};

TMovementFilter MovementFilterOf(const std::string& Filter) {
  const std::vector<std::string> parts = BarFields(Filter, 3);
  return {CodeKey(parts[0]), CodeKey(parts[1]), CodeKey(parts[2])};
}

TViewField Column(char Type, int Width, const char* Title) {
  return ViewColumn('S', 0, 0, Type, 'S', 4, Width, Title);
}

std::string DayText(std::int32_t Day) { return Day > 0 ? DateText(true, true, Day) : std::string(); }

std::string KgText(double Kg) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.3f", Kg);
  return buf;
}

// An active delivery this session may read.
bool ReadableDelivery(TFunctionContext& c, std::int32_t Fp, TLeveringRecord* Out = nullptr) {
  const std::int32_t table = c.TableNumber(kDeliveries);
  std::string data;
  if (Fp <= 0 || table <= 0 || !c.ReadRecord(table, Fp, data) || !IsActiveRecord(data) ||
      !c.MayRead(table, Fp, data))
    return false;
  if (Out) *Out = RecordAs<TLeveringRecord>(data);
  return true;
}

// ---------------------------------------------------------------------------
// Weighed crates

// The active weighed crate of a delivery with a crate (or weighing) number;
// 0 when there is none.
std::int32_t FindCrateFp(TFunctionContext& c, std::int32_t Delivery, std::int32_t Number,
                         WeighedCrateRecord* Out = nullptr) {
  std::int32_t found = 0;
  c.ForEachRecordWhere(c.TableNumber(kCrates), table_index::CrateDelivery,
                       TIndexRange::Equal(Delivery), [&](std::int32_t fp, std::string_view data) {
    if (!IsActiveRecord(data)) return true;
    const auto k = RecordAs<WeighedCrateRecord>(data);
    if (k.LeveringFp != Delivery || k.KasseNr != Number) return true;
    found = fp;
    if (Out) *Out = k;
    return false;
  });
  return found;
}

// 2002: I1 delivery, I2 crate number -> I1 the weighed crate's record
// number (0: not weighed), I2 its grams.
std::int32_t FindCrate(TFunctionContext& c, TQueryCall& q) {
  if (!ReadableDelivery(c, q.I1)) return q.Refuse(c.Lan(kDeliveryNotFound));
  WeighedCrateRecord k{};
  const std::int32_t fp = FindCrateFp(c, q.I1, q.I2, &k);
  q.I1 = fp;
  q.I2 = fp > 0 ? static_cast<std::int32_t>(std::nearbyint(k.Kg * 1000.0)) : 0;
  q.I3 = 0;
  q.S1.clear();
  q.S2.clear();
  q.S3.clear();
  return 1;
}

// 2004 and 2005: I1 delivery, I2 weighing or crate number, I3 grams: the
// crate's record, new or replaced when the number is weighed again ->
// I1 its record number.
std::int32_t StoreWeighing(TFunctionContext& c, TQueryCall& q) {
  const std::int32_t delivery = q.I1, number = q.I2, grams = q.I3;
  if (!ReadableDelivery(c, delivery)) return q.Refuse(c.Lan(kDeliveryNotFound));
  if (number <= 0)
    return q.Refuse(c.Lan("¦Ugyldig kassenummer¦Invalid box number¦Ugyldig kassenummer¦¦"));
  WeighedCrateRecord k{};
  const std::int32_t fp = FindCrateFp(c, delivery, number, &k);
  if (fp <= 0) {
    std::memset(static_cast<void*>(&k), 0, sizeof k);
    k.Header.Flags = kFlagActive;
    k.LeveringFp = delivery;
    k.KasseNr = number;
  }
  k.Kg = grams / 1000.0;
  k.Tid = NowDateTime();
  k.Bruker.set(c.UserName());
  k.Header.ChangeDate = TodayDayNumber();
  k.Header.ChangedBy.set(c.UserName());
  const std::int32_t stored = c.StoreRecord(c.TableNumber(kCrates), fp, RecordBytes(k));
  if (stored <= 0)
    return q.Refuse(c.Lan("¦Veiingen kunne ikke lagres¦The weighing could not be saved"
                          "¦Veginga kunne ikkje lagrast¦¦"));
  q.I1 = stored;
  q.I2 = q.I3 = 0;
  q.S1.clear();
  q.S2.clear();
  q.S3.clear();
  return 1;
}

// 2006: I1 delivery, I2 weighing number: removed -> I1 1 (0: there was
// none).
std::int32_t RemoveWeighing(TFunctionContext& c, TQueryCall& q) {
  if (!ReadableDelivery(c, q.I1)) return q.Refuse(c.Lan(kDeliveryNotFound));
  const std::int32_t fp = FindCrateFp(c, q.I1, q.I2);
  if (fp > 0 && !c.DeleteRecord(c.TableNumber(kCrates), fp))
    return q.Refuse(c.Lan("¦Veiingen kunne ikke slettes¦The weighing could not be deleted"
                          "¦Veginga kunne ikkje slettast¦¦"));
  q.I1 = fp > 0 ? 1 : 0;
  q.I2 = q.I3 = 0;
  return 1;
}

// "dd.mm.yyyy hh:nn" with any of "." "/" "-" ":" (or blanks) between the
// numbers; -1 when it is no valid date and time.
double ParseWeighingTime(const std::string& Text) {
  std::vector<int> numbers;
  std::string digits;
  auto flush = [&] {
    if (digits.empty()) return true;
    if (digits.size() > 4) return false;
    numbers.push_back(std::stoi(digits));
    digits.clear();
    return true;
  };
  for (char ch : Text) {
    if (ch >= '0' && ch <= '9') {
      digits += ch;
    } else if (ch == '.' || ch == '/' || ch == '-' || ch == ':' || ch == ' ') {
      if (!flush()) return -1;
    } else {
      return -1;
    }
  }
  if (!flush() || numbers.size() != 5) return -1;
  const int hour = numbers[3], minute = numbers[4];
  if (hour > 23 || minute > 59) return -1;
  const std::int32_t day = EncodeDayNumber(numbers[0], numbers[1], numbers[2]);
  if (day <= 0 || numbers[1] < 1 || numbers[1] > 12) return -1;
  return day + (hour * 60 + minute) / 1440.0;
}

std::string MachineKey(std::int32_t Delivery) {
  return "KasseVegd.Machine." + std::to_string(Delivery);
}
std::string TimeKey(std::int32_t Delivery) {
  return "KasseVegd.Time." + std::to_string(Delivery);
}

// 2008: I1 delivery, S1 grading machine, S2 the time -> I1 1.
std::int32_t SetMachineAndTime(TFunctionContext& c, TQueryCall& q) {
  const std::int32_t delivery = q.I1;
  if (!ReadableDelivery(c, delivery)) return q.Refuse(c.Lan(kDeliveryNotFound));
  const double time = ParseWeighingTime(TrimText(q.S2));
  if (time < 0)
    return q.Refuse(c.Lan("¦Ugyldig tid¦Invalid time¦Ugyldig tid¦¦") + ": " + q.S2);
  const std::string machine = Utf8Left(TrimText(q.S1), 30);
  if (!c.PutValue(MachineKey(delivery), machine) ||
      !c.PutValue(TimeKey(delivery), FloatTextSep(6, U'.', time)))
    return q.Refuse(c.Lan("¦Feil¦Failed¦¦"));
  q.I1 = 1;
  q.I2 = q.I3 = 0;
  q.S1.clear();
  q.S2.clear();
  q.S3.clear();
  return 1;
}

// The weighed crates of one delivery: type 1002 (P3 the delivery) and type
// 1003 number 1001 (P1 the delivery); columns crate number, kg, time, user,
// note.
bool CratesOfDelivery(TFunctionContext& c, const TListRequest& r, TBuiltList& List) {
  std::int32_t delivery = 0;
  if (r.ViewType == KasseVegdView::ListType &&
      (r.ViewNo == KasseVegdView::Overview || r.ViewNo == KasseVegdView::ScaleForms))
    delivery = r.L3;
  else if (r.ViewType == KasseVegdView::SumType && r.ViewNo == KasseVegdView::DeliveryNote)
    delivery = r.L1;
  else
    return false;
  List.Columns = {Column('J', 6, "¦Kasse Nr¦Box No¦Kasse Nr¦¦"), Column('J', 9, "Kg"),
                  Column('D', 16, "¦Tid¦Time¦Tid¦¦"), Column('A', 12, "¦Bruker¦User¦Brukar¦¦"),
                  Column('A', 20, "¦Anmerk¦Note¦Merknad¦¦")};
  if (!ReadableDelivery(c, delivery)) return true;
  const std::int32_t table = c.TableNumber(kCrates);
  std::vector<std::pair<std::int32_t, TBuiltListLine>> lines;
  c.ForEachRecordWhere(table, table_index::CrateDelivery, TIndexRange::Equal(delivery),
                       [&](std::int32_t fp, std::string_view data) {
    if (!IsActiveRecord(data)) return true;
    const auto k = RecordAs<WeighedCrateRecord>(data);
    if (k.LeveringFp != delivery || !c.MayRead(table, fp, data)) return true;
    TBuiltListLine line;
    line.Fp = fp;
    line.Cells = {std::to_string(k.KasseNr), KgText(k.Kg),
                  k.Tid > 0 ? DateTimeTextWith('.', ':', k.Tid) : std::string(), k.Bruker.get(),
                  k.Anmerk.get()};
    lines.emplace_back(k.KasseNr, std::move(line));
    return true;
  });
  std::stable_sort(lines.begin(), lines.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (auto& l : lines) List.Lines.push_back(std::move(l.second));
  return true;
}

// A member's login reads the weighed crates of the deliveries it reads;
// office logins follow the rights table alone.
std::string AllowCrate(TFunctionContext& c, TRecordAccess Access, std::int32_t,
                       std::string_view Record) {
  if (!IsOwnMemberLogin(c)) return {};
  if (Access != TRecordAccess::Read)
    return c.Lan("¦Ingen tilgang¦Access denied¦Ingen tilgang¦¦");
  const auto k = RecordAs<WeighedCrateRecord>(Record);
  if (!ReadableDelivery(c, k.LeveringFp))
    return c.Lan("¦Ingen tilgang¦Access denied¦Ingen tilgang¦¦");
  return {};
}

// ---------------------------------------------------------------------------
// Crate orders

// One movement of packaging of one member and unit.
struct TMovement {
  std::int32_t Fp = 0;         // the crate order's or the delivery's record number
  bool FromDelivery = false;   // packaging that came back with a delivery
  std::int32_t MemberFp = 0;
  std::int32_t MemberNo = 0;
  std::string MemberName;
  std::int32_t Day = 0;        // the movement's day
  std::int32_t HandedOut = 0;  // handed out / received (orders and returns)
  std::string Unit;
  std::string Route;
  std::int32_t Wished = 0;
  std::int32_t Pieces = 0;
  std::int32_t Kind = 0;       // CrateOrderKind; 0 for packaging on a delivery
  bool Approved = false;
  std::string Note;
};

struct TMemberInfo {
  std::int32_t No = 0;
  std::string Name;
  std::string Route;
};

TMemberInfo MemberInfo(TFunctionContext& c, std::int32_t Fp) {
  TMemberInfo m;
  std::string data;
  const std::int32_t table = c.TableNumber(kMembers);
  if (Fp > 0 && table > 0 && c.ReadRecord(table, Fp, data)) {
    const auto r = RecordAs<TMedlemRecord>(data);
    m.No = r.MedlemsNr;
    m.Name = TrimText(TrimText(r.EtterNavn.get()) + " " + TrimText(r.ForNavn.get()));
    m.Route = r.Rute.get();
  }
  return m;
}

// Every movement the session may read: the crate orders, and the packaging
// of the received deliveries.
std::vector<TMovement> Movements(TFunctionContext& c) {
  std::vector<TMovement> out;
  const std::int32_t orders = c.TableNumber(kOrders);
  c.ForEachRecord(orders, [&](std::int32_t fp, std::string_view data) {
    if (!IsActiveRecord(data) || !c.MayRead(orders, fp, data)) return true;
    const auto r = RecordAs<CrateOrderRecord>(data);
    TMovement m;
    m.Fp = fp;
    m.MemberFp = r.MemberFp;
    m.MemberNo = r.MemberNo;
    m.MemberName = r.MemberName.get();
    m.Day = r.Date;
    m.HandedOut = r.HandedOutDate;
    m.Unit = r.Unit.get();
    m.Route = r.Route.get();
    m.Wished = r.PiecesWished;
    m.Pieces = r.Pieces;
    m.Kind = r.Kind;
    m.Approved = r.Approved != 0;
    m.Note = r.Note.get();
    out.push_back(std::move(m));
    return true;
  });
  const std::int32_t deliveries = c.TableNumber(kDeliveries);
  std::map<std::int32_t, TMemberInfo> members;
  c.ForEachRecord(deliveries, [&](std::int32_t fp, std::string_view data) {
    if (!IsActiveRecord(data) || !c.MayRead(deliveries, fp, data)) return true;
    const auto l = RecordAs<TLeveringRecord>(data);
    if (l.DatoInn <= 0) return true;  // announced, not received
    for (const auto& e : l.Emballasje) {
      if (e.Antall == 0 || StrIsBlank(e.Kode.get())) continue;
      auto it = members.find(l.MedlemFp);
      if (it == members.end()) it = members.emplace(l.MedlemFp, MemberInfo(c, l.MedlemFp)).first;
      TMovement m;
      m.Fp = fp;
      m.FromDelivery = true;
      m.MemberFp = l.MedlemFp;
      m.MemberNo = l.MedlemNr;
      m.MemberName = l.ProdusentNavn.get();
      m.Day = DayOf(l.DatoInn);
      m.HandedOut = m.Day;
      m.Unit = e.Kode.get();
      m.Route = it->second.Route;
      m.Pieces = e.Antall;
      m.Note = c.Lan("¦Følgeseddel¦Delivery note¦Fylgjesetel¦¦") + " " + std::to_string(l.LeveringNr);
      out.push_back(std::move(m));
    }
    return true;
  });
  return out;
}

bool InPeriod(std::int32_t Day, std::int32_t First, std::int32_t Last) {
  return !((First > 0 && Day < First) || (Last > 0 && Day > Last));
}

std::string SourceText(TFunctionContext& c, const TMovement& m) {
  if (m.FromDelivery) return c.Lan("¦Frukt¦Fruit¦Frukt¦¦");
  switch (m.Kind) {
    case CrateOrderKind::Order: return c.Lan("¦Bestilt¦Ordered¦Bestilt¦¦");
    case CrateOrderKind::OrderHandedOut: return c.Lan("¦Levert ut¦Delivered¦Levert ut¦¦");
    case CrateOrderKind::Return: return c.Lan("¦Levert tilbake¦Returned¦Levert tilbake¦¦");
    case CrateOrderKind::OpeningStatus: return c.Lan("¦Opningstatus¦Opening status¦Opningstatus¦¦");
    default: return std::to_string(m.Kind);
  }
}

// Whether a movement is an order handed out (a kind-1 order with a hand-out
// date counts as handed out).
bool HandedOutOrder(const TMovement& m) {
  return !m.FromDelivery &&
         (m.Kind == CrateOrderKind::OrderHandedOut ||
          (m.Kind == CrateOrderKind::Order && m.HandedOut > 0));
}
bool OpenOrder(const TMovement& m) {
  return !m.FromDelivery && m.Kind == CrateOrderKind::Order && m.HandedOut <= 0;
}

// Type 1002: filter kind letter ("A" all, "I" orders not handed out, "L"
// orders handed out, "GI" approved orders not handed out), unit and route;
// P1 the last day, P2 the first day, P3 the member (0: all).
bool MovementList(TFunctionContext& c, const TListRequest& r, TBuiltList& List) {
  const TMovementFilter f = MovementFilterOf(r.Filter);
  const std::string kind = f.Kind, unit = f.Unit, route = f.Route;
  const std::int32_t last = r.L1, first = r.L2, member = ListMemberFor(c, r.L3 > 0 ? r.L3 : 0);
  List.Columns = {Column('D', 10, "¦Dato¦Date¦Dato¦¦"),
                  Column('A', 24, "¦Medlem¦Member¦Medlem¦¦"),
                  Column('A', 12, "¦Type¦Type¦Type¦¦"),
                  Column('A', 10, "¦Enhet¦Unit¦Eining¦¦"),
                  Column('J', 6, "¦Ønsker¦Want¦Ønskjer¦¦"),
                  Column('J', 6, "¦Antall¦Count¦Tal¦¦"),
                  Column('D', 10, "¦Levert¦Delivered¦Levert¦¦"),
                  Column('A', 4, "¦Godkj.¦Appr.¦Godkj.¦¦"),
                  Column('A', 10, "¦Rute¦Route¦Rute¦¦"),
                  Column('A', 24, "Info")};
  std::vector<TMovement> moves = Movements(c);
  std::stable_sort(moves.begin(), moves.end(), [](const TMovement& a, const TMovement& b) {
    return std::tie(a.Day, a.MemberNo) < std::tie(b.Day, b.MemberNo);
  });
  for (const TMovement& m : moves) {
    if (member != 0 && m.MemberFp != member) continue;
    if (!InPeriod(m.Day, first, last)) continue;
    if (!unit.empty() && CodeKey(m.Unit) != unit) continue;
    if (!route.empty() && CodeKey(m.Route) != route) continue;
    if (kind == "I" && !OpenOrder(m)) continue;
    if (kind == "L" && !HandedOutOrder(m)) continue;
    if (kind == "GI" && !(OpenOrder(m) && m.Approved)) continue;
    TBuiltListLine line;
    line.Fp = m.Fp;
    line.Cells = {DayText(m.Day),
                  TrimText(std::to_string(m.MemberNo) + " " + m.MemberName),
                  SourceText(c, m),
                  m.Unit,
                  m.Wished != 0 ? std::to_string(m.Wished) : std::string(),
                  std::to_string(m.Pieces),
                  DayText(m.HandedOut),
                  m.Approved ? "X" : "",
                  m.Route,
                  m.Note};
    List.Lines.push_back(std::move(line));
  }
  return true;
}

// The holding of each member and unit: from the latest opening status at or
// before the last day (0 without one), plus the orders handed out and less
// the returns received and the packaging delivered with fruit after it, up
// to the last day. First (above 0) leaves out movements before it.
struct THolding {
  std::int32_t MemberFp = 0, MemberNo = 0;
  std::string MemberName, Unit;
  std::int32_t StatusDay = 0, Status = 0, Out = 0, In = 0;
  std::int32_t Holding() const { return Status + Out - In; }
};

std::vector<THolding> Holdings(const std::vector<TMovement>& Moves, std::int32_t First,
                               std::int32_t Last) {
  std::map<std::pair<std::int32_t, std::string>, THolding> sums;
  auto entry = [&](const TMovement& m) -> THolding& {
    THolding& h = sums[{m.MemberFp, CodeKey(m.Unit)}];
    if (h.MemberFp == 0) {
      h.MemberFp = m.MemberFp;
      h.MemberNo = m.MemberNo;
      h.MemberName = m.MemberName;
      h.Unit = TrimText(m.Unit);
    }
    return h;
  };
  for (const TMovement& m : Moves) {
    if (m.Kind != CrateOrderKind::OpeningStatus || m.FromDelivery) continue;
    if (Last > 0 && m.Day > Last) continue;
    THolding& h = entry(m);
    if (m.Day >= h.StatusDay) {
      h.StatusDay = m.Day;
      h.Status = m.Pieces;
    }
  }
  for (const TMovement& m : Moves) {
    if (m.Kind == CrateOrderKind::OpeningStatus && !m.FromDelivery) continue;
    const bool out = HandedOutOrder(m);
    const bool in = m.FromDelivery || (m.Kind == CrateOrderKind::Return && m.HandedOut > 0);
    const std::int32_t day = m.HandedOut > 0 ? m.HandedOut : m.Day;
    if (!InPeriod(day, First, Last)) continue;
    THolding& h = entry(m);  // every member and unit with movements has a line
    if (!out && !in) continue;
    if (day <= h.StatusDay) continue;  // the opening status holds it already
    (out ? h.Out : h.In) += m.Pieces;
  }
  std::vector<THolding> out;
  for (auto& [key, h] : sums) out.push_back(h);
  std::stable_sort(out.begin(), out.end(), [](const THolding& a, const THolding& b) {
    return std::tie(a.MemberNo, a.Unit) < std::tie(b.MemberNo, b.Unit);
  });
  return out;
}

// Type 1003 number 1001: the sums per member and unit; filter the unit, P1
// the last day, P2 the first day, P3 the member (0: all).
bool SumList(TFunctionContext& c, const TListRequest& r, TBuiltList& List) {
  if (r.ViewNo != KasseBestView::Sums) return false;
  const std::string unit = CodeKey(BarFields(r.Filter, 1)[0]);
  const std::int32_t member = ListMemberFor(c, r.L3 > 0 ? r.L3 : 0);
  List.Columns = {Column('J', 6, "¦Nr¦No¦Nr¦¦"),
                  Column('A', 24, "¦Navn¦Name¦Namn¦¦"),
                  Column('A', 10, "¦Enhet¦Unit¦Eining¦¦"),
                  Column('J', 7, "¦Status¦Status¦Status¦¦"),
                  Column('J', 7, "¦Levert ut¦Delivered¦Levert ut¦¦"),
                  Column('J', 7, "¦Tilbake¦Returned¦Tilbake¦¦"),
                  Column('J', 7, "¦Beholdning¦Holding¦Behaldning¦¦")};
  for (const THolding& h : Holdings(Movements(c), r.L2, r.L1)) {
    if (member != 0 && h.MemberFp != member) continue;
    if (!unit.empty() && CodeKey(h.Unit) != unit) continue;
    TBuiltListLine line;
    line.Fp = h.MemberFp;
    line.Cells = {std::to_string(h.MemberNo), h.MemberName, h.Unit, std::to_string(h.Status),
                  std::to_string(h.Out), std::to_string(h.In), std::to_string(h.Holding())};
    List.Lines.push_back(std::move(line));
  }
  return true;
}

// 2002: I1 the day, I2 1 for holdings set to 0: one opening status for every
// member and unit with movements (the holding summed up to the day, or 0)
// -> I1 the number of records made.
std::int32_t MakeOpeningStatus(TFunctionContext& c, TQueryCall& q) {
  const std::int32_t day = q.I1;
  const bool zero = q.I2 == 1;
  if (day <= 0) return q.Refuse(c.Lan("¦Ugyldig dato¦Invalid date¦Ugyldig dato¦¦"));
  const std::int32_t table = c.TableNumber(kOrders);
  std::int32_t made = 0;
  for (const THolding& h : Holdings(Movements(c), 0, day)) {
    if (h.MemberFp <= 0 || h.Unit.empty()) continue;
    const TMemberInfo member = MemberInfo(c, h.MemberFp);
    CrateOrderRecord r;
    std::memset(static_cast<void*>(&r), 0, sizeof r);
    r.Header.Flags = kFlagActive;
    r.Header.ChangeDate = TodayDayNumber();
    r.Header.ChangedBy.set(c.UserName());
    r.MemberNo = member.No > 0 ? member.No : h.MemberNo;
    r.MemberFp = h.MemberFp;
    r.Date = day;
    r.HandedOutDate = day;
    r.Pieces = zero ? 0 : h.Holding();
    r.Unit.set(h.Unit);
    r.Route.set(member.Route);
    r.MemberName.set(Utf8Left(member.Name.empty() ? h.MemberName : member.Name, 40));
    r.HandledBy.set(Utf8Left(c.UserName(), 20));
    r.Kind = CrateOrderKind::OpeningStatus;
    if (c.StoreRecord(table, 0, RecordBytes(r)) <= 0) {
      if (made == 0) return q.Refuse(c.Lan("¦Feil¦Failed¦¦"));
      break;
    }
    ++made;
  }
  q.I1 = made;
  q.I2 = q.I3 = 0;
  q.S1.clear();
  q.S2.clear();
  q.S3.clear();
  return 1;
}

// A member's login adds orders of kind 1 for its own member and changes or
// deletes nothing.
std::string AllowOrder(TFunctionContext& c, TRecordAccess Access, std::int32_t Fp,
                       std::string_view Record) {
  if (!IsOwnMemberLogin(c) || Access == TRecordAccess::Read) return {};
  const std::string denied =
      c.Lan("¦Du kan bare bestille emballasje til deg selv¦You can only order packaging for "
            "yourself¦Du kan berre bestilla emballasje til deg sjølv¦¦");
  if (Access == TRecordAccess::Delete || Fp > 0) return denied;
  const auto r = RecordAs<CrateOrderRecord>(Record);
  if (r.Kind != CrateOrderKind::Order || c.Rights().Member <= 0 || r.MemberFp != c.Rights().Member)
    return denied;
  return {};
}

// What the office fills in an order is not taken from a member's login.
std::string BeforeStoreOrder(TFunctionContext& c, std::int32_t, std::string& Record) {
  if (!IsOwnMemberLogin(c) || Record.size() != sizeof(CrateOrderRecord)) return {};
  auto r = RecordAs<CrateOrderRecord>(Record);
  r.Pieces = 0;
  r.Approved = 0;
  r.HandedOutDate = 0;
  r.HandledBy.clear();
  Record = RecordBytes(r);
  return {};
}

// The same lists for the logins whose lists are made record by record (a
// member's own login, which reaches its own records only): the crate
// orders by the filter of the movement list, without the deliveries'
// packaging; the crates of the one delivery.
TListPredicate OrderFilter(TFunctionContext&, const TListRequest& r) {
  const TMovementFilter f = MovementFilterOf(r.Filter);
  const std::string kind = f.Kind, unit = f.Unit, route = f.Route;
  const std::int32_t last = r.L1, first = r.L2, member = r.L3;
  return [=](std::int32_t, std::string_view data) {
    if (!IsActiveRecord(data)) return false;
    const auto o = RecordAs<CrateOrderRecord>(data);
    TMovement m;
    m.Kind = o.Kind;
    m.HandedOut = o.HandedOutDate;
    m.Approved = o.Approved != 0;
    if (member > 0 && o.MemberFp != member) return false;
    if (!InPeriod(o.Date, first, last)) return false;
    if (!unit.empty() && CodeKey(o.Unit.get()) != unit) return false;
    if (!route.empty() && CodeKey(o.Route.get()) != route) return false;
    if (kind == "I" && !OpenOrder(m)) return false;
    if (kind == "L" && !HandedOutOrder(m)) return false;
    if (kind == "GI" && !(OpenOrder(m) && m.Approved)) return false;
    return true;
  };
}

TListPredicate CrateFilter(TFunctionContext&, const TListRequest& r) {
  const std::int32_t delivery = r.ViewType == KasseVegdView::SumType ? r.L1 : r.L3;
  return [=](std::int32_t, std::string_view data) {
    return IsActiveRecord(data) && RecordAs<WeighedCrateRecord>(data).LeveringFp == delivery;
  };
}

}  // namespace crate_functions

void AddCrateViews(std::vector<TTableDef>& Catalog) {
  if (TTableDef* orders = CatalogTable(Catalog, crate_functions::kOrders)) {
    using R = CrateOrderRecord;
    TViewDef list = StandardView(
        {
            ViewColumn('N', offsetof(R, Date), 4, 'D', 'F', 10, 10, "¦Dato¦Date¦Dato¦¦"),
            ViewColumn('S', offsetof(R, MemberName), 40, 'A', 'S', 10, 24,
                       "¦Medlem¦Member¦Medlem¦¦"),
            ViewColumn('L', offsetof(R, Kind), 4, 'J', 'S', 3, 4, "¦Type¦Type¦Type¦¦"),
            ViewColumn('S', offsetof(R, Unit), 30, 'A', 'S', 6, 10, "¦Enhet¦Unit¦Eining¦¦"),
            ViewColumn('L', offsetof(R, PiecesWished), 4, 'J', 'S', 4, 6,
                       "¦Ønsker¦Want¦Ønskjer¦¦"),
            ViewColumn('L', offsetof(R, Pieces), 4, 'J', 'S', 4, 6, "¦Antall¦Count¦Tal¦¦"),
            ViewColumn('N', offsetof(R, HandedOutDate), 4, 'D', 'F', 10, 10,
                       "¦Levert¦Delivered¦Levert¦¦"),
            ViewColumn('B', offsetof(R, Approved), 1, 'J', 'S', 2, 4, "¦Godkj.¦Appr.¦Godkj.¦¦"),
            ViewColumn('S', offsetof(R, Route), 30, 'A', 'S', 6, 10, "¦Rute¦Route¦Rute¦¦"),
            ViewColumn('S', offsetof(R, Note), 255, 'A', 'S', 10, 24, "Info"),
        },
        false);
    list.Name = "¦Kassebestillinger¦Box orders¦Kassebestillingar¦¦";
    orders->Views = {list};
  }
  if (TTableDef* crates = CatalogTable(Catalog, crate_functions::kCrates)) {
    using R = WeighedCrateRecord;
    const std::vector<TViewField> columns = {
        ViewColumn('L', offsetof(R, KasseNr), 4, 'J', 'S', 4, 6, "¦Kasse Nr¦Box No¦Kasse Nr¦¦"),
        ViewColumn('F', offsetof(R, Kg), 8, 'J', 'S', 4, 9, "Kg"),
        ViewColumn('T', offsetof(R, Tid), 8, 'D', 'F', 16, 16, "¦Tid¦Time¦Tid¦¦"),
        ViewColumn('S', offsetof(R, Bruker), 40, 'A', 'S', 6, 12, "¦Bruker¦User¦Brukar¦¦"),
        ViewColumn('S', offsetof(R, Anmerk), 40, 'A', 'S', 10, 20, "¦Anmerk¦Note¦Merknad¦¦"),
    };
    TViewDef plain = StandardView(columns);
    plain.Name = "¦Kasser veid¦Boxes weighed¦Kassar vegne¦¦";
    crates->Views = {plain};
    for (std::int16_t number : {KasseVegdView::Overview, KasseVegdView::ScaleForms,
                                KasseVegdView::DeliveryNote}) {
      TViewDef v = StandardView(columns, false);
      v.Number = number;
      crates->Views.push_back(v);
    }
  }
}

void RegisterCrateFunctions() {
  using namespace crate_functions;
  RegisterQueryFunction(kCrates, KasseVegdFn::FindCrate, FindCrate);
  RegisterQueryFunction(kCrates, KasseVegdFn::AddWeighing, StoreWeighing);
  RegisterQueryFunction(kCrates, KasseVegdFn::RegisterCrate, StoreWeighing);
  RegisterQueryFunction(kCrates, KasseVegdFn::RemoveWeighing, RemoveWeighing);
  RegisterQueryFunction(kCrates, KasseVegdFn::SetMachineAndTime, SetMachineAndTime);
  RegisterListBuilder(kCrates, KasseVegdView::ListType, CratesOfDelivery);
  RegisterListBuilder(kCrates, KasseVegdView::SumType, CratesOfDelivery);
  RegisterListFilter(kCrates, KasseVegdView::ListType, CrateFilter);
  RegisterListFilter(kCrates, KasseVegdView::SumType, CrateFilter);
  TRecordHooks crates;
  crates.Allow = AllowCrate;
  AddRecordHooks(kCrates, std::move(crates));

  RegisterQueryFunction(kOrders, KasseBestFn::MakeOpeningStatus, MakeOpeningStatus);
  // A member's own login gets its own movements and holdings, with the
  // packaging delivered with its fruit.
  RegisterListBuilder(kOrders, KasseBestView::ListType, MovementList, TListReach::OwnRecords);
  RegisterListBuilder(kOrders, KasseBestView::SumType, SumList, TListReach::OwnRecords);
  RegisterListFilter(kOrders, KasseBestView::ListType, OrderFilter);
  TRecordHooks orders;
  orders.Allow = AllowOrder;
  orders.BeforeStore = BeforeStoreOrder;
  AddRecordHooks(kOrders, std::move(orders));
}
