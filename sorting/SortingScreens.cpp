// The screens of the sorting module.

#include "sorting/SortingScreens.h"

#include "sorting/KontrollVegeScreens.h"
#include "sorting/SorteringGroupDlg.h"
#include "sorting/camera/IPCamScreens.h"
#include "sorting/camera/IPCamWin.h"
#include "sorting/celox/SorteringCelox.h"
#include "sorting/edit/SorteringEditScreens.h"
#include "sorting/ellips/SorteringEllips.h"
#include "sorting/greefa/GreefaDbForm.h"
#include "sorting/greefa/GreefaFileSortering.h"
#include "sorting/import/SortingImportScreens.h"
#include "sorting/microtec/ResultFileScreens.h"
#include "sorting/microtec/SorteringMicroTekFile.h"
#include "sorting/manual/SorteringManuell.h"
#include "sorting/overview/SortingOverviewScreens.h"
#include "sorting/quality/QualityScreens.h"
#include "sorting/queue/LabelSystemWindow.h"
#include "sorting/queue/SorteringBaseQueForm.h"
#include "ui/forms/FormRegistry.h"
#include "ui/forms/ScreenRegistry.h"

// Hands the registration on to each part of the module in turn; only the queue screens are defined
// here. RegisterSortingFormsForLayout is not called from this list, so a new window meant for both
// uses needs an entry in each, as TIPCamWin has.
void RegisterSorting() {
  RegisterSortingQueueScreens();
  RegisterCeloxScreens();
  RegisterEllipsScreens();
  RegisterResultFileScreens();
  RegisterSortingManual();
  RegisterGreefaDbScreens();
  RegisterSortingImport();
  RegisterSorteringEditForms();
  RegisterSortingOverviewScreens();
  RegisterQualityScreens();
  RegisterKontrollVegeScreens();
  RegisterIPCam();
  RegisterLabelSystemScreens();
}

// Ties screen names to factories. No window exists until a factory runs, and each run makes a new
// one under the given owner.
void RegisterSortingQueueScreens() {
  // The plain manual line: the operator types the kg of each exit.
  RegisterScreen("TSorteringUtenMaskin", [](QWidget* Owner, const TScreenArgs&) -> QWidget* {
    // The screen arguments are ignored, and the form is not told which name opened it.
    return new TSorteringBaseQueForm(Owner);
  });
  // The grading queue of the machine chosen on its setup page.
  RegisterScreen("TSorteringQueueBase", [](QWidget* Owner, const TScreenArgs&) -> QWidget* {
    // Builds the same class with the same argument as the manual line above, so a change to that
    // form reaches both screens.
    return new TSorteringBaseQueForm(Owner);
  });
}

// These factories take an owner and no screen arguments, so every form listed must be
// constructible from its owner alone.
void RegisterSortingFormsForLayout() {
  RegisterForm(
      "TSorteringBaseQueForm",
      [](QWidget* Owner) -> QWidget* { return new TSorteringBaseQueForm(Owner); },
      "The grading queue of a grading line");
  // The forms of this grader are entered by a function of its own, so a change to them belongs
  // there and not in this list.
  RegisterEllipsFormsForLayout();
  RegisterForm(
      "TSorteringManuell",
      [](QWidget* Owner) -> QWidget* { return new TSorteringManuell(Owner); },
      "Grading by hand at a table");
  RegisterForm(
      "TSorteringGreefaVison",
      [](QWidget* Owner) -> QWidget* { return new TSorteringGreefaVison(Owner); },
      "A Greefa grader through its database");
  RegisterForm(
      "TSorteringGreefaFile",
      [](QWidget* Owner) -> QWidget* { return new TSorteringGreefaFile(Owner); },
      "A Greefa grader through its result files");
  RegisterForm(
      "TSorteringMicroTekFile",
      [](QWidget* Owner) -> QWidget* { return new TSorteringMicroTekFile(Owner); },
      "A MicroTec grader through its result files");
  // Brings in the main and sub group dialog, which is opened for marked sortings and has no screen
  // name of its own in this module's queue list.
  RegisterSorteringTableFormsForLayout();
  RegisterSortingImportFormsForLayout();
  RegisterForm(
      "TIPCamWin", [](QWidget* Owner) -> QWidget* { return new TIPCamWin(Owner); },
      "The camera at the grading line");
}
