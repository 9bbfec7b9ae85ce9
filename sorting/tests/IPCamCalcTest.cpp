// The camera's rules that need no window: the batch's progress, the
// progress and time rules of the automatic storing, the picture files'
// names, the archive description and the presets of the address box.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/lib/MyTime.h"
#include "sorting/camera/IPCamCalc.h"

namespace {

constexpr double kMinute = 1.0 / 1440;

TEST(IPCamRules, ProgressIsPositionOverMaximumInWholePercent) {
  struct Case {
    std::int32_t Max, Pos, Expected;
  };
  const Case cases[] = {
      {0, 50, 0},          // no maximum: 0
      {-5, 3, 0},
      {1000, 0, 0},
      {1000, 235, 24},     // 23.5 rounds to even
      {1000, 245, 24},     // 24.5 rounds to even
      {1000, 246, 25},
      {100, 150, 150},     // past the expected kg
      {1, 50, 1000},       // at most 1000
      {100, -20, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IPCamProgressPercent(c.Max, c.Pos), c.Expected) << c.Max << " " << c.Pos;
}

TEST(IPCamRules, TheProgressRuleSpreadsNPicturesOverTheBatch) {
  struct Case {
    std::int32_t N, P, Last;
    bool Due;
  };
  const Case cases[] = {
      {0, 90, 0, false},   // no progress rule
      {4, 23, 0, false},   // 85 / 4 = 21: the next picture after 23 %
      {4, 24, 0, true},
      {4, 47, 24, false},  // 21 + 24 + 2 = 47
      {4, 48, 24, true},
      {8, 13, 0, false},   // 85 / 8 = 10.625 -> 11
      {8, 14, 0, true},
      {10, 10, 0, false},  // 8.5 -> 8 (halves to even)
      {10, 11, 0, true},
      {1, 87, 0, false},
      {1, 88, 0, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IPCamProgressRuleDue(c.N, c.P, c.Last), c.Due) << c.N << " " << c.P << " " << c.Last;
}

TEST(IPCamRules, TheTimeRuleWantsProgressAndMoreThanMMinutes) {
  const double t0 = EncodeDateValue(2026, 12, 17) + 10.0 / 24;
  struct Case {
    std::int32_t M, P, Last;
    double Minutes;
    bool Due;
  };
  const Case cases[] = {
      {0, 50, 0, 600, false},   // no time rule
      {5, 50, 0, 4.9, false},
      {5, 50, 0, 5.1, true},
      {5, 12, 10, 600, false},  // a line standing still: no picture however long
      {5, 13, 10, 600, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IPCamTimeRuleDue(c.M, c.P, c.Last, t0, t0 + c.Minutes * kMinute), c.Due)
        << c.M << " " << c.P << " " << c.Last << " " << c.Minutes;
}

TEST(IPCamRules, FileNamesAndTheArchiveDescriptionCarryTheStamp) {
  const double at = EncodeDateValue(2026, 3, 7) + (9 * 3600 + 5 * 60 + 3 + 0.042) / 86400;
  const std::string stamp = IPCamStamp(at);
  EXPECT_EQ(stamp, "2026_03_07-09-05-03-042");
  EXPECT_EQ(IPCamSnapshotFileName(stamp), "SnapShot_2026_03_07-09-05-03-042.jpg");
  EXPECT_EQ(IPCamTmpFileName(5012, 77, stamp), "5012_77_WebCam_2026_03_07-09-05-03-042.jpg");
  EXPECT_EQ(IPCamDocDescription("AROMA", at), "AROMA 2026-03-07 09-05");
  // The sub group and its blank are cut to 31 characters, the whole to 60.
  EXPECT_EQ(IPCamDocDescription(std::string(40, 'X'), at), std::string(31, 'X') + "2026-03-07 09-05");
  EXPECT_EQ(IPCamDocDescription("ÆRØY", at), "ÆRØY 2026-03-07 09-05");
}

TEST(IPCamRules, PresetsTakeTheHostOfTheAddressInTheBox) {
  struct Case {
    std::string Url, Vivotek, Panasonic;
  };
  const Case cases[] = {
      {"https://10.0.0.7/old/path.jpg", "VIVOTEK https://10.0.0.7/cgi-bin/viewer/video.jpg",
       "PANASONIC https://10.0.0.7/SnapshotJPEG?Resolution=640x480"},
      {"http://127.0.0.1:8080/x", "VIVOTEK http://127.0.0.1:8080/cgi-bin/viewer/video.jpg",
       "PANASONIC http://127.0.0.1:8080/SnapshotJPEG?Resolution=640x480"},
      {"", "VIVOTEK https://0.0.0.0/cgi-bin/viewer/video.jpg",
       "PANASONIC https://0.0.0.0/SnapshotJPEG?Resolution=640x480"},
      {"camera-3", "VIVOTEK https://0.0.0.0/cgi-bin/viewer/video.jpg",
       "PANASONIC https://0.0.0.0/SnapshotJPEG?Resolution=640x480"},
      {"ftp://cam.local/a", "VIVOTEK https://cam.local/cgi-bin/viewer/video.jpg",
       "PANASONIC https://cam.local/SnapshotJPEG?Resolution=640x480"},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> presets = IPCamPresets(c.Url);
    ASSERT_EQ(presets.size(), 2u);
    EXPECT_EQ(presets[0], c.Vivotek) << c.Url;
    EXPECT_EQ(presets[1], c.Panasonic) << c.Url;
  }
  EXPECT_EQ(IPCamUrlHost("https://cam.local"), "cam.local");
  EXPECT_EQ(IPCamPresetUrl("VIVOTEK https://h/cgi-bin/viewer/video.jpg"),
            "https://h/cgi-bin/viewer/video.jpg");
  EXPECT_EQ(IPCamPresetUrl("https://h/x.jpg"), "https://h/x.jpg");
}

}  // namespace
