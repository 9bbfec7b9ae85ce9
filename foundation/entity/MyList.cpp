/*
 * Keeps the in-memory lists behind tables: rows of text with a number, flags, mark, tag and object
 * each, plus simpler lists of raw items, slot values and floats. In TStrFpList all texts lie in
 * one character buffer and each row holds an offset and length into it; a row's cells are
 * separated by CR or CR LF inside its text. Replaced and deleted texts stay behind as counted dead
 * characters until a compaction packs the buffer, so views of a text are short-lived. The header
 * string defines the columns, and their kinds steer sorting, sums and widths over the body rows
 * between head and foot lines.
 */
#include "foundation/entity/MyList.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <system_error>

#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyFile.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/Statistics.h"
#include "foundation/lib/uLogging.h"

namespace {

// Offsets and lengths of row texts are 32-bit numbers, so the character buffer may not grow past
// what they can address.
constexpr std::size_t kMaxChars = std::numeric_limits<std::uint32_t>::max();

// Blanks are characters of code 32 and less.
bool IsBlankByte(char c) { return static_cast<unsigned char>(c) <= 32; }

// Returns a narrower view of the same characters and copies nothing, so the result lives only as
// long as the text passed in.
std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && IsBlankByte(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlankByte(s.back())) s.remove_suffix(1);
  return s;
}

// Splits Text at commas (the parts of the comma-separated exchange).
template <typename F>
void ForEachCommaPart(std::string_view text, F&& f) {
  // Empty parts are passed on too: "1,,2" gives "1", "" and "2", and an empty text gives one empty
  // part. Callers have to skip what they can't use.
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = text.find(',', start);
    f(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
}

// A strict whole number (blanks around allowed).
bool ParseWhole(std::string_view text, std::int64_t& value) {
  // The result is written only on success, so a caller's value survives a text that is refused. A
  // sign must directly precede at least one digit: "- 5" and "+" both fail.
  text = TrimBlanks(text);
  if (text.empty()) return false;
  std::size_t i = 0;
  bool negative = false;
  if (text[0] == '-' || text[0] == '+') {
    negative = text[0] == '-';
    i = 1;
  }
  if (i >= text.size()) return false;
  std::int64_t v = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    // Tested before the multiplication, since signed overflow is undefined. The test is slightly
    // strict: the last eight values up to the 64-bit maximum are refused, and 9223372036854775799
    // is the largest accepted.
    if (v > (std::numeric_limits<std::int64_t>::max() - 9) / 10) return false;
    v = v * 10 + (text[i] - '0');
  }
  value = negative ? -v : v;
  return true;
}

bool ParseWhole32(std::string_view text, std::int32_t& value) {
  std::int64_t v;
  // ParseWhole runs first in the condition, so v is read only once it has been set.
  if (!ParseWhole(text, v) || v < std::numeric_limits<std::int32_t>::min() ||
      v > std::numeric_limits<std::int32_t>::max())
    return false;
  value = static_cast<std::int32_t>(v);
  return true;
}

