// A grower's own login, made and kept by a real StandInServer from the
// member form: the office types a password and saves, and the grower logs
// in with his member number; a new password, a new member number and
// "Fjern passord" change or close the login; who may do so, and what is
// refused.

#include <gtest/gtest.h>

#include <QPointer>

#include <QPushButton>

#include <memory>
#include <string>

#include "foundation/lib/UiBridge.h"
#include "members/MedlemEdit.h"
#include "members/tests/MedlemFormFixture.h"
#include "records/shell/UserRecord.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/Widgets.h"
#include "ui/forms/UMyLanForm.h"

namespace {

using medlemtest::Settle;
using testsupport::TypeOver;

class MemberOwnLogin : public medlemtest::MemberFormServer {
 protected:
  // Types a password into the form of member Fp and saves it, as the
  // office does.
  void SetPassword(std::int32_t Fp, const std::string& Password) {
    TMedlemEdit* f = OpenFp(Fp);
    ASSERT_NE(f, nullptr);
    TypeOver(f->EPassord, Password);
    const QPointer<TMedlemEdit> guard(f);  // a saved form frees itself
    f->OKBtn->click();
    Settle();
    EXPECT_TRUE(!guard || guard->Closed()) << "the form saved";
  }

  // Whether Code logs in with Password.
  bool LogsIn(const std::string& Code, const std::string& Password) {
    std::unique_ptr<TClientSocket> socket;
    return LogIn(socket, Code, Password) != nullptr;
  }

  // The user record of the member's own login; RecNo 0 when it has none.
  TUserRecord LoginOf(std::int32_t Fp) {
    TUserRecord u{};
    std::int32_t user = 0;
    if (medlem_.GetUserNoOfMedlem(Fp, user) && user > 0) u = AdminSession::Stored<TUserRecord>(users_, user);
    return u;
  }

