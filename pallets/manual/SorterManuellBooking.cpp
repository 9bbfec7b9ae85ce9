// The manual sorting station's pallets: a new or an existing pallet is made
// with its lines and checked in the pallet edit form; a saved pallet is
// counted at its position and booked as crates into the running sorting on
// the line of the position's price group; the finish books the rest crates
// and starts the next sorting.

#include <QPointer>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "foundation/lib/Clock.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "orders/MyBestilling.h"
#include "pallets/MyFraktBrev.h"
#include "pallets/MyPalle.h"
#include "pallets/MyPalleItem.h"
#include "pallets/edit/PalleEdit.h"
#include "pallets/manual/ManualSortingCalc.h"
#include "pallets/manual/SorterManuellTilPalle.h"
#include "pallets/manual/SorterManuellTilPalleFerdig.h"
#include "records/orders/BestillingRecord.h"
#include "records/pallets/PalleItemRecord.h"
#include "records/pallets/PalleRecord.h"
#include "sorting/MySortering.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/Myedits.h"

namespace {

// A whole number typed or shown in a field; Ok false for anything else.
std::int32_t BookingWhole(const std::string& Text, bool& Ok) {
  // The number must use up the whole trimmed text: "12" gives 12, while "12a", "1.5", an empty
  // field and a value beyond 32 bits give 0 with Ok false.
  const std::string t = TrimText(Text);
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), value);
  Ok = !t.empty() && error == std::errc() && end == t.data() + t.size();
  return Ok ? value : 0;
}

void ShowBookingError(QWidget*, const std::string& Text) {
  UiBridge().MessageDlg(Text, TMsgDlgType::Error, mbOK);
}

}  // namespace

void TSorterManuellTilPalle::BtnFinishPalletClick(int N) {
  FyllEksisterende = false;
  MakePallet(N);
}

void TSorterManuellTilPalle::BtnFillPalletClick(int N) {
  FyllEksisterende = true;
  MakePallet(N);
}

// Fills the caller's buffer and writes nothing; Buffer must point to a TPalleItemRecord. Item and
// delivery are parameters because rest crates belong to the previous ones, while the waybill line
// comes from the position as it is now.
void TSorterManuellTilPalle::FillPalletLine(void* Buffer, std::int32_t PalleFp, std::int32_t Count,
                                            const TVareRecord& Item, const TLeveringRecord& Delivery,
                                            int N) const {
  const TManualSortingPosition& p = Pos[static_cast<std::size_t>(N)];
  auto& l = *static_cast<TPalleItemRecord*>(Buffer);
  dBPalleItem->InitRecord(&l);
  l.PalleFp = PalleFp;
  l.Antall = Count;
  l.VareFp = Item.Header.RecNo;
  l.VareNavn.set(Item.Navn.get());
  l.Enhet.set(Item.Enhet.get());
  l.KgPrEnhet = Item.KgPrEnhet;
  l.LevFp = Delivery.Header.RecNo;
  l.LevNr = Delivery.LeveringNr;
  l.UnderGruppe.set(Delivery.Undergruppe.get());
  l.MedlemFp = Delivery.MedlemFp;
  l.MedlemNr = Delivery.MedlemNr;
  l.MedlemNavn.set(Delivery.ProdusentNavn.get());
  l.FraktBrevItemFp = p.FraktBrevItemFp;
  l.FraktBrevNr = p.FraktBrevNr;
}

