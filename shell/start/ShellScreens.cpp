#include "shell/start/ShellScreens.h"

#include "shell/settings/SystemConfigForm.h"
#include "shell/users/UserForms.h"
#include "ui/output/Melding.h"

void RegisterAllScreens() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterSettingsScreens();
  RegisterUserScreens();
  RegisterSmsScreens();
}
