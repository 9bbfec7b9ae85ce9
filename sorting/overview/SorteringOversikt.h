#pragma once
// TSorteringOversikt: the sortings of a period, filtered by grower, main
// and sub group, sales organisation, machine, organic deliveries and
// packing house, with the class sums of the listed lines. From it the
// office opens sortings, approves them, sends SMS to the growers, corrects
// them, combines several sortings of one grower into one and runs the
// batch changes of the tools menu.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "sorting/overview/SorteringOversiktCalc.h"
#include "ui/forms/udBForm.h"

class QComboBox;
class QMenu;
class QAction;
class TFKLookup;
class TMyCheck;
class TMyDate;
class TMyEdit;
class TMyLabel;
struct TScreenArgs;
struct TSorteringRecord;

class TSorteringOversikt : public TdBForm {
  Q_OBJECT
 public:
  // ViewType and OversiktNr the list; Filter the filter text (flags "|"
  // sales org "|" main "|" sub "|" machine "|" GLN); MemberFp the grower
  // (below 2: all; for the list of one delivery, the delivery); FromDay and
  // ToDay the period (0: the default period); Param a further list value.
  TSorteringOversikt(QWidget* Owner, TdbView* Table, std::int16_t ViewType,
                     std::int16_t OversiktNr, const std::string& Filter, std::int32_t MemberFp,
                     std::int32_t FromDay, std::int32_t ToDay, std::int32_t Param = 0,
                     const std::string& Caption = "");
  // The screen's arguments: P2 the grower, P3 and P4 the period, Text the
  // filter, Caption a caption of its own.
  TSorteringOversikt(QWidget* Owner, const TScreenArgs& Args);

  // ---- controls ----
  TMyEdit* EMedlem;
  TMyDate* Date1;
  TMyDate* Date2;
  TFKLookup* FKHovedGruppe;
  TFKLookup* FKUnderGruppe;
  TFKLookup* FKSalgsOrg;
  TFKLookup* FKMaskin;
  TMyCheck* COkologisk;
  TMyCheck* CLevSalgsOrg;
  TMyLabel* LPakkeri;
  QComboBox* ComboPakkeri;
  TMyLabel* LMaskin;
  TMyLabel* LStd1;
  TMyLabel* LStd2;
  TMyLabel* LUtkast;
  TMyLabel* LSortert;
  TMyBitBtn* BtnGodkjenn = nullptr;
  TMyBitBtn* BtnSMS = nullptr;
  TMyBitBtn* BtnKorriger = nullptr;
  TMyBitBtn* BtnSlaSammen = nullptr;
  TMyBitBtn* BtnVisLevering = nullptr;
  TMyBitBtn* BtnVerktoy = nullptr;
  TMyBitBtn* BtnSammendrag = nullptr;
  TMyBitBtn* BtnOppdater = nullptr;
  QMenu* ToolsMenu;
  QAction* ActBytPrisgruppe;
  QAction* ActBytSalgsOrg;
  QAction* ActSlaSammen;
  QAction* ActOvervekt;
  QAction* ActGrupper;
  QAction* ActPakkeri;

  // ---- state ----
  std::int32_t MemberFp() const { return memberFp_; }
  std::int64_t PakkeriGln() const { return gln_; }
  std::string ListFilter() const;
  std::string MainGroup() const;

  // ---- actions ----
  void RefreshList();
  void UpdateSums();
  void SetMember(std::int32_t MemberFp);
  void EMedlemClick();
  void ComboPakkeriDropDown();
  void ComboPakkeriChange(int Index);
  void BtnGodkjennClick();
  void BtnSMSClick();
  void BtnKorrigerClick();
  void BtnVisLeveringClick();
  void BtnSammendragClick();
  void ShowToolsMenu();
  void ReplacePriceGroup();
  void ReplaceSalesOrg();
  void SetOverweight();
  void ReplaceGroups();
  void SetPakkeri();
  // Combines the selected sortings of one grower into the one started
  // last; true when they were combined.
  bool CombineSelected();

  void FormMessage(TViewButtonMsg& Msg) override;
  void ListChanged() override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  void BuildControls();
  void ApplyLogin();
  void SetCaptions();
  // Reads, locks, changes and saves each selected sorting; settled ones are
  // skipped below the settled level. Returns the number saved and tells
  // what was skipped.
  int ChangeSelected(const std::function<bool(TSorteringRecord&)>& Change);

  std::int16_t viewType_;
  std::int16_t viewNo_;
  std::int32_t memberFp_ = 0;
  std::int32_t param_ = 0;
  std::int64_t gln_ = 0;
  std::string caption_;
  std::string memberText_;
  bool byDelivery_ = false;
  bool building_ = true;
  bool pakkeriFilled_ = false;
};

// The default period of the sorting screens: the calendar year of Today
// (day numbers).
void SortingDefaultPeriod(std::int32_t Today, std::int32_t& FromDay, std::int32_t& ToDay);
