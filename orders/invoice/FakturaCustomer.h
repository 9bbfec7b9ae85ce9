#pragma once
// The customer of the invoice overviews: the member chosen with a click on
// the customer field, and the member as the field and the captions show it.

#include <cstdint>
#include <string>

class QWidget;

// The member search over the members Filter lists ("V", "VA"), starting at
// MemberFp. True when the choice changed: MemberFp the chosen member, or 0
// after the search's clear answer. A member's own login and a client
// without the member table never search.
bool FakturaSearchCustomer(QWidget* Owner, const char* Filter, std::int32_t& MemberFp);

// "MedlemsNr Etternavn Fornavn" of the member MemberFp; empty when there is
// none (MemberNo, when given, gets the member number, else stays).
std::string FakturaCustomerText(std::int32_t MemberFp, std::int32_t* MemberNo = nullptr);
