#pragma once
// The binding of the Ellips grading machine's vendor library. The library
// is installed beside the program (copied from the Ellips PC) and is loaded
// at run time from the path the grading line's settings name, never through
// the library search path. Each library file is bound once per program run:
// the first caller loads it and looks up its entry points, later callers
// share that binding, and the library is freed when the program ends.
//
// The 34 entry points every Ellips library has must all be there; a library
// without one of them counts as failed for the whole run, with a message
// naming the entry point. The 11 entry points newer libraries add are looked
// up by their plain names and may be missing; the operation that needs one
// then reports failure.
//
// Every entry point returns a 32-bit result code, 0 meaning success. The
// buffers passed to the library are little-endian and packed, laid out
// below.
//
// Qt-free; user-interface thread only.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

inline constexpr int EllipsExitCount = 72;        // exit records 0-71
inline constexpr int EllipsProgramCount = 1000;   // program table entries 0-999
inline constexpr int EllipsLaneRoom = 4;          // lanes a class-exit distribution has room for
inline constexpr int EllipsClassesPerLane = 128;
inline constexpr int EllipsEntriesPerClass = 72;
inline constexpr std::size_t EllipsClassTextBytes = 16384;

#pragma pack(push, 1)

// One exit of the amount-and-weight buffer.
struct TEfgAmountWeight {
  std::uint8_t Exit;
  std::uint8_t NotRead[3];
  std::int32_t Pieces;
  std::int32_t Weight;
};
static_assert(sizeof(TEfgAmountWeight) == 12);

// One grading program: its id and NUL-terminated name.
struct TEfgProgram {
  std::int32_t Id;
  char Name[128];
};
static_assert(sizeof(TEfgProgram) == 132);

// One exit with its class names: NameCount NUL-terminated texts, the first
// one the exit's class name.
struct TEfgExitClasses {
  std::uint8_t Exit;
  std::uint8_t NameCount;
  char Text[EllipsClassTextBytes];
};
static_assert(sizeof(TEfgExitClasses) == 16386);
static_assert(sizeof(TEfgExitClasses) * EllipsExitCount == 1179792);

// The class-exit distribution: per lane its classes, per class the exits
// the class goes to with the pieces and weight (grams) sent there.
struct TEfgDistEntry {
  std::uint16_t Exit;
  std::uint16_t Pieces;
  std::uint16_t Weight;
};
static_assert(sizeof(TEfgDistEntry) == 6);

struct TEfgDistClass {
  char Name[128];
  std::uint16_t EntryCount;
  TEfgDistEntry Entries[EllipsEntriesPerClass];
};
static_assert(sizeof(TEfgDistClass) == 562);

struct TEfgDistLane {
  std::uint16_t ClassCount;
  TEfgDistClass Classes[EllipsClassesPerLane];
  std::uint8_t NotRead[4];
};
static_assert(sizeof(TEfgDistLane) == 71942);

struct TEfgDistribution {
  std::int32_t LaneCount;
  TEfgDistLane Lanes[EllipsLaneRoom];
};
static_assert(sizeof(TEfgDistribution) == 4 + 4 * 71942);

#pragma pack(pop)

// The entry points the program calls, as the library exports them.
extern "C" {
using TEfgOpen2 = std::int32_t (*)();
using TEfgOpenConnection = std::int32_t (*)(std::int32_t* Handle, std::uint8_t A, std::uint8_t B,
                                             std::uint8_t C, std::uint8_t D, std::int32_t Zero);
using TEfgGetVersion = std::int32_t (*)(std::int32_t Handle, std::int32_t* Version);
using TEfgGetExitsInGradingProgram = std::int32_t (*)(std::int32_t Handle, std::uint8_t* Exits,
                                                       std::uint16_t* Count);
using TEfgGetSystemReadyFlag = std::int32_t (*)(std::int32_t Handle, std::uint16_t* Flag);
using TEfgGetAmountAndWeightSentToExits = std::int32_t (*)(std::int32_t Handle,
                                                            TEfgAmountWeight* Exits,
                                                            std::uint16_t* Count);
using TEfgGetGradingPrograms = std::int32_t (*)(std::int32_t Handle, TEfgProgram* Programs,
                                                 std::uint16_t* Count);
using TEfgGetStatisticsCustomerData = std::int32_t (*)(std::int32_t Handle, char* T1,
                                                        std::int32_t S1, char* T2, std::int32_t S2,
                                                        char* T3, std::int32_t S3, char* T4,
                                                        std::int32_t S4, char* T5, std::int32_t S5,
                                                        char* T6, std::int32_t S6);
using TEfgGetActiveGradingProgram = std::int32_t (*)(std::int32_t Handle, std::int32_t* Id);
using TEfgGetExitsWithClasses = std::int32_t (*)(std::int32_t Handle, TEfgExitClasses* Exits,
                                                  std::uint16_t* Count);
using TEfgResetGradingProgramBatch = std::int32_t (*)(std::int32_t Handle);
using TEfgGetNumberOfLanes = std::int32_t (*)(std::int32_t Handle);
using TEfgGetClassExitDistribution = std::int32_t (*)(std::int32_t Handle,
                                                       TEfgDistribution* Buffer);
}

