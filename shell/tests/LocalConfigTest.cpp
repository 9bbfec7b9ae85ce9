// The workstation settings: the file read and written key by key with its
// defaults, the copies into the idle logout and the mail switches, the
// serial-port device mapping, the default periods of list forms, the
// settings form and the temperature displays driven offscreen.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QTabWidget>
#include <QTest>

#include <map>
#include <memory>
#include <string>

#include "deliveries/serial/ComPort.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyFile.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/WorkFolder.h"
#include "shell/settings/TemperaturMonitor.h"
#include "shell/settings/uLocalConfig.h"
#include "shell/settings/uSystemConfig.h"
#include "testsupport/QtTestApp.h"
#include "testsupport/TestSupport.h"
#include "ui/forms/Myedits.h"
#include "ui/output/mapimail.h"
#include "ui/print/Print.h"

namespace {

// Returns the bytes as stored, with no decoding, so a test can look for Windows-1252 bytes and CR
// LF line ends. The result of the load is not looked at: a missing file comes back as an empty
// string, which CancelWritesNothing relies on.
std::string FileText() {
  std::string bytes;
  LoadStrFromFile(LocalPath(kLocalConfigFile), bytes);
  return bytes;
}

// Converts the UTF-8 literals of the tests to Windows-1252, the encoding the settings file is kept
// in. The folder is the path up to its last slash ("a/b/c" gives "a/b") and is made first, because
// a test may call this before anything has been saved there.
void WriteFile(const std::string& utf8) {
  const std::string local = LocalPath(kLocalConfigFile);
  CreateDirPath(local.substr(0, local.find_last_of('/')));
  SaveStrToFile(Utf8ToCp1252(utf8), local);
}

// LocalConfig, the port mapper and the copies are process-wide, so the fixture resets them around
// its tests; otherwise one test's settings would show up as another's defaults.
class LocalConfigFile : public ::testing::Test {
 protected:
  void SetUp() override {
    LocalConfig = TLocalConfigRecord();
    SetComPortPathMapper({});
  }
  // The record is reset before ApplyLocalConfigCopies, since the copies are taken from it. In the
  // other order the idle minutes and mail switches of the last test would stay behind.
  void TearDown() override {
    LocalConfig = TLocalConfigRecord();
    SetComPortPathMapper({});
    ApplyLocalConfigCopies();
  }
  // As members, both helpers are in place before SetUp and go away after TearDown, so they cover
  // the whole test body.
  testsupport::TempWorkFolder work_;
  // The decimal comma that expected texts such as "25,500000000" and "-1,26" depend on.
  testsupport::FixedFormat format_{','};
};

// A thermometer object that reports what the test sets and records what the
// form asks of it.
class FakeThermometers : public TThermometers {
 public:
  // Calls are kept as text in the order they come, so a test can compare the whole sequence at
  // once, for example "open 1 COM4" before "close 1".
  void OpenSensor(std::int32_t Sensor, std::int32_t PortNr) override {
    Calls.push_back("open " + std::to_string(Sensor) + " COM" + std::to_string(PortNr));
  }
  void CloseSensor(std::int32_t Sensor) override {
    Calls.push_back("close " + std::to_string(Sensor));
  }
  // A sensor without an entry in Values gives false and leaves Celsius as the caller had it.
  bool LastTemperature(std::int32_t Sensor, double& Celsius) const override {
    auto it = Values.find(Sensor);
    if (it == Values.end()) return false;
    Celsius = it->second;
    return true;
  }
  std::vector<std::string> Calls;
  // Readings by sensor number. Key 0 is filled as well: the temperature display takes its newest
  // reading from there.
  std::map<std::int32_t, double> Values;
};

}  // namespace

// ---------------------------------------------------------------------------
// The file

