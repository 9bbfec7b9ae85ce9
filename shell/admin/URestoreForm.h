#pragma once
// The restore form: lists the backup files of a local folder, shows the
// backup header of the chosen file, uploads the chosen files one by one into
// the server's "REPLICATE\IN\" and has the server import each (a restore
// job, watched until it ends).

#include <cstdint>
#include <string>

#include "ui/forms/UMyLanForm.h"

class QListWidget;
class QProgressBar;
class QTreeWidget;
class TView;

class TRestoreForm : public TMyOverlappedForm {
  Q_OBJECT
 public:
  // Files: local paths, one per line (files dropped on the main window);
  // empty for none.
  explicit TRestoreForm(QWidget* Owner = nullptr, const std::string& Files = {});

  TMyEdit* EDir;
  TMyBitBtn* BtnDir;         // "..."
  TView* View1;              // "File", "Size"; the marked lines are restored
  TMyBitBtn* BtnMarkAll;     // "Merk alle"
  TMyLabel* LFiles;
  QTreeWidget* View2;        // "Title", "Info": the backup header
  QListWidget* ListBox1;     // the job's messages
  TMyBitBtn* BtnClipboard;   // "Utklippstavle"
  TMyCheck* COverWriteNewer;
  TMyBitBtn* BtnStart;
  QProgressBar* ProgressBar1;
  QProgressBar* ProgressBar2;
  TMyBitBtn* BtnClose;

  bool Running() const { return running_; }
  // The folder (without trailing separator).
  std::string Folder() const;
  // Lists the folder's *.XML, *.FIL and *.FORM files.
  void RebuildList();
  // Shows the backup header of a line of View1.
  void ShowHeader(int Line);
  void UpdateCount();
  // "Start Restore": restores the marked files (all when none is marked),
  // or ends a running restore after the current file.
  void BtnStartClick();
  // Uploads one file of the folder and has the server restore it; false
  // (with a message shown) when the restore of that file did not succeed.
  bool RestoreFile(const std::string& FileName, const std::string& Option);
  void CopyToClipboard();

 private:
  void DirExit();
  void AddFileLine(const std::string& Name, std::int64_t Size, bool AtTop);

  bool running_ = false;
  bool stop_ = false;
  std::string startCaption_;
};
