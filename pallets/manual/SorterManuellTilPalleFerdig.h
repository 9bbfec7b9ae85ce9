#pragma once
// TSorterManuellTilPalleFerdig: the finish dialog of the manual sorting
// station. It shows the crates left on each position's unfinished pallet
// (the rest crates, which the user may correct), adds them to the running
// sorting on "Sjekk / Lagre Sortering" and opens the sorting's edit form;
// "Sortering ferdig" is offered once the sorting was saved there.

#include <QPointer>

#include <array>

#include "records/sorting/SorteringRecord.h"
#include "ui/forms/UMyLanForm.h"

class TMyBitBtn;
class TMyEdit;
class TMyLabel;
class TSorterManuellTilPalle;
class TdBEdit;

class TSorterManuellTilPalleFerdig : public TMyOverlappedForm {
  Q_OBJECT
 public:
  explicit TSorterManuellTilPalleFerdig(TSorterManuellTilPalle* Station);

  std::array<TMyEdit*, 9> EVare{};   // 1-8, read-only
  std::array<TMyLabel*, 9> LEnhet{};
  std::array<TMyEdit*, 9> ERest{};
  TMyBitBtn* BtnSaveSortering;       // "Sjekk / Lagre Sortering"
  TMyBitBtn* BtnFerdig;              // "Sortering ferdig", modal result OK
  TMyBitBtn* BtnCancel;              // "Avbryt", modal result Cancel
  // The sorting's edit form opened last (null when closed).
  QPointer<TdBEdit> SortingForm;

  void FormShow() override;
  void BtnSaveSorteringClick();

 private:
  TSorterManuellTilPalle* station_;
  TSorteringRecord copy_{};
};
