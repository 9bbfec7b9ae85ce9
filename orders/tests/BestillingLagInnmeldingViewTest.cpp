// A producer's announced deliveries for a pasted order, against a real
// stand-in: the announcements the server lists for the order, "Ny
// innmelding" and the toolbar's add prefilled from the producer's last
// delivery, the list sent by e-mail to a recording mail program and by SMS
// to a loopback gateway.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "deliveries/DeliveryScreens.h"
#include "deliveries/MyLevering.h"
#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyTime.h"
#include "members/MyMedlem.h"
#include "orders/BestillingLagInnmeldingView.h"
#include "orders/OrderScreens.h"
#include "records/deliveries/LeveringRecord.h"
#include "records/members/MedlemRecord.h"
#include "records/ui/MeldingRecord.h"
#include "testsupport/AdminSession.h"
#include "testsupport/FakeMailProgram.h"
#include "testsupport/HttpTestServer.h"
#include "testsupport/MessageDialogs.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/PdfTools.h"
#include "testsupport/ViewLines.h"
#include "testsupport/Widgets.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"
#include "ui/output/EditSms.h"
#include "ui/output/Melding.h"
#include "ui/output/SmsGateway.h"
#include "ui/output/mapimail.h"

namespace {

class LagInnmeldingView : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    UseTable(dBMedlem, members_);
    UseTable(dBLevering, deliveries_);
    TableList.Add(&melding_);
  }
  void AfterBind() override {
    savedProfile_ = LoginProfile;
    savedUser_ = CurrentUser;
    RegisterDeliveries();
    RegisterOrders();
    producer_ = Member(4711, "Hansen", "Per", "91234567", "per@example.no");
  }
  void BeforeClose() override {
    LoginProfile = savedProfile_;
    CurrentUser = savedUser_;
    SetSmsAccount({});
  }

  std::int32_t Member(std::int32_t No, const char* Last, const char* First, const char* Mobile,
                      const char* Mail) {
    auto m = std::make_unique<TMedlemRecord>();
    members_.InitRecord(m.get());
    m->MedlemsNr = No;
    m->EtterNavn.set(Last);
    m->ForNavn.set(First);
    m->Mobil.set(Mobile);
    m->EMail.set(Mail);
    m->SalgsOrg.set("BRIM");
    EXPECT_TRUE(members_.WriteRecord(m.get()));
    return m->Header.RecNo;
  }

  // A delivery of the member dated Day; Adjust sets the rest.
  std::int32_t Delivery(std::int32_t MemberFp, double Day, double Quantity,
                        const std::function<void(TLeveringRecord&)>& Adjust = {}) {
    auto d = std::make_unique<TLeveringRecord>();
    deliveries_.InitRecord(d.get());
    d->MedlemFp = MemberFp;
    d->MedlemNr = 4711;
    d->LeveringsDato = Day;
    d->AntKasser = Quantity;
    d->KgPrKasse = 12.5;
    d->KgEstimert = Quantity * 12.5;
    d->Enhet.set("KASSE12");
    d->Hovedgruppe.set("EPLE");
    d->Undergruppe.set("AROMA");
    if (Adjust) Adjust(*d);
    EXPECT_TRUE(link_->WriteRecord(deliveries_.TableNo, d.get(), sizeof *d, kWriteEndEdit));
    return d->Header.RecNo;
  }

  // The view opened by name for the producer and a pasted order whose one
  // line is delivered on Day.
  TBestillingLagInnmeldingView* Open(std::int32_t Day) {
    TScreenArgs a;
    a.Table = &deliveries_;
    a.ViewType = 1013;
    a.ViewNo = 1;
    a.P1 = 1;
    a.P2 = producer_;
    a.Text = "PO-17|\r\n30|1001|" + std::to_string(Day) + "|\r\n";
    auto* form = dynamic_cast<TBestillingLagInnmeldingView*>(
        OpenScreen("TBestillingLagInnmeldingView", nullptr, a));
    EXPECT_NE(form, nullptr);
    if (form) QApplication::processEvents();
    return form;
  }

  // The producer's active deliveries as stored.
  std::vector<TLeveringRecord> ProducersDeliveries() {
    std::vector<TLeveringRecord> out;
    std::int32_t pos = 0;
    auto d = std::make_unique<TLeveringRecord>();
    while (deliveries_.ReadNext(pos, 0, 1, d.get()))
      if ((d->Header.Flags & 1) && d->MedlemFp == producer_) out.push_back(*d);
    return out;
  }

  void UseGateway(testsupport::THttpTestServer& Gateway) {
    SetSmsAccount({});
    work_.write("CONFIG\\Sms.cfg", "GatewayHost=" + Gateway.HostAndPort() +
                                       "\r\nGatewayScheme=http\r\nUserName=coop\r\nPassword=Sms-Pw-1"
                                       "\r\nPartnerID=7\r\nPlatformID=P\r\n");
    LoadSmsSettingsFile();
    Gateway.Script(testsupport::THttpTestServer::Reply(
        "200 OK", "[{\"messageId\":\"id0\",\"refId\":\"0\",\"resultCode\":1005,"
                  "\"message\":\"Queued\",\"smsCount\":1}]"));
  }

  // Decimal comma and day.month.year, as in Norway.
  testsupport::FixedFormat format_{',', '.', ':'};
  TdBMedlem members_{nullptr};
  TdBLevering deliveries_{nullptr};
  TdBMelding melding_{nullptr};
  TLoginProfile savedProfile_;
  TCurrentUser savedUser_;
  std::int32_t producer_ = 0;
};

