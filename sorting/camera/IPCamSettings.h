#pragma once
// The camera window's settings, "CONFIG\IPCam.cfg" (key=value lines): read
// when a window is made, written back whole when it closes.
//
// The camera's password is a secret of this workstation: the file is
// written readable and writable by its owner only (0600), through a new file
// made with those rights and renamed over the old one, so that no copy of
// it is ever readable by others; a file written earlier with wider rights
// is narrowed at the next write. The password is read as it stands in the
// file. Nothing here logs a value.

#include <cstdint>
#include <string>

inline constexpr const char* kIPCamSettingsFile = "CONFIG\\IPCam.cfg";

struct TIPCamSettings {
  std::string Url;                      // "URL"
  std::string User;                     // "User"
  std::string Password;                 // "Password"
  bool FitToView = true;                // "FitToView"
  std::string Delay = "2";              // "Delay", seconds between automatic fetches
  bool Auto = false;                    // "Auto"
  bool AutoSaveLev = false;             // "AutoSaveLev"
  std::int32_t AntBilderPrLev = 0;      // "AntBilderPrLev"
  std::int32_t MinuttMellomBilde = 0;   // "MinuttMellomBilde"
  bool AutoStart = false;               // "AutoStart"
};

// The settings of the file (the defaults for a missing file or key; a blank
// "Delay" becomes "2").
TIPCamSettings LoadIPCamSettings(const std::string& FileName = kIPCamSettingsFile);

// Writes every key to the file, owner-only; true when written.
bool SaveIPCamSettings(const TIPCamSettings& Settings,
                       const std::string& FileName = kIPCamSettingsFile);
