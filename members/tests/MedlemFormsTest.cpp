// The member screens against a real StandInServer: a grower registered in
// the edit form with address and bank account, found in the overview,
// edited, printed as a member card (PDF) and exported as XML; what member,
// customer, sub-packer and staff logins may change in the form; a member's
// own login kept to its own member by the server; the member's password
// hashed by the server and never sent back; combining members.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>

#include "foundation/lib/MyString.h"
#include "members/MedlemCalc.h"
#include "members/MedlemEdit.h"
#include "members/MedlemOversikt.h"
#include "members/MedlemXml.h"
#include "members/tests/MedlemFormFixture.h"
#include "records/shell/UserRecord.h"
#include "testsupport/MessageDialogs.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/OverviewEdits.h"
#include "testsupport/PdfTools.h"
#include "testsupport/ViewLines.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/UMyLanForm.h"
#include "ui/grid/MyView.h"
#include "ui/print/PrintDialogs.h"
#include "testsupport/Widgets.h"

namespace {

using medlemtest::Settle;
using testsupport::FieldEditable;
using testsupport::ReadFile;
using testsupport::SetFieldText;
using pdftest::Has;
using pdftest::PdfText;

class MedlemForms : public medlemtest::MemberFormServer {
 protected:
  void SetUp() override {
    MemberFormServer::SetUp();
    if (HasFatalFailure()) return;
    InstallPrintDialogs();
  }
  void TearDown() override {
    TdbView::SetPrintUi(nullptr);
    MemberFormServer::TearDown();
  }

  TMedlemEdit* OpenNew() {
    auto m = std::make_unique<TMedlemRecord>();
    medlem_.InitRecord(m.get());
    auto* f = dynamic_cast<TMedlemEdit*>(medlem_.OpenEditForm(nullptr, nullptr, 0, 0, m.get(), ""));
    EXPECT_NE(f, nullptr);
    Settle();
    return f;
  }

  // A user of the member's own login (login kind 1) tied to the member fp.
  void AddMemberUser(const std::string& code, const std::string& password, std::int32_t fp) {
    auto u = std::make_unique<TUserRecord>();
    users_.InitRecord(u.get());
    u->Code.set(code);
    u->Password.set(password);
    u->Name.set("Medlem " + code);
    u->Level = 3;
    u->LoginKind = LoginKindMember;
    u->LoginMemberRecNo = fp;
    ASSERT_TRUE(users_.WriteRecord(u.get()));
  }

