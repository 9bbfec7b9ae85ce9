/*
 * Turns one weighed crate into a stored pallet that holds a single line. The register action runs
 * MakePallet, which makes its checks before the first write and then stores the weighing, the
 * pallet, the line and last the pallet's remaining fields; the line needs the pallet's record
 * number, so that order is fixed. The delivery and the chosen item are shared state that feeds
 * both the checks and the records. The list is more than a display: the check for a crate already
 * on a pallet reads its lines, so it has to be fetched again after a change of delivery and after
 * each new pallet.
 */
#include "deliveries/crates/LeveringScannKasseTilPalle.h"

#include <QEvent>

#include <cmath>
#include <cstring>
#include <memory>

#include "deliveries/MyDeliveryTables.h"
#include "deliveries/MyLevering.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/UiBridge.h"
#include "foundation/entity/dBView.h"
#include "records/pallets/PalleItemRecord.h"
#include "records/pallets/PalleRecord.h"
#include "products/MyVare.h"
#include "products/ProductScreens.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/FormRegistry.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/NamedControls.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"

namespace {

// Looked up by name at each call and possibly null, so the callers test the result before use.
TdbView* CratePalletTable() { return TableList.Find("Palle"); }
TdbView* CratePalletLineTable() { return TableList.Find("PalleItem"); }

}  // namespace

// The base constructor has already made the register button, the delete button and the list, so
// they are only reworded here. The item and pallet controls are new and sit in a group of their
// own on the right.
TLeveringScannKasseTilPalle::TLeveringScannKasseTilPalle(QWidget* Owner,
                                                         const std::string& SettingsFile)
    : TLeveringScannKasse(Owner, SettingsFile) {
  setObjectName("LeveringScannKasseTilPalle");
  SetLanCaptions("Veie kasse, scann strekkode for å registrere vekt og lage palle",
                 "Weigh box, scan barcode to register the weight and make a pallet",
                 "Vege kasse, skann strekkode for å registrere vekt og lage pall");
  BtnRegistrer->SetCaptions("Registrer vekt og lag palle  (manuelt)",
                            "Register weight and make pallet (manually)",
                            "Registrer vekt og lag pall (manuelt)");
  BtnRegistrer->SetLan(CurrentLan);
  BtnDel->SetCaptions("Slett pallen", "Delete pallet.", "Slett pallen");
  BtnDel->SetLan(CurrentLan);

  // The pallet to make: below the form's own controls.
  GroupPalle = new TMyGroup("Palle", "Pallet", "Pall", this);
  GroupPalle->setObjectName("GroupPalle");
  GroupPalle->SetLan(CurrentLan);
  GroupPalle->setGeometry(700, 10, 370, 456);
  PlaceLabel(NamedLabel(GroupPalle, "", "¦Vare¦Item¦Vare¦¦"), 10, 28);
  EVare = NamedEdit(GroupPalle, "EVare", 200, eString);
  EVare->setGeometry(10, 48, 210, 26);
  EVare->setReadOnly(true);
  // The field is read-only, so a click in it is free to open the item search; eventFilter catches
  // it.
  EVare->installEventFilter(this);
  BtnFindVare = NamedButton(GroupPalle, "BtnFindVare", "Finn", "Find", "Finn");
  BtnFindVare->setGeometry(226, 46, 64, 30);
  sEnhet = new TMyLabel(GroupPalle);
  sEnhet->setObjectName("sEnhet");
  sEnhet->setGeometry(10, 80, 280, 22);
  PlaceLabel(NamedLabel(GroupPalle, "", "¦Ant pr palle¦Box pr pallet¦Tal pr pall¦¦"), 10, 114);
  EKasserPrPalle = NamedEdit(GroupPalle, "EKasserPrPalle", 80, eInt);
  EKasserPrPalle->setGeometry(150, 110, 80, 26);
  RTrePalle = NamedRadio(GroupPalle, "RTrePalle", "Trepalle", "Wooden pallet", "Trepall");
  RTrePalle->move(10, 150);
  RPlastPalle = NamedRadio(GroupPalle, "RPlastPalle", "Plastpalle", "Plastic pallet", "Plastpall");
  RPlastPalle->move(10, 176);
  RIngenPalle = NamedRadio(GroupPalle, "RIngenPalle", "Ingen palle", "No pallet", "Ingen pall");
  RIngenPalle->move(10, 202);
  // Wood is the preset. MakePallet reads the radio buttons only when the pallet is saved, so the
  // operator can change the choice up to then.
  RTrePalle->setChecked(true);
  CAutoLabel = NamedCheck(GroupPalle, "CAutoLabel", "Skriv ut palleetikett automatisk",
                          "Print pallet label automatically", "Skriv ut palleetikett automatisk");
  CAutoLabel->move(10, 240);
  CAutoLabel->setChecked(true);
  CAutoCheck = NamedCheck(GroupPalle, "CAutoCheck", "Undergruppe i levering må vere en del av varenavn",
                          "Delivery sub-group must be part of item name",
                          "Undergruppe i levering må vere ein del av varenamn");
  CAutoCheck->move(10, 268);
  CAutoCheck->SetLanHints("¦Automatisk kontroll av undergruppe mot levering¦Automatic check of "
                          "the sub-group against the delivery¦Automatisk kontroll av undergruppe "
                          "mot levering¦¦");
  CAutoCheck->setChecked(true);
  // Makes room for the new group: it starts at 700 and is 370 wide, so it ends at 1070 and leaves
  // a margin of 10. The height stays as the base form set it.
  resize(1080, height());

  // Record number 0 in item_ means that no item is chosen; SetDelivery and MakePallet both test
  // for it.
  std::memset(static_cast<void*>(&item_), 0, sizeof item_);
  sEnhet->clear();
  // The list's header from the server.
  ShowPallets();
  View1->OnListDoubleClicked = [this](TView*, std::int32_t, std::int32_t) {
    View1ListDoubleClicked();
  };
  connect(BtnFindVare, &QPushButton::clicked, this, [this] { BtnFindVareClick(); });
  AnchorAtCurrentSize(this);
}

