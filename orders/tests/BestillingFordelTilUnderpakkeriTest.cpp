// Distributing an order among the sub-packers, driven as the office does it
// against the stand-in server: quantities typed into the grid, "Lag/Oppdater
// innmeldinger" clicked, the form closed and opened again.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "codes/MyFK.h"
#include "deliveries/MyLevering.h"
#include "foundation/lib/MyTime.h"
#include "foundation/net/dBLink.h"
#include "members/MyMedlem.h"
#include "orders/BestillingFordelTilUnderpakkeri.h"
#include "orders/MyBestilling.h"
#include "products/MyVare.h"
#include "records/codes/FKRecord.h"
#include "records/deliveries/LeveringRecord.h"
#include "records/shell/UserRecord.h"
#include "records/ui/MeldingRecord.h"
#include "testsupport/AdminSession.h"
#include "testsupport/HttpTestServer.h"
#include "testsupport/ModalDialogs.h"
#include "testsupport/PdfTools.h"
#include "testsupport/MessageDialogs.h"
#include "testsupport/ViewLines.h"
#include "testsupport/Widgets.h"
#include "ui/forms/ScreenRegistry.h"
#include "ui/grid/MyView.h"
#include "ui/output/EditSms.h"
#include "ui/output/Melding.h"
#include "ui/output/SmsGateway.h"

namespace {

using testsupport::ChooseCode;
using testsupport::TypeIntoCell;

// Seeds a customer member, an apple item, a 12.5 kg unit code and one order for 40 units, then
// runs the distribution form on that order. Tests add sub-packers as user records, usually tied to
// a member record, before they open the form, then type quantities, click its buttons and read the
// delivery table back. The stored order is kept in order_, whose record number links the
// deliveries to it. A derived fixture adds a local SMS gateway and the message log, and puts the
// global user back afterwards.
class FordelTilUnderpakkeri : public testsupport::AdminSession {
 protected:
  void AddTables() override {
    TableList.Add(&users_);
    UseTable(dBMedlem, members_);
    UseTable(dBVare, items_);
    UseTable(dBBestilling, orders_);
    UseTable(dBLevering, deliveries_);
    UseTable(dBFK, codes_);
  }
  // A failed ASSERT here leaves only this function, so a derived AfterBind that calls it still
  // carries on with its own setup.
  void AfterBind() override {
    auto fk = std::make_unique<TFKRecord>();
    // Zeroing has to come before InitRecord; the other way round it would wipe whatever InitRecord
    // fills in.
    std::memset(static_cast<void*>(fk.get()), 0, sizeof *fk);
    codes_.InitRecord(fk.get());
    fk->Category.set("FI");
    fk->Code.set("KASSE12");
    fk->Name.set("Kasse 12,5 kg");
    // Ties the unit to main group EPLE, the same group the item below carries.
    fk->MasterCategory.set("F1");
    fk->MasterCode.set("EPLE");
    // Same weight per unit as the order's KgPrEnhet, so 30 units must give 375 kg and 10 units 125
    // kg.
    fk->Real205.set(12.5);
    fk->Flag2221 = 1;
    ASSERT_TRUE(codes_.WriteRecord(fk.get()));
    customer_ = AddMember(7001, "Fruktkjeden", "AS");
    auto v = std::make_unique<TVareRecord>();
    items_.InitRecord(v.get());
    v->VareNr.set("1001");
    v->Navn.set("Aroma eple");
    v->FruktHovedGruppe.set("EPLE");
    v->FruktUnderGruppe.set("AROMA");
    ASSERT_TRUE(items_.WriteRecord(v.get()));
    TBestillingRecord o{};
    o.Header.Flags = 1;
    o.KundeNr = 7001;
    o.MedlemFp = customer_;
    // Relies on WriteRecord having put the new record number into v's header, so the item must be
    // written first.
    o.VareFp = v->Header.RecNo;
    o.VareTekst.set("Aroma eple");
    o.VareNr.set("1001");
    // 40 units at 12.5 kg make the 500 kg below; the first test splits the 40 into 30 and 10.
    o.Antall = 40;
    o.Enhet.set("KASSE");
    o.KgPrEnhet = 12.5;
    o.Kg = 500;
    o.OrdreNr.set("PO-17");
    // The .25 is a time of day on top of day number 45500. Tests cut it off with int() before
    // comparing.
    o.LeveringsDato = 45500.25;
    ASSERT_TRUE(link_->WriteRecord(orders_.TableNo, &o, sizeof o, kWriteEndEdit));
    // Copied after the write, so that order_ holds the record number the order was stored under;
    // Announced compares deliveries with it.
    order_ = o;
  }

