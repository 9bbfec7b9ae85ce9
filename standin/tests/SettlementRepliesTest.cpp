// The settlement's replies on a season of a dozen growers, byte for byte:
// one member's settlement (2011) for every grower under many selections,
// the growers to settle (list 1021) under every filter letter, the lock
// check (2020), the locks a list sets ("S") and removes (2027), each reply
// compared with the one kept in tests/golden. The season mixes home-packed
// and sorted deliveries, sortings of several deliveries, a main group
// settled by pallets with lines on waybills, settled and locked records,
// prices by sub group, sales organisation, price group and period,
// deduction and addition definitions of every type, packaging and extras.
// BRIM_UPDATE_GOLDEN=1 writes the kept replies anew (then read the
// differences through before committing).

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "records/codes/FKRecord.h"
#include "records/pallets/FraktBrevRecord.h"
#include "records/pallets/FraktbrevItemRecord.h"
#include "records/pallets/PalleItemRecord.h"
#include "records/products/FruktUtPrisRecord.h"
#include "records/products/VareRecord.h"
#include "records/settlement/AvreknExtraRecord.h"
#include "records/settlement/AvreknRecords.h"
#include "records/settlement/PakkeTrekkRecord.h"
#include "records/sorting/SorteringRecord.h"
#include "standin/tests/StandInDeliveryTestSupport.h"

namespace {

// Season, prices and requests all count their days from this one: deliveries fall on kDay0 to
// kDay0 + 59.75, and the requests mostly run from kDay0 to kDay0 + 80. Moving one offset can take
// records out of a selection and so change kept replies.
constexpr std::int32_t kDay0 = 46200;
const char* const kGroups[] = {"EPLE", "PLOMME", "PERE"};
// The empty last entries here and in kOrgs are drawn like the others, so about a quarter of the
// deliveries have no sub group and a third no sales organisation. The draws use the fixed bounds 4
// and 3, which have to follow the array lengths.
const char* const kSubs[] = {"AROMA", "DISCOVERY", "SUMMERRED", ""};
const char* const kOrgs[] = {"GARTNER", "BAMA", ""};

// A small deterministic number stream, so that the season is the same on
// every run.
struct TSeasonRandom {
  // The state starts from a fixed value and moves one step per draw. A draw added, removed or
  // moved in Season shifts the values of those after it, and with them most kept replies.
  std::uint64_t s = 0x5eed5eedULL;
  std::uint32_t Below(std::uint32_t n) {
    s = s * 6364136223846793005ULL + 1442695040888963407ULL;
    // The low bits of such a generator repeat after few steps, so the upper 31 bits are used. The
    // result lies in 0 to n - 1, and n must not be 0.
    return static_cast<std::uint32_t>(s >> 33) % n;
  }
  // True for draws below percent: 0 never holds and 100 always does. One number is used up either
  // way.
  bool Chance(std::uint32_t percent) { return Below(100) < percent; }
};

// A reply's bytes as a line of the kept file: its size and a 64-bit digest.
std::string Digest(const std::string& bytes) {
  // Each byte is mixed in by an exclusive or and then a multiplication that wraps at 64 bits, so
  // the order of the bytes counts too. Reading them as unsigned char keeps bytes above 127 from
  // being sign-extended, which would give another digest.
  std::uint64_t h = 1469598103934665603ULL;
  for (unsigned char ch : bytes) {
    h ^= ch;
    h *= 1099511628211ULL;
  }
  std::ostringstream out;
  // The size goes out before std::hex, which stays in force on the stream and would turn the size
  // to hexadecimal as well.
  out << bytes.size() << " " << std::hex << h;
  return out.str();
}

// Season fills the server through Put and Store and leaves the record numbers in the vectors
// below. Settle, ListText and Query each send one request and flatten the answer to a single
// string, which the test digests. Season has to run first, since the requests are built from those
// vectors.
class SettlementReplies : public StandInDeliveryTest {
 protected:
  // A record with all its bytes zero, so that a field Season does not set is sent as zero and not
  // as leftover memory, which would differ between runs. The cast to void* keeps the compiler from
  // warning about memset on a class type.
  template <class T>
  static T Zero() {
    T r;
    std::memset(static_cast<void*>(&r), 0, sizeof r);
    return r;
  }
  // Writes R as a record of the named table and returns its record number. The number is taken
  // from rec after the write, and R is refreshed from the same bytes. A failed write is only noted
  // by EXPECT_TRUE and Season goes on; the test checks for that once Season is done.
  template <class T>
  std::int32_t Put(const char* Table, T& R) {
    R.Header.Flags = 1;
    std::string rec = Bytes(R);
    EXPECT_TRUE(admin_->Write(admin_->TableNo(Table), rec, 1)) << Table;
    R = As<T>(rec);
    return HeaderOf(rec).RecNo;
  }

