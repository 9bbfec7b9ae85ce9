#pragma once
// TDocEksporterFiler: copies every document below a tree node into a
// folder of the file system, rebuilding the nodes' folders there and naming
// each file after the document's title with the extension of its file.
// Opened from the tree window's tools menu for the selected node; it runs
// in the foreground with a progress bar and a log of every document that
// was not exported, each line beginning with its record number.
//
// Every element of a node's path becomes a plain folder name ("." and ".."
// are dropped, separators and characters a file name may not hold are
// removed), so whatever the titles hold, every file and folder lies inside
// the chosen folder. Two documents of one run that would get the same file
// are both kept: the later one gets " (2)" (" (3)", ...) before its
// extension, and the log says so. Files of an earlier run are overwritten.
//
// The run keeps the window responsive: the button reads "STOPP" while it
// runs and stops it after the current document; closing the window stops
// the run first. One run per window.

#include <QPointer>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "foundation/entity/dBView.h"
#include "ui/forms/UMyLanForm.h"

class QPlainTextEdit;
class QProgressBar;
class TdbDoc;
class TMyBitBtn;
class TMyCheck;
class TMyEdit;
class TMyLabel;

// The folders of a node path ("\A\B\C", "\" or "/" between the elements)
// as plain names: each element cleaned for a folder name, without trailing
// blanks and commas; empty elements, "." and ".." dropped.
std::vector<std::string> ExportFolderElements(const std::string& NodePath);

// The file name of an exported document: the title without the characters
// a file name may not hold (and without "\"), its extension replaced by
// (or extended with) Extension (with its dot); only what looks like an
// extension (at most 6 characters after the last dot, no blank) is
// replaced. A title that leaves no
// usable name ("", ".", "..") gives the local file name's own stem.
std::string ExportFileName(const std::string& Title, const std::string& LocalFileName,
                           const std::string& Extension);

// The extension of a file name with its dot; empty when it has none.
std::string ExportExtension(const std::string& FileName);

// Name with " (n)" before its extension.
std::string NumberedExportName(const std::string& Name, int N);

class TDocEksporterFiler : public TMyLanForm, public TEntityWindow {
  Q_OBJECT
 public:
  // NodeFp: the node to export; the three groups filter the documents as
  // in the tree window.
  TDocEksporterFiler(QWidget* Owner, TdbDoc* Table, std::int32_t NodeFp,
                     const std::string& MainGroup, const std::string& SubGroup,
                     const std::string& Department);

  TMyCheck* CExportEmpty;      // "Eksporter tomme kataloger", checked
  TMyLabel* MyLabel2;          // "Eksporter fra"
  TMyEdit* ENodeFrom;          // the node's path, read-only
  TMyLabel* MyLabel1;          // "Eksporter filer til"
  TMyEdit* EDir;               // the target folder
  TMyBitBtn* BtnStartStop;     // "START" / "STOPP"
  TMyLabel* LFn;               // the document being exported
  QProgressBar* ProgressBar1;
  QPlainTextEdit* Memo1;       // the log

  std::int32_t NodeFp() const { return nodeFp_; }
  bool Running() const { return running_; }
  // The number of files written by the run.
  int Exported() const { return exported_; }

  // Start, or stop a run.
  void BtnStartStopClick();

  void FormClose(TCloseAction& Action) override;

 protected:
  // Escape or any other ending while a run is going stops the run first;
  // the window closes when it has ended.
  void done(int Result) override;

 private:
  void Run(const std::string& Target);
  void Log(std::int32_t Fp, const std::string& Text);
  // The target folder + the folder elements, made; empty on failure.
  bool MakeFolder(const std::string& Target, const std::vector<std::string>& Elements,
                  std::string& Folder);

  TdbDoc* doc_;
  std::int32_t nodeFp_;
  std::string mainGroup_, subGroup_, department_;
  bool running_ = false;
  bool stop_ = false;
  bool closeRequested_ = false;
  int exported_ = 0;
  std::set<std::string> written_;  // the files written by this run
};

// Opens the export window for a node of the tree window (not modal).
TDocEksporterFiler* OpenDocExport(QWidget* Owner, std::int32_t NodeFp, const std::string& MainGroup,
                                  const std::string& SubGroup, const std::string& Department);
