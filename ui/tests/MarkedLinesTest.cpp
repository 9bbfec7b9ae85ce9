// A change over the marked lines of a grid against a real StandInServer:
// every marked record is read with lock, changed, saved and its line
// updated; a record locked by another login is skipped and counted, a
// declined change and a refused save give the lock back, and the user is
// told what was skipped in each language.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/entity/RecordHeader.h"
#include "foundation/entity/dBView.h"
#include "foundation/lib/MyLan.h"
#include "foundation/net/dBLink.h"
#include "testsupport/AdminSession.h"
#include "ui/grid/MarkedLines.h"
#include "ui/grid/MyView.h"

namespace {

// The note table's records: the header and a body of free bytes.
#pragma pack(push, 1)
struct TNote {
  TRecordHeader Header;
  char Body[1249 - sizeof(TRecordHeader)];
};
#pragma pack(pop)
static_assert(sizeof(TNote) == 1249);

// What a grid line shows before the change: the server's lines differ.
constexpr const char* kOldLine = "-\t-\t-\t-";

class MarkedLines : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    table_ = std::make_unique<TdbView>(nullptr, "Notat", static_cast<std::int32_t>(sizeof(TNote)));
    TableList.Add(table_.get());
  }

  void AfterBind() override {
    ASSERT_GT(table_->TableNo, 0);
    view_ = std::make_unique<TView>();
    view_->ViewCtl.OversiktNr = 1;
    for (int i = 0; i < 4; ++i) {
      auto note = std::make_unique<TNote>();
      table_->InitRecord(note.get());
      note->Body[0] = static_cast<char>('a' + i);
      ASSERT_TRUE(table_->WriteRecord(note.get()));
      fps_.push_back(note->Header.RecNo);
      view_->AddLine(kOldLine, note->Header.RecNo);
    }
  }

  void TearDown() override {
    view_.reset();
    other_.reset();
    otherSocket_.reset();
    AdminSession::TearDown();
  }

  // A second login of the administrator, from another workstation.
  TLink& Other() {
    if (!other_) other_ = LogIn(otherSocket_, "admin", AdminPassword, 2, "Login|second");
    EXPECT_NE(other_, nullptr);
    return *other_;
  }

  // Reads the record with lock through the second login: true when that
  // login got the lock.
  bool LockedByOther(std::int32_t Fp) {
    auto note = std::make_unique<TNote>();
    return Other().ReadRecord(table_->TableNo, Fp, 1, note.get(), sizeof(TNote)) &&
           (note->Header.Flags & RecFlagLocked) != 0;
  }

  // The record as the server holds it now.
  char Stored(std::int32_t Fp) {
    auto note = std::make_unique<TNote>();
    EXPECT_TRUE(table_->ReadRecordMode2(Fp, note.get())) << Fp;
    return note->Body[0];
  }

  void Mark(std::initializer_list<int> Rows) {
    for (int row : Rows) view_->AddToSelection(row);
  }

  TMarkedChange SetBody(char Value) {
    return ChangeMarked<TNote>(*table_, *view_, [Value](TNote& n) {
      n.Body[0] = Value;
      return true;
    });
  }

  std::unique_ptr<TdbView> table_;
  std::unique_ptr<TView> view_;
  std::vector<std::int32_t> fps_;
  std::unique_ptr<TClientSocket> otherSocket_;
  std::unique_ptr<TLink> other_;
};

TEST_F(MarkedLines, ChangesTheMarkedRecordsAndSkipsOneLockedByAnotherLogin) {
  Mark({0, 1, 3});
  ASSERT_TRUE(LockedByOther(fps_[1]));

  const TMarkedChange done = SetBody('X');
  EXPECT_EQ(done.Changed, 2);
  EXPECT_EQ(done.Locked, 1);
  EXPECT_EQ(done.Failed, 0);

  // On the server: the marked and free records changed, the locked one and
  // the unmarked one as they were.
  EXPECT_EQ(Stored(fps_[0]), 'X');
  EXPECT_EQ(Stored(fps_[1]), 'b');
  EXPECT_EQ(Stored(fps_[2]), 'c');
  EXPECT_EQ(Stored(fps_[3]), 'X');
  // In the grid: the saved records' lines as the server sends them.
  for (int row : {0, 3}) {
    std::string line;
    table_->GetViewLine(1, fps_[row], line);
    EXPECT_NE(line, kOldLine);
    EXPECT_EQ(view_->LineText(row), line) << row;
    EXPECT_EQ(view_->LineFp(row), fps_[row]);
  }
  EXPECT_EQ(view_->LineText(1), kOldLine);
  EXPECT_EQ(view_->LineText(2), kOldLine);
  // No lock is left behind: the other login may now take the saved ones.
  EXPECT_TRUE(LockedByOther(fps_[0]));
  EXPECT_TRUE(LockedByOther(fps_[3]));
}