// Rounds halves to the even neighbour.
std::int32_t RoundEven(double value) {
  // With the default rounding mode 2.5 gives 2 and 3.5 gives 4. The limits are tested before the
  // cast because converting an out-of-range double to an integer is undefined.
  const double r = std::nearbyint(value);
  if (r >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
  if (r <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(r);
}

std::int32_t LoadLE32(const char* p) {
  std::uint32_t v;
  // Copied byte by byte since the source need not be aligned; AppendListReply reads a number that
  // starts at byte 6 of an entry's tail.
  std::memcpy(&v, p, 4);
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap32(v);
  return static_cast<std::int32_t>(v);
}

std::uint16_t LoadLE16(const char* p) {
  std::uint16_t v;
  std::memcpy(&v, p, 2);
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap16(v);
  return v;
}

// The header entries (separated by CR LF; empty entries are no columns).
std::vector<std::string_view> HeaderEntries(std::string_view header) {
  // The entries are views into the header passed in and go stale as soon as that string is
  // changed.
  std::vector<std::string_view> entries;
  std::size_t start = 0;
  while (start <= header.size()) {
    std::size_t end = header.find("\r\n", start);
    if (end == std::string_view::npos) end = header.size();
    const std::string_view entry = header.substr(start, end - start);
    if (!entry.empty()) entries.push_back(entry);
    // When no separator is left, end is the header's size, so start moves past it and the loop
    // ends. A header that ends in CR LF yields one last empty entry, which is dropped above.
    start = end + 2;
  }
  return entries;
}

// Two characters of a width: digits, blanks in front allowed.
bool ParseWidth(std::string_view entry, std::size_t at, std::int32_t& width) {
  // Too short an entry is an error rather than a one-digit width. " 8" gives 8 and "08" gives 8,
  // while "8 " and two blanks fail.
  if (at + 2 > entry.size()) return false;
  std::string_view digits = entry.substr(at, 2);
  while (!digits.empty() && digits.front() == ' ') digits.remove_prefix(1);
  if (digits.empty()) return false;
  std::int32_t v = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  width = v;
  return true;
}

TClipboardSink& ClipboardSink() {
  // A function-local static is built on first use, so the sink can be set even while other global
  // objects are still being constructed.
  static TClipboardSink sink;
  return sink;
}

// Text order of the sort: letters by their alphabet position (Norwegian: Æ Ø
// Å after Z) without regard to case, then, between texts that differ only
// in case, lower case before upper case. Independent of the process locale.
// AppendTextSortKey appends a cell's primary key (one weight per character,
// each as three bytes, most significant first, so that comparing the bytes
// compares the weights) to Keys; CaseOrder breaks ties between cells whose
// keys are equal.
void AppendTextSortKey(std::string_view cell, std::string& keys) {
  // Weights are the code times four, which leaves three free places after each letter. With z at
  // 122 its weight is 488, so æ, ø and å take 489, 490 and 491, still below the 492 of the
  // character after z.
  for (std::size_t i = 0; i < cell.size();) {
    const auto b = static_cast<unsigned char>(cell[i]);
    char32_t c;
    if (b < 0x80) {
      c = b >= 'A' && b <= 'Z' ? b + 32 : b;
      ++i;
    } else {
      // The lead byte tells the length of the sequence, and the next line cuts it at the cell's
      // end so that a broken last character can't reach beyond the cell.
      std::size_t len = b >= 0xF0 ? 4 : (b >= 0xE0 ? 3 : 2);
      len = std::min(len, cell.size() - i);
      std::u32string cp = Utf8ToU32(cell.substr(i, len));
      if (cp.size() != 1) {  // a malformed sequence: one byte, as the codec reads it
        cp = Utf8ToU32(cell.substr(i, 1));
        len = 1;
      }
      c = LowerCharNo(cp[0]);
      i += len;
    }
    char32_t weight;
    switch (c) {
      case U'\u00E6': weight = U'z' * 4 + 1; break;  // æ
      case U'\u00F8': weight = U'z' * 4 + 2; break;  // ø
      case U'\u00E5': weight = U'z' * 4 + 3; break;  // å
      default: weight = c * 4; break;
    }
    // The highest Unicode code point times four is still below 2^24, so three bytes hold every
    // weight.
    keys.push_back(static_cast<char>((weight >> 16) & 0xFF));
    keys.push_back(static_cast<char>((weight >> 8) & 0xFF));
    keys.push_back(static_cast<char>(weight & 0xFF));
  }
}

// Between two cells with equal primary keys (the same letters, cases aside):
// at the first character that differs, the lower-case one comes first. The
// lower-case letters of the folded alphabet have the higher UTF-8 bytes.
int CaseOrder(std::string_view a, std::string_view b) {
  // The bytes are compared as unsigned values: "a" (0x61) against "A" (0x41) returns -1 and puts
  // "a" first. The lengths decide only when one text is the beginning of the other.
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (a[i] != b[i])
      return static_cast<unsigned char>(a[i]) > static_cast<unsigned char>(b[i]) ? -1 : 1;
  }
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

// The number of an hours cell: ':' read as the decimal point; h.mm turned
// into decimal hours when the column shows clock hours.
double HoursOfText(std::string_view text, bool clock) {
  // The cell "7:30" is read as 7.30 and then taken as 7 hours 30 minutes if clock is set. A text
  // that is no number counts as 0 hours, so it doesn't disturb a sum.
  std::string t(text);
  std::replace(t.begin(), t.end(), ':', '.');
  double v = 0;
  if (!ParseFloatText(t, v)) return 0;
  return clock ? ClockToHours(v) : v;
}

}  // namespace

// ---------------------------------------------------------------------------
// TMyList

TMyList::TMyList(std::int32_t ItemSize) : ItemSize_(ItemSize > 0 ? ItemSize : 0) {
  Items_.reserve(static_cast<std::size_t>(Capacity_));
}

// With an item size the list allocated each block itself and must free it. Without one it only
// holds the caller's pointers and leaves them alone.
TMyList::~TMyList() {
  if (ItemSize_ > 0)
    for (void* item : Items_) delete[] static_cast<std::byte*>(item);
}

// Goes from the end so that no erase has to shift the remaining pointers.
void TMyList::Clear() {
  for (std::int32_t i = Count() - 1; i >= 0; --i) Delete(i);
}

// Later items move down one index, so a loop that deletes while it walks must run backwards.
bool TMyList::Delete(std::int32_t Index) {
  if (Index < 0 || Index >= Count()) return false;
  if (ItemSize_ > 0) delete[] static_cast<std::byte*>(Items_[static_cast<std::size_t>(Index)]);
  Items_.erase(Items_.begin() + Index);
  return true;
}

// With an item size, Item is read as a block of that many bytes and the list keeps a copy;
// otherwise the pointer itself is stored. The result is the new index.
std::int32_t TMyList::Add(void* Item) {
  if (ItemSize_ > 0) return AddCopy(Item, ItemSize_);
  if (Count() >= Capacity_) {
    Capacity_ += GrowBy_;
    Items_.reserve(static_cast<std::size_t>(Capacity_));
  }
  Items_.push_back(Item);
  return Count() - 1;
}

std::int32_t TMyList::AddCopy(const void* Data, std::int32_t Size) {
  if (ItemSize_ <= 0) return -1;
  // The trailing parentheses zero the block. With an item size of 16 and 10 bytes of data, the
  // last 6 bytes are therefore 0, and null data gives a block of zeros. Data longer than the item
  // is cut.
  auto* item = new std::byte[static_cast<std::size_t>(ItemSize_)]();
  if (Data != nullptr && Size > 0)
    std::memcpy(item, Data, static_cast<std::size_t>(std::min(Size, ItemSize_)));
  if (Count() >= Capacity_) {
    Capacity_ += GrowBy_;
    Items_.reserve(static_cast<std::size_t>(Capacity_));
  }
  Items_.push_back(item);
  return Count() - 1;
}

// Returns the stored pointer itself. In a list with an item size it points at the list's own
// block, which is gone after Delete or Clear.
void* TMyList::GetItem(std::int32_t Index) const {
  if (Index < 0 || Index >= Count()) return nullptr;
  return Items_[static_cast<std::size_t>(Index)];
}

// ---------------------------------------------------------------------------
// Cell arithmetic

namespace {
// Start and end (exclusive) of cell Col; false when the line has no such cell.
bool CellBounds(std::string_view line, std::int32_t col, std::size_t& start, std::size_t& end) {
  if (col < 0) return false;
  std::size_t pos = 0;
  // Each round steps over one separator, either a lone CR or CR LF. In "ab\r\ncd" cell 1 is
  // reached from the CR at 2 and starts at 4.
  for (std::int32_t c = 0; c < col; ++c) {
    const void* cr = std::memchr(line.data() + pos, '\r', line.size() - pos);
    if (cr == nullptr) return false;
    pos = static_cast<std::size_t>(static_cast<const char*>(cr) - line.data()) + 1;
    if (pos < line.size() && line[pos] == '\n') ++pos;
  }
  // The position may equal the line's size when the line ends in a separator. That last cell
  // exists and is empty: "ab\r\n" has cells 0 and 1.
  const void* cr = pos < line.size() ? std::memchr(line.data() + pos, '\r', line.size() - pos) : nullptr;
  start = pos;
  end = cr == nullptr ? line.size() : static_cast<std::size_t>(static_cast<const char*>(cr) - line.data());
  return true;
}

// The separator a line uses between its cells: CR LF unless it already
// separates with a lone CR.
std::string_view LineSeparator(std::string_view line) {
  // The first CR decides for the whole line, so cells that SetSubString adds are separated the way
  // the line already is.
  const std::size_t cr = line.find('\r');
  if (cr != std::string_view::npos && (cr + 1 >= line.size() || line[cr + 1] != '\n')) return "\r";
  return "\r\n";
}

std::size_t CellCount(std::string_view line) {
  // Counts as CellBounds does: an empty line has one empty cell, and each CR adds one, whether or
  // not LF follows.
  std::size_t n = 1;
  for (std::size_t i = 0; i < line.size(); ++i)
    if (line[i] == '\r') ++n;
  return n;
}
}  // namespace

std::int32_t ColumnPosInLine(std::string_view Line, std::int32_t Col) {
  std::size_t start, end;
  // The position is a byte offset in the UTF-8 text, not a character number. -1 means that the
  // line has no such cell.
  if (!CellBounds(Line, Col, start, end)) return -1;
  return static_cast<std::int32_t>(start);
}

std::int32_t ColumnLenInLine(std::string_view Line, std::int32_t Col) {
  std::size_t start, end;
  // The length is in bytes, and 0 stands both for an empty cell and for a missing one;
  // ColumnPosInLine tells the two apart.
  if (!CellBounds(Line, Col, start, end)) return 0;
  return static_cast<std::int32_t>(end - start);
}

std::string_view CellOfLine(std::string_view Line, std::int32_t Col) {
  std::size_t start, end;
  if (!CellBounds(Line, Col, start, end)) return {};
  return Line.substr(start, end - start);
}

// ---------------------------------------------------------------------------
// TStrFpList: storage

void SetListClipboardSink(TClipboardSink sink) { ClipboardSink() = std::move(sink); }

TStrFpList::TStrFpList() = default;
TStrFpList::~TStrFpList() = default;

// The pointer leads into the row storage, so it must not be kept across calls that add, delete or
// sort rows.
const TStrLongRec* TStrFpList::GetItem(std::int32_t Row) const {
  return ValidRow(Row) ? &Lines_[static_cast<std::size_t>(Row)] : nullptr;
}

void TStrFpList::Clear() { ClearLines(); }

bool TStrFpList::Delete(std::int32_t Row) { return DeleteLine(Row); }

void TStrFpList::Reserve(std::int32_t Lines, std::size_t Chars) {
  // Both amounts are added to what the list already holds. Room reserved for characters also makes
  // AppendListReply copy its text into this buffer instead of replacing the buffer.
  if (Lines > 0) Lines_.reserve(Lines_.size() + static_cast<std::size_t>(Lines));
  Chars_.reserve(Chars_.size() + std::min(Chars, kMaxChars));
}

void TStrFpList::PutFlags(TStrLongRec& line, std::uint16_t flags) {
  // SelectedCount_ follows the change of the selected bit: setting it on an unselected row adds 1,
  // clearing it subtracts 1, and no change adds 0. Code that writes Flags directly must keep the
  // counter right itself.
  const bool was = (line.Flags & LineSelectedFlag) != 0;
  const bool now = (flags & LineSelectedFlag) != 0;
  SelectedCount_ += static_cast<std::int32_t>(now) - static_cast<std::int32_t>(was);
  line.Flags = flags;
}

// Gives the line a new text and returns false, with the old text intact, when the buffer has no
// room left. On success the caller's line record is updated, whether or not it is already among
// the rows.
bool TStrFpList::StoreText(TStrLongRec& line, std::string_view text) {
  // A text viewed inside our own buffer would move when the buffer grows.
  std::string copy;
  if (!text.empty() && text.data() >= Chars_.data() && text.data() < Chars_.data() + Chars_.size()) {
    copy.assign(text);
    text = copy;
  }
  // A text that is no longer than the old one is written in the same place. Replacing 10
  // characters with 7 keeps the offset and adds 3 dead characters; a longer text goes to the end
  // of the buffer and leaves all 10 dead.
  if (text.size() <= line.TextLength) {
    if (!text.empty()) std::memmove(Chars_.data() + line.TextOffset, text.data(), text.size());
    DeadChars_ += line.TextLength - text.size();
    line.TextLength = static_cast<std::uint32_t>(text.size());
    return true;
  }
  // At the limit a compaction may free enough room, so the size is tested again before giving up.
  if (Chars_.size() + text.size() > kMaxChars) {
    CompactIfWasteful();
    if (Chars_.size() + text.size() > kMaxChars) return false;
  }
  DeadChars_ += line.TextLength;
  line.TextOffset = static_cast<std::uint32_t>(Chars_.size());
  line.TextLength = static_cast<std::uint32_t>(text.size());
  Chars_.append(text);
  return true;
}

// Only the count changes here. The characters stay in the buffer until CompactIfWasteful packs it.
void TStrFpList::ForgetText(TStrLongRec& line) {
  DeadChars_ += line.TextLength;
  line.TextLength = 0;
}

void TStrFpList::CompactIfWasteful() {
  // Packing copies every live text, so it waits until at least 65536 characters are dead and they
  // make up half the buffer or more. A buffer of 200000 is packed with 100000 dead, but not with
  // 90000.
  if (DeadChars_ < 65536 || DeadChars_ * 2 < Chars_.size()) return;
  std::string packed;
  packed.reserve(Chars_.size() - std::min(DeadChars_, Chars_.size()));
  // Copies the texts in row order and moves each offset along. Every view into the old buffer is
  // invalid afterwards, which is why callers must not hold one across a change of text.
  for (TStrLongRec& line : Lines_) {
    const std::uint32_t offset = static_cast<std::uint32_t>(packed.size());
    packed.append(Chars_, line.TextOffset, line.TextLength);
    line.TextOffset = offset;
  }
  Chars_ = std::move(packed);
  DeadChars_ = 0;
}

std::int32_t TStrFpList::FirstBodyRow() const { return std::max<std::int32_t>(HeadLines, 0); }

std::int32_t TStrFpList::LastBodyRow() const {
  // With 10 rows, 1 head line and 2 foot lines the body is rows 1 to 7. When nothing is left
  // between them the last body row is below the first, and loops over the body don't run.
  return Count() - 1 - std::max<std::int32_t>(FootLines, 0);
}

// ---------------------------------------------------------------------------
// TStrFpList: header and columns

std::unique_ptr<TColumnCtl> TStrFpList::NewColumn() { return std::make_unique<TColumnCtl>(); }

// Rebuilds all columns from the header text, one per non-empty entry, so widths set by the user
// and sort states are lost. An entry is an optional C, a kind letter, a format letter, a minimum
// width, a width and the title: "AS2040FileName" gives kind A, format S, widths 20 and 40 and the
// title FileName.
bool TStrFpList::SetHeader(std::string_view Header) {
  Header_.assign(Header);
  Columns_.clear();
  for (std::string_view entry : HeaderEntries(Header_)) {
    auto column = NewColumn();
    std::size_t p = 0;
    // A leading C is a prefix only if something follows it; an entry that is just "C" has C as its
    // kind.
    if (entry[0] == 'C' && entry.size() > 1) {
      column->CFlag = true;
      p = 1;
    }
    const char letter = entry[p++];
    // These two letters carry no format or widths. The column gets fixed widths of 3, and its
    // title is taken from the letter onwards, so the letter is part of the title.
    if (letter == 'T' || letter == 'O') {
      column->Kind = letter == 'T' ? 'A' : 'J';
      column->Format = 'F';
      column->MinWidth = column->Width = 3;
      column->Title = Utf8Left(entry.substr(p - 1), 80);
      column->Code = std::string(entry.substr(0, p));
    } else {
      column->Kind = letter;
      const char format = p < entry.size() ? entry[p] : ' ';
      ++p;
      std::int32_t minWidth = 0, width = 0;
      bool ok = ParseWidth(entry, p, minWidth);
      p += 2;
      // Format F has a single two-digit width that serves as both minimum and width, so the title
      // starts two characters earlier than with other formats.
      if (ok && format == 'F') {
        width = minWidth;
      } else if (ok) {
        ok = ParseWidth(entry, p, width);
        p += 2;
      }
      // One bad width discards all columns, including those already read, and GetHeader then
      // returns "ERROR". Rows already in the list are not touched.
      if (!ok) {
        Columns_.clear();
        Header_ = "ERROR";
        return false;
      }
      column->Format = format;
      column->MinWidth = minWidth;
      column->Width = width;
      column->Code = std::string(entry.substr(0, p));
      column->Title = Utf8Left(entry.substr(p), 80);
    }
    column->Numeric = column->Kind == 'I' || column->Kind == 'J';
    column->Sorted = false;
    column->Ascending = true;
    column->HoursAsClock = true;
    Columns_.push_back(std::move(column));
  }
  return true;
}

std::string TStrFpList::GetHeader() const { return Header_; }

TColumnCtl* TStrFpList::Column(std::int32_t Col) {
  // A column number out of range gives null, which the column getters turn into a default value.
  return Col >= 0 && Col < ColumnCount() ? Columns_[static_cast<std::size_t>(Col)].get() : nullptr;
}

const TColumnCtl* TStrFpList::Column(std::int32_t Col) const {
  return Col >= 0 && Col < ColumnCount() ? Columns_[static_cast<std::size_t>(Col)].get() : nullptr;
}

// ---------------------------------------------------------------------------
// TStrFpList: list replies

std::int32_t TStrFpList::AppendListReply(std::string_view Body, TListReplyHead& Head,
                                         std::vector<std::string>* FpMinusOne) {
  // The whole body is converted to UTF-8 at once; the converted body then
  // becomes (or is appended to) the character buffer, and the lines point
  // at their texts inside it. The numbers between the texts were converted
  // with them, byte by byte, and are read back through the codec; their
  // characters stay in the buffer unused.
  if (Body.empty()) return -1;
  std::string text = Cp1252ToUtf8(Body);
  const char* const data = text.data();
  const std::size_t size = text.size();
  std::size_t pos = 0;

  // One text field: the characters up to the next NUL (or the end).
  auto readText = [&](std::string_view& field) {
    // At the end of the body there is no further field and the call fails, while an empty field
    // followed by its NUL succeeds with an empty text.
    if (pos >= size) return false;
    const void* nul = std::memchr(data + pos, 0, size - pos);
    const std::size_t end = nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - data) : size;
    field = std::string_view(data + pos, end - pos);
    pos = nul ? end + 1 : size;
    return true;
  };
  // Skips the characters of Count wire bytes; false when they are not all there.
  auto skipBytes = [&](std::size_t at, std::size_t count, std::size_t& after) {
    // One wire byte may have become one to three UTF-8 bytes, so it steps by lead byte. The wire
    // byte 0xE9, for example, now takes two.
    for (; count > 0; --count) {
      if (at >= size) return false;
      const auto lead = static_cast<unsigned char>(data[at]);
      at += lead < 0x80 ? 1 : (lead < 0xE0 ? 2 : 3);
    }
    if (at > size) return false;
    after = at;
    return true;
  };
  // The wire byte behind the character at At; At moves past it.
  auto byteAt = [&](std::size_t& at) -> unsigned char {
    // Takes the UTF-8 character apart by hand and maps its code point back to the single byte it
    // came from. The bounds are not tested here, so the entry must have passed skipBytes first.
    const auto lead = static_cast<unsigned char>(data[at]);
    if (lead < 0x80) {
      ++at;
      return lead;
    }
    char32_t cp;
    if (lead < 0xE0) {
      cp = (static_cast<char32_t>(lead & 0x1F) << 6) | (data[at + 1] & 0x3F);
      at += 2;
    } else {
      cp = (static_cast<char32_t>(lead & 0x0F) << 12) | (static_cast<char32_t>(data[at + 1] & 0x3F) << 6) |
           (data[at + 2] & 0x3F);
      at += 3;
    }
    return static_cast<unsigned char>(CodePointToCp1252(cp));
  };

  std::string_view flags, header;
  // The body starts with the list flags and the header, each ended by NUL. Then each entry is a
  // text ended by NUL and ten bytes: Fp in four, flags in two and the tag in four, low byte first.
  // Head is filled before the entries are read, so it is valid also when no line is added.
  if (!readText(flags) || !readText(header)) return -1;
  Head.ListFlags.assign(flags);
  Head.Header.assign(header);
  const std::size_t linesStart = pos;

  // Count the complete entries first, so that the lines are allocated once.
  std::size_t entries = 0;
  // The ten number bytes may themselves be zero, so the search for the next NUL has to start
  // behind them. An entry that is cut off at the end of the body stops the count and is left out
  // without an error.
  for (std::size_t at = pos; at < size;) {
    const void* nul = std::memchr(data + at, 0, size - at);
    if (nul == nullptr) break;
    std::size_t after;
    if (!skipBytes(static_cast<std::size_t>(static_cast<const char*>(nul) - data) + 1, 10, after)) break;
    ++entries;
    at = after;
  }

  const std::size_t firstNew = Lines_.size();
  Lines_.reserve(firstNew + entries);
  std::size_t used = 0;  // characters of the texts taken
  std::int32_t selected = 0;
  pos = linesStart;
  // The counting pass has shown that each of these entries is complete, so neither the NUL nor the
  // ten characters after it need testing again.
  for (std::size_t e = 0; e < entries; ++e) {
    const auto* nul = static_cast<const char*>(std::memchr(data + pos, 0, size - pos));
    const std::size_t textEnd = static_cast<std::size_t>(nul - data);
    std::size_t at = textEnd + 1;
    unsigned char bytes[10];
    for (unsigned char& b : bytes) b = byteAt(at);
    const std::int32_t fp = LoadLE32(reinterpret_cast<const char*>(bytes));
    const std::uint16_t lineFlags = LoadLE16(reinterpret_cast<const char*>(bytes) + 4);
    const std::int32_t tag = LoadLE32(reinterpret_cast<const char*>(bytes) + 6);
    const std::size_t textStart = pos;
    pos = at;
    // Fp -1 marks an entry that doesn't become a row. Its text goes to the caller if a vector was
    // given, and its characters count as dead in the buffer.
    if (fp == -1) {
      if (FpMinusOne != nullptr) FpMinusOne->emplace_back(data + textStart, textEnd - textStart);
      continue;
    }
    TStrLongRec& line = Lines_.emplace_back();
    // The offset is relative to the converted body for now; the base is added further down if the
    // body lands behind older texts.
    line.TextOffset = static_cast<std::uint32_t>(textStart);
    line.TextLength = static_cast<std::uint32_t>(textEnd - textStart);
    line.Fp = fp;
    line.Flags = lineFlags;
    line.Tag = tag;
    used += textEnd - textStart;
    if (lineFlags & LineSelectedFlag) ++selected;
  }
  const std::size_t added = Lines_.size() - firstNew;
  // With no new rows the converted body is simply dropped and the character buffer stays as it
  // was.
  if (added == 0) return 0;

  // Hand the converted body over to the character buffer (into the room
  // made for it, when there is).
  std::size_t base = 0;
  // An empty list without enough room takes over the whole converted string, which saves a copy.
  // The offsets are then already right, since the base stays 0.
  if (Chars_.empty() && Chars_.capacity() < size) {
    Chars_ = std::move(text);
  } else {
    if (!Chars_.empty()) CompactIfWasteful();
    base = Chars_.size();
    if (base + size > kMaxChars) {
      // Taking the new rows off again leaves the list with the rows it had before the call.
      Lines_.resize(firstNew);
      return -1;
    }
    Chars_.append(text);
  }
  if (Chars_.size() > kMaxChars) {
    Lines_.resize(firstNew);
    Chars_.clear();
    return -1;
  }
  if (base != 0)
    for (std::size_t i = firstNew; i < Lines_.size(); ++i) Lines_[i].TextOffset += static_cast<std::uint32_t>(base);
  // Everything that is no row text is dead from the start: flags, header, NULs, number bytes and
  // the texts of skipped entries. A converted body of 60 characters with 25 in row texts adds 35.
  DeadChars_ += size - used;
  SelectedCount_ += selected;
  return static_cast<std::int32_t>(added);
}

