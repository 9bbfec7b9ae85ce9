// The stand-in server's part in the growers' payments (table "Payment"):
//
// - 2002: the first settlement number of a year (I1): one above the highest
//   settlement number of the year's payments, 1 when it has none;
// - 2003: a member's balances of a main group (S1 the main group, I1 the
//   member's record number): I1 advances paid, I2 advances set off, I3 debt
//   booked, all in tenths of a krone, S1 the debt set off as a decimal
//   number. Kinds 2, 3 and 4 pay out advances (and a kind-5 debt that the
//   advances screen stored with an advance), kinds 3 and 5 book debt; any
//   payment may set off both. A payment without main group counts for every
//   group, a cancelled one counts nothing. The member's newest opening
//   status restarts the balances: payments dated before it count no more;
//   other opening statuses count only when they are the newest;
// - 2006: new opening statuses dated I3: one kind-3 payment per member with
//   an advance or debt balance over the payments of the period I2..I1, or
//   (I1 and I2 0) one with zero balances for every member with payments;
//   the number made in I3;
// - 2007: fills the payment's (I1) accounting number from its member; result
//   1, the number of values changed in I2 and the line of view I2 in S1;
// - lists 1002 (the payments: filter kind "|" main group; L1 to-day, L2
//   from-day, L3 member; a cancelled payment shows the bank list's mark
//   "-", so that no bank list pays it), 1003 (the advances and debts: the header of the
//   advances screen; a saved payment's line) and 1004 (sums per member:
//   filter main group; the line's record number is the member's);
// - a member's login reads and lists only the payments of its own member
//   record, and writes none.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "records/members/MedlemRecord.h"
#include "records/settlement/PaymentRecord.h"
#include "standin/FunctionHelpers.h"
#include "standin/FunctionRegistry.h"
#include "standin/RecordHeader.h"
#include "standin/RecordHooks.h"
#include "standin/Rights.h"
#include "standin/TableCatalog.h"

