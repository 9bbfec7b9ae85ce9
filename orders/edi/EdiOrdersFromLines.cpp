/*
 * Turns selected EDI order lines into orders and waybills, and opens those records for viewing.
 * Both make commands widen a single selected line to its whole order or load, drop the rows not
 * ready, ask the user, and then write record by record. An EDI line carries the record numbers of
 * its order and its waybill, and these links decide what a later run does with it. Missing orders
 * are made before the waybill is stored, and the waybill before its lines, since both steps need
 * the earlier record's number. The Fill and Set functions work on records in memory; their callers
 * lock and store.
 */
#include "orders/edi/EdiOrdersFromLines.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "foundation/entity/LoginProfile.h"
#include "foundation/entity/PackingHouses.h"
#include "foundation/entity/dBView.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/net/dBLink.h"
#include "members/MedlemCalc.h"
#include "members/MyMedlem.h"
#include "orders/MyBestilling.h"
#include "orders/MyEDI.h"
#include "orders/edi/EdiWorkbench.h"
#include "products/MyVare.h"
#include "records/pallets/FraktbrevItemRecord.h"
#include "records/shell/ServerFunctions.h"
#include "records/shell/SystemConfigRecord.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"

namespace {

using namespace EdiWorkbenchList;

// Resolves a text holding its language variants between ¦ marks. Callers do this before joining it
// with numbers and names, so that those pieces do not end up inside the variant string.
std::string L(std::string_view Text) { return LanText(Text); }

// Gives a zeroed record on the heap, owned by the caller. Filling with zero bytes treats TRec as
// one flat block, so it suits record types without members that manage memory, such as
// std::string. The zeroes matter: the code below reads a record number or link of 0 as "none".
template <class TRec>
std::unique_ptr<TRec> Cleared() {
  auto r = std::make_unique<TRec>();
  std::memset(static_cast<void*>(r.get()), 0, sizeof *r);
  return r;
}

// A party's address as the waybill shows it: the delivery address when the
// member has one, else its postal address; street lines and country on one
// line.
void PartyAddress(const TMedlemRecord& M, std::string& Address, std::string& PostNr,
                  std::string& Place) {
  // The delivery address counts as missing when nothing is left after trimming, so one holding
  // just spaces also falls back to Adresse.
  const std::string delivery = M.LeveringAdresse.get();
  const std::string text = TrimText(delivery).empty() ? M.Adresse.get() : delivery;
  std::string line1, line2, country;
  SplitPostalAddress(text, line1, line2, PostNr, Place, country);
  // Street lines "Storgata 1" and "Bygg B" with country "Norge" give "Storgata 1, Bygg B, Norge".
  // When the first line is blank the joined text starts with a comma, which the last step takes
  // away. Post code and place have already gone straight into the caller's strings.
  Address = line1;
  if (!TrimText(line2).empty()) Address += ", " + line2;
  if (!TrimText(country).empty()) Address += ", " + country;
  Address = TrimLeadingSeps(Address);
}

// Whether a GLN is one of the packing houses the server knows.
bool IsPackingHouseGln(std::int64_t Gln) {
  // A GLN of 0 stands for none given; without this test it would match a packing house stored
  // without a GLN.
  if (Gln <= 0) return false;
  for (const TPakkeri& p : PakkeriList())
    if (p.Gln == Gln) return true;
  return false;
}

// The name of the packing house of a GLN (empty when none has it).
std::string PackingHouseName(std::int64_t Gln) {
  // The first match wins. There is no test for 0 here, so callers make sure the GLN is a real one
  // first, as StoreWaybillOfMessage does with IsPackingHouseGln.
  for (const TPakkeri& p : PakkeriList())
    if (p.Gln == Gln) return p.Name;
  return {};
}

// The buyer of a message: the member with its buyer GLN, else the member
// with its buyer member number.
bool FindBuyer(const TEDIRecord& Message, TMedlemRecord& Member) {
  if (!dBMedlem) return false;
  if (Message.GlnBuyer > 0 && dBMedlem->GetMedlemByGLN(Message.GlnBuyer, &Member)) return true;
  // The search by GLN may have touched Member, so it is cleared again before the search by number.
  // On a false result the caller should not use its contents.
  std::memset(static_cast<void*>(&Member), 0, sizeof Member);
  return Message.BuyerMemberNo > 0 &&
         dBMedlem->GetMedlemByNr(Message.BuyerMemberNo, false, &Member) && Member.Header.RecNo > 0;
}

// Looks up a party by GLN and accepts it only with a record number above 0. A missing register or
// a GLN of 0 gives false, so callers can pass the message's GLNs untested and simply skip the
// party when it is not found.
bool FindMemberByGln(std::int64_t Gln, TMedlemRecord& Member) {
  return dBMedlem && Gln > 0 && dBMedlem->GetMedlemByGLN(Gln, &Member) && Member.Header.RecNo > 0;
}

// The line's position in the list, counted from 1, and a short name of it
// for messages.
std::string LinePosition(TEDI_ItemOversikt& Bench, std::int32_t Fp) {
  // Rows count from 0, so row 4 is shown as "5"; a line that is not in the view gives "?".
  std::int32_t line = -1;
  return Bench.View->FindFp(Fp, line) ? std::to_string(line + 1) : std::string("?");
}

// Joins order number, line id and delivered item name, for example "A100 / 3 Epler", so the user
// can recognise the line even when its row number is not shown.
std::string LineName(const TEDIItemRecord& Line) {
  return TrimText(Line.OrderNo.get()) + " / " + std::to_string(Line.LineId) + " " +
         TrimText(Line.ItemNameDeliver.get());
}

// Fills the order of a line from its message, item and buyer; false (and
// the order left as it was) when the message or the buyer cannot be found,
// the user told which line it is.
bool FillOrderFromLine(TEDI_ItemOversikt& Bench, const TEDIItemRecord& Line,
                       TBestillingRecord& Order) {
  auto message = Cleared<TEDIRecord>();
  if (!dBEDI || Line.EdiFp <= 0 || !dBEDI->GetRecord(Line.EdiFp, message.get())) {
    LanMessageDlg(&Bench,
                  "EDI Data not found\r\n" + L("¦Linje¦Line¦Linje¦¦") + " " + LineName(Line),
                  TMsgDlgType::Error, mbOK);
    return false;
  }
  // The item is optional, unlike the message and the buyer. A line without an item link leaves
  // this record zeroed, and the order then gets a blank item text and, if the line has no price of
  // its own, a price of 0.
  auto item = Cleared<TVareRecord>();
  if (dBVare && Line.ItemFpDeliver > 0) dBVare->GetRecord(Line.ItemFpDeliver, item.get());
  auto member = Cleared<TMedlemRecord>();
  if (!FindBuyer(*message, *member)) {
    LanMessageDlg(
        &Bench,
        "Medlem (Buyer) not found from number = " + std::to_string(message->BuyerMemberNo) +
            "\r\n" + L("¦Linje¦Line¦Linje¦¦") + " " + LinePosition(Bench, Line.Header.RecNo) +
            ": " + LineName(Line) + "\r\n" +
            L("¦Ingen bestilling er laget for linjen¦No order was made for the line¦Inga "
              "bestilling er laga for linja¦¦"),
        TMsgDlgType::Error, mbOK);
    return false;
  }
  std::string text;
  // FindBuyer returned true, which it cannot do without dBMedlem, so the pointer needs no test
  // here. The text fetched becomes the customer name on the order.
  dBMedlem->GetRecordText(member.get(), text);
  FillOrderFromEdiLine(Line, *message, *item, *member, text,
                       IsPackingHouseGln(message->GlnShipFrom), Order);
  return true;
}

// Makes the line's order (a new one, or the one it has, updated) and links
// the line to it; the line must be locked by this client. False when no
// order was written.
bool WriteOrderOfLine(TEDI_ItemOversikt& Bench, TEDIItemRecord& Line) {
  if (!dBBestilling) return false;
  auto order = Cleared<TBestillingRecord>();
  // A link above 0 means the order exists: it is read under lock and updated, so running the
  // command again does not make a second order for the line. Otherwise a fresh record is prepared,
  // which gets its record number when written.
  if (Line.BestillingFp > 0) {
    if (!dBBestilling->ReadAndCheckLock(Line.BestillingFp, order.get())) {
      LanMessageDlg(&Bench,
                    L("¦Får ikke skrivetilgang til bestillingen¦Cannot get write permission to the "
                      "order¦Får ikkje skrivetilgang til bestillinga¦¦") +
                        " " + std::to_string(Line.BestillingFp),
                    TMsgDlgType::Error, mbOK);
      return false;
    }
  } else {
    dBBestilling->InitRecord(order.get());
  }
  if (!FillOrderFromLine(Bench, Line, *order)) {
    // A record number above 0 marks an existing order that was locked above; it has to be released
    // on this way out, or it would stay locked after the command has ended.
    if (order->Header.RecNo > 0) dBBestilling->UnlockRecord(order.get());
    return false;
  }
  // Success takes both a true result and a record number, because that number becomes the line's
  // link to its order.
  if (!dBBestilling->WriteRecord(order.get()) || order->Header.RecNo <= 0) {
    if (order->Header.RecNo > 0) dBBestilling->UnlockRecord(order.get());
    LanMessageDlg(
        &Bench,
        L("¦Bestillingen kunne ikke lagres¦The order could not be saved¦Bestillinga kunne "
          "ikkje lagrast¦¦") +
            "\r\n" + LineName(Line),
        TMsgDlgType::Error, mbOK);
    return false;
  }
  // The link is set in memory only. The caller must still store the line; otherwise the order
  // exists without its EDI line pointing to it, and the next run would make another one.
  Line.BestillingFp = order->Header.RecNo;
  return true;
}

// The selection becomes the lines whose cell in Column is Key (case
// ignored), and of those only the ready ones (column 13 not blank).
void SelectLinesOf(TEDI_ItemOversikt& Bench, std::int32_t Column, const std::string& Key) {
  TView& view = *Bench.View;
  view.UnselectAll();
  // Both sides are trimmed and upper-cased, so " ab12" finds "AB12". A blank Key matches the rows
  // whose cell is blank. The comparison looks at this one column alone: rows that are not ready
  // stay selected until DropUnready is run.
  const std::string key = UpperText(TrimText(Key));
  for (std::int32_t l = 0; l < view.LineCount(); ++l)
    if (UpperText(TrimText(view.Cell(l, Column))) == key) view.AddToSelection(l);
}

// Takes the selected rows with a blank ReadyColumn out of the selection and redraws the view. The
// make commands run it after SelectLinesOf, and also on several rows picked by the user, so both
// ways of selecting obey the same rule.
void DropUnready(TEDI_ItemOversikt& Bench) {
  TView& view = *Bench.View;
  for (std::int32_t l = 0; l < view.LineCount(); ++l)
    if (view.IsSelected(l) && TrimText(view.Cell(l, ReadyColumn)).empty())
      view.RemoveFromSelection(l);
  view.update();
}

// The record number of the one line to work on when exactly one is
// selected; 0 otherwise.
std::int32_t OneSelectedFp(TEDI_ItemOversikt& Bench) {
  // Zero covers no selection as well as several lines. The make commands then keep the selection
  // as the user made it, while the show commands stop.
  const std::vector<std::int32_t> fps = Bench.SelectedLines();
  return fps.size() == 1 ? fps.front() : 0;
}

// The two tables are looked up by name at each call. MakeWaybillFromLines tests both results for
// null before anything is written, so an installation without them gets a message instead of half
// a waybill.
TdbView* WaybillTable() { return TableList.Find("FraktBrev"); }
TdbView* WaybillLineTable() { return TableList.Find("FraktbrevItem"); }

// The system settings (the company's name and default transporter).
bool LoadSystemSettings(TSystemConfigRecord& Config) {
  // Clearing comes first, so that without a database link Config is left blank rather than
  // undefined. StoreWaybillOfMessage ignores the result and falls back to OwnPakkeri for a blank
  // name or a GLN of 0.
  std::memset(static_cast<void*>(&Config), 0, sizeof Config);
  std::int32_t i1 = 0, i2 = 0;
  std::string text;
  return dBLink && dBLink->QueryDatabase2(0, ServerFn::LoadSystemConfig, i1, i2, text, &Config,
                                          static_cast<std::int32_t>(sizeof Config));
}

// Opens the stored waybill Fp in its edit form, at Left and Top from the
// workbench's corner.
void OpenWaybillForm(TEDI_ItemOversikt& Bench, std::int32_t Fp, int Left, int Top) {
  TdbView* table = WaybillTable();
  if (!table || Fp <= 0) return;
  // A registered waybill screen is preferred and receives Left and Top as they are. The table's
  // own edit form below is the fallback; it takes top before left, and the workbench's position is
  // added here.
  if (IsScreenRegistered(EdiWaybillScreen)) {
    TScreenArgs args;
    args.Table = table;
    args.P2 = Fp;
    args.Left = Left;
    args.Top = Top;
    OpenScreen(EdiWaybillScreen, &Bench, args);
    return;
  }
  // The form is shown only if it is also a QWidget; a null result from the table is skipped as
  // well.
  if (TRecordEditForm* f =
          table->OpenEditFormByFp(&Bench, Fp, Bench.y() + Top, Bench.x() + Left, ""))
    if (auto* w = dynamic_cast<QWidget*>(f)) w->show();
}

}  // namespace

