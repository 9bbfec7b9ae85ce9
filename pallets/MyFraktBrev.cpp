/*
 * Gives new waybills their defaults, decides who may edit a waybill or a line, and puts the
 * waybill table's questions to the server. InitRecord fills the sender from the system settings
 * first and then lets a sub-packer's login overwrite part of it. The numbered questions of the
 * waybill class go through Ask, which carries three numbers and three texts both ways; each method
 * knows which of those slots holds its answer and presets its results for a failed request. After
 * a pallet has changed, UpdateFromPallet keeps the caches of pallets, orders and waybills in step
 * with the server.
 */
#include "pallets/MyFraktBrev.h"

#include <cstring>
#include <memory>
#include <vector>

#include <QWidget>

#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "foundation/net/dBLink.h"
#include "foundation/lib/MyLan.h"
#include "members/MedlemCalc.h"
#include "members/MyMedlem.h"
#include "orders/MyBestilling.h"
#include "pallets/MyPalle.h"
#include "pallets/WaybillCalc.h"
#include "records/shell/ServerFunctions.h"
#include "records/shell/SystemConfigRecord.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/Pickers.h"
#include "ui/grid/MyView.h"

TdBFraktBrev* dBFraktBrev = nullptr;
TdBFraktbrevItem* dBFraktbrevItem = nullptr;

namespace {

// Gives the record in place, not a copy, so a write through the reference lands in the caller's
// buffer. Record must point to a whole waybill; GetRecordText and CanEdit test for null before
// they come here.
TFraktBrevRecord& WaybillOf(void* Record) { return *static_cast<TFraktBrevRecord*>(Record); }
const TFraktBrevRecord& WaybillOf(const void* Record) {
  return *static_cast<const TFraktBrevRecord*>(Record);
}

// The area of the login's rights that covers waybills and their lines.
constexpr int kWaybillArea = 27;

// A numbered function of a table: true when the server did the work.
bool Ask(std::int32_t Table, std::int16_t Function, std::int32_t& I1, std::int32_t& I2,
         std::int32_t& I3, std::string& S1, std::string& S2, std::string& S3) {
  // A missing link or a table without a server number ends here, before anything is sent. After
  // that both the request itself and LastQueryResult have to succeed; on false the callers return
  // their preset values and do not read the slots.
  if (!dBLink || Table <= 0) return false;
  if (!dBLink->QueryDataBase(Table, Function, I1, I2, I3, S1, S2, S3)) return false;
  return dBLink->LastQueryResult > 0;
}

// The address of a member as one line: line 1, line 2 and the country,
// the non-blank ones after the first joined by ", ".
void MemberAddress(const TMedlemRecord& m, std::string& Address, std::string& PostCode,
                   std::string& Place) {
  std::string line1, line2, country;
  SplitPostalAddress(m.Adresse.get(), line1, line2, PostCode, Place, country);
  // The first line goes in as it is and the others bring their own comma: "Storgata 1", a blank
  // second line and "Norge" give "Storgata 1, Norge". The post code and place are not part of this
  // text, as the split hands them straight to the caller.
  Address = line1;
  if (!TrimText(line2).empty()) Address += ", " + line2;
  if (!TrimText(country).empty()) Address += ", " + country;
}

}  // namespace

// ---------------------------------------------------------------------------
// TdBFraktBrev

TdBFraktBrev::TdBFraktBrev(TEntityWindow* Owner)
    : TTableEditForm(Owner, "FraktBrev", FraktBrevRecordSize) {
  Caption1 = "¦FraktBrev¦Consignment¦FraktBrev¦¦";
  Caption2 = "¦FraktBrev¦Consignments¦FraktBrev¦¦";
  NumberOnOpen = true;
  DocsAsIndex = true;
}

void TdBFraktBrev::GetRecordText(const void* Record, std::string& Text) {
  Text = Record ? FraktBrevRecordText(WaybillOf(Record)) : std::string();
}

void TdBFraktBrev::PrepareCopy(TLinkView*, void* Record, std::int32_t) {
  WaybillOf(Record).FraktBrevNr = 0;
}

bool TdBFraktBrev::PrintRecord(TEntityWindow*, TEntityPrint*, const void*, bool) { return false; }

bool TdBFraktBrev::CanEdit(TRecordEditForm* EditForm, TLinkView*, const void* Record,
                           std::string& Reason) {
  Reason.clear();
  if (!Record) return true;
  const TFraktBrevRecord& r = WaybillOf(Record);
  const std::uint8_t flags = r.Header.Flags;
  // A new waybill is stored as soon as its form opens, so a record number other than 0 does not
  // prove that it is an old one. The copy flag and the form's IsNew are therefore asked as well.
  // Without a form only the record's own two signs count.
  const bool newOrCopy = r.Header.RecNo == 0 || (flags & RecFlagCopy) != 0 ||
                         (EditForm != nullptr && EditForm->IsNew);
  return CanEditFraktBrevAt(r, newOrCopy, CurrentUser.Level, NowDateTime(), Reason);
}

