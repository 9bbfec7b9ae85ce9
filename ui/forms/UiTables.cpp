/*
 * Pairs table names with their classes; "TEXT" also hands on dBText.
 */
#include "ui/forms/UiTables.h"

#include "foundation/entity/TableMakers.h"
#include "ui/forms/MyText.h"
#include "ui/output/Melding.h"

void RegisterUiTables() {
  RegisterTableClass<TdBText>("TEXT", dBText);
  RegisterTableClass<TdBMelding>("Melding");
}
