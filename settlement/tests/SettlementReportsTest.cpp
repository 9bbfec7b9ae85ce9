// The reports to the authorities and the settlement statistics against a
// real StandInServer, driven as a user does: the class-1 list with and
// without its error lines, the subsidy file against its golden copy, its
// summary on the clipboard and its mail to the directorate, combining
// lines, the turnover XML with lines and as "ingenoppgaver" against their
// golden copies, the delivery reference kept between exports, the
// sub-packers' volumes fetched only when asked for with the price per kg
// where a price is missing, the results per sub group by ecological
// status, and a grower's own login seeing only its own lines everywhere.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QTest>
#include <QUrl>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "codes/MyFK.h"
#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/ConfigFiles.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/WorkFolder.h"
#include "members/MemberScreens.h"
#include "members/MyMedlem.h"
#include "records/members/MedlemRecord.h"
#include "records/settlement/ReportLists.h"
#include "records/shell/TableCatalog.h"
#include "records/shell/UserRecord.h"
#include "settlement/SettlementTables.h"
#include "settlement/reports/ReportFiles.h"
#include "settlement/reports/SettlementStatistics.h"
#include "settlement/reports/SubsidyReports.h"
#include "settlement/tests/SettlementTestData.h"
#include "testsupport/AdminSession.h"
#include "testsupport/FakeMailProgram.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/TestSupport.h"
#include "testsupport/ViewLines.h"
#include "testsupport/Widgets.h"
#include "ui/forms/DesktopOpen.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/forms/ViewSelectOneLine.h"
#include "ui/grid/MyView.h"

namespace {

namespace V = SettlementReportView;
using testsupport::Settle;

// Takes year, month, day, the reverse of EncodeDayNumber's order. The cast drops the fraction,
// which holds the time of day; the fixed clock below adds 0.5 for noon.
std::int32_t Day(int y, int m, int d) { return static_cast<std::int32_t>(EncodeDateValue(y, m, d)); }

// Compares Text with the golden file Name; BRIM_UPDATE_GOLDEN=1 rewrites
// it.
void ExpectGolden(const std::string& Name, const std::string& Text) {
  // The comparison is byte for byte, so line ends and encoding count as well as the words.
  const std::filesystem::path path = settlementtest::GoldenDir() / Name;
  // Only the presence of the variable is tested, so setting it to 0 also rewrites the file. In
  // that mode nothing is compared and the test passes on this point.
  if (std::getenv("BRIM_UPDATE_GOLDEN")) {
    // Binary mode keeps each \r\n as it is. The unnamed stream is closed at the end of the
    // statement, so the file is complete before the return.
    std::ofstream(path, std::ios::binary) << Text;
    return;
  }
  EXPECT_EQ(Text, settlementtest::ReadBytes(path)) << Name;
}

// The cells of column Col of the grid's lines, in line order.
std::vector<std::string> Column(TView& View, std::int32_t Col) {
  // Reads the grid's line store and not the painted cells, so lines scrolled out of view are
  // included.
  std::vector<std::string> out;
  for (std::int32_t i = 0; i < View.LineCount(); ++i) out.push_back(TrimText(View.Lines().SubString(i, Col)));
  return out;
}

// The numbers of column Col of the grid's lines, in line order (the
// server's cells, whatever its decimal separator).
std::vector<double> Numbers(TView& View, std::int32_t Col) {
  std::vector<double> out;
  for (std::int32_t i = 0; i < View.LineCount(); ++i) {
    double v = 0;
    // A cell that is no number fails the test but still takes its place in the result, so
    // positions keep matching line numbers.
    EXPECT_TRUE(ParseFloatText(View.Lines().SubString(i, Col), v)) << View.Lines().SubString(i, Col);
    out.push_back(v);
  }
  return out;
}

// Fixture for the report screens. It fixes what the results depend on: language, date, number
// format, the company's own organisation number and three producers with different identities.
// Season adds the sortings and deliveries, and Open brings up a screen. Clock, desktop opener and
// login profile are global and are put back in TearDown.
class SettlementReports : public testsupport::AdminSession {
 protected:
  // Set in the constructor, which runs before SetUp, so the language is chosen before any table is
  // bound or screen built. The expected texts below are in this language.
  SettlementReports() { Language = 1; }
  void AddTables() override {
    UseTable(dBFK, codes_);
    UseTable(dBMedlem, members_);
    TableList.Add(&deliveries_);
    TableList.Add(&sortings_);
  }
  void AfterBind() override {
    RegisterMembers();
    RegisterSettlement();
    // Noon on 12 November 2024. The screens pick their year from the clock, and file names and
    // golden copies contain it, so a real clock would break them at the turn of the year.
    SetClock([] { return EncodeDateValue(2024, 11, 12) + 0.5; });
    VersionInfo.VersionText = "7.3.1";
    VersionInfo.CustomerText = "Fjordfrukt SA";
    // Records the path instead of opening a window on the desktop, and returns true as if it had
    // opened. The lambda holds this, so it has to be removed before the fixture is gone.
    SetDesktopOpener([this](const QUrl& Url) {
      opened_.push_back(Url.toLocalFile().toStdString());
      return true;
    });
    // The company's own number, which returns in the names of both the subsidy file and the
    // turnover file.
    settlementtest::EditSystemConfig([](TSystemConfigRecord& c) { c.OrgVat.set("987654321"); });
    settlementtest::WriteMainGroup(codes_, "EPLE");
    settlementtest::WriteMainGroup(codes_, "PÆRE");
    settlementtest::WriteSubCode(codes_, "F2", "AROMA", "EPLE");
    settlementtest::WriteSubCode(codes_, "F2", "DISCOVERY", "EPLE");
    // The three producers cover the identity cases: Aasen has a nine-digit organisation number
    // written with spaces, Berg an eleven-digit number, and Dahl neither that nor a producer
    // number.
    aasen_ = settlementtest::WriteProducer(members_, 101, "Aasen", "Kari", [](TMedlemRecord& m) {
      m.ProdusentNr.set("1234567");
      m.OrgNr.set("987 654 321");
    });
    berg_ = settlementtest::WriteProducer(members_, 102, "Berg", "Per", [](TMedlemRecord& m) {
      m.ProdusentNr.set("7654321");
      m.OrgNr.set("120578 12345");
    });
    dahl_ = settlementtest::WriteProducer(members_, 103, "Dahl", "Ola");
  }
  // The hooks are cleared before the base class tears down. The opener refers to this fixture, and
  // a grower's profile left behind would narrow the lists of the next test.
  void TearDown() override {
    SetDesktopOpener({});
    SetClock({});
    LoginProfile = TLoginProfile{};
    AdminSession::TearDown();
  }

