// The import's parties: the seller (a packing house, or the own company),
// the ordered-by party, and the buyer and delivery parties, found in the
// member register or created there as customers.

#include <cstring>
#include <memory>

#include "codes/MyFK.h"
#include "foundation/entity/dBView.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/net/dBLink.h"
#include "members/MedlemCalc.h"
#include "members/MyMedlem.h"
#include "orders/MyEDI.h"
#include "orders/edi/EdiImport.h"
#include "orders/edi/EdiImportRun.h"
#include "orders/edi/EdiOrder.h"
#include "orders/edi/OrderResponse.h"
#include "records/codes/FKRecord.h"
#include "records/members/MedlemRecord.h"
#include "records/shell/UserRecord.h"
#include "ui/forms/Felles1.h"

namespace {

std::string Num(std::int64_t Value) { return std::to_string(Value); }

// Packing houses are users marked as sub-packers: "USER" 2002 by GLN.
bool PakkeriByGln(std::int64_t Gln, std::int32_t& RecNo, std::string& Name) {
  // Both results are cleared before any test, so a caller's old values never survive a failed
  // lookup.
  RecNo = 0;
  Name.clear();
  TdbView* users = EdiTable("USER");
  if (Gln <= 0 || !users || !dBLink) return false;
  std::int32_t i1 = 0, i2 = 0, i3 = 0;
  // The same variables carry request and reply: the GLN goes out as decimal text in s1, the record
  // number comes back in i1 and the name in s2.
  std::string s1 = std::to_string(Gln), s2, s3;
  if (!dBLink->QueryDataBase(users->TableNo, UserFn::PakkeriByGln, i1, i2, i3, s1, s2, s3))
    return false;
  RecNo = i1;
  Name = s2;
  return RecNo > 0;
}

// "USER" 2001 by the packing house's id.
bool PakkeriById(const std::string& Id, std::int64_t& Gln, std::string& Name) {
  Gln = 0;
  Name.clear();
  TdbView* users = EdiTable("USER");
  // A blank id is answered without a server call. Otherwise the id goes out exactly as given, so
  // trimming it is up to the caller, as FindSellerByZadoID does.
  if (TrimText(Id).empty() || !users || !dBLink) return false;
  std::int32_t i1 = 0, i2 = 0, i3 = 0;
  std::string s1 = Id, s2, s3;
  if (!dBLink->QueryDataBase(users->TableNo, UserFn::PakkeriById, i1, i2, i3, s1, s2, s3))
    return false;
  std::int64_t gln = 0;
  // The GLN arrives as text. One that does not parse counts as 0, and the answer is then false
  // even though Name has been filled.
  if (!ParseInt64Text(TrimText(s2), gln)) gln = 0;
  Gln = gln;
  Name = s3;
  return Gln > 0;
}

// A party of the message: its GLN, name and address block.
struct TParty {
  std::int64_t Gln = 0;
  std::string Name;
  std::string Address;
};

std::string AddressBlock(const std::string& Block) {
  // The model's address, CR LF, post code, a blank and city: blank when
  // none of them is given.
  return TrimText(Block).empty() ? std::string() : Block;
}

// Step 11.1 and 11.2 for one party: the member with its GLN, created as a
// customer when there is none, its name and address brought up to the
// message's. The member as it stands afterwards.
void FindOrCreateCustomer(TEdiImportRun& Run, const TParty& Party, bool Buyer, bool DeliveryParty,
                          TMedlemRecord& M) {
  // Cleared first, so that without a member register the caller gets record number 0 and member
  // number 0 instead of the previous party's data; StoreParties passes the same record for each
  // party.
  std::memset(static_cast<void*>(&M), 0, sizeof M);
  if (!dBMedlem) return;
  const std::string stamp = EdiStampText() + " " + CurrentUser.Name.get();
  if (!dBMedlem->GetMedlemByGLN(Party.Gln, &M) || M.Header.RecNo <= 0) {
    dBMedlem->InitRecord(&M);
    M.MedlemType.set("KUNDE");
    M.Gln = Party.Gln;
    M.ForNavn.set("");
    M.EtterNavn.set(Party.Name);
    // A buyer's address is taken even when blank; for another party a blank one leaves what
    // InitRecord put there.
    if (Buyer || !TrimText(Party.Address).empty()) M.Adresse.set(Party.Address);
    // A delivery party or consignee inherits the sales organisation on the message, which
    // StoreParties has just copied from the buyer. This is why the buyer must be handled first.
    if (!Buyer) M.SalgsOrg.set(Run.Msg.SalesOrg.get());
    // The new note goes in front of the existing text, so the cut to 255 takes from the end and
    // the newest entry is kept.
    M.Anmerk.set(Utf8Left("Autocreated by EDI import " + stamp + "\r\n" + M.Anmerk.get(), 255));
    // A number of its own from the member number series: orders made from
    // its lines carry it as their customer, and invoicing takes them.
    std::int32_t number = 0;
    // Without a number nothing is written. The record is cleared again, so the caller sees member
    // number 0 and not a half-filled customer.
    if (!dBEDI || !dBEDI->NextCustomerNumber(number)) {
      Run.Log("¦Kunden fikk ikke kundenummer og ble ikke opprettet¦The customer got no customer "
              "number and was not created¦Kunden fekk ikkje kundenummer og vart ikkje oppretta¦¦: " +
              Party.Name + " (GLN " + Num(Party.Gln) + ")");
      std::memset(static_cast<void*>(&M), 0, sizeof M);
      return;
    }
    M.MedlemsNr = number;
    if (dBMedlem->WriteRecord(&M) && M.Header.RecNo > 0) {
      const std::string text = "¦Ny kunde opprettet¦New customer created¦Ny kunde oppretta¦¦: " +
                               Party.Name + " (GLN " + Num(Party.Gln) + ")";
      Run.Log(text);
      Run.Report(text);
    } else {
      Run.Log("¦Kunden kunne ikke opprettes¦The customer could not be created¦Kunden kunne ikkje "
              "opprettast¦¦: " + Party.Name + " (GLN " + Num(Party.Gln) + ")");
      std::memset(static_cast<void*>(&M), 0, sizeof M);
    }
    return;
  }
  // A blank name or address in the message never counts as a change. When neither differs, the
  // member is left without being taken or written.
  const bool newName = !TrimText(Party.Name).empty() && Party.Name != M.EtterNavn.get();
  const bool newAddress = !TrimText(Party.Address).empty() && Party.Address != M.Adresse.get();
  if (!newName && !newAddress) return;
  const std::int32_t fp = M.Header.RecNo;
  if (!Run.Take(*dBMedlem, fp, &M, "Medlem " + Num(fp))) return;
  // The old name and address are kept before the fields are overwritten, since the note and the
  // report line below both quote them.
  const std::string oldName = MedlemName(M);
  const std::string oldAddress = ReplaceLineBreaks(M.Adresse.get(), ", ");
  // Only what the message gives replaces what the register holds.
  if (newName) M.EtterNavn.set(Party.Name);
  if (newAddress) M.Adresse.set(Party.Address);
  // The message's name is one text held whole in EtterNavn, so a delivery party's ForNavn is
  // emptied, also when only the address changed. A buyer's or consignee's ForNavn stays as it was.
  if (DeliveryParty) M.ForNavn.set("");
  M.Anmerk.set(Utf8Left("Updated by EDI import " + stamp + " (" + oldName + "; " + oldAddress +
                            ")\r\n" + M.Anmerk.get(),
                        255));
  if (dBMedlem->WriteRecord(&M)) {
    const std::string text = "¦Kunde endret¦Customer changed¦Kunde endra¦¦: " + oldName + " -> " +
                             MedlemName(M) + " (GLN " + Num(Party.Gln) + ")";
    Run.Log(text);
    Run.Report(text);
  } else {
    // The record taken above is released here when the write fails, and no change is reported.
    dBMedlem->UnlockRecord(&M);
  }
}

}  // namespace

