// The freight letter against a real stand-in server: the print lines the
// server builds from lines, orders and pallets; the page read back from its
// PDF (cells, totals, pallet-type and crate rows, the comment, the footer and
// the signature boxes on the last page only); many lines flowing onto
// further pages; editing cells on the shown page; saving after output, which
// files the PDF in the archive and locks the waybill (or says that it could
// not); locked, sent and unlocked waybills.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QTest>

#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "archive/MyDoc.h"
#include "records/archive/DocRecord.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/WorkFolder.h"
#include "members/MyMedlem.h"
#include "records/members/MedlemRecord.h"
#include "orders/MyBestilling.h"
#include "records/orders/BestillingRecord.h"
#include "pallets/MyFraktBrev.h"
#include "pallets/MyPalle.h"
#include "pallets/MyPalleItem.h"
#include "records/pallets/FraktbrevPrintLineRecord.h"
#include "pallets/waybill/PrintFraktBrev.h"
#include "platform/printkit/AllBoxDisplay.h"
#include "pallets/tests/PrintFraktBrevFixture.h"
#include "testsupport/AdminSession.h"
#include "testsupport/MessageDialogs.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/PdfTools.h"
#include "testsupport/TestSupport.h"

using namespace pdftest;

namespace {
using PrintFraktBrev = PrintFraktBrevFixture;
}  // namespace

// Asks for the print lines of both waybill lines and compares them with the sums of the pallet
// loads. The second line has no crate and no order reference, which covers the empty cases.
TEST_F(PrintFraktBrev, TheServerBuildsEachLinesPrintLineFromItsPallets) {
  TwoLines();
  TFraktbrevPrintLine p{};
  ASSERT_TRUE(lines_.GetPrintLine(line1_, &p));
  EXPECT_EQ(p.VareNummer.get(), "1001");
  EXPECT_EQ(p.AntKasser, 60);
  EXPECT_DOUBLE_EQ(p.AntPaller, 1.5) << "a half pallet counts a half";
  EXPECT_DOUBLE_EQ(p.EuroTre, 1);
  EXPECT_DOUBLE_EQ(p.HalvTre, 1);
  EXPECT_DOUBLE_EQ(p.EuroPlast, 0);
  // Only the sum of the two weights is fixed, 60 boxes x 6 kg; how it is split between them is
  // left open.
  EXPECT_DOUBLE_EQ(p.Kg1 + p.Kg2, 360);
  EXPECT_DOUBLE_EQ(p.KgPrKasse, 6);
  EXPECT_DOUBLE_EQ(p.TempUt, 3.5);
  EXPECT_EQ(p.OrdreRef.get(), "PO-77");
  EXPECT_EQ(p.VareBeskrivelse.get(), "Epler Aroma 6 kg");
  EXPECT_EQ(p.KvantumTekst.get(), "360 kg");
  EXPECT_EQ(p.Kasser.get(), "60,IFCO 6410");
  EXPECT_EQ(p.VektPrKasseTekst.get(), "6 kg");
  // The unused bytes stay zero.
  const auto* bytes = reinterpret_cast<const unsigned char*>(&p);
  // These are byte offsets into the raw record, so a change to its members, their order or its
  // packing shifts what is being checked here.
  for (int i : {41, 42, 43, 44, 49, 56, 133}) EXPECT_EQ(bytes[i], 0) << i;

  ASSERT_TRUE(lines_.GetPrintLine(line2_, &p));
  EXPECT_DOUBLE_EQ(p.AntPaller, 1);
  EXPECT_DOUBLE_EQ(p.EuroPlast, 1);
  EXPECT_DOUBLE_EQ(p.Kg1 + p.Kg2, 375);
  EXPECT_EQ(p.VektPrKasseTekst.get(), "12,5 kg");
  EXPECT_EQ(p.Kasser.get(), "");
  EXPECT_FALSE(FetchFraktbrevPrintLine(999999, p)) << "a line that is not there";
  EXPECT_TRUE(FetchFraktbrevPrintLine(line2_, p));
}

