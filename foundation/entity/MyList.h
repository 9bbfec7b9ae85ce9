#pragma once
// Lists of the general library.
//
// TStrFpList holds the display lines of every overview, lookup and list
// reply: each line is one text whose cells are separated by CR (an LF right
// after the CR is allowed and belongs to the separator), tied to the Fp of
// the record it shows, with a 16-bit flag word (bit 0 selected, bit 1 saved
// selection, bit 2 separator line), a mark, a tag and an optional owned
// object. The columns (TColumnCtl) are parsed from the list's header text.
//
// Storage: the texts of all lines live in one UTF-8 character buffer; a line
// is a small record (32 bytes) with the offset and length of its text in
// that buffer and its own fields. A list reply is converted to UTF-8 in one
// piece and the converted body itself becomes the buffer: the lines point at
// their texts inside it, so decoding a reply allocates no text per line and
// no cell; cells are cut out of a line only when asked for. Replacing a
// line's text writes it in place when it fits, else appends it to the
// buffer; the buffer is compacted when more than half of it is unused.
// A reply of 100,000 lines with 6 MB of text holds about 7 MB of characters
// (texts, and the numbers between them) and 3.2 MB of line records.
//
// Views of line texts (LineTextView) stay valid until the list is changed.
//
// Also here: TMyList (a list of pointers or of owned fixed-size items),
// TObjList (rows of typed slots), TFloatList (a list of doubles) and
// FillFileList.
//
// Rows and columns count from 0. User-interface thread only.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// ---------------------------------------------------------------------------
// TMyList: the library's own pointer list.

class TMyList {
public:
  // ItemSize > 0: the list owns its items; AddCopy copies ItemSize bytes in
  // and Delete and destruction free them. ItemSize 0: a list of pointers
  // that the list does not own.
  explicit TMyList(std::int32_t ItemSize = 0);
  virtual ~TMyList();
  TMyList(const TMyList&) = delete;
  TMyList& operator=(const TMyList&) = delete;

  // Deletes every item, from the last to the first; Count becomes 0.
  virtual void Clear();
  // Deletes the item at Index (freed when owned); false outside the list.
  virtual bool Delete(std::int32_t Index);

  // Appends a pointer (taken over when the list owns its items); its index.
  std::int32_t Add(void* Item);
  // Appends a copy of Size bytes (at most ItemSize are copied; the rest of
  // the item is zero); its index, -1 when the list owns no items.
  std::int32_t AddCopy(const void* Data, std::int32_t Size);
  std::int32_t AddCopy(const void* Data) { return AddCopy(Data, ItemSize_); }
  // The item pointer; nullptr outside the list.
  void* GetItem(std::int32_t Index) const;

  std::int32_t Count() const { return static_cast<std::int32_t>(Items_.size()); }
  std::int32_t Capacity() const { return Capacity_; }
  std::int32_t GrowBy() const { return GrowBy_; }
  std::int32_t ItemSize() const { return ItemSize_; }

private:
  std::vector<void*> Items_;
  std::int32_t Capacity_ = 200;
  std::int32_t GrowBy_ = 1000;
  std::int32_t ItemSize_ = 0;
};

// ---------------------------------------------------------------------------
// Display lines.

// Line flag bits.
inline constexpr std::uint16_t LineSelectedFlag = 1;       // bit 0
inline constexpr std::uint16_t LineSavedSelectionFlag = 2; // bit 1
inline constexpr std::uint16_t LineSeparatorFlag = 4;      // bit 2

// SetLine's Fp that keeps the line's Fp.
inline constexpr std::int32_t KeepLineFp = -32101;

// Base of objects that a line owns (freed with the line).
class TListObject {
public:
  virtual ~TListObject() = default;
};

