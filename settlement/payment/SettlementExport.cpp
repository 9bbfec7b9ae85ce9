/*
 * Takes a settlement export from a made file to the accounting system, either by showing the file
 * locally or by sending it over FTP. Both routes use the caller's two steps: Make gives the file
 * and the exported line numbers as text, and Stamp marks those lines. On the FTP route the login
 * and the settings are checked before Make, and Stamp runs after the send has reported 1, so an
 * upload that stops earlier leaves the lines unstamped.
 */
#include "settlement/payment/SettlementExport.h"

#include <cstring>
#include <memory>

#include <QWidget>

#include "foundation/entity/LoginProfile.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/UiBridge.h"
#include "foundation/net/dBLink.h"
#include "records/shell/ServerFunctions.h"
#include "records/shell/SystemConfigRecord.h"
#include "ui/forms/Felles1.h"
#include "ui/output/MyInternalFTP.h"

void SettlementExportError(const std::string& Text) {
  UiBridge().MessageDlg(Text, TMsgDlgType::Error, mbOK);
}

bool SettlementExportRefusedForSubPacker() {
  if (!LoginProfile.SubPacker) return false;
  SettlementExportError(
      "¦Eksport kan ikke kjøres av underpakkeri¦Export can not be done by sub-packery¦Eksport kan "
      "ikkje kjøres av underpakkeri¦¦");
  return true;
}

// "3,, 7,x" gives 3 and 7. The loop also runs with start equal to the length, so the blank piece
// after a last comma, or an empty text, is read and dropped before start passes the end.
std::vector<std::int32_t> SettlementExportLineList(const std::string& Lines) {
  std::vector<std::int32_t> out;
  std::size_t start = 0;
  while (start <= Lines.size()) {
    std::size_t end = Lines.find(',', start);
    if (end == std::string::npos) end = Lines.size();
    const std::string t = TrimText(Lines.substr(start, end - start));
    std::int32_t n = 0;
    if (!t.empty() && ParseIntText(t, n)) out.push_back(n);
    start = end + 1;
  }
  return out;
}

// The record is cleared first, so without a server link the caller holds zeroes and gets false.
bool SettlementLoadSystemConfig(TSystemConfigRecord& Config) {
  std::memset(static_cast<void*>(&Config), 0, sizeof Config);
  std::int32_t i1 = 0, i2 = 0;
  std::string text;
  return dBLink && dBLink->QueryDatabase2(0, ServerFn::LoadSystemConfig, i1, i2, text, &Config,
                                          static_cast<std::int32_t>(sizeof Config));
}

namespace {

bool SettlementUploadSetUpCheck(bool Read, const TExportUpload& Up) {
  // Read is tested first, so settings that were not loaded are not looked at.
  if (!Read || !Up.Export || StrIsBlank(Up.Server.get()) || Up.Port <= 0 ||
      StrIsBlank(Up.User.get()) || StrIsBlank(Up.PassWd.get()) || StrIsBlank(Up.HomeDir.get())) {
    SettlementExportError(
        "¦Eksport er ikke satt opp i Systemconfig¦Export are not setup in System Config¦Eksport er "
        "ikkje satt opp i systemoppsett¦¦");
    return false;
  }
  return true;
}

// Either kind of slash ends the folder part, so "ut\mai/fil.txt" gives "fil.txt". A path that ends
// in a slash has no name: the user is told and the empty result stops the upload.
std::string SettlementUploadFileName(const std::string& File) {
  const std::size_t slash = File.find_last_of("/\\");
  const std::string name = slash == std::string::npos ? File : File.substr(slash + 1);
  if (StrIsBlank(name)) {
    SettlementExportError(
        "¦Feil, exportfil har ikke navn¦Error, export file name missing¦Feil, exportfil har ikke "
        "navn¦¦");
    return std::string();
  }
  return name;
}

// The window deletes itself when closed, so the caller must not delete it. After a failed log-on
// the result is null, but the window stays open.
TMyInternalFTP* SettlementUploadWindow(QWidget* Form, const TExportUpload& Up) {
  auto* ftp = new TMyInternalFTP(Form, TrimText(Up.Server.get()),
                                 static_cast<std::uint16_t>(Up.Port));
  ftp->setAttribute(Qt::WA_DeleteOnClose);
  ftp->show();
  // The password goes to the log-on only; it is never shown or logged.
  if (!ftp->Connect(Up.User.get(), Up.PassWd.get())) return nullptr;
  return ftp;
}

}  // namespace

void SettlementMakeTransferFile(const TSettlementExportSteps& Steps,
                                const std::function<void(const std::string&)>& ShowFile) {
  std::string file, lines;
  if (!Steps.Make(file, lines)) return;
  // Stamped as soon as the file is made; this route does not wait for a delivery.
  Steps.Stamp(lines);
  if (ShowFile)
    ShowFile(file);
  else
    ShowInExplorer(file);
}

void SettlementSendFile(QWidget* Form, TExportUpload TSystemConfigRecord::*Which,
                        const TSettlementExportSteps& Steps, const TSettlementUploadSend& Send) {
  if (SettlementExportRefusedForSubPacker()) return;
  auto config = std::make_unique<TSystemConfigRecord>();
  const bool read = SettlementLoadSystemConfig(*config);
  // A reference into config, so config must live until the window has logged on and the folder is
  // read.
  const TExportUpload& up = (*config).*Which;
  if (!SettlementUploadSetUpCheck(read, up)) return;
  std::string file, lines;
  if (!Steps.Make(file, lines)) return;
  const std::string name = SettlementUploadFileName(file);
  if (name.empty()) return;
  TMyInternalFTP* ftp = SettlementUploadWindow(Form, up);
  if (!ftp) return;
  const std::string remote = TrimText(up.HomeDir.get()) + "\\" + name;
  // Any result but 1 leaves the lines unstamped, so they are not marked as sent without having
  // arrived.
  if (Send(*ftp, file, remote, name) != 1) return;
  Steps.Stamp(lines);
  ftp->ShowFinished();
}
