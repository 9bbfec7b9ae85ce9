#pragma once
// The grid TView: the owner-drawn list of display lines in every overview,
// lookup and picker of the client.
//
// The grid holds its lines in a TStrFpList (foundation/entity/MyList.h):
// each line is one text whose cells are separated by line breaks, tied to
// the fp of the record it shows, with a 16-bit flag word (bit 0 selected,
// bit 1 saved selection, bit 2 separator) and an integer tag. The selection
// lives only in those flag words; the grid keeps no second copy of it.
//
// The widget is built from three parts: a header panel at the top holding
// one TViewColumn panel per column (click sorts, drag at an edge resizes,
// right click searches, a small sum button on number and hour columns), a
// 20-pixel vertical scroll bar at the right, and the row area, which paints
// only the visible rows with QPainter (every third row shaded). Scrolling by
// one line moves the painted rows and paints the one new row.
//
// Search, sums, in-cell editing and the exports (clipboard, CSV, word
// processor, spreadsheet, printed list) are built on it (GridSearch.cpp,
// GridCellEdit.cpp, GridExport.cpp).
//
// The grid is the link's TLinkView: a view reply fills it directly.
//
// Keyboard: the grid handles its own key presses while it has the focus
// (KeyDown). A hosting form that previews keys may pass them to KeyDown
// first; a key KeyDown leaves unconsumed (Key not set to 0) did nothing, so
// the grid's own handling of the same key afterwards does nothing either.
//
// Rows and columns count from 0. Out-of-range line numbers give empty
// texts, fp -1, flag word 0 or false, never an error. User-interface thread
// only.

#include <QFrame>
#include <QFontMetrics>
#include <QPointer>
#include <QPixmap>
#include <QRect>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/entity/MyList.h"
#include "foundation/net/dBLink.h"

class QPainter;
class QScrollBar;
class QToolButton;
class QWidget;
class TMyEdit;
class TMyDate;
class TPrint;
class TView;
class TViewBox;
class TViewColumn;
class TViewColumnSum;
class TCellEdit;

// ---------------------------------------------------------------------------
// Free parameters of the owning form (the grid itself does not read them);
// all zero or empty at creation.

struct TUserCtl {
  std::int32_t Ints[5] = {0, 0, 0, 0, 0};
  std::string Strs[6];
  std::int32_t Values[7] = {0, 0, 0, 0, 0, 0, 0};
  std::string Texts[2];
  void* Ptr = nullptr;
  std::int32_t Int = 0;
};

// ---------------------------------------------------------------------------
// Events

using TListClicked = std::function<void(TView* Sender, std::int32_t LineNr, std::int32_t fp)>;
using TListChanged = std::function<void(TView* Sender)>;
// Draws one cell instead of the standard cell drawing.
using TDrawCell = std::function<void(QPainter& Canvas, std::int32_t LineNr, std::int32_t ColNr,
                                     int x, int y, const QRect& Rect, const std::string& s)>;
// May change the line's cells (joined by CR LF) before they are drawn.
using TPreCheckLine = std::function<void(std::int32_t LineNr, std::string& s)>;
// Draws a symbol cell ("#" and one character) instead of its picture.
using TDrawSymbol = std::function<void(QPainter& Canvas, std::int32_t LineNr, std::int32_t ColNr,
                                       int x, int y, const QRect& Rect, char32_t Symbol)>;
using TOnEditCellEnter = std::function<void(TView* View, std::int32_t LineNr, std::int32_t ColNr,
                                            const std::string& OrgStr)>;
using TOnEditCellExit = std::function<void(TView* View, std::int32_t LineNr, std::int32_t ColNr,
                                           const std::string& OrgStr, std::string& NewStr)>;
using TOnEditCellAllow = std::function<void(TView* View, std::int32_t LineNr, std::int32_t ColNr,
                                            bool& Allow)>;
