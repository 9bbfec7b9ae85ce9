#include "staff/work/WorkScreens.h"

#include "staff/MyWork.h"
#include "staff/work/AnsattLogInOut.h"
#include "staff/work/WorkEdit.h"
#include "ui/forms/FormMakers.h"

void RegisterStaffWork() {
  // The pickers' work table (a TdBWork2, made only with harvest picking)
  // edits in the pickers' form.
  TdBWork::EditFormMaker().Set([](TEntityWindow* Owner, TLinkView* View, TdBWork* Table,
                                  std::int16_t TableNo, void* Record,
                                  const std::string& Caption) -> TRecordEditForm* {
    if (dynamic_cast<TdBWork2*>(Table))
      return new TWorkEditHenter(WindowWidget(Owner), View, Table, TableNo, Record, Caption);
    return new TWorkEdit(WindowWidget(Owner), View, Table, TableNo, Record, Caption);
  });
  RegisterClockStation();
}