  // The bytes of the server's database files (main file and journal).
  std::string DatabaseBytes() {
    std::string all;
    for (const auto& e : std::filesystem::recursive_directory_iterator(server_.DataFolder()))
      if (e.is_regular_file()) all += ReadFile(e.path().string());
    return all;
  }
};

// ---------------------------------------------------------------------------

TEST_F(MedlemForms, AGrowerIsRegisteredFoundEditedPrintedAndExported) {
  AddCode("MT", "PRODUSENT", "Produsent");
  // Register in the edit form.
  TMedlemEdit* f = OpenNew();
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(FieldEditable(f, "ENr")) << "a new member is filled in completely";
  SetFieldText(f, "EForNavn", "Ola");
  SetFieldText(f, "EEtterNavn", "Nordmann");
  SetFieldText(f, "MAdresse", "Fjordvegen 3\n5780 KINSARVIK");
  SetFieldText(f, "ENr", "412");
  SetFieldText(f, "EKonto", "3624.51.12345");
  f->FKType->SetItem("PRODUSENT");
  f->OKBtn->click();
  Settle();
  TMedlemRecord m = Member(412);
  ASSERT_GT(m.Header.RecNo, 0) << "the grower was stored";
  EXPECT_EQ(m.EtterNavn.get(), "Nordmann");
  EXPECT_EQ(m.Adresse.get(), "Fjordvegen 3\r\n5780 KINSARVIK");
  EXPECT_EQ(m.Konto.get(), "3624.51.12345");
  EXPECT_EQ(m.MedlemType.get(), "PRODUSENT");
  const std::int32_t fp = m.Header.RecNo;

  // Find it from the overview, among others; the filter keeps a customer
  // and a deactivated producer out.
  AddMember(7, "Kari", "Kunde", "KUNDE");
  AddMember(8, "Per", "Sluttet", "PRODUSENT", true);
  AddMember(9, "Anne", "Annen", "PRODUSENT");
  auto* o = new TMedlemOversikt(nullptr, &medlem_, 1004, 1, 1, 0, 0, 0, "|PRODUSENT|");
  Settle();
  std::vector<std::int32_t> listed;
  for (std::int32_t i = 0; i < o->View->LineCount(); ++i) listed.push_back(o->View->LineFp(i));
  EXPECT_NE(std::find(listed.begin(), listed.end(), fp), listed.end());
  EXPECT_EQ(listed.size(), 2u) << "producers only, deactivated left out";
  o->CVisInAktive->setChecked(true);
  Settle();
  EXPECT_EQ(o->View->LineCount(), 3) << "deactivated members shown when asked for";
  QTest::keyClicks(o->EText, "Nordm");
  Settle();
  EXPECT_EQ(o->View->LineFp(0), fp) << "the search brings the grower to the top";

  // Edit it from the overview's line.
  testsupport::DoubleClickLine(*o->View, fp);
  Settle();
  const auto open = testsupport::OpenWindows<TMedlemEdit>();
  ASSERT_FALSE(open.empty());
  TMedlemEdit* e = open.back();
  EXPECT_EQ(e->ENr->GetStr(), "412");
  SetFieldText(e, "EMobil", "99887766");
  e->OKBtn->click();
  Settle();
  EXPECT_EQ(Stored(fp).Mobil.get(), "99887766");
  EXPECT_EQ(Stored(fp).Konto.get(), "3624.51.12345") << "nothing else changed";

  // The member card as PDF.
  m = Stored(fp);
  std::string file = "Medlemskort";
  ASSERT_TRUE(medlem_.PrintRecordToPdf(nullptr, "Medlem", file, &m, false));
  const std::string card = PdfText(file);
  for (const char* part : {"Ola Nordmann", "412", "Fjordvegen 3", "5780 KINSARVIK", "3624.51.12345",
                           "99887766", "PRODUSENT", "00.00.0000"})
    EXPECT_TRUE(Has(card, part)) << part << " in " << card;

  // The XML export of the member.
  TMedlemExportOptions opt;
  std::string xmlFile;
  TMedlemExportCounts n;
  ASSERT_TRUE(ExportMembersXml({fp}, opt, xmlFile, n));
  EXPECT_EQ(n.Members, 1);
  const std::string xml = ReadFile(xmlFile);
  EXPECT_EQ(xml.rfind("<?xml", 0), 0u) << xml;
  for (const char* part : {"<BACKUP>", "<BACKUPINFO>", "<BACKUPTYPE>MEMBER W/DATA</BACKUPTYPE>",
                           "<BACKUP_TYPE>5</BACKUP_TYPE>", "<ETTERNAVN>Nordmann</ETTERNAVN>",
                           "<KONTO>3624.51.12345</KONTO>", "</BACKUP>"})
    EXPECT_TRUE(Has(xml, part)) << part << " in " << xml;
}

// A member saved without a type stays in the overview the menu opens (type
// filter PRODUSENT); the customers' filter still holds customers only.
TEST_F(MedlemForms, AMemberSavedWithoutATypeStaysInTheDefaultOverview) {
  AddCode("MT", "PRODUSENT", "Produsent");
  AddCode("MT", "KUNDE", "Kunde");
  TMedlemEdit* f = OpenNew();
  ASSERT_NE(f, nullptr);
  SetFieldText(f, "EForNavn", "Uten");
  SetFieldText(f, "EEtterNavn", "Type");
  SetFieldText(f, "ENr", "501");
  f->OKBtn->click();
  Settle();
  const TMedlemRecord untyped = Member(501);
  ASSERT_GT(untyped.Header.RecNo, 0) << "the member was stored";
  EXPECT_EQ(TrimText(untyped.MedlemType.get()), "");
  const std::int32_t producer = AddMember(502, "Ola", "Dyrker", "PRODUSENT");
  const std::int32_t customer = AddMember(503, "Kari", "Kjøper", "KUNDE");

  auto* o = new TMedlemOversikt(nullptr, &medlem_, 1004, 1, 1, 0, 0, 0, "|PRODUSENT|");
  Settle();
  EXPECT_EQ(TrimText(o->FKType->Text()), "PRODUSENT");
  auto listed = [&] {
    std::set<std::int32_t> fps;
    for (std::int32_t i = 0; i < o->View->LineCount(); ++i) fps.insert(o->View->LineFp(i));
    return fps;
  };
  EXPECT_EQ(listed(), (std::set<std::int32_t>{untyped.Header.RecNo, producer}));

  o->FKType->SetItem("KUNDE");
  Settle();
  EXPECT_EQ(listed(), std::set<std::int32_t>{customer});
  o->FKType->SetItem("");
  Settle();
  EXPECT_EQ(listed(), (std::set<std::int32_t>{untyped.Header.RecNo, producer, customer}));
}

// ---------------------------------------------------------------------------

// A new member cancelled as it was shown closes without asking to save;
// one the user typed into is asked about.
TEST_F(MedlemForms, AnUntouchedNewMemberIsCancelledWithoutAQuestion) {
  AddCode("MT", "PRODUSENT", "Produsent");
  testsupport::KeepChangeWatch watch;
  QPointer<TMedlemEdit> f = OpenNew();
  ASSERT_NE(f, nullptr);
  QTest::mouseClick(f->CloseBtn, Qt::LeftButton);
  Settle();
  EXPECT_EQ(watch.Asked(), 0);
  EXPECT_TRUE(f.isNull() || !f->isVisible());

  f = OpenNew();
  ASSERT_NE(f, nullptr);
  QTest::keyClicks(f->EForNavn, "Ola");
  QTest::mouseClick(f->CloseBtn, Qt::LeftButton);
  Settle();
  EXPECT_EQ(watch.Asked(), 1) << "typed into: asked";
  EXPECT_TRUE(f.isNull() || !f->isVisible()) << "No closes without saving";
  EXPECT_EQ(AllMemberFps().size(), 0u);
}

// The member card's labels and values never overlap, in each language, and
// an empty fertilizer-plan date prints nothing.
TEST_F(MedlemForms, TheMemberCardKeepsLabelsClearOfValuesAndLeavesAnEmptyDateEmpty) {
  const std::int32_t fp = AddMember(501, "Kari", "Lien", "PRODUSENT");
  const std::int32_t withPlan = AddMember(502, "Kari", "Lien", "PRODUSENT");
  {
    auto m = std::make_unique<TMedlemRecord>();
    ASSERT_TRUE(medlem_.ReadAndLock(withPlan, m.get()));
    m->Sproyter[0].TankVolum = 1500;
    m->Sproyter[0].GodkjentTil = EncodeDayNumber(1, 6, 2027);
    m->GjodselPlanTil = EncodeDayNumber(31, 12, 2026);
    m->Konto.set("3624.51.12345");
    ASSERT_TRUE(medlem_.WriteRecord(m.get()));
    ASSERT_EQ(Stored(withPlan).GjodselPlanTil, EncodeDayNumber(31, 12, 2026));
  }

  const std::uint16_t savedLan = CurrentLan;
  for (std::uint16_t lan : {std::uint16_t(1), std::uint16_t(2)}) {
    SCOPED_TRACE(lan);
    CurrentLan = lan;
    // With a plan date: no two words of a line overlap, and the plan's
    // label ends before its date begins.
    TMedlemRecord card = Stored(withPlan);
    std::string file = "KortMedPlan" + std::to_string(lan);
    ASSERT_TRUE(medlem_.PrintRecordToPdf(nullptr, "Medlem", file, &card, false));
    const std::vector<pdftest::Word> words = pdftest::PdfWords(file, 1);
    ASSERT_FALSE(words.empty());
    for (std::size_t i = 0; i < words.size(); ++i)
      for (std::size_t j = i + 1; j < words.size(); ++j) {
        const pdftest::Word &a = words[i], &b = words[j];
        const bool sameLine = a.y1 < b.y2 - 0.5 && b.y1 < a.y2 - 0.5;
        const bool overlap = a.x1 < b.x2 - 0.1 && b.x1 < a.x2 - 0.1;
        EXPECT_FALSE(sameLine && overlap) << "\"" << a.text << "\" over \"" << b.text << "\"";
      }
    const std::string planLabel = lan == 1 ? "Gjødselplan" : "Fertilizer";
    const pdftest::Word* label = pdftest::FindWord(words, planLabel);
    const pdftest::Word* date = pdftest::FindWord(words, "31.12.2026");
    ASSERT_NE(label, nullptr);
    ASSERT_NE(date, nullptr) << "the date stands as a word of its own";
    EXPECT_NEAR(label->y1, date->y1, 1.0) << "on the label's line";
    const pdftest::Word* labelEnd = nullptr;  // the label's last word on that line
    for (const pdftest::Word& w : words)
      if (std::abs(w.y1 - label->y1) < 1.0 && w.x1 >= label->x1 && w.x2 <= date->x1 &&
          (!labelEnd || w.x1 > labelEnd->x1) && &w != date)
        labelEnd = &w;
    ASSERT_NE(labelEnd, nullptr);
    EXPECT_EQ(labelEnd->text, lan == 1 ? "til" : "to");
    EXPECT_GT(date->x1, labelEnd->x2) << "the date begins right of the label";

    // Without a plan date the row holds its label and nothing else.
    TMedlemRecord plain = Stored(fp);
    file = "KortUtenPlan" + std::to_string(lan);
    ASSERT_TRUE(medlem_.PrintRecordToPdf(nullptr, "Medlem", file, &plain, false));
    std::istringstream lines(PdfText(file));
    bool found = false;
    for (std::string line; std::getline(lines, line);)
      if (Has(line, planLabel)) {
        found = true;
        EXPECT_FALSE(Has(line, "00.00.0000")) << line;
        EXPECT_FALSE(std::regex_search(line, std::regex("[0-9]"))) << line;
      }
    EXPECT_TRUE(found);
  }
  CurrentLan = savedLan;
}

// ---------------------------------------------------------------------------

TEST_F(MedlemForms, EachLoginChangesOnlyWhatItsRulesAllow) {
  // The rules as a table: member login, new record, level.
  struct Case {
    bool member, fresh;
    int level;
    bool names, staff, org, producer, deactivatedShown;
  };
  const Case cases[] = {
      {true, false, 3, false, false, false, true, false},   // a member or customer, own record
      {false, false, 5, false, false, false, false, false}, // staff below 10, existing member
      {false, true, 5, true, true, true, true, true},       // staff below 10, new member
      {false, false, 10, true, true, true, true, true},     // administrator
  };
  for (const Case& c : cases) {
    const TMedlemEditRules r = MedlemEditRules(c.member, c.fresh, c.level);
    EXPECT_EQ(r.Member, c.names);
    EXPECT_EQ(r.Staff, c.staff);
    EXPECT_EQ(r.Org, c.org);
    EXPECT_EQ(r.Producer, c.producer);
    EXPECT_EQ(r.ShowDeactivated, c.deactivatedShown);
    EXPECT_EQ(r.HideInternalInfo, c.member);
  }

  const std::int32_t own = AddMember(21, "Kari", "Kunde", "KUNDE");
  // A customer's own login.
  LoginProfile = TLoginProfile();
  LoginProfile.MemberLogin = true;
  LoginProfile.CustomerLogin = true;
  LoginProfile.MemberFp = own;
  LoginProfile.MemberNo = 21;
  CurrentUser.Level = 3;
  TMedlemEdit* f = OpenFp(own);
  ASSERT_NE(f, nullptr);
  EXPECT_FALSE(f->ReadOnly());
  EXPECT_FALSE(FieldEditable(f, "EForNavn"));
  EXPECT_FALSE(FieldEditable(f, "ENr"));
  EXPECT_FALSE(FieldEditable(f, "FKType"));
  EXPECT_FALSE(FieldEditable(f, "FKSalgOrg"));
  EXPECT_FALSE(FieldEditable(f, "ERabattOnline"));
  EXPECT_TRUE(FieldEditable(f, "EProdusentNr")) << "producer data are the member's own";
  EXPECT_TRUE(FieldEditable(f, "EMobil"));
  EXPECT_TRUE(f->MDiv->isHidden()) << "internal information is not shown to a member";
  EXPECT_TRUE(f->EGLN->isHidden());
  EXPECT_TRUE(f->CDeAktivert->isHidden());
  EXPECT_FALSE(f->CHidePrices->isHidden()) << "a customer type offers hiding prices";
  SetFieldText(f, "EProdusentNr", "NO-4411");
  SetFieldText(f, "EMobil", "41234567");
  f->OKBtn->click();
  Settle();
  EXPECT_EQ(Stored(own).ProdusentNr.get(), "NO-4411");
  EXPECT_EQ(Stored(own).Mobil.get(), "41234567");
  // Another member's record is not the member's to change.
  const std::int32_t other = AddMember(22, "Per", "Produsent", "PRODUSENT");
  std::string why;
  TMedlemRecord rec = Stored(other);
  EXPECT_FALSE(medlem_.CanEdit(nullptr, nullptr, &rec, why));

  // A sub-packer is a staff login: below level 10 it keeps names, number,
  // type and capital of an existing member, and fills in a new one.
  LoginProfile = TLoginProfile();
  LoginProfile.StaffLogin = true;
  LoginProfile.SubPacker = true;
  LoginProfile.Access[TdBMedlem::AccessEditMembers] = true;
  CurrentUser.Level = 5;
  f = OpenFp(other);
  ASSERT_NE(f, nullptr);
  EXPECT_FALSE(FieldEditable(f, "ENr"));
  EXPECT_FALSE(FieldEditable(f, "EEtterNavn"));
  EXPECT_FALSE(FieldEditable(f, "FKType"));
  EXPECT_FALSE(FieldEditable(f, "EBKapital"));
  EXPECT_FALSE(FieldEditable(f, "EProdusentNr"));
  EXPECT_TRUE(FieldEditable(f, "EKonto"));
  EXPECT_FALSE(f->MDiv->isHidden());
  EXPECT_FALSE(FieldEditable(f, "EReknskapKundeNr")) << "accounting numbers need the economy right";
  delete f;
  Settle();
  // With the economy right the accounting numbers open, but the supplier
  // number stays with those who change the sales organisation's data.
  LoginProfile.Access[32] = true;
  f = OpenFp(other);
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(FieldEditable(f, "EReknskapKundeNr"));
  EXPECT_TRUE(FieldEditable(f, "ERekSysAvd"));
  EXPECT_FALSE(FieldEditable(f, "EReknskapLevNr"));
  LoginProfile.Access[32] = false;
  delete f;
  Settle();
  f = OpenNew();
  EXPECT_TRUE(FieldEditable(f, "ENr"));
  EXPECT_TRUE(FieldEditable(f, "FKType"));
  EXPECT_TRUE(FieldEditable(f, "EProdusentNr"));

  delete f;
  Settle();
  // Staff without the right to edit members: the form is read-only.
  LoginProfile.Access[TdBMedlem::AccessEditMembers] = false;
  f = OpenFp(other);
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(f->ReadOnly());
}

TEST_F(MedlemForms, ChangingAStoredMembersNumberMarksTheRecord) {
  const std::int32_t fp = AddMember(30, "Ola", "Nummer", "PRODUSENT");
  TMedlemEdit* f = OpenFp(fp);
  ASSERT_NE(f, nullptr);
  auto buffer = std::make_unique<TMedlemRecord>(Stored(fp));
  f->FormToRecord(buffer.get());
  EXPECT_EQ(buffer->Header.UserCtl & 1, 0) << "the number is unchanged";
  SetFieldText(f, "ENr", "31");
  f->FormToRecord(buffer.get());
  EXPECT_EQ(buffer->MedlemsNr, 31);
  EXPECT_EQ(buffer->Header.UserCtl & 1, 1);

  // A new record's number is no renumbering.
  TMedlemEdit* n = OpenNew();
  auto fresh = std::make_unique<TMedlemRecord>();
  medlem_.InitRecord(fresh.get());
  SetFieldText(n, "ENr", "77");
  n->FormToRecord(fresh.get());
  EXPECT_EQ(fresh->Header.UserCtl & 1, 0);

  // A number in use is reported, the focus goes back, the save is not refused.
  AddMember(40, "Anne", "Brukt", "PRODUSENT");
  SetFieldText(f, "ENr", "40");
  EXPECT_FALSE(testsupport::LeaveField(f->ENr)) << "the focus goes back to the number";
  EXPECT_TRUE(std::any_of(ui_.Messages.begin(), ui_.Messages.end(),
                          [](const auto& m) { return Has(m.text, "Nummer er i bruk"); }));
}

// ---------------------------------------------------------------------------

TEST_F(MedlemForms, TheMembersPasswordIsHashedNeverSentBackAndABlankKeepsIt) {
  const std::string secret = "Eple-Hemmelig-77";
  TMedlemEdit* f = OpenNew();
  SetFieldText(f, "EEtterNavn", "Passordsen");
  SetFieldText(f, "ENr", "55");
  f->show();
  SetFieldText(f, "EPassord", "abc");
  EXPECT_FALSE(testsupport::LeaveField(f->EPassord)) << "a new password needs five characters";
  SetFieldText(f, "EPassord", secret);
  EXPECT_TRUE(testsupport::LeaveField(f->EPassord));
  f->OKBtn->click();
  Settle();
  const std::int32_t fp = Member(55).Header.RecNo;
  ASSERT_GT(fp, 0);
  EXPECT_EQ(Stored(fp).Passord.get(), "") << "never sent back";
  auto byNr = std::make_unique<TMedlemRecord>();
  ASSERT_TRUE(medlem_.GetMedlemByNr(55, false, byNr.get()));
  EXPECT_EQ(byNr->Passord.get(), "");

  // The server holds only a salted hash.
  std::string db = DatabaseBytes();
  EXPECT_EQ(db.find(secret), std::string::npos) << "the password is not stored readable";
  // Every salted hash the database files hold (old row versions included).
  auto hashes = [](const std::string& bytes) {
    static const std::regex hashed("pbkdf2-sha256\\$[0-9]+\\$[0-9a-f]{32}\\$[0-9a-f]{64}");
    std::set<std::string> found;
    for (std::sregex_iterator it(bytes.begin(), bytes.end(), hashed), end; it != end; ++it)
      found.insert(it->str());
    return found;
  };
  const std::set<std::string> before = hashes(db);
  ASSERT_EQ(before.size(), 1u) << "one hash is kept for the member";
  const std::string first = *before.begin();

  // The form never shows it; saving with a blank field keeps it.
  f = OpenFp(fp);
  EXPECT_EQ(f->EPassord->GetStr(), "");
  EXPECT_TRUE(testsupport::LeaveField(f->EPassord)) << "a blank field keeps the password";
  SetFieldText(f, "EMobil", "90000000");
  f->OKBtn->click();
  Settle();
  EXPECT_EQ(Stored(fp).Mobil.get(), "90000000");
  EXPECT_EQ(hashes(DatabaseBytes()), std::set<std::string>{first}) << "no new hash was made";

  // The export leaves it out.
  std::string xmlFile;
  TMedlemExportCounts n;
  ASSERT_TRUE(ExportMembersXml({fp}, TMedlemExportOptions{}, xmlFile, n));
  const std::string xml = ReadFile(xmlFile);
  EXPECT_TRUE(Has(xml, "Passordsen")) << xml;
  EXPECT_FALSE(Has(xml, secret));
}

// ---------------------------------------------------------------------------

TEST_F(MedlemForms, AMemberLoginReachesOnlyItsOwnMemberOnTheServer) {
  const std::int32_t own = AddMember(61, "Eigen", "Medlem", "PRODUSENT");
  const std::int32_t other = AddMember(62, "Annan", "Medlem", "PRODUSENT");
  AddMemberUser("medlem61", "Medlem-Pw-61", own);

  TClientSocket socket("127.0.0.1", server_.Port());
  ASSERT_TRUE(socket.Open());
  TLink link(socket);
  const TCurrentUser savedUser = CurrentUser;
  TLink* saved = dBLink;
  std::string message, systemMessage;
  ASSERT_TRUE(link.Login("medlem61", "Medlem-Pw-61", "Login|test", 2, 0, nullptr, message,
                         systemMessage))
      << message;
  dBLink = saved;
  CurrentUser = savedUser;

  auto buffer = std::make_unique<TMedlemRecord>();
  EXPECT_TRUE(link.ReadRecord(medlem_.TableNo, own, 0, buffer.get(), MedlemRecordSize));
  EXPECT_EQ(buffer->EtterNavn.get(), "Medlem");
  EXPECT_FALSE(link.ReadRecord(medlem_.TableNo, other, 0, buffer.get(), MedlemRecordSize))
      << "another member is not read";

  // Written: its own member only.
  ASSERT_TRUE(link.ReadRecord(medlem_.TableNo, own, 1, buffer.get(), MedlemRecordSize));
  buffer->Mobil.set("40000061");
  EXPECT_TRUE(link.WriteRecord(medlem_.TableNo, buffer.get(), MedlemRecordSize, 1, 3));
  EXPECT_EQ(Stored(own).Mobil.get(), "40000061");
  *buffer = Stored(other);
  buffer->Mobil.set("40000062");
  EXPECT_FALSE(link.WriteRecord(medlem_.TableNo, buffer.get(), MedlemRecordSize, 1, 3));
  EXPECT_NE(Stored(other).Mobil.get(), "40000062");

  // Lists and lookups show no other member.
  dBLink = &link;
  TStrFpList list;
  ASSERT_TRUE(medlem_.RequestList(1004, 1, 1, 0, 0, 0, "|PRODUSENT|||", list, false));
  std::int32_t fp = 0;
  const bool foundOther = medlem_.FindMedlemFpByNr(62, fp);
  auto byNr = std::make_unique<TMedlemRecord>();
  const bool readOther = medlem_.GetMedlemByNr(62, false, byNr.get());
  dBLink = saved;
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.GetFp(0), own);
  EXPECT_FALSE(foundOther);
  EXPECT_FALSE(readOther);
}

