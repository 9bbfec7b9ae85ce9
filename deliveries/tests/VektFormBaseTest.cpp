// The base scale form: its line handling fed line by line with an injected
// clock, its port set-up and settings file, and its polls and prompts on a
// pseudo-terminal pair.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QTest>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

#include "deliveries/scale/ScaleScreens.h"
#include "deliveries/scale/SerialPortSelect.h"
#include "deliveries/scale/VektFormBase.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "testsupport/MessageDialogs.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/PtyPair.h"
#include "testsupport/QtTestApp.h"
#include "testsupport/TestSupport.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/ScreenRegistry.h"

namespace {

// Checks TVektFormBase along two routes. The first fixture hands strings straight to FeedLine,
// moves time by hand through now_ and collects what OnNew delivers, so line handling, recognition
// and timing run without a port. The second maps COM4 to one end of a pseudo-terminal pair and
// plays the scale from the other end, so opening, polling and prompting are seen as bytes on the
// line. A new form drops its first line, so a test must spend one line before the lines that are
// to count. The port path mapper and CurrentUser.Level are shared by the whole process and are put
// back afterwards.
struct Reading {
  bool stable;
  double kg;
};

class VektForm : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::TestApp();
    form_ = std::make_unique<TVektFormBase>(nullptr);
    // The unique_ptr owns the form. If the form freed itself on close(), the reset in TearDown
    // would delete it a second time.
    form_->SetFreeOnClose(false);
    // The clock reads now_ through this at each call, so adding to now_ is all a test does to let
    // time pass.
    form_->SetClock([this] { return now_; });
    form_->OnNew = [this](TVektFormBase*, bool Stable, double Kg) {
      readings_.push_back({Stable, Kg});
    };
  }
  void TearDown() override {
    // The form goes first, while now_ and readings_, which its callbacks use, still exist. As
    // members, readings_ would be destroyed before form_.
    form_.reset();
    // The mapper is not part of the form; left in place it would carry one test's paths into the
    // next.
    SetComPortPathMapper(nullptr);
  }

  // Chooses a type without opening a port.
  void Choose(int Type) {
    // A failed ASSERT returns from this helper only; the calling test carries on.
    ASSERT_TRUE(form_->SetupPort("COM1", 9600, 8, "NONE", false, Type));
  }
  // The first line after creation is dropped: this one.
  void Fragment() { form_->FeedLine("junk\r"); }

  // In seconds: steps of 3.4 and 1.2 read back as 5 stable seconds.
  double now_ = 1000;
  std::unique_ptr<TVektFormBase> form_;
  std::vector<Reading> readings_;
};

TEST_F(VektForm, TheFirstLineIsNeverAReading) {
  const std::string line = form_->BuildSimLine(true, 1, 12.345) + "\r\n";
  form_->FeedLine(line);
  EXPECT_TRUE(readings_.empty());
  EXPECT_EQ(form_->ScaleType(), 0);
  // The first line is dropped before it is stored or examined, so neither the raw line nor the
  // type shows a trace of it.
  EXPECT_EQ(form_->LastRawLine(), "");
  form_->FeedLine(line);
  ASSERT_EQ(readings_.size(), 1u);
  // No type was chosen here: the line itself settles it, and the same line is already delivered as
  // a reading.
  EXPECT_EQ(form_->ScaleType(), 1);
  EXPECT_EQ(form_->ScaleName(), "Ishida17");
  EXPECT_NEAR(readings_[0].kg, 12.345, 1e-9);
  EXPECT_TRUE(readings_[0].stable);
  EXPECT_EQ(form_->LastRawLine(), line);
}

TEST_F(VektForm, AWeightAtTheEndIsRecognisedFromTheFourthLineOnly) {
  // The first of these three is the dropped line, so only two are examined and the type is still
  // open.
  for (int i = 1; i <= 3; ++i) form_->FeedLine("  12.345\r");
  EXPECT_EQ(form_->ScaleType(), 0);
  EXPECT_TRUE(readings_.empty());
  form_->FeedLine("  12.345\r");
  EXPECT_EQ(form_->ScaleType(), vtGenericKgAtEnd);
  ASSERT_EQ(readings_.size(), 1u);
  EXPECT_NEAR(readings_[0].kg, 12.345, 1e-9);
  // The ring of a new form holds zeros: not stable yet.
  EXPECT_FALSE(readings_[0].stable);
}

