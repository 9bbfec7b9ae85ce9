// The stand-in server's lists of the invoice overview and its sum views.
//
//   "Faktura"    list 1002 (L1 customer's member record number, 0 all; L2,
//                L3 first and last invoice day, 0 open; filter "|" + the
//                supplying packing house's GLN, "0" all): the invoices,
//                columns 0 number, 1 customer number, 2 invoice date,
//                3 customer, 4 net, 5 VAT, 6 total, 7 locked ("L"),
//                8 "#Y" when paid, 9 sent day
//                list 1003 (the period as above, L1 a customer or 0): the
//                invoiced orders summed per account of their item,
//                columns 0 account, 1 (empty), 2 net, 3 VAT, 4 total
//                list 1004: the same per customer, columns 0 customer
//                number, 1 name, 2 net, 3 VAT, 4 total; lines carry the
//                customer's member record number
//                list 1005 (filter: an account) and 1006 (L1 a customer's
//                member record number): the invoices behind a sum line
//   "Bestilling" lists of view type 0 with view 1, 1017 or 1018 and L3 an
//                invoice's record number: the orders on that invoice
//                (quantity, unit, item text, price, discount, amount)
//
// An order counts in the sums with its amount before VAT and its VAT per
// cent; credit notes count with their negated lines.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "orders/records/BestillingRecord.h"
#include "orders/records/FakturaRecord.h"
#include "products/records/VareRecord.h"
#include "standin/FunctionRegistry.h"
#include "standin/RecordHeader.h"
#include "standin/RecordHooks.h"
#include "standin/TableCatalog.h"