// The producer's announcements not yet received, from the order's day or
// today when that is earlier, by date; received, rejected, older ones and
// other producers' are not listed.
TEST_F(LagInnmeldingView, TheProducersOpenAnnouncementsFromTheOrdersDayAreListed) {
  const std::int32_t today = TodayDayNumber();
  const std::int32_t other = Member(4712, "Berg", "Kari", "", "");
  const std::int32_t later = Delivery(producer_, today + 2, 10);
  const std::int32_t onDay = Delivery(producer_, today - 3, 20);
  Delivery(producer_, today - 4, 5);
  Delivery(producer_, today, 7, [](TLeveringRecord& d) { d.DatoInn = TodayDayNumber(); });
  Delivery(producer_, today, 8, [](TLeveringRecord& d) { d.Vraket = 1; });
  Delivery(other, today, 9);

  TBestillingLagInnmeldingView* form = Open(today - 3);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(testsupport::LineFps(*form->View), (std::vector<std::int32_t>{onDay, later}));
  EXPECT_NE(form->windowTitle().toStdString().find("4711 Hansen Per"), std::string::npos)
      << form->windowTitle().toStdString();
  // An order for a later day lists from today on.
  form->close();
  form = Open(today + 10);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(testsupport::LineFps(*form->View), (std::vector<std::int32_t>{later}));
  form->close();
}

