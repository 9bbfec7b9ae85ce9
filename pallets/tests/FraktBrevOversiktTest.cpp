// The waybill overview against a real StandInServer: the period it opens
// with, the week's waybills of a customer, printing with the EDI question,
// marking printed waybills as sent (their PDF "Sent", their orders then
// counting as gone), cancelling a waybill (its lines kept, its orders and
// pallets set back), unlocking by rights, e-mailing locked and unlocked
// waybills through the desktop mail program, "Sett leveres av", "Sett
// håndteres av" and the tools menu by rights, the removal of the send
// status, the details (also of a cancelled waybill, whose archived PDF is
// then named cancelled), the transport labels and the producers printout,
// each read back from its PDF.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "foundation/entity/LoginProfile.h"
#include "foundation/entity/MyList.h"
#include "foundation/entity/PackingHouses.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/Sscc.h"
#include "foundation/lib/WorkFolder.h"
#include "members/MedlemSearch.h"
#include "pallets/PalletScreens.h"
#include "pallets/labels/PalleLapp.h"
#include "pallets/tests/PrintFraktBrevFixture.h"
#include "pallets/waybill/FraktBrevOversikt.h"
#include "pallets/waybill/PrintFraktBrev.h"
#include "pallets/waybill/WaybillDispatch.h"
#include "records/archive/DocRecord.h"
#include "records/pallets/FraktbrevPrintLineRecord.h"
#include "testsupport/FakeMailProgram.h"
#include "testsupport/MessageDialogs.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/ViewLines.h"
#include "testsupport/Widgets.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/forms/VelgPakkeri.h"
#include "ui/grid/MyView.h"
#include "ui/print/Print.h"
#include "foundation/lib/MyString.h"

namespace {

using testsupport::Settle;

// Drives the overview screen against a real server. Tests store waybills, mostly through Made,
// show the screen with Open, act on it with Pick, PickAlso and Tool, and then read the records
// back, since the records Made returns are snapshots that go stale once the screen writes. Login
// rights and the sub-packer mode are process-wide globals, so what a test switches must be put
// back for the next one.
class FraktBrevOversiktTest : public PrintFraktBrevFixture {
 protected:
  // The rights are copied before a test body runs, so BeforeClose can restore them whatever the
  // test granted. Registering the screens is what lets Open ask for "TFraktBrevOversikt" by name.
  void AfterBind() override {
    PrintFraktBrevFixture::AfterBind();
    RegisterWaybillOverviewScreens();
    savedAccess_ = LoginProfile.Access;
  }
  // Forms are closed first, because an open overview still holds a pointer to the fixture's
  // waybill table.
  void BeforeClose() override {
    testsupport::CloseClientForms();
    LoginProfile.Access = savedAccess_;
    PakkeriMode() = false;
  }

  // A waybill of the buyer dated Day with one line of 100 boxes and a pallet
  // of 100 boxes on it, an order delivered on it.
  TFraktBrevRecord Made(std::int32_t Nr, std::int32_t Day, std::int32_t Buyer) {
    TFraktBrevRecord r{};
    waybills_.InitRecord(&r);
    r.FraktBrevNr = Nr;
    // The stored date carries a part of a day, so the period's whole-day limits meet a value
    // between two days: day 46000 is stored as 46000.4.
    r.Dato = Day + 0.4;
    r.BuyerFp = Buyer;
    r.BuyerName.set("Fruktkjeden AS");
    r.SupplierName.set("Brimvalden Fruktlager");
    // The waybill must be written before its line, pallet and order, which all link to it through
    // r.Header.RecNo.
    EXPECT_TRUE(waybills_.WriteRecord(&r));
    const std::int32_t line = AddLine(r.Header.RecNo, "1001", "Epler Aroma 6 kg", 6);
    const std::int32_t pallet = AddPallet(r.Header.RecNo, PalleTypeWood, 3);
    Load(pallet, line, 100, 6);
    {
      auto p = std::make_unique<TPalleRecord>();
      // The pallet is read back and rewritten rather than written anew, so what AddPallet and Load
      // stored on it is kept.
      EXPECT_TRUE(pallets_.ReadAndCheckLock(pallet, p.get()));
      // The sent date and the sender are filled so that a cancellation has something to clear. The
      // non-zero AsnMerke makes this pallet count when the send status is removed.
      p->DatoSendt = Day;
      p->SendtAv.set("admin");
      p->AsnMerke = 3;
      EXPECT_TRUE(pallets_.WriteRecord(p.get()));
    }
    {
      auto l = std::make_unique<TFraktbrevItemRecord>();
      EXPECT_TRUE(lines_.ReadAndCheckLock(line, l.get()));
      // The delivered count equals the 100 boxes of the line, which makes the waybill finished. A
      // test that needs an unfinished one lowers this figure, for example to 60.
      l->AntallLevert = 100;
      EXPECT_TRUE(lines_.WriteRecord(l.get()));
    }
    auto o = std::make_unique<TBestillingRecord>();
    orders_.InitRecord(o.get());
    // An order is tied to its waybill by three fields: the record, the number and the line.
    // Cancelling has to zero all three.
    o->FraktBrevFp = r.Header.RecNo;
    o->FraktBrevNr = Nr;
    o->FraktBrevLinjeFp = line;
    o->LevertDato = Day;
    EXPECT_TRUE(orders_.WriteRecord(o.get()));
    // Both maps are keyed by the waybill's record number, not by its printed number, so a test can
    // reach the order and pallet behind any waybill made here.
    order_[r.Header.RecNo] = o->Header.RecNo;
    pallet_[r.Header.RecNo] = pallet;
    return r;
  }

