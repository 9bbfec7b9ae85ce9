#pragma once
// The payments overview's exports: the accounting file of the listed
// payments and their export marks, the upload to the accounting system, the
// bank list and its done-marks, and the manual "transferred" mark.

#include <cstdint>
#include <functional>
#include <string>

class QWidget;
class TLinkView;

// What the exports need of the payments overview.
struct TPaymentOversiktContext {
  QWidget* Form = nullptr;      // the overview (owner of messages and dialogs)
  TLinkView* View = nullptr;    // its list (payments of list 1002)
  std::int32_t MedlemFp = 0;    // the member filter, 0 = all members
  std::int32_t FromDay = 0;     // the period
  std::int32_t ToDay = 0;
  std::int32_t Kind = -1;       // the selected payment kind, -1 none
  std::string HovedGruppe;      // the main group filter
  std::function<void()> Reload; // reloads the overview's list
  // The bank list goes to this PDF file instead of the preview when given.
  std::string PdfFile;
  // Shows a made file to the user; empty: the desktop's file manager.
  std::function<void(const std::string& FileName)> ShowFile;
};

// The accounting file of the selected payments in the folder "AVREKNING"
// below the working folder: false (after telling the user why) when none
// was written; else the file's path and the exported line numbers, each
// followed by ",".
bool PaymentMakeExportFile(const TPaymentOversiktContext& Ctx, std::string& FileName,
                           std::string& Lines);
// Stamps today's export date into the payments of the listed lines; the
// number stamped.
std::int32_t PaymentMarkExported(const TPaymentOversiktContext& Ctx, const std::string& Lines);

void PaymentMakeTransferFile(const TPaymentOversiktContext& Ctx);   // "Lag overføringsfil"
void PaymentSendFiles(const TPaymentOversiktContext& Ctx);          // "Send FTP til regnskap"
void PaymentBankliste(const TPaymentOversiktContext& Ctx);          // the bank list
void PaymentMarkBankListeDone(const TPaymentOversiktContext& Ctx);  // bank list done
void PaymentSetTransferred(const TPaymentOversiktContext& Ctx);     // mark transferred
