#pragma once
// The packing houses the server knows, for every screen that lets a user
// pick one: their names and GLNs, and the GLN of a name. The server lists
// the own company first (line 0 of every packing-house choice, its name and
// GLN from the system settings), then the sub-packers of the user table; a
// screen takes line 0 for the own company by its position and does not add
// it itself. The user table lives in the shell, above the modules that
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
  // Every packing house, in the order the server lists them (own company
  // first).
  std::function<std::vector<TPakkeri>()> List;
  // True with the GLN when the server knows the name.
  std::function<bool(const std::string& Name, std::int64_t& GLN)> FindGLN;
  // The sender address text of the packing house of that name, as its user
  // record keeps it ("name|address|post number|place"); empty when unknown.
  std::function<std::string(const std::string& Name)> SenderAddress;
};
TPakkeriSource& PakkeriSource();

// The own company: the packing house of this installation (entry 0 of every
// packing-house choice), its name and GLN from the system settings. The main
// window sets it after the login; until then the name is blank and the GLN 0.
TPakkeri& OwnPakkeri();

// The system settings' sub-packer switch (packing-house mode: sub-packers
// log in and make pallets and waybills of their own). It decides whether
// staff logins see the packing-house filters and "Set Pakkeri"; the main
// window sets it whenever the system settings are read, off until then.
bool& PakkeriMode();

// The installed list (the own company first), or empty when none is
// installed.
std::vector<TPakkeri> PakkeriList();
// The GLN of a name by the installed lookup: 0 when none is installed, the
// name is blank or the server does not know it.
std::int64_t PakkeriGln(const std::string& Name);
// The sender of the packing house of that name by the installed lookup:
// false when none is installed, the name is blank or no address is kept.
struct TPakkeriSender {
  std::string Name, Address, PostNr, Place;
};
bool PakkeriSender(const std::string& Name, TPakkeriSender& Sender);

// Pairs the server's two texts: the names one a line and their GLNs one a
// line in the same order (CR LF, LF or CR end a line; a line end at the very
// end adds no line). Every name line gives one entry; a missing or unreadable
// GLN gives 0.
std::vector<TPakkeri> PakkeriListFromText(const std::string& Names, const std::string& GLNs);
