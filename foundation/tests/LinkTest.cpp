// The link object: creation, login, logout, keep-alive, connection loss and
// the reconnect with relogin, against a scripted peer on loopback.

#include <algorithm>
#include <cstring>

#include "foundation/lib/Clock.h"
#include "foundation/lib/MyFile.h"
#include "records/shell/UserRecord.h"
#include "testsupport/LinkFixture.h"

using linktest::AcceptLogins;
using linktest::Body;
using Link = linktest::LinkFixture;
using linktest::LoginReply;
using linktest::Reader;
using testsupport::PeerConnection;
using testsupport::PeerFrame;
using testsupport::PeerReply;
using testsupport::ScriptedPeer;

namespace {

// Serves a login (accepted) and then drops the connection at the next
// request, unanswered: a server that goes away in the middle of the run.
ScriptedPeer::Handler LoginThenDrop() {
  // The second request is read before the connection closes, so the client loses the link while it
  // waits for a reply, not while it connects. Either read may fail if the client goes away first;
  // the handler then just returns.
  return [](PeerConnection& c) {
    PeerFrame req;
    if (!c.ReadRequest(req)) return;
    c.SendReply(req, 1, LoginReply("Welcome", "System up"));
    if (!c.ReadRequest(req)) return;
    c.Close();
  };
}

// Refuses the login with a message.
ScriptedPeer::Handler RefuseLogin(std::string message) {
  // The message is captured by value because the handler runs on a later connection, after this
  // function has returned. A reference would dangle by then.
  return [message](PeerConnection& c) {
    PeerFrame req;
    if (!c.ReadRequest(req)) return;
    // Result 0 is what makes this a refusal. The body still has the layout of an accepted login,
    // with the record filled with 'R' instead of 'U' so the two can be told apart.
    c.SendReply(req, 0, LoginReply(message, "", 'R'));
    c.WaitClosed(5000);
  };
}

// Answers query 55 with I1 = 7 and the texts given back.
PeerReply AnswerQuery(const PeerFrame& req) {
  // Only the command is checked, not the query number, so QueryI1 with 104 gets this answer too.
  // Other commands get Result 1 with an empty body.
  if (req.header.Command != rqQueryDataBase) return PeerReply::Of(1);
  return PeerReply::Of(1, Body().I32(7).I32(0).I32(0).Text("s1").Text("").Text(""));
}

// Only the end of a line is compared, so text in front of the suffix does not matter. The size
// test must come first: for a line shorter than the suffix, the unsigned subtraction would wrap to
// a huge position and compare would throw. An empty suffix matches every line.
int CountLines(const std::vector<std::string>& lines, const std::string& suffix) {
  return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
    return l.size() >= suffix.size() && l.compare(l.size() - suffix.size(), suffix.size(), suffix) == 0;
  }));
}

}  // namespace

// ---------------------------------------------------------------------------
// Creation

TEST_F(Link, CreationMakesTheFourLogsAndReadsTheDebugLevel) {
  // The level file must be in place before the link is constructed, since construction reads it.
  // The logs are freed first so that the null checks below prove this constructor made them.
  work.write("CONFIG/DEBUGLEVEL.CFG", "2");
  FreeSystemLogs();
  // The socket is never opened: creating a link needs no connection, and nothing is sent to port
  // 1.
  TClientSocket unopened("127.0.0.1", 1);
  TLink created(unopened);
  ASSERT_NE(SystemErrorLog, nullptr);
  ASSERT_NE(SystemMsgLog, nullptr);
  ASSERT_NE(UserLog, nullptr);
  ASSERT_NE(RunLog, nullptr);
  EXPECT_EQ(SystemErrorLog->Name(), "SystemErrorLog");
  EXPECT_EQ(SystemErrorLog->Size(), 1000);
  EXPECT_EQ(SystemMsgLog->Size(), 200);
  EXPECT_EQ(UserLog->Name(), "UserLog");
  EXPECT_EQ(UserLog->Size(), 500);
  EXPECT_EQ(RunLog->Name(), "RunLog");
  EXPECT_EQ(DebugLevel, 2);
  EXPECT_FALSE(created.LinkLostFlag);
  EXPECT_FALSE(created.ConnectedFlag);
  ASSERT_NE(created.SocketStream, nullptr);
  // 12000000 ms is 12000 s, or 200 minutes.
  EXPECT_EQ(created.SocketStream->TimeoutMs, 12000000);
  // The stream keeps the address of the caller's socket, so the socket must outlive the link.
  // TearDown follows the same order and resets the link before the socket.
  EXPECT_EQ(created.SocketStream->ClientSocket, &unopened);
  // DebugLevel is global and TearDown has no line for it, so the test puts it back itself.
  DebugLevel = 0;
}