TEST_F(VektForm, StabilityFlagsLastWeightsAndStableSeconds) {
  Fragment();
  form_->FeedLine("2514:  12.345kg\r");  // ':' anywhere: stable
  now_ += 3.4;
  form_->FeedLine("2514:  12.345kg\r");
  now_ += 1.2;
  // Stable time runs from the first reading of the stable run. Counted from the latest reading it
  // would be 1.2 s and round to 1.
  EXPECT_EQ(form_->StableSeconds(), 5);  // 4.6 s rounded
  EXPECT_DOUBLE_EQ(form_->LastStableWeight(), 12.345);
  form_->FeedLine("2514*  13.000kg\r");  // '*' at character 5: moving
  ASSERT_EQ(readings_.size(), 3u);
  EXPECT_FALSE(readings_[2].stable);
  // One moving reading ends the stable run at once, but the last stable weight stays at 12.345
  // while the last weight goes to 13.
  EXPECT_EQ(form_->StableSeconds(), 0);
  EXPECT_DOUBLE_EQ(form_->LastWeight(), 13.0);
  EXPECT_DOUBLE_EQ(form_->LastStableWeight(), 12.345);
  EXPECT_DOUBLE_EQ(form_->LastReadingTime(), now_);
  // A line of the type that it does not accept gives no reading.
  form_->FeedLine("2514:  12.345  \r");
  // The line has no kg after its number, unlike the three that were accepted.
  EXPECT_EQ(readings_.size(), 3u);
}

TEST_F(VektForm, LinesOutsideFiveToSixtyCharactersAndBlankLinesAreNotExamined) {
  Choose(vtGenericStableOnly);
  Fragment();
  form_->FeedLine("1234");                       // 4 characters
  // The line end counts towards the length: 58 spaces, two digits and the CR make 61, one above
  // the limit.
  form_->FeedLine(std::string(58, ' ') + "12\r");  // 61 characters
  // Nine characters, so the length alone would let it through; it is passed over for being blank.
  form_->FeedLine("\r\n     \r\n");              // blank
  EXPECT_TRUE(readings_.empty());
  form_->FeedLine("\n\n 12.5 kg\r\n");  // leading line ends are removed
  ASSERT_EQ(readings_.size(), 1u);
  EXPECT_DOUBLE_EQ(readings_[0].kg, 12.5);
}

TEST_F(VektForm, AnUnknownScaleSwapsTheTerminatorEveryTenthLine) {
  Fragment();
  // The dropped first line is not counted: with it ten lines have come, and the terminator is
  // still CR.
  for (int i = 0; i < 9; ++i) form_->FeedLine("hello world\r");
  EXPECT_EQ(form_->ComPort1->TerminatorChars(), "\r");
  form_->FeedLine("hello world\r");
  EXPECT_EQ(form_->ComPort1->TerminatorChars(), "\n");
  EXPECT_EQ(form_->EBrutto->GetStr(), "Trying LF");
  // The length shown leaves out the line end: 11 for the text without its CR.
  EXPECT_EQ(form_->Caption(), "Search:hello world len=11");
  // The count starts again after a swap, so it takes ten more lines to return to CR.
  for (int i = 0; i < 10; ++i) form_->FeedLine("hello world\n");
  EXPECT_EQ(form_->ComPort1->TerminatorChars(), "\r");
  EXPECT_EQ(form_->EBrutto->GetStr(), "Trying CR");
  EXPECT_EQ(form_->ScaleType(), 0);
  EXPECT_TRUE(readings_.empty());
}

