// The table objects' printing, labels and attached texts, through the print
// side of the user interface: the record's barcode, the standard label (its
// texts and its barcode read back from the PDF), a table's own label, the
// record printed into a PDF file or a print object, the overview's print
// dialog filled by the table object, and against a real StandInServer the
// attached text edited in its dialog, printed, and marked on the edit
// form's text button.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/entity/MyList.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/WorkFolder.h"
#include "foundation/net/dBLink.h"
#include "platform/mail/DesktopMail.h"
#include "testsupport/TestSupport.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/MyText.h"
#include "ui/forms/UViewForm.h"
#include "ui/print/PrintDialogs.h"

#include "testsupport/AdminSession.h"
#include "testsupport/PdfTools.h"

using namespace pdftest;

namespace {

// Room for the 49 bytes before the name and a name of up to 150 characters with its closing zero.
constexpr std::int32_t kSize = 200;

// A table whose record holds a name after the header.
class TdBFrukt : public TdbView {
 public:
  // The name and size can be given, so the same class also serves as the larger Medlem table
  // further down.
  explicit TdBFrukt(const char* Name = "Frukt", std::int32_t Size = kSize) : TdbView(nullptr, Name, Size) {
    Caption1 = "¦Frukt¦Fruit";
  }
  // The name starts at byte 49 and runs to the first zero byte, so it must be zero-terminated
  // inside the record. Record() sees to that by clearing the buffer first.
  void GetRecordText(const void* Record, std::string& Text) override {
    Text = static_cast<const char*>(Record) + 49;
  }
  // With ownCode empty the base class makes the code from the table and record numbers. Otherwise
  // ownCode is used as it stands, and must then be a valid barcode with its check digit.
  bool GetLabelBarcode(const void* Record, std::string& Code) override {
    if (ownCode.empty()) return TdbView::GetLabelBarcode(Record, Code);
    Code = ownCode;
    return true;
  }
  // Keeps the title the base class finds and replaces just the body.
  bool GetLabelTexts(const void* Record, std::string& Title, std::string& Body) override {
    TdbView::GetLabelTexts(Record, Title, Body);
    Body = body;
    return true;
  }
  // Handled tells PrintLabel whether the table has drawn the label itself. While ownLabel is false
  // it stays false, and the standard label is printed.
  void DrawLabel(TEntityWindow*, TEntityPrint* Print, const void*, double X, double Y, double, double,
                 bool& Handled) override {
    Handled = ownLabel;
    if (ownLabel) PrintOf(Print)->PrintAt("Egen etikett", 0, X, Y, 0);
  }
  // Prints the header, then the name below the y position the header returned, and last the
  // attached text when asked for. That text is looked up by the record number in the header, so a
  // record numbered 0 can't lead to one. Without a print object behind Print it reports false and
  // prints nothing.
  bool PrintRecord(TEntityWindow*, TEntityPrint* Print, const void* Record, bool IncludeText) override {
    TPrint* p = PrintOf(Print);
    if (!p) return false;
    double y = p->PrintHeader();
    std::string name;
    GetRecordText(Record, name);
    y = p->PrintLabelValue("¦Navn¦Name", name, 3, y + 2, 25);
    if (IncludeText) PrintRecordText(Print, HeaderRecNo(Record), 3, y + 5);
    return true;
  }
  // N is the language, 1 for Norwegian and 2 for English; other values give an empty caption.
  void FullPrintCaption(std::int32_t N, std::string& Caption) override {
    Caption = N == 1 ? "Fruktkort" : N == 2 ? "Fruit card" : "";
  }
  bool CompactPrintLandscape() override { return true; }

