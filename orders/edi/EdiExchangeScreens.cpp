// The exchange form and the web-service login behind plain functions.

#include "orders/edi/EdiExchangeScreens.h"

#include <QWidget>

#include <memory>

#include "foundation/entity/LoginProfile.h"
#include "orders/MyEDI.h"
#include "orders/edi/EdiExchange.h"
#include "orders/edi/WebServiceCredentials.h"

namespace {

// A new exchange form for this login: the fixed COOP form of a sub-packer
// (profile 1), else the ordinary one with ProfileNo selected. The profile
// used comes back in ProfileNo.
TBestillingEDIMainForm* NewExchangeForm(QWidget* Owner, int& ProfileNo,
                                        const std::string& CoopSalesOrg) {
  TBestillingEDIMainForm* form = nullptr;
  if (LoginProfile.SubPacker) {
    form = TBestillingEDIMainForm::CreateFixed(Owner);
    TdBEDI::SetupCoopProfile(CoopSalesOrg, *form);
    ProfileNo = 1;
  } else {
    form = new TBestillingEDIMainForm(Owner);
  }
  form->SelectProfile(ProfileNo);
  return form;
}

}  // namespace

bool TestEdiExchangeProfile(int ProfileNo, const std::string& CoopSalesOrg) {
  std::unique_ptr<TBestillingEDIMainForm> form(NewExchangeForm(nullptr, ProfileNo, CoopSalesOrg));
  return form->TestConnection(ProfileNo);
}

TEdiSendOutcome SendEdiExchangeFile(QWidget* Owner, int ProfileNo, const std::string& CoopSalesOrg,
                                    const std::string& Text, const std::string& FileName,
                                    std::string& Error) {
  Error.clear();
  std::unique_ptr<TBestillingEDIMainForm> form(NewExchangeForm(Owner, ProfileNo, CoopSalesOrg));
  if (!form->SaveToOutFolder(Text, FileName)) return TEdiSendOutcome::NotSaved;
  if (form->UploadNow()) return TEdiSendOutcome::Sent;
  Error = form->LastError();
  // The form stays open with its log; it is freed when the user closes it.
  TBestillingEDIMainForm* open = form.release();
  open->setAttribute(Qt::WA_DeleteOnClose);
  open->show();
  return TEdiSendOutcome::Failed;
}

bool ReadWebServiceLogin(std::string& User, std::string& Password) {
  // The run's login is read afresh and handed over; the run keeps its own
  // copy as it was.
  const std::string keptUser = WebServiceUser, keptPassword = WebServicePassword;
  const bool ok = LoadWebServiceCredentials();
  User = WebServiceUser;
  Password = WebServicePassword;
  WebServiceUser = keptUser;
  WebServicePassword = keptPassword;
  return ok;
}

bool LoadWebServiceLoginOfRun() { return LoadWebServiceCredentials(); }
