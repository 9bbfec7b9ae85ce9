#pragma once
// The customer data of members for the cooperative's accounting system:
// the text of the transfer file by accounting type, and the file
// "Kunde_<stamp>.csv" in the folder "AVREKNING" below the working folder.
//
// Only two accounting systems take customer data from here: type 3 (two
// comma-separated lines per member, "30," the customer and "40," the
// supplier) and type 4 (a header line, then one semicolon-separated line
// per member with quoted texts). Every other type has no layout.

#include <cstdint>
#include <string>
#include <vector>

#include "records/members/MedlemRecord.h"

// Whether the accounting type has a customer layout (3 and 4).
bool AccountingTakesCustomers(std::uint32_t Type);

// The file's text for the members, by the accounting type in force
// (AccountingType); every line ends with CR LF. Empty for a type without a
// customer layout.
std::string MedlemAccountingText(const std::vector<TMedlemRecord>& Members);

// Writes Text (as Windows-1252 bytes, the accounting programs' character
// set) to "AVREKNING/Kunde_" + file stamp + ".csv" below the working folder,
// creating the folder when it is missing. The path written; empty when the
// file could not be written.
std::string SaveAccountingFile(const std::string& Text);
