#pragma once
// The order edit forms' registration: the order table's edit-form maker
// chooses the full order form, the member order, phone order, direct sale
// or other-item form by the order's kind and the login. Called from
// RegisterOrders. Calling it again changes nothing.
void RegisterOrderEditScreens();
