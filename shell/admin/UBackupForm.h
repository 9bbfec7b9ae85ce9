#pragma once
// Backups as server jobs:
//
//   TBackupSetup  the server's automatic backup settings ("Backup.CFG" on
//                 the server) and a test backup started at once
//   TBackupForm   a manual backup of chosen tables: the server writes the
//                 backup files, the form watches the job and fetches the
//                 files into the folder of the target file
//
// Both are opened without modality from the File menu (RegisterBackupScreens
// in AdminScreens.h registers them with the restore and replication forms).

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "ui/forms/UMyLanForm.h"

class QListWidget;
class QProgressBar;
class QTimer;
class TFKLookup;
class TdbView;

// The server's settings file of the automatic backup.
inline constexpr const char* kBackupSettingsFile = "Backup.CFG";
// Defaults of the notification settings until an administrator sets them.
inline constexpr const char* kDefaultBackupEmail = "backup-admin@example.com";
inline constexpr const char* kDefaultBackupSmtp = "smtp.example.com";

// ---------------------------------------------------------------------------
// TBackupSetup

class TBackupSetup : public TMyLanForm {
  Q_OBJECT
 public:
  explicit TBackupSetup(QWidget* Owner = nullptr);

  TMyCheck* CEnableBackup;
  TMyEdit* EBackupFn;
  TMyEdit* EBackupFn2;
  TMyTime* TTime;
  TMyEdit* EMnd;
  TMyCheck* CEnableEMail;
  TMyEdit* EEmail;
  TMyEdit* ESMTP;
  TMyEdit* ELastBackup;
  QProgressBar* ProgressBar1;
  TMyBitBtn* BtnSave;
  TMyBitBtn* BtnCancel;
  TMyBitBtn* BtnBackup;
  QTimer* Timer1;  // 5,000 ms, off at first

  // Reads "Backup.CFG" from the server into the controls; false (controls
  // unchanged) when it cannot be read.
  bool ReadSettings();
  // The settings text of the controls: the nine keys in their order.
  std::string SettingsText() const;
  // Stores the settings text on the server; true when the server took it.
  bool WriteSettings();
  // "Lagre": writes and closes.
  void BtnSaveClick();
  // Writes the settings and starts the test backup.
  void BtnBackupClick();
  // One poll of the test backup.
  void Timer1Timer();

  void FormShow() override;
};

// ---------------------------------------------------------------------------
// TBackupForm

// The date and time a backup's default file name carries, date and time
// apart: "2026-12-17_0512" for 17 December 2026 at 05:12.
std::string BackupFileStamp(double At);

class TBackupForm : public TMyOverlappedForm {
  Q_OBJECT
 public:
  explicit TBackupForm(QWidget* Owner = nullptr);
  ~TBackupForm() override;

  QListWidget* dBLB;         // the tables of the backup; marked = selected
  TMyBitBtn* BtnSelectAll;   // "Velg Alle"
  TMyLabel* LSelCount;
  TFKLookup* FKAvd;
  TMyRadio* RAll;
  TMyRadio* RDate;
  TMyDate* DDate1;
  TMyDate* DDate2;
  TMyEdit* Efn;
  TMyBitBtn* BtnBrowse;      // "..."
  TMyBitBtn* BtnStart;
  TMyRadio* RBackupSpecial1;
  TMyCheck* CAllAsSingleFiles;
  TMyCheck* CNoLocalCopy;
  QProgressBar* ProgressBar1;
  QProgressBar* ProgressBar2;
  QTimer* Timer1;            // 1,000 ms, off at first
  TMyBitBtn* BtnClose;

  // The table object of each line of dBLB.
  const std::vector<TdbView*>& Tables() const { return tables_; }

  bool Running() const { return running_; }
  // The backup command text of the current choices (marks all tables first
  // when none is marked).
  std::string BackupCommand();
  // "Start Backup": starts the job, or asks the server to stop it.
  void BtnStartClick();
  // One poll of the job.
  void Timer1Timer();
  // The count label and, with one table marked, the target file.
  void UpdateSelection();
  // The local files the last finished job fetches (or renames).
  const std::vector<std::string>& LocalFiles() const { return localFiles_; }

 private:
  void FillTables();
  void StartJob();
  void JobFinished(std::int32_t FileCount, double Started);
  std::string TargetFolder() const;
  std::string TargetName() const;

  // The copies of the finished jobs: each download window is watched until
  // it is gone; once the last job has ended and every copy is done, the form
  // says how the backup went.
  void WatchDownload(QWidget* Download, const std::string& LocalFile);
  void DownloadGone(QObject* Download);
  void ReportWhenDone();
  bool eventFilter(QObject* Watched, QEvent* Event) override;

  std::vector<TdbView*> tables_;
  std::vector<std::string> localFiles_;
  std::string startCaption_;
  bool running_ = false;
  bool stopSent_ = false;
  // The copies of this backup (all its jobs): saved, failed, still running.
  struct TCopy {
    std::string File;
    bool Done = false;
  };
  std::vector<std::string> savedFiles_;
  std::int32_t failedFiles_ = 0;
  std::map<QObject*, TCopy> downloads_;  // the copies still running
  bool lastJobEnded_ = false;
  std::string reportFolder_;
};