namespace standin_payment {

constexpr const char* kPayment = "Payment";
constexpr const char* kMedlem = "Medlem";

bool PaymentAt(std::string_view Bytes, TPaymentRecord& Out) {
  if (Bytes.size() < sizeof Out) return false;
  std::memcpy(static_cast<void*>(&Out), Bytes.data(), sizeof Out);
  return true;
}

std::string PaymentBytes(const TPaymentRecord& P) {
  return std::string(reinterpret_cast<const char*>(&P), sizeof P);
}

bool IsActivePayment(const TPaymentRecord& P) { return (P.Header.Flags & kFlagActive) != 0; }

std::int32_t Tenths(double Kroner) { return static_cast<std::int32_t>(std::llround(Kroner * 10.0)); }

const char* KindText(std::int32_t Kind) {
  switch (Kind) {
    case PaymentKind::Settlement: return "¦Avrekning¦Payment¦Avrekning¦¦";
    case PaymentKind::AKonto: return "¦AKonto¦Account payment¦AKonto¦¦";
    case PaymentKind::OpeningStatus: return "¦Åpningsstatus¦Openings status¦Opningsstatus¦¦";
    case PaymentKind::Advance: return "¦Forskudd¦Advance¦Forskot¦¦";
    case PaymentKind::Debt: return "¦Gjeld¦Debt¦Gjeld¦¦";
    case PaymentKind::Manual: return "¦Manuell¦Manual¦Manuell¦¦";
    default: return "¦Velg¦Select¦Vel¦¦";
  }
}

// The settlement's value with VAT: fruit, additions and crates less the
// deductions.
double PaymentSum(const TPaymentRecord& p) {
  return p.Heimepakka + p.Sortert + p.Tillegg + p.Ifco - p.Trekk + p.MvaLevering + p.MvaTillegg +
         p.MvaIfco - p.MvaTrekk;
}

struct TPaymentRow {
  std::int32_t Fp = 0;
  TPaymentRecord P;
};

// Every active payment the session may read (a member's login: its own).
std::vector<TPaymentRow> ReadablePayments(TFunctionContext& c) {
  std::vector<TPaymentRow> rows;
  const std::int32_t table = c.TableNumber(kPayment);
  c.ForEachRecord(table, [&](std::int32_t fp, std::string_view bytes) {
    TPaymentRow r;
    r.Fp = fp;
    if (!PaymentAt(bytes, r.P) || !IsActivePayment(r.P)) return true;
    if (!c.MayRead(table, fp, bytes)) return true;
    rows.push_back(r);
    return true;
  });
  return rows;
}

bool GroupMatches(const TPaymentRecord& p, const std::string& Group) {
  if (Group.empty()) return true;
  const std::string own = CodeKey(p.HovedGruppe.get());
  return own.empty() || own == Group;
}

struct TBalances {
  double AdvancePaid = 0, AdvanceUsed = 0, DebtBooked = 0, DebtUsed = 0;
  bool Any = false;
};

// A member's balances over the given payments (all of one member).
TBalances MemberBalances(const std::vector<const TPaymentRow*>& Rows, const std::string& Group) {
  // The newest opening status restarts the count.
  const TPaymentRow* status = nullptr;
  for (const TPaymentRow* r : Rows) {
    if (r->P.Kansellert || r->P.PaymentType != PaymentKind::OpeningStatus) continue;
    if (!GroupMatches(r->P, Group)) continue;
    if (!status || r->P.Dato > status->P.Dato ||
        (r->P.Dato == status->P.Dato && r->Fp > status->Fp))
      status = r;
  }
  TBalances b;
  for (const TPaymentRow* r : Rows) {
    const TPaymentRecord& p = r->P;
    if (p.Kansellert || !GroupMatches(p, Group)) continue;
    if (status) {
      if (p.PaymentType == PaymentKind::OpeningStatus && r != status) continue;
      if (p.Dato < status->P.Dato) continue;
    }
    b.Any = true;
    const std::int32_t k = p.PaymentType;
    // A debt made on the advances screen together with an advance is one
    // kind-5 record carrying both amounts: its advance counts as well.
    if (k == PaymentKind::AKonto || k == PaymentKind::OpeningStatus || k == PaymentKind::Advance ||
        k == PaymentKind::Debt)
      b.AdvancePaid += p.AKontoUtBetalt;
    if (k == PaymentKind::OpeningStatus || k == PaymentKind::Debt) b.DebtBooked += p.Gjeld;
    b.AdvanceUsed += p.AkontoBrukt;
    b.DebtUsed += p.GjeldBrukt;
  }
  return b;
}

std::int32_t FirstSettlementNo(TFunctionContext& c, TQueryCall& q) {
  const std::int32_t year = q.I1;
  if (year < 1900 || year > 2200) return q.Refuse(c.Lan("¦Ugyldig år¦Invalid year¦Ugyldig år¦¦"));
  const std::int32_t first = EncodeDayNumber(1, 1, year), last = EncodeDayNumber(31, 12, year);
  std::int32_t highest = 0;
  for (const TPaymentRow& r : ReadablePayments(c))
    if (r.P.Dato >= first && r.P.Dato <= last) highest = std::max(highest, r.P.AvrekNr);
  if (!NumberAfter(highest, q.I1)) return q.Refuse(NoFreeNumbers(c));
  q.I2 = q.I3 = 0;
  q.S1.clear();
  q.S2.clear();
  q.S3.clear();
  return 1;
}

std::int32_t QueryBalances(TFunctionContext& c, TQueryCall& q) {
  const std::int32_t member = q.I1;
  const std::string group = CodeKey(Utf8Left(q.S1, 30));
  std::vector<TPaymentRow> rows = ReadablePayments(c);
  std::vector<const TPaymentRow*> own;
  for (const TPaymentRow& r : rows)
    if (member > 0 && r.P.MedlemFp == member) own.push_back(&r);
  const TBalances b = MemberBalances(own, group);
  q.I1 = Tenths(b.AdvancePaid);
  q.I2 = Tenths(b.AdvanceUsed);
  q.I3 = Tenths(b.DebtBooked);
  q.S1 = FloatText(2, b.DebtUsed);
  q.S2.clear();
  q.S3.clear();
  return 1;
}

std::int32_t MakeOpeningStatus(TFunctionContext& c, TQueryCall& q) {
  if (IsOwnMemberLogin(c) || !c.Rights().Office())
    return q.Refuse(c.Denied(c.Rights().Level));
  const std::int32_t to = q.I1, from = q.I2, statusDay = q.I3 > 0 ? q.I3 : TodayDayNumber();
  const bool zero = to == 0 && from == 0;
  std::vector<TPaymentRow> rows = ReadablePayments(c);
  std::map<std::int32_t, std::vector<const TPaymentRow*>> perMember;
  for (const TPaymentRow& r : rows) {
    if (r.P.MedlemFp <= 0) continue;
    if (!zero && ((from > 0 && r.P.Dato < from) || (to > 0 && r.P.Dato > to))) continue;
    perMember[r.P.MedlemFp].push_back(&r);
  }
  const std::int32_t table = c.TableNumber(kPayment);
  std::int32_t made = 0;
  for (const auto& [memberFp, list] : perMember) {
    const TBalances b = MemberBalances(list, {});
    const double advance = b.AdvancePaid - b.AdvanceUsed, debt = b.DebtBooked - b.DebtUsed;
    if (zero ? !b.Any : (std::fabs(advance) < 0.005 && std::fabs(debt) < 0.005)) continue;
    const TPaymentRecord& last = list.back()->P;
    TPaymentRecord p;
    std::memset(static_cast<void*>(&p), 0, sizeof p);
    p.Header.Flags = kFlagActive;
    p.Header.ChangeDate = TodayDayNumber();
    p.Header.ChangedBy.set(Utf8Left(c.UserName(), 16));
    p.PaymentType = PaymentKind::OpeningStatus;
    p.Dato = statusDay;
    p.MedlemFp = memberFp;
    p.MedlemNr = last.MedlemNr;
    p.Navn = last.Navn;
    if (!zero) {
      p.AKontoUtBetalt = advance;
      p.Gjeld = debt;
    }
    if (c.StoreRecord(table, 0, PaymentBytes(p)) <= 0) {
      if (made == 0) return q.Refuse(c.Lan("¦Feil¦Failed¦Feil¦¦"));
      break;
    }
    ++made;
  }
  q.I3 = made;
  q.S1.clear();
  q.S2.clear();
  q.S3.clear();
  return 1;
}

std::int32_t RefreshCodes(TFunctionContext& c, TQueryCall& q) {
  const std::int32_t fp = q.I1, view = q.I2;
  const std::int32_t table = c.TableNumber(kPayment);
  std::string bytes;
  TPaymentRecord p;
  if (fp <= 0 || !c.ReadRecord(table, fp, bytes) || !PaymentAt(bytes, p) ||
      !c.MayRead(table, fp, bytes))
    return q.Refuse(c.Lan("¦Finner ikke betalingen¦Payment not found¦Finn ikkje betalinga¦¦"));
  if (!c.LockRecord(table, fp))
    return q.Refuse(c.Lan("¦Betalingen er låst¦The payment is locked¦Betalinga er låst¦¦"));
  std::int32_t changed = 0;
  std::string member;
  if (p.MedlemFp > 0 && c.ReadRecord(c.TableNumber(kMedlem), p.MedlemFp, member) &&
      member.size() >= sizeof(TMedlemRecord)) {
    TMedlemRecord m;
    std::memcpy(static_cast<void*>(&m), member.data(), sizeof m);
    if (m.ReknskapLevNr > 0 && p.RekKonto != m.ReknskapLevNr) {
      p.RekKonto = m.ReknskapLevNr;
      ++changed;
    }
  }
  if (changed > 0 && c.StoreRecord(table, fp, PaymentBytes(p)) != fp)
    return q.Refuse(c.Lan("¦Feil¦Failed¦Feil¦¦"));
  q.I1 = 1;
  q.I2 = changed;
  q.S1 = c.ViewLineText(table, view, fp);
  q.S2.clear();
  q.S3.clear();
  return 1;
}

// ---- lists ------------------------------------------------------------------

bool InPeriod(const TPaymentRecord& p, const TListRequest& r) {
  if (r.L1 > 0 && p.Dato > r.L1) return false;
  if (r.L2 > 0 && p.Dato < r.L2) return false;
  return r.L3 <= 0 || p.MedlemFp == r.L3;
}

std::string Money(double v) { return FloatText(2, v); }
std::string DayCell(std::int32_t d) { return d > 0 ? DateText(true, true, d) : std::string(); }

TViewField Column(char Type, int Width, const char* Title) {
  return ViewColumn('S', 0, 0, Type, 'S', 4, Width, Title);
}

// The bank list's mark of a payment (column 19 of the payments list), which
// keeps the payment off every bank list made from the list: "X" once it was
// on a printed bank list, "-" for a cancelled payment (a settlement reset to
// be settled again is paid by its redo); blank while it is still to be paid.
std::string BankListMark(const TPaymentRecord& p) {
  if (p.BankListPrinted) return "X";
  return p.Kansellert ? "-" : "";
}

// The payments (view type 1002). The bank list reads columns 1 date, 2
// member number, 4 kind, 5 reference, 15 sum, 18 to pay, 19 its mark and
// 21 the cancelled mark; a cancelled payment is listed with both.
bool PaymentList(TFunctionContext& c, const TListRequest& r, TBuiltList& List) {
  List.Columns = {
      Column('A', 20, "¦Tittel¦Title¦Tittel¦¦"),
      Column('D', 10, "¦Dato¦Date¦Dato¦¦"),
      Column('J', 6, "¦Medl.Nr¦Memb.No¦Medl.Nr¦¦"),
      Column('A', 20, "¦Navn¦Name¦Namn¦¦"),
      Column('A', 10, "¦Type¦Kind¦Type¦¦"),
      Column('A', 8, "Ref"),
      Column('A', 8, "¦Hovedgruppe¦Main group¦Hovudgruppe¦¦"),
      Column('I', 10, "¦Heimepakka¦Home packed¦Heimepakka¦¦"),
      Column('I', 10, "¦Sortert¦Sorted¦Sortert¦¦"),
      Column('I', 10, "¦Trekk¦Deductions¦Trekk¦¦"),
      Column('I', 10, "¦Tillegg¦Additions¦Tillegg¦¦"),
      Column('I', 10, "Ifco"),
      Column('I', 10, "¦Mva¦VAT¦Mva¦¦"),
      Column('I', 10, "¦Forskudd¦Advance¦Forskot¦¦"),
      Column('I', 10, "¦Gjeld¦Debt¦Gjeld¦¦"),
      Column('I', 10, "Sum"),
      Column('I', 10, "¦AKonto brukt¦Advance used¦AKonto brukt¦¦"),
      Column('I', 10, "¦Gjeld brukt¦Debt used¦Gjeld brukt¦¦"),
      Column('I', 10, "¦Utbetales¦Payed¦Utbetalast¦¦"),
      Column('A', 4, "¦Bankliste¦Bank list¦Bankliste¦¦"),
      Column('D', 10, "¦Eksportert¦Exported¦Eksportert¦¦"),
      Column('A', 4, "¦Kansellert¦Cancelled¦Kansellert¦¦"),
  };
  const std::vector<std::string> f = BarFields(r.Filter, 2);
  std::int32_t kind = 0;
  if (!ParseIntText(TrimText(f[0]), kind)) kind = 0;
  const std::string group = CodeKey(f[1]);
  std::vector<TPaymentRow> rows = ReadablePayments(c);
  std::stable_sort(rows.begin(), rows.end(), [](const TPaymentRow& a, const TPaymentRow& b) {
    return a.P.Dato != b.P.Dato ? a.P.Dato > b.P.Dato : a.Fp > b.Fp;
  });
  for (const TPaymentRow& row : rows) {
    const TPaymentRecord& p = row.P;
    if (!InPeriod(p, r) || (kind > 0 && p.PaymentType != kind)) continue;
    if (!group.empty() && CodeKey(p.HovedGruppe.get()) != group) continue;
    TBuiltListLine line;
    line.Fp = row.Fp;
    line.Cells = {p.Tittel.get(),
                  DayCell(p.Dato),
                  std::to_string(p.MedlemNr),
                  p.Navn.get(),
                  c.Lan(KindText(p.PaymentType)),
                  p.AvrekNr > 0 ? PadLeftChar(5, U'0', std::to_string(p.AvrekNr)) : std::string(),
                  p.HovedGruppe.get(),
                  Money(p.Heimepakka),
                  Money(p.Sortert),
                  Money(p.Trekk),
                  Money(p.Tillegg),
                  Money(p.Ifco),
                  Money(p.MvaLevering + p.MvaTillegg + p.MvaIfco - p.MvaTrekk),
                  Money(p.AKontoUtBetalt),
                  Money(p.Gjeld),
                  Money(PaymentSum(p)),
                  Money(p.AkontoBrukt),
                  Money(p.GjeldBrukt),
                  Money(p.SumUtbetalt),
                  BankListMark(p),
                  DayCell(p.EksportDato),
                  p.Kansellert ? "X" : ""};
    List.Lines.push_back(std::move(line));
  }
  return true;
}

// The advances and debts (view 1003): columns on the record, so that a
// saved payment's line and the header match.
std::vector<TViewField> AdvanceColumns() {
  using R = TPaymentRecord;
  return {
      ViewColumn('N', offsetof(R, Dato), 4, 'D', 'F', 10, 10, "¦Dato¦Date¦Dato¦¦"),
      ViewColumn('L', offsetof(R, MedlemNr), 4, 'J', 'S', 4, 6, "¦Medl.Nr¦Memb.No¦Medl.Nr¦¦"),
      ViewColumn('S', offsetof(R, Navn), 60, 'A', 'S', 10, 25, "¦Navn¦Name¦Namn¦¦"),
      ViewColumn('S', offsetof(R, HovedGruppe), 30, 'A', 'S', 6, 10,
                 "¦Hovedgruppe¦Main group¦Hovudgruppe¦¦"),
      ViewColumn('F', offsetof(R, AKontoUtBetalt), 8, 'I', 'S', 6, 10, "Sum"),
      ViewColumn('F', offsetof(R, Gjeld), 8, 'I', 'S', 6, 10, "¦Gjeld¦Debt¦Gjeld¦¦"),
      ViewColumn('S', offsetof(R, Anmerk), 255, 'A', 'S', 10, 30, "¦Merknad¦Note¦Merknad¦¦"),
  };
}

bool AdvanceList(TFunctionContext& c, const TListRequest& r, TBuiltList& List) {
  // Only the header: the screen shows the payments made while it is open.
  (void)c;
  (void)r;
  List.Columns = StandardView(AdvanceColumns(), false).Fields;
  return true;
}

// Sums per member (view type 1004): the line's record number is the
// member's.
bool SumsPerMember(TFunctionContext& c, const TListRequest& r, TBuiltList& List) {
  List.Columns = {
      Column('J', 6, "¦Medl.Nr¦Memb.No¦Medl.Nr¦¦"),
      Column('A', 25, "¦Navn¦Name¦Namn¦¦"),
      Column('I', 10, "¦Avregnet¦Payed¦Avrekna¦¦"),
      Column('I', 10, "¦Forskudd¦Advance¦Forskot¦¦"),
      Column('I', 10, "¦AKonto brukt¦Advance used¦AKonto brukt¦¦"),
      Column('I', 10, "¦Gjeld¦Debt¦Gjeld¦¦"),
      Column('I', 10, "¦Gjeld brukt¦Debt used¦Gjeld brukt¦¦"),
      Column('I', 10, "¦Rest forskudd¦Advance left¦Rest forskot¦¦"),
      Column('I', 10, "¦Rest gjeld¦Debt left¦Rest gjeld¦¦"),
  };
  const std::string group = CodeKey(BarFields(r.Filter, 1)[0]);
  std::vector<TPaymentRow> rows = ReadablePayments(c);
  std::map<std::int32_t, std::vector<const TPaymentRow*>> perMember;
  for (const TPaymentRow& row : rows)
    if (row.P.MedlemFp > 0 && InPeriod(row.P, r) && GroupMatches(row.P, group))
      perMember[row.P.MedlemFp].push_back(&row);
  for (const auto& [memberFp, list] : perMember) {
    const TBalances b = MemberBalances(list, group);
    double paid = 0;
    for (const TPaymentRow* row : list)
      if (!row->P.Kansellert && (row->P.PaymentType == PaymentKind::Settlement ||
                                 row->P.PaymentType == PaymentKind::AKonto))
        paid += row->P.SumUtbetalt;
    const TPaymentRecord& last = list.back()->P;
    TBuiltListLine line;
    line.Fp = memberFp;
    line.Cells = {std::to_string(last.MedlemNr), last.Navn.get(),     Money(paid),
                  Money(b.AdvancePaid),          Money(b.AdvanceUsed), Money(b.DebtBooked),
                  Money(b.DebtUsed),             Money(b.AdvancePaid - b.AdvanceUsed),
                  Money(b.DebtBooked - b.DebtUsed)};
    List.Lines.push_back(std::move(line));
  }
  return true;
}

// ---- a member's own payments ---------------------------------------------------

std::string AllowOwnPayment(TFunctionContext& c, TRecordAccess Access, std::int32_t,
                            std::string_view Record) {
  if (!IsOwnMemberLogin(c)) return {};
  if (Access != TRecordAccess::Read) return "a member's login writes no payments";
  TPaymentRecord p;
  if (!PaymentAt(Record, p)) return "a payment of the wrong size";
  if (c.Rights().Member <= 0 || p.MedlemFp != c.Rights().Member)
    return "another member's payment";
  return {};
}

TListPredicate OwnPaymentFilter(TFunctionContext& c, const TListRequest&) {
  const bool member = IsOwnMemberLogin(c);
  const std::int32_t own = c.Rights().Member;
  return [member, own](std::int32_t, std::string_view bytes) {
    if (!member) return true;
    TPaymentRecord p;
    return PaymentAt(bytes, p) && own > 0 && p.MedlemFp == own;
  };
}

}  // namespace standin_payment

