// The despatch advice of a waybill ("EDI Fraktbrev" of the waybill
// overview): checks the waybill, asks the server for the message, sends it
// through the buyer's EDI file exchange or to the buyer's web service,
// records on the waybill that it was sent and logs every attempt locally
// and on the server.

#include <QWidget>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "codes/CodeFields.h"
#include "codes/MyFK.h"
#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyFile.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "foundation/lib/WorkFolder.h"
#include "foundation/lib/uLogging.h"
#include "foundation/net/dBLink.h"
#include "members/MyMedlem.h"
#include "orders/MyEDI.h"
#include "orders/edi/EdiExchangeScreens.h"
#include "orders/edi/WebService.h"
#include "pallets/MyFraktBrev.h"
#include "pallets/MyPalleItem.h"
#include "pallets/waybill/WaybillSend.h"
#include "records/codes/FKRecord.h"
#include "records/orders/EDIRecord.h"
#include "records/shell/ServerFunctions.h"
#include "records/shell/SystemConfigRecord.h"
#include "ui/forms/Felles1.h"

// ---------------------------------------------------------------------------
// The rules of the log and the result codes

std::string DespatchKindText(std::int32_t EdiType) {
  // An unknown type still gets a part of its own, "XXX", so DespatchLogName can build a name of
  // the same shape for every type.
  switch (EdiType) {
    case 1: return "DEDIP2";
    case 2: return "DEDIP2XML";
    case 3: return "BAMAxxSpare";
    case 4: return "ZADO";
    case 5: return "BAMAMANUAL";
    default: return "XXX";
  }
}

// Types 2, 4 and 5 give ".XML"; the others, unknown ones included, give ".TXT".
std::string DespatchLogExtension(std::int32_t EdiType) {
  return EdiType == 2 || EdiType == 4 || EdiType == 5 ? ".XML" : ".TXT";
}

// Both TestConnection and Run ask this, so the channel that was tested is also the one the message
// goes out on. A new web-service type has to be added here and in the call choice of
// SendByWebService.
bool DespatchByWebService(std::int32_t EdiType) { return EdiType == 4 || EdiType == 5; }

