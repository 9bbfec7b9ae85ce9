// The member module's registration against a real StandInServer: before
// it the member tables make no forms of their own (the wiring mistake is
// logged and the user told that this is not available), after it the
// tables make the module's edit forms and overview, its screens open the
// module's own overviews and the member search is installed; a second call
// changes nothing.

#include <gtest/gtest.h>

#include <QPointer>

#include <memory>
#include <string>
#include <vector>

#include "codes/MyFK.h"
#include "foundation/lib/HookSlot.h"
#include "foundation/lib/uLogging.h"
#include "members/LevForms.h"
#include "members/MedlemEdit.h"
#include "members/MedlemOversikt.h"
#include "members/MemberScreens.h"
#include "members/MyLev.h"
#include "members/MyMedlem.h"
#include "members/MyPerson.h"
#include "members/PersonForms.h"
#include "records/members/LevRecord.h"
#include "records/members/MedlemRecord.h"
#include "records/members/PersonRecord.h"
#include "testsupport/AdminSession.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/forms/udBForm.h"

namespace {

// The screens the member module registers.
const std::vector<std::string> kMemberScreens = {"TMedlemOversikt", "TImportKunde",
                                                 "TImportKundeReknKonto", "TLevOversikt",
                                                 "TPersonOversikt"};

class MemberRegistration : public testsupport::AdminSession {
 protected:
  MemberRegistration() { Language = 2; }

  void AddTables() override {
    TableList.Add(&users_);
    TableList.Add(&fk_);
    TableList.Add(&medlem_);
    TableList.Add(&lev_);
    TableList.Add(&person_);
  }

  void AfterBind() override {
    dBFK = &fk_;
    dBMedlem = &medlem_;
    dBLev = &lev_;
    dBPerson = &person_;
    FreeSystemLogs();
    CreateSystemLogs();
    // As before any registration: no screen, maker or search of the module.
    for (const std::string& name : kMemberScreens) RegisterScreen(name, nullptr);
    TdBMedlem::EditFormMaker().Reset();
    TdBMedlem::OverviewMaker().Reset();
    TdBMedlem::Selector().Reset();
    TdBLev::EditFormMaker().Reset();
    TdBPerson::EditFormMaker().Reset();
  }

  void BeforeClose() override {
    RegisterMembers();  // as the other tests of the program find it
    dBFK = nullptr;
    dBMedlem = nullptr;
    dBLev = nullptr;
    dBPerson = nullptr;
  }

  // The edit form the table makes for a new record.
  template <class TRec>
  std::unique_ptr<TRecordEditForm> EditForm(TdbView& Table) {
    auto record = std::make_unique<TRec>();
    Table.InitRecord(record.get());
    records_.push_back(std::shared_ptr<void>(record.release(), [](void* p) {
      delete static_cast<TRec*>(p);
    }));
    return std::unique_ptr<TRecordEditForm>(Table.CreateEditForm(
        nullptr, nullptr, 0, 0, Table.TableNo, records_.back().get(), ""));
  }

  int NotAvailableMessages() const {
    int n = 0;
    for (const auto& m : ui_.Messages)
      if (m.text == kHookNotAvailableText) ++n;
    return n;
  }

  static bool Logged(const std::string& Text) {
    return SystemErrorLog && SystemErrorLog->GetMessages().find(Text) != std::string::npos;
  }

  TdbView users_{nullptr, "USER", 10313};
  TdBFK fk_{nullptr};
  TdBMedlem medlem_{nullptr};
  TdBLev lev_{nullptr};
  TdBPerson person_{nullptr};
  std::vector<std::shared_ptr<void>> records_;
};

TEST_F(MemberRegistration, WithoutItTheMemberTablesMakeNoFormsAndSaySo) {
  EXPECT_EQ(EditForm<TMedlemRecord>(medlem_), nullptr);
  EXPECT_EQ(std::unique_ptr<TEntityViewForm>(
                medlem_.CreateOverviewForm(nullptr, MedlemView::SearchType, 1, 0, 0, 0, "")),
            nullptr);
  EXPECT_EQ(EditForm<TLevRecord>(lev_), nullptr);
  EXPECT_EQ(EditForm<TPersonRecord>(person_), nullptr);
  EXPECT_EQ(NotAvailableMessages(), 4);
  for (const char* slot : {"TdBMedlem::EditFormMaker", "TdBMedlem::OverviewMaker",
                           "TdBLev::EditFormMaker", "TdBPerson::EditFormMaker"})
    EXPECT_TRUE(Logged(std::string("Wiring: ") + slot + " is not set")) << slot;
  for (const std::string& name : kMemberScreens) EXPECT_FALSE(IsScreenRegistered(name)) << name;
}

TEST_F(MemberRegistration, InstallsTheFormsOfItsTablesItsScreensAndTheMemberSearch) {
  RegisterMembers();
  for (const std::string& name : kMemberScreens) EXPECT_TRUE(IsScreenRegistered(name)) << name;
  EXPECT_TRUE(TdBMedlem::Selector().IsSet());

  // The tables make the module's forms.
  EXPECT_NE(dynamic_cast<TMedlemEdit*>(EditForm<TMedlemRecord>(medlem_).get()), nullptr);
  std::unique_ptr<TEntityViewForm> overview(
      medlem_.CreateOverviewForm(nullptr, MedlemView::SearchType, 1, 0, 0, 0, ""));
  EXPECT_NE(dynamic_cast<TMedlemOversikt*>(overview.get()), nullptr);
  overview.reset();
  EXPECT_NE(dynamic_cast<TLevEdit*>(EditForm<TLevRecord>(lev_).get()), nullptr);
  EXPECT_NE(dynamic_cast<TPersonEdit*>(EditForm<TPersonRecord>(person_).get()), nullptr);

  // The overview screens open the module's own overviews over the
  // program's tables; a second registration keeps them.
  RegisterMembers();
  struct TCase {
    const char* Screen;
    bool (*IsOwn)(QWidget*);
  };
  const TCase cases[] = {
      {"TMedlemOversikt", [](QWidget* w) { return dynamic_cast<TMedlemOversikt*>(w) != nullptr; }},
      {"TLevOversikt", [](QWidget* w) { return dynamic_cast<TLevOversikt*>(w) != nullptr; }},
      {"TPersonOversikt", [](QWidget* w) { return dynamic_cast<TPersonOversikt*>(w) != nullptr; }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Screen);
    QPointer<QWidget> window = OpenScreen(c.Screen, nullptr, TScreenArgs{});
    ASSERT_FALSE(window.isNull());
    EXPECT_TRUE(c.IsOwn(window.data()));
    delete window.data();
  }
  EXPECT_EQ(NotAvailableMessages(), 0);
  EXPECT_FALSE(Logged("Wiring:"));
}

}  // namespace
