#pragma once
// TViewSelectOneLine: the choice of one line from a list of display lines.
// The grid shows the selected lines of the caller's list (all of them when
// none is selected); "Velg" ends the dialog with OK and the chosen line and
// fp. Client 648 x 241.

#include <cstdint>
#include <string>
#include <string_view>

#include "ui/forms/Myedits.h"
#include "ui/forms/UMyLanForm.h"

class QLabel;
class TStrFpList;
class TView;

class TViewSelectOneLine : public TMyLanForm2 {
  Q_OBJECT
 public:
  // Caption LanText(Caption), LInfo LanText(Info). When List has no
  // selected line, all its lines are selected first; the grid gets List's
  // column header and one line for each selected line of List (text and
  // fp, in list order).
  TViewSelectOneLine(QWidget* Owner, std::string_view Caption, std::string_view Info,
                     TStrFpList& List);

  QLabel* LInfo;   // 16, 8, 609 x 25, word-wrapped
  TView* View1;    // 16, 40, 609 x 137; one selected line at a time

  // -1 until "Velg" was pressed.
  std::int32_t ChosenFp() const { return chosenFp_; }
  std::int32_t ChosenLine() const { return chosenLine_; }

  // The grid's current fp and line are the choice; the dialog ends with OK.
  void BtnOKClick();
  // True when the grid has lines, the first line's cell ColNr is not blank
  // and every other line's cell equals it ignoring case.
  bool ColumnAllEqual(std::int32_t ColNr) const;

 private:
  std::int32_t chosenFp_ = -1;
  std::int32_t chosenLine_ = -1;
};
