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
#include "records/members/MedlemRecord.h"
#include "ui/forms/FormBuilder.h"
#include "ui/forms/RecordEdit.h"

class QPlainTextEdit;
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

// When the rows of the member form may be changed or are seen: one rule per
// edit group of MedlemEditRules, the shares behind their password, the
// accounting numbers behind the economy right, and what a member's own
// login is not shown. The form keeps them and says what they read.
struct TMedlemRowRules {
  TRowRule Office{.ReadOnly = true};  // never edited here
  TRowRule Member;      // names and number
  TRowRule Staff;       // type, freight, invoicing, capital
  TRowRule Org;         // sales organisation, discounts, owners
  TRowRule Producer;    // producer data, also a member's own
  TRowRule Shares;      // unlocked with the share password
  TRowRule Accounting;  // the economy right
  TRowRule Internal;    // shown to the register's keepers only
  TRowRule Deactivated; // the "not active" mark
};

// The panels of the member form, each a short list of rows bound to the
// member record; Rules switch them.
class TMedlemPanel : public TRecordPanel<TMedlemRecord> {
 public:
  TMedlemPanel(TRecordBuilder<TMedlemRecord>& Fields, TPanelBox Box, const std::string& Caption,
               const TMedlemRowRules& Rules)
      : TRecordPanel(Fields, Box, Caption), Rules(Rules) {}

 protected:
  const TMedlemRowRules& Rules;
  // A text of at most 255 characters over several lines, 40 characters wide.
  QPlainTextEdit* Memo40(const std::string& Caption, ShortStr<255> R::*Field, const char* Name);
  // A whole number (refused when it is none) and a number with decimals.
  template <std::integral TInt>
  TMyEdit* Whole(const std::string& Caption, TInt R::*Field, const char* Name) {
    return Own(Named(F.Int(Caption, Field), Name));
  }
  TMyEdit* Decimal(const std::string& Caption, double R::*Field, int Decimals, const char* Name) {
    return Own(Named(F.Float(Caption, Field, Decimals), Name));
  }
  // An edit bound through two functions (64-bit numbers, numbers shown
  // blank or padded): Put false refuses what was typed. CustomField leaves
  // its place to the caller.
  TMyEdit* CustomField(const char* Name, FDataTypeItems Type, int Chars,
                       std::function<std::string(const R&)> Get,
                       std::function<bool(R&, const std::string&)> Put);
  TMyEdit* Custom(const std::string& Caption, const char* Name, FDataTypeItems Type, int Chars,
                  std::function<std::string(const R&)> Get,
                  std::function<bool(R&, const std::string&)> Put);
  // A group box that a member's own login does not see.
  QWidget* InternalGroup(const std::string& Caption);
};

// Name, address and number, in a box at the top left.
class TMedlemNamePanel : public TMedlemPanel {
 public:
  TMedlemNamePanel(TRecordBuilder<TMedlemRecord>& F, const TMedlemRowRules& Rules);
  TMyEdit* EForNavn;
  TMyEdit* EEtterNavn;
  TMyEdit* ENr;
};

// The note, route, pickup point, country and the "not active" mark, beside
// the names.
class TMedlemPlacePanel : public TMedlemPanel {
 public:
  TMedlemPlacePanel(TRecordBuilder<TMedlemRecord>& F, const TMedlemRowRules& Rules);
  TFKLookup* FKDefRute;
  TFKLookup* FKHentePunkt;
  QComboBox* CBLand;
  TMyCheck* CDeAktivert;
};

// "Kontakt": phones, mail, account, password, type, area, GLN, internal
// information and the buttons of the analysis and the production agreement.
class TMedlemContactTab : public TMedlemPanel {
 public:
  TMedlemContactTab(TRecordBuilder<TMedlemRecord>& F, const TMedlemRowRules& Rules);
  TMyEdit* EKonto;
  TMyEdit* EPassord;
  TMyBitBtn* BtnFjernPassord;
  TFKLookup* FKType;
  TFKLookup* FKSalgOrg;
  TMyEdit* EGLN;
  QWidget* MDiv;
  TMyBitBtn* BtnGrenvakta;
  TMyBitBtn* BtnZadoProdPlan;
};

// "Produsent": the producer's numbers, marks and representatives.
class TMedlemProducerTab : public TMedlemPanel {
 public:
  TMedlemProducerTab(TRecordBuilder<TMedlemRecord>& F, const TMedlemRowRules& Rules);
};

