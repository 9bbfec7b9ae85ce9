#pragma once
// The screens of the member module, registered with the main window's
// screen registry (ui/forms/ScreenRegistry.h); and the member search that
// later modules' screens offer.

#include <cstdint>
#include <string>

class QWidget;
class TdbView;

// Members: overview, edit form and member tools.
void RegisterMemberScreens();
// Suppliers, contact persons and the code tables.
void RegisterSupplierScreens();

// The member search over Owner, shown modally, of list view OversiktNr of
// Table with Filter: mrOk (RecNo the chosen member), mrCancel (RecNo
// unchanged) or 8 ("remove": RecNo -1).
std::int32_t SearchMedlem(QWidget* Owner, TdbView* Table, std::int16_t OversiktNr,
                          const std::string& Filter, std::int32_t& RecNo, std::int32_t Param = 0);
