/*
 * Defines the run-wide globals and gives them their start values through two builder functions,
 * which the reset routines reuse so that both paths agree. LoadInstallationSettings then overlays
 * the system id and identity texts found in the settings file, so it has to run after the defaults
 * are set, not before. The backup folder is kept apart from the globals, in a lazily read cache
 * reached only through its accessors.
 */
#include "foundation/lib/MyHeader.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

#include "foundation/lib/ConfigFiles.h"
#include "foundation/lib/MyString.h"

namespace {

// Sets a short string to a plain ASCII text without going through the codec,
// so the globals below can be initialised before any other unit is.
template <std::size_t N>
void SetAscii(ShortStr<N>& s, const char* text) {
  // Text longer than N is cut to fit. "NN" in a ShortStr<10> gives len 2 and eight zero bytes
  // after the letters.
  const std::size_t n = std::min(std::strlen(text), N);
  s.len = static_cast<std::uint8_t>(n);
  std::memset(s.data, 0, N);
  std::memcpy(s.data, text, n);
}

TCurrentUser DefaultCurrentUser() {
  TCurrentUser u;
  std::memset(&u, 0, sizeof u);
  SetAscii(u.Name, "NN");
  SetAscii(u.Code, "NN");
  u.Level = 10;
  u.CompressionLevel = 1;
  return u;
}

TVersionInfo DefaultVersionInfo() {
  TVersionInfo v;
  v.VersionText = "3.702";
  v.SecondName.clear();
  v.ProgramName = "Brimvalden Medlemsportal";
  v.CustomerText = "Bedriften AS";
  v.FullName.clear();
  v.StartLanguage = 1;
  v.LockOtherSystems = false;
  v.OtherSystemText =
      "\u00A6DATA ER FRA ANNET SYSTEM\u00A6DATA FROM OTHER SYSTEM\u00A6DATA ER FR\u00C5 EIT ANNA SYSTEM";
  v.ReadOnlySystemId = 0;
  v.ReadOnlySystemText =
      "\u00A6DATA ER FRA IKKE MODISERBART SYSTEM\u00A6DATA FROM NON-EDIABLE SYSTEM"
      "\u00A6DATA ER FR\u00C5 EIT IKKJE MODISERBART SYSTEM";
  return v;
}

// Loaded, not an empty Folder, tells whether the file was read, so an empty result is also kept
// and not read again.
struct TBackupFolderValue {
  std::string Folder;
  bool Loaded = false;
};
TBackupFolderValue& BackupFolderValue() {
  static TBackupFolderValue value;
  return value;
}

}  // namespace

TVersionInfo VersionInfo = DefaultVersionInfo();
std::uint32_t SystemId = 0;
TCurrentUser CurrentUser = DefaultCurrentUser();
TLoginTiming LoginTiming = {0.0, false, 0, 0};
TColorValue RequiredFieldColor = kDefaultRequiredFieldColor;
TBarcodeTarget* BarcodeTargetEdit = nullptr;

void SetVersionDefaults() { VersionInfo = DefaultVersionInfo(); }

void SetCurrentUserDefaults() { CurrentUser = DefaultCurrentUser(); }

bool LoadInstallationSettings() {
  const std::string fileName = SettingsFolder + kInstallationSettingsFile;
  TIniFile ini(fileName);
  if (ini.Lines.empty()) return false;  // missing (or empty) file: defaults stay

  std::string value;
  if (ini.ReadValue("SystemId", value)) {
    // Only a whole decimal number that fits the id is taken; anything else
    // would silently give records a wrong origin.
    const std::string digits = TrimText(value);
    std::int64_t id = 0;
    // Ten digits at most keep id far inside 64 bits while it is built. 4294967296 passes this
    // length test but fails the range test below, leaving SystemId unchanged.
    bool ok = !digits.empty() && digits.size() <= 10;
    for (char c : digits) {
      if (c < '0' || c > '9') { ok = false; break; }
      id = id * 10 + (c - '0');
    }
    if (ok && id <= std::numeric_limits<std::uint32_t>::max())
      SystemId = static_cast<std::uint32_t>(id);
  }
  if (ini.ReadValue("CustomerText", value)) VersionInfo.CustomerText = value;
  if (ini.ReadValue("SupportEMail", value)) VersionInfo.SupportEMail = value;
  if (ini.ReadValue("SupportWeb", value)) VersionInfo.SupportWeb = value;
  if (ini.ReadValue("SupportPhone", value)) VersionInfo.SupportPhone = value;
  if (ini.ReadValue("SenderText", value)) VersionInfo.SenderText = value;
  return true;
}

const std::string& BackupFolder() {
  TBackupFolderValue& v = BackupFolderValue();
  if (!v.Loaded) {
    TConfigFile file(SettingsFolder + "BKPath.CFG", 'R');
    std::string folder;
    file.ReadNext(folder, "");
    v.Folder = folder;
    v.Loaded = true;
  }
  // The reference points at the cached string itself, so a later SetBackupFolder or reset changes
  // what a holder sees.
  return v.Folder;
}

void SetBackupFolder(std::string folder) {
  TBackupFolderValue& v = BackupFolderValue();
  v.Folder = std::move(folder);
  // Without this, the next BackupFolder call would read the file and overwrite the folder just
  // set.
  v.Loaded = true;
}

void SetRecChangeFlags(std::uint8_t Mask, void* Record) {
  if (Record == nullptr) return;
  auto* bytes = static_cast<std::uint8_t*>(Record);
  // Bits set earlier stay set: 0x01 followed by Mask 0x04 gives 0x05. Record must span at least
  // two bytes, which this untyped form cannot check.
  bytes[1] = static_cast<std::uint8_t>(bytes[1] | Mask);
}

void ResetSharedRunValues() {
  // Replaces the whole identity record, contact texts included, so installation settings must be
  // loaded again afterwards.
  SetVersionDefaults();
  SetCurrentUserDefaults();
  SystemId = 0;
  LoginTiming = {0.0, false, 0, 0};
  RequiredFieldColor = kDefaultRequiredFieldColor;
  BarcodeTargetEdit = nullptr;
  BackupFolderValue() = TBackupFolderValue{};
}
