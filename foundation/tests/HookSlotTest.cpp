// The hook slot: the provider's routine runs; an unset slot logs the wiring
// mistake once, tells the user every time and returns the empty value; a
// default stands while nothing else is set and comes back with an empty
// routine.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/lib/HookSlot.h"
#include "foundation/lib/UiBridge.h"
#include "foundation/lib/uLogging.h"
#include "testsupport/TestSupport.h"

namespace {

// Each test gets a new fixture object from gtest, so ui_.Messages starts empty and its size is an
// exact count of what that test caused. The system logs are created anew in SetUp, and
// SystemErrorLog may be used only between SetUp and TearDown.
class HookSlotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FreeSystemLogs();
    CreateSystemLogs();
    SetUiBridge(&ui_);
  }
  void TearDown() override {
    // The bridge was given the address of ui_, which dies with the fixture right after this, so
    // the pointer has to be cleared first.
    SetUiBridge(nullptr);
    FreeSystemLogs();
  }
  // The lines of the error log that report a wiring mistake.
  static int WiringLines(const std::string& Name) {
    const std::string log = SystemErrorLog->GetMessages();
    int n = 0;
    // Name is matched as a prefix: "Test::" covers each slot named that way at once. The search
    // resumes one character past the last hit, so no hit is counted twice.
    for (std::size_t at = log.find("Wiring: " + Name); at != std::string::npos;
         at = log.find("Wiring: " + Name, at + 1))
      ++n;
    return n;
  }
  testsupport::TempWorkFolder work_;
  TPlainUiBridge ui_;
};

TEST_F(HookSlotTest, TheProvidersRoutineRunsWithTheCallersArguments) {
  THookSlot<int(int, const std::string&)> slot("Test::Length");
  slot.Set([](int Base, const std::string& Text) { return Base + static_cast<int>(Text.size()); });
  EXPECT_TRUE(slot.IsSet());
  EXPECT_EQ(slot(10, "abc"), 13);
  // A reference argument reaches the routine as the same object.
  THookSlot<void(std::vector<int>&)> fill("Test::Fill");
  fill.Set([](std::vector<int>& Out) { Out.push_back(7); });
  std::vector<int> out;
  fill(out);
  EXPECT_EQ(out, std::vector<int>{7});
  EXPECT_TRUE(ui_.Messages.empty());
  EXPECT_EQ(WiringLines("Test::"), 0);
}

TEST_F(HookSlotTest, AnUnsetSlotLogsOnceTellsTheUserEveryTimeAndReturnsTheEmptyValue) {
  THookSlot<int(int)> number("Test::Number");
  THookSlot<std::string()> text("Test::Text");
  THookSlot<void*(int)> pointer("Test::Pointer");
  THookSlot<void(int)> action("Test::Action");
  EXPECT_FALSE(number.IsSet());
  EXPECT_EQ(number(5), 0);
  // The second call of the same slot is what separates "once per slot" from "once per call".
  EXPECT_EQ(number(6), 0);
  EXPECT_EQ(text(), "");
  EXPECT_EQ(pointer(1), nullptr);
  action(1);
  EXPECT_EQ(WiringLines("Test::Number is not set"), 1) << "logged once per slot";
  EXPECT_EQ(WiringLines("Test::Text is not set"), 1);
  EXPECT_EQ(WiringLines("Test::Pointer is not set"), 1);
  EXPECT_EQ(WiringLines("Test::Action is not set"), 1);
  // Two calls of number plus one each of text, pointer and action make five messages, against four
  // log lines.
  ASSERT_EQ(ui_.Messages.size(), 5u) << "the user is told at every call";
  for (const auto& m : ui_.Messages) {
    EXPECT_EQ(m.text, kHookNotAvailableText);
    EXPECT_EQ(m.type, TMsgDlgType::Information);
  }
  EXPECT_NE(std::string(kHookNotAvailableText).find("This is not available in this installation yet"),
            std::string::npos);
}

TEST_F(HookSlotTest, TheDefaultStandsUntilSetAndComesBackWithAnEmptyRoutine) {
  THookSlot<double(double)> kg("Test::Kg", [](double W) { return W; });
  EXPECT_EQ(kg(12.5), 12.5);
  kg.Set([](double W) { return W * 2; });
  EXPECT_EQ(kg(12.5), 25.0);
  // Setting an empty routine brings the default back instead of leaving the slot unset: 12.5 is
  // returned as it is, not doubled to 25.0.
  kg.Set(nullptr);
  EXPECT_EQ(kg(12.5), 12.5);
  kg.Set([](double) { return 1.0; });
  kg.Reset();
  EXPECT_EQ(kg(3.0), 3.0);
  EXPECT_TRUE(ui_.Messages.empty());
  EXPECT_EQ(WiringLines("Test::Kg"), 0);
}

TEST_F(HookSlotTest, ARoutineMaySetItsOwnSlotWhileItRuns) {
  THookSlot<int()> once("Test::Once");
  once.Set([&once] {
    // This replaces the routine that is executing at the moment, so the running one must stay
    // usable until its own return: the first call still gives 1, the next gives 2.
    once.Set([] { return 2; });
    return 1;
  });
  EXPECT_EQ(once(), 1);
  EXPECT_EQ(once(), 2);
}

TEST_F(HookSlotTest, TheSoftAssertionLogsWhatIsMissing) {
  EXPECT_TRUE(CheckWired(true, "Test table"));
  EXPECT_EQ(WiringLines("Test table"), 0);
  EXPECT_FALSE(CheckWired(false, "Test table"));
  EXPECT_EQ(WiringLines("Test table is missing"), 1);
  EXPECT_TRUE(ui_.Messages.empty()) << "a soft assertion only logs";
}

}  // namespace
