// The delivery label screen against a real StandInServer: the layouts
// offered follow the delivery's groups (without the sub group when that
// gives none), "Skriv" prints the chosen layout on the chosen printer with
// the delivery's number as lot, the variable texts and the price group,
// "Forhåndsvis" shows one label, the choices are remembered for the next
// opening, and a silo movement prints the movement's kg.

#include <QComboBox>

#include <algorithm>

#include "LabelPrintFixture.h"
#include "records/deliveries/SiloInnUtRecord.h"
#include "labels/PrintEtikettForLevering.h"
#include "platform/printkit/AllBox.h"
#include "testsupport/MessageDialogs.h"
#include "testsupport/PrintingSystem.h"
#include "testsupport/SaveDialog.h"
#include "ui/forms/Myedits.h"

using namespace labelprint;

namespace {

// Adds nothing to the fixture but a suite name of its own. A new fixture object is made for each
// test, so jobs_ starts empty and the job indexes below count from 0.
class LabelPrintDelivery : public LabelPrintFixture {};

// Compares whole items, so a title that merely contains Text does not count. Offered has already
// trimmed the items, so padding plays no part.
bool Contains(const std::vector<std::string>& Items, const std::string& Text) {
  return std::find(Items.begin(), Items.end(), Text) != Items.end();
}

}  // namespace

TEST_F(LabelPrintDelivery, PrintsTheChosenLayoutAndRemembersLayoutAndPrinter) {
  // AddLayout places these fields at x 3 and y 5, 13, 21, 29 and 37 and sets the position of the
  // others to -1. The prefixes are needed to tell the fields apart in the page text, since
  // delivery number and lot both print 1234.
  const std::int32_t aroma = AddLayout("Aroma kasse", "SS1", "EPLE", "AROMA",
                                       {{9, "Lev: "}, {7, "Lot: "}, {10, "Pris: "}, {55, "V1: "},
                                        {56, "V2: "}});
  AddLayout("Gravenstein kasse", "SS1", "EPLE", "GRAVENSTEIN", {{9, "G: "}});
  AddLayout("Pære kasse", "SS1", "PÆRE", "", {{9, "P: "}});
  const std::int32_t fp = AddDelivery(1234, "SS1", "EPLE", "AROMA");

  // The 3 becomes the label count in EAnt. The three empty codes at the end leave the groups to
  // the delivery, here EPLE and AROMA.
  auto* form = new TPrintEtikettForLevering(nullptr, "Tekst en", "Tekst to", 3, fp, "", "", "");
  EXPECT_EQ(form->Levering.LeveringNr, 1234);
  // Only the layouts of the delivery's groups are offered.
  const auto offered = Offered(form->DBLookupEtikett);
  EXPECT_TRUE(Contains(offered, "Aroma kasse"));
  EXPECT_FALSE(Contains(offered, "Gravenstein kasse"));
  EXPECT_FALSE(Contains(offered, "Pære kasse"));

  // Nothing is printed before a layout is chosen.
  ASSERT_TRUE(ClickButton(form, "BtnPrint"));
  EXPECT_TRUE(jobs_.empty());

  ASSERT_TRUE(Pick(form->DBLookupEtikett, "Aroma kasse"));
  // Index 1 is "Etikett B" in the fixture's printer list. ChoosePrinter looks it up by item data,
  // not by row, and emits activated itself because Qt does not do so when code changes the index.
  ChoosePrinter(form->PrinterCombo, 1);
  form->ComboPrisGr->setEditText("40-50 mm");
  EXPECT_EQ(form->EAnt->GetInt(), 3);
  ASSERT_TRUE(ClickButton(form, "BtnPrint"));
  ASSERT_EQ(jobs_.size(), 1u);
  EXPECT_EQ(jobs_[0].PrinterIndex, 1);
  // Three labels are one job with three copies, not three jobs. The fixture's sink renders that
  // job to a PDF, where each copy becomes a page.
  EXPECT_EQ(jobs_[0].Copies, 3);
  EXPECT_EQ(jobs_[0].LotText, "1234");
  const auto pages = Pages(jobs_[0].Pdf);
  ASSERT_EQ(pages.size(), 3u);
  for (const auto& page : pages) {
    EXPECT_TRUE(Has(page, "Lev: 1234")) << page;
    EXPECT_TRUE(Has(page, "Lot: 1234")) << page;
    EXPECT_TRUE(Has(page, "Pris: 40-50 mm")) << page;
    EXPECT_TRUE(Has(page, "V1: Tekst en")) << page;
    EXPECT_TRUE(Has(page, "V2: Tekst to")) << page;
  }

  // The preview shows one label and sends nothing to the printer.
  ASSERT_TRUE(ClickButton(form, "BtnPreview"));
  EXPECT_EQ(jobs_.size(), 1u);
  // The preview is found as a child of the form, so its document must be saved before the form is
  // deleted. It has one page although EAnt still holds 3.
  const auto previews = form->findChildren<TPrint*>();
  ASSERT_FALSE(previews.empty());
  TPrint* preview = previews.back();
  EXPECT_EQ(preview->Document->PageCount(), 1);
  const std::string pdf = work_.file("preview.pdf");
  ASSERT_TRUE(preview->Document->SavePdf(QString::fromStdString(pdf)));
  EXPECT_TRUE(Has(PdfText(pdf), "Lev: 1234"));
  delete form;
  Settle();

  // The next opening, for another delivery, starts with the same choices.
  const std::int32_t other = AddDelivery(1300, "SS1", "EPLE", "AROMA");
  auto* again = new TPrintEtikettForLevering(nullptr, "", "", 1, other, "", "", "");
  // The fixture clears LastLabelChoice before each test, so the choice found here is not left over
  // there by an earlier test.
  EXPECT_EQ(again->DBLookupEtikett->SelectedFp(), aroma);
  EXPECT_EQ(LabelPrinterComboIndex(again->PrinterCombo), 1);
  // No layout is picked on this form. The first form sent nothing in that state, so a second job
  // shows that the remembered layout counts as a real choice.
  ASSERT_TRUE(ClickButton(again, "BtnPrint"));
  ASSERT_EQ(jobs_.size(), 2u);
  EXPECT_EQ(jobs_[1].PrinterIndex, 1);
  EXPECT_TRUE(Has(PdfText(jobs_[1].Pdf), "Lev: 1300"));
  delete again;
}

