// A test library with the entry points and buffer layouts of the Ellips
// grading machine's vendor library. It simulates one machine whose state a
// test sets through the control functions (EllipsDoubleControl.h).
//
// Built twice: as the full library, and with ELLIPS_DOUBLE_WITHOUT_RESET
// defined as a library that lacks the required entry point
// EFGResetGradingProgramBatch.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

// Simulates a grading machine behind a C interface, with all its state in one object shared by two
// groups of exported functions. The control functions fill that state, and the entry points copy
// it into the caller's buffers in packed layouts. Each entry point counts its call, and most
// return a result code that a test can set beforehand. The state lasts until it is reset, so a
// test that needs a known machine resets first and then sets its values. Exports have C linkage so
// that they can be looked up by their plain names.
#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// One class of fruit within a lane, with an entry for each amount added. Entries for the same exit
// are kept apart, not summed.
struct TDistClass {
  std::string Name;
  struct TEntry {
    int Exit, Pieces, Weight;
  };
  std::vector<TEntry> Entries;
};

struct TMachine {
  // Plain settings by key. Opening a connection also writes here, so a test can read the address
  // it was given as "ip0" to "ip3".
  std::map<std::string, std::int32_t> Values;
  // Result codes by entry point name. An entry point without one returns 0, which the double
  // treats as success.
  std::map<std::string, std::int32_t> Results;
  std::map<std::string, std::int32_t> Calls;
  std::vector<std::uint8_t> ExitsInUse;
  std::vector<std::pair<int, std::string>> ExitClasses;
  struct TAmount {
    int Exit, Pieces, Weight;
  };
  std::vector<TAmount> Amounts;
  // Keyed by the program's index from 0, not by its Id. A program without a name here is reported
  // as "Program " and its index.
  std::map<int, std::string> ProgramNames;
  std::vector<std::vector<TDistClass>> Lanes;

  // Restores a ready machine with three programs and one lane. The active program 101 is the
  // second of the three, as their Ids count up from 100.
  void Reset() {
    Values = {{"version0", 1388}, {"version1", 1388}, {"version2", 0xFFFF},
              {"version3", 1388}, {"version4", 1388}, {"ready", 0xFFFF},
              {"programs", 3},    {"active", 101},    {"lanes", 1}};
    Results.clear();
    Calls.clear();
    ExitsInUse.clear();
    ExitClasses.clear();
    Amounts.clear();
    ProgramNames.clear();
    Lanes.clear();
  }
  // A key that was never set reads as 0 and is not added to the table.
  std::int32_t Value(const std::string& Key) const {
    const auto it = Values.find(Key);
    return it == Values.end() ? 0 : it->second;
  }
  // Counts the call and gives the result code set for the entry point.
  std::int32_t Call(const std::string& Entry) {
    // Counted before the result is looked up, so calls that are set to fail are counted too.
    ++Calls[Entry];
    const auto it = Results.find(Entry);
    return it == Results.end() ? 0 : it->second;
  }
};

// Created and reset on first use, then kept for as long as the library stays loaded.
TMachine& Machine() {
  static TMachine m = [] {
    TMachine x;
    x.Reset();
    return x;
  }();
  return m;
}

// Cuts the text to Size - 1 characters and fills the rest with zeros, so the result is always
// terminated: "Kunde 1" in a field of 5 becomes "Kund". Size must be at least 1.
void CopyText(char* To, std::size_t Size, const std::string& Text) {
  std::memset(To, 0, Size);
  std::memcpy(To, Text.data(), std::min(Size - 1, Text.size()));
}

