#pragma once
// Who may do what in the document archive. Access is alike on every node of
// the tree: staff users of level 8 and above have full access (add, change,
// move, delete: "M" in the tree list), levels 4-7 publish access (add, and
// delete their additions: "P"), every other login reads.
//
// Qt-free; foundation and records only.

#include <cstdint>

#include "standin/Rights.h"

enum class TDocAccess : std::uint8_t { Read, Publish, Full };

inline constexpr std::int32_t kDocFullLevel = 8;
inline constexpr std::int32_t kDocPublishLevel = 4;

inline TDocAccess DocAccessOf(const TLoginRights& Login) {
  if (!Login.LoggedIn || !(Login.Kind & lkStaff)) return TDocAccess::Read;
  if (Login.Level >= kDocFullLevel) return TDocAccess::Full;
  if (Login.Level >= kDocPublishLevel) return TDocAccess::Publish;
  return TDocAccess::Read;
}