inline constexpr int EfgRequiredCount = 34;
inline constexpr int EfgOptionalCount = 11;

// The entry points every library must have, in the order they are looked up.
const std::array<const char*, EfgRequiredCount>& EfgRequiredNames();
// The entry points a library may have, by their plain names.
const std::array<const char*, EfgOptionalCount>& EfgOptionalNames();

// One bound library file.
class TEfg400Api {
 public:
  ~TEfg400Api();
  TEfg400Api(const TEfg400Api&) = delete;
  TEfg400Api& operator=(const TEfg400Api&) = delete;

  // The absolute path the library was loaded from.
  const std::string& Path() const { return path_; }
  // True when the library loaded and has every required entry point.
  bool Bound() const { return bound_; }
  // Why it is not bound: empty when bound. MissingEntry names the required
  // entry point the library lacks (empty when it could not be loaded at
  // all).
  const std::string& Error() const { return error_; }
  const std::string& MissingEntry() const { return missing_; }

  // The entry points the program calls; null when not bound (or, for the
  // optional ones, when the library lacks them).
  TEfgOpen2 Open2 = nullptr;
  TEfgOpenConnection OpenConnection = nullptr;
  TEfgGetVersion GetVersion = nullptr;
  TEfgGetExitsInGradingProgram GetExitsInGradingProgram = nullptr;
  TEfgGetSystemReadyFlag GetSystemReadyFlag = nullptr;
  TEfgGetAmountAndWeightSentToExits GetAmountAndWeightSentToExits = nullptr;
  TEfgGetGradingPrograms GetGradingPrograms = nullptr;
  TEfgGetStatisticsCustomerData GetStatisticsCustomerData = nullptr;
  TEfgGetActiveGradingProgram GetActiveGradingProgram = nullptr;
  TEfgGetExitsWithClasses GetExitsWithClasses = nullptr;
  TEfgResetGradingProgramBatch ResetGradingProgramBatch = nullptr;
  TEfgGetNumberOfLanes GetNumberOfLanes = nullptr;
  TEfgGetClassExitDistribution GetClassExitDistribution = nullptr;

  // Any entry point by name as it was bound (required or optional); null
  // when it is not bound.
  void* EntryPoint(const std::string& Name) const;

 private:
  friend std::shared_ptr<const TEfg400Api> LoadEfg400Api(const std::string& Path);
  explicit TEfg400Api(std::string Path);
  void Bind();

  std::string path_;
  void* library_ = nullptr;
  bool bound_ = false;
  std::string error_;
  std::string missing_;
  std::array<void*, EfgRequiredCount> required_{};
  std::array<void*, EfgOptionalCount> optional_{};
};

// The binding of the library file at Path (relative paths are taken below
// the working folder). The first call for a file loads and binds it; later
// calls give the same binding, bound or failed, for the rest of the run.
// Never null.
std::shared_ptr<const TEfg400Api> LoadEfg400Api(const std::string& Path);

// The absolute local path of a library path setting (a relative one below
// the working folder; blank: the default library name there).
std::string EfgLibraryLocalPath(const std::string& Setting);

// The library file name the program looks for by default, in its folder.
inline constexpr const char* EfgDefaultLibraryName = "libEFG400API.so";