#pragma pack(push, 1)
// Only the first byte holds the exit. The three after it are padding that a reader must leave out.
struct TAmountWeight {
  std::uint8_t Exit;
  std::uint8_t Unused[3];
  std::int32_t Pieces;
  std::int32_t Weight;
};
struct TProgram {
  std::int32_t Id;
  char Name[128];
};
struct TExitClasses {
  std::uint8_t Exit;
  std::uint8_t NameCount;
  char Text[16384];
};
struct TDistEntry {
  std::uint16_t Exit, Pieces, Weight;
};
// The name, the count and 72 entries of 6 bytes give 128 + 2 + 432 = 562 bytes. All 72 entries
// take up room, however few are in use.
struct TDistClassRec {
  char Name[128];
  std::uint16_t EntryCount;
  TDistEntry Entries[72];
};
// A lane has a fixed size of 2 + 128 * 562 + 4 = 71942 bytes, so the next lane is found without
// looking at the class count.
struct TDistLane {
  std::uint16_t ClassCount;
  TDistClassRec Classes[128];
  std::uint8_t Unused[4];
};
#pragma pack(pop)
// The caller reads these buffers by byte offset, so a changed field or a lost packing must stop
// the build rather than shift the data.
static_assert(sizeof(TAmountWeight) == 12 && sizeof(TProgram) == 132 &&
              sizeof(TExitClasses) == 16386 && sizeof(TDistClassRec) == 562 &&
              sizeof(TDistLane) == 71942);

}  // namespace

// ---- control ----------------------------------------------------------------

EXPORT void EllipsDoubleReset() { Machine().Reset(); }

// A key such as "result.EFGOpen2" sets the code that entry point returns; any other key sets a
// plain value.
EXPORT void EllipsDoubleSetValue(const char* Key, std::int32_t Value) {
  const std::string key = Key;
  if (key.rfind("result.", 0) == 0)
    Machine().Results[key.substr(7)] = Value;
  else
    Machine().Values[key] = Value;
}

// The prefix selects the table: "calls.EFGOpen2" gives the number of calls, "result.EFGOpen2" the
// code set, and a key without either prefix a plain value. What is not found reads as 0.
EXPORT std::int32_t EllipsDoubleValue(const char* Key) {
  const std::string key = Key;
  if (key.rfind("calls.", 0) == 0) {
    const auto it = Machine().Calls.find(key.substr(6));
    return it == Machine().Calls.end() ? 0 : it->second;
  }
  if (key.rfind("result.", 0) == 0) {
    const auto it = Machine().Results.find(key.substr(7));
    return it == Machine().Results.end() ? 0 : it->second;
  }
  return Machine().Value(key);
}

// Replaces the whole list, unlike the functions below that add to theirs. A negative count is
// taken as 0 and empties it.
EXPORT void EllipsDoubleSetExitsInUse(const std::uint8_t* Exits, std::int32_t Count) {
  Machine().ExitsInUse.assign(Exits, Exits + std::max(0, Count));
}

// A null name is stored as an empty one, which makes the exit report no class names.
EXPORT void EllipsDoubleAddExitClass(std::int32_t Exit, const char* Name) {
  Machine().ExitClasses.emplace_back(Exit, Name ? Name : "");
}

// Each call adds a row of its own, so two calls for the same exit are reported as two rows.
EXPORT void EllipsDoubleAddAmount(std::int32_t Exit, std::int32_t Pieces, std::int32_t Weight) {
  Machine().Amounts.push_back({Exit, Pieces, Weight});
}

// A name for an index at or above the "programs" value is kept but not reported.
EXPORT void EllipsDoubleNameProgram(std::int32_t Index, const char* Name) {
  Machine().ProgramNames[Index] = Name ? Name : "";
}

EXPORT void EllipsDoubleAddDistribution(std::int32_t Lane, const char* ClassName,
                                        std::int32_t Exit, std::int32_t Pieces,
                                        std::int32_t Weight) {
  auto& lanes = Machine().Lanes;
  if (Lane < 0) return;
  // Lanes are numbered from 0 and missing ones are filled in: lane 2 on an empty machine creates
  // three lanes, the first two without classes.
  if (lanes.size() <= std::size_t(Lane)) lanes.resize(std::size_t(Lane) + 1);
  auto& classes = lanes[std::size_t(Lane)];
  auto it = std::find_if(classes.begin(), classes.end(),
                         [&](const TDistClass& c) { return c.Name == ClassName; });
  if (it == classes.end()) {
    classes.push_back(TDistClass{ClassName, {}});
    // The iterator is taken anew because push_back may have moved the elements.
    it = classes.end() - 1;
  }
  it->Entries.push_back({Exit, Pieces, Weight});
}

