// The serial port dialog.

#include "deliveries/scale/SerialPortSelect.h"

#include <QComboBox>
#include <QTabWidget>

#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/FormBuilder.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/NamedControls.h"

namespace {

// SetSettings can select only a speed from this list; with 57600, for instance, the current entry
// stays.
const char* const kSpeeds[] = {"300", "600", "1200", "2400", "4800", "9600", "19200", "38400"};
const char* const kParities[] = {"NONE", "ODD", "EVEN", "MARK", "SPACE"};

// Text must match an entry exactly, case included. Otherwise the current entry stays, which is how
// the constructor's defaults survive unknown settings.
void SelectText(QComboBox* Combo, const std::string& Text) {
  const int i = Combo->findText(QString::fromStdString(Text));
  if (i >= 0) Combo->setCurrentIndex(i);
}

}  // namespace

TSerialPortSelect::TSerialPortSelect(QWidget* Owner) : TMyLanForm2(Owner) {
  setObjectName("TSerialPortSelect");
  SetLanCaptions("Com Port", "Com Port", "Com Port");
  resize(400, 258);
  Panel1->setGeometry(8, 8, 384, 210);
  BtnCancel->move(8, 226);
  BtnOK->move(88, 226);

  PageControl1 = new QTabWidget(Panel1);
  PageControl1->setObjectName("PageControl1");
  PageControl1->setGeometry(4, 4, 376, 202);

  // Tab "COM Port".
  auto* port = new QWidget;
  port->setObjectName("TabComPort");
  PageControl1->addTab(port, "COM Port");
  TFormBuilder portRows(port);
  // A choice of the port's settings, its caption named "L" + Name.
  auto addRow = [&](const std::string& Caption, const char* Name) {
    auto* c = new QComboBox(port);
    c->setObjectName(Name);
    c->setMinimumWidth(150);
    portRows.Row(Caption, c)->setObjectName(QString("L") + Name);
    return c;
  };
  CPort = addRow("COM Port", "CPort");
  CSpeed = addRow("Baud Rate", "CSpeed");
  CBits = addRow("Bits", "CBits");
  CParity = addRow("¦Paritet¦Parity¦Paritet¦¦", "CParity");
  // The empty entry comes first, so the index of an entry is its port number: index 1, selected
  // below, is COM1.
  CPort->addItem(QString());
  for (int n = 1; n <= 50; ++n) CPort->addItem(QString("COM%1").arg(n));
  CPort->setCurrentIndex(1);
  for (const char* s : kSpeeds) CSpeed->addItem(s);
  SelectText(CSpeed, "2400");
  // The order matters: SetSettings and GetDataBits work with the index, 0 for 8 bits and 1 for 7.
  CBits->addItem("8 bit");
  CBits->addItem("7 bit");
  for (const char* s : kParities) CParity->addItem(s);

  // Tab "Spesial vekter".
  auto* special = new QWidget;
  special->setObjectName("TabSpecial");
  PageControl1->addTab(special, "Spesial vekter");
  TFormBuilder specialRows(special);
  // A scale type, one under the other.
  auto addRadio = [&](const char* Bokmal, const char* English, const char* Name) {
    // The Bokmal text is passed for Nynorsk as well, so a scale type needs only two captions.
    TMyRadio* r = NamedRadio(special, Name, Bokmal, English, Bokmal);
    specialRows.WideRow(r);
    return r;
  };
  RAuto = addRadio("Auto detect", "Auto detect", "RAuto");
  RDigi860_Standard = addRadio("Digi DS-640 / DS-860 (IBM Pos)", "Digi DS-640 / DS-860 (IBM Pos)",
                               "RDigi860_Standard");
  RDigi860_Continuous = addRadio("Digi DS-640 / DS-860 (Continuous)",
                                 "Digi DS-640 / DS-860 (Continuous)", "RDigi860_Continuous");
  for (TMyRadio* r : {RDigi860_Standard, RDigi860_Continuous})
    r->SetHints("Må settes opp til kontinuerlig datastrøm", "Set upt tp continuous data stream",
                "Må settes opp til kontinuerlig datastrøm");
  RGeneriskStableOnly = addRadio("Generisk, kun stabil vekt", "Generic, stable weight only",
                                 "RGeneriskStableOnly");
  // The SEG scale with its address on one line.
  RSEG_A2_H14 = NamedRadio(special, "RSEG_A2_H14", "SEG A2-H14", "SEG A2-H14", "SEG A2-H14");
  ESEG_A2_H14_PortNr = NamedEdit(special, "ESEG_A2_H14_PortNr", 60, eInt);
  // The same number is the fallback in GetSegAddress; change both together.
  ESEG_A2_H14_PortNr->SetStr("248");
  LSEG_A2_H14_PortNr = NamedLabel(special, "LSEG_A2_H14_PortNr", "¦Adr:¦Addr:¦Adr:¦¦");
  LSEG_A2_H14_PortNr->setBuddy(ESEG_A2_H14_PortNr);
  specialRows.Row("", {RSEG_A2_H14, LSEG_A2_H14_PortNr, ESEG_A2_H14_PortNr});

  RAuto->setChecked(true);
  // The SEG scale is set up in the settings files only.
  RSEG_A2_H14->setVisible(false);
  // Hidden controls still carry values: SetSettings fills in the address and may check this radio,
  // and the getters read them back. A settings file with type 17 therefore keeps its type and
  // address through OK, unless the user picks another type.
  LSEG_A2_H14_PortNr->setVisible(false);
  ESEG_A2_H14_PortNr->setVisible(false);

  AnchorAtCurrentSize(this);
}

