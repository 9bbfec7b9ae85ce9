/*
 * Cuts, trims, searches, case-folds and joins UTF-8 texts, and builds line, address and e-mail
 * handling on top of those steps. Texts come in as views and results go out as new strings or
 * through reference parameters; nothing is remembered between calls. Cutting and trimming work on
 * byte offsets, with a searched character first turned into its byte sequence by Enc. Where
 * character positions or widths count, as in FindTextFrom, WildcardMatch and SetLineField, the
 * text is decoded to UTF-32 first. The line routines share SplitLines, whose views point into the
 * text passed in, so that text must outlive them.
 */
#include "foundation/lib/MyString.h"

#include <algorithm>
#include <cstddef>

#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyLan.h"

// Texts are UTF-8. Blanks, commas, points, digits and line breaks are ASCII
// and therefore single bytes that never occur inside another character, so
// the routines that look only for them work on bytes. A character given as
// char32_t is searched for as its UTF-8 byte sequence, which matches only
// that whole character.

namespace {

// The cast matters where char is signed: a byte of 0x80 or above, part of a multi-byte character,
// would otherwise be negative and pass as a blank.
bool IsBlankByte(char c) { return static_cast<unsigned char>(c) <= ' '; }

std::string Enc(char32_t ch) {
  std::string s;
  AppendUtf8(s, ch);
  return s;
}

// Upper and lower case of the letters of the Windows-1252 repertoire. Each
// pair has the same UTF-8 length, so a case-folded text keeps the byte
// offsets of the original.
char32_t UpperOf(char32_t c) {
  if (c >= U'a' && c <= U'z') return c - 32;
  if (c < 0x80) return c;
  // These capitals and small letters lie 0x20 apart, for example é 0xE9 and É 0xC9. 0xF7 is the
  // division sign, not a letter, and is left out. ß (0xDF) lies below the range and stays as it
  // is.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
  switch (c) {
    // The capital of ÿ lies outside the Latin-1 block, so the fixed distance does not apply; both
    // forms still take two bytes in UTF-8.
    case 0xFF: return 0x178;  // ÿ
    case 0x161: return 0x160;  // š
    case 0x153: return 0x152;  // œ
    case 0x17E: return 0x17D;  // ž
    default: return c;
  }
}

// Exact inverse of UpperOf for the paired letters; 0xD7 is the multiplication sign and is skipped
// just as 0xF7 is there. A pair added to one function must be added to the other, and both forms
// need the same UTF-8 length because ReplaceAllText relies on it.
char32_t LowerOf(char32_t c) {
  if (c >= U'A' && c <= U'Z') return c + 32;
  if (c < 0x80) return c;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
  switch (c) {
    case 0x178: return 0xFF;
    case 0x160: return 0x161;
    case 0x152: return 0x153;
    case 0x17D: return 0x17E;
    default: return c;
  }
}

template <typename Map>
std::string MapChars(std::string_view text, Map map) {
  std::string out;
  out.reserve(text.size());
  bool ascii = true;
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) { ascii = false; break; }
  // Both case maps keep an ASCII character within ASCII, so the result fits one char and the text
  // need not be decoded.
  if (ascii) {
    for (char c : text) out += static_cast<char>(map(static_cast<char32_t>(c)));
    return out;
  }
  for (char32_t c : Utf8ToU32(text)) AppendUtf8(out, map(c));
  return out;
}

// Byte offset of the start of the last character of a non-empty text.
std::size_t LastCharOffset(std::string_view text) {
  // The text must not be empty, or size() - 1 wraps around. The loop steps back over continuation
  // bytes (10xxxxxx), at most three since a character has at most four bytes. For "aé" (61 C3 A9)
  // it starts at 2, passes A9 and stops at 1.
  std::size_t i = text.size() - 1;
  while (i > 0 && text.size() - i < 4 && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) --i;
  return i;
}

