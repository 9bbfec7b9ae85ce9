#pragma once
// The installer's routines that touch the desktop and the file system:
// launchers, the system and temporary folders, folder and file names, and
// copying with overwrite.
//
// Paths in scripts and in the uninstall list may use '\' or '/'; a full path
// begins with '/'. "~" at the start of a folder stands for the home folder.
// The system folder (the "#" marker of scripts) is the installer's setting
// "SystemFolder" in $XDG_CONFIG_HOME/Brimvalden/Install.cfg, by default
// "~/.local/lib".

#include <string>
#include <string_view>
#include <vector>

// The installer's settings file.
std::string InstallerSettingsFile();
// The folder of the installer's debug log: $XDG_STATE_HOME/Install.
std::string InstallerStateFolder();

// The system folder, ending with '/' (the default when the setting is
// blank).
std::string GetWindowsDir();
// The temporary folder ($TMPDIR, else /tmp), ending with '/'.
std::string GetTempDir();

// Always true. A blank text is left unchanged; otherwise the text is
// trimmed of blanks, every '\' becomes '/', a leading "~" (alone or before
// '/') becomes the home folder, and '/' is added when missing.
bool NormalizeDir(std::string& Folder);

// False for a blank text. Otherwise removes line breaks, blanks, '\' and
// '/' from the end and line breaks, blanks and '\' from the start (a leading
// '/' makes a full path and stays; at least one character is kept), then
// replaces the first "#" by the system folder (with its '/'); both steps are
// repeated until no "#" is left after the folders put in. True.
bool ExpandWinDirMarker(std::string& Name);

// A path for the file system: every '\' becomes '/' and runs of '/' become
// one.
std::string FsPath(std::string_view Path);
// True when the path begins with '/'.
bool IsFullPath(std::string_view Path);
// The text without blanks and control characters at either end.
std::string TrimBlanks(std::string_view Text);

// A destination the installer accepts: a full path (after NormalizeDir)
// other than "/" and the home folder itself.
bool IsAcceptableDestination(const std::string& NormalizedFolder);

// Copies Source over Target: an existing Target (a file or a symbolic link)
// is deleted first, and the copy becomes a normal file: the source's
// permissions plus the owner's write permission (a program stays
// executable). True when copied.
bool CopyFileOverwrite(const std::string& Source, const std::string& Target);

// Writes a launcher (a desktop entry of type Application, made executable)
// for Target with its arguments and working folder (the target's folder
// when blank), named Name. True when written.
bool WriteLauncher(const std::string& File, const std::string& Name, const std::string& Target,
                   const std::vector<std::string>& Arguments, const std::string& WorkFolder);

// The Exec value of a launcher: each argument quoted by the desktop-entry
// rules where it needs it, '%' doubled, then escaped as a string value.
std::string LauncherExec(const std::vector<std::string>& Command);
// A string value of a desktop entry: '\', line breaks and tabs escaped.
std::string DesktopEntryString(std::string_view Text);

// Splits a command text at blanks; double quotes group blanks into one
// argument and are removed.
std::vector<std::string> SplitCommandText(std::string_view Text);

// Creates a launcher of Target and returns the path of the file written
// (empty when none). Place 0 is the desktop folder, 3 the applications
// folder, 4 the folder SubFolder itself; places 1 and 2 have no folder here
// and write nothing. For places 0 and 3 a non-blank SubFolder is put between
// the folder and the name (it is not created). The file is named after the
// target's file name with its extension replaced by ".desktop"; the name
// shown is Description (the target's file name when blank).
std::string CreateShortcut(const std::string& Target, int Place, const std::string& SubFolder,
                           const std::string& Description, const std::string& Arguments,
                           const std::string& WorkFolder);

// The mark of what an installation writes outside its folder (launchers,
// menu files, user units): the line "X-Brimvalden-Installation=" and the
// installation folder (without a trailing '/'). The uninstaller removes
// such a file only when it carries the mark of its own folder.
std::string InstallationMark(const std::string& Folder);
// Adds the mark of Folder as the file's last line; true when written.
bool AddInstallationMark(const std::string& File, const std::string& Folder);
// True when the file (a regular file, not a link) holds the mark of Folder
// as a line of its own, or inside an XML comment of its own line.
bool CarriesInstallationMark(const std::string& File, const std::string& Folder);

// The size and SHA-256 digest (lower-case hexadecimal) of a regular file, as
// "size,digest"; empty when it cannot be read.
std::string FileFingerprint(const std::string& File);

// A text as part of a file name: ASCII letters and digits stay, every other
// byte becomes '_' and two hexadecimal digits, so that two texts never give
// the same part and the part holds no '-'.
std::string FileNamePart(std::string_view Text);
