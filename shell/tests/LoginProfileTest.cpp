// The login profile after a login of each kind: member, producer, customer,
// employee, staff, sub-packer and direct-delivery user, the access areas of
// the access string (the developer's areas included), the member-number
// checks, and that no right of one login survives into the next.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>
#include <map>
#include <string>

#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/MyHeader.h"
#include "shell/start/LoginProfileFill.h"

namespace {

// The braces zero the fields not set here. Some values are longer than the profile takes over: the
// sales organisation has more than 16 characters, and the phone and mail fields hold two entries
// each, of which the first is expected.
TMedlemRecord Member(std::int32_t Fp, std::int32_t Number, const std::string& Type) {
  TMedlemRecord m{};
  m.Header.RecNo = Fp;
  m.MedlemsNr = Number;
  m.ForNavn.set("Kari");
  m.EtterNavn.set("Nordmann Frukt");
  m.MedlemType.set(Type);
  m.SalgsOrg.set("SALGSLAGET-VEST-OG-NORD");
  m.Rute.set("R7");
  m.Omraade.set("HARDANGER");
  m.EurepGAP = 1;
  m.Mobil.set("91234567,99887766");
  m.EMail.set("kari@frukt.no;post@frukt.no");
  m.RabattNett = 2.5;
  m.RabattDirekte = 7.25;
  m.SkjulPriser = 1;
  return m;
}

// Rights and numbers are filled with values other than zero, whatever the kind of login, so a
// field that reaches the profile where it should not can be noticed. MaySendPOAll stays 0 so that
// it can be told from its two neighbours.
TUserRecord User(std::int32_t Kind, std::int32_t Level, const std::string& Access) {
  TUserRecord u{};
  u.Name.set("Ola Hansen");
  u.Code.set("ola");
  u.Level = Level;
  u.LoginKind = Kind;
  u.Access.set(Access);
  u.SalesOrg.set("SALGSORGANISASJON-LANG");
  u.POPhone.set("55 12 34 56");
  u.POEmail.set("innkjop@lager.no");
  u.EMail.set("ola@lager.no");
  u.PONumberSeries.set("PO-SERIE");
  u.PODeliveryAddress.set("Lagerveien 1");
  u.MayCreatePO = 1;
  u.MaySendPOApproved = 1;
  u.MaySendPOAll = 0;
  u.Flag4810 = 1;
  u.MaySendSms = 1;
  u.GLN = 7080001234567;
  u.GS1PrefixOverride = 708000;
  u.EmployeeRecNo = 44;
  u.EmployeeNo = 4400;
  u.EmployeeFlag = 3;
  return u;
}

// The profile, the current user and the own member record are globals. The fixture supplies the
// members from a map in place of a database, and the tests look at the globals after each fill.
class LoginProfileFill : public ::testing::Test {
 protected:
  void SetUp() override {
    SetCurrentUserDefaults();
    // The map key is the number the reader is asked for. It equals the record number except for
    // entry 15, whose record carries 0.
    members_[12] = Member(12, 7, "PRODUSENT-EPLE");
    members_[13] = Member(13, 8, "KUNDE");
    members_[14] = Member(14, 0, "KUNDE");   // member number 0
    members_[15] = Member(0, 9, "KUNDE");    // record number 0
    // The type in mixed case must count as a producer just like the longer PRODUSENT-EPLE.
    members_[16] = Member(16, 21, "Produsent");
    // Copies the member out and returns true, or returns false without touching R. The map is
    // searched at the time of the call.
    reader_ = [this](std::int32_t Fp, TMedlemRecord& R) {
      auto it = members_.find(Fp);
      if (it == members_.end()) return false;
      R = it->second;
      return true;
    };
  }

  // As the login does: the reply's name, code and level first.
  TLoginFillResult Fill(const TUserRecord& U, bool Developer = false, bool PickingOnly = false) {
    CurrentUser.Level = U.Level;
    CurrentUser.LoginKind = U.LoginKind;
    // Nothing is reset between two calls in one test. The second fill starts from what the first
    // left, so clearing old values is up to FillLoginProfile.
    return FillLoginProfile(U, reader_, Developer, PickingOnly);
  }