// ---- the entry points the program calls ----------------------------------------

EXPORT std::int32_t EFGOpen2() { return Machine().Call("EFGOpen2"); }

// The address is recorded before the result is decided, so it can be checked after a refused
// connection too. The handle is written only on success, and the other entry points do not look at
// it.
EXPORT std::int32_t EFGOpenConnection(std::int32_t* Handle, std::uint8_t A, std::uint8_t B,
                                      std::uint8_t C, std::uint8_t D, std::int32_t) {
  TMachine& m = Machine();
  m.Values["ip0"] = A;
  m.Values["ip1"] = B;
  m.Values["ip2"] = C;
  m.Values["ip3"] = D;
  const std::int32_t r = m.Call("EFGOpenConnection");
  if (r == 0 && Handle) *Handle = 7;
  return r;
}

// The caller must give room for five numbers. They are filled in even when a failing result is
// set.
EXPORT std::int32_t EFGGetVersion(std::int32_t, std::int32_t* Version) {
  TMachine& m = Machine();
  for (int i = 0; i < 5; ++i) Version[i] = m.Value("version" + std::to_string(i));
  return m.Call("EFGGetVersion");
}

// Count carries the buffer's room in and the number written out. With room for 2 and three exits
// set, two are copied and Count becomes 2.
EXPORT std::int32_t EFGGetExitsInGradingProgram(std::int32_t, std::uint8_t* Exits,
                                                std::uint16_t* Count) {
  TMachine& m = Machine();
  const std::size_t n = std::min<std::size_t>(*Count, m.ExitsInUse.size());
  for (std::size_t i = 0; i < n; ++i) Exits[i] = m.ExitsInUse[i];
  *Count = static_cast<std::uint16_t>(n);
  return m.Call("EFGGetExitsInGradingProgram");
}

EXPORT std::int32_t EFGGetSystemReadyFlag(std::int32_t, std::uint16_t* Flag) {
  *Flag = static_cast<std::uint16_t>(Machine().Value("ready"));
  return Machine().Call("EFGGetSystemReadyFlag");
}

EXPORT std::int32_t EFGGetAmountAndWeightSentToExits(std::int32_t, void* Buffer,
                                                     std::uint16_t* Count) {
  TMachine& m = Machine();
  auto* out = static_cast<TAmountWeight*>(Buffer);
  const std::size_t n = std::min<std::size_t>(*Count, m.Amounts.size());
  for (std::size_t i = 0; i < n; ++i) {
    // A reader that took the exit as a 32-bit number would get 0xEEEEEE03 for exit 3 on a
    // little-endian machine, and the test would notice.
    std::memset(&out[i], 0xEE, sizeof out[i]);  // the bytes not read hold rubbish
    out[i].Exit = static_cast<std::uint8_t>(m.Amounts[i].Exit);
    out[i].Pieces = m.Amounts[i].Pieces;
    out[i].Weight = m.Amounts[i].Weight;
  }
  *Count = static_cast<std::uint16_t>(n);
  return m.Call("EFGGetAmountAndWeightSentToExits");
}

// Here Count does not come back as the number written: with room for 2 and three programs, two are
// filled in and Count becomes 3. A caller must not read past its own buffer on the strength of it.
EXPORT std::int32_t EFGGetGradingPrograms(std::int32_t, void* Buffer, std::uint16_t* Count) {
  TMachine& m = Machine();
  auto* out = static_cast<TProgram*>(Buffer);
  const int total = m.Value("programs");
  const int n = std::min<int>(*Count, total);
  for (int i = 0; i < n; ++i) {
    out[i].Id = 100 + i;
    const auto it = m.ProgramNames.find(i);
    CopyText(out[i].Name, sizeof out[i].Name,
             it != m.ProgramNames.end() ? it->second : "Program " + std::to_string(i));
  }
  // The machine tells how many it has, also when the buffer holds fewer.
  *Count = static_cast<std::uint16_t>(total);
  return m.Call("EFGGetGradingPrograms");
}

