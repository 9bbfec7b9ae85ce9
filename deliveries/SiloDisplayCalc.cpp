/*
 * Turns raw contents-list lines into layer values and works out what a silo display needs from
 * them: texts, heights, mixing answers, layout lists and transfer movements. The functions keep no
 * state between calls; the mixing check also reads the current language for its messages. Values
 * parsed by SiloLayerOfLine have the form that SiloLayerText and SiloLayerHeight expect.
 * Unreadable numbers become 0 instead of stopping the work.
 */
#include "deliveries/SiloDisplayCalc.h"

#include <algorithm>
#include <cmath>

#include "foundation/entity/MyList.h"
#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"

namespace {

std::string MixText(std::string_view Text) { return LanString(CurrentLan, Text); }

std::string Cell(std::string_view Line, int Col) { return TrimText(CellOfLine(Line, Col)); }

std::int32_t IntCell(std::string_view Line, int Col) {
  std::int32_t v = 0;
  return ParseIntText(Cell(Line, Col), v) ? v : 0;
}

// Text such as "nan" or "inf" that parses to a non-finite value becomes 0 too, so sums and heights
// built on it stay finite.
double NumberCell(std::string_view Line, int Col) {
  double v = 0;
  return ParseFloatText(Cell(Line, Col), v) && std::isfinite(v) ? v : 0;
}

// Groups compare as codes: trimmed, without regard to case.
bool SameGroup(const std::string& A, const std::string& B) {
  return UpperText(TrimText(A)) == UpperText(TrimText(B));
}

}  // namespace

TSiloLayerLine SiloLayerOfLine(std::string_view Line, std::int32_t Fp) {
  TSiloLayerLine l;
  l.MovementFp = Fp;
  l.SiloFp = IntCell(Line, 0);
  l.DeliveryFp = IntCell(Line, 1);
  l.ProducerId = IntCell(Line, 2);
  l.Kg = NumberCell(Line, 6);
  l.RateIn = NumberCell(Line, 7);
  l.RateOut = NumberCell(Line, 8);
  l.MainGroup = Utf8Left(Cell(Line, 9), 30);
  l.SubGroup = Utf8Left(Cell(Line, 10), 30);
  l.ProducerName = Utf8Left(Cell(Line, 11), 60);
  l.InfoText = Cell(Line, 12);
  l.Column13 = IntCell(Line, 13);
  l.PriceGroupName = Utf8Left(Cell(Line, 14), 40);
  // Taken without the trim that the other text cells get, so blanks in the key are kept.
  l.SortKey = std::string(CellOfLine(Line, 15));
  l.Column16 = Cell(Line, 16);
  l.Column17 = Cell(Line, 17);
  return l;
}

std::string SiloLayerText(const TSiloLayerLine& Layer) {
  return Layer.Column16 + " " + Layer.ProducerName + "\n" + Layer.Column17 + " " +
         Layer.SubGroup + "\n" + Layer.PriceGroupName + "\n" + Layer.InfoText;
}

int SiloLayerHeight(double Kg, std::int32_t SiloSize, int AreaHeight) {
  int h = 1;
  if (SiloSize > 0 && std::isfinite(Kg)) {
    // 2500 kg in a silo of 10000 with an area of 400 pixels gives 100; 100 kg gives 4, raised to
    // 20 below.
    const double exact = Kg / SiloSize * AreaHeight;
    // Comparing as double before rounding keeps a huge ratio away from the conversion to int, and
    // negative kg count as 0.
    h = exact >= AreaHeight ? AreaHeight : static_cast<int>(std::lround(std::max(0.0, exact)));
  }
  h = std::max(h, 20);
  // The area limit comes after the minimum and so wins: an area of 15 pixels gives 15, not 20, and
  // a negative one gives 0.
  return std::min(h, std::max(AreaHeight, 0));
}