TEST_F(PrintFraktBrev, ThePdfShowsTheCellsTotalsCratesCommentFooterAndSignatures) {
  TFraktBrevRecord r = TwoLines();
  const std::string pdf = PdfOf("fraktbrev.pdf");
  // The waybill is neither sent nor unlocked, which is why the draft heading is expected. The
  // relative name must match the one given to PdfOf above.
  ASSERT_TRUE(waybills_.PrintFraktBrevPdf(nullptr, r, "", false, "TMP\\fraktbrev.pdf"));
  Keep(pdf);
  ASSERT_EQ(PdfPages(pdf), 1);
  const std::string text = PdfText(pdf, 1);
  for (const char* part :
       {"(CONSIGNMENT PREVIEW)", "5120", "03.06.2024", "Fruktkjeden AS", "Havneveien 3, Bygg B", "0150", "Oslo",
        "Brimvalden Fruktlager", "Terminal Alnabru", "Fjordfrakt", "VareNummer", "Kvantum", "1001", "PO-77",
        "Epler Aroma 6 kg", "1,5", "360 kg", "3,5", "1002", "Pærer Conference", "12,5", "375 kg",
        // the crates, the pallet types and the totals
        "IFCO 6410", "Europallet wood", "Europallet plastic", "1/2 Europallet wood", "800 kg", "2,5",
        "Ring sjåføren før levering", "Brimvalden v3.14", "Sendersted", "Utleveringssted", "Godset motatt",
        "Datostempel/Besaltstempel/Sign", "Dato / Kvittering fullt navn", "Transportvilkår:",
        "Transportøren har begrenset erstatningsansvar"})
    EXPECT_TRUE(Has(text, part)) << part << "\n" << text;
  // A weight per box over five characters prints up to its first blank.
  EXPECT_FALSE(Has(text, "12,5 kg")) << text;
  // "6 kg" has four characters and stays whole, while "12,5 kg" has seven and is cut to "12,5".
  EXPECT_EQ(FraktBrevWeightPerBoxText("6 kg"), "6 kg");
  // Pallet counts are rounded for print: 0.004 comes to nothing and gives an empty text, not "0",
  // and 2.04 loses its decimals.
  EXPECT_EQ(FraktBrevPalletsText(0.004), "");
  EXPECT_EQ(FraktBrevPalletsText(2.04), "2");
}

TEST_F(PrintFraktBrev, ManyLinesFlowOntoFurtherPagesWithTheFootOnTheLastOnly) {
  TFraktBrevRecord r = Waybill(6001);
  // The lines get no pallets and no weight, as only their number and texts matter for the page
  // breaks.
  for (int i = 1; i <= 100; ++i) AddLine(r.Header.RecNo, "V" + std::to_string(i), "Linje " + std::to_string(i), 0);
  const std::string pdf = PdfOf("mange.pdf");
  ASSERT_TRUE(waybills_.PrintFraktBrevPdf(nullptr, r, "", false, "TMP\\mange.pdf"));
  Keep(pdf);
  const int pages = PdfPages(pdf);
  // Three pages are the least that include one which is neither first nor last.
  ASSERT_GE(pages, 3);
  const std::string all = AllText(pdf);
  // The numbers sample the start, the middle and the end of the list. Each must be followed by a
  // line end or a blank, otherwise "Linje 1" would also be found in "Linje 10" and a lost line
  // could go unnoticed.
  for (int i : {1, 20, 21, 57, 87, 88, 99, 100})
    EXPECT_TRUE(Has(all, "Linje " + std::to_string(i) + "\n") || Has(all, "Linje " + std::to_string(i) + " "))
        << i;
  EXPECT_EQ(CountOf(all, "Sendersted"), 1);
  // Page 2 goes on with the first line that did not fit, 20 mm below the
  // top of the printable area (5 mm margin), below the heading.
  const auto words = PdfWords(pdf, 2);
  const Word* heading = FindWord(words, "(CONSIGNMENT");
  ASSERT_NE(heading, nullptr);
  const Word* first = nullptr;
  // Finds the topmost item number on the page by taking the smallest y1. Asking for a digit after
  // the "V" leaves out column titles such as "VareNummer"; the cast is needed because isdigit is
  // undefined for negative char values.
  for (const Word& w : words)
    if (w.text.rfind("V", 0) == 0 && w.text.size() > 1 && std::isdigit(static_cast<unsigned char>(w.text[1])) &&
        (!first || w.y1 < first->y1))
      first = &w;
  ASSERT_NE(first, nullptr);
  EXPECT_GT(first->y1, heading->y2);
  // The expected top is 25 mm, with 4 mm of slack for the difference between the line's position
  // and the top of its letters.
  EXPECT_NEAR(first->y1, 5 + 20, 4) << first->text;
  EXPECT_TRUE(Has(PdfText(pdf, pages), "Sendersted"));
  EXPECT_EQ(CountOf(all, "Ring sjåføren før levering"), 1) << "the comment follows the last line";
  // The last page is left out, since it alone carries the foot. The version footer is expected on
  // every page in this loop.
  for (int page = 1; page < pages; ++page) {
    EXPECT_FALSE(Has(PdfText(pdf, page), "Transportvilkår")) << page;
    EXPECT_TRUE(Has(PdfText(pdf, page), "Brimvalden v3.14")) << page;
  }
}

