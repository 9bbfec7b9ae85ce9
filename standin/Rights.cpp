// The stand-in server's rights table (see Rights.h for how to add a row).

#include "settlement/records/AvreknExtraRecord.h"
#include "settlement/records/PaymentRecord.h"
#include "standin/Rights.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "archive/records/DocRecord.h"
#include "deliveries/records/DeliveryServerFunctions.h"
#include "deliveries/records/KasseRecords.h"
#include "deliveries/records/LeveringRecord.h"
#include "fields/records/FeltRecord.h"
#include "fields/records/GrenvaktaRecord.h"
#include "fields/records/JordProveRecord.h"
#include "fields/records/NotatRecord.h"
#include "fields/records/SproytRecord.h"
#include "fields/records/TeigRecord.h"
#include "fields/records/VatningRecord.h"
#include "foundation/lib/ConfigFiles.h"
#include "foundation/lib/MyString.h"
#include "members/records/MedlemRecord.h"
#include "orders/records/BestillingRecord.h"
#include "orders/records/FakturaRecord.h"
#include "pallets/records/PalleItemRecord.h"
#include "pallets/records/FraktBrevRecord.h"
#include "products/records/KvoteRecord.h"
#include "products/records/VareRecord.h"
#include "shell/records/MyUser.h"
#include "shell/records/ServerFunctions.h"
#include "shell/records/SystemConfigRecord.h"
#include "shell/records/UserRecord.h"
#include "sorting/records/SorteringRecord.h"
#include "standin/DocAccess.h"
#include "standin/PathGuard.h"
#include "standin/RecordHeader.h"
#include "staff/records/WorkRecord.h"

namespace {

// Short forms for the rows.
constexpr TRule Staff(std::int32_t Level, std::uint8_t Area = 0, std::uint8_t OrArea = 0) {
  return TRule{Level, Area, OrArea};
}
constexpr TRule Own(std::int32_t Level) { return TRule{Level, 0, 0}; }
constexpr TRule Never() { return TRule{kNoLevel, 0, 0}; }

// Access areas the rows name (their captions as the user form shows them).
enum : std::uint8_t {
  aReceiveFruit = 2,     // "Mottak frukt - Endre/Ny levering, veging, kommentar"
  aDeliveries = 4,       // "Leveringer"
  aItemSales = 5,        // "Varesalg - salg av varer"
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
  aEconomy = 32,         // "Økonomi "
  aPayment = 33,         // "Avrekning"
  aPriceGroups = 34,     // "Oppsett prisgrupper / produksjonstilskot"
  aPrices = 35,          // "Endre priser"
  aInvoice = 37,         // "Fakturering"
  aSetupUsers = 39,      // "Oppsett brukere"
  aSetupReplication = 41,  // "Oppsett replikasjon"
  aSystemSetup = 43,     // "System oppsett"
};

constexpr std::int32_t kSave = UserLevelSave;
constexpr std::int32_t kDelete = UserLevelDelete;
constexpr std::int32_t kDbAdmin = UserLevelDbAdmin;
constexpr std::int32_t kAdmin = UserLevelAdmin;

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
    {"Felt", Staff(0), Staff(kSave, aFields), Staff(kDelete, aFields), TOwner::MemberAt,
     RIGHTS_AT(TFeltRecord, MedlemFp), lkMembers, Own(0), Own(kSave), Own(kDelete)},
    {"Teig", Staff(0), Staff(kSave, aFields), Staff(kDelete, aFields), TOwner::MemberAt,
     RIGHTS_AT(TTeigRecord, MedlemFp), lkMembers, Own(0), Own(kSave), Own(kDelete)},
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
    {"Ansatt", Staff(0), Staff(kSave), Staff(kDelete), TOwner::SelfEmployee, 0, lkEmployee, Own(0),
     Never(), Never()},
    {"Work", Staff(0), Staff(kSave), Staff(kDelete), TOwner::EmployeeAt, RIGHTS_AT(TWorkRecord, AnsattFp),
     lkEmployee, Own(0), Own(kSave), Never()},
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
    // Pallets and waybills.
    {"Palle", Staff(0), Staff(kSave, aPallets), Staff(kDelete, aPallets)},
    {"PalleItem", Staff(0), Staff(kSave, aPallets), Staff(kDelete, aPallets)},
    {"FraktBrev", Staff(0), Staff(kSave, aWaybills), Staff(kDelete, aWaybills)},
    {"FraktbrevItem", Staff(0), Staff(kSave, aWaybills), Staff(kDelete, aWaybills)},
    // The document archive: alike on every node, staff of the publish level
    // add (and change or delete their additions for a while) and staff of
    // the full level change, move and delete; the finer rule is the
    // archive's record hook (DocFunctions.cpp). Links follow the publish
    // level.
    {"DOC", Staff(0), Staff(kDocPublishLevel), Staff(kDocPublishLevel)},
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
    {"DocGroup", Staff(0), Staff(kSave), Staff(kDelete), TOwner::Anyone, 0, lkOutside, Own(0),
     Never(), Never()},
};

