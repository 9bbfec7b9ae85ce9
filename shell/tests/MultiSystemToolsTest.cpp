// The tools of the multi-system overviews against a real StandInServer:
// the deliveries view's "Verktøy" entries by level, sub-packer login and
// view number, the price-group entry's refusal without a main group, "Vis
// sortert" with its caption, "Ut fra lager" over marked deliveries (one of
// them locked by another connection), the developer's delete of marked
// deliveries; the fields view's group change through its two-code picker;
// the pallet views' record columns; the restore form's file list in the
// grid.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "codes/MyFK.h"
#include "deliveries/MyLevering.h"
#include "records/deliveries/LeveringRecord.h"
#include "fields/FeltGroupDlg.h"
#include "fields/MyFelt.h"
#include "records/fields/FeltRecord.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyTime.h"
#include "foundation/net/dBLink.h"
#include "members/MyMedlem.h"
#include "pallets/MyPalle.h"
#include "records/pallets/PalleRecord.h"
#include "shell/admin/MyAvdeling.h"
#include "shell/admin/URestoreForm.h"
#include "shell/admin/dbFormMultiSystem.h"
#include "shell/login/LoginSettings.h"
#include "sorting/MySortering.h"
#include "testsupport/AdminSession.h"
#include "testsupport/MessageDialogs.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/TestSupport.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/UMyLanForm.h"
#include "ui/grid/MyView.h"

namespace {

using testsupport::Settle;

// Keeps the menu's order, so a comparison also checks the sequence of the entries. A null menu
// gives an empty list, which makes the comparison fail instead of crashing the test.
std::vector<std::string> MenuTexts(const QMenu* Menu) {
  std::vector<std::string> out;
  if (Menu)
    for (QAction* a : Menu->actions()) out.push_back(a->text().toStdString());
  return out;
}

// Returns the first entry with exactly this text, or null when the menu or the entry is missing;
// callers assert on it before they trigger it.
QAction* MenuEntry(const QMenu* Menu, const std::string& Text) {
  if (Menu)
    for (QAction* a : Menu->actions())
      if (a->text().toStdString() == Text) return a;
  return nullptr;
}

// In bokmål, the tables of the multi-system views bound.
class MultiSystemTools : public testsupport::AdminSession {
 protected:
  MultiSystemTools() { Language = 1; }

  void AddTables() override {
    TableList.Add(&departments_);
    UseTable(dBFK, codes_);
    UseTable(dBMedlem, members_);
    UseTable(dBFelt, fields_);
    UseTable(dBLevering, deliveries_);
    UseTable(dBSortering, sortings_);
    UseTable(dBPalle, pallets_);
    UseTable(dBPalleItem, palletItems_);
  }

  void AfterBind() override {
    // Each table in the list must have a number above 0 after binding, as the tests pass TableNo
    // on to direct calls on a link.
    for (TdbView* t : TableList.Items()) ASSERT_GT(t->TableNo, 0) << t->TableName;
    savedDeveloper_ = LoginSettings.DeveloperUserCode;
    today_ = TodayDayNumber();
  }

  // Puts back the developer code that AfterBind saved, since some tests overwrite this global
  // setting.
  void BeforeClose() override {
    LoginSettings.DeveloperUserCode = savedDeveloper_;
  }

  // The whole record is zeroed before InitRecord, so whatever InitRecord leaves alone is 0 or
  // empty. Nothing is written until Store.
  template <class TRec>
  TRec New(TdbView& Table) {
    TRec r;
    std::memset(static_cast<void*>(&r), 0, sizeof r);
    Table.InitRecord(&r);
    return r;
  }

  // Takes the record by reference because the record number is read from its header after the
  // write. That number is the fp by which the tests find the record in views and tables. EXPECT is
  // used since ASSERT cannot stand in a function that returns a value.
  template <class TRec>
  std::int32_t Store(TdbView& Table, TRec& Rec) {
    EXPECT_TRUE(Table.WriteRecord(&Rec)) << Table.TableName;
    return Rec.Header.RecNo;
  }

