// The stand-in server's part in the member search, the member check list
// and the member imports.
//
// These screens need nothing of their own from the server:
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

#include "standin/FunctionRegistry.h"
#include "standin/RecordHooks.h"
#include "standin/TableCatalog.h"

void RegisterMemberSearchFunctions() {}

void AddMemberSearchViews(std::vector<TTableDef>&) {}
