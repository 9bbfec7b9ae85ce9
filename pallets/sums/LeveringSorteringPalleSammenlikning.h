#pragma once
// The day's comparison of kg delivered, kg sorted (class 1 and 2, disposed,
// overweight) and kg put on pallets, with the differences in kg and per
// cent. The figures come from three lists of the server (the deliveries,
// the sortings and the pallets produced of the day), which the buttons
// also open as overviews.

#include <cstdint>
#include <string>
#include <vector>

#include "ui/forms/UMyLanForm.h"

class QLabel;
class TFKLookup;
class TMyBitBtn;
class TMyDate;
class TMyEdit;
class TStrFpList;

inline constexpr const char* LeveringSorteringPalleSammenlikningScreen =
    "TLeveringSorteringPalleSammenlikning";

// The sum of the first column whose title contains one of the language
// parts of Title (case ignored); 0 when there is none.
double SumOfTitledColumn(const TStrFpList& List, const std::string& Title);

class TLeveringSorteringPalleSammenlikning : public TMyOverlappedForm {
  Q_OBJECT
 public:
  explicit TLeveringSorteringPalleSammenlikning(QWidget* Owner);

  TMyDate* DDato;
  TFKLookup* FKSalgsOrg;
  TFKLookup* FKHovedGruppe;
  TFKLookup* FKUnderGruppe;
  TMyEdit* EProdusent;
  TMyBitBtn* BtnStart;
  TMyEdit* EKgLeveringer;
  TMyEdit* EKgLevEstimert;
  TMyEdit* EKgLevVegd;
  TMyEdit* EKgProdusert;
  TMyEdit* EKgUtkast;
  TMyEdit* EKgOvervekt;
  TMyEdit* ESumSortert;
  TMyEdit* EDiff1;
  QLabel* LDiff1Prosent;
  TMyEdit* EKgProdusert2;
  TMyEdit* EKgPaller;
  TMyEdit* EDiff2;
  QLabel* LDiff2Prosent;
  TMyBitBtn* BtnVisLeveringer;
  TMyBitBtn* BtnVisSorteringer;
  TMyBitBtn* BtnVisPaller;

  std::int32_t ProducerFp() const { return producerFp_; }
  std::int32_t Day() const;
  // The filter texts of the three lists.
  std::string DeliveryFilter() const;
  std::string SortingFilter() const;
  std::string PalletFilter() const;

  // The start button: the three lists and the figures.
  void Run();
  // Every result field emptied.
  void ClearResults();
  // The member search; "none" clears the producer.
  void ChooseProducer();
  void ShowDeliveries();
  void ShowSortings();
  void ShowPallets();

 private:
  void SortedChanged();
  void PalletsChanged();

  std::int32_t producerFp_ = 0;
  bool clearing_ = false;
};

void RegisterComparisonScreens();