  // A delivery of today, main group "EPLE" (the view's default), in store
  // when Into is above 0.
  std::int32_t Delivery(std::int32_t Nr, double Kg, double Into = 0) {
    auto l = New<TLeveringRecord>(deliveries_);
    l.LeveringNr = Nr;
    l.MedlemNr = 7;
    l.ProdusentNavn.set("Aas, Per");
    l.Hovedgruppe.set("EPLE");
    // A quarter of a day past midnight, 06:00. The fraction lets a test tell a copied delivery
    // date from the plain day number of today.
    l.LeveringsDato = today_ + 0.25;
    l.DatoInn = Into;
    l.KgVegd = Kg;
    l.AntKasser = 3;
    return Store(deliveries_, l);
  }

  // The period runs from five days before today to five days after, so the deliveries made by
  // Delivery fall inside it. ViewNo ends up as the view's OversiktNr, while 1016 stays the same
  // for each call.
  TMultiSystemLeveringOversikt* DeliveryView(std::int16_t ViewNo = 1021) {
    auto* v = new TMultiSystemLeveringOversikt(nullptr, &deliveries_, 1016, ViewNo, 1, 0,
                                               today_ - 5, today_ + 5, "");
    Settle();
    return v;
  }

  // Clicks "Verktøy" and returns the entries of the pop-up.
  static std::vector<std::string> Tools(TdbFormMultiSystem& View) {
    EXPECT_NE(View.BtnTools, nullptr);
    if (!View.BtnTools) return {};
    View.BtnTools->click();
    Settle();
    // The texts are collected before the menu is hidden, and it is hidden so that no open pop-up
    // is left in the way of the next step.
    auto texts = MenuTexts(View.ToolsMenu);
    if (View.ToolsMenu) View.ToolsMenu->hide();
    return texts;
  }

  // A second connection logged in as the administrator.
  testsupport::FixedTimeZone zone_{"UTC"};
  TdBAvdeling departments_{nullptr};
  TdBFK codes_{nullptr};
  TdBMedlem members_{nullptr};
  TdBFelt fields_{nullptr};
  TdBLevering deliveries_{nullptr};
  TdBSortering sortings_{nullptr};
  TdBPalle pallets_{nullptr};
  TdBPalleItem palletItems_{nullptr};
  std::string savedDeveloper_;
  std::int32_t today_ = 0;
};

// The order counts, as the tests compare whole vectors. "Sett pakkeri" follows these entries where
// it is offered.
const std::vector<std::string> kCommonTools = {
    "Oppdater produsentnavn", "Bytt SalgsOrg", "Bytt Sort/Kasse", "Sett prisgruppe",
    "Sett vare ut",           "Sett bil henta av"};

}  // namespace

// ---------------------------------------------------------------------------
// Deliveries

TEST_F(MultiSystemTools, TheToolEntriesFollowTheLevelTheSubPackerLoginAndTheViewNumber) {
  Delivery(1, 500);
  auto withPackery = kCommonTools;
  withPackery.push_back("Sett pakkeri");
  struct Case {
    std::int16_t viewNo;
    bool subPacker;
    std::vector<std::string> entries;
  } cases[] = {{1021, false, withPackery}, {1021, true, kCommonTools}, {1001, false, kCommonTools}};
  // The packery entry needs both view 1021 and a login that is not a sub-packer's: the first case
  // has seven entries, and changing either condition leaves the six common ones. The login flag is
  // set before the view is built.
  for (const Case& c : cases) {
    LoginProfile.SubPacker = c.subPacker;
    auto* view = DeliveryView(c.viewNo);
    ASSERT_EQ(view->View->ViewCtl.OversiktNr, c.viewNo);
    EXPECT_FALSE(view->BtnTools->isHidden());
    EXPECT_EQ(view->BtnTools->UserLevel(), 6);
    EXPECT_EQ(Tools(*view), c.entries) << c.viewNo << " " << c.subPacker;
    delete view;
  }
  // Level 9 and below: no tools.
  LoginProfile.SubPacker = false;
  // The button's UserLevel is 6 and a user at level 9 does not see it, so a higher number means
  // fewer rights.
  CurrentUser.Level = 9;
  auto* view = DeliveryView();
  EXPECT_TRUE(view->BtnTools->isHidden());
}

