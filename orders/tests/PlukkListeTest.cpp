// The picking list against a real stand-in: what the filters ask for and
// which lines come, "Pakka" (stock booked with halves to the even
// neighbour, packed quantity and flag set, kg kept when weighed), and the
// packing list written as a PDF.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <filesystem>
#include <string>
#include <vector>

#include "codes/MyFK.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "foundation/net/dBLink.h"
#include "members/MyMedlem.h"
#include "orders/MyBestilling.h"
#include "orders/HovedordreDialogs.h"
#include "orders/OrderLabels.h"
#include "records/codes/FKRecord.h"
#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/MyHeader.h"
#include "records/ui/MeldingRecord.h"
#include "testsupport/HttpTestServer.h"
#include "testsupport/ModalDialogs.h"
#include "ui/output/EditSms.h"
#include "ui/output/Melding.h"
#include "ui/output/SmsGateway.h"
#include "orders/PickingScreens.h"
#include "orders/PlukkListe.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/forms/Myedits.h"
#include "products/MyVare.h"
#include "foundation/lib/WorkFolder.h"
#include "testsupport/AdminSession.h"
#include "testsupport/PdfTools.h"
#include "testsupport/MessageDialogs.h"
#include "testsupport/ViewLines.h"
#include "testsupport/Widgets.h"
#include "ui/grid/MyView.h"
#include "ui/print/Print.h"

#include <QListWidget>
#include <QRegularExpression>

namespace {

// Drives the picking list form by clicks on records the tests have stored, then checks the lines
// it shows and what the tables hold afterwards. A test writes items, members and orders first,
// because the form fills its list when it is constructed. Message boxes and dialogs block the
// click that opens them, so their answers are armed before that click. Login profile, current
// user, the label hook and the developer code are process-wide, so they are put back when a test
// closes.
class PickingList : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    UseTable(dBFK, codes_);
    UseTable(dBMedlem, medlem_);
    UseTable(dBVare, vare_);
    UseTable(dBBestilling, bestilling_);
    // The message table has no global pointer to set here as the other four have, so it is entered
    // in the table list directly.
    TableList.Add(&melding_);
  }
  void AfterBind() override {
    // Taken before a test body runs, so that BeforeClose can undo whatever the test changes in
    // these two globals.
    savedProfile_ = LoginProfile;
    savedUser_ = CurrentUser;
  }
  void BeforeClose() override {
    LoginProfile = savedProfile_;
    CurrentUser = savedUser_;
    // The installed hook captures locals of the test by reference, so it must not outlive that
    // test.
    OrdersLabelForm().Reset();
    SetViewDeveloperUserCode("");
  }

  // Stores an item priced at 10 and returns the record number that the write put in its header.
  // Orders refer to the item by that number, and PerPallet matters just for the pallet count of
  // the packing list.
  std::int32_t Item(const std::string& Name, std::int32_t Stock, double KgPerUnit,
                    std::int32_t PerPallet = 0) {
    TVareRecord v{};
    vare_.InitRecord(&v);
    v.Navn.set(Name);
    v.Enhet.set("KASSE");
    v.PaaLager = Stock;
    v.KgPrEnhet = KgPerUnit;
    v.AntPrPalle = PerPallet;
    v.PrisUt = 10;
    EXPECT_TRUE(vare_.WriteRecord(&v));
    return v.Header.RecNo;
  }

  // An undelivered order of the customer, planned for Day (0: today).
  std::int32_t Order(std::int32_t CustomerNo, std::int32_t ItemFp, double Ordered,
                     const std::function<void(TBestillingRecord&)>& Adjust = {}) {
    TBestillingRecord o{};
    o.Header.Flags = 1;
    o.KundeNr = CustomerNo;
    o.KundeNavn.set("Kunde " + std::to_string(CustomerNo));
    o.VareFp = ItemFp;
    o.VareTekst.set("Vare " + std::to_string(ItemFp));
    o.Enhet.set("KASSE");
    o.Antall = Ordered;
    o.BestillingsDato = TodayDayNumber();
    o.LeveringsDato = TodayDayNumber();
    // Runs after the defaults and before the write, so a test can override any field, the dates
    // included. Without it the order is planned for today and has neither packed quantity nor main
    // order.
    if (Adjust) Adjust(o);
    EXPECT_TRUE(link_->WriteRecord(bestilling_.TableNo, &o, sizeof o, kWriteEndEdit));
    return o.Header.RecNo;
  }

  // Phone and Mobile go to separate fields. The SMS test relies on that: a member with just a
  // Phone counts as having no number to send to.
  std::int32_t AddMember(std::int32_t No, const char* First, const char* Last, const char* Phone,
                         const char* Mobile = "") {
    TMedlemRecord m{};
    m.Header.Flags = 1;
    m.MedlemsNr = No;
    m.ForNavn.set(First);
    m.EtterNavn.set(Last);
    m.Telefon.set(Phone);
    m.Mobil.set(Mobile);
    EXPECT_TRUE(link_->WriteRecord(medlem_.TableNo, &m, sizeof m, kWriteEndEdit));
    return m.Header.RecNo;
  }

  // The PDF files in PAKKELISTE.
  std::vector<std::string> PackingLists() {
    std::vector<std::string> out;
    std::error_code ec;
    // With the error code given, a folder that does not exist yields an empty range instead of an
    // exception, so the result is then an empty list.
    for (const auto& e : std::filesystem::directory_iterator(LocalPath("PAKKELISTE"), ec))
      if (e.path().extension() == ".pdf") out.push_back(e.path().string());
    return out;
  }

  // Keeps the order of the lines on screen, so comparing with a vector checks the sorting as well
  // as the selection.
  std::vector<std::int32_t> Fps(TView& V) {
    std::vector<std::int32_t> out;
    for (std::int32_t i = 0; i < V.LineCount(); ++i) out.push_back(V.LineFp(i));
    return out;
  }

  void AddMainOrder(const std::string& Code) {
    TFKRecord r;
    codes_.InitRecord(&r);
    // A main order is a code in category HO; orders point to it by the code text in HovedOrdre,
    // not by record number.
    r.Category.set("HO");
    r.Code.set(Code);
    r.Name.set(Code + " kampanje");
    EXPECT_TRUE(codes_.WriteRecord(&r)) << Code;
  }
  // Ticks a main order in the picker, at its check box.
  static void Tick(TVelgHovedordrer& d, const std::string& Code) {
    // The exact match makes sure one entry is hit even if one code is part of another.
    const auto found = d.LBHovedOrdre->findItems(QString::fromStdString(Code), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << Code;
    // The rectangle is in viewport coordinates, so the click goes to the viewport too. Ten pixels
    // from the left edge lands on the check box rather than on the text.
    const QRect at = d.LBHovedOrdre->visualItemRect(found[0]);
    QTest::mouseClick(d.LBHovedOrdre->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(at.left() + 10, at.center().y()));
  }

  TdBFK codes_{nullptr};
  TdBMedlem medlem_{nullptr};
  TdBVare vare_{nullptr};
  TdBBestilling bestilling_{nullptr};
  TdBMelding melding_{nullptr};
  TLoginProfile savedProfile_;
  TCurrentUser savedUser_;
};

