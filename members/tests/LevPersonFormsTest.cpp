// The supplier and contact-person screens against a real StandInServer: a
// firm registered in its form gets two contact persons from its contact
// overview (linked to it and carrying its name), is edited and read back;
// the supplier and person rules (fuel only for suppliers, the name change
// mark, cut texts, the duplicate-name notice, e-mail recipients) and the
// titles of the definable fields kept in "Person.cfg".

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QTest>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/entity/MyList.h"
#include "foundation/entity/RecordText.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/net/dBLink.h"
#include "members/LevForms.h"
#include "members/MyLev.h"
#include "members/MyPerson.h"
#include "members/PersonForms.h"
#include "members/tests/SupplierFixture.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/TestSupport.h"
#include "ui/forms/LookupCombos.h"
#include "ui/grid/MyView.h"
#include "testsupport/Widgets.h"

namespace {

using testsupport::DialogText;
using testsupport::OpenWindows;
using testsupport::Settle;

// Drives the supplier and contact-person edit forms by simulated typing and clicks, then reads the
// records back, so that a check sees what was stored and not what a form still shows. A test seeds
// rows with AddFirm and AddPerson or opens a form with NewFirmForm or FirmForm, saves through
// OKBtn, and compares with StoredFirm and StoredPerson. The tables lev_ and person_ and the link
// link_ come from the base fixture and are shared by the helpers. Settle comes after steps that
// open or close windows, before their outcome is looked at.
class SupplierForms : public suppliertest::SupplierFixture {
 protected:
  // The cast gives null when another type of form is opened. EXPECT_NE only records that and the
  // null is returned, so a caller must stop on null itself before using the form.
  TLevEdit* NewFirmForm() {
    std::vector<std::uint8_t> b(LevRecordSize);
    lev_.InitRecord(b.data());
    auto* form = dynamic_cast<TLevEdit*>(lev_.OpenEditForm(nullptr, nullptr, 0, 0, b.data(), ""));
    EXPECT_NE(form, nullptr);
    Settle();
    return form;
  }

  // Opens a stored firm by its record number. As in NewFirmForm the result may be null, which is
  // why ShowForm is guarded here and callers assert on the pointer.
  TLevEdit* FirmForm(std::int32_t fp) {
    auto* form = dynamic_cast<TLevEdit*>(lev_.OpenEditFormByFp(nullptr, fp, 0, 0, ""));
    EXPECT_NE(form, nullptr);
    if (form) form->ShowForm();
    Settle();
    return form;
  }

  // Writes through the table and not through a form, so none of the form's own checks run on the
  // name. The number returned is read from the header after the write.
  std::int32_t AddFirm(const std::string& name, const std::string& mail) {
    TLevRecord r;
    lev_.InitRecord(&r);
    r.Name.set(name);
    r.EMail.set(mail);
    EXPECT_TRUE(lev_.WriteRecord(&r)) << name;
    return r.Header.RecNo;
  }

  std::int32_t AddPerson(std::int32_t firm, const std::string& last, const std::string& firmMail,
                         const std::string& privateMail) {
    TPersonRecord r;
    person_.InitRecord(&r);
    // The link key holds the firm's record number and is what ties the person to the firm. The
    // firm's name is not filled in here.
    r.Header.LinkKey1 = firm;
    r.LastName.set(last);
    r.FirmEMail.set(firmMail);
    r.PrivateEMail.set(privateMail);
    EXPECT_TRUE(person_.WriteRecord(&r)) << last;
    return r.Header.RecNo;
  }

  // Reads the bytes by table and record number over the link, independent of any open form. The
  // size passed must belong to the same table as the number.
  TLevRecord StoredFirm(std::int32_t fp) {
    TLevRecord r;
    EXPECT_TRUE(link_->ReadRecord(lev_.TableNo, fp, 0, &r, LevRecordSize));
    return r;
  }

  TPersonRecord StoredPerson(std::int32_t fp) {
    TPersonRecord r;
    EXPECT_TRUE(link_->ReadRecord(person_.TableNo, fp, 0, &r, PersonRecordSize));
    return r;
  }

