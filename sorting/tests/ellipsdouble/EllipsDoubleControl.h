#pragma once
// The control side of the test Ellips library: a test sets up the machine
// that the library simulates (versions, readiness, programs, exits in use,
// class names, pieces and weight per exit, the class-exit distribution per
// lane, the result code of any entry point) and reads what the program did
// with it (calls per entry point, the address bytes it connected to).
//
// The library is opened by the program under test from its path; the test
// opens the same file, which gives it the same loaded library, and finds
// these functions in it by name.
//
// Keys of EllipsDoubleSetValue / EllipsDoubleValue:
//   "version0" … "version4"  the version record (default 1388, 1388,
//                            0xFFFF, 1388, 1388)
//   "ready"                  the system-ready flag (default 0xFFFF)
//   "programs"               number of grading programs the machine has
//                            (default 3); program i (from 0) has id 100 + i
//                            and the name "Program " + i unless named
//   "active"                 id of the active program (default 101)
//   "lanes"                  number of lanes (default 1)
//   "result.<entry point>"   the result code the entry point returns
//                            (default 0)
//   "calls.<entry point>"    (read only) how often it was called
//   "ip0" … "ip3"            (read only) the address bytes of the last
//                            connection opened

#include <dlfcn.h>

#include <cstdint>
#include <string>

extern "C" {
using TEllipsDoubleReset = void (*)();
using TEllipsDoubleSetValue = void (*)(const char* Key, std::int32_t Value);
using TEllipsDoubleValue = std::int32_t (*)(const char* Key);
using TEllipsDoubleSetExitsInUse = void (*)(const std::uint8_t* Exits, std::int32_t Count);
using TEllipsDoubleAddExitClass = void (*)(std::int32_t Exit, const char* Name);
using TEllipsDoubleAddAmount = void (*)(std::int32_t Exit, std::int32_t Pieces,
                                        std::int32_t Weight);
using TEllipsDoubleNameProgram = void (*)(std::int32_t Index, const char* Name);
using TEllipsDoubleAddDistribution = void (*)(std::int32_t Lane, const char* ClassName,
                                              std::int32_t Exit, std::int32_t Pieces,
                                              std::int32_t Weight);
}

namespace ellipsdouble {

// The control functions of the library at Path; Ok() false when it could
// not be opened.
struct TControl {
  void* Library = nullptr;
  TEllipsDoubleReset Reset = nullptr;
  TEllipsDoubleSetValue SetValue = nullptr;
  TEllipsDoubleValue Value = nullptr;
  TEllipsDoubleSetExitsInUse SetExitsInUse = nullptr;
  TEllipsDoubleAddExitClass AddExitClass = nullptr;
  TEllipsDoubleAddAmount AddAmount = nullptr;
  TEllipsDoubleNameProgram NameProgram = nullptr;
  TEllipsDoubleAddDistribution AddDistribution = nullptr;

  explicit TControl(const std::string& Path) {
    Library = dlopen(Path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!Library) return;
    Reset = reinterpret_cast<TEllipsDoubleReset>(dlsym(Library, "EllipsDoubleReset"));
    SetValue = reinterpret_cast<TEllipsDoubleSetValue>(dlsym(Library, "EllipsDoubleSetValue"));
    Value = reinterpret_cast<TEllipsDoubleValue>(dlsym(Library, "EllipsDoubleValue"));
    SetExitsInUse =
        reinterpret_cast<TEllipsDoubleSetExitsInUse>(dlsym(Library, "EllipsDoubleSetExitsInUse"));
    AddExitClass =
        reinterpret_cast<TEllipsDoubleAddExitClass>(dlsym(Library, "EllipsDoubleAddExitClass"));
    AddAmount = reinterpret_cast<TEllipsDoubleAddAmount>(dlsym(Library, "EllipsDoubleAddAmount"));
    NameProgram =
        reinterpret_cast<TEllipsDoubleNameProgram>(dlsym(Library, "EllipsDoubleNameProgram"));
    AddDistribution = reinterpret_cast<TEllipsDoubleAddDistribution>(
        dlsym(Library, "EllipsDoubleAddDistribution"));
  }
  ~TControl() {
    if (Library) dlclose(Library);
  }
  TControl(const TControl&) = delete;
  TControl& operator=(const TControl&) = delete;

  bool Ok() const {
    return Reset && SetValue && Value && SetExitsInUse && AddExitClass && AddAmount &&
           NameProgram && AddDistribution;
  }
  void Set(const std::string& Key, std::int32_t V) const { SetValue(Key.c_str(), V); }
  std::int32_t Get(const std::string& Key) const { return Value(Key.c_str()); }
  std::int32_t Calls(const std::string& EntryPoint) const { return Get("calls." + EntryPoint); }
};

}  // namespace ellipsdouble
