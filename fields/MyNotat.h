#pragma once
// The crop-notes table: dated notes written for a grower, optionally tied to
// a fruit kind, a variety and a plot.
//
// The main form creates the object at the first login, adds it to the table
// list and binds it to its server table; the global reference below then
// points to it (null until then).

#include <cstdint>
#include <string>

#include "records/fields/NotatRecord.h"
#include "foundation/entity/FormMakerSlots.h"
#include "foundation/entity/dBView.h"
#include "records/shell/TableCatalog.h"

inline constexpr std::int32_t NotatRecordSize = CatalogRecordSize("Notat");
static_assert(NotatRecordSize == NotatRecordBytes);

// A note's text as the record keeps it: the memo's lines joined with CR LF,
// at most NotatTextMax characters. Cut is set when the text was longer and
// its end was left out.
std::string NotatStoredText(const std::string& MemoText, bool& Cut);

// Notes of table "Notat"; the note edit form and the notes overview come
// from RegisterFields.
class TdBNotat : public TTableForms<TdBNotat, "TdBNotat"> {
 public:
  explicit TdBNotat(TEntityWindow* Owner = nullptr);

  // The title.
  void GetRecordText(const void* Record, std::string& Text) override;
};

extern TdBNotat* dBNotat;
