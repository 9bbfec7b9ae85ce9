/*
 * Forwards the shell's sensor calls to one thermometer object and manages the lifetime of that
 * object and its adapter through a function-local static. Installing creates the pair and
 * publishes both pointers, opening needs a published interface, and removing unpublishes before it
 * frees.
 */
#include "shell/settings/EtiThermometerAdapter.h"

#include <memory>

#include "pallets/thermo/ETI_BlueTooth.h"
#include "shell/settings/uLocalConfig.h"

namespace {
struct TInstalled {
  std::unique_ptr<TETI_BlueTooth> Object;
  std::unique_ptr<TEtiThermometerAdapter> Adapter;
};
TInstalled& Installed() {
  static TInstalled installed;
  return installed;
}
}  // namespace

void TEtiThermometerAdapter::OpenSensor(std::int32_t Sensor, std::int32_t PortNr) {
  object_.OpenSensor(Sensor, PortNr);
}

void TEtiThermometerAdapter::CloseSensor(std::int32_t Sensor) { object_.CloseSensor(Sensor); }

bool TEtiThermometerAdapter::LastTemperature(std::int32_t Sensor, double& Celsius) const {
  // Sensor 0 asks for the object's last reading instead of one sensor's; a time of 0 means no
  // reading yet, and Celsius is then left untouched.
  if (Sensor == 0) {
    if (object_.LastTimeMs() == 0) return false;
    Celsius = object_.LastTemperature();
    return true;
  }
  if (object_.TimeMs(Sensor) == 0) return false;
  Celsius = object_.Temperature(Sensor);
  return true;
}

void InstallEtiThermometers(QWidget* Owner) {
  TInstalled& i = Installed();
  if (i.Object) return;
  i.Object = std::make_unique<TETI_BlueTooth>(Owner);
  i.Adapter = std::make_unique<TEtiThermometerAdapter>(*i.Object);
  SetEtiThermometers(i.Object.get());
  SetThermometers(i.Adapter.get());
}

void OpenActiveThermometers(const TLocalConfigRecord& Config) {
  TThermometers* t = Thermometers();
  if (!t) return;
  if (Config.TempSensor1_Active) t->OpenSensor(1, Config.TempSensor1_ComPortNr);
  if (Config.TempSensor2_Active) t->OpenSensor(2, Config.TempSensor2_ComPortNr);
}

void RemoveEtiThermometers() {
  TInstalled& i = Installed();
  if (!i.Object) return;
  if (Thermometers() == i.Adapter.get()) SetThermometers(nullptr);
  if (EtiThermometers() == i.Object.get()) SetEtiThermometers(nullptr);
  i.Object->CloseSensor(1);
  i.Object->CloseSensor(2);
  // The adapter holds a reference to the object, so it goes first.
  i.Adapter.reset();
  i.Object.reset();
}
