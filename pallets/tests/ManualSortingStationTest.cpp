// The manual sorting station against a real StandInServer, driven as the
// packer does: the delivery chosen by its number, items chosen in the item
// search and price groups in their lists, pallets made with "Ny palle" or
// filled with "Fyll eksisterende palle" and saved or cancelled in the
// pallet edit form, the sorting finished in the finish dialog, the station
// closed with Escape or its close box. What the station stored is read
// back from the server: the running sorting's lines and sums, the pallets
// and their lines, and the settings files below the working folder.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTest>

#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "codes/MyFK.h"
#include "deliveries/MyLevering.h"
#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/ConfigFiles.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/WorkFolder.h"
#include "members/MedlemSearch.h"
#include "members/MyMedlem.h"
#include "orders/MyBestilling.h"
#include "pallets/MyFraktBrev.h"
#include "pallets/MyPalle.h"
#include "pallets/MyPalleItem.h"
#include "pallets/PalletScreens.h"
#include "pallets/edit/PalleEdit.h"
#include "pallets/manual/ManualSortingCalc.h"
#include "pallets/manual/SorterManuellTilPalle.h"
#include "pallets/manual/SorterManuellTilPalleFerdig.h"
#include "products/MyPrisGruppe.h"
#include "products/MyVare.h"
#include "products/VareSearch.h"
#include "records/codes/FKRecord.h"
#include "records/orders/BestillingRecord.h"
#include "records/pallets/FraktBrevRecord.h"
#include "records/pallets/FraktbrevItemRecord.h"
#include "sorting/MySortering.h"
#include "sorting/edit/SorteringEditScreens.h"
#include "testsupport/AdminSession.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/ViewLines.h"
#include "testsupport/Widgets.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/Pickers.h"
#include "ui/forms/UdBEdit.h"
#include "ui/grid/MyView.h"