TEST_F(LocalConfigFile, AMissingFileGivesTheDefaultsAndTheirCopies) {
  // These values differ from the defaults on purpose. Without them the checks could pass even if
  // reading a missing file changed nothing, both for the record and for its copies.
  LocalConfig.PalleTara = 1;
  LoginTiming.CardIdleMinutes = 99;
  LoginTiming.NormalIdleMinutes = 99;
  Use_OutlookDirect = true;
  OverridePDFEmail = true;
  ReadLocalConfig();
  const TLocalConfigRecord& r = LocalConfig;
  EXPECT_EQ(r.MaxAdrPrEmail, 100);
  EXPECT_FALSE(r.BarCodeActive);
  EXPECT_EQ(r.BarCodePortNr, 1);
  EXPECT_EQ(r.VegeMetode, 1);
  EXPECT_EQ(r.PalleTara, 30);
  EXPECT_EQ(r.Card_Login_Port, 0);
  EXPECT_EQ(r.Card_Login_Min, 5);
  EXPECT_EQ(r.Normal_Login_Min, 0);
  EXPECT_EQ(r.TempSensor1_ComPortNr, 1);
  EXPECT_EQ(r.TempSensor2_ComPortNr, 1);
  EXPECT_EQ(r.Position, "");
  EXPECT_EQ(r.Bakgrunn, "");
  EXPECT_EQ(LoginTiming.CardIdleMinutes, 5);
  EXPECT_EQ(LoginTiming.NormalIdleMinutes, 0);
  EXPECT_FALSE(Use_OutlookDirect);
  EXPECT_FALSE(OverridePDFEmail);
}

TEST_F(LocalConfigFile, EveryFieldRoundTripsThroughTheFileInItsOwnFormat) {
  // A reference to the global record, not a copy: after the reset and the second read further
  // down, r shows what came from the file.
  TLocalConfigRecord& r = LocalConfig;
  r.MaxAdrPrEmail = 12;
  r.BarCodeActive = true;
  r.BarCodePortNr = 7;
  r.VegeMetode = 3;
  r.VegeQueue = "Linje 2";
  r.Position = "Rampe ø";
  r.PalleTara = 25.5;
  r.Card_Login_Port = 4;
  r.Card_Login_Min = 3;
  r.Card_Login_Active = true;
  r.Normal_Login_Min = 15;
  r.Use_OutlookDirect = true;
  r.TempSensor1_Active = true;
  r.TempSensor2_Active = true;
  r.TempSensor1_ComPortNr = 11;
  r.TempSensor2_ComPortNr = 12;
  r.KontrollVegPalleAnt = 10;
  r.KontrollVegPalleFK = "KV1";
  r.OverridePDFEmail = true;
  r.Bakgrunn = "Pakkeri";
  // The index is the port number less one, so entry 2 is written under the key COM3.
  r.ComPortDevice[2] = "/dev/ttyUSB0";
  ASSERT_TRUE(WriteLocalConfig());
  // A copy by value, taken before the record is reset, so that there is something to compare the
  // reread fields with.
  const TLocalConfigRecord written = r;
  EXPECT_EQ(LoginTiming.NormalIdleMinutes, 15) << "the copies follow the write";
  EXPECT_EQ(LoginTiming.CardIdleMinutes, 3);
  EXPECT_TRUE(Use_OutlookDirect);

  const std::string text = FileText();
  // The patterns include the line end, so they pin the whole value and not just its beginning.
  EXPECT_NE(text.find("BarCodeActive=True\r\n"), std::string::npos);
  EXPECT_NE(text.find("Use_OutlookDirect=True\r\n"), std::string::npos);
  // Decimal numbers are stored with the comma and nine decimals: 25.5 becomes 25,500000000.
  EXPECT_NE(text.find("PalleTara=25,500000000\r\n"), std::string::npos) << text;
  // The byte F8 is ø in Windows-1252. UTF-8 would have stored two bytes here.
  EXPECT_NE(text.find("Position=Rampe \xF8\r\n"), std::string::npos) << "Windows-1252 text";
  EXPECT_NE(text.find("COM3=/dev/ttyUSB0\r\n"), std::string::npos);
  EXPECT_EQ(text.find("COM4="), std::string::npos) << "ports without a device of their own";
  EXPECT_EQ(text.find("Posiition"), std::string::npos);
  // Position 0 means that the file starts with this key.
  EXPECT_EQ(text.find("MAX_ADR_PR_EMAIL="), 0u) << "keys in their order";

  // Emptying the record first makes sure that the values compared below come from the file and not
  // from the assignments above.
  LocalConfig = TLocalConfigRecord();
  ReadLocalConfig();
  EXPECT_EQ(r.MaxAdrPrEmail, written.MaxAdrPrEmail);
  EXPECT_EQ(r.BarCodeActive, written.BarCodeActive);
  EXPECT_EQ(r.BarCodePortNr, written.BarCodePortNr);
  EXPECT_EQ(r.VegeMetode, written.VegeMetode);
  EXPECT_EQ(r.VegeQueue, written.VegeQueue);
  EXPECT_EQ(r.Position, written.Position);
  EXPECT_DOUBLE_EQ(r.PalleTara, written.PalleTara);
  EXPECT_EQ(r.Card_Login_Port, written.Card_Login_Port);
  EXPECT_EQ(r.Card_Login_Min, written.Card_Login_Min);
  EXPECT_EQ(r.Card_Login_Active, written.Card_Login_Active);
  EXPECT_EQ(r.Normal_Login_Min, written.Normal_Login_Min);
  EXPECT_EQ(r.Use_OutlookDirect, written.Use_OutlookDirect);
  EXPECT_EQ(r.TempSensor1_Active, written.TempSensor1_Active);
  EXPECT_EQ(r.TempSensor2_Active, written.TempSensor2_Active);
  EXPECT_EQ(r.TempSensor1_ComPortNr, written.TempSensor1_ComPortNr);
  EXPECT_EQ(r.TempSensor2_ComPortNr, written.TempSensor2_ComPortNr);
  EXPECT_EQ(r.KontrollVegPalleAnt, written.KontrollVegPalleAnt);
  EXPECT_EQ(r.KontrollVegPalleFK, written.KontrollVegPalleFK);
  EXPECT_EQ(r.OverridePDFEmail, written.OverridePDFEmail);
  EXPECT_EQ(r.Bakgrunn, written.Bakgrunn);
  EXPECT_EQ(r.ComPortDevice, written.ComPortDevice);
}

