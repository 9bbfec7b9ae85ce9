#include "deliveries/MyDeliveryTables.h"

TdBLevPrivat* dBLevPrivat = nullptr;
TdBLeveringVegd* dBLeveringVegd = nullptr;
TdBKasseBest* dBKasseBest = nullptr;
TdBKasseVegd* dBKasseVegd = nullptr;
TdBPostOperation* dBPostOperation = nullptr;

TdBLevPrivat::TdBLevPrivat(TEntityWindow* Owner)
    : TdbView(Owner, "LevPrivat", LevPrivatRecordSize) {
  Caption1 = "¦Levering privat¦Private delivery¦Levering privat¦¦";
  Caption2 = "¦Leveringer privat¦Private deliveries¦Leveringer privat¦¦";
}

TdBLeveringVegd::TdBLeveringVegd(TEntityWindow* Owner)
    : TdbView(Owner, "LeveringVegd", LeveringVegdRecordSize) {
  Caption1 =
      "¦Levering veid inn til sortering¦Delivery weighted into sorting¦Levering vegd inn til sortering¦¦";
  Caption2 =
      "¦Leveringer veid inn til sortering¦Deliveris weighted into sorting¦Leveringar vegd inn til sortering¦¦";
}

TdBKasseBest::TdBKasseBest(TEntityWindow* Owner)
    : TdbView(Owner, "KasseBest", KasseBestRecordSize) {
  Caption1 = "¦KasseBestilling¦BoxOrder¦KasseBestilling¦¦";
  Caption2 = "¦KasseBestillinger¦BoxOrders¦KasseBestillingar¦¦";
}

TdBKasseVegd::TdBKasseVegd(TEntityWindow* Owner)
    : TdbView(Owner, "KasseVegd", KasseVegdRecordSize) {
  Caption1 = "¦KasseVegd¦BoxWeighted¦KasseVegd¦¦";
  Caption2 = "¦KasserVegd¦BoxWeighted¦KassarVegd¦¦";
}

TdBPostOperation::TdBPostOperation(TEntityWindow* Owner)
    : TdbView(Owner, "PostOperation", PostOperationRecordSize) {
  Caption1 = "¦PostOperasjon¦PostOperation¦¦";
  Caption2 = "¦PostOperasjoner¦PostOperations¦¦";
}
