// A grower's own login on a real StandInServer: the worked-out lists its
// screens open (sorting statistics, quality tests, the spraying journal's
// lists, the field chooser, the sorting overview, the crop per field) come
// with the same columns as the office's, with the grower's own lines and
// never another grower's, whatever grower the request names. And a read
// with lock takes the lock only for a login that may write the record, so
// that a grower looking at his own sorting does not block the office's save.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "records/fields/FeltRecord.h"
#include "records/fields/SproytRecord.h"
#include "foundation/lib/MyTime.h"
#include "records/sorting/ProveRecord.h"
#include "records/sorting/SorteringOverviewViews.h"
#include "records/sorting/SorteringRecord.h"
#include "standin/tests/StandInDeliveryTestSupport.h"

namespace {

const std::int32_t kMlDay = EncodeDayNumber(15, 9, 2025);

class StandInMemberLists : public StandInDeliveryTest {
 protected:
  void SetUp() override {
    StandInDeliveryTest::SetUp();
    if (HasFatalFailure()) return;
    sortings_ = admin_->TableNo("Sortering");
    tests_ = admin_->TableNo("Prove");
    fields_ = admin_->TableNo("Felt");
    sprays_ = admin_->TableNo("SPROYT");
    links_ = admin_->TableNo("SproytLink");
    for (std::int32_t t : {sortings_, tests_, fields_, sprays_, links_}) ASSERT_GT(t, 0);
    today_ = TodayDayNumber();

    // Grower A (the "member" login) and grower B: a field, a delivery from
    // it, a sorting of it, a quality test and a treatment of the field
    // each, told apart by names that only one of them carries.
    fieldA_ = AddField(memberA_, 1001, "AFELT", "AROMA");
    fieldB_ = AddField(memberB_, 1002, "BFELT", "DISCOVERY");
    const std::int32_t deliveryA = AddDelivery(memberA_, "AROMA", fieldA_, 1000, 6.0f);
    const std::int32_t deliveryB = AddDelivery(memberB_, "DISCOVERY", fieldB_, 500, 7.0f);
    sortingA_ = AddSorting(memberA_, 1001, "Aasen", "AROMA", deliveryA, 11, "GRUPPE-A");
    sortingB_ = AddSorting(memberB_, 1002, "Berg", "DISCOVERY", deliveryB, 12, "GRUPPE-B");
    testA_ = AddTest(1001, "Aasen", "SKADE", "Egen-prove", "Skurv");
    AddTest(1002, "Berg", "SORT", "Annen-prove", "Farge");
    treatmentA_ = AddTreatment(memberA_, 1001, "A-sproyting", "ProdA");
    treatmentB_ = AddTreatment(memberB_, 1002, "B-sproyting", "ProdB");
    Link(treatmentA_, fieldA_);
    Link(treatmentB_, fieldB_);
  }

  template <class T>
  static T Blank() {
    T r;
    std::memset(static_cast<void*>(&r), 0, sizeof r);
    r.Header.Flags = 1;
    return r;
  }
  template <class T>
  std::int32_t Put(std::int32_t Table, const T& r) {
    std::string rec = Bytes(r);
    EXPECT_TRUE(admin_->Write(Table, rec, 1));
    return HeaderOf(rec).RecNo;
  }

