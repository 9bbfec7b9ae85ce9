#pragma once
// The pallets of one waybill (opened from the waybill overview) or all
// pallets in store and on waybills not yet sent (opened from the main
// menu): loading staff give the selected pallets a tour (car) number, a
// loading track, a pallet type, a production or sent date, and print the
// tour list of one load. Every refresh asks the server for duplicated
// pallets; the list can refresh itself every minute and be saved as CSV on
// each refresh.
//
// Screen arguments: the view type (1007 for one waybill's pallets, 1009 for
// the house) and format, and P2 the waybill's record number (0: none).

#include <cstdint>
#include <string>
#include <vector>

#include "ui/forms/udBForm.h"

class QLabel;
class QMenu;
class QTimer;
class TFKLookup;
class TMyCheck;
class TPakkeriCombo;
class TPrint;
struct TScreenArgs;

class TFraktbrevPalleOversikt : public TdBForm {
  Q_OBJECT
 public:
  TFraktbrevPalleOversikt(QWidget* Owner, const TScreenArgs& Args);
  ~TFraktbrevPalleOversikt() override;

  // ---- controls ----
  TFKLookup* FKSalgOrg = nullptr;
  TFKLookup* FKHovedGruppe = nullptr;
  TFKLookup* FKUnderGruppe = nullptr;
  QLabel* LPakkeri = nullptr;
  TPakkeriCombo* ComboPakkeri = nullptr;
  TMyBitBtn* BtnUpdate = nullptr;
  TMyCheck* CAutoUpdate = nullptr;
  TMyCheck* CSaveAsCSV = nullptr;
  TMyBitBtn* BtnSetTurNr = nullptr;
  TMyBitBtn* BtnSetSpor = nullptr;
  TMyBitBtn* BtnPrintTurListe = nullptr;
  TMyBitBtn* BtnSetPalleType = nullptr;
  TMyBitBtn* BtnDiv = nullptr;
  // The automatic refresh (every 60000 ms while CAutoUpdate is checked); a
  // test may shorten its interval.
  QTimer* TimerAutoupdate = nullptr;

  // ---- state ----
  std::int32_t WaybillFp() const { return waybillFp_; }
  std::string ListFilter() const;
  // How many refreshes ran (for the status and the tests of the timer).
  int Refreshes() const { return refreshes_; }
  // The tour list of the last "Turliste" (its preview), null before.
  TPrint* LastTourList() const { return lastTourList_; }
  void Refresh();
  QMenu* BuildToolsMenu();

  // ---- tools ----
  void SetTourNumber();
  void SetTrack();
  void SetPalletType();
  void SetDateProduced();
  void SetDateSent();
  void SetGs1Prefix();
  void ExportData();
  void PrintTourList();

  void FormMessage(TViewButtonMsg& Msg) override;

 private:
  std::int16_t viewType_ = 1009;
  std::int16_t viewNo_ = 1008;
  std::int32_t waybillFp_ = 0;
  std::int64_t gln_ = 0;
  bool building_ = true;
  int refreshes_ = 0;
  TPrint* lastTourList_ = nullptr;
};