  std::string ownCode;
  std::string body;
  bool ownLabel = false;
};

// Builds a record as TdBFrukt reads it: the number in the header and the name from byte 49, with
// zeros elsewhere except for the first byte. strcpy checks no length, so the name and its closing
// zero must fit in Size - 49 bytes, 151 for kSize.
std::vector<std::uint8_t> Record(std::int32_t RecNo, const char* Name, std::int32_t Size = kSize) {
  std::vector<std::uint8_t> r(static_cast<std::size_t>(Size), 0);
  r[0] = 1;
  SetHeaderRecNo(r.data(), RecNo);
  std::strcpy(reinterpret_cast<char*>(r.data()) + 49, Name);
  return r;
}

// Runs the print side with no server behind it: each test makes its own table object and reads
// back the PDF or the dialog. The print interface, the dialog hooks and the current user are
// global, so TearDown resets them for the next test.
class EntityPrint : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::TestApp();
    // Comes before the user name and language are set, so the test runs with those values and not
    // with what an earlier test left.
    ResetSharedRunValues();
    CurrentUser.Name.set("Kari Nordmann");
    CurrentLan = 1;
    InstallPrintDialogs();
  }
  void TearDown() override {
    TdbView::SetPrintUi(nullptr);
    ViewPrintDialogShow().Reset();
    ViewPrintDialogToFile().Reset();
    ResetSharedRunValues();
  }

  // A label page of 70 x 40 mm from layout 0.
  std::unique_ptr<TTablePrint> LabelPrint(const std::string& Name) {
    auto p = std::make_unique<TTablePrint>();
    p->SetLabelSetup(0, LabelLayout{"Kasse", 70, 40, 0, 0, 12, false, -1}, true);
    p->UseLabelSetup(0, -1);
    p->IsPreview = true;
    std::string full;
    // The file name and the PDF channel are set before StartDoc, so that the document starts out
    // as that file.
    p->SetPdfFileName("TMP\\" + Name, full);
    p->Document->OutputChannel = TAllBoxOutput::Pdf;
    EXPECT_TRUE(p->StartDoc());
    return p;
  }
  // Finishes the document and returns the path of its PDF. A test must call this before it reads
  // pages, texts or barcodes from the file.
  static std::string End(TTablePrint& p) {
    EXPECT_TRUE(p.FinishDoc()) << p.Document->LastError().toStdString();
    const std::string pdf = p.Document->OutputFileName.toStdString();
    Keep(pdf);
    return pdf;
  }

  testsupport::TempWorkFolder dir_;
  // Time and separators are pinned, so that dates and numbers on a page don't vary with the
  // machine.
  testsupport::FixedClock clock_{testsupport::DateTimeOf(2024, 6, 1, 14, 30)};
  testsupport::FixedFormat format_{',', '.', ':'};
};

}  // namespace

TEST_F(EntityPrint, TheRecordsBarcodeCarriesTableCodeNumberAndCheckDigit) {
  TdBFrukt t;
  t.TableNo = 5;
  std::string code;
  // The parts are 2, table 05, code 00, number 0000123 and the check digit. With weights 1 and 3
  // in turn the digits sum to 2 + 5 + 3 + 2 + 9 = 21, and 9 brings that up to 30.
  t.MakeRecordBarcode("00", 123, code);
  EXPECT_EQ(code, "2050000001239");
  // Eight digits don't fit the seven places of the number. The code grows instead of losing a
  // digit: 2, 05, 01 and 12345678 already fill 13 places, so the comparison stops there.
  t.MakeRecordBarcode("01", 12345678, code);
  EXPECT_EQ(code.substr(0, 13), "2050112345678") << "the number keeps all its digits";
  t.MakeRecordBarcode("ABC", 1, code);
  EXPECT_EQ(code.substr(0, 12), "205AB0000001") << "the code is cut to two characters";
  // A three-digit table number takes one place more than the two used for table 5: 2, 123, 00 and
  // 0000001 make 13 characters before any check digit.
  t.TableNo = 123;
  t.MakeRecordBarcode("00", 1, code);
  EXPECT_EQ(code.substr(0, 13), "2123000000001");
}

