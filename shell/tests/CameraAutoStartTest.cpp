// The camera at the grading line after login: a workstation whose camera
// settings have "AutoStart" on opens the camera window once the login has
// gone through, 100 pixels right of the main window's left edge; without
// the setting, or for a user whose menu has no camera, nothing opens.

#include <gtest/gtest.h>

#include <QApplication>

#include <string>
#include <vector>

#include "shell/start/Main.h"
#include "shell/tests/MainWindowLogin.h"
#include "sorting/camera/IPCamWin.h"
#include "testsupport/Widgets.h"

using namespace main_window_login;

namespace {

class CameraAutoStart : public MainFormLogin {
 protected:
  std::vector<TIPCamWin*> Cameras() { return testsupport::OpenWindows<TIPCamWin>(); }
  void CloseCameras() {
    for (TIPCamWin* w : Cameras()) w->close();
    testsupport::Settle();
  }
};

}  // namespace

TEST_F(CameraAutoStart, TheCameraOpensAfterLoginOnlyWhenTheWorkstationAsksForIt) {
  // No camera settings: nothing opens.
  LoginFresh("admin", kAdminPassword);
  testsupport::Settle();
  EXPECT_TRUE(Cameras().empty());

  // "AutoStart" off: nothing opens.
  work_->write("CONFIG/IPCam.cfg", "URL=https://camera.example/video.jpg\r\nAutoStart=False\r\n");
  LoginFresh("admin", kAdminPassword);
  testsupport::Settle();
  EXPECT_TRUE(Cameras().empty());

  // On: the window is there after the login, beside the main window.
  work_->write("CONFIG/IPCam.cfg", "URL=https://camera.example/video.jpg\r\nAutoStart=True\r\n");
  LoginFresh("admin", kAdminPassword);
  ASSERT_TRUE(WaitUntil([this] { return Cameras().size() == 1; }));
  TIPCamWin* camera = Cameras()[0];
  EXPECT_EQ(camera->x(), form_->x() + 100);
  EXPECT_TRUE(camera->CAutoStart->isChecked());
  CloseCameras();

  // A user whose menu has no camera (level 1): nothing opens.
  AddUser("packer", 1, 0);
  LoginFresh("packer", "packer-secret");
  testsupport::Settle();
  EXPECT_TRUE(Cameras().empty());
  EXPECT_TRUE(driver_->Unexpected.empty());
}
