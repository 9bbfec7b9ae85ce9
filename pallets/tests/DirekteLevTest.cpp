// Direct deliveries against a real StandInServer, driven as the office
// does: the overview opened for a producer, the buyer chosen in the member
// search, "+" opens the form, the lines typed and chosen, "Levert" ticked.
// What "Levert" makes is read back from the server: the waybill, the
// producer's deliveries (numbers, price group and its class, field), the
// buyer's orders, the waybill lines and the pallets; a refused waybill
// number leaves the record open and the next "Levert" completes it without
// making anything twice; the delivery list and the pallet labels are read
// back from their PDF files.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "codes/MyFK.h"
#include "deliveries/MyDirekteLev.h"
#include "deliveries/MyLevering.h"
#include "foundation/entity/LoginProfile.h"
#include "foundation/entity/MyList.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/Sscc.h"
#include "members/MedlemSearch.h"
#include "members/MyMedlem.h"
#include "orders/MyBestilling.h"
#include "orders/OrderEditScreens.h"
#include "pallets/MyFraktBrev.h"
#include "pallets/MyPalle.h"
#include "pallets/MyPalleItem.h"
#include "pallets/direct/DirekteLevEdit.h"
#include "pallets/direct/DirekteLevGenerate.h"
#include "pallets/direct/DirekteLevOversikt.h"
#include "pallets/direct/DirekteLevPalleEdit.h"
#include "pallets/direct/DirekteLevPalleOversikt.h"
#include "products/MyPrisGruppe.h"
#include "products/MyVare.h"
#include "records/codes/FKRecord.h"
#include "testsupport/AdminSession.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/OverviewEdits.h"
#include "testsupport/PdfTools.h"
#include "testsupport/ViewLines.h"
#include "testsupport/Widgets.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/UdBEdit.h"
#include "ui/grid/MyView.h"
#include "foundation/lib/MyString.h"

