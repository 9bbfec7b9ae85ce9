// The employee look-ups the clock station needs of table "Ansatt": 2001 the
// record number of an employee number (I1 in, I2 out) and 2012 the employee
// of a clock card number (I1 in; I1 the employee number and I2 the record
// number out). Active employees only; the first record of the number wins.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "records/staff/AnsattRecord.h"
#include "standin/FunctionRegistry.h"

namespace standin_ansatt_clock {

constexpr const char* kAnsatt = "Ansatt";
constexpr std::size_t kKortNr = 2281;

std::int32_t IntAt(std::string_view Bytes, std::size_t Offset) {
  std::int32_t v = 0;
  if (Bytes.size() >= Offset + sizeof v) std::memcpy(&v, Bytes.data() + Offset, sizeof v);
  return v;
}

bool Active(std::string_view Bytes) {
  return !Bytes.empty() && (static_cast<std::uint8_t>(Bytes[0]) & RecFlagActive) != 0;
}

// The first active employee whose int32 at Offset is Value; 0 when none.
std::int32_t FindBy(TFunctionContext& c, std::size_t Offset, std::int32_t Value,
                    std::int32_t* EmployeeNo = nullptr) {
  std::int32_t found = 0;
  if (Value <= 0) return 0;
  c.ForEachRecord(c.TableNumber(kAnsatt), [&](std::int32_t fp, std::string_view bytes) {
    if (!Active(bytes) || IntAt(bytes, Offset) != Value) return true;
    found = fp;
    if (EmployeeNo) *EmployeeNo = IntAt(bytes, offsetof(TAnsattRecord, AnsattNr));
    return false;
  });
  return found;
}

std::int32_t FindByEmployeeNo(TFunctionContext& c, TQueryCall& q) {
  q.I2 = FindBy(c, offsetof(TAnsattRecord, AnsattNr), q.I1);
  return 1;
}

std::int32_t FindByCardNo(TFunctionContext& c, TQueryCall& q) {
  std::int32_t nr = 0;
  q.I2 = FindBy(c, kKortNr, q.I1, &nr);
  q.I1 = q.I2 > 0 ? nr : 0;
  return 1;
}

}  // namespace standin_ansatt_clock

void RegisterAnsattClockLookups() {
  using namespace standin_ansatt_clock;
  RegisterQueryFunction(kAnsatt, 2001, FindByEmployeeNo);
  RegisterQueryFunction(kAnsatt, 2012, FindByCardNo);
}