// The delivery is EPLE and AROMA, but no layout has that pair. The search then drops the sub group
// and finds the Gravenstein layout through EPLE alone, while the PÆRE layout stays out because the
// main group still has to match.
TEST_F(LabelPrintDelivery, WithoutALayoutForTheSubGroupTheMainGroupsLayoutsAreOffered) {
  AddLayout("Gravenstein kasse", "SS1", "EPLE", "GRAVENSTEIN", {{9, "G: "}});
  AddLayout("Pære kasse", "SS1", "PÆRE", "", {{9, "P: "}});
  const std::int32_t fp = AddDelivery(77, "SS1", "EPLE", "AROMA");
  auto* form = new TPrintEtikettForLevering(nullptr, "", "", 1, fp, "", "", "");
  const auto offered = Offered(form->DBLookupEtikett);
  EXPECT_TRUE(Contains(offered, "Gravenstein kasse"));
  EXPECT_FALSE(Contains(offered, "Pære kasse"));
  delete form;

  // Codes given by the caller win over the delivery's.
  auto* pears = new TPrintEtikettForLevering(nullptr, "", "", 1, fp, "", "PÆRE", "");
  const auto forPears = Offered(pears->DBLookupEtikett);
  EXPECT_TRUE(Contains(forPears, "Pære kasse"));
  EXPECT_FALSE(Contains(forPears, "Gravenstein kasse"));
  delete pears;
}

