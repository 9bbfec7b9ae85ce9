#pragma once
// Choices the sorting tests make as the user does, through the controls'
// own signals, so that a choice no handler hears fails the test.

#include <QComboBox>

#include <string>

#include "ui/forms/LookupCombos.h"

namespace sortingtest {

// Chooses Code in a code lookup: the item is selected and the lookup
// reports the choice.
inline void ChooseCode(TFKLookup* Lookup, const std::string& Code) {
  Lookup->SetItem(Code);
  emit Lookup->activated(Lookup->currentIndex());
}

// Chooses entry Index of a drop-down list.
inline void ChooseIndex(QComboBox* Combo, int Index) {
  Combo->setCurrentIndex(Index);
  emit Combo->activated(Index);
}

}  // namespace sortingtest