TEST_F(MultiSystemTools, SetPriceGroupWithoutAMainGroupAsksForOne) {
  Delivery(1, 500);
  auto* view = DeliveryView();
  ASSERT_EQ(view->View->LineCount() > 0, true);
  // The view opens with "EPLE" as main group, so it has to be emptied to reach the refusal.
  view->FKHovedGruppe->SetItem("");
  ASSERT_EQ(TrimText(view->FKHovedGruppe->Text()), "");
  // With lines marked, the message can only come from the missing main group and not from an empty
  // selection.
  view->View->SelectAll();
  view->BtnTools->click();
  Settle();
  QAction* entry = MenuEntry(view->ToolsMenu, "Sett prisgruppe");
  ASSERT_NE(entry, nullptr);
  std::string shown;
  // The answer is prepared before the trigger, because trigger() runs the entry's handler at once
  // and a modal message would hold the test there.
  testsupport::AnswerMessage(mrOk, &shown);
  entry->trigger();
  Settle();
  EXPECT_EQ(shown, "Velg hovedgruppe");
}

TEST_F(MultiSystemTools, ShowSortedOpensTheSortingsOfTheDeliveryWithItsCaption) {
  auto home = New<TLeveringRecord>(deliveries_);
  home.LeveringNr = 42;
  home.MedlemNr = 7;
  home.ProdusentNavn.set("Aas, Per");
  home.Hovedgruppe.set("EPLE");
  home.LeveringsDato = today_;
  // Home packing adds the "HJEMMEPAKKET" ending to the caption in its three languages; the second
  // delivery leaves the flag at 0 and must get a caption without it.
  home.HjemmePakket = 1;
  const std::int32_t fp = Store(deliveries_, home);
  auto plain = New<TLeveringRecord>(deliveries_);
  plain.LeveringNr = 43;
  plain.MedlemNr = 8;
  plain.ProdusentNavn.set("Berg, Kari");
  plain.Hovedgruppe.set("EPLE");
  plain.LeveringsDato = today_;
  const std::int32_t plainFp = Store(deliveries_, plain);

  auto* view = DeliveryView();
  view->show();
  // Room on the screen to the right, so that the sortings open at their
  // offset rather than pushed back inside the screen.
  view->move(0, 100);
  Settle();
  EXPECT_EQ(view->BtnSorted->UserLevel(), 2);
  struct Case {
    std::int32_t fp;
    std::string bokmal, english, nynorsk;
  } cases[] = {
      {fp, "Sorteringer for 42 - 7 Aas, Per -- HJEMMEPAKKET --",
       "Sorterings for 42 - 7 Aas, Per -- HOME PACKED --",
       "Sorteringar for 42 - 7 Aas, Per -- HEIMEPAKKA --"},
      {plainFp, "Sorteringer for 43 - 8 Berg, Kari", "Sorterings for 43 - 8 Berg, Kari",
       "Sorteringar for 43 - 8 Berg, Kari"},
  };
  for (const Case& c : cases) {
    // "Vis sortert" works on the selected line, so the delivery is selected by its record number
    // first; a negative result means that it is not in the list.
    ASSERT_GE(view->View->SelectFp(c.fp), 0);
    view->BtnSorted->click();
    Settle();
    TdBForm* sorted = view->findChild<TdBForm*>("SortedForDelivery");
    ASSERT_NE(sorted, nullptr);
    EXPECT_EQ(sorted->Table(), &sortings_);
    EXPECT_EQ(sorted->View->ViewCtl.ViewType, 1006);
    EXPECT_EQ(sorted->View->ViewCtl.OversiktNr, 1);
    EXPECT_EQ(sorted->View->ViewCtl.RecMask, 1u);
    // The delivery's record number travels in L1, which ties the opened sortings to this one
    // delivery.
    EXPECT_EQ(sorted->View->ViewCtl.L1, c.fp);
    EXPECT_FALSE(sorted->isModal());
    EXPECT_TRUE(sorted->isVisible());
    // The window shows the bokmål text because Language is 1. The English and nynorsk captions are
    // read from slots 1 and 2 of the array, so all three are checked without switching language.
    EXPECT_EQ(sorted->windowTitle().toStdString(), c.bokmal);
    EXPECT_EQ(sorted->LanArray()[1], c.english);
    EXPECT_EQ(sorted->LanArray()[2], c.nynorsk);
    EXPECT_EQ(sorted->x() - view->x(), 90);
    EXPECT_EQ(sorted->y() - view->y(), 110);
    // The form is looked up by object name, so it must be gone before the next case; otherwise
    // findChild could return the sortings of the previous delivery.
    delete sorted;
  }
}

