// The serial-port component driven through real pseudo-terminal pairs: the
// component opens one end of a pair made by socat, the test writes to and
// reads from the other end as the device would.

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "deliveries/serial/ComPort.h"
#include "testsupport/PtyPair.h"
#include "testsupport/QtTestApp.h"

namespace {

namespace fs = std::filesystem;

using testsupport::PtyPair;

// Lets the event loop run until Done holds or the time is up.
template <class F>
bool WaitFor(F done, int ms = 3000) {
  // Returns true as soon as the condition holds and false when the time runs out, so callers
  // assert the result before they read what arrived.
  return QTest::qWaitFor(done, ms);
}

// Lets the event loop run for a while (to show that nothing arrives).
void Settle(int ms = 60) { QTest::qWait(ms); }

// Each test gets its own terminal pair, port and list of received pieces. The port is declared
// after the pair and so is destroyed first, while the terminal it may still have open exists.
class SerialPort : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::TestApp();
    // A fatal failure here makes gtest skip the test body, so no test runs against a port without
    // a device.
    ASSERT_TRUE(pair_.Ready()) << "socat did not make the pseudo-terminal pair";
    port_.SetPort(pair_.A());
    // One list element per call, so tests can check how the input was split as well as its
    // content. Tests that set their own callback bypass this list.
    port_.ReceiveCallBack = [this](const std::string& data) { received_.push_back(data); };
  }
  // The mapping is set through a free function and outlives the fixture. A mapper that captured
  // this test would otherwise be called after the test object is gone.
  void TearDown() override { SetComPortPathMapper(nullptr); }

  // For raw mode, where the split into pieces depends on how the bytes happen to arrive and only
  // the whole sequence can be compared.
  std::string Joined() const {
    std::string all;
    for (const auto& r : received_) all += r;
    return all;
  }

  PtyPair pair_;
  TComPort port_;
  std::vector<std::string> received_;
};

}  // namespace

// ---------------------------------------------------------------------------
// Port names