// Right button on a row: the line under the mouse, the mouse position in
// the row area and that line's fp.
using TRowRightClick = std::function<void(TView* Sender, std::int32_t LineNr, int X, int Y,
                                          std::int32_t fp)>;
// A turn of the mouse wheel over the grid (angle delta, positive away from
// the user). The owner sets it to scroll in its own way.
using TMouseWheelHook = std::function<void(TView* Sender, int Delta)>;

// ---------------------------------------------------------------------------
// Colours of the rows

inline constexpr unsigned kViewSelectionRgb = 0x0193FE;  // RGB(1, 147, 254)
inline constexpr unsigned kViewShadeRgb = 0xF1F0ED;      // RGB(241, 240, 237)

// ---------------------------------------------------------------------------
// Settings the grid needs from the shell

// The developer user code (a client setting): the clipboard copy of a user
// whose code equals it adds each line's fp. Empty (nobody) until the shell
// sets it after reading its settings.
void SetViewDeveloperUserCode(const std::string& Code);
const std::string& ViewDeveloperUserCode();
// True when that code is set and the logged-in user's code equals it (both
// trimmed): the maintenance user, who gets the support tools.
bool IsViewDeveloperUser();

// The word-processor and spreadsheet exports hand the grid to these when
// they are set (tests and special screens); otherwise the grid writes the
// document through ui/grid/SpreadSheet.h and the desktop opens it. They
// return false when the export failed; the message has been shown.
using TViewExportHook = std::function<bool(TView& View)>;
void SetViewWordExport(TViewExportHook Hook);
void SetViewSpreadsheetExport(TViewExportHook Hook);

// ---------------------------------------------------------------------------
// TViewColumn: one column's panel on the header.

class TViewColumn : public QFrame {
  Q_OBJECT
 public:
  TViewColumn(TView* View, QWidget* Parent);

  char Kind = 'A';          // type letter (copied from the column description)
  char Format = 'S';        // format letter
  bool Summable = false;    // type I or K (not a document-count column)
  bool SortedBy = false;
  bool Ascending = true;
  std::int32_t NaturalWidth = 0;  // pixels
  std::int32_t MinWidth = 0;      // pixels
  std::int32_t MinChars = 0;      // minimum width in characters
  std::int32_t WidthChars = 0;    // current width in characters
  bool Editable = false;          // the column description's 'C' flag
  std::int32_t ResizeOffset = 0;  // start offset of a resize
  bool ResizingLeft = false;
  bool ResizingRight = false;
  std::int32_t ColNr = 0;
  TView* View = nullptr;
  QToolButton* SumButton = nullptr;  // on summable panels (not the first column)

  // " " + title + " ".
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& Caption);
  bool Bold() const { return bold_; }
  void SetBold(bool Bold);
  // Right-aligned for the types I to L.
  bool RightAligned() const { return rightAligned_; }
  void SetRightAligned(bool Right) { rightAligned_ = Right; update(); }
  // Where the caption is drawn (right of the sum button) and the caption as
  // drawn there: the whole caption, right-aligned for the types I to L,
  // when it fits; else its beginning, cut with an ellipsis.
  QRect CaptionRect() const;
  QString ShownCaption() const;
  // Whether the mouse is within 3 pixels of an edge (the split cursor shows).
  bool SplitCursorShowing() const { return splitCursor_; }

 protected:
  void paintEvent(QPaintEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;

 private:
  friend class TView;
  std::string caption_;
  bool bold_ = false;
  bool rightAligned_ = false;
  bool splitCursor_ = false;
  bool pressed_ = false;
};

// ---------------------------------------------------------------------------
// In-cell editors

class TCellEditBase {
 public:
  virtual ~TCellEditBase() = default;
  virtual void Hide() {}
  virtual void Show() {}
  virtual void SetFocus() {}
  virtual void Finish() {}
  virtual bool Modified() { return false; }
  virtual void GetText(std::string& Text) { Text.clear(); }
  virtual void SetText(const std::string& Text) { (void)Text; }
};