// Acts on the release of the mouse button, and returns true so that the edit field does not handle
// the same event as well.
bool TLeveringScannKasseTilPalle::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == EVare && Event->type() == QEvent::MouseButtonRelease) {
    BtnFindVareClick();
    return true;
  }
  // Other events go on to the base form, which may have filters of its own.
  return TLeveringScannKasse::eventFilter(Watched, Event);
}

// Empties the item and its texts first, so a number of 0 or a failed read leaves no item chosen
// instead of the former one. The crates-per-pallet field is not emptied; it keeps its number until
// an item is found.
void TLeveringScannKasseTilPalle::SetItem(std::int32_t Fp) {
  std::memset(static_cast<void*>(&item_), 0, sizeof item_);
  EVare->clear();
  sEnhet->clear();
  if (Fp <= 0 || dBVare == nullptr || !dBVare->GetRecord(Fp, &item_) || item_.Header.RecNo <= 0) {
    // Cleared a second time because a read that did not succeed may have left something in the
    // buffer.
    std::memset(static_cast<void*>(&item_), 0, sizeof item_);
    return;
  }
  EVare->setText(QString::fromStdString(TrimText(item_.Navn.get())));
  sEnhet->setText(QString::fromStdString(TrimText(item_.Enhet.get())));
  // Replaces a count the operator typed, so a count that differs from the item's own has to be
  // entered after the item is chosen.
  EKasserPrPalle->SetInt(item_.AntPrPalle);
}

// The base call comes first because it fills delivery_, which the rest reads. The delivery's own
// item is taken only while none is chosen: with item 12 chosen, a scan of a delivery whose VareFp
// is 30 keeps item 12, so one item can be used across several deliveries.
void TLeveringScannKasseTilPalle::SetDelivery(std::int32_t RecordNumber) {
  TLeveringScannKasse::SetDelivery(RecordNumber);
  if (item_.Header.RecNo <= 0 && delivery_.Header.RecNo > 0 && delivery_.VareFp > 0)
    SetItem(delivery_.VareFp);
  ShowPallets();
}

