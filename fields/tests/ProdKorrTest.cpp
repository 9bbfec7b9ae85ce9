// The forecast corrections and the corrected forecast against a real
// StandInServer: an office user of level 4 with "Korrigering Prognose"
// types a correction into its cell and it is stored (the date stamped only
// then); a refused correction is shown and the cell restored; a user of
// level 3 with the right sees "Du kan ikke korrigere", cannot open a cell
// and is refused by the server; the yearly forecast applies the corrections
// by its flags; the corrected forecast sums its second-last column.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QTest>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "codes/MyFK.h"
#include "fields/MyFelt.h"
#include "fields/MyFieldTables.h"
#include "fields/MyMiddel.h"
#include "fields/import/FeltImport.h"
#include "fields/korr/ProdKorrOversikt.h"
#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyTime.h"
#include "members/MyMedlem.h"
#include "records/codes/FKRecord.h"
#include "records/fields/FeltRecord.h"
#include "records/fields/ProdKorrRecord.h"
#include "records/members/MedlemRecord.h"
#include "records/shell/MyUser.h"
#include "records/shell/UserRecord.h"
#include "testsupport/AdminSession.h"
#include "testsupport/MessageDialogs.h"
#include "testsupport/TestSupport.h"
#include "testsupport/Widgets.h"
#include "ui/forms/LayoutCheck.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"

namespace {

using testsupport::Settle;

std::int32_t ThisYear() {
  int y = 0, m = 0, d = 0;
  DecodeDateValue(TodayDayNumber(), y, m, d);
  return y;
}

TEST(ProdKorrRules, TheStartYearsFollowTheMonth) {
  struct Case {
    int day, month, year;
    std::int32_t corrections, forecast;
  } cases[] = {
      {15, 1, 2026, 2025, 2025},  {1, 2, 2026, 2026, 2025},  {30, 9, 2026, 2026, 2025},
      {1, 10, 2026, 2026, 2026},  {31, 12, 2026, 2026, 2026},
  };
  for (const Case& c : cases) {
    const std::int32_t day = EncodeDayNumber(c.day, c.month, c.year);
    EXPECT_EQ(ProdKorrStartYear(day), c.corrections) << c.day << "." << c.month;
    EXPECT_EQ(KorrigertPrognoseStartYear(day), c.forecast) << c.day << "." << c.month;
  }
}

class ProdKorr : public testsupport::AdminSession {
 protected:
  ProdKorr() { Language = 1; }
  void AddTables() override {
    UseTable(dBFK, codes_);
    UseTable(dBMedlem, members_);
    UseTable(dBMiddel, middel_);
    UseTable(dBFelt, fields_);
    UseTable(dBProdKorr, korr_);
  }
  void AfterBind() override {
    RegisterFieldImports();
    LoginProfile.MemberLogin = false;
    nord1_ = Member(101, "Berg", "NORD", "SOGN");
    nord2_ = Member(102, "Dal", "NORD", "HARD");
    sor_ = Member(103, "Lund", "SØR", "SOGN");
    // This year: NORD EPLE AROMA 2 daa × 1500 + 1 daa × 1000 = 4000 kg;
    // NORD EPLE DISCOVERY 1 daa × 2000; SØR EPLE AROMA 3 daa × 1000.
    Field(nord1_, "AROMA", 2.0, 1500);
    Field(nord2_, "AROMA", 1.0, 1000);
    Field(nord1_, "DISCOVERY", 1.0, 2000);
    Field(sor_, "AROMA", 3.0, 1000);
    Field(sor_, "AROMA", 5.0, 1000, /*Main=*/"PÆRE");
  }