// ---------------------------------------------------------------------------

// A save the server refuses says why: a member's own login that saves a
// new member is told the server's reason, not only "Feil ved lagring", and
// the form stays with what was typed.
TEST_F(MedlemForms, ARefusedSaveShowsTheServersReason) {
  const std::int32_t own = AddMember(63, "Eigen", "Medlem", "PRODUSENT");
  AddMemberUser("medlem63", "Medlem-Pw-63", own);
  ASSERT_TRUE(AsUser("medlem63", "Medlem-Pw-63", [&] {
    TMedlemEdit* f = OpenNew();
    ASSERT_NE(f, nullptr);
    SetFieldText(f, "EForNavn", "Ny");
    SetFieldText(f, "EEtterNavn", "Medlem");
    SetFieldText(f, "ENr", "640");
    const std::size_t before = ui_.Messages.size();
    f->OKBtn->click();
    Settle();
    ASSERT_GT(ui_.Messages.size(), before);
    const std::string said = ui_.Messages.back().text;
    EXPECT_TRUE(Has(said, "Feil ved lagring: ")) << said;
    EXPECT_TRUE(Has(said, "login")) << "the server's reason: " << said;
    EXPECT_TRUE(f->isVisible()) << "the form stays";
    f->close();
    Settle();
  }));
  EXPECT_EQ(Member(640).Header.RecNo, 0) << "nothing stored";
}

