#include "ui/forms/QtTranslations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>
#include <vector>

namespace {
// The translator installed now; replaced on each change of language.
std::unique_ptr<QTranslator>& Installed() {
  static std::unique_ptr<QTranslator> translator;
  return translator;
}

std::vector<QString> Candidates(std::uint16_t Lan) {
  switch (Lan) {
    case 1: return {"qtbase_nb", "qtbase_no"};
    case 3: return {"qtbase_nn"};
    default: return {};
  }
}
}  // namespace

std::string UseQtTranslationFrom(std::uint16_t Lan, const std::string& Folder) {
  if (!QCoreApplication::instance()) return {};
  std::unique_ptr<QTranslator>& current = Installed();
  if (current) {
    QCoreApplication::removeTranslator(current.get());
    current.reset();
  }
  const QString folder = QString::fromStdString(Folder);
  for (const QString& name : Candidates(Lan)) {
    // Only the file of this very name: the loader would otherwise fall back
    // to shorter names ("qtbase") of another language.
    const QString file = QDir(folder).filePath(name + ".qm");
    if (!QFileInfo::exists(file)) continue;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(file)) continue;
    QCoreApplication::installTranslator(translator.get());
    current = std::move(translator);
    return name.toStdString();
  }
  return {};
}

std::string UseQtTranslation(std::uint16_t Lan) {
  return UseQtTranslationFrom(Lan, QLibraryInfo::path(QLibraryInfo::TranslationsPath).toStdString());
}
