#pragma once
// The waybill overview: the waybills of a period, of one customer and one
// packing house, and what follows the packing of a waybill: print it, e-mail
// it as PDF, its details, pallets, producers and transport labels, mark it
// as sent (which locks it), unlock it, cancel it, change who delivers or
// handles it, remove its send status, and the despatch advice and the
// pallet-pool report (WaybillDispatch.h).
//
// Opened from the main menu and the command word (customer P2, period P3
// to P4; 0 for none) and from the link-pallets form.

#include <cstdint>
#include <string>
#include <vector>

#include "ui/forms/udBForm.h"

class QLabel;
class QMenu;
class TMyDate;
class TMyEdit;
class TPakkeriCombo;
struct TFraktBrevRecord;
struct TScreenArgs;

// The period the overview opens with, from the days given (0: not given)
// and today: from 0 becomes the first of this month, to 0 the 31st of
// December of this year; a period shorter than 7 days starts 7 days before
// its last day.
void WaybillOverviewPeriod(std::int32_t Today, std::int32_t& FromDay, std::int32_t& ToDay);

class TFraktBrevOversikt : public TdBForm {
  Q_OBJECT
 public:
  TFraktBrevOversikt(QWidget* Owner, const TScreenArgs& Args);

  // ---- controls ----
  TMyEdit* EMedlem = nullptr;
  TMyDate* Date1 = nullptr;
  TMyDate* Date2 = nullptr;
  TMyBitBtn* BtnUpdate = nullptr;
  QLabel* LPakkeri = nullptr;
  TPakkeriCombo* ComboPakkeri = nullptr;
  TMyBitBtn* BtnResetEDIItemDate = nullptr;
  TMyBitBtn* BtnPrintFraktBrev = nullptr;
  TMyBitBtn* BtnEmailFraktBrev = nullptr;
  TMyBitBtn* BtnPrintDetaljer = nullptr;
  TMyBitBtn* BtnAllePaller = nullptr;
  TMyBitBtn* BtnVisProdusenter = nullptr;
  TMyBitBtn* BtnPrintTrnasportLapp = nullptr;
  TMyBitBtn* BtnEDIOrdreSeddel = nullptr;
  TMyBitBtn* BtnPallePool = nullptr;
  TMyBitBtn* BtnMarkAsSent = nullptr;
  TMyBitBtn* BtnDiv = nullptr;

  // ---- state ----
  std::int32_t CustomerFp() const { return customerFp_; }
  std::int64_t PakkeriFilterGln() const { return gln_; }
  // The list's filter text: "|" and the packing-house GLN.
  std::string ListFilter() const;
  void Refresh();
  // The tools menu as the button shows it (built each time).
  QMenu* BuildToolsMenu();

  // ---- operations ----
  void ChooseCustomer();
  void PakkeriChosen();
  void Print();
  void Email();
  void Details();
  void ShowPallets();
  void PrintProducers();
  void PrintTransportLabels();
  void MarkAsSent();
  void Cancel();
  void Unlock();
  void SetDeliveredBy();
  void SetHandledBy();
  void RemoveSendStatus();
  void SendDespatchAdvice();
  void ReportPalletPool();

  void FormMessage(TViewButtonMsg& Msg) override;

 private:
  // Saves a waybill read with lock and puts the line the server returns in
  // its row; false (the record unlocked) when the save failed.
  bool SaveWaybill(TFraktBrevRecord& Waybill, std::int32_t Row);
  // The row of a record number in the list; -1 when not listed.
  std::int32_t RowOf(std::int32_t Fp) const;
  // The rows and record numbers of the selected lines.
  std::vector<std::pair<std::int32_t, std::int32_t>> Selected() const;
  bool OneSelected(std::int32_t& Row, std::int32_t& Fp);
  void ChangePakkeri(bool Supplier);

  std::int32_t customerFp_ = 0;
  std::int64_t gln_ = 0;
  std::int16_t viewNo_ = 1;
  bool building_ = true;
};

// Registers the screens "TFraktBrevOversikt" and "TFraktbrevPalleOversikt".
void RegisterWaybillOverviewScreens();
