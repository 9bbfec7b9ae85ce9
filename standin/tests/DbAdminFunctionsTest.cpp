// The stand-in's table checks and repairs against its real records: the
// index check of a block (errors found, repaired only when asked), record
// ids (duplicates, the rebuild with a new system id), the replication
// flags, the cut of a table, the table information block with the archive
// permissions and the raw data file, the maintenance list; and the levels
// each of them needs.

#include <sqlite3.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

#include "foundation/net/dBLink.h"
#include "records/shell/ServerBlocks.h"
#include "records/shell/ServerFunctions.h"
#include "records/shell/UserRecord.h"
#include "standin/TableCatalog.h"
#include "standin/tests/StandInFixture.h"

namespace {

class DbAdminFunctions : public StandInServerTest {
 protected:
  void SetUp() override {
    StandInServerTest::SetUp();
    admin = Client();
    table = admin->TableNo("Silo");
    ASSERT_GT(table, 0);
    const TTableDef* def = FindCatalogTable("Silo");
    ASSERT_NE(def, nullptr);
    size = def->RecordSize;
  }

  std::unique_ptr<TStandInTestClient> UserAt(const std::string& code, std::int32_t level) {
    AddUser(code, "pw-" + code, level);
    auto c = Client(code, "pw-" + code);
    c->TableNo("Silo");
    return c;
  }

  // A new record with these ids (0: the server's); its fp.
  std::int32_t Add(std::int32_t sysId = 0, std::int32_t recId = 0) {
    std::string rec = NewRecord(static_cast<std::size_t>(size));
    TStandInRecordHeader h = HeaderOf(rec);
    h.SysId = sysId;
    h.RecId = recId;
    WriteRecordHeader(rec, h);
    EXPECT_TRUE(admin->Write(table, rec, 1));
    return HeaderOf(rec).RecNo;
  }

  // The replication flags of a record (the first unused byte of its header).
  static std::uint8_t ReplicationFlags(const std::string& Record) {
    return HeaderOf(Record).Unused2[0];
  }

  std::string Stored(std::int32_t fp) {
    std::string rec;
    EXPECT_TRUE(admin->Read(table, fp, 0, rec, size));
    return rec;
  }

