// A table class that states its forms in one line: the module's makers
// make them and get the table as its own class; a maker no module set logs
// the wiring mistake under the class's name and tells the user; a table
// that falls back to the plain forms makes those until its module sets a
// maker; a table with an edit form only keeps the plain overview.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/entity/FormMakerSlots.h"
#include "foundation/entity/dBView.h"
#include "foundation/lib/UiBridge.h"
#include "foundation/lib/uLogging.h"
#include "testsupport/TestSupport.h"

namespace {

// Forms that only say who made them.
struct TMadeEdit : TRecordEditForm {
  // Inside the initialiser, By in std::move(By) is the parameter, which hides the member of the
  // same name.
  explicit TMadeEdit(std::string By) : By(std::move(By)) {}
  void* EditRecord() override { return nullptr; }
  bool IsChanged(const void*) override { return false; }
  void FormToRecord(void*) override {}
  std::string By;
};
struct TMadeOverview : TEntityViewForm {
  explicit TMadeOverview(std::string By) : By(std::move(By)) {}
  std::string By;
};

// The quoted name is the one the wiring message is logged under. Kind exists only in this class,
// so a maker that reads it shows that it received a TdBBins and not just a TdbView.
class TdBBins : public TTableForms<TdBBins, "TdBBins"> {
 public:
  TdBBins() : TTableForms(nullptr, "Bins", 100) {}
  std::string Kind = "bins";
};
class TdBCrateLog : public TTableEditForm<TdBCrateLog, "TdBCrateLog"> {
 public:
  TdBCrateLog() : TTableEditForm(nullptr, "CrateLog", 100) {}
};
class TdBShelves : public TTableForms<TdBShelves, "TdBShelves", TUnsetForms::Plain> {
 public:
  TdBShelves() : TTableForms(nullptr, "Shelves", 100) {}
};

// Takes over the form and deletes it on return; By is copied out before that. A null form, which
// is what an unset maker gives, and a form of another class both read as "(none)".
std::string ByOf(TRecordEditForm* Form) {
  std::unique_ptr<TRecordEditForm> owned(Form);
  auto* made = dynamic_cast<TMadeEdit*>(Form);
  return made ? made->By : std::string("(none)");
}
std::string ByOf(TEntityViewForm* Form) {
  std::unique_ptr<TEntityViewForm> owned(Form);
  auto* made = dynamic_cast<TMadeOverview*>(Form);
  return made ? made->By : std::string("(none)");
}

class TableForms : public ::testing::Test {
 protected:
  // The makers in TdbView::Forms() are shared by all tables, so they are saved before the two
  // plain ones replace them. Fresh logs make sure that Logged finds only messages of the current
  // test.
  void SetUp() override {
    FreeSystemLogs();
    CreateSystemLogs();
    SetUiBridge(&ui_);
    saved_ = TdbView::Forms();
    // The plain forms every table has.
    TdbView::Forms().CreateEditForm = [](TdbView& Table, TEntityWindow*, TLinkView*, std::int16_t,
                                         void*, const std::string&) -> TRecordEditForm* {
      return new TMadeEdit("plain " + Table.TableName);
    };
    TdbView::Forms().CreateOverviewForm = [](TdbView& Table, TEntityWindow*, std::int16_t,
                                             std::uint32_t, std::int32_t, std::int32_t,
                                             std::int32_t, const std::string&) -> TEntityViewForm* {
      return new TMadeOverview("plain " + Table.TableName);
    };
  }
  // The makers belong to the classes, not to the table objects, so without these resets one test's
  // maker would still be set in the next, holding references to locals that are gone. The bridge
  // is taken away while ui_ still exists.
  void TearDown() override {
    TdBBins::EditFormMaker().Reset();
    TdBBins::OverviewMaker().Reset();
    TdBCrateLog::EditFormMaker().Reset();
    TdBShelves::EditFormMaker().Reset();
    TdBShelves::OverviewMaker().Reset();
    TdbView::Forms() = saved_;
    SetUiBridge(nullptr);
    FreeSystemLogs();
  }
  static bool Logged(const std::string& Text) {
    return SystemErrorLog->GetMessages().find(Text) != std::string::npos;
  }
  // Of these arguments the 1 reaches the maker as the table number and "Caption" as its caption.
  static TRecordEditForm* Edit(TdbView& Table) {
    return Table.CreateEditForm(nullptr, nullptr, 0, 0, 1, nullptr, "Caption");
  }
  // 1003 is the view type and 1 the record mask; 2, 3 and 4 arrive as L1 to L3.
  static TEntityViewForm* Overview(TdbView& Table) {
    return Table.CreateOverviewForm(nullptr, 1003, 1, 2, 3, 4, "A|B");
  }

