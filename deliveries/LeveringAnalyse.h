#pragma once
// The delivery analyses: overviews of what the server works out over the
// deliveries (records/deliveries/LeveringAnalyseLists.h), and the few
// actions on their results.
//
//   TLeveringEmballasjeOversikt     packaging used per member; the price per
//                                   unit kept on the delivery unit ("Pris")
//                                   and invoice orders made from the lines
//                                   ("Lag fakturagrunnlag");
//   TLeveringErrorOversikt          deliveries with a possible error, by
//                                   error type; "Sett prisgruppe";
//   TSumBruttoLevering2             gross delivery value per producer and
//                                   year, with its sum and average;
//   TLeveringBeholdningPrUndersort  the stock summed per sub type, with its
//                                   kg sum;
//   TOversiktInnkjopRavarer         the raw material taken in per sub type.

#include <cstdint>
#include <string>

#include "foundation/lib/HookSlot.h"
#include "ui/forms/udBForm.h"

class QComboBox;
class TFKLookup;
class TMyCheck;
class TMyDate;
class TMyEdit;
class TMyLabel;
struct TScreenArgs;

// The default period of an analysis (the installation's seasonal rule),
// set by the main window; by default 1 January of this year to today.
THookSlot<void(std::int32_t& FirstDay, std::int32_t& LastDay)>& AnalyseDefaultPeriod();

// The price per unit of a packaging line: the amount over the units; 0
// when there are no units (no price can be given then).
double EmballasjePrisPrEnhet(double Units, double Amount);

// Packaging used, as worked out from the deliveries.
class TLeveringEmballasjeOversikt : public TdBForm {
  Q_OBJECT
 public:
  // Table: the member table (the list is asked of the delivery table).
  // StartText "sales organisation|main group|unit"; P1 the last day (0:
  // today), P2 the first day (0: 1 January this year), P3 kept and sent
  // with every refresh.
  TLeveringEmballasjeOversikt(QWidget* Owner, TdbView* Table, const std::string& StartText,
                              std::int32_t P1, std::int32_t P2, std::int32_t P3);
  TLeveringEmballasjeOversikt(QWidget* Owner, const TScreenArgs& Args);

  TFKLookup* FKSalgOrg;
  TFKLookup* FKHovedGruppe;
  TFKLookup* FKEmballasje;
  TMyDate* Date1;
  TMyDate* Date2;
  TMyEdit* EKr;
  TMyBitBtn* BtnUpdate;
  TMyBitBtn* BtnPris;
  TMyBitBtn* BtnExport;

  std::string ListFilter() const;
  void RefreshList();
  // "Pris": the price per unit into the delivery unit's record; false when
  // nothing was stored.
  bool BtnPrisClick();
  // "Lag fakturagrunnlag": one order per selected (or every) line whose
  // member can be read; the number of orders made.
  int BtnExportClick();
  // The order overview of the last invoice basis (null before).
  QWidget* OrderOverview() const { return orders_; }

  void FormMessage(TViewButtonMsg& Msg) override;
  // Asks the delivery table for the list, whatever table the overview shows.
  void Create2(std::int16_t ViewType, std::int16_t OversiktNr, std::uint32_t RecMask,
               std::int32_t L1, std::int32_t L2, std::int32_t L3, const std::string& AStr) override;

 private:
  std::int32_t p3_ = 0;
  bool building_ = true;
  QWidget* orders_ = nullptr;
};

// Deliveries with a possible error.
class TLeveringErrorOversikt : public TdBForm {
  Q_OBJECT
 public:
  TLeveringErrorOversikt(QWidget* Owner, TdbView* Table);

  TMyDate* Date1;
  TMyDate* Date2;
  TFKLookup* FKSalgOrg;
  TFKLookup* FKHovedGruppe;
  TFKLookup* FKUnderGruppe;
  QComboBox* CErrorType;
  TMyBitBtn* BtnUpdate;
  TMyBitBtn* BtnSetPriceGroup;

  std::string ListFilter() const;
  std::int16_t ViewNumber() const;
  void RefreshList();
  void BtnSetPriceGroupClick();
  void FormMessage(TViewButtonMsg& Msg) override;

 private:
  bool building_ = true;
};

// The year a gross-value overview opens on, on Day: this year from
// October on, last year before.
int SumBruttoDefaultYear(double Day);
// "Sum = 600, Snitt = 200 Kr" over the last column of the body lines of
// the grid (a cell that is no number counts 0); empty without body lines.
std::string SumBruttoText(const TView& View);

// Gross delivery value per producer and year.
class TSumBruttoLevering2 : public TdBForm {
  Q_OBJECT
 public:
  TSumBruttoLevering2(QWidget* Owner, TdbView* Table, std::int16_t ViewType, std::int16_t ViewNo);

  QComboBox* CYear;
  TFKLookup* FKSalgOrg;
  TFKLookup* FKArea;
  TMyLabel* LSum;

  std::string ListFilter() const;
  void RefreshList();
  void ListChanged() override;

 private:
  std::int16_t viewType_;
  std::int16_t viewNo_;
  bool building_ = true;
};

// The stock per sub type (Stock true, delivery table) and the raw material
// taken in per sub type (member table) share one form.
class TLeveringBeholdningPrUndersort : public TdBForm {
  Q_OBJECT
 public:
  TLeveringBeholdningPrUndersort(QWidget* Owner, TdbView* Table, std::int16_t ViewType,
                                 std::int16_t ViewNo, bool Stock = true);

  TMyDate* Date1;
  TMyDate* Date2;
  TFKLookup* FKSalgsOrg;
  TFKLookup* FKHovedGruppe;
  TMyCheck* CHeimepakka;
  TMyCheck* CSortert;
  TMyCheck* CEco;
  TMyCheck* CNonEco;
  TMyBitBtn* BtnUpdate;
  TMyLabel* LSum = nullptr;  // the stock form's only

  // The flag letters ("H", "S", "E", "N" as ticked) and the filter.
  std::string Flags() const;
  std::string ListFilter() const;
  void RefreshList();
  void ListChanged() override;

 private:
  std::int16_t viewType_;
  std::int16_t viewNo_;
  bool stock_;
  bool building_ = true;
};

class TOversiktInnkjopRavarer : public TLeveringBeholdningPrUndersort {
  Q_OBJECT
 public:
  TOversiktInnkjopRavarer(QWidget* Owner, TdbView* Table, std::int16_t ViewType,
                          std::int16_t ViewNo)
      : TLeveringBeholdningPrUndersort(Owner, Table, ViewType, ViewNo, false) {}
};

// Registers the analysis screens and the discarded-kg and weighing-queue
// screens (LeveringKgUtkast.h); part of RegisterDeliveries.
void RegisterDeliveryAnalysisScreens();
