#pragma once
// TSorteringMicroTekFile: the grading line of a MicroTec grader, which
// writes the figures of the running batch as ".csv" files into a folder.
// Every tick the form reads the first file, puts its classes and kg on the
// exit rows (by the file's class order or by its exit numbers, leaving out
// the ignored exits and classes), deletes the file and keeps a copy per
// batch in the folder's "SORTED". The rows show the file's kg from "Reset
// og Start" on. The rest of the batch cycle is the grading queue form's.

#include <array>
#include <string>

#include "sorting/microtec/MicroTecFile.h"
#include "sorting/queue/SorteringBaseQueForm.h"

class TSorteringMicroTekFile : public TSorteringBaseQueForm {
  Q_OBJECT
 public:
  explicit TSorteringMicroTekFile(QWidget* Owner = nullptr);

  // ---- controls (setup page, and the batch's day beside the batch) ----
  TMyEdit* EFileDir = nullptr;             // "Fil Katalog"
  TMyRadio* RKlasser = nullptr;            // "Pr klassifisering"
  TMyRadio* RExit = nullptr;               // "Pr Utgang"
  TMyCheck* CUseGradingClasses = nullptr;  // "Bruk klasser fra sorteringsmaskin"
  TMyEdit* EIgnoreExitNr = nullptr;        // "Ignorer utganger"
  TMyEdit* EIgnoreExitStr = nullptr;       // "Ignorer klasser med tekst"
  TMyDate* DDato = nullptr;                // "Dato"

  // ---- state ----
  std::string FileDir;               // the result folder, without a trailing separator
  std::string CurrentMicroTecFile;   // the file read last (name only)
  std::string ShownFile;             // the file last shown in the memos
  TMicroTecIgnore Ignore;
  // The silo kg of each row when "Pause" was ticked.
  std::array<double, QueueExitRows> PausedSiloKg{};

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

  void LoadIgnoreLists();
  void ReadMicroTecFile(const std::string& Path);
  std::string FolderPath() const;

  // ---- buttons ----
  // "Ikke sorter denne": the file read last goes to "SORTED"; the batch
  // stays.
  void BtnSkipSortFileClick();
  // "Pause" clicked by the user: ticked, the counts can be typed; unticked,
  // the typed silo counts are booked.
  void PauseClick();

 private:
  void BuildMicroTecControls();
  void ApplyFolder(const std::string& Folder);
  void SetCountsEditable(bool Editable);
  // Copies the file into "SORTED" as Target and deletes it from the folder;
  // false (and logged) when it stays.
  bool MoveToSorted(const std::string& Name, const std::string& Target);
};

// Registers the MicroTec line ("TSorteringMicroTekFile").
void RegisterMicroTecScreens();
