// Ring logs, their files at the debug levels, and the trace hooks.

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/lib/uLogging.h"
#include "testsupport/TestSupport.h"

using testsupport::DateTimeOf;
using testsupport::FixedClock;
using testsupport::TempWorkFolder;

namespace {

// A fresh working folder, a fixed clock (7 March 2024 09:05:03.250), debug
// level 0 and no global logs; everything put back afterwards.
class LogTest : public ::testing::Test {
 protected:
  LogTest() : clock_(DateTimeOf(2024, 3, 7, 9, 5, 3, 250)) {
    FreeSystemLogs();
    DebugLevel = 0;
  }
  // The destructor body runs before the members go, so the global logs are freed while the working
  // folder and the fixed clock still exist.
  ~LogTest() override {
    FreeSystemLogs();
    DebugLevel = 0;
  }

  // Names of the files below a folder of the working folder.
  std::vector<std::string> FilesIn(const std::string& folder) const {
    std::vector<std::string> names;
    // With an error code the iterator does not throw for a missing folder but starts at its end,
    // so the result is an empty list.
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(wf_.file(folder), ec))
      names.push_back(e.path().filename().string());
    return names;
  }

  TempWorkFolder wf_;
  FixedClock clock_;
};

// The stamp is 14 characters and the blank behind it makes 15. The length tests below count on
// that number.
constexpr const char* kStamp = "07.03 09:05:03 ";

}  // namespace

TEST_F(LogTest, StampAndRingNewestFirst) {
  EXPECT_EQ(TSystemMsgLog::TimeStamp(), "07.03 09:05:03");
  // With three slots the messages land at index 0, 1, 2 and then 0 again, so "d" replaces "a".
  // That is why Current ends at 0 while Count stays at 3. An empty ring answers -1.
  TSystemMsgLog log(3, "T");
  EXPECT_EQ(log.GetMessages(), "");
  EXPECT_EQ(log.Current(), -1);
  for (const char* m : {"a", "b", "c", "d"}) log.AddMessage(m);
  EXPECT_EQ(log.GetMessages(), std::string(kStamp) + "d\r\n" + kStamp + "c\r\n" + kStamp + "b");
  EXPECT_EQ(log.Count(), 3);
  EXPECT_EQ(log.Current(), 0);
  log.Reset();
  EXPECT_EQ(log.GetMessages(), "");
  EXPECT_EQ(log.Count(), 0);
  EXPECT_EQ(log.Current(), -1);
}

TEST_F(LogTest, LongMessageIsCutInTheSlotButWholeForTheEvent) {
  // A slot holds 120 characters including the stamp, so 120 - 15 = 105 of the 200 remain. The
  // event gets the uncut text of 215 characters.
  TSystemMsgLog log(5, "T");
  std::string received;
  log.OnMessage = [&](const std::string& t) { received = t; };
  const std::string text(200, 'x');
  log.AddMessage(text);
  EXPECT_EQ(received, kStamp + text);
  EXPECT_EQ(log.GetMessages(), kStamp + std::string(120 - 15, 'x'));

  // Characters, not bytes, are counted.
  std::string norwegian;
  // In UTF-8 this letter takes two bytes, so 105 of them are 210 bytes. A cut by bytes would leave
  // only about half as many letters, or split one.
  for (int i = 0; i < 200; ++i) norwegian += "ø";
  log.AddMessage(norwegian);
  std::string expected = kStamp;
  for (int i = 0; i < 105; ++i) expected += "ø";
  EXPECT_EQ(log.GetMessages().substr(0, expected.size()), expected);
  // The line break must come straight after the 105th letter. The prefix comparison alone would
  // also accept a longer line.
  EXPECT_EQ(log.GetMessages().find("\r\n"), expected.size());
}

TEST_F(LogTest, AStampedTextIsNotStampedTwice) {
  TSystemMsgLog first(5, "A");
  TSystemMsgLog second(5, "B");
  // The listener hands the second log a text that already carries a stamp. The clock moves 30
  // seconds on in between, so a renewed stamp would show as 01.01 00:00:28 instead of 31.12
  // 23:59:58.
  first.OnMessage = [&](const std::string& t) { second.AddMessage(t); };
  clock_.set(DateTimeOf(2024, 12, 31, 23, 59, 58));
  first.AddMessage("Relogin ok");
  clock_.advanceSeconds(30);
  EXPECT_EQ(second.GetMessages(), "31.12 23:59:58 Relogin ok");
  // Texts that merely start like a stamp are stamped.
  second.Reset();
  // A stamp counts as one only when text follows it, so this 15-character text gets its own stamp.
  second.AddMessage("abcde fghijklm ");  // blanks at 6 and 15, but only 15 long
  second.AddMessage("no blanks at 6 and 15 here");
  EXPECT_EQ(second.GetMessages(),
            "01.01 00:00:28 no blanks at 6 and 15 here\r\n01.01 00:00:28 abcde fghijklm ");
}

