#pragma once
// The member server of the member-search tests with the right to edit
// members, for the tests of the member edit form: a stored member's form
// opened and shown, and a member read back from the server.

#include <cstdint>
#include <memory>

#include "members/MedlemEdit.h"
#include "records/members/MedlemRecord.h"
#include "members/tests/MedlemSearchFixture.h"

namespace medlemtest {

// The member server where the login may edit members.
class MemberFormServer : public MemberServer {
 protected:
  void SetUp() override {
    MemberServer::SetUp();
    if (HasFatalFailure()) return;
    LoginProfile.Access[TdBMedlem::AccessEditMembers] = true;
  }

  // The shown edit form of the stored member Fp.
  TMedlemEdit* OpenFp(std::int32_t fp) {
    auto* f = dynamic_cast<TMedlemEdit*>(medlem_.OpenEditFormByFp(nullptr, fp, 0, 0, ""));
    EXPECT_NE(f, nullptr);
    if (f) f->ShowForm();
    Settle();
    return f;
  }

  // The member Fp as the server holds it.
  TMedlemRecord Stored(std::int32_t fp) { return AdminSession::Stored<TMedlemRecord>(medlem_, fp); }
};

}  // namespace medlemtest
