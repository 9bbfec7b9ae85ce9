#pragma once
// The user interface's side of the bridge the foundation talks through
// (UiBridge.h): pending events are processed with the Qt event loop, the
// hourglass is the application's override cursor, messages go through the
// one message dialog (LanMessageDlg) and the reconnect window is
// TDlgReconnectForm. The program start installs it with InstallQtUiBridge
// once the QApplication exists.

#include <functional>
#include <memory>
#include <string>

#include "foundation/lib/UiBridge.h"

class TQtUiBridge : public TUiBridge {
 public:
  TQtUiBridge();
  ~TQtUiBridge() override;

  // QCoreApplication::processEvents.
  void ProcessMessages() override;
  void KeepPainting() override;
  // The wait cursor over the whole application; calls nest.
  void ShowHourglass() override;
  void RestoreCursor() override;
  // LanMessageDlg without an owner (placed on the main form), with the
  // normal arrow cursor while it is open.
  std::int32_t MessageDlg(const std::string& text, TMsgDlgType type,
                          TMsgDlgButtons buttons) override;
  // Logs the end and runs the end-program handler; the default handler
  // ends the process with exitCode and does not return.
  void EndProgram(int exitCode) override;

  // Replaces what EndProgram does (tests record the call instead of ending
  // the process); an empty function restores the default.
  using TEndProgramHandler = std::function<void(int exitCode)>;
  void SetEndProgramHandler(TEndProgramHandler handler);

  // ShowHourglass calls not yet restored.
  int HourglassDepth() const { return hourglassDepth_; }

 protected:
  std::unique_ptr<TDlgReconnect> NewReconnectDialog(const std::string& caption) override;

 private:
  int hourglassDepth_ = 0;
  TEndProgramHandler endProgram_;
};

// Creates the Qt bridge (once) and installs it; the QApplication must exist.
TQtUiBridge& InstallQtUiBridge();
// Puts the plain bridge back and frees the Qt bridge (with its reconnect
// window).
void UninstallQtUiBridge();
