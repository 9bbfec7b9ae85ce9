// The sales export to accounting against a real StandInServer, driven as a
// user does: the list of delivered lines not yet transferred (cash sales
// when ticked), the sales file in the AGRO Økonomi, Uni Micro and Duett
// layouts compared byte for byte with golden files, the transfer stamps set
// only once the file is written (a file that cannot be written stamps
// nothing), a system without a sales layout refused before anything is
// asked, the control list read back from its PDF, and the transferred sums
// per customer with one customer's transferred lines. The stand-in's other
// lists of the order overview still filter as before.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDesktopServices>
#include <QPointer>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/entity/MyList.h"
#include "foundation/lib/Accounting.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/WorkFolder.h"
#include "foundation/net/dBLink.h"
#include "members/MyMedlem.h"
#include "orders/BestillingOversikt.h"
#include "orders/MyBestilling.h"
#include "orders/OrderScreens.h"
#include "orders/sales/BestillingAgroExportView.h"
#include "orders/sales/BestillingSumTransferred.h"
#include "orders/sales/SalgExport.h"
#include "products/MyVare.h"
#include "records/members/MedlemRecord.h"
#include "records/orders/BestillingRecord.h"
#include "records/orders/BestillingSalesViews.h"
#include "records/products/VareRecord.h"
#include "testsupport/AdminSession.h"
#include "testsupport/PdfTools.h"
#include "testsupport/UrlCatcher.h"
#include "testsupport/ViewLines.h"
#include "testsupport/Widgets.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"
#include "ui/print/Print.h"

namespace fs = std::filesystem;