namespace {

using testsupport::Settle;

constexpr std::int32_t kPrefix = 7080001;
constexpr std::int32_t kDeliveryNo = 4711;

// ---------------------------------------------------------------------------
// The rules without a screen

TEST(ManualSortingCalc, PositionKeysRepeatTheNumberAndFileNamesStayPlain) {
  EXPECT_EQ(ManualSortingPositionKey("Vare_Fp_", 4), "Vare_Fp_44");
  EXPECT_EQ(ManualSortingPositionKey("IFCO_Label_Fp_", 8), "IFCO_Label_Fp_88");
  EXPECT_EQ(ManualSortingPositionFile("GRO", "EPLE", "AROMA"),
            "SORTCONFIG\\IFCO_Palle_ManualSorting_GRO__EPLE__AROMA.cfg");
  EXPECT_EQ(ManualSortingFallbackFile("GRO", "EPLE"), "CONFIG\\IFCO_Palle_ManualSorting_GRO__EPLE__.cfg");
  // Codes are reduced to plain name parts: no way out of the folder.
  EXPECT_EQ(ManualSortingPositionFile("..\\..", "EP/LE", "A:B"),
            "SORTCONFIG\\IFCO_Palle_ManualSorting_.._..__EP_LE__A_B.cfg");
  EXPECT_EQ(ManualSortingFileNamePart(".."), "__");
}

TEST(ManualSortingCalc, APriceGroupKeepsItsLineAndTheLinesRunOut) {
  TSorteringRecord s{};
  s.OvervektProsent = 2;
  TManualSortingLine a{11, "Klasse 1", 1, 501, 6, "Aroma"};
  TManualSortingLine b{12, "Klasse 2", 4, 502, 5, "Discovery"};
  EXPECT_EQ(FindOrOpenSortingLine(s, a), 1);
  EXPECT_EQ(FindOrOpenSortingLine(s, b), 2);
  // Another item in price group 11 shares line 1, at that line's kg.
  TManualSortingLine c{11, "Klasse 1", 1, 503, 9, "Gravenstein"};
  EXPECT_EQ(FindOrOpenSortingLine(s, c), 1);
  ASSERT_TRUE(AddCratesToSortingLine(s, 1, 10));
  ASSERT_TRUE(AddCratesToSortingLine(s, 1, 3));
  ASSERT_TRUE(AddCratesToSortingLine(s, 2, 4));
  EXPECT_EQ(s.Ferdigvare[0].Antall, 13);
  EXPECT_FLOAT_EQ(s.Utgang[0].Kg, 78.0f);
  EXPECT_FLOAT_EQ(s.Utgang[1].Kg, 20.0f);
  EXPECT_NEAR(s.KgOvervekt, 98 * 0.02, 1e-9);
  EXPECT_NEAR(s.KgSortert, 98 + 98 * 0.02, 1e-6);
  EXPECT_NEAR(s.KgKlasse1, 78, 1e-6);
  EXPECT_FALSE(AddCratesToSortingLine(s, 27, 1));
  // Every line taken: a new price group finds none.
  for (int j = 3; j <= SorteringUtganger; ++j) s.Utgang[j - 1].PrisGruppe = 100 + j;
  TManualSortingLine d{99, "Ny", 1, 504, 1, "Ny"};
  EXPECT_EQ(FindOrOpenSortingLine(s, d), 0);
  EXPECT_EQ(FindOrOpenSortingLine(s, a), 1);
}

// ---------------------------------------------------------------------------
// The station

class ManualSortingStation : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    UseTable(dBFK, codes_);
    UseTable(dBMedlem, members_);
    UseTable(dBVare, items_);
    UseTable(dBBestilling, orders_);
    UseTable(dBLevering, deliveries_);
    UseTable(dBPrisGruppe, priceGroups_);
    UseTable(dBSortering, sortings_);
    UseTable(dBPalle, pallets_);
    UseTable(dBFraktbrevItem, waybillLines_);
    UseTable(dBFraktBrev, waybills_);
    UseTable(dBPalleItem, palletLines_);
  }

  void AfterBind() override {
    savedProfile_ = LoginProfile;
    savedContext_ = TdBPalle::Settings();
    savedInterval_ = TSorterManuellTilPalle::RefreshIntervalMs();
    TdBPalle::Settings().Gs1Prefix = kPrefix;
    LoginProfile.StaffLogin = true;
    LoginProfile.SubPacker = false;
    RegisterPalletScreens();
    RegisterSorteringEditForms();
    InstallMedlemSearch();
    Code("F1", "EPLE", "", [](TFKRecord& c) { c.Real217.set(2.0); });
    Code("F2", "AROMA", "EPLE", nullptr);
    producer_ = Member(1001, "Ola", "Nordmann", "PRODUSENT", "Storgata 1\r\n1234 Frukt");
    buyer_ = Member(2001, "", "Fruktgrossisten", "KUNDE", "Havna 2\r\n5000 Bergen");
    klasse1_ = PriceGroup("Klasse 1", 1);
    klasse2_ = PriceGroup("Klasse 2", 4);
    aroma_ = Item("EPL-AROMA", "Epler Aroma 6 kg", 6, 10, klasse1_);
    discovery_ = Item("EPL-DISC", "Epler Discovery 5 kg", 5, 8, 0);
    delivery_ = Delivery(kDeliveryNo);
  }

  void BeforeClose() override {
    testsupport::CloseClientForms();
    TdBSortering::EditFormMaker().Reset();
    TdBMedlem::Selector().Reset();
    ManualSortingPrintIfcoLabels().Reset();
    TSorterManuellTilPalle::RefreshIntervalMs() = savedInterval_;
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

  std::int32_t Member(std::int32_t Nr, const std::string& First, const std::string& Last, const std::string& Type,
                      const std::string& Address) {
    auto m = std::make_unique<TMedlemRecord>();
    std::memset(m.get(), 0, sizeof *m);
    members_.InitRecord(m.get());
    m->ForNavn.set(First);
    m->EtterNavn.set(Last);
    m->MedlemsNr = Nr;
    m->MedlemType.set(Type);
    m->Adresse.set(Address);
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

  std::int32_t Item(const std::string& Number, const std::string& Name, double KgPerUnit, std::int32_t PerPallet,
                    std::int32_t PriceGroupFp) {
    auto v = std::make_unique<TVareRecord>();
    std::memset(v.get(), 0, sizeof *v);
    items_.InitRecord(v.get());
    v->VareNr.set(Number);
    v->Navn.set(Name);
    v->Enhet.set("KASSE");
    v->KgPrEnhet = KgPerUnit;
    v->AntPrPalle = PerPallet;
    v->SalgsOrg.set("GRO");
    v->HovedGruppe.set("EPLE");
    v->PrisGruppeFp = PriceGroupFp;
    EXPECT_TRUE(items_.WriteRecord(v.get()));
    return v->Header.RecNo;
  }

  std::int32_t Delivery(std::int32_t Number) {
    auto d = std::make_unique<TLeveringRecord>();
    deliveries_.InitRecord(d.get());
    d->LeveringNr = Number;
    d->MedlemFp = producer_;
    d->MedlemNr = 1001;
    d->ProdusentNavn.set("Nordmann, Ola");
    d->LeveringsDato = NowDateTime();
    d->SalgsOrg.set("GRO");
    d->Hovedgruppe.set("EPLE");
    d->Undergruppe.set("AROMA");
    d->KgPrKasse = 20;
    d->KgVegd = 500;
    d->KasserVegd = 25;
    EXPECT_TRUE(deliveries_.WriteRecord(d.get()));
    return d->Header.RecNo;
  }

  // ---- what the packer does ----

  QPointer<TSorterManuellTilPalle> Open() {
    QPointer<TSorterManuellTilPalle> f = new TSorterManuellTilPalle(nullptr);
    f->show();
    Settle();
    return f;
  }

  // "Leveringsnummer", the number typed and OK.
  void ChooseDeliveryByNumber(TSorterManuellTilPalle& F, std::int32_t Number) {
    testsupport::WhenModal<TMyInputShortStr>([Number](TMyInputShortStr* d) {
      testsupport::TypeOver(d->MyEdit1, std::to_string(Number));
      d->BtnOK->click();
    });
    QTest::mouseClick(F.BtnFinnInnlevering, Qt::LeftButton);
    Settle();
  }

  // A click on the position's item, the item chosen in the search.
  void ChooseItem(TSorterManuellTilPalle& F, int N, std::int32_t ItemFp) {
    bool searched = false;
    testsupport::WhenModal<TVareSearch>([&](TVareSearch* s) {
      std::int32_t line = -1;
      EXPECT_TRUE(testsupport::WaitUntil([&] { return s->View->FindFp(ItemFp, line); }));
      testsupport::ClickLine(*s->View, ItemFp);
      s->BtnSelect->click();
      searched = true;
    });
    QTest::mouseClick(F.Pos[N].EVare, Qt::LeftButton);
    EXPECT_TRUE(testsupport::WaitUntil([&] { return searched; }));
    Settle();
  }

  static void ChoosePriceGroup(TSorterManuellTilPalle& F, int N, const std::string& Name) {
    QComboBox* c = F.Pos[N].ComboPrisGrSorter;
    const int i = c->findText(QString::fromStdString(Name));
    ASSERT_GE(i, 0) << Name;
    testsupport::ChooseIndex(c, i);
    Settle();
  }

  // "Ny palle" (or with Fill "Fyll eksisterende palle" and the pallet's
  // number typed): the pallet edit form that opens.
  QPointer<TPalleEdit> MakePallet(TSorterManuellTilPalle& F, int N, std::int32_t FillNumber = 0) {
    if (FillNumber > 0) {
      testsupport::WhenModal<TMyInputShortStr>([FillNumber](TMyInputShortStr* d) {
        testsupport::TypeOver(d->MyEdit1, std::to_string(FillNumber));
        d->BtnOK->click();
      });
      QTest::mouseClick(F.Pos[N].BtnFillPallet, Qt::LeftButton);
    } else {
      QTest::mouseClick(F.Pos[N].BtnFinishPallet, Qt::LeftButton);
    }
    Settle();
    QPointer<TPalleEdit> pallet = F.PalletForm;
    return pallet;
  }

  // Types the count of the pallet form's line Row and leaves it.
  static void TypePackages(TPalleEdit& P, int Row, int Packages) {
    QApplication::setActiveWindow(&P);
    TMyEdit* cell = P.Rows[static_cast<std::size_t>(Row)].EAntall;
    cell->setFocus(Qt::OtherFocusReason);
    QApplication::processEvents();
    testsupport::TypeOver(cell, std::to_string(Packages));
    QTest::keyClick(cell, Qt::Key_Tab);
    Settle();
  }

  static void SavePallet(TPalleEdit& P) {
    QTest::mouseClick(P.OKBtn, Qt::LeftButton);
    Settle();
  }

  TSorteringRecord SortingOnServer(const TSorterManuellTilPalle& F) {
    return Stored<TSorteringRecord>(sortings_, F.AktivSortering.Header.RecNo);
  }

  std::vector<TPalleItemRecord> LinesOf(std::int32_t PalleFp) {
    std::vector<TPalleItemRecord> out;
    for (const std::int32_t fp : palletLines_.LinesOfPallet(PalleFp))
      out.push_back(Stored<TPalleItemRecord>(palletLines_, fp));
    return out;
  }

  bool PalletActive(std::int32_t Fp) {
    auto p = std::make_unique<TPalleRecord>();
    return pallets_.GetActiveRecord(Fp, p.get());
  }

  bool SortingActive(std::int32_t Fp) {
    TdbView::ClearAllRecordCaches();
    auto s = std::make_unique<TSorteringRecord>();
    return sortings_.GetActiveRecord(Fp, s.get());
  }

  static std::string FileText(const std::string& SystemPath) {
    std::ifstream in(LocalPath(SystemPath), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // A station with the delivery chosen and position 1 packing Aroma in
  // "Klasse 1" (the item's own price group).
  QPointer<TSorterManuellTilPalle> StationWithAroma() {
    QPointer<TSorterManuellTilPalle> f = Open();
    ChooseDeliveryByNumber(*f, kDeliveryNo);
    EXPECT_EQ(f->AktivLevering.Header.RecNo, delivery_);
    ChooseItem(*f, 1, aroma_);
    return f;
  }

  TLoginProfile savedProfile_;
  TPalletContext savedContext_;
  int savedInterval_ = 10000;
  std::int32_t producer_ = 0, buyer_ = 0, klasse1_ = 0, klasse2_ = 0, aroma_ = 0, discovery_ = 0,
               delivery_ = 0;
  TdBFK codes_{nullptr};
  TdBMedlem members_{nullptr};
  TdBVare items_{nullptr};
  TdBBestilling orders_{nullptr};
  TdBLevering deliveries_{nullptr};
  TdBPrisGruppe priceGroups_{nullptr};
  TdBSortering sortings_{nullptr};
  TdBPalle pallets_{nullptr};
  TdBFraktbrevItem waybillLines_{nullptr};
  TdBFraktBrev waybills_{nullptr};
  TdBPalleItem palletLines_{nullptr};
};

TEST_F(ManualSortingStation, ADeliveryChosenByNumberStartsItsSortingAndItemsBringTheirPriceGroups) {
  QPointer<TSorterManuellTilPalle> f = StationWithAroma();
  ASSERT_TRUE(f);
  EXPECT_EQ(f->LMedlem->text().toStdString(), "Nordmann Ola - AROMA, LevNr 4711");
  EXPECT_TRUE(f->BtnFerdig->isEnabled());
  // The running sorting is on the server and held by this client.
  ASSERT_GT(f->AktivSortering.Header.RecNo, 0);
  EXPECT_TRUE(TdbView::IsLockedByMe(&f->AktivSortering));
  const TSorteringRecord s = SortingOnServer(*f);
  EXPECT_EQ(s.MedlemsNr, 1001);
  EXPECT_EQ(s.MedlemFp, producer_);
  EXPECT_EQ(s.LotNr, kDeliveryNo);
  EXPECT_EQ(s.Levering[0].LeveringFp, delivery_);
  EXPECT_EQ(s.Levering[0].LeveringNr, kDeliveryNo);
  EXPECT_EQ(s.Hovedgruppe.get(), "EPLE");
  EXPECT_EQ(s.KassarInnveid, 25);
  EXPECT_DOUBLE_EQ(s.KgInnveid, 500);
  EXPECT_DOUBLE_EQ(s.OvervektProsent, 2);
  // The item shows with its unit and pallet size, and brings its price group.
  EXPECT_EQ(f->Pos[1].EVare->GetStr(), "Epler Aroma 6 kg");
  EXPECT_EQ(f->Pos[1].LKasserPrPalle->text().toStdString(), "10 KASSE pr palle");
  EXPECT_EQ(f->Pos[1].PrisGruppeSortering.Header.RecNo, klasse1_);
  EXPECT_EQ(f->Pos[1].ComboPrisGrSorter->currentText().toStdString(), "Klasse 1");
  EXPECT_EQ(f->Pos[1].ComboPrisGrLabel->currentText().toStdString(), "Klasse 1");
  // A price group chosen by hand for another position.
  ChooseItem(*f, 2, discovery_);
  ChoosePriceGroup(*f, 2, "Klasse 2");
  EXPECT_EQ(f->Pos[2].PrisGruppeSortering.Header.RecNo, klasse2_);
}

TEST_F(ManualSortingStation, ThePositionSettingsRoundTripAndTheFallbackIsReadOnly) {
  // Only the fallback below "CONFIG\" exists: position 4 reads its item
  // under "Vare_Fp_44".
  QDir().mkpath(QString::fromStdString(LocalPath("CONFIG")));
  {
    TIniFile fallback = TIniFile::CreateEmpty();
    fallback.PutInt("Vare_Fp_44", discovery_);
    fallback.PutInt("Prisgruppe_Fp_44", klasse2_);
    fallback.PutInt("Vare_Fp_11", aroma_);
    ASSERT_TRUE(fallback.SaveToFile(ManualSortingFallbackFile("GRO", "EPLE")));
  }
  const std::string fallbackBefore = FileText(ManualSortingFallbackFile("GRO", "EPLE"));
  QPointer<TSorterManuellTilPalle> f = Open();
  ChooseDeliveryByNumber(*f, kDeliveryNo);
  EXPECT_EQ(f->Pos[4].Vare.Header.RecNo, discovery_);
  EXPECT_EQ(f->Pos[4].PrisGruppeSortering.Header.RecNo, klasse2_);
  EXPECT_EQ(f->Pos[1].Vare.Header.RecNo, aroma_);
  // Position 1 changes to Discovery; the close writes the file below
  // "SORTCONFIG\" and leaves the fallback as it was.
  ChooseItem(*f, 1, discovery_);
  f->close();
  Settle();
  EXPECT_FALSE(f);
  const std::string written = FileText(ManualSortingPositionFile("GRO", "EPLE", "AROMA"));
  EXPECT_NE(written.find("Vare_Fp_11=" + std::to_string(discovery_)), std::string::npos) << written;
  EXPECT_NE(written.find("Vare_Fp_44=" + std::to_string(discovery_)), std::string::npos) << written;
  EXPECT_NE(written.find("Prisgruppe_Fp_44=" + std::to_string(klasse2_)), std::string::npos) << written;
  EXPECT_EQ(FileText(ManualSortingFallbackFile("GRO", "EPLE")), fallbackBefore);
  // The next station reads the file below "SORTCONFIG\".
  QPointer<TSorterManuellTilPalle> g = Open();
  ChooseDeliveryByNumber(*g, kDeliveryNo);
  EXPECT_EQ(g->Pos[1].Vare.Header.RecNo, discovery_);
}

TEST_F(ManualSortingStation, PrintersAndTransportOverridesAreKeptForTheNextStation) {
  QPointer<TSorterManuellTilPalle> f = Open();
  bool chosen = false;
  testsupport::WhenModal<TMedlemSearch>([&](TMedlemSearch* s) {
    std::int32_t line = -1;
    EXPECT_TRUE(testsupport::WaitUntil([&] { return s->View->FindFp(buyer_, line); }));
    testsupport::ClickLine(*s->View, buyer_);
    s->BtnSelect->click();
    chosen = true;
  });
  QTest::mouseClick(f->Pos[3].EBuyerName, Qt::LeftButton);
  EXPECT_TRUE(testsupport::WaitUntil([&] { return chosen; }));
  Settle();
  EXPECT_EQ(f->Pos[3].KjoperFp, buyer_);
  EXPECT_EQ(f->Pos[3].KjoperAdresse, "Havna 2");
  EXPECT_EQ(f->Pos[3].KjoperPostNr, "5000");
  EXPECT_EQ(f->Pos[3].KjoperSted, "Bergen");
  QTest::keyClick(f, Qt::Key_Escape);
  Settle();
  EXPECT_FALSE(f);
  const std::string saved = FileText(ManualSortingTransportFile);
  EXPECT_NE(saved.find("Buyer_3_fp=" + std::to_string(buyer_)), std::string::npos) << saved;
  QPointer<TSorterManuellTilPalle> g = Open();
  EXPECT_EQ(g->Pos[3].KjoperFp, buyer_);
  EXPECT_EQ(g->Pos[3].EBuyerName->GetStr(), "Fruktgrossisten");
  QTest::mouseClick(g->Pos[3].BtnRemoveBuyer, Qt::LeftButton);
  EXPECT_EQ(g->Pos[3].KjoperFp, 0);
  EXPECT_EQ(g->Pos[3].EBuyerName->GetStr(), "");
}

TEST_F(ManualSortingStation, NewPalletsAreBookedOnTheLineOfTheirPriceGroup) {
  QPointer<TSorterManuellTilPalle> f = StationWithAroma();
  // Position 2 packs Discovery in the same price group as position 1.
  ChooseItem(*f, 2, discovery_);
  ChoosePriceGroup(*f, 2, "Klasse 1");
  QPointer<TPalleEdit> p1 = MakePallet(*f, 1);
  ASSERT_TRUE(p1);
  const std::int32_t pallet1 = p1->Pallet().Header.RecNo;
  ASSERT_GT(pallet1, 0);
  // The new line proposes a full pallet of the item's 10 crates.
  std::vector<TPalleItemRecord> lines = LinesOf(pallet1);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].Antall, 10);
  EXPECT_EQ(lines[0].LevFp, delivery_);
  EXPECT_EQ(lines[0].LevNr, kDeliveryNo);
  EXPECT_EQ(lines[0].MedlemFp, producer_);
  EXPECT_EQ(lines[0].Hovedlinje, 1);
  EXPECT_EQ(Stored<TPalleRecord>(pallets_, pallet1).LagetFra.get(), "Manualsort: Klasse 1 4711 Nordmann, Ola");
  SavePallet(*p1);
  EXPECT_FALSE(p1);
  EXPECT_EQ(f->Pos[1].EAnt->GetStr(), "10");
  // The delivery can no longer be changed.
  EXPECT_FALSE(f->BtnFinnInnlevering->isEnabled());
  EXPECT_FALSE(f->BtnSelectLevering->isEnabled());
  // Position 2: the packer corrects the count to 7 before saving.
  QPointer<TPalleEdit> p2 = MakePallet(*f, 2);
  ASSERT_TRUE(p2);
  TypePackages(*p2, 0, 7);
  SavePallet(*p2);
  EXPECT_EQ(f->Pos[2].EAnt->GetStr(), "7");
  const TSorteringRecord s = SortingOnServer(*f);
  // One line for both positions, at the kg per unit of the item that
  // opened it.
  EXPECT_EQ(s.Utgang[0].PrisGruppe, klasse1_);
  EXPECT_EQ(s.Utgang[0].PrisGruppeNavn.get(), "Klasse 1");
  EXPECT_EQ(s.Utgang[0].Klasse, 1);
  EXPECT_EQ(s.Ferdigvare[0].Vare, aroma_);
  EXPECT_EQ(s.Ferdigvare[0].Antall, 17);
  EXPECT_FLOAT_EQ(s.Utgang[0].Kg, 102.0f);
  EXPECT_EQ(s.Utgang[1].PrisGruppe, 0);
  EXPECT_NEAR(s.KgOvervekt, 102 * 0.02, 1e-6);
  EXPECT_NEAR(s.KgSortert, 102 * 1.02, 1e-4);
}

TEST_F(ManualSortingStation, FillingAnExistingPalletAddsLinesAndRenewsYesterdaysPallet) {
  // Yesterday's pallet with 4 crates of another grower.
  auto p = std::make_unique<TPalleRecord>();
  pallets_.InitRecord(p.get());
  p->DatoLaget = NowDateTime() - 1;
  p->Merknad.set("Gammel");
  ASSERT_TRUE(pallets_.WriteRecord(p.get()));
  auto l = std::make_unique<TPalleItemRecord>();
  palletLines_.InitRecord(l.get());
  l->PalleFp = p->Header.RecNo;
  l->VareFp = aroma_;
  l->Antall = 4;
  l->KgPrEnhet = 6;
  ASSERT_TRUE(palletLines_.WriteRecord(l.get()));
  const std::int32_t number = Stored<TPalleRecord>(pallets_, p->Header.RecNo).PalleNr;
  ASSERT_GT(number, 0);

  QPointer<TSorterManuellTilPalle> f = StationWithAroma();
  QPointer<TPalleEdit> form = MakePallet(*f, 1, number);
  ASSERT_TRUE(form);
  EXPECT_EQ(form->Pallet().Header.RecNo, p->Header.RecNo);
  std::vector<TPalleItemRecord> lines = LinesOf(p->Header.RecNo);
  ASSERT_EQ(lines.size(), 2u);
  // 10 a pallet less the 4 on it.
  EXPECT_EQ(lines[1].Antall, 6);
  EXPECT_EQ(lines[1].Hovedlinje, 0);
  SavePallet(*form);
  const TPalleRecord stored = Stored<TPalleRecord>(pallets_, p->Header.RecNo);
  EXPECT_EQ(std::floor(stored.DatoLaget), std::floor(NowDateTime()));
  EXPECT_NE(stored.Merknad.get().find("Gammel"), std::string::npos);
  EXPECT_EQ(stored.Merknad.get().rfind("Created", 0), 0u) << stored.Merknad.get();
  EXPECT_EQ(SortingOnServer(*f).Ferdigvare[0].Antall, 6);
  // A number that is no pallet: said, and nothing made.
  testsupport::WhenModal<TMyInputShortStr>([](TMyInputShortStr* d) {
    testsupport::TypeOver(d->MyEdit1, "99999");
    d->BtnOK->click();
  });
  QTest::mouseClick(f->Pos[1].BtnFillPallet, Qt::LeftButton);
  Settle();
  EXPECT_TRUE(MessageShown("99999"));
}

TEST_F(ManualSortingStation, ItsPalletsMoveStockAsPalletsMadeInThePalletForm) {
  const auto inStore = [&] { return Stored<TVareRecord>(items_, aroma_).PaaLager; };
  ASSERT_EQ(inStore(), 0);
  QPointer<TSorterManuellTilPalle> f = StationWithAroma();
  // A new pallet: the form takes it as new; its 10 corrected to 8 books
  // nothing until it is saved, then its 8.
  QPointer<TPalleEdit> p = MakePallet(*f, 1);
  ASSERT_TRUE(p);
  EXPECT_TRUE(p->NewPallet());
  const std::int32_t number = p->Pallet().PalleNr;
  TypePackages(*p, 0, 8);
  EXPECT_EQ(inStore(), 0);
  SavePallet(*p);
  ASSERT_FALSE(p);
  EXPECT_EQ(inStore(), 8);
  // Filled with the 2 a full pallet lacks: in stock at once, as the form
  // books packages added to a pallet in store; cancelled, they go again.
  p = MakePallet(*f, 1, number);
  ASSERT_TRUE(p);
  EXPECT_FALSE(p->NewPallet());
  EXPECT_EQ(inStore(), 10);
  QTest::keyClick(p, Qt::Key_Escape);
  Settle();
  EXPECT_FALSE(p);
  EXPECT_EQ(inStore(), 8);
  // Filled and saved: the 2 stay.
  p = MakePallet(*f, 1, number);
  ASSERT_TRUE(p);
  SavePallet(*p);
  EXPECT_EQ(inStore(), 10);
}

TEST_F(ManualSortingStation, TheCratesOfItsPalletsSurviveASaveOfVisSortering) {
  QPointer<TSorterManuellTilPalle> f = StationWithAroma();
  QPointer<TPalleEdit> p = MakePallet(*f, 1);
  ASSERT_TRUE(p);
  SavePallet(*p);
  ASSERT_EQ(SortingOnServer(*f).Ferdigvare[0].Antall, 10);
  // "Vis Sortering" opens the sorting; while it is open the station makes
  // no pallet that its save would write over, and says so.
  QTest::mouseClick(f->BtnSaveSortering, Qt::LeftButton);
  Settle();
  QPointer<TdBEdit> sorting = f->SortingForm;
  ASSERT_TRUE(sorting);
  EXPECT_FALSE(MakePallet(*f, 1));
  EXPECT_TRUE(MessageShown("Save or close the sorting first"));
  QTest::mouseClick(sorting->OKBtn, Qt::LeftButton);
  Settle();
  EXPECT_EQ(SortingOnServer(*f).Ferdigvare[0].Antall, 10);
  // The next pallet adds its 10: the server holds 20 crates.
  p = MakePallet(*f, 1);
  ASSERT_TRUE(p);
  SavePallet(*p);
  EXPECT_EQ(SortingOnServer(*f).Ferdigvare[0].Antall, 20);
  EXPECT_NEAR(SortingOnServer(*f).Ferdigvare[0].Antall * 6.0, 120, 1e-9);
  // With a pallet open, "Vis Sortering" waits for it.
  p = MakePallet(*f, 1);
  ASSERT_TRUE(p);
  ui_.Messages.clear();
  const QPointer<TdBEdit> before = f->SortingForm;
  QTest::mouseClick(f->BtnSaveSortering, Qt::LeftButton);
  Settle();
  EXPECT_TRUE(MessageShown("Save or close the pallet first"));
  EXPECT_EQ(f->SortingForm.data(), before.data());
  SavePallet(*p);
  EXPECT_EQ(SortingOnServer(*f).Ferdigvare[0].Antall, 30);
  // Opened and saved after it: the 30 stay.
  QTest::mouseClick(f->BtnSaveSortering, Qt::LeftButton);
  Settle();
  sorting = f->SortingForm;
  ASSERT_TRUE(sorting);
  QTest::mouseClick(sorting->OKBtn, Qt::LeftButton);
  Settle();
  EXPECT_EQ(SortingOnServer(*f).Ferdigvare[0].Antall, 30);
}

TEST_F(ManualSortingStation, TheFinishDialogsSortingFormTakesTheInput) {
  QPointer<TSorterManuellTilPalle> f = StationWithAroma();
  QPointer<TPalleEdit> p = MakePallet(*f, 1);
  ASSERT_TRUE(p);
  SavePallet(*p);
  bool done = false;
  testsupport::WhenModal<TSorterManuellTilPalleFerdig>([&](TSorterManuellTilPalleFerdig* d) {
    testsupport::TypeOver(d->ERest[1], "2");
    QTest::mouseClick(d->BtnSaveSortering, Qt::LeftButton);
    Settle();
    QPointer<TdBEdit> edit = d->SortingForm;
    EXPECT_TRUE(edit);
    // Above the modal dialog, the sorting form is the one that takes the
    // clicks.
    if (edit) {
      EXPECT_EQ(QApplication::activeModalWidget(), edit.data());
      QTest::mouseClick(edit->OKBtn, Qt::LeftButton);
      Settle();
    }
    EXPECT_TRUE(d->BtnFerdig->isEnabled());
    d->BtnCancel->click();
    done = true;
  });
  QTest::mouseClick(f->BtnFerdig, Qt::LeftButton);
  EXPECT_TRUE(testsupport::WaitUntil([&] { return done; }));
  Settle();
}

TEST_F(ManualSortingStation, ADeliveryNumberTwoGrowersShareAsksWhich) {
  const std::int32_t other = Member(1002, "Kari", "Nordgard", "PRODUSENT", "Vegen 3\r\n1234 Frukt");
  auto d = std::make_unique<TLeveringRecord>();
  deliveries_.InitRecord(d.get());
  d->LeveringNr = kDeliveryNo;
  d->MedlemFp = other;
  d->MedlemNr = 1002;
  d->ProdusentNavn.set("Nordgard, Kari");
  d->LeveringsDato = NowDateTime();
  d->SalgsOrg.set("GRO");
  d->Hovedgruppe.set("EPLE");
  d->Undergruppe.set("AROMA");
  ASSERT_TRUE(deliveries_.WriteRecord(d.get()));
  QPointer<TSorterManuellTilPalle> f = Open();
  std::vector<std::int32_t> offered;
  testsupport::WhenModal<TMyInputShortStr>([](TMyInputShortStr* in) {
    testsupport::TypeOver(in->MyEdit1, std::to_string(kDeliveryNo));
    in->BtnOK->click();
  });
  testsupport::WhenModal<TdbSelectForm>([&](TdbSelectForm* s) {
    testsupport::WaitUntil([&] { return s->View->LineCount() >= 2; });
    offered = testsupport::LineFps(*s->View);
    testsupport::ClickLine(*s->View, d->Header.RecNo);
    s->BtnSelect->click();
  });
  QTest::mouseClick(f->BtnFinnInnlevering, Qt::LeftButton);
  Settle();
  EXPECT_EQ(offered.size(), 2u);
  EXPECT_EQ(f->AktivLevering.Header.RecNo, d->Header.RecNo);
  EXPECT_NE(f->LMedlem->text().toStdString().find("Nordgard"), std::string::npos);
}

// A delivery of 450 kg and an item of 80 crates of 6 kg a pallet: the
// proposed 480 kg pallet asks first. No makes nothing; Yes makes it. A
// pallet within what the delivery has left asks nothing.
TEST_F(ManualSortingStation, APalletOfMoreKgThanTheDeliveryHasLeftAsksFirst) {
  {
    TLeveringRecord d = Stored<TLeveringRecord>(deliveries_, delivery_);
    ASSERT_TRUE(deliveries_.ReadAndCheckLock(delivery_, &d));
    d.KgVegd = 450;
    ASSERT_TRUE(deliveries_.WriteRecord(&d));
    TVareRecord v = Stored<TVareRecord>(items_, aroma_);
    ASSERT_TRUE(items_.ReadAndCheckLock(aroma_, &v));
    v.AntPrPalle = 80;
    ASSERT_TRUE(items_.WriteRecord(&v));
  }
  QPointer<TSorterManuellTilPalle> f = StationWithAroma();
  ASSERT_TRUE(f);
  ui_.Messages.clear();
  ui_.Answers.push_back(mrNo);
  QPointer<TPalleEdit> refused = MakePallet(*f, 1);
  ASSERT_EQ(ui_.Messages.size(), 1u);
  EXPECT_EQ(ui_.Messages[0].text, "The pallet holds 480 kg, the delivery has left 450 kg\r\n\r\nContinue ?");
  EXPECT_FALSE(refused);

  ui_.Messages.clear();
  ui_.Answers.push_back(mrYes);
  QPointer<TPalleEdit> p1 = MakePallet(*f, 1);
  ASSERT_EQ(ui_.Messages.size(), 1u);
  ASSERT_TRUE(p1);
  EXPECT_FALSE(PalletActive(p1->Pallet().Header.RecNo - 1)) << "No made no pallet";
  EXPECT_EQ(LinesOf(p1->Pallet().Header.RecNo).at(0).Antall, 80);
  // The packer takes 50 crates (300 kg); 150 kg are left.
  TypePackages(*p1, 0, 50);
  SavePallet(*p1);
  EXPECT_EQ(f->Pos[1].EAnt->GetStr(), "50");

  // 80 crates (480 kg) more asks again, naming the 150 kg left.
  ui_.Messages.clear();
  ui_.Answers.push_back(mrNo);
  MakePallet(*f, 1);
  ASSERT_EQ(ui_.Messages.size(), 1u);
  EXPECT_EQ(ui_.Messages[0].text, "The pallet holds 480 kg, the delivery has left 150 kg\r\n\r\nContinue ?");

  // A pallet that fits (8 crates of Discovery, 40 kg) asks nothing.
  ChooseItem(*f, 2, discovery_);
  ChoosePriceGroup(*f, 2, "Klasse 1");
  ui_.Messages.clear();
  QPointer<TPalleEdit> p2 = MakePallet(*f, 2);
  EXPECT_TRUE(ui_.Messages.empty()) << ui_.Messages.front().text;
  ASSERT_TRUE(p2);
  EXPECT_EQ(LinesOf(p2->Pallet().Header.RecNo).at(0).Antall, 8);
}

TEST_F(ManualSortingStation, WithAllTwentySixLinesTakenNoPalletIsMade) {
  QPointer<TSorterManuellTilPalle> f = StationWithAroma();
  // Lines preset for other price groups fill the sorting.
  for (int j = 1; j <= SorteringUtganger; ++j) f->AktivSortering.Utgang[j - 1].PrisGruppe = 1000 + j;
  const std::int32_t palletsBefore = pallets_.RecordCount();
  QTest::mouseClick(f->Pos[1].BtnFinishPallet, Qt::LeftButton);
  Settle();
  EXPECT_TRUE(MessageShown("NO SPARE SORTING POSITIONS"));
  EXPECT_FALSE(f->PalletForm);
  EXPECT_EQ(pallets_.RecordCount(), palletsBefore);
  // Without a sorting price group the packer is told first.
  ChooseItem(*f, 3, discovery_);
  QTest::mouseClick(f->Pos[3].BtnFinishPallet, Qt::LeftButton);
  Settle();
  EXPECT_TRUE(MessageShown("Sorting price group not selected"));
}

TEST_F(ManualSortingStation, ACancelledPalletGoesUnlessItsLabelWasPrinted) {
  QPointer<TSorterManuellTilPalle> f = StationWithAroma();
  QPointer<TPalleEdit> form = MakePallet(*f, 1);
  ASSERT_TRUE(form);
  const std::int32_t gone = form->Pallet().Header.RecNo;
  QTest::keyClick(form, Qt::Key_Escape);
  Settle();
  EXPECT_FALSE(form);
  EXPECT_FALSE(PalletActive(gone));
  EXPECT_TRUE(palletLines_.LinesOfPallet(gone).empty());
  EXPECT_EQ(f->Pos[1].EAnt->GetStr(), "0");
  // The label printed: "Yes" keeps and books the pallet.
  form = MakePallet(*f, 1);
  ASSERT_TRUE(form);
  const std::int32_t kept = form->Pallet().Header.RecNo;
  form->LabelPrinted = true;
  ui_.Answers.push_back(mrYes);
  QTest::mouseClick(form->CloseBtn, Qt::LeftButton);
  Settle();
  EXPECT_TRUE(MessageShown("Label printed but pallet not stored"));
  EXPECT_TRUE(PalletActive(kept));
  EXPECT_EQ(f->Pos[1].EAnt->GetStr(), "10");
  EXPECT_EQ(SortingOnServer(*f).Ferdigvare[0].Antall, 10);
  // "No" deletes it.
  form = MakePallet(*f, 1);
  ASSERT_TRUE(form);
  const std::int32_t dropped = form->Pallet().Header.RecNo;
  form->LabelPrinted = true;
  ui_.Answers.push_back(mrNo);
  form->close();
  Settle();
  EXPECT_FALSE(PalletActive(dropped));
  EXPECT_EQ(SortingOnServer(*f).Ferdigvare[0].Antall, 10);
}

TEST_F(ManualSortingStation, AnEmptySortingGoesOnADeliveryChangeAndAtTheClose) {
  Delivery(4712);
  QPointer<TSorterManuellTilPalle> f = Open();
  ChooseDeliveryByNumber(*f, kDeliveryNo);
  const std::int32_t first = f->AktivSortering.Header.RecNo;
  ASSERT_GT(first, 0);
  ChooseDeliveryByNumber(*f, 4712);
  const std::int32_t second = f->AktivSortering.Header.RecNo;
  ASSERT_GT(second, 0);
  EXPECT_NE(first, second);
  EXPECT_FALSE(SortingActive(first));
  EXPECT_TRUE(SortingActive(second));
  // "No" to the closing question keeps the station and its sorting.
  ui_.Answers.push_back(mrNo);
  f->close();
  Settle();
  ASSERT_TRUE(f);
  EXPECT_TRUE(f->isVisible());
  EXPECT_TRUE(SortingActive(second));
  ui_.Answers.push_back(mrYes);
  f->close();
  Settle();
  EXPECT_FALSE(f);
  EXPECT_FALSE(SortingActive(second));
}

TEST_F(ManualSortingStation, ASortingWithCratesIsKeptWithANoteAtTheCloseAndBlocksADeliveryChange) {
  QPointer<TSorterManuellTilPalle> f = StationWithAroma();
  QPointer<TPalleEdit> form = MakePallet(*f, 1);
  ASSERT_TRUE(form);
  SavePallet(*form);
  const std::int32_t fp = f->AktivSortering.Header.RecNo;
  // The delivery buttons are off; asked in code, the change is refused.
  EXPECT_FALSE(f->CanChangeDelivery());
  EXPECT_TRUE(MessageShown("Check the sorting result"));
  ui_.Answers.push_back(mrYes);
  QTest::keyClick(f, Qt::Key_Escape);
  Settle();
  EXPECT_FALSE(f);
  ASSERT_TRUE(SortingActive(fp));
  const TSorteringRecord s = Stored<TSorteringRecord>(sortings_, fp);
  EXPECT_EQ(s.Ferdigvare[0].Antall, 10);
  EXPECT_EQ(s.AnmerkningLager.get().rfind("Saved by Manual Sorting because KgSorted > 1", 0), 0u);
}

TEST_F(ManualSortingStation, AnOrderLinkedPositionShowsWhatRemainsAndTiesItsPalletsToTheWaybill) {
  // An order of 15 Aroma crates on a waybill line.
  auto w = std::make_unique<TFraktBrevRecord>();
  waybills_.InitRecord(w.get());
  w->FraktBrevNr = 880;
  w->Dato = NowDateTime();
  w->BuyerFp = buyer_;
  w->BuyerName.set("Fruktgrossisten");
  w->BuyerAdr.set("Havna 2");
  w->BuyerPostNr.set("5000");
  w->BuyerSted.set("Bergen");
  ASSERT_TRUE(waybills_.WriteRecord(w.get()));
  auto o = std::make_unique<TBestillingRecord>();
  orders_.InitRecord(o.get());
  o->Antall = 15;
  o->VareFp = aroma_;
  o->MedlemFp = buyer_;
  o->OrdreNr.set("PO-77");
  o->FraktBrevFp = w->Header.RecNo;
  o->FraktBrevNr = 880;
  ASSERT_TRUE(orders_.WriteRecord(o.get()));
  auto wl = std::make_unique<TFraktbrevItemRecord>();
  waybillLines_.InitRecord(wl.get());
  wl->FraktBrevFp = w->Header.RecNo;
  wl->BestillingFp = o->Header.RecNo;
  ASSERT_TRUE(waybillLines_.WriteRecord(wl.get()));
  ASSERT_TRUE(orders_.ReadAndCheckLock(o->Header.RecNo, o.get()));
  o->FraktBrevLinjeFp = wl->Header.RecNo;
  ASSERT_TRUE(orders_.WriteRecord(o.get()));

  QPointer<TSorterManuellTilPalle> f = Open();
  ChooseDeliveryByNumber(*f, kDeliveryNo);
  const std::int32_t order = o->Header.RecNo;
  bool chosen = false;
  testsupport::WhenModal<TdbSelectForm>([&](TdbSelectForm* s) {
    std::int32_t line = -1;
    EXPECT_TRUE(testsupport::WaitUntil([&] { return s->View->FindFp(order, line); }));
    testsupport::ClickLine(*s->View, order);
    s->BtnSelect->click();
    chosen = true;
  });
  QTest::mouseClick(f->Pos[1].EFraktBrev, Qt::LeftButton);
  EXPECT_TRUE(testsupport::WaitUntil([&] { return chosen; }));
  Settle();
  EXPECT_EQ(f->Pos[1].Vare.Header.RecNo, aroma_);
  EXPECT_EQ(f->Pos[1].EFraktBrev->GetStr(), "880");
  EXPECT_EQ(f->Pos[1].EOrdreNr->GetStr(), "PO-77");
  EXPECT_EQ(f->Pos[1].EToDo->GetStr(), "15");
  EXPECT_EQ(f->Pos[1].EBuyerName->GetStr(), "Fruktgrossisten");
  // The item comes from the order: a click on it does nothing.
  EXPECT_FALSE(testsupport::OpensModal([&] { QTest::mouseClick(f->Pos[1].EVare, Qt::LeftButton); Settle(); }));
  QPointer<TPalleEdit> form = MakePallet(*f, 1);
  ASSERT_TRUE(form);
  const std::int32_t pallet = form->Pallet().Header.RecNo;
  EXPECT_EQ(form->TranspReceiverName, "Fruktgrossisten");
  SavePallet(*form);
  const TPalleRecord stored = Stored<TPalleRecord>(pallets_, pallet);
  EXPECT_EQ(stored.FraktBrevFp, w->Header.RecNo);
  std::vector<TPalleItemRecord> lines = LinesOf(pallet);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].FraktBrevItemFp, wl->Header.RecNo);
  EXPECT_EQ(lines[0].FraktBrevNr, 880);
  // The timer shows what the order still lacks.
  TSorterManuellTilPalle::RefreshIntervalMs() = 20;
  f->TimerCheckKasserToDo->setInterval(20);
  double ordered = 0, made = 0;
  std::int32_t count = 0;
  ASSERT_TRUE(orders_.GetCrateProgress(order, ordered, made, count));
  const std::string remaining = std::to_string(static_cast<int>(std::lround(ordered - made)));
  QTRY_COMPARE_WITH_TIMEOUT(f->Pos[1].EToDo->GetStr(), remaining, 10000);
  // Cancelling the order pick list empties the link.
  testsupport::WhenModal<TdbSelectForm>([](TdbSelectForm* s) { s->close(); });
  QTest::mouseClick(f->Pos[1].EFraktBrev, Qt::LeftButton);
  Settle();
  QTRY_COMPARE_WITH_TIMEOUT(f->Pos[1].BestillingFp, 0, 10000);
  EXPECT_EQ(f->Pos[1].Vare.Header.RecNo, 0);
  EXPECT_EQ(f->Pos[1].KjoperFp, 0);
  QTRY_COMPARE_WITH_TIMEOUT(f->Pos[1].EToDo->GetStr(), std::string("---"), 10000);
}

