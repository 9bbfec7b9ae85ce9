#pragma once
// The demo data of a new installation: a small season a new user can look
// at and carry on right after the first start (receive, weigh, store and
// grade a delivery, make a pallet, deliver and invoice an order, pay an
// advance), written into a stand-in server's data folder.
//
// What it writes (each found first, by its code, number or name, and left
// as it is when it is there, so that running it again writes nothing; a
// demo record the user changed keeps the change, one the user deleted stays
// deleted):
//   - three growers (members 1001, 1002 and 1003) with their mobile
//     numbers; 1003 also buys items as a customer;
//   - code tables: the main group EPLE (F1), the varieties AROMA and
//     DISCOVERY under it (F2), the packaging KASSE and EUROPALL (EM), the
//     delivery unit KASSE18 under EPLE (FI: 18 kg a crate, its tare, its
//     packaging, price group and finished item), the store rooms KJOL1 and
//     KJOL2 (RM), the grading machine CELOX1 (SM) and the check-weighing
//     type POSE1KG (KV);
//   - the delivery method HENT (LT) that orders name;
//   - the price group "Eple klasse 1" of the unit;
//   - two items with a GTIN for pallets;
//   - the silo "Silo 1" for apples;
//   - the system settings, when none are stored yet: the company's name,
//     grading into silos allowed, the Celox grading line, pallet numbers
//     counted on from the highest and a GS1 company prefix for SSCC
//     numbers;
//   - the season, only into a folder whose deliveries, sortings, pallets,
//     pallet lines, orders, invoices and payments are all empty (so once,
//     into a new folder): a delivery of each grower received into store in
//     the last three days, the first one graded on CELOX1 (approved, 650 kg
//     of class 1) and out of store, pallet 1 in store with 40 boxes of item
//     1001 from it (the item's count in store follows), an order of
//     grower 1003 for item 1002 delivered and on invoice 1 (not locked),
//     an open order of the same grower for item 1001 due tomorrow, and an
//     advance of 2,000 kr paid to grower 1002 on EPLE.
// No user and no password: the first administrator is made by the user at
// the first start, as on any new data folder, and a grower's own login is
// made in the member form (a login here would be the folder's first user
// and take the first administrator's place, and its password would be one
// everybody knows).

#include <cstdint>
#include <string>
#include <vector>

// The outcome of one preparation.
struct TDemoDataReport {
  // What was written now and what was there already, one short line each
  // ("FK F1 EPLE").
  std::vector<std::string> Written;
  std::vector<std::string> Found;
};

// The system id the demo records are stamped with (as a new data folder's
// server gives its records).
inline constexpr std::int32_t kDemoSystemId = 1;

// The grower's member number and the codes the demo data make, for the
// guide and the tests.
inline constexpr std::int32_t kDemoMemberNo = 1001;
inline constexpr std::int32_t kDemoSecondGrowerNo = 1002;
inline constexpr std::int32_t kDemoCustomerNo = 1003;
// The demo's buyer of direct deliveries: a member of the type KUNDE.
inline constexpr std::int32_t kDemoBuyerNo = 2001;
inline constexpr const char* kDemoDeliveryMethod = "HENT";
inline constexpr const char* kDemoMainGroup = "EPLE";
inline constexpr const char* kDemoVariety = "AROMA";
inline constexpr const char* kDemoUnit = "KASSE18";
inline constexpr const char* kDemoMachine = "CELOX1";
inline constexpr const char* kDemoSilo = "Silo 1";

// Writes what is missing of the demo data into the data folder's database.
// The folder must have been opened by the stand-in server before (its
// tables are registered then). False with Error when the database cannot be
// used or a table is missing; nothing of a failed run is kept.
bool PrepareDemoData(const std::string& DataFolder, TDemoDataReport& Report, std::string& Error);