  std::int32_t Member(std::int32_t Nr, const std::string& Last, const std::string& Area,
                      const std::string& SalesOrg) {
    auto m = std::make_unique<TMedlemRecord>();
    std::memset(static_cast<void*>(m.get()), 0, sizeof *m);
    members_.InitRecord(m.get());
    m->MedlemsNr = Nr;
    m->EtterNavn.set(Last);
    m->MedlemType.set("PRODUSENT");
    m->Omraade.set(Area);
    m->SalgsOrg.set(SalesOrg);
    EXPECT_TRUE(members_.WriteRecord(m.get()));
    return m->Header.RecNo;
  }
  void Field(std::int32_t MemberFp, const std::string& Sub, double Area, std::int32_t Crop,
             const std::string& Main = "EPLE") {
    TFeltRecord f;
    std::memset(static_cast<void*>(&f), 0, sizeof f);
    fields_.InitRecord(&f);
    f.MedlemFp = MemberFp;
    f.Hovedgruppe.set(Main);
    f.Undergruppe.set(Sub);
    f.Areal = Area;
    f.ForventetAvling = Crop;
    f.PlanteDato = EncodeDayNumber(1, 5, 2010);
    EXPECT_TRUE(fields_.WriteRecord(&f));
  }
  // An office user with a level and whether it holds area 13.
  void User(const std::string& Code, std::int32_t Level, bool Right13) {
    const auto lines = BindByName("USER");
    ASSERT_FALSE(lines.empty());
    const std::int32_t table = std::stoi(lines[0]);
    TUserRecord u{};
    u.Header.Flags = RecFlagActive;
    u.Code.set(Code);
    u.Password.set("Korr-Pw-1");
    u.Name.set(Code);
    u.Level = Level;
    std::string access(UserAccessAreas, '0');
    access[ProdKorrArea - 1] = Right13 ? '1' : '0';
    u.Access.set(access);
    ASSERT_TRUE(dBLink->WriteRecord(table, &u, sizeof u, 1));
  }
  // A grower's own login for the member record MemberFp.
  void GrowerUser(const std::string& Code, std::int32_t MemberFp) {
    const auto lines = BindByName("USER");
    ASSERT_FALSE(lines.empty());
    const std::int32_t table = std::stoi(lines[0]);
    TUserRecord u{};
    u.Header.Flags = RecFlagActive;
    u.Code.set(Code);
    u.Password.set("Korr-Pw-1");
    u.Name.set(Code);
    u.Level = 4;
    u.LoginKind = LoginKindMember;
    u.LoginMemberRecNo = MemberFp;
    std::string access(UserAccessAreas, '1');
    u.Access.set(access);
    ASSERT_TRUE(dBLink->WriteRecord(table, &u, sizeof u, 1));
  }
  // Runs Body logged in as Code, the current user's level and the login
  // profile's area 13 as the main window fills them from the user record.
  void As(const std::string& Code, std::int32_t Level, bool Right13,
          const std::function<void()>& Body) {
    LoginProfile.Access[ProdKorrArea] = Right13;
    ASSERT_TRUE(AsUser(Code, "Korr-Pw-1", [&] {
      CurrentUser.Level = Level;
      Body();
    }));
    LoginProfile.Access[ProdKorrArea] = false;
  }

