#pragma once
// TSorteringCelox: the grading line of a Celox grader. The grader pushes
// its data: it connects to the line's TCP server and sends a program packet
// (the classes and their outlets), product lists (the fruit graded since
// the last list) and utilisation reports. The form stores every packet in
// "TMP", puts the program's class names on the exit rows, adds the graded
// kg of each product list to them and answers every packet with "A". The
// rest of the batch cycle is the grading queue form's.
//
// The setup page holds the port ("Celox port"), the admitted grader
// addresses ("CeloxAllowedHosts"; empty admits only this machine) and a
// test panel that sends sample packets to the line's own server.

#include <QPointer>
#include <QStringList>

#include <array>
#include <string>

#include "sorting/celox/CeloxProtocol.h"
#include "sorting/queue/SorteringBaseQueForm.h"

class QPlainTextEdit;
class QTcpSocket;
class TCeloxServer;

inline constexpr int CeloxDefaultPort = 5003;

class TSorteringCelox : public TSorteringBaseQueForm {
  Q_OBJECT
 public:
  explicit TSorteringCelox(QWidget* Owner = nullptr);
  ~TSorteringCelox() override;

  // The Celox form opened last (null when it has been closed).
  static TSorteringCelox* LastOpened();

  // ---- controls ----
  TMyGroup* GCelox = nullptr;
  TMyEdit* ECeloxPort = nullptr;          // "Celox port"
  TMyEdit* ECeloxAllowedHosts = nullptr;  // "CeloxAllowedHosts"
  TMyGroup* GSocketTest = nullptr;        // the test panel (users of level 10 and above)
  TMyEdit* EAntTreads = nullptr;          // "No of Sockets"
  TMyEdit* ETestCeloxIP = nullptr;
  TMyEdit* ETestCeloxPort = nullptr;
  QPlainTextEdit* MemoCeloxText = nullptr;
  TMyBitBtn* BtnTestCelox = nullptr;      // "Test Celox receiver"
  TMyBitBtn* BtnCloseSocket = nullptr;    // "Close Socket"
  TMyBitBtn* BtnProgram = nullptr;        // "Program"
  TMyBitBtn* BtnProduktList = nullptr;    // "ProduktList"
  TMyBitBtn* BtnClr = nullptr;            // "Clr"
  TMyCheck* CAutoRead = nullptr;          // "Autoread files in TEST"
  TMyEdit* EAutoInterval = nullptr;       // "Interval (ms)"
  TMyEdit* EAutoFilStartNr = nullptr;     // "Start med fil nr"
  TMyEdit* EAutoFilStoppNr = nullptr;     // "Stop after"
  QTimer* TimerAutoRead = nullptr;
  TMyBitBtn* BtnSendTestProgramData = nullptr;  // "Dekod filer" (developer user only)

  // ---- state ----
  // Date-time of the last packet handled; 0 after InitMachine.
  double LastPacketTime = 0;
  // The classes the last program packet put on rows 1-26.
  std::array<TCeloxClass, CeloxExitRows> RowClasses{};
  TCeloxServer* Server = nullptr;
  QTcpSocket* ClientSocketTest = nullptr;
  QStringList ReplayFiles;
  int ReplayPos = 0;

  // ---- machine operations ----
  void ReadMachineSettings(TIniFile& File) override;
  void WriteMachineSettings(TIniFile& File) override;
  bool InitMachine() override;
  bool ConnectMachine() override;
  bool PrepareNextLot() override;
  bool ReadProgramAndExits() override;
  bool ReadResults() override;
  bool ResetResults() override;

  // ---- packets ----
  // Handles one packet text; with Save it is stored in "TMP" first. A text
  // that is no JSON object is logged and dropped.
  void HandleMsg(const std::string& Text, bool Save);
  void DecodeProgramList(const TCeloxJson& Packet);
  void DecodeProductList(const TCeloxJson& Packet);
  // The program packets stored within the last 4 hours, oldest first,
  // handled again without storing; returns how many.
  int ReapplyRecentPrograms();
  // The silence check of the tick; true when the server was reopened.
  bool CheckSilence();
  // Deletes stored packets ("Celox*" in TMP and below) written before the
  // start of yesterday; returns how many in TMP itself (done on first show).
  int DeleteOldPackets();
  // The port the server listens on (0 when closed).
  quint16 ListeningPort() const;
  // The folder packets are stored in and re-read from ("TMP").
  std::string TmpFolder = "TMP";
  std::string TestFolder = "TEST";

  // ---- test panel ----
  // Compresses and frames the memo's text and sends it to the test host and
  // port; true when the grader's "A" came back within a second.
  bool SendTestPacket();
  void CloseTestSocket();
  void BtnProgramClick();
  void BtnProduktListClick();
  void BtnClrClick();
  void CAutoReadClick();
  void TimerAutoReadTimer();
  void BtnSendTestProgramDataClick();

 protected:
  void showEvent(QShowEvent* Event) override;
  void closeEvent(QCloseEvent* Event) override;

 private:
  void BuildCeloxControls();
  void ApplyAllowedHosts();
  void ShowConnections(int Count);
  void StorePacket(const std::string& Text, const std::string& PacketType);
  void CeloxTick();
  bool shownCelox_ = false;
};

// Registers the Celox line's screen ("TSorteringCelox").
void RegisterCeloxScreens();
// Registers the Celox line's form for the layout check.
void RegisterCeloxFormsForLayout();
