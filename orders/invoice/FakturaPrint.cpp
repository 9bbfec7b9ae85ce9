// The invoice printout with its giro, its PDF and its mailing.
//
// One page layout: the letterhead, the invoice's lines as the server
// formats them (order list 1017) in Courier New, a line of extra text above
// an order's line (packing note, waybill, price date), the sums per order
// reference and per VAT rate in Times New Roman above the giro area (from
// 170 mm), and the bank giro at the foot. The first page takes at most 18
// lines, following pages 30.
#include "orders/invoice/FakturaPrint.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/entity/MyList.h"
#include "foundation/lib/Accounting.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/Statistics.h"
#include "foundation/net/dBLink.h"
#include "members/MyMedlem.h"
#include "records/members/MedlemRecord.h"
#include "orders/MyBestilling.h"
#include "orders/MyFaktura.h"
#include "records/orders/BestillingRecord.h"
#include "platform/net/SmtpMail.h"
#include "records/shell/ServerFunctions.h"
#include "records/shell/SystemConfigRecord.h"
#include "ui/output/mapimail.h"
#include "ui/print/Print.h"
#include "ui/print/PrintDialogs.h"
#include "ui/forms/Felles1.h"

namespace {

// The sum block ends at this height and the giro is drawn below it, so PrintRecord uses it both as
// the lower limit of the line table and as the point it measures the sums upwards from.
constexpr double FpGiroTop = 170.0;  // mm: where the giro area begins
constexpr std::int32_t FpFirstPageLines = 18;
constexpr std::int32_t FpNextPageLines = 30;
constexpr const char* FpLineFont = "Courier New";
constexpr const char* FpSumFont = "Times New Roman";

// Leading blanks, commas and points and trailing blanks and commas off.
std::string FpCleanRef(const std::string& Text) {
  // The two ends are cut by different sets: a point is removed in front but kept at the back,
  // where it can belong to the text. ", .4711. ," becomes "4711.". A text of nothing but these
  // characters gives an empty string.
  std::size_t first = Text.find_first_not_of(" ,.");
  if (first == std::string::npos) return {};
  std::size_t last = Text.find_last_not_of(" ,");
  return Text.substr(first, last - first + 1);
}

// True for an empty text as well; only blanks count, so a text holding a tab is not blank.
bool FpBlank(const std::string& Text) { return Text.find_first_not_of(' ') == std::string::npos; }

std::string FpNumber(double Value) { return FloatGroupedText(2, Value); }

bool FpLoadSettings(TSystemConfigRecord& Config) {
  // Zeroed before the link is tested, so without a connection the caller still gets defined
  // contents: empty texts and UseKID 0. PrintRecord relies on this, as it ignores the result and
  // prints with whatever the record holds.
  std::memset(static_cast<void*>(&Config), 0, sizeof Config);
  if (!dBLink) return false;
  std::int32_t i1 = 0, i2 = 0;
  std::string text;
  return dBLink->QueryDatabase2(0, ServerFn::LoadSystemConfig, i1, i2, text, &Config,
                                static_cast<std::int32_t>(sizeof Config));
}

// Name and Address are the ones stored on the invoice, not those of the member record. Member
// holds data only when HaveMember is true and is all zero otherwise.
struct TFpCustomer {
  std::string Name, Address;
  TMedlemRecord Member{};
  bool HaveMember = false;
};

TFpCustomer FpCustomerOf(const TFakturaRecord& Rec) {
  TFpCustomer c;
  std::memset(static_cast<void*>(&c.Member), 0, sizeof c.Member);
  // A one-off customer has its name and address in fields of its own and no member behind it, so
  // the lookup is skipped and HaveMember stays false.
  if (Rec.KundeNr == FakturaEngangsKunde) {
    c.Name = Rec.EngangsNavn.get();
    c.Address = Rec.EngangsAdresse.get();
    return c;
  }
  c.Name = Rec.FakturaNavn.get();
  c.Address = Rec.FakturaAdresse.get();
  if (dBMedlem && Rec.KundeNr > 0) c.HaveMember = dBMedlem->GetMedlemByNr(Rec.KundeNr, false, &c.Member);
  // A failed lookup may have touched the buffer, so it is cleared again to keep Member zero
  // whenever HaveMember is false.
  if (!c.HaveMember) std::memset(static_cast<void*>(&c.Member), 0, sizeof c.Member);
  return c;
}

// The day of a date-time, for sorting lines by date.
double FpLineDate(const TBestillingRecord& O) {
  // The first date that is set wins, in the order delivered, planned, ordered. Dropping the time
  // makes 45000.25 and 45000.75 equal, so the stable sort leaves lines of one day in the server's
  // order. An order that could not be read is all zero, gives 0 and sorts first.
  if (O.LevertDato > 0) return std::floor(O.LevertDato);
  if (O.LeveringsDato > 0) return std::floor(O.LeveringsDato);
  return std::floor(O.BestillingsDato);
}

}  // namespace

