// The purchase-order defaults and number formats: the PO number built from
// a series, the address keys of a series, the defaults text, and the
// defaults form over "PO.CFG" on a real stand-in server.

#include <gtest/gtest.h>

#include <QTest>

#include <cstring>
#include <string>

#include "foundation/entity/RecordText.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/ConfigFiles.h"
#include "foundation/lib/MyTime.h"
#include "products/PODefaultEdit.h"
#include "products/tests/POFixture.h"
#include "testsupport/ModalDialogs.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/Myedits.h"

namespace {

using potest::POFixture;

// Taking the year from the clock keeps the expected numbers right in whatever year the tests run.
std::string ThisYear() {
  int y = 0, m = 0, d = 0;
  DecodeDateValue(NowDateTime(), y, m, d);
  return std::to_string(y);
}

TEST(PONumberFormat, BuildsTheNumberFromPrefixDigitsSuffixAccountAndYear) {
  const std::string year = ThisYear();
  struct Case {
    const char* prefix;
    const char* suffix;
    std::int32_t digits;
    const char* account;
    std::int32_t number;
    // The expected text is an owning string because the year is joined in at run time. With 4
    // digits, 17 becomes "0017". A number of 0 or below gives one "n" per digit instead, so 0
    // gives "nnnn" and -4 with 3 digits gives "nnn".
    std::string expected;
  } cases[] = {
      {"$(YEAR)-", "", 4, "", 17, year + "-0017"},
      {"$(YEAR)-", "", 4, "", 0, year + "-nnnn"},
      {"PO", "/X", 0, "", 5, "PO005/X"},         // 0 digits count as 3
      {"PO", "", 12, "", 5, "PO005"},            // above 10 as well
      {"PO", "", 2, "", 12345, "PO12345"},       // a longer number is not cut
      {"$(ACC)-", "", 3, "", 7, "$(ACC)-007"},   // a blank account leaves the placeholder
      {"$(ACC)-", "-$(acc)", 3, "4010", 7, "4010-007-$(acc)"},  // case-sensitive
      {"A", "", 3, "", -4, "Annn"},
  };
  for (const Case& c : cases) {
    std::string result;
    FormatPONumber(c.prefix, c.suffix, c.digits, result, c.account, c.number);
    EXPECT_EQ(result, c.expected) << c.prefix << " " << c.number;
  }
}

TEST(PODefaultsText, MissingKeysAreBlankAndUnknownKeysSurviveASave) {
  // The fields start with old values so that a load that skipped missing keys would show:
  // CompanyName must end blank and the font size must end 0, not 9.
  TPODefaults d;
  d.CompanyName = "old";
  d.HidePrices = true;
  d.ExtraMsgFontSize = 9;
  // "Bygd" has no equals sign, so it continues the value above it and CompanyAdr becomes two
  // lines.
  LoadPODefaultsText("Tlf=55 11 22 33\r\nOwnKey=keep me\r\nCompanyAdr=Vegen 1\r\nBygd\r\nHidePrices=True\r\n", d);
  EXPECT_EQ(d.CompanyName, "");
  EXPECT_EQ(d.Tlf, "55 11 22 33");
  EXPECT_EQ(d.CompanyAdr, "Vegen 1\r\nBygd");
  EXPECT_TRUE(d.HidePrices);
  EXPECT_EQ(d.ExtraMsgFontSize, 0);

  d.CompanyName = std::string(70, 'x');
  std::string text;
  // The target text is empty on entry, so OwnKey in the result can only come from what the load
  // kept, not from an older file text.
  SavePODefaultsText(text, d);
  const TIniFile ini = TIniFile::CreateFromText(text);
  EXPECT_EQ(ini.GetStr("OwnKey", ""), "keep me");
  EXPECT_EQ(ini.GetStr("CompanyAdr", ""), "Vegen 1\r\nBygd");
  // The keys in their fixed order, the kept entry after them.
  EXPECT_EQ(text.find("CompanyName="), 0u);
  // A missing key makes find return npos, the largest position, so a lost ExtraMsgFontColor fails
  // here. A lost OwnKey would not, but its value was already checked above.
  EXPECT_LT(text.find("ExtraMsgFontColor="), text.find("OwnKey="));

  TPODefaults back;
  // Of the 70 characters set above, 60 are left after the trip through save and load.
  LoadPODefaultsText(text, back);
  EXPECT_EQ(back.CompanyName, std::string(60, 'x')) << "60 characters kept";
}

TEST(PODefaultsText, AMemoWithoutLineBreaksGivesItsTextToNameAndAddress) {
  std::string name, address;
  // With no line break there is nothing to split at, so both results get the whole text.
  SplitNameAddress("Fruktlaget", name, address);
  EXPECT_EQ(name, "Fruktlaget");
  EXPECT_EQ(address, "Fruktlaget");
  // The split is at the first line break only: the address keeps the break between its own two
  // lines. The same strings are passed again, so old contents must be replaced.
  SplitNameAddress("Fruktlaget\r\nVegen 1\r\nBygd", name, address);
  EXPECT_EQ(name, "Fruktlaget");
  EXPECT_EQ(address, "Vegen 1\r\nBygd");
}

TEST(POSeries, AddressesComeFromTheSettingsTextOrElseFromTheAddressText) {
  TFKRecord s;
  // Clearing the whole record leaves Text940 blank, so the first call has to fall back on the
  // address text in Str440.
  std::memset(&s, 0, sizeof s);
  s.Str440.set("A1=Avsender\r\nM1=Lager\r\nM2=Kaia 3");
  std::string a1, a2, m1, m2, f1, f2;
  GetPOSeriesAddresses(s, a1, a2, m1, m2, f1, f2);
  EXPECT_EQ(a1, "Avsender");
  EXPECT_EQ(m1, "Lager");
  EXPECT_EQ(m2, "Kaia 3");
  EXPECT_EQ(f1, "");

  // Str440 still holds M1=Lager here. The choice is between whole texts, not key by key, so M1
  // turns blank rather than falling back, and the second call must also clear the "Lager" left in
  // m1.
  SetZText(s.Text940, "A1=Fra innstillinger\r\nF1=Regnskap");
  GetPOSeriesAddresses(s, a1, a2, m1, m2, f1, f2);
  EXPECT_EQ(a1, "Fra innstillinger");
  EXPECT_EQ(m1, "") << "the address text is not read when the settings text is set";
  EXPECT_EQ(f1, "Regnskap");
}

// ---------------------------------------------------------------------------
// Against the stand-in

class PODefaultsForm : public POFixture {
 protected:
  // Reads the file back from the server, so the tests compare what was stored and not what the
  // form or PODefaults holds in memory.
  std::string ServerText() {
    std::string text;
    EXPECT_TRUE(link_->ReadServerConfig(kPODefaultsFile, text));
    return text;
  }
};

TEST_F(PODefaultsForm, OkWritesTheEditedDefaultsAndKeepsTheOthers) {
  ASSERT_TRUE(link_->WriteServerConfig(
      kPODefaultsFile,
      "CompanyName=Fruktlaget\r\nCompanyAdr=Vegen 1\r\nTlf=55 11 22 33\r\nExtraMsgFontSize=11\r\n"
      "OwnKey=keep me\r\n"));
  // AfterBind left PODefaults blank; this load brings the file's values into it before the form is
  // made.
  ASSERT_TRUE(po_.LoadDefaults());

  auto* form = new TPODefaultedit(nullptr, &po_);
  form->show();
  // The memo shows name and address as one text, with Qt's single newline where the file has a
  // carriage return and a newline.
  EXPECT_EQ(form->MFirma->toPlainText().toStdString(), "Fruktlaget\nVegen 1");
  EXPECT_EQ(form->ETlf->GetStr(), "55 11 22 33");
  EXPECT_EQ(form->ETxtFontSize->GetInt(), 11);

  form->MFirma->setPlainText("Eplelaget");  // one line: name and address alike
  // The delivery address is typed, a line at a time.
  form->MLevAdr->clear();
  // Key events go through the memo's own key handling, which setPlainText would bypass, so this
  // also shows that Return starts a new line here.
  QTest::keyClicks(form->MLevAdr, "Lageret");
  QTest::keyClick(form->MLevAdr, Qt::Key_Return);
  QTest::keyClicks(form->MLevAdr, "Kaia 3");
  QTest::keyClick(form->MLevAdr, Qt::Key_Return);
  QTest::keyClicks(form->MLevAdr, "5000 Bygd");
  EXPECT_EQ(form->MLevAdr->toPlainText().toStdString(), "Lageret\nKaia 3\n5000 Bygd");
  form->EEnhet->setText("Verkstad");
  form->cHidePrices->setChecked(true);
  // QPointer turns null if the form is destroyed, so the check below can be made whether OK hides
  // the form or deletes it.
  QPointer<TPODefaultedit> alive(form);
  QTest::mouseClick(form->BtnOK, Qt::LeftButton);
  testsupport::Settle();
  EXPECT_TRUE(alive.isNull() || !alive->isVisible()) << "OK closes the form";

  const TIniFile ini = TIniFile::CreateFromText(ServerText());
  EXPECT_EQ(ini.GetStr("CompanyName", ""), "Eplelaget");
  EXPECT_EQ(ini.GetStr("CompanyAdr", ""), "Eplelaget");
  EXPECT_EQ(ini.GetStr("DeliverToName", ""), "Lageret");
  // The first typed line became the name and the other two the address, with the memo's newlines
  // turned back into the file's line breaks.
  EXPECT_EQ(ini.GetStr("DeliverToAdr", ""), "Kaia 3\r\n5000 Bygd");
  EXPECT_EQ(ini.GetStr("Enhet", ""), "Verkstad");
  EXPECT_TRUE(ini.GetBool("HidePrices", false));
  EXPECT_EQ(ini.GetStr("Tlf", ""), "55 11 22 33") << "an unedited value is kept";
  EXPECT_EQ(ini.GetInt("ExtraMsgFontSize", 0), 11);
  EXPECT_EQ(ini.GetStr("OwnKey", ""), "keep me") << "a key the form does not know is kept";

  // A new order starts with them.
  TPORecord r;
  po_.InitRecord(&r);
  EXPECT_EQ(r.CompanyName.get(), "Eplelaget");
  EXPECT_EQ(r.DeliverToAdr.get(), "Kaia 3\r\n5000 Bygd");
  EXPECT_EQ(r.Enhet.get(), "Verkstad");
  // The flag and the text size change form on the way: true is stored as 1 in the record, and
  // ExtraMsgFontSize 11 arrives as InfoFontSize.
  EXPECT_EQ(r.HidePrices, 1);
  EXPECT_EQ(r.InfoFontSize, 11);
}

TEST_F(PODefaultsForm, ABadTextSizeIsRefusedWithAMessageAndNothingIsSaved) {
  const std::string before = "CompanyName=Fruktlaget\r\nExtraMsgFontSize=11\r\n";
  ASSERT_TRUE(link_->WriteServerConfig(kPODefaultsFile, before));
  ASSERT_TRUE(po_.LoadDefaults());
  auto* form = new TPODefaultedit(nullptr, &po_);
  form->show();
  // A valid edit is made beside the bad one, so a save that took over some fields before refusing
  // would show up as "Anna".
  form->MFirma->setPlainText("Anna");
  form->ETxtFontSize->setText("tolv");
  std::string message;
  // The handler has to be in place before the click, because the modal message holds up the click
  // until it is answered.
  testsupport::WhenModal<TMessageForm>([&](TMessageForm* m) {
    message = testsupport::DialogText(m);
    m->done(mrOk);
  });
  QTest::mouseClick(form->BtnOK, Qt::LeftButton);
  testsupport::Settle();
  EXPECT_NE(message.find("whole number"), std::string::npos) << message;
  EXPECT_TRUE(form->isVisible()) << "the form stays open";
  EXPECT_EQ(ServerText(), before);
  EXPECT_EQ(PODefaults.CompanyName, "Fruktlaget");
}

TEST_F(PODefaultsForm, MissingFileGivesBlankDefaultsAndTheOrganisationNumberIsKept) {
  // The organisation numbers are set before the load, which must blank the file's fields without
  // touching these two.
  SetPODefaultsOrganisation("NO 999 888 777 MVA", "999888777");
  PODefaults.CompanyName = "stale";
  // Either result of LoadDefaults is accepted for a missing file; the line fails only if it
  // returns true and leaves a company name. The call stands first in the condition, so it has run
  // before the name is looked at.
  EXPECT_FALSE(po_.LoadDefaults() && !PODefaults.CompanyName.empty());
  EXPECT_EQ(PODefaults.CompanyName, "");
  EXPECT_FALSE(PODefaults.HidePrices);
  EXPECT_EQ(PODefaults.OrgNr, "NO 999 888 777 MVA") << "the system settings' number is not in the file";
  EXPECT_EQ(PODefaults.OrgVat, "999888777");
}

}  // namespace