// AppendListReply only hands the flags over, so this has to be called for them to take effect.
// "12" gives 1 head line and 2 foot lines, a character that is no digit counts as 0, and a text
// shorter than two leaves both numbers as they were.
void TStrFpList::ApplyListFlags(std::string_view ListFlags) {
  if (ListFlags.size() < 2) return;
  auto digit = [](char c) { return c >= '0' && c <= '9' ? c - '0' : 0; };
  HeadLines = digit(ListFlags[0]);
  FootLines = digit(ListFlags[1]);
}

// ---------------------------------------------------------------------------
// TStrFpList: lines

std::int32_t TStrFpList::AddLine(std::string_view Text, std::int32_t Fp) {
  return InsertLine(Count(), Text, Fp);
}

// A row number outside the list is moved to the nearest end, so the only failure, -1, is a text
// that finds no room. Trailing NULs are not stored.
std::int32_t TStrFpList::InsertLine(std::int32_t Row, std::string_view Text, std::int32_t Fp) {
  while (!Text.empty() && Text.back() == '\0') Text.remove_suffix(1);
  if (Row < 0) Row = 0;
  if (Row > Count()) Row = Count();
  TStrLongRec line;
  line.Fp = Fp;
  // The text is stored before the row is inserted, so a failure leaves the rows unchanged.
  if (!StoreText(line, Text)) return -1;
  Lines_.insert(Lines_.begin() + Row, std::move(line));
  return Row;
}

// Compares the trimmed text with whole row texts, case included; a row that was stored with blanks
// around it is not a match. -1 covers a blank text, one already present and a failed add.
std::int32_t TStrFpList::AddUniqueLine(std::string_view Text, std::int32_t Fp) {
  const std::string_view trimmed = TrimBlanks(Text);
  if (trimmed.empty()) return -1;
  if (FindLineText(trimmed) >= 0) return -1;
  return AddLine(trimmed, Fp);
}

// A separator is an ordinary row with an empty text and Fp 0, told apart by its flag. It counts in
// Count and has a row number like the others.
std::int32_t TStrFpList::AddSeparatorLine() {
  const std::int32_t row = AddLine({}, 0);
  if (row >= 0) Lines_[static_cast<std::size_t>(row)].Flags = LineSeparatorFlag;
  return row;
}

// Selection count, dead characters and object slot are settled while the record still exists,
// because after the erase the reference names another row. The compaction comes last, so that it
// no longer copies the deleted row.
bool TStrFpList::DeleteLine(std::int32_t Row) {
  if (!ValidRow(Row)) return false;
  TStrLongRec& line = Lines_[static_cast<std::size_t>(Row)];
  PutFlags(line, 0);
  ForgetText(line);
  ReleaseObject(line);
  Lines_.erase(Lines_.begin() + Row);
  CompactIfWasteful();
  return true;
}

std::int32_t TStrFpList::DeleteFp(std::int32_t Fp) {
  std::int32_t deleted = 0;
  // Runs backwards because each deletion moves the later rows down by one, and a forward loop
  // would step over the row after a hit.
  for (std::int32_t row = Count() - 1; row >= 0; --row) {
    if (Lines_[static_cast<std::size_t>(row)].Fp == Fp) {
      DeleteLine(row);
      ++deleted;
    }
  }
  return deleted;
}

// Passing KeepLineFp as Fp changes the text alone. Flags, mark, tag and object stay with the row
// in either case.
bool TStrFpList::SetLine(std::int32_t Row, std::string_view Text, std::int32_t Fp) {
  if (!ValidRow(Row)) return false;
  while (!Text.empty() && Text.back() == '\0') Text.remove_suffix(1);
  TStrLongRec& line = Lines_[static_cast<std::size_t>(Row)];
  if (!StoreText(line, Text)) return false;
  if (Fp != KeepLineFp) line.Fp = Fp;
  CompactIfWasteful();
  return true;
}

bool TStrFpList::SwapLines(std::int32_t RowA, std::int32_t RowB) {
  if (!ValidRow(RowA) || !ValidRow(RowB)) return false;
  // Whole records change places, with flags, mark, tag and object slot. The texts stay where they
  // are in the buffer, and the selected count is unaffected.
  std::swap(Lines_[static_cast<std::size_t>(RowA)], Lines_[static_cast<std::size_t>(RowB)]);
  return true;
}