namespace {

using testsupport::Settle;

std::string ReadBytes(const std::string& Path) {
  std::ifstream in(Path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string Golden(const std::string& Name) {
  return std::string(BRIM_SOURCE_ROOT) + "/orders/sales/tests/golden/" + Name;
}

// 16 December 2026, 10:20:30.
double Now() { return EncodeDateValue(2026, 12, 16) + (10 * 3600 + 20 * 60 + 30) / 86400.0; }
std::int32_t Today() { return static_cast<std::int32_t>(EncodeDateValue(2026, 12, 16)); }

class SalesExport : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    UseTable(dBMedlem, members_);
    UseTable(dBVare, items_);
    UseTable(dBBestilling, orders_);
  }
  void AfterBind() override {
    SetClock([] { return Now(); });
    ResetAccountingSettings();
    RegisterOrders();
    QDesktopServices::setUrlHandler("file", &opened_, "open");
    Build();
  }
  void BeforeClose() override {
    testsupport::CloseClientForms();
    QDesktopServices::unsetUrlHandler("file");
    SetClock(nullptr);
    ResetAccountingSettings();
  }

  std::int32_t Member(std::int32_t No, const char* Last, const char* First, std::int32_t AccNo) {
    TMedlemRecord m{};
    members_.InitRecord(&m);
    m.MedlemsNr = No;
    m.EtterNavn.set(Last);
    m.ForNavn.set(First);
    m.ReknskapKundeNr = AccNo;
    m.Betalingsfrist = 30;
    EXPECT_TRUE(members_.WriteRecord(&m));
    return m.Header.RecNo;
  }

  std::int32_t Order(std::int32_t MemberFp, std::int32_t CustomerNo, const char* Name,
                     double Packed, double Price, double Discount, double Vat,
                     const std::function<void(TBestillingRecord&)>& Adjust = {}) {
    TBestillingRecord o{};
    orders_.InitRecord(&o);
    o.MedlemFp = MemberFp;
    o.KundeNr = CustomerNo;
    o.KundeNavn.set(Name);
    o.VareFp = apple_;
    o.VareTekst.set("Eple Aroma");
    o.Enhet.set("kasse");
    o.Antall = Packed;
    o.AntallPakket = Packed;
    o.Pris = Price;
    o.Rabatt = Discount;
    o.Belop = Packed * Price * (100 - Discount) / 100;
    o.MvaProsent = Vat;
    o.BetalingsType = BetalingFaktura;
    o.BestilltAv.set("Per Olsen");
    o.BestillingsDato = EncodeDateValue(2026, 11, 20) + 0.5;
    o.LevertDato = EncodeDateValue(2026, 11, 28) + 0.25;
    if (Adjust) Adjust(o);
    EXPECT_TRUE(orders_.WriteRecord(&o));
    return o.Header.RecNo;
  }

  void Build() {
    kari_ = Member(42, "Nordmann", "Kari", 0);
    ola_ = Member(7, "Berg", "Ola", 5007);
    TVareRecord v{};
    items_.InitRecord(&v);
    v.Navn.set("Eple Aroma, kl 1");
    v.VareNr.set("1001");
    v.PrisInn = 8.5;
    v.MvaKode.set("3");
    ASSERT_TRUE(items_.WriteRecord(&v));
    apple_ = v.Header.RecNo;
    // A line with a reference and a packing note.
    withText_ = Order(kari_, 42, "Nordmann Kari", 100, 10.5, 0, 25, [](TBestillingRecord& o) {
      o.OrdreNr.set("A12");
      o.PakkeAnmerk.set("Ring før");
    });
    // A returned other item: a credit line.
    credit_ = Order(ola_, 7, "Berg Ola", -2, -12.5, 10, 15, [](TBestillingRecord& o) {
      o.VareFp = 0;
      o.AnnenVare = 1;
      o.VareTekst.set("Kasser, brukte");
      o.Antall = -2;
      o.OrdreNr.set("R-9");
    });
    // A cash sale at the counter.
    cash_ = Order(0, KontantKundeNr, "Hansen", 3, 20, 0, 15, [](TBestillingRecord& o) {
      o.BetalingsType = BetalingKontant;
    });
    // Nothing packed: not ready.
    unpacked_ = Order(kari_, 42, "Nordmann Kari", 0, 10, 0, 25);
    // Transferred already, and not delivered: not listed.
    done_ = Order(kari_, 42, "Nordmann Kari", 5, 10, 0, 25,
                  [](TBestillingRecord& o) { o.OverfortDag = 46000; });
    open_ = Order(kari_, 42, "Nordmann Kari", 5, 10, 0, 25,
                  [](TBestillingRecord& o) { o.LevertDato = 0; });
  }

  TBestillingRecord Stored(std::int32_t Fp) { return AdminSession::Stored<TBestillingRecord>(orders_, Fp); }

  // The export view as the menu opens it.
  TBestillingAgroExportView* OpenExport() {
    TScreenArgs a;
    a.Table = dBBestilling;
    a.ViewType = BestillingSalesView::ExportType;
    a.ViewNo = BestillingSalesView::ExportNo;
    QWidget* w = OpenScreen("TBestillingAgroExportView", nullptr, a);
    auto* form = dynamic_cast<TBestillingAgroExportView*>(w);
    EXPECT_NE(form, nullptr);
    Settle();
    return form;
  }

  // Ticks "Vis kontantsalg" as a user does (the list follows).
  static void ShowCash(TBestillingAgroExportView* Form) {
    QTest::mouseClick(Form->cVisKontantSalg, Qt::LeftButton, Qt::NoModifier,
                      QPoint(8, Form->cVisKontantSalg->height() / 2));
    Settle();
  }

  // "Eksporter" clicked, the question answered Yes.
  void Export(TBestillingAgroExportView* Form) {
    ui_.Answers = {mrYes};
    QTest::mouseClick(Form->BtnExport, Qt::LeftButton);
    Settle();
  }

  std::vector<std::string> FilesIn(const std::string& Folder) {
    std::vector<std::string> out;
    if (!fs::is_directory(Folder)) return out;
    for (const auto& e : fs::directory_iterator(Folder)) out.push_back(e.path().filename().string());
    return out;
  }

  TdBMedlem members_{nullptr};
  TdBVare items_{nullptr};
  TdBBestilling orders_{nullptr};
  testsupport::UrlCatcher opened_;
  std::int32_t kari_ = 0, ola_ = 0, apple_ = 0;
  std::int32_t withText_ = 0, credit_ = 0, cash_ = 0, unpacked_ = 0, done_ = 0, open_ = 0;
};

TEST(SalesExportDays, TheListStartsOnTheFirstOfTheMonthSixMonthsBefore) {
  struct TCase {
    int Y, M, D;
    int EY, EM;
  } cases[] = {{2026, 12, 16, 2026, 6}, {2026, 7, 31, 2026, 1}, {2026, 6, 1, 2025, 12},
               {2026, 1, 15, 2025, 7}};
  for (const TCase& c : cases) {
    const auto day = static_cast<std::int32_t>(EncodeDateValue(c.Y, c.M, c.D));
    EXPECT_EQ(SalgExportFirstDay(day), static_cast<std::int32_t>(EncodeDateValue(c.EY, c.EM, 1)))
        << c.Y << "-" << c.M << "-" << c.D;
  }
}

TEST(SalesExportLayouts, AgroNumbersAndTextsAndOtherItemVatCodes) {
  EXPECT_EQ(SalgAgroNumber(4, 12.5), "12,5");
  EXPECT_EQ(SalgAgroNumber(4, 3), "3");
  EXPECT_EQ(SalgAgroNumber(4, 1234.56789), "1234,5679");
  EXPECT_EQ(SalgAgroNumber(2, 0), "0");
  EXPECT_EQ(SalgAgroTrim(" ,, Ring\r\nfør \t"), "Ring før");
  EXPECT_EQ(SalgAgroTrim("A12 / Ring før"), "A12 / Ring før");
  struct TCase {
    std::uint32_t Type;
    double Vat;
    const char* Code;
  } cases[] = {{kAccUniMicro, 15, "1"}, {kAccUniMicro, 25, "0"}, {kAccUniMicro, 0, "2"},
               {kAccUniMicro, 8, "1"},  {kAccDuett, 25, "P"},    {kAccDuett, 15, "M"},
               {kAccDuett, 8, "Pt"},    {kAccDuett, 0, "A"}};
  for (const TCase& c : cases)
    EXPECT_EQ(SalgOtherItemVatCode(c.Type, c.Vat), c.Code) << c.Type << " " << c.Vat;
}

TEST_F(SalesExport, TheListHoldsDeliveredLinesNotTransferredAndCashSalesWhenTicked) {
  TBestillingAgroExportView* form = OpenExport();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->DDato->GetDayNumber(), static_cast<std::int32_t>(EncodeDateValue(2026, 6, 1)));
  std::vector<std::int32_t> fps = testsupport::LineFps(*form->View);
  std::sort(fps.begin(), fps.end());
  EXPECT_EQ(fps, (std::vector<std::int32_t>{withText_, credit_, unpacked_}));
  std::int32_t line = -1;
  ASSERT_TRUE(form->View->FindFp(withText_, line));
  EXPECT_EQ(form->View->Cell(line, BestillingSalesView::CheckColumn), "#Y");
  ASSERT_TRUE(form->View->FindFp(unpacked_, line));
  EXPECT_EQ(form->View->Cell(line, BestillingSalesView::CheckColumn), "#N");
  EXPECT_EQ(form->BtnExport->text().toStdString(), "Export all lines");

