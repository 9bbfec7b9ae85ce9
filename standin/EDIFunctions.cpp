// The stand-in server's answers for the EDI tables "EDI" and "EDIItem" and
// the EDI invoice of the invoice table.
//
//   "EDI"      2001 S1 a sales-organisation code -> I1 the next number of
//                   the order responses sent under it (a counter per code,
//                   kept as a server value); refused for a code that the
//                   code table has no "SS" entry of
//              2007 -> I1 the member number of a customer that the EDI
//                   import creates: one above both the highest member number
//                   of the register and the last number given this way
//              2005, 2006 (request 59, buffer: an EDI line record) text
//                   "order number|supplier GLN|...", I2 the line identifier
//                   -> the stored line of that order number, supplier GLN
//                   and line identifier (a cleared buffer when none)
//   "EDIItem"  2002 I1 a line's record number -> I1 the record number when
//                   the line exists (0 otherwise), S1 "C" when the line's
//                   order is on a waybill and "S" besides when that waybill
//                   is marked sent
//   "Faktura"  2004 I1 the confirmation number N, I2 the invoice's record
//                   number -> S1 the invoice as an EDIFACT INVOIC message
//                   (head, one line per order, totals) under number N

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>
#include <string>

#include "foundation/lib/Clock.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyTime.h"
#include "records/codes/FKRecord.h"
#include "records/members/MedlemRecord.h"
#include "records/orders/BestillingRecord.h"
#include "records/orders/EDIItemRecord.h"
#include "records/orders/EDIRecord.h"
#include "records/orders/FakturaRecord.h"
#include "records/pallets/FraktBrevRecord.h"
#include "standin/FunctionHelpers.h"
#include "standin/FunctionRegistry.h"
#include "standin/RecordHeader.h"
#include "standin/TableIndexes.h"

