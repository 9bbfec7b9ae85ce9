// The pallet sums against a real StandInServer, driven as a user does: the
// items in the pallet store (filters, producer, "Vis paller", the item read
// only), the items on pallets sent or produced with their boxes-and-kg
// total and per producer, the items sent per day with its 400-day limit,
// the day's comparison of delivered, sorted and palletised kg with its
// three lists and buttons, and the pallets by the day sent or made.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPalette>
#include <QPointer>
#include <QTest>

#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "deliveries/MyLevering.h"
#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "members/MedlemSearch.h"
#include "members/MyMedlem.h"
#include "pallets/MyPalle.h"
#include "pallets/MyPalleItem.h"
#include "pallets/PalletScreens.h"
#include "pallets/sums/LeveringSorteringPalleSammenlikning.h"
#include "pallets/sums/PalleOversiktSent.h"
#include "pallets/sums/PalleSumOversikt.h"
#include "products/MyVare.h"
#include "products/ProductScreens.h"
#include "records/deliveries/LeveringRecord.h"
#include "records/members/MedlemRecord.h"
#include "records/sorting/SorteringRecord.h"
#include "sorting/MySortering.h"
#include "sorting/overview/SorteringOversikt.h"
#include "sorting/overview/SortingOverviewScreens.h"
#include "testsupport/AdminSession.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/RawRecords.h"
#include "testsupport/ViewLines.h"
#include "testsupport/Widgets.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/forms/UdBEdit.h"
#include "ui/grid/MyView.h"

