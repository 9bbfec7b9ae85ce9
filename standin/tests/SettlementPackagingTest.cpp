// A member's settlement reply (function 2011 on "Medlem") on a real
// StandInServer, read byte for byte: the packaging lines of the header from
// the packaging the grower brought in with the deliveries and from the
// items on the grower's pallet lines, each delivery counted once over all
// runs; and the extra lines of every kind of deduction and addition
// definition, one definition at a time.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "records/codes/FKRecord.h"
#include "records/pallets/FraktBrevRecord.h"
#include "records/pallets/FraktbrevItemRecord.h"
#include "records/pallets/PalleItemRecord.h"
#include "records/products/FruktUtPrisRecord.h"
#include "records/products/VareRecord.h"
#include "records/settlement/AvreknRecords.h"
#include "records/settlement/PakkeTrekkRecord.h"
#include "records/sorting/SorteringRecord.h"
#include "standin/tests/StandInDeliveryTestSupport.h"

namespace {

// The day shared by deliveries, sortings and pallet lines. Request asks for 30 days on either side
// of it, so the date limits leave none of them out.
constexpr std::int32_t kPackDay = 46000;

// The reply taken apart. Result is filled in even when the block is too short for a header; the
// header then stays zeroed and both lists stay empty.
struct TPackReply {
  std::int32_t Result = 0;
  TAvreknHeader Header{};
  std::vector<TAvreknLinje> Linjer;
  std::vector<TAvreknTrekk> Trekk;
};

// The fixture for settlement replies. SetUp stores two main groups with a base price each, the
// tests add items, packaging codes, deliveries, sortings or pallet lines, and Settle sends a
// request and splits the answer into header, fruit lines and deduction lines. Amounts in the tests
// follow from these prices: 5.00 per kg for EPLE, 10.00 for PLOMME.
class SettlementPackaging : public StandInDeliveryTest {
 protected:
  void SetUp() override {
    StandInDeliveryTest::SetUp();
    if (HasFatalFailure()) return;
    epleFp_ = MainGroup("EPLE", false);
    MainGroup("PLOMME", true);
    Price("EPLE", 5.0);
    Price("PLOMME", 10.0);
  }

  std::int32_t epleFp_ = 0;

  // Stores a new record and copies the written bytes back into R, so the caller's record then has
  // the header that the write left in the buffer. Returns the record number from that header.
  template <class T>
  std::int32_t Put(const char* Table, T& R) {
    R.Header.Flags = 1;
    std::string rec = Bytes(R);
    EXPECT_TRUE(admin_->Write(admin_->TableNo(Table), rec, 1)) << Table;
    R = As<T>(rec);
    return HeaderOf(rec).RecNo;
  }
  // Overwrites an existing record (mode 2, where Put uses 1). R must be a record read from the
  // server, since its header goes back with it; Fp serves only the failure message.
  template <class T>
  void Rewrite(const char* Table, std::int32_t Fp, T& R) {
    std::string rec = Bytes(R);
    EXPECT_TRUE(admin_->Write(admin_->TableNo(Table), rec, 2)) << Table << " " << Fp;
  }
  // Clears the whole record, padding included, because records are sent to the server as raw
  // bytes.
  template <class T>
  static T Zero() {
    T r;
    std::memset(static_cast<void*>(&r), 0, sizeof r);
    return r;
  }

  std::int32_t MainGroup(const char* Code, bool ByPallets) {
    auto r = Zero<TFKRecord>();
    r.Category.set("F1");
    r.Code.set(Code);
    // The VAT percent on the fruit: a delivered value of 1,500 gives the 225 that the payout check
    // adds.
    r.Real211 = 15.0;
    r.Flag2220 = ByPallets ? 1 : 0;
    return Put("FK", r);
  }

  void Price(const char* Main, double Base) {
    auto r = Zero<TFruktUtPrisRecord>();
    r.Hovedgruppe.set(Main);
    r.PrisGruppeNavn.set("Klasse 1");
    // A start date far before kPackDay, so the price is already in force on the day of the
    // deliveries.
    r.DatoFra = 1;
    r.Grunnpris = Base;
    Put("FruktUtPris", r);
  }

  // VAT percent, VAT code and account are the values expected again on a packaging line billed
  // through this item. SubUnits is the number of consumer packs in one item: 10 items of 8 make 80
  // packs.
  std::int32_t Item(const char* Name, double Price, std::int32_t SubUnits = 0) {
    auto v = Zero<TVareRecord>();
    v.Navn.set(Name);
    v.PrisUt = Price;
    v.MvaProsent = 25;
    v.MvaKode.set("3");
    v.Konto.set("3010");
    v.AntSubUnits = SubUnits;
    return Put("Vare", v);
  }

