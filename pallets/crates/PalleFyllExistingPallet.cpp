/*
 * Adds boxes from one delivery to a pallet that already exists, as a new pallet line. The user
 * fetches the pallet by number, which checks that it can take more, shows how full it is and
 * proposes a count; saving then checks the count and writes the line. The record number of the
 * fetched pallet links the two steps: it is 0 until a fetch succeeds, and nothing is saved while
 * it is 0. A save that fails keeps the dialog open, and one that succeeds leaves the pallet's
 * record number in a property of the form. The registrations at the end build the form from screen
 * arguments and with sample data.
 */
#include "pallets/crates/PalleFyllExistingPallet.h"

#include <QLineEdit>
#include <QPointer>
#include <QVariant>

#include <cstring>
#include <memory>

#include "deliveries/MyLevering.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "pallets/MyPalle.h"
#include "pallets/MyPalleItem.h"
#include "pallets/crates/PalleLagPallerCalc.h"
#include "products/MyVare.h"
#include "records/pallets/PalleItemRecord.h"
#include "records/pallets/PalleRecord.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/FormBuilder.h"
#include "ui/forms/FormRegistry.h"
#include "ui/forms/NamedControls.h"
#include "ui/forms/ScreenRegistry.h"

namespace fyll_pallet {

void Tell(const std::string& Text, TMsgDlgType Type = TMsgDlgType::Error) {
  UiBridge().MessageDlg(Text, Type, mbOK);
}

}  // namespace fyll_pallet

using namespace fyll_pallet;

TPalleFyllExistingPallet::TPalleFyllExistingPallet(QWidget* Owner, std::int32_t ToPlace,
                                                   std::int32_t PerPallet,
                                                   const TLeveringRecord& Delivery,
                                                   const TVareRecord& Item)
    : TOverlappedEditForm(Owner), toPlace_(ToPlace), delivery_(Delivery), item_(Item) {
  setObjectName("PalleFyllExistingPallet");
  SetLanCaptions("Fyll eksisterende palle", "Fill existing pallet", "Fyll eksisterande palle");
  // A count per pallet of 0 or less falls back to the item's own. If that is 0 too, SaveLine
  // applies no upper limit.
  perPallet_ = PerPallet > 0 ? PerPallet : item_.AntPrPalle;
  TFormBuilder f(this);
  LVare = NamedLabel(this, "LVare", Item.Navn.get());
  LVare->setMinimumWidth(260);
  f.Row("¦Vare¦Item¦Vare¦¦", LVare);
  EPalleNr = NamedEdit(this, "EPalleNr", 100, eInt);
  EPalleNr->SetAllowNegative(false);
  BtnHentPalle = NamedButton(this, "BtnHentPalle", "Hent palle", "Get pallet", "Hent palle");
  f.Row("¦Pallenummer¦Pallet number¦Pallenummer¦¦", {EPalleNr, BtnHentPalle});
  EPallenHar = NamedEdit(this, "EPallenHar", 60, eInt);
  EPallenHar->SetEditable(false);
  f.Row("¦Pallen har¦On the pallet¦Pallen har¦¦", EPallenHar);
  ELeggTil = NamedEdit(this, "ELeggTil", 60, eInt);
  ELeggTil->SetAllowNegative(false);
  f.Row("¦Legg til¦Add¦Legg til¦¦", ELeggTil);
  EMaksimum = NamedEdit(this, "EMaksimum", 60, eInt);
  EMaksimum->SetEditable(false);
  f.Row("¦Maksimum¦Maximum¦Maksimum¦¦", EMaksimum);
  f.AddButtons({BtnCancel, BtnOK});
  f.Finish();
  // Nothing to save until a pallet is found; Enter in the number finds it,
  // Enter in "Legg til" saves once a pallet has room.
  BtnOK->setEnabled(false);
  // Qt can let Enter in a dialog field press an auto-default button, which would close the form
  // when the user only meant to fetch a pallet.
  BtnOK->setAutoDefault(false);
  BtnCancel->setAutoDefault(false);
  connect(BtnHentPalle, &QPushButton::clicked, this, [this] { BtnHentPalleClick(); });
  connect(EPalleNr, &QLineEdit::returnPressed, this, [this] { BtnHentPalleClick(); });
  connect(ELeggTil, &QLineEdit::returnPressed, this, [this] {
    if (BtnOK->isEnabled()) BtnOK->click();
  });
  // A new number typed: what was found no longer holds.
  connect(EPalleNr, &QLineEdit::textEdited, this, [this] { NoPallet(); });
  EPalleNr->setFocus();
}

