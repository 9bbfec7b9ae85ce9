// The global table objects against a real StandInServer: every table of the
// one table catalog is made in its place of the order by its module's maker
// and binds to the server's table of its name and record size; a catalog
// table without a maker is logged and stands in as a plain table object; and
// the tables of every module read, lock, write, list and delete records
// through their cache.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "archive/MyDoc.h"
#include "records/archive/DocRecord.h"
#include "codes/MyFK.h"
#include "deliveries/MyDeliveryTables.h"
#include "deliveries/MyLevering.h"
#include "deliveries/MySilo.h"
#include "records/deliveries/LeveringRecord.h"
#include "fields/FieldTables.h"
#include "fields/MyFelt.h"
#include "fields/MyFieldTables.h"
#include "fields/MyGrenvakta.h"
#include "records/fields/FeltRecord.h"
#include "foundation/entity/MyList.h"
#include "foundation/entity/TableMakers.h"
#include "foundation/lib/uLogging.h"
#include "labels/MyPrintEtikett.h"
#include "members/MyLev.h"
#include "members/MyMedlem.h"
#include "members/MyPerson.h"
#include "records/members/MedlemRecord.h"
#include "orders/MyBestilling.h"
#include "orders/MyEDI.h"
#include "records/orders/BestillingRecord.h"
#include "pallets/MyFraktBrev.h"
#include "pallets/MyPalle.h"
#include "records/pallets/PalleRecord.h"
#include "products/MyBarCodeNo.h"
#include "products/MyKvote.h"
#include "products/MyPO.h"
#include "products/MyPrisGruppe.h"
#include "products/MyVare.h"
#include "products/MyVareBook.h"
#include "records/products/VareRecord.h"
#include "settlement/MyPayment.h"
#include "records/shell/ServerBlocks.h"
#include "records/shell/TableCatalog.h"
#include "shell/start/TableObjects.h"
#include "sorting/MyKontrollVege.h"
#include "sorting/MySortering.h"
#include "records/sorting/SorteringRecord.h"
#include "staff/MyAnsatt.h"
#include "staff/MyHenting.h"
#include "staff/MyWork.h"
#include "records/staff/WorkRecord.h"
#include "testsupport/LinkFixture.h"
#include "testsupport/StandIn.h"
#include "ui/forms/MyText.h"

namespace {

const std::string kAdminPassword = "Admin-Pw-1";

// The tables of the catalog the client has with these switches, in order.
std::vector<TCatalogTable> ExpectedTables(bool picking, bool multiSystem) {
  // Filters the catalog with CatalogTableIsMade and keeps its order, so index i here is the place
  // that tables->Get(i) must have.
  std::vector<TCatalogTable> out;
  for (const TCatalogTable& e : TableCatalog)
    if (CatalogTableIsMade(e, picking, multiSystem)) out.push_back(e);
  return out;
}

// The server's table information block: record size, table number, name.
struct ServerTable {
  // These defaults are also what a failed query returns: both numbers 0 and no name, which match
  // no bound table.
  std::int32_t recordSize = 0;
  std::int32_t tableNo = 0;
  std::string name;
};

// Does not assert by itself. When GetTableInfo fails, the untouched defaults come back and the
// comparisons in the calling test fail there, with the table's name beside them.
ServerTable ServerInfo(TdbView& table) {
  TTableInfoBlock block{};
  ServerTable s;
  if (!table.GetTableInfo(&block)) return s;
  s.recordSize = block.RecordSize;
  s.tableNo = block.TableNo;
  // The path of the table's data file: "DATA\" + name + ".dat".
  s.name = block.Path.get();
  // Cuts 5 characters in front and 4 at the end: "DATA\Vare.dat" has 13 characters, so 13 - 9 = 4
  // are kept from position 5, which gives "Vare". The size test keeps the unsigned subtraction
  // from wrapping on a short path. A path without the prefix stays whole and then fails the name
  // comparison.
  if (s.name.rfind("DATA\\", 0) == 0 && s.name.size() > 9) s.name = s.name.substr(5, s.name.size() - 9);
  return s;
}

}  // namespace

