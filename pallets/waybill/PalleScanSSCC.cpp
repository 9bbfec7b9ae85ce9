/*
 * Takes a pallet from a scan or a typed number to a printed transport label and a sent date, for
 * one waybill fixed when the screen opens. Scans and typed numbers both end in HandlePallet, which
 * asks the server which line and waybill hold the pallet and stops if it belongs to another
 * waybill. A pallet on no line first goes through PutOnMatchingLine, which updates pallet lines,
 * stock, pallet, waybill line and order, and then reports the changed line through a callback. The
 * screen borrows the pallet table's OnBarcode handler while it exists, so construction and
 * destruction must stay paired.
 */
#include "pallets/waybill/PalleScanSSCC.h"

#include <QPushButton>

#include <cmath>
#include <memory>
#include <vector>

#include "foundation/entity/LoginProfile.h"
#include "foundation/entity/MyList.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/ConfigFiles.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/Sscc.h"
#include "foundation/net/dBLink.h"
#include "orders/MyBestilling.h"
#include "records/orders/BestillingRecord.h"
#include "pallets/MyFraktBrev.h"
#include "pallets/MyPalle.h"
#include "pallets/MyPalleItem.h"
#include "records/pallets/FraktbrevItemRecord.h"
#include "records/pallets/PalleItemRecord.h"
#include "records/pallets/PalleRecord.h"
#include "pallets/waybill/FraktBrevEdit.h"
#include "pallets/waybill/WaybillLoading.h"
#include "products/MyVare.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/FormBuilder.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/NamedControls.h"

namespace {

// The pallet's lines as the server lists them for the ramp: column 1 the
// quantity, 2 the item record number, 3 the waybill line record number.
constexpr std::int16_t kScanPalletLineList = 0;
// The column numbers passed to ScanCellInt in PutOnMatchingLine are fixed to this list format; a
// change of format means checking them too.
constexpr std::int16_t kScanPalletLineFormat = 1005;

// The result starts at 0, which callers read as "none": 0 in column 3 means no waybill line, and 0
// in column 1 adds no boxes.
std::int32_t ScanCellInt(const TStrFpList& List, std::int32_t Row, std::int32_t Col) {
  std::int32_t v = 0;
  ParseIntText(TrimText(List.SubString(Row, Col)), v);
  return v;
}

}  // namespace

// The output is one static shared by all instances of the screen, so a change made through the
// returned reference holds for every later label until it is set again.
TPalletLabelOutput& TPalleScanSSCC_PrintTransportLabel::LabelOutput() {
  static TPalletLabelOutput output{TPalletLabelOutput::Printer, {}};
  return output;
}