  // A packaging code; Credited: the grower is credited for it on returns.
  std::int32_t Packaging(const char* Code, bool Credited, std::int32_t ItemFp) {
    auto r = Zero<TFKRecord>();
    r.Category.set("EM");
    r.Code.set(Code);
    r.Int187 = 1;
    r.Int191 = Credited ? 1 : 0;
    // The link to the item that gives the packaging line its price, VAT, account and title. With 0
    // there is no price, and the test expects no line for such a code.
    r.Int197 = ItemFp;
    return Put("FK", r);
  }

  static void Pack(TLeveringRecord& D, int I, const char* Code, std::int32_t Count) {
    D.Emballasje[I].Kode.set(Code);
    D.Emballasje[I].Antall = Count;
  }

  // A home-packed delivery gets a settlement line of its own, while one that is not home-packed is
  // settled through its sortings. At PrisJustering 100 the value is plain kg times price: 100 kg
  // at 5.00 gives 500.
  TLeveringRecord NewDelivery(const char* Main, const char* Sub, double Kg, bool HomePacked) {
    TLeveringRecord d = Delivery(memberA_);
    d.MedlemNr = 1001;
    d.LeveringsDato = kPackDay + 0.4;
    d.Hovedgruppe.set(Main);
    d.Undergruppe.set(Sub);
    d.KgVegd = Kg;
    d.HjemmePakket = HomePacked ? 1 : 0;
    d.PrisJustering = 100;
    return d;
  }

  // Builds a sorting with a class 1 exit and a discard exit and ties it to its delivery through
  // Levering[0]. With 150 and 50 kg it holds 200 kg sorted and 75 % class 1. The two weights must
  // not both be 0, as their sum is the divisor.
  std::int32_t NewSorting(std::int32_t DeliveryFp, double Kg1, double KgUtkast) {
    auto s = std::make_unique<TSorteringRecord>();
    std::memset(static_cast<void*>(s.get()), 0, sizeof *s);
    s->MedlemFp = memberA_;
    s->MedlemsNr = 1001;
    s->Dato = kPackDay;
    s->Hovedgruppe.set("EPLE");
    s->Undergruppe.set("DISCOVERY");
    s->Utgang[0].PrisGruppeNavn.set("Klasse 1");
    s->Utgang[0].Kg = static_cast<float>(Kg1);
    s->Utgang[0].Klasse = 1;
    s->Utgang[1].PrisGruppeNavn.set("Utkast");
    s->Utgang[1].Kg = static_cast<float>(KgUtkast);
    // Class numbers start at 1, whereas the class table of a definition starts at 0; discarded
    // fruit of class 13 is therefore chosen with Klasse[12].
    s->Utgang[1].Klasse = 13;
    s->KgSortert = Kg1 + KgUtkast;
    s->ProsentKlasse1 = 100.0 * Kg1 / (Kg1 + KgUtkast);
    s->Levering[0].LeveringFp = DeliveryFp;
    return Put("Sortering", *s);
  }

  TAvreknParam Request(const char* Main) const {
    auto p = Zero<TAvreknParam>();
    p.HovedGruppe.set(Main);
    p.Alltid1 = 1;
    std::strcpy(p.UnderGrupper, "\t");
    p.AlleUnderGrupper = 1;
    p.FraDato = kPackDay - 30;
    p.TilDato = kPackDay + 30;
    p.MedlemFp = memberA_;
    p.Spraak = 1;
    p.En4191 = p.En4192 = 1;
    // The base price is the one price part switched on, so delivered value can be worked out as kg
    // times base price.
    p.PrisDeler[AvreknPrisDel::GrunnPris] = 1;
    p.Modus = 3;
    return p;
  }

  // Sends the parameter block and reads the reply in the same layout: two numbers, a text, a size
  // and a block. The block holds one header, then AntLinjer fruit lines, then AntTrekk deduction
  // lines, with nothing between or after them.
  TPackReply Settle(const TAvreknParam& P) {
    TPackReply out;
    const std::string block = Bytes(P);
    EXPECT_TRUE(admin_->Request(59, members_, [&](TFieldStream& s) {
      s.WriteInt16(AvreknFn);
      s.WriteInt32(0);
      s.WriteInt32(0);
      s.WriteText("");
      s.WriteInt32(static_cast<std::int32_t>(block.size()));
      s.WriteBlock(block.data(), static_cast<std::int64_t>(block.size()));
    }));
    out.Result = admin_->Result;
    std::int32_t i = 0, size = 0;
    std::string text;
    auto& r = admin_->Reply();
    EXPECT_TRUE(r.ReadInt32(i) && r.ReadInt32(i) && r.ReadText(text) && r.ReadInt32(size));
    // A negative size is taken as 0; cast directly to size_t it would ask for an enormous string.
    std::string back(static_cast<std::size_t>(std::max(size, 0)), '\0');
    if (size > 0) EXPECT_TRUE(r.ReadBlock(back.data(), size));
    // Without a full header the two counts cannot be read, so the test is marked as failed and the
    // empty reply is returned. ASSERT cannot be used here because the function returns a value.
    if (back.size() < sizeof(TAvreknHeader)) {
      ADD_FAILURE() << "reply of " << back.size() << " bytes";
      return out;
    }
    std::memcpy(static_cast<void*>(&out.Header), back.data(), sizeof out.Header);
    std::size_t at = sizeof(TAvreknHeader);
    // A size that does not match the counts fails the test but does not stop it. The loops below
    // therefore also check that a whole record remains before they copy it.
    EXPECT_EQ(back.size(), at + out.Header.AntLinjer * sizeof(TAvreknLinje) +
                               out.Header.AntTrekk * sizeof(TAvreknTrekk));
    for (std::int32_t n = 0; n < out.Header.AntLinjer && at + sizeof(TAvreknLinje) <= back.size();
         ++n, at += sizeof(TAvreknLinje)) {
      auto l = std::make_unique<TAvreknLinje>();
      std::memcpy(static_cast<void*>(l.get()), back.data() + at, sizeof *l);
      out.Linjer.push_back(*l);
    }
    for (std::int32_t n = 0; n < out.Header.AntTrekk && at + sizeof(TAvreknTrekk) <= back.size();
         ++n, at += sizeof(TAvreknTrekk)) {
      TAvreknTrekk t;
      std::memcpy(static_cast<void*>(&t), back.data() + at, sizeof t);
      out.Trekk.push_back(t);
    }
    return out;
  }

