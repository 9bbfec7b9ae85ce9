#pragma once
// The user forms: the record edit form TUserEdit2 (on its base TUserEdit)
// with the rules of codes, passwords, levels, access areas, purchase-order
// rights and sub-packer settings, and the users overview TUserOversikt.
//
// Passwords: the server hashes a password it receives in a user record and
// never sends one back, so a stored user always opens with an empty password
// field. For a stored user an empty field keeps the password the server
// holds; a password typed in follows the minimum of the change-password
// dialog (at least three characters, not the user code).
//
// RegisterUserScreens registers the screens of the users and of the server
// administration views with the screen registry.

#include <QComboBox>
#include <QPointer>
#include <QRadioButton>
#include <QTabWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/lib/HookSlot.h"
#include "shell/users/UserTables.h"
#include "ui/forms/FormBuilder.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/RecordEdit.h"
#include "ui/forms/UdBEdit.h"
#include "ui/forms/udBForm.h"

class TFKLookup;
class TDBLookup;

// ---------------------------------------------------------------------------
// Dialogs of other modules that the user form opens

// The multi-select dialog of code entries: opens with the stored codes (one
// a line) of Category; true on OK with the chosen codes, one a line.
using TUserCodeMultiSelect = std::function<bool(QWidget* Owner, const std::string& Category,
                                                const std::string& Current, std::string& Chosen)>;
// The multi-select dialog of members of a kind ("KUNDE"): opens with the
// stored display lines; true on OK with the chosen display lines (one a
// line) and their record numbers.
using TUserMemberMultiSelect =
    std::function<bool(QWidget* Owner, const std::string& Kind, const std::string& CurrentLines,
                       std::string& ChosenLines, std::vector<std::int32_t>& ChosenFps)>;
// The member search, opened at the stored member.
enum class TUserMemberSearchResult { Cancelled, Chosen, Removed };
using TUserMemberSearch = std::function<TUserMemberSearchResult(
    QWidget* Owner, std::int32_t Current, std::int32_t& Chosen)>;
// Reads a member for the member field: its number and its two name parts;
// false when it cannot be read.
using TUserMemberReader = std::function<bool(std::int32_t RecNo, std::int32_t& MemberNo,
                                             std::string& Name1, std::string& Name2)>;
// Reads an employee's number (through the cache); false when it cannot be
// read.
using TUserEmployeeReader = std::function<bool(std::int32_t RecNo, std::int32_t& EmployeeNo)>;

// The dialogs in use, slots that the program sets (HookSlot.h: one that is
// not set tells the user that it is not available in this installation
// yet).
struct TUserFormDialogs {
  THookSlot<bool(QWidget* Owner, const std::string& Category, const std::string& Current,
                 std::string& Chosen)>
      CodeMultiSelect{"UserFormDialogs.CodeMultiSelect"};
  THookSlot<bool(QWidget* Owner, const std::string& Kind, const std::string& CurrentLines,
                 std::string& ChosenLines, std::vector<std::int32_t>& ChosenFps)>
      MemberMultiSelect{"UserFormDialogs.MemberMultiSelect"};
  THookSlot<TUserMemberSearchResult(QWidget* Owner, std::int32_t Current, std::int32_t& Chosen)>
      MemberSearch{"UserFormDialogs.MemberSearch"};
  THookSlot<bool(std::int32_t RecNo, std::int32_t& MemberNo, std::string& Name1,
                 std::string& Name2)>
      ReadMember{"UserFormDialogs.ReadMember"};
  THookSlot<bool(std::int32_t RecNo, std::int32_t& EmployeeNo)> ReadEmployee{
      "UserFormDialogs.ReadEmployee"};
  // Every dialog unset again.
  void Reset() {
    CodeMultiSelect.Reset();
    MemberMultiSelect.Reset();
    MemberSearch.Reset();
    ReadMember.Reset();
    ReadEmployee.Reset();
  }
};
TUserFormDialogs& UserFormDialogs();

// ---------------------------------------------------------------------------
// The rules of the user form, free of controls

// The minimum length of a password typed in the user form (that of the
// change-password dialog).
inline constexpr int UserPasswordMinChars = 3;

