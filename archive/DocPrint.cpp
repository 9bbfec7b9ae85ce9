#include "archive/DocPrint.h"

#include <QPrinterInfo>
#include <QProcess>
#include <QStringList>

#include "foundation/lib/MyLan.h"

std::vector<std::string> SystemPrinterNames() {
  std::vector<std::string> names;
  for (const QString& n : QPrinterInfo::availablePrinterNames()) names.push_back(n.toStdString());
  return names;
}

std::string SystemDefaultPrinterName() { return QPrinterInfo::defaultPrinterName().toStdString(); }

bool PrintDocumentFile(const std::string& Path, const std::string& Printer, std::string& Message) {
  Message.clear();
  QStringList args;
  if (!Printer.empty() && Printer != SystemDefaultPrinterName())
    args << "-d" << QString::fromStdString(Printer);
  args << "--" << QString::fromStdString(Path);
  QProcess lp;
  lp.setProcessChannelMode(QProcess::MergedChannels);
  lp.start("lp", args);
  const std::string failed =
      LanString(CurrentLan, "¦Utskrift feilet¦Printing failed¦Utskrift feila¦¦") + ": " + Path;
  if (!lp.waitForStarted(10000)) {
    Message = failed + ": " +
              LanString(CurrentLan,
                        "¦utskriftskommandoen lp finnes ikke¦the print command lp was not "
                        "found¦utskriftskommandoen lp finst ikkje¦¦");
    return false;
  }
  if (!lp.waitForFinished(60000)) {
    lp.kill();
    lp.waitForFinished(2000);
    Message = failed + ": lp " +
              LanString(CurrentLan, "¦svarte ikke¦did not answer¦svara ikkje¦¦");
    return false;
  }
  if (lp.exitStatus() != QProcess::NormalExit || lp.exitCode() != 0) {
    Message = failed + ": " + QString::fromLocal8Bit(lp.readAll()).trimmed().toStdString();
    return false;
  }
  return true;
}
