/*
 * Reads settings text files into a list of lines, lets callers change that list, and writes it
 * back when the owning object is destroyed. TConfigFile treats the lines as a sequence read in
 * order, while TIniFile finds key=value entries among them. Both keep the text as loaded beside
 * the live lines, and their destructors save only when the two differ. Text is UTF-8 in the lists
 * and is converted to and from Windows-1252 at the file. Each save replaces the file through a
 * temporary file and a rename.
 */
#include "foundation/lib/ConfigFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyFile.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/WorkFolder.h"
#include "foundation/lib/uLogging.h"

std::string SettingsFolder = "CONFIG\\";

namespace {

// The lines of a settings file, or none when it does not exist or cannot be
// read.
std::vector<std::string> LoadLines(const std::string& fileName) {
  std::string bytes;
  if (StrIsBlank(fileName) || !LoadStrFromFile(fileName, bytes)) return {};
  return SplitTextLines(Cp1252ToUtf8(bytes));
}

// Writes the lines as a Windows-1252 file with CR LF line ends, creating its
// folder when it is missing. True when written.
bool SaveLines(const std::vector<std::string>& lines, const std::string& fileName) {
  const std::string local = LocalPath(fileName);
  const std::size_t cut = local.find_last_of('/');
  // A path without a slash, or with its only slash at the start, has no folder to create. A
  // failure here is not tested, because the write below then fails and reports it.
  if (cut != std::string::npos && cut > 0) CreateDirPath(local.substr(0, cut));
  return ReplaceFileText(Utf8ToCp1252(JoinTextLines(lines)), local);
}

// The save on destroy shared by both classes: only a changed text is
// written, never a blank one (so an existing file is never emptied). Returns
// false only when a write was tried and failed.
bool SaveOnDestroy(const std::vector<std::string>& lines, const std::string& loadedText,
                   const std::string& fileName) {
  if (StrIsBlank(fileName)) return true;
  const std::string text = JoinTextLines(lines);
  // Both sides come from JoinTextLines, so a file that merely uses other line ends does not count
  // as changed.
  if (text == loadedText) return true;
  if (StrIsBlank(text)) {
    DebugError("Inifile.Destroy: Saving to " + fileName + " aborted because of empty string");
    return true;
  }
  return SaveLines(lines, fileName);
}

// A key as keys compare: trimmed (leading blanks and commas, trailing blanks)
// and in capitals.
std::string KeyForm(std::string_view key) { return UpperText(TrimText(key)); }

}  // namespace

// Takes CR LF, a lone CR or a lone LF as one line end. In "a\r\nb" the CR at index 1 closes "a",
// the LF is stepped over and the next line starts at index 3. A line end at the very end adds no
// empty last line, but empty lines in between are kept.
std::vector<std::string> SplitTextLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      lines.emplace_back(text.substr(start, i - start));
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      start = ++i;
    } else {
      ++i;
    }
  }
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

std::string JoinTextLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) {
    text += line;
    text += "\r\n";
  }
  return text;
}

