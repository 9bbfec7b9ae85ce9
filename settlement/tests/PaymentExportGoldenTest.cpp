// The accounting files of payments, byte for byte: a settlement with
// deduction, addition and crate lines and set-offs, an a-konto payment and
// a cancelled settlement, in each of the five layouts (own XML, AGRO
// Økonomi, Duett, DI, Visma Business), compared with the files kept in
// tests/golden. BRIM_UPDATE_GOLDEN=1 rewrites them (then read them through
// before committing).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "foundation/lib/Accounting.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyTime.h"
#include "records/members/MedlemRecord.h"
#include "settlement/MyPayment.h"
#include "settlement/tests/SettlementTestData.h"

namespace {

std::int32_t Day(int y, int m, int d) { return static_cast<std::int32_t>(EncodeDateValue(y, m, d)); }

TMedlemRecord GoldenMember() {
  auto m = settlementtest::Cleared<TMedlemRecord>();
  m.MedlemsNr = 101;
  m.ForNavn.set("Kari");
  m.EtterNavn.set("Aasen & Sønn");
  m.Adresse.set("Postboks 12\r\nLiavegen 4\r\n6863 Leikanger");
  m.Land.set("Noreg");
  m.Telefon.set("57 65 43 21");
  m.Mobil.set("912 34 567");
  m.EMail.set("kari@aasen.no");
  m.Konto.set("3705.12.34567");
  m.OrgNr.set("987654321");
  m.ReknskapAvdeling.set("2");
  return m;
}

// A settlement: value, VAT, a deduction, an addition, two tiny deductions
// (one below every layout's threshold, one below the XML's only), a crate
// line and both set-offs.
TPaymentRecord GoldenSettlement() {
  auto p = settlementtest::Cleared<TPaymentRecord>();
  p.PaymentType = PaymentKind::Settlement;
  p.AvrekNr = 17;
  p.Dato = Day(2026, 10, 15);
  p.BankDato = Day(2026, 10, 20);
  p.Tittel.set("Avrekning eple");
  p.MedlemNr = 101;
  p.FruktMvaProsent = 15;
  p.FruktMvaKode.set("3");
  p.FruktMvaKonto.set("4000");
  p.Heimepakka = 1000;
  p.Sortert = 5000;
  p.MvaLevering = 900;
  p.KgHeimepakka = 250.5;
  p.KgSortert = 1250;
  p.Trekk = 150.055;
  p.MvaTrekk = 22.51;
  p.Tillegg = 60;
  p.MvaTillegg = 9;
  p.Ifco = 54;
  p.MvaIfco = 13.5;
  p.AkontoBrukt = 500;
  p.GjeldBrukt = 200;
  p.SumUtbetalt = 6163.94;
  p.RekKontoForskudd = 2900;
  p.MVAKodeForskudd.set("0");
  p.RekKontoGjeld = 1500;
  p.RekMvaKodeGjeld.set("0");
  TPaymentTrekkLine& t0 = p.TrekkLinjer[0];
  t0.TrekkId = 1;
  t0.Tittel.set("Emballasje");
  t0.TrekkType = 1;
  t0.GrunnlagKg = 1500.5;
  t0.GrunnlagKr = 6000;
  t0.Beloep = -150.05;
  t0.Mva = -22.51;
  t0.MvaKode.set("1");
  t0.Konto.set("7000");
  t0.MvaProsent = 25;
  TPaymentTrekkLine& t1 = p.TrekkLinjer[1];
  t1.TrekkId = 2;
  t1.Tittel.set("Fraktstøtte");
  t1.TrekkType = 2;
  t1.GrunnlagKr = 6000;
  t1.Beloep = 60;
  t1.Mva = 9;
  t1.MvaKode.set("1");
  t1.Konto.set("7010");
  t1.MvaProsent = 15;
  t1.ErTillegg = 1;
  TPaymentTrekkLine& t2 = p.TrekkLinjer[2];
  t2.TrekkId = 3;
  t2.Tittel.set("Avrunding");
  t2.Beloep = -0.0005;
  TPaymentTrekkLine& t3 = p.TrekkLinjer[3];
  t3.TrekkId = 4;
  t3.Tittel.set("Gebyr");
  t3.TrekkType = 2;
  t3.GrunnlagKr = 1;
  t3.Beloep = -0.005;
  t3.Konto.set("7020");
  TPaymentIfcoLine& c = p.IfcoLinjer[0];
  c.IfcoId = 3;
  c.Antall = 12;
  c.Pris = 4.5f;
  c.MvaProsent = 25;
  c.MvaKode.set("1");
  c.Konto.set("3050");
  c.Tittel.set("IFCO 6410");
  return p;
}

TPaymentRecord GoldenAKonto() {
  auto p = settlementtest::Cleared<TPaymentRecord>();
  p.PaymentType = PaymentKind::AKonto;
  p.AKonto = 1;
  p.AvrekNr = 18;
  p.Dato = Day(2026, 7, 1);
  p.BankDato = Day(2026, 7, 3);
  p.Tittel.set("A-konto juli");
  p.AKontoUtBetalt = 3000;
  p.SumUtbetalt = 3000;
  p.KgSortert = 800;
  p.FruktMvaProsent = 15;
  return p;
}

TPaymentRecord GoldenCancelled() {
  TPaymentRecord p = GoldenSettlement();
  p.AvrekNr = 16;
  p.Kansellert = 1;
  p.Tittel.set("Avrekning eple (feil)");
  return p;
}

class PaymentExportGolden : public ::testing::Test {
 protected:
  void SetUp() override {
    savedUser_ = CurrentUser;
    savedCustomer_ = VersionInfo.CustomerText;
    CurrentUser.Name.set("Ola Kontor");
    VersionInfo.CustomerText = "Fruktlaget Brimvalden";
    AccountingCustomerNo = "FL-0042";
    AccountingDepartmentNo = 3;
    SetClock([] { return EncodeDateValue(2026, 12, 16) + (10 * 60 + 30) / 1440.0; });
  }
  void TearDown() override {
    SetClock({});
    ResetAccountingSettings();
    CurrentUser = savedUser_;
    VersionInfo.CustomerText = savedCustomer_;
  }

