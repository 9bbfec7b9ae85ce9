// The full print of an item and the rows of its count list.

#include "products/VarePrint.h"

#include <string>

#include "foundation/entity/dBView.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "products/MyVare.h"
#include "records/products/VareRecord.h"
#include "ui/print/PrintDialogs.h"

namespace {

// Stock counts are whole numbers and skip FloatText, so they print without decimals whatever
// format the prices use.
std::string Whole(std::int32_t Value) { return std::to_string(Value); }

// One format for the price in, the additions, the sum and the price out, so that the figures under
// each other read alike.
std::string Amount(double Value) { return FloatText(2, Value); }

// The record keeps dates as whole day numbers; the cast is there because DateText takes a double.
std::string Day(std::int32_t DayNumber) {
  return DateText(true, true, static_cast<double>(DayNumber));
}

// The count list's heading at Y; the Y where the rows begin.
double PrintCountHeading(TPrint& p, double Y) {
  using C = TVareCountColumns;
  p.SetFontSize(12);
  p.SetBold(true);
  const struct {
    double X;
    const char* Title;
  } titles[] = {{C::Nr, "Nr"},           {C::LevNr, "Lev.Nr"},     {C::Navn, "Navn"},
                {C::PrisInn, "Pris Inn"}, {C::Lokasjon, "Lokasjon"}, {C::Enhet, "Enhet"},
                {C::Antall, "Antall"},    {C::Teljing, "Teljing"}};
  for (const auto& t : titles) p.PrintAt(t.Title, 0, t.X, Y, -1);
  p.SetBold(false);
  // The rule lies one line height below the titles and the rows begin 0.7 under it: with Y 20 and
  // a line height of 5 the rule is at 25 and the first row at 25.7.
  const double ruleY = Y + p.LineHeight();
  p.DrawLine(0, ruleY, p.PrintableWidth(), ruleY, 0.1);
  return ruleY + 0.2 + 0.5;
}

}  // namespace

bool PrintVareFull(TdbView& Table, TEntityPrint* Print, const TVareRecord& v, bool IncludeText) {
  // PrintOf gives null when Print is no print page; the check comes before anything is drawn, so a
  // false result means that nothing was printed.
  TPrint* p = PrintOf(Print);
  if (!p) return false;
  constexpr double x = 3, labelWidth = 25;
  double y = p->CurrentY;
  // Prints one labelled line and moves y to where the next begins. The label holds its texts per
  // language, which LanText chooses from; y is captured by reference, so the order of the calls is
  // the order on the page.
  auto row = [&](const char* label, const std::string& value) {
    y = p->PrintLabelValue(p->LanText(label), value, x, y, labelWidth);
  };

  // 1. The title row and a thin rule below it.
  p->SetFontSize(14);
  p->SetBold(true);
  row("¦Tittel¦Title", v.Navn.get());
  // The rule is drawn 0.5 below the title, and a further 1 is added to the position DrawLine
  // returns before the next block.
  y = p->DrawLine(0, y + 0.5, p->PrintableWidth(), y + 0.5, 0.1) + 1;
  p->SetFontSize(12);
  p->SetBold(false);

  // 2. The GTIN's barcode.
  const std::string gtin = v.Gtin.get();
  // The barcode stands at X 150, to the right of the flags, and y is left as it is, so the flags
  // start at the same height. An item without a GTIN gets no barcode, but its GTIN row further
  // down is still printed.
  if (!StrIsBlank(gtin)) p->PrintEAN13(TrimText(gtin), 'N', 150, y, 0);

  // 3. The flags.
  y = p->PrintCheckBox(p->LanText("¦Intern vare¦Internal item"), v.Intern != 0, x, y);
  y = p->PrintCheckBox(p->LanText("¦Immatriell vare¦Immaterial item"), v.Immateriell != 0, x, y);
  y = p->PrintCheckBox(p->LanText("¦Deaktivert¦Deaktivated"), v.Deaktivert != 0, x, y);
  y += 5;

  // 4.-7. Unit and numbers, groups, suppliers, note.
  row("¦Enhet¦Unit", v.Enhet.get());
  row("¦Kg/Enhet¦Kg/Unit", FloatText(1, v.KgPrEnhet));
  row("¦VareNr¦Item No", v.VareNr.get());
  row("¦GTIN¦GTIN", gtin);
  row("¦Leveradørs varenr¦Supplier itemno", v.LevVareNr.get());
  y += 2;
  row("¦Lokasjon¦Location", v.Lokasjon.get());
  row("¦Salgsorg¦Organization", v.SalgsOrg.get());
  row("¦Hovedgruppe¦Main Group", v.HovedGruppe.get());
  row("¦Undergruppe¦Sub Group", v.UnderGruppe.get());
  y += 2;
  row("¦Leverandør 1¦Supplier 1", v.Lev1Navn.get());
  row("¦Leverandør 2¦Supplier 2", v.Lev2Navn.get());
  y += 2;
  row("¦Tekst¦Text", v.Anmerkning.get());
  y += 2;

  // 8. The stock, for items kept in store.
  if (v.Immateriell == 0) {
    row("¦På lager¦In store", Whole(v.PaaLager));
    row("¦Normal¦Normal", Whole(v.NormalLager));
    row("¦Minimum¦Minimum", Whole(v.MinLager));
    row("¦Reservert¦Reserved", Whole(v.Reservert));
    row("¦Tilgjengelig¦Available", Whole(v.Tilgjengelig));
    y += 2;
  }

  // 9.-10. The prices.
  row("¦Pris Inn¦Price In", Amount(v.PrisInn));
  // The order must match TilleggTitle, since index i picks both the title and the amount. Tillegg1
  // stands at index 0.
  const double tillegg[VareTilleggCount] = {v.Tillegg1, v.Tillegg2, v.Tillegg3, v.Tillegg4};
  for (int i = 0; i < VareTilleggCount; ++i) {
    const std::string title = TdBVare::TilleggTitle(i);
    // The title comes ready from TilleggTitle, so it goes straight to PrintLabelValue instead of
    // through row, which would send it to LanText.
    y = p->PrintLabelValue(title, Amount(tillegg[i]), x, y, labelWidth);
  }
  row("¦Sum Inn¦Sum In", Amount(VareSumInn(v)));
  row("¦Oppdatert¦Updated", Day(v.PrisInnDato));
  y += 2;
  row("¦Pris ut¦Price ut¦¦", Amount(v.PrisUt));
  row("¦Oppdatert¦Updated", Day(v.PrisUtDato));
  // Drawing worked on the local y only; the page's own position is moved here, so that whatever
  // reads CurrentY next starts below the prices.
  p->CurrentY = y;

  // 11. The attached text.
  if (IncludeText) Table.PrintRecordText(Print, v.Header.RecNo, x, y);
  return true;
}