  // Adds a person from a contact overview: the overview's add, the names
  // typed into the form it opens, saved.
  void AddPersonIn(TPersonOversikt* overview, const std::string& first, const std::string& last) {
    // Person forms from an earlier call may still be open, so the new form is found as the one
    // that was not there before the click.
    const auto before = OpenWindows<TPersonEdit>();
    QTest::mouseClick(overview->TBtnAdd, Qt::LeftButton);
    Settle();
    TPersonEdit* form = nullptr;
    for (auto* f : OpenWindows<TPersonEdit>())
      if (std::find(before.begin(), before.end(), f) == before.end()) form = f;
    // ASSERT_NE returns from the function it stands in, so this helper must be void. A failure
    // ends the helper but not the calling test.
    ASSERT_NE(form, nullptr) << "no person form opened";
    QTest::keyClicks(form->EFornavn, QString::fromStdString(first));
    QTest::keyClicks(form->EEtternavn, QString::fromStdString(last));
    QTest::mouseClick(form->OKBtn, Qt::LeftButton);
    Settle();
  }

  // As a member it is built before SetUp runs and lives as long as the fixture object, of which
  // gtest makes a new one for each test.
  testsupport::FixedTimeZone zone_{"UTC"};
};

}  // namespace

// The record number fp ties the stages together: it exists once ShowContacts has stored the firm,
// and the later reads, counts, overviews and the second edit all go by it.
TEST_F(SupplierForms, AFirmIsRegisteredWithTwoContactPersonsAndEditedAgain) {
  TLevEdit* form = NewFirmForm();
  ASSERT_NE(form, nullptr);
  QTest::keyClicks(form->EName, "Frukt og Bær AS");
  form->MAddr->setPlainText("Storgata 1\n5750 Odda");
  QTest::keyClicks(form->EEMail, "post@fruktbaer.no");
  QTest::keyClicks(form->EForetaksNr, "987654321");
  // Fuel only for a supplier: unticking the supplier unticks the fuel.
  EXPECT_FALSE(form->CDrivstoff->isEnabled());
  form->CLeverandor->setChecked(true);
  EXPECT_TRUE(form->CDrivstoff->isEnabled());
  form->CDrivstoff->setChecked(true);
  form->CLeverandor->setChecked(false);
  EXPECT_FALSE(form->CDrivstoff->isChecked());
  EXPECT_FALSE(form->CDrivstoff->isEnabled());
  // Ticking the supplier again only enables the fuel box; its tick was lost above and must be set
  // anew for the stored flags to be 1.
  form->CLeverandor->setChecked(true);
  form->CDrivstoff->setChecked(true);

  // The contact persons of a new firm: the firm is stored first.
  auto* contacts = dynamic_cast<TPersonOversikt*>(form->ShowContacts());
  ASSERT_NE(contacts, nullptr);
  const std::int32_t fp = form->Current().Header.RecNo;
  ASSERT_GT(fp, 0) << "the new firm was not stored before its contact persons opened";
  EXPECT_NE(contacts->Caption().find("Contact Persons for Frukt og Bær AS"), std::string::npos);
  AddPersonIn(contacts, "Kari", "Nordmann");
  AddPersonIn(contacts, "Ola", "Bakke");

  // The form still stands on the firm that ShowContacts stored, so this save has to reach record
  // fp, where the checks below read.
  QTest::mouseClick(form->OKBtn, Qt::LeftButton);
  Settle();

  const TLevRecord firm = StoredFirm(fp);
  EXPECT_EQ(firm.Name.get(), "Frukt og Bær AS");
  // The memo was given a bare LF; the stored text has CR LF between its lines.
  EXPECT_EQ(ZText(firm.Address), "Storgata 1\r\n5750 Odda");
  EXPECT_EQ(firm.EMail.get(), "post@fruktbaer.no");
  EXPECT_EQ(firm.OrgNo.get(), "987654321");
  EXPECT_EQ(firm.IsSupplier, 1);
  EXPECT_EQ(firm.DeliversFuel, 1);
  EXPECT_EQ(lev_.CountContactPersons(fp), 2);

  // The firm's contact overview lists exactly its two persons, each linked
  // to it and carrying its name.
  TPersonOversikt* again = OpenContactPersons(nullptr, fp, "Frukt og Bær AS", 0, 0);
  ASSERT_NE(again, nullptr);
  TStrFpList& lines = again->View->Lines();
  ASSERT_EQ(lines.Count(), 2);
  // Bakke comes first although Nordmann was added first: the lines are in order of last name, not
  // of entry.
  EXPECT_EQ(lines.SubString(0, 0), "Bakke");
  EXPECT_EQ(lines.SubString(1, 0), "Nordmann");
  for (std::int32_t row = 0; row < 2; ++row) {
    const TPersonRecord p = StoredPerson(lines.GetFp(row));
    // AddPersonIn types nothing but the two names, so the link and the firm name must come from
    // the overview the person was added in.
    EXPECT_EQ(p.Header.LinkKey1, fp);
    EXPECT_EQ(p.FirmName.get(), "Frukt og Bær AS");
  }
  // Another firm's overview does not show them.
  const std::int32_t other = AddFirm("Annen Firma", "");
  TPersonOversikt* otherList = OpenContactPersons(nullptr, other, "Annen Firma", 0, 0);
  EXPECT_EQ(otherList->View->Lines().Count(), 0);

  // Edited: a new name is marked for the server, and read back.
  TLevEdit* edit = FirmForm(fp);
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->EName->GetStr(), "Frukt og Bær AS");
  EXPECT_TRUE(edit->CDrivstoff->isChecked());
  // keyClicks inserts at the cursor, so without clearing, the new name would be added to the old
  // one.
  edit->EName->clear();
  QTest::keyClicks(edit->EName, "Frukt og Bær SA");
  edit->MProdukt->setPlainText("Kasser\nPaller");
  QTest::mouseClick(edit->OKBtn, Qt::LeftButton);
  Settle();
  const TLevRecord edited = StoredFirm(fp);
  EXPECT_EQ(edited.Name.get(), "Frukt og Bær SA");
  EXPECT_EQ(ZText(edited.Products), "Kasser\r\nPaller");
  // The address was not touched in this edit and must survive the save unchanged.
  EXPECT_EQ(ZText(edited.Address), "Storgata 1\r\n5750 Odda");
}

