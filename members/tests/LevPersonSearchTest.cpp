// The search of suppliers and contact persons (the menu's "Søk" of each)
// against a real StandInServer: the search dialog, the overview of what was
// found and the chosen record's edit form; a search that finds nothing says
// so and asks again. And the printouts of a firm and of a person, read back
// from their PDF.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/entity/RecordText.h"
#include "foundation/lib/MyLan.h"
#include "members/LevForms.h"
#include "members/MyLev.h"
#include "members/MyPerson.h"
#include "members/PersonForms.h"
#include "records/members/LevRecord.h"
#include "records/members/PersonRecord.h"
#include "members/tests/SupplierFixture.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/PdfTools.h"
#include "testsupport/ViewLines.h"
#include "ui/forms/SmallDialogs.h"
#include "ui/forms/udBForm.h"
#include "ui/grid/MyView.h"
#include "ui/print/PrintDialogs.h"

namespace {

using pdftest::Has;
using pdftest::PdfText;
using testsupport::OpenWindows;
using testsupport::Settle;
using testsupport::WhenModal;

// The supplier fixture with the overview forms and print dialogs installed.
class LevPersonSearch : public suppliertest::SupplierFixture {
 protected:
  // The base class goes first because the forms are installed on top of a bound fixture. A fatal
  // failure there only returns from the base method, so it is asked for here before going on.
  void AfterBind() override {
    SupplierFixture::AfterBind();
    if (HasFatalFailure()) return;
    InstallOverviewForms();
    InstallPrintDialogs();
  }

  // The print interface is a static setting of TdbView and would outlast this fixture, so it is
  // taken away before the base closes down.
  void BeforeClose() override {
    TdbView::SetPrintUi(nullptr);
    SupplierFixture::BeforeClose();
  }

  // The address may hold several lines and is set as a text with SetZText, unlike the short name
  // field.
  std::int32_t AddFirm(const std::string& name, const std::string& address) {
    TLevRecord r;
    lev_.InitRecord(&r);
    r.Name.set(name);
    SetZText(r.Address, address);
    EXPECT_TRUE(lev_.WriteRecord(&r));
    return r.Header.RecNo;
  }

  // Only the link key points to the firm; the person's own copy of the firm name is left as
  // InitRecord made it.
  std::int32_t AddPerson(const std::string& first, const std::string& last, std::int32_t firm) {
    auto r = std::make_unique<TPersonRecord>();
    person_.InitRecord(r.get());
    r->FirstName.set(first);
    r->LastName.set(last);
    r->Header.LinkKey1 = firm;
    EXPECT_TRUE(person_.WriteRecord(r.get()));
    return r->Header.RecNo;
  }

  // Runs the table's search (as the menu item does) answering the dialog
  // with Text; the dialog's caption as it was shown.
  std::string Search(TdbView& table, const std::string& text, bool cancelWhenAskedAgain) {
    std::string caption;
    // Must be set up before table.Search, which does not return while the dialog is open. The
    // handler runs inside that call, so it may write to the local caption by reference.
    WhenModal<TSearchDlg>([&, text, cancelWhenAskedAgain](TSearchDlg* d) {
      caption = d->windowTitle().toStdString();
      // Selects what the field may already hold, so that the typed text replaces it.
      d->ESeekStr->selectAll();
      QTest::keyClicks(d->ESeekStr, QString::fromStdString(text));
      if (cancelWhenAskedAgain)
        WhenModal<TSearchDlg>([&](TSearchDlg* again) {
          // Runs for the second dialog, which appears when nothing was found. It is set up before
          // the first dialog's OK is clicked, since the search goes straight on from there. Its
          // click ends the asking; otherwise the search would keep waiting for an answer.
          askedAgain_ = again->windowTitle().toStdString();
          QTest::mouseClick(again->MyButton2, Qt::LeftButton);
        });
      QTest::mouseClick(d->BtnOK, Qt::LeftButton);
    });
    table.Search(nullptr, 50, 50, "", false, 0);
    Settle();
    return caption;
  }

  // The overview of a table's records that is open; null when none is.
  TdBForm* FoundOverview(TdbView& table) {
    // Compares the table by address, so an open overview of persons is not taken for one of firms.
    // The first match is returned.
    for (TdBForm* f : OpenWindows<TdBForm>())
      if (f->Table() == &table) return f;
    return nullptr;
  }