namespace {

constexpr const char* kEdiMessages = "EDI";
constexpr const char* kEdiLines = "EDIItem";

template <class TRec>
bool EdiRead(TFunctionContext& C, const char* Table, std::int32_t Fp, TRec& R) {
  const std::int32_t table = C.TableNumber(Table);
  std::string data;
  if (table <= 0 || Fp <= 0 || !C.ReadRecord(table, Fp, data) || !IsActiveRecord(data) ||
      data.size() < sizeof(TRec) || !C.MayRead(table, Fp, data))
    return false;
  R = RecordAs<TRec>(data);
  return true;
}

// Whether the code table holds Code under the category "SS".
bool SalesOrgExists(TFunctionContext& C, const std::string& Code) {
  const std::int32_t table = C.TableNumber("FK");
  if (table <= 0 || Code.empty()) return false;
  bool found = false;
  C.ForEachRecord(table, [&](std::int32_t, std::string_view data) {
    if (!IsActiveRecord(data) || data.size() < sizeof(TFKRecord)) return true;
    const auto r = RecordAs<TFKRecord>(data);
    if (CodeKey(r.Category.get()) == "SS" && CodeKey(r.Code.get()) == Code) found = true;
    return !found;
  });
  return found;
}

std::int32_t NextConfirmationNumber(TFunctionContext& C, TQueryCall& Q) {
  const std::string code = CodeKey(Utf8Left(Q.S1, 30));
  if (!SalesOrgExists(C, code))
    return Q.Refuse(C.Lan("¦Ukjent salgsorganisasjon¦Unknown sales organisation¦Ukjend "
                          "salsorganisasjon¦¦"));
  const std::string key = "EDI.Confirmation." + code;
  std::int32_t last = 0;
  const std::string stored = C.Value(key, "0");
  if (!ParseIntText(stored, last) || last < 0) last = 0;
  std::int32_t next = 0;
  if (!NumberAfter(last, next)) return Q.Refuse(NoFreeNumbers(C));
  if (!C.PutValue(key, std::to_string(next)))
    return Q.Refuse(C.Lan("¦Nummer kunne ikke lagres¦Number could not be stored¦Nummer kunne ikkje "
                          "lagrast¦¦"));
  Q.I1 = next;
  Q.I2 = Q.I3 = 0;
  Q.S1.clear();
  Q.S2.clear();
  Q.S3.clear();
  return 1;
}

std::int32_t NextCustomerNumber(TFunctionContext& C, TQueryCall& Q) {
  const std::int32_t members = C.TableNumber("Medlem");
  if (members <= 0)
    return Q.Refuse(C.Lan("¦Medlemsregisteret finnes ikke¦The member register is missing¦"
                          "Medlemsregisteret finst ikkje¦¦"));
  const std::string key = "EDI.LastCustomerNumber";
  std::int32_t highest = 0;
  if (!ParseIntText(C.Value(key, "0"), highest) || highest < 0) highest = 0;
  // From the member-number index: a number typed by hand since is passed.
  const double stored = C.MaxIndexedValue(members, table_index::MemberNumber);
  if (stored >= 2147483647.0) return Q.Refuse(NoFreeNumbers(C));
  if (stored > highest) highest = static_cast<std::int32_t>(stored);
  std::int32_t next = 0;
  if (!NumberAfter(highest, next)) return Q.Refuse(NoFreeNumbers(C));
  if (!C.PutValue(key, std::to_string(next)))
    return Q.Refuse(C.Lan("¦Nummer kunne ikke lagres¦Number could not be stored¦Nummer kunne ikkje "
                          "lagrast¦¦"));
  Q.I1 = next;
  Q.I2 = Q.I3 = 0;
  Q.S1.clear();
  Q.S2.clear();
  Q.S3.clear();
  return 1;
}

// 2005 and 2006: the stored line of an order number, supplier GLN and line
// identifier, looked up through the lines' indexed order number.
std::int32_t FindLine(TFunctionContext& C, TBufferCall& B) {
  if (B.Buffer.size() != sizeof(TEDIItemRecord))
    return B.Refuse(C.Lan("¦Feil bufferstørrelse¦Wrong buffer size¦Feil bufferstorleik¦¦"));
  const auto fields = BarFields(B.Text, 6);
  const std::string orderNo = TrimText(fields[0]);
  std::int64_t gln = 0;
  if (orderNo.empty() || !ParseInt64Text(TrimText(fields[1]), gln) || gln <= 0 || B.I2 < 0)
    return B.Refuse(C.Lan("¦Ugyldig oppslag¦Invalid lookup¦Ugyldig oppslag¦¦"));
  const std::int32_t table = C.TableNumber(kEdiLines);
  if (table <= 0) return B.Refuse(C.Lan("¦Ingen tabell¦No table¦Ingen tabell¦¦"));
  std::string found;
  C.ForEachRecordWhere(table, table_index::EdiLineOrderNo, TIndexRange::Code(orderNo),
                       [&](std::int32_t fp, std::string_view data) {
                         if (!IsActiveRecord(data) || data.size() < sizeof(TEDIItemRecord))
                           return true;
                         const auto r = RecordAs<TEDIItemRecord>(data);
                         if (r.GlnSupplier != gln || r.LineId != B.I2 || r.Deleted) return true;
                         if (!C.MayRead(table, fp, data)) return true;
                         found.assign(data.substr(0, sizeof(TEDIItemRecord)));
                         return false;
                       });
  if (found.empty()) found.assign(sizeof(TEDIItemRecord), '\0');
  B.Buffer = found;
  return 1;
}

std::int32_t LineFlags(TFunctionContext& C, TQueryCall& Q) {
  TEDIItemRecord line{};
  const std::int32_t fp = Q.I1;
  Q.I2 = Q.I3 = 0;
  Q.S2.clear();
  Q.S3.clear();
  Q.S1.clear();
  if (!EdiRead(C, kEdiLines, fp, line)) {
    Q.I1 = 0;
    return 1;
  }
  std::string flags;
  TBestillingRecord order{};
  if (line.BestillingFp > 0 && EdiRead(C, "Bestilling", line.BestillingFp, order) &&
      order.FraktBrevFp > 0) {
    flags += 'C';
    TFraktBrevRecord waybill{};
    if (EdiRead(C, "FraktBrev", order.FraktBrevFp, waybill) && waybill.Sendt == 1) flags += 'S';
  }
  Q.I1 = fp;
  Q.S1 = flags;
  return 1;
}

// ---- the EDI invoice --------------------------------------------------------

// A text with the EDIFACT service characters released by "?".
std::string Released(const std::string& Text) {
  std::string out;
  for (char c : Text) {
    if (c == '+' || c == ':' || c == '\'' || c == '?') out += '?';
    if (c == '\r' || c == '\n') c = ' ';
    out += c;
  }
  return out;
}

std::string Amount(double Value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", std::isfinite(Value) ? Value : 0.0);
  return buf;
}

std::string Quantity(double Value) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.3f", std::isfinite(Value) ? Value : 0.0);
  std::string s = buf;
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

// "yyyymmdd" of a date, "yymmdd" of one, or "hhmm" of a time (now when 0).
std::string Ymd(double DateTime) {
  return DateToYMDText(DateTime >= 1 ? DateTime : NowDateTime(), "");
}
std::string Hm(double DateTime) {
  const std::string t = TimeToHMSText(DateTime >= 1 ? DateTime : NowDateTime(), "");
  return t.substr(0, 4);
}

std::int32_t EdiInvoiceText(TFunctionContext& C, TQueryCall& Q) {
  const std::int32_t number = Q.I1;
  TFakturaRecord invoice{};
  if (number <= 0 || !EdiRead(C, "Faktura", Q.I2, invoice))
    return Q.Refuse(C.Lan("¦Faktura finnes ikke¦Invoice not found¦Faktura finst ikkje¦¦"));
  TEDIRecord edi{};
  const bool haveEdi = invoice.EdiFp > 0 && EdiRead(C, kEdiMessages, invoice.EdiFp, edi);
  const std::int64_t supplier =
      invoice.LeverandorGln > 0 ? invoice.LeverandorGln : (haveEdi ? edi.GlnSupplier : 0);
  std::int64_t buyer = haveEdi ? edi.GlnBuyer : 0;
  if (buyer <= 0) buyer = invoice.KundeGln;
  const std::int64_t invoicee = haveEdi && edi.GlnInvoicee > 0 ? edi.GlnInvoicee : buyer;
  const std::string n = std::to_string(number);

  std::vector<std::string> seg;
  seg.push_back("UNH+" + n + "+INVOIC:D:93A:UN:EAN007");
  seg.push_back("BGM+" + std::string(invoice.Total < 0 ? "381" : "380") + "+" +
                std::to_string(invoice.FakturaNr) + "+9");
  seg.push_back("DTM+137:" + Ymd(std::floor(invoice.FakturaDato)) + ":102");
  const std::string orderNo = haveEdi ? TrimText(edi.OrderNo.get()) : TrimText(invoice.EdiRef.get());
  if (!orderNo.empty()) seg.push_back("RFF+ON:" + Released(orderNo));
  seg.push_back("NAD+SU+" + std::to_string(supplier) + "::9");
  seg.push_back("NAD+BY+" + std::to_string(buyer) + "::9");
  seg.push_back("NAD+IV+" + std::to_string(invoicee) + "::9");
  seg.push_back("CUX+2:NOK:4");
  const std::int32_t orders = C.TableNumber("Bestilling");
  int line = 0;
  if (orders > 0)
    C.ForEachRecordWhere(orders, table_index::OrderInvoice, TIndexRange::Equal(Q.I2),
                         [&](std::int32_t fp, std::string_view data) {
                           if (!IsActiveRecord(data) || data.size() < sizeof(TBestillingRecord) ||
                               !C.MayRead(orders, fp, data))
                             return true;
                           const auto o = RecordAs<TBestillingRecord>(data);
                           ++line;
                           const std::string gtin = TrimText(o.EdiGtin.get());
                           seg.push_back("LIN+" + std::to_string(line) + "++" + Released(gtin) +
                                         ":EN");
                           seg.push_back("IMD+F++:::" + Released(TrimText(o.VareTekst.get())));
                           seg.push_back("QTY+47:" + Quantity(o.AntallPakket) + ":" +
                                         Released(TrimText(o.Enhet.get())));
                           seg.push_back("MOA+203:" + Amount(o.Belop));
                           seg.push_back("PRI+AAA:" + Amount(o.Pris));
                           seg.push_back("TAX+7+VAT+++:::" + Amount(o.MvaProsent));
                           return true;
                         });
  seg.push_back("UNS+S");
  seg.push_back("CNT+2:" + std::to_string(line));
  seg.push_back("MOA+79:" + Amount(invoice.Netto));
  seg.push_back("MOA+124:" + Amount(invoice.Mva));
  seg.push_back("MOA+86:" + Amount(invoice.Total));
  seg.push_back("UNT+" + std::to_string(seg.size() + 1) + "+" + n);

  std::string text = "UNA:+.? '";
  text += "UNB+UNOC:3+" + std::to_string(supplier) + ":14+" + std::to_string(buyer) + ":14+" +
          Ymd(0).substr(2) + ":" + Hm(0) + "+" + n + "'";
  for (const auto& s : seg) text += s + "'";
  text += "UNZ+1+" + n + "'";
  Q.S1 = text;
  Q.S2.clear();
  Q.S3.clear();
  Q.I1 = number;
  Q.I2 = Q.I3 = 0;
  return 1;
}

}  // namespace

void RegisterEDIFunctions() {
  RegisterQueryFunction(kEdiMessages, EDIFn::NextConfirmationNumber, NextConfirmationNumber);
  RegisterBufferFunction(kEdiMessages, EDIFn::FindLine, FindLine);
  RegisterBufferFunction(kEdiMessages, EDIFn::FindLineOther, FindLine);
  RegisterQueryFunction(kEdiMessages, EDIFn::NextCustomerNumber, NextCustomerNumber);
  RegisterQueryFunction(kEdiLines, EDIItemFn::LineFlags, LineFlags);
  RegisterQueryFunction("Faktura", FakturaFn::EdiInvoiceText, EdiInvoiceText);
}