TEST_F(PickingList, TheFiltersDecideWhichLinesComeInTheListsOrder) {
  const std::int32_t today = TodayDayNumber();
  const std::int32_t item = Item("Eple", 100, 1);
  // Written first but expected last: the planned day sorts before the customer number, so customer
  // 20 in three days comes after customers 10, 30 and 40 today.
  const std::int32_t later = Order(20, item, 1, [&](TBestillingRecord& o) {
    o.LeveringsDato = today + 3;
    o.Kg = 1500.3;
  });
  const std::int32_t first = Order(30, item, 1, [](TBestillingRecord& o) { o.Kg = 1.5; });
  const std::int32_t packed = Order(10, item, 1, [](TBestillingRecord& o) {
    o.Pakket = 1;
    o.AntallPakket = 1;
  });
  const std::int32_t campaign = Order(40, item, 1, [](TBestillingRecord& o) {
    o.HovedOrdre.set("JUL");
  });
  // These two must stay out of the list. The first is planned 30 days ahead while the form's last
  // day is five days ahead, the second is already delivered.
  Order(50, item, 1, [&](TBestillingRecord& o) { o.LeveringsDato = today + 30; });
  Order(60, item, 1, [&](TBestillingRecord& o) { o.LevertDato = today; });

  TPlukkListe form(nullptr, &bestilling_, today + 5, false);
  form.show();
  EXPECT_EQ(form.ListFilter(), "AI|||||0");
  EXPECT_EQ(form.ListFlags(), 0x80001u);
  // Up to the day, by planned day and customer; delivered orders never.
  EXPECT_EQ(Fps(*form.View), (std::vector<std::int32_t>{packed, first, campaign, later}));
  // 1500.3 + 1.5 = 1501.8; the listed orders without a weight add nothing. The label groups
  // thousands with a space and uses a decimal comma.
  EXPECT_EQ(form.LKg->text().toStdString(), "1 501,8 kg");

  // "Vis pakka varer" off: packed lines are left out.
  QTest::mouseClick(form.CVisPakka, Qt::LeftButton);
  // Switching the box off adds the bit 0x200000 to the flags: 0x80001 becomes 0x280001.
  EXPECT_EQ(form.ListFlags(), 0x280001u);
  EXPECT_EQ(Fps(*form.View), (std::vector<std::int32_t>{first, campaign, later}));

  // "Vis Hovedordre" off: the main-order button is disabled and the orders
  // of a main order leave the list.
  QTest::mouseClick(form.cHovedOrdre, Qt::LeftButton);
  EXPECT_FALSE(form.BtnHovedOrdre->isEnabled());
  EXPECT_EQ(form.OptionLetters(), "ANI");
  // The packed order is still missing because the first box remains off; the filters work
  // together.
  EXPECT_EQ(Fps(*form.View), (std::vector<std::int32_t>{first, later}));
}

