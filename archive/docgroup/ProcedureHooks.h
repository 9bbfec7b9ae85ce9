#pragma once
// What the document group form asks of the staff module, which names the
// employees: the staff module's registration sets these slots (an unset one
// tells the user that it is not available).

#include <cstdint>
#include <string>

#include "foundation/lib/HookSlot.h"

class QWidget;

// The employees must go through these group links again (the record
// numbers joined by ","); true when the server did it.
THookSlot<bool(const std::string& LinkFps)>& ProcedureRedo();
// A mail about the document Title to the employees who have the procedure
// (Group, Doc), shown to the user before sending; false when there was
// nobody to write to or no mail was made.
THookSlot<bool(QWidget* Owner, std::int32_t GroupFp, std::int32_t DocFp,
               const std::string& Title)>&
ProcedureMail();
// The to-do procedures of these group links (each followed by ",") that
// were gone through under the same title after Day: Answer one line per
// finding; unless Test they are marked done. False when the server refused.
THookSlot<bool(std::int32_t Day, bool Test, const std::string& LinkFps, std::string& Answer)>&
ProcedureCheck();
