// The item screens of the main window's menus: the item edit form and the
// item overview ("Oversikt" and "For lite på lager").

#include "products/ProductScreens.h"

#include "foundation/entity/dBView.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "ui/grid/MyView.h"
#include "products/MyVare.h"
#include "products/VareEdit.h"
#include "products/VareOversikt.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/forms/udBForm.h"

void RegisterItemFormScreens() {
  // The item table makes its edit form and its overview through these.
  TdBVare::EditFormMaker() = [](QWidget* Owner, TLinkView* View, TdBVare* Table,
                                std::int16_t TableNo, void* Record,
                                const std::string& Caption) -> TRecordEditForm* {
    return CreateVareEditForm(Owner, View, Table, TableNo, Record, Caption);
  };
  TdBVare::OverviewMaker() = [](QWidget* Owner, TdBVare* Table, std::int16_t ViewType,
                                std::uint32_t RecMask, std::int32_t L1, std::int32_t L2,
                                std::int32_t L3, const std::string& Filter) -> TEntityViewForm* {
    return new TVareOversikt(Owner, Table, ViewType, 1, RecMask, L1, L2, L3, Filter);
  };
  // The edit form of one item: the record P2 read with lock (0: a new
  // item). The item table's CreateEditForm makes the form
  // (CreateVareEditForm).
  RegisterScreen("TVareEdit", [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    (void)Owner;
    TdbView* table = a.Table ? a.Table : dBVare;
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
    TdbView* table = a.Table ? a.Table : dBVare;
    if (!table) return nullptr;
    auto* f = new TVareOversikt(Owner, table, a.ViewType, a.ViewNo == 0 ? 1 : a.ViewNo, a.P1,
                                a.P2, a.P3, a.P4, a.Text);
    if (!a.Caption.empty()) f->SetCaption(LanText(a.Caption));
    // The menu may name the column the list is sorted by.
    for (const std::string& o : a.Options) {
      std::int32_t column = 0;
      if (o.rfind("SortColumn=", 0) == 0 && ParseIntText(o.substr(11), column) && column > 0)
        f->View->ToggleSortColumn(column);
    }
    return f;
  });
}
