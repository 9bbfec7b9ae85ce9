// The tree-age graph and the production plan against a real StandInServer:
// a new office user opens them as the menu does; the age graph draws 46
// bars from age -5 to 40 from the fields' trees, the plan ten yearly
// points from the fields' forecast; the choices of variety, use, growing
// and producer narrow them; a click on a bar lists the plantings of that
// year; the numbers go to the clipboard as text and the chart as a
// picture; the printouts carry the title into the PDF; switching
// "Korrigering" changes only the first character of the flags.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QPointer>
#include <QTest>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fields/MyFelt.h"
#include "fields/graphs/FieldGraphScreens.h"
#include "fields/graphs/FruktAlderGraf.h"
#include "fields/graphs/FruktProdPlan.h"
#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/MyTime.h"
#include "members/MedlemSearch.h"
#include "members/MyMedlem.h"
#include "platform/charts/ChartWidget.h"
#include "records/fields/CropGraphLists.h"
#include "records/fields/FeltRecord.h"
#include "records/members/MedlemRecord.h"
#include "records/shell/UserRecord.h"
#include "testsupport/AdminSession.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/PdfTools.h"
#include "testsupport/Widgets.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/forms/udBForm.h"
#include "ui/grid/MyView.h"
#include "ui/print/Print.h"

