// The member imports against a real stand-in server: columns pasted from a
// spreadsheet become new members (names, address, contact data, a route
// code created when it is new), the accounting numbers of existing members
// are set, and rows that cannot be imported are named in a message and stay
// in the grid.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QTest>

#include "members/MedlemImport.h"
#include "members/tests/MedlemSearchFixture.h"
#include "testsupport/MessageDialogs.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/UViewForm.h"
#include "ui/grid/MyView.h"

namespace {

using medlemtest::MemberServer;
using medlemtest::Settle;
using testsupport::AnswerMessage;

// Pastes the lines of a spreadsheet column into a column of the grid, as
// the user does through the clipboard.
void Paste(TCalcImport& Form, int Col, const std::string& Lines) {
  QApplication::clipboard()->setText(QString::fromStdString(Lines));
  Form.PasteColumn(Col);
}

// The text of the next message box, answered with its first button.
class MedlemImportServer : public MemberServer {};

}  // namespace

TEST(MedlemImportRules, RouteCellsGiveTheirCode) {
  struct Case {
    std::string cell, code, text;
  } cases[] = {
      {"Nordruta [nr1]", "NR1", "nr1"},
      {"Tur [a]b] c]", "A B  C", "a b  c"},  // inner "]" become blanks
      {"r7", "R7", "r7"},                     // no "[": the whole cell
      {"Vest [v2", "V2", "v2"},                // no "]" after "[": to the end
      {"", "", ""},
      {"[" + std::string(40, 'x') + "]", std::string(29, 'X'), std::string(29, 'x')},
  };
  for (const auto& c : cases) {
    std::string code, text;
    MedlemImportRoute(c.cell, code, text);
    EXPECT_EQ(code, c.code) << c.cell;
    EXPECT_EQ(text, c.text) << c.cell;
  }
}

TEST(MedlemImportRules, ThePostcodeIsPaddedAndABlankOneLeavesThePlace) {
  EXPECT_EQ(MedlemImportAddress("Storgata 1", "123", "Lierbyen"), "Storgata 1\r\n0123 Lierbyen");
  EXPECT_EQ(MedlemImportAddress("Storgata 1", "", "Lierbyen"), "Storgata 1\r\nLierbyen");
  EXPECT_EQ(MedlemImportAddress("Gard", "5750", "Odda"), "Gard\r\n5750 Odda");
  EXPECT_EQ(Utf8Length(MedlemImportAddress(std::string(300, 'a'), "1", "B")), 255u);
}

TEST_F(MedlemImportServer, PastedRowsBecomeNewMembersAndNewRoutesBecomeCodes) {
  AddCode("LT", "SOR", "Sørruta");
  TImportKunde form;
  form.SetFreeOnClose(false);
  form.show();
  Paste(form, 0, "501\r\n502\r\n");
  Paste(form, 1, "Ola\r\nKari\r\n");
  Paste(form, 2, "Nordmann\r\nBerg, Kari Anne\r\n");
  Paste(form, 3, "Storgata 1\r\nBakken 2\r\n");
  Paste(form, 4, "123\r\n\r\n");
  Paste(form, 5, "Lierbyen\r\nOdda\r\n");
  Paste(form, 6, "1234.56.78901\r\n");
  Paste(form, 7, "NULL\r\n987654321\r\n");
  Paste(form, 8, "22 33 44 55\r\n");
  Paste(form, 9, "99887766\r\n");
  Paste(form, 10, "ola@gard.no\r\n");
  Paste(form, 11, "Per\r\n");
  Paste(form, 12, "3049\r\n");
  Paste(form, 13, "M-501\r\n");
  Paste(form, 14, "P-77\r\n");
  Paste(form, 15, "Nordruta [nr1]\r\nSør [sor]\r\n");
  QTest::mouseClick(form.BtnGo, Qt::LeftButton);
  Settle();

  const TMedlemRecord ola = Member(501);
  ASSERT_GT(ola.Header.RecNo, 0);
  EXPECT_EQ(ola.ForNavn.get(), "Ola");
  EXPECT_EQ(ola.EtterNavn.get(), "Nordmann");
  EXPECT_EQ(ola.Adresse.get(), "Storgata 1\r\n0123 Lierbyen");
  EXPECT_EQ(ola.Konto.get(), "1234.56.78901");
  EXPECT_EQ(ola.OrgNr.get(), "");
  EXPECT_EQ(ola.Telefon.get(), "22 33 44 55");
  EXPECT_EQ(ola.Mobil.get(), "99887766");
  EXPECT_EQ(ola.EMail.get(), "ola@gard.no");
  EXPECT_EQ(ola.Kontaktperson.get(), "Per");
  EXPECT_EQ(ola.KommuneNr.get(), "3049");
  EXPECT_EQ(ola.ZidezoreveduzNr.get(), "M-501");
  EXPECT_EQ(ola.ProdusentNr.get(), "P-77");
  EXPECT_EQ(ola.Rute.get(), "NR1");

  // "Surname, first name" gives both names, whatever the first-name column holds.
  const TMedlemRecord kari = Member(502);
  ASSERT_GT(kari.Header.RecNo, 0);
  EXPECT_EQ(kari.EtterNavn.get(), "Berg");
  EXPECT_EQ(kari.ForNavn.get(), "Kari Anne");
  EXPECT_EQ(kari.Adresse.get(), "Bakken 2\r\nOdda");
  EXPECT_EQ(kari.OrgNr.get(), "987654321");
  EXPECT_EQ(kari.Rute.get(), "SOR");

  // The new route exists now with its text; the known one was not doubled.
  TFKRecord route;
  ASSERT_TRUE(fk_.GetCode("LT", "NR1", &route));
  EXPECT_EQ(route.Name.get(), "nr1");
  TStrFpList routes;
  fk_.ListCodes("LT", routes);
  EXPECT_EQ(routes.Count(), 2);

  // The result overview lists the two new members.
  TViewForm* result = form.ResultForm();
  ASSERT_NE(result, nullptr);
  ASSERT_EQ(result->View->LineCount(), 2);
  EXPECT_EQ(result->View->LineFp(0), ola.Header.RecNo);
  EXPECT_EQ(result->View->LineFp(1), kari.Header.RecNo);
  EXPECT_EQ(form.LastResult().Imported, 2);
  EXPECT_TRUE(form.LastResult().Failed.empty());
}