bool EndsWith(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// The lines of a text: CR LF, a lone CR and a lone LF each end a line; a
// line break at the very end does not start another line.
std::vector<std::string_view> SplitLines(std::string_view text) {
  // The views are valid only as long as the characters behind text. Empty lines in the middle are
  // kept: "a\r\n\nb" gives "a", "" and "b".
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '\r' && c != '\n') continue;
    lines.push_back(text.substr(start, i - start));
    // Skips the LF of a CR LF pair, which would otherwise count as a second, empty line.
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  // Adds a last line that has no line break behind it; after a closing break start equals the size
  // and nothing is added.
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

bool HasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

// Whatever breaks the source text had, the result has CR LF between lines and none at the end. A
// from at or beyond the number of lines gives the empty text.
std::string JoinLines(const std::vector<std::string_view>& lines, std::size_t from) {
  std::string out;
  for (std::size_t i = from; i < lines.size(); ++i) {
    if (i > from) out += "\r\n";
    out.append(lines[i]);
  }
  return out;
}

// Returns a view into text and, unlike TrimText, leaves leading commas in place.
std::string_view TrimBlanks(std::string_view text) {
  std::size_t b = 0;
  std::size_t e = text.size();
  while (b < e && IsBlankByte(text[b])) ++b;
  while (e > b && IsBlankByte(text[e - 1])) --e;
  return text.substr(b, e - b);
}

}  // namespace

// ---------------------------------------------------------------------------
// Blank and character tests

bool StrIsBlank(std::string_view Text) {
  for (char c : Text)
    if (!IsBlankByte(c)) return false;
  return true;
}

bool StrNotBlank(std::string_view Text) { return !StrIsBlank(Text); }

bool HasText(std::string_view SubStr, std::string_view Text) {
  // Without this test an empty SubStr would be found at offset 0 of any text.
  if (SubStr.empty() || Text.empty()) return false;
  return UpperText(Text).find(UpperText(SubStr)) != std::string::npos;
}

bool IsUpperText(std::string_view Text) {
  if (Text.empty()) return false;
  for (char32_t c : Utf8ToU32(Text)) {
    // Narrower than UpperText: of the letters beyond ASCII only æ, ø and å count as small, so "é"
    // passes. Letters are not required either: "123" gives true.
    if (c < 32 || (c >= U'a' && c <= U'z') || c == U'æ' || c == U'ø' || c == U'å') return false;
  }
  return true;
}

char32_t LowerCharNo(char32_t Ch) {
  if ((Ch >= U'A' && Ch <= U'Z') || Ch == U'Æ' || Ch == U'Ø' || Ch == U'Å') return Ch + 0x20;
  return Ch;
}

char32_t UpperCharNo(char32_t Ch) {
  if ((Ch >= U'a' && Ch <= U'z') || Ch == U'æ' || Ch == U'ø' || Ch == U'å') return Ch - 0x20;
  return Ch;
}

std::string UpperText(std::string_view Text) { return MapChars(Text, UpperOf); }

std::string LowerText(std::string_view Text) { return MapChars(Text, LowerOf); }

char32_t LastChar(std::string_view Text) {
  if (Text.empty()) return 0xFF;
  return Utf8ToU32(Text.substr(LastCharOffset(Text))).back();
}

std::string YesMarkText(bool Flag) { return Flag ? "#Y" : ""; }

// ---------------------------------------------------------------------------
// Cutting

std::string TextBeforeChar(std::string_view Text, char32_t Ch) {
  const std::size_t p = Text.find(Enc(Ch));
  return std::string(p == std::string_view::npos ? Text : Text.substr(0, p));
}

std::string TextBeforeStr(std::string_view SubStr, std::string_view Text) {
  // An empty SubStr is treated as absent; find would report it at offset 0 and the result would be
  // empty instead of the whole text.
  const std::size_t p = SubStr.empty() ? std::string_view::npos : Text.find(SubStr);
  return std::string(p == std::string_view::npos ? Text : Text.substr(0, p));
}

std::string TextUpToChar(std::string_view Text, char32_t Ch) {
  const std::string c = Enc(Ch);
  const std::size_t p = Text.find(c);
  // Ch may take several bytes, so its encoded length is added, not 1.
  return std::string(p == std::string_view::npos ? Text : Text.substr(0, p + c.size()));
}

std::string TextAfterChar(std::string_view Text, char32_t Ch) {
  const std::string c = Enc(Ch);
  const std::size_t p = Text.find(c);
  return std::string(p == std::string_view::npos ? Text : Text.substr(p + c.size()));
}

std::string TextAfterStr(std::string_view SubStr, std::string_view Text, bool WholeWhenAbsent) {
  const std::size_t p = SubStr.empty() ? std::string_view::npos : Text.find(SubStr);
  if (p == std::string_view::npos) return WholeWhenAbsent ? std::string(Text) : std::string();
  return std::string(Text.substr(p + SubStr.size()));
}