TEST_F(VektForm, TheRingDecidesStabilityOfGenericScales) {
  Choose(vtGenericKgAtEnd);
  Fragment();
  // Every 2 s: 5 slots after the second reading; stable once all five agree.
  for (int i = 1; i <= 5; ++i) {
    form_->FeedLine("  20.000\r");
    // The zeros of the new ring keep the first four readings unstable; the fifth equal weight
    // completes the agreement.
    EXPECT_EQ(readings_.back().stable, i == 5) << i;
    now_ += 2;
  }
  EXPECT_EQ(form_->Ring().Size(), 5);
  form_->FeedLine("  20.500\r");
  // A single differing weight among the five is enough to lose stability.
  EXPECT_FALSE(readings_.back().stable);

  // Four readings a second keep 20 slots.
  TVektFormBase quick(nullptr);
  quick.SetClock([this] { return now_; });
  ASSERT_TRUE(quick.SetupPort("COM1", 9600, 8, "NONE", false, vtGeneric));
  quick.FeedLine("junk\r");
  for (int i = 0; i < 8; ++i) {
    quick.FeedLine("  20.000\r");
    now_ += 0.25;
  }
  // Only eight readings were fed, so the 20 slots come from the pace of the readings and not from
  // their number.
  EXPECT_EQ(quick.Ring().Size(), 20);
}

TEST_F(VektForm, ASilentDigiScaleReadsZeroEveryQuarterSecond) {
  Choose(vtDigiContinuous);
  Fragment();
  form_->FeedLine("012.345\r");
  ASSERT_EQ(readings_.size(), 1u);
  now_ += 0.2;
  // The handler is called by hand and the test runs no event loop, so only now_ decides whether
  // the scale counts as silent.
  form_->ZeroTimerTimer();
  EXPECT_EQ(readings_.size(), 1u);  // 0.2 s: not yet silent
  now_ += 0.2;
  form_->ZeroTimerTimer();
  ASSERT_EQ(readings_.size(), 2u);
  EXPECT_EQ(readings_[1].kg, 0);
  EXPECT_TRUE(readings_[1].stable);
  // The zero reading itself restarts the wait, and a gap of 0.25 s is not yet long enough. The
  // next step makes it 0.5 s and gives the third reading.
  now_ += 0.25;
  form_->ZeroTimerTimer();
  EXPECT_EQ(readings_.size(), 2u);  // 0.25 s since the zero reading
  now_ += 0.25;
  form_->ZeroTimerTimer();
  EXPECT_EQ(readings_.size(), 3u);
  EXPECT_TRUE(form_->ZeroTimer->isActive());  // runs on while the form is enabled

  // Other scales have no such zero.
  Choose(vtSartorius22);
  // Far longer than the silence that gave a zero before, so the unchanged count is due to the type
  // alone.
  now_ += 5;
  form_->ZeroTimerTimer();
  EXPECT_EQ(readings_.size(), 3u);
}

TEST_F(VektForm, TheSegScaleIsAskedForItsFactorFirstAndThenWeighs) {
  Choose(vtSEG_A2_H14);
  // Choosing the type already starts the factor query; state 0 is reached only when the factor
  // reply has come.
  EXPECT_EQ(form_->SegQueryState(), 1);
  EXPECT_TRUE(form_->PollingTimer->isActive());
  Fragment();
  // A weight reply while the factor is asked for is no reading.
  form_->FeedLine(":F80304000004D22B\r\n");
  EXPECT_TRUE(readings_.empty());
  EXPECT_EQ(form_->SegFactor(), 0);
  form_->FeedLine(BuildSegFactorReply(248, 2));
  EXPECT_EQ(form_->SegFactor(), 2);
  EXPECT_EQ(form_->SegQueryState(), 0);
  form_->SetWeightDecimals(1);
  // The same line that gave nothing before the factor was known is now a weight, so the order of
  // the replies matters.
  form_->FeedLine(":F80304000004D22B\r\n");
  ASSERT_EQ(readings_.size(), 1u);
  EXPECT_DOUBLE_EQ(readings_[0].kg, 61.7);
  EXPECT_TRUE(readings_[0].stable);
  // Another address's reply is not this scale's.
  form_->FeedLine(":F70304000004D22C\r\n");
  EXPECT_EQ(readings_.size(), 1u);
}