namespace {

using testsupport::Settle;

// Turns a day number into the dd.mm.yyyy text the tests type into date fields, with day and month
// padded to two digits. The ten characters and the terminator fit well within the buffer.
std::string Typed(std::int32_t Day) {
  int y = 0, m = 0, d = 0;
  DecodeDateValue(static_cast<double>(Day), y, m, d);
  char text[16];
  std::snprintf(text, sizeof text, "%02d.%02d.%04d", d, m, y);
  return text;
}

// Drops the order of the lines, for tests where only membership matters. A record listed twice
// also collapses to one, so this can't show duplicates.
std::set<std::int32_t> FpSet(TView& View) {
  const std::vector<std::int32_t> fps = testsupport::LineFps(View);
  return {fps.begin(), fps.end()};
}

// Compares the whole title, so a column whose title only contains the text does not count.
bool HasColumn(TView& View, const std::string& Title) {
  for (std::int32_t c = 0; c < View.ColumnCount(); ++c)
    if (View.ColumnTitle(c) == Title) return true;
  return false;
}

// The text of a column (by its English title) in every line, by the
// line's record number.
std::map<std::int32_t, std::string> CellsOf(TView& View, const std::string& Title) {
  std::map<std::int32_t, std::string> out;
  // Stays -1 when no column has the title. The map then comes back empty and the caller's
  // comparison fails, instead of a wrong column being read.
  std::int32_t col = -1;
  for (std::int32_t c = 0; c < View.ColumnCount(); ++c)
    if (View.ColumnTitle(c) == Title) col = c;
  if (col < 0) return out;
  // Lines that share a record number overwrite each other and the last one wins, so this suits
  // lists with one line per record.
  for (std::int32_t i = 0; i < View.LineCount(); ++i) out[View.LineFp(i)] = TrimText(View.Cell(i, col));
  return out;
}

// Fixture for the sum screens. The table helpers write records and return their record numbers,
// which the tests pass on to link pallet lines to items, members and deliveries. Open then shows a
// screen over those records, and the screen observer notes each window so that a test can get hold
// of one opened by a button. The helpers rely on the ids set in AfterBind.
class PalletSums : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    UseTable(dBMedlem, medlem_);
    UseTable(dBVare, vare_);
    UseTable(dBLevering, levering_);
    UseTable(dBSortering, sortering_);
    UseTable(dBPalle, palle_);
    UseTable(dBPalleItem, items_);
  }
  void AfterBind() override {
    RegisterProducts();
    RegisterPalletScreens();
    RegisterPalletSumScreens();
    RegisterSortingOverviewScreens();
    // Read once, so that the records and the expected periods are built from the same day number.
    today_ = TodayDayNumber();
    // The members and items have to exist before a test calls Delivery, Pallet or Sorting, since
    // those compare their arguments with these ids to choose numbers and names.
    producerA_ = Member(1001, "Aasen");
    producerB_ = Member(1002, "Berg");
    apples_ = Item("101", "Aroma 70+", "EPLE");
    pears_ = Item("202", "Pære Conference", "PÆRE");
    // Keeps the windows in the order they open. The lambda holds this, so BeforeClose has to take
    // it away again.
    SetScreenObserver([this](const std::string& Name, bool, QWidget* Window) {
      opened_.emplace_back(Name, Window);
    });
  }
  // Puts back what outlives the fixture: the login profile, the observer and the default period,
  // which a test may have set with a lambda that holds this. The observer goes before the forms
  // are closed.
  void BeforeClose() override {
    LoginProfile = TLoginProfile{};
    SetScreenObserver({});
    PalletSumDefaultPeriod().Reset();
    testsupport::CloseClientForms();
  }

  std::int32_t Member(std::int32_t Nr, const std::string& Name) {
    auto m = std::make_unique<TMedlemRecord>();
    medlem_.InitRecord(m.get());
    m->MedlemsNr = Nr;
    m->EtterNavn.set(Name);
    m->ForNavn.set("Ola");
    EXPECT_TRUE(medlem_.WriteRecord(m.get()));
    return m->Header.RecNo;
  }
  // Sales organisation "GH" is the same in items, deliveries and sortings, so that field never
  // separates the records of a test.
  std::int32_t Item(const std::string& Nr, const std::string& Name, const std::string& Main) {
    auto v = std::make_unique<TVareRecord>();
    vare_.InitRecord(v.get());
    v->VareNr.set(Nr);
    v->Navn.set(Name);
    v->HovedGruppe.set(Main);
    v->SalgsOrg.set("GH");
    EXPECT_TRUE(vare_.WriteRecord(v.get()));
    return v->Header.RecNo;
  }
  // A Day of 0 means today. Weighed and Estimated are stored as given, and 0 stands for a delivery
  // without that figure.
  std::int32_t Delivery(std::int32_t Member, const std::string& Main, double Weighed, double Estimated,
                        std::int32_t Day = 0) {
    auto d = std::make_unique<TLeveringRecord>();
    levering_.InitRecord(d.get());
    d->MedlemFp = Member;
    // Every member other than producer A gets number 1002, so a third producer would need a change
    // here and in Pallet.
    d->MedlemNr = Member == producerA_ ? 1001 : 1002;
    // The fraction makes it a time during the day, so a screen that picks deliveries by day can't
    // simply compare for equality with the day number.
    d->LeveringsDato = (Day ? Day : today_) + 0.3;
    d->Hovedgruppe.set(Main);
    d->SalgsOrg.set("GH");
    d->KgVegd = Weighed;
    d->KgEstimert = Estimated;
    EXPECT_TRUE(levering_.WriteRecord(d.get()));
    return d->Header.RecNo;
  }
  // One item line of a pallet. Item, Member and Delivery are record numbers, and Delivery stays 0
  // when the line comes from no delivery.
  struct TLine {
    std::int32_t Item;
    std::int32_t Boxes;
    double KgPerBox;
    std::int32_t Member;
    std::int32_t Delivery = 0;
  };
  // Made and Sent are day values that may carry a time of day. A Sent of 0 leaves the pallet in
  // store.
  std::int32_t Pallet(std::int32_t Nr, double Made, double Sent, std::vector<TLine> Lines) {
    auto p = std::make_unique<TPalleRecord>();
    palle_.InitRecord(p.get());
    p->PalleNr = Nr;
    p->DatoLaget = Made;
    p->DatoSendt = Sent;
    // The pallet is written before its lines, which take its record number as their link.
    EXPECT_TRUE(palle_.WriteRecord(p.get()));
    for (const TLine& l : Lines) {
      TPalleItemRecord r{};
      items_.InitRecord(&r);
      r.PalleFp = p->Header.RecNo;
      r.VareFp = l.Item;
      // Any item other than the apples is named as the pears, so a new item needs its own name
      // here.
      r.VareNavn.set(l.Item == apples_ ? "Aroma 70+" : "Pære Conference");
      r.Antall = l.Boxes;
      r.KgPrEnhet = l.KgPerBox;
      r.MedlemFp = l.Member;
      r.MedlemNr = l.Member == producerA_ ? 1001 : 1002;
      r.MedlemNavn.set(l.Member == producerA_ ? "Aasen Ola" : "Berg Ola");
      r.LevFp = l.Delivery;
      EXPECT_TRUE(items_.WriteRecord(&r));
    }
    return p->Header.RecNo;
  }
  // Writes a sorting for producer A, today, in main group "EPLE". The kg in is given apart from
  // the sorted kg, so a test can leave a difference between them.
  std::int32_t Sorting(double KgIn, double Kl1, double Kl2, double Utkast) {
    auto s = testsupport::MakeZeroed<TSorteringRecord>();
    sortering_.InitRecord(s.get());
    s->MedlemFp = producerA_;
    s->MedlemsNr = 1001;
    s->Dato = today_;
    s->Hovedgruppe.set("EPLE");
    s->SalgsOrg.set("GH");
    s->KgInnveid = KgIn;
    s->KgKlasse1 = Kl1;
    s->KgKlasse2 = Kl2;
    s->KgUtkast = Utkast;
    // The sum of the three outcomes: 200 + 50 + 30 gives 280, which against 300 kg in leaves 20 kg
    // that the comparison shows as overweight.
    s->KgSortert = Kl1 + Kl2 + Utkast;
    EXPECT_TRUE(sortering_.WriteRecord(s.get()));
    return s->Header.RecNo;
  }

  // A screen opened as the menu map's row opens it.
  template <class TForm>
  TForm* Open(const char* Screen, std::int16_t ViewType, std::int16_t ViewNo, const std::string& Text,
              std::int32_t P1 = 0, std::int32_t P3 = 0, std::int32_t P4 = 0,
              std::vector<std::string> Options = {}) {
    TScreenArgs a;
    a.Table = &palle_;
    a.ViewType = ViewType;
    a.ViewNo = ViewNo;
    // P1 is unsigned in the arguments, while the tests pass signed values as they do for P3 and
    // P4, which carry the first and last day of a period.
    a.P1 = static_cast<std::uint32_t>(P1);
    a.P3 = P3;
    a.P4 = P4;
    a.Text = Text;
    a.Options = std::move(Options);
    // Gives null both when no window comes back and when it is of another class. EXPECT only
    // records that, so each test still asserts on the result before using it.
    auto* form = dynamic_cast<TForm*>(OpenScreen(Screen, nullptr, a));
    EXPECT_NE(form, nullptr) << Screen;
    Settle();
    return form;
  }

  // Chooses Fp in the member search that a click on Field opens.
  void ChooseMemberBy(QWidget* Field, std::int32_t Fp) {
    // Set up before the click, because the search runs as a modal dialog and the click does not
    // return until it closes.
    testsupport::WhenModal<TMedlemSearch>([Fp](TMedlemSearch* s) {
      s->SelectFp(Fp);
      s->BtnSelect->click();
    });
    QTest::mouseClick(Field, Qt::LeftButton);
    Settle();
  }

  // The last window opened as Screen.
  QWidget* LastOpened(const std::string& Screen) const {
    // Searched from the back, so a screen opened twice gives its newest window. The pointers are
    // plain ones, so use the result only while that window is open.
    for (auto it = opened_.rbegin(); it != opened_.rend(); ++it)
      if (it->first == Screen) return it->second;
    return nullptr;
  }

  TdBMedlem medlem_{nullptr};
  TdBVare vare_{nullptr};
  TdBLevering levering_{nullptr};
  TdBSortering sortering_{nullptr};
  TdBPalle palle_{nullptr};
  TdBPalleItem items_{nullptr};
  // Today's day number, the base for the dates in the records and the periods.
  std::int32_t today_ = 0;
  // Record numbers of the standing members and items, not the member or item numbers shown on
  // screen.
  std::int32_t producerA_ = 0, producerB_ = 0, apples_ = 0, pears_ = 0;
  // Each window reported by the observer with its screen name, oldest first.
  std::vector<std::pair<std::string, QWidget*>> opened_;
};

