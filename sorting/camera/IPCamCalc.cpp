/*
 * Works out when the grading line's camera should store a picture, and builds the file names,
 * descriptions and addresses that go with it. The batch position becomes a percentage, which the
 * progress rule and the time rule compare with the percentage at the last stored picture. The
 * functions keep no state, so the caller holds the last progress and time and passes them in.
 */
#include "sorting/camera/IPCamCalc.h"

#include <cmath>
#include <cstdio>

#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyTime.h"

namespace {

// Halves to even, as the line's other whole numbers derived from figures.
std::int32_t RoundEven(double Value) { return static_cast<std::int32_t>(std::nearbyint(Value)); }

std::string LowerAscii(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

}  // namespace

std::int32_t IPCamProgressPercent(std::int32_t Maximum, std::int32_t Position) {
  // Guards the division below, so a batch of unknown size counts as not begun.
  if (Maximum <= 0) return 0;
  // Halves go to the even neighbour: 1 of 8 is 12.5 and gives 12, while 3 of 8 is 37.5 and gives
  // 38.
  const std::int32_t p =
      RoundEven(static_cast<double>(Position) / static_cast<double>(Maximum) * 100.0);
  if (p < 0) return 0;
  // Values above 100 are kept, since a position may pass the maximum: 30 of 20 gives 150.
  return p > 1000 ? 1000 : p;
}

std::int32_t IPCamProgressStep(std::int32_t N) {
  if (N <= 0) return 0;
  // N = 4 gives 21.25, so 21; N = 10 gives 8.5, so 8. From N = 170 on the step is 0, and only the
  // margin of 2 in the rule below spaces the pictures.
  return RoundEven(85.0 / static_cast<double>(N));
}

bool IPCamProgressRuleDue(std::int32_t N, std::int32_t P, std::int32_t LastProgress) {
  // With N = 4 and the last picture at 30, P must pass 21 + 30 + 2 = 53, so 54 is the first value
  // that is due.
  return N > 0 && P > IPCamProgressStep(N) + LastProgress + 2;
}

bool IPCamTimeRuleDue(std::int32_t M, std::int32_t P, std::int32_t LastProgress, double LastTime,
                      double Now) {
  // Date-time values count in days and a day has 1440 minutes, so M = 30 needs more than 30/1440,
  // about 0.0208. The progress condition keeps a line at standstill from storing pictures on time
  // alone.
  return M > 0 && P > LastProgress + 2 && Now - LastTime > static_cast<double>(M) / 1440.0;
}

std::string IPCamStamp(double Now) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millis = 0;
  DecodeDateValue(Now, year, month, day);
  DecodeTimeValue(Now, hour, minute, second, millis);
  char text[48];
  std::snprintf(text, sizeof text, "%04d_%02d_%02d-%02d-%02d-%02d-%03d", year, month, day, hour,
                minute, second, millis);
  return text;
}

std::string IPCamSnapshotFileName(const std::string& Stamp) { return "SnapShot_" + Stamp + ".jpg"; }

std::string IPCamTmpFileName(std::int32_t DeliveryNr, std::int32_t MemberNr,
                             const std::string& Stamp) {
  return std::to_string(DeliveryNr) + "_" + std::to_string(MemberNr) + "_WebCam_" + Stamp + ".jpg";
}

std::string IPCamDocDescription(const std::string& SubGroup, double Now) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millis = 0;
  DecodeDateValue(Now, year, month, day);
  DecodeTimeValue(Now, hour, minute, second, millis);
  char when[40];
  std::snprintf(when, sizeof when, "%04d-%02d-%02d %02d-%02d", year, month, day, hour, minute);
  // The sub group is cut before the time is added, so a long name cannot push the time out. At
  // most 31 + 16 = 47 characters result for a four-digit year, within the limit of 60.
  return Utf8Left(Utf8Left(SubGroup + " ", 31) + when, 60);
}

std::string IPCamUrlHost(const std::string& Url) {
  const std::size_t slashes = Url.find("//");
  if (slashes == std::string::npos) return "0.0.0.0";
  const std::size_t start = slashes + 2;
  const std::size_t end = Url.find('/', start);
  const std::string host = Url.substr(start, end == std::string::npos ? std::string::npos : end - start);
  return host.empty() ? "0.0.0.0" : host;
}

std::vector<std::string> IPCamPresets(const std::string& Url) {
  std::string scheme = "https";
  const std::size_t colon = Url.find("://");
  if (colon != std::string::npos) {
    const std::string given = LowerAscii(Url.substr(0, colon));
    if (given == "http" || given == "https") scheme = given;
  }
  const std::string base = scheme + "://" + IPCamUrlHost(Url);
  return {"VIVOTEK " + base + "/cgi-bin/viewer/video.jpg",
          "PANASONIC " + base + "/SnapshotJPEG?Resolution=640x480"};
}

std::string IPCamPresetUrl(const std::string& Entry) {
  // Undoes the "make, blank, address" form of IPCamPresets; an address typed without a blank
  // passes through unchanged.
  const std::size_t blank = Entry.find(' ');
  return blank == std::string::npos ? Entry : Entry.substr(blank + 1);
}
