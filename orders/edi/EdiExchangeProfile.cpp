/*
 * Turns the settings text into four profiles and back, and holds the text rules the exchange
 * applies to folders, file names and file contents. Reading and writing use the same keys, a base
 * name with the profile's number appended, so a key changed on one side must change on the other
 * too. The functions work on their arguments alone and keep no state between calls. Folder and
 * file texts are cleaned of blanks and leading commas before a path is built from them, and text
 * comparisons in masks and message contents ignore case.
 */
#include "orders/edi/EdiExchangeProfile.h"

#include <algorithm>
#include <cctype>

#include "foundation/lib/ConfigFiles.h"
#include "foundation/lib/MyString.h"

namespace {

// The numbers in the keys run from 1 while the array runs from 0: "Server2" belongs to
// Profiles[1].
std::string Key(const char* Name, int No) { return std::string(Name) + std::to_string(No); }

// Trims blanks and leading commas.
std::string CleanPart(const std::string& Text) {
  std::string t = TrimText(Text);
  // Commas and blanks may alternate at the front, so both go in one loop: ", ,ORDERS" gives
  // "ORDERS". Commas further in or at the end stay.
  std::size_t i = 0;
  while (i < t.size() && (t[i] == ',' || t[i] == ' ')) ++i;
  return TrimText(t.substr(i));
}

std::string Lower(std::string s) {
  // The cast matters: std::tolower is undefined for negative values, which bytes above 127 have
  // where char is signed.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Walks name and mask side by side and calls itself at a star. "order1.txt" against "*.txt" lets
// the star take six characters before ".txt" fits.
bool MaskMatch(const char* n, const char* m) {
  for (;;) {
    if (*m == 0) return *n == 0;
    if (*m == '*') {
      while (*m == '*') ++m;
      // A star that ends the mask takes the whole rest of the name, an empty rest included.
      if (*m == 0) return true;
      // The empty rest of the name need not be tried: what follows the star here needs at least
      // one more character.
      for (; *n; ++n)
        if (MaskMatch(n, m)) return true;
      return false;
    }
    if (*n == 0) return false;
    if (*m != '?' && std::tolower(static_cast<unsigned char>(*m)) !=
                         std::tolower(static_cast<unsigned char>(*n)))
      return false;
    ++n;
    ++m;
  }
}

}  // namespace

TEdiProfiles EdiProfilesFromText(const std::string& Text) {
  const TIniFile ini = TIniFile::CreateFromText(Text);
  TEdiProfiles out;
  for (int i = 1; i <= 4; ++i) {
    TEdiProfile& p = out[static_cast<std::size_t>(i - 1)];
    p.Name = ini.GetStr(Key("Name", i), "");
    p.Server = ini.GetStr(Key("Server", i), "");
    p.UserName = ini.GetStr(Key("UserName", i), "");
    p.Password = ini.GetStr(Key("Password", i), "");
    p.Passive = ini.GetBool(Key("Passive", i), false);
    p.DirDownload = ini.GetStr(Key("Dir_Download", i), "");
    p.FileMask = ini.GetStr(Key("fileMask", i), "");
    p.DirConfirmation = ini.GetStr(Key("Dir_UploadConfirmation", i), "");
    p.DirPackList = ini.GetStr(Key("Dir_UploadPackList", i), "");
    p.DirInvoice = ini.GetStr(Key("Dir_UploadInvoice", i), "");
    p.DirUploadTmp = ini.GetStr(Key("Dir_UploadTmp", i), "");
    p.UseInternalFTP = ini.GetBool(Key("UseInternalFTP", i), false);
    p.InternalPort = ini.GetInt(Key("InternalFTP_Port", i), 0);
    p.HomeDirectory = ini.GetStr(Key("HomeDirectory", i), "");
  }
  return out;
}

std::string EdiProfilesToText(const TEdiProfiles& Profiles, const std::string& Existing) {
  TIniFile ini = TIniFile::CreateFromText(Existing);
  for (int i = 1; i <= 4; ++i) {
    const TEdiProfile& p = Profiles[static_cast<std::size_t>(i - 1)];
    ini.PutStr(Key("Name", i), p.Name);
    ini.PutStr(Key("Server", i), p.Server);
    ini.PutStr(Key("UserName", i), p.UserName);
    ini.PutStr(Key("Password", i), p.Password);
    ini.PutBool(Key("Passive", i), p.Passive);
    ini.PutStr(Key("Dir_Download", i), p.DirDownload);
    ini.PutStr(Key("fileMask", i), p.FileMask);
    ini.PutStr(Key("Dir_UploadConfirmation", i), p.DirConfirmation);
    ini.PutStr(Key("Dir_UploadPackList", i), p.DirPackList);
    ini.PutStr(Key("Dir_UploadInvoice", i), p.DirInvoice);
    ini.PutStr(Key("Dir_UploadTmp", i), p.DirUploadTmp);
    ini.PutBool(Key("UseInternalFTP", i), p.UseInternalFTP);
    ini.PutInt(Key("InternalFTP_Port", i), p.InternalPort);
    ini.PutStr(Key("HomeDirectory", i), p.HomeDirectory);
  }
  return ini.GetTextStr();
}

std::string NormaliseUploadFolder(const std::string& Folder, bool UsedInternalBefore) {
  std::string f = TrimText(Folder);
  if (f.empty()) return f;
  // A leading backslash has a meaning for EdiServerPath with the file service (straight below
  // Root), so it stays when that service was in use: "\EDI\Out\" becomes "\EDI\Out", otherwise
  // "EDI\Out".
  if (!UsedInternalBefore)
    while (!f.empty() && f.front() == '\\') f.erase(0, 1);
  while (f.size() > 1 && f.back() == '\\') f.pop_back();
  return f;
}

std::string EdiServerPath(const TEdiProfile& Profile, const std::string& Root,
                          const std::string& Folder, const std::string& FileName) {
  const std::string folder = CleanPart(Folder);
  std::string name = CleanPart(FileName);
  if (Profile.UseInternalFTP) {
    while (!name.empty() && name.front() == '\\') name.erase(0, 1);
    std::string path;
    // A lone backslash does not count as a path from the root and falls to the home directory.
    // With Root "D:\Data" and home "Coop", "\Out" gives "D:\Data\Out" and "Out" gives
    // "D:\Data\Coop\Out".
    if (folder.size() > 1 && folder.front() == '\\')
      path = Root + folder;
    else
      path = Root + "\\" + Profile.HomeDirectory + "\\" + folder;
    while (!path.empty() && path.back() == '\\') path.pop_back();
    // Without a file name the result is the folder itself, with no backslash at its end.
    if (!name.empty()) path += "\\" + name;
    return path;
  }
  // "\In\Orders\" with "a.txt" gives "/In/Orders/a.txt". An empty folder gets no slash of its own,
  // so the result is "/a.txt" and not "//a.txt".
  std::string f = folder;
  std::replace(f.begin(), f.end(), '\\', '/');
  while (!f.empty() && f.front() == '/') f.erase(0, 1);
  while (!f.empty() && f.back() == '/') f.pop_back();
  if (!f.empty()) f += '/';
  return "/" + f + name;
}

bool IsSafeRemoteName(const std::string& Name) {
  // Two dots are refused anywhere in the name, so "a..b" is turned down as well.
  if (Name.empty() || Name == "." || Name.find("..") != std::string::npos) return false;
  if (Name.find_first_of("/\\") != std::string::npos) return false;
  if (Name.size() >= 2 && Name[1] == ':') return false;
  for (unsigned char c : Name)
    if (c < 0x20 || c == 0x7f) return false;
  return true;
}

TEdiUploadKind ClassifyUpload(const std::string& Content) {
  const std::string l = Lower(Content);
  if (l.find("+ordrsp:") != std::string::npos) return TEdiUploadKind::Confirmation;
  if (l.find("+desadv:") != std::string::npos) return TEdiUploadKind::PackList;
  if (l.find("+invoic") != std::string::npos) return TEdiUploadKind::Invoice;
  // An EAN-NOR XML order response: <OrderResponse ...> inside <Interchange ...>.
  const auto open = [&](const std::string& tag, std::size_t from) {
    // Finds a start tag of exactly this name: the character after it must end the name, so
    // "<orderresponse>" counts and "<orderresponseline>" does not.
    std::size_t at = from;
    while ((at = l.find("<" + tag, at)) != std::string::npos) {
      const std::size_t end = at + 1 + tag.size();
      if (end < l.size() && (l[end] == '>' || l[end] == ' ' || l[end] == '\t' || l[end] == '\r' ||
                             l[end] == '\n' || l[end] == '/'))
        return at;
      at = end;
    }
    return std::string::npos;
  };
  const std::size_t interchange = open("interchange", 0);
  if (interchange != std::string::npos) {
    const std::size_t response = open("orderresponse", interchange);
    // The response must begin before the interchange closes. When there is no closing tag, a
    // response after the opening one is enough.
    const std::size_t close = l.find("</interchange", interchange);
    if (response != std::string::npos && (close == std::string::npos || response < close))
      return TEdiUploadKind::Confirmation;
  }
  return TEdiUploadKind::Unknown;
}

bool MatchesFileMask(const std::string& Name, const std::string& Mask) {
  const std::string m = TrimText(Mask);
  // "*.*" is answered here because MaskMatch would demand a dot and so miss a name such as
  // "ORDER1".
  if (m.empty() || m == "*.*" || m == "*") return true;
  return MaskMatch(Name.c_str(), m.c_str());
}
