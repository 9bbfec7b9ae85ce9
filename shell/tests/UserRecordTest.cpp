// The user record read field by field from known bytes at known offsets,
// its access areas, levels and kinds of login, the sub-packer data, the copy
// into the current user, and the passwords a server stores for user records.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "records/shell/MyUser.h"
#include "testsupport/LinkFixture.h"
#include "testsupport/StandIn.h"

namespace {

// A user record built byte by byte at the offsets of the record layout.
struct RawUser {
  // The buffer starts as zeros over the whole record length, so a field no test writes reads as
  // zero or as a text of length 0, and Record has enough bytes to copy.
  std::string bytes = std::string(UserRecordSize, '\0');

  // A short string: the length byte, then the Windows-1252 bytes.
  void Str(std::size_t offset, std::string_view cp1252) {
    // The length takes one byte, so a text may have at most 255 bytes, and it must also fit its
    // field, since nothing here checks the room. Str(90, "pw") puts 2 at offset 90, 'p' at 91 and
    // 'w' at 92.
    bytes[offset] = static_cast<char>(cp1252.size());
    std::memcpy(bytes.data() + offset + 1, cp1252.data(), cp1252.size());
  }
  // Writes neither a length nor an end mark: the text ends at the zeros the buffer was filled
  // with. A shorter text written over a longer one would therefore keep the tail of the longer
  // one.
  void Zero(std::size_t offset, std::string_view cp1252) {
    std::memcpy(bytes.data() + offset, cp1252.data(), cp1252.size());
  }
  void U8(std::size_t offset, std::uint8_t v) { bytes[offset] = static_cast<char>(v); }
  // Fields lie at odd offsets such as 4767, so numbers are copied bytewise instead of through a
  // cast pointer. The bytes keep the machine's own order, which is also how the record's members
  // are read.
  void I32(std::size_t offset, std::int32_t v) { std::memcpy(bytes.data() + offset, &v, 4); }
  void I64(std::size_t offset, std::int64_t v) { std::memcpy(bytes.data() + offset, &v, 8); }

  // Copies the bytes into a real record, so the tests read through the named members and the
  // compiler's own offsets. The buffer must hold at least sizeof u bytes.
  TUserRecord Record() const {
    TUserRecord u;
    std::memcpy(&u, bytes.data(), sizeof u);
    return u;
  }
};

// The length is passed because a record contains zero bytes that would otherwise end the string.
// An index into the result equals an offset in the record.
std::string BytesOf(const TUserRecord& u) {
  return std::string(reinterpret_cast<const char*>(&u), sizeof u);
}

}  // namespace

// ---------------------------------------------------------------------------
// The layout