// One line of a TStrFpList (32 bytes). The text itself lives in the list's
// character buffer and the line's object in the list's object table; reach
// both through the list.
struct TStrLongRec {
  std::uint32_t TextOffset = 0;
  std::uint32_t TextLength = 0;
  std::int32_t Fp = 0;          // 0 for lines that show no record
  std::int32_t Mark = 0;        // a mark independent of the selection
  std::uint16_t Flags = 0;      // bit 0 selected, bit 1 saved selection, bit 2 separator
  std::uint32_t ObjectSlot = 0; // the line's owned object: 0 none, else its place + 1
  std::intptr_t Tag = 0;        // the per-line integer of a list reply, also a pointer
};

// One column of a TStrFpList.
class TColumnCtl {
public:
  virtual ~TColumnCtl() = default;
  char Kind = ' ';            // A text, D date, I and J numbers, K and L hours; blank: no column
  char Format = 'S';          // F fixed width; S (or another letter) minimum and current width
  bool HoursAsClock = true;   // K and L cells are hours:minutes (else decimal hours)
  bool Printed = true;        // the column is printed
  bool CFlag = false;         // the entry began with "C" (an editable column)
  bool Sorted = false;        // the list is sorted by this column
  bool Ascending = true;      // sort direction
  std::int32_t MinWidth = 0;  // widths in characters
  std::int32_t Width = 0;
  std::string Title;          // at most 80 characters
  std::string Code;           // the entry's code letters and digits as they stood (at most 10)
  bool Numeric = false;       // Kind is I or J
  double PrintWidth = 0;      // width set by the table printing
};

// The two texts in front of the lines of a list reply (UTF-8).
struct TListReplyHead {
  std::string ListFlags;  // first character head lines, second foot lines
  std::string Header;     // the column header, untranslated
};

// Receives the text that CopyToClipboard puts on the clipboard; installed
// by the user interface. Without one, CopyToClipboard does nothing.
using TClipboardSink = std::function<void(const std::string&)>;
void SetListClipboardSink(TClipboardSink sink);

class TStrFpList {
public:
  TStrFpList();
  virtual ~TStrFpList();
  TStrFpList(const TStrFpList&) = delete;
  TStrFpList& operator=(const TStrFpList&) = delete;

  // --- the list ---
  std::int32_t Count() const { return static_cast<std::int32_t>(Lines_.size()); }
  // The line record; nullptr outside the list. Valid until lines are added,
  // inserted, deleted or sorted. Change its fields through the list.
  const TStrLongRec* GetItem(std::int32_t Row) const;
  // Clear: the lines go (as ClearLines). Delete: one line (as DeleteLine).
  virtual void Clear();
  virtual bool Delete(std::int32_t Row);
  // Makes room for Lines lines and Chars characters of text.
  void Reserve(std::int32_t Lines, std::size_t Chars);

  // Counts of lines at the top and the bottom that sorting and sums leave alone.
  std::int32_t HeadLines = 0;
  std::int32_t FootLines = 0;

  // --- header and columns ---
  // Factory of one column; descendants may give their own kind.
  virtual std::unique_ptr<TColumnCtl> NewColumn();
  // Stores Header and parses it into the columns (entries separated by CR
  // LF). An empty header leaves no columns. A width that is not a number
  // leaves no columns and the header "ERROR"; the result is then false.
  virtual bool SetHeader(std::string_view Header);
  virtual std::string GetHeader() const;
  std::int32_t ColumnCount() const { return static_cast<std::int32_t>(Columns_.size()); }
  // The column; nullptr for a bad column.
  TColumnCtl* Column(std::int32_t Col);
  const TColumnCtl* Column(std::int32_t Col) const;

