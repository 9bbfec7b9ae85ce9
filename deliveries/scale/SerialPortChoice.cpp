/*
 * Runs the serial port dialog modally on a caller's settings and copies the selection back into
 * them only after OK.
 */
#include "deliveries/scale/SerialPortChoice.h"

#include "deliveries/scale/SerialPortSelect.h"
#include "ui/forms/Felles1.h"

bool ChooseSerialPort(QWidget* Owner, const std::string& Bokmal, const std::string& English,
                      const std::string& Nynorsk, TSerialPortChoice& Choice) {
  TSerialPortSelect dlg(Owner);
  dlg.SetLanCaptions(Bokmal, English, Nynorsk);
  // The two zeros are the address and the scale type, neither of which is read back.
  dlg.SetSettings(Choice.Port, Choice.Baud, 0, 0, Choice.Parity, Choice.DataBits);
  if (dlg.ShowModal() != mrOk) return false;
  Choice.Port = dlg.GetPortName();
  Choice.Baud = dlg.GetBaud();
  Choice.DataBits = dlg.GetDataBits();
  Choice.Parity = dlg.GetParity();
  return true;
}
