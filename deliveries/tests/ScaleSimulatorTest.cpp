// The scale form against the scale simulator on a socat pseudo-terminal
// pair: the form opens "COM3", which the workstation's port mapping points at
// the pair; the simulator plays the scale on the other end.

#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <memory>
#include <string>
#include <vector>

#include "deliveries/scale/ScaleLines.h"
#include "deliveries/scale/VektFormBase.h"
#include "testsupport/PtyPair.h"
#include "testsupport/QtTestApp.h"
#include "testsupport/ScaleSimulator.h"
#include "testsupport/TestSupport.h"

namespace {

std::string Lines(bool Stable, int Type, double Kg, int Address, int Factor) {
  TScaleLineParams p;
  p.SegAddress = Address;
  p.SegFactor = Factor;
  return BuildSimLine(Stable, Type, Kg, p);
}

class ScaleOnSimulator : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::TestApp();
    ASSERT_TRUE(pair_.Ready()) << "socat did not make the pseudo-terminal pair";
    const std::string a = pair_.A();
    SetComPortPathMapper([a](int n) { return n == 3 ? a : DefaultComPortPath(n); });
    sim_ = std::make_unique<testsupport::ScaleSimulator>(pair_.Device());
    ASSERT_TRUE(sim_->Ready());
    sim_->SetLineBuilder(Lines);
  }
  void TearDown() override {
    form_.reset();
    sim_.reset();
    SetComPortPathMapper(nullptr);
  }

  // The form on "COM3" with a settings file naming the type (0: detect).
  void OpenForm(int Type) {
    work_.write("CONFIG/ComPortVekt.CFG", "Port=COM3\r\nBaud=9600\r\nBits=8\r\nParity=NONE\r\n"
                                          "VektType=" + std::to_string(Type) + "\r\n");
    form_ = std::make_unique<TVektFormBase>(nullptr, "CONFIG\\ComPortVekt.CFG");
    form_->SetFreeOnClose(false);
    form_->OnNew = [this](TVektFormBase*, bool Stable, double Kg) {
      if (Stable && Kg > 0) lastStableKg_ = Kg;
      ++readings_;
    };
    ASSERT_TRUE(form_->ComPort1->IsOpen());
  }

  bool WaitForReading(double Kg, int Ms = 4000) {
    return QTest::qWaitFor([&] { return std::abs(lastStableKg_ - Kg) < 1e-6; }, Ms);
  }

  testsupport::TempWorkFolder work_;
  testsupport::PtyPair pair_;
  std::unique_ptr<testsupport::ScaleSimulator> sim_;
  std::unique_ptr<TVektFormBase> form_;
  double lastStableKg_ = 0;
  int readings_ = 0;
};

// Each type on a pair of its own, so that no line of another type is left
// in the line.
class SendingScale : public ScaleOnSimulator, public ::testing::WithParamInterface<int> {};

TEST_P(SendingScale, IsRecognisedAndRead) {
  const int type = GetParam();
  sim_->SetType(type);
  sim_->SetWeight(18.5, true);
  sim_->SetPeriod(40);
  OpenForm(0);
  sim_->Start();
  ASSERT_TRUE(WaitForReading(18.5)) << "no stable 18.5 kg";
  EXPECT_EQ(form_->ScaleType(), type);
  EXPECT_EQ(form_->ScaleName(), ScaleTypeName(type, sim_->CurrentLine().size()));
  // The load changes; the form follows.
  sim_->SetWeight(402.5, true);
  EXPECT_TRUE(WaitForReading(402.5));
}

INSTANTIATE_TEST_SUITE_P(Types, SendingScale, ::testing::Values(1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 16));

TEST_F(ScaleOnSimulator, TheBeltScaleIsFoundByItsAnswersToThePromptsAndPolled) {
  sim_->SetType(vtBurgPolling);
  sim_->SetWeight(12.5, true);
  sim_->Start();
  OpenForm(0);
  form_->TimeoutInit->setInterval(100);  // prompts sooner than every 2 s
  ASSERT_TRUE(WaitForReading(12.5));
  EXPECT_EQ(form_->ScaleType(), vtBurgPolling);
  EXPECT_GE(sim_->Prompts(), 2);
  // From now on the polls ("P") keep the readings coming.
  const int before = readings_;
  sim_->SetWeight(13.0, true);
  EXPECT_TRUE(WaitForReading(13.0));
  EXPECT_GE(readings_ - before, 1);
  EXPECT_TRUE(QTest::qWaitFor([&] { return readings_ - before >= 4; }, 3000));
}

