#pragma once
// TSorteringBaseQueForm: the window that runs one grading line. It takes the
// weighed deliveries queued for its grading machine, shows the next two
// batches waiting ("Neste 2", "Neste 1"), grades one batch at a time, keeps
// the running result in a sorting record that it writes to the server on
// every timer tick (with its lock), and finishes the batch: it saves the
// sorting, writes a text report and starts the next batch from the queue.
//
// The form knows no grading machine. A machine integration is a descendant
// that fills the sixteen virtual machine operations; the base's operations
// do nothing and report success, so the base form alone is the plain manual
// line where the operator types the kg of each exit.
//
// The form is split over several source files, each with its own part of
// the class (marked below): the batch cycle, the queue and the timer
// (SorteringBaseQueForm.cpp), the exit rows and price groups
// (SorteringQueueExits.cpp), the line settings and the scales
// (SorteringLineSettings.cpp), and the machine status, the flow per exit,
// the progress and the text report (SorteringQueueStatus.cpp).

#include <QPointer>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "records/deliveries/LeveringRecord.h"
#include "records/labels/GradingStatusRecord.h"
#include "records/members/MedlemRecord.h"
#include "records/sorting/SorteringRecord.h"
#include "ui/forms/NoteMemo.h"
#include "ui/forms/UMyLanForm.h"

class QComboBox;
class QProgressBar;
class QTabWidget;
class QTimer;
class QVBoxLayout;
class TFKLookup;
class TIniFile;
class TMyBitBtn;
class TMyCheck;
class TMyDate;
class TMyEdit;
class TMyGroup;
class TMyLabel;
class TMyMemo;
class TMyRadio;
class TVektFormBase;
class TView;
class TWholeSilo;

// Number of exit rows; rows 1-22 are machine rows, 23-26 may be fed by the
// line's scales.
inline constexpr int QueueExitRows = 26;
inline constexpr int QueueMachineRows = 22;
inline constexpr int QueueScales = 6;
inline constexpr int QueueScaleInputs = 4;
// Delivery entries a batch can hold.
inline constexpr int QueueMaxDeliveries = 5;

// One exit row of the form: its controls and its state.
struct TQueueExitRow {
  // controls (null when the row has none of that kind)
  TMyEdit* EGr = nullptr;        // price-group name (tag 1015); red class name when unmatched
  TMyEdit* EKg = nullptr;        // kg of the batch in this exit
  TMyEdit* ESnitt = nullptr;     // mean fruit weight in grams (rows 1-22, tag 1017)
  TMyLabel* Pro = nullptr;       // share of the batch's total kg
  TMyEdit* EOutlet = nullptr;    // the machine's outlet number; empty when 0
  QComboBox* CProdType = nullptr;  // output kind: 0 item, 1 silo, 2 intermediate store
  QComboBox* CGruppe = nullptr;  // name of the item or silo
  TMyEdit* EAnt = nullptr;       // items produced or kg sent to the silo
  // state
  std::int32_t MachineExit = -1;  // the machine's exit number; -1 none
  std::int32_t PrisGruppe = 0;    // price group's record number; 0 none
  std::int32_t Klasse = 0;        // sorting class 0-13 of the price group
  double MeanWeight = 0;          // grams
  std::int32_t MachineValue1 = 0;
  std::int32_t MachineValue2 = 0;
  bool ClassSeen = false;
  bool Fixed = false;             // rows 23-26: kg come from a scale input
  std::int32_t OutputFp = 0;      // item or silo record number; 0 none
  double KgPrEnhet = 1.0;         // kg per unit of the item; 1 for silos
  std::int32_t BookingFp = 0;     // stock booking made for this batch
  std::int32_t BookedCount = 0;
  double SiloKgBooked = 0;
  double EarlierSiloKg = 0;
  double KgPerMinute = 0;
  struct TSample {
    double Time = 0;
    double Kg = 0;
  };
  std::array<TSample, 10> Ring{};
  double MachineTotalKg = 0;
  double StartOffsetKg = 0;
  bool RemoveAtFinish = false;
};

