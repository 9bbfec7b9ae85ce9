// The field, tree-data and pesticide imports against a real StandInServer:
// rows copied from a spreadsheet are pasted through the clipboard into the
// import screen, "Importer" is clicked, and the records the server stored
// are read back: the cultivar and rootstock rules, the member number rule,
// the trees and plant distance of the field import, missing varieties
// created, and rows that cannot be imported named and kept in the grid.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QTableWidget>
#include <QTest>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "codes/MyFK.h"
#include "fields/MyFelt.h"
#include "fields/MyMiddel.h"
#include "fields/import/FeltImport.h"
#include "foundation/entity/LoginProfile.h"
#include "foundation/entity/MyList.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyTime.h"
#include "members/MyMedlem.h"
#include "records/codes/FKRecord.h"
#include "records/fields/FeltRecord.h"
#include "records/fields/MiddelRecord.h"
#include "records/members/MedlemRecord.h"
#include "testsupport/AdminSession.h"
#include "testsupport/MessageDialogs.h"
#include "testsupport/TestSupport.h"
#include "testsupport/Widgets.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/UViewForm.h"
#include "ui/grid/MyView.h"

namespace {

using testsupport::Settle;

// ---------------------------------------------------------------------------
// The rules of a row, as tables of cases

TEST(FeltImportRules, CultivarNamesGiveTheirVarietyCodes) {
  // Each pair is a pasted name and the code it must give. A name the rules know is matched with
  // its case but without outer blanks, so "aroma" misses the entry that "Aroma" hits. A name
  // without an entry is put in capitals and cut to 30 characters, as the 40 letters in the last
  // case show.
  const std::pair<std::string, std::string> cases[] = {
      {"Aroma", "AROMA, STD"},        {"aroma", "AROMA"},  // exact match only
      {" Aroma ", "AROMA, STD"},      {"Rød Aroma", "AROMA, RAUD"},
      {"Gråpære", "GRÅPÆRER"},        {"Rivers Early", "REEVES"},
      {"Discovery", "DISCOVERY"},     {"Conferense", "CONFERENCE"},
      {"D_Oullins", "D.OULLINS"},     {"", ""},
      {std::string(40, 'x'), std::string(30, 'X')},
  };
  // The pasted name is the failure message, so a broken rule shows which case it was.
  for (const auto& [name, code] : cases) EXPECT_EQ(TreImportVariety(name), code) << name;
}

TEST(FeltImportRules, RootstockTextsFollowTheRulesInTheirOrder) {
  // Several cases hold two markers at once and pin down which rule has the last word: "G 5 og 6"
  // ends as GISELA 6, "Frø 5" as GISELA 5, and "Colt 6" as COLT. Moving a rule in the import
  // changes these results. A text without a marker keeps its letters and is only cut to 30
  // characters.
  const std::pair<std::string, std::string> cases[] = {
      {"M9", "M9"},                          // no marker: kept as pasted
      {"Gisela5", "GISELA 5"},
      {"G 5 og 6", "GISELA 6"},              // a later rule wins
      {"frøstamme", "FRØSTAMME"},
      {"Pruniferra", "FRØSTAMME"},
      {"avium", "FRØSTAMME"},
      {"Frø 5", "GISELA 5"},
      {"colt", "COLT"},
      {"Colt 6", "COLT"},
      {std::string(35, 'M'), std::string(30, 'M')},
  };
  for (const auto& [text, stock] : cases) EXPECT_EQ(TreImportRootstock(text), stock) << text;
}

TEST(FeltImportRules, MemberNumbersAbove20000WithoutAMemberLoseTenThousand) {
  // Plays the member lookup. It fills in two name parts and returns whether the lookup itself
  // worked, so "no such member" (true, both names empty) and "could not look" (false) are
  // different answers. The names are cleared first so that no earlier answer remains in them.
  auto names = [](std::int32_t nr, std::string& t1, std::string& t2) {
    t1.clear();
    t2.clear();
    if (nr == 20124) t1 = "Dal Per";
    return nr != 29999;  // 29999: the lookup fails
  };
  // The lookup works and finds no name, so 20123 - 10000 = 10123 is used.
  EXPECT_EQ(TreImportMemberNr(20123, names), 10123);
  EXPECT_EQ(TreImportMemberNr(20124, names), 20124);
  // A failed lookup proves nothing about the member, so the number must stay as it was pasted.
  EXPECT_EQ(TreImportMemberNr(29999, names), 29999);
  EXPECT_EQ(TreImportMemberNr(20000, names), 20000);  // not above 20000
  EXPECT_EQ(TreImportMemberNr(512, names), 512);
}

TEST(FeltImportRules, TreesRoundHalvesToEvenAndThePlantDistanceGivesTheAreaBack) {
  // The products that end in a half show the rounding: 2.5 x 151 = 377.5 gives 378, 0.5 x 5 = 2.5
  // gives 2, and 1.5 x 5 = 7.5 gives 8. Rounding halves up would give 3 for the second. The last
  // two cases reach zero trees, once through the area and once through the density.
  struct Case {
    double decares, perDecare;
    std::int32_t trees;
  } cases[] = {{2.5, 150, 375}, {2.5, 151, 378}, {0.5, 5, 2}, {1.5, 5, 8}, {0, 200, 0},
               {3.0, 0, 0}};
  for (const Case& c : cases) {
    const std::int32_t trees = AgroFeltTrees(c.decares, c.perDecare);
    EXPECT_EQ(trees, c.trees) << c.decares << " x " << c.perDecare;
    const double distance = AgroFeltPlantDistance(c.decares, trees);
    if (trees > 0) {
      // The 4.0 is the row distance in metres, and 1000 square metres make a decare. For 375 trees
      // on 2.5 decares the distance is 2500 / (4 x 375), about 1.667 m. It is worked out from the
      // rounded tree count, so the area comes back even where rounding changed the number of
      // trees.
      EXPECT_NEAR(4.0 * distance * trees / 1000.0, c.decares, 1e-9);
    } else {
      // Without trees there is nothing to divide by, and the distance must be a plain zero even
      // when the area is 3 decares.
      EXPECT_EQ(distance, 0.0);
    }
  }
}

// ---------------------------------------------------------------------------
// The screens against the server

class FeltImport : public testsupport::AdminSession {
 protected:
  // The constructor runs before the fixture's SetUp, so the language is chosen before the tests
  // build their forms. The message texts they look for are the Norwegian ones.
  FeltImport() { Language = 1; }
  void AddTables() override {
    UseTable(dBFK, codes_);
    UseTable(dBMedlem, members_);
    UseTable(dBMiddel, middel_);
    UseTable(dBFelt, fields_);
  }
  void AfterBind() override {
    // LoginProfile is global and one test below turns the member login on, so each test begins by
    // stating a staff login.
    LoginProfile.MemberLogin = false;
    // The smallest code set the imports need: a fruit kind, one variety and one rootstock under
    // it. AROMA also serves as the variety that the field import must find and not create again.
    Code("F1", "EPLE", "", "Eple");
    Code("F2", "AROMA", "EPLE", "Aroma");
    Code("ST", "M9", "EPLE", "M9");
  }

