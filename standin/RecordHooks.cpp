// The registry of the modules' record hooks and list filters.

#include "standin/RecordHooks.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "foundation/lib/MyString.h"
#include "standin/FunctionHelpers.h"
#include "standin/Rights.h"

namespace {

// The hooks of one table: those of RegisterRecordHooks, those added, and
// the one set that runs them all.
struct TTableHooks {
  // Kept apart from Added so that registering the table's main hooks again replaces only these and
  // leaves the added ones in place.
  TRecordHooks Primary;
  std::vector<TRecordHooks> Added;
  // Rebuilt from Primary and Added at each registration; it is the only set FindRecordHooks hands
  // out, so a change to the other two takes effect only through Combine.
  TRecordHooks Combined;
};

// Mutex guards all four maps. It is not recursive, so no function may call another that locks it
// while holding it.
struct THookRegistry {
  std::mutex Mutex;
  std::map<std::string, TTableHooks> Hooks;  // by upper-case table name
  std::map<std::pair<std::string, std::int16_t>, TListFilter> Filters;
  std::map<std::pair<std::string, std::int16_t>, std::pair<TListBuilder, TListReach>> Builders;
  std::map<std::string, TViewLineHook> LineHooks;  // by upper-case table name
};

// One set of hooks that runs the primary ones and then the added ones.
TRecordHooks Combine(const TRecordHooks& Primary, const std::vector<TRecordHooks>& Added) {
  if (Added.empty()) return Primary;
  // Each lambda below captures this list by value, so the combined set does not point into Added,
  // whose elements may move when it grows.
  std::vector<TRecordHooks> all;
  all.push_back(Primary);
  all.insert(all.end(), Added.begin(), Added.end());
  TRecordHooks c;
  auto any = [&](auto member) {
    return std::any_of(all.begin(), all.end(),
                       [&](const TRecordHooks& h) { return bool(h.*member); });
  };
  // A member is filled only when at least one set has it, so an empty one still tells the caller
  // that the table has no such rule.
  if (any(&TRecordHooks::Allow))
    c.Allow = [all](TFunctionContext& Context, TRecordAccess Access, std::int32_t Fp,
                    std::string_view Record) {
      for (const auto& h : all)
        if (h.Allow)
          if (std::string why = h.Allow(Context, Access, Fp, Record); !why.empty()) return why;
      return std::string();
    };
  if (any(&TRecordHooks::BeforeStore))
    c.BeforeStore = [all](TFunctionContext& Context, std::int32_t Fp, std::string& Record) {
      // The hooks share one Record, so each sees what the earlier ones changed. The first text
      // ends the loop, and the hooks after it do not run.
      for (const auto& h : all)
        if (h.BeforeStore)
          if (std::string why = h.BeforeStore(Context, Fp, Record); !why.empty()) return why;
      return std::string();
    };
  if (any(&TRecordHooks::AfterStore))
    c.AfterStore = [all](TFunctionContext& Context, std::int32_t Fp, std::string_view Sent) {
      for (const auto& h : all)
        if (h.AfterStore) h.AfterStore(Context, Fp, Sent);
    };
  if (any(&TRecordHooks::BeforeSend))
    c.BeforeSend = [all](TFunctionContext& Context, std::int32_t Fp, std::string& Record) {
      for (const auto& h : all)
        if (h.BeforeSend) h.BeforeSend(Context, Fp, Record);
    };
  if (any(&TRecordHooks::AfterDelete))
    c.AfterDelete = [all](TFunctionContext& Context, std::int32_t Fp, std::string_view Record) {
      for (const auto& h : all)
        if (h.AfterDelete) h.AfterDelete(Context, Fp, Record);
    };
  if (any(&TRecordHooks::CheckDelete))
    c.CheckDelete = [all](TFunctionContext& Context, std::int32_t Fp, std::string_view Record) {
      // Unlike Allow, this asks every hook and joins the texts with line breaks: the answers "A",
      // empty and "B" give "A\r\nB".
      std::string text;
      for (const auto& h : all)
        if (h.CheckDelete)
          if (std::string flag = h.CheckDelete(Context, Fp, Record); !flag.empty())
            text += (text.empty() ? "" : "\r\n") + flag;
      return text;
    };
  return c;
}

// The registry is built at the first call, so a registration does not depend on the order in which
// static objects of other files are set up.
THookRegistry& HookRegistry() {
  static THookRegistry registry;
  return registry;
}

// The groups register their hooks with their functions.
void RegisterGroupsOnce() { (void)FindQueryFunction(std::string(), 0); }

}  // namespace

// A second call for the same table replaces the first call's hooks; use AddRecordHooks to keep
// them.
void RegisterRecordHooks(const std::string& Table, TRecordHooks Hooks) {
  THookRegistry& r = HookRegistry();
  std::lock_guard<std::mutex> g(r.Mutex);
  TTableHooks& t = r.Hooks[UpperText(Table)];
  t.Primary = std::move(Hooks);
  t.Combined = Combine(t.Primary, t.Added);
}