TEST_F(VektForm, AReadingIsShownWithDecimalsByItsSizeAndColouredByStability) {
  Choose(vtIshida17);
  form_->show();
  Fragment();
  form_->FeedLine("2514:  12.345kg\r");
  EXPECT_EQ(form_->EBrutto->Decimals(), 1);
  // The field holds the rounded value: 12.345 at one decimal reads back as 12.3, while the caption
  // and OnNew keep the full weight.
  EXPECT_NEAR(form_->GrossWeight(), 12.3, 1e-9);
  EXPECT_TRUE(form_->HasWeight());
  EXPECT_EQ(form_->EBrutto->palette().color(QPalette::Base), QColor(Qt::yellow));
  EXPECT_EQ(form_->Caption(), "OnNew: " + FloatText(4, 12.345));
  form_->FeedLine("2514*   0.050kg\r");
  // A small weight gets three decimals; at one decimal 0.050 could not be told from 0.0 or 0.1.
  EXPECT_EQ(form_->EBrutto->Decimals(), 3);
  EXPECT_NEAR(form_->GrossWeight(), 0.05, 1e-9);
  EXPECT_FALSE(form_->HasWeight());
  EXPECT_EQ(form_->EBrutto->palette().color(QPalette::Text), QColor(Qt::red));
  // The call gives back 3, the decimals in force since the last reading, and not the 2 passed in.
  EXPECT_EQ(form_->SetWeightDecimals(2), 3);
  form_->close();
}

TEST_F(VektForm, LoggingKeepsTheRawLinesBounded) {
  const std::int32_t level = CurrentUser.Level;
  CurrentUser.Level = 10;
  // The level is set before the form is created, because what the form hides is checked straight
  // after creation.
  TVektFormBase f(nullptr);
  EXPECT_FALSE(f.CLogging->isHidden());
  ASSERT_FALSE(f.CLogging->isChecked());
  f.CLogging->click();
  ASSERT_TRUE(f.CLogging->isChecked());
  f.FeedLine("first\r");  // dropped before the log
  f.FeedLine("abc\r");
  f.FeedLine("de fg\r");
  // Each raw line is logged with its own CR and then a CR LF. "abc" with its CR is too short to be
  // examined as a weight but is logged all the same.
  EXPECT_EQ(f.LogText(), "abc\r\r\nde fg\r\r\n");
  const std::string big(900000, 'x');
  for (int i = 0; i < 3; ++i) f.FeedLine(big);
  // 2.7 million characters went in and the log stops at one million, so long logging cannot use up
  // memory.
  EXPECT_EQ(f.LogText().size(), 1000000u);
  f.CLogging->click();
  ASSERT_FALSE(f.CLogging->isChecked());
  f.FeedLine("more\r");
  EXPECT_EQ(f.LogText().size(), 1000000u);
  CurrentUser.Level = 0;
  TVektFormBase low(nullptr);
  EXPECT_TRUE(low.CLogging->isHidden());
  EXPECT_TRUE(low.Btnsimulate->isHidden());
  CurrentUser.Level = level;
}

TEST_F(VektForm, SimulationFeedsAThousandKilosAndStopsThePolls) {
  Choose(vtGenericStableOnly);
  Fragment();
  // click() works on a button that is not shown, so this form need not be visible.
  form_->Btnsimulate->click();
  EXPECT_TRUE(form_->SimTimer->isActive());
  EXPECT_EQ(form_->Btnsimulate->text().toStdString(), "STOPP");
  // Calling the handler gives exactly one simulated step, which arrives through OnNew like a line
  // from a scale.
  form_->SimTimerTimer();
  ASSERT_EQ(readings_.size(), 1u);
  EXPECT_DOUBLE_EQ(readings_[0].kg, 1001.0);
  form_->Btnsimulate->click();
  EXPECT_FALSE(form_->SimTimer->isActive());
  EXPECT_EQ(form_->Btnsimulate->text().toStdString(), CurrentLan == 2 ? "Simulate" : "Simuler");
}

