/*
 * Writes XML as text lines and reads it back by searching the text, without building a tree. The
 * writer helpers turn a typed value into text, and WriteElement converts it to the document's
 * encoding, escapes it and passes one line to the virtual AddLine, which appends to a string or to
 * an open file. On the reading side, the typed getters go through ValueText to FindValue, which
 * searches either the whole document or a scope given by the caller. GetSection cuts out one
 * element at a time, and its result can serve as the scope of further calls. Mode decides on both
 * sides whether document bytes are UTF-8 or Windows-1252, so it has to be set before values are
 * written or read.
 */
#include "foundation/lib/MyXml.h"

#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyFile.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/WorkFolder.h"
#include "foundation/lib/uLogging.h"

namespace {

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view s) {
  std::size_t i = 0;
  const std::size_t n = s.size();
  while (i < n) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    // The lead byte gives the sequence length and the first bits of the code point. A continuation
    // byte (80 to BF) in lead position, or F8 and above, matches no pattern and makes the text
    // invalid.
    std::size_t len;
    char32_t cp;
    if ((c & 0xE0) == 0xC0) {
      len = 2;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      len = 3;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      len = 4;
      cp = c & 0x07;
    } else {
      return false;
    }
    // Checked before the continuation bytes are read, so a sequence cut off at the end of the text
    // never leads to a read past it.
    if (i + len > n) return false;
    for (std::size_t k = 1; k < len; ++k) {
      const unsigned char d = static_cast<unsigned char>(s[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      // Each continuation byte adds six bits. For E2 82 AC the value goes from 2 to 82 hex to 20AC
      // hex, the euro sign.
      cp = (cp << 6) | (d & 0x3F);
    }
    // The lower limits catch overlong forms: C0 80 decodes to 0, which is below 80 hex and so must
    // not take two bytes.
    if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) ||
        cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    i += len;
  }
  return true;
}

// Blank means that no byte is above 32, so control characters count as blank and an empty text is
// blank too.
bool IsBlankBytes(std::string_view s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) > 32) return false;
  return true;
}

// Case folding for the section search: a-z to A-Z, and æ ø å to Æ Ø Å in
// either encoding of the document. Folding keeps the length, so positions
// stay those of the document.
unsigned char FoldByte(unsigned char b, unsigned char prev, bool utf8) {
  // The upper-case form lies 32 below the lower-case one for a-z as well as for the three Danish
  // letters, so a single subtraction serves both encodings.
  if (b >= 'a' && b <= 'z') return static_cast<unsigned char>(b - 32);
  if (utf8) {
    // æ C3 A6, ø C3 B8, å C3 A5 -> Æ C3 86, Ø C3 98, Å C3 85
    if (prev == 0xC3 && (b == 0xA6 || b == 0xB8 || b == 0xA5)) return static_cast<unsigned char>(b - 0x20);
  } else {
    if (b == 0xE6 || b == 0xF8 || b == 0xE5) return static_cast<unsigned char>(b - 0x20);
  }
  return b;
}

// The first occurrence of Needle in Hay at or after From, comparing folded
// bytes; npos when absent.
std::size_t FindFolded(std::string_view hay, std::string_view needle, std::size_t from, bool utf8) {
  // An empty needle is reported as absent instead of matching everywhere. The length test also
  // keeps the subtraction for lastStart from wrapping below zero.
  if (needle.empty() || hay.size() < needle.size()) return std::string_view::npos;
  // The needle is folded once before the search, while the document is folded byte by byte as it
  // is compared. The previous byte is taken from the unfolded text on both sides, because FoldByte
  // needs it to recognise the second byte of a UTF-8 letter.
  std::string folded(needle);
  for (std::size_t k = 0; k < folded.size(); ++k)
    folded[k] = static_cast<char>(FoldByte(static_cast<unsigned char>(folded[k]),
                                           k ? static_cast<unsigned char>(needle[k - 1]) : 0, utf8));
  const std::size_t lastStart = hay.size() - needle.size();
  // Tag searches begin with '<', which folding leaves alone, so the loop can jump from one '<' to
  // the next instead of trying each position.
  const bool anchored = needle[0] == '<';
  for (std::size_t i = from; i <= lastStart; ++i) {
    if (anchored) {
      i = hay.find('<', i);
      if (i == std::string_view::npos || i > lastStart) break;
    }
    std::size_t k = 0;
    for (; k < folded.size(); ++k) {
      const unsigned char prev = i + k > 0 ? static_cast<unsigned char>(hay[i + k - 1]) : 0;
      if (FoldByte(static_cast<unsigned char>(hay[i + k]), prev, utf8) !=
          static_cast<unsigned char>(folded[k]))
        break;
    }
    if (k == folded.size()) return i;
  }
  return std::string_view::npos;
}

