// Registers the supplier, contact-person and code-table screens with the
// main window's screen registry.

#include "codes/CodeTableForms.h"
#include "members/LevForms.h"
#include "members/MemberScreens.h"

void RegisterSupplierScreens() {
  RegisterLevScreens();
  RegisterCodeTableScreens();
}