// "Ny innmelding" and the toolbar's add each open a new announcement of
// the producer, dated today, with the unit, groups, price groups and item
// of his last delivery and the next delivery-note number.
TEST_F(LagInnmeldingView, ANewAnnouncementTakesWhatTheLastDeliveryGives) {
  const std::int32_t today = TodayDayNumber();
  const std::int32_t last = Delivery(producer_, today - 20, 40, [](TLeveringRecord& d) {
    d.DatoInn = TodayDayNumber() - 20;
    d.LeveringNr = 7;
    d.OvervektProsent = 2.5;
    d.Okologisk = 1;
    d.HjemmePakket = 1;
    d.PrisGruppe[0].PrisGruppeFp = 31;
    d.PrisGruppe[0].Navn.set("Klasse 1");
    d.PrisGruppe[1].PrisGruppeFp = 32;
    d.PrisGruppe1Andel = 60;
    d.VareFp = 501;
    d.VareKode.set("EPL-AR");
    d.Klassifisering.set("QA1");
  });
  TBestillingLagInnmeldingView* form = Open(today);
  ASSERT_NE(form, nullptr);
  form->show();
  QApplication::processEvents();
  ASSERT_TRUE(form->BtnNyInnmelding->isEnabled());
  // Announcements are made new, never copied; they have no documents here.
  EXPECT_FALSE(form->TBtnCopyRec->isEnabled());
  EXPECT_FALSE(form->TBtnDoc->isEnabled());
  QTest::mouseClick(form->BtnNyInnmelding, Qt::LeftButton);
  QApplication::processEvents();
  QTest::mouseClick(form->TBtnAdd, Qt::LeftButton);
  QApplication::processEvents();

  std::vector<TLeveringRecord> made;
  for (const TLeveringRecord& d : ProducersDeliveries())
    if (d.Header.RecNo != last) made.push_back(d);
  ASSERT_EQ(made.size(), 2u) << "each press stores its new announcement as its form opens";
  for (const TLeveringRecord& d : made) {
    SCOPED_TRACE(d.Header.RecNo);
    EXPECT_EQ(d.ProdusentNavn.get(), "Hansen Per");
    EXPECT_EQ(d.MedlemNr, 4711);
    EXPECT_EQ(d.SalgsOrg.get(), "BRIM");
    EXPECT_EQ(d.RegistrertAv.get(), "Administrator Account");
    EXPECT_EQ(static_cast<std::int32_t>(d.LeveringsDato), today);
    EXPECT_GT(d.LeveringNr, 7);
    EXPECT_EQ(d.Enhet.get(), "KASSE12");
    EXPECT_DOUBLE_EQ(d.KgPrKasse, 12.5);
    EXPECT_EQ(d.Hovedgruppe.get(), "EPLE");
    EXPECT_EQ(d.Undergruppe.get(), "AROMA");
    EXPECT_DOUBLE_EQ(d.OvervektProsent, 2.5);
    EXPECT_EQ(d.Okologisk, 1);
    EXPECT_EQ(d.HjemmePakket, 1);
    EXPECT_EQ(d.PrisGruppe[0].PrisGruppeFp, 31);
    EXPECT_EQ(d.PrisGruppe[0].Navn.get(), "Klasse 1");
    EXPECT_EQ(d.PrisGruppe[1].PrisGruppeFp, 32);
    EXPECT_FLOAT_EQ(d.PrisGruppe1Andel, 100.0f);
    EXPECT_EQ(d.VareFp, 501);
    EXPECT_EQ(d.VareKode.get(), "EPL-AR");
    EXPECT_EQ(d.Klassifisering.get(), "QA1");
    EXPECT_DOUBLE_EQ(d.DatoInn, 0);
    EXPECT_DOUBLE_EQ(d.AntKasser, 0);
  }
  EXPECT_NE(made[0].LeveringNr, made[1].LeveringNr);
  form->close();
}

// "Send E-Post" opens the mail with the producer's address, the subject
// "Ordre" with today's date and time, and a line per listed announcement.
TEST_F(LagInnmeldingView, SendEPostGivesTheMailProgramALinePerAnnouncement) {
  testsupport::FakeMailProgram mail;
  mail.Install();
  Use_OutlookDirect = false;
  const std::int32_t today = TodayDayNumber();
  Delivery(producer_, today, 30);
  Delivery(producer_, today + 1, 10, [](TLeveringRecord& d) { d.Undergruppe.set("GRAVENSTEIN"); });
  TBestillingLagInnmeldingView* form = Open(today);
  ASSERT_NE(form, nullptr);
  form->show();
  QApplication::processEvents();
  QTest::mouseClick(form->BtnEmail, Qt::LeftButton);
  ASSERT_TRUE(testsupport::WaitUntil([&] { return mail.Ran(); }));
  const std::vector<std::string> args = mail.Arguments();
  ASSERT_FALSE(args.empty());
  EXPECT_EQ(args.back(), "per@example.no");
  std::string subject, body;
  for (std::size_t i = 0; i + 1 < args.size(); ++i) {
    if (args[i] == "--subject") subject = args[i + 1];
    if (args[i] == "--body") body = args[i + 1];
  }
  EXPECT_EQ(subject.rfind("Ordre " + DateText(false, false, today) + " ", 0), 0u) << subject;
  EXPECT_TRUE(pdftest::Has(body, DateText(false, false, today) + "\t30\tKASSE12\tAROMA\t375,0 kg")) << body;
  EXPECT_TRUE(pdftest::Has(body, DateText(false, false, today + 1) + "\t10\tKASSE12\tGRAVENSTEIN\t125,0 kg"))
      << body;
  form->close();
}