namespace {

using testsupport::Settle;

int ThisYear() {
  int y = 0, m = 0, d = 0;
  DecodeDateValue(static_cast<double>(DayNumberToday()), y, m, d);
  return y;
}

// A click on a check box or radio button where its box is drawn, as a
// user clicks it (the middle of a wide button may lie beside its text).
void ClickBox(QAbstractButton* Button) {
  QTest::mouseClick(Button, Qt::LeftButton, Qt::NoModifier, QPoint(6, Button->height() / 2));
  Settle();
}

// 1 May of a year (a planting or removal day).
std::int32_t May(int Year) { return EncodeDayNumber(1, 5, Year); }

class CropGraphs : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    UseTable(dBMedlem, members_);
    UseTable(dBFelt, fields_);
  }
  void AfterBind() override {
    InstallMedlemSearch();
    RegisterFieldGraphs();
    year_ = ThisYear();
    aasen_ = Member(101, "Aasen", "Anne", "NORD");
    berg_ = Member(102, "Berg", "Bjørn", "SOR");
  }
  void TearDown() override {
    LoginProfile = TLoginProfile{};
    AdminSession::TearDown();
  }

  std::int32_t Member(std::int32_t No, const std::string& Last, const std::string& First,
                      const std::string& SalesOrg) {
    auto m = std::make_unique<TMedlemRecord>();
    std::memset(static_cast<void*>(m.get()), 0, sizeof *m);
    members_.InitRecord(m.get());
    m->MedlemsNr = No;
    m->EtterNavn.set(Last);
    m->ForNavn.set(First);
    m->SalgsOrg.set(SalesOrg);
    m->MedlemType.set("PRODUSENT");
    EXPECT_TRUE(members_.WriteRecord(m.get()));
    return m->Header.RecNo;
  }
  struct TField {
    std::int32_t Member = 0;
    const char* Kind = "EPLE";
    const char* Variety = "AROMA";
    int Planted = 0;  // year
    std::int32_t Trees = 0;
    double Area = 0;
    std::int32_t Crop = 0;  // kg per decare
    int Removed = 0;        // year, 0: standing
    std::uint8_t Use = FeltBruk::Konsum;
    bool Organic = false;
  };
  std::int32_t Field(const TField& F) {
    TFeltRecord r{};
    std::memset(static_cast<void*>(&r), 0, sizeof r);
    fields_.InitRecord(&r);
    r.MedlemFp = F.Member;
    r.MedlemsNr = F.Member == aasen_ ? 101 : 102;
    r.Hovedgruppe.set(F.Kind);
    r.Undergruppe.set(F.Variety);
    r.FeltNavn.set(std::string(F.Variety) + " " + std::to_string(F.Planted));
    r.PlanteDato = May(F.Planted);
    r.RyddaDato = F.Removed > 0 ? May(F.Removed) : 0;
    r.AntallTre = F.Trees;
    r.Areal = F.Area;
    r.ForventetAvling = F.Crop;
    r.AvlingBruk = F.Use;
    r.Okologisk = F.Organic ? 1 : 0;
    EXPECT_TRUE(fields_.WriteRecord(&r));
    return r.Header.RecNo;
  }
  // A new login of Kind (an office user unless a member's) at Level.
  void NewUser(const std::string& Code, std::int32_t Level, std::int32_t Kind = 0,
               std::int32_t MemberFp = 0) {
    const std::int32_t users = std::stoi(BindByName("USER").at(0));
    auto u = std::make_unique<TUserRecord>();
    std::memset(static_cast<void*>(u.get()), 0, sizeof *u);
    u->Header.Flags = 1;
    u->Code.set(Code);
    u->Password.set(Code + "-Pw-1");
    u->Name.set(Code);
    u->Level = Level;
    u->LoginKind = Kind;
    u->LoginMemberRecNo = MemberFp;
    ASSERT_TRUE(link_->WriteRecord(users, u.get(), sizeof *u, 1));
  }
  // Opens a screen as the menu does: the default main group as the text,
  // the logged-in member (none for staff) as the second parameter.
  template <class T>
  T* Open(const char* Screen, const std::string& Main = "EPLE", std::int32_t Member = 0) {
    TScreenArgs a;
    a.Text = Main;
    a.P2 = Member;
    auto* g = dynamic_cast<T*>(OpenScreen(Screen, nullptr, a));
    EXPECT_NE(g, nullptr) << Screen;
    if (g) {
      g->show();
      Settle();
    }
    return g;
  }
  static std::vector<double> Heights(const TCropGraphForm* g) {
    std::vector<double> out;
    for (const auto& s : g->Chart->Chart().Series)
      for (const auto& p : s.Points) out.push_back(p.Y);
    return out;
  }
  // The height of the bar of age Age.
  static double Bar(const TFruktAlderGraf* g, int Age) {
    const auto& s = g->Chart->Chart().Series;
    if (s.empty()) return -1;
    for (const auto& p : s[0].Points)
      if (p.X == Age) return p.Y;
    return -1;
  }
  // A left click on bar Point of the age chart where the user sees it.
  static bool ClickBar(TFruktAlderGraf* g, int Point) {
    TChartWidget* w = g->Chart;
    const QRectF box(w->rect());
    for (int y = w->height() - 1; y > 0; y -= 2)
      for (int x = 0; x < w->width(); ++x) {
        const TChartHit hit = w->Chart().HitTest(box, QPointF(x, y));
        if (hit.Series == 0 && hit.Point == Point) {
          QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
          Settle();
          return true;
        }
      }
    return false;
  }

  TdBMedlem members_{nullptr};
  TdBFelt fields_{nullptr};
  int year_ = 0;
  std::int32_t aasen_ = 0, berg_ = 0;
};