TEST_F(PickingList, StockStatusLeavesOutWhatTheStoreCannotCover) {
  const std::int32_t few = Item("Pære", 2, 1);
  // Ordering 2 with 2 in stock counts as covered, while the next order of 3 exceeds the stock. The
  // third has no stocked item behind it, so its quantity of 9 is not held against any stock and it
  // stays listed.
  const std::int32_t covered = Order(10, few, 2);
  const std::int32_t short_ = Order(20, few, 3);
  const std::int32_t other = Order(30, 0, 9, [](TBestillingRecord& o) { o.AnnenVare = 1; });
  TPlukkListe form(nullptr, &bestilling_, TodayDayNumber(), false);
  // The form has not been shown at this point, so the lines must come from its constructor.
  EXPECT_EQ(Fps(*form.View), (std::vector<std::int32_t>{covered, short_, other}));
  QTest::mouseClick(form.CVisForLite, Qt::LeftButton);
  EXPECT_EQ(form.OptionLetters(), "A");
  EXPECT_EQ(Fps(*form.View), (std::vector<std::int32_t>{covered, other}));
}

TEST_F(PickingList, PakkaBooksStockAndMarksTheOrdersPacked) {
  const std::int32_t item = Item("Eple", 20, 2);
  // The three orders cover the cases of the booking: a half that goes down to an even number, a
  // half that goes up to one on an order already weighed, and an order partly packed where just
  // the remaining 6 - 1 = 5 may leave the stock.
  const std::int32_t half = Order(10, item, 2.5, [](TBestillingRecord& o) { o.KgPrEnhet = 2; });
  const std::int32_t weighed = Order(20, item, 3.5, [](TBestillingRecord& o) {
    o.Kg = 7.25;
    o.KgPrEnhet = 2;
  });
  const std::int32_t partly = Order(30, item, 6, [](TBestillingRecord& o) {
    o.AntallPakket = 1;
    o.KgPrEnhet = 2;
  });
  const std::int32_t untouched = Order(40, item, 4);
  TPlukkListe form(nullptr, &bestilling_, TodayDayNumber(), false);
  form.show();
  ASSERT_EQ(form.View->LineCount(), 4);

  // A plain click starts a new selection and the Ctrl clicks extend it. It is run again before the
  // second press so that the test does not lean on what the first press left selected.
  const auto select = [&] {
    testsupport::ClickLine(*form.View, half);
    testsupport::ClickLine(*form.View, weighed, Qt::ControlModifier);
    testsupport::ClickLine(*form.View, partly, Qt::ControlModifier);
  };
  // "No" changes nothing.
  select();
  std::string asked;
  testsupport::AnswerMessage(mrNo, &asked);
  form.BtnPakka->click();
  EXPECT_NE(asked.find("Endre status til Pakka for 3 bestillinger"), std::string::npos) << asked;
  EXPECT_NE(asked.find("Samt sette Antall pakka lik antall Bestillt"), std::string::npos);
  // Both the item and the order are read back from the tables, since an unchanged list alone would
  // not show that nothing was booked.
  EXPECT_EQ(Stored<TVareRecord>(vare_, item).PaaLager, 20);
  EXPECT_EQ(Stored<TBestillingRecord>(bestilling_, half).Pakket, 0);

  select();
  testsupport::AnswerMessage(mrYes);
  form.BtnPakka->click();
  const struct {
    std::int32_t Fp;
    // Kg is quantity times KgPrEnhet: 2.5 * 2 = 5 and 6 * 2 = 12. The weighed order keeps its
    // 7.25, where the product would have given 7.
    double Packed, Kg;
  } cases[] = {{half, 2.5, 5}, {weighed, 3.5, 7.25}, {partly, 6, 12}};
  for (const auto& k : cases) {
    const auto o = Stored<TBestillingRecord>(bestilling_, k.Fp);
    EXPECT_EQ(o.Pakket, 1) << k.Fp;
    EXPECT_DOUBLE_EQ(o.AntallPakket, k.Packed) << k.Fp;
    EXPECT_DOUBLE_EQ(o.Kg, k.Kg) << k.Fp;
  }
  EXPECT_EQ(Stored<TBestillingRecord>(bestilling_, untouched).Pakket, 0);
  // 2.5 books 2, 3.5 books 4, 5 books 5: 20 - 11.
  EXPECT_EQ(Stored<TVareRecord>(vare_, item).PaaLager, 9);
  // The list shows the packed quantities.
  std::int32_t line = -1;
  // The row is looked up by record number, since its position may differ after the reload.
  ASSERT_TRUE(form.View->FindFp(partly, line));
  EXPECT_EQ(form.View->Cell(line, 5), "6.00");
}

