#pragma once
// The delivery overview: the office's desk for the deliveries of a period,
// member, fruit and status, and a member's view of its own deliveries.
// From here fruit is announced ("Meld inn"), taken into and out of store,
// given a store position, sorted by hand, made into pallets, split,
// checked and corrected in mass.
//
// Opened by name ("TLeveringOversikt") with the screen arguments: P2 the
// member's record number (0: all), P3 the first and P4 the last day, Text
// the start text "flags|ignored|main group|sub group", and the menu's
// show/hide switches as options (see the constructor).

#include <QPointer>

#include <cstdint>
#include <string>
#include <vector>

#include "deliveries/desk/LeveringOversiktCalc.h"
#include "records/deliveries/LeveringRecord.h"
#include "ui/forms/udBForm.h"

class QComboBox;
class QGroupBox;
class QMenu;
class TFKLookup;
class TMyCheck;
class TMyDate;
class TMyEdit;
class TMyLabel;
class TMyRadio;
struct TScreenArgs;

class TLeveringOversikt : public TdBForm {
  Q_OBJECT
 public:
  // The tags of the overview's own buttons.
  enum : int {
    TagMeldInn = 2101, TagInnLager, TagSetLager, TagUtFraLager, TagDiv, TagSorter, TagPallets,
    TagKontroller, TagSetPakkeri, TagSetProdYear, TagVis, TagMerkelapp, TagSplitt, TagDel2,
  };

  // The switches of the screen arguments:
  //   HidePacked / HideInStore / HideAnnounced   the status boxes hidden,
  //   ShowPacked / ShowInStore / ShowAnnounced   shown (also for members);
  //   ShowPlan, PlanAtTop, ShowPlanTop=N        "Vis planlagt" shown (at
  //                                             the top, or N pixels down);
  //   ShowPackingStatus, ShowUnit, ShowRoute, ShowPickupPoint, ShowArea,
  //   ShowKgPerProducer, ShowSizeDistribution   those filters shown;
  //   HideDates, HideUpdate                     period and "Oppdater" hidden;
  //   MemberAll                                 the member box says all;
  //   MemberFields                              the member of P2 chosen
  //                                             with number and name;
  //   AnnounceLevel99                           "Meld inn" raised to level 99;
  //   PressAnnounce                             "Meld inn" clicked once shown;
  //   TopPanel=N                                the filter panel N high.
  TLeveringOversikt(QWidget* Owner, const TScreenArgs& Args);
  TLeveringOversikt(QWidget* Owner, TdbView* Table, std::int16_t ViewType,
                    std::int16_t OversiktNr, std::uint32_t RecMask, std::int32_t MemberFp,
                    std::int32_t FromDay, std::int32_t ToDay, const std::string& StartText,
                    const std::vector<std::string>& Options = {});

  // ---- filter controls ----
  TMyLabel* LFra;
  TMyDate* Date1;
  TMyLabel* LTil;
  TMyDate* Date2;
  TMyEdit* EMedlem;
  TMyBitBtn* BtnUpdate;
  TMyLabel* LSalgOrg;
  TFKLookup* FKSalgOrg;
  TFKLookup* FKHovedGruppe;
  TFKLookup* FKUnderGruppe;
  TMyLabel* LKvalitet;
  TFKLookup* FKKvalitet;
  TMyLabel* LEnhet;
  TFKLookup* FKEnhet;
  TMyCheck* CInnmeldt;
  TMyCheck* CInStore;
  TMyCheck* CPakka;
  TMyCheck* CPlan;
  TMyCheck* CSalgsOrgLev;
  TMyLabel* LPakking;
  QComboBox* CPakkeStatus;
  QComboBox* CType;
  TMyLabel* LProdYear;
  QComboBox* CProdYear;
  TMyLabel* LRute;
  TFKLookup* FKRute;
  TMyLabel* LHentePunkt;
  TFKLookup* FKHentePunkt;
  TMyLabel* LArea;
  TFKLookup* FKArea;
  TMyLabel* LPakkeri;
  QComboBox* ComboPakkeri;
  QGroupBox* GFordeling;
  TMyEdit* EFordeling;
  TMyRadio* ROver;
  TMyRadio* RUnder;
  TMyLabel* LPrintKg;
  TMyLabel* LKgProd;
  TMyLabel* LSorted;

