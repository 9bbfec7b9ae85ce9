// The stand-in server's rights table (see Rights.h for how to add a row).

#include "records/settlement/AvreknExtraRecord.h"
#include "records/settlement/PaymentRecord.h"
#include "standin/Rights.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <mutex>

#include <sys/stat.h>

#include "records/archive/DocRecord.h"
#include "records/codes/FKRecord.h"
#include "records/deliveries/DeliveryServerFunctions.h"
#include "records/deliveries/DeliverySplitRecords.h"
#include "records/deliveries/KasseRecords.h"
#include "records/deliveries/DirekteLevRecord.h"
#include "records/deliveries/LevPrivatRecord.h"
#include "records/deliveries/LeveringDeskRecord.h"
#include "records/deliveries/LeveringRecord.h"
#include "records/deliveries/LeveringVegdRecord.h"
#include "records/deliveries/SiloInnUtRecord.h"
#include "records/deliveries/SiloRecord.h"
#include "records/fields/CropGraphLists.h"
#include "records/fields/FeltRecord.h"
#include "records/fields/GrenvaktaRecord.h"
#include "records/fields/JordProveRecord.h"
#include "records/fields/MiddelRecord.h"
#include "records/fields/NotatRecord.h"
#include "records/fields/ProdKorrRecord.h"
#include "records/fields/SproytRecord.h"
#include "records/fields/TeigRecord.h"
#include "records/fields/VatningRecord.h"
#include "foundation/lib/ConfigFiles.h"
#include "foundation/lib/MyString.h"
#include "foundation/net/dBLink.h"
#include "records/members/LevRecord.h"
#include "records/members/MedlemRecord.h"
#include "records/members/PersonRecord.h"
#include "records/orders/BestillingRecord.h"
#include "records/orders/BestillingSalesViews.h"
#include "records/orders/EDIItemRecord.h"
#include "records/orders/EDIRecord.h"
#include "records/orders/FakturaLinjeRecord.h"
#include "records/orders/FakturaRecord.h"
#include "records/pallets/FraktBrevRecord.h"
#include "records/pallets/PalleItemRecord.h"
#include "records/pallets/PalleRecord.h"
#include "records/products/BarCodeNoRecord.h"
#include "records/products/FruktUtPrisRecord.h"
#include "records/products/KvoteRecord.h"
#include "records/products/PORecord.h"
#include "records/products/PrisGruppeRecord.h"
#include "records/products/VareBookRecord.h"
#include "records/products/VareRecord.h"
#include "records/products/ZadoProdPlanLists.h"
#include "records/fields/FieldExportRecords.h"
#include "records/settlement/AvreknRecords.h"
#include "records/shell/MyUser.h"
#include "records/shell/ServerFunctions.h"
#include "records/shell/SystemConfigRecord.h"
#include "records/shell/UserRecord.h"
#include "records/sorting/ProveRecord.h"
#include "records/sorting/SorteringRecord.h"
#include "records/staff/AnsattUtbetalingRecord.h"
#include "records/staff/HentingDagRecord.h"
#include "records/staff/HentingPrisRecord.h"
#include "records/staff/HentingRecord.h"
#include "records/staff/PickingStatsViews.h"
#include "records/staff/WorkRecord.h"
#include "records/staff/WorkSummaryRecord.h"
#include "records/staff/AnsattRecord.h"
#include "records/staff/CrewItemRecord.h"
#include "records/archive/DocGroupRecords.h"
#include "records/staff/AnsattDocLinkRecord.h"
#include "standin/DocAccess.h"
#include "standin/PathGuard.h"
#include "standin/RecordHeader.h"

