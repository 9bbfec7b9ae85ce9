#pragma once
// The screens that the main window's menus, buttons and command words open,
// by name. Each module registers the screens it builds (its overviews, its
// stations, its set-up forms) from a registration routine of its own; a
// screen that no module has registered yet opens as the plain overview of
// its table with the same view values, so every menu item opens something.
//
// An overview is built from the screen arguments by its opener; the
// standard options of the arguments (the caption, the sort column and
// order, the add/copy/delete and read-only switches, frozen lines) are then
// applied by OpenScreen to whatever overview the opener returned, so that
// no opener reads them itself (ApplyOverviewOptions).

#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

class TdbView;
class TViewForm;

// What the opener of a screen passes on: the table object and the view
// values of the overview (view type, view number, the four parameters and
// the text, as TdBForm takes them), a caption, the place and the screen's
// own switches.
struct TScreenArgs {
  TdbView* Table = nullptr;     // the table the screen shows; may be null
  std::int16_t ViewType = 0;
  std::int16_t ViewNo = 0;
  std::uint32_t P1 = 0;         // the first parameter (record mask)
  std::int32_t P2 = 0;          // the second (often a member's record number)
  std::int32_t P3 = 0;          // the third and fourth (often the period:
  std::int32_t P4 = 0;          //   first and last day number)
  std::string Text;             // the view's text (a filter such as "SD")
  std::string Caption;          // a triple-language caption; empty: the screen's own
  int Left = 0;                 // offset from the owner's left and top
  int Top = 0;
  bool Place = true;            // false: the screen keeps its own place
  bool Modal = false;           // shown and waited for
  bool Maximised = false;
  // Switches named by the caller: the standard options of the overviews
  // (see ApplyOverviewOptions) and switches particular to one screen, read
  // by the screen itself (for instance "HideWaybillButton").
  std::vector<std::string> Options;
  bool Has(const std::string& Option) const;
  // The text after "Key=" of the first option that begins so; empty when
  // there is none.
  std::string Value(const std::string& Key) const;
};

// Creates the screen (owned by Owner); OpenScreen places and shows it.
// Returns null when the screen could not be made (it has then said why).
using TScreenOpener = std::function<QWidget*(QWidget* Owner, const TScreenArgs& Args)>;

// Adds or replaces the opener of a screen name (a module's own screen
// replaces what stood in for it). False for an empty name.
bool RegisterScreen(const std::string& Name, TScreenOpener Opener);
bool IsScreenRegistered(const std::string& Name);
std::vector<std::string> RegisteredScreenNames();

// Opens the screen: its registered opener, or, when none is registered and
// Args.Table is set, the table's overview (TdBForm) with the view values.
// When the window is an overview (a TViewForm) the standard options are
// applied to it. Unless Args.Place is false the window is moved to the
// owner's left and top plus the offsets. Shown non-modally unless Modal.
// Returns the window, or null when nothing could be opened.
QWidget* OpenScreen(const std::string& Name, QWidget* Owner, const TScreenArgs& Args);

// Opens a picking overview (an item or member search, say) modally and
// gives the record number of the line chosen with OK; 0 when the user
// cancelled or the screen could not be opened. The window is freed after.
std::int32_t ChooseOnScreen(const std::string& Name, QWidget* Owner, TScreenArgs Args);

// The standard options of every overview, as OpenScreen applies them before
// the overview is shown:
//   Caption            the caption in every language (SetScreenCaption);
//   "SortColumn=N"     the lines sorted by column N (counted from 0),
//                      ascending, or descending with "SortDescending";
//   "NoAddCopyDelete"  adding, copying and deleting not allowed;
//   "NoAddCopy"        adding and copying not allowed;
//   "ReadOnly"         the overview read-only; "ReadOnlyForMembers" the
//                      same for a member's login only;
//   "LinesFrozen"      the grid's lines frozen.
void ApplyOverviewOptions(TViewForm& Form, const TScreenArgs& Args);

// The table object an overview opener works on: Args.Table, else Default.
// Null (and the missing table logged as a wiring mistake of Screen) when
// neither is there.
TdbView* ScreenTable(const TScreenArgs& Args, TdbView* Default, const char* Screen);

// The opener of an overview built from the screen arguments, with
// Args.Table set (to Default when the caller gave none): a TForm made by its
// constructor TForm(QWidget* Owner, const TScreenArgs& Args) when it has
// one (where the overview reads the arguments its own way, with defaults of
// its own), else by the overview family's constructor with the view values
// as they stand, TForm(Owner, Table, ViewType, ViewNo, P1, P2, P3, P4, Text).
// Null (the missing table logged) when there is no table object.
template <class TForm>
QWidget* NewOverview(QWidget* Owner, const TScreenArgs& Args, TdbView* Default,
                     const char* Screen) {
  TScreenArgs args = Args;
  args.Table = ScreenTable(Args, Default, Screen);
  if (!args.Table) return nullptr;
  if constexpr (std::is_constructible_v<TForm, QWidget*, const TScreenArgs&>)
    return new TForm(Owner, args);
  else
    return new TForm(Owner, args.Table, args.ViewType, args.ViewNo, args.P1, args.P2, args.P3,
                     args.P4, args.Text);
}

// For tests and the log: called after every OpenScreen with the screen
// name, whether a registered opener served it, and the window (or null).
using TScreenObserver =
    std::function<void(const std::string& Name, bool Registered, QWidget* Window)>;
void SetScreenObserver(TScreenObserver Observer);
