#pragma once
// TDocBackupDocs: the local mirror of the archive. It keeps a copy of every
// stored document file in a local folder (by default "DOCS/" below the
// working folder): "Oppdater" lists the server's files that are missing
// from the folder or differ from their local copy, "Kopier filer til lokal
// katalog" downloads them one after the other.
//
// The server's files come in pages of 250 record numbers (DOC list 1008),
// up to the table's record-number bound; a file is up to date when the
// local copy has the server's size and is not older than the server's
// date-time. A server file name is used only when it is a plain file name
// (IsPlainServerFileName); other names are listed as refused and never
// fetched.
//
// Both runs keep the window responsive: the buttons that start a run are
// disabled while one runs, "Stopp" ends the run after the current file, and
// closing the window stops the run first. A cancelled download ends the
// copy; the files fetched before it stay in the folder.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ui/forms/UMyLanForm.h"

class QProgressBar;
class TdbDoc;
class TMyBitBtn;
class TMyEdit;
class TMyLabel;
class TView;

// A file of the server's list, as the mirror judges it.
struct TMirrorServerFile {
  std::string Name;     // server file name
  double DateTime = 0;  // the server's date-time of the file
  std::int64_t Size = 0;
};

// Whether the local copy at Path is current: it exists, has the server's
// size and its last write is not earlier than the server's date-time.
bool MirrorCopyIsCurrent(const std::string& Path, const TMirrorServerFile& File);

// The record-number bound of the mirror's pages from the table's
// information block: its third field is the highest record number, so the
// bound (records 1 to bound - 1) is one more.
std::int32_t MirrorRecordBound(std::int32_t Positions);

// The first record numbers of the pages of 250 for a bound: 1, 251, ...
// while at most Bound - 1.
std::vector<std::int32_t> MirrorPageStarts(std::int32_t Bound);

class TDocBackupDocs : public TMyLanForm {
  Q_OBJECT
 public:
  TDocBackupDocs(QWidget* Owner, TdbDoc* Table);

  TMyLabel* LDir;            // "Kopier dokumenter til"
  TMyEdit* EDir;             // the local folder
  TMyLabel* LView;           // "Nye eller modifiserte filer på server"
  TView* View1;              // name, date and time, size in MB
  TMyLabel* LInfo;           // the summary
  TMyLabel* LRefused;        // server names that are not plain file names
  QProgressBar* ProgressBar1;
  TMyBitBtn* BtnUpdate;      // "Oppdater"
  TMyBitBtn* BtnCopy;        // "Kopier filer til lokal katalog"
  TMyBitBtn* BtnStopCopy;    // "Stopp"

  // Refresh: true when the list was made (the folder was valid and the
  // table's bound could be read).
  bool BtnUpdateClick();
  // Copy: the number of files fetched.
  int BtnCopyClick();
  // Ends a running refresh or copy after its current file.
  void BtnStopCopyClick();

  bool Running() const { return running_; }
  std::int64_t TotalBytes() const { return total_; }
  // The first record numbers of the pages the last refresh asked for.
  const std::vector<std::int32_t>& PageStarts() const { return pageStarts_; }
  // The server file names of the last refresh that were not used.
  const std::vector<std::string>& Refused() const { return refused_; }

  void FormClose(TCloseAction& Action) override;

 protected:
  // Escape or any other ending while a run is going stops the run first;
  // the window closes when it has ended.
  void done(int Result) override;

 private:
  // The folder of EDir with a trailing "/"; empty (the user told, the
  // focus in EDir) when it is blank or does not exist.
  std::string TargetFolder();
  // Starts and ends a run: the start buttons off, then on again; a close
  // asked for during the run happens at its end.
  void BeginRun();
  void EndRun();

  TdbDoc* doc_;
  std::int64_t total_ = 0;
  bool running_ = false;
  bool stop_ = false;
  bool closeRequested_ = false;
  std::vector<std::int32_t> pageStarts_;
  std::vector<std::string> refused_;
};

// Opens the mirror window (not modal), placed by the caller.
TDocBackupDocs* OpenDocMirror(QWidget* Owner);