  TFraktBrevOversikt* Open(std::int32_t Customer, std::int32_t From, std::int32_t To) {
    // A zero argument means not given. Without a customer the list is not narrowed to one, and
    // without dates the screen uses its own period, which starts on the first of this month and so
    // includes waybills dated today.
    TScreenArgs a;
    a.Table = &waybills_;
    a.ViewType = 1002;
    a.ViewNo = 1;
    a.P2 = Customer;
    a.P3 = From;
    a.P4 = To;
    auto* form = dynamic_cast<TFraktBrevOversikt*>(OpenScreen("TFraktBrevOversikt", nullptr, a));
    // A fatal assertion cannot be used in a function that returns a value, so a failed cast is
    // only recorded here and null is returned. Callers assert on the result before using it.
    EXPECT_NE(form, nullptr) << "the screen is the waybill overview";
    Settle();
    return form;
  }
  static std::set<std::int32_t> Listed(TFraktBrevOversikt* Form) {
    // A set drops the order of the lines, so a test that cares about sorting must look at LineFp
    // itself.
    std::set<std::int32_t> out;
    for (std::int32_t i = 0; i < Form->View->LineCount(); ++i) out.insert(Form->View->LineFp(i));
    return out;
  }
  // Clicks the line of the record, as the user picks one line.
  static void Pick(TFraktBrevOversikt* Form, std::int32_t Fp) { testsupport::ClickLine(*Form->View, Fp); }
  // The click with Ctrl held adds to the selection, whereas the plain click of Pick starts a new
  // one. Pick therefore comes first when several waybills are wanted.
  static void PickAlso(TFraktBrevOversikt* Form, std::int32_t Fp) {
    testsupport::ClickLine(*Form->View, Fp, Qt::ControlModifier);
  }
  // Opens the tools menu with its button and chooses the item Name.
  static void Tool(TFraktBrevOversikt* Form, const char* Name) {
    QMenu* shown = nullptr;
    // The timer has to be queued before the button is clicked. It fires in whichever event loop
    // runs next: the menu's own if the click blocks until the menu closes, otherwise that of the
    // wait further down.
    QTimer::singleShot(0, [&] {
      shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (!shown) return;
      QAction* a = shown->findChild<QAction*>(Name);
      if (!a) {
        // A menu left open would keep the popup active and could hold up the click that opened it,
        // so it is closed when the item is not there.
        shown->close();
        return;
      }
      ASSERT_TRUE(a->isEnabled()) << Name;
      // The item is hit with a real mouse click at the centre of its rectangle, so it goes through
      // the menu as a user's choice does instead of triggering the action directly.
      QTest::mouseClick(shown, Qt::LeftButton, {}, shown->actionGeometry(a).center());
    });
    Form->BtnDiv->click();
    QTRY_VERIFY(shown != nullptr);
    Settle();
  }
  // Reads the waybill from the table again, so the checks see what was saved and not what the
  // screen or an earlier snapshot holds.
  TFraktBrevRecord StoredWaybill(std::int32_t Fp) { return Stored<TFraktBrevRecord>(waybills_, Fp); }
  // Edits a stored waybill between a read that checks the lock and the write back, so fields that
  // Edit does not touch keep their stored values. A failed read ends the helper before Edit runs.
  template <class F>
  void Change(std::int32_t Fp, F&& Edit) {
    auto w = std::make_unique<TFraktBrevRecord>();
    ASSERT_TRUE(waybills_.ReadAndCheckLock(Fp, w.get()));
    Edit(*w);
    ASSERT_TRUE(waybills_.WriteRecord(w.get()));
  }
  // The archive is searched by the waybill's record number together with this key. The table's own
  // key is used when it is positive, otherwise the fixed one.
  std::int32_t DocKey() const { return waybills_.DocKey > 0 ? waybills_.DocKey : 11206; }
  // The title of the first archived document of the waybill; empty when
  // none is filed.
  std::string ArchivedTitle(std::int32_t Fp) {
    std::int32_t docFp = 0;
    // A lookup that succeeds but gives no positive record number also counts as nothing filed, so
    // no document is read with an invalid number.
    if (!docIdx_.FindFirstDoc(Fp, DocKey(), docFp) || docFp <= 0) return {};
    return Stored<TDocRecord>(doc_, docFp).Tittel.get();
  }
  // The shown print previews (not the waybill printout's own window).
  static std::vector<TPrint*> Previews() {
    // Qt also lists top-level widgets that are hidden, so visibility is tested as well; a preview
    // that was closed but not yet destroyed is then not counted.
    std::vector<TPrint*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* p = dynamic_cast<TPrint*>(w); p && p->isVisible() && !dynamic_cast<TPrintFraktBrev*>(w))
        out.push_back(p);
    return out;
  }
  // The shown preview whose title begins with Title; null when none.
  static TPrint* PreviewTitled(const std::string& Title) {
    // Only the beginning of the title has to match, so a title with something added at its end is
    // found too. A test that wants the exact title compares it afterwards.
    for (TPrint* p : Previews())
      if (p->Title.rfind(Title, 0) == 0) return p;
    return nullptr;
  }
  // The text of a shown preview, through the PDF it saves.
  std::string PreviewText(TPrint* Shown, const std::string& Name) {
    // The file goes into the test's temporary folder. Two previews read in one test need different
    // names, or the second would be saved over the first.
    const std::string pdf = pdfDir_.filePath(QString::fromStdString(Name)).toStdString();
    EXPECT_TRUE(Shown->Document->SavePdf(QString::fromStdString(pdf)));
    return AllText(pdf);
  }
  // The tools menu as its button shows it: each named item and whether it
  // is enabled.
  static std::map<std::string, bool> ToolItems(TFraktBrevOversikt* Form) {
    std::map<std::string, bool> items;
    // Tells a menu that opened without named items from one that did not open at all, since the
    // map would be empty in both cases.
    bool seen = false;
    QTimer::singleShot(0, [&] {
      auto* shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (!shown) return;
      seen = true;
      // Actions without an object name, such as separators, are skipped. An item missing from the
      // map is therefore one the menu did not show, which differs from one shown but disabled.
      for (QAction* a : shown->actions())
        if (!a->objectName().isEmpty()) items[a->objectName().toStdString()] = a->isEnabled();
      shown->close();
    });
    Form->BtnDiv->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return seen; }, 5000)) << "the tools menu opens";
    Settle();
    return items;
  }

  QTemporaryDir pdfDir_;

  // The size has to equal that of LoginProfile.Access, since the two arrays are assigned to each
  // other whole.
  std::array<bool, 53> savedAccess_{};
  std::map<std::int32_t, std::int32_t> order_, pallet_;
};