// ---------------------------------------------------------------------------
// The pallet store

TEST_F(PalletSums, StoreSumsPerItemFollowTheFiltersAndTheProducer) {
  const std::int32_t p1 = Pallet(1, today_ - 2, 0, {{apples_, 10, 10, producerA_}});
  const std::int32_t p2 = Pallet(2, today_ - 1, 0, {{apples_, 5, 10, producerB_}, {pears_, 4, 10, producerB_}});
  Pallet(3, today_ - 3, today_, {{apples_, 7, 10, producerA_}});  // sent: not in store
  (void)p1;
  auto* f = Open<TPalleSumOversikt>(PalleSumOversiktScreen, 1003, 1001, "");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->windowTitle().toStdString(), "Sum items in pallet store");
  // Apples are 10 + 5 over the two pallets in store, and the 7 on the sent pallet are left out.
  EXPECT_EQ(CellsOf(*f->View, "Boxes"), (std::map<std::int32_t, std::string>{{apples_, "15"}, {pears_, "4"}}));
  EXPECT_EQ(CellsOf(*f->View, "Part"), (std::map<std::int32_t, std::string>{{apples_, "Aroma 70+"},
                                                                             {pears_, "Pære Conference"}}));
  EXPECT_EQ(f->EProdusent->text().toStdString(), "(Click to select producer)");

  // A main group chosen: the list follows at once.
  testsupport::ChooseCode(f->FKHovedGruppe, "EPLE");
  Settle();
  EXPECT_EQ(testsupport::LineFps(*f->View), (std::vector<std::int32_t>{apples_}));

  // A producer chosen in the member search.
  ChooseMemberBy(f->EProdusent, producerB_);
  EXPECT_EQ(f->ProducerFp(), producerB_);
  // The main group is still in force, so Berg's 4 boxes of pears stay out and only the 5 boxes of
  // apples remain.
  EXPECT_EQ(CellsOf(*f->View, "Boxes"), (std::map<std::int32_t, std::string>{{apples_, "5"}}));

  // "Vis paller": the store's pallets of the line's item and producer.
  testsupport::ClickLine(*f->View, apples_);
  QTest::mouseClick(f->BtnVisPaller, Qt::LeftButton);
  Settle();
  auto* pallets = dynamic_cast<TdBForm*>(LastOpened("TPalleSumPaller"));
  ASSERT_NE(pallets, nullptr);
  EXPECT_EQ(testsupport::LineFps(*pallets->View), (std::vector<std::int32_t>{p2}));
  // The pallet holds 9 boxes in all, 5 of apples and 4 of pears. The list shows those of the
  // chosen item only.
  EXPECT_EQ(CellsOf(*pallets->View, "Boxes"), (std::map<std::int32_t, std::string>{{p2, "5"}}));
}

