#pragma once
// A real stand-in server with the supplier and contact-person tables
// bound, for the tests of the supplier and person screens.

#include "members/MemberScreens.h"
#include "members/MyLev.h"
#include "members/MyPerson.h"
#include "testsupport/AdminSession.h"

namespace suppliertest {

// The supplier and person tables bound and set as the client's own.
class SupplierFixture : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    UseTable(dBLev, lev_);
    UseTable(dBPerson, person_);
  }

  void AfterBind() override {
    ASSERT_GT(lev_.TableNo, 0);
    ASSERT_GT(person_.TableNo, 0);
    RegisterMembers();
  }


  TdBLev lev_{nullptr};
  TdBPerson person_{nullptr};
};

}  // namespace suppliertest