// Runs the checks that can stop the booking, then stores the pallet and its lines and opens the
// edit form on them. The position's counts and the sorting's crates follow only in OnPalletSaved;
// OnPalletCancelled takes out what was stored here.
void TSorterManuellTilPalle::MakePallet(int N) {
  if (N < 1 || N > Positions || !dBPalle || !dBPalleItem) return;
  TManualSortingPosition& p = Pos[static_cast<std::size_t>(N)];
  if (p.PrisGruppeSortering.Header.RecNo <= 0) {
    ShowBookingError(this, "¦Prisgruppe for sortering er ikke valgt¦Sorting price group not selected¦"
                           "Prisgruppe for sortering er ikkje valgt¦¦");
    p.ComboPrisGrSorter->setFocus();
    return;
  }
  // The sorting open in its form would write its older crates over the
  // crates of a pallet booked meanwhile: no pallet until it is closed.
  if (SortingForm && !SortingForm->Closed() && SortingForm->isVisible()) {
    ShowBookingError(this, "¦Lagre eller lukk sorteringen først¦Save or close the sorting first"
                           "¦Lagre eller lukk sorteringa først¦¦");
    SortingForm->raise();
    SortingForm->activateWindow();
    return;
  }
  // The line of the sorting is found before anything is made: a pallet
  // made for a price group the sorting cannot take would be saved and the
  // grower left uncredited.
  if (FindSortingLine(N) == 0) return;

  bool firstLine = true;
  std::int32_t existing = 0;
  auto pallet = std::make_unique<TPalleRecord>();
  if (!FyllEksisterende) {
    dBPalle->InitRecord(pallet.get());
  } else {
    // The pallet may already have its main line, so lines added to it get Hovedlinje 0. On a new
    // pallet the first line gets 1.
    firstLine = false;
    std::string text;
    if (!AskShortStr(this, "¦Palle nummer¦Pallet number¦¦ ", "¦Fyll palle¦Fill pallet¦¦", text)) return;
    bool ok = false;
    const std::int32_t number = BookingWhole(text, ok);
    if (!ok) {
      ShowBookingError(this, LanText("¦Ikke gyldig pallenummer i¦Not valid pallet number in¦Ikkje gylding pallenummer i¦¦ ") + text);
      return;
    }
    const std::int32_t fp = dBPalle->FindPalletFp(number, 0);
    if (fp <= 0) {
      ShowBookingError(this, LanText("¦Fant ikke palle med nummer¦Could not find pallet number¦Fant ikkje palle med nummer¦¦ ") + text);
      return;
    }
    if (!dBPalle->ReadRecordMode2(fp, pallet.get())) return;
    existing = dBPalle->GetPackageCount(*pallet);
    // Days are compared without their time: 45000.3 and 45000.9 are the same day. On another day
    // the old date goes into the note before DatoLaget is overwritten, or it would be lost.
    if (std::floor(pallet->DatoLaget) != std::floor(NowDateTime())) {
      const std::string note = LanText("¦Laget¦Created¦Laga¦¦ ") + DateText(false, true, pallet->DatoLaget) +
                               LanText(", ¦fyllt på¦added¦fyllt på¦¦ ") + DateTimeText(false, NowDateTime()) +
                               "\r\n" + pallet->Merknad.get();
      pallet->Merknad.set(note);
      pallet->DatoLaget = NowDateTime();
    }
  }
  // Crates that fill the pallet: with 40 per pallet, 5 rest crates and 10 already there, 40 - 5 -
  // 10 = 25. Rest crates are taken off because they get a line of their own.
  std::int32_t count = p.Vare.AntPrPalle - p.RestKasser - existing;
  bool todoOk = false;
  const std::int32_t todo = BookingWhole(p.EToDo->GetStr(), todoOk);
  // With 25 to fill and 12 left on the order, only 12 go on. A field showing "---" fails the parse
  // and sets no limit.
  if (p.FraktBrevItemFp > 0 && todoOk && todo < count) {
    ShowBookingError(this, "¦Pakking mot bestilling er ferdig før pallen er full, antall på pallen er justert"
                           "¦Packing for order is finished with less pallet, number of boxes is adjusted¦¦");
    count = todo;
  }
  // A pallet that packs more kg than the delivery has left asks before
  // anything is made.
  if (!DeliveryKgAgreed(count * p.Vare.KgPrEnhet)) return;
  pallet->LagetFra.set("Manualsort: " + p.PrisGruppeSortering.Navn.get() + " " +
                       std::to_string(AktivLevering.LeveringNr) + " " + AktivLevering.ProdusentNavn.get());
  if (p.FraktBrevFp > 0) {
    pallet->DatoSendt = p.FraktBrevDato;
    pallet->FraktBrevFp = p.FraktBrevFp;
  }
  // The pallet is stored at once: it gets its number and stays ours.
  if (!dBPalle->WriteKeepLock(pallet.get())) return;

  // The save and cancel handlers run after this method has returned, so the record numbers they
  // need are collected here.
  TManualSortingPallet made;
  made.Position = N;
  made.Existing = FyllEksisterende;
  made.PalleFp = pallet->Header.RecNo;
  auto line = std::make_unique<TPalleItemRecord>();
  if (p.RestKasser > 0) {
    FillPalletLine(line.get(), made.PalleFp, p.RestKasser, p.ForrigeVare, ForrigeLevering, N);
    line->Hovedlinje = firstLine ? 1 : 0;
    // The number is noted only after a successful write; stock booking and undo pass over numbers
    // that are not above 0.
    if (dBPalleItem->WriteRecord(line.get())) made.RestLineFp = line->Header.RecNo;
    // Crates added to a pallet in store go into stock as the pallet form
    // books them; a new pallet's go in when it is saved.
    if (made.Existing && made.RestLineFp > 0)
      BookPalletStock(*pallet, p.ForrigeVare.Header.RecNo, p.RestKasser);
    firstLine = false;
  }
  FillPalletLine(line.get(), made.PalleFp, count, p.Vare, AktivLevering, N);
  // The new crates are the main line only on a new pallet without rest crates.
  line->Hovedlinje = firstLine ? 1 : 0;
  if (dBPalleItem->WriteRecord(line.get())) made.NewLineFp = line->Header.RecNo;
  if (made.Existing && made.NewLineFp > 0) BookPalletStock(*pallet, p.Vare.Header.RecNo, count);

  const QPoint at = pos();
  auto* form = dynamic_cast<TPalleEdit*>(dBPalle->CreateEditFormForCopy(
      nullptr, nullptr, at.y() + 80, at.x() + 90, pallet.get(), std::string(), !made.Existing));
  if (!form) return;
  // The station tells the waybill about the pallet itself when it is tied
  // to one.
  form->UpdateWaybillsOnSave = false;
  form->TranspBuyerRef = p.EOrdreNr->GetStr();
  form->TranspReceiverName = p.EBuyerName->GetStr();
  form->TranspReceiverAddress = p.KjoperAdresse;
  form->TranspReceiverPostNo = p.KjoperPostNr;
  form->TranspReceiverPlace = p.KjoperSted;
  form->TranspViaName = p.EDeliverToName->GetStr();
  form->TranspViaAddress = p.LeveresTilAdresse;
  form->TranspViaPostNo = p.LeveresTilPostNr;
  form->TranspViaPlace = p.LeveresTilSted;
  form->ShowTransportLabelButtons(!TrimText(form->TranspReceiverName).empty());
  form->setWindowTitle(QString::fromStdString(made.Existing ? "Existing Pallet" : "New Pallet"));
  // OnPalletSaved counts the crates of this row; with -1 it counts none there, and no count field
  // gets the focus.
  std::int32_t row = -1;
  if (!form->FindLineRow(made.NewLineFp, row)) {
    row = -1;
    ShowBookingError(this, "BtnFillPallet1Click: Can not find PalleItemfp for current record " +
                               std::to_string(made.NewLineFp));
  }
  made.LineIndex = row;
  pallet_ = made;
  // QPointer turns null when the station is destroyed, so a form that outlives it does nothing in
  // its handlers.
  QPointer<TSorterManuellTilPalle> self(this);
  form->OnEditSaved = [self](QObject*, TdBEdit* Form) {
    if (self) self->OnPalletSaved(dynamic_cast<TPalleEdit*>(Form));
  };
  form->OnEditCancelled = [self](QObject*, TdBEdit* Form) {
    if (self) self->OnPalletCancelled(dynamic_cast<TPalleEdit*>(Form));
  };
  form->LevKasse.TakeDeliveryPackages(AktivLevering.Header.RecNo);
  form->move(at.x() + 20, at.y() + 380);
  // BtnSaveSorteringClick looks here and does not open the sorting while the pallet is open.
  PalletForm = form;
  form->show();
  if (row >= 0) form->FocusLineCount(row);
}