TEST_F(MultiSystemTools, OutOfStoreBooksOutTheMarkedDeliveriesAndSkipsOneLockedElsewhere) {
  // Four starting points: in store for two days, never received (DatoInn 0), in store but locked
  // by another connection, and in store but not marked.
  const std::int32_t received = Delivery(1, 500, today_ - 2);
  const std::int32_t registered = Delivery(2, 600, 0);
  const std::int32_t lockedElsewhere = Delivery(3, 700, today_ - 1);
  const std::int32_t unmarked = Delivery(4, 800, today_ - 1);

  // Declared before the link so that it is destroyed after it.
  std::unique_ptr<TClientSocket> socket2;
  std::unique_ptr<TLink> second = SecondLink(socket2);
  ASSERT_NE(second, nullptr);
  TLeveringRecord held{};
  // The argument 1 asks for the lock, and the flag checked next shows that it was granted. Without
  // a lock held here the test would not reach the skipping of a busy record.
  ASSERT_TRUE(second->ReadRecord(deliveries_.TableNo, lockedElsewhere, 1, &held, sizeof held));
  ASSERT_TRUE(held.Header.Flags & RecFlagLocked);

  auto* view = DeliveryView();
  // The view's own "in store" filter: registered and in store are shown.
  ASSERT_EQ(view->View->LineCount() >= 4, true);
  for (std::int32_t fp : {received, registered, lockedElsewhere}) {
    std::int32_t line = -1;
    ASSERT_TRUE(view->View->FindFp(fp, line));
    view->View->AddToSelection(line);
  }
  std::string asked;
  testsupport::AnswerMessage(mrYes, &asked);
  view->BtnOutOfStore->click();
  Settle();
  // The question counts the marked lines, so the locked delivery is among the 3 although it will
  // not be booked out.
  EXPECT_EQ(asked, "Ta ut 3 parti ut fra lager");

  // Without this the reads below could return copies cached before the booking instead of what the
  // server now holds.
  deliveries_.ClearAllRecordCaches();
  TLeveringRecord l{};
  ASSERT_TRUE(deliveries_.GetRecord(received, &l));
  EXPECT_EQ(l.DatoUt, today_);
  // The date into store was already set and must be left as it was; only a delivery without one
  // gets it filled in.
  EXPECT_DOUBLE_EQ(l.DatoInn, today_ - 2);
  EXPECT_FALSE(l.Header.Flags & RecFlagLocked);
  // A delivery never received takes its delivery date as date into store.
  ASSERT_TRUE(deliveries_.GetRecord(registered, &l));
  // The date out is the plain day number, while the date in takes over the delivery date with its
  // fraction: DatoInn goes from 0 to today_ + 0.25.
  EXPECT_EQ(l.DatoUt, today_);
  EXPECT_DOUBLE_EQ(l.DatoInn, today_ + 0.25);
  for (std::int32_t fp : {lockedElsewhere, unmarked}) {
    ASSERT_TRUE(deliveries_.GetRecord(fp, &l));
    // 0 means not taken out. The locked delivery was marked but could not be booked, and the
    // unmarked one must not be touched at all.
    EXPECT_EQ(l.DatoUt, 0) << fp;
  }
  // The booked-out lines were replaced with the server's lines, fp kept.
  std::int32_t line = -1;
  ASSERT_TRUE(view->View->FindFp(received, line));
  std::string expected;
  ASSERT_TRUE(dBLink->GetViewLine(deliveries_.TableNo, 1021, received, expected));
  // Asks the server for the same line of view 1021 and compares the whole text, so a line patched
  // differently on the client would show up here.
  EXPECT_EQ(view->View->LineText(line), expected);
}