  // Stores a level 1 definition for EPLE with 25 % VAT, of type 0 (percent) unless changed. Shape
  // runs after the defaults and can replace them, for instance to move the definition to PLOMME.
  // It is a plain function pointer, so the lambdas passed in cannot capture anything.
  std::int32_t Definition(void (*Shape)(TPakkeTrekkRecord&)) {
    auto d = Zero<TPakkeTrekkRecord>();
    d.Tittel.set("Trekk");
    d.HovedGruppe.set("EPLE");
    d.MVA = 25;
    d.TrekkLevel = 1;
    d.Konto.set("4010");
    Shape(d);
    return Put("PakkeTrekk", d);
  }

  // Switches a definition off so that the next case in a loop is settled with its own definition
  // alone. A failed read ends this helper but not the test that called it.
  void Deactivate(std::int32_t Fp) {
    std::string rec;
    const std::int32_t table = admin_->TableNo("PakkeTrekk");
    ASSERT_TRUE(admin_->Read(table, Fp, 0, rec, sizeof(TPakkeTrekkRecord)));
    auto d = As<TPakkeTrekkRecord>(rec);
    d.Deaktivert = 1;
    Rewrite("PakkeTrekk", Fp, d);
  }

  // Works out the payout from the header's parts, to compare with Utbetalt. KrTrekk and MvaTrekk
  // are held as positive sums and must be subtracted, although the single deduction lines carry
  // negative amounts.
  static double Total(const TAvreknHeader& H) {
    return H.KrLevert + H.MvaLevert + H.KrTillegg + H.MvaTillegg - H.KrTrekk - H.MvaTrekk +
           H.KrEmballasje + H.MvaEmballasje;
  }
};

TEST_F(SettlementPackaging, CreditedPackagingOfTheDeliveriesIsPricedThroughItsBillingItemOnce) {
  const std::int32_t pallPant = Item("Europall pant innlevert", 150);
  const std::int32_t ifcoLeie = Item("IFCO leie", 5);
  const std::int32_t europall = Packaging("EUROPALL", true, pallPant);
  Packaging("IFCO", false, ifcoLeie);  // the packing house's own crates coming back
  Packaging("KASSE", true, 0);         // no billing item: no price
  TLeveringRecord home = NewDelivery("EPLE", "AROMA", 100, true);
  // The code is in small letters here and in capitals in the code record; the expected 3 + 2
  // pallets show that both count as the same packaging.
  Pack(home, 0, "europall", 3);
  Pack(home, 1, "IFCO", 10);
  Pack(home, 2, "KASSE", 4);
  const std::int32_t homeFp = Store(home);
  TLeveringRecord sorted = NewDelivery("EPLE", "DISCOVERY", 200, false);
  Pack(sorted, 0, "EUROPALL", 2);
  Pack(sorted, 3, "UKJENT", 7);  // no code record
  const std::int32_t sortedFp = Store(sorted);
  // The two sortings hold 120 and 80 kg, together the delivery's 200 kg. With the home-packed 100
  // kg this makes 300 kg at 5.00, the delivered value of 1,500.
  const std::int32_t first = NewSorting(sortedFp, 100, 20);
  const std::int32_t second = NewSorting(sortedFp, 60, 20);  // the rest of the same delivery

  TPackReply r = Settle(Request("EPLE"));
  ASSERT_EQ(r.Result, 1);
  ASSERT_EQ(r.Linjer.size(), 3u);
  const TAvreknEmballasje& e = r.Header.Emballasje[0];
  EXPECT_EQ(e.IfcoId, europall);
  EXPECT_FLOAT_EQ(e.Antall, 5);  // 3 + 2, the sorted delivery once for its two sortings
  EXPECT_FLOAT_EQ(e.Pris, 150);
  EXPECT_FLOAT_EQ(e.MvaProsent, 25);
  EXPECT_EQ(e.MvaKode.get(), "3");
  EXPECT_EQ(e.Konto.get(), "3010");
  EXPECT_EQ(e.Tittel.get(), "Europall pant in");  // the item's name, 16 characters
  // None of the other codes may leave a trace: IFCO is not credited, KASSE has no billing item and
  // UKJENT has no code record.
  for (int i = 1; i < AvreknEmballasjeLinjer; ++i) {
    EXPECT_EQ(r.Header.Emballasje[i].IfcoId, 0) << i;
    EXPECT_FLOAT_EQ(r.Header.Emballasje[i].Antall, 0) << i;
  }
  // 5 pallets at 150 give 750, and 25 % VAT on that is 187.50.
  EXPECT_DOUBLE_EQ(r.Header.KrEmballasje, 750);
  EXPECT_DOUBLE_EQ(r.Header.MvaEmballasje, 187.5);
  EXPECT_DOUBLE_EQ(r.Header.KrLevert, 1500);
  EXPECT_DOUBLE_EQ(r.Header.Utbetalt, Total(r.Header));
  EXPECT_DOUBLE_EQ(r.Header.Utbetalt, 1500 + 225 + 750 + 187.5);

  // The first sorting and the home-packed delivery settled: the second
  // sorting alone does not bring the delivery's pallets in again.
  {
    std::string rec;
    ASSERT_TRUE(admin_->Read(deliveries_, homeFp, 0, rec, sizeof(TLeveringRecord)));
    auto d = As<TLeveringRecord>(rec);
    // A settlement number other than 0 marks the delivery as settled and takes its line out of the
    // next reply. AvrekningBetaling does the same for the sorting below, which leaves one line of
    // the three.
    d.AvregningFp = 9;
    Rewrite("Levering", homeFp, d);
    ASSERT_TRUE(
        admin_->Read(admin_->TableNo("Sortering"), first, 0, rec, sizeof(TSorteringRecord)));
    auto s = std::make_unique<TSorteringRecord>(As<TSorteringRecord>(rec));
    s->AvrekningBetaling = 9;
    Rewrite("Sortering", first, *s);
  }
  r = Settle(Request("EPLE"));
  ASSERT_EQ(r.Linjer.size(), 1u);
  EXPECT_EQ(r.Linjer[0].SorteringFp, second);
  EXPECT_EQ(r.Header.Emballasje[0].IfcoId, 0);
  EXPECT_DOUBLE_EQ(r.Header.KrEmballasje, 0);
  EXPECT_DOUBLE_EQ(r.Header.MvaEmballasje, 0);
  EXPECT_DOUBLE_EQ(r.Header.Utbetalt, Total(r.Header));
}

TEST_F(SettlementPackaging, PalletLinesBringThePackagingTheReceiverIsChargedFor) {
  const std::int32_t pallPant = Item("Europall", 150);
  const std::int32_t kasse = Item("Plommekasse", 12);
  const std::int32_t europall = Packaging("EUROPALL", true, pallPant);
  // Not credited on returns, yet the crates are expected in the reply: on pallet lines the item's
  // own FakturerEmballasje decides.
  const std::int32_t kasse2 = Packaging("KASSE2", false, kasse);
  auto plum = Zero<TVareRecord>();
  plum.Navn.set("Plomme 2 kg");
  plum.Emballasje.set("KASSE2");
  plum.FakturerEmballasje = 1;
  plum.PalleEmballasje.set("EUROPALL");
  plum.FakturerPalle = 1;
  // Crates on a full pallet. The first line has 40 - 4 = 36 crates and the second 36, so each adds
  // 36 / 72 = 0.5 pallet; with the delivery's own pallet that makes 2.
  plum.AntPrPalle = 72;
  const std::int32_t plumFp = Put("Vare", plum);
  auto loose = Zero<TVareRecord>();  // packaging not charged to the receiver
  loose.Navn.set("Plomme laus");
  loose.Emballasje.set("KASSE2");
  const std::int32_t looseFp = Put("Vare", loose);

  TLeveringRecord d = NewDelivery("PLOMME", "VICTORIA", 400, true);
  Pack(d, 0, "EUROPALL", 1);
  const std::int32_t dFp = Store(d);
  // The pallet lines all point to the same delivery, which tests that its own pallet is added once
  // and not once for each line.
  const auto line = [&](std::int32_t VareFp, std::int32_t Antall, std::int32_t Retur) {
    auto p = Zero<TPalleItemRecord>();
    p.MedlemFp = memberA_;
    p.MedlemNr = 1001;
    p.LevFp = dFp;
    p.LevNr = 77;
    p.VareFp = VareFp;
    p.Antall = Antall;
    p.Retur = Retur;
    p.KgPrEnhet = 2;
    p.Dato = kPackDay;
    return Put("PalleItem", p);
  };
  line(plumFp, 40, 4);
  line(plumFp, 36, 0);
  // These 50 crates must not be counted, since the item does not charge its packaging: the total
  // stays at 36 + 36 = 72.
  line(looseFp, 50, 0);

  TAvreknParam p = Request("PLOMME");
  // Asks for settlement by pallet lines, so the reply has one fruit line for each of the three
  // pallet lines.
  p.AvregnPaller = 1;
  TPackReply r = Settle(p);
  ASSERT_EQ(r.Result, 1);
  ASSERT_EQ(r.Linjer.size(), 3u);
  // The delivery's own pallet (once), then half a pallet for every 36
  // crates on it; the crates less the ones returned.
  const TAvreknEmballasje& pall = r.Header.Emballasje[0];
  EXPECT_EQ(pall.IfcoId, europall);
  EXPECT_FLOAT_EQ(pall.Antall, 2.0f);
  EXPECT_FLOAT_EQ(pall.Pris, 150);
  const TAvreknEmballasje& crates = r.Header.Emballasje[1];
  EXPECT_EQ(crates.IfcoId, kasse2);
  EXPECT_FLOAT_EQ(crates.Antall, 72);
  EXPECT_FLOAT_EQ(crates.Pris, 12);
  EXPECT_EQ(crates.Tittel.get(), "Plommekasse");
  EXPECT_EQ(r.Header.Emballasje[2].IfcoId, 0);
  EXPECT_DOUBLE_EQ(r.Header.KrEmballasje, 2 * 150 + 72 * 12);
  EXPECT_DOUBLE_EQ(r.Header.MvaEmballasje, (2 * 150 + 72 * 12) * 0.25);
  EXPECT_DOUBLE_EQ(r.Header.Utbetalt, Total(r.Header));
}

TEST_F(SettlementPackaging, OnWaybillsADefinitionMayFollowTheReceiversSalesOrganisation) {
  TLeveringRecord d = NewDelivery("PLOMME", "VICTORIA", 400, true);
  d.SalgsOrg.set("REMA");
  const std::int32_t dFp = Store(d);
  // Creates a waybill for the receiver's organisation and one line on it, and returns the number
  // of that line. The receiver is thus found in two steps: from pallet line to waybill line, and
  // from there to the waybill.
  const auto waybillLine = [&](const char* Org) {
    auto w = std::make_unique<TFraktBrevRecord>(Zero<TFraktBrevRecord>());
    w->SalgOrg.set(Org);
    auto item = Zero<TFraktbrevItemRecord>();
    item.FraktBrevFp = Put("FraktBrev", *w);
    return Put("FraktbrevItem", item);
  };
  const auto line = [&](std::int32_t WaybillLine) {
    auto p = Zero<TPalleItemRecord>();
    p.MedlemFp = memberA_;
    p.LevFp = dFp;
    p.Antall = 40;
    p.KgPrEnhet = 2;
    p.Dato = kPackDay;
    p.FraktBrevItemFp = WaybillLine;
    return Put("PalleItem", p);
  };
  // Small letters against "REMA" on the delivery and in the definition; the two must still match.
  // Each of the three pallet lines weighs 40 x 2 = 80 kg, which at 0.1 per kg is 8.
  line(waybillLine("rema"));
  line(waybillLine("COOP"));
  line(0);  // not on a waybill yet

  struct TCase {
    const char* What;
    const char* Org;
    std::uint8_t Receiver;
    double Amount;
  };
  // With Receiver 1 the organisation is compared with the waybill's, and one line of 80 kg
  // matches: -8. An empty Org then stands for the delivery's own REMA. With Receiver 0 the
  // delivery's organisation counts, waybill or not, so all three lines match: 240 kg and -24.
  const TCase cases[] = {
      {"the receiver is the named organisation", "REMA", 1, -8},
      {"the receiver is the line's organisation", "", 1, -8},
      {"the line's own organisation", "REMA", 0, -24},
      {"another organisation's receivers", "COOP", 1, -8},
  };
  TAvreknParam p = Request("PLOMME");
  p.AvregnPaller = 1;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    // Built here and not through Definition, which would tie it to EPLE. The main group stays
    // empty, and the definition still applies to the plums.
    auto def = Zero<TPakkeTrekkRecord>();
    def.Tittel.set("Kjedetrekk");
    def.TrekkType = PakkeTrekkPrKg;
    def.Sats = 0.1;
    def.TrekkLevel = 1;
    def.SalgOrg.set(c.Org);
    def.SalgsOrgIsFraktbrevMottaker = c.Receiver;
    const std::int32_t fp = Put("PakkeTrekk", def);
    const TPackReply r = Settle(p);
    ASSERT_EQ(r.Linjer.size(), 3u);
    ASSERT_EQ(r.Trekk.size(), 1u);
    EXPECT_EQ(r.Trekk[0].TrekkId, fp);
    EXPECT_DOUBLE_EQ(r.Trekk[0].Beloep, c.Amount);
    Deactivate(fp);
  }
}