std::string TextFromChar(std::string_view Text, char32_t Ch) {
  const std::size_t p = Text.find(Enc(Ch));
  return std::string(p == std::string_view::npos ? Text : Text.substr(p));
}

std::string TextAfterLastChar(std::string_view Text, char32_t Ch) {
  const std::string c = Enc(Ch);
  const std::size_t p = Text.rfind(c);
  return std::string(p == std::string_view::npos ? Text : Text.substr(p + c.size()));
}

std::string TextFromLastChar(std::string_view Text, char32_t Ch) {
  const std::size_t p = Text.rfind(Enc(Ch));
  return std::string(p == std::string_view::npos ? Text : Text.substr(p));
}

std::string TextBeforeLastChar(std::string_view Text, char32_t Ch) {
  const std::size_t p = Text.rfind(Enc(Ch));
  return std::string(p == std::string_view::npos ? Text : Text.substr(0, p));
}

std::string TakeField(std::string& Text, char32_t Sep) {
  const std::string sep = Enc(Sep);
  const std::size_t p = Text.find(sep);
  if (p == std::string::npos) {
    std::string field = std::move(Text);
    // A moved-from string has an unspecified value, so it is emptied explicitly; callers can rely
    // on an empty Text after the last field.
    Text.clear();
    return field;
  }
  std::string field = Text.substr(0, p);
  Text.erase(0, p + sep.size());
  // Lets a loop that runs until Text is empty stop after "a; " without a blank extra field. The
  // search for a further separator comes first because the separator may itself be a blank: with a
  // tab as Sep, a remainder of one tab still holds an empty field and must stay.
  if (Text.find(sep) == std::string::npos && StrIsBlank(Text)) Text.clear();
  return field;
}

bool ExtractListItem(std::string_view Key, std::string_view List, std::string& Value,
                     std::string& Rest) {
  // Value is cleared before List and Key are read, so neither may be a view of Value. Rest is
  // assigned only at the end, so List may be a view of Rest, which allows taking several items out
  // of the same string in turn.
  Value.clear();
  const std::size_t p = Key.empty() ? std::string_view::npos : List.find(Key);
  if (p == std::string_view::npos) {
    Rest = std::string(List);
    return false;
  }
  const std::size_t valueStart = p + Key.size();
  // With no further comma find returns npos, the largest size_t, and min turns that into the end
  // of the list.
  const std::size_t itemEnd = std::min(List.find(',', valueStart), List.size());
  // The search for the comma before the item needs the p == 0 case apart: p - 1 would wrap to npos
  // and rfind would search the whole list. In "A=1,B=2,C=3" with Key "B=", p is 4, the comma is at
  // 3, the item runs from 4 to 7, and Value is the "2" at 6.
  const std::size_t comma = p == 0 ? std::string_view::npos : List.rfind(',', p - 1);
  const std::size_t itemStart = comma == std::string_view::npos ? 0 : comma + 1;
  Value = std::string(List.substr(valueStart, itemEnd - valueStart));

  std::string rest(List.substr(0, itemStart));
  if (itemEnd < List.size()) rest.append(List.substr(itemEnd + 1));
  // No doubled and no trailing comma left.
  std::string out;
  // Cutting out the last item leaves the comma before it, which is dropped here. Doubled commas
  // that List already had are reduced too, while a single leading comma stays.
  out.reserve(rest.size());
  for (char c : rest)
    if (!(c == ',' && !out.empty() && out.back() == ',')) out += c;
  while (!out.empty() && out.back() == ',') out.pop_back();
  Rest = std::move(out);
  return true;
}

// ---------------------------------------------------------------------------
// Trimming and cleaning

std::string TrimText(std::string_view Text) {
  // The two ends differ: commas are removed only in front, so " , a, " becomes "a,". JoinNonBlank
  // and SplitPostalAddress pass their results through here.
  std::size_t b = 0;
  std::size_t e = Text.size();
  while (b < e && (IsBlankByte(Text[b]) || Text[b] == ',')) ++b;
  while (e > b && IsBlankByte(Text[e - 1])) --e;
  return std::string(Text.substr(b, e - b));
}

