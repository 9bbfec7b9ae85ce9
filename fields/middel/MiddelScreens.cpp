// The product chooser as a screen, and the treatment forms' way to it.

#include "fields/middel/MiddelScreens.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>

#include "fields/MyMiddel.h"
#include "fields/middel/MiddelSearch.h"
#include "foundation/lib/UiBridge.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/forms/UViewForm.h"
#include "ui/grid/MyView.h"

namespace {

// Where the chooser stands, right of and below the treatment form.
constexpr int kMiddelChooserOffset = 60;

}  // namespace

void RegisterMiddelChooserScreens() {
  RegisterScreen("TMiddelSearch", [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    TdbView* table = ScreenTable(a, dBMiddel, "TMiddelSearch");
    if (!table) return nullptr;
    // A treatment type outside the list chooses among every product.
    const std::int32_t type = a.P4 >= 0 && a.P4 <= MiddelBehandlinger ? a.P4 : 0;
    auto* form = new TMiddelSearch(Owner, table, type, a.Text);
    // Shown modally the chooser is freed by its caller, not by its close.
    if (a.Modal) form->SetFreeOnClose(false);
    form->SearchText = a.Value("SearchText");
    return form;
  });
}

std::int32_t ChooseTreatmentProduct(QWidget* Owner, std::int32_t Type,
                                    const std::string& SearchText, std::int32_t& Fp) {
  TScreenArgs args;
  args.Table = dBMiddel;
  args.ViewType = MiddelView::ListType;
  args.ViewNo = MiddelView::SearchNo;
  args.P1 = 1;
  args.P4 = Type;
  args.Options = {"SearchText=" + SearchText};
  args.Left = kMiddelChooserOffset;
  args.Top = kMiddelChooserOffset;
  args.Modal = true;
  QPointer<QWidget> window = OpenScreen("TMiddelSearch", Owner, args);
  if (!window) return mrCancel;
  std::int32_t result = mrCancel;
  if (auto* dialog = qobject_cast<QDialog*>(window.data())) result = dialog->result();
  if (result == mrOk) {
    // The chosen line; a chooser closed with OK otherwise answers its
    // current line.
    std::int32_t chosen = 0;
    if (auto* search = qobject_cast<TMiddelSearch*>(window.data())) chosen = search->ChosenFp();
    auto* view = qobject_cast<TViewForm*>(window.data());
    if (chosen <= 0 && view && view->View) chosen = view->View->CurrentFp();
    if (chosen > 0)
      Fp = chosen;
    else
      result = mrCancel;
  }
  delete window.data();
  return result;
}
