// The delivery note ("FØLGEBREV"): the full printout of one delivery.

#include <cmath>
#include <cstring>
#include <string>

#include "deliveries/MyDeliveryTables.h"
#include "deliveries/MyLevering.h"
#include "deliveries/print/LevVirtualdBView.h"
#include "records/deliveries/KasseRecords.h"
#include "records/deliveries/LeveringRecord.h"
#include "foundation/entity/MyList.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyTime.h"
#include "foundation/net/dBLink.h"
#include "members/MyMedlem.h"
#include "records/shell/ServerFunctions.h"
#include "records/shell/SystemConfigRecord.h"
#include "ui/print/PrintTables.h"

namespace {

std::string Lan(std::string_view Text) { return LanString(CurrentLan, Text); }

std::string Fixed(double Value, int Decimals) { return FloatText(Decimals, Value); }

}  // namespace

// Asks the server for the whole configuration at each call and keeps nothing. No connection or a
// failed query both count as no classification, so a printout then just lacks that row.
bool DeliveriesUseClassification() {
  if (!dBLink) return false;
  TSystemConfigRecord config{};
  std::int32_t i1 = 0, i2 = 0;
  std::string text;
  if (!dBLink->QueryDatabase2(0, ServerFn::LoadSystemConfig, i1, i2, text, &config,
                              static_cast<std::int32_t>(sizeof config)))
    return false;
  return config.LevKlassifisering != 0;
}

namespace {

// An unknown or unset grade gives an empty text; the quality row is still printed, with its label
// alone.
std::string QualityText(std::int16_t Grade) {
  switch (Grade) {
    case 1: return Lan("¦God¦Good");
    case 2: return Lan("¦Middels¦Medium");
    case 3: return Lan("¦Svak¦Weak");
    default: return {};
  }
}

}  // namespace

