#include "members/MyPerson.h"

TdBPerson* dBPerson = nullptr;

TdBPerson::TdBPerson(TEntityWindow* Owner) : TdbView(Owner, "Person", PersonRecordSize) {
  Caption1 = "¦Person¦Person¦Person¦¦";
  Caption2 = "¦Personer¦Persons¦Personar¦¦";
}
