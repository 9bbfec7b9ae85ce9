/*
 * Turns a direct delivery into its waybill and, for the usable order lines, a producer's delivery,
 * a waybill line, a buyer's order and pallet lines. Run goes through the steps in a fixed order:
 * producer and buyer are read first, then the waybill is made, then the lines, since later steps
 * copy from the earlier ones. The numbers of the waybill, deliveries, waybill lines and orders are
 * written back into the direct-delivery record and stored as soon as they exist. A run that
 * stopped halfway can therefore be started again: what has a number is read instead of made, and
 * only units not yet on pallets are placed. The member records, the automatic text and the shared
 * pallet are kept in the generator between the steps.
 */
#include "pallets/direct/DirekteLevGenerate.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "codes/CodeFields.h"
#include "codes/MyFK.h"
#include "deliveries/MyDirekteLev.h"
#include "deliveries/MyLevering.h"
#include "foundation/entity/MyList.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/UiBridge.h"
#include "members/MedlemCalc.h"
#include "members/MyMedlem.h"
#include "orders/BestillingCalc.h"
#include "orders/MyBestilling.h"
#include "pallets/MyFraktBrev.h"
#include "pallets/MyPalle.h"
#include "pallets/MyPalleItem.h"
#include "pallets/PalletCalc.h"
#include "pallets/direct/DirekteLevCalc.h"
#include "products/MyPrisGruppe.h"
#include "products/MyVare.h"
#include "records/deliveries/LeveringRecord.h"
#include "records/orders/BestillingRecord.h"
#include "records/pallets/FraktBrevRecord.h"
#include "records/pallets/FraktbrevItemRecord.h"
#include "records/pallets/PalleItemRecord.h"
#include "records/pallets/PalleRecord.h"
#include "records/products/PrisGruppeRecord.h"
#include "records/products/VareRecord.h"
#include "ui/forms/Felles1.h"

namespace {

// The list of a waybill line's pallets (pallet-line table): one line per
// pallet, its record number as the line's.
constexpr std::int16_t kPalletsOfWaybillLineType = 1004;
constexpr std::int16_t kPalletsOfWaybillLineView = 1003;

// For problems that do not stop the generation, such as a missing unit code. Those that do stop it
// go back to the caller through Message instead.
void Tell(const std::string& Text) {
  UiBridge().MessageDlg(Text, TMsgDlgType::Error, mbOK);
}

std::string UserName() { return TrimText(CurrentUser.Name.get()); }

// The first pallet holding lines of the waybill line; 0 when none.
std::int32_t FirstPalletOfWaybillLine(std::int32_t LineFp) {
  const std::vector<std::int32_t> pallets = DirekteLevPalletsOfWaybillLine(LineFp);
  return pallets.empty() ? 0 : pallets.front();
}

// The units of a waybill line already on pallets (pallet-line function 2001).
std::int32_t UnitsOnPallets(std::int32_t LineFp) {
  // The units come back as a double and are rounded to the nearest whole number, so 11.9999 counts
  // as 12, where a plain cast would give 11.
  std::int32_t pallets = 0;
  double units = 0, kg = 0;
  if (!dBPalleItem || LineFp <= 0 ||
      !dBPalleItem->GetFraktbrevItemPalletTotals(LineFp, pallets, units, kg))
    return 0;
  return static_cast<std::int32_t>(std::llround(units));
}

// The kg of all lines of a pallet.
double PalletKg(std::int32_t PalleFp) {
  // Uses the pallet-line table without testing it, so it may be called only after Run has checked
  // that the table is there.
  double kg = 0;
  for (std::int32_t fp : dBPalleItem->LinesOfPallet(PalleFp)) {
    TPalleItemRecord l{};
    if (dBPalleItem->GetActiveRecord(fp, &l)) kg += PalleItemKg(l);
  }
  return kg;
}

}  // namespace

