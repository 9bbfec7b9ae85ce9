#pragma once
// The field table.
//
// The main form creates one object of each class at the first login, adds
// it to the table list and binds it to its server table; the global
// reference below then points to it (null until then).

#include <cstdint>
#include <string>

#include "fields/records/FeltRecord.h"
#include "foundation/entity/dBView.h"

class QWidget;
class TView;

// Fields of table "Felt".
class TdBFelt : public TdbView {
 public:
  explicit TdBFelt(TEntityWindow* Owner = nullptr);

  // The group change of an overview's marked fields: asks for a main group
  // (category "F1") and a sub group (category "F2" under it) in a two-code
  // picker owned by Owner; on OK every marked field gets both codes (see
  // SetGroupsOnSelected). Without a marked line the user is told so and
  // nothing is asked.
  void ChangeGroupsOnSelected(QWidget* Owner, TView& View);
  // Every marked field is read with lock, gets Main and Sub, is saved in
  // the grid's view number and its line replaced. A field that cannot be
  // read or is locked elsewhere is skipped. Returns the number changed.
  std::int32_t SetGroupsOnSelected(TView& View, const std::string& Main, const std::string& Sub);
};

// The program's table objects.
extern TdBFelt* dBFelt;
