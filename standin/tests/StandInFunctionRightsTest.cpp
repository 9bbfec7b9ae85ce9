// The server functions keep the rights the records keep, tried as outside
// clients would against a real stand-in server: a member's login (level 5,
// so only ownership stops it), a customer's login (a member login whose
// member's type holds "KUNDE"), a staff login at level 0 and one at level 3
// without access areas, each against another member's records and the
// writes and locks the functions make. What a login is entitled to is still
// served: staff read every member's figures, and a clerk with the areas of
// the work (and the administrator) runs the functions that write.

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <thread>
#include <tuple>

#include "records/deliveries/DeliveryServerFunctions.h"
#include "records/deliveries/LeveringRecord.h"
#include "records/deliveries/LeveringVegdRecord.h"
#include "records/deliveries/SiloInnUtRecord.h"
#include "records/deliveries/SiloRecord.h"
#include "records/fields/FeltRecord.h"
#include "records/fields/SproytRecord.h"
#include "records/fields/TeigRecord.h"
#include "records/members/MedlemRecord.h"
#include "records/orders/BestillingRecord.h"
#include "records/orders/FakturaRecord.h"
#include "records/products/VareRecord.h"
#include "records/settlement/AvreknRecords.h"
#include "records/settlement/PaymentRecord.h"
#include "records/shell/MyUser.h"
#include "foundation/lib/MyString.h"
#include "records/shell/ServerFunctions.h"
#include "records/sorting/SorteringRecord.h"
#include "standin/FunctionRegistry.h"
#include "standin/RecordHooks.h"
#include "standin/Rights.h"
#include "standin/Store.h"
#include "standin/TableCatalog.h"
#include "standin/tests/StandInFixture.h"

namespace {

// The four logins every case runs as.
const char* const kLogins[] = {"member", "customer", "level0", "level3"};

class FunctionRights : public StandInServerTest {
 protected:
  void SetUp() override {
    StandInServerTest::SetUp();
    admin_ = Client();
    for (const char* t : {"USER", "Medlem", "Levering", "Sortering", "Payment", "Teig", "Felt",
                          "SPROYT", "SproytLink", "Silo", "SiloInnUt", "LeveringVegd", "Faktura",
                          "Bestilling", "Vare"})
      tables_[t] = admin_->TableNo(t);
    for (const auto& [name, no] : tables_) ASSERT_GT(no, 0) << name;

    memberA_ = AddMember(1001, "Aasen", "");
    memberB_ = AddMember(1002, "Berg", "");
    customer_ = AddMember(2001, "Kjøpesenteret", "KUNDE");
    AddShapedUser("member", "pw-member", 5, [&](TUserRecord& u) {
      u.LoginKind = LoginKindMember;
      u.LoginMemberRecNo = memberA_;
    });
    AddShapedUser("customer", "pw-customer", 5, [&](TUserRecord& u) {
      u.LoginKind = LoginKindMember;
      u.LoginMemberRecNo = customer_;
    });
    AddShapedUser("level0", "pw-level0", 0, [](TUserRecord&) {});
    AddShapedUser("level3", "pw-level3", 3, [](TUserRecord&) {});
    // The office's own users of the screens that write: fruit reception and
    // sorting 1 and 2, treatments, payment, invoicing.
    AddShapedUser("clerk", "pw-clerk", 5,
                  [](TUserRecord& u) { u.Access.set(AccessAreas({2, 9, 14, 15, 33, 37})); });

    // Member B's records, which no other member's login may reach.
    deliveryB_ = AddDelivery(memberB_, 812);
    TSorteringRecord s = NewActiveRecord<TSorteringRecord>();
    s.MedlemFp = memberB_;
    s.Dato = 45000;
    s.Hovedgruppe.set("EPLE");
    s.Levering[0].LeveringFp = deliveryB_;
    s.Levering[0].Kg = 812;
    s.KgInnveid = 812;
    s.KgSortert = 777;
    s.Godkjent = 1;
    s.RegistrertAv.set("Bjørn");
    sortingB_ = Store("Sortering", s);
    paymentB_ = AddPayment(memberB_, 1002, "Berg", 5000);
    plotB_ = AddPlot(memberB_);
    // Drip water 2 l per metre of row an hour over 1,000 trees 1.5 m apart.
    fieldB_ = AddField(memberB_, plotB_, 2);

    // Member A's own records.
    deliveryA_ = AddDelivery(memberA_, 300);
    paymentA_ = AddPayment(memberA_, 1001, "Aasen", 0);
    plotA_ = AddPlot(memberA_);
    fieldA_ = AddField(memberA_, plotA_, 0);
    TSproytRecord t = NewActiveRecord<TSproytRecord>();
    t.MedlemFp = memberA_;
    t.Dato = Today();
    treatmentA_ = Store("SPROYT", t);
    t.MedlemFp = memberB_;
    treatmentB_ = Store("SPROYT", t);
    // A link of A's treatment to B's field, as only the office could make.
    std::string link = LinkRecord(treatmentA_, fieldB_, 60);
    ASSERT_TRUE(admin_->Write(tables_["SproytLink"], link, 1));
    linkAB_ = HeaderOf(link).RecNo;

    // A silo holding B's fruit.
    TSiloRecord silo = NewActiveRecord<TSiloRecord>();
    silo.Navn.set("Silo 1");
    silo_ = Store("Silo", silo);
    TSiloInnUtRecord m = NewActiveRecord<TSiloInnUtRecord>();
    m.SiloFp = silo_;
    m.LeveringFp = deliveryB_;
    m.MedlemFp = memberB_;
    m.KgInn = m.KgIgjen = 400;
    m.DatoInn = Today();
    movement_ = Store("SiloInnUt", m);

    // An invoice with an order whose VAT differs from its item's.
    TVareRecord item = NewActiveRecord<TVareRecord>();
    item.MvaProsent = 25;
    item_ = Store("Vare", item);
    TFakturaRecord inv = NewActiveRecord<TFakturaRecord>();
    invoice_ = Store("Faktura", inv);
    TBestillingRecord o = NewActiveRecord<TBestillingRecord>();
    o.MedlemFp = memberB_;
    o.VareFp = item_;
    o.FakturaFp = invoice_;
    o.Belop = 100;
    o.MvaProsent = 15;
    order_ = Store("Bestilling", o);
  }

