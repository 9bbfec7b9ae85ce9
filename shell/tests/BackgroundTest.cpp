// The control file of the background picture (areas, switches, comments),
// the click test over its areas, and the name of the picture a login gets.

#include <gtest/gtest.h>

#include <fstream>

#include "foundation/lib/Codepage.h"
#include "records/shell/UserRecord.h"
#include "shell/start/Background.h"
#include "testsupport/TestSupport.h"

namespace {

TEST(BackgroundControl, AreasSwitchesAndComments) {
  // Line ends are mixed on purpose, CRLF and bare LF, and blank or space-only lines sit between
  // the others. Four lines have the shape of an area, so the count of 4 below also shows that
  // comments, blank lines and unknown ':' words add no area.
  const TBackgroundControl c = ParseBackgroundControl(
      "# the reception's touch screen\r\n"
      "\r\n"
      "   \r\n"
      ":MENU_OFF\r\n"
      ":info_off\r\n"            // lower case switches nothing
      ":BUTTONS_OFF \r\n"        // exact words only
      ":SOMETHING\r\n"
      "10,20,200,60:PalletsSentView,0,30,7\r\n"
      "0,0,100,50:DocTree\n"
      "x,5,abc,7:Weight,1,0,0,Vekt.cfg\r\n"
      "1, 2 ,3,4:RawIems_All,30,1,2,a,b:c\r\n");
  EXPECT_TRUE(c.MenuOff);
  EXPECT_FALSE(c.InfoOff);
  EXPECT_FALSE(c.ButtonsOff);
  ASSERT_EQ(c.Areas.size(), 4u);
  // The numbers before the ':' are left, top, width and height, in that order.
  EXPECT_EQ(c.Areas[0].Left, 10);
  EXPECT_EQ(c.Areas[0].Top, 20);
  EXPECT_EQ(c.Areas[0].Width, 200);
  EXPECT_EQ(c.Areas[0].Height, 60);
  // The command keeps its own commas: everything after the ':' is handed on as one text, not split
  // into arguments here.
  EXPECT_EQ(c.Areas[0].Command, "PalletsSentView,0,30,7");
  EXPECT_EQ(c.Areas[1].Command, "DocTree");
  // Not a number reads as 0.
  EXPECT_EQ(c.Areas[2].Left, 0);
  // A bad number costs just its own field: "x,5,abc,7" reads as 0, 5, 0, 7 and the area is still
  // kept.
  EXPECT_EQ(c.Areas[2].Top, 5);
  EXPECT_EQ(c.Areas[2].Width, 0);
  EXPECT_EQ(c.Areas[2].Height, 7);
  // Only the first ':' separates the command text.
  EXPECT_EQ(c.Areas[3].Top, 2);
  EXPECT_EQ(c.Areas[3].Command, "RawIems_All,30,1,2,a,b:c");
}

TEST(BackgroundControl, AllSwitchesAndLongCommands) {
  // The area line has no line end and must still be read.
  const TBackgroundControl c =
      ParseBackgroundControl(":INFO_OFF\n:BUTTONS_OFF\n:MENU_OFF\n1,1,1,1:" + std::string(300, 'A'));
  EXPECT_TRUE(c.MenuOff && c.InfoOff && c.ButtonsOff);
  ASSERT_EQ(c.Areas.size(), 1u);
  // A command is cut at 255 characters; 300 were given.
  EXPECT_EQ(c.Areas[0].Command.size(), 255u);
}

TEST(BackgroundControl, ReadFromFileInItsCodePage) {
  testsupport::TempWorkFolder work;
  const std::string path = work.path() + "/Bakgrunn.txt";
  {
    std::ofstream f(path, std::ios::binary);
    // "ø" is one byte in the file and two in UTF-8, so the command compared below matches only if
    // the reader converts the text.
    f << Utf8ToCp1252(":INFO_OFF\r\n5,5,10,10:Create_Order,0,0,0,Grønt\r\n");
  }
  TBackgroundControl c;
  c.MenuOff = true;
  ASSERT_TRUE(ReadBackgroundControl(path, c));
  EXPECT_FALSE(c.MenuOff);  // replaced by the file's content
  EXPECT_TRUE(c.InfoOff);
  ASSERT_EQ(c.Areas.size(), 1u);
  EXPECT_EQ(c.Areas[0].Command, "Create_Order,0,0,0,Grønt");

  TBackgroundControl untouched;
  untouched.ButtonsOff = true;
  // A file that cannot be read gives false and leaves the caller's switches as they were.
  EXPECT_FALSE(ReadBackgroundControl(work.path() + "/missing.txt", untouched));
  EXPECT_TRUE(untouched.ButtonsOff);
}

TEST(BackgroundControl, ClickFindsTheFirstAreaHoldingThePoint) {
  const std::vector<TClickArea> areas = {
      {0, 0, 100, 50, "DocTree"},
      {50, 25, 100, 50, "PalletBuild"},  // overlaps the first
      {300, 300, 0, 10, "Empty"},        // no width: never hit
  };
  // The right and lower edges lie outside an area: the first covers x 0 to 99 and y 0 to 49, so
  // (99, 49) hits it and (100, 49) falls to the second. (60, 30) lies in both, and the earlier
  // entry wins.
  struct Case {
    int X, Y;
    const char* Command;  // null: no area
  } cases[] = {
      {0, 0, "DocTree"},      {99, 49, "DocTree"},       {100, 49, "PalletBuild"},
      {99, 50, "PalletBuild"}, {60, 30, "DocTree"},      {149, 74, "PalletBuild"},
      {150, 74, nullptr},      {-1, 0, nullptr},         {300, 305, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.X) + "," + std::to_string(c.Y));
    const TClickArea* hit = ClickAreaAt(areas, c.X, c.Y);
    if (c.Command == nullptr) {
      EXPECT_EQ(hit, nullptr);
    } else {
      ASSERT_NE(hit, nullptr);
      EXPECT_EQ(hit->Command, c.Command);
    }
  }
  EXPECT_EQ(ClickAreaAt({}, 1, 1), nullptr);
}

TEST(BackgroundControl, PictureNameOfALogin) {
  TUserRecord plain{};
  TUserRecord own{};
  own.BackgroundName.set("Resepsjon");
  // A non-blank third argument wins over the user's own picture name, which wins over the two
  // defaults; the flag only chooses between those defaults. Spaces alone count as blank.
  EXPECT_EQ(BackgroundPictureName(plain, false, ""), "Bakgrunn");
  EXPECT_EQ(BackgroundPictureName(plain, true, ""), "BakgrunnUnderpakkeri");
  EXPECT_EQ(BackgroundPictureName(own, true, ""), "Resepsjon");
  EXPECT_EQ(BackgroundPictureName(own, false, "  "), "Resepsjon");
  EXPECT_EQ(BackgroundPictureName(own, true, "Pakkeri2"), "Pakkeri2");
  EXPECT_EQ(BackgroundPictureName(plain, false, "Pakkeri2"), "Pakkeri2");
}

}  // namespace