TEST_F(PickingList, ThePackingListHasAPagePerCustomerTheVanSummaryAndPalletsPerSupplier) {
  AddMember(101, "Anne", "Aasen", "55512345");
  AddMember(202, "Bjørn", "Berge", "55598765");
  // 16 units fill a pallet; the pallet figures further down rest on this.
  const std::int32_t apple = Item("Eple Aroma", 500, 1, 16);
  const auto from = [](const char* Supplier) {
    // Captures the pointer by value, so the returned function stays valid after this one has
    // ended; the literals it points to live for the whole run.
    return [Supplier](TBestillingRecord& o) { o.LeverandorNavn.set(Supplier); };
  };
  Order(101, apple, 10, from("Lev A"));
  // Same customer, item and supplier as the order above, so the customer's page shows two lines
  // while the van's list shows one with 10 + 22.25 = 32.25.
  Order(101, apple, 22.25, from("Lev A"));
  Order(101, 0, 3, [](TBestillingRecord& o) {
    o.AnnenVare = 1;
    o.VareTekst.set("Blomster");
  });
  Order(202, apple, 16, from("Lev B"));
  TPlukkListe form(nullptr, &bestilling_, TodayDayNumber(), false);
  form.show();
  ASSERT_EQ(form.View->LineCount(), 4);

  form.BtnSkriv->click();
  const std::vector<std::string> files = PackingLists();
  ASSERT_EQ(files.size(), 1u);
  const std::string& pdf = files[0];
  EXPECT_EQ(std::filesystem::path(pdf).filename().string().rfind("PakkeListe_", 0), 0u);
  // A page per customer, then the van's list.
  ASSERT_EQ(pdftest::PdfPages(pdf), 3);
  const std::string first = pdftest::PdfText(pdf, 1), second = pdftest::PdfText(pdf, 2);
  EXPECT_TRUE(pdftest::Has(first, "101 Anne Aasen")) << first;
  EXPECT_TRUE(pdftest::Has(first, "55512345"));
  EXPECT_TRUE(pdftest::Has(first, "(Ikkje lagerført vare)"));
  // The orders carry the text "Vare <n>", so finding "Eple Aroma" twice shows that the page takes
  // the name from the item record.
  EXPECT_EQ(pdftest::CountOf(first, "Eple Aroma"), 2);
  EXPECT_FALSE(pdftest::Has(first, "Berge"));
  EXPECT_TRUE(pdftest::Has(second, "202 Bjørn Berge")) << second;
  EXPECT_TRUE(pdftest::Has(second, "(1 paller)")) << second;
  const std::string van = pdftest::PdfText(pdf, 3);
  EXPECT_TRUE(pdftest::Has(van, "TOTAL PACKING LIST FOR THE VAN")) << van;
  // One line per item and supplier, the quantities added exactly.
  EXPECT_TRUE(pdftest::Has(van, "32,25")) << van;
  EXPECT_TRUE(pdftest::Has(van, "ANNA")) << van;
  EXPECT_TRUE(pdftest::Has(van, "PALLETS")) << van;
  // 32.25 / 16 = 2.02 pallets of "Lev A" round up to 3; 16 / 16 of "Lev B" 1.
  EXPECT_TRUE(QString::fromStdString(van).contains(QRegularExpression("Lev A\\s+3\\b"))) << van;
  EXPECT_TRUE(QString::fromStdString(van).contains(QRegularExpression("Lev B\\s+1\\b"))) << van;
  // The preview shows it.
  EXPECT_FALSE(testsupport::OpenWindows<TPrint>().empty());
  // Closed here so that no preview window is left open for a later test to find.
  for (TPrint* p : testsupport::OpenWindows<TPrint>()) p->close();
}

TEST_F(PickingList, SortingByBuyerAndItemGroupsTheBuyersLines) {
  const std::int32_t pear = Item("Pære", 100, 1), apple = Item("Eple", 100, 1);
  const auto buyer = [](const char* Name) {
    return [Name](TBestillingRecord& o) { o.KundeNavn.set(Name); };
  };
  const auto item = [](const char* Text, const char* Name) {
    return [Text, Name](TBestillingRecord& o) {
      o.KundeNavn.set(Name);
      o.VareTekst.set(Text);
    };
  };
  const std::int32_t b1 = Order(10, pear, 1, item("Pære", "Berit"));
  const std::int32_t a1 = Order(20, pear, 1, item("Pære", "Anne"));
  const std::int32_t b2 = Order(30, apple, 1, item("Eple", "Berit"));
  // Keeps the default text "Vare <n>" although its item is named "Eple". Sorted by the item's name
  // it would come before "Pære"; the expected order puts it after, so the order's own text
  // decides.
  const std::int32_t a2 = Order(40, apple, 1, buyer("Anne"));
  TPlukkListe form(nullptr, &bestilling_, TodayDayNumber(), false);
  form.show();
  // Before sorting, the customer numbers 10 to 40 decide, which mixes the two buyers' lines.
  ASSERT_EQ(Fps(*form.View), (std::vector<std::int32_t>{b1, a1, b2, a2}));
  form.BtnSortCustomerAndItem->click();
  // Anne's lines, item "Pære" before "Vare <n>"; then Berit's, "Eple" first.
  EXPECT_EQ(Fps(*form.View), (std::vector<std::int32_t>{a1, a2, b2, b1}));
}

