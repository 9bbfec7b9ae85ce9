// The recipe table object: its overview and edit form, texts, the printout
// of one recipe, and the out-price look-up the recipe form uses.

#include "products/MyResept.h"

#include <cstring>

#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyMath.h"
#include "foundation/net/dBLink.h"
#include "products/MyPrisGruppe.h"
#include "ui/print/uPrintBase.h"

TdBResept* dBResept = nullptr;

namespace {

// The byte copy works whatever the alignment of the caller's buffer. Record must be non-null and
// hold a whole record, so callers test for null first.
TReseptRecord ReseptOf(const void* Record) {
  TReseptRecord r;
  std::memcpy(&r, Record, sizeof r);
  return r;
}

}  // namespace

TdBResept::TdBResept(TEntityWindow* Owner) : TTableForms(Owner, "Resept", ReseptRecordSize) {
  Caption1 = "¦Resept¦Recipe¦Resept¦¦";
  Caption2 = "¦Resepter¦Recipes¦Resepter¦¦";
}

void TdBResept::GetRecordText(const void* Record, std::string& Text) {
  Text = Record ? ReseptOf(Record).Navn.get() : std::string();
}

bool TdBResept::GetLabelTexts(const void*, std::string& Title, std::string& Body) {
  Title = TableName;
  Body.clear();
  return true;
}

// Each print call returns the y for the next one, so the layout flows down from the printer's
// CurrentY. Nothing is printed, and the answer is false, without a record or when Print is not a
// TPrintbase.
bool TdBResept::PrintRecord(TEntityWindow*, TEntityPrint* Print, const void* Record,
                            bool IncludeText) {
  auto* p = dynamic_cast<TPrintbase*>(Print);
  if (!p || !Record) return false;
  const TReseptRecord r = ReseptOf(Record);
  constexpr double x = 3, w = 35;
  double y = p->CurrentY;
  p->SetFontSize(14);
  p->SetBold(true);
  y = p->PrintLabelValue(p->LanText("¦Resept¦Recepy¦Resept"), r.Navn.get(), x, y, w);
  y = p->PrintLabelValue(p->LanText("¦VareNr¦ItemNo¦VareNr"), r.VareNr.get(), x, y, w);
  y += 0.5;
  p->DrawLine(0, y, p->PrintableWidth(), y, 0.1);
  y += 1;
  p->SetFontSize(12);
  p->SetBold(false);
  std::int32_t vekt = 0, ant = 0;
  std::memcpy(&vekt, &r.Vekt, sizeof vekt);
  std::memcpy(&ant, &r.AntPrKasse, sizeof ant);
  y = p->PrintLabelValue(p->LanText("¦Vekt¦Weight¦Vekt"), FloatText(2, vekt), x, y, w);
  y = p->PrintLabelValue(p->LanText("¦BegerPrKasse¦BagsInBox¦BegerPrKasse"), std::to_string(ant),
                         x, y, w);
  y = p->PrintLabelValue("Info", r.Anmerk.get(), x, y, w);
  y += 5;
  p->SetBold(true);
  // The y returned here is dropped on purpose: both headings must stand on the same line, and only
  // the second call moves down. The rows below do the same.
  p->PrintAt(p->LanText("¦Råvare¦Item¦Råvare"), 0, 10, y, -1);
  y = p->PrintAt(p->LanText("¦Forhold¦Mixture¦Blanding"), 0, 60, y, -1);
  p->SetBold(false);
  // Unused lines are printed too, with whatever name and mix they hold.
  for (int n = 0; n < ReseptLinjer; ++n) {
    std::int32_t mix = 0;
    std::memcpy(&mix, &r.Linje[n].Mix, sizeof mix);
    p->PrintAt(r.Linje[n].Sort.get(), 0, 10, y, -1);
    y = p->PrintAt(std::to_string(mix), 0, 60, y, -1);
  }
  p->CurrentY = y;
  if (IncludeText) PrintRecordText(Print, r.Header.RecNo, x, y + 5);
  return true;
}

// The i and s variables carry the request out and the reply back. Price is assigned only after the
// last check.
bool FindFruitOutPrice(std::int32_t Day, const std::string& SalgsOrg,
                       const std::string& HovedGruppe, const std::string& Sort, double& Price) {
  if (!dBLink || !dBFruktUtPris || dBFruktUtPris->TableNo <= 0) return false;
  std::int32_t i1 = Day, i2 = 0, i3 = 0;
  std::string s1 = Utf8Left(SalgsOrg, 30), s2 = Utf8Left(HovedGruppe, 30),
              s3 = Utf8Left(Sort, 30);
  if (!dBLink->QueryDataBase(dBFruktUtPris->TableNo, FruktUtPrisFn::FindPrice, i1, i2, i3, s1, s2,
                             s3))
    return false;
  // A completed exchange may still be a refusal, hence the LastQueryResult test. i1 went out as
  // the day and returns as the price's record number, so 0 means no price.
  if (dBLink->LastQueryResult <= 0 || i1 <= 0) return false;
  // The reply is in thousandths: 12500 becomes 12.5.
  Price = i2 / 1000.0;
  return true;
}
