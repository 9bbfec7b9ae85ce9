#include "staff/MyHenting.h"

TdBHentingDag* dBHentingDag = nullptr;
TdBHentingPris* dBHentingPris = nullptr;
TdBHenting* dBHenting = nullptr;
TdBAnsattUtbetaling* dBAnsattUtbetaling = nullptr;
TdBAkkordOverstyring* dBAkkordOverstyring = nullptr;

TdBHentingDag::TdBHentingDag(TEntityWindow* Owner)
    : TdbView(Owner, "HentingDag", HentingDagRecordSize) {
  Caption1 = "¦HentingDag¦Picking Day¦HentingDag¦¦";
  Caption2 = "¦HentingDager¦Picking Days¦HentingDager¦¦";
}

TdBHentingPris::TdBHentingPris(TEntityWindow* Owner)
    : TdbView(Owner, "HentingPris", HentingPrisRecordSize) {
  Caption1 = "¦Bærpris¦Berrie Price¦Bærpris¦¦";
  Caption2 = "¦Bærpriser¦Berrie Prices¦Bærpriser¦¦";
}

TdBHenting::TdBHenting(TEntityWindow* Owner) : TdbView(Owner, "Henting", HentingRecordSize) {
  Caption1 = "¦Henting¦Picking¦Plukking¦¦";
  Caption2 = "¦Hentinger¦Pickings¦Plukkinger¦¦";
}

TdBAnsattUtbetaling::TdBAnsattUtbetaling(TEntityWindow* Owner)
    : TdbView(Owner, "AnsattUtbetaling", AnsattUtbetalingRecordSize) {
  Caption1 = "¦Ansatt utbetaling¦Employer payment¦Ansatt utbetaling¦¦";
  Caption2 = "¦Ansatt utbetalinger¦Employer paymentns¦Ansatt utbetalingar¦¦";
}

TdBAkkordOverstyring::TdBAkkordOverstyring(TEntityWindow* Owner)
    : TdbView(Owner, "AkkordOverstyring", AkkordOverstyringRecordSize) {
  Caption1 = "¦Overstyring av akkord¦Payment per kg override¦Overstyring av akkord¦¦";
  Caption2 = "¦Akkordoverstyringer¦Payment per kg overrides¦Akkordoverstyringar¦¦";
}
