// The XML export of pallets with their lines.

#include <string>

#include "foundation/lib/Clock.h"
#include "foundation/lib/MyHeader.h"
#include "foundation/lib/MyTime.h"
#include "foundation/lib/MyXml.h"
#include "foundation/lib/MyString.h"
#include "pallets/MyPalle.h"

// Writes a backup header and then, for each pallet, its own group of tags followed by a group for
// its lines. Both counts are zeroed first, and the result is true when at least one pallet element
// was written.
bool TdBPalle::ExportPalletsXml(const std::vector<std::int32_t>& PalleFps,
                                std::int32_t& PalletCount, std::string& FileName,
                                std::int32_t& LineCount) {
  PalletCount = 0;
  LineCount = 0;
  if (StrIsBlank(FileName)) FileName = "TMP\\PALLE_EXPORT.XML";
  TXMLDiskWriter w(FileName, true);
  // The caller gets back the name the writer reports, which matters when the name came in blank.
  FileName = w.GetFileName();
  w.WriteTag("BACKUP");
  w.WriteTag("BACKUPINFO");
  w.WriteElement("COMPANY", VersionInfo.CustomerText);
  w.WriteElement("PROGRAM", VersionInfo.ProgramName);
  w.WriteElement("VERSION", VersionInfo.VersionText);
  w.WriteElement("USER", CurrentUser.Code.get());
  w.WriteElement("DATE", DateTimeText(false, NowDateTime()));
  w.WriteElement("BACKUPTYPE", "PALLE DATA");
  w.WriteIntElement("BACKUP_TYPE", 5);
  w.WriteCardinalElement("SYSTEM_ID", SystemId);
  w.WriteTag("/BACKUPINFO");
  w.WriteNewLine();

  const std::string e = XmlName.empty() ? TableName : XmlName;
  for (const std::int32_t fp : PalleFps) {
    // Numbers not above 0 are passed over and not counted: 12, 0, 15 gives a count of 2.
    if (fp <= 0) continue;
    std::string xml;
    w.WriteTag(e + "S");
    w.WriteTag(e);
    if (GetRecordXml(fp, xml)) w.AddLine(xml);
    w.WriteTag("/" + e);
    w.WriteTag("/" + e + "S");
    ++PalletCount;
    if (!dBPalleItem) continue;
    const std::vector<std::int32_t> lines = dBPalleItem->LinesOfPallet(fp);
    // A pallet without lines gets no line group at all.
    if (lines.empty()) continue;
    const std::string l =
        dBPalleItem->XmlName.empty() ? dBPalleItem->TableName : dBPalleItem->XmlName;
    w.WriteTag(l + "S");
    for (const std::int32_t lineFp : lines) {
      std::string lineXml;
      // A line whose XML can't be made leaves no tags and isn't counted.
      if (!dBPalleItem->GetRecordXml(lineFp, lineXml)) continue;
      w.WriteTag(l);
      w.AddLine(lineXml);
      w.WriteTag("/" + l);
      ++LineCount;
    }
    w.WriteTag("/" + l + "S");
  }
  w.WriteTag("/BACKUP");
  return PalletCount > 0;
}
