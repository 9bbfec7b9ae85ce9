#pragma once
// TVektFormBase: the base form of every weighing screen.
//
// It owns one serial port, reads the lines a scale sends, recognises which
// of the seventeen scale types is connected from the shape of its lines (or
// takes the type from the settings), polls the scales that only answer when
// asked, decides whether a reading is stable, turns each line into kg and
// hands every reading to the virtual NewWeight and to OnNew. The line
// rules themselves live in ScaleLines.h.
//
// The weighing forms derive from it and override NewWeight (calling the
// base when they want the reading shown), GrossWeight, HasWeight,
// GetSortingMachine and SetWeightDecimals; they fire OnWeighingAdded,
// OnWeighingDone and OnWeighingDeleted, which are declared here.
//
// Time: every "now" of the form (the time of the last reading, the time
// since which the reading is stable, the stability ring, the silence test
// of the Digi scales) comes from the form's clock, which a test replaces
// with SetClock. FeedLine hands one line to the line handling as if the
// port had sent it.
//
// Everything runs on the user-interface thread.

#include <QPointer>

#include <cstdint>
#include <functional>
#include <utility>
#include <initializer_list>
#include <memory>
#include <string>

#include "deliveries/scale/ScaleLines.h"
#include "deliveries/serial/ComPort.h"
#include "ui/forms/UMyLanForm.h"

class QTimer;
class TMyBitBtn;
class TMyCheck;
class TMyEdit;
class TVektFormBase;

// The events of the weighing forms (Sender is the form).
using TVektNewEvent = std::function<void(TVektFormBase* Sender, bool Stable, double Weight)>;
// A weighing was added or its weight replaced.
using TWeighingAddedEvent =
    std::function<void(TVektFormBase* Sender, std::int32_t Number, double WeightKg)>;
// The form was closed with OK (Mode 0 for the universal forms).
using TWeighingDoneEvent = std::function<void(TVektFormBase* Sender, std::int32_t Count,
                                              std::int32_t Mode, double TotalKg)>;
// A weighing was deleted; Last marks the last of a multi-line deletion.
using TWeighingDeletedEvent =
    std::function<void(TVektFormBase* Sender, std::int32_t Number, bool Last, double TotalKg,
                       std::int32_t Count)>;

// Tags of the form's controls: 1013 is made editable when a scale has been
// recognised; 1014 marks the weight edits.
inline constexpr int kVektEditableTag = 1013;
inline constexpr int kVektWeightTag = 1014;

class TVektFormBase : public TMyOverlappedForm {
  Q_OBJECT
 public:
  // Loads SettingsFile and opens the port when the name is not blank.
  explicit TVektFormBase(QWidget* Owner, const std::string& SettingsFile = {});
  ~TVektFormBase() override;  // closes the port

  // ---- controls ------------------------------------------------------------
  TMyEdit* EBrutto = nullptr;          // the gross weight (bold 24 px, tag 1014)
  TMyBitBtn* BtnSetup = nullptr;       // "Instillinger": the port dialog
  TMyBitBtn* BtnClose = nullptr;       // "Avbryt": modal result abort
  TMyBitBtn* BtnOK = nullptr;          // "OK": modal result OK
  TMyBitBtn* Btnsimulate = nullptr;    // "Simuler" (user level above 9)
  TMyCheck* CLogging = nullptr;        // "Logging" (user level above 8)
  TMyBitBtn* BtnShowLoggingBuf = nullptr;  // "Logging -> Clipboard" (level above 8)
  TComPort* ComPort1 = nullptr;        // 9600 8N1, terminated by CR
  QTimer* TimeoutInit = nullptr;       // 2000 ms, running: detection prompts
  QTimer* PollingTimer = nullptr;      // 250 ms, one shot: polls
  QTimer* ZeroTimer = nullptr;         // 250 ms, running: silence as zero (Digi)
  QTimer* SimTimer = nullptr;          // 1000 ms, stopped: simulation

  // ---- events ----------------------------------------------------------------
  TVektNewEvent OnNew;                       // fired for every accepted reading
  TWeighingAddedEvent OnWeighingAdded;       // fired by the weighing forms
  TWeighingDoneEvent OnWeighingDone;
  TWeighingDeletedEvent OnWeighingDeleted;

  // ---- virtual operations ------------------------------------------------------
  // A reading: the base shows it (OnNew, colours, decimals, value).
  virtual void NewWeight(double Weight, bool Stable);
  // The gross weight: the value of EBrutto in kg.
  virtual double GrossWeight();
  // True when GrossWeight is above 0.1 kg.
  virtual bool HasWeight();
  // The sorting machine code chosen on the form (empty here).
  virtual void GetSortingMachine(std::string& Code);
  // Sets the decimals of EBrutto; returns the previous number.
  virtual int SetWeightDecimals(int Decimals);

  // ---- settings and port -------------------------------------------------------
  // Reads "Port", "Baud", "Bits", "Parity", "VektType" and
  // "SEG_A2_H14_PortNr" from File and sets up the port with opening.
  bool LoadSettings(const std::string& File);
  // Blank port or baud 0: the message "Com Port parametes not set", false.
  // Else closes the port, sets it up, keeps the type, opens it when Open;
  // false when anything failed (the port is then closed). Then the polling
  // of the type starts (types 7, 12 and 17; 17 asks for the scale factor
  // first).
  bool SetupPort(const std::string& Port, int Baud, int DataBits, const std::string& ParityName,
                 bool Open, int ScaleType);

  // A test line of the type (see ScaleLines.h), type 17 with this form's
  // address and scale factor.
  std::string BuildSimLine(bool Stable, int Type, double Weight) const;
  // The framed Modbus ASCII request.
  static std::string BuildModbusFrame(const TModbusMsg& Msg);