TEST_F(ManualSortingStation, ANewUserRegistersTwoPalletsAndFinishesTheDelivery) {
  QPointer<TSorterManuellTilPalle> f = StationWithAroma();
  ChooseItem(*f, 2, discovery_);
  ChoosePriceGroup(*f, 2, "Klasse 2");
  QPointer<TPalleEdit> p1 = MakePallet(*f, 1);
  ASSERT_TRUE(p1);
  SavePallet(*p1);
  QPointer<TPalleEdit> p2 = MakePallet(*f, 2);
  ASSERT_TRUE(p2);
  SavePallet(*p2);
  EXPECT_EQ(f->Pos[1].EAnt->GetStr(), "10");
  EXPECT_EQ(f->Pos[2].EAnt->GetStr(), "8");
  const std::int32_t finished = f->AktivSortering.Header.RecNo;

  // "SORTERING FERDIG": 3 crates left at position 1, none at 2; the sorting
  // checked and saved in its edit form, then "Sortering ferdig".
  bool done = false;
  testsupport::WhenModal<TSorterManuellTilPalleFerdig>([&](TSorterManuellTilPalleFerdig* d) {
    EXPECT_EQ(d->EVare[1]->GetStr(), "Epler Aroma 6 kg");
    EXPECT_EQ(d->EVare[3]->GetStr(), "");
    EXPECT_FALSE(d->BtnFerdig->isEnabled());
    testsupport::TypeOver(d->ERest[1], "3");
    testsupport::TypeOver(d->ERest[2], "0");
    // Checked and saved twice (the sorting form covers the dialog until it
    // is saved): the rests are still added once.
    for (int press = 1; press <= 2; ++press) {
      QTest::mouseClick(d->BtnSaveSortering, Qt::LeftButton);
      Settle();
      QPointer<TdBEdit> edit = d->SortingForm;
      if (!edit) {
        ADD_FAILURE() << "no sorting form at press " << press;
        break;
      }
      EXPECT_EQ(QApplication::activeModalWidget(), edit.data());
      QTest::mouseClick(edit->OKBtn, Qt::LeftButton);
      Settle();
      EXPECT_FALSE(edit) << "press " << press;
      EXPECT_EQ(Stored<TSorteringRecord>(sortings_, finished).Ferdigvare[0].Antall, 13) << "press " << press;
      EXPECT_TRUE(d->BtnFerdig->isEnabled());
    }
    // A dialog left open would hold the test: without "Sortering ferdig"
    // on, it is cancelled and the checks below fail.
    QTest::mouseClick(d->BtnFerdig->isEnabled() ? d->BtnFerdig : d->BtnCancel, Qt::LeftButton);
    done = true;
  });
  QTest::mouseClick(f->BtnFerdig, Qt::LeftButton);
  EXPECT_TRUE(testsupport::WaitUntil([&] { return done; }));
  Settle();
  const TSorteringRecord s = Stored<TSorteringRecord>(sortings_, finished);
  EXPECT_EQ(s.Ferdigvare[0].Antall, 13);
  EXPECT_FLOAT_EQ(s.Utgang[0].Kg, 78.0f);
  EXPECT_EQ(s.Ferdigvare[1].Antall, 8);
  EXPECT_EQ(s.Utgang[1].PrisGruppe, klasse2_);
  EXPECT_NEAR(s.KgSortert, (78 + 40) * 1.02, 1e-4);
  // The station is ready for the next delivery: a new empty sorting held,
  // the delivery buttons on, the rests waiting.
  EXPECT_TRUE(f->BtnFinnInnlevering->isEnabled());
  EXPECT_FALSE(f->BtnFerdig->isEnabled());
  EXPECT_NE(f->AktivSortering.Header.RecNo, finished);
  EXPECT_TRUE(TdbView::IsLockedByMe(&f->AktivSortering));
  EXPECT_EQ(f->Pos[1].RestKasser, 3);
  EXPECT_EQ(f->ForrigeLevering.Header.RecNo, delivery_);

  // The next pallet at position 1 carries the 3 rest crates first, as a
  // line of the delivery they came from.
  QPointer<TPalleEdit> p3 = MakePallet(*f, 1);
  ASSERT_TRUE(p3);
  std::vector<TPalleItemRecord> lines = LinesOf(p3->Pallet().Header.RecNo);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].Antall, 3);
  EXPECT_EQ(lines[0].Hovedlinje, 1);
  EXPECT_EQ(lines[0].LevFp, delivery_);
  EXPECT_EQ(lines[1].Antall, 7);
  EXPECT_EQ(lines[1].Hovedlinje, 0);
  SavePallet(*p3);
  EXPECT_EQ(f->Pos[1].RestKasser, 0);
  EXPECT_EQ(SortingOnServer(*f).Ferdigvare[0].Antall, 7);
  // Closed at once after a finish with nothing sorted: the empty sorting
  // goes.
}

