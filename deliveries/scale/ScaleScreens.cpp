// The screens of the scale forms.

#include "deliveries/scale/ScaleScreens.h"

void RegisterScaleScreens() {}
void RegisterScaleFormsForLayout() {}
