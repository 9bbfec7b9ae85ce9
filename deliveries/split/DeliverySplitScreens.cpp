// The screens of the split folder by name.
#include "deliveries/split/DeliverySplitForms.h"

#include "deliveries/split/LeveringMasseEditNy.h"

void RegisterDeliverySplitScreens() { RegisterLeveringMasseEditNyScreen(); }
