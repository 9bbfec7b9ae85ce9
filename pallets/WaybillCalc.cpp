/*
 * Works out a waybill's state from its three flag bytes, changes those flags and decides who may
 * still edit. Cancelling is final here: the four change functions refuse a cancelled record before
 * touching it. FraktBrevMarkSent sets the date that CanEditFraktBrevAt later measures the age
 * from, and FraktBrevUnlock clears the Sendt flag that would otherwise refuse the edit.
 */
#include "pallets/WaybillCalc.h"

#include <cmath>

#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"

// The order decides: a waybill unlocked and then locked again holds both Sendt and LaastOpp, and
// has to read as Sendt.
TFraktBrevState FraktBrevState(const TFraktBrevRecord& r) {
  if (r.Annulert) return TFraktBrevState::Annulert;
  if (r.Sendt) return TFraktBrevState::Sendt;
  if (r.LaastOpp) return TFraktBrevState::LaastOpp;
  return TFraktBrevState::Usendt;
}

bool FraktBrevCancel(TFraktBrevRecord& r, const std::string& LineList) {
  if (r.Annulert) return false;
  r.Annulert = 1;
  AnnulertLinjerSet(r, LineList);
  return true;
}

bool FraktBrevLock(TFraktBrevRecord& r) {
  if (r.Annulert) return false;
  r.Sendt = 1;
  return true;
}

bool FraktBrevUnlock(TFraktBrevRecord& r) {
  if (r.Annulert) return false;
  r.Sendt = 0;
  r.LaastOpp = 1;
  return true;
}

bool FraktBrevMarkSent(TFraktBrevRecord& r, double Now) {
  if (r.Annulert) return false;
  r.Dato = Now;
  r.Sendt = 1;
  return true;
}

namespace {
std::int32_t WholeDay(double DateTime) { return static_cast<std::int32_t>(std::floor(DateTime)); }
}  // namespace

bool CanEditFraktBrevAt(const TFraktBrevRecord& r, bool NewOrCopy, std::int32_t Level, double Now,
                        std::string& Reason) {
  Reason.clear();
  if (NewOrCopy) return true;
  if (r.Annulert) {
    Reason = "¦Fraktbrev er annulert¦Consignment note cancelled¦Fraktbrev er kansellert¦¦";
    return false;
  }
  if (r.Sendt) {
    Reason =
        "¦Fraktbrev er skrevet ut og kan ikke endres¦Consignment note printed and can not be "
        "modified¦Fraktbrev er skrevet ut og kan ikkje endrast¦¦";
    return false;
  }
  if (r.Dato > 0) {
    // Whole days count midnights passed: from 100.9 to 102.1 is 2 days though 1.2 have gone. The
    // 10-day limit uses the exact time instead.
    const std::int32_t days = WholeDay(Now) - WholeDay(r.Dato);
    if (Now - r.Dato > 10.0 && Level < 10) {
      Reason =
          "¦Du kan ikke endre FraktBrev etter 10 dager¦You can not change consignment note after "
          "10 days¦Du kan ikkje endra FraktBrev etter 10 dagar¦¦";
      return false;
    }
    // The longest limit is tested first, so the refusal names the right one: at 7 days old, level
    // 7 stops here and level 8 passes.
    if (days > 5 && Level < 8) {
      Reason =
          "¦Du kan ikke endre FraktBrev etter 5 dager¦You can not change consignment note after 5 "
          "days¦Du kan ikkje endra FraktBrev etter 5 dagar¦¦";
      return false;
    }
    if (days > 1 && Level < 7) {
      Reason =
          "¦Du kan ikke endre FraktBrev etter 1 dag¦You can not change consignment note after 1 "
          "day¦Du kan ikkje endra FraktBrev etter 1 dag¦¦";
      return false;
    }
  }
  if (Level < 6) {
    Reason = "¦Du kan ikke endre FraktBrev¦You can not change message¦Du kan ikkje endra FraktBrev¦¦";
    return false;
  }
  return true;
}

std::string FraktBrevRecordText(const TFraktBrevRecord& r) {
  return std::to_string(r.FraktBrevNr) + " " + r.BuyerName.get() + " " +
         DateText(true, true, r.Dato);
}

std::string FraktbrevItemRecordText(const TFraktbrevItemRecord& r) {
  return std::to_string(r.Antall) + " " + r.Enhet.get() + " " + r.VareTekst.get();
}

std::vector<std::int32_t> FpListOf(const std::string& Text) {
  std::vector<std::int32_t> fps;
  std::string rest = Text;
  while (!rest.empty()) {
    // TakeField cuts the first field off rest, which ends the loop; "12, ,x,-3,7" gives 12 and 7.
    const std::string field = TrimText(TakeField(rest, U','));
    std::int32_t fp = 0;
    if (!field.empty() && ParseIntText(field, fp) && fp > 0) fps.push_back(fp);
  }
  return fps;
}
