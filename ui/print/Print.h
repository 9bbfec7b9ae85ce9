#pragma once
// The print-preview window that every printout is made in.
//
// TPrint is a printout (TPrintTables over TPrintbase) whose document is
// shown with the kit's toolbar: pages first, back, forward and last, fit to
// width, zoom in and out, whole page, print, e-mail and save as PDF. The
// print, save-as-PDF and e-mail tools are handled here: they can be locked
// (ToolsLocked: the lock text is shown instead) or preceded once by a
// warning that the user confirms (ToolWarning), and afterwards the caller
// reads whether the document was printed, saved as PDF or mailed. A flag is
// set only when its output really happened.
//
// It also keeps the workstation's label-printer layouts in
// "CONFIG\LabelSetup.cfg" and switches the document between A4 pages and
// label pages, makes safe PDF file names, and prints a form's input fields
// followed by a list (the list printouts of the overviews).
//
// A printout creates a TPrint, begins the document (StartDoc), prints,
// ends it (FinishDoc) and then shows the window (preview) or has sent the
// document to the printer or a PDF file, as the kit's output channel was
// set. Closing the window hides it unless OnPrintClose asks for another
// action; it is freed with its owner.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/forms/UMyLanForm.h"
#include "ui/print/PrintTables.h"

class QLabel;
class TStrFpList;

// The workstation setting that sends the preview's e-mail through the
// program's own mail sending with the PDF named after the printout's title
// (else the document's title). The workstation settings copy their
// "OverridePDFEmail" value here after every read and write. Off: the PDF is
// named after the document's title.
extern bool OverridePDFEmail;

// The system's current printer: an index into TAllBox::PrinterNames(), -1
// for the default printer. Setting an index past the printer list fails
// (false) and changes nothing.
std::int32_t SystemPrinterIndex();
bool SetSystemPrinterIndex(std::int32_t Index);

// One label layout of "CONFIG\LabelSetup.cfg" (sizes in mm; the offsets
// are the label's left and top margin). The values given here are those of
// the small crate label: 84 x 34 mm, upright, its texts at 9 points so that
// the variety, delivery and date, grower, sales organisation and the
// ecological mark stand above the crate's barcode.
struct LabelLayout {
  std::string Desc;  // at most 40 characters
  double Width = 84;
  double Height = 34;
  double XOffset = 2;
  double YOffset = 1;
  std::int32_t FontSize = 9;
  bool Rotate = false;         // printed turned 90 degrees
  std::int32_t PrinterIdx = -1;  // into the printer list; -1 none
};

// Label layouts are numbered 0 to this.
inline constexpr std::int32_t kLastLabelSetupNr = 100;

// The layout that label set-up Nr has until the workstation stores its own,
// whether its section is missing from the settings file, lacks keys or lies
// past the layouts read: "Label" + Nr with the small crate label's values,
// and for set-up 2 (the big crate and pallet labels) 100 x 180 mm at
// 12 points.
LabelLayout DefaultLabelLayout(std::int32_t Nr);

class TPrint : public TPrintTables {
  Q_OBJECT
 public:
  explicit TPrint(QWidget* AOwner = nullptr);
  ~TPrint() override;

  // A report of the program, started: titled, in landscape or portrait,
  // written to the PDF file PdfFile when it is given, else shown in the
  // preview when finished; the window deletes itself when closed. Null
  // when the document could not be started (nothing is left behind).
  static TPrint* StartReport(QWidget* Owner, const std::string& Title, bool Landscape,
                             const std::string& PdfFile);
  // A one-page landscape report of a drawing (a chart as it stands on the
  // screen, ScreenSize giving its proportions), started and finished as
  // StartReport says; null when it could not be made.
  static TPrint* DrawingReport(QWidget* Owner, const std::string& Title, const TAllBoxPaint& Paint,
                               QSize ScreenSize, const std::string& PdfFile);

  // --- Fields -----------------------------------------------------------
  std::int32_t CurrentLabelSetup = 0;   // the label layout in use
  std::vector<LabelLayout> LabelSetups;  // as read from the settings file
  bool SavedAsPdf = false;               // results, read by the caller
  bool Printed = false;
  bool Mailed = false;
  TMyBitBtn* BtnClose = nullptr;         // closes the preview (so does Escape)
  bool ToolsLocked = false;              // print, PDF and e-mail are refused
  std::string MailSubject;               // e-mail of the preview (to MailTo)
  std::string MailBody;
  // Asked (yes/no) before the first print, PDF or e-mail; while locked,
  // the refusal text.
  std::string ToolWarning;
  // Called when the window closes; may change the action (Hide at first).
  std::function<void(TPrint* Sender, TCloseAction& Action)> OnPrintClose;

