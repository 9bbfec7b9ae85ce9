// The pallet labels as a user prints them: a pallet made in the pallet form
// against a real StandInServer (items picked in the item search, packages
// and delivery numbers typed), its label shown in the preview and saved as
// PDF with the preview's own tool, read back with pdftotext and zbarimg. A
// new installation (no label set-up stored) prints the product label with
// an SSCC that scans and checks, and the batch of the delivery as its own
// barcode; a pallet of two items names both; the transport label prints the
// temperature requirement only when one is given.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <cstring>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "codes/MyFK.h"
#include "deliveries/MyLevering.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/Sscc.h"
#include "pallets/MyFraktBrev.h"
#include "pallets/MyPalle.h"
#include "pallets/MyPalleItem.h"
#include "pallets/PalletScreens.h"
#include "pallets/edit/PalleEdit.h"
#include "pallets/labels/PalleLapp.h"
#include "platform/printkit/AllBoxDisplay.h"
#include "products/MyVare.h"
#include "products/VareSearch.h"
#include "sorting/KontrollVegeScreens.h"
#include "sorting/MyKontrollVege.h"
#include "testsupport/AdminSession.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/PdfTools.h"
#include "testsupport/ViewLines.h"
#include "testsupport/Widgets.h"
#include "ui/forms/Myedits.h"
#include "ui/print/Print.h"

using namespace pdftest;