// An empty result means no pallets, but also no table, no waybill line number or a list request
// that failed. Entries without a positive record number are left out.
std::vector<std::int32_t> DirekteLevPalletsOfWaybillLine(std::int32_t LineFp) {
  std::vector<std::int32_t> out;
  if (!dBPalleItem || LineFp <= 0) return out;
  TStrFpList list;
  if (!dBPalleItem->RequestList(kPalletsOfWaybillLineType, kPalletsOfWaybillLineView, 1, LineFp, 0,
                                0, "", list, false))
    return out;
  for (std::int32_t i = 0; i < list.Count(); ++i)
    if (list.GetFp(i) > 0) out.push_back(list.GetFp(i));
  return out;
}

// The outer trim removes the joining space when one of the two names is empty, so a member with
// only a last name gets no leading blank.
std::string DirekteLevMemberNames(const TMedlemRecord& Medlem) {
  return TrimText(TrimText(Medlem.ForNavn.get()) + " " + TrimText(Medlem.EtterNavn.get()));
}

// StoreRecord, when set, takes the place of the table write altogether, and its result decides
// whether the generation goes on. Otherwise the record is written with its lock kept, as it is
// stored several times during one run.
bool TDirekteLevGenerator::Store(TDirekteLevRecord& Record) {
  if (StoreRecord) return StoreRecord(Record);
  return dBDirekteLev && dBDirekteLev->WriteKeepLock(&Record);
}

// True only when the waybill and the usable lines are done; on false, Message holds the reason and
// what was made so far stays linked in Record. The caller's Record is changed along the way, also
// when the run fails.
bool TDirekteLevGenerator::Run(TDirekteLevRecord& Record, std::string& Message) {
  Message.clear();
  // The tables that the steps use without further tests. The price group table is not among them,
  // because a delivery can be made without a price group; it is tested where it is used.
  if (!dBDirekteLev || !dBMedlem || !dBFraktBrev || !dBFraktbrevItem || !dBBestilling ||
      !dBLevering || !dBPalle || !dBPalleItem || !dBVare || !dBFK) {
    Message = LanText("¦Tabellene for direkte levering er ikke tilgjengelige¦The direct-delivery "
                      "tables are not available¦Tabellane for direkte levering er ikkje tilgjengelege¦¦");
    return false;
  }
  // 1. A record without a number is stored first to get one.
  if (Record.Header.RecNo <= 0 && !Store(Record)) {
    Message = LanText("¦Kunne ikke lagre direkte levering¦Could not store the direct delivery¦"
                      "Kunne ikkje lagra direkte levering¦¦");
    return false;
  }
  // Reads into the member that MakeWaybill and MakeLine copy the producer from, so it has to come
  // before both. The same holds for the buyer below.
  if (Record.ProdusentFp <= 0 || !dBMedlem->GetActiveRecord(Record.ProdusentFp, &produsent_)) {
    Message = "Produsent mangler";
    return false;
  }
  if (Record.KjoperFp <= 0 || !dBMedlem->GetActiveRecord(Record.KjoperFp, &kjoper_)) {
    Message = "Mottaker mangler";
    return false;
  }
  autoText_ = DirekteLevAutoText(DirekteLevMemberNames(produsent_), DirekteLevMemberNames(kjoper_));
  // 2. The waybill.
  if (!MakeWaybill(Record, Message)) return false;
  // 3. Without pallet building all lines share one pallet; a generation
  // that goes on finds the one it made before.
  commonPallet_ = 0;
  if (!Record.Pallebygging)
    for (const TDirekteLevLinje& l : Record.Linje)
      if (!commonPallet_) commonPallet_ = FirstPalletOfWaybillLine(l.FraktbrevItemFp);
  // 4. The lines.
  for (int n = 0; n < DirekteLevLines; ++n) {
    // A reference, so that the record numbers MakeLine fills in land in Record itself and are
    // stored with it.
    TDirekteLevLinje& l = Record.Linje[n];
    if (!DirekteLevLineUsable(l)) {
      // An unusable line loses its count, and the record is stored only if that changed something.
      if (l.Antall != 0) {
        l.Antall = 0;
        if (!Store(Record)) {
          Message = LanText("¦Kunne ikke lagre direkte levering¦Could not store the direct "
                            "delivery¦Kunne ikkje lagra direkte levering¦¦");
          return false;
        }
      }
      continue;
    }
    if (!MakeLine(Record, n, Message)) return false;
  }
  // 5. The common pallet with the kg of all its lines.
  if (commonPallet_ > 0) {
    auto p = std::make_unique<TPalleRecord>();
    if (!dBPalle->ReadAndLock(commonPallet_, p.get())) {
      Message = LanText("¦Kunne ikke lese pallen¦Could not read the pallet¦Kunne ikkje lesa pallen¦¦");
      return false;
    }
    // Summed afresh from the pallet's lines rather than added to, so running again gives the same
    // kg instead of doubling it. It must wait until all lines are placed.
    p->KgNetto = PalletKg(commonPallet_);
    if (!dBPalle->WriteRecord(p.get())) {
      Message = LanText("¦Kunne ikke lagre pallen¦Could not store the pallet¦Kunne ikkje lagra pallen¦¦");
      return false;
    }
  }
  return true;
}

