// The thermometer object on real pseudo-terminal pairs: the object opens one
// end through the workstation's "COMn" mapping, the test plays the
// thermometer on the other end. Times that decide what is kept come from a
// clock the test sets; the request a second later runs on the real timer.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>
#include <QWidget>

#include <memory>
#include <string>

#include "deliveries/serial/ComPort.h"
#include "foundation/lib/uLogging.h"
#include "pallets/thermo/ETI_BlueTooth.h"
#include "testsupport/MessageDialogs.h"
#include "testsupport/PtyPair.h"
#include "testsupport/QtTestApp.h"

namespace {

using testsupport::PtyPair;

class EtiBlueTooth : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::TestApp();
    ASSERT_TRUE(pair_.Ready()) << "socat did not make the pseudo-terminal pair";
    // COM4 is the test's thermometer; every other port is missing.
    SetComPortPathMapper([this](int n) { return n == 4 ? pair_.A() : std::string("/nonexistent/tty"); });
    owner_ = std::make_unique<QWidget>();
    eti_ = std::make_unique<TETI_BlueTooth>(owner_.get());
    eti_->SetClock([this] { return now_; });
  }
  void TearDown() override {
    eti_.reset();
    owner_.reset();
    SetComPortPathMapper(nullptr);
  }

  // Sends bytes as the thermometer (sensor 1) at clock time At and waits
  // until sensor 1 has received them all, so that a loaded machine cannot
  // stamp them with the clock time of the next chunk.
  void Send(const std::string& Bytes, std::int64_t At) {
    now_ = At;
    sent_ += Bytes.size();
    pair_.DeviceSends(Bytes);
    ASSERT_TRUE(QTest::qWaitFor([&] { return eti_->BytesReceived(1) >= sent_; }, 10000))
        << "sensor 1 received " << eti_->BytesReceived(1) << " of " << sent_ << " bytes";
  }

  PtyPair pair_;
  std::unique_ptr<QWidget> owner_;  // made once the application exists
  std::unique_ptr<TETI_BlueTooth> eti_;
  std::int64_t now_ = 100000;
  std::size_t sent_ = 0;  // bytes sent to sensor 1 since the test began
};

TEST_F(EtiBlueTooth, OpensComPortsThroughTheMappingWithoutPrefix) {
  ASSERT_TRUE(eti_->OpenSensor(1, 4));
  ASSERT_TRUE(eti_->IsOpen(1));
  EXPECT_FALSE(eti_->IsOpen(2));
  EXPECT_EQ(eti_->Line(1)->PortName(), "COM4");
  EXPECT_EQ(eti_->Line(1)->DevicePath(), pair_.A());
  eti_->CloseSensor(1);
  EXPECT_FALSE(eti_->IsOpen(1));
  EXPECT_EQ(eti_->Line(1), nullptr);
  eti_->CloseSensor(3);  // ignored
}

TEST_F(EtiBlueTooth, PortThatCannotBeOpenedIsReportedAndStaysClosed) {
  testsupport::MessageAnswerer answers;
  EXPECT_FALSE(eti_->OpenSensor(2, 9));
  EXPECT_FALSE(eti_->IsOpen(2));
  ASSERT_EQ(answers.texts.size(), 1u);
  EXPECT_NE(answers.texts[0].find(" 9"), std::string::npos) << answers.texts[0];
  EXPECT_TRUE(answers.texts[0].find("temperatursensor") != std::string::npos ||
              answers.texts[0].find("temperature sensor") != std::string::npos)
      << answers.texts[0];
}

TEST_F(EtiBlueTooth, OpeningAnOpenSensorAgainLetsGoOfItsOldPort) {
  PtyPair second;
  ASSERT_TRUE(second.Ready());
  SetComPortPathMapper([&](int n) {
    return n == 4 ? pair_.A() : n == 5 ? second.A() : std::string("/nonexistent/tty");
  });
  ASSERT_TRUE(eti_->OpenSensor(1, 4));
  ASSERT_TRUE(eti_->OpenSensor(1, 5));
  EXPECT_EQ(eti_->Line(1)->DevicePath(), second.A());
  // The first port is free again: another component can have it.
  TComPort other;
  other.SetPort(pair_.A());
  std::string error;
  EXPECT_TRUE(other.TryOpen(&error)) << error;
}

TEST_F(EtiBlueTooth, FrameInThreeChunksIsDecodedOnceComplete) {
  ASSERT_TRUE(eti_->OpenSensor(1, 4));
  const std::string frame = eti::ReadingFrame(32000000);
  Send(frame.substr(0, 50), 100000);
  Send(frame.substr(50, 50), 100400);
  EXPECT_EQ(eti_->LastTimeMs(), 0) << "decoded before the frame was complete";
  Send(frame.substr(100), 100800);
  ASSERT_TRUE(QTest::qWaitFor([&] { return eti_->LastTimeMs() != 0; }, 3000));
  EXPECT_DOUBLE_EQ(eti_->LastTemperature(), 20.0);
  EXPECT_DOUBLE_EQ(eti_->Temperature(1), 20.0);
  EXPECT_EQ(eti_->LastTimeMs(), 100800);
  EXPECT_EQ(eti_->TimeMs(1), 100800);
  EXPECT_EQ(eti_->TimeMs(2), 0);
}

