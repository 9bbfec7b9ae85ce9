#pragma once
// What the invoice export takes from the system settings besides the
// accounting settings of the foundation: the company's organisation number
// and VAT id, and the upload target of the invoice files. The settings are
// read from the server when asked; the upload password lives only in the
// returned value, for the transfer, and is never shown or logged.

#include <cstdint>
#include <string>

struct TFakturaUploadTarget {
  bool Enabled = false;
  std::string Server;
  std::string User;
  std::string Password;
  std::string HomeDir;
  std::int32_t Port = 0;

  // Switched on, with server, port, user, password and folder.
  bool Complete() const;
  // Overwrites the password in memory.
  void ForgetPassword();
};

struct TFakturaExportSettings {
  bool Read = false;          // the settings came from the server
  std::string OrgNo;          // the company's organisation number
  std::string CompanyVatId;   // its VAT registration id
  TFakturaUploadTarget Upload;
  std::int32_t FeeItemFp = 0;      // the item that carries the invoice fee
  std::int32_t FreightItemFp = 0;  // the item that carries the freight per kg
};

// The settings as the server holds them now (Read false when the server
// could not be asked).
TFakturaExportSettings ReadFakturaExportSettings();
