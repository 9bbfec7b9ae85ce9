#pragma once
// Choosing one item for other screens, and the items of one main order:
//
//   TVareSearch               a modal item picker over the item table with
//                             filters for sales organisation, main group
//                             and sub group and a search box that pulls the
//                             matching lines to the top; "Velg" gives the
//                             chosen item, "Fjern valg" (offered when an item
//                             was pre-selected) gives none (-1)
//   TVareHovedOrdreOversikt   the item overview of one main order (the main
//                             window's main-order buttons open it)
//
// The caller creates a search, shows it modally, reads the result and frees
// it; TVareSearch::Execute does all of that.

#include <cstdint>
#include <string>

#include "records/products/VareRecord.h"
#include "ui/forms/Pickers.h"

class TFKLookup;
class TMyBitBtn;
class TMyEdit;
class TMyLabel;
struct TViewButtonMsg;
class TdbView;
struct TScreenArgs;

// The parts of a search's filter text "sales org|main group|sub group".
struct TVareSearchFilter {
  std::string SalgsOrg, HovedGruppe, UnderGruppe;
};
TVareSearchFilter ParseVareSearchFilter(const std::string& Text);

// The record mask and view number of the search's list for the current
// login: no internal and no deactivated items for members (655361), no
// deactivated items for others (524289); view 1005 for a producer member
// whose prices are hidden, 1004 for another producer member, 1007 otherwise.
std::uint32_t VareSearchRecMask();
std::int16_t VareSearchViewNo();
// The list request's filter text: "||" + sales org + "|" + main group + "|"
// + sub group.
std::string VareSearchRequestText(const TVareSearchFilter& Filter);

class TVareSearch : public TdbSelectForm {
  Q_OBJECT
 public:
  // The modal result of "Fjern valg".
  static constexpr std::int32_t RemoveResult = 3;  // mrAbort

  // Filter: "sales org|main group|sub group" (each may be empty); PresetFp:
  // the item to pre-select (0: none); Param3 the third view parameter.
  TVareSearch(QWidget* Owner, TdbView* Table, const std::string& Filter, std::int32_t PresetFp,
              std::int32_t Param3 = 0);

  TMyLabel* LSalgsOrg;
  TFKLookup* ESalgsOrg;      // "SS"
  TMyLabel* LHovedGruppe;
  TFKLookup* EHovedGruppe;   // "V1"
  TMyLabel* LUnderGruppe;
  TFKLookup* EUnderGruppe;   // "V2" of the main group

  // The chosen item's record number: the pre-selected one until "Velg",
  // -1 after "Fjern valg".
  std::int32_t ChosenRecNo() const { return chosenRecNo_; }

  // Shows a search modally. The result: mrOk (RecNo the chosen item),
  // RemoveResult (RecNo -1) or mrCancel (RecNo unchanged).
  static std::int32_t Execute(QWidget* Owner, const std::string& Filter, std::int32_t& RecNo,
                              std::int32_t Param3 = 0);

  // The list asked for again with the filters' values; the search text is
  // applied again after it.
  void RefreshList();

  void BtnVelgClick();
  void BtnFjernClick();
  void FormShow() override;
  void ListClicked(std::int32_t LineNr, std::int32_t Fp) override;
  void ListDoubleClicked(std::int32_t LineNr, std::int32_t Fp) override;

 private:
  void SetSearchCaption(const std::string& SalgsOrg);
  std::int32_t chosenRecNo_ = 0;
  std::int32_t presetFp_ = 0;
};

// The sheet of one main order (a campaign): the items of one main-order
// code with, per item, how many the chosen member has ordered. Typing a
// number in the "Antall" column creates, changes or deletes that member's
// order of the item at once. Text is "code|name"; Day the delivery day of
// new orders (today when 1 or less). A member's login sees the sheet of its
// own member only.
class TVareHovedOrdreOversikt : public TdBForm {
  Q_OBJECT
 public:
  TVareHovedOrdreOversikt(QWidget* Owner, TdbView* Table, std::int16_t OversiktNr,
                          std::uint32_t RecMask, const std::string& Text, std::int32_t Day);
  // The overview of the screen "TVareHovedOrdreOversikt": the table, view
  // number, record mask and text of the arguments, P4 the day. The registry
  // applies the standard options (ScreenRegistry.h).
  TVareHovedOrdreOversikt(QWidget* Owner, const TScreenArgs& Args);

  const std::string& Code() const { return code_; }
  std::int32_t DeliveryDay() const { return day_; }
  std::int32_t MemberFp() const { return memberFp_; }

  // Shows the member (0: all members) and fills the sheet again.
  void SetMember(std::int32_t MedlemFp);
  // Fills the sheet: the items, the member's ordered counts, the amounts
  // and the sum.
  void RefreshSheet();

  TMyEdit* EMedlem = nullptr;
  TMyLabel* LMedlem = nullptr;
  TMyBitBtn* BtnFindMedlem = nullptr;
  TMyBitBtn* BtnAlle = nullptr;
  TMyLabel* LSum = nullptr;
  TMyLabel* LHint = nullptr;
  TMyBitBtn* BtnBestill = nullptr;
  TMyBitBtn* BtnSettProsent = nullptr;
  TMyBitBtn* BtnShowOrdes = nullptr;

 public slots:
  void BtnFindMedlemClick();
  void BtnAlleClick();
  void BtnSettProsentClick();
  // Starts a purchase order to the supplier of the marked items (the
  // ordered ones when none is marked).
  void BtnBestillClick();
  // The undelivered orders of the one marked item in this main order.
  QWidget* BtnShowOrdesClick();

 protected:
  void ListChanged() override;
  void FormMessage(TViewButtonMsg& Msg) override;

 private:
  // Leaving an edited "Antall" cell: the member's order of the line's item
  // follows the typed count. False keeps the typed text in the cell.
  bool ViewEditCellExit(std::int32_t LineNr, const std::string& Old, std::string& Text);
  // The member's ordered counts, the amounts and the sum on the lines (the
  // counts editable while a member is chosen).
  void FillCounts();
  void ShowSum();
  void ShowMemberCaption();

  static constexpr int TagBestill = 2001;
  static constexpr int TagSettProsent = 2002;
  static constexpr int TagShowOrdes = 2003;

  std::string code_;
  std::int16_t ovNr_ = VareView::MainOrderSheet;
  std::uint32_t mask_ = VareView::MainOrderSheetMask;
  std::int32_t day_ = 0;
  std::int32_t memberFp_ = 0;
  bool built_ = false;
};

// The filter text of the item lists that selects one main order.
std::string VareMainOrderRequestText(const std::string& Code);
