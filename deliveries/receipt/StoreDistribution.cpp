/*
 * Keeps the rows of a store sheet in step with a delivery's crates and kg. Distribute takes a mean
 * and a total from the figures, settles bulk, member and empty deliveries with early returns, and
 * otherwise balances the rows, converts the edited row between crates and kg and rebuilds the sum
 * row. The other rules refill the sheet for a bulk delivery or a new received date and work out
 * the parts' out dates.
 */
#include "deliveries/receipt/StoreDistribution.h"

#include <algorithm>
#include <cmath>

#include "deliveries/LeveringCalc.h"

namespace store {

namespace {

// Crate differences up to this size count as rounding: 0.1 + 0.2 against 0.3 moves nothing.
constexpr double kNoDifference = 1e-9;

bool CrateEditFocused(const TStoreSheet& S, int Row) { return S.FocusRow == Row && !S.FocusOnKg; }
bool KgEditFocused(const TStoreSheet& S, int Row) { return S.FocusRow == Row && S.FocusOnKg; }

// Shows Crates in row Row with kg := Crates x Mean; an edit with the focus
// keeps what the user typed.
void SetRow(TStoreSheet& S, int Row, double Crates, double Mean) {
  if (!CrateEditFocused(S, Row)) S[Row].Crates = Crates;
  if (!KgEditFocused(S, Row)) S[Row].Kg = Crates * Mean;
}

void SumRow(TStoreSheet& S) {
  S[kSumRow].Crates = S.CrateSum();
  S[kSumRow].Kg = S.KgSum();
}

bool PartsHoldCrates(const TStoreSheet& S) {
  for (int r = 1; r <= kParts; ++r)
    if (S[r].Crates > 0) return true;
  return false;
}

}  // namespace

double TStoreSheet::CrateSum() const {
  double sum = 0;
  for (int r = 1; r <= kAtProducer; ++r) sum += (*this)[r].Crates;
  return sum;
}

double TStoreSheet::KgSum() const {
  double sum = 0;
  for (int r = 1; r <= kAtProducer; ++r) sum += (*this)[r].Kg;
  return sum;
}

double MeanKgPerCrate(const TDeliveryFigures& D) {
  double mean = D.NominalKgPerUnit;
  if (D.WeighedKg > 0) {
    mean = KgPerKasse(D.CratesWeighed, D.Crates, D.EstimatedKg, D.WeighedKg);
    if (mean < 0.001) mean = D.NominalKgPerUnit;
  }
  return mean;
}

double TotalKg(const TDeliveryFigures& D) {
  if (D.WeighedKg > 0) {
    if (D.ExtrapolatedShown && D.ExtrapolatedKg > 10) return D.ExtrapolatedKg;
    return D.WeighedKg;
  }
  return D.EstimatedKg;
}

TReceivedAction Distribute(TStoreSheet& S, const TDeliveryFigures& D, int Changed) {
  const double mean = MeanKgPerCrate(D);
  const double total = TotalKg(D);

  if (D.Bulk) {
    // Set before the branches, which read its kg: with 500 in total and 200 typed at the producer,
    // part 1 gets 300 and one crate.
    S[kSumRow] = {1, total};
    if (D.ReceivedDateTime < 100) {
      S[1] = {0, 0};
      S[kAtProducer] = {1, total};
    } else if (Changed == kAtProducer) {
      S[1].Kg = S[kSumRow].Kg - S[kAtProducer].Kg;
      if (S[1].Kg > 1) S[1].Crates = 1;
    } else if (Changed == 1) {
      S[kAtProducer].Kg = S[kSumRow].Kg - S[1].Kg;
      if (S[kAtProducer].Kg > 1) S[kAtProducer].Crates = 1;
    } else {
      S[1] = {1, total};
      S[kAtProducer] = {0, 0};
    }
    return TReceivedAction::Keep;
  }

  if (D.MemberLogin) {
    for (int r = 1; r <= kParts; ++r) S[r] = {0, 0};
    S[kAtProducer] = {std::ceil(D.Crates), D.EstimatedKg};
    S[kSumRow] = S[kAtProducer];
    return TReceivedAction::Keep;
  }

  if (D.Crates < 0.001) {
    for (int r = 1; r <= kSumRow; ++r) S[r] = {0, 0};
    return TReceivedAction::Keep;
  }

  // Taken before any row moves, since the choice of row and the date stamp below depend on the
  // earlier state.
  const bool heldCrates = S.CrateSum() > 0;
  double diff = D.Crates - S.CrateSum();
  if (std::fabs(diff) > kNoDifference) {
    if (D.RegisterIntoStore) {
      // Registering into store: the difference goes to part 1; what part 1
      // cannot give up is taken from the other rows below.
      const double part1 = std::max(0.0, S[1].Crates + diff);
      // Part 1 holding 3 with a difference of -5 drops to 0, and -2 is left for the other rows.
      diff -= part1 - S[1].Crates;
      SetRow(S, 1, part1, mean);
    }
    if (diff > kNoDifference) {
      // Surplus crates avoid the row being edited: a change in part 1 sends them to part 2, a
      // typed count or an empty sheet to the producer, other changes to part 1.
      int to = 1;
      if (Changed == 1)
        to = 2;
      else if (Changed == kCratesTyped || !heldCrates)
        to = kAtProducer;
      SetRow(S, to, S[to].Crates + diff, mean);
    } else if (diff < -kNoDifference) {
      double take = -diff;
      // Runs from the producer back to part 1 and skips the edited row. Taking 6 from 4 at the
      // producer and 5 in part 2 leaves 0 and 3.
      for (int r = kAtProducer; r >= 1 && take > kNoDifference; --r) {
        if (r == Changed || S[r].Crates <= 0) continue;
        const double give = std::min(take, S[r].Crates);
        SetRow(S, r, S[r].Crates - give, mean);
        take -= give;
      }
    }
  }

  // At a mean of 20, 15 typed crates give 300 kg and 300 typed kg give 15 crates; a mean of 0
  // leaves the crates alone.
  if (Changed >= 1 && Changed <= kAtProducer) {
    if (CrateEditFocused(S, Changed))
      S[Changed].Kg = S[Changed].Crates * mean;
    else if (mean > 0)
      S[Changed].Crates = S[Changed].Kg / mean;
  }

  TReceivedAction action = TReceivedAction::Keep;
  if (!PartsHoldCrates(S))
    action = TReceivedAction::Clear;
  else if ((D.RegisterIntoStore || heldCrates) && D.ReceivedDateTime < 1000)
    action = TReceivedAction::StampNow;

  // Must come before the recompute, whose loop reads the crates of row 7.
  SumRow(S);

  if (Changed == kRecompute) {
    double m = mean;
    if (D.ExtrapolatedShown && D.ExtrapolatedKg > 10 && D.Crates > 0)
      m = D.ExtrapolatedKg / D.Crates;
    for (int r = 1; r <= kSumRow; ++r)
      if (!KgEditFocused(S, r)) S[r].Kg = S[r].Crates * m;
  }
  return action;
}

void SetBulkStore(TStoreSheet& S, double Kg, bool Received) {
  S[kSumRow].Kg = Kg;
  if (Received) {
    S[1] = {1, Kg};
    S[kAtProducer] = {0, 0};
  } else {
    S[1] = {0, 0};
    S[kAtProducer] = {1, Kg};
  }
}

bool ReceivedDateChanged(TStoreSheet& S, const TDeliveryFigures& D, double NewDateTime,
                         double RecordDateTime, double DeliveryKg) {
  if (NewDateTime >= 1000 && std::fabs(NewDateTime - RecordDateTime) >= 1 &&
      S[2].Crates < 0.01) {
    const double kg = std::trunc(D.WeighedKg) > 0 ? D.WeighedKg : D.EstimatedKg;
    S[1] = {D.Crates, kg};
    for (int r = 2; r <= kAtProducer; ++r) S[r] = {0, 0};
    S[kSumRow] = S[1];
    return true;
  }
  if (NewDateTime < 1000 && S[1].Crates > 0) {
    for (int r = 1; r <= kParts; ++r) S[r] = {0, 0};
    S[kAtProducer] = {D.Crates, DeliveryKg};
    S[kSumRow] = S[kAtProducer];
  }
  // False also covers the emptied parts above, so it does not mean the sheet is unchanged.
  return false;
}

std::int32_t OutOfStoreDate(const TStoreSheet& S, const std::array<std::int32_t, 6>& OutDates) {
  std::int32_t latest = 0;
  for (int r = 1; r <= kParts; ++r) {
    // Skipped before the date test, so an empty part without a date cannot force 0.
    if (S[r].Kg <= 0) continue;
    if (OutDates[static_cast<std::size_t>(r)] <= 0) return 0;
    latest = std::max(latest, OutDates[static_cast<std::size_t>(r)]);
  }
  return latest;
}

void FillOutDates(const TStoreSheet& S, std::array<std::int32_t, 6>& OutDates,
                  std::int32_t OutDate) {
  for (int r = 1; r <= kParts; ++r)
    if (S[r].Crates > 0 && OutDates[static_cast<std::size_t>(r)] <= 0)
      OutDates[static_cast<std::size_t>(r)] = OutDate;
}

}  // namespace store
