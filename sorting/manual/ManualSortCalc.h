#pragma once
// The rules of grading by hand that need no screen: the file below
// "SORTCONFIG\" that remembers which price group stands on which exit row
// for a main group and sub group, and which lines of the server's
// price-group list go onto the rows.
//
// Qt-free.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The exit rows of a manual sorting.
inline constexpr int ManualSortRows = 26;

// The price group's record number of each exit row 1-26 (0: none).
using TManualPriceGroupRows = std::array<std::int32_t, ManualSortRows>;

// "SORTCONFIG\PrisGrupper_" + main group + "-" + sub group + ".CFG"; empty
// when either group is blank or would not give one plain file name inside
// the folder (a separator, a drive colon, a control character or a leading
// dot).
std::string ManualPriceGroupFileName(std::string_view MainGroup, std::string_view SubGroup);

// The file's text taken apart at each ",": field j (0-25) belongs to row
// j + 1; a field that is not a whole number above 0 leaves its row at 0.
// Text beyond the 26th field is ignored.
TManualPriceGroupRows ParseManualPriceGroupFile(std::string_view Text);

// Each row's record number followed by ",", rows 1-26.
std::string ManualPriceGroupFileText(const TManualPriceGroupRows& Rows);

// One line of the server's price-group list as the manual sorting reads it.
struct TManualPriceGroupLine {
  std::int32_t Fp = 0;
  std::string Name;        // first column
  std::int32_t Klasse = 0; // second column
  double Fourth = 0;       // fourth column
};

// The lines that may stand on the rows: the list sorted by its first
// column (letter case ignored, equal names keep their order), the lines
// whose fourth column is below 0.001, at most 26.
std::vector<TManualPriceGroupLine> ManualRowGroups(std::vector<TManualPriceGroupLine> Lines);

// The delivery record numbers the delivery overview hands on: numbers above
// 0 separated by ","; any other field is left out.
std::vector<std::int32_t> ManualSortDeliveryFps(std::string_view Text);