  TProdKorrOversikt* OpenCorrections() {
    TScreenArgs args;
    args.Table = &korr_;
    args.ViewType = ProdKorrView::ListType;
    args.ViewNo = ProdKorrView::ListNo;
    args.P1 = 1;
    auto* form = dynamic_cast<TProdKorrOversikt*>(OpenScreen("TProdKorrOversikt", nullptr, args));
    EXPECT_NE(form, nullptr);
    if (!form) return nullptr;
    form->show();
    form->activateWindow();
    Settle();
    // This year chosen as the user does (in January the list starts a year
    // back).
    testsupport::ChooseIndex(form->CYear, form->CYear->findText(QString::number(ThisYear())));
    Settle();
    return form;
  }
  static std::int32_t LineOf(TView& View, const std::string& Area, const std::string& Sub) {
    for (std::int32_t line = 0; line < View.LineCount(); ++line)
      if (View.Cell(line, ProdKorrView::CellArea) == Area &&
          View.Cell(line, ProdKorrView::CellSub) == Sub)
        return line;
    return -1;
  }
  static QPoint CellPoint(TView& View, std::int32_t Line, std::int32_t Col) {
    const TViewColumn* panel = View.Column(Col);
    return QPoint(panel->x() + panel->width() / 2, View.LineTop(Line) + View.RowHeight / 2);
  }
  // Clicks the correction cell of Line, types Text and leaves the cell with
  // a click on the line's area cell.
  static void TypeCorrection(TView& View, std::int32_t Line, const std::string& Text) {
    QTest::mouseClick(View.RowArea(), Qt::LeftButton, Qt::NoModifier,
                      CellPoint(View, Line, ProdKorrView::CellPercent));
    TCellEdit* edit = View.CellEditor();
    ASSERT_NE(edit, nullptr);
    ASSERT_NE(edit->TextEdit, nullptr);
    edit->TextEdit->selectAll();
    QTest::keyClicks(edit->TextEdit, QString::fromStdString(Text));
    QTest::mouseClick(View.RowArea(), Qt::LeftButton, Qt::NoModifier,
                      CellPoint(View, Line, ProdKorrView::CellArea));
    Settle();
  }
  TFeltForecast Forecast(const std::string& Flags) {
    TFeltForecast block{};
    fields_.GetYearForecast("", "EPLE", "AROMA", "NORD", 3, block, 0, 0, Flags);
    return block;
  }

  testsupport::FixedFormat format_{','};
  TdBFK codes_{nullptr};
  TdBMedlem members_{nullptr};
  TdBMiddel middel_{nullptr};
  TdBFelt fields_{nullptr};
  TdBProdKorr korr_{nullptr};
  std::int32_t nord1_ = 0, nord2_ = 0, sor_ = 0;
};

TEST_F(ProdKorr, AnAuthorisedUserCorrectsAnAreaAndTheForecastFollowsTheFlags) {
  User("korr4", 4, true);
  As("korr4", 4, true, [&] {
    TProdKorrOversikt* form = OpenCorrections();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->MayCorrect());
    EXPECT_NE(form->windowTitle().toStdString().find("Klikk i kolonne for korreksjon for å endre"),
              std::string::npos);
    TView& view = *form->View;
    ASSERT_EQ(view.LineCount(), 4);  // NORD AROMA, NORD DISCOVERY, SØR AROMA, SØR PÆRE AROMA
    const std::int32_t line = LineOf(view, "NORD", "AROMA");
    ASSERT_GE(line, 0);
    EXPECT_EQ(view.Cell(line, ProdKorrView::CellYear), std::to_string(ThisYear()));
    EXPECT_EQ(view.Cell(line, ProdKorrView::CellMain), "EPLE");
    EXPECT_EQ(view.Cell(line, ProdKorrView::CellForecast), "4000");
    EXPECT_EQ(view.Cell(line, ProdKorrView::CellPercent), "0");
    EXPECT_EQ(view.Cell(line, ProdKorrView::CellDate), "");

    TypeCorrection(view, line, "10");
    EXPECT_EQ(view.Cell(line, ProdKorrView::CellPercent), "10");
    EXPECT_EQ(view.Cell(line, ProdKorrView::CellDate), DateText(false, true, TodayDayNumber()));

    // Letters are refused with a message and the cell keeps its value.
    {
      testsupport::MessageAnswerer answers(mrOk);
      TypeCorrection(view, line, "ti");
      ASSERT_EQ(answers.texts.size(), 1u);
      EXPECT_NE(answers.texts[0].find("heltall"), std::string::npos) << answers.texts[0];
    }
    EXPECT_EQ(view.Cell(line, ProdKorrView::CellPercent), "10");

    // Closed and opened again: the stored correction is listed.
    form->close();
    Settle();
    form = OpenCorrections();
    ASSERT_NE(form, nullptr);
    TView& again = *form->View;
    const std::int32_t stored = LineOf(again, "NORD", "AROMA");
    ASSERT_GE(stored, 0);
    EXPECT_EQ(again.Cell(stored, ProdKorrView::CellPercent), "10");
    EXPECT_EQ(again.Cell(stored, ProdKorrView::CellDate), DateText(true, true, TodayDayNumber()));
    EXPECT_GT(again.LineFp(stored), 0);

    // A correction the server refuses is shown; the cell and its date stay.
    const std::int32_t sor = LineOf(again, "SØR", "AROMA");
    ASSERT_GE(sor, 0);
    {
      testsupport::MessageAnswerer answers(mrOk);
      TypeCorrection(again, sor, "2000");
      ASSERT_EQ(answers.texts.size(), 1u);
      EXPECT_NE(answers.texts[0].find("1000"), std::string::npos) << answers.texts[0];
    }
    EXPECT_EQ(again.Cell(sor, ProdKorrView::CellPercent), "0");
    EXPECT_EQ(again.Cell(sor, ProdKorrView::CellDate), "");

    // The same line corrected again replaces its correction.
    TypeCorrection(again, stored, "-25");
    EXPECT_EQ(again.Cell(stored, ProdKorrView::CellPercent), "-25");
    form->close();
    Settle();
  });

