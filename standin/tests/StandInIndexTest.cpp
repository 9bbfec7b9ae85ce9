// The indexed fields of the stand-in's store: the records a lookup through
// an index finds are those a walk over the whole table finds, after every
// kind of change (write, overwrite, removal, cut, a rolled-back
// transaction, a reopening); a data folder written before the tables had
// indexes gets them built when it is opened.

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "foundation/lib/MyString.h"
#include "standin/Store.h"
#include "standin/TableCatalog.h"
#include "standin/TableIndexes.h"

namespace {

namespace fs = std::filesystem;

class StoreIndexes : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::path(testing::TempDir()) /
              ("brim-index-" + std::to_string(::getpid()) + "-" +
               testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    file_ = (folder_ / "standin.db").string();
    std::string error;
    ASSERT_TRUE(store_.Open(file_, error)) << error;
    ASSERT_TRUE(Register("Sortering", sortings_));
    ASSERT_TRUE(Register("Levering", deliveries_));
  }
  void TearDown() override {
    store_.Close();
    fs::remove_all(folder_);
  }

  bool Register(const std::string& name, std::int32_t& no) {
    const TTableDef* def = FindCatalogTable(name);
    if (!def) return false;
    TRegisteredTable t;
    t.No = no = next_++;
    t.Name = def->Name;
    t.RecordSize = def->RecordSize;
    return store_.AddTable(t);
  }

  static std::string Sorting(std::int32_t member, std::int32_t day, const std::string& main,
                             std::vector<std::int32_t> deliveries) {
    TSorteringRecord s;
    std::memset(static_cast<void*>(&s), 0, sizeof s);
    s.Header.Flags = 1;
    s.MedlemFp = member;
    s.Dato = day;
    s.Hovedgruppe.set(main);
    for (std::size_t i = 0; i < deliveries.size() && i < SorteringLevRader; ++i)
      s.Levering[i].LeveringFp = deliveries[i];
    return std::string(reinterpret_cast<const char*>(&s), sizeof s);
  }

  // The fps a lookup through the index finds, and those a walk over the
  // whole table with the same test finds.
  std::vector<std::int32_t> Indexed(std::int32_t table, const TIndexedField& field,
                                    const TIndexRange& range, std::int32_t after = 0) {
    std::vector<std::int32_t> out;
    store_.ForEachRecordWhere(
        table, field, range,
        [&](std::int32_t fp, std::string_view) {
          out.push_back(fp);
          return true;
        },
        after);
    return out;
  }
  std::vector<std::int32_t> Scanned(std::int32_t table,
                                    const std::function<bool(const TSorteringRecord&)>& test) {
    std::vector<std::int32_t> out;
    store_.ForEachRecord(table, [&](std::int32_t fp, std::string_view data) {
      TSorteringRecord s;
      std::memset(static_cast<void*>(&s), 0, sizeof s);
      std::memcpy(static_cast<void*>(&s), data.data(), std::min(data.size(), sizeof s));
      if (test(s)) out.push_back(fp);
      return true;
    });
    return out;
  }

  // Every lookup the checks make, each beside the walk that gives the same
  // answer without the index.
  void ExpectIndexMatchesScan(const std::string& after) {
    for (std::int32_t member : {0, 1, 2, 3}) {
      EXPECT_EQ(Indexed(sortings_, table_index::SortingMember, TIndexRange::Equal(member)),
                Scanned(sortings_, [&](const TSorteringRecord& s) { return s.MedlemFp == member; }))
          << after << ": member " << member;
    }
    for (std::int32_t delivery : {1, 7, 8, 9}) {
      EXPECT_EQ(Indexed(sortings_, table_index::SortingDelivery, TIndexRange::Equal(delivery)),
                Scanned(sortings_,
                        [&](const TSorteringRecord& s) {
                          for (const auto& l : s.Levering)
                            if (l.LeveringFp == delivery) return true;
                          return false;
                        }))
          << after << ": delivery " << delivery;
    }
    for (const char* main : {"EPLE", "PÆRE", "plomme"}) {
      EXPECT_EQ(Indexed(sortings_, table_index::SortingMainGroup, TIndexRange::Code(main)),
                Scanned(sortings_,
                        [&](const TSorteringRecord& s) {
                          return UpperText(TrimText(s.Hovedgruppe.get())) ==
                                 UpperText(TrimText(main));
                        }))
          << after << ": main group " << main;
    }
    EXPECT_EQ(Indexed(sortings_, table_index::SortingDay, TIndexRange::Between(46000, 46010)),
              Scanned(sortings_,
                      [](const TSorteringRecord& s) { return s.Dato >= 46000 && s.Dato <= 46010; }))
        << after << ": days";
  }

