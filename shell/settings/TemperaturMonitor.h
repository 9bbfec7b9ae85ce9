#pragma once
// The workstation's two Bluetooth thermometers as the shell sees them, and
// the full-screen temperature display.
//
// The thermometer object of the pallets subsystem (TETI_BlueTooth) serves the
// two thermometers; the main form creates it at the first login and installs
// it here with SetThermometers (and removes it, SetThermometers(nullptr),
// before destroying it). The workstation settings form opens and closes the
// sensors through it, and the displays read its last temperatures.

#include <cstdint>

#include "ui/forms/UMyLanForm.h"

class QTimer;

// What the shell needs of the thermometer object.
class TThermometers {
 public:
  virtual ~TThermometers() = default;
  // Opens sensor 1 or 2 on serial port PortNr; the object reports a port
  // that cannot be opened itself.
  virtual void OpenSensor(std::int32_t Sensor, std::int32_t PortNr) = 0;
  // Closes sensor 1 or 2; other numbers are ignored.
  virtual void CloseSensor(std::int32_t Sensor) = 0;
  // The last accepted temperature (°C) of sensor 1 or 2, or with Sensor 0 of
  // whichever sensor reported last; false when there is none yet.
  virtual bool LastTemperature(std::int32_t Sensor, double& Celsius) const = 0;
};

// The installed thermometer object; none (nullptr) at start.
TThermometers* Thermometers();
void SetThermometers(TThermometers* Object);

// The temperature display: one large label that shows, every 300 ms, the
// newest reading of either thermometer with two decimals. Opened from the
// main menu as a non-modal window centred on its owner.
class TTemperaturMonitor : public TMyOverlappedForm {
  Q_OBJECT
 public:
  explicit TTemperaturMonitor(QWidget* Owner = nullptr);
  ~TTemperaturMonitor() override;

  // One refresh of the label (the timer's work).
  void UpdateTemperature();

  TMyLabel* LHeading = nullptr;
  TMyLabel* LTemp = nullptr;
  QTimer* Timer1 = nullptr;
};

// Shows a new temperature display centred on Owner (not modal).
TTemperaturMonitor* ShowTemperaturMonitor(QWidget* Owner);