// The fruit of every definition case: a home-packed, ecological delivery
// (100 kg at 5.00, 5 crates, brought by the grower, sorting result 70 %,
// packed in 10 items of 8 consumer packs) and a conventional sorting of a
// delivery of 200 kg in 8 crates (150 kg class 1 and 50 kg discarded at
// 5.00, 75 %, 20 items of 8 packs from its class-1 exit). Delivered value
// 1,500 kr.
class SettlementDefinitionTypes : public SettlementPackaging {
 protected:
  void SetUp() override {
    SettlementPackaging::SetUp();
    if (HasFatalFailure()) return;
    const std::int32_t item = Item("Aroma 8 x 1 kg", 0, 8);
    TLeveringRecord home = NewDelivery("EPLE", "AROMA", 100, true);
    home.AntKasser = 5;
    home.LevertSelv = 1;
    home.SorteringsProsent = 70;
    home.VareFp = item;
    home.AntVarer = 10;
    home.Okologisk = 1;
    home.Enhet.set("KASSE20");
    homeFp_ = Store(home);
    TLeveringRecord sorted = NewDelivery("EPLE", "DISCOVERY", 200, false);
    sorted.AntKasser = 8;
    sorted.Enhet.set("BULK");
    const std::int32_t sortedFp = Store(sorted);
    const std::int32_t s = NewSorting(sortedFp, 150, 50);
    std::string rec;
    // NewSorting stores no finished goods, so the sorting is read back and given 20 items. These
    // hold 20 x 8 = 160 packs, which with the 80 from the home-packed delivery make the 240 in the
    // pack case.
    ASSERT_TRUE(admin_->Read(admin_->TableNo("Sortering"), s, 0, rec, sizeof(TSorteringRecord)));
    auto sr = std::make_unique<TSorteringRecord>(As<TSorteringRecord>(rec));
    sr->Ferdigvare[0].Vare = item;
    sr->Ferdigvare[0].Antall = 20;
    Rewrite("Sortering", s, *sr);
    TMedlemRecord m;
    ASSERT_TRUE(admin_->Read(members_, memberA_, 0, rec, sizeof m));
    m = As<TMedlemRecord>(rec);
    // The area that one case names and gets a line for; the case with "NORD" must get none.
    m.Omraade.set("VEST");
    rec = Bytes(m);
    ASSERT_TRUE(admin_->Write(members_, rec, 2));
  }