namespace {

// Short forms for the rows.
constexpr TRule Staff(std::int32_t Level, std::uint8_t Area = 0, std::uint8_t OrArea = 0,
                     std::uint8_t OrArea2 = 0) {
  return TRule{Level, Area, OrArea, OrArea2};
}
constexpr TRule Own(std::int32_t Level) { return TRule{Level, 0, 0, 0}; }
constexpr TRule Never() { return TRule{kNoLevel, 0, 0, 0}; }

// Access areas the rows name (their captions as the user form shows them).
enum : std::uint8_t {
  aReceiveFruit = 2,     // "Mottak frukt - Endre/Ny levering, veging, kommentar"
  aAnnouncements = 3,    // "Innmeldinger"
  aDeliveries = 4,       // "Leveringer"
  aItemSales = 5,        // "Varesalg - salg av varer"
  aStock = 6,            // "Varelager - Administrer"
  aItemOrders = 7,       // "Varebestilling - Bestilling av varer via ordresystemet"
  aFields = 8,           // "Felt - Felter, antall tre, alderssammensetning"
  aTreatments = 9,       // "Behandling - Sprøyting, Gjødsling, Jorddata"
  aSorting1 = 14,        // "Sortering 1 - Kan velge levering og veie"
  aSorting2 = 15,        // "Sortering 2 - Kan kjøre sortering, endre oppsett på nivå 6"
  aEditMembers = 19,     // "Endre medlemmer"
  aSuppliers = 20,       // "Leverandører / Kontaktpersoner"
  aGrenvakta = 21,       // "Grenvakta"
  aCrates = 23,          // "Kasser / Emballasje"
  aDocuments = 25,       // "Dokumenter"
  aPallets = 26,         // "Lage paller"
  aWaybills = 27,        // "Fraktbrev"
  aEmployees = 28,       // "Ansatt oversikt" (the staff-administration right)
  aWork = 29,            // "Arbeid"
  aCertificates = 30,    // "Sertifikater"
  aProcedures = 31,      // "Prosedyrer"
  aEconomy = 32,         // "Økonomi "
  aPayment = 33,         // "Avrekning"
  aPriceGroups = 34,     // "Oppsett prisgrupper / produksjonstilskot"
  aPrices = 35,          // "Endre priser"
  aInvoice = 37,         // "Fakturering"
  aSetupUsers = 39,      // "Oppsett brukere"
  aSetupReplication = 41,  // "Oppsett replikasjon"
  aSystemSetup = 43,     // "System oppsett"
  aWorkCardReader = 45,  // "Timeregistrering kortleser"
  aDirectDelivery = 47,  // "Direktelevering"
};

constexpr std::int32_t kSave = UserLevelSave;
constexpr std::int32_t kDelete = UserLevelDelete;
constexpr std::int32_t kHistory = UserLevelHistory;
constexpr std::int32_t kDbAdmin = UserLevelDbAdmin;
constexpr std::int32_t kAdmin = UserLevelAdmin;
// Crew items are handed out and taken back from this level on.
constexpr std::int32_t kCrewItems = 7;
// The picking screens (pickings, picking days, berry prices, piece-rate
// overrides, payouts) are the office's from this level on: their menu
// items show for staff of level 8 (a grower's own login in a picking
// installation works as level 6 with areas 28-30, by its own rows).
constexpr std::int32_t kPicking = 8;
// A rule whose access areas a sub-packer does without.
constexpr TRule OrSubPacker(TRule Rule) {
  Rule.SubPackerFree = true;
  return Rule;
}
// A rule whose access areas are not needed from Level on.
constexpr TRule OrLevel(TRule Rule, std::int32_t Level) {
  Rule.OrLevel = Level;
  return Rule;
}
// Employees are administered from level 9 without an area (or level 6 with
// "Ansatt oversikt", AnsattRecord.h).
constexpr std::int32_t kEmployeeAdmin = AnsattAdminLevel;
// A staff user linked to an employee changes its own employee record (not
// its core fields) from this level on.
constexpr std::int32_t kOwnEmployee = 2;

// Offsets of the owning member or employee.
#define RIGHTS_AT(Record, Field) static_cast<std::int32_t>(offsetof(Record, Field))

// ---------------------------------------------------------------------------
// Tables. Office logins: read (and list), write, delete. Then what names a
// record's owner, the logins that reach their own records and their rules.

const TTableRights kTableRights[] = {
    // Users: every office login sees the users (without their secrets);
    // users are set up with "Oppsett brukere". Each login reads and writes
    // its own user record (what it may change there is kept by the server:
    // see the user writes in Records.cpp).
    {"USER", Staff(0), Staff(kSave, aSetupUsers), Staff(kDelete, aSetupUsers), TOwner::SelfUser, 0,
     lkEveryone, Own(0), Own(0), Never()},
    // The login log: the database administration's (the server writes it;
    // the administrator may mend it).
    {"UserLog", Staff(kDbAdmin), Staff(kAdmin), Staff(kAdmin)},
    // Members: edited with "Endre medlemmer"; a member's own login reads
    // and edits its own member (the member form lets it), deletes none.
    {"Medlem", Staff(0), Staff(kSave, aEditMembers), Staff(kDelete, aEditMembers),
     TOwner::SelfMember, 0, lkMembers, Own(0), Own(0), Never()},
    {"LEV", Staff(0), Staff(kSave, aSuppliers), Staff(kDelete, aSuppliers)},
    {"Person", Staff(0), Staff(kSave, aSuppliers), Staff(kDelete, aSuppliers)},
    // What a member owns: its deliveries, crate orders, fields, plots,
    // treatments, soil analyses, orders, sortings, quotas and branch
    // watches.
    {"Levering", Staff(0), Staff(kSave, aReceiveFruit, aDeliveries),
     Staff(kDelete, aReceiveFruit, aDeliveries), TOwner::MemberAt, RIGHTS_AT(TLeveringRecord, MedlemFp),
     lkMembers, Own(0), Own(kSave), Never()},
    // Private deliveries: a member records, changes and deletes its own
    // private sales; the office keeps any member's.
    {"LevPrivat", Staff(0), Staff(kSave, aReceiveFruit, aDeliveries),
     Staff(kDelete, aReceiveFruit, aDeliveries), TOwner::MemberAt,
     RIGHTS_AT(TLevPrivatRecord, MedlemFp), lkMembers, Own(0), Own(kSave), Own(kDelete)},
    // The grading queue: written by the fruit reception and the grading,
    // whose operators also empty it; no outside login reaches it.
    {"LeveringVegd", Staff(0), Staff(kSave, aReceiveFruit, aSorting1),
     Staff(kSave, aReceiveFruit, aSorting1)},
    // Crate orders: the member number, then the member's record number.
    {"KasseBest", Staff(0), Staff(kSave, aCrates), Staff(kDelete, aCrates), TOwner::MemberAt,
     RIGHTS_AT(CrateOrderRecord, MemberFp), lkMembers, Own(0), Own(kSave), Never()},
    // Weighed crates: stored by the fruit reception's and the grading's
    // scales, which also take a weighing back. A member's login reads the
    // crates of its own deliveries (the record hook in CrateFunctions.cpp
    // decides which) and writes none.
    {"KasseVegd", Staff(0), Staff(kSave, aReceiveFruit, aSorting1),
     Staff(kSave, aReceiveFruit, aSorting1), TOwner::Anyone, 0, lkMembers, Own(0), Never(),
     Never()},
    // A worker reads and lists the fields of the grower that hires it.
    {"Felt", Staff(0), Staff(kSave, aFields), Staff(kDelete, aFields), TOwner::MemberAt,
     RIGHTS_AT(TFeltRecord, MedlemFp), lkMembers, Own(0), Own(kSave), Own(kDelete), true},
    {"Teig", Staff(0), Staff(kSave, aFields), Staff(kDelete, aFields), TOwner::MemberAt,
     RIGHTS_AT(TTeigRecord, MedlemFp), lkMembers, Own(0), Own(kSave), Own(kDelete)},
    // Forecast corrections: every login reads them (a grower's login sees
    // its own fields' figures in the lists); office users of level 4 with
    // "Korrigering Prognose" store them, through function 2001 only.
    {"ProdKorr", Staff(0), Staff(ProdKorrLevel, ProdKorrArea), Staff(kDelete, ProdKorrArea),
     TOwner::Anyone, 0, lkMembers, Own(0), Never(), Never()},
    // Irrigation: the member's record number comes before its number.
    {"Vatning", Staff(0), Staff(kSave, aTreatments), Staff(kDelete, aTreatments), TOwner::MemberAt,
     RIGHTS_AT(TVatningRecord, MedlemFp), lkMembers, Own(0), Own(kSave), Own(kDelete)},
    {"SPROYT", Staff(0), Staff(kSave, aTreatments), Staff(kDelete, aTreatments), TOwner::MemberAt,
     RIGHTS_AT(TSproytRecord, MedlemFp), lkMembers, Own(0), Own(kSave), Own(kDelete)},
    // Treatment-field links: a member reaches those of its own treatments
    // (the record hook in SprayFunctions.cpp decides which) and, as a part
    // of a treatment it may write, may also unlink a field.
    {"SproytLink", Staff(0), Staff(kSave, aTreatments), Staff(kSave, aTreatments), TOwner::Anyone,
     0, lkMembers, Own(0), Own(kSave), Own(kSave)},
    {"JordProve", Staff(0), Staff(kSave, aTreatments), Staff(kDelete, aTreatments),
     TOwner::MemberAt, RIGHTS_AT(TJordProveRecord, MedlemFp), lkMembers, Own(0), Own(kSave),
     Own(kDelete)},
    // Crop notes: a grower's notes are its own.
    {"Notat", Staff(0), Staff(kSave, aFields), Staff(kDelete, aFields), TOwner::MemberAt,
     RIGHTS_AT(TNotatRecord, MedlemFp), lkMembers, Own(0), Own(kSave), Own(kDelete)},
    {"Bestilling", Staff(0), Staff(kSave, aItemSales, aItemOrders),
     Staff(kDelete, aItemSales, aItemOrders), TOwner::MemberAt, RIGHTS_AT(TBestillingRecord, MedlemFp),
     lkMembers, Own(0), Own(kSave), Never()},
    {"Sortering", Staff(0), Staff(kSave, aSorting1, aSorting2), Staff(kDelete, aSorting1, aSorting2),
     TOwner::MemberAt, RIGHTS_AT(TSorteringRecord, MedlemFp), lkMembers, Own(0), Never(), Never()},
    // Quality tests: a member's login reads its own (the record hook in
    // SortingStatsFunctions.cpp decides which) and changes none.
    {"Prove", Staff(0), Staff(kSave), Staff(kDelete), TOwner::Anyone, 0, lkMembers, Own(0), Never(),
     Never()},
    {"Kvote", Staff(0), Staff(kSave), Staff(kDelete), TOwner::MemberAt, RIGHTS_AT(TKvoteRecord, MedlemFp),
     lkMembers, Own(0), Own(kSave), Own(kDelete)},
    {"Grenvakta", Staff(0), Staff(kSave, aGrenvakta), Staff(kDelete, aGrenvakta), TOwner::MemberAt,
     RIGHTS_AT(TGrenvaktaRecord, MedlemFp), lkMembers, Own(0), Own(kSave), Never()},
    // Employees: an employee's login reads its own employee record and its
    // own work records.
    // A producer's login reads the pickers it hires (`HiredByFp`) and reads
    // and writes their work periods: it approves its pickers' periods.
    // Employees are written from level 6 (the employee form is read-only
    // below it), a staff user's own linked employee from level 2 but its
    // core fields (the record hook in EmployeeRights.cpp); work periods
    // with "Arbeid" or "Ansatt oversikt" (the employee's work button), by
    // the clock station ("Timeregistrering kortleser") or by the employee
    // administration's level 9, from level 3: base pay, overtime mark and
    // approval only above level 7, an employee's own login today's period
    // only (the record hook in WorkExportFunctions.cpp).
    {"Ansatt", Staff(0), Staff(kHistory), Staff(kDelete), TOwner::SelfEmployee, 0,
     lkEmployee | lkMember, Own(0), Never(), Never()},
    {"Work", Staff(0), OrLevel(Staff(kSave, aWork, aEmployees, aWorkCardReader), kEmployeeAdmin),
     OrLevel(Staff(kDelete, aWork, aEmployees), kEmployeeAdmin),
     TOwner::EmployeeAt, RIGHTS_AT(TWorkRecord, AnsattFp), lkEmployee | lkMember, Own(0), Own(0),
     Never()},
    // Pickings: a grower's own login reaches its own, a worker those of
    // its hiring grower (only its own unless it may see more, none dated
    // before yesterday written, none deleted): the record hook in
    // PickingFunctions.cpp decides which, and which growers a staff user
    // below level 11 may see.
    {"Henting", Staff(0), Staff(kPicking), Staff(kPicking), TOwner::Anyone, 0,
     lkMembers | lkEmployee, Own(0), Own(0), Own(kDelete)},
    // Crew items: handed out and taken back by staff of level 7 (the
    // items form is read-only below it); an employee's login reads its own.
    {"CrewItem", Staff(0), Staff(kCrewItems), Staff(kCrewItems), TOwner::EmployeeAt,
     RIGHTS_AT(TCrewItemRecord, AnsattFp), lkEmployee, Own(0), Never(), Never()},
    // Certificates: the first link key names the holder; an employee's login
    // reads its own.
    // The pickers' pay: a grower keeps its own picking days, berry prices,
    // piece-rate overrides and payouts to its pickers; worker logins reach
    // none of them.
    {"HentingDag", Staff(0), Staff(kPicking), Staff(kPicking), TOwner::MemberAt,
     RIGHTS_AT(THentingDagRecord, MedlemFp), lkMembers, Own(0), Own(kSave), Own(kDelete)},
    {"HentingPris", Staff(0), Staff(kPicking), Staff(kPicking), TOwner::MemberAt,
     RIGHTS_AT(THentingPrisRecord, MedlemFp), lkMembers, Own(0), Own(kSave), Own(kDelete)},
    {"AkkordOverstyring", Staff(0), Staff(kPicking), Staff(kPicking), TOwner::MemberAt,
     RIGHTS_AT(TAkkordOverstyringRecord, MedlemFp), lkMembers, Own(0), Own(kSave), Own(kDelete)},
    {"AnsattUtbetaling", Staff(0), Staff(kPicking), Staff(kPicking), TOwner::MemberAt,
     RIGHTS_AT(TAnsattUtbetalingRecord, MedlemFp), lkMembers, Own(0), Own(kSave), Own(kDelete)},
    {"AnsattSert", Staff(0), OrLevel(Staff(kSave, aCertificates, aEmployees), kEmployeeAdmin),
     OrLevel(Staff(kDelete, aCertificates, aEmployees), kEmployeeAdmin), TOwner::EmployeeAt,
     RIGHTS_AT(TRecordHeader, LinkKey1), lkEmployee, Own(0), Never(), Never()},
    // Money: settlement, invoices and prices.
    // Payments: staff keep them; a member reads its own.
    {"Payment", Staff(0), Staff(kSave, aPayment, aEconomy), Staff(kDelete, aPayment, aEconomy),
     TOwner::MemberAt, RIGHTS_AT(TPaymentRecord, MedlemFp), lkMembers, Own(0), Never(), Never()},
    {"PakkeTrekk", Staff(0), Staff(kSave, aPayment, aEconomy), Staff(kDelete, aPayment, aEconomy)},
    // Invoices: the invoicing staff keep them; a customer reads its own.
    {"Faktura", Staff(0), Staff(kSave, aInvoice, aEconomy), Staff(kDelete, aInvoice, aEconomy),
     TOwner::MemberAt, RIGHTS_AT(TFakturaRecord, KundeFp), lkMembers, Own(0), Never(), Never()},
    {"AvreknExtra", Staff(0), Staff(kSave, aPayment, aEconomy), Staff(kDelete, aPayment, aEconomy),
     TOwner::MemberAt, RIGHTS_AT(TAvreknExtraRecord, MedlemFp), lkMembers, Own(0), Never(), Never()},
    {"FruktUtPris", Staff(0), Staff(kSave, aPrices), Staff(kDelete, aPrices)},
    // Silos and the movements of fruit into them: set up and changed by
    // fruit reception and grading staff.
    {"Silo", Staff(0), Staff(kSave, aReceiveFruit, aSorting2), Staff(kDelete, aReceiveFruit, aSorting2)},
    {"SiloInnUt", Staff(0), Staff(kSave, aReceiveFruit, aSorting1),
     Staff(kDelete, aReceiveFruit, aSorting1)},
    // Direct deliveries: recorded by the office with "Direktelevering"; the
    // producer's own login reads its own and changes none ("Levert" makes
    // pallets, orders and waybills, which are the office's).
    {"DirekteLev", Staff(0), Staff(kSave, aDirectDelivery), Staff(kDelete, aDirectDelivery),
     TOwner::MemberAt, RIGHTS_AT(TDirekteLevRecord, ProdusentFp), lkMembers, Own(0), Never(),
     Never()},
    // Pallets and waybills.
    // A member's own login lists the pallet sums of its own lines (the
    // sums' builders keep to them); it reads no pallet record itself (the
    // record hook in PalletSumFunctions.cpp refuses it).
    {"Palle", Staff(0), Staff(kSave, aPallets), Staff(kDelete, aPallets), TOwner::Anyone, 0,
     lkMembers, Own(0), Never(), Never()},
    {"PalleItem", Staff(0), Staff(kSave, aPallets), Staff(kDelete, aPallets)},
    {"FraktBrev", Staff(0), Staff(kSave, aWaybills), Staff(kDelete, aWaybills)},
    {"FraktbrevItem", Staff(0), Staff(kSave, aWaybills), Staff(kDelete, aWaybills)},
    // Buyers' EDI messages and their lines: written by office logins, staff
    // with "Varesalg" (the EDI menu's area) and sub-packers (whose menu
    // offers EDI without an area); a sub-packer reaches only the lines its
    // packing house handles (the lines' record hook, EDIItemListFunctions.cpp).
    {"EDI", Staff(0), OrSubPacker(Staff(kSave, aItemSales)), OrSubPacker(Staff(kDelete, aItemSales))},
    {"EDIItem", Staff(0), OrSubPacker(Staff(kSave, aItemSales)),
     OrSubPacker(Staff(kDelete, aItemSales))},
    // The document archive: alike on every node, staff of the publish level
    // add (and change or delete their additions for a while) and staff of
    // the full level change, move and delete; the finer rule is the
    // archive's record hook (DocFunctions.cpp). Links follow the publish
    // level. A member's login reads its own statements (the folder the
    // settlement files them in): which records those are, the archive's
    // record hook decides.
    {"DOC", Staff(0), Staff(kDocPublishLevel), Staff(kDocPublishLevel), TOwner::Anyone, 0,
     lkMembers, Own(0), Never(), Never()},
    {"DOCIDX", Staff(0), Staff(kDocPublishLevel), Staff(kDocPublishLevel)},
    // Reference tables every login reads (codes, items, products,
    // translations, label layouts, departments, document groups, price
    // groups).
    {"FK", Staff(0), Staff(kSave), Staff(kDelete), TOwner::Anyone, 0, lkOutside, Own(0), Never(),
     Never()},
    {"Translation", Staff(0), Staff(kSave), Staff(kDelete), TOwner::Anyone, 0, lkOutside, Own(0),
     Never(), Never()},
    {"Vare", Staff(0), Staff(kSave), Staff(kDelete), TOwner::Anyone, 0, lkOutside, Own(0), Never(),
     Never()},
    {"Middel", Staff(0), Staff(kSave), Staff(kDelete), TOwner::Anyone, 0, lkOutside, Own(0),
     Never(), Never()},
    {"MiddelIkkeBlande", Staff(0), Staff(kSave), Staff(kDelete), TOwner::Anyone, 0, lkOutside,
     Own(0), Never(), Never()},
    {"PrisGruppe", Staff(0), Staff(kSave, aPriceGroups), Staff(kDelete, aPriceGroups),
     TOwner::Anyone, 0, lkOutside, Own(0), Never(), Never()},
    {"PrintEtikett", Staff(0), Staff(kSave), Staff(kDelete), TOwner::Anyone, 0, lkOutside, Own(0),
     Never(), Never()},
    {"Avdeling", Staff(0), Staff(kSave), Staff(kDelete), TOwner::Anyone, 0, lkOutside, Own(0),
     Never(), Never()},
    // Procedures: every login reads the document groups, staff with
    // "Prosedyrer" (or of level 9, which sets an employee's groups) keep
    // the groups and their documents (an existing group or
    // group link changes only from level 10: the record hooks in
    // ProcedureFunctions.cpp), staff with "Prosedyrer" or "Ansatt oversikt"
    // an employee's procedure links (the employee form's tab); an
    // employee's login reads its own procedure links and marks them done
    // (a new link for a group document, or the existing one).
    {"DocGroup", Staff(0), OrLevel(Staff(kSave, aProcedures), kEmployeeAdmin),
     OrLevel(Staff(kDelete, aProcedures), kEmployeeAdmin), TOwner::Anyone, 0, lkOutside, Own(0),
     Never(), Never()},
    {"DocGroupLink", Staff(0), OrLevel(Staff(kSave, aProcedures), kEmployeeAdmin),
     OrLevel(Staff(kDelete, aProcedures), kEmployeeAdmin), TOwner::Anyone, 0, lkEmployee, Own(0),
     Never(), Never()},
    {"AnsattDocLink", Staff(0), OrLevel(Staff(kSave, aProcedures, aEmployees), kEmployeeAdmin),
     OrLevel(Staff(kDelete, aProcedures, aEmployees), kEmployeeAdmin), TOwner::EmployeeAt,
     RIGHTS_AT(TAnsattDocLinkRecord, AnsattFp), lkEmployee, Own(0), Own(0), Never()},
};


// Tables no row speaks of follow the levels.
const TTableRights kLevelsRow{"", Staff(0), Staff(kSave), Staff(kDelete)};

// ---------------------------------------------------------------------------
// Server functions: who runs each, what it reads, what it writes or locks.

constexpr TFunctionRights Fn(const char* Table, std::int16_t Function, unsigned Kinds, TRule Rule,
                             const char* Reads, const char* Writes) {
  return {Table, Function, TFunctionVia::Query, Kinds, Rule, Reads, Writes};
}
constexpr TFunctionRights Buf(const char* Table, std::int16_t Function, unsigned Kinds,
                              TRule Rule, const char* Reads, const char* Writes) {
  return {Table, Function, TFunctionVia::Buffer, Kinds, Rule, Reads, Writes};
}
// A request of its own, on whatever table it names.
constexpr TFunctionRights Req(std::int16_t Command, unsigned Kinds, TRule Rule, const char* Reads,
                              const char* Writes) {
  return {"*", Command, TFunctionVia::Request, Kinds, Rule, Reads, Writes};
}
// A list of a table (its view type) that writes or locks.
constexpr TFunctionRights ListOf(const char* Table, std::int16_t ViewType, unsigned Kinds,
                                 TRule Rule, const char* Reads, const char* Writes) {
  return {Table, ViewType, TFunctionVia::List, Kinds, Rule, Reads, Writes};
}
// A function that anyone of its rule may run and that writes only for the
// logins with the access areas of Writer.
constexpr TFunctionRights Writing(TFunctionRights Row, TRule Writer) {
  Row.Writer = Writer;
  return Row;
}
// A function that works out the figures of one record of Table (named by
// the request's first integer): an outside login must be able to read that
// record, and the function reads what belongs to it.
constexpr TFunctionRights Through(const char* Table, TFunctionRights Row) {
  Row.Outside = TOutsideReads::Through;
  Row.Through = Table;
  return Row;
}
// A function whose handler decides by a rule of its own which records of
// other members reach an outside login (the rule named beside the row).
constexpr TFunctionRights OwnRule(TFunctionRights Row) {
  Row.Outside = TOutsideReads::OwnRule;
  return Row;
}

const TFunctionRights kFunctionRights[] = {
    // ---- The server's own functions (table 0) -------------------------------
    // The administration lists and tools of the database administration.
    Fn("", ServerFn::LoggedInUsers, lkStaff, Staff(kDbAdmin), "", ""),
    Fn("", ServerFn::Transactions, lkStaff, Staff(kDbAdmin), "", ""),
    Fn("", ServerFn::UserLog, lkStaff, Staff(kDbAdmin), "UserLog,USER", ""),
    Fn("", ServerFn::Errors, lkStaff, Staff(kDbAdmin), "", ""),
    Fn("", ServerFn::UnlockAll, lkStaff, Staff(kDbAdmin), "", ""),
    Fn("", ServerFn::LogOutUser, lkStaff, Staff(kDbAdmin), "", ""),
    Fn("", ServerFn::UnlockUser, lkStaff, Staff(kDbAdmin), "", ""),
    Fn("", ServerFn::TestBackupStart, lkStaff, Staff(kDbAdmin), "", ""),
    Fn("", ServerFn::TestBackupStep, lkStaff, Staff(kDbAdmin), "*", ""),
    Fn("", ServerFn::SetDebugLevel, lkStaff, Staff(kDbAdmin), "", ""),
    Fn("", ServerFn::GetDebugLevel, lkStaff, Staff(kDbAdmin), "", ""),
    Fn("", ServerFn::BlockedAddresses, lkStaff, Staff(kAdmin), "", ""),
    Fn("", ServerFn::ClearBlockedAddresses, lkStaff, Staff(kAdmin), "", ""),
    // The logon message and the server's text, for the system set-up.
    Fn("", ServerFn::LogonMessage, lkStaff, Staff(0, aSystemSetup), "", ""),
    Fn("", ServerFn::SetLogonMessage, lkStaff, Staff(0, aSystemSetup), "", "Values"),
    Fn("", ServerFn::ServerText, lkStaff, Staff(0, aSystemSetup), "", ""),
    Fn("", ServerFn::ArchivePermission, lkStaff, Staff(kAdmin), "", "Values"),
    // Who is on a connection: the link of every login asks it of its own
    // (on whatever table it names).
    Fn("", ServerFn::UserInfo, lkEveryone, Staff(0), "", ""),
    Fn("*", ServerFn::UserInfo, lkEveryone, Staff(0), "", ""),
    // The settings files of the server: each file by its own rule
    // (kSettingsFileRights), on whatever table the request names.
    Fn("", ServerFn::ReadServerConfig, lkEveryone, Staff(0), "", ""),
    Fn("*", ServerFn::ReadServerConfig, lkEveryone, Staff(0), "", ""),
    Fn("", ServerFn::WriteServerConfig, lkOffice, Staff(0), "", ""),
    Fn("*", ServerFn::WriteServerConfig, lkOffice, Staff(0), "", ""),
    // A file saved into the file area (a dispatch log): the folder's rule
    // (kFolderRights) decides, the path stays inside the data folder.
    Fn("", ServerFn::SaveServerFile, lkOffice, Staff(0), "", ""),
    Fn("*", ServerFn::SaveServerFile, lkOffice, Staff(0), "", ""),
    // The system settings: read by every login (their secrets by the
    // secrets' rule), stored with "System oppsett".
    Buf("", ServerFn::LoadSystemConfig, lkEveryone, Staff(0), "", ""),
    Buf("", ServerFn::SaveSystemConfig, lkStaff, Staff(0, aSystemSetup), "", "Values"),

    // ---- Functions every table answers ------------------------------------------
    // The table information and the link's own questions: whoever may read
    // the table.
    Buf("*", TableFn::TableInfo, lkEveryone, Staff(0), "", ""),
    Fn("*", TableFn::ReportDeleted, lkEveryone, Staff(0), "", ""),
    // Undelete: the delete rule of the record decides (in the handler).
    Fn("*", TableFn::Undelete, lkStaff, Staff(0), "*", "*"),
    Fn("*", TableFn::LockOwner, lkEveryone, Staff(0), "", ""),
    Fn("*", TableFn::Flush, lkEveryone, Staff(0), "", ""),
    // The database administration's checks and repairs of a table.
    Fn("*", TableFn::Truncate, lkStaff, Staff(kDbAdmin), "*", "*"),
    Fn("*", TableFn::CheckIds, lkStaff, Staff(kDbAdmin), "*", ""),
    Fn("*", TableFn::ResetDocIndex, lkStaff, Staff(kDbAdmin), "", ""),
    Fn("*", TableFn::CheckIndex, lkStaff, Staff(kDbAdmin), "*", "*"),
    Fn("*", TableFn::CheckFp, lkStaff, Staff(kDbAdmin), "*", ""),
    Fn("*", TableFn::ReplicationAll, lkStaff, Staff(kDbAdmin), "*", "*"),
    Fn("*", TableFn::ReplicationListed, lkStaff, Staff(kDbAdmin), "*", "*"),

    // ---- Requests of their own -------------------------------------------------------
    // A record as XML: whoever may read the record (the function asks).
    Req(rqReadRecordXml, lkEveryone, Staff(0), "*", ""),
    // The record ids rebuilt, and the server jobs (backup, restore,
    // replication): the database administration, whose level stands in for
    // the access areas of every table a restore writes. A job works on when
    // its status is asked.
    Req(rqRebuildIds, lkStaff, Staff(kDbAdmin), "*", "*"),
    Req(rqStartServerJob, lkStaff, Staff(kDbAdmin), "*", "*,Values"),
    Req(rqGetServerJobStatus, lkStaff, Staff(kDbAdmin), "*", "*,Values"),
    Req(rqGetServerJobLog, lkStaff, Staff(kDbAdmin), "", ""),
    Req(rqStopServerJob, lkStaff, Staff(kDbAdmin), "*", "*,Values"),

    // ---- Users and the login log ------------------------------------------------------
    // The packing houses are for office logins.
    Fn("USER", UserFn::PakkeriById, lkOffice, Staff(0), "USER", ""),
    Fn("USER", UserFn::PakkeriByGln, lkOffice, Staff(0), "USER", ""),
    Fn("USER", UserFn::PakkeriList, lkOffice, Staff(0), "USER", ""),
    Fn("USER", UserFn::PakkeriGln, lkOffice, Staff(0), "USER", ""),
    Fn("UserLog", UserLogFn::LoginsPerDay, lkStaff, Staff(kDbAdmin), "UserLog", ""),

    // ---- Code tables, translations, departments ----------------------------------------
    Fn("FK", FKFn::CategoryByTag, lkOffice | lkOutside, Staff(0), "", ""),
    Fn("FK", FKFn::FindCode, lkOffice | lkOutside, Staff(0), "FK", ""),
    Fn("FK", FKFn::CategoryInfo, lkOffice | lkOutside, Staff(0), "", ""),
    // A code read for editing is locked for a login that may change it.
    Buf("FK", FKFn::GetCode, lkOffice | lkOutside, Staff(0), "FK", "FK"),
    Fn("FK", FKFn::CurrencyRate, lkOffice | lkOutside, Staff(0), "FK", ""),
    Fn("FK", FKFn::BaseCurrency, lkOffice | lkOutside, Staff(0), "FK", ""),
    Fn("FK", FKFn::FindCodeByText, lkOffice | lkOutside, Staff(0), "FK", ""),

    // ---- Members, suppliers, contact persons -------------------------------------------
    Fn("Medlem", MedlemFn::InfoText, lkOffice | lkMembers, Staff(0), "Medlem", ""),
    Fn("Medlem", MedlemFn::FindFpByNr, lkOffice | lkMembers, Staff(0), "Medlem", ""),
    Buf("Medlem", MedlemFn::GetByNr, lkOffice | lkMembers, Staff(0), "Medlem", ""),
    Fn("Medlem", MedlemFn::UserOfMember, lkOffice | lkMembers, Staff(0), "Medlem,USER", ""),
    Fn("Medlem", MedlemFn::NamesByNr, lkOffice | lkMembers, Staff(0), "Medlem", ""),
    Fn("Medlem", MedlemFn::FindFpByName, lkOffice | lkMembers, Staff(0), "Medlem", ""),
    Buf("Medlem", MedlemFn::GetByGln, lkOffice | lkMembers, Staff(0), "Medlem", ""),
    Fn("Medlem", MedlemFn::CountryList, lkOffice | lkMembers, Staff(0), "Medlem", ""),
    // The logins of a member's user: of a member the login may read.
    Through("Medlem", Fn("Medlem", MedlemFn::CountLogins, lkOffice | lkMembers, Staff(0),
                         "Medlem,USER,UserLog", "")),
    // The history block of deliveries: a sum over every member reaches a
    // member's login only when at least two other producers with kg are in
    // it (the handler's rule, MemberFunctions.cpp); a customer's login, no
    // member, gets nothing of it.
    OwnRule(Buf("Medlem", MedlemFn::ProdPlanBlock, lkOffice | lkMember, Staff(0),
                "Medlem,Levering", "")),
    Fn("Medlem", MedlemFn::SprayerData, lkOffice | lkMembers, Staff(0), "Medlem", ""),
    Fn("Medlem", MedlemFn::SprayerNames, lkOffice | lkMembers, Staff(0), "Medlem", ""),
    // The producers whose production plan the login may add to: for a
    // member's login those whose owner list names its member (the
    // handler's rule, MemberFunctions.cpp).
    OwnRule(Fn("Medlem", MedlemFn::FindProdPlanProducer, lkOffice | lkMembers, Staff(0), "Medlem",
               "")),
    Fn("Medlem", MedlemFn::HasPassword, lkStaff, Staff(kAdmin), "Medlem", ""),
    // Functions that change members or the records of tables an outside
    // login only reads: office logins only.
    Fn("Medlem", MedlemFn::Combine, lkOffice, Staff(kSave, aEditMembers), "Medlem",
       "Medlem,Levering,Sortering,Felt,Teig"),
    Fn("Medlem", MedlemFn::AutoAdjustYield, lkStaff, Staff(kAdmin), "Medlem,Felt,Levering",
       "Felt,Values"),
    Fn("Medlem", MedlemFn::CleanData, lkStaff, Staff(kDbAdmin), "", ""),
    Fn("Medlem", MedlemFn::DeleteDemoData, lkStaff, Staff(kDbAdmin), "", ""),
    // The password that shares the quality sheet: checked by everyone who
    // prints it, set by the first administrator.
    Fn("Medlem", MedlemFn::CheckSharePassword, lkOffice | lkMembers, Staff(0), "", ""),
    Fn("Medlem", MedlemFn::SetSharePassword, lkStaff, Staff(UserLevelFirstAdmin), "", "Values"),
    Fn("Grenvakta", GrenvaktaFn::FindFpByMedlem, lkOffice | lkMembers, Staff(0), "Grenvakta", ""),
    // The grower analysis's figures over all producers and the best third:
    // a member's login asks for its own member, and a figure over several
    // producers reaches it only with at least two producers besides its own
    // (the handler's rule, GrenvaktaFunctions.cpp).
    OwnRule(Buf("Grenvakta", GrenvaktaFn::DeliveryFigures, lkOffice | lkMembers, Staff(0),
                "Felt,Levering,Sortering", "")),
    OwnRule(Buf("Grenvakta", GrenvaktaFn::TurnoverAnalysis, lkOffice | lkMembers, Staff(0),
                "Felt,Levering,Sortering", "")),
    // Equipment names: a member's login learns those of its own analysis.
    OwnRule(Fn("Grenvakta", GrenvaktaFn::EquipmentNames, lkOffice | lkMembers, Staff(0), "Grenvakta",
               "")),
    Fn("LEV", LevFn::FindByName, lkOffice, Staff(0), "LEV", ""),
    Fn("Person", PersonFn::CountOfFirm, lkOffice, Staff(0), "Person", ""),
    Fn("Person", PersonFn::TitlesSaved, lkOffice, Staff(0), "", ""),

    // ---- Items, prices, stock, purchasing, quotas ----------------------------------------
    Fn("Vare", VareFn::MainOrderList, lkOffice | lkOutside, Staff(0), "Vare,FK", ""),
    Fn("Vare", VareFn::FindByNr, lkOffice | lkOutside, Staff(0), "Vare", ""),
    Buf("Vare", VareFn::GetByGtin, lkOffice | lkOutside, Staff(0), "Vare", ""),
    Fn("Vare", VareFn::GramsPerUnit, lkOffice | lkOutside, Staff(0), "Vare", ""),
    Fn("Vare", VareFn::ChangeStock, lkOffice, Staff(kSave), "Vare", "Vare"),
    Fn("Vare", VareFn::Combine, lkOffice, Staff(kDelete), "Vare",
       "Vare,PrisGruppe,Bestilling,PalleItem"),
    Fn("BarCodeNo", BarCodeNoFn::FindBarcode, lkOffice, Staff(0), "BarCodeNo,Vare", ""),
    Fn("VareBookIn", VareBookInFn::FromSorting, lkOffice, Staff(kSave, aStock, aSorting2),
       "VareBookIn,Vare,Sortering", "VareBookIn,Vare"),
    Buf("PrisGruppe", PrisGruppeFn::FindByName, lkOffice | lkOutside, Staff(0), "PrisGruppe", ""),
    Fn("PrisGruppe", PrisGruppeFn::ListNames, lkOffice | lkOutside, Staff(0), "PrisGruppe", ""),
    Fn("PrisGruppe", PrisGruppeFn::UpdateRecords, lkOffice, Staff(kHistory, aPriceGroups),
       "PrisGruppe,FruktUtPris,Levering,Sortering", "FruktUtPris,Levering,Sortering"),
    Fn("PrisGruppe", PrisGruppeFn::Combine, lkOffice, Staff(kDbAdmin), "PrisGruppe",
       "PrisGruppe,FruktUtPris,Levering,Sortering,Vare"),
    Fn("FruktUtPris", FruktUtPrisFn::FindPrice, lkOffice, Staff(0), "FruktUtPris", ""),
    // A price group replaced in the records of a period: the database
    // administration.
    Fn("Levering", LeveringFn::ReplaceGroupByFp, lkStaff, Staff(kDbAdmin), "PrisGruppe,Levering",
       "Levering"),
    Fn("Levering", LeveringFn::ReplaceGroupByName, lkStaff, Staff(kDbAdmin),
       "PrisGruppe,Levering", "Levering"),
    Fn("Sortering", SorteringFn::ReplaceGroupByFp, lkStaff, Staff(kDbAdmin),
       "PrisGruppe,Sortering", "Sortering"),
    Fn("Sortering", SorteringFn::ReplaceGroupByName, lkStaff, Staff(kDbAdmin),
       "PrisGruppe,Sortering", "Sortering"),
    Fn("Henting", HentingFn::ReplaceGroupByName, lkStaff, Staff(kDbAdmin), "PrisGruppe,Henting",
       "Henting"),
    // The picking a weighed crate belongs to (the crate scale).
    Fn("Henting", HentingFn::FindHenting, lkStaff | lkMembers | lkEmployee, Staff(0),
       "Henting,Ansatt,Medlem", ""),
    Fn("Medlem", MedlemFn::SwapPriceGroups, lkStaff, Staff(kDbAdmin),
       "PrisGruppe,Levering,Sortering", "Levering,Sortering"),
    // Purchase orders: read by the office, their numbers drawn and their
    // state changed from the level that edits them.
    Fn("PO", POFn::GetStatus, lkOffice, Staff(0), "PO", ""),
    Fn("PO", POFn::SetStatus, lkOffice, Staff(kSave), "PO,POItem,Vare", "PO,POItem,Vare"),
    Fn("PO", POFn::ReceiptDone, lkOffice, Staff(kSave), "PO,POItem,Vare", "PO,POItem,Vare"),
    Fn("PO", POFn::CopyLines, lkOffice, Staff(kSave), "PO,POItem", "POItem"),
    Fn("PO", POFn::NextNumber, lkOffice, Staff(kSave), "FK", "FK"),
    Fn("PO", POFn::ReturnNumber, lkOffice, Staff(kSave), "FK", "FK"),
    Fn("PO", POFn::AccountList, lkOffice, Staff(0), "PO,POItem", ""),
    Fn("PO", POFn::ProjectList, lkOffice, Staff(0), "PO,POItem", ""),
    Fn("Kvote", KvoteFn::FindQuota, lkOffice | lkMembers, Staff(0), "Kvote", ""),
    // The production plan to the buyer: its packing house for everyone who
    // sends it, its password for the administrator.
    Fn("Kvote", ZadoPlanFn::PackingHouse, lkOffice | lkMembers, Staff(0), "", ""),
    Fn("Kvote", ZadoPlanFn::PlanPassword, lkStaff | lkMembers, Staff(0), "", ""),
    Fn("Kvote", ZadoPlanFn::StorePlanPassword, lkStaff, Staff(0, aSystemSetup), "", "Values"),
    // Work periods: the clock station's and the edit forms' look-ups for the
    // office and an employee's own login (its own periods only); the hour
    // split again for a work-time scheme from the system settings.
    Fn("Work", WorkFn::LastClockTimes, lkStaff | lkEmployee, Staff(0), "Work", ""),
    Fn("Work", WorkFn::FindPeriodInHours, lkStaff | lkEmployee, Staff(0), "Work", ""),
    Fn("Work", WorkFn::CurrentPeriod, lkStaff | lkEmployee, Staff(0), "Work", ""),
    Fn("Work", WorkFn::FindOverlap, lkStaff | lkEmployee, Staff(0), "Work", ""),
    Fn("Work", WorkFn::FindOpenCheckIn, lkStaff | lkEmployee, Staff(0), "Work", ""),
    Fn("Work", WorkFn::RecalcWorkHours, lkStaff, Staff(kSave, aSystemSetup, aWork), "Work,Ansatt",
       "Work"),
    // The hour sums of the work periods and the work-hour status board: office
    // lists that read the periods and their employees and write nothing.
    ListOf("Work", WorkView::HoursPerActivityType, lkStaff, Staff(0), "Work,Ansatt", ""),
    ListOf("Work", WorkView::HoursPerWeekType, lkStaff, Staff(0), "Work,Ansatt", ""),
    ListOf("Work", WorkView::LongShiftType, lkStaff, Staff(0), "Work,Ansatt", ""),
    ListOf("Ansatt", AnsattView::StatusBoardType, lkStaff, Staff(0), "Ansatt,Work", ""),
    // The pickers' pay: the day's picking day of a grower; the day reports
    // and the salary report for the office and the grower's own login, never
    // for a worker (the lists keep to what the login sees of the grower); a
    // worker's own hour list.
    Fn("HentingDag", HentingDagFn::FindDay, lkOffice | lkMembers, Staff(0), "HentingDag", ""),
    ListOf("Henting", HentingView::DayVolume, lkOffice | lkMembers, Staff(0),
           "Henting,HentingDag,HentingPris,AkkordOverstyring,Medlem", ""),
    ListOf("Henting", HentingView::DayEconomy, lkOffice | lkMembers, Staff(0),
           "Henting,HentingDag,HentingPris,AkkordOverstyring,Medlem", ""),
    ListOf("Henting", HentingView::Salary, lkOffice | lkMembers, Staff(0),
           "Henting,HentingDag,HentingPris,AkkordOverstyring,AnsattUtbetaling,Ansatt,Work,Medlem",
           ""),
    ListOf("Henting", HentingView::HourList, lkOffice | lkMembers | lkEmployee, Staff(0),
           "Henting,HentingDag,HentingPris,AkkordOverstyring,Ansatt,Work,Medlem", ""),
    // The picker and field statistics and the suspect pickings: for the
    // office and a grower's own login (its own pickings), never a worker's.
    ListOf("Henting", PickingStatsView::Pickers, lkOffice | lkMembers, Staff(0),
           "Henting,HentingDag,HentingPris,AkkordOverstyring,Ansatt,Medlem", ""),
    ListOf("Henting", PickingStatsView::Fields, lkOffice | lkMembers, Staff(0),
           "Henting,HentingDag,HentingPris,AkkordOverstyring,Felt,Medlem", ""),
    ListOf("Henting", PickingStatsView::Suspect, lkOffice | lkMembers, Staff(0), "Henting,Medlem",
           ""),
    // The month summary of one employee for the timesheets and the salary
    // export.
    Buf("Work", WorkSummaryFn::Summary, lkStaff, Staff(0), "Work,Ansatt", ""),

    // ---- Deliveries, weighing, the grading queue, silos, crates ------------------------------
    Fn("Levering", LeveringFn::FindByNr, lkOffice | lkMembers, Staff(0), "Levering", ""),
    Fn("Levering", LeveringFn::ServerKg, lkOffice | lkMembers, Staff(0), "Levering", ""),
    Fn("Levering", LeveringFn::DeliveredCrates, lkOffice | lkMembers, Staff(0), "Levering", ""),
    Fn("Levering", LeveringFn::CountOpenAnnouncements, lkOffice | lkMembers, Staff(0), "Levering",
       ""),
    Fn("Levering", LeveringFn::FieldFigures, lkOffice | lkMembers, Staff(0), "Levering", ""),
    // The member's latest delivery and a delivery-note number reserved for
    // it until stored or given back.
    Buf("Levering", LeveringFn::LastDelivery, lkOffice | lkMembers, Staff(0), "Levering", ""),
    Fn("Levering", LeveringFn::ReleaseNumber, lkOffice | lkMembers, Staff(0), "", ""),
    Fn("Levering", LeveringFn::FieldSearchDate, lkOffice | lkMembers, Staff(0), "", ""),
    // The recount of the weighed crates writes the delivery.
    Fn("Levering", LeveringFn::CrateWeighingsChanged, lkOffice,
       Staff(kSave, aReceiveFruit, aDeliveries, aSorting1), "Levering,KasseVegd", "Levering"),
    Fn("Levering", LeveringFn::PalletsChanged, lkOffice, Staff(0), "Levering", ""),
    Fn("Levering", LeveringFn::UpdateCrateChoice, lkStaff, Staff(kDbAdmin), "", ""),
    Fn("Levering", LeveringFn::UpdatePriceGroups, lkStaff, Staff(kDbAdmin), "", ""),
    // The growers' planned announcements: a member's login its own, the
    // office any member's; stored by the fruit reception and whoever
    // handles the announcements.
    Fn("Levering", LeveringFn::AnnounceRead, lkOffice | lkMembers, Staff(0), "", ""),
    Writing(Fn("Levering", LeveringFn::AnnounceStore, lkOffice | lkMembers, Staff(0), "", "Values"),
            Staff(kSave, aReceiveFruit, aAnnouncements, aDeliveries)),
    // The kg figures of one delivery: its share of the sortings and pallet
    // lines that hold it.
    Through("Levering", Fn("Levering", LeveringSplitFn::DeliveryKgFigures, lkOffice | lkMembers,
                           Staff(0), "Levering,Sortering,PalleItem", "")),
    Fn("Levering", LeveringDeskFn::SubPackerAdjust, lkOffice, Staff(0), "Levering", ""),
    // The grading queue: appended by the fruit reception, taken and emptied
    // by the grading.
    Fn("LeveringVegd", LeveringVegdFn::NextInQueue, lkOffice, Staff(0), "LeveringVegd", ""),
    Fn("LeveringVegd", LeveringVegdFn::GetWeighedTotals, lkOffice, Staff(0), "LeveringVegd", ""),
    Fn("LeveringVegd", LeveringVegdFn::AddToQueue, lkOffice, Staff(kSave, aReceiveFruit, aSorting1),
       "Levering,LeveringVegd", "LeveringVegd"),
    Fn("LeveringVegd", LeveringVegdFn::ClearQueue, lkOffice, Staff(kSave, aReceiveFruit, aSorting1),
       "LeveringVegd", "LeveringVegd"),
    Fn("LeveringVegd", LeveringVegdFn::DeliveryDone, lkOffice,
       Staff(kSave, aReceiveFruit, aSorting1), "LeveringVegd", "LeveringVegd"),
    // Silos: looked up by the office; emptied, filled and queued for
    // grading by the silo screens' users (sorting 1 or 2).
    Fn("Silo", SiloFn::FindByName, lkOffice, Staff(0), "Silo", ""),
    Fn("Silo", SiloFn::GetSiloNames, lkOffice, Staff(0), "Silo", ""),
    Fn("Silo", SiloFn::CheckFill, lkOffice, Staff(0), "Silo,SiloInnUt,Levering", ""),
    Fn("Silo", SiloFn::EmptySilo, lkOffice, Staff(kSave, aReceiveFruit, aSorting1, aSorting2),
       "Silo,SiloInnUt", "Silo,SiloInnUt"),
    Fn("SiloInnUt", SiloInnUtFn::QueueSiloForGrading, lkOffice,
       Staff(kSave, aReceiveFruit, aSorting1, aSorting2), "Silo,SiloInnUt,LeveringVegd",
       "LeveringVegd"),
    Fn("SiloInnUt", SiloInnUtFn::AddMovement, lkOffice,
       Staff(kSave, aReceiveFruit, aSorting1, aSorting2), "Silo,SiloInnUt,Levering",
       "Silo,SiloInnUt"),
    Fn("SiloInnUt", SiloInnUtFn::GetDeliveryKgInSilos, lkOffice, Staff(0), "SiloInnUt", ""),
    Fn("SiloInnUt", SiloInnUtFn::GetSiloContents, lkOffice, Staff(0), "SiloInnUt", ""),
    // Weighed crates: looked up by whoever reads them (a member's login its
    // own deliveries'); stored and taken back by the scales.
    Fn("KasseVegd", KasseVegdFn::FindCrate, lkOffice | lkMembers, Staff(0), "KasseVegd,Levering",
       ""),
    Fn("KasseVegd", KasseVegdFn::AddWeighing, lkOffice, Staff(kSave, aReceiveFruit, aSorting1),
       "KasseVegd,Levering", "KasseVegd"),
    Fn("KasseVegd", KasseVegdFn::RegisterCrate, lkOffice, Staff(kSave, aReceiveFruit, aSorting1),
       "KasseVegd,Levering", "KasseVegd"),
    Fn("KasseVegd", KasseVegdFn::RemoveWeighing, lkOffice, Staff(kSave, aReceiveFruit, aSorting1),
       "KasseVegd,Levering", "KasseVegd"),
    Fn("KasseVegd", KasseVegdFn::SetMachineAndTime, lkOffice,
       Staff(kSave, aReceiveFruit, aSorting1), "Levering", "Values"),
    // The opening statuses of the crate orders are made with "Kasser /
    // Emballasje".
    Fn("KasseBest", KasseBestFn::MakeOpeningStatus, lkOffice, Staff(kSave, aCrates),
       "KasseBest,Medlem,Levering", "KasseBest"),

    // ---- Sorting, grading status, quality tests ----------------------------------------------
    Fn("Sortering", SorteringFn::DeliverySorted, lkOffice | lkMembers, Staff(0), "Sortering", ""),
    // The sorted kg of one delivery.
    Through("Levering", Fn("Sortering", SorteringFn::SortedKg, lkOffice | lkMembers, Staff(0),
                           "Sortering", "")),
    Fn("Sortering", SorteringFn::Extras, lkOffice | lkMembers, Staff(0), "Sortering", ""),
    Fn("Sortering", SorteringFn::NextLotNo, lkOffice, Staff(0), "", ""),
    // The batch counter and the grading lines' status are the grading's.
    Fn("Sortering", SorteringFn::SetLotNo, lkOffice, Staff(kSave, aSorting1, aSorting2), "",
       "Values"),
    Buf("Sortering", SorteringFn::SendGradingStatus, lkOffice, Staff(kSave, aSorting1, aSorting2),
        "", "Values"),
    Writing(Buf("Sortering", SorteringFn::GradingStatus, lkOffice, Staff(0), "Levering", "Values"),
            Staff(kSave, aSorting1, aSorting2)),
    Fn("Sortering", SorteringFn::UpdatePriceGroups, lkStaff, Staff(kDbAdmin), "", ""),
    Fn("Prove", ProveView::TitlesFunction, lkOffice | lkMembers, Staff(0), "Prove,Medlem", ""),
    // The deliveries' sorted kg brought up to date from the sortings (a job
    // that works on as it is polled).
    Fn("Medlem", MedlemFn::StartSortedKgUpdate, lkOffice, Staff(kSave, aSorting2, aDeliveries),
       "Sortering", ""),
    Fn("Medlem", MedlemFn::PollSortedKgUpdate, lkOffice, Staff(kSave, aSorting2, aDeliveries),
       "Sortering,Levering", "Levering"),
    // The result block of one delivery.
    Through("Levering", Buf("Medlem", MedlemFn::LeveringResultBlock, lkOffice | lkMembers,
                            Staff(0), "Levering,Sortering", "")),

    // ---- Pallets and waybills -------------------------------------------------------------------
    Fn("Palle", PalleFn::FindByNumber, lkOffice, Staff(0), "Palle", ""),
    Fn("Palle", PalleFn::Summary, lkOffice, Staff(0), "Palle,PalleItem,Vare", ""),
    Fn("Palle", PalleFn::WaybillOfPallet, lkOffice, Staff(0), "Palle", ""),
    Fn("Palle", PalleFn::LineText, lkOffice, Staff(0), "Palle,PalleItem,FraktBrev", ""),
    Fn("Palle", PalleFn::DuplicatedSscc, lkOffice, Staff(0), "Palle", ""),
    Fn("Palle", PalleFn::CountForDelivery, lkOffice, Staff(0), "Palle,PalleItem,Levering", ""),
    Fn("Palle", PalleFn::ContentCount, lkOffice, Staff(0), "Palle,PalleItem", ""),
    Buf("Palle", PalleFn::LockInfo, lkOffice, Staff(0), "Palle,FraktBrev", ""),
    Fn("Palle", PalleFn::WhereIsPallet, lkOffice, Staff(0), "Palle,PalleItem,FraktbrevItem", ""),
    Fn("PalleItem", PalleItemFn::WaybillLineTotals, lkOffice, Staff(0), "PalleItem", ""),
    Fn("PalleItem", PalleItemFn::CountLinesOnWaybill, lkOffice, Staff(0), "PalleItem", ""),
    Fn("PalleItem", PalleItemFn::LinesLinked, lkOffice, Staff(0), "PalleItem", ""),
    Fn("PalleItem", PalleItemFn::OnWaybill, lkOffice, Staff(0), "PalleItem,Palle,FraktBrev", ""),
    Fn("PalleItem", PalleItemFn::CheckDeliveryNumbers, lkOffice, Staff(0),
       "PalleItem,FraktbrevItem", ""),
    Fn("PalleItem", PalleItemFn::ItemOnPallet, lkOffice, Staff(0), "PalleItem", ""),
    // Pallet lines: moved between pallets and taken off waybill lines by
    // those who make pallets or waybills; brought up to date with their
    // delivery by the fruit reception; lines without a pallet cleaned away
    // by the database administration.
    Fn("PalleItem", PalleItemFn::MoveLines, lkOffice, Staff(kSave, aPallets, aWaybills),
       "Palle,PalleItem", "PalleItem"),
    Fn("PalleItem", PalleItemFn::RemoveFromWaybillLine, lkOffice,
       Staff(kSave, aPallets, aWaybills), "PalleItem", "PalleItem"),
    Fn("PalleItem", PalleItemFn::UpdateLinesForDelivery, lkOffice,
       Staff(kSave, aReceiveFruit, aDeliveries), "Levering,PalleItem", "PalleItem"),
    Fn("PalleItem", PalleItemFn::CleanOrphans, lkStaff, Staff(kDbAdmin), "Palle,PalleItem",
       "PalleItem"),
    Fn("FraktBrev", FraktBrevFn::NumberOfFp, lkOffice, Staff(0), "FraktBrev", ""),
    Fn("FraktBrev", FraktBrevFn::FinishedState, lkOffice, Staff(0),
       "FraktBrev,FraktbrevItem,Palle", ""),
    Fn("FraktBrev", FraktBrevFn::OrderNumbers, lkOffice, Staff(0),
       "FraktBrev,FraktbrevItem,Bestilling", ""),
    Fn("FraktBrev", FraktBrevFn::PalletPoolMessage, lkOffice, Staff(0),
       "FraktBrev,Palle,PalleItem", ""),
    Fn("FraktBrev", FraktBrevFn::CheckForDispatch, lkOffice, Staff(0),
       "FraktBrev,FraktbrevItem,Palle", ""),
    // Waybills: new numbers are drawn by those who make waybills; the
    // recount after a pallet changed writes waybill lines and orders.
    Fn("FraktBrev", FraktBrevFn::NewNumber, lkOffice, Staff(kSave, aWaybills), "FraktBrev,Medlem",
       "Values"),
    Fn("FraktBrev", FraktBrevFn::UpdateFromPallet, lkOffice, Staff(kSave, aPallets, aWaybills),
       "Palle,PalleItem,FraktBrev,FraktbrevItem,Bestilling",
       "FraktBrev,FraktbrevItem,Bestilling"),
    Buf("FraktbrevItem", FraktbrevItemFn::PrintLine, lkOffice, Staff(0),
        "FraktbrevItem,PalleItem,Palle,Vare,Bestilling", ""),

    // ---- Orders and invoices --------------------------------------------------------------------
    Fn("Bestilling", BestillingFn::PeriodSum, lkOffice | lkMembers, Staff(0),
       "Bestilling,Medlem,Vare", ""),
    Fn("Bestilling", BestillingFn::MemberItemOrder, lkOffice | lkMembers, Staff(0), "Bestilling",
       ""),
    Fn("Bestilling", BestillingFn::LockState, lkOffice | lkMembers, Staff(0),
       "Bestilling,FraktBrev", ""),
    Fn("Bestilling", BestillingFn::CrateProgress, lkOffice | lkMembers, Staff(0),
       "Bestilling,PalleItem,FraktbrevItem", ""),
    Buf("Bestilling", FakturaLinjeFn::InvoiceLine, lkOffice, Staff(0), "Bestilling,Vare", ""),
    // The sales graph's kroner per week: a member's or customer's own login gets its
    // own orders (the function keeps to them).
    Buf("Bestilling", BestillingSalesFn::KrPerWeek, lkOffice | lkMembers, Staff(0),
        "Bestilling,Medlem,Vare", ""),
    Fn("Faktura", FakturaFn::NextInvoiceNo, lkOffice, Staff(kSave, aInvoice, aEconomy), "Faktura",
       "Values"),
    // An invoice's sums; with I2 1 the orders' VAT is rewritten, which the
    // invoicing does.
    Writing(Fn("Faktura", FakturaFn::Sums, lkOffice | lkMembers, Staff(0),
               "Faktura,Bestilling,Vare", "Bestilling"),
            Staff(kSave, aInvoice, aEconomy)),
    Fn("Faktura", FakturaFn::ServerSums, lkOffice | lkMembers, Staff(0), "Faktura,Bestilling", ""),
    // The invoice's folder in the document archive, made when missing.
    Fn("Faktura", TableFn::DocFolder, lkOffice, Staff(0), "Faktura,DOC", "DOC,Values"),
    // A delivery's folder in the document archive (the camera at the grading
    // line files its pictures there), made when missing.
    Fn("Levering", TableFn::DocFolder, lkOffice, Staff(0), "Levering,DOC", "DOC,Values"),
    // EDI: the order-response counter per sales organisation (its code
    // looked up in the code table), a stored line by order number, a line's
    // waybill state, and an invoice as EDIFACT text for the EDI invoice.
    Fn("EDI", EDIFn::NextConfirmationNumber, lkOffice, Staff(kSave), "EDI,FK", "Values"),
    // The member number of a customer that the EDI import creates.
    Fn("EDI", EDIFn::NextCustomerNumber, lkOffice, Staff(kSave), "EDI,Medlem", "Values"),
    // A waybill's despatch advice: those who dispatch waybills.
    Fn("EDI", EDIFn::DespatchAdvice, lkOffice, Staff(kSave, aWaybills, aPallets),
       "FraktBrev,Palle,PalleItem", ""),
    Buf("EDI", EDIFn::FindLine, lkOffice, Staff(0), "EDI,EDIItem", ""),
    Buf("EDI", EDIFn::FindLineOther, lkOffice, Staff(0), "EDI,EDIItem", ""),
    Fn("EDIItem", EDIItemFn::LineFlags, lkOffice, Staff(0), "EDIItem,Bestilling,FraktBrev", ""),
    Fn("Faktura", FakturaFn::EdiInvoiceText, lkOffice, Staff(kSave, aInvoice, aEconomy),
       "Faktura,EDI,Bestilling", ""),

    // ---- Growers' settlement and payments -------------------------------------------------------
    Fn("Payment", PaymentFn::FirstSettlementNo, lkOffice | lkMembers, Staff(0), "Payment", ""),
    Fn("Payment", PaymentFn::MemberBalances, lkOffice | lkMembers, Staff(0), "Payment", ""),
    Fn("Payment", PaymentFn::MakeOpeningStatus, lkOffice, Staff(kSave, aPayment, aEconomy),
       "Payment", "Payment"),
    // The accounting number filled from the member: it locks and writes
    // the payment.
    Fn("Payment", PaymentFn::RefreshCodes, lkOffice, Staff(kSave, aPayment, aEconomy),
       "Payment,Medlem", "Payment"),
    // The settlement marks of a payment: counted by the office, released
    // by the settlement.
    Writing(Fn("Payment", PaymentFn::SettlementMarks, lkOffice, Staff(0),
               "Levering,Sortering,PalleItem", "Levering,Sortering,PalleItem"),
            Staff(kSave, aPayment, aEconomy)),
    Fn("Levering", LeveringFn::PaymentShare, lkOffice, Staff(kSave, aPayment, aEconomy),
       "Levering", "Levering"),
    // One member's settlement worked out (nothing stored), the settlement
    // locks found by the office and released by the administrator.
    Buf("Medlem", AvreknFn, lkOffice, Staff(0),
        "Medlem,Levering,Sortering,PalleItem,FraktBrev,FraktbrevItem,FruktUtPris,PakkeTrekk,"
        "AvreknExtra,FK,PrisGruppe,Payment,Vare",
        ""),
    Fn("Medlem", AvreknLockCheck, lkOffice, Staff(0), "Levering,Sortering,PalleItem", ""),
    Fn("Medlem", AvreknUnlock, lkStaff, Staff(kAdmin), "Levering,Sortering,PalleItem",
       "Levering,Sortering,PalleItem"),
    // The growers to settle: the list marks the settlement's number on the
    // records it takes, which the settlement does.
    ListOf("Medlem", AvreknListType, lkOffice, Staff(kSave, aPayment, aEconomy),
           "Medlem,Levering,Sortering,PalleItem", "Levering,Sortering,PalleItem"),

    // ---- Fields, spraying, crop records ---------------------------------------------------------
    Fn("Felt", FeltFn::NormalCrop, lkOffice | lkMembers, Staff(0), "Felt", ""),
    Fn("Felt", FeltFn::VarietyCrop, lkOffice | lkMembers, Staff(0), "Felt,Levering", ""),
    Buf("Felt", FeltFn::YearForecast, lkOffice | lkMembers, Staff(0), "Felt,Medlem,ProdKorr", ""),
    Fn("Felt", FeltFn::OrganicByVariety, lkOffice | lkMembers, Staff(0), "Felt", ""),
    Fn("Felt", FeltFn::Area, lkOffice | lkMembers, Staff(0), "Felt", ""),
    Fn("Felt", FeltFn::FieldArea, lkOffice | lkMembers, Staff(0), "Felt", ""),
    Fn("Felt", FeltFn::Organic, lkOffice | lkMembers, Staff(0), "Felt", ""),
    Fn("Felt", FeltFn::PeriodFigures, lkOffice | lkMembers, Staff(0), "Felt,Levering", ""),
    Fn("Felt", FeltFn::NextFeltNr, lkOffice | lkMembers, Staff(0), "Felt", ""),
    // The tree ages of the crop graphs.
    Buf("Felt", FeltAgeFn::AgeCounts, lkOffice | lkMembers, Staff(0), "Felt,Medlem,Avdeling", ""),
    // A forecast correction stored: office users of level 4 with
    // "Korrigering Prognose".
    Fn("ProdKorr", ProdKorrFn::Store, lkOffice, Staff(ProdKorrLevel, ProdKorrArea), "ProdKorr",
       "ProdKorr"),
    // The field exports: the research body's walk over a fruit kind's
    // deliveries, the fruit-plan document and the fields it leaves out
    // (the office's, over every grower).
    Buf("Medlem", FieldExportFn::DeliveryWalk, lkStaff, Staff(0), "Levering", ""),
    Fn("Felt", FieldExportFn::FruitPlanXml, lkStaff, Staff(0), "Felt,Medlem", ""),
    ListOf("Felt", FieldExportView::SkippedType, lkStaff, Staff(0), "Felt,Medlem", ""),
    // Plots merged: the fields of one plot moved to another.
    Fn("Felt", TeigFn::MoveFields, lkOffice | lkMembers, Staff(kSave, aFields), "Felt,Teig",
       "Felt,Teig"),
    Fn("SPROYT", SproytFn::HentefristByGroup, lkOffice | lkMembers, Staff(0),
       "SPROYT,SproytLink,Felt,Middel", ""),
    Fn("SPROYT", SproytFn::HentefristByFields, lkOffice | lkMembers, Staff(0),
       "SPROYT,SproytLink,Felt,Middel", ""),
    Fn("SPROYT", SproytFn::CountOfMember, lkOffice | lkMembers, Staff(0), "SPROYT", ""),
    Buf("SPROYT", SproytFn::FertilizerContent, lkOffice | lkMembers, Staff(0), "SPROYT,Middel", ""),
    Fn("SPROYT", SproytFn::FertigationWater, lkOffice | lkMembers, Staff(0),
       "SPROYT,SproytLink,Felt", ""),
    Fn("SproytLink", SproytLinkFn::FieldsOf, lkOffice | lkMembers, Staff(0), "SPROYT,SproytLink",
       ""),
    // A treatment's links: a member's login its own treatments' (to its own
    // fields), the office with "Behandling".
    Fn("SproytLink", SproytLinkFn::SetLinks, lkOffice | lkMembers, Staff(kSave, aTreatments),
       "SPROYT,SproytLink,Felt", "SproytLink"),
    Fn("SproytLink", SproytLinkFn::CopyLinks, lkOffice | lkMembers, Staff(kSave, aTreatments),
       "SPROYT,SproytLink,Felt", "SproytLink"),
    Fn("SproytLink", SproytLinkFn::RemoveForYearChange, lkOffice | lkMembers,
       Staff(kSave, aTreatments), "SPROYT,SproytLink", "SproytLink"),
    Fn("SproytLink", SproytLinkFn::LinkGroupFields, lkOffice | lkMembers,
       Staff(kSave, aTreatments), "SPROYT,SproytLink,Felt", "SproytLink"),
    Fn("SproytLink", SproytLinkFn::CleanLinks, lkStaff, Staff(kAdmin), "SPROYT,SproytLink,Felt",
       "SproytLink"),
    // The pesticide register: changed with "Behandling" (the register's own
    // rule, MiddelFunctions.cpp).
    Fn("Middel", MiddelFn::ToxicityClasses, lkOffice | lkOutside, Staff(0), "Middel", ""),
    Fn("Middel", MiddelFn::Merge, lkOffice, Staff(kSave, aTreatments),
       "Middel,MiddelIkkeBlande,SPROYT", "Middel,MiddelIkkeBlande,SPROYT"),
    Fn("MiddelIkkeBlande", MiddelFn::StorePairs, lkOffice, Staff(kSave, aTreatments),
       "Middel,MiddelIkkeBlande", "MiddelIkkeBlande"),
    Fn("MiddelIkkeBlande", MiddelFn::Partners, lkOffice | lkOutside, Staff(0), "MiddelIkkeBlande",
       ""),
    Fn("MiddelIkkeBlande", MiddelFn::CheckMix, lkOffice | lkOutside, Staff(0),
       "Middel,MiddelIkkeBlande", ""),

    // ---- The document archive -------------------------------------------------------------------
    // Read by staff; nodes and links made at the publish level (the
    // archive's own rule, DocAccess.h); the tree check and the mass changes
    // need full access to the archive (staff of the database
    // administration's level).
    Fn("DOC", DocFn::NodePath, lkOffice, Staff(0), "DOC", ""),
    Fn("DOC", DocFn::FindNodeByPath, lkOffice, Staff(0), "DOC", "DOC"),
    Fn("DOC", DocFn::OwnerNode, lkOffice, Staff(0), "DOC", "DOC,Values"),
    Fn("DOC", DocFn::FindOwnerNode, lkOffice, Staff(0), "DOC", ""),
    Fn("DOC", DocFn::StructureXml, lkOffice, Staff(0), "DOC", ""),
    Fn("DOC", DocFn::FindChildByTitle, lkOffice, Staff(0), "DOC", ""),
    Fn("DOC", DocFn::CountBelow, lkOffice, Staff(0), "DOC", ""),
    Fn("DOC", DocFn::DocState, lkOffice, Staff(0), "DOC", ""),
    Fn("DOC", DocFn::RemoveEmptyNode, lkOffice, Staff(kDocPublishLevel), "DOC,DOCIDX", "DOC"),
    Fn("DOC", DocFn::CheckTree, lkStaff, Staff(kDbAdmin), "DOC", "DOC"),
    Fn("DOC", DocFn::MarkForReplication, lkStaff, Staff(kDbAdmin), "DOC", "DOC"),
    Fn("DOC", DocFn::TrimNodes, lkStaff, Staff(kDbAdmin), "DOC,DOCIDX", "DOC"),
    Fn("DOC", DocFn::ReplaceInTitles, lkStaff, Staff(kDbAdmin), "DOC", "DOC"),
    Fn("DOCIDX", DocIdxFn::FirstDoc, lkOffice, Staff(0), "DOC,DOCIDX", ""),
    Fn("DOCIDX", DocIdxFn::CountLinks, lkOffice, Staff(0), "DOCIDX", ""),
    Fn("DOCIDX", DocIdxFn::CountLinksOfDoc, lkOffice, Staff(0), "DOCIDX", ""),
    Fn("DOCIDX", DocIdxFn::FindLink, lkOffice, Staff(0), "DOCIDX", ""),
    Fn("DOCIDX", DocIdxFn::CopyToNewOwner, lkOffice, Staff(kDocPublishLevel), "DOCIDX", "DOCIDX"),
    Fn("DOCIDX", DocIdxFn::DeleteLink, lkOffice, Staff(kDocPublishLevel), "DOC,DOCIDX",
       "DOC,DOCIDX"),

    // ---- Employees -----------------------------------------------------------
    // The lookups of the edit forms and the clock stations. The password
    // functions answer only users who may administer employees (level 9, or
    // level 6 with the staff-administration right, which the handler checks).
    Fn("Ansatt", AnsattFn::FindByNr, lkOffice, Staff(0), "Ansatt", ""),
    Fn("Ansatt", AnsattFn::NextNr, lkOffice, Staff(0), "Ansatt", ""),
    Fn("Ansatt", AnsattFn::FindByName, lkOffice, Staff(0), "Ansatt", ""),
    Fn("Ansatt", AnsattFn::PickerNrUsed, lkOffice, Staff(0), "Ansatt", ""),
    Fn("Ansatt", AnsattFn::FindByCard, lkOffice, Staff(0), "Ansatt", ""),
    Fn("Ansatt", AnsattFn::PasswordUnique, lkStaff, Staff(AnsattAdminRightLevel), "Ansatt", ""),
    Fn("Ansatt", AnsattFn::HasPassword, lkStaff, Staff(AnsattAdminRightLevel), "Ansatt", ""),
    Fn("Ansatt", AnsattFn::RemovePassword, lkStaff, Staff(AnsattAdminRightLevel), "Ansatt,USER",
       "USER,Values"),

    // ---- Procedures ------------------------------------------------------------
    // Redo and the e-mail addresses from the group form (level 3); the title
    // check at level 10. The lists of an employee's procedures and of a
    // group document's employees read the groups, their documents and the
    // employees.
    Fn("AnsattDocLink", AnsattDocLinkFn::Redo, lkStaff, Staff(kSave, aProcedures),
       "DocGroupLink,AnsattDocLink", "AnsattDocLink"),
    Fn("AnsattDocLink", AnsattDocLinkFn::Emails, lkStaff, Staff(kSave),
       "DocGroup,DocGroupLink,AnsattDocLink,Ansatt", ""),
    Fn("AnsattDocLink", AnsattDocLinkFn::CheckToDo, lkStaff, Staff(DocGroupChangeLevel),
       "DocGroup,DocGroupLink,AnsattDocLink,Ansatt", "AnsattDocLink"),
    ListOf("AnsattDocLink", AnsattDocLinkView::UsageType, lkStaff, Staff(0),
           "DocGroup,DocGroupLink,AnsattDocLink,Ansatt", ""),
    ListOf("AnsattDocLink", AnsattDocLinkView::ToDoType, lkStaff, Staff(0),
           "DocGroup,DocGroupLink,AnsattDocLink,Ansatt", ""),
    ListOf("AnsattDocLink", AnsattDocLinkView::DoneType, lkStaff, Staff(0), "AnsattDocLink,Ansatt",
           ""),
    // Combining two employees moves the other's work periods, certificates,
    // procedure links and crew items to the one kept (level 9, or level 6
    // with the staff-administration right, which the handler checks).
    Fn("Ansatt", AnsattFn::Combine, lkStaff, Staff(AnsattAdminRightLevel),
       "Ansatt,Work,AnsattSert,AnsattDocLink,CrewItem", "Work,AnsattSert,AnsattDocLink,CrewItem"),
};

// ---------------------------------------------------------------------------
// Links between records an outside login may write only to its own records
// (the rows of one table together).

const TRecordLink kRecordLinks[] = {
    // A field lies on a plot.
    {"Felt", RIGHTS_AT(TFeltRecord, TeigFp), 1, 0, "Teig"},
    // The fields a delivery was picked from.
    {"Levering", RIGHTS_AT(TLeveringRecord, FeltRad), LeveringFeltRader,
     static_cast<std::int32_t>(sizeof(TLeveringFeltRad)), "Felt"},
    // Irrigation, notes and soil samples on a plot.
    {"Vatning", RIGHTS_AT(TVatningRecord, TeigFp), 1, 0, "Teig"},
    {"Notat", RIGHTS_AT(TNotatRecord, TeigFp), 1, 0, "Teig"},
    {"JordProve", RIGHTS_AT(TJordProveRecord, TeigFp), 1, 0, "Teig"},
    // A treatment link: its treatment and its field.
    {"SproytLink", RIGHTS_AT(TRecordHeader, LinkKey1), 1, 0, "SPROYT"},
    {"SproytLink", RIGHTS_AT(TRecordHeader, LinkKey2), 1, 0, "Felt"},
    // The invoice an order was put on.
    {"Bestilling", RIGHTS_AT(TBestillingRecord, FakturaFp), 1, 0, "Faktura"},
    // A grower's picking names its own picker and field, a payout its own
    // picker (the pickers it hires); a worker's pickings are its hiring
    // grower's, checked by the record hook (PickingFunctions.cpp).
    {"Henting", RIGHTS_AT(THentingRecord, AnsattFp), 1, 0, "Ansatt", lkMembers},
    {"Henting", RIGHTS_AT(THentingRecord, FeltFp), 1, 0, "Felt", lkMembers},
    {"AnsattUtbetaling", RIGHTS_AT(TAnsattUtbetalingRecord, AnsattFp), 1, 0, "Ansatt"},
    // The fields a private delivery was picked from.
    {"LevPrivat", RIGHTS_AT(TLevPrivatRecord, Felt), LevPrivatFields,
     static_cast<std::int32_t>(sizeof(TLevPrivatFelt)), "Felt"},
};

#undef RIGHTS_AT

// ---------------------------------------------------------------------------
// Settings files of the server. A file without a row: the administrator.

const TSettingsFileRights kSettingsFileRights[] = {
    {"Backup.CFG", lkStaff, Staff(kDbAdmin), Staff(kDbAdmin)},
    {"Replication.cfg", lkStaff, Staff(kDbAdmin), Staff(kDbAdmin, aSetupReplication)},
    {"Person.cfg", lkOffice, Staff(0), Staff(kSave, aSuppliers)},
    {"PO.CFG", lkOffice, Staff(0), Staff(kSave, aItemOrders)},
    // The login of the buyers' web service with its password: staff logins
    // that dispatch waybills or exchange orders with the buyers read it, the
    // system set-up reads and writes it.
    {"GHLevering.CFG", lkStaff, Staff(kSave, aWaybills, aItemSales, aSystemSetup),
     Staff(kSave, aSystemSetup)},
    // The pallet pool's capture endpoint and default account: the logins
    // that report pallets to the pool (staff of the pallet and waybill
    // areas, sub-packers); the system set-up writes it.
    {"PalletPool.cfg", lkOffice, Staff(kSave, aPallets, aWaybills), Staff(kSave, aSystemSetup)},
    // The EDI exchange profiles with their passwords: staff who exchange
    // EDI files (sales, invoicing) and the system set-up read them; the
    // system set-up writes them.
    {"EDI_Order.cfg", lkStaff, Staff(kSave, aItemSales, aInvoice, aSystemSetup),
     Staff(kSave, aSystemSetup)},
    // The COOP exchange server's address and password: sub-packers (their
    // COOP profile) and staff; the system set-up writes it.
    {"EDICoop.cfg", lkOffice, Staff(0), Staff(kSave, aSystemSetup)},
    // The grower analysis's settings: read by every office and member
    // login; written with "Grenvakta" (area 21) or by the first
    // administrator's level, as the menu offers the setup.
    {"Grenvakta.cfg", lkOffice | lkMembers, Staff(0), Staff(kSave, aGrenvakta), aGrenvakta},
};
const TSettingsFileRights kUnknownSettingsFile{"", lkStaff, Staff(kAdmin), Staff(kAdmin)};

// ---------------------------------------------------------------------------
// Folders of the file area, by the first part of the path.

const TFolderRights kFolderRights[] = {
    // Exports and backup files: each login its own, the database
    // administration all.
    {"TMP", lkEveryone, Staff(kDbAdmin), Staff(kDbAdmin), true},
    {"CONFIG", lkStaff, Staff(kAdmin), Staff(kAdmin)},
    {"UPGRADE", lkStaff, Staff(kDbAdmin), Staff(kAdmin)},
    // Replication: what comes in from the other systems is put there by the
    // restore level.
    {"REPLICATE\\IN", lkStaff, Staff(kDbAdmin), Staff(UserLevelRestore)},
    {"REPLICATE", lkStaff, Staff(kDbAdmin), Staff(kDbAdmin)},
    // The raw table files of the database administration.
    {"DATA", lkStaff, Staff(kDbAdmin), Staff(kAdmin)},
    // The document archive's files: staff logins only; stored by those who
    // may add documents.
    {"DOCS", lkStaff, Staff(0), Staff(kDocPublishLevel)},
};
const TFolderRights kOtherFolders{"", lkOffice, Staff(0), Staff(kSave)};

// Names compared without case, as UpperText compares them. Upper case keeps
// every character's length and never turns a character of other scripts
// into an ASCII one, so names of ASCII characters (every table's, and most
// others) compare byte by byte without copies.
bool SameName(std::string_view A, std::string_view B) {
  if (A.size() != B.size()) return false;
  for (std::size_t i = 0; i < A.size(); ++i) {
    const auto a = static_cast<unsigned char>(A[i]);
    const auto b = static_cast<unsigned char>(B[i]);
    if (a >= 0x80 || b >= 0x80) return UpperText(A) == UpperText(B);
    if (a != b && UpperCharNo(a) != UpperCharNo(b)) return false;
  }
  return true;
}

std::int32_t Int32At(std::string_view Record, std::int32_t Offset) {
  std::int32_t v = 0;
  if (Offset >= 0 && static_cast<std::size_t>(Offset) + sizeof v <= Record.size())
    std::memcpy(&v, Record.data() + Offset, sizeof v);
  return v;
}

const TRule& RuleOf(const TTableRights& Row, TRightsAction Action, bool Own) {
  switch (Action) {
    case TRightsAction::Read:
    case TRightsAction::List: return Own ? Row.OwnRead : Row.Read;
    case TRightsAction::Write: return Own ? Row.OwnWrite : Row.Write;
    case TRightsAction::Delete: return Own ? Row.OwnDelete : Row.Delete;
  }
  return Row.Read;
}

// Whether the login owns the record (Fp, Record) by the row's owner rule.
bool Owns(const TTableRights& Row, const TLoginRights& Login, std::int32_t Fp,
          std::string_view Record) {
  switch (Row.Owner) {
    case TOwner::Nobody: return false;
    case TOwner::Anyone: return true;
    case TOwner::MemberAt:
      return Login.Member > 0 && Record.size() >= static_cast<std::size_t>(Row.Offset) + 4 &&
             Int32At(Record, Row.Offset) == Login.Member;
    case TOwner::EmployeeAt:
      return Record.size() >= static_cast<std::size_t>(Row.Offset) + 4 &&
             Login.OwnsEmployee(Int32At(Record, Row.Offset));
    case TOwner::SelfMember: return Login.Member > 0 && Fp == Login.Member;
    case TOwner::SelfEmployee: return Login.OwnsEmployee(Fp);
    case TOwner::SelfUser: return Login.UserFp > 0 && Fp == Login.UserFp;
  }
  return false;
}

// Whether the table's row lets an employee's login read (or list) the
// records of the grower that hires it.
bool ReadsHirersRecords(const TTableRights& Row, const TLoginRights& Login,
                        TRightsAction Action) {
  return Row.HirersRecords && Row.Owner == TOwner::MemberAt && (Login.Kind & lkEmployee) != 0 &&
         Login.HiringGrower > 0 &&
         (Action == TRightsAction::Read || Action == TRightsAction::List);
}

// Whether the row lets an office login write the employee record linked
// to its user (the employee form's own-employee rule; the core fields stay
// as stored, EmployeeRights.cpp).
bool WritesLinkedEmployee(const TTableRights& Row, const TLoginRights& Login,
                          TRightsAction Action) {
  return Row.Owner == TOwner::SelfEmployee && Login.Office() && Login.LinkedEmployee > 0 &&
         Action == TRightsAction::Write && Login.Level >= kOwnEmployee;
}

std::string ActionText(TRightsAction Action) {
  switch (Action) {
    case TRightsAction::Read: return "read";
    case TRightsAction::List: return "list";
    case TRightsAction::Write: return "write";
    case TRightsAction::Delete: return "delete";
  }
  return "use";
}

std::string RuleText(const TRule& Rule) {
  if (Rule.Level >= kNoLevel) return "nobody";
  std::string t = "level " + std::to_string(Rule.Level);
  if (Rule.Area) t += " and access area " + std::to_string(Rule.Area);
  if (Rule.OrArea) t += " or " + std::to_string(Rule.OrArea);
  if (Rule.OrArea2) t += " or " + std::to_string(Rule.OrArea2);
  if (Rule.Area && Rule.SubPackerFree) t += " (a sub-packer needs none)";
  if (Rule.Area && Rule.OrLevel > 0) t += ", or level " + std::to_string(Rule.OrLevel);
  return t;
}

// The first part of a client path, without leading separators.
std::string FirstPart(std::string_view ClientPath, bool& Nested) {
  std::string p(ClientPath);
  for (char& c : p)
    if (c == '\\') c = '/';
  std::size_t at = 0;
  while (at < p.size() && (p[at] == '/' || p[at] == '.')) {
    if (p[at] == '.' && at + 1 < p.size() && p[at + 1] != '/') break;
    ++at;
  }
  const std::size_t slash = p.find('/', at);
  Nested = slash != std::string::npos && slash + 1 < p.size();
  return p.substr(at, slash == std::string::npos ? std::string::npos : slash - at);
}

}  // namespace

