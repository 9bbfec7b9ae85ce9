// The packaging records on known bytes, and the weighed-crate functions'
// request and reply forms against a recording peer on loopback: grams
// rounded halves to even, the machine code cut to 30 characters, the time
// with the system's separators, and what each call makes of the answer.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "deliveries/MyDeliveryTables.h"
#include "records/deliveries/DeliveryServerFunctions.h"
#include "records/deliveries/KasseRecords.h"
#include "deliveries/tests/QueryWireFixture.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyTime.h"
#include "foundation/net/dBLink.h"
#include "testsupport/LinkFixture.h"

namespace {

using querywire::TAnswer;
using querywire::TSent;

template <typename T>
void Put(std::string& Raw, std::size_t Offset, T Value) {
  std::memcpy(Raw.data() + Offset, &Value, sizeof Value);
}

void PutStr(std::string& Raw, std::size_t Offset, const std::string& Text) {
  Raw[Offset] = static_cast<char>(Text.size());
  std::memcpy(Raw.data() + Offset + 1, Text.data(), Text.size());
}

// A crate order written byte by byte at the documented offsets reads back
// field by field.
TEST(KasseRecords, ACrateOrderReadsItsFieldsFromTheirOffsets) {
  std::string raw(CrateOrderRecordBytes, '\0');
  Put<std::int32_t>(raw, 4, 31);
  Put<std::int32_t>(raw, 49, 1207);
  Put<std::int32_t>(raw, 53, 88);
  Put<std::int32_t>(raw, 57, 46000);
  Put<std::int32_t>(raw, 61, 46003);
  Put<std::int32_t>(raw, 65, 40);
  Put<std::int32_t>(raw, 69, 35);
  raw[73] = 1;
  PutStr(raw, 74, "KASSE-STOR");
  PutStr(raw, 105, "RUTE 4");
  PutStr(raw, 136, "Berg Kari");
  PutStr(raw, 177, "lager");
  PutStr(raw, 198, std::string(255, 'n'));
  Put<std::int32_t>(raw, 454, 2);

  CrateOrderRecord r;
  std::memcpy(&r, raw.data(), sizeof r);
  EXPECT_EQ(r.Header.RecNo, 31);
  EXPECT_EQ(r.MemberNo, 1207);
  EXPECT_EQ(r.MemberFp, 88);
  EXPECT_EQ(r.Date, 46000);
  EXPECT_EQ(r.HandedOutDate, 46003);
  EXPECT_EQ(r.PiecesWished, 40);
  EXPECT_EQ(r.Pieces, 35);
  EXPECT_EQ(r.Approved, 1);
  EXPECT_EQ(r.Unit.get(), "KASSE-STOR");
  EXPECT_EQ(r.Route.get(), "RUTE 4");
  EXPECT_EQ(r.MemberName.get(), "Berg Kari");
  EXPECT_EQ(r.HandledBy.get(), "lager");
  EXPECT_EQ(r.Note.get(), std::string(255, 'n'));
  EXPECT_EQ(r.Kind, CrateOrderKind::OrderHandedOut);
}

TEST(KasseRecords, AWeighedCrateReadsItsFieldsFromTheirOffsets) {
  std::string raw(WeighedCrateRecordBytes, '\0');
  Put<std::int32_t>(raw, 49, 1234);
  Put<std::int32_t>(raw, 53, 7);
  Put<double>(raw, 57, 46000.5);
  PutStr(raw, 65, "vekt1");
  Put<double>(raw, 106, 18.345);
  PutStr(raw, 114, std::string(40, 'a'));
  raw[155] = 1;

  WeighedCrateRecord r;
  std::memcpy(&r, raw.data(), sizeof r);
  EXPECT_EQ(r.LeveringFp, 1234);
  EXPECT_EQ(r.KasseNr, 7);
  EXPECT_DOUBLE_EQ(r.Tid, 46000.5);
  EXPECT_EQ(r.Bruker.get(), "vekt1");
  EXPECT_DOUBLE_EQ(r.Kg, 18.345);
  EXPECT_EQ(r.Anmerk.get(), std::string(40, 'a'));
  EXPECT_EQ(r.ManuellLagt, 1);
  // The delivery module's name for the same record is one definition.
  static_assert(std::is_same_v<TWeighedCrateFields, WeighedCrateRecord>);
}

class KasseVegdWire : public querywire::TQueryWire {
 protected:
  KasseVegdWire() : TQueryWire(43) {}

  void SetUp() override {
    TQueryWire::SetUp();
    crates_.TableNo = 43;
  }

