// The starter of several silo displays and its settings file.

#include "deliveries/SiloDisplayRun.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

#include "deliveries/SiloDisplay.h"
#include "foundation/lib/ConfigFiles.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/SectionedIni.h"
#include "foundation/lib/UiBridge.h"
#include "records/codes/FKRecord.h"
#include "ui/forms/Felles1.h"
#include "ui/forms/LookupCombos.h"
#include "ui/forms/NamedControls.h"

namespace {

std::string RowSection(int Row) { return "Display" + std::to_string(Row); }

// The constructor names the controls with this and the Row functions find them by it, so both must
// use the same prefixes and row numbers.
QString RowName(const char* Name, int Row) { return QString(Name) + QString::number(Row); }

}  // namespace

// Joined without a separator, so SettingsFolder has to end with one.
std::string SiloDisplaySettingsFile() { return SettingsFolder + "SiloDisplay.cfg"; }

// Builds one grid row per display. The row controls are not kept in members but are found again by
// object name, so renaming one here breaks reading, writing and running its row.
TSiloRunDisplay::TSiloRunDisplay(QWidget* Owner) : TMyOverlappedForm(Owner) {
  setObjectName("SiloRunDisplay");
  SetLanCaptions("Start flere silodisplay samtidig", "Start multiple silo displays",
                 "Start fleire silodisplay samstundes");
  auto* outer = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  grid->addWidget(NamedLabel(this, "", "Display", "Display", "Display"), 0, 1);
  int col = 2;
  for (const char* caption : {"X", "Y", "W", "H"})
    grid->addWidget(NamedLabel(this, "", caption, caption, caption), 0, col++);
  // Rows count from 1: grid row 0 holds the captions, and the same number goes into the control
  // names and the settings sections.
  for (int row = 1; row <= RowCount; ++row) {
    TMyCheck* check = NamedCheck(this, RowName("Check", row).toStdString(), "Kjør", "Run", "Køyr");
    auto* layout = new TFKLookup(this);
    layout->setObjectName(RowName("FKSiloDisplay", row));
    layout->SetFKCode(FKSiloLayout);
    layout->setFixedWidth(140);
    grid->addWidget(check, row, 0);
    grid->addWidget(layout, row, 1);
    // Back to column 2, under the X caption, since the check box and the layout take columns 0 and
    // 1.
    col = 2;
    for (const char* name : {"SDx", "SDy", "SDw", "SDh"})
      grid->addWidget(NamedEdit(this, RowName(name, row).toStdString(), 56, eInt), row, col++);
  }
  outer->addLayout(grid);
  auto* buttons = new QHBoxLayout;
  BtnKjor = NamedButton(this, "BtnKjor", "Kjør valgte", "Run selected", "Køyr valde");
  BtnTest = NamedButton(this, "BtnTest", "Test valgte", "Test selected", "Test valde");
  BtnTest->SetHints("Oppdater posisjon og størrelse når display lukkes",
                    "Update position and size when display is closed",
                    "Oppdater posisjon og storleik når display vert lukka");
  BtnTest->SetLan(CurrentLan);
  BtnLukk = NamedButton(this, "BtnLukk", "Lukk", "Close", "Lukk");
  buttons->addWidget(BtnKjor);
  buttons->addWidget(BtnTest);
  buttons->addStretch(1);
  buttons->addWidget(BtnLukk);
  outer->addLayout(buttons);
  connect(BtnKjor, &QPushButton::clicked, this, [this] { RunSelected(false); });
  connect(BtnTest, &QPushButton::clicked, this, [this] { RunSelected(true); });
  connect(BtnLukk, &QPushButton::clicked, this, [this] { close(); });
  // Has to come after the rows are built, because ReadRows looks the controls up by name.
  ReadRows();
}

// Gives null after telling the user when the control is not found, so callers must test the
// result. RowLayout and RowEdit work the same way.
TMyCheck* TSiloRunDisplay::RowCheck(int Row) {
  auto* c = findChild<TMyCheck*>(RowName("Check", Row));
  if (!c) ShowLanMessage(this, "Not found Check" + std::to_string(Row));
  return c;
}

TFKLookup* TSiloRunDisplay::RowLayout(int Row) {
  auto* l = findChild<TFKLookup*>(RowName("FKSiloDisplay", Row));
  if (!l) ShowLanMessage(this, "Not found FKSiloDisplay" + std::to_string(Row));
  return l;
}

TMyEdit* TSiloRunDisplay::RowEdit(const char* Name, int Row) {
  auto* e = findChild<TMyEdit*>(RowName(Name, Row));
  if (!e) ShowLanMessage(this, "Not found " + std::string(Name) + std::to_string(Row));
  return e;
}