TEST(WaybillOverviewPeriodTest, OpensOnThisMonthToTheYearsEndAndAtLeastSevenDays) {
  // A fixed day keeps the expected dates independent of when the test runs.
  const std::int32_t today = EncodeDayNumber(17, 12, 2026);
  struct Case {
    const char* Name;
    std::int32_t From, To, WantFrom, WantTo;
  };
  // The end of the period stays as given and only the start moves back. With only 3 December given
  // as the end, a start on the 1st would leave two days, so the period begins on 26 November. A
  // distance of exactly seven days is already long enough.
  const Case cases[] = {
      {"nothing given", 0, 0, EncodeDayNumber(1, 12, 2026), EncodeDayNumber(31, 12, 2026)},
      {"a week exactly", today - 7, today, today - 7, today},
      {"three days become seven", today - 3, today, today - 7, today},
      {"the same day", today, today, today - 7, today},
      {"a long period stays", today - 40, today, today - 40, today},
      {"only the end given", 0, EncodeDayNumber(3, 12, 2026), EncodeDayNumber(3, 12, 2026) - 7,
       EncodeDayNumber(3, 12, 2026)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // The function changes both dates in place, so it works on copies and the table of cases stays
    // constant.
    std::int32_t from = c.From, to = c.To;
    WaybillOverviewPeriod(today, from, to);
    EXPECT_EQ(from, c.WantFrom);
    EXPECT_EQ(to, c.WantTo);
  }
}

// A new user finds the week's waybills of a customer, prints one, marks it
// as sent and cancels another.
TEST_F(FraktBrevOversiktTest, TheWeeksWaybillsArePrintedMarkedSentAndCancelled) {
  const std::int32_t today = static_cast<std::int32_t>(DayNumberToday());
  const std::int32_t buyer = AddBuyer();
  // Two waybills belong in the list. The other two each fail a single condition: 9103 has the
  // right customer but is 30 days old, and 9104 is recent but belongs to another customer. A
  // filter that stops working thus shows up as one extra record.
  const TFraktBrevRecord printed = Made(9101, today - 1, buyer);
  const TFraktBrevRecord cancelled = Made(9102, today - 2, buyer);
  const TFraktBrevRecord old = Made(9103, today - 30, buyer);
  const TFraktBrevRecord other = Made(9104, today - 1, AddBuyer());

  // The period asked for is three days long and has to be widened to seven. Both expected waybills
  // would fit the narrow one as well, so the widening is checked on the date field.
  TFraktBrevOversikt* form = Open(buyer, today - 3, today);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->Date1->GetDayNumber(), today - 7) << "a period under a week starts a week back";
  EXPECT_EQ(Listed(form), (std::set<std::int32_t>{printed.Header.RecNo, cancelled.Header.RecNo}))
      << "the customer's waybills of the week";
  EXPECT_EQ(form->View->LineFp(0), cancelled.Header.RecNo) << "the highest number first";
  (void)old;
  (void)other;

  // Print: the preview of the waybill opens.
  Pick(form, printed.Header.RecNo);
  form->BtnPrintFraktBrev->click();
  Settle();
  // The click gives back no window, so the printout is looked for among the visible top-level
  // widgets.
  TPrintFraktBrev* preview = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* p = dynamic_cast<TPrintFraktBrev*>(w); p && p->isVisible()) preview = p;
  ASSERT_NE(preview, nullptr) << "the printout is shown";
  EXPECT_EQ(preview->FraktBrev.FraktBrevNr, 9101);
  preview->close();
  Settle();

  // Mark as sent: asked once, locked, its PDF "Sent" filed; its order now
  // counts as gone.
  bool gone = true, accounted = false;
  // The flag starts as true, so the expectation after the call holds only if the call really set
  // it to false.
  ASSERT_TRUE(orders_.GetLockState(order_[printed.Header.RecNo], gone, accounted));
  EXPECT_FALSE(gone) << "not before the waybill is sent";
  {
    // The answerer replies to message boxes and collects their texts while it is in scope. The
    // block keeps its answer from reaching later steps.
    testsupport::MessageAnswerer yes(mrYes);
    form->BtnMarkAsSent->click();
    Settle();
    ASSERT_FALSE(yes.texts.empty());
    EXPECT_EQ(yes.texts.back(), "Mark 1 items as sent");
  }
  const TFraktBrevRecord sent = StoredWaybill(printed.Header.RecNo);
  EXPECT_EQ(sent.Sendt, 1);
  EXPECT_EQ(sent.FraktbrevSendt, 1);
  EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(
      LocalPath("FRAKTBREV\\" + FraktBrevPdfFileName(9101, "Fruktkjeden AS", "Sent")))))
      << "the PDF marked Sent";
  // The test has not touched the order in between. Its state changes because the waybill it is
  // linked to is now sent.
  ASSERT_TRUE(orders_.GetLockState(order_[printed.Header.RecNo], gone, accounted));
  EXPECT_TRUE(gone) << "its order is on a sent waybill";
  std::int32_t row = -1;
  // The row is looked up by record instead of being assumed, so the check does not depend on where
  // the waybill stands in the list.
  ASSERT_TRUE(form->View->FindFp(printed.Header.RecNo, row));
  EXPECT_EQ(TrimText(form->View->Cell(row, 4)), "1") << "the line shows the saved waybill";

  // Cancel another through the tools menu (needs right 49 or 50).
  LoginProfile.Access[49] = true;
  Pick(form, cancelled.Header.RecNo);
  {
    testsupport::MessageAnswerer yes(mrYes);
    Tool(form, "MenuAnnuler");
    ASSERT_FALSE(yes.texts.empty());
    EXPECT_EQ(yes.texts.front(), "Cancel the consignment note and set back orders and pallets");
  }
  const TFraktBrevRecord c = StoredWaybill(cancelled.Header.RecNo);
  EXPECT_EQ(c.Annulert, 1);
  // The former lines are kept as text inside the waybill record, so they stay readable after the
  // orders and pallets have been unlinked.
  const std::string lines(c.AnnulertLinjer);
  EXPECT_NE(lines.find("Epler Aroma 6 kg"), std::string::npos) << lines;
  const auto o = Stored<TBestillingRecord>(orders_, order_[cancelled.Header.RecNo]);
  EXPECT_EQ(o.FraktBrevFp, 0);
  EXPECT_EQ(o.FraktBrevNr, 0);
  EXPECT_EQ(o.FraktBrevLinjeFp, 0);
  const auto p = Stored<TPalleRecord>(pallets_, pallet_[cancelled.Header.RecNo]);
  EXPECT_EQ(p.FraktBrevFp, 0);
  EXPECT_DOUBLE_EQ(p.DatoSendt, 0);
  EXPECT_EQ(p.SendtAv.get(), "");
  // The counter-check that cancelling reached only the pallets of the chosen waybill and not those
  // of its neighbour.
  const auto kept = Stored<TPalleRecord>(pallets_, pallet_[printed.Header.RecNo]);
  EXPECT_EQ(kept.FraktBrevFp, printed.Header.RecNo) << "the other waybill's pallet stays";

  // Cancelling it again changes nothing.
  {
    testsupport::MessageAnswerer yes(mrYes);
    Tool(form, "MenuAnnuler");
    // The waybill is still selected, and the usual question still comes first. Only after Yes is
    // the waybill found to be cancelled already, hence two texts.
    ASSERT_EQ(yes.texts.size(), 2u);
    EXPECT_EQ(yes.texts[1], "The consignment note is already canselled");
  }
}

TEST_F(FraktBrevOversiktTest, PrintingAnEdiWaybillWithoutDespatchAdviceAsksFirst) {
  const std::int32_t today = static_cast<std::int32_t>(DayNumberToday());
  TFraktBrevRecord r = Made(9201, today, AddBuyer());
  {
    auto w = std::make_unique<TFraktBrevRecord>();
    ASSERT_TRUE(waybills_.ReadAndCheckLock(r.Header.RecNo, w.get()));
    // An EDI type is set while AsnDato is left alone. That combination, EDI without a despatch
    // advice, is what brings up the question.
    w->EdiType = 2;
    ASSERT_TRUE(waybills_.WriteRecord(w.get()));
  }
  TFraktBrevOversikt* form = Open(0, 0, 0);
  ASSERT_NE(form, nullptr);
  Pick(form, r.Header.RecNo);
  // Counts the waybill printout's own windows, which the fixture's Previews leaves out on purpose.
  auto previews = [] {
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (dynamic_cast<TPrintFraktBrev*>(w) && w->isVisible()) ++n;
    return n;
  };
  {
    testsupport::MessageAnswerer no(mrNo);
    form->BtnPrintFraktBrev->click();
    Settle();
    ASSERT_EQ(no.texts.size(), 1u);
    EXPECT_EQ(no.texts[0], "EDI confirmation missing, continue to print ?");
  }
  EXPECT_EQ(previews(), 0) << "No prints nothing";
  {
    testsupport::MessageAnswerer yes(mrYes);
    form->BtnPrintFraktBrev->click();
    Settle();
  }
  EXPECT_EQ(previews(), 1);
}

