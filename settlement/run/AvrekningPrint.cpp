// The settlement statement and the settlement report's lines.
//
// The statement (A4, millimetres from the margins): the head with the
// member, the packing house, the period and the dates; the class table; the
// deductions and additions with their bases; the VAT summary with the
// deductions and additions grouped by VAT rate, the crates, the total and
// what is taken back; then the detail pages of home-packed deliveries,
// sortings or pallet lines. An advance payment (manual kr per kg or fixed
// sum) ends after its "AKonto Utbetaling" line. With errors, the server's
// error texts stand in red beside the lines and control columns are added.
#include "settlement/run/AvrekningPrint.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "codes/MyFK.h"
#include "foundation/lib/CodeLists.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/uLogging.h"
#include "foundation/net/dBLink.h"
#include "members/MedlemCalc.h"
#include "settlement/run/Avrekning.h"
#include "records/shell/ServerFunctions.h"
#include "records/shell/SystemConfigRecord.h"
#include "ui/print/uPrintBase.h"

namespace {

// Draws two things from one settlement's figures: the full statement and single lines of the
// settlement report. PrintFull wraps the document in a TAvrPrintPen and hands it through the
// sections in turn; each starts at the pen's Y and leaves Y below what it drew, so their order is
// the order on paper. PrintVatSummary decides whether detail pages follow. MedFeil is shared state
// that switches the sections between the plain version and the one with errors. PrintListe works
// without the pen and moves the caller's Y instead. The packing house comes from a replaceable
// source or from the server.
std::function<TAvreknPakkeri()>& AvrPrintPakkeriSource() {
  static std::function<TAvreknPakkeri()> source;
  return source;
}

constexpr TColorValue kAvrPrintRed = RgbColor(255, 0, 0);

// Text holding nothing but what TrimText strips counts as blank, so a field filled with spaces is
// treated like an empty one.
bool AvrPrintBlank(const std::string& Text) { return TrimText(Text).empty(); }

// Text with every CR, LF and tab run replaced by Sep.
std::string AvrPrintOneLine(const std::string& Text, const std::string& Sep) {
  // A break is only remembered here and written when the next ordinary character arrives. Breaks
  // at the start or end therefore leave no separator, and a run gives just one: with ", " the text
  // "a", CR, LF, "b" becomes "a, b".
  std::string out;
  bool pendingBreak = false;
  for (char c : Text) {
    if (c == '\r' || c == '\n' || c == '\t') {
      pendingBreak = true;
      continue;
    }
    if (pendingBreak && !out.empty()) out += Sep;
    pendingBreak = false;
    out += c;
  }
  return out;
}

// The first Max characters of Text (bytes of the member's code page).
std::string AvrPrintCut(const std::string& Text, std::size_t Max) {
  return Text.size() > Max ? Text.substr(0, Max) : Text;
}

// Day numbers of zero or below mean no date and give an empty text instead of a formatted one.
std::string AvrPrintDay(std::int32_t Day) { return Day > 0 ? DateText(false, false, Day) : std::string(); }

}  // namespace

// The statement's drawing state: the document and the current Y.
struct TAvrPrintPen {
  // The pen borrows the document by reference, so the document must outlive it.
  TPrintbase& P;
  // Millimetres from the top margin, growing downwards; the next line of text is drawn here.
  double Y = 0;

  double Line() const { return P.LineHeight(); }
  double Bottom() const { return P.PrintableHeight(); }
  void NewPage() {
    P.NewPage();
    // Y must be reset from the header's lower edge; keeping the old value would start the new page
    // near its foot.
    Y = P.PrintHeader();
  }
  // A new page when less than Lines lines remain above the foot.
  void Room(double Lines) {
    // Lines is measured at the current font size, so set the font before asking for room. With 5
    // mm lines, a foot at 270 and Y at 262, Room(2) finds 8 mm where 10 are needed and turns the
    // page.
    if (Bottom() - Y < Lines * Line()) NewPage();
  }
  void Rule(double X1, double X2) { P.DrawLine(X1, Y, X2, Y, 0.1); }
  void RuleAcross() { Rule(0, P.PrintableWidth()); }
  // A number ending 2 mm before the column's right edge.
  void Num(std::int32_t Decimals, double RightEdge, double Value, double AtY) {
    // The 2 mm gap is what lets a text column start at the very edge where a number column ends.
    P.PrintFloatEndingAt(Decimals, RightEdge - 2, AtY, Value);
  }
  void Num(std::int32_t Decimals, double RightEdge, double Value) { Num(Decimals, RightEdge, Value, Y); }
  void Right(const std::string& Text, double RightEdge, double AtY) { P.PrintEndingAt(Text, RightEdge - 2, AtY, 0); }
  void Right(const std::string& Text, double RightEdge) { Right(Text, RightEdge, Y); }
  void Red(const std::string& Text, double X, double AtY, double RightX) {
    // The previous colour is kept and put back, or everything printed after the error would be red
    // as well.
    const TColorValue old = P.SetFontColor(kAvrPrintRed);
    P.PrintClipped(Text, X, AtY, RightX);
    P.SetFontColor(old);
  }
};

// The columns of a row of a delivery or a pallet line.
struct TAvrPrintDetailCols {
  double LevNr, Dato, Sort, PrisGruppe, Qty, Price, Sum, Anmerk;  // Qty..Anmerk: right edges, then start
};

