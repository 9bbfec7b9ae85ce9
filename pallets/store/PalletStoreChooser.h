#pragma once
// The pallets-in-store overview as a chooser: the pallets in store with an
// item number (list 1005, filter "L,VareNr=" + the item number, up to ten
// days after today, view list 1015), pallets of other items on request,
// several lines selectable, selecting and combining allowed.

#include <cstdint>
#include <string>
#include <vector>

class QWidget;

// Modal. True when the user chose pallets (their record numbers in PalleFps).
bool ChoosePalletsInStore(QWidget* Owner, const std::string& VareNr,
                          std::vector<std::int32_t>& PalleFps);
