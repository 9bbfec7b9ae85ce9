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

#include "ui/forms/Pickers.h"

class TFKLookup;
class TMyLabel;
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

// The item overview of one main order: view type 1002 with the main order's
// code as the list's main-order filter. Text is "code|name" (the caption
// shows the name); Day the main order's delivery day (shown in the caption
// when above 0).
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

 private:
  std::string code_;
};

// The filter text of the item lists that selects one main order.
std::string VareMainOrderRequestText(const std::string& Code);