  // Returns the new member's record number, not No. Checks use EXPECT because a gtest ASSERT
  // cannot be used in a function that returns a value.
  std::int32_t AddMember(std::int32_t No, const char* Last, const char* First, const char* Mobile = "") {
    auto m = std::make_unique<TMedlemRecord>();
    members_.InitRecord(m.get());
    m->MedlemsNr = No;
    m->EtterNavn.set(Last);
    m->ForNavn.set(First);
    m->Mobil.set(Mobile);
    m->SalgsOrg.set("BRIM");
    EXPECT_TRUE(members_.WriteRecord(m.get()));
    return m->Header.RecNo;
  }
  // Returns the user's record number, which is also the key the grid rows are found by. Passing 0
  // for both Gln and MemberFp gives a row that refuses typing.
  std::int32_t AddSubPacker(const char* Name, std::int64_t Gln, std::int32_t MemberFp) {
    auto u = std::make_unique<TUserRecord>();
    users_.InitRecord(u.get());
    u->Name.set(Name);
    u->Code.set(Name);
    u->Level = 3;
    u->IsSubPacker = 1;
    u->GLN = Gln;
    u->MemberRecNo = MemberFp;
    EXPECT_TRUE(users_.WriteRecord(u.get()));
    return u->Header.RecNo;
  }
  // The deliveries announced for the order, as stored.
  std::vector<TLeveringRecord> Announced() {
    std::vector<TLeveringRecord> out;
    std::int32_t pos = 0;
    auto d = std::make_unique<TLeveringRecord>();
    // pos starts at 0 and carries the position from one call to the next until ReadNext returns
    // false. Records with bit 0 of the flags clear are skipped, as are those of other orders.
    while (deliveries_.ReadNext(pos, 0, 1, d.get()))
      if ((d->Header.Flags & 1) && d->BestillingFp == order_.Header.RecNo) out.push_back(*d);
    return out;
  }
  // Can return null after recording a failure, so callers assert on the result before using it.
  TBestillingFordelTilUnderpakkeri* Open() {
    auto* form = TBestillingFordelTilUnderpakkeri::Open(nullptr, order_);
    EXPECT_NE(form, nullptr);
    if (!form) return nullptr;
    // The form deletes itself once closed, so a test must not use its pointer after close() and
    // has to call Open again.
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->show();
    testsupport::Settle();
    return form;
  }