TEST_F(MultiSystemTools, TheDevelopersDeleteRemovesEveryMarkedDelivery) {
  // Must equal the user code of the session's login, and be set before the view is built, for the
  // delete button to appear.
  LoginSettings.DeveloperUserCode = "admin";
  std::vector<std::int32_t> fps;
  for (int n = 1; n <= 5; ++n) fps.push_back(Delivery(n, 100.0 * n));
  auto* view = DeliveryView();
  ASSERT_FALSE(view->BtnDel2->isHidden());
  // Three neighbouring lines and one further down: the walk must not skip
  // a line when the list shortens under it.
  view->View->SortByColumn(0, true);
  for (std::int32_t line : {0, 1, 2, 4}) view->View->AddToSelection(line);
  // The record numbers are noted before the click, since line numbers no longer point to the same
  // deliveries once lines are removed.
  std::vector<std::int32_t> marked, kept;
  for (std::int32_t i = 0; i < view->View->LineCount(); ++i) {
    if (view->View->IsFootLine(i)) continue;
    (view->View->IsSelected(i) ? marked : kept).push_back(view->View->LineFp(i));
  }
  // Also makes sure that none of the four chosen lines was a foot line, which the loop leaves out.
  ASSERT_EQ(marked.size(), 4u);
  std::string asked;
  testsupport::AnswerMessage(mrYes, &asked);
  view->BtnDel2->click();
  Settle();
  EXPECT_EQ(asked, "Slette 4 leveringer");
  for (std::int32_t fp : marked) {
    std::int32_t line = -1;
    // A deleted delivery has to be gone from both the grid and the table; checking one alone would
    // miss a list that is out of step with the server.
    EXPECT_FALSE(view->View->FindFp(fp, line)) << fp;
    TLeveringRecord l{};
    EXPECT_FALSE(deliveries_.GetActiveRecord(fp, &l)) << fp;
  }
  ASSERT_EQ(kept.size(), 1u);
  std::int32_t line = -1;
  EXPECT_TRUE(view->View->FindFp(kept[0], line));
}

TEST_F(MultiSystemTools, TheDeleteButtonIsOnlyForTheDeveloper) {
  // The session is logged in as "admin", so any other code here makes the user an ordinary one and
  // the button stays hidden.
  LoginSettings.DeveloperUserCode = "someone";
  auto* view = DeliveryView();
  EXPECT_TRUE(view->BtnDel2->isHidden());
}

// ---------------------------------------------------------------------------
// Fields

TEST_F(MultiSystemTools, TheGroupChangeGivesTheMarkedFieldsBothCodes) {
  std::vector<std::int32_t> fps;
  for (const char* name : {"Nord", "Sor", "Aust"}) {
    auto f = New<TFeltRecord>(fields_);
    f.FeltNavn.set(name);
    f.Hovedgruppe.set("EPLE");
    f.Undergruppe.set("AROMA");
    fps.push_back(Store(fields_, f));
  }
  auto* view = new TMultiSystemFeltOversikt(nullptr, &fields_, 1007, 1016, 0, 0, 0, 0, "");
  Settle();
  ASSERT_EQ(view->View->LineCount(), 3);
  EXPECT_EQ(Tools(*view), std::vector<std::string>{"Bytt Hovedgruppe/Undergruppe"});
  // The first and third fields are marked; the second stays unmarked to show that the change keeps
  // to the selection.
  for (std::int32_t fp : {fps[0], fps[2]}) {
    std::int32_t line = -1;
    ASSERT_TRUE(view->View->FindFp(fp, line));
    view->View->AddToSelection(line);
  }
  view->BtnTools->click();
  Settle();
  QAction* entry = MenuEntry(view->ToolsMenu, "Bytt Hovedgruppe/Undergruppe");
  ASSERT_NE(entry, nullptr);
  std::string title;
  // Registered before the entry is triggered, because a modal dialog keeps trigger() from
  // returning until it is closed. The handler fills in the codes and presses OK from inside that
  // wait.
  testsupport::WhenModal<TFeltGroupDlg>([&title](TFeltGroupDlg* d) {
    title = d->windowTitle().toStdString();
    EXPECT_EQ(d->FKHovedGruppe->FKCode(), "F1");
    EXPECT_EQ(d->FKUnderGruppe->FKCode(), "F2|F1");
    d->FKHovedGruppe->SetItem("PERE");
    d->FKUnderGruppe->SetItem("CONFERENCE");
    QTest::mouseClick(d->BtnOK, Qt::LeftButton);
  });
  entry->trigger();
  Settle();
  EXPECT_EQ(title, "Sett hovedgruppe/UnderGruppee");

  fields_.ClearAllRecordCaches();
  for (std::size_t i = 0; i < fps.size(); ++i) {
    TFeltRecord f{};
    ASSERT_TRUE(fields_.GetRecord(fps[i], &f));
    // Index 1 is the unmarked "Sor", which must keep EPLE and AROMA.
    const bool changed = i != 1;
    EXPECT_EQ(f.Hovedgruppe.get(), changed ? "PERE" : "EPLE") << i;
    EXPECT_EQ(f.Undergruppe.get(), changed ? "CONFERENCE" : "AROMA") << i;
    // The change must not leave a lock behind on a field, marked or not.
    EXPECT_FALSE(f.Header.Flags & RecFlagLocked);
    std::int32_t line = -1;
    ASSERT_TRUE(view->View->FindFp(fps[i], line));
    // Columns 3 and 4 hold the main group and the subgroup. The lines must show the new codes
    // without the test asking the view to refresh.
    EXPECT_EQ(view->View->Cell(line, 3), changed ? "PERE" : "EPLE");
    EXPECT_EQ(view->View->Cell(line, 4), changed ? "CONFERENCE" : "AROMA");
  }
}

