// A grower's settlement with packaging against a real StandInServer: the
// pallets the grower brought in with a home-packed delivery come back as a
// packaging line priced through the packaging code's billing item, a
// per-consumer-pack deduction as an extra line; FetchAvrekning takes both
// in, the paid-out amount counts them, and the statement's PDF shows them.

#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstring>
#include <memory>
#include <string>

#include "codes/MyFK.h"
#include "records/codes/FKRecord.h"
#include "deliveries/MyLevering.h"
#include "records/deliveries/LeveringRecord.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyTime.h"
#include "members/MyMedlem.h"
#include "products/MyPrisGruppe.h"
#include "records/products/FruktUtPrisRecord.h"
#include "records/products/VareRecord.h"
#include "settlement/MyAvreknExtra.h"
#include "settlement/MyPakkeTrekk.h"
#include "settlement/MyPayment.h"
#include "records/settlement/PakkeTrekkRecord.h"
#include "settlement/run/Avrekning.h"
#include "testsupport/AdminSession.h"
#include "testsupport/PdfTools.h"
#include "ui/print/Print.h"
#include "settlement/tests/SettlementTestData.h"

namespace {

// Saves a home-packed delivery with pallets and a deduction definition, lets TAvrekning fetch the
// settlement, and follows the same amounts from the fetched lines through the totals to the
// printed page. The fixture supplies what the settlement is priced from: main group, member and a
// price per kilo. Text taken from a PDF has uneven gaps, so runs of spaces, tabs and no-break
// spaces are reduced to one space before the search; line breaks stay, so a searched row must lie
// on one line.
std::string AvrPackSquash(const std::string& Text) {
  return QString::fromStdString(Text)
      .replace(QRegularExpression("[ \\t\\x{00A0}]+"), " ")
      .toStdString();
}

// Base data shared by the settlement: the main group, one grower and a price of 5.00. Codes and
// items that belong to a single case are added by the test through Code and Item.
class AvreknPackaging : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    UseTable(dBFK, codes_);
    UseTable(dBMedlem, members_);
    UseTable(dBFruktUtPris, prices_);
    UseTable(dBLevering, deliveries_);
    UseTable(dBPakkeTrekk, definitions_);
    UseTable(dBPayment, payments_);
    UseTable(dBAvreknExtra, extras_);
  }

  void AfterBind() override {
    oldLan_ = CurrentLan;
    CurrentLan = 1;
    // Ten days back, so the delivery lies in the past. The price, valid from day 1, covers it.
    day_ = TodayDayNumber() - 10;
    Code("F1", "EPLE", 0, 0);
    TMedlemRecord m;
    members_.InitRecord(&m);
    m.MedlemsNr = 1001;
    m.EtterNavn.set("Aasen");
    m.ForNavn.set("Kari");
    std::string line;
    ASSERT_TRUE(members_.SaveRecord(&m, 1, line));
    member_ = m.Header.RecNo;
    TFruktUtPrisRecord p;
    prices_.InitRecord(&p);
    p.Hovedgruppe.set("EPLE");
    p.PrisGruppeNavn.set("Klasse 1");
    p.DatoFra = 1;
    p.Grunnpris = 5.0;
    ASSERT_TRUE(prices_.SaveRecord(&p, 1, line));
  }
  void BeforeClose() override { CurrentLan = oldLan_; }

  // ItemFp is the record number of the item that prices the code, or 0 for none. The item must
  // therefore be saved before its code.
  std::int32_t Code(const char* Category, const char* Code, std::int32_t Credited,
                    std::int32_t ItemFp) {
    TFKRecord r;
    codes_.InitRecord(&r);
    r.Category.set(Category);
    r.Code.set(Code);
    r.Name.set(Code);
    r.Real211 = 15.0;
    r.Int187 = 1;
    r.Int191 = static_cast<std::int16_t>(Credited);
    r.Int197 = ItemFp;
    std::string line;
    EXPECT_TRUE(codes_.SaveRecord(&r, 1, line));
    return r.Header.RecNo;
  }

  // Writes the item straight over the link, without a table object. The record is zeroed first so
  // that fields not set here are sent as 0 or blank. BindByName gives the table number as text,
  // and the record number is read from the header after the write.
  std::int32_t Item(const char* Name, double Price, std::int32_t SubUnits) {
    auto v = std::make_unique<TVareRecord>();
    std::memset(static_cast<void*>(v.get()), 0, sizeof *v);
    v->Header.Flags = 1;
    v->Navn.set(Name);
    v->PrisUt = Price;
    v->MvaProsent = 25;
    v->MvaKode.set("3");
    v->Konto.set("3010");
    v->AntSubUnits = SubUnits;
    const std::int32_t table = std::stoi(BindByName("Vare").at(0));
    EXPECT_TRUE(link_->WriteRecord(table, v.get(), sizeof *v, 1));
    return v->Header.RecNo;
  }

  TdBFK codes_{nullptr};
  TdBMedlem members_{nullptr};
  TdBFruktUtPris prices_{nullptr};
  TdBLevering deliveries_{nullptr};
  TdBPakkeTrekk definitions_{nullptr};
  TdBPayment payments_{nullptr};
  TdBAvreknExtra extras_{nullptr};
  std::int32_t day_ = 0, member_ = 0;
  std::uint16_t oldLan_ = 1;
  QTemporaryDir dir_;
};