void TdBFraktBrev::InitRecord(void* Record) {
  // The base class goes first so that the values set below are the ones that remain.
  TdbView::InitRecord(Record);
  TFraktBrevRecord& r = WaybillOf(Record);
  const double now = NowDateTime();
  r.Dato = now;
  r.DatoMottas = TodayDayNumber();

  // The own company from the system settings.
  auto config = std::make_unique<TSystemConfigRecord>();
  std::memset(static_cast<void*>(config.get()), 0, sizeof *config);
  std::int32_t i1 = 0, i2 = 0;
  std::string text;
  // The server writes the settings straight into the zeroed buffer, whose size goes along with the
  // request. When the request fails, the sender and transport fields stay as the base class left
  // them and the user gets no message.
  if (dBLink && dBLink->QueryDatabase2(0, ServerFn::LoadSystemConfig, i1, i2, text, config.get(),
                                       static_cast<std::int32_t>(sizeof *config))) {
    r.SupplierGln = config->GLN;
    r.SupplierName.set(config->Name.get());
    std::string line1, line2, postCode, place, country;
    SplitPostalAddress(config->Adr.get(), line1, line2, postCode, place, country);
    // The sender's address is put together with line breaks here, while MemberAddress uses commas,
    // so the same field can hold either form.
    r.SupplierAdr.set(JoinNonBlank({line1, line2, country}, "\r\n"));
    r.SupplierPostNr.set(postCode);
    r.SupplierSted.set(place);
    r.TranspSupplierRef.set(config->TrCustomerNo.get());
    r.TransporterName.set(config->Transporter.get());
  }

  // A sub-packer's user sends in the sub-packer's name.
  if (LoginProfile.SubPacker) {
    // Has to come after the system settings, because it replaces the name and number they gave.
    // The address, post code and place still are the own company's at this point, and stay so
    // unless WaybillOwnAddress is set.
    const std::string name = TrimText(CurrentUser.Name.get());
    r.SupplierGln = LoginProfile.OwnGLN;
    r.PakkeriGln = LoginProfile.OwnGLN;
    r.SupplierName.set(name);
    r.PakkeriNavn.set(name);
    // Replaces the sender block alone: PakkeriNavn keeps the user's name even when the sender gets
    // SubPackerName.
    if (LoginProfile.WaybillOwnAddress) {
      r.SupplierName.set(LoginProfile.SubPackerName);
      r.SupplierAdr.set(LoginProfile.SubPackerAddress);
      r.SupplierPostNr.set(LoginProfile.SubPackerPostCode);
      r.SupplierSted.set(LoginProfile.SubPackerCity);
    }
  }
}

void TdBFraktBrev::SetSenderFromMember(TFraktBrevRecord& FraktBrev, const TMedlemRecord& Medlem) {
  std::string address, postCode, place;
  MemberAddress(Medlem, address, postCode, place);
  FraktBrev.SupplierName.set(MedlemName(Medlem));
  FraktBrev.SupplierNr = Medlem.MedlemsNr;
  FraktBrev.SupplierFp = Medlem.Header.RecNo;
  FraktBrev.SupplierGln = Medlem.Gln;
  // The code from GetFraktBrevNr belongs in this same field, so calling this method after a number
  // has been drawn puts the member number in place of that code.
  FraktBrev.SupplierKode.set(std::to_string(Medlem.MedlemsNr));
  FraktBrev.SupplierAdr.set(address);
  FraktBrev.SupplierPostNr.set(postCode);
  FraktBrev.SupplierSted.set(place);
}

void TdBFraktBrev::SetBuyerFromMember(TFraktBrevRecord& FraktBrev, const TMedlemRecord& Medlem) {
  std::string address, postCode, place;
  MemberAddress(Medlem, address, postCode, place);
  FraktBrev.BuyerName.set(MedlemName(Medlem));
  FraktBrev.BuyerNr = Medlem.MedlemsNr;
  FraktBrev.BuyerFp = Medlem.Header.RecNo;
  FraktBrev.BuyerGln = Medlem.Gln;
  FraktBrev.BuyerKode.set(std::to_string(Medlem.MedlemsNr));
  FraktBrev.BuyerAdr.set(address);
  FraktBrev.BuyerPostNr.set(postCode);
  FraktBrev.BuyerSted.set(place);
}