bool TDirekteLevGenerator::MakeWaybill(TDirekteLevRecord& Record, std::string& Message) {
  auto fb = std::make_unique<TFraktBrevRecord>();
  // A waybill from an earlier run is only read to see that it exists; neither it nor the record is
  // changed.
  if (Record.FraktBrevFp > 0) {
    if (dBFraktBrev->GetActiveRecord(Record.FraktBrevFp, fb.get())) return true;
    Message = LanText("¦Kunne ikke lese fraktbrevet¦Could not read the waybill¦Kunne ikkje lesa "
                      "fraktbrevet¦¦");
    return false;
  }
  dBFraktBrev->InitRecord(fb.get());
  // Needs the record number of the direct delivery, which is why Run stores a new record before
  // anything else.
  fb->DirekteLevFp = Record.Header.RecNo;
  TdBFraktBrev::SetSenderFromMember(*fb, produsent_);
  TdBFraktBrev::SetBuyerFromMember(*fb, kjoper_);
  fb->BestRef.set(Record.OrdreRef.get());
  std::int32_t nr = 0;
  std::string code, error;
  if (!dBFraktBrev->GetFraktBrevNr(Record.ProdusentFp, nr, code, error) || nr <= 0) {
    Message = "Failed to get FraktBrevNr";
    return false;
  }
  fb->FraktBrevNr = nr;
  fb->SupplierKode.set(code);
  fb->Comment.set(autoText_);
  if (!dBFraktBrev->WriteRecord(fb.get()) || fb->Header.RecNo <= 0) {
    Message = LanText("¦Kunne ikke lagre fraktbrevet¦Could not store the waybill¦Kunne ikkje lagra "
                      "fraktbrevet¦¦");
    return false;
  }
  // The link is stored at once, before any line is made. Without it the next run would find no
  // waybill number and make a second waybill.
  Record.FraktBrevFp = fb->Header.RecNo;
  Record.FraktBrevNr = fb->FraktBrevNr;
  Record.Sendt = fb->Dato;
  if (!Store(Record)) {
    Message = LanText("¦Kunne ikke lagre direkte levering¦Could not store the direct delivery¦"
                      "Kunne ikkje lagra direkte levering¦¦");
    return false;
  }
  return true;
}