TEST_F(PickingList, TheStartCommandsOptionHidesTheMainOrderGroupAndItsDaySetsTheDate) {
  // OpenScreen finds the form by its name, so the registration has to come first.
  RegisterPickingScreens();
  const std::int32_t today = TodayDayNumber();
  TScreenArgs args;
  args.Table = &bestilling_;
  args.ViewType = 1004;
  args.ViewNo = 2;
  args.P1 = 0x80001;
  // This argument becomes the date in the form's date field, as the check below shows.
  args.P4 = today + 3;
  args.Options = {"HideMainOrder", "HideOptionBoxes"};
  auto* form = dynamic_cast<TPlukkListe*>(OpenScreen("TPlukkListe", nullptr, args));
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->Date1->GetDayNumber(), today + 3);
  for (QWidget* w : std::initializer_list<QWidget*>{form->cHovedOrdre, form->BtnHovedOrdre,
                                                    form->CVisPakka, form->CVisForLite})
    EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
  form->close();
  // From the menu (no day): the last day of the fifth month after this one.
  EXPECT_EQ(TPlukkListe::DefaultLastDay(static_cast<std::int32_t>(EncodeDateValue(2026, 8, 14))),
            static_cast<std::int32_t>(EncodeDateValue(2027, 1, 31)));
  EXPECT_EQ(TPlukkListe::DefaultLastDay(static_cast<std::int32_t>(EncodeDateValue(2026, 3, 1))),
            static_cast<std::int32_t>(EncodeDateValue(2026, 8, 31)));
}

TEST_F(PickingList, SmsGoesOnceToEachCustomerOfTheChosenLinesAndIsLogged) {
  testsupport::THttpTestServer gateway;
  // The account is process-wide, so it is cleared before the settings file is loaded and again at
  // the end.
  SetSmsAccount({});
  work_.write("CONFIG\\Sms.cfg", "GatewayHost=" + gateway.HostAndPort() +
                                     "\r\nGatewayScheme=http\r\nUserName=coop\r\nPassword=Sms-Pw-1"
                                     "\r\nPartnerID=7\r\nPlatformID=P\r\n");
  LoadSmsSettingsFile();
  // The scripted reply holds two results, with refId 0 and 1, to match the two recipients expected
  // from the four marked lines.
  gateway.Script(testsupport::THttpTestServer::Reply(
      "200 OK", "[{\"messageId\":\"id0\",\"refId\":\"0\",\"resultCode\":1005,"
                "\"message\":\"Queued\",\"smsCount\":1},{\"messageId\":\"id1\",\"refId\":"
                "\"1\",\"resultCode\":1005,\"message\":\"Queued\",\"smsCount\":1}]"));
  // The rights and the sender's name are set before the form is made; the name is later expected
  // in the logged message.
  CurrentUser.MaySendSms = true;
  CurrentUser.Name.set("Per Pakker");
  LoginProfile.StaffLogin = true;
  const std::int32_t anne = AddMember(101, "Anne", "Aasen", "", "91234567");
  const std::int32_t bjorn = AddMember(202, "Bjørn", "Berge", "", "98765432");
  const std::int32_t none = AddMember(303, "Cato", "Cirkel", "55512345");
  const std::int32_t item = Item("Eple", 100, 1);
  // Ties the order to a member record through MedlemFp; the mobile number is found on that record,
  // as the order itself is given none here.
  const auto of = [](std::int32_t Fp) { return [Fp](TBestillingRecord& o) { o.MedlemFp = Fp; }; };
  const std::int32_t a1 = Order(101, item, 1, of(anne));
  const std::int32_t a2 = Order(101, item, 2, of(anne));
  const std::int32_t b = Order(202, item, 1, of(bjorn));
  const std::int32_t c = Order(303, item, 1, of(none));
  TPlukkListe form(nullptr, &bestilling_, TodayDayNumber(), false);
  form.show();
  ASSERT_TRUE(form.BtnSendSMS->isVisible());
  ASSERT_TRUE(form.BtnSendSMS->isEnabled());

  // A customer without a mobile number gives nobody to send to.
  testsupport::ClickLine(*form.View, c);
  std::string shown;
  testsupport::AnswerMessage(mrOk, &shown);
  form.BtnSendSMS->click();
  EXPECT_NE(shown.find("No valid telephone numbers found"), std::string::npos) << shown;
  // The refusal must come before any contact with the gateway, so not a single request may have
  // arrived.
  EXPECT_TRUE(gateway.Requests().empty());

  testsupport::MarkLines(*form.View, {a1, a2, b, c});
  testsupport::WhenModal<TEditSMS>([&](TEditSMS* d) {
    d->Memo1->setPlainText("Varene er klare");
    QTest::mouseClick(d->BtnSend, Qt::LeftButton);
    // If the dialog stays open after sending, it has to be closed here, or the click that opened
    // it would not return.
    if (d->isVisible()) d->BtnClose->click();
  });
  form.BtnSendSMS->click();
  testsupport::Settle();
  // Both recipients travel in one request, so the counts below are taken from a single body.
  ASSERT_EQ(gateway.Requests().size(), 1u);
  const std::string body = gateway.Requests()[0].Body;
  // Anne once for her two lines, Bjørn once.
  EXPECT_EQ(pdftest::CountOf(body, "91234567"), 1) << body;
  EXPECT_EQ(pdftest::CountOf(body, "98765432"), 1) << body;
  TMeldingRecord r;
  std::int32_t pos = 0;
  // Reading from position 0 fetches the first stored message, which proves that the sending was
  // logged.
  ASSERT_TRUE(melding_.ReadNext(pos, 0, 1, &r));
  EXPECT_EQ(r.SentBy.get(), "Per Pakker");
  EXPECT_EQ(MeldingTextGet(r.MessageText), "Varene er klare");
  SetSmsAccount({});
}

