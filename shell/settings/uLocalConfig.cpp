/*
 * Keeps the workstation's settings in the one record LocalConfig, moves them between that record
 * and the configuration file, and lets the user edit them in a tabbed form. ReadLocalConfig and
 * WriteLocalConfig both finish with ApplyLocalConfigCopies, which hands some of the values to
 * modules that hold their own. The form works the other way round from its controls: FillControls
 * loads them from the record, and StoreControls puts them back and saves. Serial port numbers
 * become device paths through the same record. The date period functions depend on the system
 * settings instead, and the overweight lookup on the code tables.
 */
#include "shell/settings/uLocalConfig.h"

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QShowEvent>
#include <QTabWidget>
#include <QTimer>

#include "codes/CodeFields.h"
#include "codes/MyFK.h"
#include "deliveries/serial/ComPort.h"
#include "pallets/MyPalle.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/ConfigFiles.h"
#include "foundation/lib/MyFile.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/WorkFolder.h"
#include "pallets/edit/PalleEditSettings.h"
#include "foundation/net/dBLink.h"
#include "shell/settings/TemperaturMonitor.h"
#include "shell/settings/uSystemConfig.h"
#include "shell/start/uMyMainForm.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/FormBuilder.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/output/mapimail.h"
#include "ui/print/Print.h"

TLocalConfigRecord LocalConfig;

