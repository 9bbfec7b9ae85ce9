#pragma once
// The waybill's rules that need no server: its state, whether it may still
// be changed (by state, age and user level), its one-line text and the
// parsing of the record-number lists the server answers with.
//
// Qt-free.

#include <cstdint>
#include <string>
#include <vector>

#include "records/pallets/FraktBrevRecord.h"
#include "records/pallets/FraktbrevItemRecord.h"

// The state of a waybill as its bytes hold it (UFERDIG, incomplete, is the
// server's answer and not stored).
enum class TFraktBrevState {
  Usendt,    // not sent yet
  Sendt,     // locked as sent
  LaastOpp,  // unlocked again after it was sent
  Annulert,  // cancelled
};
TFraktBrevState FraktBrevState(const TFraktBrevRecord& r);

// The state changes and who makes them. Each keeps the bytes consistent:
// cancelling stores the line list as it stood; locking sets Sendt (and
// leaves LaastOpp as it was); unlocking clears Sendt and sets LaastOpp.
// False, and the record unchanged, when the waybill is cancelled already.
bool FraktBrevCancel(TFraktBrevRecord& r, const std::string& LineList);
bool FraktBrevLock(TFraktBrevRecord& r);
bool FraktBrevUnlock(TFraktBrevRecord& r);
// Marking as sent dates the waybill Now and locks it.
bool FraktBrevMarkSent(TFraktBrevRecord& r, double Now);

// The edit rule: true when a waybill may be changed by a user of Level at
// Now; otherwise Reason is the triple-language refusal. NewOrCopy: the edit
// form holds a new record or a copy. Reason is cleared first.
bool CanEditFraktBrevAt(const TFraktBrevRecord& r, bool NewOrCopy, std::int32_t Level, double Now,
                        std::string& Reason);

// "number buyer dd.mm.yyyy" and "quantity unit item text".
std::string FraktBrevRecordText(const TFraktBrevRecord& r);
std::string FraktbrevItemRecordText(const TFraktbrevItemRecord& r);

// The record numbers of a comma-separated list (blank and non-numeric
// fields are skipped; numbers not above 0 as well).
std::vector<std::int32_t> FpListOf(const std::string& Text);
