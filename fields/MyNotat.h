#pragma once
// The crop-notes table: dated notes written for a grower, optionally tied to
// a fruit kind, a variety and a plot.
//
// The main form creates the object at the first login, adds it to the table
// list and binds it to its server table; the global reference below then
// points to it (null until then).

#include <cstdint>
#include <string>

#include "fields/records/NotatRecord.h"
#include "foundation/entity/FormMakerSlots.h"
#include "foundation/entity/dBView.h"
#include "shell/records/TableCatalog.h"

inline constexpr std::int32_t NotatRecordSize = CatalogRecordSize("Notat");
static_assert(NotatRecordSize == NotatRecordBytes);

// A note's text as the record keeps it: the memo's lines joined with CR LF,
// at most NotatTextMax characters. Cut is set when the text was longer and
// its end was left out.
std::string NotatStoredText(const std::string& MemoText, bool& Cut);

// Notes of table "Notat".
class TdBNotat : public TdbView {
 public:
  explicit TdBNotat(TEntityWindow* Owner = nullptr);

  // The title.
  void GetRecordText(const void* Record, std::string& Text) override;
  // The note edit form and the notes overview, installed by RegisterFields.
  static TEditFormMakerSlot<TdBNotat>& EditFormMaker();
  static TOverviewMakerSlot<TdBNotat>& OverviewMaker();
  TRecordEditForm* CreateEditForm(TEntityWindow* Owner, TLinkView* View, std::int32_t Top,
                                  std::int32_t Left, std::int16_t TableNo, void* Record,
                                  const std::string& Caption) override;
  TEntityViewForm* CreateOverviewForm(TEntityWindow* Owner, std::int16_t ViewType,
                                      std::uint32_t RecMask, std::int32_t L1, std::int32_t L2,
                                      std::int32_t L3, const std::string& Filter) override;
};

extern TdBNotat* dBNotat;
