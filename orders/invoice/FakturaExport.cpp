// Locked invoices exported to the accounting system: the check of each
// invoice, and the file's head, one text per invoice and the foot in the
// layout of the accounting system chosen in the system settings.
//
// The texts handed back are the file's bytes: the own XML layout in UTF-8,
// every other layout in Windows-1252, lines ending in CR LF.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/entity/MyList.h"
#include "foundation/lib/Accounting.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/MyXml.h"
#include "foundation/net/dBLink.h"
#include "members/MyMedlem.h"
#include "records/members/MedlemRecord.h"
#include "orders/MyBestilling.h"
#include "orders/MyFaktura.h"
#include "records/orders/BestillingRecord.h"
#include "orders/invoice/FakturaExportSettings.h"
#include "records/orders/FakturaLinjeRecord.h"

namespace {

const char* const kFxCrLf = "\r\n";

// The member's data the layouts write, its addresses split into lines.
struct TFxCustomer {
  // Stays all zero bytes when no member was read, so the layouts can read its fields without
  // testing Found first.
  TMedlemRecord M{};
  bool Found = false;
  std::int32_t CustNo = 0;
  std::string InvName, Inv1, Inv2, InvPost, InvPlace, InvCountry;
  std::string DelName, Del1, Del2, DelPost, DelPlace, DelCountry;
};

// Line 1 and 2 of an address carry no line breaks and no commas.
std::string FxCleanAddressLine(const std::string& Line) {
  std::string out;
  out.reserve(Line.size());
  for (std::size_t i = 0; i < Line.size(); ++i) {
    const char c = Line[i];
    // A CR LF pair becomes one blank and the extra step keeps its LF from being copied too. A
    // comma also becomes a blank, because FxJoin separates fields by bare commas. "Gate 1\r\nB, 2"
    // thus becomes "Gate 1 B  2", with two blanks before the 2. A CR or LF standing alone passes
    // through unchanged.
    if (c == '\r' && i + 1 < Line.size() && Line[i + 1] == '\n') {
      out += ' ';
      ++i;
    } else if (c == ',') {
      out += ' ';
    } else {
      out += c;
    }
  }
  return out;
}

// Only the two street lines are cleaned; post code, place and country leave as SplitPostalAddress
// gave them.
void FxSplitAddress(const std::string& Address, std::string& L1, std::string& L2,
                    std::string& Post, std::string& Place, std::string& Country) {
  SplitPostalAddress(Address, L1, L2, Post, Place, Country);
  L1 = FxCleanAddressLine(L1);
  L2 = FxCleanAddressLine(L2);
}

// Prefers the member record and falls back on what the invoice itself stores: customer number,
// accounting number, invoice name and invoice address. In the fallback the delivery fields stay
// empty, since the invoice gives no values for them here.
TFxCustomer FxReadCustomer(const TFakturaRecord& F) {
  TFxCustomer c;
  std::memset(static_cast<void*>(&c.M), 0, sizeof c.M);
  if (dBMedlem && F.KundeFp > 0) c.Found = dBMedlem->GetRecord(F.KundeFp, &c.M);
  // Cleared once more so that nothing a failed read may have left in the buffer can reach the
  // file.
  if (!c.Found) std::memset(static_cast<void*>(&c.M), 0, sizeof c.M);
  const std::int32_t memberNo = c.Found ? c.M.MedlemsNr : F.KundeNr;
  const std::int32_t accNo = c.Found ? c.M.ReknskapKundeNr : F.RegnskapKundeNr;
  c.CustNo = AccCustomerNo(memberNo, accNo);
  if (c.Found) {
    c.InvName = TdBMedlem::GetInvoiceName(c.M);
    FxSplitAddress(TdBMedlem::GetInvoiceAddress(c.M), c.Inv1, c.Inv2, c.InvPost, c.InvPlace,
                   c.InvCountry);
    c.DelName = TdBMedlem::GetDeliveryName(c.M);
    FxSplitAddress(TdBMedlem::GetDeliveryAddress(c.M), c.Del1, c.Del2, c.DelPost, c.DelPlace,
                   c.DelCountry);
  } else {
    c.InvName = F.FakturaNavn.get();
    FxSplitAddress(F.FakturaAdresse.get(), c.Inv1, c.Inv2, c.InvPost, c.InvPlace, c.InvCountry);
  }
  return c;
}

std::string FxText(const std::string& S) { return AccTextField(S); }
std::string FxDate(double D) { return AccDateText(D); }
std::string FxAmount(std::int32_t Decimals, double V) { return AccAmountText(Decimals, V); }
std::string FxInt(std::int64_t V) { return std::to_string(V); }

// Empty fields are kept, so a field's position never shifts: "a", "" and "b" give "a,,b". No comma
// follows the last field; layouts that need trailing ones add them after the call.
std::string FxJoin(const std::vector<std::string>& Fields) {
  std::string line;
  for (std::size_t i = 0; i < Fields.size(); ++i) {
    if (i > 0) line += ',';
    line += Fields[i];
  }
  return line;
}

// Dates are day numbers with the time of day as the fraction. The fraction is dropped before the
// deadline is added: 45000.6 with a deadline of 14 days falls due on 45014.
double FxInvoiceDay(const TFakturaRecord& F) { return std::floor(F.FakturaDato); }
double FxDueDate(const TFakturaRecord& F) { return FxInvoiceDay(F) + F.BetalingsFrist; }

// The VAT code a layout writes: the line's own, or derived from the VAT
// per cent when the line asks for it.
std::string FxVatCode(const TFakturaLinje& L, std::uint32_t Type) {
  const std::string own = L.MvaKode.get();
  if (!L.MvaKodeFraProsent) return own;
  const double p = L.MvaProsent;
  if (Type == kAccAgroOkonomi || Type == kAccDI) {
    // The bounds are exclusive bands around the rates, so small deviations in a stored per cent do
    // no harm: 25 gives 03, 15 gives 23 and 8 gives 13. Whatever lies outside the bands, such as 0
    // or exactly 23, gives 00.
    if (p > 23 && p < 26) return "03";
    if (p > 12 && p < 16) return "23";
    if (p > 7 && p < 9) return "13";
    return "00";
  }
  if (Type == kAccUniMicro) {
    if (p > 23 && p < 26) return "0";
    if (p > 12 && p < 16) return "4";
    if (p > 7 && p < 9) return "4";
    return "0";
  }
  // A layout without a table above gets the line's own code even when the line asks for a derived
  // one.
  return own;
}

std::int32_t FxNumber(const std::string& Text) {
  std::int32_t v = 0;
  // Text that ParseIntText refuses counts as 0, and the Visma Global layout then writes 0 for that
  // account or VAT code.
  if (!ParseIntText(Text, v)) return 0;
  return v;
}

// The orders of an invoice (the order list 1018 of the invoice), sorted by
// the list's first column. Each order is read to make sure it still points
// to this invoice: an order moved to another invoice meanwhile never goes
// into this one's text.
std::vector<std::int32_t> FxInvoiceOrders(std::int32_t InvoiceFp) {
  std::vector<std::int32_t> fps;
  // The result is empty for an invoice without a record number, without an order table and when
  // the list request fails, as well as for an invoice without orders.
  if (!dBBestilling || InvoiceFp <= 0) return fps;
  TStrFpList list;
  if (!dBBestilling->RequestList(0, 1018, 1, 0, 0, InvoiceFp, "", list, false)) return fps;
  std::vector<std::pair<std::string, std::int32_t>> rows;
  for (std::int32_t r = 0; r < list.Count(); ++r) {
    std::string text = list.GetLineText(r);
    // The columns of a row are separated by CR, so cutting at the first one leaves the first
    // column as the sort key.
    const std::size_t cut = text.find('\r');
    if (cut != std::string::npos) text.resize(cut);
    rows.emplace_back(text, list.GetFp(r));
  }
  // The keys compare as text, so "10" comes before "9". The stable sort leaves rows with equal
  // keys in the order the list gave them, which keeps the line order of repeated exports the same
  // for the same list.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  // The buffer takes its size from the table's own record size. The loop checks that it holds at
  // least a TBestillingRecord before the bytes are read as one; with a smaller size every row is
  // skipped.
  std::vector<std::uint8_t> order(static_cast<std::size_t>(dBBestilling->RecordSize));
  for (const auto& [text, fp] : rows) {
    if (fp <= 0 || order.size() < sizeof(TBestillingRecord)) continue;
    if (!dBBestilling->GetActiveRecord(fp, order.data())) continue;
    if (reinterpret_cast<const TBestillingRecord*>(order.data())->FakturaFp != InvoiceFp) continue;
    fps.push_back(fp);
  }
  return fps;
}

std::string FxYesNoTitle(bool Credit) {
  return LanString(CurrentLan, Credit ? "¦KreditNota¦Credit invoice¦¦" : "¦Faktura¦Invoice¦¦");
}

// ---- the XML layout -------------------------------------------------------

void FxXmlHead(TXMLBaseWriter& W) {
  // INVOICES is left open on purpose: the invoice texts follow inside it and ExportFileFoot writes
  // the closing tag.
  W.WriteTag("INVOICES");
  W.WriteTag("COMPANY");
  W.WriteTextElement("NAME", VersionInfo.CustomerText);
  W.WriteTextElement("CLIENT_NUMBER", AccountingCustomerNo);
  W.WriteIntElement("DEPARTMENT", AccountingDepartmentNo);
  W.WriteTag("/COMPANY");
  W.WriteTag("INFO");
  W.WriteTextElement("FORMAT", "SOLVENAR INVOICE");
  W.WriteTextElement("DESC1",
                     "SUB-ITEMS ARE NORMALLY POSITIVE, BUT COULD BE NEGATIVE IF CUSTOMER ARE "
                     "COMPENSATED FOR RENT, FREIGHT ETC");
  W.WriteTextElement("DESC2", "CREDIT NOTE HAVE NEGATIVE TOTAL SUM");
  W.WriteTextElement("USER", CurrentUser.Name.get());
  W.WriteDateTimeElement("DATE", NowDateTime());
  W.WriteTag("/INFO");
}

void FxXmlAddress(TXMLBaseWriter& W, const char* Tag, const std::string& L1, const std::string& L2,
                  const std::string& Post, const std::string& Place, const std::string& Country) {
  W.WriteTag(Tag);
  W.WriteTextElement("ADR1", L1);
  W.WriteTextElement("ADR2", L2);
  W.WriteTextElement("ZIP-CODE", Post);
  W.WriteTextElement("CITY", Place);
  W.WriteTextElement("COUNTRY", Country);
  W.WriteTag(std::string("/") + Tag);
}

// Ends with ITEMS open; MakeExportText adds the items and then closes both ITEMS and INVOICE. The
// CUSTOMER part draws on the member record, so without one its fields are blank apart from the
// number, while INVOICE_ADDRESS still carries the address stored on the invoice.
void FxXmlInvoiceHead(TXMLBaseWriter& W, const TFakturaRecord& F, const TFxCustomer& C) {
  W.WriteTag("CUSTOMER");
  W.WriteIntElement("CUSTOMER_NO", C.CustNo);
  W.WriteTextElement("NAME", TrimText(C.M.ForNavn.get() + " " + C.M.EtterNavn.get()));
  std::string a1, a2, post, place, country;
  SplitPostalAddress(C.M.Adresse.get(), a1, a2, post, place, country);
  W.WriteTextElement("ADR1", a1);
  W.WriteTextElement("ADR2", a2);
  W.WriteTextElement("ZIP-CODE", post);
  W.WriteTextElement("CITY", place);
  // The country comes from the member's own field; the one split out of the address is not used.
  W.WriteTextElement("COUNTRY", C.M.Land.get());
  W.WriteTextElement("MOBILE", C.M.Mobil.get());
  W.WriteTextElement("EMAIL", C.M.EMail.get());
  W.WriteTextElement("BANK", C.M.Konto.get());
  W.WriteTextElement("ACCOUNT_DEPT", C.M.ReknskapAvdeling.get());
  W.WriteTag("/CUSTOMER");
  FxXmlAddress(W, "DELIVERY_ADDRESS", C.Del1, C.Del2, C.DelPost, C.DelPlace, C.DelCountry);
  FxXmlAddress(W, "INVOICE_ADDRESS", C.Inv1, C.Inv2, C.InvPost, C.InvPlace, C.InvCountry);
  W.WriteTag("MAIN");
  W.WriteIntElement("INVOICE_NUMBER", F.FakturaNr);
  W.WriteDateElement("DATE_INVOICE", static_cast<std::int32_t>(FxInvoiceDay(F)));
  W.WriteTextElement("INVOICE_TYPE", IsKreditnota(F) ? "CREDIT" : "INVOICE");
  W.WriteDateElement("DATE_DUE", static_cast<std::int32_t>(FxDueDate(F)));
  W.WriteTextElement("KID", F.Kid.get());
  W.WriteFloatElement("SUM_BASE", 9, true, F.Netto);
  W.WriteFloatElement("SUM_VAT", 9, true, F.Mva);
  W.WriteFloatElement("SUM_TOTAL", 9, true, F.Total);
  W.WriteFloatElement("SUM_BASE_2Des", 2, false, F.Netto);
  W.WriteFloatElement("SUM_VAT_2Des", 2, false, F.Mva);
  W.WriteFloatElement("SUM_TOTAL_2Des", 2, false, F.Total);
  W.WriteTag("/MAIN");
  W.WriteTag("ITEMS");
}

void FxXmlItem(TXMLBaseWriter& W, const TFakturaLinje& L) {
  W.WriteTag("ITEM");
  W.WriteTextElement("TITLE", L.Tekst.get());
  W.WriteTextElement("ORDER_REF", L.OrdreRef.get());
  W.WriteDateElement("DATE_ORDER", L.OrdreDag);
  W.WriteDateElement("DATE_DELIVERY", L.LeveringsDag);
  W.WriteTextElement("ITEM_NUMBER", L.VareNr.get());
  W.WriteFloatElement("NO_OF_ITEMS", 9, true, L.Antall);
  W.WriteFloatElement("UNIT_PRICE", 9, true, L.Pris);
  W.WriteFloatElement("DISCOUNT", 9, true, L.Rabatt);
  W.WriteTextElement("ACCOUNT", L.Konto.get());
  W.WriteTextElement("VAT_CODE", L.MvaKode.get());
  W.WriteFloatElement("VAT_PERCENT", 9, true, L.MvaProsent);
  W.WriteTextElement("UNIT", L.Enhet.get());
  W.WriteFloatElement("KG_PER_UNIT", 9, true, L.KgPrEnhet);
  // The sums are worked out here from quantity and price, not taken from Belop1 and Belop2 as in
  // several other layouts. Quantity 4 at 250 with 25 per cent VAT gives 1000, 250 and 1250;
  // quantity -4 gives the same sums with a minus.
  const double base = L.Antall * L.Pris;
  const double vat = base * L.MvaProsent / 100.0;
  const double total = base + vat;
  W.WriteFloatElement("SUM_BASE", 9, true, base);
  W.WriteFloatElement("SUM_MVA", 9, true, vat);
  W.WriteFloatElement("SUM_TOTAL", 9, true, total);
  W.WriteFloatElement("SUM_BASE_2Des", 2, false, base);
  W.WriteFloatElement("SUM_MVA_2Des", 2, false, vat);
  W.WriteFloatElement("SUM_TOTAL_2Des", 2, false, total);
  W.WriteTag("/ITEM");
}

// ---- the comma-separated layouts ------------------------------------------

// AGRO Økonomi (2) and DI (5): one line per order.
std::string FxAgroLine(std::uint32_t Type, const TFakturaRecord& F, const TFxCustomer& C,
                       const TFakturaLinje& L, std::int32_t Counter) {
  const bool di = Type == kAccDI;
  // The size of the amount and its sign come from different fields. DI takes Belop2 and AGRO
  // Belop1, both without sign, and the quantity then decides the sign: an amount of 500 with
  // quantity -2 goes out as -500. A quantity of 0 also gives a minus.
  double amount = std::fabs(di ? L.Belop2 : L.Belop1);
  if (L.Antall <= 0) amount = -amount;
  // Fields are known by position alone, so unused ones are written empty or as 0 and must not be
  // removed. The eleventh is the due date for DI but repeats the invoice date for AGRO.
  return FxJoin({"",
                 FxInt(F.FakturaNr),
                 FxDate(F.FakturaDato),
                 FxInt(Counter),
                 FxText(L.Konto.get() + ".70.0.000"),
                 FxText(FxVatCode(L, Type)),
                 FxText(L.Tekst.get()),
                 FxAmount(4, amount),
                 FxAmount(4, L.Antall),
                 FxInt(C.CustNo),
                 FxDate(di ? FxDueDate(F) : F.FakturaDato),
                 F.Kid.get(),
                 "0",
                 "",
                 "",
                 FxText(C.M.EtterNavn.get()),
                 FxText(C.M.ForNavn.get()),
                 FxText(C.Inv1),
                 FxText(C.Inv2),
                 FxText(C.InvPost),
                 FxText(C.InvPlace),
                 FxText(C.M.Telefon.get()),
                 FxText(C.M.Mobil.get()),
                 FxText(C.M.EMail.get()),
                 FxText(""),
                 FxInt(F.BetalingsFrist),
                 FxAmount(2, L.Belop2),
                 IsKreditnota(F) ? FxInt(F.FakturaNr) : std::string()}) +
         kFxCrLf;
}

std::string FxUniHead(const TFakturaRecord& F, const TFxCustomer& C) {
  const bool paid = F.Betalt > 0;
  // Payment outranks sending: an invoice with a paid date gets 3 whether or not it was sent, a
  // sent one gets 1 and the rest 0.
  const std::int32_t status = paid ? 3 : (F.Sendt > 0 ? 1 : 0);
  // The sixth field is the amount paid. It is all or nothing: with a total of 1250 a paid invoice
  // writes 1250 and an unpaid one 0. The comma added after the join ends the record with one more
  // empty field.
  return FxJoin({"80", FxInt(F.FakturaNr), FxInt(C.CustNo), FxInt(status),
                 FxAmount(2, F.Total), FxAmount(2, paid ? F.Total : 0.0), "0",
                 FxAmount(2, F.Mva), "0", "0", "0", FxText(C.InvName), FxText(C.Inv1),
                 FxText(C.Inv2), FxText(C.InvPost), FxText(C.InvPlace), FxText(""),
                 FxDate(F.Betalt), FxDate(F.FakturaDato), FxDate(FxDueDate(F)), "", "",
                 FxText(""), "0", "0", "0", "0", "0", "0"}) +
         "," + kFxCrLf;
}

std::string FxUniLine(const TFxCustomer& C, const TFakturaLinje& L) {
  std::string title = L.Tekst.get();
  std::replace(title.begin(), title.end(), ',', ' ');
  // The nine fields are followed by 15 commas, which stand for 15 empty fields and bring the
  // record to 24. A field added to the list needs one comma fewer at the end.
  return FxJoin({"81", FxInt(C.CustNo), FxText(L.VareNr.get()), FxAmount(4, L.Antall),
                 FxAmount(4, L.Pris), FxAmount(2, L.Rabatt), FxText(L.Konto.get()),
                 FxVatCode(L, kAccUniMicro), FxText(title)}) +
         std::string(15, ',') + kFxCrLf;
}

std::string FxDigitsAndDash(const std::string& S) {
  std::string out;
  // "NO 123 456-7" becomes "123456-7". FxDuettHead writes this form and the number as stored in
  // two neighbouring fields.
  for (char c : S)
    if ((c >= '0' && c <= '9') || c == '-') out += c;
  return out;
}

std::string FxDuettHead(const TFakturaRecord& F, const TFxCustomer& C,
                        const TFakturaExportSettings& S, double SumA, double SumB) {
  const std::string kind = IsKreditnota(F) ? "2" : "1";
  // SumA and SumB are the sums MakeExportText fetched from the server, not those in the record.
  // The payment deadline is the member's, unlike the other layouts, which use the invoice's own;
  // without a member record it is 0 and the due date equals the invoice day.
  return FxJoin({"0", kind, FxInt(AccountingDepartmentNo), FxText(AccountingCustomerNo),
                 S.CompanyVatId, FxText(S.OrgNo), FxInt(F.FakturaNr), FxDate(F.FakturaDato),
                 FxInt(C.M.Betalingsfrist), FxDate(FxInvoiceDay(F) + C.M.Betalingsfrist),
                 FxInt(C.CustNo), FxDigitsAndDash(C.M.OrgNr.get()), FxText(C.M.OrgNr.get()),
                 FxText(C.M.EtterNavn.get()), FxText(C.M.ForNavn.get()), FxText(C.Inv1),
                 FxText(C.Inv2), FxText(C.InvPost), FxText(C.InvPlace),
                 FxText(C.M.Telefon.get()), FxText(C.M.Mobil.get()), FxText(C.M.EMail.get()),
                 FxAmount(2, SumA), FxAmount(2, SumB), FxText(F.Kid.get())}) +
         kFxCrLf;
}

std::string FxDuettLine(const TFakturaRecord& F, const TFakturaLinje& L, std::int32_t Counter) {
  const std::string kind = IsKreditnota(F) ? "2" : "1";
  // The two amounts are rounded to two decimals and lose their sign, so -125.50 goes out as 125.50
  // and the kind, 2 for a credit note, tells the direction. The quantity keeps its sign. The last
  // field is the line's weight: 10 units of 25 kg give 250.
  return FxJoin({FxInt(Counter), kind, FxInt(F.FakturaNr), FxDate(F.FakturaDato),
                 FxInt(L.BestillingFp), FxText(L.OrdreRef.get()), FxDate(L.OrdreDag),
                 FxDate(L.LeveringsDag), FxText(L.VareNr.get()), FxText(L.Tekst.get()),
                 FxAmount(4, L.Antall), FxAmount(4, L.Pris), FxAmount(4, L.Rabatt),
                 FxAmount(2, std::fabs(RoundViaText(2, L.Belop1))),
                 FxAmount(2, std::fabs(RoundViaText(2, L.Belop2))), FxText(L.Konto.get()),
                 FxText(L.MvaKode.get()), FxAmount(4, L.MvaProsent), FxText(L.Enhet.get()),
                 FxAmount(4, L.KgPrEnhet), FxAmount(4, L.Antall * L.KgPrEnhet)}) +
         kFxCrLf;
}

// Visma Global (6): 56 fields; the head line and the order lines share
// most of them.
std::string FxVismaGlobalLine(const TFakturaRecord& F, const TFxCustomer& C,
                              const TFakturaLinje* L) {
  const bool credit = IsKreditnota(F);
  const std::string dt = DateToDMYText(FxInvoiceDay(F), ".");
  // L null gives the invoice's head line, otherwise the line of one order. Both branches below
  // must push exactly five fields, 7 to 11, because the numbers noted at the later pushes count on
  // it.
  std::vector<std::string> f;
  f.reserve(56);
  f.push_back("1");
  f.push_back(dt);
  f.push_back(FxInt(F.FakturaNr));
  f.push_back(dt);
  f.push_back(credit ? "10013" : "10012");
  f.push_back(FxText(FxYesNoTitle(credit)));
  if (!L) {
    f.push_back(FxInt(AccountingDepartmentNo));
    f.push_back("0");
    // Fields 9 and 10 are two sides of a posting. The customer stands in 9 for an invoice and in
    // 10 for a credit note.
    f.push_back(credit ? "0" : FxInt(C.CustNo));
    f.push_back(credit ? FxInt(C.CustNo) : "0");
    f.push_back("0");
  } else {
    // A department set for the whole system wins over the one on the order line.
    f.push_back(FxInt(AccountingDepartmentNo > 0 ? AccountingDepartmentNo : L->Avdeling));
    f.push_back("0");
    const std::int32_t account = FxNumber(L->Konto.get());
    // The sign of the amount picks the side, opposite to the customer's in the head. For customer
    // 1001 and account 3000 a normal invoice writes 1001 and 0 in the head, 0 and 3000 in the
    // line; a credit note with negative amounts writes 0 and 1001, then 3000 and 0.
    f.push_back(FxInt(L->Belop2 < 0 ? account : 0));
    f.push_back(FxInt(L->Belop2 >= 0 ? account : 0));
    f.push_back(L->MvaProsent > 1 ? "1" : "0");
  }
  f.push_back("0");                                         // 12
  f.push_back(FxAmount(6, 0));                              // 13
  f.push_back(FxAmount(6, 0));                              // 14
  // Written without sign, because fields 9 and 10 already tell the direction.
  f.push_back(FxAmount(6, L ? std::fabs(L->Belop2) : std::fabs(F.Netto + F.Mva)));  // 15
  f.push_back("0");                                         // 16
  f.push_back(DateToDMYText(FxDueDate(F), "."));            // 17
  f.push_back("0");                                         // 18
  f.push_back(FxAmount(6, L ? L->Antall : 0.0));            // 19
  f.push_back(FxText(L ? std::string() : F.Kid.get()));     // 20
  f.push_back(L ? FxInt(FxNumber(L->MvaKode.get())) : "0"); // 21
  f.push_back("0");                                         // 22
  f.push_back(FxText(""));                                  // 23
  for (int i = 24; i <= 30; ++i) f.push_back("0");
  f.push_back(FxInt(C.CustNo));                             // 31
  f.push_back("0");                                         // 32
  for (const std::string* s : {&C.InvName, &C.Inv1, &C.Inv2, &C.InvPost, &C.InvPlace})
    f.push_back(FxText(*s));                                // 33-37
  f.push_back(FxText(""));                                  // 38
  f.push_back(FxText(C.M.Mobil.get()));                     // 39
  for (int i = 40; i <= 42; ++i) f.push_back(FxText(""));
  f.push_back(FxText(C.M.Konto.get()));                     // 43
  f.push_back(FxAmount(6, 99999999.99));                    // 44
  for (const std::string* s : {&C.DelName, &C.Del1, &C.Del2, &C.DelPost, &C.DelPlace})
    f.push_back(FxText(*s));                                // 45-49
  for (int i = 50; i <= 55; ++i) f.push_back("0");
  f.push_back("1");                                         // 56
  return FxJoin(f) + kFxCrLf;
}

// Visma Business (7): every value in double quotes followed by a blank.
std::string FxVismaRecord(const std::vector<std::string>& Values) {
  std::string line;
  // An empty value is still written as a pair of quotes, which keeps the later values in their
  // columns.
  for (const std::string& v : Values) line += "\"" + v + "\" ";
  return line + kFxCrLf;
}

std::string FxYmd(double Day) { return DateToYMDText(Day, ""); }

std::string FxVismaHead(const TFakturaRecord& F, const TFxCustomer& C) {
  const bool credit = IsKreditnota(F);
  const std::string nr = FxInt(F.FakturaNr);
  const std::string dept = AccountingDepartmentNo > 0 ? FxInt(AccountingDepartmentNo) : "";
  // A credit note's negative total is turned positive, -1250 to 1250, since the side the customer
  // stands on shows the direction.
  const std::string am = FxAmount(6, credit ? std::fabs(F.Total) : F.Total);
  // The 22 values answer one by one to the columns named in the @WaVo line of ExportFileHead, so a
  // change in either place needs the same change in the other and in FxVismaLine. The customer
  // goes into DbAcNo for an invoice and CrAcNo for a credit note, whose AgRef names the invoice it
  // credits.
  return FxVismaRecord({nr, FxYmd(FxInvoiceDay(F)), FxYmd(FxInvoiceDay(F)), credit ? "12" : "11",
                        credit ? "KREDITNOTA" : "FAKTURA", "1", credit ? "" : FxInt(C.CustNo), "",
                        "", credit ? FxInt(C.CustNo) : "", "", "NOK", "1.0000", am, am, dept, "",
                        "", nr, F.Kid.get(), FxDate(FxDueDate(F)),
                        credit ? FxInt(F.KreditertFakturaNr) : ""});
}

std::string FxVismaLine(const TFakturaRecord& F, const TFakturaLinje& L) {
  const bool credit = IsKreditnota(F);
  const std::string nr = FxInt(F.FakturaNr);
  const std::string dept = AccountingDepartmentNo > 0 ? FxInt(AccountingDepartmentNo) : "";
  const std::string am = FxAmount(6, std::fabs(L.Belop2));
  // Uses the same 22 columns as FxVismaHead, with the account on the side opposite the customer:
  // CrAcNo for an invoice, DbAcNo for a credit note. The invoice number as VoNo ties the line to
  // its head. KID, due date and AgRef stand in the head alone and are empty here.
  return FxVismaRecord({nr, FxYmd(L.OrdreDag), FxYmd(L.LeveringsDag), credit ? "12" : "11",
                        L.Tekst.get(), "", credit ? L.Konto.get() : "", "", "3",
                        credit ? "" : L.Konto.get(), L.MvaKode.get(), "NOK", "1.0000", am, am,
                        dept, "", "", nr, "", "", ""});
}

}  // namespace

