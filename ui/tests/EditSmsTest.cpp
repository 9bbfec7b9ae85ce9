// The SMS compose form driven as a user drives it: the character and part
// counters, the refused slash, a send that the gateway (a small HTTP server
// on loopback) accepts for only some recipients, a fully accepted send that
// closes the form, and a refused one that leaves the password out of the
// error log. The message log record of a send is stored on a real
// StandInServer and read back.

#include <gtest/gtest.h>

#include <QApplication>
#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/entity/dBView.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/UiBridge.h"
#include "foundation/lib/uLogging.h"
#include "foundation/net/MySockets.h"
#include "foundation/net/dBLink.h"
#include "testsupport/HttpTestServer.h"
#include "testsupport/QtTestApp.h"
#include "testsupport/StandIn.h"
#include "testsupport/TestSupport.h"
#include "ui/forms/Myedits.h"
#include "ui/grid/MyView.h"
#include "ui/output/EditSms.h"
#include "ui/output/Melding.h"
#include "ui/output/SmsGateway.h"

namespace {

const std::string kAdminPassword = "Admin-Pw-5";
// Goes into the settings file in SetUp and is searched for in the log and the form's status line,
// so the text must be one that could not turn up there by chance.
const char* const kSmsPassword = "Sms-Pw-Secret-93";

// Builds a 200 reply whose body is a JSON array with one object per pair: the first number becomes
// both messageId and refId, the second smsCount. {{0, 1}, {2, 2}} thus names id0 with one part and
// id2 with two, and says nothing about reference 1, which is how a test makes the gateway leave a
// recipient out.
std::string ReplyNaming(const std::vector<std::pair<int, int>>& refIdAndCount) {
  std::string body = "[";
  for (const auto& [ref, count] : refIdAndCount) {
    // A size above 1 means an object already follows the opening bracket, so the first object gets
    // no comma before it.
    if (body.size() > 1) body += ",";
    body += "{\"messageId\":\"id" + std::to_string(ref) + "\",\"refId\":\"" + std::to_string(ref) +
            "\",\"resultCode\":1005,\"message\":\"Queued\",\"smsCount\":" + std::to_string(count) + "}";
  }
  return testsupport::THttpTestServer::Reply("200 OK", body + "]");
}

}  // namespace

// Ties three recipients to three selected grid lines: recipient 0, 1 and 2 belong to the line with
// the same index, and the gateway's refId uses that number too. A test scripts the replies, opens
// the form, clicks Send, and then reads the outcome from the form, the grid and the requests the
// gateway noted.
class EditSms : public ::testing::Test {
 protected:
  void SetUp() override {
    SetUiBridge(&ui_);
    CreateSystemLogs();
    SetCurrentUserDefaults();
    CurrentUser.Name.set("Kari Nordmann");
    CurrentLan = 2;
    SetSmsAccount({});
    // The gateway's host and port are known first when its object exists, so the file is written
    // anew for each test, and before LoadSmsSettingsFile reads it.
    work_.write("CONFIG\\Sms.cfg", "GatewayHost=" + gateway_.HostAndPort() +
                                       "\r\nGatewayScheme=http\r\nUserName=coop\r\nPassword=" +
                                       kSmsPassword + "\r\nPartnerID=7\r\nPlatformID=P\r\n");
    LoadSmsSettingsFile();
    grid_.resize(300, 200);
    for (int i = 0; i < 3; ++i) grid_.AddLine("line " + std::to_string(i), 100 + i);
    // The lines start out selected because the tests follow a send by which of them lose their
    // selection.
    grid_.SelectAll();
    list_.AddNumbers("91234567", 0, "Kari");
    list_.AddNumbers("4798765432", 1, "Per");
    list_.AddNumbers("+4711223344", 2, "Lise");
  }
  void TearDown() override {
    // The forms hold a pointer to grid_, a member that is destroyed after TearDown, so they have
    // to go first. topLevelWidgets returns a list of its own, which lets the loop delete widgets
    // while it runs.
    for (QWidget* w : QApplication::topLevelWidgets())
      if (dynamic_cast<TEditSMS*>(w) != nullptr) delete w;
    SetSmsAccount({});
    FreeSystemLogs();
    // ui_ dies with the fixture, so the global bridge must not go on pointing at it.
    SetUiBridge(nullptr);
    SetCurrentUserDefaults();
    CurrentLan = 1;
  }