  ShowCash(form);
  EXPECT_TRUE(form->cVisKontantSalg->isChecked());
  EXPECT_TRUE(form->View->FindFp(cash_, line)) << "the cash sale is listed when ticked";
  EXPECT_EQ(form->View->LineCount(), 4);

  // The caption follows the lines marked.
  testsupport::ClickLine(*form->View, credit_);
  testsupport::ClickLine(*form->View, cash_, Qt::ControlModifier);
  EXPECT_EQ(form->BtnExport->text().toStdString(), "Export 2 lines");

  // A later first day leaves out what was delivered before it.
  testsupport::TypeOver(form->DDato, "01.12.2026");
  QTest::mouseClick(form->BtnUpdate, Qt::LeftButton);
  Settle();
  EXPECT_EQ(form->View->LineCount(), 0);
}

TEST_F(SalesExport, TheSalesFileInEveryLayoutMatchesItsGoldenFile) {
  struct TCase {
    std::uint32_t Type;
    const char* Golden;
  } cases[] = {{kAccAgroOkonomi, "VareSalg_2_agro.csv"},
               {kAccUniMicro, "VareSalg_3_unimicro.csv"},
               {kAccDuett, "VareSalg_4_duett.csv"}};
  const std::string file = work_.file("VARESALG/VareSalg_2026-12-16 10-20.csv");
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Golden);
    AccountingType = c.Type;
    for (const std::int32_t fp : {withText_, credit_, cash_}) {
      TBestillingRecord o = Stored(fp);
      o.OverfortDag = 0;
      ASSERT_TRUE(orders_.WriteRecord(&o));
    }
    TBestillingAgroExportView* form = OpenExport();
    ASSERT_NE(form, nullptr);
    ShowCash(form);
    // The unpacked line is not exported: only the three complete ones.
    testsupport::MarkLines(*form->View, {withText_, credit_, cash_});
    Export(form);
    ASSERT_TRUE(fs::exists(file)) << LastMessage();
    EXPECT_EQ(form->LastFile(), LocalPath("VARESALG\\VareSalg_2026-12-16 10-20.csv"));
    const std::string bytes = ReadBytes(file);
    if (std::getenv("BRIMVALDEN_WRITE_GOLDEN"))
      std::ofstream(Golden(c.Golden), std::ios::binary) << bytes;
    EXPECT_EQ(bytes, ReadBytes(Golden(c.Golden)));
    // Windows-1252: "ø" is one byte.
    if (c.Type == kAccAgroOkonomi) {
      EXPECT_NE(bytes.find("A12 / Ring f\xf8r\r\n"), std::string::npos);
    }
    EXPECT_EQ(LastMessage(), "3 order lines exported");
    testsupport::CloseClientForms();
    fs::remove(file);
  }
}

