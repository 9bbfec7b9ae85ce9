#pragma once
// The workstation settings: one record in memory (LocalConfig), kept in the
// key=value file "CONFIG\LocalConfig.cfg" below the working folder, edited in
// the form TLocalConfig. Also the default date period of list forms and the
// overweight percentage of a fruit main group.
//
// The start-up calls ReadLocalConfig after the language and caption are set
// (DoSomethingAfterInit) and again after the tables are bound at login
// (InitAfterDatabasesOK); it calls InstallComPortMapping once at start so
// that serial ports "COMn" open the device this workstation maps them to.

#include <array>
#include <cstdint>
#include <string>

#include "ui/forms/UMyLanForm.h"

class QComboBox;
class QDateEdit;
class QTabWidget;
class QTimer;
class TFKLookup;
class TMyDate;
class TMyEdit;
class TMyCheck;

// The settings file, relative to the working folder.
inline constexpr const char* kLocalConfigFile = "CONFIG\\LocalConfig.cfg";
// Serial ports offered: COM1 to COM50.
inline constexpr std::int32_t kMaxComPort = 50;

struct TLocalConfigRecord {
  std::int32_t MaxAdrPrEmail = 100;
  bool BarCodeActive = false;
  std::int32_t BarCodePortNr = 1;
  std::int32_t VegeMetode = 1;          // 0 none, 1 scale, 2 scale ramp, 3 stack with barcode
  std::string VegeQueue;                // up to 30 characters, code of category "SM"
  std::string Position;                 // up to 40 characters
  double PalleTara = 30;
  std::int32_t Card_Login_Port = 0;
  std::int32_t Card_Login_Min = 5;
  bool Card_Login_Active = false;
  std::int32_t Normal_Login_Min = 0;
  bool Use_OutlookDirect = false;
  bool TempSensor1_Active = false;
  bool TempSensor2_Active = false;
  std::int32_t TempSensor1_ComPortNr = 1;
  std::int32_t TempSensor2_ComPortNr = 1;
  std::int32_t KontrollVegPalleAnt = 0;
  std::string KontrollVegPalleFK;       // up to 30 characters, code of category "KV"
  bool OverridePDFEmail = false;
  std::string Bakgrunn;                 // up to 255 characters
  // The device path that serial port COMn (n = index + 1) opens; empty means
  // the default "/dev/ttyS" + (n - 1). Keys "COM1" ... "COM50" in the file,
  // written only for ports that have a path of their own.
  std::array<std::string, kMaxComPort> ComPortDevice;
};

// The workstation settings of this run (the defaults until the first read).
extern TLocalConfigRecord LocalConfig;

// Reads "CONFIG\LocalConfig.cfg" into LocalConfig (a missing file, key or
// unreadable number gives that key's default), then copies the idle minutes,
// the Outlook switch and the PDF mail switch into the code that uses them.
void ReadLocalConfig();
// Writes every field of LocalConfig to the file (through a temporary file and
// a rename), then applies the same copies. True when the file was written.
bool WriteLocalConfig();
// The copies of ReadLocalConfig and WriteLocalConfig on their own.
void ApplyLocalConfigCopies();

// The device path of serial port number PortNr (1-50) on this workstation:
// its setting in LocalConfig, or "/dev/ttyS" + (PortNr - 1). Empty for a
// number outside 1-50. (Port names "COMn" map through the serial port
// component's ComPortDevicePath once InstallComPortMapping has run.)
std::string LocalComPortDevice(std::int32_t PortNr);
// Makes the serial port component open "COMn" through LocalComPortDevice.
void InstallComPortMapping();

// The default period of a list form into two date edits: with seasonal
// operation the season year (1 January - 31 December; last year in January
// and February), else the first of the current month to today.
void SetDefaultPeriod(TMyDate* FromEdit, TMyDate* ToEdit);
// The same into two date pickers: seasonal as above, else from the first of
// the current month to 30 days after today.
void SetDefaultPeriodPickers(QDateEdit* FromPicker, QDateEdit* ToPicker);
// The two periods as date values (days since 30 Dec 1899), for the two
// functions above and for callers without controls.
void DefaultPeriod(bool ForPickers, double& FromDate, double& ToDate);

// The overweight deduction percentage of the fruit main group Code (category
// "F1"); 0 when there is no such code.
double HovedGruppeOvervektByCode(const std::string& Code);

// ---------------------------------------------------------------------------
// The workstation settings form

class TLocalConfig : public TMyLanForm {
  Q_OBJECT
 public:
  explicit TLocalConfig(QWidget* Owner = nullptr);
  ~TLocalConfig() override;

  // Copies the controls into LocalConfig and writes the file (the OK
  // button's work, without closing).
  void StoreControls();

  QTabWidget* PageControl = nullptr;
  // Div
  TMyEdit* EEmailAnt = nullptr;
  TMyEdit* EPosisjon = nullptr;
  TMyEdit* EPalleTara = nullptr;
  TMyCheck* CUseOutlook = nullptr;
  TMyCheck* COverridePDFEmail = nullptr;
  QComboBox* ComboBoxBakgrunn = nullptr;
  // Strekkode
  TMyCheck* CBarcodePortActivate = nullptr;
  QComboBox* CBarcodePort = nullptr;
  TMyEdit* EBarCodeTest = nullptr;
  // Veiemetode
  QComboBox* CInnveging = nullptr;
  TFKLookup* FKSorteringsMaskin = nullptr;
  // Pålogging
  TMyCheck* CCardLoginActivate = nullptr;
  QComboBox* CCardLoginPort = nullptr;
  TMyEdit* ECardLogofMin = nullptr;
  TMyEdit* ENormalLoggofMin = nullptr;
  // Temperatur
  TMyCheck* CTempSensor1Activate = nullptr;
  TMyCheck* CTempSensor2Activate = nullptr;
  QComboBox* CTempSensor1ComPortNr = nullptr;
  QComboBox* CTempSensor2ComPortNr = nullptr;
  TMyEdit* ETemp1Test = nullptr;
  TMyEdit* ETemp2Test = nullptr;
  QTimer* TempTimer = nullptr;
  // Kontrollveiing
  TMyEdit* EKontrollVegPalleAnt = nullptr;
  TFKLookup* FKKontrollvegPalle = nullptr;
  // Serial ports: the device of each COM port
  QComboBox* CComPortMapNr = nullptr;
  TMyEdit* EComPortDevice = nullptr;

  TMyBitBtn* BtnOK = nullptr;
  TMyBitBtn* BtnCancel = nullptr;

 protected:
  void showEvent(QShowEvent* Event) override;

 private:
  void FillControls();
  void OkClick();
  void TempTimerTick();
  void BarcodeActivateClick();
  void TempSensorActivateClick(TMyCheck* Box);
  void CardLoginActivateClick();
  void ComPortMapChanged();
  void ComPortDeviceEdited();

  bool shownOnce_ = false;
  std::array<std::string, kMaxComPort> comPortDevice_;
};