TEST_F(LogTest, DebugLevelIsReadFromTheSettingsFile) {
  // Blanks and line breaks around the digit are accepted. Text that is no whole number, and an
  // empty file, give level 0.
  struct Case {
    const char* content;
    std::int32_t level;
  } cases[] = {{"3", 3}, {"4\r\n", 4}, {" 2 ", 2}, {"1.2.3", 0}, {"", 0}};
  for (const Case& c : cases) {
    wf_.write("CONFIG/DEBUGLEVEL.CFG", c.content);
    // No case expects 77, so finding the case's level here afterwards proves that the routine also
    // sets the global variable and does not only return the value.
    DebugLevel = 77;
    EXPECT_EQ(ReadDebugLevel(), c.level) << c.content;
    EXPECT_EQ(DebugLevel, c.level) << c.content;
  }
  // A missing file must reset the level to 0 and not leave the earlier value standing.
  std::filesystem::remove(wf_.file("CONFIG/DEBUGLEVEL.CFG"));
  DebugLevel = 77;
  EXPECT_EQ(ReadDebugLevel(), 0);
}

TEST_F(LogTest, WithoutDebugLevelFileNothingIsWritten) {
  CreateSystemLogs();
  EXPECT_EQ(DebugLevel, 0);
  // 1100 messages are more than the largest ring (1000 slots), so these logs wrap as well.
  // Wrapping is what triggers a dump at level 3, and at level 0 it must leave no file.
  for (int i = 0; i < 1100; ++i) {
    LogError("error " + std::to_string(i));
    LogRunInfo("run");
    UserLog->AddMessage("user");
  }
  EXPECT_FALSE(wf_.exists("DEBUG"));
  EXPECT_FALSE(wf_.exists("LOG"));
}

TEST_F(LogTest, DebugLevelThreeDumpsTheRingWhenItWraps) {
  DebugLevel = 3;
  TSystemMsgLog log(3, "SystemMsgLog");
  for (const char* m : {"a", "b", "c"}) log.AddMessage(m);
  EXPECT_FALSE(wf_.exists("LOG"));
  // Three messages only fill the ring. The fourth needs the slot of "a", so the full ring is
  // written out first, and the dump holds c, b, a but not yet d.
  log.AddMessage("d");
  const std::string dump = "LOG/SystemMsgLog_2024_03_07-09-05-03-250.log";
  ASSERT_TRUE(wf_.exists(dump));
  EXPECT_EQ(wf_.read(dump), std::string(kStamp) + "c\r\n" + kStamp + "b\r\n" + kStamp + "a");

  // Levels above 3 do not dump.
  DebugLevel = 4;
  // The dump's name carries the time to the millisecond. Moving the clock gives another dump its
  // own name, so it would raise the file count and not hide by replacing the first. After "d" in
  // slot 0, "g" is the message that wraps.
  clock_.advanceSeconds(1);
  for (const char* m : {"e", "f", "g"}) log.AddMessage(m);
  EXPECT_EQ(FilesIn("LOG").size(), 1u);
}

TEST_F(LogTest, FilesFollowTheDebugLevel) {
  struct Case {
    std::int32_t level;
    bool error, user, run;
  } cases[] = {{1, false, false, false},
               {2, true, false, false},
               {3, true, true, false},
               {4, true, true, true}};
  for (const Case& c : cases) {
    // Files from the level before would make the later checks pass or fail wrongly, so each case
    // starts without the folder.
    std::filesystem::remove_all(wf_.file("DEBUG"));
    DebugLevel = c.level;
    TSystemErrorLog err(10, "SystemErrorLog");
    TSystemUserLog user(10, "UserLog");
    TSystemRunLog run(10, "RunLog");
    err.AddMessage("e");
    user.AddMessage("u");
    run.AddMessage("r");
    EXPECT_EQ(wf_.exists("DEBUG/ERROR.LOG"), c.error) << c.level;
    EXPECT_EQ(wf_.exists("DEBUG/USER.LOG"), c.user) << c.level;
    EXPECT_EQ(wf_.exists("DEBUG/RUNINFO.LOG"), c.run) << c.level;
  }
}

TEST_F(LogTest, FilesHoldTheWholeRingInWindows1252) {
  DebugLevel = 4;
  TSystemErrorLog err(10, "SystemErrorLog");
  err.AddMessage("first");
  err.AddMessage("Ærlig feil");
  // The ring keeps UTF-8, while the file gets one byte per letter, here C6. The hex escape ends
  // there because the next letter, r, is no hex digit.
  EXPECT_EQ(wf_.read("DEBUG/ERROR.LOG"),
            std::string(kStamp) + "\xC6rlig feil\r\n" + kStamp + "first");

  TSystemRunLog run(10, "RunLog");
  run.AddMessage("start");
  // The run log's file begins with a line holding RunNumber, 0 until it is set. A new number
  // reaches the file with the next message, as the 17 below shows.
  EXPECT_EQ(wf_.read("DEBUG/RUNINFO.LOG"), std::string("0\r\n") + kStamp + "start");
  run.RunNumber = 17;
  run.AddMessage("next");
  EXPECT_EQ(wf_.read("DEBUG/RUNINFO.LOG"),
            std::string("17\r\n") + kStamp + "next\r\n" + kStamp + "start");
}

