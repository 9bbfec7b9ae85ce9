// The global table objects against a real StandInServer: every object of
// the binding list binds in its place of the order to the server's table of
// its name and record size, and the tables of every module read, lock,
// write, list and delete records through their cache.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "archive/MyDoc.h"
#include "archive/records/DocRecord.h"
#include "codes/MyFK.h"
#include "deliveries/MyLevering.h"
#include "deliveries/records/LeveringRecord.h"
#include "fields/MyFelt.h"
#include "fields/records/FeltRecord.h"
#include "foundation/entity/MyList.h"
#include "members/MyMedlem.h"
#include "members/records/MedlemRecord.h"
#include "orders/MyBestilling.h"
#include "orders/records/BestillingRecord.h"
#include "pallets/MyPalle.h"
#include "products/MyVare.h"
#include "products/records/VareRecord.h"
#include "settlement/MyPayment.h"
#include "shell/start/TableObjects.h"
#include "sorting/MySortering.h"
#include "sorting/records/SorteringRecord.h"
#include "staff/MyAnsatt.h"
#include "staff/MyHenting.h"
#include "staff/MyWork.h"
#include "staff/records/WorkRecord.h"
#include "testsupport/LinkFixture.h"
#include "testsupport/StandIn.h"
#include "ui/forms/MyText.h"

namespace {

const std::string kAdminPassword = "Admin-Pw-1";

// The binding list: every global table in its order, with its record size.
struct Expected {
  const char* name;
  std::int32_t size;
  bool picking = false;      // only with harvest picking
  bool multiSystem = false;  // only in a multi-system installation
};
const Expected kBindingList[] = {
    {"TEXT", 2097},           {"USER", 10313},          {"FK", 6326},
    {"LEV", 1608},            {"Person", 3039},         {"DOC", 1485},
    {"DOCIDX", 67},           {"Medlem", 3390},         {"Vare", 1972},
    {"VareBookIn", 470},      {"VareBookUt", 425},      {"Middel", 3156},
    {"JordProve", 590},       {"ProdKorr", 158},        {"Teig", 1091},
    {"Felt", 668},            {"Bestilling", 1770},     {"Faktura", 1548},
    {"Levering", 2662},       {"LevPrivat", 738},       {"LeveringVegd", 116},
    {"VareJustering", 446},   {"PO", 5192},             {"POItem", 458},
    {"SPROYT", 1620},         {"SproytLink", 65},       {"PrisGruppe", 704},
    {"Sortering", 3361},      {"FruktUtPris", 284},     {"PakkeTrekk", 694},
    {"UserLog", 296},         {"KasseBest", 458},       {"Work", 661},
    {"Ansatt", 2286},         {"AnsattSert", 532},      {"DocGroup", 180},
    {"DocGroupLink", 122},    {"AnsattDocLink", 261},   {"CrewItem", 469},
    {"Resept", 1284},         {"Payment", 5116},        {"AvreknExtra", 550},
    {"Melding", 2260},        {"Palle", 1112},          {"FraktbrevItem", 267},
    {"FraktBrev", 3177},      {"Prove", 1801},          {"ProveItem", 124},
    {"PalleItem", 297},       {"Grenvakta", 20658},     {"BarCodeNo", 133},
    {"EDI", 5069},            {"EDIItem", 1404},        {"PrintEtikett", 39811},
    {"Translation", 438},     {"Vatning", 386},         {"KontrollVege", 360},
    {"HentingDag", 281, true},      {"HentingPris", 211, true},
    {"Henting", 1188, true},        {"AnsattUtbetaling", 211, true},
    {"AkkordOverstyring", 146, true},
    {"KasseVegd", 156},
    {"Avdeling", 115, false, true},
    {"MiddelIkkeBlande", 57}, {"Notat", 1249},          {"Kvote", 571},
    {"DirekteLev", 1657},     {"Silo", 204},            {"SiloInnUt", 510},
    {"PostOperation", 1931},
};

std::vector<Expected> ExpectedTables(bool picking, bool multiSystem) {
  std::vector<Expected> out;
  for (const Expected& e : kBindingList)
    if ((!e.picking || picking) && (!e.multiSystem || multiSystem)) out.push_back(e);
  return out;
}

// The server's table information block: record size, table number, name.
struct ServerTable {
  std::int32_t recordSize = 0;
  std::int32_t tableNo = 0;
  std::string name;
};

ServerTable ServerInfo(TdbView& table) {
  std::vector<std::uint8_t> block(TdbView::TableInfoSize, 0);
  ServerTable s;
  if (!table.GetTableInfo(block.data())) return s;
  std::memcpy(&s.recordSize, block.data() + 12, 4);
  std::memcpy(&s.tableNo, block.data() + 40, 4);
  // The path of the table's data file: "DATA\" + name + ".dat".
  ShortStr<180> path;
  std::memcpy(&path, block.data() + 48, sizeof path);
  s.name = path.get();
  if (s.name.rfind("DATA\\", 0) == 0 && s.name.size() > 9) s.name = s.name.substr(5, s.name.size() - 9);
  return s;
}

}  // namespace

