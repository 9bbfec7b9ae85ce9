// What the main window's registration hands the modules from the settings.

#include <gtest/gtest.h>

#include <cstring>

#include "archive/MyDoc.h"
#include "deliveries/SiloForms.h"
#include "fields/FeltOversikt.h"
#include "foundation/lib/MyHeader.h"
#include "orders/edi/EdiEdit.h"
#include "shell/login/LoginSettings.h"
#include "shell/settings/uSystemConfig.h"
#include "shell/start/ShellScreens.h"
#include "testsupport/QtTestApp.h"

namespace {

// The silo overview is the temporary-storage overview exactly when grading
// goes into temporary storage and not into silos.
TEST(ShellWiring, TheSiloOverviewFollowsTheSettingsForTemporaryStorage) {
  testsupport::TestApp();
  const TSystemConfigRecord saved = SystemConfig;
  RegisterShell();
  struct TCase {
    std::uint8_t Mellomlager, Silo;
    bool TemporaryOnly;
  };
  for (const TCase& c : {TCase{0, 0, false}, TCase{1, 0, true}, TCase{1, 1, false},
                         TCase{0, 1, false}}) {
    SystemConfig.SorterTilMellomlager = c.Mellomlager;
    SystemConfig.SorterTilSilo = c.Silo;
    EXPECT_EQ(SiloTemporaryStorageOnly()(), c.TemporaryOnly)
        << int(c.Mellomlager) << " " << int(c.Silo);
  }
  SystemConfig = saved;
}

// The service tools of the archive, the fields and the EDI forms go to the user whose code
// the login settings name, and to nobody while they name none.
TEST(ShellWiring, ServiceToolsFollowTheServiceUserCodeOfTheLoginSettings) {
  testsupport::TestApp();
  const std::string savedCode = LoginSettings.ServiceUserCode;
  const TCurrentUser savedUser = CurrentUser;
  RegisterShell();
  struct TCase {
    const char* Setting;
    const char* User;
    bool Service;
  };
  for (const TCase& c : {TCase{"SERV", "SERV", true}, TCase{"SERV", "ADM", false},
                         TCase{"", "", false}, TCase{"", "ADM", false}}) {
    LoginSettings.ServiceUserCode = c.Setting;
    CurrentUser.Code.set(c.User);
    EXPECT_EQ(FeltSpecialUser()(), c.Service) << c.Setting << " / " << c.User;
    EXPECT_EQ(TdbDoc::SpecialUser()(), c.Service) << c.Setting << " / " << c.User;
    EXPECT_EQ(EdiSupportUser()(), c.Service) << c.Setting << " / " << c.User;
  }
  LoginSettings.ServiceUserCode = savedCode;
  CurrentUser = savedUser;
}

// The field overview offers the picking areas exactly where the system runs
// harvest picking.
TEST(ShellWiring, TheFieldOverviewFollowsTheHarvestPickingSwitch) {
  testsupport::TestApp();
  const TSystemConfigRecord saved = SystemConfig;
  RegisterShell();
  SystemConfig.PickingOnly = 1;
  EXPECT_TRUE(FeltHarvestPickingOn()());
  SystemConfig.PickingOnly = 0;
  EXPECT_FALSE(FeltHarvestPickingOn()());
  SystemConfig = saved;
}

}  // namespace