// One serial scale at the line and its row on the setup page.
struct TQueueScaleRow {
  TMyEdit* EBeskV = nullptr;      // description
  TMyEdit* EPortV = nullptr;      // port (read-only)
  TMyEdit* EDataV = nullptr;      // value shown
  TMyCheck* CEnableV = nullptr;   // the scale is read
  TMyRadio* RReset = nullptr;     // "Reset"
  TMyBitBtn* BtnSetupV = nullptr; // "Velg Com-Port"
  QPointer<TVektFormBase> Scale;  // owns the serial port
  std::int32_t Baud = 2400;
  std::int32_t Bits = 8;
  std::string Parity = "NONE";
  double ZeroOffset = 0;
  double LastLoad = 0;
  double EndReading = 0;
};

// One scale input: exit row 22 + j takes scale a − scale b + scale c
// − exit d − exit e (0 = none).
struct TQueueScaleInput {
  TMyEdit* EVektInput = nullptr;
  std::int32_t A = 0, B = 0, C = 0, D = 0, E = 0;
};

class TSorteringBaseQueForm : public TMyLanForm {
  Q_OBJECT
 public:
  explicit TSorteringBaseQueForm(QWidget* Owner = nullptr);
  ~TSorteringBaseQueForm() override;

  // ---- controls --------------------------------------------------------------
  QTabWidget* PageControl1 = nullptr;
  QWidget* TabSorteres = nullptr;     // "Sorteres Nå"
  QWidget* TabFerdig = nullptr;       // "Ferdig Sortert"
  QWidget* TabOppsett = nullptr;      // "Oppsett"

  // the running batch (group GNow)
  TMyGroup* GNow = nullptr;
  TMyEdit* ELeveringNr = nullptr;
  TMyEdit* EMedlem = nullptr;
  TFKLookup* FKHovedGruppe = nullptr;
  TFKLookup* FKUnderGruppe = nullptr;
  TFKLookup* FKSalgOrg = nullptr;
  TMyEdit* EKgInnveid = nullptr;
  TMyEdit* EKassar = nullptr;
  TMyLabel* LKgPrKasse = nullptr;
  TMyBitBtn* BtnGetLevering = nullptr;   // "Velg Parti", tag 1
  TMyBitBtn* BtnCombine = nullptr;       // "Slå sammen"
  TMyBitBtn* BtnSkipSort = nullptr;      // "Ikke sorter denne"

  // the waiting batches
  TMyGroup* GNext1 = nullptr;            // "Neste 1"
  TMyEdit* ELeveringNr1 = nullptr;
  TMyEdit* EMedlem1 = nullptr;
  TFKLookup* FKHovedGruppe1 = nullptr;
  TFKLookup* FKUnderGruppe1 = nullptr;
  TMyDate* DDato1 = nullptr;
  TMyEdit* EKassar1 = nullptr;
  TMyEdit* EKgInnveid1 = nullptr;
  TMyBitBtn* BtnGetLevering1 = nullptr;  // "Velg Parti", tag 2
  TMyGroup* GNext2 = nullptr;            // "Neste 2"
  TMyEdit* ELeveringNr2 = nullptr;
  TMyEdit* EMedlem2 = nullptr;
  TFKLookup* FKHovedGruppe2 = nullptr;
  TFKLookup* FKUnderGruppe2 = nullptr;
  TMyDate* DDato2 = nullptr;
  TMyEdit* EKassar2 = nullptr;
  TMyEdit* EKgInnveid2 = nullptr;
  TMyBitBtn* BtnGetLevering2 = nullptr;  // "Velg Parti", tag 3

  // totals and time
  TMyEdit* TTimeStart = nullptr;         // start of the batch (date and time)
  TMyEdit* ETimeUsed = nullptr;
  TMyEdit* EKgPrTime = nullptr;          // "Kg / time"
  TMyEdit* EKgSortert = nullptr;
  TMyEdit* EKgStd1 = nullptr;
  TMyEdit* EKgStd2 = nullptr;
  TMyEdit* EKgUtkast2 = nullptr;
  TMyEdit* EPrStd1 = nullptr;
  TMyEdit* EPrStd2 = nullptr;
  TMyEdit* EPrUtkast = nullptr;
  TMyEdit* ERegAv = nullptr;
  TNoteMemo* Memo1 = nullptr;            // comment (Anmerkning)
  TNoteMemo* Memo2 = nullptr;            // internal comment (AnmerkningLager)
  TMyCheck* CGodkjennt = nullptr;        // accepted
  QProgressBar* ProgressBar1 = nullptr;  // green: up to the expected kg
  QProgressBar* ProgressBar2 = nullptr;  // red: beyond it

