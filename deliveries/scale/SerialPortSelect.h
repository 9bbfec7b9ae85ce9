#pragma once
// TSerialPortSelect: the dialog that chooses a serial port, its speed, data
// bits and parity, and the scale types that cannot be recognised from their
// lines. Used by the scale forms (caption "Vekt"/"Scale") and by other
// forms for their serial devices.
//
// Port names are "COM1" ... "COM50"; the workstation settings map each to
// a local device. The speed list offers 38400 (a settings file holding the
// old 36400 opens at 38400).

#include <string>

#include "ui/forms/UMyLanForm.h"

class QComboBox;
class QTabWidget;
class TMyEdit;
class TMyLabel;
class TMyRadio;

class TSerialPortSelect : public TMyLanForm2 {
  Q_OBJECT
 public:
  explicit TSerialPortSelect(QWidget* Owner = nullptr);

  QTabWidget* PageControl1 = nullptr;
  // Tab "COM Port".
  QComboBox* CPort = nullptr;    // "", "COM1" ... "COM50"
  QComboBox* CSpeed = nullptr;   // "300" ... "38400"
  QComboBox* CBits = nullptr;    // "8 bit", "7 bit"
  QComboBox* CParity = nullptr;  // "NONE", "ODD", "EVEN", "MARK", "SPACE"
  // Tab "Spesial vekter".
  TMyRadio* RAuto = nullptr;
  TMyRadio* RDigi860_Standard = nullptr;
  TMyRadio* RDigi860_Continuous = nullptr;
  TMyRadio* RGeneriskStableOnly = nullptr;
  TMyRadio* RSEG_A2_H14 = nullptr;       // hidden
  TMyEdit* ESEG_A2_H14_PortNr = nullptr; // hidden, "248"
  TMyLabel* LSEG_A2_H14_PortNr = nullptr;

  // Selects the entries of the settings: the port equal to Port after
  // leading "." and "\" are removed; the speed equal to Baud (36400 as
  // 38400); 8 bits or else 7; the parity named ParityName (a leading "pt"
  // removed from longer names); the address; the radio of ScaleType (12,
  // 13, 15, 17; any other: auto detection).
  void SetSettings(const std::string& Port, int Baud, int SegAddress, int ScaleType,
                   const std::string& ParityName, int DataBits);
  // "COMn", or empty for the empty entry.
  std::string GetPortName() const;
  // The speed as a number (0 when not one).
  int GetBaud() const;
  int GetDataBits() const;           // 8 or 7
  std::string GetParity() const;     // the parity text
  int GetScaleType() const;          // 12, 13, 15, 17, else 0
  int GetSegAddress() const;         // the address edit (248 when not a number)
};
