// The weighing and routing of the goods-receipt form: the scale form that
// suits the workstation with its callbacks, the grading queue, the silos,
// the weighings overview, SMS to the grower, and the screens of sortings,
// tests, pallets and the IFCO label, which other parts of the program
// register by name.

#include <QPushButton>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "codes/CodeFields.h"
#include "codes/MyFK.h"
#include "records/codes/FKRecord.h"
#include "deliveries/LeveringCalc.h"
#include "deliveries/MyDeliveryTables.h"
#include "deliveries/MyLevering.h"
#include "deliveries/MySilo.h"
#include "deliveries/crates/KasseForms.h"
#include "deliveries/receipt/LeveringEdit.h"
#include "deliveries/receipt/ReceiptDialogs.h"
#include "records/deliveries/LeveringVegdRecord.h"
#include "records/deliveries/SiloInnUtRecord.h"
#include "deliveries/scale/VektFormBase.h"
#include "deliveries/scale/VektFormStrekkoder.h"
#include "deliveries/scale/VektFormUniversalSorteringsmaskin.h"
#include "deliveries/scale/VektRampe2Kolli.h"
#include "foundation/entity/LoginProfile.h"
#include "foundation/entity/MyList.h"
#include "foundation/entity/dBView.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "members/MyMedlem.h"
#include "records/members/MedlemRecord.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/output/EditSms.h"
#include "ui/output/Melding.h"
#include "ui/output/SmsGateway.h"

namespace {

// The workstation's scale settings, which every scale form of the goods
// receipt opens.
constexpr const char* kScaleSettings = "CONFIG\\ComPortVekt.CFG";

// The screens of other parts of the program the buttons open by name.
constexpr const char* kSortingsScreen = "TSorteringOversikt";
constexpr const char* kTestsScreen = "TProveOversikt";
constexpr const char* kMakePalletsScreen = "TPalleLagPaller";
constexpr const char* kDeliveryLabelScreen = "TPrintEtikettForLevering";

// One text per language, parted by ¦, from which LanText takes the user's. UpdateRoutingButtons
// shows it on a button whose screen is not registered.
constexpr const char* kNotYetHint =
    "¦Ikke tilgjengelig i denne versjonen¦Not available in this version¦Ikkje tilgjengeleg i denne versjonen¦¦";

// Dates here are day counts, so a received date below 100 counts as empty. The weighing, the
// pallets and the SMS text use this limit to tell whether the goods have been taken in.
constexpr double kReceivedDateSet = 100;
constexpr std::int32_t kPalletAgeLimitDays = 700;

// A missing form gives an empty code. The code is trimmed before it is cut to 30 characters, so
// blanks do not use up the length.
std::string MachineOf(TVektFormBase* Form) {
  std::string code;
  if (Form) Form->GetSortingMachine(code);
  return Utf8Left(TrimText(code), 30);
}

}  // namespace

// ---------------------------------------------------------------------------
// "Veie"

