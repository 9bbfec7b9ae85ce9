// Reading MicroTec result files and placing their classes on exit rows.

#include "sorting/microtec/MicroTecFile.h"

#include <QByteArray>
#include <QStringDecoder>

#include <algorithm>
#include <charconv>
#include <cmath>

#include "foundation/lib/Codepage.h"
#include "foundation/lib/ConfigFiles.h"
#include "foundation/lib/MyFile.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"

namespace {

// An empty field counts as a field: "a;;b" gives three parts and an empty line gives one empty
// part. The result therefore has at least one element, which lets ParseMicroTecFile read fields[0]
// unchecked.
std::vector<std::string> MicroTecSplit(const std::string& Line, char Sep) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : Line) {
    if (c == Sep) {
      parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  parts.push_back(part);
  return parts;
}

// The whole text must be a number, else the result is 0. "12,5" gives 12.5, but "1.234,5" becomes
// "1.234.5", is not read to its end and gives 0.
double MicroTecNumber(const std::string& Text) {
  std::string t;
  for (char c : TrimText(Text)) t += c == ',' ? '.' : c;
  double v = 0;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (ec != std::errc() || end != t.data() + t.size()) return 0;
  return v;
}

// Also 0 for a number with decimals or one beyond 32 bits.
std::int32_t MicroTecInt(const std::string& Text) {
  const std::string t = TrimText(Text);
  std::int32_t v = 0;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (ec != std::errc() || end != t.data() + t.size()) return 0;
  return v;
}

// h:mm or h:mm:ss, hours 0-23.
bool MicroTecTimeOfDay(const std::string& Text, double& Day) {
  const std::vector<std::string> parts = MicroTecSplit(Text, ':');
  if (parts.size() < 2 || parts.size() > 3) return false;
  int v[3] = {0, 0, 0};
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const std::string& p = parts[i];
    // At most two characters, and digits alone, so std::stoi below can neither throw nor overflow.
    if (p.empty() || p.size() > 2) return false;
    for (char c : p)
      if (c < '0' || c > '9') return false;
    v[i] = std::stoi(p);
  }
  // The hour may have one digit, minutes and seconds need two: "8:05" is taken, "8:5" refused.
  if (parts[1].size() != 2 || (parts.size() == 3 && parts[2].size() != 2)) return false;
  return TryEncodeTime(v[0], v[1], v[2], 0, Day);
}

}  // namespace

TMicroTecFile ParseMicroTecFile(std::string_view Bytes) {
  const QByteArray raw(Bytes.data(), static_cast<qsizetype>(Bytes.size()));
  QStringDecoder utf8(QStringDecoder::Utf8);
  // The conversion to QString runs the decoder, so hasError can be asked only after it. One bad
  // sequence makes the whole file be read as Windows-1252.
  const QString text = utf8(raw);
  const std::string all = utf8.hasError() ? Cp1252ToUtf8(Bytes) : text.toStdString();
  TMicroTecFile f;
  bool first = true;
  for (const std::string& line : SplitTextLines(all)) {
    // The first line is the batch line even when it is blank; blank lines are skipped only after
    // it.
    if (first) {
      first = false;
      const std::vector<std::string> fields = MicroTecSplit(line, ';');
      for (std::size_t i = 0; i < f.Batch.size() && i < fields.size(); ++i) f.Batch[i] = fields[i];
      continue;
    }
    if (TrimText(line).empty()) continue;
    const std::vector<std::string> fields = MicroTecSplit(line, ';');
    TMicroTecClass c;
    c.Name = TrimText(fields[0]);
    if (fields.size() > 1) c.Kg = MicroTecNumber(fields[1]);
    if (fields.size() > 2) c.Pieces = MicroTecInt(fields[2]);
    // The fourth field is passed over. A line too short for an exit number keeps Exit 0, which
    // MicroTecRowsOf skips when it places by exit.
    if (fields.size() > 4) c.Exit = MicroTecInt(fields[4]);
    f.Classes.push_back(c);
  }
  return f;
}

