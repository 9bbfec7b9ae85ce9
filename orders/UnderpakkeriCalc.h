#pragma once
// The distribution of an order among the sub-packers as announced
// deliveries: the sub-packer rows of the distribution form, the deliveries
// already announced for the order matched to them by GLN, and the fields an
// announcement gets. No screen here; the form uses these rules.

#include <cstdint>
#include <string>
#include <vector>

#include "records/deliveries/LeveringRecord.h"
#include "records/members/MedlemRecord.h"
#include "records/orders/BestillingRecord.h"

class TStrFpList;

// One sub-packer of the distribution form.
struct TUnderpakkeriRow {
  std::int32_t UserFp = 0;      // the sub-packer's user record (the row key)
  std::string Name;
  std::int64_t Gln = 0;         // 0: missing
  std::int32_t MemberFp = 0;    // its linked member; 0: none
  std::int32_t DeliveryFp = 0;  // its announced delivery of this order; 0: none
  std::int32_t DeliveryNo = 0;
  std::int32_t Quantity = 0;
  std::string Note;
};

// The rows of the sub-packer list (columns: name, GLN, member record
// number; the line's record number is the user's).
std::vector<TUnderpakkeriRow> UnderpakkeriRowsOf(const TStrFpList& Users);
// Matches the deliveries announced for the order (columns: number,
// quantity, main group, sub group, unit, GLN, note) to the rows by GLN:
// every row of that GLN gets the delivery. A delivery without GLN gets the
// note "GLN MISSING".
void MatchAnnouncedDeliveries(std::vector<TUnderpakkeriRow>& Rows, const TStrFpList& Deliveries);
// A row may be edited when its sub-packer has a member and a GLN.
bool UnderpakkeriRowEditable(const TUnderpakkeriRow& Row);
// The warning a row without member or GLN shows in place of its name (in
// the current language of Lan); empty for an editable row.
std::string UnderpakkeriRowWarning(const TUnderpakkeriRow& Row, std::uint16_t Lan);
// The delivery date of the announcements: the order's send date-time, else
// its planned delivery date-time, each only when 1000 or more, else Now.
double UnderpakkeriDeliveryDate(const TBestillingRecord& Order, double Now);
// "Lev: " + date-time + ". Fordelt fra bestilling " + reference + " av " +
// user.
std::string UnderpakkeriOriginText(double DateTime, const std::string& OrderRef, const std::string& User);

// What an announcement is made or updated with.
struct TAnnouncement {
  double Date = 0;
  std::string Unit, MainGroup, SubGroup, SalesOrg, Note, Origin, User;
  double KgPerUnit = 0;
  bool PackedAtHome = false;
  std::int32_t Quantity = 0;
  std::int64_t Gln = 0;
};
// An existing announcement updated: date, unit, kg per unit, packed-at-home
// flag, quantity, kg, announced quantity and kg, note and origin.
void UpdateAnnouncement(TLeveringRecord& Delivery, const TAnnouncement& A);
// A new announcement (on an initialised record) of the order by the member:
// all of UpdateAnnouncement and the order, the member's name, record number
// and number, the sales organisation, the groups, the GLN and the user.
void FillNewAnnouncement(TLeveringRecord& Delivery, const TAnnouncement& A, const TBestillingRecord& Order,
                         const TMedlemRecord& Member);

// The new announcement "Ny innmelding" makes: on a record the delivery
// table initialised, the producer's name (last name, a blank and first
// name), number, record number and sales organisation, the user who
// registers it and today's date; with the producer's last delivery (record
// number above 0) the next delivery-note number the server gave with it,
// the unit, kg per unit, groups, overweight, organic and home-packed marks,
// price groups, finished item and classification of that delivery, and all
// of price group 1.
void FillAnnouncementFromProducer(TLeveringRecord& New, const TMedlemRecord& Producer,
                                  const std::string& User, std::int32_t Today,
                                  const TLeveringRecord* Last, std::int32_t NextNumber);