TEST(UserRecord, EveryFieldReadsBackFromItsOffset) {
  RawUser raw;
  // One row per short string: the offset of its length byte, the bytes stored there, and the
  // member expected to show them. The distance to the next field limits the text: Name at 49 and
  // Password at 90 are 41 bytes apart, one for the length and 40 for characters.
  struct Text {
    std::size_t offset;
    std::string cp1252;
    std::function<std::string(const TUserRecord&)> get;
  };
  // A \x escape takes in every hex digit that follows it. "Br\xE5ten" works because 't' is not
  // one; a new row whose next letter is a to f must split the literal there.
  const std::vector<Text> texts = {
      {49, "Kari Br\xE5ten", [](const TUserRecord& u) { return u.Name.get(); }},
      {90, "pw", [](const TUserRecord& u) { return u.Password.get(); }},
      {131, "KARI", [](const TUserRecord& u) { return u.Code.get(); }},
      {184, "ZADO", [](const TUserRecord& u) { return u.SalesOrg.get(); }},
      {385, "PK-77", [](const TUserRecord& u) { return u.PackingHouseId.get(); }},
      {586, "Navn|Gate 1\r\nBygg 2|5600|Norheimsund",
       [](const TUserRecord& u) { return u.SubPackerAddress.get(); }},
      {787, "EPLE\r\nP\xC6RE", [](const TUserRecord& u) { return u.SubPackerMainGroups.get(); }},
      {988, "po@example.no", [](const TUserRecord& u) { return u.POEmail.get(); }},
      {1189, "12,7,300", [](const TUserRecord& u) { return u.CustomerFps.get(); }},
      {1390, "1010", [](const TUserRecord& u) { return u.Access.get(); }},
      {1451, "12 Br\xE5ten Kari", [](const TUserRecord& u) { return u.MemberText.get(); }},
      {4827, "AVD2", [](const TUserRecord& u) { return u.DepartmentCode.get(); }},
      {4858, "PO-A", [](const TUserRecord& u) { return u.PONumberSeries.get(); }},
      {4982, "55 55 55 55", [](const TUserRecord& u) { return u.POPhone.get(); }},
      {5238, "kari@example.no", [](const TUserRecord& u) { return u.EMail.get(); }},
      {5494, "Kaia 3\r\n5600", [](const TUserRecord& u) { return u.PODeliveryAddress.get(); }},
      {10117, "epcis-user", [](const TUserRecord& u) { return u.EpcisUser.get(); }},
      {10138, "epcis-pw", [](const TUserRecord& u) { return u.EpcisPassword.get(); }},
      {10159, "konto-1", [](const TUserRecord& u) { return u.PalletPoolAccount.get(); }},
      {10180, "zado-user", [](const TUserRecord& u) { return u.ZadoUser.get(); }},
      {10201, "zado-pw", [](const TUserRecord& u) { return u.ZadoPassword.get(); }},
      {10265, "Bakgrunn2", [](const TUserRecord& u) { return u.BackgroundName.get(); }},
  };
  // All fields are written before the first one is read, so two rows whose bytes overlap damage
  // each other and show up as a wrong value below.
  for (const Text& t : texts) raw.Str(t.offset, t.cp1252);
  // The two zero-terminated areas have no length byte, so their text starts at the offset itself.
  // The first runs from 1573 up to 3621, which is 2048 bytes, where the second begins.
  raw.Zero(1573, "GALA\r\nAROMA");
  raw.Zero(3621, "12 Hansen Ola\r\n7 Dal Per");

  // The getter widens its member to 64 bits, so fields of all three widths can share one table and
  // one comparison.
  struct Number {
    std::size_t offset;
    int width;  // 1, 4 or 8 bytes
    std::int64_t value;
    std::function<std::int64_t(const TUserRecord&)> get;
  };
  // The values are chosen to fit their width and to show it: 7080003123456 needs more than 32
  // bits, and -5 comes back only if the field is signed.
  const std::vector<Number> numbers = {
      {4, 4, 77, [](const TUserRecord& u) { return u.Header.RecNo; }},
      {172, 4, 7, [](const TUserRecord& u) { return u.Level; }},
      {4767, 4, 7071234, [](const TUserRecord& u) { return u.GS1PrefixOverride; }},
      {4775, 4, 1, [](const TUserRecord& u) { return u.Type; }},
      {4779, 4, 321, [](const TUserRecord& u) { return u.MemberRecNo; }},
      {4807, 1, 2, [](const TUserRecord& u) { return u.EmployeeFlag; }},
      {4809, 1, 1, [](const TUserRecord& u) { return u.IsSubPacker; }},
      {4810, 1, 3, [](const TUserRecord& u) { return u.Flag4810; }},
      {4812, 1, 4, [](const TUserRecord& u) { return u.MayCreatePO; }},
      {4813, 1, 5, [](const TUserRecord& u) { return u.MaySendPOApproved; }},
      {4814, 1, 6, [](const TUserRecord& u) { return u.MaySendPOAll; }},
      {4815, 1, 7, [](const TUserRecord& u) { return u.WaybillOwnAddress; }},
      {4820, 1, 8, [](const TUserRecord& u) { return u.AdjustHomePacked; }},
      {8291, 4, 2, [](const TUserRecord& u) { return u.LoginKind; }},
      {8295, 4, 654, [](const TUserRecord& u) { return u.LoginMemberRecNo; }},
      {8299, 4, 987, [](const TUserRecord& u) { return u.EmployeeRecNo; }},
      {8303, 4, 4321, [](const TUserRecord& u) { return u.EmployeeNo; }},
      {8392, 8, 7080003123456LL, [](const TUserRecord& u) { return u.GLN; }},
      {10308, 1, 1, [](const TUserRecord& u) { return u.MaySendSms; }},
      {10309, 4, -5, [](const TUserRecord& u) { return u.ReplyNo; }},
  };
  for (const Number& n : numbers) {
    // A row with another width than 1, 4 or 8 would write nothing, and its field would then read
    // as zero and fail the comparison.
    if (n.width == 1) raw.U8(n.offset, static_cast<std::uint8_t>(n.value));
    if (n.width == 4) raw.I32(n.offset, static_cast<std::int32_t>(n.value));
    if (n.width == 8) raw.I64(n.offset, n.value);
  }

  const TUserRecord u = raw.Record();
  for (const Text& t : texts) {
    // The comparison is the same line for every row, so the trace tells which offset failed.
    SCOPED_TRACE(t.offset);
    // The record holds Windows-1252 while get returns UTF-8, so the expected text is converted
    // too: the single byte E5 in "Br\xE5ten" becomes the two bytes C3 A5.
    EXPECT_EQ(t.get(u), Cp1252ToUtf8(t.cp1252));
  }
  for (const Number& n : numbers) {
    SCOPED_TRACE(n.offset);
    EXPECT_EQ(n.get(u), n.value);
  }
  EXPECT_EQ(UserSubGroupsText(u), "GALA\r\nAROMA");
  EXPECT_EQ(UserCustomerLinesText(u), "12 Hansen Ola\r\n7 Dal Per");
  // The last field ends at the record's last byte.
  EXPECT_EQ(offsetof(TUserRecord, ReplyNo) + sizeof u.ReplyNo, UserRecordSize);
}

