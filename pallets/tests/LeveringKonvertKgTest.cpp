// The kg of finished items made from deliveries, against a real
// StandInServer: "Vis kg ferdigvarer" of the delivery overview sums the
// items on the pallets sent with lines of the chosen delivery, and a
// grower's own login sees the pallet sums of its own lines only (the sums
// sent and in store, and the kg of its delivery), never another grower's,
// and reads no pallet record itself.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QTest>

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "codes/MyFK.h"
#include "deliveries/MyLevering.h"
#include "deliveries/desk/LeveringOversikt.h"
#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "members/MyMedlem.h"
#include "pallets/MyPalle.h"
#include "pallets/MyPalleItem.h"
#include "pallets/sums/PalleSumOversikt.h"
#include "products/MyVare.h"
#include "records/deliveries/LeveringRecord.h"
#include "records/members/MedlemRecord.h"
#include "records/pallets/PalleItemRecord.h"
#include "records/pallets/PalleRecord.h"
#include "records/shell/UserRecord.h"
#include "records/sorting/SorteringRecord.h"
#include "testsupport/AdminSession.h"
#include "testsupport/TestSupport.h"
#include "testsupport/ViewLines.h"
#include "testsupport/Widgets.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/forms/udBForm.h"
#include "ui/grid/MyView.h"