  std::int32_t homeFp_ = 0;
};

TEST_F(SettlementDefinitionTypes, EachKindOfDefinitionGivesItsLine) {
  // Amount carries the sign of the line: negative for a deduction, positive for an addition. In
  // rows with amount 0 no line is expected, so Type and Base are not compared there.
  struct TCase {
    const char* What;
    void (*Shape)(TPakkeTrekkRecord&);
    double Amount;     // 0: no line
    std::uint8_t Type;  // the type the line carries
    double Base;       // the base the rate multiplies (kroner, kg or count)
  };
  using R = TPakkeTrekkRecord;
  // The point cases multiply kg by the distance from the limit. Below 80: 100 kg x 10 points + 200
  // kg x 5 points = 2,000, at 0.01 gives 20. Above 72: the home-packed 70 % adds nothing and the
  // sorting gives 200 x 3 = 600, at 0.02 gives 12. The limits on gross value compare with 1,500,
  // which is below 2,000 but not below 1,000.
  const TCase cases[] = {
      {"percent of everything", [](R& r) { r.Sats = 2; }, -30, 0, 1500},
      {"percent of the home-packed part",
       [](R& r) { r.Sats = 10; r.Heimepakka = 1; }, -50, 0, 500},
      {"per kg sorted", [](R& r) { r.TrekkType = 1; r.Sats = 0.1; r.Sortert = 1; }, -20, 1, 200},
      {"per kg of the discarded class",
       [](R& r) { r.TrekkType = 1; r.Sats = 0.2; r.Klasse[12] = 1; }, -10, 1, 50},
      {"per consumer pack", [](R& r) { r.TrekkType = 2; r.Sats = 0.5; }, -120, 2, 240},
      {"per pack of the discarded class: none",
       [](R& r) { r.TrekkType = 2; r.Sats = 0.5; r.Klasse[12] = 1; }, 0, 2, 0},
      {"per kg and point below 80 %",
       [](R& r) { r.TrekkType = 3; r.Sats = 0.01; r.SortLessThan = 80; }, -20, 3, 2000},
      {"addition per kg and point above 72 %",
       [](R& r) { r.TrekkType = 3; r.Sats = 0.02; r.SortLessThan = 72; r.Tillegg = 1; }, 12, 3,
       600},
      {"per kg delivered gross", [](R& r) { r.TrekkType = 1; r.Sats = 0.05; r.LevKg = 1; }, -15, 1,
       300},
      {"per crate delivered", [](R& r) { r.TrekkType = 1; r.Sats = 2; r.LevKasser = 1; }, -26, 1,
       13},
      {"per delivery", [](R& r) { r.TrekkType = 1; r.Sats = 25; r.AntLeveringer = 1; }, -50, 1, 2},
      {"per delivery brought by the grower",
       [](R& r) { r.TrekkType = 1; r.Sats = 25; r.AntLeveringer = 1; r.OnlyProdusentLevert = 1; },
       -25, 1, 1},
      {"per crate not brought by the grower",
       [](R& r) { r.TrekkType = 1; r.Sats = 2; r.LevKasser = 1; r.OnlyProdusentNotLevert = 1; },
       -16, 1, 8},
      {"sorting result below 72 %",
       [](R& r) { r.Sats = 10; r.SortLessThanOn = 1; r.SortLessThan = 72; }, -50, 0, 500},
      {"gross value below 1,000: not this grower",
       [](R& r) { r.Sats = 10; r.LessVolumeOn = 1; r.LessVolume = 1000; }, 0, 0, 0},
      {"gross value below 2,000",
       [](R& r) { r.Sats = 10; r.LessVolumeOn = 1; r.LessVolume = 2000; }, -150, 0, 1500},
      {"ecological only",
       [](R& r) { r.TrekkType = 1; r.Sats = 0.1; r.AppliesTo = PakkeTrekkEcoOnly; }, -10, 1, 100},
      {"conventional only",
       [](R& r) { r.TrekkType = 1; r.Sats = 0.1; r.AppliesTo = PakkeTrekkConventionalOnly; }, -20,
       1, 200},
      {"one sub group",
       [](R& r) { r.TrekkType = 1; r.Sats = 0.1; r.UnderGruppe.set("discovery"); }, -20, 1, 200},
      {"one unit", [](R& r) { r.TrekkType = 1; r.Sats = 0.1; r.Enhet.set("KASSE20"); }, -10, 1,
       100},
      {"the member's area", [](R& r) { r.Sats = 1; r.Area.set("VEST"); }, -15, 0, 1500},
      {"another area", [](R& r) { r.Sats = 1; r.Area.set("NORD"); }, 0, 0, 0},
      {"switched off", [](R& r) { r.Sats = 1; r.Deaktivert = 1; }, 0, 0, 0},
      {"another main group", [](R& r) { r.Sats = 1; r.HovedGruppe.set("PLOMME"); }, 0, 0, 0},
      {"only without base price", [](R& r) { r.Sats = 1; r.BareForAvrekningUtenGrunnPris = 1; }, 0,
       0, 0},
      {"addition per kg", [](R& r) { r.TrekkType = 1; r.Sats = 0.3; r.Tillegg = 1; }, 90, 1, 300},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    const std::int32_t fp = Definition(c.Shape);
    const TPackReply r = Settle(Request("EPLE"));
    ASSERT_EQ(r.Result, 1);
    ASSERT_EQ(r.Linjer.size(), 2u);
    EXPECT_DOUBLE_EQ(r.Header.KrLevert, 1500);
    const TAvreknTrekk* line = nullptr;
    for (const TAvreknTrekk& t : r.Trekk)
      if (t.TrekkId == fp) line = &t;
    // The definition under test is the only active one, so the reply holds either its line or
    // nothing at all.
    EXPECT_EQ(r.Trekk.size(), line ? 1u : 0u);
    if (c.Amount == 0) {
      EXPECT_EQ(line, nullptr);
    } else if (line == nullptr) {
      ADD_FAILURE() << "no line";
    } else {
      EXPECT_DOUBLE_EQ(line->Beloep, c.Amount);
      // VAT follows the sign of the amount: a deduction of 30 has -7.50.
      EXPECT_DOUBLE_EQ(line->Mva, c.Amount * 0.25);
      EXPECT_EQ(line->TrekkType, c.Type);
      EXPECT_EQ(line->Tillegg, c.Amount > 0 ? 1 : 0);
      EXPECT_EQ(line->GrunnlagKind, 1);
      // The export reads a per-kg line's base in kg, any other in kroner.
      EXPECT_DOUBLE_EQ(c.Type == 1 ? line->BaseKg : line->BaseKr, c.Base);
      // Works out the amount again from the line's own base and rate. A percentage is divided by
      // 100, as in 1500 x 2 / 100 = 30, while the other types multiply directly, as in 240 x 0.5 =
      // 120.
      EXPECT_NEAR(std::fabs(line->Beloep),
                  c.Type == 0 ? c.Base * line->Sats / 100 : c.Base * line->Sats, 0.005);
      // The header keeps additions and deductions as two positive sums, so their difference must
      // equal the one signed line.
      EXPECT_DOUBLE_EQ(r.Header.KrTillegg - r.Header.KrTrekk, c.Amount);
    }
    EXPECT_DOUBLE_EQ(r.Header.Utbetalt, Total(r.Header));
    Deactivate(fp);
  }
}

