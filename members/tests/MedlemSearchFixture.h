#pragma once
// A real stand-in server with the member, code and user tables bound, for
// the tests of the member search, the check lists and the member imports.

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "codes/MyFK.h"
#include "records/codes/FKRecord.h"
#include "foundation/entity/MyList.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyTime.h"
#include "members/MemberScreens.h"
#include "members/MyMedlem.h"
#include "records/members/MedlemRecord.h"
#include "testsupport/AdminSession.h"
#include "testsupport/TestSupport.h"
#include "ui/forms/udBForm.h"

namespace medlemtest {

using testsupport::Settle;

// In bokmål, on 15 March 2026 (UTC), with the user, code and member
// tables bound, the overview forms and the member module's forms
// installed.
class MemberServer : public testsupport::AdminSession {
 protected:
  MemberServer() {
    Language = 1;
  }

  void AddTables() override {
    TableList.Add(&users_);
    UseTable(dBFK, fk_);
    UseTable(dBMedlem, medlem_);
  }

  void AfterBind() override {
    ASSERT_GT(medlem_.TableNo, 0);
    ASSERT_GT(fk_.TableNo, 0);
    ASSERT_GT(users_.TableNo, 0);
    InstallOverviewForms();
    RegisterMembers();
  }


  // A member written through the link; its record number.
  std::int32_t AddMember(std::int32_t nr, const std::string& first, const std::string& last,
                         const std::string& type, bool deactivated = false) {
    auto m = std::make_unique<TMedlemRecord>();
    medlem_.InitRecord(m.get());
    m->MedlemsNr = nr;
    m->ForNavn.set(first);
    m->EtterNavn.set(last);
    m->MedlemType.set(type);
    m->Deaktivert = deactivated ? 1 : 0;
    EXPECT_TRUE(medlem_.WriteRecord(m.get()));
    EXPECT_GT(m->Header.RecNo, 0);
    return m->Header.RecNo;
  }

  // The member with this number as the server holds it; RecNo 0 when none.
  TMedlemRecord Member(std::int32_t nr) {
    auto m = std::make_unique<TMedlemRecord>();
    std::memset(m.get(), 0, sizeof *m);
    std::int32_t fp = 0;
    if (medlem_.FindMedlemFpByNr(nr, fp) && fp > 0) medlem_.GetRecord(fp, m.get());
    return *m;
  }

  // The record numbers of every active member.
  std::vector<std::int32_t> AllMemberFps() {
    TStrFpList list;
    medlem_.RequestList(1, 1, 1, 0, 0, 0, "", list, false);
    std::vector<std::int32_t> fps;
    for (std::int32_t i = 0; i < list.Count(); ++i)
      if (list.GetFp(i) > 0) fps.push_back(list.GetFp(i));
    return fps;
  }

  // A code of the code table written through the link.
  std::int32_t AddCode(const std::string& category, const std::string& code,
                       const std::string& name) {
    TFKRecord r;
    fk_.InitRecord(&r);
    r.Category.set(category);
    r.Code.set(code);
    r.Name.set(name);
    EXPECT_TRUE(fk_.WriteRecord(&r));
    return r.Header.RecNo;
  }

  testsupport::FixedTimeZone zone_{"UTC"};
  testsupport::FixedClock clock_{EncodeDateValue(2026, 3, 15) + 0.5};
  TdbView users_{nullptr, "USER", 10313};
  TdBFK fk_{nullptr};
  TdBMedlem medlem_{nullptr};
};

}  // namespace medlemtest
