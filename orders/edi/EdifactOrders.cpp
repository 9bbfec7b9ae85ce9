/*
 * Cuts the text of an EDIFACT order message into segments, answers questions about its header, and
 * turns its LIN groups into order lines. Construction first fills segments_, with each segment
 * after any service advice rewritten to the fixed separators '+' and ':' and the release character
 * '?', whatever characters the message declares. The line reading then runs on those segments and
 * takes dates and status from the header queries, so this order must hold. The queries look up the
 * first segment with a given prefix. Texts must be cut at their separators before Unescape, since
 * afterwards a released '+' looks like a separator. Missing or unreadable header data gives 0,
 * false or an empty text.
 */
#include "orders/edi/EdifactOrders.h"

#include <cctype>
#include <cstdio>
#include <unordered_map>

#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/uLogging.h"

namespace {

// The characters that stand behind the release character in a kept segment.
bool IsSpecial(char c) { return c == '+' || c == ':' || c == '\'' || c == '?'; }

// The position of the first separator Sep at or after From that is not
// behind a release character; npos when none.
std::size_t FindSeparator(std::string_view text, char sep, std::size_t from = 0) {
  // From must not point at a released character: the scan would then take that character for a
  // separator. SplitAt keeps to this by going on right after a separator it found.
  for (std::size_t i = from; i < text.size(); ++i) {
    if (text[i] == '?') {
      // Together with the loop's own step this passes over '?' and the character behind it, so
      // "A?+B+C" gives position 4, not 2.
      ++i;
      continue;
    }
    if (text[i] == sep) return i;
  }
  return std::string_view::npos;
}

// The same for the last separator.
std::size_t FindLastSeparator(std::string_view text, char sep) {
  std::size_t last = std::string_view::npos;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '?') {
      ++i;
      continue;
    }
    if (text[i] == sep) last = i;
  }
  return last;
}

// A kept text cut at every separator Sep (values still in the kept syntax).
std::vector<std::string> SplitAt(std::string_view text, char sep) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  for (;;) {
    const std::size_t at = FindSeparator(text, sep, from);
    if (at == std::string_view::npos) {
      // The remainder counts as a part even when empty, so the result has at least one part and
      // empty elements keep their place: "1++X" gives "1", "" and "X".
      parts.emplace_back(text.substr(from));
      return parts;
    }
    parts.emplace_back(text.substr(from, at - from));
    from = at + 1;
  }
}

// The text before the first separator Sep, and after it; the whole text and
// the empty text when there is none.
std::string_view Before(std::string_view text, char sep) {
  const std::size_t at = FindSeparator(text, sep);
  return at == std::string_view::npos ? text : text.substr(0, at);
}
std::string_view After(std::string_view text, char sep) {
  const std::size_t at = FindSeparator(text, sep);
  return at == std::string_view::npos ? std::string_view() : text.substr(at + 1);
}

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

// A group of characters (1-based position, count) read by the general
// number parser; a group that is no number counts as 0.
int GroupNumber(const std::u32string& text, std::size_t from, std::size_t count) {
  // Callers check the length of the text first, because substr throws when the group starts beyond
  // its end.
  std::int32_t value = 0;
  if (!ParseIntText(U32ToUtf8(std::u32string_view(text).substr(from - 1, count)), value)) value = 0;
  return value;
}

double DateTimeOf(int year, int month, int day, int hour, int minute) {
  double date = 0, time = 0;
  // 0 stands for "no date" to the callers. An impossible time also gives 0 for the whole value, so
  // no half-read moment is returned.
  if (!TryEncodeDate(year, month, day, date)) return 0;
  if (!TryEncodeTime(hour, minute, 0, 0, time)) return 0;
  return date + time;
}

std::string TwoDigits(int value) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", value);
  return buf;
}

std::string FourDigits(int value) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d", value);
  return buf;
}

// One character of a segment while it is read: the character and whether
// it is a separator or a value character (released or not).
struct TToken {
  char Ch;
  // Released is kept apart from Value so that a released character is neither read as a separator
  // nor trimmed from the end of its segment.
  enum Kind : std::uint8_t { Value, Released, Element, Component } What;
};

}  // namespace

// ---------------------------------------------------------------------------
// Syntax and segments

