// The production plan to the buyer: the curve arithmetic, the rows built
// from a grower's delivery history on a real StandInServer, the plan's XML
// document and the sending to the buyer's service, a loopback HTTP peer.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "records/codes/FKRecord.h"
#include "records/deliveries/LeveringRecord.h"
#include "records/fields/FeltRecord.h"
#include "foundation/entity/PackingHouses.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyTime.h"
#include "members/MedlemEdit.h"
#include "members/tests/MedlemSearchFixture.h"
#include "products/KvoteForms.h"
#include "products/KvoteWeeks.h"
#include "products/MyKvote.h"
#include "products/ProductScreens.h"
#include "products/ZadoProdPlan.h"
#include "products/ZadoProdPlanCalc.h"
#include "products/ZadoProdPlanHentFelt.h"
#include "products/ZadoProdPlanService.h"
#include "records/products/ZadoProdPlanLists.h"
#include "records/shell/ServerFunctions.h"
#include "records/shell/UserRecord.h"
#include "records/shell/SystemConfigRecord.h"
#include "testsupport/HttpTestServer.h"
#include "testsupport/ModalDialogs.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/ScreenRegistry.h"

namespace {

using testsupport::ReadFile;

using testsupport::Settle;

// ---------------------------------------------------------------------------
// The arithmetic and the documents

TEST(ZadoPlanCalc, CurvesAreAlignedAtTheirStartAveragedAndScaled) {
  // Week numbers count from 1 and the vector from 0, so week 38 lands at index 37. A week 0 in the
  // map would index outside the vector.
  auto curve = [](std::map<int, double> weeks) {
    TWeekCurve c(ZadoPlanWeeks, 0.0);
    for (auto [w, kg] : weeks) c[static_cast<std::size_t>(w - 1)] = kg;
    return c;
  };
  struct Case {
    const char* name;
    std::vector<TWeekCurve> curves;
    std::map<int, double> expected;  // weeks not named are 0
  } cases[] = {
      {"same start", {curve({{38, 1200}, {39, 800}}), curve({{38, 2000}})}, {{38, 1600}, {39, 400}}},
      // Starts 37 and 39 meet at 38; the second curve's 1 % tail (week 38)
      // is no start.
      {"moved to the mean start",
       {curve({{37, 1000}}), curve({{38, 5}, {39, 1000}})},
       {{37, 2.5}, {38, 1000}}},
      // An empty curve has no start but counts in the average.
      {"empty curve", {curve({{40, 600}}), curve({})}, {{40, 300}}},
      {"no curves", {}, {}},
  };
  // In the first case both curves start in week 38, so the means are (1200 + 2000) / 2 = 1600 and
  // 800 / 2 = 400. In the second the curves move one week later and one week earlier to meet in
  // week 38. The 5 kg tail moves along with its curve to week 37, where (0 + 5) / 2 = 2.5.
  for (const Case& c : cases) {
    const TWeekCurve avg = AverageCurves(c.curves);
    // The size must hold even when no curves are given, since the loop below reads all 53 weeks.
    ASSERT_EQ(avg.size(), 53u) << c.name;
    for (int w = 1; w <= 53; ++w) {
      // A week missing from the map is expected to be exactly 0, so weight that ends up in a wrong
      // week fails the case too.
      const auto it = c.expected.find(w);
      EXPECT_DOUBLE_EQ(avg[static_cast<std::size_t>(w - 1)], it == c.expected.end() ? 0 : it->second)
          << c.name << " week " << w;
    }
  }
  // The curve sums to 2000, so each week is multiplied by 1500 / 2000 = 0.75: 1600 becomes 1200
  // and 400 becomes 300.
  const TWeekCurve scaled = ScaleCurveToTotal(curve({{38, 1600}, {39, 400}}), 1500);
  EXPECT_DOUBLE_EQ(scaled[37], 1200);
  EXPECT_DOUBLE_EQ(scaled[38], 300);
  // A curve that sums to 0 has no shape to scale. The result stays 0 instead of becoming a
  // division by zero.
  EXPECT_DOUBLE_EQ(CurveSum(ScaleCurveToTotal(curve({}), 1500)), 0);
  // The percentage applies to the whole curve: 300 + 33 = 333 kg at 33.333 % is about 110.999. The
  // tolerance is there because the weeks are multiplied and summed as doubles.
  EXPECT_NEAR(CurveSum(ScaleByPercent(curve({{1, 300}, {2, 33}}), 33.333)), 333 * 0.33333, 1e-9);
}

TEST(ZadoPlanCalc, ResultCodesAndKiloValuesReadAsTheBuyerWrites) {
  struct Kilo {
    double kg;
    const char* text;
  } kilos[] = {{1125, "1,1"}, {1150, "1,2"}, {270, "0,3"}, {0, "0,0"}, {12345.4, "12,3"}};
  // The text is tonnes with one decimal and a decimal comma, halves rounded up. 1150 kg is the
  // telling row: 1.15 as a double lies just below 1.15, so plain one-decimal formatting would give
  // 1,1 where 1,2 is wanted.
  for (const Kilo& k : kilos) EXPECT_EQ(PlanKiloTonnes(k.kg), k.text) << k.kg;

  struct Result {
    const char* answer;
    std::int32_t code;
    const char* text;
  } results[] = {
      {"100", 100, "OK"},
      {" 101 ", 101, "alt OK, men minst én plan var allerede bekreftet, og ble ikke lest inn"},
      {"4", 4, "ugyldig produsentnr"},
      {"8", 8, "Kan ikke fange opp sesong"},
      {"15", 15, "Det skjedde en feil ved innleggelse av data (ingenting ble gjort)"},
      {"42", 42, "Ukjent feilmelding: 42"},
      {"", -1, "Error "},
      {"feil", -1, "Error feil"},
  };
  // Blanks around the number are ignored, and an unknown number keeps its code and is named in the
  // text. An answer that is no number, the empty one included, gives -1 and is repeated after
  // "Error ".
  for (const Result& r : results) {
    // No row expects 0, so a function that left the code unset would fail on all of them.
    std::int32_t code = 0;
    EXPECT_EQ(ZadoPlanResultText(r.answer, code), r.text) << r.answer;
    EXPECT_EQ(code, r.code) << r.answer;
  }
}

TEST(ZadoPlanCalc, WeeksOfOneKgOrLessAreLeftOutAndYearsAlwaysSent) {
  TZadoPlanHead head;
  head.Name = "Kari <Nordgard>";
  head.MemberNo = "4711";
  head.Year = 2027;
  TZadoPlanRow kept, noCode;
  kept.Variety = "AROMA";
  kept.ProductCode = 1101;
  kept.Weeks[0] = 1;     // 1 kg: left out
  kept.Weeks[1] = 2;     // sent as 0,0
  kept.Weeks[52] = 450;  // week 53 as the row has it
  noCode.Variety = "GRAVENSTEIN";
  // Only the first row has been given a product code, so one call covers both a row that is sent
  // and a row that is dropped.
  const std::string xml = BuildZadoPlanXml(head, {kept, noCode});
  EXPECT_NE(xml.find("<NAVN>Kari &lt;Nordgard&gt;</NAVN>"), std::string::npos) << xml;
  // The limit is strict: exactly 1 kg leaves the week out, while 2 kg is sent although it rounds
  // to 0,0 tonnes.
  EXPECT_EQ(xml.find("<WEEK1>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<WEEK2>0,0</WEEK2>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("<WEEK53>0,5</WEEK53>"), std::string::npos) << xml;
  // The row's years were not filled in, yet the five years counted from the head's year are all
  // written, with 0,0 as their value.
  for (int y = 2027; y <= 2031; ++y)
    EXPECT_NE(xml.find("<YEAR" + std::to_string(y) + ">0,0</YEAR" + std::to_string(y) + ">"),
              std::string::npos)
        << xml;
  EXPECT_EQ(xml.find("GRAVENSTEIN"), std::string::npos) << "a row without code is not sent";
}

// ---------------------------------------------------------------------------
// The form against the stand-in

// Answers every message dialog while it lives: Yes where there is one,
// else OK (or the answers queued), and keeps the texts shown.
class DialogAnswers {
 public:
  // A modal dialog blocks the code that opened it but runs its own event loop, and the timer keeps
  // firing there. That is how the answer can be clicked while the test is still inside the call
  // that asked.
  DialogAnswers() {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      // Other modal windows are passed over, so a test can drive its own dialog while this object
      // is alive.
      auto* m = qobject_cast<TMessageForm*>(QApplication::activeModalWidget());
      if (!m || !m->isVisible() || m->property("answered").toBool()) return;
      // The mark keeps a later tick from recording and answering the same dialog again while it is
      // still closing.
      m->setProperty("answered", true);
      Texts.push_back(m->MessageLabel()->text().toStdString());
      // Queued answers are used up from the front, one for each dialog. When the queue is empty
      // the answer is Yes.
      std::int32_t answer = mrYes;
      if (!Answers.empty()) {
        answer = Answers.front();
        Answers.erase(Answers.begin());
      }
      QPushButton* b = m->Button(answer);
      // A dialog without the wanted button is closed with OK. If it has no OK either, it stays
      // open.
      if (!b) b = m->Button(mrOk);
      if (b) QTest::mouseClick(b, Qt::LeftButton);
    });
    timer_.start();
  }
  bool Shown(const std::string& part) const {
    for (const auto& t : Texts)
      if (t.find(part) != std::string::npos) return true;
    return false;
  }
  std::string All() const {
    std::string out;
    for (const auto& t : Texts) out += t + "\n";
    return out;
  }
  // The texts stand in the order the dialogs appeared, so tests may rely on the index: with a
  // confirmation first, the error that follows is Texts[1].
  std::vector<std::string> Texts;
  std::vector<std::int32_t> Answers;

 private:
  // Declared last and so destroyed first: the timer and its connection are gone before the lists
  // that its lambda writes to.
  QTimer timer_;
};

class ZadoPlan : public medlemtest::MemberServer {
 protected:
  ZadoPlan() { Language = 2; }
  void AddTables() override {
    MemberServer::AddTables();
    TableList.Add(&felt_);
    TableList.Add(&levering_);
    UseTable(dBKvote, kvote_);
  }
  void AfterBind() override {
    MemberServer::AfterBind();
    // A failed ASSERT in the base method returns from that method alone, so the failure has to be
    // asked for here before going on.
    if (HasFatalFailure()) return;
    // The table number addresses the server call that stores the plan password, so an unbound
    // quota table has to stop the test here.
    ASSERT_GT(kvote_.TableNo, 0);
  }
  void BeforeClose() override {
    MemberServer::BeforeClose();
  }
  void SetUp() override {
    // Copied before the name is overwritten further down, since TearDown restores the whole
    // identity from this copy.
    saved_ = OwnPakkeri();
    // 15 December 2026: after 1 May and 1 October of the current year.
    SetClock([] { return EncodeDateValue(2026, 12, 15) + 0.5; });
    // The clock is already fixed when the base sets up its server. The writes to the server below
    // need the connection that this call makes.
    MemberServer::SetUp();
    if (HasFatalFailure()) return;
    // The packing-house name and the plan-service password are the
    // server's system settings, not the program identity's.
    OwnPakkeri().Name = "Program Identity";
    StoreSystemName("Brimvalden Fruktlager");
    StorePlanPassword("plan-pw");
    TZadoPlanSettings s;
    s.Url = "http://" + peer_.HostAndPort() + "/GHLevering_service_v2.asmx";
    s.Namespace = "http://zado.example/";
    // Five seconds bounds the wait for a peer that does not answer, so a broken exchange fails the
    // test rather than hanging it.
    s.ReceiveTimeoutMs = 5000;
    SetZadoPlanSettings(s);
    // Comes last because it writes through the bound tables. A fatal failure in it makes the test
    // framework skip the test body.
    Data();
  }
  // The base closes down first, while the identity, clock and service settings it ran with are
  // still in force. Only then are they put back.
  void TearDown() override {
    MemberServer::TearDown();
    OwnPakkeri() = saved_;
    SetClock(nullptr);
    SetZadoPlanSettings(TZadoPlanSettings{});
  }