class TableObjects : public linktest::LinkFixture {
 protected:
  void SetUp() override {
    LinkFixture::SetUp();
    ASSERT_NO_FATAL_FAILURE(StartProgramAsAdmin(server, kAdminPassword, 2));
  }

  void TearDown() override {
    tables.reset();
    TableList.Clear();
    dBLink = nullptr;
    LinkFixture::TearDown();
  }

  // Creates and binds the tables; checks each against the server.
  void CreateAndBind(bool picking, bool multiSystem) {
    tables = CreateGlobalTables(nullptr, picking, multiSystem);
    const std::vector<Expected> expected = ExpectedTables(picking, multiSystem);
    ASSERT_EQ(tables->Count(), static_cast<std::int32_t>(expected.size()));
    ASSERT_EQ(TableList.Count(), tables->Count());
    for (std::int32_t i = 0; i < tables->Count(); ++i) {
      ASSERT_EQ(TableList.Get(i), tables->Get(i)) << "the table list follows the creation order";
      EXPECT_EQ(tables->Get(i)->TableName, expected[i].name) << "position " << i + 1;
      EXPECT_EQ(tables->Get(i)->RecordSize, expected[i].size) << expected[i].name;
    }
    ASSERT_TRUE(TdbView::BindTableNumbers());
    EXPECT_TRUE(ui.Messages.empty()) << ui.Messages[0].text;
  }

  testsupport::StandIn server;
  std::unique_ptr<TGlobalTables> tables;
};

TEST_F(TableObjects, EveryTableBindsInItsPlaceToTheServersTable) {
  CreateAndBind(true, true);
  std::vector<std::int16_t> numbers;
  for (std::int32_t i = 0; i < tables->Count(); ++i) {
    TdbView& t = *tables->Get(i);
    ASSERT_GT(t.TableNo, 0) << t.TableName;
    const ServerTable s = ServerInfo(t);
    EXPECT_EQ(s.tableNo, t.TableNo) << t.TableName;
    EXPECT_EQ(s.name, t.TableName);
    EXPECT_EQ(s.recordSize, t.RecordSize) << t.TableName;
    numbers.push_back(t.TableNo);
  }
  std::sort(numbers.begin(), numbers.end());
  EXPECT_EQ(std::adjacent_find(numbers.begin(), numbers.end()), numbers.end())
      << "two tables share a number";
  // The code table gives its number to the link, for the code lookups.
  EXPECT_EQ(dBFK, tables->Find("FK"));
  EXPECT_EQ(link->FKTable, dBFK->TableNo);
}

