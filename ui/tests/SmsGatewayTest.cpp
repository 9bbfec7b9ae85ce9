// The SMS gateway: recipients found in texts, the reply reader, the sender
// and destination rules, and SendSms against a small HTTP server on
// loopback that checks the path, the basic authentication and the JSON
// body and answers with success, refusal, a broken reply or nothing.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QWidget>

#include <functional>

#include <array>
#include <string>

#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/UiBridge.h"
#include "foundation/lib/uLogging.h"
#include "testsupport/HttpTestServer.h"
#include "testsupport/QtTestApp.h"
#include "testsupport/TestSupport.h"
#include "ui/output/SmsGateway.h"

namespace {

// One constant serves both directions: SetUp writes it into the settings file, the accepted send
// rebuilds the expected authentication header from it, and the lost-connection test searches the
// failure text for it.
const char* const kPassword = "gw-Secret-771";

// Builds the settings as key=value lines with CR LF. SenderName is blank so that the sender given
// to SendSms is the one used, and PlatformID holds a double quote so that every body built from it
// needs JSON escaping. The text ends with a line break, which lets a test append further keys
// directly.
std::string SettingsFile(const std::string& host, const std::string& user,
                         const std::string& password) {
  return "GatewayHost=" + host + "\r\nGatewayScheme=http\r\nTimeoutSeconds=5\r\nSenderName=\r\n" +
         "UserName=" + user + "\r\nPassword=" + password +
         "\r\nPartnerID=P-42\r\nPlatformID=PLAT\"X\r\n";
}

}  // namespace

// ---------------------------------------------------------------------------
// Recipients