  // A settled sorting of Main/Sub in 2024 with Kg1 kilos of class 1 and
  // Kr settled; More changes the record first.
  std::int32_t Sorted(std::int32_t Member, std::int32_t No, std::int32_t On, const char* Sub,
                      double Kg1, double Kr, const std::function<void(TSorteringRecord&)>& More = {}) {
    return settlementtest::WriteSorting(sortings_, Member, No, On, Sub, Kg1, 0,
                                        [&](TSorteringRecord& s) {
                                          // As the sorting form sums its exits.
                                          s.KgKlasse1 = Kg1;
                                          // These fields make the sorting a settled one. The 999
                                          // kg that Season writes without them stay out of the
                                          // reports. The payment number is built from the member
                                          // number: 101 gives 1001.
                                          s.AvrekningBetaling = 900 + No;
                                          s.AvrekningNr = 5;
                                          s.KrAvrekna = Kr;
                                          // Runs last, so a caller can override anything set
                                          // above, or add a packer or a delivery link.
                                          if (More) More(s);
                                        });
  }
  // The season: Aasen 1,000 kg class 1 of apples (5,000 kr), Berg 2,000.4
  // kg (8,000.50 kr) and 150 kg of home-packed pears (1,500 kr), Dahl
  // without a producer or organisation number 300 kg (900 kr); what was
  // not settled, or settled in another year, counts nothing.
  void Season() {
    // Apples with a producer number come to 1000 + 2000.4 = 3000.4 kg. Dahl's 300 kg count in the
    // statistics but not in the subsidy file.
    Sorted(aasen_, 101, Day(2024, 9, 10), "AROMA", 1000, 5000);
    Sorted(berg_, 102, Day(2024, 9, 11), "DISCOVERY", 2000.4, 8000.5);
    Sorted(dahl_, 103, Day(2024, 9, 12), "AROMA", 300, 900);
    Sorted(aasen_, 101, Day(2023, 9, 12), "AROMA", 777, 7777);
    settlementtest::WriteSorting(sortings_, aasen_, 101, Day(2024, 10, 1), "AROMA", 999, 0,
                                 [](TSorteringRecord& s) { s.KgKlasse1 = 999; });
    // A home-packed delivery has no sorting, so its settlement stands on the delivery itself:
    // payment, date and amount. All 150 kg count as class 1.
    settlementtest::WriteDelivery(deliveries_, berg_, 102, 1, Day(2024, 8, 20), "PÆRE", "", 150,
                                  true, [](TLeveringRecord& l) {
                                    l.AvregningFp = 902;
                                    l.AvregnetDato = Day(2024, 10, 1);
                                    l.BelopAvregnet = 1500;
                                  });
    // The same kind of delivery without settlement fields. If it were counted, the pears would
    // show 230 kg and not 150.
    settlementtest::WriteDelivery(deliveries_, berg_, 102, 2, Day(2024, 8, 21), "PÆRE", "", 80,
                                  true);
  }
  // A grower's own login of member Fp (code Code, password Code-Pw-1).
  void GrowerLogin(const std::string& Code, std::int32_t Fp) {
    // Takes the number that the bind gives for USER. at and stoi throw on an empty or non-numeric
    // answer, so the test fails here and nothing is written under a wrong number.
    const std::int32_t users = std::stoi(BindByName("USER").at(0));
    settlementtest::WriteUser(*link_, users, Code.c_str(), (Code + "-Pw-1").c_str(), 3,
                              [Fp](TUserRecord& u) {
                                // The login kind and the member's record number together tie the
                                // user to one grower.
                                u.LoginKind = LoginKindMember;
                                u.LoginMemberRecNo = Fp;
                              });
  }
  template <class T>
  T* Open(const char* Screen, const TScreenArgs& Args = {}) {
    // The cast gives null if the name opens no screen or one of another class. That is reported
    // here without stopping, so callers assert on the result before using it. The screen has no
    // parent, and the caller deletes it.
    auto* f = dynamic_cast<T*>(OpenScreen(Screen, nullptr, Args));
    EXPECT_NE(f, nullptr) << Screen;
    Settle();
    return f;
  }