  // What the three strings are for depends on the category. For the sales organisation under SS,
  // Str223 becomes the plan's KONTAKTPUNKTKODE. For a variety under F2, Str284 becomes the
  // VAREKODE, and Str345 the VAREKODE of an organic plan.
  void Code(const char* category, const char* code, const char* master, const char* str223,
            const char* str284, const char* str345) {
    TFKRecord r;
    fk_.InitRecord(&r);
    r.Category.set(category);
    r.Code.set(code);
    // The name equals the code, so the tests can look up a row and search the messages by the
    // variety code.
    r.Name.set(code);
    if (*master) {
      // The master category is fixed to F1, so a master code can only tie a variety to its main
      // group.
      r.MasterCategory.set("F1");
      r.MasterCode.set(master);
    }
    r.Str223.set(str223);
    r.Str284.set(str284);
    r.Str345.set(str345);
    ASSERT_TRUE(fk_.WriteRecord(&r)) << code;
  }
  void StoreSystemName(const std::string& name) {
    TSystemConfigRecord r{};
    r.Name.set(name);
    std::int32_t i1 = 0, i2 = 0;
    std::string text;
    ASSERT_TRUE(dBLink->QueryDatabase2(0, ServerFn::SaveSystemConfig, i1, i2, text, &r,
                                       static_cast<std::int32_t>(sizeof r)));
  }
  void StorePlanPassword(const std::string& password) {
    std::int32_t i1 = 0, i2 = 0, i3 = 0;
    std::string s1 = password, s2, s3;
    ASSERT_TRUE(dBLink->QueryDataBase(kvote_.TableNo, ZadoPlanFn::StorePlanPassword, i1, i2, i3,
                                      s1, s2, s3));
    // The call returning true says only that the query went through. The outcome comes back in i1,
    // where 1 means the password was stored.
    ASSERT_EQ(i1, 1) << s1;
  }
  // A field of a grower; its forecast is area (daa) x expected crop (kg
  // per daa) in every year from its planting on.
  void Field(std::int32_t member, const char* variety, double area = 0, std::int32_t crop = 0,
             std::uint8_t use = FeltBruk::Konsum, const char* main = "EPLE", int removed = 0) {
    auto f = std::make_unique<TFeltRecord>();
    felt_.InitRecord(f.get());
    f->MedlemFp = member;
    f->Hovedgruppe.set(main);
    f->Undergruppe.set(variety);
    // Planted in 2015, before the first delivery year, so the field counts in the whole history
    // and in the plan's years.
    f->PlanteDato = static_cast<std::int32_t>(EncodeDateValue(2015, 4, 20));
    f->Areal = area;
    f->ForventetAvling = crop;
    f->AvlingBruk = use;
    // The parameter is a year, and the field is cleared on 1 November of it. With 0 the date stays
    // as InitRecord left it.
    if (removed > 0) f->RyddaDato = static_cast<std::int32_t>(EncodeDateValue(removed, 11, 1));
    ASSERT_TRUE(felt_.WriteRecord(f.get()));
  }
  // A delivery on the Wednesday of an ISO week; graded with a class-1
  // share when Class1Share is above 0.
  void Delivery(std::int32_t member, const char* variety, int year, int week, double kg,
                float class1Share = 0) {
    auto l = std::make_unique<TLeveringRecord>();
    levering_.InitRecord(l.get());
    l->MedlemFp = member;
    l->SalgsOrg.set("ZADO");
    l->Hovedgruppe.set("EPLE");
    l->Undergruppe.set(variety);
    // Monday plus 2 is Wednesday, and 0.4 of a day is 09:36. In the middle of the week no rounding
    // or time of day can shift the delivery into a neighbouring week.
    l->LeveringsDato = IsoWeekMonday(year, week) + 2 + 0.4;
    l->KgVegd = kg;
    // The first price group is class 1 and the second class 9, and PrisGruppe1Andel holds the
    // first one's share in percent. Without a share no groups are set, and the delivery counts as
    // ungraded.
    if (class1Share > 0) {
      l->PrisGruppe[0].PrisGruppeFp = 1;
      l->PrisGruppe[0].Klasse = 1;
      l->PrisGruppe[1].PrisGruppeFp = 2;
      l->PrisGruppe[1].Klasse = 9;
      l->PrisGruppe1Andel = class1Share;
    }
    ASSERT_TRUE(levering_.WriteRecord(l.get()));
  }