// ---------------------------------------------------------------------------
// Logins

bool TLoginRights::Administrator() const { return Level >= UserLevelAdmin; }

bool TLoginRights::OwnsEmployee(std::int32_t EmployeeFp) const {
  if (EmployeeFp <= 0) return false;
  if (Employee > 0 && EmployeeFp == Employee) return true;
  return std::binary_search(HiredEmployees.begin(), HiredEmployees.end(), EmployeeFp);
}

bool TLoginRights::HasArea(int Area) const {
  if (Area < 1 || Area > UserAccessAreas) return false;
  if (Administrator()) return true;
  if (Maintenance && Area <= 50) return true;
  return static_cast<std::size_t>(Area) <= Access.size() &&
         Access[static_cast<std::size_t>(Area) - 1] == '1';
}

bool TRule::Allows(const TLoginRights& Login) const {
  if (Level >= kNoLevel || Login.Level < Level) return false;
  if (Area == 0 || (SubPackerFree && Login.Kind == lkSubPacker) ||
      (OrLevel > 0 && Login.Level >= OrLevel))
    return true;
  return Login.HasArea(Area) || (OrArea != 0 && Login.HasArea(OrArea)) ||
         (OrArea2 != 0 && Login.HasArea(OrArea2));
}

TLoginRights LoginRightsOf(const TUserRecord& User, std::int32_t UserFp, bool Customer,
                           bool Maintenance) {
  TLoginRights r;
  r.LoggedIn = true;
  r.Level = User.Level;
  r.UserFp = UserFp;
  r.UserCode = User.Code.get();
  r.Access = std::string(User.Access.raw());
  r.Maintenance = Maintenance;
  r.MaySendSms = User.MaySendSms == 1;
  switch (UserLoginKind(User)) {
    case TLoginKind::Member:
      r.Kind = Customer ? lkCustomer : lkMember;
      r.Member = User.LoginMemberRecNo > 0 ? User.LoginMemberRecNo : -1;
      break;
    case TLoginKind::Employee:
      r.Kind = lkEmployee;
      r.Employee = User.EmployeeRecNo > 0 ? User.EmployeeRecNo : -1;
      break;
    case TLoginKind::Staff:
      r.Kind = User.IsSubPacker == 1 ? lkSubPacker : lkStaff;
      if (User.IsSubPacker == 1) r.Member = User.MemberRecNo;
      r.LinkedEmployee = User.EmployeeRecNo > 0 ? User.EmployeeRecNo : 0;
      break;
  }
  return r;
}