EXPORT std::int32_t EFGGetStatisticsCustomerData(std::int32_t, char* T1, std::int32_t S1,
                                                 char* T2, std::int32_t S2, char* T3,
                                                 std::int32_t S3, char* T4, std::int32_t S4,
                                                 char* T5, std::int32_t S5, char* T6,
                                                 std::int32_t S6) {
  char* texts[6] = {T1, T2, T3, T4, T5, T6};
  const std::int32_t sizes[6] = {S1, S2, S3, S4, S5, S6};
  // A size of 0 skips that text, and its pointer is then not touched.
  for (int i = 0; i < 6; ++i)
    if (sizes[i] > 0) CopyText(texts[i], std::size_t(sizes[i]), "Kunde " + std::to_string(i + 1));
  return Machine().Call("EFGGetStatisticsCustomerData");
}

EXPORT std::int32_t EFGGetActiveGradingProgram(std::int32_t, std::int32_t* Id) {
  *Id = Machine().Value("active");
  return Machine().Call("EFGGetActiveGradingProgram");
}

EXPORT std::int32_t EFGGetExitsWithClasses(std::int32_t, void* Buffer, std::uint16_t* Count) {
  TMachine& m = Machine();
  auto* out = static_cast<TExitClasses*>(Buffer);
  const std::size_t n = std::min<std::size_t>(*Count, m.ExitClasses.size());
  for (std::size_t i = 0; i < n; ++i) {
    out[i].Exit = static_cast<std::uint8_t>(m.ExitClasses[i].first);
    const std::string& name = m.ExitClasses[i].second;
    // An exit without a name has no class names; one with a name has it
    // first and a second text after it.
    out[i].NameCount = name.empty() ? 0 : 2;
    // The zeros set here end both texts. A name "A" takes offset 0, its terminator offset 1, and
    // "Extra" starts at offset 2.
    std::memset(out[i].Text, 0, sizeof out[i].Text);
    if (!name.empty()) {
      std::memcpy(out[i].Text, name.data(), name.size());
      std::memcpy(out[i].Text + name.size() + 1, "Extra", 5);
    }
  }
  *Count = static_cast<std::uint16_t>(n);
  return m.Call("EFGGetExitsWithClasses");
}

#ifndef ELLIPS_DOUBLE_WITHOUT_RESET
// The amounts are emptied only when the reset succeeds. With a failing result set they remain, as
// on a machine that refused the reset.
EXPORT std::int32_t EFGResetGradingProgramBatch(std::int32_t) {
  TMachine& m = Machine();
  const std::int32_t r = m.Call("EFGResetGradingProgramBatch");
  if (r == 0) m.Amounts.clear();
  return r;
}
#endif

// Returns the number of lanes itself, so a result code set for this entry point has no effect. The
// number comes from the "lanes" value, not from the lanes that hold distributions.
EXPORT std::int32_t EFGGetNumberOfLanes(std::int32_t) {
  Machine().Call("EFGGetNumberOfLanes");
  return Machine().Value("lanes");
}