  TdbView users_{nullptr, "USER", static_cast<std::int32_t>(UserRecordSize)};
  TdBMedlem members_{nullptr};
  TdBVare items_{nullptr};
  TdBBestilling orders_{nullptr};
  TdBLevering deliveries_{nullptr};
  TdBFK codes_{nullptr};
  TBestillingRecord order_{};
  std::int32_t customer_ = 0;
};

TEST_F(FordelTilUnderpakkeri, QuantitiesMakeUpdateAndDeleteOneAnnouncementPerSubPacker) {
  const std::int32_t vestMember = AddMember(8001, "Vestpakk", "AS");
  const std::int32_t nordMember = AddMember(8002, "Nordpakk", "AS");
  const std::int32_t vest = AddSubPacker("Vestpakk", 7080001000011LL, vestMember);
  const std::int32_t nord = AddSubPacker("Nordpakk", 7080001000028LL, nordMember);
  const std::int32_t aust = AddSubPacker("Austpakk", 0, 0);

  auto* form = Open();
  ASSERT_NE(form, nullptr);
  // One row per sub-packer user, including the one without member and GLN; the customer member
  // gives no row.
  ASSERT_EQ(form->View1->LineCount(), 3);
  EXPECT_EQ(form->FKHovedgruppe->Text(), "EPLE");
  EXPECT_EQ(form->FKUnderGruppe->Text(), "AROMA");
  // Planned delivery date of the order (its send date is not set).
  EXPECT_EQ(int(form->DLeveres->GetDate()), 45500);
  // The row without member and GLN says so and takes no typing.
  std::int32_t austLine = -1;
  ASSERT_TRUE(form->View1->FindFp(aust, austLine));
  EXPECT_NE(form->View1->Cell(austLine, 0).find("GLN"), std::string::npos) << form->View1->Cell(austLine, 0);
  int y = 0;
  ASSERT_TRUE(form->View1->LineTopPixel(austLine, y));
  // Column 3 takes the new quantity and column 4 the remark, while column 2 shows what is already
  // announced. The click below lands in the middle of the cell, where an editor would open if
  // typing were allowed.
  const TViewColumn* qty = form->View1->Column(3);
  QTest::mouseClick(form->View1->RowArea(), Qt::LeftButton, Qt::NoModifier,
                    QPoint(qty->x() + qty->width() / 2, y + form->View1->RowHeight / 2));
  EXPECT_EQ(form->View1->CellEditor(), nullptr);

  TypeIntoCell(*form->View1, vest, 3, "30");
  TypeIntoCell(*form->View1, nord, 3, "10");
  TypeIntoCell(*form->View1, nord, 4, "Levert fredag");
  // Retries while events are processed, since the sum may be refreshed after the typing returns:
  // 30 + 10 = 40.
  QTRY_COMPARE(form->ESum->text(), QString("40"));

  // Without a unit nothing is made and the user is told.
  std::string message;
  // Must be set up before the click, because the message appears and is answered while the click
  // is being handled.
  testsupport::AnswerMessage(mrOk, &message);
  QTest::mouseClick(form->BtnLagInnmeldinger, Qt::LeftButton);
  EXPECT_NE(message.find("Unit missing"), std::string::npos) << message;
  EXPECT_TRUE(Announced().empty());

  // The quantities typed earlier are still in the grid, so only the unit has to be added before
  // the second click.
  ChooseCode(form->FKEnhet, "KASSE12");
  QTest::mouseClick(form->BtnLagInnmeldinger, Qt::LeftButton);
  std::vector<TLeveringRecord> made = Announced();
  ASSERT_EQ(made.size(), 2u);
  std::int32_t vestDelivery = 0;
  for (const TLeveringRecord& d : made) {
    // Deliveries are told apart by GLN, so the test does not depend on the order they are read in.
    const bool isVest = d.PakkeriGLN == 7080001000011LL;
    // Kept to show later that the update reuses this record instead of making a new one.
    if (isVest) vestDelivery = d.Header.RecNo;
    EXPECT_EQ(d.MedlemFp, isVest ? vestMember : nordMember);
    EXPECT_DOUBLE_EQ(d.AntKasser, isVest ? 30 : 10);
    EXPECT_DOUBLE_EQ(d.KgEstimert, isVest ? 375 : 125);
    EXPECT_DOUBLE_EQ(d.KgPrKasse, 12.5);
    EXPECT_EQ(d.HjemmePakket, 1);
    EXPECT_EQ(d.Enhet.get(), "KASSE12");
    EXPECT_EQ(d.Hovedgruppe.get(), "EPLE");
    // Comes from the member side: AddMember gives every member, customer and sub-packers alike,
    // BRIM.
    EXPECT_EQ(d.SalgsOrg.get(), "BRIM");
    EXPECT_EQ(int(d.LeveringsDato), 45500);
    EXPECT_EQ(d.Anmerkning.get(), isVest ? "" : "Levert fredag");
    EXPECT_NE(d.InternNotat.get().find("Fordelt fra bestilling PO-17"), std::string::npos);
  }
  form->close();

  // Opened again: the announcements are found; Nordpakk set to 0 loses
  // its delivery, Vestpakk's is updated in place.
  form = Open();
  ASSERT_NE(form, nullptr);
  std::int32_t vestLine = -1;
  ASSERT_TRUE(form->View1->FindFp(vest, vestLine));
  // The stored 30 returns in the announced column, and the unit is restored without being chosen
  // again.
  EXPECT_EQ(form->View1->Cell(vestLine, 2), "30");
  EXPECT_EQ(form->FKEnhet->Text(), "KASSE12");
  TypeIntoCell(*form->View1, vest, 3, "25");
  TypeIntoCell(*form->View1, nord, 3, "0");
  QTest::mouseClick(form->BtnLagInnmeldinger, Qt::LeftButton);
  made = Announced();
  ASSERT_EQ(made.size(), 1u);
  // Same record number as in the first run, so the delivery was changed and not deleted and made
  // anew.
  EXPECT_EQ(made[0].Header.RecNo, vestDelivery);
  EXPECT_DOUBLE_EQ(made[0].AntKasser, 25);
  EXPECT_DOUBLE_EQ(made[0].KasserHosProdusent, 25);

  // Set again, Nordpakk gets a new delivery with a new record number.
  TypeIntoCell(*form->View1, nord, 3, "5");
  QTest::mouseClick(form->BtnLagInnmeldinger, Qt::LeftButton);
  made = Announced();
  ASSERT_EQ(made.size(), 2u);
  for (const TLeveringRecord& d : made)
    if (d.PakkeriGLN == 7080001000028LL) EXPECT_DOUBLE_EQ(d.AntKasser, 5);
  form->close();
}

TEST_F(FordelTilUnderpakkeri, ASubPackerWithoutGlnStopsTheRunAtItsLine) {
  // Austpakk comes first both by record number and by name, so its line is reached before
  // Vestpakk's. Otherwise a delivery could exist by the time the run stops.
  const std::int32_t first = AddSubPacker("Austpakk", 7080001000035LL, AddMember(8003, "Austpakk", "AS"));
  const std::int32_t second = AddSubPacker("Vestpakk", 7080001000011LL, AddMember(8001, "Vestpakk", "AS"));
  auto* form = Open();
  ASSERT_NE(form, nullptr);
  ChooseCode(form->FKEnhet, "KASSE12");
  // Typed while the GLN is still in place, since a row without one takes no typing.
  TypeIntoCell(*form->View1, first, 3, "20");
  TypeIntoCell(*form->View1, second, 3, "20");
  // Meanwhile the first sub-packer's GLN is taken away in the user register.
  auto u = std::make_unique<TUserRecord>();
  ASSERT_TRUE(users_.ReadAndCheckLock(first, u.get()));
  // The form is already open with the old GLN, so the message is only given if the button reads
  // the user record again. Reading the whole record first keeps its other fields unchanged.
  u->GLN = 0;
  ASSERT_TRUE(users_.WriteRecord(u.get()));

  std::string message;
  testsupport::AnswerMessage(mrOk, &message);
  QTest::mouseClick(form->BtnLagInnmeldinger, Qt::LeftButton);
  EXPECT_NE(message.find("Austpakk"), std::string::npos) << message;
  EXPECT_NE(message.find("has no GLN"), std::string::npos) << message;
  EXPECT_TRUE(Announced().empty()) << "the run stops before the next sub-packer";
  form->close();
}

TEST_F(FordelTilUnderpakkeri, AnOrderWithoutCustomerMemberIsRefused) {
  // Changes only the copy in memory; the stored order keeps its customer, so the refusal rests on
  // the record passed in.
  order_.MedlemFp = 0;
  std::string message;
  testsupport::AnswerMessage(mrOk, &message);
  // Calls the form's own Open directly, because the fixture's Open would count the expected null
  // as a failure.
  EXPECT_EQ(TBestillingFordelTilUnderpakkeri::Open(nullptr, order_), nullptr);
  EXPECT_NE(message.find("Medlemsfp = 0"), std::string::npos) << message;
}

// "Send SMS" sends to the mobile numbers of the chosen sub-packers'
// members, each once, and logs the message; with none to send to the user
// is told.
class FordelTilUnderpakkeriSms : public FordelTilUnderpakkeri {
 protected:
  // The base tables are still needed, as the base AfterBind writes its records into them.
  void AddTables() override {
    FordelTilUnderpakkeri::AddTables();
    TableList.Add(&melding_);
  }
  void AfterBind() override {
    FordelTilUnderpakkeri::AfterBind();
    // CurrentUser is global, so it is saved before the SMS right is granted and restored in
    // BeforeClose; otherwise the right would leak into later tests.
    savedUser_ = CurrentUser;
    SetSmsAccount({});
    // Points the SMS settings at the local test server over plain http. The file must exist before
    // LoadSmsSettingsFile reads it.
    work_.write("CONFIG\\Sms.cfg", "GatewayHost=" + gateway_.HostAndPort() +
                                        "\r\nGatewayScheme=http\r\nUserName=coop\r\nPassword=Sms-Pw-1"
                                        "\r\nPartnerID=7\r\nPlatformID=P\r\n");
    LoadSmsSettingsFile();
    // One result for each of the two recipients the sending test expects, numbered by refId 0 and
    // 1.
    gateway_.Script(testsupport::THttpTestServer::Reply(
        "200 OK", "[{\"messageId\":\"id0\",\"refId\":\"0\",\"resultCode\":1005,"
                  "\"message\":\"Queued\",\"smsCount\":1},{\"messageId\":\"id1\",\"refId\":"
                  "\"1\",\"resultCode\":1005,\"message\":\"Queued\",\"smsCount\":1}]"));
    CurrentUser.MaySendSms = true;
  }
  void BeforeClose() override {
    CurrentUser = savedUser_;
    SetSmsAccount({});
  }

