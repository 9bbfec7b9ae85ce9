#pragma once
// The delivery table.
//
// The main form creates one object of each class at the first login, adds
// it to the table list and binds it to its server table; the global
// reference below then points to it (null until then).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "deliveries/records/LeveringRecord.h"
#include "foundation/entity/dBView.h"

class QWidget;
class TView;

// Deliveries of table "Levering". A new delivery is stored on the server as soon as its edit
// form opens, so that it has its record number at once.
class TdBLevering : public TdbView {
 public:
  explicit TdBLevering(TEntityWindow* Owner = nullptr);

  // ---- mass updates of the lines selected in a delivery overview ------------
  //
  // Each needs at least one selected line in Grid (else the grid's notice),
  // asks its question once, then for every selected line in order: reads the
  // delivery with this client's lock (a delivery locked elsewhere or not
  // readable is skipped without a message), changes it, saves it in the
  // grid's view number with the change flags 3 and puts the returned line
  // in place of the old one. A delivery whose save fails is unlocked and its
  // line left as it was. Owner is the form the dialogs are shown over.
  // See LeveringTools.h for the dialogs they open.

  // A blank member name becomes the member's display name (MedlemName);
  // then an information message with the number of names filled.
  void UpdateProducerNames(QWidget* Owner, TView& Grid);
  // Asks for a sales organisation (code chooser, category "SS").
  void SetSalgsOrgOnSelected(QWidget* Owner, TView& Grid);
  // Asks for main group, variety and (optionally) unit, preset from the
  // first selected delivery; a chosen unit also brings its kg per unit,
  // pieces, piece name, per-piece and home-packed flags, and the estimated
  // kg := crates x kg per unit.
  void SwapSortKasseOnSelected(QWidget* Owner, TView& Grid);
  // The price-group dialog preset with Share (percent of price group 1),
  // the record numbers of the two price groups and the overview's main
  // group. Home-packed deliveries get the ticked parts; all others have both
  // price groups and the share cleared.
  void SetPrisGrupperOnSelected(QWidget* Owner, TView& Grid, float Share,
                                std::int32_t PrisGruppe1Fp, std::int32_t PrisGruppe2Fp,
                                const std::string& MainGroup);
  // What the overview presets SetPrisGrupperOnSelected with: the first
  // selected delivery's share of price group 1 and its two price-group
  // record numbers (read without lock). False when no line is selected or
  // the delivery cannot be read.
  bool FirstSelectedPrisGrupper(TView& Grid, float& Share, std::int32_t& PrisGruppe1Fp,
                                std::int32_t& PrisGruppe2Fp);
  // The finished item from the item search; refused when the selected lines
  // do not all show the same main group.
  void SetVareOnSelected(QWidget* Owner, TView& Grid);
  // The price adjustment in percent (a whole number, default 100).
  void SetPrisJusteringOnSelected(QWidget* Owner, TView& Grid);
  // After a yes: the settlement marks removed.
  void ResetAvregnetOnSelected(QWidget* Owner, TView& Grid);
  // The truck that collected the fruit (10 characters).
  void SetBilOnSelected(QWidget* Owner, TView& Grid);
  // The packing house from the packing-house chooser (ui/forms/VelgPakkeri.h):
  // its GLN and name.
  void SetPakkeriOnSelected(QWidget* Owner, TView& Grid);

 private:
  // The walk over the selected lines shared by the mass updates: Change
  // gets each delivery read with lock and returns whether to save it.
  void ChangeSelected(TView& Grid, const std::function<bool(TLeveringRecord&)>& Change);
};

// The program's table objects.
extern TdBLevering* dBLevering;
