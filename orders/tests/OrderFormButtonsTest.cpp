// The order form's own buttons and its delivery method against a real
// StandInServer: an order opened from the overview and invoiced from its
// form ("Fakturer"), its invoice opened from the form ("Vis faktura"), the
// invoice's giro carrying the KID with its check digit, which login sees
// which button, the box labels through the label layer's hook ("IFCO
// lapp"), the missing delivery method naming where its codes are, and a
// delivery-method code added while the form is open offered by it.

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QTabWidget>
#include <QTest>

#include <cstdint>
#include <regex>
#include <string>
#include <vector>

#include "codes/MyFK.h"
#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/Accounting.h"
#include "foundation/lib/MyTime.h"
#include "foundation/net/dBLink.h"
#include "members/MyMedlem.h"
#include "orders/BestillingEdit.h"
#include "orders/BestillingOversikt.h"
#include "orders/MyBestilling.h"
#include "orders/MyFaktura.h"
#include "orders/OrderEditScreens.h"
#include "orders/OrderLabels.h"
#include "orders/invoice/FakturaEdit.h"
#include "orders/invoice/FakturaEditScreens.h"
#include "orders/invoice/FakturaOversikt.h"
#include "products/MyVare.h"
#include "records/codes/FKRecord.h"
#include "records/members/MedlemRecord.h"
#include "records/orders/BestillingRecord.h"
#include "records/orders/FakturaRecord.h"
#include "records/products/VareRecord.h"
#include "records/shell/ServerFunctions.h"
#include "records/shell/SystemConfigRecord.h"
#include "testsupport/AdminSession.h"
#include "testsupport/PdfTools.h"
#include "testsupport/ViewLines.h"
#include "testsupport/Widgets.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/grid/MyView.h"
#include "ui/print/Print.h"
#include "ui/print/PrintDialogs.h"