  // Kari grows AROMA with three years above 100 kg (2024 graded, 75 %
  // class 1) and GRAVENSTEIN with one; Ola delivered GRAVENSTEIN once.
  void Data() {
    TMedlemRecord m;
    medlem_.InitRecord(&m);
    m.MedlemsNr = 101;
    m.ForNavn.set("Kari");
    m.EtterNavn.set("Nordgard & Co");
    m.MedlemType.set("PRODUSENT");
    m.SalgsOrg.set("ZADO");
    // The blanks around the number are deliberate: the plan and the requests are expected to carry
    // 4711 without them.
    m.ZidezoreveduzNr.set(" 4711 ");
    ASSERT_TRUE(medlem_.WriteRecord(&m));
    // The record number is known only after the write. It is the key that fields, deliveries and
    // quotas refer to, not the member number 101.
    kari_ = m.Header.RecNo;
    ola_ = AddMember(102, "Ola", "Lid", "PRODUSENT");
    Code("SS", "ZADO", "", "PK-17", "", "");
    for (const char* group : {"EPLE", "PERE", "PLOMME"}) Code("F1", group, "", "", "", "");
    Code("F2", "AROMA", "EPLE", "", "1101", "1102");
    // The empty last string means there is no organic code, which is what makes this variety drop
    // out of an organic plan.
    Code("F2", "GRAVENSTEIN", "EPLE", "", "1201", "");
    // The forecasts: AROMA 1500 kg a year (the industry field does not
    // count), GRAVENSTEIN 200, Ola's GRAVENSTEIN 100. Kari's plums are
    // gone before the plan's years; the pears are Ola's.
    Field(kari_, "AROMA", 1.5, 1000);
    Field(kari_, "AROMA", 3.0, 1000, FeltBruk::Industri);
    Field(kari_, "GRAVENSTEIN", 0.2, 1000);
    Field(kari_, "VICTORIA", 1.0, 1000, FeltBruk::Konsum, "PLOMME", 2020);
    Field(ola_, "GRAVENSTEIN", 0.1, 1000);
    Field(ola_, "CLARA", 1.0, 1000, FeltBruk::Konsum, "PERE");
    // The three AROMA years weigh 2000 kg each and start in week 38. Their mean is (1200 + 2000 +
    // 1600) / 3 = 1600 in week 38 and (800 + 0 + 400) / 3 = 400 in week 39. Scaled to the 1500 kg
    // forecast that is 1200 and 300, and at 75 % class 1 it is 900 and 225.
    Delivery(kari_, "AROMA", 2023, 38, 1200);
    Delivery(kari_, "AROMA", 2023, 39, 800);
    Delivery(kari_, "AROMA", 2024, 38, 2000, 75);
    Delivery(kari_, "AROMA", 2025, 38, 1600);
    Delivery(kari_, "AROMA", 2025, 39, 400);
    // At 50 kg the year 2026 is under the 100 kg limit and must stay out of the mean. If it
    // counted, week 40 would get a figure.
    Delivery(kari_, "AROMA", 2026, 40, 50);
    // Kari has one usable year for this variety, so Ola's curve is taken in. Starts in weeks 36
    // and 35 meet in week 36, giving (800 + 400) / 2 = 600 there, which scales to her forecast of
    // 200 and at 90 % to 180.
    Delivery(kari_, "GRAVENSTEIN", 2025, 36, 800);
    Delivery(ola_, "GRAVENSTEIN", 2024, 35, 400);
  }