  // Stores one code. An empty Master makes a top-level code; otherwise the code is placed under
  // the fruit kind (F1) of that name, so the fruit kind has to be stored first. A failed ASSERT
  // leaves only this helper, not the test that called it.
  void Code(const std::string& Category, const std::string& Code, const std::string& Master,
            const std::string& Name) {
    TFKRecord r;
    // Clears the whole record so that fields not set here are zero and not stack leftovers. The
    // cast to void* tells the compiler that clearing a class object as raw bytes is intended.
    std::memset(static_cast<void*>(&r), 0, sizeof r);
    codes_.InitRecord(&r);
    r.Category.set(Category);
    r.Code.set(Code);
    r.Name.set(Name);
    if (!Master.empty()) {
      r.MasterCategory.set("F1");
      r.MasterCode.set(Master);
    }
    ASSERT_TRUE(codes_.WriteRecord(&r));
  }
  // Stores a grower and returns the record number, which the imported fields must carry in
  // MedlemFp beside the member number the user pasted.
  std::int32_t Member(std::int32_t Nr, const std::string& Last) {
    auto m = std::make_unique<TMedlemRecord>();
    std::memset(static_cast<void*>(m.get()), 0, sizeof *m);
    members_.InitRecord(m.get());
    m->MedlemsNr = Nr;
    m->EtterNavn.set(Last);
    m->ForNavn.set("Ola");
    m->MedlemType.set("PRODUSENT");
    // EXPECT and not ASSERT, because gtest's ASSERT macros cannot be used in a function that
    // returns a value.
    EXPECT_TRUE(members_.WriteRecord(m.get()));
    return m->Header.RecNo;
  }

