#include "orders/invoice/FakturaEditOpen.h"

#include <cstring>

#include "orders/MyFaktura.h"
#include "orders/invoice/FakturaEdit.h"

QWidget* OpenFakturaEdit(QWidget* Owner, TLinkView* View, const TFakturaRecord& Record, bool New,
                         const TFakturaEditEvents& Events) {
  if (!dBFaktura) return nullptr;
  TRecordEditForm* made = dBFaktura->CreateEditFormForCopy(dynamic_cast<TEntityWindow*>(Owner),
                                                           nullptr, 0, 0, &Record, "", New);
  auto* form = dynamic_cast<TFakturaEdit*>(made);
  if (!form) {
    // Another kind of form (none registered): not ours to show.
    if (auto* widget = dynamic_cast<QWidget*>(made)) widget->deleteLater();
    return nullptr;
  }
  if (View && !form->SourceGrid) form->SourceGrid = View;
  // A new record already stored (a credit note numbered by the overview)
  // is removed again when its form is cancelled.
  if (New && Record.Header.RecNo > 0) form->NumberedOnOpen = true;
  const TFakturaEditEvents events = Events;
  form->OnEditSaved = [events](QObject*, TdBEdit* Edit) {
    if (!events.Saved || !Edit) return;
    TFakturaRecord r{};
    std::memcpy(&r, Edit->EditRecord(), sizeof r);
    events.Saved(r);
  };
  form->OnEditCancelled = [events](QObject*, TdBEdit* Edit) {
    if (!events.Cancelled || !Edit) return;
    TFakturaRecord r{};
    std::memcpy(&r, Edit->EditRecord(), sizeof r);
    events.Cancelled(r);
  };
  form->ShowForm();
  return form;
}