  static std::int32_t Today() {
    return static_cast<std::int32_t>(std::chrono::duration_cast<std::chrono::hours>(
                                         std::chrono::system_clock::now().time_since_epoch())
                                         .count() /
                                     24) +
           25569;
  }

  std::unique_ptr<TStandInTestClient> Login(const std::string& code) {
    if (code == "admin") return Client();
    return Client(code, "pw-" + code);
  }

  std::int32_t AddMember(std::int32_t nr, const std::string& name, const std::string& type) {
    TMedlemRecord m = NewActiveRecord<TMedlemRecord>();
    m.MedlemsNr = nr;
    m.EtterNavn.set(name);
    m.MedlemType.set(type);
    return Store("Medlem", m);
  }

  std::int32_t AddDelivery(std::int32_t member, double kg) {
    TLeveringRecord d = NewActiveRecord<TLeveringRecord>();
    d.MedlemFp = member;
    d.KgVegd = kg;
    d.Hovedgruppe.set("EPLE");
    return Store("Levering", d);
  }
  std::int32_t AddPayment(std::int32_t member, std::int32_t nr, const std::string& name,
                          double advance) {
    TPaymentRecord p = NewActiveRecord<TPaymentRecord>();
    p.MedlemFp = member;
    p.MedlemNr = nr;
    p.Navn.set(name);
    p.Dato = 45001;
    p.PaymentType = PaymentKind::Advance;
    p.AKontoUtBetalt = advance;
    return Store("Payment", p);
  }
  std::int32_t AddPlot(std::int32_t member) {
    TTeigRecord t = NewActiveRecord<TTeigRecord>();
    t.MedlemFp = member;
    return Store("Teig", t);
  }
  std::int32_t AddField(std::int32_t member, std::int32_t plot, double dripWater) {
    TFeltRecord f = NewActiveRecord<TFeltRecord>();
    f.MedlemFp = member;
    f.TeigFp = plot;
    f.AntallTre = 1000;
    f.TreAvstand = 1.5;
    f.Dryppvanning = dripWater;
    return Store("Felt", f);
  }

  // A treatment link as stored: the treatment and the field in its header.
  static std::string LinkRecord(std::int32_t treatment, std::int32_t field, std::int32_t minutes) {
    TSproytLinkRecord l = NewActiveRecord<TSproytLinkRecord>();
    l.Header.LinkKey1 = treatment;
    l.Header.LinkKey2 = field;
    l.Minutter = minutes;
    return RecordBytes(l);
  }

  template <class T>
  std::int32_t Store(const std::string& table, const T& r) {
    std::string rec = RecordBytes(r);
    EXPECT_TRUE(admin_->Write(tables_[table], rec, 1)) << table;
    return HeaderOf(rec).RecNo;
  }

  template <class T>
  T Stored(const std::string& table, std::int32_t fp) {
    std::string rec;
    EXPECT_TRUE(admin_->Read(tables_[table], fp, 0, rec, sizeof(T))) << table << " " << fp;
    return RecordAs<T>(rec);
  }

  // The active records of a table, as the administrator reads them.
  std::int32_t Count(const std::string& table, std::int32_t size) {
    std::int32_t n = 0;
    for (std::int32_t fp = 1; fp <= 200; ++fp) {
      std::string rec;
      if (admin_->Read(tables_[table], fp, 0, rec, size) && (rec[0] & 1)) ++n;
    }
    return n;
  }

  // A query (request 55) on a table; its result.
  std::int32_t Ask(TStandInTestClient& c, const std::string& table, std::int16_t fn,
                   TStandInTestClient::TQuery& q) {
    EXPECT_TRUE(c.Query(table.empty() ? 0 : tables_[table], fn, q));
    return c.Result;
  }