  TZadoProdPlanlegging* Plan() {
    auto* f = dynamic_cast<TZadoProdPlanlegging*>(OpenZadoProdPlan(nullptr, kari_, 2027));
    EXPECT_NE(f, nullptr);
    if (!f) return nullptr;
    // Replaced before anything can be sent, so the plan page's address is collected in opened_ and
    // no browser starts.
    f->OpenUrl = [this](const std::string& Url) { opened_.push_back(Url); };
    f->show();
    // Choosing the main group makes the form build its rows. Settle lets the pending events finish
    // before a test reads them.
    f->FKHovedgruppe->SetItem("EPLE");
    Settle();
    return f;
  }
  static int RowOf(TZadoProdPlanlegging* f, const std::string& variety) {
    for (std::size_t i = 0; i < f->Rows.size(); ++i)
      if (f->Rows[i].Name->GetStr() == variety) return static_cast<int>(i);
    return -1;
  }
  // Returns 0 when Kari has no quota for the variety in 2027, and r is then left as it was. The
  // tests use that 0 as proof that nothing was stored.
  std::int32_t StoredQuota(const std::string& variety, TKvoteRecord& r) {
    std::int32_t fp = 0;
    if (!kvote_.FindQuota(kari_, 2027, fp, variety, "EPLE", "ZADO")) return 0;
    EXPECT_TRUE(kvote_.GetRecord(fp, &r));
    return fp;
  }
  // The result is put into the XML as it stands, so the caller must escape it, as with &amp; in an
  // address. The reply's envelope uses another SOAP namespace than the requests do, so the form
  // must read the answer regardless of that namespace.
  void ScriptSoap(const std::string& operation, const std::string& result) {
    peer_.Script(testsupport::THttpTestServer::Reply(
        "200 OK", "<?xml version=\"1.0\"?><soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/"
                  "soap-envelope\"><soap:Body><" + operation + "Response xmlns=\"http://zado."
                  "example/\"><" + operation + "Result>" + result + "</" + operation +
                  "Result></" + operation + "Response></soap:Body></soap:Envelope>"));
  }

