#include "staff/MyHenting.h"

#include <cstring>

#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/net/dBLink.h"

TdBHentingDag* dBHentingDag = nullptr;
TdBHentingPris* dBHentingPris = nullptr;
TdBHenting* dBHenting = nullptr;
TdBAnsattUtbetaling* dBAnsattUtbetaling = nullptr;
TdBAkkordOverstyring* dBAkkordOverstyring = nullptr;

TdBHentingDag::TdBHentingDag(TEntityWindow* Owner)
    : TTableEditForm(Owner, "HentingDag", HentingDagRecordSize) {
  Caption1 = "¦HentingDag¦Picking Day¦HentingDag¦¦";
  Caption2 = "¦HentingDager¦Picking Days¦HentingDager¦¦";
}

TdBHentingPris::TdBHentingPris(TEntityWindow* Owner)
    : TTableEditForm(Owner, "HentingPris", HentingPrisRecordSize) {
  Caption1 = "¦Bærpris¦Berrie Price¦Bærpris¦¦";
  Caption2 = "¦Bærpriser¦Berrie Prices¦Bærpriser¦¦";
}

TdBHenting::TdBHenting(TEntityWindow* Owner) : TdbView(Owner, "Henting", HentingRecordSize) {
  Caption1 = "¦Henting¦Picking¦Plukking¦¦";
  Caption2 = "¦Hentinger¦Pickings¦Plukkinger¦¦";
}

TdBAnsattUtbetaling::TdBAnsattUtbetaling(TEntityWindow* Owner)
    : TTableEditForm(Owner, "AnsattUtbetaling", AnsattUtbetalingRecordSize) {
  Caption1 = "¦Ansatt utbetaling¦Employer payment¦Ansatt utbetaling¦¦";
  Caption2 = "¦Ansatt utbetalinger¦Employer paymentns¦Ansatt utbetalingar¦¦";
}

TdBAkkordOverstyring::TdBAkkordOverstyring(TEntityWindow* Owner)
    : TTableEditForm(Owner, "AkkordOverstyring", AkkordOverstyringRecordSize) {
  Caption1 = "¦Overstyring av akkord¦Payment per kg override¦Overstyring av akkord¦¦";
  Caption2 = "¦Akkordoverstyringer¦Payment per kg overrides¦Akkordoverstyringar¦¦";
}

bool TdBHentingDag::FindDay(std::int32_t Day, std::int32_t MedlemFp, const std::string& MainGroup,
                            std::int32_t& Fp) {
  Fp = 0;
  if (Day < 100 || TrimText(MainGroup).empty() || MedlemFp <= 0 || !dBLink) return false;
  std::string s1 = TrimText(MainGroup);
  std::int32_t i1 = Day, i2 = MedlemFp;
  if (!dBLink->QueryS1I2(TableNo, HentingDagFn::FindDay, s1, i1, i2)) return false;
  Fp = i1 > 0 ? i1 : 0;
  return Fp > 0;
}

void TdBAnsattUtbetaling::InitRecord(void* Record) {
  TTableEditForm::InitRecord(Record);
  TAnsattUtbetalingRecord r;
  std::memcpy(&r, Record, sizeof r);
  r.Dag = static_cast<std::int32_t>(DayNumberToday());
  std::memcpy(Record, &r, sizeof r);
}

void TdBAkkordOverstyring::InitRecord(void* Record) {
  TTableEditForm::InitRecord(Record);
  TAkkordOverstyringRecord r;
  std::memcpy(&r, Record, sizeof r);
  r.Dag = static_cast<std::int32_t>(DayNumberToday());
  std::memcpy(Record, &r, sizeof r);
}