TEST_F(SettlementDefinitionTypes, LevelsChainTheirBasesAndLevelNineTakesTheMainTotal) {
  using R = TPakkeTrekkRecord;
  const std::int32_t crates =
      Definition([](R& r) { r.TrekkType = 1; r.Sats = 2; r.LevKasser = 1; });
  // Level 2 works on 1500 - 26 = 1474. The home-packed share is 500 / 1500 of that, 491.33, and 10
  // % of it is 49.13.
  const std::int32_t percent =
      Definition([](R& r) { r.TrekkLevel = 2; r.Sats = 10; r.Heimepakka = 1; });
  // On the same level as the percentage, so its basis is also 1474 and is not reduced by the
  // 49.13. The amount itself comes from weight: 200 kg x 0.1 = 20.
  const std::int32_t perKg =
      Definition([](R& r) { r.TrekkLevel = 2; r.TrekkType = 1; r.Sats = 0.1; r.Sortert = 1; });
  // Level 9 comes after the others: 1500 - 26 - 49.13 - 20 = 1404.87, and 1 % of that rounds to
  // 14.05.
  const std::int32_t main = Definition([](R& r) { r.TrekkLevel = 9; r.Sats = 1; });
  const TPackReply r = Settle(Request("EPLE"));
  // Must stop the test when the count is wrong, since the loop below reads four lines by index.
  ASSERT_EQ(r.Trekk.size(), 4u);
  struct TWant {
    std::int32_t Fp;
    double Amount, Basis;
    // Expected to be 1 on the first line of each new basis and 0 on a line that shares the basis
    // before it, here perKg after percent. Kind follows the level of the definition.
    std::uint8_t NewBasis;
    std::int32_t Kind;
  };
  // 13 crates; 10 % of the home-packed third of 1,500 - 26; 200 kg sorted;
  // 1 % of what is left after level 2.
  const TWant want[] = {{crates, -26, 1500, 1, 1},
                        {percent, -49.13, 1474, 1, 2},
                        {perKg, -20, 1474, 0, 2},
                        {main, -14.05, 1404.87, 1, 9}};
  for (std::size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(r.Trekk[i].TrekkId, want[i].Fp);
    EXPECT_DOUBLE_EQ(r.Trekk[i].Beloep, want[i].Amount);
    EXPECT_DOUBLE_EQ(r.Trekk[i].GrunnlagKr, want[i].Basis);
    EXPECT_EQ(r.Trekk[i].NyttGrunnlag, want[i].NewBasis);
    EXPECT_EQ(r.Trekk[i].GrunnlagKind, want[i].Kind);
  }
  EXPECT_NEAR(r.Header.KrTrekk, 26 + 49.13 + 20 + 14.05, 1e-9);
  EXPECT_DOUBLE_EQ(r.Header.Utbetalt, Total(r.Header));
}

