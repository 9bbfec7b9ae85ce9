/*
 * Keeps each command in a function-local static, so it exists before first use.
 */
#include "members/MemberCommands.h"

TMemberCommand& ShowMemberFields() {
  static TMemberCommand command("ShowMemberFields");
  return command;
}

TMemberCommand& AnnounceForMember() {
  static TMemberCommand command("AnnounceForMember");
  return command;
}