namespace {

// Sum and Anmerk share the edge 149: the sum ends at 147 because of the pen's 2 mm gap, and the
// remark starts at 149. The pallet columns do the same at 153.
constexpr TAvrPrintDetailCols kAvrPrintHeimeCols{3, 25, 43, 73, 114, 129, 149, 149};
constexpr TAvrPrintDetailCols kAvrPrintPalleCols{3, 23, 45, 74, 118, 133, 153, 153};

// The remarks of the first ten price-group entries that are not blank,
// joined by ", ", without trailing blanks and commas.
std::string AvrPrintRemarks(const TAvreknLinje& L) {
  std::string out;
  // The fixed bound means Priser must hold at least ten entries.
  for (int i = 0; i < 10; ++i) {
    const std::string r = TrimText(L.Priser[i].Anmerk.get());
    if (r.empty()) continue;
    if (!out.empty()) out += ", ";
    // Remarks are trimmed one by one but may themselves end in a comma, so the joined text is
    // stripped once more below.
    out += r;
  }
  while (!out.empty() && (out.back() == ' ' || out.back() == ',')) out.pop_back();
  return out;
}

// The note of a line, prefixed with the price reduction when the line is
// not at full price: "-20% " for 80 %.
std::string AvrPrintNote(const TAvreknLinje& L) {
  std::string note = L.Anmerk.get();
  // The percentage is compared with a small tolerance, so a stored value a hair away from 100 does
  // not produce a reduction prefix.
  const double pct = L.PrisProsent;
  if (std::fabs(pct - 100.0) > 1e-6) note = "-" + FloatShortText(5, 100.0 - pct) + "% " + note;
  // The cut comes after the prefix is added, so the prefix uses up part of the 40 characters and a
  // long note loses its tail, not its percentage.
  return AvrPrintCut(note, 40);
}

}  // namespace

TAvreknPakkeri AvreknPakkeri() {
  // An installed source takes precedence and the server is then not asked.
  if (AvrPrintPakkeriSource()) return AvrPrintPakkeriSource()();
  TAvreknPakkeri out;
  // Without a database link the result stays empty, so callers must cope with blank fields.
  if (!dBLink) return out;
  auto config = std::make_unique<TSystemConfigRecord>();
  // The record is zeroed before the query so that its text fields are defined even where the reply
  // does not fill them.
  std::memset(static_cast<void*>(config.get()), 0, sizeof(TSystemConfigRecord));
  std::int32_t i1 = 0, i2 = 0;
  std::string text;
  // A failed query returns the still empty result; the fields are copied only after success.
  if (!dBLink->QueryDatabase2(0, ServerFn::LoadSystemConfig, i1, i2, text, config.get(),
                              static_cast<std::int32_t>(sizeof(TSystemConfigRecord))))
    return out;
  out.Navn = config->Name.get();
  out.Adresse = config->Adr.get();
  out.OrgNr = config->Org.get();
  out.Telefon = config->Tlf.get();
  out.EPost = config->EMail.get();
  return out;
}

void SetAvreknPakkeriSource(std::function<TAvreknPakkeri()> Source) {
  // Passing an empty function removes the source again, since AvreknPakkeri tests it before
  // calling and then falls back to the server.
  AvrPrintPakkeriSource() = std::move(Source);
}

// Medlem must be set, because it is dereferenced without a test. The head has to come first, as it
// gives the pen its first Y; the later sections only continue from there.
void TAvrekning::PrintFull(std::int32_t SettlementNo, const std::string& Title, TPrintbase& Print) {
  AvrekningNr = SettlementNo;
  Print.Title = Title;
  TAvrPrintPen pen{Print};
  const TMedlemRecord& m = *Medlem;
  const std::string memberName = TrimText(m.ForNavn.get() + " " + m.EtterNavn.get());

  PrintStatementHead(pen, memberName);
  PrintClassTable(pen);
  PrintDeductions(pen);
  // An advance payment stops here, so it gets neither the longer title nor any detail page.
  if (!PrintVatSummary(pen)) return;

  // The detail pages, titled with the member's name.
  Print.Title = Title + ", " + memberName;
  pen.NewPage();
  Print.SetFontSize(10);
  // Pallet settlements show only the pallet lines. Otherwise the home-packed and the sorted
  // sections may both appear, each only when it has kilos.
  if (!AvregnPaller && KgHeimepakka > 0) PrintHomePackedDetails(pen);
  if (!AvregnPaller && KgSortert > 0) PrintSortedDetails(pen);
  if (AvregnPaller) PrintPalletDetails(pen);
}