  // A buffer query (request 59) with the record I1; its result, the
  // buffer back.
  std::int32_t AskBuffer(TStandInTestClient& c, const std::string& table, std::int16_t fn,
                         std::int32_t i1, std::string& buffer) {
    TStandInTestClient::TBufferQuery q;
    q.I1 = i1;
    q.Buffer = buffer;
    EXPECT_TRUE(c.BufferQuery(tables_[table], fn, q));
    buffer = q.Buffer;
    return c.Result;
  }

  std::unique_ptr<TStandInTestClient> admin_;
  std::map<std::string, std::int32_t> tables_;
  std::int32_t memberA_ = 0, memberB_ = 0, customer_ = 0;
  std::int32_t deliveryA_ = 0, deliveryB_ = 0, sortingB_ = 0, paymentA_ = 0, paymentB_ = 0;
  std::int32_t plotA_ = 0, plotB_ = 0, fieldA_ = 0, fieldB_ = 0, treatmentA_ = 0, treatmentB_ = 0;
  std::int32_t linkAB_ = 0;
  std::int32_t silo_ = 0, movement_ = 0, item_ = 0, invoice_ = 0, order_ = 0;
};

// ---------------------------------------------------------------------------
// Reads: what another member's records hold reaches no member's or
// customer's login through a function; staff read every member's figures.

TEST_F(FunctionRights, FunctionsAnswerAnOutsideLoginOnlyAboutRecordsItMayRead) {
  struct TCase {
    const char* finding;
    // What the login learns of member B; empty when nothing.
    std::function<std::string(TStandInTestClient&)> ask;
    // What the administrator learns of the same records the proper way
    // (empty: by ask itself).
    std::function<std::string(TStandInTestClient&)> control = nullptr;
  };
  const TCase cases[] = {
      {"the result block of B's delivery",
       [&](TStandInTestClient& c) {
         std::string block(sizeof(TLeveringResultBlock), '\0');
         if (AskBuffer(c, "Medlem", MedlemFn::LeveringResultBlock, deliveryB_, block) != 1)
           return std::string();
         const auto r = RecordAs<TLeveringResultBlock>(block);
         return r.KgLevert == 0 && r.KgSortert == 0
                    ? std::string()
                    : std::to_string(r.KgLevert) + "/" + std::to_string(r.KgSortert);
       }},
      {"the sorted kg of B's delivery",
       [&](TStandInTestClient& c) {
         TStandInTestClient::TQuery q;
         q.I1 = deliveryB_;
         if (Ask(c, "Sortering", SorteringFn::SortedKg, q) != 1 || q.I1 == 0) return std::string();
         return std::to_string(q.I1);
       }},
      {"the approval and registrar of B's sorting",
       [&](TStandInTestClient& c) {
         TStandInTestClient::TQuery q;
         q.I1 = sortingB_;
         if (Ask(c, "Sortering", SorteringFn::Extras, q) != 1 || q.I1 != 1) return std::string();
         return q.S2;
       }},
      {"B's payment's line through A's own payment",
       [&](TStandInTestClient& c) {
         TStandInTestClient::TQuery q;
         q.I1 = paymentA_;
         q.I2 = paymentB_;
         if (Ask(c, "Payment", PaymentFn::RefreshCodes, q) != 1) return std::string();
         return q.S1.find("Berg") != std::string::npos ? q.S1 : std::string();
       },
       [&](TStandInTestClient& c) {
         TStandInTestClient::TQuery q;
         q.I1 = paymentB_;
         q.I2 = PaymentView::AdvanceHeader;
         if (Ask(c, "Payment", PaymentFn::RefreshCodes, q) != 1) return std::string();
         return q.S1.find("Berg") != std::string::npos ? q.S1 : std::string();
       }},
      {"the drip water of B's field through A's treatment",
       [&](TStandInTestClient& c) {
         TStandInTestClient::TQuery q;
         q.I1 = treatmentA_;
         if (Ask(c, "SPROYT", SproytFn::FertigationWater, q) != 1 || q.I2 == 0)
           return std::string();
         return std::to_string(q.I2);
       }},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.finding);
    // The administrator learns it: the case asks what it claims to.
    auto admin = Login("admin");
    EXPECT_NE((k.control ? k.control : k.ask)(*admin), "") << "the administrator";
    for (const char* login : {"member", "customer"}) {
      auto c = Login(login);
      EXPECT_EQ(k.ask(*c), "") << login;
    }
  }
  // Staff of any level read every member's delivery figures.
  for (const char* login : {"level0", "level3"}) {
    auto c = Login(login);
    EXPECT_NE(cases[0].ask(*c), "") << login;
    EXPECT_NE(cases[1].ask(*c), "") << login;
  }
}

