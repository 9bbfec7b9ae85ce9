// The screens of the departments, the translations and the multi-system
// overviews, registered with the main window's screen registry.

#include "shell/admin/AdminScreens.h"
#include "shell/admin/MyTranslation.h"
#include "shell/admin/dbFormMultiSystem.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/ScreenRegistry.h"

namespace {

// A view built from the screen arguments; the menu's caption, when it gives
// one, replaces the view's own (the registry applies it).
template <class TForm>
void RegisterView(const char* Name, const char* Table) {
  RegisterScreen(Name, [Name, Table](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    TdbView* table = ScreenTable(a, TableList.Find(Table), Name);
    if (!table) return nullptr;
    return new TForm(Owner, table, a.ViewType, a.ViewNo, a.P1, a.P2, a.P3, a.P4, a.Text);
  });
}

}  // namespace

void RegisterMultiSystemScreens() {
  RegisterScreen("TTranslationOversikt", [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    TdbView* table = ScreenTable(a, TableList.Find("Translation"), "TTranslationOversikt");
    if (!table) return nullptr;
    return new TTranslationOversikt(Owner, table);
  });
  RegisterView<TMultiSystemMedlemOversikt>("TMultiSystemMedlemOversikt", "Medlem");
  RegisterView<TMultiSystemFeltOversikt>("TMultiSystemFeltOversikt", "Felt");
  RegisterView<TMultiSystemLeveringOversikt>("TMultiSystemLeveringOversikt", "Levering");
  RegisterView<TMultiSystemPallerInHouse>("TMultiSystemPalletsInHouse", "Palle");
  RegisterView<TMultiSystemPallerSent>("TMultiSystemPalletsSent", "Palle");
  RegisterView<TMultiSystemSproytOversikt>("TMultiSystemSproytOversikt", "SPROYT");
  RegisterView<TMultiSystemSorteringOversikt>("TMultiSystemSorteringOversikt", "Sortering");
}