  // Shows the import form, active, as the user sees it.
  static void ShowActive(QWidget& Form) {
    Form.show();
    Form.activateWindow();
    // Qt gives keyboard focus only within an active window, and PasteRows sends its key to the
    // focus widget, so pasting must wait for this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Form));
  }
  // Copies Rows (cells separated by tabs, lines by CR LF, as a spreadsheet
  // copies them) and pastes them with Ctrl+V into the grid's first data
  // cell, clicked with the mouse.
  static void PasteRows(TCalcImport& Form, const std::vector<std::string>& Rows) {
    std::string text;
    for (const auto& row : Rows) text += row + "\r\n";
    QApplication::clipboard()->setText(QString::fromStdString(text));
    QTableWidget* grid = Form.Grid;
    // The model counts the first data row as 0, whereas CellText and SetCell in the tests below
    // call the same row 1.
    const QModelIndex first = grid->model()->index(0, 0);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                      grid->visualRect(first).center());
    // The key must not be sent before the click has made this cell the current one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid->currentIndex() == first; }));
    // The key goes to whichever widget holds the focus, as a real key press would, and not
    // straight to the grid.
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr);
    QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
    QApplication::processEvents();
  }
  // The records the result overview lists, by their record numbers.
  template <class TRec>
  std::vector<TRec> Listed(TFeltImportBase& Form, TdbView& Table) {
    // Records come back in the order of the overview's lines, and the callers compare them by
    // position with the rows they pasted. Without a result form the list stays empty, so the
    // caller's size check fails and nothing is read through a null pointer.
    std::vector<TRec> out;
    TViewForm* result = Form.ResultForm();
    EXPECT_NE(result, nullptr);
    if (!result) return out;
    // Empties the client's record caches first, so that the comparison is with what was stored and
    // not with a copy left from the import.
    TdbView::ClearAllRecordCaches();
    for (std::int32_t line = 0; line < result->View->LineCount(); ++line)
      out.push_back(Stored<TRec>(Table, result->View->LineFp(line)));
    return out;
  }

  // The pasted numbers have a decimal comma, as in "1,5", so the number format is fixed here and
  // does not depend on the machine's settings.
  testsupport::FixedFormat format_{','};
  TdBFK codes_{nullptr};
  TdBMedlem members_{nullptr};
  TdBMiddel middel_{nullptr};
  TdBFelt fields_{nullptr};
};

