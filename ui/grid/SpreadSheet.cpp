/*
 * Turns the grid's clipboard text into a file in the TMP folder and hands that file to a desktop
 * program. Both exports run the same path: SplitClipboardText cuts the text into rows and cells,
 * the document is built in memory, NewTmpFile picks a free name, the file is written, and
 * OpenWritten opens it. They differ in the middle: one fills a THojaCalc workbook, the other
 * assembles Rich Text by hand. The one shared state is the replaceable opener, which OpenDocument
 * and OpenWritten consult before they turn to the desktop.
 */
#include "ui/grid/SpreadSheet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <utility>

#include "foundation/lib/Clock.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyFile.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/UiBridge.h"
#include "foundation/lib/WorkFolder.h"
#include "foundation/lib/uLogging.h"
#include "platform/office/HojaCalc.h"
#include "ui/forms/DesktopOpen.h"

namespace {

// Empty until SetDocumentOpener is called, and an empty function tests as false, which is what
// selects the desktop route.
TDocumentOpener opener;

// An empty string counts as blank too, because all_of is true for an empty range. The cast matters
// where char is signed: the bytes of a UTF-8 letter such as "Ø" would be negative there and pass
// for blanks.
bool IsBlank(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) <= ' '; });
}

// A new file in "TMP\" named after Name, the current date and time and
// Extension; a number is added when that name is taken.
std::string NewTmpFile(const std::string& Name, const std::string& Extension) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
  const double now = NowDateTime();
  DecodeDateValue(now, y, mo, d);
  DecodeTimeValue(now, h, mi, s, ms);
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, " %04d%02d%02d-%02d%02d%02d", y, mo, d, h, mi, s);
  // The name is cleaned together with the stamp but before the extension is added, so the cleaning
  // cannot touch the extension.
  const std::string base = CleanFileName(Name + stamp);
  const QString folder = QString::fromStdString(LocalPath("TMP\\"));
  QDir().mkpath(folder);
  QString path = QDir(folder).filePath(QString::fromStdString(base + Extension));
  // With "List 20240307-140509.rtf" taken, the next names tried are "List 20240307-140509_1.rtf",
  // then "_2", until one is free.
  for (int n = 1; QFileInfo::exists(path); ++n)
    path = QDir(folder).filePath(QString::fromStdString(base + "_" + std::to_string(n) + Extension));
  return QFileInfo(path).absoluteFilePath().toStdString();
}

// Returns false in every case, so that a caller can report a failure and leave with one return
// statement.
bool Fail(const std::string& Text, std::string& Error) {
  Error = Text;
  LogError(Text);
  UiBridge().MessageDlg(Text, TMsgDlgType::Error, mbOK);
  return false;
}

// A text as Rich Text: the special characters escaped, characters outside
// ASCII as Unicode escapes (with '?' for readers without Unicode).
std::string RtfText(const std::string& Text) {
  std::string out;
  // Works on code points rather than bytes, since a UTF-8 letter of several bytes must become one
  // escape.
  for (char32_t c : Utf8ToU32(Text)) {
    if (c == '\\' || c == '{' || c == '}') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == '\r' || c == '\n') {
      out += "\\line ";
    } else if (c < 0x20) {
      out += ' ';
    } else if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      auto unit = [&out](std::uint32_t u) {
        out += "\\u" + std::to_string(static_cast<std::int16_t>(static_cast<std::uint16_t>(u))) + "?";
      };
      // Beyond 0xFFFF a character needs a surrogate pair. For U+1F600, v is 0xF600, which gives
      // 0xD83D and 0xDE00, so two escapes are written.
      if (c > 0xFFFF) {
        const std::uint32_t v = static_cast<std::uint32_t>(c) - 0x10000;
        unit(0xD800 + (v >> 10));
        unit(0xDC00 + (v & 0x3FF));
      } else {
        unit(static_cast<std::uint32_t>(c));
      }
    }
  }
  return out;
}

}  // namespace

void SetDocumentOpener(TDocumentOpener Opener) { opener = std::move(Opener); }

bool OpenDocument(const std::string& LocalPath) {
  if (opener) return opener(LocalPath);
  return OpenFileOnDesktop(nullptr, LocalPath);
}

namespace {

// Opens the document written; when that fails, Error gets What. The
// desktop's opener has told the user why itself; a replaced opener's
// failure is told here.
bool OpenWritten(const std::string& File, const std::string& What, std::string& Error) {
  if (opener) return opener(File) || Fail(What, Error);
  if (OpenFileOnDesktop(nullptr, File)) return true;
  Error = What;
  LogError(What);
  return false;
}

}  // namespace

