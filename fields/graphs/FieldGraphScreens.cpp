// The screens of the crop graphs and the yield lists.

#include "fields/graphs/FieldGraphScreens.h"

#include <QWidget>

#include "fields/graphs/FruktAlderGraf.h"
#include "fields/graphs/FruktProdPlan.h"
#include "fields/yield/YieldStats.h"
#include "members/MyMedlem.h"
#include "records/members/MedlemRecord.h"
#include "ui/forms/ScreenRegistry.h"

namespace {

// The single-system graphs open with the main group given (the default
// fruit main group) and the member given (the logged-in member; none for
// staff).
template <class TGraph>
QWidget* OpenGraph(QWidget* Owner, const TScreenArgs& a) {
  auto* g = new TGraph(Owner);
  g->SetGroups(a.Text, "");
  TMedlemRecord m{};
  if (a.P2 > 0 && dBMedlem && dBMedlem->GetRecord(a.P2, &m)) g->SetProducer(m);
  return g;
}

}  // namespace

void RegisterFieldGraphs() {
  RegisterScreen("TFruktAlderGraf", [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    return OpenGraph<TFruktAlderGraf>(Owner, a);
  });
  RegisterScreen("TFruktProdPlan", [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    return OpenGraph<TFruktProdPlan>(Owner, a);
  });
  RegisterYieldStatsScreens();
}
