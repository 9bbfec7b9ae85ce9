// The sorting overview against a real StandInServer: the list of a period
// and its class sums with the "inkl. overvekt" text, the filters, approving
// (only the approval changes; a sorting locked elsewhere is skipped),
// combining (one run kept once, different deliveries added, exits of one
// price group added, refusals), the price-group replacement with the
// settled lock, SMS recipients, and a grower's own login.

#include <gtest/gtest.h>

#include <QApplication>

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "codes/MyFK.h"
#include "deliveries/MyLevering.h"
#include "records/deliveries/LeveringRecord.h"
#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyTime.h"
#include "foundation/net/dBLink.h"
#include "members/MyMedlem.h"
#include "records/members/MedlemRecord.h"
#include "products/MyPrisGruppe.h"
#include "records/products/PrisGruppeRecord.h"
#include "records/shell/UserRecord.h"
#include "sorting/MySortering.h"
#include "sorting/overview/SorteringOversikt.h"
#include "sorting/overview/SorteringOversiktCalc.h"
#include "records/sorting/SorteringOverviewViews.h"
#include "testsupport/AdminSession.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/RawRecords.h"
#include "testsupport/Widgets.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/grid/MyView.h"
#include "testsupport/HttpTestServer.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/output/EditSms.h"
#include "ui/output/Melding.h"
#include "records/ui/MeldingRecord.h"
#include "ui/output/SmsGateway.h"
#include "sorting/overview/SortingOverviewScreens.h"
#include "foundation/lib/MyString.h"

namespace {

using testsupport::MakeZeroed;
using testsupport::WhenModal;

// Day number the test sortings lie around. Start times add a fraction of a day to it, so kDay +
// 0.30 comes before kDay + 0.50 on the same day.
constexpr std::int32_t kDay = 45000;

// The sorting table with a switch that makes its saves fail as a save the
// server refuses does.
class TSovRefusingSaves : public TdBSortering {
 public:
  using TdBSortering::TdBSortering;
  // With Refuse set it returns false before the base class is reached, so nothing is written and
  // LineText stays as the caller left it. The default Kind is repeated because C++ takes default
  // arguments from the static type of the call, not from the override that runs.
  bool SaveRecord(void* Record, std::int32_t OversiktNr, std::string& LineText,
                  std::int32_t Kind = 3) override {
    return Refuse ? false : TdBSortering::SaveRecord(Record, OversiktNr, LineText, Kind);
  }
  bool Refuse = false;
};

// Fixture with two growers and three price groups in a fresh session. Helpers store sortings, open
// the overview, mark lines by record number and read results back from the server, so that a test
// checks what was stored and not only what the grid shows.
class SorteringOversiktTest : public testsupport::AdminSession {
 protected:
  // Set in the constructor, which gtest runs before SetUp, so the language is in place before a
  // form or message text is made. The expected texts below are the Norwegian ones.
  SorteringOversiktTest() { Language = 1; }

  void AddTables() override {
    UseTable(dBFK, fk_);
    UseTable(dBMedlem, medlem_);
    UseTable(dBPrisGruppe, prisgruppe_);
    UseTable(dBLevering, levering_);
    UseTable(dBSortering, sortering_);
    TableList.Add(&melding_);
  }
  // Runs once the tables have their server numbers. Members and price groups are stored here
  // because AddSorting refers to them by the record numbers kept in the fields.
  void AfterBind() override {
    ASSERT_GT(sortering_.TableNo, 0);
    savedLevel_ = CurrentUser.Level;
    // Member record numbers below 2 stand for every member.
    AddMember(1000, "Plass", "");
    // Only Aasen gets a mobile number. The SMS tests rely on Berg having none.
    memberA_ = AddMember(1001, "Aasen", "91234567");
    memberB_ = AddMember(1002, "Berg", "");
    // The names and the classes 1, 4 and 9 are repeated in AddSorting's arrays, so a change here
    // has to be made there too.
    group1_ = AddGroup("Kl1 70+", 1);
    group2_ = AddGroup("Kl2", 4);
    group3_ = AddGroup("Press", 9);
  }
  // The user level and the login profile are globals that outlive the test. They are put back here
  // so that a level of 10 or a grower's login does not reach the next test.
  void TearDown() override {
    CurrentUser.Level = savedLevel_;
    LoginProfile = TLoginProfile{};
    AdminSession::TearDown();
  }

  // Stores a member and returns its record number, which is what sortings refer to, not the member
  // number. The write is checked with EXPECT_TRUE because gtest's ASSERT macros cannot be used in
  // a function that returns a value.
  std::int32_t AddMember(std::int32_t Nr, const std::string& Name, const std::string& Mobile) {
    auto m = std::make_unique<TMedlemRecord>();
    medlem_.InitRecord(m.get());
    m->MedlemsNr = Nr;
    m->EtterNavn.set(Name);
    m->ForNavn.set("Ola");
    m->Mobil.set(Mobile);
    EXPECT_TRUE(medlem_.WriteRecord(m.get()));
    return m->Header.RecNo;
  }
  std::int32_t AddGroup(const std::string& Name, std::int32_t Klasse) {
    auto g = std::make_unique<TPrisGruppeRecord>();
    prisgruppe_.InitRecord(g.get());
    g->Hovedgruppe.set("EPLE");
    g->Navn.set(Name);
    g->Klasse = Klasse;
    EXPECT_TRUE(prisgruppe_.WriteRecord(g.get()));
    return g->Header.RecNo;
  }

