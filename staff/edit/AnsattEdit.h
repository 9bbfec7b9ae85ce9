#pragma once
// The edit forms of an employee: TAnsattEdit (the office's employees) and
// TAnsattEdit2 (the pickers of an installation with harvest picking).
//
// Six tabs: general, misc, crew (hidden), items handed out, procedures and
// the photo; the work button below the pages opens the employee's work
// periods. Who may change what follows the user's level, the staff-
// administration right and whether the record is the employee linked to the
// current user (who may change everything but the core fields).
//
// Passwords: the password field is masked and starts empty; a typed text
// sets a new password, a blank field keeps the stored one, and "Fjern
// passord" removes it. The form shows whether a password is set, never the
// password itself.

#include <QComboBox>
#include <QTabWidget>

#include <cstdint>
#include <string>

#include "records/staff/AnsattRecord.h"
#include "ui/forms/RecordEdit.h"

class TAnsattPhoto;
class TAnsattProcedureTab;
class TMyTabSheet;
class TView;

class TAnsattEdit : public TBuiltEdit<TAnsattRecord> {
 public:
  TAnsattEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table, std::int16_t TableNo,
              const void* Record, const std::string& Caption);

  // ---- the pages -------------------------------------------------------------
  QTabWidget* Pages = nullptr;
  TMyTabSheet* TabGeneral = nullptr;
  TMyTabSheet* TabMisc = nullptr;
  TMyTabSheet* TabCrew = nullptr;
  TMyTabSheet* TabItems = nullptr;
  TMyTabSheet* TabProcedures = nullptr;
  TMyTabSheet* TabPhoto = nullptr;

  // ---- general ---------------------------------------------------------------
  TMyGroup* GEmployee = nullptr;
  TMyEdit* EForNavn = nullptr;
  TMyEdit* EEtterNavn = nullptr;
  TFKLookup* FKNationality = nullptr;
  TMyEdit* EPassport = nullptr;
  TMyEdit* EPlaceOfBirth = nullptr;
  TMyEdit* EPNr = nullptr;
  TMyEdit* EPersonNr = nullptr;
  TMyEdit* EAnsattNr = nullptr;
  TMyEdit* EFagforening = nullptr;
  QComboBox* CBStatus = nullptr;
  TMyRadio* RBMale = nullptr;
  TMyRadio* RBFemale = nullptr;
  TMyEdit* EHMSNr = nullptr;
  TMyEdit* EKortNr = nullptr;
  QPlainTextEdit* MNote = nullptr;
  TMyEdit* EMobil = nullptr;
  TMyEdit* EEmail = nullptr;
  QPlainTextEdit* MLocalAdresse = nullptr;
  QPlainTextEdit* MAdresse = nullptr;
  TMyGroup* GEmployment = nullptr;
  TFKLookup* FKStilling = nullptr;
  TMyDate* DAnsattFra = nullptr;
  TMyDate* DAnsattTil = nullptr;
  QComboBox* CBForhold = nullptr;
  TMyEdit* EStillingsProsent = nullptr;
  TMyCheck* CSesongArbeider = nullptr;
  TMyGroup* GBelongs = nullptr;
  TFKLookup* FKAvd = nullptr;
  TFKLookup* FKArea = nullptr;
  TMyEdit* EEMailFirma = nullptr;
  // Pickers only: the hiring grower and the access box (null otherwise).
  TDBLookup* LookupHiredBy = nullptr;
  TMyCheck* CAccessMore = nullptr;

  // ---- misc ------------------------------------------------------------------
  TMyGroup* GRotation = nullptr;
  TMyEdit* EDagerFri = nullptr;
  TMyEdit* EDagerOn = nullptr;
  QComboBox* CBSkift = nullptr;
  TMyCheck* CAktiverTurnus = nullptr;
  TMyDateTime* DTTurnusFra = nullptr;
  TMyBitBtn* BtnTurnusNow = nullptr;  // "<"
  TMyCheck* CTurnusUnplanned = nullptr;
  TMyGroup* GSizes = nullptr;
  TMyGroup* GNextOfKin = nullptr;
  TMyEdit* ENextOfKinName = nullptr;
  TMyEdit* ENextOfKinTlf = nullptr;
  QComboBox* CBRelation = nullptr;
  TMyGroup* GPassword = nullptr;
  TMyEdit* EPassword = nullptr;
  TMyLabel* LPasswordState = nullptr;
  TMyBitBtn* BtnRemovePassword = nullptr;
  TMyGroup* GPieceWork = nullptr;
  TMyEdit* ESalaryMin = nullptr;
  TMyEdit* ESalaryPrKg = nullptr;
  TMyGroup* GMisc = nullptr;
  TMyCheck* CWorkHourHide = nullptr;
  TMyGroup* GSalary = nullptr;
  TMyEdit* ELunchLengd = nullptr;
  TMyCheck* CPayedLunch = nullptr;
  TMyEdit* EBaseSalary = nullptr;
  QComboBox* CBSalarySetup = nullptr;
  TMyEdit* EArbeidsgiverAvg = nullptr;
  TMyEdit* EStartLimitMin = nullptr;
  TMyTime* TStartTime = nullptr;
  TMyEdit* ESkatteProsent = nullptr;

  // ---- crew (hidden) -----------------------------------------------------------
  TMyDate* DEmbarkDate = nullptr;

  // ---- items -------------------------------------------------------------------
  TView* ItemView = nullptr;
  TMyBitBtn* BtnItemAdd = nullptr;
  TMyBitBtn* BtnItemCopy = nullptr;
  TMyBitBtn* BtnItemDelete = nullptr;
  TMyBitBtn* BtnItemPrint = nullptr;
  TMyBitBtn* BtnItemExcel = nullptr;

  // ---- procedures and photo -------------------------------------------------------
  TAnsattProcedureTab* Procedures = nullptr;
  TAnsattPhoto* Photo = nullptr;

  // ---- below the pages ------------------------------------------------------------
  TMyBitBtn* BtnWork = nullptr;

  // Whether the record is the employee linked to the current user (a user
  // above level 1): the core fields are locked, the rest may change.
  bool IsOwnEmployee() const;
  // Whether the record has not been stored yet.
  bool IsNewRecord() const;
  // The crew items of the employee, fetched again.
  void LoadItems();
  // The employee's work periods (the work button).
  virtual void OpenWork();

 protected:
  enum class TVariant { Employee, Picker };
  TAnsattEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table, std::int16_t TableNo,
              const void* Record, const std::string& Caption, TVariant Variant);

  void AfterFormCreate() override;
  void RecordLoaded(void* Record) override;
  void AfterFill(const TAnsattRecord& Record) override;
  void AfterRead(TAnsattRecord& Record) override;
  void MarkChangedFields(void* Record) override;
  void UpdateEditState() override;
  void OKBtnClick(QObject* Sender = nullptr) override;
  void FormShow() override;
  // The shortest password this form takes.
  virtual std::size_t MinPasswordLength() const { return 3; }
  // The password check of the save beyond the length (the picker form's
  // uniqueness); false stops the save, the user told.
  virtual bool PasswordAccepted(const std::string& Password) {
    (void)Password;
    return true;
  }
  // Whether choosing employment type 6 makes the visitor's fields optional.
  virtual bool VisitorRuleApplies() const { return true; }
  // Paints the required fields, after the form decided what may change.
  virtual void ApplyRequiredFields();
  // Opens the misc tab with the focus in the password and tells Message.
  void RefusePassword(const char* Message);

  bool Picker() const { return variant_ == TVariant::Picker; }

 private:
  void Build();
  void BuildGeneral();
  void BuildMisc();
  void BuildCrew();
  void BuildItems();
  void BuildProcedures();
  void BuildPhoto();
  void Connect();

  void PageChanged(int Index);
  void EmploymentTypeChosen(int Index);
  void RotationRuleChanged();
  void ShowPasswordState();
  void RemovePasswordClick();
  void UpdateItemButtons();
  void ItemAddClick();
  void ItemCopyClick();
  void ItemDeleteClick();
  void ItemPrintClick();
  void OpenItem(std::int32_t Fp);

  // The leave checks.
  void CheckEmployeeNo();
  void CheckCardNo();
  void CheckNames();
  void Refocus(QWidget* Field);

  TVariant variant_;
  bool itemsLoaded_ = false;
  bool filling_ = false;
  // Whether the personal number is shown (see AfterFill).
  bool personNrShown_ = false;
  // As loaded, for the change flags.
  std::string loadedFirst_, loadedLast_, loadedAvd_;
  std::int32_t loadedNr_ = 0;
  // The values the leave checks last asked the server about (or that were
  // shown), so an unchanged field asks nothing.
  std::string checkedNr_, checkedCard_, checkedFirst_, checkedLast_;
};

class TAnsattEdit2 : public TAnsattEdit {
 public:
  TAnsattEdit2(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table, std::int16_t TableNo,
               const void* Record, const std::string& Caption);

  void OpenWork() override;

 protected:
  std::size_t MinPasswordLength() const override { return 4; }
  bool PasswordAccepted(const std::string& Password) override;
  bool VisitorRuleApplies() const override;
  void ApplyRequiredFields() override;
  void AfterRead(TAnsattRecord& Record) override;
};

// Installs the two forms as the edit forms of the employee tables and
// registers them in the form registry. Called by RegisterStaff().
void RegisterEmployeeEdit();