  // --- list replies ---
  // Decodes a list reply body as it came from the wire (typed fields,
  // Windows-1252 texts): the ListFlags and header texts into Head, then
  // appends every complete line entry (text, int32 Fp, int16 LineFlags,
  // int32 Tag) with its flags and tag; the first incomplete entry ends
  // them. Entries whose Fp is -1 are not added; their texts are appended to
  // FpMinusOne when it is given. Texts are converted to UTF-8. The header
  // is not applied (the caller decides whether the list takes it). Returns
  // the number of lines added; -1 when the body does not hold the two texts
  // in front (nothing is added then).
  std::int32_t AppendListReply(std::string_view Body, TListReplyHead& Head,
                               std::vector<std::string>* FpMinusOne = nullptr);
  // Head and foot line counts from a ListFlags text: with at least two
  // characters the first is the head count and the second the foot count
  // (digits; any other character counts 0); otherwise both stay as they are.
  void ApplyListFlags(std::string_view ListFlags);

  // --- lines ---
  // Appends a line (trailing NUL characters cut from Text); its row, -1
  // when the line cannot be made.
  std::int32_t AddLine(std::string_view Text, std::int32_t Fp);
  // Inserts before Row (below 0: at 0; beyond the count: appends); its row.
  std::int32_t InsertLine(std::int32_t Row, std::string_view Text, std::int32_t Fp);
  // Appends the trimmed text unless it is blank or an identical line text
  // exists; its row or -1.
  std::int32_t AddUniqueLine(std::string_view Text, std::int32_t Fp);
  // An empty line with Flags 4 (drawn as a rule); its row.
  std::int32_t AddSeparatorLine();
  bool DeleteLine(std::int32_t Row);
  // Deletes every line with that Fp; the number deleted.
  std::int32_t DeleteFp(std::int32_t Fp);
  // Replaces text and Fp (KeepLineFp keeps the Fp); false outside the list.
  bool SetLine(std::int32_t Row, std::string_view Text, std::int32_t Fp);
  bool SwapLines(std::int32_t RowA, std::int32_t RowB);
  // All lines go; the columns stay, not sorted and ascending; head and
  // foot counts 0.
  void ClearLines();
  // Lines, columns and header.
  void ClearAll();

  // --- line fields (outside the list: Fp -1, others 0 / empty) ---
  std::int32_t GetFp(std::int32_t Row) const;
  bool SetFp(std::int32_t Row, std::int32_t Fp);
  std::uint16_t GetFlags(std::int32_t Row) const;
  // Sets the flag word; returns the former one.
  std::uint16_t SetFlags(std::int32_t Row, std::uint16_t Flags);
  std::int32_t GetMark(std::int32_t Row) const;
  bool SetMark(std::int32_t Row, std::int32_t Mark);
  std::int32_t GetLineTag(std::int32_t Row) const;
  bool SetLineTag(std::int32_t Row, std::int32_t Tag);
  // The tag used as a pointer.
  void* GetLineData(std::int32_t Row) const;
  bool SetLineData(std::int32_t Row, void* Data);
  TListObject* GetLineObject(std::int32_t Row) const;
  // Frees the previous object.
  bool SetLineObject(std::int32_t Row, std::unique_ptr<TListObject> Object);
  std::string GetLineText(std::int32_t Row) const;
  // A view of the line's text, valid until the list is changed.
  std::string_view LineTextView(std::int32_t Row) const;
  // The line's first character; 0 for an empty line or outside the list.
  char32_t FirstChar(std::int32_t Row) const;

  // --- selection (flag bit 0) and marks ---
  bool SelectLine(std::int32_t Row);
  bool UnselectLine(std::int32_t Row);
  bool IsSelected(std::int32_t Row) const;
  void SelectAll();
  void UnselectAll();
  // Both ends included, in either order, clipped to the list.
  void SelectRange(std::int32_t RowA, std::int32_t RowB);
  std::int32_t SelectedCount() const;
  // Iterators: start with Row -1; false at the end.
  bool NextSelected(std::int32_t& Row) const;
  bool NextSelectedFp(std::int32_t& Row, std::int32_t& Fp) const;
  // Over the selected lines, or over all lines when none is selected.
  bool NextSelectedOrAny(std::int32_t& Row) const;
  bool NextSelectedOrAnyFp(std::int32_t& Row, std::int32_t& Fp) const;
  // A line is marked when its Mark is not 0.
  void MarkAll();
  void UnmarkAll();
  // Marks exactly the selected lines.
  void MarkSelected();
  // Selects exactly the marked lines.
  void SelectMarked();
  bool NextMarked(std::int32_t& Row) const;
  std::int32_t MarkedCount() const;

