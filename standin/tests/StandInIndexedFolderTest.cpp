// A data folder written before the tables had indexed fields: the server
// builds the indexes once when it opens the folder (and logs it), and the
// lists and functions that read through them answer exactly as before. A
// folder written when the records were kept inside their keys gets them
// moved beside their keys once, and answers as before.

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/lib/MyString.h"
#include "records/deliveries/DeliverySplitRecords.h"
#include "records/sorting/SorteringRecord.h"
#include "standin/tests/StandInDeliveryTestSupport.h"

namespace {

namespace fs = std::filesystem;

class StandInIndexedFolder : public StandInDeliveryTest {
 protected:
  void SetUp() override {
    StandInDeliveryTest::SetUp();
    sortings_ = admin_->TableNo("Sortering");
    ASSERT_GT(sortings_, 0);
  }

  std::int32_t AddSorting(std::int32_t member, std::int32_t day, const char* main,
                          std::int32_t delivery, double kg) {
    TSorteringRecord s;
    std::memset(static_cast<void*>(&s), 0, sizeof s);
    s.Header.Flags = 1;
    s.MedlemFp = member;
    s.Dato = day;
    s.Hovedgruppe.set(main);
    s.KgSortert = kg;
    s.Levering[0] = {delivery, 1, 1, kg};
    std::string rec = Bytes(s);
    EXPECT_TRUE(admin_->Write(sortings_, rec, 1));
    return HeaderOf(rec).RecNo;
  }

  // A list reply as one text: its flags, header and every line's text,
  // record number, flags and tag.
  static std::string Whole(const TListReply& l) {
    std::string out = l.Flags + "\n" + l.Header + "\n";
    for (const auto& line : l.Lines)
      out += line.Text + "|" + std::to_string(line.Fp) + "|" + std::to_string(line.LineFlags) +
             "|" + std::to_string(line.Tag) + "\n";
    return out;
  }

  // The answers the indexes serve: the sorting list of a grower, a main
  // group and a period, the sortings of a delivery, the deliveries' list
  // and a delivery's kg figures.
  std::vector<std::string> Answers(const std::vector<std::int32_t>& deliveryFps) {
    std::vector<std::string> out;
    out.push_back(Whole(List(*admin_, sortings_, SorteringView::ListType, 1, "", memberB_)));
    out.push_back(Whole(List(*admin_, sortings_, SorteringView::ListType, 1, "||eple")));
    out.push_back(Whole(List(*admin_, sortings_, SorteringView::ListType, 1, "", 0, 45002, 45004)));
    out.push_back(Whole(List(*admin_, deliveries_, 0, 0, "")));
    for (const std::int32_t fp : deliveryFps) {
      out.push_back(Whole(List(*admin_, sortings_, SorteringView::OfDeliveryType,
                               SorteringSplitView::OfDelivery, "", fp)));
      TStandInTestClient::TQuery q;
      q.I1 = fp;
      Ask(*admin_, deliveries_, LeveringSplitFn::DeliveryKgFigures, q);
      out.push_back(std::to_string(q.I1) + " " + std::to_string(q.I2) + " " + q.S1);
    }
    return out;
  }

  std::int32_t sortings_ = 0;
};

TEST_F(StandInIndexedFolder, AFolderWrittenWithoutIndexesGetsThemAndAnswersAsBefore) {
  std::vector<std::int32_t> deliveryFps;
  for (int i = 0; i < 6; ++i) {
    TLeveringRecord d = Delivery(i % 2 ? memberA_ : memberB_);
    d.Hovedgruppe.set(i % 3 ? "Eple" : "Pære");
    d.LeveringNr = 100 + i;
    deliveryFps.push_back(Store(d));
  }
  for (int i = 0; i < 12; ++i)
    AddSorting(i % 3 ? memberA_ : memberB_, 45000 + i, i % 2 ? " EPLE" : "Plomme",
               deliveryFps[static_cast<std::size_t>(i) % deliveryFps.size()], 100.0 + i);
  const std::vector<std::string> before = Answers(deliveryFps);
  ASSERT_EQ(before.size(), 4u + 2u * deliveryFps.size());
  // The grower's four sortings, the six of main group "EPLE".
  ASSERT_GE(memberB_, 2) << "member record numbers below 2 mean every member";
  EXPECT_EQ(ListFps(*admin_, sortings_, SorteringView::ListType, 1, "", memberB_).size(), 4u);
  EXPECT_EQ(ListFps(*admin_, sortings_, SorteringView::ListType, 1, "||eple").size(), 6u);

  // The folder as a server without indexed fields left it.
  admin_.reset();
  server.Stop();
  {
    sqlite3* db = nullptr;
    const std::string file = (fs::path(server.DataFolder()) / "StandIn.sqlite").string();
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "DROP TABLE record_index; DROP TABLE record_index_decl;", nullptr,
                           nullptr, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_close(db);
  }
  ASSERT_TRUE(server.Start(server.DataFolder())) << server.LastError();
  EXPECT_NE(server.Log().find("indexes of Sortering built: 12 records"), std::string::npos)
      << server.Log();
  EXPECT_NE(server.Log().find("indexes of Levering built: 6 records"), std::string::npos);
  admin_ = Client();
  EXPECT_EQ(Answers(deliveryFps), before);

  // Opened once more: nothing is built again.
  admin_.reset();
  server.Stop();
  ASSERT_TRUE(server.Start(server.DataFolder())) << server.LastError();
  const std::string log = server.Log();
  const auto last = log.rfind("data folder");
  ASSERT_NE(last, std::string::npos);
  EXPECT_EQ(log.find("indexes of", last), std::string::npos) << log.substr(last);
}

// The records table's definition in the folder's file.
std::string RecordsTableSql(const std::string& file) {
  sqlite3* db = nullptr;
  std::string sql;
  if (sqlite3_open(file.c_str(), &db) == SQLITE_OK) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT sql FROM sqlite_master WHERE name = 'records'", -1, &s,
                           nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW)
      sql = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    sqlite3_finalize(s);
  }
  sqlite3_close(db);
  return sql;
}