namespace invoice_overview_lists {

constexpr const char* kInvTable = "Faktura";
constexpr const char* kInvOrders = "Bestilling";
constexpr const char* kInvItems = "Vare";

std::string InvFixed(double Value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", Value);
  return buf;
}

std::string InvDay(double Date) { return Date >= 1 ? DateText(true, true, std::floor(Date)) : ""; }

TViewField InvColumn(char Type, int Width, const char* Title) {
  return ViewColumn('S', 0, 0, Type, 'S', 4, Width, Title);
}

std::int64_t InvGlnOfFilter(const std::string& Filter) {
  const std::string text = Filter.find('|') != std::string::npos ? Filter.substr(Filter.find('|') + 1) : Filter;
  return std::strtoll(text.c_str(), nullptr, 10);
}

bool InvInPeriod(const TFakturaRecord& F, const TListRequest& q) {
  const auto day = static_cast<std::int32_t>(std::floor(F.FakturaDato));
  return !((q.L2 > 0 && day < q.L2) || (q.L3 > 0 && day > q.L3));
}

// Every readable active invoice in record-number order.
template <class TVisit>
void InvEachInvoice(TFunctionContext& c, TVisit Visit) {
  const std::int32_t table = c.TableNumber(kInvTable);
  if (table <= 0) return;
  c.ForEachRecord(table, [&](std::int32_t fp, std::string_view data) {
    if (!IsActiveRecord(data) || data.size() < sizeof(TFakturaRecord) || !c.MayRead(table, fp, data))
      return true;
    Visit(fp, RecordAs<TFakturaRecord>(data));
    return true;
  });
}

// Every active order of an invoice.
template <class TVisit>
void InvEachOrderOf(TFunctionContext& c, std::int32_t InvoiceFp, TVisit Visit) {
  const std::int32_t table = c.TableNumber(kInvOrders);
  if (table <= 0 || InvoiceFp <= 0) return;
  c.ForEachRecord(table, [&](std::int32_t fp, std::string_view data) {
    if (!IsActiveRecord(data) || data.size() < sizeof(TBestillingRecord)) return true;
    const auto o = RecordAs<TBestillingRecord>(data);
    if (o.FakturaFp == InvoiceFp) Visit(fp, o);
    return true;
  });
}

std::string InvAccountOf(TFunctionContext& c, std::int32_t ItemFp,
                         std::map<std::int32_t, std::string>& Cache) {
  auto it = Cache.find(ItemFp);
  if (it != Cache.end()) return it->second;
  std::string account;
  const std::int32_t table = c.TableNumber(kInvItems);
  std::string data;
  if (ItemFp > 0 && table > 0 && c.ReadRecord(table, ItemFp, data) && IsActiveRecord(data))
    account = TrimText(RecordAs<TVareRecord>(data).Konto.get());
  return Cache.emplace(ItemFp, account).first->second;
}

std::vector<TViewField> InvoiceColumns() {
  return {InvColumn('I', 8, "¦FakturaNr¦Invoice No¦FakturaNr¦¦"),
          InvColumn('I', 8, "¦KundeNr¦Customer No¦KundeNr¦¦"),
          InvColumn('D', 10, "¦Dato¦Date¦Dato¦¦"),
          InvColumn('A', 24, "¦Kunde¦Customer¦Kunde¦¦"),
          InvColumn('J', 10, "¦Grunnlag¦Net¦Grunnlag¦¦"),
          InvColumn('J', 10, "¦MVA¦VAT¦MVA¦¦"),
          InvColumn('J', 10, "¦Sum¦Sum¦Sum¦¦"),
          InvColumn('A', 4, "¦Låst¦Locked¦Låst¦¦"),
          InvColumn('A', 4, "¦Betalt¦Paid¦Betalt¦¦"),
          InvColumn('D', 10, "¦Sendt¦Sent¦Sendt¦¦")};
}

TBuiltListLine InvoiceLine(std::int32_t Fp, const TFakturaRecord& F) {
  TBuiltListLine line;
  line.Fp = Fp;
  line.Cells = {std::to_string(F.FakturaNr),
                std::to_string(F.KundeNr),
                InvDay(F.FakturaDato),
                F.KundeNavn.get(),
                InvFixed(F.Netto),
                InvFixed(F.Mva),
                InvFixed(F.Total),
                F.Laast ? "L" : "",
                F.Betalt > 0 ? "#Y" : "",
                F.Sendt > 0 ? InvDay(F.Sendt) : ""};
  return line;
}

// 1002, 1005, 1006: invoice lines.
bool InvoiceList(TFunctionContext& c, const TListRequest& q, TBuiltList& list) {
  list.Columns = InvoiceColumns();
  const std::int64_t gln = q.ViewType == 1002 ? InvGlnOfFilter(q.Filter) : 0;
  const std::string account = q.ViewType == 1005 ? TrimText(q.Filter) : std::string();
  std::map<std::int32_t, std::string> accounts;
  InvEachInvoice(c, [&](std::int32_t fp, const TFakturaRecord& f) {
    if (!InvInPeriod(f, q)) return;
    if (q.L1 > 0 && f.KundeFp != q.L1) return;
    if (gln != 0 && f.LeverandorGln != gln) return;
    if (q.ViewType == 1005) {
      bool has = false;
      InvEachOrderOf(c, fp, [&](std::int32_t, const TBestillingRecord& o) {
        if (InvAccountOf(c, o.VareFp, accounts) == account) has = true;
      });
      if (!has) return;
    }
    list.Lines.push_back(InvoiceLine(fp, f));
  });
  return true;
}

struct TInvSum {
  std::string Key, Name;
  std::int32_t Fp = 0;
  double Net = 0, Vat = 0;
};

// 1003 and 1004: the invoiced orders summed per account or per customer.
bool SumList(TFunctionContext& c, const TListRequest& q, TBuiltList& list) {
  const bool perCustomer = q.ViewType == 1004;
  list.Columns = {InvColumn('A', 12, perCustomer ? "¦KundeNr¦Customer No¦KundeNr¦¦" : "¦Konto¦Account¦Konto¦¦"),
                  InvColumn('A', 24, "¦Navn¦Name¦Namn¦¦"),
                  InvColumn('J', 12, "¦Grunnlag¦Net¦Grunnlag¦¦"),
                  InvColumn('J', 12, "¦MVA¦VAT¦MVA¦¦"),
                  InvColumn('J', 12, "¦Sum¦Sum¦Sum¦¦")};
  std::map<std::string, TInvSum> sums;
  std::map<std::int32_t, std::string> accounts;
  InvEachInvoice(c, [&](std::int32_t fp, const TFakturaRecord& f) {
    if (!InvInPeriod(f, q) || (q.L1 > 0 && f.KundeFp != q.L1)) return;
    InvEachOrderOf(c, fp, [&](std::int32_t, const TBestillingRecord& o) {
      TInvSum s;
      if (perCustomer) {
        char key[32];
        std::snprintf(key, sizeof key, "%010d", f.KundeNr);
        s.Key = key;
        s.Name = f.KundeNavn.get();
        s.Fp = f.KundeFp;
      } else {
        s.Key = InvAccountOf(c, o.VareFp, accounts);
      }
      auto it = sums.try_emplace(s.Key, s).first;
      it->second.Net += o.Belop;
      it->second.Vat += o.Belop * o.MvaProsent / 100.0;
    });
  });
  for (const auto& [key, s] : sums) {
    TBuiltListLine line;
    line.Fp = perCustomer ? s.Fp : 0;
    std::string first = key;
    if (perCustomer) first = std::to_string(std::atoi(key.c_str()));
    line.Cells = {first, s.Name, InvFixed(s.Net), InvFixed(s.Vat), InvFixed(s.Net + s.Vat)};
    list.Lines.push_back(std::move(line));
  }
  return true;
}

// Bestilling, view type 0: the orders of an invoice for views 1, 1017 and
// 1018 with L3 the invoice; any other list is the table's ordinary one.
bool OrdersOfInvoice(TFunctionContext& c, const TListRequest& q, TBuiltList& list) {
  if (q.L3 <= 0 || (q.ViewNo != 1 && q.ViewNo != 1017 && q.ViewNo != 1018)) return false;
  list.Columns = {InvColumn('J', 8, "¦Antall¦Count¦Tal¦¦"),
                  InvColumn('A', 6, "¦Enhet¦Unit¦Eining¦¦"),
                  InvColumn('A', 30, "¦Vare¦Item¦Vare¦¦"),
                  InvColumn('J', 9, "¦Pris¦Price¦Pris¦¦"),
                  InvColumn('J', 6, "¦Rabatt¦Discount¦Rabatt¦¦"),
                  InvColumn('J', 10, "¦Sum¦Sum¦Sum¦¦")};
  InvEachOrderOf(c, q.L3, [&](std::int32_t fp, const TBestillingRecord& o) {
    TBuiltListLine line;
    line.Fp = fp;
    line.Cells = {InvFixed(o.AntallPakket), o.Enhet.get(), o.VareTekst.get(),
                  InvFixed(o.Pris),         InvFixed(o.Rabatt), InvFixed(o.Belop)};
    list.Lines.push_back(std::move(line));
  });
  return true;
}

}  // namespace invoice_overview_lists

void RegisterInvoiceOverviewFunctions() {
  using namespace invoice_overview_lists;
  RegisterListBuilder(kInvTable, 1002, InvoiceList);
  RegisterListBuilder(kInvTable, 1005, InvoiceList);
  RegisterListBuilder(kInvTable, 1006, [](TFunctionContext& c, const TListRequest& q, TBuiltList& l) {
    return InvoiceList(c, q, l);
  });
  RegisterListBuilder(kInvTable, 1003, SumList);
  RegisterListBuilder(kInvTable, 1004, SumList);
  RegisterListBuilder(kInvOrders, 0, OrdersOfInvoice);
}
