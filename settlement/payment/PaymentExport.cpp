// The accounting file of payments: the start and end of a file and the text
// of one payment for each accounting system that takes payments (own XML,
// AGRO Økonomi, Duett, DI and Visma Business).

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/lib/Accounting.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/MyXml.h"
#include "members/MyMedlem.h"
#include "records/members/MedlemRecord.h"
#include "settlement/MyPayment.h"

namespace {

// Builds the accounting file for payments in the layout chosen by the global AccountingType. A
// caller puts the file together in order: ExportHeader, ExportPayment for each payment, then
// ExportFooter, and converts the text with PaymentExportFileBytes. Each of the three replaces the
// string it is given, so the caller has to join the pieces. ExportPayment reads the member and
// passes it to ExportPaymentText, which picks the layout function. The layouts share the helpers
// for member data, dates and the choice of lines, but each has its own rule for signs and
// rounding.
const char* const kPayExpCrLf = "\r\n";

// The member's data as the layouts use it.
struct TPayExpMember {
  // Country is what the address split yields, while Land is the member record's own field; COUNTRY
  // in the XML is filled from Land.
  std::string First, Last, Line1, Line2, PostCode, Place, Country, Land;
  std::string Phone, Mobile, EMail, Bank, OrgNr, Dept;
  std::int32_t AccountNo = 0;   // the member's account number (supplier side)
  std::int32_t CustomerNo = 0;  // the member's customer number
};

// Flattens a member record once per payment. The supplier and customer numbers are both worked out
// from the same two fields, MedlemsNr and ReknskapLevNr.
TPayExpMember PayExpMemberOf(const TMedlemRecord& M) {
  TPayExpMember m;
  m.First = M.ForNavn.get();
  m.Last = M.EtterNavn.get();
  SplitPostalAddress(M.Adresse.get(), m.Line1, m.Line2, m.PostCode, m.Place, m.Country);
  m.Land = M.Land.get();
  m.Phone = M.Telefon.get();
  m.Mobile = M.Mobil.get();
  m.EMail = M.EMail.get();
  m.Bank = M.Konto.get();
  m.OrgNr = M.OrgNr.get();
  m.Dept = M.ReknskapAvdeling.get();
  m.AccountNo = AccAccountNo(M.MedlemsNr, M.ReknskapLevNr);
  m.CustomerNo = AccCustomerNo(M.MedlemsNr, M.ReknskapLevNr);
  return m;
}

// Day number as yyyymmdd / ddmmyyyy.
std::string PayExpYmd(std::int32_t Day) {
  // A day of 0 or less is not decoded, so the parts stay 0 and the text becomes eight zeros,
  // keeping the field's width. 7 March 2024 gives 20240307 here and 07032024 in PayExpDmy.
  int y = 0, mo = 0, d = 0;
  if (Day > 0) DecodeDateValue(Day, y, mo, d);
  return IntZeroPad(4, y) + IntZeroPad(2, mo) + IntZeroPad(2, d);
}
std::string PayExpDmy(std::int32_t Day) {
  int y = 0, mo = 0, d = 0;
  if (Day > 0) DecodeDateValue(Day, y, mo, d);
  return IntZeroPad(2, d) + IntZeroPad(2, mo) + IntZeroPad(4, y);
}

std::string Amount4(double V) { return AccAmountText(4, V); }
std::string Quoted(const std::string& T) { return "\"" + T + "\""; }

double PayExpKg(const TPaymentRecord& P) { return P.KgHeimepakka + P.KgSortert; }
double PayExpValue(const TPaymentRecord& P) { return P.Heimepakka + P.Sortert; }
// The quantity shown beside a deduction line: kilos when TrekkType is 1, otherwise the kroner
// amount it was calculated from.
double TrekkBase(const TPaymentTrekkLine& L) {
  return L.TrekkType == 1 ? L.GrunnlagKg : L.GrunnlagKr;
}
// Tests the absolute value because line amounts carry a sign. The XML layout has a higher limit: a
// line of 0.005 is written by the other layouts but left out of the XML.
bool TrekkExported(const TPaymentTrekkLine& L) { return std::fabs(L.Beloep) > 0.001; }
bool TrekkExportedXml(const TPaymentTrekkLine& L) { return std::fabs(L.Beloep) >= 0.01; }
// Lines without a positive IfcoId are skipped by every layout that writes crate lines, so they get
// no line number either.
bool IfcoUsed(const TPaymentIfcoLine& L) { return L.IfcoId > 0; }
// Both factors are widened first, so the product is calculated in double whatever the types of the
// fields.
double IfcoBase(const TPaymentIfcoLine& L) {
  return static_cast<double>(L.Antall) * static_cast<double>(L.Pris);
}

// Empty fields still get their comma, which keeps later fields in their column. Text has to be
// quoted before it comes here.
std::string Join(const std::vector<std::string>& Fields) {
  std::string s;
  for (std::size_t i = 0; i < Fields.size(); ++i) {
    if (i) s += ",";
    s += Fields[i];
  }
  return s;
}

// ---- types 2 and 5 -----------------------------------------------------------

struct TAgroLine {
  // One booking line with its amounts already turned into text. LeadingComma is set for the lines
  // of a DI settlement, but not for an advance.
  std::string Account, VatCode, Text, Amount, Quantity;
  bool LeadingComma = false;
};

// Shared by the AGRO and DI layouts, with Di choosing where they differ. The lines are collected
// first and written in one loop at the end, which adds the numbering and the repeated customer
// fields. Fruit and crates are booked negative and the set-offs positive.
std::string AgroDiText(const TPaymentRecord& P, const TMedlemRecord& Medlem, bool Di) {
  const TPayExpMember m = PayExpMemberOf(Medlem);
  std::vector<TAgroLine> lines;
  const double kg = PayExpKg(P);
  const double value = PayExpValue(P);
  // An advance gives one line on the member's supplier number. With nothing paid out there is no
  // line, and the returned text is empty.
  if (P.AKonto) {
    if (P.SumUtbetalt > 0)
      lines.push_back({IntText(m.AccountNo), "00", P.Tittel.get(), Amount4(-P.SumUtbetalt),
                       Amount4(kg), false});
  } else {
    if (value > 0)
      lines.push_back({P.FruktMvaKonto.get(), P.FruktMvaKode.get(), P.Tittel.get(),
                       Amount4(-value), Amount4(kg), Di});
    for (const TPaymentIfcoLine& c : P.IfcoLinjer) {
      if (!IfcoUsed(c)) continue;
      // The same count is written in two ways: DI gets the four-decimal form, AGRO a short one
      // without needless decimal zeros.
      const std::string qty =
          Di ? Amount4(c.Antall) : StripDecimalZeros(AccAmountText(1, c.Antall));
      lines.push_back({c.Konto.get(), c.MvaKode.get(), c.Tittel.get(), Amount4(-IfcoBase(c)),
                       qty, Di});
    }
    for (const TPaymentTrekkLine& t : P.TrekkLinjer) {
      if (!TrekkExported(t)) continue;
      // AGRO turns the stored sign around, while DI ignores it and goes by ErTillegg. A deduction
      // stored as -50 becomes 50 in both, and an addition of 50 becomes -50 in both; they part
      // only if sign and flag disagree.
      double amount = -t.Beloep;
      if (Di) amount = t.ErTillegg ? -std::fabs(t.Beloep) : std::fabs(t.Beloep);
      lines.push_back({t.Konto.get(), t.MvaKode.get(), t.Tittel.get(), Amount4(amount),
                       Amount4(TrekkBase(t)), Di});
    }
    // The set-offs go to different ledgers: a used advance to the member's supplier number with
    // kilos as quantity, a used debt to the customer number with the fruit value as quantity.
    if (P.AkontoBrukt > 0)
      lines.push_back({IntText(m.AccountNo), "00", "Trekk AKonto", Amount4(P.AkontoBrukt),
                       Amount4(kg), Di});
    if (P.GjeldBrukt > 0)
      lines.push_back({IntText(m.CustomerNo), "00", "Trekk Gjeld", Amount4(P.GjeldBrukt),
                       Amount4(value), Di});
  }

  // The customer part of every line.
  auto field = [Di](const std::string& T) { return Di ? AccTextField(T) : Quoted(T); };
  // The settlement before set-offs. The total P.Trekk is subtracted here, although the single
  // deduction lines carry their own sign. Fruit 1500 with VAT 225, deductions 100 with VAT 25 and
  // crates 80 with VAT 20 give 1725 - 125 + 100 = 1700.
  const double gross = P.Heimepakka + P.Sortert + P.MvaLevering - P.Trekk - P.MvaTrekk +
                       P.Tillegg + P.MvaTillegg + P.Ifco + P.MvaIfco;
  // Lands in field 26 of 27, since ten fields come before the customer part and this is its
  // sixteenth. DI gets the gross sum, AGRO the paid sum with its sign turned.
  const std::string sum26 = Di ? AccAmountText(2, gross) : AccAmountText(2, -P.SumUtbetalt);
  const std::vector<std::string> customer = {
      "", "0", "", "", field(m.Last), field(m.First), field(m.Line1), field(m.Line2),
      field(m.PostCode), field(m.Place), field(m.Phone), field(m.Mobile), field(m.EMail),
      "\"\"", "0", sum26, ""};

  const std::string ymd = PayExpYmd(P.Dato);
  std::string text;
  // Counts only lines that are written, and starts again at 1 for each payment.
  int nr = 0;
  for (const TAgroLine& l : lines) {
    std::vector<std::string> f = {IntText(P.AvrekNr), ymd, IntText(++nr),
                                  Quoted(l.Account + ".70.0.000"), Quoted(l.VatCode),
                                  Quoted(l.Text), l.Amount, l.Quantity, IntText(m.AccountNo),
                                  ymd};
    f.insert(f.end(), customer.begin(), customer.end());
    // The extra comma puts an empty field first, moving all fields of that line one column to the
    // right.
    if (l.LeadingComma) text += ",";
    text += Join(f) + kPayExpCrLf;
  }
  return text;
}

// ---- type 7 ------------------------------------------------------------------

struct TVismaLine {
  // A row fills either the Db fields or the Cr fields and leaves the other three empty. Rows are
  // built by position, so changing the member order would silently move values to other columns.
  std::string Txt, DbAcNo, DbTxCd, DbAcCl, CrAcNo, CrTxCd, CrAcCl, Amount;
};

}  // namespace

