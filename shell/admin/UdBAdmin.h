#pragma once
// The database administration form: every table the client knows, the
// storage figures of the chosen one, and the maintenance requests the server
// carries out for the marked tables (re-index, index and record-id checks,
// new record ids, flush, replication flags, archive permissions, download
// of a table's raw data file), with a running status list.

#include <cstdint>
#include <string>
#include <vector>

#include "ui/forms/UMyLanForm.h"

class QListWidget;
class QProgressBar;
class QTabWidget;
class TdbView;
class TMyBitBtn;
class TMyCheck;
class TMyEdit;
class TMyLabel;
class TMyRadio;

// The option letters of the server's index check, in their order: "U"
// re-index on errors, "F" re-index always, "E" the extra index, "S" set the
// replication flag.
std::string IndexCheckLetters(bool UpdateIfError, bool UpdateAlways, bool ExtraIndex,
                              bool SetReplicationFlag);
// The letters of the document-index reset: "P", "L", "C", "U" in that order.
std::string DocIndexLetters(bool Positions, bool Links, bool CachePositions,
                            bool UnusedRootPositions);
// The digits of the chosen replication types 1-4 ("1234").
std::string ReplicationDigits(const bool Types[4]);
// The local name of a downloaded data file: the file-name part of the
// server's path (after the last '\' or '/'); empty when that part is not a
// plain file name (empty, "." or "..", a drive, control or wildcard
// characters), so that nothing is written outside the chosen folder.
std::string DownloadFileName(const std::string& ServerPath);

// The developer user name: a person's full name that, with level 10, shows
// the download button (key "DeveloperUserName" of the login settings file;
// empty turns it off).
std::string DeveloperUserName();

// The fields of the table information block that the form shows.
struct TTableInfoFigures {
  std::int32_t Active = 0;
  std::int32_t Deleted = 0;
  std::int32_t Positions = 0;
  std::int32_t RecordSize = 0;
  std::int32_t IndexRecordSize = 0;
  std::int32_t DataFileSize = 0;
  std::int32_t IndexFileSize = 0;
  std::int32_t IndexMemory = 0;
  double Fragmentation = 0;
  std::string Path;
  bool MayArchive = false;
  bool MayExport = false;
};
// Reads the table information block (query 1002) of a table; false when it
// cannot be had.
bool ReadTableInfo(TdbView& Table, TTableInfoFigures& Info);

class TdBAdmin : public TMyLanForm {
  Q_OBJECT
 public:
  explicit TdBAdmin(QWidget* Owner = nullptr);

  QListWidget* dBLB;       // the tables, multi-select
  QListWidget* StatusLB;   // the status lines
  QTabWidget* PageControl;
  TMyBitBtn* VisIndexBtn;
  TMyBitBtn* ReIdxBtn;
  TMyBitBtn* BtnRebuildID;
  TMyBitBtn* BtnUnDelete;
  TMyCheck* CReplicationSetFlag;
  TMyBitBtn* BtnSelAll;
  TMyBitBtn* BtnDownload;
  TMyBitBtn* BtnCheckID;
  TMyBitBtn* BtnCheckIdx;
  TMyCheck* CCheckIdxUpdateIfError;
  TMyCheck* CCheckIdxUpdateAlways;
  TMyCheck* CCheckIdxUseExtraReidx;
  TMyBitBtn* BtnTest;
  TMyBitBtn* BtnResetDocIdx;
  TMyCheck* CDocIdxPos;
  TMyCheck* CDocIdxLink;
  TMyCheck* CDocIdxCachePos;
  TMyCheck* CDocUnusedDocRootPos;
  TMyBitBtn* BtnFlush;
  TMyBitBtn* BntSetReplication;
  TMyRadio* RRepSetFlag;
  TMyRadio* RRepClearFlag;
  TMyCheck* CArchive1;
  TMyCheck* CArchive2;
  TMyCheck* CArchive3;
  TMyCheck* CArchive4;
  TMyEdit* ESystemID;
  TMyBitBtn* BntSetArchiveStatus;
  TMyCheck* CCanDoArchive;
  TMyCheck* CCanDoExport;
  TMyBitBtn* BtnClipboardCopy;
  TMyBitBtn* CloseBtn;
  TMyEdit* EDbSize;
  TMyEdit* EIdxdBSize;
  TMyEdit* EIdxMemSize;
  TMyEdit* ERecSize;
  TMyEdit* EIdxRecSize;
  TMyEdit* EAntPoster;
  TMyEdit* EDeleted;
  TMyEdit* EFragment;
  TMyEdit* ECacheHit;
  TMyLabel* LInfo;
  TMyLabel* LPos;
  QProgressBar* ProgressBar1;

  // Where downloaded data files are written: the working folder's TMP.
  std::string DownloadFolder;

  // ---- the operations (the buttons' clicks) ----
  void TableClicked();
  void ReIndex();
  void RebuildIds();
  void UnDelete();
  void SelectAll();
  void Download();
  void CheckIds();
  void CheckIndex();
  void CheckFpIsRecNo();
  void ResetDocIndex();
  void Flush();
  void SetReplicationFlags();
  void SetArchiveStatus();
  void CopyToClipboard();
  void ShowIndex();

  // The index check of one table with the option letters: blocks of 1,000
  // positions; the "Checking" line becomes the total. False when a block was
  // refused or failed (the line stays).
  bool CheckTableIndex(TdbView& Table, const std::string& Letters);

  // The marked tables, in list order.
  std::vector<TdbView*> MarkedTables() const;
  // The status list's lines, joined by CR LF (each line ends with one).
  std::string StatusText() const;

 private:
  int AddStatus(const std::string& Text);
  void SetStatus(int Index, const std::string& Text);
  void InsertStatusTop(const std::string& Text);
  // Appends a text (several lines) to the status list's text.
  void AppendStatusText(const std::string& Text);
  void ClearStatus();
  void StatusDone();
  bool NoneMarked(const std::vector<TdbView*>& Tables, const char* Message);
  void ProcessMessages();
};
