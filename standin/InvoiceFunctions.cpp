// The stand-in server's answers for the invoice table "Faktura" and the
// invoice's lines on the order table "Bestilling".
//
//   "Faktura"    2001 the next invoice number: one above the highest ever
//                     handed out in this data folder (kept as a server value,
//                     never reused, also past the invoices stored)
//                2002 I1 invoice -> S1 net (sum of its orders' amounts), S2
//                     VAT (sum of amount x VAT % / 100), each rounded to
//                     øre; with I2 = 1 each order first takes its item's
//                     VAT %
//                2003 I1 invoice -> I1 net, I2 total (net and VAT each
//                     rounded to øre) in thousandths
//                1010 I1 invoice (I3 1: make it) -> I1 the invoice's folder
//                     "Faktura\<number>" of the document archive, S1 its path
//                list 1002 (L1 customer record number or 0, L2..L3 the
//                     invoice days, filter "|" + packing-house GLN): the
//                     invoices; column 6 the total, column 8 "#Y" when paid
//                list 1003 / 1004 (L1 customer, L2..L3 days): the sums per
//                     account / per customer, columns 0-4 (account or
//                     customer number, name, net, VAT, total)
//                list 1005 (filter: an account, L2..L3) / 1006 (L1 a
//                     customer record number, L2..L3): the invoices behind a
//                     sum line, as list 1002 shows them
//   "Bestilling" lists of view type 0, views 1017 (printed lines: quantity,
//                unit, item text, price, discount, amount), 1018 and 1 (the
//                invoice's orders) for the invoice L3; a member's or
//                customer's login gets those of its own invoices.
//
// Deleting an invoice frees its ordinary orders and deletes the lines the
// invoicing made (order byte 1082 = 1); a locked invoice is final and is
// not deleted. A member's or customer's login reads only its own invoices
// (the customer record number at 1251).

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "foundation/lib/Accounting.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "records/orders/BestillingRecord.h"
#include "records/archive/DocRecord.h"
#include "foundation/lib/Clock.h"
#include "foundation/net/ServerFunctions.h"
#include "records/orders/FakturaRecord.h"
#include "records/products/VareRecord.h"
#include "standin/FunctionHelpers.h"
#include "standin/FunctionRegistry.h"
#include "standin/TableIndexes.h"
#include "standin/RecordHeader.h"
#include "standin/RecordHooks.h"
#include "standin/TableCatalog.h"