  // Caption of the second search dialog; stays empty when the search did not ask again.
  std::string askedAgain_;
};

// Of the three firms only one has "Frukt" in its name, and not at the start; "Agder Gjødsel"
// shares just the first word. So one line must come up, and it must carry that firm's record
// number.
TEST_F(LevPersonSearch, TheSupplierSearchShowsTheFirmsFoundAndOpensTheChosenOne) {
  const std::int32_t agder = AddFirm("Agder Frukt AS", "Postboks 7\n4601 Kristiansand");
  AddFirm("Bergen Emballasje", "Kaien 2");
  AddFirm("Agder Gjødsel", "Vegen 1");

  EXPECT_EQ(Search(lev_, "Frukt", false), "Search for Suppliers");
  TdBForm* found = FoundOverview(lev_);
  ASSERT_NE(found, nullptr) << "the firms found are shown";
  EXPECT_EQ(found->windowTitle().toStdString(), "Search for Frukt");
  ASSERT_EQ(found->View->LineCount(), 1);
  EXPECT_EQ(found->View->LineFp(0), agder);

  // The line is picked by record number and not by its position in the overview.
  testsupport::DoubleClickLine(*found->View, agder);
  Settle();
  std::vector<TLevEdit*> forms = OpenWindows<TLevEdit>();
  ASSERT_EQ(forms.size(), 1u) << "the chosen firm's edit form";
  EXPECT_EQ(forms[0]->EName->GetStr(), "Agder Frukt AS");
}

// The search is typed in lower case and must still find "Nordmann". Per Hansen belongs to the same
// firm and must stay out, so the match is on the person and not on the firm.
TEST_F(LevPersonSearch, APersonSearchFindsThePersonAndOpensItsForm) {
  const std::int32_t firm = AddFirm("Agder Frukt AS", "");
  const std::int32_t kari = AddPerson("Kari", "Nordmann", firm);
  AddPerson("Per", "Hansen", firm);

  EXPECT_EQ(Search(person_, "nordmann", false), "Search for Persons");
  TdBForm* found = FoundOverview(person_);
  ASSERT_NE(found, nullptr);
  ASSERT_EQ(found->View->LineCount(), 1);
  EXPECT_EQ(found->View->LineFp(0), kari);
  testsupport::DoubleClickLine(*found->View, kari);
  Settle();
  std::vector<TPersonEdit*> forms = OpenWindows<TPersonEdit>();
  ASSERT_EQ(forms.size(), 1u);
  EXPECT_EQ(forms[0]->EFornavn->GetStr(), "Kari");
}

TEST_F(LevPersonSearch, ASearchThatFindsNothingSaysSoAndAsksAgain) {
  AddFirm("Agder Frukt AS", "");
  // No stored name contains this text. With true as the last argument the repeated dialog is
  // cancelled; the returned caption, that of the first dialog, is not needed.
  Search(lev_, "Zzz", true);
  EXPECT_EQ(askedAgain_, "No Suppliers found");
  EXPECT_EQ(FoundOverview(lev_), nullptr) << "no empty overview is left open";
}

// ---------------------------------------------------------------------------
// Printouts

TEST_F(LevPersonSearch, TheFirmsPrintoutHoldsItsLabelsValuesAndFlags) {
  // The record is filled in memory and never written to the table: the printout is made from the
  // bytes passed in.
  TLevRecord r;
  lev_.InitRecord(&r);
  r.Name.set("Agder Frukt AS");
  SetZText(r.Address, "Postboks 7\r\n4601 Kristiansand");
  r.OrgNo.set("987654321");
  r.Phone.set("38001122");
  r.Mobile.set("91234567");
  r.EMail.set("post@agderfrukt.no");
  r.Web.set("agderfrukt.no");
  r.CustomerNo.set("K-4411");
  r.GreenApproved = 1;
  r.IsSupplier = 1;
  r.DeliversFuel = 1;
  SetZText(r.Products, "Kasser og paller");
  SetZText(r.Remark, "Leverer kun på tysdagar");
  std::string file = "Leverandor";
  ASSERT_TRUE(lev_.PrintRecordToPdf(nullptr, "Leverandør", file, &r, false));
  const std::string text = PdfText(file);
  // Labels and values are looked for one by one, so the order and layout on the page do not
  // matter. The two address lines are separate entries because they are printed apart. A miss
  // shows the whole text that was read.
  for (const char* part :
       {"Name", "Agder Frukt AS", "Address", "Postboks 7", "4601 Kristiansand", "Organisation no",
        "987654321", "Telephone", "38001122", "Mobile", "91234567", "post@agderfrukt.no", "WEB",
        "agderfrukt.no", "Customer no.", "K-4411", "Green approval", "Approved vendor", "Customer",
        "Supplier", "Fuel vendor", "Products", "Kasser og paller", "Note",
        "Leverer kun på tysdagar"})
    EXPECT_TRUE(Has(text, part)) << part << " in\n" << text;
}

TEST_F(LevPersonSearch, ThePersonsPrintoutHoldsItsLabelsAndValues) {
  // As with the firm, the record goes to the printer without being stored.
  auto r = std::make_unique<TPersonRecord>();
  person_.InitRecord(r.get());
  r->FirstName.set("Kari");
  r->LastName.set("Nordmann");
  SetZText(r->Address, "Storgata 1\r\n0155 Oslo");
  r->Country.set("NO");
  r->PrivatePhone.set("22001100");
  r->PrivateEMail.set("kari@heime.no");
  r->FirmName.set("Agder Frukt AS");
  r->Position.set("Innkjøpar");
  r->FirmPhone.set("38001123");
  r->Mobile.set("92345678");
  r->FirmEMail.set("kari@agderfrukt.no");
  SetZText(r->Note, "Ring før klokka ti");
  std::string file = "Person";
  ASSERT_TRUE(person_.PrintRecordToPdf(nullptr, "Person", file, r.get(), false));
  const std::string text = PdfText(file);
  // "Kari Nordmann" is looked for as one piece, although it comes from two fields: the printout
  // joins first and last name with a space.
  for (const char* part :
       {"Title", "Kari Nordmann", "Address", "Storgata 1", "0155 Oslo", "Country", "NO",
        "Private Telephone", "22001100", "Private EMail", "kari@heime.no", "Company",
        "Agder Frukt AS", "Position", "Innkjøpar", "38001123", "Mobile", "92345678",
        "Company EMail", "kari@agderfrukt.no", "Text", "Ring før klokka ti"})
    EXPECT_TRUE(Has(text, part)) << part << " in\n" << text;
}

}  // namespace