TEST_F(PickingList, IfcoLabelsGetTheChosenOrdersInTheListsOrder) {
  const std::int32_t item = Item("Eple", 100, 1);
  const std::int32_t first = Order(10, item, 1);
  Order(20, item, 1);
  const std::int32_t third = Order(30, item, 1);
  std::vector<std::int32_t> got;
  QWidget* labels = nullptr;
  OrdersLabelForm().Set([&](QWidget* Owner, const std::vector<std::int32_t>& Fps) -> QWidget* {
    got = Fps;
    // Owned by the form passed in, so it is deleted with it. The hook does not show the window, so
    // the visibility checked at the end is the form's doing.
    labels = new QWidget(Owner, Qt::Window);
    return labels;
  });
  TPlukkListe form(nullptr, &bestilling_, TodayDayNumber(), false);
  form.show();
  // The third order is clicked before the first on purpose: the hook must get them as the list
  // shows them, not as they were clicked.
  testsupport::ClickLine(*form.View, third);
  testsupport::ClickLine(*form.View, first, Qt::ControlModifier);
  form.BtnIFCOLabel->click();
  EXPECT_EQ(got, (std::vector<std::int32_t>{first, third}));
  ASSERT_NE(labels, nullptr);
  EXPECT_TRUE(labels->isVisible());
}

TEST_F(PickingList, OppdaterMvaIsTheSupportUsersAndGivesTheItemsVat) {
  const std::int32_t item = Item("Eple", 100, 1);
  TVareRecord v = Stored<TVareRecord>(vare_, item);
  // An existing record is read with a lock before it is changed and written back.
  ASSERT_TRUE(vare_.ReadAndLock(item, &v));
  v.MvaProsent = 15;
  ASSERT_TRUE(vare_.WriteRecord(&v));
  const auto vat = [](double P) { return [P](TBestillingRecord& o) { o.MvaProsent = P; }; };
  // The order starts at 25 with an item at 15, and the other one starts at 15 without an item, so
  // each value has to move for the checks to pass.
  const std::int32_t stocked = Order(10, item, 1, vat(25));
  const std::int32_t other = Order(20, 0, 1, [](TBestillingRecord& o) {
    o.AnnenVare = 1;
    o.MvaProsent = 15;
  });
  {
    TPlukkListe form(nullptr, &bestilling_, TodayDayNumber(), false);
    form.show();
    EXPECT_FALSE(form.BtnOppdaterMVA->isVisible());
  }
  // The button appears when the current user's code equals the developer code, so both are set
  // before the second form is made.
  SetViewDeveloperUserCode("STØTTE");
  CurrentUser.Code.set("STØTTE");
  TPlukkListe form(nullptr, &bestilling_, TodayDayNumber(), false);
  form.show();
  ASSERT_TRUE(form.BtnOppdaterMVA->isVisible());
  testsupport::MarkLines(*form.View, {stocked, other});
  form.BtnOppdaterMVA->click();
  EXPECT_DOUBLE_EQ(Stored<TBestillingRecord>(bestilling_, stocked).MvaProsent, 15);
  // An order without an item of the store gets 25.
  EXPECT_DOUBLE_EQ(Stored<TBestillingRecord>(bestilling_, other).MvaProsent, 25);
}