TEST_F(FunctionRights, AMemberStillGetsTheFiguresOfItsOwnRecords) {
  // A's delivery, sorted in a sorting that holds B's delivery too.
  TSorteringRecord s = Stored<TSorteringRecord>("Sortering", sortingB_);
  s.Levering[1].LeveringFp = deliveryA_;
  s.Levering[1].Kg = 300;
  s.KgInnveid = 1112;
  std::string rec = RecordBytes(s);
  ASSERT_TRUE(admin_->Write(tables_["Sortering"], rec, 1));
  auto member = Login("member");
  TStandInTestClient::TQuery q;
  q.I1 = deliveryA_;
  ASSERT_EQ(Ask(*member, "Sortering", SorteringFn::SortedKg, q), 1) << q.S1;
  EXPECT_EQ(q.I1, 30000) << "A's 300 kg of the shared sorting";
  std::string block(sizeof(TLeveringResultBlock), '\0');
  ASSERT_EQ(AskBuffer(*member, "Medlem", MedlemFn::LeveringResultBlock, deliveryA_, block), 1);
  EXPECT_EQ(RecordAs<TLeveringResultBlock>(block).KgLevert, 300);
}

// ---------------------------------------------------------------------------
// Links: an outside login links its records only to records it owns.

TEST_F(FunctionRights, AMembersRecordsMayLinkOnlyToItsOwnRecords) {
  auto member = Login("member");
  std::int32_t invoiceOf[2] = {};
  for (int m = 0; m < 2; ++m) {
    TFakturaRecord inv = NewActiveRecord<TFakturaRecord>();
    inv.KundeFp = m == 0 ? memberA_ : memberB_;
    invoiceOf[m] = Store("Faktura", inv);
  }
  struct TCase {
    const char* what;
    std::string table;
    std::function<std::string(std::int32_t target)> record;
    std::int32_t other, own;
  };
  const TCase cases[] = {
      {"a field on a plot", "Felt",
       [&](std::int32_t plot) {
         TFeltRecord f = NewActiveRecord<TFeltRecord>();
         f.MedlemFp = memberA_;
         f.TeigFp = plot;
         return RecordBytes(f);
       },
       plotB_, plotA_},
      {"a treatment linked to a field", "SproytLink",
       [&](std::int32_t field) { return LinkRecord(treatmentA_, field, 0); },
       fieldB_, fieldA_},
      {"a delivery picked from a field", "Levering",
       [&](std::int32_t field) {
         TLeveringRecord d = NewActiveRecord<TLeveringRecord>();
         d.MedlemFp = memberA_;
         d.FeltRad[0].FeltFp = field;
         return RecordBytes(d);
       },
       fieldB_, fieldA_},
      {"an order on an invoice", "Bestilling",
       [&](std::int32_t invoice) {
         TBestillingRecord o = NewActiveRecord<TBestillingRecord>();
         o.MedlemFp = memberA_;
         o.FakturaFp = invoice;
         return RecordBytes(o);
       },
       invoiceOf[1], invoiceOf[0]},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    std::string other = k.record(k.other);
    EXPECT_FALSE(member->Write(tables_[k.table], other, 1)) << "to B's record";
    std::string own = k.record(k.own);
    ASSERT_TRUE(member->Write(tables_[k.table], own, 1)) << "to A's own record";
    // A stored record of its own cannot be moved onto B's record either.
    std::string moved = k.record(k.other);
    TStandInRecordHeader h = ReadRecordHeader(moved);
    h.RecNo = HeaderOf(own).RecNo;
    WriteRecordHeader(moved, h);
    EXPECT_FALSE(member->Write(tables_[k.table], moved, 1)) << "changed to B's record";
  }
  // The office links as it likes.
  std::string office = cases[0].record(plotB_);
  EXPECT_TRUE(admin_->Write(tables_["Felt"], office, 1));

  // An order of A's that the office put on an invoice, even one the member
  // does not own, is saved again by the member unchanged in that link.
  TBestillingRecord o = NewActiveRecord<TBestillingRecord>();
  o.MedlemFp = memberA_;
  o.FakturaFp = invoiceOf[1];
  o.Antall = 3;
  const std::int32_t order = Store("Bestilling", o);
  std::string again;
  ASSERT_TRUE(member->Read(tables_["Bestilling"], order, 0, again, sizeof(TBestillingRecord)));
  TBestillingRecord changed = RecordAs<TBestillingRecord>(again);
  changed.Antall = 4;
  std::string bytes = RecordBytes(changed);
  EXPECT_TRUE(member->Write(tables_["Bestilling"], bytes, 1));
  EXPECT_EQ(Stored<TBestillingRecord>("Bestilling", order).Antall, 4);
  // Moving it onto another invoice of B's is refused.
  TFakturaRecord inv = NewActiveRecord<TFakturaRecord>();
  inv.KundeFp = memberB_;
  changed.FakturaFp = Store("Faktura", inv);
  bytes = RecordBytes(changed);
  EXPECT_FALSE(member->Write(tables_["Bestilling"], bytes, 1));
}

// ---------------------------------------------------------------------------
// Writes and locks: a function writes only with the write right of the table
// it writes (level and access areas), as the same direct write would.

