// The lists and functions that read a table's rows through its indexes
// answer byte for byte what they answered when they walked the whole table:
// a season of several growers, main groups, days, store rooms, pallets,
// waybills, orders, weighed crates, quality tests and grading queues is
// asked every such list and function, and the answers are compared with
// those the walking answers gave on the same season (kept beside this file
// in IndexedListsAnswers.txt; BRIM_WRITE_ANSWERS=1 writes them anew).

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "records/deliveries/DeliveryServerFunctions.h"
#include "records/deliveries/KasseRecords.h"
#include "records/deliveries/LeveringRecord.h"
#include "records/deliveries/LeveringVegdRecord.h"
#include "records/members/MedlemRecord.h"
#include "records/orders/BestillingRecord.h"
#include "records/orders/FakturaRecord.h"
#include "records/pallets/FraktBrevRecord.h"
#include "records/pallets/FraktbrevItemRecord.h"
#include "records/pallets/FraktbrevPrintLineRecord.h"
#include "records/pallets/PalleItemRecord.h"
#include "records/pallets/PalleRecord.h"
#include "records/sorting/ProveRecord.h"
#include "records/sorting/SorteringOverviewViews.h"
#include "records/sorting/SorteringRecord.h"
#include "standin/tests/StandInFixture.h"

namespace {

namespace fs = std::filesystem;

// The raw bytes of a record are the form in which it is written, so T must be a plain record
// without pointers or owned memory. The length is passed along because such records hold zero
// bytes, at which a C string would end.
template <class T>
std::string Bytes(const T& r) {
  return std::string(reinterpret_cast<const char*>(&r), sizeof r);
}

// Each test gets a season of its own: SetUp connects, looks up the table numbers and then fills
// the tables, in that order, since every write needs its table's number. The vectors keep record
// numbers in the order of writing, so deliveries_[i] is the delivery made in round i of its loop.
// The formulas in FillSeason and the questions in the test both count on that position.
class IndexedLists : public StandInServerTest {
 protected:
  void SetUp() override {
    StandInServerTest::SetUp();
    admin_ = Client();
    for (const char* name : {"Medlem", "Levering", "Sortering", "KasseVegd", "Prove", "Palle",
                             "PalleItem", "FraktBrev", "FraktbrevItem", "Bestilling",
                             "LeveringVegd", "Faktura"})
      tables_[name] = admin_->TableNo(name);
    FillSeason();
  }

  // A name that SetUp did not look up yields 0 here, because the map's operator[] adds a zero
  // entry instead of failing. A new table must therefore be added to SetUp's list before it is
  // written or asked.
  std::int32_t T(const std::string& name) { return tables_[name]; }

  template <class R>
  std::int32_t Put(const std::string& table, R r) {
    // The record number is taken from the header in rec after the write, not from r, which stays
    // as the caller filled it. A failed write is reported with its table's name but does not stop
    // the filling.
    std::string rec = Bytes(r);
    EXPECT_TRUE(admin_->Write(T(table), rec, 1)) << table;
    return HeaderOf(rec).RecNo;
  }

