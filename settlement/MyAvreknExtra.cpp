#include "settlement/MyAvreknExtra.h"

TdBAvreknExtra* dBAvreknExtra = nullptr;

TdBAvreknExtra::TdBAvreknExtra(TEntityWindow* Owner)
    : TdbView(Owner, "AvreknExtra", AvreknExtraRecordSize) {
  Caption1 = "¦Tillegg/Trekk Avregning¦Extra/Cost payment¦Tillegg/Trekk avrekning¦¦";
  Caption2 = "¦Tillegg/Trekk Avregninger¦Extra/Cost payments¦Tillegg/Trekk avrekningar¦¦";
}
