/*
 * Turns order text into plain records in two steps: TextLines splits the text, then a reader for
 * the layout cuts each line by separator, tab or fixed place and converts the pieces. The own-file
 * and Velmora readers keep nothing between calls, so checking the head of the file and looping
 * over the item lines is the caller's work; the two pasted layouts are read whole in one call. Bad
 * input is answered with values: a date becomes 0, a quantity becomes 0, and fields such as Error,
 * CustomerValid and Valid tell the caller whether to go on.
 */
#include "orders/import/OrderImportText.h"

#include <cmath>

#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"

// ---------------------------------------------------------------------------
// Common text rules

std::vector<std::string> TextLines(const std::string& Text) {
  std::vector<std::string> lines;
  std::string line;
  // True while the current line holds characters, so a closing line break adds no empty last line:
  // "a\r\nb\r\n" gives two lines, while "a\n\nb" gives three, the blank one kept.
  bool pending = false;
  for (std::size_t i = 0; i < Text.size(); ++i) {
    const char c = Text[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(line);
      line.clear();
      pending = false;
      // CR LF counts as one break. Without this step the LF would add a blank line each time and
      // shift the readers that go by line numbers.
      if (c == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n') ++i;
      continue;
    }
    line += c;
    pending = true;
  }
  if (pending) lines.push_back(line);
  return lines;
}

std::string CutChars(const std::string& Text, std::size_t Count) {
  std::size_t chars = 0, i = 0;
  while (i < Text.size() && chars < Count) {
    // The lead byte gives the length of the whole sequence, so the cut never falls inside a
    // character: "Pære" cut to 2 characters keeps 3 bytes, "Pæ".
    const unsigned char c = static_cast<unsigned char>(Text[i]);
    std::size_t len = 1;
    if (c >= 0xF0) len = 4;
    else if (c >= 0xE0) len = 3;
    else if (c >= 0xC0) len = 2;
    i += len;
    ++chars;
  }
  // An incomplete sequence at the end can move i past the text, hence the bound.
  return TrimTrailing(Text.substr(0, std::min(i, Text.size())));
}

double DateOf(int Year, int Month, int Day, int Hour, int Minute) {
  double date = 0;
  if (!TryEncodeDate(Year, Month, Day, date)) return 0;
  // A time out of range is dropped as a whole and the date stands at midnight. 10:30 adds 10/24 +
  // 30/1440 = 0.4375 of a day.
  if (Hour >= 0 && Hour < 24 && Minute >= 0 && Minute < 60) date += Hour / 24.0 + Minute / 1440.0;
  return date;
}

namespace {

// The whole number of a text of digits; -1 when it holds anything else.
int Digits(const std::string& Text) {
  // A missing group must differ from a group of zeros, so empty gives -1. Callers pass at most
  // four characters, which keeps value well inside an int.
  if (Text.empty()) return -1;
  int value = 0;
  for (const char c : Text) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

// Characters From..To (counted from 1) of Text; shorter when the text is.
std::string Chars(const std::string& Text, std::size_t From, std::size_t To) {
  // A start beyond the text gives an empty piece, which Digits then reports as -1; this is how the
  // date readers notice a text that is too short.
  if (From < 1 || From > Text.size()) return {};
  return Text.substr(From - 1, std::min(To, Text.size()) - From + 1);
}

bool StartsWithNoCase(const std::string& Text, const std::string& Start) {
  return Text.size() >= Start.size() && UpperText(Text.substr(0, Start.size())) == UpperText(Start);
}

// Whether a field is a number: blank (0) or a number with its digits; a
// text of letters is none.
bool IsNumberText(const std::string& Text) {
  double value = 0;
  if (!ParseFloatText(TrimText(Text), value)) return false;
  if (StrIsBlank(Text)) return true;
  // A successful parse is not enough for a text that isn't blank: it must also hold at least one
  // digit.
  for (const char c : Text)
    if (c >= '0' && c <= '9') return true;
  return false;
}

// A whole number of a field; Fallback when it is no number.
std::int32_t WholeOr(const std::string& Text, std::int32_t Fallback) {
  std::int32_t value = 0;
  // Both tests must pass: a field can be a number and still give no whole number, and then
  // Fallback is used too.
  return IsNumberText(Text) && ParseIntText(TrimText(Text), value) ? value : Fallback;
}

}  // namespace

// ---------------------------------------------------------------------------
// The own order file

TOwnOrderFileCheck CheckOwnOrderFile(const std::vector<std::string>& Lines) {
  TOwnOrderFileCheck check;
  if (Lines.size() < 3) {
    check.Error = "For få linjer i fil";
    return check;
  }
  const std::string& first = Lines[0];
  check.Version = TrimText(TextAfterLastChar(first, U'-'));
  // With no "-" in the line the whole line stands as the version, which then appears in the
  // refusal.
  if (first.find('-') == std::string::npos) check.Version = TrimText(first);
  // The first test that fails decides the message. Version is already set by then, but stays empty
  // when the file has too few lines.
  if (!HasText("Version", first)) check.Error = "Versjon ikke funnet i linje 1";
  else if (!HasText("Solvenar", first)) check.Error = "Ikke gylding Solvenar Ordrefil (linje 1)";
  else if (check.Version != "01")
    check.Error = "Ordrefil versjon " + check.Version + " er ikkje støtta (linje 1)";
  return check;
}

bool IsOwnOrderItemLine(const std::string& Line) {
  return StartsWithNoCase(Line, "Item") && !HasText("Item000", Line);
}

double OwnOrderFileDate(const std::string& Text) {
  // The groups are taken by place and the separators between them are not looked at. "05.10.2026"
  // gives 5, 10 and 2026; "5.10.2026" gives "5." as its day, which is no number, so the date is 0.
  const int day = Digits(Chars(Text, 1, 2));
  const int month = Digits(Chars(Text, 4, 5));
  const int year = Digits(Chars(Text, 7, 10));
  if (day < 0 || month < 0 || year < 0) return 0;
  return DateOf(year, month, day);
}

TOwnOrderLine ReadOwnOrderLine(const std::string& Line) {
  TOwnOrderLine l;
  const std::size_t colon = Line.find(':');
  // A line without ":" leaves nothing to split, so the customer comes out as not valid.
  std::string rest = colon == std::string::npos ? std::string() : Line.substr(colon + 1);
  l.CustomerText = TakeField(rest, U'|');
  // Kept before more fields are taken, since each TakeField shortens rest. The order of the calls
  // below is therefore the order of the fields in the file.
  l.AfterCustomer = rest;
  std::int32_t no = 0;
  // A blank field passes IsNumberText as 0, so the blank test and the test for 0 are both needed
  // to refuse a missing customer.
  l.CustomerValid = IsNumberText(l.CustomerText) && ParseIntText(TrimText(l.CustomerText), no) &&
                    StrNotBlank(l.CustomerText) && no != 0;
  l.CustomerNo = l.CustomerValid ? no : 0;
  l.Reference = TakeField(rest, U'|');
  l.OrderDate = OwnOrderFileDate(TrimText(TakeField(rest, U'|')));
  l.DeliveryDate = OwnOrderFileDate(TrimText(TakeField(rest, U'|')));
  l.ItemNumber = TrimText(TakeField(rest, U'|'));
  l.ItemText = TrimText(TakeField(rest, U'|'));
  l.Quantity = WholeOr(TakeField(rest, U'|'), 0);
  l.FreeText = TakeField(rest, U'|');
  double number = 1;
  const std::string numberText = TakeField(rest, U'|');
  // A failed parse may have touched number, so 1 is set again here.
  if (!IsNumberText(numberText) || !ParseFloatText(TrimText(numberText), number)) number = 1;
  l.Number = number;
  l.Rest = rest;
  return l;
}

// ---------------------------------------------------------------------------
// The Velmora order file

double ForeignOrderFileDate(const std::string& Text) {
  const int year = Digits(Chars(Text, 1, 4));
  const int month = Digits(Chars(Text, 5, 6));
  const int day = Digits(Chars(Text, 7, 8));
  int hour = Digits(Chars(Text, 9, 10));
  int minute = Digits(Chars(Text, 11, 12));
  if (year < 0 || month < 0 || day < 0) return 0;
  // A text with only a date is accepted: missing hours and minutes count as 0, while a missing
  // year, month or day makes the whole date 0. "202610051030" gives 5 October 2026, 10:30.
  if (hour < 0) hour = 0;
  if (minute < 0) minute = 0;
  return DateOf(year, month, day, hour, minute);
}

TForeignOrderHeader ReadForeignOrderHeader(const std::string& Line) {
  TForeignOrderHeader h;
  h.Valid = Line.rfind("HEADER|", 0) == 0;
  if (!h.Valid) return h;
  // Splitting starts at the beginning of the line, so "HEADER" itself is fields[0] and the
  // reference in fields[2] is the third field.
  std::string rest = Line;
  std::vector<std::string> fields;
  for (int i = 0; i < 8; ++i) fields.push_back(TakeField(rest, U'|'));
  h.Reference = fields[2];
  h.OrderDate = ForeignOrderFileDate(TrimText(fields[4]));
  h.DeliveryDate = ForeignOrderFileDate(TrimText(fields[6]));
  h.Customer = TrimText(fields[7]);
  // Characters, not bytes: the customer field is digits and letters.
  h.ByGln = h.Customer.size() > 10;
  // "ABCDE9999" has 9 characters, so its first five are dropped and the key is "9999". A field of
  // five or fewer leaves an empty key.
  h.CustomerKey = h.ByGln ? h.Customer : (h.Customer.size() > 5 ? h.Customer.substr(5) : std::string());
  return h;
}

bool IsForeignOrderEndLine(const std::string& Line) { return Line.rfind("TREC**", 0) == 0; }

TForeignOrderLine ReadForeignOrderLine(const std::string& Line) {
  std::string rest = Line;
  std::vector<std::string> fields;
  // From "L|1|x|1001|x|x|x|x|1" index 3 gives item "1001" and index 8 gives quantity 1.
  for (int i = 0; i < 9; ++i) fields.push_back(TakeField(rest, U'|'));
  TForeignOrderLine l;
  l.ItemNumber = TrimText(fields[3]);
  l.Quantity = WholeOr(fields[8], 0);
  return l;
}

// ---------------------------------------------------------------------------
// Pasted order documents

TPasteLayout PasteLayoutOf(const std::string& Text) {
  // Characters, as the user sees them.
  std::size_t chars = 0;
  // UTF-8 continuation bytes are left out of the count, so "æ" counts once.
  for (const char c : Text)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++chars;
  if (chars <= 9) return TPasteLayout::NoText;
  // Tested before the delivery list, so a text with the marks of both layouts is read as a
  // purchase order.
  if (HasText("INNKJØPSORDRE", Text) && HasText("Behandl av", Text) &&
      HasText("Utskriftsdatum", Text))
    return TPasteLayout::PurchaseOrder;
  if (HasText("LEVERINGSLISTE", Text) && HasText("PRODUKT", Text)) return TPasteLayout::DeliveryList;
  return TPasteLayout::Unknown;
}

std::int32_t SixCharDay(const std::string& Text, std::int32_t Today) {
  if (Text.size() != 6) return 0;
  int year = 0, month = 0, day = 0;
  DecodeDateValue(Today, year, month, day);
  const int yy = Digits(Text.substr(0, 2));
  const int mm = Digits(Text.substr(2, 2));
  const int dd = Digits(Text.substr(4, 2));
  if (yy < 0 || mm < 0 || dd < 0) return 0;
  // With Today in 2026, "261005" gives 2026 / 100 * 100 + 26 = 2026 and so 5 October 2026.
  return static_cast<std::int32_t>(DateOf(year / 100 * 100 + yy, mm, dd));
}

std::int32_t FourCharDay(const std::string& Text, std::int32_t Today) {
  if (Text.size() != 4) return 0;
  int year = 0, month = 0, day = 0;
  DecodeDateValue(Today, year, month, day);
  const int dd = Digits(Text.substr(0, 2));
  const int mm = Digits(Text.substr(2, 2));
  if (mm < 0 || dd < 0) return 0;
  return static_cast<std::int32_t>(DateOf(year, mm, dd));
}

namespace {

// The purchase order's lines and its rules of reading.
class TOrderText {
 public:
  explicit TOrderText(const std::string& Text) : lines_(TextLines(Text)) {}

  int Count() const { return static_cast<int>(lines_.size()); }
  const std::string& Line(int n) const {
    // Any index outside the text answers with this empty line, so the readers can look ahead
    // without checking bounds. It is static because a reference to it is returned.
    static const std::string none;
    return n >= 0 && n < Count() ? lines_[static_cast<std::size_t>(n)] : none;
  }
  // The first line that begins with Key exactly; -1 when none.
  int LineBeginningWith(const std::string& Key) const {
    for (int i = 0; i < Count(); ++i)
      if (lines_[static_cast<std::size_t>(i)].rfind(Key, 0) == 0) return i;
    return -1;
  }
  std::string Trimmed(int n) const { return TrimText(Line(n)); }
  bool Blank(int n) const { return Trimmed(n).empty(); }
  int NextNonBlank(int n) const {
    // Only the next two lines are tested; the third is returned as it is, blank or even past the
    // end. The result is always greater than n, which keeps the item loop moving forward.
    if (!Blank(n + 1)) return n + 1;
    if (!Blank(n + 2)) return n + 2;
    return n + 3;
  }
  bool IsItemHeader(int n) const {
    const std::string& l = Line(n);
    return l.size() > 50 && l.rfind("Str", 0) == 0 && HasText("Lev varenr", l) && HasText("Best.", l);
  }
  int NextItemHeader(int From) const {
    for (int i = std::max(From, 0); i < Count(); ++i)
      if (IsItemHeader(i)) return i;
    return -1;
  }
  bool BlockEndsAfter(int n) const {
    // A block ends at the end of the text, before three blank lines, or when the first line with
    // text from n + 2 on holds "Adresse". Line n + 1 is not tested for that word.
    if (n + 1 >= Count()) return true;
    if (Blank(n + 1) && Blank(n + 2) && Blank(n + 3)) return true;
    for (int i = n + 2; i < Count(); ++i)
      if (!Blank(i)) return HasText("Adresse", Line(i));
    return false;
  }

 private:
  std::vector<std::string> lines_;
};

// The first blank-separated field of Text; Text keeps the rest, trimmed.
std::string FirstField(std::string& Text) {
  std::string t = TrimText(Text);
  // Text is trimmed first, so a field comes out empty only when nothing is left.
  const std::size_t blank = t.find_first_of(" \t");
  std::string field = blank == std::string::npos ? t : t.substr(0, blank);
  Text = blank == std::string::npos ? std::string() : TrimText(t.substr(blank + 1));
  return field;
}

}  // namespace

TPurchaseOrder ReadPurchaseOrder(const std::string& Text, std::int32_t Today) {
  const TOrderText t(Text);
  TPurchaseOrder po;
  if (const int k = t.LineBeginningWith("UnderskriverNavn"); k >= 0)
    po.Signer = CutChars(t.Trimmed(k + 1), 45);

  bool orderRead = false;
  if (const int k = t.LineBeginningWith("Ordrenr.     Ordredato"); k >= 0) {
    std::string a = t.Trimmed(k + 1), b = t.Trimmed(k + 2);
    // The number and the date may come in either order. The second line is taken as the date if it
    // is six bytes long; otherwise the two change places.
    if (b.size() != 6) std::swap(a, b);
    po.OrderNo = a;
    po.OrderDay = SixCharDay(b, Today);
    orderRead = true;
  }

  // The order date serves as delivery date until a pickup date is found below.
  std::int32_t d = orderRead ? po.OrderDay : 0;
  if (const int h = t.LineBeginningWith("Hentedato"); h > 1) {
    for (int i = h + 2; i <= h + 8; ++i) {
      const std::string digits = KeepIntChars(t.Trimmed(i));
      // The first line that keeps four or six characters decides, and the search stops there. If
      // they form no valid date, d becomes 0 and the delivery day falls back to Today, not to the
      // order date.
      if (digits.size() == 4) {
        d = FourCharDay(digits, Today);
        break;
      }
      if (digits.size() == 6) {
        d = SixCharDay(digits, Today);
        break;
      }
    }
  }
  po.DeliveryDay = d > 0 ? d : Today;

  if (const int k = t.LineBeginningWith("Consignee"); k >= 0) {
    // One blank line between the label and the name is allowed for.
    const std::string name = t.Blank(k + 1) ? t.Trimmed(k + 2) : t.Trimmed(k + 1);
    po.Consignee = CutChars(name, 40);
  }

  // The item blocks, each after its header, from line 30 on.
  int header = t.NextItemHeader(30);
  // The outer loop goes from header to header, the inner one from item to item. cur is the last
  // line used and only grows, so both loops come to an end.
  while (header >= 0) {
    int cur = header;
    for (;;) {
      cur = t.NextNonBlank(cur);
      if (cur >= t.Count()) break;
      std::string line = t.Trimmed(cur);
      // A line this short holds just the position, with the rest of the item on the next line:
      // "10" and "1001 Aroma" are joined to "10 1001 Aroma".
      if (line.size() < 5 && cur < t.Count() - 1) {
        line += " " + t.Trimmed(cur + 1);
        ++cur;
      }
      TPastedLine l;
      std::string rest = line;
      l.Position = WholeOr(FirstField(rest), 0);
      l.ItemNumber = FirstField(rest);
      l.ItemName = TrimText(rest);
      // The quantity stands three steps below the item line, each step passing over up to two
      // blank lines. "12 KASSE" there gives quantity 12 and unit "KASSE".
      for (int i = 0; i < 3; ++i) cur = t.NextNonBlank(cur);
      std::string quantity = t.Trimmed(cur);
      l.Quantity = WholeOr(FirstField(quantity), 0);
      l.Unit = TrimText(quantity);
      l.DeliveryDay = po.DeliveryDay;
      l.Reference = po.OrderNo;
      po.Lines.push_back(l);
      // The line is stored before this test, so a text that breaks off early still gives its last
      // item, with quantity 0 and no unit.
      if (cur >= t.Count() || t.BlockEndsAfter(cur)) break;
    }
    header = cur >= t.Count() ? -1 : t.NextItemHeader(cur);
  }
  return po;
}

namespace {

std::vector<std::string> TabFields(const std::string& Line) {
  std::vector<std::string> fields;
  std::string field;
  for (const char c : Line) {
    if (c == '\t') {
      fields.push_back(field);
      field.clear();
    } else {
      field += c;
    }
  }
  // The last field has no tab after it. Empty fields are kept too, so a column has the same index
  // in every row.
  fields.push_back(field);
  return fields;
}

// The day of a delivery-list date: the number at its start, the month
// whose short name in one of the languages it holds (else Today's), the
// year of Today.
std::int32_t DeliveryListDay(const std::string& Text, std::int32_t Today) {
  int year = 0, month = 0, day = 0;
  DecodeDateValue(Today, year, month, day);
  const std::string t = TrimText(Text);
  std::size_t n = 0;
  while (n < t.size() && t[n] >= '0' && t[n] <= '9') ++n;
  // One or two digits are needed at the start; without them there is no date.
  const int d = n > 0 && n <= 2 ? Digits(t.substr(0, n)) : -1;
  if (d < 0) return 0;
  int found = month;
  // The search ends at the first match other than Today's own month, which is also the value kept
  // when no name matches.
  for (int m = 1; m <= 12 && found == month; ++m)
    for (const std::uint16_t lan : {LanBokmal, LanEnglish, LanNynorsk})
      if (HasText(TrimText(MonthNameLan(lan, m)), t.substr(n))) {
        found = m;
        break;
      }
  return static_cast<std::int32_t>(DateOf(year, found, d));
}

}  // namespace

TDeliveryList ReadDeliveryList(const std::string& Text, std::int32_t Today) {
  const std::vector<std::string> lines = TextLines(Text);
  TDeliveryList list;
  // The third line carries the date and the producers, so a shorter text gives an empty list.
  if (lines.size() < 3) return list;
  const std::vector<std::string> third = TabFields(lines[2]);
  if (third.size() >= 2) list.DeliveryDay = DeliveryListDay(third[1], Today);
  // Producers begin at the third field of this line. Only empty ones at the end are removed below;
  // an empty one in the middle must stay, or later quantities would move to the wrong producer.
  for (std::size_t i = 2; i < third.size(); ++i)
    list.Producers.push_back(i == 2 ? TrimText(TrimLeadingSeps(third[i])) : TrimText(third[i]));
  while (!list.Producers.empty() && list.Producers.back().empty()) list.Producers.pop_back();
  // Items begin on the sixth line, so the first Position is 6. Each line from there on gives an
  // item, blank ones included.
  for (std::size_t i = 5; i < lines.size(); ++i) {
    const std::vector<std::string> f = TabFields(lines[i]);
    TDeliveryListItem item;
    item.Position = static_cast<std::int32_t>(i + 1);
    item.ItemName = f.size() > 0 ? TrimText(f[0]) : std::string();
    item.Unit = f.size() > 1 ? TrimText(f[1]) : std::string();
    item.ItemNumber = f.size() > 2 ? TrimText(f[2]) : std::string();
    // Producer p has its quantity in field 3 + p, after name, unit and item number. Short rows are
    // filled with 0, so Quantities is as long as Producers.
    for (std::size_t p = 0; p < list.Producers.size(); ++p)
      item.Quantities.push_back(3 + p < f.size() ? WholeOr(f[3 + p], 0) : 0);
    list.Items.push_back(item);
  }
  return list;
}