// Forgets the fetched pallet but leaves the displayed counts standing; the zero record number is
// what makes SaveLine refuse.
void TPalleFyllExistingPallet::NoPallet() {
  palletFp_ = 0;
  onPallet_ = 0;
  BtnOK->setEnabled(false);
}

// Clears the previous pallet first, so that every early return below leaves nothing to save.
// Returns true only when a pallet with room was found.
bool TPalleFyllExistingPallet::BtnHentPalleClick() {
  NoPallet();
  const std::string typed = TrimText(EPalleNr->GetStr());
  std::int64_t number = 0;
  // The number is parsed in 64 bits and compared with the 32-bit maximum before the cast below:
  // 2147483648 is refused here instead of turning into another number.
  if (!ParseInt64Text(typed, number) || number <= 0 || number > 0x7FFFFFFF) {
    Tell("¦Feil i nummer¦Error in number¦Feil i nummer¦¦");
    EPalleNr->setFocus();
    return false;
  }
  const std::int32_t fp =
      dBPalle ? dBPalle->FindPalletFp(static_cast<std::int32_t>(number), 0) : 0;
  auto pallet = std::make_unique<TPalleRecord>();
  // Without a pallet table fp is 0, so the first test also keeps the second from using a null
  // table.
  if (fp <= 0 || !dBPalle->GetRecord(fp, pallet.get())) {
    Tell(LanText("¦Kan ikke finne palle nummer¦Can not find pallet no¦Kan ikkje finna palle "
                 "nummer¦¦") +
         " " + std::to_string(number));
    EPalleNr->setFocus();
    return false;
  }
  // A pallet that is no longer in use or has left the store takes no more
  // boxes: they would be booked on a load that is gone.
  if (pallet->Deaktivert != 0) {
    Tell(LanText("¦Pallen er deaktivert¦The pallet is deactivated¦Pallen er deaktivert¦¦") + ": " +
         std::to_string(number));
    return false;
  }
  // A sent date below 1, such as 0, counts as not sent.
  if (pallet->DatoSendt >= 1) {
    Tell(LanText("¦Pallen er sendt¦The pallet is sent¦Pallen er sendt¦¦") + ": " +
         std::to_string(number));
    return false;
  }
  // Kept in the form because SaveLine measures the remaining room against it.
  onPallet_ = dBPalle->GetPackageCount(*pallet);
  EPallenHar->SetInt(onPallet_);
  EMaksimum->SetInt(perPallet_);
  // The counts are already on display, so the user sees why the pallet is refused; its record
  // number is not yet set, so it cannot be saved to.
  if (FillPalletFull(perPallet_, onPallet_)) {
    ELeggTil->SetInt(0);
    Tell(LanText("¦Pallen er full¦The pallet is full¦Pallen er full¦¦") + ": " +
             std::to_string(onPallet_) + " / " + std::to_string(perPallet_),
         TMsgDlgType::Warning);
    EPalleNr->setFocus();
    return false;
  }
  // A negative proposal is shown as 0. The user may type another count, which SaveLine checks
  // again.
  const std::int32_t add = FillPalletProposal(toPlace_, perPallet_, onPallet_);
  ELeggTil->SetInt(add > 0 ? add : 0);
  // Set only after all checks have passed, since SaveLine and FormShow take a positive number to
  // mean that a usable pallet is found.
  palletFp_ = fp;
  BtnOK->setEnabled(true);
  ELeggTil->setFocus();
  ELeggTil->selectAll();
  return true;
}