TEST(UserRecord, ReservedBytesAndTheHeaderSurviveAChangeOfTheFields) {
  RawUser raw;
  // Gives every byte a known value that differs from its neighbours, so a shifted or cleared byte
  // is noticed. Byte 0 is 3, byte 1 is 10, and byte 37 is 262, which wraps to 6.
  for (std::size_t i = 0; i < raw.bytes.size(); ++i) raw.bytes[i] = static_cast<char>(i * 7 + 3);
  TUserRecord u = raw.Record();
  // Changing named fields leaves every reserved byte as it was.
  u.Name.set("Ny");
  // Level fills bytes 172 to 175 and a reserved block starts at 176, so a write wider than four
  // bytes would change that block. MaySendSms at 10308 likewise has reserved bytes just before it.
  u.Level = 5;
  u.MaySendSms = 1;
  const std::string after = BytesOf(u);
  // Pairs of offset and size. {176, 8} covers bytes 176 to 183, and SalesOrg starts at 184. When a
  // reserved range gets a named field, its pair must be shortened or split to match.
  const std::pair<std::size_t, std::size_t> reserved[] = {
      {176, 8}, {1512, 61}, {4645, 122}, {4771, 4}, {4783, 24}, {4808, 1}, {4811, 1},
      {4816, 4}, {4821, 6}, {4889, 93}, {5750, 2541}, {8307, 85}, {8400, 1717}, {10222, 43},
      {10306, 2}};
  for (const auto& [offset, size] : reserved) {
    SCOPED_TRACE(offset);
    EXPECT_EQ(after.substr(offset, size), raw.bytes.substr(offset, size));
  }
  // The header is the common record header at the record's start.
  EXPECT_EQ(reinterpret_cast<const char*>(&u.Header), reinterpret_cast<const char*>(&u));
  // The flags are the record's first byte, and none of the three changes above touches it, so it
  // still has its value from the pattern.
  EXPECT_EQ(u.Header.Flags, static_cast<std::uint8_t>(raw.bytes[0]));
}

