#pragma once
// The pallets subsystem's thermometer object (TETI_BlueTooth) behind the
// shell's TThermometers: the main form makes the one object at the first
// login, installs it for both (the shell's settings form and temperature
// display, the pallet forms' polling) and opens the sensors the workstation
// settings mark active.

#include <cstdint>

#include "shell/settings/TemperaturMonitor.h"

class QWidget;
class TETI_BlueTooth;
struct TLocalConfigRecord;

class TEtiThermometerAdapter : public TThermometers {
 public:
  explicit TEtiThermometerAdapter(TETI_BlueTooth& Object) : object_(Object) {}
  void OpenSensor(std::int32_t Sensor, std::int32_t PortNr) override;
  void CloseSensor(std::int32_t Sensor) override;
  bool LastTemperature(std::int32_t Sensor, double& Celsius) const override;

 private:
  TETI_BlueTooth& object_;
};

// Makes the program's one thermometer object, owned by Owner for its
// messages, and installs it (SetThermometers and SetEtiThermometers); does
// nothing when it exists already (a later login keeps it).
void InstallEtiThermometers(QWidget* Owner);
// Opens sensor 1 and 2 on their ports when the settings mark them active.
void OpenActiveThermometers(const TLocalConfigRecord& Config);
// Closes both sensors, removes the object from both places and frees it.
void RemoveEtiThermometers();