TEST_F(CropGraphs, ANewUserDrawsTheTreeAgesAndCopiesAndPrintsThem) {
  Field({aasen_, "EPLE", "AROMA", year_ - 10, 100});
  Field({berg_, "EPLE", "AROMA", year_ - 10, 20});
  Field({berg_, "EPLE", "DISCOVERY", year_ + 3, 50});    // planned: age -3
  Field({aasen_, "EPLE", "AROMA", year_ - 40, 7});       // the oldest bar
  Field({aasen_, "EPLE", "AROMA", year_ - 41, 900});     // older than the graph
  Field({aasen_, "EPLE", "AROMA", year_ - 5, 300, 0, 0, year_ - 1});  // removed last year
  Field({aasen_, "PLOMME", "OPAL", year_ - 10, 60});     // another kind
  NewUser("kontor", 3);
  ASSERT_TRUE(AsUser("kontor", "kontor-Pw-1", [&] {
    TFruktAlderGraf* g = Open<TFruktAlderGraf>("TFruktAlderGraf");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->FKHovedGruppe->Text(), "EPLE");
    EXPECT_TRUE(g->RAlle->isChecked());
    for (TMyCheck* c : {g->CKonsum, g->CIndustri, g->CKonvensjonell, g->COkologisk})
      EXPECT_TRUE(c->isChecked());
    const auto& series = g->Chart->Chart().Series;
    ASSERT_EQ(series.size(), 1u);
    ASSERT_EQ(series[0].Points.size(), 46u);
    EXPECT_EQ(series[0].Points.front().X, -5);
    EXPECT_EQ(series[0].Points.back().X, 40);
    EXPECT_EQ(Bar(g, 10), 120);
    EXPECT_EQ(Bar(g, -3), 50);
    EXPECT_EQ(Bar(g, 40), 7);
    EXPECT_EQ(Bar(g, 5), 0) << "a field removed last year";
    EXPECT_EQ(g->Title(), "Aldersfordeling EPLE for alle medlemmer");

    // One variety.
    testsupport::ChooseCode(g->FKUnderGruppe, "AROMA");
    Settle();
    EXPECT_EQ(Bar(g, -3), 0);
    EXPECT_EQ(Bar(g, 10), 120);
    EXPECT_EQ(g->Title(), "Aldersfordeling EPLE, AROMA for alle medlemmer");

    // The numbers as text: each bar under its planting year.
    QTest::mouseClick(g->BtnTekst, Qt::LeftButton);
    std::string years = "YEAR:", trees = "TREES:";
    for (int age = -5; age <= 40; ++age) {
      years += "\t" + std::to_string(year_ - age);
      trees += "\t" + std::to_string(age == 10 ? 120 : age == 40 ? 7 : 0);
    }
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(),
              "Aldersfordeling EPLE, AROMA for alle medlemmer\r\nEPLE\tAROMA\r\n" + years +
                  "\r\n" + trees);

    // The chart as a picture, at its size on the screen.
    QApplication::clipboard()->clear();
    QTest::mouseClick(g->BtnBilde, Qt::LeftButton);
    const QImage image = QApplication::clipboard()->image();
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), g->Chart->size());

    // The PDF: a landscape page with the title.
    TPrint* print = g->MakePrint("TMP\\aldersfordeling");
    ASSERT_NE(print, nullptr);
    const std::string pdf = print->Document->OutputFileName.toStdString();
    EXPECT_EQ(pdftest::PdfPages(pdf), 1);
    const auto [w, h] = pdftest::PdfPageSizeMm(pdf);
    EXPECT_GT(w, h) << "landscape";
    EXPECT_TRUE(pdftest::Has(pdftest::PdfText(pdf), "Aldersfordeling EPLE, AROMA for alle medlemmer"))
        << pdftest::PdfText(pdf);
    delete print;
    // "Lag PDF": the landscape preview with the title.
    QTest::mouseClick(g->BtnPdf, Qt::LeftButton);
    Settle();
    const auto previews = testsupport::OpenWindows<TPrint>();
    ASSERT_EQ(previews.size(), 1u);
    EXPECT_EQ(previews.front()->Title, "Aldersfordeling EPLE, AROMA for alle medlemmer");

    // No fruit kind: nothing is asked and the bars stay.
    g->FKHovedGruppe->SetItem("");
    ClickBox(g->CKonsum);
    Settle();
    EXPECT_EQ(Bar(g, 10), 120);
    testsupport::CloseClientForms();
  }));
}