// "Partar": the shares by year and the capital, behind the share password.
class TMedlemSharesTab : public TMedlemPanel {
 public:
  TMedlemSharesTab(TRecordBuilder<TMedlemRecord>& F, const TMedlemRowRules& Rules);
  std::array<TMyEdit*, MedlemShareSlots> EYr{};
  std::array<TMyLabel*, MedlemShareSlots> LYr{};
  TMyBitBtn* BtnPartUnlock;
};

// "Omsetning": the fruit delivered per year in kroner, as the server keeps it.
class TMedlemTurnoverTab : public TMedlemPanel {
 public:
  TMedlemTurnoverTab(TRecordBuilder<TMedlemRecord>& F, const TMedlemRowRules& Rules);
};

// "Godkjen": certificates, fertiliser plan and the sprayers.
class TMedlemApprovalTab : public TMedlemPanel {
 public:
  TMedlemApprovalTab(TRecordBuilder<TMedlemRecord>& F, const TMedlemRowRules& Rules);

 private:
  void Sprayer(int K);
};

// "Div": owners, discounts, import names and order marks.
class TMedlemMiscTab : public TMedlemPanel {
 public:
  TMedlemMiscTab(TRecordBuilder<TMedlemRecord>& F, const TMedlemRowRules& Rules);
  TMyCheck* CHidePrices;
};

// "Levering": the delivery address and the transporter.
class TMedlemDeliveryTab : public TMedlemPanel {
 public:
  TMedlemDeliveryTab(TRecordBuilder<TMedlemRecord>& F, const TMedlemRowRules& Rules);
};

// "Faktura": terms, fees and the invoice address.
class TMedlemInvoiceTab : public TMedlemPanel {
 public:
  TMedlemInvoiceTab(TRecordBuilder<TMedlemRecord>& F, const TMedlemRowRules& Rules);
};

// "Rekneskap": the accounting numbers and the sub-packers' supplier numbers
// per packing house.
class TMedlemAccountingTab : public TMedlemPanel {
 public:
  TMedlemAccountingTab(TRecordBuilder<TMedlemRecord>& F, const TMedlemRowRules& Rules);
  QWidget* GUnderPakkeriRekLevNr;
  std::array<QComboBox*, MedlemPackingHouses> ComboPakkeri{};
};

class TMedlemEdit : public TBuiltEdit<TMedlemRecord> {
  Q_OBJECT
 public:
  TMedlemEdit(QWidget* Owner, TLinkView* SourceGrid, TdbView* Table, std::int16_t TableNo,
              const void* Record, const std::string& Caption);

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
  void UpdateEditState() override;
  void OKBtnClick(QObject* Sender = nullptr) override;
  // The save checks, on every save the user starts ("&Lagre", the close
  // box's keep-change answer, browsing): every box holds a value of its
  // kind, the member has a number where the user may give it, and a new
  // password has five characters.
  bool CanSave() override;

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;
  // The password, the login and the packing houses beside the bound rows.
  void AfterFill(const TMedlemRecord& Record) override;
  void AfterRead(TMedlemRecord& Record) override;

 private:
  // The rules of the login for the record shown, then every row's look.
  void ApplyRules();

  TMedlemEditRules rules_;
  bool sharesUnlocked_ = false;
  TMedlemRowRules rowRules_;

 public:
  // The panels, top to bottom and tab by tab.
  TMedlemNamePanel Names;
  TMedlemPlacePanel Place;
  TMedlemContactTab Contact;
  TMedlemProducerTab Producer;
  TMedlemSharesTab Shares;
  TMedlemTurnoverTab Turnover;
  TMedlemApprovalTab Approval;
  TMedlemMiscTab Misc;
  TMedlemDeliveryTab Delivery;
  TMedlemInvoiceTab Invoice;
  TMedlemAccountingTab Accounting;

 private:
  std::int32_t loadedNr_ = 0;
  bool closeLogin_ = false;   // "Fjern passord" was confirmed
  bool hasLogin_ = false;     // the member had an own login when shown
  // The packing houses in the boxes (entry 0 the own company), and per
  // slot the GLN chosen since the record was shown (-1: none chosen).
  std::vector<TPakkeri> pakkerier_;
  std::array<std::int64_t, MedlemPackingHouses> pakkeriChosen_{};
};
