// The stand-in server's functions of the sorting table "Sortering":
//
//   list SorteringView::ListType (1002): the sortings of a period. Filter
//       text flags "|" sales organisation "|" main group "|" sub group "|"
//       machine "|" packing-house GLN (each part blank: any); flags may hold
//       "E" (only sortings of organic deliveries) and "LevSalgsOrg" (the
//       sales organisation of the sorting's first delivery instead of the
//       sorting's own). L1 a member's record number (below 2: every member),
//       L2 and L3 the first and last day (L3 0: any day).
//   SorteringFn::DeliverySorted (2001): I1 a delivery number, I2 and I3 the
//       first and last day. I2 the date of the latest sorting of that period
//       holding the delivery number (0: none), I1 that sorting's record
//       number, I3 the number of such sortings. Result 1.
//   SorteringFn::NextLotNo (2006): I1 the last batch number kept + 1.
//   SorteringFn::SetLotNo (2007): keeps I1 as the last batch number used
//       (user level "save"). Result 1.
//   A sorting written by a client gets its class shares (ProsentKlasse1,
//       ProsentKlasse2, ProsentUtkast) worked out from its class sums: the
//       server's part, the forms never write them.
//   SorteringFn::SendGradingStatus (59, 2008): keeps the 1,305-byte status
//       block exactly as sent as the status of the machine it names (the
//       machine code at byte 138; user level "save"); function 2009 gives it
//       back. Result 1; 0 for a block of another size, without machine, or
//       a user below the level.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "records/deliveries/LeveringRecord.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/TextFields.h"
#include "records/labels/GradingStatusRecord.h"
#include "records/shell/UserRecord.h"
#include "records/sorting/SorteringCalc.h"
#include "records/sorting/SorteringRecord.h"
#include "standin/FunctionHelpers.h"
#include "standin/FunctionRegistry.h"
#include "standin/TableIndexes.h"
#include "standin/GradingStatusStore.h"
#include "standin/RecordHeader.h"
#include "standin/RecordHooks.h"
#include "standin/TableCatalog.h"

