// Who may add, change and delete codes on a real StandInServer: a user
// with "Oppsett forkortelser" any code; a user with "Sortering 2" at level 6
// or more only the grading lines' labels (category "ET"), and not by
// turning a label into a code of another category; everybody else none,
// while every login still reads the codes.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "records/codes/FKRecord.h"
#include "standin/tests/StandInFixture.h"

namespace {

constexpr int kSetupCodesArea = 40;
constexpr int kSorting2Area = 15;

std::string CodeOf(const std::string& category, const std::string& code,
                   const std::string& master = "") {
  TFKRecord r;
  std::memset(&r, 0, sizeof r);
  r.Header.Flags = 1;
  r.Category.set(category);
  r.Code.set(code);
  r.Name.set(code);
  r.MasterCategory.set(master.empty() ? "" : "SS");
  r.MasterCode.set(master);
  return std::string(reinterpret_cast<const char*>(&r), sizeof r);
}

class CodeTableWriteRights : public StandInServerTest {
 protected:
  void SetUp() override {
    StandInServerTest::SetUp();
    if (HasFatalFailure()) return;
    admin_ = Client();
    table_ = admin_->TableNo("FK");
    ASSERT_GT(table_, 0);
    AddUser("setup", "pw-setup", 5, {kSetupCodesArea});
    AddUser("sorter6", "pw-sorter6", 6, {kSorting2Area});
    AddUser("sorter5", "pw-sorter5", 5, {kSorting2Area});
    AddUser("office", "pw-office", 9, {});
  }

  // Writes a record as the client does; its number, 0 when refused.
  std::int32_t Write(TStandInTestClient& c, std::string rec) {
    if (!c.Write(table_, rec, 1)) return 0;
    return HeaderOf(rec).RecNo;
  }
  bool Delete(TStandInTestClient& c, std::int32_t fp) {
    return c.Request(14, table_, [&](TFieldStream& s) {
      s.WriteInt32(fp);
      s.WriteInt32(3);
      s.WriteByte(0);
      s.WriteByte(0);
      s.WriteByte(0);
      s.WriteText("");
    }) && c.Result > 0;
  }

  std::unique_ptr<TStandInTestClient> admin_;
  std::int32_t table_ = 0;
};

TEST_F(CodeTableWriteRights, EachLoginWritesOnlyTheCategoriesItsRightsAllow) {
  struct Case {
    const char* Login;
    bool MainGroup;  // may add a fruit main group (F1)
    bool Label;      // may add a grading line's label (ET)
  } cases[] = {
      {"setup", true, true},
      {"sorter6", false, true},
      {"sorter5", false, false},
      {"office", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Login);
    auto login = Client(c.Login, std::string("pw-") + c.Login);
    const std::string code = std::string("X") + c.Login;
    EXPECT_EQ(Write(*login, CodeOf("F1", code)) > 0, c.MainGroup);
    EXPECT_EQ(Write(*login, CodeOf("ET", code, "SALG")) > 0, c.Label);
  }
}

TEST_F(CodeTableWriteRights, ALabelUserChangesAndDeletesLabelsOnlyAndReadsEveryCode) {
  const std::int32_t label = Write(*admin_, CodeOf("ET", "ETI1", "SALG"));
  const std::int32_t apple = Write(*admin_, CodeOf("F1", "EPLE"));
  ASSERT_GT(label, 0);
  ASSERT_GT(apple, 0);

  auto sorter = Client("sorter6", "pw-sorter6");
  std::string stored;
  ASSERT_TRUE(sorter->Read(table_, apple, 0, stored, static_cast<std::int32_t>(FKRecordSize)));
  TFKRecord r;
  std::memcpy(&r, stored.data(), sizeof r);
  EXPECT_EQ(r.Code.get(), "EPLE");

  // The main group is neither changed nor deleted.
  r.Name.set("Endret");
  std::string changed(reinterpret_cast<const char*>(&r), sizeof r);
  EXPECT_EQ(Write(*sorter, changed), 0);
  EXPECT_FALSE(Delete(*sorter, apple));

  // The label is changed, but not into a main group.
  ASSERT_TRUE(sorter->Read(table_, label, 0, stored, static_cast<std::int32_t>(FKRecordSize)));
  std::memcpy(&r, stored.data(), sizeof r);
  r.Name.set("Ny merkelapp");
  EXPECT_EQ(Write(*sorter, std::string(reinterpret_cast<const char*>(&r), sizeof r)), label);
  r.Category.set("F1");
  EXPECT_EQ(Write(*sorter, std::string(reinterpret_cast<const char*>(&r), sizeof r)), 0);
  EXPECT_TRUE(Delete(*sorter, label));

  ASSERT_TRUE(admin_->Read(table_, apple, 0, stored, static_cast<std::int32_t>(FKRecordSize)));
  std::memcpy(&r, stored.data(), sizeof r);
  EXPECT_EQ(r.Name.get(), "EPLE");
  EXPECT_EQ(r.Category.get(), "F1");
  EXPECT_EQ(r.Header.Flags & 1, 1);
}

}  // namespace