  TdbView felt_{nullptr, "Felt", FeltRecordSize};
  TdbView levering_{nullptr, "Levering", LeveringRecordSize};
  TdBKvote kvote_;
  testsupport::THttpTestServer peer_;
  TPakkeri saved_;
  std::int32_t kari_ = 0, ola_ = 0;
  // The addresses the form asked to open, in order. It stays empty when a sending fails.
  std::vector<std::string> opened_;
};

TEST_F(ZadoPlan, RowsAreBuiltFromTheDeliveryHistory) {
  // Forecast: the consumption fields' area x expected crop. AROMA: 1500 a
  // year, its curve 1600/400 in weeks 38/39 scaled to
  // 1500, times the class-1 share of 75 %. GRAVENSTEIN: one year above
  // 100 kg, so the curves of all producers are added; 200 a year with no graded history, so 90 %.
  struct Case {
    bool classOne;
    const char* variety;
    std::map<int, std::int32_t> weeks;  // weeks not named are empty
    std::int32_t year;
  } cases[] = {
      {true, "AROMA", {{38, 900}, {39, 225}}, 1125},
      {true, "GRAVENSTEIN", {{36, 180}}, 180},
      {false, "AROMA", {{38, 1200}, {39, 300}}, 1500},
      {false, "GRAVENSTEIN", {{36, 200}}, 200},
  };
  DialogAnswers answers;
  TZadoProdPlanlegging* f = Plan();
  ASSERT_NE(f, nullptr);
  for (const Case& c : cases) {
    // Switching the box recalculates the rows. Without class 1 the figures are those before the
    // share is applied: 1200 where class 1 gives 900 at 75 %, and 200 where it gives 180 at 90 %.
    if (f->CKlasse1->isChecked() != c.classOne) f->CKlasse1->setChecked(c.classOne);
    Settle();
    EXPECT_EQ(f->VarietyCount(), 2);
    const int row = RowOf(f, c.variety);
    ASSERT_GE(row, 0) << c.variety;
    // All 53 weeks are compared, so the small 2026 delivery in week 40 or Ola's week 35 showing up
    // would be caught.
    for (int w = 1; w <= 53; ++w) {
      const auto it = c.weeks.find(w);
      EXPECT_EQ(f->Rows[static_cast<std::size_t>(row)].Weeks[w - 1]->GetInt(),
                it == c.weeks.end() ? 0 : it->second)
          << c.variety << " class1 " << c.classOne << " week " << w;
    }
    for (int k = 0; k < ZadoPlanYears; ++k)
      EXPECT_EQ(f->Rows[static_cast<std::size_t>(row)].Years[k]->GetInt(), c.year)
          << c.variety << " class1 " << c.classOne << " year " << k;
    // The 90 % is used only when the class-1 share matters, so the note must disappear with the
    // box. AROMA has a graded year and must not get the note at all.
    const std::string shown = f->LMessage->text().toStdString();
    EXPECT_EQ(shown.find("GRAVENSTEIN: No history found, Cl1% is set to 90%") != std::string::npos,
              c.classOne)
        << shown;
    EXPECT_EQ(shown.find("AROMA: No history"), std::string::npos) << shown;
    // The year and week fields are editable only for class 1.
    EXPECT_EQ(!f->Rows[0].Weeks[0]->isReadOnly(), c.classOne);
    EXPECT_EQ(f->BtnSend->isEnabled(), c.classOne);
  }
  const std::string message = f->LMessage->text().toStdString();
  // The period shown covers all the years looked at, 2026 included, although its deliveries are
  // too small to shape a curve.
  EXPECT_NE(message.find("Using data from 2023 to 2026"), std::string::npos) << message;
  EXPECT_NE(message.find("GRAVENSTEIN: Må bruke innleveringskurve fra Brimvalden Fruktlager"),
            std::string::npos)
      << message;
  EXPECT_EQ(message.find("AROMA: Må bruke"), std::string::npos) << message;
  // These remarks belong in the form's label. Building the rows must not interrupt the user with a
  // dialog.
  EXPECT_TRUE(answers.Texts.empty()) << answers.All();
}

TEST_F(ZadoPlan, AnotherShareOfTheSameProducerAddsToTheFigures) {
  TZadoProdPlanlegging* f = Plan();
  ASSERT_NE(f, nullptr);
  const int row = RowOf(f, "AROMA");
  ASSERT_GE(row, 0);
  // Plan() has already put Kari's own full share in the rows. Another 100 % doubles them: 900 +
  // 900 = 1800 in week 38 and 1125 + 1125 = 2250 in the fifth year. The variety count stays at 2
  // because the share goes into the existing rows.
  f->BuildRows(kari_, 100);
  EXPECT_EQ(f->Rows[static_cast<std::size_t>(row)].Weeks[37]->GetInt(), 1800);
  EXPECT_EQ(f->Rows[static_cast<std::size_t>(row)].Years[4]->GetInt(), 2250);
  EXPECT_EQ(f->VarietyCount(), 2);
}

TEST_F(ZadoPlan, WeekAndYearFieldsFollowEachOther) {
  TZadoProdPlanlegging* f = Plan();
  ASSERT_NE(f, nullptr);
  const auto& row = f->Rows[static_cast<std::size_t>(RowOf(f, "AROMA"))];
  // A week typed: the first year becomes the sum of the weeks.
  row.Weeks[39]->setFocus();
  // Typed with keys, as the user does, because the fields are to follow each other on editing.
  // Index 39 is week 40, which was empty.
  QTest::keyClicks(row.Weeks[39], "75");
  EXPECT_EQ(row.Years[0]->GetInt(), 900 + 225 + 75);
  // Only the first year follows the weeks. The later years keep their forecast.
  EXPECT_EQ(row.Years[1]->GetInt(), 1125);
  // The first year typed: the weeks scaled to it.
  row.Years[0]->setFocus();
  row.Years[0]->selectAll();
  // The keys arrive one at a time, so the field passes through 2, 24 and 240. The weeks must still
  // end at exactly twice 900, 225 and 75, which would fail if each step scaled weeks already
  // rounded at the step before.
  QTest::keyClicks(row.Years[0], "2400");
  EXPECT_EQ(row.Weeks[37]->GetInt(), 1800);
  EXPECT_EQ(row.Weeks[38]->GetInt(), 450);
  EXPECT_EQ(row.Weeks[39]->GetInt(), 150);
}

TEST_F(ZadoPlan, PlanXmlHoldsTheRowsAsTheBuyerReadsThem) {
  TZadoProdPlanlegging* f = Plan();
  ASSERT_NE(f, nullptr);
  const std::string xml = f->PlanXml();
  const std::string expected =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
      "  <PLAN>\r\n"
      "  <PRODUSENT>\r\n"
      "    <NAVN>Kari Nordgard &amp; Co</NAVN>\r\n"
      "    <MEDLEMSNR>4711</MEDLEMSNR>\r\n"
      "    <YEAR>2027</YEAR>\r\n"
      "  </PRODUSENT>\r\n"
      "  <PRODUKSJON>\r\n"
      "  <KULTUR>\r\n"
      "    <SORT>AROMA</SORT>\r\n"
      "    <VAREKODE>1101</VAREKODE>\r\n"
      "    <KONTAKTPUNKTKODE>PK-17</KONTAKTPUNKTKODE>\r\n"
      "    <KONTAKTPUNKTNAVN>Brimvalden Fruktlager</KONTAKTPUNKTNAVN>\r\n"
      "    <UNIT>KG</UNIT>\r\n"
      "  <DATA>\r\n"
      "    <YEAR2027>1,1</YEAR2027>\r\n"
      "    <YEAR2028>1,1</YEAR2028>\r\n"
      "    <YEAR2029>1,1</YEAR2029>\r\n"
      "    <YEAR2030>1,1</YEAR2030>\r\n"
      "    <YEAR2031>1,1</YEAR2031>\r\n"
      "    <WEEK38>0,9</WEEK38>\r\n"
      "    <WEEK39>0,2</WEEK39>\r\n"
      "  </DATA>\r\n"
      "  </KULTUR>\r\n";
  // Only the part up to the end of the first variety is compared to the letter. The kilos are in
  // tonnes with one decimal: 1125 gives 1,1, 900 gives 0,9 and 225 gives 0,2.
  EXPECT_EQ(xml.substr(0, expected.size()), expected);
  EXPECT_NE(xml.find("<SORT>GRAVENSTEIN</SORT>\r\n    <VAREKODE>1201</VAREKODE>"), std::string::npos);
  EXPECT_NE(xml.find("<WEEK36>0,2</WEEK36>"), std::string::npos);
  EXPECT_EQ(xml.find("<WEEK1>"), std::string::npos);

  // Organic: the organic code; GRAVENSTEIN has none and is left out.
  f->Rows[0].Name->SetStr(f->Rows[0].Name->GetStr());
  // With the signals blocked the form does not react to the box and the rows stay as they are. The
  // difference in the document then comes from PlanXml reading the box itself.
  f->COkologisk->blockSignals(true);
  f->COkologisk->setChecked(true);
  f->COkologisk->blockSignals(false);
  const std::string organic = f->PlanXml();
  EXPECT_NE(organic.find("<VAREKODE>1102</VAREKODE>"), std::string::npos);
  EXPECT_EQ(organic.find("GRAVENSTEIN"), std::string::npos);
}

TEST_F(ZadoPlan, SendingPostsThePlanStoresQuotasAndOpensThePlanPage) {
  TZadoProdPlanlegging* f = Plan();
  ASSERT_NE(f, nullptr);
  // One sending makes two calls, first the plan and then the address of the plan page, so the
  // replies are queued in that order.
  ScriptSoap("SendPlan", "100");
  ScriptSoap("HentPlanURL", "https://plan.zado.example/p?id=4711&amp;s=2027");
  // The first round's answerer goes before the second round starts: two
  // answerers alive at once race for the same dialog.
  auto answers = std::make_unique<DialogAnswers>();
  ASSERT_TRUE(f->SendPlan()) << answers->All();
  // On success the confirmation is the only dialog. A second text would mean that an error or a
  // question had come up.
  ASSERT_EQ(answers->Texts.size(), 1u) << answers->All();
  EXPECT_EQ(answers->Texts[0], "Send data for 2 varieties EPLE");
  answers.reset();

  const auto requests = peer_.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].Method, "POST");
  EXPECT_EQ(requests[0].Path, "/GHLevering_service_v2.asmx");
  // SOAP 1.1: the action in its own header, the body as text/xml.
  EXPECT_EQ(requests[0].ContentType, "text/xml; charset=utf-8");
  EXPECT_EQ(requests[0].SoapAction, "\"http://zado.example/SendPlan\"");
  EXPECT_EQ(requests[1].ContentType, "text/xml; charset=utf-8");
  EXPECT_EQ(requests[1].SoapAction, "\"http://zado.example/HentPlanURL\"");
  const std::string& sent = requests[0].Body;
  EXPECT_NE(sent.find("<soap:Envelope "), std::string::npos) << sent;
  EXPECT_NE(sent.find("xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\""), std::string::npos)
      << sent;
  EXPECT_NE(sent.find("<soap:Body>\r\n    <SendPlan xmlns=\"http://zado.example/\">"),
            std::string::npos)
      << sent;
  // The packing house of the system settings, not the program identity.
  EXPECT_NE(sent.find("&lt;KONTAKTPUNKTNAVN&gt;Brimvalden Fruktlager&lt;"), std::string::npos)
      << sent;
  EXPECT_NE(sent.find("<medlemsnr>4711</medlemsnr>"), std::string::npos) << sent;
  EXPECT_NE(sent.find("<passord>plan-pw</passord>"), std::string::npos) << sent;
  // The plan travels as text inside the SOAP body and is therefore escaped twice: & in the name is
  // &amp; in the plan document and &amp;amp; in the request.
  EXPECT_NE(sent.find("&lt;NAVN&gt;Kari Nordgard &amp;amp; Co&lt;/NAVN&gt;"), std::string::npos) << sent;
  EXPECT_NE(sent.find("&lt;WEEK38&gt;0,9&lt;/WEEK38&gt;"), std::string::npos) << sent;
  const std::string& page = requests[1].Body;
  EXPECT_NE(page.find("<HentPlanURL xmlns=\"http://zado.example/\">"), std::string::npos) << page;
  EXPECT_NE(page.find("<bruker>4711</bruker>"), std::string::npos) << page;
  EXPECT_NE(page.find("<sesong>2027</sesong>"), std::string::npos) << page;
  // The reply held &amp;, so the address must be unescaped before it is opened.
  EXPECT_EQ(opened_, std::vector<std::string>{"https://plan.zado.example/p?id=4711&s=2027"});

  // The plan file as sent.
  EXPECT_EQ(ReadFile(work_.file("TMP/ZadoProdPlan.xml")), f->PlanXml());
  EXPECT_EQ(ReadFile(work_.file("TMP/test.xml")), f->PlanXml());

  TKvoteRecord r{};
  const std::int32_t fp = StoredQuota("AROMA", r);
  ASSERT_GT(fp, 0);
  // The quota's weeks count from 0 as the form's do, so index 37 is week 38. Volum is the sum of
  // the weeks, 900 + 225 = 1125.
  EXPECT_EQ(r.Uke[37], 900);
  EXPECT_EQ(r.Uke[38], 225);
  EXPECT_EQ(r.Volum, 1125);
  // The quota carries the packing house's own member number, not the 4711 the buyer knows the
  // grower by.
  EXPECT_EQ(r.MedlemsNr, 101);
  EXPECT_EQ(r.Navn.get(), "Kari Nordgard & Co");
  EXPECT_EQ(r.SalgsOrg.get(), "ZADO");
  EXPECT_EQ(r.Info.get(), "Generert vha ZADO produksjonsplanlegging");
  TKvoteRecord g{};
  EXPECT_GT(StoredQuota("GRAVENSTEIN", g), 0);
  EXPECT_EQ(g.Uke[35], 180);

  // Sent again with a changed week: the buyer had a confirmed plan (101),
  // the grower goes on, and the same quota is changed.
  const auto& row = f->Rows[static_cast<std::size_t>(RowOf(f, "AROMA"))];
  row.Weeks[37]->SetInt(950);
  ScriptSoap("SendPlan", "101");
  ScriptSoap("HentPlanURL", "https://plan.zado.example/p2");
  DialogAnswers again;
  ASSERT_TRUE(f->SendPlan()) << again.All();
  EXPECT_TRUE(again.Shown("Plan already exists, continue to Gartnerhalle ?")) << again.All();
  TKvoteRecord r2{};
  // The same record number shows that the stored quota was updated and no second one was added.
  // Its volume follows the changed week: 950 + 225 = 1175.
  EXPECT_EQ(StoredQuota("AROMA", r2), fp);
  EXPECT_EQ(r2.Uke[37], 950);
  EXPECT_EQ(r2.Volum, 1175);
}