  // Changes bytes of a stored record behind the server's back, as a damaged
  // file would hold them.
  void Damage(std::int32_t fp, std::size_t offset, const std::string& bytes) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((server.DataFolder() + "/StandIn.sqlite").c_str(), &db), SQLITE_OK);
    sqlite3_stmt* read = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT data FROM records WHERE tab = ? AND fp = ?", -1, &read, nullptr), SQLITE_OK);
    sqlite3_bind_int(read, 1, table);
    sqlite3_bind_int(read, 2, fp);
    ASSERT_EQ(sqlite3_step(read), SQLITE_ROW);
    std::string data(static_cast<const char*>(sqlite3_column_blob(read, 0)),
                     static_cast<std::size_t>(sqlite3_column_bytes(read, 0)));
    sqlite3_finalize(read);
    data.replace(offset, bytes.size(), bytes);
    sqlite3_stmt* write = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "UPDATE records SET data = ? WHERE tab = ? AND fp = ?", -1, &write, nullptr), SQLITE_OK);
    sqlite3_bind_blob(write, 1, data.data(), static_cast<int>(data.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(write, 2, table);
    sqlite3_bind_int(write, 3, fp);
    EXPECT_EQ(sqlite3_step(write), SQLITE_DONE);
    sqlite3_finalize(write);
    sqlite3_close(db);
  }

  // Puts a copy of a stored record at another position behind the
  // server's back, as a damaged or foreign file would hold it.
  void CopyTo(std::int32_t fp, std::int32_t far) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((server.DataFolder() + "/StandIn.sqlite").c_str(), &db), SQLITE_OK);
    sqlite3_stmt* copy = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db,
                                 "INSERT INTO records(tab, fp, data) "
                                 "SELECT tab, ?, data FROM records WHERE tab = ? AND fp = ?",
                                 -1, &copy, nullptr),
              SQLITE_OK);
    sqlite3_bind_int(copy, 1, far);
    sqlite3_bind_int(copy, 2, table);
    sqlite3_bind_int(copy, 3, fp);
    EXPECT_EQ(sqlite3_step(copy), SQLITE_DONE);
    EXPECT_EQ(sqlite3_changes(db), 1);
    sqlite3_finalize(copy);
    sqlite3_close(db);
  }

  TStandInTestClient::TQuery Run(TStandInTestClient& c, std::int16_t fn, TStandInTestClient::TQuery q,
                                 std::int32_t onTable = -1) {
    EXPECT_TRUE(c.Query(onTable < 0 ? table : onTable, fn, q));
    return q;
  }

  std::int32_t RebuildIds(TStandInTestClient& c, std::uint8_t all, std::int32_t id) {
    EXPECT_TRUE(c.Request(rqRebuildIds, table, [&](TFieldStream& s) {
      s.WriteByte(1);
      s.WriteByte(all);
      s.WriteInt32(id);
    }));
    return c.Result;
  }

  TTableInfoBlock Info(TStandInTestClient& c) {
    TTableInfoBlock info{};
    constexpr std::int32_t kSize = sizeof info;
    EXPECT_TRUE(c.Request(59, table, [&](TFieldStream& s) {
      s.WriteInt16(TableFn::TableInfo);
      s.WriteInt32(0);
      s.WriteInt32(0);
      s.WriteText("");
      s.WriteInt32(kSize);
      s.WriteBlock(&info, kSize);
    }));
    std::int32_t i = 0, size32 = 0;
    std::string text;
    auto& r = c.Reply();
    EXPECT_TRUE(r.ReadInt32(i) && r.ReadInt32(i) && r.ReadText(text) && r.ReadInt32(size32));
    EXPECT_EQ(size32, kSize);
    EXPECT_TRUE(r.ReadBlock(&info, kSize));
    return info;
  }

  std::vector<std::int32_t> MaintenanceList(TStandInTestClient& c) {
    std::vector<std::int32_t> fps;
    EXPECT_TRUE(c.Request(3, table, [&](TFieldStream& s) {
      s.WriteInt16(ListView::Maintenance);
      s.WriteInt16(ListView::Maintenance);
      s.WriteInt32(3);
      s.WriteInt32(0);
      s.WriteInt32(0);
      s.WriteInt32(0);
      s.WriteText("");
    }));
    TListReply list;
    EXPECT_TRUE(list.Read(c.Reply()));
    for (const auto& l : list.Lines)
      if (l.Fp > 0) fps.push_back(l.Fp);
    return fps;
  }

  bool Delete(std::int32_t fp) {
    return admin->Request(14, table, [&](TFieldStream& s) {
      s.WriteInt32(fp);
      s.WriteInt32(3);
      s.WriteByte(0);
      s.WriteByte(0);
      s.WriteByte(0);
      s.WriteText("");
    }) && admin->Result > 0;
  }

  std::unique_ptr<TStandInTestClient> admin;
  std::int32_t table = 0;
  std::int32_t size = 0;
};

}  // namespace

TEST_F(DbAdminFunctions, TheIndexCheckCountsHeaderFaultsOfItsBlockAndRepairsOnlyWhenAsked) {
  for (int i = 0; i < 4; ++i) Add();
  const std::int32_t wrongNo = 99;
  Damage(2, offsetof(TRecordHeader, RecNo),
         std::string(reinterpret_cast<const char*>(&wrongNo), 4));
  // An unknown flag bit beside "active".
  Damage(3, offsetof(TRecordHeader, Flags), std::string(1, '\x41'));

  TStandInTestClient::TQuery q;
  q.I1 = 1;
  q.I2 = 1001;
  q = Run(*admin, TableFn::CheckIndex, q);
  EXPECT_EQ(admin->Result, 1);
  EXPECT_EQ(q.I1, 2);
  EXPECT_EQ(q.I2, 4);  // the last position there is
  EXPECT_NE(q.S1.find("fp 2"), std::string::npos) << q.S1;
  EXPECT_NE(q.S1.find("fp 3"), std::string::npos) << q.S1;

  // A block holds only its own positions.
  TStandInTestClient::TQuery one;
  one.I1 = 3;
  one.I2 = 4;
  EXPECT_EQ(Run(*admin, TableFn::CheckIndex, one).I1, 1);

  // Without "U" or "F" nothing changes; with "U" the faults are repaired.
  q = TStandInTestClient::TQuery{1, 1001, 0, "", "", ""};
  EXPECT_EQ(Run(*admin, TableFn::CheckIndex, q).I1, 2);
  q = TStandInTestClient::TQuery{1, 1001, 0, "U", "", ""};
  EXPECT_EQ(Run(*admin, TableFn::CheckIndex, q).I1, 2);
  q = TStandInTestClient::TQuery{1, 1001, 0, "", "", ""};
  EXPECT_EQ(Run(*admin, TableFn::CheckIndex, q).I1, 0);
  EXPECT_EQ(HeaderOf(Stored(2)).RecNo, 2);
  EXPECT_EQ(HeaderOf(Stored(3)).Flags & 0xF0, 0);

  // "S" sets every replication flag of the records checked.
  q = TStandInTestClient::TQuery{1, 1001, 0, "S", "", ""};
  Run(*admin, TableFn::CheckIndex, q);
  EXPECT_EQ(ReplicationFlags(Stored(4)), 0x0F);
}