TEST_F(SalesExport, OrdersAreStampedOnlyOnceTheFileIsWritten) {
  AccountingType = kAccAgroOkonomi;
  TBestillingAgroExportView* form = OpenExport();
  ASSERT_NE(form, nullptr);
  // The folder cannot be made: a file stands in its place.
  std::ofstream(work_.file("VARESALG")) << "in the way";
  Export(form);
  EXPECT_TRUE(MessageShown("Cannot write the file")) << LastMessage();
  EXPECT_TRUE(MessageShown("No order lines are marked as transferred"));
  for (const std::int32_t fp : {withText_, credit_, unpacked_}) {
    EXPECT_EQ(Stored(fp).OverfortDag, 0) << fp;
    EXPECT_EQ(Stored(fp).Header.Flags & 2, 0) << "the lock of " << fp << " is given back";
  }

  // Once the folder can be made, the same export goes through: every line
  // with "#Y" is exported and stamped today; the unpacked one is reported.
  fs::remove(work_.file("VARESALG"));
  QTest::mouseClick(form->BtnUpdate, Qt::LeftButton);
  Settle();
  ui_.Messages.clear();
  form->View->UnselectAll();
  Export(form);
  ASSERT_EQ(FilesIn(work_.file("VARESALG")),
            (std::vector<std::string>{"VareSalg_2026-12-16 10-20.csv"}));
  EXPECT_EQ(Stored(withText_).OverfortDag, Today());
  EXPECT_EQ(Stored(credit_).OverfortDag, Today());
  EXPECT_EQ(Stored(unpacked_).OverfortDag, 0);
  EXPECT_EQ(Stored(cash_).OverfortDag, 0) << "cash sales were not listed";
  EXPECT_EQ(LastMessage(),
            "2 order lines exported\r\n1 contains errors and are not exported");
  // The folder of the file was shown.
  ASSERT_FALSE(opened_.urls.empty());
  EXPECT_NE(opened_.urls.back().toLocalFile().toStdString().find("VARESALG"), std::string::npos);
  // The exported lines left the list.
  EXPECT_EQ(testsupport::LineFps(*form->View), (std::vector<std::int32_t>{unpacked_}));
}

TEST_F(SalesExport, ASystemWithoutASalesLayoutIsRefusedBeforeAnythingIsAsked) {
  for (const std::uint32_t type : {kAccNone, kAccSolvenar, kAccDI, kAccVismaGlobal,
                                   kAccVismaBusiness, kAccHuldtLillevik}) {
    AccountingType = type;
    TBestillingAgroExportView* form = OpenExport();
    ASSERT_NE(form, nullptr);
    ui_.Messages.clear();
    ui_.Answers = {mrYes};
    QTest::mouseClick(form->BtnExport, Qt::LeftButton);
    Settle();
    ASSERT_EQ(ui_.Messages.size(), 1u) << type;
    EXPECT_EQ(ui_.Messages[0].text, "Economysystem not supported/selected");
    EXPECT_FALSE(fs::exists(work_.file("VARESALG")));
    EXPECT_EQ(Stored(withText_).OverfortDag, 0);
    EXPECT_EQ(Stored(withText_).Header.Flags & 2, 0);
    testsupport::CloseClientForms();
  }
}

