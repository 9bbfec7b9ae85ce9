/*
 * Sets up the direct-delivery table object: its captions, an empty record text, and a new record
 * that gets today's day number once the base initialisation has run.
 */
#include "deliveries/MyDirekteLev.h"

#include "foundation/lib/MyTime.h"

TdBDirekteLev* dBDirekteLev = nullptr;

TdBDirekteLev::TdBDirekteLev(TEntityWindow* Owner)
    : TTableForms(Owner, "DirekteLev", DirekteLevRecordSize) {
  Caption1 = "¦Direkteleving¦Direct delivery¦¦";
  Caption2 = "¦Direkteleveringer¦Direct deliveries¦¦";
}

void TdBDirekteLev::GetRecordText(const void*, std::string& Text) { Text.clear(); }

void TdBDirekteLev::InitRecord(void* Record) {
  TdbView::InitRecord(Record);
  static_cast<TDirekteLevRecord*>(Record)->Dato = static_cast<std::int32_t>(DayNumberToday());
}
