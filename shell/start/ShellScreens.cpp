#include "shell/start/ShellScreens.h"

void RegisterAllScreens() {
  static bool done = false;
  if (done) return;
  done = true;
}
