#pragma once
// The bars of one certificate on the certificate chart, worked out from the
// chart line's kind letter, from-day and to-day: what the chart draws, in
// day numbers and hours, without a screen (tested as a table of cases).

#include <cstdint>
#include <string>
#include <vector>

// Bar colours as the week chart takes them (0x00BBGGRR).
inline constexpr std::uint32_t SertLime = 0x0000FF00;
inline constexpr std::uint32_t SertSilver = 0x00C0C0C0;
inline constexpr std::uint32_t SertYellow = 0x0000FFFF;
inline constexpr std::uint32_t SertRed = 0x000000FF;
inline constexpr std::uint32_t SertTeal = 0x00808000;

struct TSertBar {
  std::int32_t Day = 0;   // start day
  double Hours = 0;       // length
  std::uint32_t Colour = 0;
  std::string Comment;
  bool operator==(const TSertBar&) const = default;
};

// One chart line as the bars need it.
struct TSertChartLine {
  std::string RowText;    // the row's label
  std::string Code;       // the course code
  std::string Group;      // the group text (the holder's department)
  std::int32_t From = 0;  // F: valid from (the planned day of a planned course)
  std::int32_t To = 0;    // T: valid to
  char Kind = 'G';        // 'N' never expires, 'P' planned, other: with a validity
};

// The bars of Line on Today, in the language Lan: DepartmentChosen leaves
// the group text off the silver bar.
std::vector<TSertBar> SertBars(const TSertChartLine& Line, std::int32_t Today,
                               bool DepartmentChosen, std::uint16_t Lan);
