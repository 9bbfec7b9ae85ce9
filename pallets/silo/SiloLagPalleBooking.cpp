// The pallets packed from a silo: a new pallet or an existing one filled,
// its line, its edit form; a saved pallet booked out of the silo as one
// silo movement and counted; a cancelled one taken back.

#include <QPointer>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "codes/CodeFields.h"
#include "codes/MyFK.h"
#include "deliveries/MySilo.h"
#include "deliveries/SiloFrameScreens.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/UiBridge.h"
#include "foundation/lib/uLogging.h"
#include "members/MedlemCalc.h"
#include "orders/MyBestilling.h"
#include "pallets/MyFraktBrev.h"
#include "pallets/MyPalle.h"
#include "pallets/MyPalleItem.h"
#include "pallets/edit/PalleEdit.h"
#include "pallets/silo/SiloLagPalle.h"
#include "pallets/silo/SiloPalletCalc.h"
#include "records/codes/FKRecord.h"
#include "records/pallets/PalleItemRecord.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/Myedits.h"

namespace {

void ShowError(const std::string& Text) { UiBridge().MessageDlg(Text, TMsgDlgType::Error, mbOK); }

// A whole number typed; Ok false for anything else.
std::int32_t TypedWhole(const std::string& Text, bool& Ok) {
  const std::string t = TrimText(Text);
  Ok = false;
  // Nine digits at most keeps the sum inside 32 bits: 999999999 fits, while a ten-digit number
  // might not. An empty text leaves Ok false, so callers must test Ok and not the returned 0.
  if (t.empty() || t.size() > 9) return 0;
  std::int32_t value = 0;
  for (const char c : t) {
    // A sign, a decimal point or a dash refuses the whole text, so "-3", "2.5" and "----" all give
    // Ok false.
    if (c < '0' || c > '9') return 0;
    value = value * 10 + (c - '0');
  }
  Ok = true;
  return value;
}

std::string UserName() { return TrimText(CurrentUser.Name.get()); }

}  // namespace

// ---------------------------------------------------------------------------
// Making a pallet