TEST_F(FraktBrevOversiktTest, UnlockingNeedsItsRightsAndAnAcceptedAdviceTheSecond) {
  const std::int32_t today = static_cast<std::int32_t>(DayNumberToday());
  const std::int32_t buyer = AddBuyer();
  TFraktBrevRecord open = Made(9301, today, buyer);
  TFraktBrevRecord locked = Made(9302, today, buyer);
  TFraktBrevRecord edi = Made(9303, today, buyer);
  // Both waybills are locked and differ only in AsnDato. Zero means that no advice stands in the
  // way, while a date makes the second right necessary. The waybill 9301 is left unlocked.
  for (auto [fp, asn] : {std::pair{locked.Header.RecNo, 0.0}, std::pair{edi.Header.RecNo, 46000.0}}) {
    auto w = std::make_unique<TFraktBrevRecord>();
    ASSERT_TRUE(waybills_.ReadAndCheckLock(fp, w.get()));
    w->Sendt = 1;
    w->AsnDato = asn;
    ASSERT_TRUE(waybills_.WriteRecord(w.get()));
  }
  TFraktBrevOversikt* form = Open(buyer, 0, 0);
  ASSERT_NE(form, nullptr);
  struct Case {
    const char* Name;
    std::int32_t Fp;
    bool Right49, Right50;
    std::vector<std::string> Asked;
    bool Unlocked;
  };
  // The order of the cases matters because they share the stored waybills. The refusals come first
  // and leave the locks in place, and the last two cases remove them for good. If the case with
  // right 49 ran before the one without it, the latter would meet a waybill that is no longer
  // locked.
  const Case cases[] = {
      {"never locked", open.Header.RecNo, true, false, {"Is not locked"}, false},
      {"advice accepted, no right 50", edi.Header.RecNo, true, false,
       {"EDI consignment sent, you can not unlock"}, false},
      {"locked, no right 49", locked.Header.RecNo, false, true, {"You can not unlock consignment"}, false},
      {"locked, right 49", locked.Header.RecNo, true, false, {"Unlock consignment ?"}, true},
      {"advice accepted, both rights", edi.Header.RecNo, true, true,
       {"EDI consignment sent, do you really want to unlock", "Unlock consignment ?"}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Either right is enough to enable the menu item, so it can be clicked in each of these cases.
    // The finer rules are applied after the click and are seen in the messages.
    LoginProfile.Access[49] = c.Right49;
    LoginProfile.Access[50] = c.Right50;
    Pick(form, c.Fp);
    testsupport::MessageAnswerer yes(mrYes);
    Tool(form, "MenuLaasOpp");
    // The whole list is compared, so an additional question or a changed order fails as well. Only
    // the EDI waybill with both rights is asked about twice.
    EXPECT_EQ(yes.texts, c.Asked);
    const TFraktBrevRecord w = StoredWaybill(c.Fp);
    // Sendt ends at 0 for a waybill that was unlocked and for the one never locked. After a
    // refusal it stays at 1.
    EXPECT_EQ(w.Sendt, c.Unlocked ? 0 : (c.Fp == open.Header.RecNo ? 0 : 1));
    EXPECT_EQ(w.LaastOpp, c.Unlocked ? 1 : 0);
  }
}

TEST_F(FraktBrevOversiktTest, EmailAttachesLockedWaybillsAndAsksToLockTheOthers) {
  const std::int32_t today = static_cast<std::int32_t>(DayNumberToday());
  const std::int32_t buyer = AddBuyer();
  TFraktBrevRecord locked = Made(9401, today, buyer);
  TFraktBrevRecord a = Made(9402, today, buyer);
  TFraktBrevRecord b = Made(9403, today, buyer);
  {
    auto w = std::make_unique<TFraktBrevRecord>();
    ASSERT_TRUE(waybills_.ReadAndCheckLock(locked.Header.RecNo, w.get()));
    w->Sendt = 1;
    ASSERT_TRUE(waybills_.WriteRecord(w.get()));
  }
  // This name begins the subject of the mail, as in "Brimvalden Fraktbrev 9401".
  OwnPakkeri().Name = "Brimvalden";
  testsupport::FakeMailProgram mail;
  mail.Install();
  TFraktBrevOversikt* form = Open(buyer, 0, 0);
  ASSERT_NE(form, nullptr);

  auto attachments = [&] {
    std::vector<std::string> out;
    // Attachments are recognised among the program's arguments by their ending and reduced to the
    // bare file name, so the folder does not matter to the comparison.
    for (const std::string& arg : mail.Arguments())
      if (arg.size() > 4 && arg.substr(arg.size() - 4) == ".pdf") out.push_back(QFileInfo(QString::fromStdString(arg)).fileName().toStdString());
    return out;
  };
  auto subject = [&] {
    const auto args = mail.Arguments();
    // The subject is the argument that follows the switch. Stopping one short of the end keeps the
    // access to the next argument inside the list.
    for (std::size_t i = 0; i + 1 < args.size(); ++i)
      if (args[i] == "--subject") return args[i + 1];
    return std::string();
  };

  // One locked waybill: nothing asked, its PDF from TMP attached.
  Pick(form, locked.Header.RecNo);
  {
    testsupport::MessageAnswerer yes(mrYes);
    form->BtnEmailFraktBrev->click();
    Settle();
    // The text after the check is evaluated only when the check fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(yes.texts.empty()) << yes.texts.front();
  }
  // The mail program's run is waited for, since its arguments can be read only once it has
  // recorded them.
  QTRY_VERIFY(mail.Ran());
  EXPECT_EQ(attachments(), (std::vector<std::string>{"9401.pdf"}));
  EXPECT_EQ(subject(), "Brimvalden Fraktbrev 9401");
  EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(LocalPath("TMP\\9401.pdf"))));

  struct Case {
    const char* Name;
    std::int32_t Answer;
    bool Mailed;
    std::vector<std::string> Files;
    int Locked;
  };
  // Abort and No leave both waybills unlocked, so the next round starts from the same state. Yes
  // locks them and has to come last.
  const Case cases[] = {
      {"Abort sends nothing", mrAbort, false, {}, 0},
      {"No attaches neither", mrNo, false, {}, 0},
      {"Yes locks and attaches both", mrYes, true, {"9402.pdf", "9403.pdf"}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Removes what an earlier mail recorded, so that the checks on the mail program speak of this
    // round alone.
    QFile::remove(mail.folder.filePath("args.bin"));
    Pick(form, a.Header.RecNo);
    PickAlso(form, b.Header.RecNo);
    ASSERT_EQ(form->View->SelectedCount(), 2);
    testsupport::MessageAnswerer answer(c.Answer);
    form->BtnEmailFraktBrev->click();
    Settle();
    ASSERT_EQ(answer.texts.size(), 1u);
    // The waybills are named with the highest number first, as the list shows them, although 9402
    // was clicked before 9403.
    EXPECT_EQ(answer.texts[0], "2 consignment notes are not finished (sendt)\r\nLock consignment note 9403,9402")
        << "in the order of the list";
    if (c.Mailed) {
      QTRY_VERIFY(mail.Ran());
      std::vector<std::string> files = attachments();
      // The order of the attachments is not part of what is checked, so it is evened out before
      // the comparison.
      std::sort(files.begin(), files.end());
      EXPECT_EQ(files, c.Files);
    } else {
      EXPECT_FALSE(mail.Ran());
    }
    EXPECT_EQ(StoredWaybill(a.Header.RecNo).Sendt, c.Locked);
    EXPECT_EQ(StoredWaybill(b.Header.RecNo).Sendt, c.Locked);
  }
  // Locking through e-mail files a PDF too, but with "Email-locked" in its name where marking as
  // sent uses "Sent".
  EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(
      LocalPath("FRAKTBREV\\" + FraktBrevPdfFileName(9402, "Fruktkjeden AS", "Email-locked")))));
}

