/*
 * Interprets an installation script and leaves behind the list from which it can be undone.
 * ReadSetup must come first: it keeps the lines and takes language, title, source folder, default
 * destination and options from the :SETUP section. Run then goes through :START and :END, where
 * RunLine picks the language text, checks the option prefixes and passes the arguments to the
 * routine for the two-letter command. Those routines turn script names into paths with
 * ExpandMarkers and ResolvePath, report errors through Fail, which may abort the run, and note
 * outside changes with RecordOutside. UninstallLines finally joins these notes with the script's
 * own entries for UnInst.txt.
 */
#include "install/InstScript.h"

#include <cctype>
#include <filesystem>

#include "foundation/lib/Codepage.h"
#include "foundation/lib/ConfigFiles.h"
#include "foundation/lib/MyFile.h"
#include "foundation/lib/MyMath.h"
#include "install/InstLib.h"
#include "platform/registry/Registry.h"
#include "platform/registry/ShellFolders.h"

namespace fs = std::filesystem;

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

void SkipBlanks(const std::string& s, std::size_t& pos) {
  while (pos < s.size() && IsBlank(s[pos])) ++pos;
}

// The next field separated by blanks.
std::string NextField(const std::string& s, std::size_t& pos) {
  SkipBlanks(s, pos);
  const std::size_t start = pos;
  while (pos < s.size() && !IsBlank(s[pos])) ++pos;
  return s.substr(start, pos - start);
}

std::string RestText(const std::string& s, std::size_t pos) {
  return pos < s.size() ? TrimBlanks(s.substr(pos)) : std::string();
}