// Works out the same split as the table loop in PrintRecord without printing, so the two must be
// changed together. 50 lines with 2 sum lines give 18, 30 and 2: 53 exceeds 18, then 35 exceeds
// 30, and the last 2 fit. The loop body runs before its test, so an invoice without lines still
// counts as one page with 0 lines.
std::vector<std::int32_t> FakturaPageLineCounts(std::int32_t Lines, std::int32_t SumTextLines) {
  std::vector<std::int32_t> pages;
  std::int32_t remaining = std::max(Lines, 0);
  bool first = true;
  do {
    const std::int32_t capacity = first ? FpFirstPageLines : FpNextPageLines;
    std::int32_t n = remaining + SumTextLines + 1;
    if (capacity < n)
      n = capacity;
    else if (capacity == n)
      n = capacity - 1;
    // The sum text and the spare line only help to choose n; a page cannot take more lines than
    // are left.
    n = std::min(n, remaining);
    pages.push_back(n);
    remaining -= n;
    first = false;
  } while (remaining > 0);
  return pages;
}

std::string FakturaMailFileName(std::int32_t InvoiceNo, std::uint16_t Lang) {
  std::string number = std::to_string(InvoiceNo);
  // The size test is needed because size() is unsigned: with 7 digits, 6 - size() would wrap to a
  // huge count. Longer numbers are used unchanged.
  if (number.size() < 6) number.insert(0, 6 - number.size(), '0');
  return LanString(Lang, "¦Faktura¦Invoice¦¦") + "_" + number;
}

bool FakturaMayOutput(const TFakturaRecord& Rec) {
  // Only the value 1 counts as locked. Cash invoices pass whatever their lock says.
  return Rec.Laast == 1 || Rec.BetalingsMate == FakturaBetaling::Kontant;
}

const char* FakturaLockText() {
  return "¦Faktura må låses før denne funksjonen kan brukes¦Lock invoice before this function can be "
         "used¦Faktura må låsast før denne funksjonen kan brukast¦¦";
}

TPrint* FakturaPreview(TdBFaktura& Table, TEntityWindow* Form, const TFakturaRecord& Rec) {
  TEntityPrint* print = nullptr;
  const std::string title = LanString(CurrentLan, "¦Faktura¦Invoice¦¦") + " " + std::to_string(Rec.FakturaNr);
  if (!Table.PrintRecordToPrint(Form, title, &Rec, false, print) || !print) return nullptr;
  TPrint* preview = PrintOf(print);
  // The pages are shown either way; for an open invoice only the tools are blocked, and
  // ToolWarning carries the reason.
  if (preview && !FakturaMayOutput(Rec)) {
    preview->ToolsLocked = true;
    preview->ToolWarning = LanString(CurrentLan, FakturaLockText());
  }
  return preview;
}