namespace {

using testsupport::Settle;
using namespace pdftest;

constexpr std::int32_t kPrefix = 7080001;

std::vector<std::string> Symbols(const std::string& Codes) {
  std::vector<std::string> out;
  std::istringstream in(Codes);
  for (std::string line; std::getline(in, line);) {
    const std::size_t colon = line.find(':');
    if (colon != std::string::npos) out.push_back(line.substr(colon + 1));
  }
  return out;
}

class DirekteLevSession : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    UseTable(dBFK, codes_);
    UseTable(dBMedlem, members_);
    UseTable(dBVare, items_);
    UseTable(dBBestilling, orders_);
    UseTable(dBLevering, deliveries_);
    UseTable(dBPrisGruppe, priceGroups_);
    UseTable(dBPalle, pallets_);
    UseTable(dBFraktbrevItem, waybillLines_);
    UseTable(dBFraktBrev, waybills_);
    UseTable(dBPalleItem, palletLines_);
    UseTable(dBDirekteLev, direct_);
  }

  void AfterBind() override {
    savedProfile_ = LoginProfile;
    savedContext_ = TdBPalle::Settings();
    TdBPalle::Settings().Gs1Prefix = kPrefix;
    LoginProfile.MemberLogin = false;
    LoginProfile.ProducerLogin = false;
    LoginProfile.StaffLogin = true;
    LoginProfile.SubPacker = false;
    RegisterDirekteLevScreens();
    producer_ = Member(1001, "Ola", "Nordmann", "PRODUSENT");
    buyer_ = Member(2001, "", "Fruktgrossisten", "KUNDE");
    Code("F1", "EPLE", "", nullptr);
    Code("F2", "AROMA", "EPLE", nullptr);
    Code("F1", "PERE", "", nullptr);
    Code("F2", "CLARA", "PERE", nullptr);
    group_ = PriceGroup("Aroma konsum", 3);
    aroma_ = Item("EPL-AROMA-20", "Epler Aroma 20 kg", 20, 10);
    clara_ = Item("PER-CLARA-10", "Pærer Clara 10 kg", 10, 0);
    Code("FI", "KASSE20", "EPLE", [this](TFKRecord& c) {
      c.Real205.set(20.0);
      c.Int193 = group_;
      c.Int197 = aroma_;
    });
    Code("FI", "KASSE10", "PERE", [this](TFKRecord& c) {
      c.Real205.set(10.0);
      c.Int197 = clara_;
    });
  }

  void BeforeClose() override {
    testsupport::CloseClientForms();
    TdBDirekteLev::EditFormMaker().Reset();
    TdBDirekteLev::OverviewMaker().Reset();
    TdBBestilling::EditFormMaker().Reset();
    TdBPalle::Settings() = savedContext_;
    LoginProfile = savedProfile_;
  }

  void Code(const std::string& Category, const std::string& Code, const std::string& Master,
            const std::function<void(TFKRecord&)>& More) {
    auto fk = std::make_unique<TFKRecord>();
    std::memset(fk.get(), 0, sizeof *fk);
    codes_.InitRecord(fk.get());
    fk->Category.set(Category);
    fk->Code.set(Code);
    fk->Name.set(Code);
    if (!Master.empty()) {
      fk->MasterCategory.set("F1");
      fk->MasterCode.set(Master);
    }
    if (More) More(*fk);
    ASSERT_TRUE(codes_.WriteRecord(fk.get()));
  }

  std::int32_t Member(std::int32_t Nr, const std::string& First, const std::string& Last,
                      const std::string& Type) {
    auto m = std::make_unique<TMedlemRecord>();
    std::memset(m.get(), 0, sizeof *m);
    members_.InitRecord(m.get());
    m->ForNavn.set(First);
    m->EtterNavn.set(Last);
    m->MedlemsNr = Nr;
    m->MedlemType.set(Type);
    EXPECT_TRUE(members_.WriteRecord(m.get()));
    return m->Header.RecNo;
  }

  std::int32_t PriceGroup(const std::string& Name, std::int32_t Class) {
    auto g = std::make_unique<TPrisGruppeRecord>();
    priceGroups_.InitRecord(g.get());
    g->Hovedgruppe.set("EPLE");
    g->Navn.set(Name);
    g->Klasse = Class;
    EXPECT_TRUE(priceGroups_.WriteRecord(g.get()));
    return g->Header.RecNo;
  }

  std::int32_t Item(const std::string& Number, const std::string& Name, double KgPerUnit,
                    std::int32_t PerPallet) {
    auto v = std::make_unique<TVareRecord>();
    std::memset(v.get(), 0, sizeof *v);
    items_.InitRecord(v.get());
    v->VareNr.set(Number);
    v->Navn.set(Name);
    v->Enhet.set("KASSE");
    v->KgPrEnhet = KgPerUnit;
    v->AntPrPalle = PerPallet;
    EXPECT_TRUE(items_.WriteRecord(v.get()));
    return v->Header.RecNo;
  }

  // The overview for the producer, the buyer chosen in the member search,
  // and "+": the edit form of a new direct delivery.
  QPointer<TDirekteLevEdit> NewDirectDelivery() {
    auto* overview = new TDirekteLevOversikt(nullptr, &direct_, DirekteLevView::Overview, producer_,
                                             static_cast<std::int32_t>(DayNumberToday()) - 5,
                                             static_cast<std::int32_t>(DayNumberToday()) + 100);
    overview_ = overview;
    overview->show();
    const std::int32_t buyer = buyer_;
    testsupport::WhenModal<TMedlemSearch>([buyer](TMedlemSearch* s) {
      EXPECT_TRUE(testsupport::WaitUntil([&] {
        std::int32_t line = -1;
        return s->View->FindFp(buyer, line);
      }));
      s->SelectFp(buyer);
      s->BtnSelect->click();
    });
    QTest::mouseClick(overview->EKjoper, Qt::LeftButton);
    Settle();
    EXPECT_EQ(overview->BuyerFp(), buyer_);
    QTest::mouseClick(overview->TBtnAdd, Qt::LeftButton);
    Settle();
    QPointer<TDirekteLevEdit> f = testsupport::OnlyOpen<TDirekteLevEdit>();
    return f;
  }

  // Line Line (0-5) typed and chosen as a user does.
  static void FillLine(TDirekteLevEdit& F, int Line, const std::string& Main, const std::string& Sub,
                       const std::string& Unit, std::int32_t Count) {
    auto& c = F.Lines[static_cast<std::size_t>(Line)];
    testsupport::ChooseCode(c.HovedGruppe, Main);
    Settle();
    testsupport::ChooseCode(c.UnderGruppe, Sub);
    Settle();
    testsupport::ChooseCode(c.Enhet, Unit);
    Settle();
    QApplication::setActiveWindow(&F);
    c.Antall->setFocus();
    testsupport::TypeOver(c.Antall, std::to_string(Count));
    QTest::keyClick(c.Antall, Qt::Key_Tab);
    Settle();
  }

  // "Levert" ticked with a click, the confirmation answered yes.
  void TickLevert(TDirekteLevEdit& F) {
    ui_.Answers.push_back(mrYes);
    QTest::mouseClick(F.CLevert, Qt::LeftButton, {}, QPoint(6, F.CLevert->height() / 2));
    Settle();
  }

  void Tick(QCheckBox* Box) {
    QTest::mouseClick(Box, Qt::LeftButton, {}, QPoint(6, Box->height() / 2));
    Settle();
  }

  // A pallet and an order of no waybill, which no list of a direct
  // delivery may show.
  std::pair<std::int32_t, std::int32_t> StrayPalletAndOrder() {
    auto p = std::make_unique<TPalleRecord>();
    pallets_.InitRecord(p.get());
    EXPECT_TRUE(pallets_.WriteRecord(p.get()));
    auto o = std::make_unique<TBestillingRecord>();
    orders_.InitRecord(o.get());
    o->MedlemFp = buyer_;
    EXPECT_TRUE(orders_.WriteRecord(o.get()));
    return {p->Header.RecNo, o->Header.RecNo};
  }

  TDirekteLevRecord StoredDirect(std::int32_t Fp) { return Stored<TDirekteLevRecord>(direct_, Fp); }

  // Every stored record of a table (the stand-in numbers them from 1).
  template <class TRec>
  std::vector<TRec> All(TdbView& Table) {
    std::vector<TRec> out;
    const std::int32_t n = Table.RecordCount();
    for (std::int32_t fp = 1; fp <= n + 5; ++fp) {
      auto r = std::make_unique<TRec>();
      if (Table.GetActiveRecord(fp, r.get())) out.push_back(*r);
    }
    return out;
  }

  std::vector<std::int32_t> PalletCountsOfLine(std::int32_t WaybillLineFp) {
    std::vector<std::int32_t> out;
    for (const TPalleItemRecord& l : All<TPalleItemRecord>(palletLines_))
      if (l.FraktBrevItemFp == WaybillLineFp) out.push_back(l.Antall);
    std::sort(out.begin(), out.end(), std::greater<>());
    return out;
  }

  TLoginProfile savedProfile_;
  TPalletContext savedContext_;
  QPointer<TDirekteLevOversikt> overview_;
  std::int32_t producer_ = 0, buyer_ = 0, group_ = 0, aroma_ = 0, clara_ = 0;
  TdBFK codes_{nullptr};
  TdBMedlem members_{nullptr};
  TdBVare items_{nullptr};
  TdBBestilling orders_{nullptr};
  TdBLevering deliveries_{nullptr};
  TdBPrisGruppe priceGroups_{nullptr};
  TdBPalle pallets_{nullptr};
  TdBFraktbrevItem waybillLines_{nullptr};
  TdBFraktBrev waybills_{nullptr};
  TdBPalleItem palletLines_{nullptr};
  TdBDirekteLev direct_{nullptr};
};

