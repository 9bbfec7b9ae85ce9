// The stand-in server's functions for suppliers, contact persons and code
// tables: the list views of "LEV", "Person" and the code lists of "FK", the
// supplier pick list, the contact persons of one firm, finding a firm by
// name and counting a firm's contact persons.
//
// Matching rules of the stand-in: names are compared without surrounding
// blanks and without regard to case; only active records count.

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "records/codes/FKRecord.h"
#include "foundation/lib/MyString.h"
#include "records/members/LevRecord.h"
#include "records/members/PersonRecord.h"
#include "standin/FunctionRegistry.h"
#include "standin/RecordHeader.h"
#include "standin/RecordHooks.h"
#include "standin/TableCatalog.h"

namespace {

constexpr const char* kLevTable = "LEV";
constexpr const char* kPersonTable = "Person";
constexpr const char* kFKTable = "FK";

std::string Key(const std::string& text) { return UpperText(TrimText(text)); }

// Function 2001 on "LEV": the first active firm whose name is S1.
std::int32_t FindByName(TFunctionContext& c, TQueryCall& q) {
  const std::string name = Key(q.S1);
  q.I1 = q.I2 = q.I3 = 0;
  if (name.empty()) return 1;
  c.ForEachRecord(c.TableNo(), [&](std::int32_t fp, std::string_view data) {
    if (!IsActiveRecord(data) || Key(RecordAs<TLevRecord>(data).Name.get()) != name) return true;
    q.I1 = fp;
    return false;
  });
  return 1;
}

// Function 2002 on "Person": I2 := the number of active persons of firm I1.
std::int32_t CountPersons(TFunctionContext& c, TQueryCall& q) {
  const std::int32_t firm = q.I1;
  std::int32_t n = 0;
  if (firm > 0)
    c.ForEachRecord(c.TableNo(), [&](std::int32_t, std::string_view data) {
      if (IsActiveRecord(data) && ReadRecordHeader(data).LinkKey1 == firm) ++n;
      return true;
    });
  q.I2 = n;
  return 1;
}

// Function 2003 on "Person": nothing to do beyond the stored settings file;
// answered so that the client's call succeeds.
std::int32_t TitlesSaved(TFunctionContext& c, TQueryCall& q) {
  c.Log("Person.cfg: titles of the definable fields saved by " + c.UserCode());
  q.I1 = q.I2 = q.I3 = 0;
  return 1;
}

// The supplier pick list: filter "S" the suppliers, "K" the customers,
// "D" the fuel suppliers, blank every firm; any other text picks the firms
// whose name holds it.
TListPredicate LevSelectFilter(TFunctionContext&, const TListRequest& request) {
  const std::string filter = Key(request.Filter);
  return [filter](std::int32_t, std::string_view data) {
    const auto r = RecordAs<TLevRecord>(data);
    if (filter.empty()) return true;
    if (filter == "S") return r.IsSupplier != 0;
    if (filter == "K") return r.IsCustomer != 0;
    if (filter == "D") return r.DeliversFuel != 0;
    return Key(r.Name.get()).find(filter) != std::string::npos;
  };
}

// The contact persons of one firm (L1); L1 0: every person.
TListPredicate PersonOfFirmFilter(TFunctionContext&, const TListRequest& request) {
  const std::int32_t firm = request.L1;
  return [firm](std::int32_t, std::string_view data) {
    return firm <= 0 || ReadRecordHeader(data).LinkKey1 == firm;
  };
}

}  // namespace

void RegisterSupplierFunctions() {
  RegisterQueryFunction(kLevTable, LevFn::FindByName, FindByName);
  RegisterQueryFunction(kPersonTable, PersonFn::CountOfFirm, CountPersons);
  RegisterQueryFunction(kPersonTable, PersonFn::TitlesSaved, TitlesSaved);
  RegisterListFilter(kLevTable, LevView::SelectType, LevSelectFilter);
  RegisterListFilter(kPersonTable, PersonView::OfFirmType, PersonOfFirmFilter);
}