TEST_F(ScaleOnSimulator, TheDigiScaleAnswersItsEnquiries) {
  sim_->SetType(vtDigiIbmPos);
  sim_->SetWeight(19.25, true);
  sim_->Start();
  OpenForm(vtDigiIbmPos);
  ASSERT_TRUE(WaitForReading(19.25));
  EXPECT_GE(sim_->Enquiries(), 2);
}

TEST_F(ScaleOnSimulator, TheSegScaleGivesItsFactorThenItsWeight) {
  sim_->SetType(vtSEG_A2_H14);
  sim_->SetSegFactor(2);
  sim_->SetWeight(61.7, true);
  sim_->Start();
  OpenForm(vtSEG_A2_H14);
  ASSERT_TRUE(WaitForReading(61.7));
  EXPECT_EQ(form_->SegFactor(), 2);
  EXPECT_GE(sim_->ModbusRequests(), 2);
  EXPECT_EQ(sim_->BadFrames(), 0);
}

// The simulator on its own: a workstation end opened by the test.
class SimulatorAlone : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pair_.Ready());
    fd_ = ::open(pair_.A().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(fd_, 0);
    termios t{};
    tcgetattr(fd_, &t);
    cfmakeraw(&t);
    tcsetattr(fd_, TCSANOW, &t);
    sim_ = std::make_unique<testsupport::ScaleSimulator>(pair_.Device());
    sim_->SetLineBuilder(Lines);
  }
  void TearDown() override {
    sim_.reset();
    if (fd_ >= 0) ::close(fd_);
  }
  void Send(const std::string& s) { ASSERT_EQ(::write(fd_, s.data(), s.size()), (ssize_t)s.size()); }
  // What arrives within Ms (until Expected bytes).
  std::string Receive(std::size_t Expected, int Ms = 1500) {
    std::string got;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(Ms);
    while (got.size() < Expected && std::chrono::steady_clock::now() < until) {
      char buf[256];
      const ssize_t n = ::read(fd_, buf, sizeof buf);
      if (n > 0) got.append(buf, static_cast<std::size_t>(n));
      else std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return got;
  }

  testsupport::PtyPair pair_;
  int fd_ = -1;
  std::unique_ptr<testsupport::ScaleSimulator> sim_;
};

TEST_F(SimulatorAlone, AnswersModbusRequestsOnlyWithACorrectCheckByte) {
  sim_->SetType(vtSEG_A2_H14);
  sim_->SetSegFactor(2);
  sim_->SetWeight(61.7, true);
  sim_->Start();
  Send(":F803005F0001A6\r\n");  // wrong check byte
  Send(":F70300080002FC\r\n");  // another address
  EXPECT_EQ(Receive(1, 400), "");
  EXPECT_TRUE(sim_->WaitFor([&] { return sim_->BadFrames() == 2; }, 1000));
  Send(BuildModbusFrame(SegFactorQuery(248)));
  EXPECT_EQ(Receive(15), ":F80302000201\r\n");  // F8+03+02+00+02 = 0xFF -> 01
  Send(BuildModbusFrame(SegWeightQuery(248)));
  EXPECT_EQ(Receive(19), ":F80304000004D22B\r\n");  // 61.7 x 20 = 1234
  EXPECT_EQ(sim_->ModbusRequests(), 2);
}

TEST_F(SimulatorAlone, AnswersPromptsAndEnquiriesAsItsTypeDoes) {
  sim_->SetType(vtSartorius22);
  sim_->SetWeight(18.5, false);
  sim_->Start();
  Send("CP\r\n");
  EXPECT_EQ(Receive(22), "123456+   18.500    \r\n");
  Send("\x05");  // not a Digi scale: no answer
  EXPECT_EQ(Receive(1, 300), "");
  sim_->SetType(vtDigiIbmPos);
  Send("\x05");
  EXPECT_EQ(Receive(7), "18.50\r\n");
}

}  // namespace
