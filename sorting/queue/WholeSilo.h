#pragma once
// A silo graded as one batch and shared out over its producers afterwards.
//
// TWholeSilo holds the producers' shares of the silo: one entry per
// movement of fruit into it, in the order the fruit went in (the order it
// comes out of the silo onto the grading line), with the delivery and the
// kg. While the silo runs, the sorted kg say whose fruit is on the line
// (FindProducerAtKg); at the end each producer gets a sorting of his own
// with the exits' kg in proportion to his kg (WholeSiloShareSorting).
//
// TSorteringFordelSilo is the dialog that shows the shares before they are
// stored; the operator may change the "Sortert kg" of a producer.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "records/deliveries/LeveringRecord.h"
#include "records/sorting/SorteringRecord.h"
#include "ui/forms/UMyLanForm.h"

class TStrFpList;
class TView;

class TWholeSilo {
 public:
  struct TEntry {
    std::int32_t Movement = 0;  // the silo movement in
    std::int32_t Delivery = 0;  // the delivery whose fruit went in
    std::int32_t Kg = 0;        // kg of the movement, rounded
  };

  explicit TWholeSilo(std::int32_t SiloFp = 0) : SiloFp(SiloFp) {}

  // The silo's entries from the server (the silo-movement list for a silo
  // graded whole); null when the list could not be read.
  static std::unique_ptr<TWholeSilo> Create(std::int32_t SiloFp);
  // The entries of such a list: sorted by its first column, each line's
  // record number the movement, column 1 the delivery, column 2 the kg.
  void LoadFromList(TStrFpList& List);

  // Appends an entry; its index.
  int AddEntry(std::int32_t Movement, std::int32_t Delivery, std::int32_t Kg);
  int Count() const { return static_cast<int>(entries_.size()); }
  // The entry whose share holds Kg sorted kg: going through the entries in
  // order and adding up their kg, the first whose running sum exceeds Kg.
  // False when Kg is not below the total.
  bool FindProducerAtKg(std::int32_t Kg, std::int32_t& Delivery) const;
  std::int32_t DeliveryFp(int Index) const;
  std::int32_t EntryKg(int Index) const;
  void GetEntry(int Index, std::int32_t& Movement, std::int32_t& Kg, std::int32_t& Delivery) const;
  std::int32_t TotalKg() const;

  std::int32_t SiloFp = 0;
  std::string SiloName;
  // The delivery whose turn in the queue was last closed (closed once).
  std::int32_t ClosedDelivery = 0;

 private:
  std::vector<TEntry> entries_;
};

// A whole number of kg from a kg value: the nearest, halves to the even
// number.
std::int32_t WholeKg(double Kg);

// A producer's share of the sorted kg: SortedKg / TotalKg x EntryKg (0 when
// the total is 0).
double WholeSiloShare(double SortedKg, std::int32_t TotalKg, std::int32_t EntryKg);

// The sorting of one producer of a whole silo: a copy of Running with the
// delivery's producer and groups, the silo kg as kg in, the delivery as the
// only entry, the note saying so (SiloName, SiloKg, SortedKg, then the
// internal comment Memo2), and every exit's kg (and its original kg) in the
// proportion LineSortedKg / TotalSortedKg; the sums recalculated.
TSorteringRecord WholeSiloShareSorting(const TSorteringRecord& Running,
                                       const TLeveringRecord& Delivery, const std::string& SiloName,
                                       double SiloKg, double LineSortedKg, double TotalSortedKg,
                                       const std::string& Memo2);

// The dialog "Fellessortering fra silo": one line per producer (name,
// delivery number, silo kg, sorted kg), the last column editable.
class TSorteringFordelSilo : public TMyLanForm2 {
  Q_OBJECT
 public:
  explicit TSorteringFordelSilo(QWidget* Owner = nullptr);

  // One line: the delivery is read (kept for the share); false when it
  // cannot be read, and nothing is added.
  bool AddLine(std::int32_t DeliveryFp, double SortedKg, std::int32_t SiloKg);

  struct TLine {
    TLeveringRecord Delivery{};
    std::int32_t SiloKg = 0;
    double SortedKg = 0;
  };
  // The lines with the sorted kg as the cells show them now; false with
  // Bad naming the producer when a cell holds no number.
  bool ReadLines(std::vector<TLine>& Lines, std::string& Bad) const;

  TView* View1 = nullptr;

 private:
  std::vector<TLine> lines_;
};
