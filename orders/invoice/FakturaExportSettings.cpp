/*
 * Reads the invoice export's settings from the server's system configuration and limits how long
 * the upload password stays in memory. ReadFakturaExportSettings loads the configuration record in
 * one query and copies out the needed fields; without a link or an answer it returns defaults,
 * with Read false. Complete then tells whether an upload can start, and the caller ends with
 * ForgetPassword.
 */
#include "orders/invoice/FakturaExportSettings.h"

#include <cstring>
#include <memory>

#include "foundation/lib/MyString.h"
#include "foundation/net/dBLink.h"
#include "records/shell/ServerFunctions.h"
#include "records/shell/SystemConfigRecord.h"

bool TFakturaUploadTarget::Complete() const {
  return Enabled && !TrimText(Server).empty() && Port > 0 && !TrimText(User).empty() &&
         !Password.empty() && !TrimText(HomeDir).empty();
}

void TFakturaUploadTarget::ForgetPassword() {
  // Writing through volatile keeps the compiler from dropping the zeros as useless. The loop must
  // come before clear, which sets the size to 0.
  volatile char* p = Password.data();
  for (std::size_t i = 0; i < Password.size(); ++i) p[i] = 0;
  Password.clear();
}

TFakturaExportSettings ReadFakturaExportSettings() {
  TFakturaExportSettings s;
  if (!dBLink) return s;
  auto config = std::make_unique<TSystemConfigRecord>();
  std::memset(static_cast<void*>(config.get()), 0, sizeof *config);
  std::int32_t i1 = 0, i2 = 0;
  std::string text;
  if (!dBLink->QueryDatabase2(0, ServerFn::LoadSystemConfig, i1, i2, text, config.get(),
                              static_cast<std::int32_t>(sizeof *config)))
    return s;
  s.Read = true;
  s.OrgNo = config->Org.get();
  s.CompanyVatId = config->OrgVat.get();
  s.FeeItemFp = config->FakturaGebyrVareFp;
  s.FreightItemFp = config->FraktPrKgVareFp;
  const TExportUpload& u = config->RekExpFaktura;
  s.Upload.Enabled = u.Export != 0;
  s.Upload.Server = TrimText(u.Server.get());
  s.Upload.User = u.User.get();
  s.Upload.Password = u.PassWd.get();
  s.Upload.HomeDir = u.HomeDir.get();
  s.Upload.Port = u.Port;
  // The record's copy of the password goes at once.
  std::memset(static_cast<void*>(&config->RekExpFaktura.PassWd), 0,
              sizeof config->RekExpFaktura.PassWd);
  return s;
}