// Two lines without pallet building: one waybill to the buyer, per line a
// numbered delivery of the producer with the unit's price group and its
// class, an order of the buyer on the waybill, a waybill line with item and
// order, and one common pallet holding both lines with the sum of their kg.
TEST_F(DirekteLevSession, LevertMakesTheWaybillDeliveriesOrdersLinesAndOneCommonPallet) {
  QPointer<TDirekteLevEdit> f = NewDirectDelivery();
  ASSERT_TRUE(f);
  testsupport::TypeInto(f, "EOrdreRef", "PO-4471");
  FillLine(*f, 0, "EPLE", "AROMA", "KASSE20", 25);
  FillLine(*f, 1, "PERE", "CLARA", "KASSE10", 8);
  EXPECT_EQ(f->Lines[0].Kg->text().toStdString(), "500,0");
  EXPECT_EQ(f->LSumKg->text().toStdString(), "580,0");
  TickLevert(*f);
  ASSERT_TRUE(f);
  EXPECT_TRUE(f->CLevert->isChecked()) << LastMessage();
  EXPECT_FALSE(f->CLevert->isEnabled());
  EXPECT_FALSE(f->Lines[0].Antall->isEnabled() && !f->Lines[0].Antall->isReadOnly());

  const std::int32_t fp = f->Current().Header.RecNo;
  ASSERT_GT(fp, 0);
  const TDirekteLevRecord d = StoredDirect(fp);
  EXPECT_EQ(d.Levert, 1);
  ASSERT_GT(d.FraktBrevFp, 0);
  EXPECT_GT(d.FraktBrevNr, 0);
  EXPECT_EQ(f->EFraktBrevNr->GetStr(), std::to_string(d.FraktBrevNr));

  const auto waybill = Stored<TFraktBrevRecord>(waybills_, d.FraktBrevFp);
  EXPECT_EQ(waybill.FraktBrevNr, d.FraktBrevNr);
  EXPECT_EQ(waybill.DirekteLevFp, fp);
  EXPECT_EQ(waybill.SupplierFp, producer_);
  EXPECT_EQ(waybill.BuyerFp, buyer_);
  EXPECT_EQ(waybill.BestRef.get(), "PO-4471");

  // The deliveries: the producer's, numbered, with the line's groups.
  const auto apples = Stored<TLeveringRecord>(deliveries_, d.Linje[0].LeveringFp);
  EXPECT_EQ(apples.MedlemFp, producer_);
  EXPECT_EQ(apples.MedlemNr, 1001);
  EXPECT_GT(apples.LeveringNr, 0);
  EXPECT_EQ(apples.Hovedgruppe.get(), "EPLE");
  EXPECT_EQ(apples.Undergruppe.get(), "AROMA");
  EXPECT_EQ(apples.AntKasser, 25);
  EXPECT_EQ(apples.KgEstimert, 500);
  EXPECT_EQ(apples.HjemmePakket, 1);
  EXPECT_EQ(apples.PrisGruppe[0].PrisGruppeFp, group_);
  EXPECT_EQ(apples.PrisGruppe[0].Navn.get(), "Aroma konsum");
  // The class as one byte; the byte after it is left alone.
  EXPECT_EQ(apples.PrisGruppe[0].Klasse, 3);
  EXPECT_EQ(apples.PrisGruppe[0].Reserved26, 0);
  EXPECT_FLOAT_EQ(apples.PrisGruppe1Andel, 100.0f);
  EXPECT_EQ(apples.FeltRad[0].Kasser, 25);
  const auto pears = Stored<TLeveringRecord>(deliveries_, d.Linje[1].LeveringFp);
  EXPECT_GT(pears.LeveringNr, 0);
  EXPECT_NE(pears.LeveringNr, apples.LeveringNr);
  EXPECT_EQ(pears.Hovedgruppe.get(), "PERE");

  // The orders: the buyer's, on the waybill, with the count.
  for (int n = 0; n < 2; ++n) {
    SCOPED_TRACE(n);
    const auto o = Stored<TBestillingRecord>(orders_, d.Linje[n].BestillingFp);
    EXPECT_EQ(o.MedlemFp, buyer_);
    EXPECT_EQ(o.FraktBrevFp, d.FraktBrevFp);
    EXPECT_EQ(o.Antall, n == 0 ? 25 : 8);
    EXPECT_EQ(o.OrdreNr.get(), "PO-4471");
    EXPECT_EQ(o.Pakket, 1);
    const auto wl = Stored<TFraktbrevItemRecord>(waybillLines_, d.Linje[n].FraktbrevItemFp);
    EXPECT_EQ(wl.FraktBrevFp, d.FraktBrevFp);
    EXPECT_EQ(wl.BestillingFp, d.Linje[n].BestillingFp);
    EXPECT_EQ(wl.VareFp, n == 0 ? aroma_ : clara_);
    EXPECT_EQ(wl.Antall, n == 0 ? 25 : 8);
    EXPECT_EQ(wl.AntallLevert, n == 0 ? 25 : 8);
  }

  // One common pallet with both lines and the sum of their kg.
  const auto pallets = All<TPalleRecord>(pallets_);
  ASSERT_EQ(pallets.size(), 1u);
  EXPECT_EQ(pallets[0].FraktBrevFp, d.FraktBrevFp);
  EXPECT_DOUBLE_EQ(pallets[0].KgNetto, 25 * 20 + 8 * 10);
  EXPECT_EQ(PalletCountsOfLine(d.Linje[0].FraktbrevItemFp), (std::vector<std::int32_t>{25}));
  EXPECT_EQ(PalletCountsOfLine(d.Linje[1].FraktbrevItemFp), (std::vector<std::int32_t>{8}));
  EXPECT_EQ(All<TPalleItemRecord>(palletLines_).size(), 2u);

  // The overview lists it, delivered.
  ASSERT_TRUE(overview_);
  QTest::mouseClick(overview_->BtnUpdate, Qt::LeftButton);
  Settle();
  EXPECT_EQ(testsupport::LinesOf(*overview_->View, fp), 1);
  EXPECT_NE(testsupport::LineOf(*overview_->View, fp).find("PO-4471"), std::string::npos);
}

