// The invoice overview and the sum views against a real stand-in: the
// period, customer and sum label; credit notes with their negated lines,
// the credited invoice's mark and the lines invoiced again; a cancelled
// credit note's lines deleted; locking files the PDF once; the tools leave
// locked and sent invoices alone; mailing counts the unlocked ones; the
// sums per account and per customer and the invoices behind a line.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>

#include <algorithm>
#include <array>
#include <memory>
#include <cmath>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/HookSlot.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyTime.h"
#include "foundation/net/dBLink.h"
#include "members/MyMedlem.h"
#include "orders/BestillingOversikt.h"
#include "orders/MyBestilling.h"
#include "orders/MyFaktura.h"
#include "orders/invoice/FakturaEdit.h"
#include "orders/invoice/FakturaEditScreens.h"
#include "orders/invoice/FakturaOversikt.h"
#include "orders/invoice/FakturaSumViews.h"
#include "records/orders/BestillingRecord.h"
#include "records/orders/FakturaRecord.h"
#include "products/MyVare.h"
#include "records/shell/ServerFunctions.h"
#include "records/shell/SystemConfigRecord.h"
#include "foundation/lib/Clock.h"
#include "testsupport/AdminSession.h"
#include "testsupport/MessageDialogs.h"
#include "testsupport/PdfTools.h"
#include "testsupport/PrintingSystem.h"
#include "testsupport/SaveDialog.h"
#include "testsupport/SmtpTestServer.h"
#include "testsupport/ViewLines.h"
#include "testsupport/Widgets.h"
#include "ui/forms/Myedits.h"
#include "ui/print/Print.h"
#include "ui/print/PrintDialogs.h"
#include "ui/grid/MyView.h"

using namespace pdftest;

