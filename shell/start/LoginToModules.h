#pragma once
// What the modules keep of the login. After every login and relogin the
// main window hands the modules the values of the login profile that their
// rules read from settings of their own (a module knows nothing of the
// shell): the packing house a sub-packer's pallets are made for, and the
// pallet rights of the user.

// Fills the modules' login values from LoginProfile and CurrentUser (filled
// just before by FillLoginProfile).
void ApplyLoginToModules();

// An access area of an office login as the server grants it: the area of
// the user's access string, or any area at the administrator level. False
// for member, customer and employee logins.
bool OfficeLoginHasArea(int Area);
