#pragma once
// The starter of several silo displays at once (TSiloRunDisplay, "Start
// flere silodisplay samtidig"): eight rows of a layout and a screen place,
// kept in "CONFIG\SiloDisplay.cfg" (sections "Display1" to "Display8", keys
// "Display", "x", "y", "w", "h" and "Selected"), for the wall screens at
// the grading line.

#include <cstdint>
#include <string>
#include <vector>

#include "ui/forms/UMyLanForm.h"

class TFKLookup;
class TSiloDisplay;

// The starter's settings file, relative to the working folder.
std::string SiloDisplaySettingsFile();

class TSiloRunDisplay : public TMyOverlappedForm {
  Q_OBJECT
 public:
  static constexpr int RowCount = 8;

  explicit TSiloRunDisplay(QWidget* Owner);

  TMyBitBtn* BtnKjor;    // "Kjør valgte"
  TMyBitBtn* BtnTest;    // "Test valgte"
  TMyBitBtn* BtnLukk;    // "Lukk"

  // The controls of row Row (1-8), found by name and row number; null (and
  // the message "Not found ..." shown) when one is missing.
  TMyCheck* RowCheck(int Row);
  TFKLookup* RowLayout(int Row);
  TMyEdit* RowEdit(const char* Name, int Row);  // "SDx", "SDy", "SDw", "SDh"

  // "Kjør valgte" (Test false) and "Test valgte" (Test true): a display
  // for each checked row with a layout; the displays opened. After "Kjør
  // valgte" with a display opened the starter closes.
  std::vector<TSiloDisplay*> RunSelected(bool Test);
  // A tested display closed: its place and size go into its row.
  void DisplayClosed(int Row, int Left, int Top, int Width, int Height);

  // The rows read from and written to the settings file.
  void ReadRows();
  void WriteRows();

  void FormClose(TCloseAction& Action) override;
};
