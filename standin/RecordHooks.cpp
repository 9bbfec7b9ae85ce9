// The registry of the modules' record hooks and list filters.

#include "standin/RecordHooks.h"

#include <map>
#include <mutex>
#include <utility>

#include "foundation/lib/MyString.h"

namespace {

struct THookRegistry {
  std::mutex Mutex;
  std::map<std::string, TRecordHooks> Hooks;  // by upper-case table name
  std::map<std::pair<std::string, std::int16_t>, TListFilter> Filters;
};

THookRegistry& HookRegistry() {
  static THookRegistry registry;
  return registry;
}

// The groups register their hooks with their functions.
void RegisterGroupsOnce() { (void)FindQueryFunction(std::string(), 0); }

}  // namespace

void RegisterRecordHooks(const std::string& Table, TRecordHooks Hooks) {
  THookRegistry& r = HookRegistry();
  std::lock_guard<std::mutex> g(r.Mutex);
  r.Hooks[UpperText(Table)] = std::move(Hooks);
}

const TRecordHooks* FindRecordHooks(const std::string& Table) {
  RegisterGroupsOnce();
  THookRegistry& r = HookRegistry();
  std::lock_guard<std::mutex> g(r.Mutex);
  auto it = r.Hooks.find(UpperText(Table));
  // Entries are never removed, so the address stays valid.
  return it == r.Hooks.end() ? nullptr : &it->second;
}

void RegisterListFilter(const std::string& Table, std::int16_t ViewType, TListFilter Filter) {
  THookRegistry& r = HookRegistry();
  std::lock_guard<std::mutex> g(r.Mutex);
  r.Filters[{UpperText(Table), ViewType}] = std::move(Filter);
}

TListFilter FindListFilter(const std::string& Table, std::int16_t ViewType) {
  RegisterGroupsOnce();
  THookRegistry& r = HookRegistry();
  std::lock_guard<std::mutex> g(r.Mutex);
  auto it = r.Filters.find({UpperText(Table), ViewType});
  if (it == r.Filters.end()) it = r.Filters.find({UpperText(Table), std::int16_t(-1)});
  return it == r.Filters.end() ? TListFilter() : it->second;
}