// Removes the rows and the objects attached to them but keeps the header and the columns with
// their widths. The sort marks are reset because an empty list has no order.
void TStrFpList::ClearLines() {
  Lines_.clear();
  Chars_.clear();
  DeadChars_ = 0;
  SelectedCount_ = 0;
  Objects_.clear();
  FreeObjects_.clear();
  HeadLines = 0;
  FootLines = 0;
  for (auto& column : Columns_) {
    column->Sorted = false;
    column->Ascending = true;
  }
}

void TStrFpList::ClearAll() {
  ClearLines();
  Columns_.clear();
  Header_.clear();
}

// ---------------------------------------------------------------------------
// TStrFpList: line fields

std::int32_t TStrFpList::GetFp(std::int32_t Row) const {
  // -1 stands for a row out of range. Rows from a list reply can't have that number, since
  // AppendListReply filters it out, but SetFp doesn't refuse it.
  return ValidRow(Row) ? Lines_[static_cast<std::size_t>(Row)].Fp : -1;
}

bool TStrFpList::SetFp(std::int32_t Row, std::int32_t Fp) {
  if (!ValidRow(Row)) return false;
  Lines_[static_cast<std::size_t>(Row)].Fp = Fp;
  return true;
}

std::uint16_t TStrFpList::GetFlags(std::int32_t Row) const {
  return ValidRow(Row) ? Lines_[static_cast<std::size_t>(Row)].Flags : 0;
}

// Returns the previous flags, so a caller can put them back later. All flags are replaced, the
// selected bit included, and the count follows through PutFlags.
std::uint16_t TStrFpList::SetFlags(std::int32_t Row, std::uint16_t Flags) {
  if (!ValidRow(Row)) return 0;
  TStrLongRec& line = Lines_[static_cast<std::size_t>(Row)];
  const std::uint16_t old = line.Flags;
  PutFlags(line, Flags);
  return old;
}

std::int32_t TStrFpList::GetMark(std::int32_t Row) const {
  return ValidRow(Row) ? Lines_[static_cast<std::size_t>(Row)].Mark : 0;
}

bool TStrFpList::SetMark(std::int32_t Row, std::int32_t Mark) {
  if (!ValidRow(Row)) return false;
  Lines_[static_cast<std::size_t>(Row)].Mark = Mark;
  return true;
}

std::int32_t TStrFpList::GetLineTag(std::int32_t Row) const {
  // Narrowed to 32 bits. A pointer stored with SetLineData must be fetched with GetLineData, or
  // its upper half is lost on a 64-bit platform.
  return ValidRow(Row) ? static_cast<std::int32_t>(Lines_[static_cast<std::size_t>(Row)].Tag) : 0;
}

bool TStrFpList::SetLineTag(std::int32_t Row, std::int32_t Tag) {
  if (!ValidRow(Row)) return false;
  Lines_[static_cast<std::size_t>(Row)].Tag = Tag;
  return true;
}

void* TStrFpList::GetLineData(std::int32_t Row) const {
  return ValidRow(Row) ? reinterpret_cast<void*>(Lines_[static_cast<std::size_t>(Row)].Tag) : nullptr;
}

bool TStrFpList::SetLineData(std::int32_t Row, void* Data) {
  if (!ValidRow(Row)) return false;
  // Tag and data pointer share one field, so setting either overwrites the other. The list never
  // frees what the pointer leads to.
  Lines_[static_cast<std::size_t>(Row)].Tag = reinterpret_cast<std::intptr_t>(Data);
  return true;
}

TListObject* TStrFpList::GetLineObject(std::int32_t Row) const {
  if (!ValidRow(Row)) return nullptr;
  // Slots are numbered from 1 in the row, and 0 means no object. The row holds only this number,
  // so sorting and swapping rows never move the objects themselves.
  const std::uint32_t slot = Lines_[static_cast<std::size_t>(Row)].ObjectSlot;
  return slot == 0 ? nullptr : Objects_[slot - 1].get();
}

// Destroys the object but keeps its place for reuse. A row with slot 5 frees index 4, and the next
// new object gets index 4 and so slot 5 again. Removing the entry instead would shift the slots of
// other rows.
void TStrFpList::ReleaseObject(TStrLongRec& line) {
  if (line.ObjectSlot == 0) return;
  Objects_[line.ObjectSlot - 1].reset();
  FreeObjects_.push_back(line.ObjectSlot - 1);
  line.ObjectSlot = 0;
}

// The list takes ownership. For a row out of range the call returns false and the object is
// destroyed together with the parameter; passing null removes the row's present object.
bool TStrFpList::SetLineObject(std::int32_t Row, std::unique_ptr<TListObject> Object) {
  if (!ValidRow(Row)) return false;
  TStrLongRec& line = Lines_[static_cast<std::size_t>(Row)];
  if (Object == nullptr) {
    ReleaseObject(line);
    return true;
  }
  if (line.ObjectSlot != 0) {
    Objects_[line.ObjectSlot - 1] = std::move(Object);  // frees the previous one
    return true;
  }
  if (!FreeObjects_.empty()) {
    line.ObjectSlot = FreeObjects_.back() + 1;
    FreeObjects_.pop_back();
    Objects_[line.ObjectSlot - 1] = std::move(Object);
  } else {
    Objects_.push_back(std::move(Object));
    line.ObjectSlot = static_cast<std::uint32_t>(Objects_.size());
  }
  return true;
}

std::string TStrFpList::GetLineText(std::int32_t Row) const { return std::string(LineTextView(Row)); }

// The view points into the shared buffer and holds only until a text is added, changed or deleted.
// Use GetLineText when the text must outlive such a change.
std::string_view TStrFpList::LineTextView(std::int32_t Row) const {
  if (!ValidRow(Row)) return {};
  const TStrLongRec& line = Lines_[static_cast<std::size_t>(Row)];
  return std::string_view(Chars_.data() + line.TextOffset, line.TextLength);
}

char32_t TStrFpList::FirstChar(std::int32_t Row) const {
  const std::string_view text = LineTextView(Row);
  if (text.empty()) return 0;
  // A UTF-8 character takes at most four bytes, so decoding this much is enough to get the first
  // one whole. An empty or missing row gives 0.
  const std::size_t len = std::min<std::size_t>(text.size(), 4);
  const std::u32string first = Utf8ToU32(text.substr(0, len));
  return first.empty() ? 0 : first[0];
}

// ---------------------------------------------------------------------------
// TStrFpList: selection and marks

bool TStrFpList::SelectLine(std::int32_t Row) {
  if (!ValidRow(Row)) return false;
  TStrLongRec& line = Lines_[static_cast<std::size_t>(Row)];
  PutFlags(line, line.Flags | LineSelectedFlag);
  return true;
}

bool TStrFpList::UnselectLine(std::int32_t Row) {
  if (!ValidRow(Row)) return false;
  TStrLongRec& line = Lines_[static_cast<std::size_t>(Row)];
  PutFlags(line, line.Flags & ~LineSelectedFlag);
  return true;
}

bool TStrFpList::IsSelected(std::int32_t Row) const {
  return ValidRow(Row) && (Lines_[static_cast<std::size_t>(Row)].Flags & LineSelectedFlag) != 0;
}

void TStrFpList::SelectAll() {
  // Writes the flags directly and sets the counter once, since the result is known for all rows.
  for (TStrLongRec& line : Lines_) line.Flags |= LineSelectedFlag;
  SelectedCount_ = Count();
}

void TStrFpList::UnselectAll() {
  for (TStrLongRec& line : Lines_) line.Flags &= ~LineSelectedFlag;
  SelectedCount_ = 0;
}

// The two rows may come in either order and may lie outside the list. Rows selected earlier stay
// selected, so the range is added to the selection.
void TStrFpList::SelectRange(std::int32_t RowA, std::int32_t RowB) {
  if (RowA > RowB) std::swap(RowA, RowB);
  RowA = std::max<std::int32_t>(RowA, 0);
  RowB = std::min<std::int32_t>(RowB, Count() - 1);
  for (std::int32_t row = RowA; row <= RowB; ++row) SelectLine(row);
}

std::int32_t TStrFpList::SelectedCount() const { return SelectedCount_; }

// Row is the cursor: start with -1 and call until the result is false. On false Row keeps its last
// value. Rows deleted inside such a loop shift the ones after them past the cursor.
bool TStrFpList::NextSelected(std::int32_t& Row) const {
  for (std::int32_t row = std::max<std::int32_t>(Row + 1, 0); row < Count(); ++row) {
    if (Lines_[static_cast<std::size_t>(row)].Flags & LineSelectedFlag) {
      Row = row;
      return true;
    }
  }
  return false;
}

bool TStrFpList::NextSelectedFp(std::int32_t& Row, std::int32_t& Fp) const {
  if (!NextSelected(Row)) return false;
  Fp = GetFp(Row);
  return true;
}

bool TStrFpList::NextSelectedOrAny(std::int32_t& Row) const {
  // Without a selection every row is visited. The choice is made anew at each call, so a loop that
  // unselects the last selected row goes on through all the rows after it.
  if (SelectedCount_ > 0) return NextSelected(Row);
  const std::int32_t next = std::max<std::int32_t>(Row + 1, 0);
  if (next >= Count()) return false;
  Row = next;
  return true;
}

bool TStrFpList::NextSelectedOrAnyFp(std::int32_t& Row, std::int32_t& Fp) const {
  if (!NextSelectedOrAny(Row)) return false;
  Fp = GetFp(Row);
  return true;
}

void TStrFpList::MarkAll() {
  for (TStrLongRec& line : Lines_) line.Mark = 1;
}

void TStrFpList::UnmarkAll() {
  for (TStrLongRec& line : Lines_) line.Mark = 0;
}

// Overwrites every mark, not just those of selected rows. SelectMarked does the reverse, so the
// pair can save a selection and bring it back, as long as the marks aren't used in between.
void TStrFpList::MarkSelected() {
  for (TStrLongRec& line : Lines_) line.Mark = (line.Flags & LineSelectedFlag) ? 1 : 0;
}

void TStrFpList::SelectMarked() {
  for (TStrLongRec& line : Lines_)
    PutFlags(line, line.Mark != 0 ? (line.Flags | LineSelectedFlag) : (line.Flags & ~LineSelectedFlag));
}

bool TStrFpList::NextMarked(std::int32_t& Row) const {
  for (std::int32_t row = std::max<std::int32_t>(Row + 1, 0); row < Count(); ++row) {
    if (Lines_[static_cast<std::size_t>(row)].Mark != 0) {
      Row = row;
      return true;
    }
  }
  return false;
}

std::int32_t TStrFpList::MarkedCount() const {
  std::int32_t n = 0;
  for (const TStrLongRec& line : Lines_) n += line.Mark != 0;
  return n;
}

// ---------------------------------------------------------------------------
// TStrFpList: comma-separated exchange

std::string TStrFpList::SelectedFpsText() const { return FpListText(true); }

std::string TStrFpList::SelectedRowsText() const {
  std::string text;
  for (std::int32_t row = 0; row < Count(); ++row) {
    if (!IsSelected(row)) continue;
    if (!text.empty()) text += ',';
    text += IntText(row);
  }
  return text;
}

