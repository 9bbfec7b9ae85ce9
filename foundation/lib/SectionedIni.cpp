/*
 * Keeps an ini file as a plain list of lines and answers reads by scanning that list again, so no
 * parsed copy can drift from the text. A lookup goes from the section name to the index of its
 * header, then to the index of the key before the next header, and the line found is split once
 * more for its value. Writes replace or insert lines in the same list, so an index holds only
 * until the next insertion. UpdateFile compares the joined lines with the text remembered from
 * loading or the last successful write, and writes the file only when they differ.
 */
#include "foundation/lib/SectionedIni.h"

#include <cerrno>
#include <cstdlib>
#include <limits>

#include "foundation/lib/Codepage.h"
#include "foundation/lib/ConfigFiles.h"
#include "foundation/lib/MyFile.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/WorkFolder.h"

namespace {

// Blanks and tabs off both ends (commas are part of a value).
std::string_view Trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// Names compare trimmed and without regard to case.
std::string NameKey(std::string_view name) { return UpperText(Trimmed(name)); }

// The name of a section header line ("[Name]"); false for any other line.
bool HeaderName(std::string_view line, std::string_view& name) {
  line = Trimmed(line);
  // The length test keeps front and back off an empty line. "[]" passes and gives an empty name.
  if (line.size() < 2 || line.front() != '[' || line.back() != ']') return false;
  name = Trimmed(line.substr(1, line.size() - 2));
  return true;
}

// A comment line (";" or "#" first) holds no entry.
bool IsComment(std::string_view line) {
  line = Trimmed(line);
  return !line.empty() && (line.front() == ';' || line.front() == '#');
}

// The key and value of an entry line; false for a line without "=".
bool EntryOf(std::string_view line, std::string_view& key, std::string_view& value) {
  // Comments are ruled out first, since "; x=1" would otherwise pass as an entry with the key ";
  // x".
  if (IsComment(line)) return false;
  // Only the first "=" divides the line, so "path=a=b" gives the key "path" and the value "a=b".
  const std::size_t eq = line.find('=');
  if (eq == std::string_view::npos) return false;
  key = Trimmed(line.substr(0, eq));
  value = Trimmed(line.substr(eq + 1));
  return true;
}

}  // namespace

TSectionedIniFile::TSectionedIniFile(std::string fileName) : fileName_(std::move(fileName)) {
  std::string bytes;
  if (!StrIsBlank(fileName_) && LoadStrFromFile(LocalPath(fileName_), bytes))
    lines_ = SplitTextLines(Cp1252ToUtf8(bytes));
  // Taken from the rejoined lines and not from the bytes read, so differences that splitting and
  // joining even out don't count as a change.
  savedText_ = Text();
}

TSectionedIniFile::TSectionedIniFile(TextTag, std::string_view text)
    : lines_(SplitTextLines(text)) {
  savedText_ = Text();
}

TSectionedIniFile TSectionedIniFile::FromText(std::string_view text) {
  return TSectionedIniFile(TextTag{}, text);
}

std::string TSectionedIniFile::Text() const { return JoinTextLines(lines_); }

std::int32_t TSectionedIniFile::FindSection(std::string_view section) const {
  const std::string wanted = NameKey(section);
  // The first matching header wins; entries under a later header of the same name are not reached
  // by the key lookups.
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    std::string_view name;
    if (HeaderName(lines_[i], name) && NameKey(name) == wanted) return static_cast<std::int32_t>(i);
  }
  return -1;
}

std::int32_t TSectionedIniFile::SectionEnd(std::int32_t header) const {
  // Starts one past the header, which would otherwise end its own section at once.
  std::size_t i = static_cast<std::size_t>(header) + 1;
  std::string_view name;
  while (i < lines_.size() && !HeaderName(lines_[i], name)) ++i;
  return static_cast<std::int32_t>(i);
}

std::int32_t TSectionedIniFile::FindKey(std::int32_t header, std::string_view key) const {
  // Lets callers pass the result of FindSection straight in: a missing section becomes a missing
  // key.
  if (header < 0) return -1;
  const std::string wanted = NameKey(key);
  const std::int32_t end = SectionEnd(header);
  for (std::int32_t i = header + 1; i < end; ++i) {
    std::string_view k, v;
    // With a key written twice in the section, the first line is the one read and the one
    // replaced.
    if (EntryOf(lines_[static_cast<std::size_t>(i)], k, v) && NameKey(k) == wanted) return i;
  }
  return -1;
}

