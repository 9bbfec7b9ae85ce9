// The stand-in's code-table functions on the table "FK": the category list
// and category information, finding codes by category, code, master code
// and text, reading a code's record, and the currency rates.
//
// The categories are the server's own definitions (StandInCodeCategories),
// not records of the table: every data folder has them from its first
// start, a fresh one included, and the category list (view type 6, the
// client's category menu) lists them in the order whose 1-based positions
// function 2001 answers, whatever codes the table holds.
//
// Matching rules of the stand-in: categories, codes and master codes are
// compared without trailing blanks and without regard to case; only active
// records count; the first match by record number wins.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "records/codes/FKRecord.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/TextFields.h"
#include "standin/CodeCategories.h"
#include "standin/FunctionRegistry.h"
#include "standin/RecordHeader.h"
#include "standin/RecordHooks.h"
#include "standin/TableCatalog.h"

namespace {

constexpr const char* kFKTable = "FK";

// A text as the matching compares it.
std::string Key(std::string_view text) { return UpperText(TrimText(text)); }

// The fields of a text separated by bars.
std::vector<std::string> Fields(const std::string& text) { return SeparatedFields(text); }

TFKRecord AsRecord(std::string_view data) {
  TFKRecord r;
  std::memset(&r, 0, sizeof r);
  std::memcpy(&r, data.data(), std::min(data.size(), sizeof r));
  return r;
}

// What a search asks for; an empty key matches anything.
struct TCodeQuery {
  std::string Category;
  std::string MasterCategory;
  std::string MasterCode;
};

bool MatchesQuery(const TFKRecord& r, const TCodeQuery& q) {
  if (Key(r.Category.get()) != q.Category) return false;
  if (!q.MasterCategory.empty() && !StrIsBlank(r.MasterCategory.get()) &&
      Key(r.MasterCategory.get()) != q.MasterCategory)
    return false;
  if (!q.MasterCode.empty() && Key(r.MasterCode.get()) != q.MasterCode) return false;
  return true;
}

// The first active record of the code table for which Match holds; its fp
// (0 when none) and the record.
template <class F>
std::int32_t FindRecord(TFunctionContext& c, F match, TFKRecord* found = nullptr) {
  std::int32_t fp = 0;
  c.ForEachRecord(c.TableNo(), [&](std::int32_t f, std::string_view data) {
    if (data.empty() || !(static_cast<std::uint8_t>(data[0]) & kFlagActive)) return true;
    const TFKRecord r = AsRecord(data);
    if (!match(r)) return true;
    fp = f;
    if (found) *found = r;
    return false;
  });
  return fp;
}

std::int32_t FindCode(TFunctionContext& c, const TCodeQuery& q, const std::string& code,
                      TFKRecord* found = nullptr) {
  if (q.Category.empty() || code.empty()) return 0;
  return FindRecord(
      c, [&](const TFKRecord& r) { return MatchesQuery(r, q) && Key(r.Code.get()) == code; },
      found);
}

// Rate x 1000 as the reply carries it (halves to the even neighbour).
std::int32_t RateTimes1000(double rate) {
  const double v = std::nearbyint(rate * 1000.0);
  if (!std::isfinite(v)) return 0;
  if (v >= std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (v <= std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(v);
}

// A stored exchange rate; 0 counts as 1 (the form stores 0 as 1).
double StoredRate(const TFKRecord& r) {
  const double rate = r.Real205.get();
  return rate == 0 ? 1.0 : rate;
}

// ---- the functions ----------------------------------------------------------

// 2001: I1 the 1-based position in the category list; S1 the category, S2
// its caption.
std::int32_t CategoryByTag(TFunctionContext&, TQueryCall& call) {
  const auto& list = StandInCodeCategories();
  const std::int32_t tag = call.I1;
  call.S2.clear();
  call.S3.clear();
  if (tag < 1 || static_cast<std::size_t>(tag) > list.size()) {
    call.S1.clear();
    return 0;
  }
  call.S1 = list[static_cast<std::size_t>(tag) - 1].Category;
  call.S2 = list[static_cast<std::size_t>(tag) - 1].Caption;
  return 1;
}

// 2002: S1 category or category pair, S2 code, S3 master code; I1 the
// record number (0 when none).
std::int32_t FindCodeFunction(TFunctionContext& c, TQueryCall& call) {
  const std::vector<std::string> pair = Fields(call.S1);
  TCodeQuery q;
  q.Category = Key(pair[0]);
  if (pair.size() > 1) q.MasterCategory = Key(pair[1]);
  q.MasterCode = Key(call.S3);
  call.I1 = FindCode(c, q, Key(call.S2));
  return 1;
}

// 2003: S1 a category text; S2 its caption, S3 its master category, I2 the
// longest code.
std::int32_t CategoryInfo(TFunctionContext&, TQueryCall& call) {
  const TStandInCodeCategory* cat = FindStandInCodeCategory(call.S1);
  if (!cat) {
    call.S2.clear();
    call.S3.clear();
    call.I2 = 0;
    return 0;
  }
  call.S2 = cat->Caption;
  call.S3 = cat->Master;
  call.I2 = cat->MaxCodeLength;
  return 1;
}

// 2005 (buffer): Text the category (2 characters) followed by the code, or
// category pair, "|", master code, "|", code; I2 1 reads with this
// connection's lock. The buffer becomes the record (all zero when none).
std::int32_t GetCode(TFunctionContext& c, TBufferCall& call) {
  if (call.Buffer.size() != FKRecordSize) {
    c.Log("code table: function " + std::to_string(FKFn::GetCode) + " with a buffer of " +
          std::to_string(call.Buffer.size()) + " bytes");
    return call.Refuse(c.Lan("¦Feil postlengde¦Wrong record size¦Feil postlengd¦¦"));
  }
  TCodeQuery q;
  std::string code;
  if (call.Text.find('|') != std::string::npos) {
    const std::vector<std::string> f = Fields(call.Text);
    q.Category = Key(f[0]);
    if (f.size() > 1) q.MasterCategory = Key(f[1]);
    if (f.size() > 2) q.MasterCode = Key(f[2]);
    if (f.size() > 3) code = Key(f[3]);
  } else {
    const std::u32string text = Utf8ToU32(call.Text);
    q.Category = Key(U32ToUtf8(text.substr(0, FKCategoryLength)));
    if (text.size() > FKCategoryLength) code = Key(U32ToUtf8(text.substr(FKCategoryLength)));
  }
  TFKRecord found;
  const std::int32_t fp = FindCode(c, q, code, &found);
  call.I1 = fp;
  if (fp <= 0) {
    call.Buffer.assign(FKRecordSize, '\0');
    return 1;
  }
  if (call.I2 == 1 && !c.LockRecord(c.TableNo(), fp))
    c.Log("code table: record " + std::to_string(fp) + " is locked by another connection");
  std::string data(reinterpret_cast<const char*>(&found), sizeof found);
  call.Buffer = c.ForReader(c.TableNo(), fp, std::move(data));
  return 1;
}

// 2006: S1 a currency code; I1 its rate x 1000 (0 when the server has no
// such currency).
std::int32_t CurrencyRate(TFunctionContext& c, TQueryCall& call) {
  TCodeQuery q;
  q.Category = FKCurrency;
  TFKRecord found;
  const std::int32_t fp = FindCode(c, q, Key(call.S1), &found);
  call.I1 = fp > 0 ? RateTimes1000(StoredRate(found)) : 0;
  return fp > 0 ? 1 : 0;
}

// 2007: the base currency: I1 its rate x 1000, S1 its code, S2 its name.
// Without a base currency: rate 1, no code and no name.
std::int32_t BaseCurrency(TFunctionContext& c, TQueryCall& call) {
  TFKRecord found;
  const std::int32_t fp = FindRecord(
      c,
      [](const TFKRecord& r) { return Key(r.Category.get()) == FKCurrency && r.Int187 == 1; },
      &found);
  if (fp <= 0) {
    call.I1 = 1000;
    call.S1.clear();
    call.S2.clear();
    return 1;
  }
  call.I1 = RateTimes1000(StoredRate(found));
  call.S1 = TrimTrailing(found.Code.get());
  call.S2 = TrimTrailing(found.Name.get());
  return 1;
}

// 2008: S1 category, "|", text; S2 master category, "|", master code; S3
// the code found, I1 its record number. A code equal to the text wins, then
// a name equal to it, then a name that contains it.
std::int32_t FindCodeByText(TFunctionContext& c, TQueryCall& call) {
  const std::vector<std::string> what = Fields(call.S1);
  const std::vector<std::string> master = Fields(call.S2);
  TCodeQuery q;
  q.Category = Key(what[0]);
  const std::string text = what.size() > 1 ? Key(call.S1.substr(call.S1.find('|') + 1)) : "";
  q.MasterCategory = Key(master[0]);
  if (master.size() > 1) q.MasterCode = Key(master[1]);
  call.I1 = 0;
  call.S3.clear();
  if (q.Category.empty() || text.empty()) return 1;
  TFKRecord found;
  std::int32_t fp = FindRecord(
      c, [&](const TFKRecord& r) { return MatchesQuery(r, q) && Key(r.Code.get()) == text; },
      &found);
  if (fp <= 0)
    fp = FindRecord(
        c, [&](const TFKRecord& r) { return MatchesQuery(r, q) && Key(r.Name.get()) == text; },
        &found);
  if (fp <= 0)
    fp = FindRecord(
        c, [&](const TFKRecord& r) { return MatchesQuery(r, q) && HasText(text, r.Name.get()); },
        &found);
  if (fp > 0) {
    call.I1 = fp;
    call.S3 = TrimTrailing(found.Code.get());
  }
  return 1;
}

// The category list (view type 6): one line per category, in the order of
// the category list: its caption (triple-language; the menu shows the
// first column translated), the category and its master category.
bool CategoryList(TFunctionContext&, const TListRequest&, TBuiltList& List) {
  List.Columns = {
      ViewColumn('S', 0, 0, 'A', 'S', 10, 30, "¦Kategori¦Category¦Kategori"),
      ViewColumn('S', 0, 0, 'A', 'S', 3, 4, "¦Kat¦Cat¦Kat"),
      ViewColumn('S', 0, 0, 'A', 'S', 3, 6, "¦Hovedkat¦Master¦Hovudkat"),
  };
  for (const TStandInCodeCategory& category : StandInCodeCategories()) {
    TBuiltListLine line;
    line.Cells = {category.Caption, category.Category, category.Master};
    List.Lines.push_back(std::move(line));
  }
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// The categories

const std::vector<TStandInCodeCategory>& StandInCodeCategories() {
  static const std::vector<TStandInCodeCategory> list = {
      {"A1", "", "¦Virksomhet¦Area¦¦"},
      {"AD", "", "¦Avdeling¦Department¦¦"},
      {"CO", "", "¦Land¦Country¦¦"},
      {"CT", "", "¦Kurs/Sertifikat¦Course/Cert.¦¦"},
      {"D1", "", "¦Dokument hovedgruppe¦Document main group¦Dokument hovudgruppe¦¦"},
      {"D2", "D1", "¦Dokument undergruppe¦Document sub group¦¦"},
      {"EM", "", "¦Emballasje¦Box type¦¦"},
      {"ET", "SS", "¦Etikett¦Label¦¦"},
      {"F1", "", "¦Hovedgruppe¦Main Group¦Hovudgruppe¦¦"},
      {"F2", "F1", "¦Undergruppe¦Sub Group¦¦"},
      {"FE", "", "¦Enhet bestilling¦Order unit¦Eining bestilling¦¦"},
      {"FF", "", "¦Gruppe Landbruksdirektoratet¦Agriculture authority group¦¦"},
      {"FI", "F1", "¦Enhet¦Unit¦Eining¦¦"},
      {"FO", "", "¦Forkortelse¦Abbreviation¦¦"},
      {"FS", "", "¦Gruppe Skattedirektoratet¦Tax authority group¦¦"},
      {"FU", "", "¦Pakning¦Packing¦¦"},
      {"HO", "", "¦HovedOrdre¦Main order¦HovudOrdre¦¦"},
      {"HP", "LT", "¦Hentepunkt¦Pick-up point¦¦"},
      {"KV", "", "¦Vegetype¦Scaletype¦¦"},
      {"LT", "", "¦Rute¦Route¦¦"},
      {"MG", "", "¦Område¦Area¦¦"},
      {"MR", "", "¦Maskin¦Machine¦¦"},
      {"MT", "", "¦Medlemstype¦Member type¦¦"},
      {"PO", "", "¦Bestillingsordre¦Purchase order¦¦"},
      {"PT", "F1", "¦Prøve¦Test¦¦"},
      {"PX", "", "¦Kontaktperson felt¦Contact person fields¦¦"},
      {"QA", "F1", "¦Kvalitet¦Quality¦¦"},
      {"RM", "", "¦Rom¦Room¦¦"},
      {"SD", "", "¦Silovisning¦Silo display¦¦"},
      {"SG", "", "¦Middeltype¦Pesticide type¦¦"},
      {"SK", "F1", "¦Samlegruppe¦Sorting classification¦¦"},
      {"SM", "", "¦Sorteringsmaskin¦Sorting machine¦¦"},
      {"SS", "", "¦Salgs.Org¦Sales org.¦¦"},
      {"ST", "F1", "¦Stamme¦Rootstock¦¦"},
      {"V1", "", "¦Varegruppe¦Item main group¦¦"},
      {"V2", "V1", "¦Vare undergruppe¦Item sub group¦¦"},
      {"VA", "", "¦Valuta¦Currency¦¦"},
      {"VL", "", "¦Lokasjon¦Location¦¦"},
      {"VS", "", "¦Felttype¦Field type¦¦"},
      {"VT", "", "¦SLF Varegruppe¦SLF item group¦¦"},
      {"WG", "", "¦Stillingsgrense¦Work position limit¦¦"},
      {"WP", "", "¦Stilling¦Work position¦¦"},
      {"WS", "", "¦Skift¦Shift¦¦"},
      {"WT", "", "¦Aktivitet¦Activity¦¦"},
  };
  return list;
}

const TStandInCodeCategory* FindStandInCodeCategory(const std::string& CategoryText) {
  const std::string key = Key(Fields(CategoryText)[0]);
  for (const auto& c : StandInCodeCategories())
    if (c.Category == key) return &c;
  return nullptr;
}

bool StandInCodeListMatches(std::string_view Record, const std::string& Filter) {
  if (Record.empty() || !(static_cast<std::uint8_t>(Record[0]) & kFlagActive)) return false;
  const std::vector<std::string> f = Fields(Filter);
  TCodeQuery q;
  q.Category = Key(f[0]);
  if (f.size() > 1) q.MasterCategory = Key(f[1]);
  if (f.size() > 2) q.MasterCode = Key(f[2]);
  return !q.Category.empty() && MatchesQuery(AsRecord(Record), q);
}

namespace {

// Access areas of the code-table rule: "Oppsett forkortelser" sets up every
// category; "Sortering 2" at level 6 or more sets up the grading lines'
// labels (category "ET") only.
constexpr int kAreaSetupCodes = 40;
constexpr int kAreaSorting2 = 15;
constexpr std::int32_t kSortingSetupLevel = 6;

// Why this session may not add, change or delete a code of the record's
// category; empty when it may.
std::string CodeWriteRefusal(TFunctionContext& Ctx, std::string_view Record) {
  const TLoginRights& rights = Ctx.Rights();
  if (rights.HasArea(kAreaSetupCodes)) return {};
  const TFKRecord r = AsRecord(Record);
  if (Key(r.Category.get()) == "ET" && rights.HasArea(kAreaSorting2) &&
      Ctx.UserLevel() >= kSortingSetupLevel)
    return {};
  return Ctx.Lan(
      "¦Du har ikke tilgang til å endre denne forkortelsen¦You may not change this "
      "code¦Du har ikkje tilgang til å endre denne forkortinga¦¦");
}

}  // namespace

void RegisterCodeTableFunctions() {
  // Codes are added, changed and deleted by the rule of the code pick list:
  // the stored code (a new one as sent) and, for a write, the code as sent
  // (so that a label cannot be turned into a code of another category).
  TRecordHooks hooks;
  hooks.Allow = [](TFunctionContext& Ctx, TRecordAccess Access, std::int32_t,
                   std::string_view Record) -> std::string {
    if (Access == TRecordAccess::Read) return {};
    return CodeWriteRefusal(Ctx, Record);
  };
  hooks.BeforeStore = [](TFunctionContext& Ctx, std::int32_t, std::string& Record) {
    return CodeWriteRefusal(Ctx, Record);
  };
  AddRecordHooks(kFKTable, std::move(hooks));
  // The codes of a category (its text the category) and the codes of a
  // sub-category under one master code (category, master category and
  // master code, separated by bars).
  for (const std::int16_t type : {FKView::CodeListType, FKView::SlaveCodeListType})
    RegisterListFilter(kFKTable, type, [](TFunctionContext&, const TListRequest& Request) {
      const std::string filter = Request.Filter;
      return TListPredicate([filter](std::int32_t, std::string_view Record) {
        return StandInCodeListMatches(Record, filter);
      });
    });

  RegisterQueryFunction(kFKTable, FKFn::CategoryByTag, CategoryByTag);
  RegisterQueryFunction(kFKTable, FKFn::FindCode, FindCodeFunction);
  RegisterQueryFunction(kFKTable, FKFn::CategoryInfo, CategoryInfo);
  RegisterBufferFunction(kFKTable, FKFn::GetCode, GetCode);
  RegisterQueryFunction(kFKTable, FKFn::CurrencyRate, CurrencyRate);
  RegisterQueryFunction(kFKTable, FKFn::BaseCurrency, BaseCurrency);
  RegisterQueryFunction(kFKTable, FKFn::FindCodeByText, FindCodeByText);
  RegisterListBuilder(kFKTable, FKView::CategoryListType, CategoryList);
}
