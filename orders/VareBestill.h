#pragma once
// Ordering an item for a member: the member, the quantity, the item's name,
// price and unit, the delivery method and a note. The caller fills it, shows
// it and makes the order after OK.

#include <cstdint>

#include "ui/forms/LookupCombos.h"
#include "ui/forms/Myedits.h"
#include "ui/forms/NoteMemo.h"
#include "ui/forms/UMyLanForm.h"

class TVareBestill : public TMyLanForm2 {
  Q_OBJECT
 public:
  explicit TVareBestill(QWidget* Owner = nullptr);

  // The chosen member's number and record number (0: none chosen).
  std::int32_t MedlemNr = 0;
  std::int32_t MedlemFp = 0;

  TMyLabel* LMedlem;
  TMyEdit* EMedlem;
  TMyButton* BtnFindMedlem;  // "Finn"
  TMyLabel* LAntall;
  TMyEdit* EAntall;
  TMyGroup* GVare;           // "Vare informasjon"
  TMyLabel* LName;
  TMyEdit* EName;            // read-only
  TMyLabel* LPris;
  TMyEdit* EPris;
  TMyLabel* LEnhet;
  TFKLookup* FKEnhet;        // code table "FE"
  TMyLabel* LLevering;
  TFKLookup* FKLeveringsmetode;  // code table "LT"
  TMyLabel* LAnmerk;
  TNoteMemo* MAnmerk;

  // Without a member the member search opens at once.
  void FormShow() override;
  // The member search (filter "A"); on OK the chosen member.
  void BtnFindMedlemClick();
};