TEST_F(DbAdminFunctions, RecordIdsAreCheckedAndRebuiltWithANewSystemId) {
  const std::int32_t a = Add(5, 7);
  const std::int32_t b = Add(5, 7);  // the same id twice
  const std::int32_t own = Add();    // this system's (id 1)
  TStandInTestClient::TQuery q = Run(*admin, TableFn::CheckIds, {});
  EXPECT_EQ(admin->Result, 1);
  EXPECT_EQ(q.I1, 1);
  EXPECT_NE(q.S1.find("fp " + std::to_string(b)), std::string::npos) << q.S1;

  // Own records only: the records of system 5 keep their ids.
  EXPECT_EQ(RebuildIds(*admin, 0, 42), 1);
  EXPECT_EQ(HeaderOf(Stored(own)).SysId, 42);
  EXPECT_EQ(HeaderOf(Stored(own)).RecId, own);
  EXPECT_EQ(HeaderOf(Stored(a)).SysId, 5);
  EXPECT_EQ(Run(*admin, TableFn::CheckIds, {}).I1, 1);

  // All records: every id becomes unique.
  EXPECT_EQ(RebuildIds(*admin, 1, 43), 1);
  EXPECT_EQ(HeaderOf(Stored(b)).SysId, 43);
  EXPECT_EQ(HeaderOf(Stored(b)).RecId, b);
  EXPECT_EQ(Run(*admin, TableFn::CheckIds, {}).I1, 0);
  // A new id of 0 is refused.
  EXPECT_EQ(RebuildIds(*admin, 1, 0), 0);
}

TEST_F(DbAdminFunctions, EachJobNeedsItsLevel) {
  const std::int32_t fp = Add();
  auto clerk = UserAt("clerk", UserLevelDbAdmin - 1);
  for (std::int16_t fn :
       {TableFn::CheckIndex, TableFn::CheckIds, TableFn::CheckFp, TableFn::ResetDocIndex,
        TableFn::ReplicationAll, TableFn::ReplicationListed, TableFn::Truncate}) {
    SCOPED_TRACE(fn);
    TStandInTestClient::TQuery q{1, 1001, 2, "1234", "1", ""};
    q = Run(*clerk, fn, q);
    EXPECT_EQ(clerk->Result, 0);
    EXPECT_NE(q.S1.find("Access denied"), std::string::npos) << q.S1;
  }
  TStandInTestClient::TQuery permission{0, 0, 0, "Silo", "", ""};
  Run(*clerk, ServerFn::ArchivePermission, permission, 0);
  EXPECT_EQ(clerk->Result, 0);

  // The id rebuild and the cut of a table are the administrator's.
  auto dba = UserAt("dba", UserLevelRestore);
  EXPECT_EQ(RebuildIds(*dba, 1, 77), 0);
  EXPECT_NE(HeaderOf(Stored(fp)).SysId, 77);
  TStandInTestClient::TQuery cut{1, 0, 0, "", "", ""};
  cut = Run(*dba, TableFn::Truncate, cut);
  EXPECT_EQ(dba->Result, 0);
  EXPECT_NE(cut.S1.find(std::to_string(UserLevelAdmin)), std::string::npos) << cut.S1;
  EXPECT_EQ(MaintenanceList(*clerk).size(), 0u);
  EXPECT_EQ(MaintenanceList(*dba).size(), 1u);
}

TEST_F(DbAdminFunctions, ReplicationFlagsAreSetAndClearedByTypeSystemAndPosition) {
  const std::int32_t a = Add();
  const std::int32_t b = Add(9, 1);
  const std::int32_t c = Add();
  TStandInTestClient::TQuery set{0, 2, 0, "13", "", ""};
  EXPECT_EQ(Run(*admin, TableFn::ReplicationAll, set).I1, 3);
  EXPECT_EQ(ReplicationFlags(Stored(b)), 0x05);
  // Clearing type 1 of system 9's records only.
  TStandInTestClient::TQuery clear{0, 1, 9, "1", "", ""};
  EXPECT_EQ(Run(*admin, TableFn::ReplicationAll, clear).I1, 1);
  EXPECT_EQ(ReplicationFlags(Stored(b)), 0x04);
  EXPECT_EQ(ReplicationFlags(Stored(a)), 0x05);

  // Listed positions: set type 2 of a and c; the new line texts come back
  // in their order, separated by char 2.
  TStandInTestClient::TQuery listed{
      ListView::Maintenance, 0, 0, "1 1  ", std::to_string(a) + "," + std::to_string(c), ""};
  listed = Run(*admin, TableFn::ReplicationListed, listed);
  EXPECT_EQ(admin->Result, 1);
  EXPECT_EQ(listed.I1, 2);
  EXPECT_EQ(std::count(listed.S1.begin(), listed.S1.end(), '\x02'), 1) << listed.S1;
  EXPECT_EQ(ReplicationFlags(Stored(a)), 0x07);
  EXPECT_EQ(ReplicationFlags(Stored(b)), 0x04);
  EXPECT_EQ(ReplicationFlags(Stored(c)), 0x07);
}