// ---------------------------------------------------------------------------
// Rules

void FillOrderFromEdiLine(const TEDIItemRecord& Line, const TEDIRecord& Message,
                          const TVareRecord& Item, const TMedlemRecord& Buyer,
                          const std::string& MemberText, bool ShipFromIsPackingHouse,
                          TBestillingRecord& Order) {
  TBestillingRecord& o = Order;
  SetRecChangeFlags(0x02, &o);
  // The order may be an existing one being updated. Fields assigned 0 or "" below therefore lose
  // any earlier value, while fields not assigned at all, such as the order's waybill links, keep
  // theirs.
  o.Antall = Line.QuantityDeliver;
  o.BestillingsDato = Message.OrderDate;
  // A message without a delivery date is taken as delivered on the order date, so the order has a
  // date whenever the message has one of the two.
  o.LeveringsDato = Message.DeliveryDate != 0 ? Message.DeliveryDate : Message.OrderDate;
  o.BestillingType = 1;
  o.KundeNr = Buyer.MedlemsNr;
  o.MedlemFp = Buyer.Header.RecNo;
  o.VareFp = Line.ItemFpDeliver;
  o.LeveringsMetode = Buyer.Rute;
  o.HovedOrdre.set("");
  o.Lokasjon = Item.Lokasjon;
  o.VareFilter.set(Item.SalgsOrg.get());
  o.BestilltAv = Message.OrderedByName;
  o.LevertAv = Message.SellerName;
  o.Anmerkning = Item.Anmerkning;
  o.VareTekst = Item.Navn;
  o.Enhet.set(Item.Enhet.get());
  o.KundeNavn.set(Utf8Left(MemberText, 60));
  o.OrdreNr.set(Utf8Left(Message.OrderNo.get(), 60));
  // A price on the line is binding: 12.50 gives PrisFast 1 and Pris 12.50. A price of 0 gives
  // PrisFast 0 and the item's PrisUt. The discount follows the same pattern, so a discount of 0 on
  // the line means the buyer's RabattNett applies.
  o.PrisFast = Line.Price > 0 ? 1 : 0;
  o.Pris = Line.Price > 0 ? Line.Price : Item.PrisUt;
  o.Rabatt = Line.Discount > 0 ? Line.Discount : Buyer.RabattNett;
  // Uses the Antall and Pris just set, so it must come after both. The discount is not taken off:
  // 10 at 12.50 gives 125 whatever Rabatt is.
  o.Belop = o.Antall * o.Pris;
  o.MvaProsent = Item.MvaProsent;
  o.AnnenVare = 0;
  o.UtsettFakturering = 0;
  o.LastLeveringsDato = 0;
  o.VareFlagg = Item.FakturerEmballasje;
  o.FraFakturering = 0;
  o.PakkeAnmerk.set("");
  o.BestilltAvGln = Message.GlnOrderedBy;
  o.KundeGln = Message.GlnBuyer;
  // The ship-from party becomes the supplier only when the caller found it among the packing
  // houses; in other cases the message's supplier stands. StoreWaybillOfMessage picks the seller
  // by the same rule, which keeps order and waybill in agreement.
  o.LeverandorGln =
      ShipFromIsPackingHouse && Message.GlnShipFrom > 0 ? Message.GlnShipFrom : Message.GlnSupplier;
  o.LeverTilGln = Message.GlnDeliveryParty;
  o.MottakerGln = Message.GlnUltimateConsignee;
  o.FakturaMottakerGln = Message.GlnInvoicee;
  o.EdiLinjeId = Line.LineId;
  o.EdiSvarLinjeNr = Line.ResponseLineNo;
  o.EdiLinjeTekst = Line.OrderText;
  o.EdiEnhetBestilt = Line.UnitOrdered;
  o.EdiAntall = Line.QuantityDeliver;
  o.PakketVedAntall = 0;
  o.BetalingsType = 0;
  // EdiFp points to the message and EdiLinjeFp to the line, so the order can be traced back to
  // both. The line points the other way through BestillingFp, set in WriteOrderOfLine.
  o.EdiFp = Line.EdiFp;
  o.EdiGtin = TrimText(Line.GtinOrdered.get()).empty() ? Line.ItemNoOrdered : Line.GtinDeliver;
  o.EdiLinjeFp = Line.Header.RecNo;
  o.LeverandorNavn = Message.SellerName;
  o.SendesDato = Message.CollectionDate;
  o.HandteresAvGln = Line.GlnPackingHouse;
  o.HandteresAvNavn = Line.PackingHouseName;
}

