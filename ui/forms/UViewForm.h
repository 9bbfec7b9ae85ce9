#pragma once
// The overview window of the system: a grid (TView) with a toolbar above it
// (add, copy, delete, print, clipboard, word processor, spreadsheet,
// documents, extra text), the choice among the alternative views the server
// offers ("Velg oversikt"), a row of buttons below (MsgPanel, starting with
// "&Lukk") and a status bar with the line and selection counts.
//
// TViewForm knows no tables: each toolbar button calls its published event
// when one is set and otherwise a virtual action. The table overview TdBForm
// (udBForm.h) fills the actions in through its table object; module
// overviews override them.
//
// The form keeps the user's view choice for the day in
// "CONFIG\View_" + form name + ".cfg" (keys ViewNo and DateChanged).

#include <QFrame>
#include <QMenu>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <string>

#include "foundation/entity/dBView.h"
#include "foundation/lib/HookSlot.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/UMyLanForm.h"

class QHBoxLayout;
class QLabel;
class QStatusBar;
class QToolButton;
class TStrFpList;
class TView;

// The published event types of the overview.
using TToolBarBtnClick = std::function<void(QObject* Sender)>;
using TListClick = std::function<void(std::int32_t LineNr, std::int32_t Fp)>;
using TListChangeView = std::function<void(std::int32_t OversiktNr)>;

// How the overview's print dialog is made. The print dialogs live above the
// overview (ui/print); InstallPrintDialogs sets these slots at start. Unset,
// the overview's print button and PrintToFile say that printing is not
// available in this installation (PrintToFile is then false).
//   Show: creates the print dialog of the overview's grid, owned by the
//         form, and shows it without waiting; returns the dialog.
//   ToFile: creates the dialog owned by the form, sets its layout (1 full,
//         2 reduced, 3 list portrait, 4 list landscape, 5 labels) and range
//         (1 all lines, 2 the selected ones), presses its "to file" button
//         and frees it; true when the file was written.
class TViewForm;
THookSlot<QWidget*(TViewForm& Form)>& ViewPrintDialogShow();
THookSlot<bool(TViewForm& Form, std::int32_t Layout, std::int32_t Range)>& ViewPrintDialogToFile();

