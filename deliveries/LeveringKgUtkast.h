#pragma once
// Two plain delivery screens beside the analyses:
//
//   TBAMA_Overfor_KgUtkast   the discarded kg per sorted delivery and the
//                            transfer file of those kg for the wholesaler
//                            ("AVREKNING/GH-Utkast_<stamp>.txt");
//   TLeveringVegdOversikt    the weighing queue of one grading machine,
//                            refreshed every 2 seconds.

#include <cstdint>
#include <string>
#include <vector>

#include "ui/forms/UMyLanForm.h"

class QTimer;
class TFKLookup;
class TMyBitBtn;
class TMyDate;
class TMyEdit;
class TMyLabel;
class TView;

// The installation setting (Installation.cfg in the settings folder) that
// holds the wholesaler's item number of discarded fruit; shipped empty.
inline constexpr const char* kDiscardedItemNoSetting = "UtkastVarenr";
// The setting's value, trimmed; empty when the file or the key is missing.
std::string DiscardedItemNo();

// One line of the transfer file (the ten fields joined by ";", the last
// one empty).
struct TKgUtkastLine {
  std::string PakkeriNr;     // the sales organisation's packing-house number
  std::string FolgeseddelNr; // the delivery-note number
  std::string ProdusentNr;   // the member's number in the sales organisation
  std::string VareNr;        // the wholesaler's item number
  double Kg = 0;
  std::string Dato;          // the delivery-note date as the list shows it
  std::string Kommentar;
};
// The header line of the transfer file.
std::string KgUtkastHeader();
// A data line: "." as decimal separator, one decimal, no grouping.
std::string KgUtkastLineText(const TKgUtkastLine& Line);
// The whole file in code page 1252: the header and the lines, each ended by
// CR LF.
std::string KgUtkastFileBytes(const std::vector<TKgUtkastLine>& Lines);

class TBAMA_Overfor_KgUtkast : public TMyOverlappedForm {
  Q_OBJECT
 public:
  explicit TBAMA_Overfor_KgUtkast(QWidget* Owner);

  TMyDate* Date1;
  TMyDate* Date2;
  TFKLookup* FKHovedGruppe;
  TFKLookup* FKSalgOrg;
  TMyEdit* EAnmerk;
  TMyBitBtn* BtnUpdate;
  TMyBitBtn* BtnLagFil;
  TView* View1;

  std::string ListFilter() const;
  // "Oppdater": nothing while the sales organisation or the main group is
  // blank.
  void RefreshList();
  // "Lag fil": the file written (its local path), empty when none was.
  std::string BtnLagFilClick();
  // The last file written; empty before.
  const std::string& LastFile() const { return lastFile_; }

 private:
  std::string lastFile_;
};

class TLeveringVegdOversikt : public TMyOverlappedForm {
  Q_OBJECT
 public:
  // Timer: the timer whose ticks refresh the queue (a test gives its own);
  // null: a timer of the form's own, every 2000 ms while the form is open.
  explicit TLeveringVegdOversikt(QWidget* Owner, QTimer* Timer = nullptr);

  TFKLookup* FKMaskin;
  TView* View1;
  TMyBitBtn* BtnPrint;
  QTimer* Timer1;

  void RefreshList();
  // How many times the queue was asked for.
  int Refreshes() const { return refreshes_; }

 private:
  int refreshes_ = 0;
};

// Registers "TBAMA_Overfor_KgUtkast" and "TLeveringVegdOversikt"; part of
// RegisterDeliveryAnalysisScreens.
void RegisterDiscardedKgScreens();