TEST_F(FraktBrevOversiktTest, SetDeliveredByCountsEdiWaybillsAndRemovingSendStatusResetsPallets) {
  const std::int32_t today = static_cast<std::int32_t>(DayNumberToday());
  const std::int32_t buyer = AddBuyer();
  std::vector<std::int32_t> fps;
  for (std::int32_t nr : {9501, 9502, 9503}) fps.push_back(Made(nr, today, buyer).Header.RecNo);
  {
    auto w = std::make_unique<TFraktBrevRecord>();
    // The third waybill gets an EDI type, an advice date and a sender. The type is what keeps its
    // supplier from being changed, and the other two are what removing the send status must clear.
    ASSERT_TRUE(waybills_.ReadAndCheckLock(fps[2], w.get()));
    w->EdiType = 1;
    w->AsnDato = 46000;
    w->AsnSendtAv.set("admin");
    ASSERT_TRUE(waybills_.WriteRecord(w.get()));
  }
  // Three more reported pallets on the EDI waybill: four in all.
  for (int i = 0; i < 3; ++i) {
    const std::int32_t p = AddPallet(fps[2], PalleTypeWood, 3);
    auto r = std::make_unique<TPalleRecord>();
    ASSERT_TRUE(pallets_.ReadAndCheckLock(p, r.get()));
    // A value other than the 3 that Made uses shows that the reset is not tied to one particular
    // mark.
    r->AsnMerke = 5;
    ASSERT_TRUE(pallets_.WriteRecord(r.get()));
  }
  // The mode, the staff login and right 33 together open up the choice of packing house. They are
  // set before the screen opens, because its combo box is checked straight afterwards.
  PakkeriMode() = true;
  LoginProfile.StaffLogin = true;
  LoginProfile.SubPacker = false;
  LoginProfile.Access[33] = true;
  // The source of packing houses is a global that BeforeClose does not restore, so the test keeps
  // a copy and puts it back itself.
  const TPakkeriSource savedSource = PakkeriSource();
  PakkeriSource().List = [] { return std::vector<TPakkeri>{{"Brimvalden", 7080000000017}, {"Sørlager", 7080000000024}}; };
  // The number comes back through the reference, and the result tells whether the name was known.
  // Only "Sørlager" gets a number here, so a stored number of that house shows that the chosen
  // name was looked up.
  PakkeriSource().FindGLN = [](const std::string& Name, std::int64_t& Gln) {
    Gln = Name == "Sørlager" ? 7080000000024 : 0;
    return Gln != 0;
  };
  TFraktBrevOversikt* form = Open(buyer, 0, 0);
  ASSERT_NE(form, nullptr);
  // In Qt isHidden tells whether the widget itself was hidden, so the check does not depend on
  // whether its window is on the screen.
  EXPECT_FALSE(form->ComboPakkeri->isHidden()) << "staff choose a packing house in that mode";
  Pick(form, fps[0]);
  PickAlso(form, fps[1]);
  PickAlso(form, fps[2]);
  std::string told;
  // The replies to the chooser and to the message are prepared before the menu item is clicked,
  // because both dialogs are modal and would otherwise wait for a user.
  testsupport::WhenModal<TVelgPakkeri>([](TVelgPakkeri* d) {
    d->ComboPakkeri->setCurrentIndex(d->ComboPakkeri->findText("Sørlager"));
    d->BtnOK->click();
  });
  testsupport::AnswerMessage(mrOk, &told);
  Tool(form, "MenuLeveresAv");
  // Three waybills were selected and one is an EDI waybill, so one is reported as left out and the
  // other two are changed.
  EXPECT_EQ(told, "1 records can not be changed because they are EDI consignments");
  EXPECT_EQ(StoredWaybill(fps[0]).SupplierName.get(), "Sørlager");
  EXPECT_EQ(StoredWaybill(fps[0]).SupplierGln, 7080000000024);
  EXPECT_EQ(StoredWaybill(fps[1]).SupplierGln, 7080000000024);
  EXPECT_EQ(StoredWaybill(fps[2]).SupplierName.get(), "Brimvalden Fruktlager") << "the EDI waybill stays";

  // The support user removes the send status of the EDI waybill.
  const std::string savedCode = ViewDeveloperUserCode();
  // The support user is whoever's code equals this setting, so the logged-in user is made that
  // person for one step. The old code is put back right after.
  SetViewDeveloperUserCode(TrimText(CurrentUser.Code.get()));
  Pick(form, fps[2]);
  {
    testsupport::MessageAnswerer yes(mrYes);
    Tool(form, "MenuFjernSendStatus");
    ASSERT_EQ(yes.texts.size(), 2u);
    // One pallet comes from Made and three were added above: 1 + 3 = 4. The first text is the
    // question, the second this result.
    EXPECT_EQ(yes.texts[1], "4 Pallets reset");
  }
  SetViewDeveloperUserCode(savedCode);
  EXPECT_DOUBLE_EQ(StoredWaybill(fps[2]).AsnDato, 0);
  EXPECT_EQ(StoredWaybill(fps[2]).AsnSendtAv.get(), "");
  EXPECT_EQ(Stored<TPalleRecord>(pallets_, pallet_[fps[2]]).AsnMerke, 0);
  PakkeriSource() = savedSource;
}

TEST_F(FraktBrevOversiktTest, TheDispatchButtonsSayWhenTheOperationIsMissing) {
  const std::int32_t today = static_cast<std::int32_t>(DayNumberToday());
  TFraktBrevRecord r = Made(9601, today, AddBuyer());
  const TWaybillDispatch saved = WaybillDispatch();
  // Empties every dispatch operation, so a button finds nothing to call and has to tell the user
  // so.
  WaybillDispatch() = {};
  TFraktBrevOversikt* form = Open(0, 0, 0);
  ASSERT_NE(form, nullptr);
  Pick(form, r.Header.RecNo);
  std::string told;
  testsupport::AnswerMessage(mrOk, &told);
  form->BtnEDIOrdreSeddel->click();
  Settle();
  EXPECT_EQ(told, "Not available in this installation yet");
  std::int32_t called = 0;
  // The replacement notes which waybill it was given and then calls Saved, as an operation that
  // has stored its work would. The count starts at 0, so a button that calls nothing fails the
  // check.
  WaybillDispatch().ReportPalletPool = [&](QWidget*, TdBFraktBrev&, std::int32_t Fp, const std::function<void()>& Saved) {
    called = Fp;
    Saved();
  };
  form->BtnPallePool->click();
  Settle();
  EXPECT_EQ(called, r.Header.RecNo);
  // The replacement refers to a local variable of this test, so it must not stay in the global
  // after the test has ended.
  WaybillDispatch() = saved;
}