namespace {

using testsupport::Settle;

// Clicks Button and gives the window of records it opened (null: none).
TdBForm* OpenedByClick(TMyBitBtn* Button) {
  // The windows open before the click are noted, and the first one not among them is the result.
  // This works only for a window that opens during the click itself, not for one opened later from
  // the event loop.
  const std::vector<TdBForm*> before = testsupport::OpenWindows<TdBForm>();
  Button->click();
  for (TdBForm* w : testsupport::OpenWindows<TdBForm>())
    if (std::find(before.begin(), before.end(), w) == before.end()) return w;
  return nullptr;
}

// Unlike a fixture with ready data, this one starts with no invoices or orders of its own; each
// test writes what it needs and refers to it by the record numbers it gets back.
class InvoiceOverview : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    UseTable(dBMedlem, medlem_);
    UseTable(dBVare, vare_);
    UseTable(dBBestilling, bestilling_);
    UseTable(dBFaktura, faktura_);
  }

  // The edit screens must be registered for the test that opens a credit note in its real form;
  // the other credit note tests put a hook in its place.
  void AfterBind() override {
    InstallPrintDialogs();
    RegisterFakturaEditScreens();
  }

  // The hooks are shared by the whole process and may hold lambdas that refer to local variables
  // of the test just ended. They are emptied before the session is taken down, so that nothing
  // calls into variables that no longer exist.
  void TearDown() override {
    TdbView::SetPrintUi(nullptr);
    FakturaOpenCreditNote().Set(nullptr);
    FakturaChooseReinvoice().Set(nullptr);
    FakturaArchivePdf().Set(nullptr);
    FakturaAskSentReceived().Set(nullptr);
    TdBFaktura::EditFormMaker().Reset();
    AdminSession::TearDown();
  }

  // Tests fill this by position: {5, 7, 1000, 250, 0, true} is invoice 5 for customer record 7,
  // net 1000, VAT 250, dated today and locked. Moving a field would change the meaning of those
  // lists, often without a compile error.
  struct TInv {
    std::int32_t Nr;
    std::int32_t CustomerFp;
    double Net, Vat;
    std::int32_t Day = 0;  // 0: today
    bool Locked = false;
    bool Paid = false;
    std::int32_t Sent = 0;
    // The customer's number, kept apart from CustomerFp, which is the customer's record number;
    // the sum per customer shows the one and keys its lines by the other.
    std::int32_t CustomerNo = 0;
  };

  // Day 0 means today, so a test that leaves it out lands inside the period of Open. Paid becomes
  // today's day number, since the record holds a date and not a flag.
  std::int32_t AddInvoice(const TInv& t) {
    TFakturaRecord f{};
    f.Header.Flags = 1;
    f.FakturaNr = t.Nr;
    f.KundeFp = t.CustomerFp;
    f.KundeNr = t.CustomerNo;
    f.KundeNavn.set("Kunde " + std::to_string(t.CustomerFp));
    f.Netto = t.Net;
    f.Mva = t.Vat;
    f.Total = t.Net + t.Vat;
    f.FakturaDato = t.Day ? t.Day : TodayDayNumber();
    f.Laast = t.Locked ? 1 : 0;
    f.Betalt = t.Paid ? TodayDayNumber() : 0;
    f.Sendt = t.Sent;
    EXPECT_TRUE(link_->WriteRecord(faktura_.TableNo, &f, sizeof f, kWriteEndEdit));
    return f.Header.RecNo;
  }

  // Also filled by position. Owned marks a line that was made by the invoicing itself, such as a
  // fee; it is copied to a credit note but never offered for invoicing again.
  struct TLine {
    std::int32_t InvoiceFp;
    double Packed;
    double Amount;
    bool Owned = false;
    std::int32_t ItemFp = 0;
    const char* Text = "Eple";
    double Vat = 25;
  };

  std::int32_t AddLine(const TLine& t) {
    TBestillingRecord o{};
    o.Header.Flags = 1;
    o.FakturaFp = t.InvoiceFp;
    // The same number goes on every line, whatever invoice it belongs to. OrdersOn looks at
    // FakturaFp alone, so tests must not find lines by this field.
    o.FakturaNr = 5;
    o.AntallPakket = t.Packed;
    o.Antall = t.Packed;
    o.Kg = t.Packed * 10;
    // The amount is given directly and no price is set, so quantity and amount need not fit
    // together.
    o.Belop = t.Amount;
    o.MvaProsent = t.Vat;
    o.VareFp = t.ItemFp;
    o.VareTekst.set(t.Text);
    o.Enhet.set("kasse");
    // The text a re-invoiced order must keep below the line that is added to its note.
    o.Anmerkning.set("first note");
    o.FraFakturering = t.Owned ? 1 : 0;
    o.LevertDato = TodayDayNumber();
    EXPECT_TRUE(link_->WriteRecord(bestilling_.TableNo, &o, sizeof o, kWriteEndEdit));
    return o.Header.RecNo;
  }

  std::int32_t AddItem(const char* Account) {
    TVareRecord v{};
    v.Header.Flags = 1;
    v.Navn.set("Vare");
    v.Konto.set(Account);
    EXPECT_TRUE(link_->WriteRecord(vare_.TableNo, &v, sizeof v, kWriteEndEdit));
    return v.Header.RecNo;
  }

  // The later day comes first in the constructor, then the earlier one. The period runs from ten
  // days ago to tomorrow, so an invoice dated today - 40 falls outside it.
  TFakturaOversikt* Open(std::int32_t MemberFp = 0) {
    const std::int32_t d = TodayDayNumber();
    return new TFakturaOversikt(nullptr, &faktura_, 1, d + 1, d - 10, MemberFp);
  }

  // Tests name records, and the line is looked up here, since the sorting decides where a record
  // stands. A record that is not in the view fails the test but returns only from this function,
  // with the later records left unselected.
  static void Select(TView& V, const std::vector<std::int32_t>& Fps) {
    V.UnselectAll();
    for (std::int32_t fp : Fps) {
      std::int32_t line = -1;
      ASSERT_TRUE(V.FindFp(fp, line)) << fp;
      V.AddToSelection(line);
    }
  }

  // Orders (active) on an invoice.
  std::vector<TBestillingRecord> OrdersOn(std::int32_t InvoiceFp) {
    std::vector<TBestillingRecord> out;
    // Only record numbers 1 to 40 are looked at, so a test that writes more orders than that has
    // to raise the limit.
    for (std::int32_t fp = 1; fp <= 40; ++fp) {
      TBestillingRecord o{};
      if (!link_->ReadRecord(bestilling_.TableNo, fp, 0, &o, sizeof o)) continue;
      // Counts a record only when it is active and carries the number it was read by. InvoiceFp 0
      // gives the orders on no invoice.
      if ((o.Header.Flags & 1) && o.Header.RecNo == fp && o.FakturaFp == InvoiceFp) out.push_back(o);
    }
    return out;
  }

  // The credit note's edit form stood in for: its events kept.
  struct TOpened {
    TFakturaRecord Record{};
    std::function<void(const TFakturaRecord&)> Saved, Cancelled;
    // Lets a test prove that the form was asked for exactly once.
    int Count = 0;
  };
  // Opened is held by reference and must outlive each call of the hook. No window is made; the
  // test plays the user by calling Saved or Cancelled itself.
  void CatchCreditNoteForm(TOpened& Opened) {
    FakturaOpenCreditNote().Set([&Opened](QWidget*, const TFakturaRecord& R,
                                          std::function<void(const TFakturaRecord&)> S,
                                          std::function<void(const TFakturaRecord&)> C) -> QWidget* {
      Opened.Record = R;
      Opened.Saved = std::move(S);
      Opened.Cancelled = std::move(C);
      ++Opened.Count;
      return nullptr;
    });
  }

  TdBMedlem medlem_{nullptr};
  TdBVare vare_{nullptr};
  TdBBestilling bestilling_{nullptr};
  TdBFaktura faktura_{nullptr};
};

TEST_F(InvoiceOverview, ListsThePeriodAndCustomerAndSumsInvoicedAndOutstanding) {
  const std::int32_t today = TodayDayNumber();
  const std::int32_t a = AddInvoice({1, 7, 1000, 250, today - 2});
  const std::int32_t b = AddInvoice({2, 7, 400, 100, today, false, true});
  AddInvoice({3, 8, 2000, 500, today - 1});
  AddInvoice({4, 7, 99, 0, today - 40});  // before the period

  auto* form = Open();
  TView& v = *form->View;
  ASSERT_EQ(v.LineCount(), 3);
  // Newest first.
  EXPECT_EQ(v.LineFp(0), b);
  EXPECT_EQ(v.LineFp(2), a);
  EXPECT_EQ(form->ListFilter(), "|0");
  EXPECT_EQ(form->View->PrintLayouts, "WE");
  EXPECT_FALSE(form->AllowAdd);
  EXPECT_EQ(form->windowTitle().toStdString(), "Invoice overview");
  // The paid invoice counts in Invoiced only.
  EXPECT_EQ(form->LSum->text().toStdString(),
            "Invoiced " + FloatGroupedText(0, 1250 + 500 + 2500) + ", Outstanding " +
                FloatGroupedText(0, 1250 + 2500));

  // For customer 7 invoices 1 and 2 are left: 3 belongs to customer 8 and 4 is older than the
  // period.
  auto* one = Open(7);
  EXPECT_EQ(one->View->LineCount(), 2);
  EXPECT_EQ(one->MemberFp(), 7);
}