std::vector<std::vector<std::string>> SplitClipboardText(const std::string& Text) {
  std::vector<std::vector<std::string>> rows;
  std::size_t at = 0;
  // Testing at against the size is what drops the empty line after a final line break; an empty
  // text gives no rows at all. An empty line in the middle still yields a row.
  while (at < Text.size()) {
    std::size_t end = Text.find('\n', at);
    std::string line = Text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> cells;
    std::size_t from = 0;
    for (;;) {
      const std::size_t tab = line.find('\t', from);
      if (tab == std::string::npos) {
        // "a\tb\t" gives two cells, because from then stands at the end of the line, while "a\t\t"
        // gives "a" and one empty cell. A line without text still gets one empty cell, so no row
        // is without cells.
        if (from < line.size() || cells.empty()) cells.push_back(line.substr(from));
        break;
      }
      cells.push_back(line.substr(from, tab - from));
      from = tab + 1;
    }
    rows.push_back(std::move(cells));
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return rows;
}

bool ExportToSpreadsheet(const std::vector<TSheetColumn>& Columns, const std::string& ClipboardText,
                         const std::string& SheetName, std::string& FileName, std::string& Error) {
  FileName.clear();
  Error.clear();
  THojaCalc calc;
  calc.SetSheetName(SheetName);
  // Titles bold in row 1, widths from the header panels.
  for (std::size_t i = 0; i < Columns.size(); ++i) {
    const auto col = static_cast<std::int32_t>(i + 1);
    calc.SetColumnWidth(col, Columns[i].PixelWidth * 28);
    calc.WriteCell(1, col, Columns[i].Title);
    calc.SetCellBold(1, col);
  }
  // The lines from row 2, cell by cell as the clipboard text has them.
  const auto rows = SplitClipboardText(ClipboardText);
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (std::size_t c = 0; c < rows[r].size(); ++c) {
      const auto row = static_cast<std::int32_t>(r + 2);
      const auto col = static_cast<std::int32_t>(c + 1);
      double v = 0;
      if (THojaCalc::NumberOfCell(rows[r][c], v))
        calc.WriteNumber(row, col, v);
      else if (!rows[r][c].empty())
        calc.WriteCell(row, col, rows[r][c]);
    }
  const std::string file = NewTmpFile(IsBlank(SheetName) ? "Saltbergsoft" : SheetName, ".xlsx");
  // FileName is set only after a successful save. If just the opening fails, the result is false
  // but FileName still names the file written.
  if (!calc.SaveAs(file)) return Fail(calc.LastError(), Error);
  FileName = file;
  return OpenWritten(file, "No spreadsheet program could open " + file, Error);
}

bool ExportToWordProcessor(const std::string& ClipboardText, const std::string& Title,
                           std::string& FileName, std::string& Error) {
  FileName.clear();
  Error.clear();
  const auto rows = SplitClipboardText(ClipboardText);
  // Starting at 1 keeps the division below valid when the text has no rows.
  std::size_t columns = 1;
  for (const auto& r : rows) columns = std::max(columns, r.size());
  // The table spans 16 cm of the page (at least 1 cm per column).
  const int cellWidth = std::max(567, static_cast<int>(9072 / columns));

  std::string rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs20\n";
  for (std::size_t r = 0; r < rows.size(); ++r) {
    rtf += "\\trowd\\trgaph70";
    // \cellx gives the right edge of a cell measured from the left margin, not its width, so the
    // values add up: three columns end at 3024, 6048 and 9072 twips.
    for (std::size_t c = 1; c <= columns; ++c)
      rtf += "\\clbrdrb\\brdrs\\cellx" + std::to_string(static_cast<int>(c) * cellWidth);
    rtf += "\n";
    // Short rows are padded with empty cells, so that each row has as many \cell marks as the
    // \cellx edges declared for it.
    for (std::size_t c = 0; c < columns; ++c) {
      const std::string cell = c < rows[r].size() ? rows[r][c] : std::string();
      rtf += "\\pard\\intbl ";
      rtf += r == 0 ? "{\\b " + RtfText(cell) + "}" : RtfText(cell);
      rtf += "\\cell\n";
    }
    rtf += "\\row\n";
  }
  rtf += "\\pard\\par}\n";

  const std::string file = NewTmpFile(IsBlank(Title) ? "Saltbergsoft" : Title, ".rtf");
  QFile out(QString::fromStdString(file));
  // A short write counts as a failure as well, so a truncated document is not handed on for
  // opening.
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      out.write(rtf.data(), static_cast<qint64>(rtf.size())) != static_cast<qint64>(rtf.size()))
    return Fail("The document " + file + " could not be written", Error);
  // Closing flushes what QFile still buffers; the other program must find the whole document on
  // disk.
  out.close();
  FileName = file;
  return OpenWritten(file, "No word processor could open " + file, Error);
}