// The head: the member and his address, the packing house, the member's
// numbers and dates beside the delivery period and the subgroups, the
// statement's message.
void TAvrekning::PrintStatementHead(TAvrPrintPen& pen, const std::string& memberName) {
  TPrintbase& Print = pen.P;
  const TMedlemRecord& m = *Medlem;
  const double width = Print.PrintableWidth();

  // The header's lower edge is kept for the packing house block on the right; the member's name
  // and address stand at a fixed place that does not depend on it.
  const double headerBottom = Print.PrintHeader();
  Print.SetFontSize(13);
  Print.SetBold(true);
  double y = Print.PrintClipped(memberName, 17, 35, 17 + 78);
  Print.SetBold(false);
  Print.SetFontSize(12);
  Print.PrintWrapped(m.Adresse.get(), 17, y, 78);

  const TAvreknPakkeri house = AvreknPakkeri();
  // The right column takes what is left of the page after 90 mm and a 2 mm margin, but at least 20
  // mm, so that a narrow page still gives a usable wrapping width.
  const double rightWidth = std::max(20.0, width - 90 - 2);
  y = headerBottom;
  Print.SetBold(true);
  y = Print.PrintClipped(house.Navn, 90, y, 90 + rightWidth);
  Print.SetBold(false);
  if (!AvrPrintBlank(house.Adresse)) y = Print.PrintWrapped(house.Adresse, 90, y, rightWidth);
  y += 3;
  y = Print.PrintLabelValue("¦Org.Nr.¦Org.No¦Org.Nr.¦¦", house.OrgNr, 90, y, 28);
  y = Print.PrintLabelValue("¦Telefon¦Phone No¦Telefon¦¦", house.Telefon, 90, y, 28);
  y = Print.PrintLabelValue("¦EPost¦EMail¦EPost¦¦", house.EPost, 90, y, 28);

  // The two columns begin at 60 mm or 3 mm below the packing house block, whichever is lower on
  // the page. A block ending at 50 gives 60, one ending at 62 gives 65.
  const double top = std::max(60.0, y + 3);
  // The member's column first: the subgroup block may run onto further pages.
  double left = top;
  left = Print.PrintLabelValue("¦MedlemsNr¦MemberNo¦¦", m.MedlemsNr > 0 ? IntText(m.MedlemsNr) : "", 2, left, 32);
  left = Print.PrintLabelValue("¦Org.Nr¦Org.No¦¦", m.OrgNr.get(), 2, left, 32);
  left = Print.PrintLabelValue("¦Organisasjon¦Organisation¦¦", m.SalgsOrg.get(), 2, left, 32);
  left = Print.PrintLabelValue("¦Avregningdato¦Payment Date¦AvrekningDato¦¦", AvrPrintDay(AvrekningDato), 2, left, 32);
  left = Print.PrintLabelValue("¦Bankdato¦Bank Date¦Bankdato¦¦", AvrPrintDay(BankDato), 2, left, 32);
  left += 10;

  double right = top;
  right = Print.PrintLabelValue("¦Levering fra¦Delivery from¦Levering frå¦¦", AvrPrintDay(Param.FraDato), 90, right, 28);
  right = Print.PrintLabelValue("¦Levering til¦Delivery to¦Levering til¦¦", AvrPrintDay(Param.TilDato), 90, right, 28);
  right = Print.PrintLabelValue("¦Hovedgruppe¦Main Group¦¦", Param.HovedGruppe.get(), 90, right, 28);
  // The page number is noted before the subgroup block so that a page turn inside it can be
  // detected afterwards.
  const std::int32_t pageBefore = Print.PageNo;
  // The subgroups are listed only when the run was limited to some of them.
  if (Param.AlleUnderGrupper == 0) {
    std::string groups = TrimText(UnderGrupperTekst);
    std::string listed;
    // The subgroups are held separated by tabs; each tab becomes a comma and a space for printing.
    for (char c : groups) listed += c == '\t' ? std::string(", ") : std::string(1, c);
    right = Print.PrintLabelBlockPaged("¦Undergrupper¦Subgroups¦Undergrupper¦¦", listed, 90, right, 28, 0,
                                       rightWidth - 28, true);
  }
  // On one page the sections continue below the longer column. If the subgroups turned the page,
  // the left column's Y belongs to an earlier page and must not be used.
  pen.Y = Print.PageNo == pageBefore ? std::max(left, right) : right;

  if (!AvrPrintBlank(Melding)) {
    pen.RuleAcross();
    pen.Y = Print.PrintWrapped(Melding, 2, pen.Y + 1, width - 4) + 1;
  }
  pen.RuleAcross();
  pen.Y += 1;
  // Fold mark.
  Print.DrawLine(-1, 99, 1, 99, 0.1);
}

// The class table: kg and kr of home-packed and sorted fruit by class.
void TAvrekning::PrintClassTable(TAvrPrintPen& pen) {
  TPrintbase& Print = pen.P;
  // A fixed sum has no class figures behind it, so the table is left out; an advance per kg still
  // gets it.
  if (!(Manuell && FastSum > 0)) {
    pen.Room(8);
    Print.SetFontSize(11);
    Print.SetBold(true);
    pen.Right("¦HeimePK¦HomePK¦¦ Kg", 56);
    pen.Right("¦HeimePK¦HomePK¦¦ Kr", 84);
    pen.Right("¦Sortert¦Sorted¦¦ Kg", 112);
    pen.Right("¦Sortert¦Sorted¦¦ Kr", 140);
    pen.Right("SUM Kg", 168);
    pen.Right("SUM Kr", 196);
    Print.SetBold(false);
    pen.Y += pen.Line() + 0.2;
    pen.Rule(3, 194);
    pen.Y += 0.5;
    // Zero amounts are left blank instead of printed as 0. With 100 kg home-packed and 50 kg
    // sorted the row shows 100, 50 and the sum 150.
    auto row = [&](const std::string& Label, double HjemKr, double HjemKg, double SortKr, double SortKg,
                   bool Always) {
      // A row is judged by its kilos alone; the SUM row passes Always so that the table never ends
      // without it.
      if (!Always && !(HjemKg + SortKg > 0)) return;
      Print.PrintAt(Label, 0, 3, pen.Y, -1);
      if (HjemKg > 0) pen.Num(1, 56, HjemKg);
      if (HjemKr > 0) pen.Num(2, 84, HjemKr);
      if (SortKg > 0) pen.Num(1, 112, SortKg);
      if (SortKr > 0) pen.Num(2, 140, SortKr);
      if (HjemKg + SortKg > 0) pen.Num(1, 168, HjemKg + SortKg);
      if (HjemKr + SortKr > 0) pen.Num(2, 196, HjemKr + SortKr);
      pen.Y += pen.Line();
    };
    // Adds several entries of Klasser into one printed row. The lists below cover 1 to 13 with
    // each number used once; a number listed twice would be counted twice in the rows.
    auto classRow = [&](const std::string& Label, std::initializer_list<int> Classes) {
      double hKr = 0, hKg = 0, sKr = 0, sKg = 0;
      for (int c : Classes) {
        hKr += Klasser[c].HeimepakkaKr;
        hKg += Klasser[c].HeimepakkaKg;
        sKr += Klasser[c].SortertKr;
        sKg += Klasser[c].SortertKg;
      }
      row(Label, hKr, hKg, sKr, sKg, false);
    };
    classRow("Klasse 1", {1, 2, 3, 5, 6, 7});
    classRow("Klasse 2", {4, 8});
    classRow("Utsortert", {9, 10, 11, 12});
    classRow("Utkast", {13});
    pen.Rule(3, 194);
    pen.Y += 0.5;
    // The sum row prints the settlement's own totals and does not add up the rows above.
    row("SUM", KrHeimepakka, KgHeimepakka, KrSortert, KgSortert, true);
    pen.Rule(3, 194);
    pen.Y += 10;
  }
}