TSiloMix SiloCanAccept(const std::vector<TSiloLayerKind>& Layers, bool TemporaryStorage,
                       std::int32_t Producer, const std::string& MainGroup,
                       const std::string& SubGroup) {
  TSiloMix mix;
  if (Layers.empty() || TemporaryStorage) return mix;
  // Within a layer the producer is tested first, then the main group, then the sub group, so a
  // refusal takes precedence over a warning there.
  for (const TSiloLayerKind& l : Layers) {
    if (l.ProducerId != Producer) {
      mix.Allowed = false;
      mix.NoWarning = false;
      mix.Message = MixText("¦Silo må først tømmes for produsent¦Silo must first be emptied of "
                            "producer ¦¦") +
                    " " + l.ProducerName;
      return mix;
    }
    if (!SameGroup(l.MainGroup, MainGroup)) {
      mix.Allowed = false;
      mix.NoWarning = false;
      mix.Message = MainGroup + " " + MixText("¦kan ikke blandes med¦can not be mixed with¦¦") +
                    " " + l.MainGroup;
      return mix;
    }
    if (!SameGroup(l.SubGroup, SubGroup)) {
      // Allowed stays true here: a differing sub group is a warning, not a refusal.
      mix.NoWarning = false;
      mix.Message = SubGroup + " " + MixText("¦er ulik¦is different from¦¦") + " " + l.SubGroup;
      return mix;
    }
  }
  return mix;
}

std::vector<std::int32_t> SiloLayoutNumbers(std::string_view Text) {
  std::vector<std::int32_t> out;
  std::size_t start = 0;
  // With <= a trailing comma or an empty text gives one last empty field, which is skipped; start
  // then passes the size and the loop ends.
  while (start <= Text.size()) {
    std::size_t comma = Text.find(',', start);
    if (comma == std::string_view::npos) comma = Text.size();
    const std::string field = TrimText(Text.substr(start, comma - start));
    // Nine digits at most, so 999999999 is the largest value and std::stoi cannot overflow. Signs
    // are not digits, so "-5" is skipped.
    const bool digits = !field.empty() && field.size() <= 9 &&
                        std::all_of(field.begin(), field.end(),
                                    [](char c) { return c >= '0' && c <= '9'; });
    if (digits) {
      const std::int32_t n = std::stoi(field);
      if (n > 0) out.push_back(n);
    }
    start = comma + 1;
  }
  return out;
}

std::string SiloLayoutText(const std::vector<std::int32_t>& Silos) {
  std::string text;
  for (std::int32_t s : Silos) {
    const std::string field = std::to_string(s) + ",";
    // The 1 taken off is the trailing comma removed at the end: 252 characters plus "123," counts
    // as 255 and still fits.
    if (text.size() + field.size() - 1 > 255) break;
    text += field;
  }
  while (!text.empty() && text.back() == ',') text.pop_back();
  return text;
}

TSiloInnUtRecord SiloTransferCopy(const TSiloInnUtRecord& Source, std::int32_t TargetFp,
                                  const std::string& TargetName, std::int32_t Kg, double Now,
                                  const std::string& Info) {
  // Starts from a full copy, so a field added to the record later is carried over unless it is
  // reset here.
  TSiloInnUtRecord copy = Source;
  copy.Header.RecNo = 0;
  copy.Header.RecId = 0;
  copy.Header.SysId = 0;
  copy.SiloFp = TargetFp;
  copy.SiloNavn.set(TargetName);
  copy.KgInn = Kg;
  copy.KgIgjen = Kg;
  copy.DatoInn = Now;
  copy.DatoUt = 0;
  copy.Info.set(Utf8Left(Info, 60));
  for (double& a : copy.Belop) a = 0;
  return copy;
}

std::int32_t SiloTransferRest(std::int32_t Total, std::int32_t Kg) {
  // The 64-bit difference cannot overflow when Kg is negative. 500 less 700 gives 0.
  const std::int64_t rest = static_cast<std::int64_t>(Total) - Kg;
  return rest > 0 ? static_cast<std::int32_t>(std::min<std::int64_t>(rest, INT32_MAX)) : 0;
}