// True without a question when no weight is known, the pallet has no kg or it fits. With 1000 kg
// delivered and 700 sorted, 20 of them overweight, 1000 - 680 = 320 kg are left, so a pallet of
// 400 kg asks.
bool TSorterManuellTilPalle::DeliveryKgAgreed(double PalletKg) {
  // What the delivery weighed (or was estimated at), less the kg of the
  // crates its sorting has counted so far (without their overweight, as the
  // pallet's kg are counted).
  const double delivered = AktivLevering.KgVegd > 0 ? AktivLevering.KgVegd : AktivLevering.KgEstimert;
  if (delivered <= 0 || PalletKg <= 0) return true;
  const double left = delivered - (AktivSortering.KgSortert - AktivSortering.KgOvervekt);
  // The 0.001 absorbs the rounding of doubles when a pallet uses up the delivery exactly.
  if (PalletKg <= left + 0.001) return true;
  return UiBridge().MessageDlg(LanText("¦Pallen blir¦The pallet holds¦Pallen blir¦¦ ") + FloatText(0, PalletKg) +
                                   " kg, " +
                                   LanText("¦leveringen har igjen¦the delivery has left¦leveringa har att¦¦ ") +
                                   FloatText(0, std::max(left, 0.0)) + " kg\r\n\r\n" +
                                   LanText("¦Fortsette¦Continue¦¦ ?"),
                               TMsgDlgType::Confirmation, mbYes | mbNo) == mrYes;
}