TEST_F(MultiSystemTools, TheGroupChangeCancelledChangesNothing) {
  auto f = New<TFeltRecord>(fields_);
  f.Hovedgruppe.set("EPLE");
  const std::int32_t fp = Store(fields_, f);
  auto* view = new TMultiSystemFeltOversikt(nullptr, &fields_, 1007, 1016, 0, 0, 0, 0, "");
  Settle();
  view->View->SelectAll();
  // A code is entered before Cancel is pressed, so the test proves that an edit made in the dialog
  // is dropped, not merely that an untouched dialog changes nothing.
  testsupport::WhenModal<TFeltGroupDlg>([](TFeltGroupDlg* d) {
    d->FKHovedGruppe->SetItem("PERE");
    QTest::mouseClick(d->BtnCancel, Qt::LeftButton);
  });
  // Called directly on the table instead of through the menu; it takes the marked lines from the
  // view it is given.
  fields_.ChangeGroupsOnSelected(view, *view->View);
  Settle();
  fields_.ClearAllRecordCaches();
  TFeltRecord r{};
  ASSERT_TRUE(fields_.GetRecord(fp, &r));
  EXPECT_EQ(r.Hovedgruppe.get(), "EPLE");
}

// ---------------------------------------------------------------------------
// Pallets

TEST_F(MultiSystemTools, ThePalletViewsShowTheRecordColumnsOfPalletsInStoreAndSent) {
  auto pallet = [&](std::int32_t Nr, double Sent, std::uint8_t Off) {
    auto p = New<TPalleRecord>(pallets_);
    p.PalleNr = Nr;
    // All pallets are made on the same day, three days ago, and the number sets the time of day:
    // 11 gives 0.11 and 12 gives 0.12. Pallet 12 is therefore the newer one and must come first in
    // the store view.
    p.DatoLaget = today_ - 3 + Nr / 100.0;
    p.DatoSendt = Sent;
    p.Pos.set("R1");
    p.Pakkeri.set("Fruktlaget");
    p.KgNetto = 450.5;
    p.Deaktivert = Off;
    return Store(pallets_, p);
  };
  pallet(11, 0, 0);
  pallet(12, 0, 0);
  pallet(13, 0, 1);            // deactivated: never listed
  pallet(21, today_ + 0.5, 0); // sent today
  pallet(22, today_ - 400, 0); // sent long before the period

  auto* store = new TMultiSystemPallerInHouse(nullptr, &pallets_, 1013, 1013, 1, 0, 0, 0, "");
  Settle();
  EXPECT_EQ(store->View->ViewCtl.ViewType, 1013);
  EXPECT_EQ(store->View->ViewCtl.OversiktNr, 1013);
  // Only 11 and 12 remain: 13 is deactivated, and 21 and 22 have a sent date.
  ASSERT_EQ(store->View->LineCount(), 2);
  EXPECT_EQ(store->View->ColumnTitle(0), "PalleNr");
  EXPECT_EQ(store->View->ColumnTitle(2), "Posisjon");
  // Sorted by column 1 (the day made), newest first.
  EXPECT_EQ(store->View->Cell(0, 0), "12");
  EXPECT_EQ(store->View->Cell(1, 0), "11");
  EXPECT_EQ(store->View->Cell(0, 2), "R1");
  EXPECT_EQ(store->View->Cell(0, 3), "Fruktlaget");
  EXPECT_DOUBLE_EQ(store->View->CellFloat(0, 4), 450.5);

  auto* sent = new TMultiSystemPallerSent(nullptr, &pallets_, 1012, 1014, 1, 0, 0, 0, "");
  Settle();
  EXPECT_EQ(sent->View->ViewCtl.ViewType, 1012);
  EXPECT_EQ(sent->View->ViewCtl.OversiktNr, 1014);
  // The sent view marks its filter string with a leading "S"; in the store view that first part is
  // empty.
  EXPECT_EQ(sent->View->ViewCtl.AStr.substr(0, 2), "S|");
  // The period is passed as 0 to 0, yet pallet 22, sent 400 days ago, is left out, so the view
  // puts a period of its own in place of the zeros.
  ASSERT_EQ(sent->View->LineCount(), 1);
  EXPECT_EQ(sent->View->Cell(0, 0), "21");
  EXPECT_EQ(sent->View->ColumnTitle(1), "Sendt");
  // The pallet was sent at today_ + 0.5, and CellDay gives the day without the time.
  EXPECT_EQ(sent->View->CellDay(0, 1), today_);
}

