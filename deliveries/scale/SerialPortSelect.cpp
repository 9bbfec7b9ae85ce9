// The serial port dialog.

#include "deliveries/scale/SerialPortSelect.h"

#include <QComboBox>
#include <QTabWidget>

#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/Myedits.h"

namespace {

const char* const kSpeeds[] = {"300", "600", "1200", "2400", "4800", "9600", "19200", "38400"};
const char* const kParities[] = {"NONE", "ODD", "EVEN", "MARK", "SPACE"};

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
  const int labelW = 110, comboX = 124, comboW = 150;
  auto addRow = [&](int Y, const std::string& Bokmal, const std::string& English, const char* Name) {
    auto* l = new TMyLabel(port);
    l->setObjectName(QString("L") + Name);
    l->SetCaptions(Bokmal, English, Bokmal);
    l->setGeometry(10, Y + 3, labelW, 20);
    auto* c = new QComboBox(port);
    c->setObjectName(Name);
    c->setGeometry(comboX, Y, comboW, 24);
    return c;
  };
  CPort = addRow(10, "COM Port", "COM Port", "CPort");
  CSpeed = addRow(42, "Baud Rate", "Baud Rate", "CSpeed");
  CBits = addRow(74, "Bits", "Bits", "CBits");
  CParity = addRow(106, "Paritet", "Parity", "CParity");
  CPort->addItem(QString());
  for (int n = 1; n <= 50; ++n) CPort->addItem(QString("COM%1").arg(n));
  CPort->setCurrentIndex(1);
  for (const char* s : kSpeeds) CSpeed->addItem(s);
  SelectText(CSpeed, "2400");
  CBits->addItem("8 bit");
  CBits->addItem("7 bit");
  for (const char* s : kParities) CParity->addItem(s);

  // Tab "Spesial vekter".
  auto* special = new QWidget;
  special->setObjectName("TabSpecial");
  PageControl1->addTab(special, "Spesial vekter");
  auto addRadio = [&](int Y, const std::string& Bokmal, const std::string& English, const char* Name) {
    auto* r = new TMyRadio(Bokmal, English, Bokmal, special);
    r->setObjectName(Name);
    r->setGeometry(10, Y, 340, 22);
    return r;
  };
  RAuto = addRadio(8, "Auto detect", "Auto detect", "RAuto");
  RDigi860_Standard =
      addRadio(32, "Digi DS-640 / DS-860 (IBM Pos)", "Digi DS-640 / DS-860 (IBM Pos)", "RDigi860_Standard");
  RDigi860_Continuous = addRadio(56, "Digi DS-640 / DS-860 (Continuous)",
                                 "Digi DS-640 / DS-860 (Continuous)", "RDigi860_Continuous");
  for (TMyRadio* r : {RDigi860_Standard, RDigi860_Continuous})
    r->SetHints("Må settes opp til kontinuerlig datastrøm", "Set upt tp continuous data stream",
                "Må settes opp til kontinuerlig datastrøm");
  RGeneriskStableOnly = addRadio(80, "Generisk, kun stabil vekt", "Generic, stable weight only",
                                 "RGeneriskStableOnly");
  RSEG_A2_H14 = addRadio(104, "SEG A2-H14", "SEG A2-H14", "RSEG_A2_H14");
  RSEG_A2_H14->setGeometry(10, 104, 150, 22);
  LSEG_A2_H14_PortNr = new TMyLabel(special);
  LSEG_A2_H14_PortNr->setObjectName("LSEG_A2_H14_PortNr");
  LSEG_A2_H14_PortNr->SetCaptions("Adr:", "Addr:", "Adr:");
  LSEG_A2_H14_PortNr->setGeometry(170, 106, 50, 20);
  ESEG_A2_H14_PortNr = new TMyEdit(special);
  ESEG_A2_H14_PortNr->setObjectName("ESEG_A2_H14_PortNr");
  ESEG_A2_H14_PortNr->SetDataType(eInt);
  ESEG_A2_H14_PortNr->setGeometry(224, 104, 60, 22);
  ESEG_A2_H14_PortNr->SetStr("248");
  RAuto->setChecked(true);
  // The SEG scale is set up in the settings files only.
  RSEG_A2_H14->setVisible(false);
  LSEG_A2_H14_PortNr->setVisible(false);
  ESEG_A2_H14_PortNr->setVisible(false);

  AnchorAtCurrentSize(this);
}

void TSerialPortSelect::SetSettings(const std::string& Port, int Baud, int SegAddress,
                                    int ScaleType, const std::string& ParityName, int DataBits) {
  std::string p = TrimText(Port);
  std::size_t lead = 0;
  while (lead < p.size() && (p[lead] == '.' || p[lead] == '\\')) ++lead;
  p.erase(0, lead);
  const int i = CPort->findText(QString::fromStdString(p), Qt::MatchFixedString);
  if (i >= 0) CPort->setCurrentIndex(i);
  SelectText(CSpeed, IntText(Baud == 36400 ? 38400 : Baud));
  CBits->setCurrentIndex(DataBits == 8 ? 0 : 1);
  std::string parity = TrimText(ParityName);
  if (parity.size() > 2 && (parity.compare(0, 2, "pt") == 0 || parity.compare(0, 2, "PT") == 0))
    parity.erase(0, 2);
  const int j = CParity->findText(QString::fromStdString(parity), Qt::MatchFixedString);
  if (j >= 0) CParity->setCurrentIndex(j);
  ESEG_A2_H14_PortNr->SetInt(SegAddress);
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
  return ParseIntText(CSpeed->currentText().toStdString(), v) ? v : 0;
}

int TSerialPortSelect::GetDataBits() const { return CBits->currentIndex() == 1 ? 7 : 8; }

std::string TSerialPortSelect::GetParity() const { return CParity->currentText().toStdString(); }

int TSerialPortSelect::GetScaleType() const {
  if (RDigi860_Standard->isChecked()) return 12;
  if (RDigi860_Continuous->isChecked()) return 13;
  if (RGeneriskStableOnly->isChecked()) return 15;
  if (RSEG_A2_H14->isChecked()) return 17;
  return 0;
}

int TSerialPortSelect::GetSegAddress() const {
  std::int32_t v = 0;
  return ParseIntText(ESEG_A2_H14_PortNr->GetStr(), v) && v > 0 && v < 256 ? v : 248;
}
