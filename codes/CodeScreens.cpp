// The code tables' registration: their dialogs for the code lookups, the
// code forms chosen by category and the category overview.

#include "codes/CodeScreens.h"

#include <QWidget>

#include "codes/CodeTableForms.h"
#include "codes/CodeTableForms2.h"
#include "codes/MyFK.h"
#include "codes/MyFK2.h"

void RegisterCodes() {
  RegisterCodeTableScreens();
  RegisterCodeForms();
}

void RegisterCodeForms() {
  // The program's code table gives the main groups, delivery units,
  // packaging, number series, shifts, authority groups and item main groups
  // forms of their own; every other category, and every category of a
  // plain code table, the code form.
  TdBFK::EditFormMaker().Set([](TEntityWindow* Owner, TLinkView* View, TdBFK* Table,
                                std::int16_t TableNo, void* Record,
                                const std::string& Caption) -> TRecordEditForm* {
    auto* owner = dynamic_cast<QWidget*>(Owner);
    if (dynamic_cast<TdBFK2*>(Table))
      if (TdBEdit* form = CreateFK2EditForm(owner, View, Table, TableNo, Record, Caption))
        return form;
    return CreateFKEditForm(owner, View, Table, TableNo, Record, Caption);
  });
  TdBFK::CategoryOverviewMaker().Set(
      [](const std::string& Category, const std::string& Caption, std::int32_t Top,
         std::int32_t Left) { ShowFKOverview(Category, Caption, Top, Left); });
}