namespace {

constexpr const char* kInvInvoices = "Faktura";
constexpr const char* kInvOrders = "Bestilling";
constexpr const char* kInvItems = "Vare";
constexpr const char* kInvCounterKey = "Faktura.HighestInvoiceNo";

constexpr std::int16_t kInvOverviewType = 1002;
constexpr std::int16_t kInvPerAccountType = 1003;
constexpr std::int16_t kInvPerCustomerType = 1004;
constexpr std::int16_t kInvBehindAccountType = 1005;
constexpr std::int16_t kInvBehindCustomerType = 1006;
constexpr std::int16_t kInvPrintedLinesView = 1017;
constexpr std::int16_t kInvOrdersView = 1018;
constexpr std::int16_t kInvOrdersShortView = 1;

bool InvOutsideLogin(TFunctionContext& C) { return (C.Rights().Kind & lkMembers) != 0; }

bool InvIsOwn(TFunctionContext& C, const TFakturaRecord& F) {
  return !InvOutsideLogin(C) || (C.Rights().Member > 0 && F.KundeFp == C.Rights().Member);
}

template <class TRec>
bool InvRead(TFunctionContext& C, const char* Table, std::int32_t Fp, TRec& Rec) {
  const std::int32_t table = C.TableNumber(Table);
  std::string data;
  if (Fp <= 0 || table <= 0 || !C.ReadRecord(table, Fp, data) || !IsActiveRecord(data) ||
      data.size() < sizeof(TRec) || !C.MayRead(table, Fp, data))
    return false;
  Rec = RecordAs<TRec>(data);
  return true;
}

// The active orders of an invoice that the session may read, in record order.
std::vector<std::pair<std::int32_t, TBestillingRecord>> InvOrdersOf(TFunctionContext& C, std::int32_t InvoiceFp) {
  std::vector<std::pair<std::int32_t, TBestillingRecord>> out;
  const std::int32_t table = C.TableNumber(kInvOrders);
  if (InvoiceFp <= 0 || table <= 0) return out;
  // The invoice's own orders, through the index of the invoice an order is on.
  C.ForEachRecordWhere(table, table_index::OrderInvoice, TIndexRange::Equal(InvoiceFp),
                       [&](std::int32_t fp, std::string_view data) {
    if (!IsActiveRecord(data) || data.size() < sizeof(TBestillingRecord)) return true;
    const auto o = RecordAs<TBestillingRecord>(data);
    if (o.FakturaFp == InvoiceFp && C.MayRead(table, fp, data)) out.emplace_back(fp, o);
    return true;
  });
  return out;
}

// Visits the active invoices the session may read that Keep accepts, each
// as the walk reaches it (no invoice is kept after its visit). Keep asks
// for the Customer (above 0) or the days First..Last (each 0 for open)
// when they are given: only those invoices are read, through their
// indexes.
template <class TKeep, class TVisit>
void InvForEachInvoice(TFunctionContext& C, TKeep Keep, TVisit Visit, std::int32_t Customer = 0,
                       std::int32_t First = 0, std::int32_t Last = 0) {
  const std::int32_t table = C.TableNumber(kInvInvoices);
  if (table <= 0) return;
  auto visit = [&](std::int32_t fp, std::string_view data) {
    if (!IsActiveRecord(data) || data.size() < sizeof(TFakturaRecord)) return true;
    const auto f = RecordAs<TFakturaRecord>(data);
    if (Keep(f) && C.MayRead(table, fp, data)) Visit(fp, f);
    return true;
  };
  constexpr double kOpen = std::numeric_limits<double>::infinity();
  if (Customer > 0)
    C.ForEachRecordWhere(table, table_index::InvoiceCustomer, TIndexRange::Equal(Customer), visit);
  else if (First > 0 || Last > 0)
    // An invoice's day is its date's whole day.
    C.ForEachRecordWhere(table, table_index::InvoiceDate,
                         TIndexRange::Between(First > 0 ? First : -kOpen,
                                              Last > 0 ? std::nextafter(Last + 1.0, 0.0) : kOpen),
                         visit);
  else
    C.ForEachRecord(table, visit);
}

bool InvInPeriod(const TFakturaRecord& F, std::int32_t First, std::int32_t Last) {
  const auto day = static_cast<std::int32_t>(std::floor(F.FakturaDato));
  return !((First > 0 && day < First) || (Last > 0 && day > Last));
}

std::string InvMoney(double Value) { return FloatText(2, Value); }

// An amount rounded to øre (halves away from zero), as a number text the
// client's ParseFloatText reads whatever its separators.
std::string InvNumberText(double Value) { return AccAmountText(2, AccRoundAmount(Value)); }

// ---------------------------------------------------------------------------
// Functions

std::int32_t InvNextNumber(TFunctionContext& C, TQueryCall& Q) {
  if (InvOutsideLogin(C) || !C.Rights().LoggedIn)
    return Q.Refuse(C.Lan("¦Ingen tilgang¦Access denied¦Ingen tilgang¦¦"));
  std::int32_t highest = 0;
  ParseIntText(C.Value(kInvCounterKey, "0"), highest);
  const std::int32_t table = C.TableNumber(kInvInvoices);
  // The highest invoice number given, deleted invoices too, from the
  // number index.
  if (table > 0) {
    const double stored = C.MaxIndexedValue(table, table_index::InvoiceNumber);
    if (stored > highest) highest = static_cast<std::int32_t>(stored);
  }
  std::int32_t next = 0;
  if (!NumberAfter(highest, next)) return Q.Refuse(NoFreeNumbers(C));
  if (!C.PutValue(kInvCounterKey, std::to_string(next)))
    return Q.Refuse(C.Lan("¦Fakturanummer kunne ikke lagres¦Invoice number could not be stored¦Fakturanummer kunne ikkje lagrast¦¦"));
  Q.I1 = next;
  Q.I2 = Q.I3 = 0;
  Q.S1.clear();
  Q.S2.clear();
  Q.S3.clear();
  return 1;
}

bool InvReadInvoiceFor(TFunctionContext& C, std::int32_t Fp, TFakturaRecord& F) {
  return InvRead(C, kInvInvoices, Fp, F);
}

std::int32_t InvSums(TFunctionContext& C, TQueryCall& Q) {
  TFakturaRecord invoice{};
  if (!InvReadInvoiceFor(C, Q.I1, invoice))
    return Q.Refuse(C.Lan("¦Faktura finnes ikke¦Invoice not found¦Faktura finst ikkje¦¦"));
  const bool updateVat = Q.I2 == 1;
  if (updateVat && InvOutsideLogin(C)) return Q.Refuse(C.Lan("¦Ingen tilgang¦Access denied¦Ingen tilgang¦¦"));
  const std::int32_t orderTable = C.TableNumber(kInvOrders);
  double net = 0, vat = 0;
  for (auto& [fp, o] : InvOrdersOf(C, Q.I1)) {
    if (updateVat) {
      TVareRecord item{};
      if (InvRead(C, kInvItems, o.VareFp, item) && std::fabs(item.MvaProsent - o.MvaProsent) > 1e-9) {
        o.MvaProsent = item.MvaProsent;
        if (C.StoreRecord(orderTable, fp, RecordBytes(o)) != fp)
          return Q.Refuse(C.Lan("¦Bestilling kunne ikke lagres¦Order could not be saved¦Bestilling kunne ikkje lagrast¦¦"));
      }
    }
    net += o.Belop;
    vat += o.Belop * o.MvaProsent / 100.0;
  }
  Q.S1 = InvNumberText(net);
  Q.S2 = InvNumberText(vat);
  Q.S3.clear();
  Q.I1 = Q.I2 = Q.I3 = 0;
  return 1;
}

std::int32_t InvServerSums(TFunctionContext& C, TQueryCall& Q) {
  TFakturaRecord invoice{};
  if (!InvReadInvoiceFor(C, Q.I1, invoice))
    return Q.Refuse(C.Lan("¦Faktura finnes ikke¦Invoice not found¦Faktura finst ikkje¦¦"));
  double net = 0, vat = 0;
  for (const auto& [fp, o] : InvOrdersOf(C, Q.I1)) {
    (void)fp;
    net += o.Belop;
    vat += o.Belop * o.MvaProsent / 100.0;
  }
  // Rounded to øre as the invoice stores its sums.
  net = AccRoundAmount(net);
  vat = AccRoundAmount(vat);
  Q.I1 = static_cast<std::int32_t>(std::llround(net * 1000.0));
  Q.I2 = static_cast<std::int32_t>(std::llround(AccRoundAmount(net + vat) * 1000.0));
  Q.I3 = 0;
  Q.S1.clear();
  Q.S2.clear();
  Q.S3.clear();
  return 1;
}

// The invoice's folder of the document archive: "Faktura" at the top,
// then one folder per invoice number (made when I3 is 1). I1 the invoice
// -> I1 the folder's record number, S1 its path.
std::int32_t InvFindFolder(TFunctionContext& C, std::int32_t Parent, const std::string& Title, bool Create) {
  const std::int32_t docs = C.TableNumber("DOC");
  if (docs <= 0) return 0;
  std::int32_t found = 0;
  C.ForEachRecord(docs, [&](std::int32_t fp, std::string_view data) {
    if (!IsActiveRecord(data) || data.size() < sizeof(TDocRecord)) return true;
    const auto d = RecordAs<TDocRecord>(data);
    if (d.ParentFp == Parent && UpperText(TrimText(d.Tittel.get())) == UpperText(Title) &&
        d.ServerFileName.get().empty()) {
      found = fp;
      return false;
    }
    return true;
  });
  if (found > 0 || !Create) return found;
  TDocRecord r;
  std::memset(static_cast<void*>(&r), 0, sizeof r);
  r.Header.Flags = kFlagActive;
  r.Header.ChangeDate = TodayDayNumber();
  r.Header.ChangedBy.set(Utf8Left(C.UserName(), 16));
  r.Tittel.set(Utf8Left(Title, 60));
  r.ParentFp = Parent;
  r.Registered = NowDateTime();
  r.RegisteredBy.set(Utf8Left(C.UserName(), 40));
  const std::int32_t fp = C.StoreRecord(docs, 0, RecordBytes(r));
  return fp > 0 ? fp : 0;
}

std::int32_t InvDocFolder(TFunctionContext& C, TQueryCall& Q) {
  TFakturaRecord invoice{};
  if (InvOutsideLogin(C) || !InvReadInvoiceFor(C, Q.I1, invoice) || invoice.FakturaNr <= 0)
    return Q.Refuse(C.Lan("¦Faktura finnes ikke¦Invoice not found¦Faktura finst ikkje¦¦"));
  const bool create = Q.I3 == 1;
  const std::int32_t top = InvFindFolder(C, 0, "Faktura", create);
  const std::string number = std::to_string(invoice.FakturaNr);
  const std::int32_t folder = top > 0 ? InvFindFolder(C, top, number, create) : 0;
  if (folder <= 0) return Q.Refuse(C.Lan("¦Mappe finnes ikke¦Folder not found¦Mappe finst ikkje¦¦"));
  Q.I1 = folder;
  Q.I2 = Q.I3 = 0;
  Q.S1 = "Faktura\\" + number;
  Q.S2.clear();
  Q.S3.clear();
  return 1;
}

// ---------------------------------------------------------------------------
// Lists

TViewField InvColumn(char Type, int Width, const char* Title) {
  return ViewColumn('S', 0, 0, Type, 'S', Width, Width, Title);
}

std::vector<TViewField> InvOverviewColumns() {
  return {InvColumn('J', 8, "¦FakturaNr¦InvoiceNo¦FakturaNr¦¦"),
          InvColumn('A', 24, "¦Kunde¦Customer¦Kunde¦¦"),
          InvColumn('D', 10, "¦Dato¦Date¦Dato¦¦"),
          InvColumn('J', 8, "¦KundeNr¦CustomerNo¦KundeNr¦¦"),
          InvColumn('J', 12, "¦Netto¦Net¦Netto¦¦"),
          InvColumn('J', 10, "¦Mva¦VAT¦Mva¦¦"),
          InvColumn('J', 12, "¦Sum¦Total¦Sum¦¦"),
          InvColumn('A', 6, "¦Status¦Status¦Status¦¦"),
          InvColumn('A', 4, "¦Betalt¦Paid¦Betalt¦¦"),
          InvColumn('D', 10, "¦Forfall¦Due¦Forfall¦¦"),
          InvColumn('A', 14, "KID"),
          InvColumn('A', 20, "¦Deres Ref.¦Your Ref.¦Dykkar Ref.¦¦")};
}

// The state letters: L locked, S sent, O transferred to accounting, K credit note.
std::string InvStateText(const TFakturaRecord& F) {
  std::string s;
  if (F.Laast == 1) s += 'L';
  if (F.Sendt > 0) s += 'S';
  if (F.Overfort > 0) s += 'O';
  if (F.Total < 0) s += 'K';
  return s;
}

TBuiltListLine InvOverviewLine(std::int32_t Fp, const TFakturaRecord& F) {
  TBuiltListLine line;
  line.Fp = Fp;
  const std::string name = F.KundeNr == FakturaEngangsKunde && !F.EngangsNavn.get().empty()
                               ? F.EngangsNavn.get()
                               : (F.FakturaNavn.get().empty() ? F.KundeNavn.get() : F.FakturaNavn.get());
  const double day = std::floor(F.FakturaDato);
  const std::int32_t frist = F.BetalingsFrist < 1 ? FakturaDefaultFrist : F.BetalingsFrist;
  line.Cells = {std::to_string(F.FakturaNr),
                name,
                day >= 1 ? DateText(true, true, day) : std::string(),
                F.KundeNr > 0 ? std::to_string(F.KundeNr) : std::string(),
                InvMoney(F.Netto),
                InvMoney(F.Mva),
                InvMoney(F.Total),
                InvStateText(F),
                F.Betalt > 0 ? "#Y" : "",
                day >= 1 ? DateText(true, true, day + frist) : std::string(),
                F.Kid.get(),
                F.DeresRef.get()};
  return line;
}

std::int64_t InvGlnOfFilter(const std::string& Filter) {
  // "|GLN" (or parts before it): the last part that is a number.
  std::int64_t gln = 0;
  std::size_t start = 0;
  while (start <= Filter.size()) {
    const std::size_t bar = Filter.find('|', start);
    const std::string part = TrimText(Filter.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (!part.empty() && part.find_first_not_of("0123456789") == std::string::npos && part.size() < 19)
      gln = std::stoll(part);
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  return gln;
}

// The invoices of one packing house: the invoice's supplier GLN, or one of
// its orders supplied or handled by it.
bool InvOfPackingHouse(TFunctionContext& C, std::int32_t Fp, const TFakturaRecord& F, std::int64_t Gln) {
  if (Gln == 0 || F.LeverandorGln == Gln) return true;
  for (const auto& [ofp, o] : InvOrdersOf(C, Fp)) {
    (void)ofp;
    if (o.LeverandorGln == Gln || o.HandteresAvGln == Gln) return true;
  }
  return false;
}

bool InvOverviewList(TFunctionContext& C, const TListRequest& R, TBuiltList& List) {
  List.Columns = InvOverviewColumns();
  const std::int64_t gln = InvGlnOfFilter(R.Filter);
  InvForEachInvoice(
      C,
      [&](const TFakturaRecord& f) {
        return (R.L1 <= 0 || f.KundeFp == R.L1) && InvInPeriod(f, R.L2, R.L3) && InvIsOwn(C, f);
      },
      [&](std::int32_t fp, const TFakturaRecord& f) {
        if (InvOfPackingHouse(C, fp, f, gln)) List.Add(InvOverviewLine(fp, f));
      },
      R.L1, R.L2, R.L3);
  return true;
}

std::string InvAccountOf(TFunctionContext& C, const TBestillingRecord& O, std::string* Name = nullptr) {
  TVareRecord item{};
  if (!InvRead(C, kInvItems, O.VareFp, item)) return {};
  if (Name) *Name = item.Navn.get();
  return TrimText(item.Konto.get());
}

struct TInvSum {
  std::string Name;
  double Net = 0, Vat = 0, Total = 0;
  std::int32_t Fp = 0;
};

std::vector<TViewField> InvSumColumns(const char* First) {
  return {InvColumn('A', 12, First), InvColumn('A', 30, "¦Navn¦Name¦Namn¦¦"),
          InvColumn('J', 14, "¦Grunnlag¦Net¦Grunnlag¦¦"), InvColumn('J', 12, "¦Mva¦VAT¦Mva¦¦"),
          InvColumn('J', 14, "¦Sum¦Total¦Sum¦¦")};
}

bool InvPerAccountList(TFunctionContext& C, const TListRequest& R, TBuiltList& List) {
  List.Columns = InvSumColumns("¦Konto¦Account¦Konto¦¦");
  std::map<std::string, TInvSum> sums;
  InvForEachInvoice(
      C,
      [&](const TFakturaRecord& f) {
        return (R.L1 <= 0 || f.KundeFp == R.L1) && InvInPeriod(f, R.L2, R.L3) && InvIsOwn(C, f);
      },
      [&](std::int32_t fp, const TFakturaRecord&) {
        for (const auto& [ofp, o] : InvOrdersOf(C, fp)) {
          (void)ofp;
          const std::string account = InvAccountOf(C, o);
          TInvSum& s = sums[account];
          if (s.Name.empty()) s.Name = account.empty() ? C.Lan("¦Uten konto¦No account¦Utan konto¦¦") : "";
          const double vat = o.Belop * o.MvaProsent / 100.0;
          s.Net += o.Belop;
          s.Vat += vat;
          s.Total += o.Belop + vat;
        }
      },
      R.L1, R.L2, R.L3);
  for (const auto& [account, s] : sums) {
    TBuiltListLine line;
    line.Cells = {account, s.Name, InvMoney(s.Net), InvMoney(s.Vat), InvMoney(s.Total)};
    List.Lines.push_back(line);
  }
  return true;
}

bool InvPerCustomerList(TFunctionContext& C, const TListRequest& R, TBuiltList& List) {
  List.Columns = InvSumColumns("¦KundeNr¦CustomerNo¦KundeNr¦¦");
  std::map<std::int32_t, TInvSum> sums;  // by customer number
  InvForEachInvoice(
      C,
      [&](const TFakturaRecord& f) {
        return (R.L1 <= 0 || f.KundeFp == R.L1) && InvInPeriod(f, R.L2, R.L3) && InvIsOwn(C, f);
      },
      [&](std::int32_t, const TFakturaRecord& f) {
        TInvSum& s = sums[f.KundeNr];
        if (s.Name.empty()) s.Name = f.KundeNr == FakturaEngangsKunde ? f.EngangsNavn.get() : f.KundeNavn.get();
        if (s.Fp == 0) s.Fp = f.KundeFp;
        s.Net += f.Netto;
        s.Vat += f.Mva;
        s.Total += f.Total;
      },
      R.L1, R.L2, R.L3);
  for (const auto& [number, s] : sums) {
    TBuiltListLine line;
    line.Fp = s.Fp;
    line.Cells = {std::to_string(number), s.Name, InvMoney(s.Net), InvMoney(s.Vat), InvMoney(s.Total)};
    List.Lines.push_back(line);
  }
  return true;
}

bool InvBehindAccountList(TFunctionContext& C, const TListRequest& R, TBuiltList& List) {
  List.Columns = InvOverviewColumns();
  const std::string account = TrimText(R.Filter.substr(0, 30));
  InvForEachInvoice(
      C, [&](const TFakturaRecord& f) { return InvInPeriod(f, R.L2, R.L3) && InvIsOwn(C, f); },
      [&](std::int32_t fp, const TFakturaRecord& f) {
        const auto orders = InvOrdersOf(C, fp);
        if (std::any_of(orders.begin(), orders.end(),
                        [&](const auto& o) { return InvAccountOf(C, o.second) == account; }))
          List.Add(InvOverviewLine(fp, f));
      },
      0, R.L2, R.L3);
  return true;
}

bool InvBehindCustomerList(TFunctionContext& C, const TListRequest& R, TBuiltList& List) {
  List.Columns = InvOverviewColumns();
  InvForEachInvoice(
      C,
      [&](const TFakturaRecord& f) {
        return f.KundeFp == R.L1 && InvInPeriod(f, R.L2, R.L3) && InvIsOwn(C, f);
      },
      [&](std::int32_t fp, const TFakturaRecord& f) { List.Add(InvOverviewLine(fp, f)); },
      R.L1, R.L2, R.L3);
  return true;
}

// The columns of the order lists of an invoice (also the catalog's views,
// so that an order saved with such a view answers with the same line).
std::vector<TViewField> InvPrintedLineColumns() {
  using R = TBestillingRecord;
  return {ViewColumn('F', offsetof(R, AntallPakket), 8, 'J', 'S', 4, 8, "¦Antall¦Quantity¦Tal¦¦"),
          ViewColumn('S', offsetof(R, Enhet), 20, 'A', 'S', 4, 8, "¦Enhet¦Unit¦Eining¦¦"),
          ViewColumn('S', offsetof(R, VareTekst), 60, 'A', 'S', 8, 34, "¦Vare¦Item¦Vare¦¦"),
          ViewColumn('F', offsetof(R, Pris), 8, 'J', 'S', 4, 10, "¦Pris¦Price¦Pris¦¦"),
          ViewColumn('F', offsetof(R, Rabatt), 8, 'J', 'S', 3, 6, "¦Rabatt¦Discount¦Rabatt¦¦"),
          ViewColumn('F', offsetof(R, Belop), 8, 'J', 'S', 4, 12, "¦Beløp¦Amount¦Beløp¦¦")};
}

std::vector<TViewField> InvOrderColumns() {
  using R = TBestillingRecord;
  return {ViewColumn('S', offsetof(R, VareTekst), 60, 'A', 'S', 8, 30, "¦Vare¦Item¦Vare¦¦"),
          ViewColumn('F', offsetof(R, AntallPakket), 8, 'J', 'S', 4, 8, "¦Antall¦Quantity¦Tal¦¦"),
          ViewColumn('S', offsetof(R, Enhet), 20, 'A', 'S', 4, 8, "¦Enhet¦Unit¦Eining¦¦"),
          ViewColumn('F', offsetof(R, Pris), 8, 'J', 'S', 4, 10, "¦Pris¦Price¦Pris¦¦"),
          ViewColumn('F', offsetof(R, Belop), 8, 'J', 'S', 4, 12, "¦Beløp¦Amount¦Beløp¦¦"),
          ViewColumn('F', offsetof(R, MvaProsent), 8, 'J', 'S', 3, 6, "¦Mva%¦VAT%¦Mva%¦¦"),
          ViewColumn('S', offsetof(R, OrdreNr), 60, 'A', 'S', 6, 14, "¦OrdreNr¦OrderNo¦OrdreNr¦¦"),
          ViewColumn('T', offsetof(R, LevertDato), 8, 'D', 'S', 8, 10, "¦Levert¦Delivered¦Levert¦¦")};
}

// "Bestilling" view type 0: the lists of an invoice's orders (L3 the
// invoice); the other views of the type are the table's ordinary lists.
bool InvOrdersList(TFunctionContext& C, const TListRequest& R, TBuiltList& List) {
  const bool printed = R.ViewNo == kInvPrintedLinesView;
  if (!printed && R.ViewNo != kInvOrdersView && !(R.ViewNo == kInvOrdersShortView && R.L3 > 0)) return false;
  List.Columns = printed ? InvPrintedLineColumns() : InvOrderColumns();
  const std::int32_t table = C.TableNumber(kInvOrders);
  const std::int16_t view = printed ? kInvPrintedLinesView : kInvOrdersView;
  TFakturaRecord invoice{};
  if (!InvRead(C, kInvInvoices, R.L3, invoice)) return true;
  // A member's or customer's own login: the orders of its own invoices.
  if (!C.MayRead(C.TableNumber(kInvInvoices), R.L3)) return true;
  for (const auto& [fp, o] : InvOrdersOf(C, R.L3)) {
    (void)o;
    if (!C.MayRead(table, fp)) continue;
    TBuiltListLine line;
    line.Fp = fp;
    const std::string text = C.ViewLineText(table, view, fp);
    std::size_t start = 0;
    while (true) {
      const std::size_t cr = text.find('\r', start);
      line.Cells.push_back(text.substr(start, cr == std::string::npos ? std::string::npos : cr - start));
      if (cr == std::string::npos) break;
      start = cr + 1;
    }
    List.Lines.push_back(line);
  }
  return true;
}

// ---------------------------------------------------------------------------
// Access and deleting

std::string InvAllow(TFunctionContext& C, TRecordAccess Access, std::int32_t, std::string_view Record) {
  if (Record.size() >= sizeof(TFakturaRecord)) {
    const auto f = RecordAs<TFakturaRecord>(Record);
    if (InvOutsideLogin(C)) {
      if (Access != TRecordAccess::Read) return "an outside login does not change invoices";
      return InvIsOwn(C, f) ? std::string() : std::string("not the login's own invoice");
    }
    // A locked invoice is final: its PDF is filed and it may be in the
    // accounts.
    if (Access == TRecordAccess::Delete && f.Laast == 1) return "a locked invoice is final";
  }
  return {};
}

// After an invoice was deleted: its ordinary orders are free to be
// invoiced again, the lines the invoicing made go with it.
void InvAfterDelete(TFunctionContext& C, std::int32_t Fp, std::string_view) {
  const std::int32_t orders = C.TableNumber(kInvOrders);
  for (auto& [ofp, o] : InvOrdersOf(C, Fp)) {
    if (o.FraFakturering == 1) {
      if (!C.DeleteRecord(orders, ofp)) C.Log("invoice line " + std::to_string(ofp) + " could not be deleted");
      continue;
    }
    o.FakturaFp = 0;
    o.FakturaNr = 0;
    o.FakturertDag = 0;
    o.FakturertAv.set("");
    if (C.StoreRecord(orders, ofp, RecordBytes(o)) != ofp)
      C.Log("order " + std::to_string(ofp) + " of a deleted invoice could not be freed");
  }
}

// A member's lists of invoices: its own, for the customer and period asked.
TListPredicate InvMemberFilter(TFunctionContext& C, const TListRequest& R) {
  const std::int16_t type = R.ViewType;
  const std::int32_t l1 = R.L1, l2 = R.L2, l3 = R.L3;
  return [&C, type, l1, l2, l3](std::int32_t, std::string_view Record) {
    if (Record.size() < sizeof(TFakturaRecord)) return false;
    const auto f = RecordAs<TFakturaRecord>(Record);
    if (!InvIsOwn(C, f)) return false;
    if (type == kInvOverviewType || type == kInvBehindCustomerType)
      return (l1 <= 0 || f.KundeFp == l1) && InvInPeriod(f, l2, l3);
    if (type == kInvBehindAccountType) return InvInPeriod(f, l2, l3);
    return true;
  };
}

}  // namespace

void AddInvoiceViews(std::vector<TTableDef>& Catalog) {
  if (TTableDef* orders = CatalogTable(Catalog, kInvOrders)) {
    TViewDef printed = StandardView(InvPrintedLineColumns(), false);
    printed.Name = "¦Fakturalinjer¦Invoice lines¦Fakturalinjer¦¦";
    printed.Number = kInvPrintedLinesView;
    orders->Views.push_back(printed);
    TViewDef list = StandardView(InvOrderColumns(), false);
    list.Name = "¦Fakturaens bestillinger¦Orders of the invoice¦Bestillingane til fakturaen¦¦";
    list.Number = kInvOrdersView;
    orders->Views.push_back(list);
  }
  if (TTableDef* invoices = CatalogTable(Catalog, kInvInvoices)) {
    using R = TFakturaRecord;
    TViewDef standard = StandardView(
        {ViewColumn('L', offsetof(R, FakturaNr), 4, 'J', 'S', 4, 8, "¦FakturaNr¦InvoiceNo¦FakturaNr¦¦"),
         ViewColumn('S', offsetof(R, KundeNavn), 60, 'A', 'S', 8, 24, "¦Kunde¦Customer¦Kunde¦¦"),
         ViewColumn('T', offsetof(R, FakturaDato), 8, 'D', 'S', 8, 10, "¦Dato¦Date¦Dato¦¦"),
         ViewColumn('L', offsetof(R, KundeNr), 4, 'J', 'S', 4, 8, "¦KundeNr¦CustomerNo¦KundeNr¦¦"),
         ViewColumn('F', offsetof(R, Netto), 8, 'J', 'S', 4, 12, "¦Netto¦Net¦Netto¦¦"),
         ViewColumn('F', offsetof(R, Mva), 8, 'J', 'S', 4, 10, "¦Mva¦VAT¦Mva¦¦"),
         ViewColumn('F', offsetof(R, Total), 8, 'J', 'S', 4, 12, "¦Sum¦Total¦Sum¦¦"),
         ViewColumn('S', offsetof(R, Kid), 40, 'A', 'S', 4, 14, "KID")},
        false);
    standard.Name = "¦Fakturaer¦Invoices¦Fakturaer¦¦";
    if (!invoices->Views.empty() && invoices->Views.front().Number == 0)
      invoices->Views.front() = standard;
    else
      invoices->Views.insert(invoices->Views.begin(), standard);
  }
}

void RegisterInvoiceFunctions() {
  RegisterQueryFunction(kInvInvoices, FakturaFn::NextInvoiceNo, InvNextNumber);
  RegisterQueryFunction(kInvInvoices, FakturaFn::Sums, InvSums);
  RegisterQueryFunction(kInvInvoices, FakturaFn::ServerSums, InvServerSums);
  RegisterQueryFunction(kInvInvoices, TableFn::DocFolder, InvDocFolder);
  RegisterListBuilder(kInvInvoices, kInvOverviewType, InvOverviewList);
  RegisterListBuilder(kInvInvoices, kInvPerAccountType, InvPerAccountList);
  RegisterListBuilder(kInvInvoices, kInvPerCustomerType, InvPerCustomerList);
  RegisterListBuilder(kInvInvoices, kInvBehindAccountType, InvBehindAccountList);
  RegisterListBuilder(kInvInvoices, kInvBehindCustomerType, InvBehindCustomerList);
  for (const std::int16_t type : {kInvOverviewType, kInvPerAccountType, kInvPerCustomerType, kInvBehindAccountType,
                                  kInvBehindCustomerType})
    RegisterListFilter(kInvInvoices, type, InvMemberFilter);
  RegisterListBuilder(kInvOrders, 0, InvOrdersList, TListReach::OwnRecords);
  TRecordHooks hooks;
  hooks.Allow = InvAllow;
  hooks.AfterDelete = InvAfterDelete;
  AddRecordHooks(kInvInvoices, std::move(hooks));
}