// The file holds a position under the old key, a word and an empty value where numbers belong, a
// flag in capitals and texts over their limits. The two unusable numbers fall back to 100 and 5,
// and PalleTara, which has no line, to 30.
TEST_F(LocalConfigFile, OldPositionKeyBadNumbersAndLongTextsReadAsTheyShould) {
  // A character cut counts characters, not bytes.
  WriteFile("Posiition=Vekt 1\r\nMAX_ADR_PR_EMAIL=many\r\nCard_Login_Min=\r\nBarCodeActive=TRUE\r\n"
            "VegeQueue=" + std::string(35, 'x') + "\r\nKontrollVegPalleFK=" +
            [] { std::string s; for (int i = 0; i < 31; ++i) s += "æ"; return s; }() +
            "\r\nBakgrunn=" + std::string(300, 'b') + "\r\nUnknown=kept\r\n");
  ReadLocalConfig();
  EXPECT_EQ(LocalConfig.Position, "Vekt 1");
  EXPECT_EQ(LocalConfig.MaxAdrPrEmail, 100);
  EXPECT_EQ(LocalConfig.Card_Login_Min, 5);
  EXPECT_EQ(LocalConfig.PalleTara, 30);
  EXPECT_TRUE(LocalConfig.BarCodeActive);
  EXPECT_EQ(LocalConfig.VegeQueue, std::string(30, 'x'));
  // The text is 31 times æ, two bytes each in UTF-8. Cut by characters it keeps 30, which is 60
  // bytes; a cut at 30 bytes would leave 15.
  EXPECT_EQ(Utf8Length(LocalConfig.KontrollVegPalleFK), 30u);
  EXPECT_EQ(LocalConfig.Bakgrunn.size(), 255u);

  ASSERT_TRUE(WriteLocalConfig());
  const std::string text = FileText();
  // The position moves to the new key on saving. The old spelling has a second i, so its line
  // cannot match this pattern.
  EXPECT_NE(text.find("Position=Vekt 1\r\n"), std::string::npos);
  EXPECT_NE(text.find("Unknown=kept\r\n"), std::string::npos) << "other keys stay";
  LocalConfig = TLocalConfigRecord();
  ReadLocalConfig();
  EXPECT_EQ(LocalConfig.Position, "Vekt 1");
}