TEST(LinkTexts, InteractiveLoginClientTextNamesTheSystem) {
  EXPECT_EQ(InteractiveLoginClientText(), "Login|" + WindowsVersionName() + " 32BIT_OS");
}

// ---------------------------------------------------------------------------
// Login

TEST_F(Link, LoginSendsItsFieldsInOrderCompressedAndSavesTheCredentials) {
  testsupport::FixedTimeZone plusTwo("XXX-2");  // two hours east of UTC
  ScriptedPeer peer;
  peer.SetDefault(ScriptedPeer::Serve([](const PeerFrame&) {
    return PeerReply::Of(1, LoginReply("Velkommen", "Systemet er oppe"));
  }));
  Connect(peer.Port());

  // The buffer starts as zeros, so finding 'U' in all its bytes afterwards shows that the whole
  // record was copied from the reply.
  std::vector<std::uint8_t> rec(kUserRecordSize, 0);
  std::string message, systemMessage;
  ASSERT_TRUE(link->Login("Bjørn", "pw-1", "Login|Linux", 3, 2, rec.data(), message, systemMessage));
  EXPECT_EQ(message, "Velkommen");
  EXPECT_EQ(systemMessage, "Systemet er oppe");
  EXPECT_TRUE(std::all_of(rec.begin(), rec.end(), [](std::uint8_t b) { return b == 'U'; }));
  EXPECT_TRUE(link->ConnectedFlag);
  EXPECT_TRUE(HasSavedCredentials());
  EXPECT_TRUE(HasSavedLoginPassword());
  EXPECT_EQ(SavedLoginUser(), "Bjørn");
  EXPECT_EQ(SavedLoginClientText(), "Login|Linux");
  EXPECT_EQ(SavedLoginLanguage(), 3);
  EXPECT_EQ(SavedLoginOption(), 2);
  // Exact equality works because the fixture's clock stands still until a test advances it.
  EXPECT_EQ(link->LastRequest, NowDateTime());

  ASSERT_EQ(peer.RequestCount(), 1u);
  const PeerFrame req = peer.Requests()[0];
  EXPECT_EQ(req.header.Command, rqLogin);
  EXPECT_TRUE(req.wasCompressed);  // forced, though the level is 0
  // The literal in the login call is UTF-8, but the wire carries the single byte F8. The escape
  // ends there because r is not a hex digit. Reader turns the text back into UTF-8, which is why
  // the next check compares with the plain name.
  EXPECT_NE(req.body.find("Bj\xF8rn"), std::string::npos);  // Windows-1252 on the wire
  // The body carries no field names, so the reads must follow the sending order exactly. Nothing
  // remaining at the end proves that no further field was sent.
  Reader r(req.body);
  EXPECT_EQ(r.Text(), "Bjørn");
  EXPECT_EQ(r.Text(), "pw-1");
  EXPECT_EQ(r.I16(), 3);
  EXPECT_EQ(r.Text(), "Login|Linux");
  EXPECT_EQ(r.Text(), "3.702");
  EXPECT_EQ(r.I32(), 2);
  EXPECT_DOUBLE_EQ(r.Dbl(), 2.0 / 24.0);  // the sign is kept
  EXPECT_EQ(r.Remaining(), 0);
}

TEST_F(Link, LoginWestOfUtcSendsANegativeOffset) {
  // Such zone strings count westwards, so +5 means five hours behind UTC. The offset travels as a
  // fraction of a day: -5/24, about -0.208.
  testsupport::FixedTimeZone minusFive("XXX+5");
  ScriptedPeer peer;
  peer.SetDefault(ScriptedPeer::Serve(AcceptLogins()));
  Connect(peer.Port());
  LoginAs("u", "p1x");
  Reader r(peer.Requests()[0].body);
  // The offset is the seventh field. These six reads only move past user, password, language,
  // client text, version text and option; skipping one would make the double start at the wrong
  // byte.
  r.Text();
  r.Text();
  r.I16();
  r.Text();
  r.Text();
  r.I32();
  EXPECT_DOUBLE_EQ(r.Dbl(), -5.0 / 24.0);
}

