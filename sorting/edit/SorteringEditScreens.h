#pragma once
// The sorting's own edit form and the correction form: the edit form goes
// into the sorting table's edit-form slot; both are registered for the
// layout check.
void RegisterSorteringEditForms();
void RegisterSorteringEditFormsForLayout();
