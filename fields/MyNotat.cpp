// The crop-notes table object: the row text, the text rule of a note and
// the makers of its screens.

#include "fields/MyNotat.h"

#include <cstring>

#include "foundation/lib/Codepage.h"

TdBNotat* dBNotat = nullptr;

std::string NotatStoredText(const std::string& MemoText, bool& Cut) {
  // Lines as stored: CR LF between them.
  std::string joined;
  for (char c : MemoText) {
    if (c == '\r') continue;
    if (c == '\n') joined += '\r';
    joined += c;
  }
  // The record holds Windows-1252 text, one byte a character.
  std::string bytes = Utf8ToCp1252(joined);
  Cut = bytes.size() > static_cast<std::size_t>(NotatTextMax);
  if (!Cut) return joined;
  bytes.resize(NotatTextMax);
  // A line break is not left half: a lone CR at the end goes.
  if (!bytes.empty() && bytes.back() == '\r') bytes.pop_back();
  return Cp1252ToUtf8(bytes);
}

TdBNotat::TdBNotat(TEntityWindow* Owner) : TdbView(Owner, "Notat", NotatRecordSize) {
  Caption1 = "¦Notat¦Note¦¦";
  Caption2 = "¦Notater¦Notes¦¦";
}

void TdBNotat::GetRecordText(const void* Record, std::string& Text) {
  Text.clear();
  if (!Record) return;
  TNotatRecord r;
  std::memcpy(&r, Record, sizeof r);
  Text = r.Tittel.get();
}

TEditFormMakerSlot<TdBNotat>& TdBNotat::EditFormMaker() {
  static TEditFormMakerSlot<TdBNotat> slot("TdBNotat::EditFormMaker");
  return slot;
}

TOverviewMakerSlot<TdBNotat>& TdBNotat::OverviewMaker() {
  static TOverviewMakerSlot<TdBNotat> slot("TdBNotat::OverviewMaker");
  return slot;
}

TRecordEditForm* TdBNotat::CreateEditForm(TEntityWindow* Owner, TLinkView* View, std::int32_t,
                                          std::int32_t, std::int16_t TableNo, void* Record,
                                          const std::string& Caption) {
  return EditFormMaker()(Owner, View, this, TableNo, Record, Caption);
}

TEntityViewForm* TdBNotat::CreateOverviewForm(TEntityWindow* Owner, std::int16_t ViewType,
                                              std::uint32_t RecMask, std::int32_t L1,
                                              std::int32_t L2, std::int32_t L3,
                                              const std::string& Filter) {
  return OverviewMaker()(Owner, this, ViewType, RecMask, L1, L2, L3, Filter);
}
