/*
 * Loads the camera settings from a configuration file and saves them back as a whole. Loading
 * fills a settings record key by key, and saving writes the same keys into an empty ini text,
 * converts it to code page 1252 and hands it to a writer that replaces the old file in one step.
 * The file carries the camera's password, hence the owner-only rights.
 */
#include "sorting/camera/IPCamSettings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "foundation/lib/Codepage.h"
#include "foundation/lib/ConfigFiles.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/WorkFolder.h"

namespace {

// Writes Bytes as the whole file Path with the rights 0600 from its first
// byte on: a fresh file beside it (made owner-only whatever the umask), then
// a rename over the old one.
bool WriteOwnerOnly(const std::string& Bytes, const std::string& Path) {
  std::error_code ec;
  const std::filesystem::path target(Path);
  // An error here is not reported on its own; if the folder is still missing, the open below fails
  // and the result is false.
  if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
  // Kept in the target's folder because a rename replaces a file in one step only within one file
  // system.
  const std::string temp = Path + ".~new";
  ::unlink(temp.c_str());
  // O_EXCL refuses a name that already exists, which is why a leftover from an interrupted save is
  // removed first.
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  bool ok = ::fchmod(fd, 0600) == 0;
  std::size_t done = 0;
  while (ok && done < Bytes.size()) {
    // A write may take only part of the bytes, so the loop goes on from done; an interrupted call
    // is simply repeated.
    const ssize_t n = ::write(fd, Bytes.data() + done, Bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ok = false;
    else done += static_cast<std::size_t>(n);
  }
  // The bytes must reach the disk before the rename, or a crash could leave the new name on an
  // incomplete file.
  if (ok) ok = ::fsync(fd) == 0;
  // Closed on failure too, and an error reported only at closing also prevents the rename.
  if (::close(fd) != 0) ok = false;
  if (ok) ok = std::rename(temp.c_str(), Path.c_str()) == 0;
  // After a failure the half-made file goes, and the previous settings stay as they were.
  if (!ok) ::unlink(temp.c_str());
  return ok;
}

}  // namespace

TIPCamSettings LoadIPCamSettings(const std::string& FileName) {
  TIPCamSettings s;
  TIniFile ini(FileName);
  s.Url = ini.GetStr("URL", "");
  s.User = ini.GetStr("User", "");
  s.Password = ini.GetStr("Password", "");
  s.FitToView = ini.GetBool("FitToView", true);
  s.Delay = ini.GetStr("Delay", "2");
  // Delay is kept as text, so a key that is present but blank has to be caught here to get the
  // same 2 as the default.
  if (StrIsBlank(s.Delay)) s.Delay = "2";
  s.Auto = ini.GetBool("Auto", false);
  s.AutoSaveLev = ini.GetBool("AutoSaveLev", false);
  s.AntBilderPrLev = ini.GetInt("AntBilderPrLev", 0);
  s.MinuttMellomBilde = ini.GetInt("MinuttMellomBilde", 0);
  s.AutoStart = ini.GetBool("AutoStart", false);
  return s;
}

bool SaveIPCamSettings(const TIPCamSettings& Settings, const std::string& FileName) {
  // Starting empty means that keys not listed below disappear from the file at the next save. A
  // new setting needs its line here and in LoadIPCamSettings, under the same key.
  TIniFile ini = TIniFile::CreateEmpty();
  ini.PutStr("URL", Settings.Url);
  ini.PutStr("User", Settings.User);
  ini.PutStr("Password", Settings.Password);
  ini.PutBool("FitToView", Settings.FitToView);
  ini.PutStr("Delay", Settings.Delay);
  ini.PutBool("Auto", Settings.Auto);
  ini.PutBool("AutoSaveLev", Settings.AutoSaveLev);
  ini.PutInt("AntBilderPrLev", Settings.AntBilderPrLev);
  ini.PutInt("MinuttMellomBilde", Settings.MinuttMellomBilde);
  ini.PutBool("AutoStart", Settings.AutoStart);
  return WriteOwnerOnly(Utf8ToCp1252(ini.GetTextStr()), LocalPath(FileName));
}