  // A staff user (login kind 0) with this code and access string.
  void AddStaff(const std::string& Code, std::int32_t Level, const std::string& Access) {
    auto u = std::make_unique<TUserRecord>();
    users_.InitRecord(u.get());
    u->Code.set(Code);
    u->Name.set("Staff " + Code);
    u->Password.set("Pw-" + Code + "-123");
    u->Level = Level;
    u->Access.set(Access);
    ASSERT_TRUE(users_.WriteRecord(u.get()));
  }
};

TEST_F(MemberOwnLogin, TheOfficesPasswordMakesTheGrowersLoginWhichFollowsTheMember) {
  const std::int32_t fp = AddMember(1001, "Per", "Aasen", "PRODUSENT");
  EXPECT_EQ(LoginOf(fp).Header.RecNo, 0) << "no login before a password";

  SetPassword(fp, "Eple-Per-1");
  TUserRecord u = LoginOf(fp);
  ASSERT_GT(u.Header.RecNo, 0) << "the server made the login";
  EXPECT_EQ(u.LoginKind, LoginKindMember);
  EXPECT_EQ(u.LoginMemberRecNo, fp);
  EXPECT_EQ(u.Code.get(), "1001");
  EXPECT_EQ(u.Name.get(), "Aasen Per");
  EXPECT_EQ(u.Level, UserLevelSave);
  EXPECT_TRUE(LogsIn("1001", "Eple-Per-1"));
  const std::int32_t user = u.Header.RecNo;

  // A new password replaces the old one on the same login.
  SetPassword(fp, "Eple-Per-2");
  EXPECT_EQ(LoginOf(fp).Header.RecNo, user);
  EXPECT_FALSE(LogsIn("1001", "Eple-Per-1"));
  EXPECT_TRUE(LogsIn("1001", "Eple-Per-2"));

  // A new member number is the login's new code; the password stays.
  TMedlemEdit* f = OpenFp(fp);
  ASSERT_NE(f, nullptr);
  TypeOver(f->ENr, "1011");
  f->OKBtn->click();
  Settle();
  u = LoginOf(fp);
  EXPECT_EQ(u.Header.RecNo, user);
  EXPECT_EQ(u.Code.get(), "1011");
  EXPECT_TRUE(LogsIn("1011", "Eple-Per-2"));
}

TEST_F(MemberOwnLogin, RemovingThePasswordClosesTheLoginAndCancelKeepsIt) {
  const std::int32_t fp = AddMember(1002, "Kari", "Berge", "PRODUSENT");
  TMedlemEdit* f = OpenFp(fp);
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(f->BtnFjernPassord->isVisible());
  EXPECT_FALSE(f->BtnFjernPassord->isEnabled()) << "nothing to remove yet";
  f->CloseBtn->click();
  Settle();
  SetPassword(fp, "Berge-Kari-9");
  ASSERT_GT(LoginOf(fp).Header.RecNo, 0);

  // "No" to the question, then "Avbryt" after "Yes": the login stays.
  f = OpenFp(fp);
  ASSERT_NE(f, nullptr);
  ASSERT_TRUE(f->BtnFjernPassord->isEnabled());
  ui_.Answers = {mrNo};
  f->BtnFjernPassord->click();
  EXPECT_FALSE(f->ClosesLogin());
  ui_.Answers = {mrYes};
  f->BtnFjernPassord->click();
  EXPECT_TRUE(f->ClosesLogin());
  EXPECT_FALSE(f->EPassord->isEnabled());
  testsupport::WhenModal<TEditKeepChange>([](TEditKeepChange* q) { q->BtnNo->click(); });
  f->CloseBtn->click();
  Settle();
  EXPECT_GT(LoginOf(fp).Header.RecNo, 0);
  EXPECT_TRUE(LogsIn("1002", "Berge-Kari-9"));

  // "Yes" and "Lagre": the login is closed and the password gone.
  f = OpenFp(fp);
  ASSERT_NE(f, nullptr);
  ui_.Answers = {mrYes};
  f->BtnFjernPassord->click();
  f->OKBtn->click();
  Settle();
  EXPECT_EQ(LoginOf(fp).Header.RecNo, 0);
  EXPECT_FALSE(LogsIn("1002", "Berge-Kari-9"));
  EXPECT_FALSE(LogsIn("1002", "1002")) << "a closed login does not take its code as password";
  EXPECT_EQ(Stored(fp).Header.UserCtl & MedlemCtlCloseLogin, 0) << "the order is not stored";
  std::int32_t asked = fp, has = 1;
  ASSERT_TRUE(dBLink->QueryI2(medlem_.TableNo, MedlemFn::HasPassword, asked, has));
  EXPECT_EQ(has, 0);

  // A password given again opens it again.
  SetPassword(fp, "Berge-Kari-10");
  EXPECT_TRUE(LogsIn("1002", "Berge-Kari-10"));
}

TEST_F(MemberOwnLogin, OnlyWhoMayEditMembersGivesALoginAndAGrowerChangesOnlyHisOwn) {
  const std::int32_t fp = AddMember(1003, "Ola", "Dal", "PRODUSENT");
  AddStaff("clerk", 5, "1");                        // no "Endre medlemmer"
  AddStaff("keeper", 5, std::string(18, '0') + "1");  // area 19

  // A clerk cannot store the member, so no login is made.
  ASSERT_TRUE(AsUser("clerk", "Pw-clerk-123", [&] {
    TMedlemRecord m = Stored(fp);
    m.Passord.set("Clerk-made-1");
    EXPECT_FALSE(dBLink->WriteRecord(medlem_.TableNo, &m, MedlemRecordSize, 1, 3));
  }));
  EXPECT_EQ(LoginOf(fp).Header.RecNo, 0);

  // "Endre medlemmer" gives the login.
  ASSERT_TRUE(AsUser("keeper", "Pw-keeper-123", [&] {
    TMedlemRecord m = Stored(fp);
    m.Passord.set("Keeper-made-1");
    EXPECT_TRUE(dBLink->WriteRecord(medlem_.TableNo, &m, MedlemRecordSize, 1, 3));
  }));
  ASSERT_GT(LoginOf(fp).Header.RecNo, 0);

  // The grower changes his password through his own member record; he
  // cannot close his login nor change another member's password.
  const std::int32_t other = AddMember(1004, "Siri", "Li", "PRODUSENT");
  SetPassword(other, "Siri-Li-55");
  ASSERT_TRUE(AsUser("1003", "Keeper-made-1", [&] {
    TMedlemRecord m = Stored(fp);
    m.Passord.set("Grower-own-1");
    EXPECT_TRUE(dBLink->WriteRecord(medlem_.TableNo, &m, MedlemRecordSize, 1, 3));
    m = Stored(fp);
    m.Header.UserCtl |= MedlemCtlCloseLogin;
    EXPECT_TRUE(dBLink->WriteRecord(medlem_.TableNo, &m, MedlemRecordSize, 1, 3));
    m = Stored(other);
    m.Passord.set("Taken-over-1");
    EXPECT_FALSE(dBLink->WriteRecord(medlem_.TableNo, &m, MedlemRecordSize, 1, 3));
  }));
  EXPECT_EQ(LoginOf(fp).Code.get(), "1003");
  EXPECT_TRUE(LogsIn("1003", "Grower-own-1"));
  EXPECT_TRUE(LogsIn("1004", "Siri-Li-55"));

  // A member's login above the keeper's level is not his to change.
  const std::int32_t high = AddMember(1005, "Bo", "Nord", "PRODUSENT");
  auto u = std::make_unique<TUserRecord>();
  users_.InitRecord(u.get());
  u->Code.set("1005");
  u->Name.set("Nord Bo");
  u->Password.set("High-login-9");
  u->Level = 9;
  u->LoginKind = LoginKindMember;
  u->LoginMemberRecNo = high;
  ASSERT_TRUE(users_.WriteRecord(u.get()));
  ASSERT_TRUE(AsUser("keeper", "Pw-keeper-123", [&] {
    TMedlemRecord m = Stored(high);
    m.Passord.set("Keeper-took-1");
    EXPECT_FALSE(dBLink->WriteRecord(medlem_.TableNo, &m, MedlemRecordSize, 1, 3));
  }));
  EXPECT_TRUE(LogsIn("1005", "High-login-9"));
}

TEST_F(MemberOwnLogin, ANumberThatIsAnotherUsersCodeIsRefusedAndADeletedMemberLosesItsLogin) {
  AddStaff("2001", 3, "1");
  const std::int32_t taken = AddMember(2001, "Anne", "Nes", "PRODUSENT");
  TMedlemRecord m = Stored(taken);
  m.Passord.set("Anne-Nes-1");
  EXPECT_FALSE(dBLink->WriteRecord(medlem_.TableNo, &m, MedlemRecordSize, 1, 3))
      << "the login's code would be the staff user's";
  EXPECT_EQ(LoginOf(taken).Header.RecNo, 0);
  EXPECT_TRUE(LogsIn("2001", "Pw-2001-123")) << "the staff user keeps his login";

  const std::int32_t fp = AddMember(2002, "Jon", "Vik", "PRODUSENT");
  SetPassword(fp, "Jon-Vik-22");
  ASSERT_TRUE(LogsIn("2002", "Jon-Vik-22"));
  ASSERT_TRUE(medlem_.DeleteRecord(fp, 0, 0, 0, ""));
  EXPECT_FALSE(LogsIn("2002", "Jon-Vik-22"));
}

}  // namespace
