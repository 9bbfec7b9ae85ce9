/*
 * Prints the plot card and merges plots by moving their fields on the server. MergeInto sends one
 * MoveFields request for each plot to be merged away and sorts the plots by outcome. It does not
 * compare the growers itself; PlotOwnersAgree is the separate test for that, to be made before a
 * merge.
 */
#include "fields/MyTeig.h"

#include <cstring>

#include "foundation/lib/CodeLists.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/net/dBLink.h"
#include "ui/print/uPrintBase.h"

TdBTeig* dBTeig = nullptr;

bool PlotOwnersAgree(const std::vector<std::int32_t>& Owners) {
  // Two or more equal owners are needed: {7, 7, 7} is true, {7, 7, 9} and {7} are false.
  if (Owners.size() < 2) return false;
  for (std::int32_t o : Owners)
    if (o != Owners.front()) return false;
  return true;
}

TdBTeig::TdBTeig(TEntityWindow* Owner) : TTableForms(Owner, "Teig", TeigRecordSize) {
  Caption1 = "¦Teig¦Area¦¦";
  Caption2 = "¦Teiger¦Area¦¦";
}

void TdBTeig::GetRecordText(const void* Record, std::string& Text) {
  TTeigRecord r;
  // The record arrives as untyped bytes and is copied into a typed one before a field is read.
  // Record must point to a whole plot record here; there is no null test as in PrintRecord.
  std::memcpy(&r, Record, sizeof r);
  Text = r.Navn.get();
}

bool TdBTeig::GetLabelTexts(const void*, std::string& Title, std::string& Body) {
  Title.clear();
  Body.clear();
  return true;
}

bool TdBTeig::PrintRecord(TEntityWindow*, TEntityPrint* Print, const void* Record,
                          bool IncludeText) {
  // With a print object of another class, or none, nothing is printed. The result is false then
  // too, so it does not tell whether a card came out.
  auto* p = dynamic_cast<TPrintbase*>(Print);
  if (!p || !Record) return false;
  TTeigRecord r;
  std::memcpy(&r, Record, sizeof r);
  constexpr double x = 3, w = 35;
  const std::uint16_t lan = p->PrintLanguage;
  double y = p->CurrentY;
  p->SetFontSize(14);
  p->SetBold(true);
  y = p->PrintAt(r.Navn.get(), 0, x, y, 0);
  y += 0.5;
  p->DrawLine(0, y, p->PrintableWidth(), y, 0.1);
  y += 1;
  p->SetFontSize(12);
  p->SetBold(false);
  // Each call moves y down to where the next row starts, so the order of the calls is the order on
  // paper.
  auto row = [&](const char* Label, const std::string& Value) {
    y = p->PrintLabelValue(p->LanText(Label), Value, x, y, w);
  };
  // A year of 0 means not filled in and prints as a blank value instead of "0".
  auto year = [](std::int32_t v) { return v == 0 ? std::string() : std::to_string(v); };
  row("¦Plassering¦Position", r.Plassering.get());
  row("¦Grøfter¦Ditches", r.Grofter.get());
  row("¦Anmerk¦Note", r.Anmerk.get());
  row("¦Omarbeidt¦Redone", year(r.SistOmarbeidt));
  y += 2;
  row("¦Skjæring¦Pruning¦Skjæring", PruningAdviceText(lan, r.Skjaering));
  row("¦Sprøyting¦Spraying¦Sprøyting", SprayingAdviceText(lan, r.Sproyting));
  row("¦Sprøyteutstyr¦SprayEquipment¦Sprøyteutstyr", SprayEquipmentText(lan, r.Sproyteutstyr));
  row("¦Dekkesystem¦Cover system¦Dekkesystem", CoverTypeText(lan, r.Dekkesystem));
  y += 2;
  row("¦Netto areal¦Net area¦Netto Areal", FloatText(1, r.NettoAreal));
  row("¦Total areal¦Total area¦Total Areal", FloatText(1, r.TotaltAreal));
  row("¦Traktor areal¦Tractor area¦Traktor Areal", FloatText(1, r.TraktorAreal));
  row("¦Radmeter¦Row length¦Radmeter", FloatText(0, r.RadMeter));
  row("¦Ant planter¦No plants¦Ant planter", std::to_string(r.AntallPlanter));
  y += 2;
  row("¦Dryppvanning¦Drip irrigation¦Dryppvatning", "");
  row("¦Pakta av¦Hired of¦Pakta av", r.PakterNavn.get());
  row("¦Gards nr¦Farm no¦Gards nr", std::to_string(r.PakterGardsNr));
  row("¦Bruks nr¦Sub no¦Bruks nr", std::to_string(r.PakterBruksNr));
  row("¦Pakter til¦Hire to¦Paktar til", year(r.PakterTil));
  // Until here the position was kept only in y; the print object gets it back so that later
  // printing continues below the card.
  p->CurrentY = y;
  if (IncludeText) PrintRecordText(Print, r.Header.RecNo, x, y + 2);
  return false;
}

bool TdBTeig::MoveFields(std::int32_t FromFp, std::int32_t ToFp, std::int32_t& Moved) {
  Moved = 0;
  // The request goes to the field table, not the plot table, so "Felt" must be in the table list
  // and bound. Equal plot numbers are refused, because the plot would be both the target and the
  // one the server deactivates.
  TdbView* fields = TableList.Find("Felt");
  if (!dBLink || !fields || fields->TableNo <= 0 || FromFp <= 0 || ToFp <= 0 || FromFp == ToFp)
    return false;
  std::int32_t i1 = FromFp, i2 = ToFp, i3 = 0;
  std::string s1, s2, s3;
  if (!dBLink->QueryDataBase(fields->TableNo, TeigFn::MoveFields, i1, i2, i3, s1, s2, s3))
    return false;
  Moved = i3;
  return true;
}

TdBTeig::TMergeResult TdBTeig::MergeInto(const std::vector<std::int32_t>& Fps) {
  TMergeResult out;
  if (Fps.size() < 2) return out;
  // The first plot is the target, so the loop starts at 1. A failure does not stop the rest: for
  // {5, 8, 9} with 8 failing, Failed is {8}, Merged is {9} and FieldsMoved counts only the fields
  // of 9. If 5 is listed again, MoveFields refuses it and it lands in Failed.
  for (std::size_t i = 1; i < Fps.size(); ++i) {
    std::int32_t moved = 0;
    if (MoveFields(Fps[i], Fps.front(), moved)) {
      out.FieldsMoved += moved;
      out.Merged.push_back(Fps[i]);
    } else {
      out.Failed.push_back(Fps[i]);
    }
  }
  return out;
}

void TdBTeig::SetProducer(TTeigRecord& Record, std::int32_t MedlemsNr, std::int32_t MedlemFp) {
  Record.MedlemsNr = MedlemsNr;
  Record.MedlemFp = MedlemFp;
  SetRecChangeFlags(TeigProducerChangedFlag, Record);
}
