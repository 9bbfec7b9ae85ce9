#pragma once
// What the settlement exports to the accounting system share: the refusal
// for sub-packeries, the exported line numbers, the system settings, and the
// upload of a made file over FTP.

#include <cstdint>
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

// The line numbers of "3,7,12," (blank and unreadable pieces left out).
std::vector<std::int32_t> SettlementExportLineList(const std::string& Lines);

// The system settings as the server hands them to this login (the upload
// password only to staff); false when they could not be read.
bool SettlementLoadSystemConfig(TSystemConfigRecord& Config);

// True when the settings were Read and Up is switched on with server, port,
// user, password and folder; else tells the user that the export is not set
// up.
bool SettlementUploadSetUp(bool Read, const TExportUpload& Up);

// The name of File without its folder; empty (after telling the user) when
// it has none.
std::string SettlementUploadName(const std::string& File);

// The upload window (closing deletes it) on Up's server, shown and logged
// on; null when the log-on failed (the window says why).
TMyInternalFTP* SettlementUploadLogOn(QWidget* Form, const TExportUpload& Up);
