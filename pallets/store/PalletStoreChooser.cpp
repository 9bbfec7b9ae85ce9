// Placeholder until the pallets-in-store overview is built.
#include "pallets/store/PalletStoreChooser.h"

bool ChoosePalletsInStore(QWidget*, const std::string&, std::vector<std::int32_t>& PalleFps) {
  PalleFps.clear();
  return false;
}
