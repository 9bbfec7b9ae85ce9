#pragma once
// The background picture of the main window and its click areas.
//
// A workstation may show a picture ("Bakgrunn.jpg" in the working folder)
// with buttons drawn on it; the control file "Bakgrunn.txt" beside it maps
// rectangles of the picture to command texts and can switch the menus, the
// buttons and the information line off:
//
//   # comment                 (blank lines and lines beginning '#' are skipped)
//   :MENU_OFF                 (also :INFO_OFF and :BUTTONS_OFF, exact words)
//   10,20,200,60:PalletsSentView,0,30,7   (left,top,width,height:command text)
//
// Numbers that are not numbers read as 0. A click runs the command of the
// first area in file order that holds the point (left <= x < left + width,
// top <= y < top + height).

#include <QLabel>

#include <cstdint>
#include <string>
#include <vector>

class QMouseEvent;
struct TUserRecord;

// One click area of the background picture.
struct TClickArea {
  std::int32_t Left = 0;
  std::int32_t Top = 0;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::string Command;  // up to 255 characters
};

// The content of a control file.
struct TBackgroundControl {
  std::vector<TClickArea> Areas;
  bool MenuOff = false;
  bool InfoOff = false;
  bool ButtonsOff = false;
};

// Parses the text of a control file (lines ended by LF or CR LF; the file's
// text already in UTF-8).
TBackgroundControl ParseBackgroundControl(const std::string& Text);

// Reads a control file (Windows-1252) at a local path; false when it is
// missing or cannot be read (Control then untouched).
bool ReadBackgroundControl(const std::string& LocalPath, TBackgroundControl& Control);

// The first area holding (X, Y); null when none does.
const TClickArea* ClickAreaAt(const std::vector<TClickArea>& Areas, std::int32_t X, std::int32_t Y);

// The name (without extension) of the background picture on the server for
// a login: the user record's background name when not blank, else
// "BakgrunnUnderpakkeri" for a sub-packer, else "Bakgrunn"; the
// workstation's own setting, when not blank, replaces either.
std::string BackgroundPictureName(const TUserRecord& User, bool SubPacker,
                                  const std::string& WorkstationName);

// The picture widget: shows the picture at its natural size and reports
// clicks in its own coordinates.
class TBackgroundPicture : public QLabel {
  Q_OBJECT
 public:
  explicit TBackgroundPicture(QWidget* Parent = nullptr);

 signals:
  void Clicked(int X, int Y);

 protected:
  void mousePressEvent(QMouseEvent* Event) override;
};