// Starts the server and the logged-in program for each test but leaves the tables to
// CreateAndBind, because the tests differ in the switches and one of them changes a maker first.
// The table objects belong to the tables member; TableList and the dB... globals only point at
// them.
class TableObjects : public linktest::LinkFixture {
 protected:
  void SetUp() override {
    LinkFixture::SetUp();
    // A fatal assertion inside a called function leaves only that function. The wrapper carries
    // the failure up, so that SetUp stops and the test body is not run against a program that did
    // not start.
    ASSERT_NO_FATAL_FAILURE(StartProgramAsAdmin(server, kAdminPassword, 2));
  }

  void TearDown() override {
    // The table objects go first, while TableList and dBLink are still in place, since their
    // destruction takes them out of the list. This also runs after a test that failed early;
    // tables may then be null, and reset does nothing.
    tables.reset();
    TableList.Clear();
    dBLink = nullptr;
    LinkFixture::TearDown();
  }

  // Creates and binds the tables; checks each against the catalog and the
  // server. The soft assertions of the table wiring go to wiringErrors.
  void CreateAndBind(bool picking, bool multiSystem) {
    // A test may call this twice, so the texts of an earlier creation must not count for this one.
    wiringErrors.clear();
    // Keeps the texts that begin with "CreateGlobalTables" and drops the others. The sink captures
    // this fixture, so it is taken away again directly after the creation.
    SetDebugErrorSink([this](const std::string& Text) {
      if (Text.rfind("CreateGlobalTables", 0) == 0) wiringErrors.push_back(Text);
    });
    // The new set is created before the assignment destroys an old one. A second call therefore
    // needs tables.reset() first, or two sets would be in TableList at once and the count check
    // below would fail.
    tables = CreateGlobalTables(nullptr, picking, multiSystem);
    SetDebugErrorSink({});
    const std::vector<TCatalogTable> expected = ExpectedTables(picking, multiSystem);
    // Equal counts are required before the loop, because it uses one index for the expected
    // tables, the created ones and TableList.
    ASSERT_EQ(tables->Count(), static_cast<std::int32_t>(expected.size()));
    ASSERT_EQ(TableList.Count(), tables->Count());
    for (std::int32_t i = 0; i < tables->Count(); ++i) {
      ASSERT_EQ(TableList.Get(i), tables->Get(i)) << "the table list follows the creation order";
      EXPECT_EQ(tables->Get(i)->TableName, expected[i].Name) << "position " << i + 1;
      EXPECT_EQ(tables->Get(i)->RecordSize, expected[i].RecordSize) << expected[i].Name;
    }
    // Needs the filled TableList, so it comes after the creation. It is the step that gives the
    // objects the TableNo the tests look at.
    ASSERT_TRUE(TdbView::BindTableNumbers());
    // The text after << is evaluated only when the expectation fails, so Messages[0] is not read
    // from an empty list.
    EXPECT_TRUE(ui.Messages.empty()) << ui.Messages[0].text;
  }

  // Declared before tables and thus destroyed after them, should TearDown ever leave a table
  // object behind.
  testsupport::StandIn server;
  std::unique_ptr<TGlobalTables> tables;
  std::vector<std::string> wiringErrors;
};

