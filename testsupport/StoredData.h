#pragma once
// A stand-in data folder changed behind the server's back (with the server
// stopped), as a folder written by an earlier server holds it.

#include <cstdint>
#include <string>

namespace testsupport {

// Sets byte 0 (the flags) of the stored record Fp of table Table. False,
// and Error says why, when the folder's database refused or holds no such
// record.
bool SetStoredRecordFlags(const std::string& DataFolder, std::int32_t Table, std::int32_t Fp,
                          std::uint8_t Flags, std::string& Error);

// Removes the value Key the server keeps in the folder; false (Error)
// when the database refused or held no such value.
bool ForgetServerValue(const std::string& DataFolder, const std::string& Key, std::string& Error);

}  // namespace testsupport