  std::int32_t AddField(std::int32_t Member, std::int32_t Nr, const char* Name, const char* Sub) {
    auto f = Blank<TFeltRecord>();
    f.MedlemFp = Member;
    f.MedlemsNr = Nr;
    f.FeltNavn.set(Name);
    f.TeigNavn.set(Name);
    f.Hovedgruppe.set("EPLE");
    f.Undergruppe.set(Sub);
    f.PlanteDato = EncodeDayNumber(1, 4, 2015);
    f.AntallTre = 100;
    f.Areal = 2;
    return Put(fields_, f);
  }
  std::int32_t AddDelivery(std::int32_t Member, const char* Sub, std::int32_t Field, double Kg,
                           float Firmness) {
    TLeveringRecord d = Delivery(Member);
    d.Hovedgruppe.set("EPLE");
    d.Undergruppe.set(Sub);
    d.LeveringsDato = kMlDay + 0.3;
    d.KgVegd = Kg;
    d.KgSortert = Kg - 100;
    d.FasthetProdusent = Firmness;
    d.FeltRad[0].FeltFp = Field;
    d.FeltRad[0].Kasser = 2;
    return Store(d);
  }
  std::int32_t AddSorting(std::int32_t Member, std::int32_t Nr, const char* Name, const char* Sub,
                          std::int32_t DeliveryFp, std::int32_t Group, const char* GroupName) {
    auto s = Blank<TSorteringRecord>();
    s.MedlemFp = Member;
    s.MedlemsNr = Nr;
    s.MedlemNavn.set(Name);
    s.Dato = kMlDay;
    s.Hovedgruppe.set("EPLE");
    s.Undergruppe.set(Sub);
    s.KgKlasse1 = 600;
    s.KgKlasse2 = 200;
    s.KgUtkast = 100;
    s.KgSortert = 900;
    s.KgInnveid = 910;
    s.Levering[0].LeveringFp = DeliveryFp;
    s.Utgang[0].PrisGruppe = Group;
    s.Utgang[0].PrisGruppeNavn.set(GroupName);
    s.Utgang[0].Klasse = 1;
    s.Utgang[0].Kg = 600;
    return Put(sortings_, s);
  }
  std::int32_t AddTest(std::int32_t Nr, const char* Name, const char* Type, const char* Title,
                       const char* Category) {
    auto t = Blank<TProveRecord>();
    t.MedlemNr = Nr;
    t.Medlem.set(Name);
    t.DatoProve = kMlDay;
    t.TestGruppe.set(Type);
    t.Tittel.set(Title);
    t.HovedGruppe.set("EPLE");
    t.KgTot = 10;
    t.Linjer[0].Gruppe.set(Category);
    t.Linjer[0].Kg = 1;
    t.Linjer[0].Faktor = 2;
    return Put(tests_, t);
  }
  // Treatments of today, so that "this year's last spraying" counts them.
  std::int32_t AddTreatment(std::int32_t Member, std::int32_t Nr, const char* Title,
                            const char* Product) {
    auto s = Blank<TSproytRecord>();
    s.MedlemFp = Member;
    s.MedlemsNr = Nr;
    s.Tittel.set(Title);
    s.Hovedgruppe.set("EPLE");
    s.Dato = today_;
    s.JobType = SproytType::Plantevern;
    s.HenteFrist = 14;
    s.Middel[0].Navn.set(Product);
    s.Middel[0].Mengde = 10;
    return Put(sprays_, s);
  }
  void Link(std::int32_t Treatment, std::int32_t Field) {
    std::string rec(65, '\0');
    TRecordHeader h{};
    h.Flags = 1;
    h.LinkKey1 = Treatment;
    h.LinkKey2 = Field;
    std::memcpy(rec.data(), &h, sizeof h);
    EXPECT_TRUE(admin_->Write(links_, rec, 1));
  }

  static bool AnyLineHas(const TListReply& List, const std::string& Text) {
    for (const auto& l : List.Lines)
      if (l.Text.find(Text) != std::string::npos) return true;
    return false;
  }