std::string MaintenanceUserCode(const std::string& DataFolder) {
  // What each data folder's file was when it was last read, and the code
  // it named then. The file is read again when it comes, goes, is replaced
  // or written (its device, inode, size, change and modification times),
  // and while it was written less than a while before it was read (a
  // second write within the file system's tick leaves its times as they
  // were).
  struct TSeen {
    std::string File;
    bool Read = false;
    bool Present = false;
    struct stat Stat {};
    std::time_t ReadAt = 0;
    std::string Code;
  };
  static std::mutex mutex;
  static std::map<std::string, TSeen, std::less<>> seen;
  std::lock_guard<std::mutex> g(mutex);
  TSeen& s = seen[DataFolder];
  if (s.File.empty()) s.File = (std::filesystem::path(DataFolder) / "CONFIG" / "Login.cfg").string();
  struct stat now {};
  const bool present = ::stat(s.File.c_str(), &now) == 0 && S_ISREG(now.st_mode);
  if (!present) now = {};
  const bool same =
      s.Read && present == s.Present && now.st_dev == s.Stat.st_dev &&
      now.st_ino == s.Stat.st_ino && now.st_size == s.Stat.st_size &&
      now.st_mtim.tv_sec == s.Stat.st_mtim.tv_sec && now.st_mtim.tv_nsec == s.Stat.st_mtim.tv_nsec &&
      now.st_ctim.tv_sec == s.Stat.st_ctim.tv_sec && now.st_ctim.tv_nsec == s.Stat.st_ctim.tv_nsec;
  constexpr std::time_t kTickMargin = 2;  // seconds
  const bool settled = !present || std::max(now.st_mtim.tv_sec, now.st_ctim.tv_sec) + kTickMargin <
                                       s.ReadAt;
  if (!same || !settled) {
    s.Read = true;
    s.Present = present;
    s.Stat = now;
    s.ReadAt = std::time(nullptr);
    s.Code = present ? TrimText(TIniFile(s.File).GetStr("DeveloperUserCode", "")) : std::string();
  }
  return s.Code;
}

