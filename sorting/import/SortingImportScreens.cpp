// The dropped result file: read, imported, and its error list shown.

#include "sorting/import/SortingImportScreens.h"

#include <QString>

#include "foundation/lib/MyFile.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/WorkFolder.h"
#include "sorting/import/SortingFileImport.h"
#include "sorting/update/LevOppdaterSorteringData.h"
#include "ui/forms/DesktopOpen.h"
#include "ui/forms/FormRegistry.h"
#include "ui/forms/ScreenRegistry.h"

namespace {

// Keeps the one replaceable opener in a function-local static, built empty on first use, so the
// setter and OpenSortingErrorFile work on the same object. While it is empty the desktop opens the
// file.
TSortingErrorFileOpener& SortingErrorOpener() {
  static TSortingErrorFileOpener opener;
  return opener;
}

void OpenSortingErrorFile(const std::string& LocalFile) {
  if (SortingErrorOpener()) {
    SortingErrorOpener()(LocalFile);
    return;
  }
  OpenFileOnDesktop(nullptr, LocalFile);
}

}  // namespace

void SetSortingErrorFileOpener(TSortingErrorFileOpener Opener) {
  SortingErrorOpener() = std::move(Opener);
}

// Reads the whole file, cuts it into lines and imports them with today's day number; only the
// error list of the result is used here, not the saved sortings.
void ImportDroppedSortingFile(QWidget* MainForm, const std::string& FileName) {
  (void)MainForm;
  std::string bytes;
  std::vector<std::string> errors;
  if (!LoadStrFromFile(FileName, bytes)) {
    // Takes the same shape as the import's own problems, with index 0, so both kinds stand alike
    // in the error file.
    errors.push_back(FileName + "#0-Kan ikkje lese fila");
  } else {
    errors = ImportSortingLines(SortingFileLines(bytes), TodayDayNumber()).Errors;
  }
  // With nothing listed no file is written or opened, and an error file from an earlier drop stays
  // as it was.
  if (errors.empty()) return;
  std::string text;
  for (const auto& e : errors) text += e + "\r\n";
  EnsureFolder("TMP");
  const std::string name = SortingImportErrorFileName(FileName);
  if (SaveStrToFile(text, name)) OpenSortingErrorFile(LocalPath(name));
}

void RegisterSortingImport() {
  // "Oppdater levering sortert kg": modeless, centred on its owner.
  RegisterScreen("TLevOppdaterSorteringData", [](QWidget* Owner, const TScreenArgs&) -> QWidget* {
    return new TLevOppdaterSorteringData(Owner);
  });
}

void RegisterSortingImportFormsForLayout() {
  RegisterForm(
      "TLevOppdaterSorteringData",
      [](QWidget* Owner) -> QWidget* { return new TLevOppdaterSorteringData(Owner); },
      "The update of the deliveries' sorted kg from the sortings");
}