// The waybill is copied into fraktBrev_, so later edits to the caller's record don't reach this
// screen. The callback gets the record number of a waybill line once that line is saved.
TPalleScanSSCC_PrintTransportLabel::TPalleScanSSCC_PrintTransportLabel(
    QWidget* Owner, const TFraktBrevRecord& FraktBrev,
    std::function<void(std::int32_t LineFp)> LineChanged)
    : TMyOverlappedForm(Owner), fraktBrev_(FraktBrev), lineChanged_(std::move(LineChanged)) {
  setObjectName("PalleScanSSCC_PrintTransportLabel");
  SetLanCaptions("Skriv ut transportetiketter ved å skanne SSCC kode",
                 "Print transport label by scanning SSCC code",
                 "Skriv ut transportetikettar ved å skanna SSCC kode");
  TFormBuilder f(this);
  EPalleNr = NamedEdit(this, "EPalleNr", f.CharWidth(14), eInt);
  BtnFinn = NamedButton(this, "BtnFinn", "Finn", "Find", "Finn");
  f.Row("¦Manuelt palleNummer¦Manual pallet number¦Manuelt pallenummer¦¦", {EPalleNr, BtnFinn});
  CAddNewPallets = NamedCheck(this, "CAddNewPallets",
                              "Legg nye paller automatisk inn på riktig varelinje",
                              "Add new pallets to matching item-line",
                              "Legg nye pallar automatisk inn på rett varelinje");
  f.WideRow(CAddNewPallets);
  LInfo = new TMyLabel(this);
  LInfo->setObjectName("LInfo");
  LInfo->setMinimumWidth(f.CharWidth(50));
  f.WideRow(LInfo);
  LAntPaller = new TMyLabel(this);
  LAntPaller->setObjectName("LAntPaller");
  f.WideRow(LAntPaller);
  const auto buttons = f.Buttons({TButtonSpec{"¦FERDIG¦DONE¦FERDIG¦¦", [this] { close(); }, 0, 0,
                                              "BtnFerdig", ""}});
  BtnFerdig = buttons.empty() ? nullptr : buttons.front();
  f.Finish();

  {
    TIniFile ini(SettingsFile);
    CAddNewPallets->setChecked(ini.GetBool(AddNewPalletsKey, false));
  }
  // Cleared only after the stored setting is in the check box, so that filling the box at start
  // can't write the setting back; SaveSetting returns early while this is true.
  loading_ = false;
  connect(CAddNewPallets, &QCheckBox::toggled, this, [this] { SaveSetting(); });
  connect(BtnFinn, &QPushButton::clicked, this, [this] { BtnFinnClick(); });

  // The scans of pallet labels come here while the screen is open.
  if (dBPalle) {
    slotTable_ = dBPalle;
    // The earlier handler is kept so the destructor can put it back; this screen replaces it and
    // doesn't pass scans on to it.
    previousHandler_ = dBPalle->OnBarcode;
    dBPalle->OnBarcode = [this](TdbView&, std::int32_t Fp, const std::string& Code,
                                const std::string&) {
      // When the scan comes with a record number that can be read, the number and prefix are taken
      // from the pallet record. Otherwise the raw code is parsed as an SSCC.
      TPalleRecord p{};
      if (Fp > 0 && dBPalle && dBPalle->GetRecord(Fp, &p))
        HandlePallet(p.PalleNr, p.Gs1Prefix);
      else
        Scanned(Code);
    };
  }
}

TPalleScanSSCC_PrintTransportLabel::~TPalleScanSSCC_PrintTransportLabel() {
  // The installed handler captures this object, so it must not outlive it. The slot is restored
  // only if dBPalle is still the table it was taken from, which avoids touching a table that has
  // since been replaced.
  if (slotTable_ && slotTable_ == dBPalle) slotTable_->OnBarcode = previousHandler_;
}

void TPalleScanSSCC_PrintTransportLabel::SaveSetting() {
  if (loading_) return;
  TIniFile ini(SettingsFile);
  ini.PutBool(AddNewPalletsKey, CAddNewPallets->isChecked());
}

// An SSCC has no separator between company prefix and serial number, so the prefix can only be cut
// out with the configured prefix length.
void TPalleScanSSCC_PrintTransportLabel::Scanned(const std::string& Text) {
  const std::string code = TrimText(Text);
  if (!IsSsccScan(code)) return;
  HandlePallet(PalletNoFromSscc(code), PrefixFromSscc(Gs1PrefixLength(), code));
}

void TPalleScanSSCC_PrintTransportLabel::BtnFinnClick() {
  const TPalletContext context = TdBPalle::Settings();
  // The pallet number alone doesn't identify a pallet; the lookup also needs a prefix. The packing
  // house's own prefix wins only when the user is at a packing house and that prefix is above 0,
  // otherwise the general one stays.
  std::int32_t prefix = context.Gs1Prefix;
  if (context.ErPakkeri && context.PakkeriGs1Prefix > 0) prefix = context.PakkeriGs1Prefix;
  std::int32_t number = 0;
  if (!ParseIntText(TrimText(EPalleNr->GetStr()), number) || number <= 0) {
    LInfo->setText(QString::fromStdString(
        LanText("¦Ugyldig pallenummer¦Invalid pallet number¦Ugyldig pallenummer¦¦")));
    return;
  }
  HandlePallet(number, prefix);
}