#undef RIGHTS_AT

// Tables no row speaks of follow the levels.
const TTableRights kLevelsRow{"", Staff(0), Staff(kSave), Staff(kDelete)};

// ---------------------------------------------------------------------------
// Server functions with a rule of their own; any other function is run by
// whoever may read its table (table 0: every login), and the function's
// handler applies its own finer rules.

const TFunctionRights kFunctionRights[] = {
    // The packing houses are for office logins.
    {"USER", UserFn::PakkeriById, lkOffice, Staff(0)},
    {"USER", UserFn::PakkeriByGln, lkOffice, Staff(0)},
    {"USER", UserFn::PakkeriList, lkOffice, Staff(0)},
    {"USER", UserFn::PakkeriGln, lkOffice, Staff(0)},
    // Functions that change records of tables an outside login only reads
    // (or not even that): office logins only; the records they write keep
    // the rights of their tables.
    {"Medlem", MedlemFn::Combine, lkOffice, Staff(0)},
    {"Medlem", MedlemFn::AutoAdjustYield, lkOffice, Staff(0)},
    {"Medlem", MedlemFn::HasPassword, lkOffice, Staff(0)},
    {"Vare", VareFn::ChangeStock, lkOffice, Staff(0)},
    // Deliveries: the recount of the weighed crates writes the delivery;
    // the pallets' notice is the office's.
    {"Levering", LeveringFn::CrateWeighingsChanged, lkOffice, Staff(kSave, aReceiveFruit, aDeliveries)},
    {"Levering", LeveringFn::PalletsChanged, lkOffice, Staff(0)},
    // The grading queue: appended by the fruit reception, taken and emptied
    // by the grading.
    {"LeveringVegd", LeveringVegdFn::AddToQueue, lkOffice, Staff(kSave, aReceiveFruit, aSorting1)},
    {"LeveringVegd", LeveringVegdFn::ClearQueue, lkOffice, Staff(kSave, aReceiveFruit, aSorting1)},
    {"LeveringVegd", LeveringVegdFn::DeliveryDone, lkOffice, Staff(kSave, aReceiveFruit, aSorting1)},
    {"Vare", VareFn::Combine, lkOffice, Staff(0)},
    // Weighed crates: stored and taken back by the scales; the opening
    // statuses of the crate orders are made with "Kasser / Emballasje".
    {"KasseVegd", KasseVegdFn::AddWeighing, lkOffice, Staff(kSave, aReceiveFruit, aSorting1)},
    {"KasseVegd", KasseVegdFn::RegisterCrate, lkOffice, Staff(kSave, aReceiveFruit, aSorting1)},
    {"KasseVegd", KasseVegdFn::RemoveWeighing, lkOffice, Staff(kSave, aReceiveFruit, aSorting1)},
    {"KasseVegd", KasseVegdFn::SetMachineAndTime, lkOffice, Staff(kSave, aReceiveFruit, aSorting1)},
    {"KasseBest", KasseBestFn::MakeOpeningStatus, lkOffice, Staff(kSave, aCrates)},
    // Pallet lines: moved between pallets and taken off waybill lines by
    // those who make pallets or waybills; brought up to date with their
    // delivery by the fruit reception.
    {"PalleItem", PalleItemFn::MoveLines, lkOffice, Staff(kSave, aPallets, aWaybills)},
    {"PalleItem", PalleItemFn::RemoveFromWaybillLine, lkOffice, Staff(kSave, aPallets, aWaybills)},
    {"PalleItem", PalleItemFn::UpdateLinesForDelivery, lkOffice,
     Staff(kSave, aReceiveFruit, aDeliveries)},
    // Waybills: new numbers are drawn by those who make waybills; the
    // recount after a pallet changed writes waybill lines and orders.
    {"FraktBrev", FraktBrevFn::NewNumber, lkOffice, Staff(kSave, aWaybills)},
    {"FraktBrev", FraktBrevFn::UpdateFromPallet, lkOffice, Staff(kSave, aPallets, aWaybills)},
    // The system settings: read by every login (their secrets by the
    // secrets' rule), stored with "System oppsett".
    {"", ServerFn::LoadSystemConfig, lkEveryone, Staff(0)},
    {"", ServerFn::SaveSystemConfig, lkStaff, Staff(0, aSystemSetup)},
    // The server's administration lists.
    {"", ServerFn::LoggedInUsers, lkStaff, Staff(kDbAdmin)},
    {"", ServerFn::UnlockAll, lkStaff, Staff(kDbAdmin)},
    {"", ServerFn::UnlockUser, lkStaff, Staff(kDbAdmin)},
    {"", ServerFn::SetDebugLevel, lkStaff, Staff(kDbAdmin)},
    {"", ServerFn::GetDebugLevel, lkStaff, Staff(kDbAdmin)},
    {"", ServerFn::Transactions, lkStaff, Staff(kDbAdmin)},
    {"", ServerFn::UserLog, lkStaff, Staff(kDbAdmin)},
    {"", ServerFn::Errors, lkStaff, Staff(kDbAdmin)},
    {"", ServerFn::LogOutUser, lkStaff, Staff(kDbAdmin)},
    // The document archive: the tree check and the mass changes need full
    // access to the archive (staff of the database administration's level).
    {"DOC", DocFn::CheckTree, lkStaff, Staff(kDbAdmin)},
    {"DOC", DocFn::MarkForReplication, lkStaff, Staff(kDbAdmin)},
    {"DOC", DocFn::TrimNodes, lkStaff, Staff(kDbAdmin)},
    {"DOC", DocFn::ReplaceInTitles, lkStaff, Staff(kDbAdmin)},
};