// Port and parity names that aren't in their lists leave the current entries alone; on a new
// dialog those are COM1 and NONE. Unknown scale types, by contrast, actively select auto
// detection.
void TSerialPortSelect::SetSettings(const std::string& Port, int Baud, int SegAddress,
                                    int ScaleType, const std::string& ParityName, int DataBits) {
  std::string p = TrimText(Port);
  // Device prefixes are cut one character at a time: "\\.\COM3" loses its four leading characters
  // and becomes "COM3".
  std::size_t lead = 0;
  while (lead < p.size() && (p[lead] == '.' || p[lead] == '\\')) ++lead;
  p.erase(0, lead);
  // MatchFixedString ignores case unless told otherwise, so "com3" finds COM3.
  const int i = CPort->findText(QString::fromStdString(p), Qt::MatchFixedString);
  if (i >= 0) CPort->setCurrentIndex(i);
  SelectText(CSpeed, IntText(Baud == 36400 ? 38400 : Baud));
  // Any count other than 8, even 0, shows as 7 bits.
  CBits->setCurrentIndex(DataBits == 8 ? 0 : 1);
  std::string parity = TrimText(ParityName);
  // "ptEVEN" becomes "EVEN". The size test leaves a bare "pt" as it is.
  if (parity.size() > 2 && (parity.compare(0, 2, "pt") == 0 || parity.compare(0, 2, "PT") == 0))
    parity.erase(0, 2);
  const int j = CParity->findText(QString::fromStdString(parity), Qt::MatchFixedString);
  if (j >= 0) CParity->setCurrentIndex(j);
  ESEG_A2_H14_PortNr->SetInt(SegAddress);
  // These numbers must stay in step with GetScaleType. A type without a radio here opens as auto
  // detection, and OK then returns 0 unless the user picks another.
  switch (ScaleType) {
    case 12: RDigi860_Standard->setChecked(true); break;
    case 13: RDigi860_Continuous->setChecked(true); break;
    case 15: RGeneriskStableOnly->setChecked(true); break;
    case 17: RSEG_A2_H14->setChecked(true); break;
    default: RAuto->setChecked(true); break;
  }
}

std::string TSerialPortSelect::GetPortName() const {
  // Ports are named "COMn" as they are; the workstation settings map each
  // name to its device.
  return CPort->currentText().toStdString();
}

int TSerialPortSelect::GetBaud() const {
  std::int32_t v = 0;
  // Every entry put in by the constructor is a plain number, so 0 comes back only if the current
  // text can't be parsed.
  return ParseIntText(CSpeed->currentText().toStdString(), v) ? v : 0;
}

int TSerialPortSelect::GetDataBits() const { return CBits->currentIndex() == 1 ? 7 : 8; }

std::string TSerialPortSelect::GetParity() const { return CParity->currentText().toStdString(); }

// RAuto isn't tested: 0 is what remains when none of the other radios is checked.
int TSerialPortSelect::GetScaleType() const {
  if (RDigi860_Standard->isChecked()) return 12;
  if (RDigi860_Continuous->isChecked()) return 13;
  if (RGeneriskStableOnly->isChecked()) return 15;
  if (RSEG_A2_H14->isChecked()) return 17;
  return 0;
}

int TSerialPortSelect::GetSegAddress() const {
  std::int32_t v = 0;
  // Only 1 to 255 is accepted: "17" gives 17, while "0", "300" or an empty edit gives 248. The
  // range tests run only after the text has parsed.
  return ParseIntText(ESEG_A2_H14_PortNr->GetStr(), v) && v > 0 && v < 256 ? v : 248;
}

#include "moc_SerialPortSelect.cpp"
