/*
 * Installs a maker on the order table that builds the edit form of an order. The maker copies the
 * raw record into a typed one, lets TdBBestilling::ChooseEditForm pick a kind from it and the
 * logged-in member's number, and constructs the matching form class. The form itself receives the
 * raw pointer, not the copy.
 */
#include "orders/OrderEditScreens.h"

#include <cstring>

#include "orders/BestillingEdit.h"
#include "orders/BestillingMedlemEdit.h"
#include "orders/KontantSalg.h"
#include "orders/MyBestilling.h"
#include "records/orders/BestillingRecord.h"
#include "foundation/lib/CodeLists.h"
#include "ui/forms/udBForm.h"

void RegisterOrderEditScreens() {
  TdBBestilling::EditFormMaker().Set(
      [](TEntityWindow* Owner, TLinkView* View, TdBBestilling* Table, std::int16_t TableNo,
         void* Record, const std::string& Caption) -> TRecordEditForm* {
        TBestillingRecord r{};
        // Without a record r stays zeroed, so the choice is then made from an empty order.
        if (Record) std::memcpy(&r, Record, sizeof r);
        QWidget* owner = WindowWidget(Owner);
        TdBEdit* form = nullptr;
        using K = TdBBestilling::TEditFormKind;
        // There is no default case: form stays null for a value that none of the cases names, and
        // the caller then gets null.
        switch (TdBBestilling::ChooseEditForm(r, TdBBestilling::LoggedInMemberNo())) {
          case K::OtherItem:
            form = new TBestillingEditAnnen(owner, View, Table, TableNo, Record, Caption);
            break;
          case K::MemberOrder:
            form = new TMedlemBestillingEdit(owner, View, Table, TableNo, Record, Caption);
            break;
          case K::PhoneOrder:
            form = new TTelefonSalgTilMedlemEdit(owner, View, Table, TableNo, Record, Caption);
            break;
          case K::DirectSale:
            form = new TDirekteSalgTilMedlemEdit(owner, View, Table, TableNo, Record, Caption);
            break;
          case K::CashSale:
            form = new TKontantSalg(owner, View, Table, TableNo, Record, Caption);
            break;
          case K::Edit:
            form = new TBestillingEdit(owner, View, Table, TableNo, Record, Caption);
            break;
        }
        return form;
      });
}
