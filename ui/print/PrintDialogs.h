#pragma once
// The print dialogs: the small windows that put the print framework in
// front of the user.
//
//   TPrintForm        the print dialog of an overview: one of five layouts
//                     (full printout one record per page, reduced printout,
//                     the list in portrait or landscape, labels), all lines
//                     or the selected ones, printer and copies; prints,
//                     previews or writes a PDF file
//   TPrintForm2       the print dialog of a record edit form: the one record
//                     being edited, with or without its extra text; tells the
//                     edit form afterwards whether the record was printed,
//                     saved as PDF or mailed
//   TPrintSelPrinter  chooses the printer only (screens that print a chart)
//   TTablePrint       the print object the table objects are given
//   TQtPrintUi        the print side of the user interface for the table
//                     objects (TdbView::TPrintUi); InstallPrintDialogs puts
//                     it in place at start-up
//
// The overview's print dialog knows the overview only through a
// TPrintFormSource: the grid's lines, print layouts and print title, the
// overview's filter panel and the overview's three per-line printouts. The
// overview fills one in and creates the dialog with it:
//
//   auto* dialog = new TPrintForm(this, source);   // this: the overview
//   dialog->show();                                // frees itself when closed
//
// An overview may also print without showing the dialog (its "to file"
// printout): set Layout and Range, then BtnToFileClick().
//
// User-interface thread only.

#include <cstdint>
#include <functional>
#include <string>

#include "foundation/entity/dBView.h"
#include "ui/forms/UMyLanForm.h"
#include "ui/print/Print.h"

class QComboBox;
class QGroupBox;
class TStrFpList;

// ---------------------------------------------------------------------------
// The print object of the table objects

// A preview window (TPrint) that is also the entity layer's print object,
// so that a table object's printout (TdbView::PrintRecord, PrintLabel ...)
// draws on it.
class TTablePrint : public TPrint, public TEntityPrint {
  Q_OBJECT
 public:
  explicit TTablePrint(QWidget* AOwner = nullptr);
};

// The preview window of an entity print object (null when it is none), and
// the entity print object of a preview window (null when it was not made as
// a TTablePrint).
TPrint* PrintOf(TEntityPrint* Print);
TEntityPrint* EntityPrintOf(TPrint* Print);

// ---------------------------------------------------------------------------
// TPrintForm

// What the overview's print dialog needs of the overview.
struct TPrintFormSource {
  // The overview window: the dialog is placed relative to it and owned by
  // it, and it is passed on to the per-line printouts as the form.
  QWidget* Overview = nullptr;
  // The grid's line store (not owned).
  TStrFpList* Lines = nullptr;
  // The grid's print layouts: letters F full, M reduced, E list portrait,
  // W list landscape, L labels, X extra text checked; empty: all offered.
  std::string PrintLayouts = "FEW";
  // The grid's print title (triple-language); the dialog's printouts take
  // it as title and PDF file name.
  std::string PrintTitle;
  // The overview's top panel whose filter fields head the list printouts.
  QWidget* FilterPanel = nullptr;
  // The full printout of one line's record (its own page).
  std::function<bool(TPrint* Print, std::int32_t Fp, bool IncludeText, TStrFpList& List,
                     std::int32_t LineNr)>
      PrintLine;
  // One line's record in the reduced layout at Y; Index counts the printed
  // lines from 1; returns the next Y.
  std::function<double(TPrint* Print, std::int32_t Fp, std::int32_t Index, double Y)>
      PrintLineCompact;
  // One line's record as a label in the box given by the label layout's
  // offsets and size (mm).
  std::function<bool(TPrint* Print, std::int32_t Fp, double XOffset, double YOffset, double Width,
                     double Height)>
      PrintLineLabel;
};

// The source for an overview of Table: the lines of the overview's grid,
// each printed through the table object (PrintRecordByFp,
// PrintRecordCompact, GetRecord and PrintLabel). Layouts "FEW", title and
// filter panel empty unless the installed source maker fills them.
TPrintFormSource TablePrintSource(TdbView& Table, TEntityViewForm* ViewForm);

// The source for an overview form (TViewForm): its grid's lines, print
// layouts and print title, its top panel, and its own per-line printouts
// (PrintLine, PrintLineCompact, PrintLineLabel).
class TViewForm;
TPrintFormSource ViewFormPrintSource(TViewForm& Form);