// Edits one cell: a text box (Kind 1), a date box (Kind 2, date columns) or
// a hidden text box for a check cell "#Y"/"#N" (Kind 3, toggled at once).
class TCellEdit : public TCellEditBase {
 public:
  TCellEdit(TView* View, std::int32_t LineNr, std::int32_t ColNr);
  ~TCellEdit() override;
  TCellEdit(const TCellEdit&) = delete;
  TCellEdit& operator=(const TCellEdit&) = delete;

  std::string OrgText;  // the cell text when editing began
  std::int32_t ColNr = 0;
  std::int32_t LineNr = 0;
  TView* View = nullptr;
  QWidget* Control = nullptr;  // the editor control in use
  TMyEdit* TextEdit = nullptr;
  TMyDate* DateEdit = nullptr;
  std::int32_t Kind = 1;  // 1 text, 2 date, 3 check
  int Left = 0, Width = 0, Top = 0, Height = 0;  // in view pixels

  void Hide() override;
  void Show() override;
  void SetFocus() override;
  void Finish() override;
  bool Modified() override;
  void GetText(std::string& Text) override;
  void SetText(const std::string& Text) override;

  // The editor's key handling; true when the key was consumed (Enter or
  // Down move to the next line, Up to the line above).
  bool HandleKey(int Key);

 private:
  class TKeyFilter;
  TKeyFilter* filter_ = nullptr;
  QPointer<QWidget> controlGuard_;  // null once the control is gone
};

// ---------------------------------------------------------------------------
// TView

class TView : public QFrame, public TLinkView {
  Q_OBJECT
 public:
  explicit TView(QWidget* AOwner = nullptr);
  ~TView() override;

  // ---- state ---------------------------------------------------------------
  bool UpdatesHeld = false;
  bool ShiftDown = false;
  bool CtrlDown = false;
  bool Dragging = false;
  std::int32_t CurrentLineNr = -1;
  std::int32_t HeaderHeight = 0;
  std::int32_t LastDragLine = -1;
  std::int32_t LastWidth = 0;
  std::int32_t LastHeight = 0;
  double IntCharWidth = 7.0;
  double TextCharWidth = 7.41;
  TViewCtl ViewCtl;
  TUserCtl UserParams;
  std::int32_t PanelCount = 0;
  std::string PrintTitle;
  std::string PrintLayouts = "FEW";
  // Sum of the column widths after the last SetHeader; -1 set by the owner
  // keeps it from being recomputed.
  std::int32_t TotalColumnWidth = 0;
  bool SelectionLocked = false;
  bool LinesFrozen = false;
  bool MultiSelect = true;
  bool EditLocked = false;
  std::int32_t TopLine = 0;
  std::int32_t LastVisibleLine = 0;
  std::int32_t VisibleRows = 0;
  std::int32_t RowHeight = 16;
  bool FitOnFirstLoad = true;
  std::string FontName;
  std::int32_t FontSize = 10;
  bool FontLoaded = false;
  std::string SearchText;

  // ---- events --------------------------------------------------------------
  TListClicked OnListDoubleClicked;
  TListClicked OnListClicked;
  TListChanged OnListChanged;
  TListChanged OnListSelChanged;
  TDrawCell OnDrawCell;
  TPreCheckLine OnPreCheckLine;
  TDrawSymbol OnDrawSymbol;
  TOnEditCellEnter OnEditCellEnter;
  TOnEditCellExit OnEditCellExit;
  TOnEditCellAllow OnEditCellAllow;
  // Owner hooks (set by the overview form for itself; fired before the
  // events above).
  TListClicked OwnerListClicked;
  TListClicked OwnerListDoubleClicked;
  TListChanged OwnerListChanged;
  TListChanged OwnerSelChanged;
  TRowRightClick OnRowRightClick;
  // When set, a wheel turn over the grid goes here; otherwise the grid
  // scrolls two lines per notch itself.
  TMouseWheelHook OwnerMouseWheel;
  // When set, the line of a record as the owner's own list shows it (what
  // LinkOwnLine answers).
  std::function<bool(std::int32_t Table, std::int32_t Fp, std::string& Line, bool& Listed)>
      OwnerOwnLine;
  // While a view reply arrives: the bytes received of the total (-1 until
  // the server answers) and the time since the request went out; when it
  // has been read.
  std::function<void(TView*, std::int64_t Received, std::int64_t Total, std::int64_t ElapsedMs)>
      OwnerReceiving;
  std::function<void(TView*)> OwnerReceiveEnded;
  // True while a view reply for this grid is arriving.
  bool Receiving() const { return receiving_; }