TEST_F(SalesExport, TheControlListSumsPerCustomerAndPrints) {
  AccountingType = kAccDuett;
  TBestillingAgroExportView* form = OpenExport();
  ASSERT_NE(form, nullptr);
  ShowCash(form);
  testsupport::MarkLines(*form->View, {withText_, credit_, cash_});
  Export(form);
  // The control list: one line per customer, the cash sale on 19999.
  TView* control = form->ControlList;
  ASSERT_EQ(control->LineCount(), 3);
  // In the list's order: Ola (his own accounting number), Kari, the cash sale.
  EXPECT_EQ(control->LineFp(0), 5007);
  EXPECT_EQ(control->LineFp(1), 42);
  EXPECT_EQ(control->Cell(0, 1), "Berg Ola");
  EXPECT_EQ(control->Cell(2, 0), "19999");
  EXPECT_EQ(control->Cell(2, 1), "CASH: Hansen");
  EXPECT_EQ(control->Cell(2, 2), "1");

  // Two previews: the exported lines and the control list.
  const auto previews = testsupport::OpenWindows<TPrint>();
  ASSERT_EQ(previews.size(), 2u);
  std::string all;
  for (std::size_t i = 0; i < previews.size(); ++i) {
    const std::string pdf = work_.file("TMP/control" + std::to_string(i) + ".pdf");
    fs::create_directories(work_.file("TMP"));
    ASSERT_TRUE(previews[i]->Document->SavePdf(QString::fromStdString(pdf)));
    pdftest::Keep(pdf);
    all += pdftest::PdfText(pdf);
  }
  EXPECT_TRUE(pdftest::Has(all, "Accouting sum per customer")) << all;
  EXPECT_TRUE(pdftest::Has(all, "Export Details: VareSalg_2026-12-16 10-20.csv")) << all;
  EXPECT_TRUE(pdftest::Has(all, "CASH: Hansen")) << all;
  EXPECT_TRUE(pdftest::Has(all, "Nordmann Kari")) << all;
  EXPECT_TRUE(pdftest::Has(all, "19999")) << all;
  // Kari: 100 x 10.5 = 1050 + 25 % VAT.
  EXPECT_TRUE(pdftest::Has(all, FloatGroupedText(2, 1312.5))) << all;
}

TEST_F(SalesExport, TheTransferredSumsPerCustomerOpenACustomersLines) {
  AccountingType = kAccAgroOkonomi;
  TBestillingAgroExportView* form = OpenExport();
  ASSERT_NE(form, nullptr);
  ShowCash(form);
  testsupport::MarkLines(*form->View, {withText_, credit_, cash_});
  Export(form);
  testsupport::CloseClientForms();

  TScreenArgs a;
  a.Table = dBBestilling;
  a.ViewType = BestillingSalesView::SumType;
  a.ViewNo = BestillingSalesView::SumNo;
  a.P1 = BestillingSalesView::SumOptions;
  a.P3 = Today();
  a.P4 = Today();
  auto* sums = dynamic_cast<TBestillingSumTransferred*>(
      OpenScreen("TBestillingSumTransferred", nullptr, a));
  ASSERT_NE(sums, nullptr);
  Settle();
  EXPECT_FALSE(sums->BtnUpdate->isEnabled());
  ASSERT_EQ(sums->View->LineCount(), 3);
  // Sorted by customer number: 7, 42, 19999.
  EXPECT_EQ(sums->View->Cell(0, 0), "7");
  EXPECT_EQ(sums->View->Cell(1, 0), "42");
  EXPECT_EQ(sums->View->Cell(2, 0), "19999");
  EXPECT_EQ(sums->View->Cell(1, 2), "1");

  // Kari's transferred lines: the order overview of her lines only.
  testsupport::ClickLine(*sums->View, sums->View->LineFp(1));
  QTest::mouseClick(sums->BtnShowVareSalg, Qt::LeftButton);
  Settle();
  const auto overviews = testsupport::OpenWindows<TBestillingsOversikt>();
  ASSERT_EQ(overviews.size(), 1u);
  EXPECT_EQ(testsupport::LineFps(*overviews[0]->View), (std::vector<std::int32_t>{withText_}));
  EXPECT_NE(overviews[0]->windowTitle().toStdString().find(
                "Delivered and transferred to accounting for 042 Nordmann Kari"),
            std::string::npos)
      << overviews[0]->windowTitle().toStdString();

  // Another period: "Oppdater" comes alive when a date is typed, and a
  // period without transfers lists nothing.
  testsupport::TypeOver(sums->Date1, "01.12.2026");
  testsupport::TypeOver(sums->Date2, "15.12.2026");
  EXPECT_TRUE(sums->BtnUpdate->isEnabled());
  QTest::mouseClick(sums->BtnUpdate, Qt::LeftButton);
  Settle();
  EXPECT_EQ(sums->View->LineCount(), 0);
  EXPECT_FALSE(sums->BtnUpdate->isEnabled());
}

