// The employee overview's screens: the workers' overview of the menus "Oversikt"
// and "På arbeid", the pickers' overview and the employee table's own
// overview.

#include "staff/employees/AnsattBaseOversikt.h"

#include "records/staff/AnsattRecord.h"
#include "staff/MyAnsatt.h"
#include "ui/forms/ScreenRegistry.h"

void RegisterEmployeeOverview() {
  // "På arbeid" opens the workers' overview on those at work (the at-work
  // choice 1): its at-work filter hidden and "Skift aktivitet" shown.
  RegisterScreen("TAnsattWorkerOversikt", [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    TScreenArgs args = a;
    args.Table = ScreenTable(a, dBAnsatt, "TAnsattWorkerOversikt");
    if (!args.Table) return nullptr;
    if (args.ViewType == 0) args.ViewType = AnsattView::List;
    return new TAnsattWorkerOversikt(Owner, args, a.P2 == 1);
  });
  RegisterScreen("TAnsattPickerOversikt", [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    TScreenArgs args = a;
    args.Table = ScreenTable(a, dBAnsatt2 ? dBAnsatt2 : dBAnsatt, "TAnsattPickerOversikt");
    if (!args.Table) return nullptr;
    return new TAnsattPickerOversikt(Owner, args);
  });
  TdBAnsatt::OverviewMaker().Set([](TEntityWindow* Owner, TdBAnsatt* Table, std::int16_t ViewType,
                                    std::uint32_t RecMask, std::int32_t L1, std::int32_t L2,
                                    std::int32_t L3, const std::string& Filter)
                                     -> TEntityViewForm* {
    TScreenArgs a;
    a.Table = Table;
    a.ViewType = ViewType > 0 ? ViewType : AnsattView::List;
    a.ViewNo = 1;
    a.P1 = RecMask;
    a.P2 = L1;
    a.P3 = L2;
    a.P4 = L3;
    a.Text = Filter;
    return new TAnsattBaseOversikt(WindowWidget(Owner), a);
  });
}
