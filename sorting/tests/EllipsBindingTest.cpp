// The Ellips library binding against a test library of our own with the
// vendor's entry points and buffer layouts: the address bytes, the version
// call, weights by library version, exit numbers out of range, the program
// table's bound, the error texts, and a library that lacks a required entry
// point.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "foundation/lib/MyLan.h"
#include "foundation/lib/UiBridge.h"
#include "sorting/ellips/Efg400Api.h"
#include "sorting/ellips/Ellips.h"
#include "sorting/tests/ellipsdouble/EllipsDoubleControl.h"
#include "testsupport/TestSupport.h"

namespace {

// Both paths are set by the build. The second library is the one without
// EFGResetGradingProgramBatch.
const std::string kBindingLibrary = ELLIPS_DOUBLE_LIBRARY;
const std::string kBindingNoResetLibrary = ELLIPS_DOUBLE_NORESET_LIBRARY;

// The control and TEllips work on the same loaded library: a test sets values through machine, and
// TEllips then meets them through the entry points. A library stays bound for the whole run, so
// its state would carry over from test to test without the resets in SetUp and TearDown.
class EllipsBindingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // With this bridge in place, message boxes end up in ui.Messages. TearDown takes it out again
    // before ui is destroyed.
    SetUiBridge(&ui);
    // The language is a global that other tests share, so the old value is kept here and put back
    // in TearDown.
    lan = CurrentLan;
    CurrentLan = 2;  // the messages in English
    ASSERT_TRUE(machine.Ok()) << kBindingLibrary;
    machine.Reset();
  }
  void TearDown() override {
    machine.Reset();
    SetUiBridge(nullptr);
    CurrentLan = lan;
  }
  // The texts of the boxes in the order they were shown; their types are left out.
  std::vector<std::string> Boxes() const {
    std::vector<std::string> texts;
    for (const auto& m : ui.Messages) texts.push_back(m.text);
    return texts;
  }

  // Relative library paths are resolved below this folder.
  testsupport::TempWorkFolder work;
  TPlainUiBridge ui;
  std::uint16_t lan = 2;
  ellipsdouble::TControl machine{kBindingLibrary};
};

TEST_F(EllipsBindingTest, OpensTheMachineAtTheBytesOfItsAddress) {
  // The bytes are checked one by one, so a swapped order would show. "192.168.1" gives 192, 168, 1
  // and 0, "10.0.0" has only six characters, and 300 does not fit in a byte.
  struct Case {
    const char* address;
    bool opens;
    int b0, b1, b2, b3;
  } cases[] = {
      {"192.168.1.20", true, 192, 168, 1, 20},
      // Nine characters of digits and points pass; the missing number is 0.
      {"192.168.1", true, 192, 168, 1, 0},
      {"ellips-pc", false, 0, 0, 0, 0},
      {"10.0.0", false, 0, 0, 0, 0},        // fewer than 7 characters
      {"300.168.1.20", false, 0, 0, 0, 0},  // no byte
  };
  for (const Case& c : cases) {
    machine.Reset();
    ui.Messages.clear();
    TEllips ellips(kBindingLibrary);
    ASSERT_TRUE(ellips.Bound());
    EXPECT_EQ(ellips.OpenConnection(c.address), c.opens) << c.address;
    if (c.opens) {
      EXPECT_EQ(machine.Get("ip0"), c.b0) << c.address;
      EXPECT_EQ(machine.Get("ip1"), c.b1) << c.address;
      EXPECT_EQ(machine.Get("ip2"), c.b2) << c.address;
      EXPECT_EQ(machine.Get("ip3"), c.b3) << c.address;
      // An open connection carries the handle the library gave; a failed one is left at -1, as the
      // next test shows.
      EXPECT_EQ(ellips.Handle, 7) << c.address;
      EXPECT_TRUE(Boxes().empty()) << c.address;
    } else {
      // A bad address is stopped before the library is asked, and the box names the address as it
      // was typed.
      EXPECT_EQ(machine.Calls("EFGOpenConnection"), 0) << c.address;
      EXPECT_EQ(Boxes(), std::vector<std::string>{"TEllips.OpenConnection: IP Address not valid " +
                                                  std::string(c.address)});
    }
  }
}

