#pragma once
// A real stand-in server with the code table bound, for the tests of the
// code-table screens: codes made as a list makes them, read back from the
// server, and their edit forms opened new or by record number.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "codes/CodeTableForms.h"
#include "codes/CodeScreens.h"
#include "codes/MyFK.h"
#include "records/codes/FKRecord.h"
#include "testsupport/AdminSession.h"
#include "testsupport/TestSupport.h"
#include "ui/grid/MyView.h"

namespace codetabletest {

using testsupport::Settle;

// In UTC, the code table bound and a list to make new codes as a list
// makes them.
class CodeTableFixture : public testsupport::AdminSession {
 protected:
  void AddTables() override { UseTable(dBFK, fk_); }

  void AfterBind() override {
    ASSERT_GT(fk_.TableNo, 0);
    // The code forms and overviews as the program registers them.
    RegisterCodeForms();
    grid_ = std::make_unique<TView>();
  }

  void BeforeClose() override {
    TdBFK::EditFormMaker().Reset();
    TdBFK::CategoryOverviewMaker().Reset();
    grid_.reset();
  }

  // A code stored through the table object, made as a list with Filter
  // makes it, with a master code and a colour number when given.
  std::int32_t AddRecord(const std::string& filter, const std::string& code,
                         const std::string& name, const std::string& master = "",
                         std::int32_t int193 = 0) {
    TFKRecord r;
    fk_.InitRecord(&r);
    EXPECT_TRUE(fk_.InitNewRecord(filter, &r, grid_.get()));
    r.Code.set(code);
    r.Name.set(name);
    if (!master.empty()) r.MasterCode.set(master);
    r.Int193 = int193;
    EXPECT_TRUE(fk_.WriteRecord(&r)) << code;
    return r.Header.RecNo;
  }

  // The code as the server holds it.
  TFKRecord Stored(std::int32_t fp) { return AdminSession::Stored<TFKRecord>(fk_, fp); }

  // The record numbers of every code Code of Category.
  std::vector<std::int32_t> FpsOf(const std::string& category, const std::string& code) {
    std::vector<std::int32_t> out;
    std::int32_t pos = 0;
    TFKRecord r;
    while (fk_.ReadNext(pos, 0, 1, &r))
      if (r.Category.get() == category && r.Code.get() == code) out.push_back(r.Header.RecNo);
    return out;
  }

  // The form of a new code made from a list with this filter; shown when
  // Show is set.
  template <class T = TFKEdit>
  T* NewForm(const std::string& filter, bool show = false) {
    std::vector<std::uint8_t> b(FKRecordSize);
    fk_.InitRecord(b.data());
    EXPECT_TRUE(fk_.InitNewRecord(filter, b.data(), grid_.get()));
    auto* form = dynamic_cast<T*>(fk_.OpenEditForm(nullptr, nullptr, 0, 0, b.data(), ""));
    EXPECT_NE(form, nullptr);
    if (form && show) form->show();
    Settle();
    return form;
  }

  // The shown form of the stored code Fp.
  template <class T = TFKEdit>
  T* EditForm(std::int32_t fp) {
    auto* form = dynamic_cast<T*>(fk_.OpenEditFormByFp(nullptr, fp, 0, 0, ""));
    EXPECT_NE(form, nullptr);
    if (form) form->ShowForm();
    Settle();
    return form;
  }

  testsupport::FixedTimeZone zone_{"UTC"};
  TdBFK fk_{nullptr};
  std::unique_ptr<TView> grid_;
};

}  // namespace codetabletest