TEST_F(EntityPrint, TheStandardLabelHasTitleBodyAndTheRecordsBarcode) {
  TdBFrukt t;
  t.TableNo = 5;
  t.body = "Kasse 12\r\nLager B";
  auto p = LabelPrint("label.pdf");
  const auto rec = Record(123, "Eple Aroma\r\nParti 7");
  t.PrintLabel(nullptr, EntityPrintOf(p.get()), rec.data(), 0, 0, 70, 40);
  const std::string pdf = End(*p);

  const auto words = PdfWords(pdf, 1);
  const Word* eple = FindWord(words, "Eple");
  const Word* parti = FindWord(words, "Parti");
  const Word* kasse = FindWord(words, "Kasse");
  // FindWord's results are pointers, so they are checked before the lines below read positions
  // through them.
  ASSERT_TRUE(eple && parti && kasse) << PdfText(pdf);
  // y grows down the page. The 0.5 lets the boxes of two neighbouring lines overlap a little.
  EXPECT_GT(parti->y1, eple->y2 - 0.5) << "the title's second line below its first";
  EXPECT_GT(kasse->y1, parti->y2 - 0.5) << "the body below the title";
  EXPECT_NEAR(eple->x1, 1, 1);
  // The same code as MakeRecordBarcode gives for table 5, code 00 and record 123.
  EXPECT_TRUE(Has(ReadBarcodes(pdf), "EAN-13:2050000001239")) << ReadBarcodes(pdf);
}

TEST_F(EntityPrint, ATableMayGiveItsOwnCodeOrDrawTheWholeLabel) {
  TdBFrukt t;
  t.TableNo = 5;
  // The last digit is a correct EAN-13 check digit: 7 + 4 + 3 * 1 = 14, and 6 brings it to 20.
  // Otherwise the code could not be read back as EAN-13.
  t.ownCode = "7040000000016";
  auto p = LabelPrint("own.pdf");
  const auto rec = Record(9, "Pære");
  t.PrintLabel(nullptr, EntityPrintOf(p.get()), rec.data(), 0, 0, 70, 40);
  // The two labels go on separate pages, so that each can be read back by its page number.
  p->NewPage();
  t.ownLabel = true;
  t.PrintLabel(nullptr, EntityPrintOf(p.get()), rec.data(), 0, 0, 70, 40);
  const std::string pdf = End(*p);
  EXPECT_TRUE(Has(ReadBarcodes(pdf, 1), "EAN-13:7040000000016")) << ReadBarcodes(pdf, 1);
  const std::string second = PdfText(pdf, 2);
  EXPECT_TRUE(Has(second, "Egen etikett")) << second;
  // The record's name is missing, so the table's own drawing replaced the standard label and was
  // not added on top of it.
  EXPECT_FALSE(Has(second, "Pære")) << second;
}

TEST_F(EntityPrint, ARecordIsPrintedIntoAPdfFileOrAPrintObject) {
  TdBFrukt t;
  const auto rec = Record(12, "Plomme");
  // Used both ways: a bare name goes in, and the full path with folder and extension comes out.
  std::string file = "Faktura 12";
  ASSERT_TRUE(t.PrintRecordToPdf(nullptr, "¦Faktura¦Invoice¦¦ 12", file, rec.data(), false));
  EXPECT_EQ(file, LocalPath("TMP\\Faktura 12.pdf"));
  const std::string text = PdfText(file);
  EXPECT_TRUE(Has(text, "Navn")) << text;
  EXPECT_TRUE(Has(text, "Plomme")) << text;
  EXPECT_TRUE(Has(text, "Faktura 12")) << "the title in the page header: " << text;

  TEntityPrint* print = nullptr;
  ASSERT_TRUE(t.PrintRecordToPrint(nullptr, "¦Frukt¦Fruit", rec.data(), false, print));
  ASSERT_NE(PrintOf(print), nullptr);
  EXPECT_EQ(PrintOf(print)->Document->PageCount(), 1);
  EXPECT_FALSE(PrintOf(print)->isVisible()) << "the caller shows or prints it";
  // A successful PrintRecordToPrint hands the print object to the caller, who has to free it this
  // way.
  TdbView::FreeEntityPrint(print);
}

TEST_F(EntityPrint, WithoutThePrintSideNothingIsShownOrPrinted) {
  TdbView::SetPrintUi(nullptr);
  TdBFrukt t;
  const auto rec = Record(12, "Plomme");
  std::string file = "x";
  EXPECT_FALSE(t.PrintRecordToPdf(nullptr, "x", file, rec.data(), false));
  EXPECT_EQ(t.ShowPrintDialog(nullptr, true), nullptr);
  // An address that is not null and is never followed. Finding null afterwards shows that the call
  // cleared it even though it failed.
  TEntityPrint* print = reinterpret_cast<TEntityPrint*>(1);
  EXPECT_FALSE(t.PrintRecordToPrint(nullptr, "x", rec.data(), false, print));
  EXPECT_EQ(print, nullptr);
}

