// The item screens of the main window's menus: the item edit form and the
// item overview ("Oversikt" and "For lite på lager"); and the item table's
// makers of these forms.

#include "foundation/entity/dBView.h"
#include "products/MyVare.h"
#include "products/ProductScreenParts.h"
#include "products/VareEdit.h"
#include "products/VareOversikt.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/forms/udBForm.h"

void RegisterItemFormScreens() {
  // The item table makes its edit form and its overview through these.
  TdBVare::EditFormMaker().Set([](TEntityWindow* Owner, TLinkView* View, TdBVare* Table,
                                  std::int16_t TableNo, void* Record,
                                  const std::string& Caption) -> TRecordEditForm* {
    return CreateVareEditForm(WindowWidget(Owner), View, Table, TableNo, Record, Caption);
  });
  TdBVare::OverviewMaker().Set(
      [](TEntityWindow* Owner, TdBVare* Table, std::int16_t ViewType, std::uint32_t RecMask,
         std::int32_t L1, std::int32_t L2, std::int32_t L3,
         const std::string& Filter) -> TEntityViewForm* {
        return new TVareOversikt(WindowWidget(Owner), Table, ViewType, 1, RecMask, L1, L2, L3,
                                 Filter);
      });
  // The edit form of one item: the record P2 read with lock (0: a new
  // item). The item table's CreateEditForm makes the form
  // (CreateVareEditForm).
  RegisterScreen("TVareEdit", [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    (void)Owner;
    TdbView* table = ScreenTable(a, dBVare, "TVareEdit");
    if (!table) return nullptr;
    TRecordEditForm* f = nullptr;
    if (a.P2 > 0) {
      f = table->OpenEditFormByFp(nullptr, a.P2, a.Top, a.Left, "");
      if (f) f->ShowForm();
    } else {
      std::vector<std::uint8_t> record(static_cast<std::size_t>(table->RecordSize));
      table->InitRecord(record.data());
      f = table->OpenEditForm(nullptr, nullptr, a.Top, a.Left, record.data(), "");
    }
    return dynamic_cast<QWidget*>(f);
  });
  // The item overview.
  RegisterScreen("TVareOversikt", [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    return NewOverview<TVareOversikt>(Owner, a, dBVare, "TVareOversikt");
  });
}
