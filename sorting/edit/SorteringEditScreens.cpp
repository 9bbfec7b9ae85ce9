/*
 * Puts the maker of the sorting edit form into the slot that the sorting table hands out, and
 * registers three forms by name for the layout check. Two of the layout makers share one made-up
 * sorting, so they open with figures that agree; the correction form is opened with a null
 * selection.
 */
#include "sorting/edit/SorteringEditScreens.h"

#include <QWidget>

#include "sorting/MySortering.h"
#include "sorting/correct/SorteringKorreksjon.h"
#include "sorting/edit/SorteringEdit.h"
#include "ui/forms/FormMakers.h"
#include "ui/forms/FormRegistry.h"
#include "ui/grid/MyView.h"

void RegisterSorteringEditForms() { SetEditFormMaker<TSorteringEdit2>(TdBSortering::EditFormMaker()); }

namespace {

// The record is static because the edit form is handed its address. Each call writes the fields
// below again, while fields not named here keep what they held.
TSorteringRecord& SortEditLayoutRecord() {
  static TSorteringRecord record{};
  record.Header.Flags = 1;
  record.Header.RecNo = 12;
  record.MedlemsNr = 1001;
  record.MedlemNavn.set("Aasen, Per");
  record.Dato = 46000;
  record.Hovedgruppe.set("EPLE");
  record.Undergruppe.set("AROMA");
  record.Utgang[0].PrisGruppe = 3;
  record.Utgang[0].PrisGruppeNavn.set("70-75 KL1");
  record.Utgang[0].Kg = 800;
  record.Utgang[0].Klasse = 1;
  record.Utgang[1].PrisGruppeNavn.set("Utkast");
  record.Utgang[1].Kg = 100;
  record.Utgang[1].Klasse = 13;
  // The sum of the two exits, 800 + 100; the 950 kg and 3 crates weighed in match the single
  // delivery row.
  record.KgSortert = 900;
  record.KgInnveid = 950;
  record.KassarInnveid = 3;
  record.Levering[0].LeveringFp = 4;
  record.Levering[0].LeveringNr = 512;
  record.Levering[0].Kassar = 3;
  record.Levering[0].Kg = 950;
  return record;
}

}  // namespace

void RegisterSorteringEditFormsForLayout() {
  RegisterForm(
      "TSorteringEdit2",
      [](QWidget* Owner) -> QWidget* {
        static TdBSortering table;
        auto* form = new TSorteringEdit2(Owner, nullptr, &table, 0, &SortEditLayoutRecord(), "Sortering");
        form->FormCreated();
        return form;
      },
      "A stored sorting");
  RegisterForm(
      "TSorteringEditLeveringer",
      [](QWidget* Owner) -> QWidget* { return new TSorteringEditLeveringer(Owner, SortEditLayoutRecord()); },
      "The deliveries of a sorting");
  RegisterForm(
      "TSorteringKorreksjon",
      [](QWidget* Owner) -> QWidget* { return new TSorteringKorreksjon(Owner, nullptr); },
      "The sorting corrections without a selection");
}