  // ---- readings ------------------------------------------------------------------
  // Whole seconds (rounded) since the reading became stable; 0 when not.
  int StableSeconds() const;
  double LastWeight() const { return lastWeight_; }
  double LastStableWeight() const { return lastStableWeight_; }
  bool LastStable() const { return lastStable_; }
  double LastReadingTime() const { return lastReadingTime_; }
  double StableSince() const { return stableSince_; }
  // The recognised scale's name (empty until recognised).
  const std::string& ScaleName() const { return scaleName_; }
  int ScaleType() const { return scaleType_; }
  // The last raw line from the port, as it came.
  const std::string& LastRawLine() const { return lastRawLine_; }
  // All lines counted (restarts at 1000 above 2,000,000).
  std::int32_t LineCount() const { return lineCount_; }
  const TVektStable& Ring() const { return *ring_; }

  // ---- settings as kept ------------------------------------------------------------
  const std::string& PortName() const { return portName_; }
  int Baud() const { return baud_; }
  int DataBits() const { return dataBits_; }
  const std::string& ParityName() const { return parityName_; }
  int SegAddress() const { return segAddress_; }
  void SetSegAddress(int Address) { segAddress_ = Address; }
  int SegFactor() const { return segFactor_; }
  // 1 while the scale-factor register is being asked for, else 0.
  int SegQueryState() const { return segQueryState_; }
  const std::string& SettingsFile() const { return settingsFile_; }

  // ---- logging -------------------------------------------------------------------
  bool Logging() const { return logging_; }
  // The received lines, each followed by CR LF, while logging is on
  // (bounded: above 2,000,000 characters cut to the first 1,000,000).
  const std::string& LogText() const { return logText_; }

  // ---- handlers --------------------------------------------------------------------
  void FormDestroy();        // closes the port
  void BtnSetupClick();      // the port dialog; writes the settings file
  void BtnOKClick();         // modal result OK; closes the form when not modal
  void BtnCloseClick();      // closes the form
  void ComPort1ReceiveCallBack(const std::string& Data);  // one line
  void TimeoutInitTimer();   // "CP" CR LF and "P" in turn while the type is 0
  void PollingTimerTimer();  // one poll of types 7, 12 and 17
  void ZeroTimerTimer();     // a zero reading after 1/3 s of silence (12, 13)
  void SimTimerTimer();      // feeds " 1001.0 kg"
  void BtnsimulateClick();   // starts or stops the simulation
  void CLoggingClick();      // starts (clearing) or stops the log
  void BtnShowLoggingBufClick();  // the log text to the clipboard

  // ---- test seam ---------------------------------------------------------------------
  // Replaces the clock (seconds, any origin above 0); empty restores the
  // steady clock of the machine.
  void SetClock(std::function<double()> NowSeconds);
  double Now() const;
  // One line through the line handling as if the port had sent it.
  void FeedLine(const std::string& Raw) { ComPort1ReceiveCallBack(Raw); }

 protected:
  // The edit that shows readings (EBrutto unless a descendant points it
  // elsewhere).
  TMyEdit* TargetEdit() const { return target_; }
  void SetTargetEdit(TMyEdit* Edit) { target_ = Edit; }
  // Steps 13-15 of the line handling for a weight: ring, stability,
  // NewWeight, last weight.
  void TakeReading(double Weight, bool Stable);
  // The judging of one trimmed line by the form's type; exceptions are
  // logged with the form's texts and reject the line.
  bool IsInputValid(const std::string& Line);
  bool IsWeightStable(const std::string& Line);
  std::string GetKgStr(const std::string& Line);
  double GetKg(const std::string& Line);
  void closeEvent(QCloseEvent* Event) override;
  // Lays the base's controls along the bottom at Y: the buttons of Left
  // (each with its fixed width; the captions change with the language)
  // from the left edge, then the setup, simulate and log buttons and the
  // log check box; Close and OK at their own x. The form is sized to Width.
  void PlaceBottomRow(int Y, std::initializer_list<std::pair<TMyBitBtn*, int>> Left, int CloseX,
                      int OkX, int Width);

 private:
  void StartPolling();
  void Recognised(int Type, std::size_t Len);
  void HandleSegFactorReply(const std::string& Raw);
  TScaleLineParams LineParams() const;

  std::string settingsFile_;
  std::string portName_ = "COM1";
  int baud_ = 2400;
  int dataBits_ = 8;
  std::string parityName_ = "NONE";
  int scaleType_ = 0;
  int segAddress_ = kDefaultSegAddress;
  int segFactor_ = 0;
  int segQueryState_ = 0;

  std::string scaleName_;
  std::int32_t lineCount_ = 0;
  std::int32_t unknownCount_ = 0;
  int promptStep_ = 0;

  double lastWeight_ = 0;
  double lastStableWeight_ = 0;
  double lastReadingTime_ = 0;
  double stableSince_ = 0;
  bool lastStable_ = false;
  double created_ = 0;
  double simStart_ = 0;
  std::string lastRawLine_;

  TMyEdit* target_ = nullptr;
  bool logging_ = false;
  std::string logText_;
  std::unique_ptr<TVektStable> ring_;
  std::function<double()> clock_;
};

// Shows Control's text in the scale displays' large bold type, PixelSize
// pixels high.
void ShowLarge(QWidget* Control, int PixelSize);

// Sends "R" on the form's port when its scale is of type 7 (the belt
// scale's read command); nothing for other types or no form.
void SendScalePoll(TVektFormBase* Form);