namespace {

using testsupport::Settle;

class LeveringKonvertKg : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    UseTable(dBFK, codes_);
    UseTable(dBMedlem, members_);
    UseTable(dBVare, items_);
    UseTable(dBLevering, deliveries_);
    TableList.Add(&sortings_);
    UseTable(dBPalle, pallets_);
    UseTable(dBPalleItem, palletLines_);
  }

  void AfterBind() override {
    savedProfile_ = LoginProfile;
    LoginProfile.MemberLogin = false;
    LoginProfile.ProducerLogin = false;
    LoginProfile.SubPacker = false;
    LoginProfile.StaffLogin = true;
    LoginProfile.SalesOrg.clear();
    today_ = TodayDayNumber();
    aasen_ = Member(1001, "Aasen", "Kari");
    berg_ = Member(1002, "Berg", "Ola");
    blokk_ = Item("BLOKK", "Bringebær blokk 10 kg", 10);
    saft_ = Item("SAFT", "Bringebærsaft 2 kg", 2);
    fromAasen_ = Delivery(501, aasen_, 1001, "Aasen Kari");
    otherAasen_ = Delivery(503, aasen_, 1001, "Aasen Kari");
    fromBerg_ = Delivery(502, berg_, 1002, "Berg Ola");
    // Sent yesterday: 15 blocks and 5 juices of Aasen's delivery 501, 5
    // blocks of Berg's 502.
    Pallet(today_ - 1, {{blokk_, 15, 10, fromAasen_, aasen_}, {blokk_, 5, 10, fromBerg_, berg_}});
    Pallet(today_ - 1, {{saft_, 5, 2, fromAasen_, aasen_}});
    // Another delivery of Aasen's, sent too.
    Pallet(today_ - 1, {{blokk_, 7, 10, otherAasen_, aasen_}});
    // Still in store: 3 blocks of 501, 4 of Berg's.
    Pallet(0, {{blokk_, 3, 10, fromAasen_, aasen_}, {blokk_, 4, 10, fromBerg_, berg_}});
  }

  void BeforeClose() override {
    testsupport::CloseClientForms();
    LoginProfile = savedProfile_;
  }

  std::int32_t Member(std::int32_t Nr, const std::string& Last, const std::string& First) {
    auto m = std::make_unique<TMedlemRecord>();
    std::memset(m.get(), 0, sizeof *m);
    members_.InitRecord(m.get());
    m->MedlemsNr = Nr;
    m->EtterNavn.set(Last);
    m->ForNavn.set(First);
    EXPECT_TRUE(members_.WriteRecord(m.get()));
    return m->Header.RecNo;
  }

  std::int32_t Item(const std::string& Number, const std::string& Name, double KgPerUnit) {
    auto v = std::make_unique<TVareRecord>();
    std::memset(v.get(), 0, sizeof *v);
    items_.InitRecord(v.get());
    v->VareNr.set(Number);
    v->Navn.set(Name);
    v->KgPrEnhet = KgPerUnit;
    v->SalgsOrg.set("GRO");
    v->HovedGruppe.set("BÆR");
    EXPECT_TRUE(items_.WriteRecord(v.get()));
    return v->Header.RecNo;
  }

  std::int32_t Delivery(std::int32_t Number, std::int32_t MemberFp, std::int32_t MemberNr,
                        const std::string& Name) {
    auto d = std::make_unique<TLeveringRecord>();
    deliveries_.InitRecord(d.get());
    d->LeveringNr = Number;
    d->MedlemFp = MemberFp;
    d->MedlemNr = MemberNr;
    d->ProdusentNavn.set(Name);
    d->LeveringsDato = today_;
    d->DatoInn = today_ - 3 + 0.5;
    d->SalgsOrg.set("GRO");
    d->Hovedgruppe.set("EPLE");
    d->Undergruppe.set("AROMA");
    d->Enhet.set("KASSE20");
    d->AntKasser = 40;
    d->KgVegd = 300;
    EXPECT_TRUE(deliveries_.WriteRecord(d.get()));
    return d->Header.RecNo;
  }

  struct TLine {
    std::int32_t Item, Units;
    double KgPerUnit;
    std::int32_t Delivery, Member;
  };
  std::int32_t Pallet(std::int32_t SentDay, const std::vector<TLine>& Lines) {
    auto p = std::make_unique<TPalleRecord>();
    pallets_.InitRecord(p.get());
    p->DatoLaget = today_ - 2 + 0.5;
    p->DatoSendt = SentDay > 0 ? SentDay + 0.6 : 0;
    EXPECT_TRUE(pallets_.WriteRecord(p.get()));
    for (const TLine& l : Lines) {
      TPalleItemRecord r{};
      palletLines_.InitRecord(&r);
      r.PalleFp = p->Header.RecNo;
      r.VareFp = l.Item;
      r.VareNavn.set(l.Item == blokk_ ? "Bringebær blokk 10 kg" : "Bringebærsaft 2 kg");
      r.Antall = l.Units;
      r.KgPrEnhet = l.KgPerUnit;
      r.LevFp = l.Delivery;
      r.MedlemFp = l.Member;
      r.MedlemNr = l.Member == aasen_ ? 1001 : 1002;
      r.MedlemNavn.set(l.Member == aasen_ ? "Aasen Kari" : "Berg Ola");
      EXPECT_TRUE(palletLines_.WriteRecord(&r));
    }
    return p->Header.RecNo;
  }

  // The delivery overview of every delivery, its line of Fp marked.
  QPointer<TLeveringOversikt> Overview(std::int32_t Fp) {
    TScreenArgs a;
    a.Table = &deliveries_;
    a.ViewType = LeveringView::ListType;
    a.ViewNo = 1;
    a.P1 = 1;
    a.Text = "1111AA";
    a.P3 = 40000;
    a.P4 = today_ + 10;
    QPointer<TLeveringOversikt> f = new TLeveringOversikt(nullptr, a);
    f->show();
    Settle();
    std::int32_t line = -1;
    if (!f->View->FindFp(Fp, line)) return nullptr;
    testsupport::MarkLines(*f->View, {Fp});
    return f;
  }

  // "Vis" -> "Vis kg ferdigvarer": the window that opens.
  static TdBForm* ShowKgItems(TLeveringOversikt& F) {
    if (F.View->SelectedCount() != 1) return nullptr;
    QTest::mouseClick(F.BtnVis, Qt::LeftButton);
    Settle();
    if (!F.LastMenu) return nullptr;
    auto* action = F.LastMenu->findChild<QAction*>("ActVisKgFerdigvarer");
    if (!action || !action->isEnabled()) return nullptr;
    action->trigger();
    Settle();
    if (F.LastMenu) F.LastMenu->close();
    return F.findChild<TdBForm*>("KgFerdigvarer");
  }

  // A column's cells by the line's record number (the item).
  static std::map<std::int32_t, std::string> Cells(TView& View, const std::string& Title) {
    std::map<std::int32_t, std::string> out;
    std::int32_t col = -1;
    for (std::int32_t c = 0; c < View.ColumnCount(); ++c)
      if (View.ColumnTitle(c) == Title) col = c;
    if (col < 0) return out;
    for (std::int32_t i = 0; i < View.LineCount(); ++i)
      out[View.LineFp(i)] = TrimText(View.Cell(i, col));
    return out;
  }

  // A column's numbers by the line's record number.
  static std::map<std::int32_t, double> Numbers(TView& View, const std::string& Title) {
    std::map<std::int32_t, double> out;
    for (const auto& [fp, text] : Cells(View, Title)) {
      double v = 0;
      EXPECT_TRUE(ParseFloatText(text, v)) << text;
      out[fp] = v;
    }
    return out;
  }

  static std::string InfoText(TdBForm& F) {
    auto* info = F.findChild<QLabel*>("LInfo");
    return info && info->isVisible() ? info->text().toStdString() : std::string();
  }

  // A grower's own login for Aasen.
  void MakeAasenLogin() {
    const std::int32_t users = std::stoi(BindByName("USER").at(0));
    auto u = std::make_unique<TUserRecord>();
    std::memset(static_cast<void*>(u.get()), 0, sizeof *u);
    u->Header.Flags = 1;
    u->Code.set("aasen");
    u->Password.set("Aasen-Pw-1");
    u->Name.set("Aasen");
    u->Level = 3;
    u->LoginKind = LoginKindMember;
    u->LoginMemberRecNo = aasen_;
    ASSERT_TRUE(link_->WriteRecord(users, u.get(), sizeof *u, 1));
  }

  void AsAasen(const std::function<void()>& Body) {
    MakeAasenLogin();
    ASSERT_TRUE(AsUser("aasen", "Aasen-Pw-1", [&] {
      LoginProfile.StaffLogin = false;
      LoginProfile.MemberLogin = true;
      LoginProfile.ProducerLogin = true;
      LoginProfile.MemberFp = aasen_;
      LoginProfile.MemberNo = 1001;
      TdbView::ClearAllRecordCaches();
      Body();
      testsupport::CloseClientForms();
    }));
  }

  TLoginProfile savedProfile_;
  std::int32_t today_ = 0;
  std::int32_t aasen_ = 0, berg_ = 0, blokk_ = 0, saft_ = 0;
  std::int32_t fromAasen_ = 0, otherAasen_ = 0, fromBerg_ = 0;
  TdBFK codes_{nullptr};
  TdBMedlem members_{nullptr};
  TdBVare items_{nullptr};
  TdBLevering deliveries_{nullptr};
  TdbView sortings_{nullptr, "Sortering", static_cast<std::int32_t>(sizeof(TSorteringRecord))};
  TdBPalle pallets_{nullptr};
  TdBPalleItem palletLines_{nullptr};
};