void TLeveringScannKasseTilPalle::ShowPallets() {
  TdbView* palletTable = CratePalletTable();
  if (palletTable == nullptr) return;
  // Sent without a delivery too, with 0 as the key, because the answer also brings the column
  // titles that CrateColumn searches.
  palletTable->RequestView(kCratePalletListType, kCratePalletListView, 1,
                       delivery_.Header.RecNo > 0 ? delivery_.Header.RecNo : 0, 0, 0, "", *View1);
  // With no delivery shown, lines that came with the answer are dropped and the header stays.
  if (delivery_.Header.RecNo <= 0) View1->ClearLines();
}

// The column is found by its title, which depends on the language of the list: the Norwegian title
// is tried first, then the English one. A negative result means neither was found, and MakePallet
// then has no column to compare crate numbers in.
std::int32_t TLeveringScannKasseTilPalle::CrateColumn() const {
  const std::int32_t col = View1->Lines().FindColumnByTitle("Kasse");
  return col >= 0 ? col : View1->Lines().FindColumnByTitle("Box");
}

// The search gets the present item's number and hands the choice back in the same variable.
// Cancelling, or a choice of 0, leaves the item as it was.
void TLeveringScannKasseTilPalle::BtnFindVareClick() {
  std::int32_t recNo = item_.Header.RecNo;
  if (SearchVareWithClear(this, "", recNo) == mrOk && recNo > 0) SetItem(recNo);
}

// The result can be dropped here because MakePallet shows the operator a message for each failure
// itself.
void TLeveringScannKasseTilPalle::BtnRegistrerClick() { MakePallet(); }