  // ---- parts -----------------------------------------------------------------
  TStrFpList& Lines() { return *lines_; }
  const TStrFpList& Lines() const { return *lines_; }
  QFrame* HeaderPanel() const { return header_; }
  QScrollBar* ScrollBar() const { return scrollBar_; }
  // The row area (row-area coordinates start at its top-left corner).
  QWidget* RowArea() const;
  // The column panel; nullptr outside the columns.
  TViewColumn* Column(std::int32_t ColNr) const;
  // The names of the alternative views the server offered.
  const std::vector<std::string>& AlternativeViews() const { return altViews_; }
  std::vector<std::string>& AlternativeViews() { return altViews_; }
  // The sum buttons of the column panels.
  const std::vector<QToolButton*>& SumButtons() const { return sumButtons_; }
  // The open in-cell editor; nullptr when none.
  TCellEdit* CellEditor() const { return cellEdit_.get(); }
  // The row font (from "View.ini", else the grid's font).
  QFont RowFont() const;

  // ---- virtual operations ----------------------------------------------------
  // Repaints the row area (nothing while updates are held).
  virtual void Paint();
  // Draws one line at Y (row-area pixels).
  virtual void DrawLine(QPainter& Canvas, std::int32_t LineNr, int Y);
  // Empty; for descendants.
  virtual void ListClicked(TView* Sender, std::int32_t LineNr, std::int32_t fp);
  virtual void ListDoubleClicked(TView* Sender, std::int32_t LineNr, std::int32_t fp);
  virtual void ListChanged(TView* Sender);
  virtual void SelectionChanged(TView* Sender);
  virtual bool SelectLine(std::int32_t LineNr);
  virtual std::int32_t CurrentFp();
  virtual void SetHeader(const std::string& HeaderText);
  virtual void GetHeader(std::string& HeaderText);

  // ---- columns ---------------------------------------------------------------
  void ClearColumns();
  std::int32_t ColumnCount() const;
  bool ColumnTitle(std::int32_t ColNr, std::string& Title) const;
  std::string ColumnTitle(std::int32_t ColNr) const;
  std::int32_t ColumnPixelWidth(std::int32_t ColNr) const;
  bool IsTextColumn(std::int32_t ColNr) const;
  bool IsIntColumn(std::int32_t ColNr) const;
  bool IsDateColumn(std::int32_t ColNr) const;
  bool IsHoursColumn(std::int32_t ColNr) const;
  // Kind 0 text, 1 integer, 2 date, 3 hours; any other Kind false.
  bool IsColumnOfKind(std::int32_t ColNr, std::int32_t Kind) const;
  // The first column of that kind whose title equals one of Title's
  // language variants (case ignored). Not found: ColNr -1, false, and with
  // ShowError an error box "Error finding " + Title + " column".
  bool FindColumn(const std::string& Title, std::int32_t& ColNr, std::int32_t Kind,
                  bool ShowError);
  void FitColumnsToWidth();

