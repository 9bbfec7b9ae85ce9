#pragma once
// The main window's commands that the member overview offers for one
// member: the member's fields ("Plantefelt") and a delivery announcement
// for the member ("Innmelding"). The main window knows the screens these
// open, so it sets the two hooks at start-up; until a hook is set the
// button tells the user that the function is not available in this
// installation yet.

#include <cstdint>
#include <functional>

class QWidget;

// Called with the overview as owner and the member's record number.
using TMemberCommand = std::function<void(QWidget* Owner, std::int32_t MemberFp)>;

// The fields overview of a member (the main window's fields command).
TMemberCommand& ShowMemberFields();
// The delivery announcement for a member (the main window's command).
TMemberCommand& AnnounceForMember();

// Runs the command for the member; without a hook the user is told that
// the function is not available yet. True when a hook ran.
bool RunMemberCommand(const TMemberCommand& Command, QWidget* Owner, std::int32_t MemberFp);