// ---------------------------------------------------------------------------
// Tables

const TTableRights& TableRightsOf(std::string_view Table) {
  for (const auto& row : kTableRights)
    if (SameName(row.Table, Table)) return row;
  return kLevelsRow;
}

bool OfficeRuleAllows(const TLoginRights& Login, std::string_view Table, TRightsAction Action) {
  return Login.LoggedIn && Login.Office() &&
         RuleOf(TableRightsOf(Table), Action, false).Allows(Login);
}

std::string TableRefusal(const TLoginRights& Login, std::string_view Table, TRightsAction Action) {
  if (!Login.LoggedIn) return "not logged in";
  return TableRefusal(Login, TableRightsOf(Table), Table, Action);
}

std::string TableRefusal(const TLoginRights& Login, const TTableRights& row,
                         std::string_view Table, TRightsAction Action) {
  if (!Login.LoggedIn) return "not logged in";
  if (Login.Office() && RuleOf(row, Action, false).Allows(Login)) return {};
  if ((row.OwnKinds & Login.Kind) && row.Owner != TOwner::Nobody &&
      RuleOf(row, Action, true).Allows(Login))
    return {};
  if (ReadsHirersRecords(row, Login, Action)) return {};
  if (WritesLinkedEmployee(row, Login, Action)) return {};
  if (!Login.Office())
    return "this kind of login may not " + ActionText(Action) + " " + std::string(Table);
  return ActionText(Action) + " of " + std::string(Table) + " needs " +
         RuleText(RuleOf(row, Action, false));
}