// The deductions and additions with their bases, VAT and totals.
void TAvrekning::PrintDeductions(TAvrPrintPen& pen) {
  TPrintbase& Print = pen.P;
  const double width = Print.PrintableWidth();
  if (!Trekk.empty() && !Manuell) {
    Print.SetFontSize(11);
    // Asks for 65 mm up front so that the headings are not left at the foot of a page without
    // lines under them.
    if (pen.Bottom() - pen.Y < 65) pen.NewPage();
    pen.Rule(3, width - 1);
    pen.Y += 0.5;
    Print.SetBold(true);
    Print.PrintAt("Trekk/Tillegg", 0, 3, pen.Y, -1);
    if (MedFeil) Print.PrintAt("Type", 0, 39, pen.Y, -1);
    Print.PrintAt("Sats", 0, 69, pen.Y, -1);
    pen.Right("Grunnlag", 118);
    pen.Right("Sum", 140);
    pen.Right("Mva%", 155);
    pen.Right("MVA", 173);
    pen.Right("Total", 195);
    Print.SetBold(false);
    pen.Y += pen.Line() + 0.2;
    pen.Rule(3, width - 1);
    pen.Y += 0.5;
    // These sums gather only the rows actually printed, so they agree with the column above them,
    // and skipped remnants are not included.
    double sumKr = 0, sumMva = 0;
    for (const TAvreknTrekk& t : Trekk) {
      // Rounding remnants below ten øre are not listed.
      if (!(std::fabs(t.Beloep) >= 0.1)) continue;
      // When the base changes at this line, the new base gets its own row first, in the column
      // where the error version shows the type.
      if (t.NyttGrunnlag) {
        const char* kind = t.GrunnlagKind == 1   ? "Start grunnlag"
                           : t.GrunnlagKind == 9 ? "Grunnlag basis trekk"
                                                 : "Nytt grunnlag";
        Print.PrintAt(kind, 0, 39, pen.Y, -1);
        pen.Right(FloatGroupedText(2, t.GrunnlagKr) + " Kr", 118);
        pen.Y += pen.Line();
      }
      std::string name = t.Navn.get();
      if (!AvrPrintBlank(t.Tekst2.get())) name += ", " + std::string(t.Tekst2.get());
      // The name gives up its right part to the type column when errors are shown: it is clipped
      // at 38 instead of 68.
      Print.PrintClipped(name, 3, pen.Y, MedFeil ? 38 : 68);
      if (MedFeil) Print.PrintClipped(t.TypeTekst.get(), 39, pen.Y, 68);
      const std::string unit = TrimText(t.EnhetTekst.get());
      // The rate is shown if it is not practically zero, or if a unit exists that would otherwise
      // stand alone.
      if (std::fabs(t.Sats) > 0.001 || !unit.empty())
        Print.PrintClipped(FloatText(2, t.Sats) + (unit.empty() ? "" : " " + unit), 69, pen.Y, 91);
      pen.Right(t.GrunnlagTekst.get(), 118);
      pen.Num(2, 140, t.Beloep);
      pen.Num(1, 155, t.MvaProsent);
      pen.Num(2, 173, t.Mva);
      // The total column is the amount plus its VAT: 100.00 with 25.00 VAT prints 125.00.
      pen.Num(2, 195, t.Beloep + t.Mva);
      sumKr += t.Beloep;
      sumMva += t.Mva;
      pen.Y += pen.Line();
      // Checked after each row, so that the next row, or the sum row with its rules, still finds
      // space.
      pen.Room(3);
    }
    pen.RuleAcross();
    pen.Y += 0.5;
    pen.Num(2, 140, sumKr);
    pen.Num(2, 173, sumMva);
    pen.Num(2, 195, sumKr + sumMva);
    pen.Y += pen.Line();
    pen.RuleAcross();
    pen.Y += 10;
  }
}