TEST_F(EllipsBindingTest, RefusedConnectionShowsTheLibrarysErrorText) {
  // Setting "result." plus an entry point's name fixes what that entry point returns. Here 258 is
  // the code whose text is "Connection Refused".
  machine.Set("result.EFGOpenConnection", 258);
  TEllips ellips(kBindingLibrary);
  EXPECT_FALSE(ellips.OpenConnection("192.168.1.20"));
  EXPECT_EQ(ellips.Handle, -1);
  EXPECT_EQ(Boxes(), std::vector<std::string>{
                         "TEllips.OpenConnections returned error\nERROR Connection Refused"});
}

TEST_F(EllipsBindingTest, VersionCallCountsEightAsSuccess) {
  struct Case {
    int result;
    bool ok;
  } cases[] = {{0, true}, {8, true}, {5, false}};
  for (const Case& c : cases) {
    ui.Messages.clear();
    // 0 and 8 both count as success and show no box; 5 fails with its error text.
    machine.Set("result.EFGGetVersion", c.result);
    machine.Set("version1", 1390);
    machine.Set("version4", 1391);
    TEllips ellips(kBindingLibrary);
    TEllipsVersion v{};
    EXPECT_EQ(ellips.GetVersion(v), c.ok) << c.result;
    // The version numbers are delivered in the failing case too, so v[1] is 1390 even with result
    // 5. Slot 1 holds the library's version and slot 4 the machine's.
    EXPECT_EQ(v[1], 1390);
    EXPECT_EQ(ellips.MachineVersion(), 1391);
    EXPECT_TRUE(ellips.ConnectionFlag());
    if (c.ok)
      EXPECT_TRUE(Boxes().empty());
    else
      EXPECT_EQ(Boxes(), std::vector<std::string>{
                             "TEllips.GetVersion returned Error\nERROR Init Failed"});
  }
  // The low half of 0x1FFFE is 0xFFFE, with bit 0 clear. Bit 16 is set but does not count, so the
  // flag must be false.
  machine.Set("version2", 0x1FFFE);  // low 16 bits not all set
  TEllips ellips(kBindingLibrary);
  TEllipsVersion v{};
  // The result is not checked, because the library still returns 5 from the last case. The flag is
  // read from the buffer either way.
  ellips.GetVersion(v);
  EXPECT_FALSE(ellips.ConnectionFlag());
}

TEST_F(EllipsBindingTest, WeightsAreKgOrGramsByLibraryVersion) {
  // The cases sit on both sides of each border: a weight of 12500 becomes 12.5 for 1374 to 1398,
  // and stays 12500 at 1373 and from 1399 on.
  struct Case {
    int version;
    double kg;
  } cases[] = {{1373, 12500}, {1374, 12.5}, {1380, 12.5}, {1398, 12.5}, {1399, 12500},
               {1400, 12500}};
  for (const Case& c : cases) {
    // Without the reset, the amounts added for earlier versions would still be in the library.
    machine.Reset();
    machine.Set("version1", c.version);
    machine.AddAmount(4, 100, 12500);
    TEllips ellips(kBindingLibrary);
    TEllipsVersion v{};
    // The version has to be read before the weights, since it decides whether they are divided by
    // 1000.
    ASSERT_TRUE(ellips.GetVersion(v));
    ASSERT_TRUE(ellips.UpdateAmountAndWeight());
    EXPECT_DOUBLE_EQ(ellips.FindExit(4)->Kg, c.kg) << c.version;
    EXPECT_EQ(ellips.FindExit(4)->Pieces, 100);
  }
}

