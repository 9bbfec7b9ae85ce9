#include "orders/OrderScreens.h"

#include <QWidget>

#include "orders/OrderDialogs.h"
#include "orders/OrderEditScreens.h"
#include "orders/OrderListScreens.h"
#include "orders/PickingScreens.h"
#include "orders/VareBestill.h"
#include "orders/edi/EdiEdit.h"
#include "orders/invoice/FakturaEditScreens.h"
#include "orders/invoice/FakturaOversikt.h"
#include "ui/forms/FormRegistry.h"

void RegisterOrderTableScreens() {}

void RegisterOrders() {
  RegisterOrderTableScreens();
  RegisterOrderListScreens();
  RegisterPickingScreens();
  RegisterOrderEditScreens();
  RegisterFakturaEditScreens();
  RegisterFakturaOversiktScreens();
  RegisterEdiEditScreens();
}

void RegisterOrderDialogFormsForLayout() {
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
  RegisterOrderEditScreens();
}