TEST_F(PalletSums, ShowPalletsNeedsOneLineAndADoubleClickShowsTheItemReadOnly) {
  Pallet(1, today_ - 2, 0, {{apples_, 10, 10, producerA_}, {pears_, 2, 10, producerA_}});
  auto* f = Open<TPalleSumOversikt>(PalleSumOversiktScreen, 1003, 1001, "");
  ASSERT_NE(f, nullptr);
  f->View->UnselectAll();
  // The member and item searches are not involved here, so any growth of this count would be a
  // pallet list opened without a line chosen.
  const std::size_t before = opened_.size();
  std::string notice;
  // Prepared before the click, since the notice is modal. Its text is copied out before accept
  // closes it.
  testsupport::WhenModal<QDialog>([&](QDialog* d) {
    if (auto* l = d->findChild<QLabel*>("Label")) notice = l->text().toStdString();
    d->accept();
  });
  QTest::mouseClick(f->BtnVisPaller, Qt::LeftButton);
  Settle();
  EXPECT_EQ(opened_.size(), before) << "nothing opens without one line";
  EXPECT_EQ(notice, "Select one and try again");

  testsupport::DoubleClickLine(*f->View, apples_);
  Settle();
  // Gathers all open edit windows, so the size check also catches a second one opened by the same
  // double click.
  std::vector<TdBEdit*> edits = testsupport::OpenWindows<TdBEdit>();
  ASSERT_EQ(edits.size(), 1u);
  EXPECT_TRUE(edits[0]->ReadOnly());
}

// ---------------------------------------------------------------------------
// Pallets sent or produced

TEST_F(PalletSums, SentSumsShowTheirTotalAndFollowTheDeliveryFilters) {
  // The screen is opened without dates, so its period comes from this default, which must be in
  // place before Open.
  PalletSumDefaultPeriod().Set([this](std::int32_t& First, std::int32_t& Last) {
    First = today_ - 10;
    Last = today_ + 10;
  });
  // The two deliveries differ in main group while both pallets carry apples. That lets the test
  // tell the delivery's group from the item's.
  const std::int32_t apple = Delivery(producerA_, "EPLE", 3000, 0);
  const std::int32_t plum = Delivery(producerB_, "PLOMME", 500, 0);
  Pallet(1, today_ - 2, today_, {{apples_, 100, 12, producerA_, apple}});
  Pallet(2, today_ - 2, today_ - 1, {{apples_, 25, 12.4, producerB_, plum}});
  Pallet(3, today_ - 40, today_ - 30, {{apples_, 9, 10, producerA_, apple}});  // before the period
  Pallet(4, today_ - 1, 0, {{pears_, 3, 10, producerB_}});                    // in store

  auto* f = Open<TPalleSumSendtOversikt>(PalleSumSendtOversiktScreen, 1005, 1001, "");
  ASSERT_NE(f, nullptr);
  EXPECT_FALSE(f->Produced());
  EXPECT_EQ(f->windowTitle().toStdString(), "Sum items on pallets sent (select main group)");
  EXPECT_EQ(f->FromDate()->GetDayNumber(), today_ - 10);
  EXPECT_EQ(f->ToDate()->GetDayNumber(), today_ + 10);
  EXPECT_EQ(CellsOf(*f->View, "Boxes"), (std::map<std::int32_t, std::string>{{apples_, "125"}}));
  // 1 200 kg and 310 kg, each line's kg as a whole number.
  EXPECT_EQ(f->LSum->text().toStdString(), "125 boxes, 1 510 kg");

  // The delivery's main group narrows the sums to its pallet lines.
  testsupport::ChooseCode(f->LevHovedGruppe(), "PLOMME");
  Settle();
  // Only pallet 2 has a line from the plum delivery: 25 boxes of 12.4 kg make 310 kg, although the
  // item on it is an apple.
  EXPECT_EQ(f->LSum->text().toStdString(), "25 boxes, 310 kg");

  // A period without pallets shows no total.
  testsupport::TypeOver(f->FromDate(), Typed(today_ + 20));
  testsupport::TypeOver(f->ToDate(), Typed(today_ + 25));
  EXPECT_EQ(f->LSum->text().toStdString(), "25 boxes, 310 kg") << "the period takes effect with Oppdater";
  QTest::mouseClick(f->BtnOppdater, Qt::LeftButton);
  Settle();
  EXPECT_EQ(f->View->LineCount(), 0);
  // With nothing to sum the label is empty, not a text with zero boxes.
  EXPECT_EQ(f->LSum->text().toStdString(), "");
}

