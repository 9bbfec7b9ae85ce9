#pragma once
// The backup-header reader: the BACKUPINFO element of an XML backup file as
// labelled lines for display, one line per item ("label", TAB, value, CR LF):
// COMPANY, PROGRAM (the text of the given language), VERSION, USER, DATE,
// BACKUP_TYPE (as text, from the low seven bits), COMP_NO_FORMAT, SYSTEM_ID
// and SIZE (the file's size as a byte-size text).

#include <cstdint>
#include <string>

// The header lines of the file at Path (a local path); empty when the path
// does not contain "XML" (in any case) or the file has no BACKUPINFO element.
std::string ReadBackupHeader(std::uint16_t Lan, const std::string& Path);