namespace {

// Both a widget and the entity side's view form, so the test can check that the dialog finds the
// widget behind the interface and takes it as its parent.
class FakeOverview : public QWidget, public TEntityViewForm {};

}  // namespace

TEST_F(EntityPrint, TheOverviewsPrintDialogIsFilledByTheTableObject) {
  TdBFrukt t;
  // A TextKey other than 0 marks a table that keeps texts, which brings out the extra text box.
  // The plain table below leaves it unset and the box stays hidden.
  t.TextKey = 4;
  t.CompactPrint = 1;
  FakeOverview overview;
  // The second argument decides whether the dialog is shown at once; here the caller gets it
  // filled in but hidden.
  TEntityWindow* made = t.ShowPrintDialog(&overview, false);
  auto* d = dynamic_cast<TPrintForm*>(made);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->parentWidget(), &overview);
  EXPECT_FALSE(d->isVisible());
  // isVisible would be false for anything inside a dialog not yet shown. isVisibleTo tells whether
  // the box would appear together with it.
  EXPECT_TRUE(d->CExtraText->isVisibleTo(d));
  EXPECT_TRUE(d->CExtraText->isChecked());
  EXPECT_EQ(d->RFullPrt->Caption1(), "Fruktkort");
  EXPECT_EQ(d->RFullPrt->Caption2(), "Fruit card");
  EXPECT_EQ(d->RMediumPrt->Caption1(), "Komprimert");
  EXPECT_EQ(d->RMediumPrt->Caption2(), "Compressed");
  EXPECT_TRUE(d->ReducedOrientationLandscape);
  delete d;

  // Uses TdbView itself, so the values below are the defaults of a table that overrides nothing.
  TdbView plain(nullptr, "Plain", kSize);
  d = dynamic_cast<TPrintForm*>(plain.ShowPrintDialog(&overview, true));
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(d->isVisible());
  EXPECT_FALSE(d->CExtraText->isVisibleTo(d)) << "a table without texts";
  EXPECT_FALSE(d->ReducedOrientationLandscape);
  EXPECT_EQ(d->RFullPrt->text().toStdString(), "Full");
  d->close();
}

namespace {

// A label that is also an entity window, so that it can be passed as the panel and has something
// to draw.
class FakePanel : public QLabel, public TEntityWindow {
 public:
  using QLabel::QLabel;
};

}  // namespace