std::string TrimLeading(std::string_view Text) {
  // The loop stops one byte before the end, so a text of three spaces comes back as one space; an
  // empty text stays empty.
  std::size_t b = 0;
  while (b + 1 < Text.size() && IsBlankByte(Text[b])) ++b;
  return std::string(Text.substr(b));
}

std::string TrimTrailing(std::string_view Text) {
  std::size_t e = Text.size();
  while (e > 0 && IsBlankByte(Text[e - 1])) --e;
  return std::string(Text.substr(0, e));
}

std::string TrimTrailingSpaces(std::string_view Text) {
  std::size_t e = Text.size();
  while (e > 0 && Text[e - 1] == ' ') --e;
  return std::string(Text.substr(0, e));
}

std::string TrimLeadingSeps(std::string_view Text) {
  std::size_t b = 0;
  while (b < Text.size() && (IsBlankByte(Text[b]) || Text[b] == ',' || Text[b] == '.')) ++b;
  return std::string(Text.substr(b));
}

std::string TrimTrailingSeps(std::string_view Text) {
  std::size_t e = Text.size();
  while (e > 0 && (IsBlankByte(Text[e - 1]) || Text[e - 1] == ',')) --e;
  return std::string(Text.substr(0, e));
}

std::string TrimLeadingChar(std::string_view Text, char32_t Ch) {
  // Text is a local copy of the view, so shortening it leaves the caller's text alone. The loop
  // requires more than one Ch to be left, so "aaa" with 'a' gives "a".
  const std::string c = Enc(Ch);
  while (Text.size() > c.size() && Text.substr(0, c.size()) == c) Text.remove_prefix(c.size());
  return std::string(Text);
}

std::string TrimTrailingChar(std::string_view Text, char32_t Ch) {
  const std::string c = Enc(Ch);
  while (Text.size() > c.size() && EndsWith(Text, c)) Text.remove_suffix(c.size());
  return std::string(Text);
}

std::string RemoveBlanks(std::string_view Text, bool AlsoControl) {
  std::string out;
  out.reserve(Text.size());
  for (char c : Text) {
    if (c == ' ' || (AlsoControl && static_cast<unsigned char>(c) < ' ')) continue;
    out += c;
  }
  return out;
}

namespace {

// from must not be empty: start would then never advance and the loop would not end. Replaced
// parts are not searched again, so to may contain from.
std::string ReplaceBytes(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  out.reserve(text.size());
  std::size_t start = 0;
  for (std::size_t p = text.find(from); p != std::string_view::npos; p = text.find(from, start)) {
    out.append(text.substr(start, p - start));
    out.append(to);
    start = p + from.size();
  }
  out.append(text.substr(start));
  return out;
}

}  // namespace

std::string RemoveChar(std::string_view Text, char32_t Ch) { return ReplaceBytes(Text, Enc(Ch), {}); }

std::string ReplaceChar(std::string_view Text, char32_t From, char32_t To) {
  return ReplaceBytes(Text, Enc(From), Enc(To));
}

std::string ReplaceAllText(std::string_view Text, std::string_view Old, std::string_view New) {
  if (Old.empty() || Text.empty()) return std::string(Text);
  // Case folding keeps byte offsets, so a hit in the folded text is a hit at
  // the same offset in the original.
  const std::string text = UpperText(Text);
  const std::string old = UpperText(Old);
  std::string out;
  out.reserve(Text.size());
  std::size_t start = 0;
  for (std::size_t p = text.find(old); p != std::string::npos; p = text.find(old, start)) {
    out.append(Text.substr(start, p - start));
    out.append(New);
    start = p + old.size();
  }
  out.append(Text.substr(start));
  return out;
}

std::string ReplaceLineBreaks(std::string_view Text, std::string_view New) {
  std::string out;
  out.reserve(Text.size());
  for (std::size_t i = 0; i < Text.size(); ++i) {
    const char c = Text[i];
    // CR LF must be tested before the lone characters, or a pair would become two blanks. With New
    // "|", "a\r\nb\nc" becomes "a|b c". New is not scanned, so line breaks inside it survive.
    if (c == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n') {
      out.append(New);
      ++i;
    } else if (c == '\r' || c == '\n') {
      out += ' ';
    } else {
      out += c;
    }
  }
  return out;
}

