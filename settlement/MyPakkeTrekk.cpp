// The table object of the settlement's deduction and addition definitions:
// new records, the record printout and the form makers.
#include "settlement/MyPakkeTrekk.h"

#include <cstring>

#include "foundation/lib/CodeLists.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "ui/print/uPrintBase.h"

TdBPakkeTrekk* dBPakkeTrekk = nullptr;
// Static, so one installed function serves every object of the class; it stays null until an
// overview installs it, which is why InitNewRecord tests it before the call.
TdBPakkeTrekk::TAdditionsModeOf TdBPakkeTrekk::AdditionsModeOf = nullptr;

TdBPakkeTrekk::TdBPakkeTrekk(TEntityWindow* Owner)
    : TTableForms(Owner, "PakkeTrekk", PakkeTrekkRecordSize) {
  Caption1 = "¦PakkeTrekk¦Packing Cost¦PakkeTrekk¦¦";
  Caption2 = "¦PakkeTrekk¦Packing Costs¦PakkeTrekk¦¦";
}

// Works on a local copy of the raw record buffer, so changes count only once they are copied back
// at the end. The inherited start must run first, since the copy is taken from its result. The
// inherited return value is not used; the answer is true in every case.
bool TdBPakkeTrekk::InitNewRecord(const std::string& FilterText, void* Record, TLinkView* View) {
  TdbView::InitNewRecord(Utf8Left(FilterText, MaxFilterLength), Record, View);
  TPakkeTrekkRecord r;
  std::memcpy(&r, Record, sizeof r);
  // Without a view or an installed function the flag keeps the value from the inherited start.
  if (View && AdditionsModeOf && AdditionsModeOf(View)) r.Tillegg = 1;
  for (auto& k : r.Klasse) k = 1;
  std::memcpy(Record, &r, sizeof r);
  return true;
}

// A null record gives an empty text rather than leaving the caller's old one.
void TdBPakkeTrekk::GetRecordText(const void* Record, std::string& Text) {
  if (!Record) {
    Text.clear();
    return;
  }
  TPakkeTrekkRecord r;
  std::memcpy(&r, Record, sizeof r);
  Text = r.Tittel.get();
}

bool TdBPakkeTrekk::GetLabelTexts(const void*, std::string& Title, std::string& Body) {
  Title = TableName;
  Body.clear();
  return true;
}

// Prints top to bottom with y as the running position: each print call returns the y for the next
// one, so the order of calls is the order on paper. With another kind of print object or a null
// record nothing is printed.
bool TdBPakkeTrekk::PrintRecord(TEntityWindow*, TEntityPrint* Print, const void* Record,
                                bool) {
  auto* p = dynamic_cast<TPrintbase*>(Print);
  if (!p || !Record) return false;
  TPakkeTrekkRecord r;
  std::memcpy(&r, Record, sizeof r);
  constexpr double x = 3, w = 25;
  double y = p->PrintHeader();
  p->SetFontSize(14);
  p->SetBold(true);
  // Both helpers capture y by reference and move it on; a line printed without them must assign y
  // itself, as the two headings below do.
  auto row = [&](const char* label, const std::string& value) {
    y = p->PrintLabelValue(p->LanText(label), value, x, y, w);
  };
  auto check = [&](const std::string& text, bool on) { y = p->PrintCheckBox(text, on, x, y); };
  check(p->LanText("¦Deaktivert¦InActive¦Deaktivert"), r.Deaktivert != 0);
  row("¦Tittel¦Title¦Tittel", r.Tittel.get());
  row("¦Trekknivå¦Level¦Trekknivå", std::to_string(r.TrekkLevel));
  y += 2;
  row("¦SalgsOrg¦Sale Org.¦SalgsOrg", r.SalgOrg.get());
  row("¦Frukt type¦Fruit Type¦Frukt type", r.HovedGruppe.get());
  y += 2;
  // The limit is printed even when the condition is off; only the check box tells whether it
  // applies.
  check(p->LanText("¦Sorteringsresultat mindre enn¦Sorting result less than¦¦ ") +
            FloatText(1, r.SortLessThan) + " %",
        r.SortLessThanOn != 0);
  check(p->LanText("¦Brutto verdi mindre enn¦Gross value less than¦¦") +
            std::to_string(r.LessVolume),
        r.LessVolumeOn != 0);
  y += 2;
  y = p->PrintLabelValue(p->LanText("¦Gjelder sorteringer¦Applies to sorting types¦Gjeld sorteringar"),
                         "", x, y, w);
  // Class numbers start at 1 but the array at 0, so class 1 reads Klasse[0] and class 13 reads
  // Klasse[12].
  for (int k = 1; k <= PakkeTrekkClasses; ++k)
    check(SorteringKlasseName(k), r.Klasse[k - 1] != 0);
  y = p->PrintLabelValue(p->LanText("¦Gjelder¦Applies to¦Gjeld"), "", x, y, w);
  check(p->LanText("¦Sortert¦Sorted¦Sortert"), r.Sortert != 0);
  check(p->LanText("¦Hjemmepakket¦Homepacked¦Heimepakka"), r.Heimepakka != 0);
  y += 2;
  // Only the percent type gets "%"; every other TrekkType value is shown as an amount per kilo.
  row("¦Trekk¦Cost¦Trekk",
      FloatText(2, r.Sats) + " " + (r.TrekkType == PakkeTrekkProsent ? "%" : "Kr/Kg"));
  row("¦MVA¦VAT¦MVA¦¦ %", FloatText(2, r.MVA));
  row("¦Konto¦Account¦Konto", r.Konto.get());
  y += 2;
  row("¦Anmerk¦Note¦Merknad", r.Anmerk.get());
  // Hands the reached position back to the page, so that later printing can continue below.
  p->CurrentY = y;
  return false;
}