TEST_F(FeltImport, TreeListRowsBecomeFieldsByTheCultivarRootstockAndMemberRules) {
  const std::int32_t berg = Member(10123, "Berg");
  const std::int32_t dal = Member(20124, "Dal");
  TTreImport form;
  // The form lives on the stack, so closing it must not delete it as well.
  form.SetFreeOnClose(false);
  ShowActive(form);
  ASSERT_TRUE(form.HasMemberColumn());  // a staff login names the grower
  testsupport::ChooseCode(form.FKFruktGruppe, "EPLE");

  // One table of cases: the pasted row and what the field must hold.
  struct Case {
    std::string row;
    std::string variety, stock;
    std::int32_t memberNr, memberFp, year, trees;
    double rowDist, plantDist;
    std::string origin, plot;
  };
  // The cells are variety, year, rootstock, trees, row distance, plant distance, origin, plot and
  // member number. Row 1 pastes 20123, which has no member, and must end up with Berg as 10123;
  // row 3 pastes 20124, which exists and is kept. "NULL" and an empty origin both become an empty
  // text, and the empty tree count in row 4 becomes 0.
  const std::vector<Case> cases = {
      {"Aroma\t2015\tGisela 5/6\t100\t4\t1,5\tEigen\tNedre\t20123", "AROMA, STD", "GISELA 6",
       10123, berg, 2015, 100, 4.0, 1.5, "Eigen", "Nedre"},
      {"aroma\t2016\tfrøstamme\t50\t3,5\t2\t\tØvre\t10123", "AROMA", "FRØSTAMME", 10123, berg,
       2016, 50, 3.5, 2.0, "", "Øvre"},
      {"Gravenstein\t2010\tColt 5\t10\t5\t2\tNULL\tBakken\t20124", "GRAVENST.STD", "COLT",
       20124, dal, 2010, 10, 5.0, 2.0, "", "Bakken"},
      {"Discovery\t2012\tBud 9\t\t4\t1\tX\tSør\t10123", "DISCOVERY", "Bud 9", 10123, berg, 2012, 0,
       4.0, 1.0, "X", "Sør"},
  };
  std::vector<std::string> rows;
  for (const Case& c : cases) rows.push_back(c.row);
  // Two rows that cannot be imported: a year with letters, no member.
  rows.push_back("Prins\t2O14\tM9\t10\t4\t1\t\tFeil\t10123");
  // The row above has the letter O in its year where a zero belongs; this one ends in a tab, so
  // its member cell is empty.
  rows.push_back("Prins\t2014\tM9\t10\t4\t1\t\tIngen\t");
  PasteRows(form, rows);
  // The grid still shows the number as pasted. The member number rule is applied by the import,
  // not by the paste.
  ASSERT_EQ(form.CellText(1, TTreImport::ColMedlemsNr), "20123");

  std::vector<std::string> texts;
  {
    // Answers the messages for as long as it lives. The import gives two, the count and then the
    // list of failed rows, so the wait is for both before the texts are copied out of the block.
    testsupport::MessageAnswerer answers(mrOk);
    QTest::mouseClick(form.BtnGo, Qt::LeftButton);
    Settle();
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers.texts.size() >= 2; }, 10000));
    texts = answers.texts;
  }

  // The count is of the rows saved; the failed rows are listed by number.
  EXPECT_EQ(texts[0].rfind("4 felt er importert", 0), 0u) << texts[0];
  EXPECT_NE(texts[0].find("Slett linjer og prøv på nytt"), std::string::npos);
  EXPECT_NE(texts[1].find("Rad 5"), std::string::npos) << texts[1];
  EXPECT_NE(texts[1].find("Planteår"), std::string::npos) << texts[1];
  EXPECT_NE(texts[1].find("Rad 6"), std::string::npos) << texts[1];
  EXPECT_EQ(form.LastResult().Imported, 4);
  // The failed rows stay in the grid for the user to mend.
  EXPECT_EQ(form.CellText(5, TTreImport::ColPlanteAar), "2O14");
  EXPECT_TRUE(form.HasUnimportedRows());

  const std::vector<TFeltRecord> fields = Listed<TFeltRecord>(form, fields_);
  ASSERT_EQ(fields.size(), cases.size());
  // The size was asserted above, so both lists can be indexed together; the trace names the pasted
  // row in a failure.
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    const TFeltRecord& f = fields[i];
    SCOPED_TRACE(c.row);
    EXPECT_GT(f.Header.RecNo, 0);
    EXPECT_EQ(f.Hovedgruppe.get(), "EPLE");
    EXPECT_EQ(f.Undergruppe.get(), c.variety);
    EXPECT_EQ(f.Grunnstamme.get(), c.stock);
    EXPECT_EQ(f.MedlemsNr, c.memberNr);
    EXPECT_EQ(f.MedlemFp, c.memberFp);
    // Only the year is pasted. The day and month of planting are the same for all rows.
    EXPECT_EQ(f.PlanteDato, EncodeDayNumber(1, 5, c.year));
    EXPECT_EQ(f.AntallTre, c.trees);
    EXPECT_DOUBLE_EQ(f.RadAvstand, c.rowDist);
    EXPECT_DOUBLE_EQ(f.TreAvstand, c.plantDist);
    // For row 1 this is 4.0 x 1.5 x 100 / 1000 = 0.6 decares, and for the row without trees it is
    // 0.
    EXPECT_NEAR(f.Areal, c.rowDist * c.plantDist * c.trees / 1000.0, 1e-9);
    EXPECT_EQ(f.Opphav.get(), c.origin);
    EXPECT_EQ(f.TeigNavn.get(), c.plot);
  }
  // The overview shows the fruit kind it was opened for.
  TViewForm* result = form.ResultForm();
  ASSERT_NE(result, nullptr);
  EXPECT_TRUE(result->isVisible());
  auto* kind = result->findChild<TFKLookup*>("FKHovedGruppe");
  ASSERT_NE(kind, nullptr);
  EXPECT_EQ(kind->Text(), "EPLE");

  // Closing with rows left behind asks; "No" keeps the form and its rows.
  testsupport::AnswerMessage(mrNo);
  form.close();
  Settle();
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(form.CellText(6, TTreImport::ColFeltNavn), "Ingen");
}