TPalleEdit* TSiloLagPalle::MakePallet(bool Existing) {
  // A pallet needs both a chosen delivery and a chosen silo, since the line, the origin text and
  // the later silo movement are all made from them.
  if (!dBPalle || !dBPalleItem || Levering.Header.RecNo <= 0 || SiloFrame->SiloFp() <= 0)
    return nullptr;
  FyllEksisterende = Existing;
  // Noted before any question is put to the packer; the saved pallet's rate is worked out from
  // this time.
  PalleStartTid = NowDateTime();
  bool firstLine = true;

  // Nothing left to pack for the order: the packer may go on for store.
  if (Bestilling.Header.RecNo > 0 && !ForLager) {
    bool ok = false;
    const std::int32_t toDo = TypedWhole(EKasserToDo->GetStr(), ok);
    // Also true when the field holds no plain number. With 100 crates ordered and 103 made,
    // OnPalletSaved shows "-3", which TypedWhole refuses, so the packer is asked just as for 0.
    if (!ok || toDo < 1) {
      if (UiBridge().MessageDlg(
              "¦Ingen kasser gjenstår og du er egentlig ferdig, vil du produsere paller for lager "
              "(ikke fraktbrev)¦No boxes to do, do want to make another pallet for store (NOT "
              "Consignment)¦Ingen kassar gjenstår og du er egentlig ferdig, vil du produsera "
              "paller for lager (ikkje fraktbrev)¦¦",
              TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes)
        return nullptr;
      SwitchToStore();
      SetToDo("---");
    }
  }

  // A snapshot of the silo, the delivery and the item's kg. The edit form is not waited for, and
  // the choice in the silo frame can change while it is open; saving must still book on the silo
  // and delivery the pallet was started from.
  TSiloPallet made;
  made.Existing = Existing;
  made.PalleStartTid = PalleStartTid;
  made.KgPrEnhet = Vare.KgPrEnhet;
  made.SiloFp = SiloFrame->SiloFp();
  made.SiloText = SiloFrame->SiloText();
  made.DeliveryFp = Levering.Header.RecNo;
  const double now = NowDateTime();
  std::int32_t existing = 0;
  auto pallet = std::make_unique<TPalleRecord>();
  if (!Existing) {
    dBPalle->InitRecord(pallet.get());
    pallet->Merknad.set(SiloNewPalletNote(UserName(), made.SiloText, now, Levering.LeveringNr,
                                          Levering.Undergruppe.get()));
    // The pallet type follows the sales organisation, the waybill's first and the item's when the
    // waybill gives none. A code that is not found, or one with type 0, leaves the type InitRecord
    // gave.
    std::string salesOrg = FraktBrev.Header.RecNo > 0 ? TrimText(FraktBrev.SalgOrg.get()) : "";
    if (salesOrg.empty()) salesOrg = TrimText(Vare.SalgsOrg.get());
    if (dBFK && !salesOrg.empty()) {
      auto code = std::make_unique<TFKRecord>();
      if (dBFK->GetCode("SS", salesOrg, code.get()) && SalgsOrgPalleType(*code) != 0)
        pallet->PalleType = static_cast<std::uint8_t>(SalgsOrgPalleType(*code));
    }
  } else {
    // A line added to an existing pallet is not its main line, so FillPalletLine stores Hovedlinje
    // 0.
    firstLine = false;
    std::string text;
    if (!AskShortStr(this, "¦Palle nummer¦Pallet number¦¦ ", "¦Fyll palle¦Fill pallet¦¦", text))
      return nullptr;
    bool ok = false;
    const std::int32_t number = TypedWhole(text, ok);
    if (!ok || number <= 0) {
      ShowError(LanText("¦Ikke gyldig pallenummer i¦Not valid pallet number in¦Ikkje gylding "
                        "pallenummer i¦¦ ") +
                text);
      return nullptr;
    }
    const std::int32_t fp = dBPalle->FindPalletFp(number, 0);
    if (fp <= 0 || !dBPalle->ReadRecordMode2(fp, pallet.get())) {
      ShowError(LanText("¦Fant ikke palle med nummer¦Could not find pallet number¦Fant ikkje "
                        "palle med nummer¦¦ ") +
                text);
      return nullptr;
    }
    // Copied before the date, note, waybill and origin are changed below, because
    // OnPalletCancelled writes this copy back.
    made.Before = *pallet;
    // Counted before the new line is stored, so the packages about to be added are not taken for
    // packages already there.
    existing = dBPalle->GetPackageCount(*pallet);
    // The whole part of a date-time is the day: 45000.33 and 45000.60 are the same day and change
    // nothing. On another day the note is made first, while DatoLaget still holds the old date.
    if (std::floor(pallet->DatoLaget) != std::floor(now)) {
      pallet->Merknad.set(SiloPalletDateNote(pallet->DatoLaget, now, pallet->Merknad.get()));
      pallet->DatoLaget = now;
    }
    // Builds on the note as it stands now, so a date note added just above is kept.
    pallet->Merknad.set(SiloAddedToPalletNote(UserName(), made.SiloText, now, pallet->Merknad.get()));
  }
  // This holds for a filled pallet too: filled for store, it loses the waybill and sent date it
  // had. Cancelling restores them from made.Before.
  if (ForLager) {
    pallet->DatoSendt = 0;
    pallet->FraktBrevFp = 0;
  } else {
    pallet->DatoSendt = FraktBrev.Dato;
    pallet->FraktBrevFp = FraktBrev.Header.RecNo;
  }
  pallet->TransportTemp = Vare.Temperatur;
  pallet->LagetFra.set(SiloPalletOrigin(made.SiloText, SiloInnUt.PrisGruppeNavn.get(),
                                        Levering.LeveringNr, Levering.ProdusentNavn.get()));
  // The pallet is stored at once: it gets its number and stays ours.
  if (!dBPalle->WriteKeepLock(pallet.get()) || pallet->Header.RecNo <= 0) {
    ShowError("¦Pallen kunne ikke lagres¦The pallet could not be stored¦Pallen kunne ikkje "
              "lagrast¦¦");
    return nullptr;
  }
  made.PalleFp = pallet->Header.RecNo;
  made.PalleNr = pallet->PalleNr;

  made.OrderFp = ForLager ? 0 : Bestilling.Header.RecNo;
  // With 0 here OnPalletSaved leaves the pallet's other lines unlinked, as a pallet for store must
  // not land on the order's waybill line.
  made.FraktBrevItemFp = ForLager ? 0 : Bestilling.FraktBrevLinjeFp;
  made.OrderVareFp = Bestilling.VareFp;
  const std::int32_t count = SiloPalletLineCount(Vare.AntPrPalle, existing);
  made.LineFp = FillPalletLine(made.PalleFp, count, made.FraktBrevItemFp, firstLine);
  // Packages added to a pallet in store go into stock as the pallet form
  // books them; a new pallet's go in when it is saved.
  if (Existing && made.LineFp > 0) BookPalletStock(*pallet, Vare.Header.RecNo, count);

  const QPoint at = pos();
  auto* form = dynamic_cast<TPalleEdit*>(dBPalle->CreateEditFormForCopy(
      nullptr, nullptr, at.y() + 80, at.x() + 90, pallet.get(), std::string(), !Existing));
  if (!form) return nullptr;
  std::int32_t row = -1;
  // The row tells OnPalletSaved where to read the final count. When it is not found, -1 makes
  // saving fall back on the stored line, and no row gets the focus below.
  if (!form->FindLineRow(made.LineFp, row)) {
    row = -1;
    ShowError("BtnFillPallet1Click: Can not find PalleItemfp for current record " +
              std::to_string(made.LineFp));
  }
  made.LineIndex = row;
  // The waybill is told about the pallet here, once it is saved.
  form->UpdateWaybillsOnSave = false;
  form->ShowTransportLabelButtons(FraktBrev.Header.RecNo > 0 && !ForLager);
  if (!ForLager) {
    form->TranspSenderName = FraktBrev.SupplierName.get();
    form->TranspSenderAddress = FraktBrev.SupplierAdr.get();
    form->TranspSenderPostNo = FraktBrev.SupplierPostNr.get();
    form->TranspSenderPlace = FraktBrev.SupplierSted.get();
    form->TranspWaybillDate = std::floor(FraktBrev.Dato);
    form->TranspWaybillNo = FraktBrev.FraktBrevNr;
    form->TranspBuyerRef = FraktBrev.BestRef.get();
    form->TranspReceiverName = FraktBrev.BuyerName.get();
    form->TranspReceiverAddress = FraktBrev.BuyerAdr.get();
    form->TranspReceiverPostNo = FraktBrev.BuyerPostNr.get();
    form->TranspReceiverPlace = FraktBrev.BuyerSted.get();
    form->SalgsOrgKode = FraktBrev.SalgOrg.get();
    form->TranspViaName = FraktBrev.DeliverToName.get();
    form->TranspViaAddress = FraktBrev.DeliverToAdr.get();
    form->TranspViaPostNo = FraktBrev.DeliverToPostNr.get();
    form->TranspViaPlace = FraktBrev.DeliverToSted.get();
    form->ProductLabelExtraText = MottakerEtikett;
  }
  form->setWindowTitle(QString::fromStdString(Existing ? "Existing Pallet" : "New Pallet"));
  // The edit form is created without this form as owner and can outlive it; the guarded pointer
  // turns the handlers into no-ops then. The pallet's data is captured by copy because the local
  // is gone once this method returns.
  QPointer<TSiloLagPalle> self(this);
  form->OnEditSaved = [self, made](QObject*, TdBEdit* Form) {
    if (self) self->OnPalletSaved(dynamic_cast<TPalleEdit*>(Form), made);
  };
  form->OnEditCancelled = [self, made](QObject*, TdBEdit* Form) {
    if (self) self->OnPalletCancelled(dynamic_cast<TPalleEdit*>(Form), made);
  };
  // The delivery's crates on this pallet are counted by the silo, not by
  // the delivery's crate list.
  form->LevKasse.TakeDeliveryPackages(Levering.Header.RecNo);
  form->move(at.x() + 100, at.y() + 50);
  PalletForm = form;
  form->show();
  if (row >= 0) form->FocusLineCount(row);
  return form;
}

// The item, delivery and producer come from what is chosen in the form at this moment, not from a
// TSiloPallet, so the line has to be stored before the packer can change the choice.
std::int32_t TSiloLagPalle::FillPalletLine(std::int32_t PalleFp, std::int32_t Count,
                                           std::int32_t FraktBrevItemFp, bool FirstLine) {
  if (!dBPalleItem) return 0;
  auto l = std::make_unique<TPalleItemRecord>();
  dBPalleItem->InitRecord(l.get());
  l->PalleFp = PalleFp;
  l->Hovedlinje = FirstLine ? 1 : 0;
  l->VareFp = Vare.Header.RecNo;
  l->Antall = Count;
  l->VareNavn.set(Utf8Left(Vare.Navn.get(), 40));
  l->Enhet.set(Utf8Left(Vare.Enhet.get(), 16));
  l->KgPrEnhet = Vare.KgPrEnhet;
  l->Parti.set("");
  l->LevFp = Levering.Header.RecNo;
  l->LevNr = Levering.LeveringNr;
  l->UnderGruppe.set(Levering.Undergruppe.get());
  // The producer's own record is used when it was read, otherwise the details kept on the
  // delivery. The three fields share the same test so that record number, member number and name
  // come from one source.
  l->MedlemFp = Medlem.Header.RecNo > 0 ? Medlem.Header.RecNo : Levering.MedlemFp;
  l->MedlemNr = Medlem.Header.RecNo > 0 ? Medlem.MedlemsNr : Levering.MedlemNr;
  l->MedlemNavn.set(Utf8Left(Medlem.Header.RecNo > 0 ? MedlemName(Medlem) : Levering.ProdusentNavn.get(), 40));
  l->FraktBrevItemFp = ForLager ? 0 : FraktBrevItemFp;
  if (!dBPalleItem->WriteRecord(l.get())) return 0;
  return l->Header.RecNo;
}

// ---------------------------------------------------------------------------
// Saved: the silo movement and the totals

void TSiloLagPalle::OnPalletSaved(TPalleEdit* Form, const TSiloPallet& Made) {
  LogMsg("PalleEditFinishedSave:1 Starter");
  LogError("PalleEditFinishedSave: Starter");
  std::int32_t c = 0;
  // The packer can change the count in the edit form, so the form's row is read rather than the
  // count the line was made with.
  if (Form && Made.LineIndex >= 0) {
    c = Form->GetRowPackages(Made.LineIndex);
  } else if (dBPalleItem && Made.LineFp > 0) {
    // The line was not found in the form: its count as stored.
    auto line = std::make_unique<TPalleItemRecord>();
    if (dBPalleItem->ReadRecordMode2(Made.LineFp, line.get()) && TdbView::IsActive(line.get()))
      c = line->Antall;
  }
  // Kg per unit is the one noted when the pallet was started, but the two percentages are read
  // from their fields now, so a change made while the pallet form was open counts.
  const TSiloPalletKg kg = SiloPalletKg(c, Made.KgPrEnhet, EOvervektProsent->GetFloat(),
                                        EUtkastProsent->GetFloat());

  // A filled pallet's unlinked lines of the order's item go on the order's
  // waybill line.
  if (Made.Existing && Made.FraktBrevItemFp > 0 && Form && dBPalleItem) {
    auto line = std::make_unique<TPalleItemRecord>();
    for (std::int32_t r = 0; r < Form->GetLineCount(); ++r) {
      TPalleEditRow row;
      if (!Form->GetLine(r, row) || row.LineFp <= 0 || Form->GetRowPackages(r) <= 0) continue;
      if (!dBPalleItem->ReadRecordMode2(row.LineFp, line.get())) continue;
      // A line already on a waybill line keeps its link, and other items are left alone; only free
      // lines of the order's item are moved.
      if (line->FraktBrevItemFp != 0 || line->VareFp != Made.OrderVareFp) continue;
      line->FraktBrevItemFp = Made.FraktBrevItemFp;
      dBPalleItem->WriteRecord(line.get());
    }
  }
  // Comes after the links above are stored, so the waybill is updated from the pallet's lines as
  // they now stand.
  if (dBFraktBrev) dBFraktBrev->UpdateFromPallet(Made.PalleFp);

  // The silo movement: the kg packed, the overweight and the disposed kg
  // all leave the silo.
  LastRate = SiloPalletRate(kg.Total(), Made.PalleStartTid, SistPalleTid);
  std::string answer;
  // Amounts leaving the silo are negative: 500 kg packed is passed as -500. Without the movement
  // table nothing is booked and the answer stays empty, which ReportMovementRefused words as no
  // answer from the server.
  const bool booked =
      dBSiloInnUt &&
      dBSiloInnUt->AddMovement(Made.SiloFp, Made.DeliveryFp, -kg.Kg, LastRate, -kg.Overvekt,
                               -kg.Utkast, 0, "",
                               "¦Lag palle fra¦Create pallet from¦¦ " + Made.SiloText, &answer);
  if (booked) {
    // These sums grow only with booked movements. Rounding to two decimals at each step keeps
    // small binary errors from piling up over many pallets.
    EKgVare->SetFloat(RoundViaText(2, EKgVare->GetFloat() + kg.Kg));
    EKgOvervekt->SetFloat(RoundViaText(2, EKgOvervekt->GetFloat() + kg.Overvekt));
    EKgUtkast->SetFloat(RoundViaText(2, EKgUtkast->GetFloat() + kg.Utkast));
    EKgSum->SetFloat(
        RoundViaText(2, EKgVare->GetFloat() + EKgOvervekt->GetFloat() + EKgUtkast->GetFloat()));
  } else {
    ReportMovementRefused(Form && Form->Pallet().PalleNr > 0 ? Form->Pallet().PalleNr : Made.PalleNr,
                          answer);
  }

  // Crates, kg and pallets produced are counted even when the movement was refused, since the
  // pallet itself is saved. EKgTot can therefore be higher than EKgVare.
  EKasserDone->SetInt(EKasserDone->GetInt() + c);
  EKgTot->SetFloat(RoundViaText(2, EKgTot->GetFloat() + kg.Kg));
  std::string toDo = "----";
  if (!ForLager && Bestilling.Header.RecNo > 0 && dBBestilling) {
    double ordered = 0, made = 0;
    std::int32_t count = 0;
    if (dBBestilling->GetCrateProgress(Bestilling.Header.RecNo, ordered, made, count))
      toDo = std::to_string(RoundUpInt(ordered - made));
  }
  SetToDo(toDo);
  EAntPaller->SetInt(EAntPaller->GetInt() + 1);
  SistPalleTid = NowDateTime();
}

// Only reports: the pallet stays saved, and the text gives its number and the reason so that the
// missing movement can be traced, in the log as well as on the screen.
void TSiloLagPalle::ReportMovementRefused(std::int32_t PalleNr, const std::string& Answer) {
  const std::string reason =
      TrimText(Answer).empty()
          ? LanText("¦serveren svarte ikke¦the server did not answer¦tenaren svarte ikkje¦¦")
          : TrimText(Answer);
  const std::string text =
      LanText("¦Palle¦Pallet¦Palle¦¦ ") + std::to_string(PalleNr) +
      LanText(" ¦er lagret, men uttaket fra silo ble ikke bokført¦is saved, but the silo "
              "movement was not booked¦er lagra, men uttaket frå silo vart ikkje bokført¦¦: ") +
      reason;
  LogError("TSiloLagPalle: " + text);
  ShowError(text);
}

// ---------------------------------------------------------------------------
// Cancelled

void TSiloLagPalle::OnPalletCancelled(TPalleEdit* Form, const TSiloPallet& Made) {
  if (AskKeepPalletOfPrintedLabel(Form) != TPrintedLabelAnswer::Undo) {
    // The printed label stands on the pallet: booked as if saved.
    OnPalletSaved(Form, Made);
    return;
  }
  if (!dBPalle || !dBPalleItem) return;
  if (Made.Existing) {
    // MakePallet put the added packages into stock when the line was stored, so the line and its
    // stock are taken back together.
    if (Made.LineFp > 0 && Form) DeletePalletLineAndStock(Made.LineFp, Form->Pallet());
    else if (Made.LineFp > 0) dBPalleItem->DeleteRecord(Made.LineFp, 0, 0, 0, std::string());
    // The pallet's head goes back to what it was before it was filled here
    // (its note, date, waybill and origin).
    auto pallet = std::make_unique<TPalleRecord>();
    if (Made.PalleFp > 0 && dBPalle->ReadAndLock(Made.PalleFp, pallet.get()) &&
        TdbView::IsLockedByMe(pallet.get())) {
      // The header just read belongs to the lock held now, while the one in Before dates from the
      // first reading. Only the pallet's own fields go back. If the lock is not obtained, the head
      // is left as it is.
      const TRecordHeader header = pallet->Header;
      *pallet = Made.Before;
      pallet->Header = header;
      dBPalle->WriteRecord(pallet.get());
    }
  } else if (Made.PalleFp > 0) {
    // The lines go before the head, so that no line is left pointing to a deleted pallet; the
    // deletion is reported only when the head is really gone.
    for (const std::int32_t fp : dBPalleItem->LinesOfPallet(Made.PalleFp))
      dBPalleItem->DeleteRecord(fp, 0, 0, 0, std::string());
    if (dBPalle->DeleteRecord(Made.PalleFp, 0, 0, 0, std::string()))
      dBPalle->ReportDeleted(Made.PalleFp);
  }
}