  // ---- lines -------------------------------------------------------------------
  std::int32_t AddLine(std::string_view Text, std::int32_t fp);
  std::int32_t AddSeparatorLine();
  std::int32_t InsertLine(std::int32_t Index, std::string_view Text, std::int32_t fp);
  // fp KeepLineFp (-32101) keeps the old fp. While LinesFrozen: 1, nothing done.
  std::int32_t SetLine(std::int32_t LineNr, std::string_view Text, std::int32_t fp);
  std::int32_t SetLineNoRefresh(std::int32_t LineNr, std::string_view Text, std::int32_t fp);
  bool DeleteLine(std::int32_t LineNr);
  void ClearLines();
  void ClearAll();
  std::int32_t LineCount() const;
  std::string LineText(std::int32_t LineNr) const;
  std::string CurrentLineText() const;
  std::int32_t LineFp(std::int32_t LineNr) const;
  bool SetLineFp(std::int32_t LineNr, std::int32_t fp);
  std::int32_t LineTag(std::int32_t LineNr) const;
  bool SetLineTag(std::int32_t LineNr, std::int32_t Tag);
  std::uint16_t LineFlags(std::int32_t LineNr) const;
  // Returns the old word.
  std::uint16_t SetLineFlags(std::int32_t LineNr, std::uint16_t Flags);
  std::uint16_t AddLineFlags(std::int32_t LineNr, std::uint16_t Flags);
  bool LineHasFlags(std::int32_t LineNr, std::uint16_t Mask) const;

  // ---- cells -------------------------------------------------------------------
  bool GetCell(std::int32_t LineNr, std::int32_t ColNr, std::string& Text) const;
  std::string Cell(std::int32_t LineNr, std::int32_t ColNr) const;
  bool SetCell(std::int32_t LineNr, std::int32_t ColNr, std::string_view Text);
  std::int32_t CellInt(std::int32_t LineNr, std::int32_t ColNr) const;
  double CellFloat(std::int32_t LineNr, std::int32_t ColNr) const;
  // 0 blank or zero date, -1 invalid.
  std::int32_t CellDay(std::int32_t LineNr, std::int32_t ColNr) const;
  double CellDateTime(std::int32_t LineNr, std::int32_t ColNr) const;
  double CellHours(std::int32_t LineNr, std::int32_t ColNr) const;
  // The new value.
  double AddToFloat(std::int32_t LineNr, std::int32_t ColNr, double Value, std::int32_t Decimals);
  std::int32_t AddToInt(std::int32_t LineNr, std::int32_t ColNr, std::int32_t Value);
  // The cell becomes Text when blank, else cell + Separator + Text; Result
  // the new cell text when stored, else empty.
  bool AppendToCell(const std::string& Text, const std::string& Separator, std::int32_t LineNr,
                    std::int32_t ColNr, std::string& Result);

  // ---- loading -----------------------------------------------------------------
  bool LoadTabText(std::string_view Text, bool WithHeader, bool WithFp);
  void CopyFromList(const TStrFpList& List);
  // Puts List in place of the grid's lines without copying them (its
  // columns, lines and selection), builds the column panels from its
  // columns and returns the former line store. A null List gives an empty
  // store.
  std::unique_ptr<TStrFpList> TakeList(std::unique_ptr<TStrFpList> List);
  bool IsFootLine(std::int32_t LineNr) const;
  bool LastLineIsFoot() const;
  void AddSumLines();
  void FillSumLine();

  // ---- updates -------------------------------------------------------------------
  void HoldUpdates();
  void ReleaseUpdates();
  void ReleaseUpdatesToTop();