// Two refusals in turn on the same form: first no fruit kind is chosen, then one is chosen but the
// year column is empty. After both there must be no result form.
TEST_F(FeltImport, TreeImportWithoutFruitKindOrPastedYearsImportsNothing) {
  Member(10123, "Berg");
  TTreImport form;
  form.SetFreeOnClose(false);
  ShowActive(form);
  PasteRows(form, {"Aroma\t2015\tM9\t100\t4\t1\t\tNedre\t10123"});
  std::string shown;
  // Set up before the click that brings the message; the text comes back in shown.
  testsupport::AnswerMessage(mrOk, &shown);
  QTest::mouseClick(form.BtnGo, Qt::LeftButton);
  Settle();
  EXPECT_NE(shown.find("Velg fruktgruppe"), std::string::npos) << shown;
  EXPECT_EQ(form.ResultForm(), nullptr);

  // The year column emptied as the user does: the cell typed over.
  testsupport::ChooseCode(form.FKFruktGruppe, "EPLE");
  // The grid holds a single pasted row, so emptying this cell empties the whole column.
  form.SetCell(1, TTreImport::ColPlanteAar, "");
  testsupport::AnswerMessage(mrOk, &shown);
  QTest::mouseClick(form.BtnGo, Qt::LeftButton);
  Settle();
  EXPECT_NE(shown.find("Du må lime inn kolonner frå rekneark først"), std::string::npos) << shown;
  EXPECT_EQ(form.ResultForm(), nullptr);
  EXPECT_EQ(form.LastResult().Imported, 0);
}

TEST_F(FeltImport, AMemberLoginImportsItsOwnFieldsWithoutAMemberColumn) {
  const std::int32_t own = Member(777, "Eigen");
  LoginProfile.MemberLogin = true;
  // The login must be complete before the form is built, since the form has its columns, with or
  // without the member number, as soon as it is shown.
  LoginProfile.MemberNo = 777;
  LoginProfile.MemberFp = own;
  TTreImport form;
  form.SetFreeOnClose(false);
  ShowActive(form);
  EXPECT_FALSE(form.HasMemberColumn());
  EXPECT_EQ(form.Grid->ColCount(), 8);
  testsupport::ChooseCode(form.FKFruktGruppe, "EPLE");
  // Eight cells, one fewer than in the staff rows: the grower comes from the login.
  PasteRows(form, {"Aroma\t2018\tM9\t20\t4\t1\t\tHeim"});
  testsupport::MessageAnswerer answers(mrOk);
  QTest::mouseClick(form.BtnGo, Qt::LeftButton);
  Settle();
  const std::vector<TFeltRecord> fields = Listed<TFeltRecord>(form, fields_);
  // Switched back before the first ASSERT, which could otherwise leave the test with the member
  // login still on.
  LoginProfile.MemberLogin = false;
  ASSERT_EQ(fields.size(), 1u);
  EXPECT_EQ(fields[0].MedlemsNr, 777);
  EXPECT_EQ(fields[0].MedlemFp, own);
  EXPECT_EQ(fields[0].Undergruppe.get(), "AROMA, STD");
}

