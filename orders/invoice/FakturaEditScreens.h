#pragma once
// The invoice edit form and its dialogs: registration as the invoice table's
// form, and for the layout check.

// The invoice edit form as the invoice table's form; the order module's
// registration calls it.
void RegisterFakturaEditScreens();
// The invoice edit form and its line and date dialogs for the layout check.
void RegisterFakturaEditFormsForLayout();
