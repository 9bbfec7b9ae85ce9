#pragma once
// TFeltOversikt: the fields of one grower, or of all growers, with filters
// by fruit kind, variety, sales organisation (or area), the day the list is
// valid for and the crop use; a sum line "trees / area mål"; the tools
// "Godkjenn" (the expected crops confirmed today) and "Diverse" (another
// grower, the XML export, another main group and variety on the marked
// fields).
//
// A member's own login sees only its own fields; the grower box is then
// fixed to that member.

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/lib/HookSlot.h"

#include "records/members/MedlemRecord.h"
#include "ui/forms/udBForm.h"

class QMenu;
class TFKLookup;
class TMyCheck;
class TMyDate;
class TMyEdit;
class TMyLabel;
struct TScreenArgs;

// The filter text of the field list: the flags ("E" organic only, "K"
// consumption, "I" industry, "N" not harvested this year, "L" the fields
// finished last year, "X" member errors ignored), then "|" main group "|"
// variety "||" sales organisation "|" area.
struct TFeltFilter {
  bool Organic = false;
  bool Consumption = false;
  bool Industry = false;
  bool NotHarvested = false;
  bool LastYear = false;
  bool IgnoreMemberError = false;
  std::string Main, Sub, SalesOrg, Area;
  std::string Text() const;
};

// The sum label's text for the list: the sum of the column titled
// "¦Antall¦Trees¦Antal¦¦", a blank, the plant word, " / ", the sum of the
// column titled "¦Areal¦Area¦¦" with 1 decimal and " mål". Empty when the
// list lacks either column.
std::string FeltSumText(const TView& View, const std::string& PlantWord);

class TFeltOversikt : public TdBForm {
  Q_OBJECT
 public:
  // The button messages of the overview.
  static constexpr int TagVisSproyt = 2001;
  static constexpr int TagShowTeig = 2002;
  static constexpr int TagShowAllTeiger = 2003;
  static constexpr int TagGodkjenn = 2004;
  static constexpr int TagDiv = 2005;

  // ViewType 1002 (the fields) or 1010 (the fertiliser list); N1 as the
  // list takes it; N2 the grower's member record number (0: all). Options
  // as the menu map names them: "HideSumLabel", "HideMemberError",
  // "HideLastYear".
  TFeltOversikt(QWidget* Owner, TdbView* Table, std::int16_t ViewType, std::int16_t OversiktNr,
                std::uint32_t N1, std::int32_t N2, std::int32_t N3, std::int32_t N4,
                const std::string& AStr, const std::vector<std::string>& Options = {});
  TFeltOversikt(QWidget* Owner, const TScreenArgs& Args);

  TMyEdit* EMedlem;
  TFKLookup* FKHovedGruppe;
  TFKLookup* FKUndergruppe;
  TMyLabel* LSalgOrg;
  TFKLookup* FKSalgOrg;
  TMyLabel* LArea;
  TFKLookup* FKArea;
  TMyDate* DDate;
  TMyCheck* CEcological;
  TMyCheck* CKonsum;
  TMyCheck* CIndustri;
  TMyCheck* CNotHarvested;
  TMyCheck* CShowAllLastYear;
  TMyCheck* CIgnoreMedlemError;
  TMyLabel* LSum;
  TMyBitBtn* BtnUpdate;
  TMyBitBtn* BtnVisSproyt;
  TMyBitBtn* BtnShowTeig;
  TMyBitBtn* BtnShowAllTeiger;
  TMyBitBtn* BtnGodkjenn;
  TMyBitBtn* BtnDiv;
  QMenu* DivMenu;

  // The chosen grower (cleared: all growers).
  const TMedlemRecord& Medlem() const { return medlem_; }
  std::int32_t MedlemFp() const { return medlem_.Header.RecNo; }
  const std::string& PlantWord() const { return plantWord_; }
  std::int32_t ListDay() const { return listDay_; }

  // The filter the controls give now.
  TFeltFilter CurrentFilter() const;
  void SetCaptions();
  void Reload();
  void ShowSums();
  // Another grower (Fp 0: all growers): captions and list renewed.
  void SetMedlem(std::int32_t Fp);
  // The grower box clicked: the member search.
  void EMedlemClick();
  // A group, sales organisation or tick changed: the plant word from the
  // fruit kind, then the list.
  void GroupsChanged();
  // The ticks of the crop use exclude each other.
  void CNotHarvestedClick();
  void CKonsumOrIndustriClick();

  // "Vis behandling", "Vis teig", "Vis alle teiger": the window opened, or
  // null.
  QWidget* ShowSpraying();
  QWidget* ShowTeig();
  QWidget* ShowAllTeiger();
  // "Godkjenn": asks, then stamps today on the marked fields; the number
  // stamped.
  std::int32_t Godkjenn();
  // The "Diverse" tools.
  void BtnByttProdusentClick();
  std::int32_t ExportFields();
  void SetGroups();

  // ---- TdBForm ----
  void FormMessage(TViewButtonMsg& Msg) override;
  std::string FilterText() override;
  void ListChanged() override;
  void InitNewRecordForm(void* Record) override;

 private:
  void BuildFilters();
  void BuildButtons();
  void ReadPlantWord();
  TMedlemRecord medlem_{};
  std::string plantWord_;
  std::int32_t listDay_ = 0;
  std::int16_t viewType_;
  std::int16_t viewNo_;
  std::uint32_t n1_;
  bool hideSum_ = false;
  bool building_ = true;
};

// Whether the logged-in user is the installation's special user (the
// "Bytt produsent" tool). Set by the main window; false until then.
THookSlot<bool()>& FeltSpecialUser();
// Whether the harvest-picking module is switched on (the area chooser takes
// the place of the sales organisation). Set by the main window; false until
// then.
THookSlot<bool()>& FeltHarvestPickingOn();
