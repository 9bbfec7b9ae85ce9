// Loading and binding the Ellips vendor library.

#include "sorting/ellips/Efg400Api.h"

#include <dlfcn.h>

#include <filesystem>
#include <map>
#include <system_error>

#include "foundation/lib/WorkFolder.h"
#include "foundation/lib/uLogging.h"

namespace {

// Bind resolves these in order and stores the address of name i in required_[i], so the order may
// change but the count must follow the list: a surplus name does not compile, while a short list
// leaves null names at the end for dlsym.
constexpr std::array<const char*, EfgRequiredCount> kEfgRequired = {
    "EFGOpen2",
    "EFGClose",
    "EFGOpenConnection",
    "EFGCloseConnection",
    "EFGGetVersion",
    "EFGGetExitsInGradingProgram",
    "EFGGetSystemReadyFlag",
    "EFGGetSystemStatus",
    "EFGGetMachineLoad",
    "EFGGetExitsWithError",
    "EFGGetAmountAndWeightSentToExits",
    "EFGGetAverageWeight",
    "EFGGetAverageDiameter",
    "EFGGetMachineSpeedInCupsPerSec",
    "EFGGetMachineLoadSetup",
    "EFGGetGradingPrograms",
    "EFGGetStatisticsCustomerData",
    "EFGGetGradingProgramBatchStatistics",
    "EFGGetActiveGradingProgram",
    "EFGGetExitsWithClasses",
    "EFGGetGradingProgramInfo",
    "EFGSetExitBlockState",
    "EFGSetStatisticsCustomerData",
    "EFGSetStatisticsBatchProperties",
    "EFGGetCurrentGradingSettings",
    "EFGResetGradingProgramBatch",
    "EFGResetStatisticsProgramBatch",
    "EFGResetExits",
    "EFGSetActiveGradingProgram",
    "EFGGetGradingProgramId",
    "EFGSetStatisticsBatchLabel",
    "EFGGetGradingProgramName",
    "EFGGetActiveGradingProgramId",
    "EFGGetMachineSpeedInCupsPerSecForLane",
};

// A library without some of these still binds; the slot of a lacking name stays null.
constexpr std::array<const char*, EfgOptionalCount> kEfgOptional = {
    "EFGGetActivePrg",
    "EFGSetActivePrg",
    "EFGRegisterCallback",
    "EFGUnregisterCallback",
    "EFGGetLaneLoad",
    "EFGGetNumberOfLanes",
    "EFG_Statistics_GetCustomerData",
    "EFG_Statistics_SetCustomerData",
    "EFG_Statistics_GetBatch",
    "EFG_Statistics_ResetBatch",
    "EFG_Statistics_GetClassExitDistribution",
};

// The bindings of this run by library path; freed (and the libraries
// unloaded) when the program ends.
std::map<std::string, std::shared_ptr<const TEfg400Api>>& EfgBindings() {
  static std::map<std::string, std::shared_ptr<const TEfg400Api>> bindings;
  return bindings;
}

// Nothing checks the cast: TFn must match the signature and calling convention of the library's
// function. A null symbol gives a null function pointer.
template <class TFn>
TFn EfgEntryAs(void* Symbol) {
  return reinterpret_cast<TFn>(Symbol);
}

}  // namespace

const std::array<const char*, EfgRequiredCount>& EfgRequiredNames() { return kEfgRequired; }
const std::array<const char*, EfgOptionalCount>& EfgOptionalNames() { return kEfgOptional; }

TEfg400Api::TEfg400Api(std::string Path) : path_(std::move(Path)) {}

// Function pointers taken from this object are invalid once the library is unloaded, so a caller
// keeps its shared_ptr for as long as it calls through them.
TEfg400Api::~TEfg400Api() {
  if (library_) dlclose(library_);
}