TEST_F(InvoiceOverview, ThePeriodDefaultsToThePreviousMonthsFirstDay) {
  // January is tested because the month before lies in the previous year: 15 January 2026 must
  // give 1 December 2025.
  for (const auto& [y, m, fy, fm] : std::vector<std::array<int, 4>>{{2026, 1, 2025, 12}, {2026, 3, 2026, 2}}) {
    // The values are copied into the lambda by name, as structured bindings cannot be captured
    // directly before C++20, and the clock is read after the capture is made.
    SetClock([y = y, m = m] { return EncodeDateValue(y, m, 15) + 0.5; });
    // Two zero dates ask for the default period, which ends today. The sum view below has another
    // default: it starts on the first day of the current month.
    auto* form = new TFakturaOversikt(nullptr, &faktura_, 1, 0, 0, 0);
    EXPECT_EQ(form->Date1->GetDayNumber(), static_cast<std::int32_t>(EncodeDateValue(fy, fm, 1)));
    EXPECT_EQ(form->Date2->GetDayNumber(), static_cast<std::int32_t>(EncodeDateValue(y, m, 15)));
    auto* sums = new TFakturaOversiktSumKonto(nullptr, &faktura_, 1001, 0, 0);
    EXPECT_EQ(sums->Date1->GetDayNumber(), static_cast<std::int32_t>(EncodeDateValue(y, m, 1)));
  }
  // The fixture does not put the clock back, so the test must.
  SetClock(nullptr);
}

TEST_F(InvoiceOverview, ACreditNoteNegatesTheInvoiceAndItsLinesAndInvoicesChosenLinesAgain) {
  const std::int32_t inv = AddInvoice({5, 7, 1000, 250, 0, true});
  // The three lines take different ways. The ordinary one is copied and may be invoiced again, the
  // one with quantity 0 is a candidate but gets no copy, and the fee is copied but is no
  // candidate.
  const std::int32_t ordinary = AddLine({inv, 10, 800});
  const std::int32_t zero = AddLine({inv, 0, 0});
  const std::int32_t owned = AddLine({inv, 2, 200, true, 0, "**Gebyr**"});
  (void)zero;

  auto* form = Open();
  Select(*form->View, {inv});
  TOpened opened;
  CatchCreditNoteForm(opened);
  const TKreditNotaContext ctx = form->MakeCreditNote();
  ASSERT_EQ(opened.Count, 1);
  ASSERT_GT(ctx.CreditNoteFp, 0);

  // The credit note as written: negated sums, the credited invoice named.
  const auto k = Stored<TFakturaRecord>(faktura_, ctx.CreditNoteFp);
  EXPECT_DOUBLE_EQ(k.Netto, -1000);
  EXPECT_DOUBLE_EQ(k.Mva, -250);
  EXPECT_DOUBLE_EQ(k.Total, -1250);
  EXPECT_EQ(k.KreditertFakturaNr, 5);
  EXPECT_EQ(k.KreditertFakturaFp, inv);
  // The credit note starts unlocked although the invoice it credits is locked.
  EXPECT_EQ(k.Laast, 0);
  // Finding the text at position 0 makes this a test of the beginning only; what follows the comma
  // is left open.
  EXPECT_EQ(std::string(k.Anmerk.get()).rfind("CREDIT invoice 5, ", 0), 0u);
  EXPECT_TRUE(IsKreditnota(k));

  // Lines with a packed quantity are copied negated; the empty line is not.
  const auto copies = OrdersOn(ctx.CreditNoteFp);
  ASSERT_EQ(copies.size(), 2u);
  for (const auto& c : copies) {
    EXPECT_LT(c.AntallPakket, 0);
    EXPECT_DOUBLE_EQ(c.Antall, c.AntallPakket);
    EXPECT_LT(c.Kg, 0);
    EXPECT_LT(c.Belop, 0);
    // CopyOf is looked up by the record number of the copy, not of the original order.
    EXPECT_GT(ctx.CopyOf.count(c.Header.RecNo), 0u);
  }
  // Only ordinary orders may be invoiced again.
  EXPECT_EQ(ctx.Candidates, std::to_string(ordinary) + "," + std::to_string(zero));
  EXPECT_EQ(OrdersOn(inv).size(), 3u);

  // Saved: the credited invoice is marked; the copied ordinary order is
  // offered and invoiced again as a free order.
  std::vector<TReinvoiceItem> offered;
  FakturaChooseReinvoice().Set([&](QWidget*, const std::string& Caption, std::vector<TReinvoiceItem>& Items) {
    EXPECT_EQ(Caption, "Credit 5");
    offered = Items;
    return true;
  });
  // The stored credit note with a number of its own stands for what the edit form would hand over
  // on saving; that number must turn up on the credited invoice and in the note of the new order.
  TFakturaRecord saved = k;
  saved.FakturaNr = 77;
  opened.Saved(saved);
  // One is offered out of two candidates, since the line with quantity 0 has no copy on the credit
  // note.
  ASSERT_EQ(offered.size(), 1u);
  EXPECT_EQ(offered[0].OrderFp, ordinary);
  EXPECT_EQ(offered[0].Text, "10 kasse Eple");
  const auto credited = Stored<TFakturaRecord>(faktura_, inv);
  EXPECT_EQ(credited.KreditnotaNr, 77);
  EXPECT_EQ(credited.KreditertDato, TodayDayNumber());
  const auto free = OrdersOn(0);
  ASSERT_EQ(free.size(), 1u);
  // The new order has the original quantity of 10, not the -10 of the copy, and no invoice number
  // or invoicing day, so it can be invoiced as any other order.
  EXPECT_DOUBLE_EQ(free[0].AntallPakket, 10);
  EXPECT_EQ(free[0].FakturaNr, 0);
  EXPECT_EQ(free[0].FakturertDag, 0);
  EXPECT_EQ(std::string(free[0].Anmerkning.get()),
            "Re-Invoiced from credit 77, orginally on invoice  5\r\nfirst note");
  // The credited orders stay where they were.
  EXPECT_EQ(Stored<TBestillingRecord>(bestilling_, ordinary).FakturaFp, inv);
  EXPECT_EQ(Stored<TBestillingRecord>(bestilling_, owned).FakturaFp, inv);
}

