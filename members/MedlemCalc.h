#pragma once
// Display names of a member record and the member-type tests, shared by the
// screens of every module.
//
// Qt-free.

#include <string>
#include <string_view>

#include "members/MedlemRecord.h"

// Last name, a blank and first name; leading blanks, commas and points and
// trailing blanks and commas removed. Empty when the member number is 0 or
// below and both names are blank.
std::string MedlemName(const TMedlemRecord& Medlem);

// The member number, a blank and MedlemName, trailing blanks removed; empty
// by the same rule as MedlemName.
std::string MedlemNrAndName(const TMedlemRecord& Medlem);

// True when the member-type code (its first 30 characters) contains
// "PRODUSENT", respectively "KUNDE", ignoring case.
bool IsProdusentType(std::string_view TypeCode);
bool IsKundeType(std::string_view TypeCode);