TEST_F(MarkedLines, DeletedRecordsAndLinesWithoutRecordAreNotChanged) {
  view_->AddLine("Sum", 0);
  Mark({0, 2, 4});
  ASSERT_TRUE(table_->DeleteRecord(fps_[2], 0, 0, 0, ""));
  const TMarkedChange done = SetBody('Y');
  EXPECT_EQ(done.Changed, 1);
  EXPECT_EQ(done.Locked, 1) << "the deleted record is counted, the sum line is not";
  EXPECT_EQ(done.Failed, 0);
  EXPECT_EQ(Stored(fps_[0]), 'Y');
  EXPECT_EQ(view_->LineText(2), kOldLine);
  EXPECT_EQ(view_->LineText(4), "Sum");
}

TEST_F(MarkedLines, ADeclinedChangeGivesTheLockBackAndIsNotCounted) {
  Mark({0, 1, 2});
  const TMarkedChange done = ChangeMarked<TNote>(*table_, *view_, [](TNote& n) {
    if (n.Body[0] == 'b') return false;  // this one stays as it is
    n.Body[0] = 'Z';
    return true;
  });
  EXPECT_EQ(done.Changed, 2);
  EXPECT_EQ(done.Locked, 0);
  EXPECT_EQ(done.Failed, 0);
  EXPECT_EQ(Stored(fps_[1]), 'b');
  EXPECT_EQ(view_->LineText(1), kOldLine);
  EXPECT_TRUE(LockedByOther(fps_[1])) << "the declined record is unlocked";
}

TEST_F(MarkedLines, ASaveTheServerRefusesGivesTheLockBackAndIsCounted) {
  Mark({0, 1});
  const TMarkedChange done = ChangeMarked<TNote>(*table_, *view_, [this](TNote& n) {
    n.Body[0] = 'W';
    // A record the server will not store: it names no record.
    if (n.Header.RecNo == fps_[1]) n.Header.RecNo = -1;
    return true;
  });
  EXPECT_EQ(done.Changed, 1);
  EXPECT_EQ(done.Locked, 0);
  EXPECT_EQ(done.Failed, 1);
  EXPECT_EQ(Stored(fps_[0]), 'W');
  EXPECT_EQ(Stored(fps_[1]), 'b');
  EXPECT_EQ(view_->LineText(1), kOldLine);
  EXPECT_TRUE(LockedByOther(fps_[1])) << "the record whose save was refused is unlocked";
}

TEST_F(MarkedLines, TheUserIsToldWhatWasSkippedInEachLanguage) {
  const struct {
    TMarkedChange done;
    int lan;
    const char* told;  // empty: nothing is told
  } cases[] = {
      {{3, 0, 0}, 1, ""},
      {{1, 2, 0}, 1, "2 poster var låst og ble ikke endret"},
      {{1, 2, 0}, 2, "2 records were locked and not changed"},
      {{1, 2, 0}, 3, "2 postar var låste og vart ikkje endra"},
      {{0, 0, 1}, 2, "1 records could not be saved"},
      {{0, 1, 4}, 3, "1 postar var låste og vart ikkje endra\r\n4 postar kunne ikkje lagrast"},
  };
  for (const auto& c : cases) {
    ui_.Messages.clear();
    CurrentLan = c.lan;
    const bool told = TellSkippedLines(c.done);
    EXPECT_EQ(told, *c.told != 0) << c.told;
    if (*c.told == 0) {
      EXPECT_TRUE(ui_.Messages.empty());
      continue;
    }
    ASSERT_EQ(ui_.Messages.size(), 1u) << c.told;
    EXPECT_EQ(ui_.Messages[0].text, c.told);
    EXPECT_EQ(ui_.Messages[0].type, TMsgDlgType::Warning);
  }
}

}  // namespace