TEST_F(Link, LoginRefusedWithNewverReturnsTheMessageAndSavesNothing) {
  ScriptedPeer peer;
  peer.SetDefault(ScriptedPeer::Serve([](const PeerFrame&) {
    return PeerReply::Of(0, LoginReply("NEWVER3.800", "", 'R'));
  }));
  Connect(peer.Port());
  std::vector<std::uint8_t> rec(kUserRecordSize, 0);
  std::string message, systemMessage;
  // A refusal is a completed exchange, unlike a lost connection: Login returns false and hands
  // over the message, but the link is not marked lost and the program goes on.
  EXPECT_FALSE(link->Login("u", "p1x", "Login|x", 1, 0, rec.data(), message, systemMessage));
  EXPECT_EQ(message, "NEWVER3.800");
  EXPECT_FALSE(link->ConnectedFlag);
  EXPECT_FALSE(HasSavedCredentials());
  EXPECT_EQ(ui.EndProgramCount, 0);
  EXPECT_FALSE(link->LinkLostFlag);
}

TEST_F(Link, LoginReplyThatEndsEarlyLeavesTheRestEmptyAndTheRecordUnchanged) {
  ScriptedPeer peer;
  peer.SetDefault(ScriptedPeer::Serve([](const PeerFrame&) {
    // The message, then the body ends: no system message, no user record.
    return PeerReply::Of(1, Body().Text("a").I16(0).Text("b").Text("Hei"));
  }));
  Connect(peer.Port());
  // The fill values separate "cleared" from "untouched": the missing system message must replace
  // "old" with an empty text, while the missing record must leave each 'Z' in place.
  std::vector<std::uint8_t> rec(kUserRecordSize, 'Z');
  std::string message = "old", systemMessage = "old";
  EXPECT_TRUE(link->Login("u", "p1x", "Login|x", 1, 0, rec.data(), message, systemMessage));
  EXPECT_EQ(message, "Hei");
  EXPECT_EQ(systemMessage, "");
  EXPECT_TRUE(std::all_of(rec.begin(), rec.end(), [](std::uint8_t b) { return b == 'Z'; }));
}

TEST_F(Link, LoginWhoseExchangeFailsRunsTheConnectionLostHandling) {
  ScriptedPeer peer;
  peer.SetDefault(ScriptedPeer::DropAfterRequest());
  Connect(peer.Port());
  int lostCalls = 0;
  link->OnConnectionLost = [&](TLink&, bool&) { ++lostCalls; };
  std::string message, systemMessage;
  // No record buffer is needed here, because the exchange fails before there is a reply to copy
  // from.
  EXPECT_FALSE(link->Login("u", "p1x", "Login|x", 1, 0, nullptr, message, systemMessage));
  EXPECT_EQ(lostCalls, 1);
  EXPECT_TRUE(link->LinkLostFlag);
  EXPECT_EQ(ui.EndProgramCount, 1);
  EXPECT_EQ(peer.Connections(), 1);  // no reconnect for a login
  EXPECT_FALSE(HasSavedCredentials());
}

// ---------------------------------------------------------------------------
// Logout

TEST_F(Link, LogoutSendsTheReasonCompressedWithoutReconnect) {
  ScriptedPeer peer;
  peer.SetDefault(ScriptedPeer::Serve(AcceptLogins()));
  Connect(peer.Port());
  EXPECT_TRUE(link->Logout("Closed by user"));
  ASSERT_EQ(peer.RequestCount(), 1u);
  const PeerFrame req = peer.Requests()[0];
  EXPECT_EQ(req.header.Command, rqLogout);
  // Like the login, the logout is compressed although SetUp sets the compression level to 0.
  EXPECT_TRUE(req.wasCompressed);
  Reader r(req.body);
  EXPECT_EQ(r.Text(), "Closed by user");
  EXPECT_EQ(r.Remaining(), 0);
}

// ---------------------------------------------------------------------------
// Keep-alive

TEST_F(Link, KeepAliveSendsOnlyAfterAMinuteWithoutSocketActivity) {
  ScriptedPeer peer;
  peer.SetDefault(ScriptedPeer::Serve(AcceptLogins()));
  Connect(peer.Port());
  LoginAs("u", "p1x");
  const double lastRequest = link->LastRequest;
  ASSERT_EQ(peer.RequestCount(), 1u);

  // Time moves only through advanceSeconds. 59 s is under the limit, so nothing goes out; 2 s more
  // make 61 s and the ping is sent.
  clock.advanceSeconds(59);
  EXPECT_FALSE(link->KeepAlive());
  EXPECT_EQ(peer.RequestCount(), 1u);

  clock.advanceSeconds(2);  // 61 s
  EXPECT_TRUE(link->KeepAlive());
  ASSERT_EQ(peer.RequestCount(), 2u);
  const PeerFrame ping = peer.Requests()[1];
  EXPECT_EQ(ping.header.Command, rqKeepAlive);
  EXPECT_TRUE(ping.body.empty());
  // The keep-alive is not user activity.
  EXPECT_EQ(link->LastRequest, lastRequest);
  // The ping itself was socket activity.
  EXPECT_FALSE(link->KeepAlive());
  EXPECT_EQ(ui.EndProgramCount, 0);
}

