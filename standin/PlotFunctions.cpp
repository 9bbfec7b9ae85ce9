// The stand-in's plot and irrigation functions and lists:
//
//   "Felt" 2010 (request 55): I1 a plot merged away, I2 the plot kept. The
//     fields of the first move to the second (record number and name), the
//     first plot is deactivated, and I3 answers how many fields moved. Both
//     plots must be active, different and writable by the session.
//   "Teig" lists, view type 1002: N2 the grower's member record number (0:
//     every grower); view 1 opens with the owner's member number.
//   "Teig" lookups (101): L1 the grower's member record number (0: all);
//     view 101 shows the plot names.
//   "Vatning" lists, view type 1002, views 1 (office) and 11 (a member's
//     login): N2 the grower (0: all), N3 and N4 the first and last day (0:
//     open), the filter "|" and a plot's record number (0: every plot);
//     both have the column "mm Vann" that the overview sums.
//
// Who reads which plot or irrigation record is the rights table's: a
// member's login reads, lists and writes only its own. Beyond it, a
// member's irrigation record may name only the member's own plots.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "records/fields/FeltRecord.h"
#include "records/fields/TeigRecord.h"
#include "records/fields/VatningRecord.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "standin/FunctionHelpers.h"
#include "standin/FunctionRegistry.h"
#include "standin/RecordHeader.h"
#include "standin/RecordHooks.h"
#include "standin/Rights.h"
#include "standin/TableCatalog.h"
#include "records/ui/ListViews.h"

namespace {

std::int32_t PlotInt32At(std::string_view Record, std::size_t Offset) {
  std::int32_t v = 0;
  if (Record.size() >= Offset + sizeof v) std::memcpy(&v, Record.data() + Offset, sizeof v);
  return v;
}

bool PlotActive(std::string_view Record) {
  return !Record.empty() && (static_cast<std::uint8_t>(Record[0]) & kFlagActive) != 0;
}

// The whole number of a text (0 when it is none).
std::int32_t PlotNumberOf(const std::string& Text) {
  std::int32_t v = 0;
  if (!ParseIntText(TrimText(Text), v)) return 0;
  return v;
}

// ---- Felt 2010: the fields of one plot move to another ------------------------

std::int32_t MovePlotFields(TFunctionContext& C, TQueryCall& Call) {
  const std::int32_t from = Call.I1, to = Call.I2;
  const std::int32_t plots = C.TableNumber("Teig");
  if (plots <= 0) return Call.Refuse("no plot table");
  if (from <= 0 || to <= 0 || from == to) return Call.Refuse("two different plots are needed");
  std::string source, target;
  if (!C.ReadRecord(plots, from, source) || !PlotActive(source) || !C.ReadRecord(plots, to, target) ||
      !PlotActive(target))
    return Call.Refuse(C.Lan("¦Teigen finnes ikke¦The plot does not exist¦Teigen finst ikkje¦¦"));
  for (const auto& [fp, record] : {std::pair{from, &source}, std::pair{to, &target}}) {
    const std::string why =
        RecordRefusal(C.Rights(), "Teig", TRightsAction::Write, fp, *record, *record);
    if (!why.empty()) return Call.Refuse(why);
  }
  TTeigRecord kept;
  std::memcpy(&kept, target.data(), sizeof kept);
  const std::string keptName = kept.Navn.get();

  // The fields of the merged plot, collected first: they are stored after
  // the walk.
  std::vector<std::pair<std::int32_t, std::string>> moving;
  C.ForEachRecord(C.TableNo(), [&](std::int32_t Fp, std::string_view Data) {
    if (PlotActive(Data) && PlotInt32At(Data, offsetof(TFeltRecord, TeigFp)) == from)
      moving.emplace_back(Fp, std::string(Data));
    return true;
  });
  std::int32_t moved = 0;
  for (auto& [fp, data] : moving) {
    if (data.size() < sizeof(TFeltRecord)) continue;
    TFeltRecord f;
    std::memcpy(&f, data.data(), sizeof f);
    f.TeigFp = to;
    f.TeigNavn.set(keptName);  // cut to the field's 40 characters
    std::memcpy(data.data(), &f, sizeof f);
    if (C.StoreRecord(C.TableNo(), fp, data) > 0) ++moved;
  }
  // The merged plot leaves the lists once its fields are gone; a field
  // that could not be moved keeps it.
  if (moved == static_cast<std::int32_t>(moving.size())) C.DeleteRecord(plots, from);
  C.Log(C.UserCode() + " moved " + std::to_string(moved) + " fields from plot " +
        std::to_string(from) + " to plot " + std::to_string(to));
  Call.I1 = from;
  Call.I2 = to;
  Call.I3 = moved;
  return 1;
}

// ---- lists -----------------------------------------------------------------

// The plot overview: N2 the grower (0: all).
TListPredicate PlotList(TFunctionContext&, const TListRequest& Request) {
  const std::int32_t grower = Request.L1;
  return [grower](std::int32_t, std::string_view Data) {
    return grower <= 0 || PlotInt32At(Data, offsetof(TTeigRecord, MedlemFp)) == grower;
  };
}

// The irrigation overview: grower, period and plot.
TListPredicate IrrigationList(TFunctionContext&, const TListRequest& Request) {
  const std::int32_t grower = Request.L1, first = Request.L2, last = Request.L3;
  const std::int32_t plot = PlotNumberOf(BarFields(Request.Filter, 2)[1]);
  return [=](std::int32_t, std::string_view Data) {
    const std::int32_t day = PlotInt32At(Data, offsetof(TVatningRecord, Dato));
    if (grower > 0 && PlotInt32At(Data, offsetof(TVatningRecord, MedlemFp)) != grower) return false;
    if (plot > 0 && PlotInt32At(Data, offsetof(TVatningRecord, TeigFp)) != plot) return false;
    if (first > 0 && day < first) return false;
    if (last > 0 && day > last) return false;
    return true;
  };
}

// ---- record rules ------------------------------------------------------------

// A member's login writes irrigation only on its own plots.
std::string IrrigationAllowed(TFunctionContext& C, TRecordAccess Access, std::int32_t,
                              std::string_view Record) {
  if (Access != TRecordAccess::Write) return {};
  if (!IsOwnMemberLogin(C)) return {};
  if (!IsOwnPlot(C, PlotInt32At(Record, offsetof(TVatningRecord, TeigFp))))
    return "the plot is not the member's own";
  return {};
}

}  // namespace

