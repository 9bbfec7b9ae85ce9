/*
 * Turns the bytes of two serial thermometers into temperatures that other code can poll. A chunk
 * from a port enters Received, which collects it and acts on a complete frame: a reading is stored
 * for its sensor and as the latest of both, while a frame asking to be read starts that sensor's
 * one-shot timer, whose timeout sends the request. Callers number the sensors from 1, and SensorAt
 * checks that number and maps it to the array. A sensor's timer lives as long as the object, its
 * line only between OpenSensor and CloseSensor.
 */
#include "pallets/thermo/ETI_BlueTooth.h"

#include <QDateTime>
#include <QTimer>
#include <QWidget>

#include "foundation/lib/uLogging.h"
#include "ui/forms/Felles1.h"

namespace {
TETI_BlueTooth* theThermometers = nullptr;
}  // namespace

TETI_BlueTooth* EtiThermometers() { return theThermometers; }
void SetEtiThermometers(TETI_BlueTooth* Object) { theThermometers = Object; }

TETI_BlueTooth::TETI_BlueTooth(QWidget* Owner)
    : owner_(Owner), clock_([] { return QDateTime::currentMSecsSinceEpoch(); }) {
  for (std::int32_t n = 1; n <= 2; ++n) {
    // The object owns its timers and lines itself: it may outlive or
    // precede its owner's children in destruction.
    auto* t = new QTimer();
    t->setInterval(eti::RequestDelayMs);
    t->setSingleShot(true);
    // With the timer itself as context, the connection ends when the timer is deleted. The sensor
    // number is captured by value, since n is gone once the loop ends.
    QObject::connect(t, &QTimer::timeout, t, [this, n] { SendRequest(n); });
    sensors_[static_cast<std::size_t>(n - 1)].RequestTimer = t;
  }
}

TETI_BlueTooth::~TETI_BlueTooth() {
  // The sensors are closed before the timers are deleted, because CloseSensor still calls stop on
  // them.
  CloseSensor(1);
  CloseSensor(2);
  for (auto& s : sensors_) delete s.RequestTimer;
  // Cleared only while it still points here, so that deleting a replaced object leaves its
  // successor registered.
  if (theThermometers == this) theThermometers = nullptr;
}

TETI_BlueTooth::TSensor* TETI_BlueTooth::SensorAt(std::int32_t Sensor) {
  // Sensor 2 maps to sensors_[1], while 0 or 3 gives null, which the callers turn into false, 0 or
  // no action.
  if (Sensor < 1 || Sensor > 2) return nullptr;
  return &sensors_[static_cast<std::size_t>(Sensor - 1)];
}

const TETI_BlueTooth::TSensor* TETI_BlueTooth::SensorAt(std::int32_t Sensor) const {
  if (Sensor < 1 || Sensor > 2) return nullptr;
  return &sensors_[static_cast<std::size_t>(Sensor - 1)];
}

void TETI_BlueTooth::SetClock(TClock Clock) {
  // An empty function brings back the wall clock, so clock_ can be called without a test.
  clock_ = Clock ? std::move(Clock) : TClock([] { return QDateTime::currentMSecsSinceEpoch(); });
}

bool TETI_BlueTooth::OpenSensor(std::int32_t Sensor, std::int32_t PortNr) {
  TSensor* s = SensorAt(Sensor);
  if (!s) return false;
  // A sensor opened again (another port chosen in the settings) lets go of
  // its old port first, so that no port is left open and unheard.
  CloseSensor(Sensor);
  std::string error;
  std::unique_ptr<TSerialLine> line = OpenSerialLine(
      "COM" + std::to_string(PortNr), TSerialLineSettings{},
      [this, Sensor](const std::string& Data) { Received(Sensor, Data); }, &error);
  if (!line) {
    LogError("Temperature sensor " + std::to_string(Sensor) + ": " + error);
    LanMessageDlg(owner_,
                  "¦Kan ikke åpne temperatursensor port¦Can not open temperature sensor port¦¦ " +
                      std::to_string(PortNr),
                  TMsgDlgType::Error, mbOK);
    return false;
  }
  s->Line = std::move(line);
  // Half a frame from the old port must not be joined to bytes of the new one. The last
  // temperature and its time stay.
  s->Collector.Clear();
  s->Bytes = 0;
  return true;
}

void TETI_BlueTooth::CloseSensor(std::int32_t Sensor) {
  TSensor* s = SensorAt(Sensor);
  if (!s || !s->Line) return;
  // A request still waiting would otherwise go out on a port opened within the same second.
  s->RequestTimer->stop();
  // The line may be freed from within its own receive handler.
  std::unique_ptr<TSerialLine> line = std::move(s->Line);
  line.reset();
}

bool TETI_BlueTooth::IsOpen(std::int32_t Sensor) const {
  const TSensor* s = SensorAt(Sensor);
  return s && s->Line && s->Line->IsOpen();
}

TSerialLine* TETI_BlueTooth::Line(std::int32_t Sensor) const {
  const TSensor* s = SensorAt(Sensor);
  return s ? s->Line.get() : nullptr;
}

double TETI_BlueTooth::Temperature(std::int32_t Sensor) const {
  const TSensor* s = SensorAt(Sensor);
  return s ? s->Temperature : 0;
}

std::int64_t TETI_BlueTooth::TimeMs(std::int32_t Sensor) const {
  const TSensor* s = SensorAt(Sensor);
  return s ? s->TimeMs : 0;
}

bool TETI_BlueTooth::LastFreshTemperature(double& Celsius) const {
  if (!eti::IsFresh(lastTimeMs_, clock_())) return false;
  Celsius = lastTemperature_;
  return true;
}

bool TETI_BlueTooth::RequestPending(std::int32_t Sensor) const {
  const TSensor* s = SensorAt(Sensor);
  return s && s->RequestTimer->isActive();
}

std::size_t TETI_BlueTooth::BytesReceived(std::int32_t Sensor) const {
  const TSensor* s = SensorAt(Sensor);
  return s ? s->Bytes : 0;
}

void TETI_BlueTooth::Received(std::int32_t Sensor, const std::string& Chunk) {
  TSensor* s = SensorAt(Sensor);
  if (!s) return;
  s->Bytes += Chunk.size();
  // One clock reading serves both the gap check of the collector and the time of the reading.
  const std::int64_t now = clock_();
  if (s->Collector.Add(Chunk, now) != eti::FrameCollector::Result::Frame) return;
  const eti::FrameMeaning m = eti::Interpret(s->Collector.Buffer());
  switch (m.What) {
    case eti::FrameMeaning::Kind::BadCrc:
      LogError("Temperature sensor " + std::to_string(Sensor) + ": frame with command " +
               std::to_string(m.Command) + " dropped, its CRC does not match");
      break;
    case eti::FrameMeaning::Kind::Reading:
      s->Temperature = m.Celsius;
      s->TimeMs = now;
      lastTemperature_ = m.Celsius;
      lastTimeMs_ = now;
      break;
    case eti::FrameMeaning::Kind::AskToBeRead:
      // Starting a running timer begins its second anew, so repeated asks lead to one request.
      s->RequestTimer->start();
      break;
    case eti::FrameMeaning::Kind::Implausible:
    case eti::FrameMeaning::Kind::Other:
      break;
  }
}

void TETI_BlueTooth::SendRequest(std::int32_t Sensor) {
  TSensor* s = SensorAt(Sensor);
  if (!s) return;
  s->RequestTimer->stop();
  if (s->Line) s->Line->Send(eti::RequestFrame());
}