TEST_F(FunctionRights, FunctionsWriteOnlyWithTheTablesWriteRight) {
  struct TCase {
    const char* finding;
    // Runs the function as the login; true when it answered success.
    std::function<bool(TStandInTestClient&)> run;
    // What the function changes, read as the administrator.
    std::function<std::string()> state;
  };
  const TCase cases[] = {
      {"Silo 2004 empties a silo",
       [&](TStandInTestClient& c) {
         TStandInTestClient::TQuery q;
         q.I1 = silo_;
         q.S1 = "tømt";
         return Ask(c, "Silo", SiloFn::EmptySilo, q) == 1 && q.I1 > 0;
       },
       [&] { return std::to_string(Stored<TSiloInnUtRecord>("SiloInnUt", movement_).KgIgjen); }},
      {"SiloInnUt 2003 adds a movement",
       [&](TStandInTestClient& c) {
         TStandInTestClient::TQuery q;
         q.I1 = silo_;
         q.I2 = deliveryB_;
         q.S1 = "100";
         return Ask(c, "SiloInnUt", SiloInnUtFn::AddMovement, q) == 1;
       },
       [&] { return std::to_string(Count("SiloInnUt", SiloInnUtRecordSize)); }},
      {"SiloInnUt 2002 queues a silo for grading",
       [&](TStandInTestClient& c) {
         TStandInTestClient::TQuery q;
         q.I1 = silo_;
         q.S1 = "M1";
         return Ask(c, "SiloInnUt", SiloInnUtFn::QueueSiloForGrading, q) == 1 && q.I1 > 0;
       },
       [&] { return std::to_string(Count("LeveringVegd", LeveringVegdRecordBytes)); }},
      {"SproytLink 2002 links fields",
       [&](TStandInTestClient& c) {
         TStandInTestClient::TQuery q;
         q.I1 = treatmentB_;
         q.S1 = std::to_string(fieldB_) + ",";
         return Ask(c, "SproytLink", SproytLinkFn::SetLinks, q) == 1;
       },
       [&] { return std::to_string(Count("SproytLink", sizeof(TSproytLinkRecord))); }},
      {"SproytLink 2004 removes the links",
       [&](TStandInTestClient& c) {
         TStandInTestClient::TQuery q;
         q.I1 = treatmentB_;
         return Ask(c, "SproytLink", SproytLinkFn::RemoveForYearChange, q) == 1 && q.I1 > 0;
       },
       [&] { return std::to_string(Count("SproytLink", sizeof(TSproytLinkRecord))); }},
      {"Payment 2006 makes opening statuses",
       [&](TStandInTestClient& c) {
         TStandInTestClient::TQuery q;
         q.I1 = 45100;
         q.I2 = 44000;
         q.I3 = 45100;
         return Ask(c, "Payment", PaymentFn::MakeOpeningStatus, q) == 1 && q.I3 > 0;
       },
       [&] { return std::to_string(Count("Payment", sizeof(TPaymentRecord))); }},
      {"Payment 2005 clears the settlement marks",
       [&](TStandInTestClient& c) {
         TStandInTestClient::TQuery q;
         q.I1 = paymentB_;
         return Ask(c, "Payment", PaymentFn::SettlementMarks, q) == 1 && q.I3 > 0;
       },
       [&] {
         return std::to_string(Stored<TSorteringRecord>("Sortering", sortingB_).AvrekningBetaling);
       }},
      {"Faktura 2002 rewrites an order's VAT",
       [&](TStandInTestClient& c) {
         TStandInTestClient::TQuery q;
         q.I1 = invoice_;
         q.I2 = 1;
         return Ask(c, "Faktura", FakturaFn::Sums, q) == 1;
       },
       [&] { return std::to_string(Stored<TBestillingRecord>("Bestilling", order_).MvaProsent); }},
      {"Medlem 2035 starts the update of the deliveries' sorted kg",
       [&](TStandInTestClient& c) {
         TStandInTestClient::TQuery q;
         q.I2 = 44000;
         q.I3 = 46000;
         q.S1 = "EPLE";
         if (Ask(c, "Medlem", MedlemFn::StartSortedKgUpdate, q) != 1) return false;
         // Polled to its end as the sorting update screen does.
         for (int i = 0; i < 50; ++i) {
           TStandInTestClient::TQuery p;
           Ask(c, "Medlem", MedlemFn::PollSortedKgUpdate, p);
           if (p.S2 == "DONE") break;
         }
         return true;
       },
       [&] { return std::to_string(Stored<TLeveringRecord>("Levering", deliveryB_).KgSortert); }},
      {"Sortering 2007 sets the batch counter",
       [&](TStandInTestClient& c) {
         TStandInTestClient::TQuery q;
         q.I1 = 4711;
         return Ask(c, "Sortering", SorteringFn::SetLotNo, q) == 1;
       },
       [&] {
         TStandInTestClient::TQuery q;
         Ask(*admin_, "Sortering", SorteringFn::NextLotNo, q);
         return std::to_string(q.I1);
       }},
      {"Medlem list 1021 marks the settlement number on B's sortings",
       [&](TStandInTestClient& c) {
         ListReplyOf(c, tables_["Medlem"], AvreknListType, 1001, "S||EPLE|77||", memberB_);
         return c.Result == 1 && Stored<TSorteringRecord>("Sortering", sortingB_).AvrekningNr == 77;
       },
       [&] {
         return std::to_string(Stored<TSorteringRecord>("Sortering", sortingB_).AvrekningNr);
       }},
  };
  // The settlement marks 2005 clears: B's sorting carries B's payment.
  TSorteringRecord s = Stored<TSorteringRecord>("Sortering", sortingB_);
  s.AvrekningBetaling = paymentB_;
  std::string rec = RecordBytes(s);
  ASSERT_TRUE(admin_->Write(tables_["Sortering"], rec, 1));

  for (const auto& k : cases) {
    SCOPED_TRACE(k.finding);
    const std::string before = k.state();
    for (const char* login : kLogins) {
      auto c = Login(login);
      EXPECT_FALSE(k.run(*c)) << login;
      EXPECT_EQ(k.state(), before) << login << " changed it";
    }
    // A clerk with the areas of the work does it: the case writes what it
    // claims to.
    auto clerk = Login("clerk");
    EXPECT_TRUE(k.run(*clerk)) << "the clerk";
    EXPECT_NE(k.state(), before) << "the clerk changed nothing";
  }
}