  testsupport::THttpTestServer gateway_;
  TdBMelding melding_{nullptr};
  TCurrentUser savedUser_;
};

TEST_F(FordelTilUnderpakkeriSms, TheChosenSubPackersMembersGetTheMessage) {
  const std::int32_t vest =
      AddSubPacker("Vestpakk", 7080001000011LL, AddMember(8001, "Vestpakk", "AS", "91234567"));
  const std::int32_t nord =
      AddSubPacker("Nordpakk", 7080001000028LL, AddMember(8002, "Nordpakk", "AS", "98765432"));
  // Has a valid number but is never selected, which shows that only chosen rows are sent to.
  const std::int32_t sor = AddSubPacker("Sørpakk", 7080001000035LL, AddMember(8003, "Sørpakk", "AS", "47474747"));
  const std::int32_t aust = AddSubPacker("Austpakk", 0, 0);
  auto* form = Open();
  ASSERT_NE(form, nullptr);
  ASSERT_TRUE(form->BtnSendSMS->isEnabled());

  // A sub-packer without a member has no number to send to.
  testsupport::ClickLine(*form->View1, aust);
  std::string shown;
  testsupport::AnswerMessage(mrOk, &shown);
  QTest::mouseClick(form->BtnSendSMS, Qt::LeftButton);
  EXPECT_NE(shown.find("No valid telephone numbers found"), std::string::npos) << shown;
  // Nothing was sent, so the scripted reply is still there for the real sending below.
  EXPECT_TRUE(gateway_.Requests().empty());

  // A plain click replaces the selection and Ctrl adds to it, giving vest, nord and aust. Austpakk
  // has no number and must not stop the other two.
  testsupport::ClickLine(*form->View1, vest);
  testsupport::ClickLine(*form->View1, nord, Qt::ControlModifier);
  testsupport::ClickLine(*form->View1, aust, Qt::ControlModifier);
  // Registered before the button is clicked, because the modal dialog holds that click until it is
  // closed.
  testsupport::WhenModal<TEditSMS>([](TEditSMS* d) {
    d->Memo1->setPlainText("Ordre PO-17 er fordelt");
    QTest::mouseClick(d->BtnSend, Qt::LeftButton);
    // If sending leaves the dialog open, it is closed here; otherwise the outer click would not
    // return.
    if (d->isVisible()) d->BtnClose->click();
  });
  QTest::mouseClick(form->BtnSendSMS, Qt::LeftButton);
  testsupport::Settle();
  // Both numbers travel in a single request, each appearing once in its body.
  ASSERT_EQ(gateway_.Requests().size(), 1u);
  const std::string body = gateway_.Requests()[0].Body;
  EXPECT_EQ(pdftest::CountOf(body, "91234567"), 1) << body;
  EXPECT_EQ(pdftest::CountOf(body, "98765432"), 1) << body;
  EXPECT_EQ(pdftest::CountOf(body, "47474747"), 0) << "not chosen: " << sor;
  TMeldingRecord r;
  std::int32_t pos = 0;
  ASSERT_TRUE(melding_.ReadNext(pos, 0, 1, &r));
  EXPECT_EQ(MeldingTextGet(r.MessageText), "Ordre PO-17 er fordelt");
  form->close();
}

TEST_F(FordelTilUnderpakkeriSms, TheSmsButtonNeedsTheSmsRight) {
  // Withdrawn before the form opens, after AfterBind granted it. The button stays visible but
  // disabled.
  CurrentUser.MaySendSms = false;
  auto* form = Open();
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->BtnSendSMS->isVisible());
  EXPECT_FALSE(form->BtnSendSMS->isEnabled());
  form->close();
}

