#pragma once
// The controls an overview builds above and below its grid: the rows of
// filter controls in its top panel (side by side on a bar of their own) and
// the extra buttons of its toolbar. Every control gets its object name (the
// tests and the layout check find controls by it) and shows the current
// language.
//
// A filter bar is one TFilterRow (or one per line, or NextLine for a second
// line in the same bar), written as a short list in the overview's
// constructor, left to right:
//
//   TFilterRow bar(TopPanel, "FilterBar", 34, 1300);
//   bar.Period(Date1, Date2);                                // "Fra" .. "Til" ..
//   EMedlem = bar.MemberSearch("EMedlem", 150, [this] { SearchMember(); });
//   FKHovedGruppe = bar.Code("FKHovedGruppe", "F1", 90);
//   CPremium = bar.Check("CPremium", "Kun Premium", "Only premium", "");
//   CEco = bar.Choices("CEco", {"¦Alle¦All¦Alle¦¦", "¦Økologisk¦Ecological¦Økologisk¦¦"});
//   BtnUpdate = bar.Refresh();                               // "Oppdater"
//   LSum = bar.Figure("LSum", 140);
//   LPakkeri = bar.Caption("¦Pakkeri¦Packery¦Pakkeri¦¦", "LPakkeri");
//   ComboPakkeri = bar.PackingHouses();                      // own company first
//   bar.Finish();                                            // the rest stays empty
//
// sorting/quality/ProveOversikt.cpp and sorting/stats/SorteringStatistikk.cpp
// are built so.

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

class QBoxLayout;
class QComboBox;
class QHBoxLayout;
class QString;
class QVBoxLayout;
class QWidget;
class TDBLookup;
class TFKLookup;
class TMyBitBtn;
class TMyCheck;
class TMyDate;
class TMyEdit;
class TMyLabel;
class TMyRadio;
class TPakkeriCombo;
class TViewForm;

// One radio button of a filter row's radio group.
struct TFilterRadio {
  const char* Name;
  std::string Caption;  // triple-language text
};

// A row of filter controls: a bar named Name at (0, Y) of TopPanel, Width
// wide and 28 high (30 more for each further line), whose controls are laid
// out left to right in the order they are added.
class TFilterRow {
 public:
  TFilterRow(QWidget* TopPanel, const QString& Name, int Y, int Width);

  QWidget* Bar() const { return bar_; }
  // The layout of the line that takes the next controls.
  QHBoxLayout* Layout() const { return layout_; }

  // ---- captions ----------------------------------------------------------------

  // A caption in bokmål, English and nynorsk; Name, when given, its object
  // name.
  TMyLabel* Label(const char* Bokmal, const char* English, const char* Nynorsk,
                  const char* Name = nullptr);
  // The same from one triple-language text.
  TMyLabel* Caption(const std::string& Caption, const char* Name = nullptr);

  // ---- choices -----------------------------------------------------------------

  // The period: "Fra" Date1 "Til" Date2 (named "Date1" and "Date2").
  void Period(TMyDate*& Date1, TMyDate*& Date2);
  // One date field showing Day (0: empty).
  TMyDate* Date(const char* Name, std::int32_t Day = 0);
  // A code lookup of the code category Category, at least MinWidth wide.
  TFKLookup* Code(const char* Name, const char* Category, int MinWidth);
  // A record lookup at least MinWidth wide (its table and list set by the
  // overview).
  TDBLookup* Record(const char* Name, int MinWidth);
  // The member chosen by a click: a read-only field at least MinWidth wide
  // whose click (or Enter, Space or F4 while it has the focus) runs Search,
  // which searches the members and shows the one chosen (ClickToChoose).
  TMyEdit* MemberSearch(const char* Name, int MinWidth, std::function<void()> Search);
  // A read-only edit at least MinWidth wide (a value the overview shows).
  TMyEdit* ReadOnlyEdit(const char* Name, int MinWidth);
  // An edit at least MinWidth wide.
  TMyEdit* Edit(const char* Name, int MinWidth);
  // A drop-down list; MinWidth above 0: at least that wide.
  QComboBox* Combo(const char* Name, int MinWidth = 0);
  // A drop-down list of fixed choices (triple-language texts, shown in the
  // current language), the first one chosen.
  QComboBox* Choices(const char* Name, std::initializer_list<std::string> Items,
                     int MinWidth = 0);
  // The packing-house choice: the packing houses as the server lists them
  // (the own company first) and a blank last entry for all.
  TPakkeriCombo* PackingHouses(const char* Name = "ComboPakkeri", int MinWidth = 140);
  TMyCheck* Check(const char* Name, const char* Bokmal, const char* English,
                  const char* Nynorsk);
  // Radio buttons of one group, the first one checked.
  std::vector<TMyRadio*> Radios(std::initializer_list<TFilterRadio> Radios);

  // ---- buttons and figures -------------------------------------------------------

  // A button that Enter in a field of the overview never presses.
  TMyBitBtn* Button(const char* Name, const char* Bokmal, const char* English,
                    const char* Nynorsk);
  // "Oppdater" / "Refresh".
  TMyBitBtn* Refresh(const char* Name = "BtnUpdate");
  // A label for a figure the overview writes (a sum), at least MinWidth
  // wide.
  TMyLabel* Figure(const char* Name, int MinWidth);
  // Any other control, as the next one of the line.
  void Add(QWidget* Control);

  // ---- the bar -------------------------------------------------------------------

  // The rest of the line stays empty.
  void Stretch();
  // The following controls go on a new line below, and the bar grows by
  // one line.
  void NextLine();
  // The bar is one of the filter controls that the overview hides when it
  // serves as a picker or a search result (tag 1014, HideFilterControls).
  void HiddenWhenPicking();
  // The end of the bar: every line's rest stays empty.
  void Finish();

 private:
  QWidget* bar_;
  QVBoxLayout* lines_;
  QHBoxLayout* layout_;
  std::vector<QHBoxLayout*> all_;
};

// An extra toolbar button of Form (TViewForm::AddMsgButton) named Name; null
// where the toolbar has no place for it.
TMyBitBtn* NamedMsgButton(TViewForm* Form, const char* Name, const char* Bokmal,
                          const char* English, int Tag, int Width, int UserLevel);