std::string CleanXmlValue(std::string_view Text) {
  const std::size_t nul = Text.find('\0');
  // A NUL as the very last character does not cut anything here; the filter below removes it along
  // with the other control characters.
  if (nul != std::string_view::npos && nul + 1 < Text.size()) Text = Text.substr(0, nul);
  std::string out;
  out.reserve(Text.size());
  for (char c : Text)
    if (static_cast<unsigned char>(c) >= ' ') out += c;
  // Trimming comes after the filter so that spaces hidden behind control characters are reached: a
  // tab, a space and "a" end up as "a".
  const std::size_t b = out.find_first_not_of(' ');
  if (b == std::string::npos) return {};
  const std::size_t e = out.find_last_not_of(' ');
  return out.substr(b, e - b + 1);
}

std::string AddTrailingChar(std::string_view Text, char32_t Ch) {
  const std::string c = Enc(Ch);
  // Tests for blank where EnsureLastChar tests only for empty: a text of spaces stays unchanged
  // here but gets Ch appended there.
  if (StrIsBlank(Text) || EndsWith(Text, c)) return std::string(Text);
  return std::string(Text) + c;
}

std::string EnsureLastChar(char32_t Ch, std::string_view Text) {
  const std::string c = Enc(Ch);
  if (Text.empty() || EndsWith(Text, c)) return std::string(Text);
  return std::string(Text) + c;
}

std::string DropLastChar(std::string_view Text) {
  // LastCharOffset needs at least one byte, so the empty text has to leave first.
  if (Text.empty()) return {};
  return std::string(Text.substr(0, LastCharOffset(Text)));
}

// ---------------------------------------------------------------------------
// Searching

std::int32_t FindStr(std::string_view SubStr, std::string_view Text) {
  if (SubStr.empty() || Text.empty()) return 0;
  const std::size_t p = Text.find(SubStr);
  if (p == std::string_view::npos) return 0;
  // Turns the byte offset into a character position: in "øl" the "l" is at byte offset 2, one
  // character precedes it, and the result is 2.
  return static_cast<std::int32_t>(Utf8Length(Text.substr(0, p)) + 1);
}

std::int32_t FindTextFrom(std::int32_t Start, std::string_view SubStr, std::string_view Text) {
  if (SubStr.empty() || Text.empty()) return 0;
  if (Start < 1) Start = 1;
  // Decoded so that indexes are character positions and Start can be used directly, less one.
  std::u32string text = Utf8ToU32(Text);
  std::u32string sub = Utf8ToU32(SubStr);
  const std::size_t from = static_cast<std::size_t>(Start) - 1;
  // Example with 4 characters of text and a SubStr of 2: Start 3 gives 2 + 2 = 4 and is searched,
  // Start 4 gives 5 and ends here.
  if (from + sub.size() > text.size()) return 0;
  // UpperCharNo keeps é and É different, whereas HasText, which folds with UpperText, treats them
  // as equal.
  for (char32_t& c : text) c = UpperCharNo(c);
  for (char32_t& c : sub) c = UpperCharNo(c);
  const std::size_t p = text.find(sub, from);
  return p == std::u32string::npos ? 0 : static_cast<std::int32_t>(p + 1);
}

