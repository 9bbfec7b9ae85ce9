// The text search of a table's records.

#include "ui/forms/TableSearch.h"

#include <QWidget>

#include "foundation/entity/dBView.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/SmallDialogs.h"
#include "ui/forms/UViewForm.h"
#include "ui/forms/udBForm.h"
#include "ui/grid/MyView.h"
#include "records/ui/ListViews.h"

namespace {

// The three captions of a text: Front (triple-language) followed by Tail.
void SetCaptions(TMyLanForm& Form, const std::string& Front, const std::string& Tail) {
  // The languages must be set in rising order, because SetLanCaption clears the captions of the
  // languages after the one it sets.
  for (int lan = 1; lan <= 3; ++lan)
    Form.SetLanCaption(lan, LanString(static_cast<std::uint16_t>(lan), Front) + Tail);
  Form.SetCaption(LanText(Front) + Tail);
}

}  // namespace

TEntityViewForm* RunTableSearch(TdbView& Table, TEntityWindow* Owner, std::int32_t Left,
                                std::int32_t Top, const std::string& DepartmentText,
                                bool WithDepartment, std::int32_t Department) {
  TSearchDlg* dlg = SharedSearchDlg();
  if (dlg == nullptr) return nullptr;
  const std::string plural = LanText(Table.Caption2);
  std::string department;
  if (WithDepartment) {
    dlg->ShowDepartment(!StrIsBlank(DepartmentText)
                            ? DepartmentText
                            : (Department > 0 ? std::to_string(Department) : std::string()));
    // Only a department given as text is named in the captions; one given just by its number is
    // preselected in the lookup but not mentioned.
    if (!StrIsBlank(DepartmentText)) department = LanText(" ¦i¦in¦¦ ") + DepartmentText;
  }
  SetCaptions(*dlg, "¦Søk etter ¦Search for ¦Søk etter ", plural + department);
  QWidget* owner = WindowWidget(Owner);
  // Each round is one question and one search. It ends with a result to show, or with any answer
  // but OK, which falls through to the null return.
  while (dlg->ShowModal() == mrOk) {
    const std::string query = dlg->GetQueryText();
    TEntityViewForm* made = Table.CreateOverviewForm(Owner, ListView::Search, 1, 0, 0, 0, query);
    auto* form = dynamic_cast<TViewForm*>(made);
    // Covers both no overview at all and an overview of another class: the caller gets it as it
    // is, neither counted nor placed.
    if (form == nullptr) return made;
    form->HideFilterControls();
    if (form->View->LineCount() > 0) {
      SetCaptions(*form, "¦Søk etter ¦Search for ¦Søk etter ", dlg->GetSearchText() + department);
      // Without an owner the origin is 0, 0, so Left and Top are then screen coordinates.
      const QPoint origin = owner ? owner->window()->pos() : QPoint();
      form->move(origin.x() + Left, origin.y() + Top);
      form->show();
      return made;
    }
    // The empty overview has not been shown yet; it is deleted before the dialog comes up again
    // under the "nothing found" caption.
    delete form;
    for (int lan = 1; lan <= 3; ++lan) {
      const auto l = static_cast<std::uint16_t>(lan);
      dlg->SetLanCaption(lan, LanString(l, "¦Ingen ¦No ¦Ingen ") + LanString(l, Table.Caption2) +
                                  LanString(l, "¦ funnet¦ found¦ funnen"));
    }
    dlg->SetCaption(LanText("¦Ingen ¦No ¦Ingen ") + plural + LanText("¦ funnet¦ found¦ funnen"));
  }
  return nullptr;
}
