// The stand-in server's export lines of the waybills of a period, from
// which the buyers' settlement and volume files are made:
//
//   "FraktBrev" list 1005 (header 1001): one line per pallet line on the
//   waybills dated in the period (L2 first day .. L1 last day), cancelled
//   waybills left out, filtered by the buyer's sales organisation (the
//   waybill's), the producer's sales organisation, main group and sub group
//   (the delivery's) and the packing house (the delivery's GLN); prices by
//   the price mode in RecMask (FraktBrevExportView).
//
// The waybills are found through their date index and their lines, the
// pallet lines through the waybill-line index; a sub-packer's login sees
// only its own packing house's lines whatever it asks.

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "records/codes/FKRecord.h"
#include "records/deliveries/LeveringRecord.h"
#include "records/members/MedlemRecord.h"
#include "records/orders/BestillingRecord.h"
#include "records/pallets/FraktBrevRecord.h"
#include "records/pallets/FraktbrevItemRecord.h"
#include "records/pallets/PalleItemRecord.h"
#include "records/pallets/PalleRecord.h"
#include "records/pallets/WaybillExportList.h"
#include "records/products/VareRecord.h"
#include "records/shell/UserRecord.h"
#include "standin/FunctionHelpers.h"
#include "standin/FunctionRegistry.h"
#include "standin/RecordHeader.h"
#include "standin/RecordHooks.h"
#include "standin/TableCatalog.h"
#include "standin/TableIndexes.h"

namespace {

namespace X = FraktBrevExportView;

// A readable active record of a table.
template <class TRec>
bool WbxRead(TFunctionContext& C, const char* Table, std::int32_t Fp, TRec& Rec) {
  // A missing, inactive, too short or forbidden record gives the same false, and Rec is then left
  // as it was. The size is tested before RecordAs, which needs the bytes of a whole TRec.
  const std::int32_t table = C.TableNumber(Table);
  std::string data;
  if (Fp <= 0 || table <= 0 || !C.ReadRecord(table, Fp, data) || !IsActiveRecord(data) ||
      data.size() < sizeof(TRec) || !C.MayRead(table, Fp, data))
    return false;
  Rec = RecordAs<TRec>(data);
  return true;
}

// Records read once per request.
template <class TRec>
class TWbxCache {
 public:
  // Keeps the context by reference and the table name as a bare pointer, so both must outlive the
  // cache; WbxExportLines passes string literals and its own context.
  TWbxCache(TFunctionContext& C, const char* Table) : c_(C), table_(Table) {}
  // Null when the record cannot be read.
  const TRec* Get(std::int32_t Fp) {
    if (Fp <= 0) return nullptr;
    auto it = records_.find(Fp);
    if (it == records_.end()) {
      auto r = std::make_unique<TRec>();
      // A failed read is stored as a null entry, so a missing record that many pallet lines point
      // to is looked up once and not again for each of them.
      if (!WbxRead(c_, table_, Fp, *r)) r.reset();
      it = records_.emplace(Fp, std::move(r)).first;
    }
    // The pointer stays valid while further records are added, since each one is held by its own
    // unique_ptr and entries are not removed. It ends with the cache.
    return it->second.get();
  }

