// The report of a waybill's pallets to the pallet pool ("Paller" of the
// waybill overview): completes the sender's and buyer's GLNs, fetches the
// EPCIS document the server makes, posts it to the pool's capture service
// and records on the waybill the day it was accepted. The pool's
// credentials are never logged nor shown.

#include <QWidget>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/ConfigFiles.h"
#include "foundation/lib/MyFile.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "foundation/lib/WorkFolder.h"
#include "foundation/net/dBLink.h"
#include "members/MyMedlem.h"
#include "pallets/MyFraktBrev.h"
#include "pallets/waybill/WaybillSend.h"
#include "platform/net/HttpGet.h"
#include "platform/net/HttpPost.h"
#include "records/shell/ServerFunctions.h"
#include "records/shell/SystemConfigRecord.h"
#include "ui/forms/Felles1.h"

// With no link to the server, a failed read or an empty text, the settings come back as
// constructed, and the address check in Run then decides whether anything is sent.
TPalletPoolSettings ReadPalletPoolSettings() {
  TPalletPoolSettings s;
  std::string text;
  if (!dBLink || !dBLink->ReadServerConfig(PalletPoolSettingsFile, text) || text.empty()) return s;
  const TIniFile ini = TIniFile::CreateFromText(text);
  // Only the address is trimmed; user and password are kept just as written, since a blank may
  // belong to them.
  s.Endpoint = TrimText(ini.GetStr("Endpoint", ""));
  s.DefaultUser = ini.GetStr("DefaultUser", "");
  s.DefaultPassword = ini.GetStr("DefaultPassword", "");
  return s;
}

bool PalletPoolEndpointAllowed(const std::string& Endpoint) {
  return UrlKeepsCredentialsSafe(Endpoint);
}

namespace {

std::string Lan(const std::string& Text) { return LanString(CurrentLan, Text); }

void Error(QWidget* Owner, const std::string& Text) {
  LanMessageDlg(Owner, Lan(Text), TMsgDlgType::Error, mbOK);
}

struct TPoolAccount {
  std::string Account, User, Password;
};

// The system settings as the server hands them to this login.
bool LoadSystemSettings(TSystemConfigRecord& Config) {
  // Zeroed as raw bytes because the query fills the record as a block of sizeof Config. Without a
  // link it stays zero, so CompleteGlns reads Config.GLN as 0, which counts as no GLN.
  std::memset(static_cast<void*>(&Config), 0, sizeof Config);
  std::int32_t i1 = 0, i2 = 0;
  std::string text;
  return dBLink && dBLink->QueryDatabase2(0, ServerFn::LoadSystemConfig, i1, i2, text, &Config,
                                          static_cast<std::int32_t>(sizeof Config));
}

// The pool account of this login: a packing house's own (its user
// record), else the system settings'; an account without user and password
// of its own uses the default account of the pool's settings.
TPoolAccount PoolAccount(const TSystemConfigRecord& Config, const TPalletPoolSettings& Settings) {
  TPoolAccount a;
  if (LoginProfile.SubPacker) {
    a.Account = LoginProfile.PalletPoolAccount;
    a.User = LoginProfile.EpcisUser;
    a.Password = LoginProfile.EpcisPassword;
  } else {
    a.Account = Config.NLP_Konto.get();
    a.User = Config.NLP_User.get();
    a.Password = Config.NLP_Passord.get();
  }
  // The defaults step in only when both user and password are blank. An account with a user but no
  // password keeps what it has, so the two sources are never mixed.
  if (!TrimText(a.Account).empty() && TrimText(a.User).empty() && TrimText(a.Password).empty()) {
    a.User = Settings.DefaultUser;
    a.Password = Settings.DefaultPassword;
  }
  return a;
}

// One attempt to report one waybill. The record in w_ is locked when Run reads it, and the lock is
// held through the question and the post until the day is written or the object goes.
class TPoolRun {
 public:
  TPoolRun(QWidget* Owner, TdBFraktBrev& Waybills, std::int32_t Fp, const std::function<void()>& Saved)
      : owner_(Owner), waybills_(Waybills), fp_(Fp), saved_(Saved),
        w_(std::make_unique<TFraktBrevRecord>()) {}
  // Run's early returns leave the lock to this destructor. It asks first whether the lock is still
  // held, because Run releases it itself for a waybill that is not sent.
  ~TPoolRun() {
    if (TdbView::IsLockedByMe(w_.get())) waybills_.UnlockRecord(w_.get());
  }
  void Run();

 private:
  bool CompleteGlns(const TSystemConfigRecord& Config);