// Appends to Problems without clearing it, so one text can gather the findings for many invoices;
// each finding is a line of its own that begins with the invoice number. An invoice that passes
// adds nothing.
void TdBFaktura::CheckForExport(const TFakturaRecord& Record, std::string& Problems) {
  const std::string prefix =
      LanString(CurrentLan, "¦Nr¦No¦¦") + " " + std::to_string(Record.FakturaNr) + ": ";
  auto add = [&](const std::string& What) {
    Problems += prefix + LanString(CurrentLan, What) + kFxCrLf;
  };
  if (!Record.Laast) add("¦Ikke låst¦Not locked¦Ikkje låst¦¦");
  // The size counts, not the sign: 0.99 and -0.50 are reported, while a credit note of -200
  // passes.
  if (std::fabs(Record.Total) < 1) add("¦Uten sum¦No sum¦Uten sum¦¦");
  for (const std::int32_t fp : FxInvoiceOrders(Record.Header.RecNo)) {
    TFakturaLinje l;
    // An order that yields no line is passed over, as it is in MakeExportText.
    if (!GetInvoiceLine(fp, l)) continue;
    const std::string line =
        FloatGroupedShortText(1, l.Antall) + " " + l.Tekst.get() + ": ";
    auto addLine = [&](const std::string& What) {
      Problems += prefix + line + LanString(CurrentLan, What) + kFxCrLf;
    };
    if (std::fabs(l.Belop2) < 1) addLine("¦Uten sum¦No sum¦Uten sum¦¦");
    // Blanks alone count as missing, for the account as for the VAT code below.
    if (TrimText(l.Konto.get()).empty()) addLine("¦Konto mangler¦Account missing¦Konto manglar¦¦");
    if (TrimText(l.MvaKode.get()).empty())
      addLine("¦MVA kode mangler¦MVA code missing¦MVA kode manglar¦¦");
  }
}

