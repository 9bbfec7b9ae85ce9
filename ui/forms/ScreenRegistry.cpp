#include "ui/forms/ScreenRegistry.h"

#include <algorithm>

bool TScreenArgs::Has(const std::string& Option) const {
  return std::find(Options.begin(), Options.end(), Option) != Options.end();
}

bool RegisterScreen(const std::string&, TScreenOpener) { return false; }
bool IsScreenRegistered(const std::string&) { return false; }
std::vector<std::string> RegisteredScreenNames() { return {}; }
QWidget* OpenScreen(const std::string&, QWidget*, const TScreenArgs&) { return nullptr; }
void SetScreenObserver(TScreenObserver) {}
