#pragma once
// A late-bound call from one part of the program to another: the part that
// provides the routine sets the slot (at start-up, from its registration
// routine), the part that needs it calls it. Used where a lower layer needs
// something only a higher layer can do (an earlier module calls into a
// later one, the foundation into the user interface, a module into the
// main window).
//
// A slot that nobody has set is a wiring mistake of the installation:
// calling it writes the mistake to the error log (once per slot, naming
// it), tells the user "This is not available in this installation yet"
// through the message bridge, and returns the empty value of the result
// type (false, 0, null, an empty text). A slot may carry a default routine
// (what is done when no part has set another); setting an empty routine
// puts the default back.
//
//   THookSlot<double(const void* Delivery)>& KslDeliveryKg();   // declared
//   KslDeliveryKg().Set([](const void* D) { ... });              // provider
//   const double kg = KslDeliveryKg()(&delivery);                // user
//
// User-interface thread only.

#include <functional>
#include <type_traits>
#include <utility>

// The text the user is shown when an unset slot is called.
inline constexpr const char* kHookNotAvailableText =
    "¦Dette er ikke tilgjengelig i denne installasjonen ennå"
    "¦This is not available in this installation yet"
    "¦Dette er ikkje tilgjengeleg i denne installasjonen enno¦¦";

// An unset slot was called: the error log gets "Wiring: <Name> is not set"
// the first time (Logged is then set), and the user is told every time.
void ReportUnsetHookSlot(const char* Name, bool& Logged);

// A soft assertion of the wiring, in place of a silent early return: true
// when Present; otherwise the error log gets "Wiring: <What> is missing"
// and the result is false (the caller then returns as before).
bool CheckWired(bool Present, const char* What);

template <class Signature>
class THookSlot;

template <class R, class... Args>
class THookSlot<R(Args...)> {
 public:
  using TFunction = std::function<R(Args...)>;

  // Name: how the log names the slot ("TdBMedlem::Selector"). Default: the
  // routine used while no part has set another (may be empty).
  explicit THookSlot(const char* Name, TFunction Default = nullptr)
      : name_(Name), default_(std::move(Default)), function_(default_) {}
  THookSlot(const THookSlot&) = delete;
  THookSlot& operator=(const THookSlot&) = delete;

  // Installs the providing part's routine; an empty one puts the default
  // back.
  void Set(TFunction Function) { function_ = Function ? std::move(Function) : default_; }
  // The default again (what a test restores after it).
  void Reset() { function_ = default_; }
  // True when a routine (the default or a set one) is there.
  bool IsSet() const { return static_cast<bool>(function_); }
  // The routine in place (empty when none), for a test to keep and put back.
  const TFunction& Function() const { return function_; }
  const char* Name() const { return name_; }

  // Runs the routine; see the file comment for an unset slot. A copy runs,
  // so that the routine may set its own slot again.
  R operator()(Args... Arguments) const {
    if (function_) {
      const TFunction run = function_;
      return run(std::forward<Args>(Arguments)...);
    }
    ReportUnsetHookSlot(name_, logged_);
    if constexpr (!std::is_void_v<R>) return R();
  }

 private:
  const char* name_;
  TFunction default_;
  TFunction function_;
  mutable bool logged_ = false;
};