  fs::path folder_;
  std::string file_;
  TStandInStore store_;
  std::int32_t next_ = 1, sortings_ = 0, deliveries_ = 0;
};

TEST_F(StoreIndexes, LookupsFindWhatAWalkFindsAfterEveryKindOfChange) {
  struct TStep {
    const char* What;
    std::function<bool(TStandInStore&, std::int32_t)> Do;
  };
  const std::vector<TStep> steps = {
      {"records written",
       [](TStandInStore& s, std::int32_t t) {
         bool ok = true;
         for (std::int32_t fp = 1; fp <= 12; ++fp)
           ok = ok && s.PutRecord(t, fp,
                                  Sorting(1 + fp % 3, 46000 + fp, fp % 2 ? "Eple" : " pære ",
                                          {fp % 4 == 0 ? 0 : 7, 8 + fp % 2}));
         return ok;
       }},
      {"a record overwritten with another member, day, group and deliveries",
       [](TStandInStore& s, std::int32_t t) {
         return s.PutRecord(t, 4, Sorting(3, 47000, "Plomme", {9, 1}));
       }},
      {"a record written again as it was",
       [](TStandInStore& s, std::int32_t t) {
         std::string data;
         return s.GetRecord(t, 5, data) && s.PutRecord(t, 5, data);
       }},
      {"a record removed",
       [](TStandInStore& s, std::int32_t t) { return s.RemoveRecord(t, 6); }},
      {"the table cut at record 10", [](TStandInStore& s, std::int32_t t) {
         return s.RemoveRecordsFrom(t, 10) == 3;
       }},
      {"records written inside a transaction that is rolled back",
       [](TStandInStore& s, std::int32_t t) {
         if (!s.Begin()) return false;
         const bool ok = s.PutRecord(t, 2, Sorting(0, 1, "EPLE", {1})) &&
                         s.PutRecord(t, 20, Sorting(2, 46005, "Eple", {7})) &&
                         s.RemoveRecord(t, 3);
         s.Rollback();
         return ok;
       }},
      {"records written inside a committed transaction", [](TStandInStore& s, std::int32_t t) {
         return s.Begin() && s.PutRecord(t, 2, Sorting(0, 1, "EPLE", {1})) &&
                s.PutRecord(t, 21, Sorting(2, 46005, "Eple", {7, 7})) && s.Commit();
       }},
      {"records replicated into the file by a store of its own (as a replication or "
       "restore writes them)",
       [this](TStandInStore&, std::int32_t t) {
         TStandInStore peer;
         std::string error;
         if (!peer.Open(file_, error) || !peer.Begin()) return false;
         const bool ok = peer.PutRecord(t, 22, Sorting(1, 46001, "Pære", {8})) &&
                         peer.PutRecord(t, 5, Sorting(3, 46002, "Plomme", {9})) &&
                         peer.RemoveRecord(t, 7) && peer.Commit();
         peer.Close();
         return ok;
       }},
  };
  for (const TStep& step : steps) {
    ASSERT_TRUE(step.Do(store_, sortings_)) << step.What << ": " << store_.LastError();
    ExpectIndexMatchesScan(step.What);
  }
  // Opened again: the same answers, from the indexes kept in the file.
  store_.Close();
  std::string error;
  ASSERT_TRUE(store_.Open(file_, error)) << error;
  EXPECT_TRUE(store_.TakeNotes().empty()) << "nothing to build on a file kept in step";
  ExpectIndexMatchesScan("opened again");
  // A walk that goes on after a record finds the rest.
  const auto all = Indexed(sortings_, table_index::SortingMember, TIndexRange::Equal(2));
  ASSERT_GE(all.size(), 2u);
  EXPECT_EQ(Indexed(sortings_, table_index::SortingMember, TIndexRange::Equal(2), all[0]),
            std::vector<std::int32_t>(all.begin() + 1, all.end()));
}

TEST_F(StoreIndexes, AFileWrittenWithoutIndexesGetsThemBuiltWhenOpened) {
  for (std::int32_t fp = 1; fp <= 30; ++fp)
    ASSERT_TRUE(store_.PutRecord(sortings_, fp, Sorting(1 + fp % 4, 46000 + fp, "Eple", {fp})));
  store_.Close();
  // The file as a store that kept no indexes left it.
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "DROP TABLE record_index; DROP TABLE record_index_decl;", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
  }
  std::string error;
  ASSERT_TRUE(store_.Open(file_, error)) << error;
  const auto notes = store_.TakeNotes();
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_NE(notes[0].find("indexes of Sortering built: 30 records"), std::string::npos) << notes[0];
  ExpectIndexMatchesScan("built on opening");
  // Built once: the next opening has nothing to do.
  store_.Close();
  ASSERT_TRUE(store_.Open(file_, error)) << error;
  EXPECT_TRUE(store_.TakeNotes().empty());
}