  TdBFK codes_{nullptr};
  TdBMedlem members_{nullptr};
  TdbView deliveries_{nullptr, "Levering", CatalogRecordSize("Levering")};
  TdbView sortings_{nullptr, "Sortering", CatalogRecordSize("Sortering")};
  std::int32_t aasen_ = 0, berg_ = 0, dahl_ = 0;
  std::vector<std::string> opened_;
  // The client's numbers as a Norwegian workstation writes them.
  testsupport::FixedFormat format_{',', '.', ':', "dd.mm.yyyy", ' '};
};

// ---------------------------------------------------------------------------
// Without a server

TEST(SubsidyFile, OnlyLinesOfExactly41CharactersAreExportedAndBlankOnesNotCounted) {
  // Five lines go in, two are exported, two are counted as invalid and the blank one is passed
  // over.
  TStrFpList lines;
  // The header fixes the order of the columns, and each line added below must give its cells in
  // that order, separated by \r\n.
  ASSERT_TRUE(lines.SetHeader("JS0606¦Nr\r\nAS3030¦Navn\r\nAS1212¦P\r\nAS1414¦HG\r\nIS1010¦Kg\r\n"
                              "AS4141¦Linje\r\nAS1212¦N"));
  const std::string ok41(41, '1');
  const struct {
    const char* Member;
    const char* Main;
    const char* Kg;
    std::string Line;
  } rows[] = {{"1", "EPLE", "1000,0", ok41},
              {"2", "EPLE", "10,0", std::string(40, '2')},
              {"3", "PÆRE", "20,5", std::string(42, '3')},
              {"4", "EPLE", "5,0", "   "},
              {"1", "PÆRE", "1234,5", "Ø" + std::string(40, '4')}};
  for (const auto& r : rows)
    lines.AddLine(std::string(r.Member) + "\r\nx\r\np\r\n" + r.Main + "\r\n" + r.Kg + "\r\n" + r.Line +
                      "\r\nk",
                  1);
  const TClass1Export file = BuildClass1Export(lines);
  EXPECT_EQ(file.Valid, 2);
  EXPECT_EQ(file.Invalid, 2) << "40 and 42 characters are counted, a blank line is not";
  // The kept lines stay in list order, and each ends with \r\n, the last one too.
  EXPECT_EQ(file.FileText, ok41 + "\r\n" + "Ø" + std::string(40, '4') + "\r\n");
  // Two lines of 41 characters and two line ends: 2 x (41 + 2) = 86 bytes in code page 1252. In
  // UTF-8 the Ø takes two bytes, so a count of bytes would have rejected the last row at 42.
  EXPECT_EQ(Utf8ToCp1252(file.FileText).size(), 86u) << "characters are counted, not bytes";
  // Both exported lines belong to member 1, so they count as one producer. Members 2, 3 and 4 have
  // no exported line.
  EXPECT_NE(file.Summary.find("Antall produsenter er 1\r\n"), std::string::npos) << file.Summary;
  EXPECT_NE(file.Summary.find("Sum EPLE er "), std::string::npos);
  EXPECT_LT(file.Summary.find("Sum EPLE"), file.Summary.find("Sum PÆRE"));
}

// Length is measured after clean-up, which drops spaces, tabs and letters but keeps a hyphen. "NO
// 987-654\t321 MVA" becomes "987-654321", ten characters, and so gets the tag for a personal
// number.
TEST(TurnoverXml, IdentityShorterThanTenIsAnOrganisationNumber) {
  const struct {
    const char* Listed;
    const char* Tag;
    const char* Reported;
  } cases[] = {{"987 654 321", "organisasjonsnummer", "987654321"},
               {"120578 12345", "foedselsnummer", "12057812345"},
               {"NO 987-654\t321 MVA", "foedselsnummer", "987-654321"},
               {"12345", "organisasjonsnummer", "12345"}};
  for (const auto& c : cases) {
    EXPECT_EQ(TurnoverIdentity(c.Listed), c.Reported) << c.Listed;
    // The same text goes through the whole document, to show that tag and number are chosen
    // together.
    const std::string doc = TurnoverXml(2024, {"987654321", "A", "1"}, {}, "ordinaer",
                                        {{c.Listed, "N", "EPLE", 1.005}});
    EXPECT_NE(doc.find(std::string("<") + c.Tag + ">" + c.Reported + "</" + c.Tag + ">"),
              std::string::npos)
        << doc;
  }
}

// The sum is the sum of the amounts as written: 12 345,675 and 100,005 are
// written 12 345,67 and 100,00, and their sum 12 445,67 (not 12 445,69).
TEST(TurnoverXml, TheSumIsTheSumOfTheWrittenLines) {
  const std::string doc = TurnoverXml(2024, {"987654321", "A", "1"}, {}, "ordinaer",
                                      {{"987654321", "N", "EPLE", 12345.675},
                                       {"987654322", "M", "PÆRE", 100.005}});
  std::int64_t cents = 0;
  int lines = 0;
  // Collects each line amount. The total is not caught by this search, because its tag is spelled
  // sumBeloep with a capital B.
  for (std::size_t at = doc.find("<beloep>"); at != std::string::npos;
       at = doc.find("<beloep>", at + 1)) {
    // 8 is the length of "<beloep>"; the text runs from there to the next "<".
    const std::string text = doc.substr(at + 8, doc.find('<', at + 8) - at - 8);
    const std::size_t dot = text.find('.');
    ASSERT_NE(dot, std::string::npos) << text;
    // Counts in whole cents, so that no floating-point error enters the check: "12345.67" gives
    // 1234500 + 67. This relies on two digits after the point.
    cents += std::stoll(text.substr(0, dot)) * 100 + std::stoll(text.substr(dot + 1));
    ++lines;
  }
  EXPECT_EQ(lines, 2);
  EXPECT_NE(doc.find("<beloep>12345.67</beloep>"), std::string::npos) << doc;
  EXPECT_NE(doc.find("<beloep>100.00</beloep>"), std::string::npos) << doc;
  // 1234567 + 10000 cents. Adding the unrounded amounts would give 12445.68, which does not match
  // the lines above it.
  EXPECT_EQ(cents, 1244567);
  EXPECT_NE(doc.find("<sumBeloep>12445.67</sumBeloep>"), std::string::npos) << doc;
}

// The name is the year, a 0 and the number. Outer spaces are trimmed and letters stay, while dots
// and slashes are dropped: "..\\../x/9" leaves only "x9", so the file stays directly under
// RAPPORT.
TEST(SubsidyFile, TheFileNameKeepsToTheReportFolder) {
  EXPECT_EQ(Class1FileName(2024, " 987654321 "), "RAPPORT\\20240987654321.txt");
  EXPECT_EQ(Class1FileName(2024, "NO987654321MVA"), "RAPPORT\\20240NO987654321MVA.txt");
  EXPECT_EQ(Class1FileName(2024, "..\\../x/9"), "RAPPORT\\20240x9.txt");
}

// KeptReference cuts at the first underscore only, so "2024_7_b" keeps "7_b", and a text without
// one is kept whole. ProposedReference adds one to the last number, and 0 leads to 1 for a first
// delivery.
TEST(TurnoverReference, TheNextProposalFollowsThePartAfterTheUnderscore) {
  EXPECT_EQ(KeptReference("2024_7"), "7");
  EXPECT_EQ(KeptReference("2024_7_b"), "7_b");
  EXPECT_EQ(KeptReference("17"), "17");
  EXPECT_EQ(ProposedReference(2024, 7), "2024_8");
  EXPECT_EQ(ProposedReference(2025, 0), "2025_1");
}

// ---------------------------------------------------------------------------
// Class-1 kg and the subsidy file

TEST_F(SettlementReports, Class1ListShowsTheSettledClass1KgAndItsErrorLinesOnlyWhenAsked) {
  Season();
  auto* f = Open<TSumKl1TilskotOversikt>("TSumKl1TilskotOversikt");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->CYear->currentText().toStdString(), "2024") << "November: this year";
  EXPECT_EQ(f->Caption(), "Kg Produksjonstilskudd Landbruksdirektoratet");
  EXPECT_EQ(f->View->PrintTitle, f->Caption());
  // One line for each member and main group, which is why Berg appears twice, with apples and with
  // pears.
  EXPECT_EQ(testsupport::LineFps(*f->View), (std::vector<std::int32_t>{aasen_, berg_, berg_}));
  EXPECT_EQ(Numbers(*f->View, V::Class1KgColumn), (std::vector<double>{1000, 2000.4, 150}));
  const std::vector<std::string> lines = Column(*f->View, V::Class1LineColumn);
  ASSERT_EQ(lines.size(), 3u);
  // The 41 characters are the producer number filled with zeros to 10, the year in 4, the main
  // group filled with spaces to 13, whole kilos in 8 and the member number in 6.
  EXPECT_EQ(lines[0], "00012345672024EPLE         00001000000101");
  // Characters 28-35 (counted as characters: "PÆRE" is one byte a letter
  // in the file).
  EXPECT_EQ(Utf8ToCp1252(lines[1]).substr(27, 8), "00002000");
  // Converted before cutting, because Æ takes two bytes in UTF-8 and would shift the kilos by one
  // place.
  EXPECT_EQ(Utf8ToCp1252(lines[2]).substr(27, 8), "00000150");
  EXPECT_EQ(Utf8Length(lines[2]), 41u);
  // Dahl has no producer number: a line saying so only with the errors.
  QTest::mouseClick(f->CShowErrors, Qt::LeftButton);
  Settle();
  // The check box reaches the list query as the letter E.
  EXPECT_EQ(f->View->ViewCtl.AStr, "E");
  EXPECT_EQ(testsupport::LineFps(*f->View), (std::vector<std::int32_t>{aasen_, berg_, berg_, dahl_}));
  // The error text stands in the same column as the export lines. At 23 characters and not 41 it
  // can be told apart from them, and the export leaves it out.
  EXPECT_EQ(Column(*f->View, V::Class1LineColumn).back(), "Mangler produsentnummer");
  // Last year holds only Aasen's settled sorting of 2023.
  testsupport::ChooseIndex(f->CYear, f->CYear->findText("2023"));
  Settle();
  EXPECT_EQ(testsupport::LineFps(*f->View), std::vector<std::int32_t>{aasen_});
  // The 2023 sorting counts only here, and its 777 kg are missing from the 2024 figures above.
  EXPECT_EQ(Numbers(*f->View, V::Class1KgColumn), std::vector<double>{777});
  delete f;
}

