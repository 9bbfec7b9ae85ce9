// The member card.

#include "members/MedlemPrint.h"

#include "foundation/entity/dBView.h"
#include "foundation/lib/MyTime.h"
#include "records/members/MedlemRecord.h"
#include "ui/print/uPrintBase.h"

// Prints one member record from top to bottom on a TPrintbase page. One running position y, in
// millimetres, ties the steps together: it starts at the page's CurrentY, each print call returns
// the position for the next, and the end is written back to CurrentY. Any other kind of print
// target is refused before anything is printed. The order of the calls is therefore the layout of
// the card.
bool PrintMedlemCard(TdbView& Table, TEntityWindow*, TEntityPrint* Print,
                     const TMedlemRecord& r, bool IncludeText) {
  auto* p = dynamic_cast<TPrintbase*>(Print);
  if (!p) return false;
  constexpr double x = 3, wrap = 150;
  double y = p->CurrentY;
  double labelWidth = 25;
  // Captures by reference, so changing labelWidth after the title moves the value column of all
  // later rows.
  auto row = [&](const char* label, const std::string& value) {
    y = p->PrintLabelValue(p->LanText(label), value, x, y, labelWidth);
  };
  // Zero means not filled in and prints as an empty value, while 12 prints as "12".
  auto number = [](std::int64_t v) { return v ? std::to_string(v) : std::string(); };
  auto gap = [&] { y += 2; };

  // The title row and a thin line below it.
  p->SetFontSize(14);
  p->SetBold(true);
  row("¦Tittel¦Title", r.ForNavn.get() + " " + r.EtterNavn.get());
  y += 0.5;
  p->SetPenWidth(1);
  p->MoveToMm(x, y);
  p->LineToMm(p->PrintableWidth(), y);
  y += 1;

  p->SetFontSize(12);
  p->SetBold(false);
  labelWidth = 27;
  row("¦Nummer¦Number", std::to_string(r.MedlemsNr));
  gap();
  y = p->PrintLabelWrapped(p->LanText("¦Adresse¦Address"), r.Adresse.get(), x, y, labelWidth, wrap);
  gap();
  row("¦Rute¦Route", r.Rute.get());
  row("¦Gards Nr¦Farm No", number(r.GardsNr));
  row("¦Bruks Nr¦Sub No", number(r.BruksNr));
  gap();
  row("¦Telefon¦Telephone", r.Telefon.get());
  row("¦Mobil¦Mobile", r.Mobil.get());
  row("¦EMail¦EMail", r.EMail.get());
  gap();
  row("¦Område¦Area", r.Omraade.get());
  row("¦Type¦Type", r.MedlemType.get());
  row("¦Salgs.Org.¦Sale.Org.", r.SalgsOrg.get());
  row("¦ProdusentNr¦Produce No", r.ProdusentNr.get());
  row("¦Org.Nr.¦Org.No", r.OrgNr.get());
  row("¦GLN¦GLN", number(r.Gln));
  gap();
  y = p->PrintCheckBox("EurepGAP", r.EurepGAP != 0, x, y);
  y = p->PrintCheckBox("Premium", r.Premium != 0, x, y);
  gap();
  row("¦Konto¦Account", r.Konto.get());
  gap();
  // Two loops keep the volumes together: two sprayers print volume, volume, date, date.
  for (const auto& s : r.Sproyter) row("¦Tåkesprøyte volum¦Fog sprayer volume", std::to_string(s.TankVolum));
  // The sprayers' approval dates print "00.00.0000" when there is none, as
  // the card has always shown them; the fertilizer plan's date is left
  // empty then.
  for (const auto& s : r.Sproyter)
    row("¦Gyldig til¦Valid to", DateText(true, true, static_cast<double>(s.GodkjentTil)));
  gap();
  row("¦Gjødselplan til¦Fertilizer plan to",
      r.GjodselPlanTil > 0 ? DateText(true, true, static_cast<double>(r.GjodselPlanTil))
                           : std::string());
  gap();
  y = p->PrintLabelWrapped(p->LanText("¦Tekst¦Text"), r.Anmerk.get(), x, y, labelWidth, wrap);
  p->CurrentY = y;
  // The attached text starts 5 mm below the remark; CurrentY was set before it.
  if (IncludeText) Table.PrintRecordText(Print, r.Header.RecNo, x, y + 5);
  return true;
}
