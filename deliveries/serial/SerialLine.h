#pragma once
// A serial line for the modules above deliveries, without Qt: the
// serial-port component (ComPort.h) opened on a port of the workstation
// ("COMn" through the workstation's mapping), its chunks handed to a
// receiver on the user-interface thread. Used by the Bluetooth thermometers
// of the pallets.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class TSerialLine {
 public:
  virtual ~TSerialLine() = default;  // closes the port
  // The port's name as opened ("COM4") and its local device path.
  virtual const std::string& PortName() const = 0;
  virtual const std::string& DevicePath() const = 0;
  virtual bool IsOpen() const = 0;
  // Writes the bytes without waiting for their transmission.
  virtual void Send(const std::string& Bytes) = 0;
};

struct TSerialLineSettings {
  std::uint32_t Baud = 9600;
  std::uint8_t DataBits = 8;
};

// Opens Port in raw receive mode (every chunk as it came, no parity, one
// stop bit); Receive gets each chunk and may free the line. Null, with the
// component's message in Error, when the port cannot be opened.
std::unique_ptr<TSerialLine> OpenSerialLine(const std::string& Port,
                                            const TSerialLineSettings& Settings,
                                            std::function<void(const std::string& Chunk)> Receive,
                                            std::string* Error = nullptr);
