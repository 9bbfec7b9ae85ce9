#pragma once
// The plot table.
//
// The main form creates one object of each class at the first login, adds
// it to the table list and binds it to its server table; the global
// reference below then points to it (null until then).

#include <cstdint>
#include <string>
#include <vector>

#include "records/fields/TeigRecord.h"
#include "foundation/entity/FormMakerSlots.h"
#include "foundation/entity/dBView.h"

// Whether plots may be merged: every owner the same (the member numbers of
// the lines to merge). An empty list or a single line has nothing to merge.
bool PlotOwnersAgree(const std::vector<std::int32_t>& Owners);

// Plots of table "Teig". The plot edit form (TTeigEdit) and the plot
// overview (TTeigOversikt) come from the fields module's registration.
class TdBTeig : public TTableForms<TdBTeig, "TdBTeig"> {
 public:
  explicit TdBTeig(TEntityWindow* Owner = nullptr);

  // ---- TdbView -------------------------------------------------------------
  // The plot name.
  void GetRecordText(const void* Record, std::string& Text) override;
  // Both texts empty, true.
  bool GetLabelTexts(const void* Record, std::string& Title, std::string& Body) override;
  // The plot card: name, position, ditches, note, practices, areas, rent;
  // the attached text below when asked for. False (as every plot print).
  bool PrintRecord(TEntityWindow* Form, TEntityPrint* Print, const void* Record,
                   bool IncludeText) override;

  // ---- the plot's own operations --------------------------------------------

  // Moves the fields of plot FromFp to plot ToFp on the server, which
  // deactivates FromFp. True when the request succeeded; Moved the number
  // of fields moved (0 on failure).
  bool MoveFields(std::int32_t FromFp, std::int32_t ToFp, std::int32_t& Moved);

  // What a merge did.
  struct TMergeResult {
    std::int32_t FieldsMoved = 0;
    std::vector<std::int32_t> Merged;  // the plots merged away
    std::vector<std::int32_t> Failed;  // the plots whose request failed
  };
  // Merges every further plot of Fps into the first, in order.
  TMergeResult MergeInto(const std::vector<std::int32_t>& Fps);

  // Gives the record to another grower: member number and member record
  // number, and the change flag that tells the server to carry it over.
  static void SetProducer(TTeigRecord& Record, std::int32_t MedlemsNr, std::int32_t MedlemFp);
};

// The program's table objects.
extern TdBTeig* dBTeig;
