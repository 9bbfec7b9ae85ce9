// The rules of distributing an order among the sub-packers: the rows from
// the sub-packer list, the announced deliveries matched by GLN, which rows
// may be edited, the delivery date and the fields of an announcement.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "foundation/entity/MyList.h"
#include "foundation/lib/MyLan.h"
#include "orders/UnderpakkeriCalc.h"
#include "records/deliveries/LeveringDeskRecord.h"
#include "records/shell/UserRecord.h"
#include "testsupport/AdminSession.h"

namespace {

// Builds the text of one list line, its cells parted by CR LF, as the tests pass it to
// UnderpakkeriRowsOf and MatchAnnouncedDeliveries. The first turns user lines into rows, and the
// second fills in the delivery with the same GLN. The flag, and not a test for an empty line,
// decides on the separator, so empty cells keep their place: "Uten GLN", "", "43" gives two
// separators in a row, and 43 stays the third cell.
std::string Cells(std::initializer_list<const char*> Texts) {
  std::string line;
  bool first = true;
  for (const char* t : Texts) {
    if (!first) line += "\r\n";
    line += t;
    first = false;
  }
  return line;
}

TEST(UnderpakkeriRows, RowsAreMatchedToAnnouncedDeliveriesByGln) {
  TStrFpList users;
  // The cells are name, GLN and member, and the number after them becomes the row's UserFp. The
  // four users cover a shared GLN, a missing GLN and a missing member.
  users.AddLine(Cells({"Vestpakk", "7080001234567", "41"}), 501);
  users.AddLine(Cells({"Vestpakk 2", "7080001234567", "42"}), 502);
  users.AddLine(Cells({"Uten GLN", "", "43"}), 503);
  users.AddLine(Cells({"Uten medlem", "7080009999999", "0"}), 504);
  std::vector<TUnderpakkeriRow> rows = UnderpakkeriRowsOf(users);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].UserFp, 501);
  EXPECT_EQ(rows[0].Name, "Vestpakk");
  EXPECT_EQ(rows[0].Gln, 7080001234567LL);
  EXPECT_EQ(rows[0].MemberFp, 41);
  EXPECT_EQ(rows[2].Gln, 0);

  TStrFpList deliveries;
  deliveries.AddLine(Cells({"880", "25", "EPLE", "AROMA", "KASSE", "7080001234567", "fra lager 2"}), 9001);
  // Has no GLN, just like the third user. The two blanks must not count as a match, or this
  // delivery would land on every sub-packer without a GLN.
  deliveries.AddLine(Cells({"881", "10", "EPLE", "AROMA", "KASSE", "", "x"}), 9002);
  MatchAnnouncedDeliveries(rows, deliveries);
  // Both sub-packers of that GLN show its delivery.
  for (int i : {0, 1}) {
    EXPECT_EQ(rows[i].DeliveryFp, 9001) << i;
    EXPECT_EQ(rows[i].DeliveryNo, 880) << i;
    EXPECT_EQ(rows[i].Quantity, 25) << i;
    EXPECT_EQ(rows[i].Note, "fra lager 2") << i;
  }
  EXPECT_EQ(rows[2].DeliveryFp, 0);
  EXPECT_EQ(rows[3].DeliveryFp, 0);

  // A row needs both a GLN and a member to be editable. The third has a member but no GLN, the
  // fourth a GLN but member 0, and each gets its own warning.
  EXPECT_TRUE(UnderpakkeriRowEditable(rows[0]));
  EXPECT_FALSE(UnderpakkeriRowEditable(rows[2]));
  EXPECT_FALSE(UnderpakkeriRowEditable(rows[3]));
  EXPECT_EQ(UnderpakkeriRowWarning(rows[0], 2), "");
  EXPECT_EQ(UnderpakkeriRowWarning(rows[2], 2), "GLN missing");
  EXPECT_EQ(UnderpakkeriRowWarning(rows[3], 2), "Not a producer, ");
}