TEST_F(PickingList, TheOldWaybillSettingHidesFraktbrev) {
  TPlukkListe form(nullptr, &bestilling_, TodayDayNumber(), false);
  form.show();
  EXPECT_TRUE(form.BtnFraktBrev->isVisible());
  // The setting is shared by the whole process. It is on while the second form is made and shown,
  // and is put back before the check so that later forms are not affected.
  PlukkListeSettings().NoOldWaybill = true;
  TPlukkListe noOld(nullptr, &bestilling_, TodayDayNumber(), false);
  noOld.show();
  PlukkListeSettings().NoOldWaybill = false;
  EXPECT_FALSE(noOld.BtnFraktBrev->isVisible());
}

// "Velg hovedordre" lists the orders of the main orders ticked in the
// picker; Cancel keeps the list, none ticked lists every main order again;
// the button goes with "Vis Hovedordre".
TEST_F(PickingList, VelgHovedordreListsTheOrdersOfTheChosenMainOrders) {
  for (const char* code : {"HOST", "JUL", "VAAR"}) AddMainOrder(code);
  const std::int32_t item = Item("Eple", 100, 1);
  const auto campaign = [](const char* Code) {
    return [Code](TBestillingRecord& o) { o.HovedOrdre.set(Code); };
  };
  // Same day and rising customer numbers, so the list order equals the order of creation.
  const std::int32_t jul = Order(10, item, 1, campaign("JUL"));
  const std::int32_t vaar = Order(20, item, 1, campaign("VAAR"));
  const std::int32_t host = Order(30, item, 1, campaign("HOST"));
  const std::int32_t none = Order(40, item, 1);
  const std::vector<std::int32_t> all{jul, vaar, host, none};
  TPlukkListe form(nullptr, &bestilling_, TodayDayNumber(), false);
  form.show();
  ASSERT_EQ(Fps(*form.View), all);
  ASSERT_TRUE(form.BtnHovedOrdre->isEnabled());

  testsupport::WhenModal<TVelgHovedordrer>([](TVelgHovedordrer* d) {
    // The tick is made before Cancel, to show that a choice made in the picker is thrown away.
    Tick(*d, "JUL");
    QTest::mouseClick(d->BtnCancel, Qt::LeftButton);
  });
  QTest::mouseClick(form.BtnHovedOrdre, Qt::LeftButton);
  EXPECT_EQ(form.OptionLetters(), "AI");
  EXPECT_EQ(Fps(*form.View), all);

  testsupport::WhenModal<TVelgHovedordrer>([](TVelgHovedordrer* d) {
    Tick(*d, "JUL");
    Tick(*d, "VAAR");
    QTest::mouseClick(d->BtnOK, Qt::LeftButton);
  });
  QTest::mouseClick(form.BtnHovedOrdre, Qt::LeftButton);
  // Choosing particular main orders drops the letter A and puts their codes in the filter instead.
  // The order without a main order leaves the list as well.
  EXPECT_EQ(form.OptionLetters(), "I");
  EXPECT_NE(form.ListFilter().find("JUL|"), std::string::npos) << form.ListFilter();
  EXPECT_NE(form.ListFilter().find("VAAR|"), std::string::npos) << form.ListFilter();
  EXPECT_EQ(Fps(*form.View), (std::vector<std::int32_t>{jul, vaar}));

  // OK is pressed without touching a tick. That this lists everything again shows that the picker
  // opens with nothing ticked, even after an earlier choice.
  testsupport::WhenModal<TVelgHovedordrer>(
      [](TVelgHovedordrer* d) { QTest::mouseClick(d->BtnOK, Qt::LeftButton); });
  QTest::mouseClick(form.BtnHovedOrdre, Qt::LeftButton);
  EXPECT_EQ(form.OptionLetters(), "AI");
  EXPECT_EQ(Fps(*form.View), all);

  QTest::mouseClick(form.cHovedOrdre, Qt::LeftButton);
  EXPECT_FALSE(form.BtnHovedOrdre->isEnabled());
  QTest::mouseClick(form.cHovedOrdre, Qt::LeftButton);
  EXPECT_TRUE(form.BtnHovedOrdre->isEnabled());
  EXPECT_EQ(Fps(*form.View), all);
}

