// The screens of the departments, the translations and the multi-system
// overviews, registered with the main window's screen registry.

#include "shell/admin/AdminScreens.h"
#include "shell/admin/MyTranslation.h"
#include "shell/admin/dbFormMultiSystem.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/ScreenRegistry.h"

namespace {

// The menu's caption, when it gives one, replaces the view's own.
QWidget* Captioned(TdBForm* Form, const TScreenArgs& Args) {
  if (Form && !Args.Caption.empty()) Form->SetCaption(LanText(Args.Caption));
  return Form;
}

template <class TForm>
void RegisterView(const char* Name, const char* Table) {
  RegisterScreen(Name, [Table](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    TdbView* table = a.Table ? a.Table : TableList.Find(Table);
    if (!table) return nullptr;
    return Captioned(new TForm(Owner, table, a.ViewType, a.ViewNo, a.P1, a.P2, a.P3, a.P4, a.Text),
                     a);
  });
}

}  // namespace

void RegisterMultiSystemScreens() {
  RegisterScreen("TTranslationOversikt", [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    TdbView* table = a.Table ? a.Table : TableList.Find("Translation");
    if (!table) return nullptr;
    return Captioned(new TTranslationOversikt(Owner, table), a);
  });
  RegisterView<TMultiSystemMedlemOversikt>("TMultiSystemMedlemOversikt", "Medlem");
  RegisterView<TMultiSystemFeltOversikt>("TMultiSystemFeltOversikt", "Felt");
  RegisterView<TMultiSystemLeveringOversikt>("TMultiSystemLeveringOversikt", "Levering");
  RegisterView<TMultiSystemPallerInHouse>("TMultiSystemPalletsInHouse", "Palle");
  RegisterView<TMultiSystemPallerSent>("TMultiSystemPalletsSent", "Palle");
  RegisterView<TMultiSystemSproytOversikt>("TMultiSystemSproytOversikt", "SPROYT");
  RegisterView<TMultiSystemSorteringOversikt>("TMultiSystemSorteringOversikt", "Sortering");
}
