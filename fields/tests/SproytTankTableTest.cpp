// The tank table of a treatment: the fluid split into tanks of the
// sprayer's volume, each tank's share of every product, and at least five
// product columns.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "fields/MySproyt.h"
#include "foundation/entity/MyList.h"

namespace {

std::unique_ptr<TSproytRecord> TankTestRecord(std::int32_t Litres, std::int32_t Tank, float Factor) {
  auto r = std::make_unique<TSproytRecord>();
  std::memset(static_cast<void*>(r.get()), 0, sizeof(TSproytRecord));
  r->LiterVann = Litres;
  r->TankVolum = Tank;
  r->KonsFaktor = Factor;
  r->Middel[0].Navn.set("Captan");
  r->Middel[0].Mengde = 2600;
  r->Middel[1].Navn.set("Delan");
  r->Middel[1].Mengde = 1300;
  return r;
}

std::string TankCell(const TStrFpList& L, int Row, int Col) {
  std::string text = L.GetLineText(Row);
  for (int i = 0; i < Col; ++i) text = text.substr(text.find("\r\n") + 2);
  return text.substr(0, text.find("\r\n"));
}

TEST(SproytTankTable, SplitsTheFluidIntoTanksWithEachProductsShare) {
  auto r = TankTestRecord(1300, 500, 1);
  TStrFpList list;
  TdBSproyt::BuildTankTable(*r, list);
  ASSERT_EQ(list.Count(), 3);
  // Tank, litres, then five product columns (slots 0-4).
  EXPECT_EQ(list.ColumnCount(), 7);
  EXPECT_EQ(list.Column(2)->Title, "Captan");
  const char* litres[] = {"500", "500", "300"};
  const char* captan[] = {"1000", "1000", "600"};
  const char* delan[] = {"500", "500", "300"};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(TankCell(list, i, 0), std::to_string(i + 1));
    EXPECT_EQ(TankCell(list, i, 1), litres[i]);
    EXPECT_EQ(TankCell(list, i, 2), captan[i]);
    EXPECT_EQ(TankCell(list, i, 3), delan[i]);
    EXPECT_EQ(TankCell(list, i, 4), "0");
  }
}

TEST(SproytTankTable, SmallTankFactorAndLateSlots) {
  // A tank volume below 5 counts as 600 l; a factor below 1 counts as 1; a
  // name in slot 7 gives eight product columns.
  auto r = TankTestRecord(1300, 4, 0.5f);
  r->Middel[7].Navn.set("Svovel");
  TStrFpList list;
  TdBSproyt::BuildTankTable(*r, list);
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.ColumnCount(), 10);
  EXPECT_EQ(TankCell(list, 0, 1), "600");
  EXPECT_EQ(TankCell(list, 2, 1), "100");
  // A concentration of 2 halves the fluid but keeps the product amounts.
  auto c = TankTestRecord(1200, 600, 2);
  TdBSproyt::BuildTankTable(*c, list);
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(TankCell(list, 0, 1), "600");
  EXPECT_EQ(TankCell(list, 0, 2), "2600");
  // No fluid: the header only.
  auto e = TankTestRecord(0, 500, 1);
  TdBSproyt::BuildTankTable(*e, list);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.ColumnCount(), 7);
}

TEST(SproytTankTable, RecordTextIsGrowerAndDescriptionCut) {
  auto r = TankTestRecord(0, 0, 1);
  r->MedlemNavn.set("Ola Nordmann");
  r->Tittel.set(std::string(40, 'x'));
  TdBSproyt table;
  std::string text;
  table.GetRecordText(r.get(), text);
  EXPECT_EQ(text, "Ola Nordmann " + std::string(40, 'x'));
  r->MedlemNavn.set(std::string(30, 'n'));
  table.GetRecordText(r.get(), text);
  EXPECT_EQ(text.size(), 71u);
}

}  // namespace
