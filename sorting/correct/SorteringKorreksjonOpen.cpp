/*
 * Checks that the grid is a TView with lines selected, builds the form, asks it whether the
 * sorting was loaded and only then shows it; each refusal gives a message and returns null.
 */
#include "sorting/correct/SorteringKorreksjonOpen.h"

#include "foundation/lib/UiBridge.h"
#include "sorting/correct/SorteringKorreksjon.h"
#include "ui/forms/Felles1.h"
#include "ui/grid/MyView.h"

QWidget* OpenSorteringKorreksjon(QWidget* Owner, TLinkView* Grid) {
  auto* view = dynamic_cast<TView*>(Grid);
  if (view == nullptr || view->SelectedCount() <= 0) {
    UiBridge().MessageDlg(LanText("¦Ingen sorteringer er valgt¦No sortings selected¦Ingen "
                                  "sorteringar er valde¦¦"),
                          TMsgDlgType::Information, mbOK);
    return nullptr;
  }
  auto* form = new TSorteringKorreksjon(Owner, Grid);
  if (!form->Loaded()) {
    UiBridge().MessageDlg(LanText("¦Sorteringen kunne ikke leses¦The sorting could not be read¦"
                                  "Sorteringa kunne ikkje lesast¦¦"),
                          TMsgDlgType::Error, mbOK);
    // The form was never shown, so no closing by the user would end it.
    delete form;
    return nullptr;
  }
  form->show();
  return form;
}
