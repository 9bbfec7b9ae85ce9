// The table object's edit forms and deleting, without a user interface: the
// edit caption of each record state, the way an edit form is made and
// loaded, how an edit ends (saved, forced to save, a record numbered on
// opening dropped again), and deleting the selected lines of a grid through
// the local and server checks and the delete question. The tables are
// in-memory tables, so no server is needed; the user interface is the plain
// bridge, whose answers the tests queue.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/entity/LinkTables.h"
#include "foundation/entity/MyList.h"
#include "foundation/entity/dBView.h"
#include "foundation/lib/ConfigFiles.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/UiBridge.h"
#include "foundation/net/dBLink.h"
#include "testsupport/LinkFixture.h"
#include "testsupport/TestSupport.h"

namespace {

constexpr std::int32_t kSize = 80;

// A grid as the link sees it, over a list of its own, 400 pixels wide,
// never fitted on the first load.
struct FakeGrid : linktest::FakeView {
  FakeGrid() {
    fitOnFirstLoad = false;
    pixelWidth = 400;
  }
};

// An edit form as the table object sees it, recording what it was asked.
class FakeForm : public TRecordEditForm, public TdbView::TEditFormControl {
 public:
  FakeForm(TdbView& Table, const void* Record) : table(Table), record(kSize, 0) {
    if (Record != nullptr) std::memcpy(record.data(), Record, kSize);
  }
  void* EditRecord() override { return record.data(); }
  bool IsChanged(const void*) override { return changed; }
  void FormToRecord(void* Record) override { std::memcpy(static_cast<char*>(Record) + 49, "X", 1); }
  void RecordLoaded(void*) override { steps.push_back("loaded"); }
  void RecordToForm(const void*) override { steps.push_back("to form"); }
  std::string FormCaption() override { return caption; }
  void SetFormCaption(const std::string& Caption) override { caption = Caption; }
  void ShowForm() override { shown = true; }

  void FormCreated() override { steps.push_back("created"); }
  void SetFormPosition(std::int32_t Left, std::int32_t Top) override {
    left = Left;
    top = Top;
  }
  bool AppendNewRecord() override {
    steps.push_back("append");
    SetHeaderFlags(record.data(), HeaderFlags(record.data()) | RecFlagNew);
    return table.WriteKeepLock(record.data());
  }
  void RestartEditClock() override { steps.push_back("clock"); }
  void SetRecordLoaded() override { steps.push_back("marked loaded"); }
  bool ForceSaveOnClose(void*, std::string& Message) override {
    Message = forceMessage;
    return forceSave;
  }
  void SaveFailed() override { saveFailed = true; }

  TdbView& table;
  std::vector<std::uint8_t> record;
  std::vector<std::string> steps;
  std::string caption = "Edit";
  bool changed = false;
  bool shown = false;
  bool forceSave = false;
  std::string forceMessage;
  bool saveFailed = false;
  std::int32_t left = -1, top = -1;
};

// An in-memory table whose edit form is the fake form; its local delete
// check refuses records whose first own byte is 'K' (kept).
class MemTable : public TVirtualdBView {
 public:
  MemTable() : TVirtualdBView(nullptr, "Silo", kSize) {
    Caption1 = "¦Silo¦Silo¦Silo¦¦";
    Caption2 = "¦Siloer¦Silos¦Siloar¦¦";
  }
  TRecordEditForm* CreateEditForm(TEntityWindow*, TLinkView* View, std::int32_t, std::int32_t,
                                  std::int16_t, void* Record, const std::string&) override {
    lastForm = std::make_unique<FakeForm>(*this, Record);
    lastForm->SourceGrid = View;
    return lastForm.get();
  }
  bool CheckDeleteLocal(TStrFpList&, std::int32_t, bool& MayDelete, bool& Flag,
                        std::string& Message, std::int32_t Fp) override {
    std::vector<std::uint8_t> r(kSize);
    GetRecord(Fp, r.data());
    Flag = false;
    MayDelete = r[49] != 'K';
    Message = MayDelete ? "" : "¦Brukes¦In use¦Brukt¦¦";
    return true;
  }
  void GetRecordText(const void* Record, std::string& Text) override {
    Text = "Silo " + std::string(static_cast<const char*>(Record) + 49, 1);
  }
  // A record with its first own byte set; its Fp.
  std::int32_t Add(char c) {
    std::vector<std::uint8_t> r(kSize);
    InitRecord(r.data());
    r[49] = static_cast<std::uint8_t>(c);
    EXPECT_TRUE(WriteRecord(r.data()));
    return HeaderRecNo(r.data());
  }
  std::unique_ptr<FakeForm> lastForm;
};

class DbViewEdit : public ::testing::Test {
 protected:
  void SetUp() override {
    SetUiBridge(&ui);
    SetCurrentUserDefaults();
    CurrentUser.Name.set("Kari");
    CurrentLan = LanEnglish;
  }
  void TearDown() override {
    SetUiBridge(nullptr);
    SetCurrentUserDefaults();
    CurrentLan = LanBokmal;
  }

