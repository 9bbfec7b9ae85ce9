#pragma once
// The camera window at the grading line (TIPCamWin): pictures from a
// network camera that looks at the fruit on one grading machine, filed in
// the document archive under the delivery being graded.
//
// Every 2 seconds the window asks the server for the chosen machine's
// status (sorting function 2009) and so knows the producer, the delivery and
// the batch's progress; pictures come from a reader thread (IPCamReader.h);
// every 4 seconds the automatic storing looks whether the batch's progress
// or the time since the last picture asks for one (IPCamCalc.h). Both
// timers run on the user-interface thread and are stopped while their tick
// runs. The timers' intervals and the clock can be set by the caller.
//
// The settings are "CONFIG\IPCam.cfg" (IPCamSettings.h), read when the
// window is made and written when it closes. The camera's credentials go
// only over https, or over plain http to this machine.

#include <QByteArray>
#include <QImage>

#include <cstdint>
#include <functional>
#include <string>

#include "foundation/entity/dBView.h"
#include "records/deliveries/LeveringRecord.h"
#include "records/labels/GradingStatusRecord.h"
#include "sorting/camera/IPCamSettings.h"
#include "ui/forms/UMyLanForm.h"

class QComboBox;
class QLabel;
class QProgressBar;
class QScrollArea;
class QTabWidget;
class QTimer;
class TFKLookup;
class TIPCamReader;
class TMyBitBtn;
class TMyCheck;
class TMyEdit;
class TMyLabel;

// The intervals of the window's two timers, in milliseconds.
struct TIPCamTiming {
  int StatusMs = 2000;   // the machine's status
  int StoreMs = 4000;    // automatic storing
  int ConnectTimeoutMs = 5000;   // of each snapshot request
  int TimeoutMs = 15000;
};

class TIPCamWin : public TMyOverlappedForm, public TEntityWindow {
  Q_OBJECT
 public:
  explicit TIPCamWin(QWidget* Owner = nullptr, TIPCamTiming Timing = {});
  ~TIPCamWin() override;

  // The clock of the storing rules (date-time values); empty: the system's.
  void SetClock(std::function<double()> Clock);

  // ---- controls -------------------------------------------------------------
  TMyLabel* LProducer = nullptr;          // "(Data fra sorteringsmaskin-vegekø)"
  QProgressBar* Progress = nullptr;
  TFKLookup* FKMaskin = nullptr;          // "Sorteringsmaskin vegekø", category "SM"
  QTabWidget* Pages = nullptr;            // "Normal", "Oppsett"
  // "Normal"
  TMyCheck* CAuto = nullptr;              // "Hent bilde automatisk"
  TMyEdit* EDelay = nullptr;              // "sekunder mellom hvert bilde"
  TMyBitBtn* BtnTmp = nullptr;            // "Ta bilde til tmp katalog"
  TMyBitBtn* BtnSaveLev = nullptr;        // "Ta bilde og lagre mot levering"
  TMyBitBtn* BtnOpenTmp = nullptr;        // "Åpne tmp katalog"
  TMyBitBtn* BtnShowPictures = nullptr;   // "Vis bilder"
  // "Oppsett"
  QComboBox* CBUrl = nullptr;             // the picture address with the presets
  TMyEdit* EUser = nullptr;
  TMyEdit* EPassword = nullptr;           // masked
  TMyCheck* CFitToView = nullptr;         // "Tilpass skjermbilde"
  TMyBitBtn* BtnTest = nullptr;           // "Test (hent et bilde)"
  TMyCheck* CAutoSaveLev = nullptr;       // "Lagre bilder automatisk mot levering"
  TMyEdit* EAntBilder = nullptr;          // "Minimum ant bilder" ... "pr levering"
  TMyEdit* EMinutt = nullptr;             // "Lagre minimum hvert" ... "minutt"
  TMyCheck* CAutoStart = nullptr;         // "Autostart"
  // The picture, in a scroll box filling the rest of the window.
  QScrollArea* PictureBox = nullptr;
  QLabel* Picture = nullptr;
  QTimer* StatusTimer = nullptr;
  QTimer* StoreTimer = nullptr;

  // ---- state ------------------------------------------------------------------
  TGradingStatus Status{};                // the machine's last status
  std::int32_t LastLeveringNr = 0;        // the last delivery number seen
  TLeveringRecord Levering{};             // the delivery on the machine (RecNo 0: none)
  std::int32_t FolderFp = 0;              // the delivery's archive folder (0: not looked up)
  std::string FolderText;
  double LastStoredTime = 0;              // date-time of the last stored picture (0: none)
  std::int32_t LastStoredProgress = 0;    // progress (%) at the last stored picture
  std::string LastPicturePath;            // local path of the last picture stored
  QImage Shown;                           // the picture shown, and its JPEG bytes
  QByteArray ShownJpeg;

  // The running reader thread; null when none.
  TIPCamReader* Reader() const { return reader_; }
  // The settings as the controls hold them.
  TIPCamSettings CurrentSettings() const;

  // The timers' work.
  void StatusTick();
  void StoreTick();
  // "Ta bilde og lagre mot levering": stores the shown picture against the
  // delivery; true when it was filed.
  bool StoreShownPicture();

 protected:
  void FormShow() override;
  void FormClose(TCloseAction& Action) override;

 private:
  void ApplySettings(const TIPCamSettings& Settings);
  // Starts a reader with this pause (negative: one picture); false, and the
  // user told why, when the address may not carry the credentials.
  bool StartReader(std::int32_t PauseMs);
  void StopReader();
  void ReaderEnded(TIPCamReader* Reader);
  void ShowPicture(TIPCamReader* Reader);
  void AutoToggled(bool On);
  void TestClick();
  void TmpClick();
  void OpenTmpClick();
  void ShowPicturesClick();
  void UrlDropDown();
  void UrlChosen(int Index);
  bool EnsureFolder();
  double Now() const;
  void WriteSettingsOnce();

  TIPCamTiming timing_;
  std::function<double()> clock_;
  TIPCamReader* reader_ = nullptr;
  bool settingsWritten_ = false;
  bool choosingPreset_ = false;
};