class TViewForm : public TMyOverlappedForm,
                  public TEntityViewForm,
                  public TdbView::TViewFormEditHooks {
  Q_OBJECT
 public:
  explicit TViewForm(QWidget* Owner = nullptr);
  ~TViewForm() override;

  // ---- controls ----
  QFrame* TopPanel;        // top, 33 high
  QWidget* ToolBar;        // the toolbar buttons, 24 x 23 each
  TMyBitBtn* ViewBtn;      // "Velg oversikt" / "Select View", 104 x 24, anchored top-right
  QToolButton* TBtnAdd;
  QToolButton* TBtnCopyRec;
  QToolButton* TBtnDelete;
  QToolButton* TBtnPrint;
  QToolButton* TBtnExport;  // clipboard
  QToolButton* TBtnWord;    // word processor (always hidden)
  QToolButton* TBtnExcel;   // spreadsheet
  QToolButton* TBtnDoc;
  QToolButton* TBtnText;
  TView* View;              // the grid, filling the middle
  QFrame* MsgPanel;         // bottom, 34 high
  TMyBitBtn* CloseBtn;      // "&Lukk" / "&Close", 8, 4, 75 x 25
  QStatusBar* StatusBar;
  QLabel* StatusPanels[3];  // widths 100, 80, 50

  // ---- state (set by descendants before the form is shown) ----
  bool AllowAdd = false;        // the current user's level > 2
  bool AllowCopy = false;       // level > 2
  bool AllowDelete = false;     // level > 4
  bool AllowDocuments = false;
  bool HideAddCopy = false;
  bool HideDelete = false;
  bool HideText = true;
  bool HideDocuments = true;
  bool ReadOnlyView = false;    // at show time: add, copy and delete disallowed
  bool NoListOpen = false;      // a double click or Enter does not reach ListDoubleClicked
  bool ViewChoiceStored = false;
  std::int32_t MsgButtonGap = 8;
  TMyBitBtn* LastMsgButton = nullptr;
  std::string ViewConfigFile;   // "CONFIG\View_" + form name + ".cfg"

  // ---- published events ----
  TToolBarBtnClick OnCloseClicked;
  TToolBarBtnClick OnToolBtnAdd;
  TToolBarBtnClick OnToolBtnCopy;
  TToolBarBtnClick OnToolBtnDel;
  TToolBarBtnClick OnToolBtnPrint;
  TToolBarBtnClick OnToolBtnCopyToClipboard;
  TToolBarBtnClick OnToolBtnCopyToWord;
  TToolBarBtnClick OnToolBtnCopyToExcel;
  TToolBarBtnClick OnToolBtnDoc;
  TToolBarBtnClick OnToolBtnText;
  TListClick OnListClicked;
  TListClick OnListDoubleClicked;
  TListChangeView OnListChangeView;  // kept for descendants; not raised here

  // Sets the form's object name and with it ViewConfigFile.
  void SetFormName(const std::string& Name);
  // The caption the opener of the screen gives (a triple-language text):
  // the form's caption in every language. An overview that shows its
  // caption elsewhere too (a title, the print title) extends it.
  virtual void SetScreenCaption(const std::string& Caption);

  // ---- virtual operations, in the order of the overview family ----
  virtual void TBtnAddClick();
  virtual void TBtnDeleteClick();
  virtual void TBtnPrintClick();
  virtual void TBtnExportClick();
  virtual void TBtnWordClick();
  virtual void TBtnExcelClick();
  virtual void TBtnCopyRecClick();
  virtual void TBtnDocClick();
  virtual void TBtnTextClick();
  // Delta > 0: away from the user (scrolls up two lines); < 0 down two.
  virtual void MouseWheelScroll(int Delta);
  // A button on MsgPanel right of LastMsgButton; null when MsgPanel has no
  // visible button to place it after.
  virtual TMyBitBtn* AddMsgButton(const std::string& Caption1, const std::string& Caption2,
                                  int Tag, int Width, int UserLevel);
  virtual void HideFilterControls();
  // Index: the menu item's index (the view number less 1).
  virtual void ViewMenuClick(int Index);
  virtual void ChangeView(std::int32_t OversiktNr);
  virtual void DoAdd();
  virtual void DoCopyRecord();
  virtual void DoDelete();
  virtual void DoPrint();
  virtual void DoCopyToClipboard();
  virtual void DoCopyToWord();
  virtual void DoCopyToSpreadsheet();
  virtual void DoShowDocuments();
  virtual void DoShowText();
  virtual void ListClicked(std::int32_t LineNr, std::int32_t Fp);
  virtual void ListDoubleClicked(std::int32_t LineNr, std::int32_t Fp);
  virtual void ListChanged();
  virtual void SelectionChanged();
  // The line of the record Fp of table Table as this overview's own list
  // shows it, for the line of a record saved from an edit form opened
  // here: true when the overview can tell (Listed false: the record is not
  // in its list any more). False here: the line the save brought is used.
  virtual bool OwnLine(std::int32_t Table, std::int32_t Fp, std::string& Line, bool& Listed);
  // Hooks of the table objects around the edit forms opened from here.
  void BeforeNewRecordForm(void* Record) override;
  void InitNewRecordForm(void* Record) override;
  void BeforeEditForm(void* Record) override;
  void EditFormCreated(TRecordEditForm* EditForm, void* Record) override;
  // Printing of one line's record (the print dialog calls these).
  virtual bool PrintLine(TEntityWindow* Form, TEntityPrint* Print, std::int32_t Fp,
                         bool IncludeText, TStrFpList* List, std::int32_t LineNr);
  virtual bool PrintLineData(TEntityWindow* Form, TEntityPrint* Print, const void* Record,
                             bool IncludeText);
  virtual double PrintLineCompact(TEntityWindow* Form, TEntityPrint* Print, std::int32_t Fp,
                                  std::int32_t Index, double Y);
  virtual bool PrintLineLabel(TEntityWindow* Form, TEntityPrint* Print, std::int32_t Fp,
                              double XOffset, double YOffset, double Width, double Height);
  // The grid's print title becomes Title, and the print dialog writes the
  // file for Layout and Range (the dialog names the file after the title).
  virtual bool PrintToFile(const std::string& Title, std::int32_t Layout, std::int32_t Range,
                           const std::string& FileName);

  // ---- other operations ----
  // Today's stored view choice (see the file comment); the grid's OversiktNr.
  std::int32_t LoadViewChoice();
  // Pops up the menu of the alternative views below ViewBtn.
  void ViewBtnClick();
  // The menu ViewBtnClick shows (null when none is open); for tests.
  QMenu* ViewMenu() const { return viewMenu_; }
  void CloseBtnClick();
  void UpdateStatusBar();
  // The lines as CSV; a blank FileName becomes "TMP\" + caption + ".csv".
  // True when written.
  bool ExportCsv(const std::string& FileName);

  // The show event's work (runs TMyLanForm::FormShow first).
  void FormShow() override;
  void FormKeyDown(int& Key, Qt::KeyboardModifiers Shift) override;
  void FormKeyUp(int& Key, Qt::KeyboardModifiers Shift);

  // ---- TEntityViewForm ----
  TLinkView* ViewGrid() override;
  std::int32_t CurrentLineFp() override;
  std::string FilterText() override;
  std::int32_t FormLeft() override { return x(); }
  std::int32_t FormTop() override { return y(); }

 protected:
  void keyReleaseEvent(QKeyEvent* Event) override;
  void wheelEvent(QWheelEvent* Event) override;
  // A close asked for while the list arrives waits until it is in (the
  // request that fills the grid runs inside this window's code).
  void closeEvent(QCloseEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

  // The toolbar button with picture Image and the hint texts.
  QToolButton* MakeToolButton(const char* Name, int Image);
  void AddToolSeparator();
  // True when the grid or one of its parts has the focus.
  bool GridHasFocus() const;

 private:
  void SetToolbarHints();
  QHBoxLayout* toolLayout_ = nullptr;
  QPointer<QMenu> viewMenu_;
  bool closeWhenReceived_ = false;
};

// What the status line of an overview says while its list arrives, once it
// has taken kListProgressAfterMs: the kilobytes received of the total, or
// that the server is still working on it (Total below 0).
inline constexpr std::int64_t kListProgressAfterMs = 500;
std::string ListProgressText(std::int64_t Received, std::int64_t Total);