  // ---- selection and current line ----------------------------------------------
  void SelectAndClick(std::int32_t LineNr);
  void SelectAndScrollTo(std::int32_t LineNr);
  // -1 when fp <= 0 or no line has it; else the line's index.
  std::int32_t SelectFp(std::int32_t fp);
  std::int32_t CurrentLine() const { return CurrentLineNr; }
  bool FindFp(std::int32_t fp, std::int32_t& LineNr) const;
  bool FindLineText(const std::string& Text, std::int32_t& LineNr) const;
  bool FindCellText(const std::string& Text, std::int32_t ColNr, std::int32_t& LineNr) const;
  bool IsSelected(std::int32_t LineNr) const;
  std::int32_t SelectedCount() const;
  std::int32_t CountSelectedLines() const { return SelectedCount(); }
  std::int32_t SelectedOrAllCount() const;
  void SelectAll();
  void UnselectAll();
  void AddToSelection(std::int32_t LineNr);
  void RemoveFromSelection(std::int32_t LineNr);
  void ToggleSelected(std::int32_t LineNr);
  void SelectRange(std::int32_t LineA, std::int32_t LineB);
  std::string SelectedFpsText() const;
  std::string SelectedRowsText() const;
  std::int32_t SelectFpsText(const std::string& Text);
  std::int32_t SelectRowsText(const std::string& Text);
  std::int32_t DeleteFpsText(const std::string& Text);
  // Iterators: start with LineNr -1; false at the end.
  bool NextSelected(std::int32_t& LineNr) const;
  bool NextSelectedFp(std::int32_t& LineNr, std::int32_t& fp) const;
  bool NextSelectedOrAny(std::int32_t& LineNr) const;
  bool NextSelectedOrAnyFp(std::int32_t& LineNr, std::int32_t& fp) const;
  // Notices to the user (owner = the grid's parent); Caption is the caller's
  // window caption.
  bool RequireOneSelected(const std::string& Caption);
  bool RequireSelection(const std::string& Caption);

  // ---- geometry and scrolling ------------------------------------------------------
  std::int32_t LineTop(std::int32_t LineNr) const;
  bool LineTopPixel(std::int32_t LineNr, int& Y) const;
  // Row-area coordinates.
  bool LineAtBoxPoint(int x, int y, std::int32_t& LineNr) const;
  // View coordinates (y less HeaderHeight).
  bool LineAtPoint(int x, int y, std::int32_t& LineNr) const;
  bool ColumnAtX(int x, std::int32_t& ColNr) const;
  void ScrollToTop();
  void UpdateScrollRange();
  std::int32_t ScrollUpOne();
  std::int32_t ScrollDownOne();
  std::int32_t ScrollUpBy(std::int32_t n);
  std::int32_t ScrollDownBy(std::int32_t n);
  void InvalidateRows();
  // Draws one line when visible / all visible rows.
  void PaintLine(std::int32_t LineNr);
  void PaintVisibleRows();

  // ---- event firing ------------------------------------------------------------------
  void DoListClicked(std::int32_t LineNr, std::int32_t fp);
  void DoListDoubleClicked(std::int32_t LineNr, std::int32_t fp);
  void DoListChanged();
  void DoSelChanged();

  // ---- keyboard ----------------------------------------------------------------------
  // Qt key code and modifiers; Key becomes 0 when the key was consumed.
  void KeyDown(int& Key, Qt::KeyboardModifiers Shift);
  void KeyUp(int& Key, Qt::KeyboardModifiers Shift);

  // ---- mouse on the rows (row-area coordinates) ----------------------------------
  void RowClick(int x, int y);
  void RowDoubleClick(int x, int y);

  // ---- sorting -----------------------------------------------------------------------
  void ToggleSortColumn(std::int32_t ColNr);
  void SortByColumn(std::int32_t ColNr, bool Ascending);
  void SortGrouped(bool Ascending, std::int32_t SortCol, std::int32_t GroupCol,
                   const std::string& Prefix);

  // ---- cell drawing and editing ------------------------------------------------------
  void DrawCellDefault(QPainter& Canvas, std::int32_t LineNr, std::int32_t ColNr, int x, int y,
                       const QRect& Rect, const std::string& s);
  bool EditAllowed(std::int32_t LineNr, std::int32_t ColNr);
  void StartCellEdit(std::int32_t LineNr, std::int32_t ColNr);
  void CloseCellEdit();
  // Closes the open editor without storing what it holds.
  void DropCellEdit();
  // Whether the open cell editor has the keyboard focus.
  bool CellEditorHasFocus() const;
  // The text the grid shows in a cell: a number wider than its column is
  // cut on the left behind a mark ("…"), never shown with digits missing.
  std::string ShownCellText(std::int32_t LineNr, std::int32_t ColNr) const;
  // The whole text of the cell under a point of the row area when the cell
  // cannot show it all; empty otherwise (the row area's tool tip).
  std::string CellToolTip(const QPoint& BoxPoint) const;
  // Text, cut on the left behind a mark when it is wider than Room pixels.
  static std::string FittedCellText(const QFontMetrics& Metrics, const std::string& Text, int Room);