bool TEDI_Order_DEDIP::ReadServiceAdvice(std::string_view text, TEdifactSyntax& syntax) {
  // The defaults are restored first, so a refused advice leaves the caller with a usable syntax.
  syntax = TEdifactSyntax();
  std::size_t p = 0;
  while (p < text.size() && static_cast<unsigned char>(text[p]) <= 32) ++p;
  // Needs all nine characters, "UNA" and six more. In "UNA:+.? '" the offsets 3, 4, 6 and 8 give
  // ':', '+', '?' and "'"; offsets 5 and 7 are not used.
  if (text.size() - p < 9 || text.compare(p, 3, "UNA") != 0) return false;
  const char comp = text[p + 3], elem = text[p + 4], release = text[p + 6], term = text[p + 8];
  // Letters, digits, blanks and control characters are refused, since as separators they would cut
  // ordinary values apart.
  auto usable = [](char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    return u > 32 && u < 127 && !std::isalnum(u);
  };
  if (!usable(comp) || !usable(elem) || !usable(term)) return false;
  if (comp == elem || comp == term || elem == term) return false;
  // A blank here means that the message has no release character. It is stored as '\0', which
  // SplitSegments tests before it compares, so that blanks in values are not taken for releases.
  const bool hasRelease = release != ' ';
  if (hasRelease && (!usable(release) || release == comp || release == elem || release == term))
    return false;
  syntax.Component = comp;
  syntax.Element = elem;
  syntax.Release = hasRelease ? release : '\0';
  syntax.Terminator = term;
  return true;
}

void TEDI_Order_DEDIP::SplitSegments(std::string_view text) {
  TEdifactSyntax syntax;
  std::size_t pos = 0;
  // A leading service string advice is kept as it stands (without its
  // terminator) as the first segment; its six characters are not read as
  // separators of itself.
  {
    std::size_t p = 0;
    while (p < text.size() && static_cast<unsigned char>(text[p]) <= 32) ++p;
    if (text.size() - p >= 9 && text.compare(p, 3, "UNA") == 0) {
      // The result is not needed: when the advice is refused, syntax holds the defaults, and the
      // advice is still kept and passed over.
      ReadServiceAdvice(text, syntax);
      segments_.emplace_back(text.substr(p, 8));
      pos = p + 9;
    }
  }

  std::vector<TToken> seg;
  // Closes the segment read so far. A terminator followed by a line break calls this twice or
  // more, and the blank check drops the empty segments in between.
  auto finish = [&]() {
    bool blank = true;
    for (const TToken& t : seg)
      if (t.What == TToken::Element || t.What == TToken::Component ||
          static_cast<unsigned char>(t.Ch) > 32) {
        blank = false;
        break;
      }
    if (!blank) {
      // Trailing blanks, control characters and !"#$%&'() left by line
      // breaks and padding go, except from the first segment; released
      // characters are values and stay.
      if (!segments_.empty())
        while (seg.size() >= 2 && seg.back().What == TToken::Value &&
               static_cast<unsigned char>(seg.back().Ch) < 42)
          seg.pop_back();
      // Writes the segment in the kept syntax. With '*' declared as the element separator, "A+B*C"
      // becomes "A?+B+C": the plain '+' is a value there and must be released, or later searches
      // would cut at it.
      std::string kept;
      kept.reserve(seg.size() + 4);
      for (const TToken& t : seg) {
        switch (t.What) {
          case TToken::Element: kept += '+'; break;
          case TToken::Component: kept += ':'; break;
          default:
            if (IsSpecial(t.Ch)) kept += '?';
            kept += t.Ch;
        }
      }
      segments_.push_back(std::move(kept));
    }
    seg.clear();
  };

  for (std::size_t i = pos; i < text.size(); ++i) {
    const char c = text[i];
    // A line break ends a segment just as the terminator does, so a message with one segment per
    // line is read even without terminators. This test sees no released terminator, because the
    // release branch below has already stepped past it.
    if (c == '\r' || c == '\n' || c == syntax.Terminator) {
      finish();
      continue;
    }
    if (syntax.Release != '\0' && c == syntax.Release) {
      // The next character is a value; a release character before a line
      // break or at the end releases nothing.
      if (i + 1 < text.size() && text[i + 1] != '\r' && text[i + 1] != '\n') {
        seg.push_back({text[i + 1], TToken::Released});
        ++i;
      }
      continue;
    }
    if (c == syntax.Element)
      seg.push_back({c, TToken::Element});
    else if (c == syntax.Component)
      seg.push_back({c, TToken::Component});
    else
      seg.push_back({c, TToken::Value});
  }
  // Keeps a last segment that has no terminator behind it.
  finish();
}

