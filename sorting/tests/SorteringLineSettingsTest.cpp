// The line settings file and the scale settings file of a grading line:
// defaults, values read from files as a workstation keeps them, and a round
// trip through the files on disk.

#include <gtest/gtest.h>

#include "foundation/lib/ConfigFiles.h"
#include "sorting/queue/GradingLineSettings.h"
#include "testsupport/TestSupport.h"

namespace {

TEST(GradingLineSettingsFile, DefaultsWhenTheFileIsMissing) {
  testsupport::TempWorkFolder work;
  TIniFile ini(GradingLineSettingsFile);
  TGradingLineSettings line;
  // Both values differ from the defaults, so the checks below fail if Read leaves a field alone
  // when its key is missing.
  line.WeightFromCount = false;
  line.KgInScale = 3;
  line.Read(ini);
  EXPECT_EQ(line.MachineQueueName, "");
  EXPECT_TRUE(line.WeightFromCount);
  EXPECT_EQ(line.KgInScale, 0);
  EXPECT_FALSE(line.LabelSystemActive());
  EXPECT_FALSE(line.AutoBookOut);

  TIniFile scalesIni(GradingScaleSettingsFile);
  TGradingScaleSettings scales;
  scales.Read(scalesIni);
  for (int i = 1; i <= GradingScaleCount; ++i) {
    const TGradingScaleSetting& s = scales.Scales[i - 1];
    // The default port follows the scale's number, so scale 3 gets COM3; the other defaults are
    // the same for every scale.
    EXPECT_EQ(s.Port, "COM" + std::to_string(i));
    EXPECT_EQ(s.Baud, 2400);
    EXPECT_EQ(s.Bits, 8);
    EXPECT_EQ(s.Parity, "NONE");
    EXPECT_FALSE(s.Enabled);
    EXPECT_EQ(s.Protocol, 0);
    EXPECT_EQ(s.Address, 248);
  }
  for (const TScaleInput& in : scales.Inputs) EXPECT_EQ(in, TScaleInput{});
}

TEST(GradingLineSettingsFile, ValuesAsAWorkstationKeepsThem) {
  struct Case { const char* stored; int kgInScale; };
  // Scale numbers up to 6 are kept. A number outside the range, or text that is no number, gives
  // 0, which means no scale is chosen.
  const Case cases[] = {{"4", 4}, {"6", 6}, {"7", 0}, {"-1", 0}, {"x", 0}};
  for (const Case& c : cases) {
    auto ini = TIniFile::CreateFromText(
        std::string("MachineQueueName=CELOX LINJE 1 MED ET SVÆRT LANGT NAVN\r\n"
                    "SiloFp=12\r\nCamelonPathInn=D:\\Kameleon\\Inn\r\nCamelonPathUt=D:\\Kameleon\\Ut\\\r\n"
                    "WeightFromCount=false\r\nPrinter3=Zebra 3\r\nAutoBookOut=TRUE\r\nVekt_Inn_Nr=") +
        c.stored + "\r\n");
    TGradingLineSettings line;
    line.Read(ini);
    SCOPED_TRACE(c.stored);
    // The limit counts characters and not bytes: Æ takes two bytes in UTF-8, so a cut at 30 bytes
    // would end in "LA".
    EXPECT_EQ(line.MachineQueueName, "CELOX LINJE 1 MED ET SVÆRT LAN");  // 30 characters
    EXPECT_EQ(line.SiloFp, 12);
    // A closing backslash is added where it is missing; the second path already has one and does
    // not get another.
    EXPECT_EQ(line.CamelonPathInn, "D:\\Kameleon\\Inn\\");
    EXPECT_EQ(line.CamelonPathUt, "D:\\Kameleon\\Ut\\");
    EXPECT_TRUE(line.LabelSystemActive());
    // The case of the stored word does not matter: "false" and "TRUE" are both understood.
    EXPECT_FALSE(line.WeightFromCount);
    // Keys count from 1 and the array from 0, so Printer3 lands in Printers[2].
    EXPECT_EQ(line.Printers[2], "Zebra 3");
    EXPECT_TRUE(line.AutoBookOut);
    EXPECT_EQ(line.KgInScale, c.kgInScale);
  }
}

TEST(GradingLineSettingsFile, BothFilesRoundTripAndKeepTheMachinesOwnKeys) {
  testsupport::TempWorkFolder work;
  // CeloxPort is not among the line settings and must survive the write, while the old machine
  // name must be replaced.
  work.write("CONFIG/EllipsCamelon.cfg", "CeloxPort=4001\r\nMachineQueueName=OLD\r\n");
  TGradingLineSettings line;
  line.MachineQueueName = "SM1";
  line.SiloFp = 5;
  line.CamelonPathInn = "/srv/label/inn";
  line.CamelonPathUt = "";
  line.WeightFromCount = false;
  line.KgInScale = 2;
  line.Printers[13] = "Printer fjorten";
  TGradingScaleSettings scales;
  // The values follow the order of the fields: port, baud, bits, parity, description, enabled,
  // protocol, address. Each differs from its default, so a value lost on the way shows up.
  scales.Scales[0] = {"/dev/pts/7", 9600, 7, "EVEN", "Under utgang 23", true, 3, 12};
  scales.Scales[5].Enabled = true;
  // The text is three scales of one digit and two exits of two digits: 1, 2, 0, 05, 12 reads as
  // scale 1 less scale 2, exit 5 and exit 12. Zeros are empty places, so "6000000" is scale 6
  // alone.
  scales.Inputs[0] = ParseScaleInput("1200512");
  scales.Inputs[3] = ParseScaleInput("6000000");
  {
    // These two objects end with the block, so the checks below see what reached the disk and not
    // values still held in memory.
    TIniFile ini(GradingLineSettingsFile);
    line.Write(ini);
    TIniFile scalesIni(GradingScaleSettingsFile);
    scales.Write(scalesIni);
  }
  const std::string lineText = work.read("CONFIG/EllipsCamelon.cfg");
  EXPECT_NE(lineText.find("CeloxPort=4001\r\n"), std::string::npos) << lineText;
  EXPECT_NE(lineText.find("MachineQueueName=SM1\r\n"), std::string::npos);
  EXPECT_NE(lineText.find("WeightFromCount=False\r\n"), std::string::npos);
  EXPECT_NE(lineText.find("Vekt_Inn_Nr=2\r\n"), std::string::npos);
  const std::string scaleText = work.read("CONFIG/VektSortering.cfg");
  EXPECT_NE(scaleText.find("VektInput1=1200512\r\n"), std::string::npos) << scaleText;
  // An input that was never set is still written, as seven zeros, and reads back as an empty text.
  EXPECT_NE(scaleText.find("VektInput2=0000000\r\n"), std::string::npos);
  EXPECT_NE(scaleText.find("Enabled1=True\r\n"), std::string::npos);

  TIniFile ini(GradingLineSettingsFile);
  TGradingLineSettings lineBack;
  lineBack.Read(ini);
  EXPECT_EQ(lineBack.MachineQueueName, "SM1");
  EXPECT_EQ(lineBack.SiloFp, 5);
  // The backslash is added to a path with forward slashes too. An empty path stays empty and does
  // not become a lone backslash.
  EXPECT_EQ(lineBack.CamelonPathInn, "/srv/label/inn\\");
  EXPECT_EQ(lineBack.CamelonPathUt, "");
  EXPECT_FALSE(lineBack.WeightFromCount);
  EXPECT_EQ(lineBack.KgInScale, 2);
  EXPECT_EQ(lineBack.Printers[13], "Printer fjorten");
  TIniFile scalesIni(GradingScaleSettingsFile);
  TGradingScaleSettings scalesBack;
  scalesBack.Read(scalesIni);
  const TGradingScaleSetting& s1 = scalesBack.Scales[0];
  EXPECT_EQ(s1.Port, "/dev/pts/7");
  EXPECT_EQ(s1.Baud, 9600);
  EXPECT_EQ(s1.Bits, 7);
  EXPECT_EQ(s1.Parity, "EVEN");
  EXPECT_EQ(s1.Description, "Under utgang 23");
  EXPECT_TRUE(s1.Enabled);
  EXPECT_EQ(s1.Protocol, 3);
  EXPECT_EQ(s1.Address, 12);
  // Scale 6 was only switched on, and its neighbour must stay off, which would reveal a key number
  // that is one out.
  EXPECT_TRUE(scalesBack.Scales[5].Enabled);
  EXPECT_FALSE(scalesBack.Scales[4].Enabled);
  EXPECT_EQ(ScaleInputText(scalesBack.Inputs[0]), "V1-V2-C5-C12");
  EXPECT_EQ(ScaleInputText(scalesBack.Inputs[3]), "V6");
  EXPECT_EQ(ScaleInputText(scalesBack.Inputs[1]), "");
}

}  // namespace
