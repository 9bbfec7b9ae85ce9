// The SMS gateway's password in the system settings record on a real
// server: a sub-packer whose user record allows sending SMS gets it (and no
// other password of an outside service); a sub-packer without that right,
// and member and worker logins with it, still get it blank.

#include <cstring>
#include <functional>

#include "records/shell/MyUser.h"
#include "records/shell/ServerFunctions.h"
#include "records/shell/SystemConfigRecord.h"
#include "standin/tests/StandInFixture.h"

namespace {

// Loads the settings as the given login sees them. The request carries a blank record of full size
// after its numbers and text, and the reply has the same order: two numbers, a text, a size and
// the record. If the request fails, the zeroed record is returned.
TSystemConfigRecord LoadAs(TStandInTestClient& c) {
  TSystemConfigRecord r;
  std::memset(&r, 0, sizeof r);
  const std::string empty(SystemConfigRecordSize, '\0');
  const bool ok = c.Request(59, 0, [&](TFieldStream& s) {
    s.WriteInt16(ServerFn::LoadSystemConfig);
    s.WriteInt32(0);
    s.WriteInt32(0);
    s.WriteText("");
    s.WriteInt32(static_cast<std::int32_t>(empty.size()));
    s.WriteBlock(empty.data(), static_cast<std::int64_t>(empty.size()));
  });
  EXPECT_TRUE(ok);
  if (!ok) return r;
  EXPECT_EQ(c.Result, 1);
  std::int32_t i1 = 0, i2 = 0, size = 0;
  std::string text;
  EXPECT_TRUE(c.Reply().ReadInt32(i1) && c.Reply().ReadInt32(i2) && c.Reply().ReadText(text) &&
              c.Reply().ReadInt32(size));
  EXPECT_EQ(size, SystemConfigRecordSize);
  // Must come before ReadBlock, which would otherwise fill r with a length taken from the reply.
  if (size != SystemConfigRecordSize) return r;
  EXPECT_TRUE(c.Reply().ReadBlock(&r, size));
  return r;
}

// Uses the same request layout as LoadAs, with the real record as its block. The result code
// counts only if the request itself went through.
bool SaveAs(TStandInTestClient& c, const TSystemConfigRecord& r) {
  const bool ok = c.Request(59, 0, [&](TFieldStream& s) {
    s.WriteInt16(ServerFn::SaveSystemConfig);
    s.WriteInt32(0);
    s.WriteInt32(0);
    s.WriteText("");
    s.WriteInt32(static_cast<std::int32_t>(sizeof r));
    s.WriteBlock(&r, static_cast<std::int64_t>(sizeof r));
  });
  return ok && c.Result == 1;
}

}  // namespace

// Adds users whose rights are set field by field, for checking what the settings record shows to
// different kinds of login.
class StandInSmsSettings : public StandInServerTest {
 protected:
  // shape edits a typed copy, which is then laid over the start of the same byte string, so any
  // bytes beyond the struct stay as UserRecordOf made them. The password is "pw-" plus the code,
  // and the test builds it the same way to log in.
  void AddShapedUser(const std::string& code, const std::function<void(TUserRecord&)>& shape) {
    auto admin = Client();
    const std::int32_t users = admin->TableNo("USER");
    std::string rec = UserRecordOf(code, "pw-" + code, 3, "User " + code);
    TUserRecord u = AsUser(rec);
    shape(u);
    std::memcpy(rec.data(), &u, sizeof u);
    ASSERT_TRUE(admin->Write(users, rec, 1)) << code;
  }
};

TEST_F(StandInSmsSettings, OnlyTheSmsPasswordGoesToSubPackersAllowedToSendSms) {
  TSystemConfigRecord stored;
  std::memset(&stored, 0, sizeof stored);
  // Each service gets a different text, so a failed comparison tells which password came through.
  stored.SmsUserName.set("gateway-user");
  stored.SmsPassword.set("sms-secret");
  stored.SMTPPasswd.set("smtp-secret");
  stored.NLP_Passord.set("nlp-secret");
  stored.RekExpFaktura.PassWd.set("ftp-secret");
  {
    auto admin = Client();
    ASSERT_TRUE(SaveAs(*admin, stored));
  }

  struct Case {
    const char* code;
    std::function<void(TUserRecord&)> shape;
    bool getsSmsPassword;
  };
  // The first two users differ only in MaySendSms. The last two have that right but are a member
  // and a worker login, which shows that the right alone is not enough.
  const Case cases[] = {
      {"subsms", [](TUserRecord& u) { u.IsSubPacker = 1; u.MaySendSms = 1; }, true},
      {"subnosms", [](TUserRecord& u) { u.IsSubPacker = 1; u.MaySendSms = 0; }, false},
      {"membersms",
       [](TUserRecord& u) {
         u.LoginKind = LoginKindMember;
         u.LoginMemberRecNo = 5;
         u.MaySendSms = 1;
       },
       false},
      {"workersms", [](TUserRecord& u) { u.LoginKind = LoginKindEmployee; u.MaySendSms = 1; }, false},
  };
  for (const Case& c : cases) AddShapedUser(c.code, c.shape);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    auto user = Client(c.code, std::string("pw-") + c.code);
    const TSystemConfigRecord got = LoadAs(*user);
    // The user name is not withheld from any of these logins. Checking it first proves that the
    // record was really loaded, so a blank password below cannot come from a failed request.
    EXPECT_EQ(got.SmsUserName.get(), "gateway-user");
    EXPECT_EQ(got.SmsPassword.get(), c.getsSmsPassword ? "sms-secret" : "");
    // The other services' passwords stay blank for all of them.
    EXPECT_EQ(got.SMTPPasswd.get(), "");
    EXPECT_EQ(got.NLP_Passord.get(), "");
    EXPECT_EQ(got.RekExpFaktura.PassWd.get(), "");
  }
}