// Compares bytes as they are. GetSection uses it for start tags with attributes, which are matched
// in exact case.
std::size_t FindExact(std::string_view hay, std::string_view needle, std::size_t from) {
  if (from > hay.size()) return std::string_view::npos;
  return hay.find(needle, from);
}

}  // namespace

// ---------------------------------------------------------------------------
// TXMLBaseWriter

std::string TXMLBaseWriter::DocValue(std::string_view value) const {
  // Only the value 2 selects UTF-8; any other mode goes through the Windows-1252 conversion.
  if (Mode != XmlModeUtf8) return Utf8ToCp1252(value);
  if (IsValidUtf8(value)) return std::string(value);
  // Stray bytes are taken as Windows-1252 characters, so the document stays
  // valid UTF-8 and nothing is lost.
  return U32ToUtf8(Utf8ToU32(value));
}

// Works byte by byte in either encoding, because the five characters are ASCII and no byte of a
// multi-byte UTF-8 character is below 80 hex. '&' in the input is always escaped, so text that
// already holds "&lt;" comes out as "&amp;lt;" and reads back unchanged.
std::string TXMLBaseWriter::EscapeText(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: out += c;
    }
  }
  return out;
}

// Tab, CR and LF are below 32 as well, so unless they are in keep the result stays on one line.
// The length does not change.
std::string TXMLBaseWriter::BlankControlChars(std::string_view text, std::string_view keep) {
  std::string out(text);
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 32 && keep.find(c) == std::string_view::npos) c = ' ';
  return out;
}

void TXMLBaseWriter::WriteTag(std::string_view name) {
  AddLine("  <" + DocValue(name) + ">");
}

void TXMLBaseWriter::WriteElement(std::string_view tag, std::string_view value) {
  const std::string t = DocValue(tag);
  // Only the value is escaped. The tag is converted but otherwise goes in as given, so the caller
  // must pass a usable element name.
  AddLine("    <" + t + ">" + EscapeText(DocValue(value)) + "</" + t + ">");
}

void TXMLBaseWriter::WriteTextElement(std::string_view tag, std::string_view text) {
  // The array has no terminating zero, which is why its length is passed explicitly.
  static constexpr char kKeep[] = {'\x02'};
  WriteElement(tag, BlankControlChars(text, std::string_view(kKeep, 1)));
}

void TXMLBaseWriter::WriteIntElement(std::string_view tag, std::int32_t value) {
  WriteElement(tag, IntText(value));
}

void TXMLBaseWriter::WriteCardinalElement(std::string_view tag, std::uint32_t value) {
  WriteElement(tag, CardinalText(value));
}

void TXMLBaseWriter::WriteBoolElement(std::string_view tag, bool flag) {
  WriteElement(tag, flag ? "YES" : "NO");
}

void TXMLBaseWriter::WriteDateElement(std::string_view tag, std::int32_t dayNumber) {
  WriteElement(tag, DateText(true, true, dayNumber));
}