  // Opens the form on the fixture's grid and recipients with the focus in the text field, ready
  // for key clicks. The form stays allocated until TearDown deletes it.
  TEditSMS* Open(const std::string& text, const std::string& sender = "Brimvalden") {
    auto* form = new TEditSMS(nullptr, &grid_, list_, text, sender);
    // A fully accepted send closes the form, and the tests read its status and flags after that,
    // so closing must not free it.
    form->SetFreeOnClose(false);
    form->show();
    QApplication::setActiveWindow(form);
    form->Memo1->setFocus();
    QApplication::processEvents();
    return form;
  }

  std::string Status(TEditSMS* form) { return form->MemoError->Text(); }

  // Members are constructed in the order they are declared. Being first, app_ creates the
  // application before grid_, since Qt allows no widget without one.
  struct AppFirst {
    AppFirst() { testsupport::TestApp(); }
  } app_;
  testsupport::TempWorkFolder work_;
  testsupport::THttpTestServer gateway_;
  TPlainUiBridge ui_;
  TView grid_;
  TTlfNrList list_;
};

TEST_F(EditSms, CountersFollowTheTextAndStopAt459Characters) {
  // The pairs lie on both sides of every step: one part holds up to 160 characters, two up to 300,
  // three up to 440, and the fourth runs to the limit of 459.
  const std::pair<int, int> parts[] = {{0, 0}, {1, 1}, {160, 1}, {161, 2}, {300, 2},
                                       {301, 3}, {440, 3}, {441, 4}, {459, 4}};
  for (const auto& [chars, count] : parts) EXPECT_EQ(TEditSMS::SmsParts(chars), count) << chars;

  TEditSMS* form = Open("");
  EXPECT_EQ(form->Caption(), "Send SMS to 3 recipients");
  EXPECT_EQ(form->LTegn->text().toStdString(), "459 tegn igjen");
  EXPECT_EQ(form->LAnt->text().toStdString(), "0 SMS");
  QTest::keyClicks(form->Memo1, "Hei");
  EXPECT_EQ(form->LTegn->text().toStdString(), "456 tegn igjen");
  EXPECT_EQ(form->LAnt->text().toStdString(), "1 SMS");

  // Starts one character below the limit. setPlainText leaves the cursor at the start, so without
  // the move to the end the typed letters would land in front of the 458 and the expected text
  // would not match.
  form->Memo1->setPlainText(QString(458, 'a'));
  form->Memo1->moveCursor(QTextCursor::End);
  QTest::keyClicks(form->Memo1, "bc");  // the second one is one too many
  EXPECT_EQ(form->GetMessageText(), std::string(458, 'a') + "b");
  EXPECT_EQ(form->LTegn->text().toStdString(), "0 tegn igjen");
  EXPECT_EQ(form->LAnt->text().toStdString(), "4 SMS");
  form->grab().save("/tmp/t3-editsms.png");
}

TEST_F(EditSms, ATextWithASlashIsNeverSent) {
  TEditSMS* form = Open("Pick-up 12/10");
  QTest::mouseClick(form->BtnSend, Qt::LeftButton);
  // An ASSERT, because the next lines index Messages[0]. The message holds both languages in one
  // string, and LanString picks one of them.
  ASSERT_EQ(ui_.Messages.size(), 1u);
  EXPECT_EQ(LanString(2, ui_.Messages[0].text), "You can not use \"/\" in the text");
  EXPECT_EQ(LanString(1, ui_.Messages[0].text), "Melding kan ikke inneholde tegnet /");
  EXPECT_TRUE(gateway_.Requests().empty());
  EXPECT_FALSE(form->WasSent());
  EXPECT_TRUE(form->BtnSend->isEnabled());
}

