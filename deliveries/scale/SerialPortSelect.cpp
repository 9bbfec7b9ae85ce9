// The serial port dialog.

#include "deliveries/scale/SerialPortSelect.h"

TSerialPortSelect::TSerialPortSelect(QWidget* Owner) : TMyLanForm2(Owner) {}
void TSerialPortSelect::SetSettings(const std::string&, int, int, int, const std::string&, int) {}
std::string TSerialPortSelect::GetPortName() const { return {}; }
int TSerialPortSelect::GetBaud() const { return 0; }
int TSerialPortSelect::GetDataBits() const { return 8; }
std::string TSerialPortSelect::GetParity() const { return {}; }
int TSerialPortSelect::GetScaleType() const { return 0; }
int TSerialPortSelect::GetSegAddress() const { return 248; }
