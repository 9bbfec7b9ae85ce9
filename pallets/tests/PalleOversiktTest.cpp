// The pallets-in-store overview against a real StandInServer: opened as the
// menu's screen with its options, its filter boxes, scans of SSCCs updating
// track and temperature, the three booking-out choices (the one to null
// takes the pallet off its waybill line and books its boxes back into
// stock), combining pallets (and refusing
// pallets on a waybill), and finding a pallet by an 18-digit SSCC.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QTest>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStatusBar>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "foundation/entity/PackingHouses.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/Sscc.h"
#include "pallets/MyFraktBrev.h"
#include "pallets/MyPalle.h"
#include "pallets/MyPalleItem.h"
#include "pallets/PalletScreens.h"
#include "pallets/edit/PalleEdit.h"
#include "pallets/store/PalleOversikt.h"
#include "pallets/store/PalletStoreChooser.h"
#include "pallets/waybill/FraktBrevAddPallet.h"
#include "pallets/waybill/WaybillLoading.h"
#include "ui/forms/VelgPakkeri.h"
#include "products/MyVare.h"
#include "testsupport/AdminSession.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/OverviewEdits.h"
#include "testsupport/ViewLines.h"
#include "testsupport/Widgets.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/forms/udBForm.h"
#include "ui/grid/MyView.h"

namespace {

using testsupport::Settle;

// Drives the pallet store overview and its dialogs as a user would and checks the stored records
// afterwards. The fixture binds the tables and writes one item; a test adds pallets with Pallet
// and Line, opens the screen by its registered name through OpenMenuScreen, works its buttons, and
// compares the lines in the view with what Stored_ reads back. A modal dialog holds up the click
// that opens it, so WhenModal has to be given its handler before that click. The scan slot, the
// pallet settings and the packing house hooks are shared with the program, so tests that change
// them also put them back.
constexpr std::int32_t kPrefix = 7080001;

class PalleOversiktForm : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    // The screens reach their tables through the shared dB pointers. Binding the fixture's own
    // tables to them makes the screen and the test work on the same data.
    UseTable(dBVare, vare_);
    UseTable(dBPalle, palle_);
    UseTable(dBPalleItem, items_);
    UseTable(dBFraktBrev, fraktbrev_);
    UseTable(dBFraktbrevItem, linjer_);
  }
  void AfterBind() override {
    // Saved before the prefix is changed, so that BeforeClose can put the old settings back. The
    // prefix must match kPrefix, because the scanned codes are built from it.
    savedContext_ = TdBPalle::Settings();
    TdBPalle::Settings().Gs1Prefix = kPrefix;
    RegisterPalletScreens();
    auto v = std::make_unique<TVareRecord>();
    vare_.InitRecord(v.get());
    v->Navn.set("Aroma");
    v->VareNr.set("123");
    EXPECT_TRUE(vare_.WriteRecord(v.get()));
    // The record number is taken after the write has gone through, as in Pallet and Line below.
    // Line uses it to tie its boxes to this item.
    apples_ = v->Header.RecNo;
  }
  void BeforeClose() override {
    // Forms go first, while the tables are still open, because an open overview holds a pointer to
    // palle_.
    testsupport::CloseClientForms();
    TdBPalle::Settings() = savedContext_;
  }

  // Writes a pallet that is in store (DatoSendt 0), made two days ago on track "T1", and returns
  // its record number, not its pallet number. With Boxes 0 it gets no item line, which makes it an
  // empty pallet. Write errors are reported with EXPECT, since gtest's ASSERT macros cannot be
  // used in a function that returns a value.
  std::int32_t Pallet(std::int32_t Nr, std::int32_t Boxes, std::uint8_t Inactive = 0,
                      std::uint8_t Half = 0, const std::string& Note = "") {
    auto p = std::make_unique<TPalleRecord>();
    palle_.InitRecord(p.get());
    p->PalleNr = Nr;
    p->Gs1Prefix = kPrefix;
    p->DatoLaget = NowDateTime() - 2;
    p->DatoSendt = 0;
    p->Deaktivert = Inactive;
    p->Halvfabrikat = Half;
    p->Spor.set("T1");
    p->Merknad.set(Note);
    EXPECT_TRUE(palle_.WriteRecord(p.get()));
    if (Boxes > 0) Line(p->Header.RecNo, Boxes);
    return p->Header.RecNo;
  }
  // Adds apples to a pallet. WaybillLine 0 means the boxes are not loaded; another value ties them
  // to that waybill line.
  std::int32_t Line(std::int32_t PalleFp, std::int32_t Boxes, std::int32_t WaybillLine = 0) {
    TPalleItemRecord l{};
    items_.InitRecord(&l);
    l.PalleFp = PalleFp;
    l.VareFp = apples_;
    l.Antall = Boxes;
    l.VareNavn.set("Aroma");
    l.FraktBrevItemFp = WaybillLine;
    EXPECT_TRUE(items_.WriteRecord(&l));
    return l.Header.RecNo;
  }
  TPalleRecord Stored_(std::int32_t Fp) { return Stored<TPalleRecord>(palle_, Fp); }

  TPalleOversikt* OpenMenuScreen(const std::string& Filter, std::vector<std::string> Options,
                                 bool SettleAfter = true) {
    TScreenArgs a;
    a.Table = &palle_;
    a.ViewType = 1002;
    a.ViewNo = 1005;
    a.P1 = 2;
    // Both limits move with today's date, so the pallets, dated two days back, lie between them on
    // whatever day the test runs.
    const auto today = static_cast<std::int32_t>(DayNumberToday());
    a.P3 = today - 721;
    a.P4 = today + 100;
    a.Text = Filter;
    // One text per language, divided by "¦". The title check in the first test expects the second
    // one, the English.
    a.Caption = "¦Oversikt paller på lager¦View pallets in store¦Oversikt pallar på lager";
    a.Options = std::move(Options);
    // The cast gives null if the name leads to another kind of screen. EXPECT does not stop the
    // test, so callers assert the pointer again before using it.
    auto* form = dynamic_cast<TPalleOversikt*>(OpenScreen("TPalleOversikt", nullptr, a));
    EXPECT_NE(form, nullptr) << "the screen is the store overview";
    if (SettleAfter) Settle();
    return form;
  }

  // A set drops both order and repeated lines, so tests that care about these use Cell or LinesOf
  // instead.
  static std::set<std::int32_t> Listed(TPalleOversikt* Form) {
    std::set<std::int32_t> out;
    for (std::int32_t i = 0; i < Form->View->LineCount(); ++i) out.insert(Form->View->LineFp(i));
    return out;
  }
  // Replaces the selection with the given pallets. The rows are looked up by record number because
  // their place depends on the sorting. A pallet that is not listed ends this helper, not the test
  // that called it.
  static void Select(TPalleOversikt* Form, std::initializer_list<std::int32_t> Fps) {
    Form->View->UnselectAll();
    for (std::int32_t fp : Fps) {
      std::int32_t row = -1;
      ASSERT_TRUE(Form->View->FindFp(fp, row)) << fp;
      Form->View->AddToSelection(row);
    }
  }

  TPalletContext savedContext_;
  TdBVare vare_{nullptr};
  TdBPalle palle_{nullptr};
  TdBPalleItem items_{nullptr};
  TdBFraktBrev fraktbrev_{nullptr};
  TdBFraktbrevItem linjer_{nullptr};
  std::int32_t apples_ = 0;
};

