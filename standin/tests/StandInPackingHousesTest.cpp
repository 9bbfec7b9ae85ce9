// The stand-in server's list of every packing house over loopback: the own
// company (from the stored system settings) is always line 0, followed by
// the active sub-packers of the user table, and the client's pairing of the
// two texts keeps every name with its GLN.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/entity/PackingHouses.h"
#include "records/shell/MyUser.h"
#include "records/shell/ServerFunctions.h"
#include "records/shell/SystemConfigRecord.h"
#include "standin/tests/StandInFixture.h"

namespace {

using TPackingListQuery = TStandInTestClient::TQuery;

std::string PackingListSubPacker(const std::string& code, std::int64_t gln,
                                 const std::string& addressName) {
  std::string rec = UserRecordOf(code, "pw-" + code, 3, "User " + code);
  TUserRecord u = AsUser(rec);
  u.IsSubPacker = 1;
  u.GLN = gln;
  u.SubPackerAddress.set(addressName + "|Vegen 1|5750|Odda");
  std::memcpy(rec.data(), &u, sizeof u);
  return rec;
}

bool PackingListSaveSettings(TStandInTestClient& admin, const std::string& name, std::int64_t gln) {
  TSystemConfigRecord r;
  std::memset(&r, 0, sizeof r);
  r.Name.set(name);
  r.GLN = gln;
  const std::string buffer(reinterpret_cast<const char*>(&r), sizeof r);
  return admin.Request(59, 0, [&](TFieldStream& s) {
    s.WriteInt16(ServerFn::SaveSystemConfig);
    s.WriteInt32(0);
    s.WriteInt32(0);
    s.WriteText("");
    s.WriteInt32(static_cast<std::int32_t>(buffer.size()));
    s.WriteBlock(buffer.data(), static_cast<std::int64_t>(buffer.size()));
  }) && admin.Result == 1;
}

// The client's reading of the list, one "name|GLN" a packing house.
std::vector<std::string> PackingListRows(const TPackingListQuery& q) {
  std::vector<std::string> out;
  for (const TPakkeri& p : PakkeriListFromText(q.S1, q.S2))
    out.push_back(p.Name + "|" + std::to_string(p.Gln));
  return out;
}

class StandInPackingHouses : public StandInServerTest {};

TEST_F(StandInPackingHouses, TheOwnCompanyComesFirstThenTheSubPackers) {
  auto admin = Client();
  const std::int32_t users = admin->TableNo("USER");
  std::string odda = PackingListSubPacker("odda", 7080001234567, "Odda Pakkeri");
  std::string plain = UserRecordOf("kari", "pw-kari", 3, "Kari");
  ASSERT_TRUE(admin->Write(users, odda, 1));
  ASSERT_TRUE(admin->Write(users, plain, 1));

  const struct {
    const char* Case;
    bool Save;  // store system settings with this name and GLN first
    std::string Name;
    std::int64_t Gln;
    std::vector<std::string> Expected;
  } cases[] = {
      // Without stored settings line 0 is still there (every client takes
      // line 0 for the own company), blank and without a GLN.
      {"no settings stored", false, "", 0, {"|0", "Odda Pakkeri|7080001234567"}},
      {"company name and GLN",
       true,
       "  Brimvalden Fruktlager SA  ",
       7080000000017,
       {"Brimvalden Fruktlager SA|7080000000017", "Odda Pakkeri|7080001234567"}},
      // A line break in the name would shift every later name against its
      // GLN.
      {"name with a line break",
       true,
       "Brimvalden\r\nFrukt",
       7080000000017,
       {"Brimvalden  Frukt|7080000000017", "Odda Pakkeri|7080001234567"}},
      {"settings without a name", true, "", 0, {"|0", "Odda Pakkeri|7080001234567"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    if (c.Save) ASSERT_TRUE(PackingListSaveSettings(*admin, c.Name, c.Gln)) << admin->Message;
    TPackingListQuery q;
    ASSERT_TRUE(admin->Query(users, UserFn::PakkeriList, q));
    EXPECT_EQ(admin->Result, 1);
    EXPECT_EQ(q.I1, static_cast<std::int32_t>(c.Expected.size()));
    EXPECT_EQ(PackingListRows(q), c.Expected);
  }

  // A clerk (not an administrator) gets the same list.
  AddUser("clerk", "pw-clerk", 5);
  auto clerk = Client("clerk", "pw-clerk");
  TPackingListQuery q;
  ASSERT_TRUE(clerk->Query(users, UserFn::PakkeriList, q));
  EXPECT_EQ(PackingListRows(q),
            (std::vector<std::string>{"|0", "Odda Pakkeri|7080001234567"}));
}

TEST_F(StandInPackingHouses, TheOwnCompanyIsNotAUserToLookUp) {
  auto admin = Client();
  const std::int32_t users = admin->TableNo("USER");
  ASSERT_TRUE(PackingListSaveSettings(*admin, "Brimvalden Fruktlager SA", 7080000000017));
  std::string odda = PackingListSubPacker("odda", 7080001234567, "Odda Pakkeri");
  ASSERT_TRUE(admin->Write(users, odda, 1));

  // The own company is chosen by its position; by name or GLN only the
  // sub-packers' user records are found.
  TPackingListQuery byName;
  byName.S1 = "Brimvalden Fruktlager SA";
  ASSERT_TRUE(admin->Query(users, UserFn::PakkeriGln, byName));
  EXPECT_EQ(byName.I1, 0);
  TPackingListQuery byGln;
  byGln.S1 = "7080000000017";
  ASSERT_TRUE(admin->Query(users, UserFn::PakkeriByGln, byGln));
  EXPECT_EQ(byGln.I1, 0);
  TPackingListQuery odd;
  odd.S1 = "Odda Pakkeri";
  ASSERT_TRUE(admin->Query(users, UserFn::PakkeriGln, odd));
  EXPECT_GT(odd.I1, 0);
  EXPECT_EQ(odd.S2, "7080001234567");
}

}  // namespace