TEST_F(DbAdminFunctions, TheTableIsCutAtAPositionAndItsFiguresFollowTheRecords) {
  for (int i = 0; i < 4; ++i) Add();
  ASSERT_TRUE(Delete(2));
  TTableInfoBlock info = Info(*admin);
  EXPECT_EQ(info.Active, 3);
  EXPECT_EQ(info.Deleted, 1);
  EXPECT_EQ(info.Positions, 4);
  EXPECT_EQ(info.RecordSize, size);
  EXPECT_EQ(info.DataFileSize, 4 * size);
  EXPECT_DOUBLE_EQ(info.Fragmentation, 25.0);
  EXPECT_EQ(info.Path.get(), "DATA\\Silo.dat");
  EXPECT_EQ(info.MayArchive, 1);
  EXPECT_EQ(info.MayExport, 1);

  // The maintenance list holds the deleted record too.
  EXPECT_EQ(MaintenanceList(*admin), (std::vector<std::int32_t>{1, 2, 3, 4}));

  // Archive permissions kept per table.
  TStandInTestClient::TQuery permission{0, 1, 0, "Silo", "", ""};
  Run(*admin, ServerFn::ArchivePermission, permission, 0);
  EXPECT_EQ(admin->Result, 1);
  info = Info(*admin);
  EXPECT_EQ(info.MayArchive, 0);
  EXPECT_EQ(info.MayExport, 1);
  TStandInTestClient::TQuery unknown{1, 1, 0, "NoSuchTable", "", ""};
  Run(*admin, ServerFn::ArchivePermission, unknown, 0);
  EXPECT_EQ(admin->Result, 0);

  // The flush writes the raw data file: each record at its position.
  TStandInTestClient::TQuery flush;
  EXPECT_EQ(Run(*admin, TableFn::Flush, flush).I1, 1);
  std::ifstream file(server.DataFolder() + "/DATA/Silo.dat", std::ios::binary);
  const std::string raw((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  ASSERT_EQ(raw.size(), static_cast<std::size_t>(4 * size));
  EXPECT_EQ(raw.substr(static_cast<std::size_t>(2 * size), static_cast<std::size_t>(size)), Stored(3));

  // Cut at position 3: positions 3 and 4 go.
  TStandInTestClient::TQuery cut{3, 0, 0, "", "", ""};
  cut = Run(*admin, TableFn::Truncate, cut);
  EXPECT_EQ(admin->Result, 1);
  EXPECT_EQ(cut.I2, 2);
  info = Info(*admin);
  EXPECT_EQ(info.Positions, 2);
  EXPECT_EQ(info.Active, 1);
  EXPECT_EQ(MaintenanceList(*admin), (std::vector<std::int32_t>{1, 2}));
}

TEST_F(DbAdminFunctions, ARecordAtAFarPositionWritesNoDataFileLargerThanATableMayHave) {
  Add();
  CopyTo(1, std::numeric_limits<std::int32_t>::max());
  // The figures name the last position and a size the block can hold.
  TTableInfoBlock info = Info(*admin);
  EXPECT_EQ(info.Positions, std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(info.DataFileSize, std::numeric_limits<std::int32_t>::max());
  // The flush answers at once that the file was not written, and writes
  // none of the gigabytes such a file would take.
  TStandInTestClient::TQuery flush;
  EXPECT_EQ(Run(*admin, TableFn::Flush, flush).I1, 0);
  EXPECT_FALSE(std::filesystem::exists(server.DataFolder() + "/DATA/Silo.dat"));
  // Once the far record is cut away, the file is written again.
  TStandInTestClient::TQuery cut{2, 0, 0, "", "", ""};
  EXPECT_EQ(Run(*admin, TableFn::Truncate, cut).I2, 1);
  EXPECT_EQ(Run(*admin, TableFn::Flush, flush).I1, 1);
  EXPECT_EQ(std::filesystem::file_size(server.DataFolder() + "/DATA/Silo.dat"),
            static_cast<std::uintmax_t>(size));
}