TEST_F(PalleOversiktForm, TheMenuScreenHonoursItsOptionsAndFiltersBoxes) {
  // The pallets differ in the one property a filter looks at: two are ordinary, one has no lines,
  // one is inactive and one is half-finished.
  const std::int32_t a = Pallet(11, 40), b = Pallet(12, 20), empty = Pallet(13, 0);
  const std::int32_t inactive = Pallet(14, 10, 1), half = Pallet(15, 10, 0, 1);
  TPalleOversikt* form =
      OpenMenuScreen("LE", {"ShowInactive", "ShowCombineButton", "HideWaybillButton"});
  ASSERT_NE(form, nullptr);
  EXPECT_FALSE(form->CVisInaktive->isHidden());
  EXPECT_FALSE(form->BtnSlaaSammen->isHidden());
  EXPECT_TRUE(form->BtnVisFraktbrev->isHidden());
  EXPECT_TRUE(form->BtnVelg->isHidden());
  EXPECT_EQ(form->windowTitle().toStdString(), "View pallets in store");

  EXPECT_EQ(Listed(form), (std::set<std::int32_t>{a, b, half})) << "half-finished shown by default";
  // Number 15 is the half-finished pallet, the highest of all five, so it heads the list.
  EXPECT_EQ(form->View->Cell(0, 2), "15") << "sorted by pallet number, highest first";
  form->CVisInaktive->click();
  EXPECT_EQ(Listed(form), (std::set<std::int32_t>{a, b, half, inactive}));
  form->CVisHalvfabrikat->click();
  EXPECT_EQ(Listed(form), (std::set<std::int32_t>{a, b, inactive}));
  // The "I" in front comes from the box for inactive pallets, ticked above; the "LE" the screen
  // was opened with stays behind it.
  EXPECT_EQ(form->ListFilter(), "ILE||||0|");
  EXPECT_EQ(Listed(form).count(empty), 0u);

  // The command word's row: "L", the inactive box hidden, the waybill button too.
  TPalleOversikt* plain = OpenMenuScreen("L", {"HideWaybillButton", "ShowCombineButton"});
  ASSERT_NE(plain, nullptr);
  EXPECT_TRUE(plain->CVisInaktive->isHidden());
  // Without the "E" the pallet with no lines is listed too. The inactive one stays out, as its box
  // is not ticked.
  EXPECT_EQ(Listed(plain), (std::set<std::int32_t>{a, b, empty, half}));
}

