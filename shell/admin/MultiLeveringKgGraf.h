#pragma once
// The multi-system delivered-kg graph (TMultiLeveringKgGraf): the
// delivered-kg graph over the systems that share the database. A packing
// house (department) chosen passes its system id to the server's lists;
// none chosen draws every system's (system 0), and then one year alone
// is drawn without the single year's graded and stored series. The weeks
// shown are always weeks 1-53 (no range following the data).

#include <cstdint>
#include <string>

#include "deliveries/DeliveredKgGraph.h"

class TDBLookup;

class TMultiLeveringKgGraf : public TLeveringKgGraf2 {
  Q_OBJECT
 public:
  explicit TMultiLeveringKgGraf(QWidget* Owner);

  TDBLookup* DBLookupAvdeling;

  // A department chosen (0: every system); redraws.
  void ChooseDepartment(std::int32_t Fp);

 protected:
  bool SingleYear(int Y1, int Y2) const override { return Y1 == Y2 && SystemId() != 0; }
};

// Registers "TMultiLeveringKgGraf".
void RegisterMultiLeveringKgGraf();
