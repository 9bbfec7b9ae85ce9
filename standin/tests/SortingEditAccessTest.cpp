// What a member's own login may do with sortings on a real StandInServer:
// read its own member's sortings and no other's, and change none (a
// corrected sorting written back, a new one, a deletion are all refused),
// while a staff login saves the same record.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "records/sorting/SorteringRecord.h"
#include "standin/tests/StandInDeliveryTestSupport.h"

namespace {

class SortingEditAccess : public StandInDeliveryTest {
 protected:
  void SetUp() override {
    StandInDeliveryTest::SetUp();
    if (HasFatalFailure()) return;
    sortings_ = admin_->TableNo("Sortering");
    ASSERT_GT(sortings_, 0);
    own_ = AddSorting(memberA_, 1001);
    other_ = AddSorting(memberB_, 1002);
  }

  std::int32_t AddSorting(std::int32_t MemberFp, std::int32_t MemberNr) {
    TSorteringRecord s;
    std::memset(&s, 0, sizeof s);
    s.Header.Flags = 1;
    s.MedlemFp = MemberFp;
    s.MedlemsNr = MemberNr;
    s.Dato = 45000;
    s.Hovedgruppe.set("EPLE");
    s.Utgang[0].PrisGruppeNavn.set("KL1");
    s.Utgang[0].Kg = 500;
    s.KgSortert = 500;
    std::string rec = Bytes(s);
    EXPECT_TRUE(admin_->Write(sortings_, rec, 1));
    return As<TSorteringRecord>(rec).Header.RecNo;
  }

  TSorteringRecord StoredSorting(std::int32_t Fp) {
    std::string rec;
    EXPECT_TRUE(admin_->Read(sortings_, Fp, 0, rec, sizeof(TSorteringRecord)));
    return As<TSorteringRecord>(rec);
  }

  bool DeleteSorting(TStandInTestClient& C, std::int32_t Fp) {
    return C.Request(14, sortings_, [&](TFieldStream& s) {
      s.WriteInt32(Fp);
      s.WriteInt32(3);
      s.WriteByte(0);
      s.WriteByte(0);
      s.WriteByte(0);
      s.WriteText("");
    }) && C.Result > 0;
  }

  std::int32_t sortings_ = 0, own_ = 0, other_ = 0;
};

TEST_F(SortingEditAccess, AMemberReadsOnlyItsOwnSortingsAndChangesNone) {
  auto member = Login("member");
  ASSERT_TRUE(member);
  std::string rec;
  ASSERT_TRUE(member->Read(sortings_, own_, 0, rec, sizeof(TSorteringRecord)));
  EXPECT_EQ(As<TSorteringRecord>(rec).MedlemsNr, 1001);
  std::string otherRec;
  EXPECT_FALSE(member->Read(sortings_, other_, 0, otherRec, sizeof(TSorteringRecord)) &&
               As<TSorteringRecord>(otherRec).MedlemsNr == 1002);
  // A corrected sorting written back is refused and the stored one stays.
  TSorteringRecord changed = As<TSorteringRecord>(rec);
  changed.Utgang[0].Kg = 9999;
  changed.Header.UserCtl |= 4;
  std::string out = Bytes(changed);
  EXPECT_FALSE(member->Write(sortings_, out, 1) && member->Result > 0);
  EXPECT_FLOAT_EQ(StoredSorting(own_).Utgang[0].Kg, 500);
  // Nor a new one, nor a deletion.
  TSorteringRecord fresh = changed;
  fresh.Header.RecNo = 0;
  std::string freshRec = Bytes(fresh);
  EXPECT_FALSE(member->Write(sortings_, freshRec, 1) && As<TSorteringRecord>(freshRec).Header.RecNo > 0);
  EXPECT_FALSE(DeleteSorting(*member, own_));
  EXPECT_TRUE((StoredSorting(own_).Header.Flags & 1) != 0);

  // A member's list of sortings holds its own only.
  const std::vector<std::int32_t> listed = ListFps(*member, sortings_, SorteringView::ListType, 0, "|||||");
  EXPECT_TRUE(std::find(listed.begin(), listed.end(), other_) == listed.end());

  // A staff login saves the same change.
  std::string staffRec = Bytes(changed);
  std::string lockedByAdmin;
  ASSERT_TRUE(admin_->Read(sortings_, own_, 1, lockedByAdmin, sizeof(TSorteringRecord)));
  TSorteringRecord adminCopy = As<TSorteringRecord>(lockedByAdmin);
  adminCopy.Utgang[0].Kg = 9999;
  staffRec = Bytes(adminCopy);
  EXPECT_TRUE(admin_->Write(sortings_, staffRec, 1));
  EXPECT_FLOAT_EQ(StoredSorting(own_).Utgang[0].Kg, 9999);
}

}  // namespace