bool TdBFaktura::PrintRecord(TEntityWindow*, TEntityPrint* Print, const void* Record, bool) {
  TPrint* p = PrintOf(Print);
  if (!p || !Record) return false;
  TFakturaRecord rec;
  // A working copy, since the default deadline and the cleared KID below are meant for this
  // printout and must not reach the caller's record.
  std::memcpy(static_cast<void*>(&rec), Record, sizeof rec);
  auto lan = [&](std::string_view Text) { return p->LanText(Text); };

  // 1. Margins and font; a deadline below 1 is 14 days.
  p->TopMargin = p->BottomMargin = p->LeftMargin = p->RightMargin = 5;
  p->SetFontSize(10);
  if (rec.BetalingsFrist < 1) rec.BetalingsFrist = FakturaDefaultFrist;

  TSystemConfigRecord config;
  FpLoadSettings(config);
  // With KID switched off, or settings that could not be loaded for want of a connection, the giro
  // further down is printed with an empty KID.
  if (config.UseKID == 0) rec.Kid.set("");

  // 2.-3. The customer and its number.
  const TFpCustomer customer = FpCustomerOf(rec);
  std::string customerNoText = lan("¦KundeNr¦Customer No¦¦") + ": ";
  // Without a member, or with a number of 0 or less, the label stands alone with nothing after it.
  if (customer.HaveMember) {
    const std::int32_t accNo = AccCustomerNo(customer.Member.MedlemsNr, customer.Member.ReknskapKundeNr);
    if (accNo > 0) customerNoText += std::to_string(accNo);
  }
  const std::string number = std::to_string(rec.FakturaNr);
  const auto invoiceDay = static_cast<std::int32_t>(std::floor(rec.FakturaDato));

  // 4. The letterhead.
  double y = p->PrintInvoiceHead(false, customerNoText, number, customer.Name, customer.Address,
                                 config.Name.get(), config.Adr.get(), rec.VarRef.get(), rec.DeresRef.get(),
                                 config.Org.get(), config.TlfEkonomi.get(), config.EMail.get(), config.Bank.get(),
                                 rec.Total, invoiceDay, rec.BetalingsFrist);

  // 5. The printed lines.
  TStrFpList lines;
  // The lines are found by the invoice's record number, so an invoice not yet stored has none. The
  // table loop is then skipped and the sum block and giro follow on the first page.
  if (dBBestilling && rec.Header.RecNo > 0)
    dBBestilling->RequestList(0, 1017, 1, 0, 0, rec.Header.RecNo, "", lines, false);

  // The order behind each line (read once).
  std::vector<std::pair<bool, TBestillingRecord>> orders;
  orders.reserve(static_cast<std::size_t>(lines.Count()));
  for (std::int32_t i = 0; i < lines.Count(); ++i) {
    TBestillingRecord o;
    std::memset(static_cast<void*>(&o), 0, sizeof o);
    const std::int32_t fp = lines.GetFp(i);
    const bool ok = dBBestilling && fp > 0 && dBBestilling->GetRecord(fp, &o);
    // An entry is added even when the order could not be read, so that orders[i] belongs to line
    // i. The sorting and the extra texts both depend on this pairing.
    orders.emplace_back(ok, o);
  }
  // Sorted by date when the overview asks for it (the line's order's
  // delivered date, else its planned or order date; stable).
  if (PrintSorted && lines.Count() > 1) {
    // Indexes are sorted instead of the lines, because texts and orders must move together. Days
    // 3, 1, 2 give the order 1, 2, 0, and both lists are then rebuilt from it.
    std::vector<std::int32_t> order(static_cast<std::size_t>(lines.Count()));
    for (std::int32_t i = 0; i < lines.Count(); ++i) order[static_cast<std::size_t>(i)] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::int32_t a, std::int32_t b) {
      return FpLineDate(orders[static_cast<std::size_t>(a)].second) <
             FpLineDate(orders[static_cast<std::size_t>(b)].second);
    });
    std::vector<std::pair<std::string, std::int32_t>> texts;
    std::vector<std::pair<bool, TBestillingRecord>> sortedOrders;
    for (std::int32_t i : order) {
      texts.emplace_back(lines.GetLineText(i), lines.GetFp(i));
      sortedOrders.push_back(orders[static_cast<std::size_t>(i)]);
    }
    // Cleared only now, when every text and record number has been copied out.
    lines.ClearLines();
    for (const auto& [text, fp] : texts) lines.AddLine(text, fp);
    orders = std::move(sortedOrders);
  }

  // 6. Extra texts and the sum groups.
  TSummerRealGroups vatGroups;
  TSummerStrGroups refGroups;
  // i walks the printed lines and k the orders. They drift apart with each inserted line: if the
  // first of two orders gets an extra text, its own line moves to 1, and the second order (k = 1)
  // is met at i = 2.
  for (std::int32_t i = 0, k = 0; i < lines.Count(); ++i, ++k) {
    auto& [ok, o] = orders[static_cast<std::size_t>(k)];
    // The line itself is still printed; it just gets no extra text and adds nothing to the sum
    // groups.
    if (!ok) continue;
    const std::string ref = FpCleanRef(o.OrdreNr.get());
    o.OrdreNr.set(ref);
    o.PakkeAnmerk.set(FpCleanRef(o.PakkeAnmerk.get()));
    std::string extra;
    if (!FpBlank(o.PakkeAnmerk.get())) extra = o.PakkeAnmerk.get();
    // A packing note "Pall 3" and waybill 12 become "Pall 3 / Fraktbrev 12". The slash is added
    // only when there is a note before it, and the blank that leads the price date is trimmed off
    // on insertion.
    if (o.FraktBrevNr > 0) {
      if (!FpBlank(extra)) extra += " / ";
      extra += lan("¦Fraktbrev¦Consigment¦¦") + " " + std::to_string(o.FraktBrevNr);
    }
    if (o.PrisDag > 0) extra += " " + lan("¦Prisdato¦Price date¦¦") + ": " + DateText(true, true, o.PrisDag);
    if (!FpBlank(extra)) {
      // Record number 0 marks the new line as having no order behind it.
      lines.InsertLine(i, "\t\t" + TrimText(extra), 0);
      ++i;  // past the inserted line, to the order's own line
    }
    vatGroups.AddValue(o.MvaProsent, o.Belop);
    if (lines.Count() > 1 && !FpBlank(ref)) refGroups.AddValue(ref, o.Belop);
  }

  // 7. The sums per order reference, in lines of about 120 characters.
  std::string sumText;
  std::int32_t sumLines = 0;
  if (refGroups.GroupCount() > 0) {
    std::vector<std::pair<std::string, double>> groups;
    std::int32_t index = 0;
    std::string key;
    double sum = 0;
    while (refGroups.NextGroup(index, key, sum)) groups.emplace_back(key, sum);
    // The references are sorted as text, so "10" comes before "9".
    std::sort(groups.begin(), groups.end());
    sumText = lan("¦Sum pr ordrenr¦Sum pr order¦¦") + ": ";
    sumLines = 1;
    std::size_t lineStart = 0;
    for (const auto& [ref, value] : groups) {
      sumText += ref + ": " + FpNumber(value) + "   ";
      // Tested after a group is added, so a line runs somewhat past 120 but a reference is not
      // parted from its sum. The length is counted in bytes from lineStart, and the first line
      // includes the label.
      if (sumText.size() - lineStart > 120) {
        sumText += "\r\n";
        lineStart = sumText.size();
        ++sumLines;
      }
    }
    while (!sumText.empty() && (sumText.back() == ' ' || sumText.back() == ',' || sumText.back() == '\n' ||
                                sumText.back() == '\r')) {
      // If the last group also ended a line, the text closes with a break and sumLines is one too
      // high. Taking the count back with each removed line feed keeps it equal to the lines really
      // printed, which the placing of the block depends on.
      if (sumText.back() == '\n') --sumLines;
      sumText.pop_back();
    }
    sumLines = std::max(sumLines, 1);
  }

  // 8. The line table, page by page.
  p->SetFontName(FpLineFont);
  p->SetFontSize(10);
  p->UpdateLineHeight();
  const double width = p->PrintableWidth();
  bool firstPage = true;
  while (lines.Count() > 0) {
    const std::int32_t capacity = firstPage ? FpFirstPageLines : FpNextPageLines;
    // The split of FakturaPageLineCounts, repeated on the lines still left. n is at least 1 here,
    // so each pass shortens the list and the loop ends.
    std::int32_t n = lines.Count() + sumLines + 1;
    if (capacity < n)
      n = capacity;
    else if (capacity == n)
      n = capacity - 1;
    n = std::min(n, lines.Count());
    for (std::int32_t i = 0; i < lines.Count(); ++i) {
      // The selection marks the lines meant for this page, the first n; the rest are unselected
      // and wait for a later pass.
      if (i < n)
        lines.SelectLine(i);
      else
        lines.UnselectLine(i);
    }
    // Kept because y is overwritten with the table's lower edge, and the frame's side lines run
    // from one to the other.
    const double top = y;
    y = p->PrintTable("", lines, 0, y, width, true, FpGiroTop, false, false, false);
    p->DrawLine(0, top, width, top, 0.1);
    p->DrawLine(0, top, 0, y, 0.1);
    p->DrawLine(width, top, width, y, 0.1);
    // Deleted from the highest index down, so that the indexes still to be deleted do not shift.
    for (std::int32_t i = n - 1; i >= 0; --i) lines.DeleteLine(i);
    firstPage = false;
    if (lines.Count() > 0) {
      p->NewPageUncounted();
      p->SetFontName(FpLineFont);
      p->SetFontSize(10);
      y = p->PrintInvoicePageHead(number, rec.Total);
      // Set again after the page head, which may leave another font behind; the line height has to
      // be updated last, from the font the table uses.
      p->SetFontName(FpLineFont);
      p->SetFontSize(10);
      p->UpdateLineHeight();
    }
  }

  // 9.-10. The sum block above the giro.
  p->SetFontName(FpSumFont);
  p->SetFontSize(10);
  p->UpdateLineHeight();
  // The fallback keeps the division below from a line height of zero.
  const double lh = p->LineHeight() > 0 ? p->LineHeight() : 4.0;
  double sumY = FpGiroTop - lh - 1;
  // The block needs its sum lines plus one spare line between the table and sumY. With a line
  // height of 4, sumY is 165; two sum lines need 3 free lines, so a table ending at 150 leaves
  // room (15 / 4 gives 3), while one ending at 154 (11 / 4 gives 2) moves the block to a new page.
  if (std::floor((sumY - y) / lh) < sumLines + 1) {
    p->NewPageUncounted();
    p->PrintInvoicePageHead(number, rec.Total);
    p->SetFontName(FpSumFont);
    p->SetFontSize(10);
    p->UpdateLineHeight();
  }
  // sumY is measured from the giro, not from the table, so it holds on a new page too. Two lines
  // of height 4 start at 157 and end at the rule at 165.
  if (sumLines > 0) p->PrintAt(sumText, 0, 1, sumY - sumLines * lh, 0);
  p->DrawLine(0, sumY, width, sumY, 0.1);
  const double blockTop = sumY;
  sumY += 0.5;
  p->SetBold(true);
  double x = p->PrintOnLine(lan("¦Grunnlag¦Net sum¦¦") + ": " + FpNumber(rec.Netto), 1, sumY);
  // Starts below any real rate, so that the first step finds the lowest group, 0% included. key
  // and index then carry the position from one step to the next.
  double key = -1e300;
  std::int32_t index = 0;
  while (vatGroups.NextKey(key, index)) {
    // The VAT is worked out from the order lines' amounts, 1000 at 25% giving 250, whereas net sum
    // and total are taken from the invoice record.
    const double amount = vatGroups.GroupSum(index);
    const std::string item = FloatText(0, key) + "% " + lan("¦mva av¦vat of¦¦") + " " + FpNumber(amount) + " = " +
                             FpNumber(amount * key / 100.0);
    x = p->PrintOnLine(item, x + 2, sumY);
  }
  p->PrintLabelValue(lan("¦SUM¦SUM¦¦") + ": ", FpNumber(rec.Total), 165, sumY, 0);
  p->SetBold(false);
  p->DrawRectXY(0, blockTop, width, FpGiroTop);

  // 11. The giro.
  p->PrintGiro("Fakt", number, customer.Name, customer.Address, config.Name.get(), config.Adr.get(),
               config.Bank.get(), rec.Kid.get(), rec.Total, invoiceDay, rec.BetalingsFrist);
  return true;
}