TEST_F(EllipsBindingTest, ExitNumbersFromSeventyTwoOnAreIgnored) {
  // Exit 0 is a real exit. 72 and 200 lie outside the table, whose last index is 71.
  const std::uint8_t inUse[] = {0, 1, 3, 72, 200};
  machine.SetExitsInUse(inUse, 5);
  machine.AddExitClass(1, "Stor");
  machine.AddExitClass(72, "Utenfor");
  machine.AddExitClass(3, "");  // no class names
  machine.AddAmount(1, 40, 6000);
  machine.AddAmount(72, 99, 9999);
  TEllips ellips(kBindingLibrary);
  ASSERT_TRUE(ellips.UpdateWithExitsInUse());
  ASSERT_TRUE(ellips.UpdateExitClassNames());
  ASSERT_TRUE(ellips.UpdateAmountAndWeight());
  for (int e : {0, 1, 3}) {
    EXPECT_TRUE(ellips.FindExit(e)->InUse) << e;
    EXPECT_EQ(ellips.FindExit(e)->ExitNo, e);
  }
  EXPECT_FALSE(ellips.FindExit(2)->InUse);
  // An exit that is not in use keeps -1 as its number, so it cannot be mistaken for exit 0.
  EXPECT_EQ(ellips.FindExit(2)->ExitNo, -1);
  EXPECT_EQ(ellips.FindExit(1)->ClassName, "Stor");
  EXPECT_EQ(ellips.FindExit(3)->ClassName, "");
  EXPECT_EQ(ellips.FindExit(1)->Pieces, 40);
  EXPECT_EQ(ellips.FindExit(72), nullptr);
  EXPECT_EQ(ellips.FindExit(-1), nullptr);
  // Searches the whole table for the values of exit 72, in case they were written to some other
  // slot instead of being dropped.
  for (int e = 0; e < EllipsExitCount; ++e) {
    EXPECT_NE(ellips.Exits[std::size_t(e)].ClassName, "Utenfor") << e;
    EXPECT_NE(ellips.Exits[std::size_t(e)].Pieces, 99) << e;
  }
}

TEST_F(EllipsBindingTest, ProgramTableHoldsAThousandAndFindsTheActiveOne) {
  // The library offers 200 programs more than the table takes. Program i has the id 100 + i, so
  // the last one kept is 999 with id 1099.
  machine.Set("programs", 1200);
  machine.NameProgram(999, "Sist\xE5");  // Windows-1252 from the library
  TEllips ellips(kBindingLibrary);
  ASSERT_TRUE(ellips.UpdateGradingPrograms());
  ASSERT_EQ(ellips.Programs.size(), 1000u);
  EXPECT_EQ(ellips.Programs[0].Id, 100);
  EXPECT_EQ(ellips.Programs[999].Id, 1099);
  // The single byte E5 must come out as the UTF-8 form of the same letter.
  EXPECT_EQ(ellips.Programs[999].Name, "Sist\u00e5");
  std::string name;
  machine.Set("active", 1099);
  EXPECT_TRUE(ellips.GetActiveProgramName(name));
  EXPECT_EQ(name, "Sist\u00e5");
  machine.Set("active", 1100);  // the 1001st program: not in the table
  EXPECT_FALSE(ellips.GetActiveProgramName(name));
  // A failed search empties the name, so the caller does not go on showing the program found
  // before.
  EXPECT_EQ(name, "");
  machine.Set("result.EFGGetGradingPrograms", 1);
  EXPECT_FALSE(ellips.UpdateGradingPrograms());
}

TEST_F(EllipsBindingTest, CustomerDataResetAndLanes) {
  TEllips ellips(kBindingLibrary);
  std::array<std::string, 6> texts;
  ASSERT_TRUE(ellips.GetStatisticsCustomerData(texts));
  EXPECT_EQ(texts[0], "Kunde 1");
  EXPECT_EQ(texts[5], "Kunde 6");
  EXPECT_TRUE(ellips.ResetBatch());
  EXPECT_EQ(machine.Calls("EFGResetGradingProgramBatch"), 1);
  // Any code but success would do here; the earlier call has shown that the reset works when the
  // library returns 0.
  machine.Set("result.EFGResetGradingProgramBatch", 3);
  EXPECT_FALSE(ellips.ResetBatch());
  // The optional entry points are found by their plain names.
  machine.Set("lanes", 3);
  EXPECT_EQ(ellips.GetNumberOfLanes(), 3);
  EXPECT_NE(ellips.Api().EntryPoint("EFG_Statistics_ResetBatch"), nullptr);
}

TEST_F(EllipsBindingTest, ExitsInUseFailureShowsTheErrorText) {
  machine.Set("result.EFGGetExitsInGradingProgram", 261);
  TEllips ellips(kBindingLibrary);
  EXPECT_FALSE(ellips.UpdateWithExitsInUse());
  // One box carries both lines: the method's own message, then the text for the code.
  EXPECT_EQ(Boxes(), std::vector<std::string>{
                         "TEllips.UpdateWithExitsInUse failed\nERROR Connectino Closed, other "
                         "side closed network connection"});
}

