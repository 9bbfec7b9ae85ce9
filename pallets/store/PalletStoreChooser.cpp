// The pallets-in-store overview as a chooser for a waybill line.
#include "pallets/store/PalletStoreChooser.h"

#include <QPointer>

#include "foundation/lib/MyTime.h"
#include "pallets/MyPalle.h"
#include "pallets/store/PalleOversikt.h"

namespace {
constexpr std::int16_t kChooserList = 1005;
constexpr std::int16_t kChooserView = 1015;
}  // namespace

bool ChoosePalletsInStore(QWidget* Owner, const std::string& VareNr,
                          std::vector<std::int32_t>& PalleFps) {
  PalleFps.clear();
  if (!dBPalle) return false;
  const auto today = static_cast<std::int32_t>(DayNumberToday());
  // A QPointer turns null if the form is destroyed while exec runs, for instance together with its
  // Owner; the check after exec then returns false with an empty list instead of touching a dead
  // object.
  QPointer<TPalleOversikt> form = new TPalleOversikt(
      Owner, dBPalle, kChooserList, kChooserView, 0, 0, today + 10, "L,VareNr=" + VareNr);
  form->SetCaptionText("¦Velg paller¦Select pallets¦Vel pallar¦¦");
  form->MakeChooser();
  if (Owner) form->move(Owner->x() + 100, Owner->y() + 100);
  const int result = form->exec();
  if (!form) return false;
  // The selection lives in the form, so it is copied out before the delete.
  if (result == QDialog::Accepted) PalleFps = form->SelectedFps();
  delete form.data();
  return !PalleFps.empty();
}