TEST_F(LabelPrintDelivery, ASiloMovementPrintsOneLabelWithTheMovementsKg) {
  AddLayout("Silo", "SS1", "EPLE", "", {{9, "Lev: "}, {58, "Kg: "}});
  const std::int32_t fp = AddDelivery(555, "SS1", "EPLE", "AROMA");
  // The delivery itself was weighed at 300 kg.
  TLeveringRecord lev;
  // The stored record is read back and changed, so the write keeps the number and groups that
  // AddDelivery gave it.
  ASSERT_TRUE(levering_.GetRecord(fp, &lev));
  // AddDelivery leaves the weighed kg at 0. A weight that differs from the movement's 120 is
  // needed to tell which of the two records the label took its kg from.
  lev.KgVegd = 300;
  ASSERT_TRUE(levering_.WriteRecord(&lev));
  TSiloInnUtRecord movement;
  silo_.InitRecord(&movement);
  movement.LeveringFp = fp;
  movement.KgIgjen = 120;
  // The form is given only the movement's record number, so the movement must be written before
  // the form is made. LeveringFp is its link to the delivery, from which the label gets 555.
  ASSERT_TRUE(silo_.WriteRecord(&movement));

  auto* form = new TPrintEtikettForLevering(nullptr, "", "", movement.Header.RecNo);
  EXPECT_EQ(form->EAnt->GetInt(), 1);
  ASSERT_TRUE(Pick(form->DBLookupEtikett, "Silo"));
  ASSERT_TRUE(ClickButton(form, "BtnPrint"));
  ASSERT_EQ(jobs_.size(), 1u);
  const std::string text = PdfText(jobs_[0].Pdf);
  EXPECT_EQ(PdfPages(jobs_[0].Pdf), 1);
  EXPECT_TRUE(Has(text, "Lev: 555")) << text;
  EXPECT_TRUE(Has(text, "Kg: 120")) << text;
  // Neither 555 nor 120 contains these digits, so finding them would mean that the delivery's
  // weight had been printed.
  EXPECT_FALSE(Has(text, "300")) << text;
  delete form;
}

// ---- the delivery note and the crate labels of the label screen ------------------

#include <QRegularExpression>

#include <cstdio>

#include "deliveries/print/LevVirtualdBView.h"
#include "foundation/entity/LoginProfile.h"
#include "labels/LeveringPrintLabels.h"
#include "testsupport/MessageDialogs.h"
#include "ui/print/PrintDialogs.h"

namespace {

// Tests the screen that prints a delivery's note and crate labels. The helpers save what the
// screen shows as PDF files in the work folder, and the tests then read text, words and barcodes
// back from those files.
class DeliveryNoteAndCrateLabels : public LabelPrintFixture {
 protected:
  void SetUp() override {
    LabelPrintFixture::SetUp();
    // The workstation's small labels are 84 x 34 mm.
    TPrint setup;
    LabelLayout small;
    small.Desc = "Liten";
    small.Width = 84;
    small.Height = 34;
    small.XOffset = small.YOffset = 0;
    small.FontSize = 9;
    setup.SetLabelSetup(1, small, true);
  }
  // MemberLogin is global and one test turns it on. TearDown also runs when an ASSERT ends a test
  // early, so later tests do not run as a member.
  void TearDown() override {
    LoginProfile.MemberLogin = false;
    LabelPrintFixture::TearDown();
  }

  // ASSERT macros cannot be used in a function that returns a value, so a failed read is reported
  // and the record is returned all the same.
  TLeveringRecord Stored(std::int32_t Fp) {
    TLeveringRecord r{};
    EXPECT_TRUE(levering_.GetRecord(Fp, &r));
    return r;
  }

  // The delivery note of the label screen, previewed, as a PDF file.
  std::string NotePdf(const TLeveringRecord& Delivery) {
    // The note is the kind the form opens with, so no kind is clicked before the preview.
    auto* form = new TLeveringPrintLabels(nullptr, Delivery);
    EXPECT_EQ(form->Kind(), TLeveringPrintLabels::KindTicket);
    EXPECT_TRUE(ClickButton(form, "BtnPreview"));
    // The counter is shared with LastLabelsPdf and rises with each file, so a test that makes
    // several PDFs does not overwrite an earlier one.
    const std::string pdf = work_.file("note" + std::to_string(++files_) + ".pdf");
    EXPECT_TRUE(form->TicketPrint() != nullptr &&
                form->TicketPrint()->Document->SavePdf(QString::fromStdString(pdf)));
    delete form;
    Settle();
    return pdf;
  }