TEST_F(MultiSystemTools, ThePalletGroupFiltersLookAtThePalletsLines) {
  auto pallet = [&](std::int32_t Nr) {
    auto p = New<TPalleRecord>(pallets_);
    p.PalleNr = Nr;
    p.DatoLaget = today_;
    return Store(pallets_, p);
  };
  // Pallet 1 gets an apple line, pallet 2 a pear line and pallet 3 none, so a group filter has to
  // drop pallet 3.
  const std::int32_t apples = pallet(1), pears = pallet(2);
  pallet(3);  // no lines
  const std::int32_t appleDelivery = Delivery(10, 100);
  auto pearDelivery = New<TLeveringRecord>(deliveries_);
  pearDelivery.Hovedgruppe.set("PERE");
  const std::int32_t pearFp = Store(deliveries_, pearDelivery);
  // A pallet line is given only a subgroup of its own. Its main group is the one on the delivery
  // that LevFp points to, EPLE or PERE.
  auto line = [&](std::int32_t Pallet, std::int32_t Lev, const char* Sub) {
    auto i = New<TPalleItemRecord>(palletItems_);
    i.PalleFp = Pallet;
    i.LevFp = Lev;
    i.UnderGruppe.set(Sub);
    Store(palletItems_, i);
  };
  line(apples, appleDelivery, "AROMA");
  line(pears, pearFp, "CONFERENCE");

  auto* store = new TMultiSystemPallerInHouse(nullptr, &pallets_, 1013, 1013, 1, 0, 0, 0, "");
  Settle();
  EXPECT_EQ(store->View->LineCount(), 3);
  // Both filters must hold together: EPLE with CONFERENCE finds nothing, as pallet 1 has only
  // AROMA and pallet 2 comes from a PERE delivery. With both empty, the pallet without lines is
  // listed again.
  struct Case {
    const char* main;
    const char* sub;
    std::vector<std::string> numbers;
  } cases[] = {{"EPLE", "", {"1"}}, {"PERE", "", {"2"}}, {"", "CONFERENCE", {"2"}},
               {"EPLE", "CONFERENCE", {}}, {"", "", {"3", "2", "1"}}};
  for (const Case& c : cases) {
    store->FKHovedGruppe->SetItem(c.main);
    store->FKUnderGruppe->SetItem(c.sub);
    ASSERT_NE(store->BtnRefresh, nullptr);
    QTest::mouseClick(store->BtnRefresh, Qt::LeftButton);
    Settle();
    // Main group and subgroup are the third and fourth parts of the string: EPLE alone gives
    // "||EPLE|", and two empty filters give "|||".
    EXPECT_EQ(store->View->ViewCtl.AStr, std::string("||") + c.main + "|" + c.sub);
    std::vector<std::string> shown;
    for (std::int32_t i = 0; i < store->View->LineCount(); ++i)
      shown.push_back(store->View->Cell(i, 0));
    // Sorting through reverse iterators leaves the vector in descending order, so the check does
    // not depend on the order of the view. The texts compare like numbers because each has a
    // single digit.
    std::sort(shown.rbegin(), shown.rend());
    EXPECT_EQ(shown, c.numbers) << c.main << "/" << c.sub;
  }
}

// ---------------------------------------------------------------------------
// Restore