double PrintVareCountRow(TEntityPrint* Print, const TVareRecord& v, std::int32_t Index,
                         double Y) {
  TPrint* p = PrintOf(Print);
  if (!p) return Y;
  using C = TVareCountColumns;
  // Y stays as the caller gave it, while y moves down past a heading or over to a new page.
  double y = Y;
  p->SetFontSize(12);
  p->SetBold(false);
  // Read after the font is set, since the line height follows the font. It decides both the page
  // break and the row's height.
  const double line = p->LineHeight();
  if (p->AtPageTop(y)) {
    y = PrintCountHeading(*p, y);
  } else if (p->PrintableHeight() - 2 * line < y) {
    // A row takes 2 lines in all, 1.5 before the rule and 0.5 after it, which is the room tested
    // above. With a printable height of 190 and a line of 5, a row at 180 still fits and one at
    // 181 starts a new page, with the page header first and the column heading under it.
    p->NewPageUncounted();
    y = PrintCountHeading(*p, p->PrintHeader());
  }
  // Set again because the page header and the column heading use the same font state; the row must
  // not depend on what they left behind.
  p->SetFontSize(12);
  p->SetBold(false);
  // Each text is cut 1 short of the next column's start, so a long value cannot run into its
  // neighbour: the item number has 2 to 26.
  p->PrintClipped(v.VareNr.get(), C::Nr, y, C::LevNr - 1);
  p->PrintClipped(v.LevVareNr.get(), C::LevNr, y, C::Navn - 1);
  p->PrintClipped(v.Navn.get(), C::Navn, y, C::PrisInn - 1);
  // Right aligned in a field 29 wide that ends 1 before the location column: from 142, where the
  // price column starts, to 171.
  p->PrintRight(FloatText(2, v.PrisInn), C::Lokasjon - 1 - 29, y, 29);
  p->PrintClipped(v.Lokasjon.get(), C::Lokasjon, y, C::Enhet - 1);
  p->PrintClipped(v.Enhet.get(), C::Enhet, y, C::Antall - 1);
  p->PrintAt(std::to_string(v.PaaLager), 0, C::Antall, y, -1);
  // The "Teljing" column stays empty: the counted number is written by hand.
  y += 1.5 * line;
  if (Index > 1 && Index % 2 == 0) p->DrawLine(2, y, p->PrintableWidth(), y, 0.1);
  return y + 0.5 * line;
}
