#pragma once
// The registry of this platform: keys and string values kept in one ini file
// per hive below the user's configuration folder
// ($XDG_CONFIG_HOME/Brimvalden/registry/, else ~/.config/Brimvalden/registry/),
// for instance "HKEY_LOCAL_MACHINE.ini":
//
//   [Software\Dravnor32]
//   ServerPath="/home/anne/Brimvalden/"
//
// A key path is written with '\' between its parts (leading, trailing and
// doubled '\' are ignored); key paths and value names are compared without
// regard to case, as the registry does, and keep the case they were first
// written with. Every change is written to the file at once (through a
// temporary file and a rename), and every read looks at the file as it is,
// so two programs see each other's values.
//
// The files are UTF-8 text. In them, '%', '[', ']', '=' and line breaks of
// key paths and value names, and '%' and line breaks of values, are written
// as %XX (hexadecimal), so any text reads back as it was written.

#include <string>
#include <string_view>
#include <vector>

enum class TRegistryRoot { ClassesRoot, CurrentUser, LocalMachine, Users, CurrentConfig };

// "HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE",
// "HKEY_USERS", "HKEY_CURRENT_CONFIG".
std::string RegistryRootName(TRegistryRoot Root);

// The folder of the hive files, without a trailing '/'.
std::string RegistryFolder();
// The ini file of one hive.
std::string RegistryHiveFile(TRegistryRoot Root);

// A key path with its parts joined by single '\' and no '\' at either end.
std::string NormalizeRegistryKey(std::string_view Key);

// One hive, with an open key for value access.
class TRegistry {
 public:
  explicit TRegistry(TRegistryRoot Root = TRegistryRoot::CurrentUser);

  TRegistryRoot Root() const { return root_; }

  // Opens the key; with CanCreate a missing key is created (and written).
  // False when the key is missing and not created, or cannot be written.
  bool OpenKey(std::string_view Key, bool CanCreate);
  void CloseKey() {
    currentKey_.clear();
    open_ = false;
  }
  bool KeyOpen() const { return open_; }
  const std::string& CurrentKey() const { return currentKey_; }

  bool KeyExists(std::string_view Key) const;
  // Removes the key with its values and every key below it; false when
  // there was none or the file cannot be written.
  bool DeleteKey(std::string_view Key);
  // The keys directly below Key (their last parts).
  std::vector<std::string> SubKeyNames(std::string_view Key) const;

  // Values of the open key; each fails (false) without an open key.
  bool WriteString(std::string_view Name, std::string_view Value);
  bool ReadString(std::string_view Name, std::string& Value) const;
  bool ValueExists(std::string_view Name) const;
  bool DeleteValue(std::string_view Name);
  std::vector<std::string> ValueNames() const;

 private:
  TRegistryRoot root_;
  std::string currentKey_;
  bool open_ = false;
};