TEST(SmsRecipients, AddNumbersCutsTextsIntoNumbers) {
  struct Case {
    const char* text;
    // Expected numbers in order; their count is also the value AddNumbers must return.
    std::vector<std::string> numbers;
  } cases[] = {
      // Blanks go before cutting; the two-digit piece is too short.
      {"Per, 912 34 567; 12", {"91234567"}},
      {"91234567/ 4791234567.22334455:\t99887766", {"91234567", "4791234567", "22334455", "99887766"}},
      {"   ", {}},
      {"123", {}},
      {"1234", {"1234"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TTlfNrList list;
    // A list that already holds an entry shows that AddNumbers appends. It also separates position
    // from index: in the second case 91234567 stands at position 1 with index 0, and 99887766 at
    // position 4 with index 3.
    list.Add("40000000", "First", 0, 9);
    // The returned count covers the numbers added by this call, not the entry that was there
    // before.
    EXPECT_EQ(list.AddNumbers(c.text, 3, "Ola"), static_cast<std::int32_t>(c.numbers.size()));
    ASSERT_EQ(list.Count(), 1 + static_cast<std::int32_t>(c.numbers.size()));
    for (std::size_t i = 0; i < c.numbers.size(); ++i) {
      const auto pos = static_cast<std::int32_t>(i + 1);
      EXPECT_EQ(list.GetNumber(pos), c.numbers[i]);
      EXPECT_EQ(list.GetName(pos), "Ola");
      EXPECT_EQ(list.GetOwnerValue(pos), 3);
      EXPECT_EQ(list.GetIndex(pos), static_cast<std::int32_t>(i));
      EXPECT_FALSE(list.IsSent(pos));
    }
  }
  TTlfNrList list;
  list.AddNumbers("91234567, 98765432", 0, "A");
  EXPECT_EQ(list.NumbersText(), "91234567,98765432");
  // Positions outside the list give empty values and change nothing.
  EXPECT_EQ(list.GetNumber(2), "");
  // The empty owner value is -1, because 0 is a real owner value here.
  EXPECT_EQ(list.GetOwnerValue(-1), -1);
  EXPECT_EQ(list.GetSmsCount(5), 0);
  // The list has positions 0 and 1, so 2 is the first one past the end and -1 the first one before
  // the start.
  list.MarkSent(2);
  list.SetSmsCount(-1, 4);
  EXPECT_FALSE(list.IsSent(0) || list.IsSent(1));
}

// ---------------------------------------------------------------------------
// The reply reader

TEST(SmsJson, ValuesAndObjectsOfAReply) {
  // The two objects differ on purpose: refId is a quoted "0" in the first and a bare 2 in the
  // second, and the second has blanks around a colon. GetInt has to read both forms.
  const TJSON json(
      "[{\"messageId\":\"m-1\",\"refId\":\"0\",\"resultCode\":1005,\"message\":\"Queued\","
      "\"smsCount\":12345},\n{\"refId\":2, \"smsCount\" : 3 }]");
  // NextObject reads from this 1-based position and moves it past the object it returns, so the
  // same variable must be passed on from call to call.
  std::int32_t pos = 1;
  std::string object;
  ASSERT_TRUE(json.NextObject(pos, object));
  EXPECT_EQ(json.GetValue("messageId", object), "\"m-1\"");  // quotes are kept
  EXPECT_EQ(json.GetValue("message", object), "\"Queued\"");
  EXPECT_EQ(json.GetInt("resultCode", object), 1005);
  EXPECT_EQ(json.GetInt("refId", object), 0);
  // The last value of an object keeps all its digits.
  EXPECT_EQ(json.GetInt("smsCount", object), 12345);
  EXPECT_EQ(json.GetValue("missing", object), "");
  ASSERT_TRUE(json.NextObject(pos, object));
  EXPECT_EQ(json.GetInt("refId", object), 2);
  EXPECT_EQ(json.GetInt("smsCount", object), 3);
  EXPECT_FALSE(json.NextObject(pos, object));
  // A blank object text searches the whole reply.
  EXPECT_EQ(json.GetValue("resultCode", ""), "1005");
  // A value that is no number, here "Queued", reads as 0.
  EXPECT_EQ(json.GetInt("message", ""), 0);

  // A reply that ends with its closing brace still gives its object.
  const TJSON single("{\"refId\":\"1\",\"smsCount\":2}");
  // A new reply is read from its start again; the position left by the first reply does not apply
  // to it.
  pos = 1;
  ASSERT_TRUE(single.NextObject(pos, object));
  EXPECT_EQ(single.GetInt("smsCount", object), 2);
  EXPECT_FALSE(single.NextObject(pos, object));
}

// ---------------------------------------------------------------------------
// Sender, destination, body

TEST(SmsRequest, DestinationsSenderAndBody) {
  // Eight digits get +47 in front, ten digits starting with 47 get the plus sign, and a number
  // that already starts with + or 00 passes unchanged, even when it is a digit short as in the
  // last case.
  struct Case {
    const char* number;
    const char* destination;
  } cases[] = {{"91234567", "+4791234567"}, {"4791234567", "+4791234567"},
               {"+4791234567", "+4791234567"}, {"004791234567", "004791234567"},
               {"+479123456", "+479123456"}};
  for (const Case& c : cases) EXPECT_EQ(SmsDestination(c.number), c.destination) << c.number;

  testsupport::TempWorkFolder work;
  // The account is shared by the whole process. It is emptied before the settings are loaded, so
  // that a sender name left there cannot decide the results below.
  SetSmsAccount({});
  LoadSmsSettingsFile();
  // Longer than 11: blanks go, then the first 11 characters stay.
  EXPECT_EQ(SmsSenderFor("Brim Valden Frukt og Bær"), "BrimValdenF");
  // Characters a file name may not hold are replaced as the path cleaning
  // does it (Æ Ø Å become E O A).
  EXPECT_EQ(SmsSenderFor("Frukt/Bær"), "Frukt_Ber");
  // A sender of blanks ends up empty, which is the state SendSms turns down in the "no sender"
  // case further down.
  EXPECT_EQ(SmsSenderFor("  "), "");
  // The account's sender name wins over the caller's text.
  SetSmsAccount({"Kooperativ", "u", "p", "", "", ""});
  EXPECT_EQ(SmsSenderFor("Ola"), "Kooperativ");
  SetSmsAccount({});

  // A line break and a double quote go out as one valid JSON string.
  TTlfNrList list;
  list.Add("91234567", "A", 0, 0);
  list.Add("+4612345678", "B", 0, 1);
  // The text holds a double quote, a CR LF pair and a backslash, each of which would break or
  // change a JSON string if copied in as it is.
  const std::string body = SmsRequestBody(list, "Brim", "Hei \"Ola\"\r\nMvh\\Brim");
  // An independent parser judges the escaping, so the test does not depend on how the characters
  // are escaped, just on what comes out again.
  QJsonParseError error{};
  const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(body), &error);
  ASSERT_EQ(error.error, QJsonParseError::NoError) << body;
  const QJsonArray messages = doc.object()["sendRequestMessages"].toArray();
  ASSERT_EQ(messages.size(), 2);
  // The CR LF pair arrives as a single LF; the quotes and the backslash come back unchanged.
  EXPECT_EQ(messages[0].toObject()["userData"].toString().toStdString(), "Hei \"Ola\"\nMvh\\Brim");
  EXPECT_EQ(messages[0].toObject()["destination"].toString(), "+4791234567");
  EXPECT_EQ(messages[1].toObject()["refId"].toString(), "1");
  // Line breaks between members are valid JSON, so the parser above would accept them; the raw
  // text has to be searched.
  EXPECT_EQ(body.find('\n'), std::string::npos) << "the body is one line";
  // The members come in the gateway's order.
  EXPECT_LT(body.find("platformId"), body.find("platformPartnerId"));
  EXPECT_LT(body.find("\"source\""), body.find("\"destination\""));
  EXPECT_LT(body.find("\"userData\""), body.find("\"refId\""));
}

// ---------------------------------------------------------------------------
// Sending through a gateway on loopback

class SmsGateway : public ::testing::Test {
 protected:
  // The settings file needs the address of the running server, so it is written here and loaded
  // last. Language 2 is English, which the message texts in the tests rely on.
  void SetUp() override {
    testsupport::TestApp();
    SetUiBridge(&ui_);
    CurrentLan = 2;
    CreateSystemLogs();
    SetSmsAccount({});
    work_.write("CONFIG\\Sms.cfg", SettingsFile(gateway_.HostAndPort(), "coop-user", kPassword));
    LoadSmsSettingsFile();
  }
  // Undoes the process-wide settings. The bridge pointer must be cleared here, since it points at
  // a member that dies with the fixture.
  void TearDown() override {
    SetSmsAccount({});
    FreeSystemLogs();
    SetUiBridge(nullptr);
    CurrentLan = 1;
  }

  // One recipient of each number form: eight digits, with 47, and with +47. Each AddNumbers call
  // gets its own owner value, and a new list has nobody marked as sent.
  TTlfNrList ThreeRecipients() {
    TTlfNrList list;
    list.AddNumbers("91234567", 0, "Kari");
    list.AddNumbers("4798765432", 1, "Per");
    list.AddNumbers("+4711223344", 2, "Lise");
    return list;
  }

  testsupport::TempWorkFolder work_;
  // Script sets what the server answers next, while Requests keeps growing through a test: three
  // sends give three requests.
  testsupport::THttpTestServer gateway_;
  TPlainUiBridge ui_;
};

TEST_F(SmsGateway, AnAcceptedSendMarksTheRecipientsTheReplyNames) {
  gateway_.Script(testsupport::THttpTestServer::Reply(
      "200 OK",
      "[{\"messageId\":\"a1\",\"refId\":\"0\",\"resultCode\":1005,\"message\":\"Queued\","
      "\"smsCount\":1},{\"messageId\":\"a3\",\"refId\":\"2\",\"resultCode\":1005,"
      "\"message\":\"Queued\",\"smsCount\":2},{\"refId\":\"7\",\"smsCount\":9}]"));
  TTlfNrList list = ThreeRecipients();
  std::string result;
  SendSms(nullptr, list, "Brimvalden", "Hello \"growers\"\r\nline 2", result);
  EXPECT_EQ(result, "OK");

  const auto requests = gateway_.Requests();
  ASSERT_EQ(requests.size(), 1u);
  const auto& r = requests[0];
  EXPECT_EQ(r.Method, "POST");
  EXPECT_EQ(r.Path, "/sms/sendbatch");
  // HTTP basic authentication is the base64 form of "user:password", so the expected header is
  // built from the same two values that SetUp wrote to the file.
  EXPECT_EQ(r.Authorization,
            "Basic " + QByteArray(("coop-user:" + std::string(kPassword)).c_str()).toBase64().toStdString());
  EXPECT_EQ(r.ContentType, "application/json");
  EXPECT_EQ(r.UserAgent, kSmsUserAgent);
  // Guards the next line: with a shorter body, size() - 2 would wrap round and substr would throw.
  ASSERT_GE(r.Body.size(), 2u);
  EXPECT_EQ(r.Body.substr(r.Body.size() - 2), "\r\n");
  const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(r.Body));
  ASSERT_TRUE(doc.isObject()) << r.Body;
  // The quote from the settings file survives the trip, so the platform id is escaped in the body
  // as well as the message text.
  EXPECT_EQ(doc.object()["platformId"].toString(), "PLAT\"X");
  EXPECT_EQ(doc.object()["platformPartnerId"].toString(), "P-42");
  const QJsonArray messages = doc.object()["sendRequestMessages"].toArray();
  ASSERT_EQ(messages.size(), 3);
  const char* destinations[] = {"+4791234567", "+4798765432", "+4711223344"};
  for (int i = 0; i < 3; ++i) {
    const QJsonObject m = messages[i].toObject();
    EXPECT_EQ(m["source"].toString(), "Brimvalden");
    EXPECT_EQ(m["destination"].toString().toStdString(), destinations[i]);
    EXPECT_EQ(m["userData"].toString(), "Hello \"growers\"\nline 2");
    // The refId sent is the recipient's position in the list, and the reply is matched to the
    // recipients by it.
    EXPECT_EQ(m["refId"].toString().toStdString(), std::to_string(i));
  }

  // Entries 0 and 2 are named; refId 7 lies outside the list.
  EXPECT_TRUE(list.IsSent(0));
  // Success of the whole request is not enough: a recipient the reply does not name stays unsent,
  // with a count of 0.
  EXPECT_FALSE(list.IsSent(1));
  EXPECT_TRUE(list.IsSent(2));
  EXPECT_EQ(list.GetSmsCount(0), 1);
  EXPECT_EQ(list.GetSmsCount(2), 2);
  // Texts from the reply are stored with their quotes, just as GetValue returns them.
  EXPECT_EQ(list.GetMessageId(2), "\"a3\"");
  EXPECT_EQ(list.GetResultCode(0), "1005");
  EXPECT_EQ(list.GetMessage(0), "\"Queued\"");
  EXPECT_EQ(list.GetSmsCount(1), 0);
}