  // ---- buttons (null when not made) ----
  TMyBitBtn* BtnMeldInnFrukt = nullptr;
  TMyBitBtn* BtInnLager = nullptr;
  TMyBitBtn* BtnSetLager = nullptr;
  TMyBitBtn* BtUtFraLager = nullptr;
  TMyBitBtn* BtnDiv = nullptr;
  TMyBitBtn* BtnSorter = nullptr;
  TMyBitBtn* BtnPallets = nullptr;
  TMyBitBtn* BtnKontroller = nullptr;
  TMyBitBtn* BtnSetPakkeriGLN = nullptr;
  TMyBitBtn* BtnSetProdYear = nullptr;
  TMyBitBtn* BtnVis = nullptr;
  TMyBitBtn* BtnPrintMerkelapper = nullptr;
  TMyBitBtn* BtnSplitt = nullptr;
  TMyBitBtn* BtnDel2 = nullptr;
  // The last pop-up of "Vis ..." and "Verktøy" (for tests).
  QPointer<QMenu> LastMenu;

  // ---- state ----
  std::int32_t MedlemFp() const { return memberFp_; }
  std::int32_t MedlemNr() const { return memberNo_; }
  const std::string& MedlemNavn() const { return memberName_; }
  std::int16_t ViewNo() const { return viewNo_; }
  std::int64_t PakkeriGln() const { return gln_; }
  // The delivery "Meld inn" last opened in the edit form, as it opened.
  TLeveringRecord LastNewDelivery{};
  // 1: a delivery added here is stamped as received into store now.
  std::uint8_t RegisterIntoStore = 1;

  // The member filter: record number, number, name and sales organisation;
  // 0 clears it. Refreshes.
  void SetMember(std::int32_t Fp, std::int32_t Number, const std::string& Name,
                 const std::string& SalesOrg);
  // The filter state of the controls and its text.
  TLevFilter Filter() const;
  // The view number adjusted and the list requested.
  void RefreshList();
  // The sums under the list by column title.
  void UpdateSums();

  // The actions of the buttons.
  void DoAdd() override;
  void IntoStore();
  void OutOfStore();
  void SetStorePosition();
  void ManualSorting();
  void MakePallets();
  void ShowMenu();
  void ToolsMenu();
  void SetProdYear();
  void SetPackingHouse();
  void DeleteMarked();
  void Split();
  void ControlKg();
  void PrintLabels();
  // After the make-pallets form closed: KasserToDo the crates left.
  void PalletsMade(std::int32_t Fp, double KasserToDo, bool TakeIntoStore);

  void ChangeView(std::int32_t OversiktNr) override;
  void Create2(std::int16_t ViewType, std::int16_t OversiktNr, std::uint32_t RecMask,
               std::int32_t L1, std::int32_t L2, std::int32_t L3,
               const std::string& AStr) override;
  void FormMessage(TViewButtonMsg& Msg) override;
  void FormShow() override;
  // Whatever changed the lines (a refresh, a saved delivery's line), the
  // sums follow.
  void ListChanged() override;

 private:
  void BuildControls();
  void BuildButtons();
  void ApplyLogin();
  void ApplyStartText(const std::string& Text);
  void ApplyCaptions();
  void ApplyOptions(const std::vector<std::string>& Options);
  void ParamChanged();
  void EMedlemClick();
  void ComboPakkeriDropDown();
  void ComboPakkeriChange(int Index);
  void ScreenButton(TMyBitBtn* Button, const char* Screen);
  std::string Code(const TFKLookup* L) const;
  std::int16_t MemberDeliveredView() const;

  std::int16_t viewNo_ = 1;
  std::int32_t memberFp_ = 0;
  std::int32_t memberNo_ = 0;
  std::string memberName_;
  std::string memberSalesOrg_;
  std::int64_t gln_ = 0;
  bool building_ = true;
  bool pressAnnounce_ = false;
  bool pakkeriFilled_ = false;
  bool memberAll_ = false;
  int startPack_ = 0;
  int topPanel_ = 0;
  std::vector<std::string> options_;
};

// Registers the overview as the delivery table's overview and as the
// screen "TLeveringOversikt", and the desk's forms for the layout check.
void RegisterDeliveryDeskScreens();
void RegisterDeliveryDeskFormsForLayout();