  // What a test may vary in a sorting. The default exits, 800 + 100 + 50, add up to the 950 kg
  // weighed in. Tests name fields with designated initializers, which must follow the declaration
  // order, so moving a field here breaks their compilation.
  struct TSpec {
    // Zero means memberA_, whose record number is not known until the test runs.
    std::int32_t Member = 0;
    std::int32_t Day = kDay;
    const char* Main = "EPLE";
    const char* Sub = "AROMA";
    const char* Machine = "M1";
    const char* SalesOrg = "SS1";
    double Kl1 = 800, Kl2 = 100, Press = 50, Overweight = 0, KgIn = 950;
    std::uint16_t Crates = 10;
    std::int32_t DeliveryNr = 700;
    // Record number of the delivery. At zero the sorting carries only the delivery number.
    std::int32_t DeliveryFp = 0;
    // Does not follow Day: a sorting given another day still starts on kDay unless Start is set as
    // well. Combining uses it to choose the sorting that is kept.
    double Start = kDay + 0.3;
    // Nonzero makes the sorting a settled one, as the tests with 5 and 77 use it.
    std::int32_t Payment = 0;
  };
  // Stores one sorting with three exits and a single delivery, and returns its record number.
  // Member number and name stay those of 1001 even when Member is memberB_, so only MedlemFp tells
  // the growers apart in these records.
  std::int32_t AddSorting(const TSpec& S) {
    auto s = std::make_unique<TSorteringRecord>();
    sortering_.InitRecord(s.get());
    s->MedlemFp = S.Member ? S.Member : memberA_;
    s->MedlemsNr = 1001;
    s->MedlemNavn.set("Aasen");
    s->Dato = S.Day;
    s->Hovedgruppe.set(S.Main);
    s->Undergruppe.set(S.Sub);
    s->Maskin.set(S.Machine);
    s->SalgsOrg.set(S.SalesOrg);
    s->KassarInnveid = S.Crates;
    s->KgInnveid = S.KgIn;
    s->KgOvervekt = S.Overweight;
    s->StartTid = S.Start;
    s->AvrekningBetaling = S.Payment;
    s->Levering[0].LeveringFp = S.DeliveryFp;
    s->Levering[0].LeveringNr = S.DeliveryNr;
    // The delivery entry repeats the crates and kg of the header. Combining treats the two
    // differently, so both must be filled for the tests to see it.
    s->Levering[0].Kassar = S.Crates;
    s->Levering[0].Kg = S.KgIn;
    // The four arrays share one index: exit i takes its group, kg, name and class from position i.
    const std::int32_t groups[] = {group1_, group2_, group3_};
    const double kg[] = {S.Kl1, S.Kl2, S.Press};
    const char* names[] = {"Kl1 70+", "Kl2", "Press"};
    const std::uint8_t classes[] = {1, 4, 9};
    for (int i = 0; i < 3; ++i) {
      s->Utgang[i].PrisGruppe = groups[i];
      s->Utgang[i].PrisGruppeNavn.set(names[i]);
      s->Utgang[i].Kg = static_cast<float>(kg[i]);
      s->Utgang[i].Antall = 10;
      s->Utgang[i].Klasse = classes[i];
    }
    // Has to come after the exits are filled, since the sums are made from them. KgKlasse1 is not
    // set by hand here, yet later tests read it back, 800 for the default sorting.
    CalcSorteringSums(*s);
    EXPECT_TRUE(sortering_.WriteRecord(s.get()));
    return s->Header.RecNo;
  }
  // Reads straight from the server over the link, past the table object. The 0 asks for no lock;
  // the tests that hold a record pass 1 in the same place.
  std::unique_ptr<TSorteringRecord> Sorting(std::int32_t Fp) {
    auto s = MakeZeroed<TSorteringRecord>();
    EXPECT_TRUE(link_->ReadRecord(sortering_.TableNo, Fp, 0, s.get(), sizeof *s));
    return s;
  }
  // A successful read is not enough: the lowest header flag must also be set for the record to
  // count as present. This is how the tests see that a sorting was deleted.
  bool Exists(std::int32_t Fp) {
    auto s = MakeZeroed<TSorteringRecord>();
    return link_->ReadRecord(sortering_.TableNo, Fp, 0, s.get(), sizeof *s) &&
           (s->Header.Flags & 1) != 0;
  }