// A port with a device in the file maps to that device, and the blanks around the COM12 value are
// dropped. Other ports from 1 to 50 map to /dev/ttyS with the number less one, so COM50 gives
// /dev/ttyS49. COM51 is out of range and gives an empty path.
TEST_F(LocalConfigFile, ComPortsMapToTheirDeviceOrTheDefault) {
  WriteFile("COM3=/dev/ttyUSB0\r\nCOM12= /dev/rfcomm0 \r\n");
  ReadLocalConfig();
  // SetUp has removed the mapper, so it must be installed before ComPortDevicePath can know the
  // devices in LocalConfig.
  InstallComPortMapping();
  struct Case {
    std::string port, device;
  } cases[] = {
      {"COM1", "/dev/ttyS0"},      {"COM3", "/dev/ttyUSB0"},    {"com3", "/dev/ttyUSB0"},
      {"\\\\.\\COM12", "/dev/rfcomm0"}, {"COM50", "/dev/ttyS49"}, {"COM51", ""},
      {"/dev/pts/4", "/dev/pts/4"},
  };
  for (const auto& c : cases) EXPECT_EQ(ComPortDevicePath(c.port), c.device) << c.port;
  // This function takes the bare port number, counted from 1, so 0 has no device.
  EXPECT_EQ(LocalComPortDevice(0), "");
  EXPECT_EQ(LocalComPortDevice(2), "/dev/ttyS1");

  // Clearing a device brings the default back, also after a save.
  LocalConfig.ComPortDevice[2].clear();
  ASSERT_TRUE(WriteLocalConfig());
  LocalConfig = TLocalConfigRecord();
  ReadLocalConfig();
  // The mapping is not installed again: it follows the record as it stands now. The emptied device
  // must also be gone from the file, or the reread would bring /dev/ttyUSB0 back for COM3.
  EXPECT_EQ(ComPortDevicePath("COM3"), "/dev/ttyS2");
  EXPECT_EQ(ComPortDevicePath("COM12"), "/dev/rfcomm0");
}

// ---------------------------------------------------------------------------
// Default periods

TEST(LocalConfigPeriod, SeasonYearsAndMonthPeriods) {
  // The date edits further down are Qt widgets, which need the application object to exist first.
  testsupport::TestApp();
  // This test does not use the fixture, so it saves the season setting itself and puts it back at
  // the end.
  const std::uint8_t savedSesong = SystemConfig.Sesong;
  struct Case {
    bool seasonal;
    int y, m, d;
    bool pickers;
    double from, to;
  } cases[] = {
      {true, 2025, 2, 15, false, EncodeDateValue(2024, 1, 1), EncodeDateValue(2024, 12, 31)},
      {true, 2025, 3, 1, false, EncodeDateValue(2025, 1, 1), EncodeDateValue(2025, 12, 31)},
      {true, 2025, 1, 31, true, EncodeDateValue(2024, 1, 1), EncodeDateValue(2024, 12, 31)},
      {false, 2025, 5, 15, false, EncodeDateValue(2025, 5, 1), EncodeDateValue(2025, 5, 15)},
      {false, 2025, 5, 15, true, EncodeDateValue(2025, 5, 1), EncodeDateValue(2025, 6, 14)},
      {false, 2025, 12, 20, true, EncodeDateValue(2025, 12, 1), EncodeDateValue(2026, 1, 19)},
  };
  for (const auto& c : cases) {
    SystemConfig.Sesong = c.seasonal ? 1 : 0;
    // The clock stands at half past two in the afternoon while the expected values are whole days,
    // so a time of day left in the result would fail the exact comparison.
    testsupport::FixedClock clock(testsupport::DateTimeOf(c.y, c.m, c.d, 14, 30));
    double from = 0, to = 0;
    DefaultPeriod(c.pickers, from, to);
    EXPECT_EQ(from, c.from) << c.y << "-" << c.m << "-" << c.d << (c.pickers ? " pickers" : "");
    EXPECT_EQ(to, c.to) << c.y << "-" << c.m << "-" << c.d << (c.pickers ? " pickers" : "");
  }

  SystemConfig.Sesong = 0;
  testsupport::FixedClock clock(testsupport::DateTimeOf(2025, 5, 15, 9));
  TMyDate fromEdit, toEdit;
  SetDefaultPeriod(&fromEdit, &toEdit);
  EXPECT_EQ(fromEdit.text().toStdString(), "01.05.2025");
  EXPECT_EQ(toEdit.text().toStdString(), "15.05.2025");
  QDateEdit fromPicker, toPicker;
  SetDefaultPeriodPickers(&fromPicker, &toPicker);
  EXPECT_EQ(fromPicker.date(), QDate(2025, 5, 1));
  EXPECT_EQ(toPicker.date(), QDate(2025, 6, 14));
  SystemConfig.Sesong = savedSesong;
}