TEST_F(PalleOversiktForm, ScannedSsccsUpdateTrackAndTemperatureOfListedPallets) {
  const std::int32_t a = Pallet(21, 40), b = Pallet(22, 40);
  TPalleOversikt* form = OpenMenuScreen("L", {});
  ASSERT_NE(form, nullptr);
  form->CScannPaller->click();
  ASSERT_TRUE(dBPalle->OnBarcode) << "scanning takes the pallet table's scan slot";
  // Calls the slot's handler directly with the code, in place of a scanner. The handler belongs to
  // the form, so the form must have scanning ticked.
  auto scan = [&](const std::string& Code) { dBPalle->OnBarcode(*dBPalle, 0, Code, ""); };

  struct Case {
    const char* Name;
    std::string Code, Track, Temp;
    bool Kontroll;
    std::int32_t Fp;
    const char* Expect;
  };
  // Codes come as a scanner sends them, with "00" in front of the 18 digits and, in the first
  // case, a carriage return behind. Number 99 gives a well-formed SSCC that no pallet has, which
  // must be told apart from "12345", which is no SSCC at all.
  const Case cases[] = {
      {"track and control temperature", "00" + BuildSscc(kPrefix, 21) + "\r", "S4", "3", true, a,
       "Pallet updated fp = "},
      {"blank track keeps it, temperature out", "00" + BuildSscc(kPrefix, 22), "", "5", false, b,
       "Pallet updated fp = "},
      {"not a pallet of the list", "00" + BuildSscc(kPrefix, 99), "X", "", false, 0,
       "Pallet not found = "},
      {"no SSCC", "12345", "", "", false, 0, "Not SSCC code"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    form->ESpor->SetStr(c.Track);
    form->ETemp->SetStr(c.Temp);
    (c.Kontroll ? form->RTempKontroll : form->RTempUt)->setChecked(true);
    scan(c.Code);
    EXPECT_NE(form->MemoDebug->toPlainText().toStdString().find(c.Expect), std::string::npos)
        << form->MemoDebug->toPlainText().toStdString();
  }
  // The radio button decides which temperature is written: pallet 21 gets the control temperature
  // and its time while TempUt stays 0, and pallet 22 gets TempUt. The blank track leaves "T1" on
  // pallet 22.
  EXPECT_EQ(Stored_(a).Spor.get(), "S4");
  EXPECT_DOUBLE_EQ(Stored_(a).TempKontroll, 3);
  EXPECT_GT(Stored_(a).TempKontrollTid, 0);
  EXPECT_DOUBLE_EQ(Stored_(a).TempUt, 0);
  EXPECT_EQ(Stored_(b).Spor.get(), "T1");
  EXPECT_DOUBLE_EQ(Stored_(b).TempUt, 5);
  std::int32_t row = -1;
  ASSERT_TRUE(form->View->FindFp(a, row));
  EXPECT_EQ(form->View->Cell(row, 6), "S4") << "the line shows the new track";

  form->CScannPaller->click();
  EXPECT_FALSE(dBPalle->OnBarcode) << "unticking gives the slot back";
}

TEST_F(PalleOversiktForm, BookingOutSetsTheChosenDateAndToNullTakesThePalletOffItsWaybill) {
  auto w = std::make_unique<TFraktBrevRecord>();
  fraktbrev_.InitRecord(w.get());
  w->FraktBrevNr = 555;
  ASSERT_TRUE(fraktbrev_.WriteRecord(w.get()));
  TFraktbrevItemRecord wl{};
  linjer_.InitRecord(&wl);
  wl.FraktBrevFp = w->Header.RecNo;
  ASSERT_TRUE(linjer_.WriteRecord(&wl));

  // Made without boxes, because its line needs a link to the waybill line and is written
  // separately below.
  const std::int32_t toNull = Pallet(31, 0, 0, 0, "Gammel merknad");
  const std::int32_t loaded = Line(toNull, 30, wl.Header.RecNo);
  {
    // The pallet also carries the waybill on its own record, so booking out to null has two links
    // to clear: this one and the one on the item line. The record is read before it is written so
    // that its other fields are kept.
    auto p = std::make_unique<TPalleRecord>();
    ASSERT_TRUE(palle_.ReadAndCheckLock(toNull, p.get()));
    p->FraktBrevFp = w->Header.RecNo;
    ASSERT_TRUE(palle_.WriteRecord(p.get()));
  }
  const std::int32_t toMade = Pallet(32, 10), toDay = Pallet(33, 10);
  TPalleOversikt* form = OpenMenuScreen("L", {});
  ASSERT_NE(form, nullptr);
  // Three days back, while the pallets were made two days back, so the chosen date cannot be
  // mistaken for the date made.
  const auto day = static_cast<std::int32_t>(DayNumberToday()) - 3;

  struct Case {
    std::int32_t Fp;
    int Choice;  // 0 null, 1 made, 2 a date
  };
  for (const Case c : {Case{toNull, 0}, Case{toMade, 1}, Case{toDay, 2}}) {
    SCOPED_TRACE(c.Choice);
    Select(form, {c.Fp});
    std::string info;
    testsupport::WhenModal<TPalleSetDatoSendt>([&](TPalleSetDatoSendt* d) {
      info = d->LInfo->text().toStdString();
      // The date choice is already marked when the dialog opens, which is why case 2 clicks no
      // radio button. The date is filled in for all three cases, but the results show that it
      // counts in case 2 alone.
      EXPECT_TRUE(d->RSpesifiser->isChecked()) << "the default";
      if (c.Choice == 0) d->RNull->setChecked(true);
      if (c.Choice == 1) d->RLaget->setChecked(true);
      d->DDato->SetDayNumber(day);
      d->BtnOK->click();
    });
    form->BtnUtAvLager->click();
    Settle();
    EXPECT_EQ(info, "Book out 1 pallets from store");
    const auto p = Stored_(c.Fp);
    // Searching backwards from position 0 can match just at the start, so this checks that the new
    // text comes first. An older note follows on the next line, as the "Gammel merknad" check
    // shows.
    EXPECT_EQ(p.Merknad.get().rfind("Forced out of store by admin", 0), 0u) << p.Merknad.get();
    if (c.Choice == 0) {
      EXPECT_DOUBLE_EQ(p.DatoSendt, 0);
      EXPECT_EQ(p.FraktBrevFp, 0);
      EXPECT_EQ(Stored<TPalleItemRecord>(items_, loaded).FraktBrevItemFp, 0)
          << "its lines left the waybill line";
      EXPECT_NE(p.Merknad.get().find("\r\nGammel merknad"), std::string::npos);
    }
    if (c.Choice == 1) {
      EXPECT_DOUBLE_EQ(p.DatoSendt, p.DatoLaget);
    }
    if (c.Choice == 2) {
      EXPECT_DOUBLE_EQ(p.DatoSendt, day);
    }
  }
}

// Pallets loaded onto a waybill line through its loading screen left stock
// with their boxes; "Ut av lager" with "Sett dato ut av lager til null"
// takes them off the line and their boxes come back into stock: a pallet
// sent whole (found among the sent pallets) and a mixed pallet of which only
// the apples were loaded (still in store). A pallet that was on no waybill
// books nothing.
TEST_F(PalleOversiktForm, ClearingTheDateOutBooksTheBoxesOfItsWaybillLinesBackIntoStock) {
  auto v = std::make_unique<TVareRecord>();
  vare_.InitRecord(v.get());
  v->Navn.set("Celina");
  v->VareNr.set("456");
  ASSERT_TRUE(vare_.WriteRecord(v.get()));
  const std::int32_t pears = v->Header.RecNo;
  auto w = std::make_unique<TFraktBrevRecord>();
  fraktbrev_.InitRecord(w.get());
  w->FraktBrevNr = 556;
  ASSERT_TRUE(fraktbrev_.WriteRecord(w.get()));
  TFraktbrevItemRecord wl{};
  linjer_.InitRecord(&wl);
  wl.FraktBrevFp = w->Header.RecNo;
  wl.VareFp = apples_;
  wl.VareNr.set("123");
  wl.Antall = 100;
  ASSERT_TRUE(linjer_.WriteRecord(&wl));

  const std::int32_t whole = Pallet(41, 30);
  const std::int32_t mixed = Pallet(42, 20);
  TPalleItemRecord pearLine{};
  items_.InitRecord(&pearLine);
  pearLine.PalleFp = mixed;
  pearLine.VareFp = pears;
  pearLine.Antall = 15;
  pearLine.VareNavn.set("Celina");
  ASSERT_TRUE(items_.WriteRecord(&pearLine));
  const std::int32_t never = Pallet(43, 10);

  const std::map<std::int32_t, std::int32_t> before = {
      {apples_, Stored<TVareRecord>(vare_, apples_).PaaLager}, {pears, 0}};
  // Loaded as a user does: numbers typed into the line's loading screen;
  // of the mixed pallet only the apples.
  TFraktBrevAddPalletArgs args;
  // The arguments are read back from the tables, so the loading screen starts from the records as
  // they are stored.
  args.FraktBrev = Stored<TFraktBrevRecord>(fraktbrev_, w->Header.RecNo);
  args.Line = Stored<TFraktbrevItemRecord>(linjer_, wl.Header.RecNo);
  args.Vare = Stored<TVareRecord>(vare_, apples_);
  args.Dato = NowDateTime() - 1;
  QPointer<QWidget> opened = OpenFraktBrevAddPallet(nullptr, args, nullptr);
  auto* loading = qobject_cast<TFraktBrevAddPallet*>(opened.data());
  ASSERT_NE(loading, nullptr);
  Settle();
  // Set up before the numbers are typed, because the dialog opens for the mixed pallet while the
  // loop is running. The click on the pears' box takes them out of the load and leaves the apples
  // in.
  testsupport::WhenModal<TFraktBrevAddMixedPallet>([&](TFraktBrevAddMixedPallet* d) {
    for (auto& r : d->Rows)
      if (r.VareFp == pears) QTest::mouseClick(r.Ok, Qt::LeftButton);
    QTest::mouseClick(d->BtnOK, Qt::LeftButton);
  });
  for (const char* nr : {"41", "42"}) {
    QTest::keyClicks(loading->EPalletNo, nr);
    QTest::mouseClick(loading->BtnAddPallet, Qt::LeftButton);
    Settle();
  }
  ASSERT_EQ(loading->View1->LineCount(), 2);
  QTest::mouseClick(loading->BtnClose, Qt::LeftButton);
  Settle();
  // Stock counted from what the items had before loading.
  auto stock = [&](std::int32_t Fp) { return Stored<TVareRecord>(vare_, Fp).PaaLager - before.at(Fp); };
  // Loading took 30 apples from pallet 41 and 20 from pallet 42, so 50 are gone. The 15 pears
  // stayed behind and changed nothing.
  ASSERT_EQ(stock(apples_), -50);
  ASSERT_EQ(stock(pears), 0);
  ASSERT_GT(Stored_(whole).DatoSendt, 100);
  ASSERT_DOUBLE_EQ(Stored_(mixed).DatoSendt, 0) << "its pears are still in store";

  struct Case {
    const char* Filter;  // the sent pallets, the pallets in store
    std::vector<std::int32_t> Booked;
    std::int32_t Apples, Pears;  // the stock afterwards
  };
  // The cases build on each other. Taking back pallet 41 brings the apples from -50 to -20, and
  // pallet 42 brings them from -20 to 0. Pallet 43 adds none of its 10, since they were not taken
  // out by a waybill, and the pears stay at 0 for the same reason.
  const Case cases[] = {{"SD", {whole}, -20, 0}, {"LE", {mixed, never}, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Filter);
    TPalleOversikt* form = OpenMenuScreen(c.Filter, {});
    ASSERT_NE(form, nullptr);
    form->View->UnselectAll();
    for (std::int32_t fp : c.Booked) {
      std::int32_t row = -1;
      ASSERT_TRUE(form->View->FindFp(fp, row)) << fp;
      // The Ctrl key adds the line to the selection; a plain click would leave just the last
      // pallet selected, and the count below would fail.
      testsupport::ClickLine(*form->View, fp, Qt::ControlModifier);
    }
    ASSERT_EQ(form->View->SelectedCount(), static_cast<std::int32_t>(c.Booked.size()));
    testsupport::WhenModal<TPalleSetDatoSendt>([&](TPalleSetDatoSendt* d) {
      QTest::mouseClick(d->RNull, Qt::LeftButton);
      QTest::mouseClick(d->BtnOK, Qt::LeftButton);
    });
    QTest::mouseClick(form->BtnUtAvLager, Qt::LeftButton);
    Settle();
    EXPECT_EQ(stock(apples_), c.Apples);
    EXPECT_EQ(stock(pears), c.Pears);
    for (std::int32_t fp : c.Booked) {
      const auto p = Stored_(fp);
      EXPECT_DOUBLE_EQ(p.DatoSendt, 0);
      EXPECT_EQ(p.FraktBrevFp, 0);
      for (std::int32_t l : items_.LinesOfPallet(fp))
        EXPECT_EQ(Stored<TPalleItemRecord>(items_, l).FraktBrevItemFp, 0);
    }
    testsupport::CloseClientForms();
  }
}

TEST_F(PalleOversiktForm, CombiningKeepsTheMarkedPalletAndRefusesPalletsOnAWaybill) {
  const std::int32_t keep = Pallet(41, 10), m1 = Pallet(42, 20), m2 = Pallet(43, 30);
  const std::int32_t onWaybill = Pallet(44, 5);
  TPalleOversikt* form = OpenMenuScreen("L", {"ShowCombineButton"});
  ASSERT_NE(form, nullptr);

  // One selected is too few.
  ui_.Messages.clear();
  Select(form, {keep});
  form->BtnSlaaSammen->click();
  EXPECT_TRUE(MessageShown("Select minimum 2 pallet"));

  // A pallet on a waybill blocks and is named.
  {
    auto p = std::make_unique<TPalleRecord>();
    ASSERT_TRUE(palle_.ReadAndCheckLock(onWaybill, p.get()));
    // No waybill record has this number. A link other than 0 is enough for the pallet to be
    // refused.
    p->FraktBrevFp = 999;
    ASSERT_TRUE(palle_.WriteRecord(p.get()));
  }
  ui_.Messages.clear();
  Select(form, {keep, onWaybill});
  form->BtnSlaaSammen->click();
  EXPECT_TRUE(MessageShown(": 44")) << LastMessage();
  // The refusal must come before anything is moved: the pallet to keep still has its single line.
  EXPECT_EQ(items_.LinesOfPallet(keep).size(), 1u);

  ui_.Messages.clear();
  Select(form, {keep, m1, m2});
  std::string names;
  testsupport::WhenModal<TPalleCombine>([&](TPalleCombine* d) {
    EXPECT_FALSE(d->BtnOK->isEnabled());
    std::int32_t row = -1;
    ASSERT_TRUE(d->View1->FindFp(keep, row));
    // Gathers the numbers of the pallets to be merged in the order the dialog lists them, because
    // the note on the kept pallet names them in that order.
    for (std::int32_t i = 0; i < d->View1->LineCount(); ++i)
      if (i != row) names += (names.empty() ? "" : ",") + d->View1->Cell(i, 1);
    d->View1->SelectAndClick(row);
    EXPECT_TRUE(d->BtnOK->isEnabled());
    d->BtnOK->click();
  });
  form->BtnSlaaSammen->click();
  Settle();
  // The three pallets had one line each, so the kept one ends with 1 + 1 + 1 = 3, and the two
  // merged pallets are no longer active records.
  EXPECT_EQ(items_.LinesOfPallet(keep).size(), 3u) << "the merged pallets' lines moved";
  EXPECT_FALSE(palle_.GetActiveRecord(m1, std::make_unique<TPalleRecord>().get()));
  EXPECT_FALSE(palle_.GetActiveRecord(m2, std::make_unique<TPalleRecord>().get()));
  EXPECT_EQ(Listed(form).count(m1) + Listed(form).count(m2), 0u);
  EXPECT_EQ(Stored_(keep).Merknad.get().rfind("Combined from " + names, 0), 0u)
      << Stored_(keep).Merknad.get() << " / " << names;
  EXPECT_TRUE(MessageShown("2 Pallets with 2 pallet items are affected")) << LastMessage();
}

TEST_F(PalleOversiktForm, FindingAPalletByAnEighteenDigitSscc) {
  const std::int32_t a = Pallet(51, 40);
  const std::string sscc = BuildSscc(kPrefix, 51);
  ASSERT_EQ(sscc.size(), 18u);
  struct Case {
    std::string Text;
    bool Found;
  };
  // The dialog takes the bare SSCC, the SSCC with "00" in front and the plain pallet number.
  // Number 52 gives a correct SSCC without a pallet, so nothing is found and the button to show it
  // stays off.
  for (const Case& c : {Case{sscc, true}, Case{"00" + sscc, true}, Case{"51", true},
                        Case{BuildSscc(kPrefix, 52), false}, Case{"abc", false}}) {
    SCOPED_TRACE(c.Text);
    auto* find = new TPalleFinnPalle(nullptr, c.Text);
    EXPECT_EQ(find->FoundFp(), c.Found ? a : 0);
    EXPECT_EQ(find->BtnVisPalle->isEnabled(), c.Found);
    EXPECT_EQ(find->LKasser->text().toStdString(), c.Found ? "40" : "");
    find->close();
    Settle();
  }
  // A scan reaches the open dialog through the pallet table's slot.
  auto* find = new TPalleFinnPalle(nullptr, "");
  // The dialog takes the scan slot as soon as it is created, without a box to tick, and gives it
  // back when it closes.
  ASSERT_TRUE(dBPalle->OnBarcode);
  dBPalle->OnBarcode(*dBPalle, 0, "00" + sscc + "\r\n", "");
  EXPECT_EQ(find->FoundFp(), a);
  find->close();
  Settle();
  EXPECT_FALSE(dBPalle->OnBarcode);
}

TEST_F(PalleOversiktForm, OnlyTheSpecialUserGetsTheExportAndRemovingWaybillDetails) {
  const std::int32_t a = Pallet(61, 10);
  {
    auto p = std::make_unique<TPalleRecord>();
    ASSERT_TRUE(palle_.ReadAndCheckLock(a, p.get()));
    p->FraktBrevFp = 4242;
    ASSERT_TRUE(palle_.WriteRecord(p.get()));
  }
  TPalleOversikt* form = OpenMenuScreen("L", {});
  ASSERT_NE(form, nullptr);
  // "Diverse" opens its menu.
  auto openMenu = [&] {
    form->BtnDiverse->click();
    Settle();
    return form->findChild<QMenu*>("DiverseMenu");
  };
  auto menuEntries = [&] {
    QMenu* menu = openMenu();
    // A missing menu counts as -1, so the comparison fails with a number instead of the test
    // crashing on a null pointer.
    const int n = menu ? static_cast<int>(menu->actions().size()) : -1;
    if (menu) menu->close();
    Settle();
    return n;
  };
  EXPECT_EQ(menuEntries(), 2);
  PalletStoreSpecialUser().Set([] { return true; });
  // The form is the same one as before, so the special user is asked for each time the menu opens,
  // not once when the form is created.
  EXPECT_EQ(menuEntries(), 4);

  Select(form, {a});
  // The answer is queued first, because the question comes up while the menu entry is being
  // triggered.
  ui_.Answers.push_back(mrYes);
  QMenu* menu = openMenu();
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->actions().size(), 4);
  menu->actions()[3]->trigger();  // "Fjern fraktbrev"
  Settle();
  EXPECT_NE(LastMessage().find("Remove fraktbrev details 1"), std::string::npos);
  EXPECT_EQ(Stored_(a).FraktBrevFp, 0);
  // The hook is shared by the program; left set, it would give later tests the longer menu.
  PalletStoreSpecialUser().Reset();
}