  // The yearly forecast: "1" none, "2" the first year, "3" every year.
  const TFeltForecast none = Forecast("1KISE");
  const TFeltForecast first = Forecast("2KISE");
  const TFeltForecast all = Forecast("3KISE");
  EXPECT_EQ(none[0], 4000);
  EXPECT_EQ(none[1], 4000);
  EXPECT_EQ(first[0], 3000);
  EXPECT_EQ(first[1], 4000);
  EXPECT_EQ(all[0], 3000);
  EXPECT_EQ(all[1], 3000);
  EXPECT_EQ(all[2], 3000);
}

// Growers without an area: their line takes no correction, and the message
// says where the area is given and where the areas are kept.
TEST_F(ProdKorr, ALineWithoutAreaNamesWhereTheAreaIsGiven) {
  const std::int32_t noArea = Member(104, "Vik", "", "SOGN");
  Field(noArea, "AROMA", 1.0, 500);
  User("korr4", 4, true);
  As("korr4", 4, true, [&] {
    TProdKorrOversikt* form = OpenCorrections();
    ASSERT_NE(form, nullptr);
    TView& view = *form->View;
    const std::int32_t line = LineOf(view, "", "AROMA");
    ASSERT_GE(line, 0);
    {
      testsupport::MessageAnswerer answers(mrOk);
      TypeCorrection(view, line, "10");
      ASSERT_EQ(answers.texts.size(), 1u);
      EXPECT_NE(answers.texts[0].find("Fil → Oppsett → Forkortelser/Grupper → Område"),
                std::string::npos)
          << answers.texts[0];
      EXPECT_NE(answers.texts[0].find("Medlemmer → Oversikt"), std::string::npos) << answers.texts[0];
    }
    EXPECT_EQ(view.Cell(line, ProdKorrView::CellPercent), "0");
    form->close();
    Settle();
  });
}

