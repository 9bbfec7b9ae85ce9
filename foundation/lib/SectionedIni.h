#pragma once
// An ini file with sections, as the settings files of several screens are
// written ("CONFIG\SiloDisplay.cfg" and the like):
//
//   [Display1]
//   Display=STANDARD
//   x=0
//
// Sections and keys are found without regard to case, and keys and values
// are trimmed. Whatever the program does not change stays as it was: other
// sections, other keys, comment and blank lines, and their order. A key
// written that is missing goes after the last entry of its section; a
// section written that is missing goes at the end of the file.
//
// The lines are held in memory; UpdateFile writes them, and only when they
// changed. The file is Windows-1252 with CR LF line ends; in memory every
// line is UTF-8. The file name is a path in the system's form
// ("CONFIG\SiloDisplay.cfg", relative to the working folder) or a local path.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TSectionedIniFile {
 public:
  // Loads the file when it exists, else starts empty.
  explicit TSectionedIniFile(std::string fileName);
  // Lines taken from Text; no file name, so UpdateFile writes nothing.
  static TSectionedIniFile FromText(std::string_view text);

  bool SectionExists(std::string_view section) const;
  bool ValueExists(std::string_view section, std::string_view key) const;
  // The section names in file order, as written in the file.
  std::vector<std::string> Sections() const;

  // The value, or Default when the section or key is missing.
  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view defaultText) const;
  // A whole number (blanks around it allowed); Default when the key is
  // missing or its value is no whole number that fits in 32 bits.
  std::int32_t ReadInteger(std::string_view section, std::string_view key,
                           std::int32_t defaultValue) const;
  // "1", "True" or "Yes" (any case) are true, "0", "False" and "No" false;
  // Default for a missing key and any other value.
  bool ReadBool(std::string_view section, std::string_view key, bool defaultValue) const;

  // Sets the key's value (its line replaced in place, or added).
  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view key, std::int32_t value);
  // Written as "1" or "0".
  void WriteBool(std::string_view section, std::string_view key, bool value);

  // Writes the lines to the file when they changed since it was loaded or
  // last written; true when nothing needed writing or the write succeeded.
  bool UpdateFile();

  // The lines as one text, each followed by CR LF.
  std::string Text() const;
  const std::string& FileName() const { return fileName_; }

 private:
  struct TextTag {};
  TSectionedIniFile(TextTag, std::string_view text);

  // The index of the section's header line; -1 when missing.
  std::int32_t FindSection(std::string_view section) const;
  // The index of the key's line within the section whose header is at
  // Header; -1 when missing.
  std::int32_t FindKey(std::int32_t header, std::string_view key) const;
  // The index after the section's last line (the next header, or the end).
  std::int32_t SectionEnd(std::int32_t header) const;

  std::string fileName_;
  std::string savedText_;
  std::vector<std::string> lines_;
};
