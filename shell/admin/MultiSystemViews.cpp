// The screens of the departments, the translations and the multi-system
// overviews, registered with the main window's screen registry.

#include "shell/admin/AdminScreens.h"
#include "shell/admin/MultiCropGraphs.h"
#include "shell/admin/MultiLeveringKgGraf.h"
#include "shell/admin/MyTranslation.h"
#include "shell/admin/dbFormMultiSystem.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/ScreenRegistry.h"

namespace {

// A view built from the screen arguments, over the named table of the table
// list unless the caller gives one; the menu's caption, when it gives one,
// replaces the view's own (the registry applies it).
template <class TForm>
void RegisterView(const char* Name, const char* Table) {
  RegisterScreen(Name, [Name, Table](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    return NewOverview<TForm>(Owner, a, TableList.Find(Table), Name);
  });
}

}  // namespace

void RegisterMultiSystemScreens() {
  RegisterView<TTranslationOversikt>("TTranslationOversikt", "Translation");
  RegisterView<TMultiSystemMedlemOversikt>("TMultiSystemMedlemOversikt", "Medlem");
  RegisterView<TMultiSystemFeltOversikt>("TMultiSystemFeltOversikt", "Felt");
  RegisterView<TMultiSystemLeveringOversikt>("TMultiSystemLeveringOversikt", "Levering");
  RegisterView<TMultiSystemPallerInHouse>("TMultiSystemPalletsInHouse", "Palle");
  RegisterView<TMultiSystemPallerSent>("TMultiSystemPalletsSent", "Palle");
  RegisterView<TMultiSystemSproytOversikt>("TMultiSystemSproytOversikt", "SPROYT");
  RegisterView<TMultiSystemSorteringOversikt>("TMultiSystemSorteringOversikt", "Sortering");
  RegisterMultiLeveringKgGraf();
  RegisterMultiCropGraphs();
}
