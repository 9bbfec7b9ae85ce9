/*
 * Turns the settings text into five item groups and back, decides who may change an application,
 * works out the purchase block of a record, and writes and matches the fields chosen for an
 * application. The functions keep no state between calls: each works from its arguments alone.
 * GvPurchaseYearSum() reads the block that GvComputePurchases() fills, so the latter must have run
 * on the record first.
 */
#include "fields/grenvakta/GrenvaktaCalc.h"

#include <cstring>

#include "foundation/lib/Codepage.h"
#include "foundation/lib/ConfigFiles.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/TextFields.h"

namespace {

constexpr std::size_t kGroupChars = 30;
constexpr std::size_t kTitleChars = 20;
constexpr int kFinishLevel = 8;

// The keys are numbered from 1 while the groups are indexed from 0: GroupKey("Tittel", 3) is
// "Tittel3" and belongs to Groups[2].
std::string GroupKey(const char* Name, int K) { return std::string(Name) + std::to_string(K); }

}  // namespace

TGrenvaktaSettings GrenvaktaSettingsOf(const std::string& Text) {
  TGrenvaktaSettings s;
  const TIniFile ini = TIniFile::CreateFromText(Text);
  std::string value;
  // A year that is no whole number gives the default.
  std::int64_t year = 0;
  // Comparing with KeepIntChars() refuses text that holds anything besides the number. The year
  // must also lie between 1 and 9999, which makes the cast below lossless; otherwise StartYear
  // keeps 2008.
  if (ini.ReadValue("YEAR", value) && ParseInt64Text(TrimText(value), year) &&
      KeepIntChars(TrimText(value)) == TrimText(value) && year > 0 && year < 10000)
    s.StartYear = static_cast<std::int32_t>(year);
  for (int k = 1; k <= 5; ++k) {
    TGrenvaktaGroup& g = s.Groups[k - 1];
    if (ini.ReadValue(GroupKey("HovedGruppe", k), value)) g.MainGroup = value;
    if (ini.ReadValue(GroupKey("UnderGruppe", k), value)) g.SubGroup = value;
    if (ini.ReadValue(GroupKey("Tittel", k), value)) g.Title = value;
    g.MainGroup = Utf8Left(g.MainGroup, kGroupChars);
    g.SubGroup = Utf8Left(g.SubGroup, kGroupChars);
    g.Title = Utf8Left(g.Title, kTitleChars);
  }
  return s;
}

// Uses the same keys and the same cuts as GrenvaktaSettingsOf(), so the two must be changed
// together.
std::string GrenvaktaSettingsText(const TGrenvaktaSettings& Settings) {
  std::vector<std::string> lines;
  lines.push_back("YEAR=" + std::to_string(Settings.StartYear));
  for (int k = 1; k <= 5; ++k) {
    const TGrenvaktaGroup& g = Settings.Groups[k - 1];
    lines.push_back(GroupKey("HovedGruppe", k) + "=" + Utf8Left(g.MainGroup, kGroupChars));
    lines.push_back(GroupKey("UnderGruppe", k) + "=" + Utf8Left(g.SubGroup, kGroupChars));
    lines.push_back(GroupKey("Tittel", k) + "=" + Utf8Left(g.Title, kTitleChars));
  }
  return JoinTextLines(lines);
}

// A finished application is locked for everybody, but one being processed only for a producer, so
// that staff can go on working with it.
bool GvApplicationLocked(const TGrenvaktaRecord& R, int K, const TGvViewer& Viewer) {
  if (GvApplication(R, K).Ferdig != 0) return true;
  return Viewer.Producer && GvBeingProcessed(R, K) != 0;
}

// A member's login is refused whatever its level and rights; for others level 8 is enough and
// higher levels pass too.
bool GvMayChangeFinished(const TGvViewer& Viewer) {
  return !Viewer.MemberLogin && Viewer.HasRight21 && Viewer.Level >= kFinishLevel;
}

void GvComputePurchases(const TGvPurchaseInput& In, TGrenvaktaRecord& R) {
  double own[6] = {}, all[6] = {};
  for (int g = 0; g < 6; ++g) {
    for (int y = 0; y < GvYears; ++y) own[g] += In.Own[g][y];
    // Already a total over the five years, unlike Own, which is summed here.
    all[g] = In.All[g];
  }
  double ownOthers = own[5], allOthers = all[5];
  for (int g = 0; g < 5; ++g) {
    ownOthers -= own[g];
    allOthers -= all[g];
  }
  for (int g = 0; g < 5; ++g) {
    double* row = R.Innkjop[g];
    for (int y = 0; y < GvYears; ++y) row[y] = In.Own[g][y];
    // The five-year total per year and per unit of area: 3000 over an area of 20 gives 3000 / 5 /
    // 20 = 30.
    row[GvOwnAverage] = In.OwnArea > 0 ? own[g] / 5 / In.OwnArea : 0;
    row[GvAllAverage] = In.AllArea > 0 ? all[g] / 5 / In.AllArea : 0;
  }
  double* others = R.Innkjop[GvPurchaseOthers];
  for (int y = 0; y < GvYears; ++y) {
    // The all-items amount less the five groups: 1000 in all with 150 in each group leaves 250.
    double v = In.Own[5][y];
    for (int g = 0; g < 5; ++g) v -= In.Own[g][y];
    others[y] = v;
  }
  others[GvOwnAverage] = In.OwnArea > 0 ? ownOthers / In.OwnArea / 5 : 0;
  others[GvAllAverage] = In.AllArea > 0 ? allOthers / In.AllArea / 5 : 0;
}

double GvPurchaseYearSum(const TGrenvaktaRecord& R, int Y) {
  // Besides guarding the index, this keeps the two average columns out of the sum.
  if (Y < 0 || Y >= GvYears) return 0;
  double sum = 0;
  for (int g = 0; g < GvPurchaseGroups; ++g) {
    double v = 0;
    std::memcpy(&v, &R.Innkjop[g][Y], sizeof v);
    sum += v;
  }
  return sum;
}

// A number cell that cannot be read as a whole number is written as 0, so the line keeps its form.
std::string GvFieldLine(const std::string& Cell0, const std::string& Cell3,
                        const std::string& Cell6, double Area) {
  std::int32_t number = 0;
  if (!ParseIntText(TrimText(Cell6), number)) number = 0;
  return std::to_string(number) + " " + Utf8Left(Cell3, 30) + " (" + FloatText(1, Area) + " da) " +
         Cell0 + "\r\n";
}

bool GvFieldChosen(const std::string& FpText, std::int32_t Fp) {
  if (Fp <= 0) return false;
  for (const std::string& part : SeparatedFields(FpText, ',')) {
    std::int32_t v = 0;
    // Whole numbers are compared, so 4 does not match "40". The empty part after the last comma in
    // "12,40," is passed over.
    if (!TrimText(part).empty() && ParseIntText(TrimText(part), v) && v == Fp) return true;
  }
  return false;
}