// With pallet building 25 units at 10 a pallet go onto pallets of 10, 10
// and 5; the labels of the line print with an SSCC that scans, and the
// delivery list names both parties, the item and the signature lines.
TEST_F(DirekteLevSession, PalletBuildingSplitsTheCountAndTheLabelsAndTheListPrint) {
  QPointer<TDirekteLevEdit> f = NewDirectDelivery();
  ASSERT_TRUE(f);
  testsupport::TypeInto(f, "EOrdreRef", "PO-5");
  Tick(f->CPallebygging);
  ASSERT_TRUE(f->CPallebygging->isChecked());
  FillLine(*f, 0, "EPLE", "AROMA", "KASSE20", 25);
  TickLevert(*f);
  ASSERT_TRUE(f);
  const TDirekteLevRecord d = StoredDirect(f->Current().Header.RecNo);
  ASSERT_EQ(d.Levert, 1) << LastMessage();
  EXPECT_EQ(PalletCountsOfLine(d.Linje[0].FraktbrevItemFp), (std::vector<std::int32_t>{10, 10, 5}));
  const auto pallets = All<TPalleRecord>(pallets_);
  ASSERT_EQ(pallets.size(), 3u);
  std::vector<double> kg;
  for (const auto& p : pallets) {
    EXPECT_EQ(p.FraktBrevFp, d.FraktBrevFp);
    kg.push_back(p.KgNetto);
  }
  std::sort(kg.begin(), kg.end());
  EXPECT_EQ(kg, (std::vector<double>{100, 200, 200}));

  // The product labels of the line: every pallet's SSCC scans.
  ASSERT_TRUE(f->Lines[0].Produktetikett->isVisible());
  f->LabelOutput = TPalletLabelOutput::ToPdf("TMP\\direct-labels.pdf");
  QTest::mouseClick(f->Lines[0].Produktetikett, Qt::LeftButton);
  Settle();
  const std::string labels = work_.file("TMP/direct-labels.pdf");
  ASSERT_TRUE(work_.exists("TMP/direct-labels.pdf"));
  std::vector<std::string> scanned;
  for (int page = 1; page <= PdfPages(labels); ++page)
    for (const std::string& s : Symbols(ReadBarcodes(labels, page))) scanned.push_back(s);
  for (const auto& p : pallets) {
    const std::string sscc = BuildSscc(kPrefix, p.PalleNr);
    EXPECT_NE(PdfText(labels).find(sscc), std::string::npos) << sscc;
    EXPECT_TRUE(std::any_of(scanned.begin(), scanned.end(),
                            [&](const std::string& s) { return s.find(sscc) != std::string::npos; }))
        << sscc;
  }

  // The delivery list for signature.
  f->DeliveryListPdf = "TMP\\direct-list.pdf";
  QTest::mouseClick(f->BtnLeveringsliste, Qt::LeftButton);
  Settle();
  ASSERT_TRUE(work_.exists("TMP/direct-list.pdf"));
  const std::string text = PdfText(work_.file("TMP/direct-list.pdf"));
  for (const char* part : {"Deliverylist", "Supplier", "Deliver to", "Nordmann Ola",
                           "Fruktgrossisten", "Epler Aroma 20 kg", "1 items. Order no: PO-5",
                           "Signature", "Date and time"})
    EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
}