bool FindSellerByZadoID(const std::string& SellerId, std::int64_t& Gln, std::string& Name) {
  Gln = 0;
  Name.clear();
  const std::string id = TrimText(SellerId);
  if (id.empty()) return false;
  if (dBFK) {
    auto code = std::make_unique<TFKRecord>();
    if (dBFK->GetCode("SS", "ZADO", code.get()) && TrimText(code->Str223.get()) == id) {
      // A matching code is not enough: if the company settings cannot be read or hold no GLN, the
      // search goes on among the packing houses.
      TCompanySettings company;
      if (ReadCompanySettings(company) && company.Gln > 0) {
        Gln = company.Gln;
        Name = company.Name;
        return true;
      }
    }
  }
  return PakkeriById(id, Gln, Name);
}

// Tries the ship-from GLN, then the ZADO seller identifier, then the own company, and stores the
// seller's name in the message. On false the import of the message must stop, and Drop tells
// whether the user agreed to delete the file; Drop is false in every other case.
bool FindSeller(TEdiImportRun& Run, const TEDI_Order_BaseClass& Order, bool Zado, bool& Drop) {
  (void)Order;
  Drop = false;
  TEDIRecord& msg = Run.Msg;
  bool found = false;
  std::string name;
  std::int32_t recNo = 0;
  if (msg.GlnShipFrom > 0 && PakkeriByGln(msg.GlnShipFrom, recNo, name)) found = true;
  // The identifier is used only when the message has no supplier GLN. The GLN found is stored in
  // the message, so the packing-house lookup further down runs with it too.
  if (!found && Zado && msg.GlnSupplier == 0) {
    std::int64_t gln = 0;
    if (FindSellerByZadoID(msg.SellerId.get(), gln, name)) {
      msg.GlnSupplier = gln;
      found = true;
    }
  }
  if (!found && msg.GlnSupplier > 0) {
    TCompanySettings company;
    if (ReadCompanySettings(company) && company.Gln == msg.GlnSupplier) {
      name = company.Name;
      found = true;
    }
  }
  // Always last: a packing house with the supplier's GLN names it.
  std::string house;
  // Runs even when a seller is already found: with ship-from house A and supplier house B, the
  // name stored is B's. The separate variable is needed because PakkeriByGln empties its name on a
  // miss, which would wipe the one found earlier.
  if (msg.GlnSupplier > 0 && PakkeriByGln(msg.GlnSupplier, recNo, house)) {
    name = house;
    found = true;
  }
  if (!found) {
    const std::string question =
        "¦Selger ikke funnet¦Seller not found¦Selger not found¦¦\r\nGLN = " + Num(msg.GlnSupplier) +
        "\r\n¦SelgerID¦SellerID¦SelgerID¦¦ " + msg.SellerId.get() +
        "\r\n¦Import av denne postener avbrutt¦Import of this record is aborted¦Import av denne "
        "posten er avbrutt¦¦\r\n¦Slette filen¦Delete the file¦¦ ?";
    Run.Log("¦Selger ikke funnet¦Seller not found¦Selger not found¦¦: GLN " + Num(msg.GlnSupplier) +
            " " + msg.SellerId.get());
    // The import waits here for the answer; anything but Yes keeps the file.
    Drop = LanMessageDlg(Run.Bench.Window(), question, TMsgDlgType::Confirmation, mbYes | mbNo) == mrYes;
    return false;
  }
  msg.SellerName.set(name);
  return true;
}