std::string TEDI_Order_DEDIP::Unescape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '?' && i + 1 < text.size()) ++i;
    out += text[i];
  }
  return out;
}

bool TEDI_Order_DEDIP::FindSegmentLine(std::string_view prefix, std::string& segment,
                                       std::int32_t& index) const {
  // An empty prefix would match the first segment. When nothing is found, segment and index keep
  // the values the caller gave them.
  if (StrIsBlank(prefix)) return false;
  for (std::size_t i = 0; i < segments_.size(); ++i)
    if (StartsWith(segments_[i], prefix)) {
      segment = segments_[i];
      index = static_cast<std::int32_t>(i);
      return true;
    }
  return false;
}

bool TEDI_Order_DEDIP::FindSegmentRest(std::string_view prefix, std::string& rest,
                                       std::int32_t& index) const {
  std::string segment;
  if (!FindSegmentLine(prefix, segment, index)) return false;
  // The rest is still in the kept syntax, so callers cut it first and unescape the parts.
  rest = segment.substr(prefix.size());
  return true;
}

bool TEDI_Order_DEDIP::FindSegment(std::string_view prefix, std::string& rest) const {
  std::int32_t index = 0;
  return FindSegmentRest(prefix, rest, index);
}

std::string TEDI_Order_DEDIP::SegmentAt(std::int32_t index) const {
  if (index < 0 || index >= SegmentCount()) return {};
  return segments_[static_cast<std::size_t>(index)];
}

std::string TEDI_Order_DEDIP::FormatInterchangeDate(double dateTime) {
  int y = 0, m = 0, d = 0, h = 0, n = 0, s = 0, ms = 0;
  DecodeDateValue(dateTime, y, m, d);
  DecodeTimeValue(dateTime, h, n, s, ms);
  // Gives YYMMDD:HHMM, the form GetInterchangeDate reads: 5 March 2024 14:07 becomes
  // "240305:1407". Seconds are dropped.
  return FourDigits(y).substr(2, 2) + TwoDigits(m) + TwoDigits(d) + ":" + TwoDigits(h) + TwoDigits(n);
}

std::string TEDI_Order_DEDIP::FormatDate102(double dateTime) {
  int y = 0, m = 0, d = 0;
  DecodeDateValue(dateTime, y, m, d);
  // Gives CCYYMMDD, the form SegmentDate reads under format 102: 5 March 2024 becomes "20240305".
  return FourDigits(y).substr(0, 4) + TwoDigits(m) + TwoDigits(d);
}

// ---------------------------------------------------------------------------
// Header queries

bool TEDI_Order_DEDIP::IsOrderMessage() const {
  std::string rest;
  if (!FindSegment("UNH+", rest)) return false;
  const std::vector<std::string> elements = SplitAt(rest, '+');
  // Starts at 1 to pass over the message reference. In "UNH+1+ORDERS:D:96A:UN" element 1 has the
  // type as its first component; the type counts only when another component follows it.
  for (std::size_t k = 1; k < elements.size(); ++k) {
    const std::vector<std::string> parts = SplitAt(elements[k], ':');
    if (parts.size() >= 2 && UpperText(Unescape(parts[0])) == "ORDERS") return true;
  }
  return false;
}

std::int32_t TEDI_Order_DEDIP::GetMessageNumber() const {
  std::string rest;
  if (!FindSegment("UNH+", rest)) return 0;
  std::int32_t value = 0;
  if (!ParseIntText(Unescape(Before(rest, ':')), value)) value = 0;
  return value;
}

std::vector<std::string> TEDI_Order_DEDIP::InterchangeElements() const {
  std::string rest;
  // The syntax identifier is part of the prefix, so an interchange with another one has no
  // elements here, and sender, recipient, date and reference all come out empty or 0. Otherwise
  // element 0 is the sender, 1 the recipient and 2 the date and time.
  if (!FindSegment("UNB+UNOC:3+", rest)) return {};
  return SplitAt(rest, '+');
}

std::string TEDI_Order_DEDIP::PartnerID(std::size_t element) const {
  const std::vector<std::string> elements = InterchangeElements();
  if (element >= elements.size()) return {};
  const std::vector<std::string> parts = SplitAt(elements[element], ':');
  // Only a partner identified by its GLN (code qualifier 14) is taken.
  if (parts.size() < 2 || !StartsWith(Unescape(parts[1]), "14")) return {};
  return Unescape(parts[0]);
}