// Edits a quantity, a pallet count, a check box and the comment on one shown page, following how
// each change reaches the cells that depend on it.
TEST_F(PrintFraktBrev, EditingTheBoxesOfLineTwoChangesOnlyItsQuantity) {
  TFraktBrevRecord r = TwoLines();
  auto form = Shown(r);
  ASSERT_NE(form, nullptr);
  // The second argument is the line's place on the page, counted from 1, and not its record
  // number. Cells that belong to no line use -1.
  const int boxes = form->FieldIndex("AntKasser", 2);
  ASSERT_GE(boxes, 0);
  ClickCell(*form, form->Fields[boxes]);
  TypeIntoEditor(*form, "50");
  EXPECT_EQ(TextOf(*form, "AntKasser", 2), "50");
  EXPECT_EQ(TextOf(*form, "SumKg", 2), "625 kg");
  EXPECT_EQ(TextOf(*form, "SumKg", 1), "360 kg");
  EXPECT_EQ(form->EditField(), nullptr) << "the editor closes";

  // The pallets of line 1 edited: the sender's pallets are the sum of the
  // line pallets, the pallet-type rows not counted.
  const int pallets = form->FieldIndex("AntPaller", 1);
  ASSERT_GE(pallets, 0);
  ClickCell(*form, form->Fields[pallets]);
  TypeIntoEditor(*form, "3");
  EXPECT_EQ(TextOf(*form, "PallerFraProdusent", -1), "4");

  // The page is drawn again with the new values.
  const std::string pdf = PdfOf("redigert.pdf");
  // Saved through the form's own document, so the PDF holds the edits made on the page, which were
  // never written to the tables here.
  ASSERT_TRUE(form->Document->SavePdf(QString::fromStdString(pdf)));
  const std::string text = PdfText(pdf, 1);
  EXPECT_TRUE(Has(text, "625 kg")) << text;
  EXPECT_TRUE(Has(text, "360 kg")) << text;

  // The freight payer's check boxes toggle.
  int receiver = -1;
  // The check boxes are found by their label. This one starts checked because the fixture's
  // waybill names the receiver as freight payer.
  for (int i = 0; i < int(form->Fields.size()); ++i)
    if (form->Fields[i].CheckBox && form->Fields[i].Text == "Mottaker") receiver = i;
  ASSERT_GE(receiver, 0);
  EXPECT_TRUE(form->Fields[receiver].Checked);
  ClickCell(*form, form->Fields[receiver]);
  EXPECT_FALSE(form->Fields[receiver].Checked);

  // The comment opens a wrapping text box.
  const int comment = form->FieldIndex("Comment", -1);
  ASSERT_GE(comment, 0);
  ClickCell(*form, form->Fields[comment]);
  QPlainTextEdit* memo = form->MemoField();
  ASSERT_NE(memo, nullptr);
  // The text box needs real focus: the keys below are meant for a focused editor, and clearing
  // focus has an effect only on a widget that holds it.
  QApplication::setActiveWindow(memo->window());
  memo->setFocus(Qt::OtherFocusReason);
  QApplication::processEvents();
  QTest::keyClick(memo, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(memo, Qt::Key_Delete);
  QTest::keyClicks(memo, "Ny kommentar");
  // Leaving the box closes it; the page takes the text.
  memo->clearFocus();
  // Closing may take a few turns of the event loop, hence the wait. The memo pointer must not be
  // used after this, but the field index stays valid for reading the text.
  ASSERT_TRUE(testsupport::WaitUntil([&] { return form->MemoField() == nullptr; }));
  EXPECT_EQ(form->Fields[comment].Text, "Ny kommentar");
}

// Follows one save from the click to its traces: the stored flag, the archived document, its name
// and folder, and the link from the waybill to the document.
TEST_F(PrintFraktBrev, SavingAfterOutputLocksTheWaybillAndFilesThePdf) {
  testsupport::MessageAnswerer boxes;
  TFraktBrevRecord r = TwoLines();
  auto form = Shown(r);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->MailTo, "innkjop@fruktkjeden.example");
  EXPECT_FALSE(form->ToolWarning.empty()) << "the lock is announced before the first output";
  // Setting the flag stands in for a real print, so the test needs no printer. It has to be set
  // before the click, as the save looks at what has been output.
  form->Printed = true;  // the preview printed it
  form->BtnSave->click();
  testsupport::Settle();

  // Reads the record back from the table, because the local r still says 0.
  EXPECT_EQ(Stored<TFraktBrevRecord>(waybills_, r.Header.RecNo).Sendt, 1);
  EXPECT_FALSE(form->LockFailed);
  ASSERT_GT(form->ArchivedDocFp, 0);
  auto doc = std::make_unique<TDocRecord>();
  ASSERT_TRUE(doc_.GetRecord(form->ArchivedDocFp, doc.get()));
  // The name is built from the waybill number and the buyer, with a mark that the page was open
  // for editing.
  EXPECT_EQ(doc->Userfn.get(), "FraktBrev_5120 Fruktkjeden AS (Edited).pdf");
  EXPECT_EQ(doc_.GetNodePath(doc->ParentFp), "\\FRAKTBREV\\2024");
  EXPECT_GT(doc->FileSize, 1000);
  std::int32_t linked = 0;
  // The link is looked up under the table's own document key when it is positive, and otherwise
  // under a fixed one. It must lead to the same document that the form reports.
  ASSERT_TRUE(docIdx_.FindFirstDoc(r.Header.RecNo, waybills_.DocKey > 0 ? waybills_.DocKey : 11206, linked));
  EXPECT_EQ(linked, form->ArchivedDocFp);
  EXPECT_TRUE(Has(PdfText(form->ArchivedFile, 1), "Epler Aroma 6 kg"));
  // An empty list shows that the save raised no message at all.
  EXPECT_TRUE(boxes.texts.empty());
}

