// The screens of the split folder by name.
#include "deliveries/split/DeliverySplitForms.h"

void RegisterDeliverySplitScreens() {}