TEST(UserRecord, ZeroTerminatedAreasAreCutToTheirRoom) {
  TUserRecord u;
  // Filled with a letter instead of zeros, so that an end mark or a cleared rest found below can
  // only come from the setters.
  std::memset(&u, 'x', sizeof u);
  SetUserSubGroupsText(u, std::string(3000, 'A'));
  // The area has 2048 bytes and the last is kept for the zero, so 2047 of the 3000 letters remain.
  EXPECT_EQ(UserSubGroupsText(u), std::string(2047, 'A'));
  EXPECT_EQ(u.SubPackerSubGroups[2047], '\0');
  SetUserCustomerLinesText(u, "Ærlig");
  EXPECT_EQ(UserCustomerLinesText(u), "Ærlig");
  // The UTF-8 letter Æ takes two bytes but is stored as the single byte C6, giving five bytes and
  // a zero. The explicit length 6 is needed for the expected string to include that zero.
  EXPECT_EQ(std::string(u.CustomerLines, 6), std::string("\xC6rlig\0", 6));
  EXPECT_EQ(u.CustomerLines[1023], '\0');  // the rest of the area is cleared
  // A full area without a zero reads to its end.
  std::memset(u.CustomerLines, 'B', sizeof u.CustomerLines);
  // The reader stops at the area's size when it meets no zero, so it does not run on into the
  // fields after it.
  EXPECT_EQ(UserCustomerLinesText(u), std::string(1024, 'B'));
}

// ---------------------------------------------------------------------------
// Access areas

TEST(UserAccess, CharacterKOfTheAccessStringGivesAreaK) {
  TUserRecord u{};
  // Areas count from 1 and only the character '1' gives access. Here areas 1 and 5 have it; the
  // blank, '0' and 'x' at 2, 3 and 4 do not. Area 6 lies past the end of the string, and 0 and 53
  // are outside the range 1 to 52.
  u.Access.set("1 0x1");
  struct Case {
    int area;
    bool access;
  };
  for (const Case& c : {Case{1, true}, Case{2, false}, Case{3, false}, Case{4, false},
                        Case{5, true}, Case{6, false}, Case{0, false}, Case{53, false}}) {
    SCOPED_TRACE(c.area);
    EXPECT_EQ(UserHasAccess(u, c.area), c.access);
  }
}

TEST(UserAccess, SettingAnAreaLengthensTheStringAndKeepsTheBytesBetween) {
  TUserRecord u;
  std::memset(&u, 0, sizeof u);
  // Fills the field with a visible character, so that bytes left behind the string's end can be
  // told from blanks the setter might have written.
  std::string full(60, '?');
  full[23] = '1';  // character 24, beyond the length set below
  u.Access.set(full);
  // Shortens the string by its length byte alone: characters 24 to 60 stay in the record but no
  // longer count.
  u.Access.len = 23;
  // Area 45 lies beyond the 23 characters in use, so the length grows to 45 and only character 45
  // is written. Whatever stood at 24 to 44 becomes part of the string again.
  ASSERT_TRUE(SetUserAccess(u, 45, true));
  EXPECT_EQ(u.Access.len, 45);
  EXPECT_TRUE(UserHasAccess(u, 45));
  EXPECT_TRUE(UserHasAccess(u, 24));  // the record's byte there shows again
  // raw counts from 0, so index 24 and the 20 bytes from there are characters 25 to 44, the ones
  // between the known '1' and the new area.
  EXPECT_EQ(std::string(u.Access.raw().substr(24, 20)), std::string(20, '?'));
  // Taking access away writes a blank in the area's place and leaves the length alone, even though
  // later areas might be unset.
  ASSERT_TRUE(SetUserAccess(u, 3, false));
  EXPECT_EQ(u.Access.raw()[2], ' ');
  EXPECT_EQ(u.Access.len, 45);
  // An area outside 1 to 52 is refused with false, and the string keeps its length.
  EXPECT_FALSE(SetUserAccess(u, 0, true));
  EXPECT_FALSE(SetUserAccess(u, 53, true));
  EXPECT_EQ(u.Access.len, 45);
}

TEST(UserAccess, TheLoginPadsTheStringAndTheDeveloperGetsAreasOneToFifty) {
  TUserRecord u{};
  u.Access.set("1");
  // The rights are indexed by area number. The string has one character, so areas 2 to 52 must
  // come out as false instead of being read from beyond its end.
  TAccessRights plain = UserAccessRights(u, false);
  EXPECT_TRUE(plain[1]);
  for (int k = 2; k <= UserAccessAreas; ++k) EXPECT_FALSE(plain[static_cast<std::size_t>(k)]) << k;

  // Every area is explicitly '0' except the last, so the rights found below for areas 1 to 50 can
  // only come from the developer flag.
  std::string access(52, '0');
  access[51] = '1';  // area 52
  u.Access.set(access);
  TAccessRights developer = UserAccessRights(u, true);
  for (int k = 1; k <= 50; ++k) EXPECT_TRUE(developer[static_cast<std::size_t>(k)]) << k;
  // The developer's extra rights stop at area 50. Areas 51 and 52 still follow the access string,
  // which has '0' and '1' there.
  EXPECT_FALSE(developer[51]);
  EXPECT_TRUE(developer[52]);
}