// Code rule: fewer than 2 characters is invalid. Message: "OK" or the
// triple-language reason.
bool UserCodeRule(const std::string& Code, std::string& Message);
// Password rule. StoredUser: the record is stored on the server already
// (then an empty password keeps the one the server holds).
bool UserPasswordRule(const std::string& Code, const std::string& Password, bool StoredUser,
                      std::string& Message);
// Name and password as the record stores them: leading blanks, control
// characters and commas, trailing blanks and control characters removed.
std::string TrimUserText(const std::string& Text);

// ---------------------------------------------------------------------------
// TUserEdit: code, name, level, password, e-mail

class TUserEdit : public TBuiltEdit<TUserRecord> {
  Q_OBJECT
 public:
  TUserEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table, std::int16_t TableNo,
            const void* Record, const std::string& Caption);

  TMyEdit* ECode;
  TMyLabel* LCode;  // status of the code rule
  TMyEdit* EName;
  QComboBox* CLevel;        // "0" ... "11"
  TMyBitBtn* BtnInfo;       // "Info brukernivå" / "Info user level"
  TMyEdit* EPassWord;       // masked
  TMyLabel* LPassWord;      // status of the password rule
  TMyCheck* CUserSetPassword;
  TMyEdit* EEmail;

  bool CodeValid() const { return codeValid_; }
  bool PasswordValid() const { return passwordValid_; }
  // The level text shown by BtnInfo, in the current language.
  std::string LevelInfoText() const;

  // The rules, run on every change of their field.
  void CheckCode();
  void CheckPassword();
  // First-login box: ticked empties the password field and makes it
  // read-only; unticked makes it editable again.
  void UserSetPasswordChanged();
  void UpdateSaveButton();

  // ---- TdBEdit ----
  void RecordToForm(const void* Record) override;
  void OKBtnClick(QObject* Sender = nullptr) override;
  void UpdateEditState() override;

 protected:
  // For a form that adds rows of its own below these and sizes itself.
  struct TMoreRows {};
  TUserEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table, std::int16_t TableNo,
            const void* Record, const std::string& Caption, TMoreRows);
  void AfterFill(const TUserRecord& User) override;
  // The checks of the save before the base's password and level checks;
  // false stops the save (the message has been shown).
  virtual bool CheckBeforeSave() { return true; }
  // Whether the record is stored on the server already.
  bool StoredUser() const;
  bool loading_ = false;

 private:
  void BuildHead();
  bool codeValid_ = false;
  bool passwordValid_ = false;
};

// ---------------------------------------------------------------------------
// The panels of TUserEdit2

using TUserFields = TRecordBuilder<TUserRecord>;

// Below the head: the sales organisation and the background picture.
class TUserOwnerRows : public TRecordPanel<TUserRecord> {
 public:
  explicit TUserOwnerRows(TUserFields& F);
  TFKLookup* FKSalgOrg;          // category "SS"
  QComboBox* ComboBoxBakgrunn;   // "Overstyr bakgrunn" (filled by the form)
};

// The purchase-order page.
class TUserOrderPanel : public TRecordPanel<TUserRecord> {
 public:
  explicit TUserOrderPanel(TUserFields& F);
  TMyEdit* EPOTel;
  TFKLookup* FKPONr;             // category "PO"
  QPlainTextEdit* MAddr;
  TMyEdit* EPOEpost;
  TMyCheck* CCanCreatePO;
  TMyCheck* CCanSendPOApproved;
  TMyCheck* CCanSendPOAll;
};

// The access areas page: one box an area, in a scroll area that fills the
// page (the form keeps the access string).
class TUserAccessPanel : public TRecordPanel<TUserRecord> {
 public:
  explicit TUserAccessPanel(TUserFields& F);
  TMyGroup* GBegrensning;
  std::array<TMyCheck*, UserAccessAreas + 1> AccessBoxes{};  // [k] has tag k, [0] unused
  TMyBitBtn* BtnAdgangAll;
  TMyBitBtn* BtnAdgangNone;
};

