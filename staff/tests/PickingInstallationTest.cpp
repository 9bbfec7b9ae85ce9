// A harvest-picking installation is the stand-in's own setting: started
// with --picking-only, or with "PickingOnly=1" in its StandIn.cfg, the
// system settings it gives carry the picking switch, and a client that
// stores the settings cannot turn it off (nor on where the setting is 0).

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "foundation/net/MySockets.h"
#include "foundation/net/dBLink.h"
#include "records/shell/ServerFunctions.h"
#include "records/shell/SystemConfigRecord.h"
#include "testsupport/StandIn.h"

namespace {

constexpr const char* kPassword = "Picking-Admin-1";

struct TInstallation {
  testsupport::StandIn server;
  std::unique_ptr<TClientSocket> socket;
  std::unique_ptr<TLink> link;
};

// The system settings as the server gives them; false when it does not.
bool Load(TLink& Link, TSystemConfigRecord& Config) {
  std::memset(&Config, 0, sizeof Config);
  std::int32_t i1 = 0, i2 = 0;
  std::string text;
  return Link.QueryDatabase2(0, ServerFn::LoadSystemConfig, i1, i2, text, &Config,
                             static_cast<std::int32_t>(sizeof Config));
}

bool Save(TLink& Link, TSystemConfigRecord& Config) {
  std::int32_t i1 = 0, i2 = 0;
  std::string text;
  return Link.QueryDatabase2(0, ServerFn::SaveSystemConfig, i1, i2, text, &Config,
                             static_cast<std::int32_t>(sizeof Config));
}

TEST(PickingInstallation, TheServersSettingSwitchesHarvestPickingAndAClientCannotChangeIt) {
  struct TCase {
    const char* name;
    const char* option;   // a program option, or nullptr
    const char* setting;  // StandIn.cfg's PickingOnly, or nullptr
    std::uint8_t picking;
  } cases[] = {
      {"started with --picking-only", "--picking-only", nullptr, 1},
      {"PickingOnly=1 in StandIn.cfg", nullptr, "1", 1},
      {"PickingOnly=0 in StandIn.cfg", nullptr, "0", 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TInstallation i;
    if (c.option) i.server.ExtraArguments.push_back(c.option);
    ASSERT_EQ(i.server.StartWithAdminLink(kPassword, i.socket, i.link), "");
    if (c.setting) {
      // The settings file of the data folder, read at the next start.
      i.link.reset();
      i.socket.reset();
      i.server.Stop();
      i.server.SetSetting("PickingOnly", c.setting);
      ASSERT_TRUE(i.server.Start()) << i.server.LastError();
      i.socket = std::make_unique<TClientSocket>("127.0.0.1", i.server.Port());
      ASSERT_TRUE(i.socket->Open());
      i.link = std::make_unique<TLink>(*i.socket);
      std::string message, systemMessage;
      ASSERT_TRUE(i.link->Login("admin", kPassword, "Login|test", 1, 0, nullptr, message,
                                systemMessage))
          << message;
    }
    auto config = std::make_unique<TSystemConfigRecord>();
    ASSERT_TRUE(Load(*i.link, *config));
    EXPECT_EQ(config->PickingOnly, c.picking);
    // The administrator stores the settings with the switch turned over:
    // the server keeps its own.
    config->PickingOnly = c.picking ? 0 : 1;
    ASSERT_TRUE(Save(*i.link, *config));
    EXPECT_EQ(config->PickingOnly, c.picking) << "the record given back";
    ASSERT_TRUE(Load(*i.link, *config));
    EXPECT_EQ(config->PickingOnly, c.picking) << "the record stored";
  }
}

TEST(PickingInstallation, APlainStartIsNoPickingInstallation) {
  TInstallation i;
  ASSERT_EQ(i.server.StartWithAdminLink(kPassword, i.socket, i.link), "");
  auto config = std::make_unique<TSystemConfigRecord>();
  ASSERT_TRUE(Load(*i.link, *config));
  EXPECT_EQ(config->PickingOnly, 0);
}

}  // namespace
