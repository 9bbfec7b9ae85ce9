#pragma once
// The irrigation table.
//
// The main form creates one object of each class at the first login, adds
// it to the table list and binds it to its server table; the global
// reference below then points to it (null until then).

#include <cstdint>
#include <string>
#include <vector>

#include "records/fields/VatningRecord.h"
#include "foundation/entity/FormMakerSlots.h"
#include "foundation/entity/dBView.h"

// Irrigation of table "Vatning". The irrigation edit form (TVatningEdit)
// comes from the fields module's registration.
class TdBVatning : public TTableEditForm<TdBVatning, "TdBVatning"> {
 public:
  explicit TdBVatning(TEntityWindow* Owner = nullptr);

  // The plot name and the day.
  void GetRecordText(const void* Record, std::string& Text) override;

  // One irrigation record for each plot of PlotFps: the plot's grower
  // (member record number and member number), its record number and name,
  // the day, the water in mm and the note (cut to 255 characters). A plot
  // that cannot be read is passed over. The number of records written.
  std::int32_t WriteForPlots(const std::vector<std::int32_t>& PlotFps, std::int32_t Day,
                             std::int32_t MmVann, const std::string& Note);
};

// The program's table objects.
extern TdBVatning* dBVatning;
