// The packaging (crate) lines of a member's settlement: what the grower is
// paid for packaging, one line per packaging code (category "EM"), priced
// through the code's billing item (its out-price, VAT percent, VAT code and
// account; the item's name is the line's text).
//
// Counted are
// - the packaging the grower brought in with the deliveries the result
//   lines own, for codes credited on returns (the grower's own pallets and
//   crates; the packing house's own crates coming back earn nothing);
// - in a pallet settlement, the packaging of the items on the grower's
//   pallet lines that the receiver is charged for: packaging 1 and 2 per
//   package (less the packages returned), the pallet as the share of a
//   pallet the packages fill.
// A code without a code record, without a billing item or with a price of 0
// gives no line. The reply holds 20 lines; further codes are left out and
// logged.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/lib/MyString.h"
#include "records/codes/FKRecord.h"
#include "records/products/VareRecord.h"
#include "records/settlement/AvreknRecords.h"
#include "standin/FunctionHelpers.h"
#include "standin/FunctionRegistry.h"
#include "standin/RecordHeader.h"
#include "standin/SettlementRunParts.h"

namespace standin_avrrun {

namespace {

struct TAvrPackCount {
  std::string Key;      // the code as compared
  double Antall = 0;
  bool FraLevering = false;  // brought in with a delivery (needs credit on returns)
};

struct TAvrPackPrice {
  bool Priced = false;
  bool KreditertRetur = false;
  std::int32_t Id = 0;
  double Pris = 0, MvaProsent = 0;
  std::string MvaKode, Konto, Tittel;
};

template <class TRec>
bool AvrPackRecord(std::string_view Bytes, TRec& Out) {
  if (Bytes.size() < sizeof Out || !IsActiveRecord(Bytes)) return false;
  std::memcpy(static_cast<void*>(&Out), Bytes.data(), sizeof Out);
  return true;
}

void AvrPackAdd(std::vector<TAvrPackCount>& Counts, const std::string& Code, double Antall,
                bool FraLevering) {
  const std::string key = CodeKey(Code);
  if (key.empty() || !(Antall > 0)) return;
  for (TAvrPackCount& c : Counts)
    if (c.Key == key && c.FraLevering == FraLevering) {
      c.Antall += Antall;
      return;
    }
  Counts.push_back({key, Antall, FraLevering});
}

bool AvrPackItem(TFunctionContext& C, std::int32_t Fp, TVareRecord& Out) {
  std::string bytes;
  return Fp > 0 && C.ReadRecord(C.TableNumber("Vare"), Fp, bytes) && AvrPackRecord(bytes, Out);
}

}  // namespace

void AvrPackagingLines(TFunctionContext& C, const TAvrFaktaListe& F, TAvreknHeader& H) {
  std::vector<TAvrPackCount> counts;
  for (const TAvrFakta& l : F.Linjer) {
    for (const TAvrLeveringFakta& d : l.Leveringer)
      for (const TLeveringEmballasje& e : d.Emballasje)
        if (e.Antall > 0) AvrPackAdd(counts, e.Kode.get(), e.Antall, true);
    for (const TAvrVareFakta& v : l.Varer) {
      TVareRecord item;
      if (!(v.Antall > 0) || !AvrPackItem(C, v.VareFp, item)) continue;
      if (item.FakturerEmballasje) AvrPackAdd(counts, item.Emballasje.get(), v.Antall, false);
      if (item.FakturerEmballasje2) AvrPackAdd(counts, item.Emballasje2.get(), v.Antall, false);
      if (item.FakturerPalle && item.AntPrPalle > 0)
        AvrPackAdd(counts, item.PalleEmballasje.get(), v.Antall / item.AntPrPalle, false);
    }
  }
  if (counts.empty()) return;

  // The codes' prices, through their billing items.
  std::map<std::string, TAvrPackPrice> prices;
  for (const TAvrPackCount& c : counts) prices[c.Key];
  C.ForEachRecord(C.TableNumber("FK"), [&](std::int32_t fp, std::string_view bytes) {
    TFKRecord k;
    if (!AvrPackRecord(bytes, k) || CodeKey(k.Category.get()) != "EM") return true;
    auto it = prices.find(CodeKey(k.Code.get()));
    if (it == prices.end() || it->second.Id > 0) return true;
    TAvrPackPrice& p = it->second;
    p.Id = fp;
    p.KreditertRetur = k.Int191 == 1;
    TVareRecord item;
    if (!AvrPackItem(C, k.Int197, item) || item.PrisUt == 0) return true;
    p.Priced = true;
    p.Pris = item.PrisUt;
    p.MvaProsent = item.MvaProsent;
    p.MvaKode = item.MvaKode.get();
    p.Konto = item.Konto.get();
    p.Tittel = TrimText(item.Navn.get()).empty() ? k.Code.get() : item.Navn.get();
    return true;
  });

  // One line per code, in the order first met.
  struct TAvrPackLine {
    std::string Key;
    double Antall = 0;
  };
  std::vector<TAvrPackLine> lines;
  for (const TAvrPackCount& c : counts) {
    const TAvrPackPrice& p = prices[c.Key];
    if (!p.Priced || (c.FraLevering && !p.KreditertRetur)) continue;
    bool merged = false;
    for (TAvrPackLine& l : lines)
      if (l.Key == c.Key) {
        l.Antall += c.Antall;
        merged = true;
      }
    if (!merged) lines.push_back({c.Key, c.Antall});
  }
  int n = 0;
  double kr = 0, mva = 0;
  for (const TAvrPackLine& l : lines) {
    if (n >= AvreknEmballasjeLinjer) {
      C.Log("settlement packaging: more than " + std::to_string(AvreknEmballasjeLinjer) +
            " packaging codes, code \"" + l.Key + "\" left out");
      continue;
    }
    const TAvrPackPrice& p = prices[l.Key];
    TAvreknEmballasje& e = H.Emballasje[n++];
    std::memset(static_cast<void*>(&e), 0, sizeof e);
    e.IfcoId = p.Id;
    e.Antall = static_cast<float>(l.Antall);
    e.Pris = static_cast<float>(p.Pris);
    e.MvaProsent = static_cast<float>(p.MvaProsent);
    e.MvaKode.set(p.MvaKode);
    e.Konto.set(p.Konto);
    e.Tittel.set(p.Tittel);
    // The client prices the line from the numbers it receives.
    const double amount = static_cast<double>(e.Antall) * static_cast<double>(e.Pris);
    kr += amount;
    mva += amount * static_cast<double>(e.MvaProsent) / 100.0;
  }
  H.KrEmballasje = std::round(kr * 100.0) / 100.0;
  H.MvaEmballasje = std::round(mva * 100.0) / 100.0;
}

}  // namespace standin_avrrun
