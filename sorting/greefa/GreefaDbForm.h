#pragma once
// TSorteringGreefaVison: the grading line of a Greefa grader that keeps its
// programs, batches and results in its own SQL Server database. Each
// delivery put on the line is registered with the grader as a supplied
// order; every second the line reads the grader's running results onto the
// exit rows, takes the grader's batch number once more than 1.0 kg are
// graded, sees the batch finish when the running results fall below
// 0.5 kg, and then shows the finished batch's results on the exit rows,
// from which the queue form makes the sorting. Grader groups named on the
// page "Overstyring" are kept off the rows; their kg go into the sorting's
// store note, and "Klasse II fordeling" may give the waste row from the
// conveyor weight.
//
// The database's server, port, name, user and password are settings of the
// line ("Oppsett"); the password is shown masked, kept only in the line's
// settings file, which only its owner may read, and never logged. The page
// "Test" runs the line's four queries and shows what they give.

#include <QPointer>

#include <array>
#include <functional>
#include <string>

#include "sorting/greefa/GreefaDb.h"
#include "sorting/queue/SorteringBaseQueForm.h"

class QComboBox;

// The file the installation ships with the grader's default password
// (key "GreefaPassword"), used while the line's own settings have none.
inline constexpr const char* GreefaDefaultsFile = "CONFIG\\GreefaDb.cfg";
inline constexpr const char* GreefaPasswordKey = "GreefaPassword";

class TSorteringGreefaVison : public TSorteringBaseQueForm {
  Q_OBJECT
 public:
  explicit TSorteringGreefaVison(QWidget* Owner = nullptr);
  ~TSorteringGreefaVison() override;

  // ---- controls ----
  TMyGroup* GGreefa = nullptr;            // "Greefa" on the setup page
  TMyEdit* EGreefaServer = nullptr;       // "Greefa Server"
  TMyEdit* EGreefaPort = nullptr;
  TMyEdit* EGreefaDatabase = nullptr;
  TMyEdit* EGreefaUser = nullptr;
  TMyEdit* EGreefaPassword = nullptr;     // masked
  TMyCheck* CGreefaCalcUtkast = nullptr;  // waste row from the conveyor weight
  TMyEdit* EGreefaLot = nullptr;          // a batch number typed by hand (level 11)
  TMyLabel* LGreefaLot = nullptr;
  TMyCheck* cDump = nullptr;              // "Dump" (level 11)
  QWidget* TabOverstyring = nullptr;      // "Overstyring"
  std::array<TMyEdit*, GreefaRemovalGroupCount> ERemove{};
  QWidget* TabTest = nullptr;             // "Test"
  QComboBox* ComboBoxQuery = nullptr;     // the four queries
  TMyEdit* ETestLot = nullptr;            // the batch number of the batch queries
  TMyBitBtn* BtnGo = nullptr;             // "Go"
  TView* ViewTest = nullptr;
  TMyBitBtn* BtnExportTest = nullptr;     // the grid to a spreadsheet

  // ---- state ----
  TGreefaDb Db;
  std::string GreefaLot;    // the grader batch followed; empty while none is known
  std::string GreefaOrder;  // its order number (the delivery number registered)
  bool LotSearching = true;
  TGreefaRemovalGroups RemovalGroups{};

  // ---- seams ----
  // Opens Db for the settings (the ODBC link by default; a test opens a
  // SQLite file); false with Error when it could not.
  std::function<bool(TGreefaDb& Db, const TGreefaDbSettings& Settings, std::string& Error)>
      OpenDatabase;
  // Runs the registration (the grader's stored procedure by default).
  TGreefaProcedureCall InsertSuppliedOrderCall;

  // ---- machine operations ----
  void DeliveryAdded(std::int32_t Kind, const TLeveringRecord& Delivery,
                     const TMedlemRecord& Member) override;
  void StartNewSorting(const TLeveringRecord& Delivery, const TMedlemRecord& Member) override;
  void ShowNextLot(const TLeveringRecord& Delivery, const TMedlemRecord& Member) override;
  void ReadMachineSettings(TIniFile& File) override;
  void WriteMachineSettings(TIniFile& File) override;
  bool InitMachine() override;
  bool ConnectMachine() override;
  bool ReadProgramAndExits() override;
  bool ReadResults() override;
  bool ResetResults() override;
  void FinishLotHook() override;

  // ---- the grader ----
  // The connection settings as the setup page holds them.
  TGreefaDbSettings DbSettings() const;
  bool ConnectSQL();
  void InsertSuppliedOrder(const TLeveringRecord& Delivery, const TMedlemRecord& Member);
  void ResetLotSearch();
  bool GetClassesAndResult();
  // The test page's "Go".
  void BtnGoClick();

 private:
  void BuildGreefaControls();
  void CopyRemovalNames();
  // Puts a grader class on exit row N (count mode and mean weight as the
  // line says); its kg.
  double PlaceClass(int N, const std::string& Name, std::int32_t Count, double Kg);
  // True (logged and shown) when row N is beyond the rows a class may take.
  bool TooManyClasses(int N);
  // Rows From-22: price-group, kg and outlet fields emptied.
  void EmptyRows(int From);
  void SetGreefaCaption(const std::string& Text);
  std::string connectedWith_;  // the connection text last connected with
};

// Shows a query's columns and rows in a grid: one text column per field.
void ShowQueryInView(const TGreefaTable& Table, TView& View);

// Registers the Greefa database line's screen ("TSorteringGreefaVision").
void RegisterGreefaDbScreens();