// "Kreditnota" clicked on a locked invoice makes the credit note and opens
// it in its edit form.
TEST_F(InvoiceOverview, ClickingKreditnotaOnALockedInvoiceMakesTheCreditNote) {
  const std::int32_t inv = AddInvoice({21, 7, 1000, 250, 0, true});
  AddLine({inv, 10, 1000});
  auto* form = Open();
  form->show();
  Settle();
  Select(*form->View, {inv});
  ASSERT_TRUE(form->BntKreditNota->isEnabled());
  QTest::mouseClick(form->BntKreditNota, Qt::LeftButton);
  Settle();
  // The credit note as stored: the invoice negated and named.
  std::int32_t creditFp = 0;
  // A click gives no context back, so the credit note is sought among the five record numbers
  // after the invoice, by its pointer to the invoice. The loop ends at the first match.
  for (std::int32_t fp = inv + 1; fp <= inv + 5 && creditFp == 0; ++fp) {
    TFakturaRecord k{};
    if (link_->ReadRecord(faktura_.TableNo, fp, 0, &k, sizeof k) && k.KreditertFakturaFp == inv)
      creditFp = fp;
  }
  ASSERT_GT(creditFp, 0) << "no credit note was made";
  const auto k = Stored<TFakturaRecord>(faktura_, creditFp);
  EXPECT_DOUBLE_EQ(k.Total, -1250);
  EXPECT_EQ(k.KreditertFakturaNr, 21);
  EXPECT_EQ(OrdersOn(creditFp).size(), 1u);
  // Its edit form is open on it.
  const auto edits = testsupport::OpenWindows<TFakturaEdit>();
  ASSERT_EQ(edits.size(), 1u);
  EXPECT_NE(edits[0]->windowTitle().toStdString().find("CREDIT"), std::string::npos)
      << edits[0]->windowTitle().toStdString();
  // A read-only overview keeps the button's tag and switches it off.
  EXPECT_EQ(form->BntKreditNota->Tag(), 1019);
}

// Every button of the overview, clicked with one unlocked invoice selected,
// reaches its own handler.
TEST_F(InvoiceOverview, EveryButtonReachesItsHandler) {
  const std::int32_t inv = AddInvoice({31, 7, 400, 100});
  AddLine({inv, 4, 400});
  // The login profile is global. The two rights are needed only while the overview is built and
  // are put back straight after, before any ASSERT could leave the test and pass them on.
  const bool wasStaff = LoginProfile.StaffLogin, hadRight = LoginProfile.Access[37];
  LoginProfile.StaffLogin = true;
  LoginProfile.Access[37] = true;
  auto* form = Open();
  LoginProfile.StaffLogin = wasStaff;
  LoginProfile.Access[37] = hadRight;
  form->show();
  Settle();
  int askedDates = 0;
  FakturaAskSentReceived().Set([&askedDates](QWidget*, std::int32_t, bool&, std::int32_t&, bool&,
                                             std::int32_t&) {
    // Returning false acts as a cancelled dialog, so the test sees that the question was reached
    // while no dates are stored.
    ++askedDates;
    return false;
  });
  TOpened opened;
  CatchCreditNoteForm(opened);
  // Counts visible top-level windows with exactly this title; hidden ones left by earlier clicks
  // do not count.
  const auto windowsTitled = [](const std::string& Title) {
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && w->windowTitle().toStdString() == Title) ++n;
    return n;
  };
  // Each button is paired with a sign that only its own handler gives: a window, a hook that was
  // called, or the last message shown. Buttons are looked up by object name, so renaming one
  // breaks its case.
  const struct {
    const char* Button;
    std::function<bool(const std::vector<std::string>& Dialogs)> Reached;
  } cases[] = {
      {"BtnVisBestilling", [&](const auto&) { return windowsTitled("Orders for 31") == 1; }},
      {"BtnEmail", [](const auto& d) { return !d.empty() && d.back() == "No invoices are locked"; }},
      {"BtnPrint", [](const auto&) { return testsupport::OpenWindows<TPrint>().size() == 1; }},
      {"BtnExport", [](const auto& d) { return !d.empty() && d.back() == "Invoice not lockd"; }},
      {"BtnSetDate", [&](const auto&) { return askedDates == 1; }},
      {"BtnTransferAccounting",
       [this](const auto&) { return MessageShown("Transfer invoice to accounting"); }},
      {"BntKreditNota", [&](const auto&) { return opened.Count == 1; }},
      {"BtnLock", [](const auto& d) { return !d.empty() && d.back() == "Lock 1 invoices"; }},
      // Without "NO" in the organisation number no EDI invoice is made.
      {"BtnEDIOrdreSeddel",
       [](const auto& d) { return !d.empty() && d.back().find("NO prefix missing") == 0; }},
      {"BtnDiv", [form](const auto&) { return form->DivMenu->isVisible(); }},
      {"BtnSendFiles",
       [this](const auto&) { return MessageShown("Export are not setup in System Config"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Button);
    // Selected anew for each button, so that no case depends on what the previous handler did to
    // the selection.
    Select(*form->View, {inv});
    auto* button = form->findChild<TMyBitBtn*>(c.Button);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isVisible() && button->isEnabled());
    // Made anew in each round, so its texts hold only the messages of this button. Both this and
    // the session's own answers say no, which keeps the handlers from carrying out their work on
    // the invoice.
    testsupport::MessageAnswerer no(mrNo);
    ui_.Answers = {mrNo};
    QTest::mouseClick(button, Qt::LeftButton);
    Settle();
    EXPECT_TRUE(c.Reached(no.texts)) << (no.texts.empty() ? LastMessage() : no.texts.back());
    // An open popup menu would take the mouse click meant for the next button.
    form->DivMenu->hide();
  }
  EXPECT_EQ(Stored<TFakturaRecord>(faktura_, inv).Laast, 0);
  for (TPrint* p : testsupport::OpenWindows<TPrint>()) delete p;
}

