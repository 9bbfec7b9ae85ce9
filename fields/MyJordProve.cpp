// The soil-sample table object: the grower of a sample added from a
// grower's overview, the label texts, the printout and the makers of its
// screens.

#include "fields/MyJordProve.h"

#include <cstring>

#include "foundation/lib/Codepage.h"
#include "ui/forms/Felles1.h"
#include "ui/grid/MyView.h"
#include "ui/print/uPrintBase.h"

// Initialises and prints soil samples, and lets an overview's grid pass its grower on to the
// samples added from it. SetGridGrower puts the grower into the grid's user values, and
// InitNewRecord reads it back through GridGrower, so the grower must be set before a sample is
// added. Both sides share the slots counted from kGrowerSlot; other code using the same grid must
// keep off them.
TdBJordProve* dBJordProve = nullptr;

namespace {

// Copies the raw bytes into a typed record, so changes to the result reach the caller's memory
// only when they are copied back, as InitNewRecord does.
TJordProveRecord SampleOf(const void* Record) {
  TJordProveRecord r;
  std::memcpy(&r, Record, sizeof r);
  return r;
}

// Where a grid keeps its grower among its user values.
constexpr int kGrowerSlot = 1;

}  // namespace

void SetGridGrower(TLinkView* View, const TJordProveGrower& Grower) {
  auto* grid = dynamic_cast<TView*>(View);
  if (!grid) return;
  // With kGrowerSlot 1 the member number lies in Ints[1], the member record number in Ints[2] and
  // the name in Strs[1].
  grid->UserParams.Ints[kGrowerSlot] = Grower.MedlemsNr;
  grid->UserParams.Ints[kGrowerSlot + 1] = Grower.MedlemFp;
  grid->UserParams.Strs[kGrowerSlot] = Utf8Left(Grower.Navn, 40);
}

bool GridGrower(TLinkView* View, TJordProveGrower& Grower) {
  auto* grid = dynamic_cast<TView*>(View);
  // The record number decides whether a grower is present: 0 or less means none, and Grower is
  // then left as it was.
  if (!grid || grid->UserParams.Ints[kGrowerSlot + 1] <= 0) return false;
  Grower.MedlemsNr = grid->UserParams.Ints[kGrowerSlot];
  Grower.MedlemFp = grid->UserParams.Ints[kGrowerSlot + 1];
  Grower.Navn = grid->UserParams.Strs[kGrowerSlot];
  return true;
}

TdBJordProve::TdBJordProve(TEntityWindow* Owner)
    : TTableForms(Owner, "JordProve", JordProveRecordSize) {
  Caption1 = "¦Jordprøve¦Soil sample¦Jordprøve¦¦";
  Caption2 = "¦Jordprøver¦Soil samples¦Jordprøvar¦¦";
}

bool TdBJordProve::InitNewRecord(const std::string& FilterText, void* Record, TLinkView* View) {
  TdbView::InitNewRecord(Utf8Left(FilterText, 80), Record, View);
  TJordProveGrower g;
  // A view that is not a TView, or carries no grower, leaves the record as the inherited step made
  // it.
  if (Record && GridGrower(View, g)) {
    TJordProveRecord r = SampleOf(Record);
    r.MedlemsNr = g.MedlemsNr;
    r.MedlemFp = g.MedlemFp;
    r.MedlemNavn.set(Utf8Left(g.Navn, 40));
    std::memcpy(Record, &r, sizeof r);
  }
  return true;
}

bool TdBJordProve::GetLabelTexts(const void*, std::string& Title, std::string& Body) {
  Title = LanText(Caption1);
  Body.clear();
  return true;
}

bool TdBJordProve::PrintRecord(TEntityWindow*, TEntityPrint* Print, const void* Record,
                               bool IncludeText) {
  auto* p = dynamic_cast<TPrintbase*>(Print);
  if (!p || !Record) return false;
  const TJordProveRecord r = SampleOf(Record);
  constexpr double x = 3, w = 25;
  // Printing starts at the page's current position, without a page header of its own.
  double y = p->CurrentY;
  p->SetFontSize(14);
  p->SetBold(true);
  y = p->PrintLabelValue(p->LanText("¦Tittel¦Title"), p->LanText(Caption1), x, y, w);
  y += 0.5;
  p->DrawLine(0, y, p->PrintableWidth(), y, 0.1);
  y += 1;
  p->SetFontSize(12);
  p->SetBold(false);
  y = p->PrintLabelValue(p->LanText("¦Ref¦Ref"), std::to_string(r.Header.RecNo), x, y, w);
  y += 2;
  // The note wraps in the width left beside the label column: the printable width less 3 for the
  // margin and 25 for the label.
  y = p->PrintLabelWrapped(p->LanText("¦Tekst¦Text"), r.Anmerk.get(), x, y, w,
                           p->PrintableWidth() - x - w);
  p->CurrentY = y;
  if (IncludeText) PrintRecordText(Print, r.Header.RecNo, x, y + 5);
  return false;
}
