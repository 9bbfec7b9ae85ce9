#include "products/MyKvote.h"

TdBKvote* dBKvote = nullptr;

TdBKvote::TdBKvote(TEntityWindow* Owner) : TdbView(Owner, "Kvote", KvoteRecordSize) {
  Caption1 = "¦Kvote¦Quota¦Kvote¦¦";
  Caption2 = "¦Kvoter¦Quotas¦Kvoter¦¦";
}
