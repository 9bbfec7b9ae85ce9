// The registration of the spraying journal's list screens and help, and of
// the forms of the journal and the pesticide register for the layout check.

#include <QWidget>

#include "fields/MyMiddel.h"
#include "fields/MySproyt.h"
#include "fields/middel/MiddelCombine.h"
#include "fields/middel/MiddelForms.h"
#include "fields/middel/MiddelSearch.h"
#include "fields/spray/SproytHelp.h"
#include "fields/spray/SproytOversikt.h"
#include "fields/spray/SproytViews.h"
#include "ui/forms/FormRegistry.h"
#include "ui/forms/ScreenRegistry.h"

// Makes the spraying journal's windows available to code that knows them only by name or through
// the table class. One function installs two callbacks on TdBSproyt, for making an overview and
// for fetching its defaults, and registers the screens under their names. Those factories use the
// global dBSproyt, which is read when a factory runs and not at registration. The other function
// registers the forms for the layout check, where the lists get table objects built here in place
// of the global ones.
void RegisterSproytViewScreens() {
  // Of the numbers passed in, only L1 reaches the form; the view type, the record mask, the other
  // two numbers and the text are ignored.
  TdBSproyt::OverviewMaker().Set([](TEntityWindow* Owner, TdBSproyt* Table, std::int16_t,
                                    std::uint32_t, std::int32_t L1, std::int32_t, std::int32_t,
                                    const std::string&) -> TEntityViewForm* {
    return new TSproytOversikt(WindowWidget(Owner), Table, 1, L1);
  });
  // Returns false and leaves Out untouched when the view does not belong to a TSproytOversikt, so
  // the caller must check the result before using the defaults.
  TdBSproyt::OverviewDefaults().Set([](TLinkView* View, TSproytOversiktDefaults& Out) {
    TSproytOversikt* overview = SproytOversiktOfView(View);
    if (!overview) return false;
    Out = overview->Defaults();
    return true;
  });
  RegisterScreen("TSproytOversikt", [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    return NewOverview<TSproytOversikt>(Owner, a, dBSproyt, "TSproytOversikt");
  });
  RegisterScreen("TSproytOversiktForFelt", [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    return NewOverview<TSproytOversiktForFelt>(Owner, a, dBSproyt, "TSproytOversiktForFelt");
  });
  RegisterScreen("TSproytShowLastSpraying", [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    return NewOverview<TSproytShowLastSpraying>(Owner, a, dBSproyt, "TSproytShowLastSpraying");
  });
  RegisterScreen("TSproytForbrukOversikt", [](QWidget* Owner, const TScreenArgs& a) -> QWidget* {
    return NewOverview<TSproytForbrukOversikt>(Owner, a, dBSproyt, "TSproytForbrukOversikt");
  });
  // The help window shows no table, so it is created directly, without NewOverview, and the screen
  // arguments are dropped.
  RegisterScreen("TSproytEditInfo", [](QWidget* Owner, const TScreenArgs&) -> QWidget* {
    return new TSproytEditInfo(Owner);
  });
}

namespace {

// Table objects that never reach a server: the forms come up empty.
TdBSproyt& SproytLayoutTable() {
  // Created on the first call and shared by the layout forms after that. It is never deleted, so a
  // form still holding the pointer cannot outlive it.
  static TdBSproyt* table = new TdBSproyt(nullptr);
  return *table;
}

TdBMiddel& MiddelLayoutTable() {
  // Lives as long as the program, like the journal's table above, but serves the product search.
  static TdBMiddel* table = new TdBMiddel(nullptr);
  return *table;
}

}  // namespace

void RegisterSproytViewFormsForLayout() {
  RegisterForm(
      "TSproytOversikt",
      [](QWidget* Owner) -> QWidget* { return new TSproytOversikt(Owner, &SproytLayoutTable(), 1, 0); },
      "the spraying journal of a grower");
  RegisterForm(
      "TSproytOversiktForFelt",
      [](QWidget* Owner) -> QWidget* {
        return new TSproytOversiktForFelt(Owner, &SproytLayoutTable(), 0, 0);
      },
      "the treatments of a field");
  RegisterForm(
      "TSproytShowLastSpraying",
      [](QWidget* Owner) -> QWidget* {
        // The 0 means that no grower is chosen, so the form can be built without a member record.
        return new TSproytShowLastSpraying(Owner, &SproytLayoutTable(), 0);
      },
      "when the fields were last treated");
  RegisterForm(
      "TSproytForbrukOversikt",
      [](QWidget* Owner) -> QWidget* {
        // Here 0 stands for everybody, not for a missing grower as in the last-spraying list.
        return new TSproytForbrukOversikt(Owner, &SproytLayoutTable(), 0);
      },
      "product usage of a year");
  RegisterForm(
      "TSproytEditInfo", [](QWidget* Owner) -> QWidget* { return new TSproytEditInfo(Owner); },
      "how to enter a treatment");
  RegisterForm(
      "TMiddelSearch",
      [](QWidget* Owner) -> QWidget* { return new TMiddelSearch(Owner, &MiddelLayoutTable(), 1); },
      "choosing a product for a treatment");
  RegisterForm(
      "TMiddelCombine",
      [](QWidget* Owner) -> QWidget* { return new TMiddelCombine(Owner, nullptr); },
      "combining duplicate products");
}
