// The lines of the sales file to the accounting system and its control list.

#include "orders/sales/SalgExport.h"

#include <cmath>
#include <cstring>

#include "foundation/lib/Accounting.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "ui/forms/Felles1.h"

namespace {

const char* const kSxCrLf = "\r\n";

std::string SxJoin(const std::vector<std::string>& Fields, char Separator) {
  std::string line;
  for (std::size_t i = 0; i < Fields.size(); ++i) {
    if (i > 0) line += Separator;
    line += Fields[i];
  }
  return line;
}

// The one-off customer number counts as cash whatever the payment type, so such an order is booked
// on 19999 even when it is invoiced.
bool SxIsCash(const TBestillingRecord& O) {
  return O.BetalingsType == BetalingKontant || O.BetalingsType == BetalingKort ||
         O.BetalingsType == BetalingKontantFaktura || O.KundeNr == KontantKundeNr;
}

// An other item has no VAT code of its own, since SalgOtherItem clears the record, so its code
// comes from the order's VAT per cent instead.
std::string SxVatCode(const TSalgExportLine& L, std::uint32_t Type) {
  if (L.Order.AnnenVare) return SalgOtherItemVatCode(Type, L.Order.MvaProsent);
  return TrimText(L.Item.MvaKode.get());
}

}  // namespace

// Must name the same types as the cases in SalgExportText; a type missing there gives empty text.
bool SalgExportHasLayout(std::uint32_t Type) {
  return Type == kAccAgroOkonomi || Type == kAccUniMicro || Type == kAccDuett;
}

std::string SalgExportHead(std::uint32_t Type) {
  if (Type != kAccDuett) return {};
  std::string head =
      "OrdreType;OrdreNummer;OrdreDato;KundeNummer;Betalingsform;KredittID;DeresRef;"
      "VårRef;LinjeNummer;VareNummer;VareNavn;Avgiftsbehandling;Antall;Pris;KostPris;"
      "RabattType;RabattVerdi";
  head += kSxCrLf;
  return head;
}

void SalgExportCustomer(const TBestillingRecord& Order, const TMedlemRecord& Member,
                        std::int32_t& CustomerNo, std::string& CustomerText) {
  // Member is not read on this path, so a cash sale needs no member record.
  if (SxIsCash(Order)) {
    CustomerNo = SalgCashCustomerNo;
    CustomerText = TrimText(Order.KundeNavn.get());
    // The fallback comes before the prefix, which would otherwise hide that the name is empty. A
    // one-off customer with another payment type gets the name without a prefix.
    if (CustomerText.empty()) CustomerText = LanText("¦IKKE MEDLEM¦NOT MEMBER¦IKKJE MEDLEM¦¦");
    if (Order.BetalingsType == BetalingKontant)
      CustomerText = LanText("¦KONTANT¦CASH¦KONTANT¦¦: ") + CustomerText;
    else if (Order.BetalingsType == BetalingKort)
      CustomerText = LanText("¦KORT¦CARD¦KORT¦¦: ") + CustomerText;
    else if (Order.BetalingsType == BetalingKontantFaktura)
      CustomerText = LanText("¦KONTANTFAKTURA¦CASH INVOICE¦KONTANTFAKTURA:¦¦ ") + CustomerText;
    return;
  }
  CustomerNo = AccCustomerNo(Member.MedlemsNr, Member.ReknskapKundeNr);
  CustomerText = TrimText(Member.EtterNavn.get()) + " " + TrimText(Member.ForNavn.get());
}

void SalgOtherItem(const TBestillingRecord& Order, TVareRecord& Item) {
  // Clears what an earlier line may have left in Item, so the cost price and VAT code are zero and
  // empty here.
  std::memset(static_cast<void*>(&Item), 0, sizeof Item);
  Item.VareNr.set("ANNA");
  Item.Navn.set(Order.VareTekst.get());
}

std::string SalgAgroTrim(const std::string& Text) {
  std::string t = ReplaceLineBreaks(Text, " ");
  std::size_t from = 0;
  // The unsigned cast keeps UTF-8 bytes above 127, as in "ø", from counting as negative and being
  // trimmed. Commas go only at the front: " ,, Ring" becomes "Ring", while a comma at the end
  // stays.
  while (from < t.size() &&
         (static_cast<unsigned char>(t[from]) <= 32 || t[from] == ','))
    ++from;
  std::size_t to = t.size();
  while (to > from && static_cast<unsigned char>(t[to - 1]) <= 32) --to;
  return t.substr(from, to - from);
}

// The text is made with all its decimals first and then shortened: 12.5 with 4 decimals ends as
// "12,5", and 3 as "3".
std::string SalgAgroNumber(std::int32_t Decimals, double Value) {
  return StripDecimalZeros(FloatTextSep(Decimals, U',', Value));
}