// Rebuilds the waybill from the message and its first line, keeping only the record header. Party
// fields get just the GLNs here; the SetWaybill functions add names, numbers and addresses
// afterwards for the members found. A party that is not in the register thus still has the GLN
// from the message.
void FillWaybillFromEdiMessage(const TEDIRecord& Message, const TEDIItemRecord& First,
                               std::int64_t SellerGln, const TEdiWaybillSender& Sender,
                               TFraktBrevRecord& Waybill) {
  const std::int32_t keep = Waybill.Header.RecNo;
  // The header is saved across the clearing because the caller's InitRecord has prepared it. Other
  // values set in the record beforehand are lost.
  const TRecordHeader header = Waybill.Header;
  std::memset(static_cast<void*>(&Waybill), 0, sizeof Waybill);
  Waybill.Header = header;
  Waybill.Header.RecNo = keep;
  TFraktBrevRecord& w = Waybill;
  const bool zado = Message.Format == EDIFormat::ZadoXml;
  w.EdiFp = Message.Header.RecNo;
  w.EdiType = Message.Format;
  w.BuyerGln = Message.GlnBuyer;
  w.SupplierGln = SellerGln;
  w.PakkeriGln = First.GlnPackingHouse;
  w.PakkeriNavn = First.PackingHouseName;
  // A ZADO waybill is dated by the line's own collection date. For other formats the message's
  // collection date is used, or its delivery date when that is not above 0.
  if (zado)
    w.Dato = First.CollectionDate;
  else
    w.Dato = Message.CollectionDate > 0 ? Message.CollectionDate : Message.DeliveryDate;
  // Rounding down drops the time of day, which is the fraction of the date value: 45000.75 becomes
  // 45000. ZADO waybills get 0.
  w.DatoMottas = zado ? 0 : static_cast<std::int32_t>(std::floor(Message.DeliveryDate));
  w.DeliverToGln = Message.GlnDeliveryParty;
  w.UltimateCustomerGln = Message.GlnUltimateConsignee;
  w.InvoiceeGln = Message.GlnInvoicee;
  w.BestRef.set(Utf8Left(Message.OrderNo.get(), 30));
  // The load: the short (ZADO) identifier when the line has one, else the
  // line's own.
  const std::string load = TrimText(First.LoadIdZado.get());
  w.LoadId.set(Utf8Left(load.empty() ? First.LoadId.get() : load, 41));
  w.SellerID.set(Message.SellerId.get());
  if (zado) w.TranspBuyerRef.set(Utf8Left("LoadID: " + load, 40));
  // With another packing house as sender, its name, address and transporter go on the waybill.
  // Otherwise just the company name is set and the remaining sender fields stay blank from the
  // clearing above.
  if (Sender.OtherPackingHouse) {
    // "name|address|post code|city" of the packing house's user record.
    const std::vector<std::string> parts = [&] {
      std::vector<std::string> p;
      std::string rest = Sender.SenderAddress;
      // Four rounds always give four parts, so the indexes below are valid for an address of any
      // shape. "Nord|Kaivegen 2|5000|Bergen" fills all four; a plain "Nord" without bars gives the
      // name and three blanks.
      for (int i = 0; i < 4; ++i) {
        const std::size_t bar = rest.find('|');
        p.push_back(TrimText(rest.substr(0, bar)));
        // The test for no bar is needed: npos + 1 wraps round to 0, and substr(0) would return the
        // whole text again for the next part.
        rest = bar == std::string::npos ? std::string() : rest.substr(bar + 1);
      }
      return p;
    }();
    w.SupplierName.set(Utf8Left(parts[0], 60));
    w.SupplierKode.set("");
    w.SupplierAdr.set(Utf8Left(parts[1], 80));
    w.SupplierPostNr.set(Utf8Left(parts[2], 10));
    w.SupplierSted.set(Utf8Left(parts[3], 40));
    w.TransporterName.set(Utf8Left(Sender.Transporter, 60));
  } else {
    w.SupplierName.set(Utf8Left(Sender.CompanyName, 60));
  }
  // Last resort when neither message nor line gave a usable date: the waybill is dated now.
  if (w.Dato < 1) w.Dato = NowDateTime();
}