TEST_F(PalletSums, ProducedSumsPerProducerShowThePalletsOfTheLinesProducer) {
  const std::int32_t p1 = Pallet(1, today_, 0, {{apples_, 10, 10, producerA_}});
  // Made and sent on the same day. It still counts, since the produced sums go by the day made.
  const std::int32_t p2 = Pallet(2, today_, today_, {{apples_, 4, 10, producerB_}});
  Pallet(3, today_ - 60, today_, {{apples_, 8, 10, producerA_}});  // made before the period
  auto* f = Open<TPalleSumSendtOversikt>(PalleSumSendtOversiktScreen, 1005, 1001, "Produced", 0,
                                         today_ - 5, today_ + 5);
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(f->Produced());
  EXPECT_EQ(f->windowTitle().toStdString(), "Sum items on pallets produced (select main group)");
  // 10 + 4 boxes of 10 kg. The third pallet was sent today but made 60 days ago, so its 8 boxes
  // are not in.
  EXPECT_EQ(f->LSum->text().toStdString(), "14 boxes, 140 kg");

  // Splits the one apple line into a line for each producer.
  QTest::mouseClick(f->PrProdusent(), Qt::LeftButton);
  Settle();
  ASSERT_EQ(f->View->LineCount(), 2);
  // Sorted by the producer's number.
  EXPECT_EQ(f->View->Cell(0, 0), "1001");
  EXPECT_EQ(f->View->Cell(1, 0), "1002");
  // The tag of a line carries the producer's record number, while the first column shows the
  // member number.
  EXPECT_EQ(f->View->LineTag(1), producerB_);

  // "Vis paller" on Berg's line: Berg's pallets, the view's own producer
  // choice left as it was.
  f->View->UnselectAll();
  // Chosen by position, because both lines are for the same item and differ only in producer.
  f->View->AddToSelection(1);
  QTest::mouseClick(f->BtnVisPaller, Qt::LeftButton);
  Settle();
  auto* pallets = dynamic_cast<TdBForm*>(LastOpened("TPalleSumPaller"));
  ASSERT_NE(pallets, nullptr);
  EXPECT_EQ(testsupport::LineFps(*pallets->View), (std::vector<std::int32_t>{p2}));
  // 0 means that no producer is chosen.
  EXPECT_EQ(f->ProducerFp(), 0);
  QTest::mouseClick(f->BtnOppdater, Qt::LeftButton);
  Settle();
  // If Berg had been left behind as the view's producer, the refresh would bring back one line
  // instead of two.
  EXPECT_EQ(f->View->LineCount(), 2);
  (void)p1;
}

TEST_F(PalletSums, AProducersLoginSumsItsOwnPalletsWithTheDeliveryGroupsInFront) {
  Pallet(1, today_ - 2, today_, {{apples_, 10, 10, producerA_}});
  Pallet(2, today_ - 2, today_, {{apples_, 4, 10, producerB_}});
  // The login is filled in before the screen opens, so that the form is built for a producer.
  // BeforeClose puts back an empty profile.
  LoginProfile.MemberLogin = true;
  LoginProfile.ProducerLogin = true;
  LoginProfile.MemberFp = producerA_;
  LoginProfile.MemberNo = 1001;
  LoginProfile.MemberName1 = "Aasen";
  LoginProfile.MemberName2 = "Ola";
  auto* f = Open<TPalleSumSendtOversikt>(PalleSumSendtOversiktScreen, 1005, 1001, "", 0,
                                         today_ - 5, today_ + 5);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->ProducerFp(), producerA_);
  EXPECT_EQ(f->EProdusent->text().toStdString(), "1001 Aasen Ola");
  // Only the 10 boxes of producer A. Berg's 4 were sent the same day and would make it 14.
  EXPECT_EQ(f->LSum->text().toStdString(), "10 boxes, 100 kg");
  // isHidden asks whether the widget itself is hidden, so the answer does not hang on whether its
  // parents are on screen.
  EXPECT_TRUE(f->FKHovedGruppe->isHidden());
  EXPECT_TRUE(f->FKUnderGruppe->isHidden());
  EXPECT_TRUE(f->LevSalgsOrg()->isHidden());
  EXPECT_TRUE(f->BtnVisPaller->isHidden());
  // Both positions are mapped to the form first, as y values taken from different parents could
  // not be compared.
  EXPECT_EQ(f->LevHovedGruppe()->mapTo(f, QPoint()).y(), f->FKSalgsOrg->mapTo(f, QPoint()).y())
      << "the delivery's main group on the first line";
  // The producer stays the login's own.
  QTest::mouseClick(f->EProdusent, Qt::LeftButton);
  Settle();
  EXPECT_EQ(f->ProducerFp(), producerA_);
}