  // The order of the steps follows the references: items come before the packaging codes that name
  // them, growers before deliveries, deliveries before sortings and pallet lines, and waybill
  // lines before the pallet lines that point at them.
  void Season() {
    TSeasonRandom rnd;
    // Main groups: EPLE with the alternative sorting result 1, PLOMME
    // settled through pallets (alternative 2), PERE plain.
    for (int g = 0; g < 3; ++g) {
      auto f = Zero<TFKRecord>();
      f.Category.set("F1");
      f.Code.set(kGroups[g]);
      f.Real211 = g == 2 ? 25.0 : 15.0;
      f.Flag2220 = g == 1 ? 1 : 0;
      f.Flag2225 = g == 0 ? 1 : 0;
      f.Flag2226 = g == 1 ? 1 : 0;
      Put("FK", f);
    }
    // Items and packaging codes.
    auto item = [&](const char* name, double price, std::int32_t subUnits, const char* pack1,
                    const char* pack2, const char* pallet, std::int32_t perPallet) {
      auto v = Zero<TVareRecord>();
      v.Navn.set(name);
      v.PrisUt = price;
      v.MvaProsent = 25;
      v.MvaKode.set("3");
      v.Konto.set("3010");
      v.AntSubUnits = subUnits;
      v.Emballasje.set(pack1);
      // An empty code has the terminating zero as its first character, so the flag is set just for
      // items that name a packaging; the two flags below work the same way.
      v.FakturerEmballasje = pack1[0] ? 1 : 0;
      v.Emballasje2.set(pack2);
      v.FakturerEmballasje2 = pack2[0] ? 1 : 0;
      v.PalleEmballasje.set(pallet);
      v.FakturerPalle = pallet[0] ? 1 : 0;
      v.AntPrPalle = perPallet;
      return Put("Vare", v);
    };
    // These three are what the packaging codes below refer to, so their record numbers are needed
    // first. They stay out of items_, so no delivery, sorting or pallet line draws them as its
    // goods.
    const std::int32_t pallPant = item("Europall pant", 150, 0, "", "", "", 0);
    const std::int32_t ifcoLeie = item("IFCO leie", 5, 0, "", "", "", 0);
    const std::int32_t kartong = item("Kartong", 2.5, 0, "", "", "", 0);
    items_ = {item("Eple 6x1kg", 60, 6, "IFCO", "", "EUROPALL", 80),
              item("Plomme 10x0.5kg", 45, 10, "KARTONG", "IFCO", "EUROPALL", 120),
              item("Pere løs", 30, 0, "", "", "", 0)};
    auto pack = [&](const char* code, bool credited, std::int32_t itemFp) {
      auto r = Zero<TFKRecord>();
      r.Category.set("EM");
      r.Code.set(code);
      r.Int187 = 1;
      r.Int191 = credited ? 1 : 0;
      r.Int197 = itemFp;
      Put("FK", r);
    };
    pack("EUROPALL", true, pallPant);
    pack("IFCO", false, ifcoLeie);
    pack("KARTONG", true, kartong);
    // The one packaging code with item number 0, for deliveries whose packaging has no item behind
    // it.
    pack("KASSE", true, 0);
    // Out-prices: the whole group, a sub group, a sales organisation, a
    // price group, a period that ends and one that starts later.
    auto price = [&](const char* main, const char* sub, const char* org, std::int32_t group,
                     std::int32_t from, std::int32_t to, double base) {
      auto r = Zero<TFruktUtPrisRecord>();
      r.Hovedgruppe.set(main);
      r.Undergruppe.set(sub);
      r.SalgsOrg.set(org);
      r.PrisGruppeFp = group;
      r.PrisGruppeNavn.set(group ? "Klasse 1" : "Standard");
      r.DatoFra = from;
      r.DatoTil = to;
      r.Grunnpris = base;
      // The additions rise with k, so that taking the wrong one gives another sum. With a base of
      // 4.0 the first is 0.05 + 0.04 = 0.09 and the second 0.10 + 0.04 = 0.14.
      for (int k = 0; k < FruktUtPrisTillegg; ++k) r.Tillegg[k] = 0.05 * (k + 1) + base / 100.0;
      Put("FruktUtPris", r);
    };
    for (int g = 0; g < 3; ++g) {
      price(kGroups[g], "", "", 0, 1, 0, 4.0 + g);
      // The two AROMA prices adjoin without sharing a day: for EPLE 5.5 up to kDay0 + 30 and 6.25
      // from kDay0 + 31. Deliveries have quarter days, so one may lie at kDay0 + 30.75, between
      // the two.
      price(kGroups[g], "AROMA", "", 0, kDay0, kDay0 + 30, 5.5 + g);
      price(kGroups[g], "AROMA", "", 0, kDay0 + 31, 0, 6.25 + g);
      price(kGroups[g], "", "BAMA", 0, 1, 0, 4.4 + g);
      // 7 and 8 are plain numbers shared by these prices, the deliveries' price groups, the
      // sorting exits and, for 7, one definition below. Season puts no record for them, so they
      // must be changed together.
      price(kGroups[g], "DISCOVERY", "", 7, 1, 0, 7.1 + g);
      price(kGroups[g], "", "", 8, kDay0 + 10, kDay0 + 40, 3.3 + g);
    }
    // Definitions of every type, kind and restriction over two levels and
    // the last one.
    auto def = [&](const char* main, std::uint8_t type, double rate, std::int32_t level,
                   const std::function<void(TPakkeTrekkRecord&)>& shape) {
      auto d = Zero<TPakkeTrekkRecord>();
      // The title holds group, type and level only, so definitions alike in all three carry the
      // same title and differ by rate and restriction.
      d.Tittel.set(std::string("Trekk ") + main + " " + std::to_string(type) + "/" +
                   std::to_string(level));
      d.HovedGruppe.set(main);
      d.TrekkType = type;
      d.Sats = rate;
      d.MVA = 25;
      d.TrekkLevel = level;
      d.Konto.set("4010");
      d.MVAKode.set("1");
      // Runs after the common fields are set, so a shape can override any of them. An empty
      // std::function, made from nullptr, would throw if called.
      if (shape) shape(d);
      Put("PakkeTrekk", d);
    };
    // PERE gets no definitions, so its settlements show the replies of a group without any.
    for (const char* main : {"EPLE", "PLOMME"}) {
      def(main, PakkeTrekkProsent, 2.5, 1, nullptr);
      def(main, PakkeTrekkPrKg, 0.15, 1, [](TPakkeTrekkRecord& d) { d.Sortert = 1; });
      def(main, PakkeTrekkPrKg, 0.07, 1, [](TPakkeTrekkRecord& d) { d.Heimepakka = 1; });
      def(main, PakkeTrekkPrUnderenhet, 0.4, 2, nullptr);
      def(main, PakkeTrekkPrProsentDiff, 0.01, 2, [](TPakkeTrekkRecord& d) { d.SortLessThan = 90; });
      def(main, PakkeTrekkPrProsentDiff, 0.02, 2, [](TPakkeTrekkRecord& d) {
        d.Tillegg = 1;
        d.SortLessThan = 60;
      });
      def(main, PakkeTrekkPrKg, 0.3, 3, [](TPakkeTrekkRecord& d) {
        d.UnderGruppe.set("AROMA");
        d.Tillegg = 1;
      });
      def(main, PakkeTrekkPrKg, 0.05, 3, [](TPakkeTrekkRecord& d) { d.SalgOrg.set("BAMA"); });
      def(main, PakkeTrekkPrKg, 0.02, 3, [](TPakkeTrekkRecord& d) { d.AppliesTo = PakkeTrekkEcoOnly; });
      def(main, PakkeTrekkPrKg, 0.03, 3, [](TPakkeTrekkRecord& d) {
        d.Klasse[0] = 1;
        d.Klasse[12] = 1;
      });
      def(main, PakkeTrekkPrKg, 0.04, 3, [](TPakkeTrekkRecord& d) { d.PrisGruppeFp = 7; });
      def(main, PakkeTrekkPrKg, 0.25, 4, [](TPakkeTrekkRecord& d) { d.LevKg = 1; });
      def(main, PakkeTrekkPrKg, 1.5, 4, [](TPakkeTrekkRecord& d) {
        d.LevKasser = 1;
        d.OnlyProdusentLevert = 1;
      });
      def(main, PakkeTrekkPrKg, 20, 4, [](TPakkeTrekkRecord& d) {
        d.AntLeveringer = 1;
        d.OnlyProdusentNotLevert = 1;
      });
      def(main, PakkeTrekkPrKg, 0.5, 5, [](TPakkeTrekkRecord& d) {
        d.SortLessThanOn = 1;
        d.SortLessThan = 75;
      });
      def(main, PakkeTrekkPrKg, 0.1, 5, [](TPakkeTrekkRecord& d) {
        d.LessVolumeOn = 1;
        d.LessVolume = 5000;
      });
      def(main, PakkeTrekkPrKg, 0.08, 5, [](TPakkeTrekkRecord& d) { d.Area.set("NORD"); });
      def(main, PakkeTrekkPrKg, 0.09, 5, [](TPakkeTrekkRecord& d) {
        d.SalgsOrgIsFraktbrevMottaker = 1;
        d.SalgOrg.set("BAMA");
      });
      // The same packing house number is given to about a fifth of the deliveries and to three of
      // ten sortings. The other number deliveries can have matches no definition.
      def(main, PakkeTrekkPrKg, 0.11, 5, [](TPakkeTrekkRecord& d) { d.PakkeriGLN = 7080001234567; });
      def(main, PakkeTrekkProsent, 1.0, PakkeTrekkMaxLevel, nullptr);
      // The rate is far above the other per-kg deduction rates of the general kind, so counting
      // this definition or not makes a clear difference in the amounts.
      def(main, PakkeTrekkPrKg, 9, 6, [](TPakkeTrekkRecord& d) { d.Deaktivert = 1; });
    }
    // Growers: sales organisations and areas vary.
    const char* const areas[] = {"NORD", "SOR", ""};
    for (int i = 0; i < 12; ++i) {
      auto m = Zero<TMedlemRecord>();
      m.MedlemsNr = 2001 + i;
      m.EtterNavn.set("Dyrker" + std::to_string(i));
      m.ForNavn.set(i % 3 ? "Ola" : "Kari");
      // Organisation, area and first name all follow i % 3: growers 0, 3, 6 and 9 are GARTNER in
      // NORD, 1, 4, 7 and 10 are BAMA in SOR, and the rest have neither.
      m.SalgsOrg.set(kOrgs[i % 3]);
      m.Omraade.set(areas[i % 3]);
      growers_.push_back(Put("Medlem", m));
    }
    // Deliveries: home-packed or for sorting, of every group, some rejected,
    // settled or locked, some out of store.
    for (int i = 0; i < 260; ++i) {
      const int grower = static_cast<int>(rnd.Below(12));
      const int g = static_cast<int>(rnd.Below(3));
      TLeveringRecord d = Delivery(growers_[grower]);
      // Has to agree with the MedlemsNr given above, where the grower at index i got 2001 + i.
      d.MedlemNr = 2001 + grower;
      d.LeveringNr = 5000 + i;
      d.LeveringsDato = kDay0 + rnd.Below(60) + 0.25 * rnd.Below(4);
      d.Hovedgruppe.set(kGroups[g]);
      d.Undergruppe.set(kSubs[rnd.Below(4)]);
      d.SalgsOrg.set(kOrgs[rnd.Below(3)]);
      d.Enhet.set(rnd.Chance(50) ? "KASSE" : "STORKASSE");
      d.Anmerkning.set("Levering nummer " + std::to_string(i) + " med en lang merknad om frukten");
      // About a fifth of the deliveries skip this weight, while KgEstimert on the next line is set
      // for all of them. Drawn weights run from 50 to 949.5.
      if (rnd.Chance(80)) d.KgVegd = 50 + rnd.Below(900) + 0.5 * rnd.Below(2);
      d.KgEstimert = 100 + rnd.Below(500);
      d.HjemmePakket = rnd.Chance(40) ? 1 : 0;
      d.Vraket = rnd.Chance(5) ? 1 : 0;
      d.Okologisk = rnd.Chance(20) ? 1 : 0;
      // The second draw is made only when the first fails, so 15 percent get 90, 8.5 percent (a
      // tenth of the other 85) get 0 and the remaining 76.5 percent get 100.
      d.PrisJustering = rnd.Chance(15) ? 90.0f : (rnd.Chance(10) ? 0.0f : 100.0f);
      // By the same nesting, 30 percent get group 7, 14 percent group 8 and 56 percent none.
      d.PrisGruppe[0].PrisGruppeFp = rnd.Chance(30) ? 7 : (rnd.Chance(20) ? 8 : 0);
      d.PrisGruppe[0].Klasse = static_cast<std::uint8_t>(rnd.Chance(70) ? 1 : rnd.Below(14));
      if (rnd.Chance(50)) d.PrisGruppe[0].Navn.set("Egen gruppe");
      d.AntKasser = rnd.Below(30);
      d.KasserVegd = static_cast<std::int32_t>(rnd.Below(30));
      d.LevertSelv = rnd.Chance(50) ? 1 : 0;
      d.PakkeriGLN = rnd.Chance(20) ? 7080001234567 : (rnd.Chance(20) ? 7080009999999 : 0);
      if (rnd.Chance(30)) {
        d.VareFp = items_[rnd.Below(3)];
        d.AntVarer = static_cast<std::int32_t>(rnd.Below(40));
      }
      // Later than the last delivery day, kDay0 + 59.75, so nothing leaves the store before it
      // came in, and still inside the usual request period.
      if (rnd.Chance(40)) d.DatoUt = kDay0 + 70;
      d.SorteringsProsent = static_cast<float>(rnd.Below(100));
      d.SorteringsProsentAlt1 = rnd.Chance(50) ? static_cast<float>(rnd.Below(100)) : 0.0f;
      d.SorteringsProsentAlt2 = rnd.Chance(50) ? static_cast<float>(rnd.Below(100)) : 0.0f;
      d.SorteringsProsentManuell = rnd.Chance(10) ? 55.5f : 0.0f;
      if (rnd.Chance(40)) {
        d.Emballasje[0].Kode.set(rnd.Chance(50) ? "EUROPALL" : "IFCO");
        // The quantity can be 0 while the code is set, so the season also has packaging lines that
        // count nothing.
        d.Emballasje[0].Antall = rnd.Below(6);
        d.Emballasje[1].Kode.set(rnd.Chance(50) ? "KARTONG" : "KASSE");
        d.Emballasje[1].Antall = rnd.Below(20);
      }
      // One in ten is settled, with both AvregningFp and number 11; one in ten is only locked,
      // with number 12 or 13 and no AvregningFp. The rest are open.
      const std::uint32_t state = rnd.Below(10);
      if (state == 0) {
        d.AvregningFp = 900 + static_cast<std::int32_t>(rnd.Below(3));
        d.AvregningNr = 11;
        d.AvregnetDato = kDay0 + 50;
      } else if (state == 1) {
        d.AvregningNr = 12 + static_cast<std::int32_t>(rnd.Below(2));
      }
      const std::int32_t fp = Store(d);
      // The copy is the delivery as Season stored it. Locks set later by the lists do not reach
      // it, so the test uses it only for grower, group and record number.
      deliveries_.push_back({fp, d});
    }
    // Sortings of the sorted deliveries: one to three deliveries of the
    // grower's, some deliveries sorted twice.
    for (int i = 0; i < 220; ++i) {
      // The draw is over all deliveries with replacement, so one delivery can start several
      // sortings and others none. The sorting takes grower, sub group and earliest date from it.
      const auto& [firstFp, first] = deliveries_[rnd.Below(static_cast<std::uint32_t>(deliveries_.size()))];
      auto s = std::make_unique<TSorteringRecord>(Zero<TSorteringRecord>());
      s->MedlemFp = first.MedlemFp;
      s->MedlemsNr = first.MedlemNr;
      s->Dato = static_cast<std::int32_t>(first.LeveringsDato) + static_cast<std::int32_t>(rnd.Below(5));
      // One in ten is put under PERE whatever the delivery's group is, so sorting and delivery can
      // disagree on the main group.
      s->Hovedgruppe.set(rnd.Chance(90) ? first.Hovedgruppe.get() : std::string("PERE"));
      s->Undergruppe.set(first.Undergruppe.get());
      s->SalgsOrg.set(kOrgs[rnd.Below(3)]);
      s->Anmerkning.set("Sortering " + std::to_string(i));
      s->PakkeriGln = rnd.Chance(30) ? 7080001234567 : 0;
      const int exits = 1 + static_cast<int>(rnd.Below(5));
      double total = 0, first1 = 0;
      for (int e = 0; e < exits; ++e) {
        TSorteringUtgang& u = s->Utgang[e];
        u.PrisGruppe = e == 0 ? 7 : (e == 1 ? 8 : 0);
        // The last exit is named Utkast and has class 13. With three exits the classes are 1, 2
        // and 13 and the price groups 7, 8 and 0; with a single exit, that one has price group 7
        // and class 13.
        u.PrisGruppeNavn.set(e == exits - 1 ? "Utkast" : "Klasse " + std::to_string(e + 1));
        // Quarter kilos are exact in float, so the total is exact too and the kept bytes do not
        // depend on rounding here.
        u.Kg = static_cast<float>(10 + rnd.Below(300)) + 0.25f * static_cast<float>(rnd.Below(4));
        u.Klasse = static_cast<std::uint8_t>(e == exits - 1 ? 13 : e + 1);
        total += u.Kg;
        if (e == 0) first1 = u.Kg;
        if (rnd.Chance(50)) {
          s->Ferdigvare[e].Vare = items_[rnd.Below(3)];
          s->Ferdigvare[e].Antall = static_cast<std::int32_t>(rnd.Below(50));
        }
      }
      // Five percent keep 0 although their exits have kg. ProsentKlasse1 is worked out from the
      // exits' total and so stays right for them: exits of 100, 50 and 50 kg give 50.
      s->KgSortert = rnd.Chance(95) ? total : 0.0;
      s->ProsentKlasse1 = total > 0 ? 100.0 * first1 / total : 0;
      s->KassarInnveid = static_cast<std::uint16_t>(rnd.Below(40));
      const int count = 1 + static_cast<int>(rnd.Below(3));
      for (int k = 0; k < count; ++k) {
        // Drawn for k 0 too, where it goes unused; skipping it there would shift the later draws.
        // For k 1 and 2 it comes from the whole season, so the line can belong to another grower
        // or repeat a delivery.
        const auto& other = deliveries_[rnd.Below(static_cast<std::uint32_t>(deliveries_.size()))];
        const std::int32_t fp = k == 0 ? firstFp : other.first;
        const TLeveringRecord& d = k == 0 ? first : other.second;
        s->Levering[k].LeveringFp = fp;
        s->Levering[k].LeveringNr = d.LeveringNr;
        s->Levering[k].Kg = d.KgVegd;
      }
      const std::uint32_t state = rnd.Below(10);
      // Settled and locked as for the deliveries, with the same numbers 11, 12 and 13, so one lock
      // number covers records of several tables.
      if (state == 0) {
        s->AvrekningBetaling = 950;
        s->AvrekningNr = 11;
      } else if (state == 1) {
        s->AvrekningNr = 12 + static_cast<std::int32_t>(rnd.Below(2));
      }
      Put("Sortering", *s);
    }
    // Waybills of two receivers and pallet lines of the deliveries, most of
    // them PLOMME's, some on waybills.
    std::vector<std::int32_t> waybillLines;
    for (int w = 0; w < 4; ++w) {
      auto f = std::make_unique<TFraktBrevRecord>(Zero<TFraktBrevRecord>());
      f->FraktBrevNr = 700 + w;
      // The receivers alternate, and each waybill has three lines, so the twelve entries of
      // waybillLines split evenly between GARTNER and BAMA. A pallet line reaches its receiver
      // through the line's FraktBrevFp.
      f->SalgOrg.set(w % 2 ? "BAMA" : "GARTNER");
      const std::int32_t wfp = Put("FraktBrev", *f);
      for (int k = 0; k < 3; ++k) {
        auto l = Zero<TFraktbrevItemRecord>();
        l.FraktBrevFp = wfp;
        waybillLines.push_back(Put("FraktbrevItem", l));
      }
    }
    for (int i = 0; i < 180; ++i) {
      const auto& [lfp, d] = deliveries_[rnd.Below(static_cast<std::uint32_t>(deliveries_.size()))];
      auto p = Zero<TPalleItemRecord>();
      p.PalleFp = 1 + static_cast<std::int32_t>(rnd.Below(60));
      // Three in a hundred refer to 99999 instead of the drawn delivery, and below as many get a
      // grower drawn anew, so that pallet lines which do not fit their delivery are in the kept
      // replies too.
      p.LevFp = rnd.Chance(97) ? lfp : 99999;
      p.LevNr = d.LeveringNr;
      p.MedlemFp = rnd.Chance(97) ? d.MedlemFp : growers_[rnd.Below(12)];
      p.MedlemNr = d.MedlemNr;
      p.Dato = static_cast<std::int32_t>(d.LeveringsDato) + static_cast<std::int32_t>(rnd.Below(10));
      p.UnderGruppe.set(rnd.Chance(80) ? d.Undergruppe.get() : std::string("AROMA"));
      p.VareFp = items_[rnd.Below(3)];
      p.VareNavn.set("Vare med et navn som er langt nok " + std::to_string(i));
      p.Antall = static_cast<std::int32_t>(rnd.Below(100));
      // Drawn without regard to Antall, so a line may have more returned than it holds, such as
      // Antall 3 and Retur 7.
      p.Retur = rnd.Chance(20) ? static_cast<std::int32_t>(rnd.Below(10)) : 0;
      p.KgPrEnhet = 5 + 0.5 * rnd.Below(10);
      if (rnd.Chance(60)) p.Kg = 100 + rnd.Below(400);
      if (rnd.Chance(50)) p.FraktBrevItemFp = waybillLines[rnd.Below(static_cast<std::uint32_t>(waybillLines.size()))];
      const std::uint32_t state = rnd.Below(10);
      // The fields are used the other way round than their names suggest beside a delivery's: the
      // number 11, 12 or 13 goes into AvregnRef, while AvregnNr holds the reference that marks a
      // settled line.
      if (state == 0) {
        p.AvregnNr = 960;
        p.AvregnRef = 11;
      } else if (state == 1) {
        p.AvregnRef = 12 + static_cast<std::int32_t>(rnd.Below(2));
      }
      Put("PalleItem", p);
    }
    // Settlement extras: open, postponed, settled, of one group or any.
    for (int i = 0; i < 30; ++i) {
      auto e = Zero<TAvreknExtraRecord>();
      e.MedlemFp = growers_[rnd.Below(12)];
      // Runs to kDay0 + 89, past the requests' end at kDay0 + 80, so some extras lie outside the
      // period.
      e.Dato = kDay0 + static_cast<std::int32_t>(rnd.Below(90));
      e.HovedGruppe.set(rnd.Chance(50) ? kGroups[rnd.Below(3)] : "");
      e.Tittel.set("Ekstra " + std::to_string(i));
      // The 0.33 is added after the sign, so 100 becomes 100.33 or -99.67 and the amounts have
      // decimals to round.
      e.Grunnlag = (rnd.Chance(50) ? -1.0 : 1.0) * (100 + rnd.Below(2000)) + 0.33;
      e.MvaProsent = rnd.Chance(50) ? 25 : 0;
      e.Konto.set("4500");
      e.MvaKode.set("1");
      e.Utsett = rnd.Chance(15) ? 1 : 0;
      if (rnd.Chance(15)) e.PaymentFp = 970;
      Put("AvreknExtra", e);
    }
  }