TEST_F(FraktBrevOversiktTest, TheProducersPrintoutListsEachPalletsLines) {
  const std::int32_t today = static_cast<std::int32_t>(DayNumberToday());
  TFraktBrevRecord r = Made(9701, today, AddBuyer());
  // A grower's line in boxes on the first pallet; a one-crate pallet whose
  // line shows its crate instead of its unit.
  auto growersLine = [&](std::int32_t Pallet, std::int32_t Boxes, const char* Item, const char* Unit,
                         std::int32_t Delivery, const char* Grower) {
    // Writes a pallet line straight into the table, with the unit, the delivery number and the
    // grower that the printout has to show.
    TPalleItemRecord pl{};
    palletLines_.InitRecord(&pl);
    pl.PalleFp = Pallet;
    pl.Antall = Boxes;
    pl.KgPrEnhet = 6;
    pl.VareNavn.set(Item);
    pl.Enhet.set(Unit);
    pl.LevNr = Delivery;
    pl.MedlemNavn.set(Grower);
    EXPECT_TRUE(palletLines_.WriteRecord(&pl));
  };
  growersLine(pallet_[r.Header.RecNo], 17, "Plommer Opal", "kasse", 302, "Berg Ola");
  const std::int32_t crate = AddPallet(r.Header.RecNo, PalleTypeBox, 3);
  {
    auto p = std::make_unique<TPalleRecord>();
    ASSERT_TRUE(pallets_.ReadAndCheckLock(crate, p.get()));
    // The crate number is what the printout should give for this pallet: "Box 2" appears in place
    // of the unit "kolli" on its line, while the wooden pallet's line keeps "kasse".
    p->KasseNr = 2;
    ASSERT_TRUE(pallets_.WriteRecord(p.get()));
  }
  growersLine(crate, 12, "Pærer Conference", "kolli", 301, "Aasen Kari");
  TFraktBrevOversikt* form = Open(0, 0, 0);
  ASSERT_NE(form, nullptr);
  Pick(form, r.Header.RecNo);
  form->BtnVisProdusenter->click();
  Settle();
  TPrint* shown = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* p = dynamic_cast<TPrint*>(w); p && p->isVisible() && p->Title == "Consignment letter 9701") shown = p;
  ASSERT_NE(shown, nullptr) << "the printout is shown";
  QTemporaryDir dir;
  const std::string pdf = dir.filePath("producers.pdf").toStdString();
  ASSERT_TRUE(shown->Document->SavePdf(QString::fromStdString(pdf)));
  const std::string text = AllText(pdf);
  EXPECT_TRUE(pdftest::Has(text, "OVERSIKT PALLER - PRODUSENTER")) << text;
  EXPECT_TRUE(pdftest::Has(text, "Fruktkjeden AS")) << text;
  // The pallet's number is not chosen by the test, so it is read from the store before being
  // looked for in the text.
  const auto pallet = Stored<TPalleRecord>(pallets_, pallet_[r.Header.RecNo]);
  EXPECT_TRUE(pdftest::Has(text, std::to_string(pallet.PalleNr))) << text;
  EXPECT_TRUE(pdftest::Has(text, "100")) << text;
  for (const char* part : {"Plommer Opal", "17", "kasse", "302", "Berg Ola", "Pærer Conference", "12", "Box 2",
                           "301", "Aasen Kari"})
    EXPECT_TRUE(pdftest::Has(text, part)) << part << "\n" << text;
  EXPECT_FALSE(pdftest::Has(text, "kolli")) << "a one-crate pallet shows its crate";
  EXPECT_TRUE(pdftest::Has(text, std::to_string(Stored<TPalleRecord>(pallets_, crate).PalleNr))) << text;
}

// A new user opens the overview as the menu does, chooses the customer in
// the member search, types the first day of the week and refreshes: the
// customer's waybills of the week. Marking two as sent names the unfinished
// one in one question, and No marks neither; the printed one alone is
// marked, its PDF filed; another is cancelled with its orders and pallets
// set back.
TEST_F(FraktBrevOversiktTest, ANewUserFindsTheWeeksWaybillsMarksAPrintedOneSentAndCancelsAnother) {
  // Clicking the customer field opens the member search, which has to be installed before that can
  // work.
  InstallMedlemSearch();
  const std::int32_t today = static_cast<std::int32_t>(DayNumberToday());
  const std::int32_t buyer = AddBuyer();
  const TFraktBrevRecord printed = Made(9811, today - 1, buyer);
  const TFraktBrevRecord unfinished = Made(9812, today - 2, buyer);
  const TFraktBrevRecord cancelled = Made(9813, today - 3, buyer);
  const TFraktBrevRecord older = Made(9814, today - 20, buyer);
  const TFraktBrevRecord others = Made(9815, today - 1, AddBuyer());
  {
    TStrFpList lines;
    // Made does not hand out the record number of its line, so the line is found through the list
    // of the waybill's lines, which must hold exactly one.
    ASSERT_TRUE(lines_.RequestList(FraktbrevItemView::LinesOfWaybill, FraktbrevItemView::LinesFormat, 1,
                                   unfinished.Header.RecNo, 0, 0, "", lines));
    ASSERT_EQ(lines.Count(), 1);
    auto l = std::make_unique<TFraktbrevItemRecord>();
    ASSERT_TRUE(lines_.ReadAndCheckLock(lines.GetFp(0), l.get()));
    // With 60 of 100 boxes delivered the waybill is unfinished, which is what the question about
    // marking it as sent depends on.
    l->AntallLevert = 60;
    ASSERT_TRUE(lines_.WriteRecord(l.get()));
  }

  // No customer and no dates are passed, unlike in Open with a customer, so both have to come from
  // what the user enters.
  TScreenArgs a;
  a.Table = &waybills_;
  a.ViewType = 1002;
  a.ViewNo = 1;
  auto* form = dynamic_cast<TFraktBrevOversikt*>(OpenScreen("TFraktBrevOversikt", nullptr, a));
  ASSERT_NE(form, nullptr);
  Settle();
  // Prepared before the click, since the search is modal. It picks the customer by record number,
  // because both buyers may appear under the same name.
  testsupport::WhenModal<TMedlemSearch>([buyer](TMedlemSearch* s) {
    testsupport::ClickLine(*s->View, buyer);
    s->BtnSelect->click();
  });
  QTest::mouseClick(form->EMedlem, Qt::LeftButton);
  Settle();
  ASSERT_EQ(form->CustomerFp(), buyer);
  EXPECT_NE(form->EMedlem->GetStr().find("Fruktkjeden AS"), std::string::npos) << form->EMedlem->GetStr();
  // The start is typed as text, as a user would do. It lies at least a week before the end, so the
  // minimum length does not move it.
  testsupport::TypeOver(form->Date1, DateText(true, true, today - 7));
  QTest::mouseClick(form->BtnUpdate, Qt::LeftButton);
  Settle();
  EXPECT_EQ(Listed(form), (std::set<std::int32_t>{printed.Header.RecNo, unfinished.Header.RecNo,
                                                  cancelled.Header.RecNo}))
      << "the customer's waybills of the week";
  (void)older;
  (void)others;

  // The printout of the first.
  Pick(form, printed.Header.RecNo);
  QTest::mouseClick(form->BtnPrintFraktBrev, Qt::LeftButton);
  Settle();
  TPrintFraktBrev* preview = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* p = dynamic_cast<TPrintFraktBrev*>(w); p && p->isVisible()) preview = p;
  ASSERT_NE(preview, nullptr) << "the printout is shown";
  EXPECT_EQ(preview->FraktBrev.FraktBrevNr, 9811);
  preview->close();
  Settle();

  // Two marked: the unfinished one is named; No marks neither.
  PickAlso(form, unfinished.Header.RecNo);
  {
    // The printed waybill is still selected from the step before, so together with the Ctrl-click
    // there are two. One No must hold for both, including the finished one.
    testsupport::MessageAnswerer no(mrNo);
    QTest::mouseClick(form->BtnMarkAsSent, Qt::LeftButton);
    Settle();
    ASSERT_EQ(no.texts.size(), 1u) << "one question for the selection";
    EXPECT_NE(no.texts[0].find("9812"), std::string::npos) << no.texts[0];
    EXPECT_EQ(no.texts[0].find("9811"), std::string::npos) << "the finished one is not named";
    EXPECT_NE(no.texts[0].find("to mark as sent"), std::string::npos) << no.texts[0];
  }
  EXPECT_EQ(StoredWaybill(printed.Header.RecNo).Sendt, 0);
  EXPECT_EQ(StoredWaybill(unfinished.Header.RecNo).Sendt, 0);
  // An empty title means that nothing was filed, so the refusal left no PDF behind either.
  EXPECT_EQ(ArchivedTitle(printed.Header.RecNo), "");

  // The printed one alone.
  Pick(form, printed.Header.RecNo);
  {
    testsupport::MessageAnswerer yes(mrYes);
    QTest::mouseClick(form->BtnMarkAsSent, Qt::LeftButton);
    Settle();
    // The complete list is compared: a finished waybill brings up this one question and none about
    // missing boxes.
    EXPECT_EQ(yes.texts, (std::vector<std::string>{"Mark 1 items as sent"}));
  }
  EXPECT_EQ(StoredWaybill(printed.Header.RecNo).Sendt, 1);
  EXPECT_EQ(StoredWaybill(printed.Header.RecNo).FraktbrevSendt, 1);
  EXPECT_EQ(StoredWaybill(unfinished.Header.RecNo).Sendt, 0);
  EXPECT_EQ(ArchivedTitle(printed.Header.RecNo), "FraktBrev_9811 Fruktkjeden AS (Sent)");

  // Another cancelled through the tools menu.
  LoginProfile.Access[50] = true;
  // Right 50 is granted here where the first test grants right 49. Either one opens up the
  // cancellation.
  Pick(form, cancelled.Header.RecNo);
  {
    testsupport::MessageAnswerer yes(mrYes);
    Tool(form, "MenuAnnuler");
  }
  const TFraktBrevRecord c = StoredWaybill(cancelled.Header.RecNo);
  EXPECT_EQ(c.Annulert, 1);
  EXPECT_EQ(Stored<TBestillingRecord>(orders_, order_[cancelled.Header.RecNo]).FraktBrevFp, 0);
  EXPECT_EQ(Stored<TPalleRecord>(pallets_, pallet_[cancelled.Header.RecNo]).FraktBrevFp, 0);
  EXPECT_EQ(StoredWaybill(printed.Header.RecNo).Annulert, 0);
}

