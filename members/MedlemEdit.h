#pragma once
// TMedlemEdit: the record edit form of one member.
//
// The same form serves staff users who keep the register, administrators
// who may also change names, numbers and shares, and members who log in
// themselves and keep their own contact and producer data. Controls are
// bound to the record's fields by a declarative builder and grouped by tag;
// the editing rules (MedlemEditRules) say per login which groups may be
// changed.
//
// The member's login password is never shown: the server sends it blank.
// A password typed in is sent once (the server keeps only its hash and
// makes or updates the member's own login with it); a blank field keeps the
// stored one. "Fjern passord" removes it: the save then tells the server to
// close the member's own login.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "foundation/entity/PackingHouses.h"
#include "members/records/MedlemRecord.h"
#include "ui/forms/FormBuilder.h"
#include "ui/forms/UdBEdit.h"

class QTabWidget;
class TFKLookup;
class QComboBox;

// The system settings the member screens use. The main window fills them
// after the login (the settings are read above this module).
struct TMedlemSettings {
  std::array<std::int32_t, MedlemShareSlots> ShareYears{};  // the year of each share slot
  std::string ShareUnitText;        // the unit of the shares ("a 1000 kr")
  bool AnalysisAltTitle = false;    // the analysis button reads "Hagesyn Pluss"
  bool AnalysisShown = false;       // the analysis button is offered
  bool SubPackerSwitch = false;     // packing-house data for sub-packers
  bool AdvisorInstallation = false; // an advisor's installation
  // Compares an answer with the share-editing password of the settings
  // (the password itself never reaches the screens). Unset: the member
  // table's server check (TdBMedlem::CheckSharePassword), where only a
  // salted hash is kept; with no password set every answer is wrong.
  std::function<bool(const std::string& Answer)> CheckSharePassword;
};
TMedlemSettings& MedlemSettings();

// The edit-rule groups of the member form (control tags).
inline constexpr int MedlemTagOffice = 1014;    // never edited here
inline constexpr int MedlemTagMember = 1015;    // names and number
inline constexpr int MedlemTagStaff = 1016;     // type, freight, invoicing, capital
inline constexpr int MedlemTagOrg = 1017;       // sales organisation, discounts, owners
inline constexpr int MedlemTagProducer = 1018;  // producer data, also a member's own

// Which groups a login may change in the member form.
struct TMedlemEditRules {
  bool Member = false;     // tag 1015
  bool Staff = false;      // tag 1016
  bool Org = false;        // tag 1017
  bool Producer = false;   // tag 1018
  bool ShowDeactivated = false;
  bool HideInternalInfo = false;  // internal info, GLN, transporter, freight, import names
};
TMedlemEditRules MedlemEditRules(bool MemberLogin, bool NewOrCopy, std::int32_t UserLevel);

class TMedlemEdit : public TdBEdit {
  Q_OBJECT
 public:
  TMedlemEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table, std::int16_t TableNo,
              const void* Record, const std::string& Caption);

  TRecordBuilder<TMedlemRecord> Fields;
  QTabWidget* Tabs = nullptr;
  TMyEdit* EForNavn;
  TMyEdit* EEtterNavn;
  TMyEdit* ENr;
  TMyEdit* EPassord;
  TMyEdit* EGLN;
  TMyEdit* EKonto;
  TFKLookup* FKType;
  TFKLookup* FKSalgOrg;
  TFKLookup* FKDefRute;
  TFKLookup* FKHentePunkt;
  QComboBox* CBLand;
  TMyCheck* CDeAktivert;
  TMyCheck* CHidePrices;
  QWidget* MDiv;                 // internal information
  TMyBitBtn* BtnPartUnlock;
  TMyBitBtn* BtnFjernPassord;    // remove the password, closing the member's login
  TMyBitBtn* BtnZadoProdPlan;
  TMyBitBtn* BtnGrenvakta;
  QWidget* GUnderPakkeriRekLevNr = nullptr;
  std::array<QComboBox*, MedlemPackingHouses> ComboPakkeri{};
  std::array<TMyEdit*, MedlemShareSlots> EYr{};
  std::array<TMyLabel*, MedlemShareSlots> LYr{};

  // The rules in force for the record shown.
  const TMedlemEditRules& Rules() const { return rules_; }
  // The controls of a tag group.
  const std::vector<QWidget*>& Group(int Tag) { return groups_[Tag]; }

  // Checks on leaving a field; false when the focus went back.
  bool ENrExit();
  bool EPassordExit();
  // Asks, and on yes removes the member's password when the form is saved
  // (the server then closes the member's own login).
  void BtnFjernPassordClick();
  // Whether the save closes the member's own login.
  bool ClosesLogin() const { return closeLogin_; }
  void FKTypeChanged();
  void CBLandDropDown();
  void BtnPartUnlockClick();
  // Fills the packing-house boxes and selects each slot's packing house.
  void TabSheetRekneskapShow();
  // A packing house chosen in box Slot (0-3): entry 0 is the own company.
  void ComboPakkeriSelect(int Slot);
  // Opens the member's grower analysis; the member form closes.
  void BtnGrenvaktaClick();
  void BtnZadoProdPlanClick();

  // ---- TdBEdit ----
  void AfterFormCreate() override;
  void RecordLoaded(void* Record) override;
  void RecordToForm(const void* Record) override;
  void FormToRecord(void* Record) override;
  void UpdateEditState() override;
  void OKBtnClick(QObject* Sender = nullptr) override;
  // The save checks, on every save the user starts ("&Lagre", the close
  // box's keep-change answer, browsing): every box holds a value of its
  // kind, the member has a number where the user may give it, and a new
  // password has five characters.
  bool CanSave() override;

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  // Puts a control into a tag group.
  template <class T>
  T* Tagged(T* Control, int Tag) {
    groups_[Tag].push_back(Control);
    return Control;
  }
  void BuildTop();
  void BuildTabs();
  void ApplyRules();

  std::map<int, std::vector<QWidget*>> groups_;
  std::vector<QWidget*> hiddenForMembers_;
  std::vector<QWidget*> accounting_;  // the accounting numbers (the economy right)
  TMedlemEditRules rules_;
  std::int32_t loadedNr_ = 0;
  bool sharesUnlocked_ = false;
  bool closeLogin_ = false;   // "Fjern passord" was confirmed
  bool hasLogin_ = false;     // the member had an own login when shown
  // The packing houses in the boxes (entry 0 the own company), and per
  // slot the GLN chosen since the record was shown (-1: none chosen).
  std::vector<TPakkeri> pakkerier_;
  std::array<std::int64_t, MedlemPackingHouses> pakkeriChosen_{};
  QWidget* tabRekneskap_ = nullptr;
};
