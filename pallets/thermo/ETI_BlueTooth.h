#pragma once
// TETI_BlueTooth: the workstation's handheld ETI thermometers (up to two,
// "sensor 1" and "sensor 2") on their Bluetooth serial ports.
//
// It opens the sensors' ports, answers a thermometer that asks to be read
// (a read request one second later), decodes the readings (frames of
// EtiFrames.h, collected across the chunks the port delivers) and keeps the
// last accepted temperature with its time. The forms that record
// temperatures poll it; they never talk to the ports themselves, and they
// use the last temperature only while it is fresh (less than two seconds
// old, LastFreshTemperature).
//
// Everything runs on the user-interface thread (the port hands its chunks
// there), so no locking is needed. A frame whose CRC does not match is
// dropped and logged.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "deliveries/serial/SerialLine.h"
#include "pallets/thermo/EtiFrames.h"

class QTimer;
class QWidget;

class TETI_BlueTooth {
 public:
  // Milliseconds on the wall clock (since the epoch); replaceable in tests.
  using TClock = std::function<std::int64_t()>;

  // Owner: the main form, the owner of the messages. Makes the two request
  // timers (1000 ms, stopped), no ports; the object frees its timers and
  // ports itself.
  explicit TETI_BlueTooth(QWidget* Owner);
  ~TETI_BlueTooth();  // frees both ports
  TETI_BlueTooth(const TETI_BlueTooth&) = delete;
  TETI_BlueTooth& operator=(const TETI_BlueTooth&) = delete;

  // Opens sensor 1 or 2 on serial port "COM" + PortNr (through the
  // workstation's port mapping), raw receive mode, 9600 baud, 8 data bits,
  // no parity. A sensor that is open already is closed first. When the port
  // cannot be opened the user is told and the sensor stays closed; the
  // result is whether it is open. Other sensor numbers do nothing.
  bool OpenSensor(std::int32_t Sensor, std::int32_t PortNr);
  // Closes and frees sensor 1's or 2's port; other numbers are ignored.
  void CloseSensor(std::int32_t Sensor);
  bool IsOpen(std::int32_t Sensor) const;
  // The serial line of an open sensor (null when closed).
  TSerialLine* Line(std::int32_t Sensor) const;

  // The last accepted reading of either sensor and when it came (clock
  // milliseconds; 0 when there is none).
  double LastTemperature() const { return lastTemperature_; }
  std::int64_t LastTimeMs() const { return lastTimeMs_; }
  // The last accepted reading of sensor 1 or 2 (0 for others or none).
  double Temperature(std::int32_t Sensor) const;
  std::int64_t TimeMs(std::int32_t Sensor) const;
  // The last temperature when it is less than two seconds old.
  bool LastFreshTemperature(double& Celsius) const;

  // Feeds a chunk received from sensor 1 or 2 (what the port's receive
  // handler does).
  void Received(std::int32_t Sensor, const std::string& Chunk);

  // Whether sensor 1's or 2's request timer is running.
  bool RequestPending(std::int32_t Sensor) const;

  // The bytes sensor 1 or 2 has delivered since its port was opened.
  std::size_t BytesReceived(std::int32_t Sensor) const;

  void SetClock(TClock Clock);
  std::int64_t Now() const { return clock_(); }

 private:
  struct TSensor {
    std::unique_ptr<TSerialLine> Line;
    eti::FrameCollector Collector;
    QTimer* RequestTimer = nullptr;
    double Temperature = 0;
    std::int64_t TimeMs = 0;
    std::size_t Bytes = 0;
  };
  TSensor* SensorAt(std::int32_t Sensor);
  const TSensor* SensorAt(std::int32_t Sensor) const;
  void SendRequest(std::int32_t Sensor);

  QWidget* owner_ = nullptr;
  std::array<TSensor, 2> sensors_;
  double lastTemperature_ = 0;
  std::int64_t lastTimeMs_ = 0;
  TClock clock_;
};

// The one thermometer object of the program (null until the main form made
// it after the login); the forms that record temperatures poll it.
TETI_BlueTooth* EtiThermometers();
void SetEtiThermometers(TETI_BlueTooth* Object);