// A missing table or an unknown pallet ends here with an empty info line. Past the lookup, the
// info text is overwritten at each stage, so what stays on screen tells how far the pallet got.
void TPalleScanSSCC_PrintTransportLabel::HandlePallet(std::int32_t PalleNr,
                                                      std::int32_t Gs1Prefix) {
  LInfo->clear();
  if (!dBPalle || !dBFraktBrev || !dBFraktbrevItem || !dBLink) return;
  const std::int32_t palleFp = dBPalle->FindPalletFp(PalleNr, Gs1Prefix);
  if (palleFp <= 0) return;
  LInfo->setText(QString::fromStdString(LanText("¦Palle fp¦Pallet fp¦Palle fp¦¦") + " = " +
                                        std::to_string(palleFp)));

  // Where the pallet is: its waybill line and waybill.
  std::int32_t lineFp = palleFp, waybillFp = 0, i3 = 0;
  // lineFp goes into the query as the pallet's record number and is read afterwards as the waybill
  // line's, 0 or less meaning no line. It must therefore be set again before any repeated call.
  std::string s1, s2, s3;
  if (!dBLink->QueryDataBase(dBPalle->TableNo, WhereIsPalletFn, lineFp, waybillFp, i3, s1, s2,
                             s3) ||
      dBLink->LastQueryResult <= 0)
    return;
  const std::int32_t thisWaybill = fraktBrev_.Header.RecNo;
  if (lineFp <= 0) {
    if (!CAddNewPallets->isChecked()) {
      LInfo->setText(QString::fromStdString(LanText(
          "¦Palle er ikke på fraktbrev, huk av for \"Legg til nye paller automatisk\"¦Pallet not "
          "on consignment, check \"Add pallets automatically\"¦Palle er ikkje på fraktbrev, huk av "
          "for \"Legg til nye pallar automatisk\"¦¦")));
      return;
    }
    std::int32_t chosen = 0;
    if (!PutOnMatchingLine(palleFp, chosen)) {
      LInfo->setText(QString::fromStdString(
          LanText("¦Fant ingen varelinje med plass til pallen¦No item line with room for the "
                  "pallet¦Fann inga varelinje med plass til pallen¦¦")));
      return;
    }
    ++added_;
    LAntPaller->setText(QString::fromStdString(std::to_string(added_) +
                                               LanText(" ¦Paller lagt til¦Pallets added¦¦")));
    // The server's answer dates from before the pallet was placed. Both values are set by hand so
    // that the waybill check below passes and the label uses the new line.
    lineFp = chosen;
    waybillFp = thisWaybill;
  }
  if (waybillFp != thisWaybill) {
    LInfo->setText(QString::fromStdString(LanText(
        "¦Palle er på et ANNA fraktbrev¦Pallet on OTHER consignment¦Palle er på eit ANNA "
        "fraktbrev¦¦")));
    return;
  }

  // The pallet's transport label.
  LInfo->setText(
      QString::fromStdString(LanText("¦Skriver merkepall¦Printing label¦Skriver merkelapp¦¦")));
  TFraktbrevItemRecord line{};
  dBFraktbrevItem->GetRecord(lineFp, &line);
  // The sender block is read from the waybill table, with the copy from opening as fallback;
  // receiver and via texts come straight from that copy.
  auto sender = std::make_unique<TFraktBrevRecord>();
  if (!dBFraktBrev->GetRecord(waybillFp, sender.get())) *sender = fraktBrev_;
  TTransportLabelTexts texts;
  texts.WaybillNo = fraktBrev_.FraktBrevNr;
  texts.WaybillDate = fraktBrev_.Dato;
  // The buyer is the label's receiver, the deliver-to the "via" block, as
  // on the labels printed from the waybill.
  texts.ReceiverName = fraktBrev_.BuyerName.get();
  texts.ReceiverAddress = fraktBrev_.BuyerAdr.get();
  texts.ReceiverPostNo = fraktBrev_.BuyerPostNr.get();
  texts.ReceiverPlace = fraktBrev_.BuyerSted.get();
  texts.ViaName = fraktBrev_.DeliverToName.get();
  texts.ViaAddress = fraktBrev_.DeliverToAdr.get();
  texts.ViaPostNo = fraktBrev_.DeliverToPostNr.get();
  texts.ViaPlace = fraktBrev_.DeliverToSted.get();
  texts.BuyerRef = line.BestRef.get();
  texts.SenderName = sender->SupplierName.get();
  texts.SenderAddress = sender->SupplierAdr.get();
  texts.SenderPostNo = sender->SupplierPostNr.get();
  texts.SenderPlace = sender->SupplierSted.get();
  if (sender->EdiType == 4) {
    texts.ExtraLabel = "LoadID";
    texts.ExtraValue = fraktBrev_.LoadId.get();
  }
  PrintTransportLabelJob(*dBPalle, this, palleFp, line.TransportTemp, texts, LabelOutput());

  // Out of store.
  TPalleRecord pallet{};
  // The cached pallet is dropped first, so the sent date is tested on a fresh record. A date below
  // 100 counts as not sent. A pallet just placed by PutOnMatchingLine normally has its date
  // already and skips this step, and scanning a sent pallet again prints another label but keeps
  // the first date.
  dBPalle->Cache.Invalidate(palleFp);
  if (dBPalle->GetRecord(palleFp, &pallet) && pallet.DatoSendt < 100) {
    // The record is read again under lock before the change, so the write builds on the current
    // contents and not on the copy just tested.
    if (dBPalle->ReadAndLock(palleFp, &pallet)) {
      pallet.DatoSendt = NowDateTime();
      if (dBPalle->WriteRecord(&pallet))
        LInfo->setText(QString::fromStdString(
            LanText("¦Palle tatt ut av lager¦Pallet out of store¦Palle teken ut av lager¦¦")));
    }
  }
}

