/*
 * Turns the text of a control file into switches and click areas, and reports where the user
 * clicks on the background picture. Reading decodes the bytes to UTF-8 first and then parses line
 * by line, so the parser handles one encoding only. A click on the widget leaves as a signal with
 * a point, and ClickAreaAt can match such a point against the parsed areas to find the command
 * text. The areas keep their file order, which decides between overlapping rectangles.
 */
#include "shell/start/Background.h"

#include <QMouseEvent>

#include <fstream>
#include <iterator>
#include <sstream>

#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "records/shell/UserRecord.h"

namespace {

std::int32_t NumberOf(const std::string& Text) {
  std::int32_t value = 0;
  if (!ParseIntText(Text, value)) value = 0;
  return value;
}

// "left,top,width,height:command": the numbers before the first ':', the
// command text after it.
TClickArea AreaOf(const std::string& Line) {
  // The first ':' ends the numbers, so commas inside the command are not counted:
  // "10,20,200,60:PalletsSentView,0,30,7" gives four numbers and the command
  // "PalletsSentView,0,30,7". With fewer numbers the remaining fields stay 0; "10,20" leaves a
  // width and height of 0, and such an area holds no point.
  TClickArea area;
  const auto colon = Line.find(':');
  const std::string numbers = colon == std::string::npos ? Line : Line.substr(0, colon);
  if (colon != std::string::npos) area.Command = Utf8Left(Line.substr(colon + 1), 255);
  std::int32_t* fields[] = {&area.Left, &area.Top, &area.Width, &area.Height};
  std::size_t start = 0;
  for (int i = 0; i < 4 && start <= numbers.size(); ++i) {
    const auto comma = numbers.find(',', start);
    // The height is everything after the third comma.
    const bool last = i == 3 || comma == std::string::npos;
    *fields[i] = NumberOf(numbers.substr(start, last ? std::string::npos : comma - start));
    if (last) break;
    start = comma + 1;
  }
  return area;
}

}  // namespace

TBackgroundControl ParseBackgroundControl(const std::string& Text) {
  TBackgroundControl control;
  std::istringstream in(Text);
  std::string line;
  while (std::getline(in, line)) {
    // The CR must go before the switch words are compared, since they match exactly.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (StrIsBlank(line) || line[0] == '#') continue;
    if (line[0] == ':') {
      const std::string word = line.substr(1);
      if (word == "MENU_OFF") control.MenuOff = true;
      else if (word == "INFO_OFF") control.InfoOff = true;
      else if (word == "BUTTONS_OFF") control.ButtonsOff = true;
      // A line beginning with ':' never becomes an area; an unknown switch word is passed over.
      continue;
    }
    control.Areas.push_back(AreaOf(line));
  }
  return control;
}

bool ReadBackgroundControl(const std::string& LocalPath, TBackgroundControl& Control) {
  std::ifstream file(LocalPath, std::ios::binary);
  if (!file) return false;
  std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (file.bad()) return false;
  Control = ParseBackgroundControl(Cp1252ToUtf8(bytes));
  return true;
}

const TClickArea* ClickAreaAt(const std::vector<TClickArea>& Areas, std::int32_t X,
                              std::int32_t Y) {
  for (const TClickArea& a : Areas) {
    // The edges are added in 64 bits so that a large Left plus Width from the file cannot
    // overflow. With Left 10 and Width 200, x from 10 to 209 is inside and 210 is not. The pointer
    // returned refers into Areas and is valid only while that vector is unchanged.
    const std::int64_t x = X, y = Y;
    if (a.Left <= x && x < std::int64_t{a.Left} + a.Width && a.Top <= y &&
        y < std::int64_t{a.Top} + a.Height)
      return &a;
  }
  return nullptr;
}

std::string BackgroundPictureName(const TUserRecord& User, bool SubPacker,
                                  const std::string& WorkstationName) {
  std::string name = "Bakgrunn";
  const std::string own = User.BackgroundName.get();
  if (StrNotBlank(own)) name = own;
  else if (SubPacker) name = "BakgrunnUnderpakkeri";
  if (StrNotBlank(WorkstationName)) name = WorkstationName;
  return name;
}

// ---------------------------------------------------------------------------

TBackgroundPicture::TBackgroundPicture(QWidget* Parent) : QLabel(Parent) {
  setObjectName("LogoSaltberg");
  // The picture is held at the top left so that widget coordinates match the picture coordinates
  // used in the control file.
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void TBackgroundPicture::mousePressEvent(QMouseEvent* Event) {
  if (Event->button() == Qt::LeftButton) {
    const QPoint p = Event->position().toPoint();
    emit Clicked(p.x(), p.y());
  }
  QLabel::mousePressEvent(Event);
}

#include "moc_Background.cpp"