TEST_F(EditSms, APartlyAcceptedSendStaysOpenUnselectsTheSentLinesAndIsLogged) {
  testsupport::FixedClock clock(testsupport::DateTimeOf(2026, 9, 14, 10, 30));
  // Names references 0 and 2 with 1 and 2 parts. That gives an SmsCount of 3, and leaves Per,
  // reference 1, as the one not accepted.
  gateway_.Script(ReplyNaming({{0, 1}, {2, 2}}));
  TEditSMS* form = Open("Apples graded today");
  QTest::mouseClick(form->BtnSend, Qt::LeftButton);
  QApplication::processEvents();

  EXPECT_TRUE(form->isVisible());
  EXPECT_TRUE(form->WasSent());
  EXPECT_EQ(form->GetResultText(), "OK");
  // Some recipients already have the message, so the button is off and another click can't send it
  // to them again.
  EXPECT_FALSE(form->BtnSend->isEnabled());
  EXPECT_EQ(form->SmsCount(), 3);
  const std::string status = Status(form);
  // rfind with position 0 matches at the very start or not at all, so this is a prefix test. The
  // find from position 1 on the next line then skips this error and would hit a second one.
  EXPECT_EQ(status.rfind("ERROR: Per 4798765432: ", 0), 0u) << status;
  EXPECT_EQ(status.find("ERROR:", 1), std::string::npos) << "one error line only";
  EXPECT_FALSE(grid_.IsSelected(0));
  EXPECT_TRUE(grid_.IsSelected(1));
  EXPECT_FALSE(grid_.IsSelected(2));
  ASSERT_EQ(gateway_.Requests().size(), 1u);

  // The caller logs the send in the message table of a real server.
  testsupport::StandIn server;
  // Declared after the server, so the link is destroyed first, then the socket, and the server
  // last.
  std::unique_ptr<TClientSocket> socket;
  std::unique_ptr<TLink> link;
  // The call returns an error text, empty on success, so a failure prints its reason.
  ASSERT_EQ(server.StartWithAdminLink(kAdminPassword, socket, link), "");
  dBLink = link.get();
  CreateTableList();
  TdBMelding melding;
  TableList.Add(&melding);
  // The table must be in TableList before this call, which gives it the number checked on the next
  // line.
  ASSERT_TRUE(TdbView::BindTableNumbers());
  ASSERT_GT(melding.TableNo, 0);
  EXPECT_TRUE(melding.LogMessage(list_.NumbersText(), form->GetMessageText(),
                                 CurrentUser.Name.get(), list_.Count(), form->SmsCount(),
                                 form->GetResultText()));

  TMeldingRecord r;
  std::int32_t pos = 0;
  ASSERT_TRUE(melding.ReadNext(pos, 0, 1, &r));
  EXPECT_GT(r.Header.RecNo, 0);
  EXPECT_EQ(r.Kind, 1);
  EXPECT_EQ(r.Count, 3);
  EXPECT_EQ(r.PerSms, 1);  // 3 recipients / 3 SMS
  EXPECT_EQ(r.Zero, 0);
  EXPECT_DOUBLE_EQ(r.SentAt, testsupport::DateTimeOf(2026, 9, 14, 10, 30));
  EXPECT_EQ(r.SentBy.get(), "Kari Nordmann");
  EXPECT_EQ(MeldingTextGet(r.MessageText), "Apples graded today");
  EXPECT_EQ(MeldingTextGet(r.Recipients), "91234567,4798765432,+4711223344");
  EXPECT_EQ(r.Result.get(), "OK");
  std::string text;
  melding.GetRecordText(&r, text);
  EXPECT_EQ(text, "Apples graded today");

  // A new record from an overview is stamped with the time of now.
  TMeldingRecord added;
  // Filled with junk, so the zeros found below must have been written by InitNewRecord.
  std::memset(&added, 0x5A, sizeof added);
  EXPECT_TRUE(melding.InitNewRecord(std::string(200, 'f'), &added, nullptr));
  EXPECT_DOUBLE_EQ(added.SentAt, testsupport::DateTimeOf(2026, 9, 14, 10, 30));
  EXPECT_EQ(added.Header.RecNo, 0);
  EXPECT_EQ(added.Count, 0);

  // Only an administrator may change a stored message.
  std::string reason;
  // Levels 9 and 10 lie on either side of the limit for the stored record r. The zeroed record
  // below has RecNo 0, counts as new, and may be edited even at level 3.
  CurrentUser.Level = 9;
  EXPECT_FALSE(melding.CanEdit(nullptr, nullptr, &r, reason));
  EXPECT_EQ(LanString(2, reason), "You can not change message");
  CurrentUser.Level = 10;
  EXPECT_TRUE(melding.CanEdit(nullptr, nullptr, &r, reason));
  TMeldingRecord fresh{};
  CurrentUser.Level = 3;
  EXPECT_TRUE(melding.CanEdit(nullptr, nullptr, &fresh, reason));

  // The edit form shows the record and writes the fields back.
  {
  TMeldingEdit edit(nullptr, nullptr, &melding, melding.TableNo, &r, "");
  edit.RecordToForm(&r);
  EXPECT_EQ(edit.EMottakere->toPlainText().toStdString(), "91234567,4798765432,+4711223344");
  EXPECT_EQ(edit.EAnt->GetStr(), "3");
  edit.ESentBy->SetStr("Office");
  // Starts as a copy of r, so the comparison of Reserved shows that FormToRecord leaves alone the
  // bytes the form has no field for.
  TMeldingRecord back = r;
  edit.FormToRecord(&back);
  EXPECT_EQ(back.SentBy.get(), "Office");
  EXPECT_EQ(MeldingTextGet(back.MessageText), "Apples graded today");
  EXPECT_EQ(std::memcmp(back.Reserved, r.Reserved, sizeof r.Reserved), 0);
  edit.FormCreated();
  edit.show();
  QApplication::processEvents();
  EXPECT_TRUE(edit.CloseBtn->isVisible());
  edit.grab().save("/tmp/t3-meldingedit.png");
  }

  // melding and link are locals of this test, so the global list and pointer let go of them before
  // they are destroyed.
  TableList.Clear();
  dBLink = nullptr;
}

