#pragma once
// TSorteringManuell: grading by hand at a table, without a grading machine.
// The operator types the kg of each price group on the exit rows and saves
// the batch with "Lagre sortering (manuellt)"; the grading queue form keeps
// the batch, the exit rows, finishing and the report, but this line reads
// no machine and follows no queue: its tick only recalculates the totals
// and the state of the save button, and the sorting is written once, when
// the batch is saved (no lock is held while the kg are typed).
//
// The price groups on the rows are remembered per main group and sub group
// in "SORTCONFIG\PrisGrupper_<main>-<sub>.CFG" (the record numbers of rows
// 1-26); without that file the rows take the server's price-group list.
//
// The delivery overview's "Sorter" opens the screen "TSorteringManuell"
// with the chosen deliveries' record numbers; the store list's "Sorter"
// hands its batch (deliveries, crates at their positions, kg and text) to
// the hook StoreSortManual. Both are set by RegisterSortingManual().

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "sorting/manual/ManualSortCalc.h"
#include "sorting/queue/SorteringBaseQueForm.h"

struct TStoreSortBatch;

class TSorteringManuell : public TSorteringBaseQueForm {
  Q_OBJECT
 public:
  explicit TSorteringManuell(QWidget* Owner = nullptr);

  TMyBitBtn* BtnClrGroups = nullptr;  // "Fjern klasser"
  TMyBitBtn* BtnGetGroups = nullptr;  // "Hent klasser"

  // ---- machine operations ----
  // The price-group and kg fields of all 26 rows editable, the mean
  // weights read-only.
  bool InitMachine() override;
  void LoadExitPriceGroups() override;
  void FinishLotHook() override;
  // Refuses to save while a row's kg is not a number (the field is shown
  // with the reason and keeps what was typed).
  void FinishSortering() override;

  // ---- price groups of the rows ----
  // The rows' price groups from the file of the main and sub group shown,
  // else from the server; every kg field "0.00".
  void LoadPriceGroupFile();
  // "Hent klasser": the rows' price groups from the server's list.
  void LoadPriceGroupsFromServer();
  // The rows' price groups into the file of the running sorting's groups.
  void SavePriceGroupFile();
  // "Fjern klasser": every row without price group, kg "0.00".
  void ClearPriceGroups();

  // ---- opening ----
  // Adds the deliveries (record numbers, in order) to the batch: each is
  // read, a delivery sorted already this year is told as information, the
  // first starts the batch with its member and the others are added (at
  // most five in all). The number of deliveries in the batch.
  int AddDeliveries(const std::vector<std::int32_t>& DeliveryFps);
  // The store list's batch: its deliveries with the crates standing at
  // their positions, the crate and kg totals and the text in both memos.
  int TakeStoreBatch(const TStoreSortBatch& Batch);

 protected:
  void showEvent(QShowEvent* Event) override;

 private:
  // Every row emptied: no price group, kg "0.00".
  void EmptyRows();
  // Puts a price group on a row (1-26) and into the running sorting.
  void SetRowGroup(int Row, std::int32_t Fp, const std::string& Name, std::int32_t Klasse);
  // The server's list for the groups shown, as the rows read it; false when
  // it could not be read.
  bool ReadGroupList(std::vector<TManualPriceGroupLine>& Lines);
  // A typed price-group name: looked up in the main group and put on the
  // row, or refused with a message and the row's group shown again.
  void PriceGroupTyped(int Row);
  // "Levering n allerede pakket <date>" when the delivery was sorted
  // already this year.
  void TellIfSorted(const TLeveringRecord& Delivery);
  // The first delivery starts the batch with its member, a later one is
  // added; false when the batch is full.
  bool AddToBatch(const TLeveringRecord& Delivery);
  void ManualTick();
  // The price-group name each row shows for its group (a typed name that
  // differs is looked up).
  std::array<std::string, QueueExitRows> shownNames_{};
};

// Registers the screen "TSorteringManuell" and sets the store list's hook
// StoreSortManual.
void RegisterSortingManual();
