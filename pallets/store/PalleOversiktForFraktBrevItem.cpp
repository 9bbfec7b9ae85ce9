// The pallets of one waybill line, with their product labels.

#include "pallets/store/PalleOversiktForFraktBrevItem.h"

#include <vector>

#include "pallets/MyPalle.h"
#include "ui/forms/OverviewControls.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"

namespace {

// The button made in the constructor sends this number and FormMessage compares against it, so
// both have to use this constant.
constexpr int kMsgLabels = 2001;

}  // namespace

TPalleOversiktForFraktBrevItem::TPalleOversiktForFraktBrevItem(QWidget* Owner,
                                                               const TScreenArgs& Args)
    : TPalleOversiktForFraktBrevItem(Owner, Args.Table, Args.P2) {}

// A null Table falls back to dBPalle. The waybill line is stored first, because InitOverview below
// hands waybillLineFp_ to the list.
TPalleOversiktForFraktBrevItem::TPalleOversiktForFraktBrevItem(QWidget* Owner, TdbView* Table,
                                                               std::int32_t WaybillLineFp)
    : TdBForm(Owner, Table ? Table : dBPalle, TBareTag{}), waybillLineFp_(WaybillLineFp) {
  SetFormName("PalleOversiktForFraktBrevItem");
  SetLanCaptions("Paller på fraktbrevlinje", "Pallets on waybill line", "Pallar på fraktbrevlinje");
  HideAddCopy = true;
  HideDelete = false;
  HideText = true;
  HideDocuments = true;
  InitOverview(ViewType, ViewNo, 1, waybillLineFp_, 0, 0, "", 0);
  BtnProduktetikett = NamedMsgButton(this, "BtnProduktetikett", "Produktetikett", "Product label",
                                     kMsgLabels, 100, 0);
}

// Gives up before printing when there is no pallet table or no selected line. Otherwise the record
// numbers are gathered first and handed over in one call, so the result is that of
// PrintPalletLabels for the whole selection.
bool TPalleOversiktForFraktBrevItem::PrintLabels() {
  if (!dBPalle || !View->RequireSelection(windowTitle().toStdString())) return false;
  std::vector<std::int32_t> fps;
  std::int32_t row = -1, fp = 0;
  while (View->NextSelectedFp(row, fp))
    if (fp > 0) fps.push_back(fp);
  return PrintPalletLabels(*dBPalle, this, fps, LabelOutput);
}

void TPalleOversiktForFraktBrevItem::FormMessage(TViewButtonMsg& Msg) {
  if (Msg.Msg == kMsgLabels) PrintLabels();
}

#include "moc_PalleOversiktForFraktBrevItem.cpp"