// No waybill number from the server: the record stays open with the
// message, nothing else is made; once numbers are to be had again the next
// "Levert" completes it, and what was made is not made twice.
TEST_F(DirekteLevSession, ARefusedWaybillNumberLeavesItOpenAndTheNextLevertCompletesIt) {
  // A waybill holding the highest number there is: the server has none to
  // give.
  auto full = std::make_unique<TFraktBrevRecord>();
  waybills_.InitRecord(full.get());
  full->FraktBrevNr = 2147483647;
  ASSERT_TRUE(waybills_.WriteRecord(full.get()));

  QPointer<TDirekteLevEdit> f = NewDirectDelivery();
  ASSERT_TRUE(f);
  testsupport::TypeInto(f, "EOrdreRef", "PO-9");
  FillLine(*f, 0, "EPLE", "AROMA", "KASSE20", 4);
  TickLevert(*f);
  ASSERT_TRUE(f);
  EXPECT_TRUE(MessageShown("Failed to get FraktBrevNr"));
  EXPECT_FALSE(f->CLevert->isChecked());
  EXPECT_TRUE(f->CLevert->isEnabled());
  const std::int32_t fp = f->Current().Header.RecNo;
  ASSERT_GT(fp, 0);
  EXPECT_EQ(StoredDirect(fp).Levert, 0);
  EXPECT_EQ(StoredDirect(fp).FraktBrevFp, 0);
  EXPECT_EQ(All<TLeveringRecord>(deliveries_).size(), 0u);

  // Numbers again: the full waybill gets a low number.
  ASSERT_TRUE(waybills_.ReadAndLock(full->Header.RecNo, full.get()));
  full->FraktBrevNr = 100;
  ASSERT_TRUE(waybills_.WriteRecord(full.get()));
  TickLevert(*f);
  ASSERT_TRUE(f);
  const TDirekteLevRecord d = StoredDirect(fp);
  EXPECT_EQ(d.Levert, 1) << LastMessage();
  EXPECT_GT(d.FraktBrevNr, 100);
  EXPECT_EQ(All<TFraktBrevRecord>(waybills_).size(), 2u);
  EXPECT_EQ(All<TLeveringRecord>(deliveries_).size(), 1u);
  EXPECT_EQ(All<TBestillingRecord>(orders_).size(), 1u);
  EXPECT_EQ(All<TPalleRecord>(pallets_).size(), 1u);
}

// A generation that stopped half-way (the second line's item could not be
// read) goes on from there: the first line's delivery, order, waybill line
// and pallet are not made again.
TEST_F(DirekteLevSession, AGenerationThatStoppedGoesOnWithoutMakingAnythingTwice) {
  auto d = std::make_unique<TDirekteLevRecord>();
  direct_.InitRecord(d.get());
  d->ProdusentFp = producer_;
  d->KjoperFp = buyer_;
  d->OrdreRef.set("PO-7");
  auto line = [&d](int n, const char* main, const char* sub, const char* unit, std::int32_t count,
                   std::int32_t item, double kg) {
    TDirekteLevLinje& l = d->Linje[n];
    l.HovedGruppe.set(main);
    l.UnderGruppe.set(sub);
    l.Enhet.set(unit);
    l.Antall = count;
    l.VareFp = item;
    l.KgPrEnhet = kg;
  };
  // The second line names the item that is made next, not yet stored.
  const std::int32_t later = items_.RecordCount() + 1;
  line(0, "EPLE", "AROMA", "KASSE20", 6, aroma_, 20);
  line(1, "PERE", "CLARA", "KASSE10", 3, later, 10);
  ASSERT_TRUE(direct_.WriteKeepLock(d.get()));

  TDirekteLevGenerator first;
  std::string message;
  EXPECT_FALSE(first.Run(*d, message));
  EXPECT_NE(message.find("line 2"), std::string::npos) << message;
  const TDirekteLevRecord stopped = StoredDirect(d->Header.RecNo);
  EXPECT_GT(stopped.FraktBrevFp, 0);
  EXPECT_GT(stopped.Linje[0].LeveringFp, 0);
  EXPECT_GT(stopped.Linje[0].BestillingFp, 0);
  EXPECT_GT(stopped.Linje[0].FraktbrevItemFp, 0);
  EXPECT_EQ(stopped.Linje[1].LeveringFp, 0);

  ASSERT_EQ(Item("PER-CLARA-10B", "Pærer Clara", 10, 0), later);
  TDirekteLevGenerator second;
  EXPECT_TRUE(second.Run(*d, message)) << message;
  EXPECT_EQ(All<TFraktBrevRecord>(waybills_).size(), 1u);
  EXPECT_EQ(All<TLeveringRecord>(deliveries_).size(), 2u);
  EXPECT_EQ(All<TBestillingRecord>(orders_).size(), 2u);
  EXPECT_EQ(All<TFraktbrevItemRecord>(waybillLines_).size(), 2u);
  EXPECT_EQ(All<TPalleRecord>(pallets_).size(), 1u);
  EXPECT_EQ(PalletCountsOfLine(d->Linje[0].FraktbrevItemFp), (std::vector<std::int32_t>{6}));
  EXPECT_EQ(PalletCountsOfLine(d->Linje[1].FraktbrevItemFp), (std::vector<std::int32_t>{3}));
  EXPECT_DOUBLE_EQ(All<TPalleRecord>(pallets_)[0].KgNetto, 6 * 20 + 3 * 10);

  // Run once more over the finished record: nothing new.
  TDirekteLevGenerator third;
  EXPECT_TRUE(third.Run(*d, message)) << message;
  EXPECT_EQ(All<TLeveringRecord>(deliveries_).size(), 2u);
  EXPECT_EQ(All<TPalleItemRecord>(palletLines_).size(), 2u);
}