TEST_F(PalleOversiktForm, PackingHouseModeFiltersByPackingHouseAndSetsItOnPallets) {
  const std::int32_t own = Pallet(71, 10), theirs = Pallet(72, 10);
  const TPakkeriSource savedSource = PakkeriSource();
  const TPakkeri savedOwn = OwnPakkeri();
  OwnPakkeri() = TPakkeri{"Brimvalden", 7080000000011};
  PakkeriSource().List = [] {
    return std::vector<TPakkeri>{{"Brimvalden", 7080000000011}, {"Lia Pakkeri", 7080000000028}};
  };
  // Knows one name and gives 0 with a false result for any other, including the own packing house.
  PakkeriSource().FindGLN = [](const std::string& Name, std::int64_t& Gln) {
    Gln = Name == "Lia Pakkeri" ? 7080000000028 : 0;
    return Gln != 0;
  };
  // Switched on before the form is opened, so that the packing house box and its button are there
  // when it shows.
  PalletStorePakkeriMode().Set([] { return true; });
  TPalleOversikt* form = OpenMenuScreen("L", {});
  ASSERT_NE(form, nullptr);
  EXPECT_FALSE(form->ComboPakkeri->isHidden());
  EXPECT_FALSE(form->BtnSetPakkeri->isHidden());
  EXPECT_EQ(form->ComboPakkeri->currentText().toStdString(), " ") << "all, at first";

  // "Set Pakkeri" on one pallet.
  Select(form, {theirs});
  testsupport::WhenModal<TVelgPakkeri>([](TVelgPakkeri* d) {
    d->ComboPakkeri->setCurrentIndex(1);
    d->BtnOK->click();
  });
  form->BtnSetPakkeri->click();
  Settle();
  EXPECT_EQ(Stored_(theirs).PakkeriGln, 7080000000028);
  EXPECT_EQ(Stored_(theirs).Pakkeri.get(), "Lia Pakkeri");

  struct Case {
    int Index;
    std::int64_t Gln;
    std::set<std::int32_t> Listed;
  };
  // Choice 1 limits the list to the pallet that was just given the other packing house. Choice 2
  // gives GLN 0, which sets no limit, so both pallets are listed.
  for (const Case& c : {Case{1, 7080000000028, {theirs}}, Case{2, 0, {own, theirs}}}) {
    SCOPED_TRACE(c.Index);
    // Chosen with the arrow keys, as a user does.
    while (form->ComboPakkeri->currentIndex() != c.Index)
      QTest::keyClick(form->ComboPakkeri,
                      form->ComboPakkeri->currentIndex() < c.Index ? Qt::Key_Down : Qt::Key_Up);
    EXPECT_EQ(form->PakkeriFilterGln(), c.Gln);
    EXPECT_EQ(Listed(form), c.Listed);
  }
  PalletStorePakkeriMode().Reset();
  PakkeriSource() = savedSource;
  OwnPakkeri() = savedOwn;
}