// The sub-packer page: its identity and limits on the left, its address
// and pallet-pool and EDI accounts on the right.
class TUserSubPackerPanel : public TRecordPanel<TUserRecord> {
 public:
  explicit TUserSubPackerPanel(TUserFields& F);
  TMyCheck* CIsUnderpakkeri;
  TMyEdit* EPakkeriID;
  QComboBox* CBType;
  TMyEdit* EMedlem;  // chosen by a click (the form keeps the member)
  TMyBitBtn* BtnHovedGruppe;
  TMyBitBtn* BtnUnderGruppe;
  TMyBitBtn* BtnKunder;
  TMyLabel* LHovedGruppe;
  TMyLabel* LUnderGruppe;
  TMyLabel* LKunder;
  TMyEdit* EGLN;
  TMyEdit* EGS1;
  TMyCheck* CAdjustLevKasser;
  TMyEdit* EAdrName;
  QPlainTextEdit* MAdr;
  TMyEdit* EPostNr;
  TMyEdit* EPostSted;
  TMyRadio* RFraktbrevSenderAdrUnderpakkeri;
  TMyRadio* RFraktbrevSenderHovedpakkeri;
  TMyEdit* ENLP_User;
  TMyEdit* ENLP_Passord;
  TMyEdit* ENLP_Account;
  TMyEdit* EBAMA_Bruker;
  TMyEdit* EBAMA_Passwd;

 private:
  template <class TInt>
  TMyEdit* NumberOrNone(const char* Name, TInt TUserRecord::*Field, int Digits);
  void AddressRows();
  void AccountRows();
};

// The last page: the employee, the SMS right.
class TUserMiscPanel : public TRecordPanel<TUserRecord> {
 public:
  explicit TUserMiscPanel(TUserFields& F);
  TDBLookup* DBLookupAnsatt;  // chosen in the lookup (the form keeps the employee)
  TMyCheck* CCanSendSMS;
};

// ---------------------------------------------------------------------------
// TUserEdit2: the user form in use

class TUserEdit2 : public TUserEdit {
  Q_OBJECT
 public:
  TUserEdit2(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table, std::int16_t TableNo,
             const void* Record, const std::string& Caption);

  TUserOwnerRows HeadRows;
  TUserOrderPanel Orders;
  TUserAccessPanel Access;
  TUserSubPackerPanel SubPacker;
  TUserMiscPanel Misc;

  QTabWidget* Tabs;
  TMyTabSheet* TabPO;
  TMyTabSheet* TabAccess;
  TMyTabSheet* TabSubPacker;
  TMyTabSheet* TabDiv;

  // The panels' controls by their names.
  TFKLookup*& FKSalgOrg = HeadRows.FKSalgOrg;
  QComboBox*& ComboBoxBakgrunn = HeadRows.ComboBoxBakgrunn;
  TMyEdit*& EPOTel = Orders.EPOTel;
  TFKLookup*& FKPONr = Orders.FKPONr;
  QPlainTextEdit*& MAddr = Orders.MAddr;
  TMyEdit*& EPOEpost = Orders.EPOEpost;
  TMyCheck*& CCanCreatePO = Orders.CCanCreatePO;
  TMyCheck*& CCanSendPOApproved = Orders.CCanSendPOApproved;
  TMyCheck*& CCanSendPOAll = Orders.CCanSendPOAll;
  TMyGroup*& GBegrensning = Access.GBegrensning;
  std::array<TMyCheck*, UserAccessAreas + 1>& AccessBoxes = Access.AccessBoxes;
  TMyBitBtn*& BtnAdgangAll = Access.BtnAdgangAll;
  TMyBitBtn*& BtnAdgangNone = Access.BtnAdgangNone;
  TMyCheck*& CIsUnderpakkeri = SubPacker.CIsUnderpakkeri;
  TMyEdit*& EPakkeriID = SubPacker.EPakkeriID;
  QComboBox*& CBType = SubPacker.CBType;
  TMyEdit*& EMedlem = SubPacker.EMedlem;
  TMyBitBtn*& BtnHovedGruppe = SubPacker.BtnHovedGruppe;
  TMyBitBtn*& BtnUnderGruppe = SubPacker.BtnUnderGruppe;
  TMyBitBtn*& BtnKunder = SubPacker.BtnKunder;
  TMyLabel*& LHovedGruppe = SubPacker.LHovedGruppe;
  TMyLabel*& LUnderGruppe = SubPacker.LUnderGruppe;
  TMyLabel*& LKunder = SubPacker.LKunder;
  TMyEdit*& EGLN = SubPacker.EGLN;
  TMyEdit*& EGS1 = SubPacker.EGS1;
  TMyEdit*& EAdrName = SubPacker.EAdrName;
  QPlainTextEdit*& MAdr = SubPacker.MAdr;
  TMyEdit*& EPostNr = SubPacker.EPostNr;
  TMyEdit*& EPostSted = SubPacker.EPostSted;
  TMyRadio*& RFraktbrevSenderAdrUnderpakkeri = SubPacker.RFraktbrevSenderAdrUnderpakkeri;
  TMyRadio*& RFraktbrevSenderHovedpakkeri = SubPacker.RFraktbrevSenderHovedpakkeri;
  TMyCheck*& CAdjustLevKasser = SubPacker.CAdjustLevKasser;
  TMyEdit*& ENLP_User = SubPacker.ENLP_User;
  TMyEdit*& ENLP_Passord = SubPacker.ENLP_Passord;
  TMyEdit*& ENLP_Account = SubPacker.ENLP_Account;
  TMyEdit*& EBAMA_Bruker = SubPacker.EBAMA_Bruker;
  TMyEdit*& EBAMA_Passwd = SubPacker.EBAMA_Passwd;
  TDBLookup*& DBLookupAnsatt = Misc.DBLookupAnsatt;
  TMyCheck*& CCanSendSMS = Misc.CCanSendSMS;