void TLeveringEdit::BtnVeieClick() {
  // A scale form that is already open is brought to the front. A second one would leave two forms
  // reporting to the same callbacks, while ScaleForm can point to just one of them.
  if (ScaleForm) {
    ScaleForm->raise();
    ScaleForm->activateWindow();
    return;
  }
  const std::string lastMachine = TdBLevering::ReadLastGradingMachine();
  // The crate weighings refer to the delivery by its record number.
  if (Rec().Header.RecNo <= 0 && !AppendNewRecord()) return;
  // The scale form gets a copy holding what is on the screen now, saved or not. The header is put
  // back from Rec() afterwards, so that the copy carries the record number AppendNewRecord may
  // just have given.
  TLeveringRecord l = Rec();
  FormToRecord(&l);
  l.Header = Rec().Header;

  double tare = 0, kgPerUnit = 0;
  std::int32_t perPallet = 0;
  TFKRecord unit{};
  if (ReadUnit(unit)) {
    tare = FruktEnhetInnTara(unit);
    perPallet = FruktEnhetInnAntPrPalle(unit);
    kgPerUnit = FruktEnhetInnKg(unit);
  }
  // Without a unit, or with a unit weight under 0.1 kg, the scale reckons with 10 kg per crate.
  // Tare and crates per pallet stay at 0 when no unit is read.
  if (kgPerUnit < 0.1) kgPerUnit = 10;

  // While this is set, IsRecLockedTimerTimer keeps restarting the edit clock, so a long weighing
  // does not run into the time limit of the lock. WeighingDone clears it.
  WeighingRunning = true;
  TVektFormBase* form = nullptr;
  // Method 2 gives the ramp form and 3 the barcode form; any other value falls to the universal
  // form. Each branch loads the delivery before the callbacks are set further down.
  const std::int32_t method = TdBLevering::WeighingMethod();
  if (method == 2) {
    auto* ramp = new TVektRampe2KolliSorteringsmaskin(this, l);
    ramp->ReloadWeighings(l);
    form = ramp;
  } else if (method == 3) {
    auto* barcode = new TVektFormStrekkoder(this, kScaleSettings);
    barcode->LoadDelivery(l);
    form = barcode;
  } else {
    auto* universal = new TVektFormUniversalSorteringsmaskin(this, kScaleSettings);
    // The crates of the delivery are the count the scale weighs to: it
    // shows how far it has come, asks for OK at the last crate and fits
    // the last whole pallet to the crates left.
    universal->ExpectedCount = RoundUpInt(l.AntKasser);
    universal->SetTaraAndLimits(kgPerUnit, tare);
    universal->CratesPerPallet = perPallet;
    universal->LoadDelivery(l);
    universal->WatchOwner(this);
    form = universal;
  }
  // Taken once per opening: every crate weighed in this form is stored with this same time, not
  // with its own.
  ScaleOpenedAt = NowDateTime();
  // The last machine used is chosen beforehand. The field is reached through the concrete class,
  // so a new kind of scale form needs its own branch here to get the preselection.
  if (!lastMachine.empty()) {
    if (auto* u = dynamic_cast<TVektFormUniversalSorteringsmaskin*>(form))
      u->FKSorteringsMaskin->SetItem(lastMachine);
    else if (auto* r = dynamic_cast<TVektRampe2KolliSorteringsmaskin*>(form))
      r->FKSorteringsMaskin->SetItem(lastMachine);
    else if (auto* b = dynamic_cast<TVektFormStrekkoder*>(form))
      b->FKSorteringsMaskin->SetItem(lastMachine);
  }
  // The callbacks and ScaleForm are set before the form is shown, since the handlers read the
  // machine through ScaleForm.
  form->OnWeighingAdded = [this](TVektFormBase*, std::int32_t Number, double Kg) {
    CrateWeighed(Number, Kg);
  };
  form->OnWeighingDeleted = [this](TVektFormBase*, std::int32_t Number, bool Last, double,
                                   std::int32_t) { CrateRemoved(Number, Last); };
  form->OnWeighingDone = [this](TVektFormBase*, std::int32_t Count, std::int32_t Mode,
                                double TotalKg) { WeighingDone(Count, Mode, TotalKg); };
  ScaleForm = form;
  const QPoint at = pos();
  // The scale form overlaps the right edge by 50 pixels and sits 50 higher: with this form at 100,
  // 80 and 900 wide it opens at 950, 30.
  form->move(at.x() + width() - 50, at.y() - 50);
  form->show();
}

// Runs for each crate the scale form reports and stores it at once, so the weighings do not wait
// for the delivery to be saved. Without the table or a record number nothing is stored.
void TLeveringEdit::CrateWeighed(std::int32_t Number, double Kg) {
  const std::int32_t fp = Rec().Header.RecNo;
  if (!dBKasseVegd || fp <= 0) return;
  dBKasseVegd->AddWeighing(fp, Number, Kg);
  // The machine is read anew for each crate, so a change of machine on the scale form takes effect
  // from the next crate.
  dBKasseVegd->SetMachineAndTime(fp, MachineOf(ScaleForm), ScaleOpenedAt);
  // The first crate weighed by staff also marks the delivery as received. Later crates find the
  // date set and leave it; a member's login does not set it.
  if (StaffLogin() && DDatoInn->GetDateTime() < kReceivedDateSet) {
    // The flag encloses just this assignment, so that a date set by the weighing can be told from
    // one the user enters. It must be lowered again before the method ends.
    SuspendReceivedDateChange = true;
    DDatoInn->SetDateTime(NowDateTime());
    SuspendReceivedDateChange = false;
  }
}

