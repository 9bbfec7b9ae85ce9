/*
 * Converts between filter texts and the values behind them, and builds the text line and file name
 * of the accounting export. The functions keep no state; the parsing ones answer unusable input
 * with 0 or by leaving the part out, not with an error. The project part that EmployeeListFilter
 * writes has the form that ProjectFpOfFilter reads.
 */
#include "staff/employees/EmployeeOverviewCalc.h"

#include <algorithm>

#include "foundation/lib/Accounting.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyFile.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "records/staff/AnsattRecord.h"

std::int32_t ProjectFpOfFilter(const std::string& ProjectField) {
  const std::size_t at = ProjectField.find("Prosjekt:");
  if (at == std::string::npos) return 0;
  std::string inner = ProjectField.substr(at + 9);
  // A missing ')' or ',' leaves the text whole, since find then gives npos. "(Prosjekt:fp=77,x=1)"
  // is cut to "fp=77,x=1" and then to "fp=77"; the key before '=' is not checked.
  inner = inner.substr(0, inner.find(')'));
  inner = inner.substr(0, inner.find(','));
  const std::size_t eq = inner.find('=');
  if (eq == std::string::npos) return 0;
  std::int32_t fp = 0;
  return ParseIntText(TrimText(inner.substr(eq + 1)), fp) && fp > 0 ? fp : 0;
}

std::string EmployeeListFilter(std::int32_t ProjectFp, const std::string& Department,
                               const std::string& Area) {
  std::string project;
  if (ProjectFp > 0) project = "(Prosjekt:fp=" + std::to_string(ProjectFp) + ")";
  // Both bars are written even when a part is empty, so the fields keep their places: 77, "A" and
  // no area give "(Prosjekt:fp=77)|A|".
  return project + "|" + Utf8Left(TrimText(Department), 30) + "|" +
         Utf8Left(TrimText(Area), 30);
}

std::vector<std::string> BarSeparatedFields(const std::string& Text, std::size_t Count) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = Text.find('|', start);
    out.push_back(Text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  // Pads with empty fields so that a caller may index up to Count - 1; surplus fields are kept.
  // "a|" with Count 3 gives "a" and two empty ones.
  if (out.size() < Count) out.resize(Count);
  return out;
}

std::string EmployeeAccountingLine(const TAnsattRecord& Employee) {
  const TAnsattRecord& a = Employee;
  std::string line1, line2, postCode, place, country;
  SplitPostalAddress(a.LocalAdresse.get(), line1, line2, postCode, place, country);
  const std::string address = JoinTwo(TrimText(line1), ", ", TrimText(line2));
  // A field is known only by its position, so the constants and empty fields must stay to hold the
  // others in place.
  const std::vector<std::string> fields = {
      "20",
      std::to_string(a.AnsattNr),
      AccTextField(TrimText(a.ForNavn.get()) + " " + TrimText(a.EtterNavn.get())),
      AccTextField(address),
      AccTextField(postCode),
      AccTextField(place),
      AccTextField(a.Mobil.get()),
      AccDateText(a.AnsattFra),
      AccDateText(a.AnsattTil),
      "", "", "", "", "",
      AccTextField(a.Stilling.get()),
      "0",
      "0",
      "",
      AccTextField(a.BankKonto.get()),
      "",
  };
  std::string out;
  for (const std::string& f : fields) out += f + ",";
  return out;
}

std::string EmployeeAccountingFileName() {
  return "Ansatte_" + FileStampText(false, false) + ".csv";
}

std::vector<std::int32_t> NumbersOfCommaText(const std::string& Text) {
  std::vector<std::int32_t> out;
  std::size_t at = 0;
  while (at < Text.size()) {
    const std::size_t comma = Text.find(',', at);
    std::int32_t n = 0;
    const std::string part =
        TrimText(Text.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
    // "12,0,7," gives 12 and 7: zero, negative and unreadable parts are dropped, while order and
    // duplicates are kept.
    if (ParseIntText(part, n) && n > 0) out.push_back(n);
    if (comma == std::string::npos) break;
    at = comma + 1;
  }
  return out;
}
