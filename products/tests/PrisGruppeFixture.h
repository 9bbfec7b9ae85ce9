#pragma once
// A real stand-in server with the code table, the member, delivery,
// price-group, sorting, out-price and harvest-picking tables bound, and
// helpers that store the records a price test starts from and read back
// what the server holds.

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "codes/MyFK.h"
#include "records/codes/FKRecord.h"
#include "records/deliveries/LeveringRecord.h"
#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/MyTime.h"
#include "products/MyPrisGruppe.h"
#include "products/ProductScreens.h"
#include "records/shell/UserRecord.h"
#include "records/sorting/SorteringRecord.h"
#include "testsupport/AdminSession.h"
#include "ui/print/PrintDialogs.h"

namespace pristest {

class PrisGruppeFixture : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    UseTable(dBFK, fk_);
    TableList.Add(&medlem_);
    TableList.Add(&levering_);
    UseTable(dBPrisGruppe, prisGruppe_);
    TableList.Add(&sortering_);
    UseTable(dBFruktUtPris, utPris_);
    TableList.Add(&henting_);
  }
  void AfterBind() override {
    LoginProfile.Access[kPriceGroupSetupRight] = true;
    InstallPrintDialogs();
    RegisterProducts();
  }
  void BeforeClose() override {
    TdbView::SetPrintUi(nullptr);
  }

  // A price group of a main group.
  std::int32_t AddGroup(const std::string& main, const std::string& name, std::int32_t klasse,
                        bool homePacked = false, bool inactive = false) {
    TPrisGruppeRecord r;
    prisGruppe_.InitRecord(&r);
    r.Hovedgruppe.set(main);
    r.Navn.set(name);
    r.Klasse = klasse;
    r.Hjemmepakket = homePacked ? 1 : 0;
    r.Deaktiver = inactive ? 1 : 0;
    EXPECT_TRUE(prisGruppe_.WriteRecord(&r)) << name;
    return r.Header.RecNo;
  }

  // A delivery of a main group and sub group on a day with its two price
  // groups (record number and name).
  std::int32_t AddDelivery(const std::string& main, const std::string& sub, std::int32_t day,
                           std::int32_t group1, const std::string& name1,
                           std::int32_t group2 = 0, const std::string& name2 = {}) {
    return StoreDelivery(main, sub, day, group1, name1, group2, name2, false);
  }
  // The same, settled (its settlement record, number and date set).
  std::int32_t AddSettledDelivery(const std::string& main, const std::string& sub,
                                  std::int32_t day, std::int32_t group1,
                                  const std::string& name1) {
    return StoreDelivery(main, sub, day, group1, name1, 0, {}, true);
  }

  // A sorting of a main group on a day whose first exits carry the groups.
  std::int32_t AddSorting(const std::string& main, const std::string& sub, std::int32_t day,
                          std::int32_t group1, const std::string& name1,
                          std::int32_t group2 = 0, const std::string& name2 = {}) {
    return StoreSorting(main, sub, day, group1, name1, group2, name2, false);
  }
  // The same, settled (paid by a payment record).
  std::int32_t AddSettledSorting(const std::string& main, const std::string& sub,
                                 std::int32_t day, std::int32_t group1,
                                 const std::string& name1) {
    return StoreSorting(main, sub, day, group1, name1, 0, {}, true);
  }

  // An out-price.
  std::int32_t AddPrice(const std::string& org, const std::string& main, const std::string& sub,
                        std::int32_t from, std::int32_t to, double price,
                        std::int32_t group = 0) {
    TFruktUtPrisRecord r;
    utPris_.InitRecord(&r);
    r.SalgsOrg.set(org);
    r.Hovedgruppe.set(main);
    r.Undergruppe.set(sub);
    r.DatoFra = from;
    r.DatoTil = to;
    r.Grunnpris = price;
    r.PrisGruppeFp = group;
    for (int n = 0; n < FruktUtPrisTillegg; ++n) {
      const double v = n + 0.25;
      std::memcpy(reinterpret_cast<char*>(&r.Tillegg) + n * sizeof v, &v, sizeof v);
    }
    EXPECT_TRUE(utPris_.WriteRecord(&r));
    return r.Header.RecNo;
  }

  // A record as the server holds it now (not through the cache).
  template <class TRec>
  std::unique_ptr<TRec> Stored(TdbView& table, std::int32_t fp) {
    auto r = std::make_unique<TRec>();
    std::memset(static_cast<void*>(r.get()), 0, sizeof(TRec));
    EXPECT_TRUE(link_->ReadRecord(table.TableNo, fp, 0, r.get(), sizeof(TRec)));
    return r;
  }
  std::unique_ptr<TLeveringRecord> Delivery(std::int32_t fp) {
    return Stored<TLeveringRecord>(levering_, fp);
  }
  std::unique_ptr<TSorteringRecord> Sorting(std::int32_t fp) {
    return Stored<TSorteringRecord>(sortering_, fp);
  }
  TPrisGruppeRecord Group(std::int32_t fp) { return *Stored<TPrisGruppeRecord>(prisGruppe_, fp); }
  TFruktUtPrisRecord Price(std::int32_t fp) { return *Stored<TFruktUtPrisRecord>(utPris_, fp); }

  // A code of the code table.
  void AddCode(const std::string& category, const std::string& code, const std::string& master = {}) {
    TFKRecord r;
    fk_.InitRecord(&r);
    r.Category.set(category);
    r.Code.set(code);
    r.Name.set(code);
    r.MasterCode.set(master);
    EXPECT_TRUE(fk_.WriteRecord(&r)) << code;
  }

  static std::int32_t Day(int d, int m, int y) { return EncodeDayNumber(d, m, y); }

  // Makes Code a user of Level (no access areas) with Password.
  void AddUser(const std::string& code, const std::string& password, std::int32_t level) {
    const auto lines = BindByName("USER");
    ASSERT_FALSE(lines.empty());
    TUserRecord u{};
    u.Header.Flags = RecFlagActive;
    u.Code.set(code);
    u.Password.set(password);
    u.Name.set(code);
    u.Level = level;
    u.Access.set(std::string(UserAccessAreas, '0'));
    ASSERT_TRUE(dBLink->WriteRecord(std::stoi(lines[0]), &u, sizeof u, 1));
  }

  // Makes the administrator the maintenance user of the server's data.
  void AdminIsMaintenanceUser() {
    const std::filesystem::path config = std::filesystem::path(server_.DataFolder()) / "CONFIG";
    std::filesystem::create_directories(config);
    std::ofstream(config / "Login.cfg") << "DeveloperUserCode=admin\r\n";
  }

  std::int32_t StoreDelivery(const std::string& main, const std::string& sub, std::int32_t day,
                             std::int32_t group1, const std::string& name1, std::int32_t group2,
                             const std::string& name2, bool settled) {
    auto r = std::make_unique<TLeveringRecord>();
    levering_.InitRecord(r.get());
    r->Hovedgruppe.set(main);
    r->Undergruppe.set(sub);
    r->LeveringsDato = day + 0.5;
    r->PrisGruppe[0].PrisGruppeFp = group1;
    r->PrisGruppe[0].Navn.set(name1);
    r->PrisGruppe[1].PrisGruppeFp = group2;
    r->PrisGruppe[1].Navn.set(name2);
    if (settled) {
      r->AvregningFp = 9001;
      r->AvregningNr = 17;
      r->AvregnetDato = day + 30;
    }
    EXPECT_TRUE(levering_.WriteRecord(r.get()));
    return r->Header.RecNo;
  }
  std::int32_t StoreSorting(const std::string& main, const std::string& sub, std::int32_t day,
                            std::int32_t group1, const std::string& name1, std::int32_t group2,
                            const std::string& name2, bool settled) {
    auto r = std::make_unique<TSorteringRecord>();
    sortering_.InitRecord(r.get());
    r->Hovedgruppe.set(main);
    r->Undergruppe.set(sub);
    r->Dato = day;
    r->Utgang[0].PrisGruppe = group1;
    r->Utgang[0].PrisGruppeNavn.set(name1);
    r->Utgang[1].PrisGruppe = group2;
    r->Utgang[1].PrisGruppeNavn.set(name2);
    if (settled) {
      r->AvrekningBetaling = 9002;
      r->AvrekningNr = 18;
      r->AvrekningDato = day + 30;
    }
    EXPECT_TRUE(sortering_.WriteRecord(r.get()));
    return r->Header.RecNo;
  }

  // Decimal comma, as in Norway.
  testsupport::FixedFormat format_{',', '.', ':'};
  TdBFK fk_{nullptr};
  TdbView medlem_{nullptr, "Medlem", 3390};
  TdbView levering_{nullptr, "Levering", static_cast<std::int32_t>(sizeof(TLeveringRecord))};
  TdBPrisGruppe prisGruppe_;
  TdbView sortering_{nullptr, "Sortering", SorteringRecordSize};
  TdBFruktUtPris utPris_;
  TdbView henting_{nullptr, "Henting", 1188};
};

}  // namespace pristest
