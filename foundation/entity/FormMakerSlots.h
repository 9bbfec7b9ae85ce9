#pragma once
// The makers of a table class's own edit form and overview. A table class
// creates no forms itself: its module's registration routine
// (Register<Module>() in the module's *Screens.h) sets these slots with the
// module's forms, and the table's CreateEditForm and CreateOverviewForm
// call them. A maker that no registration set logs the wiring mistake and
// tells the user that the form is not available (HookSlot.h).

#include <cstdint>
#include <string>

#include "foundation/lib/HookSlot.h"

class TEntityWindow;
class TLinkView;
class TRecordEditForm;
class TEntityViewForm;

// The edit form of a record of Table, not shown (as CreateEditForm).
template <class TTable>
using TEditFormMakerSlot =
    THookSlot<TRecordEditForm*(TEntityWindow* Owner, TLinkView* View, TTable* Table,
                               std::int16_t TableNo, void* Record, const std::string& Caption)>;

// The overview of Table with these request values, not shown (as
// CreateOverviewForm).
template <class TTable>
using TOverviewMakerSlot = THookSlot<TEntityViewForm*(
    TEntityWindow* Owner, TTable* Table, std::int16_t ViewType, std::uint32_t RecMask,
    std::int32_t L1, std::int32_t L2, std::int32_t L3, const std::string& Filter)>;