void TEDI_Order_DEDIP::GetSenderID(std::string& text) const { text = PartnerID(0); }
void TEDI_Order_DEDIP::GetRecipientID(std::string& text) const { text = PartnerID(1); }

double TEDI_Order_DEDIP::GetInterchangeDate() const {
  const std::vector<std::string> elements = InterchangeElements();
  if (elements.size() < 3) return 0;
  // YYMMDD:HHMM
  const std::u32string value = Utf8ToU32(Unescape(elements[2]));
  if (value.size() < 6) return 0;
  const int year = ExpandYear(GroupNumber(value, 1, 2));
  const int month = GroupNumber(value, 3, 2);
  const int day = GroupNumber(value, 5, 2);
  int hour = 0, minute = 0;
  // The colon is the seventh character, so the hour starts at 8 and the minute at 10:
  // "240305:1407" gives 14 and 07. A shorter value counts as midnight of its date.
  if (value.size() >= 11) {
    hour = GroupNumber(value, 8, 2);
    minute = GroupNumber(value, 10, 2);
  }
  return DateTimeOf(year, month, day, hour, minute);
}

void TEDI_Order_DEDIP::GetInterchangeRef(std::string& text) const {
  text.clear();
  std::string rest;
  if (!FindSegment("UNB+UNOC:3+", rest)) return;
  // Everything after the date and time element, separators included.
  std::size_t at = 0;
  // Steps past three '+': after the sender, the recipient and the date. From
  // "A:14+B:14+240305:1407+R1++X" the result is "R1++X". With fewer elements the text stays empty.
  for (int k = 0; k < 3; ++k) {
    at = FindSeparator(rest, '+', at);
    if (at == std::string::npos) return;
    ++at;
  }
  text = rest.substr(at);
}

std::string TEDI_Order_DEDIP::BgmElement(std::size_t index) const {
  std::string rest;
  if (!FindSegment("BGM+", rest)) return {};
  // Elements are counted after "BGM+" and returned with their components, so the document type
  // tests match only an element that is the bare code.
  const std::vector<std::string> elements = SplitAt(rest, '+');
  return index < elements.size() ? Unescape(elements[index]) : std::string();
}

std::string TEDI_Order_DEDIP::ResponseCode() const {
  std::string rest;
  if (!FindSegment("BGM+", rest)) return {};
  // Takes the last element wherever it stands, while IsFunctionAccepted and IsFunctionChanged
  // compare everything after the second '+'. For "BGM+231+4711+4+AC" this gives "AC", but
  // IsFunctionAccepted compares "4+AC" and is false.
  const std::size_t at = FindLastSeparator(rest, '+');
  return Unescape(at == std::string::npos ? std::string_view(rest) : std::string_view(rest).substr(at + 1));
}

bool TEDI_Order_DEDIP::IsNewOrder() const { return BgmElement(0) == "220"; }
bool TEDI_Order_DEDIP::IsOrderResponse() const { return BgmElement(0) == "231"; }
bool TEDI_Order_DEDIP::IsRushOrder() const { return BgmElement(0) == "224"; }
void TEDI_Order_DEDIP::GetOrderNumber(std::string& text) const { text = BgmElement(1); }

bool TEDI_Order_DEDIP::IsFunctionAccepted() const {
  std::string rest;
  if (!FindSegment("BGM+", rest)) return false;
  return After(After(rest, '+'), '+') == "AC";
}

bool TEDI_Order_DEDIP::IsFunctionChanged() const {
  std::string rest;
  if (!FindSegment("BGM+", rest)) return false;
  return After(After(rest, '+'), '+') == "AE";
}

bool TEDI_Order_DEDIP::IsAcceptedResponse() const { return ResponseCode() == "AC"; }
bool TEDI_Order_DEDIP::IsChangedResponse() const { return ResponseCode() == "AE"; }
bool TEDI_Order_DEDIP::IsRejectedResponse() const { return ResponseCode() == "NA"; }