TEST_F(TableObjects, HarvestPickingAndMultiSystemDecideTheOptionalTables) {
  CreateAndBind(true, true);
  // The pickers' variants serve both roles.
  ASSERT_NE(dBWork2, nullptr);
  EXPECT_EQ(static_cast<TdBWork*>(dBWork2), dBWork);
  ASSERT_NE(dBAnsatt2, nullptr);
  EXPECT_EQ(static_cast<TdBAnsatt*>(dBAnsatt2), dBAnsatt);
  EXPECT_EQ(dBAnsatt->Caption1, "¦Plukker¦Picker¦Henter¦¦");
  EXPECT_NE(dBHenting, nullptr);
  EXPECT_NE(dBAkkordOverstyring, nullptr);
  EXPECT_NE(tables->Find("Avdeling"), nullptr);

  tables.reset();
  EXPECT_EQ(TableList.Count(), 0) << "the objects leave the table list";
  EXPECT_EQ(dBWork, nullptr);
  EXPECT_EQ(dBMedlem, nullptr);

  CreateAndBind(false, false);
  ASSERT_NE(dBWork, nullptr);
  EXPECT_EQ(dynamic_cast<TdBWork2*>(dBWork), nullptr);
  EXPECT_EQ(dBWork2, nullptr);
  EXPECT_EQ(dynamic_cast<TdBAnsatt2*>(dBAnsatt), nullptr);
  EXPECT_EQ(dBAnsatt->Caption1, "¦Ansatt¦Employee¦Ansatt¦¦");
  EXPECT_EQ(dBHenting, nullptr);
  EXPECT_EQ(dBHentingDag, nullptr);
  EXPECT_EQ(tables->Find("Henting"), nullptr);
  EXPECT_EQ(tables->Find("Avdeling"), nullptr);
  for (std::int32_t i = 0; i < tables->Count(); ++i) EXPECT_GT(tables->Get(i)->TableNo, 0);
}

namespace {

// One record's round trip through a table object: stored, read through the
// cache, read with lock, changed and written back (which releases the
// lock), found in the table's list, deleted. Mark and Check put and read a
// field of the table's own layout.
void RoundTrip(TdbView& table, TLink& link, const std::function<void(void*, int)>& Mark,
               const std::function<int(const void*)>& Check) {
  SCOPED_TRACE(table.TableName);
  std::vector<std::uint8_t> rec(static_cast<std::size_t>(table.RecordSize));
  table.InitRecord(rec.data());
  Mark(rec.data(), 1);
  ASSERT_TRUE(table.WriteRecord(rec.data()));
  const std::int32_t fp = HeaderRecNo(rec.data());
  ASSERT_GT(fp, 0);

  // Through the cache: the write cached it.
  std::vector<std::uint8_t> a(rec.size());
  const std::int32_t hits = table.Cache.Hits();
  ASSERT_TRUE(table.GetRecord(fp, a.data()));
  EXPECT_EQ(table.Cache.Hits(), hits + 1);
  EXPECT_EQ(Check(a.data()), 1);

  // Read with lock, change, write: the lock goes with the write.
  ASSERT_TRUE(table.ReadAndLock(fp, a.data()));
  EXPECT_TRUE(TdbView::IsLockedByMe(a.data()));
  EXPECT_TRUE(link.IsRecordLocked(table.TableNo, fp));
  Mark(a.data(), 2);
  ASSERT_TRUE(table.WriteRecord(a.data()));
  EXPECT_FALSE(TdbView::IsLockedByMe(a.data()));
  EXPECT_FALSE(link.IsRecordLocked(table.TableNo, fp));
  table.Cache.Clear();
  std::vector<std::uint8_t> b(rec.size());
  ASSERT_TRUE(table.GetRecord(fp, b.data()));  // from the server
  EXPECT_EQ(Check(b.data()), 2);

  // The table's list shows it.
  TStrFpList list;
  ASSERT_TRUE(table.RequestList(1, 1, 1, 0, 0, 0, "", list, false));
  bool listed = false;
  for (std::int32_t i = 0; i < list.Count(); ++i) listed = listed || list.GetFp(i) == fp;
  EXPECT_TRUE(listed);

  // Deleted: the server and the cache both say so.
  ASSERT_TRUE(table.DeleteRecord(fp, 0, 0, 1, "test"));
  EXPECT_FALSE(table.GetRecord(fp, b.data()));
  EXPECT_FALSE(TdbView::IsActive(b.data()));
}

// Typed access to a record buffer of one layout.
template <typename R, typename F>
std::function<void(void*, int)> MarkWith(F set) {
  return [set](void* p, int v) {
    R r;
    std::memcpy(&r, p, sizeof r);
    set(r, v);
    std::memcpy(p, &r, sizeof r);
  };
}
template <typename R, typename F>
std::function<int(const void*)> CheckWith(F get) {
  return [get](const void* p) {
    R r;
    std::memcpy(&r, p, sizeof r);
    return get(r);
  };
}

// A mark in the first bytes after the header, for tables laid out later.
void RawMark(void* p, int v) { std::memcpy(static_cast<std::uint8_t*>(p) + 49, &v, sizeof v); }
int RawCheck(const void* p) {
  int v;
  std::memcpy(&v, static_cast<const std::uint8_t*>(p) + 49, sizeof v);
  return v;
}

}  // namespace