  // Three growers, two main groups, deliveries over three weeks in two
  // store rooms (some taken out), sortings of them, crates weighed, tests,
  // pallets (in store and sent) with lines on waybill lines of orders, and
  // the queues of two grading machines.
  void FillSeason() {
    const char* mains[] = {"EPLE", "PÆRE"};
    const char* subs[] = {"Aroma", "Discovery", "Summerred"};
    // The second room is spelled in small letters with a blank behind it, and the third has no
    // name. The test asks for "r2" and for an empty room, so the spelling here is part of what is
    // compared.
    const char* rooms[] = {"R1", "r2 ", ""};
    for (int m = 0; m < 3; ++m) {
      auto r = NewActiveRecord<TMedlemRecord>();
      r.MedlemsNr = 1001 + m;
      r.EtterNavn.set(std::string("Grower ") + char('A' + m));
      members_.push_back(Put("Medlem", r));
    }
    // Every day of the season counts from this number. The test body declares the same value for
    // its periods, and the two must be changed together.
    const std::int32_t day0 = 46000;
    for (int i = 0; i < 36; ++i) {
      auto l = NewActiveRecord<TLeveringRecord>();
      const int m = i % 3;
      l.MedlemFp = members_[m];
      l.MedlemNr = 1001 + m;
      l.ProdusentNavn.set(std::string("Grower ") + char('A' + m));
      // Rounds 2 and 3 both get 100 + 1 = 101, though they belong to different growers and main
      // groups, so a number alone does not single out a delivery. Rounds 30 to 35 get 0.
      l.LeveringNr = i < 30 ? 100 + i / 2 : 0;  // pairs share a number; the last are planned
      // As 7 * 3 = 21, the day part takes just the values 0, 7 and 14 and follows the grower: the
      // first grower's deliveries are on day0, the second's on day0 + 7, the third's on day0 + 14.
      // The quarters add a time of day; round 5 gives 46000 + 14 + 0.25 = 46014.25.
      l.LeveringsDato = day0 + (i * 7) % 21 + 0.25 * (i % 4);
      // The main group changes every three rounds while grower and sub group change every round,
      // so each grower has deliveries of both main groups but of one sub group.
      l.Hovedgruppe.set(mains[(i / 3) % 2]);
      l.Undergruppe.set(subs[i % 3]);
      l.Enhet.set(i % 5 == 0 ? "KG" : "KASSE");
      l.AntKasser = 10 + i;
      l.KgEstimert = 200 + 10 * i;
      // Every fourth delivery has no weighed kg but still an estimate: round 4 has 0 weighed and
      // 240 estimated, round 5 has 245 weighed and 250 estimated.
      l.KgVegd = i % 4 == 0 ? 0 : 190 + 11 * i;
      // Lot 7 falls on rounds 0, 6, 12 and so on, which are the first grower's; lot 8 falls on
      // rounds 1, 7, 13 and so on, the second grower's. The rest have lot 0.
      l.LotNr = i % 6 == 0 ? 7 : (i % 6 == 1 ? 8 : 0);
      l.Okologisk = i % 7 == 0 ? 1 : 0;
      // Rounds 4, 9, 14 and so on get neither a date in nor a store row, so they stand for
      // deliveries that have not come into store.
      if (i % 5 != 4) {
        l.DatoInn = day0 + (i * 7) % 21 + 1;
        if (i % 4 == 3) l.DatoUt = day0 + 25;
        l.LagerRad[0].Rom.set(rooms[i % 3]);
        l.LagerRad[0].Posisjon = static_cast<std::int16_t>(i);
        l.LagerRad[0].Kasser = 5 + i % 4;
        l.LagerRad[0].Kg = 100 + i;
        // The second row names the next room in the list, so a delivery can stand in two rooms. In
        // even rounds that row has a room but no crates or kg, and in rounds 1, 17, 25 and 33 it
        // has a date out of its own while the delivery itself has none.
        l.LagerRad[1].Rom.set(rooms[(i + 1) % 3]);
        l.LagerRad[1].Kasser = i % 2;
        l.LagerRad[1].Kg = i % 2 ? 40 : 0;
        l.LagerRad[1].DatoUt = i % 8 == 1 ? day0 + 20 : 0;
      }
      l.FeltRad[0].FeltFp = 50 + i % 2;
      l.FeltRad[0].Kasser = 4;
      // Round 0 has crates from fields 50 and 51, and round 3 has field 51 in both rows, 4 and 2
      // crates. In the other rounds that do not divide by 3 the second row keeps its 2 crates with
      // no field.
      l.FeltRad[1].FeltFp = i % 3 == 0 ? 51 : 0;
      l.FeltRad[1].Kasser = 2;
      deliveries_.push_back(Put("Levering", l));
    }
    for (int i = 0; i < 24; ++i) {
      auto s = NewActiveRecord<TSorteringRecord>();
      // With 24 rounds d is at most 23 and e at most 28, so both point at numbered deliveries, and
      // 100 + d / 2 is the number that delivery d really carries. Raising the count past 30 would
      // start the deliveries over.
      const int d = i % 30, e = (i + 5) % 30;
      const auto& ld = deliveries_;
      s.MedlemFp = members_[d % 3];
      s.MedlemsNr = 1001 + d % 3;
      // 5 and 21 have no common factor, so the first 21 sortings are on 21 different days and the
      // last three repeat the first three days.
      s.Dato = day0 + (i * 5) % 21;
      s.Hovedgruppe.set(mains[(d / 3) % 2]);
      s.Undergruppe.set(subs[d % 3]);
      s.Levering[0].LeveringFp = ld[static_cast<std::size_t>(d)];
      s.Levering[0].LeveringNr = 100 + d / 2;
      s.Levering[0].Kg = 100 + i;
      // The second delivery lies five rounds on and so belongs to another grower than the sorting:
      // round 0 is the first grower's but also names delivery 5, the third grower's. It has crates
      // and no kg.
      if (i % 3 == 0) {
        s.Levering[1].LeveringFp = ld[static_cast<std::size_t>(e)];
        s.Levering[1].LeveringNr = 100 + e / 2;
        s.Levering[1].Kassar = 3;
      }
      // In round 5 the entry before this one is empty, so a reader of the entries that stopped at
      // the first gap would miss number 103.
      if (i % 5 == 0) {
        // A delivery entry with a number and kg but no record.
        s.Levering[2].LeveringNr = 100 + (i + 2) / 2;
        s.Levering[2].Kg = 12;
      }
      s.KgInnveid = 300 + i;
      s.KgSortert = 250 + i;
      s.KgUtkast = 10 + i % 4;
      s.KgKlasse1 = 150 + i;
      s.KgKlasse2 = 80 + i;
      Put("Sortering", s);
    }
    // The crates go to the first seven deliveries. Crate numbers run from 1 to 11 in mixed order,
    // and no delivery has a number twice: delivery 0 gets 1, 11, 10, 9, 8 and 7.
    for (int i = 0; i < 40; ++i) {
      auto k = NewActiveRecord<WeighedCrateRecord>();
      k.LeveringFp = deliveries_[static_cast<std::size_t>(i % 7)];
      k.KasseNr = 1 + (i * 3) % 11;
      k.Kg = 18.25 + i * 0.5;
      k.Tid = day0 + 0.5 + i * 0.01;
      k.Bruker.set("vekt");
      Put("KasseVegd", k);
    }
    for (int i = 0; i < 16; ++i) {
      auto t = NewActiveRecord<TProveRecord>();
      t.LeveringFp = deliveries_[static_cast<std::size_t>(i % 5)];
      // Number and grower are worked out with the formulas of the delivery loop, applied to the
      // delivery's round i % 5, so each test agrees with its delivery.
      t.LeveringNr = 100 + (i % 5) / 2;
      t.MedlemNr = 1001 + (i % 5) % 3;
      t.DatoProve = day0 + i;
      t.Tittel.set(i % 2 ? "Skurv" : "Trykk");
      t.TestGruppe.set("PT");
      t.Sum = i;
      t.KgTot = 10 + i;
      Put("Prove", t);
    }
    // Orders of two growers as customers, waybills and their lines.
    std::vector<std::int32_t> orders, waybills, waybillLines;
    for (int i = 0; i < 8; ++i) {
      auto o = NewActiveRecord<TBestillingRecord>();
      o.MedlemFp = members_[static_cast<std::size_t>(i % 2)];
      o.KundeNr = 1001 + i % 2;
      o.KundeNavn.set(std::string("Grower ") + char('A' + i % 2));
      o.VareTekst.set("Eple 4 kg");
      o.Antall = 10 + i;
      o.Belop = 100.5 * (i + 1);
      o.BestillingsDato = day0 + i;
      o.LeveringsDato = day0 + i + 2;
      // Orders 0, 3 and 6 have no delivered date and are the open ones; the others are delivered a
      // day after the agreed day.
      o.LevertDato = i % 3 == 0 ? 0 : day0 + i + 3;
      orders.push_back(Put("Bestilling", o));
    }
    for (int i = 0; i < 3; ++i) {
      auto w = NewActiveRecord<TFraktBrevRecord>();
      w.FraktBrevNr = 500 + i;
      w.Dato = day0 + 10 + i;
      waybills.push_back(Put("FraktBrev", w));
    }
    for (int i = 0; i < 7; ++i) {
      auto wl = NewActiveRecord<TFraktbrevItemRecord>();
      wl.FraktBrevFp = waybills[static_cast<std::size_t>(i % 3)];
      // The seven lines use the first four orders, so orders 4 to 7 are on no waybill, while
      // orders 0, 1 and 2 are on two lines each.
      wl.BestillingFp = orders[static_cast<std::size_t>(i % 4)];
      wl.Antall = 10 + i;
      wl.AntallLevert = i;
      waybillLines.push_back(Put("FraktbrevItem", wl));
    }
    for (int i = 0; i < 12; ++i) {
      auto p = NewActiveRecord<TPalleRecord>();
      // Numbers 9000 and 9001 come back in rounds 10 and 11 with the other prefix, so number and
      // prefix together single out a pallet where the number alone does not.
      p.PalleNr = 9000 + i % 10;  // two numbers are on two pallets
      p.Gs1Prefix = i < 10 ? 7000 : 7001;
      p.KasseNr = i;
      p.KgNetto = 400 + i;
      p.DatoLaget = day0 + i;
      // Pallets 0, 3, 6 and 9 are sent, on day0 + 12, 15, 18 and 21. The waybill below follows
      // another rhythm, so pallet 0 is sent with a waybill, pallet 3 sent without one, and pallet
      // 4 on a waybill but not sent.
      p.DatoSendt = i % 3 == 0 ? day0 + 12 + i : 0;
      p.FraktBrevFp = i % 4 == 0 ? waybills[static_cast<std::size_t>(i % 3)] : 0;
      p.Deaktivert = i == 7 ? 1 : 0;
      pallets_.push_back(Put("Palle", p));
    }
    for (int i = 0; i < 30; ++i) {
      auto pl = NewActiveRecord<TPalleItemRecord>();
      // Pallets 0 to 5 get three lines and the rest two. As 12 divides by 3 and 4, lines of one
      // pallet share their grower, sub group and article name.
      pl.PalleFp = pallets_[static_cast<std::size_t>(i % 12)];
      pl.LevFp = i % 5 == 0 ? 0 : deliveries_[static_cast<std::size_t>(i % 9)];
      pl.LevNr = i % 4 == 0 ? 0 : 100 + (i % 9) / 2;
      pl.MedlemFp = members_[static_cast<std::size_t>(i % 3)];
      // Lines whose round divides by 3 are on no waybill line, and these are just the lines of
      // pallets 0, 3, 6 and 9, the sent ones.
      pl.FraktBrevItemFp = i % 3 == 0 ? 0 : waybillLines[static_cast<std::size_t>(i % 7)];
      pl.Antall = 5 + i;
      pl.VareFp = i % 2 ? 0 : 300 + i;
      pl.VareNavn.set(std::string("Vare ") + std::to_string(i % 4));
      pl.UnderGruppe.set(subs[i % 3]);
      Put("PalleItem", pl);
    }
    // The second machine is written in small letters with a blank behind it, while the test asks
    // for it as "sm2", " sm2" and "SM2". Five entries are its own and nine are SM1's.
    const char* machines[] = {"SM1", "sm2 ", "SM1"};
    for (int i = 0; i < 14; ++i) {
      auto e = NewActiveRecord<TLeveringVegdRecord>();
      // The entries are three hours apart (0.125 of a day), so no two have the same queue time and
      // their order in time is fixed.
      e.KoeTid = day0 + 1 + i * 0.125;
      e.LeveringFp = deliveries_[static_cast<std::size_t>(i % 6)];
      e.Kasser = 2 + i;
      e.Kg = 30.5 + i;
      e.Maskin.set(machines[i % 3]);
      Put("LeveringVegd", e);
    }
  }

