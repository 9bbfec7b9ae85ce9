// The answers to the client's message dialogs: every dialog answered in
// turn with its text kept, and a dialog nobody answers failing the test
// (and closing) instead of leaving the test program waiting for ever.

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "testsupport/MessageDialogs.h"
#include "testsupport/QtTestApp.h"
#include "ui/forms/Felles1.h"

namespace {

TEST(MessageDialogs, TheAnswererAnswersEveryDialogInTurnAndKeepsTheTexts) {
  testsupport::TestApp();
  struct Case {
    std::int32_t answer;
    TMsgDlgButtons buttons;
    std::int32_t result;
  };
  const Case cases[] = {
      {mrOk, mbOK, mrOk},
      {mrNo, mbYes | mbNo, mrNo},
      // No button of the answer: the dialog ends with it all the same.
      {mrYes, mbOK | mbCancel, mrYes},
  };
  for (const Case& c : cases) {
    testsupport::MessageAnswerer answerer(c.answer);
    std::vector<std::int32_t> results;
    for (const char* text : {"first", "second", "third"})
      results.push_back(LanMessageDlg(nullptr, text, TMsgDlgType::Information, c.buttons));
    EXPECT_EQ(results, std::vector<std::int32_t>(3, c.result)) << c.answer;
    EXPECT_EQ(answerer.texts, (std::vector<std::string>{"first", "second", "third"}));
  }
}

// One answer for two dialogs used to leave the second one open for ever.
TEST(MessageDialogs, AMessageNobodyAnswersFailsTheTestAndCloses) {
  testsupport::TestApp();
  static std::int32_t first = mrNone, second = mrNone;
  static std::string shown;
  EXPECT_NONFATAL_FAILURE(
      {
        testsupport::AnswerMessage(mrYes, &shown);
        first = LanMessageDlg(nullptr, "answered", TMsgDlgType::Confirmation, mbYes | mbNo);
        second = LanMessageDlg(nullptr, "left open", TMsgDlgType::Confirmation, mbYes | mbNo);
      },
      "a message dialog stayed open unanswered: left open");
  EXPECT_EQ(first, mrYes);
  EXPECT_EQ(shown, "answered");
  EXPECT_EQ(second, mrCancel);
}

}  // namespace
