// What the main window's registration hands the modules from the settings.

#include <gtest/gtest.h>

#include <cstring>

#include "deliveries/SiloForms.h"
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

}  // namespace