// The ranges leave out their end points, so 25 falls in the first one but exactly 23 gets the last
// code. Uni Micro shares "1" between 15 and 8 per cent, where Duett tells them apart.
std::string SalgOtherItemVatCode(std::uint32_t Type, double P) {
  if (Type == kAccUniMicro) {
    if (P > 23 && P < 26) return "0";
    if ((P > 12 && P < 16) || (P > 7 && P < 9)) return "1";
    return "2";
  }
  if (Type == kAccDuett) {
    if (P > 23 && P < 26) return "P";
    if (P > 12 && P < 16) return "M";
    if (P > 7 && P < 9) return "Pt";
    return "A";
  }
  return {};
}

std::string SalgExportText(const TSalgExportLine& L) {
  const TBestillingRecord& o = L.Order;
  const std::string customer = std::to_string(L.CustomerNo);
  switch (AccountingType) {
    case kAccAgroOkonomi: {
      std::string text;
      const std::string ref = TrimText(o.OrdreNr.get());
      const std::string note = TrimText(o.PakkeAnmerk.get());
      // The text line has an empty item number and zero amounts. Reference "A12" and note "Ring
      // før" for customer 42 give "42;;0;0;0;A12 / Ring før"; the slash is added only when both
      // are present.
      if (!ref.empty() || !note.empty()) {
        std::string t = ref;
        if (!ref.empty() && !note.empty()) t += " / ";
        t += note;
        text += SxJoin({customer, "", "0", "0", "0", SalgAgroTrim(t)}, ';') + kSxCrLf;
      }
      // The quantity alone carries the sign: -2 at a price of -12.5 is written as -2 and 12,5.
      text += SxJoin({customer, TrimText(L.Item.VareNr.get()), SalgAgroNumber(4, o.AntallPakket),
                      SalgAgroNumber(4, std::fabs(o.Pris)), SalgAgroNumber(2, o.Rabatt),
                      SalgAgroTrim(L.Item.Navn.get())},
                     ';') +
              kSxCrLf;
      return text;
    }
    case kAccUniMicro: {
      // Due date counts from the delivery day, not the order day. The floor drops the time of day:
      // delivered 28 November at 06:00 with 30 days gives 28 December.
      const double due = std::floor(o.LevertDato) + L.Member.Betalingsfrist;
      return SxJoin({"60", std::to_string(o.Header.RecNo), AccDateText(std::floor(o.BestillingsDato)),
                     AccTextField(customer), "0", "0", SxVatCode(L, kAccUniMicro),
                     AccTextField(o.OrdreNr.get()), AccAmountText(4, o.Belop),
                     AccTextField(o.BestilltAv.get()), "0", "0", "0", "0", "0", "0",
                     AccDateText(due), AccTextField(""), "0", "0", "0"},
                    ',') +
             kSxCrLf;
    }
    case kAccDuett:
      // A negative quantity makes the line "K"; zero counts as "V".
      return SxJoin({o.Antall < 0 ? "K" : "V", AccTextField(o.OrdreNr.get()),
                     AccDateText(std::floor(o.BestillingsDato)), customer, "G", "0",
                     AccTextField(""), AccTextField(""), std::to_string(L.LineNo),
                     AccTextField(L.Item.VareNr.get()), AccTextField(L.Item.Navn.get()),
                     SxVatCode(L, kAccDuett), AccAmountText(4, o.Antall),
                     AccAmountText(4, L.Item.PrisInn), AccAmountText(4, o.Pris), "P",
                     AccAmountText(2, o.Rabatt)},
                    ';') +
             kSxCrLf;
    default:
      return {};
  }
}

void TSalgControlList::Add(std::int32_t CustomerNo, const std::string& Text,
                           const TBestillingRecord& Order) {
  const double base = (100.0 - Order.Rabatt) / 100.0 * Order.Pris * Order.AntallPakket;
  const double vat = base * Order.MvaProsent / 100.0;
  // The search goes by number alone and keeps the first text, so all sales on 19999 share one line
  // under the first customer's name. New customers go last, which keeps the order of first
  // appearance. Example: 100 at 10.5 without discount and 25 % VAT adds 1050, 262.5 and 1312.5.
  for (TSalgControlLine& l : lines_) {
    if (l.CustomerNo != CustomerNo) continue;
    ++l.Count;
    l.Base += base;
    l.Vat += vat;
    l.Sum += base + vat;
    return;
  }
  lines_.push_back({CustomerNo, Text, 1, base, vat, base + vat});
}

// The columns must stay in the order in which LineText writes its cells.
const char* TSalgControlList::Header() {
  return "JS0610Nr\r\nAS1030Medlem\r\nIS0610Antall\r\nIS0610Grunnlag\r\nIS0610MVA\r\nIS0610SUM";
}

// Rounding happens only here, on the finished totals, so small fractions are not lost line by
// line.
std::string TSalgControlList::LineText(const TSalgControlLine& L) {
  return std::to_string(L.CustomerNo) + "\r" + L.CustomerText + "\r" + std::to_string(L.Count) +
         "\r" + FloatGroupedText(2, L.Base) + "\r" + FloatGroupedText(2, L.Vat) + "\r" +
         FloatGroupedText(2, L.Sum);
}