// The overview side may install a maker that fills a source for its own
// overviews (their grid's print layouts and title, their filter panel,
// their own per-line printouts). It gets the source TablePrintSource made
// and changes what it knows better; the table objects' print dialog
// (TdbView::ShowPrintDialog) then uses it.
using TPrintSourceMaker =
    std::function<void(TdbView& Table, TEntityViewForm* ViewForm, TPrintFormSource& Source)>;
void SetPrintSourceMaker(TPrintSourceMaker Maker);

class TPrintForm : public TMyOverlappedForm, public TEntityWindow {
  Q_OBJECT
 public:
  // Layouts and ranges.
  enum : std::int32_t { LayoutFull = 1, LayoutReduced = 2, LayoutListPortrait = 3,
                        LayoutListLandscape = 4, LayoutLabels = 5 };
  enum : std::int32_t { RangeAll = 1, RangeSelected = 2 };

  // The dialog of an overview; owned by Owner (the overview when null).
  TPrintForm(QWidget* Owner, TPrintFormSource Source);
  ~TPrintForm() override;

  // --- Controls --------------------------------------------------------------
  TMyBitBtn* PrintBtn;         // "&Skriv", tag 1
  TMyBitBtn* PreviewBtn;       // "&Forhåndsvisning", tag 2
  TMyBitBtn* BtnToFile;        // "TIlFil", tag 3; hidden
  TMyBitBtn* CloseBtn;         // "&Lukk"
  TMyBitBtn* BtnLabelSetup;    // "&Merkelapp oppsett"
  TMyGroup* PrintTypeGroup;    // "Utskriftstype"
  TMyRadio* RFullPrt;          // "Full utskrift"
  TMyRadio* RMediumPrt;        // "Redusert utskrift"
  TMyRadio* RViewTallPrt;      // "Oversikt stående"
  TMyRadio* RViewWidePrt;      // "Oversikt liggende"
  TMyRadio* RLabelPrt;         // "Merkelapper"
  TMyGroup* RangeGroup;        // "Område"
  TMyRadio* RPrtSelection;     // "Merket"
  TMyRadio* RPrtAll;           // "Alt"
  TMyLabel* LAnt;              // "Kopier"
  TMyEdit* EAnt;               // number of copies
  TMyCheck* CExtraText;        // "Ta med eventuell ekstra tekst"; hidden
  TMyLabel* LPrinter;          // "Skriver"
  QComboBox* PrinterCombo;
  TMyBitBtn* BtnPrinterSetup;  // "Oppsett"

  // --- State -------------------------------------------------------------------
  TTablePrint* Print;          // the dialog's own print object
  TPrintFormSource Source;
  std::int32_t LabelSetupNo = 0;
  std::int32_t Layout = LayoutFull;
  std::int32_t Range = RangeAll;
  bool ReducedOrientationLandscape = false;

  // --- Operations ------------------------------------------------------------------
  void FormShow() override;
  void FormClose(TCloseAction& Action) override;
  // The three output buttons: tag 1 print, 2 preview, 3 PDF file. False
  // when the document could not be printed or written (the user is told).
  bool PrintBtnClick(int Tag);
  bool BtnToFileClick() { return PrintBtnClick(3); }
  void CloseBtnClick();
  void RFullPrtClick();
  void RMediumPrtClick();
  void RViewTallPrtClick();
  void RViewWidePrtClick();
  void RLabelPrtClick();
  void RPrtSelectionClick();
  void RPrtAllClick();
  // Chooses the labels and opens the set-up of label layout LabelSetupNo,
  // the one the labels print on.
  void BtnLabelSetupClick();
  void BtnPrinterSetupClick();
  // Mode <= 0 hides the extra-text box; otherwise it is shown and enabled
  // with that check state.
  void SetExtraText(std::int32_t Mode, bool Checked);

  // The PDF file the last printout to a file wrote (a local path).
  const std::string& PdfFileName() const { return pdfFileName_; }

 private:
  void Build();
  // Checks a layout radio and runs its click handler.
  void CheckLayout(TMyRadio* Radio);
  // The lines to print: all, or the selected ones with Range 2.
  std::vector<std::int32_t> LinesToPrint() const;
  // A list layout to the print object.
  void PrintList(bool Landscape);
  void SelectPrinterInList(std::int32_t Index);
  std::int32_t ChosenPrinter() const;