// Counterpart of CrateWeighed: takes the crate out by its number. Machine and time are stored
// again only when the scale form reports Last.
void TLeveringEdit::CrateRemoved(std::int32_t Number, bool Last) {
  const std::int32_t fp = Rec().Header.RecNo;
  if (!dBKasseVegd || fp <= 0) return;
  dBKasseVegd->RemoveWeighing(fp, Number);
  if (Last) dBKasseVegd->SetMachineAndTime(fp, MachineOf(ScaleForm), ScaleOpenedAt);
}

// Brings the totals of the scale form into the delivery. The fields and the change flag are set
// first, so that a save started from here works on the new figures.
void TLeveringEdit::WeighingDone(std::int32_t Count, std::int32_t Mode, double TotalKg) {
  WeighingRunning = false;
  EAntKassarVegd->SetInt(Count);
  EKgVegd->SetFloat(TotalKg);
  EKgVegdChange();
  SetRecChangeFlags(1, Rec());
  TVektFormBase* form = ScaleForm;
  // The barcode form remembers the machine and saves the delivery in mode 2 alone; in other modes
  // just the totals are taken over. The machine is stored before OKBtnClick, so it is remembered
  // even when the save checks refuse. The other scale forms store the machine in any mode and
  // leave saving to the user.
  if (dynamic_cast<TVektFormStrekkoder*>(form) != nullptr) {
    if (Mode == 2) {
      TdBLevering::SaveLastGradingMachine(MachineOf(form));
      OKBtnClick();
    }
    return;
  }
  TdBLevering::SaveLastGradingMachine(MachineOf(form));
}

// Hands a scanned crate code to the barcode form. A scale form of another kind is closed first,
// and with none open the cast also gives null, so BtnVeieClick is asked to open one.
void TLeveringEdit::OpenBarcodeWeighing(const std::string& CodeTail) {
  if (!dynamic_cast<TVektFormStrekkoder*>(ScaleForm.data())) {
    if (ScaleForm) ScaleForm->close();
    BtnVeieClick();
  }
  // Cast once more, because BtnVeieClick chooses the form by the weighing method and can return
  // without opening any. The code is passed on just when a barcode form is there.
  if (auto* barcode = dynamic_cast<TVektFormStrekkoder*>(ScaleForm.data()))
    barcode->CrateScanned(Rec().Header.RecNo, CodeTail);
}

// ---------------------------------------------------------------------------
// "Vis veginger"

void TLeveringEdit::BtnVisVegingerClick() {
  const std::int32_t fp = Rec().Header.RecNo;
  if (!dBKasseVegd || fp <= 0) return;
  auto* overview = new TKasseVegdOversikt(this, dBKasseVegd, fp);
  // The figures before the overview opens are kept, to find out afterwards whether the user
  // changed any weighings in it.
  const std::int32_t countBefore = overview->CrateCount();
  const double kgBefore = overview->KgTotal();
  overview->move(pos().x() + 500, pos().y() - 100);
  overview->ShowModal();
  // Reloaded after closing, so that count and kg come from the table as it is now. Both are read
  // before the overview is deleted.
  overview->Reload();
  const std::int32_t count = overview->CrateCount();
  const double kg = overview->KgTotal();
  delete overview;
  // A kg difference up to 0.5 is ignored: 412.3 against 412.7 leaves the form alone. One crate
  // more or less counts as a change whatever the weight, and then both fields are written.
  if (count != countBefore || std::fabs(kg - kgBefore) > 0.5) {
    EAntKassarVegd->SetInt(count);
    EKgVegd->SetFloat(kg);
    EKgVegdChange();
    SetRecChangeFlags(1, Rec());
  }
}

// ---------------------------------------------------------------------------
// "Til sortering"

