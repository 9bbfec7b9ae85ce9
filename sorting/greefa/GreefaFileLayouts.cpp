// Reading the two layouts of the Greefa result files.

#include "sorting/greefa/GreefaFileLayouts.h"

#include <QByteArray>
#include <QStringDecoder>

#include <charconv>
#include <cmath>

#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"

namespace {

// Ends a class name in the report layout, just as a blank does.
constexpr char32_t kGreefaBrokenBar = U'\u00A6';

bool GreefaBlank(char32_t c) { return c == U' ' || c == U'\t'; }

// The characters From to To (1-based) of Text that lie within it.
std::u32string GreefaCut(const std::u32string& Text, int From, int To) {
  // Both ends are brought within the text: in a text of 10 characters, 8 to 12 gives characters 8
  // to 10, and a range wholly outside gives an empty text.
  if (From < 1) From = 1;
  if (To > static_cast<int>(Text.size())) To = static_cast<int>(Text.size());
  if (To < From) return {};
  return Text.substr(static_cast<std::size_t>(From - 1), static_cast<std::size_t>(To - From + 1));
}

// The characters ending at position End (1-based) and reaching leftwards up
// to, not including, a blank.
std::u32string GreefaEndingAt(const std::u32string& Text, int End) {
  // In "AB 120" with End 6 the search stops at the blank in position 3 and gives "120". A blank at
  // End itself gives an empty text.
  if (End > static_cast<int>(Text.size())) End = static_cast<int>(Text.size());
  int start = End;
  while (start >= 1 && !GreefaBlank(Text[static_cast<std::size_t>(start - 1)])) --start;
  return GreefaCut(Text, start + 1, End);
}

// A plain decimal number with '.' as the decimal point; 0 when there is none.
double GreefaPlainNumber(const std::string& Text) {
  const std::string t = TrimText(Text);
  double v = 0;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  // The whole text must be a number: "12kg" gives 0 and not 12, and so does an empty text.
  if (ec != std::errc() || end != t.data() + t.size()) return 0;
  return v;
}

// A number of the table layout: either "," or "." as the decimal point.
double GreefaTableNumber(const std::string& Text) {
  std::string t = Text;
  for (char& c : t)
    if (c == ',') c = '.';
  // Both "12,5" and "12.5" give 12.5. Thousands marks are not handled in this layout: "1.234,5"
  // ends up with two points and gives 0.
  return GreefaPlainNumber(t);
}

// The 1-based position of Word in the upper-cased line; 0 when missing.
int GreefaPositionOf(const std::u32string& Upper, const std::u32string& Word) {
  const std::size_t p = Upper.find(Word);
  return p == std::u32string::npos ? 0 : static_cast<int>(p) + 1;
}

}  // namespace

std::vector<std::string> GreefaFileLines(std::string_view Bytes) {
  const QByteArray raw(Bytes.data(), static_cast<qsizetype>(Bytes.size()));
  QStringDecoder utf8(QStringDecoder::Utf8);
  QString text = utf8(raw);
  const std::string all =
      utf8.hasError() ? Cp1252ToUtf8(Bytes) : text.toStdString();
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < all.size(); ++i) {
    const char c = all[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(line);
      line.clear();
      // Skips the second half of "\r\n", which would otherwise add an empty line after each line
      // and shift the fixed line numbers the report reader uses.
      if (c == '\r' && i + 1 < all.size() && all[i + 1] == '\n') ++i;
    } else {
      line += c;
    }
  }
  // Keeps a last line that has no line break. Empty lines within the file are kept as well, but a
  // break at the very end adds none.
  if (!line.empty()) lines.push_back(line);
  return lines;
}

TGreefaLayout GreefaLayoutOf(const std::vector<std::string>& Lines) {
  // The fifth line is looked at below, so at least five are needed, also for a report.
  if (Lines.size() <= 4) return TGreefaLayout::Unknown;
  if (Lines[0].rfind("+-", 0) == 0) return TGreefaLayout::Report;
  const std::u32string fifth = Utf8ToU32(Lines[4]);
  if (fifth.size() > 1 && fifth[0] >= U'0' && fifth[0] <= U'9') return TGreefaLayout::Table;
  return TGreefaLayout::Unknown;
}

// Positions count characters, not bytes, so a letter that takes two bytes in UTF-8 does not shift
// the columns after it. Commas are dropped at the front only: ", Elstar " gives "Elstar".
std::string GreefaColumns(std::string_view Line, int From, int To) {
  const std::u32string part = GreefaCut(Utf8ToU32(Line), From, To);
  std::size_t a = 0, b = part.size();
  while (a < b && (part[a] <= U' ' || part[a] == U',' || part[a] == 0x7F)) ++a;
  while (b > a && (GreefaBlank(part[b - 1]) || part[b - 1] < U' ')) --b;
  return U32ToUtf8(part.substr(a, b - a));
}

double GreefaReportNumber(std::string_view Text) {
  std::string t;
  for (char c : Text) {
    // Points are thousands marks in the report and are dropped before the comma becomes the
    // decimal point: "1.234,5" gives 1234.5.
    if (c == '.') continue;
    t += c == ',' ? '.' : c;
  }
  return GreefaPlainNumber(TrimText(t));
}

