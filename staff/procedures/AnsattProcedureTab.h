#pragma once

#include <QWidget>

class TdBEdit;

// The employee form's "Prosedyrer" tab: the employee's eight document groups,
// "Inkluder prosedyrer for avdeling", the lists of procedures to go through
// and of finished procedures, and their buttons.
//
// The employee form makes one on its tab page and tells it when a record was
// shown and when the page became visible. The tab reads and writes the
// form's employee record through Form->EditRecord(), gives a new record its
// number through Form->EnsureRecNo() and stores group changes at once through
// Form->AppendNewRecord(). It works out its own rights (user level, the
// employee linked to the current user, the form's read-only state).
class TAnsattProcedureTab : public QWidget {
 public:
  // Fills Page (a page of the form's page control) with the tab's controls.
  TAnsattProcedureTab(TdBEdit* Form, QWidget* Page);

  // The form showed a record (opened, browsed, a new record prepared).
  void RecordShown();
  // The tab page became the visible page: loads the procedures to do.
  void PageShown();

 private:
  TdBEdit* form_;
};