bool TDirekteLevGenerator::MakeLine(TDirekteLevRecord& Record, int Line, std::string& Message) {
  // A reference into Record: a number assigned to l is saved by the next storeRecord call.
  TDirekteLevLinje& l = Record.Linje[Line];
  const std::string lineNo = std::to_string(Line + 1);
  auto refused = [&](const char* What) {
    Message = LanText(What) + " (" + LanText("¦linje¦line¦linje¦¦") + " " + lineNo + ")";
    return false;
  };
  // The message is set only when Store fails, as the right side is not evaluated otherwise.
  auto storeRecord = [&] {
    return Store(Record) || refused("¦Kunne ikke lagre direkte levering¦Could not store the "
                                    "direct delivery¦Kunne ikkje lagra direkte levering¦¦");
  };
  auto vare = std::make_unique<TVareRecord>();
  if (!dBVare->GetActiveRecord(l.VareFp, vare.get()))
    return refused("¦Fant ikke varen¦Item not found¦Fann ikkje vara¦¦");
  // Read again here because MakeWaybill does not keep its copy; the order in step c takes its
  // waybill data from it.
  auto fb = std::make_unique<TFraktBrevRecord>();
  if (!dBFraktBrev->GetActiveRecord(Record.FraktBrevFp, fb.get()))
    return refused("¦Kunne ikke lese fraktbrevet¦Could not read the waybill¦Kunne ikkje lesa "
                   "fraktbrevet¦¦");
  const double date = Record.Dato;
  const std::string user = UserName();

  // a. The producer's delivery.
  auto lev = std::make_unique<TLeveringRecord>();
  // An existing delivery is read and not altered, but it is still needed: the pallet lines in step
  // e take their delivery data from it.
  if (l.LeveringFp > 0) {
    if (!dBLevering->GetRecord(l.LeveringFp, lev.get()))
      return refused("¦Kunne ikke lese leveringen¦Could not read the delivery¦Kunne ikkje lesa "
                     "leveringa¦¦");
  } else {
    dBLevering->InitRecord(lev.get());
    lev->ProdusentNavn.set(MedlemName(produsent_));
    lev->MedlemFp = produsent_.Header.RecNo;
    lev->MedlemNr = produsent_.MedlemsNr;
    lev->LeveringsDato = date;
    lev->SalgsOrg.set(produsent_.SalgsOrg.get());
    lev->Enhet.set(l.Enhet.get());
    lev->Hovedgruppe.set(l.HovedGruppe.get());
    lev->Undergruppe.set(l.UnderGruppe.get());
    lev->AntKasser = l.Antall;
    lev->KgPrKasse = vare->KgPrEnhet;
    // Estimated kg is count times kg per unit: 20 units of 5 kg give 100.
    lev->KgEstimert = l.Antall * vare->KgPrEnhet;
    lev->HjemmePakket = 1;
    lev->FeltSokDato = Record.Dato;
    lev->Anmerkning.set(autoText_);
    lev->InternNotat.set(autoText_);
    TFKRecord unit{};
    // The unit is looked up under its main group. If it is not found, the user is told and the
    // delivery is made without a price group.
    if (!dBFK->GetSlaveCode("FI|F1", l.HovedGruppe.get(), l.Enhet.get(), &unit)) {
      Tell("Error reading FK " + TrimText(l.Enhet.get()));
    } else {
      // The unit's price group is the delivery's price group 1, with its
      // class as one byte.
      auto pg = std::make_unique<TPrisGruppeRecord>();
      const std::int32_t pgFp = FruktEnhetInnPrisGruppeFp(unit);
      if (pgFp > 0 && dBPrisGruppe && dBPrisGruppe->GetActiveRecord(pgFp, pg.get())) {
        lev->PrisGruppe[0].PrisGruppeFp = pgFp;
        lev->PrisGruppe[0].Navn.set(pg->Navn.get());
        // Klasse is clamped before it is narrowed to one byte: 300 becomes 255, where the bare
        // cast would wrap to 44.
        lev->PrisGruppe[0].Klasse = static_cast<std::uint8_t>(std::clamp(pg->Klasse, 0, 255));
        // The whole delivery belongs to this one price group, hence 100 percent.
        lev->PrisGruppe1Andel = 100.0f;
      }
    }
    // One field row carries all the units, since an order line names a single field.
    lev->FeltRad[0].FeltFp = l.FeltFp;
    lev->FeltRad[0].Kasser = l.Antall;
    lev->FeltRad[0].FeltNavn.set(l.FeltNavn.get());
    // Written twice: first to get a record number, which is linked to the line and stored, and
    // then again once the delivery number is known.
    if (!dBLevering->WriteKeepLock(lev.get()) || lev->Header.RecNo <= 0)
      return refused("¦Kunne ikke lagre leveringen¦Could not store the delivery¦Kunne ikkje lagra "
                     "leveringa¦¦");
    l.LeveringFp = lev->Header.RecNo;
    if (!storeRecord()) return false;
    const std::int32_t nr = dBLevering->GetNextDeliveryNumber(produsent_.Header.RecNo);
    if (nr > 0)
      lev->LeveringNr = nr;
    else
      Tell("Error getting LeveringsNr");
    if (!dBLevering->WriteRecord(lev.get()))
      return refused("¦Kunne ikke lagre leveringen¦Could not store the delivery¦Kunne ikkje lagra "
                     "leveringa¦¦");
  }

  // b. The waybill line, stored to get its number.
  auto wl = std::make_unique<TFraktbrevItemRecord>();
  if (l.FraktbrevItemFp > 0) {
    if (!dBFraktbrevItem->ReadAndLock(l.FraktbrevItemFp, wl.get()))
      return refused("¦Kunne ikke lese fraktbrevlinjen¦Could not read the waybill line¦Kunne ikkje "
                     "lesa fraktbrevlinja¦¦");
  } else {
    // Holds only its waybill for now. The item and the order are filled in by step d, because the
    // order does not exist yet.
    dBFraktbrevItem->InitRecord(wl.get());
    wl->FraktBrevFp = Record.FraktBrevFp;
    if (!dBFraktbrevItem->WriteKeepLock(wl.get()) || wl->Header.RecNo <= 0)
      return refused("¦Kunne ikke lagre fraktbrevlinjen¦Could not store the waybill line¦Kunne "
                     "ikkje lagra fraktbrevlinja¦¦");
    l.FraktbrevItemFp = wl->Header.RecNo;
    if (!storeRecord()) return false;
  }

  // c. The buyer's order.
  auto best = std::make_unique<TBestillingRecord>();
  if (l.BestillingFp > 0) {
    if (!dBBestilling->GetRecord(l.BestillingFp, best.get()))
      return refused("¦Kunne ikke lese ordren¦Could not read the order¦Kunne ikkje lesa ordren¦¦");
  } else {
    dBBestilling->InitRecord(best.get());
    BestillingSetProdusent(produsent_, *best);
    BestillingSetKunde(kjoper_, *best);
    BestillingSetFraktBrev(*fb, *best);
    best->Antall = l.Antall;
    best->AntallPakket = l.Antall;
    BestillingSetVare(*vare, *best);
    best->BestillingsDato = date;
    // The time is added to the date, so LevertKl must be a fraction of a day: 0.5 gives noon on
    // the delivery date.
    best->LeveringsDato = date + Record.LevertKl;
    best->LevertDato = date + Record.LevertKl;
    best->LevertAv.set(user);
    best->MottattAv.set(Record.MottattAv.get());
    best->OrdreNr.set(Record.OrdreRef.get());
    best->InternAnmerkning.set(autoText_);
    best->Anmerkning.set(autoText_);
    best->Pakket = 1;
    if (!dBBestilling->WriteRecord(best.get()) || best->Header.RecNo <= 0)
      return refused("¦Kunne ikke lagre ordren¦Could not store the order¦Kunne ikkje lagra ordren¦¦");
    l.BestillingFp = best->Header.RecNo;
    if (!storeRecord()) return false;
  }

  // d. The waybill line gets the item and the order.
  FraktBrevItemSetVare(*vare, *wl);
  // Needs the order's record from step c, either just written or read from an earlier run.
  FraktBrevItemSetBestilling(*best, *wl);
  wl->FraktBrevFp = Record.FraktBrevFp;
  wl->Antall = l.Antall;
  wl->AntallLevert = l.Antall;
  if (!dBFraktbrevItem->WriteRecord(wl.get()))
    return refused("¦Kunne ikke lagre fraktbrevlinjen¦Could not store the waybill line¦Kunne "
                   "ikkje lagra fraktbrevlinja¦¦");

  // e. The pallets: what is not yet on a pallet of this waybill line.
  const std::int32_t remaining = l.Antall - UnitsOnPallets(l.FraktbrevItemFp);
  if (remaining <= 0) return true;
  // Temperature, shelf life and pallet type are set only with pallet building, where a pallet
  // holds one item. The shared pallet can carry the items of several lines.
  auto newPallet = [&](TPalleRecord& p, bool Building) {
    dBPalle->InitRecord(&p);
    p.DatoLaget = NowDateTime();
    p.DatoSendt = p.DatoLaget;
    p.LagetAv.set(user);
    p.FraktBrevFp = Record.FraktBrevFp;
    p.Merknad.set("DirectLev AutoCreate " + user + " for " + DirekteLevMemberNames(kjoper_));
    if (Building) {
      p.TransportTemp = vare->Temperatur;
      p.DagerHoldbar = std::max(0, vare->Holdbarhet);
      // Values outside 0 to 5 are moved to the nearest end, so 7 becomes 5 and -1 becomes 0.
      p.PalleType = static_cast<std::uint8_t>(std::clamp(Record.PalleType, 0, 5));
    }
    return dBPalle->WriteKeepLock(&p) && p.Header.RecNo > 0;
  };
  TPalleItemRecord proto{};
  dBPalleItem->InitRecord(&proto);
  DirekteLevSetVare(*vare, proto);
  // At this point Antall in the prototype is the item's units per pallet. It is saved here because
  // each pallet line gets its own count in that same field.
  const std::int32_t perPallet = proto.Antall;
  const bool building = Record.Pallebygging != 0;
  // The first line with units left makes the shared pallet; the lines after it find its number in
  // commonPallet_ and use the same one.
  if (!building && commonPallet_ <= 0) {
    auto p = std::make_unique<TPalleRecord>();
    if (!newPallet(*p, false))
      return refused("¦Kunne ikke lagre pallen¦Could not store the pallet¦Kunne ikkje lagra pallen¦¦");
    commonPallet_ = p->Header.RecNo;
  }
  // With pallet building each count gets a new pallet of its own. Without it the pallet lines go
  // on the shared pallet.
  for (const std::int32_t count : DirekteLevPalletCounts(remaining, perPallet, building)) {
    auto p = std::make_unique<TPalleRecord>();
    std::int32_t palleFp = commonPallet_;
    if (building) {
      if (!newPallet(*p, true))
        return refused("¦Kunne ikke lagre pallen¦Could not store the pallet¦Kunne ikkje lagra "
                       "pallen¦¦");
      palleFp = p->Header.RecNo;
    }
    // A copy, so the item data is worked out once while pallet, delivery and count are set per
    // pallet line.
    TPalleItemRecord pl = proto;
    DirekteLevSetLevering(*lev, pl);
    pl.PalleFp = palleFp;
    // This link is what UnitsOnPallets and the pallet list search by, so it is what lets a
    // repeated run see these units as placed.
    pl.FraktBrevItemFp = l.FraktbrevItemFp;
    pl.Antall = count;
    if (!dBPalleItem->WriteRecord(&pl))
      return refused("¦Kunne ikke lagre pallelinjen¦Could not store the pallet line¦Kunne ikkje "
                     "lagra pallelinja¦¦");
    if (building) {
      // Each built pallet gets one line here, so its kg is known at once: 40 units of 10 kg add
      // 400. The shared pallet gets its kg at the end of Run instead.
      p->KgNetto += count * pl.KgPrEnhet;
      if (!dBPalle->WriteRecord(p.get()))
        return refused("¦Kunne ikke lagre pallen¦Could not store the pallet¦Kunne ikkje lagra "
                       "pallen¦¦");
    }
  }
  return true;
}