TGreefaReport ReadGreefaReportLines(const std::vector<std::string>& Lines) {
  TGreefaReport r;
  const auto line = [&Lines](std::size_t n) -> std::string {
    // A line beyond the end of the file reads as empty, so a short report gives empty fields
    // instead of an access outside the list.
    return n < Lines.size() ? Lines[n] : std::string();
  };
  r.GraderText = GreefaColumns(line(3), 19, 35);
  r.LotNr = GreefaColumns(line(5), 19, 28);
  r.Program = GreefaColumns(line(6), 19, 39);
  r.TotalKg = GreefaReportNumber(GreefaColumns(line(6), 63, 74));
  ParseIntText(GreefaColumns(line(7), 19, 20), r.Day);
  ParseIntText(GreefaColumns(line(7), 22, 23), r.Month);
  ParseIntText(GreefaColumns(line(7), 25, 28), r.Year);
  r.TimeUsed = GreefaColumns(line(7), 62, 69);
  // Seven characters mean an hour of one digit: "7:45:10" becomes "07:45:10".
  if (Utf8Length(r.TimeUsed) == 7) r.TimeUsed = "0" + r.TimeUsed;

  const std::u32string header = Utf8ToU32(UpperText(line(10)));
  // The column places are taken from the heading, so the class lines are read by where SIZE, KG
  // and PIECES stand in this file.
  const int s = GreefaPositionOf(header, U"SIZE");
  const int k = GreefaPositionOf(header, U"KG");
  const int p = GreefaPositionOf(header, U"PIECES");
  // Without all three headings the class lines cannot be placed; the header values read so far are
  // returned with no classes.
  if (s == 0 || k == 0 || p == 0) return r;
  for (std::size_t n = 12; n < Lines.size(); ++n) {
    const std::u32string l = Utf8ToU32(Lines[n]);
    // A "-" as the second character marks the closing rule of the table, and what follows is not
    // read as classes.
    if (l.size() >= 2 && l[1] == U'-') break;
    if (TrimText(Lines[n]).empty()) continue;
    // The name: from the "S" leftwards and from the next character
    // rightwards, each up to a blank, never taking the line's last one.
    std::u32string name = GreefaEndingAt(l, s);
    if (s <= static_cast<int>(l.size()) && GreefaBlank(l[static_cast<std::size_t>(s - 1)])) name.clear();
    for (int q = s + 1; q < static_cast<int>(l.size()); ++q) {
      const char32_t c = l[static_cast<std::size_t>(q - 1)];
      if (GreefaBlank(c) || c == kGreefaBrokenBar) break;
      name += c;
    }
    TGreefaReportClass c;
    c.Name = TrimText(U32ToUtf8(name));
    // The number is right-aligned under the heading's last letter. With KG at 30 and 31, it ends
    // at position 31.
    c.Kg = GreefaReportNumber(U32ToUtf8(GreefaEndingAt(l, k + 1)));
    // PIECES has six letters, so p + 5 is its last one. "1.250" is read as 1250 and rounded to a
    // whole count.
    c.Pieces = static_cast<std::int32_t>(std::lround(GreefaReportNumber(U32ToUtf8(GreefaEndingAt(l, p + 5)))));
    r.Classes.push_back(c);
  }
  return r;
}

// The list is taken by value because leading blank lines are removed from it; the caller's lines
// stay unchanged.
std::vector<TGreefaTableLine> ReadGreefaTableLines(std::vector<std::string> Lines) {
  while (Lines.size() >= 2 && TrimText(Lines.front()).empty()) Lines.erase(Lines.begin());
  std::vector<TGreefaTableLine> out;
  if (Lines.size() <= 4) return out;
  for (const std::string& text : Lines) {
    const std::u32string l = Utf8ToU32(text);
    std::size_t i = 0;
    // The fields: runs of blanks count as one.
    std::vector<std::string> fields;
    // Stops after eight fields, so the rest of the line, blanks included, is left for the class
    // name. The eighth field is stepped over but not stored.
    while (fields.size() < 8) {
      while (i < l.size() && GreefaBlank(l[i])) ++i;
      if (i >= l.size()) break;
      const std::size_t start = i;
      while (i < l.size() && !GreefaBlank(l[i])) ++i;
      fields.push_back(U32ToUtf8(l.substr(start, i - start)));
    }
    if (fields.empty()) continue;
    TGreefaTableLine t;
    for (std::size_t f = 0; f < 5 && f < fields.size(); ++f) t.Fields[f] = fields[f];
    // In "1 2 3 4 5 12,6 7 8 Klasse I" the first five go to Fields, Kg becomes 13, Second 7 and
    // ClassName "Klasse I".
    if (fields.size() > 5) t.Kg = RoundHalfUp(GreefaTableNumber(fields[5]));
    if (fields.size() > 6) t.Second = RoundHalfUp(GreefaTableNumber(fields[6]));
    if (i < l.size()) t.ClassName = TrimText(U32ToUtf8(l.substr(i)));
    out.push_back(t);
  }
  return out;
}

double GreefaFileNameDate(std::string_view Name) {
  const std::u32string n = Utf8ToU32(Name);
  // Six digits are needed at the front; what follows them is ignored. A shorter name, or another
  // character among the six, gives 0.
  if (n.size() < 6) return 0;
  int v[3] = {0, 0, 0};
  for (int part = 0; part < 3; ++part)
    for (int d = 0; d < 2; ++d) {
      const char32_t c = n[static_cast<std::size_t>(part * 2 + d)];
      if (c < U'0' || c > U'9') return 0;
      v[part] = v[part] * 10 + static_cast<int>(c - U'0');
    }
  // The pairs are year, month and day: "240915" gives 24, 9 and 15, and ExpandYear turns the 24
  // into a full year.
  return EncodeDateValue(ExpandYear(v[0]), v[1], v[2]);
}