TEST_F(Link, KeepAliveSendsNothingWhileARequestRuns) {
  ScriptedPeer peer;
  peer.SetDefault(ScriptedPeer::Serve(AcceptLogins()));
  Connect(peer.Port());
  clock.advanceSeconds(3600);
  link->SocketStream->Busy = true;
  // The hour without activity rules out the minute limit as the reason for silence. The result is
  // true although nothing was sent, so it does not tell whether a ping went out; the request count
  // does.
  EXPECT_TRUE(link->KeepAlive());
  link->SocketStream->Busy = false;
  EXPECT_EQ(peer.RequestCount(), 0u);
  EXPECT_EQ(ui.EndProgramCount, 0);
}

TEST_F(Link, KeepAliveOnAClosedSocketEndsTheProgramWithoutAMessage) {
  ScriptedPeer peer;
  Connect(peer.Port());
  // The handler asks for the message on purpose: on a socket that is already closed, none is shown
  // even so. The clock has not moved, so this case does not wait for the idle minute either.
  link->OnConnectionLost = [](TLink&, bool& show) { show = true; };
  socket->Close();
  link->KeepAlive();
  EXPECT_TRUE(link->LinkLostFlag);
  EXPECT_EQ(ui.EndProgramCount, 1);
  EXPECT_TRUE(ui.Messages.empty());
}

TEST_F(Link, KeepAliveWhoseExchangeFailsRunsTheConnectionLostHandling) {
  ScriptedPeer peer;
  peer.SetDefault(ScriptedPeer::DropAfterRequest());
  Connect(peer.Port());
  clock.advanceSeconds(120);
  // True does not mean that the link survived. Callers must look at LinkLostFlag for that.
  EXPECT_TRUE(link->KeepAlive());
  EXPECT_TRUE(link->LinkLostFlag);
  EXPECT_EQ(ui.EndProgramCount, 1);
}

// ---------------------------------------------------------------------------
// Connection loss

TEST_F(Link, ConnectionLostShowsTheMessageOfTheLanguageWhenAsked) {
  struct Case {
    std::uint16_t lan;
    std::string text;
  };
  const Case cases[] = {
      {1, "SERVER ER IKKE TILGJENGELIG ELLER SVARER IKKE\r\n\r\nKontroller tilkobling og start "
          "programmet på nytt"},
      {2, "CONNECTION WITH SERVER IS LOST.\r\n\r\nPlease check connection and restart the program"},
      {3, "SERVER ER IKKJE TILGJENGELEG ELLER SVARAR IKKJE\r\n\r\nKontroller tilkobling og start "
          "programmet på nytt"},
  };
  ScriptedPeer peer;
  Connect(peer.Port());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lan);
    // The bridge adds up what it records, so both records are reset for each language.
    // LinkLostFlag stays set from the first round, which shows that an earlier loss does not
    // suppress the message.
    ui.Messages.clear();
    ui.EndProgramCount = 0;
    CurrentLan = c.lan;
    link->OnConnectionLost = [](TLink&, bool& show) { show = true; };
    link->ConnectionLost();
    ASSERT_EQ(ui.Messages.size(), 1u);
    EXPECT_EQ(ui.Messages[0].text, c.text);
    EXPECT_EQ(ui.Messages[0].type, TMsgDlgType::Error);
    EXPECT_EQ(ui.Messages[0].buttons, mbOK);
    EXPECT_EQ(ui.EndProgramCount, 1);
    EXPECT_TRUE(link->LinkLostFlag);
  }
  // A handler that does not ask for the message: none.
  ui.Messages.clear();
  link->OnConnectionLost = [](TLink&, bool&) {};
  link->ConnectionLost();
  EXPECT_TRUE(ui.Messages.empty());
}

// ---------------------------------------------------------------------------
// Reconnect and relogin

