#pragma once
// The table objects of the users: TdBUser and TdBUser2 over the server
// table "USER" (the user record of UserRecord.h) with the packing-house
// lookups of TdBUser2, and TdBUserLog over the server's log of logins
// ("UserLog", written by the server, only read here).
//
// The main form creates two TdBUser2 objects over "USER": the main one for
// user administration and the login steps, and a second one used only for
// the packing-house lookups.

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/entity/dBView.h"
#include "records/shell/MyUser.h"

class TFKLookup;

// ---------------------------------------------------------------------------
// TdBUser

class TdBUser : public TdbView {
 public:
  explicit TdBUser(TEntityWindow* Owner);

  // 1 when the object carries the extended user functions (the SMS buttons
  // of the users overview, the packing-house lookups); 0 here.
  std::int32_t ExtendedFunctions = 0;

  // The user's Name.
  void GetRecordText(const void* Record, std::string& Text) override;
  // Code and Name in 14-point bold, a thin line across the page below; then
  // 12 points, normal weight. False (nothing more printed by the caller).
  bool PrintRecord(TEntityWindow* Form, TEntityPrint* Print, const void* Record,
                   bool IncludeText) override;
  // Title: the Name; no body.
  bool GetLabelTexts(const void* Record, std::string& Title, std::string& Body) override;
  // The user form (TUserEdit).
  TRecordEditForm* CreateEditForm(TEntityWindow* Owner, TLinkView* View, std::int32_t Top,
                                  std::int32_t Left, std::int16_t TableNo, void* Record,
                                  const std::string& Caption) override;
  // A user whose level is above the current user's cannot be changed (in
  // place of the base rule of level 3).
  bool CanEdit(TRecordEditForm* EditForm, TLinkView* View, const void* Record,
               std::string& Reason) override;

  // False when the header's changed-by name is blank; else whether it equals
  // the current user's Name cut to the header name's length (16).
  bool ChangedByCurrentUser(const void* Record) const;
  // Puts Default into a code lookup; when Default is blank, the current
  // user's department code; nothing when both are blank.
  void SetDefaultDepartment(TFKLookup* Lookup, const std::string& Default);

 protected:
  // The record print shared by both classes; LeaveFont: the font is not
  // set back to 12 points normal afterwards.
  bool PrintUserRecord(TEntityPrint* Print, const void* Record, bool LeaveFont);
};

// ---------------------------------------------------------------------------
// TdBUser2

class TdBUser2 : public TdBUser {
 public:
  explicit TdBUser2(TEntityWindow* Owner);

  // As TdBUser, but the font is left as it is.
  bool PrintRecord(TEntityWindow* Form, TEntityPrint* Print, const void* Record,
                   bool IncludeText) override;
  // The user form in use (TUserEdit2).
  TRecordEditForm* CreateEditForm(TEntityWindow* Owner, TLinkView* View, std::int32_t Top,
                                  std::int32_t Left, std::int16_t TableNo, void* Record,
                                  const std::string& Caption) override;

  // Packing-house lookups (server functions of the "USER" table). A refused
  // query gives false with empty results.
  // By the packing-house id: true when the GLN is above 0. A blank id gives
  // false without a request.
  bool FindPakkeriById(const std::string& Id, std::int64_t& GLN, std::string& Name,
                       std::int32_t& RecNo);
  // By GLN: true when the record number is above 0. A GLN not above 0 gives
  // false without a request.
  bool FindPakkeriByGLN(std::int64_t GLN, std::int32_t& RecNo, std::string& Name);
  // Every packing house: the names one a line, and their GLNs one a line in
  // the same order.
  bool GetPakkeriList(std::string& Names, std::string& GLNs);
  // The names of GetPakkeriList (the items of a packing-house combo box).
  std::string GetPakkeriNames();
  // By name: true when the record number is above 0. A blank name gives
  // false without a request.
  bool GetPakkeriGLN(const std::string& Name, std::int64_t& GLN, std::int32_t& RecNo);
};

// The server functions of the packing-house lookups on "USER" are UserFn
// (records/shell/UserRecord.h).

// ---------------------------------------------------------------------------
// TdBUserLog

class TdBUserLog : public TdbView {
 public:
  explicit TdBUserLog(TEntityWindow* Owner);
  // The record view (TUserLogEdit).
  TRecordEditForm* CreateEditForm(TEntityWindow* Owner, TLinkView* View, std::int32_t Top,
                                  std::int32_t Left, std::int16_t TableNo, void* Record,
                                  const std::string& Caption) override;
};

// The server function of the logins per day on "UserLog" and the view type
// of its period list are UserLogFn and UserLogView (records/shell/MyUser.h).