namespace {

using testsupport::OpenWindows;
using testsupport::Settle;

constexpr int kAdmPage = 2;

class OrderFormButtons : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    UseTable(dBFK, codes_);
    UseTable(dBMedlem, members_);
    UseTable(dBVare, items_);
    UseTable(dBBestilling, orders_);
    UseTable(dBFaktura, invoices_);
  }
  void AfterBind() override {
    savedProfile_ = LoginProfile;
    savedKid_ = KidSettings;
    LoginProfile.StaffLogin = true;
    LoginProfile.Access[37] = true;  // "Fakturering"
    RegisterOrderEditScreens();
    RegisterFakturaEditScreens();
    RegisterFakturaOversiktScreens();
    InstallPrintDialogs();
  }
  void BeforeClose() override {
    LoginProfile = savedProfile_;
    KidSettings = savedKid_;
    OrderLabelForm().Reset();
    TdBFaktura::OverviewMaker().Reset();
    TdBFaktura::EditFormMaker().Reset();
    TdbView::SetPrintUi(nullptr);
  }

  std::int32_t Member(std::int32_t No, const char* Name) {
    TMedlemRecord m{};
    m.Header.Flags = 1;
    m.MedlemsNr = No;
    m.EtterNavn.set(Name);
    m.FakturaAdresse.set(std::string(Name) + " vei 1\r\n5003 Bergen");
    EXPECT_TRUE(link_->WriteRecord(members_.TableNo, &m, sizeof m, kWriteEndEdit));
    return m.Header.RecNo;
  }
  std::int32_t Item(const char* Name, double Price) {
    TVareRecord v{};
    v.Header.Flags = 1;
    v.Navn.set(Name);
    v.Enhet.set("KASSE");
    v.PrisUt = Price;
    v.MvaProsent = 25;
    v.KgPrEnhet = 1;
    v.PaaLager = 100;
    EXPECT_TRUE(link_->WriteRecord(items_.TableNo, &v, sizeof v, kWriteEndEdit));
    return v.Header.RecNo;
  }
  // A delivered order of Packed boxes at Price, sent by "BIL" unless
  // Method says otherwise.
  std::int32_t Order(std::int32_t MemberFp, std::int32_t CustomerNo, std::int32_t ItemFp,
                     double Packed, double Price, const char* Method = "BIL") {
    TBestillingRecord o{};
    orders_.InitRecord(&o);
    o.KundeNr = CustomerNo;
    o.MedlemFp = MemberFp;
    o.KundeNavn.set("Kunde " + std::to_string(CustomerNo));
    o.VareFp = ItemFp;
    o.VareTekst.set("Aroma");
    o.Enhet.set("KASSE");
    o.Antall = o.AntallPakket = Packed;
    o.Pris = Price;
    o.Belop = Packed * Price;
    o.MvaProsent = 25;
    o.KgPrEnhet = 1;
    o.AntSubUnits = 1;
    o.BestillingsDato = TodayDayNumber() - 2;
    o.LeveringsDato = TodayDayNumber() - 1;
    o.LevertDato = TodayDayNumber() - 1;
    o.LeveringsMetode.set(Method);
    EXPECT_TRUE(orders_.WriteRecord(&o));
    return o.Header.RecNo;
  }
  TBestillingRecord StoredOrder(std::int32_t Fp) { return Stored<TBestillingRecord>(orders_, Fp); }
  TFakturaRecord StoredInvoice(std::int32_t Fp) { return Stored<TFakturaRecord>(invoices_, Fp); }

  void StoreUseKid() {
    TSystemConfigRecord c{};
    std::int32_t i1 = 0, i2 = 0;
    std::string text;
    ASSERT_TRUE(dBLink->QueryDatabase2(0, ServerFn::LoadSystemConfig, i1, i2, text, &c,
                                       static_cast<std::int32_t>(sizeof c)));
    c.Name.set("Brimvalden Fruktlag");
    c.Bank.set("1234.56.78903");
    c.UseKID = 1;
    c.UseKIDFakturaNr = 1;
    ASSERT_TRUE(dBLink->QueryDatabase2(0, ServerFn::SaveSystemConfig, i1, i2, text, &c,
                                       static_cast<std::int32_t>(sizeof c)));
  }

  // The delivered orders of the last ten days, as "Ferdig levert" lists them.
  TBestillingsOversikt* Overview() {
    const std::int32_t today = TodayDayNumber();
    auto* overview = new TBestillingsOversikt(nullptr, &orders_, 1002, 1007, "", today + 1,
                                              today - 10, 0, 262145);
    overview->show();
    Settle();
    return overview;
  }
  // The order opened from its line, as a double click opens it.
  TBestillingEdit* OpenFrom(TBestillingsOversikt* Overview, std::int32_t Fp) {
    testsupport::DoubleClickLine(*Overview->View, Fp);
    Settle();
    const auto forms = OpenWindows<TBestillingEdit>();
    EXPECT_EQ(forms.size(), 1u);
    return forms.empty() ? nullptr : forms[0];
  }
  TBestillingEdit* Open(std::int32_t Fp) {
    auto* form = dynamic_cast<TBestillingEdit*>(orders_.OpenEditFormByFp(nullptr, Fp, 0, 0, ""));
    EXPECT_NE(form, nullptr);
    if (form) {
      form->ShowForm();
      Settle();
    }
    return form;
  }
  static void ShowAdm(TBestillingEdit* Form) {
    Form->Pages->setCurrentIndex(kAdmPage);
    Settle();
  }

  TdBFK codes_{nullptr};
  TdBMedlem members_{nullptr};
  TdBVare items_{nullptr};
  TdBBestilling orders_{nullptr};
  TdBFaktura invoices_{nullptr};
  TLoginProfile savedProfile_;
  TKidSettings savedKid_;
};

// The check digit of a KID's digits by the modulus-10 rule: from the last
// digit leftward every other digit doubled (the last one first), the digit
// sums added; the check digit brings the sum to a multiple of ten.
char Mod10CheckDigit(const std::string& Digits) {
  int sum = 0;
  bool doubled = true;
  for (auto it = Digits.rbegin(); it != Digits.rend(); ++it, doubled = !doubled) {
    int d = (*it - '0') * (doubled ? 2 : 1);
    sum += d / 10 + d % 10;
  }
  return static_cast<char>('0' + (10 - sum % 10) % 10);
}

}  // namespace

