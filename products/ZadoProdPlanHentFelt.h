#pragma once
// "Hent feltdata": the dialog of the production plan that adds a share of
// another producer's fields: the producer (from the list the server named),
// the main group and the share in percent.

#include <cstdint>
#include <string>
#include <vector>

#include "ui/forms/UMyLanForm.h"

class QComboBox;
class TFKLookup;
class TMyBitBtn;
class TMyEdit;

class TZadoProdPlanleggeringHentFelt : public TMyLanForm {
 public:
  // Producers: member record numbers joined by ","; MainGroup: the plan's
  // main group (its lookup is usable only when it is blank).
  TZadoProdPlanleggeringHentFelt(QWidget* Owner, const std::string& Producers,
                                 const std::string& MainGroup);

  QComboBox* ComboProdusent;
  TFKLookup* FKHovedgruppe;
  TMyEdit* EAndel;
  TMyBitBtn* BtnOK;
  TMyBitBtn* BtnCancel;

  std::int32_t ProducerFp() const;
  std::string MainGroup() const;
  double Percent() const;
  // OK: a main group and a percentage from 1 to 100 are needed; false with
  // a message otherwise.
  bool CheckAndAccept();

 private:
  std::vector<std::int32_t> producers_;
};
