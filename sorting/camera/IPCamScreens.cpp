#include "sorting/camera/IPCamScreens.h"

#include "sorting/camera/IPCamSettings.h"
#include "sorting/camera/IPCamWin.h"
#include "ui/forms/FormRegistry.h"
#include "ui/forms/ScreenRegistry.h"

void RegisterIPCam() {
  // Each opening makes a window of its own with its own reader thread.
  RegisterScreen("TIPCamWin", [](QWidget* Owner, const TScreenArgs&) -> QWidget* {
    return new TIPCamWin(Owner);
  });
}

bool IPCamAutoStartSet() { return LoadIPCamSettings().AutoStart; }