  // Saves the document of the last print dialog. The form must still exist when this is called,
  // and unlike NotePdf this leaves deleting it to the caller.
  std::string LastLabelsPdf(TLeveringPrintLabels* Form) {
    const std::string pdf = work_.file("labels" + std::to_string(++files_) + ".pdf");
    EXPECT_TRUE(Form->LastDialog() != nullptr &&
                Form->LastDialog()->Print->Document->SavePdf(QString::fromStdString(pdf)));
    return pdf;
  }

  int files_ = 0;
};

// Pads to at least four digits, so 1 gives 0001 and 11 gives 0011. A longer number is not cut, and
// the buffer has room for any 32-bit int.
std::string Crate4(int N) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d", N);
  return text;
}

}  // namespace

TEST_F(DeliveryNoteAndCrateLabels, TheNoteShowsReceiptStoreAndComplaintOnlyWhenTheyApply) {
  const std::int32_t fp = AddDelivery(4321, "SS1", "EPLE", "AROMA", 12);
  TLeveringRecord r = Stored(fp);
  r.ReklamasjonKg = 20;
  r.ReklamasjonNr.set("RK-77");
  r.ReklamasjonNotat.set("Trykkskader");
  r.Kvalitet = 2;
  r.Okologisk = 1;
  ASSERT_TRUE(levering_.WriteRecord(&r));

  // Not received yet: no received row, no store table.
  const std::string before = NotePdf(Stored(fp));
  const std::string text = PdfText(before);
  // 4711 and the name are AddDelivery's defaults. The 250,00 kg is the estimated weight, as the
  // weighed one is 0, and the commas come from the fixture's number format.
  for (const char* part : {"FØLGEBREV", "4321", "4711", "Bonde, Berit", "AROMA", "12,0",
                           "250,00 kg", "Middels", "Reklamasjon", "RK-77", "Trykkskader"})
    EXPECT_TRUE(Has(text, part)) << part << "\n" << text;
  EXPECT_FALSE(Has(text, "Mottatt")) << text;
  EXPECT_FALSE(Has(text, "Lager")) << text;
  // The delivery's code as EAN-13.
  EXPECT_TRUE(Has(ReadBarcodes(before), "EAN-13:" + levering_.DeliveryCode(fp)))
      << ReadBarcodes(before) << " want " << levering_.DeliveryCode(fp);

  // Received into two store parts (the empty third is left out).
  r = Stored(fp);
  r.DatoInn = testsupport::DateTimeOf(2024, 6, 2, 14, 30);
  r.LagerRad[0].Rom.set("KJØL1");
  r.LagerRad[0].Posisjon = 3;
  r.LagerRad[0].Kasser = 8;
  r.LagerRad[0].Kommentar.set("Bak");
  r.LagerRad[1].Rom.set("KJØL2");
  r.LagerRad[1].Kasser = 4;
  // This part has a room name but no crates. The second part has no position or comment either and
  // is still printed, so the missing crates are what sets this one apart.
  r.LagerRad[2].Rom.set("TOM");
  ASSERT_TRUE(levering_.WriteRecord(&r));
  const std::string after = PdfText(NotePdf(Stored(fp)));
  for (const char* part : {"Mottatt", "02.06.2024 14:30", "Lager", "KJØL1", "8,0", "Bak", "KJØL2"})
    EXPECT_TRUE(Has(after, part)) << part << "\n" << after;
  EXPECT_FALSE(Has(after, "TOM")) << after;

  // A member's own login never sees the complaint.
  LoginProfile.MemberLogin = true;
  const std::string member = PdfText(NotePdf(Stored(fp)));
  // The received row must still be there, which shows that the note was printed as usual and that
  // only the complaint is missing.
  EXPECT_TRUE(Has(member, "Mottatt")) << member;
  for (const char* part : {"Reklamasjon", "RK-77", "Trykkskader"})
    EXPECT_FALSE(Has(member, part)) << part << "\n" << member;
}

