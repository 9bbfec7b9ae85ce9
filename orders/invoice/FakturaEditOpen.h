#pragma once
// Opening the invoice edit form from code: the invoice overview opens a new
// credit note in it and hears when it is saved or cancelled; the order form
// and the order overview open the invoice an order is on ("Vis faktura").

#include <cstdint>
#include <functional>

class QWidget;
class TEntityWindow;
class TLinkView;
struct TFakturaRecord;

struct TFakturaEditEvents {
  // The record as saved.
  std::function<void(const TFakturaRecord&)> Saved;
  // The record as it was when the form was cancelled.
  std::function<void(const TFakturaRecord&)> Cancelled;
};

// Opens (shows, not modal) the edit form for Record; New: the record is not
// stored yet. View: the list the form reports to (may be null). Returns the
// form, null when it could not be made.
QWidget* OpenFakturaEdit(QWidget* Owner, TLinkView* View, const TFakturaRecord& Record, bool New,
                         const TFakturaEditEvents& Events);

// "Vis faktura": the invoice InvoiceFp (read with its lock) shown in its
// edit form, owned by Owner, at Left, Top on the screen. Without an invoice
// (InvoiceFp 0) or when it cannot be read the user is told why and the
// result is null.
QWidget* ShowOrderInvoice(TEntityWindow* Owner, std::int32_t InvoiceFp, std::int32_t Left,
                          std::int32_t Top);
