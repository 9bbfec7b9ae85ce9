// The employee record's own-employee rule that the rights table's row
// cannot say: a staff user linked to an employee (user record, employee
// record number) writes its own employee record from level 2, but below
// the level that writes employees (6) its core fields stay as stored (as
// with a field the server keeps, what comes back is put back): the
// names, employee number, status, card number, position, employment type,
// rotation, piece-work pay and tax percent, which the employee form makes
// read-only on the user's own employee, and with them the pay and the
// picker fields of the salary set-up, which no employee sets for himself.

#include <cstddef>
#include <cstring>
#include <string>

#include "records/shell/UserRecord.h"
#include "records/staff/AnsattRecord.h"
#include "standin/FunctionRegistry.h"
#include "standin/RecordHooks.h"
#include "standin/Rights.h"

namespace {

struct TKeptField {
  std::size_t Offset, Size;
};
#define KEPT(Field) {offsetof(TAnsattRecord, Field), sizeof(TAnsattRecord::Field)}
const TKeptField kCoreFields[] = {
    KEPT(ForNavn),      KEPT(EtterNavn),     KEPT(AnsattNr),      KEPT(Status),
    KEPT(KortNr),       KEPT(Stilling),      KEPT(Forhold),       KEPT(AktiverTurnus),
    KEPT(DagerOn),      KEPT(DagerFri),      KEPT(TurnusFra),     KEPT(TurnusUnplanned),
    KEPT(SalaryMin),    KEPT(SalaryPrKg),    KEPT(SkatteProsent), KEPT(BaseSalary),
    KEPT(SalarySetup),  KEPT(ArbeidsgiverAvg), KEPT(LunchLengd),  KEPT(PayedLunch),
    KEPT(HiredByNr),    KEPT(HiredByFp),     KEPT(HiredByName),   KEPT(AccessMore),
};
#undef KEPT

std::string KeepCoreFields(TFunctionContext& c, std::int32_t Fp, std::string& Record) {
  const TLoginRights& r = c.Rights();
  if (!r.Office() || r.Level >= UserLevelHistory || Fp <= 0 || Fp != r.LinkedEmployee ||
      Record.size() < sizeof(TAnsattRecord))
    return {};
  std::string stored;
  if (!c.ReadRecord(c.TableNumber("Ansatt"), Fp, stored) || stored.size() < sizeof(TAnsattRecord))
    return c.Lan("¦Ingen tilgang¦Access denied¦Ingen tilgang¦¦");
  // What the form shows read-only comes back as it is stored (the form's
  // defaults of an empty field included).
  bool changed = false;
  for (const TKeptField& f : kCoreFields) {
    changed = changed || std::memcmp(Record.data() + f.Offset, stored.data() + f.Offset, f.Size) != 0;
    std::memcpy(Record.data() + f.Offset, stored.data() + f.Offset, f.Size);
  }
  if (changed)
    c.Log("employee " + std::to_string(Fp) + ": the core fields of the user's own employee kept");
  return {};
}

}  // namespace

void RegisterEmployeeRightsHooks() {
  TRecordHooks hooks;
  hooks.BeforeStore = KeepCoreFields;
  AddRecordHooks("Ansatt", std::move(hooks));
}