void TdBFaktura::ExportFileHead(const TStrFpList&, std::string& Text) {
  Text.clear();
  // Two layouts have a file head; for the others Text stays empty and the file starts with the
  // first invoice. What is opened here, INVOICES or @FIRM_BEGIN, is closed by ExportFileFoot, so
  // the accounting type must stay the same until the foot is written.
  if (AccountingType == kAccSolvenar) {
    TXMLMemoryWriter w = TXMLMemoryWriter::CreateBare();
    w.Mode = XmlModeUtf8;
    FxXmlHead(w);
    Text = w.GetDocText();
  } else if (AccountingType == kAccVismaBusiness) {
    const std::string client = AccountingCustomerNo;
    std::string t;
    t += "@FIRM_BEGIN(" + client + ")" + kFxCrLf;
    t += kFxCrLf;
    t += std::string("@IMPORT_METHOD(3)") + kFxCrLf;
    t += kFxCrLf;
    t += std::string("@WaBnd(Descr,ValDt,SrcTp)") + kFxCrLf;
    t += "\"Brimvalden Faktura\" \"" + FxDate(TodayDayNumber()) + "\" \"12\"" + kFxCrLf;
    t += kFxCrLf;
    t += std::string("@WaVo(VoNo, VoDt, ValDt, VoTp, Txt, DbAcCl, DbAcNo, DbTxcd, CrAcCl, CrAcNo, "
                     "CrTxCd, Cur, ExRt, CurAm, Am, R1, R2, R3, InvoNo, CID, DueDt, AgRef)") +
         kFxCrLf;
    // The text is put together in UTF-8 and converted once as a whole.
    Text = Utf8ToCp1252(t);
  }
}

