/*
 * Hides the serial-port component behind the TSerialLine interface, so a caller sees only strings
 * and a callback. OpenSerialLine sets up a port completely before it tries to open it; only an
 * open port is moved into the wrapper, which then owns it.
 */
#include "deliveries/serial/SerialLine.h"

#include "deliveries/serial/ComPort.h"

namespace {

class TComPortLine : public TSerialLine {
 public:
  explicit TComPortLine(std::unique_ptr<TComPort> Port) : port_(std::move(Port)) {}
  const std::string& PortName() const override { return port_->Port(); }
  const std::string& DevicePath() const override { return port_->DevicePath(); }
  bool IsOpen() const override { return port_->IsOpen(); }
  void Send(const std::string& Bytes) override { port_->Send(Bytes); }

 private:
  std::unique_ptr<TComPort> port_;
};

}  // namespace

std::unique_ptr<TSerialLine> OpenSerialLine(const std::string& Port,
                                            const TSerialLineSettings& Settings,
                                            std::function<void(const std::string& Chunk)> Receive,
                                            std::string* Error) {
  auto port = std::make_unique<TComPort>();
  port->SetPort(Port);
  port->SetBaud(Settings.Baud);
  port->SetDataBits(Settings.DataBits);
  port->SetParity(ptNONE);
  port->SetStopBits(sbONE);
  port->SetReceiveMode(rmRAW);
  // Set before the port opens, so that a chunk arriving at once finds its receiver.
  port->ReceiveCallBack = std::move(Receive);
  // On failure the local pointer destroys the port and its callback.
  if (!port->TryOpen(Error)) return nullptr;
  return std::make_unique<TComPortLine>(std::move(port));
}