// Builds the new content beside the target and then renames it, so a failed write leaves the old
// file as it was. The temporary file must stay in the target's folder, since a rename does not
// work across file systems. Each failure after the path check removes the temporary file and
// returns false.
bool ReplaceFileText(std::string_view bytes, std::string_view path) {
  const std::string local = LocalPath(path);
  if (local.empty() || local.back() == '/') return false;
  const std::string temp = local + ".~new";
  // The new text keeps the rights of the file it replaces (a file only its
  // owner may read stays so from the first byte written).
  struct stat old {};
  if (::stat(local.c_str(), &old) == 0) {
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    // The umask cannot narrow the rights set by fchmod, unlike those passed to open. Owner read
    // and write are added so that the file can be opened again for writing: a target with 0444
    // gives 0644.
    if (fd < 0 || ::fchmod(fd, (old.st_mode & 07777) | S_IRUSR | S_IWUSR) != 0) {
      if (fd >= 0) ::close(fd);
      std::remove(temp.c_str());
      return false;
    }
    ::close(fd);
  }
  if (!SaveStrToFile(bytes, temp)) {
    std::remove(temp.c_str());
    return false;
  }
  if (std::rename(temp.c_str(), local.c_str()) != 0) {
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// TConfigFile

TConfigFile::TConfigFile(std::string fileName, char mode) : fileName_(std::move(fileName)) {
  // With any other mode the list starts empty and the file is not read, so lines added later
  // replace its whole content. If none are added, the destructor sees no change and leaves the
  // file alone.
  if (mode == 'R') Lines = LoadLines(fileName_);
  loadedText_ = JoinTextLines(Lines);
}

TConfigFile::~TConfigFile() {
  // An exception leaving a destructor would end the program, so it is caught and logged like a
  // failed write.
  try {
    if (!SaveOnDestroy(Lines, loadedText_, fileName_))
      DebugError("TConfigFile.Destroy: failed to save " + fileName_);
  } catch (...) {
    DebugError("TConfigFile.Destroy: failed to save " + fileName_);
  }
}

bool TConfigFile::AddLine(const std::string& text) {
  Lines.push_back(text);
  return true;
}

bool TConfigFile::AddInt(std::int32_t value) { return AddLine(IntText(value)); }

bool TConfigFile::AddWord(std::uint16_t value) { return AddLine(WordText(value)); }

bool TConfigFile::ReadNext(std::string& text, const std::string& defaultText) {
  if (readIndex_ >= 0 && static_cast<std::size_t>(readIndex_) < Lines.size())
    text = Lines[static_cast<std::size_t>(readIndex_)];
  else
    text = defaultText;
  // The position moves on even past the last line, so each call uses up one place whether it gave
  // a line or the default.
  ++readIndex_;
  return true;
}

bool TConfigFile::ReadNextInt(std::int32_t& value, std::int32_t defaultValue) {
  // Must be worked out before ReadNext, which moves the position. The default stands only for a
  // line that is not there; a line that is there but does not parse gives 0.
  const bool present = readIndex_ >= 0 && static_cast<std::size_t>(readIndex_) < Lines.size();
  std::string line;
  ReadNext(line, std::string());
  if (!present) {
    value = defaultValue;
  } else if (!ParseIntText(line, value)) {
    value = 0;
  }
  return true;
}

bool TConfigFile::ReadNextWord(std::uint16_t& value, std::uint16_t defaultValue) {
  const bool present = readIndex_ >= 0 && static_cast<std::size_t>(readIndex_) < Lines.size();
  std::string line;
  ReadNext(line, std::string());
  if (!present) {
    value = defaultValue;
  } else if (!ParseWordText(line, value)) {
    value = 0;
  }
  return true;
}

// Moves a text to the front and sorts the others without regard to case. With lines b, A, c,
// putting "C" first removes c, sorts the rest to A, b and gives C, A, b. Only the first equal line
// is removed.
void TConfigFile::PutFirst(const std::string& text) {
  const std::string upper = UpperText(text);
  const auto same = std::find_if(Lines.begin(), Lines.end(),
                                 [&](const std::string& line) { return UpperText(line) == upper; });
  if (same != Lines.end()) Lines.erase(same);
  std::stable_sort(Lines.begin(), Lines.end(), [](const std::string& a, const std::string& b) {
    return UpperText(a) < UpperText(b);
  });
  Lines.insert(Lines.begin(), text);
}

// ---------------------------------------------------------------------------
// TIniFile

TIniFile::TIniFile(std::string fileName) : fileName_(std::move(fileName)) {
  Lines = LoadLines(fileName_);
  loadedText_ = JoinTextLines(Lines);
}

// Sets no file name, so the destructor has nowhere to save and changes stay in memory.
TIniFile::TIniFile(TextTag, std::string_view text) {
  Lines = SplitTextLines(text);
  loadedText_ = JoinTextLines(Lines);
}

TIniFile::TIniFile(TextTag) {}

TIniFile TIniFile::CreateFromText(std::string_view text) { return TIniFile(TextTag{}, text); }

TIniFile TIniFile::CreateEmpty() { return TIniFile(TextTag{}); }

TIniFile::~TIniFile() {
  // A failed write is dropped: settings are never worth a failure on exit.
  try {
    SaveOnDestroy(Lines, loadedText_, fileName_);
  } catch (...) {
  }
}

// Returns the first entry whose key matches in KeyForm; later duplicates are not reached. Lines
// without '=' belong to the entry above them: for "K=1", "2", "X=3" the key K gives "1\r\n2" and
// lastIndex 1. Without a match the value is empty and lastIndex is left untouched.
bool TIniFile::FindKey(std::string_view key, std::string& value, std::int32_t& lastIndex) const {
  value.clear();
  const std::string wanted = KeyForm(key);
  const std::size_t n = Lines.size();
  for (std::size_t i = 0; i < n; ++i) {
    const std::string& line = Lines[i];
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    if (KeyForm(std::string_view(line).substr(0, eq)) != wanted) continue;
    // The entry: its key line and every following line without '='.
    std::string joined = line.substr(eq + 1);
    std::size_t last = i;
    while (last + 1 < n && Lines[last + 1].find('=') == std::string::npos) {
      ++last;
      joined += "\r\n";
      joined += Lines[last];
    }
    value = TrimText(joined);
    lastIndex = static_cast<std::int32_t>(last);
    return true;
  }
  return false;
}

bool TIniFile::ReadValue(std::string_view key, std::string& value) const {
  std::int32_t last = 0;
  return FindKey(key, value, last);
}

bool TIniFile::WriteValue(std::string_view key, std::string_view value) {
  std::string line(key);
  line += '=';
  line += value;
  std::string old;
  std::int32_t last = 0;
  if (FindKey(key, old, last)) {
    // Find the entry's first line again: the key line at or before LastIndex.
    std::size_t first = static_cast<std::size_t>(last);
    while (Lines[first].find('=') == std::string::npos) --first;
    Lines.erase(Lines.begin() + static_cast<std::ptrdiff_t>(first) + 1,
                Lines.begin() + static_cast<std::ptrdiff_t>(last) + 1);
    Lines[first] = std::move(line);
  } else {
    Lines.push_back(std::move(line));
  }
  return true;
}

std::string TIniFile::GetStr(std::string_view key, std::string_view defaultText) const {
  std::string value;
  if (ReadValue(key, value)) return value;
  return std::string(defaultText);
}

void TIniFile::PutStr(std::string_view key, std::string_view text) { WriteValue(key, text); }

std::int32_t TIniFile::GetInt(std::string_view key, std::int32_t defaultValue) const {
  std::string text;
  std::int32_t value = 0;
  // A value that does not parse counts as missing and gives the default, unlike in
  // TConfigFile::ReadNextInt.
  if (ReadValue(key, text) && ParseIntText(text, value)) return value;
  return defaultValue;
}

void TIniFile::PutInt(std::string_view key, std::int32_t value) { WriteValue(key, IntText(value)); }

double TIniFile::GetFloat(std::string_view key, double defaultValue) const {
  std::string text;
  double value = 0;
  if (ReadValue(key, text) && ParseFloatText(text, value)) return value;
  return defaultValue;
}

void TIniFile::PutFloat(std::string_view key, double value) { WriteValue(key, FloatText(9, value)); }

bool TIniFile::GetBool(std::string_view key, bool defaultValue) const {
  std::string text;
  if (!ReadValue(key, text)) return defaultValue;
  // Case does not matter, but any other text, such as "1" or "yes", reads as false. The default
  // applies only when the key is absent.
  return UpperText(text) == "TRUE";
}

void TIniFile::PutBool(std::string_view key, bool flag) { WriteValue(key, flag ? "True" : "False"); }

// Writes the current lines whether or not they changed. The loaded text is not updated, so the
// destructor still saves changes to the object's own file.
bool TIniFile::SaveToFile(const std::string& fileName) const {
  if (StrIsBlank(fileName)) return false;
  try {
    return SaveLines(Lines, fileName);
  } catch (...) {
    return false;
  }
}