// The line a save puts into the pallets-in-store overview is the line
// "Oppdater" then shows.
TEST_F(PalleOversiktForm, TheLineAfterASaveIsTheLineAfterOppdater) {
  const std::int32_t a = Pallet(101, 40);
  const std::int32_t b = Pallet(102, 30);
  TPalleOversikt* o = OpenMenuScreen("", {});
  ASSERT_NE(o, nullptr);
  ASSERT_EQ(testsupport::LinesOf(*o->View, a), 1);
  ASSERT_TRUE(testsupport::ChangeFromLine<TPalleEdit>(*o->View, a, {{"ESpor", "T7"}}))
      << LastMessage();
  EXPECT_EQ(Stored_(a).Spor.get(), "T7");

  // Both lines are taken before the refresh, since the refresh replaces what the save put there.
  // The second pallet shows that the save left other lines alone.
  const std::string saved = testsupport::LineOf(*o->View, a);
  const std::string other = testsupport::LineOf(*o->View, b);
  QTest::mouseClick(o->BtnOppdater, Qt::LeftButton);
  Settle();
  EXPECT_EQ(testsupport::LinesOf(*o->View, a), 1);
  EXPECT_EQ(saved, testsupport::LineOf(*o->View, a));
  EXPECT_EQ(other, testsupport::LineOf(*o->View, b));
  // Two equal lines could both be out of date, so the new track must also be found in the text.
  EXPECT_NE(saved.find("T7"), std::string::npos) << saved;
}

}  // namespace

