// The stand-in server's part in the member search, the member check list
// and the member imports.
//
// * The search and the check list ask for the member table's filtered list
//   (view type 1004) with the filter layout of the member overview
//   ("flags|type|sales organisation|area|main group"; the search sends its
//   letters as the flags, of which "I" lists deactivated members too). That
//   filter is registered with the member functions (MemberFunctions.cpp),
//   one filter for all three screens, so that they cannot disagree.
// * Views 12, 13 and 101 of the member table are not defined apart: the
//   server answers them with the member table's first view.
// * The imports save members with the generic record requests, read a
//   member by number with function 2002 and look up and write route codes
//   in the code table; all of these exist already.
//
// The customer restriction of a limited sub-packer: a user marked as a
// sub-packer whose customer list (record numbers of members, each followed
// by a comma) is not blank deals only with those members. The client leaves
// the other members out of its member search; the server enforces the same
// rule on every list of the member table and on every read, write and
// delete of a member record (the record hooks, which the server's generic
// requests consult), so that a sub-packer's link cannot reach the other
// members by asking for them directly. The user's own member (the member the user is) stays
// reachable, since the sub-packer's own screens read it.

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/lib/MyString.h"
#include "records/shell/UserRecord.h"
#include "standin/FunctionRegistry.h"
#include "standin/RecordHooks.h"
#include "standin/TableCatalog.h"

namespace {

constexpr const char* kMemberTable = "Medlem";

// The record numbers of a customer list: the items between the commas,
// blanks around them ignored; an item that is not a whole number above 0
// names no member.
std::vector<std::int32_t> CustomerRecNos(const std::string& Text) {
  std::vector<std::int32_t> out;
  std::size_t start = 0;
  while (start <= Text.size()) {
    const std::size_t comma = Text.find(',', start);
    const std::string item = TrimText(
        Text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (!item.empty() && item.size() <= 9 &&
        item.find_first_not_of("0123456789") == std::string::npos) {
      const std::int32_t n = std::stoi(item);
      if (n > 0) out.push_back(n);
    }
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  std::sort(out.begin(), out.end());
  return out;
}

// The members a session may deal with: Limited is false for every session
// but a limited sub-packer's.
struct TCustomerRestriction {
  bool Limited = false;
  std::vector<std::int32_t> RecNos;  // sorted
  std::int32_t OwnMember = 0;

  bool Allows(std::int32_t Fp) const {
    return !Limited || (OwnMember > 0 && Fp == OwnMember) ||
           std::binary_search(RecNos.begin(), RecNos.end(), Fp);
  }
};

TCustomerRestriction RestrictionOf(TFunctionContext& c) {
  TCustomerRestriction r;
  std::string user;
  if (!c.UserRecord(user) || user.size() < sizeof(TUserRecord)) return r;
  TUserRecord u;
  std::memcpy(&u, user.data(), sizeof u);
  if (u.IsSubPacker != 1) return r;
  const std::string list = u.CustomerFps.get();
  if (StrIsBlank(list)) return r;
  r.Limited = true;
  r.RecNos = CustomerRecNos(list);
  r.OwnMember = u.MemberRecNo;
  return r;
}

// A record of the member table outside a limited sub-packer's customers
// is neither shown in a list, nor read, written or deleted. A new member
// (Fp 0) is left to the user's level.
std::string AllowCustomer(TFunctionContext& c, TRecordAccess, std::int32_t Fp, std::string_view) {
  if (Fp <= 0) return {};
  if (RestrictionOf(c).Allows(Fp)) return {};
  return "a limited sub-packer reaches only the customers of its user";
}

}  // namespace

void RegisterMemberSearchFunctions() {
  TRecordHooks hooks;
  hooks.Allow = AllowCustomer;
  AddRecordHooks(kMemberTable, std::move(hooks));
}

void AddMemberSearchViews(std::vector<TTableDef>&) {}
