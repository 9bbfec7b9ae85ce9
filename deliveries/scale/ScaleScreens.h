#pragma once
// The screens of the scale forms: "TVektForm", the basic scale form shown
// on its own with the settings file of the command.

void RegisterScaleScreens();
// The scale forms for the layout check.
void RegisterScaleFormsForLayout();