TEST_F(LeveringKonvertKg, ShowKgItemsSumsTheItemsSentFromTheChosenDelivery) {
  QPointer<TLeveringOversikt> f = Overview(fromAasen_);
  ASSERT_TRUE(f);
  TdBForm* kg = ShowKgItems(*f);
  ASSERT_NE(kg, nullptr);
  EXPECT_TRUE(kg->isVisible());
  // Per item, only the lines of delivery 501 on pallets sent: 15 blocks
  // (150 kg) and 5 juices (10 kg); not Berg's blocks on the same pallet,
  // not Aasen's other delivery, not the pallet still in store.
  EXPECT_EQ(Cells(*kg->View, "Boxes"), (std::map<std::int32_t, std::string>{{blokk_, "15"}, {saft_, "5"}}));
  EXPECT_EQ(Numbers(*kg->View, "Kg"), (std::map<std::int32_t, double>{{blokk_, 150}, {saft_, 10}}));
  EXPECT_EQ(InfoText(*kg), "160 kg");

  // Berg's delivery: one line, so no sum above it.
  f = Overview(fromBerg_);
  ASSERT_TRUE(f);
  kg = ShowKgItems(*f);
  ASSERT_NE(kg, nullptr);
  EXPECT_EQ(Numbers(*kg->View, "Kg"), (std::map<std::int32_t, double>{{blokk_, 50}}));
  EXPECT_EQ(InfoText(*kg), "");
}

TEST_F(LeveringKonvertKg, AGrowerSeesThePalletSumsOfItsOwnLinesOnly) {
  AsAasen([&] {
    // The sums sent in the producer mode: Aasen's 22 blocks and 5 juices,
    // not Berg's 5 blocks.
    TScreenArgs a;
    a.Table = dBPalle;
    a.ViewType = 1005;
    a.ViewNo = 1001;
    a.P3 = today_ - 10;
    a.P4 = today_;
    auto* sent = new TPalleSumSendtOversikt(nullptr, a);
    sent->show();
    Settle();
    EXPECT_EQ(Cells(*sent->View, "Boxes"),
              (std::map<std::int32_t, std::string>{{blokk_, "22"}, {saft_, "5"}}));
    EXPECT_EQ(sent->TotalBoxes(), 27);
    EXPECT_DOUBLE_EQ(sent->TotalKg(), 230);

    // The store sums: Aasen's 3 blocks in store.
    TScreenArgs s;
    s.Table = dBPalle;
    s.ViewType = 1003;
    s.ViewNo = 1001;
    auto* store = new TPalleSumOversikt(nullptr, s);
    store->show();
    Settle();
    EXPECT_EQ(Cells(*store->View, "Boxes"), (std::map<std::int32_t, std::string>{{blokk_, "3"}}));

    // Another grower's sums, asked for by the producer's number: nothing.
    auto* other = new TdBForm(nullptr, dBPalle, 1003, 1001, 1, 0, 0, berg_, "|||");
    EXPECT_EQ(other->View->LineCount(), 0);
    delete other;

    // The kg of finished items of its own delivery, as "Vis kg ferdigvarer"
    // asks for them.
    auto* kg = new TdBForm(nullptr, dBPalle, 1005, 1001, 1, today_ + 100, today_ - 365, 0,
                           "|||||||" + std::to_string(fromAasen_));
    EXPECT_EQ(Numbers(*kg->View, "Kg"), (std::map<std::int32_t, double>{{blokk_, 150}, {saft_, 10}}));
    delete kg;

    // A pallet record itself is not the grower's: it holds others' lines.
    auto p = std::make_unique<TPalleRecord>();
    EXPECT_FALSE(dBPalle->GetRecord(1, p.get()));
    auto plain = new TdBForm(nullptr, dBPalle, 1, 1, 1, 0, 0, 0, "");
    EXPECT_EQ(plain->View->LineCount(), 0);
    delete plain;
  });
}

}  // namespace