TEST_F(ZadoPlan, AFailingServiceIsReportedAndNoQuotaIsStored) {
  struct Case {
    const char* name;
    std::string reply;  // empty: the connection is closed without one
    const char* message;
  } cases[] = {
      {"fault",
       testsupport::THttpTestServer::Reply(
           "500 Internal Server Error",
           "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body>"
           "<soap:Fault><soap:Reason><soap:Text>Server was unable to process request"
           "</soap:Text></soap:Reason></soap:Fault></soap:Body></soap:Envelope>"),
       "Error from Zidezoreveduz: Server was unable to process request"},
      {"status", testsupport::THttpTestServer::Reply("503 Service Unavailable", "busy"),
       "Error from Zidezoreveduz: HTTP 503 Service Unavailable"},
      {"closed", "", "Error from Zidezoreveduz: "},
      {"refused code", "", "ugyldig produsentnr"},
      {"not a number", "", "Error feil"},
  };
  TZadoProdPlanlegging* f = Plan();
  ASSERT_NE(f, nullptr);
  const std::string xml = f->PlanXml();
  for (const Case& c : cases) {
    // Made a string so that == compares the text. Between two char pointers it would compare
    // addresses.
    const std::string name = c.name;
    if (name == "refused code")
      ScriptSoap("SendPlan", "4");
    else if (name == "not a number")
      ScriptSoap("SendPlan", "feil");
    else
      peer_.Script(c.reply);
    DialogAnswers answers;
    EXPECT_FALSE(f->SendPlan()) << c.name;
    // The first dialog is the confirmation and the second the error. The sending stops at the
    // failed answer without asking for the plan page, so one scripted reply per case is enough.
    ASSERT_EQ(answers.Texts.size(), 2u) << c.name << "\n" << answers.All();
    EXPECT_NE(answers.Texts[1].find(c.message), std::string::npos) << c.name << "\n" << answers.All();
    TKvoteRecord r{};
    // Quotas are stored only once the service has accepted the plan, so a failed sending must
    // leave none behind.
    EXPECT_EQ(StoredQuota("AROMA", r), 0) << c.name;
    // Nothing is lost: the rows stay and the plan file is written.
    EXPECT_EQ(f->PlanXml(), xml) << c.name;
    // The file is there although the sending failed, so it must be written before the service's
    // answer is known.
    EXPECT_EQ(ReadFile(work_.file("TMP/ZadoProdPlan.xml")), xml) << c.name;
  }
  EXPECT_TRUE(opened_.empty());
}

