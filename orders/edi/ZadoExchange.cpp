// The ZADO exchange through the buyers' web service: fetch and import,
// lock for packing, the time-out test and the confirmation's call.

#include "orders/edi/ZadoExchange.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "foundation/entity/dBView.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyFile.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/WorkFolder.h"
#include "foundation/lib/uLogging.h"
#include "orders/MyEDI.h"
#include "orders/edi/EdiImport.h"
#include "orders/edi/WebService.h"
#include "orders/edi/WebServiceCredentials.h"
#include "ui/forms/Felles1.h"

namespace {

// Carries out the workbench's ZADO steps: fetching messages, locking an order for packing, timing
// the test operation and confirming an order. Requests to the service pass through Call, which
// makes the proxy, runs the operation handed in and turns a failure into a note, a log entry and,
// if wanted, a dialog. A call that succeeds can still bring a refusal, so the steps then read the
// reply text themselves. Local records are marked only after the service has accepted. The steps
// use the login held in WebServiceUser and WebServicePassword; only the fetch asks for a missing
// one.
constexpr std::int32_t kWorkbenchView = 11;

std::string Num(std::int64_t Value) { return std::to_string(Value); }

QString Q(const std::string& Text) { return QString::fromStdString(Text); }

std::string Utf8Of(const QString& Text) {
  const QByteArray b = Text.toUtf8();
  return std::string(b.constData(), static_cast<std::size_t>(b.size()));
}

void ShowError(TEdiWorkbench& Bench, const std::string& Text) {
  LanMessageDlg(Bench.Window(), Text, TMsgDlgType::Error, mbOK);
}

// One call of the service: the answer, or false with the failure written
// to the notes and shown (the password never appears in either).
bool Call(TEdiWorkbench& Bench, const char* Operation,
          const std::function<TWebServiceAnswer(GHLevering_service_v2Soap&)>& Body,
          std::string& Reply, bool Show = true) {
  // Emptied first, so that after a failure the caller never sees an older reply.
  Reply.clear();
  auto service = GetGHLevering_service_v2Soap();
  std::string error;
  if (!service) {
    error = "¦Webtjenestens adresse er ikke satt¦The web service's address is not set¦Adressa til "
            "webtenesta er ikkje sett¦¦";
  } else {
    // Body runs only with a proxy at hand, so the operations passed in need no null test.
    const TWebServiceAnswer a = Body(*service);
    if (a.Ok) {
      Reply = a.Result;
      return true;
    }
    // A failure without a reason is shown as "?", so the message does not end in nothing.
    error = a.Error.empty() ? std::string("?") : a.Error;
  }
  const std::string text = WebServiceFailureText(Operation, error);
  Bench.AddMessage(Q(text));
  LogError("ZADO " + std::string(Operation) + ": " + LanString(CurrentLan, error));
  if (Show) ShowError(Bench, text);
  return false;
}

// Registers a fetched message as received; a refusal is noted and shown.
void RegisterReceived(TEdiWorkbench& Bench, std::uint32_t Ref, std::uint8_t Kind) {
  // The parts are joined in a fixed order: login, message reference, status. User "u", password
  // "p" and reference 15 give "u@p@15@" followed by the status for the message's kind.
  const std::string arg = WebServiceLogin() + "@" + Num(Ref) + "@" + ZadoReceivedStatus(Kind);
  std::string reply;
  if (!Call(Bench, "RegistrerMottattFil",
            [&](GHLevering_service_v2Soap& s) { return s.RegistrerMottattFil(arg); }, reply))
    return;
  // Here an empty reply means accepted; any other text is the service's refusal and is shown as it
  // came.
  if (reply.empty()) return;
  Bench.AddMessage(Q("RegistrerMottattPO failed: " + reply));
  ShowError(Bench, "EDI RegistrerMottattPO failed " + reply);
}

}  // namespace

std::string WebServiceFailureText(const std::string& Operation, const std::string& Error) {
  return "¦Kallet til webtjenesten feilet¦The web-service call failed¦Kallet til webtenesta "
         "feila¦¦ (" + Operation + "): " + Error;
}

