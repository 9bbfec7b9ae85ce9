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

#include "records/deliveries/LeveringRecord.h"
#include "foundation/entity/FormMakerSlots.h"
#include "foundation/entity/dBView.h"
#include "foundation/lib/HookSlot.h"

class QWidget;
class TView;

// Deliveries of table "Levering". A new delivery is stored on the server as soon as its edit
// form opens, so that it has its record number at once.
// Its edit form (the goods receipt) and overview (the delivery desk) come
// from the makers the deliveries module registers; the plain ones until then.
class TdBLevering : public TTableForms<TdBLevering, "TdBLevering", TUnsetForms::Plain> {
 public:
  explicit TdBLevering(TEntityWindow* Owner = nullptr);

  // ---- the table's own behaviour of the record operations -------------------

  // The member name and " - " (together at most 43 characters), the
  // delivery date, ": ", the crates with 1 decimal, " ", the variety, " (",
  // the unit and ")".
  void GetRecordText(const void* Record, std::string& Text) override;
  // Title the variety; body the delivery date, the delivery-note number, the
  // member name and "Antall: " with the crates, one a line.
  bool GetLabelTexts(const void* Record, std::string& Title, std::string& Body) override;
  // The delivery note: header, the delivery's code as EAN-13, the
  // delivery's rows, the store table once received, the complaint (not for
  // a member's login) and the weighed crates (print/DeliveryNote.cpp).
  bool PrintRecord(TEntityWindow* Form, TEntityPrint* Print, const void* Record,
                   bool IncludeText) override;
  // The base rule (user level), then: a settled delivery (settlement record
  // number above 0) is read-only for every user but the maintenance user
  // (the developer user code of the login settings), with the reason
  // SettledText.
  bool CanEdit(TRecordEditForm* EditForm, TLinkView* View, const void* Record,
               std::string& Reason) override;
  // The base, then the share of price group 1 and the price adjustment 100,
  // and the packing house: the own company, or for a sub-packer login the
  // sub-packer's GLN and the user's name.
  void InitRecord(void* Record) override;
  // A scanned code of a delivery (Fp below 1 ignored). At a workstation
  // whose weighing method is not the barcode scale the delivery's edit form
  // opens at (200, 100). At a barcode-scale workstation the delivery is read
  // with lock ("not found" and "no access" messages when that fails) and
  // handed with ExtraCode to BarcodeWeighing.
  void BarcodeScanned(std::int32_t Fp, const std::string& Code,
                      const std::string& ExtraCode) override;
  // The barcode weighing of the goods receipt: gets the delivery read with
  // this client's lock and the rest of the scanned code. Unset until the
  // goods receipt registers it (the delivery is then unlocked again).
  static THookSlot<void(TdBLevering& Table, TLeveringRecord& Delivery,
                        const std::string& CodeTail)>&
  BarcodeWeighing();
  // The workstation's weighing method (key VegeMetode of
  // "CONFIG\LocalConfig.cfg"; 1 when missing); 3 is the barcode scale.
  static std::int32_t WeighingMethod();

  // ---- codes ---------------------------------------------------------------

  // The delivery's code: "2", the table number, "01", the record number (7
  // digits) and the check digit.
  std::string DeliveryCode(std::int32_t Fp) const;
  // The crate-label code of crate Crate: the delivery's code, "92" and the
  // crate number with at least four digits.
  std::string CrateLabelCode(std::int32_t Fp, std::int32_t Crate) const;
  // The crate number of a scanned crate label's rest (check digit, "92",
  // crate number): what follows the first three characters as a whole
  // number; 0 for a rest of three characters or fewer or not a number.
  static std::int32_t CrateNoFromCode(std::int16_t Table, const std::string& CodeTail);

  // ---- lookups and server functions ----------------------------------------