TEST_F(MultiSystemTools, TheRestoreFormListsTheFolderInTheGrid) {
  const std::filesystem::path dir = std::filesystem::path(work_.path()) / "bk";
  std::filesystem::create_directories(dir);
  {
    // Each stream is a temporary that is closed at the end of its statement, so the files are
    // complete on disk before the list is built. The third has an extension that the form leaves
    // out.
    std::ofstream(dir / "a.XML") << "<BACKUPINFO><BACKUP_TYPE>1</BACKUP_TYPE></BACKUPINFO>";
    std::ofstream(dir / "b.FIL") << std::string(2048, 'x');
    std::ofstream(dir / "c.txt") << "not listed";
  }
  auto* restore = new TRestoreForm(nullptr);
  restore->EDir->setText(QString::fromStdString(dir.string() + "/"));
  restore->RebuildList();
  ASSERT_EQ(restore->View1->LineCount(), 2);
  EXPECT_EQ(restore->View1->ColumnTitle(0), "File");
  EXPECT_EQ(restore->View1->ColumnTitle(1), "Size");
  EXPECT_EQ(restore->View1->Cell(0, 0), "a.XML");
  EXPECT_EQ(restore->View1->Cell(1, 0), "b.FIL");
  EXPECT_FALSE(restore->View1->Cell(1, 1).empty());
  EXPECT_EQ(restore->LFiles->text().toStdString(), "2 filer");
  // The header of the XML file is shown; a FIL file has none.
  EXPECT_GT(restore->View2->topLevelItemCount(), 0);
  restore->ShowHeader(1);
  EXPECT_EQ(restore->View2->topLevelItemCount(), 0);

  restore->View1->AddToSelection(1);
  // Called by hand after marking a line from code, before the label is read. The label then gives
  // marked and total, "1 av 2".
  restore->UpdateCount();
  EXPECT_EQ(restore->LFiles->text().toStdString(), "1 av 2");
  restore->BtnMarkAll->click();
  EXPECT_EQ(restore->View1->SelectedCount(), 2);
  // With every file marked the label drops the "av" form and reads the same as with none marked.
  EXPECT_EQ(restore->LFiles->text().toStdString(), "2 filer");
}

// ---------------------------------------------------------------------------
// Members

TEST_F(MultiSystemTools, SendSmsIsForStaffLoginsAndOnlyEnabledWithTheRight) {
  // Visibility follows the staff login and enabling follows the right to send. In the last case
  // the button is hidden, so its enabled value is not checked.
  struct Case {
    bool staff, maySend, visible, enabled;
  } cases[] = {{true, true, true, true}, {true, false, true, false}, {false, true, false, true}};
  for (const Case& c : cases) {
    LoginProfile.StaffLogin = c.staff;
    CurrentUser.MaySendSms = c.maySend;
    auto* view = new TMultiSystemMedlemOversikt(nullptr, &members_, 1025, 1006, 0, 0, 0, 0, "");
    // Qt reports a child as visible only when its parents are shown too, so without this call
    // isVisible() would be false in all cases.
    view->show();
    Settle();
    ASSERT_NE(view->BtnSms, nullptr);
    ASSERT_NE(view->BtnEmail, nullptr);
    EXPECT_EQ(view->BtnSms->isVisible(), c.visible) << c.staff << c.maySend;
    if (c.visible) {
      EXPECT_EQ(view->BtnSms->isEnabled(), c.enabled) << c.staff << c.maySend;
    }
    EXPECT_TRUE(view->BtnEmail->isVisible());
    delete view;
  }
}

TEST_F(MultiSystemTools, SendEmailNeedsMarkedLines) {
  auto* view = new TMultiSystemMedlemOversikt(nullptr, &members_, 1025, 1006, 0, 0, 0, 0, "");
  Settle();
  // Clears any line the view may have marked on opening, as the message is expected only for an
  // empty selection.
  view->View->UnselectAll();
  std::string shown;
  // Reads the text before closing the dialog. If no dialog comes up, the string stays empty and
  // the search at the end fails.
  testsupport::WhenModal<QDialog>([&shown](QDialog* d) {
    shown = testsupport::DialogText(d);
    d->done(mrOk);
  });
  view->BtnEmail->click();
  Settle();
  EXPECT_NE(shown.find("Merk en eller flere og prøv på nytt"), std::string::npos) << shown;
}