double TEDI_Order_DEDIP::SegmentDate(std::string_view prefix) const {
  std::string rest;
  // The prefix must end with its colon: that keeps "DTM+2:" from matching "DTM+200:", and leaves
  // value and format as the rest. "DTM+2:20240305:102" gives 5 March 2024 at midnight.
  if (!FindSegment(prefix, rest)) return 0;
  const std::u32string value = Utf8ToU32(Unescape(Before(rest, ':')));
  const std::string format = Unescape(After(rest, ':'));
  if (format == "203") {  // CCYYMMDDHHMM
    if (value.size() < 12) return 0;
    return DateTimeOf(GroupNumber(value, 1, 4), GroupNumber(value, 5, 2), GroupNumber(value, 7, 2),
                      GroupNumber(value, 9, 2), GroupNumber(value, 11, 2));
  }
  if (format == "102") {  // CCYYMMDD
    // A year with a leading zero is taken as no date, which covers a value filled with zeros.
    if (value.size() < 8 || value[0] == U'0') return 0;
    return DateTimeOf(GroupNumber(value, 1, 4), GroupNumber(value, 5, 2), GroupNumber(value, 7, 2), 0, 0);
  }
  // A date in another format is not guessed at; it counts as missing.
  return 0;
}

double TEDI_Order_DEDIP::GetOrderDate() const { return SegmentDate("DTM+137:"); }
double TEDI_Order_DEDIP::GetDeliveryDate() const { return SegmentDate("DTM+2:"); }
double TEDI_Order_DEDIP::GetPickupDate() const { return SegmentDate("DTM+200:"); }

std::string TEDI_Order_DEDIP::PartyGLN(std::string_view prefix) const {
  std::string segment;
  std::int32_t index = 0;
  // The whole segment is fetched, not only the rest, because the agency code is looked for at its
  // end. "NAD+BY+1234567890123::9" gives "1234567890123".
  if (!FindSegmentLine(prefix, segment, index)) return {};
  // A party identified by code list agency 9 (GLN) only; a party given by
  // name and address has none.
  if (segment.empty() || segment.back() != '9') return {};
  return Unescape(Before(std::string_view(segment).substr(prefix.size()), ':'));
}

void TEDI_Order_DEDIP::GetOrderedByGLN(std::string& text) const { text = PartyGLN("NAD+OB+"); }
void TEDI_Order_DEDIP::GetBuyerGLN(std::string& text) const { text = PartyGLN("NAD+BY+"); }
void TEDI_Order_DEDIP::GetDeliveryPartyGLN(std::string& text) const { text = PartyGLN("NAD+DP+"); }
void TEDI_Order_DEDIP::GetUltimateConsigneeGLN(std::string& text) const { text = PartyGLN("NAD+UD+"); }
void TEDI_Order_DEDIP::GetInvoiceeGLN(std::string& text) const { text = PartyGLN("NAD+IV+"); }
void TEDI_Order_DEDIP::GetSupplierGLN(std::string& text) const { text = PartyGLN("NAD+SU+"); }
void TEDI_Order_DEDIP::GetShipFromGLN(std::string& text) const { text = PartyGLN("NAD+SF+"); }

// ---------------------------------------------------------------------------
// Lines

TEDI_Order_DEDIP::TEDI_Order_DEDIP(std::string_view text) {
  // Must come first: ReadLines and the header queries it calls work on segments_.
  SplitSegments(text);
  ReadLines();
}

