#pragma once
// The sorting statistics: read-only overviews of figures the server works
// out from the sortings and deliveries (per producer by kg or %, per
// producer and main class, per sub-group, firmness and the other
// measurements of sorted apples, class 1 per producer). The client sends
// the filter and, for three of them, adds a sum line under the grid.

#include <cstdint>
#include <string>

#include "ui/forms/udBForm.h"

class QComboBox;
class TFKLookup;
class TMyCheck;
class TMyDate;
class TMyEdit;
class TView;
struct TScreenArgs;

// The menu's names of the statistics screens.
inline constexpr const char* SorteringStatistikkScreen = "TSorteringStatistikk";
inline constexpr const char* SorteringStatistikkKlasserScreen = "TSorteringStatistikkKlasser";
inline constexpr const char* SorteringStatistikkPrUnderGruppeScreen =
    "TSorteringStatistikkPrUnderGruppe";
inline constexpr const char* LeveringTrykkfastStatistikkScreen = "TLeveringTrykkfastStatistikk";
inline constexpr const char* LeveringKl1StatistikkScreen = "TLevering_Kl1_Statistikk";

// The sum under a statistics grid: for every column of type "I" (ByKgTitle
// false) or whose title holds "Kg" in any case (ByKgTitle true), the sum
// over all lines, written without decimals with a blank between groups of
// three digits; "SUM" stands in front of the first column. The line goes
// between two separators which stay at the bottom (three foot lines).
// False (nothing added) when the grid has fewer than MinLines lines.
bool AddStatistikkSumLine(TView& View, bool ByKgTitle, std::int32_t MinLines);
// 1234567.8 -> "1 234 568".
std::string StatistikkSumText(double Value);

class TSorteringStatistikkView : public TdBForm {
  Q_OBJECT
 public:
  enum class TKind { PerProducer, PerClass, PerSubGroup, Firmness, Class1 };
  // Table the member or delivery table; ViewType and Variant the request's;
  // MemberFp the member given by the caller (0: none); FromDay and ToDay the
  // caller's period (0: the default); Filter the caller's filter (fields 2,
  // 3 and 4: main group, sub-group, sales organisation).
  TSorteringStatistikkView(QWidget* Owner, TdbView* Table, TKind Kind, std::int16_t ViewType,
                           std::int16_t Variant, std::int32_t MemberFp, std::int32_t FromDay,
                           std::int32_t ToDay, const std::string& Filter);

  TMyDate* Date1;
  TMyDate* Date2;
  TFKLookup* FKSalgOrg;
  TFKLookup* FKHovedGruppe;
  TFKLookup* FKUnderGruppe;
  TMyCheck* CPremium;
  TMyCheck* CCombine;
  TMyCheck* CResult;
  QComboBox* CEco;      // "Alle", "Økologisk", "Ikke-Økologisk"
  QComboBox* CMeasure;  // the firmness view's measure
  TMyEdit* EMedlem;
  TMyBitBtn* BtnUpdate;
  TMyBitBtn* BtnExport;  // "Eksporter grunnlag" (per sub-group)

  TKind Kind() const { return kind_; }
  std::int16_t Variant() const { return variant_; }
  std::int32_t MemberSent() const;
  // The filter text of the current choices.
  std::string ListFilter() const;
  // Sets the member (record number; 0: all) and refreshes.
  void ChooseMember(std::int32_t MemberFp, std::int32_t MemberNo, const std::string& Name);
  // A click on the member field, or Enter on it: the member search, for
  // staff in the per-sub-group view and for every login but a member's in
  // the firmness and class-1 views; the member chosen becomes the filter.
  void SearchMember();
  void RefreshList();
  // Whether the last refresh added the sum line.
  bool SumLineAdded() const { return sumAdded_; }

  void ChangeView(std::int32_t OversiktNr) override;

 private:
  void ParameterChanged();

  TKind kind_;
  std::int16_t viewType_;
  std::int16_t variant_;
  std::int32_t memberFp_ = 0;
  std::int32_t memberNo_ = 0;
  bool building_ = true;
  bool sumAdded_ = false;
};

void RegisterSortingStatisticsScreens();
void RegisterSortingStatisticsFormsForLayout();