// ---- TdBPayment ----------------------------------------------------------------

std::string PaymentExportFileBytes(const std::string& Text) {
  // Has to come last and only once, because the layouts build and cut their text as UTF-8. The XML
  // stays UTF-8; the other layouts are converted to code page 1252.
  return AccountingType == kAccSolvenar ? Text : Utf8ToCp1252(Text);
}

// Systems other than these two get an empty header. The global settings used here should not
// change before ExportFooter, which has to match.
void TdBPayment::ExportHeader(std::string& Text) {
  Text.clear();
  if (AccountingType == kAccSolvenar) {
    // PAYMENTS is left open on purpose: the payments follow inside it and ExportFooter closes it.
    // Those later pieces use CreateBare because they continue this document.
    TXMLMemoryWriter w;
    w.WriteTag("PAYMENTS");
    w.WriteTag("COMPANY");
    w.WriteTextElement("NAME", VersionInfo.CustomerText);
    w.WriteTextElement("CLIENT_NUMBER", AccountingCustomerNo);
    w.WriteIntElement("DEPARTMENT", AccountingDepartmentNo);
    w.WriteTag("/COMPANY");
    w.WriteTag("INFO");
    w.WriteTextElement("FORMAT", "SOLVENAR AVREKNING");
    w.WriteTextElement("DESC1",
                       "TOTAL SUM ARE NEVER NEGATIVE, BUT CAN BE ZERO, DEBTH CAN BE SUBTRACTED "
                       "FROM PAYMENT SUM");
    w.WriteTextElement("DESC2",
                       "SUBITEMS ARE NORMALLY NEGATIVE, BUT CAN BE POSITIVE IF CUSTOMER ARE "
                       "COMPENSATED FOR PACKAGING, RENT, FREIGHT ETC");
    w.WriteTextElement("DESC3",
                       "PAYMENT CAN BE ADVANCE PAYMENT, AND THE SUM WILL BE DEDUCTED FROM THE "
                       "NEXT PAYMENTS");
    w.WriteTextElement("USER", CurrentUser.Name.get());
    w.WriteDateTimeElement("DATE", NowDateTime());
    w.WriteTag("/INFO");
    Text = w.GetDocText();
  } else if (AccountingType == kAccVismaBusiness) {
    const std::string crlf = kPayExpCrLf;
    // The WaVo line names 21 columns, and ExportVismaBusiness writes its 21 values in exactly this
    // order; a column added or moved here must be changed there too.
    Text = "@FIRM_BEGIN(" + Utf8Left(AccountingCustomerNo, 20) + ")" + crlf + crlf +
           "@IMPORT_METHOD(3)" + crlf + crlf + "@WaBnd(Descr,ValDt,SrcTp)" + crlf +
           "\"Brimvalden Avrekning\" \"" + PayExpYmd(TodayDayNumber()) + "\" \"12\"" + crlf +
           crlf +
           "@WaVo(VoNo,Valdt,VoDt,Votp,Txt,DbAcNo,DbTxCd,DbAcCl,CrAcNo,CrTxCd,CrAcCl,TransSt,"
           "VatAm,Cur,CurAm,ExRt,Am,InvoNo,DueDt,AgRef,Cid)" +
           crlf;
  }
}

