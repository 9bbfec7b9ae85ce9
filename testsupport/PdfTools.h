#pragma once
// What the printout tests read back from the files they make: from a PDF
// file the page count (pdfinfo), the text laid out as on the page
// (pdftotext -layout), the words with their places in millimetres
// (pdftotext -bbox) and the barcodes on a page (pdftoppm at 300 dpi, then
// zbarimg); a member of a zipped office file (unzip -p); and a way to
// answer the next modal dialog. Header-only over Qt; each test file takes
// what it needs.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "testsupport/ModalDialogs.h"

namespace pdftest {

// The standard output of a program run with these arguments; empty when it
// does not end within a minute.
inline std::string RunTool(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForFinished(60000)) return {};
  return p.readAllStandardOutput().toStdString();
}

// The number of pages; -1 when pdfinfo cannot read the file.
inline int PdfPages(const std::string& pdf) {
  const std::string info = RunTool("pdfinfo", {QString::fromStdString(pdf)});
  const auto m = QRegularExpression("Pages:\\s+(\\d+)").match(QString::fromStdString(info));
  return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The page size in mm from pdfinfo ("Page size: 595.28 x 841.89 pts").
inline std::pair<double, double> PdfPageSizeMm(const std::string& pdf) {
  const std::string info = RunTool("pdfinfo", {QString::fromStdString(pdf)});
  const auto m = QRegularExpression("Page size:\\s+([0-9.]+) x ([0-9.]+) pts").match(QString::fromStdString(info));
  if (!m.hasMatch()) return {0, 0};
  return {m.captured(1).toDouble() * 25.4 / 72, m.captured(2).toDouble() * 25.4 / 72};
}

// The text of one page (0: all pages), laid out as on the page.
inline std::string PdfText(const std::string& pdf, int page = 0) {
  QStringList args{"-layout"};
  if (page > 0) args << "-f" << QString::number(page) << "-l" << QString::number(page);
  args << QString::fromStdString(pdf) << "-";
  return RunTool("pdftotext", args);
}

// A word on a page, its box in mm from the page's top-left corner.
struct Word {
  std::string text;
  double x1, y1, x2, y2;
};

inline std::vector<Word> PdfWords(const std::string& pdf, int page) {
  const std::string html = RunTool("pdftotext", {"-bbox", "-f", QString::number(page), "-l", QString::number(page),
                                                 QString::fromStdString(pdf), "-"});
  static const QRegularExpression re(
      "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>");
  constexpr double mm = 25.4 / 72.0;
  std::vector<Word> words;
  for (auto it = re.globalMatch(QString::fromStdString(html)); it.hasNext();) {
    const auto m = it.next();
    words.push_back({m.captured(5).toStdString(), m.captured(1).toDouble() * mm, m.captured(2).toDouble() * mm,
                     m.captured(3).toDouble() * mm, m.captured(4).toDouble() * mm});
  }
  return words;
}

// The first word with this text, or null.
inline const Word* FindWord(const std::vector<Word>& words, const std::string& text) {
  for (const Word& w : words)
    if (w.text == text) return &w;
  return nullptr;
}

// How often Part stands in Text; whether it stands there.
inline int CountOf(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

inline bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The barcodes zbarimg reads on a page rendered at 300 dpi, one per line,
// as "SYMBOLOGY:data". HeightMm above 0 renders only the top of the page.
inline std::string ReadBarcodes(const std::string& pdf, int page = 1, double HeightMm = 0) {
  const QString base = QString::fromStdString(pdf) + "-p" + QString::number(page);
  QStringList args{"-r", "300", "-png", "-singlefile", "-f", QString::number(page), "-l", QString::number(page)};
  if (HeightMm > 0) args << "-x" << "0" << "-y" << "0" << "-W" << "2480" << "-H" << QString::number(int(HeightMm / 25.4 * 300));
  RunTool("pdftoppm", args << QString::fromStdString(pdf) << base);
  const std::string found = RunTool("zbarimg", {"-q", base + ".png"});
  QFile::remove(base + ".png");
  return found;
}

// One member of a zip file (an .xlsx or .odt file), as unzip gives it.
inline std::string Unzip(const std::string& File, const std::string& Member) {
  return RunTool("unzip", {"-p", QString::fromStdString(File), QString::fromStdString(Member)});
}

// Copies a printout to $BRIM_KEEP_PRINTOUTS (when set) for a person to look at.
inline void Keep(const std::string& file) {
  if (const char* keep = std::getenv("BRIM_KEEP_PRINTOUTS")) {
    const QString copy = QString::fromUtf8(keep) + "/" + QFileInfo(QString::fromStdString(file)).fileName();
    QFile::remove(copy);
    QFile::copy(QString::fromStdString(file), copy);
  }
}

using testsupport::WhenModal;

}  // namespace pdftest
