#pragma once
// The bookkeeping of the goods receipt's "Lager" tab: where the crates and
// kg of a delivery stand. Rows 1-5 are the store parts (room, position,
// crates, kg, out date, comment), row 6 the crates and kg still at the
// producer, row 7 the sums of rows 1-6. The form keeps its edits in line
// with the delivery's crates through these rules while the user types, so
// that the save checks (crates within 1.5, kg within 1.5, bulk kg within
// 0.1) pass in the ordinary case.
//
// Qt-free: the form copies its edits into a TStoreSheet, runs a rule and
// copies the sheet back (edits that have the focus are left alone).

#include <array>
#include <cstdint>

namespace store {

inline constexpr int kParts = 5;      // store parts: rows 1-5
inline constexpr int kAtProducer = 6; // row 6
inline constexpr int kSumRow = 7;     // row 7

// Changed-row arguments of Distribute besides the rows 1-6.
inline constexpr int kCratesTyped = 0;  // the delivery's crate count was typed
inline constexpr int kRecompute = -1;   // recompute from the figures

struct TStoreRow {
  double Crates = 0;
  double Kg = 0;
};

// What the rules change of the received and out-of-store dates.
enum class TReceivedAction { Keep, Clear, StampNow };

// The rows as the form shows them; Rows[0] is unused so that Rows[n] is row n.
struct TStoreSheet {
  std::array<TStoreRow, 8> Rows{};
  // The edit that has the focus: row 1-6 (0: none of the rows' edits) and
  // whether it is the kg edit (else the crate edit). An edit with the focus
  // is never overwritten.
  int FocusRow = 0;
  bool FocusOnKg = false;

  TStoreRow& operator[](int Row) { return Rows[static_cast<std::size_t>(Row)]; }
  const TStoreRow& operator[](int Row) const { return Rows[static_cast<std::size_t>(Row)]; }
  // The crates and kg of rows 1-6.
  double CrateSum() const;
  double KgSum() const;
};

// The delivery's figures one distribution works from.
struct TDeliveryFigures {
  double Crates = 0;            // the delivery's crates
  double NominalKgPerUnit = 0;  // the unit's kg per unit
  double EstimatedKg = 0;
  double WeighedKg = 0;
  std::int32_t CratesWeighed = 0;
  bool ExtrapolatedShown = false;
  double ExtrapolatedKg = 0;
  bool Bulk = false;                 // a unit without kg per unit
  double ReceivedDateTime = 0;       // below 100: not received
  bool MemberLogin = false;
  bool RegisterIntoStore = false;    // opened to register deliveries into store
};

// The mean kg per crate: the nominal kg per unit; when weighed kg is above 0
// the mean of the weighing (KgPerKasse), the nominal figure again when that
// is below 0.001.
double MeanKgPerCrate(const TDeliveryFigures& D);
// The total kg: the estimate; when weighed kg is above 0 the weighed kg, or
// the extrapolated total when it is shown and above 10.
double TotalKg(const TDeliveryFigures& D);

// Distributes the delivery over the rows after row ChangedRow changed (1-6),
// the crate count was typed (kCratesTyped) or the figures changed
// (kRecompute). Gives what becomes of the received date; Keep when the rule
// stopped early or nothing is to change.
TReceivedAction Distribute(TStoreSheet& Sheet, const TDeliveryFigures& D, int ChangedRow);

// A bulk delivery's kg put into store: row 7 kg := Kg; received: part 1 one
// crate and the kg, the at-producer row 0; not received: part 1 0 and 0, the
// at-producer row one crate and the kg.
void SetBulkStore(TStoreSheet& Sheet, double Kg, bool Received);

// The received date-time typed by the user (NewDateTime) against the
// record's (RecordDateTime). From day 1000 on, a day or more away from the
// record's and with fewer than 0.01 crates in part 2: everything into part
// 1 (the weighed kg when its whole value is above 0, else the estimate),
// rows 2-6 emptied, row 7 repeats part 1; true: the record's at-producer
// crates and kg become 0. Below day 1000 with crates in part 1: parts 1-5
// emptied, the at-producer row := the delivery's crates and DeliveryKg, row
// 7 repeats it. Otherwise nothing changes.
bool ReceivedDateChanged(TStoreSheet& Sheet, const TDeliveryFigures& D, double NewDateTime,
                         double RecordDateTime, double DeliveryKg);

// The out-of-store date after a part's out date changed: the latest out
// date of the parts with kg above 0; 0 when one of them has no out date or
// none holds kg.
std::int32_t OutOfStoreDate(const TStoreSheet& Sheet, const std::array<std::int32_t, 6>& OutDates);

// Every part with crates above 0 and no out date gets OutDate.
void FillOutDates(const TStoreSheet& Sheet, std::array<std::int32_t, 6>& OutDates,
                  std::int32_t OutDate);

}  // namespace store
