#pragma once
// The member table: growers, customers and mixed parties.
//
// The main form creates one object of each class at the first login, adds
// it to the table list and binds it to its server table; the global
// reference below then points to it (null until then).
//
// Every screen reads and writes members only through this object. Besides
// the record operations of TdbView it offers the member lookups and server
// functions of the member table (each returns false, -1 or empty outputs
// when the request fails), the name and address rules of invoices, waybills
// and labels, the workstation's default fruit main group, and the member
// card printout.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/entity/FormMakerSlots.h"
#include "foundation/entity/dBView.h"
#include "foundation/lib/HookSlot.h"
#include "records/members/MedlemRecord.h"

class QWidget;
class TLinkView;
class TView;

// The members (growers and customers) of table "Medlem". The member edit
// form (TMedlemEdit) and the member overview (TMedlemOversikt) come from
// RegisterMembers (MemberScreens.h).
class TdBMedlem : public TTableForms<TdBMedlem, "TdBMedlem"> {
 public:
  // The server functions and views of the member table are MedlemFn and
  // MedlemView (records/members/MedlemRecord.h).

  // The access area "Endre medlemmer" (edit members).
  static constexpr int AccessEditMembers = 19;

  explicit TdBMedlem(TEntityWindow* Owner = nullptr);

  // ---- the member forms ------------------------------------------------------
  // ---- TdbView -------------------------------------------------------------

  // Last name, a blank and first name (MedlemName).
  void GetRecordText(const void* Record, std::string& Text) override;
  // Title: first name, a blank and last name; body: the postal address.
  bool GetLabelTexts(const void* Record, std::string& Title, std::string& Body) override;
  // A member's own login, or a user with the right "Endre medlemmer".
  bool CanEdit(TRecordEditForm* EditForm, TLinkView* View, const void* Record,
               std::string& Reason) override;
  // The member card.
  bool PrintRecord(TEntityWindow* Form, TEntityPrint* Print, const void* Record,
                   bool IncludeText) override;

  // ---- lookups and server functions -----------------------------------------

  // The member with this number into Buffer (MedlemRecordSize bytes); true
  // when one was found. Flag is sent as Int2 (1 or 0).
  bool GetMedlemByNr(std::int32_t MedlemsNr, bool Flag, void* Buffer);
  // The record number of the member with this number; false at once for a
  // number <= 0.
  bool FindMedlemFpByNr(std::int32_t MedlemsNr, std::int32_t& Fp);
  // The user record number of the member's own login; true when above 0.
  bool GetUserNoOfMedlem(std::int32_t Fp, std::int32_t& UserNo);
  // Two name texts of the member with this number (the server's choice).
  bool GetNamesByNr(std::int32_t MedlemsNr, std::string& Text1, std::string& Text2);
  // The record number of the member with this name text.
  bool FindFpByName(const std::string& Name, std::int32_t& Fp);
  // The member with this GLN (decimal text) into Buffer; false for a blank
  // text or when none has it.
  bool GetMedlemByGLNText(const std::string& GlnText, void* Buffer);
  // Buffer cleared; then, for a GLN above 0, GetMedlemByGLNText.
  bool GetMedlemByGLN(std::int64_t Gln, void* Buffer);
  // The country names the server offers, one a line; empty on failure.
  std::string GetCountryList();
  // The number of logins of the member's own user in a period (day numbers).
  bool CountLogins(std::int32_t Fp, std::int32_t FromDay, std::int32_t ToDay,
                   std::int32_t& Count);
  // Moves the sub-records of Source to Target; the number moved, -1 when the
  // request failed.
  std::int32_t CombineInto(std::int32_t TargetFp, std::int32_t SourceFp);
  // The expected-yield adjustment of one member (Mode 0 new average, 1 back
  // up, 2 restore). Both outputs 0 on failure.
  void AutoAdjustYield(std::int32_t Fp, std::int32_t Mode, std::int32_t Day,
                       std::int32_t YearFrom, std::int32_t YearTo, const std::string& MainGroup,
                       bool Update, std::int32_t& FieldsChanged, double& KgPerYear);
  // The data cleaning: outputs unchanged on failure.
  bool CleanMemberData(const std::string& Text, bool Flag, std::string& Report,
                       std::int32_t& Errors);
  // A sprayer of the member (1-3): tank volume, pressure in whole bar and
  // litres per minute with all open / one closed / two closed.
  bool GetSprayerData(std::int32_t Fp, std::int32_t Sprayer, std::int32_t& TankVolume,
                      std::int32_t& Pressure, double& AllOpen, double& OneClosed,
                      double& TwoClosed);
  bool GetSprayerNames(std::int32_t Fp, std::string& Name1, std::string& Name2,
                       std::string& Name3);

  // ---- mail and text messages to members ---------------------------------------

