#pragma once
// The packaging screens: the crate-order overview (TKasseBestOversikt) with
// its three edit forms (orders TKasseBestEdit, returns
// TKasseBestEditInnLevering, opening statuses TKasseStatusEdit), the dialog
// that makes new opening statuses for everybody (TKasseMakeOpeningStatus),
// the sums per member and unit (TKasseSummerOversikt), and the weighed
// crates of one delivery (TKasseVegdOversikt, TKasseVegdEdit).
//
// A member's own login orders packaging for itself only: it sees "Bestill"
// instead of "Lever ut", no returns, opening statuses or route choice, and
// cannot choose another member; what it may not change opens read-only.

#include <cstdint>
#include <string>
#include <vector>

#include "records/deliveries/KasseRecords.h"
#include "ui/forms/RecordEdit.h"
#include "ui/forms/UMyLanForm.h"
#include "ui/forms/udBForm.h"

class QComboBox;
class TFKLookup;
class TMyCheck;
class TMyDate;
class TMyDateTime;
class TMyEdit;
class TMyLabel;
class TMyRadio;
struct TMedlemRecord;

// Control groups of the packaging forms.
namespace KasseTag {
inline constexpr int Member = 1013;      // the overview's member choice
inline constexpr int Staff = 1015;       // hidden from (or read-only for) a member's login
inline constexpr int Office = 1016;      // read-only for a member's login (and EAnt for all)
inline constexpr int FindMember = 1017;  // hidden from a member's login
}  // namespace KasseTag

// The kind letters of the overview's "Vis" choice, in its order.
inline const std::vector<std::string>& CrateOrderKindLetters() {
  static const std::vector<std::string> letters = {"A", "I", "L", "GI"};
  return letters;
}

// The kind a crate order is saved with: an order (kind 1) with a hand-out
// date becomes an order handed out (2); every other kind stays.
std::int32_t CrateOrderKindOnSave(std::int32_t Kind, std::int32_t HandedOutDate);

// The lowest whole number from 1 up that is not among Numbers.
std::int32_t LowestFreeNumber(const std::vector<std::int32_t>& Numbers);

// "Nr Etternavn Fornavn" of a member, as the packaging forms show it.
std::string CrateMemberText(std::int32_t MemberNo, const std::string& LastName,
                            const std::string& FirstName);

// ---------------------------------------------------------------------------
// TKasseBestOversikt

class TKasseBestOversikt : public TdBForm {
  Q_OBJECT
 public:
  static constexpr int TagDeliver = 2001;
  static constexpr int TagReturn = 2002;
  static constexpr int TagNewStatus = 2003;

  // LastDay and FirstDay 0: today and 1 January of this year. MemberFp
  // above 0: that member chosen (a member's login always has its own).
  TKasseBestOversikt(QWidget* Owner, TdbView* Table, std::int16_t ViewNo, std::uint32_t RecMask,
                     std::int32_t LastDay, std::int32_t FirstDay, std::int32_t MemberFp);

  TMyEdit* EMedlem;
  TFKLookup* FKEnhet;
  TMyLabel* LRute;
  TFKLookup* FKRute;
  QComboBox* CType;
  TMyDate* Date1;
  TMyDate* Date2;
  TMyBitBtn* BtnOppdater;
  TMyEdit* EAnt;
  TMyBitBtn* BtnDeliver;
  TMyBitBtn* BtnLevertilbake;
  TMyBitBtn* BntNewStatus;

  // The member in the buffer (0: none).
  std::int32_t MemberFp() const { return memberFp_; }
  // "kind letter|unit|route".
  std::string FilterText() override;
  void Reload();
  // The member search; true when a member was chosen (staff only).
  bool EMedlemClick();
  // A new record of Kind in its edit form (null when none opened).
  TRecordEditForm* NewRecord(std::int32_t Kind);

  void FormMessage(TViewButtonMsg& Msg) override;
  void ListDoubleClicked(std::int32_t LineNr, std::int32_t Fp) override;
  void ListChanged() override;
  void InitNewRecordForm(void* Record) override;

 private:
  void SetMember(const TMedlemRecord* Member);
  std::int16_t viewNo_;
  std::uint32_t recMask_;
  std::int32_t memberFp_ = 0;
  std::int32_t memberNo_ = 0;
  std::string memberName_;   // last name, a blank, first name
  std::string memberRoute_;
  std::int32_t newKind_ = CrateOrderKind::Order;
  bool built_ = false;
};

// ---------------------------------------------------------------------------
// The crate-order edit forms

// What the three forms share: the member row with "Finn", the route, the
// "today" button and the member-login rules.
class TKasseBestEditBase : public TBuiltEdit<CrateOrderRecord> {
  Q_OBJECT
 public:
  TKasseBestEditBase(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table, std::int16_t TableNo,
                     const void* Record, const std::string& Caption);

  TMyEdit* EMedlem = nullptr;
  TMyBitBtn* BtnFindMedlem = nullptr;
  TFKLookup* FKRute = nullptr;
  TMyBitBtn* BtnDate = nullptr;

  // "Finn": the member search with the record's member preset; true when a
  // member was chosen.
  bool FindMember();
  // Takes a member: number, record number and name (and the route, when
  // the form has one).
  void TakeMember(const TMedlemRecord& Member);

