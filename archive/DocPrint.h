#pragma once
// Printing the documents' own files: each file is handed to the printing
// system's "lp" command, which prints it with the filter installed for its
// type. The command is started with an argument list (never through a
// shell), so a file or printer name cannot change what is run.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <QPointer>

#include "ui/forms/UMyLanForm.h"
#include "ui/print/PrintDialogs.h"

class QComboBox;
class TEntityViewForm;
class TEntityWindow;
class QLabel;
class QListWidget;
class TMyBitBtn;

// The names of the system's printers, from Qt's printer information.
std::vector<std::string> SystemPrinterNames();
// The name of the system's default printer; empty when there is none.
std::string SystemDefaultPrinterName();

// Prints one file with "lp": "-d Printer" for a named printer other than
// the system's default, then "--" and the file's path. Waits for the command
// (at most 60 seconds). False with Message (current language, with the
// command's own error text) when the command could not be started, did not
// finish or reported a failure.
bool PrintDocumentFile(const std::string& Path, const std::string& Printer, std::string& Message);

// One document offered for printing: its title and record number.
struct TPrintDocLine {
  std::string Title;
  std::int32_t RecordNumber = 0;
};

// The dialog that prints the files of chosen documents: one ticked entry per
// document, the count of ticked files, the printer list (the system's
// printers, the default chosen) and the buttons "Skriv ut" and "Lukk". It
// stays open after printing, so that it can print again.
class TDlgPrintDocuments : public TOverlappedEditForm {
  Q_OBJECT
 public:
  // Folder: the folder of the local copies ("DOC\"); Lines: the documents.
  TDlgPrintDocuments(QWidget* Owner, const std::string& Folder, std::vector<TPrintDocLine> Lines);

  // Gives the local file name of a document, its copy in the folder made
  // current first (download when missing or stale); empty when the document
  // has none. Documents without it are skipped.
  std::function<std::string(std::int32_t RecordNumber)> LocalFileOf;

  QListWidget* CheckListBox;
  QLabel* LFileCount;
  QComboBox* PrinterCombo;
  TMyBitBtn* BtnPrint;

  // The count label's text for the ticks now set.
  void UpdateFileCount();
  // Prints every ticked document's file (missing and empty files are
  // skipped); failures are reported together. Returns the number printed.
  int PrintTicked();

 private:
  std::string folder_;
  std::vector<TPrintDocLine> lines_;
};

class TdbDoc;

// The print dialog of the document overviews and the document tree window:
// a TPrintForm whose full-print choice prints the documents' own files.
// While that choice is selected, preview and print-to-file are disabled;
// printing with it opens TDlgPrintDocuments (modeless, 50 pixels right and
// 100 down) for the overview's selected lines, or all its lines when none
// is selected. Every other choice prints the list as TPrintForm does.
class TPrintFormDocs : public TPrintForm {
  Q_OBJECT
 public:
  static constexpr int DialogLeft = 50, DialogTop = 100;

  // Table: the document table whose records the lines are (the files are
  // made current in "DOC" through it before printing).
  TPrintFormDocs(QWidget* Owner, TPrintFormSource Source, TdbDoc* Table);

  // "Skriv": the documents' dialog with the full-print choice, else the
  // list printout.
  void PrintClick();
  // The documents' dialog for the lines to print; the dialog.
  TDlgPrintDocuments* OpenDocumentsDialog();
  // The last documents' dialog opened (null when none is open).
  TDlgPrintDocuments* DocumentsDialog() const { return documents_; }
  // Preview and print-to-file follow the full-print choice.
  void UpdateOutputButtons();

  void FormShow() override;

 private:
  TdbDoc* table_;
  QPointer<TDlgPrintDocuments> documents_;
};

// The print dialog of the document overviews and the document tree window
// (TPrintFormDocs) for ViewForm: the list in portrait or landscape, or, as
// the full print, the documents' own files in TDlgPrintDocuments. The
// full-print choice reads "Dokument" / "Document" when one line is selected
// or the list has one line, else "Dokumenter" / "Documents". Shown when
// Show is set; null when there is no overview.
TEntityWindow* ShowDocumentsPrintForm(TEntityViewForm* ViewForm, bool Show);
