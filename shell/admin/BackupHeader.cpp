/*
 * Cuts the BACKUPINFO section out of the file once and looks up each tag inside that text, so a
 * tag of the same name elsewhere in the file is not picked up. SIZE comes from the file itself.
 */
#include "shell/admin/BackupHeader.h"

#include "foundation/lib/MyFile.h"
#include "foundation/lib/MyLan.h"
#include "foundation/lib/MyString.h"
#include "foundation/lib/MyXml.h"
#include "ui/forms/udBForm.h"

std::string ReadBackupHeader(std::uint16_t Lan, const std::string& Path) {
  if (UpperText(Path).find("XML") == std::string::npos) return {};
  const TXMLReader reader(Path);
  std::int32_t pos = 1;
  std::string info;
  if (!reader.GetSection(pos, "BACKUPINFO", info)) return {};
  auto line = [](const std::string& Label, const std::string& Value) {
    return Label + "\t" + Value + "\r\n";
  };
  auto value = [&](const char* Tag) { return reader.ReadStr(Tag, "", info); };
  std::string text;
  text += line("COMPANY:", value("COMPANY"));
  text += line("PROGRAM:", LanString(Lan, value("PROGRAM")));
  text += line("VERSION:", value("VERSION"));
  text += line("USER:", value("USER"));
  text += line("DATE:", value("DATE"));
  std::string kind;
  const bool hasKind = reader.FindValue(info, "BACKUP_TYPE", kind);
  const std::int32_t kindNo = reader.GetInt("BACKUP_TYPE", 0, info);
  // GetInt gives 0 both for a stored 0 and for a missing tag; hasKind tells them apart. The mask
  // drops bit 7: 130 becomes 2.
  text += line("BACKUP_TYPE:", BackupKindText(kindNo & 0x7F, !hasKind));
  text += line("COMP_NO_FORMAT:", value("COMP_NO_FORMAT"));
  text += line("SYSTEM_ID:", value("SYSTEM_ID"));
  text += line("SIZE:", FileSizeText(Path));
  return text;
}