void TLeveringEdit::BtnTilSorteringClick() {
  const std::string lastMachine = TdBLevering::ReadLastGradingMachine();
  // The kg figures go into Rec() itself, not just into the copy, so they are there before
  // AppendNewRecord is called below.
  Rec().KgVegd = KgWeighed();
  Rec().KgEstimert = KgEstimated();
  TLeveringRecord l = Rec();
  FormToRecord(&l);
  l.Header = Rec().Header;
  if (l.Header.RecNo <= 0) {
    // The queue refers to the delivery by its record number.
    if (!AppendNewRecord()) return;
    // The header is taken over again, as the copy was made before the record had a number.
    l.Header = Rec().Header;
  }
  TLeveringSendToSortering dialog(this, l, l.KgPrKasse, lastMachine);
  // Cancelling puts nothing in the queue and leaves SentToGrading as it was, so this click gives
  // CanClose nothing to ask about.
  if (dialog.ShowModal() != mrOk) return;
  if (!dBLeveringVegd) return;
  const std::string machine = dialog.MachineCode();
  if (!dBLeveringVegd->AddToQueue(Rec().Header.RecNo, machine, dialog.Kg(), dialog.QueueBoxes(), 0)) {
    UiBridge().MessageDlg(
        "¦Levering ble ikke lagt i sorteringskøen¦The delivery was not put into the grading queue"
        "¦Levering vart ikkje lagd i sorteringskøen¦¦",
        TMsgDlgType::Error, mbOK);
    return;
  }
  // Set only after the queue has accepted the delivery. CanClose asks about undoing when the flag
  // is set, and UndoRouting finds the entry through the machine kept here.
  SentToGrading = true;
  QueuedMachine = machine;
  if (machine != lastMachine) TdBLevering::SaveLastGradingMachine(machine);
}

// ---------------------------------------------------------------------------
// "Til silo"

void TLeveringEdit::BtnTilSiloClick() {
  if (Rec().Header.RecNo <= 0 && !AppendNewRecord()) return;
  TLeveringRecord l = Rec();
  FormToRecord(&l);
  l.Header = Rec().Header;
  // The silo dialog is offered the weighed kg, or the estimate when less than 1 kg is weighed: 0
  // weighed and 350 estimated gives 350.
  double kg = KgWeighed();
  if (kg < 1) kg = KgEstimated();
  const bool homePacked = HomePacked();
  // Only a home-packed delivery brings a price group along, the one on its first price line.
  // Otherwise the dialog starts from number 0 and an empty name.
  std::int32_t groupFp = 0;
  std::string groupName;
  if (homePacked) {
    groupFp = l.PrisGruppe[0].PrisGruppeFp;
    groupName = l.PrisGruppe[0].Navn.get();
  }
  TSiloVelgKgPrisGruppe dialog(this, l.Hovedgruppe.get(), homePacked, groupFp, groupName, 0, kg);
  // The delivery number is set before the initial price group is selected, so that it is in place
  // when the selection runs.
  dialog.DeliveryFp = l.Header.RecNo;
  dialog.SelectInitialPriceGroup();
  if (dialog.ShowModal() != mrOk || !dBSiloInnUt) return;

  TSiloInnUtRecord m;
  // Clears the record first; InitRecord must come after, or the defaults it sets would be wiped
  // out. The texts below are cut to fixed lengths before they are stored.
  std::memset(static_cast<void*>(&m), 0, sizeof m);
  dBSiloInnUt->InitRecord(&m);
  m.SiloFp = dialog.SiloFp();
  m.SiloNavn.set(Utf8Left(dialog.SiloText(), 40));
  m.LeveringFp = l.Header.RecNo;
  m.MedlemFp = l.MedlemFp;
  m.MedlemNr = l.MedlemNr;
  m.LeveringNr = l.LeveringNr;
  m.FraMottak = 1;
  m.KildeFp = 0;
  m.Reserved61 = 0;
  // The whole amount is still in the silo when it arrives, so kg in and kg left start equal, and
  // the out date is 0.
  m.KgInn = dialog.Kg();
  m.KgIgjen = dialog.Kg();
  m.DatoInn = NowDateTime();
  m.DatoUt = 0;
  m.Hovedgruppe.set(Utf8Left(l.Hovedgruppe.get(), 30));
  m.Undergruppe.set(Utf8Left(l.Undergruppe.get(), 30));
  m.Info.set(Utf8Left(LanText("¦Fra levering¦From delivery¦¦ ") + std::to_string(l.LeveringNr) +
                          " " + LMedlem->text().toStdString(),
                      60));
  m.ProdusentNavn.set(Utf8Left(l.ProdusentNavn.get(), 60));
  m.PrisGruppeFp = dialog.PrisGruppeFp();
  m.PrisGruppeNavn.set(Utf8Left(dialog.PrisGruppeName(), 40));
  if (!dBSiloInnUt->WriteRecord(&m)) {
    UiBridge().MessageDlg("¦Silobevegelsen ble ikke lagret¦The silo movement was not stored"
                          "¦Silorørsla vart ikkje lagra¦¦",
                          TMsgDlgType::Error, mbOK);
    return;
  }
  // Read after WriteRecord, since the movement has its number only once it is stored. UndoRouting
  // deletes by this number, and a failed write leaves both members untouched.
  SiloMovementFp = m.Header.RecNo;
  SentToSilo = true;
}

