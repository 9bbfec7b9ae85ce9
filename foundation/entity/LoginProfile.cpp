/*
 * Defines the single profile object and the access test, which answers seven areas from
 * CurrentUser and range-checks all others first, because indexing the 53-entry Access array does
 * no checking itself.
 */
#include "foundation/entity/LoginProfile.h"

#include "foundation/lib/MyHeader.h"

TLoginProfile LoginProfile;

bool ProfileHasAccess(int Area) {
  switch (Area) {
    case 20: return CurrentUser.AccessArea20;
    case 25: return CurrentUser.AccessArea25;
    case 28: return CurrentUser.AccessArea28;
    case 29: return CurrentUser.AccessArea29;
    case 30: return CurrentUser.AccessArea30;
    case 31: return CurrentUser.AccessArea31;
    case 43: return CurrentUser.AccessArea43;
    default:
      if (Area < 1 || Area > 52) return false;
      return LoginProfile.Access[static_cast<std::size_t>(Area)];
  }
}