void TXMLBaseWriter::WriteDateTimeElement(std::string_view tag, double dateTime) {
  // The negated range test also turns away NaN, for which both comparisons are false.
  if (!(dateTime >= 0 && dateTime < 200000)) return;
  WriteElement(tag, DateTimeTextWith('/', ':', dateTime));
}

void TXMLBaseWriter::WriteFloatElement(std::string_view tag, int decimals, bool stripZeros,
                                       double value) {
  WriteElement(tag, stripZeros ? FloatShortTextSep(decimals, U'.', value)
                               : FloatTextSep(decimals, U'.', value));
}

void TXMLBaseWriter::WriteFloatSepElement(std::string_view tag, int decimals, char sepChar,
                                          double value) {
  // The separator is one Windows-1252 byte. The cast keeps bytes above 127 from becoming negative
  // before they are mapped to a code point.
  WriteElement(tag, FloatTextSep(decimals, Cp1252ToCodePoint(static_cast<unsigned char>(sepChar)),
                                 value));
}

void TXMLBaseWriter::WriteHoursMinutesElement(std::string_view tag, double divisor, double value) {
  // The divisor is the number of value units in a day: 90 minutes with divisor 1440 gives 0.0625
  // days, which is one and a half hours. The test for a positive divisor also prevents a division
  // by zero.
  const double span = divisor > 0 ? value / divisor : value;
  WriteElement(tag, HoursMinutesText(':', false, span));
}

void TXMLBaseWriter::WriteNewLine() { AddLine(""); }

// ---------------------------------------------------------------------------
// TXMLMemoryWriter

TXMLMemoryWriter::TXMLMemoryWriter() { AddLine(XmlDeclaration); }

TXMLMemoryWriter TXMLMemoryWriter::CreateBare() { return TXMLMemoryWriter(BareTag{}); }

void TXMLMemoryWriter::AddLine(std::string_view text) {
  doc_ += text;
  doc_ += "\r\n";
}

bool TXMLMemoryWriter::WriteToStream(std::ostream& stream) {
  stream.write(doc_.data(), static_cast<std::streamsize>(doc_.size()));
  return static_cast<bool>(stream);
}

bool TXMLMemoryWriter::SaveDocToFile(const std::string& path) { return SaveStrToFile(doc_, path); }

// ---------------------------------------------------------------------------
// TXMLDiskWriter

TXMLDiskWriter::TXMLDiskWriter(const std::string& path, bool overwrite) {
  // If the file cannot be opened, file_ stays null, the following AddLine does nothing, and
  // Failed() tells the caller.
  OpenFile(path, overwrite);
  AddLine(XmlDeclaration);
}

TXMLDiskWriter::TXMLDiskWriter(BareTag, const std::string& path, bool overwrite) {
  OpenFile(path, overwrite);
}

TXMLDiskWriter TXMLDiskWriter::CreateBare(const std::string& path, bool overwrite) {
  // The class cannot be copied, so the object has to be returned directly as a temporary, which is
  // then built in the caller's place. Putting it in a named local first would not compile.
  return TXMLDiskWriter(BareTag{}, path, overwrite);
}

TXMLDiskWriter::~TXMLDiskWriter() { CloseFile(); }

void TXMLDiskWriter::CloseFile() {
  if (!file_) return;
  // Closing writes out what is still buffered, so a full disk may show up only here. Clearing the
  // pointer afterwards makes a second call harmless, and the destructor relies on that.
  if (std::fclose(file_) != 0) failed_ = true;
  file_ = nullptr;
}

bool TXMLDiskWriter::Reopen() {
  // Append mode keeps the existing content, so later lines follow it. If this fails, file_ is null
  // and further lines are dropped with failed_ set.
  file_ = std::fopen(fileName_.c_str(), "ab");
  if (!file_) failed_ = true;
  return file_ != nullptr;
}