// Fills in the party that placed the order. The name is "surname, first name", and a blank surname
// would leave a leading comma, which is trimmed. SalgOrg is set only when still blank, and
// SetWaybillBuyer, called later, replaces it with the buyer's.
void SetWaybillOrderedBy(TFraktBrevRecord& w, const TMedlemRecord& M) {
  w.OrderByName.set(Utf8Left(TrimLeadingSeps(M.EtterNavn.get() + ", " + M.ForNavn.get()), 60));
  w.OrderByNr = M.MedlemsNr;
  w.OrderByFp = M.Header.RecNo;
  w.OrderByGln = M.Gln;
  if (TrimText(w.SalgOrg.get()).empty() && !TrimText(M.SalgsOrg.get()).empty())
    w.SalgOrg.set(M.SalgsOrg.get());
}

// Fills in the buyer from the member register, replacing the GLN taken from the message. It must
// run before the waybill number is asked for, since that request needs BuyerFp. The address is the
// postal one, not the delivery address that PartyAddress prefers.
void SetWaybillBuyer(TFraktBrevRecord& w, const TMedlemRecord& M) {
  w.BuyerNr = M.MedlemsNr;
  w.BuyerFp = M.Header.RecNo;
  w.BuyerGln = M.Gln;
  w.SalgOrg.set(M.SalgsOrg.get());
  w.BuyerName.set(Utf8Left(MedlemName(M), 60));
  w.BuyerKode.set(std::to_string(M.MedlemsNr));
  const std::string address = M.Adresse.get();
  w.BuyerAdr.set(Utf8Left(TdBMedlem::AddressStreet(address), 80));
  w.BuyerPostNr.set(Utf8Left(TdBMedlem::AddressPostcode(address), 10));
  w.BuyerSted.set(Utf8Left(TdBMedlem::AddressPlace(address), 40));
  // The buyer's own transporter goes before the one from the system settings, which
  // FillWaybillFromEdiMessage may have set. A buyer without one leaves that value standing.
  if (!TrimText(M.TransportorNavn.get()).empty()) {
    w.TransporterName.set(Utf8Left(M.TransportorNavn.get(), 60));
    w.TranspBuyerNo.set(M.TransportorKundeNr.get());
  }
}