TEST_F(MedlemForms, CombiningDeletesTheMergedMembersOnlyWhenTheCombineSucceeded) {
  const std::int32_t keep = AddMember(71, "Ola", "Behold", "PRODUSENT");
  const std::int32_t b = AddMember(72, "Kari", "Andre", "PRODUSENT");
  const std::int32_t c = AddMember(73, "Per", "Tredje", "PRODUSENT");

  // A user below the level of the combine may delete members, but the
  // server refuses the combine: nothing is deleted.
  auto u = std::make_unique<TUserRecord>();
  users_.InitRecord(u.get());
  u->Code.set("kontor5");
  u->Password.set("Kontor-Pw-5");
  u->Name.set("Kontor");
  u->Level = 5;
  ASSERT_TRUE(users_.WriteRecord(u.get()));
  {
    TMedlemCombineResult r;
    ASSERT_TRUE(AsUser("kontor5", "Kontor-Pw-5",
                       [&] { r = CombineMembers(medlem_, keep, {b}, 1); }));
    EXPECT_EQ(r.Merged, 0);
    EXPECT_EQ(r.SubRecords, -1) << "a failed combine counts -1";
    EXPECT_TRUE(r.DeletedFps.empty());
  }
  EXPECT_EQ(Member(72).Header.RecNo, b) << "the member is kept when the combine failed";

  // The administrator combines two members into the kept one.
  const TMedlemCombineResult r = CombineMembers(medlem_, keep, {b, c}, 1);
  EXPECT_EQ(r.Merged, 2);
  EXPECT_EQ(r.DeletedFps, (std::vector<std::int32_t>{b, c}));
  EXPECT_TRUE(r.KeptSaved);
  EXPECT_EQ(Member(72).Header.RecNo, 0);
  EXPECT_EQ(Member(73).Header.RecNo, 0);
  const std::string remark = Stored(keep).Anmerk.get();
  EXPECT_TRUE(Has(remark, "Kari Andre")) << remark;
  EXPECT_TRUE(Has(remark, "Per Tredje")) << remark;
  EXPECT_EQ(remark.rfind("Slått sammen fra", 0), 0u) << remark;
}