void RegisterPaymentFunctions() {
  using namespace standin_payment;
  RegisterQueryFunction(kPayment, PaymentFn::FirstSettlementNo, FirstSettlementNo);
  RegisterQueryFunction(kPayment, PaymentFn::MemberBalances, QueryBalances);
  RegisterQueryFunction(kPayment, PaymentFn::MakeOpeningStatus, MakeOpeningStatus);
  RegisterQueryFunction(kPayment, PaymentFn::RefreshCodes, RefreshCodes);
  RegisterListBuilder(kPayment, PaymentView::Payments, PaymentList);
  RegisterListBuilder(kPayment, PaymentView::AdvanceHeader, AdvanceList);
  RegisterListBuilder(kPayment, PaymentView::SumsPerMember, SumsPerMember);
  RegisterListFilter(kPayment, -1, OwnPaymentFilter);
  TRecordHooks hooks;
  hooks.Allow = AllowOwnPayment;
  AddRecordHooks(kPayment, std::move(hooks));
}

void AddPaymentViews(std::vector<TTableDef>& Catalog) {
  using namespace standin_payment;
  TTableDef* t = CatalogTable(Catalog, kPayment);
  if (!t) return;
  TViewDef advances = StandardView(AdvanceColumns(), false);
  advances.Number = PaymentView::AdvanceHeader;
  t->Views.push_back(std::move(advances));
}