// Takes its text from one of three sources, in this order: the test panel when debug answers are
// on, a waiting local file, or the service. From there on the text is handled alike whatever its
// source.
void FetchZadoOrders(TEdiWorkbench& Bench) {
  Bench.UnselectAll();
  Bench.AddMessage(QStringLiteral("----HENT BESTILLING----"));
  if (TrimText(WebServiceUser).empty()) {
    EditWebServiceCredentials(Bench.Window());
    // The user name is tested again instead of the dialog's result, so a login that was typed but
    // could not be saved still serves this fetch.
    if (TrimText(WebServiceUser).empty()) return;
  }
  const bool debug = EdiDebugAnswers(Bench);
  const std::string waiting = LocalPath("TMP/EDI_Import.txt");
  std::string text;
  std::error_code ec;
  if (debug) {
    text = Utf8Of(Bench.TestText());
  } else if (std::filesystem::is_regular_file(waiting, ec)) {
    std::string bytes;
    LoadStrFromFile(waiting, bytes);
    // Removed once read, so that the next fetch turns to the service instead of importing the same
    // file again.
    std::filesystem::remove(waiting, ec);
    text = ReceivedTextAsUtf8(bytes);
  } else {
    if (!Call(Bench, "HentFiler",
              [&](GHLevering_service_v2Soap& s) { return s.HentFiler(WebServiceLogin()); }, text))
      return;
    // The raw answer is put in the test panel, where the debug branch above can take it up again.
    Bench.SetTestText(QString::fromUtf8(text.data(), static_cast<int>(text.size())));
  }
  // The replies that are no messages.
  if (StrIsBlank(text)) {
    ShowError(Bench, "¦Ikke svar¦No answer¦Ikkje svar¦¦");
    return;
  }
  // "1" and "3" must be the whole text, so a message that merely begins with such a digit is not
  // mistaken for a status. "2 -" is tested as a prefix because the service's explanation follows
  // it.
  if (text == "1") {
    ShowError(Bench, "¦Feil brukernavn / passord¦Incorrect username / password¦Feil brukarnamn / "
                     "passord¦");
    return;
  }
  if (text.rfind("2 -", 0) == 0) {
    ShowError(Bench, "¦GHLevering feil¦GH Delivery error¦GH Levering feil¦¦: " + text);
    return;
  }
  if (text == "3") {
    ShowError(Bench, "¦Ingen bestillinger¦No orders¦Ingen ordrar¦¦");
    return;
  }
  // One or more messages, separated by "@".
  std::string rest = text;
  // Each round cuts off the text up to the next "@": "A@B" is imported as A, then B. A failed
  // import does not stop the pieces after it.
  while (StrNotBlank(rest)) {
    const std::string piece = TakeField(rest, U'@');
    auto message = std::make_unique<TEDIRecord>();
    const bool imported = ImportEDIMessageInto(Bench, piece, 0, *message);
    Bench.AddMessage(Q("Importing " + Num(message->MessageRef) + " " + message->OrderNo.get()));
    if (imported) {
      // Registered only after the import has succeeded, so the service is not told of a receipt
      // that did not happen. Debug answers are not registered here, as they did not come from a
      // fetch.
      if (!debug) RegisterReceived(Bench, message->MessageRef, message->Kind);
      continue;
    }
    Bench.AddMessage(Q("IMPORT " + Num(message->MessageRef) + " FAILED"));
    // Yes registers the message as received although it was not imported; No leaves it
    // unregistered. Either way the loop goes on.
    if (LanMessageDlg(Bench.Window(),
                      "¦Ordre ikke importert, slettes¦Order not imported, delete¦Ordre ikkje "
                      "importert, sletta¦¦ ?",
                      TMsgDlgType::Confirmation, mbYes | mbNo) == mrYes)
      RegisterReceived(Bench, message->MessageRef, message->Kind);
  }
}

