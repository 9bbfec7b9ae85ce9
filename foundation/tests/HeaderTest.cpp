/*
 * Checks the values a program run shares through globals: version texts, the logged-in user, login
 * timing, field colour, system id and backup folder, along with the layout of the user record and
 * the flag byte of records. Since the globals outlive a test, the fixture resets them before and
 * after each one. Default and reset tests spoil values first, so that a default can't be there by
 * chance. Settings tests write a file into a temporary working folder, load it and compare the
 * globals, which keep their value where the file gives no usable one.
 */
#include <cstddef>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "testsupport/TestSupport.h"

namespace {

class HeaderTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetSharedRunValues(); }
  void TearDown() override { ResetSharedRunValues(); }
};

struct RecordingTarget : TBarcodeTarget {
  std::string text;
  // Keeps just the latest text, enough to show that a call through the global pointer arrives
  // here.
  void SetScannedText(const std::string& t) override { text = t; }
};

}  // namespace

TEST_F(HeaderTest, VersionDefaults) {
  VersionInfo.VersionText = "9.9";
  VersionInfo.CustomerText = "Other";
  VersionInfo.LockOtherSystems = true;
  VersionInfo.ReadOnlySystemId = 7;
  VersionInfo.StartLanguage = 3;
  VersionInfo.FullName = "x";
  SetVersionDefaults();

  EXPECT_EQ(VersionInfo.VersionText, "3.702");
  EXPECT_EQ(VersionInfo.SecondName, "");
  EXPECT_EQ(VersionInfo.ProgramName, "Brimvalden Medlemsportal");
  EXPECT_EQ(VersionInfo.CustomerText, "Bedriften AS");
  EXPECT_EQ(VersionInfo.FullName, "");
  EXPECT_EQ(VersionInfo.StartLanguage, 1);
  EXPECT_FALSE(VersionInfo.LockOtherSystems);
  EXPECT_EQ(VersionInfo.ReadOnlySystemId, 0);

  // The reasons are triple-language texts with the broken bar as separator.
  EXPECT_EQ(LanString(1, VersionInfo.OtherSystemText), "DATA ER FRA ANNET SYSTEM");
  EXPECT_EQ(LanString(2, VersionInfo.OtherSystemText), "DATA FROM OTHER SYSTEM");
  EXPECT_EQ(LanString(3, VersionInfo.OtherSystemText), "DATA ER FR\u00C5 EIT ANNA SYSTEM");
  EXPECT_EQ(LanString(1, VersionInfo.ReadOnlySystemText), "DATA ER FRA IKKE MODISERBART SYSTEM");
  EXPECT_EQ(LanString(2, VersionInfo.ReadOnlySystemText), "DATA FROM NON-EDIABLE SYSTEM");
  EXPECT_EQ(LanString(3, VersionInfo.ReadOnlySystemText),
            "DATA ER FR\u00C5 EIT IKKJE MODISERBART SYSTEM");
}

TEST_F(HeaderTest, CurrentUserLayoutHasNoGaps) {
  EXPECT_EQ(sizeof(TCurrentUser), 226u);
  EXPECT_EQ(offsetof(TCurrentUser, Name), 0u);
  EXPECT_EQ(offsetof(TCurrentUser, Code), 41u);
  EXPECT_EQ(offsetof(TCurrentUser, EMail), 52u);
  // An offset of 133 isn't a multiple of 4, so Level can only sit there in a packed record. The
  // short strings before it take 41, 11 and 81 bytes; a change to one of them moves everything
  // behind it.
  EXPECT_EQ(offsetof(TCurrentUser, Level), 133u);
  EXPECT_EQ(offsetof(TCurrentUser, ReplyNo), 137u);
  EXPECT_EQ(offsetof(TCurrentUser, CompressionLevel), 141u);
  EXPECT_EQ(offsetof(TCurrentUser, DepartmentCode), 145u);
  EXPECT_EQ(offsetof(TCurrentUser, RecNo), 176u);
  EXPECT_EQ(offsetof(TCurrentUser, OwnDepartment1), 180u);
  EXPECT_EQ(offsetof(TCurrentUser, LoginKind), 182u);
  EXPECT_EQ(offsetof(TCurrentUser, EmployeeRecNo), 186u);
  EXPECT_EQ(offsetof(TCurrentUser, EmployeeNo), 190u);
  EXPECT_EQ(offsetof(TCurrentUser, AccessArea43), 194u);
  EXPECT_EQ(offsetof(TCurrentUser, UserFlag4810), 203u);
  EXPECT_EQ(offsetof(TCurrentUser, Level6Flag1), 204u);
  EXPECT_EQ(offsetof(TCurrentUser, Level8Flag3), 208u);
  EXPECT_EQ(offsetof(TCurrentUser, MaySendSms), 209u);
  // The last field starts at 210 and fills the remaining 16 bytes of the 226.
  EXPECT_EQ(offsetof(TCurrentUser, Numbers), 210u);
  EXPECT_EQ(sizeof(TLoginTiming), 17u);
}