// A lookup that finds a large share of a large table reads the table from
// end to end, one that finds a few reads only those: both answer what the
// index answers, and a walk that goes on after a record reads only the rest.
TEST_F(StoreIndexes, ALookupOfManyRecordsReadsTheTableAndAnswersTheSame) {
  constexpr std::int32_t kRecords = 6000;
  ASSERT_TRUE(store_.Begin());
  for (std::int32_t fp = 1; fp <= kRecords; ++fp) {
    // Member 1 on every other record, members 2.. on a few; the main group
    // EPLE on two of three; delivery numbers 1..6000 once and fp/3 on a
    // second line (an array field with several values per record).
    const std::int32_t member = fp % 2 == 0 ? 1 : 2 + fp % 300;
    ASSERT_TRUE(store_.PutRecord(sortings_, fp,
                                 Sorting(member, 46000 + fp % 50, fp % 3 == 0 ? "Pære" : "Eple",
                                         {fp, fp / 3})));
  }
  ASSERT_TRUE(store_.Commit());
  struct TCase {
    const char* What;
    TIndexedField Field;
    TIndexRange Range;
    std::function<bool(const TSorteringRecord&)> Test;
    bool Many;
  };
  const std::vector<TCase> cases = {
      {"member 1 (half the table)", table_index::SortingMember, TIndexRange::Equal(1),
       [](const TSorteringRecord& s) { return s.MedlemFp == 1; }, true},
      {"member 7 (a few)", table_index::SortingMember, TIndexRange::Equal(7),
       [](const TSorteringRecord& s) { return s.MedlemFp == 7; }, false},
      {"members 2 to 250 (a range, two fifths)", table_index::SortingMember,
       TIndexRange::Between(2, 250),
       [](const TSorteringRecord& s) { return s.MedlemFp >= 2 && s.MedlemFp <= 250; }, true},
      {"members 2 to 20 (a range, a few)", table_index::SortingMember, TIndexRange::Between(2, 20),
       [](const TSorteringRecord& s) { return s.MedlemFp >= 2 && s.MedlemFp <= 20; }, false},
      {"main group EPLE", table_index::SortingMainGroup, TIndexRange::Code("eple"),
       [](const TSorteringRecord& s) { return UpperText(TrimText(s.Hovedgruppe.get())) == "EPLE"; },
       true},
      {"deliveries 1000 to 3000 (an array)", table_index::SortingDelivery,
       TIndexRange::Between(1000, 3000),
       [](const TSorteringRecord& s) {
         for (const auto& l : s.Levering)
           if (l.LeveringFp >= 1000 && l.LeveringFp <= 3000) return true;
         return false;
       },
       true},
  };
  for (const TCase& c : cases) {
    const auto want = Scanned(sortings_, c.Test);
    ASSERT_FALSE(want.empty()) << c.What;
    const std::uint64_t before = store_.RecordsVisited();
    EXPECT_EQ(Indexed(sortings_, c.Field, c.Range), want) << c.What;
    const std::uint64_t read = store_.RecordsVisited() - before;
    if (c.Many)
      EXPECT_EQ(read, static_cast<std::uint64_t>(kRecords)) << c.What << ": the table read whole";
    else
      EXPECT_EQ(read, want.size()) << c.What << ": only the records found are read";
    // Going on after the first record found (and after one in the middle,
    // where fewer remain than the table holds).
    for (const std::size_t at : {std::size_t{0}, want.size() / 2}) {
      const std::uint64_t resumed = store_.RecordsVisited();
      EXPECT_EQ(Indexed(sortings_, c.Field, c.Range, want[at]),
                std::vector<std::int32_t>(want.begin() + static_cast<std::ptrdiff_t>(at) + 1,
                                          want.end()))
          << c.What << " after " << want[at];
      EXPECT_LE(store_.RecordsVisited() - resumed, static_cast<std::uint64_t>(kRecords - want[at]))
          << c.What << ": nothing before the record is read again";
    }
    if (c.Field.Offset != table_index::SortingDelivery.Offset)
      EXPECT_EQ(store_.CountRecordsWhere(sortings_, c.Field, c.Range),
                static_cast<std::int64_t>(want.size()))
          << c.What;
  }
}