// ---------------------------------------------------------------------------
// Leaving unsaved after routing

bool TLeveringEdit::UndoRouting() {
  // Takes back what the two routing buttons did, when CanClose gets a yes to leaving unsaved. The
  // result stays true if there was nothing to undo and turns false when a removal fails.
  bool done = true;
  const std::int32_t fp = Rec().Header.RecNo;
  if (SentToGrading && dBLeveringVegd && fp > 0 && !QueuedMachine.empty()) {
    TStrFpList list;
    bool found = false;
    // The queue entry's own number was not kept at sending, so the queue of that machine is listed
    // and searched for the entry that refers to this delivery.
    if (dBLeveringVegd->RequestList(LeveringVegdView::ListType, LeveringVegdView::MachineQueue, 1,
                                    0, 0, 0, QueuedMachine, list, false)) {
      for (std::int32_t i = 0; i < list.Count() && !found; ++i) {
        const std::int32_t entry = list.GetFp(i);
        TLeveringVegdRecord q{};
        if (entry > 0 && dBLeveringVegd->GetRecord(entry, &q) && q.LeveringFp == fp) {
          // The search stops at the first entry that is really deleted; if the deletion fails, it
          // goes on through the list.
          found = dBLeveringVegd->DeleteRecord(entry, 0, 0, 0, "");
        }
      }
    }
    done = done && found;
    // The flag is lowered only after a removal. Otherwise it stays, and a later call tries again.
    // The silo part below does the same.
    if (found) SentToGrading = false;
  }
  if (SentToSilo && dBSiloInnUt && SiloMovementFp > 0) {
    const bool removed = dBSiloInnUt->DeleteRecord(SiloMovementFp, 0, 0, 0, "");
    done = done && removed;
    if (removed) {
      SentToSilo = false;
      SiloMovementFp = 0;
    }
  }
  return done;
}

// ---------------------------------------------------------------------------
// "Lag paller" and the screens of other parts

void TLeveringEdit::UpdateRoutingButtons() {
  // This method just disables buttons and does not enable any, so their normal state must be set
  // before it runs. A missing button is skipped.
  struct TScreenButton {
    TMyBitBtn* Button;
    const char* Screen;
  };
  for (const TScreenButton& b : {TScreenButton{BtnSorteringer, kSortingsScreen},
                                 TScreenButton{BtnTester, kTestsScreen},
                                 TScreenButton{BtnLagPaller, kMakePalletsScreen},
                                 TScreenButton{BtnIFCOLapp, kDeliveryLabelScreen}}) {
    if (!b.Button) continue;
    if (!IsScreenRegistered(b.Screen)) {
      b.Button->setEnabled(false);
      b.Button->setToolTip(QString::fromStdString(LanText(kNotYetHint)));
    }
  }
  // Two further conditions for screens that do exist: sortings need sorted kg, and tests need a
  // stored record to refer to.
  if (BtnSorteringer && IsScreenRegistered(kSortingsScreen) && Rec().KgSortert <= 0)
    BtnSorteringer->setEnabled(false);
  if (BtnTester && Rec().Header.RecNo <= 0) BtnTester->setEnabled(false);
}

bool TLeveringEdit::PalletAgeAllowed(double DeliveryDate, std::int32_t Today) {
  // The time of day is dropped before counting days. A delivery at 45000.75 counts as 45000: on
  // day 45700 it is 700 days old and allowed, on 45701 it is refused. A date in the future gives a
  // negative age and passes.
  return Today - static_cast<std::int32_t>(std::floor(DeliveryDate)) <= kPalletAgeLimitDays;
}

