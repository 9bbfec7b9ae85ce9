/*
 * Opens the invoice edit form by two routes: around a record the caller already holds, or by
 * reading an invoice from its record number. Both let the global invoice table make the form, then
 * show it and return at once with the form, or null when none was made. The first route also
 * connects the caller's callbacks, which has to happen before the form is shown. The second
 * explains a null result to the user, except when the invoice table itself is absent.
 */
#include "orders/invoice/FakturaEditOpen.h"

#include <cstring>

#include "foundation/lib/MyLan.h"
#include "foundation/lib/UiBridge.h"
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
  // A grid the table has already set on the form is kept; View only fills an empty place.
  if (View && !form->SourceGrid) form->SourceGrid = View;
  // A new record already stored (a credit note numbered by the overview)
  // is removed again when its form is cancelled.
  if (New && Record.Header.RecNo > 0) form->NumberedOnOpen = true;
  // The handlers run after this call has returned, so they capture a copy and not the caller's
  // reference.
  const TFakturaEditEvents events = Events;
  form->OnEditSaved = [events](QObject*, TdBEdit* Edit) {
    if (!events.Saved || !Edit) return;
    TFakturaRecord r{};
    // The callback gets its own copy of the record and does not depend on the form's buffer.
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

QWidget* ShowOrderInvoice(TEntityWindow* Owner, std::int32_t InvoiceFp, std::int32_t Left,
                          std::int32_t Top) {
  if (!dBFaktura) return nullptr;
  if (InvoiceFp <= 0) {
    UiBridge().MessageDlg(LanString(CurrentLan, "¦Bestillingen er ikke fakturert¦The order is not "
                                                "invoiced¦Bestillinga er ikkje fakturert¦¦"),
                          TMsgDlgType::Information, mbOK);
    return nullptr;
  }
  // Top goes before Left here, the reverse of this function's own parameters.
  TRecordEditForm* made = dBFaktura->OpenEditFormByFp(Owner, InvoiceFp, Top, Left, "");
  auto* form = dynamic_cast<QWidget*>(made);
  if (!form) {
    UiBridge().MessageDlg(LanString(CurrentLan, "¦Fakturaen kunne ikke leses¦The invoice could not "
                                                "be read¦Fakturaen kunne ikkje lesast¦¦"),
                          TMsgDlgType::Error, mbOK);
    return nullptr;
  }
  made->ShowForm();
  return form;
}