// "Detaljer" shows what each line ordered against what its pallets
// delivered and the waybill's pallets. A sent waybill that is cancelled has
// its archived PDF named cancelled, and its details are titled cancelled
// and end with the lines it had.
TEST_F(FraktBrevOversiktTest, DetailsAndTheArchiveShowACancelledWaybillAsCancelled) {
  const std::int32_t today = static_cast<std::int32_t>(DayNumberToday());
  const TFraktBrevRecord r = Made(9901, today, AddBuyer());
  const std::string palletNr = std::to_string(Stored<TPalleRecord>(pallets_, pallet_[r.Header.RecNo]).PalleNr);
  TFraktBrevOversikt* form = Open(0, 0, 0);
  ASSERT_NE(form, nullptr);
  Pick(form, r.Header.RecNo);
  QTest::mouseClick(form->BtnPrintDetaljer, Qt::LeftButton);
  Settle();
  TPrint* shown = PreviewTitled("Fraktbrev 9901");
  ASSERT_NE(shown, nullptr) << "the details are shown";
  // The search accepted any title with this beginning, so the full title is compared to rule out
  // an added remark.
  EXPECT_EQ(shown->Title, "Fraktbrev 9901") << "finished: not marked incomplete";
  std::string text = PreviewText(shown, "details.pdf");
  for (const char* part : {"OVERSIKT BESTILLT - LEVERT", "Fruktkjeden AS", "Epler Aroma 6 kg", "DELIVERED",
                           "PALLEOVERSIKT"})
    EXPECT_TRUE(pdftest::Has(text, part)) << part << "\n" << text;
  // The marker must be present before the text is cut at it, since substr throws when given the
  // position of a failed search.
  ASSERT_NE(text.find("PALLEOVERSIKT"), std::string::npos);
  // The item's name also stands in the part about ordered and delivered boxes. Only the text from
  // the pallet heading onwards can tell whether the pallet list names it.
  std::string pallets = text.substr(text.find("PALLEOVERSIKT"));
  EXPECT_TRUE(pdftest::Has(pallets, palletNr)) << pallets;
  EXPECT_FALSE(pdftest::Has(pallets, "Epler Aroma")) << "the pallet list names no lines";
  shown->close();
  Settle();

  {
    testsupport::MessageAnswerer yes(mrYes);
    QTest::mouseClick(form->BtnMarkAsSent, Qt::LeftButton);
    Settle();
  }
  // The title is kept so that the check after the cancellation can show that the same title was
  // extended and not replaced.
  const std::string filed = ArchivedTitle(r.Header.RecNo);
  ASSERT_EQ(filed, "FraktBrev_9901 Fruktkjeden AS (Sent)");

  LoginProfile.Access[50] = true;
  {
    testsupport::MessageAnswerer yes(mrYes);
    Tool(form, "MenuAnnuler");
  }
  ASSERT_EQ(StoredWaybill(r.Header.RecNo).Annulert, 1);
  EXPECT_EQ(ArchivedTitle(r.Header.RecNo), filed + " CANCELLED");

  Pick(form, r.Header.RecNo);
  QTest::mouseClick(form->BtnPrintDetaljer, Qt::LeftButton);
  Settle();
  shown = PreviewTitled("ANNULLED 9901");
  ASSERT_NE(shown, nullptr) << "the details of the cancelled waybill are shown";
  text = PreviewText(shown, "cancelled.pdf");
  ASSERT_NE(text.find("PALLEOVERSIKT"), std::string::npos) << text;
  pallets = text.substr(text.find("PALLEOVERSIKT"));
  // The pallets and orders have been unlinked by now, so the item can only come from the lines
  // kept in the waybill. Before the cancellation the same part of the printout did not contain it.
  EXPECT_TRUE(pdftest::Has(pallets, "Epler Aroma 6 kg")) << "the lines it had\n" << pallets;
  EXPECT_TRUE(pdftest::Has(pallets, "1001")) << pallets;
}