bool WildcardMatch(std::string_view Text, std::string_view Mask, bool CaseSensitive,
                   std::string* Error) {
  if (Error) Error->clear();
  // Comes before the mask check, so a blank Text gives false with an empty *Error even when the
  // mask is invalid.
  if (StrIsBlank(Text) || StrIsBlank(Mask)) return false;
  if (Mask.find("**") != std::string_view::npos || Mask.find("*?") != std::string_view::npos) {
    if (Error) *Error = "Invalid mask";
    return false;
  }
  // UTF-32 makes '?' stand for one whole character instead of one byte.
  const std::u32string text = Utf8ToU32(CaseSensitive ? std::string(Text) : UpperText(Text));
  const std::u32string mask = Utf8ToU32(CaseSensitive ? std::string(Mask) : UpperText(Mask));

  // Classic matching with one remembered star: on a mismatch the last star
  // takes one more character and the rest of the mask is tried again.
  std::size_t t = 0;
  std::size_t m = 0;
  std::size_t star = std::u32string::npos;
  std::size_t starText = 0;
  while (t < text.size()) {
    // The star is tested before the literal comparison, so a '*' in the text cannot use up the
    // star of the mask as an ordinary character.
    if (m < mask.size() && mask[m] == U'*') {
      star = m++;
      starText = t;
    } else if (m < mask.size() && (mask[m] == U'?' || mask[m] == text[t])) {
      ++m;
      ++t;
    } else if (star != std::u32string::npos) {
      // Goes back to just after the star and lets it cover one more character. For "ABAC" and
      // "A*C" the star first covers nothing, then "B", then "BA", after which "C" matches and both
      // ends are reached.
      m = star + 1;
      t = ++starText;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == U'*') ++m;
  // The text is used up, so only a star, which may match nothing, can be left in the mask: "A*"
  // matches "A", "A?" does not.
  return m == mask.size();
}

// ---------------------------------------------------------------------------
// Lines

std::int32_t LineCountOf(std::string_view Text) {
  // Needed apart from SplitLines, which would return two empty lines for a text of two line
  // breaks.
  if (StrIsBlank(Text)) return 0;
  return static_cast<std::int32_t>(SplitLines(Text).size());
}

std::string FirstLine(std::string_view Text) {
  if (StrIsBlank(Text)) return {};
  const std::size_t p = Text.find_first_of("\r\n");
  return std::string(p == std::string_view::npos ? Text : Text.substr(0, p));
}

std::string WithoutFirstLine(std::string_view Text) {
  // A text with only a closing break passes this test but has just one line, and JoinLines then
  // returns the empty text.
  if (StrIsBlank(Text) || !HasLineBreak(Text)) return {};
  return JoinLines(SplitLines(Text), 1);
}

bool NextLineOf(std::string_view Text, std::int32_t& LineNo, std::string& Line) {
  Line.clear();
  if (StrIsBlank(Text)) return false;
  const std::vector<std::string_view> lines = SplitLines(Text);
  const std::int32_t count = static_cast<std::int32_t>(lines.size());
  // LineNo works as a cursor: a caller starts at 0 and calls until false comes back. A negative
  // value selects the last line, and as LineNo is then set to the line count, the next call
  // returns false. The text is split anew on each call.
  const std::int32_t no = LineNo < 0 ? count - 1 : LineNo;
  if (no >= count) return false;
  Line = std::string(lines[static_cast<std::size_t>(no)]);
  LineNo = no + 1;
  return true;
}

std::string LastLine(std::string_view Text) {
  // This copy must stay alive while lines is used, since the views point into it. Trimming also
  // removes blank lines at the end, so "a\r\nb\r\n\r\n" gives "b".
  const std::string text = TrimTrailing(Text);
  const std::vector<std::string_view> lines = SplitLines(text);
  return lines.empty() ? std::string() : std::string(lines.back());
}

// ---------------------------------------------------------------------------
// Joining and splitting

std::string PrefixIfNotBlank(std::string_view Prefix, std::string_view Text) {
  if (StrIsBlank(Text)) return {};
  return std::string(Prefix) + std::string(Text);
}

std::string JoinTwo(std::string_view Text1, std::string_view Sep, std::string_view Text2) {
  // Text2 is tested first, so when both are blank the result is Text1 with its blanks kept.
  if (StrIsBlank(Text2)) return std::string(Text1);
  if (StrIsBlank(Text1)) return std::string(Text2);
  std::string out(Text1);
  out.append(Sep);
  out.append(Text2);
  return out;
}

std::string JoinNonBlank(const std::vector<std::string>& Values, std::string_view Sep) {
  std::string out;
  bool first = true;
  for (const std::string& v : Values) {
    if (StrIsBlank(v)) continue;
    if (!first) out.append(Sep);
    out += v;
    first = false;
  }
  // The trim acts on the joined text, so leading commas of the first value go as well: ",a" and
  // "b" with ";" give "a;b".
  return TrimText(out);
}

void SplitPostalAddress(std::string_view Text, std::string& Line1, std::string& Line2,
                        std::string& PostCode, std::string& Place, std::string& Country) {
  Line1.clear();
  Line2.clear();
  PostCode.clear();
  Place.clear();
  Country.clear();
  if (StrIsBlank(Text)) return;
  // Outputs receive copies, so the views into this local text do not outlive it. Trimming first
  // keeps empty lines at the end from being taken for the country or the place. The lines are then
  // used up from the back: "Street 1", "1234 Town", "LAND" gives Country "LAND", then PostCode
  // "1234" and Place "Town", and the street goes to Line2.
  const std::string text = TrimTrailing(Text);
  std::vector<std::string_view> lines = SplitLines(text);

  if (lines.size() > 1) {
    const std::string_view last = lines.back();
    bool lowerOrDigit = false;
    // A character that UpperOf changes is a small letter. One such letter or one digit is enough
    // to keep the line from being the country, as with "1234 TOWN".
    for (char32_t c : Utf8ToU32(last))
      if ((c >= U'0' && c <= U'9') || UpperOf(c) != c) { lowerOrDigit = true; break; }
    if (!lowerOrDigit) {
      Country = std::string(TrimBlanks(last));
      lines.pop_back();
    }
  }
  if (!lines.empty()) {
    const std::string line = TrimText(lines.back());
    lines.pop_back();
    // Only the first blank separates, so "1234 New Town" keeps "New Town" together as the place. A
    // line without a blank is taken as the place and PostCode stays empty.
    const std::size_t blank = line.find(' ');
    if (blank == std::string::npos) {
      Place = line;
    } else {
      PostCode = line.substr(0, blank);
      Place = TrimText(line.substr(blank + 1));
    }
  }
  std::size_t next = 0;
  // next advances only when Line1 is filled, so a single remaining line goes to Line2. With three
  // or more, only the first two are used.
  if (lines.size() > 1) Line1 = std::string(lines[next++]);
  if (next < lines.size()) Line2 = std::string(lines[next]);
}

void SetLineField(std::uint16_t Lang, std::string_view Text, std::string& Line, std::int32_t Width,
                  std::int32_t Col) {
  // Columns count characters, so both texts are decoded before they are measured, padded or cut.
  std::u32string text = Utf8ToU32(LanString(Lang, Text));
  std::u32string line = Utf8ToU32(Line);
  if (Col < 1) Col = 1;
  if (Width > 32000 || Width < 0) Width = 0;
  const std::size_t width = Width == 0 ? text.size() : static_cast<std::size_t>(Width);
  const std::size_t col = static_cast<std::size_t>(Col);
  text.resize(width, U' ');
  // Must come before the replace, which throws when its start lies beyond the end of the line. The
  // size is one more than the field needs, so a field at the end is followed by a blank: an empty
  // Line with Col 1 and Width 3 becomes 4 characters long.
  if (line.size() < col + width) line.resize(col + width, U' ');
  // Overwrites without moving what follows: "ABCDEF" with Text "xy", Width 3 and Col 2 becomes
  // "Axy EF".
  line.replace(col - 1, width, text);
  Line = U32ToUtf8(line);
}

// ---------------------------------------------------------------------------
// Plausibility checks

bool IsEmailPartText(std::string_view Text) {
  // Works on bytes: those of characters beyond ASCII match none of the ranges, so such letters are
  // rejected.
  for (char c : Text) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                    c == '-' || c == '.' || c == '_';
    if (!ok) return false;
  }
  return true;
}