// The preview shows the draft; the PDF saved from it marks the waybill
// sent, so the PDF carries the sent heading, not the draft's. A save
// cancelled in its file dialog leaves the draft.
TEST_F(PrintFraktBrev, ThePdfSavedFromThePreviewIsTheSentWaybillNotTheDraft) {
  // Saving a PDF from an unlocked page asks for consent first; the answer given here is yes, so
  // both attempts get as far as the file dialog.
  testsupport::MessageAnswerer boxes(mrYes);  // "This will lock the consignment note ..."
  TFraktBrevRecord r = TwoLines();
  auto form = Shown(r);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->Heading, "(CONSIGNMENT PREVIEW)");

  // Cancelled in the file dialog: still the draft.
  testsupport::WhenModal<QFileDialog>([](QFileDialog* d) { d->reject(); });
  form->Display()->ClickTool(kToolSavePdf);
  testsupport::Settle();
  EXPECT_FALSE(form->SavedAsPdf);
  EXPECT_EQ(form->Heading, "(CONSIGNMENT PREVIEW)");

  const std::string file = PdfOf("sent.pdf");
  // The file name is captured by value, since the handler runs later, from inside the dialog's
  // loop.
  testsupport::WhenModal<QFileDialog>([file](QFileDialog* d) {
    auto* edit = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(edit, nullptr);
    QTest::qWait(300);
    edit->clear();
    QTest::keyClicks(edit, QString::fromStdString(file));
    // A completer popup left open over the dialog could swallow the click on the save button.
    if (QCompleter* completer = edit->completer(); completer && completer->popup()) completer->popup()->hide();
    auto* box = d->findChild<QDialogButtonBox*>();
    QPushButton* save = box ? box->button(QDialogButtonBox::Save) : nullptr;
    if (save) QTest::mouseClick(save, Qt::LeftButton);
    // If the dialog is still open after the click, it is rejected, so that the test fails on
    // SavedAsPdf below instead of hanging.
    if (d->isVisible()) d->reject();
  });
  form->Display()->ClickTool(kToolSavePdf);
  testsupport::Settle();
  ASSERT_TRUE(form->SavedAsPdf);
  Keep(file);
  const std::string text = PdfText(file, 1);
  EXPECT_TRUE(Has(text, "CONSIGNMENT")) << text;
  // This is the deciding check, as the draft heading "(CONSIGNMENT PREVIEW)" also contains
  // "CONSIGNMENT" and would pass the one above.
  EXPECT_FALSE(Has(text, "PREVIEW")) << text;
  EXPECT_TRUE(Has(text, "Epler Aroma 6 kg")) << text;
  form->BtnSave->click();
  testsupport::Settle();
  EXPECT_EQ(Stored<TFraktBrevRecord>(waybills_, r.Header.RecNo).Sendt, 1);
}