TEST_F(FunctionRights, ALoginWithoutTheWriteRightTakesNoLockThroughAFunction) {
  // Level 0 asks to fill the accounting number of a payment: refused, and
  // the payment stays free for the administrator's save.
  auto viewer = Login("level0");
  TStandInTestClient::TQuery q;
  q.I1 = paymentB_;
  q.I2 = 1;
  EXPECT_EQ(Ask(*viewer, "Payment", PaymentFn::RefreshCodes, q), 0);
  std::string rec;
  ASSERT_TRUE(admin_->Read(tables_["Payment"], paymentB_, 1, rec, sizeof(TPaymentRecord)));
  TPaymentRecord p = RecordAs<TPaymentRecord>(rec);
  p.Anmerk.set("lagra");
  rec = RecordBytes(p);
  EXPECT_TRUE(admin_->Write(tables_["Payment"], rec, 1)) << "the administrator's save";
  EXPECT_EQ(Stored<TPaymentRecord>("Payment", paymentB_).Anmerk.get(), "lagra");
  // The function itself answers the line of the payment it was given.
  auto clerk = Login("clerk");
  TStandInTestClient::TQuery line;
  line.I1 = paymentB_;
  line.I2 = PaymentView::AdvanceHeader;
  ASSERT_EQ(Ask(*clerk, "Payment", PaymentFn::RefreshCodes, line), 1) << line.S1;
  EXPECT_NE(line.S1.find("Berg"), std::string::npos) << line.S1;
}

// ---------------------------------------------------------------------------
// Robustness

TEST_F(FunctionRights, AnExtremePeriodIsRefusedWhileOthersReadOn) {
  auto member = Login("member");
  auto other = Login("level0");
  std::atomic<bool> stop{false};
  std::atomic<int> reads{0}, failed{0};
  std::thread reader([&] {
    while (!stop) {
      std::string rec;
      if (other->Read(tables_["Levering"], deliveryB_, 0, rec, sizeof(TLeveringRecord)))
        ++reads;
      else
        ++failed;
    }
  });
  {
    TStandInTestClient::TQuery q;
    q.I1 = memberA_;
    q.I2 = std::numeric_limits<std::int32_t>::min();
    q.I3 = std::numeric_limits<std::int32_t>::max();
    q.S1 = "N||EPLE|AKANE|KASSE";
    EXPECT_EQ(Ask(*member, "Levering", LeveringFn::AnnounceRead, q), 0);
    EXPECT_EQ(q.S1, "Ugyldig periode");
  }
  // A fortnight still answers.
  TStandInTestClient::TQuery q;
  q.I1 = memberA_;
  q.I2 = 45000;
  q.I3 = 45013;
  q.S1 = "N||EPLE|AKANE|KASSE";
  EXPECT_EQ(Ask(*member, "Levering", LeveringFn::AnnounceRead, q), 1);
  // The other client's reads went on, and still do.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (reads < 3 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  stop = true;
  reader.join();
  EXPECT_GE(reads.load(), 3);
  EXPECT_EQ(failed.load(), 0);
}