bool TXMLDiskWriter::OpenFile(const std::string& path, bool overwrite) {
  // An object can be reused for another file: the previous one is closed first, and only then are
  // the flag and the count reset, so they describe the new file.
  CloseFile();
  failed_ = false;
  byteCount_ = 0;
  std::string local = LocalPath(StrIsBlank(path) ? std::string("TMP\\Save.xml") : path);
  if (overwrite) {
    std::remove(local.c_str());
  } else {
    // Never more names than there can be files in one folder.
    for (int tries = 0; FileByteSize(local) >= 0 && tries < 1000000; ++tries)
      local = NextNumberedFileName(local);
  }
  fileName_ = local;
  const std::size_t cut = local.find_last_of('/');
  // The folder must exist before the file can be created. For "/a/b/Save.xml" this makes "/a/b"; a
  // file directly under the root has its slash at position 0 and needs no folder. The result is
  // not looked at here, since a missing folder makes the fopen below fail.
  if (cut != std::string::npos && cut > 0) CreateDirPath(local.substr(0, cut));
  file_ = std::fopen(local.c_str(), "wb");
  if (!file_) failed_ = true;
  return file_ != nullptr;
}

void TXMLDiskWriter::AddLine(std::string_view text) {
  if (!file_) return;
  if (std::fwrite(text.data(), 1, text.size(), file_) != text.size() ||
      std::fwrite("\r\n", 1, 2, file_) != 2)
    failed_ = true;
  // Counts the CR LF too, so a line of 5 bytes adds 7.
  byteCount_ += static_cast<std::int64_t>(text.size()) + 2;
}

std::string TXMLDiskWriter::GetDocText() {
  if (!file_) return {};
  // Closing first puts buffered lines on disk; otherwise the read could miss the latest ones.
  CloseFile();
  std::string text;
  LoadStrFromFile(fileName_, text);
  Reopen();
  return text;
}

void TXMLDiskWriter::SetDocText(std::string_view text) {
  if (!file_) return;
  CloseFile();
  if (!SaveStrToFile(text, fileName_)) failed_ = true;
  byteCount_ = static_cast<std::int64_t>(text.size());
  Reopen();
}

bool TXMLDiskWriter::WriteToStream(std::ostream& stream) {
  if (fileName_.empty()) return false;
  // The file is read through a second handle, which sees only what has left the first one's
  // buffer, hence the flush. The name outlives the open handle, so this also works when the file
  // is closed.
  if (file_ && std::fflush(file_) != 0) failed_ = true;
  std::FILE* in = std::fopen(fileName_.c_str(), "rb");
  if (!in) return false;
  char buf[65536];
  bool ok = true;
  std::size_t got;
  while ((got = std::fread(buf, 1, sizeof buf, in)) > 0) {
    stream.write(buf, static_cast<std::streamsize>(got));
    if (!stream) {
      ok = false;
      break;
    }
  }
  // fread returns 0 at the end of the file and on an error alike; ferror tells the two apart.
  if (std::ferror(in)) ok = false;
  std::fclose(in);
  return ok;
}

// ---------------------------------------------------------------------------
// TXMLReader

TXMLReader::TXMLReader(const std::string& path) {
  if (!LoadStrFromFile(path, doc_)) doc_.clear();
}

TXMLReader TXMLReader::CreateFromText(std::string_view text, std::uint8_t encoding) {
  TXMLReader r;
  r.doc_ = std::string(text);
  // Encoding 0 keeps the default mode 2, while 1, for example, switches the reader to
  // Windows-1252.
  if (encoding != 0) r.Mode = encoding;
  return r;
}

std::string_view TXMLReader::ScopeOf(std::string_view scope) const {
  // The result is a view into doc_ or into the caller's scope, not a copy, so it is usable only
  // while that text stays unchanged.
  return IsBlankBytes(scope) ? std::string_view(doc_) : scope;
}

std::string TXMLReader::TextOf(std::string_view raw) const {
  if (Mode == XmlModeUtf8 && IsValidUtf8(raw)) return std::string(raw);
  return Cp1252ToUtf8(raw);
}

