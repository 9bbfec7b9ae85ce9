/*
 * Ties four table classes to the names, such as "Avdeling", under which the shell's tables are
 * registered.
 */
#include "shell/ShellTables.h"

#include "foundation/entity/TableMakers.h"
#include "shell/admin/MyAvdeling.h"
#include "shell/admin/MyTranslation.h"
#include "shell/users/UserTables.h"

void RegisterShellTables() {
  RegisterTableClass<TdBUser2>("USER");
  RegisterTableClass<TdBUserLog>("UserLog");
  RegisterTableClass<TdBTranslation>("Translation");
  RegisterTableClass<TdBAvdeling>("Avdeling");
}