// A unit whose item weighs 0.02 kg more than the unit says is refused with
// the message naming both; 0.005 kg apart is accepted.
TEST_F(DirekteLevSession, AUnitWhoseItemDiffersByTwoHundredthsIsRefusedAndByHalfAHundredthTaken) {
  const std::int32_t heavy = Item("EPL-TUNG", "Epler tung", 20.02, 0);
  const std::int32_t close = Item("EPL-NAER", "Epler naer", 20.005, 0);
  Code("FI", "TUNG", "EPLE", [&](TFKRecord& c) {
    c.Real205.set(20.0);
    c.Int197 = heavy;
  });
  Code("FI", "NAER", "EPLE", [&](TFKRecord& c) {
    c.Real205.set(20.0);
    c.Int197 = close;
  });
  QPointer<TDirekteLevEdit> f = NewDirectDelivery();
  ASSERT_TRUE(f);
  FillLine(*f, 0, "EPLE", "AROMA", "TUNG", 5);
  EXPECT_TRUE(MessageShown("Epler tung kg pr unit 20,0 is different from TUNG kg per unit = 20,0"))
      << LastMessage();
  // and where the units are kept.
  EXPECT_TRUE(MessageShown("Fil → Oppsett → Forkortelser/Grupper → Enhet")) << LastMessage();
  EXPECT_EQ(TrimText(f->Lines[0].Enhet->Text()), "");
  EXPECT_EQ(f->Lines[0].Kg->text().toStdString(), "");

  FillLine(*f, 1, "EPLE", "AROMA", "NAER", 5);
  EXPECT_EQ(TrimText(f->Lines[1].Enhet->Text()), "NAER");
  TDirekteLevRecord shown = f->Current();
  f->FormToRecord(&shown);
  EXPECT_EQ(shown.Linje[1].VareFp, close);
  EXPECT_EQ(shown.Linje[1].KgPrEnhet, 20.005);
  EXPECT_EQ(shown.Linje[0].VareFp, 0);
}

// "Ny palle" on a delivered record with pallet building: the dialog offers
// the lines with a kg per unit, the count typed goes onto a new pallet of
// the waybill, and the line's order, waybill line and count grow by it;
// the record opened again shows the new count.
TEST_F(DirekteLevSession, NyPalleAddsAPalletAndGrowsTheLinesOrderAndWaybillLine) {
  QPointer<TDirekteLevEdit> f = NewDirectDelivery();
  ASSERT_TRUE(f);
  testsupport::TypeInto(f, "EOrdreRef", "PO-12");
  Tick(f->CPallebygging);
  FillLine(*f, 0, "EPLE", "AROMA", "KASSE20", 25);
  TickLevert(*f);
  ASSERT_TRUE(f);
  const std::int32_t fp = f->Current().Header.RecNo;
  const TDirekteLevRecord before = StoredDirect(fp);
  ASSERT_EQ(before.Levert, 1) << LastMessage();
  ASSERT_EQ(All<TPalleRecord>(pallets_).size(), 3u);
  ASSERT_TRUE(f->Lines[0].NyPalle->isVisible());
  ASSERT_TRUE(f->Lines[0].NyPalle->isEnabled());

  bool secondRowOpen = true;
  std::string title;
  testsupport::WhenModal<TDirekteLevPalleEdit>([&](TDirekteLevPalleEdit* d) {
    title = d->Rows[0].Tittel->text().toStdString();
    // A line without a unit takes no count.
    secondRowOpen = !d->Rows[1].Antall->isReadOnly();
    QApplication::setActiveWindow(d);
    d->Rows[0].Antall->setFocus();
    testsupport::TypeOver(d->Rows[0].Antall, "4");
    EXPECT_EQ(d->Rows[0].Kg->GetStr(), "80,0");
    EXPECT_EQ(d->LSumKg->text().toStdString(), "80,0");
    QTest::mouseClick(d->BtnOK, Qt::LeftButton);
  });
  QTest::mouseClick(f->Lines[0].NyPalle, Qt::LeftButton);
  Settle();
  ASSERT_TRUE(f);
  EXPECT_EQ(title, "EPLE, AROMA, KASSE20");
  EXPECT_FALSE(secondRowOpen);

  const TDirekteLevRecord d = StoredDirect(fp);
  EXPECT_EQ(d.Linje[0].Antall, 29);
  EXPECT_EQ(f->Lines[0].Antall->GetStr(), "29");
  const auto pallets = All<TPalleRecord>(pallets_);
  ASSERT_EQ(pallets.size(), 4u);
  const TPalleRecord& added = pallets.back();
  EXPECT_EQ(added.FraktBrevFp, d.FraktBrevFp);
  EXPECT_DOUBLE_EQ(added.KgNetto, 80);
  EXPECT_NE(std::string(added.Merknad.get()).find("DirectLev ManualCreate"), std::string::npos);
  EXPECT_EQ(PalletCountsOfLine(d.Linje[0].FraktbrevItemFp),
            (std::vector<std::int32_t>{10, 10, 5, 4}));
  const auto order = Stored<TBestillingRecord>(orders_, d.Linje[0].BestillingFp);
  EXPECT_EQ(order.Antall, 29);
  EXPECT_EQ(order.AntallPakket, 29);
  EXPECT_DOUBLE_EQ(order.Kg, 29 * 20);
  // The waybill line counts the units on this line's pallets.
  const auto wl = Stored<TFraktbrevItemRecord>(waybillLines_, d.Linje[0].FraktbrevItemFp);
  EXPECT_EQ(wl.Antall, 29);
  EXPECT_EQ(wl.AntallLevert, 29);

  // Cancel in the dialog makes nothing.
  testsupport::WhenModal<TDirekteLevPalleEdit>([](TDirekteLevPalleEdit* dlg) {
    testsupport::TypeOver(dlg->Rows[0].Antall, "3");
    QTest::mouseClick(dlg->BtnCancel, Qt::LeftButton);
  });
  QTest::mouseClick(f->Lines[0].NyPalle, Qt::LeftButton);
  Settle();
  EXPECT_EQ(All<TPalleRecord>(pallets_).size(), 4u);

  // Closed and opened again: the new count stands.
  f->close();
  Settle();
  auto* again = dynamic_cast<TDirekteLevEdit*>(direct_.OpenEditFormByFp(nullptr, fp, 0, 0, ""));
  ASSERT_NE(again, nullptr);
  again->show();
  Settle();
  EXPECT_EQ(again->Lines[0].Antall->GetStr(), "29");
  again->close();
  Settle();
}