namespace {

// A text cut to Max characters (not bytes).
std::string CutText(const std::string& Text, std::size_t Max) { return Utf8Left(Text, Max); }

// Both the reading and the writing of the port devices build their key here, so the two sides can
// not drift apart: port 7 is "COM7".
std::string ComKey(std::int32_t PortNr) { return "COM" + IntText(PortNr); }

// Selects item Port - 1 of a port list (none when the port is outside it).
void SelectPort(QComboBox* Combo, std::int32_t Port) {
  // A list of 50 ports takes 1 to 50, so port 3 selects item 2. Port 0, the default of the card
  // reader, selects nothing, and SelectedPort turns that back into 0.
  Combo->setCurrentIndex(Port >= 1 && Port <= Combo->count() ? Port - 1 : -1);
}

// The selected port: item + 1, 0 when nothing is selected.
std::int32_t SelectedPort(const QComboBox* Combo) { return Combo->currentIndex() + 1; }

QComboBox* NewPortList(QWidget* Parent, const char* Name) {
  auto* combo = new QComboBox(Parent);
  combo->setObjectName(Name);
  // Items must be added in port order without gaps, because SelectPort and SelectedPort convert
  // between port and item by position and do not read the text.
  for (std::int32_t n = 1; n <= kMaxComPort; ++n)
    combo->addItem(QString::fromStdString("COM" + IntText(n)));
  return combo;
}

TMyEdit* NewEdit(QWidget* Parent, const char* Name, FDataTypeItems Type, int MaxLength = 0) {
  auto* e = new TMyEdit(Parent);
  e->setObjectName(Name);
  e->SetDataType(Type);
  // MaxLength 0 leaves the edit's own limit in place; a limit given here should match the CutText
  // length used when the field is stored.
  if (MaxLength > 0) e->setMaxLength(MaxLength);
  return e;
}

TMyCheck* NewCheck(QWidget* Parent, const char* Name, const std::string& Bokmal,
                   const std::string& English) {
  // The Bokmal text is passed twice, so it also serves as the third language's text.
  auto* c = new TMyCheck(Bokmal, English, Bokmal, Parent);
  c->setObjectName(Name);
  return c;
}

// A whole number of the file: optional sign and decimal digits, nothing
// else; Default for a missing key or any other text (the general parser
// reads a text without digits as 0).
std::int32_t IniInt(const TIniFile& Ini, const char* Key, std::int32_t Default) {
  std::string text;
  if (!Ini.ReadValue(Key, text)) return Default;
  text = TrimText(text);
  // Skips one leading sign. A text that is empty or only "-" then has nothing left at i and gives
  // Default in the next line.
  std::size_t i = (!text.empty() && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
  if (i >= text.size()) return Default;
  // One foreign character rejects the whole text: "15" passes, while "15 min" and "1.5" give
  // Default instead of a partly read number.
  for (std::size_t j = i; j < text.size(); ++j)
    if (text[j] < '0' || text[j] > '9') return Default;
  std::int32_t value = 0;
  return ParseIntText(text, value) ? value : Default;
}

// A number of the file; Default for a missing key or a text without digits.
double IniFloat(const TIniFile& Ini, const char* Key, double Default) {
  std::string text;
  if (!Ini.ReadValue(Key, text)) return Default;
  // Requiring at least one digit keeps an empty value or a word from being taken as 0; for
  // PalleTara such a text gives 30.
  bool digit = false;
  for (char c : text) digit = digit || (c >= '0' && c <= '9');
  double value = 0;
  return digit && ParseFloatText(text, value) ? value : Default;
}

// A number typed into an edit; Default when it is not a number.
std::int32_t EditInt(const TMyEdit* Edit, std::int32_t Default) {
  // StoreControls passes the present value of the field as Default, so a text that the parser
  // refuses leaves the setting as it was.
  std::int32_t value = 0;
  return ParseIntText(TrimText(Edit->GetStr()), value) ? value : Default;
}

}  // namespace

// ---------------------------------------------------------------------------
// The file

void ApplyLocalConfigCopies() {
  // These modules read their own variables and not LocalConfig. Code that changes one of these
  // fields directly must call this function afterwards, or the module goes on with the old value.
  LoginTiming.CardIdleMinutes = LocalConfig.Card_Login_Min;
  LoginTiming.NormalIdleMinutes = LocalConfig.Normal_Login_Min;
  Use_OutlookDirect = LocalConfig.Use_OutlookDirect;
  OverridePDFEmail = LocalConfig.OverridePDFEmail;
  TdBPalle::Settings().Position = LocalConfig.Position;
  PalleEditSettings().KontrollVegPalleAnt = LocalConfig.KontrollVegPalleAnt;
  PalleEditSettings().KontrollVegPalleFK = LocalConfig.KontrollVegPalleFK;
}

void ReadLocalConfig() {
  // The values are gathered in a local record and LocalConfig is replaced in one assignment at the
  // end. Nothing of the old record survives, so changes in memory that were not written are lost
  // at the next read.
  TLocalConfigRecord r;  // the defaults
  {
    TIniFile ini(kLocalConfigFile);
    r.MaxAdrPrEmail = IniInt(ini, "MAX_ADR_PR_EMAIL", 100);
    r.BarCodeActive = ini.GetBool("BarCodeActive", false);
    // Port numbers are taken as they stand in the file, without a range check. SelectPort and
    // LocalComPortDevice deal with numbers outside 1 to 50 when the value is used.
    r.BarCodePortNr = IniInt(ini, "BarCodePortNr", 1);
    r.VegeMetode = IniInt(ini, "VegeMetode", 1);
    r.VegeQueue = CutText(ini.GetStr("VegeQueue", ""), 30);
    r.Position = CutText(ini.GetStr("Position", ""), 40);
    // Older files hold the position under a misspelt key.
    if (StrIsBlank(r.Position)) r.Position = CutText(ini.GetStr("Posiition", ""), 40);
    r.PalleTara = IniFloat(ini, "PalleTara", 30);
    r.Card_Login_Port = IniInt(ini, "Card_Login_Port", 0);
    r.Card_Login_Min = IniInt(ini, "Card_Login_Min", 5);
    r.Card_Login_Active = ini.GetBool("Card_Login_Active", false);
    r.Normal_Login_Min = IniInt(ini, "Normal_Login_Min", 0);
    r.Use_OutlookDirect = ini.GetBool("Use_OutlookDirect", false);
    r.TempSensor1_Active = ini.GetBool("TempSensor1_Active", false);
    r.TempSensor1_ComPortNr = IniInt(ini, "TempSensor1_ComPortNr", 1);
    r.TempSensor2_Active = ini.GetBool("TempSensor2_Active", false);
    r.TempSensor2_ComPortNr = IniInt(ini, "TempSensor2_ComPortNr", 1);
    r.KontrollVegPalleAnt = IniInt(ini, "KontrollVegPalleAnt", 0);
    r.KontrollVegPalleFK = CutText(ini.GetStr("KontrollVegPalleFK", ""), 30);
    r.OverridePDFEmail = ini.GetBool("OverridePDFEmail", false);
    r.Bakgrunn = CutText(ini.GetStr("Bakgrunn", ""), 255);
    // The array counts from 0 and the keys from 1, so "COM1" goes to element 0. A missing key
    // gives an empty text, which LocalComPortDevice takes as the default device.
    for (std::int32_t n = 1; n <= kMaxComPort; ++n)
      r.ComPortDevice[n - 1] = TrimText(ini.GetStr(ComKey(n), ""));
  }
  LocalConfig = r;
  ApplyLocalConfigCopies();
}

bool WriteLocalConfig() {
  const TLocalConfigRecord& r = LocalConfig;
  // Keys of other versions in the file are kept. The file is written here,
  // not by the settings object, so that the outcome is known.
  std::string bytes;
  // The present content of the file is the starting point and the fields are put on top of it,
  // which is how keys unknown to this record survive. The bytes are Windows-1252 and must become
  // UTF-8 before they are parsed.
  LoadStrFromFile(LocalPath(kLocalConfigFile), bytes);
  TIniFile ini = TIniFile::CreateFromText(Cp1252ToUtf8(bytes));
  ini.PutInt("MAX_ADR_PR_EMAIL", r.MaxAdrPrEmail);
  ini.PutBool("BarCodeActive", r.BarCodeActive);
  ini.PutInt("BarCodePortNr", r.BarCodePortNr);
  ini.PutInt("VegeMetode", r.VegeMetode);
  // The texts are cut again here, to the lengths ReadLocalConfig uses, because other code can set
  // the fields of LocalConfig without going through the form.
  ini.PutStr("VegeQueue", CutText(r.VegeQueue, 30));
  ini.PutStr("Position", CutText(r.Position, 40));
  ini.PutFloat("PalleTara", r.PalleTara);
  ini.PutInt("Card_Login_Port", r.Card_Login_Port);
  ini.PutInt("Card_Login_Min", r.Card_Login_Min);
  ini.PutBool("Card_Login_Active", r.Card_Login_Active);
  ini.PutInt("Normal_Login_Min", r.Normal_Login_Min);
  ini.PutBool("Use_OutlookDirect", r.Use_OutlookDirect);
  ini.PutBool("TempSensor1_Active", r.TempSensor1_Active);
  ini.PutInt("TempSensor1_ComPortNr", r.TempSensor1_ComPortNr);
  ini.PutBool("TempSensor2_Active", r.TempSensor2_Active);
  ini.PutInt("TempSensor2_ComPortNr", r.TempSensor2_ComPortNr);
  ini.PutInt("KontrollVegPalleAnt", r.KontrollVegPalleAnt);
  ini.PutStr("KontrollVegPalleFK", CutText(r.KontrollVegPalleFK, 30));
  ini.PutBool("OverridePDFEmail", r.OverridePDFEmail);
  ini.PutStr("Bakgrunn", CutText(r.Bakgrunn, 255));
  // Port devices: only ports with a device of their own, and an empty value
  // for one that had a device and has none now (the default applies again).
  for (std::int32_t n = 1; n <= kMaxComPort; ++n) {
    const std::string device = TrimText(r.ComPortDevice[n - 1]);
    std::string old;
    // With COM3 cleared in the form but present in the file, ReadValue finds the key and an empty
    // value replaces the old path. A port that has neither a device nor a key is passed over, so
    // the file does not fill up with 50 empty lines.
    if (!device.empty() || ini.ReadValue(ComKey(n), old)) ini.PutStr(ComKey(n), device);
  }
  const bool written = ini.SaveToFile(kLocalConfigFile);
  // The copies are applied whether or not the file could be written, so the running program
  // follows LocalConfig in both cases. The caller learns of a failed write only from the result.
  ApplyLocalConfigCopies();
  return written;
}

// ---------------------------------------------------------------------------
// Serial ports

std::string LocalComPortDevice(std::int32_t PortNr) {
  // The check must come before the array access, since PortNr - 1 is used as the index without
  // further control.
  if (PortNr < 1 || PortNr > kMaxComPort) return {};
  const std::string& own = LocalConfig.ComPortDevice[PortNr - 1];
  if (!StrIsBlank(own)) return TrimText(own);
  // Linux numbers its serial devices from 0, so COM1 becomes "/dev/ttyS0" and COM50 "/dev/ttyS49".
  return "/dev/ttyS" + IntText(PortNr - 1);
}

void InstallComPortMapping() {
  // The function looks in LocalConfig each time it is called and holds no copy, so a changed
  // device path counts from the next lookup without a new installation of the mapper.
  SetComPortPathMapper([](int PortNo) { return LocalComPortDevice(PortNo); });
}

// ---------------------------------------------------------------------------
// Default periods

void DefaultPeriod(bool ForPickers, double& FromDate, double& ToDate) {
  const double now = NowDateTime();
  int year = 0, month = 0, day = 0;
  DecodeDateValue(now, year, month, day);
  // Encoding only year, month and day drops the time of day, so the limits are whole days.
  const double today = EncodeDateValue(year, month, day);
  if (SystemConfig.Sesong != 0) {
    // With seasonal operation, 10 February 2024 gives 1 January to 31 December 2023, and from 1
    // March 2024 the same dates in 2024. Both kinds of caller get this period; ForPickers matters
    // only without seasons.
    const int season = month <= 2 ? year - 1 : year;
    FromDate = EncodeDateValue(season, 1, 1);
    ToDate = EncodeDateValue(season, 12, 31);
    return;
  }
  if (!ForPickers) {
    FromDate = EncodeDateValue(year, month, 1);
    ToDate = today;
    return;
  }
  // Date values count days, so adding 30 moves the end 30 days ahead, across a month or year end
  // if need be: on 15 May the period is 1 May to 14 June. On the first of a month the span is
  // exactly 30.
  ToDate = today + 30;
  FromDate = EncodeDateValue(year, month, 1);
  if (ToDate - FromDate < 30) {
    // Never the case with the end 30 days ahead; kept for a shorter span.
    FromDate = month == 1 ? EncodeDateValue(year - 1, 12, 1) : EncodeDateValue(year, month - 1, 1);
  }
}

void SetDefaultPeriod(TMyDate* FromEdit, TMyDate* ToEdit) {
  double from = 0, to = 0;
  DefaultPeriod(false, from, to);
  // Either edit may be null, for forms that have only one of the two.
  if (FromEdit) FromEdit->SetDate(from);
  if (ToEdit) ToEdit->SetDate(to);
}

void SetDefaultPeriodPickers(QDateEdit* FromPicker, QDateEdit* ToPicker) {
  double from = 0, to = 0;
  DefaultPeriod(true, from, to);
  // The pickers need a QDate, so the day count is taken apart into year, month and day first.
  auto toQDate = [](double date) {
    int y = 0, m = 0, d = 0;
    DecodeDateValue(date, y, m, d);
    return QDate(y, m, d);
  };
  if (FromPicker) FromPicker->setDate(toQDate(from));
  if (ToPicker) ToPicker->setDate(toQDate(to));
}

double HovedGruppeOvervektByCode(const std::string& Code) {
  // Without the code table, or when the code is not found in category "F1", the result is 0, which
  // a caller can not tell from a group whose percentage is 0.
  if (!dBFK) return 0;
  TFKRecord record{};
  if (!dBFK->GetCode("F1", Utf8Left(Code, 30), &record)) return 0;
  return HovedGruppeOvervekt(record);
}

// ---------------------------------------------------------------------------
// The form

TLocalConfig::TLocalConfig(QWidget* Owner) : TMyLanForm(Owner) {
  setObjectName("LocalConfig");
  SetLanCaptions("Lokalt oppsett", "Local setup", "Lokalt oppsett");
  TFormBuilder b(this);

  b.Tab("Div");
  // The controls are created in the order in which they are placed: each Tab call starts a page,
  // and the rows after it belong to that page.
  EEmailAnt = NewEdit(this, "EEmailAnt", eInt);
  b.Row("¦Maks adresser pr e-post¦Max addresses per e-mail¦¦", EEmailAnt);
  EPosisjon = NewEdit(this, "EPosisjon", eString, 40);
  b.Row("¦Posisjon¦Position¦¦", EPosisjon);
  EPalleTara = NewEdit(this, "EPalleTara", eReal);
  b.Row("¦Pallevekt (kg)¦Pallet tare (kg)¦¦", EPalleTara);
  CUseOutlook = NewCheck(this, "CUseOutlook", "Bruk Outlook direkte", "Use Outlook directly");
  b.WideRow(CUseOutlook);
  COverridePDFEmail = NewCheck(this, "COverridePDFEmail", "Send PDF med programmets e-post",
                               "Send PDF with the program's e-mail");
  b.WideRow(COverridePDFEmail);
  ComboBoxBakgrunn = new QComboBox(this);
  ComboBoxBakgrunn->setObjectName("ComboBoxBakgrunn");
  ComboBoxBakgrunn->setEditable(true);
  ComboBoxBakgrunn->setMinimumWidth(220);
  b.Row("¦Bakgrunnsbilde¦Background picture¦¦", ComboBoxBakgrunn);

  b.Tab("¦Strekkode¦Barcode¦¦");
  CBarcodePortActivate = NewCheck(this, "CBarcodePortActivate", "Aktiver", "Activate");
  b.WideRow(CBarcodePortActivate);
  CBarcodePort = NewPortList(this, "CBarcodePort");
  b.Row("Port", CBarcodePort);
  EBarCodeTest = NewEdit(this, "EBarCodeTest", eString);
  b.Row("¦Test skanning¦Test scan¦¦", EBarCodeTest);

  b.Tab("¦Veiemetode¦Weighing method¦¦");
  CInnveging = new QComboBox(this);
  CInnveging->setObjectName("CInnveging");
  b.Row("¦Innveging¦Weighing in¦¦", CInnveging);
  FKSorteringsMaskin = new TFKLookup(this);
  FKSorteringsMaskin->setObjectName("FKSorteringsMaskin");
  FKSorteringsMaskin->SetFKCode("SM");
  FKSorteringsMaskin->AllowEmptyChoise = true;
  b.Row("¦Sorteringsmaskin¦Grading machine¦¦", FKSorteringsMaskin);

  b.Tab("¦Pålogging¦Login¦¦");
  CCardLoginActivate = NewCheck(this, "CCardLoginActivate", "Aktiver kortleser", "Activate card reader");
  b.WideRow(CCardLoginActivate);
  CCardLoginPort = NewPortList(this, "CCardLoginPort");
  b.Row("Port", CCardLoginPort);
  ECardLogofMin = NewEdit(this, "ECardLogofMin", eInt);
  b.Row("¦Logg ut kort etter min¦Card logout after min¦¦", ECardLogofMin);
  ENormalLoggofMin = NewEdit(this, "ENormalLoggofMin", eInt);
  b.Row("¦Logg ut etter min (0 = aldri)¦Logout after min (0 = never)¦¦", ENormalLoggofMin);

  b.Tab("Temperatur");
  CTempSensor1Activate = NewCheck(this, "CTempSensor1Activate", "Aktiver", "Activate");
  // TempSensorActivateClick finds the sensor number in this tag, so it must be 1 here and 2 for
  // the other box.
  CTempSensor1Activate->SetTag(1);
  CTempSensor1ComPortNr = NewPortList(this, "CTempSensor1ComPortNr");
  ETemp1Test = NewEdit(this, "ETemp1Test", eReal);
  ETemp1Test->SetEditable(false);
  b.Row("Sensor 1", {CTempSensor1Activate, CTempSensor1ComPortNr, ETemp1Test});
  CTempSensor2Activate = NewCheck(this, "CTempSensor2Activate", "Aktiver", "Activate");
  CTempSensor2Activate->SetTag(2);
  CTempSensor2ComPortNr = NewPortList(this, "CTempSensor2ComPortNr");
  ETemp2Test = NewEdit(this, "ETemp2Test", eReal);
  ETemp2Test->SetEditable(false);
  b.Row("Sensor 2", {CTempSensor2Activate, CTempSensor2ComPortNr, ETemp2Test});

  b.Tab("¦Kontrollvveging¦Check weighing¦¦");
  EKontrollVegPalleAnt = NewEdit(this, "EKontrollVegPalleAnt", eInt);
  b.Row("¦Kontrollvei hver n-te palle¦Check-weigh every n-th pallet¦¦", EKontrollVegPalleAnt);
  FKKontrollvegPalle = new TFKLookup(this);
  FKKontrollvegPalle->setObjectName("FKKontrollvegPalle");
  FKKontrollvegPalle->SetFKCode("KV");
  b.Row("¦Kode¦Code¦¦", FKKontrollvegPalle);

  b.Tab("¦Serieporter¦Serial ports¦¦");
  CComPortMapNr = NewPortList(this, "CComPortMapNr");
  b.Row("Port", CComPortMapNr);
  EComPortDevice = NewEdit(this, "EComPortDevice", eString, 255);
  b.Row("¦Enhet¦Device¦¦", EComPortDevice);

  // OK carries mrNone so that the button does not end the form by itself; OkClick stores the
  // controls first and then sets the result. Cancel has no handler and only gives mrCancel.
  auto buttons = b.Buttons({{"OK", [this] { OkClick(); }, 0, mrNone, "BtnOK"},
                            {"¦Avbryt¦Cancel¦¦", {}, 0, mrCancel, "BtnCancel"}});
  BtnOK = buttons[0];
  BtnCancel = buttons[1];
  BtnOK->setDefault(true);
  b.Finish();
  // Wide enough to show every tab without scrolling.
  setMinimumWidth(600);
  // The builder makes the tab control, so it is looked up once the pages exist. FillControls needs
  // it to open the form on the first page.
  PageControl = findChild<QTabWidget*>();

  TempTimer = new QTimer(this);
  TempTimer->setInterval(300);
  connect(TempTimer, &QTimer::timeout, this, [this] { TempTimerTick(); });

  // Runs before the signals are connected, so that filling the boxes does not call the handlers
  // that open and close devices.
  FillControls();

  // Device switches take effect at once; they are ignored until shown.
  connect(CBarcodePortActivate, &QCheckBox::toggled, this, [this] { BarcodeActivateClick(); });
  connect(CTempSensor1Activate, &QCheckBox::toggled, this,
          [this] { TempSensorActivateClick(CTempSensor1Activate); });
  connect(CTempSensor2Activate, &QCheckBox::toggled, this,
          [this] { TempSensorActivateClick(CTempSensor2Activate); });
  connect(CCardLoginActivate, &QCheckBox::toggled, this, [this] { CardLoginActivateClick(); });
  // The signal comes when the new port is already selected, too late to save the text of the one
  // before. That text is safe because ComPortDeviceEdited stores it at each keystroke. It listens
  // to textEdited, which Qt sends for typing but not for text set by the program, so showing
  // another port's path is not taken as an edit.
  connect(CComPortMapNr, &QComboBox::currentIndexChanged, this, [this] { ComPortMapChanged(); });
  connect(EComPortDevice, &QLineEdit::textEdited, this, [this] { ComPortDeviceEdited(); });
  TempTimer->start();
}

TLocalConfig::~TLocalConfig() {
  // BarcodeTargetEdit outlives the form and would point to a destroyed edit. It is cleared only
  // when it still points to this form's field, so another form's target is left alone.
  if (BarcodeTargetEdit == EBarCodeTest) BarcodeTargetEdit = nullptr;
}

void TLocalConfig::FillControls() {
  const TLocalConfigRecord& r = LocalConfig;
  CInnveging->clear();
  for (const char* text : {"¦Ingen¦None", "¦Vekt standard¦Scale standard", "¦Vekt Rampe¦Scale Ramp",
                           "¦Vekt Stabel med strekkode¦Scale Stable with bar code"})
    CInnveging->addItem(QString::fromStdString(LanText(text)));
  // The item number is the stored method, so the order of the four texts above must not change. A
  // value outside 0 to 3 selects nothing, and StoreControls then keeps the stored one.
  CInnveging->setCurrentIndex(r.VegeMetode >= 0 && r.VegeMetode < 4 ? r.VegeMetode : -1);
  FKSorteringsMaskin->SetItem(r.VegeQueue);
  EEmailAnt->SetInt(r.MaxAdrPrEmail);
  SelectPort(CBarcodePort, r.BarCodePortNr);
  SelectPort(CCardLoginPort, r.Card_Login_Port);
  SelectPort(CTempSensor1ComPortNr, r.TempSensor1_ComPortNr);
  SelectPort(CTempSensor2ComPortNr, r.TempSensor2_ComPortNr);
  CBarcodePortActivate->setChecked(r.BarCodeActive);
  CCardLoginActivate->setChecked(r.Card_Login_Active);
  CTempSensor1Activate->setChecked(r.TempSensor1_Active);
  CTempSensor2Activate->setChecked(r.TempSensor2_Active);
  EPosisjon->SetStr(r.Position);
  EPalleTara->SetStr(FloatShortText(3, r.PalleTara));
  ECardLogofMin->SetInt(r.Card_Login_Min);
  ENormalLoggofMin->SetInt(r.Normal_Login_Min);
  CUseOutlook->setChecked(r.Use_OutlookDirect);
  COverridePDFEmail->setChecked(r.OverridePDFEmail);
  EKontrollVegPalleAnt->SetInt(r.KontrollVegPalleAnt);
  FKKontrollvegPalle->SetItem(r.KontrollVegPalleFK);

  ComboBoxBakgrunn->clear();
  std::string names;
  // The picture names come from the server. Without a link or an answer the list stays empty, and
  // the stored name below is still shown.
  if (dBLink && dBLink->QueryS1(0, ServerFn::BackgroundList, names)) {
    for (const std::string& name : SplitTextLines(names))
      if (StrNotBlank(name)) ComboBoxBakgrunn->addItem(QString::fromStdString(TrimText(name)));
  }
  if (StrNotBlank(r.Bakgrunn)) {
    const QString wanted = QString::fromStdString(r.Bakgrunn);
    // A stored name that is missing from the server's list is put in as free text, so pressing OK
    // does not lose it.
    const int at = ComboBoxBakgrunn->findText(wanted);
    if (at >= 0) ComboBoxBakgrunn->setCurrentIndex(at);
    else ComboBoxBakgrunn->setCurrentText(wanted);
  } else {
    ComboBoxBakgrunn->setCurrentIndex(-1);
    ComboBoxBakgrunn->setCurrentText(QString());
  }

  // The device paths are edited in this copy, because one edit serves all 50 ports. They reach
  // LocalConfig only in StoreControls, so Cancel drops them.
  comPortDevice_ = r.ComPortDevice;
  CComPortMapNr->setCurrentIndex(0);
  // The selection signal is not connected yet when the constructor fills the form, so the path of
  // COM1 has to be fetched by a direct call.
  ComPortMapChanged();

  // With the scanner active, scans go to the test field from the moment the form is built;
  // BarcodeActivateClick handles later changes of the box.
  if (r.BarCodeActive) BarcodeTargetEdit = EBarCodeTest;
  if (PageControl) PageControl->setCurrentIndex(0);
}

void TLocalConfig::showEvent(QShowEvent* Event) {
  TMyLanForm::showEvent(Event);
  // From here on a change of an activation box counts as the user's own, and the handlers act on
  // the devices.
  shownOnce_ = true;
}

void TLocalConfig::StoreControls() {
  TLocalConfigRecord& r = LocalConfig;
  r.MaxAdrPrEmail = EditInt(EEmailAnt, r.MaxAdrPrEmail);
  r.BarCodeActive = CBarcodePortActivate->isChecked();
  r.BarCodePortNr = SelectedPort(CBarcodePort);
  // No selection keeps the old method: a stored 7 shows an empty list and is stored as 7 again.
  // The port lists differ, as an empty selection there stores 0.
  r.VegeMetode = CInnveging->currentIndex() >= 0 ? CInnveging->currentIndex() : r.VegeMetode;
  r.VegeQueue = CutText(TrimText(FKSorteringsMaskin->currentText().toStdString()), 30);
  r.Position = CutText(EPosisjon->GetStr(), 40);
  double tara = 0;
  // The result goes through a local variable, so a text the parser refuses leaves PalleTara
  // untouched.
  if (ParseFloatText(TrimText(EPalleTara->GetStr()), tara)) r.PalleTara = tara;
  r.Card_Login_Active = CCardLoginActivate->isChecked();
  r.Card_Login_Port = SelectedPort(CCardLoginPort);
  r.Card_Login_Min = EditInt(ECardLogofMin, r.Card_Login_Min);
  r.Normal_Login_Min = EditInt(ENormalLoggofMin, r.Normal_Login_Min);
  r.Use_OutlookDirect = CUseOutlook->isChecked();
  r.OverridePDFEmail = COverridePDFEmail->isChecked();
  r.TempSensor1_Active = CTempSensor1Activate->isChecked();
  r.TempSensor2_Active = CTempSensor2Activate->isChecked();
  r.TempSensor1_ComPortNr = SelectedPort(CTempSensor1ComPortNr);
  r.TempSensor2_ComPortNr = SelectedPort(CTempSensor2ComPortNr);
  r.KontrollVegPalleAnt = EditInt(EKontrollVegPalleAnt, r.KontrollVegPalleAnt);
  r.KontrollVegPalleFK = CutText(TrimText(FKKontrollvegPalle->currentText().toStdString()), 30);
  r.Bakgrunn = CutText(TrimText(ComboBoxBakgrunn->currentText().toStdString()), 255);
  // Takes in the text now in the device edit before the copy goes to the record, also when it got
  // there without a typing signal.
  ComPortDeviceEdited();
  r.ComPortDevice = comPortDevice_;
  // LocalConfig has the new values by now and the copies are applied, so after a failed write the
  // settings still hold in memory until the next ReadLocalConfig.
  if (!WriteLocalConfig())
    UiBridge().MessageDlg("¦Kan ikke lagre oppsettet¦Can not save the settings¦¦ " +
                              std::string(kLocalConfigFile),
                          TMsgDlgType::Error, mbOK);
}

void TLocalConfig::OkClick() {
  StoreControls();
  SetModalResult(mrOk);
  // A modal form is ended by its result; one opened without a modal loop has to be closed here.
  if (!ShownModally()) close();
}

void TLocalConfig::TempTimerTick() {
  // The object is fetched at every tick and not kept, because it is installed at login and can be
  // removed while the form is open.
  TThermometers* t = Thermometers();
  auto show = [t](TMyCheck* box, std::int32_t sensor, TMyEdit* edit) {
    double value = 0;
    // A checked box without a reading changes nothing, so the last shown temperature stays. Only
    // an unchecked box empties the field.
    if (box->isChecked() && t && t->LastTemperature(sensor, value))
      edit->SetStr(FloatText(2, value));
    else if (!box->isChecked())
      edit->SetStr("");
  };
  show(CTempSensor1Activate, 1, ETemp1Test);
  show(CTempSensor2Activate, 2, ETemp2Test);
}

void TLocalConfig::BarcodeActivateClick() {
  if (!shownOnce_) return;
  if (CBarcodePortActivate->isChecked()) BarcodeTargetEdit = EBarCodeTest;
  else if (BarcodeTargetEdit == EBarCodeTest) BarcodeTargetEdit = nullptr;
}

void TLocalConfig::TempSensorActivateClick(TMyCheck* Box) {
  if (!shownOnce_) return;
  TThermometers* t = Thermometers();
  if (!t) return;
  const std::int32_t sensor = Box->Tag();
  QComboBox* port = sensor == 1 ? CTempSensor1ComPortNr : CTempSensor2ComPortNr;
  // The port comes from the list on the form and not from LocalConfig, so a port can be tried
  // before it is saved.
  if (Box->isChecked()) t->OpenSensor(sensor, SelectedPort(port));
  else t->CloseSensor(sensor);
}

void TLocalConfig::CardLoginActivateClick() {
  if (!shownOnce_) return;
  // The card reader belongs to the main form. If there is none, or it is of another class, the
  // switch has no effect now but is still stored with OK.
  auto* main = dynamic_cast<TMyMainForm*>(MainForm());
  if (!main) return;
  if (CCardLoginActivate->isChecked()) main->OpenCardReaderPort(SelectedPort(CCardLoginPort));
  else main->CloseCardReaderPort();
}

void TLocalConfig::ComPortMapChanged() {
  const int port = SelectedPort(CComPortMapNr);
  if (port < 1) return;
  const std::string& own = comPortDevice_[static_cast<std::size_t>(port - 1)];
  EComPortDevice->SetStr(own);
  // The placeholder shows the default path while the edit is empty, by the same rule as
  // LocalComPortDevice: for COM2 it is "/dev/ttyS1".
  EComPortDevice->setPlaceholderText(QString::fromStdString("/dev/ttyS" + IntText(port - 1)));
}

void TLocalConfig::ComPortDeviceEdited() {
  const int port = SelectedPort(CComPortMapNr);
  if (port < 1) return;
  // An emptied edit stores an empty text, which puts the port back on its default device once the
  // settings are saved.
  comPortDevice_[static_cast<std::size_t>(port - 1)] = TrimText(EComPortDevice->GetStr());
}

#include "moc_uLocalConfig.cpp"
