/*
 * Keeps registry hives as ini text and offers key and value access on top of them. Each operation
 * loads its hive afresh into a flat list of keys, searches or changes that list and, after a
 * change, writes the whole file again. A TRegistry holds no hive data between calls, only its root
 * and the path of the open key. Value calls therefore need a successful OpenKey first, while
 * KeyExists, DeleteKey and SubKeyNames take a path and work without one.
 */
#include "platform/registry/Registry.h"

#include <QString>

#include "foundation/lib/ConfigFiles.h"
#include "foundation/lib/MyFile.h"
#include "platform/registry/ShellFolders.h"

namespace {

struct TRegValue {
  std::string Name;
  std::string Value;
};

// One section of the file. Path is the full normalized path, so the tree exists only in the paths,
// not in nested objects.
struct TRegKey {
  std::string Path;
  std::vector<TRegValue> Values;
};

using THive = std::vector<TRegKey>;

bool SameText(std::string_view a, std::string_view b) {
  return QString::fromUtf8(a.data(), static_cast<qsizetype>(a.size()))
             .compare(QString::fromUtf8(b.data(), static_cast<qsizetype>(b.size())), Qt::CaseInsensitive) ==
         0;
}

// True when Key is Parent itself or lies below it.
bool IsKeyOrBelow(std::string_view key, std::string_view parent) {
  if (key.size() < parent.size()) return false;
  if (!SameText(key.substr(0, parent.size()), parent)) return false;
  // The next character must be a separator, or Software\Dravnor321 would count as lying below
  // Software\Dravnor32.
  return key.size() == parent.size() || key[parent.size()] == '\\';
}

// Escapes what would break the line format. '%' itself is escaped so that Decode can tell an
// escape from plain text; the name "a=b" becomes "a%3Db". Values may keep '=' and brackets,
// because LoadHive splits at the first '=' only.
std::string Encode(std::string_view text, bool nameOrKey) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (char c : text) {
    const bool escape =
        c == '%' || c == '\r' || c == '\n' || (nameOrKey && (c == '[' || c == ']' || c == '='));
    if (escape) {
      const auto b = static_cast<unsigned char>(c);
      out += '%';
      out += hex[b >> 4];
      out += hex[b & 15];
    } else {
      out += c;
    }
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// A '%' without two hex digits after it stays as it is, so "100%" is unchanged. Decoded text is
// not scanned again: "%253D" gives "%3D", not "=".
std::string Decode(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 && HexDigit(text[i + 2]) >= 0) {
      out += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

THive LoadHive(TRegistryRoot root) {
  THive hive;
  std::string text;
  if (!LoadStrFromFile(RegistryHiveFile(root), text)) return hive;
  for (const std::string& line : SplitTextLines(text)) {
    // A value line cannot be mistaken for a section, since Encode escapes '[' in names.
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      hive.push_back({NormalizeRegistryKey(Decode(line.substr(1, line.size() - 2))), {}});
      continue;
    }
    const auto eq = line.find('=');
    // Skips blank lines, lines without '=' and values that come before the first section.
    if (eq == std::string::npos || hive.empty()) continue;
    hive.back().Values.push_back({Decode(line.substr(0, eq)), Decode(line.substr(eq + 1))});
  }
  return hive;
}

// Rewrites the complete hive, so the caller must pass everything it loaded, not just the changed
// key. The folder is created first because the file is placed in it.
bool SaveHive(TRegistryRoot root, const THive& hive) {
  std::string text;
  for (const TRegKey& key : hive) {
    if (!text.empty()) text += "\n";
    text += "[" + Encode(key.Path, true) + "]\n";
    for (const TRegValue& v : key.Values) text += Encode(v.Name, true) + "=" + Encode(v.Value, false) + "\n";
  }
  if (!CreateDirPath(RegistryFolder())) return false;
  return ReplaceFileText(text, RegistryHiveFile(root));
}

// Returns the first match, pointing into the hive: adding or erasing keys makes the pointer
// invalid.
TRegKey* FindKey(THive& hive, std::string_view path) {
  for (TRegKey& key : hive)
    if (SameText(key.Path, path)) return &key;
  return nullptr;
}

const TRegKey* FindKey(const THive& hive, std::string_view path) {
  // The cast only lets both overloads share one search; nothing is modified through it.
  return FindKey(const_cast<THive&>(hive), path);
}

TRegValue* FindValue(TRegKey& key, std::string_view name) {
  for (TRegValue& v : key.Values)
    if (SameText(v.Name, name)) return &v;
  return nullptr;
}

// A key exists when it has a section of its own or a key below it has one.
bool HiveHasKey(const THive& hive, std::string_view path) {
  // The empty path is the root of the hive, which exists even when the file has no sections.
  if (path.empty()) return true;
  for (const TRegKey& key : hive)
    if (IsKeyOrBelow(key.Path, path)) return true;
  return false;
}

}  // namespace

std::string RegistryRootName(TRegistryRoot Root) {
  switch (Root) {
    case TRegistryRoot::ClassesRoot:
      return "HKEY_CLASSES_ROOT";
    case TRegistryRoot::CurrentUser:
      return "HKEY_CURRENT_USER";
    case TRegistryRoot::LocalMachine:
      return "HKEY_LOCAL_MACHINE";
    case TRegistryRoot::Users:
      return "HKEY_USERS";
    case TRegistryRoot::CurrentConfig:
      return "HKEY_CURRENT_CONFIG";
  }
  return "HKEY_CURRENT_USER";
}

std::string RegistryFolder() { return UserConfigFolder() + "/Brimvalden/registry"; }

std::string RegistryHiveFile(TRegistryRoot Root) {
  return RegistryFolder() + "/" + RegistryRootName(Root) + ".ini";
}

// Parts are collected up to each separator, and empty ones are dropped: "\Software\\Dravnor32\"
// becomes "Software\Dravnor32". The last part has no separator after it, hence the final flush.
std::string NormalizeRegistryKey(std::string_view Key) {
  std::string out;
  std::string part;
  auto flush = [&] {
    if (part.empty()) return;
    if (!out.empty()) out += '\\';
    out += part;
    part.clear();
  };
  for (char c : Key) {
    if (c == '\\')
      flush();
    else
      part += c;
  }
  flush();
  return out;
}

TRegistry::TRegistry(TRegistryRoot Root) : root_(Root) {}

// On failure the key that was open before stays open. A key that exists only through keys below it
// opens without getting a section; WriteString adds one when needed.
bool TRegistry::OpenKey(std::string_view Key, bool CanCreate) {
  const std::string path = NormalizeRegistryKey(Key);
  THive hive = LoadHive(root_);
  if (!HiveHasKey(hive, path)) {
    if (!CanCreate) return false;
    hive.push_back({path, {}});
    if (!SaveHive(root_, hive)) return false;
  } else if (const TRegKey* own = FindKey(hive, path)) {
    // Keep the spelling the key was first written with.
    currentKey_ = own->Path;
    open_ = true;
    return true;
  }
  currentKey_ = path;
  open_ = true;
  return true;
}

bool TRegistry::KeyExists(std::string_view Key) const {
  return HiveHasKey(LoadHive(root_), NormalizeRegistryKey(Key));
}

bool TRegistry::DeleteKey(std::string_view Key) {
  const std::string path = NormalizeRegistryKey(Key);
  // The root itself cannot be deleted.
  if (path.empty()) return false;
  THive hive = LoadHive(root_);
  const auto before = hive.size();
  std::erase_if(hive, [&](const TRegKey& k) { return IsKeyOrBelow(k.Path, path); });
  if (hive.size() == before) return false;
  // Closes the open key if it goes too, or a later WriteString would bring it back.
  if (open_ && IsKeyOrBelow(currentKey_, path)) CloseKey();
  return SaveHive(root_, hive);
}

std::vector<std::string> TRegistry::SubKeyNames(std::string_view Key) const {
  const std::string path = NormalizeRegistryKey(Key);
  std::vector<std::string> names;
  for (const TRegKey& key : LoadHive(root_)) {
    if (!IsKeyOrBelow(key.Path, path) || key.Path.size() == path.size()) continue;
    // Cuts off the parent and its separator, then anything deeper: below Software, the key
    // Software\Dravnor32\Paths gives "Dravnor32". Several keys can share that part, so repeats are
    // dropped without regard to case and the first spelling stays.
    std::string rest = key.Path.substr(path.empty() ? 0 : path.size() + 1);
    rest = rest.substr(0, rest.find('\\'));
    bool seen = false;
    for (const std::string& n : names) seen = seen || SameText(n, rest);
    if (!seen) names.push_back(rest);
  }
  return names;
}

bool TRegistry::WriteString(std::string_view Name, std::string_view Value) {
  if (!open_) return false;
  THive hive = LoadHive(root_);
  TRegKey* key = FindKey(hive, currentKey_);
  // The open key may have no section, either because only keys below it do or because it was
  // removed from the file after OpenKey.
  if (!key) {
    hive.push_back({currentKey_, {}});
    key = &hive.back();
  }
  // An existing value keeps the spelling of its name; only its text is replaced.
  if (TRegValue* v = FindValue(*key, Name))
    v->Value = std::string(Value);
  else
    key->Values.push_back({std::string(Name), std::string(Value)});
  return SaveHive(root_, hive);
}

bool TRegistry::ReadString(std::string_view Name, std::string& Value) const {
  // Cleared first, so the caller gets an empty string with every false result.
  Value.clear();
  if (!open_) return false;
  THive hive = LoadHive(root_);
  TRegKey* key = FindKey(hive, currentKey_);
  if (!key) return false;
  const TRegValue* v = FindValue(*key, Name);
  if (!v) return false;
  Value = v->Value;
  return true;
}

bool TRegistry::ValueExists(std::string_view Name) const {
  std::string ignored;
  return ReadString(Name, ignored);
}

// The key stays, even when its last value goes. When no name matches, the result is false and the
// file is not written.
bool TRegistry::DeleteValue(std::string_view Name) {
  if (!open_) return false;
  THive hive = LoadHive(root_);
  TRegKey* key = FindKey(hive, currentKey_);
  if (!key) return false;
  const auto before = key->Values.size();
  std::erase_if(key->Values, [&](const TRegValue& v) { return SameText(v.Name, Name); });
  if (key->Values.size() == before) return false;
  return SaveHive(root_, hive);
}

// Names come in file order; the list is empty without an open key or when that key has no section.
std::vector<std::string> TRegistry::ValueNames() const {
  std::vector<std::string> names;
  if (!open_) return names;
  const THive hive = LoadHive(root_);
  if (const TRegKey* key = FindKey(hive, currentKey_))
    for (const TRegValue& v : key->Values) names.push_back(v.Name);
  return names;
}