TEST_F(Link, ReconnectWaitsOneTenTwentyTwentyFiveAndResendsTheRequestAfterRelogin) {
  ScriptedPeer peer;
  // Each scripted handler serves one connection, in order: the first drops at the query, the next
  // three refuse the relogin, and the fifth falls to the default and answers. That gives four
  // waits and, with the first login, 1 + 3 + 1 = 5 logins.
  peer.Then(LoginThenDrop())
      .Then(RefuseLogin("Ugyldig passord"))
      .Then(RefuseLogin("Ugyldig passord"))
      .Then(RefuseLogin("Ugyldig passord"));
  peer.SetDefault(ScriptedPeer::Serve(AcceptLogins(AnswerQuery)));
  std::vector<std::string> traces;
  SetDebugErrorSink([&](const std::string& t) { traces.push_back(t); });
  SetDebugTraceSink([&](const std::string& t) { traces.push_back(t); });
  Connect(peer.Port());
  int disconnects = 0, connects = 0;
  link->OnDisconnect = [&] { ++disconnects; };
  link->OnConnect = [&] { ++connects; };
  std::vector<std::string> dialogLines;
  // The dialog is freed after the successful relogin, so its lines are copied during the waits.
  // The fourth wait comes after the third refusal, so the last copy holds all three failure lines.
  onSleep = [&] {
    if (TDlgReconnect* d = ui.ReconnectDialog()) dialogLines = d->Lines();
  };
  LoginAs("ola", "Hemmelig-Pw1");

  // The start value differs from the peer's 7, so a result that was never filled in would show.
  std::int32_t i1 = 5;
  ASSERT_TRUE(link->QueryI1(0, 104, i1));
  EXPECT_EQ(i1, 7);
  EXPECT_EQ(sleeps, (std::vector<std::int64_t>{1000, 10000, 20000, 25000}));
  // One loss and one recovery are reported, however many attempts lie between; the refused
  // relogins raise neither event.
  EXPECT_EQ(disconnects, 1);
  EXPECT_EQ(connects, 1);
  EXPECT_TRUE(link->ConnectedFlag);
  EXPECT_EQ(ui.ReconnectDialog(), nullptr);  // freed after the relogin
  EXPECT_EQ(ui.EndProgramCount, 0);
  EXPECT_FALSE(link->LinkLostFlag);
  EXPECT_EQ(CountLines(dialogLines, " Relogin failed"), 3);

  // The request went out twice, the same both times; every relogin sent the
  // saved credentials.
  const std::vector<PeerFrame> reqs = peer.Requests();
  std::vector<std::string> queries;
  int logins = 0;
  for (const PeerFrame& f : reqs) {
    if (f.header.Command == rqQueryDataBase) queries.push_back(f.body);
    if (f.header.Command == rqLogin) {
      ++logins;
      Reader r(f.body);
      EXPECT_EQ(r.Text(), "ola");
      EXPECT_EQ(r.Text(), "Hemmelig-Pw1");
      EXPECT_EQ(r.I16(), 1);
      EXPECT_EQ(r.Text(), "Login|test");
    }
  }
  // The first copy was read by the peer that then dropped the connection, the second was answered
  // after the relogin. Equal bodies show that the request was resent unchanged.
  ASSERT_EQ(queries.size(), 2u);
  EXPECT_EQ(queries[0], queries[1]);
  EXPECT_EQ(logins, 5);

  // The password appears in no log and no trace.
  for (const std::string& t : traces) EXPECT_EQ(t.find("Hemmelig-Pw1"), std::string::npos) << t;
  // The logs have different types, and a braced list in a range loop needs a single one, hence the
  // casts to the common base.
  for (TSystemMsgLog* log : {static_cast<TSystemMsgLog*>(SystemErrorLog), SystemMsgLog,
                             static_cast<TSystemMsgLog*>(UserLog),
                             static_cast<TSystemMsgLog*>(RunLog)}) {
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(log->GetMessages().find("Hemmelig-Pw1"), std::string::npos);
  }
}