TEST_F(SmsGateway, RefusalsBrokenRepliesAndLostConnectionsAreReported) {
  // A refused login: the status line's code and reason.
  gateway_.Script(testsupport::THttpTestServer::Reply("401 Unauthorized", "{\"error\":\"bad\"}"));
  // The same list goes through all three sends, so a mark set wrongly by one of them would still
  // show in the later checks.
  TTlfNrList list = ThreeRecipients();
  std::string result;
  SendSms(nullptr, list, "Brim", "Hi", result);
  EXPECT_EQ(result, "401 Unauthorized");
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(list.IsSent(i));

  // A broken reply to an accepted request names nobody.
  gateway_.Script(testsupport::THttpTestServer::Reply("200 OK", "<html>not json"));
  SendSms(nullptr, list, "Brim", "Hi", result);
  // The result follows the HTTP status, not the content of the reply. Whether a recipient was
  // accepted has to be read from the marks in the list.
  EXPECT_EQ(result, "OK");
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(list.IsSent(i));

  // No reply at all: the transport's reason and the body, a line per item.
  gateway_.Script("");
  // The empty script makes the server answer nothing, so there is no status line to report and the
  // result is built from the transport error and the request.
  SendSms(nullptr, list, "Brim", "Hi", result);
  ASSERT_NE(result.find("\r\n{\"platformId\""), std::string::npos) << result;
  EXPECT_NE(result.find(",\r\n\"sendRequestMessages\""), std::string::npos) << result;
  EXPECT_GT(result.find("\r\n"), 0u) << "the reason comes first";
  // The failure text repeats the request body, but the password must not appear in it.
  EXPECT_EQ(result.find(kPassword), std::string::npos);
  EXPECT_EQ(gateway_.Requests().size(), 3u);
}

