/*
 * Moves the settings of a grading line and its scales between memory and the keys of a TIniFile.
 * Name length, closing backslash and scale number are put right both when reading and when
 * writing, so a value changed in memory is stored in the same form. The scale inputs travel as the
 * seven-digit text that ParseScaleInput and ScaleInputDigits share.
 */
#include "sorting/queue/GradingLineSettings.h"

#include "foundation/lib/ConfigFiles.h"

namespace {

std::string Key(const char* Name, int i) { return std::string(Name) + std::to_string(i); }

// The first N characters of a UTF-8 text.
std::string FirstChars(const std::string& s, std::size_t n) {
  std::size_t chars = 0, i = 0;
  while (i < s.size() && chars < n) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte tells how many bytes the character takes: 0x41 one, 0xC3 two, 0xE2 three, 0xF0
    // four. Stepping by whole characters keeps the cut from splitting a letter. A text that breaks
    // off inside a character can push i past the end, hence the min below.
    i += c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    ++chars;
  }
  return s.substr(0, std::min(i, s.size()));
}

}  // namespace

std::string WithTrailingBackslash(std::string Folder) {
  // An empty folder stays empty: a lone backslash would point to the root folder and make
  // LabelSystemActive true.
  if (!Folder.empty() && Folder.back() != '\\' && Folder.back() != '/') Folder += '\\';
  return Folder;
}

bool TGradingLineSettings::LabelSystemActive() const {
  return CamelonPathInn.find_first_not_of(" \t") != std::string::npos;
}

void TGradingLineSettings::Read(const TIniFile& Ini) {
  MachineQueueName = FirstChars(Ini.GetStr("MachineQueueName", ""), 30);
  SiloFp = Ini.GetInt("SiloFp", 0);
  CamelonPathInn = WithTrailingBackslash(Ini.GetStr("CamelonPathInn", ""));
  CamelonPathUt = WithTrailingBackslash(Ini.GetStr("CamelonPathUt", ""));
  WeightFromCount = Ini.GetBool("WeightFromCount", true);
  KgInScale = ValidKgInScale(Ini.GetInt("Vekt_Inn_Nr", 0));
  for (int i = 1; i <= GradingLabelPrinters; ++i) Printers[i - 1] = Ini.GetStr(Key("Printer", i), "");
  PrinterName = Ini.GetStr("PrinterName", "");
  AutoBookOut = Ini.GetBool("AutoBookOut", false);
}

// Leaves out PrinterName and AutoBookOut, although Read loads them; a change to those is stored
// through WriteLabelWindowKeys.
void TGradingLineSettings::Write(TIniFile& Ini) const {
  Ini.PutStr("MachineQueueName", FirstChars(MachineQueueName, 30));
  Ini.PutInt("SiloFp", SiloFp);
  Ini.PutStr("CamelonPathInn", WithTrailingBackslash(CamelonPathInn));
  Ini.PutStr("CamelonPathUt", WithTrailingBackslash(CamelonPathUt));
  Ini.PutBool("WeightFromCount", WeightFromCount);
  for (int i = 1; i <= GradingLabelPrinters; ++i) Ini.PutStr(Key("Printer", i), Printers[i - 1]);
  Ini.PutInt("Vekt_Inn_Nr", ValidKgInScale(KgInScale));
}

void TGradingLineSettings::WriteLabelWindowKeys(TIniFile& Ini) const {
  Ini.PutStr("PrinterName", PrinterName);
  Ini.PutBool("AutoBookOut", AutoBookOut);
}

TGradingScaleSettings::TGradingScaleSettings() {
  // The same port names as the fallback in Read, so change both together.
  for (int i = 1; i <= GradingScaleCount; ++i) Scales[i - 1].Port = "COM" + std::to_string(i);
}

void TGradingScaleSettings::Read(const TIniFile& Ini) {
  for (int i = 1; i <= GradingScaleCount; ++i) {
    TGradingScaleSetting& s = Scales[i - 1];
    s.Port = Ini.GetStr(Key("Port", i), "COM" + std::to_string(i));
    s.Baud = Ini.GetInt(Key("Baud", i), 2400);
    s.Bits = Ini.GetInt(Key("Bits", i), 8);
    s.Parity = Ini.GetStr(Key("Parity", i), "NONE");
    // Besk, Type and SEG_A2_H14_PortNr are the keys of Description, Protocol and Address. Read and
    // Write must use the same names, or stored values fall back to the defaults.
    s.Description = Ini.GetStr(Key("Besk", i), "");
    s.Enabled = Ini.GetBool(Key("Enabled", i), false);
    s.Protocol = Ini.GetInt(Key("Type", i), 0);
    s.Address = Ini.GetInt(Key("SEG_A2_H14_PortNr", i), 248);
  }
  // A missing key gives seven zeros, which parse to an input with all parts off.
  for (int j = 1; j <= GradingScaleInputs; ++j)
    Inputs[j - 1] = ParseScaleInput(Ini.GetStr(Key("VektInput", j), "0000000"));
}

void TGradingScaleSettings::Write(TIniFile& Ini) const {
  for (int i = 1; i <= GradingScaleCount; ++i) {
    const TGradingScaleSetting& s = Scales[i - 1];
    Ini.PutStr(Key("Port", i), s.Port);
    Ini.PutInt(Key("Baud", i), s.Baud);
    Ini.PutInt(Key("Bits", i), s.Bits);
    Ini.PutStr(Key("Parity", i), s.Parity);
    Ini.PutStr(Key("Besk", i), s.Description);
    Ini.PutBool(Key("Enabled", i), s.Enabled);
    Ini.PutInt(Key("Type", i), s.Protocol);
    Ini.PutInt(Key("SEG_A2_H14_PortNr", i), s.Address);
  }
  // A 1 with D 5 is stored as "1000500".
  for (int j = 1; j <= GradingScaleInputs; ++j)
    Ini.PutStr(Key("VektInput", j), ScaleInputDigits(Inputs[j - 1]));
}
