#pragma once
// TFeltEksportDlg: the field and tree data of one sales organisation for
// the buyer's fruit-plan service. The server composes the XML document
// ("Felt" function 2003); the dialog keeps it as text, writes it byte for
// byte to "TMP/BV_TREDATA_yyyymmdd.XML", lists the fields left out, copies
// it to the clipboard and sends it to the service's operation "data".
//
// The service: SOAP 1.1, document style, through the one SOAP client of
// platform/net (HTTP POST, https with the certificate checked against the
// system's certificates, plain http only on this machine). The address of
// the buyer's web server and the service's target namespace are settings
// without defaults ("CONFIG/FruktPlan.cfg", keys Address and Namespace);
// the service lives at the fixed path FruitPlanServicePath on that server.
// While either is empty the send button says so and sends nothing.

#include <QString>

#include <cstdint>
#include <string>

#include "ui/forms/UMyLanForm.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class TFKLookup;

inline constexpr const char* FruitPlanServicePath = "/menystyring/fruktplan/fruktplan/ws_fruktplan.asmx";

struct TFruitPlanSettings {
  std::string Address;    // the buyer's web server, "https://host" (a path of its own is kept)
  std::string Namespace;  // the service's target namespace
  std::int32_t ConnectTimeoutMs = 30000;
  std::int32_t SendTimeoutMs = 60000;
  std::int32_t ReceiveTimeoutMs = 120000;
};

// The settings in force: read from the settings file at the first call
// unless they were set.
const TFruitPlanSettings& FruitPlanSettings();
void SetFruitPlanSettings(const TFruitPlanSettings& Settings);
// The service's address: the server address, its trailing "/" dropped,
// followed by FruitPlanServicePath (an address that already names a path
// ending in ".asmx" is taken as it stands).
std::string FruitPlanServiceUrl(const std::string& Address);
// "TMP/BV_TREDATA_" + the day as yyyymmdd + ".XML" below the working folder.
std::string FruitPlanFileName(std::int32_t Day);

class TFeltEksportDlg : public TMyLanForm {
  Q_OBJECT
 public:
  explicit TFeltEksportDlg(QWidget* Owner);

  TFKLookup* FKSalgsOrg;           // "1. Velg organisasjon"
  QPushButton* BtnKontroller;      // "Kontroller felter"
  QPushButton* BtnLagEksport;      // "Lag eksportdata"
  QPushButton* BtnEksporter;       // "Eksporter til Zidezoreveduz"
  QPushButton* BtnKopier;          // "Kopier"
  QPushButton* BtnLukk;            // "Lukk"
  QLabel* LInfo;                   // the counts of the last export, the sending
  QPlainTextEdit* Memo;            // the XML document, then the service's answer

  // The file the last export wrote (empty before one).
  const std::string& LastFile() const { return lastFile_; }

 private:
  void CheckFields();
  void CreateExportData();
  void SendToService();
  // The send button's caption and tip follow the settings.
  void ShowSendState();

  std::string lastFile_;
  // The text last put into the memo, and how the memo gave it back.
  std::string document_;
  QString shown_;
};