 private:
  TFunctionContext& c_;
  const char* table_;
  std::map<std::int32_t, std::unique_ptr<TRec>> records_;
};

// The packing-house numbers of the sales organisations (code table "SS",
// the code in capitals).
std::map<std::string, std::string> WbxTerminalNumbers(TFunctionContext& C) {
  std::map<std::string, std::string> numbers;
  const std::int32_t table = C.TableNumber("FK");
  if (table <= 0) return numbers;
  C.ForEachRecord(table, [&](std::int32_t, std::string_view data) {
    if (!IsActiveRecord(data) || data.size() < sizeof(TFKRecord)) return true;
    const auto r = RecordAs<TFKRecord>(data);
    // When two active records have the same code, the one visited last wins. The key goes through
    // CodeKey, as the delivery's organisation does before it is looked up here.
    if (CodeKey(r.Category.get()) == "SS") numbers[CodeKey(r.Code.get())] = TrimText(r.Str223.get());
    return true;
  });
  return numbers;
}

// Width is handed on twice, so the two width arguments of ViewColumn are equal for the columns of
// this list.
TViewField WbxColumn(char Type, int Width, const char* Title) {
  return ViewColumn('S', 0, 0, Type, 'S', Width, Width, Title);
}

// Used for kilos as well as for prices and sums, so a change of format here reaches all three.
std::string WbxMoney(double Value) { return FloatTextSep(2, U',', Value); }
// A day below 1 means no date and gives an empty cell, for example for a pallet line that is not
// settled yet.
std::string WbxDay(double Day) { return Day >= 1 ? DateText(true, true, Day) : std::string(); }
// Zero means no number and gives an empty cell. Counts must not go through here, as a count of 0
// should show as "0".
std::string WbxNumber(std::int64_t Value) { return Value != 0 ? std::to_string(Value) : std::string(); }

// Builds the list in three nested walks: the waybills of the period are gathered and sorted, then
// the lines of each waybill, then the pallet lines of each line. Each pallet line that passes the
// filters becomes one row. The columns are set before the checks, so an early return still gives a
// list with its headings.
bool WbxExportLines(TFunctionContext& C, const TListRequest& R, TBuiltList& List) {
  // The order here must follow the X::Col... indexes, since the cells further down are placed by
  // index and not by title. Adding or moving a column means changing both places and
  // X::ColumnCount.
  List.Columns = {WbxColumn('J', 8, "¦PalleNr¦PalletNo¦PalleNr¦¦"),
                  WbxColumn('A', 24, "¦Kunde¦Customer¦Kunde¦¦"),
                  WbxColumn('A', 12, "¦OrdreNr¦OrderNo¦OrdreNr¦¦"),
                  WbxColumn('J', 8, "¦FraktBrevNr¦WaybillNo¦FraktBrevNr¦¦"),
                  WbxColumn('A', 10, "¦Dato¦Date¦Dato¦¦"),
                  WbxColumn('A', 12, "¦Org.nr¦Org.no¦Org.nr¦¦"),
                  WbxColumn('J', 8, "¦Avregn.nr¦Settl.no¦Avrekn.nr¦¦"),
                  WbxColumn('A', 10, "¦Avregn.dato¦Settl.date¦Avrekn.dato¦¦"),
                  WbxColumn('A', 8, "¦Terminalnr¦Terminal no¦Terminalnr¦¦"),
                  WbxColumn('J', 8, "¦LevNr¦Deliv.No¦LevNr¦¦"),
                  WbxColumn('I', 6, X::CountTitle),
                  WbxColumn('J', 8, "¦ProdNr¦ProdNo¦ProdNr¦¦"),
                  WbxColumn('A', 24, "¦Produsent¦Producer¦Produsent¦¦"),
                  WbxColumn('A', 10, "¦ProdNr grossist¦ProdNo wholesaler¦ProdNr grossist¦¦"),
                  WbxColumn('A', 10, "¦VareNr¦ItemNo¦VareNr¦¦"),
                  WbxColumn('A', 24, "¦Vare¦Item¦Vare¦¦"),
                  WbxColumn('J', 8, "¦Kvantum¦Quantity¦Kvantum¦¦"),
                  WbxColumn('A', 8, "¦Enhet¦Unit¦Eining¦¦"),
                  WbxColumn('J', 10, "Kg"),
                  WbxColumn('J', 8, "¦Pris¦Price¦Pris¦¦"),
                  WbxColumn('A', 10, "¦Undergruppe¦Sub group¦Undergruppe¦¦"),
                  WbxColumn('J', 10, "¦Sum¦Sum¦Sum¦¦"),
                  WbxColumn('J', 8, "¦Lev.nr regnskap¦Supplier no acc.¦Lev.nr rekneskap¦¦"),
                  WbxColumn('A', 10, "¦Overført¦Transferred¦Overført¦¦")};

  // The text "|A|B|C|D|123" gives buyer's organisation A, producer's organisation B, main group C,
  // sub group D and GLN 123. An empty field means no filter on it.
  const std::vector<std::string> f = BarFields(R.Filter, 6);
  // The filter text starts with "|": field 0 is empty.
  const std::string customerOrg = CodeKey(f[1]);
  const std::string producerOrg = CodeKey(f[2]);
  const std::string mainGroup = CodeKey(f[3]);
  const std::string subGroup = CodeKey(f[4]);
  std::int64_t gln = 0;
  // A blank or unreadable GLN becomes 0, which turns the packing-house filter off.
  if (!ParseInt64Text(TrimText(f[5]), gln)) gln = 0;
  if (C.Rights().Kind == lkSubPacker) {
    std::string stored;
    // For a sub-packer the requested GLN is replaced by the one in its user record. It is set to
    // -1 first and not to 0, so the filter stays on when that record cannot be read.
    gln = -1;
    if (C.UserRecord(stored) && stored.size() >= sizeof(TUserRecord))
      gln = RecordAs<TUserRecord>(stored).GLN;
  }
  const std::int32_t priceMode = R.RecMask;
  // L1 holds the last day and L2 the first, the reverse of what the numbering suggests.
  const std::int32_t lastDay = R.L1;
  const std::int32_t firstDay = R.L2;
  // A missing or reversed period is answered with an empty list, not with an error; so is an
  // unknown table below.
  if (firstDay <= 0 || lastDay < firstDay) return true;

  const std::int32_t waybillTable = C.TableNumber("FraktBrev");
  const std::int32_t lineTable = C.TableNumber("FraktbrevItem");
  const std::int32_t palletLineTable = C.TableNumber("PalleItem");
  if (waybillTable <= 0 || lineTable <= 0 || palletLineTable <= 0) return true;

  std::vector<std::pair<std::int32_t, TFraktBrevRecord>> waybills;
  // The upper bound takes in waybills with a time of day on the last day: with lastDay 45000, a
  // waybill dated 45000.6 is still found.
  C.ForEachRecordWhere(waybillTable, table_index::WaybillDate,
                       TIndexRange::Between(firstDay, lastDay + 0.999999),
                       [&](std::int32_t fp, std::string_view data) {
                         if (!IsActiveRecord(data) || data.size() < sizeof(TFraktBrevRecord)) return true;
                         const auto w = RecordAs<TFraktBrevRecord>(data);
                         // The time of day is dropped, so the period is tested again on whole
                         // days, whatever the index returned.
                         const auto day = static_cast<std::int32_t>(w.Dato);
                         // Returning true goes on to the next record, so skipped waybills do not
                         // end the walk.
                         if (w.Annulert == 1 || day < firstDay || day > lastDay) return true;
                         if (!customerOrg.empty() && CodeKey(w.SalgOrg.get()) != customerOrg) return true;
                         if (C.MayRead(waybillTable, fp, data)) waybills.emplace_back(fp, w);
                         return true;
                       });
  // Orders the rows by waybill number; the fp settles equal numbers, so the same data gives the
  // same order of waybills each time.
  std::sort(waybills.begin(), waybills.end(), [](const auto& a, const auto& b) {
    return a.second.FraktBrevNr != b.second.FraktBrevNr ? a.second.FraktBrevNr < b.second.FraktBrevNr
                                                        : a.first < b.first;
  });

  // The caches stand outside the loops so that they serve the whole request: a producer or item
  // that recurs on many waybills is read once.
  TWbxCache<TLeveringRecord> deliveries(C, "Levering");
  TWbxCache<TMedlemRecord> members(C, "Medlem");
  TWbxCache<TBestillingRecord> orders(C, "Bestilling");
  TWbxCache<TVareRecord> items(C, "Vare");
  TWbxCache<TPalleRecord> pallets(C, "Palle");
  const std::map<std::string, std::string> terminals = WbxTerminalNumbers(C);

  for (const auto& [waybillFp, waybill] : waybills) {
    // The lines are gathered before their pallet lines are looked up, so the walk over the
    // waybill's lines has ended when the inner walks begin.
    std::vector<std::pair<std::int32_t, TFraktbrevItemRecord>> lines;
    C.ForEachRecordWhere(lineTable, table_index::WaybillLineWaybill, TIndexRange::Equal(waybillFp),
                         [&](std::int32_t fp, std::string_view data) {
                           if (!IsActiveRecord(data) || data.size() < sizeof(TFraktbrevItemRecord))
                             return true;
                           const auto l = RecordAs<TFraktbrevItemRecord>(data);
                           // Tests the link in the record itself as well as the index key, so a
                           // line is listed under the waybill it names.
                           if (l.FraktBrevFp == waybillFp && C.MayRead(lineTable, fp, data))
                             lines.emplace_back(fp, l);
                           return true;
                         });
    for (const auto& [lineFp, line] : lines) {
      const TBestillingRecord* order = orders.Get(line.BestillingFp);
      // The reference written on the waybill line goes before the order's own number. With
      // neither, the cell stays blank but the row is still made.
      std::string orderNo = TrimText(line.BestRef.get());
      if (orderNo.empty() && order) orderNo = TrimText(order->OrdreNr.get());
      C.ForEachRecordWhere(
          palletLineTable, table_index::PalletLineWaybillLine, TIndexRange::Equal(lineFp),
          [&](std::int32_t fp, std::string_view data) {
            if (!IsActiveRecord(data) || data.size() < sizeof(TPalleItemRecord)) return true;
            const auto pl = RecordAs<TPalleItemRecord>(data);
            if (pl.FraktBrevItemFp != lineFp || !C.MayRead(palletLineTable, fp, data)) return true;
            // Null when the pallet line has no readable delivery. Such a line has blank
            // organisation and groups: it is listed when no delivery filter is set and dropped as
            // soon as one is.
            const TLeveringRecord* delivery = deliveries.Get(pl.LevFp);
            const auto fieldOf = [&](const auto& Field) {
              return delivery ? CodeKey(Field.get()) : std::string();
            };
            // The null test must stand outside the call as well, because the argument
            // delivery->SalgsOrg is evaluated before fieldOf can test anything.
            const std::string deliveryOrg = delivery ? fieldOf(delivery->SalgsOrg) : std::string();
            if (!producerOrg.empty() && deliveryOrg != producerOrg) return true;
            if (!mainGroup.empty() && (delivery ? fieldOf(delivery->Hovedgruppe) : "") != mainGroup)
              return true;
            if (!subGroup.empty() && (delivery ? fieldOf(delivery->Undergruppe) : "") != subGroup)
              return true;
            // A GLN filter needs a delivery to compare with, so a pallet line without one is left
            // out here.
            if (gln != 0 && (!delivery || delivery->PakkeriGLN != gln)) return true;

            const TMedlemRecord* member = members.Get(pl.MedlemFp);
            // The item on the pallet line goes first; the waybill line's item is used when the
            // pallet line names none. Its record also supplies the price in the PriceFromItems
            // mode.
            const TVareRecord* item = items.Get(pl.VareFp > 0 ? pl.VareFp : line.VareFp);
            const TPalleRecord* pallet = pallets.Get(pl.PalleFp);
            std::string itemNo = item ? TrimText(item->VareNr.get()) : std::string();
            // Falls back on the number written on the waybill line when the item record is missing
            // or has a blank number.
            if (itemNo.empty()) itemNo = TrimText(line.VareNr.get());
            const double quantity = pl.Antall;
            // Keeps an unknown price apart from a price of zero. A missing order or item, or an
            // unknown mode, clears it and leaves the price and sum cells empty; PriceZero keeps it
            // set, so both cells show a zero amount.
            bool priced = true;
            double price = 0;
            switch (priceMode) {
              case X::PriceFromOrders:
                priced = order != nullptr;
                if (order) price = order->Pris;
                break;
              case X::PriceFromItems:
                priced = item != nullptr;
                if (item) price = item->PrisUt;
                break;
              case X::PriceZero: break;
              default: priced = false; break;
            }
            std::string terminal;
            // No match, as for a pallet line without a delivery organisation in the code table,
            // leaves the terminal number blank and the row in place.
            if (auto t = terminals.find(deliveryOrg); t != terminals.end()) terminal = t->second;

            TBuiltListLine row;
            // The row carries the pallet line's fp, not the waybill's, as several rows can come
            // from one waybill.
            row.Fp = fp;
            // Makes the cells before they are filled by index; the X::Col... values must therefore
            // stay below X::ColumnCount.
            row.Cells.resize(X::ColumnCount);
            row.Cells[X::ColPalleNr] = pallet ? WbxNumber(pallet->PalleNr) : std::string();
            row.Cells[X::ColKunde] = waybill.BuyerName.get();
            row.Cells[X::ColOrdreNr] = orderNo;
            row.Cells[X::ColFraktBrevNr] = WbxNumber(waybill.FraktBrevNr);
            row.Cells[X::ColDato] = WbxDay(waybill.Dato);
            row.Cells[X::ColOrgNr] = member ? TrimText(member->OrgNr.get()) : std::string();
            row.Cells[X::ColAvregningsNr] = WbxNumber(pl.AvregnRef);
            row.Cells[X::ColAvregningsDato] = WbxDay(pl.AvregnDato);
            row.Cells[X::ColTerminalNr] = terminal;
            row.Cells[X::ColLeveringsNr] = WbxNumber(pl.LevNr);
            // The same Antall goes into this cell and into ColKvantum, and zero is written as "0"
            // here.
            row.Cells[X::ColAnt] = std::to_string(pl.Antall);
            row.Cells[X::ColProdusentNr] = WbxNumber(pl.MedlemNr);
            // The producer's name, like the item name, unit and sub group below, comes from the
            // pallet line itself, so it is filled even when the member or item record cannot be
            // read.
            row.Cells[X::ColProdusentNavn] = pl.MedlemNavn.get();
            row.Cells[X::ColProdusentNrGrossist] =
                member ? TrimText(member->ZidezoreveduzNr.get()) : std::string();
            row.Cells[X::ColVareNr] = itemNo;
            row.Cells[X::ColVareNavn] = pl.VareNavn.get();
            row.Cells[X::ColKvantum] = FloatText(0, quantity);
            row.Cells[X::ColEnhet] = pl.Enhet.get();
            row.Cells[X::ColKg] = WbxMoney(PalleItemKg(pl));
            row.Cells[X::ColPris] = priced ? WbxMoney(price) : std::string();
            row.Cells[X::ColUndergruppe] = pl.UnderGruppe.get();
            // Multiplies the unrounded price, not the text in the price cell: 12 at 8.50 gives
            // 102, and 3 at 0.333 gives 0.999 before formatting.
            row.Cells[X::ColSum] = priced ? WbxMoney(quantity * price) : std::string();
            row.Cells[X::ColRegnskapNr] = member ? WbxNumber(member->ReknskapLevNr) : std::string();
            row.Cells[X::ColOverfort] = WbxDay(pl.OverfortDato);
            List.Lines.push_back(std::move(row));
            return true;
          });
    }
  }
  return true;
}

}  // namespace

// WbxExportLines is local to its unnamed namespace, so this registration is what makes it
// reachable, under the table name and list type given here.
void RegisterWaybillExportFunctions() {
  RegisterListBuilder("FraktBrev", FraktBrevExportView::ListType, WbxExportLines);
}