// The numbers are sorted once and looked up by binary search for each row. Parts that are no whole
// 32-bit number are ignored. The selection is added to, and the result counts all matching rows,
// also those already selected.
std::int32_t TStrFpList::SelectFpsText(std::string_view Text) {
  std::vector<std::int32_t> fps;
  ForEachCommaPart(Text, [&](std::string_view part) {
    std::int32_t fp;
    if (ParseWhole32(part, fp)) fps.push_back(fp);
  });
  std::sort(fps.begin(), fps.end());
  std::int32_t selected = 0;
  for (std::int32_t row = 0; row < Count(); ++row) {
    if (std::binary_search(fps.begin(), fps.end(), GetFp(row))) {
      SelectLine(row);
      ++selected;
    }
  }
  return selected;
}

std::int32_t TStrFpList::SelectRowsText(std::string_view Text) {
  std::int32_t selected = 0;
  ForEachCommaPart(Text, [&](std::string_view part) {
    std::int32_t row;
    // Rows count from 0, as SelectedRowsText writes them. Unknown rows are passed over, and a row
    // named twice is counted twice.
    if (ParseWhole32(part, row) && SelectLine(row)) ++selected;
  });
  return selected;
}

std::int32_t TStrFpList::DeleteFpsText(std::string_view Text) {
  std::vector<std::int32_t> fps;
  ForEachCommaPart(Text, [&](std::string_view part) {
    std::int32_t fp;
    if (ParseWhole32(part, fp)) fps.push_back(fp);
  });
  std::sort(fps.begin(), fps.end());
  std::int32_t deleted = 0;
  // Backwards, so that a deletion doesn't move rows that are still to be tested. All rows with a
  // listed number go, not only the first.
  for (std::int32_t row = Count() - 1; row >= 0; --row) {
    if (std::binary_search(fps.begin(), fps.end(), GetFp(row))) {
      DeleteLine(row);
      ++deleted;
    }
  }
  return deleted;
}

std::string TStrFpList::FpListText(bool SelectedOnly) const {
  std::string text;
  for (std::int32_t row = 0; row < Count(); ++row) {
    if (SelectedOnly && !IsSelected(row)) continue;
    if (!text.empty()) text += ',';
    text += IntText(GetFp(row));
  }
  return text;
}

// ---------------------------------------------------------------------------
// TStrFpList: cells

std::string TStrFpList::SubString(std::int32_t Row, std::int32_t Col) const {
  // Any negative row asks for the column title, so a table can fetch its heading through the same
  // call. A row beyond the end is logged and gives an empty text, whereas CellView gives an empty
  // view without logging.
  if (Row < 0) {
    const TColumnCtl* column = Column(Col);
    return column ? column->Title : std::string();
  }
  if (Row >= Count()) {
    DebugError("TStrFpList.SubString: LineNr (" + IntText(Row) + ") større eller lik (" +
               IntText(Count()) + ")");
    return {};
  }
  return std::string(CellView(Row, Col));
}

std::string_view TStrFpList::CellView(std::int32_t Row, std::int32_t Col) const {
  return CellOfLine(LineTextView(Row), Col);
}

bool TStrFpList::SetSubString(std::int32_t Row, std::int32_t Col, std::string_view Text) {
  if (!ValidRow(Row) || Col < 0) return false;
  const std::string_view line = LineTextView(Row);
  std::string updated;
  std::size_t start, end;
  // An existing cell is cut out and replaced, and the separators around it stay as they are. Text
  // should hold no CR, since that would split it into more cells.
  if (CellBounds(line, Col, start, end)) {
    updated.reserve(line.size() - (end - start) + Text.size());
    updated.append(line.substr(0, start)).append(Text).append(line.substr(end));
  } else {
    const std::string_view sep = LineSeparator(line);
    updated.assign(line);
    // Adds the separators that are missing up to the wanted cell. Setting cell 2 of the line "a"
    // adds two, so cell 1 exists and is empty.
    for (std::size_t n = CellCount(line); n <= static_cast<std::size_t>(Col); ++n) updated.append(sep);
    updated.append(Text);
  }
  return SetLine(Row, updated, KeepLineFp);
}

double TStrFpList::GetFloat(std::int32_t Row, std::int32_t Col) const {
  double value = 0;
  if (!ParseFloatText(CellView(Row, Col), value)) return 0;
  return value;
}

// Reads the cell as a decimal number and then rounds, whereas GetDigitsInt filters the characters
// first and accepts only a whole number.
std::int32_t TStrFpList::GetInt(std::int32_t Row, std::int32_t Col) const {
  return RoundHalfUp(GetFloat(Row, Col));
}

std::int32_t TStrFpList::GetDigitsInt(std::int32_t Row, std::int32_t Col) const {
  std::int32_t value = 0;
  if (!ParseWhole32(KeepIntChars(CellView(Row, Col)), value)) return 0;
  return value;
}

double TStrFpList::GetHours(std::int32_t Row, std::int32_t Col) const {
  const TColumnCtl* column = Column(Col);
  // A column the header doesn't define is read as clock hours, the same state SetHeader gives new
  // columns.
  return HoursOfText(CellView(Row, Col), column == nullptr || column->HoursAsClock);
}

double TStrFpList::GetDateTime(std::int32_t Row, std::int32_t Col) const {
  const std::string_view cell = TrimBlanks(CellView(Row, Col));
  // -1 stands for no date, whether the cell is blank or can't be read, so such rows come first in
  // an ascending date sort.
  if (cell.empty()) return -1;
  const double value = ParseDateTimeText(cell);
  return value < 0 ? -1 : value;
}

bool TStrFpList::AddToFloat(std::int32_t Row, std::int32_t Col, double Value, std::int32_t Decimals) {
  if (!ValidRow(Row)) return false;
  // A blank or unreadable cell starts from 0. The sum is written back as text with the given
  // decimals, so the next addition builds on the rounded value.
  return SetSubString(Row, Col, FloatText(Decimals, GetFloat(Row, Col) + Value));
}

bool TStrFpList::AddToInt(std::int32_t Row, std::int32_t Col, std::int32_t Value) {
  if (!ValidRow(Row)) return false;
  return SetSubString(Row, Col, IntText(GetInt(Row, Col) + Value));
}

std::int32_t TStrFpList::FindLineText(std::string_view Text, std::int32_t FromRow) const {
  for (std::int32_t row = std::max<std::int32_t>(FromRow, 0); row < Count(); ++row)
    if (LineTextView(row) == Text) return row;
  return -1;
}

// Returns the first match from FromRow on. To find further rows with the same number, call again
// with the row after the last hit.
std::int32_t TStrFpList::FindFp(std::int32_t Fp, std::int32_t FromRow) const {
  for (std::int32_t row = std::max<std::int32_t>(FromRow, 0); row < Count(); ++row)
    if (Lines_[static_cast<std::size_t>(row)].Fp == Fp) return row;
  return -1;
}

std::int32_t TStrFpList::FindLineData(const void* Data, std::int32_t FromRow) const {
  const auto tag = reinterpret_cast<std::intptr_t>(Data);
  for (std::int32_t row = std::max<std::int32_t>(FromRow, 0); row < Count(); ++row)
    if (Lines_[static_cast<std::size_t>(row)].Tag == tag) return row;
  return -1;
}

std::int32_t TStrFpList::FindInColumn(std::int32_t Col, std::string_view Text, std::int32_t FromRow) const {
  // Blanks at the ends and case don't matter here, unlike in FindLineText. A blank Text matches
  // the first row whose cell is blank or missing.
  const std::string wanted = UpperText(TrimBlanks(Text));
  for (std::int32_t row = std::max<std::int32_t>(FromRow, 0); row < Count(); ++row) {
    if (UpperText(TrimBlanks(CellView(row, Col))) == wanted) return row;
  }
  return -1;
}

std::string TStrFpList::ColumnText(std::int32_t Col) const {
  std::string text;
  // Every row contributes one line ended by CR LF, also when it lacks the cell, so line numbers in
  // the result equal row numbers.
  for (std::int32_t row = 0; row < Count(); ++row) text.append(CellView(row, Col)).append("\r\n");
  return text;
}

// ---------------------------------------------------------------------------
// TStrFpList: columns

char TStrFpList::ColumnType(std::int32_t Col) const {
  // A blank for a missing column matches none of the kinds, so sums and number tests treat such a
  // column as text.
  const TColumnCtl* column = Column(Col);
  return column ? column->Kind : ' ';
}

bool TStrFpList::IsNumberColumn(std::int32_t Col) const {
  const TColumnCtl* column = Column(Col);
  return column != nullptr && column->Numeric;
}

std::string TStrFpList::ColumnTitle(std::int32_t Col) const {
  const TColumnCtl* column = Column(Col);
  return column ? column->Title : std::string("??");
}

std::int32_t TStrFpList::ColumnWidth(std::int32_t Col) const {
  const TColumnCtl* column = Column(Col);
  return column ? column->Width : 0;
}

std::int32_t TStrFpList::ColumnMinWidth(std::int32_t Col) const {
  const TColumnCtl* column = Column(Col);
  return column ? column->MinWidth : 1;
}

bool TStrFpList::SetColumnWidth(std::int32_t Col, std::int32_t Width) {
  TColumnCtl* column = Column(Col);
  if (column == nullptr) return false;
  column->Width = Width;
  return true;
}

double TStrFpList::ColumnPrintWidth(std::int32_t Col) const {
  const TColumnCtl* column = Column(Col);
  return column ? column->PrintWidth : 0;
}

bool TStrFpList::SetColumnPrintWidth(std::int32_t Col, double Width) {
  TColumnCtl* column = Column(Col);
  if (column == nullptr) return false;
  column->PrintWidth = Width;
  return true;
}

std::int32_t TStrFpList::FindColumnByTitle(std::string_view Text) const {
  if (Text.empty()) return -1;
  for (std::int32_t col = 0; col < ColumnCount(); ++col) {
    const std::string& title = Columns_[static_cast<std::size_t>(col)]->Title;
    // All three languages of a column are tried before the next column, so the leftmost matching
    // column wins whatever the language.
    for (std::uint16_t lang = 1; lang <= 3; ++lang)
      if (HasText(Text, LanString(lang, title))) return col;
  }
  return -1;
}

// Changes how K and L cells are read from now on and how their sums are written. The cell texts
// themselves are not converted.
void TStrFpList::SetHoursDecimal(bool Decimal) {
  for (auto& column : Columns_)
    if (column->Kind == 'K' || column->Kind == 'L') column->HoursAsClock = !Decimal;
}

void TStrFpList::GroupColumnThousands(std::int32_t Col) {
  if (Column(Col) == nullptr) return;
  for (std::int32_t row = 0; row < Count(); ++row) {
    const std::string_view cell = CellView(row, Col);
    if (cell.empty()) continue;
    // The result is compared with the cell while the view is still valid, because SetSubString may
    // move the buffer. Cells that need no change are not rewritten.
    const std::string grouped = GroupThousands(cell);
    if (grouped != cell) SetSubString(row, Col, grouped);
  }
}