TEST_F(ProdKorr, ALevel3UserWithTheRightCannotCorrectAndTheServerRefusesIt) {
  User("korr3", 3, true);
  User("norett", 4, false);
  As("korr3", 3, true, [&] {
    TProdKorrOversikt* form = OpenCorrections();
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->MayCorrect());
    EXPECT_NE(form->windowTitle().toStdString().find("Du kan ikke korrigere"), std::string::npos)
        << form->windowTitle().toStdString();
    TView& view = *form->View;
    const std::int32_t line = LineOf(view, "NORD", "AROMA");
    ASSERT_GE(line, 0);
    QTest::mouseClick(view.RowArea(), Qt::LeftButton, Qt::NoModifier,
                      CellPoint(view, line, ProdKorrView::CellPercent));
    EXPECT_EQ(view.CellEditor(), nullptr);
    // The server refuses the function itself.
    std::string error;
    EXPECT_FALSE(korr_.StoreCorrection(ThisYear(), 10, TodayDayNumber(), "NORD", "EPLE", "AROMA",
                                       error));
    EXPECT_FALSE(error.empty());
    form->close();
    Settle();
  });
  // Level 4 without the right: refused by the server too.
  As("norett", 4, false, [&] {
    EXPECT_FALSE(TdBProdKorr::MayCorrect());
    std::string error;
    EXPECT_FALSE(korr_.StoreCorrection(ThisYear(), 10, TodayDayNumber(), "NORD", "EPLE", "AROMA",
                                       error));
  });
  // Nothing was stored: the administrator's list shows no correction.
  TProdKorrOversikt* form = OpenCorrections();
  ASSERT_NE(form, nullptr);
  for (std::int32_t line = 0; line < form->View->LineCount(); ++line)
    EXPECT_EQ(form->View->Cell(line, ProdKorrView::CellPercent), "0");
}

TEST_F(ProdKorr, AGrowerSeesItsOwnAreaAndFieldsAndCannotCorrect) {
  GrowerUser("berg", nord1_);
  LoginProfile.MemberLogin = true;
  LoginProfile.MemberFp = nord1_;
  LoginProfile.MemberNo = 101;
  LoginProfile.MemberArea = "NORD";
  As("berg", 4, true, [&] {
    TProdKorrOversikt* form = OpenCorrections();
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->MayCorrect());
    EXPECT_EQ(form->FKOmraade->Text(), "NORD");
    EXPECT_EQ(form->FKFruktGruppe->Text(), "EPLE");
    TView& view = *form->View;
    // Only the grower's own fields count: Berg's 2 daa of AROMA, not Dal's.
    ASSERT_EQ(view.LineCount(), 2);
    const std::int32_t line = LineOf(view, "NORD", "AROMA");
    ASSERT_GE(line, 0);
    EXPECT_EQ(view.Cell(line, ProdKorrView::CellForecast), "3000");
    std::string error;
    EXPECT_FALSE(korr_.StoreCorrection(ThisYear(), 10, TodayDayNumber(), "NORD", "EPLE", "AROMA",
                                       error));
    form->close();
    Settle();
  });
  LoginProfile.MemberLogin = false;
}

TEST_F(ProdKorr, TheCorrectedForecastSumsItsSecondLastColumn) {
  std::string error;
  ASSERT_TRUE(korr_.StoreCorrection(ThisYear(), 50, TodayDayNumber(), "SØR", "EPLE", "AROMA",
                                    error))
      << error;
  TScreenArgs args;
  args.Table = &fields_;
  args.ViewType = ProdKorrView::ForecastType;
  args.ViewNo = ProdKorrView::ForecastNo;
  args.P1 = 1;
  auto* form = dynamic_cast<TKorrigertPrognose*>(OpenScreen("TKorrigertPrognose", nullptr, args));
  ASSERT_NE(form, nullptr);
  form->show();
  Settle();
  EXPECT_EQ(form->FKHovedGruppe->Text(), "EPLE");
  testsupport::ChooseIndex(form->CYear, form->CYear->findText(QString::number(ThisYear())));
  Settle();
  TView& view = *form->View;
  ASSERT_EQ(view.LineCount(), 3);
  const std::int32_t kgCol = view.ColumnCount() - 2;
  double sum = 0;
  for (std::int32_t line = 0; line < view.LineCount(); ++line) sum += view.CellFloat(line, kgCol);
  // 4000 + 2000 + 3000 × 1.5.
  EXPECT_DOUBLE_EQ(sum, 10500);
  EXPECT_EQ(form->LSum->text().toStdString(), "Sum = 10 500 Kg");

  // One sales organisation: NORD's Berg (4000 × ... 3000 AROMA + 2000) and
  // SØR's Lund in "SOGN".
  testsupport::ChooseCode(form->FKSalgsOrg, "SOGN");
  Settle();
  EXPECT_EQ(form->LSum->text().toStdString(), "Sum = 9 500 Kg");

  // A fruit kind without fields: no lines, no sum.
  testsupport::ChooseCode(form->FKHovedGruppe, "PLOMME");
  Settle();
  EXPECT_EQ(view.LineCount(), 0);
  EXPECT_EQ(form->LSum->text().toStdString(), "");
}

