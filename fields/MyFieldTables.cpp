/*
 * Stores forecast corrections through one server function, hands the reason for a failure back as
 * text, and holds the rule for who may make such corrections.
 */
#include "fields/MyFieldTables.h"

#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyString.h"
#include "foundation/net/dBLink.h"
#include "members/MyMedlem.h"
#include "records/fields/ProdKorrRecord.h"

TdBProdKorr* dBProdKorr = nullptr;

TdBProdKorr::TdBProdKorr(TEntityWindow* Owner) : TTableForms(Owner, "ProdKorr", ProdKorrRecordSize) {
  Caption1 = "¦ProduksjonsKorrigering¦Produktion Correction¦ProduksjonsKorrigering¦¦";
  Caption2 = "¦ProduksjonsKorrigeringer¦Production Corrections¦ProduksjonsKorrigeringar¦¦";
}

TRecordEditForm* TdBProdKorr::CreateEditForm(TEntityWindow*, TLinkView*, std::int32_t,
                                             std::int32_t, std::int16_t, void*,
                                             const std::string&) {
  return nullptr;
}

// All the conditions must hold together: a member's login is refused whatever its level, and a
// user with the access area but a level just below ProdKorrLevel is refused too.
bool TdBProdKorr::MayCorrect() {
  return !IsMemberLogin() && ProfileHasAccess(ProdKorrArea) && CurrentUser.Level >= ProdKorrLevel;
}

// Error is emptied first and filled on every path that returns false, so it is empty exactly when
// the correction was stored. Without a link or a bound table number nothing is sent.
bool TdBProdKorr::StoreCorrection(std::int32_t Year, std::int32_t Percent, std::int32_t Day,
                                  const std::string& Area, const std::string& Main,
                                  const std::string& Sub, std::string& Error) {
  Error.clear();
  if (dBLink == nullptr || TableNo <= 0) {
    Error = "¦Ingen forbindelse til serveren¦No connection to the server¦Inga samband med tenaren¦¦";
    return false;
  }
  std::int32_t i1 = Year, i2 = Percent, i3 = Day;
  std::string s1 = Utf8Left(Area, ProdKorrKeyChars), s2 = Utf8Left(Main, ProdKorrKeyChars),
              s3 = Utf8Left(Sub, ProdKorrKeyChars);
  if (!dBLink->QueryDataBase(TableNo, ProdKorrFn::Store, i1, i2, i3, s1, s2, s3)) {
    Error = "¦Forespørselen til serveren feilet¦The request to the server failed¦"
            "Førespurnaden til tenaren feila¦¦";
    return false;
  }
  // The request got through, but a result of 0 or less means that nothing was stored. s1 carried
  // the area out and is now read as the server's reason; the fixed text stands in when it is
  // empty.
  if (dBLink->LastQueryResult <= 0) {
    Error = s1.empty() ? "¦Serveren lagret ikke korreksjonen¦The server did not store the "
                         "correction¦Tenaren lagra ikkje korreksjonen¦¦"
                       : s1;
    return false;
  }
  return true;
}
