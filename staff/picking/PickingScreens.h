#pragma once
// The harvest-picking screens of the staff module: the picking scale
// ("Skanne kasser") and the pickings' edit form.

// Registers them (from RegisterStaff).
void RegisterPicking();
