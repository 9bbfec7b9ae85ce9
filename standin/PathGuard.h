#pragma once
// Paths that requests carry, resolved inside the server's data folder.
//
// A client path is in the system's form ('\' or '/' separated, relative to
// the data folder; one leading separator also means the data folder). It is
// refused when it is empty, names a drive or another computer, climbs out
// with "..", holds characters no file name may hold, or points at the
// server's own files. Symbolic links that lead outside are refused too.

#include <cstdint>
#include <string>
#include <string_view>

// The access-denied codes of the file requests.
inline constexpr std::int32_t kPathNone = -1;             // no path
inline constexpr std::int32_t kPathNotAllowed = -2;       // a path the server keeps to itself
inline constexpr std::int32_t kPathIllegalRoot = -3;      // a drive, a share or outside the root
inline constexpr std::int32_t kPathIllegalRelative = -4;  // "..", bad characters

// The server's own files at the top of the data folder begin with this
// name; a path with a part of that name is refused anywhere in the tree.
inline constexpr const char* kServerFilePrefix = "StandIn.";

// Resolves ClientPath (UTF-8) below Root (a local folder). Each part of the
// path that exists in another letter case is taken as it exists. Returns 1
// with Local set, or one of the codes above. AllowRoot lets a path that
// names the data folder itself through (a folder listing).
std::int32_t ResolveDataPath(const std::string& root, std::string_view clientPath,
                             std::string& local, bool allowRoot = false);

// True when Name is a plain file name: not blank, no separator, no drive,
// not "." or "..", no control or wildcard characters.
bool IsPlainFileName(std::string_view name);