// The VAT summary: the delivery, the deductions and additions by VAT rate,
// the crates, the total and what is taken back. False for an advance
// payment, which ends after its own line.
bool TAvrekning::PrintVatSummary(TAvrPrintPen& pen) {
  TPrintbase& Print = pen.P;
  Print.SetFontSize(11);
  pen.Room(10);
  // Bold stays on for the whole summary; both ways out of the method must switch it off, or the
  // detail pages would inherit it.
  Print.SetBold(true);
  if (Manuell) {
    pen.Rule(3, 133);
    pen.Y += 0.5;
    std::string text = "AKonto Utbetaling";
    if (ManuellKrPrKg > 0) text += "  (" + FloatText(2, ManuellKrPrKg) + " kr/kg)";
    Print.PrintAt(text, 0, 3, pen.Y, -1);
    // The only amount of an advance payment is UtbetaltV; the print call returns the Y below it.
    pen.Y = Print.PrintFloatRight(2, 113, pen.Y, 18, UtbetaltV) + 0.2;
    pen.Rule(3, 133);
    Print.SetBold(false);
    return false;  // an advance payment has no further sections
  }
  pen.Rule(3, 163);
  pen.Y += 0.5;
  pen.Right("%", 58);
  pen.Right("GRUNNLAG", 93);
  pen.Right("MVA", 128);
  pen.Y = Print.PrintEndingAt("SUM", 161, pen.Y, 0) + 0.2;
  pen.Rule(3, 163);
  pen.Y += 0.5;
  // Prints one row and the base plus VAT at its end, then makes sure that two more lines fit.
  auto vatRow = [&](const std::string& Label, double Rate, double Base, double Vat) {
    Print.PrintClipped(Label, 3, pen.Y, 43);
    pen.Num(1, 58, Rate);
    pen.Num(2, 93, Base);
    pen.Num(2, 128, Vat);
    pen.Num(2, 163, Base + Vat);
    pen.Y += pen.Line() + 0.2;
    pen.Room(2);
  };
  vatRow("Levering", MvaProsentLevert, KrLevertV, MvaLevertV);
  // Deductions, then additions, one row per VAT rate from the lowest up.
  auto byRate = [&](std::uint8_t Addition, const std::string& Label) {
    // Each pass looks for the lowest rate strictly above the previous one, so Trekk need not be
    // sorted and equal rates share a row. Rates 25, 0, 15 and 25 give rows for 0, 15 and 25.
    // Starting at minus infinity lets a rate of 0 be found.
    double previous = -std::numeric_limits<double>::infinity();
    for (int pass = 0;; ++pass) {
      bool found = false;
      double rate = 0;
      for (const TAvreknTrekk& t : Trekk)
        if (t.Tillegg == Addition && t.MvaProsent > previous && (!found || t.MvaProsent < rate)) {
          rate = t.MvaProsent;
          found = true;
        }
      if (!found) break;
      // A stop against endless looping: it logs the two rates and leaves the rows printed so far.
      if (pass >= 1000) {
        DebugError("Avrekn PrintFull: print Trekk loop not stopping (OldMvaProsent=" + FloatText(1, previous) +
                   " MvaProsent=" + FloatText(1, rate) + ")");
        break;
      }
      double sum = 0;
      for (const TAvreknTrekk& t : Trekk)
        if (t.Tillegg == Addition && t.MvaProsent == rate) sum += t.Beloep;
      // The VAT is worked out from the summed base, not added up from the lines: a base of 200 at
      // 25 % gives 50.
      vatRow(Label, rate, sum, sum * rate / 100.0);
      previous = rate;
    }
  };
  byRate(0, "Trekk");
  if (KrTilleggV > 0) byRate(1, "Tillegg");
  // Crates are listed one by one, not by rate, and only when their total is more than a rounding
  // remnant.
  if (std::fabs(KrEmballasjeV) > 0.1) {
    for (const TAvreknEmballasje& e : Header.Emballasje) {
      if (!(e.Antall > 0)) continue;
      const double amount = double(e.Antall) * double(e.Pris);
      vatRow(FloatShortText(1, e.Antall) + " " + std::string(e.Tittel.get()), e.MvaProsent, amount,
             amount * double(e.MvaProsent) / 100.0);
    }
  }
  pen.Rule(3, 163);
  pen.Y += 0.5;
  // The total comes from the settlement's stored amounts, not from the printed rows. Delivery 1000
  // + 250, additions 100 + 25, deductions 200 + 50 and crates 40 + 10 give 1175.
  const double total = KrLevertV + MvaLevertV + KrTilleggV + MvaTilleggV - KrTrekkV - MvaTrekkV + KrEmballasjeV +
                       MvaEmballasjeV;
  Print.PrintAt("TOTAL", 0, 93, pen.Y, -1);
  pen.Num(2, 163, total);
  pen.Y += pen.Line();
  pen.Rule(93, 163);
  // Without anything taken back, TOTAL is the last figure and no separate payout row is printed.
  if (AkontoTrukketV > 0 || GjeldTrukketV > 0) {
    pen.Y += 0.2 + 0.5;
    if (AkontoTrukketV > 0) {
      Print.PrintAt("- AKONTO", 0, 93, pen.Y, -1);
      pen.Num(2, 163, AkontoTrukketV);
      pen.Y += pen.Line();
    }
    if (GjeldTrukketV > 0) {
      Print.PrintAt("- GJELD", 0, 93, pen.Y, -1);
      pen.Num(2, 163, GjeldTrukketV);
      pen.Y += pen.Line();
    }
    Print.PrintAt("UTBETALT", 0, 93, pen.Y, -1);
    // The payout is the stored UtbetaltV; it is not calculated here from the rows above.
    pen.Num(2, 163, UtbetaltV);
    pen.Y += pen.Line() + 0.2;
    pen.Rule(93, 163);
  }
  Print.SetBold(false);
  return true;
}