TEST(UserAccess, EveryAreaHasItsCaptionInThreeLanguages) {
  struct Case {
    int area;
    const char *bokmal, *english, *nynorsk;
  };
  const Case cases[] = {
      {1, "Innkjøring av frukt - oversikt innmelding", "Drivers: Pick up fruit, show picked fruit",
       "Innkøyring av frukt"},
      {4, "Leveringer", "Deleiveries", "Leveringer"},
      {21, "Grenvakta", "Grenvakta", "Grenvakta"},
      {32, "Økonomi ", "Economy", "Økonomi "},
      {39, "Oppsett brukere", "Setup users", "Oppsett brukarar"},
      {40, "Oppsett forkortelser", "Setup categories", "Oppsett forkortelser"},
      {43, "System oppsett", "System setup", "System oppsett"},
      {52, "Tillat delvis EDI hvis det støttes", "Allow partial EDI if supported",
       "Tillat delvis EDI hvis det støttes"},
  };
  // AccessAreaCaption returns one string holding all the languages, and LanString picks one out.
  // The comparison is exact, so the blank at the end of "Økonomi " counts.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.area);
    const std::string caption = AccessAreaCaption(c.area);
    EXPECT_EQ(LanString(LanBokmal, caption), c.bokmal);
    EXPECT_EQ(LanString(LanEnglish, caption), c.english);
    EXPECT_EQ(LanString(LanNynorsk, caption), c.nynorsk);
  }
  // Every valid area needs a caption, while the numbers just outside the range give an empty
  // string.
  for (int k = 1; k <= UserAccessAreas; ++k) EXPECT_FALSE(AccessAreaCaption(k).empty()) << k;
  EXPECT_TRUE(AccessAreaCaption(0).empty());
  EXPECT_TRUE(AccessAreaCaption(53).empty());
}

// ---------------------------------------------------------------------------
// Levels and kinds of login