TEST_F(HeaderTest, CurrentUserDefaults) {
  CurrentUser.Name.set("Kari Nordmann");
  CurrentUser.Level = 3;
  CurrentUser.CompressionLevel = 3;
  CurrentUser.AccessArea29 = true;
  CurrentUser.Numbers[3] = 2.5f;
  SetCurrentUserDefaults();

  EXPECT_EQ(CurrentUser.Name.get(), "NN");
  EXPECT_EQ(CurrentUser.Code.get(), "NN");
  EXPECT_EQ(CurrentUser.EMail.get(), "");
  EXPECT_EQ(CurrentUser.Level, 10);
  EXPECT_EQ(CurrentUser.ReplyNo, 0);
  EXPECT_EQ(CurrentUser.CompressionLevel, 1);
  EXPECT_EQ(CurrentUser.DepartmentCode.get(), "");
  EXPECT_EQ(CurrentUser.RecNo, 0);
  EXPECT_EQ(CurrentUser.LoginKind, 0);
  EXPECT_FALSE(CurrentUser.AccessArea29);
  EXPECT_FALSE(CurrentUser.MaySendSms);
  EXPECT_EQ(CurrentUser.Numbers[3], 0.0f);
  // Unused bytes of the short strings are zero, so copies compare equal.
  TCurrentUser fresh;
  // Copies the raw bytes so that memcmp covers the unused string tails too; setting the defaults
  // again must give the same image.
  std::memcpy(&fresh, &CurrentUser, sizeof fresh);
  SetCurrentUserDefaults();
  EXPECT_EQ(std::memcmp(&fresh, &CurrentUser, sizeof fresh), 0);
}

TEST_F(HeaderTest, RequiredFieldColorIsLightYellow) {
  EXPECT_EQ(RedOf(RequiredFieldColor), 255);
  EXPECT_EQ(GreenOf(RequiredFieldColor), 255);
  EXPECT_EQ(BlueOf(RequiredFieldColor), 200);
  // The colour bytes run from high to low as FF, red FF, green FF and blue C8, which is 200.
  EXPECT_EQ(RequiredFieldColor, 0xFFFFFFC8u);
  // Green and blue swapped must give another colour, which catches a mix-up in the channel order.
  EXPECT_NE(RgbColor(255, 200, 255), RequiredFieldColor);
}

TEST_F(HeaderTest, ResetRestoresEveryRunValue) {
  RecordingTarget target;
  // The global now points at a local object, so the reset below has to clear it before that object
  // goes out of scope.
  BarcodeTargetEdit = &target;
  BarcodeTargetEdit->SetScannedText("00370380100000001230");
  EXPECT_EQ(target.text, "00370380100000001230");
  SystemId = 12;
  LoginTiming = {45000.5, true, 5, 20};
  RequiredFieldColor = RgbColor(1, 2, 3);
  VersionInfo.CustomerText = "X";
  CurrentUser.Level = 2;

  ResetSharedRunValues();
  EXPECT_EQ(BarcodeTargetEdit, nullptr);
  EXPECT_EQ(SystemId, 0u);
  EXPECT_EQ(LoginTiming.LoginTime, 0.0);
  EXPECT_FALSE(LoginTiming.CardLogin);
  EXPECT_EQ(LoginTiming.CardIdleMinutes, 0);
  EXPECT_EQ(LoginTiming.NormalIdleMinutes, 0);
  EXPECT_EQ(RequiredFieldColor, kDefaultRequiredFieldColor);
  EXPECT_EQ(VersionInfo.CustomerText, "Bedriften AS");
  EXPECT_EQ(CurrentUser.Level, 10);
}