TEST_F(SettlementReports, SubsidyFileMatchesItsGoldenCopyAndTheSummaryGoesToTheClipboard) {
  Season();
  auto* f = Open<TSumKl1TilskotOversikt>("TSumKl1TilskotOversikt");
  ASSERT_NE(f, nullptr);
  // Brings Dahl's error line into the list, so that the export has a line to reject.
  QTest::mouseClick(f->CShowErrors, Qt::LeftButton);
  Settle();
  // Emptied first, because the number and order of the messages are checked below.
  ui_.Messages.clear();
  QTest::mouseClick(f->BtnExport, Qt::LeftButton);
  Settle();
  // Built from the year, a 0 and the company's own organisation number set in AfterBind.
  const std::string path = LocalPath("RAPPORT\\20240987654321.txt");
  ASSERT_TRUE(std::filesystem::exists(path)) << LastMessage();
  ExpectGolden("subsidy-2024.txt", settlementtest::ReadBytes(path));
  // The line without a producer number is told, not written.
  ASSERT_EQ(ui_.Messages.size(), 2u);
  EXPECT_EQ(ui_.Messages[0].text,
            "1 linjer er ikke eksportert fordi antall tegn ikke er 41");
  // The summary adds the kilos of the list with their decimal, 1000 + 2000.4, while the file
  // itself holds whole kilos. Dahl counts neither as a producer nor in the sum.
  const std::string summary =
      "Antall produsenter er 2\r\nSum EPLE er 3 000,4 kg\r\nSum PÆRE er 150,0 kg\r\n";
  EXPECT_EQ(ui_.Messages[1].text, "Fil lagret som " + path + "\r\n\r\n" + summary);
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), summary);
  ASSERT_EQ(opened_.size(), 1u) << "the folder is shown";
  EXPECT_EQ(std::filesystem::path(opened_[0]), std::filesystem::path(path).parent_path());
  delete f;
}