TEST_F(CropGraphs, UseGrowingAndProducerNarrowTheAges) {
  Field({aasen_, "EPLE", "AROMA", year_ - 2, 10, 0, 0, 0, FeltBruk::Konsum, false});
  Field({aasen_, "EPLE", "AROMA", year_ - 2, 200, 0, 0, 0, FeltBruk::Industri, false});
  Field({berg_, "EPLE", "AROMA", year_ - 2, 3000, 0, 0, 0, FeltBruk::Konsum, true});
  TFruktAlderGraf* g = Open<TFruktAlderGraf>("TFruktAlderGraf");
  ASSERT_NE(g, nullptr);
  struct TCase {
    TMyCheck* Box;
    double Trees;  // age 2 after the click
  } cases[] = {
      {g->CKonsum, 200},          // industry only
      {g->CKonsum, 3210},         // every use again
      {g->COkologisk, 210},       // conventional only
      {g->CKonvensjonell, 3210},  // neither growing box: both
      {g->COkologisk, 3000},      // organic only
  };
  EXPECT_EQ(Bar(g, 2), 3210);
  for (const TCase& c : cases) {
    ClickBox(c.Box);
    Settle();
    EXPECT_EQ(Bar(g, 2), c.Trees) << c.Box->objectName().toStdString();
  }
  ClickBox(g->CKonvensjonell);
  Settle();
  EXPECT_EQ(g->Flags(), "KISE");

  // A sales organisation: its members only.
  testsupport::ChooseCode(g->FKSalgsOrg, "SOR");
  Settle();
  EXPECT_EQ(Bar(g, 2), 3000);
  EXPECT_EQ(g->Title(), "Aldersfordeling EPLE for SOR");

  // "Velg produsent": the member chosen shows on "Ein produsent" and the
  // sales organisation is cleared.
  testsupport::WhenModal<TMedlemSearch>([this](TMedlemSearch* s) {
    s->SelectFp(aasen_);
    s->BtnSelect->click();
  });
  QTest::mouseClick(g->BtnVelgProdusent, Qt::LeftButton);
  Settle();
  EXPECT_EQ(g->REinProdusent->text().toStdString(), "101 Aasen Anne");
  EXPECT_EQ(g->FKSalgsOrg->Text(), "");
  ClickBox(g->REinProdusent);
  Settle();
  EXPECT_EQ(Bar(g, 2), 210);
  EXPECT_EQ(g->Title(), "Aldersfordeling EPLE for 101 Aasen Anne");
  ClickBox(g->RAlle);
  Settle();
  EXPECT_EQ(Bar(g, 2), 3210);
  EXPECT_EQ(g->Title(), "Aldersfordeling EPLE for alle medlemmer");

  // Cancelling the search lets go of the producer.
  testsupport::WhenModal<TMedlemSearch>([](TMedlemSearch* s) { s->CloseBtn->click(); });
  QTest::mouseClick(g->BtnVelgProdusent, Qt::LeftButton);
  Settle();
  EXPECT_EQ(g->Producer().Header.RecNo, 0);
  EXPECT_EQ(g->REinProdusent->text().toStdString(), "One producer");
  testsupport::CloseClientForms();
}

TEST_F(CropGraphs, AClickOnABarListsThePlantingsOfThatYear) {
  const std::int32_t old = Field({aasen_, "EPLE", "AROMA", year_ - 12, 80});
  Field({berg_, "EPLE", "AROMA", year_ - 11, 90});
  // The producer given at opening (as the menu gives a member's login).
  TFruktAlderGraf* g = Open<TFruktAlderGraf>("TFruktAlderGraf", "EPLE", aasen_);
  ASSERT_NE(g, nullptr);
  EXPECT_TRUE(g->REinProdusent->isChecked());
  EXPECT_EQ(g->REinProdusent->text().toStdString(), "101 Aasen Anne");
  EXPECT_EQ(Bar(g, 12), 80);
  EXPECT_EQ(Bar(g, 11), 0) << "another producer's";
  testsupport::ChooseCode(g->FKUnderGruppe, "AROMA");
  Settle();
  ASSERT_TRUE(ClickBar(g, 12 - FeltAgeFn::FirstAge));
  const auto lists = testsupport::OpenWindows<TdBForm>();
  ASSERT_EQ(lists.size(), 1u);
  TdBForm* list = lists.front();
  ASSERT_EQ(list->View->LineCount(), 1);
  EXPECT_EQ(list->View->LineFp(0), old);
  EXPECT_EQ(list->windowTitle().toStdString(),
            "Planting of EPLE AROMA in " + std::to_string(year_ - 12));
  EXPECT_EQ(list->pos(), g->pos() + QPoint(60, 60));
  EXPECT_TRUE(list->TBtnAdd->isHidden()) << "adding is off";
  testsupport::CloseClientForms();
}