TEST_F(ManualSortingStation, ClosedRightAfterAFinishTheEmptySortingGoes) {
  QPointer<TSorterManuellTilPalle> f = StationWithAroma();
  QPointer<TPalleEdit> p1 = MakePallet(*f, 1);
  ASSERT_TRUE(p1);
  SavePallet(*p1);
  testsupport::WhenModal<TSorterManuellTilPalleFerdig>([&](TSorterManuellTilPalleFerdig* d) {
    ui_.Answers.push_back(mrYes);  // all pallets full
    QTest::mouseClick(d->BtnSaveSortering, Qt::LeftButton);
    Settle();
    QPointer<TdBEdit> edit = d->SortingForm;
    if (edit) QTest::mouseClick(edit->OKBtn, Qt::LeftButton);
    Settle();
    QTest::mouseClick(d->BtnFerdig, Qt::LeftButton);
  });
  QTest::mouseClick(f->BtnFerdig, Qt::LeftButton);
  Settle();
  const std::int32_t next = f->AktivSortering.Header.RecNo;
  ASSERT_GT(next, 0);
  ui_.Answers.push_back(mrYes);
  f->close();
  Settle();
  EXPECT_FALSE(f);
  EXPECT_FALSE(SortingActive(next));
}

TEST_F(ManualSortingStation, IfcoLabelsNeedAPrinterAndGoToTheLabelPrinting) {
  struct TCall {
    std::int32_t Printer = -9, Copies = 0;
    bool Preview = false;
    std::string Lot, PriceGroup;
  };
  std::vector<TCall> calls;
  ManualSortingPrintIfcoLabels().Set([&](QWidget*, std::int32_t, std::int32_t Printer, bool Preview,
                                         std::int32_t Copies, const TLeveringRecord&, const std::string& Lot,
                                         double, const std::string& PriceGroup) {
    calls.push_back({Printer, Copies, Preview, Lot, PriceGroup});
    return true;
  });
  QPointer<TSorterManuellTilPalle> f = StationWithAroma();
  // No printer chosen: nothing happens, for a preview too.
  f->Pos[1].PrinterCombo->setCurrentIndex(-1);
  QTest::mouseClick(f->Pos[1].BtnPreview, Qt::LeftButton);
  QTest::mouseClick(f->Pos[1].BtnPrint, Qt::LeftButton);
  EXPECT_TRUE(calls.empty());
  if (f->Pos[1].PrinterCombo->count() == 0) f->Pos[1].PrinterCombo->addItem("Etikett");
  testsupport::ChooseIndex(f->Pos[1].PrinterCombo, 0);
  EXPECT_NE(FileText(ManualSortingPrinterFile).find("PrinterIdx1=0"), std::string::npos);
  QApplication::setActiveWindow(f);
  f->Pos[1].EAntLapper->setFocus();
  testsupport::TypeOver(f->Pos[1].EAntLapper, "4");
  QTest::mouseClick(f->Pos[1].BtnPrint, Qt::LeftButton);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].Printer, 0);
  EXPECT_EQ(calls[0].Copies, 4);
  EXPECT_FALSE(calls[0].Preview);
  EXPECT_EQ(calls[0].Lot, "4711");
  EXPECT_EQ(calls[0].PriceGroup, "Klasse 1");
  // The count takes no letters; left without a number, nothing prints.
  testsupport::TypeOver(f->Pos[1].EAntLapper, "fire");
  EXPECT_NE(f->Pos[1].EAntLapper->GetStr(), "0");
  QTest::mouseClick(f->Pos[1].BtnPrint, Qt::LeftButton);
  Settle();
  EXPECT_EQ(calls.size(), 1u);
}

TEST_F(ManualSortingStation, PositionsSixToEightShowOnlyInAWideWindow) {
  QPointer<TSorterManuellTilPalle> f = Open();
  EXPECT_EQ(f->width(), TSorterManuellTilPalle::FirstWidth);
  EXPECT_TRUE(f->Pos[8].Box->isVisible());
  f->resize(760, f->height());
  Settle();
  EXPECT_TRUE(f->Pos[5].Box->isVisible());
  EXPECT_FALSE(f->Pos[6].Box->isVisible());
  EXPECT_FALSE(f->Pos[8].Box->isVisible());
  f->resize(TSorterManuellTilPalle::FirstWidth, f->height());
  Settle();
  EXPECT_TRUE(f->Pos[8].Box->isVisible());
}

}  // namespace