std::string FakturaMailAddress(const TFakturaRecord& Rec) {
  if (Rec.KundeNr == FakturaEngangsKunde || Rec.KundeNr <= 0 || !dBMedlem) return {};
  TMedlemRecord member;
  std::memset(static_cast<void*>(&member), 0, sizeof member);
  if (!dBMedlem->GetMedlemByNr(Rec.KundeNr, false, &member)) return {};
  const std::string invoiceMail = TrimText(member.FakturaEMail.get());
  // Trimmed before the test, so an invoice address of blanks only falls back to the general one.
  return invoiceMail.empty() ? TrimText(member.EMail.get()) : invoiceMail;
}

std::string FakturaPdf(TdBFaktura& Table, TEntityWindow* Form, const TFakturaRecord& Rec) {
  std::string file = FakturaMailFileName(Rec.FakturaNr, CurrentLan);
  // file goes in as the bare name and comes back as the full path, which is what the callers
  // attach.
  if (!Table.PrintRecordToPdf(Form, "Faktura " + std::to_string(Rec.FakturaNr), file, &Rec, false)) return {};
  return file;
}

void TdBFaktura::EmailInvoice(QWidget* Form, const TFakturaRecord& Record) {
  // The cast gives null when Form is not an entity window, and the PDF is then made without one.
  // If no PDF comes out, no mail is started. An empty customer address is passed on as it is.
  const std::string file = FakturaPdf(*this, dynamic_cast<TEntityWindow*>(Form), Record);
  if (file.empty()) return;
  const std::string to = FakturaMailAddress(Record);
  const std::string number = std::to_string(Record.FakturaNr);
  const std::string company = TrimText(TextBeforeChar(VersionInfo.CustomerText, U'#'));
  SendEmail(to, "", "", "", "Faktura " + number, "Faktura fra " + company, file, true);
}