TEST_F(CropGraphs, AGrowersLoginSeesItsOwnPlantingsOnly) {
  Field({aasen_, "EPLE", "AROMA", year_ - 3, 40});
  Field({berg_, "EPLE", "AROMA", year_ - 3, 500});
  NewUser("aasen", 3, LoginKindMember, aasen_);
  ASSERT_TRUE(AsUser("aasen", "aasen-Pw-1", [&] {
    LoginProfile.MemberLogin = true;
    LoginProfile.MemberFp = aasen_;
    LoginProfile.MemberNo = 101;
    LoginProfile.MemberName1 = "Aasen";
    LoginProfile.MemberName2 = "Anne";
    LoginProfile.SalesOrg = "NORD";
    TFruktAlderGraf* g = Open<TFruktAlderGraf>("TFruktAlderGraf", "EPLE", aasen_);
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(g->BtnVelgProdusent->isHidden());
    EXPECT_FALSE(g->FKSalgsOrg->isEnabled());
    EXPECT_EQ(g->FKSalgsOrg->Text(), "NORD");
    EXPECT_EQ(Bar(g, 3), 40);
    // Every member: the server still counts the grower's own trees only.
    ClickBox(g->RAlle);
    Settle();
    EXPECT_EQ(Bar(g, 3), 40);
    ASSERT_TRUE(ClickBar(g, 3 - FeltAgeFn::FirstAge));
    EXPECT_TRUE(testsupport::OpenWindows<TdBForm>().empty())
        << "no plantings list while every member is drawn";
    ClickBox(g->REinProdusent);
    Settle();
    ASSERT_TRUE(ClickBar(g, 3 - FeltAgeFn::FirstAge));
    const auto lists = testsupport::OpenWindows<TdBForm>();
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists.front()->View->LineCount(), 1);
    testsupport::CloseClientForms();
  }));
}