// "Send SMS" is offered to staff and sub-packer logins and pressed only
// with the SMS right; it needs the producer's mobile number, and the
// message, prefilled with a line per announcement, reaches the gateway and
// the message log.
TEST_F(LagInnmeldingView, SendSmsGoesToTheProducersMobileAndIsLogged) {
  testsupport::THttpTestServer gateway;
  UseGateway(gateway);
  const std::int32_t today = TodayDayNumber();
  Delivery(producer_, today, 30);

  const struct {
    bool Staff, SubPacker, Right, Visible, Enabled;
  } cases[] = {{true, false, true, true, true},
               {false, true, true, true, true},
               {true, false, false, true, false},
               {false, false, true, false, false}};
  for (const auto& k : cases) {
    LoginProfile.StaffLogin = k.Staff;
    LoginProfile.SubPacker = k.SubPacker;
    CurrentUser.MaySendSms = k.Right;
    TBestillingLagInnmeldingView* form = Open(today);
    ASSERT_NE(form, nullptr);
    form->show();
    QApplication::processEvents();
    EXPECT_EQ(form->BtnSendSMS->isVisible(), k.Visible) << k.Staff << k.SubPacker << k.Right;
    if (k.Visible) EXPECT_EQ(form->BtnSendSMS->isEnabled(), k.Enabled) << k.Staff << k.SubPacker << k.Right;
    form->close();
  }

  LoginProfile.StaffLogin = true;
  LoginProfile.SubPacker = false;
  CurrentUser.MaySendSms = true;
  TBestillingLagInnmeldingView* form = Open(today);
  ASSERT_NE(form, nullptr);
  form->show();
  QApplication::processEvents();
  std::string prefilled;
  testsupport::WhenModal<TEditSMS>([&](TEditSMS* d) {
    prefilled = d->Memo1->toPlainText().toStdString();
    QTest::mouseClick(d->BtnSend, Qt::LeftButton);
    if (d->isVisible()) d->BtnClose->click();
  });
  QTest::mouseClick(form->BtnSendSMS, Qt::LeftButton);
  testsupport::Settle();
  EXPECT_TRUE(pdftest::Has(prefilled, DateText(false, false, today) + ": 30 KASSE12 AROMA, 375,0 kg")) << prefilled;
  ASSERT_EQ(gateway.Requests().size(), 1u);
  EXPECT_TRUE(pdftest::Has(gateway.Requests()[0].Body, "91234567")) << gateway.Requests()[0].Body;
  TMeldingRecord r;
  std::int32_t pos = 0;
  ASSERT_TRUE(melding_.ReadNext(pos, 0, 1, &r));
  EXPECT_EQ(r.SentBy.get(), "Administrator Account");
  EXPECT_TRUE(pdftest::Has(MeldingTextGet(r.MessageText), "30 KASSE12 AROMA"));
  form->close();
}

TEST_F(LagInnmeldingView, SendSmsWithoutTheProducersMobileSaysSo) {
  testsupport::THttpTestServer gateway;
  UseGateway(gateway);
  LoginProfile.StaffLogin = true;
  CurrentUser.MaySendSms = true;
  auto m = std::make_unique<TMedlemRecord>();
  ASSERT_TRUE(members_.ReadAndCheckLock(producer_, m.get()));
  m->Mobil.set("");
  ASSERT_TRUE(members_.WriteRecord(m.get()));
  TBestillingLagInnmeldingView* form = Open(TodayDayNumber());
  ASSERT_NE(form, nullptr);
  form->show();
  QApplication::processEvents();
  std::string shown;
  testsupport::AnswerMessage(mrOk, &shown);
  QTest::mouseClick(form->BtnSendSMS, Qt::LeftButton);
  EXPECT_NE(shown.find("No producer mobile number"), std::string::npos) << shown;
  EXPECT_TRUE(gateway.Requests().empty());
  form->close();
}

}  // namespace
