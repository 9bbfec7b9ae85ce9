#pragma once
// Who may do what in the document archive. Access is alike on every node of
// the tree: staff users of level 8 and above have full access (add, change,
// move, delete: "M" in the tree list), levels 4-7 publish access (add, and
// delete their additions: "P"), every other login reads.
//
// Qt-free; foundation and records only.

#include <cstdint>
#include <string>

#include "standin/Rights.h"

class TFunctionContext;

enum class TDocAccess : std::uint8_t { Read, Publish, Full };

inline constexpr std::int32_t kDocFullLevel = 8;
inline constexpr std::int32_t kDocPublishLevel = 4;

inline TDocAccess DocAccessOf(const TLoginRights& Login) {
  if (!Login.LoggedIn || !(Login.Kind & lkStaff)) return TDocAccess::Read;
  if (Login.Level >= kDocFullLevel) return TDocAccess::Full;
  if (Login.Level >= kDocPublishLevel) return TDocAccess::Publish;
  return TDocAccess::Read;
}

// Whether the session's login is a member's (or customer's) own login that
// reads the stored file "DOCS\" + ServerFileName as one of its own
// statements (DocFunctions.cpp): an active document of that stored file
// lies in the statement folder of the login's member. A name with a folder
// in it is no stored file.
bool ReadsOwnStatementFile(TFunctionContext& Context, const std::string& ServerFileName);