  // The grid with one selected line per fp.
  void Fill(FakeGrid& grid, const std::vector<std::int32_t>& fps) {
    for (std::int32_t fp : fps) grid.lines.SelectLine(grid.lines.AddLine("x", fp));
  }

  testsupport::TempWorkFolder work;
  TPlainUiBridge ui;
  MemTable table;
};

}  // namespace

TEST_F(DbViewEdit, TheEditCaptionNamesEachStateOfTheRecord) {
  struct Case {
    std::int32_t recNo;
    std::uint8_t flags;
    std::int32_t changeDate;
    const char* by;
    std::uint16_t lan;
    const char* expected;
  };
  const Case cases[] = {
      {0, RecFlagActive, 45352, "Kari", LanEnglish, "New Silo"},
      {0, RecFlagActive | RecFlagCopy, 45352, "Kari", LanEnglish, "New Silo"},
      {7, RecFlagActive | RecFlagCopy, 45352, "Kari", LanEnglish, "Copy Silo"},
      {7, RecFlagActive, 45352, "Kari", LanEnglish, "Silo, changed 01.03.2024 by Kari"},
      {7, RecFlagActive, 45352, "Kari", LanNynorsk, "Silo, endra 01.03.2024 av Kari"},
      {7, RecFlagActive, 0, "Kari", LanEnglish, "Silo by Kari"},
      {7, RecFlagActive, 45352, "  ", LanEnglish, "Silo, changed 01.03.2024"},
      {7, 0, 45352, "Per", LanBokmal, "Slettet av Per den 01.03.2024 (3-17)"},
      {7, 0, 0, "Per", LanEnglish, "Deleted by Per the 00.00.0000 (3-17)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    CurrentLan = c.lan;
    TRecordHeader h{};
    h.RecNo = c.recNo;
    h.Flags = c.flags;
    h.ChangeDate = c.changeDate;
    h.ChangedBy.set(c.by);
    h.SysId = 3;
    h.RecId = 17;
    std::vector<std::uint8_t> r(kSize);
    PutRecordHeader(r.data(), h);
    std::string caption;
    table.EditCaption(r.data(), caption);
    EXPECT_EQ(caption, c.expected);
  }
}

TEST_F(DbViewEdit, AFormIsMadePlacedAndLoadedInOrder) {
  FakeGrid grid;
  table.OfficeOnly = true;
  std::vector<std::uint8_t> r(kSize);
  table.InitRecord(r.data());
  TRecordEditForm* made = table.OpenEditForm(nullptr, nullptr, 30, 40, r.data(), "");
  ASSERT_EQ(made, table.lastForm.get());
  FakeForm& form = *table.lastForm;
  EXPECT_EQ(form.steps,
            (std::vector<std::string>{"created", "clock", "loaded", "to form", "marked loaded"}));
  EXPECT_EQ(form.left, 40);
  EXPECT_EQ(form.top, 30);
  EXPECT_TRUE(form.IsNew);
  EXPECT_FALSE(form.NumberedOnOpen);
  EXPECT_TRUE(form.shown);
  EXPECT_EQ(form.caption,
            "Edit, database locked, updateded from office only");

  // A grid given to the form opened from it reaches the form's maker.
  const std::int32_t fp = table.Add('A');
  table.OfficeOnly = false;
  ASSERT_NE(table.OpenFromView(&grid, fp, 0, 0), nullptr);
  EXPECT_EQ(table.lastForm->SourceGrid, &grid);
  EXPECT_FALSE(table.lastForm->IsNew);
  EXPECT_TRUE(TdbView::IsLockedByMe(table.lastForm->EditRecord()));
  // No record, no form.
  EXPECT_EQ(table.OpenFromView(&grid, 99, 0, 0), nullptr);
}

TEST_F(DbViewEdit, ANumberedOnOpenRecordIsDroppedOnCancelAndKeptOnSave) {
  table.NumberOnOpen = true;
  std::vector<std::uint8_t> r(kSize);
  table.InitRecord(r.data());
  ASSERT_NE(table.CreateEditFormFor(nullptr, nullptr, 0, 0, r.data(), ""), nullptr);
  FakeForm* form = table.lastForm.get();
  const std::int32_t fp = HeaderRecNo(form->EditRecord());
  ASSERT_GT(fp, 0);
  EXPECT_TRUE(form->NumberedOnOpen);
  EXPECT_EQ(form->steps[1], "append");
  table.CloseEditForm(nullptr, form);
  std::vector<std::uint8_t> back(kSize);
  EXPECT_FALSE(table.GetRecord(fp, back.data()));

  // Saved: stored, stamped, and no longer new.
  table.InitRecord(r.data());
  ASSERT_NE(table.CreateEditFormFor(nullptr, nullptr, 0, 0, r.data(), ""), nullptr);
  form = table.lastForm.get();
  form->changed = true;
  table.SaveFromEditForm(nullptr, form);
  EXPECT_FALSE(form->saveFailed);
  const std::int32_t saved = HeaderRecNo(form->EditRecord());
  ASSERT_TRUE(table.GetRecord(saved, back.data()));
  EXPECT_EQ(back[49], 'X');
  EXPECT_FALSE(form->NumberedOnOpen);
  table.CloseEditForm(nullptr, form);  // nothing is dropped any more
  EXPECT_TRUE(table.GetRecord(saved, back.data()));
}

TEST_F(DbViewEdit, AFormThatDemandsSavingSavesOnCancelAfterItsMessage) {
  const std::int32_t fp = table.Add('A');
  ASSERT_NE(table.OpenEditFormByFp(nullptr, fp, 0, 0, ""), nullptr);
  FakeForm* form = table.lastForm.get();
  form->forceSave = true;
  form->forceMessage = "¦Må lagres¦Must be saved¦¦";
  form->changed = true;
  table.CloseEditForm(nullptr, form);
  ASSERT_EQ(ui.Messages.size(), 1u);
  EXPECT_EQ(ui.Messages[0].text, "¦Må lagres¦Must be saved¦¦");
  std::vector<std::uint8_t> back(kSize);
  ASSERT_TRUE(table.GetRecord(fp, back.data()));
  EXPECT_EQ(back[49], 'X');
}

TEST_F(DbViewEdit, DeletingAsksForEachLineAndHonoursTheChecksAndTheAnswers) {
  const std::int32_t a = table.Add('A'), k = table.Add('K'), b = table.Add('B'),
                     c = table.Add('C');
  FakeGrid grid;
  Fill(grid, {a, k, b, c});
  std::vector<std::pair<std::int32_t, std::int32_t>> called;  // row, fp
  // a: deleted; k: refused locally (asked with Skip and Abort only); b:
  // skipped by the user; c: deleted.
  ui.Answers = {mrOk, mrCancel, mrCancel, mrOk};
  table.DeleteMarked(
      grid,
      [&](void* Data, TLinkView& View, std::int32_t Row, std::int32_t Fp) {
        EXPECT_EQ(Data, &called);
        EXPECT_EQ(&View, &grid);
        called.emplace_back(Row, Fp);
      },
      &called);
  ASSERT_EQ(ui.Messages.size(), 4u);
  EXPECT_EQ(LanString(LanEnglish, ui.Messages[0].text), "Delete 1 of 4 Silos\r\nSilo A");
  EXPECT_EQ(LanString(LanEnglish, ui.Messages[1].text), "Delete 2 of 4 Silos\r\nIn use");
  EXPECT_EQ(ui.Messages[1].buttons, mbCancel | mbAbort);
  EXPECT_EQ(ui.Messages[3].buttons & mbYesToAll, 0u);  // the last line: no "all"
  EXPECT_EQ(called, (std::vector<std::pair<std::int32_t, std::int32_t>>{{0, a}, {2, c}}));
  ASSERT_EQ(grid.lines.Count(), 2);
  EXPECT_EQ(grid.lines.GetFp(0), k);
  EXPECT_EQ(grid.lines.GetFp(1), b);
  std::vector<std::uint8_t> back(kSize);
  EXPECT_FALSE(table.GetRecord(a, back.data()));
  EXPECT_TRUE(table.GetRecord(k, back.data()));
  EXPECT_FALSE(table.GetRecord(c, back.data()));
}

TEST_F(DbViewEdit, YesToAllDeletesTheRestWithoutAskingAndAbortStops) {
  const std::int32_t a = table.Add('A'), k = table.Add('K'), b = table.Add('B');
  FakeGrid grid;
  Fill(grid, {a, k, b});
  int asked = 0;
  TdbView::Forms().AskDelete = [&](const std::string& Caption, const std::string&, std::int32_t Left,
                                   bool) {
    ++asked;
    EXPECT_EQ(Caption, "Delete 1 of 3 Silos");
    EXPECT_EQ(Left, 3);
    return mrYes;
  };
  table.DeleteViewMarked(grid);
  EXPECT_EQ(asked, 1);
  ASSERT_EQ(grid.lines.Count(), 1);  // the line the local check keeps
  EXPECT_EQ(grid.lines.GetFp(0), k);

  // Abort at the first of two lines deletes nothing.
  const std::int32_t d = table.Add('D');
  grid.lines.SelectLine(grid.lines.AddLine("x", d));
  TdbView::Forms().AskDelete = [&](const std::string&, const std::string&, std::int32_t, bool) {
    return mrAbort;
  };
  table.DeleteViewMarked(grid);
  EXPECT_EQ(grid.lines.Count(), 2);
  TdbView::Forms() = TdbView::TEntityForms();

  // Nothing selected: a warning, nothing asked.
  grid.lines.UnselectAll();
  ui.Messages.clear();
  table.DeleteViewMarked(grid);
  ASSERT_EQ(ui.Messages.size(), 1u);
  EXPECT_EQ(LanString(LanEnglish, ui.Messages[0].text), "None selected");
}

TEST_F(DbViewEdit, TheStandardButtonTagsReachTheirHandlers) {
  const std::int32_t fp = table.Add('A');
  FakeGrid grid;
  Fill(grid, {fp});
  struct ViewForm : TEntityViewForm {
    TLinkView* grid;
    TLinkView* ViewGrid() override { return grid; }
  } view;
  view.grid = &grid;
  ui.Answers = {mrOk};
  EXPECT_TRUE(table.ButtonMessage(TdbView::TagDeleteMarked, &view));
  EXPECT_EQ(grid.lines.Count(), 0);
  EXPECT_FALSE(table.ButtonMessage(2500, &view));
}

TEST_F(DbViewEdit, TheBackupFolderEndsWithADelimiterAndIsKeptInItsFile) {
  bool stored = false;
  TdbView::SetBackupPath(work.path() + "/backup", stored);
  EXPECT_TRUE(stored);
  EXPECT_EQ(TdbView::GetBackupPath(), work.path() + "/backup/");
  TConfigFile file(SettingsFolder + "BKPath.CFG", 'R');
  std::string first;
  file.ReadNext(first, "");
  EXPECT_EQ(first, work.path() + "/backup/");
  ResetSharedRunValues();  // the folder kept for the run goes with the test
}