TEST_F(ZadoPlan, RefusalsStopTheSendingBeforeTheService) {
  TZadoProdPlanlegging* f = Plan();
  ASSERT_NE(f, nullptr);
  struct Case {
    const char* name;
    std::function<void()> setup;
    std::vector<std::int32_t> answers;
    const char* message;
  } cases[] = {
      {"no", [] {}, {mrNo}, "Send data for 2 varieties EPLE"},
      {"week kg missing",
       [f] {
         // Only the first row is emptied. One variety without week kilos is enough to stop the
         // whole plan.
         const auto& row = f->Rows[0];
         for (auto* e : row.Weeks) e->SetInt(0);
       },
       {mrYes},
       " has no week kg"},
      {"variety without code, abort",
       [f] {
         f->Rows[1].CodeConventional = 0;
       },
       {mrYes, mrYes},
       "is missing the \"varekode\""},
      {"class 1 only", [f] { f->CKlasse1->setChecked(false); }, {mrYes},
       "Zidezoreveduz production plan is base on kg Class 1"},
  };
  for (const Case& c : cases) {
    // Going by way of an empty group makes the form build the rows anew, which removes the zeroed
    // weeks or the missing code left by the case before.
    f->FKHovedgruppe->SetItem("");
    f->FKHovedgruppe->SetItem("EPLE");
    f->CKlasse1->setChecked(true);
    Settle();
    c.setup();
    DialogAnswers answers;
    // The queue belongs to this case. When it runs out, further dialogs get Yes, so a refusal
    // cannot come from an unplanned No.
    answers.Answers = c.answers;
    EXPECT_FALSE(f->SendPlan()) << c.name;
    EXPECT_TRUE(answers.Shown(c.message)) << c.name << "\n" << answers.All();
  }
  // No varieties at all.
  f->FKHovedgruppe->SetItem("");
  Settle();
  f->EmptyRows();
  DialogAnswers none;
  EXPECT_FALSE(f->SendPlan());
  EXPECT_TRUE(none.Shown("No varieties")) << none.All();
  // Checked once at the end, this covers all the refusals above: none of them may have reached the
  // peer.
  EXPECT_TRUE(peer_.Requests().empty());
}

}  // namespace

namespace {

TEST_F(ZadoPlan, AShareOfAnotherProducerIsAddedToTheRows) {
  TZadoProdPlanlegging* f = Plan();
  ASSERT_NE(f, nullptr);
  const int row = RowOf(f, "GRAVENSTEIN");
  ASSERT_GE(row, 0);
  ASSERT_EQ(f->Rows[static_cast<std::size_t>(row)].Weeks[35]->GetInt(), 180);
  // Ola's half: his 2024 curve and Kari's 2025 one (his alone are too
  // few) averaged at week 36; his forecast 100, half of it at
  // 90 % class 1: 45 more in week 36 and in every year.
  bool shown = false;
  // Must be set up before AddOtherProducer, which does not return until its dialog is closed.
  testsupport::OnNextModal([this, &shown](QWidget* w) {
    auto* d = dynamic_cast<TZadoProdPlanleggeringHentFelt*>(w);
    ASSERT_NE(d, nullptr);
    // Without this flag the test could pass with the dialog never opened, as the checks in the
    // lambda would simply not run.
    shown = true;
    // Ola is the only choice, so the plan's own producer is not offered. The main group is locked
    // to the one the plan is made for.
    EXPECT_EQ(d->ComboProdusent->count(), 1);
    EXPECT_EQ(d->ProducerFp(), ola_);
    EXPECT_FALSE(d->FKHovedgruppe->isEnabled());
    EXPECT_EQ(d->EAndel->GetStr(), "33,333");
    d->EAndel->SetStr("50");
    QTest::mouseClick(d->BtnOK, Qt::LeftButton);
  });
  f->AddOtherProducer();
  EXPECT_TRUE(shown);
  EXPECT_EQ(f->Rows[static_cast<std::size_t>(row)].Weeks[35]->GetInt(), 225);
  EXPECT_EQ(f->Rows[static_cast<std::size_t>(row)].Years[0]->GetInt(), 225);
  // Ola has no AROMA, so that row must be untouched by his share.
  EXPECT_EQ(f->Rows[static_cast<std::size_t>(RowOf(f, "AROMA"))].Weeks[37]->GetInt(), 900);
  EXPECT_EQ(f->VarietyCount(), 2);
}

TEST_F(ZadoPlan, TheShareDialogNeedsAMainGroupAndAPercentage) {
  struct Case {
    const char *mainGroup, *percent;
    bool accepted;
    const char* message;
  } cases[] = {
      {"EPLE", "33,333", true, ""},
      {"EPLE", "100", true, ""},
      {"", "50", false, "Main group missing"},
      {"EPLE", "0", false, "Not valid percent 0"},
      {"EPLE", "100,5", false, "Not valid percent 100,5"},
      {"EPLE", "mye", false, "Not valid percent mye"},
  };
  for (const Case& c : cases) {
    // Not shown modally, the dialog frees itself when it is accepted.
    QPointer<TZadoProdPlanleggeringHentFelt> d =
        new TZadoProdPlanleggeringHentFelt(nullptr, std::to_string(ola_), c.mainGroup);
    d->EAndel->SetStr(c.percent);
    DialogAnswers answers;
    // The percentage is written with a decimal comma and must lie above 0 and at most at 100. The
    // refusal repeats the text as it was typed.
    EXPECT_EQ(d->CheckAndAccept(), c.accepted) << c.percent;
    Settle();
    // Settle has let an accepted dialog free itself, which sets the QPointer to null, and deleting
    // null does nothing. A refused dialog still exists and is freed here.
    delete d.data();
    if (c.accepted)
      EXPECT_TRUE(answers.Texts.empty()) << answers.All();
    else
      EXPECT_TRUE(answers.Shown(c.message)) << c.percent << "\n" << answers.All();
  }
}

}  // namespace

