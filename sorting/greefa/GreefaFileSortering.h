#pragma once
// TSorteringGreefaFile: the grading line of a Greefa grader that writes one
// result text file per graded batch into a shared folder. Every tick the
// form shows the oldest file's classes and kg on the exit rows; saving the
// batch (or skipping the file) moves the file into the folder's "SORTED";
// "Slett Greefa filer" moves every waiting file into its "DELETED". The
// rest of the batch cycle is the grading queue form's.

#include <string>

#include "sorting/greefa/GreefaFileLayouts.h"
#include "sorting/queue/SorteringBaseQueForm.h"

class TSorteringGreefaFile : public TSorteringBaseQueForm {
  Q_OBJECT
 public:
  explicit TSorteringGreefaFile(QWidget* Owner = nullptr);

  // ---- controls ----
  TMyEdit* EGreefaDir = nullptr;           // "Greefa Katalog" (setup page)
  TMyDate* DDato = nullptr;                // "Dato": the day of the batch's file
  TMyBitBtn* BtnDelGreefaQueue = nullptr;  // "Slett Greefa filer (n)"

  // ---- state ----
  std::string GreefaDir;           // the result folder, without a trailing separator
  std::string CurrentGreefaFile;   // the file shown (name only); empty when none
  TGreefaLayout GreefaLayout = TGreefaLayout::Unknown;  // decided by the first file read
  std::string ShownFile;           // the file whose texts are in the memos
  std::string ErrorBoxFile;        // the file whose error box was shown

  // ---- machine operations ----
  void ReadMachineSettings(TIniFile& File) override;
  void WriteMachineSettings(TIniFile& File) override;
  bool InitMachine() override;
  bool ConnectMachine() override;
  bool PrepareNextLot() override;
  bool ReadProgramAndExits() override;
  bool ReadResults() override;
  bool ResetResults() override;
  void SkipLot() override;
  void FinishLotHook() override;
  void FinishSortering() override;

  // ---- the files ----
  void ReadGreefaFile(const std::string& Path);
  void ReadGreefaReport(const std::string& Path);
  void ReadGreefaTable(const std::string& Path);
  // The folder as a local path ("" when none is set).
  std::string FolderPath() const;
  // Copies the file into the sub-folder (created when missing), then
  // deletes it; false (and logged) when it stays in the folder.
  bool MoveFileTo(const std::string& Name, const std::string& SubFolder);

  // ---- buttons ----
  // "Ikke sorter denne": the file shown goes to "SORTED"; the batch stays.
  void BtnSkipSortFileClick();
  void BtnDelGreefaQueueClick();

 private:
  void BuildGreefaControls();
  void ApplyFolder(const std::string& Folder);
  // Exit row Row shows the file's class Name with Kg and Pieces, matched to
  // a price group of the batch's main group.
  void ShowGreefaClass(int Row, const std::string& Name, double Kg, std::int32_t Pieces);
  // An error box the first time for the file shown, the log after that.
  void ErrorOncePerFile(const std::string& Text);
};

// Registers the Greefa result-file line ("TSorteringGreefa").
void RegisterGreefaFileScreens();
