#include "members/MedlemCalc.h"

#include "foundation/lib/Codepage.h"
#include "foundation/lib/MyMath.h"
#include "foundation/lib/MyString.h"

namespace {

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
  return TrimTrailing(IntText(Medlem.MedlemsNr) + " " + MedlemName(Medlem));
}

bool IsProdusentType(std::string_view TypeCode) {
  return HasText("PRODUSENT", TypeCode30(TypeCode));
}

bool IsKundeType(std::string_view TypeCode) { return HasText("KUNDE", TypeCode30(TypeCode)); }
