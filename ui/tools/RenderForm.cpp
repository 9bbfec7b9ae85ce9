// RenderForm: draws a form of the client offscreen to a PNG file in a chosen
// language, so that a developer can look at it without a desktop; checks the
// layout of every form; writes a gallery of every form.
//
//   RenderForm <FormName> <lang 1|2|3> <out.png> [page]
//   RenderForm --list
//   RenderForm --check [FormName]     the layout check of every form (or
//                                     one) in the three languages on a
//                                     1366 x 768 screen; exit status 1 and
//                                     the faults listed when any is found
//   RenderForm --gallery <folder>     every form in the three languages,
//                                     each page of its tabs, as
//                                     <folder>/<FormName>-<lang>[-p<page>].png
//
// With a page number (1 for the first) the form's first tab control shows
// that page.
//
// The form is created through the form registry, shown (so that it lines up
// its buttons and translates itself as it does on screen) for a user of
// level 10, and grabbed. The overviews and forms of the modules, which need
// a server, are checked and drawn by the layout test of the client
// (BRIM_LAYOUT_GALLERY names a folder for their pictures).

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QPixmap>
#include <QTabWidget>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "ui/forms/FormRegistry.h"
#include "ui/forms/LayoutCheck.h"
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
               "       RenderForm --list\n"
               "       RenderForm --check [FormName]\n"
               "       RenderForm --gallery <folder>\n");
  return 2;
}

void ListForms() {
  for (const std::string& name : RegisteredFormNames())
    std::printf("%-28s %s\n", name.c_str(), RegisteredFormDescription(name).c_str());
}

// A registered form, created and shown in the language as on screen.
QWidget* ShowForm(const std::string& Name, int Lan) {
  CurrentLan = static_cast<std::uint16_t>(Lan);
  SetCurrentUserDefaults();
  QWidget* form = CreateRegisteredForm(Name);
  if (!form) return nullptr;
  if (auto* lanForm = qobject_cast<TMyLanForm*>(form)) lanForm->SetFreeOnClose(false);
  form->show();
  QApplication::processEvents();
  return form;
}

int CheckForms(const std::vector<std::string>& Names) {
  const QRect area = QApplication::primaryScreen()->availableGeometry();
  int faults = 0;
  for (const std::string& name : Names) {
    for (int lan = 1; lan <= 3; ++lan) {
      QWidget* form = ShowForm(name, lan);
      if (!form) {
        std::printf("%s: could not be created\n", name.c_str());
        ++faults;
        continue;
      }
      for (const TLayoutFault& f : CheckFormLayout(form, name, area)) {
        std::printf("%s\n", f.Text().c_str());
        ++faults;
      }
      delete form;
    }
  }
  std::printf("%d layout fault(s) in %zu form(s)\n", faults, Names.size());
  return faults == 0 ? 0 : 1;
}

int WriteGallery(const std::string& Folder) {
  const QDir dir(QString::fromStdString(Folder));
  if (!dir.exists() && !QDir().mkpath(dir.path())) {
    std::fprintf(stderr, "RenderForm: could not make the folder %s\n", Folder.c_str());
    return 1;
  }
  int written = 0;
  for (const std::string& name : RegisteredFormNames()) {
    for (int lan = 1; lan <= 3; ++lan) {
      QWidget* form = ShowForm(name, lan);
      if (!form) continue;
      const QString base = dir.filePath(QString::fromStdString(name) + "-" + QString::number(lan));
      auto* tabs = form->findChild<QTabWidget*>();
      const int pages = tabs ? tabs->count() : 1;
      for (int page = 0; page < pages; ++page) {
        if (tabs) tabs->setCurrentIndex(page);
        QApplication::processEvents();
        const QString file = page == 0 ? base + ".png" : base + "-p" + QString::number(page + 1) + ".png";
        if (form->grab().save(file, "PNG")) ++written;
      }
      delete form;
    }
  }
  std::printf("%d picture(s) in %s\n", written, Folder.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Offscreen unless the caller chose a platform.
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // The check and the gallery see the forms on a common laptop screen.
  const std::string mode = argc >= 2 ? argv[1] : "";
  if (mode == "--check" || mode == "--gallery") UseOffscreenScreenSize(1366, 768);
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
  if (mode == "--check" && argc <= 3) {
    if (argc == 3 && !IsFormRegistered(argv[2])) {
      std::fprintf(stderr, "RenderForm: no form named \"%s\"\n", argv[2]);
      return 2;
    }
    return CheckForms(argc == 3 ? std::vector<std::string>{argv[2]} : RegisteredFormNames());
  }
  if (mode == "--gallery" && argc == 3) return WriteGallery(argv[2]);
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