namespace {

using testsupport::Settle;

constexpr std::int32_t kPrefix = 7080001;

// The data of every symbol zbarimg read ("SYMBOLOGY:data" lines).
std::vector<std::string> Symbols(const std::string& Codes) {
  std::vector<std::string> out;
  std::istringstream in(Codes);
  for (std::string line; std::getline(in, line);) {
    const std::size_t colon = line.find(':');
    if (colon != std::string::npos) out.push_back(line.substr(colon + 1));
  }
  return out;
}

// The GS1 mod-10 check: from the right, the digits before the check digit
// weigh 3, 1, 3, ...
bool CheckDigitFits(const std::string& Digits) {
  if (Digits.size() < 2) return false;
  int sum = 0, weight = 3;
  for (std::size_t i = Digits.size() - 1; i-- > 0;) {
    if (Digits[i] < '0' || Digits[i] > '9') return false;
    sum += (Digits[i] - '0') * weight;
    weight = 4 - weight;
  }
  return (10 - sum % 10) % 10 == Digits.back() - '0';
}

class PalletLabelWalk : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    UseTable(dBFK, fk_);
    UseTable(dBVare, vare_);
    UseTable(dBLevering, levering_);
    UseTable(dBPalle, palle_);
    UseTable(dBPalleItem, items_);
    UseTable(dBFraktBrev, fraktbrev_);
    UseTable(dBKontrollVege, kv_);
  }

  void AfterBind() override {
    RegisterPalletScreens();
    RegisterKontrollVegeScreens();
    savedContext_ = TdBPalle::Settings();
    TdBPalle::Settings().Gs1Prefix = kPrefix;
    TdBPalle::Settings().FirmaNavn = "Brimvalden";
    PalleEditSettings() = TPalleEditSettings{};
    // No label set-up is stored: the workstation of a new installation.
  }

  void BeforeClose() override {
    testsupport::CloseClientForms();
    TdBPalle::Settings() = savedContext_;
    PalleEditSettings() = TPalleEditSettings{};
  }

  std::int32_t Item(const std::string& Name, const std::string& Number) {
    auto v = std::make_unique<TVareRecord>();
    vare_.InitRecord(v.get());
    v->Navn.set(Name);
    v->VareNr.set(Number);
    v->Enhet.set("KART");
    v->KgPrEnhet = 6;
    v->AntPrPalle = 40;
    v->PaaLager = 200;
    EXPECT_TRUE(vare_.WriteRecord(v.get()));
    return v->Header.RecNo;
  }

  void Delivery(std::int32_t Nr) {
    auto d = std::make_unique<TLeveringRecord>();
    levering_.InitRecord(d.get());
    d->LeveringNr = Nr;
    d->LeveringsDato = NowDateTime() - 2;
    d->MedlemNr = 105;
    d->ProdusentNavn.set("Hansen, Per");
    d->Undergruppe.set("AROMA");
    d->AntKasser = 40;
    ASSERT_TRUE(levering_.WriteRecord(d.get()));
  }

  TPalleEdit* NewForm() {
    auto p = std::make_unique<TPalleRecord>();
    palle_.InitRecord(p.get());
    auto* f = dynamic_cast<TPalleEdit*>(palle_.CreateEditFormForCopy(nullptr, nullptr, 0, 0, p.get(), "", true));
    EXPECT_NE(f, nullptr);
    if (f) {
      f->show();
      Settle();
      f->activateWindow();
      EXPECT_TRUE(QTest::qWaitForWindowActive(f));
    }
    return f;
  }

  // Picks the item in the search the row's item cell opens.
  static void PickItem(TPalleEdit& F, int Row, std::int32_t Fp) {
    bool picked = false;
    testsupport::WhenModal<TVareSearch>([&](TVareSearch* s) {
      std::int32_t line = -1;
      EXPECT_TRUE(testsupport::WaitUntil([&] { return s->View->FindFp(Fp, line); }));
      testsupport::ClickLine(*s->View, Fp);
      s->BtnSelect->click();
      picked = true;
    });
    QTest::mouseClick(F.Rows[static_cast<std::size_t>(Row)].EVare, Qt::LeftButton);
    Settle();
    EXPECT_TRUE(picked);
  }

  // Types Text into a field (the window active, the field focused) and
  // leaves it with Tab.
  static void TypeAndLeave(TPalleEdit& F, TMyEdit* Field, const std::string& Text) {
    QApplication::setActiveWindow(&F);
    Field->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    testsupport::TypeOver(Field, Text);
    QTest::keyClick(Field, Qt::Key_Tab);
    QApplication::processEvents();
  }

  // A row of the form: the item picked, packages and delivery typed.
  static void FillRow(TPalleEdit& F, int Row, std::int32_t ItemFp, int Packages, std::int32_t DeliveryNr) {
    PickItem(F, Row, ItemFp);
    TypeAndLeave(F, F.Rows[static_cast<std::size_t>(Row)].EAntall, std::to_string(Packages));
    TypeAndLeave(F, F.Rows[static_cast<std::size_t>(Row)].ELevNr, std::to_string(DeliveryNr));
  }

  // Clicks Button of the form, takes the preview it opens and saves it as
  // the PDF File with the preview's save tool, typing the name into the
  // file dialog.
  std::string PrintToPdf(TPalleEdit& F, QPushButton* Button, const std::string& Name) {
    std::set<TPrint*> before;
    for (TPrint* p : F.findChildren<TPrint*>()) before.insert(p);
    QTest::mouseClick(Button, Qt::LeftButton);
    Settle();
    TPrint* preview = nullptr;
    EXPECT_TRUE(testsupport::WaitUntil([&] {
      for (TPrint* p : F.findChildren<TPrint*>())
        if (!before.count(p) && p->isVisible()) preview = p;
      return preview != nullptr;
    })) << "the preview opens";
    if (!preview) return {};
    QToolButton* save = nullptr;
    for (QToolButton* b : preview->Display()->findChildren<QToolButton*>())
      if (b->defaultAction() && b->defaultAction()->data().toInt() == kToolSavePdf) save = b;
    EXPECT_NE(save, nullptr);
    if (!save) return {};
    const std::string file = work_.file("TMP/" + Name + ".pdf");
    testsupport::WhenModal<QFileDialog>([file](QFileDialog* d) {
      auto* edit = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      if (!edit) {
        ADD_FAILURE() << "the file dialog has no name box";
        d->reject();
        return;
      }
      // Typed once the dialog's folder listing has settled (it rewrites
      // the name box as it comes in).
      QTest::qWait(300);
      edit->clear();
      QTest::keyClicks(edit, QString::fromStdString(file));
      if (QCompleter* completer = edit->completer(); completer && completer->popup()) completer->popup()->hide();
      auto* box = d->findChild<QDialogButtonBox*>();
      QPushButton* ok = box ? box->button(QDialogButtonBox::Save) : nullptr;
      if (ok) QTest::mouseClick(ok, Qt::LeftButton);
      if (d->isVisible()) {
        ADD_FAILURE() << "the file dialog did not take " << file;
        d->reject();
      }
    });
    QTest::mouseClick(save, Qt::LeftButton);
    Settle();
    EXPECT_TRUE(preview->SavedAsPdf);
    Keep(file);
    return file;
  }

  TPalletContext savedContext_;
  TdBFK fk_{nullptr};
  TdBVare vare_{nullptr};
  TdBLevering levering_{nullptr};
  TdBPalle palle_{nullptr};
  TdBPalleItem items_{nullptr};
  TdBFraktBrev fraktbrev_{nullptr};
  TdBKontrollVege kv_{nullptr};
};

}  // namespace