// Books a saved pallet: raises the position's counts by the new line as the form now has it,
// refreshes what the order lacks and adds the crates to the sorting. The row counted is that of
// the new crates, not of the rest crates. OnPalletCancelled ends here too when a printed label
// stands.
void TSorterManuellTilPalle::OnPalletSaved(TPalleEdit* Form) {
  if (!Form) return;
  const TManualSortingPallet made = pallet_;
  const int n = made.Position;
  if (n < 1 || n > Positions) return;
  TManualSortingPosition& p = Pos[static_cast<std::size_t>(n)];
  std::int32_t c = made.LineIndex >= 0 ? Form->GetRowPackages(made.LineIndex) : 0;
  bool ok = false;
  p.EAnt->SetInt(BookingWhole(p.EAnt->GetStr(), ok) + c);
  // Kg is worked out from the new total, not added up: 25 crates of 10 kg show 250.
  p.EKg->SetFloat(BookingWhole(p.EAnt->GetStr(), ok) * p.Vare.KgPrEnhet);
  // The existing pallet may hold crates of this item that are tied to no waybill line. They are
  // tied to the position's line and counted too; lines of another item or already tied are passed
  // over.
  if (made.Existing && p.FraktBrevFp > 0 && dBPalleItem) {
    auto line = std::make_unique<TPalleItemRecord>();
    for (std::int32_t r = 0; r < Form->GetLineCount(); ++r) {
      TPalleEditRow row;
      if (!Form->GetLine(r, row) || row.LineFp <= 0 || Form->GetRowPackages(r) <= 0) continue;
      if (!dBPalleItem->GetRecord(row.LineFp, line.get())) continue;
      if (line->FraktBrevItemFp != 0 || line->VareFp != p.Vare.Header.RecNo) continue;
      if (!dBPalleItem->ReadRecordMode2(row.LineFp, line.get())) continue;
      line->FraktBrevItemFp = p.FraktBrevItemFp;
      if (dBPalleItem->WriteRecord(line.get())) c += line->Antall;
    }
  }
  if (p.FraktBrevFp > 0) {
    if (dBFraktBrev) dBFraktBrev->UpdateFromPallet(made.PalleFp);
    auto order = std::make_unique<TBestillingRecord>();
    if (dBBestilling && dBBestilling->GetRecord(p.BestillingFp, order.get())) {
      const std::int32_t todo = static_cast<std::int32_t>(std::lround(order->Antall - order->AntallPakket));
      p.EToDo->SetInt(todo);
      // A filled order gives up the waybill link, so the next pallet is not booked on it.
      // BestillingFp stays, and the timer goes on showing the remaining count.
      if (todo <= 0) {
        p.FraktBrevFp = 0;
        p.FraktBrevNr = 0;
        p.FraktBrevItemFp = 0;
        p.FraktBrevDato = 0;
        p.EFraktBrev->SetStr("");
        p.EVare->SetEditable(true);
      }
    }
  }
  // The rest crates are on a pallet now; kept here they would go on the next one too.
  p.RestKasser = 0;
  std::memset(&p.ForrigeVare, 0, sizeof p.ForrigeVare);
  AddCratesToSorting(n, c);
  LockDeliveryChoice();
}

