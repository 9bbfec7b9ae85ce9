// The table objects of the users and of the user log.

#include "shell/users/UserTables.h"

#include <QWidget>

#include <cstring>

#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/net/dBLink.h"
#include "shell/users/UserAdminViews.h"
#include "shell/users/UserForms.h"
#include "ui/forms/LookupCombos.h"
#include "ui/print/PrintDialogs.h"

namespace {

// Ties the user and user log tables to the generic table code: display text, print-out, edit form
// and edit permission for a record, and the sub-packer queries to the server. User records arrive
// as untyped bytes and are copied into a TUserRecord before a field is read. TdBUser holds the
// shared behaviour; TdBUser2 swaps in another edit form and print variant and adds the queries,
// which clear their outputs, check the link and the binding, and then exchange numbers and texts
// through QueryDataBase.
TUserRecord UserOf(const void* Record) {
  TUserRecord u;
  std::memcpy(&u, Record, sizeof u);
  return u;
}

bool ParseGln(const std::string& Text, std::int64_t& Gln) {
  Gln = 0;
  return ParseInt64Text(TrimText(Text), Gln);
}

}  // namespace

// ---------------------------------------------------------------------------
// TdBUser

TdBUser::TdBUser(TEntityWindow* Owner) : TdbView(Owner, "USER", UserRecordSize) {
  Caption1 = "¦Bruker¦User¦Brukar¦¦";
  Caption2 = "¦Brukere¦Users¦Brukarar¦¦";
}

void TdBUser::GetRecordText(const void* Record, std::string& Text) {
  Text = Record ? UserOf(Record).Name.get() : std::string();
}

bool TdBUser::GetLabelTexts(const void* Record, std::string& Title, std::string& Body) {
  GetRecordText(Record, Title);
  Body.clear();
  return true;
}

// LeaveFont true keeps 14 point bold set for whatever the caller prints next; false goes back to
// 12 point without bold. Without a printer or a record nothing is printed and the result is false.
bool TdBUser::PrintUserRecord(TEntityPrint* Print, const void* Record, bool LeaveFont) {
  TPrint* p = PrintOf(Print);
  if (!p || !Record) return false;
  const TUserRecord u = UserOf(Record);
  p->SetFontSize(14);
  p->SetBold(true);
  double y = p->CurrentY;
  y = p->PrintLabelValue("¦Kode¦Code¦Kode", u.Code.get(), 0, y, 30);
  y = p->PrintLabelValue("¦Navn¦Name¦Namn", u.Name.get(), 0, y + 0.5, 30);
  p->DrawLine(0, y + 0.5, p->PrintableWidth(), y + 0.5, 0.1);
  // y is a local copy, so the position of the line must be handed back for the next output to
  // start there.
  p->CurrentY = y + 0.5;
  if (!LeaveFont) {
    p->SetFontSize(12);
    p->SetBold(false);
  }
  return true;
}

bool TdBUser::PrintRecord(TEntityWindow*, TEntityPrint* Print, const void* Record, bool) {
  return PrintUserRecord(Print, Record, false);
}

TRecordEditForm* TdBUser::CreateEditForm(TEntityWindow* Owner, TLinkView* View, std::int32_t,
                                         std::int32_t, std::int16_t TableNo, void* Record,
                                         const std::string& Caption) {
  // The cast goes sideways from the window interface to the widget; an Owner that is not a QWidget
  // gives null, and the form then gets no owner.
  return new TUserEdit(dynamic_cast<QWidget*>(Owner), View, this, TableNo, Record, Caption);
}

// The user's own level is still allowed: with CurrentUser.Level 5 a level 5 record passes, while
// level 6 is refused with a Reason ending in "(5)". A null record passes.
bool TdBUser::CanEdit(TRecordEditForm*, TLinkView*, const void* Record, std::string& Reason) {
  Reason.clear();
  if (!Record) return true;
  const TUserRecord u = UserOf(Record);
  std::int32_t level = 0;
  std::memcpy(&level, &u.Level, sizeof level);
  if (level > CurrentUser.Level) {
    Reason = "¦Kan ikke endre bruker med høyere nivå enn det du har¦Can not change user with "
             "highet level than you¦Kan ikkje endra bruakr med høgare nivå enn det du har¦¦ (" +
             std::to_string(CurrentUser.Level) + ")";
    return false;
  }
  return true;
}

// Compares the stored name with the current user's name cut to the same number of characters, so a
// shortened "ABCD" matches "ABCDEF". The cut counts characters, not bytes, which keeps letters
// such as ø whole.
bool TdBUser::ChangedByCurrentUser(const void* Record) const {
  if (!Record) return false;
  TRecordHeader h;
  std::memcpy(&h, Record, sizeof h);
  const std::string by = h.ChangedBy.get();
  // A blank name must stop here: an empty one would cut the user's name to nothing and match
  // everyone.
  if (TrimText(by).empty()) return false;
  return by == Utf8Left(CurrentUser.Name.get(), Utf8Length(by));
}

// Default wins over the current user's department; when both are blank the lookup is left
// untouched.
void TdBUser::SetDefaultDepartment(TFKLookup* Lookup, const std::string& Default) {
  if (!Lookup) return;
  std::string code = Default;
  if (TrimText(code).empty()) code = CurrentUser.DepartmentCode.get();
  if (TrimText(code).empty()) return;
  Lookup->SetItem(Utf8Left(code, 30));
}