// Closes what ExportHeader opened. The customer number is cut to 20 characters in the same way, so
// that the FIRM_BEGIN and FIRM_END lines agree.
void TdBPayment::ExportFooter(std::string& Text) {
  Text.clear();
  if (AccountingType == kAccSolvenar) {
    TXMLMemoryWriter w = TXMLMemoryWriter::CreateBare();
    w.WriteTag("/PAYMENTS");
    Text = w.GetDocText();
  } else if (AccountingType == kAccVismaBusiness) {
    Text = "@FIRM_END(" + Utf8Left(AccountingCustomerNo, 20) + ")";
  }
}

// The bridge from stored data to text: it gets the member by P.MedlemFp and adds the voucher type
// setting, so ExportPaymentText can work from its arguments and AccountingType alone.
void TdBPayment::ExportPayment(const TPaymentRecord& P, std::string& Text) {
  Text.clear();
  auto m = std::make_unique<TMedlemRecord>();
  // Without a member table the payment is still exported, with an all-zero member. The cast to
  // void* keeps compilers from warning about memset on a class type.
  if (dBMedlem)
    dBMedlem->GetRecord(P.MedlemFp, m.get());
  else
    std::memset(static_cast<void*>(m.get()), 0, sizeof *m);
  Text = ExportPaymentText(P, *m, ExportVoucherType);
}