// "Endre paller" lists the pallets of the line; double-clicking one shows
// its line in the pallet dialog, and the count typed there is stored on
// the pallet line with the pallet's new kg. A line without a waybill line
// is not ready.
TEST_F(DirekteLevSession, EndrePallerChangesTheCountOnAPalletOfTheLine) {
  QPointer<TDirekteLevEdit> f = NewDirectDelivery();
  ASSERT_TRUE(f);
  testsupport::TypeInto(f, "EOrdreRef", "PO-13");
  Tick(f->CPallebygging);
  FillLine(*f, 0, "EPLE", "AROMA", "KASSE20", 25);
  TickLevert(*f);
  ASSERT_TRUE(f);
  const TDirekteLevRecord d = StoredDirect(f->Current().Header.RecNo);
  ASSERT_EQ(d.Levert, 1) << LastMessage();

  QTest::mouseClick(f->Lines[1].EndrePaller, Qt::LeftButton);
  Settle();
  EXPECT_TRUE(MessageShown("Line not ready for use")) << LastMessage();
  EXPECT_TRUE(testsupport::OpenWindows<TDirekteLevPalleOversikt>().empty());

  const std::int32_t stray = StrayPalletAndOrder().first;
  QTest::mouseClick(f->Lines[0].EndrePaller, Qt::LeftButton);
  Settle();
  QPointer<TDirekteLevPalleOversikt> o = testsupport::OnlyOpen<TDirekteLevPalleOversikt>();
  ASSERT_TRUE(o);
  std::vector<TPalleRecord> pallets = All<TPalleRecord>(pallets_);
  std::erase_if(pallets, [&](const TPalleRecord& p) { return p.Header.RecNo == stray; });
  ASSERT_EQ(pallets.size(), 3u);
  ASSERT_TRUE(testsupport::WaitUntil([&] { return o->View->LineCount() >= 3; }));
  std::vector<std::int32_t> listed = testsupport::LineFps(*o->View);
  std::sort(listed.begin(), listed.end());
  std::vector<std::int32_t> expected;
  for (const auto& p : pallets) expected.push_back(p.Header.RecNo);
  EXPECT_EQ(listed, expected);

  // The pallet holding 5 gets 7.
  const auto small = std::find_if(pallets.begin(), pallets.end(),
                                  [](const TPalleRecord& p) { return p.KgNetto == 100; });
  ASSERT_NE(small, pallets.end());
  std::string shown;
  testsupport::WhenModal<TDirekteLevPalleEdit>([&](TDirekteLevPalleEdit* dlg) {
    shown = dlg->Rows[0].Antall->GetStr();
    EXPECT_TRUE(dlg->Rows[1].Antall->isReadOnly());
    QApplication::setActiveWindow(dlg);
    dlg->Rows[0].Antall->setFocus();
    testsupport::TypeOver(dlg->Rows[0].Antall, "7");
    QTest::mouseClick(dlg->BtnOK, Qt::LeftButton);
  });
  testsupport::DoubleClickLine(*o->View, small->Header.RecNo);
  Settle();
  EXPECT_EQ(shown, "5");
  EXPECT_EQ(PalletCountsOfLine(d.Linje[0].FraktbrevItemFp), (std::vector<std::int32_t>{10, 10, 7}));
  EXPECT_DOUBLE_EQ(Stored<TPalleRecord>(pallets_, small->Header.RecNo).KgNetto, 140);
  if (o) o->close();
  Settle();
}