void TStrFpList::GroupAllThousands() {
  for (std::int32_t col = 0; col < ColumnCount(); ++col)
    if (IsNumberColumn(col)) GroupColumnThousands(col);
}

bool TStrFpList::DeleteColumn(std::int32_t Col) {
  if (Col < 0) return false;
  for (std::int32_t row = 0; row < Count(); ++row) {
    const std::string_view line = LineTextView(row);
    std::size_t start, end;
    // Rows too short to have the cell stay as they are.
    if (!CellBounds(line, Col, start, end)) continue;
    std::string updated;
    // One separator has to go with the cell. From "a\r\nb\r\nc", deleting column 1 leaves "a\r\nc"
    // and deleting column 2 leaves "a\r\nb". A line with this single cell becomes empty.
    if (end < line.size()) {
      // the cell and the separator after it
      std::size_t next = end + 1;
      if (next < line.size() && line[next] == '\n') ++next;
      updated.append(line.substr(0, start)).append(line.substr(next));
    } else if (start > 0) {
      // the last cell and the separator before it
      std::size_t cut = start - 1;
      if (line[cut] == '\n' && cut > 0 && line[cut - 1] == '\r') --cut;
      updated.append(line.substr(0, cut));
    }
    SetLine(row, updated, KeepLineFp);
  }
  std::vector<std::string_view> entries = HeaderEntries(Header_);
  // The rows have already been changed when the header turns out to have no such entry; only the
  // column definitions are left alone then.
  if (Col >= static_cast<std::int32_t>(entries.size())) return Col < ColumnCount();
  std::string header;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (static_cast<std::int32_t>(i) == Col) continue;
    if (!header.empty()) header += "\r\n";
    header.append(entries[i]);
  }
  // Widths, print widths and sort states of the remaining columns stay.
  std::vector<std::unique_ptr<TColumnCtl>> old = std::move(Columns_);
  SetHeader(header);
  // SetHeader gives every column fresh settings, so the old ones are carried over. The index i
  // walks the old columns and skips the deleted one, while j walks the new ones; after deleting
  // column 1, old column 2 pairs with new column 1.
  for (std::size_t i = 0, j = 0; i < old.size() && j < Columns_.size(); ++i) {
    if (static_cast<std::int32_t>(i) == Col) continue;
    Columns_[j]->Width = old[i]->Width;
    Columns_[j]->PrintWidth = old[i]->PrintWidth;
    Columns_[j]->Printed = old[i]->Printed;
    Columns_[j]->HoursAsClock = old[i]->HoursAsClock;
    Columns_[j]->Sorted = old[i]->Sorted;
    Columns_[j]->Ascending = old[i]->Ascending;
    ++j;
  }
  return true;
}

// ---------------------------------------------------------------------------
// TStrFpList: sums

double TStrFpList::ColumnSum(std::int32_t Col) const {
  const char kind = ColumnType(Col);
  const bool number = kind == 'I' || kind == 'J';
  const bool hours = kind == 'K' || kind == 'L';
  if (!number && !hours) return 0;
  double sum = 0;
  for (std::int32_t row = FirstBodyRow(); row <= LastBodyRow(); ++row)
    sum += number ? GetFloat(row, Col) : GetHours(row, Col);
  return sum;
}

void TStrFpList::AddSumLines() {
  if (Count() == 0) return;
  // The first row serves as a pattern, so the sum line starts with the same cells and separators
  // before FillSumLine overwrites those of the defined columns.
  const std::string first = GetLineText(0);
  AddSeparatorLine();
  AddLine(first, 0);
  // Has to be set before the sums are made. The separator and the new copy of the first row would
  // otherwise count as body rows and the first row's values would be added twice.
  FootLines = 2;
  FillSumLine();
}

void TStrFpList::FillSumLine() {
  const std::int32_t last = Count() - 1;
  if (last < 0) return;
  for (std::int32_t col = 0; col < ColumnCount(); ++col) {
    const TColumnCtl* column = Column(col);
    std::string text;
    if (column->Kind == 'I') {
      std::int32_t decimals = 0;
      // The first filled body cell sets the number of decimals for the whole sum. If it shows two
      // and a later cell shows three, the sum is still written with two.
      for (std::int32_t row = FirstBodyRow(); row <= LastBodyRow(); ++row) {
        const std::string_view cell = TrimBlanks(CellView(row, col));
        if (!cell.empty()) {
          decimals = DecimalCount(cell);
          break;
        }
      }
      text = GroupThousands(FloatText(decimals, ColumnSum(col)));
    } else if (column->Kind == 'K') {
      const double sum = ColumnSum(col);
      text = column->HoursAsClock ? HoursClockText(sum) : FloatText(2, sum);
    }
    SetSubString(last, col, text);
  }
}

// ---------------------------------------------------------------------------
// TStrFpList: sorting

void TStrFpList::ClearSortKeys() {}

// Sorts the rows from First to Last, both included, by one column. The bounds aren't checked
// against the list, so callers must clip them. Keys are built once per row, then row numbers are
// sorted, and the records are moved only at the end.
void TStrFpList::SortRange(std::int32_t First, std::int32_t Last, std::int32_t Col, bool Ascending) {
  if (Last <= First) return;
  const std::size_t n = static_cast<std::size_t>(Last - First + 1);
  const char kind = ColumnType(Col);
  const bool numeric = kind == 'D' || kind == 'I' || kind == 'J' || kind == 'K' || kind == 'L';

  // Each line's key, extracted once.
  std::vector<double> numbers;
  std::string keys;                      // the text keys, one after the other
  std::vector<std::uint32_t> keyStart;   // where each line's key begins (n + 1 entries)
  std::vector<std::string_view> cells;   // the cells themselves, for ties of case
  if (numeric) {
    numbers.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
      const std::int32_t row = First + static_cast<std::int32_t>(i);
      double key;
      if (kind == 'D') {
        key = GetDateTime(row, Col);
      } else if (kind == 'K' || kind == 'L') {
        key = GetHours(row, Col);
      } else {
        key = 0;
        // An unreadable number is set back to 0, whatever the parser may have left in key, so it
        // sorts among the zeros.
        if (!ParseFloatText(CellView(row, Col), key)) key = 0;
      }
      numbers[i] = key;
    }
  } else {
    cells.resize(n);
    std::size_t chars = 0;
    for (std::size_t i = 0; i < n; ++i) {
      // These views stay valid through the whole sort, since moving row records doesn't touch the
      // character buffer.
      cells[i] = CellView(First + static_cast<std::int32_t>(i), Col);
      chars += cells[i].size();
    }
    // A column of plain ASCII (the usual case) needs one byte a character:
    // the lower-cased characters order as their weights do.
    const bool ascii = std::all_of(cells.begin(), cells.end(), [](std::string_view c) {
      return std::all_of(c.begin(), c.end(), [](char ch) { return static_cast<unsigned char>(ch) < 0x80; });
    });
    // With weights, each character takes three key bytes and at least one byte of text, so three
    // times the text size is always enough.
    keys.reserve(ascii ? chars : chars * 3);
    keyStart.reserve(n + 1);
    for (std::size_t i = 0; i < n; ++i) {
      keyStart.push_back(static_cast<std::uint32_t>(keys.size()));
      if (ascii) {
        for (char ch : cells[i]) keys.push_back(ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch + 32) : ch);
      } else {
        AppendTextSortKey(cells[i], keys);
      }
    }
    // The extra last entry lets the end of every key be read as the start of the next one, also
    // for the last line.
    keyStart.push_back(static_cast<std::uint32_t>(keys.size()));
  }

  // order[i]: which original line stands at place i.
  std::vector<std::uint32_t> order(n);
  for (std::size_t i = 0; i < n; ++i) order[i] = static_cast<std::uint32_t>(i);
  auto compare = [&](std::uint32_t a, std::uint32_t b) -> int {
    int c;
    if (numeric) {
      c = numbers[a] < numbers[b] ? -1 : (numbers[a] > numbers[b] ? 1 : 0);
    } else {
      const std::string_view ka(keys.data() + keyStart[a], keyStart[a + 1] - keyStart[a]);
      const std::string_view kb(keys.data() + keyStart[b], keyStart[b + 1] - keyStart[b]);
      // The bytes are compared as unsigned values, and a key that is the beginning of another
      // comes first. Case matters only when the keys are equal.
      int r = ka.compare(kb);
      if (r == 0) r = CaseOrder(cells[a], cells[b]);
      c = r < 0 ? -1 : (r > 0 ? 1 : 0);
    }
    // Descending turns the comparison round instead of reversing the result, so equal rows keep
    // their earlier order in both directions.
    return Ascending ? c : -c;
  };

  // A stable sort: lines with equal keys keep their order.
  std::stable_sort(order.begin(), order.end(),
                   [&](std::uint32_t a, std::uint32_t b) { return compare(a, b) < 0; });

  std::vector<TStrLongRec> sorted;
  sorted.reserve(n);
  // Each original line occurs exactly once in order, so every record is moved out only once. They
  // are gathered in a second vector first because writing straight back would overwrite rows not
  // yet moved.
  for (std::size_t i = 0; i < n; ++i) sorted.push_back(std::move(Lines_[static_cast<std::size_t>(First) + order[i]]));
  std::move(sorted.begin(), sorted.end(), Lines_.begin() + First);
}

void TStrFpList::SortByColumn(std::int32_t Col, bool Ascending) {
  if (Count() < 2 || Column(Col) == nullptr) return;
  // Head and foot lines keep their places. With an empty body nothing is sorted and the sort marks
  // stay as they were.
  const std::int32_t first = FirstBodyRow(), last = LastBodyRow();
  if (last < first) return;
  SortRange(first, last, Col, Ascending);
  for (std::int32_t c = 0; c < ColumnCount(); ++c) {
    Columns_[static_cast<std::size_t>(c)]->Sorted = c == Col;
    if (c == Col) Columns_[static_cast<std::size_t>(c)]->Ascending = Ascending;
  }
}

void TStrFpList::ToggleSortColumn(std::int32_t Col) {
  const TColumnCtl* column = Column(Col);
  if (column == nullptr) return;
  // A column that isn't the sorted one starts ascending, and each further call on it reverses the
  // direction.
  SortByColumn(Col, column->Sorted ? !column->Ascending : true);
}

void TStrFpList::SortGrouped(bool Ascending, std::int32_t SortCol, std::int32_t GroupCol,
                             std::string_view Prefix) {
  SortGroupedRange(Ascending, SortCol, GroupCol, FirstBodyRow(), LastBodyRow(), Prefix);
}