TEST_F(StoreIndexes, AGrowersLookupReadsOnlyThatGrowersRecords) {
  ASSERT_TRUE(store_.Begin());
  for (std::int32_t fp = 1; fp <= 2000; ++fp)
    ASSERT_TRUE(store_.PutRecord(sortings_, fp, Sorting(1 + fp % 200, 46000, "Eple", {fp})));
  ASSERT_TRUE(store_.Commit());
  const std::uint64_t before = store_.RecordsVisited();
  const auto found = Indexed(sortings_, table_index::SortingMember, TIndexRange::Equal(17));
  EXPECT_EQ(found.size(), 10u);
  EXPECT_EQ(store_.RecordsVisited() - before, 10u) << "only the grower's records are read";
  // The query plan reads the index, not the table's records one by one.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
  sqlite3_stmt* plan = nullptr;
  const std::string tab = std::to_string(sortings_);
  const std::string sql =
      "EXPLAIN QUERY PLAN SELECT i.fp, r.data FROM record_index i CROSS JOIN records r"
      " ON r.tab = i.tab AND r.fp = i.fp WHERE i.tab = " + tab + " AND i.field = " +
      std::to_string(table_index::SortingMember.Offset) +
      " AND i.value = 17 AND i.fp > 0 ORDER BY i.fp";
  ASSERT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &plan, nullptr), SQLITE_OK);
  std::string steps;
  while (sqlite3_step(plan) == SQLITE_ROW)
    steps += std::string(reinterpret_cast<const char*>(sqlite3_column_text(plan, 3))) + "\n";
  sqlite3_finalize(plan);
  sqlite3_close(db);
  // The index walked in record order, each record found by its key, and
  // nothing sorted afterwards.
  EXPECT_EQ(steps.find("SCAN"), std::string::npos) << steps;
  EXPECT_NE(steps.find("SEARCH i USING PRIMARY KEY"), std::string::npos) << steps;
  EXPECT_NE(steps.find("SEARCH r USING INDEX sqlite_autoindex_records_1 (tab=? AND fp=?)"),
            std::string::npos)
      << steps;
  EXPECT_EQ(steps.find("TEMP B-TREE"), std::string::npos) << steps;
}

// A long walk of a read of its own (read in large pieces) keeps its
// snapshot while every record it has still to read is changed, committed and
// copied from the log into the file by a checkpoint.
TEST_F(StoreIndexes, ALongWalkOfAReadKeepsItsSnapshotWhileTheFileIsRewrittenBeneathIt) {
  constexpr std::int32_t kRecords = 6000;
  ASSERT_TRUE(store_.Begin());
  for (std::int32_t fp = 1; fp <= kRecords; ++fp)
    ASSERT_TRUE(store_.PutRecord(sortings_, fp, Sorting(1 + fp % 50, 46000, "Eple", {fp})));
  ASSERT_TRUE(store_.Commit());
  std::int32_t seen = 0, wrong = 0;
  bool rewritten = false;
  {
    TStandInStore::TReadScope scope(store_);
    ASSERT_TRUE(scope.Ok());
    store_.ForEachRecord(sortings_, [&](std::int32_t fp, std::string_view data) {
      ++seen;
      if (data != Sorting(1 + fp % 50, 46000, "Eple", {fp})) ++wrong;
      if (fp == 100) {
        // Another thread (the store's writer) changes every record, in
        // several commits, and checkpoints the log into the file.
        std::thread writer([&] {
          for (std::int32_t from = 1; from <= kRecords; from += 1000) {
            if (!store_.Begin()) return;
            for (std::int32_t f = from; f < from + 1000 && f <= kRecords; ++f)
              if (!store_.PutRecord(sortings_, f, Sorting(999, 47000, "Pære", {f, f}))) return;
            if (!store_.Commit()) return;
          }
          sqlite3* db = nullptr;
          if (sqlite3_open(file_.c_str(), &db) == SQLITE_OK)
            sqlite3_wal_checkpoint_v2(db, "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
          sqlite3_close(db);
          rewritten = true;
        });
        writer.join();
      }
      return true;
    });
  }
  EXPECT_TRUE(rewritten);
  EXPECT_EQ(seen, kRecords);
  EXPECT_EQ(wrong, 0) << "records read from after the snapshot";
  // A read begun afterwards sees the new records.
  std::string data;
  ASSERT_TRUE(store_.GetRecord(sortings_, 4321, data));
  EXPECT_EQ(data, Sorting(999, 47000, "Pære", {4321, 4321}));
}

}  // namespace