TEST_F(OrderFormButtons, AnOrderIsInvoicedFromItsFormAndVisFakturaOpensItsInvoice) {
  ASSERT_GT(invoices_.NextInvoiceNo(), 0) << "the server gives no invoice numbers";
  const std::int32_t customer = Member(31, "Handel");
  const std::int32_t fp = Order(customer, 31, Item("Aroma", 10), 4, 10);
  auto* overview = Overview();
  TBestillingEdit* form = OpenFrom(overview, fp);
  ASSERT_NE(form, nullptr);
  ShowAdm(form);
  EXPECT_TRUE(form->BtnFakturer->isVisible());
  EXPECT_FALSE(form->BtnVisFaktura->isVisible());

  // A change not saved yet goes with the invoice: 5 boxes packed.
  form->Pages->setCurrentIndex(0);
  testsupport::TypeOver(form->EAntPakka, "5");
  ShowAdm(form);
  ui_.Answers = {mrYes};
  QTest::mouseClick(form->BtnFakturer, Qt::LeftButton);
  Settle();

  const TBestillingRecord order = StoredOrder(fp);
  ASSERT_GT(order.FakturaFp, 0) << LastMessage();
  EXPECT_DOUBLE_EQ(order.AntallPakket, 5);
  EXPECT_EQ(order.FakturertDag, TodayDayNumber());
  const TFakturaRecord invoice = StoredInvoice(order.FakturaFp);
  EXPECT_EQ(invoice.FakturaNr, order.FakturaNr);
  EXPECT_EQ(invoice.KundeNr, 31);
  EXPECT_DOUBLE_EQ(invoice.Netto, 50);
  // The form closed; the invoice overview holds the new invoice; the
  // order's line shows what the server lists now.
  EXPECT_TRUE(OpenWindows<TBestillingEdit>().empty());
  const auto invoiceLists = OpenWindows<TFakturaOversikt>();
  ASSERT_EQ(invoiceLists.size(), 1u);
  EXPECT_EQ(testsupport::LineFps(*invoiceLists[0]->View),
            (std::vector<std::int32_t>{order.FakturaFp}));
  std::int32_t row = -1;
  ASSERT_TRUE(overview->View->FindFp(fp, row));
  const std::string shown = overview->View->Lines().GetLineText(row);
  overview->ReloadList();
  ASSERT_TRUE(overview->View->FindFp(fp, row));
  EXPECT_EQ(overview->View->Lines().GetLineText(row), shown);

  // Opened again: nothing to invoice, its invoice to show.
  form = OpenFrom(overview, fp);
  ASSERT_NE(form, nullptr);
  ShowAdm(form);
  EXPECT_FALSE(form->BtnFakturer->isVisible());
  ASSERT_TRUE(form->BtnVisFaktura->isVisible());
  QTest::mouseClick(form->BtnVisFaktura, Qt::LeftButton);
  Settle();
  const auto invoiceForms = OpenWindows<TFakturaEdit>();
  ASSERT_EQ(invoiceForms.size(), 1u);
  EXPECT_EQ(invoiceForms[0]->EFakturaNr->GetInt(), invoice.FakturaNr);
  EXPECT_EQ(invoiceForms[0]->Invoice().Header.RecNo, order.FakturaFp);
  delete invoiceForms[0];
  delete form;
  delete invoiceLists[0];
  delete overview;
}

TEST_F(OrderFormButtons, NoToTheQuestionOrASaveRefusedInvoicesNothingAndNamesWhereTheMethodsAre) {
  const std::int32_t customer = Member(32, "Butikk");
  const std::int32_t fp = Order(customer, 32, Item("Gala", 12), 3, 12, "");
  TBestillingEdit* form = Open(fp);
  ASSERT_NE(form, nullptr);
  ShowAdm(form);

  // "No": the form stays, nothing is invoiced.
  ui_.Answers = {mrNo};
  QTest::mouseClick(form->BtnFakturer, Qt::LeftButton);
  Settle();
  EXPECT_EQ(StoredOrder(fp).FakturaFp, 0);
  EXPECT_FALSE(form->Closed());

  // "Yes", but the order has no delivery method: the save refuses and says
  // where the methods are; the form stays, nothing is invoiced.
  ui_.Answers = {mrYes};
  QTest::mouseClick(form->BtnFakturer, Qt::LeftButton);
  Settle();
  EXPECT_EQ(StoredOrder(fp).FakturaFp, 0);
  EXPECT_FALSE(form->Closed());
  const std::string said = LastMessage();
  EXPECT_TRUE(said.find("Delivery methode not specified") != std::string::npos) << said;
  EXPECT_TRUE(said.find("category LT (Route)") != std::string::npos) << said;
  EXPECT_TRUE(said.find("Categories/Codes") != std::string::npos) << said;
  EXPECT_TRUE(OpenWindows<TFakturaOversikt>().empty());
  delete form;
}