// A new installation prints the product label on its default big label
// (100 x 180 mm with its offsets), and the SSCC barcode on it scans with a
// check digit that fits.
TEST_F(PalletLabelWalk, ANewInstallationsProductLabelCarriesAnSsccThatScansAndChecks) {
  ASSERT_FALSE(work_.exists("CONFIG/LabelSetup.cfg"));
  const std::int32_t aroma = Item("Epler Aroma 6 kg", "123");
  Delivery(1001);
  QPointer<TPalleEdit> f = NewForm();
  ASSERT_TRUE(f);
  FillRow(*f, 0, aroma, 30, 1001);
  const std::string pdf = PrintToPdf(*f, f->BtnProduktEtikett, "product");
  ASSERT_FALSE(pdf.empty());
  ASSERT_EQ(PdfPages(pdf), 2);
  EXPECT_NEAR(PdfPageSizeMm(pdf).first, 102, 0.6);
  EXPECT_NEAR(PdfPageSizeMm(pdf).second, 181, 0.6);

  const std::string sscc = BuildSscc(kPrefix, f->Pallet().PalleNr);
  ASSERT_EQ(sscc.size(), 18u);
  for (int page = 1; page <= 2; ++page) {
    SCOPED_TRACE("page " + std::to_string(page));
    EXPECT_TRUE(Has(PdfText(pdf, page), sscc));
    std::vector<std::string> ssccs;
    for (const std::string& s : Symbols(ReadBarcodes(pdf, page)))
      if (s.size() == 20 && s.rfind("00", 0) == 0) ssccs.push_back(s.substr(2));
    ASSERT_EQ(ssccs.size(), 1u);
    EXPECT_EQ(ssccs[0], sscc);
    EXPECT_TRUE(CheckDigitFits(ssccs[0])) << ssccs[0];
  }
}

// The batch of a pallet made from a delivery is the delivery's number, and
// it prints as its own barcode under the text "(10)" + batch.
TEST_F(PalletLabelWalk, TheBatchOfTheDeliveryPrintsAsABarcodeThatScans) {
  const std::int32_t aroma = Item("Epler Aroma 6 kg", "123");
  Delivery(1001);
  QPointer<TPalleEdit> f = NewForm();
  ASSERT_TRUE(f);
  FillRow(*f, 0, aroma, 30, 1001);
  const std::string pdf = PrintToPdf(*f, f->BtnProduktEtikett, "batch");
  ASSERT_FALSE(pdf.empty());
  for (int page = 1; page <= 2; ++page) {
    SCOPED_TRACE("page " + std::to_string(page));
    const std::vector<std::string> symbols = Symbols(ReadBarcodes(pdf, page));
    EXPECT_EQ(std::count(symbols.begin(), symbols.end(), std::string("101001")), 1) << ReadBarcodes(pdf, page);
    EXPECT_TRUE(Has(PdfText(pdf, page), "(10)1001"));
  }
}

