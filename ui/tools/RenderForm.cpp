// RenderForm: draws a form of the client offscreen to a PNG file in a chosen
// language, so that a developer can look at it without a desktop.
//
//   RenderForm <FormName> <lang 1|2|3> <out.png> [page]
//   RenderForm --list
//
// With a page number (1 for the first) the form's first tab control shows
// that page.
//
// The form is created through the form registry, shown (so that it lines up
// its buttons and translates itself as it does on screen) for a user of
// level 10, and grabbed.

#include <QApplication>
#include <QPixmap>
#include <QTabWidget>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "ui/forms/FormRegistry.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/MyText.h"
#include "ui/forms/PasteImport.h"
#include "ui/forms/SmallDialogs.h"
#include "ui/forms/UMyLanForm.h"
#include "ui/forms/UdBEdit.h"
#include "ui/forms/udBForm.h"
#include "ui/print/Print.h"
#include "ui/print/PrintDialogs.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: RenderForm <FormName> <lang 1|2|3> <out.png> [page]\n"
               "       RenderForm --list\n");
  return 2;
}

void ListForms() {
  for (const std::string& name : RegisteredFormNames())
    std::printf("%-28s %s\n", name.c_str(), RegisteredFormDescription(name).c_str());
}

}  // namespace

int main(int argc, char** argv) {
  // Offscreen unless the caller chose a platform.
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  RegisterSmallDialogForms();
  RegisterLookupComboForms();
  RegisterPasteImportForms();
  RegisterTextPageForms();
  RegisterPrintForms();
  RegisterViewForms();
  RegisterEditForms();
  RegisterPrintDialogForms();

  if (argc == 2 && std::string(argv[1]) == "--list") {
    ListForms();
    return 0;
  }
  if (argc != 4 && argc != 5) return Usage();

  const std::string name = argv[1];
  const std::string lang = argv[2];
  const std::string out = argv[3];
  if (lang != "1" && lang != "2" && lang != "3") {
    std::fprintf(stderr, "RenderForm: the language is 1 (bokmål), 2 (English) or 3 (nynorsk)\n");
    return 2;
  }
  if (!IsFormRegistered(name)) {
    std::fprintf(stderr, "RenderForm: no form named \"%s\"; the forms are:\n", name.c_str());
    ListForms();
    return 2;
  }

  CurrentLan = static_cast<std::uint16_t>(std::stoi(lang));
  SetCurrentUserDefaults();

  QWidget* form = CreateRegisteredForm(name);
  if (!form) {
    std::fprintf(stderr, "RenderForm: the form \"%s\" could not be created\n", name.c_str());
    return 1;
  }
  if (auto* lanForm = qobject_cast<TMyLanForm*>(form)) lanForm->SetFreeOnClose(false);
  form->show();
  if (argc == 5) {
    auto* tabs = form->findChild<QTabWidget*>();
    const int page = std::atoi(argv[4]);
    if (!tabs || page < 1 || page > tabs->count()) {
      std::fprintf(stderr, "RenderForm: the form has no page %s\n", argv[4]);
      delete form;
      return 2;
    }
    tabs->setCurrentIndex(page - 1);
  }
  QApplication::processEvents();
  const QPixmap picture = form->grab();
  delete form;
  if (!picture.save(QString::fromStdString(out), "PNG")) {
    std::fprintf(stderr, "RenderForm: could not write %s\n", out.c_str());
    return 1;
  }
  std::printf("%s: %dx%d\n", out.c_str(), picture.width(), picture.height());
  return 0;
}