TEST_F(PrintFraktBrev, AWaybillThatCannotBeLockedIsReportedUnlocked) {
  testsupport::MessageAnswerer boxes;
  TFraktBrevRecord r = TwoLines();
  // Declared before the link that uses it, so that it is destroyed after it.
  std::unique_ptr<TClientSocket> socket;
  auto other = SecondLink(socket);
  ASSERT_NE(other, nullptr);
  TFraktBrevRecord held{};
  // The second connection keeps hold of the waybill's record for the rest of the test, which is
  // what makes the form's own attempt to lock it fail.
  ASSERT_TRUE(other->ReadRecord(waybills_.TableNo, r.Header.RecNo, 1, &held, sizeof held));

  auto form = Shown(r);
  ASSERT_NE(form, nullptr);
  // Here the output is a saved PDF rather than a print; either flag makes the save try to lock the
  // waybill.
  form->SavedAsPdf = true;
  form->BtnSave->click();
  testsupport::Settle();
  EXPECT_TRUE(form->LockFailed);
  // After the failure the stored waybill is still unsent, and the user is told so in exactly one
  // message.
  EXPECT_EQ(Stored<TFraktBrevRecord>(waybills_, r.Header.RecNo).Sendt, 0);
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_TRUE(Has(boxes.texts[0], "could not be locked")) << boxes.texts[0];
  EXPECT_GT(form->ArchivedDocFp, 0) << "the PDF is filed all the same";
}

TEST_F(PrintFraktBrev, LockedWaybillsOpenViewOnlyWithTheirTitles) {
  TFraktBrevRecord r = TwoLines();
  // Only the local copy is changed, not the stored record, so the page must take its state from
  // the record it is given.
  r.Sendt = 1;
  {
    auto form = Shown(r);
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->BtnSave->isHidden());
    EXPECT_TRUE(form->ToolWarning.empty());
    EXPECT_TRUE(Has(form->Title, "Consignment letter 5120 from")) << form->Title;
    EXPECT_TRUE(Has(form->Title, "(SENT)")) << form->Title;
    const int boxes = form->FieldIndex("AntKasser", 2);
    ClickCell(*form, form->Fields[boxes]);
    EXPECT_EQ(form->EditField(), nullptr);
    // Calls the page's click handling directly, one millimetre inside the cell. A refusal here
    // shows that the page itself turns the edit down, not merely that a mouse click went astray.
    EXPECT_FALSE(form->ClickAt(form->Fields[boxes].DrawnPage, form->Fields[boxes].Left + 1,
                               form->Fields[boxes].DrawnTop + 1));
    EXPECT_EQ(form->Heading, "CONSIGNMENT");
  }
  r.Sendt = 0;
  // Unlocked means no longer sent but marked as opened again. That state prints the draft heading
  // with a suffix and can be saved once more.
  r.LaastOpp = 1;
  const std::string pdf = PdfOf("laastopp.pdf");
  ASSERT_TRUE(waybills_.PrintFraktBrevPdf(nullptr, r, "", false, "TMP\\laastopp.pdf"));
  const std::string text = PdfText(pdf, 1);
  EXPECT_TRUE(Has(text, "(CONSIGNMENT PREVIEW)-UNLOCKED")) << text;
  std::unique_ptr<TPrintFraktBrev> unlocked(waybills_.BuildFraktBrevPage(nullptr, r, false));
  ASSERT_NE(unlocked, nullptr);
  EXPECT_TRUE(Has(unlocked->Title, "(MODIFIED AFTER SENT)")) << unlocked->Title;
  // isHidden tells whether the button itself was hidden. isVisible would be false here in any
  // case, because this page is never shown.
  EXPECT_FALSE(unlocked->BtnSave->isHidden());
}

