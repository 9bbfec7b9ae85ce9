#pragma once
// The reconnect window: shown while the server link reconnects after a lost
// connection. It shows when the connection was lost (DFailed), how many
// connection attempts have been made (ERetries) and the progress lines,
// newest first. Its Cancel button ends the program at once; closing the
// window ends the retries.
//
// The link keeps the values in its TDlgReconnect object (UiBridge.h);
// TQtDlgReconnect is that object for the Qt interface and shows them in the
// window TDlgReconnectForm.

#include <QPointer>

#include <functional>
#include <string>
#include <vector>

#include "foundation/lib/UiBridge.h"
#include "ui/forms/UMyLanForm.h"

class QLineEdit;
class QListWidget;

// The window. Non-modal, on top of the other windows; client 340 x 250.
class TDlgReconnectForm : public TMyLanForm {
  Q_OBJECT
 public:
  explicit TDlgReconnectForm(QWidget* Owner = nullptr);

  TMyLabel* LLost;        // "Mistet forbindelse" / "Connection lost"
  QLineEdit* DFailed;     // date and time of the first failure, dd.mm.yyyy hh:nn
  TMyLabel* LRetries;     // "Forsøk" / "Retries"
  QLineEdit* ERetries;    // connection attempts so far
  QListWidget* ListBox1;  // the progress lines, newest first
  TMyBitBtn* BtnCancel;   // "Avbryt" / "Cancel": ends the program

  // Shows the values, painted at once.
  void ShowValues(double FailedAt, int Retries, const std::vector<std::string>& Lines);

  // Called when Cancel is pressed, and when the user closes the window.
  std::function<void()> OnCancel;
  std::function<void()> OnUserClose;

  // Closing the window only hides it; its TQtDlgReconnect frees it.
  void FormClose(TCloseAction& Action) override;

  // True while OnCancel or OnUserClose runs (the window must then not be
  // deleted at once).
  bool InHandler() const { return inHandler_ > 0; }

 private:
  void Run(const std::function<void()>& Handler);
  int inHandler_ = 0;
};

// The reconnect object of the Qt interface: owned by the bridge, which
// frees it after a successful relogin or when the user closes the window.
class TQtDlgReconnect : public TDlgReconnect {
 public:
  TQtDlgReconnect(TUiBridge& Bridge, const std::string& Caption);
  ~TQtDlgReconnect() override;

  void Show() override;
  // The window (null once it is gone).
  TDlgReconnectForm* Form() const { return form_.data(); }

 protected:
  void Changed() override;

 private:
  TUiBridge& bridge_;
  QPointer<TDlgReconnectForm> form_;
};
