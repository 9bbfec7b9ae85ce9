#pragma once
// The client's two kinds of small settings files below "CONFIG\":
//
// * TConfigFile: a value-per-line file, read back in the order in which it
//   was written ("LANG.CFG", "ServerIP.cfg", "ServerPort.CFG",
//   "Connection.cfg", "BKPath.CFG").
// * TIniFile: key=value lines without sections, one file per screen,
//   device or module, also used over settings texts fetched from the server.
//
// Both hold their lines in memory and write them back only when destroyed,
// and only when their text changed. Files are Windows-1252 with CR LF line
// ends; in memory every line is UTF-8. File names are paths in the system's
// form ("CONFIG\LANG.CFG", relative to the working folder) or local paths.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The settings folder, relative to the working folder; callers build file
// names as this folder plus a file name.
extern std::string SettingsFolder;  // "CONFIG\"

// Splits a text into lines as the line list does: CR LF, LF or a lone CR end
// a line; a line end at the very end adds no empty line.
std::vector<std::string> SplitTextLines(std::string_view text);
// Joins lines as the line list's text: every line followed by CR LF.
std::string JoinTextLines(const std::vector<std::string>& lines);

// Writes Bytes as the whole file (a path in the system's form or a local
// path) through a temporary file beside it and a rename, so that a failed
// write leaves the previous file as it was. True when written.
bool ReplaceFileText(std::string_view bytes, std::string_view path);

// ---------------------------------------------------------------------------

class TConfigFile {
 public:
  // Mode 'R' loads the file when it exists, else starts empty; any other
  // mode (callers use 'C') starts empty. Read index 0.
  TConfigFile(std::string fileName, char mode);
  // Saves the lines when they changed and are not blank (see Save).
  ~TConfigFile();
  TConfigFile(const TConfigFile&) = delete;
  TConfigFile& operator=(const TConfigFile&) = delete;

  bool AddLine(const std::string& text);
  bool AddInt(std::int32_t value);
  bool AddWord(std::uint16_t value);

  // Text = the line at the read index, or Default when no line is left; the
  // read index advances in both cases.
  bool ReadNext(std::string& text, const std::string& defaultText);
  // The same with ParseIntText; a line that is not a number gives 0.
  bool ReadNextInt(std::int32_t& value, std::int32_t defaultValue);
  // The same with ParseWordText; a line that is not a number gives 0.
  bool ReadNextWord(std::uint16_t& value, std::uint16_t defaultValue);

  // Removes a line equal to Text (ignoring case), sorts the rest
  // alphabetically (ignoring case) and puts Text first: the last used value
  // first, the others in alphabetical order.
  void PutFirst(const std::string& text);

  // The lines in memory.
  std::vector<std::string> Lines;

  const std::string& FileName() const { return fileName_; }
  std::int32_t ReadIndex() const { return readIndex_; }
  // The lines as one text, each followed by CR LF.
  std::string Text() const { return JoinTextLines(Lines); }

 private:
  std::string fileName_;
  std::string loadedText_;
  std::int32_t readIndex_ = 0;
};

// ---------------------------------------------------------------------------

class TIniFile {
 public:
  // Loads the file when it exists, else starts empty.
  explicit TIniFile(std::string fileName);
  // Lines taken from Text; no file name, so it is never saved.
  static TIniFile CreateFromText(std::string_view text);
  // No file name and no lines.
  static TIniFile CreateEmpty();
  // Saves the lines when they changed, the file name is not blank and the
  // text is not blank.
  ~TIniFile();
  TIniFile(const TIniFile&) = delete;
  TIniFile& operator=(const TIniFile&) = delete;

  // Finds the first entry of Key (trimmed as keys are, compared without
  // case). Value is the entry's value with its continuation lines joined by
  // CR LF; LastIndex the index of the entry's last line.
  bool FindKey(std::string_view key, std::string& value, std::int32_t& lastIndex) const;
  // The value; false (Value empty) when the key is missing.
  bool ReadValue(std::string_view key, std::string& value) const;
  // Replaces the whole entry of Key by the line Key=Value, or appends it.
  bool WriteValue(std::string_view key, std::string_view value);

  std::string GetStr(std::string_view key, std::string_view defaultText) const;
  void PutStr(std::string_view key, std::string_view text);
  std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) const;
  void PutInt(std::string_view key, std::int32_t value);
  double GetFloat(std::string_view key, double defaultValue) const;
  // Written with 9 decimals and the system decimal separator.
  void PutFloat(std::string_view key, double value);
  // True when the value is "TRUE" in any case; Default only for a missing
  // key.
  bool GetBool(std::string_view key, bool defaultValue) const;
  // Writes "True" or "False".
  void PutBool(std::string_view key, bool flag);

  // The lines as one text, each followed by CR LF.
  std::string GetTextStr() const { return JoinTextLines(Lines); }
  // Replaces the lines by those of Text.
  void SetTextStr(std::string_view text) { Lines = SplitTextLines(text); }
  // Writes the lines to a file now (Windows-1252, CR LF), replacing it
  // whole; true when written.
  bool SaveToFile(const std::string& fileName) const;

  // The lines in memory.
  std::vector<std::string> Lines;

  const std::string& FileName() const { return fileName_; }

 private:
  struct TextTag {};
  TIniFile(TextTag, std::string_view text);
  TIniFile(TextTag);

  std::string fileName_;
  std::string loadedText_;
};