  // --- comma-separated exchange ---
  std::string SelectedFpsText() const;
  std::string SelectedRowsText() const;
  // Selects the lines whose Fp (row) is listed; other lines keep their
  // state. The number of lines selected.
  std::int32_t SelectFpsText(std::string_view Text);
  std::int32_t SelectRowsText(std::string_view Text);
  // Deletes the lines whose Fp is listed; the number deleted.
  std::int32_t DeleteFpsText(std::string_view Text);
  // The Fps of all (or the selected) lines.
  std::string FpListText(bool SelectedOnly) const;

  // --- cells ---
  // Row below 0: the column title. Row at or beyond the count: empty (and a
  // trace). A missing cell: empty.
  std::string SubString(std::int32_t Row, std::int32_t Col) const;
  std::string_view CellView(std::int32_t Row, std::int32_t Col) const;
  // Replaces one cell (missing cells are added empty); false outside the list.
  bool SetSubString(std::int32_t Row, std::int32_t Col, std::string_view Text);
  // Number of the cell text; 0 when not a number.
  double GetFloat(std::int32_t Row, std::int32_t Col) const;
  // To the nearest whole number.
  std::int32_t GetInt(std::int32_t Row, std::int32_t Col) const;
  // The digits (and '-') of the cell as a whole number; 0 when none.
  std::int32_t GetDigitsInt(std::int32_t Row, std::int32_t Col) const;
  // Hours: ':' read as the decimal point; h.mm turned into decimal hours
  // when the column shows clock hours.
  double GetHours(std::int32_t Row, std::int32_t Col) const;
  // Date and time of a "dd.mm.yyyy hh:nn" cell; -1 when not a date.
  double GetDateTime(std::int32_t Row, std::int32_t Col) const;
  // Adds to the cell's number and writes it back with Decimals decimals.
  bool AddToFloat(std::int32_t Row, std::int32_t Col, double Value, std::int32_t Decimals);
  bool AddToInt(std::int32_t Row, std::int32_t Col, std::int32_t Value);
  // First row (from FromRow) with exactly that text / Fp / data; -1 when none.
  std::int32_t FindLineText(std::string_view Text, std::int32_t FromRow = 0) const;
  std::int32_t FindFp(std::int32_t Fp, std::int32_t FromRow = 0) const;
  std::int32_t FindLineData(const void* Data, std::int32_t FromRow = 0) const;
  // First row whose trimmed cell equals the trimmed Text, ignoring case.
  std::int32_t FindInColumn(std::int32_t Col, std::string_view Text, std::int32_t FromRow = 0) const;
  // Each cell of the column followed by CR LF.
  std::string ColumnText(std::int32_t Col) const;

  // --- columns ---
  // The type letter; blank for a bad column.
  char ColumnType(std::int32_t Col) const;
  bool IsNumberColumn(std::int32_t Col) const;
  // "??" for a bad column.
  std::string ColumnTitle(std::int32_t Col) const;
  std::int32_t ColumnWidth(std::int32_t Col) const;
  // 1 for a bad column.
  std::int32_t ColumnMinWidth(std::int32_t Col) const;
  bool SetColumnWidth(std::int32_t Col, std::int32_t Width);
  double ColumnPrintWidth(std::int32_t Col) const;
  bool SetColumnPrintWidth(std::int32_t Col, double Width);
  // First column whose title contains Text, ignoring case, in any of the
  // three languages of a triple-language title; -1 when none.
  std::int32_t FindColumnByTitle(std::string_view Text) const;
  // Decimal true: K and L cells read as decimal hours; false: as h:mm.
  void SetHoursDecimal(bool Decimal);
  // Groups the thousands of the column's body cells.
  void GroupColumnThousands(std::int32_t Col);
  // Groups every I and J column.
  void GroupAllThousands();
  // Removes the cell from every line and the entry from the header.
  bool DeleteColumn(std::int32_t Col);

