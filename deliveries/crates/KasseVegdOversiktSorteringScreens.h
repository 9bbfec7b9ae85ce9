#pragma once
// The weighed crates of a delivery as one sorting saw them, for the modules
// above the deliveries (the overview itself: KasseVegdOversiktSortering.h).
// Qt-free.

#include <cstdint>

class QWidget;

// True when a crate weighed at Tid belongs to a sorting that ran from
// StartTid to SluttTid: weighed after one hour before the start and before
// the end. A time of 0 is not set and leaves its side open; an end before
// the start is taken the other way round.
bool CrateWeighedForSorting(double Tid, double StartTid, double SluttTid);

// What the overview hands back.
struct TSortingCratesAnswer {
  bool Closed = false;      // closed with its close button
  std::int32_t Count = 0;   // the weighings in the sorting's time window
  double Kg = 0;            // and their kg
};

// Shows modally, at (Left, Top) on the screen, the weighed crates of the
// delivery DeliveryFp with the weighings of the sorting's time window
// selected; a weighing added there gets the sorting's start time when that
// is set. Closed with its close button, the answer counts the weighings in
// the window as they are then; closed any other way, Closed is false.
TSortingCratesAnswer ShowSortingCrates(QWidget* Owner, std::int32_t DeliveryFp, double StartTid,
                                       double SluttTid, int Left, int Top);
