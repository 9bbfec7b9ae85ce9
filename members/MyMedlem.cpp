#include "members/MyMedlem.h"

TdBMedlem* dBMedlem = nullptr;

TdBMedlem::TdBMedlem(TEntityWindow* Owner) : TdbView(Owner, "Medlem", MedlemRecordSize) {
  Caption1 = "¦Medlem¦Member¦¦";
  Caption2 = "¦Medlemmer¦Members¦Medlemer¦";
}