TEST_F(FunctionRights, NumbersNoRecordCanMeanAreRefusedAndNotStored) {
  auto clerk = Login("clerk");
  const std::int32_t movements = Count("SiloInnUt", SiloInnUtRecordSize);
  const std::int32_t siloKg = Stored<TSiloRecord>("Silo", silo_).KgNa;
  ASSERT_EQ(siloKg, 400) << "the movement of the set-up";
  for (const char* kg : {"1e308", "-1e308", "nan", "inf", "10000001", "99999999999999999999"}) {
    SCOPED_TRACE(kg);
    TStandInTestClient::TQuery q;
    q.I1 = silo_;
    q.I2 = deliveryB_;
    q.S1 = kg;
    EXPECT_EQ(Ask(*clerk, "SiloInnUt", SiloInnUtFn::AddMovement, q), 0);
    EXPECT_EQ(q.S1, "Invalid kg");
  }
  TStandInTestClient::TQuery amount;
  amount.I1 = silo_;
  amount.I2 = deliveryB_;
  amount.S1 = "10";
  amount.S3 = "|fra mottak|1e300|0";
  EXPECT_EQ(Ask(*clerk, "SiloInnUt", SiloInnUtFn::AddMovement, amount), 0);
  EXPECT_EQ(amount.S1, "Invalid amount");
  EXPECT_EQ(Count("SiloInnUt", SiloInnUtRecordSize), movements);
  EXPECT_EQ(Stored<TSiloRecord>("Silo", silo_).KgNa, siloKg) << "the silo's kg as before";
  // A plausible movement is stored, and the silo's kg follows.
  TStandInTestClient::TQuery ok;
  ok.I1 = silo_;
  ok.I2 = deliveryB_;
  ok.S1 = "250,5";
  ASSERT_EQ(Ask(*clerk, "SiloInnUt", SiloInnUtFn::AddMovement, ok), 1) << ok.S1;
  EXPECT_EQ(Stored<TSiloRecord>("Silo", silo_).KgNa, 651);

  // The grading queue: crates and kg of one delivery.
  const std::int32_t queued = Count("LeveringVegd", LeveringVegdRecordBytes);
  struct TQueue {
    std::int32_t hundredths, crates;
    bool stored;
  };
  for (const TQueue& k : {TQueue{100, std::numeric_limits<std::int32_t>::max(), false},
                          TQueue{std::numeric_limits<std::int32_t>::max(), 10, false},
                          TQueue{81200, 40, true}}) {
    TStandInTestClient::TQuery q;
    q.I1 = deliveryB_;
    q.I2 = k.hundredths;
    q.I3 = k.crates;
    q.S1 = "M1";
    EXPECT_EQ(Ask(*clerk, "LeveringVegd", LeveringVegdFn::AddToQueue, q), k.stored ? 1 : 0)
        << k.hundredths << " hundredths, " << k.crates << " crates: " << q.S1;
  }
  EXPECT_EQ(Count("LeveringVegd", LeveringVegdRecordBytes), queued + 1);
}

// ---------------------------------------------------------------------------
// The rights table itself