TEST_F(EllipsBindingTest, ErrorTexts) {
  // Codes in the gaps, such as 4 and 20, and negative ones fall back to the unknown text, while 0
  // has a text of its own.
  struct Case {
    int code;
    const char* text;
  } cases[] = {{0, "ERROR ERROR"},
               {1, "ERROR TimeOut"},
               {4, "ERROR Unknown ErrorCode"},
               {19, "ERROR Cancelled, the message was cancelled by the receiver for some reason"},
               {20, "ERROR Unknown ErrorCode"},
               {256, "ERROR generic network error"},
               {-1, "ERROR Unknown ErrorCode"}};
  for (const Case& c : cases) EXPECT_EQ(TEllips::ApiErrorText(c.code), c.text) << c.code;
  TEllips ellips(kBindingLibrary);
  ellips.ShowApiError("Oops", 4);
  EXPECT_EQ(Boxes(), std::vector<std::string>{"Oops\nERROR Unknown ErrorCode"});
}

TEST_F(EllipsBindingTest, EachLibraryFileIsBoundOnceARun) {
  const auto a = LoadEfg400Api(kBindingLibrary);
  const auto b = LoadEfg400Api(kBindingLibrary);
  // The same object for the same path means that the second load reuses the first binding.
  EXPECT_EQ(a.get(), b.get());
  EXPECT_TRUE(a->Bound());
  EXPECT_EQ(a->Path(), kBindingLibrary);
  // A relative setting is taken below the working folder, and a blank one
  // is the library's name there.
  EXPECT_EQ(EfgLibraryLocalPath("lib/x.so"), work.path() + "/lib/x.so");
  // A setting of nothing but blanks counts as empty.
  EXPECT_EQ(EfgLibraryLocalPath(" "), work.path() + "/libEFG400API.so");
}

TEST_F(EllipsBindingTest, MissingRequiredEntryPointIsNamedAndFailsForTheRun) {
  ellipsdouble::TControl other(kBindingNoResetLibrary);
  ASSERT_TRUE(other.Ok());
  other.Reset();
  // The second attempt meets the binding that already failed, and it must still fail and show its
  // box once more.
  for (int attempt = 1; attempt <= 2; ++attempt) {
    ui.Messages.clear();
    TEllips ellips(kBindingNoResetLibrary);
    EXPECT_FALSE(ellips.Bound());
    ASSERT_EQ(ui.Messages.size(), 1u) << attempt;
    EXPECT_NE(ui.Messages[0].text.find("EFGResetGradingProgramBatch"), std::string::npos)
        << ui.Messages[0].text;
    EXPECT_NE(ui.Messages[0].text.find("lacks the entry point"), std::string::npos);
    EXPECT_EQ(ui.Messages[0].type, TMsgDlgType::Error);
    // Nothing of the library is called.
    EXPECT_FALSE(ellips.Open());
    TEllipsVersion v{};
    EXPECT_FALSE(ellips.GetVersion(v));
    EXPECT_FALSE(ellips.IsSystemReady());
    EXPECT_FALSE(ellips.UpdateAmountAndWeight());
    // The refused calls add no boxes of their own; the one from the constructor is enough.
    EXPECT_EQ(ui.Messages.size(), 1u);
  }
  // Counted over both attempts: a library that is only partly bound is not called at all.
  EXPECT_EQ(other.Calls("EFGOpen2"), 0);
  EXPECT_EQ(other.Calls("EFGGetVersion"), 0);
}

TEST_F(EllipsBindingTest, LibraryThatIsNotThereFailsQuietly) {
  TEllips ellips(work.path() + "/nowhere/libEFG400API.so");
  EXPECT_FALSE(ellips.Bound());
  EXPECT_FALSE(ellips.Open());
  // A missing file shows no box, unlike a missing entry point. The reason can be read from
  // Api().Error().
  EXPECT_TRUE(Boxes().empty());
  EXPECT_FALSE(ellips.Api().Error().empty());
}

}  // namespace