TEST_F(EtiBlueTooth, ChunkAfterAGapOfOverASecondStartsANewFrame) {
  ASSERT_TRUE(eti_->OpenSensor(1, 4));
  const std::string frame = eti::ReadingFrame(32000000);
  Send(frame.substr(0, 50), 100000);
  Send(frame.substr(50), 101500);
  EXPECT_EQ(eti_->LastTimeMs(), 0);
  // A whole frame after another gap is read.
  Send(eti::ReadingFrame(30420000), 103000);
  ASSERT_TRUE(QTest::qWaitFor([&] { return eti_->LastTimeMs() != 0; }, 3000));
  EXPECT_NEAR(eti_->LastTemperature(), 4.2, 1e-9);
}

TEST_F(EtiBlueTooth, A129thByteDiscardsTheBuffer) {
  ASSERT_TRUE(eti_->OpenSensor(1, 4));
  // One stray byte, then a frame within the second: 129 bytes.
  Send("\x01", 100000);
  Send(eti::ReadingFrame(32000000), 100300);
  QTest::qWait(150);
  EXPECT_EQ(eti_->LastTimeMs(), 0);
  // The next frame a second later is read.
  Send(eti::ReadingFrame(32000000), 101500);
  ASSERT_TRUE(QTest::qWaitFor([&] { return eti_->LastTimeMs() != 0; }, 3000));
  EXPECT_DOUBLE_EQ(eti_->LastTemperature(), 20.0);
}

TEST_F(EtiBlueTooth, ImplausibleReadingsAreIgnored) {
  ASSERT_TRUE(eti_->OpenSensor(1, 4));
  Send(eti::ReadingFrame(32000000), 100000);
  ASSERT_TRUE(QTest::qWaitFor([&] { return eti_->LastTimeMs() != 0; }, 3000));
  for (std::uint32_t value : {25000000u, 50000000u}) {
    Send(eti::ReadingFrame(value), now_ + 1500);
    QTest::qWait(100);
    EXPECT_DOUBLE_EQ(eti_->LastTemperature(), 20.0) << value;
    EXPECT_EQ(eti_->LastTimeMs(), 100000) << value;
  }
}

TEST_F(EtiBlueTooth, AskingThermometerGetsOneRequestASecondLater) {
  ASSERT_TRUE(eti_->OpenSensor(1, 4));
  QElapsedTimer clock;
  clock.start();
  Send(eti::AskFrame(), 100000);
  const std::string got = pair_.DeviceReceives(128, 3000);
  const qint64 after = clock.elapsed();
  ASSERT_EQ(got.size(), 128u);
  EXPECT_GE(after, 900) << "the request came too early";
  EXPECT_EQ(got, eti::RequestFrame());
  const std::uint16_t crc = eti::Crc16Maxim(got.substr(0, 126));
  EXPECT_EQ(static_cast<std::uint8_t>(got[126]), crc & 0xFF);
  EXPECT_EQ(static_cast<std::uint8_t>(got[127]), crc >> 8);
  // Exactly one.
  EXPECT_EQ(pair_.DeviceReceives(1, 1500), "");
  EXPECT_FALSE(eti_->RequestPending(1));
}

TEST_F(EtiBlueTooth, FrameWithWrongCrcIsDroppedAndLogged) {
  CreateSystemLogs();
  SystemErrorLog->Reset();
  ASSERT_TRUE(eti_->OpenSensor(1, 4));
  std::string reading = eti::ReadingFrame(32000000);
  reading[127] = static_cast<char>(reading[127] ^ 0x40);
  Send(reading, 100000);
  std::string ask = eti::AskFrame();
  ask[126] = static_cast<char>(ask[126] ^ 0x01);
  Send(ask, 102000);
  EXPECT_EQ(eti_->LastTimeMs(), 0);
  EXPECT_FALSE(eti_->RequestPending(1));
  EXPECT_EQ(pair_.DeviceReceives(1, 1300), "");
  const std::string log = SystemErrorLog->GetMessages();
  EXPECT_NE(log.find("command 1 dropped"), std::string::npos) << log;
  EXPECT_NE(log.find("command 3 dropped"), std::string::npos) << log;
}

TEST_F(EtiBlueTooth, ReadingsOverTwoSecondsOldAreNotOffered) {
  ASSERT_TRUE(eti_->OpenSensor(1, 4));
  Send(eti::ReadingFrame(30420000), 100000);
  ASSERT_TRUE(QTest::qWaitFor([&] { return eti_->LastTimeMs() != 0; }, 3000));
  struct Case {
    std::int64_t at;
    bool offered;
  } cases[] = {{100000, true}, {101999, true}, {102000, false}, {103000, false}};
  for (const auto& c : cases) {
    now_ = c.at;
    double celsius = -1;
    EXPECT_EQ(eti_->LastFreshTemperature(celsius), c.offered) << c.at;
    if (c.offered) {
      EXPECT_NEAR(celsius, 4.2, 1e-9);
    }
  }
}

}  // namespace