bool TdBFraktBrev::GetFraktBrevNr(std::int32_t MedlemFp, std::int32_t& Nr, std::string& Code,
                                  std::string& Error) {
  Nr = 0;
  Code.clear();
  // Set before the request so that an early return leaves the word for a failed request. Once the
  // server has answered, its own text takes over, also when the number is 0 and the method returns
  // false.
  Error = "ERROR";
  std::int32_t i1 = MedlemFp, i2 = 0, i3 = 0;
  std::string s1, s2, s3;
  if (!Ask(TableNo, FraktBrevFn::NewNumber, i1, i2, i3, s1, s2, s3)) return false;
  Nr = i1;
  Code = s1;
  Error = s2;
  return Nr > 0;
}

std::int32_t TdBFraktBrev::GetFraktBrevNrOfFp(std::int32_t Fp) {
  if (Fp <= 0) return 0;
  std::int32_t i1 = Fp, i2 = 0, i3 = 0;
  std::string s1, s2, s3;
  if (!Ask(TableNo, FraktBrevFn::NumberOfFp, i1, i2, i3, s1, s2, s3)) return 0;
  // The answer comes back in the second slot; the first one carried the record number out.
  // NewNumber answers in the first slot instead.
  return i2;
}

bool TdBFraktBrev::GetFinishedState(std::int32_t Fp, std::int32_t& Pallets, std::string& Reason,
                                    std::int32_t& Reported) {
  Pallets = Reported = 0;
  Reason.clear();
  std::int32_t i1 = Fp, i2 = 0, i3 = 0;
  std::string s1, s2, s3;
  if (!Ask(TableNo, FraktBrevFn::FinishedState, i1, i2, i3, s1, s2, s3)) return false;
  Pallets = i2;
  Reported = i3;
  Reason = s1;
  // False stands for an unfinished waybill and for a failed request alike. After a failure Reason
  // is empty and both counts are 0.
  return i1 == 1;
}

bool TdBFraktBrev::ConfirmIfUnfinished(QWidget* Owner, std::int32_t Fp, const std::string& Action) {
  std::int32_t pallets = 0, reported = 0;
  std::string reason;
  // A failed request also leads to the question, then with an empty reason, so the user can still
  // go on when the server gives no answer.
  if (GetFinishedState(Fp, pallets, reason, reported)) return true;
  const std::string text = LanString(CurrentLan,
                               "¦Fraktbrev er ikkje ferdig¦Consignment not finished¦Fraktbrev er "
                               "ikkje ferdig¦¦") +
                           ":\n\n" + reason + "\n\n" +
                           LanString(CurrentLan, "¦Fortsette¦Continue¦Fortsette¦¦") + " " + LanString(CurrentLan, Action);
  // Any answer other than Yes counts as no.
  return LanMessageDlg(Owner, text, TMsgDlgType::Confirmation, mbYes | mbNo) == mrYes;
}

std::string TdBFraktBrev::GetOrderNumbersText(std::int32_t Fp) {
  if (Fp <= 0) return {};
  std::int32_t i1 = Fp, i2 = 0, i3 = 0;
  std::string s1, s2, s3;
  if (!Ask(TableNo, FraktBrevFn::OrderNumbers, i1, i2, i3, s1, s2, s3)) return {};
  return s1;
}

bool TdBFraktBrev::GetPalletPoolMessage(std::int32_t Fp, std::string& Text) {
  Text.clear();
  if (Fp <= 0) return false;
  std::int32_t i1 = Fp, i2 = 0, i3 = 0;
  std::string s1, s2, s3;
  if (!Ask(TableNo, FraktBrevFn::PalletPoolMessage, i1, i2, i3, s1, s2, s3)) return false;
  Text = s1;
  // Text keeps what the server sent even when it is blank and the result is false.
  return !TrimText(Text).empty();
}

bool TdBFraktBrev::CheckForDispatch(std::int32_t Fp, std::string& Errors) {
  Errors.clear();
  std::int32_t i1 = Fp, i2 = 0, i3 = 0;
  std::string s1, s2, s3;
  if (!Ask(TableNo, FraktBrevFn::CheckForDispatch, i1, i2, i3, s1, s2, s3)) return false;
  Errors = s1;
  // True means trouble here, the opposite sense of GetFinishedState. A failed request has already
  // returned false with Errors empty, so false alone does not tell a waybill without errors from a
  // question that was not answered.
  return i1 == 1;
}