void TLeveringEdit::BtnLagPallerClick() {
  if (!PalletAgeAllowed(Rec().LeveringsDato, TodayDayNumber())) {
    UiBridge().MessageDlg(
        "¦Pallen er for gammel til å lage paller av¦Pallet too old¦Palle er for gammal",
        TMsgDlgType::Error, mbOK);
    return;
  }
  // Pallets are made from goods in store, so a delivery without a received date must get one
  // first. Any answer but yes stops here with nothing changed.
  if (DDatoInn->GetDateTime() < kReceivedDateSet) {
    if (UiBridge().MessageDlg(
            LanText("¦Levering er ikke tatt inn på lager, skal dette gjøres nå¦Delivery is taken "
                    "into store, do it now¦Levering er ikkje tatt inn på lager, skal dette gjerast "
                    "no¦¦") +
                " ?",
            TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes)
      return;
    DDatoInn->SetDateTime(NowDateTime());
  }
  // Crates and estimated kg are put into Rec() before the pallet screen opens, so the record
  // agrees with the fields on the form.
  Rec().AntKasser = Crates();
  Rec().KgEstimert = KgEstimated();
  if (!IsScreenRegistered(kMakePalletsScreen)) return;
  TScreenArgs a;
  a.Table = TableList.Find("Palle");
  a.P2 = Rec().Header.RecNo;
  a.Left = 200;
  a.Top = 200;
  a.Options.push_back("FromDelivery");
  QWidget* form = OpenScreen(kMakePalletsScreen, this, a);
  if (!form) return;
  PalletForm = form;
  // The result is fetched when the pallet form is destroyed. With this form as the context of the
  // connection, Qt drops the call if this form goes first.
  connect(form, &QObject::destroyed, this, [this] { PalletsMade(); });
}

void TLeveringEdit::PalletsMade() {
  QWidget* form = PalletForm;
  PalletForm = nullptr;
  // The make-pallets form tells its figures through its properties.
  const double onPallets = form ? form->property("KasserOnPalle").toDouble() : Crates();
  // Without a form the crate count stays as it is, and 1 left to do prevents the booking out
  // below. Qt reads an absent property as 0, which would mean nothing left, so both property names
  // must match those of the pallet form.
  const double toDo = form ? form->property("KasserPallerToDo").toDouble() : 1;
  EAntall->SetFloat(onPallets);
  EAntall->setFocus();
  // The change and commit handlers are called here because the count is set by code, not typed and
  // left by the user.
  EAntallChange();
  EAntallCommitted();
  // Books the delivery out once all crates are on pallets, unless an out date is set; a day number
  // below 1000 counts as none.
  if (DDatoUt0->GetDayNumber() < 1000 && toDo == 0) {
    TLeveringRecord l = Rec();
    FormToRecord(&l);
    // An out date already in the record is kept, otherwise today is used. The booking works on the
    // copy, and the dates are then carried to the form, so they are stored when the form is saved.
    LeveringBookOut(l, l.DatoUt > 0 ? l.DatoUt : TodayDayNumber());
    DDatoUt0->SetDayNumber(l.DatoUt);
    for (int i = 0; i < LeveringLagerRader; ++i) DDatoUt[i]->SetDayNumber(l.LagerRad[i].DatoUt);
    // The note goes in front of the existing remark, on its own line, to show that the booking out
    // was automatic.
    const std::string note = LanText("¦AutoUtAvLager konv. paller¦AutoBookOut conv pallets¦¦") +
                             "\r\n" + MAnmerk->toPlainText().toStdString();
    MAnmerk->setPlainText(QString::fromStdString(TrimTrailingSeps(note)));
  }
}

void TLeveringEdit::BtnIFCOLappClick() {
  if (!IsScreenRegistered(kDeliveryLabelScreen)) return;
  // The label is built from the form as it stands, including changes not yet saved.
  TLeveringRecord l = Rec();
  FormToRecord(&l);
  TScreenArgs a;
  a.P2 = Rec().Header.RecNo;
  a.P3 = RoundUpInt(l.AntKasser);
  // Three parts in fixed order, split by a bar: sales organisation, main group, variety group. The
  // receiving screen has to split them in the same order.
  a.Text = std::string(l.SalgsOrg.get()) + "|" + l.Hovedgruppe.get() + "|" + l.Undergruppe.get();
  a.Place = false;
  OpenScreen(kDeliveryLabelScreen, this, a);
}

void TLeveringEdit::BtnSorteringerClick() {
  if (!IsScreenRegistered(kSortingsScreen)) return;
  // The heading is taken from the record, not from the fields, so an edit not yet brought into
  // Rec() does not show in it.
  const TLeveringRecord& l = Rec();
  const std::string head = std::to_string(l.LeveringNr) + " - " + std::to_string(l.MedlemNr) + " " +
                           l.ProdusentNavn.get();
  const bool home = HomePacked();
  TScreenArgs a;
  a.Table = TableList.Find("Sortering");
  a.ViewType = 1006;
  a.ViewNo = 1;
  a.P1 = 1;
  a.P2 = l.Header.RecNo;
  a.Caption = "¦Sorteringer for " + head + (home ? " -- HJEMMEPAKKET --" : "") + "¦Sorterings for " +
              head + (home ? " -- HOME PACKED --" : "") + "¦Sorteringar for " + head +
              (home ? " -- HEIMEPAKKA --" : "") + "¦¦";
  a.Left = 90;
  a.Top = 110;
  OpenScreen(kSortingsScreen, this, a);
}

void TLeveringEdit::BtnTesterClick() {
  if (!IsScreenRegistered(kTestsScreen) || Rec().Header.RecNo <= 0) return;
  const std::int32_t today = TodayDayNumber();
  TScreenArgs a;
  a.Table = TableList.Find("Prove");
  a.ViewType = 1002;
  a.ViewNo = 1;
  a.P1 = 1;
  a.P2 = Rec().Header.RecNo;
  // The tests are limited to the last 300 days up to today, both given as day numbers.
  a.P3 = today - 300;
  a.P4 = today;
  a.Left = 100;
  a.Top = 150;
  a.Options.push_back("HideFilter");
  OpenScreen(kTestsScreen, this, a);
}

// ---------------------------------------------------------------------------
// "Send SMS"

std::string TLeveringEdit::SmsProposal() const {
  // The cast is needed because Rec() is not const; the record is only read here.
  const TLeveringRecord& l = const_cast<TLeveringEdit*>(this)->Rec();
  const double date = DDatoInn->GetDateTime() >= kReceivedDateSet ? DDatoInn->GetDateTime()
                                                                   : l.LeveringsDato;
  // Builds date, delivery number, variety, crates and unit, in the pattern "date: Levering 1234
  // variety 12 stk unit". The crates are rounded to a whole number, so 12.5 becomes 13.
  return DateText(true, true, static_cast<std::int32_t>(std::floor(date))) + ": Levering " +
         std::to_string(ENr->GetInt()) + " " + TrimText(FKUnderGruppe->Text()) + " " +
         std::to_string(static_cast<std::int64_t>(std::llround(Crates()))) + " stk " +
         TrimText(FKEnhet->Text());
}

void TLeveringEdit::BtnSendSMSClick() {
  auto member = std::make_unique<TMedlemRecord>();
  // The tests run from left to right, so the record is fetched only with a table and a member, and
  // the mobile number is read only after a successful fetch. All four failures give the same
  // message.
  if (!dBMedlem || Rec().MedlemFp <= 0 || !dBMedlem->GetRecord(Rec().MedlemFp, member.get()) ||
      TrimText(member->Mobil.get()).empty()) {
    UiBridge().MessageDlg(
        "¦Har ikke registert mobilnummer, kan ikke sende SMS¦Have no mobile no, can not send "
        "SMS¦Har ikkje mobilnummer, kan ikkje senda SMS",
        TMsgDlgType::Error, mbOK);
    return;
  }
  TTlfNrList recipients;
  recipients.AddNumbers(member->Mobil.get(), Rec().MedlemFp,
                        TrimText(member->ForNavn.get()) + " " + TrimText(member->EtterNavn.get()));
  // A number that is filled in can still be one the list does not accept, so the list is counted
  // before the editor opens.
  if (recipients.Count() == 0) {
    UiBridge().MessageDlg("¦Ingen gyldige telefonnummer¦No valid telephone numbers found¦¦",
                          TMsgDlgType::Error, mbOK);
    return;
  }
  TEditSMS sms(this, nullptr, recipients, SmsProposal(), "");
  sms.ShowModal();
  auto* log = dynamic_cast<TdBMelding*>(TableList.Find("Melding"));
  // Logged only when the message was sent and the log table is found. The text comes from the
  // editor, as the user may have changed the proposal.
  if (sms.WasSent() && log)
    log->LogMessage(recipients.NumbersText(), sms.GetMessageText(), sms.SenderText(),
                    recipients.Count(), sms.SmsCount(), sms.GetResultText());
}
