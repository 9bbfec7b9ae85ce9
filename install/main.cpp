// The installer's program block: the application, the installer window and
// the event loop until the window closes.

#include <QApplication>

#include "foundation/lib/MyLan.h"
#include "install/InstallForm.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/QtUiBridge.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Install");
  InstallQtUiBridge();

  TInstallForm form(TInstallStart::FromProcess());
  form.SetFreeOnClose(false);
  SetMainForm(&form);
  if (!form.Start()) {
    SetMainForm(nullptr);
    return 0;
  }
  form.show();
  const int code = app.exec();
  SetMainForm(nullptr);
  return code;
}