TEST_F(SettlementReports, SubsidyMailGoesToTheDirectorateWithTheFileAttached) {
  Season();
  {
    // The recipient is read from this configuration file, so it is written before the screen
    // opens. The block ends the TIniFile's life at once.
    TIniFile ini(LocalPath(kSlfUserConfig));
    ini.PutStr(kSlfMailKey, "aarsoppgaver@landbruksdirektoratet.no");
  }
  testsupport::FakeMailProgram mail;
  mail.Install();
  auto* f = Open<TSumKl1TilskotOversikt>("TSumKl1TilskotOversikt");
  ASSERT_NE(f, nullptr);
  QTest::mouseClick(f->BtnEmail, Qt::LeftButton);
  // The mail program is started by the click and may finish later, so the test waits for it before
  // reading its arguments.
  ASSERT_TRUE(testsupport::WaitUntil([&] { return mail.Ran(); }));
  const std::vector<std::string> args = mail.Arguments();
  std::string all;
  // The arguments are joined, so the checks do not depend on which one carries the address,
  // subject, file or text.
  for (const std::string& a : args) all += a + "\n";
  EXPECT_NE(all.find("aarsoppgaver@landbruksdirektoratet.no"), std::string::npos) << all;
  EXPECT_NE(all.find("Omsetningsoppgave kg fra Fjordfrukt SA"), std::string::npos) << all;
  EXPECT_NE(all.find("20240987654321.txt"), std::string::npos) << all;
  EXPECT_NE(all.find("Antall produsenter er 2"), std::string::npos) << all;
  EXPECT_TRUE(opened_.empty()) << "the mail variant shows no folder";
  delete f;
}

TEST_F(SettlementReports, CombiningThreeLinesOfOneMainGroupSumsIntoTheChosenProducersLine) {
  Season();
  const std::int32_t eide =
      settlementtest::WriteProducer(members_, 104, "Eide", "Siv", [](TMedlemRecord& m) {
        m.ProdusentNr.set("5550001");
      });
  // 49.4 kg is chosen for the rounding: the three apple lines sum to 3049.8, which must be rounded
  // only after the sum.
  Sorted(eide, 104, Day(2024, 9, 14), "AROMA", 49.4, 100);
  auto* f = Open<TSumKl1TilskotOversikt>("TSumKl1TilskotOversikt");
  ASSERT_NE(f, nullptr);
  // Pears and apples cannot be combined.
  testsupport::ClickLine(*f->View, aasen_);
  // Berg has two lines with the same record number, so the pears are found by their main group.
  std::int32_t pears = -1;
  for (std::int32_t i = 0; i < f->View->LineCount(); ++i)
    if (TrimText(f->View->Lines().SubString(i, V::Class1MainGroupColumn)) == "PÆRE") pears = i;
  ASSERT_GE(pears, 0);
  f->View->AddToSelection(pears);
  ui_.Messages.clear();
  QTest::mouseClick(f->BtnCombine, Qt::LeftButton);
  Settle();
  EXPECT_TRUE(MessageShown("Må være samme hovedgruppe"));
  // The refusal leaves all four lines: Aasen, Berg twice and Eide.
  EXPECT_EQ(f->View->LineCount(), 4);
  // Aasen, Berg and Eide's apples into Berg's line.
  testsupport::MarkLines(*f->View, {aasen_, eide});
  std::int32_t bergApples = -1;
  for (std::int32_t i = 0; i < f->View->LineCount(); ++i)
    if (f->View->LineFp(i) == berg_ && TrimText(f->View->Lines().SubString(i, 3)) == "EPLE") bergApples = i;
  f->View->AddToSelection(bergApples);
  // Set up before the button is pressed, because the choice dialog is modal. It lists the three
  // marked lines, and the one picked there gives its producer to the combined line.
  testsupport::WhenModal<TViewSelectOneLine>([this](TViewSelectOneLine* d) {
    EXPECT_EQ(d->View1->LineCount(), 3);
    testsupport::ClickLine(*d->View1, berg_);
    QTest::mouseClick(d->BtnOK, Qt::LeftButton);
  });
  QTest::mouseClick(f->BtnCombine, Qt::LeftButton);
  Settle();
  // What remains is the combined apple line and Berg's pears, which were not marked.
  ASSERT_EQ(f->View->LineCount(), 2);
  std::int32_t line = -1;
  // FindFp gives one of Berg's two lines, so the next check makes sure that it is the apples.
  ASSERT_TRUE(f->View->FindFp(berg_, line));
  ASSERT_EQ(TrimText(f->View->Lines().SubString(line, 3)), "EPLE");
  EXPECT_EQ(f->View->Lines().SubString(line, V::Class1KgColumn), "3049,8");
  const std::string exportLine = f->View->Lines().SubString(line, V::Class1LineColumn);
  // The export text is built again from the sum: 3049.8 becomes 00003050. Adding the rounded lines
  // would give 1000 + 2000 + 49 = 3049. Producer number and member number are Berg's.
  EXPECT_EQ(exportLine, "00076543212024EPLE         00003050000102");
  delete f;
}

// ---------------------------------------------------------------------------
// The turnover XML

