// "Vis kasser" of the sorting's deliveries dialog: the weighed crates of one
// delivery, with the weighings of the sorting's time window taken into the
// row.

#include <string>

#include "deliveries/MyLevering.h"
#include "deliveries/crates/KasseVegdOversiktSorteringScreens.h"
#include "foundation/lib/MyMath.h"
#include "sorting/edit/SorteringEdit.h"
#include "ui/forms/Myedits.h"

std::int32_t TSorteringEditLeveringer::RowFp(int Row) const {
  if (Row < 0 || Row >= SorteringLevRader) return 0;
  return fp_[static_cast<std::size_t>(Row)];
}

bool TSorteringEditLeveringer::VisKasser(int Row) {
  const std::int32_t fp = RowFp(Row);
  if (fp <= 0) return false;
  const auto k = static_cast<std::size_t>(Row);
  // The start and end times are the edit form's pickers, as the dialog was
  // opened with them.
  const TSortingCratesAnswer answer =
      ShowSortingCrates(this, fp, sorting_.StartTid, sorting_.SluttTid, pos().x() + 300, pos().y() - 100);
  if (!answer.Closed) return false;
  EKasser[k]->SetStr(IntText(answer.Count));
  EKg[k]->SetStr(FloatText(1, answer.Kg));
  // The server works the delivery's weighed crates and kg out again from
  // its weighings, and the cached delivery is dropped.
  if (dBLevering != nullptr) dBLevering->CrateWeighingsChanged(fp);
  return true;
}
