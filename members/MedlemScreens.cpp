// The member screens the main window's menus and command words open.

#include "members/MemberScreens.h"

#include "foundation/entity/dBView.h"
#include "foundation/lib/MyLan.h"
#include "ui/forms/Felles1.h"
#include "members/MedlemImport.h"
#include "members/MedlemOversikt.h"
#include "members/MedlemSearch.h"
#include "members/MyMedlem.h"
#include "ui/forms/ScreenRegistry.h"

void RegisterMemberScreens() {
  // The imports from pasted spreadsheet rows, and the search dialog that
  // SelectMedlem opens.
  RegisterMedlemImportScreens();
  InstallMedlemSearch();
  // The overview of members and customers.
  RegisterScreen("TMedlemOversikt", [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    TdbView* table = a.Table ? a.Table : dBMedlem;
    if (!table) return nullptr;
    auto* f = new TMedlemOversikt(Owner, table, a.ViewType, a.ViewNo == 0 ? 1 : a.ViewNo, a.P1,
                                  a.P2, a.P3, a.P4, a.Text);
    if (a.Has("NoAddCopyDelete")) f->HideAddCopy = f->HideDelete = true;
    if (!a.Caption.empty()) f->SetCaption(LanText(a.Caption));
    return f;
  });
}