TEST_F(HeaderTest, SetRecChangeFlagsOrsIntoTheControlByte) {
  unsigned char record[49];
  // Filled with a pattern other than zero so that a write to a neighbouring byte would be noticed.
  std::memset(record, 0xA0, sizeof record);
  record[1] = 0x01;
  SetRecChangeFlags(0x04, record);
  SetRecChangeFlags(0x80, record);
  SetRecChangeFlags(0x04, record);  // setting a bit twice keeps it
  // 0x01, already there, joined with 0x04 and 0x80 gives 0x85; earlier bits are never cleared.
  EXPECT_EQ(record[1], 0x85);
  EXPECT_EQ(record[0], 0xA0);  // the flags byte and the rest stay
  EXPECT_EQ(record[2], 0xA0);
  SetRecChangeFlags(0x40, nullptr);  // no record: nothing happens

#pragma pack(push, 1)
  // Packed, with the control byte second, since the function finds it by its place in the record.
  // The calls below pass the record itself instead of a pointer.
  struct Rec {
    std::uint8_t Flags;
    std::uint8_t UserCtl;
    std::uint8_t rest[47];
  } rec{};
#pragma pack(pop)
  rec.Flags = 1;
  SetRecChangeFlags(0x02, rec);
  SetRecChangeFlags(0x08, rec);
  // 0x02 and 0x08 joined give 0x0A.
  EXPECT_EQ(rec.UserCtl, 0x0A);
  EXPECT_EQ(rec.Flags, 1);
}

TEST_F(HeaderTest, InstallationSettingsFromFile) {
  testsupport::TempWorkFolder folder;
  // Without the file the defaults stay.
  EXPECT_FALSE(LoadInstallationSettings());
  EXPECT_FALSE(folder.exists("CONFIG/Installation.cfg"));  // reading creates nothing
  EXPECT_EQ(SystemId, 0u);
  EXPECT_EQ(VersionInfo.CustomerText, "Bedriften AS");

  // The file is stored in Windows-1252, so the text is converted before writing; the loader has to
  // turn the single byte for æ back into UTF-8 for the comparison below.
  folder.write("CONFIG/Installation.cfg",
               Utf8ToCp1252("SystemId=42\r\nCustomerText=Frukt og B\u00E6r SA#Fjordvegen 1\r\n"
                            "SupportEMail=hjelp@example.no\r\n"));
  EXPECT_TRUE(LoadInstallationSettings());
  EXPECT_EQ(SystemId, 42u);
  EXPECT_EQ(VersionInfo.CustomerText, "Frukt og B\u00E6r SA#Fjordvegen 1");
  EXPECT_EQ(VersionInfo.SupportEMail, "hjelp@example.no");
  EXPECT_EQ(VersionInfo.SupportWeb, "");  // missing keys keep their value
  EXPECT_EQ(VersionInfo.VersionText, "3.702");

  // A system id that is not a whole number in range is ignored.
  for (const char* bad : {"-5", "abc", "12x", "4294967296", "", "1.5"}) {
    // Set again before each bad value, so a 7 afterwards proves that the line was ignored. Loading
    // still reports true, because the file itself was found.
    SystemId = 7;
    folder.write("CONFIG/Installation.cfg", std::string("SystemId=") + bad + "\r\n");
    EXPECT_TRUE(LoadInstallationSettings());
    EXPECT_EQ(SystemId, 7u) << bad;
  }
  // The largest 32-bit value is accepted; 4294967296 in the list above is one more and is not.
  folder.write("CONFIG/Installation.cfg", "SystemId=4294967295\r\n");
  LoadInstallationSettings();
  EXPECT_EQ(SystemId, 4294967295u);
}

TEST_F(HeaderTest, BackupFolderIsReadOnceFromBKPath) {
  testsupport::TempWorkFolder folder;
  folder.write("CONFIG/BKPath.CFG", "D:\\Backup\\\r\nsecond line\r\n");
  // Only the first line counts, and its trailing backslash is kept.
  EXPECT_EQ(BackupFolder(), "D:\\Backup\\");
  // Kept for the run: a changed file is not read again.
  folder.write("CONFIG/BKPath.CFG", "E:\\Other\\\r\n");
  EXPECT_EQ(BackupFolder(), "D:\\Backup\\");

  // A folder set in code replaces the remembered one without looking at the file.
  SetBackupFolder("F:\\Kopi\\");
  EXPECT_EQ(BackupFolder(), "F:\\Kopi\\");

  // The reset forgets the remembered folder, so the next call reads the file again and finds the
  // changed line.
  ResetSharedRunValues();
  EXPECT_EQ(BackupFolder(), "E:\\Other\\");
}

TEST_F(HeaderTest, BackupFolderEmptyWithoutFile) {
  testsupport::TempWorkFolder folder;
  EXPECT_EQ(BackupFolder(), "");
  EXPECT_FALSE(folder.exists("CONFIG/BKPath.CFG"));  // reading creates nothing
}