TEST_F(TableObjects, EveryTableBindsInItsPlaceToTheServersTable) {
  CreateAndBind(true, true);
  EXPECT_TRUE(wiringErrors.empty()) << "every table of the catalog has its module's maker: "
                                    << (wiringErrors.empty() ? "" : wiringErrors[0]);
  // With both switches on no catalog table is left out, so the number made must equal the size of
  // the whole catalog.
  EXPECT_EQ(tables->Count(), static_cast<std::int32_t>(TableCatalog.size()));
  std::vector<std::int16_t> numbers;
  for (std::int32_t i = 0; i < tables->Count(); ++i) {
    TdbView& t = *tables->Get(i);
    // A number of 0 means not bound. The test stops here, since the server could not be asked
    // about such a table.
    ASSERT_GT(t.TableNo, 0) << t.TableName;
    const ServerTable s = ServerInfo(t);
    EXPECT_EQ(s.tableNo, t.TableNo) << t.TableName;
    EXPECT_EQ(s.name, t.TableName);
    EXPECT_EQ(s.recordSize, t.RecordSize) << t.TableName;
    numbers.push_back(t.TableNo);
  }
  // adjacent_find compares neighbours only, so the numbers are sorted first: 1, 3, 2, 3 becomes 1,
  // 2, 3, 3 and the pair is found.
  std::sort(numbers.begin(), numbers.end());
  EXPECT_EQ(std::adjacent_find(numbers.begin(), numbers.end()), numbers.end())
      << "two tables share a number";
  // The code table gives its number to the link, for the code lookups.
  EXPECT_EQ(dBFK, tables->Find("FK"));
  EXPECT_EQ(link->FKTable, dBFK->TableNo);
}

TEST_F(TableObjects, HarvestPickingAndMultiSystemDecideTheOptionalTables) {
  std::vector<std::string> twoRoles;
  for (const TCatalogTable& e : TableCatalog)
    if (e.PickersServeTwoRoles) twoRoles.emplace_back(e.Name);
  // Pins down which tables have a pickers' variant, in catalog order. The checks below handle just
  // these two, so a further table with the flag fails here until it gets checks of its own.
  EXPECT_EQ(twoRoles, (std::vector<std::string>{"Work", "Ansatt"}));
  CreateAndBind(true, true);
  // The pickers' variants serve both roles.
  ASSERT_NE(dBWork2, nullptr);
  // One object serves both pointers: the variant, seen as its base class, must be the very object
  // dBWork points to, not a second table with a cache of its own.
  EXPECT_EQ(static_cast<TdBWork*>(dBWork2), dBWork);
  ASSERT_NE(dBAnsatt2, nullptr);
  EXPECT_EQ(static_cast<TdBAnsatt*>(dBAnsatt2), dBAnsatt);
  // The caption tells the two variants apart from outside; the creation without picking below
  // expects the "Ansatt" caption in the same field.
  EXPECT_EQ(dBAnsatt->Caption1, "¦Plukker¦Picker¦Henter¦¦");
  EXPECT_NE(dBHenting, nullptr);
  EXPECT_NE(dBAkkordOverstyring, nullptr);
  EXPECT_NE(tables->Find("Avdeling"), nullptr);

  // Required before the second CreateAndBind, and it lets the test see the list and the globals
  // empty in between.
  tables.reset();
  EXPECT_EQ(TableList.Count(), 0) << "the objects leave the table list";
  EXPECT_EQ(dBWork, nullptr);
  EXPECT_EQ(dBMedlem, nullptr);

  CreateAndBind(false, false);
  ASSERT_NE(dBWork, nullptr);
  // dBWork has the base type in both cases, so only dynamic_cast shows which class was made. Null
  // means the ordinary table object.
  EXPECT_EQ(dynamic_cast<TdBWork2*>(dBWork), nullptr);
  EXPECT_EQ(dBWork2, nullptr);
  EXPECT_EQ(dynamic_cast<TdBAnsatt2*>(dBAnsatt), nullptr);
  EXPECT_EQ(dBAnsatt->Caption1, "¦Ansatt¦Employee¦Ansatt¦¦");
  EXPECT_EQ(dBHenting, nullptr);
  EXPECT_EQ(dBHentingDag, nullptr);
  EXPECT_EQ(tables->Find("Henting"), nullptr);
  EXPECT_EQ(tables->Find("Avdeling"), nullptr);
  // Leaving out the optional tables must not keep one of the remaining ones from being bound.
  for (std::int32_t i = 0; i < tables->Count(); ++i) EXPECT_GT(tables->Get(i)->TableNo, 0);
}

