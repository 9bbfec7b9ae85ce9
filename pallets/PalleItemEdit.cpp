/*
 * Builds the two-field form for a pallet line's links and registers it, once as the table's edit
 * form and once with sample data for the layout check.
 */
#include "pallets/PalleItemEdit.h"

#include "pallets/MyPalleItem.h"
#include "ui/forms/FormMakers.h"
#include "ui/forms/FormRegistry.h"

TPalleItemEdit::TPalleItemEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table,
                               std::int16_t TableNo, const void* Record,
                               const std::string& Caption)
    : TBuiltEdit<TPalleItemRecord>(Owner, SourceGrid, Table, TableNo, Record, Caption) {
  setObjectName("PalleItemEdit");
  using R = TPalleItemRecord;
  // Each field is bound to a record member, so the form edits the link numbers directly.
  EPalleFp = Named(Fields.Int("Pallefp", &R::PalleFp), "EPalleFp");
  EFraktBrevItemFp = Named(Fields.Int("FraktBrevItemfp", &R::FraktBrevItemFp), "EFraktBrevItemFp");
  FinishLayout();
  AddPrevNextButtons();
}

void RegisterPalletTableForms() { SetEditFormMaker<TPalleItemEdit>(TdBPalleItem::EditFormMaker()); }

void RegisterPalletTableFormsForLayout() {
  RegisterForm(
      "TPalleItemEdit",
      [](QWidget* Owner) -> QWidget* {
        // Static because the form receives the addresses of the record and the table and outlives
        // this call; locals would leave it with dangling pointers.
        static TPalleItemRecord record{};
        record.Header.Flags = 1;
        record.PalleFp = 12;
        record.FraktBrevItemFp = 7;
        // An unbound table object gives the form its record size.
        static TdBPalleItem table;
        auto* form = new TPalleItemEdit(Owner, nullptr, &table, 0, &record, "PalleItem");
        form->FormCreated();
        return form;
      },
      "One pallet line's links");
}

#include "moc_PalleItemEdit.cpp"
