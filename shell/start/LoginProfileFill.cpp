/*
 * Rebuilds the program-wide login state from one user record in a fixed order: clear, choose a
 * route, fill. FillLoginProfile tries the member route first, then the employee route, and falls
 * back to the staff route, so one fill ends in one of the three. The routes write to the shared
 * globals LoginProfile, CurrentUser and OwnMemberRecord, and hand back through the result what the
 * window itself must do. Name, code and level in CurrentUser have to be in place before the call.
 */
#include "shell/start/LoginProfileFill.h"

#include <cstring>
#include <string_view>

#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"

TMedlemRecord OwnMemberRecord{};

namespace {

// The first Count characters of Text.
std::string Cut(std::string_view Text, std::size_t Count) { return Utf8Left(Text, Count); }

// Text up to (not including) the first Separator; all of it without one.
std::string UpTo(const std::string& Text, char Separator) {
  const auto at = Text.find(Separator);
  return at == std::string::npos ? Text : Text.substr(0, at);
}

// The part of a '|'-separated text at Index (0-based); empty when missing.
std::string BarPart(const std::string& Text, int Index) {
  // Each pass moves start just behind the next bar. For "A|B|C" and Index 1, start goes from 0 to
  // 2 and the part is "B"; Index 3 runs out of bars on the third pass and gives an empty text.
  std::size_t start = 0;
  for (int i = 0; i < Index; ++i) {
    const auto at = Text.find('|', start);
    if (at == std::string::npos) return {};
    start = at + 1;
  }
  const auto end = Text.find('|', start);
  return Text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// Everything the login decides is cleared before each fill, so that no right,
// member or flag of the previous login survives a change of user.
void ClearLoginState() {
  LoginProfile = TLoginProfile{};
  std::memset(&OwnMemberRecord, 0, sizeof OwnMemberRecord);
  // CurrentUser is cleared field by field rather than as a whole, because its name, code and level
  // already belong to the new login and must survive. A right added to the record needs its own
  // line here, or it passes on to the next user.
  CurrentUser.EMail.set("");
  CurrentUser.EmployeeRecNo = 0;
  CurrentUser.EmployeeNo = 0;
  CurrentUser.AccessArea43 = false;
  CurrentUser.AccessArea31 = false;
  CurrentUser.Level10Flag1 = false;
  CurrentUser.Level10Flag2 = false;
  CurrentUser.AccessArea25 = false;
  CurrentUser.AccessArea20 = false;
  CurrentUser.AccessArea28 = false;
  CurrentUser.AccessArea30 = false;
  CurrentUser.AccessArea29 = false;
  CurrentUser.UserFlag4810 = false;
  CurrentUser.Level6Flag1 = false;
  CurrentUser.Level8Flag1 = false;
  CurrentUser.Level6Flag2 = false;
  CurrentUser.Level8Flag2 = false;
  CurrentUser.Level8Flag3 = false;
  CurrentUser.MaySendSms = false;
  for (float& n : CurrentUser.Numbers) n = 0;
}

// The member fields a member's login and a direct-delivery user share.
void TakeMemberFields(const TMedlemRecord& Member) {
  // The member's record number is not taken here: each caller sets MemberFp from its own source.
  LoginProfile.MemberNo = Member.MedlemsNr;
  LoginProfile.MemberName1 = Cut(Member.ForNavn.get(), 255);
  LoginProfile.MemberName2 = Cut(Member.EtterNavn.get(), 255);
  LoginProfile.MemberType = Cut(Member.MedlemType.get(), 16);
  LoginProfile.MemberRoute = Cut(Member.Rute.get(), 30);
  LoginProfile.MemberArea = Cut(Member.Omraade.get(), 30);
  LoginProfile.EurepGAP = Member.EurepGAP;
  LoginProfile.SalesOrg = Cut(Member.SalgsOrg.get(), 16);
}

// Seven areas have a flag of their own in CurrentUser and are not written to the Access array; the
// rest are indexed by area number, so the array needs room for the highest area, UserAccessAreas.
void SetArea(int Area, bool Right) {
  switch (Area) {
    case 20: CurrentUser.AccessArea20 = Right; break;
    case 25: CurrentUser.AccessArea25 = Right; break;
    case 28: CurrentUser.AccessArea28 = Right; break;
    case 29: CurrentUser.AccessArea29 = Right; break;
    case 30: CurrentUser.AccessArea30 = Right; break;
    case 31: CurrentUser.AccessArea31 = Right; break;
    case 43: CurrentUser.AccessArea43 = Right; break;
    default: LoginProfile.Access[static_cast<std::size_t>(Area)] = Right; break;
  }
}

// Returns false only when the member cannot be read, and then before anything is written, so the
// staff route starts from the cleared state. A member with a zero number still returns true, with
// EndProgram set.
bool FillMemberLogin(const TUserRecord& User, const TMemberReader& ReadMember, bool PickingOnly,
                     TLoginFillResult& Result) {
  TMedlemRecord member{};
  if (!ReadMember || !ReadMember(User.LoginMemberRecNo, member)) return false;
  OwnMemberRecord = member;

  const std::string type = member.MedlemType.get();
  TakeMemberFields(member);
  LoginProfile.MemberFp = member.Header.RecNo;
  LoginProfile.MemberLogin = true;
  LoginProfile.StaffLogin = false;
  LoginProfile.WorkerLogin = false;
  LoginProfile.CustomerLogin = type == "KUNDE";
  LoginProfile.ProducerLogin = HasText("PRODUSENT", type);
  LoginProfile.DiscountOnline = static_cast<float>(member.RabattNett);
  LoginProfile.DiscountOffline = static_cast<float>(member.RabattDirekte);
  LoginProfile.HidePrices = member.SkjulPriser != 0;
  CurrentUser.EMail.set(UpTo(member.EMail.get(), ';'));
  LoginProfile.Phone = Cut(UpTo(member.Mobil.get(), ','), 40);

  Result.CaptionSuffix = " - " + ZeroPad3(LoginProfile.MemberNo) + " " +
                         LoginProfile.MemberName1 + " " + LoginProfile.MemberName2;

  // The number is tested first, so a member with both values 0 gets the message about the number.
  if (LoginProfile.MemberNo == 0) {
    Result.EndProgram = true;
    Result.EndMessage = "¦InitAfterDatabasesOK: MedlemsNr = 0¦InitAfterDatabasesOK: MemberNo = 0¦¦";
  } else if (LoginProfile.MemberFp == 0) {
    Result.EndProgram = true;
    Result.EndMessage = "¦InitAfterDatabasesOK: Medlemsfp = 0¦InitAfterDatabasesOK: Memberfp = 0¦¦";
  }
  // On a picking installation the member works at level 6 with three areas opened, whatever level
  // the login brought. A login that is about to end the program gets none of this.
  if (PickingOnly && !Result.EndProgram) {
    Result.ShowPickersMenu = true;
    CurrentUser.Level = 6;
    CurrentUser.AccessArea28 = true;
    CurrentUser.AccessArea29 = true;
    CurrentUser.AccessArea30 = true;
    CurrentUser.UserFlag4810 = true;
  }
  return true;
}

void FillEmployeeLogin(const TUserRecord& User, TLoginFillResult& Result) {
  LoginProfile.MemberLogin = false;
  LoginProfile.WorkerLogin = true;
  LoginProfile.CustomerLogin = false;
  CurrentUser.EmployeeRecNo = User.EmployeeRecNo;
  CurrentUser.EmployeeNo = User.EmployeeNo;
  // The employee sees only the background and its click areas.
  Result.MenuOff = true;
  // The caller combines these switches with those of the background's control file, so a switch
  // set here cannot be turned off there.
  Result.ButtonsOff = true;
  Result.InfoOff = true;
  LoginProfile.EmployeeFlag = User.EmployeeFlag;
}

void FillStaffLogin(const TUserRecord& User, const TMemberReader& ReadMember, bool Developer,
                    TLoginFillResult& Result) {
  LoginProfile.MemberLogin = false;
  LoginProfile.WorkerLogin = false;
  LoginProfile.ProducerLogin = false;
  LoginProfile.CustomerLogin = false;
  LoginProfile.StaffLogin = true;
  CurrentUser.EmployeeRecNo = User.EmployeeRecNo;
  CurrentUser.EmployeeNo = User.EmployeeNo;

  // Only the value 1 makes a sub-packer; other non-zero values do not.
  LoginProfile.SubPacker = User.IsSubPacker == 1;
  LoginProfile.UserType = User.Type;
  LoginProfile.MemberFp = User.MemberRecNo;
  // When the member cannot be read the login goes on with the member fields cleared.
  // OwnMemberRecord stays zero even when the read succeeds, since this user is not the member.
  if (User.Type == UserTypeDirectDelivery) {
    TMedlemRecord member{};
    if (ReadMember && User.MemberRecNo > 0 && ReadMember(User.MemberRecNo, member))
      TakeMemberFields(member);
  }
  // Must follow the line that sets StaffLogin. A sub-packer is thus not staff, and a test for
  // office logins has to ask for both flags, as OfficeLoginHasArea does.
  if (LoginProfile.SubPacker) LoginProfile.StaffLogin = false;
  LoginProfile.WaybillOwnAddress = User.WaybillOwnAddress == 1;
  // The address is one text of name, address, post code and city with bars between. A text with
  // only two parts leaves post code and city empty.
  const std::string address = User.SubPackerAddress.get();
  LoginProfile.SubPackerName = Cut(BarPart(address, 0), 255);
  LoginProfile.SubPackerAddress = Cut(BarPart(address, 1), 255);
  LoginProfile.SubPackerPostCode = Cut(BarPart(address, 2), 255);
  LoginProfile.SubPackerCity = Cut(BarPart(address, 3), 255);
  LoginProfile.SubPackerMainGroups = Cut(User.SubPackerMainGroups.get(), 255);
  LoginProfile.AdjustHomePacked = User.AdjustHomePacked;
  LoginProfile.EpcisUser = Cut(User.EpcisUser.get(), 20);
  LoginProfile.EpcisPassword = Cut(User.EpcisPassword.get(), 20);
  LoginProfile.PalletPoolAccount = Cut(User.PalletPoolAccount.get(), 20);

  CurrentUser.UserFlag4810 = User.Flag4810 != 0;
  LoginProfile.MayCreatePO = User.MayCreatePO;
  LoginProfile.MaySendPOApproved = User.MaySendPOApproved;
  LoginProfile.MaySendPOAll = User.MaySendPOAll;
  LoginProfile.PONumberSeries = Cut(User.PONumberSeries.get(), 16);
  // Replaces the sales organisation that TakeMemberFields may have taken from the member, so for
  // this route the user record decides, even when its field is empty.
  LoginProfile.SalesOrg = Cut(User.SalesOrg.get(), 16);
  LoginProfile.Phone = Cut(User.POPhone.get(), 40);
  LoginProfile.POEmail = Cut(User.POEmail.get(), 40);
  CurrentUser.EMail.set(User.EMail.get());
  CurrentUser.MaySendSms = User.MaySendSms != 0;
  LoginProfile.PODeliveryAddress = Cut(User.PODeliveryAddress.get(), 128);

  // The string is always 60 characters long here, so a short one in the user record cannot be read
  // past its end as long as UserAccessAreas is at most 60. Area k stands at position k - 1.
  const std::u32string access = Utf8ToU32(EffectiveAccessString(User.Access.get(), Developer));
  for (int k = 1; k <= UserAccessAreas; ++k)
    SetArea(k, access[static_cast<std::size_t>(k - 1)] == U'1');

  LoginProfile.OwnGLN = User.GLN;
  LoginProfile.GS1PrefixOverride = User.GS1PrefixOverride;

  // Each group of flags opens above its limit: level 8 sets the level 6 and level 8 flags but not
  // those of level 10.
  const std::int32_t level = User.Level;
  CurrentUser.Level10Flag1 = CurrentUser.Level10Flag2 = level > 9;
  CurrentUser.Level6Flag1 = CurrentUser.Level6Flag2 = level > 5;
  CurrentUser.Level8Flag1 = CurrentUser.Level8Flag2 = CurrentUser.Level8Flag3 = level > 7;
  for (float& n : CurrentUser.Numbers) n = 0;

  if (LoginProfile.SubPacker) Result.InfoOff = true;
}

}  // namespace

std::string EffectiveAccessString(const std::string& Access, bool Developer) {
  // Counted in characters: a stray letter outside ASCII must not shift the
  // areas behind it.
  std::u32string text = Utf8ToU32(Access).substr(0, 60);
  if (text.size() < 60) text.append(60 - text.size(), U'0');
  // Characters 51 to 60 keep what the user record holds, so the developer gets those areas only
  // when the string grants them. The padding must come first, as the replacement counts on 50
  // characters being there.
  if (Developer) text.replace(0, 50, 50, U'1');
  return U32ToUtf8(text);
}

TLoginFillResult FillLoginProfile(const TUserRecord& User, const TMemberReader& ReadMember,
                                  bool Developer, bool PickingOnly) {
  TLoginFillResult result;
  ClearLoginState();
  // The read is tried only for a member's login. When it fails, control falls through to the staff
  // route, where the user record's own fields and access string decide.
  if (User.LoginKind == LoginKindMember && FillMemberLogin(User, ReadMember, PickingOnly, result))
    return result;
  if (User.LoginKind == LoginKindEmployee) {
    FillEmployeeLogin(User, result);
    return result;
  }
  // Staff, and a member whose member record could not be read.
  FillStaffLogin(User, ReadMember, Developer, result);
  return result;
}