// A delivery or pallet line: its row, the second price's row, the extra
// note and the remarks.
void TAvrekning::PrintDetailRow(TAvrPrintPen& pen, const TAvreknLinje& L, const TAvrPrintDetailCols& C,
                                bool OneLineErrors) {
  TPrintbase& Print = pen.P;
  const double width = Print.PrintableWidth();
  const TAvreknPrisLinje& p = L.Priser[0];
  Print.PrintAt(IntText(L.LeveringNr), 0, C.LevNr, pen.Y, -1);
  Print.PrintAt(AvrPrintDay(L.Dato), 0, C.Dato, pen.Y, -1);
  Print.PrintClipped(L.Sort.get(), C.Sort, pen.Y, C.PrisGruppe - 1);
  Print.PrintClipped(p.PrisGruppe.get(), C.PrisGruppe, pen.Y, C.Qty - 15 - 1);
  // The quantity column shows pieces or kilos, but the sum is Antall times Pris in both cases: 10
  // at 12.50 gives 125.00.
  if (L.PrisPrStk)
    pen.Num(0, C.Qty, p.Antall);
  else
    pen.Num(1, C.Qty, p.Kg);
  pen.Num(2, C.Price, p.Pris);
  pen.Num(2, C.Sum, p.Antall * p.Pris);
  const std::string error = OneLineErrors ? AvrPrintOneLine(p.Feil.get(), ", ") : std::string(p.Feil.get());
  // In the error version an error takes the place of the note; a line without an error keeps its
  // note.
  if (MedFeil && !AvrPrintBlank(error))
    pen.Red(error, C.Anmerk, pen.Y, width);
  else
    Print.PrintClipped(AvrPrintNote(L), C.Anmerk, pen.Y, width);
  pen.Y += pen.Line();
  // Only the first two price entries get rows of their own; the remarks of later entries still
  // reach the remarks row below.
  const TAvreknPrisLinje& p2 = L.Priser[1];
  if (p2.Kg > 0) {
    Print.PrintClipped(p2.PrisGruppe.get(), C.PrisGruppe, pen.Y, C.Qty - 15 - 1);
    pen.Num(1, C.Qty, p2.Kg);
    pen.Num(2, C.Price, p2.Pris);
    pen.Num(2, C.Sum, p2.Antall * p2.Pris);
    const std::string error2 = OneLineErrors ? AvrPrintOneLine(p2.Feil.get(), ", ") : std::string(p2.Feil.get());
    if (MedFeil && !AvrPrintBlank(error2)) pen.Red(error2, C.Anmerk, pen.Y, width);
    pen.Y += pen.Line();
  }
  if (!AvrPrintBlank(L.EkstraAnmerk.get())) {
    Print.PrintClipped(L.EkstraAnmerk.get(), C.Sort, pen.Y, width);
    pen.Y += pen.Line();
  }
  const std::string remarks = AvrPrintRemarks(L);
  if (!remarks.empty()) {
    Print.PrintClipped(remarks, 3, pen.Y, width);
    pen.Y += pen.Line();
  }
  // A line can take four rows: its own, the second price, the extra note and the remarks. Keeping
  // five free beforehand means that the next one is not split between pages.
  pen.Room(5);
}

// The heading and column titles of a detail section.
void TAvrekning::PrintDetailTitles(TAvrPrintPen& pen, const std::string& Heading, const TAvrPrintDetailCols& C,
                                   const std::string& PriceTitle) {
  TPrintbase& Print = pen.P;
  const double width = Print.PrintableWidth();
  Print.SetBold(true);
  // Y is taken from the heading's print call, so the caller must have made room for the heading
  // and the titles already.
  pen.Y = Print.PrintAt(Heading, 0, 3, pen.Y, -1);
  pen.Rule(3, width - 1);
  pen.Y += 0.5;
  Print.PrintAt("Lev.Nr", 0, C.LevNr, pen.Y, -1);
  Print.PrintAt("Dato", 0, C.Dato, pen.Y, -1);
  Print.PrintAt("Sort", 0, C.Sort, pen.Y, -1);
  Print.PrintAt("PrisGruppe", 0, C.PrisGruppe, pen.Y, -1);
  pen.Right("Kg/Stk", C.Qty);
  pen.Right(PriceTitle, C.Price);
  pen.Right("Sum", C.Sum);
  Print.PrintAt("Anmerk", 0, C.Anmerk, pen.Y, -1);
  Print.SetBold(false);
  pen.Y += pen.Line() + 0.2;
  pen.Rule(3, width - 1);
  pen.Y += 0.5;
}

// "HEIMEPAKKA": the priced home-packed deliveries.
void TAvrekning::PrintHomePackedDetails(TAvrPrintPen& pen) {
  PrintDetailTitles(pen, "HEIMEPAKKA", kAvrPrintHeimeCols, "Kr/Enh");
  for (const TAvreknLinje& L : Linjer) {
    if (L.Kind != AvreknLinjeKind::Levering || L.Skip) continue;
    // Unpriced deliveries are hidden from the plain statement but kept in the error version, where
    // the missing price is what must be seen.
    if (!MedFeil && !(L.Priser[0].Pris > 0)) continue;
    PrintDetailRow(pen, L, kAvrPrintHeimeCols, false);
  }
}