TEST_F(FeltImport, FieldRowsGetTreesPlantDistanceAndMissingVarietiesBecomeCodes) {
  const std::int32_t grower = Member(501, "Lund");
  TImportAgroFelt form;
  form.SetFreeOnClose(false);
  ShowActive(form);
  testsupport::ChooseCode(form.FKFruktGruppe, "EPLE");
  testsupport::ChooseCode(form.FKStamme, "M9");
  // The cells are member number, plot, variety number, variety name, decares, trees per decare and
  // year. The third row has the word "to" where the decares belong, so it must fail, while the two
  // rows before it are still saved.
  PasteRows(form, {"501\tF1\t17\tAROMA\t2,5\t150\t2015",
                   "501\tF2\t18\tNysort\t2,5\t151\t2016",
                   "501\tF3\t19\tNysort\tto\t151\t2016"});
  testsupport::MessageAnswerer answers(mrOk);
  QTest::mouseClick(form.BtnGo, Qt::LeftButton);
  Settle();
  ASSERT_EQ(answers.texts.size(), 1u);
  EXPECT_NE(answers.texts[0].find("Rad 3"), std::string::npos) << answers.texts[0];
  EXPECT_NE(answers.texts[0].find("Dekar"), std::string::npos) << answers.texts[0];

  const std::vector<TFeltRecord> fields = Listed<TFeltRecord>(form, fields_);
  ASSERT_EQ(fields.size(), 2u);
  // 2.5 x 150 = 375, and 2.5 x 151 = 377.5, which rounds to 378.
  const std::int32_t trees[] = {375, 378};
  const std::int32_t years[] = {2015, 2016};
  for (int i = 0; i < 2; ++i) {
    const TFeltRecord& f = fields[static_cast<std::size_t>(i)];
    SCOPED_TRACE(i);
    EXPECT_EQ(f.MedlemsNr, 501);
    EXPECT_EQ(f.MedlemFp, grower);
    EXPECT_EQ(f.Hovedgruppe.get(), "EPLE");
    EXPECT_EQ(f.Grunnstamme.get(), "M9");
    EXPECT_EQ(f.AntallTre, trees[i]);
    EXPECT_DOUBLE_EQ(f.Areal, 2.5);
    // Neither this nor the strip width below is among the pasted cells; the import supplies both.
    EXPECT_DOUBLE_EQ(f.RadAvstand, 4.0);
    EXPECT_DOUBLE_EQ(f.VegFriBredde, 1.0);
    // The field form's area rule gives the imported area back.
    EXPECT_NEAR(f.RadAvstand * f.TreAvstand * f.AntallTre / 1000.0, 2.5, 1e-9);
    EXPECT_EQ(f.PlanteDato, EncodeDayNumber(1, 5, years[i]));
    // The clearing date lies 25 years after the planting year, so 2015 gives 2040.
    EXPECT_EQ(f.RyddaDato, EncodeDayNumber(1, 10, years[i] + 25));
  }
  EXPECT_EQ(fields[0].TeigNavn.get(), "F1");
  EXPECT_EQ(fields[1].Undergruppe.get(), "Nysort");

  // The new variety is a code under the fruit kind, with its number; the
  // known one was not made again.
  TFKRecord made;
  ASSERT_TRUE(codes_.GetSlaveCode("F2|F1", "EPLE", "NYSORT", &made));
  EXPECT_EQ(made.Name.get(), "Nysort");
  EXPECT_EQ(made.MasterCode.get(), "EPLE");
  EXPECT_EQ(made.Str696.get(), "18");
  TStrFpList varieties;
  codes_.ListCodes("F2", varieties);
  // AROMA from the set-up plus the new one. Two pasted rows name Nysort, and they must not give
  // two codes.
  EXPECT_EQ(varieties.Count(), 2);
}

TEST_F(FeltImport, PesticideRowsBecomeRegisterEntriesAndAnEmptyIntervalIsZero) {
  TImportSproytMiddel form;
  form.SetFreeOnClose(false);
  ShowActive(form);
  // Ten cells to a row. Row 3 lacks the name and row 4 has a word for its price; both must be
  // reported by number in one message, while the first two rows are stored.
  PasteRows(form, {"Candit\tSopp\tKresoksim-metyl\t950\t20\t10\t1\t\t2027\t2026",
                   "Teppeki\tInsekt\tFlonikamid\t1400\t14\t7\t2\t21\tNULL\t2025",
                   "\tInsekt\tIngen namn\t1\t1\t1\t1\t1\t1\t1",
                   "Feil\tInsekt\tX\ttusen\t1\t1\t1\t1\t1\t1"});
  testsupport::MessageAnswerer answers(mrOk);
  QTest::mouseClick(form.BtnGo, Qt::LeftButton);
  Settle();
  ASSERT_EQ(answers.texts.size(), 1u);
  EXPECT_NE(answers.texts[0].find("Rad 3"), std::string::npos) << answers.texts[0];
  EXPECT_NE(answers.texts[0].find("Rad 4"), std::string::npos) << answers.texts[0];

  const std::vector<TMiddelRecord> stored = Listed<TMiddelRecord>(form, middel_);
  ASSERT_EQ(stored.size(), 2u);
  const TMiddelRecord& candit = stored[0];
  EXPECT_EQ(candit.Navn.get(), "Candit");
  // The short name has no column of its own and is filled from the name.
  EXPECT_EQ(candit.KortNavn.get(), "Candit");
  EXPECT_EQ(candit.MiddelType.get(), "Sopp");
  EXPECT_EQ(candit.Stoff.get(), "Kresoksim-metyl");
  EXPECT_EQ(candit.Pris, 950);
  EXPECT_EQ(candit.PrDaa, 20);
  EXPECT_EQ(candit.Pr100l, 10);
  EXPECT_EQ(candit.HandteringsFrist, 1);
  EXPECT_EQ(candit.HenteFrist, 0);  // the empty "Hentefrist"
  EXPECT_EQ(candit.SisteBruksAar, 2027);
  EXPECT_EQ(candit.SisteHandelsAar, 2026);
  // The counterpart to the empty interval: a number that is given must come through unchanged.
  EXPECT_EQ(stored[1].HenteFrist, 21);
  EXPECT_EQ(stored[1].SisteBruksAar, 0);  // "NULL"
}

}  // namespace