TEST_F(AvreknPackaging, FetchTakesInThePackagingLinesAndTheStatementShowsThem) {
  const std::int32_t pant = Item("Europall pant", 150, 0);
  // Its price is 0; what counts is the 8 consumer packs in each item, which the deduction is
  // counted by.
  const std::int32_t packed = Item("Aroma 8 x 1 kg", 0, 8);
  ASSERT_GT(pant, 0);
  const std::int32_t europall = Code("EM", "EUROPALL", 1, pant);

  auto d = std::make_unique<TLeveringRecord>();
  deliveries_.InitRecord(d.get());
  d->MedlemFp = member_;
  d->MedlemNr = 1001;
  d->LeveringNr = 501;
  d->LeveringsDato = day_ + 0.4;
  d->Hovedgruppe.set("EPLE");
  d->Undergruppe.set("AROMA");
  d->KgVegd = 100;
  d->HjemmePakket = 1;
  // With 100 here the delivered value is plainly weight times price: 100 kg at 5.00 gives the 500
  // expected below.
  d->PrisJustering = 100;
  d->VareFp = packed;
  // 10 items of 8 packs make the 80 units that the statement prints for the deduction.
  d->AntVarer = 10;
  d->Emballasje[0].Kode.set("EUROPALL");
  d->Emballasje[0].Antall = 4;
  std::string line;
  ASSERT_TRUE(deliveries_.SaveRecord(d.get(), 1, line));

  TPakkeTrekkRecord t;
  definitions_.InitRecord(&t);
  t.Tittel.set("Pakking");
  t.TrekkType = PakkeTrekkPrUnderenhet;
  t.Sats = 0.5;
  t.MVA = 25;
  t.TrekkLevel = 1;
  t.HovedGruppe.set("EPLE");
  ASSERT_TRUE(definitions_.SaveRecord(&t, 1, line));

  TAvreknParam p = settlementtest::AllSubgroupsRequest("EPLE", member_, day_, 1);
  TAvrekning a(p);
  a.HovedGruppe = "EPLE";
  ASSERT_TRUE(a.FetchAvrekning()) << a.FetchError;
  ASSERT_EQ(a.AntLinjer(), 1);
  EXPECT_DOUBLE_EQ(a.KrLevert(), 500);

  const TAvreknEmballasje& e = a.Header.Emballasje[0];
  EXPECT_EQ(e.IfcoId, europall);
  EXPECT_FLOAT_EQ(e.Antall, 4);
  EXPECT_FLOAT_EQ(e.Pris, 150);
  EXPECT_EQ(e.Tittel.get(), "Europall pant");
  // The entry after the pallets is empty, so the delivery gave one packaging line and no more.
  EXPECT_EQ(a.Header.Emballasje[1].IfcoId, 0);
  // 4 pallets at 150 make 600, and the item's 25 % VAT on that is 150.
  EXPECT_DOUBLE_EQ(a.KrEmballasje(), 600);
  EXPECT_DOUBLE_EQ(a.MvaEmballasje(), 150);

  ASSERT_EQ(a.AntTrekk(), 1);
  TAvreknTrekk x;
  ASSERT_TRUE(a.GetTrekkLinje(0, x));
  EXPECT_EQ(x.TrekkType, PakkeTrekkPrUnderenhet);
  EXPECT_DOUBLE_EQ(x.Beloep, -40);  // 10 items of 8 packs at 0.50
  // The line holds the deduction as a negative amount, while the total is positive and is
  // subtracted in the payout. Mixing up the two signs would add the deduction instead.
  EXPECT_DOUBLE_EQ(a.KrTrekk(), 40);
  // 500 + 15 % VAT, less 40 + 25 % VAT, plus the pallets with their VAT.
  EXPECT_DOUBLE_EQ(a.Utbetalt(), 500 + 75 - 40 - 10 + 600 + 150);

  ASSERT_TRUE(dir_.isValid());
  const std::string pdf = QDir(dir_.path()).filePath("emballasje.pdf").toStdString();
  TPrint* print = TPrint::StartReport(nullptr, "Avrekning", false, pdf);
  ASSERT_NE(print, nullptr);
  a.PrintFull(21, "Avrekning", *print);
  // The document must be finished before its text is read back from the file.
  EXPECT_TRUE(print->FinishDoc());
  delete print;
  pdftest::Keep(pdf);
  const std::string page1 = pdftest::PdfText(pdf, 1);
  const std::string flat = AvrPackSquash(page1);
  // The row adds up across: 600 and 150 VAT make 750.
  EXPECT_TRUE(pdftest::Has(flat, "4 Europall pant 25,0 600,00 150,00 750,00")) << page1;
  // 80 packs at 0.50 give -40, VAT of 25 % adds -10, and the row ends at -50.
  EXPECT_TRUE(pdftest::Has(flat, "Pakking 0,50 kr/stk 80 stk -40,00 25,0 -10,00 -50,00")) << page1;
  // The same sum as Utbetalt above: 575 for the fruit, less 50, plus 750 for the pallets. The gap
  // after the first digit matches whether the PDF has a plain or a no-break space there.
  EXPECT_TRUE(pdftest::Has(flat, "TOTAL 1 275,00")) << page1;
}

}  // namespace
