/*
 * Implements the harvest-picking tables, whose constructors bind each class to its table name,
 * record size and captions. The picking table also keeps a current unit of count: the constructor
 * loads it from the settings file, and SetEnhet changes it in memory and writes it back in the
 * same call. FindDay and FindHenting ask the server for a record number, checking their arguments
 * first and answering false with a number of 0 when nothing is found. Payouts and piece-rate
 * overrides start new records on today's date.
 */
#include "staff/MyHenting.h"

#include <cmath>
#include <cstring>

#include "codes/CodeFields.h"
#include "codes/MyFK.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/ConfigFiles.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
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

TdBHenting::TdBHenting(TEntityWindow* Owner) : TTableForms(Owner, "Henting", HentingRecordSize) {
  Caption1 = "¦Henting¦Picking¦Plukking¦¦";
  Caption2 = "¦Hentinger¦Pickings¦Plukkinger¦¦";
  InitRecord(&LastSaved);
  LoadEnhet();
  AccessText = LanString(CurrentLan, "¦ har begrenset ditt innsyn¦ has limited your access¦ har begrensa ditt innsyn¦¦");
}

bool TdBHenting::PrintRecord(TEntityWindow*, TEntityPrint*, const void*, bool) { return true; }

bool TdBHenting::GetLabelTexts(const void*, std::string& Title, std::string& Body) {
  Title.clear();
  Body.clear();
  return true;
}

// Entries missing from the file fall back to no main group, the unit KG and 1 kg per unit.
void TdBHenting::LoadEnhet() {
  TIniFile ini(SettingsFolder + HentingSettingsFile);
  hovedGruppe_ = Utf8Left(ini.GetStr("HovedGruppe", ""), 30);
  enhet_ = Utf8Left(ini.GetStr("Enhet", "KG"), 30);
  kgPrEnhet_ = ini.GetFloat("KgPrEnhet", 1.0);
}

// Both texts are cut before the lookup, so the code table is searched with exactly what is kept
// and stored. A weight above 0 is taken as given, without a lookup.
void TdBHenting::SetEnhet(const std::string& HovedGruppe, const std::string& Enhet,
                          double KgPrEnhet) {
  hovedGruppe_ = Utf8Left(HovedGruppe, 30);
  enhet_ = Utf8Left(Enhet, 30);
  kgPrEnhet_ = KgPrEnhet;
  if (kgPrEnhet_ <= 0) {
    TFKRecord unit{};
    // A code table that is not there yet is handled like an unknown unit: both texts are emptied
    // and the weight becomes 1.
    if (dBFK != nullptr && dBFK->GetSlaveCode("FI|F1", hovedGruppe_, enhet_, &unit)) {
      kgPrEnhet_ = FruktEnhetInnKg(unit);
    } else {
      hovedGruppe_.clear();
      enhet_.clear();
      kgPrEnhet_ = 1.0;
    }
  }
  // Written after the lookup, so the file receives the weight found and not the -1 that
  // SetEnhetLookup passes.
  TIniFile ini(SettingsFolder + HentingSettingsFile);
  ini.PutStr("HovedGruppe", hovedGruppe_);
  ini.PutStr("Enhet", enhet_);
  ini.PutFloat("KgPrEnhet", kgPrEnhet_);
}

bool TdBHenting::FindHenting(std::int32_t PickerFp, std::int32_t FieldFp, double FromTime,
                             std::int32_t& Fp) {
  Fp = 0;
  if (PickerFp <= 0 || FieldFp <= 0 || FromTime <= 0 || dBLink == nullptr) return false;
  std::int32_t i1 = PickerFp, i2 = FieldFp, i3 = 0;
  // The time is a fraction of a day and travels as text, because the integers cannot hold it. Half
  // past six is 6.5 / 24, sent as 0.270833; six decimals are fine enough to tell seconds apart.
  std::string s1 = FloatText(6, FromTime), s2, s3;
  // Two things must hold: the call went through, and the server's own result is above 0. After
  // that i1, which went out as the picker, is read as the picking's record number.
  if (!dBLink->QueryDataBase(TableNo, HentingFn::FindHenting, i1, i2, i3, s1, s2, s3) ||
      dBLink->LastQueryResult <= 0)
    return false;
  Fp = i1 > 0 ? i1 : 0;
  return Fp > 0;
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
  // The main group is sent trimmed, so blanks around it do not affect the search. i1 goes out as
  // the day and is read back as the record number.
  std::string s1 = TrimText(MainGroup);
  std::int32_t i1 = Day, i2 = MedlemFp;
  if (!dBLink->QueryS1I2(TableNo, HentingDagFn::FindDay, s1, i1, i2)) return false;
  Fp = i1 > 0 ? i1 : 0;
  return Fp > 0;
}

bool TdBHentingPris::PrintRecord(TEntityWindow*, TEntityPrint*, const void*, bool) { return true; }

bool TdBHentingPris::GetLabelTexts(const void*, std::string& Title, std::string& Body) {
  Title.clear();
  Body.clear();
  return true;
}

namespace {
// Day numbers count whole days and the fraction is the time, so 45000.75 becomes 45000.
std::int32_t TodayDay() { return static_cast<std::int32_t>(std::floor(NowDateTime())); }
}  // namespace

void TdBAnsattUtbetaling::InitRecord(void* Record) {
  // The base clearing has to come first; run afterwards it would wipe the day set below.
  TdbView::InitRecord(Record);
  static_cast<TAnsattUtbetalingRecord*>(Record)->Dag = TodayDay();
}

void TdBAkkordOverstyring::InitRecord(void* Record) {
  // Cleared before the day is set, for the same reason as in the payouts.
  TdbView::InitRecord(Record);
  static_cast<TAkkordOverstyringRecord*>(Record)->Dag = TodayDay();
}