// ---------------------------------------------------------------------------
// TdBUser2

TdBUser2::TdBUser2(TEntityWindow* Owner) : TdBUser(Owner) { ExtendedFunctions = 1; }

// Differs from the base only in leaving the large bold font on after the head.
bool TdBUser2::PrintRecord(TEntityWindow*, TEntityPrint* Print, const void* Record, bool) {
  return PrintUserRecord(Print, Record, true);
}

TRecordEditForm* TdBUser2::CreateEditForm(TEntityWindow* Owner, TLinkView* View, std::int32_t,
                                          std::int32_t, std::int16_t TableNo, void* Record,
                                          const std::string& Caption) {
  return new TUserEdit2(dynamic_cast<QWidget*>(Owner), View, this, TableNo, Record, Caption);
}

// The reply carries the record number in i1, the GLN as text in s2 and the name in s3. Success
// depends on the GLN alone, so RecNo and Name can be filled although the result is false.
bool TdBUser2::FindPakkeriById(const std::string& Id, std::int64_t& GLN, std::string& Name,
                               std::int32_t& RecNo) {
  GLN = 0;
  Name.clear();
  RecNo = 0;
  if (TrimText(Id).empty() || !dBLink || !CheckBound("FindPakkeriById")) return false;
  std::int32_t i1 = 0, i2 = 0, i3 = 0;
  std::string s1 = Id, s2, s3;
  if (!dBLink->QueryDataBase(TableNo, UserFn::PakkeriById, i1, i2, i3, s1, s2, s3)) return false;
  std::int64_t gln = 0;
  if (!ParseGln(s2, gln)) gln = 0;
  RecNo = i1;
  GLN = gln;
  Name = s3;
  return GLN > 0;
}

// Here the name comes back in s2, and the record number decides success.
bool TdBUser2::FindPakkeriByGLN(std::int64_t GLN, std::int32_t& RecNo, std::string& Name) {
  RecNo = 0;
  Name.clear();
  if (GLN <= 0 || !dBLink || !CheckBound("FindPakkeriByGLN")) return false;
  std::int32_t i1 = 0, i2 = 0, i3 = 0;
  std::string s1 = std::to_string(GLN), s2, s3;
  if (!dBLink->QueryDataBase(TableNo, UserFn::PakkeriByGln, i1, i2, i3, s1, s2, s3)) return false;
  RecNo = i1;
  Name = s2;
  return RecNo > 0;
}

// A reply with i1 = 0, text in s1 and nothing in s2 counts as a refusal, while a wholly empty
// reply succeeds with two empty lists.
bool TdBUser2::GetPakkeriList(std::string& Names, std::string& GLNs) {
  Names.clear();
  GLNs.clear();
  if (!dBLink || !CheckBound("GetPakkeriList")) return false;
  std::int32_t i1 = 0, i2 = 0, i3 = 0;
  std::string s1, s2, s3;
  if (!dBLink->QueryDataBase(TableNo, UserFn::PakkeriList, i1, i2, i3, s1, s2, s3)) return false;
  // A refusal: its reason in the first text and nothing else.
  if (i1 == 0 && s2.empty() && !s1.empty()) return false;
  Names = s1;
  GLNs = s2;
  return true;
}

std::string TdBUser2::GetPakkeriNames() {
  std::string names, glns;
  // The result can be ignored because a failure leaves names empty.
  GetPakkeriList(names, glns);
  return names;
}

// Success rests on the record number, unlike FindPakkeriById: i1 = 12 with a GLN text that does
// not parse returns true with GLN 0.
bool TdBUser2::GetPakkeriGLN(const std::string& Name, std::int64_t& GLN, std::int32_t& RecNo) {
  GLN = 0;
  RecNo = 0;
  if (TrimText(Name).empty() || !dBLink || !CheckBound("GetPakkeriGLN")) return false;
  std::int32_t i1 = 0, i2 = 0, i3 = 0;
  std::string s1 = Name, s2, s3;
  if (!dBLink->QueryDataBase(TableNo, UserFn::PakkeriGln, i1, i2, i3, s1, s2, s3)) return false;
  std::int64_t gln = 0;
  if (!ParseGln(s2, gln)) gln = 0;
  RecNo = i1;
  GLN = gln;
  return RecNo > 0;
}

// ---------------------------------------------------------------------------
// TdBUserLog

TdBUserLog::TdBUserLog(TEntityWindow* Owner) : TdbView(Owner, "UserLog", UserLogRecordSize) {
  Caption1 = "¦Brukerlogg¦User log¦Brukarlogg¦¦";
  Caption2 = "¦Brukerlogg¦User log¦Brukarlogg¦¦";
}

TRecordEditForm* TdBUserLog::CreateEditForm(TEntityWindow* Owner, TLinkView* View, std::int32_t,
                                            std::int32_t, std::int16_t TableNo, void* Record,
                                            const std::string& Caption) {
  return new TUserLogEdit(dynamic_cast<QWidget*>(Owner), View, this, TableNo, Record, Caption);
}
