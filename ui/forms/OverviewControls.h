#pragma once
// The controls an overview builds above and below its grid: the rows of
// filter controls in its top panel (side by side on a bar of their own) and
// the extra buttons of its toolbar. Every control gets its object name (the
// tests and the layout check find controls by it) and shows the current
// language.

class QComboBox;
class QHBoxLayout;
class QString;
class QWidget;
class TFKLookup;
class TMyBitBtn;
class TMyCheck;
class TMyDate;
class TMyEdit;
class TMyLabel;
class TViewForm;

// One row of filter controls: a bar named Name at (0, Y) of TopPanel, Width
// wide and 28 high, whose controls are laid out left to right in the order
// they are added.
class TFilterRow {
 public:
  TFilterRow(QWidget* TopPanel, const QString& Name, int Y, int Width);

  QWidget* Bar() const { return bar_; }
  QHBoxLayout* Layout() const { return layout_; }

  // A caption in bokmål, English and nynorsk; Name, when given, its object
  // name.
  TMyLabel* Label(const char* Bokmal, const char* English, const char* Nynorsk,
                  const char* Name = nullptr);
  // The period: "Fra" Date1 "Til" Date2.
  void Period(TMyDate*& Date1, TMyDate*& Date2);
  // A code lookup of the code category Category, at least MinWidth wide.
  TFKLookup* Code(const char* Name, const char* Category, int MinWidth);
  // A read-only edit at least MinWidth wide (the grower or customer chosen
  // by a click on it).
  TMyEdit* ReadOnlyEdit(const char* Name, int MinWidth);
  // An edit at least MinWidth wide.
  TMyEdit* Edit(const char* Name, int MinWidth);
  // A drop-down list; MinWidth above 0: at least that wide.
  QComboBox* Combo(const char* Name, int MinWidth = 0);
  TMyBitBtn* Button(const char* Name, const char* Bokmal, const char* English,
                    const char* Nynorsk);
  TMyCheck* Check(const char* Name, const char* Bokmal, const char* English,
                  const char* Nynorsk);
  // A label for a figure the overview writes (a sum), at least MinWidth
  // wide.
  TMyLabel* Figure(const char* Name, int MinWidth);
  // The rest of the row stays empty.
  void Stretch();

 private:
  QWidget* bar_;
  QHBoxLayout* layout_;
};

// An extra toolbar button of Form (TViewForm::AddMsgButton) named Name; null
// where the toolbar has no place for it.
TMyBitBtn* NamedMsgButton(TViewForm* Form, const char* Name, const char* Bokmal,
                          const char* English, int Tag, int Width, int UserLevel);