TEST_F(CropGraphs, ANewUserDrawsTheTenYearPlanAndCopiesAndPrintsIt) {
  Field({aasen_, "EPLE", "AROMA", year_ - 8, 100, 2.0, 1500});            // 3 000 kg a year
  Field({berg_, "EPLE", "AROMA", year_ + 2, 100, 1.0, 1000});             // from year + 2
  Field({berg_, "EPLE", "DISCOVERY", year_ - 20, 100, 0.5, 2000, year_ + 4});  // until year + 4
  NewUser("kontor", 3);
  ASSERT_TRUE(AsUser("kontor", "kontor-Pw-1", [&] {
    TFruktProdPlan* p = Open<TFruktProdPlan>("TFruktProdPlan");
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->RHeilePerioden->isChecked());
    const auto& series = p->Chart->Chart().Series;
    ASSERT_EQ(series.size(), 1u);
    ASSERT_EQ(series[0].Points.size(), 10u);
    std::vector<double> expected;
    for (int i = 0; i < 10; ++i) {
      EXPECT_EQ(series[0].Points[static_cast<std::size_t>(i)].X, year_ + i);
      expected.push_back(3000 + (i >= 2 ? 1000 : 0) + (i <= 4 ? 1000 : 0));
    }
    EXPECT_EQ(Heights(p), expected);
    EXPECT_EQ(p->Title(), "Produksjonsplan EPLE for alle medlemmer");
    EXPECT_FALSE(p->Chart->Chart().AutomaticMinimum);
    ClickBox(p->CAutomatisk);
    Settle();
    EXPECT_TRUE(p->Chart->Chart().AutomaticMinimum);

    testsupport::ChooseCode(p->FKUnderGruppe, "AROMA");
    Settle();
    EXPECT_EQ(p->Title(), "Produksjonsplan EPLE, AROMA for alle medlemmer");
    EXPECT_EQ(p->Values()[0], 3000);
    EXPECT_EQ(p->Values()[9], 4000);

    QTest::mouseClick(p->BtnTekst, Qt::LeftButton);
    std::string years = "ÅR:", kg = "KG:";
    for (int i = 0; i <= 10; ++i) {
      years += "\t" + std::to_string(year_ + i);
      kg += "\t" + std::to_string(i == 10 ? 0 : i >= 2 ? 4000 : 3000);
    }
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(),
              "Produksjonsplan EPLE, AROMA for alle medlemmer\r\nEPLE\tAROMA\r\n" + years +
                  "\r\n" + kg);
    QApplication::clipboard()->clear();
    QTest::mouseClick(p->BtnBilde, Qt::LeftButton);
    EXPECT_EQ(QApplication::clipboard()->image().size(), p->Chart->size());

    TPrint* print = p->MakePrint("TMP\\prodplan");
    ASSERT_NE(print, nullptr);
    const std::string pdf = print->Document->OutputFileName.toStdString();
    EXPECT_EQ(pdftest::PdfPages(pdf), 1);
    EXPECT_TRUE(pdftest::Has(pdftest::PdfText(pdf), "Produksjonsplan EPLE, AROMA for alle medlemmer"))
        << pdftest::PdfText(pdf);
    // The axis names the years as years are written: "2026", never "2 026".
    for (int i = 0; i < 10; ++i) {
      const std::string y = std::to_string(year_ + i);
      EXPECT_TRUE(pdftest::Has(pdftest::PdfText(pdf), y)) << y;
      EXPECT_FALSE(pdftest::Has(pdftest::PdfText(pdf), y.substr(0, 1) + " " + y.substr(1))) << y;
    }
    delete print;
    testsupport::CloseClientForms();
  }));
}

TEST_F(CropGraphs, SwitchingTheCorrectionChangesOnlyTheFlagsFirstCharacter) {
  Field({aasen_, "EPLE", "AROMA", year_ - 8, 100, 2.0, 1500});
  TFruktProdPlan* p = Open<TFruktProdPlan>("TFruktProdPlan");
  ASSERT_NE(p, nullptr);
  ClickBox(p->CIndustri);
  Settle();
  EXPECT_EQ(p->LastFlags(), "3KSE");
  struct TCase {
    TMyRadio* Radio;
    const char* Flags;
  } cases[] = {{p->RIngen, "1KSE"}, {p->RForsteAar, "2KSE"}, {p->RHeilePerioden, "3KSE"},
               {p->RForsteAar, "2KSE"}};
  for (const TCase& c : cases) {
    ClickBox(c.Radio);
    Settle();
    EXPECT_EQ(p->LastFlags(), c.Flags) << c.Radio->objectName().toStdString();
    EXPECT_EQ(p->Values()[0], 3000) << "asked again with the same choices";
  }

  // A sales organisation or area chosen means every producer.
  TMedlemRecord m{};
  ASSERT_TRUE(members_.GetRecord(berg_, &m));
  p->SetProducer(m);
  Settle();
  EXPECT_TRUE(p->REinProdusent->isChecked());
  EXPECT_EQ(p->Values()[0], 0) << "Berg has no fields";
  EXPECT_EQ(p->Title(), "Produksjonsplan EPLE for 102 Berg Bjørn");
  testsupport::ChooseCode(p->FKSalgsOrg, "NORD");
  Settle();
  EXPECT_TRUE(p->RAlle->isChecked());
  EXPECT_EQ(p->Values()[0], 3000);
  testsupport::CloseClientForms();
}

}  // namespace