  // ---- search (GridSearch.cpp) ---------------------------------------------------------
  // The modal search box for a column (right click on its header panel).
  void SearchColumnDialog(std::int32_t Column);
  // Move the hits to the top (in their order); the number of hits.
  std::int32_t SearchColumnToTop(std::int32_t ColNr, const std::string& Text);
  // Whole cell against a mask ('*', '?', case ignored). An invalid mask
  // ("**", "*?") shows "Invalid mask" and finds nothing (-1).
  std::int32_t SearchColumnMaskToTop(std::int32_t ColNr, const std::string& Mask);
  std::int32_t SearchLinesToTop(const std::string& Text);
  // Selects the hits in place; their number.
  std::int32_t SelectMatching(std::int32_t ColNr, const std::string& Text);

  // ---- sums (GridSearch.cpp) -------------------------------------------------------------
  void CreateSumButtons();
  // The sum window for the column of the button (the button's tag).
  void SumButtonClick(QToolButton* Button);
  // The sum window of a column, shown without waiting (freed when closed).
  TViewColumnSum* ShowColumnSum(std::int32_t ColNr);
  double ColumnSum(std::int32_t ColNr, bool OnlySelected) const;
  // The texts of the sum window: the sum ("12:30" for hours, "1 234,50"
  // otherwise) and the count line "(Sum of 3 lines)".
  std::string ColumnSumText(std::int32_t ColNr, bool OnlySelected) const;

  // ---- exports (GridExport.cpp) -----------------------------------------------------------
  // The clipboard text of the selected lines (all when none is selected).
  std::string ClipboardText(bool WithTitles) const;
  void CopyToClipboard(bool WithTitles);
  // CSV text of all lines: document-count and text-marker columns left
  // out; titles in the first line; A, D, K, L cells quoted; ',' in I and J
  // cells becomes '.'; lines end with CR LF.
  std::string CsvText() const;
  // Writes CsvText to FileName (a path in the system's own form, relative
  // to the working folder, or a local path). A blank FileName becomes
  // "TMP\" + Caption made safe + ".csv". A file that exists and cannot be
  // opened exclusively is not written (a trace with Caption); false then.
  bool ExportCsv(const std::string& FileName, const std::string& Caption);
  // The word processor gets the clipboard text with titles (a table in a
  // document named after PrintTitle), the spreadsheet a sheet
  // "Saltbergsoft" with the column titles and the selected (or all) lines;
  // the desktop opens the document. False when it failed (the user has
  // been told).
  bool ExportToWord();
  bool ExportToSpreadsheet();
  // A temporary grid over List with one more column "fp", all lines
  // selected, exported to the spreadsheet.
  static bool ExportListToSpreadsheet(const TStrFpList& List);
  // A preview window (owned by the grid) with the lines as a list; shown.
  TPrint* PrintList(const std::string& Title, bool OnlySelected, bool Landscape);