TEST_F(FunctionRights, AFunctionWithoutARowIsRefusedAndLoggedOnce) {
  auto c = Login("admin");
  for (int i = 0; i < 3; ++i) {
    TStandInTestClient::TQuery q;
    EXPECT_EQ(Ask(*c, "Levering", 2998, q), 0);
    EXPECT_EQ(q.S1, "Function 2998 is not available on this server");
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  auto count = [&] {
    const std::string log = server.Log();
    std::size_t n = 0;
    for (std::size_t at = log.find("function 2998 on Levering"); at != std::string::npos;
         at = log.find("function 2998 on Levering", at + 1))
      ++n;
    return n;
  };
  while (count() == 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(count(), 1u) << server.Log();
}

}  // namespace

namespace {

// ---------------------------------------------------------------------------
// A function that works past the server's budget is stopped

// The grading queue of a large season, written straight into a data folder
// the server has made and left.
void FillQueue(const std::string& Folder, std::int32_t Entries) {
  TStandInStore store;
  std::string error;
  ASSERT_TRUE(store.Open(Folder + "/StandIn.sqlite", error)) << error;
  std::int32_t table = 0;
  for (const TRegisteredTable& t : store.LoadRegistry())
    if (t.Name == "LeveringVegd") table = t.No;
  ASSERT_GT(table, 0);
  ASSERT_TRUE(store.Begin());
  TLeveringVegdRecord e;
  std::memset(static_cast<void*>(&e), 0, sizeof e);
  e.Header.Flags = 1;
  e.LeveringFp = 1;
  e.Kasser = 1;
  e.Kg = 10;
  e.Maskin.set("M1");
  for (std::int32_t fp = 1; fp <= Entries; ++fp) {
    e.Header.RecNo = fp;
    e.KoeTid = 45000 + fp / 100000.0;
    ASSERT_TRUE(store.PutRecord(table, fp, RecordBytes(e)));
  }
  ASSERT_TRUE(store.Commit());
  store.Close();
}

TEST(FunctionBudget, AFunctionThatWorksTooLongIsStoppedAndTheServerGoesOn) {
  testsupport::StandIn server;
  ASSERT_TRUE(server.Start()) << server.LastError();
  ASSERT_TRUE(server.CreateFirstAdmin("admin", "secret1")) << server.LastError();
  server.Stop();
  FillQueue(server.DataFolder(), 200000);
  server.SetSetting("MaxFunctionMs", "1");
  ASSERT_TRUE(server.Start(server.DataFolder())) << server.LastError();

  TStandInTestClient admin(server.Port());
  ASSERT_TRUE(admin.Login("admin", "secret1")) << admin.Message;
  const std::int32_t queue = admin.TableNo("LeveringVegd");
  // The totals of a delivery walk the whole queue: far longer than 1 ms.
  TStandInTestClient::TQuery q;
  q.I1 = 1;
  ASSERT_TRUE(admin.Query(queue, LeveringVegdFn::GetWeighedTotals, q));
  EXPECT_EQ(admin.Result, 0);
  EXPECT_EQ(q.S1, "The request took too long and was stopped");
  EXPECT_EQ(q.I1, 0);
  // The lock is free: another connection is served at once, and a short
  // function still answers.
  TStandInTestClient other(server.Port());
  ASSERT_TRUE(other.Login("admin", "secret1")) << other.Message;
  std::string rec;
  EXPECT_TRUE(other.Read(queue, 7, 0, rec, LeveringVegdRecordBytes));
  TStandInTestClient::TQuery lot;
  ASSERT_TRUE(other.Query(other.TableNo("Sortering"), SorteringFn::NextLotNo, lot));
  EXPECT_EQ(other.Result, 1);
  EXPECT_NE(server.Log().find("was stopped: it worked longer than 1 ms"), std::string::npos);
}

// ---------------------------------------------------------------------------
// The rights table has a row for every function the server answers, and
// its rows name what exists.

TEST(FunctionRightsTable, EveryFunctionHasARowAndEveryRowNamesWhatExists) {
  std::set<std::tuple<std::string, std::int16_t, int>> registered;
  for (const TRegisteredFunction& f : RegisteredFunctions()) {
    const std::string table = f.Via == TFunctionVia::Request ? std::string("*") : f.Table;
    EXPECT_NE(FunctionRightsOf(table, f.Function, f.Via), nullptr)
        << f.Table << " " << f.Function << " has no row";
    registered.insert({UpperText(table), f.Function, static_cast<int>(f.Via)});
  }
  // The functions the server answers itself, without a registered handler.
  const std::set<std::pair<std::string, std::int16_t>> builtIn = {
      {"", ServerFn::LoggedInUsers},     {"", ServerFn::UnlockAll},
      {"", ServerFn::UnlockUser},        {"", ServerFn::UserInfo},
      {"*", ServerFn::UserInfo},         {"", ServerFn::ReadServerConfig},
      {"*", ServerFn::ReadServerConfig}, {"", ServerFn::WriteServerConfig},
      {"*", ServerFn::WriteServerConfig}, {"", ServerFn::SaveServerFile},
      {"*", ServerFn::SaveServerFile},     {"", ServerFn::SetDebugLevel},
      {"", ServerFn::GetDebugLevel},     {"*", TableFn::ReportDeleted},
      {"*", TableFn::LockOwner},         {"*", TableFn::Flush},
      {"*", TableFn::TableInfo},         {"*", TableFn::Undelete},
  };
  auto inCatalog = [](std::string_view name) {
    for (const TTableDef& t : StandInCatalog())
      if (UpperText(t.Name) == UpperText(std::string(name))) return true;
    return false;
  };
  auto namesOnlyTables = [&](const char* list, bool values) {
    std::string_view rest = list;
    while (!rest.empty()) {
      const std::size_t comma = rest.find(',');
      const std::string_view name = rest.substr(0, comma);
      if (!(name == "*" || (values && name == "Values") || inCatalog(name))) return false;
      if (comma == std::string_view::npos) break;
      rest.remove_prefix(comma + 1);
    }
    return true;
  };
  std::set<std::tuple<std::string, std::int16_t, int>> rows;
  for (const TFunctionRights& row : AllFunctionRights()) {
    const TFunctionRights* r = &row;
    const std::string table = UpperText(r->Table);
    SCOPED_TRACE(std::string(r->Table) + " " + std::to_string(r->Function));
    EXPECT_TRUE(rows.insert({table, r->Function, static_cast<int>(r->Via)}).second)
        << "a second row";
    if (r->Via == TFunctionVia::List) {
      EXPECT_TRUE(FindListBuilder(r->Table, r->Function) || FindListFilter(r->Table, r->Function));
    } else if (table == "*" && r->Via != TFunctionVia::Request) {
      // A function of every table: registered for each, or the server's own.
      EXPECT_TRUE(builtIn.count({"*", r->Function}) ||
                  registered.count({"LEVERING", r->Function, static_cast<int>(r->Via)}))
          << "no function of every table";
    } else {
      EXPECT_TRUE(registered.count({table, r->Function, static_cast<int>(r->Via)}) ||
                  builtIn.count({table, r->Function}))
          << "no such function";
    }
    EXPECT_TRUE(table.empty() || table == "*" || inCatalog(table)) << "no such table";
    EXPECT_TRUE(namesOnlyTables(r->Reads, false)) << r->Reads;
    EXPECT_TRUE(namesOnlyTables(r->Writes, true)) << r->Writes;
    if (r->Outside == TOutsideReads::Through) {
      EXPECT_TRUE(r->Through && inCatalog(r->Through));
    }
  }
}

}  // namespace
