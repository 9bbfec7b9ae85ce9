#pragma once
// A real stand-in server with the supplier and contact-person tables
// bound, for the tests of the supplier and person screens.

#include "members/MemberScreens.h"
#include "members/MyLev.h"
#include "members/MyPerson.h"
#include "ui/tests/AdminSession.h"

namespace suppliertest {

// The supplier and person tables bound and set as the client's own.
class SupplierFixture : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    TableList.Add(&lev_);
    TableList.Add(&person_);
  }

  void AfterBind() override {
    ASSERT_GT(lev_.TableNo, 0);
    ASSERT_GT(person_.TableNo, 0);
    dBLev = &lev_;
    dBPerson = &person_;
    RegisterMembers();
  }

  void BeforeClose() override {
    dBLev = nullptr;
    dBPerson = nullptr;
  }

  TdBLev lev_{nullptr};
  TdBPerson person_{nullptr};
};

}  // namespace suppliertest