// ---------------------------------------------------------------------------
// Settings files of the server. A file without a row: the administrator.

const TSettingsFileRights kSettingsFileRights[] = {
    {"Backup.CFG", lkStaff, Staff(kDbAdmin), Staff(kDbAdmin)},
    {"Replication.cfg", lkStaff, Staff(kDbAdmin), Staff(kDbAdmin, aSetupReplication)},
    {"Person.cfg", lkOffice, Staff(0), Staff(kSave, aSuppliers)},
    {"PO.CFG", lkOffice, Staff(0), Staff(kSave, aItemOrders)},
    {"GHLevering.CFG", lkOffice, Staff(0), Staff(kSave)},
    {"Grenvakta.cfg", lkOffice | lkMembers, Staff(0), Staff(kSave, aGrenvakta)},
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

bool SameName(std::string_view A, std::string_view B) {
  return UpperText(std::string(A)) == UpperText(std::string(B));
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
      return Login.Employee > 0 && Record.size() >= static_cast<std::size_t>(Row.Offset) + 4 &&
             Int32At(Record, Row.Offset) == Login.Employee;
    case TOwner::SelfMember: return Login.Member > 0 && Fp == Login.Member;
    case TOwner::SelfEmployee: return Login.Employee > 0 && Fp == Login.Employee;
    case TOwner::SelfUser: return Login.UserFp > 0 && Fp == Login.UserFp;
  }
  return false;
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

bool TLoginRights::HasArea(int Area) const {
  if (Area < 1 || Area > UserAccessAreas) return false;
  if (Administrator()) return true;
  if (Maintenance && Area <= 50) return true;
  return static_cast<std::size_t>(Area) <= Access.size() &&
         Access[static_cast<std::size_t>(Area) - 1] == '1';
}

bool TRule::Allows(const TLoginRights& Login) const {
  if (Level >= kNoLevel || Login.Level < Level) return false;
  if (Area == 0) return true;
  return Login.HasArea(Area) || (OrArea != 0 && Login.HasArea(OrArea));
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
      break;
  }
  return r;
}