TEST_F(InvoiceOverview, CancellingANewCreditNoteDeletesItsLines) {
  const std::int32_t inv = AddInvoice({6, 7, 500, 125});
  AddLine({inv, 3, 300});
  AddLine({inv, 2, 200});
  auto* form = Open();
  Select(*form->View, {inv});
  TOpened opened;
  CatchCreditNoteForm(opened);
  const TKreditNotaContext ctx = form->MakeCreditNote();
  ASSERT_EQ(OrdersOn(ctx.CreditNoteFp).size(), 2u);
  // Stands for the user leaving the edit form without saving. The copied lines were already stored
  // when the form opened, so cancelling has to delete them.
  opened.Cancelled(opened.Record);
  EXPECT_TRUE(OrdersOn(ctx.CreditNoteFp).empty());
  // The credited invoice keeps its lines and no mark.
  EXPECT_EQ(OrdersOn(inv).size(), 2u);
  EXPECT_EQ(Stored<TFakturaRecord>(faktura_, inv).KreditnotaNr, 0);
}

TEST_F(InvoiceOverview, CreditingOnlyInvoicingLinesOffersNothingAndLeavesTheInvoiceUnmarked) {
  const std::int32_t inv = AddInvoice({8, 7, 100, 25});
  AddLine({inv, 1, 100, true});
  auto* form = Open();
  Select(*form->View, {inv});
  TOpened opened;
  CatchCreditNoteForm(opened);
  const TKreditNotaContext ctx = form->MakeCreditNote();
  EXPECT_EQ(OrdersOn(ctx.CreditNoteFp).size(), 1u);
  bool asked = false;
  FakturaChooseReinvoice().Set([&](QWidget*, const std::string&, std::vector<TReinvoiceItem>&) {
    asked = true;
    return true;
  });
  TFakturaRecord saved = opened.Record;
  // The saved record must carry the record number of the stored credit note, as that is how its
  // lines are found.
  saved.Header.RecNo = ctx.CreditNoteFp;
  opened.Saved(saved);
  // The single line comes from the invoicing, so there is no candidate: the question is skipped
  // and the credited invoice gets no credit note number.
  EXPECT_FALSE(asked);
  EXPECT_EQ(Stored<TFakturaRecord>(faktura_, inv).KreditnotaNr, 0);
}

TEST_F(InvoiceOverview, LockingFilesThePdfOnlyForInvoicesNotLockedBefore) {
  const std::int32_t open = AddInvoice({11, 7, 100, 25});
  const std::int32_t locked = AddInvoice({12, 7, 200, 50, 0, true});
  std::vector<std::int32_t> filed;
  FakturaArchivePdf().Set([&](QWidget*, const TFakturaRecord& R) {
    filed.push_back(R.FakturaNr);
    return false;  // a failed filing does not stop the locking
  });
  auto* form = Open();
  Select(*form->View, {open, locked});
  testsupport::MessageAnswerer yes(mrYes);
  form->BtnLock->click();
  // Only invoice 11 is filed; 12 was locked before, and filing it again would archive a second
  // PDF.
  EXPECT_EQ(filed, std::vector<std::int32_t>{11});
  EXPECT_EQ(Stored<TFakturaRecord>(faktura_, open).Laast, 1);
  EXPECT_EQ(Stored<TFakturaRecord>(faktura_, locked).Laast, 1);
  ASSERT_FALSE(yes.texts.empty());
  // The question counts everything selected, also the invoice that is locked already.
  EXPECT_EQ(yes.texts[0], "Lock 2 invoices");
}

