#include "deliveries/MyDirekteLev.h"

TdBDirekteLev* dBDirekteLev = nullptr;

TdBDirekteLev::TdBDirekteLev(TEntityWindow* Owner)
    : TdbView(Owner, "DirekteLev", DirekteLevRecordSize) {
  Caption1 = "¦Direkteleving¦Direct delivery¦¦";
  Caption2 = "¦Direkteleveringer¦Direct deliveries¦¦";
}