  // The plain request each shape starts from: all sub groups, the whole season and the base price
  // alone. A change here touches nearly all the 2011 replies.
  TAvreknParam Request(std::int32_t Member, const char* Main) const {
    auto p = Zero<TAvreknParam>();
    p.HovedGruppe.set(Main);
    p.Alltid1 = 1;
    std::strcpy(p.UnderGrupper, "\t");
    p.AlleUnderGrupper = 1;
    p.FraDato = kDay0;
    p.TilDato = kDay0 + 80;
    p.MedlemFp = Member;
    p.Spraak = 1;
    p.En4191 = p.En4192 = 1;
    p.PrisDeler[AvreknPrisDel::GrunnPris] = 1;
    p.Modus = 3;
    return p;
  }

  // The whole reply of a settlement: result, numbers, text and buffer.
  std::string Settle(const TAvreknParam& P) {
    // The buffer carries the request out and the reply back. Being a std::string, it keeps zero
    // bytes when joined to the rest, so the digest covers the whole reply.
    TStandInTestClient::TBufferQuery q;
    q.Buffer = Bytes(P);
    EXPECT_TRUE(admin_->BufferQuery(members_, AvreknFn, q));
    return std::to_string(admin_->Result) + "|" + std::to_string(q.I1) + "|" +
           std::to_string(q.I2) + "|" + q.Text + "|" + q.Buffer;
  }