  TdBKasseVegd crates_{nullptr};
};

// Kg go out as whole grams, rounded to the nearest and halves to even, for
// both the numbered weighings and the crates from their labels.
TEST_F(KasseVegdWire, WeighingsGoOutInGramsRoundedHalvesToEven) {
  const struct {
    double Kg;
    std::int32_t Grams;
  } cases[] = {
      {12.3456, 12346}, {0.0125, 12}, {0.0135, 14}, {18.5, 18500}, {-0.0025, -2}, {0, 0},
  };
  Answer({1, 5, 0, 0});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Kg);
    EXPECT_EQ(crates_.AddWeighing(900, 3, c.Kg), 5);
    TSent s = LastSent();
    EXPECT_EQ(s.Function, KasseVegdFn::AddWeighing);
    EXPECT_EQ(s.I1, 900);
    EXPECT_EQ(s.I2, 3);
    EXPECT_EQ(s.I3, c.Grams);

    EXPECT_EQ(crates_.RegisterCrate(901, 12, c.Kg), 5);
    s = LastSent();
    EXPECT_EQ(s.Function, KasseVegdFn::RegisterCrate);
    EXPECT_EQ(s.I1, 901);
    EXPECT_EQ(s.I2, 12);
    EXPECT_EQ(s.I3, c.Grams);
  }
  // Kg the wire cannot carry are not sent.
  const std::size_t before = Sent().size();
  EXPECT_EQ(crates_.AddWeighing(900, 4, 3.0e6), 0);
  EXPECT_EQ(crates_.RegisterCrate(900, 4, std::nan("")), 0);
  EXPECT_EQ(Sent().size(), before);
}

// A refused transaction gives 0 for every numbered call.
TEST_F(KasseVegdWire, ARefusedTransactionGivesZero) {
  Answer({0, 7, 0, 0});
  EXPECT_EQ(crates_.AddWeighing(900, 1, 1.0), 0);
  EXPECT_EQ(crates_.RegisterCrate(900, 1, 1.0), 0);
  EXPECT_EQ(crates_.RemoveWeighing(900, 1), 0);
  Answer({1, 1, 0, 0});
  EXPECT_EQ(crates_.RemoveWeighing(900, 6), 1);
  const TSent s = LastSent();
  EXPECT_EQ(s.Function, KasseVegdFn::RemoveWeighing);
  EXPECT_EQ(s.I1, 900);
  EXPECT_EQ(s.I2, 6);
}

// FindCrate reads the record number from I1 and the grams from I2.
TEST_F(KasseVegdWire, FindCrateReadsGramsAsKg) {
  const struct {
    TAnswer Reply;
    bool Found;
    double Kg;
    std::int32_t RecNo;
  } cases[] = {
      {{1, 31, 12345, 0}, true, 12.345, 31},
      {{1, 0, 0, 0}, false, 0, 0},   // not weighed
      {{0, 31, 12345, 0}, false, 0, 0},  // refused
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Reply.I1);
    Answer(c.Reply);
    double kg = -1;
    std::int32_t recNo = -1;
    EXPECT_EQ(crates_.FindCrate(900, 14, kg, recNo), c.Found);
    EXPECT_DOUBLE_EQ(kg, c.Kg);
    EXPECT_EQ(recNo, c.RecNo);
    const TSent s = LastSent();
    EXPECT_EQ(s.Function, KasseVegdFn::FindCrate);
    EXPECT_EQ(s.I1, 900);
    EXPECT_EQ(s.I2, 14);
  }
}

// The machine code goes out cut to 30 characters (whole characters, not
// bytes), the time as "dd.mm.yyyy hh:nn" with the system's separators; only
// a reply of 1 counts as done.
TEST_F(KasseVegdWire, SetMachineAndTimeCutsTheMachineAndSendsTheTimeText) {
  const std::string machine30 = "SORTERINGSMASKIN-ØST-123456789";
  ASSERT_EQ(Utf8Length(machine30), 30u);
  const double time = EncodeDayNumber(7, 5, 2024) + (9 * 60 + 5) / 1440.0;
  Answer({1, 1, 0, 0});
  EXPECT_TRUE(crates_.SetMachineAndTime(900, machine30 + "XYZ", time));
  TSent s = LastSent();
  EXPECT_EQ(s.Function, KasseVegdFn::SetMachineAndTime);
  EXPECT_EQ(s.I1, 900);
  EXPECT_EQ(s.S1, machine30);
  EXPECT_EQ(s.S2, DateTimeText(false, time));
  EXPECT_EQ(s.S2.substr(0, 2) + s.S2.substr(3, 2) + s.S2.substr(6, 4) + s.S2.substr(11, 2) +
                s.S2.substr(14, 2),
            "070520240905");

  EXPECT_TRUE(crates_.SetMachineAndTime(900, "SM1", time));
  EXPECT_EQ(LastSent().S1, "SM1");

  Answer({1, 2, 0, 0});
  EXPECT_FALSE(crates_.SetMachineAndTime(900, "SM1", time));
  Answer({0, 1, 0, 0});
  EXPECT_FALSE(crates_.SetMachineAndTime(900, "SM1", time));
}

}  // namespace
