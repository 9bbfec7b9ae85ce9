#pragma once
// What "Levert" makes of a direct delivery: the waybill to the buyer and,
// for every usable order line, a delivery of the producer, an order of the
// buyer, a waybill line and pallet lines, on one common pallet or on
// pallets built line by line.
//
// Each thing made is recorded in the direct-delivery record (the waybill,
// and per line the delivery, order and waybill line) and the record stored
// at once, so that a generation that stops (no waybill number, a refused
// save) goes on from there the next time without making anything twice;
// the units already on pallets of a waybill line are asked of the server
// (pallet-line function 2001) and not put on a pallet again.
//
// Runs on the user-interface thread and blocks on the server link through
// the program's table objects.

#include <functional>
#include <cstdint>
#include <string>
#include <vector>

#include "records/deliveries/DirekteLevRecord.h"
#include "records/members/MedlemRecord.h"

class TDirekteLevGenerator {
 public:
  // How the direct-delivery record is stored during the generation: this
  // client keeps its lock. Unset: the direct-delivery table's WriteKeepLock.
  std::function<bool(TDirekteLevRecord& Record)> StoreRecord;

  // Makes what is still missing for Record (stored, with a number); true
  // when everything was made. False: Message says why (in the current
  // language); what was made is recorded in Record. Lines that generate
  // nothing get their count cleared. Messages of steps after which the
  // generation goes on (a delivery-note number, a unit code) are shown as
  // they happen. Marks nothing delivered: that is the caller's.
  bool Run(TDirekteLevRecord& Record, std::string& Message);

 private:
  bool Store(TDirekteLevRecord& Record);
  bool MakeWaybill(TDirekteLevRecord& Record, std::string& Message);
  bool MakeLine(TDirekteLevRecord& Record, int Line, std::string& Message);

  TMedlemRecord produsent_{};
  TMedlemRecord kjoper_{};
  std::string autoText_;
  std::int32_t commonPallet_ = 0;
};

// The pallets holding lines of a waybill line (the pallet-line list of a
// waybill line's pallets); empty when none or the request fails.
std::vector<std::int32_t> DirekteLevPalletsOfWaybillLine(std::int32_t LineFp);

// The member's two name fields, first name first, one blank between them.
std::string DirekteLevMemberNames(const TMedlemRecord& Medlem);
