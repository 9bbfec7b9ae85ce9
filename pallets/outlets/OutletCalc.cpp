/*
 * Turns outlet kg into crate counts and group names into a file name, with functions that keep no
 * state; OutletCratesOwed repeats the test of OutletCountsCrate, so polling and closing a batch
 * agree on when a crate counts.
 */
#include "pallets/outlets/OutletCalc.h"

#include <algorithm>

#include "foundation/lib/MyString.h"

double OutletPositionKg(const TGradingStatus& Status, const TOutletChoice& Outlets) {
  double sum = 0;
  // Looping over the exits rather than the choices makes an exit chosen twice add once, and lets
  // choice 0 match nothing.
  for (int j = 1; j <= GradingStatusExits; ++j) {
    const double kg = Status.Utgang[j - 1].Kg;
    if (!(kg > OutletMinKg)) continue;
    if (std::find(Outlets.begin(), Outlets.end(), j) != Outlets.end()) sum += kg;
  }
  return sum;
}

bool OutletCountsCrate(double Kg, double KgTalt, double KgPrEnhet) {
  return KgPrEnhet > 0 && Kg > PositionMinKg && Kg - KgTalt > KgPrEnhet;
}

// With 10 kg per crate and none counted, 35 kg owe 3 crates but 30 kg only 2, as the remainder
// must exceed 10.
std::int32_t OutletCratesOwed(double Kg, double KgTalt, double KgPrEnhet) {
  if (!(KgPrEnhet > 0)) return 0;
  std::int32_t owed = 0;
  // Twenty-six outlets of a batch never hold a million crates; the bound
  // keeps a broken reply from spinning.
  while (owed < 1000000 && OutletCountsCrate(Kg, KgTalt, KgPrEnhet)) {
    ++owed;
    KgTalt += KgPrEnhet;
  }
  return owed;
}

namespace {

std::string OutletPlainPart(const std::string& Text) {
  std::string out = TrimText(Text);
  for (char& c : out) {
    // Unsigned, so that UTF-8 bytes from 128 up are not taken for control characters.
    const auto u = static_cast<unsigned char>(c);
    if (u < 32 || c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' || c == '"' ||
        c == '<' || c == '>' || c == '|')
      c = '_';
  }
  if (!out.empty() && out[0] == '.') out[0] = '_';
  return out;
}

}  // namespace

std::string OutletPlanFileName(const std::string& MainGroup, const std::string& SubGroup) {
  if (StrIsBlank(MainGroup) || StrIsBlank(SubGroup)) return {};
  return "SortToPalle_" + OutletPlainPart(MainGroup) + "-" + OutletPlainPart(SubGroup);
}