TEST_F(LogTest, WriteLogFileCreatesFoldersAndReplacesWhole) {
  EXPECT_TRUE(TSystemMsgLog::WriteLogFile("one", "A\\B\\C.LOG"));
  EXPECT_TRUE(TSystemMsgLog::WriteLogFile("two", "A\\B\\C.LOG"));
  EXPECT_EQ(wf_.read("A/B/C.LOG"), "two");
  // A folder where the file should be: false, and nothing else disturbed.
  wf_.write("X/F.LOG/keep", "k");
  EXPECT_FALSE(TSystemMsgLog::WriteLogFile("three", "X\\F.LOG"));
  EXPECT_EQ(wf_.read("X/F.LOG/keep"), "k");
}

TEST_F(LogTest, GlobalRoutinesUseTheLogsWhenTheyExist) {
  // Before the link creates them: nothing happens, nothing fails.
  LogMsg("m");
  LogError("e");
  LogRunInfo("r");

  wf_.write("CONFIG/DEBUGLEVEL.CFG", "2");
  // Creating the logs also reads the settings file, which is where level 2 comes from.
  CreateSystemLogs();
  EXPECT_EQ(DebugLevel, 2);
  // Stops the test here if a log is missing, since the lines below go through these pointers.
  ASSERT_TRUE(SystemErrorLog && SystemMsgLog && UserLog && RunLog);
  EXPECT_EQ(SystemErrorLog->Size(), 1000);
  EXPECT_EQ(SystemErrorLog->Name(), "SystemErrorLog");
  EXPECT_EQ(SystemMsgLog->Size(), 200);
  EXPECT_EQ(SystemMsgLog->Name(), "SystemMsgLog");
  EXPECT_EQ(UserLog->Size(), 500);
  EXPECT_EQ(UserLog->Name(), "UserLog");
  EXPECT_EQ(RunLog->Size(), 1000);
  EXPECT_EQ(RunLog->Name(), "RunLog");

  LogError("disk full");
  LogMsg("hello");
  LogRunInfo("step");
  EXPECT_EQ(SystemErrorLog->GetMessages(), std::string(kStamp) + "disk full");
  // LogError writes to the message log as well as the error log, so its text stands below the
  // newer "hello". LogRunInfo reaches the run log only.
  EXPECT_EQ(SystemMsgLog->GetMessages(),
            std::string(kStamp) + "hello\r\n" + kStamp + "disk full");
  EXPECT_EQ(RunLog->GetMessages(), std::string(kStamp) + "step");
  EXPECT_EQ(wf_.read("DEBUG/ERROR.LOG"), std::string(kStamp) + "disk full");
}

TEST_F(LogTest, LogRoutinesSwallowFailures) {
  CreateSystemLogs();
  // LogError also feeds this log, so both calls below meet the exception and have to swallow it.
  SystemMsgLog->OnMessage = [](const std::string&) { throw std::runtime_error("listener"); };
  EXPECT_NO_THROW(LogMsg("a"));
  EXPECT_NO_THROW(LogError("b"));
  // The error log got its message although the message log's listener failed.
  EXPECT_EQ(SystemErrorLog->GetMessages(), std::string(kStamp) + "b");
}

TEST(TraceHooks, DiscardByDefaultAndReachAnAttachedSink) {
  EXPECT_NO_THROW(DebugTrace("t"));
  EXPECT_NO_THROW(DebugError("e"));
  EXPECT_NO_THROW(DebugInfo("i"));

  std::vector<std::string> got;
  SetDebugTraceSink([&](const std::string& t) { got.push_back("T:" + t); });
  SetDebugErrorSink([&](const std::string& t) { got.push_back("E:" + t); });
  SetDebugInfoSink([&](const std::string& t) { got.push_back("I:" + t); });
  DebugTrace("QueryDataBase ok");
  DebugError("socket");
  DebugInfo("DecodeViewFromStream: Decode 3 lines");
  // A null sink detaches the hook, so "after" below goes nowhere.
  SetDebugTraceSink(nullptr);
  SetDebugErrorSink([](const std::string&) { throw std::runtime_error("sink"); });
  EXPECT_NO_THROW(DebugError("x"));
  // The sinks are global and two of them refer to the local vector, so they must be gone before
  // the test returns.
  SetDebugErrorSink(nullptr);
  SetDebugInfoSink(nullptr);
  DebugTrace("after");
  EXPECT_EQ(got, (std::vector<std::string>{"T:QueryDataBase ok", "E:socket",
                                           "I:DecodeViewFromStream: Decode 3 lines"}));
}

TEST(TraceHooks, SecretNames) {
  // The telling part may stand at the start or the end of a name and in either case, as in "PASSW"
  // and "SMSPwd". An empty name is not secret.
  for (const char* name : {"Password", "passord", "SMSPwd", "ClientSecret", "PASSW"})
    EXPECT_TRUE(IsSecretName(name)) << name;
  for (const char* name : {"Navn", "Port", "Adresse", ""}) EXPECT_FALSE(IsSecretName(name)) << name;
}
