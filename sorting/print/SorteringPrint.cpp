/*
 * Lays out one sorting on a page by moving a running height y downwards as rows are printed. Two
 * local helpers carry the layout: one prints a label with its value, the other a table line with
 * cells at fixed x positions. The class sums stand to the right of the group details, so the
 * height is set back once between them. Units are looked up in the delivery table, while the other
 * values come from the sorting record itself.
 */
#include "sorting/print/SorteringPrint.h"

#include <memory>
#include <string>

#include "deliveries/MyLevering.h"
#include "records/deliveries/LeveringRecord.h"
#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/CodeLists.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyTime.h"
#include "records/sorting/SorteringCalc.h"
#include "ui/print/uPrintBase.h"
#include "ui/forms/Felles1.h"

void PrintSortering(TPrintbase& p, const TSorteringRecord& r) {
  // The title is set before the header is printed, and the header returns the height where the
  // body starts.
  p.Title = "Sortering " + std::to_string(r.Header.RecNo);
  double y = p.PrintHeader();
  // PrintLabelValue returns the next height, so the order of the calls is the order on the paper.
  auto row = [&](const char* label, const std::string& value, double width) {
    y = p.PrintLabelValue(p.LanText(label), value, 3, y, width);
  };
  // One row of cells at their x positions; the next line's Y.
  auto cells = [&](std::initializer_list<std::pair<double, std::string>> Cells) {
    for (const auto& [x, text] : Cells)
      if (!text.empty()) p.PrintOnLine(text, x, y);
    // The height moves on once per line, after all cells, and also when every cell was empty.
    y += p.LineHeight();
  };

  // Who and when.
  p.SetFontSize(16);
  p.SetBold(true);
  // The line height is refreshed after a font change, because the steps that follow are measured
  // with it.
  p.UpdateLineHeight();
  row("¦Dato¦Date¦Dato", DateText(true, true, r.Dato), 35);
  row("¦Medlem¦Member¦Medlem", std::to_string(r.MedlemsNr) + " " + r.MedlemNavn.get(), 35);
  y += 1;

  p.SetFontSize(14);
  p.SetBold(false);
  p.UpdateLineHeight();
  for (int i = 0; i < SorteringLevRader; ++i) {
    const TSorteringLevering& e = r.Levering[i];
    // This list goes by delivery number; the table further down goes by the delivery's record
    // number, so an entry with only a number is printed here alone.
    if (e.LeveringNr <= 0) continue;
    row("¦LeveringsNr¦DeliveryNo¦LeveringsNr",
        std::to_string(e.LeveringNr) + "\t" + std::to_string(e.Kassar), 35);
  }

  // The class sums on the right, from the same height as the groups.
  const double top = y;
  p.SetBold(true);
  p.PrintOnLine(p.LanText("¦Kg¦Kg¦Kg"), 138, y);
  p.PrintOnLine("%", 163, y);
  y += p.LineHeight();
  p.SetBold(false);
  const std::pair<const char*, double> sums[] = {{"¦Klasse 1¦Class 1", r.KgKlasse1},
                                                 {"¦Klasse 2¦Class 2", r.KgKlasse2},
                                                 {"¦Utkast¦Disposed", r.KgUtkast}};
  // The shares are of the sorted kg, not of the three classes added together.
  for (const auto& [label, kg] : sums)
    cells({{113, p.LanText(label)}, {138, FloatText(1, kg)}, {163, PercentText(kg, r.KgSortert)}});

  // Back to the height of the sums for the left column. From here y follows the left column, which
  // has six rows against four lines on the right.
  y = top;
  row("¦Organisasjon¦Organisation¦Organisasjon", r.SalgsOrg.get(), 35);
  row("¦Type¦Type¦Type", r.Hovedgruppe.get(), 35);
  row("¦Sort¦Sort¦Sort", r.Undergruppe.get(), 35);
  row("¦Innveid¦Weighted¦Innvegd", std::to_string(r.KassarInnveid), 35);
  row("¦Kg¦Kg¦Kg", FloatText(2, r.KgInnveid), 35);
  y += 1;
  row("¦Registret av¦Entered by¦Registrert av", r.RegistrertAv.get(), 35);
  y += 4;

  // The deliveries.
  p.SetBold(true);
  cells({{8, p.LanText("¦Levering¦Delivery¦Levering")},
         {33, p.LanText("¦Ant¦Count¦Ant")},
         {48, p.LanText("¦Enhet¦Unit¦Eining")},
         {83, p.LanText("¦Estimert¦Estimated¦Estimert")},
         {113, p.LanText("¦Veid¦Weigth¦Vegd")}});
  p.SetBold(false);
  // One record on the heap serves as the read buffer for all the deliveries.
  auto delivery = std::make_unique<TLeveringRecord>();
  for (int i = 0; i < SorteringLevRader; ++i) {
    const TSorteringLevering& e = r.Levering[i];
    if (e.LeveringFp <= 0) continue;
    std::string unit;
    // The unit stays blank when the table is not bound or the delivery cannot be read; the line is
    // printed all the same.
    if (dBLevering != nullptr && dBLevering->GetRecord(e.LeveringFp, delivery.get()))
      unit = delivery->Enhet.get();
    cells({{8, std::to_string(e.LeveringNr)},
           {33, std::to_string(e.Kassar)},
           {48, unit},
           {113, FloatText(1, e.Kg)}});
  }
  y += p.LineHeight();

  // The exits with kg.
  p.SetBold(true);
  cells({{8, p.LanText("¦Sortering¦SortType¦Sortering")},
         {43, p.LanText("¦Kg¦Kg¦Kg")},
         {63, "%"},
         {83, p.LanText("¦PrisGruppe¦PriceGroup")},
         {113, p.LanText("¦Ferdigvare¦Packed Items")},
         {163, p.LanText("¦Antall¦Count")}});
  p.SetBold(false);
  for (int i = 0; i < SorteringUtganger; ++i) {
    const TSorteringUtgang& u = r.Utgang[i];
    // Written as a negation, so an exit whose kg is not a number is skipped as well as zero and
    // negative ones.
    if (!(u.Kg > 0)) continue;
    // The packed item belongs to the exit with the same index.
    const TSorteringFerdigvare& f = r.Ferdigvare[i];
    cells({{8, u.PrisGruppeNavn.get()},
           {43, FloatText(2, u.Kg)},
           {63, PercentText(u.Kg, r.KgSortert)},
           {83, u.Klasse != 0 ? SorteringKlasseName(u.Klasse) : std::string()},
           {113, f.VareNavn.get()},
           {163, f.Antall != 0 ? FloatText(0, f.Antall) : std::string()}});
  }

  // The totals.
  y += 4;
  p.SetBold(true);
  row("¦Innveid¦In Kg¦Innvegd", FloatText(2, r.KgInnveid), 25);
  row("¦Pakka¦Packed¦Pakka", FloatText(2, SorteringPakkaKg(r)), 25);
  row("¦Utkast¦Disposed¦Utkast", FloatText(2, r.KgUtkast), 25);
  y += 2;
  row("¦Overvekt¦Overweight¦Overvekt", FloatText(2, r.KgOvervekt), 25);
  row("¦Totalt¦Total¦Totalt", FloatText(2, r.KgSortert), 25);
  row("Anmerk", r.Anmerkning.get(), 25);
  y += 2;
  // The stock remark is printed for staff logins only.
  if (LoginProfile.StaffLogin) row("Anm.Lager", r.AnmerkningLager.get(), 25);
  p.SetBold(false);
  // Hands the height back to the printer, so that later output can continue below the sorting.
  p.CurrentY = y;
}
