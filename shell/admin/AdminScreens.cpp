// The administration's registration: its screens, part by part.

#include "shell/admin/AdminScreens.h"

void RegisterAdmin() {
  RegisterDbAdminScreens();
  RegisterBackupScreens();
  RegisterMultiSystemScreens();
}
