#pragma once
// Opening the invoice edit form from code: the invoice overview opens a new
// credit note in it and hears when it is saved or cancelled.

#include <functional>

class QWidget;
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