void TStrFpList::SortGroupedRange(bool Ascending, std::int32_t SortCol, std::int32_t GroupCol,
                                  std::int32_t FirstRow, std::int32_t LastRow, std::string_view Prefix) {
  FirstRow = std::max<std::int32_t>(FirstRow, 0);
  LastRow = std::min<std::int32_t>(LastRow, Count() - 1);
  if (LastRow < FirstRow || Column(GroupCol) == nullptr || Column(SortCol) == nullptr) return;
  // Sorting by the group column first brings equal values next to each other, which the search for
  // runs below depends on.
  SortRange(FirstRow, LastRow, GroupCol, Ascending);

  // The runs of equal group values, each sorted by SortCol.
  std::vector<std::pair<std::int32_t, std::string>> groupStarts;
  std::int32_t start = FirstRow;
  while (start <= LastRow) {
    // Copied, as the value is needed for the title lines, and InsertLine may move the buffer that
    // a view would point into.
    const std::string value(TrimBlanks(CellView(start, GroupCol)));
    std::int32_t end = start;
    while (end + 1 <= LastRow && TrimBlanks(CellView(end + 1, GroupCol)) == value) ++end;
    // Sorts inside the run only, so the groups keep their order. Groups and the rows within them
    // use the same direction.
    SortRange(start, end, SortCol, Ascending);
    groupStarts.emplace_back(start, value);
    start = end + 1;
  }
  // The order now depends on two columns, so none is shown as the sorted one.
  for (auto& column : Columns_) column->Sorted = false;

  // With a prefix, an empty line and a title line before each group.
  if (StrIsBlank(Prefix)) return;
  // Runs from the last group to the first so that the stored start rows stay right. For a group at
  // row 5 the title is inserted at 5 and then the empty line at 5, which leaves the empty line at
  // 5, the title at 6 and the group from 7.
  for (auto it = groupStarts.rbegin(); it != groupStarts.rend(); ++it) {
    InsertLine(it->first, std::string(Prefix) + it->second, 0);
    InsertLine(it->first, {}, 0);
  }
}

// ---------------------------------------------------------------------------
// TStrFpList: widths

void TStrFpList::AutoColumnWidths(std::int32_t TotalWidth) {
  const std::int32_t columns = ColumnCount();
  if (columns < 2 || Count() < 1) return;
  // A total of 0 means that the present widths are redistributed, keeping their sum as the goal.
  if (TotalWidth == 0)
    for (const auto& column : Columns_) TotalWidth += column->Width;

  std::vector<TDeviation> stats(static_cast<std::size_t>(columns));
  // Rows after number 299 are not measured, which bounds the work on long lists; a longer text
  // further down doesn't widen its column.
  const std::int32_t last = std::min<std::int32_t>(LastBodyRow(), 299);
  for (std::int32_t row = FirstBodyRow(); row <= last; ++row) {
    const std::string_view line = LineTextView(row);
    // a line that begins with a TAB and has no cells is a title across the columns
    if (line.size() >= 2 && line[0] == '\t' && line.find('\r') == std::string_view::npos) continue;
    for (std::int32_t col = 0; col < columns; ++col) {
      const std::string_view cell = TrimBlanks(CellOfLine(line, col));
      double length = static_cast<double>(Utf8Length(cell));
      if (!cell.empty()) {
        // Capitals take more room, so such a text counts as about a tenth longer: 10 characters
        // count as 11. Below 5 characters a tenth would round away, so one is added instead.
        if (IsUpperText(cell)) length = length >= 5 ? RoundEven(length * 1.1) : length + 1;
        length = std::max<double>(length, Columns_[static_cast<std::size_t>(col)]->MinWidth);
      }
      stats[static_cast<std::size_t>(col)].AddValue(length);
    }
  }

  double sumMax = 0;
  for (const TDeviation& s : stats) sumMax += s.MaxValue();
  // With nothing measured there is nothing to divide by, and the widths stay as they are.
  if (sumMax < 1) return;
  // Holds back a fifth of a unit per column; with 10 columns, 2 of the total are not handed out.
  TotalWidth -= RoundEven(0.2 * columns);

  // There is room for every longest text, so the space is shared in proportion to them. Longest
  // texts of 10 and 30 with 80 to share give 20 and 60.
  if (TotalWidth >= sumMax) {
    for (std::int32_t col = 0; col < columns; ++col) {
      TColumnCtl& column = *Columns_[static_cast<std::size_t>(col)];
      const double max = stats[static_cast<std::size_t>(col)].MaxValue();
      column.Width = std::max(RoundEven(max * TotalWidth / sumMax), column.MinWidth);
    }
    return;
  }
  double sumDev = 0;
  // Number columns are kept at their full width, since a cut number would mislead, so only the
  // spread of the other columns is counted.
  for (std::int32_t col = 0; col < columns; ++col)
    if (!Columns_[static_cast<std::size_t>(col)]->Numeric) sumDev += stats[static_cast<std::size_t>(col)].StdDev();
  // Columns with uneven text lengths give up the most. If 100 is needed, 70 is there and the
  // deviations sum to 15, the factor is 2, and a column with maximum 40 and deviation 10 gets 20.
  // The minimum widths still hold, so the result may exceed the total.
  const double factor = (sumMax - TotalWidth) / (sumDev <= 1 ? sumMax : sumDev);
  for (std::int32_t col = 0; col < columns; ++col) {
    TColumnCtl& column = *Columns_[static_cast<std::size_t>(col)];
    const TDeviation& s = stats[static_cast<std::size_t>(col)];
    if (column.Numeric)
      column.Width = std::max(RoundEven(s.MaxValue()), column.MinWidth);
    else
      column.Width = std::max(RoundEven(s.MaxValue() - s.StdDev() * factor), column.MinWidth);
  }
}

// ---------------------------------------------------------------------------
// TStrFpList: text exchange

namespace {
// Cell separators (CR, CR LF) of a line become TABs.
void AppendTabbed(std::string& out, std::string_view line) {
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '\r') {
      out += '\t';
      // CR LF is one separator and must give one TAB, so the LF is skipped along with its CR.
      if (i + 1 < line.size() && line[i + 1] == '\n') ++i;
    } else {
      out += line[i];
    }
  }
}

// TABs become CR LF.
std::string Untabbed(std::string_view text) {
  std::string out;
  // Each TAB grows by one character, so a little spare room avoids a new allocation for rows with
  // few cells.
  out.reserve(text.size() + 16);
  for (char c : text) {
    if (c == '\t')
      out += "\r\n";
    else
      out += c;
  }
  return out;
}
}  // namespace

std::string TStrFpList::GetTabText(bool WithHeader, bool WithFp) const {
  std::string text;
  text.reserve(Chars_.size() + static_cast<std::size_t>(Count()) * 12 + Header_.size());
  bool first = true;
  if (WithHeader) {
    AppendTabbed(text, Header_);
    first = false;
  }
  for (std::int32_t row = 0; row < Count(); ++row) {
    // Line ends stand between rows, not after the last. A flag is used instead of testing for an
    // empty text because the first row may itself be empty and still needs its line end.
    if (!first) text += "\r\n";
    first = false;
    AppendTabbed(text, LineTextView(row));
    if (WithFp) text.append("\t").append(IntText(GetFp(row)));
  }
  return text;
}

// Reads what GetTabText writes, given the same two switches. The old rows are gone even when the
// text turns out to be bad; false tells that something couldn't be read, while the rows that could
// be are kept.
bool TStrFpList::LoadTabText(std::string_view Text, bool WithHeader, bool WithFp) {
  ClearLines();
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < Text.size()) {
    std::size_t end = Text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = Text.size();
    lines.push_back(Text.substr(start, end - start));
    // CR, LF and CR LF each end one line, so the LF of a pair must not open an empty line. Empty
    // lines in the middle become empty rows.
    if (end < Text.size() && Text[end] == '\r' && end + 1 < Text.size() && Text[end + 1] == '\n') ++end;
    start = end + 1;
  }
  std::size_t i = 0;
  if (WithHeader) {
    if (lines.empty()) return false;
    SetHeader(Untabbed(lines[0]));
    i = 1;
  }
  bool ok = true;
  for (; i < lines.size(); ++i) {
    std::string_view line = lines[i];
    std::int32_t fp = 0;
    if (WithFp) {
      // The number was written behind the last TAB, so the search runs from the end and leaves
      // TABs between cells alone.
      const std::size_t tab = line.rfind('\t');
      if (tab == std::string_view::npos || !ParseWhole32(line.substr(tab + 1), fp)) {
        // A row without a readable number is still added, with Fp 0. Whatever stood behind the
        // last TAB is dropped, and the call returns false in the end.
        ok = false;
        fp = 0;
        if (tab != std::string_view::npos) line = line.substr(0, tab);
      } else {
        line = line.substr(0, tab);
      }
    }
    if (AddLine(Untabbed(line), fp) < 0) ok = false;
  }
  return ok;
}

std::string TStrFpList::ClipboardText() const {
  std::string text;
  for (std::int32_t col = 0; col < ColumnCount(); ++col) text.append(ColumnTitle(col)).append("\t");
  text += "\r\n";
  // A selection limits the copy to the selected rows; without one all rows are taken. The titles
  // come first in either case.
  const bool selectedOnly = SelectedCount_ > 0;
  for (std::int32_t row = 0; row < Count(); ++row) {
    if (selectedOnly && !IsSelected(row)) continue;
    const std::string_view line = LineTextView(row);
    const std::size_t cells = CellCount(line);
    for (std::size_t col = 0; col < cells; ++col) {
      std::string_view cell = CellOfLine(line, static_cast<std::int32_t>(col));
      // A cell of "#" and one other character is copied without the "#", so "#5" becomes "5". The
      // length is counted in characters, so this works for letters of several bytes too.
      if (!cell.empty() && cell[0] == '#' && Utf8Length(cell) == 2) cell.remove_prefix(1);
      text.append(cell).append("\t");
    }
    text += "\r\n";
  }
  return text;
}

void TStrFpList::CopyToClipboard() const {
  // Does nothing until a sink has been set with SetListClipboardSink.
  if (ClipboardSink()) ClipboardSink()(ClipboardText());
}

void TStrFpList::AppendLinesFrom(const TStrFpList& Source, bool CopyHeader, bool SelectedOnly) {
  // Appending a list to itself would never end, since each added row raises the count the loop
  // runs to.
  if (&Source == this) return;
  if (CopyHeader) SetHeader(Source.GetHeader());
  for (std::int32_t row = 0; row < Source.Count(); ++row) {
    if (SelectedOnly && !Source.IsSelected(row)) continue;
    const TStrLongRec& from = Source.Lines_[static_cast<std::size_t>(row)];
    const std::int32_t added = AddLine(Source.LineTextView(row), from.Fp);
    if (added < 0) continue;
    // The row is looked up after AddLine, which may have moved the row storage. Flags go through
    // PutFlags to keep the selected count right. Attached objects are not copied, as they belong
    // to the source list.
    TStrLongRec& line = Lines_[static_cast<std::size_t>(added)];
    PutFlags(line, from.Flags);
    line.Mark = from.Mark;
    line.Tag = from.Tag;
  }
}

// ---------------------------------------------------------------------------
// FillFileList

