// The waybill overview against a real StandInServer: the period it opens
// with, the week's waybills of a customer, printing with the EDI question,
// marking printed waybills as sent (their PDF "Sent", their orders then
// counting as gone), cancelling a waybill (its lines kept, its orders and
// pallets set back), unlocking by rights, e-mailing locked and unlocked
// waybills through the desktop mail program, "Sett leveres av" and the
// removal of the send status.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "foundation/entity/LoginProfile.h"
#include "foundation/entity/PackingHouses.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/WorkFolder.h"
#include "pallets/PalletScreens.h"
#include "pallets/tests/PrintFraktBrevFixture.h"
#include "pallets/waybill/FraktBrevOversikt.h"
#include "pallets/waybill/PrintFraktBrev.h"
#include "pallets/waybill/WaybillDispatch.h"
#include "testsupport/FakeMailProgram.h"
#include "testsupport/MessageDialogs.h"
#include "testsupport/ViewLines.h"
#include "testsupport/Widgets.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/forms/VelgPakkeri.h"
#include "ui/grid/MyView.h"
#include "ui/print/Print.h"

namespace {

using testsupport::Settle;

class FraktBrevOversiktTest : public PrintFraktBrevFixture {
 protected:
  void AfterBind() override {
    PrintFraktBrevFixture::AfterBind();
    RegisterWaybillOverviewScreens();
    savedAccess_ = LoginProfile.Access;
  }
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
    r.Dato = Day + 0.4;
    r.BuyerFp = Buyer;
    r.BuyerName.set("Fruktkjeden AS");
    r.SupplierName.set("Brimvalden Fruktlager");
    EXPECT_TRUE(waybills_.WriteRecord(&r));
    const std::int32_t line = AddLine(r.Header.RecNo, "1001", "Epler Aroma 6 kg", 6);
    const std::int32_t pallet = AddPallet(r.Header.RecNo, PalleTypeWood, 3);
    Load(pallet, line, 100, 6);
    {
      auto p = std::make_unique<TPalleRecord>();
      EXPECT_TRUE(pallets_.ReadAndCheckLock(pallet, p.get()));
      p->DatoSendt = Day;
      p->SendtAv.set("admin");
      p->AsnMerke = 3;
      EXPECT_TRUE(pallets_.WriteRecord(p.get()));
    }
    {
      auto l = std::make_unique<TFraktbrevItemRecord>();
      EXPECT_TRUE(lines_.ReadAndCheckLock(line, l.get()));
      l->AntallLevert = 100;
      EXPECT_TRUE(lines_.WriteRecord(l.get()));
    }
    auto o = std::make_unique<TBestillingRecord>();
    orders_.InitRecord(o.get());
    o->FraktBrevFp = r.Header.RecNo;
    o->FraktBrevNr = Nr;
    o->FraktBrevLinjeFp = line;
    o->LevertDato = Day;
    EXPECT_TRUE(orders_.WriteRecord(o.get()));
    order_[r.Header.RecNo] = o->Header.RecNo;
    pallet_[r.Header.RecNo] = pallet;
    return r;
  }

  TFraktBrevOversikt* Open(std::int32_t Customer, std::int32_t From, std::int32_t To) {
    TScreenArgs a;
    a.Table = &waybills_;
    a.ViewType = 1002;
    a.ViewNo = 1;
    a.P2 = Customer;
    a.P3 = From;
    a.P4 = To;
    auto* form = dynamic_cast<TFraktBrevOversikt*>(OpenScreen("TFraktBrevOversikt", nullptr, a));
    EXPECT_NE(form, nullptr) << "the screen is the waybill overview";
    Settle();
    return form;
  }
  static std::set<std::int32_t> Listed(TFraktBrevOversikt* Form) {
    std::set<std::int32_t> out;
    for (std::int32_t i = 0; i < Form->View->LineCount(); ++i) out.insert(Form->View->LineFp(i));
    return out;
  }
  // Clicks the line of the record, as the user picks one line.
  static void Pick(TFraktBrevOversikt* Form, std::int32_t Fp) { testsupport::ClickLine(*Form->View, Fp); }
  static void PickAlso(TFraktBrevOversikt* Form, std::int32_t Fp) {
    testsupport::ClickLine(*Form->View, Fp, Qt::ControlModifier);
  }
  // Opens the tools menu with its button and chooses the item Name.
  static void Tool(TFraktBrevOversikt* Form, const char* Name) {
    QMenu* shown = nullptr;
    QTimer::singleShot(0, [&] {
      shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (!shown) return;
      QAction* a = shown->findChild<QAction*>(Name);
      if (!a) {
        shown->close();
        return;
      }
      ASSERT_TRUE(a->isEnabled()) << Name;
      QTest::mouseClick(shown, Qt::LeftButton, {}, shown->actionGeometry(a).center());
    });
    Form->BtnDiv->click();
    QTRY_VERIFY(shown != nullptr);
    Settle();
  }
  TFraktBrevRecord StoredWaybill(std::int32_t Fp) { return Stored<TFraktBrevRecord>(waybills_, Fp); }

