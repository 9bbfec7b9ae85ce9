#pragma once
// Display names of a member record and the member-type tests, shared by the
// screens of every module.
//
// Qt-free.

#include <string>
#include <string_view>

#include "records/members/MedlemRecord.h"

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

// Invoices, waybills and labels: the invoice- or delivery-address name when
// it is not blank, else last name, a blank and first name (trimmed).
std::string MedlemInvoiceName(const TMedlemRecord& Medlem);
std::string MedlemDeliveryName(const TMedlemRecord& Medlem);
// The invoice or delivery address when it is not blank, else the postal
// address.
std::string MedlemInvoiceAddress(const TMedlemRecord& Medlem);
std::string MedlemDeliveryAddress(const TMedlemRecord& Medlem);

// An address text split as a postal address: the street is line 1, with
// ", " and line 2 when line 2 is not blank (leading separators removed);
// post code and place as split.
std::string AddressStreetOf(std::string_view Address);
std::string AddressPostcodeOf(std::string_view Address);
std::string AddressPlaceOf(std::string_view Address);
