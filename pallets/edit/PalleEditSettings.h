#pragma once
// The settings the pallet edit form reads. Qt-free.

#include <cstdint>
#include <string>

// What the form reads of the workstation settings, the system settings and
// the login. The workstation settings copy their check-weighing values here
// after every read and write; the other values keep these defaults until
// the system settings and the login fill them. Tests set them.
struct TPalleEditSettings {
  std::int32_t KontrollVegPalleAnt = 0;  // check-weigh every n-th new pallet; 0: never
  std::string KontrollVegPalleFK;        // the check-weighing type (category "KV")
  bool SporPaakrevd = false;             // "Spor" must be filled on pallets not sent
  bool PakkeriMode = false;              // the packing-house mode of the system settings
  bool ErPakkeri = false;                // the login is a packing house
  bool JusterLevKasser = false;          // the server adjusts home-packed deliveries
  bool Rett26 = true;                    // "Lage paller"
  bool Rett51 = false;                   // "Bytte levering etter at palle er sendt"
};
TPalleEditSettings& PalleEditSettings();
