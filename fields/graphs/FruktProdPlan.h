#pragma once
// The production plan (TFruktProdPlan, "Produksjonsplan"): the expected kg
// of the chosen fields for this year and the nine after, as a line, from
// the fields' yearly forecast with or without the stored corrections
// ("Korrigering": none, the first year, the whole period).

#include <array>
#include <cstdint>
#include <string>

#include "fields/graphs/CropGraphForm.h"

class QWidget;

class TFruktProdPlan : public TCropGraphForm {
  Q_OBJECT
 public:
  static constexpr int Years = 10;

  explicit TFruktProdPlan(QWidget* Owner);

  TFKLookup* FKOmrade;  // "Område" (code "MG")
  TMyGroup* GKorrigering;
  TMyRadio* RIngen;
  TMyRadio* RForsteAar;
  TMyRadio* RHeilePerioden;
  TMyGroup* GNullpunkt;
  TMyCheck* CAutomatisk;

  // The flags text of the forecast: "1" none, "2" the first year, "3" the
  // whole period corrected, then the use and growing letters.
  std::string Flags() const;
  // The flags of the last request made (empty before the first).
  const std::string& LastFlags() const { return lastFlags_; }
  void Refresh() override;
  std::string NumericText() const override;
  // The kg of the years this year + i from the last drawing.
  const std::array<std::int32_t, Years>& Values() const { return values_; }

 protected:
  void OneProducerClicked() override;

 private:
  std::array<std::int32_t, Years> values_{};
  std::string lastFlags_;
};
