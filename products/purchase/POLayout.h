#pragma once
// The purchasing forms registered for the layout check.
void RegisterPurchaseFormsForLayout();