  QWidget* owner_;
  TdBFraktBrev& waybills_;
  std::int32_t fp_;
  std::function<void()> saved_;
  std::unique_ptr<TFraktBrevRecord> w_;
};

// Fills in a missing GLN and stores it at once: GetPalletPoolMessage is given only the record
// number, so the GLNs must be in the stored waybill before the document is made. The lock is kept
// because Run still has to write the day. A GLN stored here stays even if the post fails later.
bool TPoolRun::CompleteGlns(const TSystemConfigRecord& Config) {
  if (w_->SupplierGln <= 0) {
    std::int64_t gln = 0;
    // A SupplierFp of 0 stands for the house itself, whose GLN is in the system settings; other
    // suppliers are looked up as members.
    if (w_->SupplierFp == 0) {
      gln = Config.GLN;
    } else if (dBMedlem) {
      auto m = std::make_unique<TMedlemRecord>();
      if (dBMedlem->GetRecord(w_->SupplierFp, m.get())) gln = m->Gln;
    }
    if (gln > 0) {
      w_->SupplierGln = gln;
      waybills_.WriteKeepLock(w_.get());
    }
  }
  if (w_->SupplierGln <= 0) {
    Error(owner_, "¦Supplier GLN mangler¦Supplier GLN missing¦Supplier GLN Missing¦¦");
    return false;
  }
  // The buyer has no such fallback: a BuyerFp of 0 without a GLN ends the run with the message
  // below.
  if (w_->BuyerGln <= 0 && dBMedlem && w_->BuyerFp > 0) {
    auto m = std::make_unique<TMedlemRecord>();
    if (dBMedlem->GetRecord(w_->BuyerFp, m.get()) && m->Gln > 0) {
      w_->BuyerGln = m->Gln;
      waybills_.WriteKeepLock(w_.get());
    }
  }
  if (w_->BuyerGln <= 0) {
    Error(owner_, "¦Kjøper GLN mangler¦Buyer GLN missing¦Kjøpar GLN Missing¦¦");
    return false;
  }
  return true;
}

void TPoolRun::Run() {
  if (!waybills_.ReadAndCheckLock(fp_, w_.get())) {
    Error(owner_, "¦Får ikke skrivetilgang til fraktbrevet¦No write access to consignment¦Får ikkje "
                  "skriveadgang til fraktbrevet¦¦");
    return;
  }
  if (w_->Sendt == 0) {
    // Released before the message, so that the waybill is not held while the box is open.
    waybills_.UnlockRecord(w_.get());
    Error(owner_, "¦Fraktbrevet er ikke låst¦Consignment not locked¦Fraktbrevet er ikkje låst¦¦");
    return;
  }
  // The day number doubles as the mark that the pallets are reported; anything above 0 stops a
  // second report.
  if (w_->PallePoolDato > 0) {
    Error(owner_, Lan("¦Pallemelding allerede sendt¦Pallet message already sendt¦Pallemelding "
                      "allrede sendt¦¦ ") +
                      DateText(true, true, static_cast<double>(w_->PallePoolDato)));
    return;
  }
  if (LanMessageDlg(owner_, Lan("¦Sende pallemelding til NLP¦Send pallet message to NLP¦Senda "
                                "pallemelding til NLP¦¦ ?"),
                    TMsgDlgType::Confirmation, mbYes | mbNo) != mrYes)
    return;
  // The pool's address: a setting, and the credentials go only over https
  // (or to this machine).
  const TPalletPoolSettings settings = ReadPalletPoolSettings();
  // Tested before the account is put together, so a refused address ends the run before any
  // password is placed in a request.
  if (!PalletPoolEndpointAllowed(settings.Endpoint)) {
    Error(owner_, "¦Adressen til NLP sin tjeneste mangler eller er ikke https¦The address of the NLP "
                  "service is missing or not https¦Adressa til NLP si teneste manglar eller er ikkje "
                  "https¦¦");
    return;
  }
  auto config = std::make_unique<TSystemConfigRecord>();
  LoadSystemSettings(*config);
  if (!CompleteGlns(*config)) return;
  std::string document;
  if (!waybills_.GetPalletPoolMessage(fp_, document)) {
    Error(owner_, "¦Kan ikke lage pallepoolmelding fra fraktbrevet¦Cannot create pallet-pool message "
                  "from consignment¦Kan ikkje laga pallepoolmelding frå fraktbrevet¦¦");
    return;
  }
  // The copy is written before the post, so it is there whatever the pool answers.
  CreateDirPath(LocalPath("TMP"));
  SaveStrToFile(document, LocalPath("TMP\\Pallepool.txt"));

  const TPoolAccount account = PoolAccount(*config, settings);
  THttpPostRequest request;
  request.Url = settings.Endpoint;
  request.Body = document;
  request.ContentType = "text/xml";
  request.User = account.User;
  request.Password = account.Password;
  request.Http10 = true;
  request.BodyAsCrLfLines = true;
  const THttpPostReply reply = HttpPost(request);
  // A post that got no reply counts as status 0, which falls outside the accepted range and shows
  // as 0 in the error text.
  const std::int32_t status = reply.Ok ? reply.Status : 0;
  // Every 2xx answer counts as accepted, 202 as well as 200. Only then is the day set and the
  // caller's Saved function run, and that only after the write succeeds.
  if (status >= 200 && status <= 299) {
    w_->PallePoolDato = TodayDayNumber();
    if (waybills_.WriteRecord(w_.get())) {
      if (saved_) saved_();
    } else {
      Error(owner_, "¦Fraktbrevet ble ikke lagret¦The consignment note was not saved¦Fraktbrevet "
                    "vart ikkje lagra¦¦");
    }
    return;
  }
  // The waybill keeps no day here, so the user can try again.
  Error(owner_, Lan("¦Feilmeling¦Error¦¦ ") + std::to_string(status) + Lan(" ¦fra¦from¦¦ ") +
                    settings.Endpoint);
}

}  // namespace

void ReportWaybillToPalletPool(QWidget* Parent, TdBFraktBrev& Waybills, std::int32_t WaybillFp,
                               const std::function<void()>& Saved) {
  // The object lives only for this call, so its destructor has released a remaining lock before
  // the caller goes on.
  TPoolRun run(Parent, Waybills, WaybillFp, Saved);
  run.Run();
}