TEST_F(InvoiceOverview, TheKidToolLeavesLockedAndSentInvoicesAndCountsThem) {
  const std::int32_t plain = AddInvoice({21, 7, 100, 25, 0, false, false, 0, 1234});
  const std::int32_t locked = AddInvoice({22, 7, 100, 25, 0, true, false, 0, 1234});
  const std::int32_t sent = AddInvoice({23, 7, 100, 25, 0, false, false, TodayDayNumber(), 1234});
  auto* form = Open();
  Select(*form->View, {plain, locked, sent});
  testsupport::MessageAnswerer yes(mrYes);
  // The action is triggered directly, so the menu need not be opened.
  QAction* updateKid = form->DivMenu->findChild<QAction*>("ActUpdateKid");
  ASSERT_NE(updateKid, nullptr);
  updateKid->trigger();
  EXPECT_FALSE(std::string(Stored<TFakturaRecord>(faktura_, plain).Kid.get()).empty());
  EXPECT_TRUE(std::string(Stored<TFakturaRecord>(faktura_, locked).Kid.get()).empty());
  EXPECT_TRUE(std::string(Stored<TFakturaRecord>(faktura_, sent).Kid.get()).empty());
  // First the question, then the count. The 2 covers the locked invoice as well as the sent one,
  // although the text speaks only of sent.
  ASSERT_EQ(yes.texts.size(), 2u);
  EXPECT_EQ(yes.texts[1], "2 is already sent and can not be modified");
}

TEST_F(InvoiceOverview, MailingCountsTheInvoicesThatAreNotLocked) {
  const std::int32_t a = AddInvoice({31, 7, 100, 25, 0, true});
  const std::int32_t b = AddInvoice({32, 7, 100, 25, 0, true});
  const std::int32_t c = AddInvoice({33, 7, 100, 25});
  auto* form = Open();
  Select(*form->View, {a, b, c});
  {
    // The block ends the life of this answerer before the next one is made, so that each collects
    // the messages of its own click.
    testsupport::MessageAnswerer yes(mrYes);
    form->BtnEmail->click();
    ASSERT_FALSE(yes.texts.empty());
    // The question counts all three selected invoices; the unlocked one is reported only at the
    // end.
    EXPECT_EQ(yes.texts.front(), "Send to 3 customers");
    EXPECT_EQ(yes.texts.back(), "1 invoices are not locked");
  }

  Select(*form->View, {c});
  testsupport::MessageAnswerer ok(mrOk);
  form->BtnEmail->click();
  // With no locked invoice there is no question at all, just this one message.
  ASSERT_EQ(ok.texts.size(), 1u);
  EXPECT_EQ(ok.texts[0], "No invoices are locked");
}

TEST_F(InvoiceOverview, SeveralInvoicesGoToTheSmtpServerEachWithItsOwnPdf) {
  testsupport::TSmtpTestServer smtp;
  {
    auto c = std::make_unique<TSystemConfigRecord>();
    std::int32_t i1 = 0, i2 = 0;
    std::string text;
    ASSERT_TRUE(dBLink->QueryDatabase2(0, ServerFn::LoadSystemConfig, i1, i2, text, c.get(),
                                       static_cast<std::int32_t>(sizeof *c)));
    c->SMTPAddr.set("127.0.0.1");
    c->SMTPPort = smtp.Port();
    c->SMTPLogin.set("faktura");
    c->SMTPPasswd.set("Smtp-Pw-3");
    c->EMail.set("office@brimvalden.test");
    ASSERT_TRUE(dBLink->QueryDatabase2(0, ServerFn::SaveSystemConfig, i1, i2, text, c.get(),
                                       static_cast<std::int32_t>(sizeof *c)));
  }
  std::vector<std::int32_t> fps;
  for (int i = 0; i < 3; ++i) {
    TMedlemRecord m{};
    m.Header.Flags = 1;
    m.MedlemsNr = 501 + i;
    m.EtterNavn.set("Kunde");
    // The invoice address wins over the ordinary one; the second has none.
    m.EMail.set("post" + std::to_string(i) + "@kunde.test");
    if (i != 1) m.FakturaEMail.set("faktura" + std::to_string(i) + "@kunde.test");
    ASSERT_TRUE(link_->WriteRecord(medlem_.TableNo, &m, sizeof m, kWriteEndEdit));
    fps.push_back(AddInvoice({51 + i, m.Header.RecNo, 100.0 * (i + 1), 25, 0, true, false, 0, 501 + i}));
  }
  auto* form = Open();
  Select(*form->View, fps);
  std::string problems;
  EXPECT_EQ(form->MailSelectedSmtp(fps, problems), 3) << problems;
  EXPECT_TRUE(problems.empty()) << problems;
  // The count returned above is the sender's view; waiting here makes sure the server holds the
  // messages before they are read.
  ASSERT_TRUE(smtp.WaitForMessages(3));
  const auto messages = smtp.Messages();
  ASSERT_EQ(messages.size(), 3u);
  // In the order of the selection. The second customer has no invoice address and falls back to
  // the ordinary one.
  const char* receivers[] = {"faktura0@kunde.test", "post1@kunde.test", "faktura2@kunde.test"};
  for (int i = 0; i < 3; ++i) {
    const auto& msg = messages[i];
    EXPECT_EQ(msg.From, "office@brimvalden.test");
    ASSERT_EQ(msg.To.size(), 1u);
    EXPECT_EQ(msg.To[0], receivers[i]);
    EXPECT_EQ(msg.AuthUser, "faktura");
    EXPECT_EQ(testsupport::TSmtpTestServer::Header(msg.Data, "Subject"), "Faktura " + std::to_string(51 + i));
    // The PDF parts are picked out by content type, so the text of the mail does not count and a
    // second PDF would be noticed.
    std::vector<testsupport::TSmtpTestServer::TPart> pdfs;
    for (const auto& p : testsupport::TSmtpTestServer::DecodeMime(msg.Data))
      if (p.ContentType.find("application/pdf") != std::string::npos) pdfs.push_back(p);
    ASSERT_EQ(pdfs.size(), 1u);
    const std::string name = "Invoice_0000" + std::to_string(51 + i) + ".pdf";
    EXPECT_EQ(pdfs[0].FileName, name);
    // The attachment is the PDF written for it, byte for byte.
    const std::string bytes = work_.read("TMP/" + name);
    ASSERT_FALSE(bytes.empty()) << name;
    EXPECT_EQ(pdfs[0].Bytes, bytes);
    EXPECT_EQ(pdfs[0].Bytes.rfind("%PDF", 0), 0u);
  }

  // An invoice whose customer has no address is reported, the others go.
  TMedlemRecord none{};
  none.Header.Flags = 1;
  none.MedlemsNr = 599;
  ASSERT_TRUE(link_->WriteRecord(medlem_.TableNo, &none, sizeof none, kWriteEndEdit));
  const std::int32_t bare = AddInvoice({59, none.Header.RecNo, 10, 0, 0, true, false, 0, 599});
  problems.clear();
  // The invoice without an address comes first on purpose: the one after it must still be sent,
  // which gives 1 and not 0.
  EXPECT_EQ(form->MailSelectedSmtp({bare, fps[0]}, problems), 1);
  EXPECT_NE(problems.find("Invoice 59"), std::string::npos) << problems;
}