// ---------------------------------------------------------------------------
// Sent per day

TEST_F(PalletSums, SentPerDaySumsAtMostFourHundredDays) {
  Pallet(1, today_ - 2, today_, {{apples_, 6, 10, producerA_}});
  Pallet(2, today_ - 2, today_ - 1, {{apples_, 2, 10, producerA_}});
  auto* f = Open<TPalleSumOversiktSendtPrDag>(PalleSumOversiktSendtPrDagScreen, 1011, 1001, "");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->windowTitle().toStdString(), "Sum items sent per day");
  EXPECT_EQ(f->FromDate()->GetDayNumber(), today_);
  EXPECT_EQ(f->ToDate()->GetDayNumber(), today_);
  // The screen opens on today alone, so the pallet sent yesterday, with 2 boxes, is not counted
  // yet.
  EXPECT_EQ(CellsOf(*f->View, "Boxes"), (std::map<std::int32_t, std::string>{{apples_, "6"}}));
  EXPECT_FALSE(f->BtnVisPaller->isVisible());
  const QColor required(RedOf(RequiredFieldColor), GreenOf(RequiredFieldColor), BlueOf(RequiredFieldColor));
  EXPECT_EQ(f->FKSalgsOrg->palette().color(QPalette::Base), required);
  EXPECT_EQ(f->FKHovedGruppe->palette().color(QPalette::Base), required);

  // Days is how far the first date lies before today, the last date staying at today. Refused
  // tells whether the limit stops that period.
  struct TCase {
    std::int32_t Days;
    bool Refused;
  };
  // The order matters. The refused 401 days leave the single line from opening in place, and the
  // accepted 400 days then bring two lines, one for today and one for yesterday, though both
  // pallets hold the same item.
  for (const TCase c : {TCase{401, true}, TCase{400, false}}) {
    // Without this the message from the 401-day case would still be found in the 400-day case.
    ui_.Messages.clear();
    testsupport::TypeOver(f->FromDate(), Typed(today_ - c.Days));
    QTest::mouseClick(f->BtnOppdater, Qt::LeftButton);
    Settle();
    EXPECT_EQ(MessageShown("Max 400 days can be summed"), c.Refused) << c.Days;
    EXPECT_EQ(f->View->LineCount(), c.Refused ? 1 : 2) << c.Days;
  }
}

// ---------------------------------------------------------------------------
// The comparison

class PalletSumsComparison : public PalletSums {
 protected:
  // Unlike Open, this passes no table or view numbers, only a position for the window.
  TLeveringSorteringPalleSammenlikning* OpenComparison() {
    TScreenArgs a;
    a.Left = 150;
    a.Top = 150;
    auto* f = dynamic_cast<TLeveringSorteringPalleSammenlikning*>(
        OpenScreen(LeveringSorteringPalleSammenlikningScreen, nullptr, a));
    EXPECT_NE(f, nullptr);
    Settle();
    return f;
  }
  // Reads an edit field or a label alike, so one table of expectations can cover both. Any other
  // widget gives "?", which matches none of the expected texts.
  static std::string Text(QWidget* W) {
    if (auto* e = qobject_cast<QLineEdit*>(W)) return e->text().toStdString();
    if (auto* l = qobject_cast<QLabel*>(W)) return l->text().toStdString();
    return "?";
  }
};