  std::map<std::int32_t, TMedlemRecord> members_;
  TMemberReader reader_;
};

// The member type decides between producer and customer, and one of the two flags is set in each
// case. The access string is full of ones to show that a member login does not use it.
TEST_F(LoginProfileFill, MemberLoginsByMemberType) {
  struct Case {
    std::int32_t Fp;
    bool Producer, Customer;
  } cases[] = {{12, true, false}, {13, false, true}, {16, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Fp);
    TUserRecord u = User(LoginKindMember, 2, "1111111111");
    u.LoginMemberRecNo = c.Fp;
    const TLoginFillResult r = Fill(u);
    EXPECT_FALSE(r.EndProgram);
    EXPECT_TRUE(LoginProfile.MemberLogin);
    EXPECT_FALSE(LoginProfile.StaffLogin);
    EXPECT_FALSE(LoginProfile.WorkerLogin);
    EXPECT_EQ(LoginProfile.ProducerLogin, c.Producer);
    EXPECT_EQ(LoginProfile.CustomerLogin, c.Customer);
    EXPECT_EQ(LoginProfile.MemberFp, c.Fp);
    EXPECT_EQ(OwnMemberRecord.Header.RecNo, c.Fp);
    // A member has no staff access areas, whatever the user record says.
    EXPECT_FALSE(ProfileHasAccess(1));
  }
}

// The caption shows the member number with at least three digits, so 7 becomes 007, followed by
// both names.
TEST_F(LoginProfileFill, MemberFieldsAndCaption) {
  TUserRecord u = User(LoginKindMember, 2, "");
  u.LoginMemberRecNo = 12;
  const TLoginFillResult r = Fill(u);
  EXPECT_EQ(r.CaptionSuffix, " - 007 Kari Nordmann Frukt");
  EXPECT_EQ(LoginProfile.MemberNo, 7);
  EXPECT_EQ(LoginProfile.MemberName1, "Kari");
  EXPECT_EQ(LoginProfile.MemberName2, "Nordmann Frukt");
  EXPECT_EQ(LoginProfile.MemberType, "PRODUSENT-EPLE");
  EXPECT_EQ(LoginProfile.SalesOrg, "SALGSLAGET-VEST-");  // 16 characters
  EXPECT_EQ(LoginProfile.MemberRoute, "R7");
  EXPECT_EQ(LoginProfile.MemberArea, "HARDANGER");
  EXPECT_EQ(LoginProfile.EurepGAP, 1);
  // The member's field holds two numbers with a comma between them, and the first is taken. The
  // mail addresses below are divided by a semicolon in the same way.
  EXPECT_EQ(LoginProfile.Phone, "91234567");
  EXPECT_EQ(CurrentUser.EMail.get(), "kari@frukt.no");
  EXPECT_FLOAT_EQ(LoginProfile.DiscountOnline, 2.5f);
  EXPECT_FLOAT_EQ(LoginProfile.DiscountOffline, 7.25f);
  EXPECT_TRUE(LoginProfile.HidePrices);
  EXPECT_FALSE(r.MenuOff || r.ButtonsOff || r.InfoOff || r.ShowPickersMenu);
}

// Both records can be read, but one has member number 0 and the other record number 0. Either ends
// the program, with a message that names the number that was missing.
TEST_F(LoginProfileFill, MemberNumberOrRecordNumberZeroEndsTheProgram) {
  TUserRecord u = User(LoginKindMember, 2, "");
  u.LoginMemberRecNo = 14;
  TLoginFillResult r = Fill(u);
  EXPECT_TRUE(r.EndProgram);
  EXPECT_EQ(r.EndMessage, "¦InitAfterDatabasesOK: MedlemsNr = 0¦InitAfterDatabasesOK: MemberNo = 0¦¦");
  u.LoginMemberRecNo = 15;
  r = Fill(u);
  EXPECT_TRUE(r.EndProgram);
  EXPECT_EQ(r.EndMessage,
            "¦InitAfterDatabasesOK: Medlemsfp = 0¦InitAfterDatabasesOK: Memberfp = 0¦¦");
}

TEST_F(LoginProfileFill, MemberWithoutReadableRecordLogsInAsStaff) {
  TUserRecord u = User(LoginKindMember, 4, "1");
  // The map has no 999, so the reader returns false. The login is then treated as staff, and the
  // access string that a member login ignores grants area 1.
  u.LoginMemberRecNo = 999;
  const TLoginFillResult r = Fill(u);
  EXPECT_FALSE(r.EndProgram);
  EXPECT_FALSE(LoginProfile.MemberLogin);
  EXPECT_TRUE(LoginProfile.StaffLogin);
  EXPECT_TRUE(ProfileHasAccess(1));
  EXPECT_TRUE(r.CaptionSuffix.empty());
}

// The user comes in with level 2 and an empty access string. The picking-only switch, the last
// argument, raises the level to 6 and grants areas 28 to 30, with 31 checked as the first one
// beyond them.
TEST_F(LoginProfileFill, PickingOnlyMemberBecomesAPicker) {
  TUserRecord u = User(LoginKindMember, 2, "");
  u.LoginMemberRecNo = 12;
  const TLoginFillResult r = Fill(u, false, true);
  EXPECT_TRUE(r.ShowPickersMenu);
  EXPECT_EQ(CurrentUser.Level, 6);
  EXPECT_TRUE(ProfileHasAccess(28) && ProfileHasAccess(29) && ProfileHasAccess(30));
  EXPECT_FALSE(ProfileHasAccess(31));
  EXPECT_TRUE(CurrentUser.UserFlag4810);
}

// The employee's numbers are taken over, but the access string of ones gives no area, and menu,
// buttons and info are switched off together.
TEST_F(LoginProfileFill, EmployeeSeesOnlyTheBackground) {
  const TLoginFillResult r = Fill(User(LoginKindEmployee, 1, "1111111111"));
  EXPECT_TRUE(LoginProfile.WorkerLogin);
  EXPECT_FALSE(LoginProfile.MemberLogin || LoginProfile.StaffLogin || LoginProfile.CustomerLogin);
  EXPECT_TRUE(r.MenuOff && r.ButtonsOff && r.InfoOff);
  EXPECT_EQ(CurrentUser.EmployeeRecNo, 44);
  EXPECT_EQ(CurrentUser.EmployeeNo, 4400);
  EXPECT_EQ(LoginProfile.EmployeeFlag, 3);
  EXPECT_FALSE(ProfileHasAccess(1));
}

TEST_F(LoginProfileFill, StaffUserFields) {
  // Login kind 0 with neither the sub-packer mark nor a special user type is the plain staff case.
  TUserRecord u = User(0, 8, "1");
  const TLoginFillResult r = Fill(u);
  EXPECT_TRUE(LoginProfile.StaffLogin);
  EXPECT_FALSE(LoginProfile.SubPacker);
  EXPECT_FALSE(r.InfoOff || r.MenuOff || r.ButtonsOff);
  EXPECT_EQ(LoginProfile.SalesOrg, "SALGSORGANISASJO");  // 16 characters
  EXPECT_EQ(LoginProfile.PONumberSeries, "PO-SERIE");
  EXPECT_EQ(LoginProfile.Phone, "55 12 34 56");
  EXPECT_EQ(LoginProfile.POEmail, "innkjop@lager.no");
  EXPECT_EQ(LoginProfile.PODeliveryAddress, "Lagerveien 1");
  EXPECT_EQ(CurrentUser.EMail.get(), "ola@lager.no");
  EXPECT_TRUE(CurrentUser.MaySendSms);
  EXPECT_TRUE(CurrentUser.UserFlag4810);
  EXPECT_EQ(LoginProfile.MayCreatePO, 1);
  EXPECT_EQ(LoginProfile.MaySendPOApproved, 1);
  EXPECT_EQ(LoginProfile.MaySendPOAll, 0);
  EXPECT_EQ(LoginProfile.OwnGLN, 7080001234567);
  EXPECT_EQ(LoginProfile.GS1PrefixOverride, 708000);
  EXPECT_EQ(CurrentUser.EmployeeRecNo, 44);
  // Level 8: above 5 and above 7, not above 9.
  EXPECT_TRUE(CurrentUser.Level6Flag1 && CurrentUser.Level6Flag2);
  EXPECT_TRUE(CurrentUser.Level8Flag1 && CurrentUser.Level8Flag2 && CurrentUser.Level8Flag3);
  EXPECT_FALSE(CurrentUser.Level10Flag1 || CurrentUser.Level10Flag2);
}

TEST_F(LoginProfileFill, SubPackerAndDirectDeliveryUsers) {
  TUserRecord u = User(0, 5, "1");
  u.IsSubPacker = 1;
  // One field holds name, street, post code and city divided by vertical bars, and the fill splits
  // it into four profile fields in that order.
  u.SubPackerAddress.set("Pakk AS|Fjordvegen 2|5600|Norheimsund");
  u.SubPackerMainGroups.set("EPLE\r\nPARE");
  u.WaybillOwnAddress = 1;
  u.AdjustHomePacked = 1;
  u.EpcisUser.set("epcis");
  u.EpcisPassword.set("hemmelig");
  u.PalletPoolAccount.set("NLP-1");
  TLoginFillResult r = Fill(u);
  EXPECT_TRUE(LoginProfile.SubPacker);
  // A sub-packer is not counted as staff, and of the three parts of the window just the info is
  // switched off.
  EXPECT_FALSE(LoginProfile.StaffLogin);
  EXPECT_TRUE(r.InfoOff);
  EXPECT_FALSE(r.MenuOff || r.ButtonsOff);
  EXPECT_EQ(LoginProfile.SubPackerName, "Pakk AS");
  EXPECT_EQ(LoginProfile.SubPackerAddress, "Fjordvegen 2");
  EXPECT_EQ(LoginProfile.SubPackerPostCode, "5600");
  EXPECT_EQ(LoginProfile.SubPackerCity, "Norheimsund");
  EXPECT_EQ(LoginProfile.SubPackerMainGroups, "EPLE\r\nPARE");
  EXPECT_TRUE(LoginProfile.WaybillOwnAddress);
  EXPECT_EQ(LoginProfile.AdjustHomePacked, 1);
  EXPECT_EQ(LoginProfile.EpcisUser, "epcis");
  EXPECT_EQ(LoginProfile.PalletPoolAccount, "NLP-1");

  TUserRecord d = User(0, 3, "1");
  d.Type = UserTypeDirectDelivery;
  // The member of a direct-delivery user stands in MemberRecNo, not in the LoginMemberRecNo of a
  // member login. Its number, name and type are copied, yet the login remains a staff login.
  d.MemberRecNo = 13;
  r = Fill(d);
  EXPECT_TRUE(LoginProfile.StaffLogin);
  EXPECT_FALSE(LoginProfile.MemberLogin);
  EXPECT_EQ(LoginProfile.UserType, 1);
  EXPECT_EQ(LoginProfile.MemberFp, 13);
  EXPECT_EQ(LoginProfile.MemberNo, 8);
  EXPECT_EQ(LoginProfile.MemberName1, "Kari");
  EXPECT_EQ(LoginProfile.MemberType, "KUNDE");
  // The staff part comes after: the user's own sales organisation holds.
  EXPECT_EQ(LoginProfile.SalesOrg, "SALGSORGANISASJO");
  // The copied type is KUNDE, but the customer flag belongs to member logins and stays off.
  EXPECT_FALSE(LoginProfile.CustomerLogin);
}

// Area k is the character at index k - 1, and areas past the end of a short string are not
// granted: "0101" gives 2 and 4. A developer gets areas 1 to 50 whatever the string says, while 51
// and 52 still depend on it, so fifty zeros and "01" add 52 but not 51.
TEST_F(LoginProfileFill, AccessAreasFromTheAccessString) {
  std::string sixty(60, '0');
  sixty[38] = '1';  // area 39
  sixty[50] = '1';  // area 51
  sixty[19] = '1';  // area 20, kept in the current user
  sixty[42] = '1';  // area 43, kept in the current user
  struct Case {
    std::string Access;
    bool Developer;
    std::vector<int> Granted;
  } cases[] = {
      {"1", false, {1}},
      {"0101", false, {2, 4}},
      {sixty, false, {20, 39, 43, 51}},
      {"", true, [] {
         std::vector<int> v;
         for (int k = 1; k <= 50; ++k) v.push_back(k);
         return v;
       }()},
      {std::string(50, '0') + "01", true, [] {
         std::vector<int> v;
         for (int k = 1; k <= 50; ++k) v.push_back(k);
         v.push_back(52);
         return v;
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Access + (c.Developer ? " developer" : ""));
    Fill(User(0, 5, c.Access), c.Developer);
    // Checking the areas that should be closed as well as the open ones catches a grant too many,
    // also one left over from the case before.
    for (int k = 1; k <= 52; ++k) {
      const bool granted = std::find(c.Granted.begin(), c.Granted.end(), k) != c.Granted.end();
      EXPECT_EQ(ProfileHasAccess(k), granted) << "area " << k;
    }
  }
}

// The two areas are opened in turn. The second fill must close 39 while it opens 40, which would
// fail if they shared one value.
TEST_F(LoginProfileFill, AreasThirtyNineAndFortyKeepTheirOwnValues) {
  std::string access(60, '0');
  access[38] = '1';
  Fill(User(0, 5, access));
  EXPECT_TRUE(ProfileHasAccess(39));
  EXPECT_FALSE(ProfileHasAccess(40));
  access[38] = '0';
  access[39] = '1';
  Fill(User(0, 5, access));
  EXPECT_FALSE(ProfileHasAccess(39));
  EXPECT_TRUE(ProfileHasAccess(40));
}

TEST_F(LoginProfileFill, NothingOfThePreviousLoginSurvives) {
  // A staff user with every right, then a member on the same workstation.
  Fill(User(0, 11, std::string(60, '1')));
  // Makes sure the rights were really there; if they were not, their absence after the next login
  // would prove nothing.
  ASSERT_TRUE(ProfileHasAccess(1) && ProfileHasAccess(43) && CurrentUser.Level10Flag1);
  // The member's own user record also has an access string of ones, the SMS right and a GLN. The
  // checks below therefore cover both what the staff login left behind and what a member login
  // must not take from the user record.
  TUserRecord u = User(LoginKindMember, 2, std::string(60, '1'));
  u.LoginMemberRecNo = 13;
  Fill(u);
  for (int k = 1; k <= 52; ++k) EXPECT_FALSE(ProfileHasAccess(k)) << "area " << k;
  EXPECT_FALSE(CurrentUser.Level10Flag1 || CurrentUser.Level8Flag1 || CurrentUser.Level6Flag1);
  EXPECT_FALSE(CurrentUser.MaySendSms);
  EXPECT_EQ(LoginProfile.OwnGLN, 0);
  // And a staff user after the member has no member left.
  Fill(User(0, 3, "1"));
  // Member 13 had number 8 and hidden prices. After the staff login both are gone, and the own
  // member record is back to record number 0.
  EXPECT_EQ(LoginProfile.MemberNo, 0);
  EXPECT_FALSE(LoginProfile.HidePrices);
  EXPECT_EQ(OwnMemberRecord.Header.RecNo, 0);
}

// The result has 60 characters: a short string is filled up with zeros and a long one is cut. For
// a developer the first 50 become ones and the last 10 keep their own values, so 55 zeros and five
// ones end in "0000011111".
TEST(LoginProfileAccess, EffectiveAccessString) {
  EXPECT_EQ(EffectiveAccessString("1", false), "1" + std::string(59, '0'));
  EXPECT_EQ(EffectiveAccessString(std::string(70, '1'), false), std::string(60, '1'));
  EXPECT_EQ(EffectiveAccessString("", true), std::string(50, '1') + std::string(10, '0'));
  EXPECT_EQ(EffectiveAccessString(std::string(55, '0') + "11111", true),
            std::string(50, '1') + "0000011111");
}

}  // namespace
