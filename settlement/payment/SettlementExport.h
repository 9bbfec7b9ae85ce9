#pragma once
// What the settlement exports to the accounting system share: the refusal
// for sub-packeries, the exported line numbers, the system settings, and the
// upload of a made file over FTP.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QWidget;
class TMyInternalFTP;
struct TExportUpload;
struct TSystemConfigRecord;

// An error message (OK only) in the current language.
void SettlementExportError(const std::string& Text);

// True (after telling the user) when this login is a sub-packery's, which
// may not export.
bool SettlementExportRefusedForSubPacker();

// The line numbers of "3,7,12," (blank and unreadable entries left out).
std::vector<std::int32_t> SettlementExportLineList(const std::string& Lines);

// The system settings as the server hands them to this login (the upload
// password only to staff); false when they could not be read.
bool SettlementLoadSystemConfig(TSystemConfigRecord& Config);

// How an export makes its file (false, after telling the user why, when
// none was made; else the file's path and the exported lines) and stamps
// the exported lines.
struct TSettlementExportSteps {
  std::function<bool(std::string& File, std::string& Lines)> Make;
  std::function<void(const std::string& Lines)> Stamp;
};

// The steps of an export whose file maker and line stamper take its
// context Ctx (which must outlive the steps).
template <class Context, class MakeFile, class StampLines>
TSettlementExportSteps SettlementExportStepsOf(const Context& Ctx, MakeFile Make,
                                               StampLines Stamp) {
  TSettlementExportSteps steps;
  steps.Make = [&Ctx, Make](std::string& File, std::string& Lines) {
    return Make(Ctx, File, Lines);
  };
  steps.Stamp = [&Ctx, Stamp](const std::string& Lines) { Stamp(Ctx, Lines); };
  return steps;
}

// Puts File on the server as Remote (the server folder "\\" Name); 1 when it
// arrived.
using TSettlementUploadSend = std::function<std::int32_t(
    TMyInternalFTP& Ftp, const std::string& File, const std::string& Remote,
    const std::string& Name)>;

// "Lag overføringsfil": makes the file, stamps its lines and shows it
// (ShowFile, or the desktop's file manager when empty).
void SettlementMakeTransferFile(const TSettlementExportSteps& Steps,
                                const std::function<void(const std::string&)>& ShowFile);

// "Send FTP til regnskap": refused for a sub-packery and while the upload
// Which of the system settings is not set up; else makes the file, logs on
// in an upload window on Form (the password goes to the log-on only) and
// stamps the lines once the file arrived.
void SettlementSendFile(QWidget* Form, TExportUpload TSystemConfigRecord::*Which,
                        const TSettlementExportSteps& Steps, const TSettlementUploadSend& Send);