  // --- sums ---
  // Sum over the body lines: I and J as numbers, K and L as hours.
  double ColumnSum(std::int32_t Col) const;
  // With lines: a separator line and a copy of line 0, FootLines 2, FillSumLine.
  void AddSumLines();
  void FillSumLine();

  // --- sorting ---
  void SortByColumn(std::int32_t Col, bool Ascending);
  void ToggleSortColumn(std::int32_t Col);
  void SortGrouped(bool Ascending, std::int32_t SortCol, std::int32_t GroupCol,
                   std::string_view Prefix);
  void SortGroupedRange(bool Ascending, std::int32_t SortCol, std::int32_t GroupCol,
                        std::int32_t FirstRow, std::int32_t LastRow, std::string_view Prefix);
  // Sort keys are extracted once per sort and not kept; nothing to free.
  void ClearSortKeys();

  // --- widths ---
  void AutoColumnWidths(std::int32_t TotalWidth);

  // --- text exchange ---
  std::string GetTabText(bool WithHeader, bool WithFp) const;
  bool LoadTabText(std::string_view Text, bool WithHeader, bool WithFp);
  // The clipboard text of CopyToClipboard.
  std::string ClipboardText() const;
  void CopyToClipboard() const;
  void AppendLinesFrom(const TStrFpList& Source, bool CopyHeader, bool SelectedOnly);

private:
  std::vector<TStrLongRec> Lines_;
  std::string Chars_;             // the texts of all lines
  std::size_t DeadChars_ = 0;     // characters no longer used by a line
  std::vector<std::unique_ptr<TColumnCtl>> Columns_;
  std::string Header_;

  bool StoreText(TStrLongRec& line, std::string_view text);
  void ForgetText(TStrLongRec& line);
  void CompactIfWasteful();
  bool ValidRow(std::int32_t Row) const { return Row >= 0 && Row < Count(); }
  std::int32_t FirstBodyRow() const;
  std::int32_t LastBodyRow() const;
  std::int32_t SelectedCount_ = 0;  // lines with flag bit 0
  std::vector<std::unique_ptr<TListObject>> Objects_;  // the lines' objects
  std::vector<std::uint32_t> FreeObjects_;             // free places in Objects_
  void ReleaseObject(TStrLongRec& line);
  void PutFlags(TStrLongRec& line, std::uint16_t flags);
  void SortRange(std::int32_t First, std::int32_t Last, std::int32_t Col, bool Ascending);
};

// Cell arithmetic on a line text: the byte position and length of cell Col
// (0-based); -1 and 0 when the line has no such cell.
std::int32_t ColumnPosInLine(std::string_view Line, std::int32_t Col);
std::int32_t ColumnLenInLine(std::string_view Line, std::int32_t Col);
// Cell Col of a line text (empty when missing).
std::string_view CellOfLine(std::string_view Line, std::int32_t Col);

// Sets the header "AS2040FileName" (with WithSize also CR LF and
// "JS0612Size") and adds one line per file of the local folder Folder whose
// name matches Mask (the name; with WithSize a CR LF and the size in
// bytes), in name order. The number of lines added.
std::int32_t FillFileList(std::string_view Folder, std::string_view Mask, bool WithSize,
                          TStrFpList& List);

// ---------------------------------------------------------------------------
// TObjList: rows of typed slots, addressed by slot number from 1.

