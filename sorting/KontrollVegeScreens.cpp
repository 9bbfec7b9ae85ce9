/*
 * Ties the check-weighing table to its forms at start-up and makes two screens available by name.
 * The edit form and the overview go into the maker slots of TdBKontrollVege, so the table can open
 * them without knowing their classes. The new-record screen has the table prepare a record and
 * then opens the form the table makes for it. A separate function offers the edit form with fixed
 * sample values for the layout check.
 */
#include "sorting/KontrollVegeScreens.h"

#include <QWidget>

#include <vector>

#include "foundation/entity/dBView.h"
#include "foundation/lib/MyString.h"
#include "sorting/MyKontrollVege.h"
#include "sorting/checkweigh/KontrollVegeEdit.h"
#include "sorting/checkweigh/KontrollVegeOversikt.h"
#include "ui/forms/FormMakers.h"
#include "ui/forms/FormRegistry.h"
#include "ui/forms/ScreenRegistry.h"

void RegisterKontrollVegeScreens() {
  SetEditFormMaker<TKontrollVegeEdit>(TdBKontrollVege::EditFormMaker());
  TdBKontrollVege::OverviewMaker().Set(
      [](TEntityWindow* Owner, TdBKontrollVege* Table, std::int16_t, std::uint32_t,
         std::int32_t L1, std::int32_t L2, std::int32_t,
         const std::string& Filter) -> TEntityViewForm* {
        // The list's numbers are the last and the first day.
        return new TKontrollVegeOversikt(WindowWidget(Owner), Table, L2, L1, Filter);
      });
  RegisterScreen(KontrollVegeOverviewScreen, [](QWidget* Owner, const TScreenArgs& a) {
    return NewOverview<TKontrollVegeOversikt>(Owner, a, dBKontrollVege,
                                              KontrollVegeOverviewScreen);
  });
  RegisterScreen(KontrollVegeNewScreen, [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    TdbView* table = ScreenTable(a, dBKontrollVege, KontrollVegeNewScreen);
    if (!table) return nullptr;
    std::vector<char> record(static_cast<std::size_t>(table->RecordSize), 0);
    // The type alone is made into a filter, "|KASSE|0" for the text "KASSE", because InitNewRecord
    // takes the type from the filter's second part.
    if (!table->InitNewRecord(KontrollVegeFilter(TrimText(a.Text), 0), record.data(), nullptr))
      return nullptr;
    TRecordEditForm* form = table->CreateEditFormFor(dynamic_cast<TEntityWindow*>(Owner), nullptr,
                                                     a.Top, a.Left, record.data(), std::string());
    return dynamic_cast<QWidget*>(form);
  });
}

void RegisterCheckWeighingFormsForLayout() {
  RegisterForm(
      "TKontrollVegeEdit",
      [](QWidget* Owner) -> QWidget* {
        // Static, since the form is handed the record's address and uses it after this call has
        // returned.
        static TKontrollVegeRecord record{};
        record.Header.Flags = 1;
        record.Header.RecNo = 7;
        record.Dato = 46000.5;
        record.VegeType.set("KASSE");
        record.Kg[0] = 10.2;
        record.Kg[1] = 10.4;
        record.KgForventa = 10;
        record.KgMin1 = 9.5;
        record.OK1 = 1;
        record.RegAv.set("Kari Nordmann");
        // An unbound table object gives the form its record size.
        static TdBKontrollVege table;
        auto* form = new TKontrollVegeEdit(Owner, nullptr, &table, 0, &record, "KontrollVege");
        form->FormCreated();
        return form;
      },
      "A stored check weighing");
}