  // The delivery with delivery-note Number delivered from First to Last
  // (day numbers) by the member MedlemFp (0: any member): its record number
  // (0: none or the request failed) and in Count the number of matches.
  std::int32_t FindLeveringByNr(std::int32_t MedlemFp, std::int32_t Number, std::int32_t First,
                                std::int32_t Last, std::int32_t& Count);
  // FindLeveringByNr, letting the user pick among several matches
  // (ChooseLeveringByNr). False at once for a number below 1; true when
  // RecNo is above 0.
  bool SelectLeveringByNr(QWidget* Owner, std::int32_t MedlemFp, std::int32_t Number,
                          std::int32_t First, std::int32_t Last, std::int32_t& RecNo);
  // The modal pick list of the deliveries with that number in the period;
  // true with the chosen record number after OK.
  bool ChooseLeveringByNr(QWidget* Owner, std::int32_t MedlemFp, std::int32_t Number,
                          std::int32_t First, std::int32_t Last, std::int32_t& RecNo);
  // The caption of that pick list in language Lan (1-3); Member is the
  // member's number and name, empty for any member.
  static std::string ChooseCaption(int Lan, const std::string& Member, std::int32_t Number,
                                   std::int32_t First, std::int32_t Last);
  // The member's latest delivery into Record (sent as InitRecord leaves it)
  // and the next delivery-note number, reserved for the member until it is
  // stored or given back. True when the member has a delivery.
  bool GetLastDelivery(std::int32_t MedlemFp, TLeveringRecord& Record, std::int32_t& NextNr);
  // Only the next number (0 when the request failed).
  std::int32_t GetNextDeliveryNumber(std::int32_t MedlemFp);
  // Gives a reserved delivery-note number back; true when the server took it.
  bool ReleaseNumber(std::int32_t Number);
  // The member's announced deliveries of that fruit not yet received into
  // store, OwnFp (the delivery asking) not counted. 0 without asking for
  // member 0 or a blank main group or variety, and when the request fails.
  std::int32_t CountOpenInnmeldinger(std::int32_t MedlemFp, std::int32_t OwnFp,
                                     const std::string& MainGroup, const std::string& Variety,
                                     const std::string& Unit);
  // The crates the member delivered from First to Last in Unit, and the
  // server's second figure.
  bool GetDeliveredCrates(std::int32_t MedlemFp, std::int32_t First, std::int32_t Last,
                          const std::string& Unit, std::int32_t& Crates, std::int32_t& Second);
  // The delivery's kg on the server (and two further figures); false
  // without asking for a record number below 1.
  bool GetServerKg(std::int32_t Fp, double& A, double& Kg, double& C);
  // The two figures of a field in a period; GetFieldKg the second: the kg
  // delivered from the field.
  bool GetFieldFigures(std::int32_t FeltFp, std::int32_t First, std::int32_t Last,
                       double& FirstFigure, double& SecondFigure);
  double GetFieldKg(std::int32_t FeltFp, std::int32_t First, std::int32_t Last);
  // The delivery's crate weighings changed: the server works out its crates
  // and kg weighed again; the cached copy is dropped.
  void CrateWeighingsChanged(std::int32_t Fp);
  // The day before which fields are searched for that member and fruit;
  // true when above 0.
  bool GetFieldSearchDate(std::int32_t MedlemFp, const std::string& MainGroup,
                          const std::string& Variety, const std::string& Unit,
                          std::int32_t& Day);
  // Pallets were made from the delivery.
  bool NotifyPalletsChanged(std::int32_t Fp);
  // The deliveries standing in store room Room and the first one's record
  // number; 0 without asking for a blank room.
  std::int32_t CountInRoom(const std::string& Room, std::int32_t& FirstFp);
  // The grading machine last chosen at this workstation (key Name of
  // "CONFIG\VektGradingMaskin"; empty when none), and storing it.
  static std::string ReadLastGradingMachine();
  static void SaveLastGradingMachine(const std::string& Code);

  // The reason a settled delivery cannot be changed.
  static constexpr const char* SettledText =
      "¦Du kan ikke endre levering når den er avregnet"
      "¦You can not change delivery when the producer is payed"
      "¦Du kan ikkje endra levering når den er avrekna¦¦";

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

// The main window's look-up of a delivery by its delivery-note number in a
// period, any member: the program's delivery table's SelectLeveringByNr
// (the pick list over the active window when several match); its record
// number, 0 when none or the table is not there.
std::int32_t FindDeliveryByNoAnyMember(std::int32_t Number, std::int32_t First,
                                       std::int32_t Last);
