#pragma once
// Replication: the settings on the server ("Replication.cfg") and the run
// form that starts a replication of a chosen type and shows its six steps.
//
//   TTransferSettings   OK/Cancel form over "Replication.cfg": the
//                       replication server, four replication types and a
//                       day plan of 17 rows
//   TTransferSettings2  the main form's descendant; adds nothing
//   TTransferForm       starts a run, shows its steps and its messages

#include <array>
#include <cstdint>
#include <string>

#include "records/shell/ServerBlocks.h"
#include "ui/forms/UMyLanForm.h"

class QComboBox;
class QLabel;
class QListWidget;
class QTimer;

// The server's settings file of the replication.
inline constexpr const char* kReplicationSettingsFile = "Replication.cfg";
inline constexpr int kReplicationTypes = 4;
inline constexpr int kReplicationRows = 17;

// ---------------------------------------------------------------------------
// TTransferSettings

class TTransferSettings : public TMyLanForm {
  Q_OBJECT
 public:
  explicit TTransferSettings(QWidget* Owner = nullptr);

  TMyEdit* EServerIP;
  TMyEdit* EServerPort;
  std::array<TMyEdit*, kReplicationTypes> EReplicateName{};
  std::array<TMyEdit*, kReplicationTypes> EStdOption{};
  std::array<TMyEdit*, kReplicationTypes> EDestID{};
  TMyGroup* GroupPlan;  // the day plan: the row controls carry tags 1-17
  // The row controls as found by their tags.
  std::array<TMyTime*, kReplicationRows> T{};
  std::array<QComboBox*, kReplicationRows> CB{};
  std::array<TMyEdit*, kReplicationRows> EOption{};
  TMyBitBtn* BtnOK;
  TMyBitBtn* BtnCancel;

  // Reads the file from the server into the controls; false when it could
  // not be read (the controls keep their design values).
  bool ReadSettings();
  // The settings text of the controls, every key in its order.
  std::string SettingsText() const;
  // Writes the text on the server and closes; true when the server took it.
  bool Save();
  // Refills every row's choices from the type names, keeping its choice.
  void RebuildChoices();

 protected:
  // Steps a descendant may use: after the file is read, before it is
  // written. Nothing here.
  virtual void AfterRead(std::string& /*Text*/) {}
  virtual void BeforeWrite(std::string& /*Text*/) {}

 private:
  void FindRows();
  // Keys of the file this form does not edit, kept as they were.
  std::string otherLines_;
};

class TTransferSettings2 : public TTransferSettings {
  Q_OBJECT
 public:
  explicit TTransferSettings2(QWidget* Owner = nullptr) : TTransferSettings(Owner) {}
};

// ---------------------------------------------------------------------------
// TTransferForm

class TTransferForm : public TMyOverlappedForm {
  Q_OBJECT
 public:
  explicit TTransferForm(QWidget* Owner = nullptr);
  ~TTransferForm() override;

  QComboBox* ComboReplikasjonType;
  TMyBitBtn* BtnGo;
  std::array<TMyLabel*, 6> StepLabel{};
  std::array<QLabel*, 6> StepImage{};
  TMyLabel* LServer;
  TMyLabel* LFilesDown;
  TMyLabel* LBytesDown;
  TMyLabel* LSpeedDown;
  TMyLabel* LFilesImported;
  TMyLabel* LFilesArchived;
  TMyLabel* LFilesUp;
  TMyLabel* LBytesUp;
  TMyLabel* LSpeedUp;
  QListWidget* ListBox1;
  TMyBitBtn* BtnClose;
  QTimer* Timer1;  // 1,000 ms while the form lives

  // The type data read from the server.
  std::array<std::string, kReplicationTypes> Names, StdOptions, DestIds;
  const std::string& RunOptions() const { return runOptions_; }
  bool StartedRun() const { return startedRun_; }
  bool StepDone(int Step) const { return Step >= 1 && Step <= 6 && done_[Step - 1]; }

  void BtnGoClick();
  // One tick of the timer.
  void Timer1Timer();

  void FormShow() override;

 private:
  void ShowState(const TServerJobStatus& Status);
  void DoStep(int Step, const TServerJobStatus& Status);

  std::string runOptions_;
  std::array<bool, 6> done_{};
  bool startedRun_ = false;
};
