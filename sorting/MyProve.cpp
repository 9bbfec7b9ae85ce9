#include "sorting/MyProve.h"

TdBProve* dBProve = nullptr;
TdBProveItem* dBProveItem = nullptr;

TdBProve::TdBProve(TEntityWindow* Owner) : TdbView(Owner, "Prove", ProveRecordSize) {
  Caption1 = "¦Prøve¦Test¦Prøve¦¦";
  Caption2 = "¦Prøver¦Tests¦Prøver¦¦";
}

TdBProveItem::TdBProveItem(TEntityWindow* Owner)
    : TdbView(Owner, "ProveItem", ProveItemRecordSize) {
  Caption1 = "¦Prøve underdel¦Test item¦Prøve underdel¦¦";
  Caption2 = "¦Prøve underdeler¦Test items¦Prøve underdeler¦¦";
}