// Makes a name that can stand in a file name and as a folder name: what is left is ASCII letters,
// digits, "-" and "_". "Bær & Co" becomes "B_r___Co", since the two bytes of "æ" give one "_" and
// the blanks and "&" give one each.
std::string SafeSalesOrgName(const std::string& SalesOrg) {
  const std::string cut = TrimText(Utf8Left(SalesOrg, 30));
  // A blank organisation must not leave an empty part in the log's file name or an empty folder
  // level on the server.
  if (cut.empty()) return "UNKNOWN";
  std::string out;
  for (const char c : cut) {
    const auto u = static_cast<unsigned char>(c);
    const bool keep = (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') ||
                      c == '-' || c == '_';
    // A letter beyond ASCII is one character of several bytes: one "_".
    if (keep)
      out += c;
    else if ((u & 0xC0) != 0x80)
      out += '_';
  }
  return out;
}

// Joins the parts with "_". Organisation "COOP", type 1, a good result, waybill 123 and stamp S
// give "CONSIGNMENT_COOP_DEDIP2_OK_  123_S.TXT".
std::string DespatchLogName(const std::string& SalesOrg, std::int32_t EdiType, bool Ok,
                            std::int32_t FraktBrevNr, const std::string& Stamp) {
  std::string number = std::to_string(FraktBrevNr);
  // Short numbers are padded with leading blanks to five places, so 123 gets two; longer ones stay
  // whole. The size test also keeps the unsigned subtraction from wrapping around.
  if (number.size() < 5) number.insert(0, 5 - number.size(), ' ');
  return "CONSIGNMENT_" + SafeSalesOrgName(SalesOrg) + "_" + DespatchKindText(EdiType) + "_" +
         (Ok ? "OK_" : "ER_") + number + "_" + Stamp + DespatchLogExtension(EdiType);
}

// Puts the result and the time taken, with one decimal, on top of the message. The log holds a
// readable copy, not the exact bytes sent, because the message is broken into lines below.
std::string DespatchLogText(const std::string& Result, double Seconds, const std::string& Message) {
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.1f", Seconds);
  std::string body;
  for (const char c : Message) {
    // The apostrophe ends a segment in EDIFACT, so each segment gets its own line. The apostrophe
    // itself is dropped, and this happens in XML messages too.
    if (c == '\'')
      body += "\r\n";
    else
      body += c;
  }
  return "RES=" + Result + "\r\nSECONDS: " + seconds + "\r\n" + body;
}

// Reads the number that leads an answer of the form "code: text": "7: abc" gives 7 and " 98 "
// gives 98. Answers that don't start with a plain number give -1.
std::int32_t DespatchResultCode(const std::string& Result) {
  std::size_t start = 0;
  while (start < Result.size() && static_cast<unsigned char>(Result[start]) <= ' ') ++start;
  // Without a colon, find gives npos and the length becomes larger than the string, so substr
  // takes all that is left.
  std::string head = Result.substr(start, Result.find(':', start) - start);
  while (!head.empty() && static_cast<unsigned char>(head.back()) <= ' ') head.pop_back();
  std::int32_t code = 0;
  // At most nine digits are accepted, since 999999999 still fits 32 bits and the sum below can't
  // overflow.
  if (head.empty() || head.size() > 9) return -1;
  for (const char c : head) {
    // Signs and letters end the reading with -1. That is also what the start text of
    // SendByWebService gives when the call failed.
    if (c < '0' || c > '9') return -1;
    code = code * 10 + (c - '0');
  }
  return code;
}

// Texts with "¦" hold one part per language, and the caller passes the result through Lan. The
// full success answer "100" is handled before this table is asked. Codes not listed, -1 among
// them, get the last text, and the caller adds the raw answer after it.
std::string DespatchResultText(std::int32_t Code) {
  switch (Code) {
    case 0: return "0-¦Ingenting skjedd¦Nothing happened¦¦";
    case 1: return "1-¦Feil brukernavn/passord¦Error in username/password¦¦";
    case 2: return "2-Ugyldig shipmentkode på valgt pakkeri";
    case 3: return "3-Allerede registrert ASN for Shipment (Dette er OK)";
    case 4: return "4-ProductionDate er på feil format";
    case 5: return "5-ExpiryDate er på feil format";
    case 6: return "6-Feil ved opprettelse av pakkinger/leveringseddel\"";
    case 7: return "7-Det finnes shipmentmelding som ikke er lest inn for denne shipmenten";
    case 8: return "8-Feil kombinasjon på Ordreref, produktnr og lineID";
    case 9:
      return "9-¦Mangler en kombinasjon av Ordreref og lineID (en hel varelinje mangler,kanskje "
             "ordre)¦Missing combination for OrderRef and LineID (orderline missing)¦¦";
    case 10: return "10-¦For få kasser er registert¦Boxes missing¦¦";
    case 11: return "11-¦For mange kasser er registert¦Too many boxes¦¦";
    case 12: return "12-For mange typer varer registrert (varenummer endret?)";
    case 13: return "13-ASN er lest inn gyldig, men feiler ved overføring av fil lokalt på Gartnerserver";
    case 14:
      return "14-ASN er ikke lest inn gyldig, og feiler ved overføring av fil lokalt på Gartnerserver";
    case 98: return "98-Feil ved autentisering";
    case 99: return "99-Ukjent feil";
    default: return "Ukjent GH-Levering feil:";
  }
}

// ---------------------------------------------------------------------------
// The run

namespace {

std::string Lan(const std::string& Text) { return LanString(CurrentLan, Text); }

void Error(QWidget* Owner, const std::string& Text) {
  LanMessageDlg(Owner, Lan(Text), TMsgDlgType::Error, mbOK);
}

// Anything but Yes counts as a refusal, so closing the question stops the step that asked.
bool Ask(QWidget* Owner, const std::string& Text) {
  return LanMessageDlg(Owner, Lan(Text), TMsgDlgType::Confirmation, mbYes | mbNo) == mrYes;
}

// The own company's GLN of the system settings; 0 when unread.
std::int64_t OwnCompanyGln() {
  auto config = std::make_unique<TSystemConfigRecord>();
  // The link gets the record as a plain block of memory with its size, so the block starts from
  // known zeroes.
  std::memset(static_cast<void*>(config.get()), 0, sizeof *config);
  std::int32_t i1 = 0, i2 = 0;
  std::string text;
  if (!dBLink || !dBLink->QueryDatabase2(0, ServerFn::LoadSystemConfig, i1, i2, text, config.get(),
                                         static_cast<std::int32_t>(sizeof *config)))
    return 0;
  return config->GLN;
}

// Works on the steady clock, so a change of the computer's time during a long call can't distort
// the logged seconds.
double SecondsSince(std::chrono::steady_clock::time_point Start,
                    std::chrono::steady_clock::time_point End) {
  return std::chrono::duration<double>(End - Start).count();
}

// One dispatch of one waybill, from the lock to the stored result. The steps share the record w_,
// which Prepare reads under lock and the later steps change in memory. A step that returns false
// has already told the user why, or the user has said no, so Run just stops and the destructor
// gives the lock back.
class TDespatchRun {
 public:
  TDespatchRun(QWidget* Owner, TdBFraktBrev& Waybills, std::int32_t Fp,
               const std::function<void()>& Saved)
      : owner_(Owner), waybills_(Waybills), fp_(Fp), saved_(Saved) {
    w_ = std::make_unique<TFraktBrevRecord>();
  }
  ~TDespatchRun() {
    // Every stop releases the lock.
    if (TdbView::IsLockedByMe(w_.get())) waybills_.UnlockRecord(w_.get());
  }

  void Run();

 private:
  bool Prepare();
  // Pallets is an output: the number of pallets the waybill has now, used for the wording of the
  // questions.
  bool Confirm(std::int32_t& Pallets);
  // Fills Edi for the file types only; for the web-service types it is left as it came.
  bool TestConnection(TEDIRecord& Edi);
  bool FetchMessage(std::int32_t& MessageNo, std::string& Message);
  void MarkSentBeforeSending();
  void SendByFile(const TEDIRecord& Edi, std::int32_t MessageNo, const std::string& Message);
  void SendByWebService(const std::string& Message);
  void SetAnswered();
  void Log(bool Ok, const std::string& Message, const std::string& Result, double Seconds);
  void SaveAfterSend();

  QWidget* owner_;
  TdBFraktBrev& waybills_;
  std::int32_t fp_;
  std::function<void()> saved_;
  // Locked by this run once Prepare has read it. Changes reach the database only through
  // WriteKeepLock in Prepare and SaveAfterSend at the end.
  std::unique_ptr<TFraktBrevRecord> w_;
  // Set in Prepare when the user agrees to mark the waybill as sent, and carried out just before
  // the send.
  bool markSent_ = false;
};

// The order matters. Checks and questions come first, the server is asked for the message after
// them, and the waybill is marked as sent only when a message is at hand. Moving the marking up
// would leave a locked PDF behind when a later check stops the run.
void TDespatchRun::Run() {
  if (!Prepare()) return;
  std::int32_t pallets = 0;
  if (!Confirm(pallets)) return;
  auto edi = std::make_unique<TEDIRecord>();
  std::memset(static_cast<void*>(edi.get()), 0, sizeof *edi);
  if (!TestConnection(*edi)) return;
  // A ZADO advice names the delivery of every pallet line.
  if (w_->EdiType == 4 && dBPalleItem) {
    std::string missing;
    if (!dBPalleItem->CheckWaybillDeliveryNumbers(fp_, missing)) {
      Error(owner_, "¦Det mangler leveringsnr på minst ein palle¦Delivery number missing for at least "
                    "one pallet¦Det manglar leveringsnr for minst ein palle¦¦ ?\r\n" + missing);
      return;
    }
  }
  std::int32_t messageNo = 0;
  std::string message;
  if (!FetchMessage(messageNo, message)) return;
  MarkSentBeforeSending();
  if (DespatchByWebService(w_->EdiType))
    SendByWebService(message);
  else
    SendByFile(*edi, messageNo, message);
}

// Steps up to the dispatch check: the lock, the sent question, buyer and
// kind.
bool TDespatchRun::Prepare() {
  // Reads the record and takes the lock in one step, so the checks below judge the same data that
  // is written back later.
  if (!waybills_.ReadAndCheckLock(fp_, w_.get())) {
    Error(owner_, "¦Fraktbrev er låst, får ikke tilgang¦Consignment locked, no access¦Fraktbrev er "
                  "låst, får ikkje tilgang¦¦");
    return false;
  }
  auto salesOrg = std::make_unique<TFKRecord>();
  std::memset(static_cast<void*>(salesOrg.get()), 0, sizeof *salesOrg);
  bool partial = false;
  if (dBFK && !w_->SalgOrg.empty() && dBFK->GetCode(FKSalesOrg, w_->SalgOrg.get(), salesOrg.get()))
    partial = SalgsOrgEdiSent(*salesOrg);
  // The question is skipped when the waybill is already marked, or when the user has access 52 and
  // the sales organisation has the partial setting. In the second case the advice goes out and the
  // waybill stays unmarked.
  if (w_->FraktbrevSendt == 0 && !(ProfileHasAccess(52) && partial)) {
    if (!Ask(owner_, "¦Markere fraktbrev som sendt¦Mark consignment as sent¦Markera fraktbrev som "
                     "sendt¦¦ ?"))
      return false;
    // Marked, and its locked PDF made, only when the dispatch reaches the
    // send: a stop before leaves nothing locked.
    markSent_ = true;
  }
  if (w_->BuyerFp <= 0) {
    Error(owner_, "¦Kunder mangler¦Customer missing¦Kunde mangler¦¦");
    return false;
  }
  // A GLN missing on the waybill is taken from the buyer's member record and stored at once, with
  // the lock kept because the run goes on. It stays on the waybill even if the user stops later.
  if (w_->BuyerGln <= 0 && dBMedlem) {
    auto m = std::make_unique<TMedlemRecord>();
    if (dBMedlem->GetRecord(w_->BuyerFp, m.get()) && m->Gln > 0) {
      w_->BuyerGln = m->Gln;
      waybills_.WriteKeepLock(w_.get());
    }
  }
  if (w_->BuyerGln <= 0) {
    Error(owner_, "¦Kunde GLN mangler¦Customer GLN missing¦Kunde GLN manglar¦¦");
    return false;
  }
  // A waybill without an EDI type goes on only for the organisation "ZADO", as type 5. The type is
  // stored at once, so later dispatches of this waybill start with it.
  if (w_->EdiType == 0) {
    if (w_->SalgOrg.get() != "ZADO") {
      Error(owner_, "¦Er ikke en EDI pakkseddel eller en ZADO kunde¦Not an EDI consignment note¦Er "
                    "ikkje ein EDI pakkseddel eller ZADO kunde¦¦");
      return false;
    }
    w_->EdiType = 5;
    waybills_.WriteKeepLock(w_.get());
  }
  return true;
}

// The dispatch check, the unfinished questions and the earlier sending.
bool TDespatchRun::Confirm(std::int32_t& Pallets) {
  std::string errors;
  // True means that errors were found, the opposite sense of the calls below.
  if (waybills_.CheckForDispatch(fp_, errors)) {
    Error(owner_, Lan("¦Feil¦Errors¦¦:") + "\r\n" + errors);
    return false;
  }
  if (!waybills_.ConfirmIfUnfinished(owner_, fp_,
                                     Lan("¦EDI pakkseddel¦EDI consignment¦EDI pakkseddel¦¦")))
    return false;
  std::string missing;
  std::int32_t reported = 0;
  // Called before the questions on earlier sendings because it also fills Pallets and reported.
  // Not finished is no hard stop: the user sees what is missing and may go on.
  if (!waybills_.GetFinishedState(fp_, Pallets, missing, reported) &&
      !Ask(owner_, Lan("¦Er du sikker på at du vil sende EDI tilbakemelding når pakkseddel ikke er "
                       "ferdig, mangler¦Are you sure you want to send EDI confirmation when the "
                       "consignment is not finished, missing¦Er du sikker på at du vil sende EDI "
                       "tilbakemelding når pakkseddel ikkje er ferdig, manglar¦¦: ?") +
                       "\r\n" + missing))
    return false;
  const std::string pallets = Lan(" ¦paller¦pallets¦pallar¦¦");
  // AsnDato is the time SetAnswered wrote, so a value above 1 tells that the advice was answered
  // before. Types other than 1 and 2 are then sent again without a further question.
  if (w_->AsnDato > 1.0) {
    if (w_->EdiType != 1 && w_->EdiType != 2) return true;
    if (Pallets == reported)
      return Ask(owner_, Lan("¦Pakkseddel er allerede sendt for¦Packinglist already sendt for¦"
                             "Pakkseddel er allerede sendt for¦¦ ") +
                             std::to_string(reported) + pallets + "\r\n" +
                             Lan("¦fortsette¦continue¦fortsetja¦¦ ?"));
    // Part of the pallets was reported before: with 6 pallets now and 4 reported, the question
    // names 4 sent and 2 new. With none reported, the question below leaves the counts out.
    if (reported > 0)
      return Ask(owner_, Lan("¦Pakkseddel er allerede sendt for¦Packinglist already sendt with¦"
                             "Pakkseddel er allerede sendt for¦¦ ") +
                             std::to_string(reported) + pallets + "\r\n" +
                             Lan("¦Sende bekreftelse på¦Send confirmation for¦¦ ") +
                             std::to_string(Pallets - reported) +
                             Lan(" ¦ny paller¦new pallets¦nye pallar¦¦?"));
    return Ask(owner_, "¦Pakkseddel er allerede sendt, fortsette¦Packinglist already sendt, "
                       "continue¦Pakkseddel er allerede sendt, fortsette¦¦ ?");
  }
  return Ask(owner_, Lan("¦Sende pakkseddel for¦Send Packinglist for¦Send pakkseddel for¦¦ ") +
                         std::to_string(Pallets) + Lan(" ¦paller¦pallets¦pallar¦¦ ?") + "\r\n");
}

bool TDespatchRun::TestConnection(TEDIRecord& Edi) {
  if (DespatchByWebService(w_->EdiType)) {
    auto service = GetGHLevering_service_v2Soap();
    const TWebServiceAnswer a = service ? service->SjekkKobling() : TWebServiceAnswer{};
    // Both must hold: the call went through (Ok) and the service answered yes (Value).
    if (!a.Ok || !a.Value) {
      Error(owner_, "¦Får ikke kontakt med ZADO sin EDI server¦No connection to ZADO EDI server¦Får "
                    "ikkje kontakt med ZADO sin EDI server¦¦");
      return false;
    }
    return true;
  }
  if (w_->EdiFp <= 0) {
    Error(owner_, "EDI fp for DEDIP2 og DEDIP2 XML missing");
    return false;
  }
  // The exchange profile number is needed twice, for the test below and for the send, so the
  // record read here travels through Run to SendByFile.
  if (!dBEDI || !dBEDI->GetRecord(w_->EdiFp, &Edi) || Edi.ProfileNo <= 0) {
    Error(owner_, "¦FTP profilnummer mangler¦FTP profile number missing¦FTP profilnummer manglar¦¦");
    return false;
  }
  if (!TestEdiExchangeProfile(Edi.ProfileNo, w_->SalgOrg.get())) {
    Error(owner_, "¦Får ikke kontakt med EDI FTP server¦No connection to EDI FTP server¦Får ikkje "
                  "kontakt med EDI FTP server¦¦");
    return false;
  }
  return true;
}

bool TDespatchRun::FetchMessage(std::int32_t& MessageNo, std::string& Message) {
  const std::string salesOrg = w_->SalgOrg.get();
  // The number is asked for per sales organisation. It goes to the server in the query and into
  // the name of the sent file, which ties the two together.
  if (!dBEDI || !dBEDI->NextConfirmationNumber(salesOrg, MessageNo)) {
    Error(owner_, "SalgsOrg missing or incorrect (" + salesOrg + ")");
    return false;
  }
  std::int32_t i1 = 0, i2 = MessageNo, i3 = fp_;
  std::string error, s3;
  Message.clear();
  // The query counts as answered only with a positive LastQueryResult. The call returning true is
  // not enough.
  const bool answered = dBLink && dBEDI->TableNo > 0 &&
                        dBLink->QueryDataBase(dBEDI->TableNo, EDIFn::DespatchAdvice, i1, i2, i3,
                                              error, Message, s3) &&
                        dBLink->LastQueryResult > 0;
  // A failure without a text gets one here, while a text from the server is kept and shown as it
  // came.
  if (!answered && error.empty())
    error = "¦Serveren svarte ikke¦The server did not answer¦Tenaren svarte ikkje¦¦";
  if (!TrimText(error).empty()) {
    Error(owner_, "ERROR:\r\n" + Lan(error));
    return false;
  }
  if (TrimText(Message).empty()) {
    Error(owner_, "No data in confirmation message (qu_EDILagPakkSeddel)");
    return false;
  }
  return true;
}

// Changes the record in memory only; SaveAfterSend stores it. The fields are set before MakePdf,
// which is handed this record.
void TDespatchRun::MarkSentBeforeSending() {
  if (!markSent_) return;
  w_->FraktbrevSendt = 1;
  w_->Sendt = 1;
  w_->Dato = NowDateTime();
  waybills_.MakePdf(owner_, *w_, "EDI-locked");
}

// Marks the advice as received. Confirm reads this time on the next dispatch to tell an earlier
// sending.
void TDespatchRun::SetAnswered() {
  w_->AsnDato = NowDateTime();
  w_->AsnSendtAv.set(Utf8Left(TrimText(CurrentUser.Code.get()), 30));
}

void TDespatchRun::SendByFile(const TEDIRecord& Edi, std::int32_t MessageNo, const std::string& Message) {
  // A sub-packer sends under the GLN of its login profile, others under the company's GLN from the
  // system settings.
  const std::int64_t ownGln = LoginProfile.SubPacker ? LoginProfile.OwnGLN : OwnCompanyGln();
  const std::string name = "Pakkseddel_" + std::to_string(ownGln) + "_" +
                           std::to_string(w_->FraktBrevNr) + "_" + std::to_string(MessageNo) + ".EDI";
  const auto start = std::chrono::steady_clock::now();
  std::string error;
  const TEdiSendOutcome sent =
      SendEdiExchangeFile(owner_, Edi.ProfileNo, "COOP", Message, name, error);
  const auto end = std::chrono::steady_clock::now();
  // Nothing was sent, so the run ends without a log and without SaveAfterSend, and the sent mark
  // in memory is dropped with the record.
  if (sent == TEdiSendOutcome::NotSaved) {
    Error(owner_, "Could not save " + name + " to FTP Form");
    return;
  }
  if (sent == TEdiSendOutcome::Sent) {
    SetAnswered();
    Log(true, Message, "FTP SEND OK", SecondsSince(start, end));
  } else {
    Log(false, Message, error, SecondsSince(start, end));
  }
  // Reached after a failed send too, so a mark set by MarkSentBeforeSending is stored in both
  // cases. Only a good send has set the answer time.
  SaveAfterSend();
}

void TDespatchRun::SendByWebService(const std::string& Message) {
  // The login is read for the call only; it is never logged nor shown.
  std::string user, password;
  ReadWebServiceLogin(user, password);
  const bool v4 = w_->EdiType == 4;
  // Stands as the result if the call fails. It starts with no digit, so DespatchResultCode gives
  // -1 and the log shows which kind of call was tried.
  std::string result = v4 ? "(Calling SendASNV3)" : "(Calling SendASNManuell)";
  auto service = GetGHLevering_service_v2Soap();
  const auto start = std::chrono::steady_clock::now();
  {
    // The block limits the life of the wait window: it is gone before a message or question below
    // opens.
    std::unique_ptr<QWidget> wait(ShowWaitWindow(
        owner_, "Sende EDI fraktbrev",
        "Venter på svar i opp til 2 minutter da Zidezoreveduz kan bruke lang tid på svar"));
    if (service) {
      const TWebServiceAnswer a = v4 ? service->SendASNV4(Message, "0", user, password)
                                     : service->SendASNManuellV2(Message, user, password);
      // A failed call leaves the result as it was.
      if (a.Ok) result = a.Result;
      else LogMsg("Despatch advice: the web-service call failed");
    }
  }
  const double seconds = SecondsSince(start, std::chrono::steady_clock::now());
  // Success is the whole answer "100", compared as text before a code is read from it.
  if (result == "100") {
    SetAnswered();
    Log(true, Message, "OK", seconds);
    SaveAfterSend();
    return;
  }
  const std::int32_t code = DespatchResultCode(result);
  const std::string codeText = Lan(DespatchResultText(code));
  // Code 3 says the advice was registered before, so the waybill counts as answered although the
  // attempt is logged and shown as failed.
  if (code == 3) SetAnswered();
  Log(false, Message, codeText + ", " + result, seconds);
  Error(owner_, "EDI SendASN Failed\r\n" + codeText + "\r\n" + result);
  // Only code 7 offers a second try. The "1" in that call, where the first one had "0", carries
  // the user's consent to override.
  if (code == 7 && service &&
      Ask(owner_, "Overstyre shipmentmelding som ikke er mottatt (som vil endre fraktbrevet) og sende "
                  "EDI fraktbrev som det er")) {
    const auto again = std::chrono::steady_clock::now();
    const TWebServiceAnswer a = service->SendASNV3(Message, "1", user, password);
    const double secondsAgain = SecondsSince(again, std::chrono::steady_clock::now());
    // A failed second call gives an empty text and nothing more is logged or shown; the log of the
    // first attempt stands.
    const std::string second = a.Ok ? a.Result : std::string();
    if (!TrimText(second).empty()) {
      if (second == "100" || second == "3") {
        SetAnswered();
        Log(true, Message, second, secondsAgain);
      } else {
        Error(owner_, second);
      }
    }
  }
  SaveAfterSend();
}

// Writes the same text three times: locally under a stamped name for this attempt, locally under a
// fixed name per waybill, and on the server under "EDI", the year and the organisation's cleaned
// name. An error on the server copy is shown but doesn't stop the caller from saving the waybill.
void TDespatchRun::Log(bool Ok, const std::string& Message, const std::string& Result,
                       double Seconds) {
  const std::string name =
      DespatchLogName(w_->SalgOrg.get(), w_->EdiType, Ok, w_->FraktBrevNr, FileStampText(false, false));
  const std::string text = DespatchLogText(Result, Seconds, Message);
  CreateDirPath(LocalPath("TMP"));
  SaveStrToFile(text, LocalPath("TMP\\" + name));
  SaveStrToFile(text, LocalPath("TMP\\EDIPakkseddel_" + std::to_string(w_->FraktBrevNr) + ".txt"));
  int year = 0, month = 0, day = 0;
  DecodeDateValue(NowDateTime(), year, month, day);
  const std::string folder = "EDI\\" + std::to_string(year) + "\\" +
                             SafeSalesOrgName(w_->SalgOrg.get());
  std::string why;
  if (!dBLink || !dBLink->SaveServerFile(folder, name, text, true, why))
    Error(owner_, Lan("¦Feil ved lagring av logg¦Error saving logg¦¦ ") + name);
}

void TDespatchRun::SaveAfterSend() {
  // The opener's handler runs only after the record was stored, so what it reads back holds the
  // new state.
  if (waybills_.WriteRecord(w_.get())) {
    if (saved_) saved_();
  } else {
    Error(owner_, "¦Fraktbrevet ble ikke lagret¦The consignment note was not saved¦Fraktbrevet vart "
                  "ikkje lagra¦¦");
  }
}

}  // namespace

void SendWaybillDespatchAdvice(QWidget* Parent, TdBFraktBrev& Waybills, std::int32_t WaybillFp,
                               const std::function<void()>& Saved) {
  // The run lives on the stack, so its destructor releases the lock before this function returns,
  // whatever step ended it.
  TDespatchRun run(Parent, Waybills, WaybillFp, Saved);
  run.Run();
}