bool TXMLReader::FindValue(std::string_view scope, std::string_view tag, std::string& value) const {
  value.clear();
  const std::string_view s = ScopeOf(scope);
  // The search compares document bytes, so the UTF-8 tag name must first be brought into the
  // document's encoding.
  const std::string tagDoc = Mode == XmlModeUtf8 ? std::string(tag) : Utf8ToCp1252(tag);
  const std::string start = "<" + tagDoc + ">";
  const std::size_t at = s.find(start);
  if (at == std::string_view::npos) return false;
  const std::size_t from = at + start.size();
  const std::size_t to = s.find('<', from);
  // Without a following '<' the value runs to the end of the scope.
  const std::string_view raw = s.substr(from, to == std::string_view::npos ? s.npos : to - from);

  // Resolve the entities once; anything but the five standard entities and
  // decimal character references leaves the whole value as it stands.
  std::string out;
  out.reserve(raw.size());
  bool valid = true;
  for (std::size_t i = 0; i < raw.size() && valid; ++i) {
    if (raw[i] != '&') {
      out += raw[i];
      continue;
    }
    // The ';' may be at most 9 bytes after the '&', which leaves 8 for the name. That just fits
    // "#1114111", the highest code point, and limits a reference to 7 digits, so cp cannot
    // overflow below.
    std::size_t semi = std::string_view::npos;
    for (std::size_t k = i + 1; k < raw.size() && k <= i + 9; ++k)
      if (raw[k] == ';') {
        semi = k;
        break;
      }
    if (semi == std::string_view::npos) {
      valid = false;
      break;
    }
    const std::string_view name = raw.substr(i + 1, semi - i - 1);
    if (name == "amp") out += '&';
    else if (name == "lt") out += '<';
    else if (name == "gt") out += '>';
    else if (name == "quot") out += '"';
    else if (name == "apos") out += '\'';
    else if (name.size() >= 3 && name[0] == '#') {
      // "&#229;" builds 2, 22, 229, which is å: appended as C3 A5 in mode 2 and as the single byte
      // E5 in 8-bit mode.
      char32_t cp = 0;
      for (std::size_t k = 1; k < name.size() && valid; ++k) {
        if (name[k] < '0' || name[k] > '9') valid = false;
        else cp = cp * 10 + static_cast<char32_t>(name[k] - '0');
      }
      if (!valid || cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        valid = false;
        break;
      }
      if (Mode == XmlModeUtf8) AppendUtf8(out, cp);
      else out += CodePointToCp1252(cp);
    } else {
      valid = false;
      break;
    }
    // Continues after the ';', so resolved text is not looked at again: "&amp;lt;" becomes "&lt;"
    // and not "<".
    i = semi;
  }
  if (valid) {
    value = std::move(out);
  } else {
    // The partly resolved text is dropped, so the caller gets either a fully resolved value or the
    // untouched one. The element still counts as found. For a tag that IsSecretName recognises,
    // the message carries a mask in place of the value.
    value = std::string(raw);
    DebugError("XML ERROR: Invalid escape data in " +
               (IsSecretName(tag) ? std::string(MaskedSecret) : TextOf(raw)));
  }
  return true;
}

bool TXMLReader::ValueText(std::string_view tag, std::string_view scope, std::string& text) const {
  std::string value;
  text.clear();
  if (!FindValue(scope, tag, value)) return false;
  // A blank value is found but empty, so returning true here keeps the getters from using their
  // default.
  if (IsBlankBytes(value)) return true;
  if (Mode != XmlModeUtf8) {
    text = Cp1252ToUtf8(value);
  } else if (IsValidUtf8(value)) {
    text = std::move(value);
  } else {
    // Not UTF-8 after all: the bytes are read as Windows-1252 and cleaned.
    text = CleanXmlValue(Cp1252ToUtf8(value));
  }
  return true;
}