  // Members are destroyed only after TearDown has run, so ui_ outlives the pointer given to
  // SetUiBridge.
  testsupport::TempWorkFolder work_;
  TPlainUiBridge ui_;
  TdbView::TEntityForms saved_;
};

TEST_F(TableForms, TheModulesMakersMakeTheFormsWithTheTableAsItsOwnClass) {
  TdBBins bins;
  // Filled by both makers through their reference capture, so each check must come after its own
  // form is made and before the next one overwrites it.
  std::string got;
  TdBBins::EditFormMaker().Set([&](TEntityWindow*, TLinkView*, TdBBins* Table, std::int16_t TableNo,
                                   void*, const std::string& Caption) -> TRecordEditForm* {
    got = Table->Kind + " " + std::to_string(TableNo) + " " + Caption;
    return new TMadeEdit("bins edit");
  });
  TdBBins::OverviewMaker().Set([&](TEntityWindow*, TdBBins* Table, std::int16_t ViewType,
                                   std::uint32_t RecMask, std::int32_t L1, std::int32_t L2,
                                   std::int32_t L3, const std::string& Filter) -> TEntityViewForm* {
    got = Table->Kind + " " + std::to_string(ViewType) + " " + std::to_string(RecMask) + " " +
          std::to_string(L1) + std::to_string(L2) + std::to_string(L3) + " " + Filter;
    return new TMadeOverview("bins overview");
  });
  EXPECT_EQ(ByOf(Edit(bins)), "bins edit");
  EXPECT_EQ(got, "bins 1 Caption");
  EXPECT_EQ(ByOf(Overview(bins)), "bins overview");
  // L1 to L3 are written without spaces between them, hence 234.
  EXPECT_EQ(got, "bins 1003 1 234 A|B");
  EXPECT_TRUE(ui_.Messages.empty());
}

TEST_F(TableForms, WhatATableMakesWhileNoModuleSetItsMakers) {
  TdBBins bins;
  TdBCrateLog log;
  TdBShelves shelves;
  // Each row gives what the two calls should make and which slots should be reported as unset. A
  // null slot means that no message is expected, because the plain form steps in.
  const struct {
    const char* Name;
    TdbView* Table;
    std::string Edit, Overview;
    const char* EditSlot;
    const char* OverviewSlot;
  } cases[] = {
      {"edit form and overview by the module", &bins, "(none)", "(none)",
       "TdBBins::EditFormMaker", "TdBBins::OverviewMaker"},
      {"edit form by the module, the plain overview", &log, "(none)", "plain CrateLog",
       "TdBCrateLog::EditFormMaker", nullptr},
      {"the plain forms until the module sets its own", &shelves, "plain Shelves",
       "plain Shelves", nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Emptied for each row, so that the count below covers just this table's two forms.
    ui_.Messages.clear();
    EXPECT_EQ(ByOf(Edit(*c.Table)), c.Edit);
    EXPECT_EQ(ByOf(Overview(*c.Table)), c.Overview);
    // One message per slot named in the row: 2 for the bins, 1 for the crate log, 0 for the
    // shelves.
    const std::size_t unset = (c.EditSlot ? 1u : 0u) + (c.OverviewSlot ? 1u : 0u);
    EXPECT_EQ(ui_.Messages.size(), unset) << "the user is told once per form not made";
    for (const char* slot : {c.EditSlot, c.OverviewSlot}) {
      if (!slot) continue;
      // The log keeps growing over the rows, but the class name in the slot text tells the tables
      // apart.
      EXPECT_TRUE(Logged(std::string("Wiring: ") + slot + " is not set")) << slot;
    }
  }
  // Set, the plain-form table makes the module's form; reset, the plain one
  // again.
  TdBShelves::EditFormMaker().Set([](TEntityWindow*, TLinkView*, TdBShelves*, std::int16_t, void*,
                                     const std::string&) -> TRecordEditForm* {
    return new TMadeEdit("shelves edit");
  });
  EXPECT_EQ(ByOf(Edit(shelves)), "shelves edit");
  // The two slots are independent: setting the edit form leaves the overview plain.
  EXPECT_EQ(ByOf(Overview(shelves)), "plain Shelves");
  TdBShelves::EditFormMaker().Reset();
  EXPECT_EQ(ByOf(Edit(shelves)), "plain Shelves");
}

}  // namespace