TEST_F(InvoiceOverview, TheSumViewsAddUpPerAccountAndPerCustomerWithTheirInvoices) {
  const std::int32_t fruit = AddItem("3000");
  const std::int32_t boxes = AddItem("3100");
  const std::int32_t i1 = AddInvoice({41, 7, 300, 75, 0, false, false, 0, 101});
  const std::int32_t i2 = AddInvoice({42, 8, 100, 15, 0, false, false, 0, 102});
  // Account 3000 gets 200 + 100 = 300 from two invoices, with VAT 50 + 15 = 65 as the rates
  // differ. Account 3100 gets 100 with VAT 25, so the totals are 400, 90 and 490.
  AddLine({i1, 1, 200, false, fruit});
  AddLine({i1, 1, 100, false, boxes});
  AddLine({i2, 1, 100, false, fruit, "Eple", 15});

  auto* konto = new TFakturaOversiktSumKonto(nullptr, &faktura_, 1001, TodayDayNumber(), TodayDayNumber() - 1);
  TView& kv = *konto->View;
  ASSERT_EQ(kv.LineCount(), 2);
  EXPECT_EQ(kv.Cell(0, 0), "3000");
  EXPECT_DOUBLE_EQ(kv.CellFloat(0, 2), 300);
  EXPECT_DOUBLE_EQ(kv.CellFloat(0, 3), 65);
  EXPECT_EQ(konto->LGrunnlag->text().toStdString(), FloatGroupedText(0, 400));
  EXPECT_EQ(konto->LMVA->text().toStdString(), FloatGroupedText(0, 90));
  EXPECT_EQ(konto->LSum->text().toStdString(), FloatGroupedText(0, 490));
  kv.UnselectAll();
  kv.AddToSelection(0);
  TdBForm* details = OpenedByClick(konto->BtnDetails);
  ASSERT_NE(details, nullptr);
  EXPECT_EQ(details->View->LineCount(), 2);  // both invoices have fruit
  EXPECT_TRUE(details->ReadOnlyView);
  EXPECT_EQ(details->windowTitle().toStdString().rfind("Fakturerte bestillinger for 3000 fra ", 0), 0u);

  EXPECT_EQ(konto->windowTitle().toStdString(), "Invoiced sum per account");
  EXPECT_EQ(konto->View->PrintLayouts, "WE");

  auto* kunde = new TFakturaOversiktSumKunde(nullptr, &faktura_, 1001, TodayDayNumber(), TodayDayNumber());
  TView& cv = *kunde->View;
  ASSERT_EQ(cv.LineCount(), 2);
  EXPECT_EQ(cv.Cell(0, 0), "101");
  EXPECT_EQ(cv.LineFp(0), 7);
  // Customer 101 has 300 net and 75 VAT. With the 115 of customer 102 this reaches the same 490 as
  // the view per account.
  EXPECT_DOUBLE_EQ(cv.CellFloat(0, 4), 375);
  EXPECT_EQ(kunde->LSum->text().toStdString(), FloatGroupedText(0, 490));
  cv.UnselectAll();
  cv.AddToSelection(1);
  TdBForm* behind = OpenedByClick(kunde->BtnDetails);
  ASSERT_NE(behind, nullptr);
  ASSERT_EQ(behind->View->LineCount(), 1);
  EXPECT_EQ(behind->View->LineFp(0), i2);
}

}  // namespace

