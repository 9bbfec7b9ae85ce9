#include "shell/start/ShellScreens.h"

#include "members/MemberScreens.h"
#include "shell/admin/AdminScreens.h"
#include "shell/settings/SystemConfigForm.h"
#include "shell/users/UserForms.h"
#include "ui/labels/LabelScreens.h"
#include "ui/output/Melding.h"

void RegisterAllScreens() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterSettingsScreens();
  RegisterUserScreens();
  RegisterSmsScreens();
  RegisterDbAdminScreens();
  RegisterBackupScreens();
  RegisterMultiSystemScreens();
  RegisterLabelLayoutScreens();
  RegisterLabelPrintScreens();
  RegisterMemberScreens();
  RegisterSupplierScreens();
}