// "Sett hovedordre" starts from the current line's main order and
// discount; on OK the chosen orders of stocked items get the main order,
// the item's price and VAT and the discount, their amount following; an
// order of an item not kept in stock is left alone. Without a main order
// a web order gets 2 % and the others none.
TEST_F(PickingList, SettHovedOrdrePutsTheMainOrderWithTheItemsPriceOnTheChosenLines) {
  AddMainOrder("JUL");
  const std::int32_t item = Item("Eple", 100, 1);
  TVareRecord v = Stored<TVareRecord>(vare_, item);
  ASSERT_TRUE(vare_.ReadAndLock(item, &v));
  // Differs from the price 9 and the VAT 25 put on the orders below, so that values taken from the
  // item can be told from those the orders had.
  v.PrisUt = 12.5;
  v.MvaProsent = 15;
  ASSERT_TRUE(vare_.WriteRecord(&v));
  const auto line = [](std::int32_t Kind, const char* Code, double Discount) {
    return [=](TBestillingRecord& o) {
      o.BestillingType = Kind;
      o.HovedOrdre.set(Code);
      o.Rabatt = Discount;
      o.Pris = 9;
      o.MvaProsent = 25;
      o.AntallPakket = 4;
    };
  };
  const std::int32_t ordinary = Order(10, item, 4, line(0, "JUL", 5));
  const std::int32_t web = Order(20, item, 4, line(BestillingWeb, "", 0));
  const std::int32_t other = Order(30, 0, 4, [](TBestillingRecord& o) {
    o.AnnenVare = 1;
    o.Pris = 50;
  });
  TPlukkListe form(nullptr, &bestilling_, TodayDayNumber(), false);
  form.show();
  ASSERT_EQ(form.View->LineCount(), 3);
  ASSERT_TRUE(form.BtnSettHovedOrdre->isEnabled());

  const auto choose = [&] {
    // The ordinary order clicked first: it is the current line.
    testsupport::ClickLine(*form.View, ordinary);
    testsupport::ClickLine(*form.View, web, Qt::ControlModifier);
    testsupport::ClickLine(*form.View, other, Qt::ControlModifier);
  };
  choose();
  ASSERT_EQ(form.View->SelectedCount(), 3);
  std::string caption, shownCode, shownDiscount;
  testsupport::WhenModal<TBestillingSetHovedGruppeDlg>([&](TBestillingSetHovedGruppeDlg* d) {
    caption = d->windowTitle().toStdString();
    shownCode = d->FKHovedOrdre->Text();
    shownDiscount = d->ERabatt->text().toStdString();
    // Selecting the old discount first makes the typed 10 replace it instead of being added to its
    // digits.
    d->ERabatt->selectAll();
    QTest::keyClicks(d->ERabatt, "10");
    QTest::mouseClick(d->BtnOK, Qt::LeftButton);
  });
  QTest::mouseClick(form.BtnSettHovedOrdre, Qt::LeftButton);
  EXPECT_EQ(caption, "Set main order on selected items");
  EXPECT_EQ(shownCode, "JUL");
  EXPECT_EQ(shownDiscount.substr(0, 1), "5") << shownDiscount;
  for (const std::int32_t fp : {ordinary, web}) {
    const auto o = Stored<TBestillingRecord>(bestilling_, fp);
    SCOPED_TRACE(fp);
    EXPECT_EQ(o.HovedOrdre.get(), "JUL");
    EXPECT_DOUBLE_EQ(o.Pris, 12.5);
    EXPECT_DOUBLE_EQ(o.MvaProsent, 15);
    EXPECT_DOUBLE_EQ(o.Rabatt, 10);
    // 4 packed * 12.5 = 50, less 10 % = 45. The web order gets the same result, although it had
    // neither main order nor discount before.
    EXPECT_DOUBLE_EQ(o.Belop, 45);
  }
  EXPECT_DOUBLE_EQ(Stored<TBestillingRecord>(bestilling_, other).Pris, 50);
  EXPECT_EQ(Stored<TBestillingRecord>(bestilling_, other).HovedOrdre.get(), "");

  // The main order removed: 2 % for the web order, none for the other.
  choose();
  testsupport::WhenModal<TBestillingSetHovedGruppeDlg>([](TBestillingSetHovedGruppeDlg* d) {
    testsupport::ChooseCode(d->FKHovedOrdre, "");
    QTest::mouseClick(d->BtnOK, Qt::LeftButton);
  });
  QTest::mouseClick(form.BtnSettHovedOrdre, Qt::LeftButton);
  EXPECT_EQ(Stored<TBestillingRecord>(bestilling_, web).HovedOrdre.get(), "");
  EXPECT_DOUBLE_EQ(Stored<TBestillingRecord>(bestilling_, web).Rabatt, 2);
  EXPECT_DOUBLE_EQ(Stored<TBestillingRecord>(bestilling_, ordinary).Rabatt, 0);
  // With the discount gone the amount is the full 4 * 12.5 = 50, so the price from the first round
  // still stands.
  EXPECT_DOUBLE_EQ(Stored<TBestillingRecord>(bestilling_, ordinary).Belop, 50);

  // Cancel changes nothing.
  choose();
  testsupport::WhenModal<TBestillingSetHovedGruppeDlg>([](TBestillingSetHovedGruppeDlg* d) {
    // A code is chosen before Cancel, so the main order left empty by the previous round would
    // change if the dialog's values were used.
    testsupport::ChooseCode(d->FKHovedOrdre, "JUL");
    QTest::mouseClick(d->BtnCancel, Qt::LeftButton);
  });
  QTest::mouseClick(form.BtnSettHovedOrdre, Qt::LeftButton);
  EXPECT_EQ(Stored<TBestillingRecord>(bestilling_, web).HovedOrdre.get(), "");
}

}  // namespace
