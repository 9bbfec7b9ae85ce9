#pragma once
// "Sett prisgruppe": the dialog in which the user chooses the main and the
// sub price group and the share of the main price group for the selected
// home-packed deliveries (TdBLevering::SetPrisGrupperOnSelected), each with
// a check box saying whether it is to be written. The caller shows it
// modally and reads, after OK, the ticked parts.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "foundation/lib/HookSlot.h"
#include "ui/forms/UMyLanForm.h"

class TMyCheck;
class TMyEdit;
class TMyLabel;

// How the price-group chooser ended.
enum class TPrisGruppeChoice {
  Chosen,     // Record holds the chosen group
  Cancelled,  // closed without a choice: the dialog keeps its group
  Removed,    // "remove choice": the dialog clears its group
};

// The price-group chooser of a fruit main group: shown over Owner with the
// group CurrentFp marked; Record is a price-group record buffer that holds
// the chosen group after Chosen (its content is not used otherwise). The
// price-group table's chooser of a main group's packed groups; a test may
// put its own in its place.
using TPrisGruppeChooser =
    THookSlot<TPrisGruppeChoice(QWidget* Owner, const std::string& MainGroup,
                                std::int32_t CurrentFp, void* Record)>;
TPrisGruppeChooser& LeveringPrisGruppeChooser();

// A price group as the dialog holds it.
struct TLevPrisGruppeValg {
  std::int32_t Fp = 0;        // record number; 0: none
  std::string Navn;           // name (20 characters are stored in a delivery)
  std::int32_t Klasse = 0;    // sorting class 0-13
};

class TLeveringSetPrisGrupper : public TMyLanForm2 {
  Q_OBJECT
 public:
  // Share: of the main price group, in percent; the two price groups by
  // record number (0: none); MainGroup is the fruit main group the choosers
  // list (cut to 30 characters).
  TLeveringSetPrisGrupper(QWidget* Owner, double Share, std::int32_t PrisGruppe1Fp,
                          std::int32_t PrisGruppe2Fp, const std::string& MainGroup);

  TMyLabel* LPrisGruppe1;   // "Hovedprisgruppe" / "Main Price Group"
  TMyEdit* EPrisGruppe1;    // tag 1014, read-only, click to choose
  TMyLabel* LSortering1;    // the class group of price group 1
  TMyLabel* LPrisGruppe2;   // "Underprisgruppe" / "Sub price group"
  TMyEdit* EPrisGruppe2;    // tag 1014, read-only, click to choose
  TMyLabel* LSortering2;
  TMyLabel* LAndel;         // "Andel" / "Part"
  TMyEdit* EPr1;            // tag 1015, 1 decimal
  TMyEdit* EPr2;            // tag 1015, 1 decimal
  TMyCheck* Check1;         // "Oppdater hovedprisgruppe"
  TMyCheck* Check2;         // "Oppdater underprisgruppe"
  TMyCheck* Check3;         // "Oppdater Prosentfordeling"
  TMyLabel* LInfo1;
  TMyLabel* LInfo2;

  // The two price groups as chosen (index 0 main, 1 sub).
  const TLevPrisGruppeValg& PrisGruppe(int Index) const { return groups_[Index == 0 ? 0 : 1]; }
  // The share of the main price group typed in EPr1.
  double Share() const;

  // A click on a price-group edit (Index 0 or 1): the chooser of the main
  // group; a choice is shown in the edit and its class group beside it,
  // "remove choice" empties the group, cancel keeps it. What is shown is
  // what the caller reads after OK.
  void ChoosePrisGruppe(int Index);

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  void ShowPrisGruppe(int Index);
  void SharesTyped(int Index);

  TLevPrisGruppeValg groups_[2];
  std::string mainGroup_;
  bool updatingShares_ = false;
};