TEST_F(SalesExport, TheOverviewsOtherListsStillFilterAsBefore) {
  // Kari's orders by order date, whatever delivered or transferred: the
  // other list types as before, view number 9 of 1008 aside.
  TBestillingRecord o = Stored(withText_);
  o.OverfortDag = Today();
  ASSERT_TRUE(orders_.WriteRecord(&o));
  const std::int32_t from = static_cast<std::int32_t>(EncodeDateValue(2026, 11, 1));
  const std::int32_t to = static_cast<std::int32_t>(EncodeDateValue(2026, 11, 30));
  auto fps = [&](std::int16_t Type, std::int16_t View, std::int32_t L2, std::int32_t L3) {
    TStrFpList list;
    EXPECT_TRUE(orders_.RequestList(Type, View, 1, kari_, L2, L3, "B||||", list, false));
    std::vector<std::int32_t> out;
    for (std::int32_t i = list.HeadLines; i < list.Count() - list.FootLines; ++i)
      out.push_back(list.GetFp(i));
    std::sort(out.begin(), out.end());
    return out;
  };
  const std::vector<std::int32_t> all = {withText_, unpacked_, done_, open_};
  for (const std::int16_t type : {1008, 1011, 1012, 1022})
    EXPECT_EQ(fps(type, 1, from, to), all) << type;
  EXPECT_EQ(fps(1011, 9, from, to), all);
  // 1008/9: Kari's orders transferred in the period.
  EXPECT_EQ(fps(1008, 9, Today(), Today()), (std::vector<std::int32_t>{withText_}));
  EXPECT_EQ(fps(1008, 9, 46000, 46000), (std::vector<std::int32_t>{done_}));
  EXPECT_EQ(fps(1008, 9, from, to), (std::vector<std::int32_t>{}));
}

}  // namespace

// Two exports within the same minute: the second file takes the next free
// name, so the first batch (1 050 kr of sales, stamped as transferred) is
// still in a file the accounting system can read.
TEST_F(SalesExport, TwoExportsInOneMinuteLeaveTwoFilesAndEveryOrderInOne) {
  AccountingType = kAccAgroOkonomi;
  TBestillingAgroExportView* form = OpenExport();
  ASSERT_NE(form, nullptr);
  testsupport::MarkLines(*form->View, {withText_});
  Export(form);
  testsupport::MarkLines(*form->View, {credit_});
  Export(form);
  std::vector<std::string> files = FilesIn(work_.file("VARESALG"));
  std::sort(files.begin(), files.end());
  ASSERT_EQ(files, (std::vector<std::string>{"VareSalg_2026-12-16 10-20.csv",
                                             "VareSalg_2026-12-16 10-20_2.csv"}));
  EXPECT_EQ(form->LastFile(), LocalPath("VARESALG\\VareSalg_2026-12-16 10-20_2.csv"));
  const std::string first = ReadBytes(work_.file("VARESALG/VareSalg_2026-12-16 10-20.csv"));
  const std::string second = ReadBytes(work_.file("VARESALG/VareSalg_2026-12-16 10-20_2.csv"));
  // 100 crates at 10,50: the first batch is still there.
  EXPECT_NE(first.find("42;1001;100;10,5;0;"), std::string::npos) << first;
  EXPECT_EQ(first.find("Kasser, brukte"), std::string::npos) << first;
  EXPECT_NE(second.find("Kasser, brukte"), std::string::npos) << second;
  EXPECT_EQ(second.find("42;1001;100;"), std::string::npos) << second;
  EXPECT_EQ(Stored(withText_).OverfortDag, Today());
  EXPECT_EQ(Stored(credit_).OverfortDag, Today());
}