TEST_F(DeliveryNoteAndCrateLabels, TheNotesHeaderNamesTheInstallationsCustomer) {
  const std::int32_t fp = AddDelivery(4322, "SS1", "EPLE", "AROMA", 5);
  // The placeholder of an installation that has not named itself.
  EXPECT_TRUE(Has(PdfText(NotePdf(Stored(fp)), 1), "Bedriften AS"));

  // The installation's settings name the cooperative, its second line after
  // the '#'; the start-up reads them.
  work_.write("CONFIG/Installation.cfg", "CustomerText=Demo Fruktlager#Fruktvegen 1, 5780 Kinsarvik\r\n");
  // The file has to be written before this call, which reads it. The text is split at the '#',
  // giving "Demo Fruktlager" and the street address as two lines.
  ASSERT_TRUE(LoadInstallationSettings());
  const std::string pdf = NotePdf(Stored(fp));
  const std::string page = PdfText(pdf, 1);
  EXPECT_FALSE(Has(page, "Bedriften AS")) << page;
  // Both lines in the header, above the title.
  const std::vector<Word> words = PdfWords(pdf, 1);
  // FindWord looks for single words, so the last word of each header line stands for its line.
  const Word* name = FindWord(words, "Fruktlager");
  const Word* street = FindWord(words, "Kinsarvik");
  const Word* title = FindWord(words, "FØLGEBREV");
  ASSERT_TRUE(name != nullptr && street != nullptr && title != nullptr) << page;
  // The y values grow down the page, so a smaller y2 means higher up: name, then street, then
  // title.
  EXPECT_LT(name->y2, street->y2);
  EXPECT_LT(street->y2, title->y2);
  EXPECT_TRUE(Has(page, "Demo Fruktlager")) << page;
  EXPECT_TRUE(Has(page, "Fruktvegen 1, 5780 Kinsarvik")) << page;
  // The loaded name reaches the note without being passed to the form, so it is shared state. The
  // test ends by going back to the defaults.
  SetVersionDefaults();
}

TEST_F(DeliveryNoteAndCrateLabels, SmallLabelsCarryTheCrateCodeAfterTheirNumberLabel) {
  const std::int32_t fp = AddDelivery(5150, "SS1", "EPLE", "AROMA", 10.5);
  auto* form = new TLeveringPrintLabels(nullptr, Stored(fp));
  form->RKind[TLeveringPrintLabels::KindSmall]->click();
  EXPECT_EQ(form->ETo->GetInt(), 11) << "10.5 crates give 11 labels";
  form->CExtraLabel->click();
  // The range limits which crates are printed but not the total, so the labels read 1/11, 2/11 and
  // 3/11.
  form->EFrom->setText("1");
  form->ETo->setText("3");
  {
    // The small labels go to the label printer only; this machine has none,
    // and the labels stay in the print dialog's document.
    testsupport::MessageAnswerer noPrinter;
    EXPECT_TRUE(ClickButton(form, "BtnPrint"));
  }
  const std::string pdf = LastLabelsPdf(form);
  ASSERT_EQ(PdfPages(pdf), 6) << "a number label before each of three crate labels";
  const std::string code = levering_.DeliveryCode(fp);
  // Crate n has its number label on page 2n - 1 and its crate label on page 2n, so crate 2 is on
  // pages 3 and 4.
  for (int n = 1; n <= 3; ++n) {
    const std::string number = PdfText(pdf, 2 * n - 1);
    EXPECT_TRUE(Has(number, "5150")) << number;
    EXPECT_FALSE(Has(number, "AROMA")) << number;
    EXPECT_TRUE(ReadBarcodes(pdf, 2 * n - 1).empty());
    const std::string crate = PdfText(pdf, 2 * n);
    EXPECT_TRUE(Has(crate, std::to_string(n) + "/11")) << crate;
    EXPECT_TRUE(Has(crate, "AROMA")) << crate;
    const std::string bars = ReadBarcodes(pdf, 2 * n);
    // The crate code is the delivery's code, then 92, then the crate number in four digits, so
    // crate 3 ends in 920003.
    EXPECT_TRUE(Has(bars, code + "92" + Crate4(n))) << bars << " want " << code << "92" << Crate4(n);
  }
  delete form;
}

