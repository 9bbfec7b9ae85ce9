// The stand-in server's functions for label layouts and label printing.
//
// The layouts of table "PrintEtikett" are listed in the overview's views and
// in the layout lists of the label printing screens. Those lists carry a
// filter of their own:
//
//   "|" + sales org + "|" + main group + "|" + sub group
//       the layout lookups: a blank part matches any layout, a part with
//       text matches a layout whose code is that text (case ignored);
//   "L|" + sales org + "|" + main group + "|" + sub group
//       the automatic search of the sorting line: every part must equal the
//       layout's code, a blank part matching only a blank code, so that a
//       layout for one variety is not taken for another and the search
//       without the sub group finds the main group's general layout;
//   any other text
//       the overview's search: every word of the text must occur in the
//       layout's title, remark or one of its codes (case ignored).
//
// The filter text is only compared with record fields; it never becomes
// part of a query.

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/lib/MyString.h"
#include "records/labels/PrintEtikettRecord.h"
#include "standin/FunctionRegistry.h"
#include "standin/RecordHooks.h"
#include "standin/TableCatalog.h"
#include "records/ui/ListViews.h"

namespace {

constexpr const char* kTable = "PrintEtikett";

// The codes and texts of a stored layout the filters compare.
struct TLayoutKeys {
  std::string SalgOrg, HovedGruppe, UnderGruppe, Tittel, Anmerkning;
};

bool KeysOf(std::string_view Data, TLayoutKeys& Keys) {
  if (Data.size() < sizeof(TPrintEtikettRecord)) return false;
  auto r = std::make_unique<TPrintEtikettRecord>();
  std::memcpy(r.get(), Data.data(), sizeof *r);
  Keys.SalgOrg = UpperText(TrimText(r->SalgOrg.get()));
  Keys.HovedGruppe = UpperText(TrimText(r->HovedGruppe.get()));
  Keys.UnderGruppe = UpperText(TrimText(r->UnderGruppe.get()));
  Keys.Tittel = UpperText(r->Tittel.get());
  Keys.Anmerkning = UpperText(r->Anmerkning.get());
  return true;
}

// The three parts after the first bar: sales org, main group, sub group
// (missing parts are blank), trimmed and upper-cased.
std::vector<std::string> PartsAfterBar(const std::string& Text) {
  std::vector<std::string> parts;
  std::string rest = Text.substr(Text.find('|') + 1);
  for (int i = 0; i < 3; ++i) {
    const std::size_t bar = rest.find('|');
    parts.push_back(UpperText(TrimText(rest.substr(0, bar))));
    rest = bar == std::string::npos ? std::string() : rest.substr(bar + 1);
  }
  return parts;
}

TListPredicate LayoutListFilter(TFunctionContext&, const TListRequest& Request) {
  const std::string filter = Request.Filter;
  const bool automatic = filter.rfind("L|", 0) == 0;
  const bool lookup = !filter.empty() && filter[0] == '|';
  if (automatic || lookup) {
    const std::vector<std::string> want = PartsAfterBar(filter);
    return [want, automatic](std::int32_t, std::string_view Data) {
      TLayoutKeys k;
      if (!KeysOf(Data, k)) return false;
      const std::string* have[3] = {&k.SalgOrg, &k.HovedGruppe, &k.UnderGruppe};
      for (int i = 0; i < 3; ++i) {
        if (automatic ? want[i] != *have[i] : (!want[i].empty() && want[i] != *have[i])) return false;
      }
      return true;
    };
  }
  // The overview's word search.
  std::vector<std::string> words;
  std::string rest = UpperText(filter);
  while (!rest.empty()) {
    const std::string word = TakeField(rest, U' ');
    if (!StrIsBlank(word)) words.push_back(TrimText(word));
  }
  return [words](std::int32_t, std::string_view Data) {
    TLayoutKeys k;
    if (!KeysOf(Data, k)) return false;
    const std::string all = k.Tittel + " " + k.Anmerkning + " " + k.SalgOrg + " " + k.HovedGruppe + " " + k.UnderGruppe;
    return std::all_of(words.begin(), words.end(),
                       [&](const std::string& w) { return all.find(w) != std::string::npos; });
  };
}

}  // namespace

void RegisterLabelFunctions() {
  // The overview, the lookups and the lists without a view type of their
  // own.
  RegisterListFilter(kTable, ListView::Plain, LayoutListFilter);
  RegisterListFilter(kTable, ListView::Lookup, LayoutListFilter);
  RegisterListFilter(kTable, PrintEtikettView::ListType, LayoutListFilter);
}

void AddLabelViews(std::vector<TTableDef>& Catalog) {
  TTableDef* t = CatalogTable(Catalog, kTable);
  if (!t) return;
  using R = TPrintEtikettRecord;
  auto text = [](std::size_t Offset, int Bytes, int Width, const char* Title) {
    return ViewColumn('S', static_cast<std::int32_t>(Offset), Bytes, 'A', 'S', 4, Width, Title);
  };
  auto mm = [](std::size_t Offset, const char* Title) {
    return ViewColumn('F', static_cast<std::int32_t>(Offset), 8, 'I', 'S', 4, 7, Title);
  };
  const TViewField title = text(offsetof(R, Tittel), 40, 24, "¦Tittel¦Title¦¦");
  const TViewField remark = text(offsetof(R, Anmerkning), 60, 24, "¦Anmerkning¦Remark¦¦");
  const TViewField main = text(offsetof(R, HovedGruppe), 30, 10, "¦Hovedgruppe¦Main group¦¦");
  const TViewField sub = text(offsetof(R, UnderGruppe), 30, 10, "¦Undergruppe¦Sub group¦¦");
  const TViewField org = text(offsetof(R, SalgOrg), 30, 10, "¦Salgs.Org¦Sales org.¦¦");
  const TViewField width = mm(offsetof(R, Width), "¦Bredde¦Width¦¦");
  const TViewField height = mm(offsetof(R, Height), "¦Høgde¦Height¦¦");

  TViewDef byTitle = StandardView({title, remark, main, sub, org, width, height});
  byTitle.Name = "¦Etiketter¦Labels¦¦";
  TViewDef byGroup = StandardView({main, sub, org, title, remark, width, height});
  byGroup.Name = "¦Hovedgruppe¦Main group¦¦";
  TViewDef byOrg = StandardView({org, main, sub, title, remark, width, height});
  byOrg.Name = "¦Salgsorganisasjon¦Sales organisation¦¦";
  // The layout lookups' own lists: the title first (the value a lookup
  // shows), then the codes it was chosen by.
  TViewDef lookup = StandardView({title, org, main, sub}, false);
  lookup.Name = "¦Etiketter¦Labels¦¦";
  lookup.Number = ListView::Lookup;
  TViewDef layoutList = lookup;
  layoutList.Number = PrintEtikettView::LayoutList;
  t->Views = {byTitle, byGroup, byOrg, lookup, layoutList};
}