void TdBFaktura::MakeExportText(const TFakturaRecord& Stored, std::string& Text) {
  Text.clear();
  // The sums as the invoice shows them: one stored before amounts were
  // rounded to øre goes out rounded.
  TFakturaRecord Record = Stored;
  RoundFakturaSums(Record);
  const std::uint32_t type = AccountingType;
  // Relies on kAccSolvenar being the lowest and kAccVismaBusiness the highest of the layout
  // numbers. A type outside the range leaves Text empty, so a new layout numbered beyond it must
  // widen this test as well as the two switches below.
  if (type < kAccSolvenar || type > kAccVismaBusiness) return;
  const TFxCustomer c = FxReadCustomer(Record);
  const std::vector<std::int32_t> orders = FxInvoiceOrders(Record.Header.RecNo);

  if (type == kAccSolvenar) {
    TXMLMemoryWriter w = TXMLMemoryWriter::CreateBare();
    w.Mode = XmlModeUtf8;
    w.WriteTag("INVOICE");
    FxXmlInvoiceHead(w, Record, c);
    for (const std::int32_t fp : orders) {
      TFakturaLinje l;
      if (GetInvoiceLine(fp, l)) FxXmlItem(w, l);
    }
    w.WriteTag("/ITEMS");
    w.WriteTag("/INVOICE");
    Text = w.GetDocText();
    return;
  }

  std::string t;
  // Numbers the lines within one invoice. AGRO, DI and Duett write it; they count no head, so
  // their first order gets 1.
  std::int32_t counter = 0;
  switch (type) {
    case kAccUniMicro:
      t += FxUniHead(Record, c);
      ++counter;
      break;
    case kAccDuett: {
      double sumA = 0, sumB = 0;
      // Duett's head takes its sums from here, so the rounding of the record above does not reach
      // them; FxDuettHead writes them with two decimals.
      GetServerSums(Record.Header.RecNo, sumA, sumB);
      t += FxDuettHead(Record, c, ReadFakturaExportSettings(), sumA, sumB);
      break;
    }
    case kAccVismaGlobal:
      t += FxVismaGlobalLine(Record, c, nullptr);
      ++counter;
      break;
    case kAccVismaBusiness:
      t += FxVismaHead(Record, c);
      ++counter;
      break;
    default:
      break;
  }
  for (const std::int32_t fp : orders) {
    TFakturaLinje l;
    if (!GetInvoiceLine(fp, l)) continue;
    // Counted only once the line has been read, so a skipped order leaves no gap: if the second of
    // three cannot be read, the others get 1 and 2.
    ++counter;
    switch (type) {
      case kAccAgroOkonomi:
      case kAccDI:
        t += FxAgroLine(type, Record, c, l, counter);
        break;
      case kAccUniMicro:
        t += FxUniLine(c, l);
        break;
      case kAccDuett:
        t += FxDuettLine(Record, l, counter);
        break;
      case kAccVismaGlobal:
        t += FxVismaGlobalLine(Record, c, &l);
        break;
      case kAccVismaBusiness:
        t += FxVismaLine(Record, l);
        break;
      default:
        break;
    }
  }
  // The XML branch has returned by now and stays in UTF-8; every layout that comes here leaves in
  // Windows-1252.
  Text = Utf8ToCp1252(t);
}