TEST_F(DeliveryNoteAndCrateLabels, BigLabelsAndA4PagesCarryTheCrateCode) {
  const std::int32_t fp = AddDelivery(6006, "SS1", "EPLE", "AROMA", 10.5);
  auto* form = new TLeveringPrintLabels(nullptr, Stored(fp));
  form->RKind[TLeveringPrintLabels::KindA4Crate]->click();
  form->EFrom->setText("10");
  form->ETo->setText("11");
  ASSERT_TRUE(ClickButton(form, "BtnPreview"));
  const std::string pdf = LastLabelsPdf(form);
  ASSERT_EQ(PdfPages(pdf), 2);
  const std::string code = levering_.DeliveryCode(fp);
  for (int n = 10; n <= 11; ++n) {
    // Printing starts at crate 10, so crate 10 is on page 1 and crate 11 on page 2.
    const std::string page = PdfText(pdf, n - 9);
    EXPECT_TRUE(Has(page, "Kasse: " + std::to_string(n) + "/11")) << page;
    EXPECT_TRUE(Has(page, "Nr: 6006")) << page;
    EXPECT_TRUE(Has(ReadBarcodes(pdf, n - 9), code + "92" + Crate4(n))) << ReadBarcodes(pdf, n - 9);
  }
  ASSERT_NE(form->LabelView(), nullptr);
  std::string caption;
  form->LabelView()->FullPrintCaption(2, caption);
  EXPECT_EQ(caption, "A4 page for each box");
  delete form;
}

// Needs no server: the delivery is built in memory and the table number is set by hand instead of
// by binding the table.
TEST(LevVirtualdBView, LabelCodesCountAndTexts) {
  TLevVirtualdBView view(nullptr);
  view.TableNo = 7;
  TLeveringRecord delivery{};
  delivery.Header.RecNo = 4242;
  delivery.AntKasser = 10.5;
  delivery.LeveringNr = 88;
  delivery.MedlemNr = 4711;
  delivery.Undergruppe.set("AROMA");
  delivery.ProdusentNavn.set("Bonde, Berit");
  view.LabelText = "Storkasse";
  // The view now serves one record for each crate. Its RecNo is the crate number from 1 to 11, and
  // LinkKey3 leads back to the delivery, 4242.
  view.SetLabels(delivery, 11);
  ASSERT_EQ(view.LabelCount(), 11);
  struct Case {
    std::int32_t n;
    const char* tail;
  };
  for (const Case c : {Case{1, "920001"}, Case{11, "920011"}}) {
    TLeveringRecord label{};
    ASSERT_TRUE(view.GetRecord(c.n, &label));
    EXPECT_EQ(label.Header.RecNo, c.n);
    EXPECT_EQ(label.Header.LinkKey3, 4242);
    EXPECT_EQ(view.TotalOf(label), 11);
    const std::string code = view.CrateLabelCode(label);
    EXPECT_EQ(code.substr(code.size() - 6), c.tail) << code;
  }
  // A crate number above 9999 keeps all its digits.
  TLeveringRecord big = delivery;
  // The crate number is taken from RecNo, so it is set directly on a copy, far beyond the 11
  // labels. Four digits is a minimum width, so the tail is seven characters here instead of six.
  big.Header.RecNo = 12345;
  const std::string code = view.CrateLabelCode(big);
  EXPECT_EQ(code.substr(code.size() - 7), "9212345");
  // In pallet mode the total comes from PalletCount, so the same view now answers 3 instead of 11.
  view.PalletMode = true;
  view.PalletCount = 3;
  EXPECT_EQ(view.TotalOf(big), 3);
  std::string title, body;
  ASSERT_TRUE(view.GetLabelTexts(&big, title, body));
  EXPECT_EQ(title, "AROMA");
  EXPECT_TRUE(Has(body, "Med.Nr: 4711\r\nKasse : Storkasse\r\nLev.Nr: 88")) << body;
}