  // Opens the overview for EPLE from kDay - 5 to kDay + 5 unless told otherwise, and lets the
  // events settle so that the list is filled before a test reads it. The filter fields are parted
  // by "|", with the main group third.
  TSorteringOversikt* Open(const std::string& Filter = "||EPLE", std::int32_t Member = 0,
                           std::int32_t From = kDay - 5, std::int32_t To = kDay + 5,
                           std::int16_t View = 1) {
    auto* f = new TSorteringOversikt(nullptr, &sortering_, SorteringView::ListType, View, Filter,
                                     Member, From, To);
    f->show();
    testsupport::Settle();
    return f;
  }
  // Gathers the record numbers of the lines as a set, so comparisons do not depend on the grid's
  // order. Lines without a positive record number are not sortings and are left out.
  static std::set<std::int32_t> Fps(TSorteringOversikt* F) {
    std::set<std::int32_t> out;
    for (std::int32_t i = 0; i < F->View->LineCount(); ++i)
      if (F->View->LineFp(i) > 0) out.insert(F->View->LineFp(i));
    return out;
  }
  // Replaces the selection with the given records, found by record number because line positions
  // depend on the grid. A missing record fails the test, but ASSERT_TRUE leaves only this helper
  // and the test itself runs on.
  static void Mark(TSorteringOversikt* F, const std::vector<std::int32_t>& Fps) {
    F->View->UnselectAll();
    for (std::int32_t fp : Fps) {
      std::int32_t line = -1;
      ASSERT_TRUE(F->View->FindFp(fp, line)) << fp;
      F->View->AddToSelection(line);
    }
  }