// "SORTERT": each sorting with its classes and price groups beside it.
void TAvrekning::PrintSortedDetails(TAvrPrintPen& pen) {
  TPrintbase& Print = pen.P;
  const double width = Print.PrintableWidth();
  const TMedlemRecord& m = *Medlem;
  pen.Y += 10;
  pen.Room(6);
  Print.SetBold(true);
  pen.Y = Print.PrintAt("SORTERT", 0, 3, pen.Y, -1);
  pen.Rule(3, width - 1);
  pen.Y += 0.5;
  Print.PrintAt("Lev.Nr", 0, 3, pen.Y, -1);
  Print.PrintAt("Dato", 0, 24, pen.Y, -1);
  pen.Right("Sortert", 58);
  Print.PrintAt("PrisGruppe", 0, 58, pen.Y, -1);
  pen.Right("Kg", 99);
  pen.Right("Kr/Kg", 114);
  pen.Right("Sum", 134);
  Print.PrintAt("Anmerk", 0, 134, pen.Y, -1);
  Print.SetBold(false);
  pen.Y += pen.Line() + 0.2;
  pen.Rule(3, width - 1);
  pen.Y += 0.5;
  const std::string memberOrg = m.SalgsOrg.get();
  for (const TAvreknLinje& L : Linjer) {
    if (L.Kind != AvreknLinjeKind::Sortering || L.Skip) continue;
    // The sums over all price entries decide what is printed: no price hides the sorting from the
    // plain statement, and hardly any kilos shortens it to two lines.
    double priceSum = 0, kgSum = 0;
    for (const TAvreknPrisLinje& p : L.Priser) {
      priceSum += p.Pris;
      kgSum += p.Kg;
    }
    if (!MedFeil && !(priceSum > 0)) continue;
    pen.Room(4);
    const double line = pen.Line();
    double first = pen.Y;
    // Two blocks are drawn side by side from the same Y: the sorting's own data on the left and
    // its price groups on the right. The page is remembered because the right block may run onto
    // the next one.
    const std::int32_t firstPage = Print.PageNo;
    Print.PrintAt(IntText(L.LeveringNr), 0, 3, first, -1);
    Print.PrintAt(AvrPrintDay(L.Dato), 0, 24, first, -1);
    pen.Num(0, 58, L.SortertAntall, first);
    Print.PrintClipped(L.Anmerk.get(), 134, first, width);
    Print.PrintClipped(L.Sort.get(), 24, first + line, 58);
    // The sorting's sales organisation is shown only when it differs from the member's, and only
    // in the error version.
    if (MedFeil && !TdBFK::SameCode(L.SalgOrg.get(), memberOrg))
      Print.PrintClipped(L.SalgOrg.get(), 3, first + line, 24);
    if (!(kgSum > 0.1)) {
      pen.Y = first + 2 * line;
      pen.Room(4);
      continue;
    }
    // The left block continues on the third line, below the number, date and variety; leftY
    // follows it while yy follows the price groups.
    double leftY = first + 2 * line;
    Print.PrintAt("¦Klasse 1¦Class 1¦Klasse 1¦¦ = " + FloatText(1, L.Klasse1Prosent) + "%", 0, 24, leftY, -1);
    leftY += line;
    if (std::fabs(double(L.PrisProsent) - 100.0) > 1e-6) {
      Print.PrintAt("¦Pris¦Price¦¦ = " + FloatShortText(2, L.PrisProsent) + "%", 0, 24, leftY, -1);
      leftY += line;
    }
    if (L.Okologisk) {
      Print.PrintAt("¦ØKOLOGISK¦ECOLOGICAL¦¦", 0, 24, leftY, -1);
      leftY += line;
    }
    double yy = first;
    int printed = 0;
    for (const TAvreknPrisLinje& p : L.Priser) {
      const std::string name = p.PrisGruppe.get();
      if (AvrPrintBlank(name) && !(p.Kg > 0.0001)) continue;
      // The plain statement drops price groups with practically no kilos; the error version keeps
      // them if they have a name.
      if (!MedFeil && !(p.Kg > 0.01)) continue;
      // Only classes 1 to 12 get a code in front of the name; other values print the name alone.
      const std::string klasse = p.Klasse >= 1 && p.Klasse <= 12 ? SorteringKlasseCode(p.Klasse) + " " : "";
      Print.PrintClipped(klasse + name, 58, yy, 85);
      pen.Num(1, 99, p.Antall, yy);
      pen.Num(2, 114, p.Pris, yy);
      pen.Num(2, 134, p.Antall * p.Pris, yy);
      if (MedFeil) {
        if (!AvrPrintBlank(p.Feil.get())) pen.Red(p.Feil.get(), 134, yy, width);
      } else {
        Print.PrintClipped(p.Anmerk.get(), 134, yy, width);
      }
      ++printed;
      yy += line;
      // The price groups turn the page themselves when two lines or less remain, and yy must then
      // restart from the new page's Y.
      if (pen.Bottom() - yy <= 2 * line) {
        pen.NewPage();
        yy = pen.Y;
      }
    }
    pen.Y = yy;
    // Only on the same page must the left block be cleared too. With 5 mm lines, a start at 100
    // and two price rows, yy is 110 and leftY 115; the minimum height moves Y to 125, and the
    // extra line for exactly two rows makes it 130. After a page turn leftY belongs to the old
    // page and is ignored.
    if (Print.PageNo == firstPage) {
      pen.Y = std::max(pen.Y, leftY);
      while (!(pen.Y > first + 4 * line)) pen.Y += line;
    }
    if (printed == 2) pen.Y += line;
    pen.Room(4);
  }
}

// The pallet lines sent to the buyer; lines of one delivery, date, variety
// and price keys are merged when the run asks for it.
void TAvrekning::PrintPalletDetails(TAvrPrintPen& pen) {
  // Merging works on copies, so the settlement's own lines keep their quantities.
  std::vector<TAvreknLinje> lines;
  // The error version does not merge, so each line stays visible with its own error.
  const bool merge = Param.LeveringRef >= 1 && !MedFeil;
  for (const TAvreknLinje& L : Linjer) {
    if (L.Skip) continue;  // neither printed nor marked
    bool merged = false;
    if (merge)
      for (TAvreknLinje& into : lines)
        if (into.Kind == L.Kind && into.LeveringNr == L.LeveringNr && into.Dato == L.Dato &&
            into.Sort.get() == L.Sort.get() && into.Priser[0].Nokkel1 == L.Priser[0].Nokkel1 &&
            into.Priser[0].Nokkel2 == L.Priser[0].Nokkel2) {
          // The first matching line keeps its place, price and note and only takes over the
          // quantities: 120 kg and 80 kg with equal keys become one row of 200 kg.
          into.Priser[0].Kg += L.Priser[0].Kg;
          into.Priser[0].Antall += L.Priser[0].Antall;
          merged = true;
          break;
        }
    if (!merged) lines.push_back(L);
  }
  pen.Y += 10;
  pen.Room(6);
  PrintDetailTitles(pen, "¦VARER SENT TIL MOTTAKER¦ITEMS SENT¦¦", kAvrPrintPalleCols, "Pris");
  for (const TAvreknLinje& L : lines) {
    // Other kinds were copied as well but are dropped here; since the merge compares Kind, they
    // cannot have been added into a pallet line.
    if (L.Kind != AvreknLinjeKind::PalleLinje) continue;
    if (!MedFeil && !(L.Priser[0].Pris > 0)) continue;
    PrintDetailRow(pen, L, kAvrPrintPalleCols, true);
  }
}

