// The field exports' screens.

#include "fields/export/ExportScreens.h"

#include <QWidget>

#include "fields/export/FruitPlanExport.h"
#include "fields/export/ResearchCsvExport.h"
#include "ui/forms/ScreenRegistry.h"

// Registers the two field export dialogs by screen name; both are built from the owner alone, so
// arguments given when opening them have no effect.
void RegisterFieldExports() {
  RegisterScreen("TNilfEksport", [](QWidget* Owner, const TScreenArgs&) -> QWidget* {
    return new TNilfEksport(Owner);
  });
  RegisterScreen("TFeltEksportDlg", [](QWidget* Owner, const TScreenArgs&) -> QWidget* {
    return new TFeltEksportDlg(Owner);
  });
}
