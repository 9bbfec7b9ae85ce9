#include "settlement/MyPakkeTrekk.h"

TdBPakkeTrekk* dBPakkeTrekk = nullptr;

TdBPakkeTrekk::TdBPakkeTrekk(TEntityWindow* Owner)
    : TdbView(Owner, "PakkeTrekk", PakkeTrekkRecordSize) {
  Caption1 = "¦PakkeTrekk¦Packing Cost¦PakkeTrekk¦¦";
  Caption2 = "¦PakkeTrekk¦Packing Costs¦PakkeTrekk¦¦";
}