void TAvrekning::PrintFullMedFeil(std::int32_t SettlementNo, const std::string& Title, TPrintbase& Print) {
  // The flag is on only for this one call, so a later PrintFull on the same object gives the plain
  // version again.
  MedFeil = true;
  PrintFull(SettlementNo, Title, Print);
  MedFeil = false;
}

namespace {

// The report's column edges; numbers end 1 mm left of them.
constexpr double kAvrListeEdges[] = {53, 68, 88, 107, 123, 137, 157, 175, 191, 204, 224, 243, 263};

// One line of the report's amounts: kg without decimals, then delivered,
// additions, deductions and packaging with their VAT, the total, what was
// taken back and what is paid out, each with 2 decimals.
void AvrListeAmounts(TPrintbase& P, double Y, const TAvreknSums& S) {
  // Edge 0 closes the name column and is not used for an amount; the kilos take edge 1.
  P.PrintFloatEndingAt(0, kAvrListeEdges[1] - 1, Y, S.KgLevert);
  const double kr[11] = {S.KrLevert,     S.MvaLevert,     S.KrTillegg, S.MvaTillegg,
                         S.KrTrekk,      S.MvaTrekk,      S.KrEmballasje, S.MvaEmballasje,
                         S.Total(),      S.TakenBack(),   S.Utbetalt};
  // The eleven amounts take edges 2 to 12, so the order of the array is the order of the columns.
  // An added amount needs an edge of its own and a heading in PrintListe.
  for (int i = 0; i < 11; ++i) P.PrintFloatEndingAt(2, kAvrListeEdges[i + 2] - 1, Y, kr[i]);
}

}  // namespace

// Code selects the job: -1 the headings, -2 the vertical rules, -3 the totals, and other values
// are a settlement number to print as a member's line. The result is a Y position for the three
// negative codes but the paid-out amount for a member's line, whose new position comes back only
// through Y.
double TAvrekning::PrintListe(QWidget*, std::int32_t Code, double& Y, double Y1, double Y2, TPrintbase& Print,
                              const TAvreknSums* Totals) {
  const double width = Print.PrintableWidth();
  if (Code == -1) {
    Print.SetFontSize(9);
    Print.SetBold(true);
    Print.PrintCentered("LEVERT", 54, 107, Y);
    Print.PrintCentered("TILEGG", 108, 137, Y);
    Print.PrintCentered("TREKK", 138, 175, Y);
    Print.PrintCentered("EMB/PALLE", 176, 204, Y);
    Print.PrintCentered("SUM", 205, 243, Y);
    Print.PrintCentered("BANK", 244, width, Y);
    Y += Print.LineHeight();
    Print.PrintAt("Avr.Nr", 0, 2, Y, -1);
    Print.PrintAt("Medlem", 0, 13, Y, -1);
    Print.PrintEndingAt("Kg", 68, Y, 0);
    // The four groups each take a pair of neighbouring edges, amount and VAT: the first uses 88
    // and 107, the last 191 and 204.
    for (int g = 0; g < 4; ++g) {
      Print.PrintEndingAt("Kr", kAvrListeEdges[2 + 2 * g], Y, 0);
      Print.PrintEndingAt("MVA", kAvrListeEdges[3 + 2 * g], Y, 0);
    }
    Print.PrintEndingAt("SUM", 224, Y, 0);
    Print.PrintEndingAt("GJELD", 243, Y, 0);
    Print.PrintEndingAt("UTBETALT", 263, Y, 0);
    Print.PrintEndingAt("KONTO", width - 1, Y, 0);
    Print.SetBold(false);
    Y += Print.LineHeight() + 0.5;
    Print.DrawLine(0, Y, width, Y, 0.1);
    Y += 0.5;
    return Y;
  }
  if (Code == -2) {
    // Each rule stands half a millimetre left of a group's closing edge, for example 106.5 beside
    // 107. They run from Y1 to Y2, so the caller must know how far the lines reached; Y itself is
    // not moved.
    for (double x : {52.5, 106.5, 136.5, 174.5, 203.5, 242.5}) Print.DrawLine(x, Y1, x, Y2, 0.1);
    return std::max(Y1, Y);
  }
  if (Code == -3) {
    Print.SetFontSize(8);
    Print.SetBold(true);
    // Without totals from the caller, a default set of sums is printed.
    AvrListeAmounts(Print, Y, Totals ? *Totals : TAvreknSums{});
    Print.SetBold(false);
    Y += Print.LineHeight() + 0.5;
    Print.DrawLine(52.5, Y, width, Y, 0.1);
    return Y;
  }
  Print.SetFontSize(8);
  Print.SetBold(false);
  Print.PrintAt(IntText(Code), 0, 2, Y, -1);
  Print.PrintClipped(MedlemNrAndName(*Medlem), 13, Y, 52);
  AvrListeAmounts(Print, Y, Sums());
  Print.PrintEndingAt(Medlem->Konto.get(), width - 0.5, Y, 0);
  Y += Print.LineHeight();
  // Returning the payout lets the caller add up the lines as they are printed.
  return UtbetaltV;
}