// The first pass changes only the organisation number and expects the flag clear; the second
// changes the name and expects it set. Neither clicks OKBtn, so both start from the same stored
// firm.
TEST_F(SupplierForms, TheNameChangeIsMarkedForTheServerOnlyWhenTheNameChanged) {
  const std::int32_t fp = AddFirm("Gamle Navn", "");
  for (const bool rename : {false, true}) {
    TLevEdit* form = FirmForm(fp);
    ASSERT_NE(form, nullptr);
    if (rename)
      form->EName->SetStr("Nytt Navn");
    else
      form->EForetaksNr->SetStr("123");
    std::vector<std::uint8_t> record(LevRecordSize);
    // Works on a copy, so that the two calls below write into it and leave the form's own record
    // alone.
    std::memcpy(record.data(), form->EditRecord(), LevRecordSize);
    form->FormToRecord(record.data());
    // Has to follow FormToRecord, which puts the typed values into the copy whose header is then
    // marked.
    form->MarkChangedFields(record.data());
    TLevRecord r;
    std::memcpy(&r, record.data(), sizeof r);
    EXPECT_EQ((r.Header.UserCtl & LevNameChangedFlag) != 0, rename) << rename;
    form->UnlockAndClose();
    Settle();
  }
}

TEST_F(SupplierForms, LongTextsAreCutToTheirFieldsWhenSaved) {
  TLevEdit* form = NewFirmForm();
  ASSERT_NE(form, nullptr);
  const std::string longName(75, 'N');
  form->EName->setMaxLength(200);  // as if pasted past the field's limit
  form->EName->SetStr(longName);
  // Each å takes two bytes in UTF-8, so the 200 make 400 bytes. The expected 127 take 254; one
  // more would make 256. The cut must fall between characters, never inside one.
  form->MAddr->setPlainText(QString(200, QChar(u'å')));
  QTest::mouseClick(form->OKBtn, Qt::LeftButton);
  Settle();
  // The form chose the record number, so the first record from position 0 is read instead. This
  // holds only while the test stores no other firm.
  std::int32_t pos = 0;
  TLevRecord r;
  ASSERT_TRUE(lev_.ReadNext(pos, 0, 1, &r));
  EXPECT_EQ(r.Name.get(), std::string(60, 'N'));
  EXPECT_EQ(ZText(r.Address), [] {
    std::string s;
    for (int i = 0; i < 127; ++i) s += "å";
    return s;
  }());
}