  // comment texts of the main group (group "Kommentar")
  TMyGroup* GKommentar = nullptr;
  std::array<TMyLabel*, 10> LKommentar{};  // L0 "SLETT (CLEAR)", L1-L9
  TMyBitBtn* BntEditFKForslag = nullptr;   // "Endre standardverdier"

  // buttons and switches of the running page
  TMyBitBtn* BtnStartNextParti = nullptr;  // "Lagre resultat og skift til neste parti"
  TMyBitBtn* BtReReadQueue = nullptr;      // "Les veiekø på nytt"
  TMyBitBtn* BtnDelQueue = nullptr;        // "Slett veiekø"
  TMyBitBtn* BtnResetMaskin = nullptr;     // "Reset maskin" (tag 1018)
  TMyBitBtn* BtnResetAndStart = nullptr;   // "Reset og Start" (hidden in the base)
  TMyCheck* cStopUpdate = nullptr;         // "Pause"
  TMyCheck* cPauseMessages = nullptr;      // "Pause log"
  TMyCheck* CSimulator = nullptr;          // "Simulator" (users above level 10)
  TMyCheck* CDoNotResetMaskin = nullptr;   // "Ikke nullstill sorteringsmaskin (for testing)"
  TMyCheck* cShowClassAndResult = nullptr; // "Vis klassemeldinger"
  TMyLabel* LStatus = nullptr;
  TMyLabel* LTid = nullptr;
  TMyMemo* MLog = nullptr;
  TMyBitBtn* BtnCopyLog = nullptr;         // "> Kopier til utklippstavle"

  // the day's sortings (page "Ferdig Sortert")
  TView* View1 = nullptr;

  // setup page
  TFKLookup* FKMaskin = nullptr;           // the machine (code category "SM")
  TMyEdit* ELotNr = nullptr;               // batch number
  TMyDate* DPackingDate = nullptr;
  TMyLabel* LSilo = nullptr;
  QComboBox* DBLookupSilo = nullptr;

  QTimer* Timer1 = nullptr;                // the tick; 1000 ms in the base form

  // ---- state -------------------------------------------------------------------
  TSorteringRecord RunningSorting{};       // the batch being graded
  TLeveringRecord CurrentDelivery{};       // the delivery the batch was started from
  std::string MachineQueueName;            // code of the grading machine (30 characters)
  bool LotRunning = false;
  bool MachineConnected = false;
  double QueueCursor = 0;                  // queue time after the last batch fetched
  bool LabelSystemActive = false;
  std::int32_t SiloFp = 0;                 // silo the line grades from; 0 none
  bool WholeSiloMode = false;
  std::int32_t KgInScale = 0;              // 0-6: the scale weighing the kg going in
  bool TrackOutputs = true;
  bool ShowTimeUsed = true;
  double LastTotalKg = 0;
  // Silo bookings of the kg going in: the sorted kg up to which they are
  // booked. Growth of 1 kg or less is carried until it passes 1 kg; a
  // movement the server refused is booked with the next one.
  double SiloInBookedKg = 0;
  double TimeStart = 0;                    // start of the batch shown in TTimeStart

  // ---- the sixteen machine operations -------------------------------------------
  virtual void DeliveryAdded(std::int32_t Kind, const TLeveringRecord& Delivery,
                             const TMedlemRecord& Member);
  virtual void StartNewSorting(const TLeveringRecord& Delivery, const TMedlemRecord& Member);
  virtual void ShowNextLot(const TLeveringRecord& Delivery, const TMedlemRecord& Member);
  virtual void SimulateResults();
  virtual void ReadMachineSettings(TIniFile& File);
  virtual void WriteMachineSettings(TIniFile& File);
  virtual bool InitMachine();
  virtual bool ConnectMachine();
  virtual bool PrepareNextLot();
  virtual bool ReadProgramAndExits();
  virtual bool ReadResults();
  virtual bool ResetResults();
  virtual void LoadExitPriceGroups();
  virtual void SkipLot();
  virtual void FinishLotHook();
  virtual void FinishSortering();