// Prints from top to bottom with y as the running position: PrintAt, PrintLabelValue and the other
// print calls return the position below what they drew, and a call whose result is dropped leaves
// the next item on the same line. False means nothing was printed.
bool TdBLevering::PrintRecord(TEntityWindow*, TEntityPrint* Print, const void* Record,
                              bool IncludeText) {
  auto* p = dynamic_cast<TPrintTables*>(Print);
  if (p == nullptr || Record == nullptr) return false;
  TLeveringRecord r;
  // Record is an untyped pointer and must point to at least a whole delivery record; the copy
  // gives typed access without changing the caller's data.
  std::memcpy(&r, Record, sizeof r);
  const bool received = r.DatoInn > 0;

  p->Title = Lan("¦FØLGEBREV¦DELIVERY NOTE¦FYLGJEBREV");
  double y = p->PrintHeader();
  const double top = y;

  // The delivery's code and who delivered.
  p->SetFontSize(30);
  p->SetBold(true);
  // The returned position is not taken, so the rows below start level with the bar code at the
  // left.
  p->PrintEAN13(DeliveryCode(r.Header.RecNo), ' ', 145, top, 0);
  // Captures y by reference: each call prints one row and moves y to 1 below it, so the order of
  // the calls is the order on paper.
  const auto row = [&](const char* Label, const std::string& Value, double LabelWidth) {
    y = p->PrintLabelValue(Lan(Label), Value, 3, y, LabelWidth) + 1;
  };
  row("¦Følgebrev¦Delivery¦Fylgjebrev", std::to_string(r.LeveringNr), 55);
  row("¦MedlemNr¦MemberNo¦MedlemNr", std::to_string(r.MedlemNr), 55);
  row("¦Navn¦Name¦Namn", r.ProdusentNavn.get(), 55);
  row("¦Org.¦Org.", r.SalgsOrg.get(), 55);
  if (received) row("¦Mottatt¦Received¦Mottatt", DateTimeText(true, r.DatoInn), 55);
  y += 3;
  y = p->DrawLine(0, y, p->PrintableWidth(), y, 0.1) + 1;

  // The flags at the right, the delivery's rows at the left.
  p->SetFontSize(20);
  p->SetBold(false);
  // The check boxes run down their own position from the same height as the rows, so they do not
  // push the rows at the left down.
  double boxY = y;
  boxY = p->PrintCheckBox(Lan("¦Økologisk¦Ecological"), r.Okologisk != 0, 140, boxY);
  boxY = p->PrintCheckBox(Lan("¦Historisk¦Historical"), r.Historisk != 0, 140, boxY);
  p->PrintCheckBox(Lan("¦HjemmePakket¦HomePacked¦Heimepakka"), r.HjemmePakket != 0, 140, boxY);
  row("¦Dato¦Date¦Dato", DateText(true, true, r.LeveringsDato), 50);
  y += 4;
  row("¦Frukt¦Fruit¦Frukt", r.Hovedgruppe.get(), 50);
  row("¦Sort¦Sort¦Sort", r.Undergruppe.get(), 50);
  if (DeliveriesUseClassification()) row("¦Klassifisering¦Classification¦Klassifisering", r.Klassifisering.get(), 50);
  row("¦Enhet¦Unit¦Eining", r.Enhet.get(), 50);
  row("¦Kasser¦Boxes¦Kassar", Fixed(r.AntKasser, 1), 50);
  row("¦Estimer¦Estimated¦Estimert", Fixed(r.KgEstimert, 2) + " kg", 50);
  row("¦Vegd¦Weigh¦Vekt", Fixed(r.KgVegd, 2) + " kg", 50);
  row("¦Kvalitet¦Quality¦Kvalitet", QualityText(r.Kvalitet), 50);
  row("¦Anmerk¦Note¦Anmerk", r.Anmerkning.get(), 50);
  y += 4;

  // Where the crates stand, once received.
  if (received) {
    p->SetBold(true);
    // The first three headings drop the returned position and the fourth takes it, which puts the
    // four on one line. The store rows below are printed the same way.
    p->PrintAt(Lan("¦Lager¦Store¦Lager"), 0, 3, y, -1);
    p->PrintAt(Lan("¦Pos¦Pos¦Pos"), 0, 43, y, -1);
    p->PrintAt(Lan("¦Antall¦Count¦Antal"), 0, 68, y, -1);
    y = p->PrintAt(Lan("¦Anmerk¦Note¦Anmerk"), 0, 93, y, -1);
    p->SetBold(false);
    for (const TLeveringLagerRad& part : r.LagerRad) {
      // Store parts without crates take no line on the note.
      if (part.Kasser <= 0) continue;
      p->PrintAt(part.Rom.get(), 0, 3, y, -1);
      p->PrintAt(std::to_string(part.Posisjon), 0, 43, y, -1);
      p->PrintAt(Fixed(part.Kasser, 1), 0, 68, y, -1);
      y = p->PrintAt(part.Kommentar.get(), 0, 93, y, -1);
    }
    y += 4;
  }

  // The complaint, for the packing house's own staff only.
  if (!IsMemberLogin() && r.ReklamasjonKg > 0) {
    y = p->PrintCheckBox(Lan("¦Reklamasjon¦Reklamasjon"), true, 3, y);
    row("¦Nr¦No¦Nr", r.ReklamasjonNr.get(), 50);
    row("¦Anmerk¦Note¦Anmerk", r.ReklamasjonNotat.get(), 50);
    y += 4;
  }

  // The weighed crates.
  p->SetFontSize(12);
  // A delivery not yet stored has record number 0 and so no crates to ask for. If the request
  // fails, the table is left out and the rest of the note still prints.
  if (dBKasseVegd != nullptr && dBKasseVegd->TableNo > 0 && r.Header.RecNo > 0) {
    TStrFpList crates;
    // No record mask; the delivery in the first view integer.
    if (dBKasseVegd->RequestList(KasseVegdView::SumType, KasseVegdView::DeliveryNote, 0,
                                 r.Header.RecNo, 0, 0, "", crates, false))
      y = p->PrintTable(Lan("¦Veide kasser¦Weighted boxes¦Vegde kassar¦¦"), crates, 3, y,
                        p->PrintableWidth() - 3, false, 0, false, false, false);
  }
  // The print object must know where the note ended before the record's free text or whatever
  // follows is placed.
  p->CurrentY = y;
  if (IncludeText) PrintRecordText(Print, r.Header.RecNo, 3, y);
  return true;
}
