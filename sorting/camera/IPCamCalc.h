#pragma once
// The rules of the camera at the grading line that need no window: the
// batch's progress in percent, when a picture is stored automatically
// (spread over the batch and in time), the names of the picture files and
// the description of a picture filed in the archive, and the camera presets
// of the address box. Qt-free.

#include <cstdint>
#include <string>
#include <vector>

// The batch's progress: Position / Maximum × 100 to the nearest whole
// number (halves to even), 0 when Maximum is not above 0, never below 0 and
// at most 1000.
std::int32_t IPCamProgressPercent(std::int32_t Maximum, std::int32_t Position);

// The progress between two pictures when a delivery wants at least N: the
// span from 5 % to 90 % of the batch (85) / N to the nearest whole number
// (halves to even); 0 for N not above 0.
std::int32_t IPCamProgressStep(std::int32_t N);

// The progress rule: N above 0 and P > step(N) + the progress of the last
// stored picture + 2.
bool IPCamProgressRuleDue(std::int32_t N, std::int32_t P, std::int32_t LastProgress);

// The time rule: M minutes above 0, P > the progress of the last stored
// picture + 2, and more than M minutes between LastTime and Now (date-time
// values).
bool IPCamTimeRuleDue(std::int32_t M, std::int32_t P, std::int32_t LastProgress, double LastTime,
                      double Now);

// The stamp of a picture file: year, month and day joined by "_", "-", then
// hours, minutes, seconds and milliseconds joined by "-"
// ("2026_12_17-09-05-03-042").
std::string IPCamStamp(double Now);

// "SnapShot_" + stamp + ".jpg": the file of a picture stored against the
// delivery.
std::string IPCamSnapshotFileName(const std::string& Stamp);
// Delivery number + "_" + member number + "_WebCam_" + stamp + ".jpg": the
// file of "Ta bilde til tmp katalog".
std::string IPCamTmpFileName(std::int32_t DeliveryNr, std::int32_t MemberNr,
                             const std::string& Stamp);

// The description of a filed picture: the delivery's sub group and a blank
// (cut to 31 characters), then "yyyy-mm-dd hh-nn" of Now; the whole cut to
// 60 characters.
std::string IPCamDocDescription(const std::string& SubGroup, double Now);

// The host of the address in the box: the text after "//" up to the next
// "/"; "0.0.0.0" when there is none.
std::string IPCamUrlHost(const std::string& Url);

// The two presets of the address box for the address it holds: the make, a
// blank and the address with the host of Url ("VIVOTEK https://H/cgi-bin/
// viewer/video.jpg", "PANASONIC https://H/SnapshotJPEG?Resolution=640x480").
// The scheme is that of Url when it is http or https, else https, since
// the camera's credentials go over plain http only to this machine.
std::vector<std::string> IPCamPresets(const std::string& Url);

// The address of a chosen preset entry: the text after its first blank
// (the entry itself when it has none).
std::string IPCamPresetUrl(const std::string& Entry);