// The form opens by name for the order whose record number the opener
// gives; without an order that can be read the user is told.
TEST_F(FordelTilUnderpakkeri, TheFormOpensByNameForAnOrder) {
  // The name has to be registered before OpenScreen can find the form by it.
  RegisterBestillingFordelTilUnderpakkeri();
  TScreenArgs a;
  // Only the record number is handed over, so the form has to read the order itself; the item text
  // and number checked below come from that reading.
  a.P2 = order_.Header.RecNo;
  QWidget* opened = OpenScreen("TBestillingFordelTilUnderpakkeri", nullptr, a);
  auto* form = dynamic_cast<TBestillingFordelTilUnderpakkeri*>(opened);
  ASSERT_NE(form, nullptr);
  testsupport::Settle();
  // No show() is called here, so opening by name must also show the form.
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(form->LVare->text().toStdString(), "Aroma eple");
  EXPECT_EQ(form->LVareNr->text().toStdString(), "1001");
  form->close();

  std::string shown;
  testsupport::AnswerMessage(mrOk, &shown);
  // Record number 0 stands for no order, so the opener returns null after telling the user.
  a.P2 = 0;
  EXPECT_EQ(OpenScreen("TBestillingFordelTilUnderpakkeri", nullptr, a), nullptr);
  EXPECT_NE(shown.find("Order has not been made"), std::string::npos) << shown;
}

}  // namespace
