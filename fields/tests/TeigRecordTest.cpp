// The plot and irrigation records on known bytes: each field is read from
// and written to its place in the record as the server sends it.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fields/MyTeig.h"
#include "records/fields/TeigRecord.h"
#include "records/fields/VatningRecord.h"

namespace {

// Checks that the plot and irrigation records can be laid straight over raw bytes. PutAt and
// PutText build a byte buffer at fixed offsets, which is copied over a record to compare its
// members; GetAt and GetText go the other way, from a filled record back to its bytes. Numbers are
// moved with memcpy because offsets such as 49 are not aligned for their types. The helpers check
// no bounds, so the caller must keep offset and size within the buffer or record. Two further
// tests cover moving a plot to another grower and which plots may merge.
template <class T>
void PutAt(std::vector<std::uint8_t>& Bytes, std::size_t Offset, T Value) {
  std::memcpy(Bytes.data() + Offset, &Value, sizeof Value);
}
void PutText(std::vector<std::uint8_t>& Bytes, std::size_t Offset, const std::string& Text) {
  // A text field is one length byte followed by its characters, so a text can be at most 255 long;
  // the bytes after it keep the fill they had.
  Bytes[Offset] = static_cast<std::uint8_t>(Text.size());
  std::memcpy(Bytes.data() + Offset + 1, Text.data(), Text.size());
}
template <class T>
T GetAt(const void* Record, std::size_t Offset) {
  T v;
  std::memcpy(&v, static_cast<const std::uint8_t*>(Record) + Offset, sizeof v);
  return v;
}
std::string GetText(const void* Record, std::size_t Offset) {
  const auto* p = static_cast<const std::uint8_t*>(Record) + Offset;
  return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
}

TEST(TeigRecord, ReadsEveryFieldAtItsOffset) {
  std::vector<std::uint8_t> bytes(TeigRecordSize, 0xEE);  // reserved bytes stay as sent
  PutAt<std::int32_t>(bytes, 49, 1234);
  PutAt<std::int32_t>(bytes, 53, 77);
  PutText(bytes, 88, "Solbakken");
  PutText(bytes, 149, "Ved elva");
  PutText(bytes, 405, "Lagt 1998");
  PutText(bytes, 661, "Bratt");
  PutAt<std::int32_t>(bytes, 917, 2019);
  PutAt<std::int32_t>(bytes, 921, 1);
  PutAt<std::int32_t>(bytes, 925, 2);
  PutAt<std::int32_t>(bytes, 929, 3);
  PutAt<std::int32_t>(bytes, 933, 4);
  PutAt<double>(bytes, 937, 12.5);
  PutAt<double>(bytes, 945, 10.25);
  PutAt<double>(bytes, 953, 1.75);
  PutAt<double>(bytes, 961, 2345.5);
  PutText(bytes, 1025, "Ola Utleiar");
  PutAt<std::int32_t>(bytes, 1066, 7);
  PutAt<std::int32_t>(bytes, 1070, 45);
  PutAt<std::int32_t>(bytes, 1074, 2030);
  PutAt<std::int32_t>(bytes, 1083, 1800);
  PutAt<std::int32_t>(bytes, 1087, 4624);

  TTeigRecord r;
  // Copies as many bytes as the record type has, so padding between two members would shift the
  // later ones and fail the checks below.
  std::memcpy(&r, bytes.data(), sizeof r);
  EXPECT_EQ(r.MedlemsNr, 1234);
  EXPECT_EQ(r.MedlemFp, 77);
  EXPECT_EQ(r.Navn.get(), "Solbakken");
  EXPECT_EQ(r.Plassering.get(), "Ved elva");
  EXPECT_EQ(r.Grofter.get(), "Lagt 1998");
  EXPECT_EQ(r.Anmerk.get(), "Bratt");
  EXPECT_EQ(r.SistOmarbeidt, 2019);
  EXPECT_EQ(r.Skjaering, 1);
  EXPECT_EQ(r.Sproyting, 2);
  EXPECT_EQ(r.Sproyteutstyr, 3);
  EXPECT_EQ(r.Dekkesystem, 4);
  EXPECT_DOUBLE_EQ(r.TotaltAreal, 12.5);
  EXPECT_DOUBLE_EQ(r.NettoAreal, 10.25);
  EXPECT_DOUBLE_EQ(r.TraktorAreal, 1.75);
  EXPECT_DOUBLE_EQ(r.RadMeter, 2345.5);
  EXPECT_EQ(r.PakterNavn.get(), "Ola Utleiar");
  EXPECT_EQ(r.PakterBruksNr, 7);
  EXPECT_EQ(r.PakterGardsNr, 45);
  EXPECT_EQ(r.PakterTil, 2030);
  EXPECT_EQ(r.AntallPlanter, 1800);
  EXPECT_EQ(r.KommuneNr, 4624);
  // Written back, the record is the bytes it was read from.
  EXPECT_EQ(std::memcmp(&r, bytes.data(), sizeof r), 0);
}

TEST(TeigRecord, WritesEveryFieldAtItsOffset) {
  TTeigRecord r;
  std::memset(&r, 0, sizeof r);
  r.MedlemsNr = 42;
  r.MedlemFp = 9;
  r.Navn.set("Teig");
  r.PakterNavn.set("Kari");
  r.KommuneNr = 1234;
  r.AntallPlanter = 55;
  r.RadMeter = 3.5;
  EXPECT_EQ(GetAt<std::int32_t>(&r, 49), 42);
  EXPECT_EQ(GetAt<std::int32_t>(&r, 53), 9);
  EXPECT_EQ(GetText(&r, 88), "Teig");
  EXPECT_EQ(GetText(&r, 1025), "Kari");
  EXPECT_EQ(GetAt<std::int32_t>(&r, 1087), 1234);
  EXPECT_EQ(GetAt<std::int32_t>(&r, 1083), 55);
  EXPECT_DOUBLE_EQ(GetAt<double>(&r, 961), 3.5);
  // A name longer than 60 characters keeps its first 60.
  r.Navn.set(std::string(70, 'x'));
  // The name field has its length byte at 88 and 60 characters at 89 to 148; the next field starts
  // at 149, so a 61st character would land in it.
  EXPECT_EQ(GetText(&r, 88).size(), 60u);
}

TEST(TeigRecord, MovingToAnotherGrowerSetsTheProducerFlag) {
  TTeigRecord r;
  std::memset(&r, 0, sizeof r);
  TdBTeig::SetProducer(r, 1002, 17);
  EXPECT_EQ(r.MedlemsNr, 1002);
  EXPECT_EQ(r.MedlemFp, 17);
  // The flags share the byte at offset 1, so each is tested with its own mask: the producer flag
  // must be set and the name flag must stay clear.
  EXPECT_EQ(GetAt<std::uint8_t>(&r, 1) & TeigProducerChangedFlag, TeigProducerChangedFlag);
  EXPECT_EQ(GetAt<std::uint8_t>(&r, 1) & TeigNameChangedFlag, 0);
}

TEST(TeigRecord, OnlyPlotsOfOneOwnerMerge) {
  // A merge takes at least two plots, so no owner and a single owner both give false, and one
  // differing owner among three is enough to refuse.
  struct Case {
    std::vector<std::int32_t> owners;
    bool merge;
  } cases[] = {{{}, false},          {{1001}, false},       {{1001, 1001}, true},
               {{1001, 1001, 1001}, true}, {{1001, 1002}, false}, {{1001, 1001, 1002}, false}};
  for (const auto& c : cases) EXPECT_EQ(PlotOwnersAgree(c.owners), c.merge) << c.owners.size();
}

TEST(VatningRecord, KeepsTheMemberRecordNumberBeforeTheMemberNumber) {
  std::vector<std::uint8_t> bytes(VatningRecordSize, 0);
  // The two numbers stand the other way round than in the plot record, which has the member number
  // at 49 and the member record number at 53.
  PutAt<std::int32_t>(bytes, 49, 77);    // member record number
  PutAt<std::int32_t>(bytes, 53, 1234);  // member number
  PutAt<std::int32_t>(bytes, 57, 5);
  PutAt<std::int32_t>(bytes, 61, 46000);
  PutAt<std::int32_t>(bytes, 65, 25);
  PutText(bytes, 69, "Kveldsvanning");
  PutText(bytes, 325, "Solbakken");
  TVatningRecord r;
  std::memcpy(&r, bytes.data(), sizeof r);
  EXPECT_EQ(r.MedlemFp, 77);
  EXPECT_EQ(r.MedlemsNr, 1234);
  EXPECT_EQ(r.TeigFp, 5);
  EXPECT_EQ(r.Dato, 46000);
  EXPECT_EQ(r.MmVann, 25);
  EXPECT_EQ(r.Anmerk.get(), "Kveldsvanning");
  EXPECT_EQ(r.TeigNavn.get(), "Solbakken");
  EXPECT_EQ(std::memcmp(&r, bytes.data(), sizeof r), 0);
  r.Anmerk.set(std::string(300, 'n'));
  // 300 characters are cut to 255, the most one length byte can count; 69 + 1 + 255 = 325, exactly
  // where the plot name starts.
  EXPECT_EQ(GetText(&r, 69).size(), 255u);
  EXPECT_EQ(GetText(&r, 325), "Solbakken") << "a long note stays in its field";
}

}  // namespace