// A pallet of two items: the product label names both with their packages,
// counts all packages, and carries no GTIN of either item (nor a weight
// barcode for it); batch and SSCC still scan.
TEST_F(PalletLabelWalk, APalletOfTwoItemsNamesBothAndCarriesNoGtinOfOne) {
  const std::int32_t aroma = Item("Epler Aroma 6 kg", "123");
  const std::int32_t discovery = Item("Epler Discovery 6 kg", "124");
  Delivery(1001);
  QPointer<TPalleEdit> f = NewForm();
  ASSERT_TRUE(f);
  FillRow(*f, 0, aroma, 30, 1001);
  FillRow(*f, 1, discovery, 10, 1001);
  const std::string pdf = PrintToPdf(*f, f->BtnProduktEtikett, "mixed");
  ASSERT_FALSE(pdf.empty());
  const std::string text = PdfText(pdf, 1);
  EXPECT_TRUE(Has(text, "30 KART Epler Aroma 6 kg")) << text;
  EXPECT_TRUE(Has(text, "10 KART Epler Discovery 6 kg")) << text;
  EXPECT_LT(text.find("Aroma"), text.find("Discovery"));
  EXPECT_TRUE(Has(text, "40")) << text;
  EXPECT_FALSE(Has(text, "GTIN")) << text;
  EXPECT_FALSE(Has(text, BuildGtin(kPrefix, 123, false))) << text;
  const std::vector<std::string> symbols = Symbols(ReadBarcodes(pdf, 1));
  for (const std::string& s : symbols) EXPECT_NE(s.rfind("01", 0), 0u) << s;
  EXPECT_EQ(std::count(symbols.begin(), symbols.end(), std::string("101001")), 1);
  EXPECT_EQ(std::count(symbols.begin(), symbols.end(), "00" + BuildSscc(kPrefix, f->Pallet().PalleNr)), 1);
}

// Dark pixels of a page right of XMm (mm from the page's left edge), the
// page rendered at 150 dpi: what is drawn past the label's right frame.
int DarkPixelsRightOf(const std::string& Pdf, int Page, double XMm) {
  const QString base = QString::fromStdString(Pdf) + "-edge" + QString::number(Page);
  RunTool("pdftoppm", {"-r", "150", "-png", "-singlefile", "-f", QString::number(Page), "-l",
                       QString::number(Page), QString::fromStdString(Pdf), base});
  QImage page(base + ".png");
  QFile::remove(base + ".png");
  EXPECT_FALSE(page.isNull()) << "the page renders";
  int dark = 0;
  for (int x = static_cast<int>(XMm / 25.4 * 150) + 1; x < page.width(); ++x)
    for (int y = 0; y < page.height(); ++y)
      if (qGray(page.pixel(x, y)) < 128) ++dark;
  return dark;
}