bool TLeveringScannKasseTilPalle::MakePallet() {
  // Reset before the checks, so that after a failed try LastPalletFp does not still give the
  // pallet made before.
  lastPalletFp_ = 0;
  // 1. A delivery and an item.
  if (DeliveryFp() <= 0) {
    UiBridge().MessageDlg(LanText("¦Levering er ikke valgt¦Delivery not found¦Levering er ikkje valgt¦¦"),
                          TMsgDlgType::Warning, mbOK);
    return false;
  }
  if (item_.Header.RecNo <= 0) {
    UiBridge().MessageDlg(LanText("¦Vare er ikke valgt¦Item not found¦Vare er ikkje valgt¦¦"),
                          TMsgDlgType::Warning, mbOK);
    return false;
  }
  // 2. The item must be of the delivery's variety.
  if (CAutoCheck->isChecked() &&
      UpperText(item_.Navn.get()).find(UpperText(TrimText(delivery_.Undergruppe.get()))) ==
          std::string::npos) {
    // Reached when the delivery's sub-group is not found in the item name, both in upper case.
    // Sub-group "Beate" passes with item "BEATE 10 KG" but not with "ASTERIX 10 KG". An empty
    // sub-group is found in every name and so passes.
    UiBridge().MessageDlg(
        LanText("¦LEVERING UNDERGRUPPE PASSER IKKE MOT VALGT VARE¦DELIVERY SUB-GROUP NOT MATCHING "
                "ITEM TO PRODUCE¦LEVERING UNDERGRUPPE PASSAR IKKJE MOT VALGT VARE¦¦") +
            " !!",
        TMsgDlgType::Warning, mbOK);
    return false;
  }
  // 3. A crate.
  const std::int32_t crate = EKasseNr->GetInt();
  if (crate <= 0) {
    UiBridge().MessageDlg(LanText("¦Kassenummer er ikke valgt¦Box number not selected¦Kassenummer "
                                  "er ikkje valgt¦¦"),
                          TMsgDlgType::Warning, mbOK);
    return false;
  }
  // 4. Not a second pallet of the same crate.
  const std::int32_t col = CrateColumn();
  if (col >= 0) {
    // Compares with the lines on screen, which are the pallets of the delivery shown. The line
    // found is selected and scrolled to before the message, so the operator can see which pallet
    // has the crate.
    for (std::int32_t i = 0; i < View1->LineCount(); ++i) {
      if (View1->CellInt(i, col) != crate) continue;
      View1->UnselectAll();
      View1->SelectAndScrollTo(i);
      UiBridge().MessageDlg(LanText("¦Kassen er allerede lagt inn som palle¦Box already added as "
                                    "pallet¦Kassen er allerede lagt inn som palle¦¦"),
                            TMsgDlgType::Warning, mbOK);
      return false;
    }
  }
  TdbView* dBPalle = CratePalletTable();
  TdbView* dBPalleItem = CratePalletLineTable();
  // The three tables are tested together before the first write, so a missing one cannot stop the
  // work halfway.
  if (dBPalle == nullptr || dBPalleItem == nullptr || dBKasseVegd == nullptr) {
    UiBridge().MessageDlg(LanText(kHookNotAvailableText), TMsgDlgType::Error, mbOK);
    return false;
  }
  // 5. The net of the crate (reading less tare), as the plain form stores.
  const double kg = ENetto->GetFloat();
  const std::string notStored =
      LanText("¦Pallen ble ikke lagret¦The pallet was not stored¦Pallen vart ikkje lagra¦¦");
  // 5.1 The weighing.
  if (dBKasseVegd->RegisterCrate(DeliveryFp(), crate, kg) <= 0) {
    UiBridge().MessageDlg(LanText("¦Veiingen ble ikke lagret¦The weighing was not stored¦Veginga "
                                  "vart ikkje lagra¦¦"),
                          TMsgDlgType::Error, mbOK);
    return false;
  }
  // Sent now and not at the end, because the weighing is stored from here on even if the pallet
  // fails below.
  dBLevering->CrateWeighingsChanged(DeliveryFp());
  // 5.2 The pallet, written at once so that it has its number.
  auto pallet = std::make_unique<TPalleRecord>();
  dBPalle->InitRecord(pallet.get());
  // The pallet goes in almost blank, and its own fields follow once the line is stored. The record
  // number is tested as well as the result, since the line is tied to the pallet by that number.
  if (!dBPalle->WriteKeepLock(pallet.get()) || pallet->Header.RecNo <= 0) {
    UiBridge().MessageDlg(notStored, TMsgDlgType::Error, mbOK);
    return false;
  }
  // 5.3 Its line.
  auto line = std::make_unique<TPalleItemRecord>();
  dBPalleItem->InitRecord(line.get());
  line->PalleFp = pallet->Header.RecNo;
  line->VareFp = item_.Header.RecNo;
  line->Antall = EKasserPrPalle->GetInt();
  line->VareNavn.set(Utf8Left(TrimText(item_.Navn.get()), 40));
  line->Enhet.set(Utf8Left(TrimText(item_.Enhet.get()), 16));
  line->KgPrEnhet = item_.KgPrEnhet;
  // The delivery's and the member's numbers and names are copied into the line, so the line
  // carries them itself.
  line->LevFp = DeliveryFp();
  line->LevNr = delivery_.LeveringNr;
  line->UnderGruppe.set(delivery_.Undergruppe.get());
  line->MedlemFp = delivery_.MedlemFp;
  line->MedlemNr = delivery_.MedlemNr;
  line->MedlemNavn.set(delivery_.ProdusentNavn.get());
  line->Hovedlinje = 1;
  // Only the day is wanted here: 45000.75 becomes 45000. The pallet's DatoLaget below keeps the
  // time of day.
  line->Dato = static_cast<std::int32_t>(std::floor(NowDateTime()));
  line->LinjeMerke = 1;
  line->Kg = kg;
  if (!dBPalleItem->WriteRecord(line.get())) {
    // The pallet is already stored at this point, so it is deleted again; otherwise a pallet
    // without a line would remain.
    dBPalle->DeleteRecord(pallet->Header.RecNo, 0, 0, 0, "Crate scan: the pallet line failed");
    UiBridge().MessageDlg(notStored, TMsgDlgType::Error, mbOK);
    return false;
  }
  // 5.4 The pallet's own fields, saved.
  pallet->LagetAv.set(CurrentUser.Name.get());
  pallet->DatoLaget = NowDateTime();
  // The remark names the delivery, the crate and the net with two decimals, and is cut to 120
  // characters.
  pallet->Merknad.set(Utf8Left(LanText("¦Skann til palle: Levering¦Scann to pallet: Delivery¦¦ ") +
                                   std::to_string(delivery_.LeveringNr) + " " +
                                   LanText("¦kasse¦box¦¦ ") + std::to_string(crate) + " = " +
                                   FloatText(2, kg) + " kg",
                               120));
  pallet->KgNetto = kg;
  pallet->KasseNr = crate;
  // Wood is tested first, then plastic; whatever is left, "No pallet" included, gives
  // PalleTypeNone.
  pallet->PalleType = RTrePalle->isChecked()     ? PalleTypeWood
                      : RPlastPalle->isChecked() ? PalleTypePlastic
                                                 : PalleTypeNone;
  // SaveRecord hands back the list line here. It is not used, because ShowPallets fetches the
  // whole list again.
  std::string lineText;
  if (!dBPalle->SaveRecord(pallet.get(), kCratePalletListView, lineText)) {
    UiBridge().MessageDlg(notStored, TMsgDlgType::Error, mbOK);
    return false;
  }
  lastPalletFp_ = pallet->Header.RecNo;
  dBLevering->NotifyPalletsChanged(DeliveryFp());
  // The list is fetched before the selection, since the new pallet is not in it until then. The
  // fresh list also lets the next scan of the same crate be stopped.
  ShowPallets();
  View1->UnselectAll();
  View1->SelectFp(lastPalletFp_);
  // Starts the "BOX ADDED" time on the status panel of the base form.
  boxAdded_ = Now();
  // 5.5 The label.
  if (CAutoLabel->isChecked()) CrateScanPrintPalletLabel()(this, *pallet, LabelPdfFile);
  return true;
}

