#pragma once
// The serial-port dialog for the devices of the modules above deliveries
// (card readers and the like): port and speed of one device, with the
// dialog's caption in the three languages.

#include <string>

class QWidget;

struct TSerialPortChoice {
  std::string Port;  // "COMn", or empty for none
  int Baud = 9600;
  int DataBits = 8;
  std::string Parity = "NONE";
};

// Opens the dialog on Choice; true, and Choice holds what the user chose,
// after OK; false, and Choice unchanged, after Cancel.
bool ChooseSerialPort(QWidget* Owner, const std::string& Bokmal, const std::string& English,
                      const std::string& Nynorsk, TSerialPortChoice& Choice);
