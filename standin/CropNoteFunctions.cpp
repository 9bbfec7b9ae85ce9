// The stand-in server's part in the growers' crop notes and soil samples:
//
// - "Notat", view type NotatView::OverviewType: the notes of one grower (N2
//   the member record number, 0 all) from day N3 to day N4 (0: open),
//   filter "|" main group "|" variety "|" plot record number (blank or "0":
//   any), newest first (day, then record number); columns day, title, fruit
//   kind, variety, plot;
// - "JordProve", view type JordProveView::OverviewType: the samples of one
//   grower (N2 the member record number, 0 all), newest first; columns day,
//   sample number, member number, grower, plot, soil type, position, pH,
//   P-Al, K-Al;
// - record hooks of both tables for a member's own login, beside the rights
//   table's rule that a member reads, lists and writes only the records of
//   its own member record: a note or sample may name a plot only when the
//   plot is the member's own, and a sample carries the member's own member
//   number.
//
// The office's lists are worked out here; a member's login gets the lines of
// its own records in the table's first view, filtered alike (the samples'
// first view is the overview's, day first, as the overview sorts by it).
// Both leave out the lines whose records the login may not read.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "records/fields/JordProveRecord.h"
#include "records/fields/NotatRecord.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "records/members/MedlemRecord.h"
#include "standin/FunctionHelpers.h"
#include "standin/FunctionRegistry.h"
#include "standin/RecordHeader.h"
#include "standin/RecordHooks.h"
#include "standin/Rights.h"
#include "standin/TableCatalog.h"