TEST_F(EntityPrint, APanelGoesAsAPdfToTheMailProgram) {
  // A mail program that notes its arguments.
  const std::string args = dir_.file("args.txt");
  const std::string program = dir_.file("fake-mail");
  {
    QFile f(QString::fromStdString(program));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The script writes its arguments to args.txt, one on each line, replacing what was there.
    f.write(("#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > \"" + args + "\"\n").c_str());
    // Closed before it is run, since Linux refuses to execute a file that is still open for
    // writing. It also needs the owner's execute permission set below.
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  SetMailProgram(program);
  CreateSystemLogs();
  TdBFrukt t;
  FakePanel panel("Rapport for juni");
  panel.resize(400, 120);
  EXPECT_TRUE(t.SendPanelAsPdf(nullptr, &panel, "Juni rapport", "kari@example.org", "", "Rapport", "Se vedlegg"));
  // The mail setting and the logs are global. They are put back before the next ASSERT, which
  // would leave the test at once on failure.
  SetMailProgram("");
  FreeSystemLogs();
  const std::string pdf = LocalPath("TMP\\Juni rapport.pdf");
  ASSERT_TRUE(QFile::exists(QString::fromStdString(pdf)));
  const auto [w, h] = PdfPageSizeMm(pdf);
  EXPECT_GT(w, h) << "a panel wider than high goes on a landscape page";
  QFile noted(QString::fromStdString(args));
  ASSERT_TRUE(noted.open(QIODevice::ReadOnly));
  const std::string given = noted.readAll().toStdString();
  EXPECT_TRUE(Has(given, "kari@example.org")) << given;
  EXPECT_TRUE(Has(given, pdf)) << given;
}

// ---------------------------------------------------------------------------
// Attached texts against the stand-in server

namespace {

// Used for the table object, the record buffers and the write to the server, which must agree on
// the size.
constexpr std::int32_t kMedlemSize = 3390;

// Holds a record the way an edit form does and notes the caption its text button is given.
// IsChanged and FormToRecord do nothing, so the record stays as the test made it.
class FakeEditForm : public QWidget, public TRecordEditForm {
 public:
  explicit FakeEditForm(std::vector<std::uint8_t> Record) : record(std::move(Record)) {}
  void* EditRecord() override { return record.data(); }
  bool IsChanged(const void*) override { return false; }
  void FormToRecord(void*) override {}
  void SetTextButtonCaption(const std::string& Caption) override { textButton = Caption; }
  std::vector<std::uint8_t> record;
  std::string textButton;
};

// Answers the next attached-text dialog: shows its caption and text, types
// Text when given, and presses OK, Delete or Close.
struct TextDialogAnswer {
  std::string caption, shown;
  bool readOnly = false;
};

// Must be called before the code that opens the dialog, because a modal dialog blocks that call
// until it is closed. Seen is captured by reference and filled in later, so it has to outlive the
// dialog, while Type and Press are copied.
void AnswerTextDialog(TextDialogAnswer& Seen, const std::string& Type, std::int32_t Press) {
  WhenModal<TEditText>([&Seen, Type, Press](TEditText* d) {
    Seen.caption = d->windowTitle().toStdString();
    Seen.shown = d->Text();
    Seen.readOnly = d->ReadOnly();
    if (!Type.empty()) {
      // With everything selected, the typed text replaces the old one instead of being added to
      // it.
      d->MText->selectAll();
      QTest::keyClicks(d->MText, QString::fromStdString(Type));
    }
    if (Press == mrOk) d->BtnOK->click();
    else if (Press == mrNo) d->BtnDelete->click();
    else d->SetModalResult(mrCancel);
  });
}

// In bokmål, on 1 June 2024 (UTC), as Kari Nordmann, with the text table
// and a member table that keeps texts bound and the print dialogs installed.
class EntityTexts : public testsupport::AdminSession {
 protected:
  // Set in the constructor because googletest runs that before SetUp, where the session is
  // started.
  EntityTexts() { Language = 1; }

  void AddTables() override {
    TableList.Add(&texts_);
    TableList.Add(&medlem_);
  }

  void AfterBind() override {
    // Binding has to give the table a text key, or none of the tests here could store a text. A
    // failed ASSERT leaves just this method, so the name and the dialogs would then not be set.
    ASSERT_GT(medlem_.TextKey, 0);
    CurrentUser.Name.set("Kari Nordmann");
    InstallPrintDialogs();
  }

  void TearDown() override {
    AdminSession::TearDown();
    TdbView::SetPrintUi(nullptr);
    ViewPrintDialogShow().Reset();
    ViewPrintDialogToFile().Reset();
  }

  // Writes a record with number 0, that is a new one. WriteRecord puts the number it was given
  // into the buffer's header, which is why it is read from there afterwards and returned.
  std::int32_t AddMedlem(const char* Name) {
    auto rec = Record(0, Name, kMedlemSize);
    EXPECT_TRUE(link_->WriteRecord(medlem_.TableNo, rec.data(), kMedlemSize, kWriteEndEdit));
    return HeaderRecNo(rec.data());
  }

  testsupport::FixedTimeZone zone_{"UTC"};
  testsupport::FixedClock clock_{testsupport::DateTimeOf(2024, 6, 1, 14, 30)};
  TdBText texts_;
  TdBFrukt medlem_{"Medlem", kMedlemSize};
};

}  // namespace

TEST_F(EntityTexts, ANewTextIsWrittenShownAgainAndPrinted) {
  const std::int32_t fp = AddMedlem("Ola Nordmann");
  ASSERT_GT(fp, 0);
  EXPECT_FALSE(medlem_.HasText(fp));

  TextDialogAnswer seen;
  AnswerTextDialog(seen, "Leverer kun epler", mrOk);
  // The result tells whether the record has a text once the dialog is closed, not whether
  // something was changed: true here after OK, and true again below after a cancel.
  EXPECT_TRUE(medlem_.EditRecordText(nullptr, fp));
  EXPECT_EQ(seen.caption, "Ny tekst");
  EXPECT_EQ(seen.shown, "");
  EXPECT_TRUE(medlem_.HasText(fp));

  AnswerTextDialog(seen, "", mrCancel);
  EXPECT_TRUE(medlem_.EditRecordText(nullptr, fp)) << "cancel: the record had a text";
  EXPECT_EQ(seen.caption, "Eksisterende tekst");
  EXPECT_EQ(seen.shown, "Leverer kun epler");
  // The cancel gave up the text's lock: a second session may write it.
  EXPECT_FALSE(link_->IsRecordLocked(texts_.TableNo, medlem_.LastTextFpAnswer));

  // The record's printout with its text.
  const auto rec = Record(fp, "Ola Nordmann", kMedlemSize);
  std::string file = "Medlem";
  ASSERT_TRUE(medlem_.PrintRecordToPdf(nullptr, "Medlem", file, rec.data(), true));
  const std::string text = PdfText(file);
  EXPECT_TRUE(Has(text, "Ola Nordmann")) << text;
  EXPECT_TRUE(Has(text, "Leverer kun epler")) << text;
}

TEST_F(EntityTexts, CancelOnANewTextWritesNothingAndDeleteRemovesAText) {
  const std::int32_t fp = AddMedlem("Kari");
  TextDialogAnswer seen;
  AnswerTextDialog(seen, "Skal ikke lagres", mrCancel);
  EXPECT_FALSE(medlem_.EditRecordText(nullptr, fp));
  EXPECT_EQ(seen.caption, "Ny tekst");
  // Forgets the record last looked up, so that HasText has to find out anew instead of repeating
  // an earlier answer.
  medlem_.LastTextFp = 0;
  EXPECT_FALSE(medlem_.HasText(fp));

  AnswerTextDialog(seen, "Midlertidig", mrOk);
  ASSERT_TRUE(medlem_.EditRecordText(nullptr, fp));
  AnswerTextDialog(seen, "", mrNo);
  // Delete leaves the record without a text, hence false although the dialog did its work.
  // LastTextFp is back to 0 as well, so no old answer is left behind.
  EXPECT_FALSE(medlem_.EditRecordText(nullptr, fp));
  EXPECT_EQ(medlem_.LastTextFp, 0);
  EXPECT_FALSE(medlem_.HasText(fp));
}

TEST_F(EntityTexts, TheEditFormsTextButtonShowsWhetherTheRecordHasAText) {
  const std::int32_t fp = AddMedlem("Per");
  // The form's record carries fp, because both the button's caption and the text dialog are looked
  // up by the number in its header.
  FakeEditForm form(Record(fp, "Per", kMedlemSize));
  form.setProperty("ReadOnlyView", false);

  medlem_.UpdateTextButton(&form, form.EditRecord());
  EXPECT_EQ(form.textButton, "&Tekst");

  TextDialogAnswer seen;
  AnswerTextDialog(seen, "Notat", mrOk);
  // No call to UpdateTextButton follows, so the star on the button shows that EditTextFromEditForm
  // renews the caption itself.
  medlem_.EditTextFromEditForm(&form);
  EXPECT_EQ(form.textButton, "&Tekst(*)");
  EXPECT_FALSE(seen.readOnly);

  // At compression level 3 the server is not asked.
  CurrentUser.CompressionLevel = 3;
  // The text still exists, but with no question to the server the caption falls back to the one
  // without a star.
  medlem_.UpdateTextButton(&form, form.EditRecord());
  EXPECT_EQ(form.textButton, "&Tekst");
  CurrentUser.CompressionLevel = 0;

  // A read-only form opens the text read-only.
  form.setProperty("ReadOnlyView", true);
  AnswerTextDialog(seen, "", mrCancel);
  medlem_.EditRecordText(&form, fp);
  EXPECT_TRUE(seen.readOnly);
  EXPECT_EQ(seen.shown, "Notat");
}