// Takes back what MakePallet stored before the form opened. An existing pallet loses only the
// added lines and their stock; a new pallet goes with all its lines, and MakePallet has booked no
// stock for it.
void TSorterManuellTilPalle::OnPalletCancelled(TPalleEdit* Form) {
  if (!Form) return;
  const TManualSortingPallet made = pallet_;
  if (AskKeepPalletOfPrintedLabel(Form) != TPrintedLabelAnswer::Undo) {
    // The printed label stands on the pallet: booked as if saved.
    OnPalletSaved(Form);
    return;
  }
  if (!dBPalle || !dBPalleItem) return;
  if (made.Existing) {
    for (const std::int32_t fp : {made.RestLineFp, made.NewLineFp})
      if (fp > 0) DeletePalletLineAndStock(fp, Form->Pallet());
  } else if (made.PalleFp > 0) {
    // The lines are asked from the table, so lines beyond the two noted in pallet_ go too, and
    // they go before the pallet they point to.
    for (const std::int32_t fp : dBPalleItem->LinesOfPallet(made.PalleFp))
      dBPalleItem->DeleteRecord(fp, 0, 0, 0, std::string());
    if (dBPalle->DeleteRecord(made.PalleFp, 0, 0, 0, std::string())) dBPalle->ReportDeleted(made.PalleFp);
  }
}

// Gives 0 when the position has no line; Report decides only whether the user is told why. A line
// may be opened in Sortering for the price group, which changes the record in memory, so the
// caller has to write it.
int TSorterManuellTilPalle::FindSortingLineIn(TSorteringRecord& Sortering, int N, bool Report) {
  if (N < 1 || N > SorteringUtganger) {
    if (Report) ShowBookingError(this, LanText("¦Palleindeks feil¦Pallet index error¦¦") + " (" + std::to_string(N) + ")");
    return 0;
  }
  const TManualSortingPosition& p = Pos[static_cast<std::size_t>(N)];
  if (p.PrisGruppeSortering.Header.RecNo <= 0) {
    if (Report) ShowBookingError(this, "¦Prisgruppe er tom¦Price group is empty¦¦");
    return 0;
  }
  if (p.Vare.Header.RecNo <= 0) {
    if (Report) ShowBookingError(this, "¦Vare mangler¦Item missing¦¦");
    return 0;
  }
  TManualSortingLine line;
  line.PrisGruppeFp = p.PrisGruppeSortering.Header.RecNo;
  line.PrisGruppeNavn = p.PrisGruppeSortering.Navn.get();
  line.Klasse = static_cast<std::uint8_t>(p.PrisGruppeSortering.Klasse);
  line.VareFp = p.Vare.Header.RecNo;
  line.KgPrEnhet = p.Vare.KgPrEnhet;
  line.VareNavn = p.Vare.Navn.get();
  const int j = FindOrOpenSortingLine(Sortering, line);
  if (j == 0 && Report)
    ShowBookingError(this, "¦INGEN LEDIGE PLASSER I SORTERING, LAGRE OG START PÅ NYTT¦NO SPARE SORTING POSITIONS, "
                           "SAVE AND RESTART¦¦");
  return j;
}