  std::string pdfFileName_;
};

// ---------------------------------------------------------------------------
// TPrintForm2

class TPrintForm2 : public TMyLanForm, public TEntityWindow {
  Q_OBJECT
 public:
  // The dialog of an edit form (Owner) for a copy of Record of Table.
  TPrintForm2(QWidget* Owner, TdbView* Table, TRecordEditForm* EditForm, const void* Record);
  ~TPrintForm2() override;

  TMyCheck* CExtraText;   // "Ta med eventuell ekstra tekst"
  QComboBox* PrinterCombo;
  TMyBitBtn* PrintBtn;    // "Skriv ut", tag 1, default
  TMyBitBtn* PreviewBtn;  // "Forhåndsvisning", tag 2
  TMyBitBtn* CloseBtn;    // "Lukk"

  TdbView* Table;
  TRecordEditForm* EditForm;
  std::vector<std::uint8_t> Record;  // the dialog's copy
  bool SavedAsPdf = false;
  bool Printed = false;
  bool Mailed = false;
  // The preview window of the last preview (owned by the dialog).
  TTablePrint* Print = nullptr;

  void FormShow() override;
  void FormClose(TCloseAction& Action) override;
  void PrinterComboSelect();
  void PrintBtnClick(int Tag);
  void CloseBtnClick();
};

// ---------------------------------------------------------------------------
// TPrintSelPrinter

class TPrintSelPrinter : public TMyLanForm {
  Q_OBJECT
 public:
  explicit TPrintSelPrinter(QWidget* Owner = nullptr);

  QComboBox* PrinterCombo;
  TMyButton* MyButton1;  // "Setup" (no action of its own)
  TMyBitBtn* PrintBtn;   // "Skriv", modal result OK
  TMyBitBtn* CloseBtn;   // "Lukk", modal result Cancel

  void FormCreate();
  void PrinterComboSelect();
};

// ---------------------------------------------------------------------------
// The table objects' print side

// Fills a combo box with the system's printers ("(standard)" first for the
// default printer, index -1) and selects Index.
void FillPrinterCombo(QComboBox* Combo, std::int32_t Index);
// The printer index of the combo's choice (-1 the default printer).
std::int32_t PrinterComboIndex(const QComboBox* Combo);

class TQtPrintUi : public TdbView::TPrintUi {
 public:
  TEntityWindow* ShowPrintDialog(TdbView& Table, TEntityViewForm* ViewForm,
                                 const TdbView::TPrintDialogSetup& Setup, bool Show) override;
  TEntityWindow* ShowRecordPrintDialog(TdbView& Table, TRecordEditForm* EditForm,
                                       const void* Record, const std::string& Caption) override;
  TEntityPrint* BeginPrint(TEntityWindow* Owner, const std::string& Title, bool ToPdf,
                           std::string& FileName) override;
  bool FinishPrint(TEntityPrint* Print) override;
  void FreePrint(TEntityPrint* Print) override;
  void LabelSettings(TEntityPrint* Print, std::int32_t& FontSize, bool& Frame) override;
  void PrintStandardLabel(TEntityPrint* Print, const std::string& Title, const std::string& Body,
                          const std::string& Barcode, std::int32_t FontSize, bool Frame, double X,
                          double Y, double W, double H) override;
  bool PrintText(TEntityPrint* Print, const std::string& Text, double X, double Y) override;
  std::int32_t EditTextDialog(TEntityWindow* Control, const std::string& Caption,
                              std::string& Text) override;
  bool SendPanelAsPdf(TEntityWindow* Form, TEntityWindow* Panel, const std::string& FileTitle,
                      const std::string& To, const std::string& Cc, const std::string& Subject,
                      const std::string& Body) override;
};

// Puts the print side in place (at start-up; calling it again changes
// nothing): the table objects' print side, and the overview forms' print
// dialog hooks (their print button and their printout to a file).
void InstallPrintDialogs();

// Whether a window asks for read-only attached texts: a widget whose
// dynamic property "ReadOnlyView" is true (overviews and edit forms set it
// when they are read-only).
bool IsReadOnlyWindow(TEntityWindow* Window);

// Registers the print dialogs ("TPrintForm", "TPrintForm2",
// "TPrintSelPrinter", "TSetupLabelPrinter") in the form registry of the
// developer tool. Calling it again changes nothing.
void RegisterPrintDialogForms();