// ---------------------------------------------------------------------------

TEST_F(MedlemForms, MassActionsChangeTheMarkedMembersAndSkipOnBadAnswers) {
  const std::int32_t a = AddMember(81, "A", "En", "PRODUSENT");
  const std::int32_t b = AddMember(82, "B", "To", "PRODUSENT");
  AddMember(83, "C", "Tre", "PRODUSENT");
  auto* o = new TMedlemOversikt(nullptr, &medlem_, 1004, 1, 1, 0, 0, 0, "|PRODUSENT|");
  Settle();
  ASSERT_EQ(o->View->LineCount(), 3);
  for (std::int32_t i = 0; i < o->View->LineCount(); ++i)
    if (o->View->LineFp(i) == a || o->View->LineFp(i) == b) o->View->LinkLines().SelectLine(i);
  EXPECT_EQ(o->SetArea("VEST"), 2);
  EXPECT_EQ(Stored(a).Omraade.get(), "VEST");
  EXPECT_EQ(Stored(b).Omraade.get(), "VEST");
  EXPECT_EQ(Member(83).Omraade.get(), "");

  // An answer that is not a number changes nothing.
  testsupport::WhenModal<QDialog>([](QDialog* d) {
    if (auto* e = d->findChild<QLineEdit*>()) e->setText("mange");
    d->accept();
  });
  o->SetPaymentDays();
  EXPECT_EQ(Stored(a).Betalingsfrist, 0);
  testsupport::WhenModal<QDialog>([](QDialog* d) {
    if (auto* e = d->findChild<QLineEdit*>()) e->setText("14");
    d->accept();
  });
  o->SetPaymentDays();
  EXPECT_EQ(Stored(a).Betalingsfrist, 14);
  EXPECT_EQ(Stored(b).Betalingsfrist, 14);
}

