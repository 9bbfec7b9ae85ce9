/*
 * Routes the foundation's requests for user interaction to Qt. One heap-allocated bridge is kept
 * in a file-wide pointer, made on the first install and freed on uninstall. Hourglass calls are
 * counted so that they can be undone in pairs, and the message dialog consults that count.
 */
#include "ui/forms/QtUiBridge.h"

#include <QApplication>
#include <QCursor>

#include <cstdio>
#include <cstdlib>

#include "foundation/lib/uLogging.h"
#include "ui/forms/DlgReconnect.h"
#include "ui/forms/Felles1.h"

namespace {

TQtUiBridge* installedQtBridge = nullptr;

}  // namespace

TQtUiBridge::TQtUiBridge() = default;

TQtUiBridge::~TQtUiBridge() {
  // The window was given a reference to this bridge, so it goes while the bridge is still whole.
  FreeReconnectDialog();
  if (QCoreApplication::instance())
    while (hourglassDepth_ > 0) RestoreCursor();
}

void TQtUiBridge::ProcessMessages() { QCoreApplication::processEvents(); }

// Clicks and keys stay queued, so no input handler runs in the middle of the caller's work.
void TQtUiBridge::KeepPainting() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

void TQtUiBridge::ShowHourglass() {
  ++hourglassDepth_;
  QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

void TQtUiBridge::RestoreCursor() {
  // A surplus call must not pop an override cursor that other code has set.
  if (hourglassDepth_ <= 0) return;
  --hourglassDepth_;
  QGuiApplication::restoreOverrideCursor();
}

std::int32_t TQtUiBridge::MessageDlg(const std::string& text, TMsgDlgType type,
                                     TMsgDlgButtons buttons) {
  LogMsg("Message: " + text);
  // The user answers with the arrow, even while a request shows the
  // hourglass.
  const bool waiting = hourglassDepth_ > 0;
  // Pushed on Qt's cursor stack but not counted: at depth 2 the count stays 2, and the pop below
  // brings the hourglass back.
  if (waiting) QGuiApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
  const std::int32_t answer = LanMessageDlg(nullptr, text, type, buttons);
  if (waiting) QGuiApplication::restoreOverrideCursor();
  return answer;
}

void TQtUiBridge::EndProgram(int exitCode) {
  LogMsg("End of program requested (" + std::to_string(exitCode) + ")");
  if (endProgram_) {
    endProgram_(exitCode);
    return;
  }
  std::fflush(nullptr);
  std::exit(exitCode);
}

void TQtUiBridge::SetEndProgramHandler(TEndProgramHandler handler) {
  endProgram_ = std::move(handler);
}

std::unique_ptr<TDlgReconnect> TQtUiBridge::NewReconnectDialog(const std::string& caption) {
  return std::make_unique<TQtDlgReconnect>(*this, caption);
}

TQtUiBridge& InstallQtUiBridge() {
  if (!installedQtBridge) installedQtBridge = new TQtUiBridge;
  SetUiBridge(installedQtBridge);
  return *installedQtBridge;
}

void UninstallQtUiBridge() {
  // Detach before deleting, but leave a different bridge installed since then in place.
  if (&UiBridge() == installedQtBridge) SetUiBridge(nullptr);
  delete installedQtBridge;
  installedQtBridge = nullptr;
}