  // L1 is the grower's record number, 0 for all, and L2 and L3 are the first and last day. Lines
  // are joined in the order they come, so a changed order is a difference too.
  std::string ListText(const std::string& Filter, std::int32_t L1, std::int32_t L2,
                       std::int32_t L3) {
    const TListReply r = List(*admin_, members_, AvreknListType, 1001, Filter, L1, L2, L3);
    std::string out = r.Flags + "\n" + r.Header + "\n";
    for (const auto& l : r.Lines)
      out += l.Text + "|" + std::to_string(l.Fp) + "|" + std::to_string(l.LineFlags) + "|" +
             std::to_string(l.Tag) + "\n";
    return out;
  }

  // I1 and S1 are sent with the request and read again afterwards, so the string shows what the
  // reply left in them.
  std::string Query(std::int16_t Fn, std::int32_t I1, const std::string& S1) {
    TStandInTestClient::TQuery q;
    q.I1 = I1;
    q.S1 = S1;
    const std::int32_t result = Ask(*admin_, members_, Fn, q);
    return std::to_string(result) + "|" + std::to_string(q.I1) + "|" + std::to_string(q.I2) +
           "|" + std::to_string(q.I3) + "|" + q.S1 + "|" + q.S2 + "|" + q.S3;
  }

  // Kept in the order of creation. The names of the kept lines use these indexes, not record
  // numbers: grower 3 is growers_[3].
  std::vector<std::int32_t> growers_;
  std::vector<std::int32_t> items_;
  std::vector<std::pair<std::int32_t, TLeveringRecord>> deliveries_;
};

TEST_F(SettlementReplies, EveryReplyIsTheOneKept) {
  admin_->SetReplyWaitMs(60000);
  Season();
  // Put reports a failed write without stopping. Ending here keeps an incomplete season from
  // giving hundreds of differences, or from being written as the kept replies.
  ASSERT_FALSE(HasFailure());

  // Each reply is kept as a named line.
  std::vector<std::pair<std::string, std::string>> got;
  // Lines are later compared by position, so the order of the calls is part of the kept file. The
  // prefix in when tells the rounds apart.
  auto keep = [&](const std::string& name, const std::string& bytes) {
    got.push_back({name, Digest(bytes)});
  };

  // One member's settlement under many selections, for every grower.
  struct TShape {
    const char* Name;
    const char* Main;
    // A plain function pointer, which lambdas convert to only as long as they capture nothing.
    void (*Shape)(TAvreknParam&);
  };
  const TShape shapes[] = {
      {"plain", "EPLE", [](TAvreknParam&) {}},
      {"settled too", "EPLE", [](TAvreknParam& p) { p.TidligereAvregnet = 1; }},
      {"locked only", "EPLE", [](TAvreknParam& p) { p.Laast = 1; }},
      {"sales org", "EPLE", [](TAvreknParam& p) { p.SalgOrg.set("BAMA"); }},
      {"org of grower", "EPLE",
       [](TAvreknParam& p) {
         p.SalgOrgFraProdusent = 1;
         p.SalgOrg.set("GARTNER");
       }},
      {"sub groups", "EPLE",
       [](TAvreknParam& p) {
         std::strcpy(p.UnderGrupper, "\tAROMA\tSUMMERRED\t");
         // Request sets this flag, so it has to be cleared for the listed sub groups to be the
         // selection.
         p.AlleUnderGrupper = 0;
       }},
      {"period", "EPLE",
       [](TAvreknParam& p) {
         // The period spans the change of the AROMA price between kDay0 + 30 and kDay0 + 31.
         p.FraDato = kDay0 + 10;
         p.TilDato = kDay0 + 35;
       }},
      {"advance", "EPLE", [](TAvreknParam& p) { p.AKontoKrPrKg = 3.75; }},
      {"alternative result", "EPLE", [](TAvreknParam& p) { p.SortProsentAlt = 1; }},
      {"price parts", "EPLE",
       [](TAvreknParam& p) {
         p.PrisDeler[AvreknPrisDel::GrunnPris] = 0;
         p.PrisDeler[AvreknPrisDel::Okologisk] = 1;
         p.PrisDeler[5] = 1;
       }},
      {"out of store", "EPLE", [](TAvreknParam& p) { p.Valg.set("O"); }},
      {"all on waybills", "EPLE", [](TAvreknParam& p) { p.Valg.set("P"); }},
      {"pear", "PERE", [](TAvreknParam&) {}},
      {"plum as deliveries", "PLOMME", [](TAvreknParam& p) { p.SortProsentAlt = 1; }},
      {"plum by pallets", "PLOMME", [](TAvreknParam& p) { p.AvregnPaller = 1; }},
      {"plum by pallets, settled too", "PLOMME",
       [](TAvreknParam& p) {
         p.AvregnPaller = 1;
         p.TidligereAvregnet = 1;
         p.SortProsentAlt = 1;
       }},
      {"plum by pallets, out and on waybills", "PLOMME",
       [](TAvreknParam& p) {
         p.AvregnPaller = 1;
         p.Valg.set("OP");
       }},
      {"plum by pallets, locked", "PLOMME",
       [](TAvreknParam& p) {
         p.AvregnPaller = 1;
         p.Laast = 1;
       }},
  };
  auto settleAll = [&](const std::string& when) {
    for (std::size_t g = 0; g < growers_.size(); ++g)
      for (const TShape& s : shapes) {
        // Built anew for each shape, so that no change carries over to the next. A round is 12
        // growers by 18 shapes, 216 replies.
        TAvreknParam p = Request(growers_[g], s.Main);
        s.Shape(p);
        keep(when + "2011 grower " + std::to_string(g) + " " + s.Name, Settle(p));
      }
  };
  settleAll("");
  // One delivery's settlement, sorted, home-packed and by pallets.
  for (std::size_t i = 0; i < deliveries_.size(); i += 7) {
    // Every seventh of the 260 deliveries, 38 in all, each asked for with and without pallets
    // under its own grower and main group.
    const auto& [fp, d] = deliveries_[i];
    for (bool pallets : {false, true}) {
      TAvreknParam p = Request(d.MedlemFp, d.Hovedgruppe.get().c_str());
      p.LeveringRef = fp;
      p.AvregnPaller = pallets ? 1 : 0;
      keep("2011 delivery " + std::to_string(i) + (pallets ? " pallets" : ""), Settle(p));
    }
  }
  keep("2011 no grower", Settle(Request(0, "EPLE")));
  keep("2011 unknown grower", Settle(Request(99999, "EPLE")));

  // The growers to settle under every letter, every group, a grower, a
  // delivery.
  const std::int32_t from = kDay0, to = kDay0 + 80;
  const char* const letters[] = {"", "A", "L", "O", "P", "U", "D", "DA", "LA", "UO", "DP"};
  auto lists = [&](const std::string& when) {
    for (const char* main : kGroups)
      for (const char* l : letters) {
        // The filter's fields, between the bars, are the letters, sales organisation, main group,
        // lock number, sub groups separated by tabs, and a delivery's record number.
        const std::string f = std::string(l) + "||" + main + "|||";
        keep(when + "1021 " + main + " " + l, ListText(f, 0, from, to));
        keep(when + "1021 " + main + " " + l + " grower 3", ListText(f, growers_[3], from, to));
      }
    keep(when + "1021 org", ListText("|BAMA|EPLE|||", 0, from, to));
    keep(when + "1021 org of grower", ListText("U|GARTNER|PLOMME|||", 0, from, to));
    keep(when + "1021 org, plum", ListText("|BAMA|PLOMME|||", 0, from, to));
    keep(when + "1021 org, plum out of store", ListText("O|GARTNER|PLOMME|||", 0, from, to));
    keep(when + "1021 subgroups", ListText("||EPLE||AROMA\tDISCOVERY|", 0, from, to));
    keep(when + "1021 period", ListText("||PLOMME|||", 0, kDay0 + 10, kDay0 + 20));
    keep(when + "1021 open period", ListText("||EPLE|||", 0, 0, 0));
    for (std::size_t i = 0; i < deliveries_.size(); i += 37) {
      const auto& [fp, d] = deliveries_[i];
      keep(when + "1021 delivery " + std::to_string(i),
           ListText("D||" + d.Hovedgruppe.get() + "|||" + std::to_string(fp), 0, from, to));
    }
    keep(when + "1021 no group", ListText("||||", 0, from, to));
  };
  lists("");

  // The lock check before anything changes.
  auto checks = [&](const std::string& when) {
    // An empty and an unknown group are asked for beside the real ones, and the days are 0, one
    // inside the season and one long after it.
    for (const char* main : {"EPLE", "PLOMME", "PERE", "", "UKJENT"})
      for (std::int32_t day : {0, kDay0 + 20, kDay0 + 200})
        keep(when + "2020 " + main + " " + std::to_string(day), Query(AvreknLockCheck, day, main));
  };
  checks("");

  // Locks under a number for some growers, then everything again.
  for (std::size_t g = 0; g < growers_.size(); g += 2) {
    // Growers 0, 2, 4, 6, 8 and 10 get EPLE, PERE, PLOMME and the same again, under the numbers 20
    // to 30. These stay clear of the season's own 11 to 13.
    const char* main = kGroups[g % 3];
    // With the letter S the list changes the records, so these calls must come after the untouched
    // rounds above and before the rounds named after locks.
    keep("1021 lock grower " + std::to_string(g),
         ListText("S||" + std::string(main) + "|" + std::to_string(20 + g) + "||", growers_[g], from,
                  to));
  }
  keep("1021 lock without number", ListText("S||EPLE|||", growers_[1], from, to));
  // Number 21 is used by no other request, as the loop above gives even numbers only.
  keep("1021 lock without grower", ListText("S||EPLE|21||", 0, from, to));
  settleAll("after locks ");
  lists("after locks ");
  checks("after locks ");

  // The locks of one group removed, then of every group.
  keep("2027 EPLE", Query(AvreknUnlock, 0, "EPLE"));
  checks("after EPLE unlocked ");
  lists("after EPLE unlocked ");
  keep("2027 all", Query(AvreknUnlock, 0, ""));
  checks("after unlocked ");
  lists("after unlocked ");

  std::string text;
  for (const auto& [name, digest] : got) text += name + ": " + digest + "\n";
  const std::filesystem::path path =
      std::filesystem::path(BRIM_SOURCE_ROOT) / "standin/tests/golden/settlement-replies.txt";
  // Only the presence of the variable counts, so a value of 0 also rewrites the file in the source
  // tree. The test then ends without comparing anything.
  if (std::getenv("BRIM_UPDATE_GOLDEN")) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
    return;
  }
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in) << path;
  std::stringstream kept;
  kept << in.rdbuf();
  // Line by line, so that a difference names the request.
  std::istringstream a(kept.str()), b(text);
  std::string wantLine, gotLine;
  int differences = 0;
  // Only the first 20 differences are printed, but all are counted. The loop ends with the shorter
  // text, so added or missing lines at the end show up in the size check below. A request inserted
  // in the middle makes the lines after it differ too.
  while (std::getline(a, wantLine) && std::getline(b, gotLine))
    if (wantLine != gotLine && ++differences <= 20) ADD_FAILURE() << "want " << wantLine << "\ngot  " << gotLine;
  EXPECT_EQ(kept.str().size(), text.size());
  EXPECT_EQ(differences, 0);
}

}  // namespace