  // ---- operations offered to the machine forms ------------------------------------
  void AddLogLine(const std::string& Text);
  void RecalcTotals();
  bool AddDeliveryToBatch(const TLeveringRecord& Delivery);
  // Looks the delivery up by number (90, 180, 360, 720 days back), reads it
  // and its member; true when both were read. Where growers number their
  // deliveries in series of their own, several growers may have delivered
  // that number: the operator picks the delivery from the list of them
  // (cancelling loads nothing).
  bool LoadDeliveryAndMember(std::int32_t DeliveryNo, TLeveringRecord& Delivery,
                             TMedlemRecord& Member);
  // Reads the delivery of record number DeliveryFp and its member; true
  // when both were read. The queue and the waiting batches name their
  // deliveries this way, so that a number two growers share cannot fetch
  // the other grower's delivery.
  bool LoadDeliveryAndMemberByFp(std::int32_t DeliveryFp, TLeveringRecord& Delivery,
                                 TMedlemRecord& Member);
  // The record numbers of the deliveries waiting in "Neste 1" and "Neste 2"
  // (0: the group is empty).
  std::int32_t Next1Fp = 0;
  std::int32_t Next2Fp = 0;
  void ShowNext2(const TLeveringRecord& Delivery, const TMedlemRecord& Member);
  void UpdateNextLotButton();
  // The batch display from RunningSorting: delivery numbers, crates, kg in.
  void ShowBatchDeliveries();
  // The day's sortings of this machine into View1.
  void RefreshSortedList();

  // ---- published handlers -------------------------------------------------------
  void BtnGetLeveringClick(int Tag);   // "Velg Parti": 1 running, 2 "Neste 1", 3 "Neste 2"
  // What "Velg Parti" does with the number chosen in its dialog (Add: "Legg
  // til (sorteres sammen)" ticked); false when nothing was chosen.
  bool ChooseLot(int Tag, std::int32_t DeliveryNo, bool Add);
  void BtnStartNextPartiClick();
  void BtReReadQueueClick();
  void BtnDelQueueClick();
  void BtnCombineClick();
  void BtnSkipSortClick();
  void BtnResetMaskinClick();
  void BtnCopyLogClick();
  void FKMaskinChanged();
  void FKHovedGruppeChanged();
  void CommentLabelClick(int Index);   // 0 clears Memo1
  void BntEditFKForslagClick();
  void KgPrKasseChanged();
  void Timer1Timer();

  // ---- test seam -------------------------------------------------------------------
  // The clock of the form (date-time as days); the system clock by default.
  void SetClock(std::function<double()> Now);
  double Now() const;
  // Runs one tick as the timer would.
  void RunOneTick() { Timer1Timer(); }
  TQueueExitRow& ExitRow(int Row) { return Exits[Row - 1]; }
  TSorteringRecord& Running() { return RunningSorting; }
  bool TimerActive() const;

  // ---- exits and price groups (SorteringQueueExits.cpp) ----
  std::array<TQueueExitRow, QueueExitRows> Exits{};
  TMyGroup* GPrisGruppe = nullptr;     // the exit rows
  TMyGroup* GFerdigVare = nullptr;     // the produced items of the exits
  TMyBitBtn* BtnRemoveVarer = nullptr; // "Fjern alle varer"
  // Creates the exit rows' controls in GPrisGruppe and GFerdigVare and
  // binds them (at creation, before ClearExits).
  void CreateExitRows();
  void ClearExits();
  void ClearExitMarks();
  void SetExitClass(int Row, const std::string& ClassName, std::int32_t Outlet,
                    std::int32_t Value1, std::int32_t Value2);
  void ChooseExitPriceGroup(int Row);
  void LoadExitMap();
  void SaveExitMap();
  void BookExitOutput(int Row, bool TypedByUser);
  void BookProducedItems();
  // The exits' kg fields and counts cleared (after a finished batch).
  void ClearExitKg();
  // Rows whose output silo keeps no sorting result lose their kg at the
  // end of a batch; the lines saying so ("FJERNET ..."), empty when none.
  std::string RemoveExitsAtFinish();
  // A new batch: each row's price group, name and class into
  // RunningSorting.Utgang, silo outputs chosen anew, counts 0.
  void StartExitsForNewBatch();
  // The row's kg as shown (0 when empty).
  double ExitKg(int Row) const;
  void SetExitKg(int Row, double Kg);
  void BtnResetAndStartClick();
  void BtnRemoveVarerClick();
  // A row's fields: the kg or the count changed (Typed: by the user), the
  // output kind chosen, the output combo entered (silo list or item
  // search), a silo chosen from the list.
  void ExitKgChanged(int Row, bool Typed);
  void ExitCountChanged(int Row, bool Typed);
  void ExitKindChanged(int Row);
  void EnterExitOutput(int Row);
  bool ChooseExitSilo(int Row, const std::string& SiloName);
  // The output of an item row set to an item (0: none).
  void SetExitItem(int Row, std::int32_t VareFp);
  // The main and sub group the exits belong to (the lookups, else the
  // running sorting's).
  std::string ExitMainGroup() const;
  std::string ExitSubGroup() const;
  // Bookings are off while a silo is being chosen.
  bool ExitBookingOff = false;