TEST_F(VektForm, ABlankPortOrNoSpeedIsRefusedWithAMessage) {
  Choose(vtIshida17);
  // Answers the message boxes, which are modal and would otherwise hold up the test.
  testsupport::MessageAnswerer answers;
  EXPECT_FALSE(form_->SetupPort(" ", 9600, 8, "NONE", true, 4));
  EXPECT_FALSE(form_->SetupPort("COM2", 0, 8, "NONE", true, 4));
  ASSERT_EQ(answers.texts.size(), 2u);
  EXPECT_EQ(answers.texts[0], "Com Port parametes not set");
  // The refused calls asked for type 4 on COM2; type 1 and COM1 from before must survive.
  EXPECT_EQ(form_->ScaleType(), 1);  // nothing else changed
  EXPECT_EQ(form_->PortName(), "COM1");
}

TEST_F(VektForm, APortThatCannotBeOpenedGivesFalse) {
  // Every port number leads to a path that does not exist, so the open fails whatever ports the
  // machine has.
  SetComPortPathMapper([](int) { return std::string("/nonexistent/tty"); });
  EXPECT_FALSE(form_->SetupPort("COM2", 9600, 8, "NONE", true, 4));
  EXPECT_FALSE(form_->ComPort1->IsOpen());
  // Opening is not asked for here, so the refusal comes from the parity name; "NONE" is the
  // accepted word.
  EXPECT_FALSE(form_->SetupPort("COM2", 9600, 8, "NOPARITY", false, 4));
}

// ---------------------------------------------------------------------------
// On a pseudo-terminal pair

class VektFormOnPty : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::TestApp();
    ASSERT_TRUE(pair_.Ready()) << "socat did not make the pseudo-terminal pair";
    const std::string a = pair_.A();
    // The path is captured by value because the mapper lives on after SetUp returns. Only port 4
    // leads to the pair.
    SetComPortPathMapper([a](int n) { return n == 4 ? a : DefaultComPortPath(n); });
  }
  void TearDown() override { SetComPortPathMapper(nullptr); }

  testsupport::TempWorkFolder work_;
  testsupport::PtyPair pair_;
};

TEST_F(VektFormOnPty, SettingsAreLoadedAndTheSetupButtonWritesTheSixKeys) {
  work_.write("CONFIG/ComPortVekt.CFG",
              "Port=COM4\r\nBaud=36400\r\nBits=7\r\nParity=MARK\r\nVektType=15\r\n"
              "SEG_A2_H14_PortNr=12\r\n");
  // The backslash path finds the file written with a slash above. The constructor loads it and
  // opens the port at once.
  TVektFormBase form(nullptr, "CONFIG\\ComPortVekt.CFG");
  form.SetFreeOnClose(false);
  EXPECT_EQ(form.PortName(), "COM4");
  EXPECT_EQ(form.Baud(), 38400);  // the old 36400 means 38400
  EXPECT_EQ(form.DataBits(), 7);
  EXPECT_EQ(form.ParityName(), "MARK");
  EXPECT_EQ(form.ScaleType(), 15);
  EXPECT_EQ(form.SegAddress(), 12);
  EXPECT_TRUE(form.ComPort1->IsOpen());
  EXPECT_EQ(form.ComPort1->Parity(), ptMARK);

  // Must be armed before the click below, which does not return until the dialog is closed.
  testsupport::WhenModal<TSerialPortSelect>([](TSerialPortSelect* d) {
    EXPECT_EQ(d->GetPortName(), "COM4");
    EXPECT_EQ(d->GetBaud(), 38400);
    EXPECT_EQ(d->GetScaleType(), 15);
    d->CSpeed->setCurrentText("9600");
    d->CBits->setCurrentIndex(0);
    d->CParity->setCurrentText("SPACE");
    d->RDigi860_Standard->setChecked(true);
    d->BtnOK->click();
  });
  form.BtnSetup->click();
  // Port and SEG address were not touched in the dialog and are written back as they were, next to
  // the changed values.
  EXPECT_EQ(work_.read("CONFIG/ComPortVekt.CFG"),
            "Port=COM4\r\nBaud=9600\r\nBits=8\r\nParity=SPACE\r\nVektType=12\r\n"
            "SEG_A2_H14_PortNr=12\r\n");
  // The open port has the new settings as well, not just the file.
  EXPECT_EQ(form.ComPort1->Parity(), ptSPACE);
  EXPECT_EQ(form.ComPort1->Baud(), 9600u);
  EXPECT_EQ(form.ScaleType(), 12);
  EXPECT_TRUE(form.ComPort1->IsOpen());
  EXPECT_TRUE(form.PollingTimer->isActive());

  // Cancel changes nothing.
  testsupport::WhenModal<TSerialPortSelect>([](TSerialPortSelect* d) {
    d->CSpeed->setCurrentText("300");
    d->BtnCancel->click();
  });
  form.BtnSetup->click();
  EXPECT_EQ(form.Baud(), 9600);
}