TEST_F(MedlemImportServer, ABadRowIsNamedAndKeptWhileTheOthersAreImportedEveryRun) {
  TImportKunde form;
  form.SetFreeOnClose(false);
  form.show();
  Paste(form, 0, "601\r\n60x\r\n603\r\n");
  Paste(form, 2, "Aas\r\nBye\r\nDal\r\n");
  std::string message;
  AnswerMessage(mrOk, &message);
  QTest::mouseClick(form.BtnGo, Qt::LeftButton);
  Settle();
  EXPECT_NE(message.find("Rad 2"), std::string::npos) << message;
  EXPECT_NE(message.find("Nummer er ikke et heltall"), std::string::npos) << message;
  EXPECT_EQ(form.LastResult().Imported, 2);
  EXPECT_EQ(Member(601).EtterNavn.get(), "Aas");
  EXPECT_EQ(Member(603).EtterNavn.get(), "Dal");
  EXPECT_EQ(AllMemberFps().size(), 2u);
  // The bad row is still in the grid for the user to correct.
  EXPECT_EQ(form.CellText(2, 0), "60x");
  EXPECT_EQ(form.CellText(2, 2), "Bye");

  // Rows are never matched against existing members: a second run creates
  // the good rows again.
  AnswerMessage(mrOk, &message);
  QTest::mouseClick(form.BtnGo, Qt::LeftButton);
  Settle();
  EXPECT_EQ(AllMemberFps().size(), 4u);
}

TEST_F(MedlemImportServer, AccountNumbersAreSetOnFoundMembersAndMissingOnesListed) {
  AddMember(701, "Ola", "Aas", "KUNDE");
  AddMember(702, "Kari", "Bye", "KUNDE");
  AddMember(703, "Per", "Dal", "KUNDE");
  {
    // Member 702 has numbers already.
    TMedlemRecord m = Member(702);
    ASSERT_TRUE(medlem_.ReadAndLock(m.Header.RecNo, &m));
    m.ReknskapKundeNr = 5;
    m.ReknskapLevNr = 6;
    ASSERT_TRUE(medlem_.WriteRecord(&m));
  }
  TImportKundeReknKonto form;
  form.SetFreeOnClose(false);
  form.show();
  Paste(form, 0, "701\r\n702\r\n999\r\n703\r\n");
  Paste(form, 1, "7001\r\n\r\n7003\r\nabc\r\n");
  Paste(form, 2, "8001\r\n8002\r\n\r\n9\r\n");
  std::string message;
  AnswerMessage(mrOk, &message);
  QTest::mouseClick(form.BtnGo, Qt::LeftButton);
  Settle();

  EXPECT_EQ(Member(701).ReknskapKundeNr, 7001);
  EXPECT_EQ(Member(701).ReknskapLevNr, 8001);
  // An empty KundeNr leaves the customer number as it was.
  EXPECT_EQ(Member(702).ReknskapKundeNr, 5);
  EXPECT_EQ(Member(702).ReknskapLevNr, 8002);
  // A KundeNr that is not a number changes nothing and is named.
  EXPECT_EQ(Member(703).ReknskapKundeNr, 0);
  EXPECT_EQ(Member(703).ReknskapLevNr, 0);
  EXPECT_NE(message.find("Rad 4"), std::string::npos) << message;

  TViewForm* result = form.ResultForm();
  ASSERT_NE(result, nullptr);
  ASSERT_EQ(result->View->LineCount(), 3);
  EXPECT_EQ(result->View->LineFp(0), Member(701).Header.RecNo);
  EXPECT_EQ(result->View->LineFp(1), Member(702).Header.RecNo);
  EXPECT_EQ(result->View->LineFp(2), 0);
  const std::string notFound = result->View->LineText(2);
  EXPECT_NE(notFound.find("999"), std::string::npos) << notFound;
  EXPECT_NE(notFound.find("NOT FOUND"), std::string::npos) << notFound;
  EXPECT_EQ(form.LastResult().Imported, 2);
  EXPECT_EQ(form.LastResult().NotFound, 1);
}