// A pallet of 60 boxes of 6 kg of an item with a GS1 prefix of its own, on
// a new installation's big label: the first barcode carries the item's own
// GTIN (its prefix, its number, indicator 3) and the 360 kg with three
// decimals (3103), and it scans; every barcode of both labels stays inside
// the label's frame.
TEST_F(PalletLabelWalk, EveryBarcodeOfTheLabelsFitsTheLabelAndScans) {
  const std::int32_t aroma = Item("Epler Aroma 6 kg", "123");
  {
    auto v = std::make_unique<TVareRecord>();
    *v = Stored<TVareRecord>(vare_, aroma);
    v->GtinPrefix = 7090005;
    v->AntPrPalle = 80;
    ASSERT_TRUE(vare_.WriteRecord(v.get()));
  }
  Delivery(1001);
  QPointer<TPalleEdit> f = NewForm();
  ASSERT_TRUE(f);
  FillRow(*f, 0, aroma, 60, 1001);
  const std::string gtin = BuildGtin(7090005, 123, false);
  ASSERT_EQ(gtin.size(), 14u);
  EXPECT_EQ(gtin[0], '3');

  const std::string product = PrintToPdf(*f, f->BtnProduktEtikett, "fit-product");
  ASSERT_FALSE(product.empty());
  // The label's right frame line: the layout's offset of 2 units plus 0.95
  // of its 100 mm width (a unit is 0.95 mm); half a millimetre past it is
  // outside the label.
  const double frameRight = 2 * 0.95 + 0.95 * 100 + 0.5;
  for (int page = 1; page <= 2; ++page) {
    SCOPED_TRACE("page " + std::to_string(page));
    EXPECT_TRUE(Has(PdfText(product, page), gtin)) << PdfText(product, page);
    const std::vector<std::string> symbols = Symbols(ReadBarcodes(product, page));
    EXPECT_EQ(std::count(symbols.begin(), symbols.end(), "01" + gtin + "3103360000"), 1)
        << ReadBarcodes(product, page);
    EXPECT_EQ(std::count(symbols.begin(), symbols.end(), std::string("101001")), 1);
    EXPECT_EQ(std::count(symbols.begin(), symbols.end(), "00" + BuildSscc(kPrefix, f->Pallet().PalleNr)), 1);
    EXPECT_EQ(DarkPixelsRightOf(product, page, frameRight), 0);
  }

  f->ShowTransportLabelButtons(true);
  f->TranspReceiverName = "Fruktgrossisten AS";
  const std::string transport = PrintToPdf(*f, f->BtnTransportEtikett, "fit-transport");
  ASSERT_FALSE(transport.empty());
  const std::vector<std::string> symbols = Symbols(ReadBarcodes(transport, 1));
  EXPECT_EQ(std::count(symbols.begin(), symbols.end(), "00" + BuildSscc(kPrefix, f->Pallet().PalleNr)), 1);
  EXPECT_EQ(DarkPixelsRightOf(transport, 1, frameRight), 0);
}

// The transport label's "Temperaturkrav" row: left out when neither the
// caller nor the pallet gives a temperature (0), printed with one decimal
// when the pallet's "Transport" temperature is typed.
TEST_F(PalletLabelWalk, TheTransportLabelPrintsTheTemperatureRequirementOnlyWhenOneIsGiven) {
  const std::int32_t aroma = Item("Epler Aroma 6 kg", "123");
  Delivery(1001);
  QPointer<TPalleEdit> f = NewForm();
  ASSERT_TRUE(f);
  FillRow(*f, 0, aroma, 30, 1001);
  f->ShowTransportLabelButtons(true);
  f->TranspReceiverName = "Fruktgrossisten AS";
  struct Case {
    const char* name;
    std::string typed;  // into "Transport"
    std::string row;    // the value printed; empty: no row
  } cases[] = {
      {"none", "", ""},
      {"cool", FloatText(1, 3.5), FloatText(1, 3.5) + " C"},
      {"frost", FloatText(1, -1.5), FloatText(1, -1.5) + " C"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TypeAndLeave(*f, f->ETransport, c.typed);
    const std::string pdf = PrintToPdf(*f, f->BtnTransportEtikett, std::string("transport-") + c.name);
    ASSERT_FALSE(pdf.empty());
    ASSERT_EQ(PdfPages(pdf), 2);
    for (int page = 1; page <= 2; ++page) {
      const std::string text = PdfText(pdf, page);
      EXPECT_TRUE(Has(text, "Fruktgrossisten AS")) << text;
      EXPECT_TRUE(Has(text, "PalleNr:")) << text;
      EXPECT_EQ(Has(text, "Temperaturkrav"), !c.row.empty()) << text;
      if (!c.row.empty()) EXPECT_TRUE(Has(text, c.row)) << text;
      EXPECT_FALSE(Has(text, FloatText(1, 0) + " C")) << text;
    }
  }
}
