#pragma once
// The main window's commands that the member overview offers for one
// member: the member's fields ("Plantefelt") and a delivery announcement
// for the member ("Innmelding"). The main window knows the screens these
// open, so it sets the two slots at start-up; until a slot is set the
// button tells the user that this is not available in this installation
// yet (HookSlot.h).

#include <cstdint>

#include "foundation/lib/HookSlot.h"

class QWidget;

// Called with the overview as owner and the member's record number.
using TMemberCommand = THookSlot<void(QWidget* Owner, std::int32_t MemberFp)>;

// The fields overview of a member (the main window's fields command).
TMemberCommand& ShowMemberFields();
// The delivery announcement for a member (the main window's command).
TMemberCommand& AnnounceForMember();
