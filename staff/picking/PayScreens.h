#pragma once
// The pickers' pay screens of the staff module: picking days and the day
// reports, berry prices and piece-rate overrides, payouts, the salary
// report and the hour list. RegisterStaff() calls RegisterPickingPay().

void RegisterPickingPay();