namespace sorting_functions {

constexpr const char* kTable = "Sortering";
constexpr const char* kLastLotKey = "Sortering:LastLotNo";

std::vector<std::string> FilterParts(const std::string& Filter) { return TrimmedFields(Filter); }

std::string Part(const std::vector<std::string>& P, std::size_t I) { return FieldAt(P, I); }

bool CodeMatches(const std::string& Wanted, const std::string& Field) {
  return Wanted.empty() || UpperText(Wanted) == UpperText(TrimText(Field));
}

// ---- list 1002 -------------------------------------------------------------------

TListPredicate SortingList(TFunctionContext& C, const TListRequest& R) {
  const auto p = FilterParts(R.Filter);
  // The flags are "E", ",LevSalgsOrg" or both ("E,LevSalgsOrg").
  const std::string flags = UpperText(Part(p, 0));
  bool organic = false;
  for (std::string rest = flags; !rest.empty();) {
    const std::size_t comma = rest.find(',');
    if (TrimText(rest.substr(0, comma)) == "E") organic = true;
    if (comma == std::string::npos) break;
    rest = rest.substr(comma + 1);
  }
  const bool deliverySalesOrg = flags.find("LEVSALGSORG") != std::string::npos;
  const std::string salesOrg = Part(p, 1), main = Part(p, 2), sub = Part(p, 3),
                    machine = Part(p, 4);
  std::int64_t gln = 0;
  {
    const std::string g = Part(p, 5);
    if (!g.empty()) {
      try {
        gln = std::stoll(g);
      } catch (...) {
        gln = -1;  // a GLN that is no number matches nothing
      }
    }
  }
  const std::int32_t member = R.L1 >= 2 ? R.L1 : 0;
  const std::int32_t first = R.L2, last = R.L3;
  const std::int32_t deliveries = C.TableNumber("Levering");
  // The list reads the grower's sortings, else those of the main group,
  // else those of the period, through their indexes.
  if (member > 0)
    R.Narrow(table_index::SortingMember, TIndexRange::Equal(member));
  else if (!main.empty())
    R.Narrow(table_index::SortingMainGroup, TIndexRange::Code(main));
  else if (last > 0)
    R.Narrow(table_index::SortingDay, TIndexRange::Between(first, last));
  TFunctionContext* ctx = &C;
  return [=](std::int32_t, std::string_view Data) {
    const auto s = RecordAs<TSorteringRecord>(Data);
    if (member > 0 && s.MedlemFp != member) return false;
    if (last > 0 && (s.Dato < first || s.Dato > last)) return false;
    if (!CodeMatches(main, s.Hovedgruppe.get()) || !CodeMatches(sub, s.Undergruppe.get()) ||
        !CodeMatches(machine, s.Maskin.get()))
      return false;
    if (gln != 0 && s.PakkeriGln != gln) return false;
    if (!organic && (salesOrg.empty() || !deliverySalesOrg))
      return CodeMatches(salesOrg, s.SalgsOrg.get());
    // The first delivery decides the organic mark and, when asked, the
    // sales organisation.
    TLeveringRecord lev{};
    std::string rec;
    const std::int32_t fp = s.Levering[0].LeveringFp;
    const bool read = fp > 0 && deliveries > 0 && ctx->ReadRecord(deliveries, fp, rec);
    if (read) lev = RecordAs<TLeveringRecord>(rec);
    if (organic && (!read || lev.Okologisk == 0)) return false;
    const std::string org = deliverySalesOrg ? (read ? lev.SalgsOrg.get() : std::string())
                                             : s.SalgsOrg.get();
    return CodeMatches(salesOrg, org);
  };
}

// ---- query functions -------------------------------------------------------------

std::int32_t DeliverySorted(TFunctionContext& C, TQueryCall& Q) {
  const std::int32_t number = Q.I1, first = Q.I2, last = Q.I3;
  std::int32_t date = 0, found = 0, count = 0;
  if (number > 0) {
    // Only the sortings that hold the delivery number are read.
    C.ForEachRecordWhere(C.TableNo(), table_index::SortingDeliveryNumber,
                         TIndexRange::Equal(number), [&](std::int32_t fp, std::string_view data) {
      if (!IsActiveRecord(data)) return true;
      const auto s = RecordAs<TSorteringRecord>(data);
      if (s.Dato < first || (last > 0 && s.Dato > last)) return true;
      bool holds = false;
      for (int i = 0; i < SorteringLevRader && !holds; ++i)
        holds = s.Levering[i].LeveringNr == number &&
                (s.Levering[i].LeveringFp > 0 || s.Levering[i].Kg > 0 ||
                 s.Levering[i].Kassar > 0);
      if (!holds || !C.MayRead(C.TableNo(), fp, data)) return true;
      ++count;
      if (s.Dato >= date) {
        date = s.Dato;
        found = fp;
      }
      return true;
    });
  }
  Q.I1 = found;
  Q.I2 = date;
  Q.I3 = count;
  Q.S1.clear();
  Q.S2.clear();
  Q.S3.clear();
  return 1;
}

std::int32_t LastLotNo(TFunctionContext& C) {
  std::int32_t n = 0;
  if (!ParseIntText(C.Value(kLastLotKey, "0"), n)) n = 0;
  return n;
}

std::int32_t NextLotNo(TFunctionContext& C, TQueryCall& Q) {
  if (!NumberAfter(LastLotNo(C), Q.I1)) return Q.Refuse(NoFreeNumbers(C));
  Q.I2 = Q.I3 = 0;
  return 1;
}

std::int32_t SetLotNo(TFunctionContext& C, TQueryCall& Q) {
  if (C.UserLevel() < UserLevelSave) return Q.Refuse(C.Denied(UserLevelSave));
  if (Q.I1 < 0)
    return Q.Refuse(C.Lan("¦Ugyldig partinummer¦Invalid batch number¦Ugyldig partinummer¦¦"));
  if (!C.PutValue(kLastLotKey, std::to_string(Q.I1)))
    return Q.Refuse(C.Lan("¦Kunne ikke lagre partinummer¦Could not store the batch number"
                          "¦Kunne ikkje lagre partinummer¦¦"));
  Q.I2 = Q.I3 = 0;
  return 1;
}

std::int32_t SendGradingStatus(TFunctionContext& C, TBufferCall& Call) {
  if (Call.Buffer.size() != sizeof(TGradingStatus))
    return Call.Refuse(C.Lan("¦Feil storleik på statusblokka¦Wrong size of the status block¦"
                             "Feil storleik på statusblokka¦¦"));
  if (C.UserLevel() < UserLevelSave) return Call.Refuse(C.Denied(UserLevelSave));
  TGradingStatus status;
  std::memcpy(&status, Call.Buffer.data(), sizeof status);
  if (status.Maskin.len > 30) status.Maskin.len = 30;
  const std::string machine = status.Maskin.get();
  if (TrimText(machine).empty())
    return Call.Refuse(C.Lan("¦Maskin mangler¦Machine missing¦Maskin manglar¦¦"));
  // Kept byte for byte as the line sent it.
  if (!PutGradingStatus(C, machine, Call.Buffer))
    return Call.Refuse(C.Lan("¦Kunne ikke lagre status¦Could not store the status"
                             "¦Kunne ikkje lagre status¦¦"));
  Call.I1 = Call.I2 = 0;
  Call.Text.clear();
  return 1;
}

// The class shares of a sorting on its way in.
std::string SetShares(TFunctionContext&, std::int32_t, std::string& Record) {
  if (Record.size() != sizeof(TSorteringRecord)) return {};
  auto s = RecordAs<TSorteringRecord>(Record);
  CalcSorteringShares(s);
  Record = RecordBytes(s);
  return {};
}

}  // namespace sorting_functions

