#pragma once
// The settings of a grading line on the workstation that runs it: the line
// settings file "CONFIG\EllipsCamelon.cfg" (the machine, the label system's
// folders and printers, how kg are taken, the scale for the kg going in) and
// the scale settings file "CONFIG\VektSortering.cfg" (six serial scales and
// the four scale inputs of exit rows 23-26). Both are key=value files; the
// machine forms keep their own keys in the line settings file beside these.
//
// Qt-free.

#include <array>
#include <cstdint>
#include <string>

#include "sorting/queue/ExitCalc.h"

class TIniFile;

inline constexpr const char* GradingLineSettingsFile = "CONFIG\\EllipsCamelon.cfg";
inline constexpr const char* GradingScaleSettingsFile = "CONFIG\\VektSortering.cfg";
inline constexpr int GradingLabelPrinters = 14;

// A folder kept with a trailing "\" (a blank folder stays blank).
std::string WithTrailingBackslash(std::string Folder);

struct TGradingLineSettings {
  std::string MachineQueueName;  // 30 characters
  std::int32_t SiloFp = 0;
  std::string CamelonPathInn;    // with a trailing "\" when not blank
  std::string CamelonPathUt;
  bool WeightFromCount = true;
  std::int32_t KgInScale = 0;    // 0-6
  std::array<std::string, GradingLabelPrinters> Printers;
  std::string PrinterName;
  bool AutoBookOut = false;

  // The label system is active when its input folder is not blank.
  bool LabelSystemActive() const;

  // Reads the keys of the line (defaults for missing ones); a scale number
  // the choice cannot take becomes 0.
  void Read(const TIniFile& Ini);
  // Writes the keys the setup page stores (the machine's own keys are the
  // machine form's); PrinterName and AutoBookOut belong to the batch-label
  // window and are written by WriteLabelWindowKeys.
  void Write(TIniFile& Ini) const;
  void WriteLabelWindowKeys(TIniFile& Ini) const;
};

struct TGradingScaleSetting {
  std::string Port;           // "COM" + i
  std::int32_t Baud = 2400;
  std::int32_t Bits = 8;
  std::string Parity = "NONE";
  std::string Description;
  bool Enabled = false;
  std::int32_t Protocol = 0;  // 0: recognised from the lines received
  std::int32_t Address = 248;
};

struct TGradingScaleSettings {
  std::array<TGradingScaleSetting, GradingScaleCount> Scales;
  std::array<TScaleInput, GradingScaleInputs> Inputs;

  TGradingScaleSettings();
  void Read(const TIniFile& Ini);
  void Write(TIniFile& Ini) const;
};