// "Transportlapp" of a waybill not yet complete asks first; No prints
// nothing, Yes shows the labels of every pallet of every line, each SSCC
// readable, with the load id of a ZADO waybill.
TEST_F(FraktBrevOversiktTest, TransportLabelsOfEveryPalletFollowTheUnfinishedQuestion) {
  {
    TPrint print;
    LabelLayout l;
    l.Desc = "Palleetikett";
    l.Width = 100;
    l.Height = 150;
    // The label's size has to be stored before the labels are printed. The print object is needed
    // only for this and ends with the block.
    print.SetLabelSetup(PalletLabelSetupNr, l, true);
  }
  const TFraktBrevRecord r = TwoLines();
  Change(r.Header.RecNo, [](TFraktBrevRecord& w) {
    w.EdiType = 4;
    w.LoadId.set("LOAD-77");
  });
  // The cast drops the time of day. With a day of 46000 the request is 45999 to 46001, which the
  // screen widens to begin at 45994, so the waybill is inside either way.
  const std::int32_t day = static_cast<std::int32_t>(r.Dato);
  TFraktBrevOversikt* form = Open(0, day - 1, day + 1);
  ASSERT_NE(form, nullptr);
  Pick(form, r.Header.RecNo);
  {
    testsupport::MessageAnswerer no(mrNo);
    QTest::mouseClick(form->BtnPrintTrnasportLapp, Qt::LeftButton);
    Settle();
    ASSERT_EQ(no.texts.size(), 1u);
    EXPECT_NE(no.texts[0].find("Continue to print transport labels"), std::string::npos) << no.texts[0];
  }
  EXPECT_TRUE(Previews().empty()) << "No prints nothing";
  {
    testsupport::MessageAnswerer yes(mrYes);
    QTest::mouseClick(form->BtnPrintTrnasportLapp, Qt::LeftButton);
    Settle();
  }
  const std::vector<TPrint*> shown = Previews();
  ASSERT_EQ(shown.size(), 1u) << "the labels are shown";
  const std::string pdf = pdfDir_.filePath("labels.pdf").toStdString();
  ASSERT_TRUE(shown[0]->Document->SavePdf(QString::fromStdString(pdf)));
  // Three pallets with two copies each give six pages. The loop below reads exactly these,
  // counting from 1.
  ASSERT_EQ(pdftest::PdfPages(pdf), 6) << "three pallets, each label twice";
  std::string codes;
  for (int page = 1; page <= 6; ++page) {
    // The line break keeps the codes of neighbouring pages from running together into a false
    // match.
    codes += pdftest::ReadBarcodes(pdf, page) + "\n";
    const std::string text = pdftest::PdfText(pdf, page);
    for (const char* part : {"LoadID", "LOAD-77", "5120", "Fruktkjeden AS", "Brimvalden Fruktlager"})
      EXPECT_TRUE(pdftest::Has(text, part)) << page << " " << part << "\n" << text;
  }
  int pallets = 0;
  // The pallets are found by trying the first 20 record numbers and keeping those that belong to
  // this waybill. The count after the loop fails if any of the three lies outside that range.
  for (std::int32_t fp = 1; fp <= 20; ++fp) {
    TPalleRecord p{};
    if (!pallets_.GetRecord(fp, &p) || p.FraktBrevFp != r.Header.RecNo) continue;
    ++pallets;
    // In GS1 codes "00" announces an SSCC, so it stands before the number in the barcode. Each
    // pallet's code must be read twice, once for each copy.
    EXPECT_EQ(pdftest::CountOf(codes, "00" + BuildSscc(p.Gs1Prefix, p.PalleNr)), 2) << fp << "\n" << codes;
  }
  EXPECT_EQ(pallets, 3);
}

// The tools menu follows the sub-packer mode, the login and the rights;
// "Sett håndteres av" changes the handling packing house of every selected
// waybill, EDI waybills too.
TEST_F(FraktBrevOversiktTest, TheToolsMenuFollowsTheRightsAndSetHandledByChangesEveryWaybill) {
  const std::int32_t today = static_cast<std::int32_t>(DayNumberToday());
  const std::int32_t buyer = AddBuyer();
  std::vector<std::int32_t> fps;
  for (std::int32_t nr : {9911, 9912, 9913}) fps.push_back(Made(nr, today, buyer).Header.RecNo);
  Change(fps[2], [](TFraktBrevRecord& w) { w.EdiType = 1; });
  const TPakkeriSource savedSource = PakkeriSource();
  PakkeriSource().List = [] {
    return std::vector<TPakkeri>{{"Brimvalden", 7080000000017}, {"Sørlager", 7080000000024}};
  };
  PakkeriSource().FindGLN = [](const std::string& Name, std::int64_t& Gln) {
    Gln = Name == "Sørlager" ? 7080000000024 : 0;
    return Gln != 0;
  };
  const std::string savedCode = ViewDeveloperUserCode();
  TFraktBrevOversikt* form = Open(buyer, 0, 0);
  ASSERT_NE(form, nullptr);
  Pick(form, fps[0]);

  struct Case {
    const char* Name;
    bool Mode, PackingHouse, Right33, Right49, Right50, Support;
    // The exact menu expected: an item left out must not be shown, and one with false must be
    // shown but disabled.
    std::map<std::string, bool> Items;
  };
  // Right 49 or 50 enables cancelling and unlocking. The two packing house items appear only in
  // sub-packer mode, are disabled without right 33 and are absent for a packing house's own login.
  // Removing the send status appears for the support user alone.
  const Case cases[] = {
      {"no rights", false, false, false, false, false, false,
       {{"MenuAnnuler", false}, {"MenuLaasOpp", false}}},
      {"right 50", false, false, false, false, true, false, {{"MenuAnnuler", true}, {"MenuLaasOpp", true}}},
      {"sub-packer mode without right 33", true, false, false, true, false, false,
       {{"MenuAnnuler", true}, {"MenuLaasOpp", true}, {"MenuLeveresAv", false}, {"MenuHaandteresAv", false}}},
      {"sub-packer mode with right 33", true, false, true, false, false, false,
       {{"MenuAnnuler", false}, {"MenuLaasOpp", false}, {"MenuLeveresAv", true}, {"MenuHaandteresAv", true}}},
      {"a packing house's login", true, true, true, false, false, false,
       {{"MenuAnnuler", false}, {"MenuLaasOpp", false}}},
      {"the support user", false, false, false, true, false, true,
       {{"MenuAnnuler", true}, {"MenuLaasOpp", true}, {"MenuFjernSendStatus", true}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    PakkeriMode() = c.Mode;
    LoginProfile.SubPacker = c.PackingHouse;
    LoginProfile.Access[33] = c.Right33;
    LoginProfile.Access[49] = c.Right49;
    LoginProfile.Access[50] = c.Right50;
    // A code that is not the logged-in user's makes the cases without support independent of the
    // setting found before the test.
    SetViewDeveloperUserCode(c.Support ? TrimText(CurrentUser.Code.get()) : std::string("support-x"));
    // The screen is not reopened between the cases, so this also shows that the menu follows the
    // rights as they are when the button is clicked.
    EXPECT_EQ(ToolItems(form), c.Items);
  }
  SetViewDeveloperUserCode(savedCode);

  // The last case left the mode and right 33 switched off, so what the next step needs is set
  // again.
  PakkeriMode() = true;
  LoginProfile.SubPacker = false;
  LoginProfile.Access[33] = true;
  Pick(form, fps[0]);
  PickAlso(form, fps[1]);
  PickAlso(form, fps[2]);
  bool nothingChosen = false;
  testsupport::WhenModal<TVelgPakkeri>([&nothingChosen](TVelgPakkeri* d) {
    // Read before the choice is made, as it is the state in which the chooser opened that matters.
    nothingChosen = d->ComboPakkeri->currentText().isEmpty();
    d->ComboPakkeri->setCurrentIndex(d->ComboPakkeri->findText("Sørlager"));
    d->BtnOK->click();
  });
  {
    testsupport::MessageAnswerer told(mrOk);
    Tool(form, "MenuHaandteresAv");
    // An EDI waybill is among the three, and unlike when setting who delivers, no message about it
    // may appear.
    EXPECT_TRUE(told.texts.empty()) << "EDI waybills are not kept from it: " << told.texts.front();
  }
  EXPECT_TRUE(nothingChosen) << "the chooser opens with nothing chosen";
  for (const std::int32_t fp : fps) {
    const TFraktBrevRecord w = StoredWaybill(fp);
    // The number is the one looked up for the chosen name, so both fields must agree on the same
    // packing house.
    EXPECT_EQ(w.PakkeriGln, 7080000000024) << fp;
    EXPECT_EQ(w.PakkeriNavn.get(), "Sørlager") << fp;
    EXPECT_EQ(w.SupplierName.get(), "Brimvalden Fruktlager") << "who delivers stays";
  }
  PakkeriSource() = savedSource;
}

}  // namespace