 protected:
  // The member row (EMedlem and "Finn") in the current group.
  void AddMemberRow();
  // The order group: the date edit named DateName, the member row and,
  // when asked, the route (FKRute) and the note. Returns the date edit.
  TMyDate* AddOrderRows(const char* DateName, bool RouteAndNote);
  // The unit row of the current group.
  TFKLookup* AddUnitRow();
  // Handled today by the current user: Date today, By the user's name.
  void StampHandled(TMyDate* Date, TMyEdit* By);
  // The "today" button in the current group: Click runs on its press.
  void AddDateButton(std::function<void()> Click);
  // Tag groups and the member-login rules; the constructor's last step.
  void FinishCrateForm();
  // A member's login: the office's fields read-only, "Finn" hidden. Again
  // after every change of the edit state, which enables the controls.
  void ApplyLoginRules();
  void UpdateEditState() override;
  void AfterFill(const CrateOrderRecord& Record) override;
  void AfterRead(CrateOrderRecord& Record) override;

  CrateOrderRecord member_{};  // member number, record number and name as chosen
};

class TKasseBestEdit : public TKasseBestEditBase {
  Q_OBJECT
 public:
  TKasseBestEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table, std::int16_t TableNo,
                 const void* Record, const std::string& Caption);

  TMyDate* EDatoBest;
  TFKLookup* FKEnhet;
  TMyEdit* EAntBest;
  TMyEdit* EAntTildelt;
  TMyCheck* CApproved;
  TMyDate* EDatoLev;
  TMyEdit* ELevAv;

  // "today": approved, handed out today by the current user.
  void DateClick();

 protected:
  void AfterRead(CrateOrderRecord& Record) override;
};

class TKasseBestEditInnLevering : public TKasseBestEditBase {
  Q_OBJECT
 public:
  TKasseBestEditInnLevering(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table,
                            std::int16_t TableNo, const void* Record, const std::string& Caption);

  TMyDate* EDato;
  TFKLookup* FKEnhet;
  TMyEdit* EAntMottatt;
  TMyDate* DMottatt;
  TMyEdit* EMottatAv;

  // "today": received today by the current user.
  void DateClick();
};

class TKasseStatusEdit : public TKasseBestEditBase {
  Q_OBJECT
 public:
  TKasseStatusEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table, std::int16_t TableNo,
                   const void* Record, const std::string& Caption);

  TMyDate* EDato;
  TFKLookup* FKEnhet;
  TMyEdit* EAnt;

 protected:
  void AfterRead(CrateOrderRecord& Record) override;
};

// The edit form of a crate-order record by its kind: 1 or 2 orders, 6
// opening statuses, any other kind returns.
TRecordEditForm* NewCrateOrderEditForm(QWidget* Owner, TLinkView* View, TdbView* Table,
                                       std::int16_t TableNo, void* Record,
                                       const std::string& Caption);

// ---------------------------------------------------------------------------
// TKasseMakeOpeningStatus

class TKasseMakeOpeningStatus : public TMyOverlappedForm {
  Q_OBJECT
 public:
  TKasseMakeOpeningStatus(QWidget* Owner, TdbView* Table);

  TMyLabel* LInfo;
  TMyDate* DOpeningStatus;
  TMyRadio* RZero;
  TMyRadio* RSearch;
  TMyBitBtn* BtnOK;
  TMyBitBtn* BtnLukk;

  // OK: the server makes the statuses; the message says how many. The
  // number made, -1 when it failed.
  std::int32_t MakeStatuses();
  void FormShow() override;

 private:
  TdbView* table_;
};

// ---------------------------------------------------------------------------
// TKasseSummerOversikt

class TKasseSummerOversikt : public TdBForm {
  Q_OBJECT
 public:
  TKasseSummerOversikt(QWidget* Owner, TdbView* Table, std::int16_t ViewType,
                       std::int16_t ViewNo, std::uint32_t RecMask, std::int32_t LastDay,
                       std::int32_t FirstDay, std::int32_t MemberFp);

  TFKLookup* FKEnhet;
  TMyDate* Date1;
  TMyDate* Date2;
  TMyBitBtn* BtnOppdater;

  std::string FilterText() override;
  void Reload();

 private:
  std::int16_t viewType_, viewNo_;
  std::uint32_t recMask_;
  std::int32_t memberFp_;
  bool built_ = false;
};

// ---------------------------------------------------------------------------
// TKasseVegdOversikt

class TKasseVegdOversikt : public TdBForm {
  Q_OBJECT
 public:
  TKasseVegdOversikt(QWidget* Owner, TdbView* Table, std::int32_t DeliveryFp);

  TMyLabel* LInfo;

  std::int32_t DeliveryFp() const { return deliveryFp_; }
  void Reload();
  // The number of lines.
  std::int32_t CrateCount() const;
  // The sum of the kg (column 1).
  double KgTotal() const;
  // The lowest crate number (column 0) from 1 up that no line carries.
  std::int32_t NextCrateNumber() const;

  void ListChanged() override;
  void InitNewRecordForm(void* Record) override;
  void EditFormCreated(TRecordEditForm* EditForm, void* Record) override;

 private:
  std::int32_t deliveryFp_;
  bool built_ = false;
};

// ---------------------------------------------------------------------------
// TKasseVegdEdit

class TKasseVegdEdit : public TBuiltEdit<WeighedCrateRecord> {
  Q_OBJECT
 public:
  TKasseVegdEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table, std::int16_t TableNo,
                 const void* Record, const std::string& Caption);

  TMyEdit* ENr;
  TMyDateTime* DDate;
  TMyEdit* EKg;
  TMyEdit* ENote;

 protected:
  void AfterRead(WeighedCrateRecord& Record) override;
};

// The dialog for the layout check.
void RegisterCrateFormsForLayout();