std::string TdBPayment::ExportPaymentText(const TPaymentRecord& P, const TMedlemRecord& M,
                                          std::int32_t VoucherType) {
  // A cancelled payment was never paid: only the XML layout carries it (as
  // "CANCELED"); the booking layouts would book it as paid, so they get no
  // lines for it.
  if (P.Kansellert && AccountingType != kAccSolvenar) return {};
  // VoucherType matters only to Visma Business.
  switch (AccountingType) {
    case kAccSolvenar: return ExportXml(P, M);
    case kAccAgroOkonomi: return ExportAgroCsv(P, M);
    case kAccDuett: return ExportDuettCsv(P, M);
    case kAccDI: return ExportDiCsv(P, M);
    case kAccVismaBusiness: return ExportVismaBusiness(P, M, VoucherType);
    // An accounting type without a payment layout gives empty text, not an error.
    default: return {};
  }
}

// Writes one PAYMENT element as a fragment of the open document. Cancelled payments and advances
// get only the customer, dates, number, sum and type; the value, additions and set-offs belong to
// settlements.
std::string TdBPayment::ExportXml(const TPaymentRecord& P, const TMedlemRecord& Medlem) {
  const TPayExpMember m = PayExpMemberOf(Medlem);
  TXMLMemoryWriter w = TXMLMemoryWriter::CreateBare();
  // The total is added before it is shortened to two decimals, so the short figures need not add
  // up: 10.004 and 0.004 show as 10.00 and 0.00, but their total 10.008 as 10.01.
  auto sums = [&w](double Base, double Vat) {
    w.WriteFloatElement("SUM_BASE", 9, true, Base);
    w.WriteFloatElement("SUM_VAT", 9, true, Vat);
    w.WriteFloatElement("SUM_TOTAL", 9, true, Base + Vat);
    w.WriteFloatElement("SUM_BASE_2Des", 2, false, Base);
    w.WriteFloatElement("SUM_VAT_2Des", 2, false, Vat);
    w.WriteFloatElement("SUM_TOTAL_2Des", 2, false, Base + Vat);
  };
  // nearbyint follows the current rounding mode, by default halves to the even number: 2.5 becomes
  // 2 and 3.5 becomes 4. The result has to fit in 32 bits.
  auto wholeEven = [](double V) { return static_cast<std::int32_t>(std::nearbyint(V)); };

  w.WriteTag("PAYMENT");
  w.WriteTag("CUSTOMER");
  w.WriteIntElement("SUPPLIER_NO", m.AccountNo);
  w.WriteIntElement("CUSTOMER_NO", m.CustomerNo);
  w.WriteTextElement("NAME", TrimText(m.First + " " + m.Last));
  w.WriteTextElement("ADR1", m.Line1);
  w.WriteTextElement("ADR2", m.Line2);
  w.WriteTextElement("ZIP-CODE", m.PostCode);
  w.WriteTextElement("CITY", m.Place);
  w.WriteTextElement("COUNTRY", m.Land);
  w.WriteTextElement("MOBILE", m.Mobile);
  w.WriteTextElement("EMAIL", m.EMail);
  w.WriteTextElement("BANK", m.Bank);
  w.WriteTextElement("ACCOUNT_DEPT", m.Dept);
  w.WriteTag("/CUSTOMER");

  w.WriteTag("DETAILS");
  w.WriteDateElement("DATE ", P.Dato);
  w.WriteDateElement("BANK_DATE", P.BankDato);
  w.WriteIntElement("PAYMENT_NUMBER", P.AvrekNr);
  w.WriteFloatElement("PAYMENT_SUM", 9, true, P.SumUtbetalt);
  w.WriteFloatElement("PAYMENT_SUM_2Des", 2, false, P.SumUtbetalt);
  // Cancelled is tested first, so a cancelled advance is reported as CANCELED and not as ADVANCE.
  const char* type = P.Kansellert ? "CANCELED" : P.AKonto ? "ADVANCE" : "PAYMENT";
  w.WriteTextElement("PAYMENT_TYPE", type);
  if (!P.Kansellert && !P.AKonto) {
    if (PayExpValue(P) > 0) {
      w.WriteTag("VALUE");
      w.WriteIntElement("BASE_VOLUME", wholeEven(PayExpKg(P)));
      w.WriteTextElement("ACCOUNT", P.FruktMvaKonto.get());
      w.WriteTextElement("VAT_CODE", P.FruktMvaKode.get());
      w.WriteFloatElement("VAT_PERCENT", 9, true, P.FruktMvaProsent);
      sums(PayExpValue(P), P.MvaLevering);
      w.WriteTag("/VALUE");
    }
    w.WriteTag("ADDITIONS");
    // Deductions are written as additions with their stored sign: -100 with VAT -25 gives a total
    // of -125.
    for (const TPaymentTrekkLine& t : P.TrekkLinjer) {
      if (!TrekkExportedXml(t)) continue;
      w.WriteTag("ADDITION");
      w.WriteTextElement("TITLE", t.Tittel.get());
      w.WriteIntElement("BASE_VOLUME", wholeEven(TrekkBase(t)));
      w.WriteTextElement("ACCOUNT", t.Konto.get());
      w.WriteTextElement("VAT_CODE", t.MvaKode.get());
      w.WriteFloatElement("VAT_PERCENT", 9, true, t.MvaProsent);
      sums(t.Beloep, t.Mva);
      w.WriteTag("/ADDITION");
    }
    for (const TPaymentIfcoLine& c : P.IfcoLinjer) {
      if (!IfcoUsed(c)) continue;
      // The VAT of a crate line is calculated here from its percentage: 10 crates at 8 with 25 %
      // give base 80, VAT 20 and total 100.
      const double base = IfcoBase(c);
      w.WriteTag("ADDITION");
      w.WriteTextElement("TITLE", c.Tittel.get());
      w.WriteFloatElement("BASE_VOLUME", 4, true, c.Antall);
      w.WriteTextElement("ACCOUNT", c.Konto.get());
      w.WriteTextElement("VAT_CODE", c.MvaKode.get());
      w.WriteFloatElement("VAT_PERCENT", 9, true, c.MvaProsent);
      sums(base, base * c.MvaProsent / 100.0);
      w.WriteTag("/ADDITION");
    }
    w.WriteTag("/ADDITIONS");
    // The set-offs are written as positive amounts. When both are present, ACCOUNT and VAT_CODE
    // occur twice in DEDUCTIONS, and only their order tells which amount they belong to.
    if (P.AkontoBrukt > 0 || P.GjeldBrukt > 0) {
      w.WriteTag("DEDUCTIONS");
      if (P.AkontoBrukt > 0) {
        w.WriteFloatElement("ADVANCE_PAYMENT", 9, true, P.AkontoBrukt);
        w.WriteFloatElement("ADVANCE_PAYMENT_2Des", 2, false, P.AkontoBrukt);
        w.WriteIntElement("ACCOUNT", P.RekKontoForskudd);
        w.WriteTextElement("VAT_CODE", P.MVAKodeForskudd.get());
      }
      if (P.GjeldBrukt > 0) {
        w.WriteFloatElement("DEBTH", 9, true, P.GjeldBrukt);
        w.WriteFloatElement("DEBTH_2Des", 2, false, P.GjeldBrukt);
        w.WriteIntElement("ACCOUNT", P.RekKontoGjeld);
        w.WriteTextElement("VAT_CODE", P.RekMvaKodeGjeld.get());
      }
      w.WriteTag("/DEDUCTIONS");
    }
  }
  w.WriteTag("/DETAILS");
  w.WriteTag("/PAYMENT");
  return w.GetDocText();
}