// Opened as the menu opens its windows, the overview shows first, painted
// with "Fetching list …" on its status line and no lines, and fetches its
// pallets then, sorted as ever; closed before its list came, it goes
// without harm and the next one gets its list.
TEST_F(PalleOversiktForm, AWindowTheMenuOpensShowsFirstThenItsListComes) {
  const std::int32_t a = Pallet(41, 40), b = Pallet(42, 20);
  // Created before the window, so that it is there to catch the first paint with its message and
  // number of lines.
  testsupport::FirstPaintOf<TPalleOversikt> first;
  TPalleOversikt* form = nullptr;
  {
    // Held in a block of its own, so the late fetching applies just to the window opened inside
    // it.
    TListAfterShow afterShow;
    form = OpenMenuScreen("LE", {});
  }
  ASSERT_NE(form, nullptr);
  // Waits for both steps: the fetch has to start, and then the lines have to finish coming in.
  ASSERT_TRUE(testsupport::WaitUntil([&] { return !form->FirstListPending() && !form->View->Receiving(); }));
  EXPECT_TRUE(first.Painted);
  EXPECT_EQ(first.Message, "Fetching list, waiting for the server …");
  EXPECT_EQ(first.Lines, 0);
  EXPECT_EQ(Listed(form), (std::set<std::int32_t>{a, b}));
  EXPECT_EQ(form->View->Cell(0, 2), "42") << "sorted by pallet number, highest first";
  EXPECT_TRUE(form->StatusBar->currentMessage().isEmpty());

  QPointer<TPalleOversikt> closed;
  {
    TListAfterShow afterShow;
    // Opened without settling, because handling the waiting events here would fetch the list
    // before the window could be closed.
    closed = OpenMenuScreen("LE", {}, false);
  }
  ASSERT_FALSE(closed.isNull());
  EXPECT_TRUE(closed->FirstListPending());
  closed->close();
  Settle();
  // QPointer turns null when the window is destroyed. Hidden or gone are both accepted, and the
  // lines are counted just when the window still exists.
  EXPECT_TRUE(closed.isNull() || !closed->isVisible());
  if (closed) {
    EXPECT_EQ(closed->View->LineCount(), 0) << "a window closed first fetches nothing";
  }

  TPalleOversikt* again = OpenMenuScreen("LE", {});
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(Listed(again), (std::set<std::int32_t>{a, b}));
}
