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

TdBNotat::TdBNotat(TEntityWindow* Owner) : TTableForms(Owner, "Notat", NotatRecordSize) {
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