  std::int32_t sortings_ = 0, tests_ = 0, fields_ = 0, sprays_ = 0, links_ = 0;
  std::int32_t today_ = 0;
  std::int32_t fieldA_ = 0, fieldB_ = 0, sortingA_ = 0, sortingB_ = 0, testA_ = 0;
  std::int32_t treatmentA_ = 0, treatmentB_ = 0;
};

TEST_F(StandInMemberLists, AGrowersLoginGetsTheWorkedOutListsWithOnlyItsOwnLines) {
  auto member = Login("member");
  ASSERT_TRUE(member);
  const std::int32_t first = kMlDay - 10, last = kMlDay + 30;
  const std::string bothSortings = std::to_string(sortingA_) + "," + std::to_string(sortingB_);
  struct TCase {
    const char* Name;
    std::int32_t Table;
    std::int16_t Type, No;
    std::string Filter;
    std::int32_t L1, L2, L3;
    const char* Own;    // in a line of grower A's
    const char* Other;  // in a line of grower B's
    // The request names grower B (or a record of his): the grower's login
    // gets no line at all.
    bool AsksOther;
    // The office's answer to the same request shows grower B's line.
    bool OfficeSeesOther;
  };
  const TCase cases[] = {
      {"statistics per producer", members_, 1005, 1003, " ||EPLE|", last, first, 0, "Aasen",
       "Berg", false, true},
      {"statistics per producer of grower B", members_, 1005, 1003, " ||EPLE|", last, first,
       memberB_, "Aasen", "Berg", true, true},
      {"statistics per class", members_, 1006, 1003, " S||EPLE|", last, first, 0, "Aasen", "Berg",
       false, true},
      {"totals per producer", members_, 1007, 1001, " ||EPLE|", last, first, 0, "Aasen", "Berg",
       false, true},
      {"class 1 per main group", members_, 1010, 1001, "", last, first, 0, "Aasen", "Berg", false,
       true},
      {"per sub-group", members_, 1016, 1003, "||EPLE", last, first, 0, "AROMA", "DISCOVERY", false,
       true},
      {"the per-sub-group basis", members_, 1019, 1001, "||EPLE", last, first, 0, "Aasen", "Berg",
       false, true},
      {"firmness per sub-group", deliveries_, 1007, 1, "EPLE", last, first, 0, "AROMA",
       "DISCOVERY", false, true},
      {"firmness of grower B", deliveries_, 1007, 1, "EPLE", last, first, memberB_, "AROMA",
       "DISCOVERY", true, true},
      {"quality test overview", tests_, ProveView::OverviewType, 1, "|||||", last, first, 0,
       "Egen-prove", "Annen-prove", false, true},
      {"quality test overview of grower B",  tests_, ProveView::OverviewType, 1,
       "M=" + std::to_string(memberB_) + "|||||", last, first, 0, "Egen-prove", "Annen-prove", true,
       true},
      {"quality test statistics", tests_, ProveView::StatisticsType, ProveView::StatisticsVariant,
       "|||||", last, first, 0, "SKADE", "SORT", false, true},
      {"a field's treatments", sprays_, 1003, 1, "0", fieldA_, today_ - 5, today_ + 5,
       "A-sproyting", "B-sproyting", false, false},
      {"grower B's field's treatments", sprays_, 1003, 1, "0", fieldB_, today_ - 5, today_ + 5,
       "A-sproyting", "B-sproyting", true, true},
      {"products used", sprays_, 1004, 1, "|", 0, today_ - 5, today_ + 5, "ProdA", "ProdB", false,
       true},
      {"products used by grower B", sprays_, 1004, 1, "|", memberB_, today_ - 5, today_ + 5,
       "ProdA", "ProdB", true, true},
      {"last spraying per field", sprays_, 1005, 1001, "|", memberA_, 0, 0, "AFELT", "BFELT",
       false, false},
      {"grower B's last spraying", sprays_, 1005, 1001, "|", memberB_, 0, 0, "AFELT", "BFELT",
       true, true},
      {"a treatment's fields", links_, 0, 1013, "", treatmentA_, 0, 0, "AFELT", "BFELT", false,
       false},
      {"a treatment's fields with minutes", links_, 0, 1003, "", treatmentA_, 0, 0, "AFELT",
       "BFELT", false, false},
      {"grower B's treatment's fields", links_, 0, 1013, "", treatmentB_, 0, 0, "AFELT", "BFELT",
       true, true},
      {"the field chooser", fields_, FeltView::ListType, 1013, "||", memberA_, 0, 0, "AFELT",
       "BFELT", false, false},
      {"the field chooser of grower B", fields_, FeltView::ListType, 1013, "||", memberB_, 0, 0,
       "AFELT", "BFELT", true, true},
      {"sortings with days in store", sortings_, SorteringView::ListType, SorteringView::DaysView,
       "|||||", 0, first, last, "Aasen", "Berg", false, true},
      {"sortings of grower B with days in store", sortings_, SorteringView::ListType,
       SorteringView::DaysView, "|||||", memberB_, first, last, "Aasen", "Berg", true, true},
      {"summary of chosen sortings", sortings_, SorteringView::SummaryType, SorteringView::Summary,
       bothSortings, 0, 0, 0, "GRUPPE-A", "GRUPPE-B", false, true},
      {"crop per field", members_, FeltView::CropPerFieldType, FeltView::CropPerFieldNo, "|||", 0,
       EncodeDayNumber(1, 1, 2025), EncodeDayNumber(31, 12, 2025), "AFELT", "BFELT", false, true},
      {"crop per field of grower B", members_, FeltView::CropPerFieldType,
       FeltView::CropPerFieldNo, "|||", memberB_, EncodeDayNumber(1, 1, 2025),
       EncodeDayNumber(31, 12, 2025), "AFELT", "BFELT", true, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TListReply office = List(*admin_, c.Table, c.Type, c.No, c.Filter, c.L1, c.L2, c.L3);
    const TListReply own = List(*member, c.Table, c.Type, c.No, c.Filter, c.L1, c.L2, c.L3);
    // The worked-out columns, not the table's plain view.
    ASSERT_FALSE(office.Header.empty());
    EXPECT_EQ(own.Header, office.Header);
    // The office: every grower's lines the request covers.
    EXPECT_EQ(AnyLineHas(office, c.Other), c.OfficeSeesOther);
    if (!c.AsksOther) EXPECT_TRUE(AnyLineHas(office, c.Own));
    // The grower: its own lines, never grower B's.
    EXPECT_FALSE(AnyLineHas(own, c.Other));
    if (c.AsksOther)
      EXPECT_TRUE(own.Lines.empty()) << own.Lines.front().Text;
    else
      EXPECT_TRUE(AnyLineHas(own, c.Own));
  }
}

// A list the office alone works out (the sorting control list) still gives
// a grower's login the plain lines of its own records.
TEST_F(StandInMemberLists, OfficeOnlyListsStayPlainForAGrower) {
  auto member = Login("member");
  ASSERT_TRUE(member);
  const std::int16_t anyCheck = SorteringView::ControlVariantBase;
  const TListReply office =
      List(*admin_, sortings_, SorteringView::ControlType, anyCheck, "||", kMlDay + 1, kMlDay - 1);
  const TListReply own =
      List(*member, sortings_, SorteringView::ControlType, anyCheck, "||", kMlDay + 1, kMlDay - 1);
  EXPECT_NE(own.Header, office.Header);
  std::vector<std::int32_t> fps;
  for (const auto& l : own.Lines)
    if (l.Fp > 0) fps.push_back(l.Fp);  // past the view names' lines
  EXPECT_EQ(fps, std::vector<std::int32_t>{sortingA_});
}

// A read with lock (request 4 mode 1, request 5 with lock) and whether the
// lock was taken: the record comes back either way; the lock only to a
// login that may write the record, and another connection's save is
// refused only while it is held.
TEST_F(StandInMemberLists, ALockIsTakenOnlyByALoginThatMayWriteTheRecord) {
  // The clerk works in the fruit reception and grading, not with fields.
  struct TCase {
    const char* Name;
    const char* Login;
    std::int32_t Table;
    bool Field;  // the record: a field of grower A's, else a sorting of his
    bool ReadNext;
    bool Locks;
  };
  const TCase cases[] = {
      {"grower, own sorting", "member", sortings_, false, false, false},
      {"grower, own sorting, read next", "member", sortings_, false, true, false},
      {"grower, own quality test", "member", tests_, false, false, false},
      {"grower, own field", "member", fields_, true, false, true},
      {"clerk, a sorting", "clerk", sortings_, false, false, true},
      {"clerk without the fields area, a field", "clerk", fields_, true, false, false},
      {"administrator, a sorting", "admin", sortings_, false, true, true},
  };
  auto office = Client();
  ASSERT_TRUE(office);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // A record of its own per case, so that no case holds another's lock.
    std::int32_t fp = 0;
    if (c.Table == fields_)
      fp = AddField(memberA_, 1001, "LOCKFELT", "AROMA");
    else if (c.Table == tests_)
      fp = AddTest(1001, "Aasen", "SKADE", "Laas", "Skurv");
    else
      fp = AddSorting(memberA_, 1001, "Aasen", "AROMA", 0, 11, "GRUPPE-A");
    ASSERT_GT(fp, 0);
    const std::int32_t size = c.Table == fields_   ? static_cast<std::int32_t>(sizeof(TFeltRecord))
                              : c.Table == tests_ ? static_cast<std::int32_t>(sizeof(TProveRecord))
                                                  : static_cast<std::int32_t>(sizeof(TSorteringRecord));
    auto who = Login(c.Login);
    ASSERT_TRUE(who);
    std::string rec(static_cast<std::size_t>(size), '\0');
    if (c.ReadNext) {
      ASSERT_TRUE(who->Request(5, c.Table, [&](TFieldStream& s) {
        s.WriteInt32(fp - 1);
        s.WriteByte(1);
        s.WriteInt32(1);
        s.WriteInt32(size);
      }));
      ASSERT_GT(who->Result, 0);
      std::int32_t next = 0;
      ASSERT_TRUE(who->Reply().ReadInt32(next));
      ASSERT_EQ(next, fp);
      ASSERT_TRUE(who->Reply().ReadBlock(rec.data(), size));
    } else {
      ASSERT_TRUE(who->Read(c.Table, fp, 1, rec, size));
    }
    EXPECT_EQ(HeaderOf(rec).RecNo, fp);
    EXPECT_EQ((static_cast<std::uint8_t>(rec[0]) & 2) != 0, c.Locks) << "the lock flag";
    // The office saves the record meanwhile.
    std::string stored;
    ASSERT_TRUE(office->Read(c.Table, fp, 0, stored, size));
    EXPECT_EQ(office->Write(c.Table, stored, 1), !c.Locks) << "the office's save";
  }
}

// The attached text of a record (request 42 with lock): locked only for a
// login that may write the record, as the text's own write asks.
TEST_F(StandInMemberLists, ATextIsLockedOnlyForALoginThatMayWriteItsRecord) {
  auto member = Login("member");
  auto office = Client();
  ASSERT_TRUE(member);
  ASSERT_TRUE(office);
  auto readText = [](TStandInTestClient& c, std::int32_t key, std::int32_t fp, std::int16_t mode) {
    EXPECT_TRUE(c.Request(42, 0, [&](TFieldStream& s) {
      s.WriteInt16(static_cast<std::int16_t>(key));
      s.WriteInt32(fp);
      s.WriteInt16(mode);
    }));
    std::string rec(static_cast<std::size_t>(c.Reply().Remaining()), '\0');
    c.Reply().ReadBlock(rec.data(), static_cast<std::int64_t>(rec.size()));
    return c.Result > 0 ? rec : std::string();
  };
  auto writeText = [](TStandInTestClient& c, std::string header, const std::string& text) {
    header.resize(49);
    header += text;
    header += '\0';
    EXPECT_TRUE(c.Request(41, 0, [&](TFieldStream& s) {
      s.WriteBlock(header.data(), static_cast<std::int64_t>(header.size()));
    }));
    return c.Result > 0;
  };
  struct TCase {
    const char* Name;
    std::int32_t Table, Fp;
    bool Locks;
  };
  const TCase cases[] = {
      {"the grower's own sorting", sortings_, sortingA_, false},
      {"the grower's own field", fields_, fieldA_, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::int32_t key = c.Table;  // each table's text key is its number
    // The office writes the text (and holds no lock after).
    std::string text = readText(*office, key, c.Fp, 0);
    ASSERT_FALSE(text.empty());
    ASSERT_TRUE(writeText(*office, text, "Merknad"));
    text = readText(*member, key, c.Fp, 1);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(std::string(text.data() + 49), "Merknad");
    EXPECT_EQ((static_cast<std::uint8_t>(text[0]) & 2) != 0, c.Locks) << "the lock flag";
    EXPECT_EQ(writeText(*office, text, "Endret"), !c.Locks) << "the office's text";
  }
}

}  // namespace