TEST_F(SupplierForms, ASecondFirmOfTheSameNameIsReportedButNotRefused) {
  AddFirm("Odda Frukt", "");
  TLevEdit* form = NewFirmForm();
  ASSERT_NE(form, nullptr);
  // Differs from the stored name in case and by a trailing space, so the notice must appear
  // despite both.
  QTest::keyClicks(form->EName, "odda frukt ");
  std::string shown;
  // Set up before the field is left, because a modal dialog holds up the call that opens it until
  // someone answers.
  testsupport::WhenModal<QDialog>([&](QDialog* d) {
    shown = DialogText(d);
    d->accept();
  });
  testsupport::LeaveField(form->EName);
  EXPECT_NE(shown.find("Another dealer has the same name"), std::string::npos) << shown;
  QTest::mouseClick(form->OKBtn, Qt::LeftButton);
  Settle();
  EXPECT_EQ(lev_.FindByName("Odda Frukt") > 0, true);
  // ReadNext moves pos on by itself and returns false at the end, so n becomes the number of firms
  // stored.
  std::int32_t n = 0, pos = 0;
  TLevRecord r;
  while (lev_.ReadNext(pos, 0, 1, &r)) ++n;
  EXPECT_EQ(n, 2) << "the second firm must be stored";
}

TEST_F(SupplierForms, MailGoesToTheFirmAddressElseThePrivateOneAndSkipsPersonsWithout) {
  const std::int32_t firm = AddFirm("Firma", "firma@example.org");
  const std::int32_t noMail = AddFirm("Uten", "");
  const std::vector<std::int32_t> persons = {
      AddPerson(firm, "A", "a@firma.no", "a@privat.no"),
      AddPerson(firm, "B", "", "b@privat.no"),
      AddPerson(firm, "C", " ", ""),
  };
  // A has both addresses and gets the firm's, B falls back to the private one, and C's single
  // space counts as no address. A semicolon follows each address, the last one too.
  EXPECT_EQ(person_.EmailRecipients(persons), "a@firma.no;b@privat.no;");
  EXPECT_EQ(lev_.EmailRecipients({firm, noMail}), "firma@example.org;");
  EXPECT_EQ(lev_.CountContactPersons(firm), 3);
  EXPECT_EQ(lev_.CountContactPersons(noMail), 0);
}

TEST_F(SupplierForms, DefinableTitlesDefaultAreSavedOnTheServerAndReadAtMostEveryTwoMinutes) {
  person_.LoadDefFieldTitles();
  // The array counts from 0 and the titles from 1, so index 8 is "Def 9".
  EXPECT_EQ(person_.DefFieldTitles[0], "Def 1");
  EXPECT_EQ(person_.DefFieldTitles[8], "Def 9");
  person_.DefFieldTitles[0] = "Bransje";
  person_.DefFieldTitles[6] = "Julekort";
  ASSERT_TRUE(person_.SaveDefFieldTitles());

  // Another program's person table reads them, once within two minutes.
  TdBPerson other(nullptr);
  other.TableNo = person_.TableNo;
  other.LoadDefFieldTitles();
  // Falls within two minutes of the first call and must be served from what that one read, leaving
  // TitleReads at 1.
  other.LoadDefFieldTitles();
  EXPECT_EQ(other.TitleReads, 1);
  EXPECT_EQ(other.DefFieldTitles[0], "Bransje");
  EXPECT_EQ(other.DefFieldTitles[6], "Julekort");
  EXPECT_EQ(other.DefFieldTitles[1], "Def 2");
  // After two minutes they are read again.
  other.TitlesTime -= 3.0 / (24 * 60);
  other.LoadDefFieldTitles();
  EXPECT_EQ(other.TitleReads, 2);

  // The edit form shows them as its captions.
  dBPerson = &person_;
  std::vector<std::uint8_t> b(PersonRecordSize);
  person_.InitRecord(b.data());
  auto* form = dynamic_cast<TPersonEdit*>(person_.OpenEditForm(nullptr, nullptr, 0, 0, b.data(), ""));
  ASSERT_NE(form, nullptr);
  Settle();
  EXPECT_EQ(form->LDef[0]->text().toStdString(), "Bransje");
  // Title index 6 belongs to CDef[0], not to a further LDef label.
  EXPECT_EQ(form->CDef[0]->text().toStdString(), "Julekort");
}

