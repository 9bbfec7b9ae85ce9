/*
 * Connects the quality test and sorting statistics screens to the form registry.
 * RegisterQualityScreens sets the edit form the test table opens, then hands on to the
 * registration functions of the overview, test item and statistics screens.
 * RegisterQualityFormsForLayout registers forms by name instead, and fills in a sample test so
 * that TProveEdit can be built without a stored one.
 */
#include "sorting/quality/QualityScreens.h"

#include <QWidget>

#include "sorting/MyProve.h"
#include "sorting/quality/ProveEdit.h"
#include "sorting/quality/ProveItemForms.h"
#include "sorting/quality/ProveOversikt.h"
#include "sorting/stats/SorteringStatistikk.h"
#include "ui/forms/FormMakers.h"
#include "ui/forms/FormRegistry.h"

void RegisterQualityScreens() {
  SetEditFormMaker<TProveEdit>(TdBProve::EditFormMaker());
  RegisterQualityOverviewScreens();
  RegisterProveItemScreens();
  RegisterSortingStatisticsScreens();
}

void RegisterQualityFormsForLayout() {
  RegisterForm(
      "TProveEdit",
      [](QWidget* Owner) -> QWidget* {
        // Static because the form is given the addresses of the record and the table and lives on
        // after this function returns.
        static TProveRecord record{};
        record.Header.Flags = 1;
        record.Header.RecNo = 7;
        record.DatoProve = 46000;
        record.Tittel.set("Aroma parti 1");
        record.TestGruppe.set("SKADE");
        record.KgTot = 10;
        record.Linjer[0].Gruppe.set("Skurv");
        // The figures agree with each other: 1 kg of 10 is 10 percent, times factor 2 gives 20
        // error units, and with one line the sums are the same 10 and 20.
        record.Linjer[0].Kg = 1;
        record.Linjer[0].Pro = 10;
        record.Linjer[0].Faktor = 2;
        record.Linjer[0].Feilenheter = 20;
        record.PrSum = 10;
        record.Sum = 20;
        static TdBProve table;
        auto* form = new TProveEdit(Owner, nullptr, &table, 0, &record, "Prove");
        form->FormCreated();
        return form;
      },
      "A stored quality test");
  RegisterProveItemFormsForLayout();
  RegisterSortingStatisticsFormsForLayout();
}
