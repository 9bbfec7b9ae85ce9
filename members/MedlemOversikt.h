#pragma once
// TMedlemOversikt: the overview of members and customers, with its filters
// (type, sales organisation, area, fruit main group, standard/ecological,
// deactivated members), its buttons and the "Diverse" tools that change
// many members at once, combine members and export them as XML.
//
// A member's own login sees producers only and no tools; the server shows
// such a login no other member than its own.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "records/members/MedlemRecord.h"
#include "ui/forms/udBForm.h"

class QComboBox;
class QMenu;
class TFKLookup;
class TdBMedlem;
struct TScreenArgs;

// The filter text of the member lists: flags ("I" deactivated members
// included, then "F" standard or "E" ecological), "|", type, "|", sales
// organisation, "|", area, "|", main group.
std::string MedlemFilterText(bool IncludeDeactivated, int ShowType, const std::string& Type,
                             const std::string& SalesOrg, const std::string& Area,
                             const std::string& MainGroup);

// What a combine did.
struct TMedlemCombineResult {
  std::int32_t Merged = 0;       // members combined into the kept one and deleted
  std::int32_t SubRecords = 0;   // sub-records moved (a failed combine adds -1)
  std::vector<std::int32_t> DeletedFps;
  bool KeptSaved = false;
  std::string KeptLine;          // the kept member's new line in the view
};
// Combines each of Others into Keep: the server moves its sub-records; only
// when that succeeded is the member deleted and its name added to the kept
// member's remark ("Slått sammen fra ..."), which is saved in view ViewNo.
TMedlemCombineResult CombineMembers(TdBMedlem& Table, std::int32_t KeepFp,
                                    const std::vector<std::int32_t>& Others,
                                    std::int16_t ViewNo);

class TMedlemOversikt : public TdBForm {
  Q_OBJECT
 public:
  TMedlemOversikt(QWidget* Owner, TdbView* Table, std::int16_t ViewType, std::int16_t OversiktNr,
                  std::uint32_t RecMask, std::int32_t L1, std::int32_t L2, std::int32_t L3,
                  const std::string& AStr);
  // The overview of the screen "TMedlemOversikt": the table and view values
  // of the arguments (view 1 when none is given). The registry applies the
  // standard options (ScreenRegistry.h).
  TMedlemOversikt(QWidget* Owner, const TScreenArgs& Args);

  TFKLookup* FKType;
  TFKLookup* FKSalgOrg;
  TFKLookup* FKArea;
  TFKLookup* FKHovedGruppe;
  QComboBox* ComboShowType;  // ALT, STANDARD, ØKOLOGISK
  TMyCheck* CVisInAktive;
  TMyEdit* EText;
  TMyBitBtn* BtnEmail;             // "Send E-Post"
  TMyBitBtn* BtnNewOrders;         // "Bestillinger"
  TMyBitBtn* BtnOldOrders;         // "Leverte varer"
  TMyBitBtn* BtnDiv;               // "Diverse"
  TMyBitBtn* BtnFelter;            // "Plantefelt"
  TMyBitBtn* BtnSproyt;            // "Sprøyting"
  TMyBitBtn* BtnSendSMS;           // "Send SMS"
  TMyBitBtn* BtnSortering;         // "Sorteringer"
  TMyBitBtn* BtnInnmeldingMedlem;  // "Innmelding"
  QMenu* DivMenu;

  // The access areas that enable the member buttons.
  static constexpr int AccessOrders = 7;        // "Varebestilling - ..."
  static constexpr int AccessFields = 8;        // "Felt - Felter, ..."
  static constexpr int AccessAnnouncements = 3; // "Innmeldinger"
  static constexpr int AccessSorting = 15;      // "Sortering 2 - ..."
  static constexpr int AccessSprayingSetup = 10;  // "Oppsett plantevernmidler"

  // The filter text the controls give now.
  std::string CurrentFilterText() const;
  // The view request with the current filters.
  void RefreshList();

  // ---- mass actions over the marked lines ----
  // Each marked member read with lock, changed by Change (false: leave it),
  // saved in the grid's view and its line replaced; a member that cannot be
  // locked is skipped. The number of members saved.
  int ChangeMarked(const std::function<bool(TMedlemRecord&)>& Change);
  int SetArea(const std::string& Code);
  int SetType(const std::string& Code);
  int SetSalesOrg(const std::string& Code);
  int SetRoute(const std::string& Route, const std::string& PickupPoint);
  // The questions of the "Diverse" menu; an answer that is not a number
  // changes nothing.
  void SetMunicipality();
  void SetOnlineDiscount();
  void SetOfflineDiscount();
  void SetPaymentDays();
  void ZeroGdprDate();
  void OpenCombine();
  void OpenExport();
  // The record numbers of the marked lines, in grid order.
  std::vector<std::int32_t> MarkedFps() const;

  // ---- the buttons of one member ----
  // The screens these open belong to other modules and are opened by name
  // (ui/forms/ScreenRegistry.h) with the view values of the overview they
  // stand for. What the opened overview is told beyond the view values
  // goes in TScreenArgs::Options as "Key=value" switches:
  //   MemberNo=<member number>      MemberFp=<record number>
  //   MemberLastName=<last name>    MemberFirstName=<first name>
  //   MemberName=<last first>       (spraying: the member's name)
  //   MemberField=<no last first>   (spraying: what its member field shows)
  //   MemberRoute=<route code>      MemberDiscount=<discount %, 2 decimals>
  // "Bestillinger" (Delivered false) and "Leverte varer" (true): the order
  // overview of the member.
  QWidget* ShowOrders(bool Delivered);
  QWidget* ShowSpraying();
  QWidget* ShowSortings();
  // "Plantefelt" and "Innmelding": the main window's commands for the
  // member (members/MemberCommands.h).
  void ShowFields();
  void ShowAnnouncement();
  // "Send SMS": TdBMedlem::SmsMarkedMembers for the grid.
  void SendSms();

  // ---- "Diverse" tools ----
  // The user log of the current member's own user.
  QWidget* ShowLogin();
  // The marked members' customer data as a file for the accounting system;
  // the path written, empty when nothing was written.
  std::string TransferToAccounting();
  // The dialog TMedlemAutojusterAvling, then the adjustment of each marked
  // member; false when cancelled or refused.
  bool AutoAdjustYield();

  // ---- TdBForm ----
  void ListDoubleClicked(std::int32_t LineNr, std::int32_t Fp) override;
  void FormShow() override;

 private:
  void BuildFilters();
  void BuildButtons();
  void BuildDivMenu();
  void FiltersChanged();
  // Which buttons the login kind shows.
  void ShowButtonsForLogin();
  // The member of the one marked line (the grid's notice unless exactly
  // one line is marked); false when there is none or it cannot be read.
  bool OneMarkedMember(TMedlemRecord& Member, std::int32_t& Fp);
  // Asks one value for the marked members (a chooser of one code category).
  void ChooseCode(const std::string& Category, const std::function<int(const std::string&)>& Set);
  std::int16_t viewType_;
  bool building_ = true;
};