std::string MaintenanceUserCode(const std::string& DataFolder) {
  namespace fs = std::filesystem;
  static std::mutex mutex;
  static std::string folder, code;
  static fs::file_time_type stamp{};
  static bool present = false;
  const fs::path file = fs::path(DataFolder) / "CONFIG" / "Login.cfg";
  std::error_code ec;
  const bool exists = fs::is_regular_file(file, ec);
  const fs::file_time_type now = exists ? fs::last_write_time(file, ec) : fs::file_time_type{};
  std::lock_guard<std::mutex> g(mutex);
  if (folder != DataFolder || present != exists || stamp != now) {
    folder = DataFolder;
    present = exists;
    stamp = now;
    code.clear();
    if (exists) code = TrimText(TIniFile(file.string()).GetStr("DeveloperUserCode", ""));
  }
  return code;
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
  const TTableRights& row = TableRightsOf(Table);
  if (Login.Office() && RuleOf(row, Action, false).Allows(Login)) return {};
  if ((row.OwnKinds & Login.Kind) && row.Owner != TOwner::Nobody &&
      RuleOf(row, Action, true).Allows(Login))
    return {};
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
  if (ReadsPrivacyNotice(Login, Table, Action, Fp)) return {};
  const TTableRights& row = TableRightsOf(Table);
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
  return TableRefusal(Login, Table, Action);
}

std::string FunctionWriteRefusal(const TLoginRights& Login, std::string_view Table,
                                 TRightsAction Action, std::int32_t Fp, std::string_view Stored,
                                 std::string_view Sent) {
  if (!Login.LoggedIn) return "not logged in";
  const TTableRights& row = TableRightsOf(Table);
  if (Login.Office()) {
    if (RuleOf(row, Action, false).LevelAllows(Login)) return {};
    return ActionText(Action) + " of " + std::string(Table) + " needs level " +
           std::to_string(RuleOf(row, Action, false).Level);
  }
  return RecordRefusal(Login, Table, Action, Fp, Stored, Sent);
}

// ---------------------------------------------------------------------------
// Server functions

std::string FunctionRefusal(const TLoginRights& Login, std::string_view Table,
                            std::int16_t Function) {
  if (!Login.LoggedIn) return "not logged in";
  for (const auto& row : kFunctionRights) {
    if (row.Function != Function || !SameName(row.Table, Table)) continue;
    if (!(row.Kinds & Login.Kind)) return "this kind of login may not run it";
    if (Login.Office() && !row.Rule.Allows(Login)) return "it needs " + RuleText(row.Rule);
    return {};
  }
  if (Table.empty()) return {};
  return TableRefusal(Login, Table, TRightsAction::Read);
}

std::int32_t FunctionLevel(std::string_view Table, std::int16_t Function) {
  for (const auto& row : kFunctionRights)
    if (row.Function == Function && SameName(row.Table, Table)) return row.Rule.Level;
  return Table.empty() ? 0 : TableRightsOf(Table).Read.Level;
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