  // The whole file of the three payments in the layout of Type.
  std::string FileOf(std::uint32_t Type, std::int32_t VoucherType) {
    AccountingType = Type;
    TdBPayment table(nullptr);
    table.ExportVoucherType = VoucherType;
    std::string head, foot;
    table.ExportHeader(head);
    table.ExportFooter(foot);
    const TMedlemRecord m = GoldenMember();
    std::string text = head;
    for (const TPaymentRecord& p : {GoldenSettlement(), GoldenAKonto(), GoldenCancelled()})
      text += TdBPayment::ExportPaymentText(p, m, VoucherType);
    text += foot;
    return PaymentExportFileBytes(text);
  }

  TCurrentUser savedUser_{};
  std::string savedCustomer_;
};

TEST_F(PaymentExportGolden, EachLayoutMatchesItsFileByteForByte) {
  struct Case {
    std::uint32_t Type;
    std::int32_t VoucherType;
    const char* File;
  };
  const Case cases[] = {
      {kAccSolvenar, 0, "payments-solvenar.xml"},
      {kAccAgroOkonomi, 0, "payments-agro.csv"},
      {kAccDuett, 0, "payments-duett.csv"},
      {kAccDI, 0, "payments-di.csv"},
      {kAccVismaBusiness, 0, "payments-visma-business.txt"},
      {kAccVismaBusiness, 20031, "payments-visma-business-votp.txt"},
  };
  const bool update = std::getenv("BRIM_UPDATE_GOLDEN") != nullptr;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.File);
    const std::string got = FileOf(c.Type, c.VoucherType);
    const std::filesystem::path path = settlementtest::GoldenDir() / c.File;
    if (update) {
      std::ofstream(path, std::ios::binary) << got;
      continue;
    }
    ASSERT_TRUE(std::filesystem::exists(path)) << path;
    EXPECT_EQ(got, settlementtest::ReadBytes(path));
  }
}

