// The member module's registration: the forms of its table classes, its
// screens and its hooks.

#include "members/MemberScreens.h"

#include "foundation/entity/dBView.h"
#include "members/LevForms.h"
#include "members/MedlemEdit.h"
#include "members/MedlemImport.h"
#include "members/MedlemOversikt.h"
#include "members/MedlemSearch.h"
#include "members/MyLev.h"
#include "members/MyMedlem.h"
#include "members/MyPerson.h"
#include "members/PersonForms.h"
#include "ui/forms/FormMakers.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/forms/udBForm.h"

void RegisterMembers() {
  // The forms of the table classes.
  SetEditFormMaker<TMedlemEdit>(TdBMedlem::EditFormMaker());
  TdBMedlem::OverviewMaker().Set(
      [](TEntityWindow* Owner, TdBMedlem* Table, std::int16_t ViewType, std::uint32_t RecMask,
         std::int32_t L1, std::int32_t L2, std::int32_t L3,
         const std::string& Filter) -> TEntityViewForm* {
        return new TMedlemOversikt(WindowWidget(Owner), Table, ViewType, 1, RecMask, L1, L2, L3,
                                   Filter);
      });
  SetEditFormMaker<TLevEdit>(TdBLev::EditFormMaker());
  SetEditFormMaker<TPersonEdit>(TdBPerson::EditFormMaker());

  // The screens: the overview of members and customers, the imports from
  // pasted spreadsheet rows, suppliers and contact persons.
  RegisterScreen("TMedlemOversikt", [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    return NewOverview<TMedlemOversikt>(Owner, a, dBMedlem, "TMedlemOversikt");
  });
  RegisterMedlemImportScreens();
  RegisterLevScreens();

  // The search dialog that SelectMedlem opens.
  InstallMedlemSearch();
}