void RegisterSortingFunctions() {
  using namespace sorting_functions;
  TRecordHooks shares;
  shares.BeforeStore = SetShares;
  AddRecordHooks(kTable, std::move(shares));
  RegisterListFilter(kTable, SorteringView::ListType, SortingList);
  RegisterQueryFunction(kTable, SorteringFn::DeliverySorted, DeliverySorted);
  RegisterQueryFunction(kTable, SorteringFn::NextLotNo, NextLotNo);
  RegisterQueryFunction(kTable, SorteringFn::SetLotNo, SetLotNo);
  RegisterBufferFunction(kTable, SorteringFn::SendGradingStatus, SendGradingStatus);
}

void AddSortingViews(std::vector<TTableDef>& Catalog) {
  TTableDef* table = CatalogTable(Catalog, sorting_functions::kTable);
  if (!table) return;
  // Narrow columns: the overviews of the table open at their own width.
  TViewDef list = StandardView(
      {
          ViewColumn('N', offsetof(TSorteringRecord, Dato), 4, 'D', 'S', 6, 8, "¦Dato¦Date¦¦"),
          ViewColumn('S', offsetof(TSorteringRecord, MedlemNavn), 40, 'A', 'S', 6, 10,
                     "¦Navn¦Name¦Namn¦¦"),
          ViewColumn('F', offsetof(TSorteringRecord, KgInnveid), 8, 'J', 'S', 3, 5, "Tot"),
          ViewColumn('F', offsetof(TSorteringRecord, KgSortert), 8, 'J', 'S', 3, 5, "Sortert"),
          ViewColumn('F', offsetof(TSorteringRecord, KgKlasse1), 8, 'J', 'S', 3, 5, "Kl1"),
          ViewColumn('F', offsetof(TSorteringRecord, KgKlasse2), 8, 'J', 'S', 3, 5, "Kl2"),
          ViewColumn('F', offsetof(TSorteringRecord, KgUtkast), 8, 'J', 'S', 3, 5, "Utkast"),
      },
      false);
  list.Name = "¦Sorteringer¦Sortings¦Sorteringar¦¦";
  // Asked for as the table's first and second view; numbered views that
  // other groups add stay after them.
  std::vector<TViewDef> numbered;
  for (TViewDef& v : table->Views)
    if (v.Number != 0) numbered.push_back(std::move(v));
  // Last the kg delivered (the kg weighed in), which the day's comparison
  // of delivered, sorted and palletised kg reads.
  list.Fields.push_back(ViewColumn('F', offsetof(TSorteringRecord, KgInnveid), 8, 'J', 'S', 3, 5,
                                   "¦Levert¦Delivered¦Levert¦¦"));
  table->Views = {list, list};
  for (TViewDef& v : numbered) table->Views.push_back(std::move(v));
}
