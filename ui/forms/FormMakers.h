#pragma once
// Setting a table class's form makers (foundation/entity/FormMakerSlots.h)
// to a form class whose constructor takes what the entity layer hands over:
//   TForm(QWidget* Owner, TLinkView* View, TdbView* Table, std::int16_t TableNo,
//         const void* Record, const std::string& Caption)
// for an edit form. A module's registration routine calls these.

#include <cstdint>
#include <string>

#include "foundation/entity/FormMakerSlots.h"
#include "ui/forms/udBForm.h"

template <class TForm, class TTable>
void SetEditFormMaker(TEditFormMakerSlot<TTable>& Slot) {
  Slot.Set([](TEntityWindow* Owner, TLinkView* View, TTable* Table, std::int16_t TableNo,
              void* Record, const std::string& Caption) -> TRecordEditForm* {
    return new TForm(WindowWidget(Owner), View, Table, TableNo, Record, Caption);
  });
}