EXPORT std::int32_t EFG_Statistics_GetClassExitDistribution(std::int32_t, void* Buffer) {
  TMachine& m = Machine();
  // The caller gives room for 4 lanes.
  auto* bytes = static_cast<std::uint8_t*>(Buffer);
  // Lanes beyond the fourth are left out, which keeps the writing within 4 + 4 * 71942 = 287772
  // bytes.
  const int lanes = std::min<int>(4, static_cast<int>(m.Lanes.size()));
  const std::int32_t laneCount = lanes;
  std::memcpy(bytes, &laneCount, 4);
  // The lanes follow directly after the 4-byte count, so the first starts at byte 4 and the second
  // at byte 71946.
  auto* lane = reinterpret_cast<TDistLane*>(bytes + 4);
  for (int l = 0; l < lanes; ++l) {
    // Only the lanes reported are cleared; the rest of the caller's buffer keeps its old contents.
    std::memset(&lane[l], 0, sizeof(TDistLane));
    const auto& classes = m.Lanes[std::size_t(l)];
    const int nc = std::min<int>(128, static_cast<int>(classes.size()));
    lane[l].ClassCount = static_cast<std::uint16_t>(nc);
    for (int c = 0; c < nc; ++c) {
      TDistClassRec& rec = lane[l].Classes[c];
      CopyText(rec.Name, sizeof rec.Name, classes[std::size_t(c)].Name);
      const auto& entries = classes[std::size_t(c)].Entries;
      // Entries past the 72nd are dropped, and the count written is the number that fits.
      const int ne = std::min<int>(72, static_cast<int>(entries.size()));
      rec.EntryCount = static_cast<std::uint16_t>(ne);
      for (int e = 0; e < ne; ++e) {
        rec.Entries[e].Exit = static_cast<std::uint16_t>(entries[std::size_t(e)].Exit);
        rec.Entries[e].Pieces = static_cast<std::uint16_t>(entries[std::size_t(e)].Pieces);
        // The fields hold 16 bits, so larger amounts wrap: a weight of 70000 is written as 4464.
        rec.Entries[e].Weight = static_cast<std::uint16_t>(entries[std::size_t(e)].Weight);
      }
    }
  }
  return m.Call("EFG_Statistics_GetClassExitDistribution");
}

// ---- entry points the program binds and does not call -----------------------------

// Each answers "Not Implemented" (16).
#define NOT_CALLED(Name)    \
  EXPORT std::int32_t Name() { \
    Machine().Call(#Name);  \
    return 16;              \
  }

// The calls are still counted under the entry point's own name, so a test can check that
// "calls.EFGClose" is 0. A result code set for one of these is not returned.
NOT_CALLED(EFGClose)
NOT_CALLED(EFGCloseConnection)
NOT_CALLED(EFGGetSystemStatus)
NOT_CALLED(EFGGetMachineLoad)
NOT_CALLED(EFGGetExitsWithError)
NOT_CALLED(EFGGetAverageWeight)
NOT_CALLED(EFGGetAverageDiameter)
NOT_CALLED(EFGGetMachineSpeedInCupsPerSec)
NOT_CALLED(EFGGetMachineLoadSetup)
NOT_CALLED(EFGGetGradingProgramBatchStatistics)
NOT_CALLED(EFGGetGradingProgramInfo)
NOT_CALLED(EFGSetExitBlockState)
NOT_CALLED(EFGSetStatisticsCustomerData)
NOT_CALLED(EFGSetStatisticsBatchProperties)
NOT_CALLED(EFGGetCurrentGradingSettings)
NOT_CALLED(EFGResetStatisticsProgramBatch)
NOT_CALLED(EFGResetExits)
NOT_CALLED(EFGSetActiveGradingProgram)
NOT_CALLED(EFGGetGradingProgramId)
NOT_CALLED(EFGSetStatisticsBatchLabel)
NOT_CALLED(EFGGetGradingProgramName)
NOT_CALLED(EFGGetActiveGradingProgramId)
NOT_CALLED(EFGGetMachineSpeedInCupsPerSecForLane)
NOT_CALLED(EFGGetActivePrg)
NOT_CALLED(EFGSetActivePrg)
NOT_CALLED(EFGRegisterCallback)
NOT_CALLED(EFGUnregisterCallback)
NOT_CALLED(EFGGetLaneLoad)
NOT_CALLED(EFG_Statistics_GetCustomerData)
NOT_CALLED(EFG_Statistics_SetCustomerData)
NOT_CALLED(EFG_Statistics_GetBatch)
NOT_CALLED(EFG_Statistics_ResetBatch)