TEST_F(TableObjects, TheDestructionClearsTheReferencesOfEveryModule) {
  CreateAndBind(true, true);
  // Holds the pointer values of this moment. Both switches are on because some of the objects,
  // such as dBWork2 and dBHenting, are not made without them. A reference added here must be added
  // to the second list too.
  const std::vector<const void*> references = {dBText,          dBFK,         dbDoc,
                                               dbDocIdx,        dBDocGroup,   dBMedlem,
                                               dBLev,           dBPerson,     dBVare,
                                               dBVareBookIn,    dBPO,         dBPrisGruppe,
                                               dBKvote,         dBBarCodeNo,  dBFelt,
                                               dBNotat,         dBGrenvakta,  dBLevering,
                                               dBPostOperation, dBSilo,       dBSortering,
                                               dBKontrollVege,  dBBestilling, dBEDI,
                                               dBPalle,         dBFraktBrev,  dBPayment,
                                               dBWork,          dBWork2,      dBAnsatt,
                                               dBAnsatt2,       dBHenting,    dBAkkordOverstyring,
                                               dBPrintEtikett};
  // The index in the message is the zero-based place in the list above: 5 stands for dBMedlem.
  for (std::size_t i = 0; i < references.size(); ++i) EXPECT_NE(references[i], nullptr) << i;
  tables.reset();
  // The globals have to be read again. The first vector keeps the old addresses, which now point
  // at destroyed objects and say nothing about whether the globals were cleared.
  const std::vector<const void*> after = {dBText,          dBFK,         dbDoc,
                                          dbDocIdx,        dBDocGroup,   dBMedlem,
                                          dBLev,           dBPerson,     dBVare,
                                          dBVareBookIn,    dBPO,         dBPrisGruppe,
                                          dBKvote,         dBBarCodeNo,  dBFelt,
                                          dBNotat,         dBGrenvakta,  dBLevering,
                                          dBPostOperation, dBSilo,       dBSortering,
                                          dBKontrollVege,  dBBestilling, dBEDI,
                                          dBPalle,         dBFraktBrev,  dBPayment,
                                          dBWork,          dBWork2,      dBAnsatt,
                                          dBAnsatt2,       dBHenting,    dBAkkordOverstyring,
                                          dBPrintEtikett};
  for (std::size_t i = 0; i < after.size(); ++i) EXPECT_EQ(after[i], nullptr) << i;
}

TEST_F(TableObjects, ACatalogTableWithoutAMakerIsLoggedAndKeepsItsPlace) {
  // The fields module's maker of "Notat" is missing: a wiring mistake.
  RegisterAllTables();
  // An empty function takes the place of the real maker for this one name. The registration
  // outlives the fixture, so it must be undone before the test ends.
  RegisterTableMaker("Notat", {});
  CreateAndBind(false, false);
  RegisterFieldTables();  // the maker is back for the next creation

  // Exactly one text: the other tables found their makers. It is an ASSERT because element 0 is
  // read next.
  ASSERT_EQ(wiringErrors.size(), 1u);
  EXPECT_NE(wiringErrors[0].find("\"Notat\""), std::string::npos) << wiringErrors[0];
  const std::vector<TCatalogTable> expected = ExpectedTables(false, false);
  // The place is counted among the tables made with these switches, not in the whole catalog,
  // because tables->Get uses that numbering. -1 stays when the name is not found.
  std::int32_t place = -1;
  for (std::size_t i = 0; i < expected.size(); ++i)
    if (expected[i].Name == "Notat") place = static_cast<std::int32_t>(i);
  ASSERT_GE(place, 0);
  // Fetched by position and not with Find, so that the order is tested: a table appended at the
  // end would also be found by name.
  TdbView* notat = tables->Get(place);
  ASSERT_NE(notat, nullptr);
  EXPECT_EQ(notat->TableName, "Notat") << "a plain table object in the table's place";
  EXPECT_EQ(notat->RecordSize, CatalogRecordSize("Notat"));
  // The object is usable as a TdbView but is not the module's class, which is why the typed global
  // dBNotat stays null below.
  EXPECT_EQ(dynamic_cast<TdBNotat*>(notat), nullptr);
  EXPECT_EQ(dBNotat, nullptr);
  EXPECT_GT(notat->TableNo, 0) << "it binds like the others";
  EXPECT_EQ(ServerInfo(*notat).name, "Notat");

  // With the maker registered again, the same switches must give the typed object and no wiring
  // text. This also shows that the failed lookup left nothing behind.
  tables.reset();
  CreateAndBind(false, false);
  EXPECT_TRUE(wiringErrors.empty());
  ASSERT_NE(dBNotat, nullptr);
  EXPECT_EQ(static_cast<TdbView*>(dBNotat), tables->Find("Notat"));
}

