/*
 * Builds a member record's display texts and tests its type code. The plain names and the numbered
 * name share one test for an empty record, while the invoice and delivery texts fall back on the
 * member's own names or postal address when their own field is blank. The address functions each
 * split the whole text anew and return one part of it. No function keeps state or changes the
 * record.
 */
#include "members/MedlemCalc.h"

#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"

namespace {

// A record counts as a member as soon as it has a positive number or one name that is not blank.
bool NoMember(const TMedlemRecord& Medlem) {
  return Medlem.MedlemsNr <= 0 && StrIsBlank(Medlem.EtterNavn.get()) &&
         StrIsBlank(Medlem.ForNavn.get());
}

// The type code's first 30 characters.
std::string TypeCode30(std::string_view TypeCode) { return Utf8Left(TypeCode, 30); }

}  // namespace

std::string MedlemName(const TMedlemRecord& Medlem) {
  if (NoMember(Medlem)) return {};
  return TrimTrailingSeps(
      TrimLeadingSeps(Medlem.EtterNavn.get() + " " + Medlem.ForNavn.get()));
}

std::string MedlemNrAndName(const TMedlemRecord& Medlem) {
  if (NoMember(Medlem)) return {};
  // With a number but no names MedlemName gives nothing, and the trim removes the blank left over.
  return TrimTrailing(IntText(Medlem.MedlemsNr) + " " + MedlemName(Medlem));
}

bool IsProdusentType(std::string_view TypeCode) {
  return HasText("PRODUSENT", TypeCode30(TypeCode));
}

bool IsKundeType(std::string_view TypeCode) { return HasText("KUNDE", TypeCode30(TypeCode)); }

namespace {

std::string LastFirst(const TMedlemRecord& Medlem) {
  return TrimText(Medlem.EtterNavn.get() + " " + Medlem.ForNavn.get());
}

struct TSplitAddress {
  std::string Line1, Line2, PostCode, Place, Country;
  explicit TSplitAddress(std::string_view Text) {
    SplitPostalAddress(Text, Line1, Line2, PostCode, Place, Country);
  }
};

}  // namespace

std::string MedlemInvoiceName(const TMedlemRecord& Medlem) {
  // A name that is not blank is returned as stored, untrimmed, unlike the delivery name.
  const std::string name = Medlem.FakturaNavn.get();
  return StrIsBlank(name) ? LastFirst(Medlem) : name;
}

std::string MedlemDeliveryName(const TMedlemRecord& Medlem) {
  const std::string name = Medlem.LeveringNavn.get();
  return TrimText(StrIsBlank(name) ? LastFirst(Medlem) : name);
}

std::string MedlemInvoiceAddress(const TMedlemRecord& Medlem) {
  const std::string address = Medlem.FakturaAdresse.get();
  return StrIsBlank(address) ? Medlem.Adresse.get() : address;
}

std::string MedlemDeliveryAddress(const TMedlemRecord& Medlem) {
  const std::string address = Medlem.LeveringAdresse.get();
  return StrIsBlank(address) ? Medlem.Adresse.get() : address;
}

std::string AddressStreetOf(std::string_view Address) {
  const TSplitAddress a(Address);
  std::string street = a.Line1;
  if (!StrIsBlank(a.Line2)) street += ", " + a.Line2;
  return TrimLeadingSeps(street);
}

std::string AddressPostcodeOf(std::string_view Address) { return TSplitAddress(Address).PostCode; }

std::string AddressPlaceOf(std::string_view Address) { return TSplitAddress(Address).Place; }