  // The answers, one per line.
  static std::string ListText(const TListReply& l) {
    // The kept answers hold this exact layout, so a change to a blank or the order of the figures
    // makes every list differ until the file is written anew.
    std::string out = "  header " + l.Header + "\n";
    for (const auto& line : l.Lines)
      out += "  " + std::to_string(line.Fp) + " " + std::to_string(line.LineFlags) + " " +
             line.Text + "\n";
    return out;
  }
  // The three numbers are passed on as they stand, and each list gives them its own meaning: the
  // lists by number take first day, last day and number, the lot list takes last day, first day
  // and lot, and the multi-system lists take 0, first day and last day.
  std::string List(const std::string& table, std::int16_t type, std::int16_t view,
                   const std::string& filter, std::int32_t l1 = 0, std::int32_t l2 = 0,
                   std::int32_t l3 = 0) {
    return ListText(ListReplyOf(*admin_, T(table), type, view, filter, l1, l2, l3));
  }
  std::string Query(const std::string& table, std::int16_t fn, std::int32_t i1, std::int32_t i2 = 0,
                    std::int32_t i3 = 0, const std::string& s1 = {}, const std::string& s2 = {},
                    const std::string& s3 = {}) {
    TStandInTestClient::TQuery q;
    q.I1 = i1;
    q.I2 = i2;
    q.I3 = i3;
    q.S1 = s1;
    q.S2 = s2;
    q.S3 = s3;
    const bool ok = admin_->Query(T(table), fn, q);
    // The query's fields are printed after the call, so the text shows what the server put in
    // them, and also an argument that came back unchanged. A refused query does not fail the test
    // here: "failed" and the result code become part of the answer that is compared.
    return "  " + std::string(ok ? "ok " : "failed ") + std::to_string(admin_->Result) + " " +
           std::to_string(q.I1) + " " + std::to_string(q.I2) + " " + std::to_string(q.I3) +
           " [" + q.S1 + "] [" + q.S2 + "] [" + q.S3 + "]\n";
  }