void TdBFaktura::ExportFileFoot(std::string& Text) {
  Text.clear();
  if (AccountingType == kAccSolvenar) {
    TXMLMemoryWriter w = TXMLMemoryWriter::CreateBare();
    w.Mode = XmlModeUtf8;
    w.WriteTag("/INVOICES");
    Text = w.GetDocText();
  } else if (AccountingType == kAccVismaBusiness) {
    // The closing line ends the file without a line break.
    Text = Utf8ToCp1252("@FIRM_END(" + AccountingCustomerNo + ")");
  }
}

bool TdBFaktura::GetInvoiceLine(std::int32_t OrderFp, TFakturaLinje& Line) {
  // Cleared first so that an early return leaves a blank line. Callers should use Line only when
  // the result is true.
  std::memset(static_cast<void*>(&Line), 0, sizeof Line);
  if (!dBLink || !dBBestilling || dBBestilling->TableNo <= 0 || OrderFp <= 0) return false;
  // i1 carries the order's number into the query. i2 starts at 0 and must come back as 1 for the
  // answer to count as a line.
  std::int32_t i1 = OrderFp, i2 = 0;
  std::string text;
  // The answer goes straight into Line as FakturaLinjeSize bytes, so the field layout of
  // TFakturaLinje has to match what the server sends.
  if (!dBLink->QueryDatabase2(dBBestilling->TableNo, FakturaLinjeFn::InvoiceLine, i1, i2, text,
                              &Line, FakturaLinjeSize))
    return false;
  // The query itself went well but gave no invoice line; whatever it put in the buffer is wiped.
  if (i2 != 1) {
    std::memset(static_cast<void*>(&Line), 0, sizeof Line);
    return false;
  }
  return true;
}
