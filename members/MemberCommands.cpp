#include "members/MemberCommands.h"

#include "foundation/lib/UiBridge.h"

TMemberCommand& ShowMemberFields() {
  static TMemberCommand command;
  return command;
}

TMemberCommand& AnnounceForMember() {
  static TMemberCommand command;
  return command;
}

bool RunMemberCommand(const TMemberCommand& Command, QWidget* Owner, std::int32_t MemberFp) {
  if (!Command) {
    UiBridge().MessageDlg(
        "¦Denne funksjonen er ikke tilgjengelig i denne installasjonen ennå"
        "¦This function is not available in this installation yet"
        "¦Denne funksjonen er ikkje tilgjengeleg i denne installasjonen enno¦¦",
        TMsgDlgType::Information, mbOK);
    return false;
  }
  Command(Owner, MemberFp);
  return true;
}