// Fills in the delivery party. Its address comes from PartyAddress, so a delivery address is used
// before the postal one, and the street lines and country are joined before the text is cut to 80.
void SetWaybillDeliverTo(TFraktBrevRecord& w, const TMedlemRecord& M) {
  w.DeliverToNr = M.MedlemsNr;
  w.DeliverToFp = M.Header.RecNo;
  w.DeliverToGln = M.Gln;
  w.DeliverToName.set(Utf8Left(MedlemName(M), 60));
  w.DeliverToKode.set(std::to_string(M.MedlemsNr));
  std::string address, postNr, place;
  PartyAddress(M, address, postNr, place);
  w.DeliverToAdr.set(Utf8Left(address, 80));
  w.DeliverToPostNr.set(Utf8Left(postNr, 10));
  w.DeliverToSted.set(Utf8Left(place, 40));
}

// Does for the final receiver what SetWaybillDeliverTo does for the delivery party, with the same
// choice of address and the same limits on length.
void SetWaybillUltimateConsignee(TFraktBrevRecord& w, const TMedlemRecord& M) {
  w.UltimateCustomerNr = M.MedlemsNr;
  w.UltimateCustomerFp = M.Header.RecNo;
  w.UltimateCustomerGln = M.Gln;
  w.UltimateCustomerKode.set(std::to_string(M.MedlemsNr));
  w.UltimateCustomer.set(Utf8Left(MedlemName(M), 60));
  std::string address, postNr, place;
  PartyAddress(M, address, postNr, place);
  w.UltimateCustomerAdr.set(Utf8Left(address, 80));
  w.UltimateCustomerPostNr.set(Utf8Left(postNr, 10));
  w.UltimateCustomerSted.set(Utf8Left(place, 40));
}

// The invoicee gets number, link, GLN and name, but no address is written here.
void SetWaybillInvoicee(TFraktBrevRecord& w, const TMedlemRecord& M) {
  w.InvoiceeNr = M.MedlemsNr;
  w.InvoiceeFp = M.Header.RecNo;
  w.InvoiceeGln = M.Gln;
  w.InvoiceeName.set(Utf8Left(MedlemName(M), 60));
}

// ---------------------------------------------------------------------------
// "Lag bestillinger"

