#pragma once
// TVektFormUniversalIFCO_Label: the universal weighing form of the crate
// scale, made for packing an order's item onto pallets. Every weighing
// counts one box and its kg ("Kasser", "Kg" of the group "Palleetikett");
// "Lag ny palle og skriv etikett" puts the counted boxes on a new pallet,
// "Fyll eksisterende palle og skriv etikett" on a pallet found by its
// number (a pallet made on another day gets today's date and a note of when
// it was made and filled). Each writes one pallet line and opens the
// pallet's edit form, from which its labels print; saving it empties the
// counters. The group "Automatisk merking av kasse" keeps the label layout
// and the printer of the box labels (the choice the delivery and order label
// screens share, LastLabelChoice); with a layout chosen, every weighing
// prints a box label of the order with the weighing's kg.
//
// The screen "TVektFormUniversalIFCO_Label" opens it for an order (the
// order edit form's "Veie"); with the option "Modal" the opener gets the
// form back after it closed and reads its dynamic properties
// "WeighedOk" (bool), "WeighedCount" (int) and "WeighedKg" (double).

#include <QPointer>

#include <cstdint>
#include <memory>
#include <string>

#include "deliveries/scale/VektFormUniversal.h"
#include "records/orders/BestillingRecord.h"
#include "records/pallets/PalleRecord.h"
#include "records/products/VareRecord.h"

class QComboBox;
class TDBLookup;
class TMyGroup;
class TPalleEdit;
class TdbView;

class TVektFormUniversalIFCO_Label : public TVektFormUniversal {
  Q_OBJECT
 public:
  explicit TVektFormUniversalIFCO_Label(QWidget* Owner, const std::string& SettingsFile = {});
  ~TVektFormUniversalIFCO_Label() override;

  // ---- controls ----
  TMyGroup* GPalleEtikett = nullptr;        // "Palleetikett"
  TMyEdit* EKasser = nullptr;               // "Kasser"
  TMyEdit* EKg = nullptr;                   // "Kg"
  TMyBitBtn* BtnNyPalle = nullptr;          // tag 1
  TMyBitBtn* BtnFyllPalle = nullptr;        // tag 2
  TMyGroup* GMerking = nullptr;             // "Automatisk merking av kasse"
  TDBLookup* DBLookupEtikett = nullptr;     // "Merkelapp"
  QComboBox* CPrinter = nullptr;
  TMyBitBtn* BtnOppsett = nullptr;          // "Oppset merkelapp"

  // Copies the order and reads its item; false when the item cannot be
  // read.
  bool SetOrder(const TBestillingRecord& Order);
  const TBestillingRecord& Order() const { return *order_; }
  const TVareRecord& Item() const { return *item_; }

  std::int32_t Kasser() const;
  double Kg() const;

  // Tag 1: a new pallet; tag 2: an existing pallet asked for by number.
  // The pallet's edit form, or null when nothing was written.
  TPalleEdit* PalletClick(int Tag);
  // The pallet's edit form saved: the counters are emptied.
  void PalletSaved();
  // The box label of a weighing of Kg: the order's label with the kg, as
  // many copies as the ordered quantity rounded up; false when no layout
  // is chosen or nothing printed.
  bool PrintWeighLabel(double Kg);
  // "Merkelapp" chosen; "Oppset merkelapp".
  void LayoutChosen(const std::string& Name, std::int32_t Fp);
  void BtnOppsettClick();

  void AddWeighing(double Net) override;
  void FormShow() override;

 private:
  void SetCounters(std::int32_t Boxes, double Kg);
  std::unique_ptr<TBestillingRecord> order_;
  std::unique_ptr<TVareRecord> item_;
};

// The screen "TVektFormUniversalIFCO_Label" (options "OrderFp=",
// "VareFp=", "Packed=", "Kg=", "KgPerUnit=", "Modal") and the form for the layout check.
void RegisterWeighingScreens();