// All checks come before the first write: a pallet that is empty, mixed, already on a line or too
// big for every line returns false with nothing changed.
bool TPalleScanSSCC_PrintTransportLabel::PutOnMatchingLine(std::int32_t PalleFp,
                                                           std::int32_t& LineFp) {
  LineFp = 0;
  if (!dBPalleItem || !dBFraktbrevItem || !dBPalle) return false;
  TStrFpList lines;
  if (!dBPalleItem->RequestList(kScanPalletLineList, kScanPalletLineFormat, 1, PalleFp, 0, 0, "",
                                lines, false) ||
      lines.Count() == 0)
    return false;
  // One item, on no waybill line.
  const std::int32_t item = ScanCellInt(lines, 0, 2);
  std::int32_t quantity = 0;
  for (std::int32_t i = 0; i < lines.Count(); ++i) {
    if (ScanCellInt(lines, i, 3) > 0 || ScanCellInt(lines, i, 2) != item) return false;
    quantity += ScanCellInt(lines, i, 1);
  }
  if (quantity <= 0) return false;

  // The first line of this waybill with the item and room for the boxes.
  TStrFpList waybillLines;
  const std::int32_t waybillFp = fraktBrev_.Header.RecNo;
  if (!dBFraktbrevItem->RequestList(TFraktBrevEdit::LineListType, TFraktBrevEdit::LineListFormat,
                                    1, waybillFp, 0, 0, std::to_string(waybillFp), waybillLines,
                                    false))
    return false;
  TFraktbrevItemRecord line{};
  // The loop stops at the first fit, so line still holds that record afterwards and is the one
  // updated and saved below. Lines that can't be read are passed over.
  for (std::int32_t i = 0; i < waybillLines.Count() && LineFp == 0; ++i) {
    const std::int32_t fp = waybillLines.GetFp(i);
    if (fp <= 0 || !dBFraktbrevItem->ReadRecordMode2(fp, &line)) continue;
    // The whole pallet must fit, as it is not split. With 40 ordered and 30 delivered, a pallet of
    // 10 fits (40 >= 40) while one of 11 does not (40 < 41).
    if (line.VareFp == item && line.Antall >= line.AntallLevert + quantity) LineFp = fp;
  }
  if (LineFp == 0) return false;

  // Raised in memory only; the waybill line is stored by SaveRecord after the pallet's lines and
  // the pallet itself.
  line.AntallLevert += quantity;
  double kg = 0;
  for (std::int32_t i = 0; i < lines.Count(); ++i) {
    TPalleItemRecord pl{};
    // A pallet line that can't be read or written is skipped before the weight and stock steps, so
    // both follow only the lines actually moved.
    if (!dBPalleItem->ReadRecordMode2(lines.GetFp(i), &pl)) continue;
    pl.FraktBrevItemFp = LineFp;
    if (!dBPalleItem->WriteRecord(&pl)) continue;
    kg += PalleItemKg(pl);
    // The boxes leave the stock as they go on the waybill.
    if (dBVare) dBVare->ChangeStock(pl.VareFp, -pl.Antall);
  }
  TPalleRecord pallet{};
  if (dBPalle->ReadRecordMode2(PalleFp, &pallet)) {
    pallet.FraktBrevFp = waybillFp;
    pallet.DatoSendt = NowDateTime();
    pallet.SendtAv.set(TrimText(CurrentUser.Code.get()));
    dBPalle->SetPalletPosition(pallet);
    dBPalle->WriteRecord(&pallet);
  }
  std::string text;
  const bool saved = dBFraktbrevItem->SaveRecord(&line, TFraktBrevEdit::LineListFormat, text, 3);

  // The order learns what was delivered on its line.
  auto order = std::make_unique<TBestillingRecord>();
  if (dBBestilling && line.BestillingFp > 0 &&
      dBBestilling->ReadAndLock(line.BestillingFp, order.get())) {
    // The packed quantity is replaced, because AntallLevert is already the running total including
    // this pallet. The weight is added, because kg covers this pallet alone: after pallets of 10
    // and 15 boxes on an empty line the quantity is set to 25.
    order->AntallPakket = line.AntallLevert;
    order->Kg += kg;
    // The first delivery date is kept, while the name is replaced with each pallet.
    if (order->LevertDato < 1) order->LevertDato = NowDateTime();
    order->LevertAv.set(CurrentUser.Name.get());
    // An order already tied to a waybill keeps that link.
    if (order->FraktBrevFp <= 0) {
      order->FraktBrevFp = waybillFp;
      order->FraktBrevNr = fraktBrev_.FraktBrevNr;
      order->FraktBrevLinjeFp = LineFp;
    }
    dBBestilling->WriteRecord(order.get());
  }
  if (saved && lineChanged_) lineChanged_(LineFp);
  return saved;
}

// After each saved line, an owner that is the waybill editor is told which line changed; for any
// other owner LinesChanged runs, if given, without the line number. The callback keeps the plain
// Owner pointer, so Owner must live as long as the form can place pallets.
QWidget* OpenPalleScanSSCCPrintTransportLabel(QWidget* Owner, const TFraktBrevRecord& FraktBrev,
                                              std::function<void()> LinesChanged) {
  auto* form = new TPalleScanSSCC_PrintTransportLabel(
      Owner, FraktBrev, [Owner, LinesChanged](std::int32_t LineFp) {
        if (auto* edit = dynamic_cast<TFraktBrevEdit*>(Owner))
          edit->LineChanged(LineFp);
        else if (LinesChanged)
          LinesChanged();
      });
  form->show();
  return form;
}

#include "moc_PalleScanSSCC.cpp"