namespace {

TEST_F(ZadoPlan, ScreensOpenFromTheMenuAndTheMemberForm) {
  // Screens are opened by name below, so they have to be registered first.
  RegisterProducts();
  // The member form: P2 the member, P3 the year.
  TScreenArgs member;
  member.P2 = kari_;
  member.P3 = 2027;
  auto* plan = dynamic_cast<TZadoProdPlanlegging*>(OpenScreen("TZadoProdPlanlegging", nullptr, member));
  ASSERT_NE(plan, nullptr);
  EXPECT_EQ(plan->PlanYear(), 2027);
  EXPECT_EQ(plan->MemberFp(), kari_);
  // The menu: P3 the member's number at the buyer, P4 the year.
  TScreenArgs menu;
  menu.P2 = kari_;
  // P3 has two meanings, a year from the member form and the buyer's number from the menu. Here
  // 4711 must not be taken for the year, which is in P4.
  menu.P3 = 4711;
  menu.P4 = 2028;
  plan = dynamic_cast<TZadoProdPlanlegging*>(OpenScreen("TZadoProdPlanlegging", nullptr, menu));
  ASSERT_NE(plan, nullptr);
  EXPECT_EQ(plan->PlanYear(), 2028);
  // A member that cannot be read gives no screen, with a message.
  TScreenArgs missing;
  missing.P2 = 9999;
  missing.P3 = 2027;
  DialogAnswers answers;
  EXPECT_EQ(OpenScreen("TZadoProdPlanlegging", nullptr, missing), nullptr);
  EXPECT_TRUE(answers.Shown("Member not found")) << answers.All();

  TScreenArgs quotas;
  // For the quota overview P2 is the year, not a member, and no producer is chosen, so ProducerFp
  // is 0.
  quotas.P2 = 2026;
  auto* overview = dynamic_cast<TKvoteOversikt*>(OpenScreen("TKvoteOversikt", nullptr, quotas));
  ASSERT_NE(overview, nullptr);
  EXPECT_EQ(overview->Year(), 2026);
  EXPECT_EQ(overview->ProducerFp(), 0);
}

}  // namespace

namespace {

TEST_F(ZadoPlan, TheMainGroupsOfferedAreThoseOfTheMembersFields) {
  TZadoProdPlanlegging* f = Plan();
  ASSERT_NE(f, nullptr);
  // Kari's plums were cleared before the plan's years; the pears are Ola's.
  EXPECT_EQ(f->MemberMainGroups(), std::vector<std::string>{"EPLE"});
  // The fixture has already chosen a group, so the list is emptied to show that opening it fetches
  // the member's groups again.
  f->FKHovedgruppe->ClearItems();
  f->FKHovedgruppe->showPopup();  // the list is fetched when it opens
  f->FKHovedgruppe->hidePopup();
  std::vector<std::string> offered;
  for (int i = 0; i < f->FKHovedgruppe->count(); ++i)
    offered.push_back(TrimText(f->FKHovedgruppe->itemText(i).toStdString()));
  // The list ends with an empty item, which lets the user clear the choice.
  EXPECT_EQ(offered, (std::vector<std::string>{"EPLE", ""}));
  // Ola's plan offers his pears and apples.
  auto* ola = dynamic_cast<TZadoProdPlanlegging*>(OpenZadoProdPlan(nullptr, ola_, 2027));
  ASSERT_NE(ola, nullptr);
  EXPECT_EQ(ola->MemberMainGroups(), (std::vector<std::string>{"EPLE", "PERE"}));
  delete ola;
}

TEST_F(ZadoPlan, ThePlanPasswordGoesOnlyToLoginsThatMaySendThePlan) {
  TZadoProdPlanlegging* f = Plan();
  ASSERT_NE(f, nullptr);
  // Creates a login tied to one member through LoginMemberRecNo. The password pattern must match
  // the ones given to AsUser below.
  auto memberUser = [this](const std::string& code, std::int32_t fp) {
    auto u = std::make_unique<TUserRecord>();
    users_.InitRecord(u.get());
    u->Code.set(code);
    u->Password.set("Pw-" + code + "-9");
    u->Name.set("Medlem " + code);
    u->Level = 3;
    u->LoginKind = LoginKindMember;
    u->LoginMemberRecNo = fp;
    ASSERT_TRUE(users_.WriteRecord(u.get()));
  };
  memberUser("kari", kari_);
  memberUser("ola", ola_);

  // Ola's login is refused the password for Kari's plan: nothing is sent.
  bool ran = false;
  // The form was opened before the login changed, so the refusal has to come when the password is
  // asked for at sending, not when the screen opens.
  ASSERT_TRUE(AsUser("ola", "Pw-ola-9", [&] {
    ran = true;
    DialogAnswers answers;
    EXPECT_FALSE(f->SendPlan());
    EXPECT_TRUE(answers.Shown("The Zidezoreveduz password is not available: No access"))
        << answers.All();
    // The refusal shown to Ola must not contain the password itself.
    EXPECT_EQ(answers.All().find("plan-pw"), std::string::npos) << answers.All();
  }));
  // The checks are inside a callback, so the flag proves that they were run under that login.
  EXPECT_TRUE(ran);
  EXPECT_TRUE(peer_.Requests().empty());
  TKvoteRecord r{};
  EXPECT_EQ(StoredQuota("AROMA", r), 0);

  // Kari's own login sends her own plan with the password.
  ScriptSoap("SendPlan", "100");
  ScriptSoap("HentPlanURL", "https://plan.zado.example/k");
  // Reset, or the value from Ola's round would hide that Kari's callback had not run.
  ran = false;
  ASSERT_TRUE(AsUser("kari", "Pw-kari-9", [&] {
    ran = true;
    DialogAnswers answers;
    EXPECT_TRUE(f->SendPlan()) << answers.All();
  }));
  EXPECT_TRUE(ran);
  const auto requests = peer_.Requests();
  ASSERT_EQ(requests.size(), 2u);
  // Both calls, the plan and the request for its page, must carry the password.
  EXPECT_NE(requests[0].Body.find("<passord>plan-pw</passord>"), std::string::npos);
  EXPECT_NE(requests[1].Body.find("<passord>plan-pw</passord>"), std::string::npos);
  EXPECT_EQ(opened_, std::vector<std::string>{"https://plan.zado.example/k"});
}

}  // namespace
