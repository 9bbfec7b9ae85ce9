#pragma once
// The overview of the label layouts: list 1002 of "PrintEtikett", opened
// from the menu; layouts open in the designer.

#include <cstdint>
#include <string>

#include "ui/forms/udBForm.h"

struct TScreenArgs;

class TPrintEtikettOversikt : public TdBForm {
  Q_OBJECT
 public:
  // Caption "Etiketter" / "Labels"; the print dialog offers the layouts
  // "WEL".
  TPrintEtikettOversikt(QWidget* Owner, TdbView* Table, std::int16_t ViewType, std::int16_t OversiktNr,
                        std::uint32_t RecMask, std::int32_t L1, std::int32_t L2, std::int32_t L3,
                        const std::string& AStr);
  // The overview of the screen "TPrintEtikettOversikt": the table and view
  // values of the arguments (view type 1002 and view 1 when none is given).
  // The registry applies the standard options (ScreenRegistry.h).
  TPrintEtikettOversikt(QWidget* Owner, const TScreenArgs& Args);
};
