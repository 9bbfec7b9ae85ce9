// The stand-in server's line of one stored quality test as the test
// overview (list 1002) shows it: the line a save returns and the one-line
// request, so that an overview that changes a test (its packing house)
// shows the test as saved in the overview's own columns.
//
// Columns: date, delivery number, member number, producer, test type,
// title, error units (column 6), percentage, kg in the sample, packing
// house. A deleted test has no line.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyTime.h"
#include "records/sorting/ProveRecord.h"
#include "standin/FunctionRegistry.h"
#include "standin/RecordHeader.h"
#include "standin/RecordHooks.h"

namespace standin_quality_tests {

// The overview's view number (its first and only view).
constexpr std::int32_t kProveOverviewViewNo = 1;

std::string ProveOverviewLine(const TProveRecord& t) {
  const std::vector<std::string> cells = {
      t.DatoProve > 0 ? DateText(true, true, t.DatoProve) : std::string(),
      std::to_string(t.LeveringNr),
      std::to_string(t.MedlemNr),
      TrimText(t.Medlem.get()),
      TrimText(t.TestGruppe.get()),
      TrimText(t.Tittel.get()),
      FloatText(1, t.Sum),
      FloatText(1, t.PrSum),
      FloatText(1, t.KgTot),
      TrimText(t.PakkeriNavn.get())};
  std::string line;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (i > 0) line += '\r';
    line += cells[i];
  }
  return line;
}

bool ProveViewLine(TFunctionContext&, std::int32_t ViewNo, std::int32_t, std::string_view Record,
                   std::string& Line) {
  if (ViewNo != kProveOverviewViewNo) return false;
  Line = IsActiveRecord(Record) ? ProveOverviewLine(RecordAs<TProveRecord>(Record)) : std::string();
  return true;
}

}  // namespace standin_quality_tests

void RegisterQualityTestFunctions() {
  RegisterViewLineHook("Prove", standin_quality_tests::ProveViewLine);
}
