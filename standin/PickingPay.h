#pragma once
// The pay rule of the pickers' lists: what a picking pays and earns from the
// grower's berry prices, piece-rate overrides and picking days, and who sees
// which grower's picking data. Used by the picking lists of the stand-in.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "records/staff/HentingDagRecord.h"
#include "records/staff/HentingPrisRecord.h"
#include "records/staff/HentingRecord.h"

class TFunctionContext;

// One grower's prices, overrides and picking days, read once.
class TPickingPayBook {
 public:
  void Load(TFunctionContext& c, std::int32_t Grower);

  // The price per kg of the latest price of the main group, sub group and
  // price group valid on Day (a price without a sub group serves a sub
  // group without one of its own); 0 when none.
  double PricePerKg(std::int32_t Day, const std::string& MainGroup, const std::string& SubGroup,
                    std::int32_t PriceGroupFp) const;
  // The day's override amount per kg; false when the day has none.
  bool Override(std::int32_t Day, double& AmountPerKg) const;
  // The pay of a picking: each slot's kg times its price per kg, or the
  // day's override per kg.
  double Pay(const THentingRecord& Picking) const;
  // The day's sales price per kg of a main group: the picking day's total
  // amount over its total kg (0 without a picking day or kg).
  double SalesPricePerKg(std::int32_t Day, const std::string& MainGroup) const;
  // The day's sales price per kg times the picking's kg, less its pay.
  double Surplus(const THentingRecord& Picking) const;

  std::vector<THentingPrisRecord> Prices;
  std::map<std::int32_t, double> Overrides;
  std::vector<THentingDagRecord> Days;
};

// The books of the growers a request meets, each read once.
class TPickingPayBooks {
 public:
  const TPickingPayBook& Of(TFunctionContext& c, std::int32_t Grower);

 private:
  std::map<std::int32_t, TPickingPayBook> books_;
};

// The grower whose picking report (list ListType of "Henting") the session
// may see when it asks for Asked (0: every grower): none (-1) when the
// list's row in the rights table refuses the login; Asked for an office
// login (0 stays 0); the
// login's own member for a member's login asking for none or for it; -1
// (nothing, the reason logged with What) for a worker's login and for a
// member's login asking for another.
std::int32_t PickingReportGrower(TFunctionContext& c, std::int32_t Asked, std::int16_t ListType,
                                 const char* What);

// Whether member Grower's record lets the packing house see its data (the
// member's adviser-insight flag); false when it cannot be read.
bool GrowerLetsPackingHouseSee(TFunctionContext& c, std::int32_t Grower);

// Whether the session sees a grower's picking data: every login but an
// office user below level 11, who sees a grower's only when that member
// lets the packing house see its data (the refusal logged once).
class TGrowerOpenness {
 public:
  bool Open(TFunctionContext& c, std::int32_t Grower);

 private:
  std::map<std::int32_t, bool> known_;
};
