// The purchase-order screens of the main window: the defaults form and the
// order overview.

#include "products/MyPO.h"
#include "products/PODefaultEdit.h"
#include "products/POOversikt.h"
#include "products/ProductScreens.h"
#include "ui/forms/ScreenRegistry.h"

void RegisterPurchaseScreens() {
  // The defaults of new purchase orders ("PO.CFG" on the server).
  RegisterScreen("TPODefaultedit", [](QWidget* Owner, const TScreenArgs&) -> QWidget* {
    if (dBPO == nullptr) return nullptr;
    // Read afresh, so that saving does not put back what another
    // workstation changed since this one last read the file.
    dBPO->LoadDefaults();
    return new TPODefaultedit(Owner, dBPO);
  });

  // The order overview: Text the number series before the first "|", P2 a
  // supplier, P3 the status choice, P4 the first day.
  RegisterScreen("TPOOversikt2", [](QWidget* Owner, const TScreenArgs& Args) -> QWidget* {
    if (dBPO == nullptr) return nullptr;
    return new TPOOversikt2(Owner, dBPO, POView::ListType, Args.ViewNo > 0 ? Args.ViewNo : 1,
                            Args.Text, Args.P2, Args.P3, Args.P4);
  });
}