bool ReadsPrivacyNotice(const TLoginRights& Login, std::string_view Table, TRightsAction Action,
                        std::int32_t Fp) {
  return Login.LoggedIn && (Login.Kind & lkMembers) != 0 && Action == TRightsAction::Read &&
         Login.PrivacyDocument > 0 && Fp == Login.PrivacyDocument && SameName(Table, "DOC");
}

std::string RecordRefusal(const TLoginRights& Login, std::string_view Table, TRightsAction Action,
                          std::int32_t Fp, std::string_view Stored, std::string_view Sent) {
  if (!Login.LoggedIn) return "not logged in";
  return RecordRefusal(Login, TableRightsOf(Table), Table, Action, Fp, Stored, Sent);
}

std::string RecordRefusal(const TLoginRights& Login, const TTableRights& row,
                          std::string_view Table, TRightsAction Action, std::int32_t Fp,
                          std::string_view Stored, std::string_view Sent) {
  if (!Login.LoggedIn) return "not logged in";
  if (ReadsPrivacyNotice(Login, Table, Action, Fp)) return {};
  if (Login.Office() && RuleOf(row, Action, false).Allows(Login)) return {};
  if ((row.OwnKinds & Login.Kind) && row.Owner != TOwner::Nobody &&
      RuleOf(row, Action, true).Allows(Login)) {
    bool own = Owns(row, Login, Fp, Stored);
    if (Action == TRightsAction::Write) {
      // No write moves a record to or from the login: the stored record
      // (when there is one) and the record sent are both its own.
      const bool storedOwn = Stored.empty() || own;
      own = storedOwn && Owns(row, Login, Fp, Sent.empty() ? Stored : Sent);
    }
    if (own) return {};
    return std::string(Table) + " " + std::to_string(Fp) + " is not the login's own";
  }
  if (WritesLinkedEmployee(row, Login, Action) && Fp == Login.LinkedEmployee &&
      ReadRecordHeader(Sent.empty() ? Stored : Sent).RecNo == Fp)
    return {};
  if (ReadsHirersRecords(row, Login, Action)) {
    if (Stored.size() >= static_cast<std::size_t>(row.Offset) + 4 &&
        Int32At(Stored, row.Offset) == Login.HiringGrower)
      return {};
    return std::string(Table) + " " + std::to_string(Fp) + " is not of the worker's hiring grower";
  }
  return TableRefusal(Login, row, Table, Action);
}