// Locks a whole order, not just the current line: the order number comes from the current line and
// the other lines are found by it. The service is asked first, and the local lines are marked only
// when it agrees.
void LockZadoOrder(TEdiWorkbench& Bench) {
  if (Bench.SelectedLines().empty() || !dBEDIItem) {
    ShowError(Bench, "¦Ingen linje er valgt¦No line is selected¦Inga line er vald¦¦");
    return;
  }
  auto line = std::make_unique<TEDIItemRecord>();
  if (!ReadEdiRecord(*dBEDIItem, Bench.CurrentLine(), line.get())) return;
  const std::string orderNo = TrimText(line->OrderNo.get());
  if (orderNo.empty()) {
    ShowError(Bench, "¦Har ingen OrderRef¦Item has no OrderRef¦Manglar OrderRef¦¦");
    return;
  }
  std::vector<std::int32_t> lines = Bench.SelectMatching(1, QString::fromStdString(orderNo));
  // When the search finds nothing, the current line is still locked, so the count in the question
  // is at least one.
  if (lines.empty()) lines.push_back(line->Header.RecNo);
  if (LanMessageDlg(Bench.Window(),
                    "¦Låse¦Lock¦Låse¦¦ " + Num(static_cast<std::int64_t>(lines.size())) +
                        " ¦ordrelinjer¦ordrelinjer¦¦",
                    TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes)
    return;
  std::string reply;
  // With debug answers the call is skipped and the reply stays empty, which counts as accepted
  // below.
  if (!EdiDebugAnswers(Bench) &&
      !Call(Bench, "RegistrerRTP",
            [&](GHLevering_service_v2Soap& s) {
              return s.RegistrerRTP(WebServiceUser, WebServicePassword, orderNo);
            },
            reply))
    return;
  if (StrIsBlank(reply) || reply == "OK") {
    const std::string status =
        LanString(CurrentLan, "¦LÅST-KLAR TIL PAKKING¦LOCKED-READY TO PACK¦¦");
    for (std::int32_t fp : lines) {
      // Each line is read afresh and saved by itself. One that cannot be read or saved is passed
      // over and the rest are still marked, since the service has already locked the order.
      auto l = std::make_unique<TEDIItemRecord>();
      // Read for the change whoever holds the line (read mode 2).
      if (!dBEDIItem->ReadRecordMode2(fp, l.get())) continue;
      LogMsg("RTP lock " + orderNo + ": forced lock on EDI line " + Num(fp));
      l->StatusText.set(status);
      l->LockedAt = NowDateTime();
      l->LockedBy.set(CurrentUser.Name.get());
      std::string text;
      // The save hands back the line's new display text, and the workbench row is replaced only
      // when the save succeeded.
      if (dBEDIItem->SaveRecord(l.get(), kWorkbenchView, text)) Bench.ReplaceLine(fp, text, false);
    }
    Bench.AddMessage(Q("RTP OK " + orderNo));
    return;
  }
  std::string why;
  // A blank reply was handled above, so there is a first character to read. It alone picks the
  // message; in cases 1 and 3 the rest of the reply is not shown.
  switch (reply[0]) {
    case '1':
      why = "¦Feil brukernavn/passord¦Wrong username/password¦Feil brukarnamn/passord¦¦ (Error 1) "
            "for " + orderNo;
      break;
    case '2': why = "RTP error 2: " + reply + " for " + orderNo; break;
    case '3':
      why = "¦Ny SHIPMENT melding er ikke hentet, hent lastedata først¦New shipment message, get "
            "loading data first¦Ny SHIPMENT melding er ikkje henta, hent lastedata først¦¦ (Error 3) "
            "for " + orderNo;
      break;
    default: why = "RTP unknown error: " + reply + " for " + orderNo;
  }
  Bench.AddMessage(Q(why));
  ShowError(Bench, why);
}

void TestZadoTimeout(TEdiWorkbench& Bench) {
  // A steady clock is used, so setting the system time during the long wait does not distort the
  // result.
  const auto start = std::chrono::steady_clock::now();
  QWidget* wait = ShowWaitWindow(Bench.Window(), "Sende EDI fraktbrev",
                                 "Venter på svar i opp til 2 minutter da Zidezoreveduz kan bruke "
                                 "lang tid på svar");
  std::string reply;
  // Show is false: a failure is noted and logged but opens no dialog of its own, because the
  // result dialog below reports it together with the time.
  if (!Call(Bench, "TestTimeout", [](GHLevering_service_v2Soap& s) { return s.TestTimeout(); },
            reply, false))
    reply = "Excepton";
  // Closed before the result is shown, so the wait window does not stay up behind the dialog.
  delete wait;
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  char elapsed[64];
  std::snprintf(elapsed, sizeof elapsed, "%.2f", seconds);
  ShowError(Bench, std::string(elapsed) + " : " + reply);
}

// Changes Message only when the service accepts; on each refusal or failed call it is left as it
// was, so the caller has nothing to write back.
bool ConfirmZadoOrder(TEdiWorkbench& Bench, TEDIRecord& Message, const TEDIItemRecord& Line) {
  if (TrimText(Message.SellerId.get()).empty()) {
    ShowError(Bench, "¦ZADO seller ID mangler¦ZADO seller ID missing¦¦");
    return false;
  }
  // The preset "ok" is what debug answers go by. A real call empties the text first, so the preset
  // cannot pass for the service's reply.
  std::string reply = "ok";
  if (!EdiDebugAnswers(Bench)) {
    // User "u", password "p" and message reference 77 give "u@p@77".
    const std::string arg = WebServiceLogin() + "@" + Num(Line.MessageRef);
    if (!Call(Bench, "RegistrerPOC", [&](GHLevering_service_v2Soap& s) { return s.RegistrerPOC(arg); },
              reply))
      return false;
  }
  if (StrIsBlank(reply) || reply == "ok") {
    Message.ResponseSent = NowDateTime();
    Message.ResponseSentBy.set(CurrentUser.Name.get());
    return true;
  }
  // Only the bare "1" is replaced by an explanation with the message reference; other refusals are
  // shown in the service's own words.
  if (reply == "1")
    reply = "1-¦Ugyldig kombinasjon¦Invalid combination¦¦ (MsgID = " + Num(Message.MessageRef) + ")";
  const std::string text = "¦ZADO Bekreftelse feilet¦ZADO confirmation failed¦¦: " + reply;
  Bench.AddMessage(Q(text));
  ShowError(Bench, text);
  return false;
}
