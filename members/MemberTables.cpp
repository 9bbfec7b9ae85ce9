/*
 * Ties each table name to its class and to the global pointer for its object.
 */
#include "members/MemberTables.h"

#include "foundation/entity/TableMakers.h"
#include "members/MyLev.h"
#include "members/MyMedlem.h"
#include "members/MyPerson.h"

void RegisterMemberTables() {
  RegisterTableClass<TdBLev>("LEV", dBLev);
  RegisterTableClass<TdBPerson>("Person", dBPerson);
  RegisterTableClass<TdBMedlem>("Medlem", dBMedlem);
}