// The import screens and the two forecast screens as the menu opens them
// fit a laptop's screen in every language.
TEST_F(ProdKorr, TheScreensFitTheScreenInEveryLanguage) {
  const std::pair<const char*, TdbView*> screens[] = {
      {"TTreImport", nullptr},         {"TImportAgroFelt", nullptr},
      {"TImportSproytMiddel", nullptr}, {"TProdKorrOversikt", &korr_},
      {"TKorrigertPrognose", &fields_}};
  for (int lan = 1; lan <= 3; ++lan) {
    SCOPED_TRACE(lan);
    CurrentLan = static_cast<std::uint16_t>(lan);
    for (const auto& [name, table] : screens) {
      TScreenArgs args;
      args.Table = table;
      args.P1 = 1;
      if (table == &korr_) args.ViewType = ProdKorrView::ListType;
      if (table == &fields_) args.ViewType = ProdKorrView::ForecastType;
      args.ViewNo = 1;
      QWidget* w = OpenScreen(name, nullptr, args);
      ASSERT_NE(w, nullptr) << name;
      w->show();
      Settle();
      for (const TLayoutFault& fault : CheckFormLayout(w, name, QRect(0, 0, 1366, 768)))
        ADD_FAILURE() << fault.Text();
      delete w;
    }
  }
  CurrentLan = 1;
}

}  // namespace

// A correction typed into its cell and left with Escape, Enter or Tab: the
// client lives. Escape closes the window and leaves what was typed; Enter
// and Tab store it.
TEST_F(ProdKorr, KeysThatLeaveAnEditedCellKeepTheClientAlive) {
  User("korr4", 4, true);
  struct Case {
    int key;
    const char* typed;
    const char* stored;
  } cases[] = {{Qt::Key_Escape, "5", "0"}, {Qt::Key_Return, "5", "5"}, {Qt::Key_Tab, "7", "7"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    As("korr4", 4, true, [&] {
      QPointer<TProdKorrOversikt> form = OpenCorrections();
      ASSERT_NE(form, nullptr);
      TView& view = *form->View;
      const std::int32_t line = LineOf(view, "NORD", "AROMA");
      ASSERT_GE(line, 0);
      QTest::mouseClick(view.RowArea(), Qt::LeftButton, Qt::NoModifier,
                        CellPoint(view, line, ProdKorrView::CellPercent));
      TCellEdit* edit = view.CellEditor();
      ASSERT_NE(edit, nullptr);
      ASSERT_NE(edit->TextEdit, nullptr);
      edit->TextEdit->selectAll();
      QTest::keyClicks(edit->TextEdit, c.typed);
      // The key arrives from the running event loop, as a user's key does.
      {
        QEventLoop loop;
        QPointer<QWidget> target = edit->TextEdit;
        QTimer::singleShot(0, [&] {
          if (target) QTest::keyClick(target, Qt::Key(c.key));
        });
        QTimer::singleShot(300, &loop, &QEventLoop::quit);
        loop.exec();
      }
      Settle();
      if (c.key == Qt::Key_Escape) {
        EXPECT_TRUE(form.isNull() || !form->isVisible());
      } else {
        ASSERT_FALSE(form.isNull());
        form->close();
      }
      Settle();
      form = OpenCorrections();
      ASSERT_NE(form, nullptr);
      const std::int32_t again = LineOf(*form->View, "NORD", "AROMA");
      ASSERT_GE(again, 0);
      EXPECT_EQ(form->View->Cell(again, ProdKorrView::CellPercent), c.stored);
      form->close();
      Settle();
    });
  }
}
