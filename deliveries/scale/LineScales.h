#pragma once
// The serial scales of a grading line, for the modules above the deliveries:
// each is a scale form (TVektFormBase) owned by the line's window and never
// shown, reached through these functions so that the line needs no form
// header of this module. The scale form keeps the serial port, the protocol
// and the readings; the "COMn" names go through the workstation's mapping.

#include <cstdint>
#include <string>

class QObject;
class QWidget;

// How a scale is connected.
struct TLineScaleSetup {
  std::string Port;            // "COMn" or a device path
  std::int32_t Baud = 2400;
  std::int32_t Bits = 8;
  std::string Parity = "NONE";
  std::int32_t Type = 0;       // scale protocol; 0 recognised from the lines
  std::int32_t Address = 248;  // device address of the protocol that needs one
};

// What the scale reports now.
struct TLineScaleReading {
  double Weight = 0;        // the last reading
  double StableWeight = 0;  // the last stable reading
  bool Stable = false;
  bool RunningTotal = false;  // a belt scale that sends its running total
};

// A scale form owned by Owner (freed with it) and tagged Tag; no settings
// file, the port closed.
QObject* CreateLineScale(QWidget* Owner, int Tag);
// Sets the scale up as Setup says, the port opened when Open; a blank port
// or speed leaves it closed. True when the port is as asked.
bool SetupLineScale(QObject* Scale, const TLineScaleSetup& Setup, bool Open);
// Opens (as set up) or closes the port; true when it is as asked.
bool OpenLineScale(QObject* Scale, bool Open);
bool LineScaleOpen(const QObject* Scale);
TLineScaleSetup LineScaleSetupOf(const QObject* Scale);
TLineScaleReading ReadLineScale(const QObject* Scale);
// Asks a polled scale for a reading (nothing for the others).
void PollLineScale(QObject* Scale);

// The serial-port dialog captioned Caption over Setup: true, and Setup
// taken from the dialog, on OK.
bool ChooseLineScalePort(QWidget* Owner, const std::string& Caption, TLineScaleSetup& Setup);
// The scale-input dialog of exit row OwnClass over Numbers (scales a, b, c
// and exit rows d, e): true, and Numbers taken from the dialog, on OK.
bool ChooseLineScaleInput(QWidget* Owner, std::int32_t OwnClass, std::int32_t (&Numbers)[5]);