// ---------------------------------------------------------------------------
// Server functions

const TFunctionRights* FunctionRightsOf(std::string_view Table, std::int16_t Function,
                                        TFunctionVia Via) {
  const TFunctionRights* every = nullptr;
  for (const auto& row : kFunctionRights) {
    if (row.Function != Function || row.Via != Via) continue;
    if (SameName(row.Table, Table)) return &row;
    // A request of its own may name no table; a function of every table
    // is not one of table 0.
    if (!every && std::string_view(row.Table) == "*" &&
        (!Table.empty() || Via == TFunctionVia::Request))
      every = &row;
  }
  return every;
}

bool NamesTable(const char* Tables, std::string_view Table) {
  std::string_view rest = Tables ? Tables : "";
  while (!rest.empty()) {
    const std::size_t comma = rest.find(',');
    const std::string_view name = rest.substr(0, comma);
    if (name == "*" || SameName(name, Table)) return true;
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return false;
}

namespace {

// An office login's write, delete or lock through a function (Row; null
// for a record hook's): the table's level, and its access areas or those
// of the function's row.
std::string OfficeWriteRefusal(const TLoginRights& Login, const TFunctionRights* Row,
                               std::string_view Table, TRightsAction Action) {
  const TRule& rule = RuleOf(TableRightsOf(Table), Action, false);
  if (!rule.LevelAllows(Login) || rule.Level >= kNoLevel)
    return ActionText(Action) + " of " + std::string(Table) + " needs level " +
           std::to_string(rule.Level);
  // A record hook's writes follow a request whose own check held.
  if (!Row || rule.Allows(Login)) return {};
  // The row's access areas (or the database administration's level) stand
  // in for the table's.
  const TRule& writer = Row->Writer.Area != 0 ? Row->Writer : Row->Rule;
  const bool standsIn = writer.Area != 0 || writer.Level >= kDbAdmin;
  if (standsIn && writer.Allows(Login)) return {};
  return ActionText(Action) + " of " + std::string(Table) + " needs " + RuleText(rule);
}

}  // namespace

std::string FunctionRefusal(const TLoginRights& Login, const TFunctionRights* Row,
                            std::string_view Table) {
  if (!Login.LoggedIn) return "not logged in";
  if (!Row) return "the function has no row in the rights table";
  if (!(Row->Kinds & Login.Kind)) return "this kind of login may not run it";
  if (Login.Office() && !Row->Rule.Allows(Login)) return "it needs " + RuleText(Row->Rule);
  // A function of every table is about the table it is asked on: for the
  // logins that may read that table.
  if (std::string_view(Row->Table) == "*" && !Table.empty())
    return TableRefusal(Login, Table, TRightsAction::Read);
  return {};
}

std::string FunctionWriteRefusal(const TLoginRights& Login, const TFunctionRights* Row,
                                 std::string_view Table, TRightsAction Action, std::int32_t Fp,
                                 std::string_view Stored, std::string_view Sent) {
  if (!Login.LoggedIn) return "not logged in";
  if (Row && !NamesTable(Row->Writes, Table))
    return "the function does not declare that it writes " + std::string(Table);
  if (!Login.Office()) return RecordRefusal(Login, Table, Action, Fp, Stored, Sent);
  return OfficeWriteRefusal(Login, Row, Table, Action);
}

std::string FunctionValuesRefusal(const TLoginRights& Login, const TFunctionRights* Row,
                                  std::string_view Table) {
  if (!Login.LoggedIn) return "not logged in";
  if (!Row || !NamesTable(Row->Writes, "Values"))
    return "the function does not declare that it keeps values";
  if (Table.empty()) return {};
  if (Login.Office()) return OfficeWriteRefusal(Login, Row, Table, TRightsAction::Write);
  const TTableRights& row = TableRightsOf(Table);
  if ((row.OwnKinds & Login.Kind) && row.Owner != TOwner::Nobody && row.OwnWrite.Allows(Login))
    return {};
  return "this kind of login may not write " + std::string(Table);
}

std::string FunctionText(std::string_view Table, std::int16_t Function, TFunctionVia Via) {
  const std::string on = Table.empty() ? std::string("table 0") : std::string(Table);
  const std::string n = std::to_string(Function);
  switch (Via) {
    case TFunctionVia::Query: return "function " + n + " on " + on;
    case TFunctionVia::Buffer: return "function " + n + " (buffer) on " + on;
    case TFunctionVia::Request: return "request " + n + " on " + on;
    case TFunctionVia::List: return "list type " + n + " of " + on;
  }
  return on;
}

std::span<const TFunctionRights> AllFunctionRights() { return kFunctionRights; }

// ---------------------------------------------------------------------------
// Links

std::span<const TRecordLink> LinksOf(std::string_view Table) {
  const TRecordLink* first = nullptr;
  const TRecordLink* last = nullptr;
  for (const auto& link : kRecordLinks) {
    if (!SameName(link.Table, Table)) continue;
    if (!first) first = &link;
    last = &link + 1;
  }
  if (!first) return {};
  return {first, last};
}

bool OwnsRecord(const TLoginRights& Login, std::string_view Table, std::int32_t Fp,
                std::string_view Record) {
  return Login.LoggedIn && Owns(TableRightsOf(Table), Login, Fp, Record);
}

// ---------------------------------------------------------------------------
// Settings files

std::string SettingsFileRefusal(const TLoginRights& Login, const std::string& File, bool Write) {
  if (!Login.LoggedIn) return "not logged in";
  const TSettingsFileRights* row = &kUnknownSettingsFile;
  for (const auto& r : kSettingsFileRights)
    if (SameName(r.File, File)) row = &r;
  if (!(row->ReadKinds & Login.Kind) || (Write && !Login.Office()))
    return "this kind of login may not " + std::string(Write ? "write" : "read") + " it";
  if (!Login.Office()) return {};
  const TRule& rule = Write ? row->Write : row->Read;
  if (Write && row->WriteOwnArea != 0) {
    const std::size_t area = row->WriteOwnArea;
    const bool own = Login.Maintenance ||
                     (area <= Login.Access.size() && Login.Access[area - 1] == '1');
    if (Login.Level >= UserLevelFirstAdmin || (own && rule.LevelAllows(Login))) return {};
    return "writing it needs access area " + std::to_string(area) + " or user level " +
           std::to_string(UserLevelFirstAdmin);
  }
  if (rule.Allows(Login)) return {};
  return std::string(Write ? "writing" : "reading") + " it needs " + RuleText(rule);
}

// ---------------------------------------------------------------------------
// Files

const TFolderRights& FolderRightsOf(std::string_view ClientPath) {
  bool nested = false;
  const std::string first = FirstPart(ClientPath, nested);
  // A file at the top of the data folder is no folder's.
  if (!nested) return kOtherFolders;
  // A row of a sub-folder ("REPLICATE\IN") holds for the paths below it and
  // comes before its folder's row.
  // The path's parts joined by single separators ("." and empty parts
  // left out), so that no spelling of the path passes the sub-folder's row.
  std::string path, part;
  const std::string upper = UpperText(std::string(ClientPath)) + "\\";
  for (char c : upper) {
    if (c != '\\' && c != '/') {
      part += c;
      continue;
    }
    const std::string trimmed = TrimText(part);
    if (!trimmed.empty() && trimmed != ".") path += (path.empty() ? "" : "\\") + trimmed;
    part.clear();
  }
  for (const auto& row : kFolderRights) {
    const std::string folder = UpperText(row.Folder);
    if (folder.find('\\') != std::string::npos) {
      if (path.size() > folder.size() + 1 && path.compare(0, folder.size(), folder) == 0 &&
          path[folder.size()] == '\\')
        return row;
    } else if (SameName(row.Folder, first)) {
      return row;
    }
  }
  return kOtherFolders;
}

namespace {

// The privacy notice's stored file read by the login it was given to:
// exactly "DOCS\" (or "DOCS/") + its plain file name, in any case of the
// folder's name.
bool ReadsPrivacyNoticeFile(const TLoginRights& Login, std::string_view ClientPath) {
  const std::string& name = Login.PrivacyDocumentFile;
  if (!(Login.Kind & lkMembers) || Login.PrivacyDocument <= 0 || name.empty() || name == "." ||
      name == ".." || name.find_first_of("\\/") != std::string::npos)
    return false;
  if (ClientPath.size() != 5 + name.size() || (ClientPath[4] != '\\' && ClientPath[4] != '/'))
    return false;
  return SameName(ClientPath.substr(0, 4), "DOCS") && ClientPath.substr(5) == name;
}

}  // namespace

std::string FileRefusal(const TLoginRights& Login, std::string_view ClientPath, bool Write,
                        std::int32_t MadeBy) {
  if (!Login.LoggedIn) return "not logged in";
  if (NamesServerFile(ClientPath)) return "the server's own files";
  if (!Write && ReadsPrivacyNoticeFile(Login, ClientPath)) return {};
  const TFolderRights& row = FolderRightsOf(ClientPath);
  if (row.PerLogin && MadeBy > 0 && MadeBy == Login.UserFp) return {};
  if (row.PerLogin && Write && MadeBy <= 0 && (row.ReadKinds & Login.Kind)) return {};
  if (!(row.ReadKinds & Login.Kind) || !Login.Office())
    return "this kind of login may not reach the folder";
  const TRule& rule = Write ? row.Write : row.Read;
  if (rule.Allows(Login)) return {};
  return std::string(Write ? "writing" : "reading") + " there needs " + RuleText(rule);
}

bool NamesServerFile(std::string_view ClientPath) {
  const std::string prefix = UpperText(kServerFilePrefix);
  std::string part;
  auto check = [&]() {
    const std::string upper = UpperText(TrimText(part));
    return upper.rfind(prefix, 0) == 0;
  };
  for (char c : ClientPath) {
    if (c == '\\' || c == '/') {
      if (check()) return true;
      part.clear();
    } else {
      part += c;
    }
  }
  return check();
}

// ---------------------------------------------------------------------------
// Secrets

namespace {

// The secret fields of the user record (offset and size of each short
// string).
struct TSecretField {
  std::size_t Offset;
  std::size_t Size;
};
const TSecretField kUserSecrets[] = {
    {offsetof(TUserRecord, EpcisPassword), sizeof(TUserRecord::EpcisPassword)},
    {offsetof(TUserRecord, ZadoPassword), sizeof(TUserRecord::ZadoPassword)},
};

// The secrets of the system settings and who is given each: office logins
// with the rule (the right of the screens that use it); SubPackerSms: a
// sub-packer whose user may send SMS.
struct TSystemSecret {
  std::size_t Offset;
  std::size_t Size;
  TRule Rule;
  bool SubPackerSms;
};
#define SECRET(Field) offsetof(TSystemConfigRecord, Field), sizeof(TSystemConfigRecord::Field)
#define UPLOAD_SECRET(Target)                                                      \
  offsetof(TSystemConfigRecord, Target) + offsetof(TExportUpload, PassWd), \
      sizeof(TExportUpload::PassWd)
const TSystemSecret kSystemSecrets[] = {
    // The pallet pool's capture service: the pallet and waybill screens.
    {SECRET(NLP_Passord), Staff(0, aPallets, aWaybills), false},
    // The accounting upload targets: settlement, invoicing, vouchers and
    // salary exports, all of them the economy screens'.
    {UPLOAD_SECRET(RekExpAvrekning), Staff(0, aPayment, aEconomy), false},
    {UPLOAD_SECRET(RekExpFaktura), Staff(0, aInvoice, aEconomy), false},
    {UPLOAD_SECRET(RekExpBilag), Staff(0, aEconomy), false},
    {UPLOAD_SECRET(RekExpSalary), Staff(0, aEconomy), false},
    // The mail server: everyone who saves and sends documents.
    {SECRET(SMTPPasswd), Staff(kSave), false},
    // The SMS gateway: staff from the level that sends SMS (the member
    // overview's "Send SMS"), and a sub-packer allowed to send SMS.
    {SECRET(SmsPassword), Staff(UserLevelHistory), true},
};
#undef SECRET
#undef UPLOAD_SECRET

bool BlankAt(const char* Base, std::size_t Offset) {
  return static_cast<unsigned char>(Base[Offset]) == 0;
}

}  // namespace

void BlankUserSecrets(const TLoginRights& Login, std::int32_t Fp, std::string& Record) {
  if (Record.size() < sizeof(TUserRecord)) return;
  if (Login.LoggedIn && Login.UserFp > 0 && Fp == Login.UserFp) return;
  for (const auto& f : kUserSecrets) std::memset(Record.data() + f.Offset, 0, f.Size);
}

void KeepUserSecrets(const TLoginRights& Login, std::int32_t Fp, std::string& Sent,
                     std::string_view Stored) {
  if (Sent.size() < sizeof(TUserRecord) || Stored.size() < sizeof(TUserRecord)) return;
  if (Login.LoggedIn && Login.UserFp > 0 && Fp == Login.UserFp) return;
  for (const auto& f : kUserSecrets)
    if (BlankAt(Sent.data(), f.Offset) && !BlankAt(Stored.data(), f.Offset))
      std::memcpy(Sent.data() + f.Offset, Stored.data() + f.Offset, f.Size);
}

// Whether the login is given the secret.
static bool GivenSecret(const TLoginRights& Login, const TSystemSecret& Secret) {
  return Login.LoggedIn &&
         ((Login.Kind == lkStaff && (Login.HasArea(aSystemSetup) || Secret.Rule.Allows(Login))) ||
          (Secret.SubPackerSms && Login.Kind == lkSubPacker && Login.MaySendSms));
}

void BlankSystemSecrets(const TLoginRights& Login, TSystemConfigRecord& Record) {
  auto* base = reinterpret_cast<char*>(&Record);
  for (const auto& s : kSystemSecrets)
    if (!GivenSecret(Login, s)) std::memset(base + s.Offset, 0, s.Size);
}

void KeepSystemSecrets(const TLoginRights& Login, TSystemConfigRecord& Sent,
                       const TSystemConfigRecord& Stored) {
  auto* sent = reinterpret_cast<char*>(&Sent);
  const auto* stored = reinterpret_cast<const char*>(&Stored);
  for (const auto& s : kSystemSecrets)
    if (!GivenSecret(Login, s) && BlankAt(sent, s.Offset) && !BlankAt(stored, s.Offset))
      std::memcpy(sent + s.Offset, stored + s.Offset, s.Size);
}