TEST_F(TableObjects, EachModulesTablesRoundTripRecordsThroughTheCache) {
  CreateAndBind(false, false);
  RoundTrip(*dBMedlem, *link,
            MarkWith<TMedlemRecord>([](TMedlemRecord& r, int v) { r.MedlemsNr = 100 + v; }),
            CheckWith<TMedlemRecord>(
                [](const TMedlemRecord& r) { return r.MedlemsNr - 100; }));
  RoundTrip(*dBVare, *link,
            MarkWith<TVareRecord>([](TVareRecord& r, int v) { r.PrisUt = v * 12.5; }),
            CheckWith<TVareRecord>([](const TVareRecord& r) { return int(r.PrisUt / 12.5); }));
  RoundTrip(*dBLevering, *link,
            MarkWith<TLeveringRecord>([](TLeveringRecord& r, int v) { r.KgVegd = v * 10.5; }),
            CheckWith<TLeveringRecord>(
                [](const TLeveringRecord& r) { return int(r.KgVegd / 10.5); }));
  RoundTrip(*dBSortering, *link,
            MarkWith<TSorteringRecord>([](TSorteringRecord& r, int v) { r.MedlemFp = v; }),
            CheckWith<TSorteringRecord>([](const TSorteringRecord& r) { return r.MedlemFp; }));
  RoundTrip(*dBPalle, *link, RawMark, RawCheck);
  RoundTrip(*dBBestilling, *link,
            MarkWith<TBestillingRecord>([](TBestillingRecord& r, int v) { r.Antall = v; }),
            CheckWith<TBestillingRecord>(
                [](const TBestillingRecord& r) { return int(r.Antall); }));
  RoundTrip(*dBPayment, *link, RawMark, RawCheck);
  RoundTrip(*dBFelt, *link,
            MarkWith<TFeltRecord>([](TFeltRecord& r, int v) { r.FeltNr = v; }),
            CheckWith<TFeltRecord>([](const TFeltRecord& r) { return r.FeltNr; }));
  RoundTrip(*dBWork, *link,
            MarkWith<TWorkRecord>([](TWorkRecord& r, int v) { r.AnsattNr = v; }),
            CheckWith<TWorkRecord>([](const TWorkRecord& r) { return r.AnsattNr; }));
  RoundTrip(*dbDoc, *link,
            MarkWith<TDocRecord>([](TDocRecord& r, int v) { r.ParentFp = v; }),
            CheckWith<TDocRecord>([](const TDocRecord& r) { return r.ParentFp; }));
  EXPECT_TRUE(ui.Messages.empty()) << ui.Messages[0].text;
}