void AddSupplierViews(std::vector<TTableDef>& catalog) {
  if (TTableDef* lev = CatalogTable(catalog, kLevTable)) {
    // The name is the second column (after the text mark): the overview
    // sorts by it and the contact-person screens take the firm's name from
    // it.
    lev->Views = {StandardView({
        ViewColumn('S', offsetof(TLevRecord, Name), 60, 'A', 'S', 10, 30, "¦Navn¦Name¦Namn"),
        ViewColumn('S', offsetof(TLevRecord, Phone), 40, 'A', 'S', 8, 14, "¦Telefon¦Telephone¦Telefon"),
        ViewColumn('S', offsetof(TLevRecord, Mobile), 30, 'A', 'S', 8, 14, "¦Mobil¦Mobile¦Mobil"),
        ViewColumn('S', offsetof(TLevRecord, EMail), 60, 'A', 'S', 8, 24, "E-Mail"),
        ViewColumn('S', offsetof(TLevRecord, OrgNo), 30, 'A', 'S', 8, 12, "¦Foretaksnr¦Organisation no¦Foretaksnr"),
        ViewColumn('S', offsetof(TLevRecord, CustomerNo), 30, 'A', 'S', 8, 12, "¦Kundenummer¦Customer no.¦Kundenummer"),
        ViewColumn('B', offsetof(TLevRecord, IsSupplier), 1, 'I', 'S', 3, 4, "¦Lev¦Sup¦Lev"),
        ViewColumn('B', offsetof(TLevRecord, IsCustomer), 1, 'I', 'S', 3, 4, "¦Kunde¦Cust¦Kunde"),
    })};
  }
  if (TTableDef* person = CatalogTable(catalog, kPersonTable)) {
    // The last name first: the contact-person overview sorts by it.
    person->Views = {StandardView(
        {
            ViewColumn('S', offsetof(TPersonRecord, LastName), 60, 'A', 'S', 10, 20, "¦Etternavn¦Last name¦Etternamn"),
            ViewColumn('S', offsetof(TPersonRecord, FirstName), 60, 'A', 'S', 10, 20, "¦Fornavn¦First name¦Fornamn"),
            ViewColumn('S', offsetof(TPersonRecord, FirmName), 60, 'A', 'S', 10, 24, "¦Firma¦Company¦Firma"),
            ViewColumn('S', offsetof(TPersonRecord, Position), 40, 'A', 'S', 8, 14, "¦Stilling¦Position¦Stilling"),
            ViewColumn('S', offsetof(TPersonRecord, FirmPhone), 40, 'A', 'S', 8, 14, "¦Telefon¦Telephone¦Telefon"),
            ViewColumn('S', offsetof(TPersonRecord, Mobile), 40, 'A', 'S', 8, 14, "¦Mobil¦Mobile¦Mobil"),
            ViewColumn('S', offsetof(TPersonRecord, FirmEMail), 40, 'A', 'S', 8, 24, "¦Firma EMail¦Company EMail¦Firma E-Post"),
            ViewColumn('S', offsetof(TPersonRecord, PrivateEMail), 40, 'A', 'S', 8, 24, "¦Privat EMail¦Private EMail¦Privat E-Post"),
        },
        false)};
  }
  if (TTableDef* fk = CatalogTable(catalog, kFKTable)) {
    // The code first: the lookups and the pick list take the first column.
    fk->Views = {StandardView(
        {
            ViewColumn('S', offsetof(TFKRecord, Code), 30, 'A', 'S', 6, 12, "¦Kode¦Code¦Kode"),
            ViewColumn('S', offsetof(TFKRecord, Name), 60, 'A', 'S', 10, 30, "¦Navn¦Name¦Namn"),
            ViewColumn('S', offsetof(TFKRecord, MasterCode), 30, 'A', 'S', 6, 12, "¦Hovedgruppe¦Main Group¦Hovudgruppe"),
            ViewColumn('S', offsetof(TFKRecord, Category), 2, 'A', 'S', 3, 4, "¦Kat¦Cat¦Kat"),
        },
        false)};
  }
}
