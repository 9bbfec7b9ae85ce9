#pragma once
// Filling the login profile after every login and relogin.
//
// From the user record of the login (and, for a member's login or a
// direct-delivery user, the member record the user stands for) this works
// out the kind of login (member, customer, producer, employee, staff,
// sub-packer) and fills the program-wide LoginProfile and the rest of
// CurrentUser that the screens read: names, numbers, purchase-order data,
// the access areas and the level flags.
//
// Qt-free. The member record is read through a reader the caller gives (the
// main window reads through the member table's record cache; tests give a
// table of records).

#include <cstdint>
#include <functional>
#include <string>

#include "records/members/MedlemRecord.h"
#include "records/shell/UserRecord.h"

// The member record the logged-in member stands for (the own-member record);
// all zero when the login is not a member's or the record could not be read.
extern TMedlemRecord OwnMemberRecord;

// Reads the member record with record number Fp; false when it cannot be
// read.
using TMemberReader = std::function<bool(std::int32_t Fp, TMedlemRecord& Record)>;

// What the main window has to do after the profile is filled.
struct TLoginFillResult {
  // A member login whose member has number 0 or record number 0: the
  // program ends after showing EndMessage (a triple-language text).
  bool EndProgram = false;
  std::string EndMessage;
  // Appended to the window caption for a member's login (" - 007 Name1 Name2").
  std::string CaptionSuffix;
  // Background switches the login kind sets (an employee sees only the
  // background; a sub-packer has no information line).
  bool MenuOff = false;
  bool InfoOff = false;
  bool ButtonsOff = false;
  // A member's login on an installation with harvest picking: the pickers'
  // menu is shown.
  bool ShowPickersMenu = false;
};

// The access string as the rights are read from it: padded with '0' to 60
// characters; for the developer user code characters 1-50 become '1'.
std::string EffectiveAccessString(const std::string& Access, bool Developer);

// Fills LoginProfile and CurrentUser from User. Developer: the user is the
// developer user code. PickingOnly: the installation switch of the system
// settings. CurrentUser's name, code and level must already hold the login
// (CopyLoginReply).
TLoginFillResult FillLoginProfile(const TUserRecord& User, const TMemberReader& ReadMember,
                                  bool Developer, bool PickingOnly);