// Every memo of the firm and person forms takes typing.
TEST_F(SupplierForms, EveryMemoOfTheFirmAndPersonFormsTakesTyping) {
  TLevEdit* firm = NewFirmForm();
  ASSERT_NE(firm, nullptr);
  // Shown first, since a hidden widget cannot take the keyboard focus. The check returns the memos
  // that failed, so an empty list is success.
  firm->show();
  EXPECT_EQ(testsupport::MemosNotTakingTyping(firm), std::vector<std::string>{});

  dBPerson = &person_;
  std::vector<std::uint8_t> b(PersonRecordSize);
  person_.InitRecord(b.data());
  auto* person = dynamic_cast<TPersonEdit*>(person_.OpenEditForm(nullptr, nullptr, 0, 0, b.data(), ""));
  ASSERT_NE(person, nullptr);
  Settle();
  person->show();
  EXPECT_EQ(testsupport::MemosNotTakingTyping(person), std::vector<std::string>{});
}

// Needs no fixture or server: TitlesOf and TitlesText are static and work on text alone. Key Def_2
// fills index 1.
TEST(PersonTitles, MissingKeysTakeTheirDefaultsAndTheTextRoundTrips) {
  const auto titles = TdBPerson::TitlesOf("Def_2=Kunde\r\nDef_9=Aktiv\r\n");
  EXPECT_EQ(titles[0], "Def 1");
  EXPECT_EQ(titles[1], "Kunde");
  EXPECT_EQ(titles[8], "Aktiv");
  EXPECT_EQ(TdBPerson::TitlesOf(TdBPerson::TitlesText(titles)), titles);
  // Text without a known key is no error; it gives the same titles as an empty text.
  EXPECT_EQ(TdBPerson::TitlesOf(""), TdBPerson::TitlesOf("garbage without keys"));
}

TEST_F(SupplierForms, APersonFormKeepsARelationOutsideTheListAndChoosesTheFirm) {
  const std::int32_t firm = AddFirm("Firma", "");
  TPersonRecord r;
  person_.InitRecord(&r);
  r.LastName.set("Hansen");
  // 9 lies beyond the last of the seven entries, whose indexes run from 0 to 6.
  r.KinRelation = 9;
  ASSERT_TRUE(person_.WriteRecord(&r));
  auto* form = dynamic_cast<TPersonEdit*>(person_.OpenEditFormByFp(nullptr, r.Header.RecNo, 0, 0, ""));
  ASSERT_NE(form, nullptr);
  form->ShowForm();
  Settle();
  // Shown as no relation, and not changed by saving.
  EXPECT_EQ(form->CForhold->currentIndex(), -1);
  EXPECT_EQ(form->CForhold->count(), 7);  // blank and the six relations
  form->SetFirm(firm, "Firma");
  QTest::mouseClick(form->OKBtn, Qt::LeftButton);
  Settle();
  const TPersonRecord stored = StoredPerson(r.Header.RecNo);
  // Saving must not write the combo's -1 over the stored 9.
  EXPECT_EQ(stored.KinRelation, 9);
  EXPECT_EQ(stored.Header.LinkKey1, firm);
  EXPECT_EQ(stored.FirmName.get(), "Firma");
}
