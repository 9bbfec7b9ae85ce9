#pragma once
// The extras overview's transfer to accounting: the voucher file of the
// selected open extras, their export stamps, and the upload of the file to
// the accounting system's file service.

#include <cstdint>
#include <functional>
#include <string>

class QWidget;
class TLinkView;

// What the transfer needs of the extras overview.
struct TAvreknExtraExportContext {
  QWidget* Form = nullptr;    // the overview (owner of messages and dialogs)
  TLinkView* View = nullptr;  // its list (extras of list 1002)
  // Shows a made file to the user; empty: the desktop's file manager.
  std::function<void(const std::string& FileName)> ShowFile;
};

// Column of the export time in the extras list.
inline constexpr std::int32_t AvreknExtraColExported = 14;
inline constexpr std::int32_t AvreknExtraColExportedBy = 15;

// The voucher file "AVREKNING/Bilag <stamp>.xml" of the selected open
// extras, after the user confirmed: false (the user was told why) when no
// file was made; else its path and the line indexes, each followed by ",".
bool AvreknExtraMakeVoucherFile(const TAvreknExtraExportContext& Ctx, std::string& FileName,
                                std::string& Lines);
// Stamps export time and user into the extras of the listed lines; the
// number stamped.
std::int32_t AvreknExtraStampExported(const TAvreknExtraExportContext& Ctx,
                                      const std::string& Lines);
// "Lag overføringsfil regnskap": the file, the stamps, the file shown.
void AvreknExtraMakeTransferFile(const TAvreknExtraExportContext& Ctx);
// "Send FTP til regnskap": the file uploaded with the settings' voucher
// upload target; stamped only when the upload succeeded.
void AvreknExtraSendFiles(const TAvreknExtraExportContext& Ctx);