  // ---- TLinkView -----------------------------------------------------------------------
  TStrFpList& LinkLines() override { return *lines_; }
  TViewCtl& LinkViewCtl() override { return ViewCtl; }
  void LinkHoldUpdates() override;
  void LinkReleaseUpdates() override;
  void LinkClearLines() override;
  void LinkClearLinesAndColumns() override;
  void LinkSetHeader(const std::string& header) override;
  void LinkAddAlternativeView(const std::string& name) override;
  bool LinkFitOnFirstLoad() const override { return FitOnFirstLoad; }
  void LinkSetFitOnFirstLoad(bool fit) override { FitOnFirstLoad = fit; }
  std::int32_t LinkPixelWidth() const override;
  std::int32_t LinkTextPixelWidth(const std::string& text) const override;
  void LinkFitColumnsToWidth() override;
  void LinkReceiving(std::int64_t Received, std::int64_t Total, std::int64_t ElapsedMs) override;
  void LinkReceiveEnded() override;
  bool LinkOwnLine(std::int32_t Table, std::int32_t Fp, std::string& Line, bool& Listed) override {
    return OwnerOwnLine && OwnerOwnLine(Table, Fp, Line, Listed);
  }

  // Takes the widths in characters of the line store's columns into the
  // panels when they changed (after the store sized them).
  void TakeColumnWidthsFromList();

 signals:
  // What a status line shows of the grid (its lines, the selected count,
  // the current line) may have changed: a click, a selection, a changed or
  // sorted list. Fired before the hooks and events of the change, so that
  // an owner whose hooks a descendant replaces still hears of it.
  void StatusChanged();

 protected:
  void resizeEvent(QResizeEvent* Event) override;
  void hideEvent(QHideEvent* Event) override;
  void keyPressEvent(QKeyEvent* Event) override;
  void keyReleaseEvent(QKeyEvent* Event) override;
  void wheelEvent(QWheelEvent* Event) override;
  void showEvent(QShowEvent* Event) override;

 private:
  friend class TViewBox;
  friend class TViewColumn;
  friend class TCellEdit;

  std::unique_ptr<TStrFpList> lines_;
  QFrame* header_ = nullptr;
  QScrollBar* scrollBar_ = nullptr;
  TViewBox* box_ = nullptr;
  std::vector<TViewColumn*> panels_;
  std::vector<std::string> altViews_;
  std::vector<QToolButton*> sumButtons_;
  std::unique_ptr<TCellEdit> cellEdit_;
  bool settingScroll_ = false;
  bool firstSizeKnown_ = false;
  bool savedSelection_ = false;  // some line may carry the saved-selection bit
  bool receiving_ = false;       // a view reply is arriving
  // Counts the times the lines were cleared or replaced, so that an editor
  // closing after a reload does not write into another line.
  std::uint64_t linesGeneration_ = 0;

  // Paint-time state of the row area.
  void PaintRows(QPainter& Canvas, const QRect& Area);
  QColor RowColour(std::int32_t LineNr) const;
  QColor RowTextColour(std::int32_t LineNr) const;
  void ReadViewFont();
  void ApplyRowFont();
  // With exactly one line selected, that line is the current one: a list
  // fetched again with its selection kept leaves no current line otherwise,
  // and the arrow keys would start from the top.
  void KeepCurrentOnSelection();
  void LayoutParts();
  // The line store's sort by a column, with lines of equal keys kept in
  // their former order.
  void SortLinesStable(std::int32_t ColNr, bool Ascending);
  // Builds the column panels from the line store's columns.
  void BuildPanels();
  void PlacePanels();
  void ClearSavedSelection();
  void SaveSelection();
  void SetScrollPosition(std::int32_t Pos);
  void ScrollBarAction(int Action);
  void ScrollBarMoved(int Value);
  void ViewResize();

  // Mouse handling of the row area.
  void BoxMouseDown(QMouseEvent* Event);
  void BoxMouseUp(QMouseEvent* Event);
  void BoxMouseMove(QMouseEvent* Event);
  void BoxDoubleClick(QMouseEvent* Event);
  // Mouse handling of the column panels.
  void ColumnClick(TViewColumn* Panel);
  void ColumnMouseDown(TViewColumn* Panel, QMouseEvent* Event);
  void ColumnMouseMove(TViewColumn* Panel, QMouseEvent* Event);
  void ColumnMouseUp(TViewColumn* Panel, QMouseEvent* Event);
};