std::int32_t FillFileList(std::string_view Folder, std::string_view Mask, bool WithSize, TStrFpList& List) {
  // Sets the columns anew but keeps rows already in the list; the files are appended behind them.
  // The size column is of kind J, so it sorts as a number and gets no total in a sum line.
  List.SetHeader(WithSize ? "AS2040FileName\r\nJS0612Size" : "AS2040FileName");
  std::vector<std::pair<std::string, std::uintmax_t>> files;
  std::error_code ec;
  // The error code form doesn't throw: a folder that can't be opened gives no rows, and an error
  // on the way ends the walk with the files found so far.
  for (std::filesystem::directory_iterator it(std::filesystem::path(std::string(Folder)), ec), end;
       !ec && it != end; it.increment(ec)) {
    std::error_code fileEc;
    if (!it->is_regular_file(fileEc)) continue;
    const std::string name = it->path().filename().string();
    if (!FileMaskMatches(Mask, name)) continue;
    const std::uintmax_t size = it->file_size(fileEc);
    // A file whose size can't be read is still listed, with size 0.
    files.emplace_back(name, fileEc ? 0 : size);
  }
  // A directory is walked in no particular order, so the names are sorted by their bytes to give a
  // stable list.
  std::sort(files.begin(), files.end());
  std::int32_t added = 0;
  for (const auto& [name, size] : files) {
    std::string line = name;
    if (WithSize) line.append("\r\n").append(Int64PaddedText(static_cast<std::int64_t>(size)));
    if (List.AddLine(line, 0) >= 0) ++added;
  }
  return added;
}

// ---------------------------------------------------------------------------
// TObjList

namespace {
// Slots count from 1. One that the row doesn't have reads as 0 or an empty string, so readers
// needn't know how many slots a row has.
template <typename T>
T SlotValue(const std::vector<T>& slots, std::int32_t slot) {
  if (slot < 1 || static_cast<std::size_t>(slot) > slots.size()) return T();
  return slots[static_cast<std::size_t>(slot - 1)];
}

template <typename T>
T& SlotRef(std::vector<T>& slots, std::int32_t slot) {
  // Writing to a slot makes the row as long as needed: slot 3 on a row with one value adds two,
  // and slot 2 then reads as 0 or empty. The slot must be at least 1, which the callers test.
  if (static_cast<std::size_t>(slot) > slots.size()) slots.resize(static_cast<std::size_t>(slot));
  return slots[static_cast<std::size_t>(slot - 1)];
}
}  // namespace

TObjList::TObjList() { Rows_.reserve(100); }

void TObjList::Clear() { Rows_.clear(); }

TObjListRec* TObjList::GetRow(std::int32_t Row) {
  return ValidRow(Row) ? &Rows_[static_cast<std::size_t>(Row)] : nullptr;
}

std::int32_t TObjList::AddObj(void* Object) {
  Rows_.emplace_back().Object = Object;
  return Count() - 1;
}

std::int32_t TObjList::AddReal(double Value) {
  // Index 0 is what the getters call slot 1.
  Rows_.emplace_back().Reals[0] = Value;
  return Count() - 1;
}

std::int32_t TObjList::AddInt(std::int32_t Value) {
  Rows_.emplace_back().Ints[0] = Value;
  return Count() - 1;
}

std::int32_t TObjList::AddStr(std::string_view Value) {
  Rows_.emplace_back().Strs[0] = std::string(Value);
  return Count() - 1;
}

double TObjList::GetReal(std::int32_t Slot, std::int32_t Row) const {
  return ValidRow(Row) ? SlotValue(Rows_[static_cast<std::size_t>(Row)].Reals, Slot) : 0.0;
}

bool TObjList::SetReal(std::int32_t Slot, std::int32_t Row, double Value) {
  if (!ValidRow(Row) || Slot < 1) return false;
  SlotRef(Rows_[static_cast<std::size_t>(Row)].Reals, Slot) = Value;
  return true;
}

bool TObjList::IncReal(std::int32_t Slot, std::int32_t Row, double Value) {
  if (!ValidRow(Row) || Slot < 1) return false;
  // A slot that didn't exist yet is created with 0, so the first addition simply stores the value.
  SlotRef(Rows_[static_cast<std::size_t>(Row)].Reals, Slot) += Value;
  return true;
}

std::int32_t TObjList::GetInt(std::int32_t Slot, std::int32_t Row) const {
  return ValidRow(Row) ? SlotValue(Rows_[static_cast<std::size_t>(Row)].Ints, Slot) : 0;
}

bool TObjList::SetInt(std::int32_t Slot, std::int32_t Row, std::int32_t Value) {
  if (!ValidRow(Row) || Slot < 1) return false;
  SlotRef(Rows_[static_cast<std::size_t>(Row)].Ints, Slot) = Value;
  return true;
}

bool TObjList::IncInt(std::int32_t Slot, std::int32_t Row, std::int32_t Value) {
  if (!ValidRow(Row) || Slot < 1) return false;
  SlotRef(Rows_[static_cast<std::size_t>(Row)].Ints, Slot) += Value;
  return true;
}

std::string TObjList::GetStr(std::int32_t Slot, std::int32_t Row) const {
  return ValidRow(Row) ? SlotValue(Rows_[static_cast<std::size_t>(Row)].Strs, Slot) : std::string();
}

bool TObjList::SetStr(std::int32_t Slot, std::int32_t Row, std::string_view Value) {
  if (!ValidRow(Row) || Slot < 1) return false;
  SlotRef(Rows_[static_cast<std::size_t>(Row)].Strs, Slot) = std::string(Value);
  return true;
}

std::uint8_t TObjList::GetFlag(std::int32_t Row) const {
  return ValidRow(Row) ? Rows_[static_cast<std::size_t>(Row)].Flag : 0;
}

bool TObjList::SetFlag(std::int32_t Row, std::uint8_t Value) {
  if (!ValidRow(Row)) return false;
  Rows_[static_cast<std::size_t>(Row)].Flag = Value;
  return true;
}

void* TObjList::GetObj(std::int32_t Row) const {
  return ValidRow(Row) ? Rows_[static_cast<std::size_t>(Row)].Object : nullptr;
}

bool TObjList::SetObj(std::int32_t Row, void* Object) {
  if (!ValidRow(Row)) return false;
  Rows_[static_cast<std::size_t>(Row)].Object = Object;
  return true;
}

std::int64_t TObjList::GetInt64(std::int32_t Row) const {
  return ValidRow(Row) ? Rows_[static_cast<std::size_t>(Row)].Int64 : 0;
}

bool TObjList::SetInt64(std::int32_t Row, std::int64_t Value) {
  if (!ValidRow(Row)) return false;
  Rows_[static_cast<std::size_t>(Row)].Int64 = Value;
  return true;
}

// Searches from the end, so the row added last wins among equal values. Rows without the slot read
// as 0, and a search for 0 finds them too.
std::int32_t TObjList::FindInt(std::int32_t Value, std::int32_t Slot) const {
  for (std::int32_t row = Count() - 1; row >= 0; --row)
    if (GetInt(Slot, row) == Value) return row;
  return -1;
}

bool TObjList::HasInt(std::int32_t Value, std::int32_t Slot) const { return FindInt(Value, Slot) >= 0; }

std::int32_t TObjList::FindStr(std::string_view Text, std::int32_t Slot) const {
  for (std::int32_t row = Count() - 1; row >= 0; --row)
    if (SlotValue(Rows_[static_cast<std::size_t>(row)].Strs, Slot) == Text) return row;
  return -1;
}

std::int32_t TObjList::FindStrIn(std::int32_t Slot, std::string_view Text) const {
  for (std::int32_t row = Count() - 1; row >= 0; --row) {
    const std::string value = SlotValue(Rows_[static_cast<std::size_t>(row)].Strs, Slot);
    // Rows with a blank string are passed over and can't match, whatever Text is.
    if (!StrIsBlank(value) && HasText(value, Text)) return row;
  }
  return -1;
}

bool TObjList::HasStrIn(std::int32_t Slot, std::string_view Text) const { return FindStrIn(Slot, Text) >= 0; }

void TObjList::SortByReal() {
  // Sorts by slot 1, with rows that lack it counting as 0. Being stable, it keeps the order of
  // rows with equal values, so row numbers held by a caller are the only thing that goes stale.
  std::stable_sort(Rows_.begin(), Rows_.end(), [](const TObjListRec& a, const TObjListRec& b) {
    return SlotValue(a.Reals, 1) < SlotValue(b.Reals, 1);
  });
}

void TObjList::SortByInt() {
  std::stable_sort(Rows_.begin(), Rows_.end(), [](const TObjListRec& a, const TObjListRec& b) {
    return SlotValue(a.Ints, 1) < SlotValue(b.Ints, 1);
  });
}

void TObjList::SortByStr() {
  std::stable_sort(Rows_.begin(), Rows_.end(), [](const TObjListRec& a, const TObjListRec& b) {
    // Compares plain bytes, so capitals come before small letters. That differs from the alphabet
    // order used when TStrFpList sorts text columns.
    return SlotValue(a.Strs, 1) < SlotValue(b.Strs, 1);
  });
}

std::int32_t TObjList::LoadIntsCSV(std::int32_t Slot, std::string_view Text, bool Update) {
  if (Slot < 1) return 0;
  std::int32_t part = 0;
  ForEachCommaPart(Text, [&](std::string_view piece) {
    ++part;
    std::int32_t value;
    if (StrIsBlank(piece) || !ParseWhole32(piece, value)) return;
    if (Update && part < Count()) {
      SetInt(Slot, part, value);
    } else {
      Rows_.emplace_back();
      SetInt(Slot, Count() - 1, value);
    }
  });
  // Counts all comma parts, also those that were skipped: "5,,x" gives 3 although only the 5 was
  // stored.
  return part;
}

std::int32_t TObjList::LoadStrsCSV(std::int32_t Slot, std::string_view Text, bool Update) {
  if (Slot < 1) return 0;
  std::int32_t part = 0;
  ForEachCommaPart(Text, [&](std::string_view piece) {
    ++part;
    // Blank parts are skipped, but other parts are stored as they stand, with any blanks around
    // them.
    if (StrIsBlank(piece)) return;
    if (Update && part < Count()) {
      SetStr(Slot, part, piece);
    } else {
      Rows_.emplace_back();
      SetStr(Slot, Count() - 1, piece);
    }
  });
  return part;
}

// ---------------------------------------------------------------------------
// TFloatList

std::int32_t TFloatList::AddValue(double Value) {
  Values_.push_back(Value);
  return Count() - 1;
}

double TFloatList::GetValue(std::int32_t Index) const {
  // An index out of range reads as 0, which can't be told from a stored 0.
  return Index >= 0 && Index < Count() ? Values_[static_cast<std::size_t>(Index)] : 0.0;
}

bool TFloatList::SetValue(std::int32_t Index, double Value) {
  // Only existing values can be replaced; the list grows through AddValue alone.
  if (Index < 0 || Index >= Count()) return false;
  Values_[static_cast<std::size_t>(Index)] = Value;
  return true;
}