bool FakturaSendBySmtp(TdBFaktura& Table, TEntityWindow* Form, const TFakturaRecord& Rec,
                       const TSmtpServer& Server, const std::string& From, std::string& Error) {
  Error.clear();
  const std::string number = std::to_string(Rec.FakturaNr);
  const std::string to = FakturaMailAddress(Rec);
  // The address is checked before the PDF is made, so a customer without one costs no printing.
  // Every error text starts with the invoice number, since a caller sending several invoices must
  // be able to tell them apart.
  if (!IsPlausibleMailAddress(to)) {
    Error = LanString(CurrentLan, "¦Faktura¦Invoice¦Faktura¦¦") + " " + number + ": " +
            LanString(CurrentLan, "¦Kunden har ingen gyldig e-postadresse¦The customer has no valid e-mail "
                                  "address¦Kunden har inga gyldig e-postadresse¦¦") +
            (to.empty() ? std::string() : " (" + to + ")");
    return false;
  }
  const std::string file = FakturaPdf(Table, Form, Rec);
  if (file.empty()) {
    Error = LanString(CurrentLan, "¦Faktura¦Invoice¦Faktura¦¦") + " " + number + ": " +
            LanString(CurrentLan, "¦PDF kunne ikke lages¦The PDF could not be made¦PDF kunne ikkje lagast¦¦");
    return false;
  }
  TSmtpMessage message;
  message.From = From;
  message.To = {to};
  message.Subject = "Faktura " + number;
  message.Body = "Faktura fra " + TrimText(TextBeforeChar(VersionInfo.CustomerText, U'#'));
  TSmtpAttachment attachment;
  attachment.Path = file;
  const auto slash = file.find_last_of("\\/");
  // The recipient sees only the name after the last slash of either kind, not the local folder; a
  // path without a slash is used whole.
  attachment.FileName = slash == std::string::npos ? file : file.substr(slash + 1);
  message.Attachments.push_back(attachment);
  std::string why;
  if (!SendSmtpMail(Server, message, why)) {
    Error = LanString(CurrentLan, "¦Faktura¦Invoice¦Faktura¦¦") + " " + number + ": " + why;
    return false;
  }
  return true;
}