TEST_F(VektFormOnPty, TheScaleScreenOpensWithTheSettingsFileOfTheCommand) {
  work_.write("CONFIG/Vekt1.cfg", "Port=COM4\r\nBaud=9600\r\nVektType=9\r\n");
  // Must come before OpenScreen, which looks the screen up by its name.
  RegisterScaleScreens();
  TScreenArgs args;
  args.Text = "CONFIG\\Vekt1.cfg";
  // The QPointer turns null when the form is deleted; the last check relies on that, so
  // free-on-close is left on here.
  QPointer<QWidget> w = OpenScreen("TVektForm", nullptr, args);
  auto* form = qobject_cast<TVektFormBase*>(w.data());
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(form->SettingsFile(), "CONFIG\\Vekt1.cfg");
  EXPECT_EQ(form->ScaleType(), 9);
  EXPECT_TRUE(form->ComPort1->IsOpen());
  std::vector<double> got;
  form->OnNew = [&](TVektFormBase*, bool, double Kg) { got.push_back(Kg); };
  pair_.DeviceSends("S S     12.345 kg\r\n");
  // Sent twice because the first line is dropped.
  pair_.DeviceSends("S S     12.345 kg\r\n");
  // Waiting runs the event loop, which the port needs to deliver its data.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !got.empty(); }, 3000));
  EXPECT_DOUBLE_EQ(got[0], 12.345);
  // Closing the screen closes the port and frees the form.
  form->BtnClose->click();
  EXPECT_TRUE(QTest::qWaitFor([&] { return w.isNull(); }, 3000));
}

TEST_F(VektFormOnPty, PollsArePacedByTheReplies) {
  // The simulation's button is offered from user level 10 on.
  struct LevelTen {
    std::int32_t was = CurrentUser.Level;
    LevelTen() { CurrentUser.Level = 10; }
    // Runs on every way out of the test, also when an ASSERT returns early. Declared before the
    // form, it outlives it.
    ~LevelTen() { CurrentUser.Level = was; }
  } level;
  TVektFormBase form(nullptr);
  form.SetFreeOnClose(false);
  form.ZeroTimer->stop();  // no zero readings of silence here
  ASSERT_TRUE(form.SetupPort("COM4", 9600, 8, "NONE", true, vtDigiIbmPos));
  // Opening the port sends the first poll without waiting for a line.
  EXPECT_EQ(pair_.DeviceReceives(1), "\x05");
  // One poll, then nothing until the scale answers.
  EXPECT_FALSE(form.PollingTimer->isActive());
  EXPECT_EQ(pair_.DeviceReceives(2, 700), "");
  pair_.DeviceSends("12.34\r");  // the first line: dropped, but asked again
  EXPECT_EQ(pair_.DeviceReceives(1), "\x05");
  std::vector<double> got;
  form.OnNew = [&](TVektFormBase*, bool, double Kg) { got.push_back(Kg); };
  pair_.DeviceSends("12.34\r");
  // The next poll follows the handled line, so got can be checked without a wait of its own.
  EXPECT_EQ(pair_.DeviceReceives(1), "\x05");
  ASSERT_EQ(got.size(), 1u);
  EXPECT_DOUBLE_EQ(got[0], 12.34);
  // While the simulation runs the polls send nothing.
  ASSERT_FALSE(form.Btnsimulate->isHidden());
  form.Btnsimulate->click();
  form.PollingTimerTimer();
  EXPECT_EQ(pair_.DeviceReceives(1, 400), "");
  form.Btnsimulate->click();
}