// A date is used only when it is large enough to be a real one: 999.9 is passed over and 1000 is
// taken. The send date wins over the planned date, and the time passed in, 47000, is used when
// neither will do. The chosen date keeps its fraction, the time of day, as 45990.25 shows.
TEST(UnderpakkeriRows, DeliveryDateFallsBackFromSendDateToPlannedDateToNow) {
  struct {
    double Send, Planned, Expected;
  } cases[] = {
      {46000.5, 45990, 46000.5},
      {999.9, 45990.25, 45990.25},
      {0, 999, 47000},
      {1000, 0, 1000},
  };
  for (const auto& c : cases) {
    TBestillingRecord o{};
    o.SendesDato = c.Send;
    o.LeveringsDato = c.Planned;
    EXPECT_DOUBLE_EQ(UnderpakkeriDeliveryDate(o, 47000), c.Expected) << c.Send << " " << c.Planned;
  }
}

TEST(UnderpakkeriRows, ANewAnnouncementCarriesTheOrderMemberAndQuantities) {
  TAnnouncement a;
  a.Date = 46000.5;
  a.Unit = "KASSE";
  a.MainGroup = "EPLE";
  a.SubGroup = "AROMA";
  a.SalesOrg = "VEST";
  a.Note = "fra lager 2";
  // This text ends up in the internal note of the delivery, where the last two checks look for its
  // beginning and for the order and user named in it.
  a.Origin = UnderpakkeriOriginText(46000.5, "PO-17", "Kari");
  a.User = "Kari";
  a.KgPerUnit = 12.5;
  a.PackedAtHome = true;
  a.Quantity = 8;
  a.Gln = 7080001234567LL;
  TBestillingRecord order{};
  order.Header.RecNo = 321;
  auto member = std::make_unique<TMedlemRecord>();
  member->Header.RecNo = 41;
  member->MedlemsNr = 1041;
  member->EtterNavn.set("Vestpakk");
  member->ForNavn.set("AS");
  auto d = std::make_unique<TLeveringRecord>();
  // The record starts as zero bytes throughout, so a field that differs from zero afterwards was
  // set by the call under test.
  std::memset(static_cast<void*>(d.get()), 0, sizeof *d);
  FillNewAnnouncement(*d, a, order, *member);
  // The name is put together with the last name first and one blank between.
  EXPECT_EQ(d->ProdusentNavn.get(), "Vestpakk AS");
  EXPECT_EQ(d->MedlemFp, 41);
  EXPECT_EQ(d->MedlemNr, 1041);
  EXPECT_EQ(d->PakkeriGLN, 7080001234567LL);
  EXPECT_DOUBLE_EQ(d->AntKasser, 8);
  // The weight is the quantity times the weight of a unit, 8 * 12.5 = 100. As the goods are packed
  // at home, the same quantity and weight also count as lying with the producer.
  EXPECT_DOUBLE_EQ(d->KgEstimert, 100);
  EXPECT_DOUBLE_EQ(d->KasserHosProdusent, 8);
  EXPECT_DOUBLE_EQ(d->KgHosProdusent, 100);
  EXPECT_EQ(d->HjemmePakket, 1);
  EXPECT_EQ(d->BestillingFp, 321);
  // The order is no production year, and a production year set on the
  // announcement leaves its order in place.
  EXPECT_EQ(LeveringProdYearDay(*d), 0);
  SetLeveringProdYearDay(*d, 45565);
  EXPECT_EQ(d->BestillingFp, 321);
  EXPECT_EQ(LeveringProdYearDay(*d), 45565);
  EXPECT_EQ(LeveringVareBookFp(*d), 0);
  // rfind with start 0 can match only at the very beginning, so this checks that the note starts
  // with "Lev: ".
  EXPECT_EQ(d->InternNotat.get().rfind("Lev: ", 0), 0u);
  EXPECT_NE(d->InternNotat.get().find(". Fordelt fra bestilling PO-17 av Kari"), std::string::npos);
}

// The sub-packer list of the server, read as the distribution form reads
// it: only users marked as sub-packer, with GLN and member.
class UnderpakkeriList : public testsupport::AdminSession {
 protected:
  void AddTables() override { TableList.Add(&users_); }
  // InitRecord comes first, so that it can't wipe the fields set after it. The returned record
  // number is the one given by the write, and the test expects it back as UserFp.
  std::int32_t AddUser(const char* Name, bool SubPacker, std::int64_t Gln, std::int32_t MemberFp) {
    auto u = std::make_unique<TUserRecord>();
    users_.InitRecord(u.get());
    u->Name.set(Name);
    u->Code.set(Name);
    u->Level = 3;
    u->IsSubPacker = SubPacker ? 1 : 0;
    u->GLN = Gln;
    u->MemberRecNo = MemberFp;
    EXPECT_TRUE(users_.WriteRecord(u.get()));
    return u->Header.RecNo;
  }
  // A plain view of the USER table, told its record size here. The list keeps its address, so it
  // has to be a member that lives as long as the session.
  TdbView users_{nullptr, "USER", static_cast<std::int32_t>(UserRecordSize)};
};