// The empty sender makes the form fall back on CurrentUser.Name, and the reply names all three
// references, so nothing is left to correct.
TEST_F(EditSms, AFullyAcceptedSendClosesTheFormAndUsesTheUsersNameAsSender) {
  gateway_.Script(ReplyNaming({{0, 1}, {1, 1}, {2, 1}}));
  TEditSMS* form = Open("Welcome", "");
  QTest::mouseClick(form->BtnSend, Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_TRUE(form->WasSent());
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(Status(form), "SMS SENT OK");
  EXPECT_EQ(grid_.SelectedCount(), 0);
  ASSERT_EQ(gateway_.Requests().size(), 1u);
  const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(gateway_.Requests()[0].Body));
  // "Kari Nordmann" is longer than 11: without its blank, cut to 11.
  EXPECT_EQ(doc.object()["sendRequestMessages"].toArray()[0].toObject()["source"].toString(),
            "KariNordman");
}

TEST_F(EditSms, ARefusedSendIsShownAndLoggedWithoutThePassword) {
  // The replies are used in order, one for each click on Send.
  gateway_.Script(testsupport::THttpTestServer::Reply("401 Unauthorized", ""));
  gateway_.Script("");  // then a gateway that answers nothing
  TEditSMS* form = Open("Hello");
  QTest::mouseClick(form->BtnSend, Qt::LeftButton);
  EXPECT_EQ(Status(form), "ERROR: 401 Unauthorized");
  EXPECT_FALSE(form->WasSent());
  // Nobody got the message, so unlike after a partly accepted send the button stays on, and the
  // second click below relies on that.
  EXPECT_TRUE(form->BtnSend->isEnabled());
  QTest::mouseClick(form->BtnSend, Qt::LeftButton);
  EXPECT_EQ(Status(form).rfind("ERROR: ", 0), 0u);
  EXPECT_FALSE(form->WasSent());
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(grid_.IsSelected(i));

  ASSERT_NE(SystemErrorLog, nullptr);
  const std::string log = SystemErrorLog->GetMessages();
  // Finding the refusal proves that the log was written, without which the missing password on the
  // next line would prove nothing.
  EXPECT_NE(log.find("401 Unauthorized"), std::string::npos) << log;
  EXPECT_EQ(log.find(kSmsPassword), std::string::npos);
  EXPECT_EQ(Status(form).find(kSmsPassword), std::string::npos);
}