// ---------------------------------------------------------------------------
// The form

TEST_F(LocalConfigFile, TheFormShowsTheSettingsAndOkWritesWhatWasTyped) {
  testsupport::TestApp();
  CurrentLan = 2;
  LocalConfig.VegeMetode = 2;
  LocalConfig.BarCodePortNr = 5;
  LocalConfig.TempSensor2_ComPortNr = 50;
  LocalConfig.Position = "Rampe";
  LocalConfig.PalleTara = 22.5;
  LocalConfig.ComPortDevice[1] = "/dev/ttyACM0";
  ASSERT_TRUE(WriteLocalConfig());

  TLocalConfig form;
  // The form is a local object, so closing it must not delete it; the visibility check at the end
  // also needs it alive.
  form.SetFreeOnClose(false);
  form.show();
  QApplication::processEvents();
  ASSERT_EQ(form.CInnveging->count(), 4);
  EXPECT_EQ(form.CInnveging->currentText().toStdString(), "Scale Ramp");
  ASSERT_EQ(form.CBarcodePort->count(), 50);
  // List entries count from 0 and ports from 1, so entry 49 is COM50, the last one.
  EXPECT_EQ(form.CBarcodePort->itemText(49).toStdString(), "COM50");
  EXPECT_EQ(form.CBarcodePort->currentText().toStdString(), "COM5");
  EXPECT_EQ(form.CTempSensor2ComPortNr->currentText().toStdString(), "COM50");
  EXPECT_EQ(form.EPosisjon->text().toStdString(), "Rampe");
  // The form shows the number without trailing zeros, unlike the nine decimals in the file.
  EXPECT_EQ(form.EPalleTara->text().toStdString(), "22,5");
  EXPECT_EQ(form.PageControl->currentIndex(), 0);
  EXPECT_EQ(form.PageControl->count(), 7);

  // The field is cleared first because keyClicks types into the text already there.
  form.EPosisjon->clear();
  QTest::keyClicks(form.EPosisjon, "Pakkelinje 3");
  form.EPalleTara->clear();
  QTest::keyClicks(form.EPalleTara, "27,25");
  form.ENormalLoggofMin->clear();
  QTest::keyClicks(form.ENormalLoggofMin, "20");
  form.CInnveging->setCurrentIndex(0);
  // The stored port is the list index plus one: entry 8 is saved as 9. The weighing method above
  // is saved as the index itself.
  form.CCardLoginPort->setCurrentIndex(8);
  // Choosing a port loads its device into the edit field. Entry 1 is COM2, set up above; entry 5
  // is COM6, which has no device yet, so the typing needs no clearing first.
  form.CComPortMapNr->setCurrentIndex(1);
  EXPECT_EQ(form.EComPortDevice->text().toStdString(), "/dev/ttyACM0");
  form.CComPortMapNr->setCurrentIndex(5);
  QTest::keyClicks(form.EComPortDevice, "/dev/ttyUSB1");
  QTest::mouseClick(form.BtnOK, Qt::LeftButton);
  QApplication::processEvents();

  EXPECT_EQ(LocalConfig.Position, "Pakkelinje 3");
  EXPECT_DOUBLE_EQ(LocalConfig.PalleTara, 27.25);
  EXPECT_EQ(LocalConfig.VegeMetode, 0);
  EXPECT_EQ(LocalConfig.Card_Login_Port, 9);
  EXPECT_EQ(LoginTiming.NormalIdleMinutes, 20);
  const std::string text = FileText();
  EXPECT_NE(text.find("Position=Pakkelinje 3\r\n"), std::string::npos);
  EXPECT_NE(text.find("Normal_Login_Min=20\r\n"), std::string::npos);
  EXPECT_NE(text.find("COM2=/dev/ttyACM0\r\n"), std::string::npos);
  EXPECT_NE(text.find("COM6=/dev/ttyUSB1\r\n"), std::string::npos);
  EXPECT_FALSE(form.isVisible());
}

