// "Send bekreftelse": the order of the selected EDI line confirmed to its
// buyer, by an order response uploaded through the EDI file exchange, or
// for ZADO through the buyers' web service; the message and its lines are
// stamped confirmed.

#include <QString>

#include <memory>
#include <vector>

#include "foundation/entity/LoginProfile.h"
#include "foundation/entity/dBView.h"
#include "foundation/lib/Clock.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/WorkFolder.h"
#include "foundation/net/dBLink.h"
#include "orders/MyEDI.h"
#include "orders/edi/EdiExchangeProfile.h"
#include "orders/edi/EdiExchangeScreens.h"
#include "orders/edi/EdiImport.h"
#include "orders/edi/EdiWorkbenchSteps.h"
#include "orders/edi/OrderResponse.h"
#include "orders/edi/ZadoExchange.h"
#include "ui/forms/Felles1.h"

namespace {

constexpr std::int32_t kWorkbenchView = 11;

std::string Num(std::int64_t Value) { return std::to_string(Value); }

void Show(TEdiWorkbench& Bench, const std::string& Text, TMsgDlgType Type = TMsgDlgType::Error) {
  LanMessageDlg(Bench.Window(), Text, Type, mbOK);
}

// The sender GLN of the response's file name: the sub-packer's packing
// house, else the company.
std::int64_t OwnGln() {
  if (LoginProfile.SubPacker) return LoginProfile.OwnGLN;
  TCompanySettings company;
  return ReadCompanySettings(company) ? company.Gln : 0;
}

// An order response built and handed to the file exchange; true when it
// counts as sent. The message gets the response's file name and number.
// Whether exchange profile ProfileNo names a peer to upload to: a server
// of its own or the file service. A message read from a file carries
// profile 0, which an office may have set up for its buyer.
bool ProfileHasPeer(int ProfileNo) {
  if (ProfileNo < 0 || ProfileNo >= static_cast<int>(TEdiProfiles().size())) return false;
  std::string text;
  if (dBLink) dBLink->ReadServerConfig(EdiOrderSettingsFile, text);
  const TEdiProfile p = EdiProfilesFromText(text)[static_cast<std::size_t>(ProfileNo)];
  return p.UseInternalFTP || !TrimText(p.Server).empty();
}

bool SendOrderResponse(TEdiWorkbench& Bench, TEDIRecord& Message) {
  std::int32_t number = 0;
  if (!dBEDI->NextConfirmationNumber(Message.SalesOrg.get(), number)) number = 0;
  std::string text;
  if (!BuildOrderResponse(Message, number, text, number) || text.empty()) {
    Show(Bench, "¦Ordrebekreftelsen kunne ikke lages (ukjent format eller ingen meldingstekst)¦The "
                "order response could not be made (unknown format or no message text)¦"
                "Ordrestadfestinga kunne ikkje lagast (ukjent format eller inga meldingstekst)¦¦");
    return false;
  }
  const std::string file = "Confirmation_" + Num(OwnGln()) + "_" + Num(number) + ".EDI";
  bool sent = EdiDebugAnswers(Bench);
  // A message read from a file came by no exchange profile: nothing to
  // upload through. The office is told what to set up and where; the
  // response waits in the file BuildOrderResponse saved.
  if (!sent && Message.ProfileNo <= 0 && !ProfileHasPeer(Message.ProfileNo) && !LoginProfile.SubPacker) {
    const std::string why =
        "¦Ordrebekreftelsen ble ikke sendt: meldingen kom fra en fil og har ingen FTP-profil¦The "
        "order response was not sent: the message came from a file and has no FTP profile¦"
        "Ordrestadfestinga vart ikkje send: meldinga kom frå ei fil og har inga FTP-profil¦¦ (" +
        LocalPath("TMP/EDI_Ordrebekreftelse.txt") +
        ").\r\n¦Legg inn kjøperens profil under Fil → Oppsett → System, «FTP oppsett (EDI)», og "
        "importer meldingen på nytt gjennom den: «Hent bestilling», eller testpanelet («Test») med "
        "profilens nummer i FTPIdx og «ALLE: Import bestilling».¦Set up the buyer's profile under "
        "File → Setup → System, \"FTP oppsett (EDI)\", and import the message again through it: "
        "\"Hent bestilling\", or the test panel (\"Test\") with the profile's number in FTPIdx and "
        "\"ALLE: Import bestilling\".¦Legg inn profilen til kjøparen under Fil → Oppsett → System, "
        "«FTP oppsett (EDI)», og importer meldinga på nytt gjennom ho: «Hent bestilling», eller "
        "testpanelet («Test») med nummeret til profilen i FTPIdx og «ALLE: Import bestilling».¦¦";
    Bench.AddMessage(QString::fromStdString(why));
    Show(Bench, why);
    return false;
  }
  if (!sent) {
    std::string error;
    const TEdiSendOutcome outcome =
        SendEdiExchangeFile(Bench.Window(), Message.ProfileNo, "COOP", text, file, error);
    sent = outcome == TEdiSendOutcome::Sent;
    if (!sent) {
      const std::string why =
          "¦Ordrebekreftelsen ble ikke sendt¦The order response was not sent¦Ordrestadfestinga "
          "vart ikkje send¦¦: " + file + (error.empty() ? "" : " (" + error + ")");
      Bench.AddMessage(QString::fromStdString(why));
      if (outcome == TEdiSendOutcome::NotSaved) Show(Bench, why);
      return false;
    }
  }
  Message.ResponseSent = NowDateTime();
  Message.ResponseFile.set(file);
  Message.ResponseSentBy.set(CurrentUser.Name.get());
  Message.ResponseNo = number;
  Bench.AddMessage(QString::fromStdString(
      "¦Ordrebekreftelse sendt¦Order response sent¦Ordrestadfesting send¦¦: " + file));
  return true;
}

}  // namespace