  // The e-mail fields of the members (record numbers) as blind-copy
  // recipients of one mail, subject "Fra " and the company name, shown in
  // the mail program for editing; "no addresses found" when none has one.
  void EmailMembersOfList(QWidget* Owner, const std::vector<std::int32_t>& Fps);
  // The mobile numbers of the members of the grid's marked lines (with the
  // line number and the first and last name) into the SMS dialog, shown
  // modally; a sent message is logged in the message table when it exists.
  // Without a valid number the user is told so.
  void SmsMarkedMembers(QWidget* Form, TView* View);

  // ---- selection ------------------------------------------------------------

  // The member search dialog (installed by RegisterMembers): opens modally
  // with Filter ("P": producers only), view number MedlemView::SearchDialog
  // and the view parameter; the chosen member's record number, 0 when
  // cancelled.
  using TSelector = THookSlot<std::int32_t(TEntityWindow* Owner, const std::string& Filter,
                                           std::int16_t ViewNo, std::int32_t Param)>;
  static TSelector& Selector();
  // Buffer initialised; the search dialog; on OK the chosen member read into
  // Buffer (GetRecord's result). False when cancelled or no dialog exists.
  bool SelectMedlem(TEntityWindow* Owner, bool ProducersOnly, void* Buffer,
                    std::int32_t ViewParam);

  // ---- names and addresses (see MedlemCalc.h) --------------------------------

  static std::string GetInvoiceName(const TMedlemRecord& Medlem);
  static std::string GetInvoiceAddress(const TMedlemRecord& Medlem);
  static std::string GetDeliveryName(const TMedlemRecord& Medlem);
  static std::string GetDeliveryAddress(const TMedlemRecord& Medlem);
  static std::string AddressStreet(const std::string& Address);
  static std::string AddressPostcode(const std::string& Address);
  static std::string AddressPlace(const std::string& Address);

  // ---- the workstation's default fruit main group -----------------------------

  // "CONFIG\DefaultHovedGruppe.CFG" read once per run (its whole text,
  // trimmed, at most 30 characters); "EPLE" when it cannot be read.
  std::string GetDefaultHovedGruppe();
  void LoadDefaultHovedGruppe();
  // A code that is not blank and not the current default (by the code
  // table's comparison) becomes the default and the file's whole text.
  void SetDefaultHovedGruppe(const std::string& Code);

  // ---- yield-adjustment parameters, kept for the run ---------------------------

  std::int32_t YieldYearFrom;  // the current year - 3
  std::int32_t YieldYearTo;    // the current year - 1
  std::int32_t YieldDay;       // today - 90

  // ---- production plan, packing houses, quality sheet, share password -------
  // (MedlemProdPlan.cpp and MedlemKsl.cpp)

  // The size of a production-plan block.
  static constexpr std::int32_t ProdPlanBlockSize = sizeof(TMedlemProdPlanBlock);

  // A production-plan block (Kind 1 "C", 2 "E"; the L and S flags add their
  // letters). Block gets ProdPlanBlockSize bytes, cleared first. False
  // without a request for a record number <= 0.
  bool GetProdPlanBlock(std::int32_t Fp, std::int32_t Value1, std::int32_t Value2,
                        const std::string& Text1, const std::string& Text2, void* Block,
                        bool LFlag, bool SFlag, std::int32_t Kind);
  // The producer of a production plan; true when the record number is above 0.
  bool FindProdPlanProducer(std::int32_t Value1, std::int32_t Value2, std::int32_t& Fp,
                            std::string& Text1, std::string& Text2);
  // The year a production agreement opened today is for: this year, or the
  // next after 1 August.
  static std::int32_t ProdPlanYear(std::int32_t Today);
  // Opens the production agreement of the member for ProdPlanYear(today)
  // (screen "TZadoProdPlanlegging", P2 the member's record number, P3 the
  // year), 20 px right of and 120 px below Owner. False when it could not be
  // opened.
  bool OpenProdPlan(TEntityWindow* Owner, std::int32_t MedlemFp);
  // The packing-house GLN of a sub-packer login while the sub-packer switch
  // is on; 0 otherwise. As decimal text.
  static std::int64_t GetOwnPakkeriGLN();
  static std::string GetOwnPakkeriGLNText();
  // True when Answer is the share-editing password (false when none is set
  // or the request fails). The answer is sent once and never kept.
  bool CheckSharePassword(const std::string& Answer);
  // Sets the share-editing password (an empty one clears it); false when the
  // server refuses (administrators only). Reason gets the server's text.
  bool SetSharePassword(const std::string& Password, std::string& Reason);

  // The quality-documentation sheet of a delivery (its record number), in
  // the preview window. False when nothing was printed.
  bool PrintKslDelivery(std::int32_t DeliveryFp);

  // ---- the login's own member ------------------------------------------------

  // Called after a member saved its own record from the edit form, with the
  // stored record (the main window keeps the login's copy up to date).
  static THookSlot<void(const TMedlemRecord&)>& OwnRecordSaved();

 private:
  std::string defaultHovedGruppe_;
  bool defaultLoaded_ = false;
};

// The program's table objects.
extern TdBMedlem* dBMedlem;

// Whether the logged-in account is a member's own login, and which member.
bool IsMemberLogin();
std::int32_t OwnMemberFp();
std::int32_t OwnMemberNo();