// No file exists when the form opens, so an empty FileText shows that Cancel left none with
// content, and the record keeps its empty position.
TEST_F(LocalConfigFile, CancelWritesNothing) {
  testsupport::TestApp();
  TLocalConfig form;
  form.SetFreeOnClose(false);
  form.show();
  QTest::keyClicks(form.EPosisjon, "Ny");
  QTest::mouseClick(form.BtnCancel, Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_EQ(FileText(), "");
  EXPECT_EQ(LocalConfig.Position, "");
}

TEST_F(LocalConfigFile, DeviceSwitchesActAtOnceOnlyWhileTheFormIsShown) {
  testsupport::TestApp();
  // Declared outside the form's block, so the object outlives the form that calls it.
  FakeThermometers thermometers;
  SetThermometers(&thermometers);
  LocalConfig.BarCodeActive = true;
  {
    TLocalConfig form;
    form.SetFreeOnClose(false);
    EXPECT_EQ(BarcodeTargetEdit, static_cast<TBarcodeTarget*>(form.EBarCodeTest))
        << "an active scanner shows its scans in the test field";
    form.CTempSensor1ComPortNr->setCurrentIndex(3);
    form.CTempSensor1Activate->setChecked(true);
    EXPECT_TRUE(thermometers.Calls.empty()) << "ignored before the form is shown";
    // Unchecked again so that checking it after the show is a real change; Qt sends no signal when
    // the state stays the same. The port chosen above remains, which is why the first call
    // recorded is for COM4.
    form.CTempSensor1Activate->setChecked(false);

    form.show();
    QApplication::processEvents();
    form.CTempSensor1Activate->setChecked(true);
    // Choosing a port for a sensor that is still inactive makes no call: the recorded list holds
    // just the two opens and the close.
    form.CTempSensor2ComPortNr->setCurrentIndex(6);
    form.CTempSensor2Activate->setChecked(true);
    form.CTempSensor1Activate->setChecked(false);
    EXPECT_EQ(thermometers.Calls,
              (std::vector<std::string>{"open 1 COM4", "open 2 COM7", "close 1"}));

    // The 300 ms timer shows the active thermometer's reading and clears the
    // inactive one's box.
    thermometers.Values = {{1, 4.5}, {2, -1.256}, {0, -1.256}};
    // The old text makes the clearing visible. Sensor 1 does have a reading, 4.5, but it was
    // switched off above, so its box must end up empty.
    form.ETemp1Test->setText("old");
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.ETemp2Test->text() == "-1,26"; }, 10000));
    EXPECT_EQ(form.ETemp2Test->text().toStdString(), "-1,26");
    EXPECT_EQ(form.ETemp1Test->text().toStdString(), "");

    form.CBarcodePortActivate->setChecked(false);
    EXPECT_EQ(BarcodeTargetEdit, nullptr);
    form.CBarcodePortActivate->setChecked(true);
    EXPECT_EQ(BarcodeTargetEdit, static_cast<TBarcodeTarget*>(form.EBarCodeTest));
  }
  EXPECT_EQ(BarcodeTargetEdit, nullptr) << "destroying the form removes the scan target";
  // Takes the global pointer back before the local object it points to goes out of scope.
  SetThermometers(nullptr);
}

TEST_F(LocalConfigFile, TheTemperatureDisplayShowsTheNewestReading) {
  testsupport::TestApp();
  FakeThermometers thermometers;
  SetThermometers(&thermometers);
  TTemperaturMonitor monitor;
  monitor.SetFreeOnClose(false);
  monitor.show();
  EXPECT_EQ(monitor.LTemp->font().pixelSize(), 304);
  EXPECT_TRUE(monitor.LTemp->font().bold());
  thermometers.Values = {{1, 3.0}, {2, 7.126}, {0, 3.0}};
  // Sensor 2 already reports 7.126 while the display shows 3,00, the value under key 0, so the
  // display does not simply pick one of the two sensors.
  EXPECT_TRUE(QTest::qWaitFor([&] { return monitor.LTemp->text() == "3,00"; }, 10000));
  EXPECT_EQ(monitor.LTemp->text().toStdString(), "3,00");
  thermometers.Values[0] = 7.126;
  // Called directly, so the new reading is shown without waiting for the timer; 7.126 is rounded
  // to 7,13.
  monitor.UpdateTemperature();
  EXPECT_EQ(monitor.LTemp->text().toStdString(), "7,13");
  SetThermometers(nullptr);
}
