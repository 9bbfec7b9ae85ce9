#pragma once
// The login profile: what kind of login this is and what the logged-in
// member, customer, sub-packer, employee or staff user may do. The main
// window fills it after every login and relogin; every screen of the system
// reads it.

#include <array>
#include <cstdint>
#include <string>

struct TLoginProfile {
  bool MemberLogin = false;    // a member's login whose member record could be read
  bool StaffLogin = false;     // an ordinary staff login (not a sub-packer's)
  bool ProducerLogin = false;  // member login, member type contains "PRODUSENT"
  bool CustomerLogin = false;  // member login, member type exactly "KUNDE"
  bool SubPacker = false;      // staff user marked as sub-packer
  bool WorkerLogin = false;    // an employee's login
  std::int32_t UserType = 0;   // 0 standard, 1 direct delivery
  std::int32_t MemberNo = 0;
  std::int32_t MemberFp = 0;
  std::string MemberName1;
  std::string MemberName2;
  std::string MemberRoute;
  std::string MemberArea;
  std::uint8_t EurepGAP = 0;
  std::string MemberType;  // first 16 characters
  std::string SalesOrg;
  std::string PONumberSeries;
  std::string Phone;
  std::string POEmail;
  std::string PODeliveryAddress;
  float DiscountOnline = 0;
  float DiscountOffline = 0;
  // Access areas 1-52 (index 0 unused). Areas 20, 25, 28, 29, 30, 31 and 43
  // are kept in the current-user record instead and stay false here.
  std::array<bool, 53> Access{};
  std::uint8_t MayCreatePO = 0;
  std::uint8_t MaySendPOApproved = 0;
  std::uint8_t MaySendPOAll = 0;
  std::int64_t OwnGLN = 0;
  std::int32_t GS1PrefixOverride = 0;
  std::uint8_t AdjustHomePacked = 0;
  bool HidePrices = false;
  std::string SubPackerName;
  std::string SubPackerAddress;
  std::string SubPackerPostCode;
  std::string SubPackerCity;
  bool WaybillOwnAddress = false;
  std::string SubPackerMainGroups;
  std::string EpcisUser;
  std::string EpcisPassword;
  std::string PalletPoolAccount;
  std::uint8_t EmployeeFlag = 0;
};

// The program's one login profile.
extern TLoginProfile LoginProfile;

// The right of access area k (1-52) as the screens test it: the areas kept
// in the current-user record (20, 25, 28, 29, 30, 31, 43) are read from
// there, all others from the profile. False outside 1-52.
bool ProfileHasAccess(int Area);