TEST_F(Link, ReconnectKeepsTryingWhileTheServerIsAway) {
  ScriptedPeer peer;
  peer.Then(LoginThenDrop());
  peer.SetDefault(ScriptedPeer::Serve(AcceptLogins(AnswerQuery)));
  Connect(peer.Port());
  LoginAs("ola", "p1x");
  onSleep = [&] {
    // The wait is recorded before onSleep runs, so size 1 means the first wait is in progress. The
    // listener is closed for the attempts after waits one and two and is back before the third,
    // which gives exactly three waits.
    if (sleeps.size() == 1) peer.CloseListener();
    if (sleeps.size() == 3) peer.Reopen();
  };
  std::int32_t i1 = 0;
  ASSERT_TRUE(link->QueryI1(0, 104, i1));
  EXPECT_EQ(i1, 7);
  EXPECT_EQ(sleeps, (std::vector<std::int64_t>{1000, 10000, 20000}));
  EXPECT_EQ(ui.EndProgramCount, 0);
}

TEST_F(Link, ReloginRefusedWithNewverEndsTheProgram) {
  ScriptedPeer peer;
  peer.Then(LoginThenDrop()).Then(RefuseLogin("NEWVER4.000"));
  Connect(peer.Port());
  LoginAs("ola", "p1x");
  std::int32_t i1 = 0;
  // This refusal ends the retries, while an ordinary one leads to another attempt. The dialog is
  // not freed on this path, so its lines can still be read afterwards.
  EXPECT_FALSE(link->QueryI1(0, 104, i1));
  EXPECT_GE(ui.EndProgramCount, 1);
  ASSERT_NE(ui.ReconnectDialog(), nullptr);
  EXPECT_EQ(CountLines(ui.ReconnectDialog()->Lines(),
                       " Server has newer version, restart manually for upgrade"),
            1);
}

TEST_F(Link, ClosingTheReconnectWindowEndsTheRetriesAndTheProgram) {
  ScriptedPeer peer;
  peer.Then(LoginThenDrop());
  peer.SetDefault(ScriptedPeer::Serve(AcceptLogins(AnswerQuery)));
  Connect(peer.Port());
  LoginAs("ola", "p1x");
  // The window is closed during the first wait. A single recorded wait shows that the closing is
  // noticed before another one begins.
  onSleep = [&] { ui.ReconnectDialogClosed(); };
  std::int32_t i1 = 0;
  EXPECT_FALSE(link->QueryI1(0, 104, i1));
  EXPECT_EQ(sleeps.size(), 1u);
  EXPECT_TRUE(link->LinkLostFlag);
  EXPECT_EQ(ui.EndProgramCount, 1);
}

TEST_F(Link, WithABlankPasswordABrokenConnectionIsNotRepaired) {
  ScriptedPeer peer;
  peer.Then(LoginThenDrop());
  peer.SetDefault(ScriptedPeer::Serve(AcceptLogins(AnswerQuery)));
  Connect(peer.Port());
  LoginAs("ola", "");
  // Credentials count as saved even with a blank password, so this check alone does not tell
  // whether a relogin is possible; HasSavedLoginPassword does.
  EXPECT_TRUE(HasSavedCredentials());
  EXPECT_FALSE(HasSavedLoginPassword());
  std::int32_t i1 = 0;
  EXPECT_FALSE(link->QueryI1(0, 104, i1));
  EXPECT_TRUE(sleeps.empty());
  EXPECT_EQ(ui.ReconnectDialog(), nullptr);
  EXPECT_EQ(peer.Connections(), 1);
  EXPECT_TRUE(link->LinkLostFlag);
  EXPECT_EQ(ui.EndProgramCount, 1);
}

TEST_F(Link, ARequestWhileAnotherRunsFailsWithoutTouchingTheSocket) {
  ScriptedPeer peer;
  peer.SetDefault(ScriptedPeer::Serve(AcceptLogins(AnswerQuery)));
  Connect(peer.Port());
  // Setting Busy by hand stands for a request in progress. It must be cleared again below, or the
  // last query would be turned away as well.
  link->SocketStream->Busy = true;
  std::int32_t i1 = 0;
  EXPECT_FALSE(link->QueryI1(0, 104, i1));
  link->SocketStream->Busy = false;
  EXPECT_EQ(peer.RequestCount(), 0u);
  EXPECT_FALSE(link->LinkLostFlag);
  EXPECT_EQ(ui.EndProgramCount, 0);
  // The link still works.
  EXPECT_TRUE(link->QueryI1(0, 104, i1));
  EXPECT_EQ(i1, 7);
}

TEST_F(Link, TouchActivityStampsLastRequest) {
  TClientSocket unopened("127.0.0.1", 1);
  TLink l(unopened);
  // Zero means that no activity has been stamped yet; creating a link does not count as activity.
  EXPECT_EQ(l.LastRequest, 0);
  l.TouchActivity();
  EXPECT_EQ(l.LastRequest, NowDateTime());
}