  // The lists the sub-packer is limited to, as the form holds them.
  const std::string& MainGroups() const { return mainGroups_; }
  const std::string& SubGroups() const { return subGroups_; }
  const std::string& CustomerLines() const { return customerLines_; }
  const std::string& CustomerFps() const { return customerFps_; }
  std::int32_t MemberRecNo() const { return memberRecNo_; }
  // The access string as the form holds it.
  std::string AccessText() const { return std::string(access_.raw()); }

  // A click on the access box with tag k (ticked or not).
  void AccessBoxClicked(int Area, bool Checked);
  // "Sett alle" (true) / "Fjern alle" (false).
  void SetAllAccess(bool Granted);
  void CanSendPOAllClicked();
  void BtnHovedGruppeClick();
  void BtnUnderGruppeClick();
  void BtnKunderClick();
  void EMedlemClick();
  // The employee chosen in the lookup (record number 0: none).
  void EmployeeChosen(std::int32_t RecNo);
  // The three list labels from the form's lists.
  void RefreshListLabels();

 protected:
  bool CheckBeforeSave() override;

 private:
  // The rows whose values the form keeps itself between showing and
  // saving: the lists, the member, the access string, the employee and
  // the background picture.
  void BindKeptValues();
  void Connect();
  std::string mainGroups_;
  std::string subGroups_;
  std::string customerLines_;
  std::string customerFps_;
  std::string memberText_;
  ShortStr<60> access_{};
  std::int32_t memberRecNo_ = 0;
  std::int32_t employeeRecNo_ = 0;
  std::int32_t employeeNo_ = 0;
  std::string employeeName_;
};

// ---------------------------------------------------------------------------
// TUserOversikt: the users overview

class TUserOversikt : public TdBForm {
  Q_OBJECT
 public:
  TUserOversikt(QWidget* Owner, TdbView* Table, std::int16_t ViewType, std::int16_t OversiktNr,
                std::uint32_t RecMask, std::int32_t L1, std::int32_t L2, std::int32_t L3,
                const std::string& AStr);

  TMyEdit* ESeek;
  TMyBitBtn* BtnSetSMS;     // tag 1
  TMyBitBtn* BtnRemoveSMS;  // tag 2

  // Every change of the search box searches the grid.
  void ESeekChange();
  // The may-send-SMS byte of every selected line's user set to 1 or 0;
  // the number of users changed.
  int SetSms(bool MaySend);

  void FormShow() override;

 private:
  std::int16_t viewNo_;
};

// Registers the screens of the users and of the server administration
// views with the screen registry: "TUserOversikt", "TUserLogOversikt",
// "TLoginGraph", "TMeldingOversikt", "TAdminShowUsers",
// "TAdminShowTransactions", "TAdminShowUserLog", "TAdminShowErrors".
void RegisterUserScreens();