// Fills the rows from the settings file. A missing key leaves a blank layout, 0 in the number
// fields and an unchecked box.
void TSiloRunDisplay::ReadRows() {
  const TSectionedIniFile ini(SiloDisplaySettingsFile());
  for (int row = 1; row <= RowCount; ++row) {
    const std::string section = RowSection(row);
    if (TFKLookup* l = RowLayout(row)) l->SetItem(ini.ReadString(section, "Display", ""));
    const char* const keys[] = {"x", "y", "w", "h"};
    // Paired by index with the keys above: "SDx" holds "x", and so on. WriteRows uses the same
    // pairs, so a change in one must be made in both.
    const char* const names[] = {"SDx", "SDy", "SDw", "SDh"};
    for (int i = 0; i < 4; ++i)
      if (TMyEdit* e = RowEdit(names[i], row)) e->SetInt(ini.ReadInteger(section, keys[i], 0));
    if (TMyCheck* c = RowCheck(row)) c->setChecked(ini.ReadBool(section, "Selected", false));
  }
}

void TSiloRunDisplay::WriteRows() {
  TSectionedIniFile ini(SiloDisplaySettingsFile());
  for (int row = 1; row <= RowCount; ++row) {
    const std::string section = RowSection(row);
    if (TFKLookup* l = RowLayout(row)) ini.WriteString(section, "Display", TrimText(l->Text()));
    const char* const keys[] = {"x", "y", "w", "h"};
    const char* const names[] = {"SDx", "SDy", "SDw", "SDh"};
    for (int i = 0; i < 4; ++i)
      if (TMyEdit* e = RowEdit(names[i], row)) ini.WriteInteger(section, keys[i], e->GetInt());
    if (TMyCheck* c = RowCheck(row)) ini.WriteBool(section, "Selected", c->isChecked());
  }
  // A failed save is reported but not returned, so FormClose carries on with the close.
  if (!ini.UpdateFile())
    ShowLanMessage(this, "¦Kunne ikke lagre¦Could not save¦Kunne ikkje lagre¦¦ " + ini.FileName());
}

// Opens a display for each checked row with a layout and returns those opened. In a test run the
// starter stays open and takes back each display's position and size; in a normal run it closes
// once at least one display was opened.
std::vector<TSiloDisplay*> TSiloRunDisplay::RunSelected(bool Test) {
  std::vector<TSiloDisplay*> opened;
  for (int row = 1; row <= RowCount; ++row) {
    TMyCheck* check = RowCheck(row);
    TFKLookup* layout = RowLayout(row);
    TMyEdit* ex = RowEdit("SDx", row);
    TMyEdit* ey = RowEdit("SDy", row);
    TMyEdit* ew = RowEdit("SDw", row);
    TMyEdit* eh = RowEdit("SDh", row);
    // All six controls are looked up before this test, so a broken row reports each missing one
    // and is then skipped while the other rows still run.
    if (!check || !layout || !ex || !ey || !ew || !eh) continue;
    const std::string code = TrimText(layout->Text());
    if (!check->isChecked() || code.empty()) continue;
    // The main form is passed as owner instead of this form, because a normal run closes the
    // starter while its displays stay up.
    auto* display = new TSiloDisplay(MainForm(), code);
    display->show();
    display->move(ex->GetInt(), ey->GetInt());
    const int w = ew->GetInt(), h = eh->GetInt();
    // A width or height of 10 or less keeps the display's own: W 0 and H 600, for instance, change
    // the height alone. An unfilled row therefore opens at its normal size.
    display->resize(w > 10 ? w : display->width(), h > 10 ? h : display->height());
    if (Test) {
      // A tested display may be closed after the starter is gone; the guarded pointer is then null
      // and the callback does nothing. The row is captured by value, as the loop variable no
      // longer exists by then.
      QPointer<TSiloRunDisplay> self(this);
      display->OnFormClosed = [self, row](TMyLanForm* Sender, TCloseAction&) {
        if (self)
          self->DisplayClosed(row, Sender->x(), Sender->y(), Sender->width(), Sender->height());
      };
    }
    opened.push_back(display);
  }
  // With nothing opened the form stays, so the user can still check a row or choose a layout.
  if (!Test && !opened.empty()) close();
  return opened;
}

// Puts the values in the row's fields without saving them; they reach the file when the starter
// closes. x() and y() match move(), and width() and height() match resize(), so repeated tests do
// not make the window drift or grow by its frame.
void TSiloRunDisplay::DisplayClosed(int Row, int Left, int Top, int Width, int Height) {
  const char* const names[] = {"SDx", "SDy", "SDw", "SDh"};
  const int values[] = {Left, Top, Width, Height};
  for (int i = 0; i < 4; ++i)
    if (TMyEdit* e = RowEdit(names[i], Row)) e->SetInt(values[i]);
}

void TSiloRunDisplay::FormClose(TCloseAction& Action) {
  // The rows are stored on each close that comes through here, with no test for changes and no
  // question to the user.
  WriteRows();
  TMyOverlappedForm::FormClose(Action);
}

#include "moc_SiloDisplayRun.cpp"