std::string TdBPayment::ExportAgroCsv(const TPaymentRecord& P, const TMedlemRecord& M) {
  return AgroDiText(P, M, false);
}

std::string TdBPayment::ExportDiCsv(const TPaymentRecord& P, const TMedlemRecord& M) {
  return AgroDiText(P, M, true);
}

// Writes the paid sum first and then the lines that explain it. As that first line needs the
// result, the settlement is gone through twice: once to round and add, once to write. Amounts
// include VAT, and the first line has the opposite sign, so that the lines cancel out.
std::string TdBPayment::ExportDuettCsv(const TPaymentRecord& P, const TMedlemRecord& Medlem) {
  const TPayExpMember m = PayExpMemberOf(Medlem);
  const double kg = PayExpKg(P);
  const std::string dmy = PayExpDmy(P.Dato);
  // Starts with its own comma because it is appended directly after the joined fields of each
  // line.
  const std::string customer =
      "," + Join({AccTextField(m.Last), AccTextField(m.First), AccTextField(m.Line1),
                  AccTextField(m.Line2), AccTextField(m.PostCode), AccTextField(m.Place),
                  AccTextField(m.Phone), AccTextField(m.Mobile), AccTextField(m.EMail),
                  AccTextField(m.OrgNr)});
  std::string text;
  auto line = [&](std::int32_t Nr, const std::string& Txt, const std::string& Amount,
                  const std::string& VatCode, double VatPct, const std::string& Ledger,
                  const std::string& Qty) {
    text += Join({IntText(Nr), dmy, IntText(P.AvrekNr), IntText(m.AccountNo), AccTextField(Txt),
                  Amount, AccTextField(VatCode), AccAmountText(1, VatPct), AccTextField(Ledger),
                  Qty}) +
            customer + kPayExpCrLf;
  };
  // An advance is a single line numbered 0, booked on the customer number and taken from
  // AKontoUtBetalt.
  if (P.AKonto) {
    line(0, P.Tittel.get(), AccAmountText(6, P.AKontoUtBetalt), "", 0, IntText(m.CustomerNo),
         AccAmountText(4, kg));
    return text;
  }
  // The line totals, each rounded to 2 decimals through its text.
  double payable = 0;
  std::vector<double> ifcoTotals, trekkTotals;
  for (const TPaymentIfcoLine& c : P.IfcoLinjer) {
    if (!IfcoUsed(c)) continue;
    // Three crates at 8.33 with 25 % VAT give 31.2375, kept as 31.24. The same rounded figure goes
    // into the sum and onto the line, so the two cannot drift apart.
    ifcoTotals.push_back(RoundViaText(2, IfcoBase(c) * (c.MvaProsent + 100.0) / 100.0));
    payable += ifcoTotals.back();
  }
  const double valueInclVat = RoundViaText(2, P.Heimepakka + P.Sortert + P.MvaLevering);
  payable += valueInclVat;
  for (const TPaymentTrekkLine& t : P.TrekkLinjer) {
    if (!TrekkExported(t)) continue;
    trekkTotals.push_back(RoundViaText(2, t.Beloep + t.Mva));
    payable += trekkTotals.back();
  }
  // Fruit 1250, crates 100, deductions -125 and a used advance of 300 leave 925. The lines then
  // read -925, 1250, 100, -125 and -300, which add up to 0.
  payable -= P.AkontoBrukt + P.GjeldBrukt;

  line(0, "UTBETALES", AccAmountText(6, -payable), "", 0, IntText(m.AccountNo),
       AccAmountText(4, kg));
  line(1, P.Tittel.get(), AccAmountText(6, valueInclVat), P.FruktMvaKode.get(),
       P.FruktMvaProsent, P.FruktMvaKonto.get(), AccAmountText(4, kg));
  // The crate, deduction and set-off lines share one running number from 3; no line is numbered 2.
  std::int32_t nr = 3;
  // Walks the totals in step with the lines. The skip test has to be the same as in the adding
  // pass, or amounts would end up on the wrong lines.
  std::size_t i = 0;
  for (const TPaymentIfcoLine& c : P.IfcoLinjer) {
    if (!IfcoUsed(c)) continue;
    line(nr++, c.Tittel.get(), AccAmountText(4, ifcoTotals[i++]), c.MvaKode.get(), c.MvaProsent,
         c.Konto.get(), AccAmountText(0, c.Antall));
  }
  // The deductions have their own list of totals, so the index starts over while the line number
  // runs on.
  i = 0;
  for (const TPaymentTrekkLine& t : P.TrekkLinjer) {
    if (!TrekkExported(t)) continue;
    line(nr++, t.Tittel.get(), AccAmountText(4, trekkTotals[i++]), t.MvaKode.get(),
         t.MvaProsent, t.Konto.get(), AccAmountText(4, TrekkBase(t)));
  }
  if (P.AkontoBrukt > 0)
    line(nr++, "Trekk AKonto", AccAmountText(4, -P.AkontoBrukt), "", 0, IntText(m.AccountNo),
         AccAmountText(4, kg));
  if (P.GjeldBrukt > 0)
    line(nr++, "Trekk Gjeld", AccAmountText(4, -P.GjeldBrukt), "", 0, IntText(m.CustomerNo),
         AccAmountText(4, kg));
  return text;
}