bool TSectionedIniFile::SectionExists(std::string_view section) const {
  return FindSection(section) >= 0;
}

bool TSectionedIniFile::ValueExists(std::string_view section, std::string_view key) const {
  return FindKey(FindSection(section), key) >= 0;
}

std::vector<std::string> TSectionedIniFile::Sections() const {
  std::vector<std::string> names;
  for (const std::string& line : lines_) {
    std::string_view name;
    if (HeaderName(line, name)) names.emplace_back(name);
  }
  return names;
}

std::string TSectionedIniFile::ReadString(std::string_view section, std::string_view key,
                                          std::string_view defaultText) const {
  const std::int32_t at = FindKey(FindSection(section), key);
  // Only a missing key gives the default here; a key with nothing after "=" gives an empty text.
  if (at < 0) return std::string(defaultText);
  std::string_view k, v;
  // The result needs no test, because FindKey accepted this same line through EntryOf.
  EntryOf(lines_[static_cast<std::size_t>(at)], k, v);
  return std::string(v);
}

std::int32_t TSectionedIniFile::ReadInteger(std::string_view section, std::string_view key,
                                            std::int32_t defaultValue) const {
  const std::string text = ReadString(section, key, "");
  // An empty value must leave here, as strtoll would turn it into 0 with the end pointer on the
  // terminator.
  if (text.empty()) return defaultValue;
  // strtoll sets errno on overflow but does not clear it on success, so an old error would spoil a
  // good number.
  errno = 0;
  char* end = nullptr;
  const long long value = std::strtoll(text.c_str(), &end, 10);
  // The end test refuses "12kg", and the limits refuse 3000000000, which fits a long long but not
  // 32 bits.
  if (errno != 0 || !end || *end != '\0' || value < std::numeric_limits<std::int32_t>::min() ||
      value > std::numeric_limits<std::int32_t>::max())
    return defaultValue;
  return static_cast<std::int32_t>(value);
}

bool TSectionedIniFile::ReadBool(std::string_view section, std::string_view key,
                                 bool defaultValue) const {
  const std::string text = UpperText(ReadString(section, key, ""));
  if (text == "1" || text == "TRUE" || text == "YES") return true;
  if (text == "0" || text == "FALSE" || text == "NO") return false;
  return defaultValue;
}

void TSectionedIniFile::WriteString(std::string_view section, std::string_view key,
                                    std::string_view value) {
  // The whole line is built anew, so a replaced entry takes the caller's spelling of the key and
  // loses blanks around "=".
  std::string line(Trimmed(key));
  line += '=';
  line += Trimmed(value);
  std::int32_t header = FindSection(section);
  if (header < 0) {
    lines_.push_back("[" + std::string(Trimmed(section)) + "]");
    lines_.push_back(std::move(line));
    return;
  }
  const std::int32_t at = FindKey(header, key);
  if (at >= 0) {
    lines_[static_cast<std::size_t>(at)] = std::move(line);
    return;
  }
  // After the section's last non-blank line, so that a blank line before
  // the next section stays where it is.
  std::int32_t after = SectionEnd(header);
  // With the header at 0, an entry at 1, a blank line at 2 and the next header at 3, this steps
  // from 3 to 2 and the new line goes in before the blank. The first condition stops it at the
  // header when the section holds only blank lines.
  while (after - 1 > header && Trimmed(lines_[static_cast<std::size_t>(after - 1)]).empty())
    --after;
  lines_.insert(lines_.begin() + after, std::move(line));
}

void TSectionedIniFile::WriteInteger(std::string_view section, std::string_view key,
                                     std::int32_t value) {
  WriteString(section, key, std::to_string(value));
}

void TSectionedIniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  WriteString(section, key, value ? "1" : "0");
}

bool TSectionedIniFile::UpdateFile() {
  const std::string text = Text();
  if (text == savedText_ || StrIsBlank(fileName_)) return true;
  const std::string local = LocalPath(fileName_);
  const std::size_t cut = local.find_last_of('/');
  // A cut at 0 means a file directly under the root, which has no folder to create.
  if (cut != std::string::npos && cut > 0) CreateDirPath(local.substr(0, cut));
  // On failure savedText_ keeps its old content, so the next call sees the change and tries again.
  if (!ReplaceFileText(Utf8ToCp1252(text), local)) return false;
  savedText_ = text;
  return true;
}
