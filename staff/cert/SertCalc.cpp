/*
 * Turns one chart line into bars by its kind and dates, with starts in day numbers and lengths in
 * hours, so 720 is 30 days.
 */
#include "staff/cert/SertCalc.h"

#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyTime.h"

namespace {

std::string Day(std::int32_t D) { return DateText(true, true, static_cast<double>(D)); }

}  // namespace

std::vector<TSertBar> SertBars(const TSertChartLine& Line, std::int32_t Today,
                               bool DepartmentChosen, std::uint16_t Lan) {
  std::vector<TSertBar> bars;
  const std::int32_t f = Line.From, t = Line.To;
  if (Line.Kind == 'N') {
    bars.push_back({f, 720, SertLime, Day(f)});
    bars.push_back({f + 30, 854400, SertLime,
                    Line.Code + " - " + LanString(Lan, "¦UTGÅR ALDRI¦NO EXPIRY¦¦")});
    return bars;
  }
  if (Line.Kind == 'P') {
    // For f = 1000 the bar is teal up to Today 910, yellow from 911 to 1000 and red from 1001.
    std::uint32_t colour = SertTeal;
    if (f < Today)
      colour = SertRed;
    else if (f - 90 < Today)
      colour = SertYellow;
    bars.push_back({f - 90, 2160, colour,
                    Day(f) + " - " + Line.Code + " " + LanString(Lan, "¦PLANLAGT¦PLANNED¦¦")});
    return bars;
  }
  if (f <= 0) {
    // No from-date: the certificate's own row text says which one is wrong.
    bars.push_back({Today - 60, 1440, SertRed, Line.RowText + " ERROR: " + Day(f)});
    return bars;
  }
  // A short validity gets fewer bars: f = 1000 and t = 1100 give the green bar and an expiry bar
  // from day 980, but no silver one, since 1100 - 1120 is negative.
  if (f + 90 < t) bars.push_back({f, 720, SertLime, Day(f)});
  if (t - (f + 120) > 0)
    bars.push_back({f + 30, static_cast<double>(t - f - 120) * 24, SertSilver,
                    DepartmentChosen || Line.Group.empty() ? Line.Code
                                                           : Line.Group + " " + Line.Code});
  bars.push_back({t - 120, 2880, t - 120 < Today ? SertRed : SertYellow,
                  Day(t) + " " + Line.Code});
  return bars;
}