TEST_F(SettlementReports, TurnoverXmlWithLinesMatchesItsGoldenCopyAndKeepsTheReference) {
  Season();
  auto* f = Open<TSumBruttLevering>("TSumBruttLevering");
  ASSERT_NE(f, nullptr);
  // Dahl has neither an organisation number nor a personal number, so the last line lacks the mark
  // "#Y" and is left out of the export.
  EXPECT_EQ(Column(*f->View, V::TurnoverValidColumn),
            (std::vector<std::string>{"#Y", "#Y", "#Y", ""}));
  ui_.Messages.clear();
  // The dialog proposes the year and 1; a blank e-mail keeps it open.
  testsupport::WhenModal<TSLF_Dialog>([](TSLF_Dialog* d) {
    EXPECT_EQ(d->ERef->GetStr(), "2024_1");
    EXPECT_FALSE(d->EName->isEnabled() && !d->EName->isReadOnly()) << "the name is the user's";
    testsupport::TypeOver(d->EEmail, "");
    QTest::mouseClick(d->BtnOK, Qt::LeftButton);
    // The first OK is refused: the dialog stays open and the empty e-mail field gets the focus.
    // Only then are the fields filled in and accepted.
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->focusWidget(), d->EEmail);
    testsupport::TypeOver(d->ERef, "2024_7");
    testsupport::TypeOver(d->EEmail, "kontor@fjordfrukt.no");
    testsupport::TypeOver(d->ETlf, "57 12 34 56");
    testsupport::TypeOver(d->EMob, "912 34 567");
    QTest::mouseClick(d->BtnOK, Qt::LeftButton);
  });
  QTest::mouseClick(f->BtnExport, Qt::LeftButton);
  Settle();
  ASSERT_EQ(opened_.size(), 1u) << LastMessage();
  std::vector<std::filesystem::path> files;
  // Part of the file name is not known beforehand, so the folder is listed. It must hold exactly
  // one file.
  for (const auto& e : std::filesystem::directory_iterator(LocalPath("RAPPORT")))
    files.push_back(e.path());
  ASSERT_EQ(files.size(), 1u);
  const std::string name = files[0].filename().string();
  // The first 25 characters are the fixed word, the organisation number and their two underscores;
  // the last 18 are the serial number, the kind and the extension. What stands between them is
  // left unchecked.
  EXPECT_EQ(name.substr(0, 25), "jordoghagebruk_987654321_");
  EXPECT_EQ(name.substr(name.size() - 18), "_0001_ordinaer.XML") << name;
  ExpectGolden("turnover-2024.xml", settlementtest::ReadBytes(files[0]));
  EXPECT_TRUE(MessageShown("1 linjer er ikkje gyldige og blir ikke tatt med"));
  EXPECT_TRUE(MessageShown("1 linjer er ikke eksportert"));
  // The typed reference 2024_7 is kept as the number 7, without its year. The next proposal is
  // built from it.
  EXPECT_EQ(StoredRefNo(), 7);
  // The next delivery proposes 8; Cancel stops before anything is written.
  testsupport::WhenModal<TSLF_Dialog>([](TSLF_Dialog* d) {
    EXPECT_EQ(d->ERef->GetStr(), "2024_8");
    QTest::mouseClick(d->BtnCancel, Qt::LeftButton);
  });
  QTest::mouseClick(f->BtnExport, Qt::LeftButton);
  Settle();
  // Still one opened folder, so the cancelled dialog delivered nothing.
  EXPECT_EQ(opened_.size(), 1u);
  delete f;
}

TEST_F(SettlementReports, AnEmptyYearIsReportedAsNoTasks) {
  Season();
  auto* f = Open<TSumBruttLevering>("TSumBruttLevering");
  ASSERT_NE(f, nullptr);
  // 2019 has no sortings or deliveries, but the year can be chosen, so the export starts from an
  // empty list.
  testsupport::ChooseIndex(f->CYear, f->CYear->findText("2019"));
  Settle();
  ASSERT_EQ(f->View->LineCount(), 0);
  testsupport::WhenModal<TSLF_Dialog>([](TSLF_Dialog* d) {
    EXPECT_EQ(d->ERef->GetStr(), "2019_1");
    testsupport::TypeOver(d->EEmail, "kontor@fjordfrukt.no");
    testsupport::TypeOver(d->EMob, "912 34 567");
    QTest::mouseClick(d->BtnOK, Qt::LeftButton);
  });
  QTest::mouseClick(f->BtnExport, Qt::LeftButton);
  Settle();
  ASSERT_EQ(opened_.size(), 1u) << LastMessage();
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::directory_iterator(LocalPath("RAPPORT")))
    files.push_back(e.path());
  ASSERT_EQ(files.size(), 1u);
  // With no lines the file is still written, but its kind is "ingenoppgaver" and not "ordinaer",
  // since the duty to report also covers a year without turnover.
  EXPECT_NE(files[0].filename().string().find("_ingenoppgaver.XML"), std::string::npos);
  ExpectGolden("turnover-2019-ingenoppgaver.xml", settlementtest::ReadBytes(files[0]));
  delete f;
}

TEST_F(SettlementReports, PartOfTheListAsksFirstAndNoSendsNothing) {
  Season();
  auto* f = Open<TSumBruttLevering>("TSumBruttLevering");
  ASSERT_NE(f, nullptr);
  testsupport::ClickLine(*f->View, aasen_);
  // The answer is queued before the click. No delivery dialog is prepared for, because the
  // question about one producer comes first and No ends the export there.
  ui_.Answers.push_back(mrNo);
  ui_.Messages.clear();
  QTest::mouseClick(f->BtnExport, Qt::LeftButton);
  Settle();
  ASSERT_EQ(ui_.Messages.size(), 1u);
  EXPECT_EQ(ui_.Messages[0].text, "Sende oppgave for 1 produsenter ");
  // Even the folder is missing, so the export stopped before it prepared any file.
  EXPECT_FALSE(std::filesystem::exists(LocalPath("RAPPORT")));
  delete f;
}