// Writes the pallet line and returns true only when it is stored; otherwise the form's input is
// left as it was.
bool TPalleFyllExistingPallet::SaveLine() {
  if (palletFp_ <= 0 || !dBPalleItem) return false;
  if (!ELeggTil->HoldsNumber()) {
    ELeggTil->ReportNotNumber();
    return false;
  }
  const std::int32_t add = ELeggTil->GetInt();
  if (add <= 0) {
    Tell("¦Antall må være over 0¦The count must be above 0¦Talet må vera over 0¦¦");
    ELeggTil->setFocus();
    return false;
  }
  // The sum is made in 64 bits so that a huge typed count cannot overflow. With 44 per pallet and
  // 30 on it, 14 is accepted, while 15 gives 45 and is refused with room for 14.
  if (perPallet_ > 0 && static_cast<std::int64_t>(onPallet_) + add > perPallet_) {
    Tell(LanText("¦Pallen har bare plass til¦The pallet only has room for¦Pallen har berre plass "
                 "til¦¦") +
         " " + std::to_string(perPallet_ - onPallet_));
    ELeggTil->setFocus();
    return false;
  }
  auto line = std::make_unique<TPalleItemRecord>();
  // Must come before the assignments; fields not set below keep what it gives them.
  dBPalleItem->InitRecord(line.get());
  line->PalleFp = palletFp_;
  line->VareFp = item_.Header.RecNo;
  line->VareNavn.set(Utf8Left(item_.Navn.get(), 40));
  line->Enhet.set(Utf8Left(item_.Enhet.get(), 16));
  line->KgPrEnhet = item_.KgPrEnhet;
  line->Antall = add;
  line->LevFp = delivery_.Header.RecNo;
  line->LevNr = delivery_.LeveringNr;
  line->UnderGruppe.set(delivery_.Undergruppe.get());
  line->MedlemFp = delivery_.MedlemFp;
  line->MedlemNr = delivery_.MedlemNr;
  line->MedlemNavn.set(Utf8Left(delivery_.ProdusentNavn.get(), 40));
  line->Hovedlinje = 0;
  line->Dato = TodayDayNumber();
  if (!dBPalleItem->WriteRecord(line.get())) {
    Tell("¦Palledelen kunne ikke lagres¦The pallet line could not be stored¦Palledelen kunne "
         "ikkje lagrast¦¦");
    return false;
  }
  added_ = add;
  // A dynamic property lets the opener read which pallet was filled without knowing this class.
  setProperty("PalleFp", palletFp_);
  return true;
}

void TPalleFyllExistingPallet::DoSave() {
  if (SaveLine()) return;
  // The dialog stays open with what the user typed: a modal one keeps its
  // loop, another one refuses the close that follows the button.
  if (ShownModally())
    SetModalResult(mrNone);
  else
    stay_ = true;
}

void TPalleFyllExistingPallet::FormShow() {
  TOverlappedEditForm::FormShow();
  // The first showing enables the buttons by the user's level; "Lagre"
  // waits for a pallet.
  BtnOK->setEnabled(palletFp_ > 0);
}

// The refusal holds for one close only: the flag is cleared here, so a later Cancel or a
// successful save closes as usual.
void TPalleFyllExistingPallet::FormClose(TCloseAction& Action) {
  if (stay_) {
    stay_ = false;
    Action = TCloseAction::None;
    return;
  }
  TOverlappedEditForm::FormClose(Action);
}

void RegisterFyllExistingPalletScreen() {
  // P2 is the delivery's record number, P3 the boxes to place, P4 the count per pallet, and the
  // value "Item" the item's record number.
  RegisterScreen("TPalleFyllExistingPallet",
                 [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
                   auto delivery = std::make_unique<TLeveringRecord>();
                   // Zeroed first, so that without a delivery number or table the form gets an
                   // empty record instead of random memory.
                   std::memset(static_cast<void*>(delivery.get()), 0, sizeof *delivery);
                   if (a.P2 > 0 && dBLevering) dBLevering->GetRecord(a.P2, delivery.get());
                   auto item = std::make_unique<TVareRecord>();
                   std::memset(static_cast<void*>(item.get()), 0, sizeof *item);
                   std::int32_t itemFp = 0;
                   // A missing or unreadable item number becomes 0, which skips the lookup and
                   // leaves the item empty.
                   if (!ParseIntText(a.Value("Item"), itemFp)) itemFp = 0;
                   if (itemFp > 0 && dBVare) dBVare->GetRecord(itemFp, item.get());
                   auto* f = new TPalleFyllExistingPallet(Owner, a.P3, a.P4, *delivery, *item);
                   // The caller reads the result after a modal showing.
                   if (a.Modal) f->SetFreeOnClose(false);
                   return f;
                 });
}

void RegisterFyllExistingPalletForLayout() {
  RegisterForm(
      "TPalleFyllExistingPallet",
      [](QWidget* Owner) -> QWidget* {
        static TLeveringRecord delivery{};
        static TVareRecord item{};
        delivery.LeveringNr = 4711;
        item.Navn.set("Aroma 18 kg kasse");
        item.AntPrPalle = 44;
        // The 0 per pallet makes the constructor take the item's 44.
        return new TPalleFyllExistingPallet(Owner, 20, 0, delivery, item);
      },
      "Filling an existing pallet with a delivery's boxes");
}

#include "moc_PalleFyllExistingPallet.cpp"
