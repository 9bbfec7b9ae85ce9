// The item lists of the stand-in over loopback, asked for with the item
// table's view types: the filtered list (a supplier in L3 keeps that
// supplier's items) and the purchase orders' suggestions of the items to
// order from one supplier (view type VareView::SupplierSuggestionType), which
// the client asks for with the supplier in L3 and no filter.

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "records/products/VareRecord.h"
#include "standin/tests/StandInFixture.h"

namespace {

class StandInItemLists : public StandInServerTest {
 protected:
  void SetUp() override {
    StandInServerTest::SetUp();
    admin = Client();
    vare = admin->TableNo("Vare");
    ASSERT_GT(vare, 0);
  }

  // A new item with these suppliers; its record number.
  std::int32_t AddItem(const std::string& Name, std::int32_t Supplier1, std::int32_t Supplier2) {
    std::string rec = NewRecord(sizeof(TVareRecord));
    TVareRecord v;
    std::memcpy(&v, rec.data(), sizeof v);
    v.Navn.set(Name);
    v.Lev1Fp = Supplier1;
    v.Lev2Fp = Supplier2;
    v.NormalLager = 1;  // below normal stock: a suggestion for its suppliers
    std::memcpy(rec.data(), &v, sizeof v);
    EXPECT_TRUE(admin->Write(vare, rec, 1));
    return HeaderOf(rec).RecNo;
  }

  // The record numbers a list of the item table gives.
  std::set<std::int32_t> List(std::int16_t ViewType, std::int32_t Supplier) {
    EXPECT_TRUE(admin->Request(3, vare, [&](TFieldStream& s) {
      s.WriteInt16(ViewType);
      s.WriteInt16(1);
      s.WriteInt32(1);
      s.WriteInt32(0);
      s.WriteInt32(0);
      s.WriteInt32(Supplier);
      s.WriteText("");
    }));
    TListReply l;
    EXPECT_TRUE(l.Read(admin->Reply()));
    std::set<std::int32_t> fps;
    for (const auto& line : l.Lines)
      if (line.Fp > 0) fps.insert(line.Fp);
    return fps;
  }

  std::unique_ptr<TStandInTestClient> admin;
  std::int32_t vare = 0;
};

TEST_F(StandInItemLists, TheSuggestionsForASupplierAreItsItems) {
  const std::int32_t first = AddItem("Kartong", 5, 0);
  const std::int32_t second = AddItem("Lokk", 9, 5);
  const std::int32_t other = AddItem("Pall", 7, 0);

  EXPECT_EQ(List(VareView::ListType, 5), (std::set<std::int32_t>{first, second}));
  EXPECT_EQ(List(VareView::ListType, 0), (std::set<std::int32_t>{first, second, other}));
  // The suggestions keep to the supplier as well (they listed every item).
  EXPECT_EQ(List(VareView::SupplierSuggestionType, 5), (std::set<std::int32_t>{first, second}));
  EXPECT_EQ(List(VareView::SupplierSuggestionType, 7), (std::set<std::int32_t>{other}));
}

}  // namespace