int TSorterManuellTilPalle::FindSortingLine(int N) { return FindSortingLineIn(AktivSortering, N, true); }

// Puts the crates on the sorting line of the position and stores the sorting at once, keeping its
// lock for the next pallet.
void TSorterManuellTilPalle::AddCratesToSorting(int N, std::int32_t Count) {
  if (!dBSortering || AktivSortering.Header.RecNo <= 0) return;
  // The lock flag is cleared when the sorting form is saved or cancelled; the stored sorting is
  // then read and locked again before crates are added.
  if (!TdbView::IsLockedByMe(&AktivSortering) &&
      !dBSortering->ReadAndLock(AktivSortering.Header.RecNo, &AktivSortering))
    return;
  const int j = FindSortingLine(N);
  if (j == 0) return;
  AddCratesToSortingLine(AktivSortering, j, Count);
  AktivSortering.SluttTid = NowDateTime();
  dBSortering->WriteKeepLock(&AktivSortering);
}

void TSorterManuellTilPalle::LockDeliveryChoice() {
  BtnFinnInnlevering->setEnabled(false);
  BtnSelectLevering->setEnabled(false);
  BtnNyLevering->setEnabled(false);
  BtnFerdig->setEnabled(true);
}

// Asks for the crates left at each position and starts the next sorting. They wait in RestKasser
// until MakePallet puts them on a line of their own. Any answer but OK leaves everything as it
// was.
void TSorterManuellTilPalle::BtnFerdigClick() {
  TSorterManuellTilPalleFerdig dialog(this);
  dialog.SetFreeOnClose(false);
  for (int n = 1; n <= Positions; ++n) {
    const TManualSortingPosition& p = Pos[static_cast<std::size_t>(n)];
    // Without an item EVare may show the click text, which must not pass for an item name.
    const std::string item = p.Vare.Header.RecNo > 0 ? p.EVare->GetStr() : std::string();
    dialog.EVare[static_cast<std::size_t>(n)]->SetStr(item);
    dialog.LEnhet[static_cast<std::size_t>(n)]->setText(p.LEnhet->text());
    if (TrimText(item).empty())
      dialog.ERest[static_cast<std::size_t>(n)]->SetStr("");
    else
      dialog.ERest[static_cast<std::size_t>(n)]->SetInt(p.RestKasser);
  }
  if (dialog.ShowModal() != mrOk) return;
  for (int n = 1; n <= Positions; ++n) {
    bool ok = false;
    const std::int32_t rest = BookingWhole(dialog.ERest[static_cast<std::size_t>(n)]->GetStr(), ok);
    Pos[static_cast<std::size_t>(n)].RestKasser = ok && rest > 0 ? rest : 0;
  }
  ResetAfterFinish();
}

void TSorterManuellTilPalle::ResetAfterFinish() {
  BtnFinnInnlevering->setEnabled(true);
  BtnSelectLevering->setEnabled(true);
  BtnNyLevering->setEnabled(true);
  BtnFerdig->setEnabled(false);
  LMedlem->setText(QString());
  // The next pallet books the rest crates on this delivery and on the position's ForrigeVare, so
  // both are kept before another delivery is chosen.
  ForrigeLevering = AktivLevering;
  for (int n = 1; n <= Positions; ++n) {
    TManualSortingPosition& p = Pos[static_cast<std::size_t>(n)];
    p.EAnt->SetStr("");
    p.EKg->SetStr("");
    p.ForrigeVare = p.Vare;
  }
  // AktivLevering has not changed, so the next sorting is for the same delivery until another is
  // loaded.
  StartSorting();
}