// Every memo of the member form takes typing: a new member and a stored one.
TEST_F(MedlemForms, EveryMemoOfTheMemberFormTakesTyping) {
  TMedlemEdit* f = OpenNew();
  ASSERT_NE(f, nullptr);
  f->show();
  EXPECT_EQ(testsupport::MemosNotTakingTyping(f), std::vector<std::string>{});
  {
    testsupport::KeepChangeWatch dropTheTyping;
    f->CloseBtn->click();
    Settle();
  }

  const std::int32_t fp = AddMember(601, "Per", "Berg", "PRODUSENT");
  TMedlemEdit* e = OpenFp(fp);
  ASSERT_NE(e, nullptr);
  e->show();
  EXPECT_EQ(testsupport::MemosNotTakingTyping(e), std::vector<std::string>{});
}

// The member form's save checks stop every save the user starts, not only
// "&Lagre": a new password of three characters is refused with its message
// whether the member is saved with the button, by closing the window and
// answering yes to keep the changes, or by going on to the next member, and
// nothing is stored.
TEST_F(MedlemForms, TheSaveChecksStopEverySaveTheUserStarts) {
  const std::int32_t a = AddMember(91, "Ane", "Aas", "PRODUSENT");
  AddMember(92, "Bo", "Bakke", "PRODUSENT");
  const struct {
    const char* Name;
    std::function<void(TMedlemEdit*)> Save;
  } paths[] = {
      {"Lagre", [](TMedlemEdit* f) { QTest::mouseClick(f->OKBtn, Qt::LeftButton); }},
      {"close box, yes to keep the changes",
       [](TMedlemEdit* f) {
         testsupport::WhenModal<TEditKeepChange>([](TEditKeepChange* q) { q->BtnYes->click(); });
         f->close();
       }},
      {"Page Down to the next member",
       [](TMedlemEdit* f) { QTest::keyClick(f, Qt::Key_PageDown); }},
  };
  for (const auto& path : paths) {
    SCOPED_TRACE(path.Name);
    auto* o = new TMedlemOversikt(nullptr, &medlem_, 1004, 1, 1, 0, 0, 0, "|PRODUSENT|");
    o->show();
    Settle();
    testsupport::DoubleClickLine(*o->View, a);
    Settle();
    QPointer<TMedlemEdit> f = testsupport::OnlyOpen<TMedlemEdit>();
    ASSERT_TRUE(f);
    testsupport::TypeInto(f, "EMobil", "91234567");
    testsupport::TypeInto(f, "EPassord", "abc");
    const std::size_t before = ui_.Messages.size();
    path.Save(f);
    testsupport::WaitUntil([&] { return ui_.Messages.size() > before || !f; }, 3000);
    Settle();
    ASSERT_TRUE(f) << "the form stays open";
    EXPECT_EQ(HeaderRecNo(f->EditRecord()), a) << "on the same member";
    ASSERT_GT(ui_.Messages.size(), before);
    EXPECT_TRUE(Has(ui_.Messages.back().text, "Passord må være minst 5 tegn"))
        << ui_.Messages.back().text;
    EXPECT_EQ(Stored(a).Mobil.get(), "") << "nothing stored";
    testsupport::CloseClientForms();
  }
}