void ConfirmEdiOrder(TEdiWorkbench& Bench) {
  if (!dBEDI || !dBEDIItem) return;
  if (Bench.SelectedLines().size() != 1) {
    Show(Bench, "¦Velg én linje¦Select one line¦Vel éi line¦¦", TMsgDlgType::Information);
    return;
  }
  auto line = std::make_unique<TEDIItemRecord>();
  if (!ReadEdiRecord(*dBEDIItem, Bench.SelectedLines().front(), line.get())) return;
  // 1. Every line of the order.
  std::vector<std::int32_t> lines =
      Bench.SelectMatching(1, QString::fromStdString(TrimText(line->OrderNo.get())));
  if (lines.empty()) lines.push_back(line->Header.RecNo);
  // 2. All of them ready.
  for (std::int32_t fp : lines) {
    auto l = std::make_unique<TEDIItemRecord>();
    if (!ReadEdiRecord(*dBEDIItem, fp, l.get()) || !l->Ready) {
      Bench.SelectOnly(fp);
      Show(Bench, "¦Ordrelinjer er ikke klar¦Order lines not ready¦Ordrelinjer er ikkje klar¦¦");
      return;
    }
  }
  // 3.
  if (LanMessageDlg(Bench.Window(), "¦Sende bekreftelse¦Send comfirmation¦Sende bekreftelse¦¦",
                    TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes)
    return;
  // 4. The message, locked for the whole confirmation.
  auto message = std::make_unique<TEDIRecord>();
  if (!dBEDI->ReadAndLock(line->EdiFp, message.get()) || !TdbView::IsLockedByMe(message.get())) {
    Show(Bench, "¦Kan ikke låse EDI data, i bruk av andre¦Could not lock EDIData record - someone "
                "else using it¦Kan ikkje låse EDI data, i bruk av andre¦¦ ?");
    return;
  }
  struct TUnlock {
    TEDIRecord* Message;
    ~TUnlock() {
      if (TdbView::IsLockedByMe(Message)) dBEDI->UnlockRecord(Message);
    }
  } unlock{message.get()};
  // 5, 6.
  const bool sent = message->Format == EDIFormat::ZadoXml
                        ? ConfirmZadoOrder(Bench, *message, *line)
                        : SendOrderResponse(Bench, *message);
  if (!sent) return;
  // 7. The message written (its lock released), the lines stamped.
  if (!dBEDI->WriteRecord(message.get())) {
    Show(Bench, "¦EDI-meldingen kunne ikke lagres¦The EDI message could not be stored¦EDI-meldinga "
                "kunne ikkje lagrast¦¦");
    return;
  }
  const double now = NowDateTime();
  const std::string confirmed = LanString(CurrentLan, "¦BEKREFTET¦CONFIRMED¦BEKREFTA¦¦");
  for (std::int32_t fp : lines) {
    auto l = std::make_unique<TEDIItemRecord>();
    if (!dBEDIItem->ReadAndLock(fp, l.get()) || !TdbView::IsLockedByMe(l.get())) continue;
    l->Confirmed = now;
    l->ResultText.set(confirmed);
    std::string text;
    if (dBEDIItem->SaveRecord(l.get(), kWorkbenchView, text))
      Bench.ReplaceLine(fp, text, true);
    else
      dBEDIItem->UnlockRecord(l.get());
  }
}