TEST_F(SmsGateway, NothingIsSentWithoutAccountTextOrRecipients) {
  TTlfNrList list = ThreeRecipients();
  TTlfNrList none;
  std::string result;
  // SendSms shows its message when it has an owner window; with nullptr it just returns the result
  // text.
  QWidget owner;
  struct Case {
    const char* name;
    // The calls capture the lists and the result by reference, so each runs against the state the
    // loop has prepared.
    std::function<void()> run;
    const char* result;
    const char* shown;  // English text of the message, empty: none
  } cases[] = {
      {"empty message", [&] { SendSms(&owner, list, "Brim", " \r\n", result); },
       "No message text to send", "Empty message, not sent"},
      {"no recipients", [&] { SendSms(&owner, none, "Brim", "Hi", result); }, "No recipients",
       "No recipients"},
      {"no owner: nothing shown", [&] { SendSms(nullptr, none, "Brim", "Hi", result); },
       "No recipients", ""},
      {"no sender", [&] { SendSms(&owner, list, "  ", "Hi", result); }, "",
       "sender or user missing"},
      {"no password",
       [&] {
         // Stays the last case: the account without a password remains loaded for the rest of the
         // test.
         work_.write("CONFIG\\Sms.cfg", SettingsFile(gateway_.HostAndPort(), "coop-user", ""));
         LoadSmsSettingsFile();
         SendSms(&owner, list, "Brim", "Hi", result);
       },
       "SMS Config missing", "SMS not configured"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui_.Messages.clear();
    // The "no sender" case expects an empty result, so this filler proves that SendSms clears the
    // text itself.
    result = "unchanged";
    c.run();
    EXPECT_EQ(result, c.result);
    if (*c.shown == 0) {
      EXPECT_TRUE(ui_.Messages.empty());
    } else {
      ASSERT_EQ(ui_.Messages.size(), 1u);
      EXPECT_EQ(LanString(2, ui_.Messages[0].text), c.shown);
    }
  }
  EXPECT_TRUE(gateway_.Requests().empty());
}

TEST_F(SmsGateway, TheSystemSettingsAccountReplacesTheFileAccountWhileItHoldsOne) {
  // Two accounts in one file: the ordinary keys and a second set with the prefix Maker, which are
  // read into separate places and must not mix.
  work_.write("CONFIG\\Sms.cfg",
              SettingsFile(gateway_.HostAndPort(), "file-user", "file-pw") +
                  "MakerUserName=mk-user\r\nMakerPassword=mk-pw\r\nMakerPartnerID=73\r\n"
                  "MakerPlatformID=MK\r\n");
  LoadSmsSettingsFile();
  EXPECT_EQ(SMSConfig.SmsUserName, "file-user");
  EXPECT_EQ(SmsMakerAccount().UserName, "mk-user");
  EXPECT_EQ(SmsMakerAccount().Password, "mk-pw");
  EXPECT_EQ(SmsMakerAccount().PlatformID, "MK");

  // This call replaces the account but not the gateway address, which still comes from the file;
  // the send below reaches the test server because of that.
  SetSmsAccount({"Sender", "cfg-user", "cfg-pw", "cfg-partner", "cfg-platform", "MARKER01"});
  EXPECT_EQ(SMSConfig.SmsUserName, "cfg-user");
  EXPECT_EQ(SMSConfig.SmsPassword, "cfg-pw");
  EXPECT_EQ(SMSConfig.SmsPlatformID, "cfg-platform");
  EXPECT_EQ(SMSConfig.SmsAccountMarker, "MARKER01");
  // Reading the file again keeps the system settings' account.
  LoadSmsSettingsFile();
  EXPECT_EQ(SMSConfig.SmsUserName, "cfg-user");

  gateway_.Script(testsupport::THttpTestServer::Reply("200 OK", "[]"));
  TTlfNrList list = ThreeRecipients();
  std::string result;
  // The empty sender is accepted here because the account brings its own sender name; without one
  // the send would be refused.
  SendSms(nullptr, list, "", "Hi", result);
  EXPECT_EQ(result, "OK");
  ASSERT_EQ(gateway_.Requests().size(), 1u);
  EXPECT_EQ(gateway_.Requests()[0].Authorization,
            "Basic " + QByteArray("cfg-user:cfg-pw").toBase64().toStdString());

  // Settings without an account bring the file's account back.
  SetSmsAccount({"", "", "", "", "", ""});
  // The file account returns without another load, so the values read from the file are kept while
  // the other account is in use.
  EXPECT_EQ(SMSConfig.SmsUserName, "file-user");
  EXPECT_EQ(SMSConfig.SmsPassword, "file-pw");
  EXPECT_EQ(SMSConfig.SmsAccountMarker, "");
}
