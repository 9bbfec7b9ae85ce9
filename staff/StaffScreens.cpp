#include "staff/StaffScreens.h"

#include "staff/work/WorkScreens.h"

void RegisterStaff() { RegisterStaffWork(); }
