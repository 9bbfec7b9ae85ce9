#pragma once
// The grading lines of an Ellips grading machine, driven through the
// machine's vendor library (TEllips):
//   TSorteringEllips2  the line for daily use: the exits of the active
//                      grading program with their class names, pieces and
//                      kg per exit read on every tick;
//   TSorteringEllips3  a test line that builds its exit rows from the
//                      machine's class-exit distribution per lane, with a
//                      message box at each step.
// The rest of the batch cycle is the grading queue form's.
//
// The setup page holds the machine's address ("GradingIPAddress") and the
// path of the vendor library ("EllipsLibrary"; blank: the library's Linux
// name in the program folder; changed only from user level 10, as it names
// code the program runs). The menu opens either line only when that file
// exists.

#include <memory>
#include <string>

#include "sorting/ellips/Ellips.h"
#include "sorting/queue/SorteringBaseQueForm.h"

inline constexpr const char* EllipsAddressKey = "GradingIPAddress";
inline constexpr const char* EllipsLibraryKey = "EllipsLibrary";

// What the two Ellips lines share: the TEllips object, the setup fields,
// "Hent program", the connection and the settings.
class TSorteringEllipsForm : public TSorteringBaseQueForm {
  Q_OBJECT
 public:
  ~TSorteringEllipsForm() override;

  // ---- controls ----
  TMyGroup* GEllips = nullptr;
  TMyEdit* EGradingIP = nullptr;      // "Ellips IP Adresse"
  TMyLabel* LPort = nullptr;          // "(Port 6204)"
  TMyEdit* EEllipsLibrary = nullptr;  // the library's path
  TMyBitBtn* BtnHentProgram = nullptr;  // "Hent program"

  // ---- state ----
  std::unique_ptr<TEllips> Ellips;
  bool ConnectionOpen = false;

  // The library file the line binds (absolute).
  std::string LibraryPath() const;

  // ---- machine operations ----
  void ReadMachineSettings(TIniFile& File) override;
  void WriteMachineSettings(TIniFile& File) override;
  bool InitMachine() override;
  bool ConnectMachine() override;
  bool PrepareNextLot() override;

 protected:
  explicit TSorteringEllipsForm(QWidget* Owner);
  // The caption of GNow before a connection is found.
  virtual std::string NotFoundCaption() const = 0;
  // The version boxes after the version was read; false when the line
  // cannot work with this library.
  virtual bool CheckVersions() = 0;
  // The steps the queue form ran before this form existed: the machine's
  // settings, the machine, its program and exits. Run by the final class's
  // constructor.
  void StartEllips();
  // The program's name as caption of the exit group.
  void ShowProgramName(const std::string& Name);
  // Steps shared by both lines' ReadProgramAndExits: the machine ready,
  // programs and active program read, exits cleared. False (with the error
  // boxes) when a step failed.
  bool ReadActiveProgram();
  // The exit rows 1-22 from exit records indexed by position (row r reads
  // record r - 1), with the log lines of each position; Set puts one record
  // on its row.
  template <class TSetRow>
  void PutExitRecordsOnRows(TSetRow&& Set);
  // Pieces and kg of a row from its exit record (WeightFromCount: from the
  // mean weight); with Log the lines of "Vis klassemeldinger".
  double RowKgFromExit(int Row, const TEllipsExit& Exit, bool Log);
  // The sorted kg: the kg fields of rows 1-26.
  void ShowSortedKg();

 private:
  void BuildEllipsControls();
};

class TSorteringEllips2 : public TSorteringEllipsForm {
  Q_OBJECT
 public:
  explicit TSorteringEllips2(QWidget* Owner = nullptr);
  bool ReadProgramAndExits() override;
  bool ReadResults() override;
  bool ResetResults() override;

 protected:
  std::string NotFoundCaption() const override { return "Ellips PC not found"; }
  bool CheckVersions() override;
};

class TSorteringEllips3 : public TSorteringEllipsForm {
  Q_OBJECT
 public:
  explicit TSorteringEllips3(QWidget* Owner = nullptr);
  bool ReadProgramAndExits() override;
  bool ReadResults() override;
  bool ResetResults() override;

 protected:
  std::string NotFoundCaption() const override { return "ERROR - Ellips PC not found"; }
  bool CheckVersions() override;

 private:
  // A modal box that waits until the user closes it.
  void StepBox(const std::string& Text);
};

// The library file the Ellips lines of this workstation bind, from the line
// settings.
std::string EllipsLibraryFile();

// Registers the two Ellips lines ("TSorteringEllips", "TSorteringEllips3");
// they open only when the library file exists.
void RegisterEllipsScreens();
// Registers the daily Ellips line's form for the layout check (the test
// line has the same controls).
void RegisterEllipsFormsForLayout();