TEST(SerialPortNames, ComNumbersAndDevicePaths) {
  struct Case {
    const char* port;
    int number;
    const char* path;
  } cases[] = {
      {"COM1", 1, "/dev/ttyS0"},     {"com7", 7, "/dev/ttyS6"},
      {"\\\\.\\COM12", 12, "/dev/ttyS11"}, {"COM50", 50, "/dev/ttyS49"},
      {"COM0", 0, ""},               {"COM51", 0, ""},
      {"COM", 0, ""},                {"LPT1", 0, ""},
      {"COM1x", 0, ""},              {"/dev/ttyUSB0", 0, "/dev/ttyUSB0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ComPortNumber(c.port), c.number) << c.port;
    EXPECT_EQ(ComPortDevicePath(c.port), c.path) << c.port;
  }
}

TEST(SerialPortNames, WorkstationMappingIsUsedAndCanBeUndone) {
  // With this mapper COM3 becomes 3 - 3 = 0, hence ttyUSB0.
  SetComPortPathMapper([](int n) { return "/dev/ttyUSB" + std::to_string(n - 3); });
  EXPECT_EQ(ComPortDevicePath("COM3"), "/dev/ttyUSB0");
  EXPECT_EQ(ComPortDevicePath("COM99"), "");  // outside COM1-COM50: not mapped at all
  SetComPortPathMapper(nullptr);
  // A null mapper brings back the built-in rule, 3 - 1 = 2.
  EXPECT_EQ(ComPortDevicePath("COM3"), "/dev/ttyS2");
}

// ---------------------------------------------------------------------------
// Terminator texts

TEST(SerialPortTerminator, ParsedAndWrittenBack) {
  TComPort port;
  EXPECT_EQ(port.GetTerminator(), "#13#10");  // CR LF after construction
  // Each row holds the text set, the bytes it must give and the text read back. The explicit
  // length of 2 is needed for "\0\xff", which would otherwise end at its NUL.
  struct Case {
    const char* text;
    std::string chars;
    const char* back;
  } cases[] = {
      {"#13", "\r", "#13"},
      {"#13#10", "\r\n", "#13#10"},
      {"#63", "?", "#63"},
      {"13#10", std::string("\x03\n", 2), "#3#10"},  // the first character is always dropped
      {"#0#255", std::string("\0\xff", 2), "#0#255"},
  };
  for (const auto& c : cases) {
    port.SetTerminator(c.text);
    EXPECT_EQ(port.TerminatorChars(), c.chars) << c.text;
    // The text read back is in normal form, not the text as entered: "13#10" loses its 1, gives
    // the bytes 3 and 10, and comes back as "#3#10".
    EXPECT_EQ(port.GetTerminator(), c.back) << c.text;
  }
}

TEST(SerialPortTerminator, BadTextsRaiseAndLeaveTheirTerminator) {
  TComPort port;
  port.SetTerminator("#13");
  // In turn: a letter, an empty code, one above the largest byte value, a negative number and a
  // blank inside a number.
  for (const char* bad : {"#13#x", "#13##10", "#256", "#-1", "#1 3"}) {
    try {
      port.SetTerminator(bad);
      ADD_FAILURE() << bad << " was taken";
    } catch (const EComError& e) {
      EXPECT_EQ(std::string(e.what()),
                "Illegal terminator string.\rformat : #<asciicode>#<asciicode>#<...>\rexample: "
                "#13#10")
          << bad;
    }
    // A refused text does not keep the earlier terminator. It was "#13" before the loop, yet CR LF
    // is in force after each failure.
    EXPECT_EQ(port.TerminatorChars(), "\r\n") << bad;
  }
  // Both texts have nothing left once the first character is dropped, which has its own message,
  // distinct from the one for a bad format.
  for (const char* empty : {"#", ""}) {
    try {
      port.SetTerminator(empty);
      ADD_FAILURE() << "'" << empty << "' was taken";
    } catch (const EComError& e) {
      EXPECT_EQ(std::string(e.what()), "Terminator string cannot be empty!");
    }
    // Here the terminator ends up empty, not CR LF as after a badly formed text.
    EXPECT_EQ(port.GetTerminator(), "");
  }
  std::string message;
  // The Try form reports the same error through its result and the message argument instead of an
  // exception.
  EXPECT_FALSE(port.TrySetTerminator("#x", &message));
  EXPECT_NE(message.find("Illegal terminator"), std::string::npos);
}

// ---------------------------------------------------------------------------
// Opening and closing

TEST_F(SerialPort, MissingDeviceRaisesAndStaysClosed) {
  int opened = 0;
  port_.OnPortOpen = [&](QObject*) { ++opened; };
  port_.SetPort(pair_.A() + "-missing");
  try {
    port_.Open();
    ADD_FAILURE() << "opened a missing device";
  } catch (const EComError& e) {
    const std::string text = e.what();
    // rfind with position 0 tests for a prefix: the message starts with the port name and a CR,
    // and the system's reason follows.
    EXPECT_EQ(text.rfind("TCOMPORT : cannot open " + pair_.A() + "-missing\r", 0), 0u) << text;
    EXPECT_NE(text.find("No such file"), std::string::npos) << text;
  }
  EXPECT_FALSE(port_.IsOpen());
  EXPECT_EQ(opened, 0);

  // A port name mapped to a missing device names the port.
  SetComPortPathMapper([this](int) { return pair_.A() + "-none"; });
  port_.SetPort("COM4");
  std::string message;
  EXPECT_FALSE(port_.TryOpen(&message));
  // The message shows the name the user set, COM4, and not the device path it was mapped to.
  EXPECT_EQ(message.rfind("TCOMPORT : cannot open COM4\r", 0), 0u) << message;

  // A port name that is no port at all.
  port_.SetPort("LPT1");
  // LPT1 has no device path, so opening fails although the mapper set above is still active.
  EXPECT_THROW(port_.Open(), EComError);
  EXPECT_FALSE(port_.IsOpen());
}

TEST_F(SerialPort, AFileThatIsNoTerminalIsRefused) {
  const std::string file = pair_.A() + ".txt";
  { std::FILE* f = std::fopen(file.c_str(), "w"); ASSERT_NE(f, nullptr); std::fclose(f); }
  port_.SetPort(file);
  // The file really exists, so this refusal cannot come from a missing device as in the test
  // before.
  EXPECT_THROW(port_.Open(), EComError);
  EXPECT_FALSE(port_.IsOpen());
  std::remove(file.c_str());
}

TEST_F(SerialPort, BusyDeviceIsRefusedUntilClosed) {
  port_.Open();
  ASSERT_TRUE(port_.IsOpen());
  // A second component on the same device, in the same process. It is refused while the first
  // holds the device and succeeds once that one closes.
  TComPort second;
  second.SetPort(pair_.A());
  try {
    second.Open();
    ADD_FAILURE() << "a busy device was opened twice";
  } catch (const EComError& e) {
    EXPECT_NE(std::string(e.what()).find("busy"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(second.IsOpen());
  port_.Close();
  EXPECT_NO_THROW(second.Open());
  EXPECT_TRUE(second.IsOpen());
}

TEST_F(SerialPort, OpenAndCloseFireOnceAndDestroyCloses) {
  int opened = 0, closed = 0;
  auto port = std::make_unique<TComPort>();
  port->SetPort(pair_.A());
  // The sender is compared only on opening. When reset() below frees the port, the unique_ptr is
  // already null, so port.get() could not be compared in the close handler.
  port->OnPortOpen = [&](QObject* sender) {
    EXPECT_EQ(sender, port.get());
    ++opened;
  };
  port->OnPortClose = [&](QObject*) { ++closed; };
  port->Close();  // closed: nothing
  EXPECT_EQ(closed, 0);
  port->Open();
  port->Open();  // open: nothing
  EXPECT_EQ(opened, 1);
  port->Close();
  port->Close();
  EXPECT_EQ(closed, 1);
  port->Open();
  // Both counters go from 1 to 2 in this second round: one opening, and one close fired by the
  // destructor.
  port.reset();  // freeing an open port closes it first
  EXPECT_EQ(opened, 2);
  EXPECT_EQ(closed, 2);
}

// ---------------------------------------------------------------------------
// Line speed and format, seen on the terminal itself

TEST(SerialPortFormat, DataBitsStopBitsAndParityGiveTheTerminalFlags) {
  // Mark and space parity both need CMSPAR, and PARODD tells them apart: set for mark, clear for
  // space. One and a half stop bits share CSTOPB with two.
  struct Case {
    std::uint8_t bits;
    TParity parity;
    TStopBit stop;
    tcflag_t flags;
  } cases[] = {
      {8, ptNONE, sbONE, CS8},
      {7, ptEVEN, snTWO, CS7 | PARENB | CSTOPB},
      {8, ptODD, sbONE, CS8 | PARENB | PARODD},
      {7, ptMARK, sbONE, CS7 | PARENB | PARODD | CMSPAR},
      {5, ptSPACE, sbONE5, CS5 | PARENB | CMSPAR | CSTOPB},
      {6, ptNONE, sbONE, CS6},
  };
  for (const auto& c : cases) {
    std::uint32_t flags = 0;
    ASSERT_TRUE(ComPortFormatFlags(c.bits, c.stop, c.parity, flags)) << int(c.bits);
    EXPECT_EQ(flags, c.flags) << int(c.bits) << " " << c.parity << " " << c.stop;
  }
  std::uint32_t flags = 0;
  // 5 to 8 data bits are accepted; 4 and 9 are the nearest values outside that range.
  EXPECT_FALSE(ComPortFormatFlags(4, sbONE, ptNONE, flags));
  EXPECT_FALSE(ComPortFormatFlags(9, sbONE, ptNONE, flags));
}

TEST_F(SerialPort, LineSpeedAndBinaryModeAreApplied) {
  struct Case {
    std::uint32_t baud;
    std::uint8_t bits;
    TParity parity;
    TStopBit stop;
    speed_t speed;
  } cases[] = {
      {9600, 8, ptNONE, sbONE, B9600},
      {19200, 7, ptEVEN, snTWO, B19200},
      {2400, 8, ptODD, sbONE, B2400},
      {115200, 7, ptMARK, sbONE, B115200},
  };
  for (const auto& c : cases) {
    port_.SetBaud(c.baud);
    port_.SetDataBits(c.bits);
    port_.SetParity(c.parity);
    port_.SetStopBits(c.stop);
    port_.Open();
    ASSERT_TRUE(port_.IsOpen());
    // A second look at the same terminal (the settings belong to the
    // terminal, not to the open file). A pseudo-terminal keeps the speed
    // and the modes, not the character format.
    const int fd = ::open(pair_.A().c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    // A terminal held exclusively may refuse a second open. The test is then skipped rather than
    // failed, and the skip leaves the test at once, so the remaining rows are not tried.
    if (fd < 0) GTEST_SKIP() << "the terminal cannot be opened a second time here";
    termios t{};
    ASSERT_EQ(tcgetattr(fd, &t), 0);
    ::close(fd);
    EXPECT_EQ(cfgetospeed(&t), c.speed) << c.baud;
    EXPECT_EQ(cfgetispeed(&t), c.speed) << c.baud;
    // Binary mode: no flow control, no parity checking, no translation.
    EXPECT_EQ(t.c_cflag & CRTSCTS, 0u);
    // CLOCAL makes the terminal ignore the modem lines, so a device that raises no carrier signal
    // can still be used.
    EXPECT_NE(t.c_cflag & CLOCAL, 0u);
    // ICRNL would turn CR into LF, so a "#13" terminator would never be found. ISTRIP would clear
    // the eighth bit, and IXON would take flow-control characters out of the data.
    EXPECT_EQ(t.c_iflag & (IXON | IXOFF | INPCK | ICRNL | ISTRIP), 0u);
    // ICANON would hold input back until a line feed, and ISIG would turn some control bytes into
    // signals instead of data.
    EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG), 0u);
    EXPECT_EQ(t.c_oflag & OPOST, 0u);
    // Needed before the next row, because Open on a port that is already open does nothing.
    port_.Close();
  }
}

TEST_F(SerialPort, UnsupportedFormatIsRefusedAndTheDeviceFreed) {
  // No termios speed constant exists for 12345, and the message must name the rejected value.
  port_.SetBaud(12345);
  try {
    port_.Open();
    ADD_FAILURE() << "an odd speed was taken";
  } catch (const EComError& e) {
    EXPECT_NE(std::string(e.what()).find("12345"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(port_.IsOpen());
  // Back to a valid speed, so that the next refusal can only come from the 9 data bits.
  port_.SetBaud(9600);
  port_.SetDataBits(9);
  EXPECT_THROW(port_.Open(), EComError);
  port_.SetDataBits(8);
  EXPECT_NO_THROW(port_.Open());  // the failed opens left no lock behind
}

// ---------------------------------------------------------------------------
// Terminated mode

TEST_F(SerialPort, EachTerminatorOfTheDevicesEndsALine) {
  struct Case {
    const char* terminator;
    std::string first, second;
  } cases[] = {
      {"#13", "ST,GS,  12.34kg\r", "ST,GS,  12.36kg\r"},  // scales, scanner
      {"#63", "0012345678?", "0087654321?"},              // card readers
      {"#13#10", "A1\r\n", "B\r2\r\n"},                   // the default; a lone CR is no end
  };
  port_.Open();
  for (const auto& c : cases) {
    received_.clear();
    // The port stays open between rows, so this also shows that a new terminator takes effect on
    // an open port.
    port_.SetTerminator(c.terminator);
    pair_.DeviceSends(c.first + c.second);
    ASSERT_TRUE(WaitFor([&] { return received_.size() >= 2; })) << c.terminator;
    // Gives a wrongly split third piece time to show up before the exact count is checked.
    Settle(20);
    ASSERT_EQ(received_.size(), 2u) << c.terminator;
    EXPECT_EQ(received_[0], c.first);
    EXPECT_EQ(received_[1], c.second);
    // Nothing may be left over, or it would be put in front of the next row's first line.
    EXPECT_EQ(port_.LineBuffer(), "");
  }
}

TEST_F(SerialPort, EveryCompleteLineOfOneArrivalIsHandedOn) {
  port_.SetTerminator("#13");
  port_.Open();
  pair_.DeviceSends("1\r22\r333\r4");
  ASSERT_TRUE(WaitFor([&] { return received_.size() >= 3; }));
  Settle(30);
  // Lines are handed on in order and with their terminator. The "4" has none yet, so it stays in
  // the line buffer.
  EXPECT_EQ(received_, (std::vector<std::string>{"1\r", "22\r", "333\r"}));
  EXPECT_EQ(port_.LineBuffer(), "4");
}

TEST_F(SerialPort, PartialLineIsHeldUntilComplete) {
  port_.SetTerminator("#13");
  port_.Open();
  pair_.DeviceSends("12.3");
  // Waiting for the buffer ensures the first piece has been processed on its own before the rest
  // is sent; otherwise both could arrive together.
  ASSERT_TRUE(WaitFor([&] { return port_.LineBuffer() == "12.3"; }));
  EXPECT_TRUE(received_.empty());
  pair_.DeviceSends("4\r56.7\r");
  ASSERT_TRUE(WaitFor([&] { return received_.size() >= 2; }));
  EXPECT_EQ(received_, (std::vector<std::string>{"12.34\r", "56.7\r"}));
}

TEST_F(SerialPort, LineBufferSurvivesCloseAndOpen) {
  port_.SetTerminator("#13");
  port_.Open();
  pair_.DeviceSends("AB");
  // The bytes must have been read before the port closes, as the test is about the component's
  // buffer and not about data still in the terminal.
  ASSERT_TRUE(WaitFor([&] { return port_.LineBuffer() == "AB"; }));
  port_.Close();
  port_.Open();
  pair_.DeviceSends("C\r");
  ASSERT_TRUE(WaitFor([&] { return !received_.empty(); }));
  EXPECT_EQ(received_[0], "ABC\r");
}

TEST_F(SerialPort, AHandlerMayCloseOrFreeThePortWhileLinesArePending) {
  port_.SetTerminator("#13");
  port_.Open();
  // Replaces the fixture's callback by one that closes the port in the middle of the delivery,
  // with "2" and "3" still to come. Neither may be handed on afterwards.
  port_.ReceiveCallBack = [this](const std::string& data) {
    received_.push_back(data);
    port_.Close();
  };
  pair_.DeviceSends("1\r2\r3\r");
  ASSERT_TRUE(WaitFor([&] { return !received_.empty(); }));
  Settle(30);
  EXPECT_EQ(received_, (std::vector<std::string>{"1\r"}));
  EXPECT_FALSE(port_.IsOpen());

  // Freed from its own handler.
  auto* owned = new TComPort;
  owned->SetPort(pair_.A());
  owned->SetTerminator("#13");
  int calls = 0;
  owned->ReceiveCallBack = [&](const std::string&) {
    ++calls;
    // Destroys the port while it is still delivering. The count staying at 1 shows that "y" is not
    // handed on after that.
    delete owned;
    owned = nullptr;
  };
  owned->Open();
  pair_.DeviceSends("x\ry\r");
  ASSERT_TRUE(WaitFor([&] { return calls > 0; }));
  Settle(30);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(owned, nullptr);
}

TEST_F(SerialPort, SwappedCallbackGetsTheFollowingLines) {
  port_.SetTerminator("#13");
  port_.Open();
  std::vector<std::string> borrowed;
  // A copy of the fixture's callback, put back later, as a form would do that borrows the port for
  // a while.
  const TReceiveProc saved = port_.ReceiveCallBack;
  port_.ReceiveCallBack = [&](const std::string& d) { borrowed.push_back(d); };
  pair_.DeviceSends("scan\r");
  // Without this wait the old callback could be back before "scan" is delivered and would get it
  // instead.
  ASSERT_TRUE(WaitFor([&] { return !borrowed.empty(); }));
  port_.ReceiveCallBack = saved;
  pair_.DeviceSends("next\r");
  ASSERT_TRUE(WaitFor([&] { return !received_.empty(); }));
  EXPECT_EQ(borrowed, (std::vector<std::string>{"scan\r"}));
  EXPECT_EQ(received_, (std::vector<std::string>{"next\r"}));
}

// ---------------------------------------------------------------------------
// Raw mode and writing

TEST_F(SerialPort, RawModePassesEveryByteAsItCame) {
  port_.SetReceiveMode(rmRAW);
  port_.Open();
  std::string frame;
  // 37 is odd, so the 128 values are all different. They start with 0 for i = 0 and include 0xFF
  // for i = 83, as 83 x 37 = 3071 = 11 x 256 + 255.
  for (int i = 0; i < 128; ++i) frame += static_cast<char>((i * 37) & 0xff);  // NUL, CR, 0xFF ...
  pair_.DeviceSends(frame);
  ASSERT_TRUE(WaitFor([&] { return Joined().size() >= frame.size(); }));
  EXPECT_EQ(Joined(), frame);
  EXPECT_EQ(port_.LineBuffer(), "");  // raw mode keeps no line
  for (const auto& chunk : received_) EXPECT_FALSE(chunk.empty());
}

TEST_F(SerialPort, SendWritesTheBytesAndDoesNothingWhenClosed) {
  // Neither raises an error nor queues the text: "lost" would otherwise appear in front of the
  // frame compared below.
  port_.Send("lost");  // closed: nothing
  port_.Open();
  std::string frame(128, '\0');
  // The bytes 255 down to 128, so all have the eighth bit set and would suffer from any 7-bit
  // handling.
  for (int i = 0; i < 128; ++i) frame[static_cast<std::size_t>(i)] = static_cast<char>(255 - i);
  port_.Send(frame);
  // A larger burst than the terminal takes at once goes out in order.
  std::string burst;
  // The repeating alphabet makes lost or swapped pieces visible in the comparison.
  for (int i = 0; i < 200000; ++i) burst += static_cast<char>('A' + i % 26);
  port_.Send(burst);
  const std::string got = pair_.DeviceReceives(frame.size() + burst.size(), 10000);
  ASSERT_EQ(got.size(), frame.size() + burst.size());
  EXPECT_EQ(got.substr(0, frame.size()), frame);
  // A plain truth check, so that a failure does not print two strings of 200,000 characters.
  EXPECT_TRUE(got.substr(frame.size()) == burst);
}

TEST_F(SerialPort, HangUpOfTheDeviceIsReportedOnce) {
  int errors = 0;
  port_.OnError = [&](QObject*) { ++errors; };
  port_.Open();
  // Ending the pair takes the other end away, which the open port sees as a hang-up.
  pair_.Stop();
  ASSERT_TRUE(WaitFor([&] { return errors > 0; }));
  // A hung-up terminal keeps signalling that it is ready, so a port that went on watching it would
  // report the error again during this time.
  Settle(60);
  EXPECT_EQ(errors, 1);
  EXPECT_TRUE(received_.empty());
  port_.Close();
}

TEST_F(SerialPort, AnErrorHandlerMayCloseThePort) {
  int closed = 0;
  port_.OnPortClose = [&](QObject*) { ++closed; };
  // Closes the port from inside its own error report. OnPortClose must still fire, and just once.
  port_.OnError = [&](QObject*) { port_.Close(); };
  port_.Open();
  pair_.Stop();
  ASSERT_TRUE(WaitFor([&] { return closed > 0; }));
  Settle(30);
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(port_.IsOpen());
}