  // ---- line settings and scales (SorteringLineSettings.cpp) ----
  std::array<TQueueScaleRow, QueueScales> Scales{};
  std::array<TQueueScaleInput, QueueScaleInputs> ScaleInputs{};
  // The six scale forms (deliveries' line scales, LineScales.h), owned by
  // the form; they stand in for TQueueScaleRow::Scale, which stays empty.
  std::array<QPointer<QObject>, QueueScales> LineScales{};
  TMyGroup* GVekter = nullptr;
  QComboBox* ComboBoxVektInput = nullptr;  // "Kg inn via bandvekt"
  TMyRadio* RUseCount = nullptr;           // "Regn vekt frå antall frukter"
  TMyRadio* RUseWeight = nullptr;          // "Les vekt frå sorteringsmaskin ..."
  TMyEdit* ECamelonPathInn = nullptr;
  TMyEdit* ECamelonPathUt = nullptr;
  std::array<TMyEdit*, 14> EPrinter{};
  TMyBitBtn* BtnSaveCamelonPath = nullptr; // "&Lagre"
  TMyBitBtn* BtnResetScale = nullptr;      // "Resett alle vekter"
  bool WeightFromCount = true;
  std::string CamelonPathInn;
  std::string CamelonPathUt;
  // The folder of the settings files ("CONFIG" below the current folder
  // unless set, for tests).
  std::string ConfigFolder;
  // Creates the setup page's controls on TabOppsett and the scale rows.
  void CreateSetupControls();
  // Reads "VektSortering.cfg" (scales and scale inputs) at creation.
  void ReadScaleSettings();
  // Reads "EllipsCamelon.cfg" at creation, then ReadMachineSettings.
  void ReadQueueSettings();
  void SaveQueueSettings();
  void SaveScaleSettings();
  // Each tick: the six scales read, the scale inputs into rows 23-26.
  void ReadScalesAndInputs();
  double ScaleInputValue(int Input) const;
  static std::string ScaleInputText(std::int32_t A, std::int32_t B, std::int32_t C,
                                    std::int32_t D, std::int32_t E);
  void ResetScale(int Scale);
  // The kg shown by scale 1-6 (0 for another number or a scale not read).
  double ScaleKg(int Scale) const;
  // Batch boundaries: end readings kept, zero offsets from them, polls.
  void KeepScaleEndReadings();
  void ZeroScalesFromEndReadings();
  void PollEnabledScales();
  void BtnSaveCamelonPathClick();
  void BtnResetScaleClick();
  // The setup page's handlers: a scale's port dialog, its check box, a
  // scale input's dialog, leaving the input-folder field.
  void BtnSetupVClick(int Scale);
  void CEnableVClick(int Scale);
  void EVektInputClick(int Input);
  void ECamelonPathInnExit();
  // Scale input J (1-4) set to the five numbers: shown, the exit row's
  // Fixed mark set, the scale settings written.
  void SetScaleInput(int Input, std::int32_t A, std::int32_t B, std::int32_t C, std::int32_t D,
                     std::int32_t E);
  // The two settings files (below ConfigFolder when set).
  std::string QueueSettingsFile() const;
  std::string ScaleSettingsFile() const;