namespace {

// One record's round trip through a table object: stored, read through the
// cache, read with lock, changed and written back (which releases the
// lock), found in the table's list, deleted. Mark and Check put and read a
// field of the table's own layout.
void RoundTrip(TdbView& table, TLink& link, const std::function<void(void*, int)>& Mark,
               const std::function<int(const void*)>& Check) {
  // The same assertions run for ten tables; the trace puts the table's name into the failure
  // message.
  SCOPED_TRACE(table.TableName);
  // The buffer has the table's own record size. Mark and Check copy whole records to and from it,
  // so the layout they use must not be larger than RecordSize.
  std::vector<std::uint8_t> rec(static_cast<std::size_t>(table.RecordSize));
  // Mark sets a single field, so the header and the other fields must be given their start values
  // first.
  table.InitRecord(rec.data());
  Mark(rec.data(), 1);
  ASSERT_TRUE(table.WriteRecord(rec.data()));
  // WriteRecord puts the number of the new record into the header of the caller's buffer, and the
  // rest of the round trip addresses the record by it.
  const std::int32_t fp = HeaderRecNo(rec.data());
  ASSERT_GT(fp, 0);

  // Through the cache: the write cached it.
  std::vector<std::uint8_t> a(rec.size());
  // Taken before the read, because the write may already have counted hits. One more hit
  // afterwards proves that the cache answered.
  const std::int32_t hits = table.Cache.Hits();
  ASSERT_TRUE(table.GetRecord(fp, a.data()));
  EXPECT_EQ(table.Cache.Hits(), hits + 1);
  EXPECT_EQ(Check(a.data()), 1);

  // Read with lock, change, write: the lock goes with the write.
  ASSERT_TRUE(table.ReadAndLock(fp, a.data()));
  // The lock is checked on both sides: in the header of the record just read and by asking the
  // link.
  EXPECT_TRUE(TdbView::IsLockedByMe(a.data()));
  EXPECT_TRUE(link.IsRecordLocked(table.TableNo, fp));
  Mark(a.data(), 2);
  ASSERT_TRUE(table.WriteRecord(a.data()));
  // The write has to update the caller's buffer as well; otherwise the buffer would go on claiming
  // a lock that is gone.
  EXPECT_FALSE(TdbView::IsLockedByMe(a.data()));
  EXPECT_FALSE(link.IsRecordLocked(table.TableNo, fp));
  // Without this the next read could be answered from the cache, and the value 2 would not prove
  // that the change reached the server.
  table.Cache.Clear();
  std::vector<std::uint8_t> b(rec.size());
  ASSERT_TRUE(table.GetRecord(fp, b.data()));  // from the server
  EXPECT_EQ(Check(b.data()), 2);

  // The table's list shows it.
  TStrFpList list;
  ASSERT_TRUE(table.RequestList(1, 1, 1, 0, 0, 0, "", list, false));
  bool listed = false;
  // Looks only for the record's presence. Its position and the number of lines are left open, so
  // other records in the table do no harm.
  for (std::int32_t i = 0; i < list.Count(); ++i) listed = listed || list.GetFp(i) == fp;
  EXPECT_TRUE(listed);

  // Deleted: the server and the cache both say so.
  ASSERT_TRUE(table.DeleteRecord(fp, 0, 0, 1, "test"));
  EXPECT_FALSE(table.GetRecord(fp, b.data()));
  // The buffer still held the record from the earlier read, so this shows that the failed read
  // does not leave it looking like an active one.
  EXPECT_FALSE(TdbView::IsActive(b.data()));
}

// Typed access to a record buffer of one layout.
template <typename R, typename F>
std::function<void(void*, int)> MarkWith(F set) {
  // The record is copied into a real R, changed and copied back. The byte buffer is thus not
  // accessed through a cast pointer, and the fields outside set keep their values. R must be a
  // plain layout that memcpy may copy.
  return [set](void* p, int v) {
    R r;
    std::memcpy(&r, p, sizeof r);
    set(r, v);
    std::memcpy(p, &r, sizeof r);
  };
}
template <typename R, typename F>
std::function<int(const void*)> CheckWith(F get) {
  // The counterpart of MarkWith: get must undo what set did, so that Check returns the v given to
  // Mark.
  return [get](const void* p) {
    R r;
    std::memcpy(&r, p, sizeof r);
    return get(r);
  };
}

// A mark in the first bytes after the header, for tables laid out later.
void RawMark(void* p, int v) {
  // Needs room for an int after the header. RecordHeaderSize keeps the mark clear of the record
  // number and the lock state.
  std::memcpy(static_cast<std::uint8_t*>(p) + RecordHeaderSize, &v, sizeof v);
}
int RawCheck(const void* p) {
  int v;
  std::memcpy(&v, static_cast<const std::uint8_t*>(p) + RecordHeaderSize, sizeof v);
  return v;
}

}  // namespace