double MicroTecTime(std::string_view Text) {
  const std::string t = TrimText(Text);
  if (t.empty()) return 0;
  double time = 0;
  // "08:12" gives 492 of 1440 minutes, about 0.3417. Midnight gives 0 as well, so a caller cannot
  // tell it from an unreadable text.
  if (MicroTecTimeOfDay(t, time)) return time;
  const double v = ParseDMYDateTime(t);
  return v > 0 ? v : 0;
}

bool TMicroTecIgnore::IgnoresExit(std::int32_t Row) const {
  return std::find(Exits.begin(), Exits.end(), Row) != Exits.end();
}

// An empty entry in Texts would match every class; MicroTecIgnoreLists leaves blank ones out.
bool TMicroTecIgnore::IgnoresClass(std::string_view Name) const {
  const std::string upper = UpperText(Name);
  for (const std::string& t : Texts)
    if (upper.find(UpperText(t)) != std::string::npos) return true;
  return false;
}

TMicroTecIgnore MicroTecIgnoreLists(std::string_view ExitNumbers, std::string_view Texts) {
  TMicroTecIgnore ig;
  for (const std::string& p : MicroTecSplit(std::string(ExitNumbers), ',')) {
    const std::string t = TrimText(p);
    if (t.empty()) continue;
    std::int32_t v = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    // "3, 5,x" gives the exits 3 and 5; the part that is no integer is dropped silently.
    if (ec == std::errc() && end == t.data() + t.size()) ig.Exits.push_back(v);
  }
  for (const std::string& p : MicroTecSplit(std::string(Texts), ',')) {
    const std::string t = TrimText(p);
    if (!t.empty()) ig.Texts.push_back(t);
  }
  return ig;
}

std::array<TMicroTecRow, MicroTecRows> MicroTecRowsOf(const TMicroTecFile& File, bool ByClass,
                                                      const TMicroTecIgnore& Ignore,
                                                      const std::array<bool, MicroTecRows>& Fixed,
                                                      std::string* Log) {
  std::array<TMicroTecRow, MicroTecRows> rows{};
  std::int32_t i = 0;
  for (const TMicroTecClass& c : File.Classes) {
    // Counted before the ignore test, so with the classes A, B, C and B ignored, C still goes to
    // row 3.
    ++i;
    if (ByClass && i > MicroTecRows) {
      if (Log) *Log = "MaxClass error: " + std::to_string(i);
      break;
    }
    if (Ignore.IgnoresClass(c.Name)) continue;
    const std::int32_t row = ByClass ? i : c.Exit;
    if (row < 1 || row > MicroTecRows) continue;
    if (Ignore.IgnoresExit(row) || Fixed[static_cast<std::size_t>(row - 1)]) continue;
    TMicroTecRow& r = rows[static_cast<std::size_t>(row - 1)];
    r.Seen = true;
    // By exit several lines can meet on one row: 120.5 and 79.5 kg for exit 4 give 200 kg and two
    // names.
    r.Kg += c.Kg;
    r.Pieces += c.Pieces;
    r.Names.push_back(c.Name);
  }
  return rows;
}

// Files with equal fields 6 and 9 get equal names, which makes it one copy per batch.
std::string MicroTecSortedName(const TMicroTecFile& File, std::string_view OwnName) {
  if (TrimText(File.Field(6)).empty()) return std::string(OwnName);
  // Made one plain name: no folder part, no separator, no leading dot.
  std::string name = CleanFileName(File.Field(6) + "-" + File.Field(9));
  for (char& c : name)
    if (c == '/' || c == '\\') c = '_';
  while (!name.empty() && name.front() == '.') name.erase(name.begin());
  if (name.empty()) name = "_";
  // The extension is added after the cut, so a long name cannot lose it.
  return Utf8Left(name, 200) + ".csv";
}
