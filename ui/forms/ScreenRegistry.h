#pragma once
// The screens that the main window's menus, buttons and command words open,
// by name. Each module registers the screens it builds (its overviews, its
// stations, its set-up forms) from a registration routine of its own; a
// screen that no module has registered yet opens as the plain overview of
// its table with the same view values, so every menu item opens something.

#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TdbView;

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
  // Switches particular to one screen, named by the caller and read by the
  // screen's opener (for instance "HideWaybillButton", "ReadOnly").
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
// Args.Table is set, the table's overview (TdBForm) with the view values and
// the caption. Unless Args.Place is false the window is moved to the
// owner's left and top plus the offsets. Shown non-modally unless Modal.
// Returns the window, or null when nothing could be opened.
QWidget* OpenScreen(const std::string& Name, QWidget* Owner, const TScreenArgs& Args);

// For tests and the log: called after every OpenScreen with the screen
// name, whether a registered opener served it, and the window (or null).
using TScreenObserver =
    std::function<void(const std::string& Name, bool Registered, QWidget* Window)>;
void SetScreenObserver(TScreenObserver Observer);