void AddRecordHooks(const std::string& Table, TRecordHooks Hooks) {
  THookRegistry& r = HookRegistry();
  std::lock_guard<std::mutex> g(r.Mutex);
  TTableHooks& t = r.Hooks[UpperText(Table)];
  t.Added.push_back(std::move(Hooks));
  t.Combined = Combine(t.Primary, t.Added);
}

// The groups must be registered before the lock is taken, because their registrations lock the
// same mutex. In a set that is found, single members may still be empty, so test each before
// calling it.
const TRecordHooks* FindRecordHooks(const std::string& Table) {
  RegisterGroupsOnce();
  THookRegistry& r = HookRegistry();
  std::lock_guard<std::mutex> g(r.Mutex);
  auto it = r.Hooks.find(UpperText(Table));
  // Entries are never removed, so the address stays valid.
  return it == r.Hooks.end() ? nullptr : &it->second.Combined;
}

void RegisterListFilter(const std::string& Table, std::int16_t ViewType, TListFilter Filter) {
  THookRegistry& r = HookRegistry();
  std::lock_guard<std::mutex> g(r.Mutex);
  r.Filters[{UpperText(Table), ViewType}] = std::move(Filter);
}

// Returns a copy, so the filter runs after the lock is released.
TListFilter FindListFilter(const std::string& Table, std::int16_t ViewType) {
  RegisterGroupsOnce();
  THookRegistry& r = HookRegistry();
  std::lock_guard<std::mutex> g(r.Mutex);
  auto it = r.Filters.find({UpperText(Table), ViewType});
  // With filters under 1002 and -1, view type 1002 gets its own and 1013 gets the one under -1.
  if (it == r.Filters.end()) it = r.Filters.find({UpperText(Table), std::int16_t(-1)});
  return it == r.Filters.end() ? TListFilter() : it->second;
}

void RegisterListBuilder(const std::string& Table, std::int16_t ViewType, TListBuilder Builder,
                         TListReach Reach) {
  THookRegistry& r = HookRegistry();
  std::lock_guard<std::mutex> g(r.Mutex);
  r.Builders[{UpperText(Table), ViewType}] = {std::move(Builder), Reach};
}

// There is no fallback to -1 here, unlike the filters. Reach may be null; when no builder is found
// it is set to Office, the narrower of the two.
TListBuilder FindListBuilder(const std::string& Table, std::int16_t ViewType, TListReach* Reach) {
  RegisterGroupsOnce();
  THookRegistry& r = HookRegistry();
  std::lock_guard<std::mutex> g(r.Mutex);
  auto it = r.Builders.find({UpperText(Table), ViewType});
  if (Reach) *Reach = it == r.Builders.end() ? TListReach::Office : it->second.second;
  return it == r.Builders.end() ? TListBuilder() : it->second.first;
}

// The office rule is tested first, so a login that passes it gets 0 even if it also has a member.
// Callers must keep 0 and -1 apart: 0 opens every member's lines, -1 none.
std::int32_t ListOwnMember(TFunctionContext& Context) {
  const TLoginRights& login = Context.Rights();
  if (OfficeRuleAllows(login, Context.TableName(), TRightsAction::List)) return 0;
  // The same rule as the record hooks': a member's or customer's own login
  // owns the lines of its member.
  if (IsOwnMemberLogin(Context)) return login.Member > 0 ? login.Member : -1;
  return -1;
}

// For a login of member 7, Asked 0 or 7 gives 7 and Asked 12 gives -1. When own is -1 the result
// is -1 whatever was asked.
std::int32_t ListMemberFor(TFunctionContext& Context, std::int32_t Asked) {
  const std::int32_t own = ListOwnMember(Context);
  if (own == 0) return Asked;
  return Asked <= 0 || Asked == own ? own : -1;
}

void RegisterViewLineHook(const std::string& Table, TViewLineHook Hook) {
  THookRegistry& r = HookRegistry();
  std::lock_guard<std::mutex> g(r.Mutex);
  TViewLineHook& slot = r.LineHooks[UpperText(Table)];
  // An empty Hook clears the table's whole chain, and a first hook is stored alone. Neither may be
  // wrapped below, since calling an empty std::function throws.
  if (!slot || !Hook) {
    slot = std::move(Hook);
    return;
  }
  // Several groups work out lines of one table, each for views of its own:
  // the one registered last is asked first, then the earlier ones.
  slot = [added = std::move(Hook), earlier = std::move(slot)](
             TFunctionContext& C, std::int32_t ViewNo, std::int32_t Fp, std::string_view Record,
             std::string& Line) {
    // Each registration wraps the chain so far: after A, B and C, the order is C, B, A. The first
    // to return true ends the search, so a hook must return false for views that are not its own.
    return added(C, ViewNo, Fp, Record, Line) || earlier(C, ViewNo, Fp, Record, Line);
  };
}

TViewLineHook FindViewLineHook(const std::string& Table) {
  RegisterGroupsOnce();
  THookRegistry& r = HookRegistry();
  std::lock_guard<std::mutex> g(r.Mutex);
  auto it = r.LineHooks.find(UpperText(Table));
  return it == r.LineHooks.end() ? TViewLineHook() : it->second;
}