TEST_F(SettlementReports, CombiningTurnoverLinesSumsTheAmountWithGroupedThousands) {
  Season();
  auto* f = Open<TSumBruttLevering>("TSumBruttLevering");
  ASSERT_NE(f, nullptr);
  f->View->UnselectAll();
  // The first three lines are Aasen and Berg's two. Apples and pears may be combined here, unlike
  // in the class-1 list, which demands one main group.
  for (std::int32_t line = 0; line < 3; ++line) f->View->AddToSelection(line);
  ASSERT_EQ(f->View->SelectedCount(), 3);
  testsupport::WhenModal<TViewSelectOneLine>([this](TViewSelectOneLine* d) {
    testsupport::ClickLine(*d->View1, aasen_);
    QTest::mouseClick(d->BtnOK, Qt::LeftButton);
  });
  QTest::mouseClick(f->BtnCombine, Qt::LeftButton);
  Settle();
  ASSERT_EQ(testsupport::LineFps(*f->View), (std::vector<std::int32_t>{aasen_, dahl_}));
  // 5000 + 8000.50 + 1500 = 14500.50, written with a space between thousands and a decimal comma.
  // Dahl's line was not marked and stays as it was.
  EXPECT_EQ(f->View->Lines().SubString(0, V::TurnoverAmountColumn), "14 500,50");
  delete f;
}

// ---------------------------------------------------------------------------
// The settlement statistics

TEST_F(SettlementReports, SubPackerVolumesWaitForRefreshAndPriceTheLinesWithoutAnAmount) {
  Season();
  // 100 kg settled with amount 0, which makes it the line that needs the price per kg. Berg's 40
  // kg for the same packer have 200 kr and keep them.
  Sorted(aasen_, 101, Day(2024, 9, 20), "AROMA", 100, 0, [](TSorteringRecord& s) {
    s.PakkeriGln = 7080000000017;
    s.PakkeriNavn.set("Lia Pakkeri");
  });
  Sorted(berg_, 102, Day(2024, 9, 21), "AROMA", 40, 200, [](TSorteringRecord& s) {
    s.PakkeriGln = 7080000000017;
    s.PakkeriNavn.set("Lia Pakkeri");
  });
  // The screen is told its list by view type and number; P3 and P4 are the first and last day of
  // the period.
  TScreenArgs a;
  a.ViewType = V::SubPackerType;
  a.ViewNo = V::SubPackerNo;
  a.P1 = 1001;
  a.P3 = Day(2024, 1, 1);
  a.P4 = Day(2024, 12, 31);
  auto* f = Open<TUnderpakkeriOmsetningView>("TUnderpakkeriOmsetningView", a);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->View->LineCount(), 0) << "nothing is fetched at opening";
  EXPECT_EQ(f->EMedlem->GetStr(), "Alle medlemmer");
  EXPECT_EQ(f->Date1->GetDayNumber(), Day(2024, 1, 1));
  testsupport::TypeOver(f->EPrisPrKg, "2,50");
  QTest::mouseClick(f->BtnUpdate, Qt::LeftButton);
  Settle();
  // The price travels as the last part of the query text, with the comma as typed.
  EXPECT_EQ(f->View->ViewCtl.AStr, "|||0|2,50");
  std::int32_t lia = -1;
  // The packer's line is found by its number, because the season's sortings without a packer are
  // listed too.
  for (std::int32_t i = 0; i < f->View->LineCount(); ++i)
    if (TrimText(f->View->Lines().SubString(i, 0)) == "7080000000017") lia = i;
  ASSERT_GE(lia, 0);
  EXPECT_DOUBLE_EQ(f->View->Lines().GetFloat(lia, V::SubPackerKgColumn), 140);
  EXPECT_DOUBLE_EQ(f->View->Lines().GetFloat(lia, V::SubPackerKrColumn), 450) << "200 + 100 kg x 2,50";
  // Only Aasen's 100 kg were priced; the column shows how much of the amount rests on the typed
  // price.
  EXPECT_DOUBLE_EQ(f->View->Lines().GetFloat(lia, V::SubPackerPricedKgColumn), 100);
  // One main group narrows the list at once.
  testsupport::ChooseCode(f->FKHovedGruppe, "PÆRE");
  Settle();
  // Choosing a main group fetches the list without the refresh button. Only Berg's settled 150 kg
  // of pears are left.
  ASSERT_EQ(f->View->LineCount(), 1);
  EXPECT_DOUBLE_EQ(f->View->Lines().GetFloat(0, V::SubPackerKgColumn), 150);
  delete f;
}