void RegisterPlotFunctions() {
  RegisterQueryFunction("Felt", TeigFn::MoveFields, MovePlotFields);
  RegisterListFilter("Teig", TeigView::ListType, PlotList);
  RegisterListFilter("Teig", ListView::Lookup, PlotList);
  RegisterListFilter("Vatning", VatningView::ListType, IrrigationList);
  TRecordHooks irrigation;
  irrigation.Allow = IrrigationAllowed;
  AddRecordHooks("Vatning", std::move(irrigation));
}

void AddPlotViews(std::vector<TTableDef>& Catalog) {
  if (TTableDef* t = CatalogTable(Catalog, "Teig")) {
    using R = TTeigRecord;
    TViewDef list = StandardView(
        {ViewColumn('L', offsetof(R, MedlemsNr), 4, 'J', 'S', 4, 7, "¦Medlem¦Member¦Medlem¦¦"),
         ViewColumn('S', offsetof(R, Navn), 60, 'A', 'S', 10, 24, "¦Navn¦Name¦Namn¦¦"),
         ViewColumn('F', offsetof(R, TotaltAreal), 8, 'J', 'S', 4, 8,
                    "¦Total areal¦Total area¦Total areal¦¦"),
         ViewColumn('F', offsetof(R, NettoAreal), 8, 'J', 'S', 4, 8,
                    "¦Netto areal¦Net area¦Netto areal¦¦"),
         ViewColumn('F', offsetof(R, RadMeter), 8, 'J', 'S', 4, 8,
                    "¦Radmeter¦Row length¦Radmeter¦¦"),
         ViewColumn('L', offsetof(R, AntallPlanter), 4, 'J', 'S', 4, 7,
                    "¦Ant planter¦No plants¦Ant planter¦¦"),
         ViewColumn('S', offsetof(R, Plassering), 255, 'A', 'S', 10, 20,
                    "¦Plassering¦Position¦Plassering¦¦")},
        false);
    TViewDef lookup = StandardView({ViewColumn('S', offsetof(R, Navn), 60, 'A', 'S', 10, 24,
                                               "¦Navn¦Name¦Namn¦¦")},
                                   false);
    lookup.Number = TeigView::LookupNo;
    t->Views = {std::move(list), std::move(lookup)};
  }
  if (TTableDef* t = CatalogTable(Catalog, "Vatning")) {
    using R = TVatningRecord;
    auto columns = [](bool Member) {
      std::vector<TViewField> c = {
          ViewColumn('N', offsetof(R, Dato), 4, 'D', 'F', 10, 10, "¦Dato¦Date¦Dato¦¦"),
          ViewColumn('S', offsetof(R, TeigNavn), 60, 'A', 'S', 10, 20, "¦Teig¦Plot¦Teig¦¦"),
          ViewColumn('L', offsetof(R, MmVann), 4, 'J', 'S', 4, 8, VatningView::WaterTitle),
          ViewColumn('S', offsetof(R, Anmerk), 255, 'A', 'S', 10, 30, "¦Anmerk¦Note¦Merknad¦¦")};
      if (!Member)
        c.insert(c.begin() + 1, ViewColumn('L', offsetof(R, MedlemsNr), 4, 'J', 'S', 4, 7,
                                           "¦Medlem¦Member¦Medlem¦¦"));
      return c;
    };
    TViewDef office = StandardView(columns(false));
    TViewDef member = StandardView(columns(true));
    member.Number = VatningView::MemberNo;
    t->Views = {std::move(office), std::move(member)};
  }
}