TEST(UserLevel, TheBaseRulesTestTheirLevels) {
  struct Case {
    std::int32_t level;
    bool save, del, dbAdmin, restore, admin, first;
  };
  // Each rule holds from a lowest level upwards: save 3, delete 5, database 8, restore 9,
  // administrator 10, first administrator 11. The rows include each limit and the level just below
  // it, so a limit moved by one fails.
  const Case cases[] = {
      {0, false, false, false, false, false, false}, {2, false, false, false, false, false, false},
      {3, true, false, false, false, false, false},  {4, true, false, false, false, false, false},
      {5, true, true, false, false, false, false},    {7, true, true, false, false, false, false},
      {8, true, true, true, false, false, false},     {9, true, true, true, true, false, false},
      {10, true, true, true, true, true, false},      {11, true, true, true, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    EXPECT_EQ(LevelMaySave(c.level), c.save);
    EXPECT_EQ(LevelMayDelete(c.level), c.del);
    EXPECT_EQ(LevelMayAdministerDatabase(c.level), c.dbAdmin);
    EXPECT_EQ(LevelMayRestore(c.level), c.restore);
    EXPECT_EQ(LevelIsAdministrator(c.level), c.admin);
    EXPECT_EQ(LevelIsFirstAdministrator(c.level), c.first);
    EXPECT_TRUE(IsValidUserLevel(c.level));
  }
  // Valid levels are 0 to 11, which is why the list of choices has twelve items.
  EXPECT_FALSE(IsValidUserLevel(-1));
  EXPECT_FALSE(IsValidUserLevel(12));
  const std::vector<std::string> items = UserLevelItems();
  ASSERT_EQ(items.size(), 12u);
  EXPECT_EQ(items.front(), "0");
  EXPECT_EQ(items.back(), "11");
}

TEST(UserLevel, TheInformationTextHasOneLinePerLevel) {
  const std::string bokmal = UserLevelInfoText(LanBokmal);
  const std::string english = UserLevelInfoText(LanEnglish);
  std::vector<std::string> lines;
  std::int32_t n = 0;
  std::string line;
  while (NextLineOf(english, n, line)) lines.push_back(line);
  // Levels 0 to 10 have a line each and level 11 has none, although it is a valid level. The
  // assertion ends the test before the indexes below could go past the vector.
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(lines[0], "0   No priviliges - can view and print data.");
  // A level without a text of its own keeps its line, so the line index stays equal to the level.
  // The number is padded to four characters, as "2   " and "10  " show.
  EXPECT_EQ(lines[2], "2   ");
  EXPECT_EQ(lines[8], "8   General db-Admin, reindex, backup");
  EXPECT_EQ(lines[10], "10  Admin");
  EXPECT_NE(bokmal.find("5   Slette data\r\n6   Endre Historikk, ansatte"), std::string::npos);
  EXPECT_NE(bokmal.find("\r\n10  Administrator"), std::string::npos);
  // The text has no Nynorsk version of its own; that language gets the Bokmål one.
  EXPECT_EQ(UserLevelInfoText(LanNynorsk), bokmal);
}

TEST(UserLogin, KindsOfLoginFollowTheLoginKindAndTheSubPackerFlag) {
  struct Case {
    std::int32_t kind;
    std::uint8_t subPacker;
    TLoginKind expected;
    bool staff, isSubPacker;
  };
  // Kinds other than member and employee, such as 3 and -1, count as staff. The sub-packer flag
  // matters only for those and only when it is exactly 1: 0/1 is a sub-packer, 0/2 is staff, and
  // 1/1 stays a member.
  const Case cases[] = {
      {0, 0, TLoginKind::Staff, true, false},      {3, 0, TLoginKind::Staff, true, false},
      {-1, 0, TLoginKind::Staff, true, false},     {0, 1, TLoginKind::Staff, false, true},
      {0, 2, TLoginKind::Staff, true, false},      {1, 0, TLoginKind::Member, false, false},
      {1, 1, TLoginKind::Member, false, false},    {2, 0, TLoginKind::Employee, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + "/" + std::to_string(c.subPacker));
    TUserRecord u{};
    u.LoginKind = c.kind;
    u.IsSubPacker = c.subPacker;
    EXPECT_EQ(UserLoginKind(u), c.expected);
    // A sub-packer has the login kind Staff but is not a staff user, so code that must keep
    // sub-packers out has to ask IsStaffUser and not compare the kind.
    EXPECT_EQ(IsStaffUser(u), c.staff);
    EXPECT_EQ(IsSubPackerUser(u), c.isSubPacker);
  }
  EXPECT_EQ(LanString(LanEnglish, UserTypeText(UserTypeDirectDelivery)), "Direct delivery");
  EXPECT_EQ(LanString(LanBokmal, UserTypeText(UserTypeStandard)), "Standard");
  // A type without a text gives an empty string.
  EXPECT_TRUE(UserTypeText(2).empty());
}

// ---------------------------------------------------------------------------
// Sub-packer data

TEST(UserSubPacker, TheAddressIsCutAtItsBars) {
  struct Case {
    std::string text;
    TSubPackerAddress parts;
  };
  // Only the first three bars separate parts. A fourth stays in the city, so "a|b|c|d|e" ends with
  // "d|e", and parts missing from the text come out empty.
  const Case cases[] = {
      {"Lia Gard|Vegen 2\r\nPostboks 3|5600|Norheimsund",
       {"Lia Gard", "Vegen 2\r\nPostboks 3", "5600", "Norheimsund"}},
      {"Lia Gard", {"Lia Gard", "", "", ""}},
      {"Lia Gard|Vegen 2", {"Lia Gard", "Vegen 2", "", ""}},
      {"a|b|c|d|e", {"a", "b", "c", "d|e"}},
      {"", {"", "", "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const TSubPackerAddress a = SplitSubPackerAddress(c.text);
    EXPECT_EQ(a.Name, c.parts.Name);
    EXPECT_EQ(a.Address, c.parts.Address);
    EXPECT_EQ(a.PostCode, c.parts.PostCode);
    EXPECT_EQ(a.City, c.parts.City);
  }
  // Splitting and joining gives the same text back when it has all four parts, line break
  // included.
  EXPECT_EQ(JoinSubPackerAddress(SplitSubPackerAddress(cases[0].text)), cases[0].text);
  // Joining writes all three bars even when the parts after the name are empty.
  EXPECT_EQ(JoinSubPackerAddress({"N", "", "", ""}), "N|||");
}

TEST(UserSubPacker, ListsOfGroupsAndCustomers) {
  TUserRecord u{};
  // Blanks around a name are trimmed and empty lines are skipped, so four lines give three groups.
  u.SubPackerMainGroups.set("EPLE\r\nPÆRE \r\n\r\nPLOMME");
  EXPECT_EQ(UserMainGroups(u), (std::vector<std::string>{"EPLE", "PÆRE", "PLOMME"}));
  u.SubPackerMainGroups.clear();
  EXPECT_TRUE(UserMainGroups(u).empty());  // no limit

  // Only positive numbers that fit 32 bits are kept. The blank before 7 is ignored, while x, 0,
  // -3, the empty item and 99999999999 are dropped, leaving 12, 7 and 300.
  u.CustomerFps.set("12, 7,x,0,-3,,99999999999,300");
  EXPECT_EQ(UserCustomerFps(u), (std::vector<std::int32_t>{12, 7, 300}));
  u.CustomerFps.clear();
  EXPECT_TRUE(UserCustomerFps(u).empty());
}

// ---------------------------------------------------------------------------
// The current user

TEST(UserCurrent, TheLoginCopiesItsPartOfTheRecord) {
  // CurrentUser is shared by the whole program, so the test sets the defaults first and again at
  // its end, and no other test sees this user.
  SetCurrentUserDefaults();
  CurrentUser.CompressionLevel = 2;
  // The record's own EMail is left empty below, so if the login copied that field too, this
  // address would be gone.
  CurrentUser.EMail.set("keep@example.no");
  TUserRecord u{};
  u.Header.RecNo = 42;
  u.Name.set(std::string(40, 'N'));
  // Fourteen characters, where the current user's code has room for ten, so the copy ends at J.
  u.Code.set("ABCDEFGHIJKLMN");
  u.Level = 9;
  u.DepartmentCode.set("AVD-7");
  u.LoginKind = LoginKindMember;
  u.ReplyNo = 17;
  SetCurrentUserFromRecord(u);
  EXPECT_EQ(CurrentUser.Name.get(), std::string(40, 'N'));
  EXPECT_EQ(CurrentUser.Code.get(), "ABCDEFGHIJ");
  EXPECT_EQ(CurrentUser.Level, 9);
  EXPECT_EQ(CurrentUser.DepartmentCode.get(), "AVD-7");
  EXPECT_EQ(CurrentUser.RecNo, 42);
  EXPECT_EQ(CurrentUser.LoginKind, LoginKindMember);
  EXPECT_EQ(CurrentUser.ReplyNo, 17);
  EXPECT_EQ(CurrentUser.CompressionLevel, 2);
  EXPECT_EQ(CurrentUser.EMail.get(), "keep@example.no");
  // Names and codes count characters, not bytes.
  u.Name.set("Åse Ødegård");
  u.Code.set("søknadsleder");
  SetCurrentUserFromRecord(u);
  EXPECT_EQ(CurrentUser.Name.get(), "Åse Ødegård");
  // The ten characters kept take eleven bytes in UTF-8, because ø takes two. A cut at ten bytes
  // would lose the last d.
  EXPECT_EQ(CurrentUser.Code.get(), "søknadsled");
  SetCurrentUserDefaults();
}

// ---------------------------------------------------------------------------
// Passwords in user records written to a server

class UserRecordServer : public linktest::LinkFixture {
 protected:
  void SetUp() override {
    LinkFixture::SetUp();
    // A fatal failure inside a helper returns only from the helper. The wrapper makes SetUp stop
    // as well, so the binding below is not tried without a login.
    ASSERT_NO_FATAL_FAILURE(StartAsAdmin(server, "Admin-Pw-1"));
    std::string names = "USER\r\n";
    ASSERT_TRUE(link->BindTables(names));
    // BindTables replaces the names with its answer, one line per table. The number on the first
    // line is the handle the tests pass when they read and write user records.
    userTable = std::stoi(names.substr(0, names.find('\r')));
  }

  // Logs in on a connection of its own; true when accepted.
  bool CanLogin(const std::string& code, const std::string& password) {
    TClientSocket socket("127.0.0.1", server.Port());
    // False means either no connection or a refused login, so a check that a password is refused
    // needs a successful login beside it to show that the server answers.
    if (!socket.Open()) return false;
    TLink other(socket);
    std::string message, systemMessage;
    return other.Login(code, password, "Login|test", 2, 0, nullptr, message, systemMessage);
  }

  // True when some file of the server's data folder holds the bytes.
  bool DataFolderHolds(const std::string& bytes) {
    for (const auto& e : std::filesystem::recursive_directory_iterator(server.DataFolder())) {
      if (!e.is_regular_file()) continue;
      std::ifstream in(e.path(), std::ios::binary);
      // The extra parentheses around the first iterator keep the line from being read as the
      // declaration of a function.
      const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      // Finds the bytes only where they stand unchanged and together in one file, which is how a
      // password stored as plain text would appear.
      if (content.find(bytes) != std::string::npos) return true;
    }
    return false;
  }

  testsupport::StandIn server;
  std::int32_t userTable = 0;
};

TEST_F(UserRecordServer, APasswordIsStoredOnlyAsAHashAndABlankOneKeepsIt) {
  TUserRecord u{};
  u.Header.Flags = RecFlagActive;
  u.Code.set("ola");
  u.Name.set("Ola Dal");
  u.Level = 3;
  u.Password.set("Klokke-Rim-93");
  // The call also updates the caller's record: the new record number is read from it below, and
  // its password comes back blank.
  ASSERT_TRUE(link->WriteRecord(userTable, &u, sizeof u, kWriteEndEdit));
  const std::int32_t fp = u.Header.RecNo;
  ASSERT_GT(fp, 0);
  EXPECT_TRUE(u.Password.empty());  // the stored record comes back without it

  TUserRecord stored{};
  ASSERT_TRUE(link->ReadRecord(userTable, fp, kReadPlain, &stored, sizeof stored));
  EXPECT_TRUE(stored.Password.empty());
  EXPECT_EQ(stored.Name.get(), "Ola Dal");
  server.Stop();  // everything written to its files
  EXPECT_FALSE(DataFolderHolds("Klokke-Rim-93"));
  // Started again on the same folder, the server knows the user only from its files, so the login
  // below shows that the stored hash is enough to check the password.
  ASSERT_TRUE(server.Start(server.DataFolder())) << server.LastError();
  EXPECT_TRUE(CanLogin("ola", "Klokke-Rim-93"));

  // Saved again without a password: the stored one stays.
  link.reset();
  // The earlier link belonged to the server that was stopped, so a new connection and a new
  // administrator login are needed before anything can be written.
  Connect(server.Port());
  LoginAs("admin", "Admin-Pw-1");
  stored.Name.set("Ola Dal jr.");
  // This record was read from the server and so has an empty password. Writing it back changes the
  // name only; if blank meant no password, each edit of a user would lose the login.
  ASSERT_TRUE(link->WriteRecord(userTable, &stored, sizeof stored, kWriteEndEdit));
  EXPECT_TRUE(CanLogin("ola", "Klokke-Rim-93"));

  // A new password replaces it.
  stored.Password.set("Ny-Rim-17");
  ASSERT_TRUE(link->WriteRecord(userTable, &stored, sizeof stored, kWriteEndEdit));
  // The old password must stop working as soon as the new one is written, and the accepted login
  // after it shows that the refusal is not a lost connection.
  EXPECT_FALSE(CanLogin("ola", "Klokke-Rim-93"));
  EXPECT_TRUE(CanLogin("ola", "Ny-Rim-17"));
  EXPECT_FALSE(DataFolderHolds("Ny-Rim-17"));
}
