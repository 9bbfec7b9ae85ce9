#pragma once
// The batch that the store list per position hands to the manual sorting,
// and the hook the sorting module sets to take it (no forms here, so that
// the sorting module may include it).

#include <string>
#include <vector>

#include "records/deliveries/LeveringRecord.h"
#include "foundation/lib/HookSlot.h"

class QWidget;

// A batch for the manual sorting made from lines of the store list: each
// delivery with the crates standing at its position, the totals and the
// text for the sorting's memos.
struct TStoreSortEntry {
  TLeveringRecord Delivery;
  double Crates = 0;
  // The list line's texts (columns 11 and 10), joined by a blank.
  std::string LineText;
};
struct TStoreSortBatch {
  std::vector<TStoreSortEntry> Entries;
  double Crates = 0;
  double Kg = 0;
  std::string Text;
};

// The manual sorting (a later module): it starts the batch with the first
// delivery's member, adds the others, reloads its exits and is shown with
// the batch's crates (rounded) and kg and the text in both memos. False
// when it could not be opened. Set by the sorting module's registration.
THookSlot<bool(QWidget* Owner, const TStoreSortBatch& Batch)>& StoreSortManual();