  TdBFK fk_{nullptr};
  TdBMedlem medlem_{nullptr};
  TdBPrisGruppe prisgruppe_{nullptr};
  TdBLevering levering_{nullptr};
  // Behaves as the ordinary sorting table until a test sets Refuse.
  TSovRefusingSaves sortering_{nullptr};
  TdBMelding melding_{nullptr};
  std::int32_t memberA_ = 0, memberB_ = 0, group1_ = 0, group2_ = 0, group3_ = 0;
  std::int32_t savedLevel_ = 0;
};

// Class 1 is 6000 + 1000 = 7000 kg and class 2 is 2000 kg. Shares are taken of the 11 000 kg
// sorted, not of the 11 050 kg weighed in, which gives 63.6 % and 18.2 %.
TEST_F(SorteringOversiktTest, ListsThePeriodWithItsClassSums) {
  const std::int32_t a = AddSorting({.Kl1 = 6000, .Kl2 = 2000, .Press = 2000, .KgIn = 10050});
  const std::int32_t b = AddSorting({.Day = kDay + 2, .Kl1 = 1000, .Kl2 = 0, .Press = 0, .KgIn = 1000});
  AddSorting({.Day = kDay - 30});                // outside the period
  AddSorting({.Main = "PLOMME", .Sub = "OPAL"});  // another main group
  TSorteringOversikt* f = Open();
  EXPECT_EQ(Fps(f), (std::set<std::int32_t>{a, b}));
  // Tot 11 050, Sortert 11 000: more than 2 kg apart.
  EXPECT_EQ(f->LStd1->text().toStdString(),
            FloatGroupedText(0, 7000) + " kg  " + FloatText(1, 7000.0 * 100 / 11000) + " %");
  EXPECT_EQ(f->LStd2->text().toStdString(),
            FloatGroupedText(0, 2000) + " kg  " + FloatText(1, 2000.0 * 100 / 11000) + " %");
  EXPECT_EQ(f->LSortert->text().toStdString(), FloatGroupedText(0, 11000) + " kg  (" +
                                                   FloatGroupedText(0, 11050) +
                                                   " kg inkl. overvekt)");
  EXPECT_EQ(f->windowTitle().toStdString(), "Sorteringer");
}

TEST_F(SorteringOversiktTest, TheOverweightTextOnlyForMoreThanTwoKg) {
  struct Case {
    double Tot, Sorted;
    bool Shown;
  };
  // The text needs weighed in minus sorted to be above 2 kg: 50 shows it, exactly 2 does not. The
  // sign counts too, as 1 against 500 is far apart but shows nothing, and an empty list shows
  // nothing either.
  const Case cases[] = {{10050, 10000, true}, {10002, 10000, false}, {10000, 10002, false},
                        {1, 500, false}, {0, 0, false}};
  for (const Case& k : cases) {
    TSortOverviewSums s;
    s.Tot = k.Tot;
    s.Sortert = k.Sorted;
    s.Kl1 = k.Sorted;
    const std::string text = SortOverviewSumTexts(s).Sortert;
    EXPECT_EQ(text.find("inkl. overvekt") != std::string::npos, k.Shown) << k.Tot << " " << text;
  }
}

// The cases build on each other: each starts from the controls as the one before left them. Their
// order is therefore part of the test, and some cases first clear an earlier filter.
TEST_F(SorteringOversiktTest, FiltersNarrowTheList) {
  const std::int32_t plain = AddSorting({});
  const std::int32_t m2 = AddSorting({.Machine = "M2"});
  const std::int32_t other = AddSorting({.Member = memberB_, .Sub = "GRAVENSTEIN", .SalesOrg = "SS2"});
  TSorteringOversikt* f = Open();
  EXPECT_EQ(Fps(f), (std::set<std::int32_t>{plain, m2, other}));
  struct Case {
    const char* Name;
    std::function<void()> Set;
    std::set<std::int32_t> Fps;
  };
  const std::vector<Case> cases = {
      {"machine M2", [&] { f->FKMaskin->SetItem("M2"); }, {m2}},
      {"every machine again", [&] { f->FKMaskin->SetItem(""); }, {plain, m2, other}},
      {"sub group", [&] { f->FKUnderGruppe->SetItem("GRAVENSTEIN"); }, {other}},
      {"sales org", [&] {
         // Clears the sub group of the case before. With GRAVENSTEIN still chosen, SS1 would match
         // nothing, as that sorting belongs to SS2.
         f->FKUnderGruppe->SetItem("");
         f->FKSalgsOrg->SetItem("SS1");
       }, {plain, m2}},
      {"one grower", [&] {
         // Without this SS1 would stay in force and hide Berg's only sorting, which is sold
         // through SS2.
         f->FKSalgsOrg->SetItem("");
         f->SetMember(memberB_);
       }, {other}},
      {"every grower", [&] { f->SetMember(0); }, {plain, m2, other}},
      {"organic only (none is)", [&] { f->COkologisk->setChecked(true); }, {}},
  };
  for (const Case& k : cases) {
    k.Set();
    // The list is fetched by the button after each change, so the test does not count on the
    // controls refreshing it themselves.
    f->BtnOppdater->click();
    EXPECT_EQ(Fps(f), k.Fps) << k.Name << " filter \"" << f->ListFilter() << "\"";
  }
  f->SetMember(memberB_);
  EXPECT_EQ(f->windowTitle().toStdString(), "Sorteringer for 1002 Berg Ola");
}

TEST_F(SorteringOversiktTest, TheFilterTextSetsTheControls) {
  // The fields are a comma list of options, then sales organisation, main group, sub group,
  // machine and packing house number. The same text must come back from ListFilter, so reading and
  // writing the filter have to change together.
  TSorteringOversikt* f = Open("E,LevSalgsOrg|SS2|EPLE|AROMA|M9|7080001234567");
  EXPECT_TRUE(f->COkologisk->isChecked());
  EXPECT_TRUE(f->CLevSalgsOrg->isChecked());
  EXPECT_EQ(f->FKSalgsOrg->Text(), "SS2");
  EXPECT_EQ(f->FKMaskin->Text(), "M9");
  // Thirteen digits do not fit in 32 bits, so this also fails if the number is narrowed on its way
  // through the filter.
  EXPECT_EQ(f->PakkeriGln(), 7080001234567);
  EXPECT_EQ(f->ListFilter(), "E,LevSalgsOrg|SS2|EPLE|AROMA|M9|7080001234567");
}

TEST_F(SorteringOversiktTest, ApprovingChangesOnlyTheApprovalAndSkipsALockedSorting) {
  const std::int32_t a = AddSorting({});
  const std::int32_t b = AddSorting({.Kl1 = 300});
  const std::int32_t locked = AddSorting({.Kl1 = 400});
  const auto before = Sorting(a);
  // Another user holds one of them.
  std::unique_ptr<TClientSocket> otherSocket;
  // The socket is declared before the link, so it is destroyed after it. Both must live until the
  // approval is clicked, or the lock would not be there to meet.
  auto other = SecondLink(otherSocket);
  auto held = MakeZeroed<TSorteringRecord>();
  ASSERT_TRUE(other->ReadRecord(sortering_.TableNo, locked, 1, held.get(), sizeof *held));

  TSorteringOversikt* f = Open();
  Mark(f, {a, b, locked});
  // Queued before the click, because the question is asked and answered while the click is still
  // being handled.
  ui_.Answers.push_back(mrYes);
  f->BtnGodkjenn->click();
  EXPECT_EQ(Sorting(a)->Godkjent, 1);
  EXPECT_EQ(Sorting(b)->Godkjent, 1);
  EXPECT_EQ(Sorting(locked)->Godkjent, 0);
  auto after = Sorting(a);
  // The approval is set back to its old value so that the rest of the two records can be compared
  // as raw bytes. The record header is left out of the comparison, as a save may change it.
  after->Godkjent = before->Godkjent;
  EXPECT_EQ(std::memcmp(reinterpret_cast<const char*>(after.get()) + sizeof(TRecordHeader),
                        reinterpret_cast<const char*>(before.get()) + sizeof(TRecordHeader),
                        sizeof(TSorteringRecord) - sizeof(TRecordHeader)),
            0)
      << "nothing but the approval changed";
  // Answering no changes nothing.
  const std::int32_t c = AddSorting({});
  // The new sorting was stored after the list was fetched. Mark finds only records that have a
  // line.
  f->BtnOppdater->click();
  Mark(f, {c});
  ui_.Answers.push_back(mrNo);
  f->BtnGodkjenn->click();
  EXPECT_EQ(Sorting(c)->Godkjent, 0);
}

// Exits and overweight are added, 100 + 200 + 300 = 600 kg and 3 × 5 = 15 kg, while the 10 crates
// and 950 kg in the header stay as for one sorting. The sortings count as one run because
// delivery, crates and kg in agree.
TEST_F(SorteringOversiktTest, CombiningOneRunKeepsTheWeighedInOnce) {
  // Three sortings of one machine run: same delivery, crates and kg in.
  const std::int32_t a = AddSorting({.Kl1 = 100, .Overweight = 5, .Start = kDay + 0.30});
  const std::int32_t b = AddSorting({.Kl1 = 200, .Overweight = 5, .Start = kDay + 0.50});
  // Stored last but started in the middle, so the test fails if the kept sorting is chosen by
  // record number and not by start time.
  const std::int32_t c = AddSorting({.Kl1 = 300, .Overweight = 5, .Start = kDay + 0.40});
  TSorteringOversikt* f = Open();
  Mark(f, {a, b, c});
  ui_.Answers.push_back(mrYes);
  f->ActSlaSammen->trigger();
  ASSERT_FALSE(Exists(a));
  EXPECT_FALSE(Exists(c));
  ASSERT_TRUE(Exists(b)) << "the one started last is kept";
  const auto kept = Sorting(b);
  EXPECT_DOUBLE_EQ(kept->StartTid, kDay + 0.30) << "the first one's start";
  EXPECT_EQ(kept->KassarInnveid, 10) << "one run: weighed in once";
  EXPECT_DOUBLE_EQ(kept->KgInnveid, 950);
  EXPECT_FLOAT_EQ(kept->Utgang[0].Kg, 600) << "one price group: the kg added";
  EXPECT_EQ(kept->Utgang[0].Antall, 30);
  EXPECT_EQ(kept->Utgang[0].PrisGruppe, group1_);
  EXPECT_DOUBLE_EQ(kept->KgOvervekt, 15);
  EXPECT_DOUBLE_EQ(kept->KgKlasse1, 600);
  // Unlike the header's 10, the crates of the delivery entry are added up: 3 × 10.
  EXPECT_EQ(kept->Levering[0].Kassar, 30);
  EXPECT_EQ(kept->Levering[1].LeveringNr, 0) << "the one delivery in one entry";
  // No refresh is clicked, so the overview itself must have dropped the deleted lines.
  EXPECT_EQ(Fps(f), (std::set<std::int32_t>{b}));
}

// Here the weighings differ, so the header adds them: 10 + 4 crates and 1000 + 400 kg. The second
// sorting started later, at 0.6 against 0.3, and is the one kept.
TEST_F(SorteringOversiktTest, CombiningDifferentDeliveriesAddsThem) {
  const std::int32_t a = AddSorting({.KgIn = 1000, .Crates = 10, .DeliveryNr = 701});
  const std::int32_t b = AddSorting({.KgIn = 400, .Crates = 4, .DeliveryNr = 702, .Start = kDay + 0.6});
  TSorteringOversikt* f = Open();
  Mark(f, {a, b});
  ui_.Answers.push_back(mrYes);
  f->ActSlaSammen->trigger();
  ASSERT_FALSE(Exists(a));
  const auto kept = Sorting(b);
  EXPECT_EQ(kept->KassarInnveid, 14);
  EXPECT_DOUBLE_EQ(kept->KgInnveid, 1400);
  // In grid order: each delivery in an entry of its own.
  EXPECT_EQ(kept->Levering[0].LeveringNr, 701);
  EXPECT_EQ(kept->Levering[0].Kassar, 10);
  EXPECT_EQ(kept->Levering[1].LeveringNr, 702);
  EXPECT_EQ(kept->Levering[1].Kassar, 4);
}

// No answer is queued for the first refusals, since they must come before the question is asked.
// The later parts change the user level and then hold a lock from another link, and each time the
// stored sortings are checked.
TEST_F(SorteringOversiktTest, CombiningRefusesBeforeAnythingIsWritten) {
  const std::int32_t a = AddSorting({});
  const std::int32_t b = AddSorting({.Member = 0, .Start = kDay + 0.6});
  const std::int32_t other = AddSorting({.Member = memberB_, .Start = kDay + 0.7});
  TSorteringOversikt* f = Open();
  struct Case {
    std::vector<std::int32_t> Marked;
    std::string Main;
    std::string Message;
  };
  const Case cases[] = {
      {{a}, "EPLE", "Merk minst to linjer fra samme produsent"},
      {{a, other}, "EPLE", "Du kan bare slå sammen sorteringer til samme produsent"},
      {{a, b}, "", "Hovedgruppe er ikke valgt"},
  };
  for (const Case& k : cases) {
    // Changes only the control; the list is not fetched again, so the lines of the earlier filter
    // are still there to be marked.
    f->FKHovedGruppe->SetItem(k.Main);
    Mark(f, k.Marked);
    ui_.Messages.clear();
    f->ActSlaSammen->trigger();
    EXPECT_TRUE(MessageShown(k.Message)) << k.Message << " / " << LastMessage();
  }
  EXPECT_TRUE(Exists(a));
  EXPECT_TRUE(Exists(b));
  EXPECT_TRUE(Exists(other));
  // A settled sorting is neither changed nor deleted below level 11.
  const std::int32_t settled = AddSorting({.Start = kDay + 0.9, .Payment = 5});
  // The last case left the main group empty, which would be refused before the settled check is
  // reached.
  f->FKHovedGruppe->SetItem("EPLE");
  f->BtnOppdater->click();
  CurrentUser.Level = 10;
  Mark(f, {a, settled});
  ui_.Messages.clear();
  f->ActSlaSammen->trigger();
  EXPECT_TRUE(MessageShown("1 sorteringer er avregnet"));
  EXPECT_TRUE(Exists(a));
  EXPECT_TRUE(Exists(settled));
  CurrentUser.Level = 11;
  // Another user holds one: nothing changes.
  f->FKHovedGruppe->SetItem("EPLE");
  std::unique_ptr<TClientSocket> otherSocket;
  auto link2 = SecondLink(otherSocket);
  auto held = MakeZeroed<TSorteringRecord>();
  // The lock is on the sorting that would be deleted, not on the later one that would be kept. One
  // held record is enough to stop the whole combining.
  ASSERT_TRUE(link2->ReadRecord(sortering_.TableNo, a, 1, held.get(), sizeof *held));
  Mark(f, {a, b});
  ui_.Answers.push_back(mrYes);
  ui_.Messages.clear();
  f->ActSlaSammen->trigger();
  EXPECT_TRUE(MessageShown("Sortering allerede låst"));
  EXPECT_TRUE(Exists(a));
  // Still its own 800 kg; had the two been combined it would be 1600.
  EXPECT_DOUBLE_EQ(Sorting(b)->KgKlasse1, 800);
}

TEST_F(SorteringOversiktTest, ReplacingAPriceGroupSkipsSettledSortings) {
  const std::int32_t open = AddSorting({});
  const std::int32_t settled = AddSorting({.Payment = 77});
  CurrentUser.Level = 10;
  TSorteringOversikt* f = Open();
  Mark(f, {open, settled});
  const std::int32_t newGroup = AddGroup("Kl1 80+", 2);
  // Set up before the action is triggered, since the trigger does not return until the dialog is
  // closed. The lookups are found by their object names, which the dialog must keep.
  WhenModal<QDialog>([&](QDialog* d) {
    auto* oldLookup = d->findChild<TDBLookup*>("LookupOld");
    auto* newLookup = d->findChild<TDBLookup*>("LookupNew");
    ASSERT_TRUE(oldLookup && newLookup);
    oldLookup->SetValue(prisgruppe_.TableNo, "Kl1 70+", group1_);
    newLookup->SetValue(prisgruppe_.TableNo, "Kl1 80+", newGroup);
    d->accept();
  });
  f->ActBytPrisgruppe->trigger();
  const auto changed = Sorting(open);
  EXPECT_EQ(changed->Utgang[0].PrisGruppe, newGroup);
  EXPECT_EQ(changed->Utgang[0].PrisGruppeNavn.get(), "Kl1 80+");
  // The class follows the new group's record, from 1 to 2, so changing the group number alone
  // would leave the exit inconsistent.
  EXPECT_EQ(changed->Utgang[0].Klasse, 2);
  EXPECT_EQ(Sorting(settled)->Utgang[0].PrisGruppe, group1_) << "settled: left alone";
  EXPECT_TRUE(MessageShown("sorteringer er avregnet"));
  // Both marked sortings hold the old group, but the settled one is not counted.
  EXPECT_TRUE(MessageShown("1 Kl1 70+ funnet"));
}

// Two of the three sortings belong to Aasen and the third to Berg, who has no number, so one
// recipient is left. Berg's sorting carries member number 1001 too, so the phone number must be
// looked up by record number.
TEST_F(SorteringOversiktTest, SmsGoesOnceToEachGrowerWithANumber) {
  CurrentUser.MaySendSms = true;
  LoginProfile.StaffLogin = true;
  const std::int32_t a = AddSorting({});
  const std::int32_t a2 = AddSorting({.Kl1 = 10});
  const std::int32_t b = AddSorting({.Member = memberB_});
  TSorteringOversikt* f = Open();
  Mark(f, {a, a2, b});
  std::string caption;
  WhenModal<TEditSMS>([&](TEditSMS* d) {
    caption = d->windowTitle().toStdString();
    d->BtnClose->click();
  });
  f->BtnSMS->click();
  testsupport::Settle();
  // The spaces keep a count such as 10 or 21 from passing as 1.
  EXPECT_NE(caption.find(" 1 "), std::string::npos) << caption;
  Mark(f, {b});
  ui_.Messages.clear();
  f->BtnSMS->click();
  EXPECT_TRUE(MessageShown("Ingen gyldige telefonnummer"));
}

TEST_F(SorteringOversiktTest, NoSortingIsDeletedWhenTheKeptOneCannotBeSaved) {
  const std::int32_t a = AddSorting({.Kl1 = 100});
  const std::int32_t b = AddSorting({.Kl1 = 200, .Start = kDay + 0.6});
  TSorteringOversikt* f = Open();
  Mark(f, {a, b});
  // Switched on only after the sortings are stored and marked, and off again right after the
  // action, so that just the combining meets the failing save.
  sortering_.Refuse = true;
  ui_.Answers.push_back(mrYes);
  f->ActSlaSammen->trigger();
  sortering_.Refuse = false;
  EXPECT_TRUE(Exists(a));
  EXPECT_TRUE(Exists(b));
  // Stays 200 and not 300: the sums made for the failed save must not show up in the stored
  // record.
  EXPECT_DOUBLE_EQ(Sorting(b)->KgKlasse1, 200);
  EXPECT_TRUE(MessageShown("ingen ble slettet"));
  EXPECT_EQ(Fps(f), (std::set<std::int32_t>{a, b}));
}

// One line is refused with a message. With two, the summary opens as a child of the overview and
// is handed the record numbers as comma text; its first line adds the class 1 exits, 100 + 200 =
// 300 kg.
TEST_F(SorteringOversiktTest, TheSummaryNeedsTwoLinesAndListsTheirPriceGroups) {
  const std::int32_t a = AddSorting({.Kl1 = 100});
  const std::int32_t b = AddSorting({.Kl1 = 200});
  TSorteringOversikt* f = Open();
  Mark(f, {a});
  f->BtnSammendrag->click();
  EXPECT_TRUE(MessageShown("Merk minst 2 linjer"));
  Mark(f, {a, b});
  f->BtnSammendrag->click();
  auto* summary = f->findChild<TdBForm*>("SorteringSammendrag");
  ASSERT_NE(summary, nullptr);
  EXPECT_EQ(summary->View->ViewCtl.ViewType, SorteringView::SummaryType);
  EXPECT_EQ(summary->View->ViewCtl.AStr, std::to_string(a) + "," + std::to_string(b));
  ASSERT_GE(summary->View->LineCount(), 3);
  EXPECT_EQ(summary->View->Cell(0, 0), "Kl1 70+");
  EXPECT_DOUBLE_EQ(summary->View->CellFloat(0, 3), 300);
}

TEST_F(SorteringOversiktTest, SmsIsSentThroughTheGatewayAndLogged) {
  testsupport::THttpTestServer gateway;
  // The account is a global. It is emptied before the settings file is loaded, so that the values
  // come from the file, and emptied again at the end for the tests that follow.
  SetSmsAccount({});
  work_.write("CONFIG\\Sms.cfg", "GatewayHost=" + gateway.HostAndPort() +
                                     "\r\nGatewayScheme=http\r\nUserName=coop\r\nPassword=Sms-Pw-1"
                                     "\r\nPartnerID=7\r\nPlatformID=P\r\n");
  LoadSmsSettingsFile();
  // The reply must be in place before the message is sent, as the dialog waits for the gateway.
  gateway.Script(testsupport::THttpTestServer::Reply(
      "200 OK", "[{\"messageId\":\"id0\",\"refId\":\"0\",\"resultCode\":1005,"
                "\"message\":\"Queued\",\"smsCount\":1}]"));
  CurrentUser.MaySendSms = true;
  CurrentUser.Name.set("Kari Kontor");
  LoginProfile.StaffLogin = true;
  const std::int32_t a = AddSorting({});
  TSorteringOversikt* f = Open();
  Mark(f, {a});
  WhenModal<TEditSMS>([&](TEditSMS* d) {
    d->Memo1->setPlainText("Sortering klar");
    d->BtnSend->click();
    // Sending may close the dialog by itself. If it stays open it has to be closed here, or the
    // click that opened it would never return.
    if (d->isVisible()) d->BtnClose->click();
  });
  f->BtnSMS->click();
  testsupport::Settle();
  ASSERT_EQ(gateway.Requests().size(), 1u);
  EXPECT_NE(gateway.Requests()[0].Body.find("91234567"), std::string::npos);
  TMeldingRecord r;
  std::int32_t pos = 0;
  ASSERT_TRUE(melding_.ReadNext(pos, 0, 1, &r));
  EXPECT_EQ(r.SentBy.get(), "Kari Kontor");
  EXPECT_EQ(MeldingTextGet(r.MessageText), "Sortering klar");
  SetSmsAccount({});
}

TEST_F(SorteringOversiktTest, OpenedByNameForAGrowerOrADelivery) {
  // OpenScreen finds a form by its name, so the screens have to be registered first.
  RegisterSortingOverviewScreens();
  // The lambda runs at once and gives the record number of a stored delivery, or 0 when the
  // delivery table has no number on the server.
  const std::int32_t del = levering_.TableNo > 0 ? [&] {
    auto l = std::make_unique<TLeveringRecord>();
    levering_.InitRecord(l.get());
    l->LeveringNr = 700;
    EXPECT_TRUE(levering_.WriteRecord(l.get()));
    return l->Header.RecNo;
  }() : 0;
  const std::int32_t own = AddSorting({.DeliveryFp = del});
  const std::int32_t others = AddSorting({.Member = memberB_});
  // The grower's button: the grower's sortings of the default period.
  TScreenArgs a;
  a.Table = &sortering_;
  a.ViewType = SorteringView::ListType;
  a.ViewNo = SorteringView::OfMember;
  a.P1 = 1;
  a.P2 = memberA_;
  a.P3 = kDay - 10;
  a.P4 = kDay + 10;
  // The screen comes back as a more general type. The cast gives null if another kind of form was
  // opened, which the next line catches.
  auto* f = dynamic_cast<TSorteringOversikt*>(OpenScreen("TSorteringOversikt", nullptr, a));
  ASSERT_NE(f, nullptr);
  testsupport::Settle();
  EXPECT_EQ(f->MemberFp(), memberA_);
  EXPECT_EQ(Fps(f), (std::set<std::int32_t>{own}));
  EXPECT_EQ(f->windowTitle().toStdString(), "Sorteringer for 1001 Aasen Ola");
  // The delivery's button: the sortings of that delivery, its own caption.
  TScreenArgs d;
  d.Table = &sortering_;
  d.ViewType = SorteringView::OfDeliveryType;
  d.ViewNo = 1;
  d.P1 = 1;
  // For this view type P2 is the delivery's record number, where the grower's view above takes the
  // member's.
  d.P2 = del;
  // One caption per language between the "¦" signs; with Language at 1 the first is shown.
  d.Caption = "¦Sorteringer for 700¦Sorting for 700¦¦";
  auto* g = dynamic_cast<TSorteringOversikt*>(OpenScreen("TSorteringOversikt", nullptr, d));
  ASSERT_NE(g, nullptr);
  testsupport::Settle();
  // Both sortings carry delivery number 700, but only the first has the record number. The view
  // must therefore select by record number.
  EXPECT_EQ(Fps(g), (std::set<std::int32_t>{own}));
  EXPECT_EQ(g->windowTitle().toStdString(), "Sorteringer for 700");
  (void)others;
}

TEST_F(SorteringOversiktTest, AGrowersLoginSeesOnlyItsOwnSortingsAndNoTools) {
  const std::int32_t own = AddSorting({});
  AddSorting({.Member = memberB_});
  const std::int32_t users = std::stoi(BindByName("USER").at(0));
  auto u = MakeZeroed<TUserRecord>();
  // The user is written raw over the link, without a table's InitRecord, so the flag that marks a
  // record as present is set by hand.
  u->Header.Flags = 1;
  u->Code.set("aasen");
  u->Password.set("Aasen-Pw-1");
  u->Name.set("Aasen");
  u->Level = 3;
  u->LoginKind = LoginKindMember;
  u->LoginMemberRecNo = memberA_;
  ASSERT_TRUE(link_->WriteRecord(users, u.get(), sizeof *u, 1));
  // The profile is filled inside the lambda because it has to describe the user logged in at that
  // moment. TearDown resets it.
  ASSERT_TRUE(AsUser("aasen", "Aasen-Pw-1", [&] {
    LoginProfile.MemberLogin = true;
    LoginProfile.MemberFp = memberA_;
    LoginProfile.MemberName1 = "Ola";
    LoginProfile.MemberName2 = "Aasen";
    // Even asked for every grower.
    TSorteringOversikt* f = Open("||EPLE", 0);
    EXPECT_EQ(Fps(f), (std::set<std::int32_t>{own}));
    EXPECT_EQ(f->MemberFp(), memberA_);
    EXPECT_TRUE(f->BtnGodkjenn->isHidden());
    EXPECT_TRUE(f->BtnVerktoy->isHidden());
    EXPECT_TRUE(f->FKMaskin->isHidden());
    EXPECT_TRUE(f->COkologisk->isHidden());
    EXPECT_FALSE(f->TBtnDelete->isEnabled());
    // Built from the two names in the login profile, unlike the staff caption with member number
    // and surname first.
    EXPECT_EQ(f->windowTitle().toStdString(), "Sorteringer for Ola Aasen");
    // Deleted inside the lambda, while the grower's login the form was opened with still holds.
    delete f;
  }));
}

}  // namespace