TEST_F(UnderpakkeriList, TheServerListsTheSubPackersWithGlnAndMember) {
  const std::int32_t vest = AddUser("Vestpakk", true, 7080001234567LL, 41);
  AddUser("Kontoret", false, 0, 0);
  const std::int32_t nord = AddUser("Nordpakk", true, 0, 0);
  TStrFpList lines;
  ASSERT_TRUE(users_.RequestList(1002, 1003, 1, 0, 1, 0, "S", lines, false));
  const std::vector<TUnderpakkeriRow> rows = UnderpakkeriRowsOf(lines);
  // Only the mark decides who is listed. Kontoret is not marked and is left out, while Nordpakk
  // comes along without GLN or member, with both as 0.
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].UserFp, vest);
  EXPECT_EQ(rows[0].Name, "Vestpakk");
  EXPECT_EQ(rows[0].Gln, 7080001234567LL);
  EXPECT_EQ(rows[0].MemberFp, 41);
  EXPECT_EQ(rows[1].UserFp, nord);
  EXPECT_EQ(rows[1].Gln, 0);
  EXPECT_EQ(rows[1].MemberFp, 0);
}

// A new announcement of a producer: the producer's fields always; the
// last delivery's fields and the next number only with a stored last
// delivery.
TEST(UnderpakkeriRows, ANewAnnouncementTakesTheLastDeliveryOnlyWhenThereIsOne) {
  auto producer = std::make_unique<TMedlemRecord>();
  std::memset(static_cast<void*>(producer.get()), 0, sizeof *producer);
  producer->Header.RecNo = 77;
  producer->MedlemsNr = 4711;
  producer->EtterNavn.set("Hansen");
  producer->ForNavn.set("Per");
  producer->SalgsOrg.set("BRIM");
  auto last = std::make_unique<TLeveringRecord>();
  std::memset(static_cast<void*>(last.get()), 0, sizeof *last);
  last->Enhet.set("KASSE12");
  last->Hovedgruppe.set("EPLE");
  last->VareKode.set("EPL-AR");
  last->AntKasser = 40;
  last->PrisGruppe1Andel = 60;
  const struct {
    std::int32_t LastFp;
    bool Copied;
  } cases[] = {{0, false}, {12, true}};
  // Both rounds pass the same filled last delivery, and only its record number differs. With 0 it
  // counts as not stored and nothing is taken from it, not even the next number 8. With 12 the
  // unit, group and item code are copied and the number is used.
  for (const auto& k : cases) {
    SCOPED_TRACE(k.LastFp);
    last->Header.RecNo = k.LastFp;
    auto d = std::make_unique<TLeveringRecord>();
    std::memset(static_cast<void*>(d.get()), 0, sizeof *d);
    FillAnnouncementFromProducer(*d, *producer, "Ola Kontor", 46000, last.get(), 8);
    EXPECT_EQ(d->ProdusentNavn.get(), "Hansen Per");
    EXPECT_EQ(d->MedlemFp, 77);
    EXPECT_EQ(d->MedlemNr, 4711);
    EXPECT_EQ(d->SalgsOrg.get(), "BRIM");
    EXPECT_EQ(d->RegistrertAv.get(), "Ola Kontor");
    EXPECT_DOUBLE_EQ(d->LeveringsDato, 46000);
    EXPECT_EQ(d->LeveringNr, k.Copied ? 8 : 0);
    EXPECT_EQ(d->Enhet.get(), k.Copied ? "KASSE12" : "");
    EXPECT_EQ(d->Hovedgruppe.get(), k.Copied ? "EPLE" : "");
    EXPECT_EQ(d->VareKode.get(), k.Copied ? "EPL-AR" : "");
    // The share is not copied: the last delivery has 60, but the new one starts with the whole 100
    // in the first price group.
    EXPECT_FLOAT_EQ(d->PrisGruppe1Andel, k.Copied ? 100.0f : 0.0f);
    // The quantity is the new announcement's own.
    EXPECT_DOUBLE_EQ(d->AntKasser, 0);
  }
}

}  // namespace