// Looks at a symbolic link itself, so a link whose target is gone still counts as existing.
bool Exists(const std::string& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

// Removes a file or a symbolic link (never a folder).
bool RemoveFileOrLink(const std::string& path) {
  std::error_code ec;
  const fs::file_status st = fs::symlink_status(path, ec);
  if (!fs::exists(st) || fs::is_directory(st)) return false;
  return fs::remove(path, ec) && !ec;
}

std::string WithSlash(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

}  // namespace

// The text before the first bar is common to both languages: "CP a|norsk|english" gives "CP
// aenglish" for language 2 and "CP anorsk" otherwise. With a single bar, just the bar is dropped.
// A leading bar means there is no common part.
std::string PickLanguageText(int Language, std::string_view Text) {
  const auto bar = Text.find('|');
  if (bar == std::string_view::npos) return std::string(Text);
  const std::string prefix(Text.substr(0, bar));
  const std::string_view rest = Text.substr(bar + 1);
  const auto bar2 = rest.find('|');
  if (bar2 == std::string_view::npos) return prefix + std::string(rest);
  return prefix + std::string(Language == 2 ? rest.substr(bar2 + 1) : rest.substr(0, bar2));
}

bool LoadScriptLines(const std::string& File, std::vector<std::string>& Lines) {
  Lines.clear();
  std::string bytes;
  if (!LoadStrFromFile(File, bytes)) return false;
  // The text becomes UTF-8 before it is split. Lines with '#' in the first column are left out, so
  // positions in Lines, and the LineNr values that Run logs, do not count them.
  for (std::string& line : SplitTextLines(Cp1252ToUtf8(bytes)))
    if (line.empty() || line.front() != '#') Lines.push_back(std::move(line));
  return true;
}

bool IsSectionLine(std::string_view Line) { return Line.size() >= 2 && Line.front() == ':'; }

// Returns positions rather than texts because Run logs line numbers. The name is compared as a
// prefix, and the first section that matches is used.
std::vector<std::size_t> SectionLines(const std::vector<std::string>& Lines, std::string_view Name) {
  std::vector<std::size_t> out;
  std::size_t i = 0;
  while (i < Lines.size() && !(IsSectionLine(Lines[i]) && Lines[i].compare(0, Name.size(), Name) == 0)) ++i;
  // The ++i steps over the heading. When no heading matched, i already equals the size and moves
  // past it, so the loop does not start and the result is empty.
  for (++i; i < Lines.size() && !IsSectionLine(Lines[i]); ++i) out.push_back(i);
  return out;
}

// Key includes its colon and must begin the line in the same letter case; the first match counts.
// True with an empty Value means the key is there without a value.
bool ReadSetupKey(const std::vector<std::string>& Lines, std::string_view Key, std::string& Value) {
  Value.clear();
  for (std::size_t i : SectionLines(Lines, ":SETUP")) {
    const std::string& line = Lines[i];
    if (line.compare(0, Key.size(), Key) != 0) continue;
    // One character after the key is taken as the separator and dropped, then further blanks are
    // skipped: "TITLE: My program" gives "My program".
    std::string value = line.size() > Key.size() + 1 ? line.substr(Key.size() + 1) : std::string();
    std::size_t start = 0;
    SkipBlanks(value, start);
    Value = value.substr(start);
    return true;
  }
  return false;
}

// The result reports the machine key alone; the outcome of opening the user key is ignored.
// DoRegistry records just the machine entry to match.
bool WriteRegistryEntry(const std::string& UserKey, const std::string& MachineKey, const std::string& Name,
                        const std::string& Value) {
  TRegistry user(TRegistryRoot::CurrentUser);
  user.OpenKey(UserKey, true);
  TRegistry machine(TRegistryRoot::LocalMachine);
  return machine.OpenKey(MachineKey, true) && machine.WriteString(Name, Value);
}

// ---------------------------------------------------------------------------
// Set-up

bool TInstallScript::ReadSetup(std::vector<std::string> ScriptLines, const std::string& ProgramFolder) {
  // Keeps the lines for Run. On failure MissingKey names the required key that was absent or, for
  // LANGUAGE:, unusable, and the fields read after that point are not updated.
  Lines = std::move(ScriptLines);
  MissingKey.clear();
  SourceDir = ProgramFolder;
  NormalizeDir(SourceDir);
  std::string value;
  Debug = ReadSetupKey(Lines, "DEBUG:", value) && TrimBlanks(value) == "ON";
  std::int32_t language = 0;
  if (!ReadSetupKey(Lines, "LANGUAGE:", value) || !ParseIntText(TrimBlanks(value), language) ||
      (language != 1 && language != 2)) {
    MissingKey = "LANGUAGE:";
    return false;
  }
  // Set before the title and the option captions, since both are chosen by language.
  Language = language;
  if (!ReadSetupKey(Lines, "TITLE:", value)) {
    MissingKey = "TITLE:";
    return false;
  }
  Title = PickLanguageText(Language, TrimBlanks(value));
  if (ReadSetupKey(Lines, "SOURCE:", value)) {
    // With the program in "/media/disk", "files" gives "/media/disk/files/"; a full path replaces
    // the program's folder altogether.
    NormalizeDir(value);
    if (IsFullPath(value))
      SourceDir = value;
    else
      SourceDir += value;
  }
  if (!ReadSetupKey(Lines, "DIR:", value)) {
    MissingKey = "DIR:";
    return false;
  }
  // Just the part before the first bar counts. Without a bar, find gives npos and substr takes the
  // whole value.
  DefaultDestDir = TrimBlanks(value.substr(0, value.find('|')));
  for (int n = 1; n <= 6; ++n) {
    TInstallOption& option = Options[static_cast<std::size_t>(n - 1)];
    // Clearing the option first keeps a setting of a previously read script from surviving when
    // this script does not define that number.
    option = {};
    if (!ReadSetupKey(Lines, "OP" + std::to_string(n) + ":", value)) continue;
    std::size_t pos = 0;
    const std::string on = NextField(value, pos);
    std::int64_t size = 0;
    ParseInt64Text(NextField(value, pos), size);
    option.Defined = true;
    option.Ticked = on == "ON";
    option.Size = size;
    // With language 2, "ON 2048 |Filer|Files" gives a ticked option of size 2048 with the caption
    // "Files". The tick needs exactly "ON"; another word leaves the option defined but unticked.
    option.Caption = PickLanguageText(Language, RestText(value, pos));
  }
  // Position 0 is the title. Run puts the destination at position 1, and UninstallLines relies on
  // this order.
  UninstallList = {Title};
  return true;
}

std::string TInstallScript::SpaceText(const std::string& DestField) const {
  std::int64_t freeBytes = 0;
  if (DestField.size() >= 2) {
    std::string folder = DestField;
    NormalizeDir(folder);
    fs::path p = FsPath(folder);
    std::error_code ec;
    // The destination may not exist yet, so the path is shortened until it names a folder: for
    // "/opt/app/" perhaps "/opt". The root is its own parent, which ends the loop there. When
    // nothing can be measured, 0 Mb is shown.
    if (p.is_absolute()) {
      while (!fs::is_directory(p, ec) && p.has_parent_path() && p.parent_path() != p) p = p.parent_path();
      const fs::space_info space = fs::space(p, ec);
      if (!ec) freeBytes = static_cast<std::int64_t>(space.available);
    }
  }
  std::int64_t required = 0;
  for (const TInstallOption& o : Options)
    if (o.Defined && o.Ticked) required += o.Size;
  // Option sizes are in kilobytes, free space is in bytes, hence one division here and two below.
  // Both round down: 5000 kilobytes shows as 4 Mb.
  const std::string need = std::to_string(required / 1024);
  const std::string have = std::to_string(freeBytes / 1024 / 1024);
  if (Language == 2) return "Space required is " + need + " Mb, space available is " + have + " Mb.";
  return "Plassbehov er " + need + " Mb, ledig plass er " + have + " Mb.";
}

// ---------------------------------------------------------------------------
// The run

void TInstallScript::Status(const std::string& Text) {
  if (Host) Host->ShowStatus(Text);
  Log(Text);
}

std::vector<std::string> TInstallScript::UninstallLines() const {
  std::vector<std::string> lines;
  lines.push_back(UninstallList.empty() ? Title : UninstallList.front());
  std::error_code ec;
  // Links are resolved so that the list names the real folder, and WithSlash makes sure of the
  // final '/'. If resolving fails, the path as given is written.
  fs::path folder = fs::weakly_canonical(fs::path(FsPath(DestFolder)), ec);
  lines.push_back(WithSlash(ec ? FsPath(DestFolder) : folder.string()));
  lines.insert(lines.end(), OutsideEntries.begin(), OutsideEntries.end());
  // The first two positions, title and destination, are already written above. A list of title,
  // folder and "x" with one outside entry E gives title, folder, E, "x".
  if (UninstallList.size() > 2) lines.insert(lines.end(), UninstallList.begin() + 2, UninstallList.end());
  return lines;
}

// Returns false when a line aborts the run or UnInst.txt cannot be written. What earlier lines
// have done is not undone, and an aborted run returns before the list is written.
bool TInstallScript::Run(const std::string& DestDir) {
  Aborted = false;
  AbortText.clear();
  DestFolder = DestDir;
  // After these two steps a non-blank destination has single slashes and a final '/'. The commands
  // append names directly and compare prefixes, so both depend on this form.
  NormalizeDir(DestFolder);
  DestFolder = FsPath(DestFolder);
  NormalizeDir(SourceDir);
  // Keeps the title and drops what an earlier run added, so that a second run does not repeat its
  // entries.
  UninstallList.resize(1, Title);
  UninstallList.push_back(DestFolder);
  OutsideEntries.clear();
  PendingMenuCommands.clear();
  // Messages from the service routines take the same way to the window and the log as those of the
  // script commands.
  Services.OnStatus = [this](const std::string& text) { Status(text); };

  // :END starts when :START is finished; an abort in the first section skips the second.
  for (const char* section : {":START", ":END"}) {
    for (std::size_t i : SectionLines(Lines, section)) {
      Log("LineNr " + std::to_string(i + 1) + " - " + Lines[i]);
      if (Host) Host->SetBusy(true);
      RunLine(Lines[i]);
      if (Host) Host->SetBusy(false);
      if (Aborted) break;
      Status("DONE");
    }
    if (Aborted) break;
  }
  if (Aborted) {
    if (Host) Host->ShowInformation(AbortText + " ABORTED");
    return false;
  }
  // A CG line sends the commands gathered before it, so those of the last group are still waiting
  // here.
  if (!PendingMenuCommands.empty()) {
    Log("Flushing DDE Lines");
    SendMenuCommands();
  }
  const std::string file = DestFolder + "UnInst.txt";
  // Written back in Windows-1252, the encoding LoadScriptLines expects of scripts.
  if (!ReplaceFileText(Utf8ToCp1252(JoinTextLines(UninstallLines())), file)) {
    if (Host)
      Host->ShowInformation(PickLanguageText(Language, "|Kunne ikke skrive |Could not write ") + file);
    return false;
  }
  if (Host) Host->ShowInformation("Installation done");
  return true;
}

// Reads the option list at the start of a line and leaves Pos behind it. A comma means "and": for
// "OP1,OP3 C CP" both options must be ticked, and Pos ends at 8, on the mode letter. OP0 sets no
// condition, OP7 to OP9 do not hold, and a line without a prefix is not run.
bool TInstallScript::PrefixesAllow(const std::string& Line, std::size_t& Pos) const {
  bool allow = true;
  for (;;) {
    if (Line.compare(Pos, 2, "OP") != 0 || Pos + 2 >= Line.size() ||
        !std::isdigit(static_cast<unsigned char>(Line[Pos + 2])))
      return false;
    const int n = Line[Pos + 2] - '0';
    if (n != 0) {
      const bool ticked = n <= 6 && Options[static_cast<std::size_t>(n - 1)].Defined &&
                          Options[static_cast<std::size_t>(n - 1)].Ticked;
      allow = allow && ticked;
    }
    // The end of the line counts as a blank. Limiting Pos to the length keeps the next compare in
    // range, so a list ending in a comma is refused there.
    const char separator = Pos + 3 < Line.size() ? Line[Pos + 3] : ' ';
    Pos = std::min(Pos + 4, Line.size());
    if (separator != ',') return allow;
  }
}

void TInstallScript::RunLine(const std::string& Line) {
  // The language is chosen before anything is parsed, so the bars may stand anywhere in the line,
  // even around a command.
  const std::string line = PickLanguageText(Language, Line);
  if (TrimBlanks(line).empty() || Utf8Length(line) < 4) return;
  std::size_t pos = 0;
  if (!PrefixesAllow(line, pos)) return;
  SkipBlanks(line, pos);
  if (pos >= line.size()) return;
  // In "OP1 C CP a.exe * Program" the mode is 'C' at position 4, the command is "CP" at 6, and the
  // arguments start at 9. Blanks between these parts are optional. A command that is not known
  // below does nothing.
  const char mode = line[pos++];
  SkipBlanks(line, pos);
  const std::string command = line.substr(pos, 2);
  pos = std::min(pos + 2, line.size());
  SkipBlanks(line, pos);
  const std::string args = line.substr(pos);

  if (command == "UU") {
    const std::string text = TrimBlanks(args);
    if (!text.empty()) UninstallList.push_back(text);
  } else if (command == "MD") {
    DoMakeDir(mode, args);
  } else if (command == "CP") {
    DoCopy(mode, args);
  } else if (command == "RN") {
    DoRename(mode, args);
  } else if (command == "RM") {
    DoDelete(mode, args);
  } else if (command == "CG") {
    const std::string group = TrimBlanks(args);
    Status("Create ProgramGroup " + group);
    if (group.empty()) return;
    // The previous group is sent before a new one begins, so each batch starts with its own
    // CreateGroup and the CI lines that follow are added to it.
    if (!PendingMenuCommands.empty()) SendMenuCommands();
    PendingMenuCommands.push_back("[CreateGroup(" + group + ")]");
    UninstallList.push_back("[DeleteGroup(" + group + ")]");
  } else if (command == "CI") {
    std::size_t p = 0;
    const std::string target = NextField(args, p);
    const std::string caption = RestText(args, p);
    PendingMenuCommands.push_back("[AddItem(" + ResolvePath(target, false) + "," + caption + ")]");
    Status("Create Icon " + caption);
  } else if (command == "CS") {
    DoShortcut(args);
  } else if (command == "CR") {
    DoRegistry(args);
  } else if (command == "SI" || command == "SU" || command == "SS" || command == "ST") {
    DoService(command, args);
  }
}

// Mode 'C' makes an error end the run; with another mode it is logged and the script goes on. The
// first text is kept, since a later call finds Aborted already set.
void TInstallScript::Fail(char Mode, const std::string& Text) {
  Log(Text);
  if (Mode != 'C' || Aborted) return;
  Aborted = true;
  AbortText = Text;
}

void TInstallScript::SendMenuCommands() {
  // The mark is set just before use because it depends on the destination of the current run.
  Menu.Mark = InstallationMark(DestFolder);
  const bool ok = Menu.Execute(PendingMenuCommands);
  // Cleared even after a failure, so that the next group does not send the same commands again. A
  // failure is shown to the user but does not abort the run.
  PendingMenuCommands.clear();
  if (!ok && Host) Host->ShowInformation("Could not make icons in the program manager! ");
}

// Expands a leading "*" (destination), "#" (system folder) or "~" (home). With the destination
// "/opt/app/", "*\bin" gives "/opt/app/bin/" as a folder.
std::string TInstallScript::ExpandMarkers(const std::string& Text, bool IsFolder) const {
  std::string t = TrimBlanks(Text);
  // Remembers whether the text is a path. Slashes are unified just for paths, so a plain service
  // argument such as "a\b" keeps its backslash.
  bool path = IsFolder;
  if (!t.empty() && t.front() == '*') {
    std::string rest = t.substr(1);
    // The destination already ends with '/', so the separator after the star is dropped.
    if (!rest.empty() && (rest.front() == '\\' || rest.front() == '/')) rest.erase(0, 1);
    t = DestFolder + rest;
    // A folder ends with '/'; another path only when it names a folder.
    if (!IsFolder && IsDirectoryPath(FsPath(t))) IsFolder = true;
    path = true;
  } else if (!t.empty() && t.front() == '#') {
    ExpandWinDirMarker(t);
    path = true;
  } else if (t == "~" || t.rfind("~/", 0) == 0) {
    t = HomeFolder() + t.substr(1);
    path = true;
  }
  // ExpandWinDirMarker strips separators from the end, so "#" arrives here without one; a folder
  // needs it back because DoCopy appends the file name directly.
  if (IsFolder && !t.empty() && t.back() != '/' && t.back() != '\\') t += '/';
  return path ? FsPath(t) : t;
}

std::string TInstallScript::ResolvePath(const std::string& Text, bool IsFolder) const {
  std::string path = ExpandMarkers(Text, IsFolder);
  // A relative path is taken from CurrentDir when that is set, and otherwise stays relative. A
  // possible double '/' from joining is removed by FsPath.
  if (!path.empty() && !IsFullPath(path) && !CurrentDir.empty()) path = FsPath(CurrentDir + "/" + path);
  return path;
}

// A repeated entry is dropped and the first keeps its place, so a script that does the same thing
// twice yields one uninstall step.
void TInstallScript::RecordOutside(const std::string& Entry) {
  for (const std::string& e : OutsideEntries)
    if (e == Entry) return;
  OutsideEntries.push_back(Entry);
}

void TInstallScript::DoMakeDir(char Mode, const std::string& Args) {
  // Unlike the other commands, MD does nothing at all with another mode, so its errors always
  // abort the run.
  if (Mode != 'C') return;
  std::size_t p = 0;
  const std::string folder = ResolvePath(NextField(Args, p), true);
  if (folder.empty() || !CreateDirPath(folder)) Fail(Mode, "Error creating directory " + folder);
}

void TInstallScript::DoCopy(char Mode, const std::string& Args) {
  std::size_t p = 0;
  const std::string file = TrimBlanks(NextField(Args, p));
  const std::string destination = NextField(Args, p);
  Status("Copying " + RestText(Args, p));
  std::string expanded = file;
  ExpandWinDirMarker(expanded);
  // A full path or "#" name is used as it is; other names are looked for under the source folder.
  const std::string source = FsPath(IsFullPath(FsPath(expanded)) ? expanded : SourceDir + expanded);
  // The target keeps the file's name without leading dots and separators:
  // "..\x" comes from the source's parent folder into the destination as x.
  const std::string name = file.substr(std::min(file.find_first_not_of(" ./\\"), file.size()));
  // Subfolders stay in the name: "sub\x.dll" with "*" goes to "sub/x.dll" under the destination. A
  // name of nothing but dots and separators is empty here and ends in the error below.
  const std::string target = FsPath(ResolvePath(destination, true) + name);
  std::error_code ec;
  if (name.empty() || !fs::is_regular_file(source, ec)) {
    Fail(Mode, "Could not find " + source);
    return;
  }
  if (!CopyFileOverwrite(source, target)) {
    Fail(Mode, "Could not copy " + source);
    return;
  }
  // A file copied into the system folder is recorded for the uninstaller
  // with its size and digest, so that only this very copy is removed.
  const std::string system = FsPath(GetWindowsDir());
  // Both folders end with '/', so a neighbour with a longer name does not match. A file within the
  // destination is not recorded even if that folder lies inside the system folder. For "x.so" the
  // entry begins "[DeleteFile(#/x.so,".
  if (target.rfind(system, 0) == 0 && target.rfind(DestFolder, 0) != 0)
    RecordOutside("[DeleteFile(#/" + target.substr(system.size()) + "," + FileFingerprint(target) + ")]");
}

void TInstallScript::DoRename(char Mode, const std::string& Args) {
  std::size_t p = 0;
  // Both names are taken below the destination, and the markers "*", "#" and "~" are not expanded
  // here.
  const std::string oldPath = FsPath(DestFolder + NextField(Args, p));
  const std::string newPath = FsPath(DestFolder + NextField(Args, p));
  Status("Rename" + oldPath);
  if (!Exists(oldPath)) {
    Fail(Mode, "Could not find " + oldPath);
    return;
  }
  std::error_code ec;
  if (Exists(newPath) && !RemoveFileOrLink(newPath)) {
    Fail(Mode, "Could not rename " + oldPath + " to " + newPath);
    return;
  }
  fs::rename(oldPath, newPath, ec);
  if (ec) Fail(Mode, "Could not rename " + oldPath + " to " + newPath);
}

void TInstallScript::DoDelete(char Mode, const std::string& Args) {
  std::size_t p = 0;
  const std::string file = TrimBlanks(NextField(Args, p));
  Status("Deleting " + file);
  std::string expanded = file;
  // False for a blank name. Without this check the path would be the destination folder itself.
  const bool named = ExpandWinDirMarker(expanded);
  const std::string path = FsPath(IsFullPath(FsPath(expanded)) ? expanded : DestFolder + expanded);
  if (!named || !RemoveFileOrLink(path)) Fail(Mode, "Could not delete " + file);
}

void TInstallScript::DoShortcut(const std::string& Args) {
  std::size_t p = 0;
  const std::string target = ResolvePath(NextField(Args, p), false);
  const std::string description = RestText(Args, p);
  Status("Create ShortCut " + description);
  // Place 0 is the desktop. No mode is passed to this routine, so a shortcut that cannot be made
  // leaves no entry and does not abort the run.
  const std::string file = CreateShortcut(target, 0, "", description, "", "");
  // The launcher carries the installation's mark: the uninstaller removes
  // no launcher without it.
  if (!file.empty() && AddInstallationMark(file, DestFolder)) RecordOutside("[DeleteLink(" + file + ")]");
}

void TInstallScript::DoRegistry(const std::string& Args) {
  // Four fields separated by commas, taken as written; the value is the rest.
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (int i = 0; i < 3; ++i) {
    const auto comma = Args.find(',', start);
    // With fewer than three commas nothing is written or recorded. Commas after the third belong
    // to the value: "a,b,c,d,e" has the value "d,e".
    if (comma == std::string::npos) return;
    fields.push_back(Args.substr(start, comma - start));
    start = comma + 1;
  }
  std::string value = Args.substr(start);
  // Just "*" is expanded in a value; "#" and "~" stay as written. The quotes around the value are
  // added to both the registry and the recorded entry, so the two can be compared.
  if (!value.empty() && value.front() == '*') value = ExpandMarkers(value, false);
  // The value written is recorded too: the uninstaller removes the value
  // only while it still holds it.
  if (WriteRegistryEntry(fields[0], fields[1], fields[2], "\"" + value + "\""))
    RecordOutside("[DeleteValue(" + NormalizeRegistryKey(fields[1]) + "," + fields[2] + ",\"" + value +
                  "\")]");
}

void TInstallScript::DoService(const std::string& Command, const std::string& Args) {
  // SI takes the program with its arguments in double quotes, or the
  // program alone.
  std::string program;
  std::vector<std::string> arguments;
  std::size_t p = 0;
  SkipBlanks(Args, p);
  // For "svc -p 80" in quotes followed by Web server, the program is svc, the arguments are -p and
  // 80, and the text is Web server. Without a closing quote the rest of the line is the command
  // and the text is empty.
  if (Command == "SI" && p < Args.size() && Args[p] == '"') {
    const auto close = Args.find('"', p + 1);
    const std::string quoted =
        Args.substr(p + 1, close == std::string::npos ? std::string::npos : close - p - 1);
    p = close == std::string::npos ? Args.size() : close + 1;
    arguments = SplitCommandText(quoted);
    if (!arguments.empty()) {
      program = arguments.front();
      arguments.erase(arguments.begin());
    }
  } else {
    program = NextField(Args, p);
  }
  const std::string text = RestText(Args, p);
  Status("Install Service " + program + " " + text);
  if (program.empty()) return;
  if (Command == "SI") {
    std::vector<std::string> command{ResolvePath(program, false)};
    // Arguments have their markers expanded but are not joined to CurrentDir, which would turn
    // "-p" into a path.
    for (const std::string& a : arguments) command.push_back(ExpandMarkers(a, false));
    std::string unit;
    Services.Mark = InstallationMark(DestFolder);
    Services.Install(command, text, unit);
    // The unit file on disk decides, not the result of Install, so a service that was written but
    // failed later is still recorded for removal.
    if (!unit.empty() && Exists(TUserServices::UnitFolder() + "/" + unit))
      RecordOutside("[RemoveService(" + unit + ")]");
  } else if (Command == "SU") {
    // The remaining commands pass a service name, so CurrentDir is not put in front of it as it is
    // for the program of SI.
    Services.Remove(ExpandMarkers(program, false));
  } else if (Command == "SS") {
    Services.StartAndWait(ExpandMarkers(program, false));
  } else {
    Services.StopAndWait(ExpandMarkers(program, false));
  }
}
