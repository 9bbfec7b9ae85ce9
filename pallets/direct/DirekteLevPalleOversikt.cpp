/*
 * Lists the pallets that carry goods of one waybill line and lets the user correct the counts on
 * one of them. A double click leads to EditPallet, which reads the pallet's lines, shows them in
 * the dialog, and after OK writes the lines, then the pallet, then reloads the list. The waybill
 * line's number, fixed at construction, decides both what is listed and which lines of a pallet
 * can be changed.
 */
#include "pallets/direct/DirekteLevPalleOversikt.h"

#include <memory>
#include <string>
#include <vector>

#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/UiBridge.h"
#include "pallets/MyPalle.h"
#include "pallets/MyPalleItem.h"
#include "pallets/direct/DirekteLevPalleEdit.h"
#include "ui/forms/Felles1.h"
#include "records/pallets/PalleItemRecord.h"
#include "records/pallets/PalleRecord.h"
#include "ui/grid/MyView.h"

namespace {

// The pallets holding lines of a waybill line (pallet table).
constexpr std::int16_t kPalletsOfLineType = 1008;
constexpr std::int16_t kPalletsOfLineView = 1003;

}  // namespace

TDirekteLevPalleOversikt::TDirekteLevPalleOversikt(QWidget* Owner, std::int32_t WaybillLineFp)
    : TdBForm(Owner, dBPalle, TBareTag{}), waybillLineFp_(WaybillLineFp) {
  SetFormName("DirekteLevPalleOversikt");
  InitOverview(kPalletsOfLineType, kPalletsOfLineView, 1, WaybillLineFp, 0, 0, "", 0);
  SetScreenCaption("¦Paller¦Pallets¦Pallar¦¦");
}

// A row without a record number is ignored.
void TDirekteLevPalleOversikt::ListDoubleClicked(std::int32_t, std::int32_t Fp) {
  if (Fp > 0) EditPallet(Fp);
}

// The lines are written before the pallet, because the pallet's net weight is summed from the
// stored lines.
bool TDirekteLevPalleOversikt::EditPallet(std::int32_t PalleFp) {
  if (!dBPalle || !dBPalleItem) return false;
  auto pallet = std::make_unique<TPalleRecord>();
  if (!dBPalle->GetActiveRecord(PalleFp, pallet.get())) return false;
  // The pallet's lines of this waybill line.
  std::vector<TPalleItemRecord> lines;
  // A pallet can also carry goods of other waybill lines; those are left out of the dialog and
  // their counts stay as they are.
  for (std::int32_t fp : dBPalleItem->LinesOfPallet(PalleFp)) {
    TPalleItemRecord l{};
    if (dBPalleItem->GetActiveRecord(fp, &l) && l.FraktBrevItemFp == waybillLineFp_) lines.push_back(l);
  }
  // The dialog has six rows, so a seventh line would have no place to be shown or typed.
  if (lines.size() >= 7) {
    UiBridge().MessageDlg("Error creating palleedit, too many items " + std::to_string(lines.size()),
                          TMsgDlgType::Error, mbOK);
    return false;
  }
  TDirekteLevPalleEdit dialog(this);
  for (std::size_t n = 0; n < lines.size(); ++n)
    dialog.SetRow(static_cast<int>(n),
                  TrimText(lines[n].VareNavn.get()) + " " + FloatText(1, lines[n].KgPrEnhet),
                  lines[n].Antall, lines[n].KgPrEnhet);
  // Nothing is locked while the dialog is open; the locks are taken after OK.
  if (dialog.ShowModal() != mrOk) return false;

  // The pallet is read again together with the lock, so what is written below builds on its
  // present contents and not on those from before the dialog.
  if (!dBPalle->ReadAndLock(PalleFp, pallet.get())) {
    UiBridge().MessageDlg(LanText("¦Kunne ikke lese pallen¦Could not read the pallet¦Kunne ikkje "
                                  "lesa pallen¦¦"),
                          TMsgDlgType::Error, mbOK);
    return false;
  }
  // Dialog row n belongs to lines[n]. The line is read again under its lock and only the count is
  // replaced, which keeps other changes made to it meanwhile.
  for (std::size_t n = 0; n < lines.size(); ++n) {
    TPalleItemRecord l{};
    if (!dBPalleItem->ReadAndLock(lines[n].Header.RecNo, &l)) continue;
    l.Antall = dialog.Count(static_cast<int>(n));
    if (!dBPalleItem->WriteRecord(&l))
      UiBridge().MessageDlg(LanText("¦Kunne ikke lagre pallelinjen¦Could not store the pallet "
                                    "line¦Kunne ikkje lagra pallelinja¦¦"),
                            TMsgDlgType::Error, mbOK);
  }
  // The pallet's kg follows its lines' new counts.
  double kg = 0;
  // Here the pallet's lines of other waybill lines count too, since the net weight is that of the
  // whole pallet.
  for (std::int32_t fp : dBPalleItem->LinesOfPallet(PalleFp)) {
    TPalleItemRecord l{};
    if (dBPalleItem->GetActiveRecord(fp, &l)) kg += PalleItemKg(l);
  }
  pallet->KgNetto = kg;
  const bool stored = dBPalle->WriteRecord(pallet.get());
  if (!stored)
    UiBridge().MessageDlg(LanText("¦Kunne ikke lagre pallen¦Could not store the pallet¦Kunne ikkje "
                                  "lagra pallen¦¦"),
                          TMsgDlgType::Error, mbOK);
  // Reloaded even when the pallet was not stored, because its lines may have been.
  Create2(kPalletsOfLineType, kPalletsOfLineView, 1, waybillLineFp_, 0, 0, "");
  return stored;
}

#include "moc_DirekteLevPalleOversikt.cpp"