void TXMLReader::GetStr(std::string_view tag, std::string_view defaultText, std::string& result,
                        std::string_view scope) const {
  if (!ValueText(tag, scope, result)) result = std::string(defaultText);
}

std::string TXMLReader::ReadStr(std::string_view tag, std::string_view defaultText,
                                std::string_view scope) const {
  std::string result;
  GetStr(tag, defaultText, result, scope);
  return result;
}

std::int32_t TXMLReader::GetInt(std::string_view tag, std::int32_t defaultValue,
                                std::string_view scope) const {
  std::string text;
  if (!ValueText(tag, scope, text)) return defaultValue;
  std::int32_t value = 0;
  // The default stands for a missing element only; whatever a failed parse left in value is
  // replaced by 0.
  if (!ParseIntText(text, value)) value = 0;
  return value;
}

double TXMLReader::GetFloat(std::string_view tag, double defaultValue, std::string_view scope) const {
  std::string text;
  if (!ValueText(tag, scope, text)) return defaultValue;
  double value = 0;
  if (!ParseFloatText(text, value)) value = 0;
  return value;
}

bool TXMLReader::GetBool(std::string_view tag, bool defaultValue, std::string_view scope) const {
  std::string text;
  if (!ValueText(tag, scope, text)) return defaultValue;
  const std::string upper = UpperText(text);
  // An element that is present decides the result even when it is blank or holds another word such
  // as "1": that gives false, not the default.
  return upper == "TRUE" || upper == "YES";
}

std::int32_t TXMLReader::GetDate(std::string_view tag, std::int32_t defaultValue,
                                 std::string_view scope) const {
  std::string v;
  if (!ValueText(tag, scope, v)) return defaultValue;
  // A slash wins over a dot, so the dot in the time of "24/12/2023 10.30" does not mislead the
  // split. In "24.12.2023 10:30" the dots are at 2 and 5, giving "24", "12" and "2023 10:30",
  // which is then cut at the blank.
  const char sep = (v.find('/') != std::string::npos || v.find('.') == std::string::npos) ? '/' : '.';
  const std::size_t s1 = v.find(sep);
  const std::size_t s2 = s1 == std::string::npos ? std::string::npos : v.find(sep, s1 + 1);
  if (s2 == std::string::npos) return 0;
  std::string yearText = v.substr(s2 + 1);
  if (const std::size_t blank = yearText.find(' '); blank != std::string::npos) yearText.resize(blank);
  std::uint16_t day = 0, month = 0, year = 0;
  if (!ParseWordText(v.substr(0, s1), day)) day = 0;
  if (!ParseWordText(v.substr(s1 + 1, s2 - s1 - 1), month)) month = 0;
  if (!ParseWordText(yearText, year)) year = 0;
  double date = 0;
  if (!TryEncodeDate(year, month, day, date)) return 0;
  return static_cast<std::int32_t>(date);
}

