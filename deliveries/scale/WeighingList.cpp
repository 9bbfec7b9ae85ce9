/*
 * Builds, loads, totals and deletes the crate lines of a grid that the caller owns; no state is
 * kept here between calls. The column order ties the functions together: cell 0 holds the crate
 * number, used as the line tag on request, and cell 1 the kg that the total adds up.
 */
#include "deliveries/scale/WeighingList.h"

#include <vector>

#include "deliveries/MyDeliveryTables.h"
#include "records/deliveries/KasseRecords.h"
#include "foundation/entity/MyList.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "ui/forms/Felles1.h"
#include "ui/grid/MyView.h"

std::string WeighingLineText(std::int32_t Number, double NetKg) {
  return std::to_string(Number) + "\r" + FloatText(2, NetKg) + "\r" +
         DateTimeText(false, NowDateTime());
}

void LoadDeliveryWeighings(TView* View, std::int32_t DeliveryFp, bool TagWithNumber) {
  // Cleared before the checks, so a missing table, a DeliveryFp of 0 or a failed request leaves an
  // empty list, not the previous delivery's crates.
  View->ClearLines();
  if (dBKasseVegd == nullptr || DeliveryFp <= 0) return;
  TStrFpList list;
  if (!dBKasseVegd->RequestList(KasseVegdView::ListType, KasseVegdView::ScaleForms, 1, 0, 0,
                                DeliveryFp, "", list, false))
    return;
  // Held only after the last early return, so every hold reaches its release below.
  View->HoldUpdates();
  for (std::int32_t i = 0; i < list.Count(); ++i) {
    const std::int32_t line = View->AddLine(list.GetLineText(i), list.GetFp(i));
    if (TagWithNumber) View->SetLineTag(line, View->CellInt(line, 0));
  }
  View->ReleaseUpdates();
}

double WeighingsTotalKg(const TView* View) {
  double total = 0;
  for (std::int32_t i = 0; i < View->LineCount(); ++i) total += View->CellFloat(i, 1);
  return total;
}

bool DeleteSelectedWeighings(TView* View, const std::function<std::int32_t(std::int32_t Line)>& Key,
                             const std::function<void(std::int32_t Key, bool Last)>& Deleted) {
  const std::int32_t selected = View->SelectedCount();
  if (selected <= 0) return false;
  // The keys of the lines marked when asked: the lines move as they go, and
  // a weighing that comes in while the question is open takes the mark.
  std::vector<std::int32_t> keys;
  for (std::int32_t line = -1; View->NextSelected(line);) keys.push_back(Key(line));
  const std::string question = LanText("¦Slette¦Delete¦Sletta¦¦") + " " +
                               std::to_string(selected) + " " +
                               LanText("¦veiinger¦weightings¦vegingar¦¦");
  if (UiBridge().MessageDlg(question, TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes) return false;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    for (std::int32_t l = 0; l < View->LineCount(); ++l) {
      if (Key(l) != keys[i]) continue;
      View->DeleteLine(l);
      Deleted(keys[i], i + 1 == keys.size());
      // One line at most goes per key, and l is not used again after the deletion and the
      // callback.
      break;
    }
  }
  return true;
}