bool TdBFraktBrev::UpdateFromPallet(std::int32_t PalleFp) {
  if (PalleFp <= 0) return false;
  std::int32_t i1 = PalleFp, i2 = 0, i3 = 0;
  std::string s1, s2, s3;
  // The caches are touched only after the server has done its work; a failed request leaves them
  // as they were. On success the first text lists the orders and the second one the waybills, both
  // as record numbers.
  if (!Ask(TableNo, FraktBrevFn::UpdateFromPallet, i1, i2, i3, s1, s2, s3)) return false;
  // Exactly the records the server changed leave the caches.
  if (dBPalle) dBPalle->Cache.Invalidate(PalleFp);
  if (dBBestilling)
    for (const std::int32_t fp : FpListOf(s1)) dBBestilling->Cache.Invalidate(fp);
  for (const std::int32_t fp : FpListOf(s2)) Cache.Invalidate(fp);
  return true;
}

bool TdBFraktBrev::ChooseOrder(QWidget* Owner, std::int16_t ViewNr, const std::string& Filter,
                               std::int32_t& BestillingFp) {
  if (!dBBestilling) return false;
  const std::string salesOrg = LoginProfile.SubPacker ? std::string() : LoginProfile.SalesOrg;
  // The fields are told apart by their position, so an empty one keeps its bar. Filter "A",
  // SalesOrg "S1" and a GLN text "G" give "A|||S1|G"; for a sub-packer the same call gives
  // "A||||G".
  const std::string filter =
      Filter + "|||" + salesOrg + "|" + TdBMedlem::GetOwnPakkeriGLNText();
  TdbSelectForm form(Owner, dBBestilling, ViewNr, 1, 1, 0, 0, 0, filter, false, false);
  form.setObjectName("FraktBrevChooseOrder");
  // The form lives on the stack and is still read after it closes, so closing must not delete it.
  form.SetFreeOnClose(false);
  if (Owner) {
    // Turned into screen coordinates first, so the chooser opens 150 to the right of and 200 below
    // the owner's top left corner.
    const QPoint at = Owner->mapToGlobal(QPoint(0, 0));
    form.move(at.x() + 150, at.y() + 200);
  }
  form.PresetSearchText = "  ";
  if (BestillingFp > 0) form.SelectFp(BestillingFp);
  if (form.ShowModal() != mrOk) return false;
  // Falls back to the current row when no row was expressly chosen. BestillingFp is written only
  // once a record number above 0 is found, so a cancelled chooser leaves the caller's order
  // unchanged.
  const std::int32_t chosen = form.ChosenFp() > 0 ? form.ChosenFp() : form.View->CurrentFp();
  if (chosen <= 0) return false;
  BestillingFp = chosen;
  return true;
}

// ---------------------------------------------------------------------------
// TdBFraktbrevItem

TdBFraktbrevItem::TdBFraktbrevItem(TEntityWindow* Owner)
    : TdbView(Owner, "FraktbrevItem", FraktbrevItemRecordSize) {
  Caption1 = "¦FraktbrevItem¦Consignment Item¦FraktbrevItem¦¦";
  Caption2 = "¦FraktbrevItem¦Consignment Items¦FraktbrevItem¦¦";
}

void TdBFraktbrevItem::GetRecordText(const void* Record, std::string& Text) {
  Text = Record ? FraktbrevItemRecordText(*static_cast<const TFraktbrevItemRecord*>(Record))
                : std::string();
}

bool TdBFraktbrevItem::PrintRecord(TEntityWindow*, TEntityPrint*, const void*, bool) {
  return false;
}

bool TdBFraktbrevItem::CanEdit(TRecordEditForm* EditForm, TLinkView*, const void* Record,
                               std::string& Reason) {
  Reason.clear();
  // Without a record and without a form the line does not count as new, and the user's right
  // decides.
  const bool isNew = (Record && static_cast<const TFraktbrevItemRecord*>(Record)->Header.RecNo == 0) ||
                     (EditForm != nullptr && EditForm->IsNew);
  if (isNew || ProfileHasAccess(kWaybillArea)) return true;
  Reason = "¦Du kan ikke endre FraktbrevItem¦You can not change message¦Du kan ikkje endra FraktbrevItem¦¦";
  return false;
}

TRecordEditForm* TdBFraktbrevItem::CreateEditForm(TEntityWindow*, TLinkView*, std::int32_t,
                                                  std::int32_t, std::int16_t, void*,
                                                  const std::string&) {
  return nullptr;
}

bool TdBFraktbrevItem::GetPrintLine(std::int32_t Fp, void* Line) {
  if (!dBLink || TableNo <= 0 || !Line) return false;
  std::int32_t i1 = Fp, i2 = 0;
  std::string text;
  // Line must have room for PrintLineSize bytes, as the server's answer is written straight into
  // it. Unlike Ask, this goes by the result of the call alone and does not look at
  // LastQueryResult.
  if (!dBLink->QueryDatabase2(TableNo, FraktbrevItemFn::PrintLine, i1, i2, text, Line,
                              FraktbrevItemFn::PrintLineSize))
    return false;
  return true;
}
