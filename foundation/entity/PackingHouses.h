#pragma once
// The packing houses the server knows (the sub-packers of the user table),
// for every screen that lets a user pick one: their names and GLNs, and the
// GLN of a name. The user table lives in the shell, above the modules that
// show packing houses, so the main window installs its lookups here once at
// start; until then the list is empty and no name is resolved.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// One packing house: its name (as the server lists it; may be blank) and
// its GLN (0 when the server gave none that reads as a number).
struct TPakkeri {
  std::string Name;
  std::int64_t Gln = 0;
};

struct TPakkeriSource {
  // Every packing house, in the order the server lists them.
  std::function<std::vector<TPakkeri>()> List;
  // True with the GLN when the server knows the name.
  std::function<bool(const std::string& Name, std::int64_t& GLN)> FindGLN;
};
TPakkeriSource& PakkeriSource();

// The own company: the packing house of this installation (entry 0 of every
// packing-house choice), its name and GLN from the system settings. The main
// window sets it after the login; until then the name is blank and the GLN 0.
TPakkeri& OwnPakkeri();

// The installed list, or empty when none is installed.
std::vector<TPakkeri> PakkeriList();
// The GLN of a name by the installed lookup: 0 when none is installed, the
// name is blank or the server does not know it.
std::int64_t PakkeriGln(const std::string& Name);

// Pairs the server's two texts: the names one a line and their GLNs one a
// line in the same order (CR LF, LF or CR end a line; a line end at the very
// end adds no line). Every name line gives one entry; a missing or unreadable
// GLN gives 0.
std::vector<TPakkeri> PakkeriListFromText(const std::string& Names, const std::string& GLNs);