// Binding is all or nothing for the required names: the first one lacking ends it with the library
// closed, bound_ still unset and the reason in error_.
void TEfg400Api::Bind() {
  // The path is absolute, so the loader takes that file and searches no
  // folder for it.
  dlerror();
  // RTLD_NOW makes unresolved symbols of the library fail here instead of at a later call, and
  // RTLD_LOCAL keeps its symbols from resolving those of libraries loaded afterwards.
  library_ = dlopen(path_.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library_) {
    // Reading dlerror also clears it, so the text is fetched once and used for both the message
    // and the log.
    const char* why = dlerror();
    error_ = "¦Kan ikke laste Ellips-biblioteket¦Cannot load the Ellips library¦Kan ikkje laste "
             "Ellips-biblioteket¦¦ " +
             path_ + (why ? std::string(": ") + why : std::string());
    LogError("Ellips: " + path_ + " not loaded" + (why ? std::string(": ") + why : std::string()));
    return;
  }
  for (int i = 0; i < EfgRequiredCount; ++i) {
    dlerror();
    void* symbol = dlsym(library_, kEfgRequired[i]);
    if (!symbol) {
      missing_ = kEfgRequired[i];
      error_ = "¦Ellips-biblioteket mangler inngangspunktet¦The Ellips library lacks the entry "
               "point¦Ellips-biblioteket manglar inngangspunktet¦¦ " +
               missing_ + " (" + path_ + ")";
      LogError("Ellips: " + path_ + " lacks the entry point " + missing_);
      // The slots filled so far point into the library about to be unloaded. If the third name is
      // lacking, for example, slots 0 and 1 are already set.
      required_.fill(nullptr);
      dlclose(library_);
      library_ = nullptr;
      return;
    }
    required_[std::size_t(i)] = symbol;
  }
  for (int i = 0; i < EfgOptionalCount; ++i)
    optional_[std::size_t(i)] = dlsym(library_, kEfgOptional[i]);
  // Must come before the assignments below, as EntryPoint answers null until it is set.
  bound_ = true;

  Open2 = EfgEntryAs<TEfgOpen2>(EntryPoint("EFGOpen2"));
  OpenConnection = EfgEntryAs<TEfgOpenConnection>(EntryPoint("EFGOpenConnection"));
  GetVersion = EfgEntryAs<TEfgGetVersion>(EntryPoint("EFGGetVersion"));
  GetExitsInGradingProgram =
      EfgEntryAs<TEfgGetExitsInGradingProgram>(EntryPoint("EFGGetExitsInGradingProgram"));
  GetSystemReadyFlag = EfgEntryAs<TEfgGetSystemReadyFlag>(EntryPoint("EFGGetSystemReadyFlag"));
  GetAmountAndWeightSentToExits =
      EfgEntryAs<TEfgGetAmountAndWeightSentToExits>(EntryPoint("EFGGetAmountAndWeightSentToExits"));
  GetGradingPrograms = EfgEntryAs<TEfgGetGradingPrograms>(EntryPoint("EFGGetGradingPrograms"));
  GetStatisticsCustomerData =
      EfgEntryAs<TEfgGetStatisticsCustomerData>(EntryPoint("EFGGetStatisticsCustomerData"));
  GetActiveGradingProgram =
      EfgEntryAs<TEfgGetActiveGradingProgram>(EntryPoint("EFGGetActiveGradingProgram"));
  GetExitsWithClasses = EfgEntryAs<TEfgGetExitsWithClasses>(EntryPoint("EFGGetExitsWithClasses"));
  ResetGradingProgramBatch =
      EfgEntryAs<TEfgResetGradingProgramBatch>(EntryPoint("EFGResetGradingProgramBatch"));
  // This entry point and the next are optional, so they can be null after a successful bind and
  // need a test before use. Those above come from the required list and are set.
  GetNumberOfLanes = EfgEntryAs<TEfgGetNumberOfLanes>(EntryPoint("EFGGetNumberOfLanes"));
  GetClassExitDistribution =
      EfgEntryAs<TEfgGetClassExitDistribution>(EntryPoint("EFG_Statistics_GetClassExitDistribution"));
}

// Null means that nothing is bound, that the name is in neither list or that the library lacks an
// optional entry. The comparison is exact, including case.
void* TEfg400Api::EntryPoint(const std::string& Name) const {
  if (!bound_) return nullptr;
  for (int i = 0; i < EfgRequiredCount; ++i)
    if (Name == kEfgRequired[i]) return required_[std::size_t(i)];
  for (int i = 0; i < EfgOptionalCount; ++i)
    if (Name == kEfgOptional[i]) return optional_[std::size_t(i)];
  return nullptr;
}

// Gives one absolute spelling per path, which also serves as the key of the bindings. Outer spaces
// and tabs go first, so a blank setting falls back to the default name. The normalising is purely
// textual: "/opt/x/../lib.so" becomes "/opt/lib.so" without symbolic links being followed.
std::string EfgLibraryLocalPath(const std::string& Setting) {
  std::string path = Setting;
  while (!path.empty() && (path.back() == ' ' || path.back() == '\t')) path.pop_back();
  while (!path.empty() && (path.front() == ' ' || path.front() == '\t')) path.erase(0, 1);
  if (path.empty()) path = EfgDefaultLibraryName;
  std::string local = LocalPath(path);
  std::error_code ec;
  // With the error code no exception is thrown for a failure here; the path then stays as
  // LocalPath gave it.
  const std::filesystem::path absolute = std::filesystem::absolute(local, ec);
  if (!ec) local = absolute.lexically_normal().string();
  return local;
}

// The result is never null, but it may be unbound. Failed loads are kept as well, so a library put
// in place later under the same path is not tried again until the program restarts.
std::shared_ptr<const TEfg400Api> LoadEfg400Api(const std::string& Path) {
  const std::string path = EfgLibraryLocalPath(Path);
  auto& bindings = EfgBindings();
  if (auto it = bindings.find(path); it != bindings.end()) return it->second;
  std::shared_ptr<TEfg400Api> api(new TEfg400Api(path));
  api->Bind();
  bindings.emplace(path, api);
  return api;
}