TEST_F(StandInIndexedFolder, AFolderWithRecordsInsideTheirKeysGetsThemMovedAndAnswersAsBefore) {
  std::vector<std::int32_t> deliveryFps;
  for (int i = 0; i < 6; ++i) {
    TLeveringRecord d = Delivery(i % 2 ? memberA_ : memberB_);
    d.Hovedgruppe.set(i % 3 ? "Eple" : "Pære");
    d.LeveringNr = 200 + i;
    deliveryFps.push_back(Store(d));
  }
  for (int i = 0; i < 12; ++i)
    AddSorting(i % 3 ? memberA_ : memberB_, 45000 + i, i % 2 ? " EPLE" : "Plomme",
               deliveryFps[static_cast<std::size_t>(i) % deliveryFps.size()], 100.0 + i);
  const std::vector<std::string> before = Answers(deliveryFps);
  const std::string file = (fs::path(server.DataFolder()) / "StandIn.sqlite").string();
  // A new folder keeps each record beside its key: a lookup by key
  // compares keys of a few bytes, not records.
  EXPECT_EQ(UpperText(RecordsTableSql(file)).find("WITHOUT ROWID"), std::string::npos)
      << RecordsTableSql(file);

  // The folder as a server that kept the records inside their keys left it.
  admin_.reset();
  server.Stop();
  std::int64_t records = 0;
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "BEGIN;"
                           "CREATE TABLE records_inside(tab INTEGER NOT NULL, fp INTEGER NOT NULL,"
                           " data BLOB NOT NULL, PRIMARY KEY(tab, fp)) WITHOUT ROWID;"
                           "INSERT INTO records_inside SELECT tab, fp, data FROM records;"
                           "DROP TABLE records;"
                           "ALTER TABLE records_inside RENAME TO records;"
                           "COMMIT;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_stmt* s = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT count(*) FROM records", -1, &s, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    records = sqlite3_column_int64(s, 0);
    sqlite3_finalize(s);
    sqlite3_close(db);
  }
  ASSERT_NE(UpperText(RecordsTableSql(file)).find("WITHOUT ROWID"), std::string::npos);
  ASSERT_GT(records, 18);

  ASSERT_TRUE(server.Start(server.DataFolder())) << server.LastError();
  EXPECT_NE(server.Log().find("records table rebuilt with each record beside its key: " +
                              std::to_string(records) + " records"),
            std::string::npos)
      << server.Log();
  EXPECT_EQ(UpperText(RecordsTableSql(file)).find("WITHOUT ROWID"), std::string::npos);
  admin_ = Client();
  EXPECT_EQ(Answers(deliveryFps), before);
  // A record changed and one added afterwards are read back as written.
  TLeveringRecord changed = Delivery(memberA_);
  changed.Header.RecNo = deliveryFps[0];
  changed.LeveringNr = 299;
  EXPECT_EQ(Store(changed), deliveryFps[0]);
  TLeveringRecord added = Delivery(memberB_);
  added.LeveringNr = 300;
  const std::int32_t addedFp = Store(added);
  EXPECT_EQ(addedFp, deliveryFps.back() + 1);
  std::string rec;
  ASSERT_TRUE(admin_->Read(deliveries_, deliveryFps[0], 0, rec, LeveringRecordSize));
  TLeveringRecord read;
  std::memcpy(static_cast<void*>(&read), rec.data(), sizeof read);
  EXPECT_EQ(read.LeveringNr, 299);
  ASSERT_TRUE(admin_->Read(deliveries_, addedFp, 0, rec, LeveringRecordSize));
  std::memcpy(static_cast<void*>(&read), rec.data(), sizeof read);
  EXPECT_EQ(read.LeveringNr, 300);

  // Opened once more: nothing is moved again.
  admin_.reset();
  server.Stop();
  ASSERT_TRUE(server.Start(server.DataFolder())) << server.LastError();
  const std::string log = server.Log();
  const auto last = log.rfind("data folder");
  ASSERT_NE(last, std::string::npos);
  EXPECT_EQ(log.find("records table rebuilt", last), std::string::npos) << log.substr(last);
}

}  // namespace