// The ordered-by party is only looked up, never created as a customer. When no member has its GLN,
// the digits stand in for the name, which gives "0" for a message without that GLN.
void StoreOrderedBy(TEdiImportRun& Run) {
  TEDIRecord& msg = Run.Msg;
  auto m = std::make_unique<TMedlemRecord>();
  if (msg.GlnOrderedBy > 0 && dBMedlem && dBMedlem->GetMedlemByGLN(msg.GlnOrderedBy, m.get()) &&
      m->Header.RecNo > 0)
    msg.OrderedByName.set(MedlemName(*m));
  else
    msg.OrderedByName.set(Num(msg.GlnOrderedBy));
}

// Buyer, delivery party and consignee are handled in this order because later steps build on
// earlier ones: the buyer sets the sales organisation that new customers get, and its address is
// the delivery address until a delivery party replaces it.
void StoreParties(TEdiImportRun& Run, const TEDI_Order_BaseClass& Order, bool ShipToMoved) {
  TEDIRecord& msg = Run.Msg;
  std::string buyerName, shipToName, shipViaName;
  Order.GetBuyerName(buyerName);
  Order.GetShipToName(shipToName);
  Order.GetShipViaName(shipViaName);
  const std::string buyerAddress = AddressBlock(Order.BuyerAddressBlock());
  const std::string shipToAddress = AddressBlock(Order.ShipToAddressBlock());
  const std::string shipViaAddress = AddressBlock(Order.ShipViaAddressBlock());
  auto m = std::make_unique<TMedlemRecord>();
  if (msg.GlnBuyer > 0) {
    FindOrCreateCustomer(Run, {msg.GlnBuyer, TrimText(buyerName), buyerAddress}, true, false, *m);
    // This is 0 when the buyer could not be created; the name below then falls back to the GLN
    // digits.
    msg.BuyerMemberNo = m->MedlemsNr;
    msg.SalesOrg.set(m->SalgsOrg.get());
    const std::string name = MedlemName(*m);
    msg.BuyerName.set(TrimText(name).empty() ? Num(msg.GlnBuyer) : name);
    msg.DeliveryPartyAddress.set(m->Adresse.get());
    // Stands only when the message has no delivery party: a buyer with member number 1042 gives
    // the delivery name "1042". Otherwise the next block overwrites both delivery fields.
    msg.DeliveryPartyName.set(Num(m->MedlemsNr));
  }
  if (msg.GlnDeliveryParty > 0) {
    // The GLN is the same either way; ShipToMoved decides whether the ship-to or the ship-via name
    // and address belong to it.
    const TParty party = ShipToMoved
                             ? TParty{msg.GlnDeliveryParty, TrimText(shipToName), shipToAddress}
                             : TParty{msg.GlnDeliveryParty, TrimText(shipViaName), shipViaAddress};
    FindOrCreateCustomer(Run, party, false, true, *m);
    msg.DeliveryPartyAddress.set(m->Adresse.get());
    const std::string name = MedlemName(*m);
    msg.DeliveryPartyName.set(TrimText(name).empty() ? Num(msg.GlnDeliveryParty) : name);
  }
  // The consignee is only found, created or updated in the member register; nothing from it is
  // copied into the message.
  if (msg.GlnUltimateConsignee > 0)
    FindOrCreateCustomer(Run, {msg.GlnUltimateConsignee, TrimText(shipToName), shipToAddress},
                         false, false, *m);
}