struct TObjListRec {
  std::uint8_t Flag = 0;
  void* Object = nullptr;  // a reference; not owned
  std::int64_t Int64 = 0;
  std::vector<double> Reals = std::vector<double>(2, 0.0);
  std::vector<std::int32_t> Ints = std::vector<std::int32_t>(2, 0);
  std::vector<std::string> Strs = std::vector<std::string>(2);
};

class TObjList {
public:
  TObjList();
  std::int32_t Count() const { return static_cast<std::int32_t>(Rows_.size()); }
  void Clear();
  TObjListRec* GetRow(std::int32_t Row);

  // A new row with slot 1 set; its row.
  std::int32_t AddObj(void* Object);
  std::int32_t AddReal(double Value);
  std::int32_t AddInt(std::int32_t Value);
  std::int32_t AddStr(std::string_view Value);

  // Reads of missing rows or slots give 0, empty or nullptr; writes to a
  // missing row do nothing (false); slots grow to the slot written.
  double GetReal(std::int32_t Slot, std::int32_t Row) const;
  bool SetReal(std::int32_t Slot, std::int32_t Row, double Value);
  bool IncReal(std::int32_t Slot, std::int32_t Row, double Value);
  std::int32_t GetInt(std::int32_t Slot, std::int32_t Row) const;
  bool SetInt(std::int32_t Slot, std::int32_t Row, std::int32_t Value);
  bool IncInt(std::int32_t Slot, std::int32_t Row, std::int32_t Value);
  std::string GetStr(std::int32_t Slot, std::int32_t Row) const;
  bool SetStr(std::int32_t Slot, std::int32_t Row, std::string_view Value);
  std::uint8_t GetFlag(std::int32_t Row) const;
  bool SetFlag(std::int32_t Row, std::uint8_t Value);
  void* GetObj(std::int32_t Row) const;
  bool SetObj(std::int32_t Row, void* Object);
  std::int64_t GetInt64(std::int32_t Row) const;
  bool SetInt64(std::int32_t Row, std::int64_t Value);

  // The last row whose Ints[Slot] is Value; -1 when none.
  std::int32_t FindInt(std::int32_t Value, std::int32_t Slot = 1) const;
  bool HasInt(std::int32_t Value, std::int32_t Slot = 1) const;
  // The last row whose Strs[Slot] equals Text exactly (case matters); -1
  // when none.
  std::int32_t FindStr(std::string_view Text, std::int32_t Slot = 1) const;
  // The last row whose non-blank Strs[Slot] occurs inside Text, ignoring
  // case; -1 when none.
  std::int32_t FindStrIn(std::int32_t Slot, std::string_view Text) const;
  bool HasStrIn(std::int32_t Slot, std::string_view Text) const;
  // Ascending by slot 1 (stable).
  void SortByReal();
  void SortByInt();
  void SortByStr();
  // Text split at commas, parts numbered from 1; blank parts (and, for
  // integers, parts that are not whole numbers) are skipped but counted.
  // Part n: with Update and n below the row count row n gets the value,
  // else a new row with that slot set. The number of parts.
  std::int32_t LoadIntsCSV(std::int32_t Slot, std::string_view Text, bool Update);
  std::int32_t LoadStrsCSV(std::int32_t Slot, std::string_view Text, bool Update);

private:
  std::vector<TObjListRec> Rows_;
  bool ValidRow(std::int32_t Row) const { return Row >= 0 && Row < Count(); }
};

// ---------------------------------------------------------------------------
// TFloatList: a list of doubles.

class TFloatList {
public:
  std::int32_t Count() const { return static_cast<std::int32_t>(Values_.size()); }
  void Clear() { Values_.clear(); }
  // Appends; its index.
  std::int32_t AddValue(double Value);
  // 0 outside the list.
  double GetValue(std::int32_t Index) const;
  // false outside the list.
  bool SetValue(std::int32_t Index, double Value);

private:
  std::vector<double> Values_;
};
