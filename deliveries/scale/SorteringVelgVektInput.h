#pragma once
// The dialog in which the grading queue chooses how the weight of a sorting
// class is formed from its scale inputs: scale A + scale B - scale C -
// class X - class Y (TSorteringVelgVektInput).

#include <QComboBox>

#include <cstdint>

#include "ui/forms/UMyLanForm.h"

class TMyLabel;

// What the dialog chose: scale indexes 0 (none) or 1-6, class numbers 0
// (none) or 1-26.
struct TClassWeightChoice {
  std::int32_t ScaleA = 0;
  std::int32_t ScaleB = 0;
  std::int32_t ScaleC = 0;
  std::int32_t ClassX = 0;
  std::int32_t ClassY = 0;
  bool operator==(const TClassWeightChoice&) const = default;
};

class TSorteringVelgVektInput : public TMyLanForm2 {
  Q_OBJECT
 public:
  // OwnClass is left out of the class choices; the other values are the
  // current choice, shown selected.
  TSorteringVelgVektInput(QWidget* Owner, std::int32_t OwnClass, std::int32_t ScaleA,
                          std::int32_t ScaleB, std::int32_t ScaleC, std::int32_t ClassX,
                          std::int32_t ClassY);

  TMyLabel* LVekt;
  QComboBox* CScaleA;
  QComboBox* CScaleB;
  QComboBox* CScaleC;
  QComboBox* CClassX;
  QComboBox* CClassY;

  // The choice as shown now.
  TClassWeightChoice GetChoice() const;

  // Number of scale inputs and of sorting classes offered.
  static constexpr std::int32_t kScaleInputs = 6;
  static constexpr std::int32_t kClasses = 26;
};