  std::unique_ptr<TStandInTestClient> admin_;
  std::map<std::string, std::int32_t> tables_;
  std::vector<std::int32_t> members_, deliveries_, pallets_;
};

TEST_F(IndexedLists, AnswerAsTheWalksOverWholeTablesDid) {
  const std::int32_t day0 = 46000;
  std::string answers;
  // The question is put on a line above its answer. The answers are one running text, so a
  // question added, removed or moved shifts all that follows and needs the kept file written anew.
  auto ask = [&](const std::string& what, const std::string& answer) {
    answers += what + "\n" + answer;
  };
  const auto& d = deliveries_;
  const auto& p = pallets_;
  // Deliveries: by number, in a room, the store lists, the multi-system
  // lists.
  for (const auto& [filter, first, last, number] :
       std::vector<std::tuple<std::string, int, int, int>>{{"0", 0, 0, 101},
                                                           {"", day0, day0 + 10, 103},
                                                           {std::to_string(members_[1]), 0, 0, 104},
                                                           {"x", 0, 0, 104},
                                                           {"0", 0, 0, 0}})
    ask("by number " + filter + " " + std::to_string(number),
        List("Levering", LeveringView::ByNumberType, 1, filter, first, last, number));
  // The last filter names a main group and no room, and the third names neither.
  for (const std::string room : {"|||R1", "|||r2", "|||", "EPLE||"})
    for (const std::int16_t type : {1009, 1010})
      ask("store " + std::to_string(type) + " " + room,
          List("Levering", type, LeveringView::InRoom, room));
  for (const std::string f : {"|EPLE|", "||"})
    ask("store 1010 " + f, List("Levering", 1010, LeveringView::InRoom, f));
  for (const auto& [lot, first, last] :
       std::vector<std::tuple<int, int, int>>{{7, 0, 0}, {8, day0 + 3, 0}, {7, day0 + 2, day0 + 12}, {0, 0, 0}})
    ask("lot " + std::to_string(lot) + " " + std::to_string(first),
        List("Levering", 1011, 1, "", last, first, lot));
  // The filters spell main groups otherwise than the season does, "pære" for PÆRE and " EPLE "
  // with blanks around it, so the answers also fix how such spellings are matched.
  for (const std::int16_t type : {LeveringView::MultiSystemType, LeveringView::MultiSystemSummedType})
    for (const auto& [filter, first, last] : std::vector<std::tuple<std::string, int, int>>{
             {"||EPLE||", 0, 0}, {"||pære||", day0 + 2, day0 + 9}, {"S||||", day0, day0 + 14},
             {"IL||||", 0, 0}, {"Ø|| EPLE ||", 0, 0}})
      ask("multi-system deliveries " + std::to_string(type) + " " + filter + " " +
              std::to_string(first) + "-" + std::to_string(last),
          List("Levering", type, 1, filter, 0, first, last));
  // Pallets in store and sent; sortings of the multi-system lists.
  for (const auto& [type, first, last] : std::vector<std::tuple<std::int16_t, int, int>>{
           {PalleView::MultiSystemInStoreType, 0, 0}, {PalleView::MultiSystemSentType, 0, 0},
           {PalleView::MultiSystemSentType, day0 + 12, day0 + 18},
           {PalleView::MultiSystemSentType, 0, day0 + 15}})
    ask("pallets " + std::to_string(type) + " " + std::to_string(first) + "-" + std::to_string(last),
        List("Palle", type, 1, "", 0, first, last));
  // In this season Aroma is on the lines of pallets 0, 3, 6 and 9, which all have a sent date.
  ask("pallets in store of a sub group",
      List("Palle", PalleView::MultiSystemInStoreType, 1, "|||Aroma", 0, 0, 0));
  for (const auto& [filter, first, last] : std::vector<std::tuple<std::string, int, int>>{
           {"||EPLE|", 0, 0}, {"|||Aroma", day0 + 3, day0 + 11}, {"||", 0, 0}})
    ask("multi-system sortings " + filter + " " + std::to_string(first),
        List("Sortering", SorteringView::MultiSystemType, 1, filter, 0, first, last));
  // The sorting overview's days view and its checks.
  for (const auto& [filter, member, first, last] : std::vector<std::tuple<std::string, int, int, int>>{
           {"||EPLE", 0, 0, 0}, {"||", members_[1], 0, 0}, {"||", 0, day0 + 4, day0 + 12},
           {"E||pære", 0, 0, 0}, {"||", 0, 0, 0}})
    ask("sorting days " + filter + " " + std::to_string(member) + " " + std::to_string(first),
        List("Sortering", SorteringView::ListType, SorteringView::DaysView, filter, member, first,
             last));
  // The check is chosen through the view number, counted from ControlVariantBase; the sum is an
  // int and has to be cast back to the 16 bits a view has. Here the last day goes before the
  // first.
  for (const std::int16_t check : {0, 3, 9, 26})
    for (const auto& [filter, first, last] : std::vector<std::tuple<std::string, int, int>>{
             {"|EPLE|", 0, 0}, {"||", day0 + 5, 0}, {"||", 0, day0 + 9}, {"||Aroma", 0, 0}})
      ask("sorting check " + std::to_string(check) + " " + filter + " " + std::to_string(first),
          List("Sortering", SorteringView::ControlType,
               static_cast<std::int16_t>(SorteringView::ControlVariantBase + check), filter, last,
               first));
  // Weighed crates of a delivery, its tests.
  for (const std::int32_t delivery : {d[0], d[3], d[20]}) {
    // The list takes the delivery as its third number and the sum takes it as its first. The
    // deliveries cover three cases: d[0] and d[3] have weighed crates and tests, d[20] has
    // neither.
    ask("crates of delivery " + std::to_string(delivery),
        List("KasseVegd", KasseVegdView::ListType, KasseVegdView::Overview, "", 0, 0, delivery) +
            List("KasseVegd", KasseVegdView::SumType, KasseVegdView::DeliveryNote, "", delivery));
    // Of crates 4 and 5, d[3] has number 5, from round 38: 1 + 114 % 11 = 5. The other two
    // deliveries have neither.
    ask("find crate", Query("KasseVegd", KasseVegdFn::FindCrate, delivery, 4) +
                          Query("KasseVegd", KasseVegdFn::FindCrate, delivery, 5));
    ask("tests of delivery", List("Prove", ProveView::OverviewType, 1, "", 0, 0, delivery));
  }
  ask("all tests", List("Prove", ProveView::OverviewType, 1, "", day0 + 12, day0 + 2, 0));
  // Delivery figures.
  for (const auto& [member, first, last, unit] : std::vector<std::tuple<int, int, int, std::string>>{
           {0, 0, 0, ""}, {members_[0], 0, 0, "kasse"}, {0, day0 + 4, day0 + 12, ""},
           {members_[2], day0 + 7, 0, ""}})
    ask("delivered crates", Query("Levering", LeveringFn::DeliveredCrates, member, first, last, "",
                                  "", unit));
  // d[34] fits the second question in every part: it is the second grower's, PÆRE and Discovery,
  // has no delivery number and has not come into store.
  ask("open announcements",
      Query("Levering", LeveringFn::CountOpenAnnouncements, members_[0], 0, 0, "EPLE", "Aroma") +
          Query("Levering", LeveringFn::CountOpenAnnouncements, members_[1], d[34], 0, "pære",
                "discovery"));
  ask("field figures", Query("Levering", LeveringFn::FieldFigures, 50, 0, 0) +
                           Query("Levering", LeveringFn::FieldFigures, 51, day0 + 5, day0 + 15) +
                           Query("Levering", LeveringFn::FieldFigures, 51, day0 + 20, 0));
  // A delivery by its number (the label printing's look-up); a grower's
  // planned-production figures.
  for (const auto& [number, first, last, member] : std::vector<std::tuple<int, int, int, std::string>>{
           {101, day0, day0 + 20, ""}, {103, day0 + 8, day0 + 20, std::to_string(members_[0])},
           {104, day0, day0 + 20, "x"}, {0, 0, 0, ""}})
    ask("delivery by number " + std::to_string(number),
        Query("Levering", LeveringFn::FindByNr, number, first, last, member));
  for (const std::string& text : std::vector<std::string>{"|" + std::to_string(members_[0]) + "||", "L|" +
                                     std::to_string(members_[2]) + "|EPLE|", "|0||"}) {
    TStandInTestClient::TBufferQuery b;
    b.I1 = day0 + 1;
    b.I2 = day0 + 19;
    b.Text = text;
    // The buffer is given the size of the block before the call, because the copy below reads that
    // many bytes from it.
    b.Buffer.assign(sizeof(TMedlemProdPlanBlock), '\0');
    ASSERT_TRUE(admin_->BufferQuery(T("Medlem"), MedlemFn::ProdPlanBlock, b));
    TMedlemProdPlanBlock block;
    std::memcpy(&block, b.Buffer.data(), sizeof block);
    std::ostringstream figures;
    // A stream shows a floating-point figure with six significant digits, so 1234.567 would stand
    // as 1234.57, and a difference beyond that does not show in the answers.
    figures << "  " << admin_->Result << " " << block.Leveringer << " " << block.Kg << " "
            << block.Kasser << " " << block.KgKlasse1 << "\n";
    ask("planned production " + text, figures.str());
  }
  // Sortings of a delivery number; the result block of a delivery.
  for (const auto& [number, first, last] :
       std::vector<std::tuple<int, int, int>>{{100, 0, 0}, {101, day0 + 3, day0 + 15}, {102, 0, 0}, {103, 0, 0}})
    ask("delivery sorted " + std::to_string(number),
        Query("Sortering", SorteringFn::DeliverySorted, number, first, last));
  // d[0] is in one sorting and d[5] in two, as the first delivery of round 5 and the second of
  // round 0. d[29] is in none.
  for (const std::int32_t delivery : {d[0], d[5], d[29]}) {
    TStandInTestClient::TBufferQuery b;
    b.I1 = delivery;
    b.Buffer.assign(sizeof(TLeveringResultBlock), '\0');
    ASSERT_TRUE(admin_->BufferQuery(T("Medlem"), MedlemFn::LeveringResultBlock, b));
    TLeveringResultBlock block;
    std::memcpy(&block, b.Buffer.data(), sizeof block);
    std::ostringstream text;
    text << "  " << block.KgLevert << " " << block.KgSortert << " " << block.KgUtkast << " "
         << block.KgKlasse1 << " " << block.KgKlasse2 << "\n";
    ask("result block", text.str());
  }
  // Pallets and their lines, waybills, orders.
  for (const std::int32_t number : {9001, 9002, 9009})
    ask("pallet number", Query("Palle", PalleFn::FindByNumber, number, 0) +
                             Query("Palle", PalleFn::FindByNumber, number, 7001));
  // The four pallets differ in their ties to waybills: p[0] has a waybill but no line on one, p[1]
  // has lines on waybill lines but no waybill itself, and p[4] and p[8] have both.
  for (const std::int32_t pallet : {p[0], p[1], p[4], p[8]}) {
    ask("pallet " + std::to_string(pallet),
        Query("Palle", PalleFn::Summary, pallet) + Query("Palle", PalleFn::ContentCount, pallet) +
            Query("Palle", PalleFn::WhereIsPallet, pallet) +
            Query("PalleItem", PalleItemFn::CountLinesOnWaybill, pallet) +
            Query("PalleItem", PalleItemFn::LinesLinked, pallet) +
            Query("PalleItem", PalleItemFn::OnWaybill, pallet) +
            Query("PalleItem", PalleItemFn::ItemOnPallet, pallet) +
            List("PalleItem", PalleItemView::PrintColumns, PalleItemView::PrintColumns, "", pallet));
  }
  // The pallet lines point at the first nine deliveries, so d[10] is on no pallet.
  for (const std::int32_t delivery : {d[1], d[4], d[10]})
    ask("pallets of delivery", Query("Palle", PalleFn::CountForDelivery, delivery) +
                                   List("Palle", 1010, 1009, "", delivery));
  // From here the waybill lines, waybills and orders are asked by plain record numbers, as
  // FillSeason does not keep theirs. This counts on each table numbering its records from 1 and on
  // seven lines and three waybills being written; order 5 is the first one without a waybill line.
  for (std::int32_t line = 1; line <= 7; ++line)
    ask("waybill line", Query("PalleItem", PalleItemFn::WaybillLineTotals, line));
  for (std::int32_t waybill = 1; waybill <= 3; ++waybill)
    ask("waybill " + std::to_string(waybill),
        Query("FraktBrev", FraktBrevFn::FinishedState, waybill) +
            Query("FraktBrev", FraktBrevFn::OrderNumbers, waybill) +
            Query("FraktBrev", FraktBrevFn::CheckForDispatch, waybill) +
            Query("PalleItem", PalleItemFn::CheckDeliveryNumbers, waybill) +
            List("FraktBrev", FraktBrevView::PalletsOfWaybill, 1, "", waybill) +
            List("FraktBrev", FraktBrevView::OrderedDelivered, 1, "", waybill) +
            List("FraktbrevItem", FraktbrevItemView::LinesOfWaybill, 1, "", waybill));
  for (std::int32_t order = 1; order <= 5; ++order)
    ask("order " + std::to_string(order), Query("Bestilling", BestillingFn::CrateProgress, order));
  // 1001 is a customer number, members_[1] is a member's record number, and 4711 is on none of the
  // orders.
  for (const auto& [member, first, last] : std::vector<std::tuple<int, int, int>>{
           {0, 0, 0}, {1001, 0, 0}, {members_[1], day0 + 2, day0 + 9}, {4711, 0, 0}})
    ask("order sum", Query("Bestilling", BestillingFn::PeriodSum, member, first, last));
  for (const std::int32_t customer : {0, members_[0], members_[1]})
    for (const std::int16_t view : {1, 7, 1028})
      ask("orders of customer " + std::to_string(customer) + " view " + std::to_string(view),
          List("Bestilling", 1002, view, "", customer));
  for (const std::int16_t type : {1008, 1011})
    ask("other order list", List("Bestilling", type, 1, "", members_[1]));
  // The season writes no invoices, so this asks for the number that follows an empty table.
  ask("next invoice number", Query("Faktura", FakturaFn::NextInvoiceNo, 0));
  // The grading queues.
  for (const std::string machine : {"SM1", "sm2", "SM3"}) {
    // SM3 has no entries, so its answers are those of an empty queue.
    ask("queue " + machine,
        List("LeveringVegd", LeveringVegdView::ListType, 1, machine) +
            Query("LeveringVegd", LeveringVegdFn::NextInQueue, 0, 0, 0, machine) +
            Query("LeveringVegd", LeveringVegdFn::NextInQueue, day0 + 1, 50000, 0, machine));
  }
  // The queue entries go to the first six deliveries, so d[7] has none.
  for (const std::int32_t delivery : {d[0], d[2], d[7]})
    ask("queue of delivery", Query("LeveringVegd", LeveringVegdFn::GetWeighedTotals, delivery));
  // The functions that change what they find, last.
  ask("crates weighed", Query("Levering", LeveringFn::CrateWeighingsChanged, d[2]) +
                            Query("Levering", LeveringFn::CrateWeighingsChanged, d[9]));
  // Of the three lines on p[2], the one from round 2 belongs to d[2]; the other two belong to
  // deliveries 5 and 8.
  ask("lines of a delivery updated",
      Query("PalleItem", PalleItemFn::UpdateLinesForDelivery, d[2]) +
          List("PalleItem", PalleItemView::PrintColumns, PalleItemView::PrintColumns, "", p[2]));
  ask("lines moved", Query("PalleItem", PalleItemFn::MoveLines, p[5], p[6]) +
                         List("PalleItem", PalleItemView::PrintColumns, PalleItemView::PrintColumns,
                              "", p[6]));
  // One of the lines p[1] was given, that of round 1, is on the second waybill line. That waybill
  // line belongs to the second waybill, whose lines are listed in the next question.
  ask("lines off a waybill line",
      Query("PalleItem", PalleItemFn::RemoveFromWaybillLine, p[1], 2) +
          Query("PalleItem", PalleItemFn::WaybillLineTotals, 2));
  ask("waybill recounted", Query("FraktBrev", FraktBrevFn::UpdateFromPallet, p[1]) +
                               List("FraktbrevItem", FraktbrevItemView::LinesOfWaybill, 1, "", 2));
  ask("queue done", Query("LeveringVegd", LeveringVegdFn::DeliveryDone, d[1]) +
                        Query("LeveringVegd", LeveringVegdFn::ClearQueue, 0, 0, 0, " sm2") +
                        List("LeveringVegd", LeveringVegdView::ListType, 1, "SM1") +
                        List("LeveringVegd", LeveringVegdView::ListType, 1, "SM2"));

  // The records' change date is today's: it stands as "TODAY" in the kept
  // answers.
  {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char today[16];
    std::strftime(today, sizeof today, "%d.%m.%Y", &local);
    // The search goes on from the place just replaced. "TODAY" has no digits and cannot match the
    // date again, so the loop ends.
    for (std::size_t at = answers.find(today); at != std::string::npos;
         at = answers.find(today, at))
      answers.replace(at, std::strlen(today), "TODAY");
  }
  // The path comes from where this source file lay when it was compiled, so the test reads and
  // writes the answers in the source tree, whatever folder it is run from.
  const fs::path file = fs::path(__FILE__).parent_path() / "IndexedListsAnswers.txt";
  // The variable must begin with 1; unset, empty or "0" leads to the comparison. A run that writes
  // ends as skipped, so it cannot be taken for one that compared and passed.
  if (const char* write = std::getenv("BRIM_WRITE_ANSWERS"); write && *write == '1') {
    std::ofstream(file, std::ios::binary) << answers;
    GTEST_SKIP() << "answers written to " << file;
  }
  std::ifstream in(file, std::ios::binary);
  ASSERT_TRUE(in) << file;
  std::stringstream kept;
  kept << in.rdbuf();
  const std::string expected = kept.str();
  // Compared block by block, so that a difference names its question.
  std::istringstream a(answers), e(expected);
  std::string got, want;
  int line = 0;
  // Both texts are read in step, and the first unequal line ends the test. If one text ends
  // earlier, its string is left empty and differs from the next filled line of the other. The
  // number reported counts from 1 in the answers file, and the question stands at or above that
  // line.
  while (true) {
    const bool more = static_cast<bool>(std::getline(a, got));
    const bool wanted = static_cast<bool>(std::getline(e, want));
    ++line;
    if (!more && !wanted) break;
    ASSERT_EQ(want, got) << "answer line " << line;
  }
}

}  // namespace