TEST(FraktBrevPdfName, TheBuyerBecomesAPlainFileName) {
  // The "ø" becomes "o" while the ampersand stays, and the third argument goes in brackets at the
  // end.
  EXPECT_EQ(FraktBrevPdfFileName(12, "Frukt & Grønt", "Sent"), "FraktBrev_12 Frukt & Gront (Sent).pdf");
  // A buyer name full of path separators must not lead out of the target folder, so neither kind
  // of slash may survive, and the name must still begin with the waybill number.
  const std::string name = FraktBrevPdfFileName(12, "..\\..\\CONFIG\\x/y", "");
  EXPECT_EQ(name.find('\\'), std::string::npos) << name;
  EXPECT_EQ(name.find('/'), std::string::npos) << name;
  EXPECT_EQ(name.rfind("FraktBrev_12 ", 0), 0u) << name;
}

// Builds the page by hand instead of from a stored waybill, so saving has to create the waybill
// first and then update the orders behind its lines.
TEST_F(PrintFraktBrev, APageMadeFromOrdersGivesTheOrdersTheWaybillNumberOnSaving) {
  testsupport::MessageAnswerer boxes;
  std::vector<std::int32_t> orders;
  for (double ordered : {10.0, 20.0}) {
    auto o = std::make_unique<TBestillingRecord>();
    orders_.InitRecord(o.get());
    o->Antall = ordered;
    ASSERT_TRUE(orders_.WriteRecord(o.get()));
    orders.push_back(o->Header.RecNo);
  }
  TFraktBrevRecord r{};
  r.FraktBrevNr = 7300;
  auto form = std::make_unique<TPrintFraktBrev>(nullptr, r);
  // The calls follow the life of a page: start the document, set the number, add the lines,
  // render, finish. Only then is it saved.
  ASSERT_TRUE(form->StartDoc());
  form->SetFraktBrevNr(7300);
  // The first argument is the order's record number, the only thing here that ties a page line to
  // its order; the save needs it to find which orders to update.
  for (std::size_t i = 0; i < orders.size(); ++i)
    form->AddLine(orders[i], "1001", "PO", 0, 0, "", "Epler", "", 10, 0, 0, 1, "Epler");
  form->Render();
  form->FinishDoc();
  form->BtnSave->click();
  // The waybill is stored, sent, and the orders point at it by record
  // number as well as by number.
  ASSERT_GT(form->FraktBrevFp, 0);
  const TFraktBrevRecord stored = Stored<TFraktBrevRecord>(waybills_, form->FraktBrevFp);
  EXPECT_EQ(stored.FraktBrevNr, 7300);
  EXPECT_EQ(stored.Sendt, 1);
  for (const std::int32_t fp : orders) {
    EXPECT_EQ(Stored<TBestillingRecord>(orders_, fp).FraktBrevNr, 7300) << fp;
    EXPECT_EQ(Stored<TBestillingRecord>(orders_, fp).FraktBrevFp, form->FraktBrevFp) << fp;
  }
  EXPECT_TRUE(form->Locked()) << "the page counts as sent";
  EXPECT_FALSE(form->ArchivedFile.empty());
  std::int32_t linked = 0;
  // The archived PDF must hang on the newly stored waybill, which requires the record number to
  // exist before the document is linked.
  EXPECT_TRUE(docIdx_.FindFirstDoc(form->FraktBrevFp, waybills_.DocKey > 0 ? waybills_.DocKey : 11206, linked));
  EXPECT_EQ(linked, form->ArchivedDocFp);
  // Saving again stores no second waybill.
  const std::int32_t waybill = form->FraktBrevFp;
  form->BtnSave->click();
  // An unchanged record number shows that the second click reused the waybill made by the first.
  EXPECT_EQ(form->FraktBrevFp, waybill);
  EXPECT_TRUE(boxes.texts.empty());
}