  // --- Window and toolbar -----------------------------------------------
  void FormClose(TCloseAction& Action);
  // Installs the toolbar: first, back, forward, last | fit width, zoom in,
  // zoom out, whole page | print, e-mail, save as PDF.
  void chCustomToolBarClick();
  // Tools 30 and 31 (print at once, print with the printer dialog) follow
  // the state of print and save as PDF.
  void AllBoxToolBarChange();
  // A click on a kit tool; ToolID 0 on return cancels the kit's own action.
  void AllBoxToolClick(int& ToolID);

  // --- Forms and lists ------------------------------------------------------
  // The label standing left of Control (less than 140 pixels) and within
  // its height, among the direct children of Container.
  bool FindLabelFor(QWidget* Container, QWidget* Control, QLabel*& Label) const;
  // The container's visible input controls in tab order: edit boxes,
  // combos and dates as label-value rows at the left, check boxes and radio
  // buttons at X 100, then the labels named "...Print..." below those.
  // Returns the Y below both columns.
  double PrintControls(QWidget* Container, double Y);
  // Page header with Title, the container's fields, and the list as a table.
  void PrintFormList(TStrFpList& List, std::string_view Title, bool OnlySelected, QWidget* Container);

  // --- Label layouts (numbers 0 to 100; others are refused with a message) --
  // Reads the file; a missing key takes DefaultLabelLayout's value.
  void LoadLabelSetups();
  void SaveLabelSetups();
  void SetLabelSetupCount(std::int32_t Count);
  void SetLabelSetup(std::int32_t Nr, const LabelLayout& Layout, bool Save);
  bool GetLabelSetup(std::int32_t Nr, LabelLayout& Layout);
  // Makes layout Nr current, its printer the system's and the document's
  // (PrinterIdx >= 0 is stored in the layout first), and the page the
  // label with its offsets, turned when the layout says so. False for a
  // bad number or a printer that is not there.
  bool UseLabelSetup(std::int32_t Nr, std::int32_t PrinterIdx);
  bool UseLabelSetupAndSave(std::int32_t Nr, std::int32_t PrinterIdx, bool Save);
  // The layout's printer; -1 for a bad number.
  std::int32_t LabelPrinterIndex(std::int32_t Nr);

  // --- Page set-up and document ----------------------------------------------
  // A4 portrait, margins 5/5/6/6 mm, on the default printer (resp. that
  // printer; false when it is not there).
  void UseDefaultPrinterA4();
  bool UsePrinterA4(std::int32_t PrinterIndex);
  // A safe full PDF file name (blank name: "File.pdf"; no folder: "TMP";
  // ".pdf" added when there is no extension), also the document's output
  // file.
  void SetPdfFileName(std::string_view FileName, std::string& FullName);
  // A new page that the page header does not count.
  void NewPageUncounted();
  bool StartDoc();
  // Ends the document; it then goes where the kit's output channel says.
  bool FinishDoc();

  // --- To the printer, or else ------------------------------------------------
  enum class TPrinterOutcome { Printed, Previewed, SavedAsPdf, Cancelled };
  // Sends the ended document to its printer (Document->PrinterIndex and
  // Copies). When it cannot go there, the user is told why in the current
  // language ("Kunne ikke skrive ut" with the title and the reason) and
  // offered the preview (when OfferPreview) or a PDF file instead:
  // Previewed shows this window (the caller keeps it alive), SavedAsPdf
  // wrote the file the user chose in the save dialog (the preview's "save
  // as PDF"). Cancelled: nothing was printed or saved. Printed and
  // SavedAsPdf set their result flags.
  TPrinterOutcome PrintOrOffer(QWidget* Parent, bool OfferPreview = true);

  // --- The line of an overview ------------------------------------------------
  // The full printout of one line of an overview whose record has no
  // printout of its own: the page header, then the line's printed columns
  // as label and value rows, continued on a new page when the page is
  // full. Returns the Y below the last row.
  double PrintListLine(TStrFpList& List, std::int32_t Row);

 protected:
  void closeEvent(QCloseEvent* Event) override;

 private:
  // Refuses a bad layout number with a message; loads the file when no
  // layout is loaded and grows the table to hold Nr.
  bool PrepareLabelSetup(std::int32_t Nr);
  void PrintOnPrinter(int Tool);
  // The save dialog and the PDF file; true when the file was written.
  bool SaveAsPdf();
  void MailAsPdf();
};

// A preview with an extra panel of buttons above the pages.
class TPrint2ButtonList : public TPrint {
  Q_OBJECT
 public:
  explicit TPrint2ButtonList(QWidget* AOwner = nullptr);

  QWidget* pnButtons = nullptr;
};

// Registers the print-preview window with a sample printout of three pages
// (page header, label/value rows, a line of text) for the form renderer.
void RegisterPrintForms();