// Writes one row per booking, with the side given by whether the Db or the Cr fields are filled.
// All rows carry the payment number as both voucher and invoice number. A voucher type of 0 or
// less falls back to the fixed one.
std::string TdBPayment::ExportVismaBusiness(const TPaymentRecord& P, const TMedlemRecord& Medlem,
                                            std::int32_t VoucherType) {
  const TPayExpMember m = PayExpMemberOf(Medlem);
  const std::string ymd = PayExpYmd(P.Dato);
  const std::string votp = VoucherType > 0 ? IntText(VoucherType) : std::string("10012");
  std::string text;
  auto put = [&](const TVismaLine& l) {
    const std::string no = IntText(P.AvrekNr);
    const std::vector<std::string> f = {no,       ymd,      ymd,      votp,     l.Txt,
                                        l.DbAcNo, l.DbTxCd, l.DbAcCl, l.CrAcNo, l.CrTxCd,
                                        l.CrAcCl, "",       "",       "NOK",    l.Amount,
                                        "1.0000", l.Amount, no,       "",       "",
                                        ""};
    // Every value is quoted and followed by a space, the last one included; empty values stay as a
    // pair of quotes to hold their column.
    for (const std::string& v : f) text += "\"" + v + "\" ";
    text += kPayExpCrLf;
  };
  auto amount = [](double V) { return AccAmountText(6, V); };
  const std::string title = P.Tittel.get();
  const std::string accountNo = IntText(m.AccountNo);
  if (P.AKonto) {
    if (P.SumUtbetalt > 0) {
      // The advance is written as two rows of equal amount, one on each side; the second names no
      // account, only the class.
      put({title, accountNo, "0", "2", "", "", "", amount(std::fabs(P.SumUtbetalt))});
      put({title, "", "", "", "", "", "3", amount(std::fabs(P.SumUtbetalt))});
    }
    return text;
  }
  if (P.SumUtbetalt > 0) {
    put({title, "", "", "", accountNo, "0", "2", amount(std::fabs(P.SumUtbetalt))});
    put({title, P.FruktMvaKonto.get(), P.FruktMvaKode.get(), "3", "", "", "",
         amount(std::fabs(P.Heimepakka + P.Sortert + P.MvaLevering))});
  }
  for (const TPaymentTrekkLine& t : P.TrekkLinjer) {
    if (!TrekkExported(t)) continue;
    // The sign is dropped here, so ErTillegg alone picks the side: a deduction of -100 with VAT
    // -25 is written as 125 in the Cr fields, an addition in the Db fields.
    const std::string a = amount(std::fabs(t.Beloep + t.Mva));
    if (t.ErTillegg)
      put({t.Tittel.get(), t.Konto.get(), t.MvaKode.get(), "3", "", "", "", a});
    else
      put({t.Tittel.get(), "", "", "", t.Konto.get(), t.MvaKode.get(), "3", a});
  }
  for (const TPaymentIfcoLine& c : P.IfcoLinjer) {
    if (!IfcoUsed(c)) continue;
    // Crate rows show their direction by sign instead: a base of 80 is written as -80 in the Cr
    // fields, while amounts in the other rows are not negative.
    put({c.Tittel.get(), "", "", "", c.Konto.get(), c.MvaKode.get(), "3", amount(-IfcoBase(c))});
  }
  // Both set-offs use the Cr fields, the advance on the supplier number and the debt on the
  // customer number.
  if (P.AkontoBrukt > 0)
    put({"Trekk AKonto", "", "", "", accountNo, "0", "2", amount(P.AkontoBrukt)});
  if (P.GjeldBrukt > 0)
    put({"Trekk Gjeld", "", "", "", IntText(m.CustomerNo), "0", "2", amount(P.GjeldBrukt)});
  return text;
}