// A member without a number cannot be found again: "+" in the overview and
// "&Lagre" on the empty form, or a name typed and the window closed with yes
// to keeping it, is refused with a message naming the number, the form
// stays open and nothing is stored; with a number typed it saves.
TEST_F(MedlemForms, AMemberWithoutANumberIsRefused) {
  AddCode("MT", "PRODUSENT", "Produsent");
  auto* o = new TMedlemOversikt(nullptr, &medlem_, 1004, 1, 1, 0, 0, 0, "|PRODUSENT|");
  o->show();
  Settle();
  QTest::mouseClick(o->TBtnAdd, Qt::LeftButton);
  Settle();
  QPointer<TMedlemEdit> f = testsupport::OnlyOpen<TMedlemEdit>();
  ASSERT_TRUE(f);
  const struct {
    const char* Name;
    std::function<void(TMedlemEdit*)> Save;
  } paths[] = {
      {"Lagre on the empty form",
       [](TMedlemEdit* e) { QTest::mouseClick(e->OKBtn, Qt::LeftButton); }},
      {"a name, the close box, yes to keep it",
       [](TMedlemEdit* e) {
         testsupport::TypeInto(e, "EEtterNavn", "Utan Nummer");
         testsupport::WhenModal<TEditKeepChange>([](TEditKeepChange* q) { q->BtnYes->click(); });
         e->close();
       }},
  };
  for (const auto& path : paths) {
    SCOPED_TRACE(path.Name);
    const std::size_t before = ui_.Messages.size();
    path.Save(f);
    testsupport::WaitUntil([&] { return ui_.Messages.size() > before || !f; }, 3000);
    Settle();
    ASSERT_TRUE(f) << "the form stays open";
    ASSERT_GT(ui_.Messages.size(), before);
    EXPECT_TRUE(Has(ui_.Messages.back().text, "The member must have a number"))
        << ui_.Messages.back().text;
    EXPECT_EQ(f->focusWidget(), f->ENr) << "the focus on the number";
    EXPECT_EQ(AllMemberFps().size(), 0u) << "nothing stored";
  }

  testsupport::TypeInto(f, "ENr", "77");
  QTest::mouseClick(f->OKBtn, Qt::LeftButton);
  Settle();
  EXPECT_TRUE(f.isNull() || !f->isVisible()) << "saved and closed";
  const TMedlemRecord m = Member(77);
  ASSERT_GT(m.Header.RecNo, 0) << "stored with its number";
  EXPECT_EQ(m.EtterNavn.get(), "Utan Nummer");
  EXPECT_EQ(AllMemberFps().size(), 1u);
}

}  // namespace
