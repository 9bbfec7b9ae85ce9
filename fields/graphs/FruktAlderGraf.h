#pragma once
// The tree-age graph (TFruktAlderGraf, "Aldersfordeling"): one bar per age
// from -5 (trees to be planted in five years) to 40, the height the number
// of trees of the chosen fields of that age (age = this year - planting
// year). A click on a bar lists the plantings of that year; the numbers
// copy as text, each labelled with its planting year.

#include <array>
#include <cstdint>
#include <string>

#include "fields/graphs/CropGraphForm.h"
#include "records/fields/CropGraphLists.h"

class QWidget;

class TFruktAlderGraf : public TCropGraphForm {
  Q_OBJECT
 public:
  explicit TFruktAlderGraf(QWidget* Owner);

  TMyBitBtn* BtnVelgProdusent;  // "Velg produsent"

  // The flags text of the requests: the use and growing letters.
  std::string Flags() const { return UseLetters(); }
  void Refresh() override;
  std::string NumericText() const override;
  // The trees of age FeltAgeFn::FirstAge + i from the last drawing.
  const std::array<std::int32_t, FeltAgeFn::Ages>& Counts() const { return counts_; }
  // The plantings of the bar of age Age (the year this year - Age); null
  // when nothing opens (a member's login drawing every producer).
  QWidget* OpenPlantings(int Age);
  // "Velg produsent": the member search; a choice is shown on "Ein
  // produsent" and clears the sales organisation.
  void ChooseProducer();

 protected:
  void OneProducerClicked() override;

 private:
  std::array<std::int32_t, FeltAgeFn::Ages> counts_{};
};