bool IsValidEmail(std::string_view Text) {
  const std::size_t semi = Text.find(';');
  const std::string_view address = TrimBlanks(semi == std::string_view::npos ? Text : Text.substr(0, semi));
  if (address.empty() || Utf8Length(address) < 4) return false;
  const std::size_t at = address.find('@');
  if (at == std::string_view::npos || at == 0) return false;
  if (address.find("..") != std::string_view::npos) return false;
  const std::string_view local = address.substr(0, at);
  const std::string_view domain = address.substr(at + 1);
  if (domain.size() < 4) return false;
  const std::size_t dot = domain.find('.');
  // The first '.' decides. Domain "ab.cd" has dot 2 and 5 - 2 - 1 = 2 characters behind it and
  // passes; "abc.d" has only one and fails. The subtraction cannot wrap, as dot is below the size.
  if (dot == std::string_view::npos || dot < 1 || domain.size() - dot - 1 < 2) return false;
  // A second '@' ends up in domain and is rejected here. Both parts are known not to be empty,
  // which IsEmailPartText alone would accept.
  return IsEmailPartText(local) && IsEmailPartText(domain);
}

bool LooksLikeIpAddress(std::string_view Text) {
  // Four one-digit numbers and three points make 7 characters. Neither the points nor the number
  // ranges are checked, so "1234567" gives true as well.
  if (Text.size() < 7) return false;
  for (char c : Text)
    if (!((c >= '0' && c <= '9') || c == '.')) return false;
  return true;
}