// The lists of the waybill (users above level 9): empty before "Levert";
// after it the orders, pallets and lines of the waybill; double-clicking
// the order opens it.
TEST_F(DirekteLevSession, TheWaybillListsShowWhatLevertMadeAndOpenIt) {
  QPointer<TDirekteLevEdit> f = NewDirectDelivery();
  ASSERT_TRUE(f);
  testsupport::TypeInto(f, "EOrdreRef", "PO-14");
  Tick(f->CPallebygging);
  FillLine(*f, 0, "EPLE", "AROMA", "KASSE20", 25);
  ASSERT_TRUE(f->BtnVisLister->isVisible());
  QTest::mouseClick(f->BtnVisLister, Qt::LeftButton);
  Settle();
  ASSERT_TRUE(f->ListPanel->isVisible());
  EXPECT_EQ(f->ViewBestilling->LineCount(), 0);
  EXPECT_EQ(f->ViewFraktbrevDeler->LineCount(), 0);

  const std::int32_t stray = StrayPalletAndOrder().first;
  TickLevert(*f);
  ASSERT_TRUE(f);
  const TDirekteLevRecord d = StoredDirect(f->Current().Header.RecNo);
  ASSERT_EQ(d.Levert, 1) << LastMessage();
  EXPECT_EQ(testsupport::LineFps(*f->ViewBestilling), (std::vector<std::int32_t>{d.Linje[0].BestillingFp}));
  EXPECT_EQ(testsupport::LineFps(*f->ViewFraktbrevDeler),
            (std::vector<std::int32_t>{d.Linje[0].FraktbrevItemFp}));
  EXPECT_EQ(testsupport::LineFps(*f->ViewLevering), (std::vector<std::int32_t>{d.FraktBrevFp}));
  std::vector<std::int32_t> pallets = testsupport::LineFps(*f->ViewPaller);
  std::sort(pallets.begin(), pallets.end());
  std::vector<std::int32_t> expected;
  for (const auto& p : All<TPalleRecord>(pallets_))
    if (p.Header.RecNo != stray) expected.push_back(p.Header.RecNo);
  EXPECT_EQ(pallets, expected);

  RegisterOrderEditScreens();
  const std::size_t before = testsupport::OpenWindows<TdBEdit>().size();
  testsupport::DoubleClickLine(*f->ViewBestilling, d.Linje[0].BestillingFp);
  Settle();
  EXPECT_EQ(testsupport::OpenWindows<TdBEdit>().size(), before + 1);

  // Shown and hidden by the button.
  QTest::mouseClick(f->BtnVisLister, Qt::LeftButton);
  Settle();
  EXPECT_FALSE(f->ListPanel->isVisible());
}

// A count on a line without main group stops "Levert" with the line named.
TEST_F(DirekteLevSession, ACountWithoutMainGroupStopsLevertNamingTheLine) {
  QPointer<TDirekteLevEdit> f = NewDirectDelivery();
  ASSERT_TRUE(f);
  testsupport::TypeInto(f, "EOrdreRef", "PO-1");
  FillLine(*f, 0, "EPLE", "AROMA", "KASSE20", 5);
  QApplication::setActiveWindow(f);
  f->Lines[2].Antall->setFocus();
  testsupport::TypeOver(f->Lines[2].Antall, "4");
  Settle();
  QTest::mouseClick(f->CLevert, Qt::LeftButton, {}, QPoint(6, f->CLevert->height() / 2));
  Settle();
  EXPECT_TRUE(MessageShown("Line 3: Main group missing")) << LastMessage();
  EXPECT_FALSE(f->CLevert->isChecked());
  EXPECT_EQ(All<TFraktBrevRecord>(waybills_).size(), 0u);
}

// "Levert" without a buyer: "Mottaker mangler", and where the buyers come
// from (the members of the type KUNDE, a code of the member types).
TEST_F(DirekteLevSession, LevertWithoutBuyerSaysWhereTheBuyersAreMade) {
  auto* overview = new TDirekteLevOversikt(nullptr, &direct_, DirekteLevView::Overview, producer_,
                                           static_cast<std::int32_t>(DayNumberToday()) - 5,
                                           static_cast<std::int32_t>(DayNumberToday()) + 100);
  overview_ = overview;
  overview->show();
  QTest::mouseClick(overview->TBtnAdd, Qt::LeftButton);
  Settle();
  QPointer<TDirekteLevEdit> f = testsupport::OnlyOpen<TDirekteLevEdit>();
  ASSERT_TRUE(f);
  testsupport::TypeInto(f, "EOrdreRef", "PO-1");
  FillLine(*f, 0, "EPLE", "AROMA", "KASSE20", 5);
  QApplication::setActiveWindow(f);
  QTest::mouseClick(f->CLevert, Qt::LeftButton, {}, QPoint(6, f->CLevert->height() / 2));
  Settle();
  EXPECT_TRUE(MessageShown("Mottaker mangler")) << LastMessage();
  EXPECT_TRUE(MessageShown("KUNDE")) << LastMessage();
  EXPECT_TRUE(MessageShown("Fil → Oppsett → Forkortelser/Grupper → Medlemstype")) << LastMessage();
  EXPECT_FALSE(f->CLevert->isChecked());
  EXPECT_EQ(All<TFraktBrevRecord>(waybills_).size(), 0u);
}

}  // namespace