TEST_F(VektFormOnPty, AnUnknownScaleIsPromptedAndTheBeltScaleAnswersR) {
  TVektFormBase form(nullptr);
  form.SetFreeOnClose(false);
  ASSERT_TRUE(form.SetupPort("COM4", 9600, 8, "NONE", true, 0));
  EXPECT_TRUE(form.TimeoutInit->isActive());
  // Restarted with a long interval and not stopped: it must still be active for the later check
  // that recognition switches it off.
  form.TimeoutInit->start(60000);  // the prompts of this test are its own
  form.TimeoutInitTimer();
  form.TimeoutInitTimer();
  form.TimeoutInitTimer();
  // Three prompts add up to a CP line, a lone P and another CP line.
  EXPECT_EQ(pair_.DeviceReceives(6), "CP\r\nPCP\r\n");
  SendScalePoll(&form);  // type 0: nothing
  EXPECT_EQ(pair_.DeviceReceives(1, 300), "");
  pair_.DeviceSends("BURGP1 02.10.06 11:23 1.5\r\n");
  pair_.DeviceSends("BURGP1 02.10.06 11:23 1.5\r\n");
  ASSERT_TRUE(QTest::qWaitFor([&] { return form.ScaleType() == vtBurgPolling; }, 3000));
  EXPECT_EQ(form.Caption().substr(0, 5), "Read ");
  // Recognised: the prompts stop and the belt scale is polled with "P".
  EXPECT_EQ(pair_.DeviceReceives(1), "P");
  // With the type known the prompt handler stops its own timer and sends nothing, or the "R" read
  // below would have something in front of it.
  form.TimeoutInitTimer();
  EXPECT_FALSE(form.TimeoutInit->isActive());
  // A poll asked for from outside sends "R" to this scale, unlike the form's own "P".
  SendScalePoll(&form);
  EXPECT_EQ(pair_.DeviceReceives(1), "R");
  // A null form must be accepted without a crash.
  SendScalePoll(nullptr);
}


TEST_F(VektFormOnPty, TheCaptionShowsTheScalesLineWithoutItsControlCharacters) {
  TVektFormBase form(nullptr);
  form.SetFreeOnClose(false);
  ASSERT_TRUE(form.SetupPort("COM4", 9600, 8, "NONE", true, 0));
  form.TimeoutInit->stop();  // no prompts to the scale here
  const auto captionHasControls = [&form] {
    // The cast to unsigned keeps characters above 127, negative where char is signed, from
    // counting as below 32.
    for (const char c : form.Caption())
      if (static_cast<unsigned char>(c) < 32 || c == 127) return true;
    return false;
  };
  // Lines end with CR LF and the port cuts them at CR: each raw line but
  // the first begins with the LF of the line before.
  pair_.DeviceSends("fragment\r\n");
  // Lines of no known shape, framed by STX and ETX (the search shows them
  // from the fourth line on).
  for (int i = 0; i < 3; ++i) pair_.DeviceSends("\x02Scale\x7f one\x03\r\n");
  ASSERT_TRUE(QTest::qWaitFor([&] { return form.Caption().rfind("Search:", 0) == 0; }, 3000))
      << form.Caption();
  // The length still counts the control characters that the text leaves out: nine visible
  // characters plus STX, DEL and ETX make 12. The line ends are not counted.
  EXPECT_EQ(form.Caption(), "Search:Scale one len=12");
  // A Toledo continuous scale: STX, three status characters and the digits.
  const std::string toledo = BuildSimLine(true, vtToledoContinuous, 12.345);
  // Makes sure that substr(1) below cuts off the STX and not a character of the reading.
  ASSERT_EQ(toledo.front(), '\x02');
  pair_.DeviceSends(toledo + "\r\n");
  ASSERT_TRUE(QTest::qWaitFor([&] { return form.ScaleType() == vtToledoContinuous; }, 3000));
  // Waited for separately, as the type may be set before the caption changes.
  ASSERT_TRUE(QTest::qWaitFor([&] { return form.Caption().rfind("Read ", 0) == 0; }, 3000))
      << form.Caption();
  EXPECT_EQ(form.Caption(), "Read " + toledo.substr(1));
  EXPECT_FALSE(captionHasControls());
  EXPECT_EQ(form.LastRawLine(), "\n" + toledo + "\r");  // the line itself is kept as it came
}

}  // namespace