TEST_F(TableObjects, EachModulesTablesRoundTripRecordsThroughTheCache) {
  // None of the tables used here depends on the switches, so the smaller set is enough.
  CreateAndBind(false, false);
  // The marks 1 and 2 are stored as member numbers 101 and 102, and the check takes the 100 off
  // again.
  RoundTrip(*dBMedlem, *link,
            MarkWith<TMedlemRecord>([](TMedlemRecord& r, int v) { r.MedlemsNr = 100 + v; }),
            CheckWith<TMedlemRecord>(
                [](const TMedlemRecord& r) { return r.MedlemsNr - 100; }));
  // The price becomes 12.5 and then 25. Both are exact in binary, so the division gives exactly 1
  // and 2 and the cast to int cannot cut 1.999 down to 1. The factors 10.5 and 2.5 below work for
  // the same reason.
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
  RoundTrip(*dBPalle, *link,
            MarkWith<TPalleRecord>([](TPalleRecord& r, int v) { r.KgNetto = v * 2.5; }),
            CheckWith<TPalleRecord>([](const TPalleRecord& r) { return int(r.KgNetto / 2.5); }));
  RoundTrip(*dBBestilling, *link,
            MarkWith<TBestillingRecord>([](TBestillingRecord& r, int v) { r.Antall = v; }),
            CheckWith<TBestillingRecord>(
                [](const TBestillingRecord& r) { return int(r.Antall); }));
  // No record layout is used for payments, so the mark goes straight into the bytes after the
  // header.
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
  // Each round trip ends with a read of a deleted record. That read has to fail quietly, through
  // its return value, without a message to the user.
  EXPECT_TRUE(ui.Messages.empty()) << ui.Messages[0].text;
}