TEST_F(OrderFormButtons, TheInvoiceButtonsFollowTheOrderAndTheInvoicingRight) {
  const std::int32_t customer = Member(33, "Kiosk");
  const std::int32_t item = Item("Discovery", 8);
  const std::int32_t open = Order(customer, 33, item, 2, 8);
  const std::int32_t invoiced = Order(customer, 33, item, 2, 8);
  {
    TBestillingRecord o = StoredOrder(invoiced);
    o.FakturaFp = 1;
    o.FakturaNr = 900;
    o.FakturertDag = TodayDayNumber();
    ASSERT_TRUE(link_->WriteRecord(orders_.TableNo, &o, sizeof o, kWriteEndEdit));
  }
  struct Case {
    const char* what;
    std::int32_t fp;
    bool right;
    bool fakturer, visFaktura;
  } cases[] = {
      {"not invoiced, with the right", open, true, true, false},
      {"invoiced, with the right", invoiced, true, false, true},
      {"not invoiced, without the right", open, false, false, false},
      {"invoiced, without the right", invoiced, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LoginProfile.Access[37] = c.right;
    TBestillingEdit* form = Open(c.fp);
    ASSERT_NE(form, nullptr);
    ShowAdm(form);
    EXPECT_EQ(form->BtnFakturer->isVisible(), c.fakturer);
    EXPECT_EQ(form->BtnVisFaktura->isVisible(), c.visFaktura);
    form->CloseBtnClick();
    delete form;
    Settle();
  }
}

TEST_F(OrderFormButtons, TheGiroOfAnOrderInvoicedFromItsFormCarriesTheKidWithItsCheckDigit) {
  ASSERT_GT(invoices_.NextInvoiceNo(), 0) << "the server gives no invoice numbers";
  StoreUseKid();
  // The KID settings as the program takes them from those settings: the
  // invoice number in it, the builder's length, width and position.
  KidSettings = TKidSettings{};
  KidSettings.UseKid = true;
  KidSettings.UseInvoiceNo = true;
  const std::int32_t customer = Member(34, "Torg");
  const std::int32_t fp = Order(customer, 34, Item("Summerred", 20), 6, 20);
  TBestillingEdit* form = Open(fp);
  ASSERT_NE(form, nullptr);
  ShowAdm(form);
  ui_.Answers = {mrYes};
  QTest::mouseClick(form->BtnFakturer, Qt::LeftButton);
  Settle();
  const std::int32_t invoiceFp = StoredOrder(fp).FakturaFp;
  ASSERT_GT(invoiceFp, 0) << LastMessage();
  const TFakturaRecord invoice = StoredInvoice(invoiceFp);

  // Printed from the invoice overview the run opened, saved as PDF.
  const auto lists = OpenWindows<TFakturaOversikt>();
  ASSERT_EQ(lists.size(), 1u);
  testsupport::MarkLines(*lists[0]->View, {invoiceFp});
  QTest::mouseClick(lists[0]->BtnPrint, Qt::LeftButton);
  Settle();
  const auto previews = OpenWindows<TPrint>();
  ASSERT_EQ(previews.size(), 1u);
  const std::string pdf = work_.file("giro.pdf");
  ASSERT_TRUE(previews[0]->Document->SavePdf(QString::fromStdString(pdf)));
  delete previews[0];
  const std::string text = pdftest::PdfText(pdf);

  // Ten digits with the invoice number in positions 4-9, then the check
  // digit: eleven digits standing alone on the giro.
  std::string number = std::to_string(invoice.FakturaNr);
  ASSERT_LE(number.size(), 6u);
  const std::string digits = "000" + std::string(6 - number.size(), '0') + number + "0";
  const std::string kid = digits + Mod10CheckDigit(digits);
  EXPECT_EQ(invoice.Kid.get(), kid);
  std::smatch found;
  ASSERT_TRUE(std::regex_search(text, found, std::regex("(^|[^0-9])([0-9]{11})([^0-9]|$)")))
      << text;
  EXPECT_EQ(found[2].str(), kid) << text;
  // Its check digit holds: the whole KID weighs to a multiple of ten.
  EXPECT_EQ(Mod10CheckDigit(found[2].str().substr(0, 10)), found[2].str()[10]);
  delete lists[0];
}

TEST_F(OrderFormButtons, IfcoLappOpensTheLabelLayersFormForTheStoredOrder) {
  const std::int32_t customer = Member(35, "Marked");
  const std::int32_t fp = Order(customer, 35, Item("Rubinstep", 15), 7, 15);
  // Without the label layer installed the button is not offered.
  {
    TBestillingEdit* form = Open(fp);
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(form->BtnIFCOLabel->isVisible());
    delete form;
    Settle();
  }
  std::vector<std::int32_t> asked;
  QPointer<QWidget> made;
  OrderLabelForm().Set([&](QWidget* Owner, std::int32_t OrderFp) -> QWidget* {
    asked.push_back(OrderFp);
    made = new QWidget(Owner, Qt::Window);
    return made;
  });
  TBestillingEdit* form = Open(fp);
  ASSERT_NE(form, nullptr);
  ASSERT_TRUE(form->BtnIFCOLabel->isVisible());
  QTest::mouseClick(form->BtnIFCOLabel, Qt::LeftButton);
  Settle();
  EXPECT_EQ(asked, (std::vector<std::int32_t>{fp}));
  ASSERT_TRUE(made);
  EXPECT_TRUE(made->isVisible());
  delete form;
  Settle();

  // A new order, not stored yet, has no labels to print.
  TBestillingRecord fresh{};
  orders_.InitRecord(&fresh);
  fresh.BestillingType = BestillingOrdinary;
  auto* added = dynamic_cast<TBestillingEdit*>(orders_.OpenEditForm(nullptr, nullptr, 0, 0, &fresh, ""));
  ASSERT_NE(added, nullptr);
  added->ShowForm();
  Settle();
  EXPECT_FALSE(added->BtnIFCOLabel->isVisible());
  delete added;
}

TEST_F(OrderFormButtons, ADeliveryMethodAddedWhileTheFormIsOpenIsOffered) {
  auto addCode = [&](const char* Code) {
    TFKRecord r{};
    r.Header.Flags = 1;
    r.Category.set("LT");
    r.Code.set(Code);
    r.Name.set(Code);
    ASSERT_TRUE(link_->WriteRecord(codes_.TableNo, &r, sizeof r, kWriteEndEdit));
  };
  addCode("BIL");
  const std::int32_t customer = Member(36, "Gard");
  const std::int32_t fp = Order(customer, 36, Item("Aroma", 10), 1, 10, "");
  TBestillingEdit* form = Open(fp);
  ASSERT_NE(form, nullptr);
  TFKLookup* methods = form->FKLeveringsmetode;
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form));
  methods->setFocus(Qt::MouseFocusReason);
  methods->showPopup();
  Settle();
  methods->hidePopup();
  EXPECT_NE(methods->findText("BIL"), -1);
  EXPECT_EQ(methods->findText("SKIP"), -1);

  // Meanwhile "SKIP" is added to the codes; the user leaves the field and
  // comes back to it.
  addCode("SKIP");
  form->EOrdreNr->setFocus(Qt::TabFocusReason);
  Settle();
  methods->setFocus(Qt::MouseFocusReason);
  methods->showPopup();
  Settle();
  const int row = methods->findText("SKIP");
  ASSERT_NE(row, -1) << "the code added meanwhile is not offered";
  QAbstractItemView* list = methods->view();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                    list->visualRect(list->model()->index(row, 0)).center());
  Settle();
  methods->hidePopup();
  EXPECT_EQ(methods->Text(), "SKIP");
  QTest::mouseClick(form->OKBtn, Qt::LeftButton);
  Settle();
  EXPECT_EQ(StoredOrder(fp).LeveringsMetode.get(), "SKIP") << LastMessage();
}