TEST_F(SettlementDefinitionTypes, TheMainGroupsAlternativeSortingResultCountsWhenAsked) {
  std::string rec;
  ASSERT_TRUE(admin_->Read(deliveries_, homeFp_, 0, rec, sizeof(TLeveringRecord)));
  auto home = As<TLeveringRecord>(rec);
  home.SorteringsProsentAlt1 = 60;
  // A figure that must not be picked. At 90 % the home-packed delivery would be above the limit of
  // 80 and add nothing, leaving a deduction of 10 where 30 is expected.
  home.SorteringsProsentAlt2 = 90;
  Rewrite("Levering", homeFp_, home);
  const std::int32_t fk = admin_->TableNo("FK");
  ASSERT_TRUE(admin_->Read(fk, epleFp_, 0, rec, sizeof(TFKRecord)));
  auto group = As<TFKRecord>(rec);
  // Set before both settlements, so the first one shows that the main group's flag changes nothing
  // until the request asks for it as well.
  group.Flag2225 = 1;  // kg on pallets / (kg on pallets + kg discarded)
  Rewrite("FK", epleFp_, group);
  const std::int32_t def =
      Definition([](TPakkeTrekkRecord& r) { r.TrekkType = 3; r.Sats = 0.01; r.SortLessThan = 80; });

  // Without the request's flag the grading's 70 % counts, with it the
  // alternative 60 %; the sorting keeps its 75 %.
  TAvreknParam p = Request("EPLE");
  TPackReply r = Settle(p);
  ASSERT_EQ(r.Trekk.size(), 1u);
  // 100 kg x 10 points + 200 kg x 5 points = 2,000, at 0.01 a deduction of 20.
  EXPECT_DOUBLE_EQ(r.Trekk[0].Beloep, -(100 * 10 + 200 * 5) * 0.01);
  p.SortProsentAlt = 1;
  r = Settle(p);
  ASSERT_EQ(r.Trekk.size(), 1u);
  EXPECT_EQ(r.Trekk[0].TrekkId, def);
  // At 60 % the home-packed delivery is 20 points below the limit: 2,000 + 1,000 = 3,000, a
  // deduction of 30 from the same definition.
  EXPECT_DOUBLE_EQ(r.Trekk[0].Beloep, -(100 * 20 + 200 * 5) * 0.01);
}

}  // namespace