TEST_F(PalletSumsComparison, TheDaysKgDeliveredSortedAndOnPallets) {
  // Both weighed and estimated, while the next delivery has only an estimate. That separates the
  // total, which prefers the weighed kg, from the two plain sums.
  const std::int32_t d1 = Delivery(producerA_, "EPLE", 300, 280);
  Delivery(producerB_, "EPLE", 0, 100);
  Delivery(producerB_, "EPLE", 900, 0, today_ - 1);  // another day
  // 300 kg in against 280 kg sorted, so the overweight comes to 20 kg.
  Sorting(300, 200, 50, 30);
  // Made during the day, with a time on it, and not sent: the comparison has to count it all the
  // same.
  Pallet(1, today_ + 0.4, 0, {{apples_, 20, 10, producerA_, d1}});
  auto* f = OpenComparison();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->Day(), today_);
  EXPECT_EQ(Text(f->EKgLeveringer), "");

  // Without a main group nothing is fetched.
  QTest::mouseClick(f->BtnStart, Qt::LeftButton);
  Settle();
  EXPECT_TRUE(MessageShown("Main group not selected"));
  EXPECT_EQ(Text(f->EKgLeveringer), "");

  testsupport::ChooseCode(f->FKHovedGruppe, "EPLE");
  QTest::mouseClick(f->BtnStart, Qt::LeftButton);
  Settle();
  struct TField {
    QWidget* Field;
    std::string Text;
  };
  // Delivered is 300 weighed + 100 estimated, and the estimates add up to 280 + 100. Produced is
  // 200 + 50, and with 30 and 20 the sorted sum is 300. The first difference is 400 - 300, or 25%
  // of the delivered. Pallets hold 20 x 10 kg, so the second is 250 - 200, or 20% of the produced.
  for (const TField& c : {TField{f->EKgLeveringer, "400"}, TField{f->EKgLevEstimert, "380"},
                          TField{f->EKgLevVegd, "300"}, TField{f->EKgProdusert, "250"},
                          TField{f->EKgUtkast, "30"}, TField{f->EKgOvervekt, "20"},
                          TField{f->ESumSortert, "300"}, TField{f->EDiff1, "100"},
                          TField{f->LDiff1Prosent, FloatText(1, 25) + "%"},
                          TField{f->EKgProdusert2, "250"}, TField{f->EKgPaller, "200"},
                          TField{f->EDiff2, "50"}, TField{f->LDiff2Prosent, FloatText(1, 20) + "%"}})
    EXPECT_EQ(Text(c.Field), c.Text) << c.Field->objectName().toStdString();

  // A figure typed over: the sums follow.
  testsupport::TypeOver(f->EKgOvervekt, "120");
  // 250 + 30 + 120 reaches the 400 kg delivered, so the difference and its percentage both drop to
  // zero without a new fetch.
  EXPECT_EQ(Text(f->ESumSortert), "400");
  EXPECT_EQ(Text(f->EDiff1), "0");
  EXPECT_EQ(Text(f->LDiff1Prosent), "0%");

  // Another day empties the figures.
  testsupport::TypeOver(f->DDato, Typed(today_ - 1));
  // Figures of the old day must not stand beside the new date, so they are empty until the start
  // button fetches again.
  EXPECT_EQ(Text(f->EKgLeveringer), "");
  EXPECT_EQ(Text(f->EDiff2), "");
}

TEST_F(PalletSumsComparison, ADayWithoutSortingsDiffersByAllTheKgDelivered) {
  Delivery(producerA_, "PLOMME", 50, 0);
  auto* f = OpenComparison();
  ASSERT_NE(f, nullptr);
  testsupport::ChooseCode(f->FKHovedGruppe, "PLOMME");
  QTest::mouseClick(f->BtnStart, Qt::LeftButton);
  Settle();
  // After a fetch that finds no sortings the figures read "0", whereas before a fetch they are
  // empty.
  EXPECT_EQ(Text(f->EKgProdusert), "0");
  EXPECT_EQ(Text(f->EKgUtkast), "0");
  EXPECT_EQ(Text(f->EKgOvervekt), "0");
  EXPECT_EQ(Text(f->EDiff1), "50");
  // Nothing sorted leaves all 50 kg as the difference, which is the whole of the delivered kg.
  EXPECT_EQ(Text(f->LDiff1Prosent), "100%");
}

TEST_F(PalletSumsComparison, ItsButtonsOpenTheThreeListsBesideIt) {
  const std::int32_t d1 = Delivery(producerA_, "EPLE", 300, 0);
  const std::int32_t d2 = Delivery(producerB_, "EPLE", 100, 0);
  const std::int32_t s = Sorting(300, 200, 50, 30);
  Pallet(1, today_ + 0.4, 0, {{apples_, 20, 10, producerA_, d1}});
  auto* f = OpenComparison();
  ASSERT_NE(f, nullptr);
  // The start button is never clicked in this test: the lists need the main group, not fetched
  // figures.
  testsupport::ChooseCode(f->FKHovedGruppe, "EPLE");

  QTest::mouseClick(f->BtnVisLeveringer, Qt::LeftButton);
  Settle();
  auto* deliveries = dynamic_cast<TdBForm*>(LastOpened("TLeveringerForSammenlikning"));
  ASSERT_NE(deliveries, nullptr);
  EXPECT_EQ(FpSet(*deliveries->View),
            (std::set<std::int32_t>{d1, d2}));

  QTest::mouseClick(f->BtnVisSorteringer, Qt::LeftButton);
  Settle();
  auto* sortings = dynamic_cast<TSorteringOversikt*>(LastOpened("TSorteringOversikt"));
  ASSERT_NE(sortings, nullptr);
  EXPECT_EQ(testsupport::LineFps(*sortings->View), (std::vector<std::int32_t>{s}));

  // The producer chosen goes with the pallets.
  ChooseMemberBy(f->EProdusent, producerA_);
  QTest::mouseClick(f->BtnVisPaller, Qt::LeftButton);
  Settle();
  auto* pallets = dynamic_cast<TPalleSumSendtOversikt*>(LastOpened(PalleSumSendtOversiktScreen));
  ASSERT_NE(pallets, nullptr);
  // The pallets are listed by the day made. The only pallet here has not been sent, so a list by
  // the day sent would be empty.
  EXPECT_TRUE(pallets->Produced());
  EXPECT_EQ(pallets->ProducerFp(), producerA_);
  EXPECT_EQ(pallets->FromDate()->GetDayNumber(), today_);
  EXPECT_EQ(pallets->LSum->text().toStdString(), "20 boxes, 200 kg");
}