TEST_F(LabelPrintDelivery, SkrivWithoutAPrinterSaysWhyKeepsTheChoicesAndOffersAPdf) {
  if (!TAllBox::PrinterNames().isEmpty()) GTEST_SKIP() << "this workstation has printers";
  testsupport::NoPrintingSystem cups(work_.path());
  // The workstation's own printers and printing: there are none.
  LabelPrinterNameSource().Reset();
  // Without this the job would go to the fixture's sink and be printed as a PDF, and no message
  // would appear.
  LabelPrinterSink().Reset();
  AddLayout("Aroma kasse", "SS1", "EPLE", "AROMA", {{9, "Lev: "}, {10, "Pris: "}});
  const std::int32_t fp = AddDelivery(1234, "SS1", "EPLE", "AROMA");
  auto* form = new TPrintEtikettForLevering(nullptr, "", "", 2, fp, "", "", "");
  // The form must be shown, since the checks below that it is still visible would fail for a form
  // that never was.
  form->show();
  Settle();
  ASSERT_TRUE(Pick(form->DBLookupEtikett, "Aroma kasse"));
  form->ComboPrisGr->setEditText("40-50 mm");

  // "Skriv" says why, in bokmål; "Avbryt" leaves the screen as it was.
  std::string told;
  // The answer is prepared before the click, because the message comes up while the click is being
  // handled and the test could not answer it afterwards.
  testsupport::AnswerMessage(mrCancel, &told);
  ASSERT_TRUE(ClickButton(form, "BtnPrint"));
  EXPECT_TRUE(Has(told, "Kunne ikke skrive ut \"Aroma kasse\"")) << told;
  EXPECT_TRUE(Has(told, "Utskriftssystemet (CUPS) svarer ikke på denne maskinen")) << told;
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(TrimText(form->DBLookupEtikett->Text()), "Aroma kasse");
  EXPECT_EQ(form->EAnt->GetInt(), 2);
  EXPECT_EQ(form->ComboPrisGr->currentText().toStdString(), "40-50 mm");

  // "Lagre som PDF" writes the two labels where the user says.
  const std::string pdf = work_.file("etiketter.pdf");
  // Two dialogs follow one click: mrNo picks the PDF choice in the message, and the save dialog
  // then gets the path. Both answers must be ready beforehand.
  testsupport::AnswerMessage(mrNo);
  testsupport::AnswerSaveDialog(pdf);
  ASSERT_TRUE(ClickButton(form, "BtnPrint"));
  const auto pages = Pages(pdf);
  ASSERT_EQ(pages.size(), 2u);
  for (const auto& page : pages) {
    EXPECT_TRUE(Has(page, "Lev: 1234")) << page;
    EXPECT_TRUE(Has(page, "Pris: 40-50 mm")) << page;
  }
  EXPECT_TRUE(form->isVisible());
  delete form;
  Settle();
}

TEST_F(DeliveryNoteAndCrateLabels, SkrivOfTheNoteWithoutAPrinterSaysWhyAndOffersThePreview) {
  if (!TAllBox::PrinterNames().isEmpty()) GTEST_SKIP() << "this workstation has printers";
  testsupport::NoPrintingSystem cups(work_.path());
  LabelPrinterNameSource().Reset();
  const std::int32_t fp = AddDelivery(4400, "SS1", "EPLE", "AROMA", 6);
  auto* form = new TLeveringPrintLabels(nullptr, Stored(fp));
  ASSERT_EQ(form->Kind(), TLeveringPrintLabels::KindTicket);
  std::string told;
  // mrYes picks the preview here. In the message of the label form, mrCancel leaves the screen
  // alone and mrNo saves a PDF.
  testsupport::AnswerMessage(mrYes, &told);
  ASSERT_TRUE(ClickButton(form, "BtnPrint"));
  EXPECT_TRUE(Has(told, "Kunne ikke skrive ut")) << told;
  EXPECT_TRUE(Has(told, "Utskriftssystemet (CUPS) svarer ikke på denne maskinen")) << told;
  // "Forhåndsvisning": the note in the preview.
  ASSERT_NE(form->TicketPrint(), nullptr);
  EXPECT_TRUE(form->TicketPrint()->isVisible());
  const std::string pdf = work_.file("note-preview.pdf");
  // A visible window alone would not show what is in it, so the document is saved and searched for
  // the delivery's number.
  ASSERT_TRUE(form->TicketPrint()->Document->SavePdf(QString::fromStdString(pdf)));
  EXPECT_TRUE(Has(PdfText(pdf), "4400"));
  delete form;
  Settle();
}