void TEDI_Order_DEDIP::ReadLines() {
  // The first LIN segment of every line number.
  std::unordered_map<std::string, std::size_t> firstLin;
  // The number is the key as text, and try_emplace ignores later segments with the same number. A
  // number written "01" is not found as "1" below.
  for (std::size_t i = 0; i < segments_.size(); ++i)
    if (StartsWith(segments_[i], "LIN+"))
      firstLin.try_emplace(std::string(Before(std::string_view(segments_[i]).substr(4), '+')), i);

  // Dates and status stand in the header and are the same for each line, so they are read once
  // before the loop.
  const double pickup = GetPickupDate();
  const double delivery = GetDeliveryDate();
  // Also the status of a message without a response code, such as a new order.
  std::uint8_t status = EdiLineAccepted;
  if (IsRejectedResponse())
    status = EdiLineNotAccepted;
  else if (IsChangedResponse())
    status = EdiLineChanged;

  std::size_t scanEnd = segments_.size();
  bool anyLine = false;
  // Lines are taken in number order, not in message order, and the first number without a LIN
  // segment ends the reading: of 1, 2 and 4 only 1 and 2 are added. There cannot be more lines
  // than segments, which bounds the loop.
  for (std::size_t n = 1; n <= segments_.size(); ++n) {
    const auto found = firstLin.find(std::to_string(n));
    if (found == firstLin.end()) break;
    const std::size_t linAt = found->second;
    // The views in this loop point into segments_, so nothing here may add or remove segments.
    const std::string_view lin = segments_[linAt];
    const std::string_view rest = After(lin.substr(4), '+');  // after "LIN+" and n
    // True when anything follows the line number, even empty elements. It decides below whether a
    // "PIA+5+" code may identify the item.
    const bool itemNumbered = FindSeparator(lin.substr(4), '+') != std::string_view::npos;

    TEDI_OrderLine line{};
    std::string gtin, suppliers, buyers, unitCode, description, quantity;
    if (itemNumbered) {
      // LIN+n+action+GTIN:EN: the item number counts when its type is EN.
      const std::string_view item = After(rest, '+');
      // For "LIN+1++123:EN" rest is "+123:EN" and item "123:EN", so the GTIN becomes "123". Any
      // further component after EN makes the comparison fail, and the GTIN stays empty.
      if (FindSeparator(item, ':') != std::string_view::npos && Unescape(After(item, ':')) == "EN")
        gtin = Unescape(Before(item, ':'));
    }

    // Product identification in the segment after LIN; the IMD and QTY
    // segments follow it, or follow LIN directly when there is none.
    std::size_t scan = linAt + 1;
    if (scan < segments_.size()) {
      const std::string_view pia = segments_[scan];
      const bool counts = StartsWith(pia, "PIA+1+") || (!itemNumbered && StartsWith(pia, "PIA+5+"));
      if (counts) {
        // Both accepted prefixes are six characters long, so one offset serves both:
        // "PIA+1+4711:SA" leaves "4711:SA", a supplier's item number.
        const std::string_view id = pia.substr(6);
        const std::string code = Unescape(Before(id, ':'));
        const std::string kind = Unescape(After(id, ':'));
        if (StartsWith(kind, "SA"))
          suppliers = code;
        else if (StartsWith(kind, "GD"))
          buyers = code;
      }
      // Stepped over even when its code was not used, since the loop below would otherwise stop at
      // it and miss the description and quantity.
      if (StartsWith(pia, "PIA+")) ++scan;
    }
    // Takes the IMD and QTY segments in whatever order they come; a repeated kind replaces the
    // earlier value. The first segment of another kind ends the line.
    for (; scan < segments_.size(); ++scan) {
      const std::string_view s = segments_[scan];
      if (StartsWith(s, "IMD+C+")) {
        // The prefix itself contains '+', so a separator is always found here.
        const std::size_t at = FindLastSeparator(s, '+');
        unitCode = Unescape(s.substr(at + 1));
      } else if (StartsWith(s, "IMD+F+")) {
        // The description is the last component, or the last element when there is no colon:
        // "IMD+F++:::Apples" gives "Apples". A released colon inside the text does not cut it.
        std::size_t at = FindLastSeparator(s, ':');
        if (at == std::string_view::npos) at = FindLastSeparator(s, '+');
        description = Unescape(s.substr(at + 1));
      } else if (StartsWith(s, "QTY+21:")) {
        quantity = Unescape(Before(s.substr(7), ':'));
      } else {
        break;
      }
    }
    // Overwritten for each line, so after the loop it holds the place where the last numbered line
    // ended.
    scanEnd = scan;
    anyLine = true;

    line.LineNo = static_cast<std::int32_t>(n);
    line.GTIN.set(gtin);
    line.SuppliersItemNo.set(suppliers);
    line.BuyersItemCode.set(buyers);
    line.PackageUnitCode.set(unitCode);
    // Looks up the text from the code just stored in the line, so the code must be set before it.
    line.UnitText.set(UnitCodeToText(line.PackageUnitCode.get()));
    line.Description.set(description);
    line.PickupDate = pickup;
    line.DeliveryDate = delivery;
    line.LineStatus = status;
    // A missing quantity, or one the parser refuses, gives a line with quantity 0; the line is
    // still added.
    if (!ParseIntText(quantity, line.Quantity)) line.Quantity = 0;
    AddLine(line);
  }

  // The control count: the segment after the one that ended the last line
  // (after the section control UNS).
  if (anyLine && scanEnd + 1 < segments_.size()) {
    // With UNS at scanEnd, CNT is the next segment. If another segment stands there, no check is
    // made.
    const std::string_view cnt = segments_[scanEnd + 1];
    if (StartsWith(cnt, "CNT+2:")) {
      std::int32_t count = 0;
      if (!ParseIntText(Unescape(Before(cnt.substr(6), ':')), count)) count = 0;
      // A difference is only logged; the lines already added stay as they were read.
      if (count != LineCount())
        DebugError("Found " + std::to_string(count) + " items, should be " + std::to_string(LineCount()));
    }
  }
}
