#pragma once
// The installation script "INST.QZR" and its run.
//
// The script is Windows-1252 text; lines beginning with "#" are comments.
// Section lines begin with ":" (":SETUP", ":START", ":END"). ":SETUP" holds
// the keys DEBUG:, LANGUAGE:, TITLE:, SOURCE:, DIR: and OP1: ... OP6:;
// ":START" and ":END" hold the command lines, run in that order:
//
//   OPn[,OPm...] mode command arguments
//
// OP0 always runs, OP1-OP6 only when that option is defined and ticked;
// mode "C" makes a failure abort the installation, "E" copies and renames
// only what exists, anything else ignores failures. The commands: UU (a line
// of the uninstall list), MD, CP, RN, RM (folders and files), CG, CI (menu
// groups and their items), CS (a launcher on the desktop), CR (a registry
// value), SI, SU, SS, ST (user services). "*" at the start of a path is the
// destination folder, "#" the system folder.
//
// While it runs, the uninstall list "UnInst.txt" is gathered and at the end
// written into the destination folder: the title, the destination folder,
// then what the installation made outside that folder ([DeleteLink(file)],
// [DeleteFile(#/name)], [DeleteValue(key,name)], [RemoveService(unit)]),
// then the UU lines and the groups' [DeleteGroup(group)] in script order.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "install/ProgramMenu.h"
#include "install/UserService.h"

// What a run asks of the installer's window.
class TInstallHost {
 public:
  virtual ~TInstallHost() = default;
  // The status line, painted at once.
  virtual void ShowStatus(const std::string& Text) = 0;
  // An information box, answered before the run goes on.
  virtual void ShowInformation(const std::string& Text) = 0;
  // The hourglass on or off.
  virtual void SetBusy(bool Busy) = 0;
};

// The installer's text for a language: a text holding "|" is a prefix, "|",
// the Norwegian part, "|" and the English part; language 1 keeps the prefix
// and the Norwegian part, language 2 the prefix and the English part. With
// a single "|" both languages keep the whole text after it. A text without
// "|" is unchanged.
std::string PickLanguageText(int Language, std::string_view Text);

// The lines of a script file as UTF-8, comment lines removed; false when
// the file cannot be read.
bool LoadScriptLines(const std::string& File, std::vector<std::string>& Lines);

// True when the line starts a section (at least two characters, the first
// ":").
bool IsSectionLine(std::string_view Line);
// The indexes of the lines of a section (after the first section line that
// begins with Name, up to the next section line); empty when it is missing.
std::vector<std::size_t> SectionLines(const std::vector<std::string>& Lines, std::string_view Name);

// A key of ":SETUP": the first line of the section that begins with Key
// (case-sensitive); the value is what follows the key and one more
// character, without leading blanks. False when the key is missing.
bool ReadSetupKey(const std::vector<std::string>& Lines, std::string_view Key, std::string& Value);

// The registry entry of a script's CR line: the first key is opened (and
// created) under HKEY_CURRENT_USER, the value written under
// HKEY_LOCAL_MACHINE\MachineKey. True when written.
bool WriteRegistryEntry(const std::string& UserKey, const std::string& MachineKey, const std::string& Name,
                        const std::string& Value);

struct TInstallOption {
  bool Defined = false;
  bool Ticked = false;
  std::int64_t Size = 0;  // kilobytes
  std::string Caption;
};

class TInstallScript {
 public:
  // Takes the comment-free lines and reads the ":SETUP" keys; ProgramFolder
  // is the folder of the running installer (the source folder unless the
  // script says otherwise). False when LANGUAGE:, TITLE: or DIR: is missing
  // or the language is not 1 or 2: MissingKey names the key.
  bool ReadSetup(std::vector<std::string> ScriptLines, const std::string& ProgramFolder);

  std::vector<std::string> Lines;
  std::string MissingKey;
  int Language = 1;
  bool Debug = false;
  std::string Title;
  std::string SourceDir;       // ends with '/'
  std::string DefaultDestDir;  // the DIR: value before its first "|"
  std::array<TInstallOption, 6> Options;

  // The space text for the destination field's text and the ticked options.
  std::string SpaceText(const std::string& DestField) const;

  // Runs ":START" and ":END" into the destination folder (normalised and
  // accepted by the caller), then writes the uninstall list and shows
  // "Installation done". False when the run was aborted (its box shown once,
  // no list written) or the list could not be written.
  bool Run(const std::string& DestDir);

  TInstallHost* Host = nullptr;
  // The folder the installer was started in (relative paths of MD, CI, CS
  // and SI are taken there).
  std::string CurrentDir;
  TUserServices Services;
  TProgramMenu Menu;

  bool Aborted = false;
  std::string AbortText;
  std::string DestFolder;                   // during and after a run, with '/'
  std::vector<std::string> UninstallList;   // title, folder, UU and group lines
  std::vector<std::string> OutsideEntries;  // what was made outside the folder
  std::vector<std::string> PendingMenuCommands;
  std::vector<std::string> DebugLog;

  void Log(const std::string& Text) { DebugLog.push_back(Text); }
  // Shows a status text and logs it.
  void Status(const std::string& Text);
  // The lines of the uninstall list as written.
  std::vector<std::string> UninstallLines() const;

 private:
  void RunLine(const std::string& Line);
  bool PrefixesAllow(const std::string& Line, std::size_t& Pos) const;
  void Fail(char Mode, const std::string& Text);
  void SendMenuCommands();
  // "*" (the destination folder), "#" (the system folder) and "~" (the
  // home folder) at the start of a path; a folder gets its '/'.
  std::string ExpandMarkers(const std::string& Text, bool IsFolder) const;
  // The same, and a relative path taken in the current folder.
  std::string ResolvePath(const std::string& Text, bool IsFolder) const;
  void RecordOutside(const std::string& Entry);

  void DoMakeDir(char Mode, const std::string& Args);
  void DoCopy(char Mode, const std::string& Args);
  void DoRename(char Mode, const std::string& Args);
  void DoDelete(char Mode, const std::string& Args);
  void DoShortcut(const std::string& Args);
  void DoRegistry(const std::string& Args);
  void DoService(const std::string& Command, const std::string& Args);
};
