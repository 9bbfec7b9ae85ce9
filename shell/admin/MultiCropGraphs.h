#pragma once
// The multi-system crop graphs (TMultiFruktAlderGraf, TMultiFruktProdPlan):
// the tree-age graph and the production plan over the systems that share
// the database, with a packing house (department) chosen in place of the
// sales organisation. They open empty: no fruit kind, no producer.

#include <cstdint>

#include "fields/graphs/FruktAlderGraf.h"
#include "fields/graphs/FruktProdPlan.h"

class TDBLookup;

class TMultiFruktAlderGraf : public TFruktAlderGraf {
  Q_OBJECT
 public:
  explicit TMultiFruktAlderGraf(QWidget* Owner);

  TDBLookup* DBLookupAvdeling;

  // A department chosen (0: every department); redraws.
  void ChooseDepartment(std::int32_t Fp);
};

class TMultiFruktProdPlan : public TFruktProdPlan {
  Q_OBJECT
 public:
  explicit TMultiFruktProdPlan(QWidget* Owner);

  TDBLookup* DBLookupAvdeling;

  void ChooseDepartment(std::int32_t Fp);
};

// Registers "TMultiFruktAlderGraf" and "TMultiFruktProdPlan".
void RegisterMultiCropGraphs();