void MakeOrdersFromLines(TEDI_ItemOversikt& Bench) {
  TView& view = *Bench.View;
  TdbView* lines = Bench.Table();
  if (!view.RequireSelection(Bench.Caption()) || !lines || !dBBestilling) return;
  auto line = Cleared<TEDIItemRecord>();
  // One selected line stands for its whole group: a ZADO line brings in the rows with the same
  // load, other formats those with the same order number. With several lines selected the user's
  // own choice is kept.
  if (const std::int32_t fp = OneSelectedFp(Bench); fp > 0) {
    if (!lines->GetRecord(fp, line.get())) return;
    if (line->Format == EDIFormat::ZadoXml) {
      const std::string load = TrimText(line->LoadId.get());
      // A blank load would select the rows whose load cell is blank, which do not belong together,
      // so the command stops here.
      if (load.empty()) {
        LanMessageDlg(&Bench,
                      "ERROR " + L("¦Zado ordrelinje mangler lasteID¦Zado order line missing "
                                   "shipping ID¦Zado ordrelinje mangler antal lasteID¦¦"),
                      TMsgDlgType::Error, mbOK);
        return;
      }
      SelectLinesOf(Bench, LoadIdColumn, load);
    } else {
      SelectLinesOf(Bench, OrderNoColumn, line->OrderNo.get());
    }
  }
  DropUnready(Bench);

  // A line without a quantity to deliver is asked about.
  for (const std::int32_t fp : Bench.SelectedLines()) {
    // Lines with a quantity above 0 pass without a question. Answering yes confirms that the
    // quantity is missing on purpose and takes the line out of the batch; any other answer selects
    // that line alone and ends the command before an order has been written.
    if (!lines->GetRecord(fp, line.get()) || line->QuantityDeliver > 0) continue;
    const std::int32_t answer = LanMessageDlg(
        &Bench,
        "ERROR " + L("¦Ordrelinje¦Order line¦Ordrelinje¦¦") + " " + LinePosition(Bench, fp) + " " +
            L("¦mangler antall varer¦missing items¦mangler antal varer¦¦") + "\r\n\r\n" +
            L("¦Er dette riktig¦Is this correct¦Er dette riktig¦¦"),
        TMsgDlgType::Confirmation, mbYes | mbNo);
    std::int32_t row = -1;
    view.FindFp(fp, row);
    if (answer != mrYes) {
      Bench.SelectOnly(fp);
      return;
    }
    view.RemoveFromSelection(row);
  }
  view.update();
  Bench.UpdateButtons();
  // The selection is read again because the questions above may have removed lines. The count in
  // the next question is then the number of orders that will be attempted.
  const std::vector<std::int32_t> selected = Bench.SelectedLines();
  if (selected.empty()) return;
  if (LanMessageDlg(&Bench,
                    L("¦Lage¦Create¦Laga¦¦") + " " + std::to_string(selected.size()) + " " +
                        L("¦bestillinger¦orders¦bestillingar¦¦"),
                    TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes)
    return;

  for (const std::int32_t fp : selected) {
    if (!lines->ReadAndCheckLock(fp, line.get())) {
      // The line could not be locked, so a separate record is read just to name its quantity and
      // item in the message. The loop goes on with the other lines, as it does after the other
      // failures below.
      auto shown = Cleared<TEDIItemRecord>();
      lines->GetRecord(fp, shown.get());
      LanMessageDlg(&Bench,
                    L("¦Får ikke skrivetilgang til¦Cannot get write permission to¦Får ikkje "
                      "skrivetilgang til¦¦") +
                        " " + std::to_string(shown->QuantityDeliver) + " " +
                        TrimText(shown->ItemNameDeliver.get()),
                    TMsgDlgType::Error, mbOK);
      continue;
    }
    if (!WriteOrderOfLine(Bench, *line)) {
      // WriteOrderOfLine has already told the user why when filling or saving the order failed;
      // what remains is to release the line locked above.
      lines->UnlockRecord(line.get());
      continue;
    }
    // Stores the order link that WriteOrderOfLine placed in the line.
    Bench.SaveLine(*line);
  }
  Bench.UpdateButtons();
}

// ---------------------------------------------------------------------------
// "Lag Fraktbrev"

// The lines "Lag Fraktbrev" takes: the chosen line's whole order, less
// the lines not ready; every ZADO line locked (RTP); the user agreeing.
// Empty when there is nothing to do.
static std::vector<std::int32_t> WaybillLinesChosen(TEDI_ItemOversikt& Bench, TdbView* lines,
                                                    TEDIItemRecord* line) {
  // The order number groups the lines here for ZADO too, unlike in MakeOrdersFromLines, which uses
  // the load. That is why a ZADO line without an order number is refused first. CheckWaybillLines
  // compares the loads afterwards.
  if (const std::int32_t fp = OneSelectedFp(Bench); fp > 0) {
    if (!lines->GetRecord(fp, line)) return {};
    if (line->Format == EDIFormat::ZadoXml && TrimText(line->OrderNo.get()).empty()) {
      LanMessageDlg(&Bench,
                    "ERROR " + L("¦Zado ordrelinje mangler OrdreRef¦Zado order line missing "
                                 "OrderRef¦Zado ordrelinje mangler OrdreRef¦¦"),
                    TMsgDlgType::Error, mbOK);
      return {};
    }
    SelectLinesOf(Bench, OrderNoColumn, line->OrderNo.get());
  }
  DropUnready(Bench);
  std::vector<std::int32_t> selected = Bench.SelectedLines();
  if (selected.empty()) {
    Bench.UpdateButtons();
    return {};
  }
  // One ZADO line with LockedAt below 1 stops the whole command and is left as the only selected
  // line, so the user sees which one to deal with. This happens before the question, and before
  // anything is written.
  for (const std::int32_t fp : selected) {
    if (!lines->GetRecord(fp, line)) continue;
    if (line->Format == EDIFormat::ZadoXml && line->LockedAt < 1) {
      Bench.SelectOnly(fp);
      LanMessageDlg(&Bench,
                    "ERROR " + L("¦Zado ordre ikke låst (RTP)¦Zado order not locked (RTP)¦Zado "
                                 "ordrelinje ikkje låst (RTP)¦¦"),
                    TMsgDlgType::Error, mbOK);
      return {};
    }
  }
  Bench.UpdateButtons();
  if (LanMessageDlg(&Bench,
                    L("¦Lage fraktbrev for¦Create consignment letter for¦Laga fraktbrev for¦¦") +
                        " " + std::to_string(selected.size()) + " " + L("¦linjer¦lines¦liner¦¦"),
                    TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes)
    return {};
  return selected;
}

// Each line checked and given its order when it has none; all from one
// message (ZADO: one shipment) and one packing house. First receives the
// first line, whose message is the waybill's. False: a line was refused
// and named.
static bool CheckWaybillLines(TEDI_ItemOversikt& Bench, TdbView* lines, const std::vector<std::int32_t>& selected,
                              TEDIItemRecord* line, TEDIItemRecord* first) {
  TView& view = *Bench.View;
  // Selects the refused line alone and shows the reason, so that message and selection point to
  // the same row.
  auto fail = [&](std::int32_t Fp, const std::string& Text) {
    Bench.SelectOnly(Fp);
    LanMessageDlg(&Bench, Text, TMsgDlgType::Error, mbOK);
  };
  bool haveFirst = false;
  for (const std::int32_t fp : selected) {
    if (!lines->GetRecord(fp, line)) {
      fail(fp, "¦Kan ikke lese linjen¦Cannot read the line¦Kan ikkje lese linja¦¦");
      return false;
    }
    // A line goes on one waybill only; a link above 0 means it already has one.
    if (line->FraktBrevFp > 0) {
      fail(fp,
           "¦Er allerede på et fraktbrev¦Already on a consignment note¦Er allerede på eit "
           "fraktbrev¦¦");
      return false;
    }
    if (line->BestillingFp <= 0) {
      std::int32_t row = -1;
      // An order is made here only for a line whose ConfirmedColumn is filled in. The order of the
      // tests in the condition below matters: the lock is tried only for a confirmed line, so a
      // line refused as not confirmed holds no lock to release.
      const bool sent = view.FindFp(fp, row) && !TrimText(view.Cell(row, ConfirmedColumn)).empty();
      const char* missing =
          "¦Kan ikke lage bestilling som mangler¦Cannot make missing "
          "order¦Kan ikkje lage bestilling som manglar¦¦";
      if (!sent || !lines->ReadAndCheckLock(fp, line)) {
        fail(fp, missing);
        return false;
      }
      // The order is written at once, not after all lines are checked. If a later line is refused,
      // the orders made so far remain, and a new run finds their links and skips this step.
      if (!WriteOrderOfLine(Bench, *line)) {
        lines->UnlockRecord(line);
        Bench.SelectOnly(fp);
        return false;
      }
      line->StatusText.set(Utf8Left(L("¦ORDRE FERDIG¦ORDER FINISHED¦¦"), 20));
      if (!Bench.SaveLine(*line)) {
        fail(fp,
             "¦Linjen kunne ikke lagres¦The line could not be saved¦Linja kunne ikkje "
             "lagrast¦¦");
        return false;
      }
    }
    if (!haveFirst) {
      *first = *line;
      haveFirst = true;
    }
    // ZADO lines may come from different messages as long as the shipment is the same. For other
    // formats the message itself must be the same, since the waybill takes its dates and parties
    // from one message.
    if (line->Format == EDIFormat::ZadoXml) {
      const std::string load = TrimText(line->LoadId.get());
      if (load.empty()) {
        fail(fp, "¦ZADO Shipment ID mangler¦ZADO ShipmentID missing¦ZADO shipment ID manglar¦¦");
        return false;
      }
      if (load != TrimText(first->LoadId.get())) {
        fail(fp,
             "¦Alle ordrelinjer må ha samme ShipmentID¦All order lines must have the same "
             "ShipmentID ¦Alle ordrelinjer må ha samme shipment ID¦¦");
        return false;
      }
    } else if (line->EdiFp != first->EdiFp) {
      fail(fp,
           "¦Alle ordrelinjer må høre til samme EDI bestilling¦All order lines must be from "
           "the same EDI order¦Alle ordrelinjer må være fra samme EDI ordre¦¦");
      return false;
    }
  }
  // One packing house handles them all.
  for (const std::int32_t fp : selected) {
    // The records are read afresh and compared with the first line, whose packing house the
    // waybill will carry.
    if (!lines->GetRecord(fp, line)) continue;
    if (line->GlnPackingHouse != first->GlnPackingHouse) {
      fail(fp,
           "¦Det er ikke samme skal håndtere valge bestillinger¦Different handleby on "
           "orders¦Ikkje samme som skal håndtera valgte bestillingar¦¦");
      return false;
    }
  }
  return true;
}

// The waybill: the message's values and sender, then its parties from
// the member register, its number, and it is stored. Its record number, or
// 0 when it could not be stored (said).
static std::int32_t StoreWaybillOfMessage(TEDI_ItemOversikt& Bench, TdbView* waybills, const TEDIRecord* message,
                                          const TEDIItemRecord* first, std::int32_t& WaybillNo) {
  // The seller is the ship-from party when that is a packing house, else the supplier. It becomes
  // the supplier GLN on the waybill.
  const bool shipFrom = IsPackingHouseGln(message->GlnShipFrom);
  const std::int64_t seller = shipFrom ? message->GlnShipFrom : message->GlnSupplier;
  TEdiWaybillSender sender;
  auto config = Cleared<TSystemConfigRecord>();
  LoadSystemSettings(*config);
  sender.CompanyName = TrimText(config->Name.get());
  if (sender.CompanyName.empty()) sender.CompanyName = OwnPakkeri().Name;
  const std::int64_t own = config->GLN != 0 ? config->GLN : OwnPakkeri().Gln;
  // Decides whether the sender is another house than our own. With own GLN 100, a seller of 200
  // that is in the packing house list counts as another; 100 itself, or a GLN not in the list,
  // leaves the company name as sender.
  if (seller > 0 && seller != own && IsPackingHouseGln(seller)) {
    sender.OtherPackingHouse = true;
    TPakkeriSender s;
    if (PakkeriSender(PackingHouseName(seller), s))
      sender.SenderAddress = s.Name + "|" + s.Address + "|" + s.PostNr + "|" + s.Place;
    else
      sender.SenderAddress = PackingHouseName(seller);
    sender.Transporter = TrimText(config->Transporter.get());
  }
  auto waybill = Cleared<TFraktBrevRecord>();
  waybills->InitRecord(waybill.get());
  FillWaybillFromEdiMessage(*message, *first, seller, sender, *waybill);
  auto member = Cleared<TMedlemRecord>();
  // The order of these calls matters. The ordering party may fill SalgOrg, the buyer then replaces
  // it, and the buyer's link must be in place for the number request below.
  if (FindMemberByGln(message->GlnOrderedBy, *member)) SetWaybillOrderedBy(*waybill, *member);
  if (FindBuyer(*message, *member)) SetWaybillBuyer(*waybill, *member);
  if (FindMemberByGln(message->GlnDeliveryParty, *member)) SetWaybillDeliverTo(*waybill, *member);
  if (waybill->BuyerFp > 0) {
    // i1 goes in as the buyer's record number and comes back as the waybill number, so it is
    // tested again after the call. Without a number the waybill is still stored, with FraktBrevNr
    // 0, and the user gets a note in the message list.
    std::int32_t i1 = waybill->BuyerFp, i2 = 0, i3 = 0;
    std::string code, error, s3;
    if (dBLink &&
        dBLink->QueryDataBase(waybills->TableNo, FraktBrevFn::NewNumber, i1, i2, i3, code, error,
                              s3) &&
        dBLink->LastQueryResult > 0 && i1 > 0) {
      waybill->FraktBrevNr = i1;
      // The code that comes with the number is the buyer's own number, not
      // the sender's: the sender block keeps the code it has.
    } else {
      Bench.AddMessage(QString::fromStdString(
          L("¦Fraktbrevet fikk ikke nummer¦The waybill got no number¦Fraktbrevet fekk ikkje "
            "nummer¦¦") +
          (error.empty() ? std::string() : ": " + error)));
    }
  }
  if (FindMemberByGln(message->GlnUltimateConsignee, *member))
    SetWaybillUltimateConsignee(*waybill, *member);
  if (FindMemberByGln(message->GlnInvoicee, *member)) SetWaybillInvoicee(*waybill, *member);
  // With the record number at 0 before writing, a value above 0 afterwards shows that the waybill
  // was stored and got a number of its own.
  waybill->Header.RecNo = 0;
  if (!waybills->WriteRecord(waybill.get()) || waybill->Header.RecNo <= 0) {
    LanMessageDlg(&Bench,
                  "¦Fraktbrevet kunne ikke lagres¦The waybill could not be saved¦Fraktbrevet kunne "
                  "ikkje lagrast¦¦",
                  TMsgDlgType::Error, mbOK);
    return 0;
  }
  WaybillNo = waybill->FraktBrevNr;
  return waybill->Header.RecNo;
}

// Each line's order goes on the waybill: a waybill line, the order
// pointing to it, the EDI line to the waybill.
static void PutOrdersOnWaybill(TEDI_ItemOversikt& Bench, TdbView* lines, TdbView* waybillLines,
                               const std::vector<std::int32_t>& selected, TEDIItemRecord* line,
                               std::int32_t waybillFp, std::int32_t WaybillNo) {
  auto order = Cleared<TBestillingRecord>();
  // A line that fails is reported and passed over; the waybill and the lines already placed on it
  // stay as they are.
  for (const std::int32_t fp : selected) {
    if (!lines->ReadRecordMode2(fp, line)) continue;
    Bench.AddMessage(QString::fromStdString(
        L("¦Tvungen lås på EDI-linje¦Forced lock on EDI line¦Tvungen lås på EDI-linje¦¦") + " " +
        std::to_string(fp)));
    // Without a locked order there is nothing to put on the waybill, so the EDI line is released
    // again before moving on.
    if (line->BestillingFp <= 0 ||
        !dBBestilling->ReadAndCheckLock(line->BestillingFp, order.get())) {
      lines->UnlockRecord(line);
      Bench.AddMessage(QString::fromStdString(L("¦Bestillingen kom ikke på fraktbrevet¦The order "
                                                "was not put on the waybill¦Bestillinga "
                                                "kom ikkje på fraktbrevet¦¦") +
                                              ": " + LineName(*line)));
      continue;
    }
    auto item = Cleared<TFraktbrevItemRecord>();
    waybillLines->InitRecord(item.get());
    item->FraktBrevFp = waybillFp;
    item->BestillingFp = order->Header.RecNo;
    item->VareFp = order->VareFp;
    // Waybill lines hold whole numbers. lround goes to the nearest, with halves away from zero:
    // 2.5 becomes 3, and 0.4 becomes 0.
    item->Antall = static_cast<std::int32_t>(std::lround(order->Antall));
    item->VareTekst.set(Utf8Left(order->VareTekst.get(), 40));
    item->BestRef.set(Utf8Left(order->OrdreNr.get(), 30));
    // The waybill line is written before the order because the order stores its record number. If
    // that fails, both the order and the EDI line are still locked and must be released.
    if (!waybillLines->WriteRecord(item.get()) || item->Header.RecNo <= 0) {
      dBBestilling->UnlockRecord(order.get());
      lines->UnlockRecord(line);
      Bench.AddMessage(QString::fromStdString(
          L("¦Fraktbrevlinjen kunne ikke lagres¦The waybill line could not be saved¦Fraktbrevlinja "
            "kunne ikkje lagrast¦¦") +
          ": " + LineName(*line)));
      continue;
    }
    // The order now points to its waybill line and waybill, and the EDI line to the waybill. That
    // last link is what makes CheckWaybillLines refuse the line next time.
    order->FraktBrevLinjeFp = item->Header.RecNo;
    order->FraktBrevFp = waybillFp;
    order->FraktBrevNr = WaybillNo;
    dBBestilling->WriteRecord(order.get());
    line->FraktBrevFp = waybillFp;
    Bench.SaveLine(*line);
  }
}

void MakeWaybillFromLines(TEDI_ItemOversikt& Bench) {
  TView& view = *Bench.View;
  TdbView* lines = Bench.Table();
  if (!view.RequireSelection(Bench.Caption()) || !lines || !dBBestilling) return;
  TdbView* waybills = WaybillTable();
  TdbView* waybillLines = WaybillLineTable();
  // Tested before the user is asked anything, so that no order is made for a waybill that cannot
  // be stored.
  if (!waybills || !waybillLines || !dBEDI) {
    LanMessageDlg(&Bench,
                  "¦Fraktbrev er ikke tilgjengelig i denne installasjonen¦Waybills are not "
                  "available in this installation¦Fraktbrev er ikkje tilgjengeleg i denne "
                  "installasjonen¦¦",
                  TMsgDlgType::Error, mbOK);
    return;
  }
  auto line = Cleared<TEDIItemRecord>();
  // An empty list means that nothing was left to take, that a line was refused or that the user
  // said no; the user has seen the reason where there was one, so the command just ends.
  const std::vector<std::int32_t> selected = WaybillLinesChosen(Bench, lines, line.get());
  if (selected.empty()) return;
  auto first = Cleared<TEDIItemRecord>();
  if (!CheckWaybillLines(Bench, lines, selected, line.get(), first.get())) return;
  auto message = Cleared<TEDIRecord>();
  // The first line's message supplies the dates and parties. For ZADO the other lines may belong
  // to other messages, which are not read here.
  if (first->EdiFp <= 0 || !dBEDI->GetRecord(first->EdiFp, message.get())) {
    LanMessageDlg(&Bench, "EDI Data not found", TMsgDlgType::Error, mbOK);
    return;
  }
  // Stays 0 when no number was given, and the orders then carry 0 as their waybill number too.
  std::int32_t waybillNo = 0;
  const std::int32_t waybillFp = StoreWaybillOfMessage(Bench, waybills, message.get(), first.get(), waybillNo);
  if (waybillFp <= 0) return;
  PutOrdersOnWaybill(Bench, lines, waybillLines, selected, line.get(), waybillFp, waybillNo);
  Bench.UpdateButtons();
  OpenWaybillForm(Bench, waybillFp, 120, 120);
}

// ---------------------------------------------------------------------------
// "Vis bestillinger" and "Vis Fraktbrev"

void ShowOrderOfLine(TEDI_ItemOversikt& Bench) {
  if (!Bench.View->RequireOneSelected(Bench.Caption()) || !Bench.Table() || !dBBestilling) return;
  auto line = Cleared<TEDIItemRecord>();
  const std::int32_t fp = OneSelectedFp(Bench);
  if (fp <= 0 || !Bench.Table()->GetRecord(fp, line.get())) return;
  // No link means that no order has been made yet, which is information for the user and not an
  // error.
  if (line->BestillingFp <= 0) {
    LanMessageDlg(&Bench,
                  "¦Bestilling er ikke laget¦Order has not been made¦Bestilling er ikkje laga¦¦",
                  TMsgDlgType::Information, mbOK);
    return;
  }
  if (TRecordEditForm* f = dBBestilling->OpenEditFormByFp(&Bench, line->BestillingFp,
                                                          Bench.y() + 100, Bench.x() + 200, ""))
    if (auto* w = dynamic_cast<QWidget*>(f)) w->show();
}

// Opens the waybill that the selected line is linked to, or tells the user that none has been
// made. It relies on the link stored by PutOrdersOnWaybill, so a line that was passed over there
// has nothing to show.
void ShowWaybillOfLine(TEDI_ItemOversikt& Bench) {
  if (!Bench.View->RequireOneSelected(Bench.Caption()) || !Bench.Table()) return;
  auto line = Cleared<TEDIItemRecord>();
  const std::int32_t fp = OneSelectedFp(Bench);
  if (fp <= 0 || !Bench.Table()->GetRecord(fp, line.get())) return;
  if (line->FraktBrevFp <= 0) {
    LanMessageDlg(&Bench,
                  "¦Fraktbrev er ikke laget¦Consignment note not made¦Fraktbrev er ikkje laga¦¦",
                  TMsgDlgType::Information, mbOK);
    return;
  }
  OpenWaybillForm(Bench, line->FraktBrevFp, 300, 100);
}
