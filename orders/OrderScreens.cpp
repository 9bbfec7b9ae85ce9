/*
 * Gathers the registrations of the order module. RegisterOrders calls the parts' own routines one
 * after another and registers the till window directly, while RegisterOrderDialogFormsForLayout
 * enters the dialogs by name so that each can be built from an owner widget alone. Both work by
 * handing over lambdas that construct a form when called. Dialogs that need more than an owner are
 * given sample values inside their lambda.
 */
#include "orders/OrderScreens.h"

#include <QWidget>

#include "orders/BestillingFordelTilUnderpakkeri.h"
#include "orders/BestillingLagInnmeldingView.h"
#include "orders/HovedordreDialogs.h"
#include "orders/KasseEditBestilling.h"
#include "orders/KontantSalg.h"
#include "orders/OrderDialogs.h"
#include "orders/OrderEditScreens.h"
#include "orders/OrderListScreens.h"
#include "orders/SalesOverviewScreens.h"
#include "orders/SalgTouch.h"
#include "orders/PickingScreens.h"
#include "orders/VareBestill.h"
#include "orders/edi/EdiEdit.h"
#include "orders/sales/SalesScreens.h"
#include "orders/edi/EdiWorkbench.h"
#include "orders/import/BestillingImportPasteOrdre.h"
#include "orders/invoice/FakturaEditScreens.h"
#include "orders/invoice/FakturaOversikt.h"
#include "ui/forms/FormRegistry.h"
#include "ui/forms/ScreenRegistry.h"

void RegisterOrderTableScreens() {}

void RegisterOrders() {
  RegisterOrderTableScreens();
  RegisterOrderListScreens();
  RegisterSalesOverviewScreens();
  RegisterPickingScreens();
  RegisterOrderEditScreens();
  RegisterFakturaEditScreens();
  RegisterFakturaOversiktScreens();
  // The counter till, a free-standing window of its own.
  RegisterScreen("TTouchDisplaySale", [](QWidget* Owner, const TScreenArgs&) -> QWidget* {
    // The screen arguments are ignored, as the till is built from its owner alone.
    return new TSalgTouch(Owner);
  });
  RegisterEdiEditScreens();
  RegisterEdiWorkbenchScreens();
  RegisterBestillingFordelTilUnderpakkeri();
  RegisterBestillingLagInnmeldingView();
  RegisterKontantSalgScreens();
  // The sales export to accounting, its transferred sums and the sales graph.
  RegisterSalesScreens();
  // Orders from pasted order documents ("Import Ordre").
  RegisterOrderImport();
}

// Each entry pairs the form's class name with a maker and a short description. A new dialog of
// this module needs its own entry here to be found by name.
void RegisterOrderDialogFormsForLayout() {
  RegisterKontantSalgFormsForLayout();
  RegisterForm(
      "TBestillingKanseller",
      [](QWidget* Owner) -> QWidget* { return new TBestillingKanseller(Owner); },
      "Cancelling an order");
  RegisterForm(
      "TBestillingSettPrisOgRabatt",
      [](QWidget* Owner) -> QWidget* { return new TBestillingSettPrisOgRabatt(Owner); },
      "Price and discount of several orders");
  RegisterForm(
      "TBestillingDelayTransfer",
      [](QWidget* Owner) -> QWidget* { return new TBestillingDelayTransfer(Owner); },
      "Holding invoicing");
  RegisterForm(
      "TAvreknEndreOverforStatus",
      [](QWidget* Owner) -> QWidget* { return new TAvreknEndreOverforStatus(Owner); },
      "The accounting-transfer state");
  RegisterForm(
      "TVareBestill",
      [](QWidget* Owner) -> QWidget* {
        auto* form = new TVareBestill(Owner);
        form->MedlemFp = 1;  // a member chosen: no search at the showing
        return form;
      },
      "Ordering an item for a member");
  RegisterForm(
      "TKasseEditBestilling",
      [](QWidget* Owner) -> QWidget* {
        // This dialog cannot be built without a basket line, so it gets a sample one with just the
        // unit filled in, along with fixed figures.
        TVareObj line;
        line.Enhet = "KASSE";
        return new TKasseEditBestilling(Owner, line, 2, 100, 0, 15);
      },
      "A line of the till's basket");
  RegisterHovedordreDialogForms();
  // RegisterOrders calls this as well; running both routines just sets the same edit-form maker
  // twice.
  RegisterOrderEditScreens();
  RegisterEdiWorkbenchFormsForLayout();
  RegisterOrderImportFormsForLayout();
}