void TLeveringScannKasseTilPalle::View1ListDoubleClicked() {
  TdbView* dBPalle = CratePalletTable();
  const std::int32_t line = View1->CurrentLine();
  // The current line may be none, or may lie past the end after the list has become shorter.
  if (dBPalle == nullptr || line < 0 || line >= View1->LineCount()) return;
  const std::int32_t fp = View1->LineFp(line);
  if (fp > 0) dBPalle->OpenEditFormFromView(View1, fp, y() + 100, x() + 100, "");
}

// Here the button deletes the current line's pallet, after a question; the crate's weighing is not
// touched.
void TLeveringScannKasseTilPalle::BtnDelClick() {
  TdbView* dBPalle = CratePalletTable();
  const std::int32_t line = View1->CurrentLine();
  if (dBPalle == nullptr || line < 0 || line >= View1->LineCount()) return;
  const std::int32_t fp = View1->LineFp(line);
  if (fp <= 0) return;
  if (UiBridge().MessageDlg(LanText("¦Slette palle¦Delete pallet¦Slette pallen¦¦"),
                            TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes)
    return;
  // The line leaves the list only when the deletion succeeded. Once it is gone, MakePallet no
  // longer finds the crate there and can make a pallet of it again.
  if (dBPalle->DeleteRecord(fp, 0, 0, 0,
                            Utf8Left(TrimText(CurrentUser.Name.get()) +
                                         " delete from scan and weight box", 72)))
    View1->DeleteLine(line);
}

// Works on the marked lines, where BtnDelClick takes the current one.
void TLeveringScannKasseTilPalle::BtnDelPalletClick() {
  TdbView* dBPalle = CratePalletTable();
  if (dBPalle != nullptr) dBPalle->DeleteViewMarked(*View1);
}

void RegisterCratePalletFormsForLayout() {
  RegisterForm(
      "TLeveringScannKasseTilPalle",
      [](QWidget* Owner) -> QWidget* { return new TLeveringScannKasseTilPalle(Owner, ""); },
      "Crate scanning that makes one-crate pallets");
}

#include "moc_LeveringScannKasseTilPalle.cpp"