  std::array<bool, 53> savedAccess_{};
  std::map<std::int32_t, std::int32_t> order_, pallet_;
};

TEST(WaybillOverviewPeriodTest, OpensOnThisMonthToTheYearsEndAndAtLeastSevenDays) {
  const std::int32_t today = EncodeDayNumber(17, 12, 2026);
  struct Case {
    const char* Name;
    std::int32_t From, To, WantFrom, WantTo;
  };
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
  const TFraktBrevRecord printed = Made(9101, today - 1, buyer);
  const TFraktBrevRecord cancelled = Made(9102, today - 2, buyer);
  const TFraktBrevRecord old = Made(9103, today - 30, buyer);
  const TFraktBrevRecord other = Made(9104, today - 1, AddBuyer());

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
  ASSERT_TRUE(orders_.GetLockState(order_[printed.Header.RecNo], gone, accounted));
  EXPECT_FALSE(gone) << "not before the waybill is sent";
  {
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
  ASSERT_TRUE(orders_.GetLockState(order_[printed.Header.RecNo], gone, accounted));
  EXPECT_TRUE(gone) << "its order is on a sent waybill";
  std::int32_t row = -1;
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
  const auto kept = Stored<TPalleRecord>(pallets_, pallet_[printed.Header.RecNo]);
  EXPECT_EQ(kept.FraktBrevFp, printed.Header.RecNo) << "the other waybill's pallet stays";

  // Cancelling it again changes nothing.
  {
    testsupport::MessageAnswerer yes(mrYes);
    Tool(form, "MenuAnnuler");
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
    w->EdiType = 2;
    ASSERT_TRUE(waybills_.WriteRecord(w.get()));
  }
  TFraktBrevOversikt* form = Open(0, 0, 0);
  ASSERT_NE(form, nullptr);
  Pick(form, r.Header.RecNo);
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
    LoginProfile.Access[49] = c.Right49;
    LoginProfile.Access[50] = c.Right50;
    Pick(form, c.Fp);
    testsupport::MessageAnswerer yes(mrYes);
    Tool(form, "MenuLaasOpp");
    EXPECT_EQ(yes.texts, c.Asked);
    const TFraktBrevRecord w = StoredWaybill(c.Fp);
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
  OwnPakkeri().Name = "Brimvalden";
  testsupport::FakeMailProgram mail;
  mail.Install();
  TFraktBrevOversikt* form = Open(buyer, 0, 0);
  ASSERT_NE(form, nullptr);

  auto attachments = [&] {
    std::vector<std::string> out;
    for (const std::string& arg : mail.Arguments())
      if (arg.size() > 4 && arg.substr(arg.size() - 4) == ".pdf") out.push_back(QFileInfo(QString::fromStdString(arg)).fileName().toStdString());
    return out;
  };
  auto subject = [&] {
    const auto args = mail.Arguments();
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
    EXPECT_TRUE(yes.texts.empty()) << yes.texts.front();
  }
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
  const Case cases[] = {
      {"Abort sends nothing", mrAbort, false, {}, 0},
      {"No attaches neither", mrNo, false, {}, 0},
      {"Yes locks and attaches both", mrYes, true, {"9402.pdf", "9403.pdf"}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    QFile::remove(mail.folder.filePath("args.bin"));
    Pick(form, a.Header.RecNo);
    PickAlso(form, b.Header.RecNo);
    ASSERT_EQ(form->View->SelectedCount(), 2);
    testsupport::MessageAnswerer answer(c.Answer);
    form->BtnEmailFraktBrev->click();
    Settle();
    ASSERT_EQ(answer.texts.size(), 1u);
    EXPECT_EQ(answer.texts[0], "2 consignment notes are not finished (sendt)\r\nLock consignment note 9403,9402")
        << "in the order of the list";
    if (c.Mailed) {
      QTRY_VERIFY(mail.Ran());
      std::vector<std::string> files = attachments();
      std::sort(files.begin(), files.end());
      EXPECT_EQ(files, c.Files);
    } else {
      EXPECT_FALSE(mail.Ran());
    }
    EXPECT_EQ(StoredWaybill(a.Header.RecNo).Sendt, c.Locked);
    EXPECT_EQ(StoredWaybill(b.Header.RecNo).Sendt, c.Locked);
  }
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
    r->AsnMerke = 5;
    ASSERT_TRUE(pallets_.WriteRecord(r.get()));
  }
  PakkeriMode() = true;
  LoginProfile.StaffLogin = true;
  LoginProfile.SubPacker = false;
  LoginProfile.Access[33] = true;
  const TPakkeriSource savedSource = PakkeriSource();
  PakkeriSource().List = [] { return std::vector<TPakkeri>{{"Brimvalden", 7080000000017}, {"Sørlager", 7080000000024}}; };
  PakkeriSource().FindGLN = [](const std::string& Name, std::int64_t& Gln) {
    Gln = Name == "Sørlager" ? 7080000000024 : 0;
    return Gln != 0;
  };
  TFraktBrevOversikt* form = Open(buyer, 0, 0);
  ASSERT_NE(form, nullptr);
  EXPECT_FALSE(form->ComboPakkeri->isHidden()) << "staff choose a packing house in that mode";
  Pick(form, fps[0]);
  PickAlso(form, fps[1]);
  PickAlso(form, fps[2]);
  std::string told;
  testsupport::WhenModal<TVelgPakkeri>([](TVelgPakkeri* d) {
    d->ComboPakkeri->setCurrentIndex(d->ComboPakkeri->findText("Sørlager"));
    d->BtnOK->click();
  });
  testsupport::AnswerMessage(mrOk, &told);
  Tool(form, "MenuLeveresAv");
  EXPECT_EQ(told, "1 records can not be changed because they are EDI consignments");
  EXPECT_EQ(StoredWaybill(fps[0]).SupplierName.get(), "Sørlager");
  EXPECT_EQ(StoredWaybill(fps[0]).SupplierGln, 7080000000024);
  EXPECT_EQ(StoredWaybill(fps[1]).SupplierGln, 7080000000024);
  EXPECT_EQ(StoredWaybill(fps[2]).SupplierName.get(), "Brimvalden Fruktlager") << "the EDI waybill stays";

  // The support user removes the send status of the EDI waybill.
  const std::string savedCode = ViewDeveloperUserCode();
  SetViewDeveloperUserCode(TrimText(CurrentUser.Code.get()));
  Pick(form, fps[2]);
  {
    testsupport::MessageAnswerer yes(mrYes);
    Tool(form, "MenuFjernSendStatus");
    ASSERT_EQ(yes.texts.size(), 2u);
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
  WaybillDispatch().ReportPalletPool = [&](QWidget*, TdBFraktBrev&, std::int32_t Fp, const std::function<void()>& Saved) {
    called = Fp;
    Saved();
  };
  form->BtnPallePool->click();
  Settle();
  EXPECT_EQ(called, r.Header.RecNo);
  WaybillDispatch() = saved;
}

TEST_F(FraktBrevOversiktTest, TheProducersPrintoutListsEachPalletsLines) {
  const std::int32_t today = static_cast<std::int32_t>(DayNumberToday());
  TFraktBrevRecord r = Made(9701, today, AddBuyer());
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
  const auto pallet = Stored<TPalleRecord>(pallets_, pallet_[r.Header.RecNo]);
  EXPECT_TRUE(pdftest::Has(text, std::to_string(pallet.PalleNr))) << text;
  EXPECT_TRUE(pdftest::Has(text, "100")) << text;
}

}  // namespace