  // ---- machine status, flow and report (SorteringQueueStatus.cpp) ----
  TGradingStatus MachineStatus{};
  int KgRingIndex = -1;
  // Member, delivery, machine, sales organisation and groups of a batch.
  void SetStatusBatch(const TLeveringRecord& Delivery, const TMedlemRecord& Member);
  void SendMachineStatus();
  // One sample of every exit row's kg ring, and the flows.
  void SampleKgPerMinute();
  void ShowProgress();
  void ClearProgress();
  // The day's report folder (created when missing), with a trailing "/".
  std::string ReportFolder();
  // Writes the finished batch's text report; false when it could not be
  // written (the batch is already saved).
  bool WriteReport();

  // ---- the packing line's label system (LabelSystemQueue.cpp) ----
  // One label printer row of group GKameleon: its printer name, its label
  // code (category "ET"), its button "Oppdater", and whether a file saying
  // "Status=Start" was written since the flag was last cleared.
  struct TLabelPrinterRow {
    TFKLookup* EFKLbl = nullptr;
    TMyBitBtn* BntPrint = nullptr;
    bool StartSent = false;
  };
  std::array<TLabelPrinterRow, 14> LabelPrinters{};
  TMyGroup* GKameleon = nullptr;
  // Creates the 14 printer rows (EPrinter, EFKLbl, BntPrint) in GKameleon
  // on Page.
  void CreateLabelPrinterRows(QWidget* Page);
  // The batch-label file of printer row Row (1-14) for the delivery; false
  // when nothing was written (label system off, no printer or label code, a
  // name that is no plain file name, or the write failed; the last two are
  // logged). Failed says the write itself failed.
  bool WriteBatchLabelFile(int Row, const TLeveringRecord& Delivery, const std::string& LotNo,
                           double PackingDate, bool* Failed = nullptr);
  void WriteBatchLabels(const TLeveringRecord& Delivery, double PackingDate,
                        const std::string& LotNo);
  // Every row's next file says "Status=Start" again.
  void ClearLabelStartSent();
  void BntPrintClick(int Row);
  // The label codes offered depend on the sales organisation and the main
  // group: the lists are fetched anew at their next opening.
  void ReloadLabelCodeLists();
  // "STOP.TXT" for the finished batch; false when it could not be written.
  bool WriteStopFile();
  // The label system's signal that the batch is finished: deleted, and the
  // batch finished. True when it was there.
  bool CheckLabelSignal();
  // Leftover "*.txt" files of the input and output folders into the day's
  // report folder (at creation).
  void MoveLeftoverLabelFiles();

  // ---- grading a whole silo (WholeSiloQueue.cpp) ----
  std::unique_ptr<TWholeSilo> WholeSilo;
  // The silos offered by DBLookupSilo (its item data: the record number).
  void FillSiloChoice();
  // The operator chose silo SiloNo (0: none) in DBLookupSilo.
  void ChooseSilo(std::int32_t SiloNo);
  // While a whole silo runs: the producer whose share the sorted kg have
  // reached takes over the batch.
  void FollowWholeSiloProducer();
  // At the end of a whole silo's batch: the result shared out over its
  // producers (the dialog TSorteringFordelSilo).
  void ShareOutWholeSilo();

 protected:
  // Before the form fits itself to the screen: a window taller than the
  // screen's work area below its title bar is made as tall as that room.
  void FormShow() override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;
  void showEvent(QShowEvent* Event) override;
  void closeEvent(QCloseEvent* Event) override;

 private:
  void BuildForm();
  void BuildNowGroup();
  void BuildWaitingGroups();
  void BuildRightColumn(QVBoxLayout* right);
  void BuildSetupPage();
  void ConnectControls();
  void StartNextLotFromQueue();
  void MoveNext2ToNext1();
  void FetchNext2FromQueue();
  void ShowWaitingLot(int Group, const TLeveringRecord& Delivery, const TMedlemRecord& Member);
  // The delivery of a waiting group: by its record number when the group
  // knows it, else by the number shown.
  bool LoadWaitingDelivery(std::int32_t DeliveryFp, std::int32_t DeliveryNo,
                           TLeveringRecord& Delivery, TMedlemRecord& Member);
  void BookSiloIn();
  void StopTimer();
  void StartTimer();
  std::function<double()> clock_;
  bool shownOnce_ = false;
};