// "Skriv Giro" for several invoices with no printing system: each invoice
// that cannot reach the printer says why in the current language and may be
// saved as a PDF file; "Avbryt" leaves the rest of the invoices unprinted.
TEST_F(InvoiceOverview, InvoicesThatCannotReachThePrinterSayWhyAndMayBeSavedAsPdf) {
  // With a printer present the offer to save a PDF would not come up, so the test cannot run
  // there.
  if (!TAllBox::PrinterNames().isEmpty()) GTEST_SKIP() << "this workstation has printers";
  testsupport::NoPrintingSystem cups(work_.path());
  const std::int32_t first = AddInvoice({41, 7, 400, 100, 0, true});
  const std::int32_t second = AddInvoice({42, 8, 200, 50, 0, true});
  const std::int32_t open = AddInvoice({43, 9, 100, 25});
  auto* form = Open();
  form->show();
  Settle();
  // Yes to "print N invoices", then the offer for the first invoice is
  // answered with OfferResult; a second offer would stay unanswered and fail.
  const auto printSelected = [&](std::int32_t OfferResult, std::string* Told) {
    // The answer to the second dialog is set up inside the handler of the first, before Yes is
    // clicked: that click leads straight into the next modal dialog and would not return until
    // somebody answered it.
    testsupport::WhenModal<TMessageForm>([OfferResult, Told](TMessageForm* d) {
      testsupport::AnswerMessage(OfferResult, Told);
      QTest::mouseClick(d->Button(mrYes), Qt::LeftButton);
    });
    QTest::mouseClick(form->BtnPrint, Qt::LeftButton);
    Settle();
  };

  Select(*form->View, {first, second});
  std::string told;
  // Cancel must end the whole run. If invoice 42 were tried as well, its offer would find no
  // answer.
  printSelected(mrCancel, &told);
  EXPECT_TRUE(Has(told, "The printing system (CUPS) does not answer on this computer")) << told;
  EXPECT_TRUE(Has(told, "Invoice 41")) << told;
  EXPECT_TRUE(Has(told, "save the printout as a PDF file")) << told;
  EXPECT_FALSE(Has(told, "No printer is available")) << told;

  // The open invoice is left out: only invoice 41 is offered, as a PDF.
  Select(*form->View, {first, open});
  const std::string pdf = work_.file("giro41.pdf");
  // Set up before the click, because the save dialog opens while the click is still being handled.
  testsupport::AnswerSaveDialog(pdf);
  // In this offer mrNo is the button that saves the PDF, while mrCancel above was the one that
  // stops.
  printSelected(mrNo, nullptr);
  const std::string text = PdfText(pdf);
  EXPECT_TRUE(Has(text, "Invoice     41")) << text;
  EXPECT_TRUE(Has(text, "SUM: 500,00")) << text;
  EXPECT_EQ(Stored<TFakturaRecord>(faktura_, open).Laast, 0);
}

// After a credit note the list "Ikke fakturert" holds only the orders on no
// invoice: neither the credited invoice's orders nor the credit note's
// negative copies, and its sum line adds only what is still to invoice.
TEST_F(InvoiceOverview, TheNotInvoicedListHoldsOnlyOrdersOnNoInvoiceAfterACreditNote) {
  const std::int32_t today = TodayDayNumber();
  // AddLine does not fit here: it puts invoice number 5 on every line and sets neither customer
  // number nor order date, while this list needs free orders with no number and dates inside its
  // period.
  auto order = [&](std::int32_t InvoiceFp, double Packed, double Amount) {
    TBestillingRecord o{};
    o.Header.Flags = 1;
    o.KundeNr = 7;
    o.FakturaFp = InvoiceFp;
    o.FakturaNr = InvoiceFp > 0 ? 5 : 0;
    o.FakturertDag = InvoiceFp > 0 ? today : 0;
    o.Antall = o.AntallPakket = Packed;
    // Packed must not be 0. The two orders get 800 / 10 = 80 and 300 / 3 = 100 as their price.
    o.Pris = Amount / Packed;
    o.Belop = Amount;
    o.MvaProsent = 25;
    o.VareTekst.set("Eple");
    o.BestillingsDato = o.LeveringsDato = o.LevertDato = today;
    EXPECT_TRUE(link_->WriteRecord(bestilling_.TableNo, &o, sizeof o, kWriteEndEdit));
    return o.Header.RecNo;
  };
  const std::int32_t inv = AddInvoice({5, 7, 800, 200, 0, true});
  const std::int32_t invoiced = order(inv, 10, 800);
  const std::int32_t open = order(0, 3, 300);

  auto* form = Open();
  Select(*form->View, {inv});
  TOpened opened;
  CatchCreditNoteForm(opened);
  const TKreditNotaContext ctx = form->MakeCreditNote();
  ASSERT_GT(ctx.CreditNoteFp, 0);
  ASSERT_EQ(OrdersOn(ctx.CreditNoteFp).size(), 1u);
  // Declines to invoice anything again; accepting would add a second free order, and the list
  // could no longer be compared with one record.
  FakturaChooseReinvoice().Set(
      [](QWidget*, const std::string&, std::vector<TReinvoiceItem>&) { return false; });
  TFakturaRecord saved = Stored<TFakturaRecord>(faktura_, ctx.CreditNoteFp);
  opened.Saved(saved);

  auto* list = new TBestillingsOversikt(nullptr, &bestilling_, 1012, 1007, "", today + 1,
                                        today - 10, 0, 262145);
  list->show();
  testsupport::Settle();
  std::vector<std::int32_t> fps;
  // Lines without a record number, such as a sum line, are left out so that only orders are
  // compared.
  for (const std::int32_t fp : testsupport::LineFps(*list->View))
    if (fp > 0) fps.push_back(fp);
  EXPECT_EQ(fps, std::vector<std::int32_t>{open}) << invoiced;
  delete list;
  delete form;
}
