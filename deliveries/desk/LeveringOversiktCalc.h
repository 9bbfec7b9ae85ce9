#pragma once
// The delivery overview's rules that need no screen: the start text, the
// filter text of each refresh, the choice of view number, the store rules
// of "Inn på lager" and the production year.

#include <cstdint>
#include <string>

#include "records/deliveries/LeveringRecord.h"

// The start text "flags|ignored|main group|sub group". The flags count
// only with at least six characters: 1-4 "1" check announced, in store,
// packed and show planned; 5 the packing status ("H" home-packed 1, "M" to
// be sorted 2, else 0).
struct TLevStartText {
  bool FlagsGiven = false;
  bool Innmeldt = false, InStore = false, Pakka = false, Plan = false;
  int PackStatus = 0;
  std::string MainGroup, SubGroup;
};
TLevStartText ParseLevStartText(const std::string& Text);

// What the filter controls hold at a refresh.
struct TLevFilter {
  bool Innmeldt = false, InStore = false, Pakka = false, Plan = false;
  int PackStatus = 0;  // 0 all, 1 home-packed, 2 to be sorted
  int Type = 0;        // 0 all, 1 ecological, 2 historical
  bool Over = false, Under = false;
  bool SalgsOrgLev = false;
  std::string SalesOrg, MainGroup, SubGroup, Quality, Route, PickupPoint, Unit, Area;
  std::int64_t Gln = 0;
  std::string SizeLimit;
  std::int32_t ProdYear = 0;
};
// The filter text the list request carries (see LeveringDeskView).
std::string LevFilterText(const TLevFilter& F);

// The view number after the size limit: 1021 with a limit above 0.1 goes
// to 1023 (Over) or 1022 (Under, which wins); 1022/1023 with a limit below
// 0.1 return to 1021, else follow the radio buttons. Other views stay.
std::int16_t LevSizeView(std::int16_t ViewNo, double Limit, bool Over, bool Under);
// A member's delivered-fruit view from the main group's code flags.
std::int16_t LevMemberDeliveredView(bool OverNewYear, bool ProducerSeesPalletKg);
// True for the member's delivered-fruit views (1017, 1018, 1020).
bool IsLevMemberDeliveredView(std::int16_t ViewNo);

// "Inn på lager": all crates and kg into store part 1 (kg: weighed above
// 1, else estimated, rounded); the other parts and the at-producer figures
// cleared.
void LevStoreAllInPart1(TLeveringRecord& L);
// No date into store: every part emptied (and its date out cleared); all
// crates and kg at the producer.
void LevReturnAllToProducer(TLeveringRecord& L);

// The production year typed: 0 when it is a year 1990-2100; 1 not a
// number; 2 outside those years.
int CheckLevProdYear(const std::string& Text, std::int32_t& Year);
// The day number of 1 October of Year.
std::int32_t LevProdYearDay(std::int32_t Year);

// The finished items a home-packed delivery gives: kg (weighed above 0,
// else estimated) / kg per item, rounded; 0 without kg per item.
std::int32_t LevFinishedItemCount(const TLeveringRecord& L);