namespace standin_cropnote {

constexpr const char* kNotat = "Notat";
constexpr const char* kJordProve = "JordProve";
constexpr const char* kMedlem = "Medlem";

template <class TRec>
bool RecordAt(std::string_view Bytes, TRec& Out) {
  if (Bytes.size() < sizeof Out) return false;
  std::memcpy(&Out, Bytes.data(), sizeof Out);
  return true;
}

bool WantedByMask(const TRecordHeader& Header, std::int32_t RecMask) {
  const bool active = (Header.Flags & RecFlagActive) != 0;
  const bool activeWanted = (RecMask & 1) != 0 || RecMask == 0;
  const bool deletedWanted = (RecMask & 2) != 0;
  return active ? activeWanted : deletedWanted;
}

std::string DayCell(std::int32_t Day) { return Day > 0 ? DateText(true, true, Day) : std::string(); }

struct TLine {
  std::int32_t Day;
  TBuiltListLine Line;
};

// Newest first: by day, then by record number, both descending.
void PutNewestFirst(std::vector<TLine>& Lines, TBuiltList& List) {
  std::stable_sort(Lines.begin(), Lines.end(), [](const TLine& a, const TLine& b) {
    if (a.Day != b.Day) return a.Day > b.Day;
    return a.Line.Fp > b.Line.Fp;
  });
  for (TLine& l : Lines) List.Lines.push_back(std::move(l.Line));
}

// What a notes list asks for: the grower (0: all), the period (0: open),
// main group and variety (blank: any) and the plot (0: any).
struct TNoteQuery {
  std::int32_t RecMask = 1, Grower = 0, From = 0, To = 0, Plot = 0;
  std::string Main, Variety;
};

TNoteQuery NoteQueryOf(const TListRequest& r) {
  TNoteQuery q;
  const std::vector<std::string> f = BarFields(r.Filter, 4);
  q.RecMask = r.RecMask;
  q.Grower = r.L1;
  q.From = r.L2;
  q.To = r.L3;
  q.Main = CodeKey(f[1]);
  q.Variety = CodeKey(f[2]);
  if (!ParseIntText(TrimText(f[3]), q.Plot)) q.Plot = 0;
  return q;
}

bool NoteWanted(const TNoteQuery& q, const TNotatRecord& n) {
  if (!WantedByMask(n.Header, q.RecMask)) return false;
  if (q.Grower > 0 && n.MedlemFp != q.Grower) return false;
  if ((q.From > 0 && n.Dato < q.From) || (q.To > 0 && n.Dato > q.To)) return false;
  if (!q.Main.empty() && CodeKey(n.Hovedgruppe.get()) != q.Main) return false;
  if (!q.Variety.empty() && CodeKey(n.Undergruppe.get()) != q.Variety) return false;
  return q.Plot <= 0 || n.TeigFp == q.Plot;
}

bool SampleWanted(const TListRequest& r, const TJordProveRecord& s) {
  return WantedByMask(s.Header, r.RecMask) && (r.L1 <= 0 || s.MedlemFp == r.L1);
}

// The columns of the notes overview.
std::vector<TViewField> NoteColumns() {
  using R = TNotatRecord;
  return {
      ViewColumn('N', offsetof(R, Dato), 4, 'D', 'F', 10, 10, "¦Dato¦Date¦Dato¦¦"),
      ViewColumn('S', offsetof(R, Tittel), 60, 'A', 'S', 10, 30, "¦Tittel¦Title¦Tittel¦¦"),
      ViewColumn('S', offsetof(R, Hovedgruppe), 30, 'A', 'S', 6, 12, "¦Frukt¦Fruit¦Frukt¦¦"),
      ViewColumn('S', offsetof(R, Undergruppe), 30, 'A', 'S', 6, 12, "¦Sort¦Variety¦Sort¦¦"),
      ViewColumn('S', offsetof(R, TeigNavn), 40, 'A', 'S', 8, 20, "¦Teig¦Plot¦Teig¦¦"),
  };
}

// The same for the soil samples.
std::vector<TViewField> SampleColumns() {
  using R = TJordProveRecord;
  return {
      ViewColumn('N', offsetof(R, Dato), 4, 'D', 'F', 10, 10, "¦Dato¦Date¦Dato¦¦"),
      ViewColumn('L', offsetof(R, ProveNr), 4, 'I', 'S', 4, 8, "¦Prøve Nr¦Sample no¦Prøve Nr¦¦"),
      ViewColumn('L', offsetof(R, MedlemsNr), 4, 'J', 'S', 4, 8, "¦Medlem¦Member¦Medlem¦¦"),
      ViewColumn('S', offsetof(R, MedlemNavn), 40, 'A', 'S', 10, 20,
                 "¦Produsent¦Producer¦Produsent¦¦"),
      ViewColumn('S', offsetof(R, TeigNavn), 40, 'A', 'S', 8, 18, "¦Teig¦Plot¦Teig¦¦"),
      ViewColumn('S', offsetof(R, Jordtype), 40, 'A', 'S', 8, 14,
                 "¦Jordtype¦Soil type¦Jordtype¦¦"),
      ViewColumn('S', offsetof(R, Posisjon), 40, 'A', 'S', 8, 14,
                 "¦Posisjon¦Position¦Posisjon¦¦"),
      ViewColumn('F', offsetof(R, Ph), 8, 'J', 'S', 4, 6, "pH"),
      ViewColumn('F', offsetof(R, PAl), 8, 'J', 'S', 4, 6, "P-Al"),
      ViewColumn('F', offsetof(R, KAl), 8, 'J', 'S', 4, 6, "K-Al"),
  };
}

// The notes overview for the office: the notes asked for, newest first.
bool NoteList(TFunctionContext& c, const TListRequest& r, TBuiltList& List) {
  const TNoteQuery q = NoteQueryOf(r);
  List.Columns = NoteColumns();
  const std::int32_t table = c.TableNo();
  std::vector<TLine> lines;
  c.ForEachRecord(table, [&](std::int32_t fp, std::string_view bytes) {
    TNotatRecord n;
    if (!RecordAt(bytes, n) || !NoteWanted(q, n)) return true;
    if (!c.MayRead(table, fp, bytes)) return true;
    TLine line{n.Dato, {}};
    line.Line.Fp = fp;
    line.Line.Cells = {DayCell(n.Dato), n.Tittel.get(), n.Hovedgruppe.get(), n.Undergruppe.get(),
                       n.TeigNavn.get()};
    lines.push_back(std::move(line));
    return true;
  });
  PutNewestFirst(lines, List);
  return true;
}

// The same list for a member's login (its own notes, in the table's
// standard view): the request's filters.
TListPredicate NoteFilter(TFunctionContext&, const TListRequest& r) {
  const TNoteQuery q = NoteQueryOf(r);
  return [q](std::int32_t, std::string_view bytes) {
    TNotatRecord n;
    return RecordAt(bytes, n) && NoteWanted(q, n);
  };
}

bool SampleList(TFunctionContext& c, const TListRequest& r, TBuiltList& List) {
  List.Columns = SampleColumns();
  const std::int32_t table = c.TableNo();
  std::vector<TLine> lines;
  c.ForEachRecord(table, [&](std::int32_t fp, std::string_view bytes) {
    TJordProveRecord s;
    if (!RecordAt(bytes, s) || !SampleWanted(r, s)) return true;
    if (!c.MayRead(table, fp, bytes)) return true;
    TLine line{s.Dato, {}};
    line.Line.Fp = fp;
    line.Line.Cells = {DayCell(s.Dato),
                       std::to_string(s.ProveNr),
                       std::to_string(s.MedlemsNr),
                       s.MedlemNavn.get(),
                       s.TeigNavn.get(),
                       s.Jordtype.get(),
                       s.Posisjon.get(),
                       FloatText(2, s.Ph),
                       FloatText(2, s.PAl),
                       FloatText(2, s.KAl)};
    lines.push_back(std::move(line));
    return true;
  });
  PutNewestFirst(lines, List);
  return true;
}

TListPredicate SampleFilter(TFunctionContext&, const TListRequest& r) {
  return [r](std::int32_t, std::string_view bytes) {
    TJordProveRecord s;
    return RecordAt(bytes, s) && SampleWanted(r, s);
  };
}

// ---------------------------------------------------------------------------
// A member's own login

// The member number of the login's member record; 0 when it cannot be read.
std::int32_t OwnMemberNo(TFunctionContext& c) {
  std::string bytes;
  TMedlemRecord m;
  if (c.Rights().Member <= 0 || !c.ReadRecord(c.TableNumber(kMedlem), c.Rights().Member, bytes) ||
      !RecordAt(bytes, m))
    return 0;
  return m.MedlemsNr;
}

// Checked on the record as sent, before it is stored.
std::string CheckNote(TFunctionContext& c, std::int32_t, std::string& Record) {
  if (!IsOwnMemberLogin(c)) return {};
  TNotatRecord n;
  if (!RecordAt(Record, n)) return "a note of the wrong size";
  if (!IsOwnPlot(c, n.TeigFp)) return "a note on another member's plot";
  return {};
}

std::string CheckSample(TFunctionContext& c, std::int32_t, std::string& Record) {
  if (!IsOwnMemberLogin(c)) return {};
  TJordProveRecord s;
  if (!RecordAt(Record, s)) return "a soil sample of the wrong size";
  if (!IsOwnPlot(c, s.TeigFp)) return "a soil sample on another member's plot";
  if (s.MedlemsNr != OwnMemberNo(c)) return "a soil sample with another member's number";
  return {};
}

}  // namespace standin_cropnote

void RegisterCropNoteFunctions() {
  using namespace standin_cropnote;
  // The office's lists are built here; a member's login lists its own
  // records through the table's first view with the same filters.
  RegisterListBuilder(kNotat, NotatView::OverviewType, NoteList);
  RegisterListFilter(kNotat, NotatView::OverviewType, NoteFilter);
  RegisterListBuilder(kJordProve, JordProveView::OverviewType, SampleList);
  RegisterListFilter(kJordProve, JordProveView::OverviewType, SampleFilter);
  TRecordHooks notes;
  notes.BeforeStore = CheckNote;
  AddRecordHooks(kNotat, std::move(notes));
  TRecordHooks samples;
  samples.BeforeStore = CheckSample;
  AddRecordHooks(kJordProve, std::move(samples));
}

void AddCropNoteViews(std::vector<TTableDef>& Catalog) {
  using namespace standin_cropnote;
  // The notes keep the standard first view (a plain table's view, which
  // other lists of the stand-in are built on); the samples' first view is
  // the overview's columns.
  if (TTableDef* t = CatalogTable(Catalog, kJordProve); t && !t->Views.empty())
    t->Views[0] = StandardView(SampleColumns(), false);
}