std::string TXMLReader::GetAttribute(std::string_view scope, std::string_view name) const {
  const std::string_view s = ScopeOf(scope);
  if (s.size() <= 3 || name.empty()) return {};
  const std::size_t gt = s.find('>');
  // Only the text before the first '>' is searched, so attributes of nested elements are not
  // found.
  const std::string_view head = s.substr(0, gt);
  if (head.size() <= 2) return {};
  const std::string nameDoc = Mode == XmlModeUtf8 ? std::string(name) : Utf8ToCp1252(name);

  // The attribute is the name as a whole word (after a blank) followed by
  // '=', blanks allowed around it; a name inside another name does not count.
  std::size_t valueAt = std::string_view::npos;
  for (std::size_t at = head.find(nameDoc); at != std::string_view::npos;
       at = head.find(nameDoc, at + 1)) {
    // In the tag <A grid="1" id="2"> a search for id first hits the end of grid, where the byte
    // before is 'r', and moves on. The test for 0 keeps the index from going below the start.
    if (at == 0 || static_cast<unsigned char>(head[at - 1]) > 32) continue;
    std::size_t k = at + nameDoc.size();
    while (k < head.size() && static_cast<unsigned char>(head[k]) <= 32) ++k;
    if (k < head.size() && head[k] == '=') {
      valueAt = k + 1;
      break;
    }
  }
  if (valueAt == std::string_view::npos) return {};
  while (valueAt < head.size() && static_cast<unsigned char>(head[valueAt]) <= 32) ++valueAt;
  std::string_view value;
  if (valueAt < head.size() && (head[valueAt] == '"' || head[valueAt] == '\'')) {
    const char quote = head[valueAt];
    const std::size_t end = head.find(quote, valueAt + 1);
    // Without a closing quote the value is the rest of the tag.
    value = head.substr(valueAt + 1, end == std::string_view::npos ? head.npos : end - valueAt - 1);
  } else {
    // An unquoted value also stops at '/', so that <A n=5/> gives 5.
    std::size_t end = valueAt;
    while (end < head.size() && static_cast<unsigned char>(head[end]) > 32 && head[end] != '/') ++end;
    value = head.substr(valueAt, end - valueAt);
  }
  std::string out;
  out.reserve(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value.substr(i, 5) == "&amp;") {
      out += '&';
      // Together with the loop's own step this passes the five bytes of "&amp;". The bytes are
      // converted to UTF-8 only after this, in TextOf.
      i += 4;
    } else {
      out += value[i];
    }
  }
  return TextOf(out);
}

bool TXMLReader::GetSection(std::int32_t& pos, std::string_view tag, std::string& result,
                            std::string_view scope) const {
  // Cleared before the scope is read, so result must not be the string that scope refers to. A
  // nested walk needs a separate string for each level.
  result.clear();
  const std::string_view s = ScopeOf(scope);
  if (tag.empty() || pos >= static_cast<std::int64_t>(s.size())) return false;
  if (pos < 1) pos = 1;
  // After a hit, pos names the '>' of the end tag, so the next search begins on that byte and
  // finds the following element. In "<A>1</A><A>2</A>" pos goes from 1 to 8 to 16, and the third
  // call stops because 16 is the size. Use the same scope for the whole walk, since pos counts
  // from its start.
  const std::size_t from = static_cast<std::size_t>(pos) - 1;
  const bool utf8 = Mode == XmlModeUtf8;
  const std::string tagDoc = utf8 ? std::string(tag) : Utf8ToCp1252(tag);
  const std::string plainStart = "<" + tagDoc + ">";
  // The closing blank keeps a search for A from stopping at <AB id="1">.
  const std::string attrStart = "<" + tagDoc + " ";
  const std::string endTag = "</" + tagDoc + ">";

  // The element starts at whichever start tag comes first, with or without
  // attributes, so that a walk over mixed elements skips none.
  std::size_t start = FindFolded(s, plainStart, from, utf8);
  std::size_t startLen = plainStart.size();
  const std::size_t attr = FindExact(s, attrStart, from);
  if (attr != std::string_view::npos && (start == std::string_view::npos || attr < start)) {
    start = attr;
    startLen = attrStart.size();
  }
  if (start == std::string_view::npos) return false;
  // The search starts behind the matched start tag. Without an end tag the call fails, and a pos
  // of 1 or more is left as it was.
  const std::size_t end = FindFolded(s, endTag, start + startLen, utf8);
  if (end == std::string_view::npos) return false;
  const std::size_t stop = end + endTag.size();
  result = std::string(s.substr(start, stop - start));
  pos = static_cast<std::int32_t>(stop);  // 1-based position of the end tag's '>'
  return true;
}

bool TXMLReader::WriteToStream(std::ostream& stream) {
  // The bytes go out as they were loaded, whatever the mode.
  stream.write(doc_.data(), static_cast<std::streamsize>(doc_.size()));
  return static_cast<bool>(stream);
}
