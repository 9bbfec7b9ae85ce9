#pragma once
// Loading pallets onto a waybill: the loading screen of one waybill line
// (pallets scanned, typed or chosen in store, crates turned into one-crate
// pallets) and the ramp's scan-and-label screen for a whole waybill.
// Both open non-modally and report back through a callback.

#include <cstdint>
#include <functional>
#include <string>

#include "records/pallets/FraktBrevRecord.h"
#include "records/pallets/FraktbrevItemRecord.h"
#include "records/products/VareRecord.h"

class QWidget;

// What the opener of the loading screen hands over (copies).
struct TFraktBrevAddPalletArgs {
  TFraktBrevRecord FraktBrev{};     // the waybill
  TFraktbrevItemRecord Line{};      // the waybill line being loaded
  bool ReadOnly = false;            // the waybill is sent (locked)
  double Dato = 0;                  // the waybill's date: the pallets' date sent
  TVareRecord Vare{};               // the ordered item
  std::int32_t AntPrPalle = 0;      // the order's units per pallet
  double KgPrEnhet = 0;             // kg per unit (ordered kg = line quantity x this)
  std::string OrdreNr;              // the customer's order number
  std::string LevAnmerk;            // the delivery remark
  double TransportTemp = 0;         // the line's transport temperature
};

// What the loading screen reports when pallets were added or removed.
struct TFraktBrevAddPalletResult {
  std::int32_t AntallLevert = 0;    // delivered quantity on the line
  double KgLevert = 0;              // delivered kg
  std::string OrdreNr;              // the order number as edited
  std::string LevAnmerk;            // the delivery remark as edited
  double TransportTemp = 0;         // the transport temperature as edited
};

using TPalletsAddedHandler = std::function<void(const TFraktBrevAddPalletResult&)>;

// Opens the loading screen 100 pixels right of and below Owner. Returns the
// window (owned by Owner), or null when it could not be opened (told why).
QWidget* OpenFraktBrevAddPallet(QWidget* Owner, const TFraktBrevAddPalletArgs& Args,
                                TPalletsAddedHandler PalletsAdded);

// Opens the scan-and-label screen for the waybill; LinesChanged runs after
// a pallet was put on one of its lines, so the opener refreshes its list.
QWidget* OpenPalleScanSSCCPrintTransportLabel(QWidget* Owner, const TFraktBrevRecord& FraktBrev,
                                              std::function<void()> LinesChanged);