TEST_F(SettlementReports, CancellingTheMemberSearchReturnsToAllMembers) {
  Season();
  TScreenArgs a;
  a.ViewType = V::SubPackerType;
  a.ViewNo = V::SubPackerNo;
  // P2 opens the screen with a member already chosen, so that there is a choice for the cancelled
  // search to clear.
  a.P2 = berg_;
  a.P3 = Day(2024, 1, 1);
  a.P4 = Day(2024, 12, 31);
  auto* f = Open<TUnderpakkeriOmsetningView>("TUnderpakkeriOmsetningView", a);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->EMedlem->GetStr().substr(0, 4), "102 ");
  EXPECT_NE(f->EMedlem->GetStr().find("Berg"), std::string::npos);
  QTest::mouseClick(f->BtnUpdate, Qt::LeftButton);
  Settle();
  // L1 is the member the list was last asked for; it must be Berg before the cancel, or the 0
  // below would prove nothing.
  EXPECT_EQ(f->View->ViewCtl.L1, berg_);
  // Rejects the next modal window, whatever its class. A cancelled search means all members here,
  // while the payment lists keep their member.
  testsupport::OnNextModal([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
  QTest::mouseClick(f->EMedlem, Qt::LeftButton);
  Settle();
  EXPECT_EQ(f->MemberFp(), 0);
  EXPECT_EQ(f->EMedlem->GetStr(), "Alle medlemmer");
  EXPECT_EQ(f->View->ViewCtl.L1, 0) << "the list is asked again for all members";
  delete f;
}

TEST_F(SettlementReports, ResultsPerSubGroupFollowTheEcologicalChoice) {
  Season();
  // The ecological mark stands on the delivery and not on the sorting, so the sorting below must
  // point to this delivery to count as ecological.
  const std::int32_t ecoDelivery = settlementtest::WriteDelivery(
      deliveries_, aasen_, 101, 3, Day(2024, 9, 1), "EPLE", "DISCOVERY", 500, false,
      [](TLeveringRecord& l) { l.Okologisk = 1; });
  Sorted(aasen_, 101, Day(2024, 9, 25), "DISCOVERY", 500, 2500, [&](TSorteringRecord& s) {
    s.Levering[0].LeveringFp = ecoDelivery;
  });
  TScreenArgs a;
  a.ViewType = V::PerSubGroupType;
  a.ViewNo = V::PerSubGroupNo;
  // The part after the bar preselects the main group, which returns in the list's query text
  // below.
  a.Text = "|EPLE";
  auto* f = Open<TStatistikkTotalPrUndergruppe>("TStatistikkTotalPrUndergruppe", a);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->Caption(), "Avlingsresultat pr undergruppe for alle produsenter");
  EXPECT_EQ(f->View->ViewCtl.AStr, "||EPLE|");
  EXPECT_EQ(Column(*f->View, 0), (std::vector<std::string>{"AROMA", "DISCOVERY"}));
  // AROMA is Aasen's 1000 and Dahl's 300; a missing producer number does not matter here.
  // DISCOVERY is Berg's 2000.4 and the ecological 500, shown in whole kilos.
  EXPECT_EQ(Numbers(*f->View, V::PerSubGroupKgColumn), (std::vector<double>{1300, 2500}));
  QTest::mouseClick(f->REco, Qt::LeftButton);
  Settle();
  EXPECT_EQ(f->View->ViewCtl.AStr, "E||EPLE|");
  EXPECT_EQ(Numbers(*f->View, V::PerSubGroupKgColumn), std::vector<double>{500});
  // 2500 kr on 500 kg gives 5 kr per kg.
  EXPECT_EQ(Numbers(*f->View, V::PerSubGroupKrPerKgColumn), std::vector<double>{5});
  QTest::mouseClick(f->RNonEco, Qt::LeftButton);
  Settle();
  // Sortings without a linked ecological delivery count as not ecological, so only the 500 kg
  // leave DISCOVERY.
  EXPECT_EQ(Numbers(*f->View, V::PerSubGroupKgColumn), (std::vector<double>{1300, 2000}));
  delete f;
}

// ---------------------------------------------------------------------------
// A grower's own login

TEST_F(SettlementReports, AGrowersLoginSeesOnlyItsOwnLinesInEveryReport) {
  Season();
  GrowerLogin("berg", berg_);
  // The steps inside run logged in as the new user. Being a lambda, it also ends only itself on a
  // fatal assertion.
  ASSERT_TRUE(AsUser("berg", "berg-Pw-1", [&] {
    // The client's own profile is set by hand to match the user record; TearDown resets it.
    LoginProfile.MemberLogin = true;
    LoginProfile.ProducerLogin = true;
    LoginProfile.MemberFp = berg_;
    CurrentUser.Name.set("Per Berg");
    {
      // Even asking for all members (the office's menu row).
      auto* f = Open<TSumKl1TilskotOversikt>("TSumKl1TilskotOversikt");
      ASSERT_NE(f, nullptr);
      EXPECT_EQ(testsupport::LineFps(*f->View), (std::vector<std::int32_t>{berg_, berg_}));
      // A grower can look but not deliver: export, mail and combining are hidden, not just
      // disabled.
      EXPECT_TRUE(f->BtnExport->isHidden());
      EXPECT_TRUE(f->BtnEmail->isHidden());
      EXPECT_TRUE(f->BtnCombine->isHidden());
      delete f;
    }
    {
      auto* f = Open<TSumBruttLevering>("TSumBruttLevering");
      ASSERT_NE(f, nullptr);
      EXPECT_EQ(testsupport::LineFps(*f->View), (std::vector<std::int32_t>{berg_, berg_}));
      EXPECT_TRUE(f->BtnExport->isHidden());
      delete f;
    }
    {
      TScreenArgs a;
      a.P2 = aasen_;  // another grower asked for: none of its lines
      a.P3 = Day(2024, 1, 1);
      a.P4 = Day(2024, 12, 31);
      auto* f = Open<TUnderpakkeriOmsetningView>("TUnderpakkeriOmsetningView", a);
      ASSERT_NE(f, nullptr);
      QTest::mouseClick(f->BtnUpdate, Qt::LeftButton);
      Settle();
      // The kilos of all lines are added up, so another grower's volume would show wherever it was
      // listed.
      double kg = 0;
      for (std::int32_t i = 0; i < f->View->LineCount(); ++i)
        kg += f->View->Lines().GetFloat(i, V::SubPackerKgColumn);
      EXPECT_DOUBLE_EQ(kg, 2150.0) << "Berg's 2,000 sorted and 150 home-packed kg only";
      delete f;
    }
    {
      auto* f = Open<TStatistikkTotalPrUndergruppe>("TStatistikkTotalPrUndergruppe");
      ASSERT_NE(f, nullptr);
      EXPECT_EQ(f->Caption(), "Avlingsresultat pr undergruppe for Per Berg");
      // No member was passed when opening, yet the list is asked for Berg, so the limit comes from
      // the login.
      EXPECT_EQ(f->View->ViewCtl.L1, berg_);
      testsupport::ChooseCode(f->FKHovedGruppe, "EPLE");
      Settle();
      // Berg's apples are DISCOVERY only; an AROMA line would have come from Aasen or Dahl.
      EXPECT_EQ(Column(*f->View, 0), std::vector<std::string>{"DISCOVERY"});
      delete f;
    }
  }));
}

}  // namespace