// ---------------------------------------------------------------------------
// Pallets by the day sent or made

TEST_F(PalletSums, TheSentOverviewListsThePeriodsPalletsAndSetsTheTransportInvoice) {
  // Three pallets that the two date columns separate: one made and sent within the period, one
  // made and sent before it, and one made within it but still in store.
  const std::int32_t sent = Pallet(1, today_ - 5, today_, {{apples_, 6, 10, producerA_}});
  const std::int32_t early = Pallet(2, today_ - 80, today_ - 60, {{apples_, 2, 10, producerA_}});
  const std::int32_t store = Pallet(3, today_ - 2, 0, {{apples_, 2, 10, producerA_}});
  // The rows of "@PalletsSent" and "@PalletsProduced" (the period the
  // command word gives: 30 days back, 7 ahead).
  auto* bySent = Open<TPalleOversiktSent>(PalleOversiktSentScreen, 1002, 1, "SD", 2, today_ - 30,
                                          today_ + 7, {"ShowTransportInvoiceButton"});
  ASSERT_NE(bySent, nullptr);
  // Listed by the day sent: the early pallet left 60 days ago, before the first date, and the one
  // in store has no day sent.
  EXPECT_EQ(testsupport::LineFps(*bySent->View), (std::vector<std::int32_t>{sent}));
  EXPECT_FALSE(bySent->GScan->isVisible());
  EXPECT_TRUE(bySent->BtnFakturaRef->isVisible());

  // Only the first date moves. 90 days back takes in the pallet sent 60 days ago, and the one in
  // store stays out.
  testsupport::TypeOver(bySent->Date1, Typed(today_ - 90));
  QTest::mouseClick(bySent->BtnOppdater, Qt::LeftButton);
  Settle();
  EXPECT_EQ(FpSet(*bySent->View),
            (std::set<std::int32_t>{sent, early}));

  // Only one of the two listed pallets is marked, so the check on the other shows that the
  // reference goes to marked lines alone.
  testsupport::MarkLines(*bySent->View, {sent});
  testsupport::WhenModal<TMyInputShortStr>([](TMyInputShortStr* d) {
    testsupport::TypeOver(d->MyEdit1, "TR-4711");
    d->BtnOK->click();
  });
  QTest::mouseClick(bySent->BtnFakturaRef, Qt::LeftButton);
  Settle();
  // Read back from the table, so this proves the reference was stored and not merely shown in the
  // list.
  EXPECT_EQ(Stored<TPalleRecord>(palle_, sent).TranspFaktRef.get(), "TR-4711");
  EXPECT_EQ(Stored<TPalleRecord>(palle_, early).TranspFaktRef.get(), "");

  auto* byMade = Open<TPalleOversiktSent>(PalleOversiktSentScreen, 1002, 1, "", 2, today_ - 30,
                                          today_ + 7);
  ASSERT_NE(byMade, nullptr);
  // By the day made the pallet in store comes in, and the early one, made 80 days ago, drops out.
  EXPECT_EQ(FpSet(*byMade->View),
            (std::set<std::int32_t>{sent, store}));
  // The button was asked for by an option when the other screen was opened, and no options are
  // given here.
  EXPECT_FALSE(byMade->BtnFakturaRef->isVisible());
}

TEST_F(PalletSums, ThePalletBuildingRowOpensTheStoreOverview) {
  // The row of "@PalletBuild": list 1005 without a filter, which is the
  // store's list and not the sums.
  const std::int32_t store = Pallet(1, today_ - 2, 0, {{apples_, 2, 10, producerA_}});
  const std::int32_t sent = Pallet(2, today_ - 2, today_, {{apples_, 2, 10, producerA_}});
  auto* f = Open<TPalleOversikt>("TPalleBuildOversikt", 1005, 0, "", 1);
  ASSERT_NE(f, nullptr);
  // Without a filter the sent pallet is listed beside the one in store.
  EXPECT_EQ(FpSet(*f->View), (std::set<std::int32_t>{store, sent}));
  // A single pallet's code has no place in a sum per item, so this column shows that the pallet
  // list came up.
  EXPECT_TRUE(HasColumn(*f->View, "SSCC"));
}

}  // namespace