// The points of each layout that are easy to get wrong, checked on their own
// so that a failure names them.
TEST_F(PaymentExportGolden, LayoutDetails) {
  const TMedlemRecord m = GoldenMember();
  // Code page: the CSV layouts are Windows-1252, the XML stays UTF-8.
  const std::string agro = FileOf(kAccAgroOkonomi, 0);
  EXPECT_NE(agro.find("Fraktst\xF8tte"), std::string::npos);
  EXPECT_EQ(agro.find("Fraktstøtte"), std::string::npos);
  EXPECT_NE(FileOf(kAccSolvenar, 0).find("Aasen &amp; Sønn"), std::string::npos);

  // The tiny deductions: -0.0005 nowhere, -0.005 in the CSV layouts only.
  AccountingType = kAccAgroOkonomi;
  const std::string settlementAgro = TdBPayment::ExportPaymentText(GoldenSettlement(), m, 0);
  EXPECT_EQ(settlementAgro.find("Avrunding"), std::string::npos);
  EXPECT_NE(settlementAgro.find("\"Gebyr\""), std::string::npos);
  const std::string xml = TdBPayment::ExportXml(GoldenSettlement(), m);
  EXPECT_EQ(xml.find("Gebyr"), std::string::npos);
  EXPECT_EQ(xml.find("Avrunding"), std::string::npos);

  // Duett numbering with one crate line: 0, 1, then 3 on.
  AccountingType = kAccDuett;
  const std::string duett = TdBPayment::ExportDuettCsv(GoldenSettlement(), m);
  std::istringstream lines(duett);
  std::string line, numbers;
  while (std::getline(lines, line)) numbers += line.substr(0, line.find(',')) + " ";
  EXPECT_EQ(numbers, "0 1 3 4 5 6 7 8 ");

  // A cancelled payment in the XML: the customer, the details and the type.
  const std::string cancelled = TdBPayment::ExportXml(GoldenCancelled(), m);
  EXPECT_NE(cancelled.find("<PAYMENT_TYPE>CANCELED</PAYMENT_TYPE>"), std::string::npos);
  EXPECT_EQ(cancelled.find("<VALUE>"), std::string::npos);
  EXPECT_EQ(cancelled.find("<ADDITIONS>"), std::string::npos);
  EXPECT_EQ(cancelled.find("<DEDUCTIONS>"), std::string::npos);

  // An a-konto payment of 0: no line in AGRO, DI and Visma Business, one
  // line numbered 0 in Duett.
  TPaymentRecord zero = GoldenAKonto();
  zero.SumUtbetalt = 0;
  AccountingType = kAccAgroOkonomi;
  EXPECT_EQ(TdBPayment::ExportAgroCsv(zero, m), "");
  AccountingType = kAccDI;
  EXPECT_EQ(TdBPayment::ExportDiCsv(zero, m), "");
  AccountingType = kAccVismaBusiness;
  EXPECT_EQ(TdBPayment::ExportVismaBusiness(zero, m, 0), "");
  AccountingType = kAccDuett;
  const std::string duettZero = TdBPayment::ExportDuettCsv(zero, m);
  EXPECT_EQ(duettZero.rfind("0,01072026,18,", 0), 0u) << duettZero;
  EXPECT_EQ(std::count(duettZero.begin(), duettZero.end(), '\n'), 1);

  // A cancelled payment is booked by no layout but the XML.
  for (std::uint32_t type : {kAccAgroOkonomi, kAccDuett, kAccDI, kAccVismaBusiness}) {
    AccountingType = type;
    EXPECT_EQ(TdBPayment::ExportPaymentText(GoldenCancelled(), m, 0), "") << type;
  }
  // Types without a payment layout give nothing.
  for (std::uint32_t type : {kAccNone, kAccUniMicro, kAccVismaGlobal, kAccHuldtLillevik}) {
    AccountingType = type;
    EXPECT_EQ(TdBPayment::ExportPaymentText(GoldenSettlement(), m, 0), "") << type;
  }
}

}  // namespace
