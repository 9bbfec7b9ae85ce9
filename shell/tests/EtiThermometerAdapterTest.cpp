// The thermometer object installed in the shell: made once at the first
// login, it opens the sensors the workstation settings mark active on their
// mapped ports (a pseudo-terminal plays the thermometer), and its readings
// reach the shell's temperature interface.

#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include <string>

#include "deliveries/serial/ComPort.h"
#include "pallets/thermo/ETI_BlueTooth.h"
#include "shell/settings/EtiThermometerAdapter.h"
#include "shell/settings/TemperaturMonitor.h"
#include "shell/settings/uLocalConfig.h"
#include "testsupport/PtyPair.h"
#include "testsupport/QtTestApp.h"

namespace {

class EtiThermometerAdapter : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::TestApp();
    ASSERT_TRUE(pair_.Ready()) << "socat did not make the pseudo-terminal pair";
    saved_ = LocalConfig;
    // The workstation's COM3 is the thermometer's Bluetooth port.
    LocalConfig.ComPortDevice[2] = pair_.A();
    InstallComPortMapping();
    owner_ = std::make_unique<QWidget>();
  }
  void TearDown() override {
    RemoveEtiThermometers();
    owner_.reset();
    LocalConfig = saved_;
    SetComPortPathMapper(nullptr);
  }

  testsupport::PtyPair pair_;
  TLocalConfigRecord saved_;
  std::unique_ptr<QWidget> owner_;
};

TEST_F(EtiThermometerAdapter, OpensTheActiveSensorsAndPassesTheirReadingsOn) {
  ASSERT_EQ(Thermometers(), nullptr);
  InstallEtiThermometers(owner_.get());
  ASSERT_NE(Thermometers(), nullptr);
  TETI_BlueTooth* eti = EtiThermometers();
  ASSERT_NE(eti, nullptr);

  TLocalConfigRecord config;
  // Sensor 1 is not active: its missing port is never tried (that would
  // put up a message nobody answers).
  config.TempSensor1_Active = false;
  config.TempSensor1_ComPortNr = 9;
  config.TempSensor2_Active = true;
  config.TempSensor2_ComPortNr = 3;
  OpenActiveThermometers(config);
  EXPECT_FALSE(eti->IsOpen(1));
  ASSERT_TRUE(eti->IsOpen(2));
  EXPECT_EQ(eti->Line(2)->PortName(), "COM3");
  EXPECT_EQ(eti->Line(2)->DevicePath(), pair_.A());

  double celsius = -1;
  EXPECT_FALSE(Thermometers()->LastTemperature(0, celsius));
  pair_.DeviceSends(eti::ReadingFrame(30420000));
  ASSERT_TRUE(QTest::qWaitFor([&] { return Thermometers()->LastTemperature(2, celsius); }, 3000));
  EXPECT_NEAR(celsius, 4.2, 1e-9);
  EXPECT_TRUE(Thermometers()->LastTemperature(0, celsius));
  EXPECT_NEAR(celsius, 4.2, 1e-9);
  EXPECT_FALSE(Thermometers()->LastTemperature(1, celsius));

  // A later login keeps the object.
  InstallEtiThermometers(owner_.get());
  EXPECT_EQ(EtiThermometers(), eti);

  // The settings form's "Aktiver" box goes through the interface.
  Thermometers()->CloseSensor(2);
  EXPECT_FALSE(eti->IsOpen(2));
  Thermometers()->OpenSensor(1, 3);
  EXPECT_TRUE(eti->IsOpen(1));

  RemoveEtiThermometers();
  EXPECT_EQ(Thermometers(), nullptr);
  EXPECT_EQ(EtiThermometers(), nullptr);
  // The port was let go.
  TComPort other;
  other.SetPort("COM3");
  std::string error;
  EXPECT_TRUE(other.TryOpen(&error)) << error;
}

}  // namespace
